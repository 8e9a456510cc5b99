// The attribute list of a million-point layer: opening it (rows, sort by "No", model) and sorting it by a
// text column and by a numeric text column, each in both directions by turns. Opening 500,000 and 600,000
// rows, as a new window and again in the same window, shows whether the cost keeps to the row count.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QTableView>

#include "attributes/lists/AtrListDlg.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

namespace {

std::unique_ptr<Gen> MakeAttributedPoints(int n) {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(GEOM_POINT);
  g->ReservePoints(n);
  g->Attributes().reserve(static_cast<std::size_t>(n) + 1);
  g->Attributes().push_back(std::make_unique<GENATR>());
  const std::string site = "地点"_sj;
  unsigned seed = 12345;
  for (int i = 1; i <= n; ++i) {
    GENPNT* p = g->Points().Append();
    p->x = i % 1000;
    p->y = i / 1000;
    p->userId = i;
    seed = seed * 1103515245u + 12345u;
    auto attr = std::make_unique<GENATR>();
    attr->texts[0] = site + std::to_string(seed % 100000);         // many repeats: tie-breaks matter
    attr->texts[4] = std::to_string(static_cast<int>(seed >> 8) % 100000 - 5000);
    g->Attributes().push_back(std::move(attr));
  }
  return g;
}

constexpr int kFeatures = 1000000;

void BM_OpenList(benchmark::State& state) {
  auto g = MakeAttributedPoints(kFeatures);
  for (auto _ : state) {
    CAtrListDlg dlg(nullptr, g.get());
    dlg.Refresh();
    benchmark::DoNotOptimize(dlg.View()->model()->rowCount());
  }
}
BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond);

void BM_OpenListRows(benchmark::State& state) {
  auto g = MakeAttributedPoints(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CAtrListDlg dlg(nullptr, g.get());
    dlg.Refresh();
    benchmark::DoNotOptimize(dlg.View()->model()->rowCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenListRows)->Arg(500000)->Arg(600000)->Unit(benchmark::kMillisecond);

// The window kept between openings, as the program keeps it: each opening takes the rows again.
void BM_ReopenListRows(benchmark::State& state) {
  auto g = MakeAttributedPoints(static_cast<int>(state.range(0)));
  CAtrListDlg dlg(nullptr, g.get());
  dlg.Refresh();
  for (auto _ : state) {
    dlg.Refresh();
    benchmark::DoNotOptimize(dlg.View()->model()->rowCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReopenListRows)->Arg(500000)->Arg(600000)->Unit(benchmark::kMillisecond);

void SortBy(benchmark::State& state, int column) {
  auto g = MakeAttributedPoints(kFeatures);
  CAtrListDlg dlg(nullptr, g.get());
  dlg.Refresh();
  int order = 1;
  for (auto _ : state) {
    dlg.SortByColumn(column, order);
    order ^= 1;
    benchmark::DoNotOptimize(dlg.Rows().front().feature);
  }
}

void BM_SortByTitle(benchmark::State& state) { SortBy(state, 2); }
BENCHMARK(BM_SortByTitle)->Unit(benchmark::kMillisecond);

void BM_SortByNumericText(benchmark::State& state) { SortBy(state, 6); }
BENCHMARK(BM_SortByNumericText)->Unit(benchmark::kMillisecond);

void BM_SortByUserId(benchmark::State& state) { SortBy(state, 1); }
BENCHMARK(BM_SortByUserId)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
