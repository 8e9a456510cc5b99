// The reshape tool's left rectangle over a dense user line layer: the press on empty map, the drag and the
// release that gathers 100,000 vertices into a vertex set, and the paint that shows a handle at each. Must
// answer within 0.1 s. The view is 1280 x 800 with the real tools, shown offscreen and painted through its
// paint events.
#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "platform/windows/MessageBox.h"
#include "tools/ToolTable.h"
#include "tools/edit/VcToolShape.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "view/track/VcTrack.h"
#include "BenchQtMain.h"

namespace {

constexpr int kShapeBenchWidth = 1280;
constexpr int kShapeBenchHeight = 800;
constexpr int kShapeBenchVertices = 100000;
constexpr int kShapeBenchPerLine = 100;

struct ShapeScene {
  ShapeScene() {
    vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
    PuxViewLinks links;
    links.toolFactory = MakeMapTool;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(kShapeBenchWidth, kShapeBenchHeight);
    view->SetWaitCursorWhilePainting(false);
    doc.SetViewHooks(view.get());
    // 1,000 lines of 100 vertices wandering over the middle of the map, in degrees.
    auto g = std::make_unique<Gen>();
    g->SetGeomType(GEOM_LINE);
    g->SetCoordSystem(COORD_LATLON);
    g->SetCoordUnit(UNIT_DEGREE);
    g->SetDatum(DATUM_JGD2011);
    g->SetKind(LK_GEN);
    g->SetPathName("/bench/dense.gen");
    g->SetDrawer(std::make_unique<GenDraw>(view.get(), g.get()));
    std::mt19937 random(11);
    std::uniform_real_distribution<double> startX(139.3, 139.7), startY(35.3, 35.7), step(-0.002, 0.002);
    const int lines = kShapeBenchVertices / kShapeBenchPerLine;
    g->ReserveLines(lines);
    for (int i = 0; i < lines; ++i) {
      GENARC* a = g->Lines().Append();
      a->points.resize(kShapeBenchPerLine);
      double x = startX(random), y = startY(random);
      for (MapPoint& p : a->points) {
        p = MapPoint{x, y};
        x = std::clamp(x + step(random), 139.3, 139.7);
        y = std::clamp(y + step(random), 35.3, 35.7);
      }
      a->UpdateExtent();
    }
    g->AppendAttributeRecords(lines);
    g->BuildNodes();
    g->UpdateExtent();
    edit = static_cast<Gen*>(doc.AddLayer(std::move(g), doc.UserLayers()));
    doc.SetEditLayer(edit);
    view->OnInitialUpdate();
    view->show();
    QApplication::processEvents();
    // The data in the middle with empty map all round, where the rectangle starts.
    view->ZoomToRect(MapRect{139.0, 35.0, 140.0, 36.0});
    if (const std::optional<VcTransform> t = view->GetTransform()) edit->SetScaleOffsets(t->sx, t->sy, t->ox, t->oy);
    view->GetTrack()->SetTool(TOOL_RESHAPE);
    Settle();
  }
  ~ShapeScene() { doc.SetViewHooks(nullptr); }
  void Settle() {
    QApplication::sendPostedEvents();
    view->repaint();
  }
  void Mouse(QEvent::Type type, Qt::MouseButtons held, QPoint at) {
    QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &e);
  }
  VcToolShape& Tool() { return *dynamic_cast<VcToolShape*>(view->GetTrack()->GetTool()); }

  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
  Gen* edit = nullptr;
};

void BM_ReshapeRectangleGathers100kVertices(benchmark::State& state) {
  ShapeScene scene;
  const QPoint from(4, 4), to(kShapeBenchWidth - 5, kShapeBenchHeight - 5);
  std::size_t gathered = 0;
  for (auto _ : state) {
    scene.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, from);
    scene.Mouse(QEvent::MouseMove, Qt::LeftButton, (from + to) / 2);
    scene.Mouse(QEvent::MouseMove, Qt::LeftButton, to);
    scene.Mouse(QEvent::MouseButtonRelease, Qt::NoButton, to);
    scene.Settle();
    state.PauseTiming();
    gathered = scene.Tool().GetSetPoints().size();
    // A right click clears the set and repaints the view for the next round.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(scene.view->mapToGlobal(from)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(from), QPointF(scene.view->mapToGlobal(from)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(scene.view.get(), &press);
    QApplication::sendEvent(scene.view.get(), &release);
    scene.Settle();
    state.ResumeTiming();
  }
  state.counters["vertices"] = static_cast<double>(gathered);
}
BENCHMARK(BM_ReshapeRectangleGathers100kVertices)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
