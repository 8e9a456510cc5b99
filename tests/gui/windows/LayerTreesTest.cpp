// The document's layer trees: filling from the lists, check boxes, the lists rebuilt after a move.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "controls/trees/MultiSelTriCheckTreeCtrl.h"
#include "gui/windows/LegendWindow.h"
#include "elevation/GsiDem.h"
#include "gui/windows/LayerTrees.h"
#include "formats/shapefile/Bkl.h"
#include "platform/Sjis.h"
#include "platform/windows/Dialog.h"
#include "styling/VectorDispInfo.h"

namespace {

using vn::HTREEITEM;

// A document with a tree beside it. Tests add layers to the document, fill the tree from it,
// change the tree by hand and then call the function that carries the change back.
struct TreeDoc : DocFixture {
  TreeDoc() {
    tree.resize(300, 400);
    tree.Init();
  }
  // The word gets a second bit besides the visible one, so that a test can see whether hiding
  // clears the visible bit alone.
  FakeLayer* User(const char* name) {
    FakeLayer* l = AddUserLayer((std::string("/d/") + name + ".gen").c_str());
    l->SetName(name);
    Draw(l)->Disp().elementFlags[VDI_LAYER] = VDF_VISIBLE | VDF_SHAPE;
    return l;
  }
  // The cast is unchecked, so this is only for layers whose drawer is a FakeDraw, such as those
  // made by User.
  static FakeDraw* Draw(PuxData* l) { return static_cast<FakeDraw*>(l->GetDrawer()); }
  static bool Shown(PuxData* l) { return (l->GetDisplaySettings().elementFlags[VDI_LAYER] & VDF_VISIBLE) != 0; }
  // The tree as "name(state)" per item, children in brackets.
  std::string Text(HTREEITEM first = nullptr, bool root = true) {
    std::string out;
    for (HTREEITEM i = root ? tree.GetRootItem() : first; i; i = tree.GetNextSiblingItem(i)) {
      if (!out.empty()) out += " ";
      out += tree.GetItemText(i) + "(" + std::to_string(tree.GetCheckState(i)) + ")";
      if (HTREEITEM c = tree.GetChildItem(i)) out += "[" + Text(c, false) + "]";
    }
    return out;
  }
  // Names from the head of the list to its tail, which is the tree read from the bottom up.
  std::string Names(const LayerList& list) {
    std::string out;
    for (const PuxData* l : list) out += (out.empty() ? "" : " ") + l->GetName();
    return out;
  }
  // The first loop walks the visible items, so members of a collapsed group are missed there; the
  // second looks through the children of each root item. Only two levels are searched, and a
  // visible item wins if a text occurs twice. Null when nothing matches.
  HTREEITEM Item(const char* text) {
    for (HTREEITEM i = tree.GetRootItem(); i; i = tree.GetNextVisibleItem(i)) {
      if (tree.GetItemText(i) == text) return i;
    }
    for (HTREEITEM r = tree.GetRootItem(); r; r = tree.GetNextSiblingItem(r)) {
      for (HTREEITEM c = tree.GetChildItem(r); c; c = tree.GetNextSiblingItem(c)) {
        if (tree.GetItemText(c) == text) return c;
      }
    }
    return nullptr;
  }
  // Moves a root item to the place before `before` (null: last), as the window's move does.
  void MoveRoot(const char* text, const char* before) {
    HTREEITEM item = Item(text);
    // The target index is taken while the item is still in the tree. Taking out an item that stood
    // above the target moves the target up by one, hence the at - 1. With three items, moving the
    // first to the end gives at = 3 and from = 0, so it goes in at 2.
    const int at = before ? tree.indexOfTopLevelItem(Item(before)) : tree.topLevelItemCount();
    const int from = tree.indexOfTopLevelItem(item);
    QTreeWidgetItem* taken = tree.takeTopLevelItem(from);
    tree.insertTopLevelItem(at > from ? at - 1 : at, taken);
  }
  // As a member of the derived struct the tree is destroyed before the document in the base, so
  // its items don't outlive the layers they refer to.
  CMultiSelTriCheckTreeCtrl tree;
};

TEST(LayerTrees, UserTreeIsTheListReversedWithGroupsAndTheEditLayer) {
  TreeDoc f;
  FakeLayer* a = f.User("a");
  FakeLayer* b = f.User("b");
  FakeLayer* c = f.User("c");
  // With b hidden and a visible the group has to show the mixed state.
  f.Draw(b)->Disp().elementFlags[VDI_LAYER] = 0;
  PuxData* g = f.doc.SetUserLayerGroup(nullptr, "g", {a, b}, LK_GROUP_USER);
  ASSERT_NE(g, nullptr);
  f.doc.SetEditLayer(a);
  FillLayerTree(f.doc, LayerTree::User, &f.tree);
  // The group stands after its members in the list, so it is above c only if made later.
  EXPECT_EQ(f.Text(), "g(2)[a(3) b(1)] c(3)");
  // The edit layer is bold and so is the group that holds it, so it can be spotted while the group
  // is collapsed.
  EXPECT_TRUE(f.tree.GetItemState(f.Item("a"), vn::TVIS_BOLD));
  EXPECT_TRUE(f.tree.GetItemState(f.Item("g"), vn::TVIS_BOLD));
  EXPECT_FALSE(f.tree.GetItemState(f.Item("c"), vn::TVIS_BOLD));
  EXPECT_EQ(f.tree.GetSelectedItem(), f.Item("a"));
  EXPECT_TRUE(f.tree.GetStyle() & vn::TVS_LINESATROOT);
  // The flag makes the check handler ignore changes, so a fill that left it set would make later
  // clicks dead.
  EXPECT_FALSE(f.doc.m_bFillingUserTree);
  (void)c;
}

TEST(LayerTrees, LastOpenedIsTopAndToTheBackMakesItTheHead) {
  TreeDoc f;
  f.User("a");
  f.User("b");
  f.User("c");
  FillLayerTree(f.doc, LayerTree::User, &f.tree);
  EXPECT_EQ(f.tree.GetItemText(f.tree.GetRootItem()), "c");
  // The bottom of the tree is the head of the list. The tree now reads b, a, c, which from the
  // bottom up is the "c a b" expected below.
  f.MoveRoot("c", nullptr);
  // Building the document may already have counted updates, so only the difference is checked: one
  // move, one update.
  const int updates = f.hooks.updates;
  ReorderFromLayerTree(f.doc, LayerTree::User, &f.tree);
  EXPECT_EQ(f.Names(f.doc.UserLayers()), "c a b");
  EXPECT_TRUE(f.doc.m_bLayerImageDirty);
  EXPECT_EQ(f.hooks.updates, updates + 1);
  EXPECT_GT(f.hooks.comboFills, 0);
}

TEST(LayerTrees, MovedGroupKeepsItsMembersDirectlyBeforeIt) {
  TreeDoc f;
  FakeLayer* a = f.User("a");
  FakeLayer* b = f.User("b");
  f.User("c");
  PuxData* g = f.doc.SetUserLayerGroup(nullptr, "g", {a, b}, LK_GROUP_USER);
  f.User("d");
  FillLayerTree(f.doc, LayerTree::User, &f.tree);
  EXPECT_EQ(f.Text(), "d(3) g(3)[a(3) b(3)] c(3)");
  f.MoveRoot("g", "d");  // to the front
  // Children swapped too: b above a.
  HTREEITEM gi = f.Item("g");
  // Taking the first child and adding it again puts it last, so a, b becomes b, a.
  QTreeWidgetItem* first = gi->takeChild(0);
  gi->addChild(first);
  ReorderFromLayerTree(f.doc, LayerTree::User, &f.tree);
  // Read from the bottom up: c, d, then the group's children a and b, then the group itself.
  // Members stand directly before their group, however far it was moved.
  EXPECT_EQ(f.Names(f.doc.UserLayers()), "c d a b g");
  // The group's own member list takes on the new order too, not just the document's list.
  EXPECT_EQ(f.Names(g->GetMembers()), "a b");
  // A refill shows the same tree.
  FillLayerTree(f.doc, LayerTree::User, &f.tree);
  EXPECT_EQ(f.Text(), "g(3)[b(3) a(3)] d(3) c(3)");
}

TEST(LayerTrees, RefillKeepsExpandedGroupsExceptWhileAWorkFileIsRead) {
  TreeDoc f;
  FakeLayer* a = f.User("a");
  FakeLayer* b = f.User("b");
  PuxData* g = f.doc.SetUserLayerGroup(nullptr, "g", {a}, LK_GROUP_USER);
  PuxData* h = f.doc.SetUserLayerGroup(nullptr, "h", {b}, LK_GROUP_USER);
  // Forty more rows make the tree taller than its 400 pixels; without them there would be no
  // scroll position to keep.
  for (int i = 0; i < 40; ++i) f.User(("x" + std::to_string(i)).c_str());
  // The tree must be shown and its events processed before positions mean anything, as indexAt
  // works on the laid-out rows.
  f.tree.show();
  FillLayerTree(f.doc, LayerTree::User, &f.tree);
  EXPECT_FALSE(f.tree.GetItemState(f.tree.FindItemByData(g), vn::TVIS_EXPANDED));
  f.tree.Expand(f.tree.FindItemByData(h), true);
  f.tree.scrollToItem(f.Item("x20"), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  const std::string topBefore = f.tree.GetItemText(f.tree.itemFromIndex(f.tree.indexAt(QPoint(1, 1))));
  // Guards the test itself: had the scroll not moved, the comparison after the refill would hold
  // for a tree that simply starts at the top.
  ASSERT_NE(topBefore, f.tree.GetItemText(f.tree.GetRootItem()));
  FillLayerTree(f.doc, LayerTree::User, &f.tree);
  QApplication::processEvents();
  EXPECT_TRUE(f.tree.GetItemState(f.tree.FindItemByData(h), vn::TVIS_EXPANDED));
  EXPECT_FALSE(f.tree.GetItemState(f.tree.FindItemByData(g), vn::TVIS_EXPANDED));
  // The same item is at the top edge again, although the refill built the rows anew.
  EXPECT_EQ(f.tree.GetItemText(f.tree.itemFromIndex(f.tree.indexAt(QPoint(1, 1)))), topBefore);

  // While a work file is read the earlier expansion is not carried over, so h closes although it
  // was open a moment ago.
  f.doc.m_bReadingWorkFile = true;
  FillLayerTree(f.doc, LayerTree::User, &f.tree);
  f.doc.m_bReadingWorkFile = false;
  EXPECT_FALSE(f.tree.GetItemState(f.tree.FindItemByData(h), vn::TVIS_EXPANDED));
}

TEST(LayerTrees, WorkFileReadCollapsesTheEditLayersGroupUnlessMarked) {
  for (bool marked : {false, true}) {
    TreeDoc f;
    FakeLayer* a = f.User("a");
    PuxData* g = f.doc.SetUserLayerGroup(nullptr, "g", {a}, LK_GROUP_USER);
    f.doc.SetEditLayer(a);
    // Only groups entered here before the fill come out expanded during a work file read; holding
    // the edit layer is not enough.
    if (marked) f.doc.GroupsToExpand().push_back(g);
    f.doc.m_bReadingWorkFile = true;
    FillLayerTree(f.doc, LayerTree::User, &f.tree);
    f.doc.m_bReadingWorkFile = false;
    EXPECT_EQ(f.tree.GetItemState(f.Item("g"), vn::TVIS_EXPANDED) != 0, marked) << marked;
  }
}

TEST(LayerTrees, UncheckingAGroupHidesItsMembersAndTheirLegends) {
  TreeDoc f;
  FakeLayer* a = f.User("a");
  FakeLayer* b = f.User("b");
  FakeLayer* c = f.User("c");
  f.doc.SetUserLayerGroup(nullptr, "g", {a, b}, LK_GROUP_USER);
  FillLayerTree(f.doc, LayerTree::User, &f.tree);
  f.tree.SetOwner(nullptr);
  f.tree.SetCheck(f.Item("g"), false);
  // The test passes the change on itself: first the box, then the handler, which takes the new
  // state from the tree.
  OnLayerTreeCheckChanged(f.doc, LayerTree::User, &f.tree, f.Item("g"));
  EXPECT_FALSE(f.Shown(a));
  EXPECT_FALSE(f.Shown(b));
  EXPECT_TRUE(f.Shown(c));
  // Hiding a layer also hides its legends, once per member. The class legend is checked on a and
  // the chart legend on b; c, outside the group, is left alone.
  EXPECT_EQ(f.Draw(a)->classLegendHidden, 1);
  EXPECT_EQ(f.Draw(b)->chartLegendHidden, 1);
  EXPECT_EQ(f.Draw(c)->classLegendHidden, 0);
  // Hiding keeps the other bits of the layer word.
  EXPECT_EQ(a->GetDisplaySettings().elementFlags[VDI_LAYER], VDF_SHAPE);
  f.tree.SetCheck(f.Item("g"), true);
  OnLayerTreeCheckChanged(f.doc, LayerTree::User, &f.tree, f.Item("g"));
  EXPECT_TRUE(f.Shown(a) && f.Shown(b));
  EXPECT_EQ(f.Draw(a)->classLegendShown, 1);

  // A plain layer that already shows as checked changes nothing.
  const int updates = f.hooks.updates;
  OnLayerTreeCheckChanged(f.doc, LayerTree::User, &f.tree, f.Item("c"));
  EXPECT_EQ(f.hooks.updates, updates);
  // Filling: the handler does nothing.
  f.tree.SetCheck(f.Item("c"), false);
  f.doc.m_bFillingUserTree = true;
  OnLayerTreeCheckChanged(f.doc, LayerTree::User, &f.tree, f.Item("c"));
  // Cleared again so the flag doesn't outlast the one call it was set for.
  f.doc.m_bFillingUserTree = false;
  EXPECT_TRUE(f.Shown(c));
}

TEST(LayerTrees, CheckingACheckedImageRepaintsNothing) {
  TreeDoc f;
  auto* i1 = f.Add(std::make_unique<FakeImage>(MapRect{0, 0, 1, 1}), *f.doc.ImageLayers(LK_IMG_NRM));
  i1->SetName("i1");
  // The image is entered in its layer list and in the draw order; the raster tree shows the
  // entries of the draw order.
  f.doc.RasterOrder().push_back(DrawOrderEntry::Layer(i1));
  FillLayerTree(f.doc, LayerTree::Raster, &f.tree);
  EXPECT_EQ(f.Text(), "i1(3)");
  // Cleared after the fill, so that a set flag below can only come from the handler.
  f.doc.m_bBackgroundImageDirty = false;
  const int updates = f.hooks.updates;
  OnLayerTreeCheckChanged(f.doc, LayerTree::Raster, &f.tree, f.Item("i1"));
  EXPECT_EQ(f.hooks.updates, updates);
  // Not even the settings are written when the box agrees with the image's present state.
  EXPECT_EQ(i1->settingsCalls, 0);
  EXPECT_FALSE(f.doc.m_bBackgroundImageDirty);
  f.tree.SetCheck(f.Item("i1"), false);
  OnLayerTreeCheckChanged(f.doc, LayerTree::Raster, &f.tree, f.Item("i1"));
  EXPECT_FALSE(i1->IsVisible());
  EXPECT_EQ(f.hooks.updates, updates + 1);
  EXPECT_TRUE(f.doc.m_bBackgroundImageDirty);
}

TEST(LayerTrees, ElevationKindTogglesItsSwitchAndLegend) {
  TreeDoc f;
  f.doc.CreateDataManagers(nullptr, nullptr);
  auto* legend = new LegendWindow<vn::CDialog>(0);
  f.doc.GetDemHandler(LK_DEM_GML5)->SetLegendWindow(legend);
  // The elevation kind is added first and the tile kind second. The newest entry is at the top of
  // the tree, so the elevation item is the root's next sibling.
  f.doc.AddRasterKindToDrawOrder(LK_DEM_GML5);
  f.doc.AddRasterKindToDrawOrder(LK_TILE_OSM);
  // A kind has no layer object to hold its visibility; the on/off value is in the document's place
  // flags, at the index worked out here.
  const int sw = CPuxDoc::DisplaySwitchIndex(LK_DEM_GML5);
  f.doc.DisplayFlags().place[sw] = 1;
  f.doc.DisplayFlags().place[CPuxDoc::DisplaySwitchIndex(LK_TILE_OSM)] = 0;
  FillLayerTree(f.doc, LayerTree::Raster, &f.tree);
  EXPECT_EQ(f.Text(), std::string("OpenStreetMap(1) ") + "基盤地図情報5mメッシュ（標高）"_sj + "(3)");
  // Shown by hand first, so that the handler's hiding of it can be observed.
  legend->show();
  HTREEITEM dem = f.tree.GetNextSiblingItem(f.tree.GetRootItem());
  f.tree.SetCheck(dem, false);
  OnLayerTreeCheckChanged(f.doc, LayerTree::Raster, &f.tree, dem);
  EXPECT_EQ(f.doc.DisplayFlags().place[sw], 0);
  EXPECT_FALSE(legend->isVisible());
  f.tree.SetCheck(dem, true);
  OnLayerTreeCheckChanged(f.doc, LayerTree::Raster, &f.tree, dem);
  EXPECT_EQ(f.doc.DisplayFlags().place[sw], 1);
  EXPECT_TRUE(legend->isVisible());
  legend->hide();
}

TEST(LayerTrees, VectorTreeCaptionsKindsAndGroups) {
  TreeDoc f;
  auto* s1 = f.Add(std::make_unique<FakeLayer>(0), *f.doc.ShpLayers(16));
  auto* s2 = f.Add(std::make_unique<FakeLayer>(0), *f.doc.ShpLayers(16));
  // Both layers go into the vector order one after the other, so s2 is the later one; the group
  // made below sets the order its members are shown in.
  for (auto [l, n] : {std::pair{s1, "s1"}, std::pair{s2, "s2"}}) {
    l->SetName(n);
    l->SetKind(LK_SHP_LATLON);
    l->AttachDrawer()->Disp().elementFlags[VDI_LAYER] = VDF_VISIBLE;
    f.doc.VectorOrder().push_back(DrawOrderEntry::Layer(l));
  }
  f.doc.AddVectorKindToDrawOrder(LK_KBN2500);
  f.doc.DisplayFlags().place[CPuxDoc::DisplaySwitchIndex(LK_KBN2500)] = 0;
  PuxData* g = f.doc.SetVectorLayerGroup(nullptr, "vg", {s1, s2}, LK_GROUP_SHP);
  ASSERT_NE(g, nullptr);
  FillLayerTree(f.doc, LayerTree::Vector, &f.tree);
  // The group was made after the kind was added, so it stands above it. The kind's switch was set
  // to 0, which shows as 1, unchecked.
  EXPECT_EQ(f.Text(), "vg(3)[s1(3) s2(3)] " + std::string("基盤地図情報 2500"_sj) + "(1)");
  // Kind switch through the info settings.
  HTREEITEM kbn = f.tree.GetNextSiblingItem(f.tree.GetRootItem());
  f.tree.SetCheck(kbn, true);
  OnLayerTreeCheckChanged(f.doc, LayerTree::Vector, &f.tree, kbn);
  EXPECT_EQ(f.doc.DisplayFlags().place[CPuxDoc::DisplaySwitchIndex(LK_KBN2500)], 1);
  // To the back: the kind becomes the head, the group and its members follow.
  f.MoveRoot(f.tree.GetItemText(kbn).c_str(), "vg");
  ReorderFromLayerTree(f.doc, LayerTree::Vector, &f.tree);
  // Copied into a vector so that the entries can be checked by index.
  std::vector<DrawOrderEntry> order(f.doc.VectorOrder().begin(), f.doc.VectorOrder().end());
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0].GetLayer(), s2);
  EXPECT_EQ(order[1].GetLayer(), s1);
  EXPECT_EQ(order[2].GetLayer(), g);
  EXPECT_EQ(order[3].GetKind(), LK_KBN2500);
}

