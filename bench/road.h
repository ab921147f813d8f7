#pragma once

// The benchmarks' handle on the real main page, headless: a drop, the tabs, the
// effects form's controls, a held key, and an event loop run until idle or
// until a condition holds, with a meter of the longest stall. For benchmarks
// that time or measure the program's main road; one includer per program.
#include "app.h"
#include "appstylesheet.h"
#include "comboslider.h"
#include "encodedimagecache.h"
#include "droparea.h"
#include "effectsform.h"
#include "imagedecoder.h"
#include "imagekernel.h"
#include "imagepreview.h"
#include "longtextedit.h"
#include "mainpage.h"
#include "textpreview.h"

#include <QAbstractEventDispatcher>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>


enum Tab { PreviewTab, HtmlTab, CssTab, XmlTab, XhtmlTab, Base64Tab };
const char *const tabNames[] = {"PREVIEW", "HTML", "CSS", "XML", "XHTML", "BASE64"};

// Each step may take this long before it is given up (GLYPH_BENCH_TIMEOUT
// seconds; by default 30 s for --quick, whose steps take a few seconds at
// most, else 15 minutes). Set in main().
inline qint64 s_stepTimeoutMs = 15 * 60 * 1000;

// The pictures the form processes on its worker are larger than this (in
// pixels); the bench also notes whether a step really took the worker.
constexpr qint64 InlinePixels = qint64(1) << 20;

// What went wrong, printed at the end: waits given up, failed checks.
inline int s_timeouts = 0;
inline QStringList s_failures;


// Random opaque pixels: nothing for the PNG encoder to compress.
inline QImage noiseImage(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint64 state = seed;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            row[x] = quint32(state >> 32) | 0xFF000000u;
        }
    }
    return image;
}

// A line of /proc/self/status, such as "VmHWM" (peak) or "VmRSS" (now).
inline QString statusValue(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QStringList lines = QString::fromLatin1(status.readAll()).split(QLatin1Char('\n'));
    const QString prefix = QLatin1String(key) + QLatin1Char(':');
    for (const QString &line : lines)
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    return QStringLiteral("unknown");
}

// Notes the longest gap between the ticks of a 10 ms timer, i.e. the longest
// time the event loop was kept from running.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setInterval(10);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    void reset()
    {
        m_last = m_clock.elapsed();
        m_longest = 0;
    }
    // The longest gap since reset(), the one still open included.
    qint64 longest() const { return std::max(m_longest, m_clock.elapsed() - m_last); }

private:
    void tick()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs the event loop until nothing is left to do: no event handled in three
// rounds in a row and no work in Qt's thread pool or the program's. False on
// time-out.
inline bool settle(qint64 timeoutMs = s_stepTimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    int quiet = 0;
    while (clock.elapsed() < timeoutMs) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool handled = dispatcher->processEvents(QEventLoop::AllEvents);
        const QThreadPool *workers = qApp->findChild<QThreadPool *>(QStringLiteral("WorkerPool"),
                                                                    Qt::FindDirectChildrenOnly);
        const bool poolBusy = QThreadPool::globalInstance()->activeThreadCount() > 0
            || (workers && workers->activeThreadCount() > 0);
        // The stall meter's own tick does not count as work.
        if (!handled && !poolBusy) {
            if (++quiet >= 3)
                return true;
            QThread::usleep(300);
        } else {
            quiet = 0;
            if (!handled)
                QThread::usleep(300);
        }
    }
    ++s_timeouts;
    return false;
}

// Runs the event loop until the condition holds. False on time-out.
inline bool waitUntil(const std::function<bool()> &condition, qint64 timeoutMs = s_stepTimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    while (!condition()) {
        if (clock.elapsed() >= timeoutMs) {
            ++s_timeouts;
            return false;
        }
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            QThread::usleep(300);
    }
    return true;
}

struct StepResult
{
    qint64 readyMs = -1;   // until the condition held
    qint64 settledMs = -1; // until the event loop was idle as well
    qint64 stallMs = 0;
};

// The real main page with handles on what the user touches.
class Road
{
public:
    Road()
    {
        page.resize(1100, 800);
        page.show();
        tabs = page.findChild<QTabWidget *>();
        dropArea = page.findChild<CreatorDropArea *>(QStringLiteral("DropArea"));
        effects = page.findChild<CreatorEffects *>();
        form = effects->findChild<QFormLayout *>();
        picture = qobject_cast<ImagePreview *>(tabs->widget(PreviewTab));
        pictureWidget = picture->findChild<QScrollArea *>(QStringLiteral("PreviewWidget"))->widget();
        for (QLabel *label : picture->findChildren<QLabel *>())
            if (label->text().startsWith(QLatin1String("Size: ")))
                sizeLabel = label;
    }

