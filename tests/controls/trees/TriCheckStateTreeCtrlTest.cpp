// The tri-state tree: a check change runs down through every box and up while the ancestors agree, boxless
// items neither change nor count, a refused item keeps its state, deletions recompute a partly checked
// parent; the custom drawing's hover, highlight rectangles and pictures.
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "LayerTreeTestSupport.h"
#include "controls/trees/TriCheckStateTreeCtrl.h"
#include "platform/windows/Themes.h"
#include "view/DrawHelpers.h"

namespace {

using treetest::TreeHost;

// A tree whose hook refuses the named items.
class RefusingTree : public CTriCheckStateTreeCtrl {
 public:
  using CTriCheckStateTreeCtrl::CTriCheckStateTreeCtrl;
  // Item texts whose check change the hook turns down. Empty by default, so a test that leaves it
  // alone gets a tree that refuses nothing.
  std::set<std::string> refused;
  // The answer depends on the item's text alone and ignores both state arguments, so a named item
  // refuses checking, unchecking and turning partly checked alike.
  bool CanChangeCheckState(vn::HTREEITEM item, unsigned, unsigned) override {
    return !refused.count(GetItemText(item));
  }
};

using TriHost = TreeHost<RefusingTree>;

// One row of the table. In tree, each line is an item written as name:state, with two spaces of
// indent per level. State 0 has no box, 1 is unchecked, 2 partly checked and 3 checked. want lists
// the items still present from top to bottom as name=state, so a deleted item must be missing from
// it.
struct CheckCase {
  const char* name;
  const char* tree;
  std::set<std::string> refused;
  std::function<void(TriHost&)> act;
  const char* want;
};

// Each case builds its own tree, does one action and compares the state of every remaining item,
// so a change that spreads too far fails as surely as one that stops short. The starting states
// need not agree with each other: several cases begin with a parent that contradicts its children,
// to show which items the action recomputes.
TEST(TriCheckStateTreeCtrlTest, ChecksRunDownAndUpThroughTheBoxes) {
  const std::vector<CheckCase> cases = {
      {"checking a parent checks every descendant that has a box",
       "g:1\n  a:1\n    a1:1\n    a2:0\n  b:2\n    b1:3\n    b2:1\nh:1",
       {},
       [](TriHost& h) { h.tree->SetCheckState(h["g"], 3); },
       "g=3 a=3 a1=3 a2=0 b=3 b1=3 b2=3 h=1"},
      {"the last unchecked child checks its parent and the change climbs",
       "r:2\n  g:2\n    a:3\n    b:1\n  h:3",
       {},
       [](TriHost& h) { h.tree->SetCheckState(h["b"], 3); },
       "r=3 g=3 a=3 b=3 h=3"},
      {"a disagreeing sibling stops the climb: that ancestor reads partly checked",
       "r:1\n  g:2\n    a:3\n    b:1\n  h:1",
       {},
       [](TriHost& h) { h.tree->SetCheckState(h["b"], 3); },
       "r=2 g=3 a=3 b=3 h=1"},
      {"a disagreement makes every further ancestor partly checked",
       "r:3\n  g:3\n    a:3\n    b:3\n  h:3",
       {},
       [](TriHost& h) { h.tree->SetCheckState(h["a"], 1); },
       "r=2 g=2 a=1 b=3 h=3"},
      {"boxless items are neither changed nor counted",
       "g:2\n  a:3\n  n:0\n  b:1\n  m:0\n    m1:1",
       {},
       [](TriHost& h) { h.tree->SetCheckState(h["b"], 3); },
       "g=3 a=3 n=0 b=3 m=0 m1=1"},
      {"boxless ancestors are passed over on the way up",
       "r:1\n  n:0\n    a:1\n    b:3",
       {},
       [](TriHost& h) { h.tree->SetCheckState(h["a"], 3); },
       "r=3 n=0 a=3 b=3"},
      {"a refused child keeps its state while its own children still change",
       "g:1\n  a:1\n    a1:1\n  b:1",
       {"a"},
       [](TriHost& h) { h.tree->SetCheckState(h["g"], 3); },
       "g=3 a=1 a1=3 b=3"},
      {"a refused item changes nothing at all",
       "g:1\n  a:1\n  b:1",
       {"a"},
       [](TriHost& h) { h.tree->SetCheckState(h["a"], 3); },
       "g=1 a=1 b=1"},
      {"a refused parent keeps its state, and its own parent sees it disagree",
       "r:1\n  g:1\n    a:1",
       {"g"},
       [](TriHost& h) { h.tree->SetCheckState(h["a"], 3); },
       "r=2 g=1 a=3"},
      {"clicking a partly checked box unchecks it and its subtree",
       "g:2\n  a:3\n  b:1\n    b1:2\n      b2:3",
       {},
       [](TriHost& h) { h.Click(h.Box("g")); },
       "g=1 a=1 b=1 b1=1 b2=1"},
      {"clicking an unchecked box checks it",
       "g:1\n  a:1",
       {},
       [](TriHost& h) { h.Click(h.Box("a")); },
       "g=3 a=3"},
      {"a click on the label does not toggle",
       "g:1\n  a:1",
       {},
       [](TriHost& h) { h.Click(h.Label("a")); },
       "g=1 a=1"},
      {"Space toggles the caret",
       "g:1\n  a:1\n  b:3",
       {},
       [](TriHost& h) {
         // The key acts on the caret, so the item has to be selected first. Here a goes from 1 to
         // 3, agrees with b at 3, and g climbs from 1 to 3.
         h.tree->SelectItem(h["a"]);
         h.Key(Qt::Key_Space);
       },
       "g=3 a=3 b=3"},
      {"deleting the only child of a partly checked parent leaves it partly checked",
       "g:2\n  a:3",
       {},
       [](TriHost& h) { h.tree->DeleteItem(h["a"]); },
       "g=2"},
      {"deleting a child whose siblings agree gives the parent their state",
       "r:2\n  g:2\n    a:1\n    b:3\n    c:3\n  h:3",
       {},
       [](TriHost& h) { h.tree->DeleteItem(h["a"]); },
       "r=3 g=3 b=3 c=3 h=3"},
      {"a boxless first child does not speak for its siblings after a deletion",
       "g:2\n  n:0\n  a:1\n  b:3",
       {},
       [](TriHost& h) { h.tree->DeleteItem(h["a"]); },
       "g=3 n=0 b=3"},
      {"deleting under a fully checked parent leaves it alone",
       "g:3\n  a:3\n  b:3",
       {},
       [](TriHost& h) { h.tree->DeleteItem(h["a"]); },
       "g=3 b=3"},
      {"Delete removes the caret with its subtree",
       "g:2\n  a:1\n    a1:1\n  b:3",
       {},
       [](TriHost& h) {
         // The caret item has a child of its own, so the case shows that a1 goes with a. Only b is
         // left, at 3, and the partly checked g takes that state.
         h.tree->SelectItem(h["a"]);
         h.Key(Qt::Key_Delete);
       },
       "g=3 b=3"},
  };
  // The comparison does not stop the loop, so one failing case still lets the later ones run; the
  // trace adds the case's name to the failure message.
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    TriHost h(c.tree);
    // The refusals go in after the tree is built and before the action, so they bear on the action
    // under test.
    h.tree->refused = c.refused;
    c.act(h);
    EXPECT_EQ(h.Checks(), c.want);
  }
}

