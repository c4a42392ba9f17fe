#include "mdlPictureHead.h"

#include "PrtTexts.h"
#include "mdlGlobalVar.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Bounded readers over the bytes of a file or of an array: false when the bytes end
// before the value. A file is read where the walk goes (a block at a time), so segments
// and blocks are passed over without being read, however long they are.
class TBytes {
public:
    explicit TBytes(const QByteArray& b) : block_(b), n_(b.size()) {}
    explicit TBytes(QIODevice& d) : device_(&d), n_(d.size()) {}
    qsizetype size() const { return n_; }
    bool Has(qsizetype at, qsizetype count) const { return at >= 0 && count >= 0 && at <= n_ && count <= n_ - at; }
    bool U8(qsizetype at, uint32_t& v) const
    {
        const uint8_t* p = At(at, 1);
        if (!p)
            return false;
        v = p[0];
        return true;
    }
    bool LE16(qsizetype at, uint32_t& v) const
    {
        const uint8_t* p = At(at, 2);
        if (!p)
            return false;
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        return true;
    }
    bool BE16(qsizetype at, uint32_t& v) const
    {
        const uint8_t* p = At(at, 2);
        if (!p)
            return false;
        v = uint32_t(p[0]) << 8 | uint32_t(p[1]);
        return true;
    }
    bool LE32(qsizetype at, uint32_t& v) const
    {
        const uint8_t* p = At(at, 4);
        if (!p)
            return false;
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        return true;
    }
    bool BE32(qsizetype at, uint32_t& v) const
    {
        const uint8_t* p = At(at, 4);
        if (!p)
            return false;
        v = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
        return true;
    }
    bool Equals(qsizetype at, const char* text, qsizetype count) const
    {
        const uint8_t* p = At(at, count);
        return p && std::memcmp(p, text, size_t(count)) == 0;
    }
    // The bytes from `at` on that are at hand at once, for a walk through long data: at
    // least the next kBlockBytes (fewer only where the bytes end), on a file up to
    // kSpanBytes read in one go. available: how many; null (0) beyond the bytes or when
    // they cannot be read.
    const uint8_t* Span(qsizetype at, qsizetype& available) const
    {
        available = 0;
        if (at < 0 || at >= n_)
            return nullptr;
        const qsizetype least = std::min<qsizetype>(kBlockBytes, n_ - at);
        const bool held = at >= blockAt_ && at + least <= blockAt_ + block_.size();
        const uint8_t* p = At(at, held ? least : std::min<qsizetype>(kSpanBytes, n_ - at));
        if (p)
            available = blockAt_ + block_.size() - at;
        return p;
    }
    // Where the next byte of that value lies from `at` on; size() when none does.
    qsizetype Find(qsizetype at, uint8_t value) const
    {
        while (at < n_) {
            const uint8_t* p = At(at, 1);
            if (!p)
                return n_;
            const qsizetype inBlock = blockAt_ + block_.size() - at;
            if (const void* hit = std::memchr(p, value, size_t(inBlock)))
                return at + (static_cast<const uint8_t*>(hit) - p);
            at += inBlock;
        }
        return n_;
    }

private:
    // The count bytes at `at`, or null when the bytes end before them (or cannot be read).
    const uint8_t* At(qsizetype at, qsizetype count) const
    {
        if (!Has(at, count))
            return nullptr;
        if (at < blockAt_ || at + count > blockAt_ + block_.size()) {
            if (!device_ || !device_->seek(at))
                return nullptr;
            block_ = device_->read(std::max<qsizetype>(count, kBlockBytes));
            blockAt_ = at;
            if (block_.size() < count)
                return nullptr;
        }
        return reinterpret_cast<const uint8_t*>(block_.constData()) + (at - blockAt_);
    }
    static constexpr qsizetype kBlockBytes = 4096;
    static constexpr qsizetype kSpanBytes = qsizetype(1) << 20;
    QIODevice* device_ = nullptr;
    mutable QByteArray block_;
    mutable qsizetype blockAt_ = 0;
    qsizetype n_;
};

