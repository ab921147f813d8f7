// The text views: their five templates, copy, save and the browser pages.

#include "app.h"
#include "faildevice.h"
#include "encodedimagecache.h"
#include "formatbytesize.h"
#include "longtextedit.h"
#include "idle.h"
#include "modalanswerer.h"
#include "openerprocess.h"
#include "filesizelimit.h"
#include "lockedfolder.h"
#include "safefilewriter.h"
#include "standinopener.h"
#include "stderrcapture.h"
#include "testmain.h"
#include "textpreview.h"
#include "urlrecorder.h"
#include "workerpool.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QThreadPool>
#include <QVBoxLayout>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>


namespace {

const char payloadToken[] = "@PAYLOAD@";

// Returns an empty array when the file cannot be opened, so callers cannot tell a missing file
// from an empty one; comparisons against expected text fail either way.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Golden files live in the folder named by GLYPH_TEST_DATA and are read as Latin-1, so each byte
// becomes exactly one character of the expected text.
QString golden(const QString &name)
{
    return QString::fromLatin1(readFile(qEnvironmentVariable("GLYPH_TEST_DATA") + QLatin1Char('/') + name));
}

// A 3 x 2 opaque picture with six different colours.
QImage opaqueImage()
{
    // Pixels are filled row by row: column i % 3, row i / 3, so for example i = 4 lands at (1, 1)
    // with qRgb(200, 100, 50).
    QImage image(3, 2, QImage::Format_ARGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(0, 0, 255),
                            qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(255, 255, 255)};
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colours[i]);
    return image;
}

// The opaque picture with its first pixel changed.
QPixmap newerPixmap()
{
    // Only pixel (0, 0) differs, so the size stays 3 x 2 while the encoded PNG, and with it the
    // text, differ from those of opaqueImage.
    QImage other = opaqueImage();
    other.setPixel(0, 0, qRgb(1, 2, 3));
    return QPixmap::fromImage(other);
}

// The opaque picture with its first pixel set from n: a picture per n.
QPixmap variantPixmap(int n)
{
    // The red channel carries n, so each n in the range 0 to 255 gives its own picture; even n = 0
    // differs from opaqueImage, whose first pixel is pure red.
    QImage other = opaqueImage();
    other.setPixel(0, 0, qRgb(n, 200, 100));
    return QPixmap::fromImage(other);
}

// The HTML text of a picture, encoded as PNG.
QString htmlTextOf(const QPixmap &pixmap)
{
    // Builds the expected text from the same encoder and the same buildText call the view is
    // checked against: PNG bytes, base64 without line breaks, plus the picture's width and height.
    const QByteArray bytes = EncodedImageCache::encode(pixmap.toImage(), QStringLiteral("PNG"));
    return TextPreview::buildText(TextPreview::Html, QStringLiteral("png"),
                                  QString::fromLatin1(bytes.toBase64()), pixmap.width(), pixmap.height());
}

LongTextEdit *editorOf(TextPreview &preview)
{
    // findChild searches all descendants and returns nullptr when nothing matches; callers
    // dereference the result at once, so the view must hold such an editor.
    return preview.findChild<LongTextEdit *>();
}

QString sizeTextOf(TextPreview &preview)
{
    // The first QLabel found is taken as the size label; the tests compare its whole text.
    return preview.findChild<QLabel *>()->text();
}

// Keeps every thread of the program's pool busy while it lives: work handed
// to the workers waits, so a text on its way stays on its way.
class PoolBlocker
{
public:
    // m_threads is declared before the semaphores, so it is set first; every count below uses it.
    PoolBlocker()
        : m_threads(WorkerPool::instance()->maxThreadCount())
    {
        // Each task signals that it runs, then blocks until the destructor hands out a permit, so
        // each one occupies a pool thread.
        for (int i = 0; i < m_threads; ++i)
            WorkerPool::instance()->start([this] {
                m_started.release();
                m_release.acquire();
            });
        // Waits until all m_threads tasks have started; only then is every thread busy and any
        // later work queued behind them.
        m_started.acquire(m_threads);
    }
    ~PoolBlocker()
    {
        // One permit per task unblocks them all; waitForDone then also lets any work queued
        // meanwhile, such as a pending text, run to its end before the destructor returns.
        m_release.release(m_threads);
        WorkerPool::instance()->waitForDone();
    }

private:
    const int m_threads;
    QSemaphore m_started;
    QSemaphore m_release;
};

// A text view laid in the window and shown, given the picture; its text
// comes when the event loop runs.
TextPreview *viewIn(QWidget *window, const QPixmap &pixmap)
{
    // The layout's addWidget reparents the view to the window, so the window owns it; the returned
    // pointer dangles once the window is destroyed.
    auto *preview = new TextPreview;
    (new QVBoxLayout(window))->addWidget(preview);
    window->show();
    preview->slotSetPixmap(pixmap);
    return preview;
}

// Clicks the view's Save and confirms the name in the file dialog; false
// when no dialog asked for a name.
bool confirmSave(TextPreview *preview, const QString &name)
{
    // The answerer must exist before the click, because the file dialog is modal and click() only
    // returns after it closes.
    ModalAnswerer answerer(ModalAnswerer::acceptFileDialog(name));
    answerer.setClassName("QFileDialog");
    // The Save button is found by object name; a missing button would dereference null.
    preview->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    return answerer.answered();
}

} // namespace

// QtTest runs the private slots in declaration order, calling init before each test function and
// each data row.
class TestTextPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void templateBeforeAnyImage_data();
    void templateBeforeAnyImage();
    void templateOfOpaqueImage_data();
    void templateOfOpaqueImage();
    void formatWordFollowsFormatName_data();
    void formatWordFollowsFormatName();

    void copyPutsEditedTextOnClipboard();
    void exportCarriesTextOfNewPicture_data();
    void exportCarriesTextOfNewPicture();
    void heldExportCarriesItsPictureWhenThePictureGoes_data();
    void heldExportCarriesItsPictureWhenThePictureGoes();
    void confirmedSaveOutlivesTheView_data();
    void confirmedSaveOutlivesTheView();
    void everyConfirmedSaveIsWrittenInOrder_data();
    void everyConfirmedSaveIsWrittenInOrder();
    void teardownCompletesOnlyHeldSaves_data();
    void teardownCompletesOnlyHeldSaves();
    void heldSaveWritesThePictureItWasConfirmedFor_data();
    void heldSaveWritesThePictureItWasConfirmedFor();
    void everyEndingWritesHeldSavesAndDropsTheRest_data();
    void everyEndingWritesHeldSavesAndDropsTheRest();
    void saveConfirmedWhileValuesChangeCarriesWhatWasSet_data();
    void saveConfirmedWhileValuesChangeCarriesWhatWasSet();

    void saveEncodesText_data();
    void saveEncodesText();
    void saveThroughDialog();
    void saveFailsWhenFolderIsMissing();
    void saveFailsInReadOnlyFolder();
    void saveKeepsWritableFileInLockedFolder();
    void saveKeepsOldFileWhenWriteFails();
    void writeAllStopsAtFailingDevice();
    void writeNeverReplacesWhatIsNoRegularFile_data();
    void writeNeverReplacesWhatIsNoRegularFile();

    void showWritesPageAndOpensIt_data();
    void showWritesPageAndOpensIt();
    void showDoesNothingForOtherForms_data();
    void showDoesNothingForOtherForms();
    void showOpensNothingWhenPageCannotBeWritten();
    void showSaysWhyItFails_data();
    void showSaysWhyItFails();
};

