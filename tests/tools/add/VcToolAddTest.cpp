// The feature drawing tools and the polygon split tool, driven with real Qt mouse and key events on the
// offscreen map view: what they hand to the edit layer, snapping, the horizontal lock, Backspace, the
// right-click rules, gestures in the middle of a shape, the attribute tooltip and a tool switch mid-shape.
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/TipWnd.h"
#include "document/DocFakes.h"
#include "view/track/EditCommandMode.h"
#include "document/PaintProbe.h"
#include "layer/PuxUndo.h"
#include "mapview/PuxView.h"
#include "tools/numeric/AddRectDlg.h"
#include "tools/numeric/NumericInputDialogSet.h"
#include "tools/EditLayerViewFixture.h"
#include "tools/ToolTable.h"
#include "tools/add/VcToolAdd.h"
#include "tools/edit/VcToolSplitPol.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "userlayer/GenEditTestUtil.h"
#include "userlayer/GenTestUtil.h"
#include "view/track/ToolIds.h"
#include "view/track/VcTrack.h"

using vntest::Sj;

namespace {

// The edit-layer view with one drawing tool chosen and the cursor over the middle of the map.
struct DrawFixture : EditLayerViewFixture {
  // The tool is chosen before the cursor is placed, so a test starts with the tool already
  // current. No move is sent through the fixture here, which lets tests take a picture of the map
  // before their first Move.
  DrawFixture(int geom, int tool, int mode) : EditLayerViewFixture(geom) {
    SetTool(tool, mode);
    CursorAt(100, 100);
  }

  // The document takes ownership of the layer through the move, so the returned pointer is only
  // borrowed and must not be used after the document drops it. The drawer is attached first
  // because it needs the layer's address while the local pointer still holds it.
  Gen* AddUserLayer(int geom, const char* path) {
    auto g = gentest::NewDegreeLayer(geom, path);
    g->SetDrawer(std::make_unique<GenDraw>(view.get(), g.get()));
    return static_cast<Gen*>(doc.AddLayer(std::move(g), doc.UserLayers()));
  }
  template <class Tool>
  Tool& ToolAs() const {
    // The result of the cast is dereferenced without a check, so call this only while the current
    // tool really is a Tool. Tests that switch tools ask again instead of keeping the reference.
    return *dynamic_cast<Tool*>(Track().GetTool());
  }
  // Takes widget pixels, like Click and Move. QCursor works in screen coordinates, hence the
  // conversion.
  void CursorAt(int x, int y) { QCursor::setPos(view->mapToGlobal(QPoint(x, y))); }
  // A move onto the point first, as the mouse gets there.
  void RightClick(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Move(at, mods);
    // The qualified name is needed because this method hides the base one of the same name; a
    // plain call would recurse without end.
    EditLayerViewFixture::RightClick(at, mods);
  }
  // sendEvent delivers at once and leaves the event with the caller, so both events can live on
  // the stack and a test can read the tool's vertices on the next line.
  void Backspace() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, 22, 0, 0);
    QApplication::sendEvent(view.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier, 22, 0, 0);
    QApplication::sendEvent(view.get(), &release);
  }
};

// The outer ring of the first live polygon.
std::vector<MapPoint> FirstPolygonRing(const Gen& g) {
  // Records are numbered from 1, so the loop includes Count(). A deleted polygon keeps its record
  // and is passed over by status. The polygon holds only indices of rings; the points are copied
  // from the line record that the first index names. With no live polygon the result is empty, so
  // callers assert the size before indexing.
  for (int i = 1; i <= g.Polygons().Count(); ++i) {
    const GENPOL& p = g.Polygons()[i];
    if (p.status == ST_DELETED || p.rings.empty()) continue;
    const GenVertices& ring = g.Lines()[p.rings.front()].points;
    return {ring.begin(), ring.end()};
  }
  return {};
}

// Goes by status instead of returning Count(), because a record marked ST_DELETED still takes up
// an index. This is what lets a test expect 0 after an undo.
int LivePointCount(const Gen& g) {
  int n = 0;
  for (int i = 1; i <= g.Points().Count(); ++i) n += g.Points()[i].status != ST_DELETED ? 1 : 0;
  return n;
}

// Same rule as LivePointCount. Both share one signature so that a case table can hold either as a
// function pointer.
int LiveTextCount(const Gen& g) {
  int n = 0;
  for (int i = 1; i <= g.Texts().Count(); ++i) n += g.Texts()[i].status != ST_DELETED ? 1 : 0;
  return n;
}

