/*
 * Exercises a Gen layer's measuring and reshaping: label points, areas and lengths, splitting of
 * lines and polygons, releasing of parts and holes, and copies between layers. Most tests build a
 * small layer with helpers, run an operation and compare the records with coordinates worked out
 * by hand. Records are numbered from 1 and a polygon names its ring lines by number, so the order
 * of the AddLine and AddPolygon calls fixes the indices in the assertions. Where undo is checked,
 * the group is opened before the edit, because the newest group is what gets listed and then
 * applied.
 */
#include <gtest/gtest.h>

#include "GenTestUtil.h"
#include "TestSupport.h"
#include "geodesy/Distance.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxUndo.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenMeasureScope.h"
#include "userlayer/table/JoinedCsv.h"

using namespace gentest;
using vntest::Sj;

namespace {

// Walks the log from the start of the last group to its end and turns each entry header into a
// (kind, index) pair. The pairs keep the order of the collected offsets, so comparing the whole
// list also pins down the order in which an edit logged its steps. Call it before undoing the
// group.
std::vector<std::pair<int, int>> NewestEntries(const PuxUndo& log) {
  std::vector<int> offsets;
  log.CollectEntryOffsets(log.GetLastGroupStart(), log.GetLength(), offsets);
  std::vector<std::pair<int, int>> entries;
  for (int at : offsets) entries.emplace_back(log.ReadHeader(at).kind, log.ReadHeader(at).index);
  return entries;
}

// Apply reports the touched areas and records through its out-parameters. They are dropped here
// because the tests look at the layer itself. One call takes back one group, so two edits in two
// groups need two calls.
bool UndoNewest(Gen& g) {
  std::vector<MapRect> rects;
  std::vector<int> restored, removed;
  int features = 0, rows = 0;
  return g.GetUndoLog()->Apply(rects, restored, removed, features, rows);
}

// Planar area in squared coordinate units, unlike the stored area, which is in square metres. The
// argument is a line number, not a ring position within a polygon.
double RingArea(const Gen& g, int line) {
  const GenVertices& pts = g.Lines()[line].points;
  return PolygonAreaXY(pts.data(), static_cast<int>(pts.size()));
}

// A 10 by 10 square with a notch from x = 3 to 7 that is open at the top and reaches down to y =
// 3. The first vertex is repeated at the end, as in the other rings here.
const std::vector<MapPoint> kUShape = {{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}, {0, 0}};

}  // namespace

