// Dragging a large selection with the move, scale and rotate tools at 1920 x 1080: one mouse move of the
// drag removes the preview at the last position and draws it at the new one, straight into the view's back
// buffer. 100,000 selected points (glyphs) or 1,000 selected lines of 100 vertices; each step must stay
// inside 16 ms so that the preview follows the mouse.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "BenchQtMain.h"
#include "document/PuxDoc.h"
#include "layer/LayerKind.h"
#include "layer/PuxUndo.h"
#include "mapview/PuxView.h"
#include "tools/ToolTable.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "view/AppSettings.h"
#include "view/track/EditCommandMode.h"
#include "view/track/VcTrack.h"

namespace {

// Builds a layer of selected points or lines in memory, puts a tool into its dragging state and
// feeds the view synthetic mouse moves. Only those moves are timed; filling the layer, the first
// paint and choosing the tool happen before the loop. The scene's own settings are installed for
// the run and the previous ones put back before the scene, which holds them, is destroyed.
constexpr int kDragWidth = 1920;
constexpr int kDragHeight = 1080;

struct DragScene {
  explicit DragScene(int geom) {
    PuxViewLinks links;
    links.toolFactory = MakeMapTool;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(kDragWidth, kDragHeight);
    doc.SetViewHooks(view.get());
    auto g = std::make_unique<Gen>();
    g->SetGeomType(geom);
    g->SetCoordSystem(COORD_LATLON);
    g->SetCoordUnit(UNIT_DEGREE);
    g->SetDatum(DATUM_JGD2011);
    g->SetKind(LK_GEN);
    g->SetPathName("/data/drag.gen");
    // The drawer keeps working with this address after the move below, since moving a unique_ptr
    // does not move the layer itself.
    g->SetDrawer(std::make_unique<GenDraw>(view.get(), g.get()));
    edit = static_cast<Gen*>(doc.AddLayer(std::move(g), doc.UserLayers()));
    // The fixed seed gives the same coordinates on every run, so timings stay comparable.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(135.0, 136.0), y(35.0, 36.0);
    if (geom == GEOM_POINT) {
      for (int i = 0; i < 100000; ++i) {
        GENPNT* p = edit->Points().Append();
        p->x = x(random);
        p->y = y(random);
        // Marks cycle through 1 to 39: i = 38 gives 39 and i = 39 gives 1 again.
        p->mark = 1 + i % 39;
        p->status = ST_SELECTED;
      }
    } else {
      for (int i = 0; i < 1000; ++i) {
        GENARC* a = edit->Lines().Append();
        a->status = ST_SELECTED;
        a->lineStyle = i % 2 ? 71 : 3;
        double px = x(random), py = y(random);
        for (int k = 0; k < 100; ++k) {
          a->points.push_back(MapPoint{px, py});
          // A random walk of at most 0.001 degrees per axis and step: 136.0 - 135.5 = 0.5, times
          // 0.002.
          px += 0.002 * (x(random) - 135.5);
          py += 0.002 * (y(random) - 35.5);
        }
        a->extent = MapRect{135.0, 35.0, 136.0, 36.0};
      }
    }
    edit->UpdateExtent();
    doc.SetEditLayer(edit);
    view->OnInitialUpdate();
    view->show();
    view->SetWaitCursorWhilePainting(false);
    // Grabbing renders the view once, so the first paint is not charged to the first drag step.
    view->grab();
    edit->GetUndoLog()->Clear();
  }
  // Runs before the members go, so the document drops its hooks while the view still exists; the
  // view, declared after the document it refers to, is then destroyed first.
  ~DragScene() { doc.SetViewHooks(nullptr); }

  // sendEvent returns only after the view has handled the event, so the timed loop includes that
  // work.
  void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
    QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &e);
  }
  VcTrack& Track() { return *view->GetTrack(); }

  AppSettings settings;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
  Gen* edit = nullptr;
};

// Mouse moves alternate between two places, so every step removes one preview and draws another.
void RunDragSteps(benchmark::State& state, DragScene& scene) {
  int step = 0;
  for (auto _ : state) {
    // Step 0 goes to (1130, 620), step 1 to (1100, 600), and so on.
    const QPoint at = step++ % 2 ? QPoint(1100, 600) : QPoint(1130, 620);
    scene.Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at);
  }
}

void BM_MoveDragStep(benchmark::State& state) {
  DragScene scene(static_cast<int>(state.range(0)));
  AppSettings* previous = InstallAppSettings(&scene.settings);
  QCursor::setPos(scene.view->mapToGlobal(QPoint(960, 540)));
  scene.view->SetCommandMode(CM_MOVE);
  scene.Track().SetTool(TOOL_MOVE_OBJECT);
  RunDragSteps(state, scene);
  InstallAppSettings(previous);
}
BENCHMARK(BM_MoveDragStep)->Arg(GEOM_POINT)->Arg(GEOM_LINE)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RotateDragStep(benchmark::State& state) {
  DragScene scene(static_cast<int>(state.range(0)));
  AppSettings* previous = InstallAppSettings(&scene.settings);
  scene.view->SetCommandMode(CM_ROTATE);
  MapPoint origin;
  // The view's centre, shifted by the scroll position into the coordinates DeviceToMap is given.
  scene.Track().DeviceToMap(POINT{960 + scene.view->GetScrollPosition().x, 540 + scene.view->GetScrollPosition().y},
                            origin);
  scene.Track().SetRotateOrigin(origin);
  scene.Track().SetTool(TOOL_ROTATE_OBJECT);
  // The press lies 240 pixels right of the origin; the two drag positions then lie about 25 and 23
  // degrees round from it, so each later step turns the preview by about 2 degrees.
  scene.Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(1200, 540));
  RunDragSteps(state, scene);
  InstallAppSettings(previous);
}
BENCHMARK(BM_RotateDragStep)->Arg(GEOM_POINT)->Arg(GEOM_LINE)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
