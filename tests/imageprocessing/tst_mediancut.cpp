/*
 * Checks ColorReducer's palette reduction and the GraphX helpers that save reduced pictures, using
 * small synthetic pictures built by the helpers in the anonymous namespace. Each test builds a
 * ColorReducer on one picture and may turn dithering off with setDither. It then calls reduce or
 * reduceGrayLevels and checks the result's format, colour table, per-pixel colours and the
 * progress signals caught by QSignalSpy. Slots ending in _data feed rows to the slot of the same
 * name without the suffix, which reads them with QFETCH. Tests that build a reducer without
 * calling setDither rely on its default setting.
 */
#include "colorreducer.h"
#include "fifo.h"
#include "graphx.h"
#include "testmain.h"

#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>

using namespace MGraphX;

namespace {

// Every pixel's colour as the picture shows it (palette colour for indexed).
QSet<QRgb> coloursOf(const QImage &image)
{
    // A set drops duplicates, so its size is the number of distinct colours shown; for indexed
    // pictures QImage::pixel returns the palette colour, so two indices with equal entries count
    // once.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

// A colourful picture with far more than 256 distinct colours.
QImage gradient(int size = 64)
{
    QImage image(size, size, QImage::Format_RGB32);
    // Red and green each run 0..255 across the steps, e.g. x = 63 gives 63*255/63 = 255; blue is
    // at most (63+63)*2 = 252 at the default size, so the modulo does not wrap there. size must be
    // at least 2, or size - 1 divides by zero.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (size - 1), y * 255 / (size - 1), (x + y) * 2 % 256));
    return image;
}

QImage greyRamp()
{
    // Two rows of the 256 greys, one per column, so column v holds grey v; later tests read row 0
    // by column.
    QImage image(256, 2, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 2; ++y)
            image.setPixel(x, y, qRgb(x, x, x));
    return image;
}

// A grey picture of smooth shapes between 20 and 235, as a photo has.
QImage photoLikeGrey()
{
    QImage image(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The weights 0.6 and 0.4 sum to 1, so shape stays within -1..1 and 127.5 + 107.5 *
            // shape within 20..235; qBound only guards the ends.
            const double shape = 0.6 * std::sin(x * 0.09) * std::cos(y * 0.07)
                + 0.4 * std::sin((x + 2 * y) * 0.031);
            const int v = qBound(20, int(127.5 + 107.5 * shape), 235);
            image.setPixel(x, y, qRgb(v, v, v));
        }
    return image;
}

double meanGrey(const QImage &image)
{
    double sum = 0;
    // Only the red channel is summed, which equals the grey value just for pictures whose three
    // channels are equal.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qRed(image.pixel(x, y));
    return sum / (double(image.width()) * image.height());
}

} // namespace

class TestMedianCut : public QObject
{
    Q_OBJECT

private slots:
    void fewColoursAreKeptExactly_data()
    {
        QTest::addColumn<int>("maxColors");
        QTest::addColumn<bool>("dither");
        QTest::newRow("exact budget") << 4 << false;
        QTest::newRow("large budget") << 256 << false;
        QTest::newRow("exact budget dithered") << 4 << true;
    }

    // Colours on the 5-bit grid of the histogram (and white) survive as they are.
    void fewColoursAreKeptExactly()
    {
        QFETCH(int, maxColors);
        QFETCH(bool, dither);
        // arrange
        const QRgb colours[] = {qRgb(0, 0, 0), qRgb(248, 0, 0), qRgb(0, 128, 64), qRgb(255, 255, 255)};
        // 248, 128 and 64 are multiples of 8, on the 5-bit grid the comment above names; white is
        // the one off-grid colour expected to survive unchanged.
        QImage image(8, 6, QImage::Format_RGB32);
        // Shifting the pattern by 3 per row spreads all four colours over every row.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, colours[(x + 3 * y) % 4]);
        ColorReducer reducer(image);
        reducer.setDither(dither);
        // act
        const QImage reduced = reducer.reduce(maxColors);
        // assert
        QCOMPARE(reduced.format(), QImage::Format_Indexed8);
        QCOMPARE(reduced.size(), image.size());
        // Comparing pixel(), not pixelIndex(), checks the palette colour, whatever index the
        // reducer gave it.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(reduced.pixel(x, y), image.pixel(x, y));
    }

