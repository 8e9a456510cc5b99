// The 2" height grid of SAL data sets: built from the "MH" records, classed over all grids, shaded under
// the fixed light and coloured; heights at points and the overlap test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "elevation/DemShade.h"
#include "formats/sal/Sal.h"
#include "platform/Sjis.h"
#include "styling/DemTintStyle.h"
#include "support/SalDataFixture.h"

namespace sd = saldata;

namespace {

constexpr double kCell = 1.0 / 1800.0;

// A grid of rows (north first) of heights; kSalNoHeight leaves a cell without a record.
struct GridSet {
  sd::DataSet set;
  std::string lines;
  int n = 0;
  // Adds one record at the middle of its cell, numbered by n so that two records at one cell still
  // have different ids.
  void Cell(int column, int rowFromSouth, int height) {
    const int p = set.MeshPoint(0.01 + column * kCell, 0.01 + rowFromSouth * kCell);
    lines += sd::Record("MH", std::to_string(++n), sd::Item("HK", std::to_string(height)) + sd::Element("PT", "P", {p}));
  }
  void Rows(const std::vector<std::vector<int>>& rows) {
    const int count = static_cast<int>(rows.size());
    for (int r = 0; r < count; ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        // Rows come north first but Cell counts from the south: of two rows, row 0 becomes
        // rowFromSouth 1.
        if (rows[r][c] != kSalNoHeight) Cell(static_cast<int>(c), count - 1 - r, rows[r][c]);
      }
    }
  }
  // Writes the data set, so cells added afterwards are not in the layer. A failed ASSERT leaves
  // only this function; the test that called it goes on.
  void Load(Sal& layer) {
    set.Records("MH", lines);
    ASSERT_EQ(layer.LoadLayer(set.Write().c_str(), SAL_KIND_ELEVATION), 1);
  }
};

// Heights are stored row by row from the north-west corner: with three columns, row 1 column 2 is
// index 5.
int HeightAt(const Sal& layer, int row, int column) {
  return layer.Heights()[static_cast<std::size_t>(row) * layer.GridColumns() + column];
}

DemTintStyle PlainTint() {
  DemTintStyle tint(DEM_UNIT_METRES, 1);
  tint.shadeFactor = 0;
  return tint;
}

}  // namespace

TEST(SalGrid, CellsFromTheRecordsTheLaterOfTwoAtOnePlaceWins) {
  GridSet g;
  g.Rows({{10, 20, 30}, {40, 50, kSalNoHeight}});
  g.Cell(0, 0, 44);
  // A record without a position is skipped.
  g.lines += sd::Record("MH", "x", sd::Item("HK", "999"));
  Sal layer;
  g.Load(layer);
  ASSERT_EQ(layer.GridColumns(), 3);
  ASSERT_EQ(layer.GridRows(), 2);
  EXPECT_EQ(layer.GetGridCellCount(), 6);
  EXPECT_EQ(HeightAt(layer, 0, 0), 10);
  EXPECT_EQ(HeightAt(layer, 1, 0), 44);
  EXPECT_EQ(HeightAt(layer, 1, 2), kSalNoHeight);
  // The grid reaches half a cell, 1/3600 degree, beyond the middles of its outer cells.
  EXPECT_NEAR(layer.GridExtent().xmin, 139.01 - 1.0 / 3600.0, 1e-9);
  EXPECT_NEAR(layer.GridExtent().ymax, 35.01 + kCell + 1.0 / 3600.0, 1e-9);
}

TEST(SalGrid, HeightsAtPointsAndTheOverlapTest) {
  GridSet g;
  g.Rows({{10, 20, 30}, {40, 50, 60}});
  Sal layer;
  g.Load(layer);
  const MapRect& e = layer.GridExtent();
  double h = 0;
  // The east border belongs to the easternmost column, the north border to the northern row.
  ASSERT_TRUE(layer.GetElevationAt(MapPoint{e.xmax, e.ymin}, h));
  EXPECT_EQ(h, 60);
  ASSERT_TRUE(layer.GetElevationAt(MapPoint{e.xmin, e.ymax}, h));
  EXPECT_EQ(h, 10);
  EXPECT_FALSE(layer.GetElevationAt(MapPoint{e.xmax + 1e-6, e.ymin}, h));
  const double cx = (e.xmin + e.xmax) / 2, cy = (e.ymin + e.ymax) / 2;
  // One rectangle lies wholly inside the grid and the next wholly encloses it, so in neither case
  // do edges cross. The third shares the grid's longitudes and misses it only in latitude.
  EXPECT_TRUE(layer.GridIntersects(MapRect{cx - 1e-4, cy - 1e-4, cx + 1e-4, cy + 1e-4}));
  EXPECT_TRUE(layer.GridIntersects(MapRect{e.xmin - 1, e.ymin - 1, e.xmax + 1, e.ymax + 1}));
  EXPECT_FALSE(layer.GridIntersects(MapRect{e.xmin, e.ymin - 1, e.xmax, e.ymin - 0.5}));
  Sal empty;
  EXPECT_FALSE(empty.GridIntersects(MapRect{-180, -90, 180, 90}));
}

