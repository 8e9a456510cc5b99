// The navigation and single-click tools driven with real mouse events: zoom in, out and both ways, pan,
// idle, the standard click and the snapped origin click.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tools/MapToolFixture.h"
#include "TestSupport.h"
#include "controls/TipWnd.h"
#include "geodesy/WebMercator.h"
#include "platform/DesktopOpener.h"
#include "view/track/EditCommandMode.h"
#include "platform/Sjis.h"
#include "tools/nav/VcToolNav.h"
#include "tools/edit/VcToolObject.h"

// Runs each navigation tool end to end: a fresh MapToolFixture, a tool chosen with SetTool, mouse
// events at window pixels, then checks on the view, the current tool and what the click handed on.
// Map converts a pixel under the view of the moment, so a position needed after a zoom or pan is
// read before the event. Hooks for menus and opened pages have to exist before the click that
// triggers them.
TEST(NavTools, ZoomInByClickOrByARectangleOfMoreThanSevenPixelsBothWays) {
  struct Case {
    const char* name;
    QPoint release;
    bool toRectangle;
  } cases[] = {
      {"click", QPoint(50, 50), false},
      {"7 across, 30 down", QPoint(57, 80), false},
      {"30 across, 7 down", QPoint(80, 57), false},
      {"8 x 8", QPoint(58, 58), true},
  };
  // Tools 1 and 4 treat the left button alike, so both run the same cases. Both extents must
  // exceed 7 pixels: 50 to 57 is still a click however long the other side is, and 50 to 58 both
  // ways is a rectangle.
  for (int id : {1, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "tool " << id << ": " << c.name);
      MapToolFixture f;
      f.SetTool(id);
      const double scale = f.Scale();
      const MapPoint a = f.Map(50, 50), b = f.Map(c.release.x(), c.release.y());
      f.LeftDrag(QPoint(50, 50), c.release);
      EXPECT_EQ(f.ToolId(), id);
      if (c.toRectangle) {
        // The dragged rectangle fills the view.
        EXPECT_NEAR(f.Centre().x, (a.x + b.x) / 2.0, (b.x - a.x) / 8.0);
        // The rectangle is 8 pixels high, so an eighth of it is one pixel of the view before the
        // zoom. Map y grows upward while pixel y grows downward, hence a.y - b.y to keep the
        // tolerance positive.
        EXPECT_NEAR(f.Centre().y, (a.y + b.y) / 2.0, (a.y - b.y) / 8.0);
        // A click would only halve the scale, so a drop below a tenth shows that the rectangle was
        // used.
        EXPECT_LT(f.Scale(), scale / 10.0);
      } else {
        EXPECT_NEAR(f.Scale(), scale / 2.0, scale * 1e-9);
      }
    }
  }
}

TEST(NavTools, ZoomOutClickKeepsThePlaceUnderTheCursor) {
  MapToolFixture f;
  f.SetTool(TOOL_ZOOM_OUT);
  const double scale = f.Scale();
  // The cursor is away from the middle of the window, so a zoom about the centre would shift this
  // place and fail the checks below.
  const MapPoint under = f.Map(40, 150);
  f.LeftClick(QPoint(40, 150));
  EXPECT_NEAR(f.Scale(), scale * 2.0, scale * 1e-9);
  // PixelWidth is read after the zoom, so the tolerance is one and a half pixels of the new,
  // coarser view.
  EXPECT_NEAR(f.Map(40, 150).x, under.x, 1.5 * f.PixelWidth());
  EXPECT_NEAR(f.Map(40, 150).y, under.y, 1.5 * f.PixelWidth());
  EXPECT_EQ(f.ToolId(), 2);
}