// Allows only the few units in the last place that EXPECT_DOUBLE_EQ grants. A vertex that is even
// one pixel off therefore fails.
void ExpectSamePoint(const MapPoint& a, const MapPoint& b) {
  EXPECT_DOUBLE_EQ(a.x, b.x);
  EXPECT_DOUBLE_EQ(a.y, b.y);
}

TEST(VcToolAdd, ALineOfThreeClicksIsAddedAtTheRightClickAndUndoneAsOneStep) {
  DrawFixture f(GEOM_LINE, TOOL_ADD_LINE, CM_ADD_LINE);
  const QPoint clicks[] = {{40, 50}, {120, 60}, {150, 140}};
  EXPECT_EQ(f.TooltipState(), 1);
  // Each click only stores a vertex in the tool. The layer stays empty until the right click hands
  // the whole line over, which is why the vertices are read from the tool here.
  for (const QPoint& at : clicks) f.Click(at);
  EXPECT_EQ(f.ToolAs<VcToolAddArc>().GetVertices().size(), 3u);
  EXPECT_EQ(f.TooltipState(), 0) << "no attribute tooltips over a shape being drawn";
  EXPECT_TRUE(f.LiveLines().empty()) << "nothing is added before the right click";
  // The right click lands on the last vertex. The line must still have three points afterwards, so
  // finishing adds no vertex of its own.
  f.RightClick(QPoint(150, 140));

  const auto lines = f.LiveLines();
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 3u);
  for (int i = 0; i < 3; ++i) ExpectSamePoint(lines[0][i], f.Map(clicks[i]));
  EXPECT_EQ(f.NewestUndoGroup(), Sj("線の追加"));
  EXPECT_EQ(f.Track().GetToolId(), TOOL_ADD_LINE) << "the tool stays for the next line";
  EXPECT_TRUE(f.ToolAs<VcToolAddArc>().GetVertices().empty());
  EXPECT_EQ(f.TooltipState(), 1);

  // A single undo must remove all three points, which shows that the line went into the log as one
  // group.
  f.doc.OnEditUndo();
  EXPECT_TRUE(f.LiveLines().empty());
}