// The expected points are exact results of the placement steps, not just some point inside. With a
// hole over the centre, for example, (3.5, 5) is on the middle height but left of the hole, which
// spans x = 4 to 6. With two parts of areas 1 and 25, the label is the centre of the second.
TEST(GenMeasure, LabelPointsLieInside) {
  struct Case {
    const char* name;
    std::vector<std::vector<MapPoint>> rings;
    std::vector<std::int32_t> parts;
    MapPoint expected;
  } cases[] = {
      {"convex: its centroid", {Square(0, 0, 10)}, {}, {5, 5}},
      // The centroid (5, 4.42) falls into the gap; the horizontal probe line is the first of the longest
      // lists (6 hits) and its middle hit is the third.
      {"U-shaped", {kUShape}, {}, {2.5, 5}},
      {"largest part second", {Square(0, 0, 1), Square(10, 0, 5)}, {1, 1}, {12.5, 2.5}},
      {"hole over the centre", {Square(0, 0, 10), Square(4, 4, 2)}, {2}, {3.5, 5}},
      // No probe lands in an L of a hair's width; of the lines between its vertex heights, the one along
      // its foot has the widest inside stretch.
      {"hair-thin L",
       {{{0, 0}, {0, 1}, {1e-7, 1}, {1e-7, 1e-7}, {1, 1e-7}, {1, 0}, {0, 0}}},
       {},
       {0.5, 5e-8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gen g;
    g.SetGeomType(GEOM_POLYGON);
    const int p = AddPolygon(g, c.rings, 1);
    // Holds the number of rings of each part, in ring order: {1, 1} makes two separate parts, {2}
    // one part whose second ring is its hole. Left empty, the polygon is a single ring.
    g.Polygons()[p].ringsPerPart = c.parts;
    EXPECT_TRUE(g.PlaceLabelPoint(p, true));
    // The tolerance has to stay well below 5e-8, the expected y of the hair-thin L. With 1e-6, a
    // point on its lower edge at y = 0 would pass.
    EXPECT_NEAR(g.Polygons()[p].label.x, c.expected.x, 1e-12);
    EXPECT_NEAR(g.Polygons()[p].label.y, c.expected.y, 1e-12);
  }

  // A ring without area holds no inner point: the first vertex, reported when asked.
  vntest::ScopedMessageBoxes boxes;
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  const int p = AddPolygon(g, {{{1, 1}, {2, 2}, {3, 3}, {1, 1}}}, 1);
  // The quiet call comes first, so that the empty message list proves the flag suppresses the
  // report. After the second call there is exactly one text to compare.
  EXPECT_FALSE(g.PlaceLabelPoint(p, false));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_FALSE(g.PlaceLabelPoint(p, true));
  EXPECT_EQ(g.Polygons()[p].label, (MapPoint{1, 1}));
  EXPECT_EQ(boxes.OnlyText(), Sj("ポリゴン(1)のCentroidを生成できませんでした。\n"));
}

// One ring of 1,997 vertices, ten of them far outliers (y = 9994 and 49998 among y = 40.16 .. 40.48), as
// read from its Shapefile: the outliers stretch the frame so that no probe lands inside, and a search
// widening from the frame's centre would take hundreds of thousands of inside tests. The label point lies
// inside, found with a bounded number of them.
TEST(GenMeasure, OutlyingVerticesDoNotStallTheLabelSearch) {
  vntest::ScopedMessageBoxes boxes;
  GenEx g;
  ASSERT_EQ(g.Read(vntest::TestDataPath("userlayer/shp/label-stall-1.shp").c_str()), FR_SUCCESS);
  ASSERT_EQ(g.GetPolygonCount(), 1);
  const GENPOL& pol = g.Polygons()[1];
  // The answer is compared with 1, the value for a point inside. The bounds on y then make sure
  // the label is in the dense band of vertices and not in a thin spike towards an outlier.
  EXPECT_EQ(g.IsInPolygonPart(pol.label, 1, 0, 0), 1);
  EXPECT_GT(pol.label.y, 40.16);
  EXPECT_LT(pol.label.y, 40.48);

  // Runs the search again on the stored ring with an inside test that counts its calls. The span
  // refers to the layer's own vertices, so the layer must stay unchanged while it is in use.
  const GenVertices& ring = g.Lines()[pol.rings[0]].points;
  ASSERT_GT(ring.size(), 1990u);
  const std::vector<std::span<const MapPoint>> rings = {{ring.data(), ring.size()}};
  const int n = static_cast<int>(ring.size());
  int asked = 0;
  MapPoint found;
  ASSERT_TRUE(FindGenLabelPoint(rings, pol.extent,
                                [&](const MapPoint& p) {
                                  ++asked;
                                  return PointInPolygon(p, n, ring.data()) == 1;
                                },
                                found));
  // Vertex visits: the widening rounds' budget and 49 more tests.
  EXPECT_LE(static_cast<double>(asked) * n, 4.0e6 + 49.0 * n) << asked << " inside tests";
  EXPECT_EQ(PointInPolygon(found, n, ring.data()), 1);
  // Exact equality holds because the read placed the label from the same ring and extent, so the
  // search has to be deterministic.
  EXPECT_EQ(found, pol.label);
}

TEST(GenMeasure, InsideAPartMeansOutsideItsHoles) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  const int p = AddPolygon(g, {Square(0, 0, 10), Square(4, 4, 2), Square(20, 0, 5)}, 1);
  g.Polygons()[p].ringsPerPart = {2, 1};
  EXPECT_EQ(g.IsInPolygonPart({1, 1}, p, 0, 0), 1);
  EXPECT_EQ(g.IsInPolygonPart({5, 5}, p, 0, 0), 0);
  EXPECT_EQ(g.IsInPolygonPart({21, 1}, p, 0, 0), 0);
  // The last two arguments choose the part: its first ring is at position 2, after the two rings
  // of part 0, and its part number is 1. The same point is outside when asked of part 0.
  EXPECT_EQ(g.IsInPolygonPart({21, 1}, p, 2, 1), 1);
  EXPECT_DOUBLE_EQ(g.PolygonPlanarArea(p), 100 - 4 + 25);
  EXPECT_EQ(g.IsLineInPolygon(2), p);
  EXPECT_EQ(g.IsLineInPolygon(4), 0);
}

TEST(GenMeasure, AreasSubtractHolesAndAnUnmeasurableOuterRingGivesMinusOne) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  const int p = AddPolygon(g, {Square(139, 35, 0.1), Square(139.02, 35.02, 0.02)}, 1);
  g.Polygons()[p].ringsPerPart = {2};
  const int wide = AddPolygon(g, {Square(130, 30, 8)}, 2);
  g.UpdateExtent();
  g.RecomputeMeasures();
  const auto& outer = g.Lines()[1].points;
  const auto& hole = g.Lines()[2].points;
  EXPECT_NEAR(g.Polygons()[p].area,
              PolygonAreaMetres(outer.data(), 5, false) - PolygonAreaMetres(hole.data(), 5, false), 1e-3);
  EXPECT_GT(g.Polygons()[p].area, 0.0);
  EXPECT_NEAR(g.Polygons()[p].perimeter, PolylineLengthMetres(outer.data(), 5) + PolylineLengthMetres(hole.data(), 5),
              1e-6);
  // An area of -1 marks a ring that could not be measured, while the perimeter is still taken: two
  // sides of about 888 km along the meridians and two of about 770 and 700 km along the parallels
  // give some 3,250 km.
  EXPECT_EQ(g.Polygons()[wide].area, -1.0);
  EXPECT_GT(g.Polygons()[wide].perimeter, 3.0e6);

  // The same polygon in Web Mercator measures the same, whatever the display mode is.
  Gen m;
  m.SetGeomType(GEOM_POLYGON);
  std::vector<MapPoint> merc = Square(139, 35, 0.1);
  for (MapPoint& q : merc) LonLatToMercator(q);
  const int mp = AddPolygon(m, {merc}, 1);
  m.SetCoordSystem(COORD_MERCATOR);
  m.RecomputeMeasures();
  // The square covers about 100 square kilometres, so a difference of one square metre is one part
  // in 10^8. That leaves room for the rounding of the projection and no more.
  EXPECT_NEAR(m.Polygons()[mp].area, PolygonAreaMetres(outer.data(), 5, false), 1.0);

  // Plane coordinates are not measured here.
  Gen plane;
  plane.SetGeomType(GEOM_LINE);
  AddLine(plane, {{0, 0}, {3000, 4000}}, 1);
  plane.SetCoordSystem(COORD_PLANE);
  // A marker value: measuring the line would give 5000, so a length that is still 7 shows the
  // recompute left it alone.
  plane.Lines()[1].length = 7;
  plane.RecomputeMeasures();
  EXPECT_EQ(plane.Lines()[1].length, 7);
}

