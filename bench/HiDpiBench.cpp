// The full-extent frame of the world shorelines (VN_WORLD_LINES, see WorldLines.h) as a background Shapefile,
// rendered by the document into a 1920 x 1080 target at one pixel a unit and at two (a high-density screen's
// buffer, four times the pixels), in the same run. The second should take at most four times the first.
// Beside it a large picture drawn into the same frame at both ratios.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "BenchQtMain.h"
#include "WorldLines.h"
#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "picture/Dib.h"
#include "platform/draw/Dc.h"
#include "platform/windows/MessageBox.h"
#include "view/track/VcTrack.h"

namespace {

constexpr int kHdWidth = 1920;
constexpr int kHdHeight = 1080;

struct HdScene {
  HdScene() {
    vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
    view = std::make_unique<CPuxView>(doc, nullptr, PuxViewLinks{});
    view->resize(kHdWidth, kHdHeight);
    view->SetWaitCursorWhilePainting(false);
    doc.SetViewHooks(view.get());
    view->OnInitialUpdate();
  }
  ~HdScene() { doc.SetViewHooks(nullptr); }
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
};

void BM_ShorelinesFullExtentFrameAtRatio(benchmark::State& state) {
  if (!worldlines::Path()) {
    state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp");
    return;
  }
  HdScene scene;
  if (!scene.doc.OpenShpLatLon(worldlines::Path(), false, false, 0)) {
    state.SkipWithError("the shorelines did not open");
    return;
  }
  scene.view->RefitView(true);
  const double ratio = static_cast<double>(state.range(0));
  CBitmap target;
  target.CreateColor(kHdWidth, kHdHeight, ratio);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&target);
  const POINT s = scene.view->GetScrollPosition();
  dc.SetViewportOrg(-s.x, -s.y);
  const RECT client{s.x, s.y, s.x + kHdWidth, s.y + kHdHeight};
  for (auto _ : state) {
    scene.view->InvalidateMap();
    scene.view->SetFullRedraw();
    scene.view->OnDraw(&dc, client);
    benchmark::DoNotOptimize(target.Image().constBits());
  }
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  state.counters["pixels"] = static_cast<double>(target.Image().width()) * target.Image().height();
  state.counters["renders"] = scene.doc.GetMapPaintCounts().mapRenders;
}
BENCHMARK(BM_ShorelinesFullExtentFrameAtRatio)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A placed picture of 4,000 x 3,000 pixels filling the same frame, as an image layer draws it: at two pixels
// a unit it is sampled for four times the pixels.
void BM_PictureFrameAtRatio(benchmark::State& state) {
  constexpr int kSourceWidth = 4000, kSourceHeight = 3000;
  DibHeader header;
  header.width = kSourceWidth;
  header.height = kSourceHeight;
  header.bitCount = 24;
  CDib dib;
  void* block = std::calloc(static_cast<std::size_t>(CDib::CalcPackedSize(header)), 1);
  if (!block || !dib.Attach(kSourceWidth, kSourceHeight, 24, block)) {
    std::free(block);
    state.SkipWithError("no memory for the picture");
    return;
  }
  for (int y = 0; y < kSourceHeight; ++y) {
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < 3 * kSourceWidth; ++x) row[x] = static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF);
  }
  dib.SetStretchMode(static_cast<int>(state.range(1)));
  CBitmap target;
  target.CreateColor(kHdWidth, kHdHeight, static_cast<double>(state.range(0)));
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&target);
  for (auto _ : state) {
    dib.DrawAlpha(&dc, 0, 0, kHdWidth, kHdHeight, 255);
    benchmark::DoNotOptimize(target.Image().constBits());
  }
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  state.counters["pixels"] = static_cast<double>(target.Image().width()) * target.Image().height();
}
BENCHMARK(BM_PictureFrameAtRatio)
    ->Args({1, COLORONCOLOR})
    ->Args({2, COLORONCOLOR})
    ->Args({1, HALFTONE})
    ->Args({2, HALFTONE})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
