// The browse tool driven with real mouse events: a plain drag pans, a double click centres, the right
// button opens the edit layer's context menu chosen by charts, selection, kind and read-only state, and a
// terrain-profile marker reads out its sample and is dragged along its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tools/MapToolFixture.h"
#include "TestSupport.h"
#include "controls/TipWnd.h"
#include "gui/windows/LeadProfDlg.h"
#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"
#include "tools/nav/VcToolProf.h"
#include "view/PuxDraw.h"

namespace {

// Feeds mouse events to the browse tool and checks which of its reactions follows: a pan, a
// recentring, a menu or a marker drag. Menus are captured instead of shown and reduced to lists of
// command ids, leaving out entries with id 0. For the marker, a fake callout supplies the samples
// and logs the moves asked of it, and its fixture has to paint once before the marker has a
// position to press on. A press then either grabs the marker or pans, and a grab switches the
// attribute tooltip off until the release or a tool change restores it.
std::vector<int> BrowseMenuIds(const vn::PopupMenu& m) {
  std::vector<int> ids;
  for (const vn::PopupItem& i : m.items) {
    if (i.id != 0) ids.push_back(i.id);
  }
  return ids;
}

// Keeps the menu's order, so the expected lists have to follow it too.
std::vector<int> GreyedIds(const vn::PopupMenu& m) {
  std::vector<int> ids;
  for (const vn::PopupItem& i : m.items) {
    if (i.grayed) ids.push_back(i.id);
  }
  return ids;
}

// Reads the settings, adds the chart flag and writes them back, so the layer's other display
// settings stay as they were.
void ShowCharts(SnapProbeLayer& layer) {
  VectorDispInfo disp = layer.GetDrawer()->GetDisplaySettings();
  disp.displayFlags |= VDD_CHART;
  layer.GetDrawer()->SetDisplaySettings(disp);
}

// A terrain-profile callout over a straight line of samples; it records where its marker was sent.
class FakeProfileCallout : public CLeadProfDlg {
 public:
  // The kind is what lets the tool take this callout for a profile. One case changes it later to
  // show that the marker is then ignored.
  explicit FakeProfileCallout(CPuxDoc* doc) : CLeadProfDlg(0, doc) { m_nKind = LEAD_PROFILE; }
  void Render(CDC*, const RECT&, int, double) override {}
  void RenderForPrint(CDC*, const RECT&, int, double) override {}
  // A negative index stands for no current sample and gives null, and the tool must then not offer
  // the marker.
  const ProfileSample* GetCurrentSample() const override {
    return current < 0 ? nullptr : &samples[static_cast<std::size_t>(current)];
  }
  // The pointer leads into samples, so it holds only until that vector grows. The samples must not
  // be empty, since Nearest would answer 0 all the same.
  const ProfileSample* FindProfilePoint(const MapPoint& p) override { return &samples[Nearest(p)]; }
  void ShowCursorAt(const ProfileSample& sample) override {
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // Exact comparison works because the sample handed in is one that FindProfilePoint took from
      // this same vector, with its coordinates unchanged. Without a match current stays as it is.
      if (samples[i].x == sample.x && samples[i].y == sample.y) current = static_cast<int>(i);
    }
    // Logged on each call, even if the marker stays on the same sample, so the size counts the
    // calls.
    cursorMoves.push_back(current);
  }
  // Compares squared distances, which gives the same order without a root. On a tie the earlier
  // sample wins, because only a smaller distance replaces it.
  std::size_t Nearest(const MapPoint& p) const {
    std::size_t best = 0;
    double bestSq = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const double dx = samples[i].x - p.x, dy = samples[i].y - p.y;
      if (dx * dx + dy * dy < bestSq) {
        bestSq = dx * dx + dy * dy;
        best = i;
      }
    }
    return best;
  }

  std::vector<ProfileSample> samples;
  // Index of the sample the marker stands on, or -1 for none.
  int current = -1;
  std::vector<int> cursorMoves;
};