TEST(GenMeasure, SplittingALineWithAndWithoutAPoint) {
  for (bool withPoint : {false, true}) {
    SCOPED_TRACE(withPoint);
    Gen g;
    g.SetGeomType(GEOM_LINE);
    const std::vector<MapPoint> pts = {{139, 35}, {139.1, 35}, {139.2, 35.1}, {139.3, 35.1}, {139.4, 35.2}};
    const int l = AddLine(g, pts, 5, ST_SELECTED);
    g.AppendAttributeRecords(1);
    g.Attributes()[1]->texts[0] = "road";
    g.GetUndoLog()->BeginGroup("split", true);
    // Lies off the segment between pts[2] and pts[3], at y = 35.05 instead of 35.1. The split must
    // therefore take the given point as it is and not move it onto the line.
    const MapPoint at{139.25, 35.05};
    const int m = g.SplitLineAt(l, 2, withPoint ? &at : nullptr);
    ASSERT_EQ(m, 2);
    if (withPoint) {
      // Vertex positions count from 0. With a point, pts[2] stays in the first half and the point
      // ends one half and starts the other; without one, pts[2] itself is in both halves.
      EXPECT_EQ(g.Lines()[l].points, (std::vector<MapPoint>{pts[0], pts[1], pts[2], at}));
      EXPECT_EQ(g.Lines()[m].points, (std::vector<MapPoint>{at, pts[3], pts[4]}));
    } else {
      EXPECT_EQ(g.Lines()[l].points, (std::vector<MapPoint>{pts[0], pts[1], pts[2]}));
      EXPECT_EQ(g.Lines()[m].points, (std::vector<MapPoint>{pts[2], pts[3], pts[4]}));
    }
    EXPECT_EQ(g.Lines()[m].userId, 5);
    EXPECT_EQ(g.Lines()[m].status, ST_SELECTED);
    // The coordinates do not decrease along the line, so the first vertex of the new half is also
    // the lower left corner of its extent.
    EXPECT_EQ(g.Lines()[m].extent, (MapRect{g.Lines()[m].points.front().x, g.Lines()[m].points.front().y, 139.4, 35.2}));
    EXPECT_NEAR(g.Lines()[l].length, PolylineLengthMetres(g.Lines()[l].points.data(), g.Lines()[l].PointCount()), 1e-9);
    EXPECT_GT(g.Lines()[m].length, 0.0);
    EXPECT_EQ(g.Attributes()[2]->texts[0], "road");
    EXPECT_EQ(NewestEntries(*g.GetUndoLog()),
              (std::vector<std::pair<int, int>>{{0, 1}, {5, 1}, {9, 1}, {14, 1}, {9, 2}, {14, 2}}));
    ASSERT_TRUE(UndoNewest(g));
    EXPECT_EQ(g.Lines()[l].points, pts);
    // Undo marks the new line as deleted and leaves its record in the table, so index m can still
    // be read while the count of live lines falls back to 1.
    EXPECT_EQ(g.Lines()[m].status, ST_DELETED);
    EXPECT_EQ(g.GetLineCount(), 1);
  }
  Gen g;
  g.SetGeomType(GEOM_LINE);
  AddLine(g, {{0, 0}, {1, 1}, {2, 2}}, 1);
  // The answer 0 means refused. Of the positions 0, 1 and 2 of this line, 1 is the one with a
  // vertex on both sides.
  EXPECT_EQ(g.SplitLineAt(1, 0, nullptr), 0) << "an end vertex is no place to split";
  EXPECT_EQ(g.SplitLineAt(1, 2, nullptr), 0);
}

