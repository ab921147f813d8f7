/*
 * Reduces a picture to an 8-bit indexed image with a bounded number of colours, using median cut
 * over a histogram of 15-bit colour keys. The constructor counts the keys once. reduce either
 * hands an all-grey source to reduceGray when detectGray is set, or repeatedly splits the box of
 * lowest level along its widest channel at the pixel-count median. buildColorTable averages each
 * box into colorTable and rewrites the histogram entries as box indices, which mapToIndexed then
 * uses to map pixels, optionally through error diffusion. For sources with alpha, index 255 holds
 * a transparent entry for pixels with alpha 126 or less.
 */
#include "colorreducer.h"

#include "imageprocess.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace MGraphX {

namespace {

// One slot for each 15-bit key, 5 bits per channel.
constexpr int KeyCount = 32768;
constexpr int MaxCubes = 256;
// Source pixels at or below this word (alpha 126 or less) become transparent.
constexpr quint32 TransparentLimit = 0x7EFFFFFFu;

int clampByte(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

} // namespace

ColorReducer::ColorReducer(const QImage &image, QObject *parent)
    : QObject(parent)
    , histogram(KeyCount, 0)
    , workImage(image.convertToFormat(QImage::Format_RGB32))
    , sourceImage(image)
{
    // workImage is RGB32 and has no alpha, so transparency is read from this ARGB32 copy.
    if (!image.isNull())
        alphaImage = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < workImage.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(workImage.constScanLine(y));
        // Every pixel is counted, transparent ones included.
        for (int x = 0; x < workImage.width(); ++x)
            ++histogram[rgbToKey15(line[x])];
    }
}

ColorReducer::~ColorReducer() = default;

void ColorReducer::setDither(bool dither_)
{
    dither = dither_;
}

void ColorReducer::setDetectGray(bool detectGray_)
{
    detectGray = detectGray_;
}

// Red goes to bits 0–4, green to 5–9 and blue to 10–14, each as its top five bits. 0xFF8040 gives
// 31 | 16<<5 | 8<<10 = 8735.
int ColorReducer::rgbToKey15(QRgb p)
{
    return int(((p >> 19) & 0x1F) | ((p & 0xF800) >> 6) | ((p & 0xF8) << 7));
}

int ColorReducer::keyRed(int key)
{
    // Decoded channels are multiples of 8 from 0 to 248; for example a red field of 31 gives 248.
    return (key << 3) & 0xFF;
}

int ColorReducer::keyGreen(int key)
{
    return (key >> 2) & 0xF8;
}

int ColorReducer::keyBlue(int key)
{
    return (key >> 7) & 0xF8;
}

// Euclidean distance in RGB; alpha is ignored.
float ColorReducer::colorDistance(const QRgb &a, const QRgb &b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return std::sqrt(float(dr * dr + dg * dg + db * db));
}