TEST(LayerTrees, BackgroundLinesShowTheirLineStylesSwitchNotTheirDisplayRecord) {
  TreeDoc f;
  auto* lines = static_cast<Bkl*>(f.Add(std::make_unique<Bkl>(), f.doc.BklLayers()));
  lines->SetName("lines");
  lines->SetKind(LK_BKL);
  BklLineStyle style = lines->GetLineStyle();
  // The line style says hidden and the display record below says visible; the two disagree on
  // purpose, so the box tells which one is used.
  style.visible = 0;
  lines->SetLineStyle(style);
  VectorDispInfo disp = lines->GetDisplaySettings();
  disp.elementFlags[VDI_LAYER] = VDF_VISIBLE;
  lines->SetDisplaySettings(disp);
  auto* shp = f.Add(std::make_unique<FakeLayer>(0), *f.doc.ShpLayers(16));
  shp->SetName("shp");
  shp->SetKind(LK_SHP_LATLON);
  shp->AttachDrawer()->Disp().elementFlags[VDI_LAYER] = VDF_VISIBLE;
  f.doc.VectorOrder().push_back(DrawOrderEntry::Layer(shp));
  // Entered last, so the lines stand above shp in the tree.
  f.doc.VectorOrder().push_back(DrawOrderEntry::Layer(lines));
  FillLayerTree(f.doc, LayerTree::Vector, &f.tree);
  // The background lines are hidden by their line style whatever their display record says.
  EXPECT_EQ(f.Text(), "lines(1) shp(3)");
}

