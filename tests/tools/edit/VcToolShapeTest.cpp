// The reshape tools, the vertex-set and node tools and the figure choice dialog, driven with Qt mouse and
// key events on the offscreen view over a user layer.
#include <gtest/gtest.h>

#include "tools/EditToolFixture.h"
#include "TestSupport.h"
#include "platform/windows/ListCtrl.h"
#include "tools/edit/ToolShapeDlg.h"
#include "tools/edit/VcToolShape.h"

using vntest::Sj;

namespace {

// Mouse gestures are sent to editing tools, and the vertices stored in the layer afterwards are
// compared with where the gesture should have put them. Every test builds its own EditToolFixture
// for one geometry, adds figures in client pixels, calls Settle, and selects a tool before the
// first mouse event. Expected positions go through f.At, which turns client pixels into map
// points, so no map scale is written into the tests. Undo group counts show whether a gesture was
// recorded as one step or left no step at all.
constexpr int kReshapeTool = TOOL_RESHAPE;
constexpr int kReshapePolygonTool = TOOL_RESHAPE_POLYGON;

// The tool of type Tool must already be active: the pointer cast gives null for any other type,
// and the result is dereferenced at once.
template <class Tool>
Tool& CurrentTool(EditToolFixture& f) {
  return *dynamic_cast<Tool*>(f.Track().GetTool());
}

// All three lines end at the shared point, so one click cannot tell which is meant and the tool
// opens the choice dialog. The choice then has to outlive the click: the later drag from the same
// point moves the chosen line's end and leaves the other two in place.
TEST(VcToolShape, AVertexOfThreeLinesAsksWhichAndTheChosenLineIsDraggedNext) {
  EditToolFixture f(GEOM_LINE);
  const QPoint shared(80, 90);
  f.AddLine({QPoint(30, 40), shared});
  f.AddLine({QPoint(150, 40), shared});
  f.AddLine({QPoint(90, 170), shared});
  f.Settle();
  f.SetTool(kReshapeTool);

  std::vector<int> rows;
  std::vector<std::string> positions;
  int chosenLine = 0;
  double opacity = 0.0;
  {
    // The dialog is modal, so this lambda runs while LeftClick is still in progress and must be
    // installed before it. What it reads goes into locals declared outside the block, because the
    // dialog is checked further after the click has returned.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      auto& dlg = dynamic_cast<CToolShapeDlg&>(d);
      EXPECT_EQ(dlg.TemplateId(), 532);
      opacity = dlg.windowOpacity();
      vn::CListCtrl* list = dlg.List();
      for (int i = 0; i < list->GetItemCount(); ++i) {
        // Column 0 holds the line's index as text, which is why it can be used directly to look up
        // Lines() below.
        rows.push_back(std::atoi(list->GetItemText(i, 0).c_str()));
        positions.push_back(list->GetItemText(i, 1));
      }
      // Down to the second row, as the user would with the arrow key.
      f.Key(list, Qt::Key_Down);
      // The first Down may land on row 0 if no row was current, or already on row 1. The second
      // press is sent just in the former case, so both starts end on row 1.
      if (dlg.GetChosenRows() == std::vector<int>{0}) f.Key(list, Qt::Key_Down);
      ASSERT_EQ(dlg.GetChosenRows(), std::vector<int>{1});
      chosenLine = rows[1];
      EXPECT_EQ(f.edit->Lines()[chosenLine].status, ST_SELECTED) << "the chosen line shows selected at once";
      d.PressOK();
    });
    f.LeftClick(shared);
  }
  ASSERT_EQ(rows.size(), 3u);
  // 160/255 is about 0.627. The tolerance of 0.01 is wider than one 8-bit step, about 0.004, so
  // rounding of the stored opacity passes.
  EXPECT_NEAR(opacity, 160.0 / 255.0, 0.01);
  for (const std::string& p : positions) EXPECT_EQ(p, Sj("終点"));
  EXPECT_EQ(f.UndoGroups(), 0) << "a click moves nothing";

  const QPoint target(120, 130);
  // No dialog hook is installed any more: the press has to take the vertex of the line chosen
  // before, without asking again.
  f.Drag(shared, target);
  for (int line = 1; line <= 3; ++line) {
    SCOPED_TRACE(line);
    const MapPoint end = f.LinePoints(line).back();
    ExpectMapPoint(end, f.At(line == chosenLine ? target : shared));
  }
  EXPECT_EQ(f.NewestUndoGroup(), Sj("補間点の移動"));
  EXPECT_EQ(f.UndoGroups(), 1);
}