void TestTextPreview::init()
{
    // Clearing the recorded URLs makes every test see only the URLs opened during itself.
    UrlRecorder::instance()->clear();
}

void TestTextPreview::templateBeforeAnyImage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("goldenFile");
    QTest::addColumn<bool>("showButton");

    // Only the HTML and CSS forms have a visible Show button, matching the types for which Show
    // writes a page.
    QTest::newRow("HTML") << int(TextPreview::Html) << "html_empty.txt" << true;
    QTest::newRow("CSS") << int(TextPreview::Css) << "css_empty.txt" << true;
    QTest::newRow("XML") << int(TextPreview::Xml) << "xml_empty.txt" << false;
    QTest::newRow("XHTML") << int(TextPreview::Xhtml) << "xhtml_empty.txt" << false;
    QTest::newRow("BASE64") << int(TextPreview::Base64) << "base64_empty.txt" << false;
}

void TestTextPreview::templateBeforeAnyImage()
{
    QFETCH(int, type);
    QFETCH(QString, goldenFile);
    QFETCH(bool, showButton);
    // arrange
    TextPreview preview;
    // The type is set before show, so the first text the view builds is already in this form.
    preview.setType(type);

    // act
    preview.show();

    // assert
    const QString expected = golden(goldenFile);
    QCOMPARE(editorOf(preview)->toPlainText(), expected);
    // The size label is built from the text's character count (QString::length), passed through
    // formatByteSize; the empty templates hold no payload.
    QCOMPARE(sizeTextOf(preview), QStringLiteral("Size: ") + formatByteSize(expected.length()));
    // isVisible is true only for a widget that is itself shown, which is why the view is shown in
    // the act step.
    QCOMPARE(preview.findChild<QPushButton *>(QStringLiteral("ShowButton"))->isVisible(), showButton);
    QVERIFY(preview.findChild<QPushButton *>(QStringLiteral("CopyButton"))->isVisible());
    QVERIFY(preview.findChild<QPushButton *>(QStringLiteral("SaveButton"))->isVisible());
}

void TestTextPreview::templateOfOpaqueImage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("goldenFile");

    QTest::newRow("HTML") << int(TextPreview::Html) << "html_3x2.txt";
    QTest::newRow("CSS") << int(TextPreview::Css) << "css_3x2.txt";
    QTest::newRow("XML") << int(TextPreview::Xml) << "xml_3x2.txt";
    QTest::newRow("XHTML") << int(TextPreview::Xhtml) << "xhtml_3x2.txt";
    QTest::newRow("BASE64") << int(TextPreview::Base64) << "base64_3x2.txt";
}

void TestTextPreview::templateOfOpaqueImage()
{
    QFETCH(int, type);
    QFETCH(QString, goldenFile);
    // arrange: the golden text holds a token where the base64 text goes
    const QString expected = golden(goldenFile);
    // A golden file that lacks the token, or that could not be read and so came back empty, fails
    // here.
    const int token = expected.indexOf(QLatin1String(payloadToken));
    QVERIFY(token >= 0);
    // The split is around the token: for "A@PAYLOAD@B" the token is at 1, the head is "A", and the
    // tail starts at 1 + 9 = 10, giving "B".
    const QString head = expected.left(token);
    const QString tail = expected.mid(token + int(qstrlen(payloadToken)));
    TextPreview preview;
    preview.setType(type);
    preview.show();

    // act
    preview.slotSetPixmap(QPixmap::fromImage(opaqueImage()));
    // The text is built away from the event loop and delivered through it; a false result from
    // settle fails the row.
    QVERIFY(Idle::settle());

    // assert: the template around the payload, byte for byte
    const QString text = editorOf(preview)->toPlainText();
    QVERIFY2(text.startsWith(head), qPrintable(text));
    QVERIFY2(text.endsWith(tail), qPrintable(text));
    // The payload is whatever lies between head and tail: the total length minus both of their
    // lengths.
    const QString payload = text.mid(head.length(), text.length() - head.length() - tail.length());
    QVERIFY(!payload.isEmpty());
    // plain standard base64 without line breaks, carrying the original pixels
    const QByteArray bytes = QByteArray::fromBase64(payload.toLatin1());
    // fromBase64 skips characters outside the alphabet, so re-encoding and comparing is what
    // rejects line breaks or other stray characters in the payload.
    QCOMPARE(QString::fromLatin1(bytes.toBase64()), payload);
    const QImage decoded = QImage::fromData(bytes, "PNG");
    // PNG is lossless, so after converting to the test's own format the decoded pixels must match
    // the source exactly.
    QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), opaqueImage());
    // The size label follows the full text, payload included, not just the template.
    QCOMPARE(sizeTextOf(preview), QStringLiteral("Size: ") + formatByteSize(text.length()));
}

void TestTextPreview::formatWordFollowsFormatName_data()
{
    QTest::addColumn<QString>("formatSpec");
    QTest::addColumn<QString>("htmlStart");
    QTest::addColumn<bool>("emptyPayload");

    // The spec is a format name, a semicolon and a second part; only the lowercased name appears
    // in the data URL, and the expected start reaches into the payload, so the encoded bytes
    // themselves are checked.
    QTest::newRow("JPG") << "JPG;1" << "<HTML><BODY><img src=\"data:image/jpg;base64,/9j/" << false;
    QTest::newRow("PNG with part") << "PNG;2" << "<HTML><BODY><img src=\"data:image/png;base64,iVBORw0KGgo" << false;
    // An unknown format still names itself in the data URL, but with an empty payload and the tag
    // closed right after it.
    QTest::newRow("unknown") << "GIF;1" << "<HTML><BODY><img src=\"data:image/gif;base64,\"/>" << true;
}

