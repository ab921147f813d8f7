/*
 * Tests for the image area and viewer: how zoom scales the picture and sets the scroll bar
 * policies, how fit mode follows the area's size, the limits of the step buttons and slider, the
 * preview file that is written and handed to the desktop, the warnings shown when opening fails,
 * and which files loading accepts. Each test builds its own ImageArea or ImageViewer, finds child
 * widgets by object name, drives them through slots or clicks, then checks pixmap sizes, check
 * states, signals and recorded URLs. UrlRecorder is one shared instance, so tests that check what
 * was opened clear it first.
 */
#include "app.h"
#include "communitybutton.h"
#include "fifowatch.h"
#include "filesizelimit.h"
#include "imagearea.h"
#include "imageviewer.h"
#include "modalanswerer.h"
#include "openerprocess.h"
#include "picturebytes.h"
#include "readertargets.h"
#include "standinopener.h"
#include "testmain.h"
#include "urlrecorder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <sys/stat.h>

using namespace QMWidgets;

// QtTest runs the private slots as test cases, and each name ending in _data supplies the rows for
// the slot of the same name without it.
class TestImageViewer : public QObject
{
    Q_OBJECT

private slots:
    void zoomScalesAndChoosesScrollBars_data();
    void zoomScalesAndChoosesScrollBars();
    void fitToWindowKeepsAspectWithinArea();
    void emptyAreaAndNullPictureAreHarmless();
    void stepButtonsStopAtLimits();
    void actualPixelsReappliesHundredPercent();
    void fitButtonReturnsToFitMode();
    void systemPreviewWritesFileAndOpensIt();
    void systemPreviewWithoutPictureOpensNothing();
    void systemPreviewFailedWriteOpensNothing();
    void openingSaysWhyNothingOpened_data();
    void openingSaysWhyNothingOpened();
    void loadingAFileShowsOnlyPicturesWithinTheBudget_data();
    void loadingAFileShowsOnlyPicturesWithinTheBudget();
};

// Only the size counts in these tests; the solid fill keeps the pixmap from being null.
static QPixmap picture(int w, int h)
{
    QPixmap p(w, h);
    p.fill(Qt::red);
    return p;
}

void TestImageViewer::zoomScalesAndChoosesScrollBars_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QSize>("scaled");
    QTest::addColumn<QSize>("label");
    QTest::addColumn<bool>("hBar");
    QTest::addColumn<bool>("vBar");

    // Area is 300 x 200.
    QTest::newRow("small, centred") << QSize(101, 101) << 50 << QSize(51, 51) << QSize(300, 200) << false << false;
    // A width equal to the area's 300 already sets the horizontal policy to as-needed, while the
    // label keeps the area's full 300 x 200.
    QTest::newRow("exactly as wide") << QSize(300, 50) << 100 << QSize(300, 50) << QSize(300, 200) << true << false;
    // Only the height overflows: the label grows to 400 high and keeps the area's width of 300, so
    // only the vertical bar is allowed.
    QTest::newRow("tall") << QSize(100, 400) << 100 << QSize(100, 400) << QSize(300, 400) << false << true;
    // 800 x 600 at 50 percent is 400 x 300, larger than 300 x 200 both ways, so the label takes
    // the picture's size and both bars are as-needed.
    QTest::newRow("large both ways") << QSize(800, 600) << 50 << QSize(400, 300) << QSize(400, 300) << true << true;
    // A percent of 0 acts as 1, so 800 x 600 becomes 8 x 6 and fits inside the area with no bars.
    QTest::newRow("zero clamps to one") << QSize(800, 600) << 0 << QSize(8, 6) << QSize(300, 200) << false << false;
    // A billion percent acts as 100, so 30 x 20 stays 30 x 20 rather than growing.
    QTest::newRow("huge clamps to hundred") << QSize(30, 20) << 1000000000 << QSize(30, 20) << QSize(300, 200) << false << false;
}

