// The document's snap search on every mouse move of a drawing tool, over a user layer of a million vertices:
// many short lines (the usual survey layer) and one long line (a traced coast). The cursor stands in the
// middle, where vertices and segments lie inside the snap squares.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

#include "document/PuxDoc.h"
#include "userlayer/Gen.h"
#include "util/Geometry.h"
#include "view/PuxDraw.h"
#include "BenchQtMain.h"

namespace {

constexpr int kSnapBenchVertices = 1000000;

// `lines` lines sharing the vertices, wandering over a 1000 x 1000 square at one pixel per map unit.
PuxData* AddSnapBenchLayer(CPuxDoc& doc, int lines) {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(GEOM_LINE);
  g->SetKind(LK_GEN);
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  g->SetScaleOffsets(1.0, 1.0, 0.0, 1000.0);
  g->SetSnapFlags(3);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> start(0.0, 1000.0), step(-3.0, 3.0);
  g->ReserveLines(lines);
  const int perLine = kSnapBenchVertices / lines;
  for (int i = 0; i < lines; ++i) {
    GENARC* a = g->Lines().Append();
    a->points.resize(static_cast<std::size_t>(perLine));
    double x = start(random), y = start(random);
    for (MapPoint& p : a->points) {
      p = MapPoint{x, y};
      x = std::clamp(x + step(random), 0.0, 1000.0);
      y = std::clamp(y + step(random), 0.0, 1000.0);
    }
    a->UpdateExtent();
  }
  g->AppendAttributeRecords(lines);
  return doc.AddLayer(std::move(g), doc.UserLayers());
}

void BM_SnapPointOnAMillionVertices(benchmark::State& state) {
  CPuxDoc doc;
  AddSnapBenchLayer(doc, static_cast<int>(state.range(0)));
  double x = 500.0;
  for (auto _ : state) {
    MapPoint p{x, 500.0};
    benchmark::DoNotOptimize(doc.SnapPoint(p, 0, 0));
    // The mouse moves a pixel each time.
    x = x < 600.0 ? x + 1.0 : 500.0;
  }
}
// 10,000 lines of 100 vertices; 1 line of a million.
BENCHMARK(BM_SnapPointOnAMillionVertices)->Arg(10000)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
