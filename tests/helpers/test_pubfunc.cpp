// The shared helper module: pictures, printer list file, numbers, file names, option
// file, text files, window font.
#include "FileSizeLimit.h"
#include "HeapFill.h"
#include "PrtIni.h"
#include "PrtPorts.h"
#include "PrtTexts.h"
#include "TestSupport.h"
#include "mdlCurrentPrinter.h"
#include "mdlModuleState.h"
#include "mdlPictureHead.h"
#include "mdlPubFunc.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

uint32_t LE32(const QByteArray& b, int at)
{
    return uint32_t(uchar(b[at])) | uint32_t(uchar(b[at + 1])) << 8 |
           uint32_t(uchar(b[at + 2])) << 16 | uint32_t(uchar(b[at + 3])) << 24;
}

uint16_t LE16(const QByteArray& b, int at)
{
    return uint16_t(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

// A program folder of its own with texts for the boxes.
class PubFuncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        env = std::make_unique<prt::test::ScopedEnv>("PRT_EXE_DIR", dir.path());
        prt::SetLangText("_MSG_Title_Error", "Error");
        prt::SetLangText("_Err_FileNotExist", "File not found");
        prt::SetLangText("_E_IC", "Picture type not supported");
        prt::SetLangText("_E_ITW", "Picture too wide");
        prt::SetLangText("_E_IC_TooTall", "{0} high, at most {1}");
        prt::SetLangText("_E_IC_TooLarge", "{0} x {1} is too large");
        prt::SetLangText("_E_IC_Unreadable", "Picture data damaged");
        prt::SetLangText("_Err_FileNameLength", "Name longer than %d bytes");
        prt::SetLangText("msgASCIIFileName", "ASCII names without blanks only");
    }
    void TearDown() override { prt::ClearLangTexts(); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    std::unique_ptr<prt::test::ScopedEnv> env;
};

} // namespace

TEST_F(PubFuncTest, MonoBitmapSizeHeaderAndPixels)
{
    // 101 x 3: left half black, right half white; a transparent column counts as white
    QImage img(101, 3, QImage::Format_ARGB32);
    img.fill(Qt::white);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 40; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(img.save(path("pic.png")));

    struct Case {
        float scale;
        int w, h;
    } cases[] = {{0.5f, 50, 2}, {1.0f, 101, 3}, {2.0f, 202, 6}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ConvertImageToMonoBmp(path("pic.png"), path("out.bmp"), c.scale)) << c.scale;
        const QByteArray b = ReadAll(path("out.bmp"));
        ASSERT_GE(b.size(), 62);
        EXPECT_EQ(b.left(2), QByteArray("BM"));
        EXPECT_EQ(LE32(b, 2), uint32_t(b.size()));
        EXPECT_EQ(LE32(b, 10), 62u);       // pixel data after headers and 2-entry palette
        EXPECT_EQ(LE32(b, 14), 40u);
        EXPECT_EQ(int(LE32(b, 18)), c.w);
        EXPECT_EQ(int(LE32(b, 22)), c.h);
        EXPECT_EQ(LE16(b, 26), 1);         // planes
        EXPECT_EQ(LE16(b, 28), 1);         // bits per pixel
        EXPECT_EQ(LE32(b, 30), 0u);        // uncompressed
        const uint32_t row = ((c.w + 31) / 32) * 4;
        EXPECT_EQ(LE32(b, 34), row * c.h);
        EXPECT_EQ(b.mid(54, 8), prt::test::Hex("00 00 00 00 FF FF FF 00"));
        // first pixel black (bit 0), last pixel white (bit 1)
        const QImage back = QImage::fromData(b, "BMP");
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.size(), QSize(c.w, c.h));
        EXPECT_EQ(qGray(back.pixel(0, 0)), 0);
        EXPECT_EQ(qGray(back.pixel(c.w - 1, c.h - 1)), 255);
    }
}