// The browse tool over a profile whose samples lie every 10 pixels along the view's row y = 100, from far
// left of the view to far right of it; the marker shows sample 50 at (100, 100).
struct ProfileFixture : MapToolFixture {
  ProfileFixture() {
    profile = new FakeProfileCallout(&doc);
    for (int i = 0; i <= 100; ++i) {
      // Sample 50 falls at -400 + 500 = 100. The pixels are turned into map positions now, so the
      // samples stay at their places when the view scrolls later.
      const MapPoint p = Map(-400 + 10 * i, 100);
      // Distances are in tenths of a metre, so sample i reads as i metres and no two samples share
      // a read-out text.
      profile->samples.push_back(ProfileSample{p.x, p.y, 10 * i, 1000 + 7 * i, 5 * i, -3 * i});
    }
    profile->current = 50;
    profile->MoveWindow(RECT{0, 300, 100, 360});
    profile->show();
    // The document owns the callout from here on, and profile remains a plain pointer for the
    // tests.
    doc.Windows().callouts.emplace_back(profile);
    // The paint places the marker; the first paint of a new window waits for the event loop.
    view->InvalidateView();
    QApplication::processEvents();
    const POINT logical = profile->GetProfileMarkerDevice();
    // The marker position is reported in scrolled coordinates, so the scroll offset is taken off
    // to get the client pixel that mouse events use.
    marker = QPoint(logical.x - view->GetScrollPosition().x, logical.y - view->GetScrollPosition().y);
  }
  // The callout is a child of the view, which goes first.
  ~ProfileFixture() { doc.CloseAllCallouts(); }
  ProfileFixture(const ProfileFixture&) = delete;
  ProfileFixture& operator=(const ProfileFixture&) = delete;

  // The cast is unchecked, so call this only while the browse tool is current.
  VcToolProf& Browse() const { return static_cast<VcToolProf&>(*Track().GetTool()); }
  // The tip object can exist while its window is missing or hidden, so all three are tested.
  bool TipShown() const {
    const CTipWnd2* tip = Browse().GetProfileTip();
    return tip && tip->Window() && tip->Window()->isVisible();
  }
  std::string TipText() const { return Browse().GetProfileTip()->GetText(); }
  // The attribute tooltip's switch, left as it was.
  int TooltipSwitch() const {
    // Switching returns the former state, so the state is read by turning the tooltip off and at
    // once putting it back.
    const int state = view->EnableAttributeTooltip(0);
    view->EnableAttributeTooltip(state);
    return state;
  }

  FakeProfileCallout* profile = nullptr;  // owned by the document
  QPoint marker;
};

}  // namespace

TEST(BrowseTool, IsCurrentAtStartAndHoldsItsTipWhileCurrent) {
  MapToolFixture f;
  ASSERT_EQ(f.ToolId(), VcTrack::kBrowseTool);
  // The same tool object is current again after the zoom tool, so this reference is good for the
  // later check.
  auto& browse = static_cast<VcToolProf&>(*f.Track().GetTool());
  EXPECT_FALSE(browse.IsProfileDragging());
  EXPECT_EQ(browse.GetStoredTooltipState(), 1);
  f.SetTool(TOOL_ZOOM_IN);
  f.SetTool(VcTrack::kBrowseTool);
  EXPECT_EQ(browse.GetStoredTooltipState(), 1);
  // A browse tool that was never current holds nothing yet.
  VcTrack bare(nullptr, MakeMapTool);
  VcToolProf fresh(&bare);
  EXPECT_EQ(fresh.GetStoredTooltipState(), 0);
}

TEST(BrowseTool, APlainLeftDragPansTheMap) {
  MapToolFixture f;
  const double scale = f.Scale();
  const MapPoint centre = f.Centre();
  // Both places are read before the drag, because the same pixels name other map positions once
  // the view has moved.
  const MapPoint press = f.Map(120, 80), release = f.Map(70, 110);
  f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(120, 80));
  EXPECT_TRUE(f.Track().GetTool()->IsPanDragging());
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(70, 110));
  f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(70, 110));
  EXPECT_FALSE(f.Track().GetTool()->IsPanDragging());
  f.ExpectView(MapToolFixture::PannedCentre(centre, press, release), scale);
  EXPECT_EQ(f.ToolId(), VcTrack::kBrowseTool);
}

