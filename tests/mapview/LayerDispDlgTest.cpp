// The layer display window: buttons by selection, the edit layer chosen by a click, moves, closing,
// display windows beside it, the arrangement, and nothing done while a long operation runs.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/DocFiles.h"
#include "document/WorkFiles.h"
#include "mapview/LayerDispDlg.h"
#include "platform/windows/CommandRouter.h"
#include "styling/VectorDispInfo.h"
#include "util/windows/ProgressDlg.h"
#include "view/AppSettings.h"

namespace {

using vn::HTREEITEM;

// A window whose image display window is a plain dialog, so that its closing can be seen.
class TestDispDlg : public CLayerDispDlg {
 public:
  using CLayerDispDlg::CLayerDispDlg;
  // The slot, kind and data are ignored; the counter shows whether a window was asked for at all.
  // The new dialog is handed over as a raw pointer, and the base window destroys it when its slot
  // is closed or filled again.
  vn::CDialog* CreateChildWindow(ChildSlot slot, int kind, void* data) override {
    ++created;
    return new vn::CDialog(0);
  }
  int created = 0;
};

// A document with a layer window on it. The base part is built first, so doc exists when the
// window takes its address, and the test's own settings are installed before the window is made.
struct DispFixture : DocFixture {
  DispFixture() {
    previous = InstallAppSettings(&settings);
    window = std::make_unique<TestDispDlg>(nullptr, &doc);
  }
  ~DispFixture() {
    // The window goes first, while the document and the installed settings are still there.
    // Putting the previous settings back afterwards keeps later tests from seeing a pointer into
    // this destroyed fixture.
    window.reset();
    InstallAppSettings(previous);
  }
  FakeLayer* User(const char* name) {
    FakeLayer* l = AddUserLayer((std::string("/d/") + name + ".gen").c_str());
    l->SetName(name);
    // The visible flag is set by hand, so a layer starts out shown unless a test clears it.
    static_cast<FakeDraw*>(l->GetDrawer())->Disp().elementFlags[VDI_LAYER] = VDF_VISIBLE;
    return l;
  }
  FakeImage* Image(const char* name) {
    auto* i = Add(std::make_unique<FakeImage>(MapRect{0, 0, 1, 1}), *doc.ImageLayers(LK_IMG_NRM));
    i->SetName(name);
    // The image goes into two places: the image list, which receives the object itself, and the
    // raster draw order, which gets an entry made from the pointer.
    doc.RasterOrder().push_back(DrawOrderEntry::Layer(i));
    return i;
  }
  // Refresh brings the trees in line with the document, so layers are added before Show, or
  // Refresh is called again. The events are processed so that the layout is settled before Click
  // asks for item rectangles.
  void Show(int w = 202, int h = 500) {
    window->resize(w, h);
    window->show();
    window->Refresh();
    QApplication::processEvents();
  }
  // Looks at root items and their direct children, no deeper, and returns the first with this
  // text, or null. Tests therefore give their layers different names.
  static HTREEITEM Find(CMultiSelTriCheckTreeCtrl* tree, const std::string& text) {
    for (HTREEITEM r = tree->GetRootItem(); r; r = tree->GetNextSiblingItem(r)) {
      if (tree->GetItemText(r) == text) return r;
      for (HTREEITEM c = tree->GetChildItem(r); c; c = tree->GetNextSiblingItem(c)) {
        if (tree->GetItemText(c) == text) return c;
      }
    }
    return nullptr;
  }
  // Sends a real press and release to the viewport, so the tree's own mouse handling runs. The
  // item is scrolled into view first, and the point is the middle of its text, away from the check
  // box. A failed ASSERT here leaves this helper, not the test that called it.
  void Click(CMultiSelTriCheckTreeCtrl* tree, const std::string& text, Qt::KeyboardModifiers m = Qt::NoModifier) {
    HTREEITEM item = Find(tree, text);
    ASSERT_NE(item, nullptr) << text;
    tree->scrollToItem(item);
    RECT r{};
    ASSERT_TRUE(tree->GetItemRect(item, &r, true)) << text;
    const QPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, p, tree->viewport()->mapToGlobal(p), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, m);
      QApplication::sendEvent(tree->viewport(), &e);
    }
  }
  bool Enabled(int id) const { return window->Button(id)->isEnabled(); }
  // Gives the list in its stored order, which is the reverse of the tree's: the last name is the
  // topmost item. A tree showing c, then g with the children b and a, reads "a b g c".
  std::string Names(const LayerList& list) {
    std::string out;
    for (const PuxData* l : list) out += (out.empty() ? "" : " ") + l->GetName();
    return out;
  }

  AppSettings settings;
  AppSettings* previous = nullptr;
  std::unique_ptr<TestDispDlg> window;
};

