// The test format below registers as a plugin linked into this executable.
#define QT_STATICPLUGIN

#include "app.h"
#include "comboslider.h"
#include "creator.h"
#include "droparea.h"
#include "effectsform.h"
#include "imageheader.h"
#include "imagedecoder.h"
#include "modalanswerer.h"
#include "dragdrop.h"
#include "fifowatch.h"
#include "idle.h"
#include "poolhold.h"
#include "workerpool.h"
#include "picturebytes.h"
#include "pngbytes.h"
#include "testmain.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImageIOPlugin>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>

// A picture format of the tests' own, "GLYPHTEST <w> <h> <W> <H>": its header
// announces w x h, its decoder gives a blank W x H picture and counts decodes.
class TestFormatHandler : public QImageIOHandler
{
public:
    static int decodes;

    // Sniffs by peeking, so the device position stays where it was and a later read still sees the
    // whole text; only the first nine bytes must match.
    static bool canRead(QIODevice *device) { return device && device->peek(9) == "GLYPHTEST"; }
    bool canRead() const override { return canRead(device()); }
    // Only the announced size is offered, so a header check sees the first pair of numbers while
    // the decode in read() uses the second pair; the tests set these apart to tell a header check
    // from a check on the decoded picture.
    bool supportsOption(ImageOption option) const override { return option == Size; }
    QVariant option(ImageOption option) const override
    {
        // simplified() turns the trailing newline and runs of spaces into single separators, so
        // "GLYPHTEST 40 30 40 30\n" splits into exactly five fields; any other count gives a null
        // QVariant, meaning no size is known.
        const QList<QByteArray> fields = device()->peek(64).simplified().split(' ');
        if (option != Size || fields.size() != 5)
            return QVariant();
        return QSize(fields.at(1).toInt(), fields.at(2).toInt());
    }
    bool read(QImage *image) override
    {
        // Reads the whole device rather than peeking, so this consumes the text; the field count
        // must again be five or the decode fails without counting.
        const QList<QByteArray> fields = device()->readAll().simplified().split(' ');
        if (fields.size() != 5)
            return false;
        // Counted before the picture is made, so a decode whose allocation fails still counts as
        // one.
        ++decodes;
        *image = QImage(fields.at(3).toInt(), fields.at(4).toInt(), QImage::Format_Mono);
        image->setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        // Index 1 of the colour table is white, so every pixel is qRgb(255, 255, 255), which
        // dropDecodesTheFileOnce checks.
        image->fill(1);
        // An allocation that fails leaves a null image, and the read is then reported as failed.
        return !image->isNull();
    }
};

// Shared by every handler; a test resets it to zero before it counts.
int TestFormatHandler::decodes = 0;

// Collects the messages Qt and its decoders log while it lives.
class DecoderMessages
{
public:
    DecoderMessages()
    {
        // The list is static and shared, so only one collector should live at a time; the
        // constructor starts it empty so earlier messages do not leak in.
        s_messages.clear();
        // Every message type is collected, and the handler that was installed before is kept so
        // the destructor can put it back.
        m_previous = qInstallMessageHandler(collect);
    }
    ~DecoderMessages() { qInstallMessageHandler(m_previous); }
    // Moves the list out, so a second take() without new messages returns an empty list.
    QStringList take() { return std::move(s_messages); }

private:
    static void collect(QtMsgType, const QMessageLogContext &, const QString &text) { s_messages << text; }
    static QStringList s_messages;
    QtMessageHandler m_previous;
};

QStringList DecoderMessages::s_messages;

class TestFormatPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "data/glyphtest.json")
public:
    // A named "glyphtest" format is readable outright; any other named format is refused; with no
    // format named, an open device is sniffed for the GLYPHTEST prefix.
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override
    {
        if (format == "glyphtest")
            return CanRead;
        if (!format.isEmpty() || !device || !device->isOpen())
            return Capabilities();
        return TestFormatHandler::canRead(device) ? CanRead : Capabilities();
    }
    QImageIOHandler *create(QIODevice *device, const QByteArray &) const override
    {
        // The handler is returned without an owner; Qt's image reader takes it and deletes it.
        auto *handler = new TestFormatHandler;
        handler->setDevice(device);
        handler->setFormat("glyphtest");
        return handler;
    }
};

// Together with QT_STATICPLUGIN this links the plugin into the executable, so Qt's image readers
// find the glyphtest format without a plugin directory.
Q_IMPORT_PLUGIN(TestFormatPlugin)

