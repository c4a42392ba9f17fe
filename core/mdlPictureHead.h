#pragma once
// What a picture file says of its size before anything is decoded, and the limits of the
// picture-to-1-bit-bitmap conversion (ConvertImageToMonoBmp) checked against it. The
// conversion and the download window's picture check both ask InspectPicture, so a
// picture the check lets through is one the conversion takes, and each refusal has its
// reason.
#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QString>
#include <QtGlobal>

// ---- the head of a picture file ---------------------------------------------------------
// The size stated by the first bytes of a BMP, PNG, GIF or JPEG file, read without the
// toolkit's readers (they refuse some heads before telling a size: a BMP stored top-down
// comes with a negative height, a PNG over 1,000,000 dots a side, a BMP over 16384 x
// 16384 dots, a JPEG over 65,500 dots a side).
struct TPictureHead {
    // "bmp", "png", "gif" or "jpeg" when the bytes begin with that format's signature,
    // else empty.
    QByteArray format;
    // The size was found. False for a known signature whose head is cut or damaged
    // before the size.
    bool sized = false;
    // The size the picture decodes to: a top-down BMP's height is positive here; a GIF's
    // is its logical screen, or where that is 0 the first frame's offset plus its size.
    // Zero or negative values are what the head holds (no picture can have them).
    qint64 width = 0;
    qint64 height = 0;
    // A BMP whose pixel data ends before the last row its head states (a copy cut short):
    // uncompressed rows missing, or run-length data that runs out before its end-of-bitmap
    // escape and before the end of its last row. The reader would hand back rows it never
    // read.
    bool pixelsCut = false;
    // A run-length BMP whose data goes on writing pixels once its last row is complete
    // (runs past the end of the last row, or after it, before an end of line or of
    // bitmap), beyond that row's padding (the width rounded up to whole 4-byte units,
    // which writers fill out) or back over its pixels after a delta: the reader writes
    // them over rows it has already written (for a count whose value byte is missing, a
    // byte of its own memory) where other readers stop. A damaged file, as a cut one is.
    bool pixelsOverrun = false;
    // A BMP whose pixel data writes every pixel: uncompressed and whole, or run-length
    // data that fills every row before its end of line and reaches the end of its last
    // row, passing no pixel over (no delta), not ending early and writing nothing beyond
    // (pixelsOverrun). The reader then leaves nothing of the image it decodes into as it
    // was.
    bool everyPixelWritten = false;
    // A GIF: where its first frame lies on the screen, as the frame's descriptor states it
    // (known when sized), whether the screen carries a colour table, and the entries of the
    // frame's own table (0: none).
    qint64 frameLeft = 0, frameTop = 0, frameWidth = 0, frameHeight = 0;
    bool globalTable = false;
    int frameColours = 0;
};
// Reads only within the bytes (any length, any content). readerFormat: the format the
// toolkit's reader took the file for; the GIF reader (taken for a file named .gif)
// decodes bytes without the GIF signature, or with another format's, as well: with
// readerFormat "gif" the bytes are read as a GIF head whatever they begin with.
TPictureHead ReadPictureHead(const QByteArray& bytes, const QByteArray& readerFormat = QByteArray());
// The same on a file (a random-access device, read from its start): only the bytes the
// walk to the size needs are read, so JPEG segments and GIF blocks of any length before
// the frame are passed over.
TPictureHead ReadPictureHead(QIODevice& device, const QByteArray& readerFormat = QByteArray());

// ---- the conversion's limits --------------------------------------------------------------
// Widest and highest 1-bit bitmap the conversion makes (in dots, after scaling).
constexpr int kMonoBmpMaxSide = 65535;
// Most bytes a decoded picture may take (at least 4 bytes a pixel: the conversion works
// on 32-bit pixels), and the toolkit's decoding allocation limit while converting.
constexpr int kPictureDecodeLimitMb = 256;

enum class TPictureVerdict {
    Ok,
    NotPicture,  // an extension outside .bmp .jpg .jpeg .png .gif, or bytes no picture reader knows
    Unreadable,  // the file cannot be opened, or a picture head the reader cannot use
    TooWide,     // wider than the conversion (or the printer) takes once scaled
    TooLarge,    // beyond the reader's own size limits or more than the conversion decodes
    TooTall,     // higher than the conversion makes once scaled (kMonoBmpMaxSide)
    TooSmall,    // less than one dot wide or high once scaled
};

// The verdict on a picture of the given decoded size by size alone. format: the reader's
// format name (its own size limits: "png" 1,000,000 a side, "jpeg" 65,500 a side, "bmp"
// 16384 x 16384 dots); decodedBits: bits per pixel of the decoded picture (below 32
// counts as 32). The scaled size (rounded half to even, held at 2,000,000,000) goes to
// scaledWidth / scaledHeight. Checked in this order: TooWide, TooLarge, TooTall,
// TooSmall; a size of 0 or less is Unreadable.
TPictureVerdict PictureSizeVerdict(const QByteArray& format, qint64 width, qint64 height, int decodedBits,
                                   double scale, int& scaledWidth, int& scaledHeight);

struct TPictureSource {
    TPictureVerdict verdict = TPictureVerdict::Ok;
    QByteArray format;                      // as read from the bytes
    int width = 0, height = 0;              // as decoded (held at 2^31-1); 0 when unknown
    int scaledWidth = 0, scaledHeight = 0;  // times the scale, rounded half to even
    bool everyPixelWritten = false;         // a BMP whose data writes every pixel (TPictureHead)
};
// Looks at a picture file as the conversion will read it, decoding nothing: its
// extension, its head (ReadPictureHead, or the toolkit reader's size for other
// contents), the size limits, then whether the toolkit's reader takes the head.
TPictureSource InspectPicture(const QString& path, double scale);
// Decodes the first frame of a picture as the conversion reads it: the reader chosen as
// InspectPicture's (by the name, then by the bytes), pixels as stored (no turning by
// orientation tags). Pixels the file never writes come white, the same on every run: a
// BMP compressed with RLE8 or RLE4 may end its runs early (its end-of-bitmap escape) or
// pass pixels over (end-of-line and delta escapes), and the BMP reader leaves such
// pixels as the memory it was given held them. Such a BMP (and only such: the head's
// everyPixelWritten is false) is decoded into an image filled first, and where that fill
// is left, once more into an image filled otherwise: a pixel that differs between the two
// was never written. The screen of a GIF around its first frame, which the frame does
// not cover, comes white whatever the colour tables hold; the GIF reader fills it from a
// table it has not read yet where the frame has a table of its own, so such a file, once
// the reader has taken it as it stands, is read again with a background outside that
// table (or, for a table of 256 colours, without a global table), the frame's own pixels
// the same. Null when the picture does not decode, or is a BMP whose run-length data
// writes beyond its last row (pixelsOverrun). decodes, when
// given: how many times the pixels were decoded.
// inspected, when given, is InspectPicture's look at the same file: its everyPixelWritten
// is taken instead of walking the data again.
QImage DecodePicture(const QString& path, int* decodes = nullptr, const TPictureSource* inspected = nullptr);
// The language text of a refusal that is about the size: "_E_IC_TooLarge" with the
// stored size, "_E_IC_TooTall" with the scaled height and kMonoBmpMaxSide; empty for
// other verdicts.
QString PictureSizeRefusalText(TPictureVerdict verdict, int width, int height, int scaledHeight);
