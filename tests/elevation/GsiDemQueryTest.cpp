// Column sizes and the resolution query of one elevation set.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "elevation/GsiDem.h"
#include "geodesy/Distance.h"

namespace {

// The path takes its number from xmin, so grids with different west edges get different names. The
// 3 in substr drops "/d/" and must change with that prefix.
DemGrid GdqGrid(int kind, const MapRect& extent, int columns) {
  DemGrid g;
  g.kind = kind;
  g.path = "/d/q" + std::to_string(extent.xmin) + ".tif";
  g.name = g.path.substr(3);
  g.extent = extent;
  g.columns = columns;
  g.rows = 1;
  g.heights.assign(static_cast<std::size_t>(columns), 1);
  return g;
}

}  // namespace

// A mesh shown in Web Mercator measures its column in metres on the ground, as in degrees.
TEST(GsiDemQuery, TheColumnSizeIsMeasuredOnTheGroundAlsoInWebMercator) {
  GsiDem dem(12);
  GsiDemMesh* m = dem.AddGrid(GdqGrid(12, {139.0, 35.0, 139.1, 35.1}, 10));
  ASSERT_NE(m, nullptr);
  const double metres = m->GetCellSizeMetres();
  // The grid spreads 0.1 degree over 10 columns, so one column is 0.01 degree wide. It is measured
  // along the southern edge and rounded to whole metres.
  EXPECT_EQ(metres, std::round(GeodesicDistance(GeoPoint{139.0, 35.0}, GeoPoint{139.01, 35.0})));
  EXPECT_NEAR(metres, 913.0, 2.0);
  m->ToMercator();
  EXPECT_EQ(m->GetCellSizeMetres(), metres);
  // Under a metre the size is kept as computed.
  GsiDemMesh* fine = dem.AddGrid(GdqGrid(12, {140.0, 35.0, 140.00001, 35.00001}, 2));
  ASSERT_NE(fine, nullptr);
  // Half of 0.00001 degree is about 0.46 m here, which rounding to whole metres would turn into 0.
  EXPECT_GT(fine->GetCellSizeMetres(), 0.4);
  EXPECT_LT(fine->GetCellSizeMetres(), 0.5);
}

TEST(GsiDemQuery, TheResolutionComesFromTheFirstMeshMeetingTheRectangle) {
  GsiDem dem(12);
  double metres = -1.0;
  EXPECT_FALSE(dem.GetResolutionInRect(139.0, 35.0, 139.1, 35.1, &metres)) << "empty set";
  ASSERT_NE(dem.AddGrid(GdqGrid(12, {139.0, 35.0, 139.1, 35.1}, 10)), nullptr);
  ASSERT_NE(dem.AddGrid(GdqGrid(12, {139.1, 35.0, 139.2, 35.1}, 100)), nullptr);
  EXPECT_TRUE(dem.GetResolutionInRect(139.05, 35.05, 139.06, 35.06, &metres));
  EXPECT_NEAR(metres, 913.0, 2.0);
  // The western mesh ends at 139.1, where this rectangle starts. Touching is not meeting, so the
  // answer is the finer column of 0.001 degree, about 91 m.
  EXPECT_TRUE(dem.GetResolutionInRect(139.1, 35.05, 139.15, 35.06, &metres)) << "the western edge belongs east";
  EXPECT_NEAR(metres, 91.0, 1.0);
  // A null result pointer is accepted when just the yes or no is wanted.
  EXPECT_TRUE(dem.GetResolutionInRect(139.15, 35.05, 139.16, 35.06, nullptr));
  EXPECT_FALSE(dem.GetResolutionInRect(139.3, 35.05, 139.4, 35.06, &metres));
  EXPECT_FALSE(dem.GetResolutionInRect(139.05, 35.2, 139.06, 35.3, &metres));
}