TEST(NavTools, RightClickInTheZoomToolsReturnsToBrowsingExceptInToolFour) {
  for (int id : {1, 2, 4}) {
    SCOPED_TRACE(testing::Message() << "tool " << id);
    MapToolFixture f;
    f.SetTool(id);
    const double scale = f.Scale();
    f.RightClick(QPoint(70, 70));
    if (id == 4) {
      // Tool 4 zooms out by exactly the step of Shift+right click and stays.
      EXPECT_EQ(f.ToolId(), 4);
      EXPECT_NEAR(f.Scale(), scale * 2.0, scale * 1e-9);
      // The scale was stored before the first right click, so two equal steps of 2 give 4 times
      // the starting value.
      f.RightClick(QPoint(70, 70), Qt::ShiftModifier);
      EXPECT_NEAR(f.Scale(), scale * 4.0, scale * 1e-9);
    } else {
      EXPECT_EQ(f.ToolId(), VcTrack::kBrowseTool);
      // Exact equality, because leaving the tool must not touch the view at all.
      EXPECT_EQ(f.Scale(), scale);
    }
  }
}

TEST(NavTools, PanToolDragsTheMapAndCentresOnADoubleClick) {
  MapToolFixture f;
  f.SetTool(TOOL_PAN);
  const MapPoint centre = f.Centre();
  // Both ends are converted before the drag; afterwards the same pixels stand for other places.
  const MapPoint press = f.Map(100, 100), release = f.Map(60, 140);
  const double scale = f.Scale();
  f.LeftDrag(QPoint(100, 100), QPoint(60, 140));
  f.ExpectView(MapToolFixture::PannedCentre(centre, press, release), scale);

  // Read only now, since the drag has moved the view. The double click must bring this place to
  // the centre without changing the scale.
  const MapPoint target = f.Map(30, 40);
  f.LeftDoubleClick(QPoint(30, 40));
  f.ExpectView(target, scale);
  EXPECT_EQ(f.ToolId(), 5);

  // The right button opens the edit layer's menu, as in the browse tool.
  vntest::ScopedPopups popups;
  f.RightClick(QPoint(30, 40));
  EXPECT_EQ(popups.shown.size(), 1u);
  EXPECT_EQ(f.ToolId(), 5);
}

TEST(NavTools, IdleToolOnlyPansAndZoomsWithTheModifiers) {
  MapToolFixture f;
  f.SetTool(TOOL_NONE);
  const MapRect before = f.Track().GetViewRect();
  // Without a modifier, neither a drag nor a double click may move the view in this tool.
  f.LeftDrag(QPoint(100, 100), QPoint(150, 150));
  f.LeftDoubleClick(QPoint(100, 100));
  EXPECT_EQ(f.Track().GetViewRect(), before);
  vntest::ScopedPopups popups;
  f.RightClick(QPoint(30, 40));
  EXPECT_EQ(popups.shown.size(), 1u);
  EXPECT_EQ(f.ToolId(), 0);
}

TEST(NavTools, StandardClickHandsTheUnsnappedPointToTheDocumentByMode) {
  for (int mode : {CM_NONE, CM_INFO_WINDOW}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    MapToolFixture f;
    // The click lies within the snap reach of the vertex; the standard tool does not snap.
    f.layer->reach = 1.0;
    f.SetTool(TOOL_STANDARD, mode);
    const MapRect view = f.Track().GetViewRect();
    const MapPoint clicked = f.Map(30, 50);
    f.LeftClick(QPoint(30, 50));
    EXPECT_EQ(f.Track().GetViewRect(), view);
    if (mode == 0) {
      EXPECT_TRUE(f.view->infoClicks.empty());
    } else {
      ASSERT_EQ(f.view->infoClicks.size(), 1u);
      // Compared exactly: a snapped click would hand over the vertex instead of this point.
      EXPECT_EQ(f.view->infoClicks[0], clicked);
    }
    EXPECT_EQ(f.ToolId(), 8);
    // A drag with Shift zooms and clicks nothing.
    f.LeftDrag(QPoint(30, 50), QPoint(80, 90), Qt::ShiftModifier);
    // The count stays as the first click left it, so the Shift drag added no click of its own.
    EXPECT_EQ(f.view->infoClicks.size(), mode == 0 ? 0u : 1u);
    f.RightClick(QPoint(30, 50));
    EXPECT_EQ(f.ToolId(), VcTrack::kBrowseTool);
  }
}

