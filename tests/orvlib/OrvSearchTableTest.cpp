#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "OrvTestUtil.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvPolygonLocator.h"
#include "orvlib/OrvSearchTable.h"

using namespace orvlib;
using orvtest::MakeLine;
using orvtest::MakeSquare;
using orvtest::ScopedEpsilon;

namespace {

// Records every (candidate id, feature id) pair; stops a feature's search at `stopAt` when set.
class PairRecorder : public DataDataProc<OrvMapLine, OrvMapLine> {
 public:
  bool Pair(OrvMapLine* candidate, OrvMapLine* feature) override {
    pairs.emplace_back(candidate->id, feature->id);
    return candidate->id == stopAt;
  }
  void Begin(OrvMapLine* feature) override { order.push_back(feature->id); }
  void End(OrvMapLine* feature) override { ++ended; }

  std::vector<std::pair<int, int>> pairs;
  std::vector<int> order;
  int ended = 0;
  int stopAt = -1;
};

std::vector<std::pair<int, int>> Sorted(std::vector<std::pair<int, int>> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(OrvGridCells, DegenerateAxesGetOneCell) {
  struct Case {
    OrvBBox extent;
    int columns, rows;
  };
  OrvBBox vertical, horizontal, point, plain;
  vertical.Set(5, 0, 0, 10);
  horizontal.Set(0, 5, 10, 0);
  point.Set(1, 1, 0, 0);
  plain.Set(0, 0, 10, 10);
  const Case cases[] = {{vertical, 1, 4}, {horizontal, 4, 1}, {point, 1, 1}, {plain, 4, 4}};
  for (const Case& c : cases) {
    OrvGridCells g;
    ASSERT_TRUE(g.Setup(c.extent, 4));
    EXPECT_EQ(g.columns, c.columns);
    EXPECT_EQ(g.rows, c.rows);
    int first = -1, end = -1;
    g.ColumnRange(-1e9, 1, first, end);  // far left of the grid
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, c.columns == 1 ? 1 : 0);
    EXPECT_EQ(g.Column(1e9), c.columns - 1);
    EXPECT_EQ(g.Row(-1e9), 0);
  }
  OrvGridCells g;
  EXPECT_FALSE(g.Setup(plain, 0));
}

TEST(OrvSearchTable, ZeroWidthLayerStillFindsItsFeatures) {
  ScopedEpsilon keep(1e-14);
  OrvLineLayer layer;
  // All on the vertical line x = 3, two of them single points.
  MakeLine(layer, {{3, 0}, {3, 2}}, 1);
  MakeLine(layer, {{3, 1}, {3, 1}}, 2);
  MakeLine(layer, {{3, 7}, {3, 9}}, 3);
  MakeLine(layer, {{3, 9}}, 4);
  OrvDataSearchTable<OrvMapLine> table(layer);
  ASSERT_TRUE(table.Build(layer.extent, 3));
  EXPECT_TRUE(layer.indexed);
  EXPECT_DOUBLE_EQ(OrvEpsilon, 9e-13);
  EXPECT_GT(layer.features[1]->extent.width, 0.0);  // grown by 2 OrvEpsilon
  PairRecorder rec;
  table.ForEachPair(layer, rec);
  EXPECT_EQ(Sorted(rec.pairs), (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {3, 4}, {4, 3}}));
  EXPECT_EQ(rec.order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(rec.ended, 4);
}

TEST(OrvSearchTable, BorderCellsAndRepeatedBuilds) {
  OrvLineLayer layer;
  MakeLine(layer, {{0, 0}, {1, 1}}, 1);
  MakeLine(layer, {{9, 9}, {10, 10}}, 2);  // touches the right border
  OrvDataSearchTable<OrvMapLine> table(layer);
  ASSERT_TRUE(table.Build(layer.extent, 4));
  const OrvGridCells first = table.Grid();
  int c0, c1;
  const double right = first.originX + 4 * first.cellWidth;  // the grid's right border
  first.ColumnRange(9, right - 9, c0, c1);
  EXPECT_EQ(c0, 3);
  EXPECT_EQ(c1, 4);  // up to the last column, not beyond
  EXPECT_EQ(table.Cell(3, 3).size(), 1u);
  OrvBBox other;
  other.Set(-50, -50, 5, 5);
  EXPECT_FALSE(table.Build(other, 9));  // the first grid stays
  EXPECT_EQ(table.N(), 4);
  EXPECT_EQ(table.Grid().originX, first.originX);
  EXPECT_EQ(table.Cell(3, 3).size(), 1u);
}

TEST(OrvSearchTable, PairsEachCandidateOnceAndNeverWithItself) {
  OrvLineLayer layer;
  MakeLine(layer, {{0, 0}, {10, 10}}, 1);  // spans every cell
  MakeLine(layer, {{1, 1}, {2, 2}}, 2);
  MakeLine(layer, {{8, 8}, {9, 9}}, 3);
  OrvDataSearchTable<OrvMapLine> table(layer);
  ASSERT_TRUE(table.Build(layer.extent, 2));
  PairRecorder rec;
  table.ForEachPair(layer, rec);
  EXPECT_EQ(Sorted(rec.pairs), (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 1}, {3, 1}}));

  // A second walk over the same table finds the same pairs.
  PairRecorder again;
  table.ForEachPair(layer, again);
  EXPECT_EQ(Sorted(again.pairs), Sorted(rec.pairs));

  // Another layer's features are paired with the table's. Line 1 still carries stamp 3 from the walk
  // before; the third query (stamp 3) must find it all the same.
  OrvLineLayer queries;
  MakeLine(queries, {{-50, -50}, {-40, -40}}, 8);
  MakeLine(queries, {{-50, 20}, {-40, 21}}, 10);
  MakeLine(queries, {{3, 3}, {4, 4}}, 9);
  PairRecorder other;
  table.ForEachPair(queries, other);
  EXPECT_EQ(Sorted(other.pairs), (std::vector<std::pair<int, int>>{{1, 9}, {2, 9}}));

  // True from Pair ends that feature's search.
  PairRecorder stop;
  stop.stopAt = 1;
  table.ForEachPair(queries, stop);
  EXPECT_EQ(stop.pairs, (std::vector<std::pair<int, int>>{{1, 9}}));
}

TEST(OrvPolygonLocator, FindsContainingPolygonsAlsoFromOutsideTheGrid) {
  auto layer = std::make_unique<OrvPolygonLayer>();
  for (int i = 0; i < 9; ++i) {
    OrvMapPolygon* p = MakeSquare(*layer, (i % 3) * 10.0, (i / 3) * 10.0, 10, true, i + 1);
    layer->Add(p);
  }
  OrvMapPolygon* big = MakeSquare(*layer, 0, 0, 30, true, 99);
  layer->Add(big);
  OrvPolygonLocator locator(std::move(layer));
  std::vector<OrvMapPolygon*> found;
  EXPECT_EQ(locator.FindContaining(15, 15, found), 2);
  std::vector<int> ids;
  for (const OrvMapPolygon* p : found) ids.push_back(p->id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{5, 99}));
  found.clear();
  EXPECT_EQ(locator.FindContaining(45, 15, found), 0);  // outside: the border cell, nothing contains it
  EXPECT_EQ(locator.FindContaining(-0.0, 25, found), 2);  // on the left border, in polygon 7 and the big one
}