void TestTextPreview::formatWordFollowsFormatName()
{
    QFETCH(QString, formatSpec);
    QFETCH(QString, htmlStart);
    QFETCH(bool, emptyPayload);
    // arrange
    TextPreview html;
    // The html view keeps its default type; neither view is shown, so the format change must
    // refresh hidden views.
    TextPreview base64;
    base64.setType(TextPreview::Base64);
    html.slotSetPixmap(QPixmap::fromImage(opaqueImage()));
    base64.slotSetPixmap(QPixmap::fromImage(opaqueImage()));
    // Each view logs "Unknown format" once, and each ignoreMessage call absorbs a single
    // occurrence, hence two calls.
    if (emptyPayload) {  // once for each view
        QTest::ignoreMessage(QtDebugMsg, "Unknown format");
        QTest::ignoreMessage(QtDebugMsg, "Unknown format");
    }

    // act: a new format refreshes hidden views too
    html.slotSetFormat(formatSpec);
    base64.slotSetFormat(formatSpec);
    QVERIFY(Idle::settle());

    // assert
    QVERIFY2(editorOf(html)->toPlainText().startsWith(htmlStart),
             qPrintable(editorOf(html)->toPlainText()));
    // The Base64 form is the bare payload, so it is empty exactly when encoding failed.
    QCOMPARE(editorOf(base64)->toPlainText().isEmpty(), emptyPayload);
}

void TestTextPreview::copyPutsEditedTextOnClipboard()
{
    // arrange
    TextPreview preview;
    preview.show();
    preview.slotSetPixmap(QPixmap::fromImage(opaqueImage()));
    QVERIFY(Idle::settle());
    LongTextEdit *editor = editorOf(preview);
    // The appended line includes characters outside Latin-1, so Copy must take the editor's
    // current text rather than rebuild it from the picture.
    editor->appendPlainText(QStringLiteral("<!-- edited é 漢 -->"));
    const QString edited = editor->toPlainText();
    // Clearing the clipboard first keeps older content from passing the comparison.
    QGuiApplication::clipboard()->clear();

    // act
    preview.findChild<QPushButton *>(QStringLiteral("CopyButton"))->click();

    // assert
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), edited);
    // Copy also leaves the whole text selected, from 0 to the text's length.
    QCOMPARE(editor->textCursor().selectionStart(), 0);
    QCOMPARE(editor->textCursor().selectionEnd(), edited.length());
}

void TestTextPreview::exportCarriesTextOfNewPicture_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Copy") << "CopyButton";
    QTest::newRow("Save") << "SaveButton";
    QTest::newRow("Show") << "ShowButton";
}

void TestTextPreview::exportCarriesTextOfNewPicture()
{
    QFETCH(QString, button);
    // arrange: a view showing the text of one picture
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.html"));
    // Show for the default HTML form writes this page in the work folder.
    const QString page = QMWidgets::App::workDirectory(true) + QStringLiteral("htmlPreview.html");
    // Removing an earlier page keeps a leftover file from passing the Show row.
    QFile::remove(page);
    TextPreview preview;
    preview.show();
    preview.slotSetPixmap(QPixmap::fromImage(opaqueImage()));
    QVERIFY(Idle::settle());
    const QPixmap newer = newerPixmap();
    const QString expected = htmlTextOf(newer);
    QGuiApplication::clipboard()->clear();
    // Only the Save row opens a file dialog; in the other rows this answerer stays unused.
    ModalAnswerer answerer(ModalAnswerer::acceptFileDialog(saved));
    answerer.setClassName("QFileDialog");

    // act: a new picture, and the button pressed in the same turn of the event loop
    preview.slotSetPixmap(newer);
    // No settle runs between the new picture and the click, so the text of the newer picture is
    // not made yet; the export must wait for it rather than take the old text.
    preview.findChild<QPushButton *>(button)->click();
    QVERIFY(Idle::settle());

    // assert: what left the view is the text of the new picture
    QCOMPARE(editorOf(preview)->toPlainText(), expected);
    if (button == QLatin1String("CopyButton"))
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), expected);
    else if (button == QLatin1String("SaveButton"))
        QCOMPARE(readFile(saved), expected.toLatin1());
    else
        QCOMPARE(readFile(page), expected.toLatin1());
}

void TestTextPreview::heldExportCarriesItsPictureWhenThePictureGoes_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Copy") << "CopyButton";
    QTest::newRow("Show") << "ShowButton";
}

void TestTextPreview::heldExportCarriesItsPictureWhenThePictureGoes()
{
    QFETCH(QString, button);
    // arrange: a Copy or Show held for a text still being prepared
    const QString page = QMWidgets::App::workDirectory(true) + QStringLiteral("htmlPreview.html");
    QFile::remove(page);
    TextPreview preview;
    preview.show();
    preview.slotSetPixmap(QPixmap::fromImage(opaqueImage()));
    QVERIFY(Idle::settle());
    QGuiApplication::clipboard()->clear();
    const QPixmap newer = newerPixmap();
    preview.slotSetPixmap(newer);
    preview.findChild<QPushButton *>(button)->click();
    // Right after the click nothing has left the view: clipboard and page are both still empty
    // while the text is pending.
    QVERIFY(QGuiApplication::clipboard()->text(QClipboard::Clipboard).isEmpty() && !QFile::exists(page));

    // act: the picture goes (a scale with an empty side) before the text comes
    preview.slotSetPixmap(QPixmap());
    QVERIFY(Idle::settle());

    // assert: the export carries the picture it was asked for
    if (button == QLatin1String("CopyButton"))
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), htmlTextOf(newer));
    else
        QCOMPARE(readFile(page), htmlTextOf(newer).toLatin1());
}

void TestTextPreview::confirmedSaveOutlivesTheView_data()
{
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("window closed") << true;
    QTest::newRow("view destroyed") << false;
}

void TestTextPreview::confirmedSaveOutlivesTheView()
{
    QFETCH(bool, closeWindow);
    // arrange: a window holding a view that shows the text of one picture
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.html"));
    // QScopedPointer lets the destroying row delete window and view with reset().
    QScopedPointer<QWidget> window(new QWidget);
    TextPreview *preview = viewIn(window.data(), QPixmap::fromImage(opaqueImage()));
    QVERIFY(Idle::settle());
    const QPixmap newer = newerPixmap();
    const QString expected = htmlTextOf(newer);
    {
        // While the blocker lives no pool thread is free, so the confirmed Save cannot receive its
        // text from the pool.
        PoolBlocker blocker;
        ModalAnswerer answerer(ModalAnswerer::acceptFileDialog(saved));
        answerer.setClassName("QFileDialog");
        preview->slotSetPixmap(newer);
        preview->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
        QVERIFY(answerer.answered());
        // The dialog was answered, but the file still waits because the text is pending.
        QVERIFY(preview->isTextPending());

        // act: the window goes while the confirmed Save waits for its text
        if (closeWindow)
            window->close();
        else
            window.reset();

        // assert: written before anything else ran, with the newer text
        QCOMPARE(readFile(saved), expected.toLatin1());
    }
    // The file was already compared while the pool was blocked, so closing or destroying made the
    // newer text without the pool; settling after the blocker goes lets the released tasks and any
    // deferred deletion finish.
    QVERIFY(Idle::settle());
}

void TestTextPreview::everyConfirmedSaveIsWrittenInOrder_data()
{
    QTest::addColumn<QString>("completion");
    QTest::addColumn<bool>("firstRefused");

    QTest::newRow("text arrives") << "arrives" << false;
    QTest::newRow("text arrives, first name refused") << "arrives" << true;
    QTest::newRow("window closed") << "close" << false;
    QTest::newRow("view destroyed") << "destroy" << false;
}

