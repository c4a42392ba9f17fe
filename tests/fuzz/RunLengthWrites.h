#pragma once
// What the toolkit's BMP reader itself writes once a run-length BMP's last row is complete,
// told by the reader and not by a model of it: the picture is decoded into an image of
// ours, and at the moment the reader takes the first byte after the data that completes
// the last row (the shortest start of the file whose head is whole) that image is
// refilled, so only what the reader writes from there on stands out against the fill.
// Two fills (0x00, 0xFF), so that no written value hides as the fill. A second pair of
// decodes refills one byte earlier, as the reader takes the last byte of that completing
// data, and looks at the rows below the last row only: a run that completes the last row
// and reaches on beyond its padding writes there.
#include "mdlPictureHead.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace fuzz {

// The file's bytes as a device the reader takes one read at a time (no read-ahead), which
// refills `image` with `fill` before it hands out the byte at `wipeAt` or any later one,
// or is asked for one there once the bytes have ended.
class TWipingBuffer : public QBuffer {
public:
    TWipingBuffer(const QByteArray& bytes, qint64 wipeAt, QImage& image, uchar fill)
        : wipeAt_(wipeAt), image_(image), fill_(fill)
    {
        setData(bytes);
    }
    // The reader read on as far as `wipeAt` (else it wrote nothing from there on).
    bool wiped() const { return wiped_; }

protected:
    qint64 readData(char* data, qint64 maxlen) override
    {
        const qint64 delivered = std::min<qint64>(maxlen, size() - pos());
        if (!wiped_ && maxlen > 0 && pos() + std::max<qint64>(delivered, 1) > wipeAt_) {
            wiped_ = true;
            std::memset(image_.bits(), fill_, size_t(image_.sizeInBytes()));
        }
        return QBuffer::readData(data, maxlen);
    }

private:
    qint64 wipeAt_;
    QImage& image_;
    uchar fill_;
    bool wiped_ = false;
};

// Whether the reader writes over a pixel already written (anywhere but the last row's
// padding) once the last row of a run-length BMP (RLE8 or RLE4, of at most maxArea pixels)
// is complete. Nothing when it cannot be told: another kind of file, data that never
// completes the last row, or a picture the reader does not decode into the image it is
// given.
inline std::optional<bool> ReaderWritesAfterTheLastRow(const QByteArray& bytes, qint64 maxArea = 250000)
{
    const auto le = [&](int at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = v << 8 | uchar(bytes[at + i]);
        return v;
    };
    if (bytes.size() < 54 || !bytes.startsWith("BM"))
        return std::nullopt;
    const uint32_t infoSize = le(14, 4), bits = le(28, 2), compression = le(30, 4);
    if (!(infoSize == 40 || infoSize == 64 || infoSize == 108 || infoSize == 124)
        || !((compression == 1 && bits == 8) || (compression == 2 && bits == 4)))
        return std::nullopt;
    const TPictureHead head = ReadPictureHead(bytes);
    if (!head.sized || head.pixelsCut || head.width <= 0 || head.height <= 0
        || head.width * head.height > maxArea)
        return std::nullopt;
    const bool topDown = int32_t(le(22, 4)) < 0;
    // the shortest start of the file that holds the last row whole
    qsizetype lo = 0, hi = bytes.size();
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        const TPictureHead part = ReadPictureHead(bytes.left(mid));
        if (part.sized && !part.pixelsCut)
            hi = mid;
        else
            lo = mid + 1;
    }
    const qsizetype complete = lo;
    if (complete < 1)
        return std::nullopt;
    const int w = int(head.width), h = int(head.height);
    // the last row as the reader stores it (the bottom-up rows turned round at the end for
    // a top-down file)
    const int lastLine = topDown ? h - 1 : 0;
    bool writes = false;
    for (const qsizetype wipeAt : {complete - 1, complete}) {
        for (const uchar fill : {uchar(0x00), uchar(0xFF)}) {
            QBuffer probe;
            probe.setData(bytes);
            probe.open(QIODevice::ReadOnly);
            const QImage::Format format = QImageReader(&probe, "bmp").imageFormat();
            if (format != QImage::Format_Indexed8)
                return std::nullopt;
            QImage image(w, h, format);
            if (image.isNull())
                return std::nullopt;
            std::memset(image.bits(), fill, size_t(image.sizeInBytes()));
            const uchar* const memory = image.constBits();
            TWipingBuffer device(bytes, wipeAt, image, fill);
            device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            QImageReader reader(&device, "bmp");
            reader.setAutoTransform(false);
            if (!reader.read(&image) || image.constBits() != memory || image.size() != QSize(w, h))
                return std::nullopt;
            if (!device.wiped())
                continue;  // the reader stopped before: it wrote nothing more
            for (int y = 0; y < h; ++y) {
                if (wipeAt < complete && y == lastLine)
                    continue;  // the completing data writes the last row itself
                const uchar* line = image.constScanLine(y);
                writes = writes || std::any_of(line, line + w, [fill](uchar v) { return v != fill; });
            }
        }
    }
    return writes;
}

} // namespace fuzz