TEST(VcToolAdd, RightClickWithTooFewVerticesDropsTheShapeOrLeavesTheTool) {
  struct Case {
    const char* name;
    int geom;
    int tool;
    int mode;
    // Each count is below what the shape needs: two vertices for a line or a rectangle, three for
    // a polygon. With none at all the right click means leaving the tool, and with too few it only
    // drops them.
    int clicks;
    int expectedTool;  // after the right click
  } cases[] = {
      {"line, no vertex: browse tool", GEOM_LINE, TOOL_ADD_LINE, CM_ADD_LINE, 0, VcTrack::kBrowseTool},
      {"line, one vertex: dropped", GEOM_LINE, TOOL_ADD_LINE, CM_ADD_LINE, 1, TOOL_ADD_LINE},
      {"polygon, no vertex: browse tool", GEOM_POLYGON, TOOL_ADD_POLYGON, CM_ADD_POLYGON, 0, VcTrack::kBrowseTool},
      {"polygon, two vertices: dropped", GEOM_POLYGON, TOOL_ADD_POLYGON, CM_ADD_POLYGON, 2, TOOL_ADD_POLYGON},
      {"rectangle, no vertex: browse tool", GEOM_POLYGON, TOOL_ADD_RECT, CM_NONE, 0, VcTrack::kBrowseTool},
      {"rectangle, one vertex: dropped", GEOM_POLYGON, TOOL_ADD_RECT, CM_NONE, 1, TOOL_ADD_RECT},
      {"split, one vertex: dropped", GEOM_POLYGON, TOOL_SPLIT_POLYGON, CM_NONE, 1, TOOL_SPLIT_POLYGON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case starts with an empty undo log and an empty layer, so the zero
    // counts below can't be affected by the case before.
    DrawFixture f(c.geom, c.tool, c.mode);
    // Taken with the tool already chosen but nothing drawn, so that any later difference comes
    // from the shape itself.
    const QImage before = f.Shown();
    // The clicks go to (50, 60) and then (110, 90), far enough apart to count as separate
    // vertices, and away from the right click at (150, 150).
    for (int i = 0; i < c.clicks; ++i) f.Click(QPoint(50 + 60 * i, 60 + 30 * i));
    f.RightClick(QPoint(150, 150));
    EXPECT_EQ(f.Track().GetToolId(), c.expectedTool);
    EXPECT_TRUE(f.LiveLines().empty());
    EXPECT_EQ(f.LivePolygons(), 0);
    EXPECT_EQ(f.edit->GetUndoLog()->GetGroupCount(), 0);
    EXPECT_EQ(f.TooltipState(), 1);
    if (c.expectedTool != VcTrack::kBrowseTool) {
      // The crosses, segments and bands went with the repaint.
      f.Settle();
      EXPECT_EQ(f.Shown(), before);
    }
  }
}

TEST(VcToolAdd, APolygonOfThreeClicksIsSentClosedAsFourPoints) {
  DrawFixture f(GEOM_POLYGON, TOOL_ADD_POLYGON, CM_ADD_POLYGON);
  const QPoint clicks[] = {{40, 50}, {150, 50}, {100, 150}};
  for (const QPoint& at : clicks) f.Click(at);
  EXPECT_EQ(f.TooltipState(), 0);
  f.RightClick(QPoint(100, 150));

  ASSERT_EQ(f.LivePolygons(), 1);
  const std::vector<MapPoint> ring = FirstPolygonRing(*f.edit);
  // Three clicks give four points because the first is repeated at the end to close the ring.
  ASSERT_EQ(ring.size(), 4u);
  ExpectSamePoint(ring.front(), ring.back());
  // The ring may be stored either way round; it holds the three clicked points.
  for (const QPoint& at : clicks) {
    const MapPoint m = f.Map(at);
    bool found = false;
    // Exact equality works because the view has not moved since the clicks, so Map gives the same
    // coordinates for the same pixel again.
    for (const MapPoint& v : ring) found = found || (v.x == m.x && v.y == m.y);
    EXPECT_TRUE(found) << at.x() << "," << at.y();
  }
  EXPECT_EQ(f.NewestUndoGroup(), Sj("面の追加"));
  EXPECT_EQ(f.TooltipState(), 1);
  f.doc.OnEditUndo();
  EXPECT_EQ(f.LivePolygons(), 0);
}

TEST(VcToolAdd, ACtrlClickKeepsTheYOfThatVertexForTheNextOne) {
  DrawFixture f(GEOM_LINE, TOOL_ADD_LINE, CM_ADD_LINE);
  // Ctrl on this click arms the lock for the next vertex only. The click at (130, 150) then keeps
  // its own x but takes the y of pixel row 60, and it releases the lock as well.
  f.Click(QPoint(40, 60), Qt::ControlModifier);
  EXPECT_TRUE(f.ToolAs<VcToolAddArc>().IsHorizontalLock());
  f.Click(QPoint(130, 150));
  EXPECT_FALSE(f.ToolAs<VcToolAddArc>().IsHorizontalLock());
  // Without the lock the third vertex goes where clicked.
  f.Click(QPoint(160, 30));
  f.RightClick(QPoint(160, 30));

  const auto lines = f.LiveLines();
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 3u);
  ExpectSamePoint(lines[0][0], f.Map(QPoint(40, 60)));
  // The two coordinates are checked against different pixels: x comes from the click itself, y
  // from the locked first vertex.
  EXPECT_DOUBLE_EQ(lines[0][1].x, f.Map(QPoint(130, 150)).x);
  EXPECT_DOUBLE_EQ(lines[0][1].y, f.Map(QPoint(40, 60)).y);
  ExpectSamePoint(lines[0][2], f.Map(QPoint(160, 30)));
}

