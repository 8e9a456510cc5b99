/*
 * Checks the conversion between longitude and latitude in degrees and plane coordinates in metres,
 * for UTM and the plane zones. Forward results are compared with a second Transverse Mercator
 * formula written out here, and the inverse is checked by converting back to the starting point.
 * The remaining tests cover refused datum names, zone numbers out of range, and the setup and
 * failure results of OrvProjGK, whose Unproject gives radians.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "orvlib/OrvProj.h"

using namespace orvlib;

namespace {

// Transverse Mercator by the Krueger series in n to sixth order, written independently of the library's
// series in e2, for GRS80. Returns easting and northing of (lon, lat) in degrees.
void KruegerGrs80(double lonDeg, double latDeg, double lon0Deg, double lat0Deg, double k0, double fe,
                  double& east, double& north) {
  const double a = 6378137.0, f = 1.0 / 298.257222101;
  // The third flattening, about 0.00168. Its powers shrink so fast that six orders are ample for
  // the 1 mm tolerance used below.
  const double n = f / (2 - f);
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
  // Radius of the circle with the same circumference as the meridian ellipse; it turns the angles
  // xi and eta into metres.
  const double A = a / (1 + n) * (1 + n2 / 4 + n4 / 64 + n6 / 256);
  const double alpha[6] = {
      n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180 - 127 * n5 / 288 + 7891 * n6 / 37800,
      13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440 + 281 * n5 / 630 - 1983433 * n6 / 1935360,
      61 * n3 / 240 - 103 * n4 / 140 + 15061 * n5 / 26880 + 167603 * n6 / 181440,
      49561 * n4 / 161280 - 179 * n5 / 168 + 6601661 * n6 / 7257600,
      34729 * n5 / 80640 - 3418889 * n6 / 1995840,
      212378941 * n6 / 319334400,
  };
  // The first eccentricity expressed through n, as e squared is 4n / (1 + n)^2.
  const double e = 2 * std::sqrt(n) / (1 + n);
  // Gives the unscaled northward (xi) and eastward (eta) coordinates for a longitude difference
  // and a latitude, both in radians.
  auto xiEta = [&](double lam, double phi, double& xi, double& eta) {
    const double s = std::sin(phi);
    // Tangent of the conformal latitude, which carries the ellipsoid over to a sphere before the
    // projection.
    const double t = std::sinh(std::atanh(s) - e * std::atanh(e * s));
    const double xi0 = std::atan2(t, std::cos(lam));
    const double eta0 = std::atanh(std::sin(lam) / std::sqrt(1 + t * t));
    // xi0 and eta0 must stay unchanged during the loop: each term of the series is taken at the
    // spherical values, not at the partly corrected sum.
    xi = xi0;
    eta = eta0;
    for (int j = 1; j <= 6; ++j) {
      xi += alpha[j - 1] * std::sin(2 * j * xi0) * std::cosh(2 * j * eta0);
      eta += alpha[j - 1] * std::cos(2 * j * xi0) * std::sinh(2 * j * eta0);
    }
  };
  double xi, eta, xiOrigin, etaOrigin;
  xiEta((lonDeg - lon0Deg) * kPi / 180, latDeg * kPi / 180, xi, eta);
  // On the central meridian eta is 0, so only xiOrigin is needed; subtracting it makes northings
  // count from lat0Deg.
  xiEta(0.0, lat0Deg * kPi / 180, xiOrigin, etaOrigin);
  north = k0 * A * (xi - xiOrigin);
  east = fe + k0 * A * eta;
}

}  // namespace

TEST(OrvProj, UtmZone54OnGrs80) {
  auto conv = MakeProjConv(true, 54, "GRS80");
  ASSERT_NE(conv, nullptr);
  struct Case {
    double lon, lat;
  };
  // Zone 54 has its central meridian at 6 * 54 - 183 = 141 degrees. The point at 20 degrees south
  // expects a negative northing, as no false northing is added.
  const Case cases[] = {{141, 0}, {141, 45}, {140, 35}, {143.9, 44.2}, {138.5, -20}};
  for (const Case& c : cases) {
    double x = 0, y = 0, ex = 0, ny = 0;
    conv->Convert(c.lon, c.lat, x, y);
    KruegerGrs80(c.lon, c.lat, 141.0, 0.0, 0.9996, 500000.0, ex, ny);
    EXPECT_NEAR(x, ex, 1e-3) << c.lon << "," << c.lat;
    EXPECT_NEAR(y, ny, 1e-3) << c.lon << "," << c.lat;
  }
  // Starting from 1 makes an output that was never written fail the check for 0.
  double x = 1, y = 1;
  conv->Convert(141, 0, x, y);
  EXPECT_NEAR(x, 500000.0, 1e-9);
  EXPECT_NEAR(y, 0.0, 1e-9);
  // On the central meridian the northing is 0.9996 times the meridian arc (4,984,944.378 m at 45 degrees).
  conv->Convert(141, 45, x, y);
  EXPECT_NEAR(x, 500000.0, 1e-9);
  EXPECT_NEAR(y, 0.9996 * 4984944.378, 1e-3);
}

TEST(OrvProj, PlaneZonesStartAtTheirOrigin) {
  auto conv = MakeProjConv(false, 9, "GRS80");
  ASSERT_NE(conv, nullptr);
  double x = 1, y = 1;
  // Zone 9 starts at 139 degrees 50 minutes east, 36 north, with no false easting, so both
  // coordinates are 0 there.
  conv->Convert(139.0 + 50.0 / 60.0, 36.0, x, y);
  EXPECT_NEAR(x, 0.0, 1e-6);
  EXPECT_NEAR(y, 0.0, 1e-6);
  // Tokyo station in zone 9, against the independent series.
  double ex = 0, ny = 0;
  conv->Convert(139.7671, 35.6812, x, y);
  // The point is west and south of the origin, so both coordinates are negative. The plane zones
  // use scale 0.9999, not the 0.9996 of UTM.
  KruegerGrs80(139.7671, 35.6812, 139.0 + 50.0 / 60.0, 36.0, 0.9999, 0.0, ex, ny);
  EXPECT_NEAR(x, ex, 1e-3);
  EXPECT_NEAR(y, ny, 1e-3);
}

TEST(OrvProj, ForwardThenInverseReturnsTheInput) {
  struct Case {
    bool utm;
    int zone;
    const char* datum;
    double lon, lat;
  };
  // Takes in both systems and datum names, the first and last plane zones (1 and 19) and a point
  // in the southern hemisphere.
  const Case cases[] = {{true, 54, "GRS80", 143.2, 43.1},  {true, 53, "WGS84", 133.0, 34.0},
                        {false, 9, "GRS80", 139.7, 35.6},  {false, 1, "GRS80", 129.9, 32.7},
                        {false, 19, "WGS84", 153.98, 24.3}, {true, 1, "GRS80", -178.5, -60.0}};
  for (const Case& c : cases) {
    auto fwd = MakeProjConv(c.utm, c.zone, c.datum);
    auto inv = MakeProjInv(c.utm, c.zone, c.datum);
    ASSERT_NE(fwd, nullptr);
    ASSERT_NE(inv, nullptr);
    double x, y, lon, lat;
    fwd->Convert(c.lon, c.lat, x, y);
    inv->Convert(x, y, lon, lat);
    // 1e-9 degrees is about 0.1 mm.
    EXPECT_NEAR(lon, c.lon, 1e-9) << c.zone;
    EXPECT_NEAR(lat, c.lat, 1e-9) << c.zone;
  }
}

TEST(OrvProj, DatumNamesAreExactAndBadZonesFallBackToUtm54) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(MakeProjConv(true, 54, "grs80"), nullptr);
  EXPECT_EQ(MakeProjInv(true, 54, "BESSEL"), nullptr);
  // Reading the captured text also ends the capture, so both refused calls have to come before it.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not SUPPORT grs80\nNot SUPPORT BESSEL\n");

  auto zone54 = MakeProjConv(true, 54, "GRS80");
  struct Case {
    bool utm;
    int zone;
  };
  // 20 and 61 are one past the last plane and UTM zone. A bad plane zone also ends up in UTM, not
  // in another plane zone.
  for (const Case& c : {Case{false, 20}, Case{false, 0}, Case{true, 61}, Case{true, -3}}) {
    auto conv = MakeProjConv(c.utm, c.zone, "GRS80");
    ASSERT_NE(conv, nullptr);
    double x, y, ex, ey;
    conv->Convert(140.5, 36.0, x, y);
    zone54->Convert(140.5, 36.0, ex, ey);
    // Exact equality is right here: both converters do the same arithmetic for the same zone.
    EXPECT_EQ(x, ex) << c.zone;
    EXPECT_EQ(y, ey) << c.zone;
  }
}

TEST(OrvProj, SetupRefusesTheSphereAndTheInverseMarksPolesAndNoValues) {
  OrvProjGK proj;
  EXPECT_FALSE(proj.Setup());  // no ellipsoid chosen yet
  proj.SetEllipsoid(kOrvSphere);
  EXPECT_FALSE(proj.Setup());
  proj.SetEllipsoid(7);  // not a table row: nothing changes
  EXPECT_EQ(proj.Ellipsoid(), kOrvSphere);
  proj.SetEllipsoid(kOrvGrs80);
  EXPECT_TRUE(proj.Setup());
  EXPECT_FALSE(proj.SetPlaneZone(20));
  EXPECT_EQ(proj.mode, OrvProjGK::kUtm);
  // The calls below rely on this state: 500000 is the false easting and 141 degrees the central
  // meridian of zone 54.
  EXPECT_EQ(proj.utmZone, 54);

  constexpr double inf = std::numeric_limits<double>::infinity();
  double lon = 0, lat = 0;
  EXPECT_FALSE(proj.Unproject(inf, 0, lon, lat));
  // An infinite input is passed on as infinity in both outputs, besides the false result.
  EXPECT_EQ(lon, inf);
  EXPECT_EQ(lat, inf);
  // The pole lies about 1.0e7 m from the equator, so 2.0e7 is well past it. The latitude is held
  // at 90 degrees and the longitude becomes the central meridian.
  EXPECT_FALSE(proj.Unproject(500000, 2.0e7, lon, lat));  // beyond the north pole
  EXPECT_EQ(lat, kPi / 2);
  EXPECT_DOUBLE_EQ(lon, 141 * kPi / 180);
  EXPECT_FALSE(proj.Unproject(500000, -2.0e7, lon, lat));
  EXPECT_EQ(lat, -kPi / 2);
  EXPECT_TRUE(proj.Unproject(500000, 4.0e6, lon, lat));
}