TEST(SalGrid, ClassesOverAllGridsTheHighestCellInClassZero) {
  GridSet a;
  a.Rows({{10, 20}, {30, 40}});
  Sal first;
  a.Load(first);
  GridSet b;
  b.Rows({{50, 60, 70}});
  Sal second;
  b.Load(second);
  DemTintStyle tint = PlainTint();
  // Classes run downward from the highest height: boundaries[0] is 70, from one grid, and
  // boundaries[count] is 10, from the other. Seven different heights give at most seven classes.
  RankSalHeights({&second, &first}, tint);
  EXPECT_EQ(tint.boundaries[0], 70);
  EXPECT_EQ(tint.boundaries[tint.count], 10);
  EXPECT_LE(tint.count, 7);
  EXPECT_EQ(DemTintClassOf(70, tint), 0);
  second.ShadeElevationGrid(tint);
  second.ColourGrid(tint, DemTintPainter(tint, DemValueRules{true, false, kSalNoHeight}));
  EXPECT_EQ(second.Colours()[2], tint.colors[0]);
}

TEST(SalGrid, HeightsOutsideTheHistogramWarnOncePerGridAndStayWhite) {
  GridSet g;
  g.Rows({{4200, 100, 4200}, {100, 200, kSalNoHeight}});
  Sal layer;
  g.Load(layer);
  DemTintStyle tint = PlainTint();
  {
    vntest::ScopedMessageBoxes boxes;
    RankSalHeights({&layer}, tint);
    // Two cells hold 4200, yet one box appears, and its text carries their number, 2.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.OnlyText().find("setSalDemRank() "), std::string::npos);
    EXPECT_NE(boxes.OnlyText().find(" 2"), std::string::npos);
  }
  // The 4200 cells take no part in the ranking, so 200 is the top boundary.
  EXPECT_EQ(tint.boundaries[0], 200);
  layer.ShadeElevationGrid(tint);
  layer.ColourGrid(tint, DemTintPainter(tint, DemValueRules{true, false, kSalNoHeight}));
  EXPECT_EQ(layer.Colours()[0], 0xFFFFFFu);
  // Index 5 is the cell without a record; it gets kSalNoColour, not the white of a height outside
  // the histogram.
  EXPECT_EQ(layer.Colours()[5], kSalNoColour);
  EXPECT_NE(layer.Colours()[1], 0xFFFFFFu);
}

TEST(SalGrid, AMissingNeighbourCountsAsTheCellsOwnHeight) {
  GridSet g;
  g.Rows({{300, 300, 300}, {300, 300, kSalNoHeight}, {300, 300, 300}});
  Sal layer;
  g.Load(layer);
  DemTintStyle tint(DEM_UNIT_METRES, 1);
  layer.ShadeElevationGrid(tint);
  // Level ground however near the gap; a gap taken as sea level would tilt the centre cell.
  EXPECT_EQ(layer.Angles()[4], 4500);
  // The north-west corner has neighbours beyond the grid's edge, and these do not tilt it either.
  EXPECT_EQ(layer.Angles()[0], 4500);
  std::int16_t upper[5] = {300, 300, 300, 300, 300}, middle[5] = {300, 300, 300, kSalNoHeight, kSalNoHeight},
               lower[5] = {300, 300, 300, 300, 300};
  EXPECT_EQ(layer.LightAngle(upper, middle, lower, 1), 4500);
  // A slope facing the light (north-west, higher away from it) is lit more squarely.
  GridSet s;
  // The ground rises by 100 with each step east or south. An angle below the 4500 of level ground
  // means more light.
  s.Rows({{100, 200, 300}, {200, 300, 400}, {300, 400, 500}});
  Sal slope;
  s.Load(slope);
  slope.ShadeElevationGrid(tint);
  EXPECT_LT(slope.Angles()[4], 4500);
}

TEST(SalGrid, ShadeLevelFiveLightensAFacingCellBy45AndLevelZeroKeepsTheClassColours) {
  GridSet g;
  g.Rows({{100, 200}});
  Sal layer;
  g.Load(layer);
  DemTintStyle tint(DEM_UNIT_METRES, 1);
  RankSalHeights({&layer}, tint);
  tint.shadeFactor = 5;
  // SalShadeBrightness is handed the layer and no tint, so the ColourGrid call with shadeFactor 5
  // comes first. At angle 0 a brightness of 100/255 gains 45/255; at 4500, level ground, it gains
  // nothing.
  layer.ColourGrid(tint, DemTintPainter(tint, DemValueRules{true, false, kSalNoHeight}));
  EXPECT_DOUBLE_EQ(SalShadeBrightness(layer, 0, 100 / 255.0), 145 / 255.0);
  EXPECT_DOUBLE_EQ(SalShadeBrightness(layer, 4500, 100 / 255.0), 100 / 255.0);
  // At factor 0 the angles have no say, so the colours match without a ShadeElevationGrid call.
  // The height 200 is the highest and takes colour 0.
  tint.shadeFactor = 0;
  layer.ColourGrid(tint, DemTintPainter(tint, DemValueRules{true, false, kSalNoHeight}));
  EXPECT_EQ(layer.Colours()[0], tint.colors[DemTintClassOf(100, tint)]);
  EXPECT_EQ(layer.Colours()[1], tint.colors[0]);
}