namespace {

// True only when the file opens and every byte is written; a short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds the PNG in memory, for tests that wrap or alter the bytes before writing them.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(qRgb(200, 100, 50));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns an empty path when saving fails, so the caller's later checks fail on a missing file
// rather than on a wrong picture.
QString writeImage(const QTemporaryDir &dir, const QString &name, int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    return image.save(path, "PNG") ? path : QString();
}

// Turns the creator's signals into strings in the order they are emitted, so a test compares the
// whole sequence in one QCOMPARE; a pixmap is recorded by size, or as "pixmap null".
struct Recorder
{
    QStringList events;
    // Kept so a test can sample a pixel of the last pixmap emitted.
    QPixmap lastPixmap;

    explicit Recorder(Creator *creator)
    {
        QObject::connect(creator, &Creator::pixmapChanged, [this](const QPixmap &p) {
            lastPixmap = p;
            events << (p.isNull() ? QStringLiteral("pixmap null")
                                  : QStringLiteral("pixmap %1x%2").arg(p.width()).arg(p.height()));
        });
        QObject::connect(creator, &Creator::formatChanged,
                         [this](const QString &f) { events << QStringLiteral("format:") + f; });
        QObject::connect(creator, &Creator::realPreview, [this] { events << QStringLiteral("real"); });
    }
};

bool sendDragEnter(QWidget *target, QMimeData *mime, QPoint pos)
{
    return DragDrop::enter(target, mime, pos);
}

// Runs the event loop until the area has taken or refused what it reads.
bool readingEnds(CreatorDropArea *area)
{
    // Polls while events are processed, with a 60-second limit; returns false when the area is
    // still reading at the limit.
    return QTest::qWaitFor([area] { return !area->isReading(); }, 60000);
}

// A drop as the platform delivers it: the drag enters (which makes the area
// the drop target) and is then dropped; the file is then read to its end.
void sendDrop(CreatorDropArea *target, QMimeData *mime)
{
    // The drop point is the same centre point the drag-enter rows use, so the area is the target
    // the drop reaches.
    DragDrop::drop(target, mime, QPoint(140, 140));
    QVERIFY(readingEnds(target));
}

void sendDrop(CreatorDropArea *target, const QList<QUrl> &urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    sendDrop(target, &mime);
}

// Finds the caption by its text, so it returns the first label containing "Original" and null when
// none does; the tests expect one to exist.
QLabel *caption(Creator *creator)
{
    for (QLabel *label : creator->findChildren<QLabel *>())
        if (label->text().contains("Original"))
            return label;
    return nullptr;
}

} // namespace

