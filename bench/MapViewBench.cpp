// Panning the map view at 1920 x 1080 with the bundled sample open. A frame of a pan drag repaints the
// whole client area from the cached map (the transform stays until the drag ends), so it must stay well
// inside 16.7 ms for 60 frames a second; a pan that moves the transform re-renders the layers over the
// cached backgrounds and is measured beside it.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "platform/Dc.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kPanWidth = 1920;
constexpr int kPanHeight = 1080;

struct PanScene {
  PanScene() {
    vn::SetMessageBoxSink([](const vn::MessageBoxRequest&) { return vn::IDOK; });
    PuxViewLinks links;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(kPanWidth, kPanHeight);
    doc.SetViewHooks(view.get());
    view->OnInitialUpdate();
    doc.OpenWorkFile(std::string(VN_BENCH_DATA_DIR) + "/../../samples/sample.wrk");
    view->RefitView(true);
    back.CreateColor(kPanWidth, kPanHeight);
    dc.CreateCompatibleDC();
    dc.SelectObject(&back);
  }
  ~PanScene() { doc.SetViewHooks(nullptr); }
  RECT Client() const {
    const POINT s = view->GetScrollPosition();
    return RECT{s.x, s.y, s.x + kPanWidth, s.y + kPanHeight};
  }
  void Paint() {
    dc.SetViewportOrg(-view->GetScrollPosition().x, -view->GetScrollPosition().y);
    view->SetFullRedraw();
    view->OnDraw(&dc, Client());
  }
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
  CBitmap back;
  CDC dc;
};

void BM_PanFrameFromCachedMap(benchmark::State& state) {
  PanScene scene;
  scene.view->SetWaitCursorWhilePainting(false);
  scene.Paint();
  const int renders = scene.doc.GetMapPaintCounts().mapRenders;
  for (auto _ : state) {
    scene.Paint();
    benchmark::DoNotOptimize(scene.back.Image().constBits());
  }
  state.counters["renders"] = scene.doc.GetMapPaintCounts().mapRenders - renders;
  state.counters["layers"] = scene.doc.CountPlainUserLayers();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PanStepRerendersLayers(benchmark::State& state) {
  PanScene scene;
  scene.view->SetWaitCursorWhilePainting(false);
  scene.Paint();
  int step = 0;
  for (auto _ : state) {
    // Ten pixels right and back, so the view stays on the sample.
    const double dx = (step++ % 2 == 0 ? 10.0 : -10.0) / scene.view->GetTrack()->GetScaleX();
    scene.view->GetTrack()->PanBy(dx, 0.0);
    scene.Paint();
    benchmark::DoNotOptimize(scene.back.Image().constBits());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["layers"] = scene.doc.CountPlainUserLayers();
}

}  // namespace

BENCHMARK(BM_PanFrameFromCachedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanStepRerendersLayers)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