TEST(LayerDispDlg, ButtonsFollowTheSelection) {
  DispFixture f;
  f.User("a");
  f.Image("only");
  f.Show();
  // Nothing is selected yet, so all six buttons must be off.
  for (int id : {IDC_DISP_DETAIL, IDC_DISP_PROPERTY, IDC_MOVE_TOP, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_MOVE_BOTTOM}) {
    EXPECT_FALSE(f.Enabled(id)) << id;
  }
  // One item in its tree: details and properties, never a move.
  f.Click(f.window->RasterTree(), "only");
  EXPECT_TRUE(f.Enabled(IDC_DISP_DETAIL));
  EXPECT_TRUE(f.Enabled(IDC_DISP_PROPERTY));
  EXPECT_FALSE(f.Enabled(IDC_MOVE_TOP));
  // A refresh works the buttons out again, and an image without siblings must not become movable
  // by it.
  f.window->Refresh();
  EXPECT_FALSE(f.Enabled(IDC_MOVE_TOP));
}

TEST(LayerDispDlg, SelectingInOneTreeClearsTheOthers) {
  DispFixture f;
  f.User("a");
  f.User("b");
  f.Image("i");
  f.Show();
  f.Click(f.window->UserTree(), "a");
  EXPECT_EQ(f.window->UserTree()->GetSelectedCount(), 1);
  // Layer a can move because b is its sibling; the image clicked next is alone in its tree, so the
  // same button goes off again.
  EXPECT_TRUE(f.Enabled(IDC_MOVE_TOP));
  f.Click(f.window->RasterTree(), "i");
  EXPECT_EQ(f.window->UserTree()->GetSelectedCount(), 0);
  EXPECT_EQ(f.window->RasterTree()->GetSelectedCount(), 1);
  EXPECT_FALSE(f.Enabled(IDC_MOVE_TOP));
}

TEST(LayerDispDlg, PlainClickChoosesTheEditLayerWithSetCurLayer) {
  DispFixture f;
  FakeLayer* a = f.User("a");
  FakeLayer* b = f.User("b");
  FakeLayer* c = f.User("c");
  f.doc.SetUserLayerGroup(nullptr, "g", {c}, LK_GROUP_USER);
  f.doc.SetEditLayer(b);
  f.settings.setCurLayer = 1;
  // Layer a starts hidden, so the check mark and visible flag tested below can come only from its
  // being chosen.
  static_cast<FakeDraw*>(a->GetDrawer())->Disp().elementFlags[VDI_LAYER] = 0;
  f.Show();
  CMultiSelTriCheckTreeCtrl* tree = f.window->UserTree();
  // With Ctrl or Shift held, a click selects but does not choose. The selection is cleared between
  // the clicks so that each starts from the same state.
  f.Click(tree, "a", Qt::ControlModifier);
  EXPECT_EQ(f.doc.GetEditLayer(), b);
  tree->ClearSelection();
  f.Click(tree, "a", Qt::ShiftModifier);
  EXPECT_EQ(tree->GetSelectedCount(), 1);
  EXPECT_EQ(f.doc.GetEditLayer(), b);
  tree->ClearSelection();
  f.Click(tree, "a");
  EXPECT_EQ(f.doc.GetEditLayer(), a);
  HTREEITEM ai = f.Find(tree, "a");
  // Bold marks the edit layer, so it has to move from b to a along with the choice.
  EXPECT_TRUE(tree->GetItemState(ai, vn::TVIS_BOLD));
  EXPECT_FALSE(tree->GetItemState(f.Find(tree, "b"), vn::TVIS_BOLD));
  EXPECT_EQ(tree->GetCheckState(ai), CTriCheckStateTreeCtrl::Checked);
  EXPECT_TRUE(a->GetDisplaySettings().elementFlags[VDI_LAYER] & VDF_VISIBLE);
  // A group clears the marks and leaves the edit layer.
  f.Click(tree, "g");
  EXPECT_EQ(f.doc.GetEditLayer(), a);
  EXPECT_FALSE(tree->GetItemState(ai, vn::TVIS_BOLD));

  // Without the setting a click chooses nothing.
  f.settings.setCurLayer = 0;
  tree->ClearSelection();
  f.Click(tree, "b");
  EXPECT_EQ(f.doc.GetEditLayer(), a);
}