TEST(NavTools, OriginClickSnapsAndHandsOverByMode) {
  struct Case {
    int mode;
    int nextTool;
  } cases[] = {
      {CM_SCALE, TOOL_SCALE_OBJECT}, {CM_ROTATE, TOOL_ROTATE_OBJECT}, {CM_SELECT, TOOL_ORIGIN}, {CM_NONE, TOOL_ORIGIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    MapToolFixture f;
    // The vertex lies 4 pixels right of and 4 above the click, about 5.7 pixels away, just inside
    // the reach of 6 set below.
    f.layer->vertex = f.Map(104, 96);
    f.layer->reach = 6.0 * f.PixelWidth();
    f.SetTool(TOOL_ORIGIN, c.mode);
    f.LeftClick(QPoint(100, 100));
    EXPECT_EQ(f.ToolId(), c.nextTool);
    // The casts rely on slots 3 and 25 holding the scale and rotate tools, both of type
    // VcToolRotZoom.
    const MapPoint scaleOrigin = static_cast<VcToolRotZoom*>(f.Track().GetToolAt(3))->GetOrigin();
    const MapPoint rotateOrigin = static_cast<VcToolRotZoom*>(f.Track().GetToolAt(25))->GetOrigin();
    // Only the tool that the mode hands over to receives the vertex. The other keeps a default
    // MapPoint, and in CM_SELECT and CM_NONE both do.
    EXPECT_EQ(scaleOrigin, c.mode == 5 ? f.layer->vertex : MapPoint{});
    EXPECT_EQ(rotateOrigin, c.mode == 6 ? f.layer->vertex : MapPoint{});
  }
}

TEST(NavTools, OriginClickWithoutASnapUsesTheClickedPoint) {
  MapToolFixture f;
  f.SetTool(TOOL_ORIGIN, CM_ROTATE);
  // No vertex is placed near this pixel, so the point must reach the rotate tool unchanged.
  const MapPoint clicked = f.Map(20, 170);
  f.LeftClick(QPoint(20, 170));
  EXPECT_EQ(f.ToolId(), 25);
  EXPECT_EQ(static_cast<VcToolRotZoom*>(f.Track().GetToolAt(25))->GetOrigin(), clicked);
}

TEST(NavTools, OriginToolShowsTheSnapTipWhileMoving) {
  MapToolFixture f;
  f.layer->vertex = f.Map(104, 96);
  f.layer->reach = 6.0 * f.PixelWidth();
  f.SetTool(TOOL_ORIGIN, CM_SCALE);
  auto& tool = static_cast<VcToolStdSnap&>(*f.Track().GetTool());
  ASSERT_NE(tool.GetTip(), nullptr);
  // A move with no button held is enough for the tip: the cursor is about 5.7 pixels from the
  // vertex, within the reach of 6.
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(100, 100));
  EXPECT_EQ(tool.GetTip()->GetText(), "snap");
  ASSERT_NE(tool.GetTip()->Window(), nullptr);
  EXPECT_TRUE(tool.GetTip()->Window()->isVisible());
  // Now 84 pixels across and 76 down from the vertex, far outside the reach. The tip's window is
  // hidden but still exists.
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(20, 20));
  EXPECT_FALSE(tool.GetTip()->Window()->isVisible());
}