TEST(VcToolAdd, AClickNearASnappingLayerTakesItsVertexOrSegmentPoint) {
  enum Expect { kVertex, kOnSegment, kWhereClicked };
  struct Case {
    const char* name;
    int snapFlags;
    // The first click is 3 and 2 pixels off the vertex at (100, 100), about 3.6 in all. The click
    // at (62, 139) is under one pixel from the segment from (20, 180) to (100, 100), but more than
    // 50 from either end, so only the segment is in reach.
    QPoint click;
    Expect expect;
    const char* tip;
  } cases[] = {
      {"near the vertex", 3, QPoint(103, 102), kVertex, "snap"},
      {"near the segment, far from the vertices", 3, QPoint(62, 139), kOnSegment, "snap 線分"},
      {"snapping off", 0, QPoint(103, 102), kWhereClicked, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawFixture f(GEOM_LINE, TOOL_ADD_LINE, CM_ADD_LINE);
    Gen* lines = f.AddUserLayer(GEOM_LINE, "/data/snap.gen");
    const MapPoint start = f.Map(QPoint(20, 180)), vertex = f.Map(QPoint(100, 100));
    gentest::AddLine(*lines, {start, vertex, f.Map(QPoint(180, 180))}, 1);
    // One attribute record is added to go with the one line.
    lines->AppendAttributeRecords(1);
    lines->SetSnapFlags(c.snapFlags);
    // The snap layer has to be settled before the first move, as the tip is read straight after
    // it.
    f.Settle(*lines);

    f.Move(c.click);
    EXPECT_EQ(f.ToolAs<VcToolAddArc>().GetTip()->GetText(), Sj(c.tip));
    f.Click(c.click);
    // This second vertex is more than 90 pixels from the snap line, so it can't snap and only
    // serves to make the line complete. The vertex under test is the first one.
    f.Click(QPoint(40, 30));
    f.RightClick(QPoint(40, 30));
    const auto added = f.LiveLines();
    ASSERT_EQ(added.size(), 1u);
    const MapPoint got = added[0][0];
    if (c.expect == kVertex) {
      ExpectSamePoint(got, vertex);
    } else if (c.expect == kOnSegment) {
      // Twice the area of the triangle made by start, vertex and the point found; it is zero when
      // the three lie on one line. As a product of two coordinate differences it is in squared map
      // units, hence the very small tolerance.
      const double cross = (vertex.x - start.x) * (got.y - start.y) - (vertex.y - start.y) * (got.x - start.x);
      EXPECT_NEAR(cross, 0.0, 1e-12);
      // A point taken where clicked would keep the click's x. The change shows that it was moved
      // onto the segment.
      EXPECT_NE(got.x, f.Map(c.click).x);
    } else {
      ExpectSamePoint(got, f.Map(c.click));
    }
  }
}

TEST(VcToolAdd, BackspaceDropsTheLastVertexButNeverTheOnlyOne) {
  DrawFixture f(GEOM_LINE, TOOL_ADD_LINE, CM_ADD_LINE);
  f.Click(QPoint(40, 50));
  // With a single vertex Backspace must change nothing. The same vertex is then expected as the
  // start of the finished line.
  f.Backspace();
  EXPECT_EQ(f.ToolAs<VcToolAddArc>().GetVertices().size(), 1u);
  f.Click(QPoint(120, 60));
  f.Click(QPoint(150, 140));
  f.Move(QPoint(170, 100));
  // Three vertices go down to two, which is still enough for a line, so the right click below adds
  // it instead of dropping it.
  f.Backspace();
  EXPECT_EQ(f.ToolAs<VcToolAddArc>().GetVertices().size(), 2u);
  f.RightClick(QPoint(170, 100));
  const auto lines = f.LiveLines();
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 2u);
  ExpectSamePoint(lines[0][0], f.Map(QPoint(40, 50)));
  ExpectSamePoint(lines[0][1], f.Map(QPoint(120, 60)));
}