TEST(LayerDispDlg, MovesStayAmongSiblings) {
  DispFixture f;
  FakeLayer* a = f.User("a");
  FakeLayer* b = f.User("b");
  PuxData* g = f.doc.SetUserLayerGroup(nullptr, "g", {a, b}, LK_GROUP_USER);
  f.User("c");
  f.Show();
  CMultiSelTriCheckTreeCtrl* tree = f.window->UserTree();
  // The group has to be open, or its members have no rectangle for Click to hit.
  tree->Expand(f.Find(tree, "g"), true);
  const std::string before = f.Names(f.doc.UserLayers());
  f.Click(tree, "c");  // the first root item
  // c is already the topmost root item, so moving it to the top must leave the list as it was.
  f.window->MoveSelected(CLayerDispDlg::MoveTop);
  EXPECT_EQ(f.Names(f.doc.UserLayers()), before);
  EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "c");

  // The first member to the back: it stays in its group, now its last child.
  f.Click(tree, "a");
  f.window->MoveSelected(CLayerDispDlg::MoveBottom);
  HTREEITEM gi = f.Find(tree, "g");
  ASSERT_EQ(tree->GetItemText(tree->GetChildItem(gi)), "b");
  EXPECT_EQ(tree->GetItemText(tree->GetNextSiblingItem(tree->GetChildItem(gi))), "a");
  // The tree shows b before a, while the member list runs from back to front and so reads "a b".
  EXPECT_EQ(f.Names(g->GetMembers()), "a b");
  EXPECT_EQ(f.Names(f.doc.UserLayers()), "a b g c");
  // Further back does nothing.
  f.window->MoveSelected(CLayerDispDlg::MoveDown);
  EXPECT_EQ(f.Names(f.doc.UserLayers()), "a b g c");
  // The group to the front keeps its members and its open state.
  f.Click(tree, "g");
  f.window->MoveSelected(CLayerDispDlg::MoveUp);
  // The root order changes from c, g to g, c. In the reversed list the members travel with their
  // group and stay directly before it.
  EXPECT_EQ(f.Names(f.doc.UserLayers()), "c a b g");
  EXPECT_TRUE(tree->GetItemState(f.Find(tree, "g"), vn::TVIS_EXPANDED));
}

TEST(LayerDispDlg, ClosingAGroupWithItsMemberClosesTheMemberOnce) {
  DispFixture f;
  FakeLayer* a = f.User("a");
  FakeLayer* b = f.User("b");
  FakeLayer* c = f.User("c");
  f.doc.SetUserLayerGroup(nullptr, "g", {a, b}, LK_GROUP_USER);
  f.Show();
  CMultiSelTriCheckTreeCtrl* tree = f.window->UserTree();
  tree->Expand(f.Find(tree, "g"), true);
  f.Click(tree, "g");
  // Both the group and one of its members are selected. Closing g already takes a and b with it,
  // so a must not be closed again for its own selection.
  f.Click(tree, "a", Qt::ControlModifier);
  ASSERT_EQ(tree->GetSelectedCount(), 2);
  f.window->OnCloseItems();
  // Both layers may be destroyed by now, so their pointers serve for lookup and must not be
  // dereferenced.
  EXPECT_FALSE(f.doc.OwnsLayer(a));
  EXPECT_FALSE(f.doc.OwnsLayer(b));
  EXPECT_TRUE(f.doc.OwnsLayer(c));
  EXPECT_EQ(f.Names(f.doc.UserLayers()), "c");
}

TEST(LayerDispDlg, UncheckingAnImageClosesItsDisplayWindow) {
  DispFixture f;
  FakeImage* i1 = f.Image("i1");
  f.Image("i2");
  f.Show();
  CMultiSelTriCheckTreeCtrl* tree = f.window->RasterTree();
  f.Click(tree, "i1");
  f.window->OnDetail();
  ASSERT_NE(f.window->ChildWindow(CLayerDispDlg::ChildImage), nullptr);
  EXPECT_EQ(f.window->ChildItemData(CLayerDispDlg::ChildImage), i1);
  // The open window belongs to i1. Hiding i2 must leave it alone; hiding i1 closes it and makes
  // the image itself invisible.
  tree->SetCheck(f.Find(tree, "i2"), false);
  EXPECT_NE(f.window->ChildWindow(CLayerDispDlg::ChildImage), nullptr);
  tree->SetCheck(f.Find(tree, "i1"), false);
  EXPECT_EQ(f.window->ChildWindow(CLayerDispDlg::ChildImage), nullptr);
  EXPECT_FALSE(i1->IsVisible());
}

