// The layer tree with a large work file: 1,000 layers in 50 groups filled in, a group of 100 layers checked
// (every member and the climb through the parents, with the owner told), and a rubber band drawn over 500
// layers in one move (every item deselected, then selected with its two notifications). Each should stay
// within a frame (16 ms).
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

#include "controls/trees/MultiSelTriCheckTreeCtrl.h"
#include "BenchQtMain.h"

namespace {

constexpr int kTreeLayers = 1000;
constexpr int kTreeGroups = 50;
constexpr int kBigGroup = 100;
constexpr int kRow = 18;

struct CountingOwner : LayerTreeOwner {
  int checks = 0;
  void OnTreeCheckChanged(CTriCheckStateTreeCtrl*, vn::HTREEITEM) override { ++checks; }
};

// Stand-ins for the layers and groups the owner's pointers would name.
struct LayerNames {
  LayerNames() {
    for (int i = 0; i < kTreeLayers; ++i) layers.push_back("layer " + std::to_string(i));
    for (int g = 0; g < kTreeGroups; ++g) groups.push_back("group " + std::to_string(g));
  }
  std::deque<std::string> layers, groups;
};

struct BenchTree {
  explicit BenchTree(int height) {
    window.resize(340, height + 10);
    tree = new CMultiSelTriCheckTreeCtrl(&window);
    tree->setGeometry(0, 0, 320, height);
    // The styles of the layer window's trees.
    tree->ModifyStyle(0, vn::TVS_HASBUTTONS | vn::TVS_HASLINES | vn::TVS_CHECKBOXES | vn::TVS_SHOWSELALWAYS |
                             vn::TVS_NOHSCROLL);
    tree->SetItemHeight(kRow);
    tree->Init();
    tree->SetOwner(&owner);
    tree->SetNotifyHandler([this](vn::TreeNotify&) {
      ++notes;
      return 0;
    });
    window.show();
    QApplication::processEvents();
  }
  ~BenchTree() {
    tree->SetNotifyHandler(nullptr);
    tree->SetOwner(nullptr);
  }

  // Group 0 holds 100 layers, the other 49 share the remaining 900.
  void Fill(LayerNames& names) {
    int layer = 0;
    for (int g = 0; g < kTreeGroups; ++g) {
      vn::HTREEITEM group = tree->InsertItem(names.groups[g]);
      tree->SetItemData(group, &names.groups[g]);
      tree->SetItemState(group, vn::INDEXTOSTATEIMAGEMASK(1), vn::TVIS_STATEIMAGEMASK);
      const int count = g == 0 ? kBigGroup : (kTreeLayers - kBigGroup) / (kTreeGroups - 1) + (g <= (kTreeLayers - kBigGroup) % (kTreeGroups - 1) ? 1 : 0);
      for (int i = 0; i < count && layer < kTreeLayers; ++i, ++layer) {
        vn::HTREEITEM item = tree->InsertItem(names.layers[layer], group);
        tree->SetItemData(item, &names.layers[layer]);
        tree->SetItemState(item, vn::INDEXTOSTATEIMAGEMASK(1), vn::TVIS_STATEIMAGEMASK);
      }
      tree->Expand(group, true);
    }
  }

  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, p, tree->viewport()->mapToGlobal(p), button, held, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &e);
  }

  QWidget window;
  CMultiSelTriCheckTreeCtrl* tree = nullptr;
  CountingOwner owner;
  long notes = 0;
};

void BM_FillLayerTree(benchmark::State& state) {
  LayerNames names;
  BenchTree b(400);
  for (auto _ : state) {
    b.tree->DeleteAllItems();
    b.Fill(names);
    // Laid out and painted as the window shows it.
    b.tree->viewport()->repaint();
  }
  state.counters["items"] = b.tree->GetItemCount();
}
BENCHMARK(BM_FillLayerTree)->Unit(benchmark::kMillisecond);

void BM_CheckGroupOf100(benchmark::State& state) {
  LayerNames names;
  BenchTree b(400);
  b.Fill(names);
  vn::HTREEITEM group = b.tree->GetRootItem();
  int s = CTriCheckStateTreeCtrl::Checked;
  for (auto _ : state) {
    b.tree->SetCheckState(group, s);
    s = s == CTriCheckStateTreeCtrl::Checked ? CTriCheckStateTreeCtrl::Unchecked : CTriCheckStateTreeCtrl::Checked;
  }
  state.counters["members"] = group->childCount();
}
BENCHMARK(BM_CheckGroupOf100)->Unit(benchmark::kMillisecond);

void BM_BandSelect500(benchmark::State& state) {
  LayerNames names;
  // Tall enough to show the 500 rows the band sweeps.
  BenchTree b(520 * kRow);
  b.Fill(names);
  // From right of the first row's label to the 500th row, leftwards over the labels.
  RECT first{}, last{};
  vn::HTREEITEM item = b.tree->GetRootItem();
  b.tree->GetItemRect(item, &first, true);
  for (int i = 1; i < 500; ++i) item = b.tree->GetNextVisibleItem(item);
  b.tree->GetItemRect(item, &last, true);
  const QPoint from(300, first.top + kRow / 2);
  const QPoint to(60, last.top + kRow / 2);
  for (auto _ : state) {
    b.Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    b.Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    b.Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  state.counters["selected"] = b.tree->GetSelectedCount();
}
BENCHMARK(BM_BandSelect500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
