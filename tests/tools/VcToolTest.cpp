// The tool base: XOR bands in the view's back buffer, the pan and zoom drags, dropping the last vertex,
// the right-angle constructions and the vertex and segment pick tests.
#include <QApplication>
#include <QImage>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "TestSupport.h"
#include "controls/TipWnd.h"
#include "document/DocFakes.h"
#include "gui/windows/LeadDlg.h"
#include "document/PaintProbe.h"
#include "geodesy/ProjGK.h"
#include "mapview/PuxView.h"
#include "platform/Sjis.h"
#include "tools/VcTool.h"
#include "view/track/VcTrack.h"

namespace {

// A tool that reacts to the mouse the way every tool uses the base: modifier drags first.
class ProbeTool : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override {
    VcTool::OnLButtonDown(flags, point);
    // BeginModifierDrag returns true when the press starts a pan or zoom drag; such a press must
    // not count as the tool's own, so ownPresses stays at 0.
    if (BeginModifierDrag(flags)) return;
    ++ownPresses;
  }
  void OnMouseMove(unsigned flags, const POINT& point) override {
    VcTool::OnMouseMove(flags, point);
    if (m_bPanDrag) {
      PanDragMove(point);
    } else if (m_bZoomDrag) {
      ZoomDragMove(point);
    }
  }
  void OnLButtonUp(unsigned flags, const POINT& point) override {
    VcTool::OnLButtonUp(flags, point);
    if (m_bPanDrag) {
      EndPanDrag(point);
    } else if (m_bZoomDrag) {
      EndZoomDrag(point);
    }
  }
  void MakeTip() {
    m_pTip = std::make_unique<CTipWnd>(12);
    m_pTip->Create(m_pView);
  }
  // A shape as the drawing tools hold it, and their Backspace and overlay.
  void SetVertices(std::vector<MapPoint> v) { m_vertices = std::move(v); }
  const std::vector<MapPoint>& Vertices() const { return m_vertices; }
  void Backspace(bool polygon) { polygon ? ShapeBackspacePolygon() : ShapeBackspace(); }
  void Draw(CDC* dc) override { DrawShape(dc); }
  int ownPresses = 0;
};

class ToolCallout : public CLeadDlg {
 public:
  ToolCallout(CPuxDoc* doc, int kind) : CLeadDlg(0, doc) { m_nKind = kind; }
  void Render(CDC*, const RECT&, int, double) override {}
  void RenderForPrint(CDC*, const RECT&, int, double) override {}
  void Recalc(PuxData*, int) override {}
};

// A document with one layer in a 200 x 200 view whose tools are all ProbeTool. The member order
// matters: view is declared last and so is destroyed first, while the document and the frame hooks
// it was given still exist.
struct ToolFixture {
  explicit ToolFixture(bool mercator = false) {
    doc.Settings().mercator = mercator;
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    links.toolFactory = [](int, VcTrack& track) { return std::make_unique<ProbeTool>(&track); };
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(200, 200);
    doc.SetViewHooks(view.get());
    const MapRect extent = mercator ? MapRect{15000000.0, 4100000.0, 15100000.0, 4200000.0}
                                    : MapRect{135.0, 35.0, 136.0, 36.0};
    doc.AddLayer(std::make_unique<PaintProbeLayer>(LK_GEN, GEOM_POLYGON, extent, RGB(0, 0, 255), "a"),
                 doc.UserLayers());
    view->OnInitialUpdate();
    Settle();
  }
  ~ToolFixture() {
    // The callouts are children of the view, which goes first: the document deletes them now.
    doc.Windows().callouts.clear();
    // The document outlives the view by member order, so its pointer to the view is cleared before
    // the view goes.
    doc.SetViewHooks(nullptr);
  }
  ProbeTool& Tool() const { return *static_cast<ProbeTool*>(view->GetTrack()->GetTool()); }
  VcTrack& Track() const { return *view->GetTrack(); }
  // Paints what is pending into the back buffer.
  void Settle() { view->grab(); }
  // In units, whatever the screen's pixel ratio.
  QImage Shown() const { return vntest::UnitPicture(view->BackBuffer().Bitmap().Image().copy()); }
  // Uses the tool's view as it is now, so a test that pans or zooms must convert its pixels
  // beforehand.
  MapPoint Map(int x, int y) const {
    MapPoint m;
    Tool().ClientToMap(POINT{x, y}, m);
    return m;
  }
  // The document's callout list takes ownership; the returned pointer is borrowed and is valid
  // until the list is cleared in the fixture's destructor.
  ToolCallout* AddCallout(const RECT& window) {
    auto* c = new ToolCallout(&doc, LEAD_INFO);
    c->SetKind(LEAD_INFO);
    c->MoveWindow(window);
    c->show();
    doc.Windows().callouts.emplace_back(c);
    return c;
  }

  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
};