TEST_F(PubFuncTest, MonoBitmapFromJpegAndGif)
{
    QImage img(10, 4, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(img.save(path("pic.jpg"), "JPEG", 100));
    ASSERT_TRUE(QFile::copy(path("pic.jpg"), path("pic.jpeg")));
    // a 1 x 1 GIF whose only pixel is transparent: counts as white
    WriteAll(path("dot.gif"), QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                                         "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                                         "\x00\x02\x02D\x01\x00;", 43));
    for (const char* name : {"pic.jpg", "pic.jpeg"}) {
        ASSERT_TRUE(ConvertImageToMonoBmp(path(name), path("out.bmp"), 1.0f)) << name;
        const QImage back(path("out.bmp"), "BMP");
        ASSERT_EQ(back.size(), QSize(10, 4));
        EXPECT_EQ(qGray(back.pixel(1, 1)), 0);
        EXPECT_EQ(qGray(back.pixel(8, 2)), 255);
    }
    // an orientation tag (EXIF "turn 90 degrees") does not turn the picture: the pixels
    // as stored
    QByteArray jpeg = ReadAll(path("pic.jpg"));
    jpeg.insert(2, prt::test::Hex("FF E1 00 22 45 78 69 66 00 00 49 49 2A 00 08 00 00 00 01 00"
                                  "12 01 03 00 01 00 00 00 06 00 00 00 00 00 00 00"));
    WriteAll(path("turned.jpg"), jpeg);
    ASSERT_TRUE(ConvertImageToMonoBmp(path("turned.jpg"), path("out.bmp"), 1.0f));
    EXPECT_EQ(QImage(path("out.bmp"), "BMP").size(), QSize(10, 4));
    ASSERT_TRUE(ConvertImageToMonoBmp(path("dot.gif"), path("out.bmp"), 2.0f));
    const QImage dot(path("out.bmp"), "BMP");
    ASSERT_EQ(dot.size(), QSize(2, 2));
    EXPECT_EQ(qGray(dot.pixel(0, 0)), 255);
}

TEST_F(PubFuncTest, MonoBitmapRefusals)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::black);
    ASSERT_TRUE(img.save(path("pic.png")));
    ASSERT_TRUE(img.save(path("PIC.PNG"), "PNG"));
    WriteAll(path("pic.tif"), "not a picture");
    WriteAll(path("broken.png"), "not a picture");
    // pictures that decode (a few kilobytes each) but are too high or wide once scaled
    for (const auto& [name, w, h] : {std::tuple{"line.png", 1, 174762}, std::tuple{"line25.png", 1, 26215},
                                     std::tuple{"wide.png", 70000, 1}}) {
        QImage line(w, h, QImage::Format_RGB32);
        line.fill(Qt::black);
        ASSERT_TRUE(line.save(path(name)));
    }
    // heads that state a size, no pixels
    WriteAll(path("over-reader.png"), prt::test::PngHeadClaiming(1000001, 2));
    WriteAll(path("over-reader.jpg"), prt::test::JpegHeadClaiming(3, 65501));
    // a good head, and no pixel data: refused by the decoder, not by the look at the head
    WriteAll(path("damaged.png"), prt::test::PngHeadClaiming(4, 4));
    // copies cut short in their pixel data
    QImage photo(37, 11, QImage::Format_RGB32);
    photo.fill(Qt::white);
    for (const char* format : {"png", "bmp"}) {
        ASSERT_TRUE(photo.save(path(QString("whole.%1").arg(format))));
        const QByteArray whole = ReadAll(path(QString("whole.%1").arg(format)));
        WriteAll(path(QString("cut.%1").arg(format)), whole.chopped(20));
    }
    // a folder that is a file: the bitmap cannot be written
    WriteAll(path("folder"), "a file");
    prt::test::MsgBoxRecorder rec;
    struct Case {
        const char* source;
        float scale;
        const char* text;
        const char* target = "out.bmp";
    } cases[] = {
        {"missing.png", 1.0f, "File not found"},
        {"pic.tif", 1.0f, "Picture type not supported"},
        {"broken.png", 1.0f, "Picture type not supported"},
        {"pic.png", 0.1f, "Picture type not supported"},  // 0.4 dots
        {"damaged.png", 1.0f, "Picture data damaged"},
        {"cut.png", 1.0f, "Picture data damaged"},
        {"cut.bmp", 1.0f, "Picture data damaged"},
        {"whole.png", 1.0f, "Picture type not supported", "folder/out.bmp"},
        {"wide.png", 1.0f, "Picture too wide"},
        {"line.png", 1.0f, "174762 high, at most 65535"},
        {"line25.png", 2.5f, "65538 high, at most 65535"},
        {"over-reader.png", 0.05f, "1000001 x 2 is too large"},
        {"over-reader.jpg", 1.0f, "3 x 65501 is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        rec.clear();
        EXPECT_FALSE(ConvertImageToMonoBmp(path(c.source), path(c.target), c.scale));
        EXPECT_EQ(rec.calls().size(), 1u) << "every refusal is told";
        if (rec.calls().empty())
            continue;
        EXPECT_EQ(rec.calls()[0].text, c.text);
        EXPECT_EQ(rec.calls()[0].caption, "Error");
        EXPECT_EQ(rec.calls()[0].flags, 16u);
        EXPECT_FALSE(QFile::exists(path(c.target)));
    }
    for (const char* format : {"png", "bmp"})
        EXPECT_TRUE(ConvertImageToMonoBmp(path(QString("whole.%1").arg(format)), path("out.bmp"), 1.0f)) << format;
}

TEST_F(PubFuncTest, MonoBitmapFromATopDownBmp)
{
    // 3 x 2, 24 bits, stored top-down (negative height): top row black, white, white;
    // bottom row white, white, black
    WriteAll(path("topdown.bmp"),
             prt::test::Hex("42 4D 4E 00 00 00 00 00 00 00 36 00 00 00 28 00 00 00 03 00 00 00 FE FF FF FF 01 00 18 00"
                            "00 00 00 00 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                            "000000 FFFFFF FFFFFF 000000 FFFFFF FFFFFF 000000 000000"));
    prt::test::MsgBoxRecorder rec;
    ASSERT_TRUE(ConvertImageToMonoBmp(path("topdown.bmp"), path("out.bmp"), 1.0f));
    EXPECT_TRUE(rec.calls().empty());
    const QImage back(path("out.bmp"), "BMP");
    ASSERT_EQ(back.size(), QSize(3, 2));
    EXPECT_EQ(qGray(back.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(back.pixel(2, 0)), 255);
    EXPECT_EQ(qGray(back.pixel(0, 1)), 255);
    EXPECT_EQ(qGray(back.pixel(2, 1)), 0);
}

namespace {

using prt::test::DirtyFreedHeap;

// A 16 x 16 BMP of `bits` bits a pixel compressed with RLE8 (bits 8), RLE4 (bits 4) or
// not at all (compression 0), with the given palette (black and white unless told) and
// pixel data.
QByteArray Bmp16(int bits, int compression, const QByteArray& data,
                 const QList<QRgb>& palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)})
{
    auto le32 = [](uint32_t v) {
        QByteArray b;
        for (int i = 0; i < 4; ++i)
            b += char((v >> (8 * i)) & 0xFF);
        return b;
    };
    const uint32_t offset = 54 + 4 * uint32_t(palette.size());
    QByteArray b = "BM" + le32(offset + uint32_t(data.size())) + le32(0) + le32(offset);
    b += le32(40) + le32(16) + le32(16) + char(1) + char(0) + char(bits) + char(0);
    b += le32(uint32_t(compression)) + le32(uint32_t(data.size())) + le32(0) + le32(0);
    b += le32(uint32_t(palette.size())) + le32(0);
    for (QRgb c : palette)
        b += char(qBlue(c)) + QByteArray(1, char(qGreen(c))) + char(qRed(c)) + char(0);
    return b + data;
}

QByteArray RunLengthBmp16(int bits, const QByteArray& data,
                          const QList<QRgb>& palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)})
{
    return Bmp16(bits, bits == 8 ? 1 : 2, data, palette);
}

// 256 greys from white (entry 0) to black (entry 255).
QList<QRgb> FallingGreys()
{
    QList<QRgb> p;
    for (int i = 0; i < 256; ++i)
        p << qRgb(255 - i, 255 - i, 255 - i);
    return p;
}

// The rows of a 1-bit bitmap file, top row first: '#' black, '.' white; a line each.
std::string RowsOf(const QString& bmpPath)
{
    const QImage img(bmpPath, "BMP");
    QStringList rows;
    for (int y = 0; y < img.height(); ++y) {
        QString row;
        for (int x = 0; x < img.width(); ++x)
            row += qGray(img.pixel(x, y)) < 128 ? QLatin1Char('#') : QLatin1Char('.');
        rows << row;
    }
    return rows.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST_F(PubFuncTest, MonoBitmapOfARunLengthBmpPrintsUnwrittenPixelsAsNoDots)
{
    const QString white(16, QLatin1Char('.'));
    const QString black(16, QLatin1Char('#'));
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList rows;  // top row first
    } cases[] = {
        // the bottom row white, then end of line and end of bitmap
        {"ended-early.bmp",
         prt::test::Hex("424d44000000000000003e0000002800000010000000100000000100080001000000060000000000000000000000"
                        "020000000000000000000000ffffff00100100000001"),
         QStringList(16, white)},
        // 4 black, a delta 8 to the right, 4 black, end of line, a delta 13 rows up,
        // a black row, end of bitmap
        {"delta.bmp", RunLengthBmp16(8, prt::test::Hex("0400 00020800 0400 0000 0002000D 1000 0001")),
         QStringList(1, white) << black << QStringList(13, white) << "####........####"},
        // RLE4: 8 black and end of line; 4 pixels as they stand (0 1 1 0); end of bitmap
        {"rle4-ended-early.bmp", RunLengthBmp16(4, prt::test::Hex("0800 0000 00040110 0001")),
         QStringList(14, white) << "#..#............" << "########........"},
        // every row ended by its end of line, no end of bitmap: whole
        {"rows-ended.bmp", RunLengthBmp16(8, QByteArray("\x10\x00\x00\x00", 4).repeated(16)),
         QStringList(16, black)},
        // every pixel written, the data ends right after the last row's: whole
        {"rle8-ends-after-the-last-pixel.bmp",
         RunLengthBmp16(8, prt::test::Hex("1000 0000").repeated(15) + prt::test::Hex("1000")), QStringList(16, black)},
        {"rle4-ends-after-the-last-pixel.bmp",
         RunLengthBmp16(4, prt::test::Hex("1000 0000").repeated(15) + prt::test::Hex("0800 0800")),
         QStringList(16, black)},
        // the bottom row black, an end of line, a delta 14 rows up to the last row, that
        // row black, no end of bitmap
        {"delta-to-the-last-row.bmp", RunLengthBmp16(8, prt::test::Hex("1000 0000 0002000E 1000")),
         QStringList(1, black) << QStringList(14, white) << black},
        // every pixel written, then an end of line: the reader stops there, whatever follows
        {"rle8-an-end-of-line-after-the-last-pixel.bmp",
         RunLengthBmp16(8, prt::test::Hex("1000 0000").repeated(16) + prt::test::Hex("0501 0300")),
         QStringList(16, black)},
        // every pixel written, then a delta and the data's end: nothing more is written
        {"rle8-a-delta-after-the-last-pixel.bmp",
         RunLengthBmp16(8, prt::test::Hex("1000 0000").repeated(15) + prt::test::Hex("1000 00020100")),
         QStringList(16, black)},
        // 256 colours, entry 255 black: a black bottom row ended by the end of bitmap
        {"256-colours-ended-early.bmp", RunLengthBmp16(8, prt::test::Hex("10FF 0000 0001"), FallingGreys()),
         QStringList(15, white) << black},
        // not run-length: a whole 16 x 2 1-bit picture whose palette begins with white
        {"mono-white-first.bmp",
         prt::test::Hex("424d46000000000000003e000000280000001000000002000000010001000000000008000000"
                        "00000000000000000000000000000000 ffffff00 00000000 f00f0000 0ff00000"),
         QStringList{"....########....", "####........####"}},
        // not run-length: a whole 2 x 1 32-bit picture with an alpha mask, opaque black and
        // transparent (white over white)
        {"alpha.bmp",
         prt::test::Hex("424d82000000000000007a0000006c00000002000000010000000100200003000000080000000000000000000000"
                        "00000000000000000000ff0000ff0000ff000000000000ff4247527300000000000000000000000000000000"
                        "0000000000000000000000000000000000000000000000000000000000000000"
                        "000000ff 00000000"),
         QStringList{"#."}},
    };
    prt::test::MsgBoxRecorder rec;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(path(c.name), c.bytes);
        // whatever the memory the decoding is given held before
        for (const int fill : {-1, 0x00, 0x01, 0xFF, 0xAA}) {
            SCOPED_TRACE(fill);
            if (fill >= 0)
                DirtyFreedHeap(uint8_t(fill));
            const bool converted = ConvertImageToMonoBmp(path(c.name), path("out.bmp"), 1.0f);
            EXPECT_TRUE(converted);
            if (converted)
                EXPECT_EQ(RowsOf(path("out.bmp")), c.rows.join(QLatin1Char('\n')).toStdString());
        }
    }
    EXPECT_TRUE(rec.calls().empty());
    // Run-length data that runs out before its end of bitmap and before its last row is a
    // copy cut short: refused as damaged, as a cut uncompressed BMP is.
    const struct {
        const char* name;
        QByteArray bytes;
    } cut[] = {
        // rows black, white, black, white from the bottom, then the bytes end
        {"cut.bmp",
         prt::test::Hex("424d80000000000000003e0000002800000010000000100000000100080001000000420000000000000000000000"
                        "020000000000000000000000ffffff0010000000100100001000000010010000")},
        {"rle4-cut.bmp", RunLengthBmp16(4, prt::test::Hex("1000 0000 0600"))},
        {"cut-in-absolute.bmp", RunLengthBmp16(8, prt::test::Hex("0005 0101"))},
        {"cut-in-delta.bmp", RunLengthBmp16(8, prt::test::Hex("0400 0002 08"))},
        {"cut-after-a-count.bmp", RunLengthBmp16(4, prt::test::Hex("1000 0000 06"))},
        {"no-pixel-data.bmp", RunLengthBmp16(8, QByteArray())},
        // the data ends half way through the last row, reached row by row or by a delta
        {"last-row-half.bmp", RunLengthBmp16(8, prt::test::Hex("1000 0000").repeated(15) + prt::test::Hex("0800"))},
        {"rle4-last-row-half.bmp",
         RunLengthBmp16(4, prt::test::Hex("1000 0000").repeated(15) + prt::test::Hex("0800"))},
        {"delta-to-half-the-last-row.bmp", RunLengthBmp16(8, prt::test::Hex("1000 0000 0002000E 0800"))},
    };
    // Run-length data that goes on writing once its last row is complete: the reader
    // writes over rows it has already written (a count without its value byte: a byte of
    // its own memory), where other readers stop. Refused as damaged, and not decoded.
    const QByteArray blackRows = prt::test::Hex("1000 0000").repeated(15) + prt::test::Hex("1000");
    const struct {
        const char* name;
        QByteArray bytes;
    } overrun[] = {
        {"rle8-a-count-after-the-last-pixel.bmp", RunLengthBmp16(8, blackRows + prt::test::Hex("05"))},
        {"rle4-a-count-after-the-last-pixel.bmp", RunLengthBmp16(4, blackRows + prt::test::Hex("05"))},
        {"rle8-a-run-after-the-last-pixel.bmp", RunLengthBmp16(8, blackRows + prt::test::Hex("0501 0001"))},
        {"rle4-a-run-after-the-last-pixel.bmp", RunLengthBmp16(4, blackRows + prt::test::Hex("0511"))},
        {"rle8-pixels-after-the-last-pixel.bmp", RunLengthBmp16(8, blackRows + prt::test::Hex("0003 01010100"))},
        {"rle8-a-delta-and-a-run-after-the-last-pixel.bmp",
         RunLengthBmp16(8, blackRows + prt::test::Hex("00020300 0201"))},
        {"rle8-a-run-past-the-last-row.bmp",
         RunLengthBmp16(8, prt::test::Hex("1000 0000").repeated(15) + prt::test::Hex("0C00 0801"))},
        {"rle4-pixels-past-the-last-row.bmp",
         RunLengthBmp16(4, prt::test::Hex("1000 0000").repeated(15) + prt::test::Hex("0C00 0006 111111"))},
        {"rle8-a-delta-beyond-the-last-row-then-a-run.bmp",
         RunLengthBmp16(8, prt::test::Hex("1000 0000 0002000F 0301"))},
    };
    for (const auto& c : overrun) {
        SCOPED_TRACE(c.name);
        WriteAll(path(c.name), c.bytes);
        rec.clear();
        EXPECT_FALSE(ConvertImageToMonoBmp(path(c.name), path("out.bmp"), 1.0f));
        EXPECT_EQ(rec.calls().size(), 1u);
        if (!rec.calls().empty())
            EXPECT_EQ(rec.calls()[0].text, "Picture data damaged");
        EXPECT_TRUE(DecodePicture(path(c.name)).isNull());
    }
    for (const auto& c : cut) {
        SCOPED_TRACE(c.name);
        WriteAll(path(c.name), c.bytes);
        rec.clear();
        EXPECT_FALSE(ConvertImageToMonoBmp(path(c.name), path("out.bmp"), 1.0f));
        ASSERT_EQ(rec.calls().size(), 1u);
        EXPECT_EQ(rec.calls()[0].text, "Picture data damaged");
    }
}

