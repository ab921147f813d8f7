/*
 * Exercises the GraphX picture operations and its data-URI reading and writing through Qt Test.
 * Rows built by each slot ending in _data reach the slot of the same name one at a time, and that
 * slot runs a GraphX call and checks the size and chosen pixels. The helpers in the anonymous
 * namespace build the inputs: numbered makes pictures whose neighbouring pixels differ, so a
 * misplaced pixel shows; filled makes flat ones; pixels flattens a picture for comparison by
 * position; pngClaiming forges a PNG header. The tables mark a refusal with a null or invalid
 * expected value, and the test slots check for that first. The cap test routes Qt's messages into
 * the static s_messages list to tell whether a decoder ran.
 */
#include "graphx.h"
#include "picturebytes.h"
#include "pngbytes.h"
#include "testmain.h"
#include "textcodecs.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include <climits>

using namespace MGraphX;

namespace {

// A w x h picture whose pixels differ from their neighbours.
QImage numbered(int w, int h, QImage::Format format = QImage::Format_ARGB32)
{
    // The format is a parameter so the same pattern can be built as RGB32 or ARGB32; with an alpha
    // channel, alpha stays between 200 and 255, so no pixel is fully transparent.
    QImage image(w, h, format);
    // Red follows x and green follows y in steps of 10, wrapping at 256, so every pixel is
    // distinct in pictures under 26 pixels on each side; e.g. (2, 1) gets red 20, green 10, blue 2
    // and alpha 203.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(10 * x % 256, 10 * y % 256, x * y % 256, 200 + (x + y) % 56));
    return image;
}

QImage filled(int w, int h, QRgb colour)
{
    // Always ARGB32, so pixel() returns the filled colour with its alpha as given.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The pixels row by row, to compare pictures with their positions.
QVector<QRgb> pixels(const QImage &image)
{
    // Row-major order: index y * width + x holds pixel (x, y), so equal vectors mean the same
    // colours in the same reading order; a null picture gives an empty vector.
    QVector<QRgb> all;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            all << image.pixel(x, y);
    return all;
}

quint32 crc32(const QByteArray &bytes)
{
    // Bitwise CRC-32 as PNG chunks carry it: start from all ones, shift each byte in low bit
    // first, XOR in the reflected polynomial whenever the bit shifted out was 1, and invert at the
    // end.
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims width x height; the image data stays tiny.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // A real 1 x 1 PNG is saved first, so every chunk stays valid and only the header fields are
    // rewritten in place.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    filled(1, 1, qRgb(1, 2, 3)).save(&buffer, "PNG");
    // Writes v big-endian, most significant byte first, as PNG stores its integers.
    auto put32 = [&png](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char(v >> (24 - 8 * i));
    };
    // After the 8-byte signature come IHDR's length (bytes 8 to 11) and type (12 to 15), so width
    // sits at 16 and height at 20.
    put32(16, width);
    put32(20, height);
    // The checksum covers type and data, 4 + 13 = 17 bytes from offset 12, and follows them at 12
    // + 17 = 29; recomputing it keeps the altered header consistent, so a row using it tests the
    // size claim rather than a damaged chunk.
    put32(29, crc32(png.mid(12, 17))); // "IHDR" and its 13 data bytes
    return png;
}

} // namespace

// s_messages is static because collectMessage is installed as a plain function pointer, which
// carries no object to store into.
class TestGeometry : public QObject
{
    Q_OBJECT

    static QStringList s_messages;
    static void collectMessage(QtMsgType, const QMessageLogContext &, const QString &text) { s_messages << text; }

private slots:
    void turnsMovePixelsExactly_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("target");
        QTest::addColumn<QPoint>("source");
        // The input is always 3 x 2, so size is the turned size: 2 x 3 after a quarter turn, 3 x 2
        // after a half turn or mirror. A left turn is anticlockwise: the top-right pixel (2, 0)
        // becomes the new top-left (0, 0).
        QTest::newRow("left: top-left from top-right") << "left" << QSize(2, 3) << QPoint(0, 0) << QPoint(2, 0);
        QTest::newRow("left: bottom-left from top-left") << "left" << QSize(2, 3) << QPoint(0, 2) << QPoint(0, 0);
        QTest::newRow("left: bottom-right") << "left" << QSize(2, 3) << QPoint(1, 2) << QPoint(0, 1);
        QTest::newRow("right: top-left from bottom-left") << "right" << QSize(2, 3) << QPoint(0, 0) << QPoint(0, 1);
        QTest::newRow("right: top-right from top-left") << "right" << QSize(2, 3) << QPoint(1, 0) << QPoint(0, 0);
        QTest::newRow("half: corner") << "half" << QSize(3, 2) << QPoint(0, 0) << QPoint(2, 1);
        QTest::newRow("half: middle") << "half" << QSize(3, 2) << QPoint(1, 1) << QPoint(1, 0);
        // mirror(input, true, false) flips left to right only: (2, 1) lands at (0, 1) on the same
        // row.
        QTest::newRow("mirror h") << "mirror" << QSize(3, 2) << QPoint(0, 1) << QPoint(2, 1);
    }

