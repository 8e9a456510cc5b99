// The selection and area tools driven with real Qt mouse events on the offscreen map view over a polygon
// user layer: click or rectangle, the commands that run on a selection, the hand-over to the move tool, the
// right-click rules, the lasso's ring, the area rectangle and the print-area frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tools/EditLayerViewFixture.h"
#include "platform/windows/MessageBox.h"
#include "tools/select/VcToolSelect.h"

using vntest::Sj;

namespace {

// Squares of the select tests, in client pixels; ids in this order.
struct SelectLayout {
  int tiny = 0;   // (56, 56)-(57, 57)
  int big = 0;    // (58, 58)-(90, 90)
  int other = 0;  // (120, 120)-(160, 160)
};

// The ids follow the order of the calls. The first two squares are one pixel apart, (57, 57)
// against (58, 58), so a point can lie in the second without touching the first.
SelectLayout AddSelectSquares(EditLayerViewFixture& f) {
  SelectLayout l;
  l.tiny = f.AddSquare(QPoint(56, 56), QPoint(57, 57));
  l.big = f.AddSquare(QPoint(58, 58), QPoint(90, 90));
  l.other = f.AddSquare(QPoint(120, 120), QPoint(160, 160));
  return l;
}

void ExpectSelectNearPoint(const MapPoint& got, const MapPoint& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
}

void ExpectSelectNearRect(const MapRect& got, const MapRect& want) {
  EXPECT_NEAR(got.xmin, want.xmin, 1e-9);
  EXPECT_NEAR(got.ymin, want.ymin, 1e-9);
  EXPECT_NEAR(got.xmax, want.xmax, 1e-9);
  EXPECT_NEAR(got.ymax, want.ymax, 1e-9);
}

// The map rectangle between two client corners.
MapRect SelectClientRect(const EditLayerViewFixture& f, QPoint a, QPoint b) {
  // Sorting each axis lets the corners come in either order and keeps ymin below ymax whichever
  // way the map's y runs against the client's.
  const MapPoint p = f.Map(a), q = f.Map(b);
  return MapRect{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

}  // namespace

// Both sides of the drag must be longer than 4 pixels before it counts as a rectangle. From (55,
// 55) to (60, 59) is 5 by 4 and still picks at the release point, while (60, 60) gives 5 by 5. The
// square at (56, 56)-(57, 57) is inside all three drags but under none of the release points, so
// only a real rectangle can select it.
TEST(VcToolSelect, ADragOfFourPixelsSelectsAtTheReleasePointAndOfFiveInTheRectangle) {
  struct Case {
    const char* name;
    QPoint release;  // the press is at (55, 55)
    bool tiny;       // the square inside the dragged rectangle
  } cases[] = {
      {"4 x 4: a click at the release point", QPoint(59, 59), false},
      {"5 x 4: still a click", QPoint(60, 59), false},
      {"5 x 5: the rectangle", QPoint(60, 60), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    EditLayerViewFixture f(GEOM_POLYGON);
    const SelectLayout l = AddSelectSquares(f);
    f.SetTool(TOOL_SELECT, CM_SELECT);
    f.Drag(QPoint(55, 55), c.release);
    const std::vector<int> ids = f.SelectedIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), l.tiny), c.tiny ? 1 : 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), l.big), 1) << "under the release point, or met by the rectangle";
    EXPECT_EQ(std::count(ids.begin(), ids.end(), l.other), 0);
    EXPECT_FALSE(f.ToolAs<VcToolSelect>(TOOL_SELECT).IsRectangleDragging());
    EXPECT_EQ(f.ToolId(), TOOL_SELECT);
  }
}

