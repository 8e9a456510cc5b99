// Geometry read from a user layer: single vertices, feature rectangles, the selection's shapes and sums.
#include <gtest/gtest.h>

#include "userlayer/GenQueryTestUtil.h"
#include "geodesy/WebMercator.h"
#include "userlayer/Gen.h"

using namespace gentest;

TEST(GenGeometryQuery, LineVerticesAndFeatureRectangles) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  AddLine(g, {{1, 2}, {3, 4}});
  AddLine(g, {{5, 6}});
  AddLine(g, {{7, 8}, {9, 10}}, 0, ST_DELETED);
  struct Case {
    int line, vertex;
    bool ok;
    MapPoint at;
  };
  const Case cases[] = {
      {1, -1, true, {1, 2}},  // the start of the last segment
      {1, 1, true, {3, 4}},
      {1, 2, false, {}},
      {1, -2, false, {}},
      {2, -1, false, {}},  // one vertex: no last segment
      {2, 0, true, {5, 6}},
      {4, 0, false, {}},
      {0, 0, false, {}},
  };
  for (const Case& c : cases) {
    MapPoint at{-1, -1};
    EXPECT_EQ(g.GetLineVertex(c.line, c.vertex, at), c.ok) << c.line << "," << c.vertex;
    if (c.ok) {
      EXPECT_EQ(at, c.at);
    }
  }
  MapRect r;
  EXPECT_TRUE(g.GetFeatureRect(r, 3)) << "deleted records are not refused";
  EXPECT_EQ(r, (MapRect{7, 8, 9, 10}));
  EXPECT_FALSE(g.GetFeatureRect(r, 4));

  Gen points;
  points.SetGeomType(GEOM_POINT);
  AddPoint(points, 1, 2, 0, ST_DESELECTED);
  AddPoint(points, 3, 4, 0, ST_SELECTED);
  AddPoint(points, 5, 6, 0, ST_DESELECTED);
  // The list starts with one zero rectangle so that appending can be told from replacing. A point
  // yields a rectangle without width or height, (1, 2, 1, 2), and the selected point (3, 4) must
  // not appear.
  std::vector<MapRect> rects{MapRect{0, 0, 0, 0}};
  points.GetGeometryByStatus(rects, ST_DESELECTED);
  EXPECT_EQ(rects, (std::vector<MapRect>{{0, 0, 0, 0}, {1, 2, 1, 2}, {5, 6, 5, 6}})) << "appended, not cleared";
}

TEST(GenGeometryQuery, SelectedPositionsWithHeaders) {
  Gen polygons;
  polygons.SetGeomType(GEOM_POLYGON);
  AttachDrawer(polygons);
  const int p = AddPolygon(polygons, {Square(0, 0, 10), Square(2, 2, 2)});
  AddPolygon(polygons, {Square(20, 0, 1)});
  polygons.Polygons()[p].status = ST_SELECTED;
  std::vector<MapPoint> out{MapPoint{1, 1}};
  polygons.GetSelectedPositions(out);
  // The count is two rings of one header plus five points each, 2 * (1 + 5) = 12, which puts the
  // second header at index 6.
  ASSERT_EQ(out.size(), 12u) << "two headers, each followed by its ring; the list cleared first";
  // A header is a point whose x is -999999999 and whose y carries a style number: 1 here, and for
  // the lines below first the line style 3, then the class style 42.
  EXPECT_EQ(out[0], (MapPoint{-999999999.0, 1.0}));
  EXPECT_EQ(out[1], (MapPoint{0, 0}));
  EXPECT_EQ(out[6], (MapPoint{-999999999.0, 1.0}));
  EXPECT_EQ(out[7], (MapPoint{2, 2}));

  Gen lines;
  lines.SetGeomType(GEOM_LINE);
  AttachDrawer(lines);
  AddLine(lines, {{0, 0}, {1, 1}}, 0, ST_SELECTED);
  AddLine(lines, {{5, 5}, {6, 6}}, 0, ST_SELECTED);
  lines.Lines()[1].lineStyle = 3;
  lines.Lines()[1].classLineStyle = 42;
  // A class colour of -1 means the line is in no class. It has no effect until classes are shown,
  // so the first call still returns both lines, 2 * (1 + 2) = 6 entries.
  lines.Lines()[2].classColor = -1;
  lines.GetSelectedPositions(out);
  EXPECT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0], (MapPoint{-999999999.0, 3.0}));
  ShowClasses(lines, false);
  lines.GetSelectedPositions(out);
  EXPECT_EQ(out, (std::vector<MapPoint>{{-999999999.0, 42.0}, {0, 0}, {1, 1}}))
      << "the line in no class is left out, the other carries its class style";

  Gen points;
  points.SetGeomType(GEOM_POINT);
  AddPoint(points, 1, 2);
  AddPoint(points, 3, 4, 0, ST_SELECTED);
  points.Points()[2].mark = 101;
  points.GetSelectedPositions(out);
  // A point's header does not use the -999999999 marker: it holds 2, which equals the number of
  // the selected record, and the mark 101.
  EXPECT_EQ(out, (std::vector<MapPoint>{{2, 101}, {3, 4}}));
}

