// The drawer's legend windows: made through the installed factory, placed, shown, hidden, destroyed with
// the display they belong to and restored from the work file.
#include <gtest/gtest.h>

#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/draw/Dc.h"
#include "platform/windows/Dialog.h"
#include "styling/VectorDispInfo.h"
#include "gui/windows/LegendBaseDlg.h"
#include "view/LegendWindows.h"
#include "view/OverlayViewHost.h"
#include "view/PuxDraw.h"

namespace {

// A concrete legend dialog whose empty Render leaves only the base class's placement, visibility
// and pinning to be tested. Its parent is the factory's view, which deletes it when the view goes.
class LegendStub : public CLegendBaseDlg {
 public:
  explicit LegendStub(QWidget* parent) : CLegendBaseDlg(480, parent) {}
  void Render(CDC*, const RECT&, int, double) override {}
};

// The check window as a plain dialog that implements the LegendCheckWindow interface. It is made
// without a parent, so unlike the two legends it belongs to no view until a test reparents it.
class CheckStub : public vn::CDialog, public LegendCheckWindow {
 public:
  CheckStub() : vn::CDialog(481) {}
  void SetShown(bool show) override { setVisible(show); }
  bool IsHiddenWindow() const override { return isHidden(); }
  void BringUp() override {
    raise();
    activateWindow();
  }
  // RECT holds edges while setGeometry wants a size, so {5, 6, 105, 106} becomes position (5, 6)
  // and size 100 by 100.
  void SetWindowRect(const RECT& r) override { setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top); }
  void MoveBy(int dx, int dy) override { MoveOverlayWindowBy(this, dx, dy); }
  // Only records the fields, so a test can compare what the drawer passed on with what it was
  // given.
  void RestoreState(const std::vector<std::string>& fields) override { restored = fields; }
  std::vector<std::string> restored;
};

// Installs itself for its lifetime and puts the previous factory back in its destructor. The tests
// declare it before the drawer, so the drawer is normally destroyed first, while the view that
// parents the legends still exists.
class LegendStubFactory : public LegendWindowFactory {
 public:
  LegendStubFactory() { previous = InstallLegendWindowFactory(this); }
  ~LegendStubFactory() override { InstallLegendWindowFactory(previous); }
  FloatingLegend* CreateClassLegend(PuxData*, RankStyle* rank) override {
    ++classMade;
    lastRank = rank;
    // Checked after the counter and lastRank are updated, so a refused creation is still counted
    // as an attempt.
    if (fail) return nullptr;
    auto* w = new LegendStub(&view);
    // The size set here is the window's own size, which the drawer keeps when ShowClassLegend is
    // called with no rectangle.
    w->resize(nextSize.cx, nextSize.cy);
    return w;
  }
  FloatingLegend* CreateChartLegend(PuxData*, GraphStyle*) override {
    ++chartMade;
    if (fail) return nullptr;
    auto* w = new LegendStub(&view);
    w->resize(nextSize.cx, nextSize.cy);
    return w;
  }
  LegendCheckWindow* CreateLegendCheck(PuxData*, RankStyle*) override {
    ++checkMade;
    return fail ? nullptr : new CheckStub;
  }

  // The parent of the legend stubs. As a member it is destroyed after the destructor body has
  // already restored the previous factory.
  QWidget view;
  SIZE nextSize{100, 60};
  bool fail = false;
  int classMade = 0, chartMade = 0, checkMade = 0;
  RankStyle* lastRank = nullptr;
  LegendWindowFactory* previous = nullptr;
};

// Switches a display flag on by copying the settings, OR-ing the flag in and storing them again,
// so flags already set stay set.
void ShowFlag(PuxDraw& draw, int flag) {
  VectorDispInfo disp = draw.GetDisplaySettings();
  disp.displayFlags |= flag;
  draw.SetDisplaySettings(disp);
}

}  // namespace

