// The browse tool driven with real mouse events: a plain drag pans, a double click centres, the right
// button opens the edit layer's context menu chosen by charts, selection, kind and read-only state.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "MapToolFixture.h"
#include "TestSupport.h"
#include "controls/TipWnd.h"
#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"
#include "tools/VcToolProf.h"
#include "view/PuxDraw.h"

namespace {

// Drives the browse tool through mouse events sent to the offscreen view and checks the map view,
// the current tool and the popups that result. The two list helpers flatten a recorded menu into
// ids, in menu order, so that a whole menu compares with one vector. Map positions are read before
// a gesture wherever they are its starting point or target, because pixel-to-map conversion uses
// the transform of the moment. Most tests build a fresh fixture, so pans, selections and settings
// do not carry over.
std::vector<int> BrowseMenuIds(const vn::PopupMenu& m) {
  std::vector<int> ids;
  for (const vn::PopupItem& i : m.items) {
    if (i.id != 0) ids.push_back(i.id);
  }
  return ids;
}

// Unlike the id list, this one does not drop id 0, so a greyed entry without an id would show up
// as a mismatch.
std::vector<int> GreyedIds(const vn::PopupMenu& m) {
  std::vector<int> ids;
  for (const vn::PopupItem& i : m.items) {
    if (i.grayed) ids.push_back(i.id);
  }
  return ids;
}

// Reads the settings, adds one flag and writes them back, so the other display flags keep their
// values.
void ShowCharts(SnapProbeLayer& layer) {
  VectorDispInfo disp = layer.GetDrawer()->GetDisplaySettings();
  disp.displayFlags |= VDD_CHART;
  layer.GetDrawer()->SetDisplaySettings(disp);
}

}  // namespace

TEST(BrowseTool, IsCurrentAtStartAndHoldsItsTipWhileCurrent) {
  MapToolFixture f;
  ASSERT_EQ(f.ToolId(), VcTrack::kBrowseTool);
  // The cast is unchecked and relies on the assertion above. The reference is used again after two
  // tool changes, so the track must keep the same tool object alive.
  auto& browse = static_cast<VcToolProf&>(*f.Track().GetTool());
  EXPECT_FALSE(browse.IsProfileDragging());
  EXPECT_EQ(browse.GetStoredTooltipState(), 1);
  f.SetTool(TOOL_ZOOM_IN);
  f.SetTool(VcTrack::kBrowseTool);
  EXPECT_EQ(browse.GetStoredTooltipState(), 1);
  // A browse tool that was never current holds nothing yet.
  VcTrack bare(nullptr, MakeMapTool);
  // Built directly on a track without a view and never made current, so nothing has been stored in
  // it.
  VcToolProf fresh(&bare);
  EXPECT_EQ(fresh.GetStoredTooltipState(), 0);
}

TEST(BrowseTool, APlainLeftDragPansTheMap) {
  MapToolFixture f;
  const double scale = f.Scale();
  const MapPoint centre = f.Centre();
  // Both points are taken before the press. The mouse goes 50 pixels left and 30 down, so the
  // centre is expected 50 pixels further east and 30 further north.
  const MapPoint press = f.Map(120, 80), release = f.Map(70, 110);
  f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(120, 80));
  // The press alone starts the pan, before any move arrives.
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
  const MapPoint target = f.Map(160, 30);
  // The gesture starts with a complete click on the same spot, a drag of zero length, which must
  // not shift the map before the double click centres it.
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
    // The fixture has already laid out its view in degrees, so the extent, size and fit are all
    // set again below.
    f.doc.Settings().mercator = true;
    double west = 0, south = 0, east = 0, north = 0;
    // The latitudes stop short of the poles, where Mercator y grows without bound.
    LonLatToMercatorXY(-180.0, -80.0, west, south);
    LonLatToMercatorXY(180.0, 84.0, east, north);
    f.layer->SetExtent(MapRect{west, south, east, north});
    f.view->resize(600, 409);
    f.view->RefitView(true);
    // Pixels per map unit, so 1 / sx below is the width of one pixel on the map.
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
      // The last move already reaches the release point, so the release itself adds no distance.
      for (QPoint at : {QPoint(350, 280), QPoint(400, 300), QPoint(450, 330), release}) {
        f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at);
        // repaint() paints at once, so this variant has a paint between moves, while the plain
        // drag requests none.
        if (gesture == kDragPaintedBetweenMoves) f.view->repaint();
      }
      f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, release);
      // Converted with the transform after the drag: the pixel under the mouse must now show the
      // place grabbed at the press.
      const MapPoint under = f.Map(release.x(), release.y());
      EXPECT_NEAR(under.x, grabbed.x, 1 / sx) << "the grabbed place follows the mouse";
      EXPECT_NEAR(under.y, grabbed.y, 1 / sy);
    }
    EXPECT_NEAR(f.Track().GetScaleX(), sx, sx * 1e-9) << "no zoom";
    EXPECT_NEAR(f.Track().GetScaleY(), sy, sy * 1e-9);
    EXPECT_EQ(f.ToolId(), VcTrack::kBrowseTool);
  }
}

