// Moving the selected lines of a large line layer and undoing the move: both walk the layer once, record
// and restore only what moved, and rebuild the node table once, so the time grows linearly with the layer.
#include <benchmark/benchmark.h>

#include <vector>

#include "layer/PuxUndo.h"
#include "userlayer/Gen.h"

namespace {

constexpr int kEditBenchVertices = 10;

// n lines of ten vertices in degrees, with attribute records; every `every`-th line selected.
void FillLines(Gen& g, int n) {
  g.SetGeomType(GEOM_LINE);
  g.SetCoordSystem(COORD_LATLON);
  g.SetCoordUnit(UNIT_DEGREE);
  g.ReserveLines(n);
  for (int i = 0; i < n; ++i) {
    // Rows offset so that no two lines share an end (the node table hashes on x).
    const double x = 139.0 + (i % 1000) * 1e-3 + (i / 1000) * 1e-7;
    const double y = 35.0 + (i / 1000) * 1e-3;
    GENARC* a = g.Lines().Append();
    a->userId = i + 1;
    for (int k = 0; k < kEditBenchVertices; ++k) a->points.push_back(MapPoint{x + k * 5e-5, y + (k % 2) * 5e-5});
    a->UpdateExtent();
  }
  g.AppendAttributeRecords(n);
  g.BuildNodes();
}

void SelectEvery(Gen& g, int every) {
  for (int i = 1; i <= g.Lines().Count(); i += every) g.Lines()[i].status = ST_SELECTED;
}

void UndoNewest(Gen& g) {
  std::vector<MapRect> rects;
  std::vector<int> restored, removed;
  int features = 0, rows = 0;
  g.GetUndoLog()->Apply(rects, restored, removed, features, rows);
}

// Layers of 250,000 to 4,000,000 vertices with a tenth of their lines selected: move, then undo.
void BM_MoveSelectedAndUndo(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  Gen g;
  FillLines(g, lines);
  for (auto _ : state) {
    state.PauseTiming();
    SelectEvery(g, 10);
    state.ResumeTiming();
    g.MoveSelected(1e-4, -1e-4);
    UndoNewest(g);
  }
  state.SetComplexityN(static_cast<std::int64_t>(lines) * kEditBenchVertices);
  state.counters["vertices"] = static_cast<double>(lines) * kEditBenchVertices;
}
BENCHMARK(BM_MoveSelectedAndUndo)
    ->RangeMultiplier(2)
    ->Range(25000, 400000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The case named by the requirement: 10,000 selected lines of a 1,000,000-vertex layer, the move and the
// undo timed apart.
void BM_MoveTenThousandOfAMillion(benchmark::State& state) {
  Gen g;
  FillLines(g, 100000);
  const bool undo = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    SelectEvery(g, 10);
    if (undo) g.MoveSelected(1e-4, -1e-4);
    state.ResumeTiming();
    if (undo) {
      UndoNewest(g);
    } else {
      g.MoveSelected(1e-4, -1e-4);
      state.PauseTiming();
      UndoNewest(g);
      state.ResumeTiming();
    }
  }
  state.SetLabel(undo ? "undo" : "move");
}
BENCHMARK(BM_MoveTenThousandOfAMillion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every line of a layer deleted in one step, then the undo that brings them all back (timed), at layers of
// 16,384 to 262,144 lines: the time per line stays the same.
void BM_UndoDeletingEveryLine(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  Gen g;
  FillLines(g, lines);
  for (auto _ : state) {
    state.PauseTiming();
    SelectEvery(g, 1);
    g.DeleteSelected(1);
    state.ResumeTiming();
    UndoNewest(g);
  }
  state.SetComplexityN(lines);
  state.counters["per_line"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_UndoDeletingEveryLine)
    ->RangeMultiplier(4)
    ->Range(1 << 14, 1 << 18)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