TEST(GenMeasure, SplitArcsAlongTheRingAreRefused) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  g.SetScaleOffsets(100, 100, 0, 0);
  AddPolygon(g, {Square(0, 0, 10)}, 1);  // (0,0) (0,10) (10,10) (10,0) (0,0)
  std::vector<MapPoint> arc;
  EXPECT_FALSE(g.MakeSplitArc({{0, 0}, {0, 10}}, {{0, 0}, {0, 10}}, 1, arc)) << "neighbouring vertices";
  // The two ends are at positions 3 and 0 of the ring, yet they are joined by its closing side. An
  // arc along a side would cut nothing off, so the neighbour check has to wrap around.
  EXPECT_FALSE(g.MakeSplitArc({{10, 0}, {0, 0}}, {{10, 0}, {0, 0}}, 1, arc)) << "the last and the first";
  EXPECT_TRUE(g.MakeSplitArc({{0, 0}, {10, 10}}, {{0, 0}, {10, 10}}, 1, arc)) << "a diagonal";
  // A drawn line crossing the ring at two segments: the arc runs from crossing to crossing.
  EXPECT_TRUE(g.MakeSplitArc({{5, -5}, {5, 5}, {5, 15}}, {{5, 0}, {5, 10}}, 1, arc));
  // The drawn ends (5, -5) and (5, 15) are outside the ring and are replaced by the crossings,
  // while the inner vertex (5, 5) is kept.
  EXPECT_EQ(arc, (std::vector<MapPoint>{{5, 0}, {5, 5}, {5, 10}}));
  vntest::ScopedDebugText debug;
  // A cut needs two crossings. With three the arc is refused, and the debug text carries their
  // count.
  EXPECT_FALSE(g.MakeSplitArc({{5, -5}, {5, 15}}, {{5, 0}, {5, 10}, {5, 5}}, 1, arc));
  EXPECT_EQ(debug.text, "makeSplitPolArc 3\n");

  // Where a point lies on a line, and where two lines cross.
  int index = -1;
  // The result 3 stands for a hit on a vertex, with its position in index. The result 4 stands for
  // a hit between vertices, with the position where that side begins: (10, 5) is on the side from
  // vertex 2 to vertex 3.
  EXPECT_EQ(g.LocateOnLine({0, 10}, 1, index), 3);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(g.LocateOnLine({10, 5}, 1, index), 4);
  EXPECT_EQ(index, 2);
  AddLine(g, {{-5, 5}, {15, 5}}, 2);
  std::vector<MapPoint> crossings;
  EXPECT_EQ(g.IntersectLines(1, 2, crossings, 1), 2);
  EXPECT_EQ(crossings, (std::vector<MapPoint>{{0, 5}, {10, 5}}));
}