// Highlighting a row already selects its figure in the layer, so Cancel has to undo that selection
// as well as close the dialog. The hook first tries OK with no row, which shows the message and
// keeps the dialog open, then picks a row and cancels.
TEST(VcToolShape, CancellingTheFigureChoiceClearsTheSelectionItShowed) {
  EditToolFixture f(GEOM_LINE);
  const QPoint shared(80, 90);
  f.AddLine({QPoint(30, 40), shared});
  f.AddLine({QPoint(150, 40), shared});
  f.Settle();
  f.SetTool(kReshapeTool);
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto& dlg = dynamic_cast<CToolShapeDlg&>(d);
    d.PressOK();
    EXPECT_FALSE(d.IsEnded()) << "OK with no row chosen keeps the dialog";
    f.Key(dlg.List(), Qt::Key_Down);
    EXPECT_EQ(dlg.GetChosenRows().size(), 1u);
    d.PressCancel();
  });
  f.LeftClick(shared);
  EXPECT_EQ(boxes.OnlyText(), Sj("図形を選択してください。"));
  EXPECT_FALSE(f.edit->HasSelection());
}

// A ring stores its first vertex again as its last, so moving that corner has to change both
// copies or the ring would open. Its neighbours are the second vertex, b, and the one before the
// closing copy, d.
TEST(VcToolShape, DraggingARingsClosingVertexBandsToItsNeighboursAndMovesBothEnds) {
  EditToolFixture f(GEOM_POLYGON);
  const QPoint a(60, 60), b(60, 140), c(140, 140), d(140, 60);
  const int polygon = f.AddPolygon({a, b, c, d});
  f.Settle();
  f.SetTool(kReshapeTool);
  const int ring = f.edit->Polygons()[polygon].rings.front();

  const QImage before = f.Shown();
  const QPoint target(40, 30);
  f.Press(a);
  f.DragTo(target);
  // The picked kind and the rubber points are read between DragTo and Release, while the drag is
  // still under way.
  auto& tool = CurrentTool<VcToolShape>(f);
  EXPECT_EQ(tool.GetPickedKind(), 3) << "a ring's first vertex is an inner vertex";
  const std::vector<MapPoint> rubber = tool.GetRubberPoints();
  ASSERT_EQ(rubber.size(), 2u);
  ExpectMapPoint(rubber[0], f.At(b));
  ExpectMapPoint(rubber[1], f.At(d));
  // The bands on the screen: half way from each neighbour to the cursor.
  const QImage during = f.Shown();
  for (const QPoint& n : {b, d}) {
    // For b this is ((60,140) + (40,30)) / 2 = (50,85), and for d it is (90,45). Both points lie
    // on the bands and away from the polygon's original edges.
    const QPoint mid = (n + target) / 2;
    EXPECT_NE(during.pixel(mid), before.pixel(mid)) << mid.x() << "," << mid.y();
  }
  f.Release(target);
  const std::vector<MapPoint> pts = f.LinePoints(ring);
  ExpectMapPoint(pts.front(), f.At(target));
  ExpectMapPoint(pts.back(), f.At(target));
  f.view->grab();
  const QImage after = f.Shown();
  EXPECT_EQ(after.pixel(QPoint(100, 30)), before.pixel(QPoint(100, 30))) << "no band is left on the map";
}

TEST(VcToolShape, AVertexSharedByTwoPolygonsMovesInBothInOneUndoStep) {
  EditToolFixture f(GEOM_POLYGON);
  const QPoint top(100, 50), bottom(100, 150);
  const int left = f.AddPolygon({QPoint(40, 50), QPoint(40, 150), bottom, top});
  const int right = f.AddPolygon({top, bottom, QPoint(160, 150), QPoint(160, 50)});
  f.Settle();
  f.SetTool(kReshapePolygonTool);
  // A text snapshot of the layer, compared again after the undo to show that one step restores
  // both polygons.
  const std::string before = genedit::Picture(*f.edit);

  const QPoint target(120, 40);
  f.Drag(top, target);
  for (int polygon : {left, right}) {
    SCOPED_TRACE(polygon);
    const std::vector<MapPoint> ring = f.LinePoints(f.edit->Polygons()[polygon].rings.front());
    int at = 0;
    for (const MapPoint& v : ring) at += v == f.At(target) ? 1 : 0;
    // The count may exceed one: the right polygon was given starting at the shared corner, so its
    // ring can hold the moved point both first and as the closing copy.
    EXPECT_GE(at, 1);
    for (const MapPoint& v : ring) EXPECT_FALSE(v == f.At(top));
  }
  EXPECT_EQ(f.UndoGroups(), 1);
  EXPECT_EQ(f.NewestUndoGroup(), Sj("面の形状変更"));
  f.doc.OnEditUndo();
  EXPECT_EQ(genedit::Picture(*f.edit), before);
}

