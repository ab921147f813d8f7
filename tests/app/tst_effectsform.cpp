/*
 * Exercises the effects form (CreatorEffects) as a user would, through its form-layout rows of
 * combo sliders and combo boxes, and checks the order of the signals it sends. Each test builds a
 * form, usually loads a solid test picture with setImage, attaches a Recorder only after any setup
 * whose signals should not count, then drives the controls with keys, wheel, mouse, spin-box steps
 * or direct setValue calls. Recorder turns pixmapChanged, formatChanged and realPreview into short
 * strings, so a whole sequence is checked with one list comparison. Larger pictures go to a
 * worker, so those tests wait on Idle helpers before comparing.
 */
#include "app.h"
#include "comboslider.h"
#include "effectsform.h"
#include "idle.h"
#include "imagekernel.h"
#include "testmain.h"
#include "workerpool.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QThread>
#include <QThreadPool>
#include <QWheelEvent>

#include <time.h>

namespace {

// Row positions in the form's layout, read by field(); the data tables also name rows by these
// numbers, so "2 50" means Resize set to 50.
enum Row { Brightness, Contrast, Resize, Format, Compression };

// Records the form's signals as "pixmap WxH" / "pixmap null", "format:<text>" and "real".
struct Recorder
{
    // Every signal in arrival order; tests compare the whole list, so one extra or missing signal
    // fails them.
    QStringList events;
    // Pixmap from the latest pixmapChanged, kept so size and pixel values can be checked after the
    // sequence.
    QPixmap lastPixmap;

    explicit Recorder(CreatorEffects *form)
    {
        QObject::connect(form, &CreatorEffects::pixmapChanged, [this](const QPixmap &p) {
            lastPixmap = p;
            events << (p.isNull() ? QStringLiteral("pixmap null")
                                  : QStringLiteral("pixmap %1x%2").arg(p.width()).arg(p.height()));
        });
        QObject::connect(form, &CreatorEffects::formatChanged,
                         [this](const QString &f) { events << QStringLiteral("format:") + f; });
        QObject::connect(form, &CreatorEffects::realPreview, [this] { events << QStringLiteral("real"); });
    }
};

// Widget in the field column of the given layout row, or null when the form's layout is not a
// QFormLayout.
QWidget *field(CreatorEffects *form, int row)
{
    auto *layout = qobject_cast<QFormLayout *>(form->layout());
    return layout ? layout->itemAt(row, QFormLayout::FieldRole)->widget() : nullptr;
}

// Null when that row's field is not a ComboSlider, as for the Format and Compression rows.
QMWidgets::ComboSlider *slider(CreatorEffects *form, int row)
{
    return qobject_cast<QMWidgets::ComboSlider *>(field(form, row));
}

// Null for the slider rows; only Format and Compression hold combo boxes.
QComboBox *combo(CreatorEffects *form, int row)
{
    return qobject_cast<QComboBox *>(field(form, row));
}

// Every pixel gets the same colour, so any pixel of a processed result can be checked against one
// computed value.
QPixmap solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

// Copies the slider's state into a style option so the current style reports where it draws the
// handle; a press at that rect's centre grabs the handle instead of paging the groove.
QRect handleRect(QSlider *s)
{
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.tickPosition = s->tickPosition();
    opt.tickInterval = s->tickInterval();
    opt.upsideDown = s->invertedAppearance();
    opt.direction = s->layoutDirection();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    opt.singleStep = s->singleStep();
    opt.pageStep = s->pageStep();
    opt.subControls = QStyle::SC_All;
    return s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
}

// Converts the clock's reading to milliseconds, for example 2 s and 500000 ns give 2000.5 ms; only
// differences between two readings are used.
double cpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The event's button is always the left one; buttons gives what is held after the event, so a
// release passes Qt::NoButton.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

class TestEffectsForm : public QObject
{
    Q_OBJECT

private slots:
    // Before any image is set, every field and its label is disabled, and the controls show their
    // start values and ranges.
    void startsDisabledWithItsStartValues()
    {
        CreatorEffects form;

        for (int row = Brightness; row <= Compression; ++row) {
            QVERIFY2(!field(&form, row)->isEnabled(), qPrintable(QString::number(row)));
            auto *layout = qobject_cast<QFormLayout *>(form.layout());
            QVERIFY(!layout->itemAt(row, QFormLayout::LabelRole)->widget()->isEnabled());
        }
        QCOMPARE(slider(&form, Brightness)->value(), 0);
        QCOMPARE(slider(&form, Contrast)->value(), 0);
        QCOMPARE(slider(&form, Resize)->value(), 100);
        QCOMPARE(combo(&form, Format)->currentText(), QStringLiteral("PNG"));
        QCOMPARE(combo(&form, Compression)->currentText(), QStringLiteral("Average"));
        // The brightness and contrast ranges are -127 to 128 on slider and spin box.
        for (int row : {Brightness, Contrast}) {
            QCOMPARE(slider(&form, row)->findChild<QSlider *>()->minimum(), -127);
            QCOMPARE(slider(&form, row)->findChild<QSpinBox *>()->maximum(), 128);
        }
        QCOMPARE(slider(&form, Resize)->findChild<QSlider *>()->maximum(), 100);
        QCOMPARE(slider(&form, Resize)->findChild<QSlider *>()->minimum(), 0);
    }

