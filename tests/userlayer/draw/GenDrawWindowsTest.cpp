// The attribute windows of a user layer as its drawer drives them through the application's hooks: which
// window the selection opens, which windows count as shown, are hidden, moved, hit and destroyed together.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "userlayer/GenTestUtil.h"
#include "userlayer/draw/GenDraw.h"
#include "userlayer/draw/GenTableSearch.h"

namespace {

using Kind = PuxDraw::AttrWindow;

// Windows of one layer as the hooks see them: made, shown, where they stand.
struct FakeWindows {
  // The defaults describe a window that exists but was never shown: hidden, standing at the
  // origin, with both counters at zero.
  struct State {
    bool visible = false;
    POINT at{0, 0};
    int refreshes = 0;
    int activations = 0;
  };
  // A key in this map means the window exists. Hiding keeps the entry and only clears the flag,
  // while destroying erases it, so the tests can tell the two apart.
  std::map<Kind, State> made;
  std::set<Kind> cannotMake;
  // Lists the kinds in the order they went, and only those that had a window.
  std::vector<Kind> destroyed;
  // The hooks in force before this object, put back by the destructor so that no lambda holding a
  // dead pointer stays installed.
  PuxDraw::ListWindowHooks saved;

  // Each hook captures this object's address, so the object must stay where it is for as long as
  // its hooks are installed.
  FakeWindows() {
    saved = PuxDraw::GetListWindowHooks();
    PuxDraw::ListWindowHooks h;
    h.show = [this](PuxData&, Kind k, bool activate) {
      // The refusal comes before the map is touched, because made[k] would create the very window
      // that cannot be made.
      if (cannotMake.count(k)) return false;
      // The first call creates the entry and later calls find it again, so repeated shows add up
      // on one State.
      State& s = made[k];
      ++s.refreshes;
      // Without activation the window is made and refreshed but keeps its visibility, hidden if it
      // is new.
      if (activate) {
        s.visible = true;
        ++s.activations;
      }
      return true;
    };
    // The count is checked first because at() throws for a missing key, so a window never made
    // simply counts as not visible.
    h.visible = [this](const PuxData&, Kind k) { return made.count(k) && made.at(k).visible; };
    // Unlike the other hooks this one has no guard: at() throws for a kind that was never made, so
    // hiding such a window does not pass unnoticed.
    h.hide = [this](PuxData&, Kind k) { made.at(k).visible = false; };
    h.destroy = [this](PuxData&, Kind k) {
      // erase returns 0 when there was no window, so destroying a kind twice lists it once.
      if (made.erase(k)) destroyed.push_back(k);
    };
    h.move = [this](PuxData&, Kind k, int dx, int dy) {
      // Without this check the lookup below would create a window by moving it.
      if (!made.count(k)) return;
      made[k].at.x += dx;
      made[k].at.y += dy;
    };
    // Every shown window covers the point (0, 0) where it stands.
    h.hits = [this](const PuxData&, Kind k, const POINT& p) {
      // A window moved by (7, -3) is hit at exactly (7, -3) and nowhere else, so a hit also proves
      // that the move arrived.
      return made.count(k) && made.at(k).visible && made.at(k).at.x == p.x && made.at(k).at.y == p.y;
    };
    PuxDraw::SetListWindowHooks(std::move(h));
  }
  // The tests declare this object before their layer, so the layer and its drawer are destroyed
  // first, while these hooks still stand.
  ~FakeWindows() { PuxDraw::SetListWindowHooks(saved); }
  // Shows a window without going through the show hook. Both counters stay at 0, which later
  // separates a window the drawer activated from one that was open already.
  void Open(Kind k) { made[k].visible = true; }
};

// Stands in for a table search window, which the drawer reaches through this interface and not
// through the hooks. It starts visible and follows the same exact-point hit rule as the fake
// windows.
struct FakeSearch : GenTableSearch {
  bool visible = true;
  POINT at{0, 0};
  void Show() override { visible = true; }
  void Hide() override { visible = false; }
  bool IsVisible() const override { return visible; }
  void MoveBy(int dx, int dy) override {
    at.x += dx;
    at.y += dy;
  }
  bool HitsVisible(const POINT& p) const override { return visible && p.x == at.x && p.y == at.y; }
  void Activate() override { visible = true; }
  RECT ScreenRect() const override { return RECT{}; }
  void MoveToScreenRect(const RECT&) override {}
};

// A layer of three points with its drawer attached. The layer owns the drawer, and draw only
// borrows it.
struct WindowLayer {
  Gen gen;
  GenDraw* draw = nullptr;
  // The first points up to the given number are selected: with 2, those at (0, 0) and (1, 1) are
  // and the one at (2, 2) is not. A joined row is what makes the layer count as joined.
  explicit WindowLayer(int selected, bool joined = false) {
    gen.SetGeomType(GEOM_POINT);
    for (int i = 0; i < 3; ++i) gentest::AddPoint(gen, i, i, i + 1, i < selected ? ST_SELECTED : ST_NORMAL);
    if (joined) gentest::AddJoinedRow(gen, {"1", "x"}, 1);
    auto d = std::make_unique<GenDraw>(nullptr, &gen);
    // The pointer is taken before the move, which leaves d empty.
    draw = d.get();
    gen.SetDrawer(std::move(d));
  }
};

}  // namespace

