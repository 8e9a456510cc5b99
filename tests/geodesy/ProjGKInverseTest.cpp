// The inverse transverse Mercator: its footpoint latitude is the root of the meridian arc the iteration
// finds, its array forms give what single calls give, and its positions agree with PROJ's to 0.006 mm over
// the UTM zones and the plane zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "geodesy/ProjGK.h"
#include "geodesy/ZoneOrigins.h"

#ifdef VN_HAVE_PROJ
#include <proj.h>
#endif

namespace {

// The latitude whose arc is m, by Newton steps on the arc until they stop changing it.
double IteratedFootpoint(const ProjGK& p, double m) {
  double phi = m;
  for (int i = 0; i < 50; ++i) {
    const double s = std::sin(phi);
    const double t = 1.0 - p.e2 * s * s;
    const double delta = (p.MeridianArc(phi) - m) * t * std::sqrt(t) / (1.0 - p.e2);
    phi -= delta;
    if (std::fabs(delta) < 1e-15) break;
  }
  return phi;
}

TEST(ProjGKInverse, FootpointIsTheRootOfTheArc) {
  for (const char* datum : {"GRS80", "BESSEL", "WGS84"}) {
    ProjGK p;
    ASSERT_TRUE(p.SetDatum(datum));
    p.SetUtmZone(54);
    p.Setup();
    for (double lat = -89.5; lat <= 89.5; lat += 0.25) {
      const double m = p.MeridianArc(lat * kDegToRad);
      double phi = 0.0, s = 0.0, c = 0.0;
      p.Footpoint(m, phi, s, c);
      EXPECT_NEAR(phi, IteratedFootpoint(p, m), 2e-15) << datum << " " << lat;
      EXPECT_NEAR(s, std::sin(phi), 2e-15) << datum << " " << lat;
      EXPECT_NEAR(c, std::cos(phi), 2e-15) << datum << " " << lat;
      EXPECT_EQ(p.FootpointLatitude(m), phi);
    }
  }
}

// Bit for bit; NaN of any sign or payload is one value.
bool SameDouble(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

// The array forms give every point exactly what a single call gives: across the blocks they work in, in
// place, at and beyond the poles, for infinities and NaN, in radians and in degrees.
TEST(ProjGKInverse, ArraysGiveWhatSingleCallsGive) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* datum;
    int mode;  // 0 UTM zone 54, 1 plane zone 9, 2 local origin
    std::size_t n;
  };
  const Case cases[] = {{"GRS80", 1, 0},    {"GRS80", 1, 1},    {"GRS80", 1, 255}, {"GRS80", 1, 256},
                        {"GRS80", 1, 257},  {"BESSEL", 0, 700}, {"WGS84", 2, 513}};
  for (const Case& c : cases) {
    ProjGK p;
    ASSERT_TRUE(p.SetDatum(c.datum));
    if (c.mode == 0) p.SetUtmZone(54);
    if (c.mode == 1) p.SetPlaneZone(9);
    if (c.mode == 2) p.SetOrigin(2.4, 0.6);
    p.Setup();
    std::vector<double> x(c.n), y(c.n);
    const double special[][2] = {{0.0, 0.0},    {inf, 0.0},   {0.0, inf},   {-inf, 5.0}, {nan, 0.0},
                                 {0.0, nan},    {1e3, 1e7},   {1e3, -1e7},  {1e3, 9.98e6}, {-2e5, -9.99e6},
                                 {3e5, 1.3e7},  {0.0, 4e7},   {5e5, 2e6},   {-1e6, 0.0}};
    for (std::size_t i = 0; i < c.n; ++i) {
      if (i < std::size(special)) {
        x[i] = special[i][0];
        y[i] = special[i][1];
      } else {
        x[i] = -4e5 + 997.0 * static_cast<double>(i % 800);
        y[i] = -1e7 + 20011.0 * static_cast<double>(i);
      }
    }
    std::vector<double> lon(c.n), lat(c.n), lonDeg(c.n), latDeg(c.n);
    p.XYToLonLat(x.data(), y.data(), lon.data(), lat.data(), c.n);
    p.XYToLonLatDegrees(x.data(), y.data(), lonDeg.data(), latDeg.data(), c.n);
    std::vector<GeoPoint> points(c.n);
    for (std::size_t i = 0; i < c.n; ++i) points[i] = {x[i], y[i]};
    p.XYToLonLatDegrees(points.data(), c.n);
    std::vector<double> inPlaceX = x, inPlaceY = y;
    p.XYToLonLat(inPlaceX.data(), inPlaceY.data(), inPlaceX.data(), inPlaceY.data(), c.n);
    for (std::size_t i = 0; i < c.n; ++i) {
      const GeoPoint one = p.XYToLonLat(x[i], y[i]);
      SCOPED_TRACE(testing::Message() << c.datum << " mode " << c.mode << " n " << c.n << " point " << i << " ("
                                      << x[i] << ", " << y[i] << ") -> (" << one.x << ", " << one.y << ")");
      EXPECT_TRUE(SameDouble(lon[i], one.x) && SameDouble(lat[i], one.y)) << lon[i] << " " << lat[i];
      EXPECT_TRUE(SameDouble(inPlaceX[i], one.x) && SameDouble(inPlaceY[i], one.y));
      EXPECT_TRUE(SameDouble(lonDeg[i], one.x * kRadToDeg) && SameDouble(latDeg[i], one.y * kRadToDeg));
      EXPECT_TRUE(SameDouble(points[i].x, one.x * kRadToDeg) && SameDouble(points[i].y, one.y * kRadToDeg));
    }
  }
}

