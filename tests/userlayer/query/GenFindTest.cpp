// Every feature of a user layer at a point, in a rectangle, a lasso or a ground circle, and the vertices and
// line ends in an area.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "userlayer/GenQueryTestUtil.h"
#include "geodesy/MeasureSettings.h"
#include "geodesy/WebMercator.h"
#include "userlayer/Gen.h"

using namespace gentest;

TEST(GenFind, RunningBestAtAPoint) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AttachDrawer(g);
  AddPoint(g, 5, 5);
  AddPoint(g, 5, 5);
  AddPoint(g, 5, 5);
  AddPoint(g, 1, 0);
  AddPoint(g, -1, 0);
  AddPoint(g, 0, 3, 0, ST_LOCKED);

  std::vector<int> ids;
  // The running best is both input and output: it limits how far a point may lie, and it comes
  // back as the distance of the nearest one found.
  double best = 0.0;
  g.FindPointsAt(MapPoint{5, 5}, best, ids);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3})) << "best 0 collects everything exactly at the point";

  ids.clear();
  // Starting at 128, the limit drops to 1 at point 4. Point 5 lies at the same distance and joins
  // it, while the three at (5, 5) are farther off.
  best = 128.0;
  g.FindPointsAt(MapPoint{0, 0}, best, ids);
  EXPECT_EQ(ids, (std::vector<int>{4, 5})) << "two points at one distance";
  EXPECT_DOUBLE_EQ(best, 1.0);

  // A second layer sharing the running best keeps its list only at that distance.
  Gen other;
  other.SetGeomType(GEOM_POINT);
  AttachDrawer(other);
  // At distance 2 this point would be the nearest in its own layer, but the best of 1 carried over
  // from the first layer rules it out.
  AddPoint(other, 0, 2);
  std::vector<int> more;
  other.FindPointsAt(MapPoint{0, 0}, best, more);
  EXPECT_TRUE(more.empty());
}

TEST(GenFind, LinesAtASharedVertexAndNodes) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  AttachDrawer(g);
  const int a = AddLine(g, {{0, 0}, {30, 0}, {60, 0}});
  const int b = AddLine(g, {{60, 0}, {60, 30}});
  AddLine(g, {{100, 0}, {110, 0}}, 0, ST_LOCKED);
  // The node searches below read the node list, so it has to be built after the last line is
  // added.
  g.BuildNodes();

  std::vector<int> lines, segments;
  double best = 0.0;
  g.FindLinesAt(MapPoint{60, 0}, best, lines, &segments);
  EXPECT_EQ(lines, (std::vector<int>{a, b}));
  // Segments count from 0: the click is at the end of a's second segment and at the start of b's
  // first.
  EXPECT_EQ(segments, (std::vector<int>{1, 0})) << "each line with its own segment";

  std::vector<int> ends;
  lines.clear();
  EXPECT_EQ(g.FindNodeLinesAt(MapPoint{61, 1}, lines, ends), 2);
  EXPECT_EQ(lines, (std::vector<int>{b, a}));
  // End 1 is the start of a line and 2 its finish: b begins at (60, 0) and a stops there. The node
  // list gives b before a, the reverse of FindLinesAt.
  EXPECT_EQ(ends, (std::vector<int>{1, 2}));
  lines.clear();
  ends.clear();
  g.FindNodeLinesAt(MapPoint{100, 1}, lines, ends);
  EXPECT_TRUE(lines.empty()) << "a locked line is not listed";

  std::vector<int> vertices, kinds;
  lines.clear();
  EXPECT_EQ(g.FindLineVerticesAt(MapPoint{60, 0}, lines, vertices, kinds), 2);
  EXPECT_EQ(lines, (std::vector<int>{b, a}));
  // Vertices count from 0, so the last of a's three is 2. The kinds say where a vertex lies on its
  // line: 1 for the first, 2 for the last.
  EXPECT_EQ(vertices, (std::vector<int>{0, 2}));
  EXPECT_EQ(kinds, (std::vector<int>{1, 2}));

  // Nodes in a rectangle stay selected even when no line is listed.
  lines.clear();
  // The rectangle holds the start of the locked line at (100, 0). Its node is selected, though the
  // line itself may not be listed.
  g.FindNodesInRect(MapRect{99, -1, 101, 1}, lines);
  EXPECT_TRUE(lines.empty());
  int selected = 0;
  for (int i = 1; i <= g.Nodes().Count(); ++i) selected += g.Nodes()[i].status == ST_SELECTED;
  EXPECT_EQ(selected, 1);

  // The line-tool composite: all lines at the clicked vertex, or on the clicked segment.
  MapPoint at;
  std::vector<int> indices;
  // The click one unit above the shared vertex is moved onto it, and both lines are reported with
  // the kinds of their ends.
  EXPECT_EQ(g.FindLinesAtPosition(MapPoint{60, 1}, at, lines, indices, kinds), 2);
  EXPECT_EQ(at, (MapPoint{60, 0}));
  EXPECT_EQ(kinds, (std::vector<int>{1, 2}));
  // No vertex is near, so the click drops onto segment 0 at (15, 0), and kind 4 marks a hit on a
  // segment. The lists still hold two entries from the call before and come back with one, so this
  // call starts them afresh.
  EXPECT_EQ(g.FindLinesAtPosition(MapPoint{15, 1}, at, lines, indices, kinds), 1);
  EXPECT_EQ(lines, (std::vector<int>{a}));
  EXPECT_EQ(indices, (std::vector<int>{0}));
  EXPECT_EQ(kinds, (std::vector<int>{4}));
  EXPECT_EQ(at, (MapPoint{15, 0}));
}