// The pixel data of a run-length BMP (RLE8 with 8 bits a pixel, RLE4 with 4) is pairs of
// bytes: a count and a value (that many pixels), or 0 and an escape: 0 end of line, 1 end
// of bitmap, 2 a delta (two bytes: right and up), n >= 3 that many pixels as they stand
// (n bytes, or n/2 rounded up for RLE4, padded to an even count). The walk follows the
// reader: rows are counted from the bottom; a delta that goes past the last column or row
// stops at it; a run (or pixels as they stand) is shortened to the room left between
// where it begins and the end of the bottom row in the reader's image (rows of
// `rowBytes`, the bottom row last in memory), and pixels as they stand are then read only
// for that many. A row of the reader's image holds the width rounded up to whole 4-byte
// units: pixels written past the width but within that are padding, which no one sees
// (writers fill each row out to that length, the last one too). The reader counts rows
// only at an end of line or a delta: once the last row is complete it goes on with the
// data, and runs that reach beyond the last row's padding, or come back over its pixels
// after a delta, then write over rows already written (a count whose value byte is
// missing: a byte of the reader's own memory) where other readers stop; the walk follows
// it there up to an end of line or of bitmap, or the data's end.
struct TRunLengthWalk {
    bool cut = false;       // the data ends before the end of the last row
    bool allWritten = false;  // every pixel is written, none passed over
    bool overrun = false;   // pixels are written over rows already written, beyond the last row
};

// The reader at the last row once that row is complete (x from its left: at or past the
// width, or back at its last pixel after a delta) or passed by a delta: whether the data
// that follows writes over pixels already written, that is anywhere but the last row's
// padding.
bool RunLengthOverruns(const TBytes& b, qint64 at, qint64 x, qint64 width, qint64 height, uint32_t bits)
{
    const qint64 rowBytes = (width + 3) / 4 * 4;
    // n pixels from x on: over written pixels unless all of them are padding
    const auto over = [&](qint64 n) { return n > 0 && (x < width || x + n > rowBytes); };
    for (;;) {
        uint32_t count = 0, value = 0;
        if (!b.U8(at, count))
            return false;
        // where the reader stands, up to the end of the bottom row in its image
        const qint64 room = std::max<qint64>(0, (height - 1) * rowBytes + width - x);
        if (!b.U8(at + 1, value))
            return over(std::min<qint64>(count, room));  // a count without its value
        at += 2;
        if (count > 0) {
            const qint64 n = std::min<qint64>(count, room);
            if (over(n))
                return true;
            x += n;
        } else if (value == 0 || value == 1) {
            return false;
        } else if (value == 2) {
            uint32_t right = 0;
            if (!b.U8(at, right) || !b.Has(at + 1, 1))
                return false;  // the data ends: nothing more is written
            at += 2;
            x = std::min<qint64>(x + right, width - 1);
        } else {
            // pixels as they stand: read only for the room there is
            const qint64 n = std::min<qint64>(value, room);
            if (over(n))
                return true;
            const qint64 bytes = bits == 8 ? n : (n + 1) / 2;
            at += bytes + (bytes & 1);
            x += n;
        }
    }
}

// Passes over the runs (a count above 0 and its value) at the start of `p` (available
// bytes) as long as each ends at or before `limit` (the reader's x after it), moving x
// past them: runs the reader writes as they stand, with room to spare. Returns the bytes
// they take. Most pictures are such runs nearly all through, so they go four at a time.
qsizetype PassRuns(const uint8_t* p, qsizetype available, qint64& x, qint64 limit)
{
    const uint8_t* q = p;
    const uint8_t* const end = p + available;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kLanes = 0x0001000100010001ull;  // a 1 in each 16-bit lane
        while (end - q >= 8) {
            uint64_t pairs = 0;
            std::memcpy(&pairs, q, 8);
            // the four counts, each in the low byte of its lane
            const uint64_t counts = pairs & 0x00FF00FF00FF00FFull;
            if ((counts - kLanes) & ~counts & 0x8000800080008000ull)
                break;  // a count of 0: an escape among them
            const qint64 sum = qint64((counts * kLanes) >> 48);
            if (x + sum > limit)
                break;
            x += sum;
            q += 8;
        }
    }
    while (end - q >= 2 && q[0] != 0 && x + q[0] <= limit) {
        x += q[0];
        q += 2;
    }
    return q - p;
}