TEST(BrowseTool, ContextMenuByChartsSelectionKindAndReadOnlyState) {
  const std::vector<int> pointItems{32796, 32798, 32795, 32921, 32781, 32785, 32786, 32787, 32791, 32792};
  // The point list plus 32782, 32784, 32783 and 32790, with four line entries at the end.
  const std::vector<int> lineItems{32796, 32798, 32795, 32921, 32781, 32782, 32784, 32783, 32785, 32786,
                                   32787, 32790, 32791, 32792, 32811, 32812, 32813, 32814};
  const std::vector<int> polygonItems{32796, 32798, 32795, 32921, 32781, 32782, 32784, 32783, 32785, 32786,
                                      32787, 32790, 32791, 32792, 32821, 32822, 32823, 32824, 32825, 32826};
  // The polygon list without its first four entries, which stay enabled on a read-only layer.
  const std::vector<int> polygonEdits{32781, 32782, 32784, 32783, 32785, 32786, 32787, 32790,
                                      32791, 32792, 32821, 32822, 32823, 32824, 32825, 32826};
  struct Case {
    const char* name;
    int geom;
    bool charts;
    bool selected;
    bool readOnly;
    // Sets both notDeselect and continuousExec; with a selection this adds 32791 and 32792 to the
    // menu.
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
    f.layer->selected = c.selected;
    f.layer->SetReadOnly(c.readOnly);
    if (c.charts) ShowCharts(*f.layer);
    f.settings.notDeselect = c.continuous ? 1 : 0;
    f.settings.continuousExec = c.continuous ? 1 : 0;
    // Must exist before the right click, since the menu is read back from its record.
    vntest::ScopedPopups popups;
    f.RightClick(QPoint(50, 60));
    // Stops here on failure, because the next line indexes the first popup. The press and release
    // together must open exactly one.
    ASSERT_EQ(popups.shown.size(), 1u);
    const vn::PopupMenu& menu = popups.shown[0];
    // Vectors compare element by element, so the order of the entries is checked too.
    EXPECT_EQ(BrowseMenuIds(menu), c.items);
    EXPECT_EQ(GreyedIds(menu), c.greyed);
    if (c.charts) {
      ASSERT_NE(menu.Find(32891), nullptr);
      EXPECT_TRUE(menu.Find(32891)->checked);
    }
    EXPECT_EQ(f.ToolId(), VcTrack::kBrowseTool);
  }
}

TEST(BrowseTool, NoContextMenuWithoutAUserLayerOrForOtherKinds) {
  {
    // Declared before the document, as in the fixture, so it is destroyed after it.
    DocProfileReset profile;
    CPuxDoc doc;
    vn::PopupMenu menu;
    // With no layer in the document the builder returns false and adds nothing to the menu.
    EXPECT_FALSE(VcToolProf::BuildContextMenu(doc, menu));
    EXPECT_TRUE(menu.items.empty());
  }
  // Here an edit layer does exist, but its kind has no menu, so the right click must open no
  // popup.
  MapToolFixture f(GEOM_NODE);
  vntest::ScopedPopups popups;
  f.RightClick(QPoint(50, 60));
  EXPECT_TRUE(popups.shown.empty());
}