// A BMP is decoded a second time (into an image filled otherwise) only where its data can
// leave pixels unwritten: run-length data that ends early, ends a row early or passes
// pixels over. Pictures of 256 colours that use entry 255 (the first fill) are read once.
TEST_F(PubFuncTest, ABmpIsDecodedTwiceOnlyWhereItsDataCanLeavePixelsUnwritten)
{
    QByteArray rows8;  // 16 rows of 16 bytes: 0, 17, 34 ... 255 in each row
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            rows8 += char(x * 17);
    QByteArray runs;  // the same, a run of 16 a row, each row ended
    for (int y = 0; y < 16; ++y)
        runs += char(16) + QByteArray(1, char(y * 17)) + QByteArray(2, '\0');
    const struct {
        const char* name;
        QByteArray bytes;
        int decodes;
    } cases[] = {
        {"uncompressed-256.bmp", Bmp16(8, 0, rows8, FallingGreys()), 1},
        {"rle8-256-rows-ended.bmp", RunLengthBmp16(8, runs + prt::test::Hex("0001"), FallingGreys()), 1},
        {"rle8-256-without-an-end.bmp", RunLengthBmp16(8, runs.chopped(2), FallingGreys()), 1},
        {"rle4-whole.bmp", RunLengthBmp16(4, prt::test::Hex("1001 0000").repeated(16) + prt::test::Hex("0001")), 1},
        {"mono.bmp", Bmp16(1, 0, prt::test::Hex("F00F0000").repeated(16)), 1},
        {"rle8-256-ended-early.bmp", RunLengthBmp16(8, prt::test::Hex("10FF 0000 0001"), FallingGreys()), 2},
        {"rle8-256-rows-half.bmp", RunLengthBmp16(8, prt::test::Hex("08FF 0000").repeated(16), FallingGreys()), 2},
        {"rle8-delta.bmp", RunLengthBmp16(8, prt::test::Hex("0400 00020800 0400 0000 0002000D 1000 0001")), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(path(c.name), c.bytes);
        int decodes = 0;
        const QImage image = DecodePicture(path(c.name), &decodes);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(16, 16));
        EXPECT_EQ(decodes, c.decodes);
        // and as the conversion asks, after its look at the file
        const TPictureSource inspected = InspectPicture(path(c.name), 1.0);
        ASSERT_EQ(inspected.verdict, TPictureVerdict::Ok);
        decodes = 0;
        EXPECT_EQ(DecodePicture(path(c.name), &decodes, &inspected), image);
        EXPECT_EQ(decodes, c.decodes);
    }
}