void TestTextPreview::everyConfirmedSaveIsWrittenInOrder()
{
    QFETCH(QString, completion);
    QFETCH(bool, firstRefused);
    // arrange: a window holding a view that shows the text of one picture; a
    // first name under a regular file cannot be written, also not by root
    QTemporaryDir dir;
    // A path under a regular file fails with "not a directory" for every user, root included.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    {
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // In the refused rows the first name lies under the plain file and can never be created.
    const QString first = firstRefused ? plain + QStringLiteral("/a.html") : dir.filePath(QStringLiteral("a.html"));
    const QString second = dir.filePath(QStringLiteral("b.html"));
    QScopedPointer<QWidget> window(new QWidget);
    TextPreview *preview = viewIn(window.data(), QPixmap::fromImage(opaqueImage()));
    QVERIFY(Idle::settle());
    const QPixmap newer = newerPixmap();
    const QString expected = htmlTextOf(newer);
    QString warnings;
    bool secondWrittenBeforeWarning = false;
    // The warning answerer also records whether the second file already existed when the warning
    // appeared, which checks that the refused first Save is reported before the second is written.
    ModalAnswerer warning([&](QWidget *box) {
        warnings += ModalAnswerer::labelTexts(box);
        secondWrittenBeforeWarning = QFile::exists(second);
        ModalAnswerer::pressKey(box, Qt::Key_Escape);
    });
    warning.setClassName("QMWidgets::MMessageBox");
    // Held in a unique_ptr so the "arrives" branch can release the pool early; the second reset
    // below is then a no-op.
    auto blocker = std::make_unique<PoolBlocker>();
    preview->slotSetPixmap(newer);
    // Two Saves are confirmed for the same pending text, first then second.
    for (const QString &name : {first, second}) {
        QVERIFY(confirmSave(preview, name));
    }
    QVERIFY(preview->isTextPending());

    // act: the text arrives, or the window goes before it
    if (completion == QLatin1String("arrives")) {
        // Releasing the pool lets the held text arrive and the held Saves complete.
        blocker.reset();
        QVERIFY(Idle::settle());
    } else if (completion == QLatin1String("close")) {
        window->close();
    } else {
        window.reset();
    }

    // assert: both names got the newer text, the refused one its own warning first
    blocker.reset();
    // After release and settling, every Save has been written in each ending.
    QVERIFY(Idle::settle());
    QCOMPARE(readFile(second), expected.toLatin1());
    if (firstRefused) {
        QVERIFY(warning.answered());
        QVERIFY2(warnings.contains(QStringLiteral("a.html")), qPrintable(warnings));
        QVERIFY(!secondWrittenBeforeWarning);
        // The plain file stays empty: nothing was written into the refused name's parent.
        QCOMPARE(QFileInfo(plain).size(), qint64(0));
    } else {
        QCOMPARE(readFile(first), expected.toLatin1());
        QVERIFY(!warning.answered());
    }
}

void TestTextPreview::teardownCompletesOnlyHeldSaves_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Copy held") << "CopyButton";
    QTest::newRow("Show held") << "ShowButton";
}

void TestTextPreview::teardownCompletesOnlyHeldSaves()
{
    QFETCH(QString, button);
    // arrange: a Copy or Show and a Save held for the text of a new picture
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.html"));
    const QString page = QMWidgets::App::workDirectory(true) + QStringLiteral("htmlPreview.html");
    QFile::remove(page);
    // A unique_ptr so reset() destroys the window without a close event.
    auto window = std::make_unique<QWidget>();
    TextPreview *preview = viewIn(window.get(), QPixmap::fromImage(opaqueImage()));
    QVERIFY(Idle::settle());
    const QPixmap newer = newerPixmap();
    QGuiApplication::clipboard()->clear();
    {
        PoolBlocker blocker;
        preview->slotSetPixmap(newer);
        // Copy or Show is clicked first, then a Save is confirmed; both wait on the same pending
        // text.
        preview->findChild<QPushButton *>(button)->click();
        QVERIFY(confirmSave(preview, saved));
        QVERIFY(preview->isTextPending());

        // act: the view is destroyed without a close
        window.reset();
    }
    // The blocker's scope has ended, so the pool is free again when settling.
    QVERIFY(Idle::settle());

    // assert: the Save is written, the Copy or Show left no trace
    QCOMPARE(readFile(saved), htmlTextOf(newer).toLatin1());
    // The held Copy or Show was dropped with the view: no clipboard text, no opened URL, no page.
    QVERIFY(QGuiApplication::clipboard()->text(QClipboard::Clipboard).isEmpty());
    QVERIFY(UrlRecorder::instance()->urls().isEmpty());
    QVERIFY(!QFile::exists(page));
}

void TestTextPreview::heldSaveWritesThePictureItWasConfirmedFor_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QString>("completion");
    // The names of picture p sit at indexes 2(p - 1) and 2(p - 1) + 1, so i / 2 < writtenEarly
    // selects the early pictures; with 3 pictures and 1 early, only indexes 0 and 1 (picture 1)
    // exist.
    QTest::addColumn<int>("writtenEarly"); // pictures whose Saves cannot wait for their text

    QTest::newRow("one picture, text arrives") << 1 << "arrives" << 0;
    QTest::newRow("one picture, window closed") << 1 << "close" << 0;
    QTest::newRow("two pictures, text arrives") << 2 << "arrives" << 0;
    QTest::newRow("two pictures, window closed") << 2 << "close" << 0;
    QTest::newRow("three pictures, text arrives") << 3 << "arrives" << 1;
    QTest::newRow("four pictures, window closed") << 4 << "close" << 2;
}

void TestTextPreview::heldSaveWritesThePictureItWasConfirmedFor()
{
    QFETCH(int, pictures);
    QFETCH(QString, completion);
    QFETCH(int, writtenEarly);
    // arrange: a window holding a view that shows the text of one picture
    QTemporaryDir dir;
    QScopedPointer<QWidget> window(new QWidget);
    // The view starts on variant 0, which no Save below is confirmed for.
    TextPreview *preview = viewIn(window.data(), variantPixmap(0));
    QVERIFY(Idle::settle());
    auto blocker = std::make_unique<PoolBlocker>();
    QStringList names;
    QStringList expected;

    // act: per picture two Saves confirmed while its text is on its way ...
    for (int picture = 1; picture <= pictures; ++picture) {
        const QPixmap pixmap = variantPixmap(picture);
        preview->slotSetPixmap(pixmap);
        // Two Saves per picture; names and expected texts grow in step, so index i of each belongs
        // together.
        for (const char *suffix : {"a", "c"}) {
            names << dir.filePath(QStringLiteral("%1%2.html").arg(picture).arg(QLatin1String(suffix)));
            expected << htmlTextOf(pixmap);
            QVERIFY(confirmSave(preview, names.last()));
            // The text stays pending after each confirmation, because the blocked pool makes no
            // text.
            QVERIFY(preview->isTextPending());
        }
    }
    // (at most two pictures wait: the Saves of older ones are written at once)
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(QFile::exists(names.at(i)), i / 2 < writtenEarly);
    // ... then one more picture before any text arrives
    const QPixmap last = variantPixmap(99);
    // Variant 99 comes after every confirmation, so no held Save may take its text.
    preview->slotSetPixmap(last);
    if (completion == QLatin1String("close"))
        window->close();
    // Releasing the pool lets the held texts arrive; in the close row the window is already
    // closed.
    blocker.reset();
    QVERIFY(Idle::settle());

    // assert: each file holds the text of the picture its name was confirmed for
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(QString::fromLatin1(readFile(names.at(i))), expected.at(i));
    // After every held Save is written, the editor shows the text of the last picture.
    QCOMPARE(editorOf(*preview)->toPlainText(), htmlTextOf(last));
}