// Separates two things a caller could confuse: the return value says whether the item accepted the
// change, while the owner's notice says only that SetCheckState was called.
TEST(TriCheckStateTreeCtrlTest, TheOwnerHearsOfEverySetCheckStateEvenARefusedOne) {
  TriHost h("g:1\n  a:1\n  b:1");
  h.tree->refused = {"b"};
  EXPECT_EQ(h.tree->SetCheckState(h["a"], 3), 1);
  EXPECT_EQ(h.tree->SetCheckState(h["b"], 3), 0);
  // Changes made by propagation or ApplyItemState are not reported one by one.
  EXPECT_EQ(h.tree->ApplyItemState(h["g"], vn::INDEXTOSTATEIMAGEMASK(1), vn::TVIS_STATEIMAGEMASK, true), 1);
  // Two entries for three calls: the refused b is listed, while the reset of g and a through
  // ApplyItemState adds nothing.
  EXPECT_EQ(h.owner.calls, (std::vector<std::string>{"check a", "check b"}));
  // Checking a left a=3, b=1 and so g=2. Setting g to 1 with propagation then brings a back to 1;
  // b was at 1 all along.
  EXPECT_EQ(h.Checks(), "g=1 a=1 b=1");
}

// The last argument governs only the way down. The way up happens even when it is false: r follows
// its single child g to 3 while a and b stay at 1.
TEST(TriCheckStateTreeCtrlTest, ApplyItemStatePropagatesDownOnlyWhenAsked) {
  TriHost h("r:1\n  g:1\n    a:1\n    b:1");
  EXPECT_EQ(h.tree->ApplyItemState(h["g"], vn::INDEXTOSTATEIMAGEMASK(3), vn::TVIS_STATEIMAGEMASK, false), 1);
  EXPECT_EQ(h.Checks(), "r=3 g=3 a=1 b=1");
  h.tree->refused = {"a"};
  // The hook guards this path as well as SetCheckState, and a refusal comes back as 0.
  EXPECT_EQ(h.tree->ApplyItemState(h["a"], vn::INDEXTOSTATEIMAGEMASK(3), vn::TVIS_STATEIMAGEMASK, true), 0);
  // Other bits pass without the hook.
  EXPECT_EQ(h.tree->ApplyItemState(h["a"], vn::TVIS_BOLD, vn::TVIS_BOLD, true), 1);
  EXPECT_EQ(h.tree->GetItemState(h["a"], vn::TVIS_BOLD), vn::TVIS_BOLD);
}