// The cases show that what suffices depends on the selection: the card or the coordinate list is
// enough for one feature, but the card alone is not enough for two. A result list never stands in
// for an attribute window here.
TEST(GenDrawWindows, SelectionOpensTheWindowThatFits) {
  struct Case {
    const char* name;
    int selected;
    bool joined;
    std::vector<Kind> open;
    // The window shown and activated, or none.
    bool expectShown;
    // Read only when expectShown is true; in the other rows it is a filler.
    Kind shown;
  };
  const Case cases[] = {
      {"one selected, the card open: nothing changes", 1, false, {Kind::AtrCard}, false, Kind::AtrList},
      {"one selected, the coordinate list open: nothing", 1, false, {Kind::CoordList}, false, Kind::AtrList},
      {"one selected, only the result list open: the list", 1, false, {Kind::FindList}, true, Kind::AtrList},
      {"nothing open: the attribute list", 1, false, {}, true, Kind::AtrList},
      {"nothing open on a joined layer: the table list", 1, true, {}, true, Kind::CsvList},
      {"nothing selected, nothing open: the list", 0, false, {}, true, Kind::AtrList},
      {"two selected, the list open: nothing", 2, false, {Kind::AtrList}, false, Kind::AtrList},
      {"two selected, the table list open: nothing", 2, true, {Kind::CsvList}, false, Kind::AtrList},
      {"two selected, only the card open: the list", 2, false, {Kind::AtrCard}, true, Kind::AtrList},
  };
  for (const Case& c : cases) {
    FakeWindows windows;
    WindowLayer layer(c.selected, c.joined);
    for (Kind k : c.open) windows.Open(k);
    // Copied before the call, so that a window made by it shows up as a larger map.
    const auto before = windows.made;
    layer.draw->ShowSelectionAttributes();
    if (!c.expectShown) {
      EXPECT_EQ(windows.made.size(), before.size()) << c.name;
      for (const auto& [k, s] : windows.made) EXPECT_EQ(s.activations, 0) << c.name;
      continue;
    }
    ASSERT_TRUE(windows.made.count(c.shown)) << c.name;
    EXPECT_TRUE(windows.made[c.shown].visible) << c.name;
    EXPECT_EQ(windows.made[c.shown].activations, 1) << c.name;
  }
}

// Both calls reach the same State, so the counters rise to 2 while the map keeps one entry. A hook
// that refuses makes the drawer's method return false.
TEST(GenDrawWindows, ShownTwiceIsOneWindowRefreshedAndActivated) {
  FakeWindows windows;
  WindowLayer layer(0);
  EXPECT_TRUE(layer.draw->ShowAtrListDlg(true));
  EXPECT_TRUE(layer.draw->ShowAtrListDlg(true));
  ASSERT_EQ(windows.made.size(), 1u);
  EXPECT_EQ(windows.made[Kind::AtrList].refreshes, 2);
  EXPECT_EQ(windows.made[Kind::AtrList].activations, 2);
  EXPECT_TRUE(layer.draw->ShowCsvListDlg(false));
  EXPECT_FALSE(layer.draw->IsCsvListVisible()) << "made and refreshed, not shown";
  EXPECT_TRUE(layer.draw->ShowFindListDlg());
  EXPECT_TRUE(layer.draw->IsFindListVisible()) << "the result list is always shown";
  windows.cannotMake.insert(Kind::AtrCard);
  EXPECT_FALSE(layer.draw->ShowAtrCardDlg(true));
  EXPECT_FALSE(layer.draw->IsAtrCardVisible());
}

