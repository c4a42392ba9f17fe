// The size a picture file's head states, on any bytes. Properties:
//  - a head is only sized under a known signature;
//  - a head read from the first n bytes is the whole file's (more bytes never change a
//    size found, and a size found stays found), and more bytes never cut pixel data that
//    a shorter file held whole;
//  - a head read from a device (passing over what the walk does not need) is the head
//    read from the bytes;
//  - where the toolkit's reader of the same format tells a size, it is the head's (a
//    top-down BMP's height comes negative from the reader); for a GIF, whose reader's
//    size may be a guess, the decoded first frame's size when it decodes;
//  - a BMP whose pixel data the head finds writing every pixel (more bytes keep it so) is
//    decoded to the same pixels into images filled otherwise before;
//  - a run-length BMP is found writing beyond its last row exactly where the reader, once
//    the data has completed that row, writes anything but that row's padding.
#include "FuzzGui.h"
#include "FuzzSupport.h"
#include "RunLengthWrites.h"
#include "mdlPictureHead.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = [] {
        fuzz::EnsureGuiApplication();
        QImageReader::setAllocationLimit(16);  // megabytes: only small pictures are decoded
        return true;
    }();
    (void)once;
    if (size < 1)
        return 0;
    // the first byte picks where the head is cut for the prefix property
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    const TPictureHead head = ReadPictureHead(bytes);
    FUZZ_CHECK(!head.sized || !head.format.isEmpty());
    FUZZ_CHECK(!head.pixelsCut || (head.format == "bmp" && head.sized));
    FUZZ_CHECK(!head.everyPixelWritten || (head.format == "bmp" && head.sized && !head.pixelsCut));
    FUZZ_CHECK(!head.pixelsOverrun || (head.format == "bmp" && head.sized && !head.everyPixelWritten));
    {
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        const TPictureHead read = ReadPictureHead(device);
        FUZZ_CHECK(read.format == head.format && read.sized == head.sized && read.width == head.width
                   && read.height == head.height && read.pixelsCut == head.pixelsCut
                   && read.pixelsOverrun == head.pixelsOverrun
                   && read.everyPixelWritten == head.everyPixelWritten && read.frameLeft == head.frameLeft
                   && read.frameTop == head.frameTop && read.frameWidth == head.frameWidth
                   && read.frameHeight == head.frameHeight && read.globalTable == head.globalTable
                   && read.frameColours == head.frameColours);
    }
    const qsizetype cut = bytes.isEmpty() ? 0 : qsizetype(data[0]) * bytes.size() / 255;
    const TPictureHead part = ReadPictureHead(bytes.left(cut));
    FUZZ_CHECK(part.format.isEmpty() || part.format == head.format);
    if (part.sized)
        FUZZ_CHECK(head.sized && part.width == head.width && part.height == head.height);
    if (part.sized && !part.pixelsCut)
        FUZZ_CHECK(!head.pixelsCut);
    // more data after a whole picture may write beyond it, never leave a pixel unwritten
    if (part.everyPixelWritten)
        FUZZ_CHECK(head.everyPixelWritten || head.pixelsOverrun);
    if (part.pixelsOverrun)
        FUZZ_CHECK(head.pixelsOverrun);
    if (!head.sized)
        return 0;
    if (const std::optional<bool> writes = fuzz::ReaderWritesAfterTheLastRow(bytes))
        FUZZ_CHECK(head.pixelsOverrun == *writes);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (!reader.canRead() || reader.format() != head.format)
        return 0;
    if (head.format == "gif") {
        if (head.width * head.height > 1000000)
            return 0;
        const QImage first = reader.read();
        if (!first.isNull())
            FUZZ_CHECK(first.width() == head.width && first.height() == head.height);
        return 0;
    }
    const QSize told = reader.size();
    if (told.width() > 0 && told.height() != 0)
        FUZZ_CHECK(told.width() == head.width && std::abs(qint64(told.height())) == head.height);
    if (head.format == "bmp" && head.everyPixelWritten && head.width * head.height <= 1000000) {
        // into images of the size and format the reader decodes to, filled otherwise
        const QImage::Format format = reader.imageFormat();
        if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
            return 0;
        const QSize size(int(head.width), int(head.height));
        QImage decoded[2];
        for (int i = 0; i < 2; ++i) {
            QBuffer again;
            again.setData(bytes);
            again.open(QIODevice::ReadOnly);
            QImageReader r(&again, "bmp");
            QImage image(size, format);
            if (image.isNull())
                return 0;
            std::memset(image.bits(), i == 0 ? 0x00 : 0xFF, size_t(image.sizeInBytes()));
            const uchar* bits = image.constBits();
            if (!r.read(&image) || image.constBits() != bits)
                return 0;  // not decoded, or into an image of the reader's own
            decoded[i] = image;
        }
        for (int y = 0; y < size.height(); ++y)
            FUZZ_CHECK(std::memcmp(decoded[0].constScanLine(y), decoded[1].constScanLine(y),
                                   size_t(decoded[0].depth() * size.width() + 7) / 8)
                       == 0);
    }
    return 0;
}
