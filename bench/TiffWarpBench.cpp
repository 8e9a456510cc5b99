// Decoding a generated 8,000 x 8,000 LZW RGB TIFF into a CDib against a bare libtiff scanline loop of the
// same bytes, and warping a rotated 4,000 x 3,000 picture into a 1920 x 1080 view (30 frames per second
// means at most 33 ms a frame).
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchQtMain.h"
#include "picture/Dib.h"
#include "picture/ImageRender.h"
#include "picture/TiffImage.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/files/FileSys.h"

namespace {

// The noise starts from a fixed number and advances once a pixel, so equal sizes give equal bytes
// in every run. The masks wrap each channel into a byte: x = 7999 with n = 15 gives 249 + 15 =
// 264, stored as 8.
void FillTiffBenchPicture(CDib& dib, int width, int height) {
  DibHeader h;
  h.width = width;
  h.height = height;
  h.bitCount = 24;
  dib.Attach(width, height, 24, std::malloc(static_cast<std::size_t>(CDib::CalcPackedSize(h))));
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int n = static_cast<int>((noise >> 16) & 15);
      row[3 * x] = static_cast<std::uint8_t>((x / 32 + n) & 255);
      row[3 * x + 1] = static_cast<std::uint8_t>((y / 32 + n) & 255);
      row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) / 64) & 255);
    }
  }
}

// The static is filled on the first call and kept until exit, so both decoding benchmarks read the
// same bytes. They call this before their timed loops, which keeps the encoding out of the
// figures.
const std::string& BenchTiff() {
  static const std::string bytes = [] {
    CDib dib;
    FillTiffBenchPicture(dib, 8000, 8000);
    const std::string path = vn::MakeTempFile("bench", ".tif");
    WriteTiffImage(path.c_str(), dib, TIFF_WRITE_LZW, 0, nullptr);
    FILE* f = vn::OpenFile(path.c_str(), "rb");
    std::string out;
    char chunk[1 << 16];
    while (std::size_t got = std::fread(chunk, 1, sizeof chunk, f)) out.append(chunk, got);
    std::fclose(f);
    std::remove(path.c_str());
    return out;
  }();
  return bytes;
}

void BM_TiffIntoDib(benchmark::State& state) {
  const std::string& bytes = BenchTiff();
  for (auto _ : state) {
    CDib dib;
    if (ReadTiffImageMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), dib) != FR_SUCCESS) {
      state.SkipWithError("decode failed");
    }
    benchmark::DoNotOptimize(dib.Bits());
  }
}
BENCHMARK(BM_TiffIntoDib)->Unit(benchmark::kMillisecond);

struct BenchTiffInput {
  const std::string* bytes;
  std::uint64_t pos;
};

// The inner min keeps the unsigned subtraction from wrapping when a seek has put pos past the end;
// left is then 0. With 100 bytes, pos 90 and n 20, it copies 10 and moves pos to 100.
tmsize_t BenchTiffRead(thandle_t h, void* out, tmsize_t n) {
  auto* in = static_cast<BenchTiffInput*>(h);
  const std::uint64_t left = in->bytes->size() - std::min<std::uint64_t>(in->pos, in->bytes->size());
  const std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), left);
  std::memcpy(out, in->bytes->data() + in->pos, count);
  in->pos += count;
  return static_cast<tmsize_t>(count);
}
tmsize_t BenchTiffWrite(thandle_t, void*, tmsize_t) { return -1; }
// A negative offset arrives as a huge unsigned number and the addition wraps back: SEEK_END with
// -8 on 100 bytes gives 92. Nothing is clamped here; the read does that.
toff_t BenchTiffSeek(thandle_t h, toff_t off, int whence) {
  auto* in = static_cast<BenchTiffInput*>(h);
  in->pos = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? in->pos : in->bytes->size()) + off;
  return in->pos;
}
int BenchTiffClose(thandle_t) { return 0; }
toff_t BenchTiffSize(thandle_t h) { return static_cast<BenchTiffInput*>(h)->bytes->size(); }
// Returning 1 tells libtiff the file is mapped, so it can take the compressed data straight from
// the string. The const_cast only meets the callback's signature, as the file is opened for
// reading.
int BenchTiffMap(thandle_t h, void** base, toff_t* size) {
  auto* in = static_cast<BenchTiffInput*>(h);
  *base = const_cast<char*>(in->bytes->data());
  *size = in->bytes->size();
  return 1;
}
// The mapped bytes belong to the static string in BenchTiff, so there is nothing to release.
void BenchTiffUnmap(thandle_t, void*, toff_t) {}

void BM_TiffBareLoop(benchmark::State& state) {
  const std::string& bytes = BenchTiff();
  for (auto _ : state) {
    // libtiff keeps this pointer until TIFFClose, so input must outlive tif.
    BenchTiffInput input{&bytes, 0};
    TIFF* tif = TIFFClientOpen("bench", "r", &input, BenchTiffRead, BenchTiffWrite, BenchTiffSeek, BenchTiffClose,
                               BenchTiffSize, BenchTiffMap, BenchTiffUnmap);
    std::uint32_t length = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize64(tif)));
    // Rows go upwards because LZW unpacks only forwards within a strip. Each row overwrites the
    // last, so unlike the CDib benchmark no whole picture is kept.
    for (std::uint32_t y = 0; y < length; ++y) TIFFReadScanline(tif, row.data(), y, 0);
    TIFFClose(tif);
    benchmark::DoNotOptimize(row.data());
  }
}
BENCHMARK(BM_TiffBareLoop)->Unit(benchmark::kMillisecond);

// A 4,000 x 3,000 picture turned 30 degrees and scaled to fill most of a 1920 x 1080 view.
void BM_WarpRotated(benchmark::State& state) {
  CDib source;
  FillTiffBenchPicture(source, 4000, 3000);
  CBitmap bitmap;
  bitmap.CreateColor(1920, 1080);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  const double a = 30.0 * M_PI / 180.0, s = 0.3;
  const double cx = 960, cy = 540;
  // Corner (0, 0) has dx = -600 and dy = -450 and lands near (665, 1230), below the view's 1080
  // rows, so part of the picture falls outside. The y term is subtracted because view rows grow
  // downwards.
  auto at = [&](double x, double y) {  // source pixel (y up) around the picture's centre to the view
    const double dx = (x - 2000) * s, dy = (y - 1500) * s;
    return WarpPoint{cx + dx * std::cos(a) - dy * std::sin(a), cy - (dx * std::sin(a) + dy * std::cos(a))};
  };
  const WarpPoint q[4] = {at(0, 0), at(0, 3000), at(4000, 3000), at(4000, 0)};
  const RECT view{0, 0, 1920, 1080};
  for (auto _ : state) {
    DrawWarpedImage(&dc, source, q, view, false, 255, false);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WarpRotated)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