QRgb ColorReducer::nearestColor(QRgb color, const QVector<QRgb> &table)
{
    if (table.isEmpty())
        return 0;
    // On ties the earliest table entry wins, and an empty table gives 0.
    int best = 0;
    float bestDistance = colorDistance(color, table.at(0));
    for (int i = 0; i < table.size(); ++i) {
        const float d = colorDistance(color, table.at(i));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return table.at(best);
}

bool ColorReducer::transparentAt(int x, int y) const
{
    // Compares the whole ARGB32 word, so only the alpha byte decides. x and y must lie inside
    // alphaImage.
    return reinterpret_cast<const quint32 *>(alphaImage.constScanLine(y))[x] <= TransparentLimit;
}

QImage ColorReducer::reduce(int maxColors_)
{
    emit progress(0);
    if (workImage.isNull())
        return QImage();

    // 256 box slots and 8-bit indices bound the budget.
    maxColors = qBound(1, maxColors_, MaxCubes);
    const bool hasAlpha = sourceImage.hasAlphaChannel();
    if (hasAlpha && maxColors >= 255)
        maxColors = 254; // index 255 carries the transparent pixels

    // Posterising to L + 1 greys needs a budget of at least two colours; a
    // budget of one takes the colour path, which gives the mean grey.
    if (detectGray && maxColors >= 2 && sourceImage.allGray())
        return reduceGray();

    // Resets the box slots and the key list for this run.
    cubes.fill(Cube(), MaxCubes);
    colors.fill(0, KeyCount);
    int n = 0;
    qint64 total = 0;
    // Collects the distinct keys in ascending order into colors[0..n−1] and sums their pixel
    // counts.
    for (int key = 0; key < KeyCount; ++key) {
        if (histogram.at(key) != 0) {
            colors[n++] = key;
            total += histogram.at(key);
        }
    }
    // A non-null image has at least one pixel, so n is at least 1 and this box is valid.
    cubes[0] = Cube(0, n - 1, total, 0);
    shrinkCube(cubes[0]);
    int k = 1;

    while (maxColors > 1) {
        emit progress(int(k * 10.0 / maxColors));

        // Picks the splittable box (more than one key) with the lowest level, the lowest index on
        // ties, so all boxes of one level are split before the next level.
        int chosen = -1;
        int bestLevel = 255;
        for (int i = 0; i < k; ++i) {
            const Cube &c = cubes.at(i);
            if (c.lower != c.upper && c.level < bestLevel) {
                bestLevel = c.level;
                chosen = i;
            }
        }
        // No box has two keys left: there are fewer distinct keys than the budget allows.
        if (chosen < 0)
            break;

        const Cube box = cubes.at(chosen);
        const int extentRed = box.maxRed - box.minRed;
        const int extentGreen = box.maxGreen - box.minGreen;
        const int extentBlue = box.maxBlue - box.minBlue;
        int axis;
        // The widest decoded channel wins; ties prefer blue, then green.
        if (extentBlue >= extentGreen && extentBlue >= extentRed)
            axis = BlueAxis;
        else if (extentGreen >= extentRed)
            axis = GreenAxis;
        else
            axis = RedAxis;

        // Blue already occupies the top bits, so both rotations leave keys alone for BlueAxis.
        rotateForAxis(box.lower, box.upper, axis);
        quickSort(box.lower, box.upper);
        rotateBack(box.lower, box.upper, axis);

        // The do-while always puts at least one key in the lower part, and stopping at box.upper
        // leaves at least one for the upper part. With counts 1, 1, 10 and half = 5, the lower
        // part takes two keys with count 2.
        const qint64 half = box.count / 2;
        qint64 sum = 0;
        int i = box.lower;
        do {
            sum += histogram.at(colors.at(i));
            ++i;
        } while (i < box.upper && sum < half);

        Cube lowerPart(box.lower, i - 1, sum, box.level + 1);
        Cube upperPart(i, box.upper, box.count - sum, box.level + 1);
        shrinkCube(lowerPart);
        shrinkCube(upperPart);
        // The lower half stays in the chosen slot and the upper half is appended at k.
        cubes[chosen] = lowerPart;
        cubes[k] = upperPart;
        ++k;
        if (k >= maxColors)
            break;
    }

    // After this call histogram holds box indices instead of counts.
    buildColorTable(histogram, k);
    return mapToIndexed();
}

// Computes the bounding box of the decoded channel values of keys lower..upper.
void ColorReducer::shrinkCube(Cube &cube)
{
    cube.minRed = cube.minGreen = cube.minBlue = 255;
    cube.maxRed = cube.maxGreen = cube.maxBlue = 0;
    for (int i = cube.lower; i <= cube.upper; ++i) {
        const int key = colors.at(i);
        const int r = keyRed(key), g = keyGreen(key), b = keyBlue(key);
        cube.minRed = std::min(cube.minRed, r);
        cube.maxRed = std::max(cube.maxRed, r);
        cube.minGreen = std::min(cube.minGreen, g);
        cube.maxGreen = std::max(cube.maxGreen, g);
        cube.minBlue = std::min(cube.minBlue, b);
        cube.maxBlue = std::max(cube.maxBlue, b);
    }
}

// Moves the axis field into bits 10-14 so that sorting the integers orders
// the keys by that channel first.
void ColorReducer::rotateForAxis(int lower, int upper, int axis)
{
    // Red axis stores g|b<<5|r<<10, green axis stores r|b<<5|g<<10; rotateBack reassembles
    // r|g<<5|b<<10 from either layout.
    for (int i = lower; i <= upper; ++i) {
        const int key = colors.at(i);
        const int r = key & 0x1F, g = (key >> 5) & 0x1F, b = (key >> 10) & 0x1F;
        if (axis == RedAxis)
            colors[i] = g | (b << 5) | (r << 10);
        else if (axis == GreenAxis)
            colors[i] = r | (b << 5) | (g << 10);
    }
}

void ColorReducer::rotateBack(int lower, int upper, int axis)
{
    for (int i = lower; i <= upper; ++i) {
        const int v = colors.at(i);
        const int low = v & 0x1F, mid = (v >> 5) & 0x1F, high = (v >> 10) & 0x1F;
        if (axis == RedAxis)
            colors[i] = high | (low << 5) | (mid << 10);
        else if (axis == GreenAxis)
            colors[i] = low | (high << 5) | (mid << 10);
    }
}

// In-place quicksort with the middle element as pivot. Recursing into the
// smaller part only keeps the stack shallow for any input order.
void ColorReducer::quickSort(int lower, int upper)
{
    // Hoare partition: the inner scans stop at the pivot value, so they stay inside lower..upper.
    // Afterwards lower..j holds values no greater than the pivot and i..upper values no smaller.
    while (lower < upper) {
        const int pivot = colors.at((lower + upper) / 2);
        int i = lower, j = upper;
        while (i <= j) {
            while (colors.at(i) < pivot)
                ++i;
            while (colors.at(j) > pivot)
                --j;
            if (i <= j) {
                std::swap(colors[i], colors[j]);
                ++i;
                --j;
            }
        }
        if (j - lower < upper - i) {
            quickSort(lower, j);
            lower = i;
        } else {
            quickSort(i, upper);
            upper = j;
        }
    }
}

// Each box colour is the pixel-weighted mean of its decoded keys. The second loop must come after
// the first because it overwrites the counts the first loop reads as weights.
void ColorReducer::buildColorTable(QVector<int> &counts, int cubeCount)
{
    colorTable.clear();
    for (int c = 0; c < cubeCount; ++c) {
        const Cube &box = cubes.at(c);
        float sumRed = 0, sumGreen = 0, sumBlue = 0;
        for (int i = box.lower; i <= box.upper; ++i) {
            const int key = colors.at(i);
            const float weight = float(counts.at(key));
            sumRed = sumRed + float(keyRed(key)) * weight;
            sumGreen = sumGreen + float(keyGreen(key)) * weight;
            sumBlue = sumBlue + float(keyBlue(key)) * weight;
        }
        int red = 0, green = 0, blue = 0;
        if (box.count > 0) {
            red = clampByte(int(sumRed / float(box.count)));
            green = clampByte(int(sumGreen / float(box.count)));
            blue = clampByte(int(sumBlue / float(box.count)));
        }
        // Keys decode to at most 248, so a pure-white box averages to 248 and is lifted to 255.
        if (red == 248 && green == 248 && blue == 248)
            red = green = blue = 255;
        colorTable.append(0xFF000000u | QRgb(red) << 16 | QRgb(green) << 8 | QRgb(blue));
    }
    for (int c = 0; c < cubeCount; ++c) {
        const Cube &box = cubes.at(c);
        for (int i = box.lower; i <= box.upper; ++i)
            counts[colors.at(i)] = c;
    }
}

QImage ColorReducer::mapToIndexed()
{
    QImage picture;
    if (dither) {
        // Error diffusion picks among colorTable directly; the plain path reads each pixel's box
        // index from the rewritten histogram.
        picture = ditherFloydSteinberg(workImage, colorTable);
    } else {
        picture = QImage(workImage.size(), QImage::Format_RGB32);
        for (int y = 0; y < workImage.height(); ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(workImage.constScanLine(y));
            QRgb *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < workImage.width(); ++x)
                out[x] = colorTable.at(histogram.at(rgbToKey15(in[x])));
        }
    }
    // At most 256 distinct colours, so the conversion keeps them exactly.
    QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
    if (sourceImage.hasAlphaChannel() && !indexed.isNull()) {
        // reduce capped the budget at 254 for alpha sources, so the padded slot 255 never clashes
        // with a real colour.
        QVector<QRgb> table = indexed.colorTable();
        table.resize(256); // new entries are 0
        table[255] = 0;
        indexed.setColorTable(table);
        for (int y = 0; y < indexed.height(); ++y) {
            uchar *line = indexed.scanLine(y);
            for (int x = 0; x < indexed.width(); ++x) {
                // Transparent pixels take index 255 whatever colour they were mapped to.
                if (transparentAt(x, y))
                    line[x] = 255;
            }
        }
    }
    return indexed;
}