// A GIF whose first frame is smaller than its screen and has a colour table of its own:
// the screen around the frame prints as no dots, whatever the memory held before; the
// frame's own pixels keep their colours.
TEST_F(PubFuncTest, MonoBitmapOfAGifFrameSmallerThanItsScreenPrintsTheRestAsNoDots)
{
    // 4 x 4 screen, global table black and white, background 0 (black); a 2 x 2 frame at
    // (1, 1) with its own table black and white, all four pixels 0 (black), LZW minimum
    // code size 2: clear, 0, 0, 0, 0, end
    const QByteArray gif = prt::test::Hex("474946383961 0400 0400 80 00 00 000000 ffffff"
                                          "2c 0100 0100 0200 0200 80 000000 ffffff"
                                          "02 03 040005 00 3b");
    // the same with an interlaced frame whose table lists white first, pixels 1 (black)
    const QByteArray interlaced = prt::test::Hex("474946383961 0400 0400 80 00 00 000000 ffffff"
                                                 "2c 0100 0100 0200 0200 c0 ffffff 000000"
                                                 "02 03 4c1205 00 3b");
    const QStringList rows{"....", ".##.", ".##.", "...."};
    prt::test::MsgBoxRecorder rec;
    for (const auto& [name, bytes] : {std::pair{"frame.gif", gif}, std::pair{"interlaced.gif", interlaced}}) {
        SCOPED_TRACE(name);
        WriteAll(path(name), bytes);
        for (const int fill : {-1, 0x00, 0x01, 0xFF, 0xAA}) {
            SCOPED_TRACE(fill);
            if (fill >= 0)
                DirtyFreedHeap(uint8_t(fill));
            ASSERT_TRUE(ConvertImageToMonoBmp(path(name), path("out.bmp"), 1.0f));
            EXPECT_EQ(RowsOf(path("out.bmp")), rows.join(QLatin1Char('\n')).toStdString());
        }
    }
    EXPECT_TRUE(rec.calls().empty());
}