// The press at (70,100) is on the segment from (40,100) to (160,100), 30 pixels from the nearer
// end, so it takes the segment and not a vertex. In the polygon case that segment borders both
// rings, and each must gain the same new vertex or the common edge would split apart.
TEST(VcToolShape, ASegmentPressReleasedElsewhereInsertsAtTheReleasePoint) {
  struct Case {
    const char* name;
    int geom;
    int tool;
  } cases[] = {
      {"line", GEOM_LINE, kReshapeTool},
      {"shared ring edge", GEOM_POLYGON, kReshapePolygonTool},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditToolFixture f(c.geom);
    std::vector<int> lines;
    if (c.geom == GEOM_LINE) {
      lines.push_back(f.AddLine({QPoint(40, 100), QPoint(160, 100)}));
    } else {
      const int l = f.AddPolygon({QPoint(40, 100), QPoint(100, 160), QPoint(160, 100)});
      const int r = f.AddPolygon({QPoint(40, 100), QPoint(160, 100), QPoint(100, 40)});
      lines = {f.edit->Polygons()[l].rings.front(), f.edit->Polygons()[r].rings.front()};
    }
    f.Settle();
    f.SetTool(c.tool);
    std::vector<std::size_t> counts;
    // Counts are taken before the drag and compared as a difference of one, so a ring's closing
    // copy needs no special handling.
    for (int l : lines) counts.push_back(f.LinePoints(l).size());
    const QPoint release(110, 70);
    f.Drag(QPoint(70, 100), release);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::vector<MapPoint> pts = f.LinePoints(lines[i]);
      ASSERT_EQ(pts.size(), counts[i] + 1);
      int found = 0;
      for (const MapPoint& v : pts) found += v == f.At(release) ? 1 : 0;
      EXPECT_EQ(found, 1) << "inserted where the button came up";
      for (const MapPoint& v : pts) EXPECT_FALSE(v == f.At(QPoint(70, 100)));
    }
    EXPECT_EQ(f.UndoGroups(), 1);
  }
}