TRunLengthWalk WalkRunLength(const TBytes& b, qint64 at, qint64 width, qint64 height, uint32_t bits)
{
    const qint64 rowBytes = (width + 3) / 4 * 4;
    qint64 x = 0, row = 0;
    bool passedOver = false;  // an end of line before the row's end, or a delta
    // The data ends, or its end of bitmap comes: the picture is whole once the last row is.
    const auto ended = [&](bool endOfBitmap) {
        const bool whole = row >= height || (row == height - 1 && x >= width);
        return TRunLengthWalk{!whole && !endOfBitmap, whole && !passedOver};
    };
    while (row < height && !(row == height - 1 && x >= width)) {
        // the runs up to the next escape that stay within the reader's room, and on the last
        // row short of its end
        qsizetype available = 0;
        if (const uint8_t* p = b.Span(at, available))
            at += PassRuns(p, available, x, row == height - 1 ? width - 1 : row * rowBytes + width);
        uint32_t count = 0, value = 0;
        if (!b.U8(at, count))
            return ended(false);
        if (!b.U8(at + 1, value))
            return count == 0 ? ended(false) : TRunLengthWalk{true, false};  // a count without its value
        at += 2;
        const qint64 room = row * rowBytes + width - x;
        // on the last row, pixels beyond its padding go over rows already written
        const bool lastRow = row == height - 1;
        if (count > 0) {
            x += std::min<qint64>(count, room);
            if (lastRow && x > rowBytes)
                return TRunLengthWalk{false, false, true};
            continue;
        }
        if (value == 0) {
            passedOver = passedOver || x < width;
            x = 0;
            ++row;
        } else if (value == 1) {
            return ended(true);
        } else if (value == 2) {
            uint32_t right = 0, up = 0;
            const bool told = b.U8(at, right) && b.U8(at + 1, up);
            at += 2;
            // the last row is passed once a delta goes beyond it, or beyond its last column
            const bool beyond = row + up >= height || (row + up == height - 1 && x + right >= width);
            passedOver = passedOver || right > 0 || up > 0;
            x = std::min<qint64>(x + right, width - 1);
            row = std::min<qint64>(row + up, height - 1);
            if (beyond) {
                row = height;
                TRunLengthWalk walk = ended(false);
                walk.overrun = told && RunLengthOverruns(b, at, x, width, height, bits);
                walk.allWritten = walk.allWritten && !walk.overrun;
                return walk;
            }
            if (!told)
                return ended(false);
        } else {
            const qint64 n = std::min<qint64>(value, room);
            const qint64 bytes = bits == 8 ? n : (n + 1) / 2;
            if (!b.Has(at, bytes))
                return TRunLengthWalk{true, false};
            at += bytes + (bytes & 1);  // the padding byte may be missing at the very end
            x += n;
            if (lastRow && x > rowBytes)
                return TRunLengthWalk{false, false, true};
        }
    }
    TRunLengthWalk walk = ended(false);
    walk.overrun = row == height - 1 && RunLengthOverruns(b, at, x, width, height, bits);
    walk.allWritten = walk.allWritten && !walk.overrun;
    return walk;
}

