/*
 * Checks the conversion between degrees and Web-Mercator metres for single values, points, arrays
 * and rectangles, and the warning for data beyond its range. Latitudes are held to 86 degrees
 * north and south before projection, so anything nearer a pole does not come back as it went in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"

TEST(WebMercator, ForwardClampsAndInverseRoundTrips) {
  struct Case {
    double lon, lat, x, y;
  };
  // All latitudes here lie within the limit, since only those survive the way back. Longitude 180
  // gives half the equator, pi * 6378137.
  const Case cases[] = {
      {0.0, 0.0, 0.0, 0.0},
      {180.0, 0.0, 20037508.342789244, 0.0},
      {139.7, 35.68, 15551332.86, 4256678.73},
      {-74.0, -33.0, -8237642.32, -3895303.96},
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    LonLatToMercatorXY(c.lon, c.lat, x, y);
    EXPECT_NEAR(x, c.x, 0.01) << c.lon;
    EXPECT_NEAR(y, c.y, 0.01) << c.lat;
    double lon = 0, lat = 0;
    MercatorXYToLonLat(x, y, lon, lat);
    EXPECT_NEAR(lon, c.lon, 1e-12);
    EXPECT_NEAR(lat, c.lat, 1e-12);
  }
  EXPECT_EQ(ClampMercatorLat(89.0), 86.0);
  EXPECT_EQ(ClampMercatorLat(-90.0), -86.0);
  EXPECT_EQ(ClampMercatorLat(85.9), 85.9);
  EXPECT_EQ(LatToMercatorY(89.0), LatToMercatorY(86.0));
  EXPECT_EQ(LatToMercatorY(-89.0), LatToMercatorY(-86.0));
  EXPECT_NEAR(MercatorYToLat(LatToMercatorY(89.0)), 86.0, 1e-12);

  GeoPoint pts[2] = {{139.7, 35.68}, {10.0, 88.0}};
  LonLatArrayToMercator(pts, 2);
  // Latitude 88 is projected as 86 and stays 86 after the inverse below, so the original value is
  // lost.
  EXPECT_EQ(pts[1].y, LatToMercatorY(86.0));
  MercatorArrayToLonLat(pts, 2);
  EXPECT_NEAR(pts[0].x, 139.7, 1e-12);
  EXPECT_NEAR(pts[0].y, 35.68, 1e-12);
  EXPECT_NEAR(pts[1].y, 86.0, 1e-12);

  GeoRect r{139.0, 35.0, 140.0, 36.0};
  LonLatRectToMercator(r);
  EXPECT_EQ(r.xmin, LonToMercatorX(139.0));
  EXPECT_EQ(r.ymin, LatToMercatorY(35.0));
  EXPECT_EQ(r.xmax, LonToMercatorX(140.0));
  EXPECT_EQ(r.ymax, LatToMercatorY(36.0));
  MercatorRectToLonLat(r);
  EXPECT_NEAR(r.xmin, 139.0, 1e-12);
  EXPECT_NEAR(r.ymax, 36.0, 1e-12);
  GeoPoint p{139.0, 35.0};
  LonLatToMercator(p);
  MercatorToLonLat(p);
  EXPECT_NEAR(p.y, 35.0, 1e-12);
}

TEST(WebMercator, WarnBeyondRange) {
  {
    vntest::ScopedMessageBoxes boxes;
    // The limits themselves are still in range: exactly 86 and -86 return true without a box.
    EXPECT_TRUE(WarnBeyondMercatorRange("a.shp", GeoRect{0.0, -85.0, 1.0, 86.0}));
    EXPECT_TRUE(WarnBeyondMercatorRange("a.shp", GeoRect{0.0, -86.0, 1.0, 0.0}));
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  for (const GeoRect& r : {GeoRect{0.0, 0.0, 1.0, 86.0001}, GeoRect{0.0, -86.5, 1.0, 0.0}}) {
    // A new collector for each rectangle keeps the two warnings apart. Path and message are
    // Shift-JIS, so the text is converted before it is compared.
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(WarnBeyondMercatorRange("/data/北極.shp"_sj, r));
    EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()),
              "\"/data/北極.shp\"\n\n座標値がVeldeNokaのメルカトル表示で扱える範囲を超えています。\n\n"
              "北緯86～90度の座標値を北緯86度に、\n南緯86～90度の座標値を南緯86度に変更します。\n\n"
              "ファイルを上書き保存する場合は注意してください。");
  }
}
