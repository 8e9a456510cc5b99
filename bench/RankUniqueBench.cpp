// The unique-value classification of a million-point layer with 1,000 distinct values of a text item:
// choosing the item (collecting, sorting and listing the values) and a preview (storing the record and
// classifying every point).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchQtMain.h"
#include "attributes/rank/RankItemChoice.h"
#include "attributes/rank/RankUniqueDlg.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"

namespace {

constexpr int kValues = 1000;

std::unique_ptr<Gen> MakeValuedPoints(int n) {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(GEOM_POINT);
  g->ReservePoints(n);
  g->Attributes().reserve(static_cast<std::size_t>(n) + 1);
  g->Attributes().push_back(std::make_unique<GENATR>());
  for (int i = 1; i <= n; ++i) {
    GENPNT* p = g->Points().Append();
    p->x = i % 1000;
    p->y = i / 1000;
    p->userId = i;
    auto attr = std::make_unique<GENATR>();
    // Spread so that a value's features are not neighbours.
    attr->texts[0] = "site" + std::to_string((i * 7919) % kValues);
    g->Attributes().push_back(std::move(attr));
  }
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  g->GetDrawer()->CreateRankSettings();
  return g;
}

// Runs `body` inside the dialog once its first item is the layer's first text.
void WithUniqueDialog(Gen& g, const std::function<void(CRankUniqueDlg&)>& body) {
  const RankItemChooser previous = SetRankItemChooser([](PuxData&, int& source, int& item, QWidget*) {
    source = 0;
    item = 1;
    return true;
  });
  CRankUniqueDlg dialog(nullptr, g);
  const vn::CDialog::ModalHook before = vn::CDialog::SetModalHook([&](vn::CDialog& d) {
    if (&d == &dialog) body(dialog);
  });
  dialog.DoModal();
  vn::CDialog::SetModalHook(before);
  SetRankItemChooser(previous);
}

void BM_RankUniqueChooseItem(benchmark::State& state) {
  auto g = MakeValuedPoints(static_cast<int>(state.range(0)));
  WithUniqueDialog(*g, [&](CRankUniqueDlg& d) {
    for (auto _ : state) {
      d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
      benchmark::DoNotOptimize(d.Rows().size());
    }
    state.counters["rows"] = static_cast<double>(d.Rows().size());
  });
}
BENCHMARK(BM_RankUniqueChooseItem)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_RankUniquePreview(benchmark::State& state) {
  auto g = MakeValuedPoints(static_cast<int>(state.range(0)));
  WithUniqueDialog(*g, [&](CRankUniqueDlg& d) {
    d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
    for (auto _ : state) {
      d.ClickButton(CRankUniqueDlg::IDC_PREVIEW);
      benchmark::DoNotOptimize(g->Points()[1].classColor);
    }
    state.counters["values"] = static_cast<double>(d.Rows().size() - 1);
    d.PressCancel();
  });
}
BENCHMARK(BM_RankUniquePreview)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