TEST(VcToolAdd, BackspaceInThePolygonToolKeepsTheSegmentsAndBandsRight) {
  // Drawn and dropped with Backspace on the way, the shape leaves no band or cross behind.
  DrawFixture f(GEOM_POLYGON, TOOL_ADD_POLYGON, CM_NONE);
  const QImage before = f.Shown();
  // Compares with the untouched picture instead of looking for a colour, so the checks don't
  // depend on how segments and bands are drawn.
  auto marked = [&](QPoint at) { return f.Shown().pixel(at) != before.pixel(at); };
  f.Click(QPoint(40, 50));
  f.Click(QPoint(150, 50));
  f.Click(QPoint(100, 150));
  f.Move(QPoint(60, 120));
  // The probes are midpoints. The first segment runs from (40, 50) to (150, 50), so its middle is
  // (95, 50); the band from (100, 150) to the cursor at (60, 120) has its middle at (80, 135).
  EXPECT_TRUE(marked(QPoint(95, 50))) << "first segment";
  EXPECT_TRUE(marked(QPoint(125, 100))) << "second segment";
  EXPECT_TRUE(marked(QPoint(80, 135))) << "band to the cursor";
  EXPECT_TRUE(marked(QPoint(50, 85))) << "closing band";
  f.Backspace();
  // The move makes the tool draw its bands anew from the vertex that is now last. From (150, 50)
  // to (70, 130) the middle is (110, 90), and the closing band back to (40, 50) passes (55, 90).
  f.Move(QPoint(70, 130));
  EXPECT_EQ(f.ToolAs<VcToolAddPol>().GetVertices().size(), 2u);
  EXPECT_TRUE(marked(QPoint(95, 50)));
  EXPECT_FALSE(marked(QPoint(125, 100))) << "the dropped vertex's segment";
  EXPECT_FALSE(marked(QPoint(80, 135))) << "the old band";
  EXPECT_TRUE(marked(QPoint(110, 90))) << "the band from the new last vertex";
  EXPECT_TRUE(marked(QPoint(55, 90))) << "the closing band";
  // Two vertices are too few for a polygon, so this right click drops the shape, and the map must
  // then match the first picture pixel for pixel.
  f.RightClick(QPoint(70, 130));
  f.Settle();
  EXPECT_EQ(f.Shown(), before);
}

TEST(VcToolAdd, AfterAWheelZoomBackspaceLeavesNoTraceAndTheLoneVertexStaysDrawnAndInUse) {
  DrawFixture f(GEOM_POLYGON, TOOL_ADD_POLYGON, CM_ADD_POLYGON);
  const auto blackPixels = [&] {
    const QImage shown = f.Shown();
    int n = 0;
    for (int y = 0; y < shown.height(); ++y) {
      // The mask removes the alpha byte, so a pixel counts as black by its colour alone.
      for (int x = 0; x < shown.width(); ++x) n += (shown.pixel(x, y) & 0xFFFFFFu) == 0 ? 1 : 0;
    }
    return n;
  };
  const auto wheel = [&](QPoint at) {
    // An angle delta of 120 is one notch of an ordinary wheel in Qt.
    QWheelEvent e(at, f.view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.view.get(), &e);
    // Without this the pictures and Backspace steps that follow could run before the zoomed map
    // and the shape on it have been repainted.
    f.Settle();
  };
  const auto vertexCrossShown = [&](const MapPoint& vertex) {
    POINT d;
    // The vertex is kept in map coordinates, so after a zoom its pixel must be worked out again.
    // Device coordinates count from the scrolled origin, and taking off the scroll position gives
    // the place in the window.
    if (!f.Track().MapToDevice(vertex, d)) return false;
    const POINT s = f.view->GetScrollPosition();
    return f.Shown().pixel(d.x - s.x, d.y - s.y) == qRgb(255, 0, 255);
  };
  f.Click(QPoint(40, 50));
  f.Click(QPoint(150, 50));
  f.Click(QPoint(100, 150));
  // Must be read before the wheel step, since afterwards pixel (40, 50) stands for another place
  // on the map.
  const MapPoint first = f.Map(QPoint(40, 50));
  f.Move(QPoint(60, 120));
  // The repaint of a wheel step draws the shape over the map; Backspace then takes segments it painted.
  wheel(QPoint(60, 120));
  // Two steps take the shape from three vertices to one and remove both segments. The third
  // Backspace below finds only the lone vertex and must leave it.
  f.Backspace();
  f.Backspace();
  EXPECT_EQ(blackPixels(), 0) << "no black fragments of the removed segments";
  f.Backspace();
  ASSERT_EQ(f.ToolAs<VcToolAddPol>().GetVertices().size(), 1u) << "the first vertex stays";
  wheel(QPoint(60, 120));
  EXPECT_TRUE(vertexCrossShown(first)) << "the pending vertex is drawn after the repaint";
  EXPECT_EQ(blackPixels(), 0);

  // It is part of the shape on the screen, so the next clicks go on from it.
  const QPoint next[] = {QPoint(150, 60), QPoint(120, 160), QPoint(40, 150)};
  std::vector<MapPoint> expected{first};
  for (QPoint at : next) {
    // Mapped at the current zoom, after both wheel steps, so it is the same place that the click
    // on the next line hits.
    expected.push_back(f.Map(at));
    f.Click(at);
  }
  f.RightClick(QPoint(40, 150));
  const std::vector<MapPoint> ring = FirstPolygonRing(*f.edit);
  ASSERT_EQ(ring.size(), 5u);
  // Compared index by index, so the ring must start at the kept vertex and follow the clicks in
  // order. It has five points: the kept one, three new ones and the closing one.
  for (std::size_t i = 0; i < expected.size(); ++i) ExpectSamePoint(ring[i], expected[i]);
  ExpectSamePoint(ring.back(), first);
}