TEST(GenFind, NearestVerticesSpareSmallRings) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  AttachDrawer(g);
  AddPolygon(g, {{{0, 0}, {0, 10}, {10, 0}, {0, 0}}});  // a triangle: 4 points
  std::vector<int> lines, vertices;
  EXPECT_EQ(g.FindNearestVertices(MapPoint{1, 1}, lines, vertices, false), 0) << "a triangle keeps its vertices";

  // A closed square has five points, so it can give one up and still be a ring; the triangle with
  // four cannot. Without strict only the square's vertex is listed, with strict the triangle at
  // the same place clears the whole result.
  AddPolygon(g, {{{0, 0}, {-10, 0}, {-10, -10}, {0, -10}, {0, 0}}});  // a square sharing (0, 0)
  EXPECT_EQ(g.FindNearestVertices(MapPoint{1, 1}, lines, vertices, false), 1);
  EXPECT_EQ(lines, (std::vector<int>{2}));
  EXPECT_EQ(vertices, (std::vector<int>{0}));
  lines.clear();
  vertices.clear();
  EXPECT_EQ(g.FindNearestVertices(MapPoint{1, 1}, lines, vertices, true), 0) << "strict: the triangle empties all";
}

TEST(GenFind, RectangleFinds) {
  Gen points;
  points.SetGeomType(GEOM_POINT);
  AttachDrawer(points);
  AddPoint(points, 1, 1);
  AddPoint(points, 2, 2, 0, ST_LOCKED);
  AddPoint(points, 50, 50);
  std::vector<int> ids;
  points.FindPointsInRect(MapRect{0, 0, 10, 10}, ids);
  EXPECT_EQ(ids, (std::vector<int>{1})) << "locked points are not listed";

  Gen texts;
  texts.SetGeomType(GEOM_TEXT);
  AttachDrawer(texts);
  AddText(texts, 1, 1, ST_LOCKED);
  AddText(texts, 3, 3, ST_DELETED);
  ids.clear();
  texts.FindTextsInRect(MapRect{0, 0, 10, 10}, ids);
  EXPECT_EQ(ids, (std::vector<int>{1})) << "locked annotations are";

  Gen lines;
  lines.SetGeomType(GEOM_LINE);
  AttachDrawer(lines);
  AddLine(lines, {{2, 2}, {3, 3}});     // wholly inside
  AddLine(lines, {{-5, 5}, {15, 5}});   // crosses
  AddLine(lines, {{-5, 30}, {30, -5}}); // its box meets the rectangle, the line misses it
  AddLine(lines, {{-5, 12}, {12, -5}}); // cuts the corner
  ids.clear();
  // The third line runs along x + y = 25, beyond the corner (10, 10) where the sum is 20. The
  // fourth runs along x + y = 7 and passes through (0, 7) and (7, 0). Comparing boxes alone would
  // take both.
  lines.FindLinesInRect(MapRect{0, 0, 10, 10}, ids);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 4}));

  // A rectangle drawn inside a large polygon: no label point, no boundary in it, found by its corner.
  Gen polygons;
  polygons.SetGeomType(GEOM_POLYGON);
  AttachDrawer(polygons);
  const int big = AddPolygon(polygons, {Square(0, 0, 100)});
  // The label is moved out of the search rectangles, so the polygon has to be found in some other
  // way than by its label.
  polygons.Polygons()[big].label = MapPoint{90, 90};
  const int other = AddPolygon(polygons, {Square(200, 0, 10)});
  polygons.Polygons()[other].label = MapPoint{205, 5};
  ids.clear();
  polygons.FindPolygonsInRect(MapRect{40, 40, 45, 45}, ids);
  EXPECT_EQ(ids, (std::vector<int>{big}));
  ids.clear();
  polygons.FindPolygonsInRect(MapRect{95, 95, 150, 150}, ids);
  EXPECT_EQ(ids, (std::vector<int>{big})) << "a boundary segment in the rectangle";

  std::vector<int> ends;
  ids.clear();
  EXPECT_EQ(lines.FindLineEndsInRect(MapRect{-6, 4, -4, 21}, ids, ends), 2);
  EXPECT_EQ(ids, (std::vector<int>{2, 4}));
  EXPECT_EQ(ends, (std::vector<int>{1, 1}));
}

