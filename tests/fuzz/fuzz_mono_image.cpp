// Picture to 1-bit bitmap on any bytes under any of the accepted extensions, at any
// scale from 0.05 to 2.0. Properties:
//  - the conversion either writes a 1-bit bitmap of the scaled size and shows nothing,
//    or refuses and shows exactly one message, which is not empty;
//  - the look at the file before decoding (InspectPicture, what the download window's
//    check asks) refuses only what the conversion refuses, with a reason, and a picture
//    it lets through converts unless its pixel data does not decode (or decodes to
//    another size than its head told that is beyond the limits, which the conversion
//    then refuses);
//  - the bitmap written has the scaled size of the decoded picture, which is the size the
//    look at the file scaled when the decoder made the size the head told;
//  - a size read from the head is the decoded picture's size, and the reader's own size
//    (a top-down BMP's height negative) where the reader tells one;
//  - what the reader decodes within the limits the look at the file does not refuse as
//    damaged, unless it is a BMP cut short in its pixel data (whose missing rows the
//    reader hands back unread);
//  - the conversion does not depend on what the memory it is given held before: the same
//    bytes converted again with the heap's new blocks filled otherwise give the same
//    bitmap, or the same refusal;
//  - a run-length BMP is refused as writing beyond its last row exactly where the reader,
//    once the data has completed that row, writes anything but that row's padding.
#include "FuzzGui.h"
#include "FuzzSupport.h"
#include "HeapFill.h"
#include "RunLengthWrites.h"
#include "PrtMsgBox.h"
#include "PrtTexts.h"
#include "mdlPictureHead.h"
#include "mdlPubFunc.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStringList>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// The sanitizers' allocation hooks (absent from a build without them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace {

QStringList& Shown()
{
    static QStringList texts;
    return texts;
}

// The byte every new heap block is filled with while it is 0 .. 255 (with the sanitizers'
// allocation hook).
std::atomic<int> gHeapFill{-1};

void FillNewBlock(const volatile void* block, size_t size)
{
    const int fill = gHeapFill.load(std::memory_order_relaxed);
    if (fill >= 0 && block)
        std::memset(const_cast<void*>(block), fill, size);
}

void OnFree(const volatile void*) {}

