// The encoding rule, the byte-size text, the shared cache of encoded pictures
// and the image save.

#include "app.h"
#include "encodedimagecache.h"
#include "formatbytesize.h"
#include "imagepreview.h"
#include "modalanswerer.h"
#include "testmain.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <limits>

namespace {

// An opaque picture with enough detail that JPG qualities give different bytes.
QPixmap makePixmap(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // Each channel is masked to its low eight bits, so the colours wrap instead of saturating: at
    // x = 7 the red channel is 259 & 0xFF = 3. The xor term makes blue vary along both axes, and
    // qRgb leaves alpha at 255.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37) & 0xFF, (y * 53) & 0xFF, ((x ^ y) * 29) & 0xFF));
    return QPixmap::fromImage(image);
}

// What Qt's own pixmap writer makes of the pixmap at a JPG quality.
QByteArray referenceJpg(const QPixmap &pixmap, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The bytes come from QPixmap's own writer into a buffer over the array, so a match with the
    // encoder's output proves the encoder used this exact quality. If the save fails the array
    // stays empty, and any comparison with real bytes fails.
    pixmap.save(&buffer, "JPG", quality);
    return bytes;
}

// Names the format that QImageReader detects from the bytes themselves, since no format is passed.
// A JPEG comes back as "jpeg", not "jpg", and bytes it cannot recognise give an empty name.
QString readerFormat(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return QString::fromLatin1(reader.format());
}

} // namespace

// Groups four things checked in isolation: how a format spec turns into bytes, the byte-size text,
// the cache keyed by picture and spec, and ImagePreview's save, both called directly and reached
// through the file dialog.
class TestEncoding : public QObject
{
    Q_OBJECT

private slots:
    void encodingRule_data();
    void encodingRule();
    void encodingOfNullPixmapGivesNoBytes_data();
    void encodingOfNullPixmapGivesNoBytes();

    void formatByteSize_data();
    void formatByteSize();

    void cacheEncodesOncePerPixmapAndFormat();
    void cacheKeepsTheNewestPicturesPairsOnly();
    void cacheDecodesOnce();

    void saveImageWritesFormatNotName();
    void saveImageWithoutBytesLeavesFileAlone_data();
    void saveImageWithoutBytesLeavesFileAlone();
    void saveImageThroughDialog();
};

void TestEncoding::encodingRule_data()
{
    QTest::addColumn<QString>("formatSpec");
    // An empty format marks a spec the encoder must refuse. jpgQuality is read only for the jpg
    // rows: it is the quality Qt's writer must be given to produce identical bytes.
    QTest::addColumn<QString>("format");  // "png", "jpg" or "" for none
    QTest::addColumn<int>("jpgQuality");

    // The name before the first semicolon must be exactly "PNG" or "JPG"; for PNG, whatever
    // follows is ignored.
    QTest::newRow("PNG alone") << "PNG" << "png" << 0;
    QTest::newRow("PNG;0") << "PNG;0" << "png" << 0;
    QTest::newRow("PNG;2") << "PNG;2" << "png" << 0;
    // For JPG the last part picks the quality: 0 gives 20, 1 gives 70 and 2 gives 90, and a
    // missing, empty or unknown part falls back to 90. In "JPG;1;0" the trailing 0 wins, so the
    // quality is 20, not 70.
    QTest::newRow("JPG;0 high") << "JPG;0" << "jpg" << 20;
    QTest::newRow("JPG;1 average") << "JPG;1" << "jpg" << 70;
    QTest::newRow("JPG;2 low") << "JPG;2" << "jpg" << 90;
    QTest::newRow("JPG alone") << "JPG" << "jpg" << 90;
    QTest::newRow("JPG empty part") << "JPG;" << "jpg" << 90;
    QTest::newRow("JPG odd part") << "JPG;7" << "jpg" << 90;
    QTest::newRow("JPG last part counts") << "JPG;1;0" << "jpg" << 20;
    // Matching is exact and case-sensitive: lower-case names, an empty spec, any other name and a
    // space before the semicolon all give no bytes.
    QTest::newRow("lower-case png") << "png;1" << "" << 0;
    QTest::newRow("lower-case jpg") << "jpg;0" << "" << 0;
    QTest::newRow("empty") << "" << "" << 0;
    QTest::newRow("other name") << "GIF;1" << "" << 0;
    QTest::newRow("blank after name") << "PNG ;1" << "" << 0;
}

