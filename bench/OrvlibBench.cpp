// The geometry library at the sizes of real data: a spatial index over as many lines and vertices as the
// world shorelines (164,441 lines, about 1.95 million vertices), 100,000 box queries against it, and the
// split points of two crossing lines of 100,000 vertices each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "orvlib/OrvLayer.h"
#include "orvlib/OrvSearchTable.h"

using namespace orvlib;

namespace {

// Measures four steps on generated lines: building the search table, querying it, collecting the
// splits of one line against another, and cutting a line at them. The two table benchmarks share
// one shore layer, made on first use, while the split benchmarks each fill two walks of their own.
// The random generators have fixed seeds, so repeated runs of one build work on the same geometry.
constexpr int kShoreLines = 164441;
constexpr int kShoreVertices = 1950000;

// Lines like shorelines: most short, a few very long ones winding over a continent.
std::unique_ptr<OrvLineLayer> MakeShoreLayer() {
  auto layer = std::make_unique<OrvLineLayer>();
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> lon(-180.0, 180.0), lat(-80.0, 80.0), turn(-0.6, 0.6);
  constexpr int kLong = 40, kLongVertices = 12000;
  // 1,950,000 - 40 x 12,000 leaves 1,470,000 vertices for the other 164,401 lines.
  std::int64_t left = kShoreVertices - std::int64_t{kLong} * kLongVertices;  // for the short lines
  for (int i = 0; i < kShoreLines; ++i) {
    int n = kLongVertices;
    if (i >= kLong) {
      // Random lengths around the mean of what is left, so the total comes out exactly.
      const double mean = double(left) / (kShoreLines - i);
      // The first short line sees a mean of about 8.94 and draws from 2 to 15; the last line takes
      // whatever is left instead of drawing.
      n = i + 1 == kShoreLines ? int(left) : std::uniform_int_distribution<int>(2, int(2 * mean) - 2)(rng);
      left -= n;
    }
    // A long line covers about 240 degrees of path (12,000 x 0.02), while a short one of 9 points
    // covers about 0.03.
    const double step = i < kLong ? 0.02 : 0.004;
    OrvMapLine* line = layer->NewFeature(static_cast<std::uint32_t>(n));
    double x = lon(rng), y = lat(rng), dir = turn(rng) * 10;
    for (int k = 0; k < n; ++k) {
      line->AddPoint(x, y);
      dir += turn(rng);
      x += step * std::cos(dir);
      y += step * std::sin(dir);
    }
    line->id = i + 1;
    layer->Add(line);
  }
  return layer;
}

const OrvLineLayer& ShoreLayer() {
  static const std::unique_ptr<OrvLineLayer> layer = MakeShoreLayer();
  return *layer;
}

// The square root is cut to a whole number, so 164,441 lines give 405; the lower bound of 1 covers
// an empty layer.
std::int32_t GridSize(std::size_t count) { return std::max(1, static_cast<int>(std::sqrt(double(count)))); }

void BM_SearchTableBuild(benchmark::State& state) {
  OrvLineLayer& layer = const_cast<OrvLineLayer&>(ShoreLayer());
  std::int64_t vertices = 0;
  for (const OrvMapLine* l : layer.features) vertices += l->Count();
  for (auto _ : state) {
    // The table is made and destroyed inside the loop, so both count towards the measured time.
    OrvDataSearchTable<OrvMapLine> table(layer);
    table.Build(layer.extent, GridSize(layer.features.size()));
    benchmark::DoNotOptimize(table.Cell(0, 0).data());
  }
  state.counters["lines"] = static_cast<double>(layer.features.size());
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_SearchTableBuild)->Unit(benchmark::kMillisecond);

class CountPairs : public DataDataProc<OrvMapLine, OrvMapLine> {
 public:
  bool Pair(OrvMapLine* candidate, OrvMapLine* feature) override {
    // What a real procedure does first: compare the extents.
    if (candidate->extent.Intersects(feature->extent)) ++hits;
    // Counted whether or not the extents meet, so pairs minus hits is the number of candidates the
    // table offered in vain.
    ++pairs;
    return false;
  }
  std::int64_t pairs = 0;
  std::int64_t hits = 0;
};

void BM_SearchTableQuery(benchmark::State& state) {
  OrvLineLayer& layer = const_cast<OrvLineLayer&>(ShoreLayer());
  OrvDataSearchTable<OrvMapLine> table(layer);
  table.Build(layer.extent, GridSize(layer.features.size()));
  OrvLineLayer boxes;
  std::mt19937 rng(2);
  // The upper limits stop one degree short because a box is up to one degree wide, which keeps x +
  // s within 180 and y + s within 80.
  std::uniform_real_distribution<double> lon(-180.0, 179.0), lat(-80.0, 79.0), size(0.01, 1.0);
  for (int i = 0; i < 100000; ++i) {
    // A two-point diagonal is enough for a query, since its extent is the whole box.
    OrvMapLine* q = boxes.NewFeature(2);
    const double x = lon(rng), y = lat(rng), s = size(rng);
    q->AddPoint(x, y);
    q->AddPoint(x + s, y + s);
    boxes.Add(q);
  }
  CountPairs count;
  for (auto _ : state) {
    // Starting from zero in each iteration makes the counters show one pass over the boxes, not a
    // sum that grows with the number of iterations.
    count = CountPairs();
    table.ForEachPair(boxes, count);
  }
  state.counters["queries"] = 100000;
  state.counters["candidates"] = static_cast<double>(count.pairs);
  state.counters["box hits"] = static_cast<double>(count.hits);
}
BENCHMARK(BM_SearchTableQuery)->Unit(benchmark::kMillisecond);

// A wandering line inside the unit square, turning back at its edges.
void FillWalk(OrvMapLine& line, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> turn(-0.5, 0.5), start(0.2, 0.8);
  double x = start(rng), y = start(rng), dir = 0.0;
  for (int k = 0; k < n; ++k) {
    line.AddPoint(x, y);
    dir += turn(rng);
    x += 0.003 * std::cos(dir);
    y += 0.003 * std::sin(dir);
    if (x < 0 || x > 1) {
      // Mirrors the heading left to right: the cosine changes sign and the sine stays, so a walk
      // going right at angle 0 turns to pi and goes left. The clamp then puts the overshoot of at
      // most 0.003 back on the edge.
      dir = std::numbers::pi - dir;
      x = std::clamp(x, 0.0, 1.0);
    }
    if (y < 0 || y > 1) {
      // Negating the angle flips the sine alone, so the walk leaves the edge without losing its
      // sideways motion.
      dir = -dir;
      y = std::clamp(y, 0.0, 1.0);
    }
  }
}

void BM_CollectSplits(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OrvLineLayer layer;
  OrvMapLine* a = layer.NewFeature(static_cast<std::uint32_t>(n));
  OrvMapLine* b = layer.NewFeature(static_cast<std::uint32_t>(n));
  FillWalk(*a, n, 3);
  FillWalk(*b, n, 4);
  SetEpsilonFromExtent(a->extent);
  std::size_t splits = 0;
  for (auto _ : state) {
    // The splits are stored on line a, which outlives the iteration, so they are cleared before
    // collecting again.
    a->ClearSplits();
    a->CollectSplits(*b, 0.0);
    splits = a->splits.size();
  }
  state.counters["splits"] = static_cast<double>(splits);
  // N is the vertex count of one line, not of both together; the fitted complexity is in terms of
  // it.
  state.SetComplexityN(n);
}
BENCHMARK(BM_CollectSplits)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SplitAtSplits(benchmark::State& state) {
  constexpr int n = 100000;
  OrvLineLayer layer;
  OrvMapLine* a = layer.NewFeature(n);
  OrvMapLine* b = layer.NewFeature(n);
  FillWalk(*a, n, 3);
  FillWalk(*b, n, 4);
  SetEpsilonFromExtent(a->extent);
  // Collected once before the loop, so the measured time is the cutting alone and each iteration
  // works from these same splits.
  a->CollectSplits(*b, 0.0);
  std::size_t pieces = 0;
  for (auto _ : state) {
    // A new output layer per iteration keeps pieces from piling up; its destruction is part of the
    // measured time.
    OrvLineLayer out;
    std::vector<OrvMapLine*> cut;
    a->SplitAtSplits(cut, out);
    pieces = cut.size();
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_SplitAtSplits)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