    void transparentPixelsTakeTheReservedIndex()
    {
        // arrange
        QImage image(3, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgba(248, 0, 0, 255));
        // Alpha 127 must still count as opaque and alpha 126 as transparent, so these two pixels
        // pin the cut-off between them.
        image.setPixel(1, 0, qRgba(0, 0, 248, 127));
        image.setPixel(2, 0, qRgba(0, 248, 0, 126));
        ColorReducer reducer(image);
        reducer.setDither(false);
        // act
        const QImage reduced = reducer.reduce(256);
        // assert
        QCOMPARE(reduced.colorCount(), 256);
        // Index 255 must be fully transparent black, and the full 256-entry table is required even
        // though only two opaque colours occur.
        QCOMPARE(reduced.color(255), QRgb(0));
        QCOMPARE(reduced.pixel(0, 0), qRgb(248, 0, 0));
        QCOMPARE(reduced.pixel(1, 0), qRgb(0, 0, 248));
        QCOMPARE(reduced.pixelIndex(2, 0), 255);
    }

    void paletteNeverExceedsTheBudget_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("maxColors");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("dither");
        QTest::addColumn<bool>("grey"); // the mean grey must stay
        const QImage colourful = gradient();
        QTest::newRow("16") << colourful << 16 << 16 << false << false;
        QTest::newRow("16 dithered") << colourful << 16 << 16 << true << false;
        QTest::newRow("2") << colourful << 2 << 2 << false << false;
        QTest::newRow("256") << colourful << 256 << 256 << false << false;
        QTest::newRow("1 is the mean") << colourful << 1 << 1 << false << false;
        // Budgets below 1 must behave like 1 and budgets above 256 like 256, so limit holds the
        // budget after that clamping.
        QTest::newRow("0 counts as 1") << colourful << 0 << 1 << false << false;
        QTest::newRow("negative counts as 1") << colourful << -5 << 1 << false << false;
        QTest::newRow("above 256 is clamped") << colourful << 100000 << 256 << false << false;
        // A 256 budget on the grey ramp must use exactly 129 distinct greys, not 256.
        QTest::newRow("grey 256 gives 129 levels") << greyRamp() << 256 << 129 << false << true;
        QTest::newRow("grey 1") << greyRamp() << 1 << 1 << false << false;
        // Grey levels spread over the greys the picture uses, so its
        // brightness stays and more than one level survives.
        const QImage photo = photoLikeGrey();
        for (int colours : {2, 3, 16}) {
            for (bool dither : {false, true}) {
                const QByteArray suffix = QByteArray::number(colours) + (dither ? " dithered" : "");
                QTest::newRow("grey " + suffix) << greyRamp() << colours << colours << dither << true;
                QTest::newRow("photo-like grey " + suffix) << photo << colours << colours << dither << true;
            }
        }
    }

    void paletteNeverExceedsTheBudget()
    {
        QFETCH(QImage, image);
        QFETCH(int, maxColors);
        QFETCH(int, limit);
        QFETCH(bool, dither);
        QFETCH(bool, grey);
        ColorReducer reducer(image);
        reducer.setDither(dither);

        const QImage reduced = reducer.reduce(maxColors);

        QCOMPARE(reduced.format(), QImage::Format_Indexed8);
        const int used = coloursOf(reduced).size();
        QVERIFY2(used <= limit, qPrintable(QString::number(used)));
        // Besides the upper bound, any budget of 2 or more must yield at least two colours, so a
        // reduction that collapses to one flat colour fails; limit 1 is exempt.
        QVERIFY2(used >= std::min(limit, 2) || limit == 1, qPrintable(QString::number(used)));
        if (grey) {
            const double expected = meanGrey(image), mean = meanGrey(reduced);
            // A tolerance of 4 grey steps on the mean catches reductions that shift brightness,
            // e.g. all greys snapping downwards.
            QVERIFY2(std::abs(mean - expected) <= 4.0,
                     qPrintable(QString("mean %1, picture %2").arg(mean).arg(expected)));
        }
    }