TEST(BrowseTool, DoubleClickCentresWithoutChangingTheScale) {
  MapToolFixture f;
  const double scale = f.Scale();
  // Read before the double click moves the map.
  const MapPoint target = f.Map(160, 30);
  f.LeftDoubleClick(QPoint(160, 30));
  f.ExpectView(target, scale);
}

TEST(BrowseTool, DragsAndDoubleClicksOverTheWorldInWebMercatorMoveTheMapWithoutAZoom) {
  // A drag of 100 pixels down over the whole world moves the centre from the tropics to about 60 degrees
  // north, where the same scale denominator is less than half as many pixels per metre.
  enum Gesture { kDrag, kDragPaintedBetweenMoves, kDoubleClick };
  for (Gesture gesture : {kDrag, kDragPaintedBetweenMoves, kDoubleClick}) {
    SCOPED_TRACE(gesture);
    MapToolFixture f;
    f.doc.Settings().mercator = true;
    double west = 0, south = 0, east = 0, north = 0;
    // Web Mercator's y grows without limit towards the poles, so the world is cut off at 80
    // degrees south and 84 north.
    LonLatToMercatorXY(-180.0, -80.0, west, south);
    LonLatToMercatorXY(180.0, 84.0, east, north);
    f.layer->SetExtent(MapRect{west, south, east, north});
    f.view->resize(600, 409);
    f.view->RefitView(true);
    // Pixels per map unit, so 1 / sx and 1 / sy below allow an error of one pixel.
    const double sx = f.Track().GetScaleX(), sy = f.Track().GetScaleY();
    const QPoint press(300, 250), release(500, 350);
    const MapPoint grabbed = f.Map(press.x(), press.y());
    if (gesture == kDoubleClick) {
      const MapPoint target = f.Map(release.x(), release.y());
      f.LeftDoubleClick(release);
      EXPECT_NEAR(f.Centre().x, target.x, 1 / sx) << "centred on the clicked place";
      EXPECT_NEAR(f.Centre().y, target.y, 1 / sy);
    } else {
      f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, press);
      // Several steps on the way, so an error made at each move would add up and show at the
      // release.
      for (QPoint at : {QPoint(350, 280), QPoint(400, 300), QPoint(450, 330), release}) {
        f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at);
        // repaint paints at once, so the next move starts from a freshly drawn view. The plain
        // drag leaves out this forced paint, and both must end at the same place.
        if (gesture == kDragPaintedBetweenMoves) f.view->repaint();
      }
      f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, release);
      const MapPoint under = f.Map(release.x(), release.y());
      EXPECT_NEAR(under.x, grabbed.x, 1 / sx) << "the grabbed place follows the mouse";
      EXPECT_NEAR(under.y, grabbed.y, 1 / sy);
    }
    EXPECT_NEAR(f.Track().GetScaleX(), sx, sx * 1e-9) << "no zoom";
    EXPECT_NEAR(f.Track().GetScaleY(), sy, sy * 1e-9);
    EXPECT_EQ(f.ToolId(), VcTrack::kBrowseTool);
  }
}