void TestEncoding::encodingRule()
{
    QFETCH(QString, formatSpec);
    QFETCH(QString, format);
    QFETCH(int, jpgQuality);
    // arrange
    const QPixmap pixmap = makePixmap(24, 16);
    // A refused spec logs the debug message "Unknown format". Declaring it ignored keeps it out of
    // the log, and QTest fails the row if the message never comes.
    if (format.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, "Unknown format");

    // act
    const QByteArray bytes = EncodedImageCache::encode(pixmap.toImage(), formatSpec);

    // assert
    if (format.isEmpty()) {
        QVERIFY(bytes.isEmpty());
    } else if (format == QLatin1String("png")) {
        QCOMPARE(readerFormat(bytes), QStringLiteral("png"));
        // PNG is lossless, so every pixel must match the source once both sides are converted to
        // ARGB32; a decoder may hand back an opaque image as RGB32.
        const QImage decoded = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(decoded, pixmap.toImage().convertToFormat(QImage::Format_ARGB32));
    } else {
        QCOMPARE(readerFormat(bytes), QStringLiteral("jpeg"));
        // Comparing the JPG bytes byte for byte with Qt's writer at the row's quality pins the
        // quality mapping exactly, not just the format.
        QCOMPARE(bytes, referenceJpg(pixmap, jpgQuality));
    }
}

void TestEncoding::encodingOfNullPixmapGivesNoBytes_data()
{
    QTest::addColumn<QString>("formatSpec");
    QTest::newRow("PNG") << "PNG";
    QTest::newRow("JPG;1") << "JPG;1";
}

// A null pixmap gives nothing for a PNG spec and a JPG spec alike: an empty array from bytes() and
// a null pixmap from decodedPixmap(). Both specs are valid, so no message is declared.
void TestEncoding::encodingOfNullPixmapGivesNoBytes()
{
    QFETCH(QString, formatSpec);
    EncodedImageCache cache;
    QVERIFY(cache.bytes(QPixmap(), formatSpec).isEmpty());
    QVERIFY(cache.decodedPixmap(QPixmap(), formatSpec).isNull());
}

void TestEncoding::formatByteSize_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");

    // Below 1024 the count is printed as it is, negatives included.
    QTest::newRow("zero") << qint64(0) << "0 B";
    QTest::newRow("negative") << qint64(-5) << "-5 B";
    QTest::newRow("1023") << qint64(1023) << "1023 B";
    // Each step divides by 1024 and truncates instead of rounding. 1535 / 1024 = 1.499 gives 1 KB,
    // and 1048575 is still 1023 KB because it is one short of 1 MB.
    QTest::newRow("1024") << qint64(1024) << "1 KB";
    QTest::newRow("1535") << qint64(1535) << "1 KB";
    QTest::newRow("12345") << qint64(12345) << "12 KB";
    QTest::newRow("1048575") << qint64(1048575) << "1023 KB";
    QTest::newRow("1048576") << qint64(1048576) << "1 MB";
    QTest::newRow("2^30") << (qint64(1) << 30) << "1 GB";
    QTest::newRow("2^40") << (qint64(1) << 40) << "1 TB";
    // TB is the largest unit, so 2^50 stays in TB as 1024. The largest qint64, 2^63 - 1, gives
    // 8388607.99... TB, truncated to 8388607.
    QTest::newRow("2^50") << (qint64(1) << 50) << "1024 TB";
    QTest::newRow("max") << std::numeric_limits<qint64>::max() << "8388607 TB";
}

void TestEncoding::formatByteSize()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    // The free function is called through :: because the slot of the same name hides it inside the
    // class.
    QCOMPARE(::formatByteSize(count), text);
}

