// The layer display window's refresh with a large work file: 1,000 user layers in 50 groups, every group
// open, the three trees refilled from the document's lists. It runs after every change of the lists, so it
// should stay within a frame (16 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchQtMain.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "mapview/LayerDispDlg.h"

namespace {

constexpr int kLayers = 1000;
constexpr int kGroups = 50;

void BM_RefreshLayerWindow(benchmark::State& state) {
  CPuxDoc doc;
  std::vector<PuxData*> layers;
  for (int i = 0; i < kLayers; ++i) {
    layers.push_back(doc.NewUserLayer(("layer" + std::to_string(i)).c_str(), LK_GEN, GEOM_LINE, 0));
  }
  const int perGroup = kLayers / kGroups;
  for (int g = 0; g < kGroups; ++g) {
    std::vector<PuxData*> members(layers.begin() + g * perGroup, layers.begin() + (g + 1) * perGroup);
    doc.SetUserLayerGroup(nullptr, ("group" + std::to_string(g)).c_str(), members, LK_GROUP_USER);
  }
  CLayerDispDlg window(nullptr, &doc);
  window.resize(202, 800);
  window.show();
  for (PuxData* group : doc.UserLayers()) {
    if (group->IsGroup()) window.ExpandUserLayerItem(group);
  }
  for (auto _ : state) {
    window.Refresh();
    benchmark::DoNotOptimize(window.UserTree()->GetItemCount());
  }
  state.counters["items"] = window.UserTree()->GetItemCount();
}
BENCHMARK(BM_RefreshLayerWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