TEST(VcToolSelect, TheDraggedRectangleFollowsTheCursorAndLeavesNoTrace) {
  vntest::ScopedMessageBoxes boxes;
  EditLayerViewFixture f(GEOM_POLYGON);
  f.SetTool(TOOL_SELECT, CM_SELECT);
  const QImage before = f.Shown();
  f.Move(QPoint(30, 30));
  f.Press(QPoint(30, 30));
  f.Move(QPoint(120, 90), Qt::NoModifier, Qt::LeftButton);
  EXPECT_NE(f.Shown().pixel(75, 30), before.pixel(75, 30)) << "top edge";
  EXPECT_NE(f.Shown().pixel(120, 60), before.pixel(120, 60)) << "right edge";
  f.Move(QPoint(100, 140), Qt::NoModifier, Qt::LeftButton);
  // The new rectangle ends at x = 100, so a pixel still changed at x = 120 would be left over from
  // the previous one; (100, 120) lies on the new right edge.
  EXPECT_EQ(f.Shown().pixel(120, 60), before.pixel(120, 60)) << "the rectangle before is gone";
  EXPECT_NE(f.Shown().pixel(100, 120), before.pixel(100, 120));
  f.Release(QPoint(100, 140));
  f.Settle();
  EXPECT_EQ(f.Shown(), before);
  EXPECT_EQ(boxes.Boxes().size(), 1u) << "nothing was found in the rectangle";
}