    void turnsMovePixelsExactly()
    {
        QFETCH(QString, operation);
        QFETCH(QSize, size);
        QFETCH(QPoint, target);
        QFETCH(QPoint, source);
        // arrange: a 3 x 2 picture of distinct pixels
        const QImage input = numbered(3, 2);
        // act
        QImage turned;
        // Any operation name other than the three turns falls through to the mirror.
        if (operation == "left")
            turned = GraphX::rotateLeft(input);
        else if (operation == "right")
            turned = GraphX::rotateRight(input);
        else if (operation == "half")
            turned = GraphX::rotate180(input);
        else
            turned = GraphX::mirror(input, true, false);
        // assert
        QCOMPARE(turned.size(), size);
        QCOMPARE(turned.format(), input.format());
        // One pixel per row is enough, since numbered() makes neighbours differ: a pixel taken
        // from the wrong place would not match.
        QCOMPARE(turned.pixel(target), input.pixel(source));
    }

    void turnsUndoEachOther()
    {
        // RGB32, so the whole-image QCOMPARE calls, which also compare formats, hold only if each
        // turn keeps the format.
        const QImage input = numbered(5, 3, QImage::Format_RGB32);
        QCOMPARE(GraphX::rotateRight(GraphX::rotateLeft(input)), input);
        QCOMPARE(GraphX::rotate180(GraphX::rotate180(input)), input);
        // Two quarter turns must equal one half turn, tying the two code paths together.
        QCOMPARE(GraphX::rotateLeft(GraphX::rotateLeft(input)), GraphX::rotate180(input));
        // A null picture in gives a null picture out.
        QVERIFY(GraphX::rotateLeft(QImage()).isNull());
        // Indexed input is turned through ARGB32.
        const QImage indexed = input.convertToFormat(QImage::Format_Indexed8);
        // Compared by pixels alone, since the result need not come back as Format_Indexed8.
        QCOMPARE(pixels(GraphX::rotate180(GraphX::rotate180(indexed))), pixels(indexed));
    }

    void cropsCutTheRightRectangle_data()
    {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QVector<int>>("margins"); // left, right, top, bottom
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("origin"); // input pixel now at (0, 0)
        // The size is width - left - right by height - top - bottom, 6 - 1 - 2 = 3 by 4 - 1 - 0 =
        // 3, starting at (left, top) = (1, 1).
        QTest::newRow("margins") << false << QVector<int>{1, 2, 1, 0} << QSize(6, 4) << QSize(3, 3) << QPoint(1, 1);
        QTest::newRow("no margins") << false << QVector<int>{0, 0, 0, 0} << QSize(6, 4) << QSize(6, 4) << QPoint(0, 0);
        // Each negative margin counts as 0, so only the right margin of 1 applies: 5 x 4 from (0,
        // 0).
        QTest::newRow("negative margins count as 0") << false << QVector<int>{-3, 1, -1, -9} << QSize(6, 4)
                                                    << QSize(5, 4) << QPoint(0, 0);
        // An invalid QSize marks a refusal: 3 + 3 leaves no width, and in the next row a bottom
        // margin of INT_MAX alone exceeds the height of 4.
        QTest::newRow("margins eat the width") << false << QVector<int>{3, 3, 0, 0} << QSize(6, 4) << QSize()
                                              << QPoint();
        QTest::newRow("margins beyond the height") << false << QVector<int>{0, 0, 2, INT_MAX} << QSize(6, 4)
                                                  << QSize() << QPoint();
        // Percentages are of the picture's own width or height, rounded down: 95 * 10 / 100 = 9,
        // so 95 - 9 - 9 = 77 columns starting at x = 9.
        QTest::newRow("percent") << true << QVector<int>{10, 10, 0, 0} << QSize(95, 40) << QSize(77, 40)
                                 << QPoint(9, 0);
        QTest::newRow("percent top") << true << QVector<int>{0, 0, 50, 0} << QSize(10, 10) << QSize(10, 5)
                                     << QPoint(0, 5);
        // 1000 % removes more than the whole width, giving null; a negative percentage, like a
        // negative margin, removes nothing.
        QTest::newRow("percent above 100") << true << QVector<int>{0, 1000, 0, 0} << QSize(10, 10) << QSize()
                                           << QPoint();
        QTest::newRow("negative percent") << true << QVector<int>{-50, 0, 0, 0} << QSize(10, 10) << QSize(10, 10)
                                          << QPoint(0, 0);
    }

