// The tree control: walking in item order and over the items shown, state bits and state images, the caret
// that carries the selection bit and asks the parent first, hit tests over the parts of a row, the native
// keys, and the deletion of subtrees.
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw/GdiObjects.h"
#include "platform/draw/ImageList.h"
#include "platform/windows/TreeCtrl.h"

namespace {

using vn::HTREEITEM;

class RecordingTree : public vn::CTreeCtrl {
 public:
  using vn::CTreeCtrl::CTreeCtrl;
  std::vector<std::string> deleted;

 protected:
  // Runs while the item can still be asked for its text. Texts are stored because the handles do
  // not outlive the deletion.
  void OnDeleteItem(HTREEITEM item) override { deleted.push_back(GetItemText(item)); }
};

// g (a, b (b1)), h (collapsed: h1), i; every item but i has a box.
struct PlainTree {
  // The items are inserted, given boxes and expanded before the handler is installed, so notes is
  // still empty when a test begins.
  PlainTree() {
    window.resize(320, 240);
    tree = new RecordingTree(&window);
    tree->setGeometry(0, 0, 300, 220);
    CBitmap strip;
    // A strip 52 wide holds four images of 13, numbered 0 to 3.
    strip.CreateColor(52, 13);
    images.Create(13, 13, 1, RGB(255, 0, 254));
    images.Add(strip, RGB(255, 0, 254));
    tree->SetStateImageList(&images);
    g = tree->InsertItem("g");
    a = tree->InsertItem("a", g);
    b = tree->InsertItem("b", g);
    b1 = tree->InsertItem("b1", b);
    h = tree->InsertItem("h");
    h1 = tree->InsertItem("h1", h);
    i = tree->InsertItem("i");
    // State image 1 is the box. Leaving i out gives the tests a row whose label starts further
    // left.
    for (HTREEITEM item : {g, a, b, b1, h, h1}) tree->SetItemState(item, vn::INDEXTOSTATEIMAGEMASK(1), vn::TVIS_STATEIMAGEMASK);
    tree->Expand(g, true);
    tree->Expand(b, true);
    tree->SetNotifyHandler([this](vn::TreeNotify& n) {
      notes.push_back(n);
      // A nonzero answer to TVN_SELCHANGING keeps the caret where it is. The null check on refuse
      // matters when the selection is cleared: itemNew is null then too and would otherwise match.
      return n.code == vn::TVN_SELCHANGING && refuse && n.itemNew == refuse ? 1 : 0;
    });
    window.show();
    QApplication::processEvents();
  }
  // Members are destroyed in reverse order, so notes is gone before window takes the tree down.
  // Clearing the handler first keeps a late notification from reaching it.
  ~PlainTree() { tree->SetNotifyHandler(nullptr); }

  // Each text is followed by a space, the last one too, so the expected strings end with one.
  std::string VisibleOrder() const {
    std::string out;
    for (HTREEITEM it = tree->GetFirstVisibleItem(); it; it = tree->GetNextVisibleItem(it)) out += tree->GetItemText(it) + " ";
    return out;
  }
  // The rectangle of the text alone, which the hit tests measure their points from. Pass an item
  // that is shown: the false result GetItemRect gives for a hidden one is dropped here.
  RECT Label(HTREEITEM item) const {
    RECT r{};
    tree->GetItemRect(item, &r, true);
    return r;
  }
  // sendEvent delivers the key before it returns, so a test can check the caret on its next line,
  // and the tree needs no keyboard focus.
  void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, m);
    QApplication::sendEvent(tree, &e);
  }

  QWidget window;
  CImageList images;
  RecordingTree* tree = nullptr;
  HTREEITEM g, a, b, b1, h, h1, i;
  // The item whose selection the handler turns down; null turns down none.
  HTREEITEM refuse = nullptr;
  std::vector<vn::TreeNotify> notes;
};