void TestTextPreview::saveConfirmedWhileValuesChangeCarriesWhatWasSet_data()
{
    QTest::addColumn<QString>("then");
    // A value of 1 means variant 1, set before the Save was confirmed, not variant 2, set after
    // it.
    QTest::addColumn<int>("written");  // the variant whose text the file holds
    QTest::addColumn<bool>("edited");  // the text shown, with its edit
    QTest::newRow("newer pictures come after it") << "newer" << 1 << false;
    QTest::newRow("nothing new comes (a refused file): the text shown") << "same" << 0 << true;
    QTest::newRow("the window closes first") << "close" << 1 << false;
}

void TestTextPreview::saveConfirmedWhileValuesChangeCarriesWhatWasSet()
{
    QFETCH(QString, then);
    QFETCH(int, written);
    QFETCH(bool, edited);
    // arrange: a text shown and edited, then the values change (the view
    // draws nothing meanwhile) and a Save is confirmed
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("expected.html"));
    auto window = std::make_unique<QWidget>();
    // The window is held in a unique_ptr, though only close is used on it below.
    TextPreview *preview = viewIn(window.get(), variantPixmap(0));
    QVERIFY(Idle::settle());
    editorOf(*preview)->appendPlainText(QStringLiteral("<!-- edit -->"));
    // The edited text is captured so the "same" row can check that exactly this text was written.
    const QString shown = editorOf(*preview)->toPlainText();
    // After expectText the view counts as pending even in the "same" row, where no new picture was
    // set, as the isTextPending check below requires.
    preview->expectText();
    if (then != "same")
        preview->slotSetPixmap(variantPixmap(1));
    // The Save is confirmed while a text is expected; only in the "same" row does the view already
    // hold what it shows.
    QVERIFY(confirmSave(preview, name));
    QVERIFY(preview->isTextPending());
    // what the view shows is written at once, anything else once made
    QCOMPARE(QFile::exists(name), edited);

    // act: a newer picture comes, then the view settles or its window closes
    preview->slotSetPixmap(variantPixmap(2));
    // Closing must write the held Save itself; otherwise settleText lets the text come.
    if (then == "close")
        window->close();
    else
        preview->settleText();
    // The close row waits only for the file, since a closed view need not stop being pending.
    QVERIFY(Idle::waitUntil([&] { return QFile::exists(name) && (then == "close" || !preview->isTextPending()); }));
    QVERIFY(Idle::settle());

    // assert
    QCOMPARE(QString::fromLatin1(readFile(name)), edited ? shown : htmlTextOf(variantPixmap(written)));
}

void TestTextPreview::everyEndingWritesHeldSavesAndDropsTheRest_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("firstRefused");
    QTest::addColumn<QString>("dialogsSeen");
    // Any value from 0 upward is a StderrToPipe kind; -1 leaves standard error alone.
    QTest::addColumn<int>("pipe");  // standard error a pipe nobody reads: -1 none, else its kind

    const int none = -1;
    QTest::newRow("window closed") << "close" << 0 << false << "" << none;
    QTest::newRow("view destroyed") << "destroy" << 0 << false << "" << none;
    // Only the Quit row expects a dialog, the reminder that startReminder set up.
    QTest::newRow("Quit") << "quit" << 0 << false << "QMWidgets::TellReminderDialog" << none;
    QTest::newRow("SIGTERM") << "signal" << int(SIGTERM) << false << "" << none;
    QTest::newRow("SIGINT") << "signal" << int(SIGINT) << false << "" << none;
    QTest::newRow("SIGHUP") << "signal" << int(SIGHUP) << false << "" << none;
    QTest::newRow("SIGTERM, first name refused") << "signal" << int(SIGTERM) << true << "" << none;
    QTest::newRow("SIGHUP, standard error's reader gone")
        << "signal" << int(SIGHUP) << false << "" << int(StderrToPipe::ReaderGone);
    QTest::newRow("SIGTERM, standard error full, first name refused")
        << "signal" << int(SIGTERM) << true << "" << int(StderrToPipe::Full);
}