// The menu is chosen in order: charts first, then a selection, then the layer's kind. Being
// read-only removes no entry but greys the editing ones.
TEST(BrowseTool, ContextMenuByChartsSelectionKindAndReadOnlyState) {
  const std::vector<int> pointItems{32796, 32798, 32795, 32921, 32781, 32785, 32786, 32787, 32791, 32792};
  const std::vector<int> lineItems{32796, 32798, 32795, 32921, 32781, 32782, 32784, 32783, 32785, 32786,
                                   32787, 32790, 32791, 32792, 32811, 32812, 32813, 32814};
  const std::vector<int> polygonItems{32796, 32798, 32795, 32921, 32781, 32782, 32784, 32783, 32785, 32786,
                                      32787, 32790, 32791, 32792, 32821, 32822, 32823, 32824, 32825, 32826};
  // The polygon list without its first four ids. Those four stay usable on a read-only layer.
  const std::vector<int> polygonEdits{32781, 32782, 32784, 32783, 32785, 32786, 32787, 32790,
                                      32791, 32792, 32821, 32822, 32823, 32824, 32825, 32826};
  struct Case {
    const char* name;
    int geom;
    bool charts;
    bool selected;
    bool readOnly;
    // Sets two settings together, notDeselect and continuousExec. With both on, the selection menu
    // gains 32791 and 32792.
    bool continuous;
    std::vector<int> items;
    std::vector<int> greyed;
  } cases[] = {
      {"point", GEOM_POINT, false, false, false, false, pointItems, {}},
      {"annotation: no scaling", GEOM_TEXT, false, false, false, false, pointItems, {32791}},
      {"line", GEOM_LINE, false, false, false, false, lineItems, {}},
      {"polygon", GEOM_POLYGON, false, false, false, false, polygonItems, {}},
      {"read-only polygon", GEOM_POLYGON, false, false, true, false, polygonItems, polygonEdits},
      {"selection", GEOM_LINE, false, true, false, false, {32799, 32800, 32787, 33073}, {}},
      {"selection, repeated scale and rotate", GEOM_LINE, false, true, false, true,
       {32799, 32800, 32787, 32791, 32792, 33073}, {}},
      {"read-only selection", GEOM_POLYGON, false, true, true, true, {32799, 32800, 32787, 32791, 32792, 33073},
       {32787, 32791, 32792, 33073}},
      {"charts win over the selection", GEOM_POLYGON, true, true, false, false, {32891, 32892}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapToolFixture f(c.geom);
    // The menu is built at the right click, so the state of the layer and the settings has to be
    // complete before it.
    f.layer->selected = c.selected;
    f.layer->SetReadOnly(c.readOnly);
    if (c.charts) ShowCharts(*f.layer);
    f.settings.notDeselect = c.continuous ? 1 : 0;
    f.settings.continuousExec = c.continuous ? 1 : 0;
    vntest::ScopedPopups popups;
    f.RightClick(QPoint(50, 60));
    ASSERT_EQ(popups.shown.size(), 1u);
    const vn::PopupMenu& menu = popups.shown[0];
    EXPECT_EQ(BrowseMenuIds(menu), c.items);
    EXPECT_EQ(GreyedIds(menu), c.greyed);
    if (c.charts) {
      // Asserted, because the next line dereferences the result.
      ASSERT_NE(menu.Find(32891), nullptr);
      EXPECT_TRUE(menu.Find(32891)->checked);
    }
    EXPECT_EQ(f.ToolId(), VcTrack::kBrowseTool);
  }
}

TEST(BrowseTool, NoContextMenuWithoutAUserLayerOrForOtherKinds) {
  {
    // Declared before the document, so it is already in place when the document is constructed and
    // is destroyed after it.
    DocProfileReset profile;
    CPuxDoc doc;
    vn::PopupMenu menu;
    EXPECT_FALSE(VcToolProf::BuildContextMenu(doc, menu));
    EXPECT_TRUE(menu.items.empty());
  }
  // Here a user layer exists, but its kind has no menu, so the right click opens nothing.
  MapToolFixture f(GEOM_NODE);
  vntest::ScopedPopups popups;
  f.RightClick(QPoint(50, 60));
  EXPECT_TRUE(popups.shown.empty());
}

// The reach is measured along each axis and not as a circle: 7 right and 7 down is about 9.9 units
// away and still grabs, while 8 straight to the right does not. The last three rows press exactly
// on the marker and each take away one other condition.
TEST(BrowseTool, AProfileMarkerIsGrabbedFromStrictlyWithinEightUnitsElseThePressPans) {
  struct Case {
    const char* name;
    QPoint offset;
    bool visible;
    bool hasSample;
    int kind;
    bool grabs;
  } cases[] = {
      {"7 right, 7 down", QPoint(7, 7), true, true, LEAD_PROFILE, true},
      {"7 left, 7 up", QPoint(-7, -7), true, true, LEAD_PROFILE, true},
      {"8 right", QPoint(8, 0), true, true, LEAD_PROFILE, false},
      {"8 up", QPoint(0, -8), true, true, LEAD_PROFILE, false},
      {"hidden window", QPoint(0, 0), false, true, LEAD_PROFILE, false},
      {"no current sample", QPoint(0, 0), true, false, LEAD_PROFILE, false},
      {"not a profile callout", QPoint(0, 0), true, true, LEAD_MEASURE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileFixture f;
    ASSERT_EQ(f.marker, QPoint(100, 100));
    f.profile->setVisible(c.visible);
    // Changed after the fixture has painted, so the marker already has its position and only the
    // missing sample can stop the grab.
    if (!c.hasSample) f.profile->current = -1;
    f.profile->SetKind(c.kind);
    const MapRect view = f.Track().GetViewRect();
    const QPoint at = f.marker + c.offset;
    f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    EXPECT_EQ(f.Browse().IsProfileDragging(), c.grabs);
    // Exactly one of the two drags starts, since a press that misses the marker falls through to
    // the pan.
    EXPECT_EQ(f.Browse().IsPanDragging(), !c.grabs);
    EXPECT_EQ(f.TooltipSwitch(), c.grabs ? 0 : 1) << "the attribute tooltip is off during a marker drag";
    if (c.grabs) {
      EXPECT_TRUE(f.view->IsFullRedrawPending());
    }
    f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at + QPoint(0, 30));
    f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at + QPoint(0, 30));
    EXPECT_FALSE(f.Browse().IsProfileDragging());
    if (c.grabs) {
      EXPECT_EQ(f.Track().GetViewRect(), view) << "a marker drag leaves the map where it is";
      // The single entry comes from the move. Neither the press nor the release sends the marker
      // anywhere.
      EXPECT_EQ(f.profile->cursorMoves.size(), 1u);
    } else {
      EXPECT_NE(f.Track().GetViewRect(), view) << "the press panned";
      EXPECT_TRUE(f.profile->cursorMoves.empty());
    }
  }
}