TEST(GenFind, LassoCrossingVersusContaining) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  AttachDrawer(g);
  const int inside = AddLine(g, {{2, 2}, {4, 4}});
  const int crossing = AddLine(g, {{5, 5}, {15, 5}});
  AddLine(g, {{20, 20}, {30, 30}});
  const std::vector<MapPoint> lasso = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};

  std::vector<int> ids;
  g.FindLinesInPolygon(lasso, ids);
  EXPECT_EQ(ids, (std::vector<int>{inside, crossing}));
  ids.clear();
  g.FindLinesCrossingPolygon(lasso, ids);
  EXPECT_EQ(ids, (std::vector<int>{crossing})) << "a line wholly inside cuts nothing";

  std::vector<int> lines, ends;
  EXPECT_EQ(g.FindLineEndsInPolygon(lasso, lines, ends), 3);
  // Lines and ends run in parallel, one entry for each end found. The inner line is therefore
  // listed twice, the crossing one only for its start at (5, 5).
  EXPECT_EQ(lines, (std::vector<int>{inside, inside, crossing}));
  EXPECT_EQ(ends, (std::vector<int>{1, 2, 1}));

  std::vector<std::vector<int>> vertices;
  lines.clear();
  // Both lines have just two vertices and are still taken, unlike in the plain rectangle search
  // tested below.
  EXPECT_EQ(g.CollectVertexRefsInPolygon(lasso, lines, vertices), 2);
  EXPECT_EQ(vertices[1], (std::vector<int>{0}));

  // A polygon around the lasso is found by the lasso's first point.
  Gen polygons;
  polygons.SetGeomType(GEOM_POLYGON);
  AttachDrawer(polygons);
  const int around = AddPolygon(polygons, {Square(-50, -50, 100)});
  polygons.Polygons()[around].label = MapPoint{40, 40};
  ids.clear();
  // This lasso is not closed: the first point is not repeated at the end. The polygon's label at
  // (40, 40) lies outside it.
  polygons.FindPolygonsInPolygon({{-5, -5}, {-5, 5}, {5, 5}, {5, -5}}, ids);
  EXPECT_EQ(ids, (std::vector<int>{around}));
}

