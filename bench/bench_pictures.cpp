// Pictures to the work bitmap: ConvertImageToMonoBmp on 4000 x 3000 BMPs of 256 colours
// (a grey ramp, entry 255 white), run-length (RLE8, every pixel written, each row closed by
// its end of line) and uncompressed, from the file to the written 1-bit bitmap; and a
// photo-like RLE8 picture (short runs: most of them a single pixel) as an image editor
// writes it, converted and looked at (InspectPicture, the check before the conversion).
//   bench_pictures [--benchmark_filter=...]
#include "mdlPictureHead.h"
#include "mdlPubFunc.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <malloc.h>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Bands 40 dots wide and 25 rows high, every one of the 256 values in use.
uint8_t Value(int x, int y)
{
    return uint8_t(((x / 40) * 7 + (y / 25) * 13) & 255);
}

void PutLE32(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A BMP of 8 bits a pixel with the grey ramp: headers, palette, then `data`.
QByteArray Bmp8(const QByteArray& data, int compression)
{
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    PutLE32(b, 10, 54 + 1024);
    PutLE32(b, 14, 40);
    PutLE32(b, 18, kWidth);
    PutLE32(b, 22, kHeight);
    b[26] = 1;
    b[28] = 8;
    PutLE32(b, 30, uint32_t(compression));
    PutLE32(b, 34, uint32_t(data.size()));
    for (int i = 0; i < 256; ++i)
        b += QByteArray(3, char(i)) + '\0';
    b += data;
    PutLE32(b, 2, uint32_t(b.size()));
    return b;
}

QByteArray Rle8Data()
{
    QByteArray d;
    for (int y = 0; y < kHeight; ++y) {  // bottom row first
        const int row = kHeight - 1 - y;
        for (int x = 0; x < kWidth;) {
            int n = 1;
            while (x + n < kWidth && n < 255 && Value(x + n, row) == Value(x, row))
                ++n;
            d += char(n);
            d += char(Value(x, row));
            x += n;
        }
        d += QByteArray("\0\0", 2);
    }
    d += QByteArray("\0\1", 2);
    return d;
}

// A photo-like picture: two slow waves across the grey ramp and a little noise, so that
// neighbouring pixels mostly differ (about 3 runs in 4 are a single pixel).
uint8_t PhotoValue(int x, int y)
{
    uint32_t h = uint32_t(x) * 7919u + uint32_t(y) * 104729u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    const double wave = 128 + 60 * std::sin(x / 97.0 + y / 211.0) + 50 * std::sin(y / 53.0 - x / 331.0);
    return uint8_t(int(wave) + int(h % 4) - 1);
}

// The photo-like picture as an image editor writes RLE8: a count and a value for every
// run (no pixels as they stand), each row closed by its end of line, then the end of
// bitmap.
QByteArray PhotoRle8Data()
{
    QByteArray d;
    for (int y = 0; y < kHeight; ++y) {  // bottom row first
        const int row = kHeight - 1 - y;
        for (int x = 0; x < kWidth;) {
            const uint8_t v = PhotoValue(x, row);
            int n = 1;
            while (x + n < kWidth && n < 255 && PhotoValue(x + n, row) == v)
                ++n;
            d += char(n);
            d += char(v);
            x += n;
        }
        d += QByteArray("\0\0", 2);
    }
    d += QByteArray("\0\1", 2);
    return d;
}

QByteArray UncompressedData()
{
    const int rowBytes = (kWidth + 3) / 4 * 4;
    QByteArray d(qsizetype(rowBytes) * kHeight, '\0');
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            d[qsizetype(kHeight - 1 - y) * rowBytes + x] = char(Value(x, y));
    return d;
}

void Convert(benchmark::State& state, const QByteArray& file)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("picture.bmp"));
    const QString target = dir.filePath(QStringLiteral("out.bmp"));
    {
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size()) {
            state.SkipWithError("cannot write the picture");
            return;
        }
    }
    for (auto _ : state) {
        if (!ConvertImageToMonoBmp(source, target, 1.0f)) {
            state.SkipWithError("not converted");
            return;
        }
    }
    const QImage out(target, "BMP");
    if (out.size() != QSize(kWidth, kHeight))
        state.SkipWithError("the bitmap has another size");
}

void BM_ConvertRle8Bmp256(benchmark::State& state)
{
    Convert(state, Bmp8(Rle8Data(), 1));
}
BENCHMARK(BM_ConvertRle8Bmp256)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ConvertUncompressedBmp256(benchmark::State& state)
{
    Convert(state, Bmp8(UncompressedData(), 0));
}
BENCHMARK(BM_ConvertUncompressedBmp256)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ConvertPhotoRle8(benchmark::State& state)
{
    Convert(state, Bmp8(PhotoRle8Data(), 1));
}
BENCHMARK(BM_ConvertPhotoRle8)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The look at the file alone (head, size limits, the walk through run-length data).
void BM_InspectPhotoRle8(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("picture.bmp"));
    {
        const QByteArray file = Bmp8(PhotoRle8Data(), 1);
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size()) {
            state.SkipWithError("cannot write the picture");
            return;
        }
    }
    for (auto _ : state) {
        if (InspectPicture(source, 1.0).verdict != TPictureVerdict::Ok) {
            state.SkipWithError("refused");
            return;
        }
    }
}
BENCHMARK(BM_InspectPhotoRle8)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    // Freed buffers stay with the process: the runs measure the conversion, not the
    // system's cost of handing out fresh pages.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