void TestTextPreview::everyEndingWritesHeldSavesAndDropsTheRest()
{
    QFETCH(QString, ending);
    QFETCH(int, signalNumber);
    QFETCH(bool, firstRefused);
    QFETCH(QString, dialogsSeen);
    QFETCH(int, pipe);
    // readerGone is true for both pipe kinds, including the full pipe, since in either case no one
    // reads what is told.
    const bool readerGone = pipe >= 0;
    // arrange: a reminder due at every quit; a Show and two Saves held for a
    // new picture, then a newer one; a first name under a regular file cannot
    // be written, also not by root
    QMWidgets::App *app = QMWidgets::App::instance();
    // static, so the reminder is started and termination signals are hooked only once per process,
    // though this function runs per row; the comma operator keeps the result of
    // quitOnTerminationSignals.
    static const bool reminding = (app->startReminder(1, 2), app->quitOnTerminationSignals());
    QVERIFY(reminding);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    {
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString first = firstRefused ? plain + QStringLiteral("/a.html") : dir.filePath(QStringLiteral("a.html"));
    const QString second = dir.filePath(QStringLiteral("b.html"));
    const QString page = QMWidgets::App::workDirectory(true) + QStringLiteral("htmlPreview.html");
    QFile::remove(page);
    auto window = std::make_unique<QWidget>();
    TextPreview *preview = viewIn(window.get(), variantPixmap(0));
    QVERIFY(Idle::settle());
    // The Saves are confirmed for variant 1; variant 2 comes after them, so the files must hold
    // variant 1's text.
    const QPixmap confirmed = variantPixmap(1);
    auto blocker = std::make_unique<PoolBlocker>();
    preview->slotSetPixmap(confirmed);
    // The Show is held with the Saves and must leave no page or URL behind in any ending.
    preview->findChild<QPushButton *>(QStringLiteral("ShowButton"))->click();
    for (const QString &name : {first, second}) {
        QVERIFY(confirmSave(preview, name));
    }
    preview->slotSetPixmap(variantPixmap(2));
    QVERIFY(preview->isTextPending());
    QStringList seen;
    // Records the class name of each dialog it is handed and dismisses it with Escape; the joined
    // names are compared with dialogsSeen.
    ModalAnswerer anyDialog([&](QWidget *dialog) {
        seen << QLatin1String(dialog->metaObject()->className());
        ModalAnswerer::pressKey(dialog, Qt::Key_Escape);
    });
    // Standard error is captured from here on, so the "writing held Save" lines told during the
    // ending can be checked.
    StderrCapture standardError;
    std::unique_ptr<StderrToPipe> closedPipe;
    if (readerGone) {
        // In the pipe rows standard error goes to a pipe no one reads, so the capture must see
        // none of the lines.
        closedPipe = std::make_unique<StderrToPipe>(StderrToPipe::Kind(pipe));
        QVERIFY(closedPipe->active());
    }

    // act
    if (ending == QLatin1String("close")) {
        window->close();
    } else if (ending == QLatin1String("destroy")) {
        window.reset();
    } else {
        // If the ending never quits the loop, the fail-safe quits it after 10 s, and the timer no
        // longer being active then fails the row.
        QTimer failSafe;
        failSafe.setSingleShot(true);
        QObject::connect(&failSafe, &QTimer::timeout, app, &QCoreApplication::quit);
        failSafe.start(10000);
        if (ending == QLatin1String("quit"))
            QTimer::singleShot(0, app, &QCoreApplication::quit);
        else
            QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
        QCoreApplication::exec();
        // A still-active fail-safe shows the loop ended through the ending itself.
        QVERIFY2(failSafe.isActive(), "the program did not quit");
    }
    // The pool is freed and settled before the window goes, then the pipe is removed so standard
    // error is restored before the capture is read.
    blocker.reset();
    QVERIFY(Idle::settle());
    window.reset();
    closedPipe.reset();

    // assert: the Saves hold the picture confirmed and were told as they
    // began (unless nobody read it); the Show left no trace; only Quit asked
    // the user anything
    const QString told = QString::fromLocal8Bit(standardError.text());
    // Each held Save is told with its quoted name and a newline; with the pipe no such line may
    // reach the capture.
    QVERIFY2(readerGone ? !told.contains("writing held Save")
                        : (told.contains("writing held Save \"" + first + "\"\n")
                           && told.contains("writing held Save \"" + second + "\"\n")),
             qPrintable(told));
    QCOMPARE(QString::fromLatin1(readFile(second)), htmlTextOf(confirmed));
    if (firstRefused)
        QCOMPARE(QFileInfo(plain).size(), qint64(0));
    else
        QCOMPARE(QString::fromLatin1(readFile(first)), htmlTextOf(confirmed));
    QVERIFY(UrlRecorder::instance()->urls().isEmpty());
    // The held Show wrote no page in any ending.
    QVERIFY(!QFile::exists(page));
    // An empty dialogsSeen means that no dialog was seen at all.
    QCOMPARE(seen.join(QLatin1Char(',')), dialogsSeen);
}

void TestTextPreview::saveEncodesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");

    // Rows with utf8 false hold only characters that fit Latin-1 and are written one byte each;
    // once any character does not fit, the whole text is written as UTF-8, as the mixed row shows.
    QTest::newRow("ascii") << "<img src=\"x\"/>\n" << QByteArray("<img src=\"x\"/>\n") << false;
    QTest::newRow("e acute as Latin-1") << QString::fromUtf8("\xC3\xA9") << QByteArray("\xE9") << false;
    QTest::newRow("Latin-1 words") << QString::fromUtf8("na\xC3\xAFve caf\xC3\xA9")
                                   << QByteArray("na\xEFve caf\xE9") << false;
    QTest::newRow("euro as UTF-8") << QString::fromUtf8("\xE2\x82\xAC") << QByteArray("\xE2\x82\xAC") << true;
    QTest::newRow("han as UTF-8") << QString::fromUtf8("\xE6\xBC\xA2") << QByteArray("\xE6\xBC\xA2") << true;
    QTest::newRow("mixed all UTF-8") << QString::fromUtf8("\xC3\xA9\xE6\xBC\xA2")
                                     << QByteArray("\xC3\xA9\xE6\xBC\xA2") << true;
    QTest::newRow("outside the BMP") << QString::fromUtf8("a\xF0\x9F\x98\x80")
                                     << QByteArray("a\xF0\x9F\x98\x80") << true;
}

void TestTextPreview::saveEncodesText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    // arrange
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    TextPreview preview;
    // The text goes straight into the editor without a picture; writeToFile writes what the editor
    // holds.
    editorOf(preview)->setPlainText(text);

    // act
    const bool written = preview.writeToFile(path);

    // assert: exact bytes, no byte-order mark, and the text comes back unchanged
    QVERIFY(written);
    const QByteArray onDisk = readFile(path);
    QCOMPARE(onDisk, bytes);
    // Decoding with the codec the row expects must give back the original text, which also shows
    // no byte-order mark was added.
    QCOMPARE(utf8 ? QString::fromUtf8(onDisk) : QString::fromLatin1(onDisk), text);
}

void TestTextPreview::saveThroughDialog()
{
    // arrange
    TextPreview preview;
    // XHTML is chosen so the saved name shows that no extension is added for this form either.
    preview.setType(TextPreview::Xhtml);
    preview.show();
    preview.slotSetPixmap(QPixmap::fromImage(opaqueImage()));
    QVERIFY(Idle::settle());
    const QString text = editorOf(preview)->toPlainText();
    const QString name = QStringLiteral("tag");
    QString startFolder;
    // The answerer also reports the folder the dialog opened in.
    ModalAnswerer answerer(ModalAnswerer::acceptFileDialog(name, &startFolder));
    answerer.setClassName("QFileDialog");

    // act
    preview.findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();

    // assert: documents folder, name unchanged (no extension added)
    QVERIFY(answerer.answered());
    // documentsDirectory ends with a slash, while the dialog's folder does not, hence the added
    // slash.
    const QString documents = QMWidgets::App::documentsDirectory(false);
    QCOMPARE(startFolder + QLatin1Char('/'), documents);
    // The file sits exactly at the documents folder plus the bare name, and holds the text as
    // Latin-1, since the template and the base64 payload fit in it.
    QCOMPARE(readFile(documents + name), text.toLatin1());
}