namespace {

// A GIF: the header ("GIF89a" unless told), a screen of sw x sh with a global colour
// table when `global` is not empty (background index bg), then one frame at (left, top)
// of fw x fh with a table of its own when `local` is not empty, its pixel indices
// `pixels` (row by row; fewer than fw x fh when the frame ends early) coded as literal
// codes between clear codes, so every code has the same width.
struct TGif {
    QByteArray signature = "GIF89a";
    int sw = 0, sh = 0;
    QList<QRgb> global;  // 2, 4, ... 256 entries
    int bg = 0;
    int left = 0, top = 0, fw = 0, fh = 0;
    QList<QRgb> local;
    QList<int> pixels;
};

QByteArray Table(const QList<QRgb>& colours)
{
    QByteArray t;
    for (QRgb c : colours)
        t += char(qRed(c)), t += char(qGreen(c)), t += char(qBlue(c));
    return t;
}

int TableBits(qsizetype entries)
{
    int n = 0;
    while ((qsizetype(2) << n) < entries)
        ++n;
    return n;  // 2 << n entries
}

QByteArray GifBytes(const TGif& g)
{
    auto le16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); };
    QByteArray b = g.signature + le16(g.sw) + le16(g.sh);
    b += char(g.global.isEmpty() ? 0 : 0x80 | TableBits(g.global.size()));
    b += char(g.bg);
    b += char(0);
    b += Table(g.global);
    b += char(0x2C) + le16(g.left) + le16(g.top) + le16(g.fw) + le16(g.fh);
    b += char(g.local.isEmpty() ? 0 : 0x80 | TableBits(g.local.size()));
    b += Table(g.local);
    const int minCode = std::max(2, TableBits(std::max(g.global.size(), g.local.size())) + 1);
    const int clear = 1 << minCode, width = minCode + 1;
    QList<int> codes{clear};
    for (qsizetype i = 0; i < g.pixels.size(); ++i) {
        if (i > 0 && i % (clear - 2) == 0)
            codes << clear;  // before the codes would widen
        codes << g.pixels[i];
    }
    codes << clear + 1;
    QByteArray data;
    uint32_t acc = 0;
    int bits = 0;
    for (int c : codes) {
        acc |= uint32_t(c) << bits;
        for (bits += width; bits >= 8; bits -= 8, acc >>= 8)
            data += char(acc & 0xFF);
    }
    if (bits > 0)
        data += char(acc & 0xFF);
    b += char(minCode);
    for (qsizetype at = 0; at < data.size(); at += 255)
        b += char(std::min<qsizetype>(255, data.size() - at)) + data.mid(at, 255);
    b += char(0);
    b += char(0x3B);
    return b;
}

// Rows of '#' and '.' for a frame of fw x fh on a screen of sw x sh: `frame` gives the
// frame's rows, the rest is white.
QStringList OnScreen(int sw, int sh, int left, int top, const QStringList& frame)
{
    QStringList rows(sh, QString(sw, QLatin1Char('.')));
    for (int y = 0; y < frame.size(); ++y)
        for (int x = 0; x < frame[y].size(); ++x)
            if (top + y < sh && left + x < sw)
                rows[top + y][left + x] = frame[y][x];
    return rows;
}

} // namespace