// Follows one class legend through creation, replacement, hiding and a failed creation. Each
// ShowClassLegend call makes a new window, so pointers taken earlier must be fetched again.
TEST(PuxDrawLegend, ClassLegendKeepsItsPlaceButTakesTheNewSize) {
  LegendStubFactory factory;
  factory.view.resize(800, 600);
  PuxDraw draw(nullptr, nullptr);
  RankStyle& rank = draw.CreateRankSettings();
  const RECT at{30, 40, 230, 140};
  draw.ShowClassLegend(&at);
  CLegendBaseDlg* first = LegendDialogOf(draw.GetClassLegendWindow());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(factory.lastRank, &rank);
  EXPECT_EQ(first->GetWindowRect(), at);
  EXPECT_EQ(first->GetDesignWidth(), 200) << "the rectangle becomes its design size";
  EXPECT_FALSE(first->isHidden());

  // Moves the old window away from its first rectangle, so the check below tells the window's
  // current place from the one originally given. With the new size 50 by 20, (70, 80) leads to the
  // right and bottom edges 120 and 100.
  first->move(70, 80);
  factory.nextSize = SIZE{50, 20};
  draw.ShowClassLegend(nullptr);
  CLegendBaseDlg* second = LegendDialogOf(draw.GetClassLegendWindow());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetWindowRect(), (RECT{70, 80, 120, 100})) << "the old place, the new size";
  EXPECT_EQ(factory.classMade, 2);

  // Hidden and shown on the user's request only.
  second->SetHiddenOutOfView(true);
  // Hiding on request also clears the out-of-view mark set just before, so the two reasons for
  // being hidden do not mix.
  draw.ShowClassLegendWindow(false);
  EXPECT_TRUE(second->isHidden());
  EXPECT_FALSE(second->IsHiddenOutOfView());
  // With the request flag off, the general call to show the legend must leave the window hidden.
  second->SetShownOnRequest(false);
  draw.ShowClassLegendWindow(true);
  EXPECT_TRUE(second->isHidden());

  // A failed creation leaves no window.
  factory.fail = true;
  // The second legend still exists at this point. The null result below shows that the old window
  // is dropped even though no replacement could be made.
  draw.ShowClassLegend(&at);
  EXPECT_EQ(draw.GetClassLegendWindow(), nullptr);
}

// ClearChart and ClearRank act only when their display flag is set: without it they return false,
// with it they return true and remove the windows. Each is therefore called once before and once
// after ShowFlag.
TEST(PuxDrawLegend, ChartLegendAndClearing) {
  LegendStubFactory factory;
  PuxDraw draw(nullptr, nullptr);
  const RECT at{10, 10, 300, 300};
  draw.ShowChartLegend(&at);
  CLegendBaseDlg* chart = LegendDialogOf(draw.GetChartLegendWindow());
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->GetWindowRect(), at);
  EXPECT_EQ(chart->GetDesignWidth(), 0) << "a given rectangle only moves the chart legend";

  EXPECT_FALSE(draw.ClearChart()) << "charts were not shown";
  EXPECT_NE(draw.GetChartLegendWindow(), nullptr);
  ShowFlag(draw, VDD_CHART);
  EXPECT_TRUE(draw.ClearChart());
  EXPECT_EQ(draw.GetChartLegendWindow(), nullptr);
  EXPECT_FALSE(draw.GetDisplaySettings().displayFlags & VDD_CHART);

  draw.CreateRankSettings();
  draw.ShowClassLegend(nullptr);
  // Opened alongside the class legend because ClearRank has to remove both windows.
  draw.ShowLegendCheck(nullptr, true);
  ASSERT_NE(draw.GetLegendCheckWindow(), nullptr);
  EXPECT_FALSE(draw.ClearRank());
  ShowFlag(draw, VDD_RANK);
  EXPECT_TRUE(draw.ClearRank());
  EXPECT_EQ(draw.GetClassLegendWindow(), nullptr);
  EXPECT_EQ(draw.GetLegendCheckWindow(), nullptr);
}

// The windows are child widgets of the map view too, which may delete them before the drawer goes.
TEST(PuxDrawLegend, WindowsDeletedByTheViewLeaveTheDrawerEmpty) {
  // Held by pointer so that the view can be destroyed while the drawer is still alive, the reverse
  // of the usual order.
  auto factory = std::make_unique<LegendStubFactory>();
  PuxDraw draw(nullptr, nullptr);
  draw.ShowClassLegend(nullptr);
  draw.ShowChartLegend(nullptr);
  draw.ShowLegendCheck(nullptr, true);
  auto* check = dynamic_cast<CheckStub*>(draw.GetLegendCheckWindow());
  ASSERT_NE(check, nullptr);
  // The stub was made without a parent. Reparenting it hands it to the view, so that the reset
  // below deletes all three windows.
  check->setParent(&factory->view);
  ASSERT_NE(draw.GetClassLegendWindow(), nullptr);
  ASSERT_NE(draw.GetChartLegendWindow(), nullptr);
  // Deletes the view and, with it, its child widgets. From here the drawer's getters must give
  // null, not the addresses of the deleted windows.
  factory.reset();
  EXPECT_EQ(draw.GetClassLegendWindow(), nullptr);
  EXPECT_EQ(draw.GetChartLegendWindow(), nullptr);
  EXPECT_EQ(draw.GetLegendCheckWindow(), nullptr);
  EXPECT_FALSE(draw.IsLegendCheckVisible());
  // Moving and hit testing must also cope with having no windows left.
  draw.MoveLegendWindowsBy(5, 5);
  EXPECT_FALSE(draw.HitLegendWindows(POINT{0, 0}));
}

