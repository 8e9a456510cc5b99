// Panning the map view at 1920 x 1080 with the bundled sample open. A frame of a pan drag repaints the
// whole client area from the cached map (the transform stays until the drag ends), so it must stay well
// inside 16.7 ms for 60 frames a second; a pan that moves the transform re-renders the layers over the
// cached backgrounds and is measured beside it.
//
// With the world shorelines of the shared benchmark data (VN_WORLD_LINES, see WorldLines.h): a full
// re-render of the whole world with them as a background Shapefile, and with them as the edit layer in
// add mode (every vertex a mark, snapping to vertices and segments) the paint, the first click of the add
// tool (its snap search included), the Q command's paint with that click, and five wheel zooms with their
// paints.
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "WorldLines.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/draw/Dc.h"
#include "platform/files/FileSys.h"
#include "platform/windows/MessageBox.h"
#include "resources/ResourceIds.h"
#include "tools/ToolTable.h"
#include "userlayer/Gen.h"
#include "view/track/VcTrack.h"
#include "BenchQtMain.h"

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

// A 1920 x 1080 view of its own with the real tools, shown, painted through its paint events as the
// window system asks for them.
struct WorldScene {
  WorldScene() {
    vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
    PuxViewLinks links;
    links.toolFactory = MakeMapTool;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(kPanWidth, kPanHeight);
    view->SetWaitCursorWhilePainting(false);
    doc.SetViewHooks(view.get());
    view->OnInitialUpdate();
    view->show();
    QApplication::processEvents();
  }
  ~WorldScene() { doc.SetViewHooks(nullptr); }
  // Whatever the last step left to paint (a click, a zoom) is painted now.
  void Settle() {
    QApplication::sendPostedEvents();
    view->repaint();
  }
  // The whole map rendered again, every layer drawn.
  void Rerender() {
    view->InvalidateMap();
    Settle();
  }
  int Renders() const { return doc.GetMapPaintCounts().mapRenders; }
  void Click(QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(view.get(), &e);
    }
  }
  void Wheel(QPoint at, int delta) {
    QWheelEvent e(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.get(), &e);
  }
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
};

void BM_WorldShorelinesBackgroundRerender(benchmark::State& state) {
  if (!worldlines::Path()) {
    state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp");
    return;
  }
  WorldScene scene;
  if (!scene.doc.OpenShpLatLon(worldlines::Path(), false, false, 0)) {
    state.SkipWithError("the shorelines did not open");
    return;
  }
  scene.view->RefitView(true);
  scene.Rerender();
  const int renders = scene.Renders();
  for (auto _ : state) scene.Rerender();
  state.counters["renders"] = benchmark::Counter(scene.Renders() - renders, benchmark::Counter::kAvgIterations);
}

// The world's lines as a ".gen" user layer written once per run, opened into the scene as the edit layer.
bool OpenWorldEditLayer(WorldScene& scene) {
  static const std::string path = [] {
    std::vector<std::vector<MapPoint>> lines = worldlines::Read(worldlines::Path());
    if (lines.empty()) return std::string();
    Gen g;
    g.SetGeomType(GEOM_LINE);
    g.SetCoordSystem(COORD_LATLON);
    g.SetCoordUnit(UNIT_DEGREE);
    g.SetDatum(DATUM_JGD2011);
    g.ReserveLines(static_cast<int>(lines.size()));
    for (auto& line : lines) {
      GENARC* a = g.Lines().Append();
      a->points.assign(line.begin(), line.end());
      a->UpdateExtent();
    }
    g.AppendAttributeRecords(g.Lines().Count());
    const std::string out = vn::PrivateTempFolder() + "world_lines.gen";
    return g.Write(out.c_str()) == FR_SUCCESS ? out : std::string();
  }();
  if (path.empty() || !scene.doc.OpenUserLayerFiles({path})) return false;
  scene.view->RefitView(true);
  PuxData* layer = scene.doc.GetEditLayer();
  if (!layer) return false;
  // Snapping to vertices and segments: the click searches the whole layer.
  layer->SetSnapFlags(3);
  return true;
}

// Add mode on the world layer: the Q command, as the user gives it.
bool StartAddMode(WorldScene& scene) {
  scene.view->OnToolCommand(res::ID_ADD_FEATURE);
  return scene.view->GetTrack()->IsAddToolOfLayerKind();
}

void BM_AddModePaintWorldEditLayer(benchmark::State& state) {
  WorldScene scene;
  if (!worldlines::Path() || !OpenWorldEditLayer(scene) || !StartAddMode(scene)) {
    state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp, or add mode did not start");
    return;
  }
  scene.Rerender();
  const int renders = scene.Renders();
  for (auto _ : state) scene.Rerender();
  state.counters["renders"] = benchmark::Counter(scene.Renders() - renders, benchmark::Counter::kAvgIterations);
}

// Drops what the snap search of long lines makes when first needed, so that a click finds none of it.
void DropSnapIndexes(WorldScene& scene) {
  if (auto* gen = dynamic_cast<Gen*>(scene.doc.GetEditLayer())) {
    for (int i = 1; i <= gen->Lines().Count(); ++i) gen->Lines()[i].DropVertexRuns();
  }
}

// The first click of the add tool in the middle of the world view and what it leaves to paint; every round
// starts add mode afresh on a painted view.
void BM_AddModeFirstClickWorldEditLayer(benchmark::State& state) {
  WorldScene scene;
  if (!worldlines::Path() || !OpenWorldEditLayer(scene)) {
    state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    scene.view->SelectBrowseTool();
    DropSnapIndexes(scene);
    if (!StartAddMode(scene)) {
      state.SkipWithError("add mode did not start");
      return;
    }
    scene.Settle();
    state.ResumeTiming();
    scene.Click(QPoint(kPanWidth / 2, kPanHeight / 2));
    scene.Settle();
  }
}

// What the user waits for from the Q command to the first vertex on the screen: the paint that shows the
// marks, then the first click.
void BM_AddModeCommandPaintAndFirstClickWorldEditLayer(benchmark::State& state) {
  WorldScene scene;
  if (!worldlines::Path() || !OpenWorldEditLayer(scene)) {
    state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    scene.view->SelectBrowseTool();
    DropSnapIndexes(scene);
    scene.Settle();
    state.ResumeTiming();
    if (!StartAddMode(scene)) {
      state.SkipWithError("add mode did not start");
      return;
    }
    scene.Settle();
    scene.Click(QPoint(kPanWidth / 2, kPanHeight / 2));
    scene.Settle();
  }
}

// Five wheel steps in at the middle of the view, each followed by its paint, from the whole world.
void BM_AddModeFiveWheelZoomsWorldEditLayer(benchmark::State& state) {
  WorldScene scene;
  if (!worldlines::Path() || !OpenWorldEditLayer(scene) || !StartAddMode(scene)) {
    state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp, or add mode did not start");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    scene.view->RefitView(true);
    scene.Rerender();
    state.ResumeTiming();
    for (int i = 0; i < 5; ++i) {
      scene.Wheel(QPoint(kPanWidth / 2, kPanHeight / 2), 120);
      scene.Settle();
    }
  }
}

}  // namespace

BENCHMARK(BM_PanFrameFromCachedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanStepRerendersLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldShorelinesBackgroundRerender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddModePaintWorldEditLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddModeFirstClickWorldEditLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddModeCommandPaintAndFirstClickWorldEditLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddModeFiveWheelZoomsWorldEditLayer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
