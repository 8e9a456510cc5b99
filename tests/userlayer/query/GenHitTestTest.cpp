// The single-nearest picks and snaps of a user layer and its polygon hit test.
#include <gtest/gtest.h>

#include "userlayer/GenQueryTestUtil.h"
#include "userlayer/Gen.h"

using namespace gentest;

namespace {

// Keeps the pointer to the attached drawer beside the layer, so a test can change the display
// settings after construction.
struct PointLayer {
  Gen g;
  PuxDraw* draw;
  PointLayer() {
    g.SetGeomType(GEOM_POINT);
    draw = &AttachDrawer(g);
  }
};

}  // namespace

TEST(GenHitTest, PointPicksAndSnaps) {
  // The two searches report a miss differently: picked is 0 and snapped is -1. Both otherwise give
  // a record number counted from 1.
  struct Case {
    const char* what;
    std::vector<std::pair<MapPoint, int>> points;  // position, status
    MapPoint click;
    int picked;
    int snapped;
  };
  // The cases fit a pick box reaching 8 units each way, with a starting limit of 8² + 8² = 128
  // that a point must beat. (8, 8) only equals it and misses, (8, 0.5) has 64.25 and hits, and
  // (8.5, 0) has 72.25 but lies outside the box. The snap box reaches 6 units, so its limit is 72.
  const Case cases[] = {
      {"the higher index wins a tie", {{{5, 5}, ST_NORMAL}, {{5, 5}, ST_NORMAL}}, {5, 5}, 2, 2},
      {"the nearer wins", {{{1, 0}, ST_NORMAL}, {{3, 0}, ST_NORMAL}}, {0, 0}, 1, 1},
      {"a point on the box corner is not picked", {{{8, 8}, ST_NORMAL}}, {0, 0}, 0, -1},
      {"inside the pick box, outside the snap box", {{{8, 0.5}, ST_NORMAL}}, {0, 0}, 1, -1},
      {"outside the box", {{{8.5, 0}, ST_NORMAL}}, {0, 0}, 0, -1},
      {"locked: snapped, not picked", {{{1, 1}, ST_LOCKED}}, {0, 0}, 0, 1},
      {"deleted: neither", {{{1, 1}, ST_DELETED}}, {0, 0}, 0, -1},
      {"selected: both", {{{1, 1}, ST_SELECTED}}, {0, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    PointLayer layer;
    for (const auto& [p, status] : c.points) AddPoint(layer.g, p.x, p.y, 0, status);
    MapPoint at{-1, -1};
    EXPECT_EQ(layer.g.PickPoint(c.click, at), c.picked) << c.what;
    if (c.picked) {
      // Record numbers start at 1 and the case's list at 0, hence the subtraction.
      EXPECT_EQ(at, c.points[static_cast<std::size_t>(c.picked - 1)].first) << c.what;
    }
    double d = -1;
    EXPECT_EQ(layer.g.SnapToPoint(c.click, at, d), c.snapped) << c.what;
    if (c.snapped < 0) {
      EXPECT_DOUBLE_EQ(d, 72.0) << c.what << ": the 12-unit box's r² when nothing is found";
    }
  }
}

TEST(GenHitTest, SelectedOnlyAndClassesHideWhatTheyShould) {
  // Only the selection shown, nothing selected: points, lines and polygons cannot be hit; annotations and
  // nodes can.
  PointLayer points;
  AddPoint(points.g, 1, 1);
  points.draw->SetSelectedOnly(true);
  EXPECT_EQ(points.g.PickPoint(MapPoint{0, 0}), 0);

  Gen lines;
  lines.SetGeomType(GEOM_LINE);
  PuxDraw& lineDraw = AttachDrawer(lines);
  AddLine(lines, {{-10, 0}, {10, 0}});
  // Nodes are built from the line ends, so this must come before the node pick below. The click at
  // (-9, 1) lies close to the end at (-10, 0).
  lines.BuildNodes();
  lineDraw.SetSelectedOnly(true);
  EXPECT_EQ(lines.PickLine(MapPoint{0, 1}), 0);
  int end = 0;
  EXPECT_EQ(lines.PickNode(MapPoint{-9, 1}, end), 1) << "nodes are not filtered";
  EXPECT_EQ(end, 1);

  Gen polygons;
  polygons.SetGeomType(GEOM_POLYGON);
  PuxDraw& polygonDraw = AttachDrawer(polygons);
  AddPolygon(polygons, {Square(0, 0, 10)});
  // The hit before the filter is switched on shows that the later miss comes from the filter and
  // not from the position.
  EXPECT_EQ(polygons.PickPolygon(MapPoint{5, 5}), 1);
  polygonDraw.SetSelectedOnly(true);
  EXPECT_EQ(polygons.PickPolygon(MapPoint{5, 5}), 0);
  polygons.Polygons()[1].status = ST_SELECTED;
  EXPECT_EQ(polygons.PickPolygon(MapPoint{5, 5}), 1);

  Gen texts;
  texts.SetGeomType(GEOM_TEXT);
  PuxDraw& textDraw = AttachDrawer(texts);
  AddText(texts, 1, 1);
  AddText(texts, 2, 2, ST_LOCKED);
  textDraw.SetSelectedOnly(true);
  EXPECT_EQ(texts.PickText(MapPoint{2, 2}), 2) << "locked annotations are picked, whatever is shown";
  MapPoint anchor;
  double d = 0;
  // The click lies exactly on text 1, and the locked text 2 is near as well, but neither is
  // selected, so the snap finds nothing.
  EXPECT_EQ(texts.SnapToText(MapPoint{1, 1}, anchor, d), -1) << "the snap leaves unselected ones out";

  // A classification that hides features in no class hides them from the picks as well.
  PointLayer classed;
  AddPoint(classed.g, 1, 1);
  // Being in no class hides nothing by itself; the point stays pickable until classes are shown
  // with the flag for unmatched features off.
  classed.g.Points()[1].classColor = -1;
  EXPECT_EQ(classed.g.PickPoint(MapPoint{0, 0}), 1);
  ShowClasses(classed.g, false);
  EXPECT_EQ(classed.g.PickPoint(MapPoint{0, 0}), 0);
  ShowClasses(classed.g, true);
  EXPECT_EQ(classed.g.PickPoint(MapPoint{0, 0}), 1) << "unless unmatched features are shown";

  // A ring is hidden by the class of its first polygon; a line that is no ring is hidden.
  Gen rings;
  rings.SetGeomType(GEOM_POLYGON);
  AttachDrawer(rings);
  AddPolygon(rings, {Square(0, 0, 10)});
  AddLine(rings, {{20, 0}, {30, 0}});
  ShowClasses(rings, false);
  EXPECT_FALSE(rings.IsHiddenByClass(1));
  EXPECT_TRUE(rings.IsHiddenByClass(2));
  // For a ring the fill class of the polygon decides, whereas the point above was hidden through
  // classColor.
  rings.Polygons()[1].classFillColor = -1;
  EXPECT_TRUE(rings.IsHiddenByClass(1));
  // The click lies on the left edge of the ring, so only the hiding can make this pick fail.
  EXPECT_EQ(rings.PickLine(MapPoint{0, 5}), 0);
}

TEST(GenHitTest, LinePicksSnapsAndVertices) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  AttachDrawer(g);
  const int across = AddLine(g, {{-10, 0}, {0, 0}, {10, 0}});
  // This line has one segment of zero length, which the search must handle without a direction to
  // project on.
  const int dot = AddLine(g, {{20, 20}, {20, 20}});
  AddLine(g, {{40, 40}});

  MapPoint nearest;
  int segment = -1;
  // (5, 3) projects onto (5, 0), inside the segment from (0, 0) to (10, 0), which is segment 1.
  // (0, 3) below is 3 units from both segments, and segment 0 is kept.
  EXPECT_EQ(g.PickLine(MapPoint{5, 3}, nearest, segment), across);
  EXPECT_EQ(nearest, (MapPoint{5, 0}));
  EXPECT_EQ(segment, 1);
  EXPECT_EQ(g.PickLine(MapPoint{0, 3}, nearest, segment), across);
  EXPECT_EQ(segment, 0) << "the first segment wins a tie within a line";
  EXPECT_EQ(g.PickLine(MapPoint{21, 21}, nearest, segment), dot) << "two equal vertices are a point";
  EXPECT_EQ(nearest, (MapPoint{20, 20}));
  EXPECT_EQ(segment, 0);
  EXPECT_EQ(g.PickLine(MapPoint{40, 40}), 0) << "a line of one vertex never matches";

  double d = 0;
  EXPECT_EQ(g.SnapToSegment(MapPoint{5, 3}, nearest, d), across);
  // The distance handed back is squared: 3 units give 9. On a miss it holds the starting limit, 4²
  // + 4² = 32 for a box reaching 4 units each way.
  EXPECT_DOUBLE_EQ(d, 9.0);
  EXPECT_EQ(g.SnapToSegment(MapPoint{5, 5}, nearest, d), -1) << "beyond the 8-unit box";
  EXPECT_DOUBLE_EQ(d, 32.0) << "the 8-unit box's r²";

  MapPoint at;
  int vertex = -1;
  // The last two arguments name a line and a vertex to leave out; 0 and -1 leave out none.
  EXPECT_EQ(g.PickLineVertex(MapPoint{1, 1}, &at, &vertex, &d, 0, -1), across);
  EXPECT_EQ(vertex, 1);
  EXPECT_DOUBLE_EQ(d, 2.0);
  // With vertex 1 left out, the neighbours at x = -10 and x = 10 are 11 and 9 units away, past the
  // 6 units the snap box reaches.
  EXPECT_EQ(g.SnapToVertex(MapPoint{1, 1}, at, d, across, 1), -1) << "the dragged vertex itself is excluded";
  EXPECT_DOUBLE_EQ(d, 72.0);
  g.Lines()[across].status = ST_LOCKED;
  EXPECT_EQ(g.PickLineVertex(MapPoint{1, 1}, &at, &vertex, nullptr, 0, -1), 0);
  EXPECT_EQ(g.SnapToVertex(MapPoint{1, 1}, at, d, 0, -1), across) << "locked lines are snapped to";
}

TEST(GenHitTest, LinePositionsAndNodes) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  AttachDrawer(g);
  const int plain = AddLine(g, {{0, 0}, {30, 0}, {60, 0}});
  const int chosen = AddLine(g, {{0, 100}, {30, 100}, {60, 100}}, 0, ST_SELECTED);
  g.BuildNodes();

  // The result tells what was hit: 1 the first vertex, 2 the last, 3 an inner one, 4 a segment, 0
  // nothing. For a segment hit, vertex holds the number of the segment. The click at (30, 101)
  // projects onto the joint of segments 0 and 1, and the tie goes to segment 0.
  struct Case {
    const char* what;
    MapPoint click;
    bool prefer;
    int result, line, vertex;
  };
  const Case cases[] = {
      {"first vertex", {1, 1}, false, 1, plain, 0},
      {"inner vertex", {30, 1}, false, 3, plain, 1},
      {"last vertex of an unselected line", {59, 0}, false, 2, plain, 2},
      {"a selected line's vertex without preference is a segment hit", {30, 101}, false, 4, chosen, 0},
      {"with preference it is a vertex hit", {30, 101}, true, 3, chosen, 1},
      {"on a segment", {15, 2}, false, 4, plain, 0},
      {"nothing", {15, 50}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    MapPoint at;
    int line = 0, vertex = 0;
    EXPECT_EQ(g.PickLinePosition(c.click, at, line, vertex, c.prefer), c.result) << c.what;
    EXPECT_EQ(line, c.line) << c.what;
    EXPECT_EQ(vertex, c.vertex) << c.what;
  }

  // The end node of a line whose lines are all locked: not picked, yet selected.
  g.Lines()[plain].status = ST_LOCKED;
  int end = 0;
  EXPECT_EQ(g.PickNode(MapPoint{1, 1}, end), 0);
  const int node = 1;  // (0, 0) is the first node built
  ASSERT_EQ(g.Nodes()[node].x, 0.0);
  EXPECT_EQ(g.Nodes()[node].status, ST_SELECTED);
  MapPoint at;
  EXPECT_EQ(g.PickFreeNode(MapPoint{1, 1}, &at, nullptr, 0), 0) << "a node of a locked line is not free";
  int line = -1, vertex = -1;
  // The result tells the kind of end found: 3 where the line starts and 4 where it ends. The line
  // has three vertices, so its end is vertex 2.
  EXPECT_EQ(g.FindLineEndAt(MapPoint{1, 101}, at, line, vertex), 3);
  EXPECT_EQ(line, chosen);
  EXPECT_EQ(vertex, 0);
  EXPECT_EQ(g.FindLineEndAt(MapPoint{61, 101}, at, line, vertex), 4);
  EXPECT_EQ(vertex, 2) << "an ending reference gives the last vertex";
}

TEST(GenHitTest, NearSelectedBasePoints) {
  Gen texts;
  texts.SetGeomType(GEOM_TEXT);
  AttachDrawer(texts);
  AddText(texts, 1000, 1000, ST_SELECTED);
  AddText(texts, 500, 500, ST_SELECTED);
  AddText(texts, 1, 1);
  MapPoint at;
  // The text at (1, 1) is far nearer but not selected, so the nearest selected one, (500, 500), is
  // the answer.
  EXPECT_TRUE(texts.IsNearSelected(MapPoint{0, 0}, at)) << "any distance on an annotation layer";
  EXPECT_EQ(at, (MapPoint{500, 500}));

  Gen points;
  points.SetGeomType(GEOM_POINT);
  AttachDrawer(points);
  AddPoint(points, 20, 0, 0, ST_SELECTED);
  // On a point layer the distance is limited: (20, 0) gives 400, above 128, while (0, 10) gives
  // 100 and passes although 10 exceeds the 8 units of the pick box.
  EXPECT_FALSE(points.IsNearSelected(MapPoint{0, 0}, at));
  AddPoint(points, 0, 10, 0, ST_SELECTED);
  EXPECT_TRUE(points.IsNearSelected(MapPoint{0, 0}, at)) << "within r² (128), not the box";
  EXPECT_EQ(at, (MapPoint{0, 10}));
}

TEST(GenHitTest, PolygonHitTestWithHoleAndCollapsedRing) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  AttachDrawer(g);
  // Outer ring 0..100, hole 40..60; device y is 1000 - y.
  const int holed = AddPolygon(g, {Square(0, 0, 100), Square(40, 40, 20)});
  // Both rings belong to one part, which makes the second a hole. With {1, 1} below, each ring is
  // a part of its own and both are filled.
  g.Polygons()[holed].ringsPerPart = {2};
  // The hit test takes device points, so the map positions are converted with the scale the layer
  // has at the time of the call.
  auto device = [&g](double x, double y) {
    POINT d;
    g.MapToDevice(MapPoint{x, y}, d);
    return d;
  };
  EXPECT_FALSE(g.HitTestPolygon(device(50, 50), holed, false)) << "in the hole";
  EXPECT_TRUE(g.HitTestPolygon(device(20, 50), holed, false)) << "between hole and boundary";
  EXPECT_FALSE(g.HitTestPolygon(device(150, 50), holed, false));

  // Two parts: the second found after the first misses.
  const int twoParts = AddPolygon(g, {Square(200, 0, 10), Square(300, 0, 10)});
  g.Polygons()[twoParts].ringsPerPart = {1, 1};
  EXPECT_TRUE(g.HitTestPolygon(device(305, 5), twoParts, false));

  // At 1/100 of the scale a 1-unit square collapses below 4 device points: only its first vertex hits.
  const int small = AddPolygon(g, {Square(500, 500, 1)});
  g.SetScaleOffsets(0.01, 0.01, 0.0, 10.0);
  // This must follow the scale change, or the point would be in the old device units. The sides of
  // the square now measure 0.01 device units.
  const POINT first = device(500, 500);
  EXPECT_TRUE(g.HitTestPolygon(first, small, false));
  EXPECT_FALSE(g.HitTestPolygon(POINT{first.x + 2, first.y + 2}, small, false));
  // The offset (2, -2) is about 2.8 units long and still hits, so the tolerance is not a circle of
  // radius 2; 3 units along x is too far.
  EXPECT_TRUE(g.HitTestPolygon(POINT{first.x + 2, first.y - 2}, small, true)) << "within 2 units when tolerant";
  EXPECT_FALSE(g.HitTestPolygon(POINT{first.x + 3, first.y}, small, true));
}