    // setImage sends its signals before returning, so the list is checked with no wait, and a new
    // image brings no formatChanged.
    void newImageEmitsPixmapThenRealPreviewAndNoFormat()
    {
        CreatorEffects form;
        Recorder rec(&form);

        form.setImage(solid(4, 3, 0xff102030));

        QCOMPARE(rec.events, QStringList({"pixmap 4x3", "real"}));
        QVERIFY(slider(&form, Brightness)->isEnabled());
        QVERIFY(combo(&form, Format)->isEnabled());
        QVERIFY(!combo(&form, Compression)->isEnabled()); // PNG has no compression choice
    }

    // Each row gives two quick steps, or three when held, on a 200x100 picture, and the exact
    // signals expected. A resize step of one percent gives 200*99/100 = 198 by 99. Typing "10"
    // goes through 1 % (2x1) before 10 % (20x10); typing 0 gives a null pixmap. Brightness and
    // contrast steps keep the size, so both pixmaps read 200x100.
    void valueStepsBringOneRealPreview_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("events");
        const QStringList twoSteps = {"pixmap 200x100", "pixmap 200x100", "real"};
        QTest::newRow("resize, arrow keys") << int(Resize) << "keys" << QStringList{"pixmap 198x99", "pixmap 196x98", "real"};
        QTest::newRow("resize, 10 typed in the number box")
            << int(Resize) << "type 10" << QStringList{"pixmap 2x1", "pixmap 20x10", "real"};
        QTest::newRow("resize, 0 typed in the number box")
            << int(Resize) << "type 0" << QStringList{"pixmap null", "real"};
        QTest::newRow("brightness, wheel") << int(Brightness) << "wheel" << twoSteps;
        QTest::newRow("brightness, number box arrows") << int(Brightness) << "spin" << twoSteps;
        QTest::newRow("contrast, arrow keys") << int(Contrast) << "keys" << twoSteps;
        QTest::newRow("resize, arrow key held down past the repeat delay")
            << int(Resize) << "held" << QStringList{"pixmap 198x99", "pixmap 196x98", "pixmap 194x97", "real"};
    }