// The release at (133,62) is 3 pixels right of and 2 below the other line's end at (130,60). A
// plain drag is pulled onto (130,60); with Ctrl the vertex takes x from 133, keeps its own y of
// 100, and ignores the nearby end.
TEST(VcToolShape, CtrlAtThePressKeepsTheVertexYAndSkipsTheSnap) {
  struct Case {
    const char* name;
    Qt::KeyboardModifiers mods;
    bool locked;
  } cases[] = {
      {"plain drag snaps", Qt::NoModifier, false},
      {"Ctrl drag moves along x only", Qt::ControlModifier, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditToolFixture f(GEOM_LINE);
    const QPoint vertex(50, 100), snapTarget(130, 60);
    const int line = f.AddLine({QPoint(30, 150), vertex, QPoint(70, 160)});
    f.AddLine({snapTarget, QPoint(170, 30)});
    f.edit->SetSnapFlags(1);
    f.Settle();
    f.SetTool(kReshapeTool);
    const QPoint release = snapTarget + QPoint(3, 2);
    f.Press(vertex, c.mods);
    f.DragTo(release, c.mods);
    f.Release(release, c.mods);
    const MapPoint moved = f.LinePoints(line)[1];
    if (c.locked) {
      ExpectMapPoint(moved, MapPoint{f.At(release).x, f.At(vertex).y});
    } else {
      ExpectMapPoint(moved, f.At(snapTarget));
    }
  }
}

// A line keeps at least two vertices. The rectangle covers both ends of the short line, which
// stays at 2, and two of the long line's three vertices, which drops to 2. A right click that
// deletes something keeps the reshape tool; one that deletes nothing returns to the browse tool.
TEST(VcToolShape, RightClicksAndRectanglesDeleteOnlyWhatMayGo) {
  struct Case {
    const char* name;
    bool rectangle;
    QPoint from, to;
    std::size_t shortLine, longLine;  // vertex counts after
    int toolAfter;
  } cases[] = {
      {"rectangle over both lines", true, QPoint(20, 20), QPoint(180, 120), 2, 2, kReshapeTool},
      {"click on an inner vertex", false, QPoint(100, 110), QPoint(100, 110), 2, 2, kReshapeTool},
      {"click on a two-vertex line's end: nothing goes", false, QPoint(40, 50), QPoint(40, 50), 2, 3,
       VcTrack::kBrowseTool},
      {"click on nothing", false, QPoint(180, 180), QPoint(180, 180), 2, 3, VcTrack::kBrowseTool},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditToolFixture f(GEOM_LINE);
    const int shortLine = f.AddLine({QPoint(40, 50), QPoint(160, 50)});
    const int longLine = f.AddLine({QPoint(40, 110), QPoint(100, 110), QPoint(160, 160)});
    f.Settle();
    f.SetTool(kReshapeTool);
    if (c.rectangle) {
      f.RightDrag(c.from, c.to);
    } else {
      f.RightClick(c.from);
    }
    EXPECT_EQ(f.LinePoints(shortLine).size(), c.shortLine);
    EXPECT_EQ(f.LinePoints(longLine).size(), c.longLine);
    EXPECT_EQ(f.ToolId(), c.toolAfter);
  }
}

TEST(VcToolShape, ALeftRectangleGathersVerticesThatAreDraggedTogether) {
  EditToolFixture f(GEOM_LINE);
  const int a = f.AddLine({QPoint(40, 40), QPoint(80, 60), QPoint(160, 40)});
  const int b = f.AddLine({QPoint(40, 160), QPoint(90, 70), QPoint(160, 160)});
  f.Settle();
  f.SetTool(kReshapeTool);
  // The drag starts on an empty spot, so it draws a rectangle instead of moving a vertex. It spans
  // x 70 to 100 and y 55 to 80, which holds (80,60) and (90,70) but no other vertex.
  f.Drag(QPoint(70, 80), QPoint(100, 55));
  auto& tool = CurrentTool<VcToolShape>(f);
  ASSERT_EQ(tool.GetSetPoints().size(), 2u);
  EXPECT_EQ(f.UndoGroups(), 0);
  // A magenta handle on each gathered vertex.
  f.view->grab();
  const QImage shown = f.Shown();
  for (const QPoint& v : {QPoint(80, 60), QPoint(90, 70)}) {
    int magenta = 0;
    for (int dy = -6; dy <= 6; ++dy) {
      // The mask drops the alpha byte before the colour is compared. The window is 13 by 13
      // pixels, 169 in all, of which at least 20 must be magenta.
      for (int dx = -6; dx <= 6; ++dx) magenta += (shown.pixel(v + QPoint(dx, dy)) & 0xFFFFFF) == 0xFF00FF ? 1 : 0;
    }
    EXPECT_GE(magenta, 20) << v.x() << "," << v.y();
  }

  // Pressing one gathered vertex drags the whole set by the same offset, here (10,30) pixels, so
  // (90,70) goes to (100,100). The set is emptied once the drag is done.
  f.Drag(QPoint(80, 60), QPoint(90, 90));
  EXPECT_TRUE(tool.GetSetPoints().empty());
  const MapPoint offset{f.At(QPoint(90, 90)).x - f.At(QPoint(80, 60)).x,
                        f.At(QPoint(90, 90)).y - f.At(QPoint(80, 60)).y};
  ExpectMapPoint(f.LinePoints(a)[1], MapPoint{f.At(QPoint(80, 60)).x + offset.x, f.At(QPoint(80, 60)).y + offset.y},
                  1e-9);
  ExpectMapPoint(f.LinePoints(b)[1], MapPoint{f.At(QPoint(90, 70)).x + offset.x, f.At(QPoint(90, 70)).y + offset.y},
                  1e-9);
  ExpectMapPoint(f.LinePoints(a)[0], f.At(QPoint(40, 40)));
  EXPECT_EQ(f.UndoGroups(), 1);
  EXPECT_EQ(f.NewestUndoGroup(), Sj("補間点の一括移動"));
}

// The same tool is tried on a line's end, which stays put, and then on an inner vertex, which
// moves. The first drag must leave neither an empty undo group nor a raised modified count, so
// both counters read exactly 1 after the second.
TEST(VcToolMoveNode, ANodeDragChangesNothingAndLeavesNoStepWhileAVertexMoves) {
  EditToolFixture f(GEOM_LINE);
  const int line = f.AddLine({QPoint(40, 100), QPoint(100, 60), QPoint(160, 100)});
  f.Settle();
  f.SetTool(TOOL_MOVE_NODE);
  const std::string before = genedit::Picture(*f.edit);
  f.Drag(QPoint(40, 100), QPoint(60, 140));
  EXPECT_EQ(genedit::Picture(*f.edit), before);
  EXPECT_EQ(f.UndoGroups(), 0);
  EXPECT_EQ(f.edit->GetModifiedCount(), 0) << "a node move that changed nothing leaves the layer unmodified";

  f.Drag(QPoint(100, 60), QPoint(110, 30));
  ExpectMapPoint(f.LinePoints(line)[1], f.At(QPoint(110, 30)));
  EXPECT_EQ(f.UndoGroups(), 1);
  EXPECT_EQ(f.edit->GetModifiedCount(), 1);
}

TEST(VcToolMoveBend, APolygonOfCornersGathersTheVerticesInsideForOneDrag) {
  EditToolFixture f(GEOM_LINE);
  const int line = f.AddLine({QPoint(40, 100), QPoint(80, 90), QPoint(100, 110), QPoint(160, 100)});
  f.Settle();
  f.SetTool(TOOL_MOVE_BEND);
  for (const QPoint& corner : {QPoint(70, 70), QPoint(70, 130), QPoint(120, 130), QPoint(120, 70)}) {
    f.LeftClick(corner);
  }
  // The right click closes the polygon: the corners are discarded and the vertices inside become
  // the set. (80,90) and (100,110) lie within x 70 to 120 and y 70 to 130, while the line's ends
  // at x 40 and 160 do not.
  f.RightClick(QPoint(120, 70));
  auto& tool = CurrentTool<VcToolMoveBend>(f);
  ASSERT_EQ(tool.GetSetPoints().size(), 2u);
  EXPECT_TRUE(tool.GetCorners().empty());
  f.Drag(QPoint(80, 90), QPoint(80, 80));
  const std::vector<MapPoint> pts = f.LinePoints(line);
  // The shift is measured in map units from two converted points, so the check holds whichever way
  // the map's y axis runs.
  const double dy = f.At(QPoint(80, 80)).y - f.At(QPoint(80, 90)).y;
  EXPECT_NEAR(pts[1].y, f.At(QPoint(80, 90)).y + dy, 1e-9);
  EXPECT_NEAR(pts[2].y, f.At(QPoint(100, 110)).y + dy, 1e-9);
  ExpectMapPoint(pts[0], f.At(QPoint(40, 100)));
  EXPECT_EQ(f.UndoGroups(), 1);
}

}  // namespace

