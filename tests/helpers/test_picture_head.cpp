// The size a picture file's head states (read without the toolkit's readers) and the
// conversion's size limits.
#include "TestFiles.h"
#include "TestSupport.h"
#include "mdlPictureHead.h"
#include "mdlPubFunc.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using prt::test::BmpHeadClaiming;
using prt::test::Hex;
using prt::test::JpegHeadClaiming;
using prt::test::PngHeadClaiming;

TEST(PictureHead, SizeOfEachFormatsHead)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* format;
        bool sized;
        qint64 width, height;
    };
    const Case cases[] = {
        {"BMP", BmpHeadClaiming(640, 480), "bmp", true, 640, 480},
        {"BMP stored top-down", BmpHeadClaiming(640, -480), "bmp", true, 640, 480},
        {"BMP beyond int16", BmpHeadClaiming(100000, -70000), "bmp", true, 100000, 70000},
        {"BMP with a negative width", BmpHeadClaiming(-5, 3), "bmp", true, -5, 3},
        {"BMP of the 12-byte header, top-down",
         Hex("42 4D 1A 00 00 00 00 00 00 00 1A 00 00 00 0C 00 00 00 07 00 FD FF 01 00 18 00"), "bmp", true, 7, 3},
        {"BMP cut in the width", Hex("42 4D 1A 00 00 00 00 00 00 00 1A 00 00 00 28 00 00 00 07 00"), "bmp", false, 0, 0},
        // the reader takes a header size other than 40, 64, 108 and 124 as the 12-byte one
        {"BMP with a 52-byte header", Hex("42 4D 00 00 00 00 00 00 00 00 00 00 00 00 34 00 00 00 07 00 03 00 01 00 18 00"),
         "bmp", true, 7, 3},
        {"PNG", PngHeadClaiming(1000001, 3), "png", true, 1000001, 3},
        {"PNG of 2^32 - 1 dots", PngHeadClaiming(0xFFFFFFFFu, 1), "png", true, 4294967295LL, 1},
        {"PNG whose first chunk is not IHDR", Hex("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 44 41 54 00 00 00 10 00 00 00 10"),
         "png", false, 0, 0},
        {"PNG cut", Hex("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48 44 52 00 00"), "png", false, 0, 0},
        // GIF: screen 300 x 200 with a global colour table of 4 entries, a graphic
        // control extension and a comment before the frame
        {"GIF", Hex("47 49 46 38 39 61 2C 01 C8 00 81 00 00 000000 FFFFFF 000000 FFFFFF"
                    "21 F9 04 01 00 00 00 00 21 FE 03 41 42 43 00 2C 00 00 00 00 0A 00 0A 00 00 02"),
         "gif", true, 300, 200},
        // a screen of 0 x 0: the first frame's offset plus its size
        {"GIF with no screen size", Hex("47 49 46 38 37 61 00 00 00 00 00 00 00 2C 02 00 01 00 05 00 03 00 00 02"),
         "gif", true, 7, 4},
        {"GIF with no frame", Hex("47 49 46 38 39 61 0A 00 0A 00 00 00 00 3B"), "gif", false, 0, 0},
        {"GIF cut in its colour table", Hex("47 49 46 38 39 61 0A 00 0A 00 87 00 00 00 00"), "gif", false, 0, 0},
        {"JPEG", JpegHeadClaiming(65535, 2), "jpeg", true, 65535, 2},
        // an APP0 segment, fill bytes, a stuffed FF 00 and a restart marker before a
        // progressive frame
        {"JPEG with segments before the frame",
         Hex("FF D8 FF E0 00 04 AA BB 12 FF 00 FF FF D3 FF C2 00 0B 08 01 2C 02 58 01 01 11 00"), "jpeg", true, 600,
         300},
        {"JPEG ending before a frame", Hex("FF D8 FF E0 00 10 4A 46"), "jpeg", false, 0, 0},
        {"JPEG with a scan before any frame", Hex("FF D8 FF DA 00 08 01 01 00 00 3F 00 FF C0 00 0B 08 00 01 00 01"),
         "jpeg", false, 0, 0},
        {"no signature", QByteArray("a text file"), "", false, 0, 0},
        {"a GIF without its signature, read as a GIF by its name",
         Hex("38 00 47 61 49 00 46 37 00 00 00 00 00 2C 02 00 01 00 03 00 02 00 00 02"), "", false, 0, 0},
        {"nothing", QByteArray(), "", false, 0, 0},
    };
    // the GIF reader, taken for a file named .gif, skips the signature unchecked: a
    // screen 14150 dots wide and 0 high, a frame of 3 x 2 at (2, 1)
    const TPictureHead unsigned_ =
        ReadPictureHead(Hex("38 00 47 61 49 00 46 37 00 00 00 00 00 2C 02 00 01 00 03 00 02 00 00 02"), "gif");
    EXPECT_EQ(unsigned_.format, "gif");
    EXPECT_TRUE(unsigned_.sized);
    EXPECT_EQ(unsigned_.width, 14150);
    EXPECT_EQ(unsigned_.height, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TPictureHead h = ReadPictureHead(c.bytes);
        EXPECT_EQ(h.format, QByteArray(c.format));
        EXPECT_EQ(h.sized, c.sized);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
    }
}

