// Pie charts of 100,000 polygons (three attribute numbers each) at full extent in a 1920 x 1080 map bitmap:
// building the chart records, and the chart pass alone, opaque and translucent; beside it, in the same run, the
// same pies drawn through Qt: every slice filled and outlined anti-aliased (the first pass), and filled plainly
// under its anti-aliased outline (the pass before small pies went straight into the picture).
#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/draw/Dc.h"
#include "platform/draw/GraphicsPlus.h"
#include "styling/PieChart.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "BenchQtMain.h"

namespace {

// Times the pie charts of a synthetic polygon layer and compares them with the same pies drawn
// slice by slice. Each benchmark builds its own ChartBenchLayer, which fills the layer, sets the
// chart style, builds the chart records and prepares a bitmap with a map transform, all before the
// timed loop. The loops then rebuild the records, paint through the drawer, or walk the records
// and ask the drawer for each anchor. BeginDraw has to come before Draw and the anchor queries,
// since it hands over the transform they work with.
constexpr int kChartBenchWidth = 1920;
constexpr int kChartBenchHeight = 1080;
constexpr int kChartBenchPolygons = 100000;

// The drawer keeps a pointer to gen, and gen owns the drawer that draw points to, so an instance
// must stay where it was built. The bitmap is declared before dc so that it outlives the context
// it is selected into.
struct ChartBenchLayer {
  Gen gen;
  GenDraw* draw = nullptr;
  CBitmap bitmap;
  CDC dc;
  VcTransform transform;

  explicit ChartBenchLayer(int alpha) {
    gen.SetGeomType(GEOM_POLYGON);
    gen.SetCoordSystem(COORD_LATLON);
    // The fixed seed gives the same polygons on every run, so timings can be compared.
    std::mt19937 rng(19);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    gen.ReserveLines(kChartBenchPolygons);
    gen.ReservePolygons(kChartBenchPolygons);
    // Lines and polygons are numbered from 1. This blank record takes index 0, so that polygon i
    // finds its attributes at index i.
    gen.Attributes().push_back(std::make_unique<GENATR>());
    for (int i = 0; i < kChartBenchPolygons; ++i) {
      const double cx = 122.0 + 28.0 * unit(rng), cy = 20.0 + 25.0 * unit(rng);
      // The product of two draws favours small polygons: the radius averages about 0.055 degrees
      // and stays below 0.205.
      const double r = 0.005 + 0.2 * unit(rng) * unit(rng);
      GENARC* ring = gen.Lines().Append();
      ring->points.resize(9);
      for (int k = 0; k < 9; ++k) {
        // k % 8 makes the ninth point repeat the first exactly, which closes the ring.
        const double a = 2.0 * 3.14159265358979 * (k % 8) / 8.0;
        ring->points[static_cast<std::size_t>(k)] = MapPoint{cx + r * std::cos(a), cy + r * std::sin(a)};
      }
      ring->UpdateExtent();
      GENPOL* p = gen.Polygons().Append();
      p->rings.push_back(gen.Lines().Count());
      gen.ComputePolygonExtent(gen.Polygons().Count());
      auto atr = std::make_unique<GENATR>();
      // Whole numbers from 1 to 100, so the three values of a polygon add up to between 3 and 300.
      for (int t = 0; t < 3; ++t) atr->texts[t] = std::to_string(1 + static_cast<int>(unit(rng) * 100.0));
      gen.Attributes().push_back(std::move(atr));
    }
    auto drawer = std::make_unique<GenDraw>(nullptr, &gen);
    draw = drawer.get();
    gen.SetDrawer(std::move(drawer));
    GraphStyle g;
    g.source = 0;
    g.kind = GRAPH_PIE;
    g.size = 12;
    g.count = 3;
    const COLORREF colours[3] = {0x0000FF, 0x00C000, 0xFF0000};
    for (int j = 0; j < 3; ++j) {
      g.fields[j] = j + 1;
      g.colors[j] = colours[j];
    }
    g.lineColor = 0x404040;
    g.alpha = alpha;
    // The largest total possible, 3 x 100. The Qt comparison divides by the root of the same 300,
    // so change both together.
    std::strcpy(g.maximum, "300");
    draw->SetChartSettings(g);
    VectorDispInfo d = draw->GetDisplaySettings();
    d.displayFlags |= VDD_CHART;
    d.elementFlags[VDI_POLYGON] = 0;  // the chart pass alone
    draw->SetDisplaySettings(d);
    draw->BuildCharts();
    bitmap.CreateColor(kChartBenchWidth, kChartBenchHeight);
    dc.CreateCompatibleDC();
    dc.SelectObject(&bitmap);
    // The area the polygons were placed in, with their largest radius around it.
    const double left = 121.8, top = 45.2, across = 28.4, down = 25.4;
    // The smaller scale fits both directions: 1920 / 28.4 is about 67.6 and 1080 / 25.4 about
    // 42.5, so the height decides and the layer covers about 1,208 of the 1,920 columns.
    transform.sx = std::min(kChartBenchWidth / across, kChartBenchHeight / down);
    transform.sy = transform.sx;
    transform.ox = -left * transform.sx;
    transform.oy = top * transform.sy;
    transform.outputDpi = 96;
    transform.scaleDenominator = 1e7;
  }