TEST(GenDrawWindows, CollectiveOperations) {
  FakeWindows windows;
  WindowLayer layer(1);
  const Kind all[] = {Kind::AtrList, Kind::CsvList, Kind::FindList, Kind::CoordList, Kind::AtrCard, Kind::CsvCard};
  for (Kind k : all) windows.Open(k);
  // The drawer takes ownership through reset; the raw pointers stay usable because nothing in this
  // test destroys the searches.
  auto* search = new FakeSearch;
  auto* numeric = new FakeSearch;
  layer.draw->TableSearchWindow(false).reset(search);
  layer.draw->TableSearchWindow(true).reset(numeric);

  // Moving: all six windows and both searches by the same offset.
  layer.draw->MoveWindowsBy(7, -3);
  for (Kind k : all) {
    EXPECT_EQ(windows.made[k].at.x, 7) << static_cast<int>(k);
    EXPECT_EQ(windows.made[k].at.y, -3) << static_cast<int>(k);
  }
  EXPECT_EQ(search->at.x, 7);
  EXPECT_EQ(numeric->at.y, -3);

  // Hits: every window but the coordinate list.
  const POINT there{7, -3};
  EXPECT_TRUE(layer.draw->HitWindows(there));
  for (Kind k : all) {
    // The coordinate list stays shown at (7, -3), so the last hit test can fail only because of
    // its kind, not its place.
    if (k != Kind::CoordList) windows.made[k].visible = false;
  }
  search->visible = false;
  EXPECT_TRUE(layer.draw->HitWindows(there)) << "the numeric search";
  numeric->visible = false;
  EXPECT_FALSE(layer.draw->HitWindows(there)) << "a click on the coordinate list is not on the layer's windows";
  EXPECT_TRUE(layer.draw->AnyWindowVisible()) << "the coordinate list counts as shown";

  // Shown: the result list and the searches do not count.
  windows.made[Kind::CoordList].visible = false;
  windows.made[Kind::FindList].visible = true;
  search->visible = true;
  EXPECT_FALSE(layer.draw->AnyWindowVisible());

  // Hiding hides everything.
  for (Kind k : all) windows.made[k].visible = true;
  layer.draw->HideWindows();
  for (Kind k : all) EXPECT_FALSE(windows.made[k].visible) << static_cast<int>(k);
  EXPECT_FALSE(search->visible);
  EXPECT_FALSE(numeric->visible);
  EXPECT_EQ(windows.made.size(), 6u) << "hidden, kept";
}

// All six windows and both searches are open at the start, so whatever is missing afterwards was
// taken by the one call.
TEST(GenDrawWindows, DestroyingTheTableWindowsLeavesTheAttributeWindows) {
  FakeWindows windows;
  WindowLayer layer(1, true);
  for (Kind k : {Kind::AtrList, Kind::CsvList, Kind::FindList, Kind::AtrCard, Kind::CsvCard, Kind::CoordList}) {
    windows.Open(k);
  }
  layer.draw->TableSearchWindow(false) = std::make_unique<FakeSearch>();
  layer.draw->TableSearchWindow(true) = std::make_unique<FakeSearch>();
  layer.draw->DestroyCsvWindows();
  EXPECT_EQ(windows.destroyed, (std::vector<Kind>{Kind::CsvList, Kind::CsvCard}));
  EXPECT_EQ(layer.draw->TableSearchWindow(false), nullptr);
  EXPECT_EQ(layer.draw->TableSearchWindow(true), nullptr);
  for (Kind k : {Kind::AtrList, Kind::FindList, Kind::AtrCard, Kind::CoordList}) {
    EXPECT_TRUE(windows.made.count(k) && windows.made[k].visible) << static_cast<int>(k);
  }
  // Cleared so that the next check sees only what the second call destroys.
  windows.destroyed.clear();
  layer.draw->CloseJoinedWindows();
  EXPECT_TRUE(windows.destroyed.empty()) << "nothing left to destroy";
}