class TestCreator : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole test case; each test writes files under its own names so
    // rows and tests do not overwrite each other.
    QTemporaryDir m_dir;

    CreatorDropArea *dropAreaOf(Creator &creator)
    {
        // Found by object name, so this returns null if the creator has no child called
        // "DropArea".
        return creator.findChild<CreatorDropArea *>(QStringLiteral("DropArea"));
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void dragEnterNeedsUriList_data()
    {
        QTest::addColumn<bool>("files");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<bool>("accepted");
        // Text without URLs is refused even at the centre, where the file rows are accepted.
        QTest::newRow("plain text refused") << false << QPoint(140, 140) << false;
        // The file rows probe two opposite corners and the centre, each expected to accept.
        QTest::newRow("files at top left") << true << QPoint(0, 0) << true;
        QTest::newRow("files at centre") << true << QPoint(140, 140) << true;
        QTest::newRow("files at bottom right") << true << QPoint(279, 279) << true;
    }

    void dragEnterNeedsUriList()
    {
        QFETCH(bool, files);
        QFETCH(QPoint, pos);
        QFETCH(bool, accepted);
        Creator creator;
        QMimeData mime;
        if (files)
            mime.setUrls({QUrl::fromLocalFile(m_dir.filePath("a.png"))});
        else
            mime.setText("just text");

        QCOMPARE(sendDragEnter(dropAreaOf(creator), &mime, pos), accepted);
    }

    void columnOutsideTheDropAreaRefusesDrags()
    {
        Creator creator;
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(m_dir.filePath("a.png"))});

        // Sent to the creator itself rather than the drop area, at a point the test expects to lie
        // outside the area, so the drag must be refused.
        QVERIFY(!sendDragEnter(&creator, &mime, QPoint(5, 300)));
    }

    void dropTakesTheFirstOfThreeFiles()
    {
        // arrange
        const QString first = writeImage(m_dir, "first.png", 100, 50, qRgb(10, 200, 30));
        // The second and third files differ in size from the first, so a thumbnail of the wrong
        // file would show in the size checks.
        const QString second = writeImage(m_dir, "second.png", 30, 30, qRgb(1, 2, 3));
        const QString third = writeImage(m_dir, "third.png", 20, 10, qRgb(1, 2, 3));
        Creator creator;
        CreatorDropArea *area = dropAreaOf(creator);
        QPushButton *button = area->findChild<QPushButton *>(QStringLiteral("PushButton"));
        QVERIFY(button && !button->isHidden());
        // Before any drop the caption is hidden and the button is shown; after the drop both are
        // expected to swap.
        QVERIFY(caption(&creator)->isHidden());
        Recorder rec(&creator);

        // act
        sendDrop(area, {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second), QUrl::fromLocalFile(third)});

        // assert: one load forwards the form's real preview and adds its own
        QCOMPARE(area->fileName(), first);
        // One pixmap for the first file only, then two "real" previews; the second and third files
        // leave no trace.
        QCOMPARE(rec.events, QStringList({"pixmap 100x50", "real", "real"}));
        // The centre pixel of the 100 x 50 picture carries the colour the first file was written
        // with.
        QCOMPARE(rec.lastPixmap.toImage().pixel(50, 25), qRgb(10, 200, 30));
        // The longer side fills 560: 100 x 50 scales by 5.6 to 560 x 280.
        QCOMPARE(area->picture().size(), QSize(560, 280));
        QVERIFY(area->text().isEmpty());
        QVERIFY(button->isHidden());
        QVERIFY(!caption(&creator)->isHidden());
    }

    void thumbnailKeepsTheAspectRatio_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("thumbnail");
        // Each row keeps the ratio: 100 x 50 gives 560 x 280, 50 x 100 gives 280 x 560, and 4000 x
        // 4000 shrinks to 560 x 560.
        QTest::newRow("wide") << QSize(100, 50) << QSize(560, 280);
        QTest::newRow("tall") << QSize(50, 100) << QSize(280, 560);
        QTest::newRow("large square") << QSize(4000, 4000) << QSize(560, 560);
    }

    void thumbnailKeepsTheAspectRatio()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, thumbnail);
        const QString path = writeImage(m_dir, QStringLiteral("thumb_%1x%2.png").arg(image.width()).arg(image.height()),
                                        image.width(), image.height(), qRgb(90, 90, 90));
        Creator creator;

        sendDrop(dropAreaOf(creator), {QUrl::fromLocalFile(path)});

        QCOMPARE(dropAreaOf(creator)->picture().size(), thumbnail);
    }

    void laterDropReplacesTheImage()
    {
        const QString a = writeImage(m_dir, "later_a.png", 40, 20, qRgb(0, 0, 0));
        const QString b = writeImage(m_dir, "later_b.png", 10, 30, qRgb(0, 0, 0));
        Creator creator;
        sendDrop(dropAreaOf(creator), {QUrl::fromLocalFile(a)});
        // The recorder starts after the first drop, so only the second drop's events are compared.
        Recorder rec(&creator);

        sendDrop(dropAreaOf(creator), {QUrl::fromLocalFile(b)});

        QCOMPARE(dropAreaOf(creator)->fileName(), b);
        QCOMPARE(rec.events, QStringList({"pixmap 10x30", "real", "real"}));
        // 10 x 30 scales by 560 / 30: height 560, width 10 x 560 / 30 = 186.67, kept as 186.
        QCOMPARE(dropAreaOf(creator)->picture().size(), QSize(186, 560));
    }

    void laterDropReplacesOneBeingRead_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("said");
        // With a picture as the second file, its 10 x 30 pixmap is the only one emitted; the first
        // file's never shows.
        QTest::newRow("the later one is taken") << "picture" << QStringList({"pixmap 10x30", "real", "real"})
                                                << "later" << QString();
        // With text as the second file, the first file's 40 x 20 pixmap is emitted after all and
        // the message names the refused file.
        QTest::newRow("the later one is refused: the earlier one is taken")
            << "text" << QStringList({"pixmap 40x20", "real", "real"}) << "first" << "not a picture";
    }

    void laterDropReplacesOneBeingRead()
    {
        // arrange
        QFETCH(QString, second);
        QFETCH(QStringList, events);
        QFETCH(QString, taken);
        QFETCH(QString, said);
        const QString first = writeImage(m_dir, "read_first.png", 40, 20, qRgb(0, 0, 0));
        // Not const, since the text row points it at a .txt file instead.
        QString later = writeImage(m_dir, "read_later.png", 10, 30, qRgb(0, 0, 0));
        if (second == "text") {
            later = m_dir.filePath("read_later.txt");
            QVERIFY(writeFile(later, "this is not a picture\n"));
        }
        Creator creator;
        CreatorDropArea *area = dropAreaOf(creator);
        Recorder rec(&creator);

        // act: the second drop comes before the first file is read
        QVERIFY(DragDrop::dropUrls(area, {QUrl::fromLocalFile(first)}));
        sendDrop(area, {QUrl::fromLocalFile(later)});

        // assert: the later file replaces the earlier one only if it is taken;
        // a refusal is told
        QCOMPARE(rec.events, events);
        // taken is "first" or "later"; only "first" keeps the earlier path.
        QCOMPARE(area->fileName(), taken == "first" ? first : later);
        QVERIFY(!area->isReading());
        const QLabel *message = area->findChild<QLabel *>(QStringLiteral("DropMessage"));
        // The message is shown exactly when a reason is expected.
        QCOMPARE(message->isHidden(), said.isEmpty());
        if (!said.isEmpty())
            QVERIFY2(message->text().contains(said) && message->text().contains("read_later.txt"),
                     qPrintable(message->text()));
    }

    void textsSettleOnlyOnceTheReadingEnds_data()
    {
        QTest::addColumn<QString>("later");  // what is dropped while a value changes
        QTest::newRow("a picture") << "picture";
        QTest::newRow("a refused file") << "text";
    }

    void textsSettleOnlyOnceTheReadingEnds()
    {
        // arrange: a picture taken, then a later file being read (its read
        // held) while a value changes and the form settles on it
        QFETCH(QString, later);
        const QString first = writeImage(m_dir, "settle_first.png", 40, 20, qRgb(0, 0, 0));
        QString second = writeImage(m_dir, "settle_later.png", 10, 30, qRgb(0, 0, 0));
        if (later == "text") {
            second = m_dir.filePath("settle_later.txt");
            QVERIFY(writeFile(second, "this is not a picture\n"));
        }
        Creator creator;
        CreatorDropArea *area = dropAreaOf(creator);
        sendDrop(area, {QUrl::fromLocalFile(first)});
        QStringList events;
        QObject::connect(&creator, &Creator::textsComing, [&] { events << "coming"; });
        QObject::connect(&creator, &Creator::textsSettled, [&] {
            // Records whether the area was still reading when the texts settled; the test requires
            // that to never happen.
            events << (area->isReading() ? "settled while reading" : "settled");
        });
        QObject::connect(&creator, &Creator::realPreview, [&] { events << "real"; });
        // The first ComboSlider found is taken as the value to change.
        auto *brightness = creator.findChildren<QMWidgets::ComboSlider *>().value(0);
        QVERIFY(brightness);

        // act
        {
            // The hold lives only inside these braces; while it lives the read is expected to stay
            // unfinished, and it ends only after the hold is gone.
            PoolHold hold(WorkerPool::instance());
            QVERIFY(DragDrop::dropUrls(area, {QUrl::fromLocalFile(second)}));
            QVERIFY(area->isReading());
            // Changing the value while the file is read lets the form settle on the change before
            // the read ends.
            brightness->findChild<QSpinBox *>()->setValue(30);
            QTest::qWait(400);  // the form's own realPreview comes meanwhile
            // Still reading after the wait, so any settling seen so far happened during the read.
            QVERIFY(area->isReading());
        }
        QVERIFY(readingEnds(area));
        // Lets the remaining queued work run so that a settling after the read has a chance to
        // show.
        QVERIFY(Idle::settle());

        // assert: the form's settling does not settle the texts while a file is read
        QVERIFY2(!events.contains("settled while reading"), qPrintable(events.join(", ")));
        // The first event must be "coming": the texts are announced before anything settles.
        QCOMPARE(events.first(), QStringLiteral("coming"));
        QVERIFY2(events.contains("settled"), qPrintable(events.join(", ")));
    }

    void dropWithoutUrlsChangesNothing()
    {
        Creator creator;
        Recorder rec(&creator);
        QMimeData mime;
        // An uri-list format with no bytes, so the drag carries the format but no URL.
        mime.setData("text/uri-list", QByteArray());

        sendDrop(dropAreaOf(creator), &mime);

        QVERIFY(rec.events.isEmpty());
        QVERIFY(dropAreaOf(creator)->fileName().isEmpty());
        // The open button stays visible, as before any drop.
        QVERIFY(!dropAreaOf(creator)->findChild<QPushButton *>()->isHidden());
    }

    void refusedFilesAreNotTakenAndSayWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Each row names a kind of bad input and a phrase the drop message must contain; the
        // phrases group the rows by cause.
        QTest::newRow("fifo") << "fifo" << "not a file that can be read";
        QTest::newRow("truncated png") << "truncated" << "not a picture";
        QTest::newRow("not an image") << "text" << "not a picture";
        QTest::newRow("over-large header") << "huge" << "too large";
        QTest::newRow("16-bit png within the pixel cap, over the memory budget") << "costly" << "too much memory";
        QTest::newRow("photo turned by its orientation, over the memory budget") << "turned" << "too much memory";
        QTest::newRow("missing file") << "missing" << "not a file that can be read";
        QTest::newRow("folder") << "folder" << "not a file that can be read";
        QTest::newRow("remote url") << "remote" << "not a local file";
    }

    void refusedFilesAreNotTakenAndSayWhy()
    {
        // arrange
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Each row gets its own path, so a FIFO or folder from one row does not meet another.
        const QString path = m_dir.filePath("bad_" + kind);
        QUrl url = QUrl::fromLocalFile(path);
        if (kind == "fifo") {
            // A named pipe: opening it for reading would block until a writer came, and FifoWatch
            // reports whether it was opened.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "truncated") {
            const QString good = writeImage(m_dir, "good_for_truncation.png", 64, 64, qRgba(1, 2, 3, 4));
            QFile file(good);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // Half of a valid PNG: the header still reads but the picture data ends early.
            QVERIFY(writeFile(path, bytes.left(bytes.size() / 2)));
        } else if (kind == "text") {
            QVERIFY(writeFile(path, "this is not a picture\n"));
        } else if (kind == "huge") {
            // A header alone announces 20000 x 20000, 400 million pixels, far over the 10000 x
            // 10000 cap, with no picture data behind it.
            QVERIFY(writeFile(path, PngBytes::header(20000, 20000) + PngBytes::chunk("IEND", QByteArray())));
        } else if (kind == "costly") {
            QVERIFY(writeFile(path, PngBytes::zeros(7100, 7100, 16, 6)));
        } else if (kind == "turned") {
            // A tiny JPEG given a 10000 x 10000 frame size and an orientation that turns it; the
            // row name places it over the memory budget.
            QVERIFY(writeFile(path, PictureBytes::withFrameSize(PictureBytes::orientedJpeg(8, 8, 6), 10000, 10000)));
        } else if (kind == "folder") {
            QVERIFY(QDir(m_dir.path()).mkdir("bad_folder"));
        } else if (kind == "remote") {
            // An http URL, refused for not being a local file before any read.
            url = QUrl("http://example.invalid/picture.png");
        }
        Creator creator;
        CreatorDropArea *area = dropAreaOf(creator);
        // Kept so the test can prove the area's picture did not change at all.
        const QImage startPicture = area->picture().toImage();
        Recorder rec(&creator);
        // Only the FIFO row watches its pipe; the other rows leave the pointer null.
        std::unique_ptr<FifoWatch> watch(kind == "fifo" ? new FifoWatch(path) : nullptr);

        // act
        sendDrop(area, {url});
        if (watch)
            watch->stop();

        // assert: nothing reaches the road, the area stays as it was and says why
        QVERIFY2(!watch || !watch->readerSeen(), "the FIFO was opened");
        QVERIFY(rec.events.isEmpty());
        QVERIFY(area->fileName().isEmpty());
        // The picture is compared pixel by pixel with the one captured before the drop.
        QCOMPARE(area->picture().toImage(), startPicture);
        QVERIFY(!area->findChild<QPushButton *>(QStringLiteral("PushButton"))->isHidden());
        QVERIFY(caption(&creator)->isHidden());
        const QLabel *message = area->findChild<QLabel *>(QStringLiteral("DropMessage"));
        QVERIFY(message && !message->isHidden());
        QVERIFY2(message->text().contains(reason), qPrintable(message->text()));
    }

    void loaderCapsThePixelCount_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("loads");
        // The cap is a pixel count: 10000 x 10000 = 100,000,000 loads, while one more row, 10000 x
        // 10001 = 100,010,000, is refused.
        QTest::newRow("exactly at the cap") << QSize(10000, 10000) << true;
        QTest::newRow("one row beyond") << QSize(10000, 10001) << false;
    }

    void loaderCapsThePixelCount()
    {
        // A 1-bit picture decodes cheaply, so only the cap can refuse it.
        QFETCH(QSize, size);
        QFETCH(bool, loads);
        QImage mono(size, QImage::Format_Mono);
        mono.fill(0);
        const QString path = m_dir.filePath(QStringLiteral("mono_%1.png").arg(size.height()));
        QVERIFY(mono.save(path, "PNG"));
        // Frees the 100-megapixel picture before decoding, so the test does not hold two of them
        // at once.
        mono = QImage();

        const QImage loaded = MGraphX::ImageDecoder::decodeFile(path, true);

        // A refusal is a null image, with no error value.
        QCOMPARE(loaded.isNull(), !loads);
        if (loads)
            QCOMPARE(loaded.size(), size);
    }

    void loaderCapsWhatTheFileWillDecodeTo_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<bool>("loads");
        // The icon's size comes from the PNG inside it, so a 23000 x 23000 PNG makes a refused
        // icon even though the icon wrapper itself is small.
        QTest::newRow("icon holding a huge png")
            << PictureBytes::icoHolding(PngBytes::header(23000, 23000) + PngBytes::chunk("IEND", QByteArray()))
            << "ico" << QSize(23000, 23000) << false;
        QTest::newRow("icon holding a small png") << PictureBytes::icoHolding(pngOf(3, 2)) << "ico" << QSize(3, 2)
                                                  << true;
        QTest::newRow("huge top-down bitmap") << PictureBytes::topDownBmp(20000, 20000, false) << "bmp"
                                              << QSize(20000, 20000) << false;
        QTest::newRow("small top-down bitmap") << PictureBytes::topDownBmp(3, 2, true) << "bmp" << QSize(3, 2)
                                               << true;
        // 10001 x 10000 is one column past the 10000 x 10000 cap.
        QTest::newRow("gif with a screen beyond the cap") << PictureBytes::gifOnScreen(10001, 10000) << "gif"
                                                          << QSize(10001, 10000) << false;
        QTest::newRow("gif with a screen larger than its frame") << PictureBytes::gifOnScreen(4, 3) << "gif"
                                                                 << QSize(4, 3) << true;
        // A zero screen size gives an invalid size from the header and the file is refused.
        QTest::newRow("gif without a screen size") << PictureBytes::gifOnScreen(0, 0) << "gif" << QSize()
                                                   << false;
        QTest::newRow("16-bit png over the memory budget") << PngBytes::zeros(7100, 7100, 16, 6) << "png"
                                                           << QSize(7100, 7100) << false;
        QTest::newRow("progressive colour jpeg, coefficients over the memory budget")
            << PictureBytes::jpeg(7000, 7000, 3, 10, true) << "jpg" << QSize(7000, 7000) << false;
        // Ten scans load and 65 do not, so the scan limit lies between them.
        QTest::newRow("progressive jpeg of ten scans") << PictureBytes::jpeg(16, 16, 1, 10, true) << "jpg"
                                                       << QSize(16, 16) << true;
        QTest::newRow("progressive jpeg of too many scans") << PictureBytes::jpeg(16, 16, 1, 65, true) << "jpg"
                                                            << QSize(16, 16) << false;
        QTest::newRow("progressive jpeg of refinement scans beyond the work budget")
            << PictureBytes::refiningJpeg(10000, 10000, 13) << "jpg" << QSize(10000, 10000) << false;
        // Offset 33 is just past the 8-byte PNG signature and the 25-byte IHDR chunk (4 length, 4
        // type, 13 data, 4 CRC), so the text chunk becomes the second chunk and the replace
        // overwrites its 4-byte length.
        QByteArray forged = pngOf(40, 30).insert(33, PngBytes::chunk("tEXt", QByteArray("a\0b", 3)));
        forged.replace(33, 4, QByteArray("\x70\0\0\0", 4)); // the text claims 1.8 GB
        QTest::newRow("png whose chunk length points beyond the file") << forged << "png" << QSize(40, 30) << false;
        // 8000 x 8000 = 64 million pixels, under the pixel cap, and in grey it loads where the
        // 7100 x 7100 colour row above is refused.
        QTest::newRow("16-bit grey png of 64 megapixels") << PngBytes::zeros(8000, 8000, 16, 0) << "png"
                                                          << QSize(8000, 8000) << true;
        QTest::newRow("photo turned by its orientation at the pixel cap, over the memory budget by its turn")
            << PictureBytes::withFrameSize(PictureBytes::orientedJpeg(8, 8, 6), 10000, 10000) << "jpg"
            << QSize(10000, 10000) << false;
    }

    void loaderCapsWhatTheFileWillDecodeTo()
    {
        // arrange
        QFETCH(QByteArray, bytes);
        QFETCH(QString, suffix);
        QFETCH(QSize, decoded);
        QFETCH(bool, loads);
        // Counts across all rows, so each row writes a new file name and keeps its suffix.
        static int files = 0;
        const QString path = m_dir.filePath(QStringLiteral("sized_%1.%2").arg(++files).arg(suffix));
        QVERIFY(writeFile(path, bytes));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));

        // act
        const QSize size = MGraphX::ImageHeader(&file).size();
        // Collects only during decodeFile, so messages from the header read above are not counted.
        DecoderMessages messages;
        const QImage image = MGraphX::ImageDecoder::decodeFile(path, true);
        const QStringList said = messages.take();

        // assert: what is refused here is refused from the headers, before a decoder runs
        QCOMPARE(size, decoded);
        QCOMPARE(image.isNull(), !loads);
        if (loads)
            QCOMPARE(image.size(), decoded);
        else
            QVERIFY2(said.isEmpty(), qPrintable(said.join('\n')));
    }

    void loaderTurnsThePictureByItsOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("corner"); // where the stored top-left corner is shown
        // Each row's corner is where the stored top-left pixel ends up: turned right, 40 x 30
        // becomes 30 x 40 with that pixel at the top right, near (27, 2).
        QTest::newRow("as stored") << 1 << QSize(40, 30) << QPoint(2, 2);
        QTest::newRow("turned right") << 6 << QSize(30, 40) << QPoint(27, 2);
        QTest::newRow("upside down") << 3 << QSize(40, 30) << QPoint(37, 27);
        QTest::newRow("turned left") << 8 << QSize(30, 40) << QPoint(2, 37);
    }

    void loaderTurnsThePictureByItsOrientation()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QPoint, corner);
        const QString path = m_dir.filePath(QStringLiteral("oriented_%1.jpg").arg(orientation));
        QVERIFY(writeFile(path, PictureBytes::orientedJpeg(40, 30, orientation)));

        const QImage image = MGraphX::ImageDecoder::decodeFile(path, true);

        QCOMPARE(image.size(), size);
        const QRgb shown = image.pixel(corner);
        // Checks a strong blue with little red rather than an exact colour, which leaves room for
        // JPEG's lossy colours; the hex value is printed on failure.
        QVERIFY2(qBlue(shown) > 200 && qRed(shown) < 60, qPrintable(QString::number(shown, 16)));
    }

    void loaderChecksTheDecodedPictureToo_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("loads");
        // Every row announces 40 x 30 in its header, so only the size the decoder actually
        // produces can be refused.
        QTest::newRow("decodes as announced") << QByteArray("GLYPHTEST 40 30 40 30\n") << true;
        QTest::newRow("decodes to the cap") << QByteArray("GLYPHTEST 40 30 10000 10000\n") << true;
        // 10001 x 10000 is one column over the cap, while 10000 x 10000 loads.
        QTest::newRow("decodes beyond the cap") << QByteArray("GLYPHTEST 40 30 10001 10000\n") << false;
    }

    void loaderChecksTheDecodedPictureToo()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, loads);
        const QString path = m_dir.filePath(QStringLiteral("announced.glyphtest"));
        QVERIFY(writeFile(path, bytes));

        const QImage image = MGraphX::ImageDecoder::decodeFile(path, true);

        QCOMPARE(image.isNull(), !loads);
    }

    void dropDecodesTheFileOnce()
    {
        // arrange
        const QString path = m_dir.filePath(QStringLiteral("once.glyphtest"));
        QVERIFY(writeFile(path, "GLYPHTEST 30 20 30 20\n"));
        Creator creator;
        Recorder rec(&creator);
        // Reset here because the counter is static and earlier tests also decoded glyphtest files.
        TestFormatHandler::decodes = 0;

        // act
        sendDrop(dropAreaOf(creator), {QUrl::fromLocalFile(path)});

        // assert: one decode gave both the thumbnail and the road's picture
        QCOMPARE(rec.events, QStringList({"pixmap 30x20", "real", "real"}));
        QCOMPARE(rec.lastPixmap.toImage().pixel(15, 10), qRgb(255, 255, 255));
        // 30 x 20 scales by 560 / 30: width 560, height 20 x 560 / 30 = 373.33, kept as 373.
        QCOMPARE(dropAreaOf(creator)->picture().size(), QSize(560, 373));
        // Exactly one decode made both the thumbnail and the picture sent on.
        QCOMPARE(TestFormatHandler::decodes, 1);
    }

    void dropIsTakenAsACopy_data()
    {
        QTest::addColumn<int>("possible");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("proposed");
        QTest::addColumn<bool>("taken");
        // With Shift held and both actions possible, Qt proposes a move; the drop must still be
        // taken, as a copy.
        QTest::newRow("copy or move, move proposed") << int(Qt::CopyAction | Qt::MoveAction)
                                                     << int(Qt::ShiftModifier) << int(Qt::MoveAction) << true;
        QTest::newRow("copy only") << int(Qt::CopyAction) << int(Qt::NoModifier) << int(Qt::CopyAction) << true;
        // Only a move is possible, so there is no copy to take and the drop is refused.
        QTest::newRow("move only") << int(Qt::MoveAction) << int(Qt::NoModifier) << int(Qt::MoveAction) << false;
    }

    void dropIsTakenAsACopy()
    {
        // arrange
        QFETCH(int, possible);
        QFETCH(int, modifiers);
        QFETCH(int, proposed);
        QFETCH(bool, taken);
        const QString path = writeImage(m_dir, "copied.png", 8, 8, qRgb(1, 2, 3));
        Creator creator;
        CreatorDropArea *area = dropAreaOf(creator);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const auto actions = Qt::DropActions(possible);
        const auto keys = Qt::KeyboardModifiers(modifiers);
        // The events are built by hand so the possible actions and modifiers can be set exactly;
        // the enter event must come first to make the area the drop target.
        QDragEnterEvent enter(QPoint(140, 140), actions, &mime, Qt::LeftButton, keys);
        QDropEvent drop(QPointF(140, 140), actions, &mime, Qt::LeftButton, keys);
        // Confirms each row's proposed action before the act, so the row really tests what its
        // name says.
        QCOMPARE(int(enter.proposedAction()), proposed);

        // act
        QApplication::sendEvent(area, &enter);
        QApplication::sendEvent(area, &drop);
        // A refused drop starts no read, so this also returns at once in that case.
        QVERIFY(readingEnds(area));

        // assert: whatever the source proposes, a copy or nothing
        QCOMPARE(enter.isAccepted(), taken);
        QCOMPARE(drop.isAccepted(), taken);
        QCOMPARE(area->fileName(), taken ? path : QString());
        if (taken) {
            // Both events report a copy whatever the source proposed.
            QCOMPARE(enter.dropAction(), Qt::CopyAction);
            QCOMPARE(drop.dropAction(), Qt::CopyAction);
        }
    }

    void openButtonTakesTheFirstChosenFile()
    {
        // arrange
        const QString a = writeImage(m_dir, "open_a.png", 12, 6, qRgb(5, 5, 5));
        writeImage(m_dir, "open_b.png", 7, 7, qRgb(5, 5, 5));
        writeImage(m_dir, "open_c.png", 8, 8, qRgb(5, 5, 5));
        Creator creator;
        creator.show();
        Recorder rec(&creator);
        const QString dirPath = m_dir.path();
        // Set from the dialog inside the callback, so the test can check the mode the button
        // opened the dialog in.
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        ModalAnswerer answerer([dirPath, &mode](QWidget *dialog) {
            auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
            if (fileDialog) {
                mode = fileDialog->fileMode();
                fileDialog->setDirectory(dirPath);
                if (auto *edit = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    edit->setText("\"open_a.png\" \"open_b.png\" \"open_c.png\"");
                static_cast<QDialog *>(fileDialog)->accept();
            }
            // Never leave the dialog open: the test would hang in it.
            if (dialog->isVisible())
                static_cast<QDialog *>(dialog)->reject();
        });
        answerer.setClassName("QFileDialog");

        // act: the button clicked from the keyboard, so it has the focus
        QPushButton *open = dropAreaOf(creator)->findChild<QPushButton *>();
        // Activation and focus come first so that click() acts like a keyboard press on a focused
        // button.
        QApplication::setActiveWindow(&creator);
        open->setFocus();
        QVERIFY(open->hasFocus());
        open->click();
        QVERIFY(readingEnds(dropAreaOf(creator)));

        // assert: the focus the hidden button had is on the form's first control
        QVERIFY(answerer.answered());
        // ExistingFiles lets the dialog return several files, of which the first is expected to be
        // taken.
        QCOMPARE(mode, QFileDialog::ExistingFiles);
        QCOMPARE(dropAreaOf(creator)->fileName(), a);
        QCOMPARE(rec.events, QStringList({"pixmap 12x6", "real", "real"}));
        // Once the picture is taken the button is hidden, so its focus has to move elsewhere.
        QVERIFY(open->isHidden());
        QWidget *focused = creator.focusWidget();
        QVERIFY2(focused && creator.findChild<CreatorEffects *>()->isAncestorOf(focused),
                 focused ? focused->metaObject()->className() : "nothing");
    }

    void cancelledOpenChangesNothing()
    {
        Creator creator;
        creator.show();
        Recorder rec(&creator);
        // Rejecting stands in for Cancel; answered() then shows the dialog was really opened.
        ModalAnswerer answerer([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
        answerer.setClassName("QFileDialog");

        // click() runs the dialog modally, so it returns only after the answerer has rejected it.
        dropAreaOf(creator)->findChild<QPushButton *>()->click();

        QVERIFY(answerer.answered());
        QVERIFY(rec.events.isEmpty());
        QVERIFY(dropAreaOf(creator)->fileName().isEmpty());
        QVERIFY(!dropAreaOf(creator)->findChild<QPushButton *>()->isHidden());
    }
};

GLYPH_APP_TEST_MAIN(TestCreator, QMWidgets::App)
#include "tst_creator.moc"