// Beyond the poles the inverse gives the pole on the side of the northing, longitude 0; at and within them
// it stays finite.
TEST(ProjGKInverse, NorthingsBeyondThePolesGiveThePoles) {
  ProjGK p;
  ASSERT_TRUE(p.SetDatum("GRS80"));
  p.SetUtmZone(54);
  p.Setup();
  const double poleArc = p.a * p.k0 * p.MeridianArc(kPi / 2.0);
  const struct {
    double y;
    double lat;  // expected, NaN for "within, finite"
  } cases[] = {{poleArc * 1.001, kPi / 2.0}, {-poleArc * 1.001, -kPi / 2.0}, {poleArc * 1.6, kPi / 2.0},
               {-poleArc * 3.0, -kPi / 2.0}, {1e12, kPi / 2.0},             {-1e15, -kPi / 2.0},
               {poleArc * 0.999, std::numeric_limits<double>::quiet_NaN()}};
  // Far beyond, where the footpoint's sine and cosine would be meaningless.
  for (double f = 1.01; f < 40.0; f *= 1.09) {
    for (double sign : {1.0, -1.0}) {
      const GeoPoint r = p.XYToLonLat(500000.0 + 1000.0, sign * f * poleArc);
      EXPECT_EQ(r.y, sign * kPi / 2.0) << f;
    }
  }
  for (double y = 1e8; y < 1e300; y *= 1e9) {
    EXPECT_EQ(p.XYToLonLat(500000.0, y).y, kPi / 2.0) << y;
    EXPECT_EQ(p.XYToLonLat(500000.0, -y).y, -kPi / 2.0) << y;
  }
  for (const auto& c : cases) {
    const GeoPoint r = p.XYToLonLat(500000.0 + 1000.0, c.y);
    if (std::isnan(c.lat)) {
      EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::fabs(r.y) < kPi / 2.0) << c.y;
    } else {
      EXPECT_EQ(r.y, c.lat) << c.y;
      EXPECT_EQ(r.x, p.lon0) << c.y;
    }
  }
}

#ifdef VN_HAVE_PROJ

struct ProjInverseContext {
  PJ_CONTEXT* ctx = proj_context_create();
  ~ProjInverseContext() { proj_context_destroy(ctx); }
};

// North and east error in metres of our inverse of PROJ's forward image of (lon, lat).
double InverseErrorAgainstProj(PJ* pj, const ProjGK& ours, double lon, double lat) {
  const PJ_COORD xy = proj_trans(pj, PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
  const GeoPoint back = ours.XYToLonLat(xy.xy.x, xy.xy.y);
  const double north = (back.y - lat * kDegToRad) * 6378137.0;
  const double east = (back.x - lon * kDegToRad) * 6378137.0 * std::cos(lat * kDegToRad);
  return std::hypot(north, east);
}

// 60 UTM zones x 12 points and 19 plane zones x 12 points + 12: 960 points, within 2.5 degrees of the
// central meridian (at 3 degrees and 60 degrees of latitude the series itself is 0.01 mm off).
TEST(ProjGKInverse, AgreesWithProjOnNineHundredSixtyPoints) {
  ProjInverseContext context;
  int points = 0;
  double worst = 0.0;
  for (int zone = 1; zone <= 60; ++zone) {
    const std::string definition = "+proj=utm +zone=" + std::to_string(zone) + " +ellps=GRS80";
    PJ* pj = proj_create(context.ctx, definition.c_str());
    ASSERT_NE(pj, nullptr);
    ProjGK ours;
    ours.SetDatum("GRS80");
    ours.SetUtmZone(zone);
    ours.Setup();
    const double cm = (zone - 1) * 6.0 - 177.0;
    for (double dLon : {-2.5, -1.0, 2.0}) {
      for (double lat : {-60.0, -5.0, 35.0, 70.0}) {
        worst = std::max(worst, InverseErrorAgainstProj(pj, ours, cm + dLon, lat));
        ++points;
      }
    }
    proj_destroy(pj);
  }
  for (int zone = 1; zone <= 19; ++zone) {
    const PlaneZoneOrigin* o = GetPlaneZoneOrigin(zone);
    ASSERT_NE(o, nullptr);
    char definition[160];
    std::snprintf(definition, sizeof definition, "+proj=tmerc +ellps=GRS80 +k=0.9999 +lon_0=%.17g +lat_0=%.17g",
                  o->lonDeg, o->latDeg);
    PJ* pj = proj_create(context.ctx, definition);
    ASSERT_NE(pj, nullptr);
    ProjGK ours;
    ours.SetDatum("GRS80");
    ours.SetPlaneZone(zone);
    ours.Setup();
    const int count = zone == 19 ? 24 : 12;
    for (int i = 0; i < count; ++i) {
      const double dLon = -1.5 + 3.0 * (i % 4) / 3.0, dLat = -1.0 + 2.0 * (i / 4) / 5.0;
      worst = std::max(worst, InverseErrorAgainstProj(pj, ours, o->lonDeg + dLon, o->latDeg + dLat));
      ++points;
    }
    proj_destroy(pj);
  }
  EXPECT_EQ(points, 960);
  EXPECT_LT(worst, 0.006e-3);
}

#endif

}  // namespace
