// Drawing whole user layers at full extent into a 1920 x 1080 map bitmap: a line layer of a million
// vertices (plain, and in translucent classes), a polygon layer of 100,000 outlined filled polygons, and
// (when VN_WORLD_LINES names the world_h_lines.shp of the shared benchmark data) the 1.95 million vertices
// of the world's shorelines, plain and with the vertex and end marks of add mode.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "WorldLines.h"
#include "platform/draw/Dc.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "util/Geometry.h"
#include "BenchQtMain.h"

namespace {

constexpr int kBenchWidth = 1920;
constexpr int kBenchHeight = 1080;

struct BenchCanvas {
  CBitmap bitmap;
  CDC dc;
  BenchCanvas() {
    bitmap.CreateColor(kBenchWidth, kBenchHeight);
    dc.CreateCompatibleDC();
    dc.SelectObject(&bitmap);
  }
};

void BenchAddLine(Gen& g, std::vector<MapPoint> pts, COLORREF colour, int style) {
  GENARC* a = g.Lines().Append();
  a->points.assign(pts.begin(), pts.end());
  a->UpdateExtent();
  a->color = colour;
  a->lineStyle = style;
}

// The whole layer extent fitted into the bitmap.
VcTransform BenchFullExtent(const Gen& g) {
  MapRect e{1e300, 1e300, -1e300, -1e300};
  const GenTable<GENARC>& lines = g.Lines();
  for (int i = 1; i <= lines.Count(); ++i) WidenMapRect(e, lines[i].extent);
  VcTransform t;
  t.sx = std::min(kBenchWidth / (e.xmax - e.xmin), kBenchHeight / (e.ymax - e.ymin));
  t.sy = t.sx;
  t.ox = -e.xmin * t.sx;
  t.oy = e.ymax * t.sy;
  t.outputDpi = 96;
  t.scaleDenominator = 1e7;
  return t;
}

// With `alpha` below 255 every line is in a class drawn translucently; with `editMarks` every vertex has a
// vertex mark and every end an end mark, as in add mode.
void BenchDraw(benchmark::State& state, Gen& g, int alpha = 255, bool editMarks = false) {
  auto drawer = std::make_unique<GenDraw>(nullptr, &g);
  GenDraw* draw = drawer.get();
  g.SetDrawer(std::move(drawer));
  if (editMarks) {
    g.BuildNodes();
    VectorDispInfo d = draw->GetDisplaySettings();
    d.elementFlags[VDI_LINE] |= VDF_VERTEX_MARKS;
    d.elementFlags[VDI_NODE] |= VDF_END_POINT_MARKS;
    draw->SetDisplaySettings(d);
  }
  if (alpha < 255) {
    VectorDispInfo d = draw->GetDisplaySettings();
    d.displayFlags |= VDD_RANK;
    draw->SetDisplaySettings(d);
    draw->CreateRankSettings().alpha = alpha;
    for (int i = 1; i <= g.Lines().Count(); ++i) {
      g.Lines()[i].classColor = static_cast<std::int32_t>(g.Lines()[i].color);
      g.Lines()[i].classLineStyle = 1;
    }
  }
  BenchCanvas canvas;
  const VcTransform t = BenchFullExtent(g);
  const RECT all{0, 0, kBenchWidth, kBenchHeight};
  std::int64_t vertices = 0;
  for (int i = 1; i <= g.Lines().Count(); ++i) vertices += g.Lines()[i].PointCount();
  for (auto _ : state) {
    draw->BeginDraw(&canvas.dc, t, all, all);
    draw->Draw();
  }
  state.counters["vertices"] = static_cast<double>(vertices);
  state.SetItemsProcessed(state.iterations() * vertices);
}

// 10,000 wandering lines of 100 vertices over about 30 x 25 degrees.
void BenchMillionVertexLines(Gen& g) {
  g.SetGeomType(GEOM_LINE);
  g.SetCoordSystem(COORD_LATLON);
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> start(0.0, 1.0), step(-0.02, 0.02);
  g.ReserveLines(10000);
  for (int i = 0; i < 10000; ++i) {
    std::vector<MapPoint> pts(100);
    double x = 122.0 + 28.0 * start(rng), y = 20.0 + 25.0 * start(rng);
    for (MapPoint& p : pts) {
      x += step(rng);
      y += step(rng);
      p = MapPoint{x, y};
    }
    BenchAddLine(g, std::move(pts), static_cast<COLORREF>(rng() & 0xFFFFFF), 1);
  }
}

void BM_DrawLineLayerMillionVertices(benchmark::State& state) {
  Gen g;
  BenchMillionVertexLines(g);
  BenchDraw(state, g);
}

// The same lines in classes drawn at alpha 128: drawn into a bitmap and blended once over the map.
void BM_DrawLineLayerTranslucentClasses(benchmark::State& state) {
  Gen g;
  BenchMillionVertexLines(g);
  BenchDraw(state, g, 128);
}

// 100,000 octagons of 9 points (about 1 to 30 pixels across), filled and outlined.
void BM_DrawPolygonLayerHundredThousand(benchmark::State& state) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  g.SetCoordSystem(COORD_LATLON);
  std::mt19937 rng(18);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  g.ReserveLines(100000);
  g.ReservePolygons(100000);
  for (int i = 0; i < 100000; ++i) {
    const double cx = 122.0 + 28.0 * unit(rng), cy = 20.0 + 25.0 * unit(rng);
    const double r = 0.005 + 0.2 * unit(rng) * unit(rng);
    std::vector<MapPoint> ring(9);
    for (int k = 0; k < 9; ++k) {
      const double a = 2.0 * 3.14159265358979 * (k % 8) / 8.0;
      ring[static_cast<std::size_t>(k)] = MapPoint{cx + r * std::cos(a), cy + r * std::sin(a)};
    }
    BenchAddLine(g, std::move(ring), 0, 1);
    GENPOL* p = g.Polygons().Append();
    p->rings.push_back(g.Lines().Count());
    p->fillColor = static_cast<COLORREF>(rng() & 0xFFFFFF);
    p->fillPattern = 0;
    p->borderColor = 0x404040;
    p->borderLine = 1;
    g.ComputePolygonExtent(g.Polygons().Count());
  }
  BenchDraw(state, g);
}

// The world's shorelines as a user layer; with `editMarks`, as the edit layer in add mode shows them.
void BenchDrawWorld(benchmark::State& state, bool editMarks) {
  std::vector<std::vector<MapPoint>> lines = worldlines::Read(worldlines::Path());
  if (lines.empty()) {
    state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp");
    return;
  }
  Gen g;
  g.SetGeomType(GEOM_LINE);
  g.SetCoordSystem(COORD_LATLON);
  g.ReserveLines(static_cast<int>(lines.size()));
  for (auto& line : lines) BenchAddLine(g, std::move(line), 0x804000, 1);
  BenchDraw(state, g, 255, editMarks);
}

void BM_DrawWorldShorelines(benchmark::State& state) { BenchDrawWorld(state, false); }
void BM_DrawWorldShorelinesWithEditMarks(benchmark::State& state) { BenchDrawWorld(state, true); }

}  // namespace

BENCHMARK(BM_DrawLineLayerMillionVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLineLayerTranslucentClasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPolygonLayerHundredThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawWorldShorelines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawWorldShorelinesWithEditMarks)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
