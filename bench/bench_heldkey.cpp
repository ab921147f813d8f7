// What a held key costs in memory, headless, with the real main page: a
// photo-like picture written as JPEG (quality 92) is dropped, every tab is
// shown, then Down is held on Resize for 2 s with the picture tab current
// (the platform's auto-repeat: 660 ms, then every 40 ms) until the final
// picture is shown. Prints the peak (VmHWM) and resident (VmRSS) memory after
// the tabs, and the peak of the held key alone.
//
//   bench_heldkey [WIDTHxHEIGHT]     (default 4000x3000)
//
// Run it by hand; it sets the offscreen platform and a temporary home itself,
// unless a platform is set. Exits with 1 when a wait timed out.
#include "photolike.h"
#include "road.h"

int main(int argc, char *argv[])
{
    QSize size(4000, 3000);
    if (argc > 1) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(QString::fromLocal8Bit(argv[1]));
        if (!m.hasMatch()) {
            std::fprintf(stderr, "usage: bench_heldkey [WIDTHxHEIGHT]\n");
            return 2;
        }
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    s_stepTimeoutMs = 5 * 60 * 1000;

    QTemporaryDir *home = prepareHome();
    int result = 0;
    {
        QMWidgets::App app(argc, argv, QStringLiteral("Quillar"), QStringLiteral("Glyphcraft"));
        qInstallMessageHandler(quietHandler);
        app.setStyleSheet(appStyleSheet);
        StallMeter meter;
        s_meter = &meter;

        QTemporaryDir work;
        const QString photo = work.filePath(QStringLiteral("photo.jpg"));
        {
            QImageWriter writer(photo, "JPEG");
            writer.setQuality(92);
            if (!writer.write(photoLike(size.width(), size.height(), false, 20240611u))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(photo));
                return 1;
            }
        }
        std::printf("bench_heldkey: %dx%d photo-like JPEG; %d cores\n", size.width(), size.height(),
                    QThread::idealThreadCount());
        std::printf("  peak / resident memory at the start: %s / %s\n", qPrintable(statusValue("VmHWM")),
                    qPrintable(statusValue("VmRSS")));

        Road road;
        settle();
        const QString caption = captionOf(size);
        road.blankSize();
        road.drop(photo);
        waitUntil([&] { return road.picture->captionText() == caption && road.sizeShown(); });
        for (int tab = HtmlTab; tab <= Base64Tab; ++tab) {
            road.tabs->setCurrentIndex(tab);
            waitUntil([&] { return road.textCarries(tab, QStringLiteral("png"), QStringLiteral("iVBOR")); });
        }
        road.tabs->setCurrentIndex(PreviewTab);
        settle();
        std::printf("  peak / resident memory, every tab visited: %s / %s\n", qPrintable(statusValue("VmHWM")),
                    qPrintable(statusValue("VmRSS")));

        // The peak from here on alone (writing 5 to clear_refs resets VmHWM).
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        const bool reset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
        clearRefs.close();
        holdResize(road, size, PreviewTab);
        if (!reset)
            std::printf("  (the peak could not be reset: it includes the tabs)\n");
        std::printf("  resident memory after the held key and Resize back to 100 %%: %s\n",
                    qPrintable(statusValue("VmRSS")));
        if (s_timeouts > 0) {
            std::printf("  FAILED: %d waits timed out\n", s_timeouts);
            result = 1;
        }
    }
    delete home;
    return result;
}