TEST(BrowseTool, ADraggedMarkerFollowsTheMouseInsideTheViewAndWaitsOutsideIt) {
  ProfileFixture f;
  f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, f.marker);
  ASSERT_TRUE(f.Browse().IsProfileDragging());
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(141, 110));
  // The pixel 141 lies nearest to sample 54, which is at -400 + 540 = 140. The ten rows between
  // mouse and line do not matter, as they add the same to the distance of all samples.
  EXPECT_EQ(f.profile->current, 54);
  EXPECT_TRUE(f.TipShown());
  EXPECT_EQ(f.TipText(), FormatProfileTip(f.profile->samples[54]));

  // Beyond the right edge the map scrolls towards the mouse, but the marker and its sample stay.
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(230, 100));
  EXPECT_EQ(f.profile->current, 54);
  EXPECT_EQ(f.profile->cursorMoves.size(), 1u);
  EXPECT_FALSE(f.TipShown());
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(100, -5));
  EXPECT_EQ(f.profile->cursorMoves.size(), 1u) << "above the view";

  // Back inside, the marker moves to the sample nearest the mouse on the map as it is now.
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(60, 120));
  // Worked out after the move because the map has scrolled in between. On the unscrolled map x =
  // 60 would be sample 46.
  const int nearest = static_cast<int>(f.profile->Nearest(f.Map(60, 120)));
  ASSERT_EQ(f.profile->cursorMoves.size(), 2u);
  EXPECT_EQ(f.profile->current, nearest);
  EXPECT_NE(nearest, 54);
  EXPECT_TRUE(f.TipShown());
  EXPECT_EQ(f.TipText(), FormatProfileTip(f.profile->samples[static_cast<std::size_t>(nearest)]));

  f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(60, 120));
  EXPECT_FALSE(f.Browse().IsProfileDragging());
  EXPECT_FALSE(f.TipShown());
  EXPECT_EQ(f.ToolId(), VcTrack::kBrowseTool);
}