// Runs f with the heap's new blocks holding `fill`: every block with the sanitizers'
// hook; without it, freed blocks of a small picture's sizes are left holding it.
template <class F>
auto WithHeapFilled(int fill, F f)
{
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks
                               && __sanitizer_install_malloc_and_free_hooks(FillNewBlock, OnFree) != 0;  // both hooks or none
    if (!hooked)
        prt::test::DirtyFreedHeap(uint8_t(fill));
    gHeapFill = fill;
    auto result = f();
    gHeapFill = -1;
    return result;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = [] {
        fuzz::EnsureGuiApplication();
        QImageReader::setAllocationLimit(kPictureDecodeLimitMb);  // as the conversion decodes
        prt::SetMessageBoxHandler([](const prt::MsgBoxCall& c) {
            Shown() << c.text;
            return int(prt::IDOK_);
        });
        for (const char* key : {"_MSG_Title_Error", "_Err_FileNotExist", "_E_IC", "_E_ITW", "_E_IC_TooTall",
                                "_E_IC_TooLarge", "_E_IC_Unreadable"})
            prt::SetLangText(QLatin1String(key), QLatin1String(key) + QStringLiteral(" {0} {1}"));
        return true;
    }();
    (void)once;
    if (size < 2)
        return 0;
    static const char* const kExt[] = {".bmp", ".png", ".jpg", ".jpeg", ".gif", ".BMP"};
    const QString src = fuzz::ScratchDir() + QStringLiteral("in") + QLatin1String(kExt[data[0] % 6]);
    const QString dst = fuzz::ScratchDir() + QStringLiteral("out.bmp");
    const float scale = 0.05f + float(data[1] % 40) / 20.0f;  // 0.05 .. 2.0
    const QByteArray bytes = fuzz::Bytes(data + 2, size - 2);
    {
        QFile f(src);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QFile::remove(dst);

    const TPictureSource inspected = InspectPicture(src, scale);
    if (inspected.verdict == TPictureVerdict::Ok) {
        FUZZ_CHECK(inspected.width > 0 && inspected.height > 0);
        FUZZ_CHECK(inspected.scaledWidth >= 1 && inspected.scaledWidth <= kMonoBmpMaxSide);
        FUZZ_CHECK(inspected.scaledHeight >= 1 && inspected.scaledHeight <= kMonoBmpMaxSide);
        if (qint64(inspected.width) * inspected.height > 4000000
            || qint64(inspected.scaledWidth) * inspected.scaledHeight > 16000000)
            return 0;  // keep each run small
    }
    // The GIF reader decodes up to the first frame to tell whether it takes a file (a
    // screen of up to the decoding limit, about a second a time here): a file named .gif
    // with a large screen is looked at once only.
    const TPictureHead asGif = ReadPictureHead(bytes, "gif");
    if (src.endsWith(QLatin1String(".gif")) && asGif.sized && double(asGif.width) * double(asGif.height) > 4000000)
        return 0;
    // the head against the reader (its size, and the picture it decodes)
    QImageReader reader(src);
    reader.setAutoTransform(false);
    const bool readable = reader.canRead();
    const TPictureHead head = ReadPictureHead(bytes, readable ? reader.format() : QByteArray());
    FUZZ_CHECK(!head.sized || !head.format.isEmpty());
    const bool sameFormat = head.sized && readable && reader.format() == head.format;
    if (sameFormat && head.format != "gif") {  // a GIF reader's size may be its guess
        const QSize told = reader.size();
        if (told.isValid() || (head.format == "bmp" && told.width() > 0 && told.height() < 0))
            FUZZ_CHECK(told.width() == head.width && std::abs(qint64(told.height())) == head.height);
    }
    QImage decoded;
    if (inspected.verdict == TPictureVerdict::Ok) {
        decoded = reader.read();
        if (sameFormat && !decoded.isNull())
            FUZZ_CHECK(decoded.width() == head.width && decoded.height() == head.height);
    }
    FUZZ_CHECK(!head.pixelsCut || (head.format == "bmp" && head.sized));
    if (head.format == "bmp")
        if (const std::optional<bool> writes = fuzz::ReaderWritesAfterTheLastRow(bytes))
            FUZZ_CHECK(head.pixelsOverrun == *writes);
    const QSize guess = head.sized ? QSize() : reader.size();
    const double area = head.sized ? double(head.width) * double(head.height) : double(guess.width()) * guess.height();
    if (inspected.verdict == TPictureVerdict::Unreadable && !head.pixelsCut && !head.pixelsOverrun && area > 0 && area <= 4000000) {
        QImageReader again(src);
        again.setAutoTransform(false);
        const QImage img = again.read();
        int sw = 0, sh = 0;
        if (!img.isNull())
            FUZZ_CHECK(PictureSizeVerdict(again.format(), img.width(), img.height(), img.depth(), scale, sw, sh)
                       != TPictureVerdict::Ok);
    }

    Shown().clear();
    const bool converted = WithHeapFilled(0x00, [&] { return ConvertImageToMonoBmp(src, dst, scale); });
    const QByteArray bitmap = ReadAll(dst);
    const QStringList shown = Shown();
    {
        // again, the heap's new blocks filled otherwise: the same bitmap or the same refusal
        const QString again = fuzz::ScratchDir() + QStringLiteral("again.bmp");
        QFile::remove(again);
        Shown().clear();
        FUZZ_CHECK(WithHeapFilled(0xA5, [&] { return ConvertImageToMonoBmp(src, again, scale); }) == converted);
        FUZZ_CHECK(Shown() == shown);
        if (converted)
            FUZZ_CHECK(ReadAll(again) == bitmap);
        Shown() = shown;
    }
    if (converted) {
        FUZZ_CHECK(Shown().isEmpty());
        const QImage out(dst);
        FUZZ_CHECK(!out.isNull());
        FUZZ_CHECK(out.depth() == 1);
        // the scaled size of what was decoded: the head's when the decoder made the size the
        // head told (a decoder chosen by the file's name may make another, which the
        // conversion holds to the same limits)
        FUZZ_CHECK(!decoded.isNull());
        int scaledWidth = 0, scaledHeight = 0;
        FUZZ_CHECK(PictureSizeVerdict(inspected.format, decoded.width(), decoded.height(), decoded.depth(), scale,
                                      scaledWidth, scaledHeight) == TPictureVerdict::Ok);
        FUZZ_CHECK(out.width() == scaledWidth && out.height() == scaledHeight);
        if (decoded.size() == QSize(inspected.width, inspected.height))
            FUZZ_CHECK(out.width() == inspected.scaledWidth && out.height() == inspected.scaledHeight);
    } else {
        FUZZ_CHECK(Shown().size() == 1);  // every refusal is told, once
        FUZZ_CHECK(!Shown().constFirst().trimmed().isEmpty());
    }
    if (inspected.verdict != TPictureVerdict::Ok)
        FUZZ_CHECK(!converted);  // what the check refuses, the conversion refuses
    else if (!converted)
        FUZZ_CHECK(decoded.isNull() || decoded.size() != QSize(inspected.width, inspected.height));
    QFile::remove(src);
    return 0;
}