// BMP: file header of 14 bytes (the offset of the pixel data at 10), then the
// information header: its size (u32), then for the sizes 40, 64, 108 and 124 an int32
// width and height, u16 planes and bits per pixel, u32 compression, and at 46 the number
// of palette colours; the toolkit's reader takes every other size as the 12-byte header
// of old, with an int16 width and height, planes and bits per pixel, no compression and
// palette entries of 3 bytes. A negative height is a picture stored top-down.
void ReadBmpHead(const TBytes& b, TPictureHead& h)
{
    uint32_t infoSize = 0;
    if (!b.LE32(14, infoSize))
        return;
    uint32_t w = 0, ht = 0, bits = 0, compression = 0, colours = 0;
    const bool wide = infoSize == 40 || infoSize == 64 || infoSize == 108 || infoSize == 124;
    if (wide) {
        if (!b.LE32(18, w) || !b.LE32(22, ht))
            return;
        h.width = int32_t(w);
        h.height = std::llabs(qint64(int32_t(ht)));
    } else {
        if (!b.LE16(18, w) || !b.LE16(20, ht))
            return;
        h.width = int16_t(uint16_t(w));
        h.height = std::llabs(int16_t(uint16_t(ht)));
    }
    h.sized = true;
    // The rows of an uncompressed picture are read as they stand, and the reader keeps
    // no count of rows it could not read: pixel data that ends before the last row the
    // head states is a cut file. The rows begin at the stated offset, or after the
    // headers, the colour masks and the palette where that offset lies before them.
    uint32_t offset = 0;
    const bool told = b.LE32(10, offset)
                      && (wide ? b.LE16(28, bits) && b.LE32(30, compression) && b.LE32(46, colours)
                               : b.LE16(24, bits));
    if (!told) {  // the file ends inside the headers: no pixel data at all
        h.pixelsCut = true;
        return;
    }
    const bool uncompressed = compression == 0 || (compression == 3 && (bits == 16 || bits == 32));
    const bool runLength = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    if (!(uncompressed || runLength) || h.width <= 0 || h.height <= 0
        || !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return;
    qint64 headers = 14 + qint64(infoSize);
    if (compression == 3 && infoSize < 108)
        headers += 12;
    if (bits <= 8)
        headers += qint64(colours ? colours : 1u << bits) * (infoSize == 12 ? 3 : 4);
    const qint64 first = std::max<qint64>(int32_t(offset), headers);
    if (runLength) {
        const TRunLengthWalk walk = first > b.size() ? TRunLengthWalk{true, false}
                                                     : WalkRunLength(b, first, h.width, h.height, bits);
        h.pixelsCut = walk.cut;
        h.pixelsOverrun = walk.overrun;
        h.everyPixelWritten = walk.allWritten;
        return;
    }
    const qint64 rowBytes = (h.width * bits + 31) / 32 * 4;
    h.pixelsCut = first > b.size() || h.height > (b.size() - first) / rowBytes;
    h.everyPixelWritten = !h.pixelsCut;
}

// PNG: the signature, then the first chunk must be IHDR (13 bytes): u32 BE width and
// height first.
void ReadPngHead(const TBytes& b, TPictureHead& h)
{
    uint32_t length = 0, w = 0, ht = 0;
    if (!b.BE32(8, length) || length != 13 || !b.Equals(12, "IHDR", 4) || !b.BE32(16, w) || !b.BE32(20, ht))
        return;
    h.width = w;
    h.height = ht;
    h.sized = true;
}

// GIF: the logical screen (u16 LE width, height, flags, background, aspect), the global
// colour table when flagged, then blocks up to the first image descriptor. The decoder
// keeps the screen's width and height unless one is 0; a 0 becomes the first frame's
// offset plus its size.
void ReadGifHead(const TBytes& b, TPictureHead& h)
{
    uint32_t sw = 0, sh = 0, flags = 0;
    if (!b.LE16(6, sw) || !b.LE16(8, sh) || !b.U8(10, flags))
        return;
    qsizetype at = 13;
    h.globalTable = flags & 0x80;
    if (h.globalTable)
        at += 3 * (qsizetype(2) << (flags & 7));
    // sub-blocks (a length byte, then that many bytes) up to a 0 length; false when cut
    auto skipSubBlocks = [&]() {
        for (;;) {
            uint32_t n = 0;
            if (!b.U8(at, n))
                return false;
            ++at;
            if (n == 0)
                return true;
            at += n;
        }
    };
    for (;;) {
        uint32_t introducer = 0;
        if (!b.U8(at, introducer))
            return;
        ++at;
        if (introducer == 0x2C) {  // image descriptor
            uint32_t left = 0, top = 0, fw = 0, fh = 0;
            if (!b.LE16(at, left) || !b.LE16(at + 2, top) || !b.LE16(at + 4, fw) || !b.LE16(at + 6, fh))
                return;
            h.width = sw > 0 ? qint64(sw) : qint64(left) + fw;
            h.height = sh > 0 ? qint64(sh) : qint64(top) + fh;
            h.sized = true;
            h.frameLeft = left;
            h.frameTop = top;
            h.frameWidth = fw;
            h.frameHeight = fh;
            uint32_t frameFlags = 0;
            if (b.U8(at + 8, frameFlags) && (frameFlags & 0x80))
                h.frameColours = 2 << (frameFlags & 7);
            return;
        }
        if (introducer != 0x21)  // the trailer or anything else: no frame
            return;
        uint32_t label = 0;
        if (!b.U8(at, label))
            return;
        ++at;
        if (label == 0xF9 || label == 0xFF) {
            // the decoder takes the first block whole, even one of length 0
            uint32_t n = 0;
            if (!b.U8(at, n))
                return;
            at += 1 + n;
        }
        if (!skipSubBlocks())
            return;
    }
}

// JPEG: SOI, then markers as the decoder walks them (bytes before a marker and fill
// bytes skipped, FF 00 is no marker) up to the first start-of-frame: its u16 BE height
// and width after the length and the precision.
void ReadJpegHead(const TBytes& b, TPictureHead& h)
{
    qsizetype at = 2;
    for (;;) {
        uint32_t c = 0;
        // next marker
        for (;;) {
            at = b.Find(at, 0xFF);
            if (at >= b.size())
                return;
            ++at;
            do {
                if (!b.U8(at++, c))
                    return;
            } while (c == 0xFF);
            if (c != 0)
                break;
        }
        const bool sof = c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC;
        if (sof) {
            uint32_t ht = 0, w = 0;
            if (!b.BE16(at + 3, ht) || !b.BE16(at + 5, w))
                return;
            h.width = w;
            h.height = ht;
            h.sized = true;
            return;
        }
        if (c == 0xD8 || c == 0xD9 || c == 0xDA)  // a second SOI, EOI or a scan before any frame
            return;
        if ((c >= 0xD0 && c <= 0xD7) || c == 0x01)  // restart markers and TEM: no length
            continue;
        uint32_t length = 0;
        if (!b.BE16(at, length))
            return;
        at += length < 2 ? 2 : length;
    }
}

int BitsOf(QImage::Format format)
{
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return 32;
    return std::max(32, int(QImage::toPixelFormat(format).bitsPerPixel()));
}

int HeldInt(double v)
{
    return v > 2e9 ? 2000000000 : v < -2e9 ? -2000000000 : int(v);
}

bool HasPictureExtension(const QString& path)
{
    const QFileInfo info(path);
    if (!info.fileName().contains(QLatin1Char('.')))
        return false;
    const QString suffix = info.suffix().toLower();
    return suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")
           || suffix == QLatin1String("png") || suffix == QLatin1String("gif");
}

TPictureHead ReadHead(const TBytes& b, const QByteArray& readerFormat)
{
    TPictureHead h;
    if (readerFormat == "gif" || b.Equals(0, "GIF87a", 6) || b.Equals(0, "GIF89a", 6)) {
        h.format = "gif";
        ReadGifHead(b, h);
    } else if (b.Equals(0, "BM", 2)) {
        h.format = "bmp";
        ReadBmpHead(b, h);
    } else if (b.Equals(0, "\x89PNG\r\n\x1A\n", 8)) {
        h.format = "png";
        ReadPngHead(b, h);
    } else if (b.Equals(0, "\xFF\xD8", 2)) {
        h.format = "jpeg";
        ReadJpegHead(b, h);
    }
    return h;
}

// The fills of an image the BMP reader decodes into: a pixel value the reader seldom
// writes, and another. Null for a depth the BMP reader does not make.
struct TFills {
    uint first, second;
};
const TFills* FillsOfDepth(int depth)
{
    static constexpr TFills mono{1, 0}, indexed{0xFF, 0x00}, rgb{0x5AA55AA5u, 0xA55AA55Au};
    return depth == 1 ? &mono : depth == 8 ? &indexed : depth == 32 ? &rgb : nullptr;
}

// The pixel value at x of a row of a 1-, 8- or 32-bit image.
uint PixelValue(const uchar* line, int depth, int x)
{
    if (depth == 1)
        return (line[x >> 3] >> (7 - (x & 7))) & 1u;
    if (depth == 8)
        return line[x];
    return reinterpret_cast<const QRgb*>(line)[x];
}

// The picture decoded by the BMP reader into an image of that size and format filled
// with `fill`; kept: the reader decoded into that image (it keeps an image of the size
// and format it decodes to, and makes a new one otherwise). Null when it does not decode.
QImage ReadBmpIntoFilled(const QString& path, QSize size, QImage::Format format, uint fill, bool& kept)
{
    kept = false;
    QImageReader reader(path);  // as InspectPicture reads it: by the name, then by the bytes
    reader.setAutoTransform(false);
    if (reader.format() != "bmp")
        return QImage();
    QImage image(size, format);
    if (image.isNull())
        return QImage();
    image.fill(fill);
    const uchar* bits = image.constBits();
    if (!reader.read(&image) || image.isNull())
        return QImage();
    kept = image.constBits() == bits && image.size() == size && image.format() == format;
    return image;
}

} // namespace