MapPoint TestMidPoint(const MapRect& r) { return MapPoint{(r.xmin + r.xmax) / 2.0, (r.ymin + r.ymax) / 2.0}; }

}  // namespace

// Inverting the same pixels twice restores them, as v ^ m ^ m is v. Each case is drawn twice
// through the same function with the view unchanged, so both passes cover the same pixels.
TEST(VcTool, XorBandsAndMarksDrawnTwiceLeaveTheBackBufferAsItWas) {
  struct Case {
    const char* name;
    std::function<void(ToolFixture&)> draw;
  };
  const Case cases[] = {
      {"line", [](ToolFixture& f) { f.Tool().XorLine(f.Map(20, 30), f.Map(150, 120)); }},
      {"rectangle", [](ToolFixture& f) { f.Tool().XorRect(MapRect{135.2, 35.2, 135.7, 35.6}); }},
      {"rectangle between", [](ToolFixture& f) { f.Tool().XorRectBetween(f.Map(150, 20), f.Map(40, 170)); }},
      {"quad",
       [](ToolFixture& f) {
         const MapPoint q[4] = {f.Map(30, 30), f.Map(160, 40), f.Map(150, 170), f.Map(20, 150)};
         f.Tool().DrawQuad(q, 0);
       }},
      {"cross-hair", [](ToolFixture& f) { f.Tool().DrawCrossHair(f.Map(100, 100), 0); }},
      {"point mark", [](ToolFixture& f) { f.Tool().XorPointMark(f.Map(60, 80)); }},
      {"cross mark", [](ToolFixture& f) { f.Tool().XorCrossMark(f.Map(60, 80)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolFixture f;
    const QImage before = f.Shown();
    c.draw(f);
    // Without this check a drawing that did nothing would pass the comparison below.
    EXPECT_NE(f.Shown(), before) << "the first drawing shows";
    c.draw(f);
    EXPECT_EQ(f.Shown(), before) << "the second drawing erases the first";
  }
}

TEST(VcTool, ACrossHairInAColourIsDrawnOverNotXored) {
  ToolFixture f;
  const QImage before = f.Shown();
  const MapPoint p = f.Map(100, 100);
  f.Tool().DrawCrossHair(p, RGB(255, 0, 0));
  f.Tool().DrawCrossHair(p, RGB(255, 0, 0));
  EXPECT_NE(f.Shown(), before);
  EXPECT_EQ(f.view->BackBuffer().Bitmap().GetPixel(100, 95), RGB(255, 0, 0));
}

TEST(VcTool, APanDragPansByTheDragOffsetAndMovesTheCallouts) {
  struct Case {
    const char* name;
    POINT release;
  };
  const Case cases[] = {{"dragged", POINT{130, 110}}, {"released at the press point", POINT{100, 100}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolFixture f;
    // Only visible callouts move.
    f.view->show();
    ToolCallout* callout = f.AddCallout(RECT{10, 10, 60, 40});
    const POINT press{100, 100};
    const MapPoint before = TestMidPoint(f.Track().GetViewRect());
    const MapPoint pressMap = f.Map(press.x, press.y), releaseMap = f.Map(c.release.x, c.release.y);
    const QImage shown = f.Shown();
    f.Track().EnterPanMode();
    ASSERT_TRUE(f.Track().IsPanMode());
    f.Tool().OnLButtonDown(0, press);
    EXPECT_TRUE(f.Tool().IsPanDragging());
    EXPECT_EQ(f.Tool().ownPresses, 0) << "a press in pan mode does not reach the tool's own action";
    f.Tool().OnMouseMove(0, c.release);
    const int dx = c.release.x - press.x, dy = c.release.y - press.y;
    if (dx != 0) {
      // The picture moved with the mouse; the strip it left is hatched.
      const QImage moved = f.Shown();
      EXPECT_EQ(moved.pixel(60 + dx, 60 + dy), shown.pixel(60, 60));
      bool hatched = false;
      // The strip left behind is 30 columns wide, so column 15 lies inside it. A hatch does not
      // fill each pixel, so the search goes down the column until a hatch-coloured one turns up.
      for (int y = 0; y < 200 && !hatched; ++y) {
        hatched = f.view->BackBuffer().Bitmap().GetPixel(dx / 2, y) == RGB(0xC0, 0xC0, 0xC0);
      }
      EXPECT_TRUE(hatched);
    }
    f.Tool().OnLButtonUp(0, c.release);
    EXPECT_FALSE(f.Tool().IsPanDragging());
    EXPECT_FALSE(f.Tool().HasCapture());
    const MapPoint after = TestMidPoint(f.Track().GetViewRect());
    // The centre moves against the drag, which keeps the map point that was pressed under the
    // cursor.
    EXPECT_NEAR(after.x, before.x + (pressMap.x - releaseMap.x), 1e-9);
    EXPECT_NEAR(after.y, before.y + (pressMap.y - releaseMap.y), 1e-9);
    EXPECT_EQ(callout->GetWindowRect(), (RECT{10 + dx, 10 + dy, 60 + dx, 40 + dy}));
  }
}

// Both sides of the rectangle must be over 7 pixels. From (50, 50) to (58, 58) is 8 by 8 and zooms
// to the rectangle; (57, 90) is 7 by 40 and counts as a click, which halves the scale denominator.
TEST(VcTool, AZoomDragZoomsToItsRectangleOnlyAboveSevenPixelsBothWays) {
  struct Case {
    const char* name;
    POINT release;
    bool toRectangle;
  };
  const Case cases[] = {
      {"8 x 8", POINT{58, 58}, true},
      {"7 across", POINT{57, 90}, false},
      {"7 down", POINT{90, 57}, false},
      {"a click", POINT{50, 50}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolFixture f;
    const double scale = f.Track().GetScaleDenominator();
    const QImage shown = f.Shown();
    f.Tool().OnLButtonDown(MK_SHIFT, POINT{50, 50});
    EXPECT_TRUE(f.Tool().IsZoomDragging());
    EXPECT_EQ(f.Tool().ownPresses, 0);
    f.Tool().OnMouseMove(MK_SHIFT, c.release);
    if (c.release.x != 50) {
      EXPECT_NE(f.Shown(), shown) << "the rubber rectangle shows";
    }
    f.Tool().OnLButtonUp(MK_SHIFT, c.release);
    EXPECT_FALSE(f.Tool().IsZoomDragging());
    if (c.toRectangle) {
      // An 8 pixel rectangle in a 200 pixel view means a zoom of about 25, so a tenth leaves room
      // for fitting and rounding.
      EXPECT_LT(f.Track().GetScaleDenominator(), scale / 10.0);
    } else {
      EXPECT_NEAR(f.Track().GetScaleDenominator(), scale / 2.0, scale * 1e-9);
    }
  }
  // Shift with a right click zooms out x0.5.
  ToolFixture f;
  const double scale = f.Track().GetScaleDenominator();
  f.Tool().ZoomOutAt(POINT{100, 100});
  EXPECT_NEAR(f.Track().GetScaleDenominator(), scale * 2.0, scale * 1e-9);
}

TEST(VcTool, APressWithoutModifiersIsTheToolsOwn) {
  ToolFixture f;
  f.Tool().OnLButtonDown(0, POINT{40, 60});
  EXPECT_EQ(f.Tool().ownPresses, 1);
  EXPECT_TRUE(f.Tool().HasCapture());
  EXPECT_EQ(f.Tool().GetAnchor(), f.Map(40, 60));
  EXPECT_EQ(f.Tool().GetCurrent(), f.Map(40, 60));
  EXPECT_EQ(f.Tool().GetPressPoint(), (POINT{40, 60}));
  EXPECT_TRUE(f.Tool().CheckViewUnchanged()) << "the press remembered the visible rectangle";
  f.Tool().OnRButtonUp(0, POINT{40, 60});
  EXPECT_FALSE(f.Tool().HasCapture());
}

// A shape whose segments a paint has drawn (the overlay, as after a wheel zoom), its bands drawn in XOR
// since, then Backspace: the picture must be that of the shorter shape with its bands, not a trace of the
// removed segment (drawing a painted segment once more in XOR left it black).
struct DroppedVertexCase {
  const char* name;
  bool polygon;
  int vertices;
};

// Takes the picture after Backspace and compares it with one painted afresh from the vertices that
// remain. Equal pictures mean that the removed segment left no trace and that the bands start from
// the new last vertex.
void ExpectBackspaceLeavesTheShorterShape(const DroppedVertexCase& c) {
  SCOPED_TRACE(c.name);
  ToolFixture f;
  // Shown and exposed, as on the screen, so that the view's immediate repaints paint.
  f.view->show();
  // Waits for the window to be exposed, in at most 100 rounds so that a platform that does not
  // expose windows cannot hang the test. The window handle may still be null in the first rounds.
  for (int i = 0; i < 100 && !(f.view->windowHandle() && f.view->windowHandle()->isExposed()); ++i) {
    QApplication::processEvents();
  }
  ProbeTool& tool = f.Tool();
  const MapPoint all[3] = {f.Map(30, 150), f.Map(60, 40), f.Map(150, 50)};
  const MapPoint cursor = f.Map(170, 170);
  // Builds the picture in a fixed order: vertices set, view repainted with them, then the bands
  // added in XOR. The repaint also clears away earlier bands, so the second call starts fresh.
  const auto drawn = [&](std::vector<MapPoint> v) {
    tool.SetVertices(v);
    f.view->InvalidateView();
    f.Settle();
    tool.CheckViewUnchanged();
    tool.SetFirst(v.front());
    tool.SetAnchor(v.back());
    tool.SetCurrent(cursor);
    tool.XorLine(v.back(), cursor);
    // With one vertex the first and the last are the same, and a second XOR line would erase the
    // band just drawn.
    if (c.polygon && v.size() >= 2) tool.XorLine(v.front(), cursor);
    return f.Shown();
  };
  const std::vector<MapPoint> shape(all, all + c.vertices);
  const QImage shown = drawn(shape);
  tool.Backspace(c.polygon);
  // Taken before drawn runs again, since that repaints the view and replaces the tool's vertices;
  // the copy below is kept for the same reason.
  const QImage after = f.Shown();
  const std::vector<MapPoint> left = tool.Vertices();
  if (c.vertices == 1) {
    EXPECT_EQ(left.size(), 1u) << "the only vertex stays";
    EXPECT_EQ(after, shown) << "and nothing changes";
    return;
  }
  ASSERT_EQ(left.size(), shape.size() - 1);
  EXPECT_EQ(tool.GetAnchor(), left.back());
  EXPECT_EQ(after, drawn(left));
}

TEST(VcTool, BackspaceKeepsTheOnlyVertexAndRestartsTheBandFromTheNewLastOne) {
  for (const DroppedVertexCase& c : {DroppedVertexCase{"one vertex", false, 1},
                                     DroppedVertexCase{"two vertices", false, 2},
                                     DroppedVertexCase{"three vertices", false, 3}}) {
    ExpectBackspaceLeavesTheShorterShape(c);
  }
}

// From three vertices to two the band to the first vertex stays; from two to one it has to go as
// well, leaving a single band.
TEST(VcTool, BackspaceInAPolygonRedrawsTheClosingBandWhileThereIsOne) {
  for (const DroppedVertexCase& c : {DroppedVertexCase{"three vertices", true, 3},
                                     DroppedVertexCase{"two vertices", true, 2},
                                     DroppedVertexCase{"one vertex", true, 1}}) {
    ExpectBackspaceLeavesTheShorterShape(c);
  }
}

// RightAnglePoint reads the line start from its first argument and overwrites it with the result:
// a point on the perpendicular at the third argument, as far away as the cursor. For the cursor
// (12, -3) and the corner (10, 0) the distance is sqrt(4 + 9), giving (10, -sqrt(13)). A cursor on
// the line has no side and the right is taken, so (15, 0) gives (10, -5).
TEST(VcTool, RightAnglePointTakesTheSideOfTheCursor) {
  struct Case {
    const char* name;
    MapPoint p3;
    MapPoint expected;
  };
  const double r13 = std::sqrt(13.0);
  const Case cases[] = {
      {"left of the line", MapPoint{10.0, 5.0}, MapPoint{10.0, 5.0}},
      {"right of the line", MapPoint{12.0, -3.0}, MapPoint{10.0, -r13}},
      {"on the line goes right", MapPoint{15.0, 0.0}, MapPoint{10.0, -5.0}},
  };
  ToolFixture f(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapPoint p0{0.0, 0.0};
    f.Tool().RightAnglePoint(p0, MapPoint{10.0, 0.0}, MapPoint{10.0, 0.0}, c.p3);
    EXPECT_NEAR(p0.x, c.expected.x, 1e-12);
    EXPECT_NEAR(p0.y, c.expected.y, 1e-12);
  }
  // A slanted line: the result is perpendicular at p2 and as far from it as the cursor.
  MapPoint p0{1.0, 1.0};
  const MapPoint p1{4.0, 5.0}, p2{4.0, 5.0}, p3{2.0, 9.0};
  f.Tool().RightAnglePoint(p0, p1, p2, p3);
  // (3, 4) is the direction from the old p0 to p1, so a zero product means a right angle.
  EXPECT_NEAR((p0.x - p2.x) * 3.0 + (p0.y - p2.y) * 4.0, 0.0, 1e-9);
  EXPECT_NEAR(std::hypot(p0.x - p2.x, p0.y - p2.y), std::hypot(p3.x - p2.x, p3.y - p2.y), 1e-9);
  EXPECT_EQ(SideOfLine(p0, MapPoint{1.0, 1.0}, p1), 1);
}

TEST(VcTool, RightAnglePointInDegreesIsSquareOnTheGround) {
  ToolFixture f(false);
  const MapPoint a{139.70, 35.60}, b{139.72, 35.61}, cursor{139.725, 35.63};
  MapPoint p0 = a;
  f.Tool().RightAnglePoint(p0, b, b, cursor);
  // The angle and length are measured in UTM metres, since at this latitude a degree of longitude
  // is shorter than one of latitude and a right angle in degrees is not one on the ground.
  GeoPoint g[4] = {a, b, cursor, p0};
  LatLonToUtmAuto(g, 4, "GRS80");
  const double ux = g[1].x - g[0].x, uy = g[1].y - g[0].y;
  // The product is the offset along the line times the line's length, so the tolerance scaled by
  // that length allows one millimetre.
  EXPECT_NEAR((g[3].x - g[1].x) * ux + (g[3].y - g[1].y) * uy, 0.0, 1e-3 * std::hypot(ux, uy));
  EXPECT_NEAR(std::hypot(g[3].x - g[1].x, g[3].y - g[1].y), std::hypot(g[2].x - g[1].x, g[2].y - g[1].y), 1e-3);
}

// The new point is where the perpendicular to the first edge at the first vertex meets the
// perpendicular to the last edge at the last vertex. For (0, 0), (10, 0), (10, 5) these are x = 0
// and y = 5, giving (0, 5). With a fourth vertex (12, 5) the second line is x = 12, parallel to
// the first, so that vertex is given up and the other three decide. Two vertices have no such
// crossing and stay as they are.
TEST(VcTool, TheRightAngleClosingPoint) {
  struct Case {
    const char* name;
    std::vector<MapPoint> in;
    std::vector<MapPoint> out;
  };
  const Case cases[] = {
      {"two vertices: parallel", {{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
      {"three vertices: appended", {{0, 0}, {10, 0}, {10, 5}}, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}},
      {"four vertices, last parallel: the last one replaced",
       {{0, 0}, {10, 0}, {10, 5}, {12, 5}},
       {{0, 0}, {10, 0}, {10, 5}, {0, 5}}},
      {"perpendiculars too short to meet", {{0, 0}, {10, 0}, {10, 0.001}}, {{0, 0}, {10, 0}, {10, 0.001}}},
  };
  ToolFixture f(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MapPoint> v = c.in;
    f.Tool().AddRightAngleClosingPoint(v);
    ASSERT_EQ(v.size(), c.out.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      EXPECT_NEAR(v[i].x, c.out[i].x, 1e-9);
      EXPECT_NEAR(v[i].y, c.out[i].y, 1e-9);
    }
  }
}

TEST(VcTool, IsNearAnyVertexIsStrictAtEightPixelsDiagonally) {
  struct Case {
    const char* name;
    std::vector<MapPoint> vertices;
    bool near;
  };
  // 4 pixels a map unit: 8 pixels are 2 units.
  const MapPoint q{10.0, 20.0};
  // The results fit a distance limit of 8 * sqrt(2) pixels. (12, 22) is 8 and 8 pixels away, a
  // squared distance of 128, which is not below the limit; 21.9990234375 is 22 minus 1/1024, exact
  // in binary, and falls just inside. (12, 20) has 64.
  const Case cases[] = {
      {"empty", {}, false},
      {"exactly 8 pixels diagonally", {{12.0, 22.0}}, false},
      {"just inside", {{12.0, 21.9990234375}}, true},
      {"8 pixels straight across", {{12.0, 20.0}}, true},
      {"a skipped entry on the point", {{VcTool::kSkippedX, 20.0}}, false},
      {"far, then near", {{50.0, 50.0}, {10.5, 20.5}}, true},
  };
  ToolFixture f(true);
  f.Track().SetScaleOffsets(4.0, 4.0, 0.0, 800.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.Tool().IsNearAnyVertex(c.vertices, q), c.near);
  }
}

TEST(VcTool, SegmentDistanceInThePickBox) {
  struct Case {
    const char* name;
    POINT a;
    POINT b;
    // The squared distance in pixels from the cursor, or -1 when the segment misses the box or is
    // a single point, even inside it.
    double expected;
  };
  // The box spans 46 to 54 both ways. A line at y = 52 is 2 away and gives 4; one ending at x = 47
  // gives 3 squared, 9; one along the edge x = 54 still counts and gives 16.
  const Case cases[] = {
      {"one point", POINT{50, 52}, POINT{50, 52}, -1.0},
      {"beside the box", POINT{40, 60}, POINT{60, 60}, -1.0},
      {"above the box", POINT{40, 45}, POINT{60, 45}, -1.0},
      {"through the box", POINT{40, 52}, POINT{60, 52}, 4.0},
      {"ending in the box", POINT{40, 50}, POINT{47, 50}, 9.0},
      {"on the box edge", POINT{54, 30}, POINT{54, 70}, 16.0},
      {"diagonal through the cursor", POINT{30, 30}, POINT{70, 70}, 0.0},
  };
  ToolFixture f(true);
  f.Tool().SetPickBox(POINT{50, 50});
  EXPECT_EQ(f.Tool().GetPickBox(), (RECT{46, 46, 54, 54}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(SegmentDistanceInPickBox(f.Tool(), POINT{50, 50}, c.a, c.b), c.expected);
  }
}

TEST(VcTool, TheLastMouseMovePositionIsValidAfterAMove) {
  ToolFixture f;
  MapPoint p;
  EXPECT_FALSE(f.Tool().GetLastMapPos(p));
  f.Tool().OnMouseMove(0, POINT{70, 80});
  ASSERT_TRUE(f.Tool().GetLastMapPos(p));
  EXPECT_EQ(p, f.Map(70, 80));
}

TEST(VcTool, EdgeScrollingFollowsAPointOutsideTheView) {
  ToolFixture f;
  // Zoomed in, the data reaches beyond the window on every side.
  f.Track().ZoomAt(TestMidPoint(f.Track().GetViewRect()), 4.0);
  struct Case {
    const char* name;
    int sx;
    int sy;
  };
  for (const Case& c : {Case{"left", -1, 0}, Case{"right", 1, 0}, Case{"up", 0, 1}, Case{"down", 0, -1}}) {
    SCOPED_TRACE(c.name);
    // Read again in each round because the round before scrolled the view.
    const MapRect v = f.Track().GetVisibleMapRect();
    const double w = v.xmax - v.xmin, h = v.ymax - v.ymin;
    const MapPoint mid = TestMidPoint(v);
    // One full width or height from the centre is half a view beyond the edge. sy is 1 for up
    // because map y grows upwards.
    f.Tool().AutoScrollToPoint(MapPoint{mid.x + c.sx * w, mid.y + c.sy * h});
    const MapPoint moved = TestMidPoint(f.Track().GetVisibleMapRect());
    // One call scrolls by a single step of 16 pixels, here in map units, and does not jump all the
    // way to the point.
    const double line = 16.0 / f.Track().GetScaleX();
    EXPECT_NEAR(moved.x - mid.x, c.sx * line, line * 0.1);
    EXPECT_NEAR(moved.y - mid.y, c.sy * 16.0 / f.Track().GetScaleY(), line * 0.1);
  }
  // A point inside moves nothing.
  const MapRect v = f.Track().GetVisibleMapRect();
  f.Tool().AutoScrollToPoint(TestMidPoint(v));
  EXPECT_EQ(f.Track().GetVisibleMapRect(), v);
}

TEST(VcTool, SnapTipsAndTheirWindow) {
  ToolFixture f;
  f.Tool().ShowSnapTip(1);  // no tip window: nothing
  f.Tool().MakeTip();
  f.Tool().ShowSnapTip(1);
  EXPECT_EQ(f.Tool().GetTip()->GetText(), "snap");
  f.Tool().ShowSnapTip(2);
  EXPECT_EQ(f.Tool().GetTip()->GetText(), "snap 線分"_sj);
  f.Tool().ShowSnapTip(3);
  EXPECT_EQ(f.Tool().GetTip()->GetText(), "snap 線分"_sj);
  // Deactivate gives up the tip, so the tool needs a new one before it can show snaps again.
  f.Tool().Deactivate(7);
  EXPECT_EQ(f.Tool().GetTip(), nullptr);
}