// The check window keeps "opened by the user" apart from "visible". ShowLegendCheckWindow can only
// bring back a window the user has opened, while ShowLegendCheck with true is what opens it.
TEST(PuxDrawLegend, LegendCheckWindow) {
  LegendStubFactory factory;
  PuxDraw draw(nullptr, nullptr);
  // From a work file: placed, not opened.
  const RECT at{5, 6, 105, 106};
  draw.ShowLegendCheck(&at, false);
  auto* check = dynamic_cast<CheckStub*>(draw.GetLegendCheckWindow());
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->geometry(), QRect(5, 6, 100, 100));
  EXPECT_TRUE(check->isHidden());
  EXPECT_FALSE(check->IsOpenedByUser());
  EXPECT_FALSE(draw.IsLegendCheckVisible());
  draw.ShowLegendCheckWindow(true);
  EXPECT_TRUE(check->isHidden()) << "not opened by the user";

  // The user opens it.
  draw.ShowLegendCheck(nullptr, true);
  EXPECT_EQ(draw.GetLegendCheckWindow(), check) << "made once";
  EXPECT_EQ(factory.checkMade, 1);
  EXPECT_TRUE(check->IsOpenedByUser());
  EXPECT_TRUE(draw.IsLegendCheckVisible());
  // Hiding this way does not undo the opening by the user, so the next call with true shows the
  // window again.
  draw.ShowLegendCheckWindow(false);
  EXPECT_FALSE(draw.IsLegendCheckVisible());
  draw.ShowLegendCheckWindow(true);
  EXPECT_TRUE(draw.IsLegendCheckVisible());

  draw.ReadLegendCheckState({"1", "2"});
  EXPECT_EQ(static_cast<CheckStub*>(check)->restored, (std::vector<std::string>{"1", "2"}));
  draw.DestroyLegendCheckWindow();
  EXPECT_EQ(draw.GetLegendCheckWindow(), nullptr);
  EXPECT_FALSE(draw.IsLegendCheckVisible());
}

// Covers restoring the pin state, following the map, hit testing and moving along with the frame.
// The steps build on each other: a legend has to exist before its state can be read, and has to be
// pinned before it follows the map.
TEST(PuxDrawLegend, WorkFileStateFollowingAndHits) {
  LegendStubFactory factory;
  factory.view.resize(400, 300);
  PuxDraw draw(nullptr, nullptr);
  // Nothing to restore into before the windows exist.
  draw.ReadClassLegendState({"1", "1", "2", "3", "4"});
  draw.CreateRankSettings();
  const RECT at{10, 10, 60, 60};
  draw.ShowClassLegend(&at);
  draw.ShowChartLegend(&at);
  // The first field is the pin flag and the other four are the corners of a map rectangle. Only
  // the class legend is restored here, so the chart legend must stay unpinned until its own state
  // is read.
  draw.ReadClassLegendState({"1", "10", "20", "30", "40"});
  EXPECT_TRUE(LegendDialogOf(draw.GetClassLegendWindow())->IsPinned());
  EXPECT_FALSE(LegendDialogOf(draw.GetChartLegendWindow())->IsPinned());
  draw.ReadChartLegendState({"1", "10", "20", "30", "40"});
  EXPECT_TRUE(LegendDialogOf(draw.GetChartLegendWindow())->IsPinned());

  // Following the map moves both pinned legends.
  struct View : OverlayViewHost {
    QWidget* OverlayParent() override { return nullptr; }
    bool GetVisibleMapRect(MapRect& out) const override {
      out = MapRect{0, 0, 100, 100};
      return true;
    }
    // Map y grows upwards and screen y downwards, so y is flipped. The pinned map rectangle 10,
    // 20, 30, 40 gives the top 100 - 40 = 60 and the bottom 100 - 20 = 80, as expected below.
    bool MapToScreen(const FPOINT& p, POINT& out) const override {
      out = POINT{static_cast<int>(p.x), static_cast<int>(100 - p.y)};
      return true;
    }
    void UpdateOverlayMapRects(int) override {}
  };
  View view;
  {
    const auto installed = vntest::ScopedSet(InstallOverlayViewHost, &view);
    draw.ShowClassLegend(nullptr);  // a new window: it takes the installed view
    // The replacement window has to be given its pinned rectangle again before it can follow the
    // map.
    draw.ReadClassLegendState({"1", "10", "20", "30", "40"});
    draw.FollowMapLegendWindows();
    EXPECT_EQ(LegendDialogOf(draw.GetClassLegendWindow())->GetWindowRect(), (RECT{10, 60, 30, 80}));
  }

  // Hits in screen positions of the visible legends only.
  factory.view.show();
  CLegendBaseDlg* chart = LegendDialogOf(draw.GetChartLegendWindow());
  // Hit testing takes screen positions, so a point 5 pixels inside the legend is converted from
  // widget coordinates first.
  const QPoint inside = chart->mapToGlobal(QPoint(5, 5));
  EXPECT_TRUE(draw.HitLegendWindows(POINT{inside.x(), inside.y()}));
  // The class legend does not cover this point, so hiding the chart legend alone turns the answer
  // to false.
  chart->hide();
  EXPECT_FALSE(draw.HitLegendWindows(POINT{inside.x(), inside.y()}));
  factory.view.hide();

  // Moving with the frame keeps them inside the view.
  draw.MoveLegendWindowsBy(1000, 0);
  // The view is 400 wide, so a shift of 1000 stops with the right edge at 400. The chart legend
  // was hidden above and is moved all the same.
  EXPECT_EQ(LegendDialogOf(draw.GetChartLegendWindow())->GetWindowRect().right, 400);
}