void TestTextPreview::saveFailsWhenFolderIsMissing()
{
    // arrange: the parent "folder" is a regular file, which fails for root too
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    {
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TextPreview preview;
    preview.show();

    // act + assert
    QVERIFY(!preview.writeToFile(notAFolder + QStringLiteral("/saved.html")));
    // An empty path is refused too.
    QVERIFY(!preview.writeToFile(QString()));
    // The plain file stays empty: the failed write touched nothing.
    QCOMPARE(QFileInfo(notAFolder).size(), qint64(0));
}

void TestTextPreview::saveFailsInReadOnlyFolder()
{
    // arrange
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    TextPreview preview;
    preview.show();

    // act
    bool written = true;
    {
        LockedFolder lock(folder);
        // QSKIP returns from the test; the lock's destructor still runs on the way out.
        if (!lock.active())
            QSKIP("cannot keep new files out of a folder here");
        written = preview.writeToFile(folder + QStringLiteral("/saved.html"));
    }

    // assert
    QVERIFY(!written);
    // Hidden files are listed too, so a temporary file left by the write would show up here.
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestTextPreview::saveKeepsWritableFileInLockedFolder()
{
    // arrange: an existing writable file in a folder that takes no new files
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/saved.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The old content is longer than "new", so a write that began in place would leave visible
        // traces.
        file.write("an older and longer content");
    }
    TextPreview preview;
    preview.show();
    preview.slotSetPixmap(QPixmap::fromImage(opaqueImage()));
    QVERIFY(Idle::settle());
    editorOf(preview)->setPlainText(QStringLiteral("new"));
    ModalAnswerer fileDialog(ModalAnswerer::acceptFileDialog(path));
    fileDialog.setClassName("QFileDialog");
    // The question about replacing the file comes first, the warning after it.
    QString message;
    std::unique_ptr<ModalAnswerer> warning;
    // The first box answered is the replace question; only then is the warning answerer created,
    // for the message box that follows.
    ModalAnswerer replace([&message, &warning](QWidget *question) {
        warning = std::make_unique<ModalAnswerer>([&message](QWidget *box) {
            message += ModalAnswerer::labelTexts(box);
            ModalAnswerer::pressKey(box, Qt::Key_Escape);
        });
        warning->setClassName("QMWidgets::MMessageBox");
        ModalAnswerer::clickButtonWithText(question, QStringLiteral("Yes"));
    });
    replace.setClassName("QMWidgets::MMessageBox");

    // act
    bool written = true;
    {
        LockedFolder lock(folder);
        if (!lock.active())
            QSKIP("cannot keep new files out of a folder here");
        // Both the direct write and the Save through the dialogs run while the folder takes no new
        // files.
        written = preview.writeToFile(path);
        preview.findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    }

    // assert: nothing written in place, and the user is told why
    QVERIFY(!written);
    QCOMPARE(readFile(path), QByteArray("an older and longer content"));
    // The folder still holds just the one file: no temporary file was created or left.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("saved.txt")});
    QVERIFY(fileDialog.answered());
    QVERIFY(replace.answered());
    QVERIFY(warning && warning->answered());
    // The warning names the file and says it was left unchanged.
    QVERIFY2(message.contains(QStringLiteral("saved.txt")) && message.contains(QStringLiteral("unchanged")),
             qPrintable(message));
}

void TestTextPreview::saveKeepsOldFileWhenWriteFails()
{
    // arrange
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    TextPreview preview;
    // 4096 characters are far more than the 100-byte limit, so the write fails partway.
    editorOf(preview)->setPlainText(QString(4096, QLatin1Char('x')));

    // act: no file may grow past 100 bytes while writing
    bool written = true;
    {
        // FileSizeLimit limits how far any file may grow while it is active; the test skips when
        // it cannot be set.
        FileSizeLimit limit(100);
        if (!limit.active())
            QSKIP("cannot lower the file size limit");
        written = preview.writeToFile(path);
    }

    // assert: the old file is whole, no temporary file is left
    QVERIFY(!written);
    QCOMPARE(readFile(path), QByteArray("old"));
    // Hidden files are listed too, so a leftover temporary file would fail this.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("saved.txt")});
}

void TestTextPreview::writeAllStopsAtFailingDevice()
{
    FailDevice device(10);
    QVERIFY(device.open(QIODevice::WriteOnly));
    // Writing 100 bytes to this device fails, while writing an empty array succeeds.
    QVERIFY(!SafeFileWriter::writeAll(device, QByteArray(100, 'x')));
    QVERIFY(SafeFileWriter::writeAll(device, QByteArray()));
}

void TestTextPreview::writeNeverReplacesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("written");

    QTest::newRow("fifo") << "fifo" << false;
    QTest::newRow("link to a fifo") << "link to fifo" << false;
    // A link to a regular file is followed: the file gets the bytes, the link stays.
    QTest::newRow("link to a regular file") << "link to file" << true;
}

void TestTextPreview::writeNeverReplacesWhatIsNoRegularFile()
{
    QFETCH(QString, target);
    QFETCH(bool, written);
    // arrange
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // mkfifo returns 0 on success; the pipe is created with mode 0600.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString file = dir.filePath(QStringLiteral("file.txt"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QString path = fifo;
    // In the link rows, path becomes a symbolic link to the pipe or to the regular file.
    if (target != QLatin1String("fifo")) {
        path = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(target == QLatin1String("link to fifo") ? fifo : file, path));
    }

    // act
    QString error;
    // The error text is filled in only when the write fails, as the next checks require.
    const bool ok = SafeFileWriter::write(path, "new", &error);

    // assert
    QCOMPARE(ok, written);
    QCOMPARE(error.isEmpty(), written);
    struct stat info;
    QCOMPARE(stat(QFile::encodeName(fifo).constData(), &info), 0);
    // stat on the pipe's own path shows it was not replaced by a regular file.
    QVERIFY(S_ISFIFO(info.st_mode)); // the pipe is still a pipe
    // A link stays a link after the write; the plain pipe path is no link.
    QCOMPARE(QFileInfo(path).isSymLink(), path != fifo);
    // Only the regular-file link changes file.txt; otherwise its old bytes remain.
    QCOMPARE(readFile(file), QByteArray(written ? "new" : "old"));
}

void TestTextPreview::showWritesPageAndOpensIt_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("byteOrderMark");

    // Only the rows that append non-ASCII text expect the mark; plain ASCII text is written
    // without it.
    QTest::newRow("HTML ascii") << int(TextPreview::Html) << "htmlPreview.html" << "<!-- a -->" << false;
    QTest::newRow("CSS ascii") << int(TextPreview::Css) << "cssPreview.html" << "" << false;
    QTest::newRow("HTML han") << int(TextPreview::Html) << "htmlPreview.html"
                              << QString::fromUtf8("\xE6\xBC\xA2") << true;
    QTest::newRow("CSS e acute") << int(TextPreview::Css) << "cssPreview.html"
                                 << QString::fromUtf8("\xC3\xA9") << true;
}