TEST(GenGeometryQuery, SelectionSumsAndTheVertexList) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  AddPolygon(g, {Square(0, 0, 10)});
  AddPolygon(g, {Square(20, 0, 10)});
  AddPolygon(g, {Square(40, 0, 10)});
  // The measures are set by hand, so the sums must come from these stored fields and not from the
  // rings: 100 + 50 = 150 and 40 + 30 = 70. The -1 of polygon 2 does not matter until that polygon
  // is selected; then it replaces the whole sum.
  g.Polygons()[1].area = 100;
  g.Polygons()[1].perimeter = 40;
  g.Polygons()[2].area = -1;
  g.Polygons()[3].area = 50;
  g.Polygons()[3].perimeter = 30;
  EXPECT_EQ(g.SumSelectedAreas(), 0.0);
  g.Polygons()[1].status = ST_SELECTED;
  g.Polygons()[3].status = ST_SELECTED;
  EXPECT_EQ(g.SumSelectedAreas(), 150.0);
  EXPECT_EQ(g.SumSelectedLengths(), 70.0);
  g.Polygons()[2].status = ST_SELECTED;
  EXPECT_EQ(g.SumSelectedAreas(), -1.0) << "an area never measured";

  Gen m;
  m.SetGeomType(GEOM_LINE);
  m.SetCoordSystem(COORD_MERCATOR);
  GeoPoint a{139.5, 35.5}, b{140.0, 36.0};
  // The vertices are stored in Mercator units, yet the vertex list must give them back as the
  // degrees they were made from.
  LonLatToMercator(a);
  LonLatToMercator(b);
  AddLine(m, {{0, 0}, {1, 1}});
  AddLine(m, {a, b}, 0, ST_SELECTED);
  AddLine(m, {{2, 2}, {3, 3}}, 0, ST_SELECTED);
  m.Lines()[2].length = 12.5;
  m.Lines()[3].length = 1.0;
  std::vector<LineVertexEntry> vertices;
  EXPECT_EQ(m.GetSelectedLineVertices(vertices), 2) << "the selected line with the lowest index";
  ASSERT_EQ(vertices.size(), 2u);
  EXPECT_EQ(vertices[1].index, 1);
  EXPECT_NEAR(vertices[0].x, 139.5, 1e-9);
  EXPECT_NEAR(vertices[1].y, 36.0, 1e-9);
  EXPECT_EQ(vertices[1].reserved, 0.0);
  EXPECT_EQ(m.SumSelectedLengths(), 13.5);
  for (int i = 1; i <= 3; ++i) m.Lines()[i].status = ST_NORMAL;
  EXPECT_EQ(m.GetSelectedLineVertices(vertices), 0);
  EXPECT_TRUE(vertices.empty());
}
