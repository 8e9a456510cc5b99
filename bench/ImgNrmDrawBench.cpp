// Drawing an image placed by extent: a 1920 x 1080 window of a generated 10,000 x 10,000 picture (the
// partial path, which reads only the source pixels under the view) against a whole 1920 x 1080 picture
// (the whole-image path), both at one source pixel per device pixel. The window should cost at most
// about as much as the whole small picture: the size of the picture must not show.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "BenchQtMain.h"
#include "platform/draw/Dc.h"
#include "raster/ImgNrm.h"

namespace {

void FillImgNrmBenchPicture(CDib& dib, int width, int height) {
  DibHeader h;
  h.width = width;
  h.height = height;
  h.bitCount = 24;
  dib.Attach(width, height, 24, std::malloc(static_cast<std::size_t>(CDib::CalcPackedSize(h))));
  std::uint32_t noise = 2463534242u;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < width; ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      row[3 * x] = static_cast<std::uint8_t>((x / 16) ^ (noise & 7));
      row[3 * x + 1] = static_cast<std::uint8_t>((y / 16) ^ ((noise >> 3) & 7));
      row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) / 32) & 255);
    }
  }
}

// One map unit per device pixel; map y up from the bottom of a view `viewHeight` pixels high.
VcTransform UnitTransform(int viewHeight) {
  VcTransform t;
  t.sx = 1.0;
  t.sy = 1.0;
  t.ox = 0.0;
  t.oy = viewHeight;
  t.scaleDenominator = 25000.0;
  return t;
}

// state.range(0): the stretch mode (HALFTONE or COLORONCOLOR).
void SetStretch(ImgNrm& layer, int mode) {
  RasterDispSettings s = layer.GetRasterSettings();
  s.stretchMode = mode;
  layer.SetDisplaySettings(s);
}

void BM_ImgNrmWindowOfHugePicture(benchmark::State& state) {
  static ImgNrm* layer = [] {
    auto* l = new ImgNrm;
    FillImgNrmBenchPicture(l->GetDib(), 10000, 10000);
    return l;
  }();
  SetStretch(*layer, static_cast<int>(state.range(0)));
  // The view shows map 0..1920 x 0..1080; the picture lies around it, the window from its middle.
  layer->SetExtent(MapRect{-4000, -4500, 6000, 5500});
  layer->UpdatePixelScale();
  CBitmap bitmap;
  bitmap.CreateColor(1920, 1080);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  const RECT view{0, 0, 1920, 1080};
  const VcTransform t = UnitTransform(1080);
  for (auto _ : state) {
    if (!layer->DrawImage(&dc, t, view, view, nullptr)) state.SkipWithError("not drawn");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ImgNrmWindowOfHugePicture)->Arg(HALFTONE)->Arg(COLORONCOLOR)->Unit(benchmark::kMillisecond);

void BM_ImgNrmWholeSmallPicture(benchmark::State& state) {
  ImgNrm layer;
  FillImgNrmBenchPicture(layer.GetDib(), 1920, 1080);
  SetStretch(layer, static_cast<int>(state.range(0)));
  // One pixel of margin round the picture, so that it is whole inside the view.
  layer.SetExtent(MapRect{1, 1, 1921, 1081});
  layer.UpdatePixelScale();
  CBitmap bitmap;
  bitmap.CreateColor(1922, 1082);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  const RECT view{0, 0, 1922, 1082};
  const VcTransform t = UnitTransform(1082);
  for (auto _ : state) {
    if (!layer.DrawImage(&dc, t, view, view, nullptr)) state.SkipWithError("not drawn");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ImgNrmWholeSmallPicture)->Arg(HALFTONE)->Arg(COLORONCOLOR)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