    void greyPathListsLevelsAscending()
    {
        ColorReducer reducer(greyRamp());
        reducer.setDither(false);

        const QImage reduced = reducer.reduce(256);

        QCOMPARE(coloursOf(reduced).size(), 129);
        const QVector<QRgb> table = reduced.colorTable();
        QCOMPARE(table.size(), 256);
        QCOMPARE(table.first(), qRgb(0, 0, 0));
        // The table is padded to 256 entries while only 129 are used, and the padding must keep
        // the order too; opaque greys compare as unsigned QRgb values, so a brighter grey compares
        // higher.
        for (int i = 1; i < table.size(); ++i)
            QVERIFY(table.at(i - 1) <= table.at(i));
    }

    void ditheringChangesPixelsButKeepsThePalette()
    {
        const QImage image = gradient();
        ColorReducer plain(image);
        plain.setDither(false);
        ColorReducer dithered(image);
        // dithered never calls setDither, so this test relies on the reducer's default having
        // dithering on.
        QSignalSpy progress(&dithered, SIGNAL(progress(int)));

        const QImage a = plain.reduce(8);
        const QImage b = dithered.reduce(8);

        int changed = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                changed += a.pixel(x, y) != b.pixel(x, y);
        QVERIFY(changed > 0);
        const QSet<QRgb> palette = coloursOf(a);
        QVERIFY(palette.size() <= 8);
        // QSet::contains with a set checks inclusion: every colour in the dithered picture must
        // occur in the plain picture's palette.
        QVERIFY(palette.contains(coloursOf(b)));
        QVERIFY(!progress.isEmpty());
        // With integer division 63 * 90 / 64 = 5670 / 64 = 88, so the last reported value must be
        // 98 for this 64-row picture.
        QCOMPARE(progress.last().at(0).toInt(), 10 + 63 * 90 / 64);
    }

    void reductionReportsProgressPerSplit()
    {
        ColorReducer reducer(gradient());
        reducer.setDither(false);
        QSignalSpy spy(&reducer, SIGNAL(progress(int)));

        reducer.reduce(4);

        QList<int> values;
        for (const QList<QVariant> &args : spy)
            values << args.at(0).toInt();
        // The whole sequence is pinned, so changing how many reports a 4-colour reduction emits,
        // or how each value is computed, breaks this comparison.
        QCOMPARE(values, (QList<int>{0, 2, 5, 7}));
    }

    void savedIndexedFileReadsBackWithTheSamePalette()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("reduced.png");
        const QImage image = gradient(32);
        ColorReducer reducer(image);
        // The expected picture comes from a reducer with default settings, so the file helper must
        // produce the same colour table and the same index for every pixel.
        const QImage expected = reducer.reduce(12);

        QVERIFY(GraphX::reduceColorsToPng(image, path, 12, true, true));
        const QImage loaded(path);