QImage ColorReducer::posterizeSource(int levels) const
{
    // Table B stretches v to c + v * L / 255, table A maps c..255 back onto
    // 0..255 in steps of 255 / L: together L + 1 evenly spaced levels. Integer
    // division keeps the top level at 255 exactly for every L.
    const int c = 255 - levels;
    // With levels 1, c is 254: tableA maps 254 to 0 and 255 to 255, and table sends 0..254 to 0
    // and 255 to 255, giving two levels. With 255 levels the tables are the identity.
    uchar tableA[256];
    for (int u = 0; u < 256; ++u)
        tableA[u] = u < c ? 0 : uchar((u - c) * 255 / levels);
    uchar table[256];
    for (int j = 0; j < 256; ++j)
        table[j] = tableA[c + j * levels / 255];
    return lookUpSource(table);
}

QImage ColorReducer::lookUpSource(const uchar *table) const
{
    // Applies the table through ImageProcess and returns the result as ARGB32.
    ImageProcess planes(sourceImage);
    planes.applyLut(table);
    return planes.toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage ColorReducer::reduceGray()
{
    // Budgets of 2 and 3 give two levels, so the result never exceeds the
    // budget; larger budgets give maxColors / 2 + 1 levels.
    const int levels = std::max(1, maxColors / 2);

    // The levels are spread evenly over the greys the picture uses (all of
    // 0..255 for a full range), and each grey goes to the nearest one, so the
    // brightness stays. Transparent pixels take no level and do not count.
    int low = 255, high = 0;
    for (int y = 0; y < workImage.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(workImage.constScanLine(y));
        for (int x = 0; x < workImage.width(); ++x) {
            if (transparentAt(x, y))
                continue;
            low = std::min(low, qRed(line[x]));
            high = std::max(high, qRed(line[x]));
        }
    }
    // Every pixel was transparent, so the full range is used.
    if (low > high) {
        low = 0;
        high = 255;
    }
    const int span = high - low;
    uchar nearestLevel[256];
    for (int v = 0; v < 256; ++v) {
        const int offset = qBound(0, v - low, span);
        // Halves round up; integer level values keep the top level at high.
        const int k = span == 0 ? 0 : (2 * offset * levels + span) / (2 * span);
        nearestLevel[v] = uchar(low + (span == 0 ? 0 : k * span / levels));
    }
    QImage picture = lookUpSource(nearestLevel);
    if (picture.isNull())
        return QImage();

    // Each grey in use is written at the slot equal to its value, over white fillers. Sorting
    // orders the levels by brightness and leaves the fillers at the end. Only red is read, since
    // allGray already held.
    QVector<QRgb> grayTable(256, 0xFFFFFFFFu);
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb r = qRed(line[x]);
            grayTable[int(r)] = 0xFF000000u | r << 16 | r << 8 | r;
        }
    }
    std::sort(grayTable.begin(), grayTable.end());

    // Error diffusion picks among the levels only: the white fillers after
    // them are no level of a picture that stops short of white.
    if (dither) {
        QVector<QRgb> usedLevels;
        for (const QRgb level : qAsConst(grayTable)) {
            if (level != 0xFFFFFFFFu)
                usedLevels.append(level);
        }
        // The filler whites were dropped, so white is only offered when the picture reaches it.
        if (high == 255)
            usedLevels.append(0xFFFFFFFFu);
        picture = ditherFloydSteinberg(workImage, usedLevels);
    }
    // There are at most 129 greys, so slot 255 is a filler and can be made transparent.
    if (sourceImage.hasAlphaChannel())
        grayTable[255] = 0;

    QHash<QRgb, int> firstIndex;
    // Iterating backwards lets lower indices overwrite higher ones, so each colour maps to its
    // first slot.
    for (int i = grayTable.size() - 1; i >= 0; --i)
        firstIndex.insert(grayTable.at(i), i);

    QImage result(picture.size(), QImage::Format_Indexed8);
    if (result.isNull())
        return QImage();
    result.setColorTable(grayTable);
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            out[x] = transparentAt(x, y) ? 255 : uchar(firstIndex.value(in[x], 255));
    }
    return result;
}