TEST(GenFind, VerticesInARectangle) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  AttachDrawer(g);
  AddLine(g, {{1, 1}, {2, 2}});          // two vertices
  AddLine(g, {{2, 2}, {3, 3}, {20, 20}});
  std::vector<int> lines;
  std::vector<std::vector<int>> vertices;
  EXPECT_EQ(g.CollectVertexRefsInRect(MapRect{0, 0, 10, 10}, lines, vertices), 1) << "a two-vertex line is left";
  EXPECT_EQ(lines, (std::vector<int>{2}));
  EXPECT_EQ(vertices[0], (std::vector<int>{0, 1}));
  lines.clear();
  vertices.clear();
  EXPECT_EQ(g.CollectVertexRefsInRect2(MapRect{0, 0, 10, 10}, lines, vertices), 2);
  // Rect2 also takes the two-vertex line, which moves to the front of the result.
  EXPECT_EQ(vertices[0], (std::vector<int>{0, 1}));

  std::vector<MapPoint> points;
  EXPECT_EQ(g.CollectVerticesInRect(MapRect{0, 0, 10, 10}, points), 3);
  EXPECT_EQ(points, (std::vector<MapPoint>{{1, 1}, {2, 2}, {3, 3}})) << "each position once, in the order met";

  std::vector<MapPoint> coords;
  g.CollectVertexCoordinates(coords, {2, 1}, {{2, 0}, {1}});
  EXPECT_EQ(coords, (std::vector<MapPoint>{{20, 20}, {2, 2}, {2, 2}}));

  // Positions listed already are not repeated, and each place keeps the turn of its first vertex.
  AddLine(g, {{5, 5}, {4, 4}, {5, 5}, {2, 2}});
  std::vector<MapPoint> more{{3, 3}};
  // The result is the size of the whole list, not the number added: (3, 3) was there already and
  // four positions are new. The second (5, 5) and the repeated (2, 2) add nothing.
  EXPECT_EQ(g.CollectVerticesInRect(MapRect{0, 0, 10, 10}, more), 5);
  EXPECT_EQ(more, (std::vector<MapPoint>{{3, 3}, {1, 1}, {2, 2}, {5, 5}, {4, 4}}));
}

TEST(GenFind, GroundCirclesInDegreesAndWebMercator) {
  for (bool mercator : {false, true}) {
    MeasureSettings settings = GetMeasureSettings();
    settings.mercatorMode = mercator;
    // The measure settings are shared by the whole program. The named object holds the change
    // until the end of the round and then puts the old settings back, so it must outlive the
    // search.
    const auto restore = vntest::ScopedSet(SetMeasureSettings, settings);
    auto map = [mercator](double lon, double lat) {
      GeoPoint p{lon, lat};
      if (mercator) LonLatToMercator(p);
      return p;
    };
    Gen g;
    g.SetGeomType(GEOM_POLYGON);
    g.SetCoordSystem(mercator ? COORD_MERCATOR : COORD_LATLON);
    AttachDrawer(g);
    // The layer's transform: about 100 m a pixel either way.
    if (mercator) {
      g.SetScaleOffsets(0.01, 0.01, -map(139, 35).x * 0.01, 500 + map(139, 35).y * 0.01);
    } else {
      // The offsets are -139 * 1000 and 500 + 35 * 1000. The Web Mercator branch works out its own
      // from the same centre, so the search point lands at the same place on the screen in both
      // rounds.
      g.SetScaleOffsets(1000, 1000, -139000, 35500);
    }
    auto ring = [&](double lon, double lat, double side) {
      return std::vector<MapPoint>{map(lon, lat), map(lon, lat + side), map(lon + side, lat + side),
                                   map(lon + side, lat), map(lon, lat)};
    };
    // Around the centre; a boundary 90 m away; 2 km away.
    const int around = AddPolygon(g, {ring(138.9, 34.9, 0.2)});
    // At 35 N a degree of longitude is about 91 km, so 0.001 degrees is some 91 m, just within the
    // radius. The third polygon, 0.02 degrees away, is about 1.8 km off.
    const int near = AddPolygon(g, {ring(139.001, 35.0, 0.01)});
    AddPolygon(g, {ring(139.02, 35.0, 0.01)});
    // Point 2 is the corner farthest to the north-east. It puts each label well outside the
    // circle, so the labels cannot be what finds the polygons.
    for (int i = 1; i <= 3; ++i) g.Polygons()[i].label = g.Lines()[i].points[2];
    std::vector<int> ids;
    // The radius is in metres on the ground. Web Mercator stretches lengths at 35 N by about 1.22,
    // so the 91 m gap measures some 111 map units; comparing plain map distances with 100 would
    // lose the second polygon.
    g.FindPolygonsWithinDistance(map(139, 35), 100.0, ids);
    EXPECT_EQ(ids, (std::vector<int>{around, near})) << (mercator ? "Web Mercator" : "degrees");
  }
}