    // The form is shown and exposed first, because key, wheel and focus handling need a visible
    // widget.
    void valueStepsBringOneRealPreview()
    {
        QFETCH(int, row);
        QFETCH(QString, how);
        QFETCH(QStringList, events);
        // arrange
        CreatorEffects form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.setImage(solid(200, 100, 0xff808080));
        QSlider *inner = slider(&form, row)->findChild<QSlider *>();
        QSpinBox *spin = slider(&form, row)->findChild<QSpinBox *>();
        Recorder rec(&form);

        // act: two quick steps, as keys, the wheel or the number box give them
        if (how == "keys") {
            // Resize starts at its maximum of 100, so it is stepped down; brightness and contrast
            // start at 0 and step up.
            QTest::keyClick(inner, row == Resize ? Qt::Key_Left : Qt::Key_Right);
            QTest::keyClick(inner, row == Resize ? Qt::Key_Left : Qt::Key_Right);
        } else if (how == "wheel") {
            for (int i = 0; i < 2; ++i) {
                // An angle delta of 120 is one wheel notch, so each event is one slider step.
                QWheelEvent wheel(QPointF(5, 5), QPointF(inner->mapToGlobal(QPoint(5, 5))), QPoint(),
                                  QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                  false);
                QApplication::sendEvent(inner, &wheel);
            }
        } else if (how == "held") {
            // Pressed, held longer than the wait after a step, then repeated
            // twice (the platform sends a release and a press marked
            // auto-repeated for each repeat) and let go.
            QTest::keyPress(inner, Qt::Key_Left);
            // Longer than the form's wait after a step, so the repeats below arrive after that
            // wait has passed.
            QTest::qWait(600);
            for (int i = 0; i < 2; ++i) {
                QKeyEvent up(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(inner, &up);
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(inner, &down);
            }
            QTest::keyRelease(inner, Qt::Key_Left);
        } else if (how == "spin") {
            spin->stepUp();
            spin->stepUp();
        } else {
            // Selecting all first makes the typed digits replace the current 100 instead of adding
            // to it.
            spin->setFocus();
            spin->selectAll();
            // mid(5) drops the "type " prefix, leaving the digits to type, such as "10" or "0".
            QTest::keyClicks(spin, how.mid(5));
        }
        Idle::waitUntil([&rec] { return rec.events.contains("real"); });
        // A quiet spell after it: a preview timer left repeating would ask again.
        QTest::qWait(600);

        // assert: a pixmap for every step, then the encoded preview once, as a
        // released handle asks for it
        QCOMPARE(rec.events, events);
    }

    // Each row gives a pixel format, steps set one after another with no waiting, the signals
    // expected, and the pixel expected in the last pixmap. For brightness 10 then contrast 128 the
    // pixel is (100+10)*2 = 220, (50+10)*2 = 120 and (127+10)*2 = 274, held to 255.
    void workerPixmapsFollowTheValuesToTheLast_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("steps");  // "<row> <value>; ...", or "image" for a new picture
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QRgb>("pixel");
        const int argb = QImage::Format_ARGB32;
        QTest::newRow("new picture: its pixmap, then the encoded preview asked meanwhile")
            << argb << "image" << QStringList({"pixmap 1200x1000", "real"}) << qRgb(100, 50, 127);
        QTest::newRow("resize 50, then 25: the one running is shown, then the newer")
            << argb << "2 50; 2 25" << QStringList({"pixmap 600x500", "pixmap 300x250", "real"})
            << qRgb(100, 50, 127);
        QTest::newRow("resize 50, 40, then 25: the newest is processed next")
            << argb << "2 50; 2 40; 2 25" << QStringList({"pixmap 600x500", "pixmap 300x250", "real"})
            << qRgb(100, 50, 127);
        QTest::newRow("brightness 10, then contrast 128")
            << argb << "0 10; 1 128" << QStringList({"pixmap 1200x1000", "pixmap 1200x1000", "real"})
            << qRgb(220, 120, 255);
        QTest::newRow("opaque, resize 50, then back to 100: the picture itself, nothing after")
            << int(QImage::Format_RGB32) << "2 50; 2 100" << QStringList({"pixmap 1200x1000", "real"})
            << qRgb(100, 50, 127);
    }

