// The edit-layer selector command and the three drop-down buttons of the standard toolbar.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "TestSupport.h"
#include "platform/windows/CommandRouter.h"
#include "resources/ResourceIds.h"

namespace {

// The view hooks with a selector that the test focuses and fills.
class SelectorHooks : public FakeHooks {
 public:
  // The layer is handed out whether or not the selector is focused; the returned flag alone tells
  // the document if the choice counts.
  bool GetFocusedLayerComboSelection(PuxData*& layer) const override {
    layer = selected;
    return focused;
  }
  void FocusLayerCombo() override { ++focusRequests; }
  bool IsFindAreaToolActive() const override { return radiusTool; }
  bool focused = false;
  PuxData* selected = nullptr;
  bool radiusTool = false;
  int focusRequests = 0;
};

struct SelectorFixture {
  SelectorFixture() { f.doc.SetViewHooks(&hooks); }
  DocFixture f;
  SelectorHooks hooks;
};

using vntest::ScopedPopups;

// Keeps the menu order and the entries with id 0, so comparing the ids also fixes where the groups
// are divided.
std::vector<int> ItemIds(const vn::PopupMenu& m) {
  std::vector<int> ids;
  for (const vn::PopupItem& i : m.items) ids.push_back(i.id);
  return ids;
}

}  // namespace

TEST(DocFrame, SelectorChoiceSwitchesTheEditLayerAndOtherwiseTakesTheFocus) {
  SelectorFixture s;
  CPuxDoc& doc = s.f.doc;
  FakeLayer* a = s.f.AddUserLayer("/d/a.gen");
  FakeLayer* b = s.f.AddUserLayer("/d/b.gen");
  doc.SetEditLayer(a);

  // From a menu or a key: no focused selector, so the selector takes the focus and nothing switches.
  doc.OnEditLayerCombo();
  EXPECT_EQ(s.hooks.focusRequests, 1);
  EXPECT_EQ(doc.GetEditLayer(), a);

  s.hooks.focused = true;
  s.hooks.selected = b;
  doc.OnEditLayerCombo();
  EXPECT_EQ(doc.GetEditLayer(), b);
  EXPECT_EQ(s.hooks.focusRequests, 1);

  // An entry left over from a layer that was closed since the fill changes nothing.
  s.hooks.selected = a;
  // The hook still hands out the old address of this destroyed layer. The command may compare that
  // pointer with the layers it holds but must not dereference it.
  doc.DestroyLayer(a);
  doc.OnEditLayerCombo();
  EXPECT_EQ(doc.GetEditLayer(), b);
  EXPECT_TRUE(doc.OnNewDocument());
}

// With no user layer the three handlers return without opening a pop-up, so not even an empty menu
// is recorded.
TEST(DocFrame, DropDownMenusShowNothingWithoutUserLayers) {
  SelectorFixture s;
  ScopedPopups popups;
  s.f.doc.OnSearchMenu();
  s.f.doc.OnListMenu();
  s.f.doc.OnClassifyMenu();
  EXPECT_TRUE(popups.shown.empty());
}

TEST(DocFrame, SearchMenuChecksOpenWindowsAndTheJoinedTableItems) {
  SelectorFixture s;
  CPuxDoc& doc = s.f.doc;
  FakeLayer* layer = s.f.AddUserLayer("/d/a.gen");
  doc.SetEditLayer(layer);
  auto* numeric = new FakeSearchWindow;
  // The document's slot takes ownership; the plain pointer is kept only to show the window
  // afterwards.
  doc.Windows().findAttrNum.reset(numeric);
  numeric->show();
  auto* date = new FakeSearchWindow;
  doc.Windows().findDate.reset(date);  // exists, hidden
  // The radius item takes its check from the view's active tool, while the other search items take
  // theirs from a window being visible.
  s.hooks.radiusTool = true;

  ScopedPopups popups;
  doc.OnSearchMenu();
  ASSERT_EQ(popups.shown.size(), 1u);
  const vn::PopupMenu& m = popups.shown[0];
  EXPECT_EQ(ItemIds(m), (std::vector<int>{33051, 0, 33052, 33053, 0, 33054, 33055, 0, 33056}));
  EXPECT_TRUE(m.Find(res::ID_FIND_RADIUS)->checked);
  EXPECT_FALSE(m.Find(res::ID_FIND_STRING)->checked);
  EXPECT_TRUE(m.Find(res::ID_FIND_NUMBER)->checked);
  EXPECT_FALSE(m.Find(res::ID_FIND_DATE)->checked) << "a hidden window is not checked";
  EXPECT_TRUE(m.Find(res::ID_FIND_CSV_STRING)->grayed) << "no joined table";
  EXPECT_TRUE(m.Find(res::ID_FIND_CSV_NUMBER)->grayed);
  EXPECT_EQ(m.Find(res::ID_FIND_CSV_STRING)->text, vntest::Sj("文字列検索（結合CSV）"));

  // From here the menus are built directly, without a pop-up. Any joined record is enough to
  // enable the CSV items: 0 greyed them above, 3 does not.
  layer->joinedRecords = 3;
  vn::PopupMenu joined;
  ASSERT_TRUE(doc.BuildSearchMenu(joined));
  EXPECT_FALSE(joined.Find(res::ID_FIND_CSV_STRING)->grayed);

  // A Shapefile-backed layer words them for its DBF table and never greys them.
  layer->joinedRecords = 0;
  // The record count is back at 0, so the kind alone accounts for the new wording and the enabled
  // items.
  layer->SetKind(LK_GENEX);
  vn::PopupMenu dbf;
  ASSERT_TRUE(doc.BuildSearchMenu(dbf));
  EXPECT_EQ(dbf.Find(res::ID_FIND_CSV_STRING)->text, vntest::Sj("文字列検索（DBF）"));
  EXPECT_EQ(dbf.Find(res::ID_FIND_CSV_NUMBER)->text, vntest::Sj("数値検索（DBF）"));
  EXPECT_FALSE(dbf.Find(res::ID_FIND_CSV_STRING)->grayed);
}