QImage ColorReducer::reduceGrayLevels(int levels)
{
    // The clamped value stays in maxColors and also affects later reduce calls.
    maxColors = qBound(1, levels, 255);
    return reduceGrayLevels();
}

QImage ColorReducer::reduceGrayLevels()
{
    if (sourceImage.isNull())
        return QImage();
    // Posterises only; the result is ARGB32, not indexed, and dither and detectGray play no part.
    return posterizeSource(qBound(1, maxColors, 255));
}

QImage ColorReducer::ditherFloydSteinberg(const QImage &image, const QVector<QRgb> &table)
{
    // result receives the chosen colours, while work accumulates the diffused error.
    QImage result = image.convertToFormat(QImage::Format_RGB32);
    QImage work = result.copy();
    const int width = work.width(), height = work.height();

    auto spread = [&work](int x, int y, int er, int eg, int eb, int weight) {
        QRgb &p = reinterpret_cast<QRgb *>(work.scanLine(y))[x];
        // Adds weight/16 of each error, truncated toward zero, clamps to 0..255 and forces alpha
        // to 255.
        p = qRgba(clampByte(qRed(p) + er * weight / 16), clampByte(qGreen(p) + eg * weight / 16),
                  clampByte(qBlue(p) + eb * weight / 16), 255);
    };

    // Pixels are visited column by column, so the pixel below is the next one handled. Error goes
    // right (7/16), down (5/16) and down-right (1/16).
    for (int x = 0; x < width; ++x) {
        // Reports progress from 10 up to just below 100, following reduce's splitting stage, which
        // reports values under 10.
        emit progress(int(float(x) * 90.0f / float(width) + 10.0f));
        for (int y = 0; y < height; ++y) {
            const QRgb old = reinterpret_cast<const QRgb *>(work.constScanLine(y))[x];
            const QRgb chosen = nearestColor(old, table);
            reinterpret_cast<QRgb *>(result.scanLine(y))[x] = chosen;
            const int er = qRed(old) - qRed(chosen);
            const int eg = qGreen(old) - qGreen(chosen);
            const int eb = qBlue(old) - qBlue(chosen);
            const bool right = x + 1 < width, down = y + 1 < height;
            if (right)
                spread(x + 1, y, er, eg, eb, 7);
            if (down)
                spread(x, y + 1, er, eg, eb, 5);
            if (right && down)
                spread(x + 1, y + 1, er, eg, eb, 1);
        }
    }
    return result;
}

} // namespace MGraphX