    // At 1200x1000 the work goes to a worker, so a value can arrive while the one before is still
    // processing, and results that are overtaken never reach the list.
    void workerPixmapsFollowTheValuesToTheLast()
    {
        QFETCH(int, format);
        QFETCH(QString, steps);
        QFETCH(QStringList, events);
        QFETCH(QRgb, pixel);
        // arrange: a picture large enough to be processed on a worker
        CreatorEffects form;
        const QImage picture = solid(1200, 1000, qRgb(100, 50, 127)).toImage().convertToFormat(
            QImage::Format(format));
        // Attached before the first load so its realPreview can be awaited; the later Recorder
        // sees only what the steps bring.
        Recorder loaded(&form);
        if (steps != "image") {
            form.setImage(picture);
            QVERIFY(Idle::waitUntil([&loaded] { return loaded.events.contains("real"); }, 60000));
        }
        Recorder rec(&form);

        // act: each value comes while the one before is being processed
        if (steps == "image") {
            form.setImage(picture);
        } else {
            // Splits "2 50; 2 25" into steps and each step into row and value, as row 2 (Resize)
            // set to 50.
            for (const QString &step : steps.split("; ")) {
                const QStringList rowAndValue = step.split(' ');
                slider(&form, rowAndValue.at(0).toInt())->setValue(rowAndValue.at(1).toInt());
            }
        }
        QVERIFY(Idle::waitUntil([&rec] { return rec.events.contains("real"); }, 60000));
        // Waits for remaining work to end so late pixmaps would still show up in the comparison.
        QVERIFY(Idle::settle());

        // assert: the pixmaps the work allowed, the last one of the last
        // values, then the encoded preview once
        QCOMPARE(rec.events, events);
        // Compared as hex strings so a mismatch prints both colours readably.
        QCOMPARE(QString::number(rec.lastPixmap.toImage().pixel(7, 7), 16), QString::number(pixel, 16));
        // Once the last result is shown the form reports no work running.
        QVERIFY(!form.isProcessing());
    }

    // Runs the same image call on a thread of the program's pool and checks the result matches one
    // made here, that the thread is not in Qt's global pool, and that the thread itself used under
    // half of the process's CPU time.
    void workerScaleIsSpreadOverThePool()
    {
        // With a single-thread global pool the work cannot be spread, so the CPU ratio below could
        // not pass.
        if (QThreadPool::globalInstance()->maxThreadCount() < 2)
            QSKIP("Qt's pool has a single thread");
        // arrange: a picture over the form's inline limit, and its scale made here
        QVERIFY(Idle::settle());
        QImage picture(2000, 1500, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 251));
        // Reference result made on the test thread; the pool thread must produce identical pixels.
        const QImage expected = ImageKernel::process(picture, 0, 0, 90);

        // act: the same scale from a thread of the program's pool, where the form's worker runs
        QThreadPool *pool = WorkerPool::instance();
        QImage result;
        double workerCpu = 0;
        double allCpu = 0;
        bool onGlobalPool = true;
        // Thread and process CPU clocks are read around the same call; the process figure also
        // counts any helper threads the call uses.
        pool->start([&] {
            onGlobalPool = QThreadPool::globalInstance()->contains(QThread::currentThread());
            const double worker = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            const double all = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
            result = ImageKernel::process(picture, 0, 0, 90);
            workerCpu = cpuMs(CLOCK_THREAD_CPUTIME_ID) - worker;
            allCpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - all;
        });
        // waitForDone ensures the lambda has finished writing the captured locals before they are
        // read below.
        pool->waitForDone();