TPictureHead ReadPictureHead(const QByteArray& bytes, const QByteArray& readerFormat)
{
    return ReadHead(TBytes(bytes), readerFormat);
}

TPictureHead ReadPictureHead(QIODevice& device, const QByteArray& readerFormat)
{
    return ReadHead(TBytes(device), readerFormat);
}

TPictureVerdict PictureSizeVerdict(const QByteArray& format, qint64 width, qint64 height, int decodedBits,
                                   double scale, int& scaledWidth, int& scaledHeight)
{
    scaledWidth = scaledHeight = 0;
    if (width <= 0 || height <= 0)
        return TPictureVerdict::Unreadable;
    const double sw = std::nearbyint(double(width) * scale);
    const double sh = std::nearbyint(double(height) * scale);
    scaledWidth = HeldInt(sw);
    scaledHeight = HeldInt(sh);
    if (sw > kMonoBmpMaxSide)
        return TPictureVerdict::TooWide;
    // the readers' own limits
    const bool readerRefuses = (format == "png" && (width > 1000000 || height > 1000000))
                               || (format == "jpeg" && (width > 65500 || height > 65500))
                               || (format == "bmp" && width * height > qint64(16384) * 16384)
                               || width > 0xFFFFFFFFLL || height > 0xFFFFFFFFLL;
    // bytes of the decoded picture as the toolkit counts them (rows padded to 4 bytes);
    // width and height are at most 2^32 - 1 here, so nothing overflows
    const qint64 limit = qint64(kPictureDecodeLimitMb) * 1024 * 1024;
    const qint64 rowBytes = ((width * std::max(32, decodedBits) + 31) / 32) * 4;
    if (readerRefuses || rowBytes > limit || rowBytes * height > limit)
        return TPictureVerdict::TooLarge;
    if (sh > kMonoBmpMaxSide)
        return TPictureVerdict::TooTall;
    if (!(sw >= 1.0) || !(sh >= 1.0))
        return TPictureVerdict::TooSmall;
    return TPictureVerdict::Ok;
}