// The label is never smaller than the area, which keeps small pictures centred, and the scroll
// area always covers the whole 300 x 200.
void TestImageViewer::zoomScalesAndChoosesScrollBars()
{
    QFETCH(QSize, image);
    QFETCH(int, percent);
    QFETCH(QSize, scaled);
    QFETCH(QSize, label);
    QFETCH(bool, hBar);
    QFETCH(bool, vBar);

    // arrange
    ImageArea area;
    area.resize(300, 200);
    area.show();
    area.setPixmap(picture(image.width(), image.height()));

    // act
    area.slotZoom(percent);

    // assert
    auto *preview = area.findChild<QLabel *>(QStringLiteral("PreviewLabel"));
    auto *scroll = area.findChild<QScrollArea *>();
    QVERIFY(preview && scroll);
    // Any explicit zoom ends fit mode.
    QVERIFY(!area.isFitMode());
    QCOMPARE(preview->pixmap(Qt::ReturnByValue).size(), scaled);
    QCOMPARE(preview->size(), label);
    QCOMPARE(scroll->horizontalScrollBarPolicy(), hBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    QCOMPARE(scroll->verticalScrollBarPolicy(), vBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    QCOMPARE(scroll->geometry(), QRect(0, 0, 300, 200));
}

// Fitting keeps the 2:1 shape: 400 x 200 in 300 x 200 is limited by width and becomes 300 x 150;
// after resizing to 400 x 100 it is limited by height and becomes 200 x 100.
void TestImageViewer::fitToWindowKeepsAspectWithinArea()
{
    // arrange
    ImageArea area;
    area.resize(300, 200);
    area.show();
    area.setPixmap(picture(400, 200));
    area.slotZoom(100);

    // act
    area.slotFitScreen();
    auto *preview = area.findChild<QLabel *>(QStringLiteral("PreviewLabel"));
    const QSize afterFit = preview->pixmap(Qt::ReturnByValue).size();
    area.resize(400, 100);
    // Lets pending events run, so the area redoes the fit for its new size before the checks read
    // it.
    QApplication::processEvents();

    // assert
    QVERIFY(area.isFitMode());
    QCOMPARE(afterFit, QSize(300, 150));
    QCOMPARE(preview->pixmap(Qt::ReturnByValue).size(), QSize(200, 100));
    QCOMPARE(preview->size(), QSize(400, 100));
}

// Passes as long as nothing crashes: a 0 x 0 area and a null pixmap both go through fit and zoom,
// and the label ends up with no picture.
void TestImageViewer::emptyAreaAndNullPictureAreHarmless()
{
    ImageArea area;
    area.resize(0, 0);
    area.show();
    area.setPixmap(picture(50, 50));
    area.slotFitScreen();
    area.slotZoom(50);
    area.setPixmap(QPixmap());
    area.slotZoom(10);
    auto *preview = area.findChild<QLabel *>(QStringLiteral("PreviewLabel"));
    QVERIFY(preview->pixmap(Qt::ReturnByValue).isNull());
}

// Going by the checks, the button named ZoomInButton lowers the percent by one and ZoomOutButton
// raises it; the slider runs from 1 to 100.
void TestImageViewer::stepButtonsStopAtLimits()
{
    // arrange
    ImageViewer viewer;
    viewer.resize(600, 500);
    viewer.show();
    viewer.imageArea()->setPixmap(picture(200, 100));
    auto *slider = viewer.findChild<QSlider *>(QStringLiteral("ImageViewSlider"));
    auto *lower = viewer.findChild<QPushButton *>(QStringLiteral("ZoomInButton"));
    auto *raise = viewer.findChild<QPushButton *>(QStringLiteral("ZoomOutButton"));
    auto *fit = viewer.findChild<QPushButton *>(QStringLiteral("FitToScreenButton"));
    QVERIFY(slider && lower && raise && fit);
    QVERIFY(fit->isChecked());

    // act / assert: raising at 100 changes nothing, the area stays fitted
    raise->click();
    QCOMPARE(slider->value(), 100);
    QVERIFY(viewer.imageArea()->isFitMode());

    lower->click();
    QCOMPARE(slider->value(), 99);
    QVERIFY(!viewer.imageArea()->isFitMode());
    QCOMPARE(viewer.imageArea()->percent(), 99);
    QVERIFY(!fit->isChecked());

    // Setting the slider alone moves the area to 1 percent, since the next checks expect 1 after a
    // lowering click that cannot go further.
    slider->setValue(1);
    lower->click();
    QCOMPARE(slider->value(), 1);
    QCOMPARE(viewer.imageArea()->percent(), 1);
    raise->click();
    QCOMPARE(viewer.imageArea()->percent(), 2);
}

// The slider already reads 100 while the area is fitted, so the click must apply 100 percent on
// its own; a slider change would not happen.
void TestImageViewer::actualPixelsReappliesHundredPercent()
{
    // arrange: fitted, slider already at 100
    ImageViewer viewer;
    viewer.resize(600, 500);
    viewer.show();
    viewer.imageArea()->setPixmap(picture(1000, 800));
    auto *actual = viewer.findChild<QPushButton *>(QStringLiteral("ActualPixelsButton"));
    auto *preview = viewer.findChild<QLabel *>(QStringLiteral("PreviewLabel"));
    QVERIFY(viewer.imageArea()->isFitMode());

    // act
    actual->click();

    // assert
    QVERIFY(actual->isChecked());
    QVERIFY(!viewer.imageArea()->isFitMode());
    // A 1000 x 800 picture would be shrunk to fit 600 x 500, so its full size here shows the fit
    // was left.
    QCOMPARE(preview->pixmap(Qt::ReturnByValue).size(), QSize(1000, 800));

    // a second click unchecks and leaves the zoom as it is
    actual->click();
    QVERIFY(!actual->isChecked());
    QCOMPARE(preview->pixmap(Qt::ReturnByValue).size(), QSize(1000, 800));
}

// Moving the slider away and back to 100 checks the actual-pixels button; fitting then unchecks it
// without moving the slider.
void TestImageViewer::fitButtonReturnsToFitMode()
{
    ImageViewer viewer;
    viewer.resize(600, 500);
    viewer.show();
    viewer.slotLoad(picture(1000, 800).toImage());
    auto *slider = viewer.findChild<QSlider *>(QStringLiteral("ImageViewSlider"));
    auto *fit = viewer.findChild<QPushButton *>(QStringLiteral("FitToScreenButton"));
    auto *actual = viewer.findChild<QPushButton *>(QStringLiteral("ActualPixelsButton"));
    slider->setValue(50);
    slider->setValue(100);
    QVERIFY(actual->isChecked());

    fit->click();

    QVERIFY(viewer.imageArea()->isFitMode());
    QVERIFY(fit->isChecked());
    QVERIFY(!actual->isChecked());
    QCOMPARE(slider->value(), 100);
}

// The preview is saved as PNG under the work directory, its file URL is passed on to be opened,
// and the signal fires once.
void TestImageViewer::systemPreviewWritesFileAndOpensIt()
{
    // arrange
    UrlRecorder::instance()->clear();
    ImageViewer viewer;
    viewer.slotLoad(picture(37, 21).toImage());
    QSignalSpy opened(&viewer, SIGNAL(systemPreviewOpened()));
    auto *button = viewer.findChild<QPushButton *>(QStringLiteral("SysPreviewButton"));

    // act
    button->click();

    // assert
    const QString path = App::workDirectory() + QStringLiteral("preview.png");
    QCOMPARE(ImageViewer::previewFilePath(), path);
    QCOMPARE(QImage(path, "PNG").size(), QSize(37, 21));
    QCOMPARE(UrlRecorder::instance()->last(), QUrl::fromLocalFile(path));
    QCOMPARE(opened.count(), 1);
}

void TestImageViewer::systemPreviewWithoutPictureOpensNothing()
{
    // Removes any preview left by an earlier test, so the existence check below is meaningful.
    QFile::remove(ImageViewer::previewFilePath());
    UrlRecorder::instance()->clear();
    ImageViewer viewer;
    QSignalSpy opened(&viewer, SIGNAL(systemPreviewOpened()));

    viewer.slotSysPreview();

    QVERIFY(!QFile::exists(ImageViewer::previewFilePath()));
    QVERIFY(UrlRecorder::instance()->urls().isEmpty());
    QCOMPARE(opened.count(), 0);
}

// The limit lets the file grow only 16 bytes past the earlier preview, so writing the 300 x 300
// picture is expected to fail; the earlier file must then remain byte for byte, and nothing is
// opened.
void TestImageViewer::systemPreviewFailedWriteOpensNothing()
{
    // arrange: an earlier preview, and a picture too large for the file size limit
    ImageViewer viewer;
    viewer.slotLoad(picture(5, 5).toImage());
    viewer.slotSysPreview();
    const QByteArray earlier = [] {
        QFile file(ImageViewer::previewFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(!earlier.isEmpty());
    viewer.slotLoad(picture(300, 300).toImage());
    UrlRecorder::instance()->clear();
    QSignalSpy opened(&viewer, SIGNAL(systemPreviewOpened()));

    // act
    {
        // The limit lasts only for this block, so the checks below can read the file normally.
        FileSizeLimit limit(earlier.size() + 16);
        QVERIFY(limit.active());
        viewer.slotSysPreview();
    }

    // assert: no preview opened, the earlier file untouched
    QVERIFY(UrlRecorder::instance()->urls().isEmpty());
    QCOMPARE(opened.count(), 0);
    QFile file(ImageViewer::previewFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
}

void TestImageViewer::openingSaysWhyNothingOpened_data()
{
    QTest::addColumn<QString>("entry");
    // killedBy is a signal number that ends the opener; 0 means it exits normally with
    // openerStatus.
    QTest::addColumn<int>("openerStatus"); // the stand-in opener's; -1: no program starts
    QTest::addColumn<int>("killedBy");
    QTest::addColumn<QString>("cause");
    // The template's %1 names what the system lacks: a web browser for the community button, a
    // program for this kind of file otherwise.
    const QString none =
        QStringLiteral("no program could be started to open it. This system may have no %1.");
    const QString file = QStringLiteral("program for this kind of file");
    QTest::newRow("community button, no program") << "community" << -1 << 0
                                                   << none.arg("web browser");
    QTest::newRow("community button, opener finds no browser")
        << "community" << 3 << 0 << "xdg-open found no web browser to use (exit status 3).";
    QTest::newRow("open file, no program") << "open file" << -1 << 0 << none.arg(file);
    QTest::newRow("open file, opener killed") << "open file" << 0 << int(SIGKILL)
                                              << "xdg-open stopped unexpectedly.";
    QTest::newRow("preview button, no program") << "preview" << -1 << 0 << none.arg(file);
    QTest::newRow("preview button, opener fails")
        << "preview" << 4 << 0 << "xdg-open could not open it (exit status 4).";
}

void TestImageViewer::openingSaysWhyNothingOpened()
{
    QFETCH(QString, entry);
    QFETCH(int, openerStatus);
    QFETCH(int, killedBy);
    QFETCH(QString, cause);
    // arrange: no program takes web pages or files, or the desktop's opener
    // is a stand-in that fails
    const FailingOpener opener(openerStatus, killedBy, {"http", "file"});
    UrlRecorder::instance()->clear();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The space and '#' have meaning inside URLs, so a path changed by URL handling would not
    // match the quoted path in the warning.
    const QString photo = dir.filePath(QStringLiteral("photo #1.png"));
    QVERIFY(picture(4, 4).save(photo, "PNG"));
    ImageViewer viewer;
    viewer.slotLoad(picture(6, 6).toImage());
    CommunityButton community;
    const QString page = QStringLiteral("http://127.0.0.1:7/community");
    community.setFaceBookUrl(page);
    QString said;
    // Reads the message box's text, then closes it with Escape, so the test does not block on the
    // modal box.
    ModalAnswerer warning(
        [&](QWidget *box) {
            said = ModalAnswerer::labelTexts(box);
            ModalAnswerer::pressKey(box, Qt::Key_Escape);
        },
        60000);
    // Only boxes of this class are answered.
    warning.setClassName("QMWidgets::MMessageBox");

    // act
    QString shown;
    if (entry == "community") {
        shown = page;
        QAction *faceBook = nullptr;
        for (QAction *action : community.menu()->actions()) {
            if (action->text() == QLatin1String("FaceBook"))
                faceBook = action;
        }
        QVERIFY(faceBook);
        faceBook->trigger();
    } else if (entry == "open file") {
        shown = QDir::toNativeSeparators(photo);
        ImageViewer::openFile(photo);
    } else {
        shown = QDir::toNativeSeparators(ImageViewer::previewFilePath());
        viewer.findChild<QPushButton *>(QStringLiteral("SysPreviewButton"))->click();
    }
    // Waits for every opener process to end; the warning comes only after the opener has failed.
    QTRY_VERIFY_WITH_TIMEOUT(OpenerProcess::running() == 0, 60000);

    // assert: the warning names what failed and why
    QVERIFY(UrlRecorder::instance()->urls().isEmpty());
    QVERIFY(warning.answered());
    QVERIFY2(said.contains("\"" + shown + "\" could not be opened: " + cause), qPrintable(said));
}

void TestImageViewer::loadingAFileShowsOnlyPicturesWithinTheBudget_data()
{
    QTest::addColumn<QString>("kind");
    // Loading a file that is refused must also clear the 3 x 3 picture loaded before, so 0 x 0 is
    // expected rather than 3 x 3.
    QTest::addColumn<QSize>("shown"); // 0 x 0: nothing
    QTest::newRow("picture") << "picture" << QSize(7, 5);
    QTest::newRow("fifo") << "fifo" << QSize(0, 0);
    QTest::newRow("folder") << "folder" << QSize(0, 0);
    QTest::newRow("gif of 35 bytes on a 16000 x 16000 screen") << "gif" << QSize(0, 0);
}

// Opening a FIFO for reading can block until a writer appears, so the viewer must refuse it
// without opening it; FifoWatch records whether any reader opened it.
void TestImageViewer::loadingAFileShowsOnlyPicturesWithinTheBudget()
{
    // arrange
    QFETCH(QString, kind);
    QFETCH(QSize, shown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file is named after its kind, and ReaderTargets makes each non-picture kind at that
    // path.
    const QString path = dir.filePath(kind);
    if (kind == "picture")
        QVERIFY(picture(7, 5).save(path, "PNG"));
    else
        QVERIFY(ReaderTargets::make(path, kind));
    ImageViewer viewer;
    viewer.slotLoad(picture(3, 3).toImage());
    std::unique_ptr<FifoWatch> watch(kind == "fifo" ? new FifoWatch(path) : nullptr);

    // act
    viewer.slotLoad(path);
    if (watch)
        watch->stop();

    // assert
    QVERIFY2(!watch || !watch->readerSeen(), "the FIFO was opened");
    QCOMPARE(viewer.imageArea()->pixmap().size(), shown);
}

// Runs the tests inside a QMWidgets::App, whose work directory holds the preview file.
GLYPH_APP_TEST_MAIN(TestImageViewer, QMWidgets::App)
#include "tst_imageviewer.moc"