  void Paint() {
    const RECT all{0, 0, kChartBenchWidth, kChartBenchHeight};
    draw->BeginDraw(&dc, transform, all, all);
    draw->Draw();
  }
};

void BM_ChartBuildHundredThousandPolygons(benchmark::State& state) {
  ChartBenchLayer layer(255);
  for (auto _ : state) layer.draw->BuildCharts();
  state.counters["charts"] = static_cast<double>(layer.draw->GetChartRecords().size());
}

void ChartBenchPass(benchmark::State& state, int alpha) {
  // Google Benchmark may call this several times while it settles the iteration count; the layer
  // is built afresh each time, outside the timing.
  ChartBenchLayer layer(alpha);
  for (auto _ : state) layer.Paint();
  state.counters["charts"] = static_cast<double>(layer.draw->GetChartRecords().size());
}

// The label anchors the pies stand on, alone.
void BM_ChartAnchorsHundredThousandPolygons(benchmark::State& state) {
  ChartBenchLayer layer(255);
  const RECT all{0, 0, kChartBenchWidth, kChartBenchHeight};
  layer.draw->BeginDraw(&layer.dc, layer.transform, all, all);
  for (auto _ : state) {
    int found = 0;
    for (const ChartRecord& r : layer.draw->GetChartRecords()) {
      POINT at;
      found += layer.draw->GetLabelAnchor(r.feature, at);
    }
    benchmark::DoNotOptimize(found);
  }
}

// The opaque pass through Qt: each pie at its anchor, every slice filled (anti-aliased or not) and outlined.
void ChartPiesThroughQt(benchmark::State& state, bool smoothFill) {
  ChartBenchLayer layer(255);
  const RECT all{0, 0, kChartBenchWidth, kChartBenchHeight};
  layer.draw->BeginDraw(&layer.dc, layer.transform, all, all);
  const double divisor = std::sqrt(300.0);
  PieChart chart;
  chart.SetLineColor(0x404040);
  const COLORREF colours[3] = {0x0000FF, 0x00C000, 0xFF0000};
  for (auto _ : state) {
    CGraphicsPlus g(&layer.dc);
    if (!smoothFill) g.BeginShapes();
    for (const ChartRecord& r : layer.draw->GetChartRecords()) {
      POINT at;
      if (!layer.draw->GetLabelAnchor(r.feature, at)) continue;
      // The radius grows with the root of the total, so the area follows the total: 150 gives 12 x
      // 0.707 = 8.49, cut to 8, and the smallest total, 3, still gives 1.
      const int s = static_cast<int>(12.0 * std::sqrt(r.total) / divisor);
      for (int j = 0; j < 3; ++j) chart.AddSlice(j, r.values[j], colours[j]);
      chart.ComputeAngles();
      for (const PieChart::Slice& slice : chart.Slices()) {
        if (smoothFill) {
          g.FillPie(slice.colour, at.x - s, at.y - s, 2 * s, 2 * s, slice.smoothStart, slice.smoothSweep);
        } else {
          g.FillPieUnder(slice.colour, at.x - s, at.y - s, 2 * s, 2 * s, slice.smoothStart, slice.smoothSweep);
        }
        // Drawn after the slice's own fill, so that the fill does not cover its outline.
        g.DrawPie(chart.GetLineColor(), 1.0, at.x - s, at.y - s, 2 * s, 2 * s, slice.smoothStart, slice.smoothSweep);
      }
      // One chart object serves all records, so it is emptied before the next pie adds its slices.
      chart.Clear();
    }
  }
}

void BM_ChartPiesAsBefore(benchmark::State& state) { ChartPiesThroughQt(state, true); }
void BM_ChartPiesFilledUnderTheOutline(benchmark::State& state) { ChartPiesThroughQt(state, false); }

void BM_ChartPiesHundredThousandPolygons(benchmark::State& state) { ChartBenchPass(state, 255); }
void BM_ChartPiesHundredThousandPolygonsTranslucent(benchmark::State& state) { ChartBenchPass(state, 128); }

}  // namespace

BENCHMARK(BM_ChartBuildHundredThousandPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartAnchorsHundredThousandPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPiesAsBefore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPiesFilledUnderTheOutline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPiesHundredThousandPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPiesHundredThousandPolygonsTranslucent)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