// The state is stored when the marker is grabbed and put back when the drag ends. Starting with
// the tooltip off shows that the former state returns, and not simply on.
TEST(BrowseTool, ReleasingAMarkerGivesTheAttributeTooltipItsStoredStateBack) {
  for (int before : {1, 0}) {
    SCOPED_TRACE(before);
    ProfileFixture f;
    f.view->EnableAttributeTooltip(before);
    f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, f.marker);
    EXPECT_EQ(f.Browse().GetStoredTooltipState(), before);
    EXPECT_EQ(f.TooltipSwitch(), 0);
    f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(120, 100));
    f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(120, 100));
    EXPECT_EQ(f.TooltipSwitch(), before);

    // A key that changes the tool while the marker is held gives it back too.
    f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, f.marker);
    ASSERT_TRUE(f.Browse().IsProfileDragging());
    // The drag ends here without a release, so the tool change itself has to restore the switch.
    f.SetTool(TOOL_ZOOM_IN);
    EXPECT_EQ(f.TooltipSwitch(), before);
    f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, f.marker);
    // The late release, after the tool has changed, must not alter the switch again.
    EXPECT_EQ(f.TooltipSwitch(), before);
  }
}

TEST(BrowseTool, HoveringOverAProfileMarkerReadsOutTheSampleUnderTheCursor) {
  ProfileFixture f;
  EXPECT_FALSE(f.TipShown());
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, f.marker + QPoint(6, -7));
  ASSERT_TRUE(f.TipShown());
  const std::size_t under = f.profile->Nearest(f.Map(f.marker.x() + 6, f.marker.y() - 7));
  // The cursor is at x = 106, which is 4 pixels from sample 51 at 110 and 6 from the marker's
  // sample 50 at 100.
  EXPECT_EQ(under, 51u) << "the sample nearest the cursor, not the marker's";
  EXPECT_EQ(f.TipText(), FormatProfileTip(f.profile->samples[under]));
  EXPECT_TRUE(f.profile->cursorMoves.empty()) << "hovering leaves the marker where it is";
  // The read-out is kept inside the view.
  const QRect tip = f.Browse().GetProfileTip()->Window()->geometry();
  // The view's rectangle is moved to screen coordinates, those of the tip window's geometry.
  const QRect bound(f.view->mapToGlobal(QPoint(0, 0)), f.view->size());
  // QRect::right is the last column inside, left + width - 1, so the 1 allows the tip to reach one
  // column further.
  EXPECT_LE(tip.right(), bound.right() + 1);
  EXPECT_GE(tip.top(), bound.top());

  // Eight units is already off the marker, the same strict limit as for a press.
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, f.marker + QPoint(8, 0));
  EXPECT_FALSE(f.TipShown()) << "off the marker the read-out goes";
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, f.marker);
  EXPECT_TRUE(f.TipShown());
  EXPECT_EQ(f.TipText(), FormatProfileTip(f.profile->samples[50]));
}

// The values are tenths of a metre, shown as rounded whole metres: a height of 567 reads 57m.
// Distances go over to kilometres only above 100000, so that value still reads 10000m and 100001
// reads 10.0km. Number and unit are padded to seven columns. Two height values give a word instead
// of a number: kProfileNoHeight and -999. The neighbouring -998 is an ordinary height and reads
// -100m.
TEST(BrowseTool, TheProfileReadOutHasDistanceHeightRiseAndFall) {
  const std::string distance = "平面距離    "_sj, height = "\n標高        "_sj, rise = "\n累積標高(+) "_sj,
                    fall = "\n累積標高(-) "_sj;
  struct Case {
    // In the rows the first two numbers are the position, which the text does not use, followed by
    // distance, height, rise and fall.
    ProfileSample sample;
    std::string text;
  } cases[] = {
      {{0, 0, 1234, 567, 50, -20}, distance + "   123m" + height + "    57m" + rise + "     5m" + fall + "    -2m"},
      {{0, 0, 100000, 1000, 0, 0}, distance + " 10000m" + height + "   100m" + rise + "     0m" + fall + "     0m"},
      {{0, 0, 100001, kProfileNoHeight, 0, 0}, distance + " 10.0km" + height + "なし"_sj + rise + "     0m" + fall +
                                                   "     0m"},
      {{0, 0, 253000, -999, 12346, -6789}, distance + " 25.3km" + height + "水部"_sj + rise + "  1235m" + fall +
                                               "  -679m"},
      {{0, 0, 0, -998, 0, 0}, distance + "     0m" + height + "  -100m" + rise + "     0m" + fall + "     0m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample.distance);
    EXPECT_EQ(FormatProfileTip(c.sample), c.text);
  }
}