TEST(TriCheckStateTreeCtrlTest, FindItemByDataSearchesTwoLevelsOnly) {
  // Item deep stands on the third level, out of reach of the search, while b hangs under the
  // second root, so the search must go on past the first root's children.
  TriHost h("g:1\n  a:1\n    deep:1\nh:1\n  b:1");
  auto dataOf = [&](const char* name) { return h.tree->GetItemData(h[name]); };
  EXPECT_EQ(h.tree->FindItemByData(dataOf("g")), h["g"]);
  EXPECT_EQ(h.tree->FindItemByData(dataOf("b")), h["b"]);
  EXPECT_EQ(h.tree->FindItemByData(dataOf("deep")), nullptr);
  EXPECT_EQ(h.tree->FindItemByData(nullptr), nullptr);
}

TEST(TriCheckStateTreeCtrlTest, ADoubleClickOnALabelCallsTheHook) {
  struct Tree : CTriCheckStateTreeCtrl {
    using CTriCheckStateTreeCtrl::CTriCheckStateTreeCtrl;
    // Keeps every item the hook is given, in order, so an unwanted extra call shows up as well as
    // a missing one.
    std::vector<vn::HTREEITEM> clicked;
    void OnItemDoubleClicked(vn::HTREEITEM item) override { clicked.push_back(item); }
  };
  TreeHost<Tree> h("g:1\n  a:1");
  h.DoubleClick(h.Label("a"));
  h.DoubleClick(h.Indent("a"));
  // Two double clicks but one entry: the one on the indent does not reach the hook.
  EXPECT_EQ(h.tree->clicked, (std::vector<vn::HTREEITEM>{h["a"]}));
}

// ---- Custom drawing ----------------------------------------------------------------------------------------------

TEST(CustomDrawTreeCtrlTest, HoverFollowsTheHighlightAndKeepsItOverTheIndent) {
  TriHost h("g:1\n  a:1\n  b:1");
  h.Move(h.Label("a"), Qt::NoButton);
  EXPECT_EQ(h.tree->GetHoverItem(), h["a"]);
  // Right of the label still counts as on the item, because the default highlight runs from the
  // label to the right edge.
  h.Move(h.RightOf("b"), Qt::NoButton);
  EXPECT_EQ(h.tree->GetHoverItem(), h["b"]);
  // The indent lies left of the highlight: the previous item stays.
  h.Move(h.Indent("a"), Qt::NoButton);
  EXPECT_EQ(h.tree->GetHoverItem(), h["b"]);
  // Below the last item there is none.
  h.Move(QPoint(40, 300), Qt::NoButton);
  EXPECT_EQ(h.tree->GetHoverItem(), nullptr);
  // The hover was just cleared, so the pointer goes back onto a first; otherwise the null after
  // the deletion would prove nothing. Deleting the hovered item must drop it, or the tree would
  // keep a handle to an item that is gone.
  h.Move(h.Label("a"), Qt::NoButton);
  h.tree->DeleteItem(h["a"]);
  EXPECT_EQ(h.tree->GetHoverItem(), nullptr);
}

