// Opening a large TIFF as an image layer and painting the first full-extent frame into 1080 x 1080, the
// work `gdal_translate -outsize 1080 1080` does. `bench_TiffFirstFrameBench --first-frame <tif> [fast|smooth] [hash]`
// does it once and ends, so bench/tiff-vs-gdal can time the whole process beside GDAL's; "fast" draws with
// the nearest pixel (the display setting "高速"), "smooth" with the area average ("高画質", the default).
// With VN_TIFF_BENCH_FILE set the benchmark below repeats the same on that file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BenchQtMain.h"
#include "platform/draw/Dc.h"
#include "raster/ImgNrm.h"

namespace {

constexpr int kFrame = 1080;

// Loads the file and paints the whole picture, with a margin of a hundredth, into a frame; false when the
// file cannot be read.
bool PaintFirstFrame(const char* path, int stretchMode, CBitmap& bitmap) {
  ImgNrm layer;
  if (layer.Load(path) != FR_SUCCESS) return false;
  RasterDispSettings s = layer.GetRasterSettings();
  s.stretchMode = stretchMode;
  layer.SetDisplaySettings(s);
  const MapRect& e = layer.GetExtent();
  const double size = std::max(e.xmax - e.xmin, e.ymax - e.ymin) * 1.01;
  VcTransform t;
  t.sx = kFrame / size;
  t.sy = kFrame / size;
  t.ox = -(e.xmin - 0.005 * size) * t.sx;
  t.oy = kFrame + (e.ymin - 0.005 * size) * t.sy;
  t.scaleDenominator = 25000.0;
  bitmap.CreateColor(kFrame, kFrame);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  const RECT view{0, 0, kFrame, kFrame};
  return layer.DrawImage(&dc, t, view, view, nullptr);
}

void BM_TiffFirstFrame(benchmark::State& state) {
  const char* path = std::getenv("VN_TIFF_BENCH_FILE");
  if (!path) {
    state.SkipWithError("VN_TIFF_BENCH_FILE is not set");
    return;
  }
  for (auto _ : state) {
    CBitmap bitmap;
    if (!PaintFirstFrame(path, static_cast<int>(state.range(0)), bitmap)) state.SkipWithError("not drawn");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TiffFirstFrame)->Arg(COLORONCOLOR)->Arg(HALFTONE)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--first-frame") == 0) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const bool smooth = argc >= 4 && std::strcmp(argv[3], "smooth") == 0;
    CBitmap bitmap;
    if (!PaintFirstFrame(argv[2], smooth ? HALFTONE : COLORONCOLOR, bitmap)) return 1;
    // With "hash", a digest of the frame's pixels, so that two builds can be shown to paint the same.
    if (argc >= 5 && std::strcmp(argv[4], "hash") == 0) {
      std::uint64_t h = 14695981039346656037ull;
      for (int y = 0; y < kFrame; ++y) {
        for (int x = 0; x < kFrame; ++x) h = (h ^ bitmap.GetPixel(x, y)) * 1099511628211ull;
      }
      std::printf("%016llx\n", static_cast<unsigned long long>(h));
    }
    return 0;
  }
  return RunBenchmarksWithQt(argc, argv);
}