// Both clicks come without Ctrl. In the single mode the second click, at (140, 140), replaces the
// first selection and leaves one id; in the multiple mode it is added and leaves two.
TEST(VcToolSelect, TheMultipleModeAddsEveryClickToTheSelection) {
  struct Case {
    int mode;
    std::size_t selectedAfterTwoClicks;
  } cases[] = {{CM_SELECT, 1u}, {CM_SELECT_MULTI, 2u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    vntest::ScopedMessageBoxes boxes;
    EditLayerViewFixture f(GEOM_POLYGON);
    const SelectLayout l = AddSelectSquares(f);
    f.SetTool(TOOL_SELECT, c.mode);
    f.Click(QPoint(70, 70));
    f.Click(QPoint(140, 140));
    EXPECT_EQ(f.SelectedIds().size(), c.selectedAfterTwoClicks);
    EXPECT_EQ(f.SelectedIds().back(), l.other);
  }
}

TEST(VcToolSelect, InTheDeleteModeEveryClickThatSelectsDeletesAtOnce) {
  vntest::ScopedMessageBoxes boxes;
  EditLayerViewFixture f(GEOM_POLYGON);
  AddSelectSquares(f);
  f.SetTool(TOOL_SELECT, CM_DELETE);
  f.Click(QPoint(30, 150));
  EXPECT_EQ(f.LivePolygons(), 3) << "a click on nothing deletes nothing";
  // A click that finds nothing must not leave an empty undo group either.
  EXPECT_EQ(f.edit->GetUndoLog()->GetGroupCount(), 0);
  f.Click(QPoint(70, 70));
  EXPECT_EQ(f.LivePolygons(), 2);
  f.Click(QPoint(140, 140));
  EXPECT_EQ(f.LivePolygons(), 1);
  EXPECT_EQ(f.edit->GetUndoLog()->GetGroupCount(), 2) << "one undo step per click";
  EXPECT_TRUE(f.SelectedIds().empty());
  EXPECT_EQ(f.ToolId(), TOOL_SELECT);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(VcToolSelect, InTheHoleModeClicksOnlySelectAndTheRightClickAsks) {
  struct Case {
    const char* name;
    int answer;
    int polygonsAfter;
  } cases[] = {{"answered No", vn::IDNO, 2}, {"answered Yes", vn::IDYES, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    EditLayerViewFixture f(GEOM_POLYGON);
    f.AddSquare(QPoint(30, 30), QPoint(170, 170));
    f.AddSquare(QPoint(80, 80), QPoint(120, 120));
    f.SetTool(TOOL_SELECT, CM_MAKE_HOLES);
    // (50, 50) is in the large square alone. (100, 100) is in both, and Ctrl keeps the large one
    // selected while the small one joins it.
    f.Click(QPoint(50, 50));
    f.Click(QPoint(100, 100), Qt::ControlModifier);
    EXPECT_EQ(f.SelectedIds().size(), 2u);
    EXPECT_EQ(f.LivePolygons(), 2);
    EXPECT_TRUE(boxes.Boxes().empty()) << "nothing is asked before the right click";

    // The answer has to be queued first, because the question is asked and answered within the
    // right click.
    boxes.Answer(c.answer);
    f.RightClick(QPoint(100, 100));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, Sj("面データを中抜きしますか？"));
    EXPECT_EQ(f.LivePolygons(), c.polygonsAfter);
    EXPECT_EQ(f.ToolId(), TOOL_SELECT) << "the command ran instead of the browse tool";
  }
}

// The hand-over needs two things at once: one of the move or copy modes, and a press on a square
// that is already selected. The last three rows each lack one of them, and there the press starts
// a rectangle as usual.
TEST(VcToolSelect, APressOnTheSelectionInTheMoveModesHandsOverToTheMoveTool) {
  struct Case {
    const char* name;
    int mode;
    QPoint press;
    int tool;        // current after the press
    bool dragging;   // the select tool drags a rectangle
  } cases[] = {
      {"move or copy, on the selection", CM_MOVE_OR_COPY, QPoint(70, 70), TOOL_MOVE_OBJECT, false},
      {"move, on the selection", CM_MOVE, QPoint(70, 70), TOOL_MOVE_OBJECT, false},
      {"copy, on the selection", CM_COPY, QPoint(70, 70), TOOL_MOVE_OBJECT, false},
      {"move or copy, beside it", CM_MOVE_OR_COPY, QPoint(100, 30), TOOL_SELECT, true},
      {"move or copy, on an unselected square", CM_MOVE_OR_COPY, QPoint(140, 140), TOOL_SELECT, true},
      {"select, on the selection", CM_SELECT, QPoint(70, 70), TOOL_SELECT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    EditLayerViewFixture f(GEOM_POLYGON);
    const SelectLayout l = AddSelectSquares(f);
    f.edit->SelectFeature(GEOM_POLYGON, l.big);
    f.SetTool(TOOL_SELECT, c.mode);
    f.Move(c.press);
    f.Press(c.press);
    EXPECT_EQ(f.ToolId(), c.tool);
    auto& select = f.ToolAs<VcToolSelect>(TOOL_SELECT);
    EXPECT_EQ(select.IsRectangleDragging(), c.dragging);
    EXPECT_EQ(select.HasCapture(), c.dragging) << "the select tool lets the mouse go when it hands over";
    f.Release(c.press);
  }
}

TEST(VcToolSelect, ARightClickWhileDraggingIsIgnoredAndWithoutADragLeavesTheTool) {
  vntest::ScopedMessageBoxes boxes;
  EditLayerViewFixture f(GEOM_POLYGON);
  const SelectLayout l = AddSelectSquares(f);
  f.SetTool(TOOL_SELECT, CM_SELECT);
  f.Move(QPoint(110, 110));
  f.Press(QPoint(110, 110));
  f.Move(QPoint(170, 170), Qt::NoModifier, Qt::LeftButton);
  f.RightClick(QPoint(170, 170), Qt::NoModifier, Qt::LeftButton);
  EXPECT_EQ(f.ToolId(), TOOL_SELECT);
  EXPECT_TRUE(f.ToolAs<VcToolSelect>(TOOL_SELECT).IsRectangleDragging());
  f.Release(QPoint(170, 170));
  // The rectangle (110, 110)-(170, 170) holds the third square whole; the other two end at 90 or
  // before, so one id is left.
  EXPECT_EQ(f.SelectedIds(), std::vector<int>{l.other}) << "the drag went on to its selection";

  f.RightClick(QPoint(170, 170));
  EXPECT_EQ(f.ToolId(), TOOL_BROWSE);
}

// Rotate and scale both go to the origin tool, so the tool id can't tell them apart; the command
// mode must survive the switch to do so. The click at (30, 150) hits no square, and the tool
// stays.
TEST(VcToolSelect, TheRotateAndScaleModesGoToTheirToolsOnlyWithASelection) {
  struct Case {
    const char* name;
    int mode;
    QPoint click;
    int tool;
  } cases[] = {
      {"scale, something selected", CM_SCALE, QPoint(70, 70), TOOL_ORIGIN},
      {"rotate, something selected", CM_ROTATE, QPoint(70, 70), TOOL_ORIGIN},
      {"scale, nothing selected", CM_SCALE, QPoint(30, 150), TOOL_SELECT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    EditLayerViewFixture f(GEOM_POLYGON);
    AddSelectSquares(f);
    f.SetTool(TOOL_SELECT, c.mode);
    f.Click(c.click);
    EXPECT_EQ(f.ToolId(), c.tool);
    EXPECT_EQ(f.view->GetCommandMode(), c.mode);
  }
}

// The lasso is the triangle (40, 100), (100, 40), (160, 100). The third square starts at y = 120,
// below it, and can be reached only through its callout, whose box (95, 85)-(105, 95) is inside.
// The second square is cut by the slanting left side, with (58, 58) outside and (90, 90) inside,
// and stays unselected.
TEST(VcToolLasso, TheRingEndsAtThePressPointAndSelectsThroughCallouts) {
  EditLayerViewFixture f(GEOM_POLYGON);
  const SelectLayout l = AddSelectSquares(f);
  f.edit->SelectFeature(GEOM_POLYGON, l.tiny);
  auto* callout = new FakeCallout(f.edit, l.other);
  callout->mapRect = SelectClientRect(f, QPoint(95, 85), QPoint(105, 95));
  // The document's window list holds the callout from here on, so the test ends with
  // CloseAllCallouts and doesn't delete it itself.
  f.doc.Windows().callouts.emplace_back(callout);
  f.SetTool(TOOL_LASSO, CM_NONE);

  const QPoint path[] = {{40, 100}, {100, 40}, {160, 100}};
  f.Move(path[0]);
  f.Press(path[0]);
  // The first move repeats the press point and adds nothing: one press and three moves leave 3
  // points in the path, not 4.
  for (const QPoint& at : path) f.Move(at, Qt::NoModifier, Qt::LeftButton);
  // A right click while the left button is down changes nothing.
  f.RightClick(QPoint(160, 100), Qt::NoModifier, Qt::LeftButton);
  EXPECT_EQ(f.ToolId(), TOOL_LASSO);
  EXPECT_EQ(f.ToolAs<VcToolLasso>(TOOL_LASSO).GetPath().size(), 3u);
  // The release is away from the last move, and (170, 120) must not turn up in the ring, which
  // closes with the press point instead.
  f.Release(QPoint(170, 120));

  const std::vector<MapPoint>& ring = f.ToolAs<VcToolLasso>(TOOL_LASSO).GetLastRing();
  ASSERT_EQ(ring.size(), 4u);
  for (int i = 0; i < 3; ++i) ExpectSelectNearPoint(ring[i], f.Map(path[i]));
  ExpectSelectNearPoint(ring.back(), f.Map(path[0]));
  EXPECT_TRUE(f.ToolAs<VcToolLasso>(TOOL_LASSO).GetPath().empty());
  EXPECT_EQ(f.SelectedIds(), std::vector<int>{l.other}) << "the earlier selection went without Ctrl";
  f.doc.CloseAllCallouts();
}

// The press gives one point and the closing adds it again, so the ring has 2 points and encloses
// nothing. The square under (80, 80) was selected before and still drops out: a lasso click
// doesn't pick, it only clears.
TEST(VcToolLasso, AStillClickSendsTwoEqualPoints) {
  EditLayerViewFixture f(GEOM_POLYGON);
  const SelectLayout l = AddSelectSquares(f);
  f.edit->SelectFeature(GEOM_POLYGON, l.big);
  f.SetTool(TOOL_LASSO, CM_NONE);
  f.Click(QPoint(80, 80));
  const std::vector<MapPoint>& ring = f.ToolAs<VcToolLasso>(TOOL_LASSO).GetLastRing();
  ASSERT_EQ(ring.size(), 2u);
  ExpectSelectNearPoint(ring[0], f.Map(QPoint(80, 80)));
  ExpectSelectNearPoint(ring[1], f.Map(QPoint(80, 80)));
  EXPECT_TRUE(f.SelectedIds().empty());
  f.RightClick(QPoint(80, 80));
  EXPECT_EQ(f.ToolId(), TOOL_BROWSE);
}

// A side of 4 pixels is too short however long the other one is, so 4 by 60 sets nothing. The
// bounded tool stops at (199, 199), the last pixel in the window, when the cursor goes on to (260,
// 230).
TEST(VcToolSetRect, ADragOfMoreThanFourPixelsSetsThePrintAreaAndTheToolStays) {
  struct Case {
    const char* name;
    int tool;
    QPoint to;      // from (40, 40)
    QPoint corner;  // the far corner of the print area; (0, 0) for none
  } cases[] = {
      {"80 x 50", TOOL_AREA_RECT, QPoint(120, 90), QPoint(120, 90)},
      {"4 x 60", TOOL_AREA_RECT, QPoint(44, 100), QPoint(0, 0)},
      {"upwards", TOOL_AREA_RECT, QPoint(10, 5), QPoint(10, 5)},
      {"bounded: kept inside the window", TOOL_RECT_PICK, QPoint(260, 230), QPoint(199, 199)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditLayerViewFixture f(GEOM_POLYGON);
    f.SetTool(c.tool, CM_PRINT_AREA);
    f.Drag(QPoint(40, 40), c.to);
    const bool set = c.corner != QPoint(0, 0);
    EXPECT_EQ(f.view->GetPrintAreaMode(), set ? 1 : 0);
    if (set) ExpectSelectNearRect(f.view->GetPrintArea(), SelectClientRect(f, QPoint(40, 40), c.corner));
    EXPECT_EQ(f.ToolId(), c.tool);
    EXPECT_FALSE(f.ToolAs<VcTool>(c.tool).IsRectangleDragging());
  }
}

TEST(VcToolFreehand, ATraceIsShownWhileDrawnAndThenDropped) {
  vntest::ScopedMessageBoxes boxes;
  EditLayerViewFixture f(GEOM_POLYGON);
  AddSelectSquares(f);
  f.SetTool(TOOL_FREEHAND, CM_NONE);
  const QImage before = f.Shown();
  f.Move(QPoint(30, 170));
  f.Press(QPoint(30, 170));
  f.Move(QPoint(100, 170), Qt::NoModifier, Qt::LeftButton);
  f.Move(QPoint(100, 100), Qt::NoModifier, Qt::LeftButton);
  EXPECT_EQ(f.ToolAs<VcToolFreehand>(TOOL_FREEHAND).GetPath().size(), 3u);
  // (65, 170) is midway along the first stretch, from (30, 170) to (100, 170), and below the
  // squares, which end at y = 160, so a change there comes from the trace.
  EXPECT_NE(f.Shown().pixel(65, 170), before.pixel(65, 170)) << "the trace is drawn as it grows";
  f.Release(QPoint(100, 100));
  EXPECT_TRUE(f.ToolAs<VcToolFreehand>(TOOL_FREEHAND).GetPath().empty());
  f.Settle();
  EXPECT_EQ(f.Shown().pixel(65, 170), before.pixel(65, 170)) << "and gone with the release";
  EXPECT_EQ(f.LivePolygons(), 3);
  EXPECT_TRUE(f.SelectedIds().empty());
  EXPECT_EQ(f.edit->GetUndoLog()->GetGroupCount(), 0);
  EXPECT_EQ(f.ToolId(), TOOL_FREEHAND);
}

// Codes 0 to 3 are the corners, bottom left, top left, top right and bottom right as seen in the
// window; 5 to 8 are the left, top, right and bottom edges, 4 is the inside and -1 a miss. Corners
// reach 8 pixels, edges 4: (58, 150) is still the corner and (59, 150) the bottom edge, (54, 100)
// is still the left edge and (55, 100) the inside.
TEST(VcToolPrintMove, TheHitTestPrefersCornersThenEdgesThenTheInside) {
  struct Case {
    QPoint at;
    int code;
  } cases[] = {
      {QPoint(52, 148), 0},   {QPoint(58, 150), 0},   {QPoint(59, 150), 8},   {QPoint(50, 58), 1},
      {QPoint(145, 55), 2},   {QPoint(150, 150), 3},  {QPoint(50, 100), 5},   {QPoint(100, 47), 6},
      {QPoint(153, 100), 7},  {QPoint(100, 154), 8},  {QPoint(100, 156), -1}, {QPoint(54, 100), 5},
      {QPoint(55, 100), 4},   {QPoint(100, 100), 4},  {QPoint(10, 10), -1},   {QPoint(149, 100), 7},
  };
  EditLayerViewFixture f(GEOM_POLYGON);
  f.view->SetPrintArea(1, SelectClientRect(f, QPoint(50, 150), QPoint(150, 50)));
  f.SetTool(TOOL_PRINT_AREA_MOVE, CM_NONE);
  auto& tool = f.ToolAs<VcToolPrintMove>(TOOL_PRINT_AREA_MOVE);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
    f.Move(c.at);
    EXPECT_EQ(tool.GetHitCode(), c.code);
    EXPECT_EQ(tool.HandleUnderCursor(), c.code);
  }
  // Without a print area nothing is hit.
  f.view->SetPrintArea(0, MapRect{});
  f.Move(QPoint(100, 100));
  EXPECT_EQ(tool.GetHitCode(), -1);
}

// An inside drag shifts the frame by the cursor's way, here (+10, -5), but a corner or an edge
// goes to the release point itself. In the second row the grab at (56, 150) is 6 pixels from the
// corner, which still lands on (40, 160) and not on (34, 160), as a shift by the cursor's way
// would give.
TEST(VcToolPrintMove, DragsMoveTheFrameOrASideAndStoreItTheRightWayRound) {
  struct Case {
    const char* name;
    QPoint from, to;
    QPoint corner1, corner2;  // the frame after the drag, as client corners
  } cases[] = {
      {"the inside moves the frame", QPoint(100, 100), QPoint(110, 95), QPoint(60, 145), QPoint(160, 45)},
      {"within 8 pixels the corner wins over the edge", QPoint(56, 150), QPoint(40, 160), QPoint(40, 160),
       QPoint(150, 50)},
      {"an edge drawn across the opposite one", QPoint(50, 100), QPoint(170, 100), QPoint(150, 150),
       QPoint(170, 50)},
      {"a corner drawn across both", QPoint(150, 50), QPoint(30, 170), QPoint(30, 170), QPoint(50, 150)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditLayerViewFixture f(GEOM_POLYGON);
    f.view->SetPrintArea(1, SelectClientRect(f, QPoint(50, 150), QPoint(150, 50)));
    f.SetTool(TOOL_PRINT_AREA_MOVE, CM_NONE);
    f.Drag(c.from, c.to);
    EXPECT_EQ(f.view->GetPrintAreaMode(), 1);
    const MapRect& area = f.view->GetPrintArea();
    // The wanted rectangle is sorted by SelectClientRect, but the stored one must already be in
    // order. The left edge drawn from x = 50 to 170 passes the right one at 150, so the frame has
    // to come back as 150 to 170.
    EXPECT_LE(area.xmin, area.xmax);
    EXPECT_LE(area.ymin, area.ymax);
    ExpectSelectNearRect(area, SelectClientRect(f, c.corner1, c.corner2));
    EXPECT_EQ(f.ToolAs<VcToolPrintMove>(TOOL_PRINT_AREA_MOVE).GetHandle(), -1);
    EXPECT_EQ(f.ToolId(), TOOL_PRINT_AREA_MOVE);
  }
}