    // The picture the picture tab shows, as a key that changes with it.
    qint64 pictureKey() const
    {
        return pictureWidget->palette().brush(pictureWidget->backgroundRole()).texture().cacheKey();
    }

    // Blanks the picture tab's size text, so that its next real preview shows.
    void blankSize() { sizeLabel->setText(QString()); }
    bool sizeShown() const { return sizeLabel->text().startsWith(QLatin1String("Size: ")); }

    QWidget *control(const char *label) const
    {
        for (int row = 0; row < form->rowCount(); ++row) {
            auto *caption = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            if (caption && caption->text() == QLatin1String(label))
                return form->itemAt(row, QFormLayout::FieldRole)->widget();
        }
        return nullptr;
    }

    void drop(const QString &path)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(140, 140), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dropArea, &enter);
        QDropEvent drop(QPointF(140, 140), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dropArea, &drop);
    }

    // One step of the brightness slider with the mouse: the value moves by
    // one, then the handle is let go.
    void brightnessStep()
    {
        auto *combo = qobject_cast<QMWidgets::ComboSlider *>(control("Brightness:"));
        QSlider *slider = combo->findChild<QSlider *>();
        QSpinBox *spin = combo->findChild<QSpinBox *>();
        spin->setValue(spin->value() < spin->maximum() ? spin->value() + 1 : spin->value() - 1);
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.subControls = QStyle::SC_All;
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.pageStep = slider->pageStep();
        option.singleStep = slider->singleStep();
        option.tickPosition = slider->tickPosition();
        option.tickInterval = slider->tickInterval();
        const QPoint handle =
            slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
        QMouseEvent press(QEvent::MouseButtonPress, handle, slider->mapToGlobal(handle), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, handle, slider->mapToGlobal(handle), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &release);
    }

    QSpinBox *spinOf(const char *label) const { return control(label)->findChild<QSpinBox *>(); }

    // One press and release of Down on the control's number box.
    void keyDown(QSpinBox *spin)
    {
        spin->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(spin, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(spin, &release);
    }

    QPushButton *copyButton(int tab) const
    {
        return tabs->widget(tab)->findChild<QPushButton *>(QStringLiteral("CopyButton"));
    }

    // Holds Down on the control's number box: a press, the repeat delay, then
    // a release and a press marked auto-repeated every 40 ms, and the release.
    void holdDown(QSpinBox *spin, int holdMs)
    {
        spin->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(spin, &press);
        QElapsedTimer held;
        held.start();
        qint64 nextRepeat = 660;
        while (held.elapsed() < holdMs) {
            if (held.elapsed() >= nextRepeat) {
                QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
                QCoreApplication::sendEvent(spin, &up);
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
                QCoreApplication::sendEvent(spin, &down);
                nextRepeat += 40;
            }
            QCoreApplication::sendPostedEvents();
            if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
                QThread::usleep(300);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(spin, &release);
    }

    QString wholeText(int tab) const
    {
        const LongTextEdit *e = editor(tab);
        return e->textMid(0, e->textLength());
    }

    void chooseFormat(const char *format)
    {
        auto *box = qobject_cast<QComboBox *>(control("Format:"));
        box->setCurrentIndex(box->findText(QLatin1String(format)));
    }

    LongTextEdit *editor(int tab) const { return tabs->widget(tab)->findChild<LongTextEdit *>(); }

    // The ends of a tab's text: enough to tell texts apart without building
    // a whole copy of one (that copy would count in the peak memory).
    QString textEnds(int tab) const
    {
        const LongTextEdit *e = editor(tab);
        return e->textMid(0, 400) + e->textMid(e->textLength() - 400, 400);
    }

    // Where the payload starts, per tab, and the format word it follows.
    bool textCarries(int tab, const QString &word, const QString &base64Start) const
    {
        const QString t = editor(tab)->textMid(0, 400);
        if (tab == Base64Tab)
            return t.startsWith(base64Start);
        return t.contains(QLatin1String("data:image/") + word + QLatin1String(";base64,") + base64Start);
    }

    MainPage page;
    QTabWidget *tabs = nullptr;
    CreatorDropArea *dropArea = nullptr;
    CreatorEffects *effects = nullptr;
    QFormLayout *form = nullptr;
    ImagePreview *picture = nullptr;
    QWidget *pictureWidget = nullptr;
    QLabel *sizeLabel = nullptr;
};

inline StallMeter *s_meter = nullptr;

// Runs the action, then waits until the condition holds and the loop is idle.
inline StepResult timeStep(const std::function<void()> &action, const std::function<bool()> &ready)
{
    settle();
    s_meter->reset();
    QElapsedTimer clock;
    clock.start();
    action();
    StepResult result;
    if (waitUntil(ready))
        result.readyMs = clock.elapsed();
    if (settle())
        result.settledMs = clock.elapsed();
    result.stallMs = s_meter->longest();
    return result;
}

inline QString ms(qint64 value)
{
    return value < 0 ? QStringLiteral("timeout") : QStringLiteral("%1 ms").arg(value);
}

inline void report(const char *step, const StepResult &r)
{
    std::printf("  %-34s ready %12s   settled %12s   longest stall %9s\n", step, qPrintable(ms(r.readyMs)),
                qPrintable(ms(r.settledMs)), qPrintable(ms(r.stallMs)));
    std::fflush(stdout);
}

// The picture tab's caption for a picture of that size.
inline QString captionOf(const QSize &size)
{
    return QStringLiteral("<H2>%1x%2</H2>").arg(size.width()).arg(size.height());
}

// An arrow key held on Resize with the given tab current: the encodings it
// costs, the longest stall while held, and how long after the release the
// picture tab shows the final picture and its size, the program's own size
// for the value the key ended at.
inline void holdResize(Road &road, const QSize &size, int heldTab)
{
    road.tabs->setCurrentIndex(heldTab);
    settle();
    EncodedImageCache *cache = road.picture->encodedImageCache().get();
    const int encodesBefore = cache->encodeCount();
    QSpinBox *resize = road.spinOf("Resize:");
    const int startValue = resize->value();
    road.blankSize();
    settle();
    s_meter->reset();
    road.holdDown(resize, 2000);
    const qint64 heldStall = s_meter->longest();
    QElapsedTimer afterRelease;
    afterRelease.start();
    const QString finalCaption = captionOf(ImageKernel::scaledSize(size, resize->value()));
    // Settled: the last change of the shown picture, its size or the
    // encodings, once nothing has changed for 1.5 s (longer than any
    // wait after a step) and the final picture is shown.
    qint64 lastChange = 0;
    qint64 key = road.pictureKey();
    QString sizeText = road.picture->sizeText();
    int encodes = cache->encodeCount();
    const bool shown = waitUntil([&] {
        const qint64 now = afterRelease.elapsed();
        if (road.pictureKey() != key || road.picture->sizeText() != sizeText
            || cache->encodeCount() != encodes) {
            key = road.pictureKey();
            sizeText = road.picture->sizeText();
            encodes = cache->encodeCount();
            lastChange = now;
        }
        return now - lastChange > 1500 && !cache->isBusy()
            && road.picture->captionText() == finalCaption && road.sizeShown();
    });
    const qint64 settledMs = shown ? lastChange : -1;
    std::printf("  %-34s %d -> %d %%, %d encodings, longest stall while held %s, "
                "settled %s after the release\n",
                qPrintable(QStringLiteral("arrow key held 2 s, %1 tab").arg(QLatin1String(tabNames[heldTab]))),
                startValue, resize->value(), cache->encodeCount() - encodesBefore,
                qPrintable(ms(heldStall)), qPrintable(ms(settledMs)));
    if (!shown)
        std::printf("  picture tab shows %s, expected %s\n", qPrintable(road.picture->captionText()),
                    qPrintable(finalCaption));
    std::printf("  peak memory (VmHWM) after the held key: %s\n", qPrintable(statusValue("VmHWM")));
    resize->setValue(100);
    settle();
}

// Uses a fresh temporary home, so the bench leaves no settings behind.
inline QTemporaryDir *prepareHome()
{
    auto *home = new QTemporaryDir;
    const QByteArray path = QFile::encodeName(home->path());
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    qputenv("XDG_RUNTIME_DIR", path + "/.runtime");
    QFile::setPermissions(home->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return home;
}

inline void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

