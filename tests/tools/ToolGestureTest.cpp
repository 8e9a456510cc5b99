// The gestures that work in every tool of the table, sent as real mouse and key events to the view: Space
// with a drag pans, Shift with a right click zooms out x0.5 about the point and keeps the tool.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MapToolFixture.h"
#include "TestSupport.h"
#include "tools/select/VcToolSelect.h"

namespace {

// The move tool is left out: the select tool makes it current with the button already down, and that drag
// is the move.
std::vector<int> GestureToolIds() {
  // The loop covers the whole id range, so a tool added to the table gets these gesture tests
  // without a change here.
  std::vector<int> ids;
  for (int id = 0; id < VcTrack::kToolCount; ++id) {
    if (id != TOOL_MOVE_OBJECT) ids.push_back(id);
  }
  return ids;
}

}  // namespace

TEST(ToolGestures, ShiftRightClickZoomsOutAboutThePointAndKeepsTheTool) {
  for (int id : GestureToolIds()) {
    SCOPED_TRACE(testing::Message() << "tool " << id);
    MapToolFixture f;
    vntest::ScopedPopups popups;
    f.SetTool(id);
    const double scale = f.Scale();
    // Read before the click, because the zoom changes which map point lies under a pixel.
    const MapPoint under = f.Map(60, 80);
    f.RightClick(QPoint(60, 80), Qt::ShiftModifier);
    // Scale grows as the view zooms out, so a zoom by 0.5 doubles it.
    EXPECT_NEAR(f.Scale(), scale * 2.0, scale * 1e-9);
    EXPECT_EQ(f.ToolId(), id);
    EXPECT_TRUE(popups.shown.empty()) << "no context menu with Shift";
    const MapPoint after = f.Map(60, 80);
    EXPECT_NEAR(after.x, under.x, 1.5 * f.PixelWidth());
    EXPECT_NEAR(after.y, under.y, 1.5 * f.PixelWidth());
    EXPECT_FALSE(f.Track().GetTool()->HasCapture());
  }
}

TEST(ToolGestures, SpaceDragPansInEveryTool) {
  for (int id : GestureToolIds()) {
    SCOPED_TRACE(testing::Message() << "tool " << id);
    MapToolFixture f;
    f.SetTool(id);
    const double scale = f.Scale();
    const MapPoint centre = f.Centre();
    // Both map points are taken before the pan starts; afterwards the same pixels stand for other
    // places and the expected centre would come out wrong.
    const MapPoint press = f.Map(100, 100), release = f.Map(130, 110);
    f.Space(true);
    ASSERT_TRUE(f.Track().IsPanMode());
    f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(100, 100));
    EXPECT_TRUE(f.Track().GetTool()->IsPanDragging());
    // A Qt move event names no button of its own; the held left button appears in the buttons
    // state, which the release then clears.
    f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(130, 110));
    f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(130, 110));
    f.Space(false);
    EXPECT_FALSE(f.Track().GetTool()->IsPanDragging());
    EXPECT_EQ(f.ToolId(), id);
    f.ExpectView(MapToolFixture::PannedCentre(centre, press, release), scale);
  }
}

TEST(ToolGestures, ShiftDragZoomsToTheRectangleInEveryTool) {
  for (int id : GestureToolIds()) {
    SCOPED_TRACE(testing::Message() << "tool " << id);
    MapToolFixture f;
    f.SetTool(id);
    const double scale = f.Scale();
    f.LeftDrag(QPoint(40, 40), QPoint(80, 80), Qt::ShiftModifier);
    EXPECT_FALSE(static_cast<VcTool*>(f.Track().GetTool())->IsZoomDragging());
    // A Shift drag too small for a rectangle halves the scale, so a result below half shows that
    // the 40 x 40 pixel rectangle was used.
    EXPECT_LT(f.Scale(), scale / 2.0);
    EXPECT_EQ(f.ToolId(), id);
  }
}

TEST(ToolGestures, APanDragReleasedWhereItBeganLeavesTheViewAlone) {
  MapToolFixture f;
  f.SetTool(TOOL_SELECT, CM_SELECT);
  const MapRect before = f.Track().GetViewRect();
  f.Space(true);
  f.LeftClick(QPoint(100, 100));
  f.Space(false);
  EXPECT_EQ(f.Track().GetViewRect(), before);
}

TEST(ToolGestures, TheRectangleRightReleaseIsIgnoredWhileARectangleIsDragged) {
  // Derives from the tool to reach its flags, so the test can set the dragging state without
  // sending a press.
  class RectangleProbe : public VcToolSetRect {
   public:
    using VcToolSetRect::VcToolSetRect;
    void SetDragging(bool on) { m_toolFlags[1] = on ? 1 : 0; }
  };
  // The factory swaps in the probe for id 49 and passes the other ids on to MakeMapTool; the
  // unchecked cast of the current tool below relies on this.
  MapToolFixture f(GEOM_POLYGON, [](int id, VcTrack& track) -> std::unique_ptr<VcTrackTool> {
    if (id == 49) return std::make_unique<RectangleProbe>(&track);
    return MakeMapTool(id, track);
  });
  f.SetTool(TOOL_AREA_RECT, CM_PRINT_AREA);
  auto& tool = static_cast<RectangleProbe&>(*f.Track().GetTool());
  tool.SetDragging(true);
  const double scale = f.Scale();
  f.RightClick(QPoint(50, 50), Qt::ShiftModifier);
  f.RightClick(QPoint(50, 50));
  EXPECT_EQ(f.Scale(), scale);
  EXPECT_EQ(f.ToolId(), 49);
  // The same plain click that was ignored above now ends the tool, so it was the flag that held it
  // back.
  tool.SetDragging(false);
  f.RightClick(QPoint(50, 50));
  EXPECT_EQ(f.ToolId(), VcTrack::kBrowseTool);
}