namespace {

TEST(VcToolShape, ADoubleClickMovesNothingAndARightDoubleClickLeavesTheTool) {
  EditToolFixture f(GEOM_LINE);
  const int line = f.AddLine({QPoint(40, 100), QPoint(100, 60), QPoint(160, 100)});
  f.Settle();
  f.SetTool(kReshapeTool);
  const std::string before = genedit::Picture(*f.edit);
  f.LeftDoubleClick(QPoint(100, 60));
  EXPECT_EQ(genedit::Picture(*f.edit), before);
  EXPECT_EQ(f.UndoGroups(), 0);

  // Raw events spell out the exact sequence. The release carries NoButton as its held buttons,
  // since Qt leaves the button just released out of that state.
  f.Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(180, 180));
  f.Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(180, 180));
  ASSERT_EQ(f.ToolId(), VcTrack::kBrowseTool) << "a right click on nothing leaves the tool";
  f.SetTool(kReshapeTool);
  // A right double click on a vertex: the first click deletes it, the second returns to the browse tool.
  f.Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(100, 60));
  f.Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(100, 60));
  // Qt delivers the second press of a double click as MouseButtonDblClick, not as another
  // MouseButtonPress, so the tool has to handle leaving there. The first click has already cut the
  // line from 3 vertices to 2, and the second must not remove more.
  f.Mouse(QEvent::MouseButtonDblClick, Qt::RightButton, Qt::RightButton, QPoint(100, 60));
  f.Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(100, 60));
  EXPECT_EQ(f.LinePoints(line).size(), 2u);
  EXPECT_EQ(f.ToolId(), VcTrack::kBrowseTool);
}

}  // namespace