void TestEncoding::cacheEncodesOncePerPixmapAndFormat()
{
    // arrange
    EncodedImageCache cache;
    const QPixmap pixmap = makePixmap(20, 10);
    // A copy of a QPixmap shares its data and its cacheKey, so the cache must treat the copy as
    // the same picture.
    const QPixmap sharedCopy = pixmap;

    // act
    const QByteArray first = cache.bytes(pixmap, QStringLiteral("JPG;1"));
    const QByteArray again = cache.bytes(sharedCopy, QStringLiteral("JPG;1"));
    // Read between the repeated pair and the third request, so the single encode for the repeat is
    // checked before the other quality adds its own.
    const int afterSamePair = cache.encodeCount();
    const QByteArray low = cache.bytes(pixmap, QStringLiteral("JPG;2"));

    // assert
    QCOMPARE(afterSamePair, 1);
    QCOMPARE(again, first);
    QCOMPARE(cache.encodeCount(), 2);
    // Another quality of the same picture is a separate entry with different bytes.
    QVERIFY(low != first);
}

void TestEncoding::cacheKeepsTheNewestPicturesPairsOnly()
{
    EncodedImageCache cache;
    const QPixmap a = makePixmap(8, 8);
    const QPixmap b = makePixmap(9, 9);
    const QString png = QStringLiteral("PNG");

    // Trace of encodeCount: (a, PNG) makes 1 and (a, JPG;0) makes 2; the repeat of (a, PNG) is a
    // hit, so the count stays 2.
    cache.bytes(a, png);
    cache.bytes(a, QStringLiteral("JPG;0"));
    cache.bytes(a, png);  // the same picture in the other format: still kept
    QCOMPARE(cache.encodeCount(), 2);

    cache.bytes(b, png);  // a newer picture: the older one's pairs go at once
    // Because b replaced a, this request encodes again and the count becomes 4; it also makes a
    // the newest picture once more.
    cache.bytes(a, png);
    QCOMPARE(cache.encodeCount(), 4);
    cache.bytes(a, QStringLiteral("JPG;0"));
    cache.bytes(a, QStringLiteral("JPG;2"));  // pushes out (a, PNG)
    // A third format of the same picture pushes out its oldest pair. After (a, JPG;0) at 5 and (a,
    // JPG;2) at 6, the PNG pair is gone and is encoded again at 7.
    cache.bytes(a, png);
    QCOMPARE(cache.encodeCount(), 7);

    // A changed pixmap is a new picture, even in the same variable.
    QPixmap c = makePixmap(8, 8);
    cache.bytes(c, png);
    // Filling the pixmap changes its cacheKey, so the next request is a miss: 8 for the first c, 9
    // after the fill.
    c.fill(Qt::red);
    const QByteArray red = cache.bytes(c, png);
    QCOMPARE(cache.encodeCount(), 9);
    // The pixel shows that the new bytes hold the red fill and are not the old picture's bytes.
    QCOMPARE(QImage::fromData(red).pixel(3, 3), qRgb(255, 0, 0));
}