TPictureSource InspectPicture(const QString& path, double scale)
{
    TPictureSource s;
    if (!HasPictureExtension(path)) {
        s.verdict = TPictureVerdict::NotPicture;
        return s;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        s.verdict = TPictureVerdict::Unreadable;
        return s;
    }
    QImageReader reader(path);  // as the conversion reads it
    reader.setAutoTransform(false);
    // The format the reader takes the file for, asked once: to answer, the GIF reader
    // decodes up to the first frame (a screen of up to the decoding limit).
    std::optional<QByteArray> readerFormat;
    auto takenAs = [&]() -> const QByteArray& {
        if (!readerFormat)
            readerFormat = reader.format();  // empty when no reader takes it
        return *readerFormat;
    };
    TPictureHead head = ReadPictureHead(file);
    // The GIF reader, chosen by the file's name, takes bytes without the GIF signature,
    // or with another format's, as a GIF when it can decode them so.
    const bool gifName = QFileInfo(path).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
    if ((head.format.isEmpty() && !takenAs().isEmpty())
        || (gifName && head.format != "gif" && takenAs() == "gif"))
        head = ReadPictureHead(file, takenAs());
    file.close();
    qint64 width = 0, height = 0;
    if (!head.format.isEmpty()) {
        s.format = head.format;
        if (!head.sized) {
            s.verdict = TPictureVerdict::Unreadable;
            return s;
        }
        width = head.width;
        height = head.height;
    } else {
        if (takenAs().isEmpty()) {
            s.verdict = TPictureVerdict::NotPicture;
            return s;
        }
        s.format = takenAs();
        const QSize size = reader.size();
        width = size.width();
        height = size.height();
    }
    s.width = int(std::min<qint64>(std::max<qint64>(width, 0), INT32_MAX));
    s.height = int(std::min<qint64>(std::max<qint64>(height, 0), INT32_MAX));
    s.verdict = PictureSizeVerdict(s.format, width, height, 32, scale, s.scaledWidth, s.scaledHeight);
    if (s.verdict != TPictureVerdict::Ok)
        return s;
    if (head.pixelsCut || head.pixelsOverrun) {
        s.verdict = TPictureVerdict::Unreadable;
        return s;
    }
    s.everyPixelWritten = head.format == "bmp" && head.everyPixelWritten;
    // The size is fine: now the reader must take the head, its size first: a reader that
    // could not read the head tells no decoded format (the JPEG reader then hands back
    // one it never set). The GIF reader's size is a guess that may differ from what it
    // decodes (the head's size): it has only to take the file.
    const bool taken = s.format == "gif" ? !takenAs().isEmpty() : [&reader] {
        const QSize told = reader.size();  // a top-down BMP's height comes negative
        return told.width() > 0 && told.height() != 0;
    }();
    if (!taken) {
        s.verdict = TPictureVerdict::Unreadable;
        return s;
    }
    const int bits = BitsOf(reader.imageFormat());
    if (bits > 32)
        s.verdict = PictureSizeVerdict(s.format, width, height, bits, scale, s.scaledWidth, s.scaledHeight);
    return s;
}