    void cropsCutTheRightRectangle()
    {
        QFETCH(bool, percent);
        QFETCH(QVector<int>, margins);
        QFETCH(QSize, imageSize);
        QFETCH(QSize, size);
        QFETCH(QPoint, origin);
        const QImage input = numbered(imageSize.width(), imageSize.height());

        const QImage cropped = percent
            ? GraphX::cropPercent(input, margins[0], margins[1], margins[2], margins[3])
            : GraphX::cropMargins(input, margins[0], margins[1], margins[2], margins[3]);

        if (!size.isValid()) {
            QVERIFY(cropped.isNull());
            return;
        }
        QCOMPARE(cropped.size(), size);
        // Checking the first and last pixels pins both offset and extent: a crop shifted by one or
        // cut one short moves one of them.
        QCOMPARE(cropped.pixel(0, 0), input.pixel(origin));
        QCOMPARE(cropped.pixel(size.width() - 1, size.height() - 1),
                 input.pixel(origin + QPoint(size.width() - 1, size.height() - 1)));
    }

    void borderFollowsTheWidth_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("border");
        // The border is a percentage of the width, rounded down, added on all four sides: 95 * 10
        // / 100 = 9 gives a 113 x 22 frame for the 95 x 4 input.
        QTest::newRow("10 % of 95 is 9") << 10 << 9;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("negative adds none") << -20 << 0;
        // A border of -1 marks that INT_MAX percent must give a null picture.
        QTest::newRow("huge is refused") << INT_MAX << -1;
    }

    void borderFollowsTheWidth()
    {
        QFETCH(int, percent);
        QFETCH(int, border);
        const QImage input = numbered(95, 4);
        const QColor colour(1, 2, 3);

        const QImage framed = GraphX::addBorder(input, percent, colour);

        if (border < 0) {
            QVERIFY(framed.isNull());
            return;
        }
        // The height grows by the same 2 * border as the width, though the border comes from the
        // width alone.
        QCOMPARE(framed.size(), QSize(95 + 2 * border, 4 + 2 * border));
        QCOMPARE(framed.pixel(border, border), input.pixel(0, 0));
        QCOMPARE(framed.pixel(border + 94, border + 3), input.pixel(94, 3));
        // With a zero border there is no frame pixel to check.
        if (border > 0) {
            QCOMPARE(framed.pixel(0, 0), colour.rgb());
            QCOMPARE(framed.pixel(framed.width() - 1, framed.height() - 1), colour.rgb());
        }
    }

    void borderIsHeldToThePictureBudget_data()
    {
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QSize>("size"); // invalid: refused
        // 10 % of 100 is 10, so 100 x 80 grows by 20 each way to 120 x 100.
        QTest::newRow("10 % of 100 x 80") << QSize(100, 80) << 10 << QSize(120, 100);
        // 2000 % of 10 is a 200-pixel border: 10 + 2 * 200 = 410 each way.
        QTest::newRow("within the budget") << QSize(10, 10) << 2000 << QSize(410, 410);
        // 10002 x 10002 is just over 100 megapixels.
        QTest::newRow("just over the budget") << QSize(10, 10) << 49960 << QSize();
        // 100000 % of 10 is a 10000-pixel border, a 20010 x 20010 frame.
        QTest::newRow("10000-pixel border") << QSize(10, 10) << 100000 << QSize();
        // 5 % of 40000 is 2000 on every side, above and below the single row too: 44000 x 4001 is
        // about 176 megapixels from a 40,000-pixel input.
        QTest::newRow("wide strip over the budget") << QSize(40000, 1) << 5 << QSize();
    }

    // A framed picture beyond the decoders' pixel budget is refused before
    // anything is allocated; ordinary borders are unchanged.
    void borderIsHeldToThePictureBudget()
    {
        QFETCH(QSize, imageSize);
        QFETCH(int, percent);
        QFETCH(QSize, size);
        // arrange
        const QImage input = numbered(imageSize.width(), imageSize.height());
        const QColor colour(4, 5, 6);
        // act
        const QImage framed = GraphX::addBorder(input, percent, colour);
        // assert
        if (!size.isValid()) {
            QVERIFY(framed.isNull());
            return;
        }
        QCOMPARE(framed.size(), size);
        // The border is recovered from the expected size: (120 - 100) / 2 = 10 for the first row.
        const int border = (size.width() - imageSize.width()) / 2;
        QCOMPARE(framed.pixel(0, 0), colour.rgb());
        QCOMPARE(framed.pixel(border, border), input.pixel(0, 0));
        QCOMPARE(framed.pixel(size.width() - border - 1, size.height() - border - 1),
                 input.pixel(imageSize.width() - 1, imageSize.height() - 1));
    }

    void fitCentresThePicture_data()
    {
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QRect>("picture"); // where the red picture lands
        // The picture keeps its aspect ratio and is centred on the other axis: 4 x 2 fills the
        // width of 4 and sits in rows 1 and 2, with a blue row above and below.
        QTest::newRow("wide into square") << QSize(4, 2) << QSize(4, 4) << QRect(0, 1, 4, 2);
        QTest::newRow("tall into square") << QSize(2, 4) << QSize(4, 4) << QRect(1, 0, 2, 4);
        // Fitting scales up as well: 2 x 2 fills all of 6 x 6.
        QTest::newRow("same aspect") << QSize(2, 2) << QSize(6, 6) << QRect(0, 0, 6, 6);
        // A target with a zero or negative side gives a null picture; QRect() is null and marks
        // that.
        QTest::newRow("zero size") << QSize(2, 2) << QSize(0, 5) << QRect();
        QTest::newRow("negative size") << QSize(2, 2) << QSize(-4, -4) << QRect();
    }

    void fitCentresThePicture()
    {
        QFETCH(QSize, imageSize);
        QFETCH(QSize, target);
        QFETCH(QRect, picture);
        const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
        const QImage input = filled(imageSize.width(), imageSize.height(), red);

        const QImage fitted = GraphX::fitIntoSize(input, target, QColor(blue));

        if (picture.isNull()) {
            QVERIFY(fitted.isNull());
            return;
        }
        QCOMPARE(fitted.size(), target);
        // Every pixel is compared exactly, so placement and fill colour both matter, and red and
        // blue share no channel, so any blend at the picture's edges fails.
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                QCOMPARE(fitted.pixel(x, y), picture.contains(x, y) ? red : blue);
    }

    void mixingBlendsByTheStatedShare_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("expected"); // share of second, in percent
        // A mask of qRgb(0, 0, 1) keeps the first everywhere, and an opaque black mask takes the
        // second everywhere.
        QTest::newRow("mask nowhere: 0 %") << "mask0" << 0;
        // replaceSimilar with tolerance 200 leaves black in place and 201 replaces it, so for
        // these two colours the cut-off lies between those tolerances.
        QTest::newRow("dissimilar: 0 %") << "similar0" << 0;
        QTest::newRow("average: 50 %") << "average" << 50;
        // Every pixel, not just their mean, must sit at the share, so with flat inputs these
        // operations blend each pixel rather than pick whole pixels from either side.
        QTest::newRow("interleave half: 50 %") << "half" << 50;
        QTest::newRow("interleave three quarters: 75 %") << "threeQuarters" << 75;
        QTest::newRow("mask everywhere: 100 %") << "mask100" << 100;
        QTest::newRow("similar within tolerance: 100 %") << "similarWide" << 100;
    }

    void mixingBlendsByTheStatedShare()
    {
        QFETCH(QString, operation);
        QFETCH(int, expected);
        // arrange: black first, white second (both opaque)
        const QImage first = filled(6, 4, qRgb(0, 0, 0));
        // Grey 200, so 50 % is exactly 100 and 75 % exactly 150.
        const QImage second = filled(6, 4, qRgb(200, 200, 200));
        // act
        QImage mixed;
        if (operation == "mask0")
            mixed = GraphX::maskedCopy(first, second, filled(6, 4, qRgb(0, 0, 1)));
        else if (operation == "mask100")
            mixed = GraphX::maskedCopy(first, second, filled(6, 4, qRgba(0, 0, 0, 255)));
        else if (operation == "similar0")
            mixed = GraphX::replaceSimilar(first, second, 200);
        else if (operation == "similarWide")
            mixed = GraphX::replaceSimilar(first, second, 201);
        else if (operation == "average")
            mixed = GraphX::average(first, second);
        else if (operation == "half")
            mixed = GraphX::interleaveHalf(first, second);
        else
            mixed = GraphX::interleaveThreeQuarters(first, second);
        // assert
        QCOMPARE(mixed.size(), first.size());
        // E.g. 200 * 75 / 100 = 150; the tolerance of 1 below absorbs rounding in the blend.
        const int want = 200 * expected / 100;
        for (const QRgb p : pixels(mixed)) {
            QVERIFY2(qAbs(qRed(p) - want) <= 1, qPrintable(QString::number(qRed(p))));
            // Green must track red, showing the channels were blended alike; alpha must stay 255
            // as both inputs are opaque.
            QCOMPARE(qGreen(p), qRed(p));
            QCOMPARE(qAlpha(p), 255);
        }
    }

    void twoImageOperationsWorkOnTheOverlapOnly()
    {
        // Sizes 4 x 3 and 2 x 5 overlap in the 2 x 3 top-left region; the results keep the first
        // picture's size and its pixels outside that region.
        const QImage first = filled(4, 3, qRgba(200, 100, 50, 255));
        const QImage second = filled(2, 5, qRgba(100, 150, 0, 100));

        const QImage avg = GraphX::average(first, second);
        const QImage diff = GraphX::difference(first, second);
        const QImage self = GraphX::difference(first, first);

        // (200 + 100) / 2 = 150, (100 + 150) / 2 = 125, (50 + 0) / 2 = 25, and alpha (255 + 100) /
        // 2 = 177.5 truncated to 177: alpha is averaged too.
        QCOMPARE(avg.pixel(1, 2), qRgba(150, 125, 25, 177));
        QCOMPARE(avg.pixel(2, 0), first.pixel(2, 0));
        // Difference is per channel and absolute, |200 - 100| = 100, |100 - 150| = 50, |50 - 0| =
        // 50, while alpha stays 255 rather than 155.
        QCOMPARE(diff.pixel(0, 0), qRgba(100, 50, 50, 255));
        QCOMPARE(diff.pixel(3, 2), first.pixel(3, 2));
        for (const QRgb p : pixels(self))
            QCOMPARE(p, qRgba(0, 0, 0, 255));
        // A null first picture gives a null result, while a null second leaves the first
        // unchanged.
        QVERIFY(GraphX::average(QImage(), second).isNull());
        QCOMPARE(GraphX::interleaveHalf(first, QImage()), first);
        // A mask smaller than the overlap leaves the uncovered pixels alone.
        const QImage masked = GraphX::maskedCopy(first, second, filled(1, 1, qRgb(0, 0, 0)));
        // Only (0, 0) lies under the 1 x 1 black mask, so it alone takes the second's pixel.
        QCOMPARE(masked.pixel(0, 0), second.pixel(0, 0));
        QCOMPARE(masked.pixel(1, 0), first.pixel(1, 0));
    }

    void alphaMaskTakesTheMaskRed()
    {
        const QPixmap pixmap = QPixmap::fromImage(filled(4, 4, qRgb(10, 20, 30)));
        // The 2 x 1 mask is smaller than the 4 x 4 pixmap; the checks below fit it being stretched
        // so that each mask pixel covers a 2 x 4 block.
        QImage mask(2, 1, QImage::Format_RGB32);
        mask.setPixel(0, 0, qRgb(255, 0, 9));
        // Pixel 1 has red 0 but green and blue 255, and gives alpha 0, so only red decides the
        // alpha.
        mask.setPixel(1, 0, qRgb(0, 255, 255));

        const QImage result = GraphX::applyAlphaMask(pixmap, QPixmap::fromImage(mask))
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32);

        QCOMPARE(result.size(), QSize(4, 4));
        // The colour channels pass through untouched; only alpha changes.
        QCOMPARE(result.pixel(1, 3), qRgba(10, 20, 30, 255));
        QCOMPARE(qAlpha(result.pixel(2, 0)), 0);
        // A null pixmap gives a null result.
        QVERIFY(GraphX::applyAlphaMask(QPixmap(), pixmap).isNull());
    }

    void captionDrawsABoxAndLeavesTheRest()
    {
        QImage canvas = filled(120, 60, qRgb(0, 0, 0));
        // QImage shares its data, so painting on canvas detaches it and before keeps the black
        // original to compare against.
        const QImage before = canvas;
        QFont font;
        font.setPixelSize(12);
        {
            QPainter painter(&canvas);
            GraphX::drawCaption(&painter, QPoint(5, 5), "Caption", font, QColor(255, 0, 0), true, 1.0f);
            QCOMPARE(painter.opacity(), 1.0); // state restored
        }
        // A null painter must be accepted and draw nothing.
        GraphX::drawCaption(nullptr, QPoint(), "x", font, Qt::red, false, 1.0f); // no crash

        int changed = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                changed += canvas.pixel(x, y) != before.pixel(x, y);
        // More than 50 changed pixels shows that the caption was drawn; the two bottom corners,
        // far from (5, 5), show it stayed local.
        QVERIFY(changed > 50);
        QCOMPARE(canvas.pixel(119, 59), before.pixel(119, 59));
        QCOMPARE(canvas.pixel(0, 59), before.pixel(0, 59));
    }

    void captionFarOffTheCanvasDrawsNothing_data()
    {
        QTest::addColumn<QPoint>("position");
        // Positions at the ends of int: adding the caption's size to them must not wrap onto the
        // 40 x 20 canvas.
        QTest::newRow("right and top ends of int") << QPoint(INT_MAX, INT_MIN);
        QTest::newRow("left and bottom ends of int") << QPoint(INT_MIN, INT_MAX);
    }

    void captionFarOffTheCanvasDrawsNothing()
    {
        QFETCH(QPoint, position);
        QImage canvas = filled(40, 20, qRgb(0, 0, 0));
        QFont font;
        font.setPixelSize(12);

        {
            QPainter painter(&canvas);
            GraphX::drawCaption(&painter, position, "Caption", font, QColor(255, 0, 0), true, 1.0f);
        }

        // Every pixel must still be black.
        QCOMPARE(pixels(canvas), pixels(filled(40, 20, qRgb(0, 0, 0))));
    }

    void dataUriRoundTripKeepsPixels_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("PNG") << "PNG" << "data:image/png;base64,";
        QTest::newRow("bmp") << "bmp" << "data:image/bmp;base64,";
    }

    void dataUriRoundTripKeepsPixels()
    {
        QFETCH(QString, format);
        QFETCH(QString, prefix);
        QImage image = numbered(7, 5);
        // The BMP row starts from an opaque RGB32 picture, so the round trip is not asked to keep
        // the alpha values numbered() gives.
        if (format == "bmp")
            image = image.convertToFormat(QImage::Format_RGB32);

        const QString uri = GraphX::toDataUri(image, format, -1);
        const QImage back = GraphX::fromDataUri(uri);

        QVERIFY(uri.startsWith(prefix));
        // The prefix alone is not enough: a payload must follow it.
        QVERIFY(uri.size() > prefix.size());
        QCOMPARE(back.size(), image.size());
        // Pixels must survive exactly, so only lossless formats are used here.
        QCOMPARE(pixels(back), pixels(image));
    }

    void malformedDataUrisGiveNullImages_data()
    {
        // Built in the data slot so that one valid URI can be cut in half and relabelled below.
        const QString good = GraphX::toDataUri(numbered(4, 4), "PNG", -1);
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("no image mark") << "data:text/plain;base64,SGVsbG8=";
        // Each row breaks one part: the image type, the base64 mark, the payload's presence, its
        // alphabet, its content, its length or its label.
        QTest::newRow("no base64 mark") << "data:image/png,iVBORw0KGgo=";
        QTest::newRow("empty payload") << "data:image/png;base64,";
        QTest::newRow("payload outside the alphabet") << "data:image/png;base64,!!!!****";
        QTest::newRow("not a picture") << "data:image/png;base64,SGVsbG8gd29ybGQ=";
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("wrong format") << QString(good).replace("image/png", "image/gif");
        // pngClaiming gives a tiny valid PNG claiming 20000 x 20000, 400,000,000 pixels, so the
        // refusal rests on the claimed size, not on the data.
        QTest::newRow("header claims 400 megapixels")
            << "data:image/png;base64," + MTools::toBase64String(pngClaiming(20000, 20000));
    }

    void malformedDataUrisGiveNullImages()
    {
        QFETCH(QString, text);
        QVERIFY(GraphX::fromDataUri(text).isNull());
    }

    // The tolerant base64 decoder skips characters outside the alphabet, so
    // such a payload would load as other bytes than were meant.
    void dataUrisAreReadAsBase64Only_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QImage>("expected"); // null for a refusal

        // 4 x 2 pictures whose bytes, three at a time, are base64 "////" and
        // "++++" (white, and the colour of bytes fb ef be), followed by zeros:
        // a payload that lost those characters would still be long enough to
        // load.
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, 1, qRgb(0xbe, 0xef, 0xfb));
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        bmp += QByteArray(48, '\0');
        const QByteArray ppm = QByteArray("P6\n4  2\n255\n") + QByteArray(12, '\xff')
            + QByteArray("\xfb\xef\xbe\xfb\xef\xbe\xfb\xef\xbe\xfb\xef\xbe", 12) + QByteArray(48, '\0');
        QImage ppmImage = image;
        // BMP stores a pixel blue first and PPM red first, so the same three bytes give the
        // reversed colour in ppmImage.
        for (int x = 0; x < 4; ++x)
            ppmImage.setPixel(x, 1, qRgb(0xfb, 0xef, 0xbe));
        const QString bmp64 = MTools::toBase64String(bmp);
        const QString ppm64 = MTools::toBase64String(ppm);
        // The URL-safe and percent-encoded rows change only '+', '/' and '='; without '+' and '/'
        // in both payloads those rows would test nothing.
        QVERIFY(bmp64.contains('+') && bmp64.contains('/') && ppm64.contains('+') && ppm64.contains('/'));
        const auto urlSafe = [](QString text) { return text.replace('+', '-').replace('/', '_'); };
        const auto percent = [](QString text) {
            return text.replace('+', "%2B").replace('/', "%2F").replace('=', "%3D");
        };

        // Scheme, type and base64 mark are matched regardless of case.
        QTest::newRow("upper-case scheme and type") << "DATA:IMAGE/BMP;BASE64," + bmp64 << image;
        QTest::newRow("base64 mark in mixed case") << "data:image/x-portable-pixmap;Base64," + ppm64 << ppmImage;
        QString broken = bmp64;
        // A break every 16 characters, working from the end so that each insertion leaves earlier
        // positions unmoved; this whitespace is accepted, unlike the foreign characters of the
        // rows after it.
        for (int at = broken.size() - 16; at > 0; at -= 16)
            broken.insert(at, "\r\n ");
        QTest::newRow("payload broken into lines") << "data:image/bmp;base64," + broken << image;
        // '-' and '_' stand for '+' and '/', and escapes such as %2B for '+', '/' and '='; each
        // must refuse the URI rather than be skipped.
        QTest::newRow("bmp in the URL-safe alphabet") << "data:image/bmp;base64," + urlSafe(bmp64) << QImage();
        QTest::newRow("bmp percent-encoded") << "data:image/bmp;base64," + percent(bmp64) << QImage();
        QTest::newRow("ppm in the URL-safe alphabet") << "data:image/x-portable-pixmap;base64," + urlSafe(ppm64)
                                                      << QImage();
        QTest::newRow("ppm percent-encoded") << "data:image/x-portable-pixmap;base64," + percent(ppm64) << QImage();

        // A data URI stands in CSS or markup: its payload ends where the URI
        // does, and the text after it is not read. The texts the application
        // writes (its golden files, "@PAYLOAD@" standing for the base64) and
        // other ways CSS and markup hold a URI, for five formats:
        const QString uri = "data:image/png;base64,@PAYLOAD@";
        QStringList forms;
        for (const char *name : {"html", "css", "xml", "xhtml", "base64"}) {
            // Golden texts are found relative to the GLYPH_TEST_DATA environment variable; a
            // missing file fails the data slot.
            QFile file(qEnvironmentVariable("GLYPH_TEST_DATA") + "/../../app/data/" + name + "_3x2.txt");
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromLatin1(file.readAll());
            QVERIFY(text.contains("@PAYLOAD@"));
            // A text already holding the whole URI is used as it stands; otherwise the URI goes
            // where @PAYLOAD@ was, bringing its own @PAYLOAD@ to fill per format below.
            forms << (text.contains(uri) ? text : QString(text).replace("@PAYLOAD@", uri));
        }
        forms << "div { background: url(\"" + uri + "\"); }" << "background: url('" + uri + "');"
              << "url( " + uri + " )" << "<div style=\"background: url(&quot;" + uri + "&quot;)\">"
              << "<img src=" + uri + ">";
        // names pairs with forms by index: the five golden texts first, then the five written
        // here.
        const QStringList names = {"html page", "css page", "xml element", "img tag", "bare base64",
                                   "css url in double quotes", "css property", "unquoted css url",
                                   "quotes as references in an attribute", "unquoted attribute"};

        const QImage rgb = numbered(7, 5).convertToFormat(QImage::Format_RGB32);
        const auto encoded = [](const QImage &source, const char *format) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            source.save(&buffer, format);
            return bytes;
        };
        const struct
        {
            const char *type;
            QByteArray bytes;
        } pictures[] = {{"png", encoded(numbered(7, 5), "PNG")},
                        {"jpeg", encoded(rgb, "JPEG")},
                        {"bmp", encoded(rgb, "BMP")},
                        {"gif", PictureBytes::gifOnScreen(5, 3)},
                        {"x-portable-pixmap", encoded(rgb, "PPM")}};
        for (const auto &picture : pictures) {
            // The expected picture is what Qt decodes from the same bytes, so lossy JPEG is
            // compared with its decoded form, not with its source.
            const QImage expected = QImage::fromData(picture.bytes);
            QVERIFY(!expected.isNull());
            QString payload = MTools::toBase64String(picture.bytes);
            for (int i = 0; i < forms.size(); ++i)
                QTest::addRow("%s, %s", picture.type, qPrintable(names.at(i)))
                    << QString(forms.at(i)).replace("png", picture.type).replace("@PAYLOAD@", payload) << expected;
            // Breaks every 76 characters, from the end backwards; done after the rows above, so
            // only the next row sees the broken payload.
            for (int at = payload.size() - 7; at > 0; at -= 76)
                payload.insert(at, "\r\n\t");
            // forms.at(1) is the css page.
            QTest::addRow("%s, css page with the payload in lines", picture.type)
                << QString(forms.at(1)).replace("png", picture.type).replace("@PAYLOAD@", payload) << expected;
        }

        // The bitmap above loads, and so shows a wrong acceptance, whether the
        // characters put into the zeros at its end are skipped or end it.
        const auto tag = [&bmp64](const QString &inside, const QString &after) {
            // Inserts inside 8 characters before the base64's end, within the run coding the
            // appended zeros, and puts after at the payload's end, before the closing quote.
            return "<img src=\"data:image/bmp;base64," + QString(bmp64).insert(bmp64.size() - 8, inside) + after
                + "\"/>";
        };
        // With nothing added the bitmap loads: the control for the rows after it.
        QTest::newRow("bmp in an img tag") << tag("", "") << image;
        QTest::newRow("URL-safe character in a run in an img tag") << tag("-", "") << QImage();
        QTest::newRow("the other URL-safe character in an img tag") << tag("_", "") << QImage();
        QTest::newRow("percent-encoding in an img tag") << tag("%2B", "") << QImage();
        QTest::newRow("padding inside a run in an img tag") << tag("==", "") << QImage();
        // A ';', ',' or '&amp;' right after the payload, still inside the quotes, must refuse the
        // URI rather than end the payload there.
        QTest::newRow("semicolon after the run") << tag("", ";") << QImage();
        QTest::newRow("comma after the run") << tag("", ",") << QImage();
        QTest::newRow("ampersand after the run") << tag("", "&amp;") << QImage();
    }

    void dataUrisAreReadAsBase64Only()
    {
        QFETCH(QString, text);
        QFETCH(QImage, expected);

        const QImage image = GraphX::fromDataUri(text);

        // Nullness, size and every pixel are compared; for a refusal both pixel vectors are empty.
        QCOMPARE(image.isNull(), expected.isNull());
        QCOMPARE(image.size(), expected.size());
        QCOMPARE(pixels(image), pixels(expected));
    }

    void dataUriDecodingStaysWithinTheCaps_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QSize>("expected"); // 0 x 0: refused

        // 10000 x 10000 is exactly 100,000,000 pixels and is taken; one more row, 100,010,000, is
        // refused.
        QTest::newRow("black and white at the pixel cap") << PngBytes::zeros(10000, 10000, 1, 0) << QSize(10000, 10000);
        QTest::newRow("black and white one row over the pixel cap") << PngBytes::zeros(10000, 10001, 1, 0) << QSize(0, 0);
        // 7100 x 7100 is 50,410,000 pixels, within the pixel cap, but 16-bit RGB with alpha needs
        // 8 bytes a pixel, 403,280,000 bytes.
        QTest::newRow("16-bit colour over the memory cap") << PngBytes::zeros(7100, 7100, 16, 6) << QSize(0, 0);
        QTest::newRow("chunk length beyond the payload")
            << PngBytes::header(100, 100) + PngBytes::chunk("zTXt", QByteArray(20000, 'a')).replace(0, 4, "\x70\0\0\0")
            << QSize(0, 0);
        QTest::newRow("top-down bitmap") << PictureBytes::topDownBmp(40, 30, true) << QSize(40, 30);
        // The same 16 x 16 picture is taken in 10 scans and refused in 65, so the scan count alone
        // decides.
        QTest::newRow("progressive jpeg of ten scans") << PictureBytes::jpeg(16, 16, 1, 10, true) << QSize(16, 16);
        QTest::newRow("progressive jpeg of too many scans") << PictureBytes::jpeg(16, 16, 1, 65, true) << QSize(0, 0);
        QTest::newRow("progressive colour jpeg, coefficients over the memory cap")
            << PictureBytes::jpeg(7000, 7000, 3, 10, true) << QSize(0, 0);
        QTest::newRow("progressive jpeg of refinement scans beyond the work cap")
            << PictureBytes::refiningJpeg(10000, 10000, 13) << QSize(0, 0);
        // 64,000,000 pixels of 16-bit grey are within both caps.
        QTest::newRow("16-bit grey at 64 megapixels") << PngBytes::zeros(8000, 8000, 16, 0) << QSize(8000, 8000);
    }

    void dataUriDecodingStaysWithinTheCaps()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QSize, expected);
        // Cleared for each row, since the static list keeps earlier rows' messages otherwise.
        s_messages.clear();
        // Messages logged while decoding go to s_messages; the previous handler is restored before
        // any check, so a failing QCOMPARE reports as usual.
        const QtMessageHandler previous = qInstallMessageHandler(collectMessage);

        // The format name does not matter: the reader goes by the content.
        const QImage image = GraphX::fromDataUri("data:image/x;base64," + MTools::toBase64String(payload));
        qInstallMessageHandler(previous);

        // assert: what is refused here is refused from the headers, before a decoder runs
        QCOMPARE(image.size(), expected);
        // A refusal with messages would mean a decoder ran and warned; the messages are printed if
        // so.
        if (expected.isEmpty())
            QVERIFY2(s_messages.isEmpty(), qPrintable(s_messages.join('\n')));
    }

    void encodingFailuresGiveEmptyResults()
    {
        // An unknown format name gives an empty string, and so does a null picture.
        QVERIFY(GraphX::toDataUri(numbered(2, 2), "NOSUCHFORMAT", -1).isEmpty());
        QVERIFY(GraphX::toDataUri(QImage(), "PNG", -1).isEmpty());
        // recompress with an unknown format gives a null picture.
        QVERIFY(GraphX::recompress(numbered(2, 2), "NOSUCHFORMAT", -1).isNull());
        const QImage image = numbered(3, 3);
        // PNG is lossless, so a quality of 50 still returns the exact pixels.
        QCOMPARE(pixels(GraphX::recompress(image, "PNG", 50)), pixels(image));
    }
};

// The static member's single definition, outside the class.
QStringList TestGeometry::s_messages;

GLYPH_TEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