TEST(TreeCtrlTest, WalksInItemOrderAndOverTheItemsShown) {
  PlainTree t;
  EXPECT_EQ(t.tree->GetRootItem(), t.g);
  EXPECT_EQ(t.tree->GetChildItem(t.g), t.a);
  EXPECT_EQ(t.tree->GetNextSiblingItem(t.a), t.b);
  EXPECT_EQ(t.tree->GetNextSiblingItem(t.b), nullptr);
  EXPECT_EQ(t.tree->GetPrevSiblingItem(t.h), t.g);
  EXPECT_EQ(t.tree->GetParentItem(t.b1), t.b);
  EXPECT_EQ(t.tree->GetItemCount(), 7);
  EXPECT_EQ(t.VisibleOrder(), "g a b b1 h i ");
  // The row above h is b1, the last open descendant of g, and not the sibling g itself.
  EXPECT_EQ(t.tree->GetPrevVisibleItem(t.h), t.b1);
  EXPECT_EQ(t.tree->GetPrevVisibleItem(t.a), t.g);
  EXPECT_FALSE(t.tree->IsItemVisible(t.h1));
  RECT r;
  // An item under a collapsed parent has no row and therefore no rectangle.
  EXPECT_FALSE(t.tree->GetItemRect(t.h1, &r, false));
  t.tree->Expand(t.h, true);
  // Clearing the state bit folds g just as a collapse would: a, b and b1 leave the walk together,
  // while h1 joins it because h was opened.
  t.tree->SetItemState(t.g, 0, vn::TVIS_EXPANDED);
  EXPECT_EQ(t.VisibleOrder(), "g h h1 i ");
  // Inserted after a given sibling.
  HTREEITEM x = t.tree->InsertItem("x", nullptr, t.g);
  EXPECT_EQ(t.tree->GetNextSiblingItem(t.g), x);
  int data = 0;
  t.tree->SetItemData(x, &data);
  EXPECT_EQ(t.tree->GetItemData(x), &data);
}

TEST(TreeCtrlTest, StateBitsKeepToTheirMask) {
  PlainTree t;
  // The mask names the bits to write and the value their new content. Bold and image 3 go in
  // together; the next call clears bold alone, and the image has to survive it.
  t.tree->SetItemState(t.a, vn::TVIS_BOLD | vn::INDEXTOSTATEIMAGEMASK(3), vn::TVIS_BOLD | vn::TVIS_STATEIMAGEMASK);
  EXPECT_EQ(t.tree->GetItemStateImage(t.a), 3);
  t.tree->SetItemState(t.a, 0, vn::TVIS_BOLD);
  // A wide mask shows that nothing but the image is left: bold is gone, and a is neither selected
  // nor expanded.
  EXPECT_EQ(t.tree->GetItemState(t.a, 0xFFFF), vn::INDEXTOSTATEIMAGEMASK(3));
  EXPECT_EQ(t.tree->GetItemState(t.g, vn::TVIS_EXPANDED), vn::TVIS_EXPANDED);
}

TEST(TreeCtrlTest, TheCaretCarriesTheSelectionBitAndTheParentMayRefuseIt) {
  PlainTree t;
  ASSERT_TRUE(t.tree->SelectItem(t.a));
  EXPECT_EQ(t.tree->GetItemState(t.a, vn::TVIS_SELECTED), vn::TVIS_SELECTED);
  ASSERT_TRUE(t.tree->SelectItem(t.i));
  EXPECT_EQ(t.tree->GetItemState(t.a, vn::TVIS_SELECTED), 0u);
  EXPECT_EQ(t.tree->GetItemState(t.i, vn::TVIS_SELECTED), vn::TVIS_SELECTED);
  // Two selections give two notes each, the question before the report: 0 and 1 for a, 2 and 3 for
  // i.
  ASSERT_EQ(t.notes.size(), 4u);
  EXPECT_EQ(t.notes[2].code, vn::TVN_SELCHANGING);
  EXPECT_EQ(t.notes[3].code, vn::TVN_SELCHANGED);
  EXPECT_EQ(t.notes[3].itemOld, t.a);
  EXPECT_EQ(t.notes[3].itemNew, t.i);
  EXPECT_TRUE(t.notes[3].caretMove);
  t.refuse = t.b;
  EXPECT_FALSE(t.tree->SelectItem(t.b));
  EXPECT_EQ(t.tree->GetSelectedItem(), t.i);
  // Selecting a hidden item opens its parents.
  t.refuse = nullptr;
  EXPECT_TRUE(t.tree->SelectItem(t.h1));
  EXPECT_TRUE(t.tree->IsItemVisible(t.h1));
  // Null is a valid choice that leaves no item selected, so h1 loses its bit.
  EXPECT_TRUE(t.tree->SelectItem(nullptr));
  EXPECT_EQ(t.tree->GetItemState(t.h1, vn::TVIS_SELECTED), 0u);
}