namespace {

// A GIF's bytes (with a global colour table and a first frame with a table of its own of
// frameColours entries) read by the reader as the file is, but for the colour it fills the
// screen with before it has read the frame's table: a background index beyond that table
// (the reader takes it as transparent). A table of 256 colours leaves no such index: the
// global table is then left out (no background at all), an application extension of the
// same length in its place; the reader keeps the last bytes it read in a small store and
// a graphic control block of no length reads them, so the extension's first block holds
// what the table and the screen left there (the last colour's green and blue, the
// screen's height and flags). A table of 2 colours is 2 bytes shorter than that block.
QByteArray GifWithSteadyScreen(QByteArray bytes, int frameColours)
{
    const qsizetype tableBytes = 3 * (qsizetype(2) << (uchar(bytes[10]) & 7));
    if (bytes.size() < 13 + tableBytes)
        return {};
    if (frameColours < 256) {
        bytes[11] = char(frameColours);
        return bytes;
    }
    QByteArray out = bytes.left(13);
    out[10] = char(uchar(bytes[10]) & 0x7F);
    out += char(0x21);
    out += char(0xFF);
    out += char(4);
    out += bytes.mid(13 + tableBytes - 2, 2);
    out += bytes.mid(9, 2);
    // sub-blocks of 1 .. 255 bytes up to the table's length, then the terminator
    qsizetype left = tableBytes - 8;
    while (left > 0) {
        const qsizetype n = left <= 256 ? left - 1 : std::min<qsizetype>(255, left - 3);
        out += char(n);
        out += QByteArray(n, '\0');
        left -= n + 1;
    }
    out += char(0);
    return out + bytes.mid(13 + tableBytes);
}

// The first frame of a GIF read by the toolkit from the file, the screen around the frame
// white. Null when the reader does not take the file as it stands.
QImage DecodeGif(QImageReader& reader, const QString& path, int& decodes)
{
    QImage image = reader.read();
    ++decodes;
    if (image.isNull())
        return image;
    QFile f(path);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    const TPictureHead head = ReadPictureHead(bytes, "gif");
    if (!head.sized)
        return QImage();
    const QRect frame = QRect(int(head.frameLeft), int(head.frameTop), int(head.frameWidth), int(head.frameHeight))
                        & image.rect();
    if (frame != image.rect() && head.globalTable && head.frameColours > 0) {
        // The reader filled the screen with a colour of the frame's table before it read
        // that table: once more with a background it fills with one colour on every run, so
        // the frame's pixels its data does not reach are the same on every run too.
        QByteArray again = GifWithSteadyScreen(bytes, head.frameColours);
        QBuffer buffer(&again);
        buffer.open(QIODevice::ReadOnly);
        QImageReader steady(&buffer, "gif");
        steady.setAutoTransform(false);
        const QImage second = steady.read();
        ++decodes;
        if (second.isNull() || second.size() != image.size() || second.format() != image.format())
            return QImage();
        image = second;
    }
    if (frame == image.rect())
        return image;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            return image;
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (y < frame.top() || y > frame.bottom() || frame.isEmpty()) {
            std::fill(line, line + image.width(), 0xFFFFFFFFu);
            continue;
        }
        std::fill(line, line + frame.left(), 0xFFFFFFFFu);
        std::fill(line + frame.right() + 1, line + image.width(), 0xFFFFFFFFu);
    }
    return image;
}

