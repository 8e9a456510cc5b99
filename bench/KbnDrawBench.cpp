// Drawing a base-map building layer of 200,000 buildings (a city of some 20 x 13 km, each building a
// rectangle or an L of 8 to 30 m) into a 1920 x 1080 map bitmap with the default display settings: at full
// extent, where most buildings are under two pixels, and zoomed in to an eighth of the width, where they
// are filled as polygons.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "formats/kbn/KbnData.h"
#include "formats/kbn/KbnDisp.h"
#include "formats/kbn/KbnDraw.h"
#include "platform/draw/Dc.h"
#include "BenchQtMain.h"

namespace {

constexpr int kKbnBenchWidth = 1920;
constexpr int kKbnBenchHeight = 1080;
constexpr int kKbnBenchBuildings = 200000;

// Degrees per metre, roughly, at 35 degrees north.
constexpr double kKbnLonPerMetre = 1.0 / 91000.0;
constexpr double kKbnLatPerMetre = 1.0 / 111000.0;

std::unique_ptr<KbnData> MakeKbnBuildings() {
  std::mt19937 rng(48);
  std::uniform_real_distribution<double> lon(139.60, 139.82), lat(35.60, 35.72), size(8.0, 30.0);
  std::uniform_int_distribution<int> shape(0, 3), type(0, 5);
  std::vector<KbnArc> lines;
  std::vector<KbnPolygon> polygons;
  lines.reserve(kKbnBenchBuildings);
  polygons.reserve(kKbnBenchBuildings);
  for (int i = 0; i < kKbnBenchBuildings; ++i) {
    const double x = lon(rng), y = lat(rng);
    const double w = size(rng) * kKbnLonPerMetre, h = size(rng) * kKbnLatPerMetre;
    KbnArc ring;
    if (shape(rng) == 0) {
      // An L: the top-right quarter cut away.
      ring.points = {{x, y},
                     {x + w, y},
                     {x + w, y + h / 2},
                     {x + w / 2, y + h / 2},
                     {x + w / 2, y + h},
                     {x, y + h},
                     {x, y}};
    } else {
      ring.points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
    }
    ring.UpdateExtent();
    lines.push_back(std::move(ring));
    KbnPolygon poly;
    poly.typeClass = type(rng);
    poly.arcs = {i + 1};
    polygons.push_back(std::move(poly));
  }
  auto layer = std::make_unique<KbnData>();
  layer->SetFeatureClass(KBN_BLDA);
  layer->SetTables(std::move(lines), {}, std::move(polygons));
  layer->UpdateMaxLinePoints();
  layer->UpdatePolygonExtents();
  layer->UpdateExtent();
  return layer;
}

// The layer's extent, or `part` of its width about its centre, fitted into the bitmap.
VcTransform KbnBenchTransform(const KbnData& layer, double part) {
  const MapRect e = layer.GetExtent();
  const double cx = (e.xmin + e.xmax) / 2, cy = (e.ymin + e.ymax) / 2;
  const double w = (e.xmax - e.xmin) * part, h = (e.ymax - e.ymin) * part;
  VcTransform t;
  t.sx = std::min(kKbnBenchWidth / w, kKbnBenchHeight / h);
  t.sy = t.sx;
  t.ox = kKbnBenchWidth / 2.0 - cx * t.sx;
  t.oy = kKbnBenchHeight / 2.0 + cy * t.sy;
  t.outputDpi = 96;
  t.scaleDenominator = 25000;
  return t;
}

void BenchKbnDraw(benchmark::State& state, double part) {
  static const std::unique_ptr<KbnData> layer = MakeKbnBuildings();
  const KbnDispSettings disp;
  CBitmap bitmap;
  bitmap.CreateColor(kKbnBenchWidth, kKbnBenchHeight);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  const RECT all{0, 0, kKbnBenchWidth, kKbnBenchHeight};
  const VcTransform t = KbnBenchTransform(*layer, part);
  for (auto _ : state) {
    dc.FillSolidRect(all, 0xFFFFFF);
    layer->BeginDraw(&dc, t, all, all);
    for (int pass = 0; pass < KBN_PASS_COUNT; ++pass) layer->DrawPass(pass, disp);
    benchmark::DoNotOptimize(bitmap.GetPixel(kKbnBenchWidth / 2, kKbnBenchHeight / 2));
  }
  state.counters["buildings"] = kKbnBenchBuildings;
}

void BM_KbnDrawBuildingsFullExtent(benchmark::State& state) { BenchKbnDraw(state, 1.0); }
void BM_KbnDrawBuildingsZoomedIn(benchmark::State& state) { BenchKbnDraw(state, 0.125); }

BENCHMARK(BM_KbnDrawBuildingsFullExtent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KbnDrawBuildingsZoomedIn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
