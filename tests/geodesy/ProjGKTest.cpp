/*
 * Checks the transverse Mercator class ProjGK, in plane-zone and UTM mode, and the array functions
 * that go with it, against known coordinates and by converting there and back. A ProjGK is used in
 * one order: choose the datum, choose the zone, call Setup, then convert. The class works on
 * longitude and latitude in radians, with longitude in x and latitude in y, while the array
 * functions overwrite their points and hold geographic values in degrees. A refused datum or zone
 * returns false and raises a message box, which the tests collect within a scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "TestSupport.h"
#include "geodesy/ProjGK.h"
#include "geodesy/ZoneOrigins.h"

namespace {


// The setters are checked with EXPECT and not ASSERT, because a fatal gtest assertion can only
// stand in a function that returns void. A refused datum or zone therefore marks the test as
// failed but still hands back an object.
ProjGK Prepared(const char* datum, int planeZone) {
  ProjGK p;
  EXPECT_TRUE(p.SetDatum(datum));
  EXPECT_TRUE(p.SetPlaneZone(planeZone));
  p.Setup();
  return p;
}

}  // namespace

TEST(ProjGK, PlaneZoneNineKnownPoints) {
  struct Case {
    double lon, lat, x, y, tol;
  };
  // x counts metres east and y metres north of the zone's origin. The last point lies 0.32 degrees
  // south of latitude 36 and slightly west of the meridian, so both of its values are negative.
  const Case cases[] = {
      {139.83333333333334, 36.0, 0.0, 0.0, 1e-6},                 // the origin
      {139.83333333333334, 36.0 + 1.0 / 3600.0, 0.0, 30.8189, 1e-4},  // one second north
      {139.7, 35.68, -12069.001, -35494.191, 1e-3},
  };
  const ProjGK p = Prepared("GRS80", 9);
  for (const Case& c : cases) {
    const GeoPoint xy = p.LonLatToXY(c.lon * kDegToRad, c.lat * kDegToRad);
    EXPECT_NEAR(xy.x, c.x, c.tol) << c.lon << " " << c.lat;
    EXPECT_NEAR(xy.y, c.y, c.tol) << c.lon << " " << c.lat;
    const GeoPoint back = p.XYToLonLat(xy);
    EXPECT_NEAR(back.x * kRadToDeg, c.lon, 1e-10);
    EXPECT_NEAR(back.y * kRadToDeg, c.lat, 1e-10);
  }
}

TEST(ProjGK, UtmZone54KnownPoints) {
  ProjGK p;
  ASSERT_TRUE(p.SetDatum("WGS84"));
  ASSERT_TRUE(p.SetUtmZone(54));
  p.Setup();
  struct Case {
    double lon, lat, x, y;
  };
  // On the central meridian at the equator only the UTM false easting is left, so the first point
  // gives exactly 500000 and 0. The second lies 1.3 degrees west of 141 and so falls below 500000.
  const Case cases[] = {{141.0, 0.0, 500000.0, 0.0}, {139.7, 35.68, 382359.325, 3949235.212}};
  for (const Case& c : cases) {
    double x = 0, y = 0;
    p.LonLatToXY(c.lon * kDegToRad, c.lat * kDegToRad, x, y);
    EXPECT_NEAR(x, c.x, 1e-3) << c.lon;
    EXPECT_NEAR(y, c.y, 1e-3) << c.lon;
    GeoPoint pt{x, y};
    // UtmToLatLon gets the zone and datum by argument and does not use p. It overwrites pt with
    // degrees, hence no kRadToDeg in the checks below.
    UtmToLatLon(pt, 54, "WGS84");
    EXPECT_NEAR(pt.x, c.lon, 1e-10);
    EXPECT_NEAR(pt.y, c.lat, 1e-10);
  }
}

// Every zone on both ellipsoids: forward then inverse lands within a millimetre over the zone's area.
TEST(ProjGK, RoundTripWithinOneMillimetreInEveryZone) {
  for (const char* datum : {"GRS80", "BESSEL"}) {
    for (int zone = 1; zone <= 19; ++zone) {
      const PlaneZoneOrigin* o = GetPlaneZoneOrigin(zone);
      ASSERT_NE(o, nullptr);
      const ProjGK p = Prepared(datum, zone);
      // The steps of 0.5 are exact in binary, so the loop really reaches 2.0 and each zone is
      // tried at 9 by 9 points around its origin.
      for (double dLon = -2.0; dLon <= 2.0; dLon += 0.5) {
        for (double dLat = -2.0; dLat <= 2.0; dLat += 0.5) {
          const double lon = o->lonDeg + dLon, lat = o->latDeg + dLat;
          const GeoPoint xy = p.LonLatToXY(lon * kDegToRad, lat * kDegToRad);
          const GeoPoint back = p.XYToLonLat(xy);
          // Degrees become metres at roughly 111000 a degree. The east error is also scaled by the
          // cosine of the latitude, since meridians draw together away from the equator.
          const double northErr = (back.y * kRadToDeg - lat) * 111000.0;
          const double eastErr = (back.x * kRadToDeg - lon) * 111000.0 * std::cos(lat * kDegToRad);
          EXPECT_LT(std::hypot(northErr, eastErr), 1e-3) << datum << " zone " << zone << " " << lon << " " << lat;
        }
      }
    }
  }
  for (int zone : {1, 30, 51, 54, 60}) {
    ProjGK p;
    p.SetDatum("GRS80");
    p.SetUtmZone(zone);
    p.Setup();
    // Central meridian of the zone: zone 54 gives 53 * 6 - 177 = 141. Zones 1 and 60 reach -180
    // and 180 at the ends of the longitude loop, and the inverse has to return those with the same
    // sign, without wrapping to the other side.
    const double cm = (zone - 1) * 6.0 - 177.0;
    for (double dLon = -3.0; dLon <= 3.0; dLon += 1.0) {
      for (double lat = -60.0; lat <= 70.0; lat += 10.0) {
        const GeoPoint back = p.XYToLonLat(p.LonLatToXY((cm + dLon) * kDegToRad, lat * kDegToRad));
        // 1e-8 degree is about a millimetre on the ground, the same limit as for the plane zones.
        EXPECT_NEAR(back.y * kRadToDeg, lat, 1e-8) << zone;
        EXPECT_NEAR(back.x * kRadToDeg, cm + dLon, 1e-8) << zone;
      }
    }
  }
}

TEST(ProjGK, ZoneOriginTable) {
  struct Case {
    int zone;
    double lon, lat;
  };
  const Case cases[] = {{1, 129.5, 33}, {3, 132.16666666666666, 36}, {9, 139.83333333333334, 36},
                        {10, 140.83333333333334, 40}, {13, 144.25, 44}, {18, 136, 20}, {19, 154, 26}};
  for (const Case& c : cases) {
    const PlaneZoneOrigin* o = GetPlaneZoneOrigin(c.zone);
    ASSERT_NE(o, nullptr);
    // The degree values must match to the last bit, while the radian value may differ by a few
    // units in the last place because it comes from a multiplication and a division.
    EXPECT_EQ(o->lonDeg, c.lon);
    EXPECT_EQ(o->latDeg, c.lat);
    EXPECT_DOUBLE_EQ(o->lon, c.lon * std::numbers::pi / 180.0);
  }
  EXPECT_EQ(GetPlaneZoneOrigin(0), nullptr);
  EXPECT_EQ(GetPlaneZoneOrigin(20), nullptr);
}

TEST(ProjGK, UtmZoneOfLongitude) {
  struct Case {
    double lon;
    int zone;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // A longitude on a zone boundary belongs to the zone east of it: -174 is (−174 + 180) / 6 = 1
  // whole zone from the start, so zone 2. Values outside the circle are wrapped first, so 540
  // becomes 180 and falls in zone 1. Infinities and NaN give 0, which is no valid zone.
  const Case cases[] = {{180.0, 1},  {-180.0, 1}, {179.999, 60}, {540.0, 1},   {0.0, 31}, {141.0, 54},
                        {-177.0, 1}, {-174.0, 2}, {-540.0, 1},   {1e300, 0},   {inf, 0},  {-inf, 0},
                        {std::nan(""), 0}};
  for (const Case& c : cases) {
    // This row is checked by range alone, so its zone in the table is not compared.
    if (c.lon == 1e300) {
      // A huge longitude still ends (at some zone), it does not loop for ever.
      const int z = UtmZoneOfLongitude(c.lon);
      EXPECT_GE(z, 1);
      EXPECT_LE(z, 60);
      continue;
    }
    EXPECT_EQ(UtmZoneOfLongitude(c.lon), c.zone) << c.lon;
  }
}

TEST(ProjGK, RefusedSettersWarnAndKeepState) {
  struct Case {
    std::string expected;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    bool (*call)(ProjGK&);
  };
  const Case cases[] = {
      {"NOT support System 0\n", [](ProjGK& p) { return p.SetPlaneZone(0); }},
      {"NOT support System 20\n", [](ProjGK& p) { return p.SetPlaneZone(20); }},
      {"NOT support Zone 61\n", [](ProjGK& p) { return p.SetUtmZone(61); }},
      {"NOT support Zone 0\n", [](ProjGK& p) { return p.SetUtmZone(0); }},
      {"NOT support Zone 0\n", [](ProjGK& p) { return p.SetUtmZoneByLongitude(std::nan("")); }},
      {"NOT support DATUM TOKYO\n", [](ProjGK& p) { return p.SetDatum("TOKYO"); }},
  };
  for (const Case& c : cases) {
    ProjGK p;
    ASSERT_TRUE(p.SetDatum("grs80"));  // the name is matched without regard to case
    ASSERT_TRUE(p.SetPlaneZone(9));
    // The collector starts after the two accepted setters, so the text it holds comes from the
    // refused call alone.
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(c.call(p));
    EXPECT_EQ(boxes.OnlyText(), c.expected);
    // The refused UTM calls must not switch the mode either. Zone 54 is the value a new object
    // starts with, kept beside the plane zone 9 chosen above.
    EXPECT_EQ(p.mode, ProjGK::kPlaneZone);
    EXPECT_EQ(p.planeZone, 9);
    EXPECT_EQ(p.utmZone, 54);
    EXPECT_EQ(p.a, 6378137.0);
    EXPECT_EQ(p.e2, 0.006694380022900787);
  }
}

TEST(ProjGK, NewObjectAndEllipsoids) {
  ProjGK p;
  EXPECT_EQ(p.mode, ProjGK::kUtmZone);
  EXPECT_EQ(p.utmZone, 54);
  EXPECT_EQ(p.planeZone, -1);
  EXPECT_EQ(p.centralMeridianDeg, 135.0);
  // The axis stays 0 until SetDatum is called, so a new object cannot project yet even though it
  // already names a zone.
  EXPECT_EQ(p.a, 0.0);
  EXPECT_EQ(p.k0, 1.0);
  ASSERT_TRUE(p.SetDatum("bessel"));
  EXPECT_EQ(p.a, 6377397.155);
  EXPECT_DOUBLE_EQ(p.invA, 1.0 / p.a);
  EXPECT_DOUBLE_EQ(p.oneMinusE2, 1.0 - p.e2);
  ASSERT_TRUE(p.SetDatum("WGS84"));
  EXPECT_EQ(p.a, 6378137.0);
  // WGS84 and GRS80 share the same axis and differ only in the flattening. Their e2 values are
  // about 3.3e-11 apart, far more than this tolerance, so WGS84 treated as another name for GRS80
  // would fail here.
  EXPECT_NEAR(p.e2, 0.00669437999014, 1e-14);
}

// The terms derived from the axis and the flattening, exactly the values the engine always used.
TEST(ProjGK, DatumTermsExact) {
  struct Case {
    const char* datum;
    double a, e2, invA, oneMinusE2, invOneMinusE2;
  };
  const Case cases[] = {
      {"BESSEL", 6377397.155, 0.006674372231802145, 1.5680378306312334e-07, 0.9933256277681979, 1.0067192187991747},
      {"GRS80", 6378137.0, 0.006694380022900787, 1.567855942887398e-07, 0.9933056199770992, 1.006739496775479},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datum);
    ProjGK p;
    ASSERT_TRUE(p.SetDatum(c.datum));
    // These are exact comparisons, not near ones. Rearranging the arithmetic in SetDatum can move
    // the last bit of a term and fail the test, even where the formula is mathematically the same.
    EXPECT_EQ(p.a, c.a);
    EXPECT_EQ(p.e2, c.e2);
    EXPECT_EQ(p.e, std::sqrt(c.e2));
    EXPECT_EQ(p.invA, c.invA);
    EXPECT_EQ(p.oneMinusE2, c.oneMinusE2);
    EXPECT_EQ(p.invOneMinusE2, c.invOneMinusE2);
  }
}

TEST(ProjGK, InfinityAndPolePassThrough) {
  const ProjGK p = Prepared("GRS80", 9);
  const double inf = std::numeric_limits<double>::infinity();
  // One infinite coordinate makes both results infinite, whichever of the two it is and whichever
  // overload is called.
  const GeoPoint a = p.XYToLonLat(inf, 0.0);
  EXPECT_EQ(a.x, inf);
  EXPECT_EQ(a.y, inf);
  const GeoPoint b = p.XYToLonLat(GeoPoint{0.0, inf});
  EXPECT_EQ(b.x, inf);
  EXPECT_EQ(b.y, inf);
  // Arc values beyond a quarter meridian give the pole on the central meridian.
  for (double y : {2.0e7, -2.0e7}) {
    const GeoPoint pole = p.XYToLonLat(1000.0, y);
    EXPECT_DOUBLE_EQ(pole.y * kRadToDeg, y > 0 ? 90.0 : -90.0);
    EXPECT_DOUBLE_EQ(pole.x, GetPlaneZoneOrigin(9)->lon);
  }
}

TEST(ProjGK, UtmAutoPicksTheMiddleZoneAndWrapsEastOnlyBelowZone59) {
  struct Case {
    double lon1, lon2;
    int zone;
    double projectedLon2;  // the longitude the second point is projected as
  };
  // The longitude midway between the two points accounts for each zone: 165.5 gives 58, 174 gives
  // 60 and 139.75 gives 54.
  const Case cases[] = {{155.0, 176.0, 58, -184.0}, {172.0, 176.0, 60, 176.0}, {139.0, 140.5, 54, 140.5}};
  for (const Case& c : cases) {
    GeoPoint pts[2] = {{c.lon1, 35.0}, {c.lon2, 36.0}};
    EXPECT_EQ(LatLonToUtmAuto(pts, 2, "GRS80"), c.zone);
    ProjGK p;
    p.SetDatum("GRS80");
    p.SetUtmZone(c.zone);
    p.Setup();
    // The expected coordinates come from a ProjGK set up by hand for that zone, so the array
    // function must agree with the class to within a few units in the last place.
    const GeoPoint e1 = p.LonLatToXY(c.lon1 * kDegToRad, 35.0 * kDegToRad);
    const GeoPoint e2 = p.LonLatToXY(c.projectedLon2 * kDegToRad, 36.0 * kDegToRad);
    EXPECT_DOUBLE_EQ(pts[0].x, e1.x);
    EXPECT_DOUBLE_EQ(pts[0].y, e1.y);
    EXPECT_DOUBLE_EQ(pts[1].x, e2.x);
    EXPECT_DOUBLE_EQ(pts[1].y, e2.y);
  }
  // With no points there is no zone to pick, and the null array is accepted along with the count
  // of 0.
  EXPECT_EQ(LatLonToUtmAuto(nullptr, 0, "GRS80"), 0);
}

TEST(ProjGK, TmAtAMeridianNormalisesLongitudes) {
  GeoPoint pts[2] = {{139.7, 35.68}, {139.7 + 360.0, 35.68}};
  // The second longitude is 499.7, a full turn beyond the first, and must give the same
  // coordinates. As both also match the UTM result, this function applies the UTM scale and false
  // easting at the given meridian.
  LatLonToTm(pts, 2, 141.0, "GRS80");
  GeoPoint utm[1] = {{139.7, 35.68}};
  EXPECT_EQ(LatLonToUtmAuto(utm, 1, "GRS80"), 54);  // zone 54 has the same meridian, 141
  EXPECT_NEAR(pts[0].x, utm[0].x, 1e-6);
  EXPECT_NEAR(pts[0].y, utm[0].y, 1e-6);
  EXPECT_NEAR(pts[1].x, utm[0].x, 1e-6);
  EXPECT_NEAR(pts[1].y, utm[0].y, 1e-6);
}

TEST(ProjGK, LocalTmHasScaleOneAndRoundTrips) {
  // The origin is passed in radians although the points are in degrees.
  const GeoPoint origin{139.0 * kDegToRad, 35.0 * kDegToRad};
  GeoPoint pts[3] = {{139.0, 35.0}, {139.0, 35.01}, {139.05, 34.98}};
  // Both conversions overwrite the array, so the input is copied for the comparison at the end.
  const GeoPoint orig[3] = {pts[0], pts[1], pts[2]};
  LatLonToLocalTm(pts, 3, origin, "GRS80");
  EXPECT_NEAR(pts[0].x, 0.0, 1e-9);
  EXPECT_NEAR(pts[0].y, 0.0, 1e-9);
  EXPECT_NEAR(pts[1].y, 1109.4, 0.5);  // 0.01 degree of latitude at 35 degrees, unscaled
  LocalTmToLatLon(pts, 3, origin, "GRS80");
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(pts[i].x, orig[i].x, 1e-10);
    EXPECT_NEAR(pts[i].y, orig[i].y, 1e-10);
  }
}

TEST(ProjGK, PlaneRectFunctions) {
  GeoPoint pts[1] = {{139.7, 35.68}};
  EXPECT_TRUE(LatLonToPlaneRect(pts, 1, 9, "GRS80"));
  EXPECT_NEAR(pts[0].x, -12069.001, 1e-3);
  EXPECT_NEAR(pts[0].y, -35494.191, 1e-3);

  GeoPoint untouched[1] = {{139.7, 35.68}};
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(LatLonToPlaneRect(untouched, 1, 20, "GRS80"));
    EXPECT_EQ(boxes.OnlyText(), "NOT support System 20\n");
  }
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(LatLonToPlaneRect(untouched, 1, 9, "CLARKE"));
    EXPECT_EQ(boxes.OnlyText(), "NOT support DATUM CLARKE\n");
  }
  // Both refusals, by zone and by datum, must come before the first point is written.
  EXPECT_EQ(untouched[0].x, 139.7);
  EXPECT_EQ(untouched[0].y, 35.68);

  GeoPoint corners[4];
  ASSERT_TRUE(PlaneRectToLatLonCorners(9, GeoRect{-12069.001, -35494.191, 0.0, 0.0}, corners));
  const ProjGK p = Prepared("GRS80", 9);
  // The corners run from the lower left to the upper left, upper right and lower right. No datum
  // is passed to PlaneRectToLatLonCorners, and its results are those of GRS80.
  const GeoPoint expected[4] = {{-12069.001, -35494.191}, {-12069.001, 0.0}, {0.0, 0.0}, {0.0, -35494.191}};
  for (int i = 0; i < 4; ++i) {
    const GeoPoint ll = p.XYToLonLat(expected[i]);
    EXPECT_DOUBLE_EQ(corners[i].x, ll.x * kRadToDeg) << i;
    EXPECT_DOUBLE_EQ(corners[i].y, ll.y * kRadToDeg) << i;
  }
  // The rectangle was given to the millimetre, which leaves up to about 5e-9 degree of error, so
  // this corner gets a wider tolerance than the one on the origin.
  EXPECT_NEAR(corners[0].x, 139.7, 1e-8);
  EXPECT_NEAR(corners[0].y, 35.68, 1e-8);
  EXPECT_NEAR(corners[2].x, 139.83333333333334, 1e-12);
  EXPECT_NEAR(corners[2].y, 36.0, 1e-12);
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(PlaneRectToLatLonCorners(0, GeoRect{}, corners));
  EXPECT_EQ(boxes.OnlyText(), "NOT support System 0\n");
}