TEST(PictureHead, AgreesWithTheDecodedPicture)
{
    QImage img(37, 11, QImage::Format_RGB32);
    img.fill(Qt::white);
    QList<QByteArray> files;
    for (const char* format : {"PNG", "BMP", "JPEG"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(img.save(&buffer, format)) << format;
        files << bytes;
    }
    // a 1 x 1 GIF; a 3 x 2 BMP stored top-down
    files << QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                        "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                        "\x00\x02\x02D\x01\x00;",
                        43);
    files << Hex("42 4D 4E 00 00 00 00 00 00 00 36 00 00 00 28 00 00 00 03 00 00 00 FE FF FF FF 01 00 18 00"
                 "00 00 00 00 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                 "000000 FFFFFF FFFFFF 000000 FFFFFF FFFFFF 000000 000000");
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.left(4).toStdString());
        const QImage decoded = QImage::fromData(bytes);
        ASSERT_FALSE(decoded.isNull());
        const TPictureHead h = ReadPictureHead(bytes);
        ASSERT_TRUE(h.sized);
        EXPECT_EQ(h.width, decoded.width());
        EXPECT_EQ(h.height, decoded.height());
    }
}

TEST(PictureHead, LimitsOfTheConversion)
{
    using V = TPictureVerdict;
    struct Case {
        const char* format;
        qint64 width, height;
        int bits;
        double scale;
        V verdict;
        int scaledWidth, scaledHeight;
    };
    const Case cases[] = {
        {"png", 800, 600, 32, 1.0, V::Ok, 800, 600},
        {"png", 101, 3, 32, 0.5, V::Ok, 50, 2},            // 50.5 rounds to even
        {"png", 65535, 1, 32, 1.0, V::Ok, 65535, 1},
        {"png", 65536, 1, 32, 1.0, V::TooWide, 65536, 1},
        {"png", 26215, 1, 32, 2.5, V::TooWide, 65538, 2},
        {"png", 1, 65536, 32, 1.0, V::TooTall, 1, 65536},
        {"png", 1, 174762, 32, 1.0, V::TooTall, 1, 174762},
        {"png", 1, 1000001, 32, 0.05, V::TooLarge, 0, 50000},   // the PNG reader's limit
        {"jpeg", 65501, 1, 32, 0.5, V::TooLarge, 32750, 0},     // the JPEG reader's limit
        {"jpeg", 1, 65500, 32, 1.0, V::Ok, 1, 65500},
        {"bmp", 16384, 16385, 32, 0.001, V::TooLarge, 16, 16},  // the BMP reader's limit
        {"gif", 8192, 8192, 32, 1.0, V::Ok, 8192, 8192},        // 256 MB at 4 bytes a pixel
        {"gif", 8192, 8193, 32, 0.1, V::TooLarge, 819, 819},
        {"png", 8192, 4096, 64, 0.1, V::Ok, 819, 410},          // 256 MB at 8 bytes a pixel
        {"png", 8192, 4097, 64, 0.1, V::TooLarge, 819, 410},
        {"png", 8192, 8193, 8, 0.1, V::TooLarge, 819, 819},     // under 32 bits counts as 32
        {"png", 4, 4, 32, 0.1, V::TooSmall, 0, 0},
        {"png", 0, 4, 32, 1.0, V::Unreadable, 0, 0},
        {"bmp", -3, 4, 32, 1.0, V::Unreadable, 0, 0},
        {"", 4294967295LL, 4294967295LL, 128, 0.0, V::TooLarge, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.width << " x " << c.height << " at " << c.scale);
        int sw = -1, sh = -1;
        EXPECT_EQ(PictureSizeVerdict(c.format, c.width, c.height, c.bits, c.scale, sw, sh), c.verdict);
        EXPECT_EQ(sw, c.scaledWidth);
        EXPECT_EQ(sh, c.scaledHeight);
    }
}

