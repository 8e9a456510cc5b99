// Attribute searches over a million-point user layer: a three-condition text search (folding case) and a
// numeric search on a text field. Each visits every feature once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "layer/FindRequest.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

namespace {

// Builds a point layer in memory and times two searches that select matching points by their
// attributes. Each benchmark fills its layer before the timed loop, then clears the selection and
// searches again on every pass, so each pass does the same work. Point i and attribute record i
// belong together, counted from 1.
std::unique_ptr<Gen> MakeSearchedPoints(int n) {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(GEOM_POINT);
  g->ReservePoints(n);
  g->Attributes().reserve(static_cast<std::size_t>(n) + 1);
  // An empty record takes index 0 so that the record of point 1 lands at index 1; without it all
  // records would be one off.
  g->Attributes().push_back(std::make_unique<GENATR>());
  const std::string site = "地点"_sj;
  for (int i = 1; i <= n; ++i) {
    GENPNT* p = g->Points().Append();
    p->x = i % 1000;
    p->y = i / 1000;
    p->userId = i;
    auto attr = std::make_unique<GENATR>();
    attr->texts[0] = site + "No." + std::to_string(i);
    // The month runs from 01 to 09: point 8 gets 1 + 8 % 9 = 9, hence 2024/09/15.
    attr->texts[1] = "2024/0" + std::to_string(1 + i % 9) + "/15";
    attr->texts[3] = i % 7 == 0 ? "Bridge" : "Road";
    attr->texts[4] = std::to_string(i % 1000);
    g->Attributes().push_back(std::move(attr));
  }
  return g;
}

void BM_FindByStringThreeConditions(benchmark::State& state) {
  auto g = MakeSearchedPoints(static_cast<int>(state.range(0)));
  FindRequest r;
  r.kind = 1;
  // Lower case here against "No." and "Bridge" in the data, so matches depend on the folding of
  // case.
  r.conds[0] = FindCond{0, 0, 1, "no.1"};
  r.conds[1] = FindCond{0, 3, 2, "bridge"};
  r.conds[2] = FindCond{1, 1, 0, "2024/09"};
  int found = 0;
  for (auto _ : state) {
    g->ResetSelection();
    found = g->FindByString(r);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_FindByStringThreeConditions)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FindByNumberTextField(benchmark::State& state) {
  auto g = MakeSearchedPoints(static_cast<int>(state.range(0)));
  FindRequest r;
  r.kind = 0;
  r.conds[0] = FindCond{0, 5, 4, "250"};
  r.conds[1] = FindCond{0, 0, 3, "500000"};
  int found = 0;
  for (auto _ : state) {
    // Clearing the old selection is part of the measured time.
    g->ResetSelection();
    found = g->FindByNumber(r);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_FindByNumberTextField)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