void TestTextPreview::showWritesPageAndOpensIt()
{
    QFETCH(int, type);
    QFETCH(QString, page);
    QFETCH(QString, extra);
    QFETCH(bool, byteOrderMark);
    // arrange
    const QString path = QMWidgets::App::workDirectory(false) + page;
    QFile::remove(path);
    TextPreview preview;
    preview.setType(type);
    preview.show();
    preview.slotSetPixmap(QPixmap::fromImage(opaqueImage()));
    QVERIFY(Idle::settle());
    // The appended text lands in the page, showing that Show writes the edited text rather than
    // rebuilding it.
    editorOf(preview)->appendPlainText(extra);
    const QString text = editorOf(preview)->toPlainText();

    // act: twice, the second overwrites the first
    preview.findChild<QPushButton *>(QStringLiteral("ShowButton"))->click();
    // The second click overwrites the page written by the first.
    preview.findChild<QPushButton *>(QStringLiteral("ShowButton"))->click();

    // assert: the edited text, markup untouched, the mark only for non-ASCII text
    const QByteArray onDisk = readFile(path);
    const QByteArray mark("\xEF\xBB\xBF");
    QCOMPARE(onDisk.startsWith(mark), byteOrderMark);
    // With the mark the rest is UTF-8; without it the text is written as Latin-1, which equals
    // ASCII here.
    QCOMPARE(onDisk, byteOrderMark ? mark + text.toUtf8() : text.toLatin1());
    // Each click opens the page once, so the same local file URL is recorded twice.
    QCOMPARE(UrlRecorder::instance()->urls(),
             (QList<QUrl>{QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}));
}

void TestTextPreview::showDoesNothingForOtherForms_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("XML") << int(TextPreview::Xml);
    QTest::newRow("XHTML") << int(TextPreview::Xhtml);
    QTest::newRow("BASE64") << int(TextPreview::Base64);
    // A type value outside the known forms must behave like the forms without Show.
    QTest::newRow("unknown form") << 7;
}

void TestTextPreview::showDoesNothingForOtherForms()
{
    QFETCH(int, type);
    // arrange
    const QString work = QMWidgets::App::workDirectory(true);
    QFile::remove(work + QStringLiteral("htmlPreview.html"));
    QFile::remove(work + QStringLiteral("cssPreview.html"));
    TextPreview preview;
    preview.setType(type);
    preview.show();

    // act
    preview.slotShowInWebBrowser();

    // assert
    QVERIFY(UrlRecorder::instance()->urls().isEmpty());
    QVERIFY(!QFile::exists(work + QStringLiteral("htmlPreview.html")));
    QVERIFY(!QFile::exists(work + QStringLiteral("cssPreview.html")));
}

void TestTextPreview::showOpensNothingWhenPageCannotBeWritten()
{
    // arrange: a folder stands where the page should go
    const QString path = QMWidgets::App::workDirectory(true) + QStringLiteral("htmlPreview.html");
    QFile::remove(path);
    // A folder at the page's path makes writing the page fail for any user.
    QVERIFY(QDir().mkpath(path));
    TextPreview preview;
    preview.show();
    // The warning about the failed write is dismissed with Escape so the call returns.
    ModalAnswerer warning([](QWidget *box) { ModalAnswerer::pressKey(box, Qt::Key_Escape); });
    warning.setClassName("QMWidgets::MMessageBox");

    // act
    preview.slotShowInWebBrowser();

    // assert
    const bool stillFolder = QFileInfo(path).isDir();
    QDir(path).removeRecursively();
    QVERIFY(stillFolder);
    QVERIFY(UrlRecorder::instance()->urls().isEmpty());
}

void TestTextPreview::showSaysWhyItFails_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("pageWritten");

    // Each cause is a substring the warning must contain; an empty cause means no warning at all.
    QTest::newRow("a folder at the page's name") << "folder" << "htmlPreview.html\" could not be saved" << false;
    QTest::newRow("work folder takes no new file") << "locked" << "htmlPreview.html\" could not be saved" << false;
    QTest::newRow("no program opens pages") << "opener" << "no program could be started to open it" << true;
    QTest::newRow("the opener finds no browser") << "opener 3"
        << "could not be opened: xdg-open found no web browser to use (exit status 3)" << true;
    QTest::newRow("the opener opens it") << "opener 0" << "" << true;
}

void TestTextPreview::showSaysWhyItFails()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, cause);
    QFETCH(bool, pageWritten);
    // arrange: the page cannot be written (both ways hold for root too), or
    // nothing is there to open it
    const QString work = QMWidgets::App::workDirectory(true);
    const QString path = work + QStringLiteral("htmlPreview.html");
    QFile::remove(path);
    if (obstacle == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    // The guard runs on every exit, failures included: it removes the folder or page and
    // reinstalls the URL recorder for later tests.
    auto cleanUp = qScopeGuard([path] {
        QDir(path).removeRecursively();
        QFile::remove(path);
        UrlRecorder::instance()->install();
    });
    // With no handler for file URLs, desktop services cannot open the page, so the view must
    // report that no program could be started.
    if (obstacle.startsWith(QLatin1String("opener")))
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    std::unique_ptr<StandInOpener> opener;
    if (obstacle.startsWith(QLatin1String("opener "))) {
        opener = std::make_unique<StandInOpener>(obstacle.mid(7).toInt());
        QMWidgets::App::setLinkOpener(QStringLiteral("xdg-open"));
    }
    // The link opener is cleared on every exit, so later tests do not use xdg-open.
    auto noOpener = qScopeGuard([] { QMWidgets::App::setLinkOpener(QString()); });
    TextPreview preview;
    preview.show();
    preview.slotSetPixmap(variantPixmap(3));
    QVERIFY(Idle::settle());
    QString said;
    ModalAnswerer warning([&](QWidget *box) {
        said = ModalAnswerer::labelTexts(box);
        ModalAnswerer::pressKey(box, Qt::Key_Escape);
    });
    warning.setClassName("QMWidgets::MMessageBox");

    // act
    {
        // The lock ends with this scope, before the cleanup guard removes the page.
        std::unique_ptr<LockedFolder> lock;
        if (obstacle == QLatin1String("locked")) {
            lock = std::make_unique<LockedFolder>(work);
            // QVERIFY2 rather than QSKIP: this row fails when the work folder cannot be locked.
            QVERIFY2(lock->active(), "cannot keep new files out of a folder here");
        }
        preview.slotShowInWebBrowser();
    }
    // The opener runs as a separate process; waiting up to 60 s for all of them lets their result
    // and any warning arrive.
    QTRY_VERIFY_WITH_TIMEOUT(OpenerProcess::running() == 0, 60000);

    // assert: a warning that names the cause (none when the opener did its
    // work); nothing went through the desktop services
    QCOMPARE(warning.answered(), !cause.isEmpty());
    // With an empty cause, contains is always true, so only the answered check above matters.
    QVERIFY2(said.contains(cause), qPrintable(said));
    // The page exists only in the opener rows, where writing succeeded and opening is what failed.
    QCOMPARE(QFileInfo(path).isFile(), pageWritten);
    QVERIFY(UrlRecorder::instance()->urls().isEmpty());
}

// The test program's main is built around this test class and the application class.
GLYPH_APP_TEST_MAIN(TestTextPreview, QMWidgets::App)
#include "tst_textpreview.moc"