namespace {

QByteArray Encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buffer, format)) << format;
    return bytes;
}

// 4,300,000 bytes of APP1 segments (metadata, depth maps) after the start of a JPEG.
QByteArray WithLongApp1(const QByteArray& jpeg)
{
    QByteArray segments;
    while (segments.size() < 4300000)
        segments += Hex("FF E1 FF FF") + QByteArray(0xFFFF - 2, 'x');
    return jpeg.left(2) + segments + jpeg.mid(2);
}

} // namespace

TEST(PictureHead, TheLookAtTheFileTakesWhatTheReaderDecodes)
{
    QTemporaryDir dir;
    const auto file = prt::test::FileWriterIn(dir);
    QImage rgb(37, 11, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    const QByteArray jpeg = Encoded(rgb, "JPEG");
    const QByteArray bmp24 = Encoded(rgb, "BMP");
    const QByteArray bmp8 = Encoded(rgb.convertToFormat(QImage::Format_Indexed8), "BMP");
    const QByteArray bmp1 = Encoded(rgb.convertToFormat(QImage::Format_Mono), "BMP");
    // 9 x 3, two colours, a comment of 4,300,000 bytes in sub-blocks of 255 before the frame
    QByteArray gifComment = Hex("47 49 46 38 39 61 09 00 03 00 80 00 00 000000 FFFFFF 21 FE");
    for (int i = 0; i < 16863; ++i)
        gifComment += char(255) + QByteArray(255, 'c');
    gifComment += Hex("00 2C 00 00 00 00 09 00 03 00 00 02 02 44 01 00 3B");
    // a logical screen of 9 x 2048 whose first frame is 0 rows high: decoded at 9 x 2048
    const QByteArray emptyFrame =
        Hex("47 49 46 38 39 61 09 00 00 08 80 00 00 000000 FFFFFF 2C 00 00 00 00 09 00 00 00 00 02 02 44 01 00 3B");
    // 24 bits, 3 x 2 stored top-down, a colour-mask header (BITFIELDS) of 32 bits, 1 x 1
    const QByteArray topDown = Hex("42 4D 4E 00 00 00 00 00 00 00 36 00 00 00 28 00 00 00 03 00 00 00 FE FF FF FF"
                                   "01 00 18 00 00 00 00 00 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                   "00 00 000000 FFFFFF FFFFFF 000 000"
                                   "FFFFFF FFFFFF 000000 000 000");
    const QByteArray masks32 = Hex("42 4D 46 00 00 00 00 00 00 00 42 00 00 00 28 00 00 00 01 00 00 00 01 00 00 00"
                                   "01 00 20 00 03 00 00 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                   "00 00 0000FF00 00FF0000 FF000000 FFFFFFFF");
    using V = TPictureVerdict;
    struct Case {
        QString path;
        V verdict;
        int width, height;
    };
    const Case cases[] = {
        {file("depth-map.jpg", WithLongApp1(jpeg)), V::Ok, 37, 11},
        {file("comment.gif", gifComment), V::Ok, 9, 3},
        {file("empty-frame.gif", emptyFrame), V::Ok, 9, 2048},
        // named .gif, beginning as a JPEG does: the GIF reader, chosen by the name, decodes it
        {file("jpeg-start.gif", Hex("FF D8 46 38 32 61 09 00 01 00 80 00 00 000000 FFFFFF 21 F9 00 04 01 00 32 61 00"
                                    "2C 00 00 00 00 01 00 01 00 00 02 02 44 0B 00 2A 3B")),
         V::Ok, 9, 1},
        {file("whole24.bmp", bmp24), V::Ok, 37, 11},
        {file("whole8.bmp", bmp8), V::Ok, 37, 11},
        {file("whole1.bmp", bmp1), V::Ok, 37, 11},
        {file("topdown.bmp", topDown), V::Ok, 3, 2},
        {file("masks32.bmp", masks32), V::Ok, 1, 1},
        // pixel data cut short: the reader would return rows it never read
        {file("cut24.bmp", bmp24.chopped(1)), V::Unreadable, 37, 11},
        {file("cut8.bmp", bmp8.chopped(1)), V::Unreadable, 37, 11},
        {file("cut1.bmp", bmp1.chopped(1)), V::Unreadable, 37, 11},
        {file("cut-topdown.bmp", topDown.chopped(1)), V::Unreadable, 3, 2},
        {file("cut-masks32.bmp", masks32.chopped(1)), V::Unreadable, 1, 1},
        {file("rows-only-half.bmp", bmp24.left(bmp24.size() / 2)), V::Unreadable, 37, 11},
        // two frame headers: the reader refuses the head and tells no decoded format
        {file("two-frames.jpg", Hex("ffd8 ffc0 000b 0800 0500 0901 0111 00ff c000 0b08 0005 0009 0101 1100 ffd9")),
         V::Unreadable, 9, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const TPictureSource s = InspectPicture(c.path, 1.0);
        EXPECT_EQ(s.verdict, c.verdict);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        if (c.verdict != V::Ok)
            continue;
        // and the reader decodes it at that size
        QImageReader reader(c.path);
        reader.setAutoTransform(false);
        const QImage decoded = reader.read();
        EXPECT_EQ(decoded.size(), QSize(c.width, c.height));
    }
}

namespace {

// A run-length BMP (RLE8 for 8 bits a pixel, RLE4 for 4) of that size, palette black and
// white, with the given pixel data.
QByteArray RunLengthBmp(int width, int height, int bits, const QByteArray& data)
{
    const auto le = [](uint64_t v, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b += char((v >> (8 * i)) & 0xFF);
        return b;
    };
    const uint32_t offset = 14 + 40 + 8;
    return "BM" + le(offset + uint32_t(data.size()), 4) + le(0, 4) + le(offset, 4) + le(40, 4) + le(uint32_t(width), 4)
           + le(uint32_t(height), 4) + le(1, 2) + le(uint32_t(bits), 2) + le(bits == 8 ? 1 : 2, 4)
           + le(uint32_t(data.size()), 4) + le(0, 8) + le(2, 4) + le(0, 4) + Hex("00000000 FFFFFF00") + data;
}

QByteArray DataFile(const char* name)
{
    QFile f(prt::test::SourceDir() + QStringLiteral("/tests/helpers/data/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A row of the reader's image is the width rounded up to whole 4-byte units, and writers
// fill each row of run-length data out to that length, the last row too: what is written
// within that padding once the last row is complete is no damage. Beyond it, or back over
// the last row after a delta, the reader writes over rows already written: damaged.
TEST(PictureHead, RunLengthDataMayFillTheLastRowOutToItsPadding)
{
    struct Case {
        const char* what;
        int width, height, bits;
        QByteArray data;
        bool overrun, everyPixelWritten;
    };
    const Case cases[] = {
        // most 5 x 2: rows of 8 in the reader's image
        {"the padding as a run of its own", 5, 2, 8,
         Hex("0501 0300 0000 0101 0100 0301 0300 0000 0001"), false, true},
        {"the padding within the last run", 5, 2, 8, Hex("0800 0000 0100 0101 0600 0000 0001"), false, true},
        {"the padding within pixels as they stand", 5, 2, 8,
         Hex("0501 0300 0000 0003 01000100 0003 00000000 0000 0001"), false, true},
        {"the padding written by a count without its value", 5, 2, 8, Hex("0501 0300 0000 0501 03"), false, true},
        {"RLE4 written a byte (two pixels) at a time", 5, 2, 4, Hex("0610 0000 0601 0000 0001"), false, true},
        {"one row: the reader stops at its width", 5, 1, 8, Hex("0501 0300 0000 0001"), false, true},
        {"a run from the last row through its padding", 5, 2, 8, Hex("0501 0300 0000 0101 0100 0301 0400"), true,
         false},
        {"the padding, then one pixel more", 5, 2, 8, Hex("0501 0300 0000 0501 0300 0100"), true, false},
        {"the padding, then a delta back and a run", 5, 2, 8, Hex("0501 0300 0000 0501 0300 0002 0000 0100"), true,
         false},
        {"a count without its value past the padding", 5, 2, 8, Hex("0501 0300 0000 0501 04"), true, false},
        {"pixels as they stand past the padding", 5, 2, 8,
         Hex("0501 0300 0000 0003 01010100 0006 010101010101 0000"), true, false},
        {"RLE4 past the padding", 5, 2, 4, Hex("0610 0000 0901 0000"), true, false},
        // RLE4 pixels as they stand take half a byte each, padded to whole bytes: what
        // follows three of them in the padding is read after their two bytes
        {"RLE4 pixels in the padding, then a run past it", 5, 2, 4, Hex("0510 0000 0510 0003 1230 0111"), true,
         false},
        {"RLE4 pixels in the padding, then an end of line", 5, 2, 4, Hex("0510 0000 0510 0003 1230 0000 0511"),
         false, true},
        {"RLE4 pixels from the last row into its padding, then a run past it", 5, 2, 4,
         Hex("0510 0000 0007 12341230 0211"), true, false},
        {"RLE4 pixels from the last row into its padding, then an end of line", 5, 2, 4,
         Hex("0510 0000 0007 12341230 0000 0511"), false, true},
        {"one row: a delta back and a run", 5, 1, 8, Hex("0501 0002 0000 0101"), true, false},
        {"a width of whole 4-byte units has no padding", 8, 2, 8, Hex("0801 0000 0801 0100"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TPictureHead h = ReadPictureHead(RunLengthBmp(c.width, c.height, c.bits, c.data));
        ASSERT_TRUE(h.sized);
        EXPECT_FALSE(h.pixelsCut);
        EXPECT_EQ(h.pixelsOverrun, c.overrun);
        EXPECT_EQ(h.everyPixelWritten, c.everyPixelWritten);
    }
}

// Run-length BMPs an image editor wrote (RLE8, each row written out to its 4-byte stride)
// convert, to the same bitmap as the same pictures stored uncompressed by that editor.
TEST(PictureHead, AnImageEditorsRunLengthBmpsConvert)
{
    QTemporaryDir dir;
    const auto file = prt::test::FileWriterIn(dir);
    prt::test::MsgBoxRecorder boxes;
    for (const char* size : {"5x2", "70x6", "71x6", "73x6"}) {
        SCOPED_TRACE(size);
        const QByteArray rle = DataFile(qPrintable(QStringLiteral("rle8-%1.bmp").arg(QLatin1String(size))));
        const QByteArray plain = DataFile(qPrintable(QStringLiteral("plain-%1.bmp").arg(QLatin1String(size))));
        ASSERT_FALSE(rle.isEmpty());
        ASSERT_FALSE(plain.isEmpty());
        const TPictureHead h = ReadPictureHead(rle);
        EXPECT_FALSE(h.pixelsCut);
        EXPECT_FALSE(h.pixelsOverrun);
        EXPECT_TRUE(h.everyPixelWritten);
        const QString source = file(QStringLiteral("rle.bmp"), rle);
        EXPECT_EQ(InspectPicture(source, 1.0).verdict, TPictureVerdict::Ok);
        const QImage decoded = DecodePicture(source);
        const QImage reference = QImage::fromData(plain, "BMP");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), reference.convertToFormat(QImage::Format_RGB32));
        ASSERT_TRUE(ConvertImageToMonoBmp(source, dir.filePath(QStringLiteral("rle-out.bmp")), 1.0f));
        ASSERT_TRUE(ConvertImageToMonoBmp(file(QStringLiteral("plain.bmp"), plain),
                                          dir.filePath(QStringLiteral("plain-out.bmp")), 1.0f));
        QFile a(dir.filePath(QStringLiteral("rle-out.bmp"))), b(dir.filePath(QStringLiteral("plain-out.bmp")));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll());
    }
    EXPECT_TRUE(boxes.calls().empty());
    // the smallest: white, one black dot second from the left on the top row
    ASSERT_TRUE(ConvertImageToMonoBmp(file(QStringLiteral("rle.bmp"), DataFile("rle8-5x2.bmp")),
                                      dir.filePath(QStringLiteral("five.bmp")), 1.0f));
    const QImage dots(dir.filePath(QStringLiteral("five.bmp")));
    ASSERT_EQ(dots.size(), QSize(5, 2));
    QString rows;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            rows += qGray(dots.pixel(x, y)) < 128 ? QLatin1Char('#') : QLatin1Char('.');
    EXPECT_EQ(rows, QStringLiteral(".#...") + QStringLiteral("....."));
}

// Run-length data of megabytes, read from the bytes, from a device and from a file (which
// is read in large pieces): runs of every length, pixels as they stand and ends of line at
// every offset within those pieces, and the same verdicts each way.
TEST(PictureHead, LongRunLengthDataReadsTheSameEachWay)
{
    constexpr int kWidth = 4001;  // rows of 4004 in the reader's image: 3 pixels of padding
    constexpr int kHeight = 500;
    // a row: a run of 255 after 0, 1 or 2 single pixels, then single pixels and runs of 2
    // and 7 and 4 pixels as they stand, over and over, then single pixels up to the width
    const auto rowOf = [](int y) {
        QByteArray row = Hex("0101").repeated(y % 3) + Hex("FF02");
        int x = y % 3 + 255;
        for (int i = 0; x + 19 <= kWidth; ++i) {
            if (i % 9 < 6)
                row += Hex("0103"), x += 1;
            else if (i % 9 == 6)
                row += Hex("0204"), x += 2;
            else if (i % 9 == 7)
                row += Hex("0705"), x += 7;
            else
                row += Hex("0004 01020304"), x += 4;
        }
        for (; x < kWidth; ++x)
            row += Hex("0106");
        return row;
    };
    QByteArray rows;
    for (int y = 0; y < kHeight - 1; ++y)
        rows += rowOf(y) + Hex("0300 0000");
    const QByteArray row = rowOf(kHeight - 1);
    const QByteArray endOfBitmap = Hex("0000 0001");
    struct Case {
        const char* what;
        QByteArray data;
        bool cut, overrun, everyPixelWritten;
    };
    const Case cases[] = {
        {"whole, every row filled out to its padding", rows + row + Hex("0300") + endOfBitmap, false, false, true},
        {"the last row's padding and one pixel more", rows + row + Hex("0400") + endOfBitmap, false, true, false},
        {"ending half way", rows.left(rows.size() / 2 / 4 * 4), true, false, false},
        {"the last row ended early", rows + Hex("0107").repeated(2000) + endOfBitmap, false, false, false},
    };
    QTemporaryDir dir;
    const auto file = prt::test::FileWriterIn(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bmp = RunLengthBmp(kWidth, kHeight, 8, c.data);
        ASSERT_GT(bmp.size(), 1 << 20);
        QBuffer device;
        device.setData(bmp);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        for (const TPictureHead& h : {ReadPictureHead(bmp), ReadPictureHead(device)}) {
            EXPECT_TRUE(h.sized);
            EXPECT_EQ(h.pixelsCut, c.cut);
            EXPECT_EQ(h.pixelsOverrun, c.overrun);
            EXPECT_EQ(h.everyPixelWritten, c.everyPixelWritten);
        }
        const TPictureSource s = InspectPicture(file(QStringLiteral("long.bmp"), bmp), 1.0);
        EXPECT_EQ(s.verdict, c.cut || c.overrun ? TPictureVerdict::Unreadable : TPictureVerdict::Ok);
        EXPECT_EQ(s.everyPixelWritten, c.everyPixelWritten);
    }
}