TEST(VcToolAdd, ShiftRightClickZoomsOutAndTheLineGoesOn) {
  DrawFixture f(GEOM_LINE, TOOL_ADD_LINE, CM_ADD_LINE);
  f.Click(QPoint(60, 60));
  f.Click(QPoint(120, 80));
  // The vertices are remembered as map points before the zoom. Afterwards the same pixels would
  // give other coordinates, and the finished line has to keep the old ones.
  const MapPoint first = f.Map(QPoint(60, 60)), second = f.Map(QPoint(120, 80));
  const double scale = f.view->GetScaleDenominator();
  // With Shift the right click doubles the scale denominator instead of ending the shape, so both
  // vertices must still be in the tool.
  f.RightClick(QPoint(100, 100), Qt::ShiftModifier);
  EXPECT_NEAR(f.view->GetScaleDenominator() / scale, 2.0, 0.01);
  EXPECT_EQ(f.Track().GetToolId(), TOOL_ADD_LINE);
  ASSERT_EQ(f.ToolAs<VcToolAddArc>().GetVertices().size(), 2u);
  EXPECT_EQ(f.TooltipState(), 0) << "the shape is still being drawn";

  // Read after the zoom, unlike the first two, because this click is made on the zoomed map.
  const MapPoint third = f.Map(QPoint(150, 150));
  f.Click(QPoint(150, 150));
  f.RightClick(QPoint(150, 150));
  const auto lines = f.LiveLines();
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 3u);
  ExpectSamePoint(lines[0][0], first);
  ExpectSamePoint(lines[0][1], second);
  ExpectSamePoint(lines[0][2], third);
}

TEST(VcToolAdd, APanDragInTheMiddleOfAPolygonKeepsItsVertices) {
  DrawFixture f(GEOM_POLYGON, TOOL_ADD_POLYGON, CM_ADD_POLYGON);
  f.Click(QPoint(60, 60));
  f.Click(QPoint(140, 60));
  const MapPoint first = f.Map(QPoint(60, 60)), second = f.Map(QPoint(140, 60));
  f.Track().EnterPanMode();
  ASSERT_TRUE(f.Track().IsPanMode()) << "Space works while a shape is drawn";
  // The arguments follow Qt's rule for mouse events: a press names the button that changed, a move
  // names none but lists the held one, and a release lists it no longer.
  f.Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(100, 100), Qt::NoModifier);
  f.Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(80, 90), Qt::NoModifier);
  f.Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(80, 90), Qt::NoModifier);
  // Pan mode has to end before the next click, or that click would not set a vertex.
  f.Track().LeaveModifierMode();
  EXPECT_EQ(f.ToolAs<VcToolAddPol>().GetVertices().size(), 2u);
  // The anchor is where the next segment starts. It must stay on the second vertex in map
  // coordinates although the map has moved under it.
  ExpectSamePoint(f.ToolAs<VcToolAddPol>().GetAnchor(), second);

  // Taken after the drag, because the pan has changed which place lies under pixel (100, 160).
  const MapPoint third = f.Map(QPoint(100, 160));
  f.Click(QPoint(100, 160));
  f.RightClick(QPoint(100, 160));
  const std::vector<MapPoint> ring = FirstPolygonRing(*f.edit);
  ASSERT_EQ(ring.size(), 4u);
  for (const MapPoint& m : {first, second, third}) {
    bool found = false;
    for (const MapPoint& v : ring) found = found || (v.x == m.x && v.y == m.y);
    EXPECT_TRUE(found);
  }
}

