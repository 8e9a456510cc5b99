/*
 * Checks the record tables of a Gen layer and what is derived from them: live counts, display
 * name, extent, nodes, the grouping of rings into parts and device points. The tests fill tables
 * directly or with helpers, run one derivation and compare its result. Deleted records stay in
 * their tables and keep their numbers, so the derivations have to skip them by status. Nodes and
 * ring parts are built on request from the records as they stand, and must be built again after a
 * change.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <climits>

#include "GenTestUtil.h"
#include "TestSupport.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

using namespace gentest;

TEST(GenModel, TablesGrowByTheRule) {
  Gen g;
  EXPECT_EQ(g.Points().Capacity(), 0);
  ASSERT_TRUE(g.ReservePoints(5));
  EXPECT_EQ(g.Points().Capacity(), 105) << "first allocation: n + 100";
  // Sits just under the limit: 99 < 105 - 5 holds and the table stays. With 100 records the same
  // condition fails, and the new capacity is 5 + 2 * 105 + 100 = 315.
  g.Points().SetCount(99);
  ASSERT_TRUE(g.ReservePoints(5));
  EXPECT_EQ(g.Points().Capacity(), 105) << "count < capacity - n: nothing happens";
  g.Points().SetCount(100);
  g.Points()[100].userId = 42;
  ASSERT_TRUE(g.ReservePoints(5));
  EXPECT_EQ(g.Points().Capacity(), 5 + 2 * 105 + 100);
  EXPECT_EQ(g.Points()[100].userId, 42) << "records survive the reallocation";

  // Appending one at a time stays geometric.
  Gen h;
  for (int i = 0; i < 100000; ++i) ASSERT_NE(h.Lines().Append(), nullptr);
  EXPECT_EQ(h.Lines().Count(), 100000);
  // A table grows when it is nearly full, to a little over twice its size. At worst that is
  // somewhat more than 200,000 here, well within the bound.
  EXPECT_LT(h.Lines().Capacity(), 400000);

  g.FreeRecords();
  EXPECT_EQ(g.Points().Count(), 0);
  EXPECT_EQ(g.Points().Capacity(), 0);
}

TEST(GenModel, LiveCountsSkipDeletedRecordsAndMaxUserIdDoesNot) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddPoint(g, 1, 1, 3);
  AddPoint(g, 2, 2, 9, ST_DELETED);
  AddPoint(g, 3, 3, 5, ST_SELECTED);
  EXPECT_EQ(g.GetPointCount(), 2);
  EXPECT_EQ(g.GetLineCount(), 0);
  EXPECT_EQ(g.GetFeatureCount(), 2);
  EXPECT_EQ(g.GetMaxUserId(), 9) << "UserIDs of deleted features are not reused before saving";
  EXPECT_FALSE(g.IsLiveFeature(2));
  EXPECT_TRUE(g.IsLiveFeature(3));
  // Number 4 is past the last record and answers false, so callers may ask about a number without
  // checking the range first.
  EXPECT_FALSE(g.IsLiveFeature(4));

  Gen t;
  t.SetGeomType(GEOM_TEXT);
  t.Texts().Append();
  EXPECT_EQ(t.GetMaxUserId(), 0);
  EXPECT_EQ(t.GetTextCount(), 1);
}

TEST(GenModel, AttributeFieldsOfDeletedRecordsAnswerNone) {
  GENATR a;
  a.texts[3] = "key";
  EXPECT_STREQ(a.GetField(3), "key");
  EXPECT_EQ(a.GetFieldLength(3), 3);
  // Indices without a field answer null, and not an empty text.
  EXPECT_EQ(a.GetField(9), nullptr);
  EXPECT_EQ(a.GetField(-1), nullptr);
  a.status = ST_DELETED;
  EXPECT_EQ(a.GetField(3), nullptr);
  EXPECT_EQ(a.GetFieldLength(3), 0);

  Gen g;
  AddEmptyAttributes(g, 3);
  g.Attributes()[2]->status = ST_DELETED;
  EXPECT_EQ(g.CountAttributeRecords(), 1);
  EXPECT_EQ(g.GetAttribute(3), nullptr);
}

TEST(GenModel, NameCarriesTheGeometrySuffix) {
  struct Case {
    int kind;
    const char* name;
  } cases[] = {
      {GEOM_NONE, "roads.gen "},
      {GEOM_POINT, "roads.gen （点）"},
      {GEOM_LINE, "roads.gen （線）"},
      {GEOM_POLYGON, "roads.gen （面）"},
      {GEOM_TEXT, "roads.gen （注記）"},
  };
  for (const Case& c : cases) {
    Gen g;
    // For the first case the type is left untouched. The expected name then still ends with the
    // space that otherwise separates the suffix.
    if (c.kind) g.SetGeomType(c.kind);
    g.SetPathName("/data/maps/roads.gen");
    EXPECT_EQ(g.GetPathName(), "/data/maps/roads.gen");
    // The name is held in Shift-JIS, so it is converted before being compared with the UTF-8 text
    // of the table above.
    EXPECT_EQ(vn::SjisToUtf8(g.GetName()), c.name);
  }
}

TEST(GenModel, ExtentFromLinesThenPointsThenTexts) {
  Gen g;
  const MapRect initial = g.GetExtent();
  g.UpdateExtent();
  // Padding adds 0.009 on both sides, hence 0.018 in the width.
  EXPECT_EQ(g.GetExtent().xmax - g.GetExtent().xmin, initial.xmax - initial.xmin + 0.018)
      << "an empty layer keeps its extent, only padded";

  Gen lines;
  lines.SetCoordUnit(UNIT_DEGREE);
  AddLine(lines, {{1, 2}, {3, 5}});
  AddLine(lines, {{-1, 0}, {0, 1}});
  AddLine(lines, {{100, 100}, {101, 101}}, 0, ST_DELETED);
  lines.UpdateExtent();
  // The two live lines span the extent without any padding, and the deleted one at 100 does not
  // widen it.
  EXPECT_EQ(lines.GetExtent(), (MapRect{-1, 0, 3, 5}));
  for (int i = 1; i <= 2; ++i) lines.Lines()[i].status = ST_DELETED;
  lines.UpdateExtent();
  EXPECT_EQ(lines.GetExtent(), (MapRect{-1, 0, 3, 5})) << "all lines deleted: the previous extent stays";

  Gen pts;
  pts.SetCoordUnit(UNIT_METRE);
  AddPoint(pts, 10, 20);
  pts.UpdateExtent();
  EXPECT_EQ(pts.GetExtent(), (MapRect{-990, -980, 1010, 1020})) << "a single point is padded by 1000 metres";

  Gen texts;
  texts.Texts().Append()->x = 5;
  texts.Texts()[1].y = 6;
  GENTXT* t = texts.Texts().Append();
  t->x = 7;
  t->y = 8;
  texts.UpdateExtent();
  EXPECT_EQ(texts.GetExtent(), (MapRect{5, 6, 7, 8}));
}

TEST(GenModel, NodesJoinBitIdenticalEnds) {
  Gen g;
  EXPECT_FALSE(g.BuildNodes()) << "no line records";
  const double x = 139.5;
  const double xNext = std::nextafter(x, 200.0);
  AddLine(g, {{0, 0}, {1, 0}, {1, 1}, {0, 0}});         // 1: closed
  AddLine(g, {{5, 5}});                                 // 2: one vertex
  AddLine(g, {{x, 35}, {2, 2}});                        // 3
  AddLine(g, {{xNext, 35}, {3, 3}});                    // 4: differs in the last bit of x
  AddLine(g, {{2, 2}, {9, 9}});                         // 5: starts where 3 ends
  AddLine(g, {{9, 9}, {2, 2}});                         // 6
  AddLine(g, {{7, 7}, {8, 8}}, 0, ST_DELETED);          // 7: ignored
  ASSERT_TRUE(g.BuildNodes());
  GenTable<GENNODE>& nodes = g.Nodes();
  EXPECT_GE(nodes.Capacity(), 2 * 7 + 1);
  // Compares coordinates exactly, because ends that differ in the last bit are different nodes. It
  // reads the table through a reference, so it also works after the nodes are built again.
  auto find = [&](double nx, double ny) -> const GENNODE* {
    for (int i = 1; i <= nodes.Count(); ++i) {
      if (nodes[i].x == nx && nodes[i].y == ny) return &nodes[i];
    }
    return nullptr;
  };
  ASSERT_NE(find(0, 0), nullptr);
  EXPECT_EQ(find(0, 0)->lines, std::vector<int>({1, -1}));
  EXPECT_EQ(find(5, 5)->lines, std::vector<int>({2}));
  EXPECT_EQ(find(x, 35)->lines, std::vector<int>({3}));
  EXPECT_EQ(find(xNext, 35)->lines, std::vector<int>({4}));
  EXPECT_EQ(find(2, 2)->lines, std::vector<int>({-3, 5, -6}));
  EXPECT_EQ(find(9, 9)->lines, std::vector<int>({-5, 6}));
  EXPECT_EQ(find(7, 7), nullptr);
  // The places are (0,0), (5,5), the two near 139.5, (2,2), (3,3) and (9,9).
  EXPECT_EQ(nodes.Count(), 7);

  // Rebuilding starts afresh.
  g.Lines()[6].status = ST_DELETED;
  ASSERT_TRUE(g.BuildNodes());
  EXPECT_EQ(find(2, 2)->lines, std::vector<int>({-3, 5}));
}

TEST(GenModel, NodesOfManyChainedLinesAndOfAZeroWidthLayer) {
  // A long chain: every inner node joins two lines. Quadratic node search would not finish here.
  Gen g;
  const int n = 200000;
  ASSERT_TRUE(g.ReserveLines(n));
  // The end of one line and the start of the next come from the same expression, so they are equal
  // to the last bit. Adding up steps of 0.001 could break the chain.
  for (int i = 0; i < n; ++i) AddLine(g, {{i * 0.001, 0}, {(i + 1) * 0.001, 0}});
  ASSERT_TRUE(g.BuildNodes());
  EXPECT_EQ(g.Nodes().Count(), n + 1);
  EXPECT_EQ(g.Nodes()[2].lines, std::vector<int>({-1, 2}));

  // All ends on one meridian: the x width is 0, which must not divide by zero.
  Gen v;
  AddLine(v, {{3, 0}, {3, 1}});
  AddLine(v, {{3, 1}, {3, 2}});
  // The lines share (3, 1), which leaves three nodes.
  ASSERT_TRUE(v.BuildNodes());
  EXPECT_EQ(v.Nodes().Count(), 3);

  // Far-apart ends in metres.
  Gen m;
  AddLine(m, {{-1e300, 0}, {1e300, 0}});
  AddLine(m, {{1e300, 0}, {5, 5}});
  ASSERT_TRUE(m.BuildNodes());
  EXPECT_EQ(m.Nodes().Count(), 3);

  // Ends meet as their coordinates compare: 0 meets -0, an end that is not a number meets nothing.
  Gen z;
  AddLine(z, {{0.0, 1}, {1, 1}});
  AddLine(z, {{-0.0, 1}, {std::nan(""), 2}});
  AddLine(z, {{std::nan(""), 2}, {3, 3}});
  ASSERT_TRUE(z.BuildNodes());
  EXPECT_EQ(z.Nodes().Count(), 5);
  EXPECT_EQ(z.Nodes()[1].lines, std::vector<int>({1, 2}));
}

TEST(GenModel, RingPartsOfOuterHoleAndIsland) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  // Ring order on input: island, outer, hole; a second, separate square with nothing inside.
  const int p = AddPolygon(g, {Square(4, 4, 2), Square(0, 0, 10), Square(2, 2, 6), Square(20, 0, 5)});
  const int island = 1, outer = 2, hole = 3, other = 4;
  g.BuildRingParts(p);
  const GENPOL& pol = g.Polygons()[p];
  // A part is an outer ring followed by its holes: {2, 3}, then {4}, then {1}. The island is
  // inside a hole, so it counts as an outer ring again and forms a part of its own, after the
  // outermost ones.
  EXPECT_EQ(pol.ringsPerPart, std::vector<int>({2, 1, 1}));
  EXPECT_EQ(pol.rings, std::vector<int>({outer, hole, other, island}));

  Gen h;
  const int q = AddPolygon(h, {Square(0, 0, 10), Square(2, 2, 6), Square(4, 4, 2)});
  h.BuildRingParts(q);
  EXPECT_EQ(h.Polygons()[q].ringsPerPart, std::vector<int>({2, 1}));
  EXPECT_EQ(h.Polygons()[q].rings, std::vector<int>({1, 2, 3}));
  EXPECT_EQ(h.Polygons()[q].extent, (MapRect{0, 0, 10, 10}));
  // Three rings of five vertices; the repeated closing vertex counts.
  EXPECT_EQ(h.CountPolygonVertices(q), 15);

  // Two outer rings, each holding a hole, an island, a hole and an island, nested: parts go depth first,
  // the islands of the first outer ring (with theirs) before those of the second.
  Gen deep;
  const int d = AddPolygon(deep, {Square(0, 0, 20), Square(2, 2, 16), Square(4, 4, 12), Square(6, 6, 8),
                                  Square(8, 8, 4), Square(100, 0, 20), Square(102, 2, 16), Square(104, 4, 12),
                                  Square(106, 6, 8), Square(108, 8, 4)});
  deep.BuildRingParts(d);
  // In parts this reads {1, 2}, {6, 7}, {3, 4}, {5}, {8, 9}, {10}. Both outermost rings with their
  // holes come first, then all that is nested in the first, then all that is nested in the second.
  EXPECT_EQ(deep.Polygons()[d].rings, std::vector<int>({1, 2, 6, 7, 3, 4, 5, 8, 9, 10}));
  EXPECT_EQ(deep.Polygons()[d].ringsPerPart, std::vector<int>({2, 2, 2, 1, 2, 1}));

  // Rings that repeat others nest by their order; the order the parts give nests to itself again, so a
  // saved polygon reads back with the same rings and parts.
  Gen twice;
  const int t = AddPolygon(twice, {Square(0, 0, 20), Square(2, 2, 16), Square(4, 4, 12), Square(6, 6, 8),
                                   Square(8, 8, 4), Square(2, 2, 16), Square(4, 4, 12), Square(6, 6, 8),
                                   Square(8, 8, 4)});
  twice.BuildRingParts(t);
  const std::vector<int> order = twice.Polygons()[t].rings;
  const std::vector<int> parts = twice.Polygons()[t].ringsPerPart;
  // Clearing the parts leaves the ring order as the sole input, which is what a polygon read from
  // a file starts with.
  twice.Polygons()[t].ringsPerPart.clear();
  twice.BuildRingParts(t);
  EXPECT_EQ(twice.Polygons()[t].rings, order);
  EXPECT_EQ(twice.Polygons()[t].ringsPerPart, parts);

  Gen single;
  const int s = AddPolygon(single, {Square(0, 0, 1)});
  single.BuildRingParts(s);
  EXPECT_TRUE(single.Polygons()[s].ringsPerPart.empty()) << "one ring has no parts array";
}

TEST(GenModel, RingToDevicePointsDropsShortRingsAndNeedsAScale) {
  Gen g;
  const int p = AddPolygon(g, {Square(0, 0, 10)});
  std::vector<POINT> buf;
  EXPECT_EQ(g.RingToDevicePoints(p, 0, buf, 0), 0) << "no scale yet";

  g.SetScaleOffsets(1.0, 1.0, 0.0, 100.0);  // one device unit per map unit
  // The last argument is the position to write from and the result is the position after the last
  // point: 3 + 5 vertices = 8. Several rings can thus be put into one buffer, one after another.
  EXPECT_EQ(g.RingToDevicePoints(p, 0, buf, 3), 8);
  ASSERT_GE(buf.size(), 8u);
  EXPECT_EQ(buf[3], (POINT{0, 100}));
  // The device y axis points down: with the offset 100, the map height 10 becomes 100 - 10 = 90.
  EXPECT_EQ(buf[4], (POINT{0, 90}));
  EXPECT_EQ(buf[7], (POINT{0, 100}));

  // At a scale where the square is smaller than a device unit only the first and last vertex remain.
  g.SetScaleOffsets(0.01, 0.01, 0.0, 0.0);
  std::vector<POINT> small;
  // The side of 10 map units shrinks to 0.1 device units. Nothing drawable is left, and the
  // returned position lets the next ring overwrite whatever was put there.
  EXPECT_EQ(g.RingToDevicePoints(p, 0, small, 2), 2) << "the ring is dropped and the position stays";
  EXPECT_EQ(g.RingToDevicePoints(p, 5, small, 2), 2) << "no such ring";
}