// A click of the standard tool in a web-map mode opens the clicked latitude and longitude, the same under Web
// Mercator as under latitude/longitude display: the GSI page with six decimals, the others with eight.
TEST(NavTools, WebMapClickOpensTheSameLatitudeAndLongitudeUnderEitherDisplay) {
  struct Row {
    int mode;
    const char* prefix;   // the address up to the latitude
    const char* between;  // between latitude and longitude
    int decimals;
  };
  const Row rows[] = {
      {CM_WEB_MAP_GOOGLE, "https://www.google.com/maps?q=", ",", 8},
      {CM_WEB_MAP_OSM, "https://www.openstreetmap.org/?lat=", "&lon=", 8},
      {CM_WEB_MAP_GSI, "https://maps.gsi.go.jp/?ll=", ",", 6},
  };
  const double lon = 135.4512345, lat = 35.5634567;
  for (const Row& row : rows) {
    for (const bool mercator : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << row.mode << (mercator ? " Web Mercator" : " degrees"));
      MapToolFixture f;
      f.doc.Settings().mercator = mercator;
      MapRect r{135.40, 35.52, 135.50, 35.62};
      if (mercator) {
        // Under Web Mercator the view works in projected coordinates, so the corners are converted
        // in place before ZoomToRect.
        LonLatToMercatorXY(r.xmin, r.ymin, r.xmin, r.ymin);
        LonLatToMercatorXY(r.xmax, r.ymax, r.xmax, r.ymax);
      }
      f.view->ZoomToRect(r);
      f.SetTool(TOOL_STANDARD, row.mode);
      MapPoint aim{lon, lat};
      if (mercator) LonLatToMercatorXY(lon, lat, aim.x, aim.y);
      POINT at{};
      ASSERT_TRUE(f.view->MapToScreen(FPOINT{aim.x, aim.y}, at));
      // The click only means something inside the window, so the test stops here if the aim falls
      // outside it.
      ASSERT_TRUE(at.x > 0 && at.x < 200 && at.y > 0 && at.y < 200) << at.x << "," << at.y;
      // The clicked pixel's own position, against which the page's is compared.
      MapPoint clicked = f.Map(at.x, at.y);
      if (mercator) MercatorXYToLonLat(clicked.x, clicked.y, clicked.x, clicked.y);
      // Collects the open request, so the test can read the address.
      vntest::ScopedOpenSink sink;
      f.LeftClick(QPoint(at.x, at.y));
      ASSERT_EQ(sink.requests.size(), 1u);
      EXPECT_EQ(sink.requests[0].kind, vn::OpenRequest::Url);
      const std::string url = sink.requests[0].target;
      // rfind with start position 0 can match only at the beginning, which makes this a prefix
      // test.
      ASSERT_EQ(url.rfind(row.prefix, 0), 0u) << url;
      const std::size_t latAt = std::strlen(row.prefix);
      const std::size_t sep = url.find(row.between, latAt);
      ASSERT_NE(sep, std::string::npos) << url;
      const std::size_t lonAt = sep + std::strlen(row.between);
      const std::string latText = url.substr(latAt, sep - latAt);
      // If no further parameter follows, find returns npos. The length is then huge and substr
      // stops at the end of the text.
      const std::string lonText = url.substr(lonAt, url.find('&', lonAt) - lonAt);
      for (const std::string& text : {latText, lonText}) {
        const std::size_t dot = text.find('.');
        ASSERT_NE(dot, std::string::npos) << url;
        EXPECT_EQ(static_cast<int>(text.size() - dot - 1), row.decimals) << url;
      }
      // Rounding to n decimals is off by at most half a unit in the last place: 0.0000005 for six
      // decimals. The extra 1e-9 covers floating-point error in the conversions.
      const double half = 0.5 * std::pow(10.0, -row.decimals) + 1e-9;
      EXPECT_NEAR(std::stod(latText), clicked.y, half) << url;
      EXPECT_NEAR(std::stod(lonText), clicked.x, half) << url;
      // Within a pixel of the position aimed at (a pixel is well under 0.001 degrees here).
      EXPECT_NEAR(std::stod(latText), lat, 0.001) << url;
      EXPECT_NEAR(std::stod(lonText), lon, 0.001) << url;
    }
  }
}