// A BMP whose data may leave pixels unwritten: decoded into an image filled first, and
// where that fill is left, once more into an image filled otherwise; the pixels that
// differ come white.
QImage DecodeBmpFilled(QImageReader& reader, const QString& path, int& decodes)
{
    // the size and format the BMP reader decodes to (a top-down BMP's height comes negative)
    const QSize told = reader.size();
    if (told.width() <= 0 || told.height() == 0 || told.height() == INT_MIN)
        return QImage();
    QSize size(told.width(), std::abs(told.height()));
    QImage::Format format = reader.imageFormat();
    reader.setDevice(nullptr);  // the file is read again below
    bool kept = false;
    QImage first;
    for (int attempt = 0; attempt < 2 && !kept; ++attempt) {
        if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
            return QImage();
        const TFills* fills = FillsOfDepth(QImage::toPixelFormat(format).bitsPerPixel());
        if (!fills)
            return QImage();
        first = ReadBmpIntoFilled(path, size, format, fills->first, kept);
        ++decodes;
        if (first.isNull())
            return QImage();
        // the reader made its own image (it told another size or format): once more
        // into one of the size and format it made
        size = first.size();
        format = first.format();
    }
    if (!kept)
        return QImage();
    const int depth = first.depth();
    const TFills& fills = *FillsOfDepth(depth);
    const int w = first.width(), h = first.height();
    // Where the first fill is nowhere left, the reader wrote every pixel. A 1-bit
    // picture may have had its two values swapped after the rows were read (a palette
    // whose first colour is the lighter): it is decoded twice.
    bool fillLeft = depth == 1;
    for (int y = 0; y < h && !fillLeft; ++y) {
        const uchar* line = first.constScanLine(y);
        for (int x = 0; x < w && !fillLeft; ++x)
            fillLeft = PixelValue(line, depth, x) == fills.first;
    }
    if (!fillLeft)
        return first;
    const QImage second = ReadBmpIntoFilled(path, size, format, fills.second, kept);
    ++decodes;
    if (second.isNull() || !kept)
        return QImage();
    // the reader writes the same value to a pixel on every run: a pixel that differs
    // between the two runs was never written
    // (painted white in the picture itself at 32 bits, else in a 32-bit copy of it)
    QImage copy;
    for (int y = 0; y < h; ++y) {
        const uchar* a = first.constScanLine(y);
        const uchar* b = second.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (PixelValue(a, depth, x) == PixelValue(b, depth, x))
                continue;
            QImage* target = &first;
            if (depth != 32) {
                if (copy.isNull()) {
                    copy = first.convertToFormat(QImage::Format_ARGB32);
                    if (copy.isNull())
                        return QImage();  // no memory for the 32-bit copy
                }
                target = &copy;
            }
            reinterpret_cast<QRgb*>(target->scanLine(y))[x] = 0xFFFFFFFFu;
        }
    }
    return copy.isNull() ? first : copy;
}

} // namespace

QImage DecodePicture(const QString& path, int* decodes, const TPictureSource* inspected)
{
    int count = 0;
    QImage image = [&]() -> QImage {
        QImageReader reader(path);
        reader.setAutoTransform(false);
        if (reader.format() == "gif")
            return DecodeGif(reader, path, count);
        if (reader.format() != "bmp") {
            ++count;
            return reader.read();
        }
        // A BMP whose data writes every pixel is read as it stands.
        if (inspected) {
            if (inspected->everyPixelWritten) {
                ++count;
                return reader.read();
            }
        } else {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly)) {
                const TPictureHead head = ReadPictureHead(f);
                if (head.format == "bmp" && head.pixelsOverrun)
                    return QImage();
                if (head.format == "bmp" && head.sized && head.everyPixelWritten) {
                    ++count;
                    return reader.read();
                }
            }
        }
        return DecodeBmpFilled(reader, path, count);
    }();
    if (decodes)
        *decodes = count;
    return image;
}

QString PictureSizeRefusalText(TPictureVerdict verdict, int width, int height, int scaledHeight)
{
    switch (verdict) {
    case TPictureVerdict::TooLarge:
        return ReplaceFirst(ReplaceFirst(prt::LangText(QStringLiteral("_E_IC_TooLarge")), QStringLiteral("{0}"),
                                         QString::number(width)),
                            QStringLiteral("{1}"), QString::number(height));
    case TPictureVerdict::TooTall:
        return ReplaceFirst(ReplaceFirst(prt::LangText(QStringLiteral("_E_IC_TooTall")), QStringLiteral("{0}"),
                                         QString::number(scaledHeight)),
                            QStringLiteral("{1}"), QString::number(kMonoBmpMaxSide));
    default:
        return QString();
    }
}
