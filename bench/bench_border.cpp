// What GraphX::addBorder costs. Run by hand, one case a process, under
// /usr/bin/time -v for the peak memory:
//   bench_border <width> <height> <percent>
// prints the framed size and the time addBorder took.

#include "graphx.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_border <width> <height> <percent>\n");
        return 2;
    }
    QImage image(std::atoi(argv[1]), std::atoi(argv[2]), QImage::Format_ARGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "no picture of that size\n");
        return 2;
    }
    image.fill(qRgba(10, 20, 30, 255));
    QElapsedTimer timer;
    timer.start();
    const QImage framed = MGraphX::GraphX::addBorder(image, std::atoi(argv[3]), QColor(1, 2, 3));
    const qint64 ms = timer.elapsed();
    std::printf("%dx%d -> %dx%d%s in %lld ms\n", image.width(), image.height(), framed.width(),
                framed.height(), framed.isNull() ? " (refused)" : "", ms);
    return 0;
}