        // assert: the same pixels, and the worker's thread did not scale them
        // alone: Qt spread the scale over its own pool (on a thread of that
        // pool it would take one core, several times as long)
        QVERIFY(!onGlobalPool);
        QVERIFY(result == expected);
        // For example, worker 40 ms of 200 ms passes, while 150 ms of 200 ms fails because the
        // thread did most of the work alone.
        QVERIFY2(workerCpu < allCpu / 2,
                 qPrintable(QStringLiteral("worker %1 ms of %2 ms").arg(workerCpu).arg(allCpu)));
    }

    // Two moves while the button is held give two pixmaps; only the release asks for the encoded
    // preview.
    void draggingHandleEmitsPixmapsAndReleaseRealPreview()
    {
        // arrange
        CreatorEffects form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.setImage(solid(10, 10, 0xff808080));
        QSlider *inner = slider(&form, Resize)->findChild<QSlider *>();
        const QPoint start = handleRect(inner).center();
        Recorder rec(&form);

        // act: grab the handle at 100 % and pull it to the left in two moves
        sendMouse(inner, QEvent::MouseButtonPress, start, Qt::LeftButton);
        // Quarter and half of the slider's width to the left of the handle, so both moves change
        // the value from 100.
        sendMouse(inner, QEvent::MouseMove, start - QPoint(inner->width() / 4, 0), Qt::LeftButton);
        sendMouse(inner, QEvent::MouseMove, start - QPoint(inner->width() / 2, 0), Qt::LeftButton);
        // held still a while, the event loop running: a drag asks for nothing
        // before its release, however long it lasts
        QTest::qWait(500);
        sendMouse(inner, QEvent::MouseButtonRelease, start - QPoint(inner->width() / 2, 0), Qt::NoButton);

        // assert
        QVERIFY2(rec.events.size() == 3, qPrintable(rec.events.join(", ")));
        QVERIFY(rec.events.at(0).startsWith("pixmap"));
        QVERIFY(rec.events.at(1).startsWith("pixmap"));
        QCOMPARE(rec.events.at(2), QStringLiteral("real"));
        QVERIFY(slider(&form, Resize)->value() < 100);
        // Width follows the final value, for example 50 gives round(10*50/100) = 5.
        QCOMPARE(rec.lastPixmap.width(), qRound(10 * slider(&form, Resize)->value() / 100.0));
    }

    // The expected string is the format text and the compression index joined by a semicolon, for
    // every format and index.
    void formatStringCarriesFormatAndCompressionIndex_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("compression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("PNG high") << "PNG" << 0 << "PNG;0";
        QTest::newRow("PNG average") << "PNG" << 1 << "PNG;1";
        QTest::newRow("PNG low") << "PNG" << 2 << "PNG;2";
        QTest::newRow("JPG high") << "JPG" << 0 << "JPG;0";
        QTest::newRow("JPG average") << "JPG" << 1 << "JPG;1";
        QTest::newRow("JPG low") << "JPG" << 2 << "JPG;2";
    }

    void formatStringCarriesFormatAndCompressionIndex()
    {
        QFETCH(QString, format);
        QFETCH(int, compression);
        QFETCH(QString, expected);
        // arrange: the other format first, then the compression
        CreatorEffects form;
        form.setImage(solid(2, 2, 0xff000000));
        // Choosing the other format first makes the next selection a real change; the compression
        // index is set while that format is showing.
        combo(&form, Format)->setCurrentText(format == "PNG" ? "JPG" : "PNG");
        combo(&form, Compression)->setCurrentIndex(compression);
        Recorder rec(&form);

        // act
        combo(&form, Format)->setCurrentText(format);

        // assert
        QCOMPARE(rec.events, QStringList({"format:" + expected, "real"}));
        // Compression can be chosen only for JPG.
        QCOMPARE(combo(&form, Compression)->isEnabled(), format == "JPG");
    }

    // Each compression change alone sends the format string and then one realPreview.
    void compressionChangeEmitsFormatThenRealPreview()
    {
        CreatorEffects form;
        form.setImage(solid(2, 2, 0xff000000));
        combo(&form, Format)->setCurrentText("JPG");
        Recorder rec(&form);

        combo(&form, Compression)->setCurrentIndex(2);
        combo(&form, Compression)->setCurrentIndex(0);

        QCOMPARE(rec.events, QStringList({"format:JPG;2", "real", "format:JPG;0", "real"}));
    }

    // On a 3x3 picture of (100, 50, 127): resize 50 gives 1.5 rounded to 2 each way; contrast 128
    // doubles each channel to (200, 100, 254); brightness -127 takes every channel below zero,
    // held at 0.
    void processedPixmapFollowsTheSliders_data()
    {
        QTest::addColumn<int>("brightness");
        QTest::addColumn<int>("contrast");
        QTest::addColumn<int>("resize");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("pixel");
        const QRgb none = 0;
        QTest::newRow("resize 0 gives null") << 0 << 0 << 0 << QSize() << none;
        QTest::newRow("resize 50 of 3x3") << 0 << 0 << 50 << QSize(2, 2) << qRgb(100, 50, 127);
        QTest::newRow("contrast 128 doubles") << 0 << 128 << 100 << QSize(3, 3) << qRgb(200, 100, 254);
        QTest::newRow("brightness -127") << -127 << 0 << 100 << QSize(3, 3) << qRgb(0, 0, 0);
        QTest::newRow("contrast -127 blackens") << 50 << -127 << 100 << QSize(3, 3) << qRgb(0, 0, 0);
    }

    void processedPixmapFollowsTheSliders()
    {
        QFETCH(int, brightness);
        QFETCH(int, contrast);
        QFETCH(int, resize);
        QFETCH(QSize, size);
        QFETCH(QRgb, pixel);
        CreatorEffects form;
        form.setImage(solid(3, 3, qRgb(100, 50, 127)));
        Recorder rec(&form);

        // Direct setValue calls on a small picture give pixmaps at once but no realPreview, which
        // keyboard, mouse and spin-box steps bring.
        slider(&form, Brightness)->setValue(brightness);
        slider(&form, Contrast)->setValue(contrast);
        slider(&form, Resize)->setValue(resize);

        QVERIFY(!rec.events.isEmpty());
        QVERIFY(!rec.events.contains("real"));
        // An invalid size marks the resize 0 row, whose pixmap is null.
        if (!size.isValid()) {
            QVERIFY(rec.lastPixmap.isNull());
            return;
        }
        QCOMPARE(rec.lastPixmap.size(), size);
        // Pixel (1, 1) is the middle of a 3x3 result and lies inside every valid size in the
        // table.
        QCOMPARE(QString::number(rec.lastPixmap.toImage().pixel(1, 1), 16), QString::number(pixel, 16));
    }

    // The resize and contrast values and the JPG format stay through a new picture: 8x6 at 50 %
    // gives 4x3, and contrast 128 turns 100 into 200.
    void newImageKeepsTheControlValues()
    {
        // arrange
        CreatorEffects form;
        form.setImage(solid(4, 4, qRgb(10, 20, 30)));
        combo(&form, Format)->setCurrentText("JPG");
        slider(&form, Contrast)->setValue(128);
        slider(&form, Resize)->setValue(50);
        Recorder rec(&form);

        // act
        form.setImage(solid(8, 6, qRgb(100, 100, 100)));

        // assert
        QCOMPARE(rec.events, QStringList({"pixmap 4x3", "real"}));
        QCOMPARE(rec.lastPixmap.toImage().pixel(0, 0), qRgb(200, 200, 200));
        QVERIFY(combo(&form, Compression)->isEnabled());
    }

    // A null picture still gives a pixmapChanged, carrying a null pixmap, and then realPreview.
    void nullImageGivesNullPixmap()
    {
        CreatorEffects form;
        Recorder rec(&form);

        form.setImage(QPixmap());

        QCOMPARE(rec.events, QStringList({"pixmap null", "real"}));
    }
};

GLYPH_APP_TEST_MAIN(TestEffectsForm, QMWidgets::App)
#include "tst_effectsform.moc"
