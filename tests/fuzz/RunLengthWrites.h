#pragma once
// What the toolkit's BMP reader itself writes once it is on the last row of a run-length
// BMP, told by the reader and not by a model of it: the picture is decoded into an image of
// ours through a device that, at every read, notes which bytes of that image the reader has
// written since the read before (all that no longer holds the fill) and fills it again.
// Two fills (0x00, 0xFF), so that no written value hides as the fill. Each write is thus
// known by where the reader stood in the file when it made it.
#include "mdlPictureHead.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace fuzz {

// Where the reader's writes went, by how far it had read the file when it made them: into
// the last row (the first `bytesPerLine` bytes of the image while it decodes), among them
// that row's pixels (the first `width`), and beyond the last row (anywhere after it).
struct TReaderWrites {
    std::vector<uint8_t> lastRow, lastRowPixels, beyond;
    explicit TReaderWrites(qsizetype fileBytes)
        : lastRow(size_t(fileBytes) + 1), lastRowPixels(size_t(fileBytes) + 1), beyond(size_t(fileBytes) + 1)
    {
    }
};

// The file's bytes as a device the reader takes one read at a time (no read-ahead), noting
// before each read what the reader wrote into `image` since the read before.
class TWriteTracingBuffer : public QBuffer {
public:
    TWriteTracingBuffer(const QByteArray& bytes, QImage& image, uchar fill, int width, TReaderWrites& writes)
        : image_(image), fill_(fill), width_(width), writes_(writes),
          filled_(size_t(image.sizeInBytes()), fill)
    {
        setData(bytes);
    }

protected:
    qint64 readData(char* data, qint64 maxlen) override
    {
        Note(std::min<qint64>(pos(), size()));
        return QBuffer::readData(data, maxlen);
    }

private:
    void Note(qint64 readSoFar)
    {
        uchar* bits = image_.bits();
        const size_t n = size_t(image_.sizeInBytes());
        if (n != filled_.size() || std::memcmp(bits, filled_.data(), n) == 0)
            return;
        const size_t line = size_t(image_.bytesPerLine());
        for (size_t i = 0; i < n; ++i) {
            if (bits[i] == fill_)
                continue;
            if (i < line) {
                writes_.lastRow[size_t(readSoFar)] = 1;
                if (i < size_t(width_))
                    writes_.lastRowPixels[size_t(readSoFar)] = 1;
            } else {
                writes_.beyond[size_t(readSoFar)] = 1;
            }
        }
        std::memset(bits, fill_, n);
    }

    QImage& image_;
    uchar fill_;
    int width_;
    TReaderWrites& writes_;
    std::vector<uchar> filled_;
};

// Whether the reader writes over pixels already written (anywhere but the last row's
// padding) once it is on the last row of a run-length BMP (RLE8 or RLE4, of at most
// maxImageBytes decoded): beyond the last row while on it, or over the row's pixels once
// the data has completed it (the shortest start of the file whose head is whole). Nothing
// when it cannot be told: another kind of file, data that never completes the last row, a
// top-down file, or a picture the reader does not decode into the image it is given.
inline std::optional<bool> ReaderWritesAfterTheLastRow(const QByteArray& bytes, qint64 maxImageBytes = 8192)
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
        || !((compression == 1 && bits == 8) || (compression == 2 && bits == 4)) || int32_t(le(22, 4)) < 0)
        return std::nullopt;
    const TPictureHead head = ReadPictureHead(bytes);
    if (!head.sized || head.pixelsCut || head.width <= 0 || head.height <= 0
        || (head.width + 3) / 4 * 4 * head.height > maxImageBytes)
        return std::nullopt;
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
    const int w = int(head.width), h = int(head.height);
    TReaderWrites writes(bytes.size());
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
        TWriteTracingBuffer device(bytes, image, fill, w, writes);
        device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QImageReader reader(&device, "bmp");
        reader.setAutoTransform(false);
        if (!reader.read(&image) || image.constBits() != memory || image.size() != QSize(w, h))
            return std::nullopt;
    }
    // From the reader's first write into the last row on it stays there: what it writes
    // beyond that row from then on runs past the row's padding. The data that completes the
    // row is written with the reader having read up to `complete`; what comes after that
    // and writes the row's pixels writes them again.
    const auto first = std::find(writes.lastRow.begin(), writes.lastRow.end(), 1);
    const bool past = std::find(writes.beyond.begin() + (first - writes.lastRow.begin()), writes.beyond.end(), 1)
                      != writes.beyond.end();
    const bool again = std::find(writes.lastRowPixels.begin() + complete + 1, writes.lastRowPixels.end(), 1)
                       != writes.lastRowPixels.end();
    return past || again;
}

} // namespace fuzz