TEST(LayerDispDlg, ButtonRowsFollowTheWidth) {
  struct Case {
    int width;
    int rows;
  };
  const int ids[] = {IDC_DISP_DETAIL, IDC_DISP_PROPERTY, IDC_MOVE_TOP, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_MOVE_BOTTOM};
  // The widths sit on both sides of each switch: from 185 to 186 three rows become two, from 367
  // to 368 two become one.
  for (const Case& c : {Case{185, 3}, Case{186, 2}, Case{367, 2}, Case{368, 1}}) {
    DispFixture f;
    // Texts that fit the buttons' own width.
    QFont small = f.window->font();
    small.setPixelSize(8);
    for (int id : ids) f.window->Button(id)->setFont(small);
    f.Show(c.width, 500);
    f.window->Arrange(c.width, 500);
    // Buttons of one row share their y, so the number of different values is the number of rows.
    std::set<int> rows;
    for (int id : {IDC_DISP_DETAIL, IDC_DISP_PROPERTY, IDC_MOVE_TOP, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_MOVE_BOTTOM}) {
      rows.insert(f.window->Button(id)->y());
      EXPECT_EQ(f.window->Button(id)->width(), 58);
    }
    EXPECT_EQ(static_cast<int>(rows.size()), c.rows) << c.width;
    // The set is sorted, so its last value is the lowest row. That row stays at y 478 for every
    // width, and further rows stack above it.
    EXPECT_EQ(*rows.rbegin(), 500 - 22) << c.width;
  }
}

// "プロパティ" wider than 58 pixels in the user's font: every button takes the width its text needs, and
// the buttons of a row stay apart and inside the window.
TEST(LayerDispDlg, ButtonsShowTheirWholeTexts) {
  const int ids[] = {IDC_DISP_DETAIL, IDC_DISP_PROPERTY, IDC_MOVE_TOP, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_MOVE_BOTTOM};
  for (int width : {202, 300, 500}) {
    SCOPED_TRACE(width);
    DispFixture f;
    QFont large = f.window->font();
    large.setPixelSize(14);
    for (int id : ids) f.window->Button(id)->setFont(large);
    f.Show(width, 500);
    f.window->Arrange(width, 500);
    std::vector<QRect> placed;
    for (int id : ids) {
      const QPushButton* b = f.window->Button(id);
      const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
      // The width must hold the text as measured in the button's own font plus the style's margin
      // on both sides; a fixed 58 would cut the longer texts.
      EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 2 * margin) << id;
      EXPECT_LE(b->geometry().right(), width) << id;
      // Each button is compared with those placed before it, which covers every pair once, across
      // rows as well.
      for (const QRect& other : placed) EXPECT_FALSE(b->geometry().intersects(other)) << id;
      placed.push_back(b->geometry());
    }
  }
}

TEST(LayerDispDlg, NothingClosesOrMovesWhileAProgressWindowRuns) {
  DispFixture f;
  FakeLayer* a = f.User("a");
  f.User("b");
  f.Show();
  f.Click(f.window->UserTree(), "a");
  CProgressDlg progress;
  // From here until DestroyWindow a long operation counts as running, and moving and closing must
  // return without touching the document.
  ASSERT_TRUE(progress.Create(nullptr));
  const std::string before = f.Names(f.doc.UserLayers());
  f.window->MoveSelected(CLayerDispDlg::MoveTop);
  f.window->OnCloseItems();
  EXPECT_EQ(f.Names(f.doc.UserLayers()), before);
  EXPECT_TRUE(f.doc.OwnsLayer(a));
  progress.DestroyWindow();
  // The same call with the same selection now works. This shows that it was the progress window,
  // not a missing selection, that held the first move back.
  f.window->MoveSelected(CLayerDispDlg::MoveTop);
  EXPECT_EQ(f.Names(f.doc.UserLayers()), "b a");
}