// The screen of a GIF around its first frame prints as no dots whatever the colour tables
// hold and whatever the memory held before; the frame's own pixels keep their colours.
TEST_F(PubFuncTest, MonoBitmapOfAGifPrintsTheScreenAroundItsFirstFrameAsNoDots)
{
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    const QRgb darkGrey = qRgb(112, 112, 110), soot = qRgb(44, 43, 42), light = qRgb(200, 200, 200);
    // a 5 x 3 frame at (4, 2) on a 12 x 7 screen: indices 0 1 0 1 0 / 1 1 1 1 1 / 0 0 0 0 0
    const QList<int> pattern{0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        TGif gif;
        QStringList frameRows;
    } cases[] = {
        // the frame's own table holds dark colours only; the global one black and white
        {"dark-own-table.gif", {"GIF89a", 12, 7, {black, white}, 1, 4, 2, 5, 3, {darkGrey, soot}, pattern},
         {"#####", "#####", "#####"}},
        // the same with a frame table of 256 dark colours (no index is left beyond it)
        {"dark-256-colour-table.gif",
         {"GIF89a", 12, 7, {black, white, black, white}, 1, 4, 2, 5, 3, QList<QRgb>(256, darkGrey), pattern},
         {"#####", "#####", "#####"}},
        // no global table; the frame's own table white and black
        {"no-global-table.gif", {"GIF89a", 12, 7, {}, 0, 4, 2, 5, 3, {white, black}, pattern},
         {".#.#.", "#####", "....."}},
        // no table of the frame's own; the global table's background (0) dark
        {"dark-background.gif", {"GIF89a", 12, 7, {soot, light, black, white}, 0, 4, 2, 5, 3, {}, pattern},
         {"#.#.#", ".....", "#####"}},
        // a frame reaching beyond the screen's right edge
        {"beyond-the-edge.gif", {"GIF89a", 12, 7, {soot, white}, 0, 9, 5, 5, 3, {}, pattern},
         {"#.#.#", ".....", "#####"}},
    };
    prt::test::MsgBoxRecorder rec;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(path(c.name), GifBytes(c.gif));
        const QStringList rows = OnScreen(c.gif.sw, c.gif.sh, c.gif.left, c.gif.top, c.frameRows);
        for (const int fill : {-1, 0x00, 0x01, 0xFF, 0xAA}) {
            SCOPED_TRACE(fill);
            if (fill >= 0)
                DirtyFreedHeap(uint8_t(fill));
            ASSERT_TRUE(ConvertImageToMonoBmp(path(c.name), path("out.bmp"), 1.0f));
            EXPECT_EQ(RowsOf(path("out.bmp")), rows.join(QLatin1Char('\n')).toStdString());
        }
    }
    // a frame wholly off the screen, with a black table of its own: a blank label
    WriteAll(path("off-screen.gif"),
             GifBytes({"GIF89a", 8, 4, {black, black}, 0, 20, 1, 2, 2, {black, black}, {0, 0, 0, 0}}));
    ASSERT_TRUE(ConvertImageToMonoBmp(path("off-screen.gif"), path("out.bmp"), 1.0f));
    EXPECT_EQ(RowsOf(path("out.bmp")), QStringList(4, "........").join(QLatin1Char('\n')).toStdString());
    // A frame with a table of its own whose data ends after its first row: the screen
    // around it white, its first row as drawn, and the same bitmap on every run.
    WriteAll(path("frame-ended-early.gif"),
             GifBytes({"GIF89a", 12, 7, {white, black}, 0, 4, 2, 5, 3, {soot, white}, {0, 1, 0, 1, 0}}));
    std::string first;
    for (const int fill : {0x00, 0x01, 0xFF, 0xAA}) {
        SCOPED_TRACE(fill);
        DirtyFreedHeap(uint8_t(fill));
        ASSERT_TRUE(ConvertImageToMonoBmp(path("frame-ended-early.gif"), path("out.bmp"), 1.0f));
        const std::string rows = RowsOf(path("out.bmp"));
        if (first.empty())
            first = rows;
        EXPECT_EQ(rows, first);
        const QStringList got = QString::fromStdString(rows).split(QLatin1Char('\n'));
        ASSERT_EQ(got.size(), 7);
        EXPECT_EQ(got[2], "....#.#.#...");
        for (int y : {0, 1, 5, 6})
            EXPECT_EQ(got[y], "............");
        for (int y : {3, 4})
            EXPECT_EQ(got[y].left(4) + got[y].mid(9), ".......");
    }
    EXPECT_TRUE(rec.calls().empty());
}

// Bytes the toolkit's GIF reader does not read from the file are refused as damaged, also
// where the same bytes moved elsewhere in the file would read: a file beginning "GIBMFa"
// (the GIF reader takes any six bytes for the header) whose first frame has a table of its
// own and whose data breaks after its first byte, longer than the reader's first block.
TEST_F(PubFuncTest, MonoBitmapRefusesAGifTheReaderDoesNotReadFromTheFile)
{
    QList<QRgb> table(256, qRgb(255, 255, 255));
    TGif g{"GIBMFa", 9, 2048, table, 0, 0, 0, 9, 8, {qRgb(0, 0, 0), qRgb(255, 255, 255), 0, 0}, {}};
    // up to the frame's own table, then its data: minimum code size 2, one block of two
    // bytes: clear (4), then 7 twice (3 bits each, a code no table holds): the reader stops
    // in the second byte; then zeros up to 4400 bytes
    QByteArray bytes = GifBytes(g).left(13 + 3 * 256 + 10 + 3 * 4) + prt::test::Hex("02 02 FC 01");
    bytes += QByteArray(4400 - bytes.size(), char(0x00));
    WriteAll(path("gibmfa.gif"), bytes);
    QImageReader reader(path("gibmfa.gif"));
    ASSERT_EQ(reader.format(), "gif");  // taken by its name
    ASSERT_TRUE(reader.read().isNull()) << "the toolkit reads nothing from the file";
    prt::test::MsgBoxRecorder rec;
    EXPECT_FALSE(ConvertImageToMonoBmp(path("gibmfa.gif"), path("out.bmp"), 1.0f));
    ASSERT_EQ(rec.calls().size(), 1u);
    EXPECT_EQ(rec.calls()[0].text, "Picture data damaged");
    EXPECT_FALSE(QFile::exists(path("out.bmp")));
}