TEST(VcToolAdd, APointAndAnAnnotationArePlacedByOneClick) {
  struct Case {
    const char* name;
    int geom;
    int tool;
    int mode;
    const char* group;
    int (*count)(const Gen&);
  } cases[] = {
      {"point", GEOM_POINT, TOOL_ADD_POINT, 11, "点の追加", LivePointCount},
      {"annotation", GEOM_TEXT, TOOL_ADD_TEXT, 14, "注記の追加", LiveTextCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawFixture f(c.geom, c.tool, c.mode);
    f.Move(QPoint(70, 80));
    EXPECT_TRUE(f.ToolAs<VcToolAddPnt>().IsCursorMarkerShown());
    f.Click(QPoint(70, 80));
    ASSERT_EQ(c.count(*f.edit), 1);
    const MapPoint at = f.Map(QPoint(70, 80));
    if (c.geom == GEOM_POINT) {
      // The layer starts empty, so the new record has index 1. The undo comes later, after its
      // position has been read.
      ExpectSamePoint(MapPoint{f.edit->Points()[1].x, f.edit->Points()[1].y}, at);
    } else {
      ExpectSamePoint(MapPoint{f.edit->Texts()[1].x, f.edit->Texts()[1].y}, at);
    }
    EXPECT_EQ(f.NewestUndoGroup(), Sj(c.group));
    EXPECT_EQ(f.Track().GetToolId(), c.tool);
    f.doc.OnEditUndo();
    EXPECT_EQ(c.count(*f.edit), 0);
    // A placed point leaves nothing unfinished, so the right click leaves the tool straight away.
    f.RightClick(QPoint(70, 80));
    EXPECT_EQ(f.Track().GetToolId(), VcTrack::kBrowseTool);
  }
}

TEST(VcToolAdd, ShiftMovesAndAToolSwitchTakeThePointToolsMarkerAway) {
  DrawFixture f(GEOM_POINT, TOOL_ADD_POINT, 11);
  const QImage before = f.Shown();
  f.Move(QPoint(70, 80));
  EXPECT_NE(f.Shown(), before);
  // Shift must take the marker off the screen, not just leave it at its old place, so the picture
  // has to equal the one made before any move.
  f.Move(QPoint(72, 80), Qt::ShiftModifier);
  EXPECT_FALSE(f.ToolAs<VcToolAddPnt>().IsCursorMarkerShown());
  EXPECT_EQ(f.Shown(), before);
  f.Move(QPoint(90, 90));
  EXPECT_TRUE(f.ToolAs<VcToolAddPnt>().IsCursorMarkerShown());
  // Another tool takes the marker away with it.
  f.Track().SetTool(VcTrack::kBrowseTool);
  // Compared without a Settle, unlike the tests of unfinished shapes: the switch itself has to
  // remove the marker.
  EXPECT_EQ(f.Shown(), before);
}

TEST(VcToolAdd, TheRectangleToolHandsOverItsSecondClickAtOnce) {
  DrawFixture f(GEOM_POLYGON, TOOL_ADD_RECT, CM_NONE);
  NumericInputDialogSet dialogs;
  f.doc.SetNumericInputDialogs(&dialogs);
  int asked = 0;
  bool answer = true;
  // The hook takes the variables by reference, so changing answer later makes the same hook leave
  // the dialog without OK. The ASSERT inside only leaves the lambda, not the test.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ASSERT_EQ(d.TemplateId(), CAddRectDlg::IDD);
    ++asked;
    if (!answer) return;
    d.SetDlgItemText(CAddRectDlg::IDC_LENGTH, "100");
    d.SetDlgItemText(CAddRectDlg::IDC_WIDTH, "50");
    d.PressOK();
  });
  f.Click(QPoint(60, 120));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(f.TooltipState(), 0);
  EXPECT_FALSE(f.ToolAs<VcToolAddRect>().HasCapture()) << "the rectangle tool lets the mouse go at each click";
  f.Click(QPoint(140, 100));
  EXPECT_EQ(asked, 1) << "the side lengths are asked at the second click";
  EXPECT_EQ(f.TooltipState(), 1) << "hovering shows attribute tooltips again";
  EXPECT_TRUE(f.ToolAs<VcToolAddRect>().GetVertices().empty());
  ASSERT_EQ(f.LivePolygons(), 1);
  const GenVertices& ring = f.edit->Lines()[f.edit->Polygons()[1].rings.at(0)].points;
  // Four corners and the repeated first one. The ring starts exactly at the first click.
  ASSERT_EQ(ring.size(), 5u);
  ExpectSamePoint(ring.front(), f.Map(QPoint(60, 120)));
  EXPECT_EQ(ring.front(), ring.back());
  EXPECT_EQ(f.NewestUndoGroup(), Sj("面の追加"));
  f.doc.OnEditUndo();
  EXPECT_EQ(f.LivePolygons(), 0);

  // Cancelled lengths add nothing, and the tool still finishes its two clicks.
  answer = false;
  f.Click(QPoint(60, 120));
  f.Click(QPoint(140, 100));
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(f.ToolAs<VcToolAddRect>().GetVertices().empty());
  EXPECT_EQ(f.LivePolygons(), 0);
  // The dialog set is declared after the fixture and so is destroyed before it. The document must
  // let go of the pointer first.
  f.doc.SetNumericInputDialogs(nullptr);
}