TEST(LayerDispDlg, ASecondImageWindowTakesThePlaceOfTheFirst) {
  DispFixture f;
  FakeImage* i1 = f.Image("i1");
  FakeImage* i2 = f.Image("i2");
  f.Show();
  CMultiSelTriCheckTreeCtrl* tree = f.window->RasterTree();
  f.Click(tree, "i1");
  f.window->OnDetail();
  // A QPointer turns null when its dialog is destroyed, so the test can ask about the old window
  // without touching freed memory.
  QPointer<vn::CDialog> first = f.window->ChildWindow(CLayerDispDlg::ChildImage);
  ASSERT_FALSE(first.isNull());
  // A place and size the window would hardly get by itself, so that finding them on the second
  // window proves they were handed on.
  first->setGeometry(300, 200, 150, 120);
  QApplication::processEvents();
  f.Click(tree, "i2");
  f.window->OnDetail();
  // The first window is already destroyed when OnDetail returns, not merely hidden.
  EXPECT_TRUE(first.isNull());
  vn::CDialog* second = f.window->ChildWindow(CLayerDispDlg::ChildImage);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->geometry(), QRect(300, 200, 150, 120));
  EXPECT_EQ(f.window->ChildItemData(CLayerDispDlg::ChildImage), i2);
  // A refresh closes the windows beside it.
  f.window->Refresh();
  EXPECT_EQ(f.window->ChildWindow(CLayerDispDlg::ChildImage), nullptr);
  (void)i1;
}

TEST(LayerDispDlg, ContextMenusFollowTheTreeAndTheSelection) {
  DispFixture f;
  f.Show();
  // Writes a menu as one line: each command's id with "+" if it can be used or "-" if it is
  // grayed, and "|" for an entry with id 0, a separator.
  const auto menuOf = [&](CMultiSelTriCheckTreeCtrl* tree) {
    vn::PopupMenu menu;
    f.window->BuildContextMenu(tree, menu);
    std::string out;
    for (const vn::PopupItem& item : menu.items) {
      out += item.id ? std::to_string(item.id) + (item.grayed ? "-" : "+") : std::string("|");
      out += " ";
    }
    return out;
  };
  // With no layers every command is grayed, but the entries remain, and each tree has its own set.
  EXPECT_EQ(menuOf(f.window->UserTree()), "33031- 33032- 33036- 33034- | 33033- ");
  EXPECT_EQ(menuOf(f.window->VectorTree()), "33031- | 33033- ");
  EXPECT_EQ(menuOf(f.window->RasterTree()), "33031- 33032- 33035- | 33033- ");
  f.User("a");
  f.Image("i");
  f.window->Refresh();
  // Layers without a selection enable 33031 and 33033. Selecting one item adds 33032, while 33036,
  // 33034 and 33035 stay grayed.
  EXPECT_EQ(menuOf(f.window->UserTree()), "33031+ 33032- 33036- 33034- | 33033+ ");
  f.Click(f.window->UserTree(), "a");
  EXPECT_EQ(menuOf(f.window->UserTree()), "33031+ 33032+ 33036- 33034- | 33033+ ");
  f.Click(f.window->RasterTree(), "i");
  EXPECT_EQ(menuOf(f.window->RasterTree()), "33031+ 33032+ 33035- | 33033+ ");
}