TEST(LayerTrees, PropertiesOnlyForOnePlainLayerOrAster) {
  TreeDoc f;
  FakeLayer* a = f.User("a");
  f.User("b");
  f.doc.SetUserLayerGroup(nullptr, "g", {a}, LK_GROUP_USER);
  FillLayerTree(f.doc, LayerTree::User, &f.tree);
  EXPECT_FALSE(HasPropertiesForSelection(&f.tree));
  // The same bits are given as state and as mask: the mask names the bits to change, the state
  // their new values.
  f.tree.SetItemStateEx(f.Item("b"), vn::TVIS_SELECTED | CMultiSelTriCheckTreeCtrl::kCaret,
                        vn::TVIS_SELECTED | CMultiSelTriCheckTreeCtrl::kCaret);
  EXPECT_TRUE(HasPropertiesForSelection(&f.tree));
  // Without clearing first, g joins b in the selection.
  f.tree.SetItemStateEx(f.Item("g"), vn::TVIS_SELECTED, vn::TVIS_SELECTED);
  EXPECT_FALSE(HasPropertiesForSelection(&f.tree));  // two selected
  f.tree.ClearSelection();
  f.tree.SetItemStateEx(f.Item("g"), vn::TVIS_SELECTED | CMultiSelTriCheckTreeCtrl::kCaret,
                        vn::TVIS_SELECTED | CMultiSelTriCheckTreeCtrl::kCaret);
  // Makes sure the refusal below comes from the item being a group and not from a second selected
  // item.
  EXPECT_EQ(f.tree.GetSelectedCount(), 1);
  EXPECT_FALSE(HasPropertiesForSelection(&f.tree));  // a group

  TreeDoc r;
  r.doc.AddRasterKindToDrawOrder(LK_DEM_ASTER);
  r.doc.AddRasterKindToDrawOrder(LK_DEM_TIFF);
  FillLayerTree(r.doc, LayerTree::Raster, &r.tree);
  r.tree.SelectItem(r.tree.GetRootItem());  // GeoTIFF, the newest
  EXPECT_FALSE(HasPropertiesForSelection(&r.tree));
  // ASTER was added first and so stands below GeoTIFF. It is a kind without a layer of its own,
  // yet it has properties to show.
  r.tree.SelectItem(r.tree.GetNextSiblingItem(r.tree.GetRootItem()));
  EXPECT_TRUE(HasPropertiesForSelection(&r.tree));
}

}  // namespace