// The filter works differently by method. Class breaks keep their count and positions and only get
// hidden flags, while unique values are packed together and the count shrinks.
TEST(PuxDrawLegend, ClassifyingRecordLeavesOutTheEntriesSwitchedOff) {
  struct Case {
    const char* name;
    int method;
    // One byte per entry, 0 meaning off. Entries past the end of the list count as on, so {0}
    // hides only the first of five.
    std::vector<std::uint8_t> on;
    int classifyingCount;
    std::vector<int> hidden;       // class breaks: the hidden flags of the first five classes
    std::vector<COLORREF> colours;  // unique values: the colours of the entries kept
  };
  const Case cases[] = {
      {"classes, one off", RANK_CLASS_BREAKS, {1, 1, 1, 0, 1}, 5, {0, 0, 0, 1, 0}, {}},
      {"classes, flags short of the count", RANK_CLASS_BREAKS, {0}, 5, {1, 0, 0, 0, 0}, {}},
      {"values, first and last off", RANK_UNIQUE_VALUES, {0, 1, 1, 1, 0}, 3, {}, {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0)}},
      {"values, all off", RANK_UNIQUE_VALUES, {0, 0, 0, 0, 0}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PuxDraw draw(nullptr, nullptr);
    RankStyle& rank = draw.CreateRankSettings();
    rank.method = c.method;
    rank.count = 5;
    for (int i = 0; i < 5; ++i) {
      // Colour, text and number all carry the entry's index, so an entry that moves in the
      // filtered copy can be traced to its origin.
      rank.colors[i] = RGB(i, 0, 0);
      std::snprintf(rank.values1[i], kRankTextBytes, "v%d", i);
      rank.intValues[0][i] = 100 + i;
    }
    rank.hidden[2] = 1;  // a flag of the full record the filter does not keep
    // Without a filter the getter returns the record itself, the same pointer; with one it returns
    // a separate copy.
    EXPECT_EQ(draw.GetClassifyingRankSettings(), draw.GetRankSettings()) << "no filter";
    draw.SetRankFilter(c.on);
    const RankStyle* filtered = draw.GetClassifyingRankSettings();
    ASSERT_NE(filtered, draw.GetRankSettings());
    EXPECT_EQ(filtered->count, c.classifyingCount);
    for (std::size_t i = 0; i < c.hidden.size(); ++i) EXPECT_EQ(filtered->hidden[i], c.hidden[i]) << i;
    for (std::size_t i = 0; i < c.colours.size(); ++i) {
      EXPECT_EQ(filtered->colors[i], c.colours[i]) << i;
      // The red part is the entry's old index. With the first and last values off, slot 0 must
      // hold old entry 1: number 101 and text "v1".
      const int from = static_cast<int>(GetRValue(c.colours[i]));
      EXPECT_EQ(filtered->intValues[0][i], 100 + from) << i;
      EXPECT_EQ(std::string(filtered->values1[i]), "v" + std::to_string(from)) << i;
    }
    // The full record keeps its count and its own hidden flag, since filtering touches only the
    // copy.
    EXPECT_EQ(draw.GetRankSettings()->count, 5);
    EXPECT_EQ(draw.GetRankSettings()->hidden[2], 1);

    // A change made in place shows in the next filtered copy.
    draw.GetRankSettings()->unmatch = 1;
    EXPECT_EQ(draw.GetClassifyingRankSettings()->unmatch, 1);
    // A new record ends the filter; so does the reset.
    auto other = std::make_unique<RankStyle>(*draw.GetRankSettings());
    // The record must differ from the stored one, because SetRankSettings returns false for an
    // equal record.
    other->alpha = 10;
    EXPECT_TRUE(draw.SetRankSettings(*other));
    EXPECT_FALSE(draw.HasRankFilter());
    draw.SetRankFilter(c.on);
    draw.ResetRankSettings();
    EXPECT_FALSE(draw.HasRankFilter());
    EXPECT_EQ(draw.GetClassifyingRankSettings(), draw.GetRankSettings());
  }
}
