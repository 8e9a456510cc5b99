/*
 * Checks a KbnData layer of arcs, points and polygons: the lookup of type texts, extents, the
 * inside test, the change to WebMercator and back, and label points. Most tests build small tables
 * by hand, pass them to SetTables() and read them back through Lines(), Points() and Polygons(),
 * where the first record has index 1. Polygons name their arcs by the same numbers, so arc 1 is
 * the first arc in the table. Where boxes matter, UpdatePolygonExtents() and UpdateExtent() are
 * called after the tables are set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/kbn/KbnData.h"
#include "geodesy/WebMercator.h"

namespace {

// Assigning the points does not touch the arc's box, so UpdateExtent() has to follow it.
KbnArc KbnTestArc(std::vector<FPOINT> pts) {
  KbnArc a;
  a.points = std::move(pts);
  a.UpdateExtent();
  return a;
}

// Closed ring of five points, the last equal to the first, running counter-clockwise with y
// upwards. Outer rings and holes are both made this way, so the tests on holes do not depend on
// opposite directions.
std::vector<FPOINT> KbnTestSquare(double x0, double y0, double side) {
  return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}};
}

}  // namespace

// A text the class does not know gives 0, as does a text from another class, here a building type
// asked for in KBN_RDAREA. The longer of the two KBN_WA texts starts with the shorter one and must
// still get its own index, 5 and not 1.
TEST(KbnData, TypeTablesByClass) {
  struct Case {
    int featureClass;
    const char* text;
    int index;
  };
  const Case cases[] = {
      {KBN_BLDA, "堅ろう建物", 1},     {KBN_BLDL, "不明", 5},         {KBN_SBAREA, "その他の地域", 1},
      {KBN_SBAREA, "街区", 2},         {KBN_COMMBDRY, "市区町村界", 8}, {KBN_WSTRL, "滝", 4},
      {KBN_RDAREA, "普通建物", 0},     {KBN_RDASL, "x", 0},           {KBN_SBBDRY, "x", 0},
      {KBN_SBAPT, "x", 0},             {0, "x", 0},                   {24, "x", 0},
      {KBN_WA, "河川・湖池", 5},       {KBN_WA, "河川", 1},           {KBN_GCP, "その他の基準点", 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KbnData::LookupTypeIndex(c.featureClass, vntest::Sj(c.text)), c.index)
        << c.featureClass << " " << c.text;
  }
  // Without a class argument the lookup uses the class set on the layer.
  KbnData layer;
  layer.SetFeatureClass(KBN_CNTR);
  EXPECT_EQ(layer.LookupTypeIndex(vntest::Sj("凹地等高線")), 1);
}

// The kind of point counts wherever it stands in the text, so a public benchmark gets 5 like a
// plain one. A text naming both a benchmark and a traverse point also gets 5: the benchmark wins.
// What matches nothing, the empty text included, gets 8.
TEST(KbnData, ControlPointDrawingClass) {
  struct Case {
    const char* text;
    int index;
  };
  const Case cases[] = {
      {"電子基準点", 0}, {"一等三角点", 1}, {"四等三角点", 4}, {"水準点", 5}, {"公共水準点", 5},
      {"多角点", 6},     {"公共多角点", 6}, {"GPS固定点", 7},  {"その他", 8}, {"", 8},
      {"水準点多角点", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(KbnData::GetGcpClassIndex(vntest::Sj(c.text)), c.index) << c.text;
}

// The extent is the union over the arcs: the first gives ymin 35 and xmax 139.5, the second xmin
// 138 and ymax 36.5.
TEST(KbnData, ExtentFromLinesElsePoints) {
  KbnData lines;
  lines.SetTables({KbnTestArc({{139, 35}, {139.5, 35.2}}), KbnTestArc({{138, 36}, {138.2, 36.5}})}, {}, {});
  lines.UpdateExtent();
  EXPECT_EQ(lines.GetExtent(), (MapRect{138, 35, 139.5, 36.5}));
  EXPECT_EQ(lines.GetMaxLinePoints(), 2);

  KbnData points;
  KbnPoint a, b;
  a.x = 139;
  a.y = 35;
  b.x = 140;
  b.y = 34;
  points.SetTables({}, {a, b}, {});
  points.UpdateExtent();
  EXPECT_EQ(points.GetExtent(), (MapRect{139, 34, 140, 35}));

  // A single point: the flat extent is widened by the degree margin.
  KbnData one;
  one.SetTables({}, {a}, {});
  one.UpdateExtent();
  EXPECT_NEAR(one.GetExtent().xmin, 139 - 0.009, 1e-12);
  EXPECT_NEAR(one.GetExtent().ymax, 35 + 0.009, 1e-12);

  // Neither: the previous extent stays, then the widening.
  KbnData empty;
  // Two wide and two high, so not flat: the widening leaves it as it is.
  empty.SetExtent(MapRect{1, 2, 3, 4});
  empty.UpdateExtent();
  EXPECT_EQ(empty.GetExtent(), (MapRect{1, 2, 3, 4}));
}

// ringsPerPart {2, 1} gives arcs 1 and 2 to part 0 and arc 3 to part 1. The firstArc argument is a
// 0-based place in the polygon's arc list, so part 1 starts at 2, after the two rings of part 0.
// The point (5, 5) lies in the outer ring and in the hole from 4 to 6, hence 0.
TEST(KbnData, InsideAPartWithAHole) {
  KbnData layer;
  KbnPolygon poly;
  poly.ringsPerPart = {2, 1};
  poly.arcs = {1, 2, 3};
  layer.SetTables({KbnTestArc(KbnTestSquare(0, 0, 10)), KbnTestArc(KbnTestSquare(4, 4, 2)),
                   KbnTestArc(KbnTestSquare(20, 0, 1))},
                  {}, {poly});
  const KbnPolygon& p = layer.Polygons()[1];
  struct Case {
    FPOINT at;
    int firstArc, part;
    int inside;
  };
  const Case cases[] = {
      {{1, 1}, 0, 0, 1},      // in the outer ring
      {{5, 5}, 0, 0, 0},      // in the hole
      {{11, 5}, 0, 0, 0},     // outside
      {{20.5, 0.5}, 2, 1, 1}, // the second part
      {{5, 5}, 2, 1, 0},
      {{5, 5}, 3, 1, 0},      // no such arc
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layer.IsInPolygonPart(c.at, p, c.firstArc, c.part), c.inside) << c.at.x << "," << c.at.y;
  }
  KbnData single;
  KbnPolygon ring;
  // ringsPerPart keeps its default here; one arc alone still works as part 0.
  ring.arcs = {1};
  single.SetTables({KbnTestArc(KbnTestSquare(0, 0, 10))}, {}, {ring});
  EXPECT_EQ(single.IsInPolygonPart(FPOINT{5, 5}, single.Polygons()[1], 0, 0), 1);
}

TEST(KbnData, WebMercatorAndBack) {
  KbnData layer;
  KbnPoint pt;
  pt.x = 139.5;
  pt.y = 35.5;
  KbnPolygon poly;
  poly.arcs = {1};
  poly.label = FPOINT{139.25, 35.25};
  layer.SetTables({KbnTestArc(KbnTestSquare(139, 35, 1))}, {pt}, {poly});
  layer.UpdatePolygonExtents();
  layer.UpdateExtent();
  // The layer is still in degrees, so the way back is refused.
  EXPECT_FALSE(layer.MercatorToLatLon());

  ASSERT_TRUE(layer.LatLonToMercator());
  EXPECT_EQ(layer.GetCoordSystem(), COORD_MERCATOR);
  EXPECT_EQ(layer.GetCoordUnit(), UNIT_NONE);
  // A second call is refused; otherwise the projected values would be projected again.
  EXPECT_FALSE(layer.LatLonToMercator());
  const double x139 = LonToMercatorX(139), y35 = LatToMercatorY(35);
  EXPECT_NEAR(layer.Lines()[1].points[0].x, x139, 1e-6);
  EXPECT_NEAR(layer.Lines()[1].box.ymin, y35, 1e-6);
  EXPECT_NEAR(layer.Polygons()[1].box.xmax, LonToMercatorX(140), 1e-6);
  EXPECT_NEAR(layer.Polygons()[1].label.y, LatToMercatorY(35.25), 1e-6);
  EXPECT_NEAR(layer.Points()[1].x, LonToMercatorX(139.5), 1e-6);
  EXPECT_NEAR(layer.GetExtent().xmin, x139, 1e-6);

  // Points, boxes, labels and the layer's extent must all come back, along with the coordinate
  // system and the unit.
  ASSERT_TRUE(layer.MercatorToLatLon());
  EXPECT_EQ(layer.GetCoordSystem(), COORD_LATLON);
  EXPECT_EQ(layer.GetCoordUnit(), UNIT_DEGREE);
  EXPECT_NEAR(layer.Polygons()[1].label.x, 139.25, 1e-9);
  EXPECT_NEAR(layer.Polygons()[1].box.ymax, 36, 1e-9);
  EXPECT_NEAR(layer.GetExtent().xmax, 140, 1e-9);
}

TEST(KbnData, LabelPointsOfPolygons) {
  // Polygon 1: a square; 2: a square with a hole over its centre; 3: a flat ring; 4: no rings;
  // 5: two parts, the second larger.
  KbnData layer;
  KbnPolygon square, holed, flat, none, twoParts;
  square.arcs = {1};
  holed.ringsPerPart = {2};
  holed.arcs = {2, 3};
  flat.arcs = {4};
  twoParts.ringsPerPart = {1, 1};
  twoParts.arcs = {5, 6};
  layer.SetTables({KbnTestArc(KbnTestSquare(0, 0, 2)), KbnTestArc(KbnTestSquare(10, 0, 10)),
                   KbnTestArc(KbnTestSquare(14, 4, 2)), KbnTestArc({{0, 0}, {1, 1}, {2, 2}, {0, 0}}),
                   KbnTestArc(KbnTestSquare(30, 0, 1)), KbnTestArc(KbnTestSquare(40, 0, 4))},
                  {}, {square, holed, flat, none, twoParts});
  layer.UpdatePolygonExtents();
  struct Case {
    int n;
    bool found;
  };
  const Case cases[] = {{1, true}, {2, true}, {3, false}, {4, false}, {5, true}};
  // With true as the second argument a failure is counted.
  for (const Case& c : cases) EXPECT_EQ(layer.ComputeCentroid(c.n, true), c.found) << c.n;
  EXPECT_EQ(layer.Polygons()[1].label, (FPOINT{1, 1}));
  const FPOINT beside = layer.Polygons()[2].label;
  // The hole covers 14 to 16 by 4 to 6 and so the square's centre (15, 5). The label has to move
  // aside, and only its being inside the part is checked, not the exact spot.
  EXPECT_EQ(layer.IsInPolygonPart(beside, layer.Polygons()[2], 0, 0), 1);
  EXPECT_EQ(layer.Polygons()[3].label, (FPOINT{0, 0}));
  // The second part spans x from 40 to 44, the first only 30 to 31, so this shows which part was
  // chosen.
  EXPECT_GT(layer.Polygons()[5].label.x, 40);
  // Only the flat ring counts: a polygon without rings is not looked at.
  EXPECT_EQ(layer.GetCentroidFailures(), 1);
  // The same flat ring fails again, but with false the count stays at 1.
  EXPECT_FALSE(layer.ComputeCentroid(3, false));
  EXPECT_EQ(layer.GetCentroidFailures(), 1);
  vntest::ScopedMessageBoxes boxes;
  layer.FlushCentroidFailures();
  EXPECT_EQ(boxes.OnlyText(), vntest::Sj("ポリゴン(1)のCentroidを生成できませんでした。\n"));
  EXPECT_EQ(layer.GetCentroidFailures(), 0);
  // The first flush set the count back to 0, so this one shows nothing and the number of boxes
  // stays 1.
  layer.FlushCentroidFailures();
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}