TEST(CustomDrawTreeCtrlTest, HighlightRectanglesAndHitsFollowTheMode) {
  TriHost h("g:1\n  a:1");
  RECT label{}, row{};
  ASSERT_TRUE(h.tree->GetItemRect(h["a"], &label, true));
  ASSERT_TRUE(h.tree->GetItemRect(h["a"], &row, false));
  EXPECT_EQ(h.tree->GetHighlightMode(), CCustomDrawTreeCtrl::HighlightToRight);
  // The expected rectangle is put together from two others: its left edge is that of the label,
  // its right edge that of the whole row.
  RECT r = h.tree->GetHighlightRect(h["a"]);
  EXPECT_EQ(r.left, label.left);
  EXPECT_EQ(r.right, row.right);
  EXPECT_TRUE(h.tree->IsHitOnItem(h["a"], vn::TVHT_ONITEMRIGHT));
  EXPECT_FALSE(h.tree->IsHitOnItem(h["a"], vn::TVHT_ONITEMINDENT));
  // Without an item there is no hit, even with a flag that would otherwise count.
  EXPECT_FALSE(h.tree->IsHitOnItem(nullptr, vn::TVHT_ONITEMLABEL));
  // Full-row select without lines gives the full-row mode; lines back give the label-to-right mode.
  h.tree->ModifyStyle(vn::TVS_HASLINES, vn::TVS_FULLROWSELECT);
  EXPECT_EQ(h.tree->GetHighlightMode(), CCustomDrawTreeCtrl::HighlightFullRow);
  // Full-row select is still set here, so the result shows that lines take precedence over it.
  h.tree->ModifyStyle(0, vn::TVS_HASLINES);
  EXPECT_EQ(h.tree->GetHighlightMode(), CCustomDrawTreeCtrl::HighlightToRight);
  // A press right of a label moves the caret there in that mode.
  h.Click(h.RightOf("a"));
  EXPECT_EQ(h.tree->GetSelectedItem(), h["a"]);
}

TEST(CustomDrawTreeCtrlTest, PaintsBoxesAndTheSelectedHighlight) {
  // Themes are off only while the tree is built, so that its box pictures are the drawn ones,
  // whose fixed colours the pixel checks below rely on. The call returns the former setting, which
  // is put back straight afterwards for the tests that follow.
  const bool themes = SetThemesAvailable(false);
  TriHost h("g:3\n  a:2\n  b:1\n  n:0");
  SetThemesAvailable(themes);
  // One picture for each state from 0 to 3. A different count ends the test here, before the pixel
  // checks.
  ASSERT_EQ(h.tree->StateImages().GetImageCount(), 4);
  h.tree->setFocus();
  h.tree->SelectItem(h["b"]);
  // The picture is taken once, so focus and selection have to be set before it.
  const QImage shot = h.tree->viewport()->grab().toImage();
  // The mask removes the alpha byte, which leaves a plain 0xRRGGBB value to compare with.
  auto pixel = [&](QPoint p) { return shot.pixelColor(p).rgb() & 0xFFFFFF; };
  // The box frame colour of the drawn boxes on the left edge of each box; none for the boxless item.
  auto boxFramed = [&](const char* name) {
    // Scans 17 pixels along one row, 8 to either side of the box point, so the exact box width
    // does not matter.
    const QPoint b = h.Box(name);
    for (int x = b.x() - 8; x <= b.x() + 8; ++x) {
      if (pixel(QPoint(x, b.y())) == 0x1C5180) return true;
    }
    return false;
  };
  EXPECT_TRUE(boxFramed("a"));
  EXPECT_TRUE(boxFramed("b"));
  EXPECT_FALSE(boxFramed("n"));
  // The partly checked box shows its green middle.
  EXPECT_EQ(pixel(h.Box("a") + QPoint(-2, 0)) , 0x73C172u);
  // Right of the selected item's label the highlight is painted; right of another item it is not.
  EXPECT_NE(pixel(h.RightOf("b")), 0xFFFFFFu);
  // The label is written over the highlight, not on a box of its own.
  RECT label{};
  h.tree->GetItemRect(h["b"], &label, true);
  int white = 0;
  // A margin of 3 pixels on every side keeps the label's edges out of the count. Each white pixel
  // adds one, and a label painted on its own white box would give a large number.
  for (int y = label.top + 3; y < label.bottom - 3; ++y) {
    for (int x = label.left + 3; x < label.right - 3; ++x) white += pixel(QPoint(x, y)) == 0xFFFFFFu;
  }
  EXPECT_EQ(white, 0);
  // The second point lies far below the four rows and so shows the bare background, which must
  // also be what stands right of an unselected item.
  EXPECT_EQ(pixel(h.RightOf("n")), pixel(QPoint(300, 390)));
}

}  // namespace