void TestEncoding::cacheDecodesOnce()
{
    // arrange
    EncodedImageCache cache;
    const QPixmap pixmap = makePixmap(32, 32);
    const QString jpg = QStringLiteral("JPG;0");

    // act
    const QPixmap first = cache.decodedPixmap(pixmap, jpg);
    // The second call must hand back the pixmap decoded by the first, as the equal cacheKeys show;
    // the counts show that neither encode nor decode ran again.
    const QPixmap second = cache.decodedPixmap(pixmap, jpg);

    // assert: the JPG losses are visible, and the work was done once
    QCOMPARE(cache.encodeCount(), 1);
    QCOMPARE(cache.decodeCount(), 1);
    QCOMPARE(first.size(), pixmap.size());
    // The decoded pixmap equals a fresh decode of the cached bytes but differs from the source,
    // because JPG;0 is quality 20 and the round trip changes pixels.
    QCOMPARE(first.toImage().convertToFormat(QImage::Format_RGB32),
             QImage::fromData(cache.bytes(pixmap, jpg)).convertToFormat(QImage::Format_RGB32));
    QVERIFY(first.toImage().convertToFormat(QImage::Format_RGB32)
            != pixmap.toImage().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(second.cacheKey(), first.cacheKey());
}

void TestEncoding::saveImageWritesFormatNotName()
{
    // arrange
    QTemporaryDir dir;
    // The name ends in .png while the spec asks for JPG: the bytes follow the spec, and the name
    // is used exactly as given.
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    const QPixmap pixmap = makePixmap(30, 20);
    ImagePreview preview;
    preview.slotSetPixmap(pixmap);
    preview.slotSetFormat(QStringLiteral("JPG;1"));

    // act
    const bool saved = preview.saveImage(path);

    // assert: JPG at quality 70 under exactly the given name
    QVERIFY(saved);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // JPG;1 means quality 70, so the file must equal Qt's writer at 70.
    QCOMPARE(file.readAll(), referenceJpg(pixmap, 70));
    // The folder must hold just this one file: no extension was added to the name and no second
    // file was left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("picture.png")});
}

void TestEncoding::saveImageWithoutBytesLeavesFileAlone_data()
{
    QTest::addColumn<bool>("nullPixmap");
    QTest::addColumn<QString>("formatSpec");
    QTest::addColumn<bool>("fileExists");

    // There are two ways to have no bytes: a null pixmap with a valid spec, and a picture with an
    // unknown spec. Each is tried with and without a file already at the path.
    QTest::newRow("null pixmap, new file") << true << "PNG" << false;
    QTest::newRow("null pixmap, old file") << true << "PNG" << true;
    QTest::newRow("unknown format, new file") << false << "BMP;1" << false;
    QTest::newRow("unknown format, old file") << false << "BMP;1" << true;
}

void TestEncoding::saveImageWithoutBytesLeavesFileAlone()
{
    QFETCH(bool, nullPixmap);
    QFETCH(QString, formatSpec);
    QFETCH(bool, fileExists);
    // arrange
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.jpg"));
    if (fileExists) {
        // The QFile closes when it leaves this block, so the old content is on disk before the
        // save is tried.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    ImagePreview preview;
    if (!nullPixmap)
        preview.slotSetPixmap(makePixmap(4, 4));
    preview.slotSetFormat(formatSpec);
    // Only the unknown spec logs "Unknown format"; the null-pixmap rows use PNG and log nothing.
    if (formatSpec != QLatin1String("PNG"))
        QTest::ignoreMessage(QtDebugMsg, "Unknown format");

    // act
    const bool saved = preview.saveImage(path);

    // assert
    QVERIFY(!saved);
    // A failed save neither creates the file nor truncates an existing one.
    QCOMPARE(QFile::exists(path), fileExists);
    if (fileExists) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old content"));
    }
}

void TestEncoding::saveImageThroughDialog()
{
    // arrange
    const QPixmap pixmap = makePixmap(12, 6);
    ImagePreview preview;
    preview.slotSetPixmap(pixmap);
    preview.slotSetFormat(QStringLiteral("JPG;0"));
    const QString name = QStringLiteral("typed-name.png");
    QString startFolder;
    // The answerer waits for a QFileDialog, types the name, accepts it and stores in startFolder
    // the folder the dialog opened in.
    ModalAnswerer answerer(ModalAnswerer::acceptFileDialog(name, &startFolder));
    answerer.setClassName("QFileDialog");

    // act
    preview.slotSave();

    // assert: the dialog starts in the documents folder, the file lands there as typed
    QVERIFY(answerer.answered());
    const QString documents = QMWidgets::App::documentsDirectory(false);
    // documentsDirectory's result ends in a slash and the dialog's folder does not, hence the
    // appended separator.
    QCOMPARE(startFolder + QLatin1Char('/'), documents);
    QFile file(documents + name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // JPG;0 means quality 20.
    QCOMPARE(file.readAll(), referenceJpg(pixmap, 20));
}

GLYPH_APP_TEST_MAIN(TestEncoding, QMWidgets::App)
#include "tst_encoding.moc"