TEST(VcToolAdd, InAreaSelectionThePolygonToolSelectsAndAddsNothing) {
  DrawFixture f(GEOM_POLYGON, TOOL_ADD_POLYGON, CM_SELECT_IN_AREA);
  // The square lies wholly inside the area clicked below, which runs from 50 to 160. The one live
  // polygon expected at the end is this square, now selected.
  f.AddSquare(QPoint(90, 90), QPoint(110, 110));
  f.Click(QPoint(50, 50));
  f.Click(QPoint(160, 50));
  f.Click(QPoint(160, 160));
  f.Click(QPoint(50, 160));
  f.RightClick(QPoint(50, 160));
  EXPECT_EQ(f.LivePolygons(), 1);
  EXPECT_EQ(f.edit->Polygons()[1].status, ST_SELECTED);
  EXPECT_EQ(f.edit->GetUndoLog()->GetGroupCount(), 0);
}

TEST(VcToolAdd, SwitchingToolsInTheMiddleOfAShapeDropsItAndGivesTheTooltipBack) {
  struct Case {
    const char* name;
    int geom;
    int tool;
    int mode;
  } cases[] = {
      {"line", GEOM_LINE, TOOL_ADD_LINE, CM_ADD_LINE},
      {"polygon", GEOM_POLYGON, TOOL_ADD_POLYGON, CM_ADD_POLYGON},
      {"rectangle", GEOM_POLYGON, TOOL_ADD_RECT, CM_NONE},
      {"split", GEOM_POLYGON, TOOL_SPLIT_POLYGON, CM_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawFixture f(c.geom, c.tool, c.mode);
    const QImage before = f.Shown();
    f.Click(QPoint(40, 50));
    // The rectangle gets one click only, because its second click would finish the shape and
    // nothing would be pending at the switch.
    if (c.tool != TOOL_ADD_RECT) f.Click(QPoint(150, 60));
    f.Move(QPoint(120, 160));
    f.Track().SetTool(VcTrack::kBrowseTool);
    EXPECT_EQ(f.TooltipState(), 1);
    f.Settle();
    EXPECT_EQ(f.Shown(), before) << "the unfinished shape is repainted away";
    f.Track().SetTool(c.tool);
    EXPECT_FALSE(f.Track().GetTool()->HasCapture());
    EXPECT_FALSE(f.Track().GetTool()->GetFirstToolFlag());
    // A vertex left over from before would make this right click drop it and keep the tool. Ending
    // in the browse tool shows that the tool came back empty.
    f.RightClick(QPoint(100, 100));
    EXPECT_EQ(f.Track().GetToolId(), VcTrack::kBrowseTool) << "nothing was left to finish";
    EXPECT_TRUE(f.LiveLines().empty());
    EXPECT_EQ(f.LivePolygons(), 0);
  }
}

TEST(VcToolSplitPol, ALineDrawnAcrossAPolygonSplitsItInTwo) {
  DrawFixture f(GEOM_POLYGON, TOOL_SPLIT_POLYGON, CM_NONE);
  // The cut at x = 100 starts and ends 30 pixels outside the square, so it crosses two opposite
  // sides and leaves two halves.
  f.AddSquare(QPoint(60, 60), QPoint(140, 140));
  const int tooltip = f.TooltipState();
  f.Click(QPoint(100, 30));
  EXPECT_EQ(f.TooltipState(), tooltip) << "the cutting line leaves the tooltip alone";
  f.Click(QPoint(100, 170));
  f.RightClick(QPoint(100, 170));
  EXPECT_EQ(f.LivePolygons(), 2);
  EXPECT_EQ(f.NewestUndoGroup(), Sj("ポリゴン分割"));
  EXPECT_TRUE(f.ToolAs<VcToolSplitPol>().GetVertices().empty());
  f.doc.OnEditUndo();
  EXPECT_EQ(f.LivePolygons(), 1);
}

}  // namespace