TEST(DocFrame, ListAndClassifyMenus) {
  SelectorFixture s;
  CPuxDoc& doc = s.f.doc;
  FakeLayer* layer = s.f.AddUserLayer("/d/a.gen");
  doc.SetEditLayer(layer);

  vn::PopupMenu list;
  ASSERT_TRUE(doc.BuildListMenu(list));
  EXPECT_EQ(ItemIds(list), (std::vector<int>{33071, 33072, 0, 32863, 32864}));
  EXPECT_TRUE(list.Find(res::ID_CSV_LIST)->grayed);
  EXPECT_TRUE(list.Find(res::ID_CSV_CARD)->grayed);
  layer->SetKind(LK_GENEX);
  layer->joinedRecords = 2;
  // The same menu object is filled a second time, and Find must now return the new texts, so
  // entries of the first build may not remain in front of them.
  ASSERT_TRUE(doc.BuildListMenu(list));
  EXPECT_EQ(list.Find(res::ID_CSV_LIST)->text, vntest::Sj("DBFのリスト表示"));
  EXPECT_EQ(list.Find(res::ID_CSV_CARD)->text, vntest::Sj("DBFのカード表示"));
  EXPECT_FALSE(list.Find(res::ID_CSV_LIST)->grayed);

  vn::PopupMenu classify;
  ASSERT_TRUE(doc.BuildClassifyMenu(classify));
  EXPECT_FALSE(classify.Find(res::ID_RANK_CLASS)->checked);
  EXPECT_FALSE(classify.Find(res::ID_RANK_UNIQUE)->checked);
  // The cast is unchecked and relies on the fake layer having a FakeDraw as its drawer.
  auto* draw = static_cast<FakeDraw*>(layer->GetDrawer());
  // A check needs the display flag and the rank settings; the method then decides which of the two
  // items gets it. Fresh settings count as classes.
  draw->Disp().displayFlags = VDD_RANK;
  RankStyle& rank = draw->CreateRankSettings();
  ASSERT_TRUE(doc.BuildClassifyMenu(classify));
  EXPECT_TRUE(classify.Find(res::ID_RANK_CLASS)->checked);
  EXPECT_FALSE(classify.Find(res::ID_RANK_UNIQUE)->checked);
  // This reference reaches the drawer's live settings, so the next build sees the change without
  // any further call.
  rank.method = RANK_UNIQUE_VALUES;
  ASSERT_TRUE(doc.BuildClassifyMenu(classify));
  EXPECT_FALSE(classify.Find(res::ID_RANK_CLASS)->checked);
  EXPECT_TRUE(classify.Find(res::ID_RANK_UNIQUE)->checked);
}

// Each rule is evaluated anew when the router is asked, so the tests change the document or the
// layer and ask again without registering anything twice.
TEST(DocFrame, DropDownButtonsAreEnabledByTheirRules) {
  SelectorFixture s;
  CPuxDoc& doc = s.f.doc;
  vn::CommandRouter router;
  doc.RegisterFrameCommands(router);
  EXPECT_FALSE(router.IsEnabled(res::ID_SEARCH_MENU));
  EXPECT_FALSE(router.IsEnabled(res::ID_LIST_MENU));
  EXPECT_FALSE(router.IsEnabled(res::ID_CLASSIFY_MENU));
  EXPECT_TRUE(router.IsEnabled(res::ID_EDITLAYER_COMBO)) << "the selector command has no rule";

  FakeLayer* layer = s.f.AddUserLayer("/d/a.gen", LK_GEN, GEOM_TEXT);
  doc.SetEditLayer(layer);
  EXPECT_TRUE(router.IsEnabled(res::ID_SEARCH_MENU));
  EXPECT_TRUE(router.IsEnabled(res::ID_LIST_MENU));
  EXPECT_FALSE(router.IsEnabled(res::ID_CLASSIFY_MENU)) << "an annotation layer is not classified";
  // Changing the geometry type of the same layer is enough to turn the classify button on.
  layer->SetGeomType(GEOM_POLYGON);
  EXPECT_TRUE(router.IsEnabled(res::ID_CLASSIFY_MENU));

  // The button routes to the document, whose pop-up routes its choice as a menu command.
  int searched = 0;
  router.OnCommand(vn::CmdTarget::View, res::ID_FIND_DATE, [&](int) { ++searched; });
  // Answers the pop-up with the date search, as if the user had picked that item.
  ScopedPopups popups(res::ID_FIND_DATE);
  // The pop-up's choice goes through the global router, so the local one with the counting handler
  // has to stand in its place during the call. The path is search button, document, pop-up, date
  // command, handler, which leaves the counter at 1.
  std::swap(router, vn::Commands());
  EXPECT_TRUE(vn::Commands().Execute(res::ID_SEARCH_MENU));
  // Puts the global router back. Otherwise later tests would find handlers in it that refer to
  // this test's document and counter, both gone by then.
  std::swap(router, vn::Commands());
  EXPECT_EQ(popups.shown.size(), 1u);
  EXPECT_EQ(searched, 1);
}