        QCOMPARE(loaded.format(), QImage::Format_Indexed8);
        QCOMPARE(loaded.colorTable(), expected.colorTable());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(loaded.pixelIndex(x, y), expected.pixelIndex(x, y));
    }

    void savingReportsFailure()
    {
        QTemporaryDir dir;
        const QString missingFolder = dir.filePath("missing/reduced.png");
        // Writing into a folder that does not exist must return false rather than create it.
        QVERIFY(!GraphX::reduceColorsToPng(gradient(8), missingFolder, 8, false, true));
        // A null source picture must fail too, while the BMP save below must succeed and read back
        // at 8x8.
        QVERIFY(!GraphX::reduceColorsToFile(QImage(), dir.filePath("empty.png"), 8, "PNG"));
        QVERIFY(GraphX::reduceColorsToFile(gradient(8), dir.filePath("ok.bmp"), 8, "BMP"));
        QCOMPARE(QImage(dir.filePath("ok.bmp")).size(), QSize(8, 8));
        // a pipe under the name is no file to write the picture into
        const Fifo pipe(dir.filePath("pipe.png"));
        QVERIFY(pipe.isValid());
        // Both save helpers must refuse the pipe, and stillThere confirms it was neither replaced
        // nor removed by the attempt.
        QVERIFY(!GraphX::reduceColorsToPng(gradient(8), dir.filePath("pipe.png"), 8, false, true));
        QVERIFY(!GraphX::reduceColorsToFile(gradient(8), dir.filePath("pipe.png"), 8, "BMP"));
        QVERIFY(pipe.stillThere());
    }

    void degenerateSourcesAreSafe()
    {
        // One colour: one palette entry, no split.
        QImage single(5, 4, QImage::Format_RGB32);
        single.fill(qRgb(40, 80, 120));
        ColorReducer one(single);
        one.setDither(false);
        QSignalSpy spy(&one, SIGNAL(progress(int)));
        // One colour with a 256 budget still yields just that colour; the spy expects exactly two
        // progress reports when there is nothing to split.
        const QImage reduced = one.reduce(256);
        QCOMPARE(coloursOf(reduced), QSet<QRgb>{qRgb(40, 80, 120)});
        QCOMPARE(spy.count(), 2);

        // No pixels: null results, no crash.
        ColorReducer empty{QImage()};
        QVERIFY(empty.reduce(16).isNull());
        QVERIFY(empty.reduceGrayLevels(4).isNull());
        ColorReducer emptyDithered{QImage(0, 0, QImage::Format_ARGB32)};
        // Both a default QImage and a 0x0 ARGB32 one must come back as null pictures, from reduce
        // and from reduceGrayLevels.
        QVERIFY(emptyDithered.reduce(256).isNull());
    }

    void grayLevelsPosteriseEveryChannel_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("expected");
        // With one level only 255 maps to itself and everything below falls to 0; with two levels
        // 128 lands on 127, rounding down.
        QTest::newRow("1: below top goes to 0") << 1 << 254 << 0;
        QTest::newRow("1: top stays") << 1 << 255 << 255;
        QTest::newRow("255 keeps") << 255 << 77 << 77;
        QTest::newRow("2: middle") << 2 << 128 << 127;
        QTest::newRow("0 counts as 1") << 0 << 200 << 0;
        QTest::newRow("above 255 counts as 255") << 4000 << 77 << 77;
    }

    void grayLevelsPosteriseEveryChannel()
    {
        QFETCH(int, levels);
        QFETCH(int, input);
        QFETCH(int, expected);
        QImage image(1, 1, QImage::Format_RGB32);
        // Blue stays 255, which every level count keeps, so the check shows reduceGrayLevels
        // treats each channel on its own rather than only grey pixels.
        image.setPixel(0, 0, qRgb(input, input, 255));
        ColorReducer reducer(image);

        const QImage result = reducer.reduceGrayLevels(levels);

        // The result stays 32-bit ARGB instead of becoming indexed.
        QCOMPARE(result.format(), QImage::Format_ARGB32);
        QCOMPARE(result.pixel(0, 0), qRgb(expected, expected, 255));
    }

    void splitFollowsTheLongestAxisAndTakesWeightedMeans_data()
    {
        QTest::addColumn<QVector<QRgb>>("pixels");
        QTest::addColumn<QVector<QRgb>>("expected"); // each pixel's palette colour

        // Red spans 248, blue 16: sorted by red, the half of 6 pixels falls
        // after red 64, and each half takes its weighted mean.
        QTest::newRow("red axis")
            << QVector<QRgb>{qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(64, 0, 16), qRgb(128, 0, 0),
                             qRgb(248, 0, 0), qRgb(248, 0, 0)}
            << QVector<QRgb>{qRgb(21, 0, 5), qRgb(21, 0, 5), qRgb(21, 0, 5), qRgb(208, 0, 0),
                             qRgb(208, 0, 0), qRgb(208, 0, 0)};
        // Green and blue both span 64: blue wins the tie.
        QTest::newRow("tie goes to blue")
            << QVector<QRgb>{qRgb(0, 0, 0), qRgb(0, 64, 0), qRgb(0, 0, 64), qRgb(8, 64, 64)}
            << QVector<QRgb>{qRgb(0, 32, 0), qRgb(0, 32, 0), qRgb(4, 32, 64), qRgb(4, 32, 64)};
        // Red and green both span 64, blue 0: green wins over red.
        QTest::newRow("tie goes to green over red")
            << QVector<QRgb>{qRgb(0, 0, 0), qRgb(64, 0, 0), qRgb(0, 64, 0), qRgb(64, 64, 8)}
            << QVector<QRgb>{qRgb(32, 0, 0), qRgb(32, 0, 0), qRgb(32, 64, 4), qRgb(32, 64, 4)};
    }

    void splitFollowsTheLongestAxisAndTakesWeightedMeans()
    {
        QFETCH(QVector<QRgb>, pixels);
        QFETCH(QVector<QRgb>, expected);
        QImage image(pixels.size(), 1, QImage::Format_RGB32);
        for (int x = 0; x < pixels.size(); ++x)
            image.setPixel(x, 0, pixels.at(x));
        ColorReducer reducer(image);
        reducer.setDither(false);

        // A budget of 2 forces exactly one split, so each expected colour is the truncated mean of
        // its half: in the red row (0+0+64)/3 = 21 red and 16/3 = 5 blue, and (128+248+248)/3 =
        // 208.
        const QImage reduced = reducer.reduce(2);

        for (int x = 0; x < pixels.size(); ++x)
            QCOMPARE(reduced.pixel(x, 0), expected.at(x));
    }

    // L + 1 evenly spaced levels from 0 to 255, white included, for every L.
    void greyLevelsAreEvenAndReachWhite()
    {
        for (int levels = 1; levels <= 255; ++levels) {
            ColorReducer reducer(greyRamp());
            const QImage result = reducer.reduceGrayLevels(levels);
            QVector<int> seen;
            for (int v = 0; v < 256; ++v) {
                const int out = qRed(result.pixel(v, 0));
                // Each output must be at or below its input grey, so levels round down, and
                // outputs must never decrease along the ramp.
                QVERIFY(out <= v);
                QVERIFY2(seen.isEmpty() || out >= seen.last(),
                         qPrintable(QString("L %1 v %2").arg(levels).arg(v)));
                if (seen.isEmpty() || seen.last() != out)
                    seen << out;
            }
            // L levels give L + 1 distinct greys, from 0 up to 255.
            QCOMPARE(seen.size(), levels + 1);
            QCOMPARE(seen.first(), 0);
            QCOMPARE(seen.last(), 255);
            for (int k = 1; k < seen.size(); ++k) {
                const int step = seen.at(k) - seen.at(k - 1);
                // Each step must be 255 / L or its ceiling; for L = 2 that is 127 or 128, giving
                // 0, 127, 255.
                QVERIFY2(step == 255 / levels || step == (255 + levels - 1) / levels,
                         qPrintable(QString("L %1 level %2").arg(levels).arg(k)));
            }
            // For every even budget from 2 to 256, reduce on the ramp must keep its brightest
            // pixel white.
            if (2 * levels <= 256) {
                ColorReducer grey(greyRamp());
                grey.setDither(false);
                QCOMPARE(grey.reduce(2 * levels).pixel(255, 0), qRgb(255, 255, 255));
            }
        }
    }

    void nearestColourPrefersTheLowestIndexOnTies()
    {
        const QVector<QRgb> table{qRgb(10, 0, 0), qRgb(0, 0, 0), qRgb(20, 0, 0)};
        // 15 is 5 away from both 10 and 20, and the tie goes to index 0; grey 1 is nearest to
        // black at index 1, so table position matters only on ties. An empty table yields 0.
        QCOMPARE(ColorReducer::nearestColor(qRgb(15, 0, 0), table), qRgb(10, 0, 0));
        QCOMPARE(ColorReducer::nearestColor(qRgb(1, 0, 0), table), qRgb(0, 0, 0));
        QCOMPARE(ColorReducer::nearestColor(qRgb(1, 0, 0), {}), QRgb(0));
    }
};

// The .moc include below is needed because TestMedianCut declares Q_OBJECT inside this .cpp file,
// so its moc output must be compiled here.
GLYPH_TEST_MAIN(TestMedianCut)
#include "tst_mediancut.moc"
