// The multi-selection tree driven by mouse and keys: clicks with and without Ctrl and Shift, check boxes and
// Space on the selection, counts over the items shown, the rubber band with its refusals, Esc and a lost
// release, and the caret rules of SetItemStateEx.
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LayerTreeTestSupport.h"
#include "controls/trees/MultiSelTriCheckTreeCtrl.h"

namespace {

using MultiHost = treetest::TreeHost<CMultiSelTriCheckTreeCtrl>;
// Passed as both state and mask to set the bit; state 0 with this mask clears it.
constexpr unsigned kSel = vn::TVIS_SELECTED;

// Six unchecked siblings. With no nesting, the rows run a to f without gaps, which keeps ranges
// and bands easy to read.
const char* const kFlat = "a:1\nb:1\nc:1\nd:1\ne:1\nf:1";

// The selected items shown, top to bottom, by name.
std::string Selected(const MultiHost& h) {
  std::vector<vn::HTREEITEM> items;
  h.tree->GetSelectedItems(items);
  std::string out;
  for (vn::HTREEITEM item : items) out += (out.empty() ? "" : " ") + h.Name(item);
  return out;
}

// Adds to the selection with the mask limited to the selected bit, so no caret move is requested.
// The parent is asked here too, so tests that refuse an item set refused after this call when the
// item must start out selected.
void Select(MultiHost& h, std::initializer_list<const char*> names) {
  for (const char* n : names) h.tree->SetItemStateEx(h[n], kSel, kSel);
}

struct ClickCase {
  const char* name;
  const char* tree;
  std::function<void(MultiHost&)> act;
  // Names in tree order separated by single spaces, whatever order they were selected in; an empty
  // string means nothing shown is selected.
  const char* wantSelected;
  const char* wantChecks;  // null: not compared
};

TEST(MultiSelTriCheckTreeCtrlTest, ClicksKeysAndBoxesActOnTheSelection) {
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
  const std::vector<ClickCase> cases = {
      {"a box click on an unselected item toggles it alone; partly checked becomes unchecked",
       "r:2\n  a:2\n    a1:3\n    a2:1\n  b:3\n  c:3",
       [](MultiHost& h) {
         // a goes from 2 to 1 and takes a1 and a2 with it. The parent r stays at 2 because b and c
         // are still checked.
         Select(h, {"b", "c"});
         h.Click(h.Box("a"));
       },
       "b c", "r=2 a=1 a1=1 a2=1 b=3 c=3"},
      {"a box click on a selected item sets every selected item; partly checked becomes checked",
       "r:2\n  a:2\n    a1:3\n    a2:1\n  b:1\n  c:1",
       [](MultiHost& h) {
         // The clicked item sets the direction for the selection: a at 2 becomes 3, and so does c.
         // b isn't selected and stays at 1, which keeps r at 2.
         Select(h, {"a", "c"});
         h.Click(h.Box("a"));
       },
       "a c", "r=2 a=3 a1=3 a2=3 b=1 c=3"},
      {"a box click on a selected checked item unchecks every selected item",
       "a:3\nb:2\nc:3",
       [](MultiHost& h) {
         // a is at 3, so the target is unchecked, and b drops from 2 to 1 with it. c is checked
         // but not selected, so it keeps 3.
         Select(h, {"a", "b"});
         h.Click(h.Box("a"));
       },
       "a b", "a=1 b=1 c=3"},
      {"with Ctrl a box click on a selected item toggles it alone",
       "r:2\n  a:2\n    a1:3\n    a2:1\n  b:1\n  c:1",
       [ctrl](MultiHost& h) {
         // Ctrl takes the click back to a single toggle, so a goes from 2 to 1 as an unselected
         // item would. With the whole branch now unchecked, r falls to 1.
         Select(h, {"a", "c"});
         h.Click(h.Box("a"), ctrl);
       },
       "a c", "r=1 a=1 a1=1 a2=1 b=1 c=1"},
      {"Space unchecks every selected item when one of them is partly checked",
       "a:1\nb:2\n  b1:3\n  b2:1\nc:1\nd:3",
       [](MultiHost& h) {
         // Space has no clicked item to take the direction from, so the states of the selection
         // decide. b at 2 is enough to uncheck, while d at 3 lies outside the selection and is
         // kept.
         Select(h, {"a", "b", "c"});
         h.Key(Qt::Key_Space);
       },
       "a b c", "a=1 b=1 b1=1 b2=1 c=1 d=3"},
      {"Space checks every selected item when none is checked",
       "a:1\nb:1\nc:1\nd:0",
       [](MultiHost& h) {
         // d has state 0, no check box state to change, so it stays 0 while a and c become 3.
         Select(h, {"a", "c", "d"});
         h.Key(Qt::Key_Space);
       },
       "a c d", "a=3 b=1 c=3 d=0"},
      {"Space ignores checked items hidden in a collapsed parent",
       "a:1\ng:2-\n  g1:3\n  g2:1",
       [](MultiHost& h) {
         // g1 carries the selected bit but its parent is collapsed. If its 3 counted, Space would
         // uncheck; instead a becomes 3 and g1 is left untouched.
         Select(h, {"a", "g1"});
         h.Key(Qt::Key_Space);
       },
       "a", "a=3 g=2 g1=3 g2=1"},
      {"a plain click on a label selects that item alone and makes it the caret",
       kFlat,
       [](MultiHost& h) {
         Select(h, {"a", "c"});
         h.Click(h.Label("e"));
         EXPECT_EQ(h.tree->GetSelectedItem(), h["e"]);
         EXPECT_EQ(h.tree->GetAnchorItem(), h["e"]);
       },
       "e", nullptr},
      {"a click on the indent of a selected item clears the others and keeps it",
       kFlat,
       [](MultiHost& h) {
         Select(h, {"a", "c", "d"});
         h.Click(h.Indent("c"));
       },
       "c", nullptr},
      {"a click on the indent of an unselected item clears the others and leaves it unselected",
       kFlat,
       [](MultiHost& h) {
         Select(h, {"a", "c"});
         h.Click(h.Indent("d"));
       },
       "", nullptr},
      {"Shift+click selects exactly the anchor through the item",
       kFlat,
       [shift](MultiHost& h) {
         // The click makes b the anchor. f is then selected outside the range, to show that Shift
         // without Ctrl drops it.
         h.Click(h.Label("b"));
         Select(h, {"f"});
         h.Click(h.Label("d"), shift);
         EXPECT_EQ(h.tree->GetSelectedItem(), h["d"]);
       },
       "b c d", nullptr},
      {"Shift+click upwards selects the same range",
       kFlat,
       [shift](MultiHost& h) {
         h.Click(h.Label("e"));
         h.Click(h.Label("c"), shift);
       },
       "c d e", nullptr},
      {"Ctrl+Shift+click adds the range to the selection",
       kFlat,
       [ctrl, shift](MultiHost& h) {
         // The Ctrl+click on d moves the anchor there, so the added range is d to f and not a to
         // f. a survives because Ctrl is held.
         h.Click(h.Label("a"));
         h.Click(h.Label("d"), ctrl);
         h.Click(h.Label("f"), ctrl | shift);
       },
       "a d e f", nullptr},
      {"Ctrl+click toggles one item and keeps the others",
       kFlat,
       [ctrl](MultiHost& h) {
         // c is toggled on and then off again, yet it ends as the caret: the caret follows the
         // click even when the click deselects.
         h.Click(h.Label("a"));
         h.Click(h.Label("c"), ctrl);
         h.Click(h.Label("e"), ctrl);
         h.Click(h.Label("c"), ctrl);
         EXPECT_EQ(h.tree->GetSelectedItem(), h["c"]);
       },
       "a e", nullptr},
      {"Shift+Down twice extends from the anchor; the caret moves along",
       kFlat,
       [shift](MultiHost& h) {
         // The anchor stays at b while the caret goes from b to d, so the range grows by one row
         // per key.
         h.Click(h.Label("b"));
         h.Key(Qt::Key_Down, shift);
         h.Key(Qt::Key_Down, shift);
         EXPECT_EQ(h.tree->GetSelectedItem(), h["d"]);
       },
       "b c d", nullptr},
      {"a plain Down clears the selection and selects the next item",
       kFlat,
       [ctrl](MultiHost& h) {
         h.Click(h.Label("b"));
         // The caret is now at d, which is why the plain Down that follows lands on e.
         h.Click(h.Label("d"), ctrl);
         h.Key(Qt::Key_Down);
       },
       "e", nullptr},
      {"Ctrl+Down moves the caret without selecting",
       kFlat,
       [ctrl](MultiHost& h) {
         h.Click(h.Label("b"));
         h.Key(Qt::Key_Down, ctrl);
         EXPECT_EQ(h.tree->GetSelectedItem(), h["c"]);
         // The mask asks for both bits and only the caret bit comes back, so c is the caret
         // without being selected.
         EXPECT_EQ(h.tree->GetItemStateEx(h["c"], CMultiSelTriCheckTreeCtrl::kCaret | kSel),
                   CMultiSelTriCheckTreeCtrl::kCaret);
       },
       "b", nullptr},
      {"Delete removes every selected item, children with their parents",
       "g:1\n  g1:1\n  g2:1\nh:1\ni:1",
       [](MultiHost& h) {
         // g2 is a child of g and goes with it, so the deletion must cope with a selected item
         // that its parent has already taken away.
         Select(h, {"g", "g2", "i"});
         h.Key(Qt::Key_Delete);
       },
       "", "h=1"},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case, so neither selection, anchor nor check states carry over.
    MultiHost h(c.tree);
    c.act(h);
    EXPECT_EQ(Selected(h), c.wantSelected);
    if (c.wantChecks) {
      EXPECT_EQ(h.Checks(), c.wantChecks);
    }
  }
}

TEST(MultiSelTriCheckTreeCtrlTest, CountsIgnoreItemsInCollapsedParents) {
  MultiHost h("a:1\ng:1-\n  g1:1\n  g2:1\nb:1");
  // g1 and g2 get the selected bit inside the collapsed g. They are left out of the count until g
  // is expanded, when it goes from 1 to 3 and the first selected item changes from b to g1.
  Select(h, {"g1", "g2", "b"});
  EXPECT_EQ(h.tree->GetSelectedCount(), 1);
  EXPECT_EQ(h.tree->GetFirstSelectedItem(), h["b"]);
  EXPECT_EQ(Selected(h), "b");
  h.tree->Expand(h["g"], true);
  EXPECT_EQ(h.tree->GetSelectedCount(), 3);
  EXPECT_EQ(h.tree->GetFirstSelectedItem(), h["g1"]);
  // ClearSelection clears without asking the parent.
  h.notes.clear();
  // b would veto its deselection if it were asked. The count of 0 and the empty notes show that it
  // isn't.
  h.refused = {"b"};
  h.tree->ClearSelection();
  EXPECT_EQ(h.tree->GetSelectedCount(), 0);
  EXPECT_TRUE(h.notes.empty());
}

TEST(MultiSelTriCheckTreeCtrlTest, SelectionChangesAskTheParentWhichMayRefuse) {
  MultiHost h(kFlat);
  h.refused = {"c"};
  h.tree->SelectAll(true);
  EXPECT_EQ(Selected(h), "a b d e f");
  // Six items give a "changing" and a "changed" note each, less the "changed" that the refused c
  // never gets: 11. a and b fill notes 0 to 3, so c's question is note 4 and d's is note 5.
  EXPECT_EQ(h.notes.size(), 11u);
  EXPECT_EQ(h.notes[4], "changing c");
  EXPECT_EQ(h.notes[5], "changing d");
  EXPECT_EQ(h.tree->SetItemStateEx(h["c"], kSel, kSel), 0);
  // The caret moves without the item being selected (the native caret's bit is taken off again, which the
  // parent may refuse as well).
  EXPECT_EQ(h.tree->SetItemStateEx(h["c"], CMultiSelTriCheckTreeCtrl::kCaret, CMultiSelTriCheckTreeCtrl::kCaret), 0);
  EXPECT_TRUE(h.tree->IsSelected(h["c"]));
  // With the refusal lifted, the caret and c's leftover selected bit are taken off, so the next
  // call starts clean and can return 1.
  h.refused.clear();
  h.tree->SelectItem(nullptr);
  h.tree->SetItemStateEx(h["c"], 0, kSel);
  EXPECT_EQ(h.tree->SetItemStateEx(h["c"], CMultiSelTriCheckTreeCtrl::kCaret, CMultiSelTriCheckTreeCtrl::kCaret), 1);
  EXPECT_EQ(h.tree->GetSelectedItem(), h["c"]);
  EXPECT_FALSE(h.tree->IsSelected(h["c"]));
  // A selected caret handing the caret on stays selected.
  h.tree->SelectAll(false);
  // Both bits go in one call, making a the selected caret that the next line moves on to b.
  EXPECT_EQ(h.tree->SetItemStateEx(h["a"], CMultiSelTriCheckTreeCtrl::kCaret | kSel,
                                   CMultiSelTriCheckTreeCtrl::kCaret | kSel), 1);
  EXPECT_EQ(h.tree->SetItemStateEx(h["b"], CMultiSelTriCheckTreeCtrl::kCaret, CMultiSelTriCheckTreeCtrl::kCaret), 1);
  EXPECT_EQ(Selected(h), "a");
  EXPECT_EQ(h.tree->GetItemStateEx(h["b"], CMultiSelTriCheckTreeCtrl::kCaret), CMultiSelTriCheckTreeCtrl::kCaret);
  // Bold goes through as an ordinary state bit.
  EXPECT_EQ(h.tree->SetItemStateEx(h["d"], vn::TVIS_BOLD, vn::TVIS_BOLD), 1);
  EXPECT_EQ(h.tree->GetItemStateEx(h["d"], vn::TVIS_BOLD), vn::TVIS_BOLD);
}

// ---- The band ------------------------------------------------------------------------------------------------

// A point in the empty part right of the labels, on an item's row.
QPoint Beside(const MultiHost& h, const char* name, int x) { return QPoint(x, h.Label(name).y()); }

TEST(MultiSelTriCheckTreeCtrlTest, TheBandSelectsWhatItCoversAndPassesOverRefusals) {
  MultiHost h(kFlat);
  // Gives the drag an earlier selection to drop. It comes before refused is set and the notes are
  // cleared, so neither affects it.
  h.Click(h.Label("f"));
  h.refused = {"c"};
  h.notes.clear();
  // A press in the empty part only makes the band pending; the move that follows turns it into a
  // drag.
  h.Press(Beside(h, "a", 200));
  EXPECT_TRUE(h.tree->IsBandPending());
  EXPECT_FALSE(h.tree->IsBandDragging());
  h.Move(Beside(h, "b", 190), Qt::LeftButton);
  EXPECT_TRUE(h.tree->IsBandDragging());
  // Without Ctrl or Shift the earlier selection went at the start of the drag.
  EXPECT_EQ(Selected(h), "a b");
  h.Move(Beside(h, "e", 150), Qt::LeftButton);
  EXPECT_EQ(Selected(h), "a b d e");
  // c was asked and said no: its "changing" note is there but no "changed" follows. The band goes
  // on to d and e regardless.
  EXPECT_NE(std::find(h.notes.begin(), h.notes.end(), "changing c"), h.notes.end());
  EXPECT_EQ(std::find(h.notes.begin(), h.notes.end(), "changed c"), h.notes.end());
  // The band is painted translucently with its frame.
  const QImage shot = h.tree->viewport()->grab().toImage();
  const RECT band = h.tree->GetBandRect();
  const COLORREF frame = h.tree->BandFrameColor();
  // Samples the left edge at mid-height, a point on the frame, not in the translucent inside.
  const QColor at = shot.pixelColor(band.left, (band.top + band.bottom) / 2);
  EXPECT_EQ(RGB(at.red(), at.green(), at.blue()), frame);
  // Back up: the items left behind are deselected.
  h.Move(Beside(h, "c", 150), Qt::LeftButton);
  EXPECT_EQ(Selected(h), "a b");
  h.Release(Beside(h, "c", 150));
  EXPECT_FALSE(h.tree->IsBandPending());
  EXPECT_EQ(Selected(h), "a b");
  EXPECT_FALSE(h.tree->HasCapture());
}

TEST(MultiSelTriCheckTreeCtrlTest, ARefusedItemKeepsItsSelectionWhileTheBandDeselectsTheOthers) {
  MultiHost h(kFlat);
  // c has to be selected before it is refused, or this call would fail to select it.
  Select(h, {"b", "c", "e"});
  h.refused = {"c"};
  h.Press(Beside(h, "e", 200));
  h.Move(Beside(h, "f", 150), Qt::LeftButton);
  // b agrees to be deselected and c doesn't, while the band covers e and f. So c remains although
  // the band never touches it.
  EXPECT_EQ(Selected(h), "c e f");
}

TEST(MultiSelTriCheckTreeCtrlTest, AdditiveBandsToggleWithCtrlAndSetWithShift) {
  MultiHost h(kFlat);
  Select(h, {"a", "c"});
  // The Ctrl band covers b, c and d and flips each against its earlier state: b and d go on and c
  // goes off, which leaves "a b d".
  h.Press(Beside(h, "b", 200), Qt::ControlModifier);
  h.Move(Beside(h, "d", 150), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(Selected(h), "a b d");
  // Leaving an item gives it back its selection from before the band.
  h.Move(Beside(h, "c", 150), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(Selected(h), "a b");
  h.Release(Beside(h, "c", 150), Qt::ControlModifier);

  MultiHost s(kFlat);
  Select(s, {"a", "c"});
  s.Press(Beside(s, "b", 200), Qt::ShiftModifier);
  // The same rows with Shift are set, not flipped, so c stays selected.
  s.Move(Beside(s, "d", 150), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(Selected(s), "a b c d");
}

TEST(MultiSelTriCheckTreeCtrlTest, EscDuringABandClearsTheWholeSelection) {
  MultiHost h(kFlat);
  Select(h, {"a", "f"});
  h.Press(Beside(h, "b", 200), Qt::ControlModifier);
  h.Move(Beside(h, "d", 150), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(Selected(h), "a b c d f");
  // Esc clears more than the band's own work: a and f were selected before the drag and go as
  // well.
  h.Key(Qt::Key_Escape);
  EXPECT_FALSE(h.tree->IsBandPending());
  EXPECT_FALSE(h.tree->HasCapture());
  EXPECT_EQ(Selected(h), "");
  // Without a band Esc does nothing to the selection.
  Select(h, {"a"});
  h.Key(Qt::Key_Escape);
  EXPECT_EQ(Selected(h), "a");
}

TEST(MultiSelTriCheckTreeCtrlTest, ABandWhoseReleaseIsLostEndsKeepingItsSelection) {
  {
    // The grab went to another window while the button was down.
    MultiHost h(kFlat);
    h.Press(Beside(h, "a", 200));
    h.Move(Beside(h, "c", 150), Qt::LeftButton);
    // The case means nothing unless the tree holds the grab that the other window is about to
    // take.
    ASSERT_TRUE(h.tree->HasCapture());
    QWidget other;
    other.resize(50, 50);
    other.show();
    other.grabMouse();
    // The event is sent straight to the viewport, so the tree still hears this move. It finds its
    // grab gone and ends the band at c, without extending it to e.
    h.Move(Beside(h, "e", 150), Qt::LeftButton);
    other.releaseMouse();
    EXPECT_FALSE(h.tree->IsBandPending());
    EXPECT_EQ(Selected(h), "a b c");
    EXPECT_NE(QWidget::mouseGrabber(), h.tree->viewport());
  }
  {
    // The button came up where the tree never heard of it.
    MultiHost h(kFlat);
    h.Press(Beside(h, "a", 200));
    h.Move(Beside(h, "c", 150), Qt::LeftButton);
    // A move with no button held tells the tree that the release was missed. The band ends before
    // this position is used, so d and e stay out.
    h.Move(Beside(h, "e", 150), Qt::NoButton);
    EXPECT_FALSE(h.tree->IsBandPending());
    EXPECT_FALSE(h.tree->HasCapture());
    EXPECT_EQ(Selected(h), "a b c");
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  }
}

TEST(MultiSelTriCheckTreeCtrlTest, ARightButtonBandSelectsAndItsReleaseOpensTheMenu) {
  MultiHost h(kFlat);
  h.Press(Beside(h, "b", 200), Qt::NoModifier, Qt::RightButton);
  h.Move(Beside(h, "c", 150), Qt::RightButton);
  EXPECT_EQ(Selected(h), "b c");
  h.Release(Beside(h, "c", 150), Qt::NoModifier, Qt::RightButton);
  // The note names the item on the row where the button came up, not the one where the press was.
  EXPECT_EQ(h.notes.back(), "rclick c");
  EXPECT_EQ(h.owner.calls, (std::vector<std::string>{"menu"}));
  // A right click without a drag selects nothing.
  h.Click(h.Label("e"), Qt::NoModifier, Qt::RightButton);
  // The selection left by the band outlives the plain right click on e, which is only reported to
  // the parent.
  EXPECT_EQ(Selected(h), "b c");
  EXPECT_EQ(h.notes.back(), "rclick e");
}

TEST(MultiSelTriCheckTreeCtrlTest, ADoubleClickOnALabelActivatesAtTheRelease) {
  MultiHost h(kFlat);
  h.DoubleClick(h.Label("c"));
  // The host sends two presses, a double-click event and two releases; exactly one activation
  // comes of them.
  EXPECT_EQ(h.owner.calls, (std::vector<std::string>{"activate"}));
  EXPECT_FALSE(h.tree->IsBandPending());
  EXPECT_FALSE(h.tree->HasCapture());
  EXPECT_EQ(Selected(h), "c");
  h.Click(h.Label("d"));
  // The count stays at 1, so the single click on d isn't taken as part of the earlier
  // double-click.
  EXPECT_EQ(h.owner.calls.size(), 1u);
  EXPECT_EQ(Selected(h), "d");
}

TEST(MultiSelTriCheckTreeCtrlTest, ABandMoveRepaintsOnlyTheStripsThatChanged) {
  MultiHost h(kFlat);
  // Fixes the press corner at (100, 20). The bands in the table all have that point as one of
  // their corners.
  h.Press(QPoint(100, 20));
  struct Case {
    const char* name;
    RECT oldBand, newBand;
    std::vector<RECT> want;
  };
  // Strips run from the edge that moved to where it went, with a pixel or so to spare for the
  // frame. Growing from 140 to 150 and shrinking back both repaint 139 to 151. A band flipped on
  // both axes shares only the press point with the old one, so both are repainted whole.
  const std::vector<Case> cases = {
      {"wider", {100, 20, 140, 60}, {100, 20, 150, 60}, {{139, 20, 151, 61}}},
      {"narrower", {100, 20, 150, 60}, {100, 20, 140, 60}, {{139, 20, 151, 61}}},
      {"taller and wider: an L", {100, 20, 140, 60}, {100, 20, 150, 70}, {{139, 20, 151, 71}, {100, 59, 151, 71}}},
      {"left of the press point", {60, 20, 100, 60}, {50, 20, 100, 60}, {{50, 20, 62, 61}}},
      {"flipped on both axes", {100, 20, 140, 60}, {80, 5, 100, 20}, {{100, 20, 141, 61}, {80, 5, 101, 21}}},
      {"flipped on one axis", {100, 20, 140, 60}, {80, 20, 100, 60}, {{80, 20, 141, 61}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The smallest rectangle around both bands; for the L case it is {100, 20, 150, 70}.
    RECT area{std::min(c.oldBand.left, c.newBand.left), std::min(c.oldBand.top, c.newBand.top),
              std::max(c.oldBand.right, c.newBand.right), std::max(c.oldBand.bottom, c.newBand.bottom)};
    const std::vector<RECT> got = h.tree->DrawBandChange(c.oldBand, c.newBand, area);
    // Stops here on a wrong count, since the loop indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].left, c.want[i].left);
      EXPECT_EQ(got[i].top, c.want[i].top);
      EXPECT_EQ(got[i].right, c.want[i].right);
      EXPECT_EQ(got[i].bottom, c.want[i].bottom);
    }
  }
}

TEST(MultiSelTriCheckTreeCtrlTest, ABandPastTheBottomScrollsALineAndStaysOnItsItems) {
  // Ten items in a tree 90 pixels high, which is five rows at the host's item height of 18.
  MultiHost h("a:1\nb:1\nc:1\nd:1\ne:1\nf:1\ng:1\nh:1\ni:1\nj:1", 240, 5 * 18);
  // Kept from before the scroll, because Beside reads the current label position and the press
  // point is compared with it later.
  const QPoint start = Beside(h, "a", 200);
  h.Press(start);
  h.Move(QPoint(150, 5 * 18 + 4), Qt::LeftButton);
  EXPECT_EQ(h.tree->GetScrollPosV(), 1);
  // The press point moved up with the items; the moving corner stays inside the client area. The item
  // scrolled out above is still the band's.
  const RECT band = h.tree->GetBandRect();
  EXPECT_EQ(band.top, start.y() - 18);
  EXPECT_EQ(band.bottom, h.tree->ClientRect().bottom - 1);
  EXPECT_EQ(Selected(h), "a b c d e f");
  // Sending the same point again scrolls one more line, so the band takes in g without the mouse
  // having moved.
  h.Move(QPoint(150, 5 * 18 + 4), Qt::LeftButton);
  EXPECT_EQ(h.tree->GetScrollPosV(), 2);
  EXPECT_EQ(Selected(h), "a b c d e f g");
  h.Release(QPoint(150, 5 * 18 + 4));
}

TEST(MultiSelTriCheckTreeCtrlTest, AParentDeletingItemsWhileItHearsOfChangesBreaksNothing) {
  MultiHost h(kFlat);
  h.afterNote = [&](const std::string& note) {
    // c and d disappear while SelectAll still has them ahead of it, so the walk must not go on
    // from handles it gathered earlier.
    if (note == "changed b") {
      h.tree->DeleteItem(h["c"]);
      h.tree->DeleteItem(h["d"]);
    }
  };
  h.tree->SelectAll(true);
  EXPECT_EQ(Selected(h), "a b e f");
  // The clicked item itself goes while the others are deselected.
  h.afterNote = [&](const std::string& note) {
    // Replacing the handler first matters: the old one would pass the deleted c and d to
    // DeleteItem again if b changed once more. Here the click on f deselects a, and that note
    // deletes f before it can be selected.
    if (note == "changed a") h.tree->DeleteItem(h["f"]);
  };
  h.Click(h.Label("f"));
  EXPECT_EQ(Selected(h), "");
  // Space checks the selection while the owner deletes the next selected item.
  MultiHost k(kFlat);
  Select(k, {"a", "b", "c"});
  // Deletes b as soon as a's check changes, while b is still waiting its turn in the selection.
  struct Deleting : treetest::RecordingOwner {
    MultiHost* host = nullptr;
    void OnTreeCheckChanged(CTriCheckStateTreeCtrl* tree, vn::HTREEITEM item) override {
      if (host->Name(item) == "a") host->tree->DeleteItem((*host)["b"]);
    }
  } owner;
  owner.host = &k;
  k.tree->SetOwner(&owner);
  k.Key(Qt::Key_Space);
  // owner is declared after k and so is destroyed first. Detaching it here keeps the tree from
  // holding a dangling pointer until the host's own destructor runs.
  k.tree->SetOwner(nullptr);
  // c still becomes 3 after b has gone, so the loss of one item doesn't cut the rest of the
  // selection short.
  EXPECT_EQ(k.Checks(), "a=3 c=3 d=1 e=1 f=1");
}

}  // namespace
