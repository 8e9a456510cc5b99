// The radius search of the measuring tools over a point layer of a million points: every point is measured
// against the centre once, and the selection is marked and drawn again.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "document/PuxDoc.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"
#include "BenchQtMain.h"

namespace {

// Points spread over one degree square of longitude and latitude.
void AddRadiusBenchLayer(CPuxDoc& doc, int count) {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(GEOM_POINT);
  g->SetKind(LK_GEN);
  g->SetCoordSystem(COORD_LATLON);
  g->SetCoordUnit(UNIT_DEGREE);
  g->SetDatum(DATUM_JGD2011);
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  std::mt19937 random(5);
  std::uniform_real_distribution<double> lon(135.0, 136.0), lat(35.0, 36.0);
  g->ReservePoints(count);
  for (int i = 0; i < count; ++i) {
    GENPNT* p = g->Points().Append();
    p->x = lon(random);
    p->y = lat(random);
  }
  g->AppendAttributeRecords(count);
  PuxData* layer = doc.AddLayer(std::move(g), doc.UserLayers());
  doc.SetEditLayer(layer);
}

void BM_SelectWithinRadius(benchmark::State& state) {
  CPuxDoc doc;
  AddRadiusBenchLayer(doc, 1000000);
  std::vector<MapPoint> circle;
  const double metres = static_cast<double>(state.range(0));
  int found = 0;
  for (auto _ : state) {
    found = doc.SelectWithinRadius(0, MapPoint{135.5, 35.5}, metres, false, false, circle);
    benchmark::DoNotOptimize(found);
  }
  state.counters["selected"] = found;
}
// A street's reach, a town's, and half the layer.
BENCHMARK(BM_SelectWithinRadius)->Arg(100)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
