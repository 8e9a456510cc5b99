// The point-symbol library: building it (every icon is drawn at start-up) and drawing many bitmap marks in
// one series, where the recoloured bitmap of one mark and colour is made once.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/draw/Dc.h"
#include "view/marks/MarkLib.h"

namespace {

void BM_BuildMarkLib(benchmark::State& state) {
  for (auto _ : state) {
    MarkLib lib;
    benchmark::DoNotOptimize(lib.GetMarkSize());
  }
}
BENCHMARK(BM_BuildMarkLib)->Unit(benchmark::kMillisecond);

// 10,000 marks on a 1000 x 1000 bitmap: one colour, or a new colour every mark.
void DrawMarks(benchmark::State& state, bool oneColour) {
  static MarkLib lib;
  CBitmap canvas;
  canvas.CreateColor(1000, 1000);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&canvas);
  for (auto _ : state) {
    lib.BeginDraw(&dc);
    for (int i = 0; i < 10000; ++i) {
      const COLORREF colour = oneColour ? 0x0000FF : static_cast<COLORREF>(i * 2654435761u) & 0xFFFFFF;
      lib.DrawBitmapMark(&dc, (i * 37) % 980, (i * 91) % 980, colour, 2051);
    }
    lib.EndDraw();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_DrawBitmapMarksOneColour(benchmark::State& state) { DrawMarks(state, true); }
void BM_DrawBitmapMarksEveryColour(benchmark::State& state) { DrawMarks(state, false); }
BENCHMARK(BM_DrawBitmapMarksOneColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBitmapMarksEveryColour)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