TEST_F(PubFuncTest, MonoBitmapThresholdCapitalsAndRepeatedPixels)
{
    // 6 x 1: r+g+b of 382 is black, 383 white; half-transparent black over white by
    // its alpha; the last pixel plain white
    QImage img(6, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(128, 127, 127, 255));
    img.setPixel(1, 0, qRgba(128, 128, 127, 255));
    img.setPixel(2, 0, qRgba(0, 0, 0, 128));  // 127 over white -> 381
    img.setPixel(3, 0, qRgba(0, 0, 0, 127));  // 128 over white -> 384
    img.setPixel(4, 0, qRgba(0, 0, 0, 255));
    img.setPixel(5, 0, qRgba(255, 255, 255, 255));
    ASSERT_TRUE(img.save(path("LOGO.PNG"), "PNG"));
    ASSERT_TRUE(img.save(path("Logo.Png"), "PNG"));
    prt::test::MsgBoxRecorder rec;
    ASSERT_TRUE(ConvertImageToMonoBmp(path("LOGO.PNG"), path("out.bmp"), 1.0f)) << "capital extensions convert";
    QByteArray b = ReadAll(path("out.bmp"));
    ASSERT_EQ(b.size(), 62 + 4);
    EXPECT_EQ(static_cast<uint8_t>(b.at(62)), 0x54) << "0 1 0 1 0 1 -> 0101 0100";
    // 2.0: every pixel twice in both directions
    ASSERT_TRUE(ConvertImageToMonoBmp(path("Logo.Png"), path("out.bmp"), 2.0f));
    b = ReadAll(path("out.bmp"));
    ASSERT_EQ(b.size(), 62 + 8);
    EXPECT_EQ(prt::test::ToHex(b.mid(62, 4)), "33 30 00 00") << "0011 0011 0011 and padding";
    EXPECT_EQ(b.mid(62, 4), b.mid(66, 4));
    EXPECT_TRUE(rec.calls().empty());
}

TEST_F(PubFuncTest, BmpWidthCheck)
{
    QImage img(100, 2, QImage::Format_Mono);
    img.fill(1);
    ASSERT_TRUE(img.save(path("w100.bmp"), "BMP"));
    WriteAll(path("junk.bmp"), "BMxx");
    prt::test::MsgBoxRecorder rec;
    EXPECT_TRUE(CheckBmpWidth(path("w100.bmp"), 100));
    EXPECT_TRUE(rec.calls().empty());
    const std::pair<QString, const char*> refused[] = {
        {path("w100.bmp"), "Picture too wide"},
        {path("none.bmp"), "File not found"},
        {path("junk.bmp"), "Picture type not supported"},
    };
    for (const auto& [file, text] : refused) {
        rec.clear();
        EXPECT_FALSE(CheckBmpWidth(file, 99));
        ASSERT_EQ(rec.calls().size(), 1u);
        EXPECT_EQ(rec.calls()[0].text, text);
    }
}

TEST_F(PubFuncTest, PrinterListFileFormatAndSafeRewrite)
{
    QTreeWidget view;
    view.setColumnCount(5);
    const QStringList r1{"X-100", "USB", "USB", "", ""};
    const QStringList r2{QString::fromUtf8("\xE4\xB8\xAD-58"), "COM", "COM1,BAUDRATE_9600", "two\r\nlines", "3"};
    view.addTopLevelItem(new QTreeWidgetItem(r1));
    view.addTopLevelItem(new QTreeWidgetItem(r2));
    const QString file = path("files/PrinterList.txt");
    EXPECT_EQ(PrinterListFilePath(), file);
    ASSERT_TRUE(SavePrinterListFile(&view));
    const QByteArray expected = "\r\nX-100|USB|USB||\r\n" +
                                QString::fromUtf8("\xE4\xB8\xAD-58").toUtf8() +
                                "|COM|COM1,BAUDRATE_9600|two lines|3\r\n";
    EXPECT_EQ(ReadAll(file), expected);
    // the file reads back with the same rows
    const QStringList lines = ReadTextFileToList(file);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(SplitToStringList(lines[0], "|"), r1);

    // fewer columns: fewer fields
    EXPECT_EQ(PrinterListFileBytes({r1}, 3), QByteArray("\r\nX-100|USB|USB\r\n"));
    EXPECT_EQ(PrinterListFileBytes({r1}, 4), QByteArray("\r\nX-100|USB|USB|\r\n"));

    // a failed write keeps the operator's list
    QList<QStringList> many;
    for (int i = 0; i < 200; ++i)
        many.append({QStringLiteral("MODEL-%1").arg(i), "NET", "NET,127.0.0.1", "notes", "1"});
    {
        prt::test::FileSizeLimit limit(512);
        EXPECT_FALSE(SavePrinterListFile(many, 5));
    }
    EXPECT_EQ(ReadAll(file), expected);
    EXPECT_EQ(QDir(path("files")).entryList(QDir::Files), QStringList{"PrinterList.txt"});
}

TEST_F(PubFuncTest, TextFileToList)
{
    WriteAll(path("list.txt"), "\xEF\xBB\xBF" "a|b\r\n  \r\n\t\r\n  c  \nd\re\r\n\r\n");
    EXPECT_EQ(ReadTextFileToList(path("list.txt")), (QStringList{"a|b", "  c  ", "d", "e"}));
    EXPECT_TRUE(ReadTextFileToList(path("missing.txt")).isEmpty());

    QByteArray bytes = "junk";
    EXPECT_FALSE(ReadFileToBytes(path("missing.txt"), bytes));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(GetFileSizeByName(path("missing.txt")), -1);
    WriteAll(path("data.bin"), QByteArray(3000, 'x'));
    EXPECT_EQ(GetFileSizeByName(path("data.bin")), 3000);
    QByteArray buf(10, 'y');
    EXPECT_EQ(ReadFileToBuffer(path("data.bin"), buf), 0);
    EXPECT_EQ(buf, QByteArray(3000, 'x'));
}

TEST(PubFuncNumbers, RoundToDecimals)
{
    struct Case {
        int digits;
        double value, result;
    } cases[] = {
        {2, 2.675, 2.68},   {2, -0.125, -0.13}, {0, 2.5, 3.0},      {0, -2.5, -3.0},
        {1, 0.05, 0.1},     {2, 1.005, 1.01},   {3, 1.0, 1.0},      {2, 123456.789, 123456.79},
        {0, 0.4, 0.0},      {1, 0.0, 0.0},      {2, 1e-9, 0.0},     {1, 9.96, 10.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.digits, c.value), c.result) << c.value << " @" << c.digits;
    // the locale does not change the result
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(RoundToDecimals(2, 2.675), 2.68);
    QLocale::setDefault(old);
}

