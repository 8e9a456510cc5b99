/*
 * Checks the Web-Mercator tile numbering, the corners of the first- to third-level mesh codes, and
 * the printer dots per map unit. Tile rows grow southward, so a tile's own edge is its northern
 * one and the next row's edge is its southern one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TestSupport.h"
#include "geodesy/Distance.h"
#include "geodesy/MeasureSettings.h"
#include "geodesy/TileMath.h"

TEST(TileMath, TileNumbersAndEdges) {
  // (139.7 + 180) / 360 * 1024 is 909.37, cut to column 909.
  EXPECT_EQ(LonToTileX(139.7, 10), 909);
  EXPECT_EQ(LatToTileY(35.68, 10), 403);
  EXPECT_DOUBLE_EQ(TileXToLon(909, 10), 139.5703125);
  EXPECT_NEAR(TileYToLat(403, 10), 35.74651, 1e-5);
  EXPECT_GT(TileYToLat(403, 10), 35.68);
  EXPECT_LT(TileYToLat(404, 10), 35.68);
  struct Case {
    double lon, lat;
    int z, x, y;
  };
  const Case cases[] = {
      {-180.0, 85.0, 0, 0, 0},   {0.0, 0.0, 1, 1, 1},     {179.9999, -85.0, 2, 3, 3},
      {139.7, 35.68, 18, 232798, 103227}, {139.7, 35.68, 42, 909, 403},  // the shift uses z modulo 32
      {180.0, 0.0, 3, 8, 4},     // the east edge is the next column: no clamping
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LonToTileX(c.lon, c.z), c.x) << c.lon << " z" << c.z;
    EXPECT_EQ(LatToTileY(c.lat, c.z), c.y) << c.lat << " z" << c.z;
  }
  EXPECT_LT(LatToTileY(89.0, 4), 0);  // beyond the Web-Mercator limit
  // The small step east keeps the longitude off the column's edge, where rounding could give the
  // column to the west.
  for (int z : {0, 5, 16})
    for (int x = 0; x < 3; ++x) EXPECT_EQ(LonToTileX(TileXToLon(x, z) + 1e-9, z), x);
}

TEST(TileMath, MeshCorners) {
  struct Case {
    int level, code;
    bool ok;
    double lat, lon;
  };
  // The result is the south-west corner. For 53394529, latitude is 53 / 1.5 plus 4 * 5 minutes
  // plus 2 * 30 seconds, or 35.6833, and longitude is 139 plus 5 * 7.5 minutes plus 9 * 45
  // seconds, or 139.7375. The second-level function also takes a bare first-level code.
  const Case cases[] = {
      {1, 5339, true, 35.333333333333336, 139.0}, {1, 3000, true, 20.0, 100.0},  {1, 7000, true, 46.666666666666664, 100.0},
      {1, 2999, false, 0, 0},                     {1, 7001, false, 0, 0},
      {2, 533945, true, 35.666666666666667, 139.625}, {2, 5339, true, 35.333333333333336, 139.0},
      {2, 533900, true, 35.333333333333336, 139.0},   {2, 700001, false, 0, 0},  {2, 299999, false, 0, 0},
      {3, 53394529, true, 35.683333333333333, 139.7375}, {3, 29999999, false, 0, 0},
      {3, 70000001, false, 0, 0},
  };
  for (const Case& c : cases) {
    double lat = -1, lon = -1;
    const bool ok = c.level == 1   ? FirstMeshToLatLon(c.code, lat, lon)
                    : c.level == 2 ? SecondMeshToLatLon(c.code, lat, lon)
                                   : ThirdMeshToLatLon(c.code, lat, lon);
    EXPECT_EQ(ok, c.ok) << c.code;
    if (!ok) continue;
    EXPECT_NEAR(lat, c.lat, 1e-12) << c.code;
    EXPECT_NEAR(lon, c.lon, 1e-12) << c.code;
  }
}

TEST(TileMath, PrintDotsPerUnit) {
  double dx = 0, dy = 0;
  // With false the results are dots per degree, and with true dots per Mercator metre, where the
  // cosine undoes the stretching at that latitude.
  GetPrintDotsPerUnit(35.0, 25000.0, 96.0, dx, dy, false);
  EXPECT_NEAR(dx, 13801.05, 0.01);
  EXPECT_NEAR(dy, 16772.12, 0.01);
  EXPECT_DOUBLE_EQ(dy, dx / LonLatSecondRatio(35.0));
  GetPrintDotsPerUnit(35.0, 25000.0, 96.0, dx, dy, true);
  EXPECT_NEAR(dx, 0.12384, 1e-5);
  EXPECT_DOUBLE_EQ(dx, 96.0 * 1000.0 / 25.4 / 25000.0 * std::cos(35.0 * std::numbers::pi / 180.0));
  EXPECT_EQ(dx, dy);

  // Without the mode argument the settings record decides.
  MeasureSettings s;
  s.mercatorMode = true;
  double mx = 0, my = 0;
  {
    // The changed settings last for this block alone, so the call after it gets the degree values
    // again.
    const auto mercator = vntest::ScopedSet(SetMeasureSettings, s);
    GetPrintDotsPerUnit(35.0, 25000.0, 96.0, mx, my);
  }
  EXPECT_EQ(mx, dx);
  GetPrintDotsPerUnit(35.0, 25000.0, 96.0, mx, my);
  EXPECT_NEAR(mx, 13801.05, 0.01);
}