TEST(GenMeasure, CuttingAPolygonInTwo) {
  struct Case {
    const char* name;
    std::vector<MapPoint> arc;
    std::vector<MapPoint> crossings;
    std::vector<MapPoint> kept;
    std::vector<MapPoint> given;
  } cases[] = {
      {"across two sides",
       {{5, 0}, {5, 10}},
       {{5, 0}, {5, 10}},
       {{0, 0}, {0, 10}, {5, 10}, {5, 0}, {0, 0}},
       {{5, 10}, {10, 10}, {10, 0}, {5, 0}, {5, 10}}},
      {"from the ring's first vertex",
       {{0, 0}, {10, 10}},
       {{0, 0}, {10, 10}},
       {{0, 0}, {0, 10}, {10, 10}, {0, 0}},
       {{10, 10}, {10, 0}, {0, 0}, {10, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gen g;
    g.SetGeomType(GEOM_POLYGON);
    g.SetScaleOffsets(100, 100, 0, 0);
    const int p = AddPolygon(g, {Square(0, 0, 10)}, 4);
    g.AppendAttributeRecords(1);
    g.Attributes()[1]->texts[0] = "field";
    g.GetUndoLog()->BeginGroup("cut", true);
    ASSERT_TRUE(g.SplitPolygonByArc(p, c.arc, c.crossings));
    EXPECT_EQ(g.Lines()[1].points, c.kept);
    EXPECT_EQ(g.Lines()[2].points, c.given);
    EXPECT_EQ(g.Polygons()[2].rings, std::vector<std::int32_t>{2});
    EXPECT_EQ(g.Polygons()[2].userId, 4);
    EXPECT_EQ(g.Attributes()[2]->texts[0], "field");
    for (int q = 1; q <= 2; ++q) {
      EXPECT_EQ(g.IsInPolygonPart(g.Polygons()[q].label, q, 0, 0), 1) << q;
      EXPECT_NEAR(RingArea(g, q), 50.0, 1e-9);
      // The coordinates count as degrees, so even a 5 degree side near the equator is over 500 km
      // long and the whole outline is well beyond this bound.
      EXPECT_GT(g.Polygons()[q].perimeter, 1.0e6) << "measures recomputed";
    }
    EXPECT_EQ(NewestEntries(*g.GetUndoLog()),
              (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {9, 1}, {10, 1}, {9, 2}, {10, 2}, {14, 2}}));
    ASSERT_TRUE(UndoNewest(g));
    EXPECT_EQ(g.Lines()[1].points, Square(0, 0, 10));
    EXPECT_EQ(g.GetPolygonCount(), 1);
  }
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  g.SetScaleOffsets(100, 100, 0, 0);
  AddPolygon(g, {Square(0, 0, 10)}, 4);
  vntest::ScopedDebugText debug;
  EXPECT_FALSE(g.SplitPolygonByArc(1, {{5, 0}, {5, 10}}, {{5, 0}}));
  EXPECT_EQ(debug.text, "splitPolExec 1\n");
  // Count() covers deleted records too, so a refused cut has not even left a discarded polygon
  // behind.
  EXPECT_EQ(g.Polygons().Count(), 1);
}

TEST(GenMeasure, ReleasingPartsAndHoles) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  const int p = AddPolygon(g, {Square(0, 0, 10), Square(4, 4, 2), Square(20, 0, 5)}, 8);
  g.Polygons()[p].ringsPerPart = {2, 1};
  g.Polygons()[p].status = ST_SELECTED;
  g.AppendAttributeRecords(1);
  g.Attributes()[1]->texts[0] = "parts";
  g.GetUndoLog()->BeginGroup("release", true);
  // The second part moves to a new polygon that names the same ring line, 3. The first polygon
  // keeps its outer ring and hole, and loses its selected status.
  g.ReleaseMultipart(p);
  ASSERT_EQ(g.Polygons().Count(), 2);
  EXPECT_EQ(g.Polygons()[1].rings, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(g.Polygons()[1].ringsPerPart, std::vector<std::int32_t>{2});
  EXPECT_EQ(g.Polygons()[1].status, ST_NORMAL);
  EXPECT_EQ(g.Polygons()[2].rings, std::vector<std::int32_t>{3});
  EXPECT_TRUE(g.Polygons()[2].ringsPerPart.empty());
  EXPECT_EQ(g.Polygons()[2].extent, (MapRect{20, 0, 25, 5}));
  EXPECT_EQ(g.Polygons()[2].userId, 8);
  EXPECT_EQ(g.Attributes()[2]->texts[0], "parts");
  EXPECT_EQ(NewestEntries(*g.GetUndoLog()), (std::vector<std::pair<int, int>>{{10, 2}, {14, 2}, {1, 1}, {10, 1}}));

  // A second group keeps the two edits apart in the log. The undo calls below then take back the
  // holes first and the parts second, which restores all three rings and the part sizes {2, 1}.
  g.GetUndoLog()->BeginGroup("holes", true);
  g.ReleaseHoles(1);
  ASSERT_EQ(g.Polygons().Count(), 3);
  EXPECT_EQ(g.Polygons()[1].rings, std::vector<std::int32_t>{1});
  EXPECT_TRUE(g.Polygons()[1].ringsPerPart.empty());
  EXPECT_EQ(g.Polygons()[3].rings, std::vector<std::int32_t>{2});
  EXPECT_EQ(g.Polygons()[3].extent, (MapRect{4, 4, 6, 6}));

  ASSERT_TRUE(UndoNewest(g));
  ASSERT_TRUE(UndoNewest(g));
  EXPECT_EQ(g.Polygons()[1].rings, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(g.Polygons()[1].ringsPerPart, (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(g.GetPolygonCount(), 1);
}

TEST(GenMeasure, CopiesShiftsAndResultLayers) {
  Gen s;
  s.SetGeomType(GEOM_POLYGON);
  s.SetDatum(DATUM_TOKYO);
  s.SetCoordSystem(COORD_LATLON);
  s.SetAttrLayout(3);
  s.SetKind(LK_GEN);
  // This line takes number 1, so the ring lines get 2, 3 and 4 and differ from the polygon
  // numbers. A copy that confused the two would be noticed.
  AddLine(s, {{50, 50}, {51, 51}}, 99, ST_SELECTED);  // a stray line
  AddPolygon(s, {Square(0, 0, 1)}, 1);
  AddPolygon(s, {Square(5, 0, 1)}, 2);
  const int deleted = AddPolygon(s, {Square(9, 0, 1)}, 3);
  s.Polygons()[deleted].status = ST_DELETED;
  s.Polygons()[2].status = ST_SELECTED;  // its ring line (3) is not selected

  Gen all;
  all.CopyGeometryFrom(s, false);
  EXPECT_EQ(all.GetGeomType(), GEOM_POLYGON);
  EXPECT_EQ(all.GetDatum(), DATUM_TOKYO);
  EXPECT_EQ(all.GetAttrLayout(), 3);
  EXPECT_EQ(all.GetKind(), 6);
  EXPECT_EQ(all.Polygons().Count(), 2);
  EXPECT_EQ(all.Lines().Count(), 4) << "the deleted polygon's ring line is live and copied too";
  EXPECT_EQ(all.Polygons()[2].rings, std::vector<std::int32_t>{3});

  Gen selected;
  selected.CopyGeometryFrom(s, true);
  ASSERT_EQ(selected.Polygons().Count(), 1);
  ASSERT_EQ(selected.Lines().Count(), 2);
  EXPECT_EQ(selected.Lines()[1].userId, 99);
  EXPECT_EQ(selected.Polygons()[1].rings, std::vector<std::int32_t>{2}) << "the ring line goes with its polygon";
  EXPECT_EQ(selected.Lines()[2].points, Square(5, 0, 1));
  EXPECT_TRUE(selected.Attributes().empty());

  // A shift by -360 brings a layer at 370 degrees to 10; annotations stay.
  Gen w;
  w.SetGeomType(GEOM_POINT);
  AddPoint(w, 370, 35, 1);
  w.Texts().Append()->x = 370;
  w.UpdateExtent();
  w.OffsetX(-360);
  EXPECT_EQ(w.Points()[1].x, 10);
  EXPECT_EQ(w.Texts()[1].x, 370);
  // The extent was computed before the shift and nobody updates it afterwards, so OffsetX has to
  // bring it along. The 0.009 is the padding around a single point.
  EXPECT_NEAR(w.GetExtent().xmin, 10 - 0.009, 1e-9);

  // A result layer: JGD2011 degrees or Web Mercator, imported, modified, with nodes.
  Gen r;
  r.SetGeomType(GEOM_POLYGON);
  AddPolygon(r, {Square(0, 0, 1)}, 5);
  r.SetAttrLayout(2);
  r.SetResultCoordinateKind(true);
  EXPECT_EQ(r.GetCoordSystem(), COORD_MERCATOR);
  EXPECT_EQ(r.GetCoordUnit(), UNIT_NONE);
  EXPECT_EQ(r.GetDatum(), DATUM_JGD2011);
  EXPECT_EQ(r.GetAttrLayout(), 0);
  EXPECT_TRUE(r.IsImported());
  EXPECT_EQ(r.GetModifiedCount(), 1);
  // The ring starts and ends at the same place, which gives one node.
  EXPECT_EQ(r.Nodes().Count(), 1);
  r.SetResultCoordinateKind(false);
  EXPECT_EQ(r.GetCoordSystem(), COORD_LATLON);
  EXPECT_EQ(r.GetCoordUnit(), UNIT_DEGREE);

  // Joined rows follow the UserIDs present, once each.
  Gen src;
  src.SetGeomType(GEOM_POLYGON);
  src.JoinedHeader() = {"id", "name"};
  src.SetJoinedHeaderFromFile(true);
  for (int key : {5, 6}) AddJoinedRow(src, {std::to_string(key), "n" + std::to_string(key)}, key);
  src.RebuildJoinedIndex();
  AddPolygon(r, {Square(3, 0, 1)}, 5);
  AddPolygon(r, {Square(6, 0, 1)}, 7);
  // The polygons carry the UserIDs 5, 5 and 7, the source rows the keys 5 and 6. Row 5 is taken
  // once although two polygons ask for it, row 6 has no polygon and 7 has no row, so a single row
  // remains.
  r.InheritJoinedRows(src);
  ASSERT_EQ(r.JoinedRows().size(), 1u);
  EXPECT_EQ(r.JoinedRows()[0]->values[1], "n5");
  EXPECT_EQ(r.JoinedHeader(), src.JoinedHeader());
  EXPECT_TRUE(r.IsJoinedHeaderFromFile());
  ASSERT_NE(r.FindJoinedRowById(5), nullptr);
}