// Long lines are searched through boxes of vertex runs; the answers must be those of a whole scan, and edits
// must not leave the search looking at old positions.
TEST(GenHitTest, LongLinesAnswerAsAWholeScanAndFollowEdits) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  AttachDrawer(g);
  // 64 x 16 segments: the last vertex opens no run of its own. The line runs out along y = 0 and back along
  // y = 0.5, so equally near vertices lie in runs far apart.
  std::vector<MapPoint> pts;
  for (int k = 0; k <= 512; ++k) pts.push_back(MapPoint{static_cast<double>(k), 0.0});
  // Going back, the vertex at x has number 1024 - x: x = 511 is vertex 513 and x = 0 is vertex
  // 1024.
  for (int k = 511; k >= 0; --k) pts.push_back(MapPoint{static_cast<double>(k), 0.5});
  ASSERT_EQ(pts.size(), 1025u);
  const int line = AddLine(g, pts);

  struct Case {
    const char* what;
    MapPoint at;
    int vertex;
    MapPoint snappedSegment;
  };
  // (100, 0.25) is equally far from vertices 100 and 924, and the lower number must win even
  // though the two lie in different runs. The segment search must settle the same tie on y = 0.
  const Case cases[] = {
      {"a vertex near the start", {3.1, -0.2}, 3, {3.1, 0.0}},
      {"the first of two equally near vertices", {100.0, 0.25}, 100, {100.0, 0.0}},
      {"the way back", {200.2, 0.6}, 1024 - 200, {200.2, 0.5}},
      {"the last vertex, alone past the last run", {0.0, 0.9}, 1024, {0.0, 0.5}},
      {"a run boundary", {64.0, 0.1}, 64, {64.0, 0.0}},
  };
  for (const Case& c : cases) {
    MapPoint at;
    double d = 0;
    EXPECT_EQ(g.SnapToVertex(c.at, at, d, 0, -1), line) << c.what;
    // Vertices are compared exactly because the search should return the stored position; the
    // segment points below are computed, so they get a tolerance.
    EXPECT_EQ(at, pts[static_cast<std::size_t>(c.vertex)]) << c.what;
    int vertex = -1;
    EXPECT_EQ(g.PickLineVertex(c.at, &at, &vertex, nullptr, 0, -1), line) << c.what;
    EXPECT_EQ(vertex, c.vertex) << c.what;
    MapPoint nearest;
    EXPECT_EQ(g.SnapToSegment(c.at, nearest, d), line) << c.what;
    EXPECT_NEAR(nearest.x, c.snappedSegment.x, 1e-12) << c.what;
    EXPECT_NEAR(nearest.y, c.snappedSegment.y, 1e-12) << c.what;
  }
  MapPoint at;
  double d = 0;
  EXPECT_EQ(g.SnapToVertex(MapPoint{300.0, 30.0}, at, d, 0, -1), -1) << "nothing within the box";

  // A vertex moved far off the line is found at its new place and no longer at the old one.
  std::vector<MapRect> rects;
  // The searches above have already run on this line, so boxes kept from them would be out of date
  // after the move. The rectangle list is only passed along and not checked.
  g.MoveVertex(MapPoint{300.0, 30.0}, line, 300, rects);
  EXPECT_EQ(g.SnapToVertex(MapPoint{300.0, 30.5}, at, d, 0, -1), line);
  EXPECT_EQ(at, (MapPoint{300.0, 30.0}));
  int vertex = -1;
  EXPECT_EQ(g.PickLineVertex(MapPoint{300.2, -0.1}, &at, &vertex, nullptr, 0, -1), line);
  // Vertex 300 used to be nearest to this click, with a squared distance of 0.05. After the move
  // vertex 724 at (300, 0.5) is nearest with 0.40.
  EXPECT_NE(vertex, 300);
  // Shifting the whole layer moves the search with it.
  g.OffsetX(1000.0);
  EXPECT_EQ(g.SnapToVertex(MapPoint{1300.0, 30.5}, at, d, 0, -1), line);
  EXPECT_EQ(at, (MapPoint{1300.0, 30.0}));
  // The line now starts at x = 1000, so the old place of the moved vertex must be empty.
  EXPECT_EQ(g.SnapToVertex(MapPoint{300.0, 30.5}, at, d, 0, -1), -1);
}
