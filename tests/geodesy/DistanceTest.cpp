/*
 * Checks the distance, circle, area and text functions of the geodesy code by comparing each
 * result with a second route to the same number: a projection, a spherical formula or a closed
 * form. Points are x = longitude and y = latitude in degrees, except where Web-Mercator mode makes
 * them map metres. The measuring method, plane zone and Mercator mode are shared settings that the
 * functions read when called, so a test sets them first and holds the scoped setter for as long as
 * they must apply. The projection functions convert arrays in place, which is why the tests copy a
 * line or ring before projecting it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "TestSupport.h"
#include "geodesy/Distance.h"
#include "geodesy/MeasureSettings.h"
#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"

namespace {


// Shoelace sum: the modulo joins the last point to the first, so the ring is given without a
// repeated end point. Taking the absolute value makes the winding direction irrelevant. For Box(0,
// 0, 2, 1) the cross terms are 0, 2, 2 and 0, giving 4 / 2 = 2.
double Area(std::vector<GeoPoint> pts) {
  double sum = 0.0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const GeoPoint& a = pts[i];
    const GeoPoint& b = pts[(i + 1) % pts.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return std::fabs(sum) / 2.0;
}

std::vector<GeoPoint> Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

}  // namespace

TEST(Distance, RadiiPerSecond) {
  EXPECT_NEAR(MetresPerSecondLon(35.0) * 3600.0, 91287.8, 0.5);
  EXPECT_NEAR(MetresPerSecondLat(35.0) * 3600.0, 110940.0, 1.0);
  // On the equator the parallel's radius is the semi-major axis itself, so one second of longitude
  // is about 30.92 m.
  EXPECT_NEAR(MetresPerSecondLon(0.0), 6378137.0 * std::numbers::pi / 180.0 / 3600.0, 1e-9);
  // Latitudes past a pole give the pole's value on both sides.
  EXPECT_DOUBLE_EQ(MetresPerSecondLat(95.0), MetresPerSecondLat(90.0));
  EXPECT_DOUBLE_EQ(MetresPerSecondLat(-95.0), MetresPerSecondLat(-90.0));
  EXPECT_DOUBLE_EQ(LonLatSecondRatio(35.0), MetresPerSecondLon(35.0) / MetresPerSecondLat(35.0));
}

TEST(Distance, GeodesicDistance) {
  const GeoPoint tokyo{139.7, 35.68};
  EXPECT_EQ(GeodesicDistance(tokyo, tokyo), 0.0);
  // One degree along the equator is a times the angle exactly.
  EXPECT_NEAR(GeodesicDistance({0.0, 0.0}, {1.0, 0.0}), 6378137.0 * kDegToRad, 1e-6);
  // Along a meridian it follows the meridian arc of the projection series (110,949.8 m from 35 to 36)
  // within the formula's accuracy.
  ProjGK arc;
  arc.SetDatum("GRS80");
  arc.Setup();
  const double north = GeodesicDistance({139.0, 35.0}, {139.0, 36.0});
  // MeridianArc takes radians and gives lengths for a semi-major axis of 1, hence the factor
  // 6378137 on the difference.
  EXPECT_NEAR(north, 6378137.0 * (arc.MeridianArc(36.0 * kDegToRad) - arc.MeridianArc(35.0 * kDegToRad)), 0.5);
  EXPECT_DOUBLE_EQ(north, GeodesicDistance({139.0, 36.0}, {139.0, 35.0}));
  // Short distances agree with the plane rectangular zone (scale 0.9999 near the origin).
  GeoPoint plane[2] = {{139.8, 36.0}, {139.9, 36.05}};
  ASSERT_TRUE(LatLonToPlaneRect(plane, 2, 9, "GRS80"));
  // Dividing by 0.9999 undoes the zone's scale reduction, leaving a ground length to compare over
  // roughly 10 km.
  const double planeLen = std::hypot(plane[1].x - plane[0].x, plane[1].y - plane[0].y) / 0.9999;
  EXPECT_NEAR(GeodesicDistance({139.8, 36.0}, {139.9, 36.05}), planeLen, 0.05);
  // Two points a millimetre-fraction apart whose central-angle cosine rounds past 1.
  const GeoPoint a{130.00042999999999, 35.004300000000001}, b{130.00043000099998, 35.004300000000001};
  const double d = GeodesicDistance(a, b);
  // The points are 1e-9 degrees of longitude apart, about 0.09 mm. An arc cosine of a value above
  // 1 would be NaN, so finiteness is checked before the value.
  EXPECT_TRUE(std::isfinite(d));
  EXPECT_NEAR(d, DistanceByMeanLatitude(a, b), 1e-6);
}

TEST(Distance, DestinationOnSphere) {
  struct Case {
    GeoPoint start;
    double distance, azimuthDeg;
  };
  const Case cases[] = {{{0.0, 0.0}, 1000000.0, 90.0},   {{139.0, 35.0}, 400000.0, 45.0},
                        {{139.0, -35.0}, 50000.0, 200.0}, {{-70.0, -50.0}, 2000000.0, 310.0},
                        {{10.0, 60.0}, 300000.0, 0.0}};
  for (const Case& c : cases) {
    GeoPoint out;
    ASSERT_TRUE(DestinationOnSphere(c.start, c.distance, c.azimuthDeg * kDegToRad, out));
    // The great-circle distance back to the start is the distance asked for.
    const double p1 = c.start.y * kDegToRad, p2 = out.y * kDegToRad, dl = (out.x - c.start.x) * kDegToRad;
    // Spherical law of cosines, independent of the function under test. The angle is scaled by the
    // mean radius 6371000 m, so this destination belongs to a sphere and not to the GRS80
    // ellipsoid used for geodesic distances.
    const double angle = std::acos(std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl));
    EXPECT_NEAR(angle * 6371000.0, c.distance, 1e-3) << c.start.x << " " << c.start.y;
  }
  GeoPoint east;
  DestinationOnSphere({0.0, 0.0}, 1000000.0, 90.0 * kDegToRad, east);
  // 1000000 / 6371000 is 0.15696 radians, or about 8.993 degrees. Azimuth 90 leading to positive
  // longitude at latitude 0 fixes east as the direction of that angle.
  EXPECT_NEAR(east.x, 1000000.0 / 6371000.0 / kDegToRad, 1e-9);
  EXPECT_NEAR(east.y, 0.0, 1e-12);
}

TEST(Distance, CircleMethodChoice) {
  struct Case {
    GeoPoint centre;
    double radius;
    bool spherical;
  };
  const Case cases[] = {
      {{139.0, 35.0}, 400000.0, true},   // 3.6 degrees of latitude
      {{139.0, 35.0}, 5000.0, false},
      {{139.0, 79.5}, 56000.0, true},    // passes 80 degrees
      {{139.0, -79.5}, 56000.0, true},
      {{139.0, 79.0}, 56000.0, false},
  };
  for (const Case& c : cases) {
    const ProjDistance centre(c.centre);
    GeoPoint ring[61], tm[61], sphere[61];
    // 60 segments need 61 points, because the first point is repeated to close the ring; buffers
    // must have room for segments + 1.
    ASSERT_EQ(centre.MakeCircle(c.radius, 60, ring), 61);
    ASSERT_EQ(centre.MakeCircleTm(c.radius, 60, tm), 61);
    ASSERT_EQ(centre.MakeCircleSphere(c.radius, 60, sphere), 61);
    const GeoPoint* expected = c.spherical ? sphere : tm;
    for (int i = 0; i <= 60; ++i) {
      // Exact equality is intended: MakeCircle should hand on the result of the chosen method, and
      // a tolerance could hide the wrong choice.
      EXPECT_EQ(ring[i].x, expected[i].x) << i;
      EXPECT_EQ(ring[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(tm[60].x, tm[0].x);
    EXPECT_EQ(tm[60].y, tm[0].y);
  }
  // The transverse Mercator circle (scale 1 at the centre) keeps the radius.
  const ProjDistance centre({139.0, 35.0});
  GeoPoint ring[121];
  centre.MakeCircleTm(5000.0, 120, ring);
  for (int i = 0; i < 120; i += 7) EXPECT_NEAR(GeodesicDistance(ring[i], {139.0, 35.0}), 5000.0, 0.01) << i;
  // Point 30 of 120 is a quarter of the way round, where the longitude offset is the radius
  // divided by the metres in one degree of longitude.
  EXPECT_NEAR(ring[30].x, 139.0 + 5000.0 / (MetresPerSecondLon(35.0) * 3600.0), 1e-5);  // due east
  // With no segments nothing is built and the count is 0.
  EXPECT_EQ(centre.MakeCircle(5000.0, 0, ring), 0);
}

TEST(Distance, CircleExtentAndDistanceTo) {
  const ProjDistance centre({139.0, 35.0});
  GeoRect box;
  centre.GetCircleExtent(10000.0, box);
  // 10000 m is about 0.1095 degrees of longitude but only 0.0901 of latitude at 35 degrees, so
  // swapped axes would fail the 1e-4 tolerance.
  const double dLon = 10000.0 / (MetresPerSecondLon(35.0) * 3600.0);
  const double dLat = 10000.0 / (MetresPerSecondLat(35.0) * 3600.0);
  EXPECT_NEAR(box.xmin, 139.0 - dLon, 1e-4);
  EXPECT_NEAR(box.xmax, 139.0 + dLon, 1e-4);
  EXPECT_NEAR(box.ymin, 35.0 - dLat, 1e-4);
  EXPECT_NEAR(box.ymax, 35.0 + dLat, 1e-4);
  EXPECT_DOUBLE_EQ(centre.DistanceTo({139.1, 35.1}), GeodesicDistance({139.1, 35.1}, {139.0, 35.0}));

  // In Web-Mercator mode the centre and the measured points are map metres.
  MeasureSettings s;
  s.mercatorMode = true;
  const auto scoped = vntest::ScopedSet(SetMeasureSettings, s);
  GeoPoint mc{139.0, 35.0}, mp{139.1, 35.1};
  LonLatToMercator(mc);
  LonLatToMercator(mp);
  // Built only after the mode is set, since the centre is turned back into degrees according to
  // the setting; Centre() therefore gives degrees even for map-metre input.
  const ProjDistance mercCentre(mc);
  EXPECT_NEAR(mercCentre.Centre().x, 139.0, 1e-9);
  EXPECT_NEAR(mercCentre.Centre().y, 35.0, 1e-9);
  EXPECT_NEAR(mercCentre.DistanceTo(mp), GeodesicDistance({139.1, 35.1}, {139.0, 35.0}), 1e-6);
}

TEST(Distance, PolylineLengthByMethod) {
  const std::vector<GeoPoint> line = {{139.7, 35.6}, {139.8, 35.7}, {139.9, 35.65}};
  const double geodesic = GeodesicDistance(line[0], line[1]) + GeodesicDistance(line[1], line[2]);
  std::vector<GeoPoint> plane = line;
  ASSERT_TRUE(LatLonToPlaneRect(plane.data(), 3, 9, "GRS80"));
  const double planar = std::hypot(plane[1].x - plane[0].x, plane[1].y - plane[0].y) +
                        std::hypot(plane[2].x - plane[1].x, plane[2].y - plane[1].y);
  std::vector<GeoPoint> merc = line;
  LonLatArrayToMercator(merc.data(), 3);

  struct Case {
    int method;
    bool mercator;
    const std::vector<GeoPoint>* points;
    double expected;
  };
  // Method 0 is geodesic and method 1 is planar in the chosen zone. The Mercator rows must give
  // the same lengths as the degree rows, so the projection's stretching may not reach the result.
  const Case cases[] = {{0, false, &line, geodesic},
                        {1, false, &line, planar},
                        {0, true, &merc, geodesic},
                        {1, true, &merc, planar}};
  for (const Case& c : cases) {
    MeasureSettings s;
    s.calcDistMethod = c.method;
    s.zahyokei = 9;
    s.mercatorMode = c.mercator;
    const auto scoped = vntest::ScopedSet(SetMeasureSettings, s);
    EXPECT_NEAR(PolylineLengthMetres(c.points->data(), 3), c.expected, 1e-6) << c.method << c.mercator;
    EXPECT_EQ(PolylineLengthMetres(c.points->data(), 1), 0.0);
  }
  // If the two expected lengths were equal, the table could not show which method ran.
  EXPECT_NE(geodesic, planar);
  EXPECT_EQ(merc[0].x, LonToMercatorX(139.7));  // the caller's points are not changed

  // Plane method without a zone: one warning, nothing measured.
  MeasureSettings s;
  // The zone keeps its default of 0, which is the number that appears in the message.
  s.calcDistMethod = 1;
  const auto scoped = vntest::ScopedSet(SetMeasureSettings, s);
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(PolylineLengthMetres(line.data(), 3), 0.0);
  EXPECT_EQ(boxes.OnlyText(), "NOT support System 0\n");
}

TEST(Distance, PolygonAreaProjectionChoice) {
  struct Case {
    double x0, x1;
    double centralMeridian;  // 0: UTM zone of the middle
  };
  // The first box, centred on 139.75, uses UTM zone 54. The second is centred on 136.95, in zone
  // 53, and the third on 139.25, in zone 54, yet both are expected on the 138-degree meridian
  // instead of their own zone's.
  const Case cases[] = {{139.0, 140.5, 0.0}, {134.0, 139.9, 138.0}, {136.5, 142.0, 138.0}};
  for (const Case& c : cases) {
    const std::vector<GeoPoint> ring = Box(c.x0, 35.0, c.x1, 35.5);
    std::vector<GeoPoint> expected = ring, other = ring;
    if (c.centralMeridian == 0.0) {
      EXPECT_EQ(LatLonToUtmAuto(expected.data(), 4, "GRS80"), 54);
      LatLonToTm(other.data(), 4, 138.0, "GRS80");
    } else {
      LatLonToTm(expected.data(), 4, c.centralMeridian, "GRS80");
      EXPECT_EQ(LatLonToUtmAuto(other.data(), 4, "GRS80"), UtmZoneOfLongitude((c.x0 + c.x1) / 2.0));
    }
    const double area = PolygonAreaMetres(ring.data(), 4, false);
    EXPECT_DOUBLE_EQ(area, Area(expected)) << c.x0;
    EXPECT_GT(std::fabs(area - Area(other)), 1000.0) << c.x0;  // the choice is visible in the result
  }
}

TEST(Distance, PolygonAreaPlaneWideAndRefused) {
  const std::vector<GeoPoint> ring = Box(139.5, 35.5, 140.0, 36.0);
  {
    MeasureSettings s;
    s.calcAreaMethod = 1;
    s.zahyokei = 9;
    const auto scoped = vntest::ScopedSet(SetMeasureSettings, s);
    std::vector<GeoPoint> plane = ring;
    ASSERT_TRUE(LatLonToPlaneRect(plane.data(), 4, 9, "GRS80"));
    EXPECT_DOUBLE_EQ(PolygonAreaMetres(ring.data(), 4, false), Area(plane));
    // The same ring given as Web-Mercator map points.
    s.mercatorMode = true;
    // The scoped setter above still holds the settings from before the block, so this direct
    // change lasts only until the block ends.
    SetMeasureSettings(s);
    std::vector<GeoPoint> merc = ring;
    LonLatArrayToMercator(merc.data(), 4);
    EXPECT_NEAR(PolygonAreaMetres(merc.data(), 4, false), Area(plane), 1.0);
  }
  {
    MeasureSettings s;
    s.calcAreaMethod = 1;  // no zone chosen
    const auto scoped = vntest::ScopedSet(SetMeasureSettings, s);
    vntest::ScopedMessageBoxes boxes;
    // -1 marks an area that was not measured, which keeps it apart from a true area of 0.
    EXPECT_EQ(PolygonAreaMetres(ring.data(), 4, false), -1.0);
    EXPECT_EQ(boxes.OnlyText(), "NOT support System 0\n");
  }
  // Rings too wide or too near a pole: refused, or measured on the sphere's equal-area plane, which holds
  // a longitude-latitude box exactly.
  struct Wide {
    double x0, y0, x1, y1;
  };
  // The first box is 7 degrees wide, the second reaches latitude 84.5 and the third -80.5. The
  // last argument decides between refusal (false) and the spherical measurement (true).
  const Wide wides[] = {{130.0, 35.0, 137.0, 36.0}, {10.0, 83.0, 11.0, 84.5}, {10.0, -80.5, 11.0, -79.0}};
  for (const Wide& w : wides) {
    const std::vector<GeoPoint> box = Box(w.x0, w.y0, w.x1, w.y1);
    EXPECT_EQ(PolygonAreaMetres(box.data(), 4, false), -1.0);
    const double R = 6371000.0;
    // Area between two parallels on a sphere: R squared times the longitude span in radians times
    // the difference of the sines of the latitudes.
    const double exact = R * R * (w.x1 - w.x0) * kDegToRad * (std::sin(w.y1 * kDegToRad) - std::sin(w.y0 * kDegToRad));
    EXPECT_NEAR(PolygonAreaMetres(box.data(), 4, true), exact, exact * 1e-9) << w.x0;
  }
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<GeoPoint> broken = {{139.0, 35.0}, {inf, inf}, {139.1, 35.1}};
  // Non-finite coordinates are refused even when the spherical measurement is allowed.
  EXPECT_EQ(PolygonAreaMetres(broken.data(), 3, true), -1.0);
}

TEST(Distance, Texts) {
  struct Case {
    double value;
    const char* length;
    const char* area;  // UTF-8
  };
  // The number of decimals follows the value before rounding: 99.99 still gets one decimal and so
  // prints as 100.0. Areas stay in square metres at 123456, where lengths have already changed to
  // kilometres. An area of 0 gives the same text as a refused -1, while a length of 0 is printed.
  const Case cases[] = {
      {-1.0, "-1.00m", "面積計測不可"},       {0.0, "0.00m", "面積計測不可"},
      {0.5, "0.50m", "0.50㎡"},               {99.99, "100.0m", "100.0㎡"},
      {42.37, "42.4m", "42.4㎡"},             {9999.4, "9999m", "9999㎡"},
      {123456.0, "123.46km", "123456㎡"},     {1500000.0, "1500km", "1.50k㎡"},
      {2500000.0, "2500km", "2.50k㎡"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDistance(c.value), c.length) << c.value;
    // FormatArea returns Shift_JIS, so its text is converted before comparison with the UTF-8
    // literals.
    EXPECT_EQ(vn::SjisToUtf8(FormatArea(c.value)), c.area) << c.value;
  }
}

TEST(MeasureSettings, SettingGivesTheReplacedSettingsBack) {
  MeasureSettings plane;
  plane.calcDistMethod = 1;
  plane.zahyokei = 9;
  const MeasureSettings before = SetMeasureSettings(plane);
  // Relies on the defaults being in force at the start, so a test that leaves its settings behind
  // would make this one fail.
  EXPECT_EQ(before.calcDistMethod, 0);
  EXPECT_EQ(before.zahyokei, 0);
  const MeasureSettings replaced = SetMeasureSettings(before);
  EXPECT_EQ(replaced.calcDistMethod, 1);
  EXPECT_EQ(replaced.zahyokei, 9);
  EXPECT_EQ(GetMeasureSettings().zahyokei, 0) << "put back";
}