TEST(LayerDispDlg, DoubleClickOpensTheDetailsOfAnItemWithoutChildren) {
  DispFixture f;
  FakeImage* i1 = f.Image("i1");
  FakeImage* i2 = f.Image("i2");
  f.Image("i3");
  PuxData* g = f.doc.SetRasterLayerGroup(nullptr, "rg", {i1, i2}, LK_GROUP_IMGNRM);
  ASSERT_NE(g, nullptr);
  f.Show();
  CMultiSelTriCheckTreeCtrl* tree = f.window->RasterTree();
  const auto doubleClick = [&](const std::string& text) {
    HTREEITEM item = f.Find(tree, text);
    RECT r{};
    ASSERT_TRUE(tree->GetItemRect(item, &r, true));
    const QPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
      QMouseEvent e(type, p, tree->viewport()->mapToGlobal(p), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(tree->viewport(), &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
  };
  // The state before is kept because the check is only that it flips; whether a new group starts
  // open or closed does not matter.
  const bool open = tree->GetItemState(f.Find(tree, "rg"), vn::TVIS_EXPANDED) != 0;
  doubleClick("rg");
  EXPECT_NE(tree->GetItemState(f.Find(tree, "rg"), vn::TVIS_EXPANDED) != 0, open);
  // A double click on a group folds or unfolds it and must not ask for a display window; i3, which
  // has no children, opens exactly one.
  EXPECT_EQ(f.window->created, 0);
  doubleClick("i3");
  EXPECT_EQ(f.window->created, 1);
  EXPECT_NE(f.window->ChildWindow(CLayerDispDlg::ChildImage), nullptr);
}

TEST(LayerDispDlg, DeleteReachesNoTree) {
  DispFixture f;
  f.User("a");
  f.User("b");
  f.Show();
  CMultiSelTriCheckTreeCtrl* tree = f.window->UserTree();
  f.Click(tree, "a");
  tree->setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  // The key goes straight to the tree, past any shortcut handling above it. Both counts are
  // checked, since neither the view nor the document may lose an entry.
  QApplication::sendEvent(tree, &press);
  EXPECT_EQ(tree->GetItemCount(), 2);
  EXPECT_EQ(f.doc.UserLayers().size(), 2u);
}

TEST(LayerDispDlg, CloseBoxHidesAndRefreshKeepsExpansionForTheWorkFile) {
  DispFixture f;
  FakeLayer* a = f.User("a");
  PuxData* g = f.doc.SetUserLayerGroup(nullptr, "g", {a}, LK_GROUP_USER);
  f.Show();
  f.window->ExpandUserLayerItem(g);
  EXPECT_EQ(f.window->IsGroupItemExpanded(g), 1);
  // close() hides the window but keeps the object, so ToggleShown brings the same one back with g
  // still open.
  f.window->close();
  EXPECT_FALSE(f.window->isVisible());
  f.window->ToggleShown();
  EXPECT_TRUE(f.window->isVisible());
  EXPECT_EQ(f.window->IsGroupItemExpanded(g), 1);
}

}  // namespace

namespace {

// Loading a work file makes new group objects, so a test has to look them up by name in each
// document. Plain layers of that name are skipped, and null means there is no such group.
PuxData* GroupNamed(CPuxDoc& doc, const std::string& name) {
  for (PuxData* layer : doc.UserLayers()) {
    if (layer->IsGroup() && layer->GetName() == name) return layer;
  }
  return nullptr;
}

TEST(LayerDispDlg, WorkFileKeepsPlaceVisibilityAndOpenGroups) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "p.gen");
  docfiles::WriteTokyoPoints(dir, "q.gen");
  docfiles::WriteTokyoPoints(dir, "r.gen");
  const std::string path =
      dir.Write("w.wrk", workfiles::WorkText({"GenFile=p.gen", "GenFile=q.gen", "GenGroup=G,2,0", "GenFile=r.gen"}));
  // Written beside the point files, so that file names relative to the work file still lead to
  // them.
  const std::string out = dir.Path() + "/out.wrk";
  {
    workfiles::WorkDoc w;
    auto* window = new CLayerDispDlg(nullptr, &w.doc);
    // The document owns the window from here on; the raw pointer is just for looking at it and is
    // valid as long as w. The window is registered before the file is opened, so that loading can
    // reach it.
    w.doc.Windows().layerDisp.reset(window);
    w.doc.OpenWorkFile(path);
    PuxData* g = GroupNamed(w.doc, "G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(window->IsGroupItemExpanded(g), 0);
    EXPECT_FALSE(window->isVisible());
    // All three differ from the state after loading, where the group was closed and the window
    // hidden. What the second document shows must therefore come from the written file.
    window->ExpandUserLayerItem(g);
    window->setGeometry(40, 50, 250, 420);
    window->show();
    QApplication::processEvents();
    ASSERT_EQ(w.doc.WriteWorkFile(out), FR_SUCCESS);
  }
  // The first document and its window are gone, so nothing but out.wrk can carry the state over.
  workfiles::WorkDoc w;
  auto* window = new CLayerDispDlg(nullptr, &w.doc);
  w.doc.Windows().layerDisp.reset(window);
  w.doc.OpenWorkFile(out);
  PuxData* g = GroupNamed(w.doc, "G");
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->size(), QSize(250, 420));
  EXPECT_EQ(window->IsGroupItemExpanded(g), 1);
  // Four items: the group G and the three layers p, q and r.
  EXPECT_EQ(window->UserTree()->GetItemCount(), 4);
}

}  // namespace