TEST(PubFuncNumbers, FormatThousandsInEveryLocale)
{
    const QLocale old;
    struct Case {
        QLocale locale;
        const char* text;
        QString result;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "1234", "1,234"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1234567", "1,234,567"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "-1234", "-1,234"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "123", "123"},
        {QLocale(QLocale::English, QLocale::UnitedStates), " 1000 ", "1,000"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12.5", ""},
        {QLocale(QLocale::English, QLocale::UnitedStates), "abc", ""},
        {QLocale(QLocale::English, QLocale::UnitedStates), "", ""},
        {QLocale(QLocale::German, QLocale::Germany), "1234", "1.234"},
        {QLocale(QLocale::German, QLocale::Germany), "1234567", "1.234.567"},
        {QLocale(QLocale::French, QLocale::France), "1234", QLocale(QLocale::French).groupSeparator() == "" ? "1,234" : "1" + QLocale(QLocale::French).groupSeparator() + "234"},
        {QLocale::c(), "1234", "1,234"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        QString out = "junk";
        FormatThousands(c.text, out);
        EXPECT_EQ(out, c.result) << c.text << " in " << c.locale.name().toStdString();
    }
    QLocale::setDefault(old);
}

TEST_F(PubFuncTest, AsciiFileNameCheck)
{
    const QString tooLong = "Name longer than 33 bytes";
    const QString ascii = "ASCII names without blanks only";
    struct Case {
        QString name;
        QString message;
    } cases[] = {
        {QString(32, 'a'), ""},
        {QString(33, 'a'), tooLong},
        {"LOGO.BMP", ""},
        {"MY LOGO.BMP", ascii},
        {QString::fromUtf8("caf\xC3\xA9.bmp"), ascii},
        {"a\"b.bmp", ascii},
        {"a,b.bmp", ascii},
        {"a\tb.bmp", ascii},
        {QString("a") + QChar(127) + "b.bmp", ascii},
        {QString(30, 'a') + QString::fromUtf8("\xC3\xA9\xC3\xA9\xC3\xA9"), tooLong},  // 33 bytes
    };
    for (const Case& c : cases) {
        QString msg = "junk";
        CheckAsciiFileName(c.name, msg);
        EXPECT_EQ(msg, c.message) << c.name.toStdString();
    }
    QString msg;
    CheckAsciiFileName(QString(9, 'a'), 8, msg);
    EXPECT_EQ(msg, "Name longer than 9 bytes");
    CheckAsciiFileName(QString(8, 'a'), 8, msg);
    EXPECT_EQ(msg, "");
}

TEST_F(PubFuncTest, OptionFileAndModelLists)
{
    const int oldKind = gBuildKind;
    EXPECT_EQ(GetDefaultFilesDir(), dir.path() + "/files/");
    EXPECT_EQ(GetOptionIniPath(), dir.path() + "/files/Option.ini");
    gBuildKind = 2;
    EXPECT_EQ(GetToolType(), "Label");  // no Option.ini
    gBuildKind = 1;
    EXPECT_EQ(GetToolType(), "Mobile");
    EXPECT_EQ(GetOemCo(), "");
    WriteAll(GetOptionIniPath(), "[option]\r\ntooltype = Label\r\nOemCo=Label_X\r\n");
    EXPECT_EQ(GetToolType(), "Label");
    QString out;
    GetOemCo(out);
    EXPECT_EQ(out, "Label_X");
    ReadIniValue(GetOptionIniPath(), "Option", "Missing", out);
    EXPECT_EQ(out, "");
    gBuildKind = oldKind;

    const QString oldName = PrtBasName;
    SetCurrentBaseModelName("X-100");
    EXPECT_TRUE(IsCurrentModelListed(",A,X-100,"));
    EXPECT_FALSE(IsCurrentModelListed(",A,X-1000,"));
    PrtBasName = oldName;

    const prt::PortDeviceLister old = prt::SetPortDeviceLister([] {
        return QStringList{"/dev/ttyUSB0", "/dev/lp0"};
    });
    EXPECT_EQ(EnumPrinterPorts("COM"), QStringList{"COM33:"});
    EXPECT_EQ(EnumPrinterPorts("LPT"), QStringList{"LPT1:"});
    EXPECT_TRUE(EnumPrinterPorts("TCPIP").isEmpty());
    prt::SetPortDeviceLister(old);
}

TEST(PubFuncFont, ApplyFormFontSetsListedWidgetsAndIgnoresBadSettings)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* button = new QPushButton("OK");
    layout->addWidget(button);
    auto* loose = new QLabel("a label outside any layout", button);
    loose->resize(5, 5);

    TAppFontSettings& s = AppFontSettings();
    const TAppFontSettings old = s;
    s = {"DejaVu Sans", "17", "134"};
    ApplyFormFont(&form);
    EXPECT_EQ(form.font().pointSize(), 17);
    EXPECT_EQ(button->font().pointSize(), 17);
    EXPECT_EQ(button->font().family(), "DejaVu Sans");
    EXPECT_EQ(loose->font().pointSize(), 17);
    EXPECT_GT(loose->width(), 5);  // sized to its text

    // bad or missing settings are ignored, never thrown or applied as size 0
    const TAppFontSettings bad[] = {{"", "abc", "x"}, {"", "", ""}, {"", "-3", "1"}};
    for (const TAppFontSettings& b : bad) {
        s = b;
        ApplyFormFont(&form);
        EXPECT_EQ(button->font().pointSize(), 17);
        EXPECT_EQ(button->font().family(), "DejaVu Sans");
    }
    s = {"", "9", ""};  // size alone
    ApplyFormFont(&form);
    EXPECT_EQ(button->font().pointSize(), 9);
    EXPECT_EQ(button->font().family(), "DejaVu Sans");
    ApplyFormFont(nullptr);
    s = old;
}