TEST(TreeCtrlTest, HitTestsNameThePartOfTheRow) {
  PlainTree t;
  const RECT la = t.Label(t.a);
  const RECT lg = t.Label(t.g);
  const RECT li = t.Label(t.i);
  // Points are taken from the middle of measured rows, so they hold for whatever font and row
  // height are in use.
  const int ya = (la.top + la.bottom) / 2;
  const int yg = (lg.top + lg.bottom) / 2;
  const int yi = (li.top + li.bottom) / 2;
  struct Case {
    const char* name;
    POINT p;
    HTREEITEM item;
    unsigned flags;
  };
  // Left of a label comes the state image column, 16 wide, and then the item's indent column.
  // Label left - 8 is therefore the middle of the box, and - 16 - 9 lies in the column before it.
  // That same offset meets the expand button on g but plain indent on a, which has no children.
  // Outside the rows the flags name the direction, and two of them combine at a corner.
  const std::vector<Case> cases = {
      {"label", {la.left + 2, ya}, t.a, vn::TVHT_ONITEMLABEL},
      {"right of the label", {la.right + 5, ya}, t.a, vn::TVHT_ONITEMRIGHT},
      {"check box", {la.left - 8, ya}, t.a, vn::TVHT_ONITEMSTATEICON},
      {"indent of a leaf", {2, ya}, t.a, vn::TVHT_ONITEMINDENT},
      {"leaf's own indent column", {la.left - 16 - 9, ya}, t.a, vn::TVHT_ONITEMINDENT},
      {"expand button", {lg.left - 16 - 9, yg}, t.g, vn::TVHT_ONITEMBUTTON},
      {"boxless item: the label starts at once", {li.left + 1, yi}, t.i, vn::TVHT_ONITEMLABEL},
      {"below the last item", {50, 200}, nullptr, vn::TVHT_NOWHERE},
      {"above", {50, -3}, nullptr, vn::TVHT_ABOVE},
      {"left and below", {-3, 500}, nullptr, vn::TVHT_TOLEFT | vn::TVHT_BELOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned flags = 0;
    EXPECT_EQ(t.tree->HitTest(c.p, &flags), c.item);
    EXPECT_EQ(flags, c.flags);
  }
  // Both items are at the top level, so the 16 is the box that i does not have.
  EXPECT_EQ(li.left, lg.left - 16);
}

TEST(TreeCtrlTest, KeysMoveTheCaretAndFoldAsTheNativeTreeDoes) {
  PlainTree t;
  t.tree->SelectItem(t.b);
  t.Key(Qt::Key_Down);
  EXPECT_EQ(t.tree->GetSelectedItem(), t.b1);
  t.Key(Qt::Key_Up);
  t.Key(Qt::Key_Left);
  EXPECT_FALSE(t.tree->GetItemState(t.b, vn::TVIS_EXPANDED));
  // The first Left folded the open b; now that b is closed, Left goes to its parent.
  t.Key(Qt::Key_Left);
  EXPECT_EQ(t.tree->GetSelectedItem(), t.g);
  t.Key(Qt::Key_End);
  EXPECT_EQ(t.tree->GetSelectedItem(), t.i);
  t.Key(Qt::Key_Home);
  EXPECT_EQ(t.tree->GetSelectedItem(), t.g);
  t.Key(Qt::Key_Down, Qt::ControlModifier);
  // With Control held, Down leaves the caret alone.
  EXPECT_EQ(t.tree->GetSelectedItem(), t.g);
}

TEST(TreeCtrlTest, DeletingASubtreeReportsEachItemWhileItStillStands) {
  PlainTree t;
  EXPECT_TRUE(t.tree->DeleteItem(t.b));
  // The parent is reported before its child.
  EXPECT_EQ(t.tree->deleted, (std::vector<std::string>{"b", "b1"}));
  EXPECT_FALSE(t.tree->DeleteItem(nullptr));
  t.tree->deleted.clear();
  t.tree->DeleteAllItems();
  // Seven items less b and b1 leave g, a, h, h1 and i; h1 is reported although its parent is
  // collapsed.
  EXPECT_EQ(t.tree->deleted.size(), 5u);
  EXPECT_EQ(t.tree->GetRootItem(), nullptr);
}

}  // namespace
