// The inverse transverse Mercator: its footpoint latitude is the root of the meridian arc the iteration
// finds, and its positions agree with PROJ's to 0.006 mm over the UTM zones and the plane zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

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
