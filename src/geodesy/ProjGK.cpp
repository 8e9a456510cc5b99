#include "geodesy/ProjGK.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geodesy/GeoTypes.h"
#include "geodesy/ZoneOrigins.h"
#include "util/Messages.h"

namespace {


bool SameNameNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

// Repeated steps of 360 would never end for a huge longitude; fmod is exact and lands within one step.
double TameHugeLongitude(double lon) {
  if (std::fabs(lon) > 1.0e6) return std::fmod(lon, 360.0);
  return lon;
}

// Everything the inverse reads, copied out of the object so that a loop over arrays keeps it in registers.
struct InverseTerms {
  double invArc0, invK0, m0, e2, ep2, invOneMinusE2;
  double foot[4];
  double arc[5];
};

InverseTerms InverseTermsOf(const ProjGK& p) {
  return InverseTerms{p.invArc0, p.invK0, p.m0, p.e2, p.ep2, p.invOneMinusE2,
                      {p.footCoeff[0], p.footCoeff[1], p.footCoeff[2], p.footCoeff[3]},
                      {p.arcCoeff[0], p.arcCoeff[1], p.arcCoeff[2], p.arcCoeff[3], p.arcCoeff[4]}};
}

// Sine and cosine for |x| < 3 pi / 4 (within 1 ulp), without branches or calls so that a loop over arrays
// vectorises: one quarter turn at most is taken off, the rest goes through the Taylor series to r^17 and
// r^16, which end below half an ulp at pi / 4. Beyond 3 pi / 4 the results are meaningless.
[[gnu::always_inline]] inline void SinCosNear(double x, double& s, double& c) {
  constexpr double kTwoOverPi = 2.0 / std::numbers::pi;
  constexpr double kHalfPi = std::numbers::pi / 2.0;
  // pi / 2 - kHalfPi, the part of a quarter turn a double cannot hold.
  constexpr double kHalfPiLow = 6.123233995736766e-17;
  // Adding and taking off 1.5 * 2^52 rounds to the nearest integer.
  constexpr double kRound = 6755399441055744.0;
  const double k = (x * kTwoOverPi + kRound) - kRound;
  const double r = (x - k * kHalfPi) - k * kHalfPiLow;
  const double r2 = r * r;
  const double sr =
      r + r * r2 *
              (-1.0 / 6.0 +
               r2 * (1.0 / 120.0 +
                     r2 * (-1.0 / 5040.0 +
                           r2 * (1.0 / 362880.0 +
                                 r2 * (-1.0 / 39916800.0 +
                                       r2 * (1.0 / 6227020800.0 +
                                             r2 * (-1.0 / 1307674368000.0 + r2 * (1.0 / 355687428096000.0))))))));
  const double cr =
      1.0 - 0.5 * r2 +
      r2 * r2 *
          (1.0 / 24.0 +
           r2 * (-1.0 / 720.0 +
                 r2 * (1.0 / 40320.0 +
                       r2 * (-1.0 / 3628800.0 +
                             r2 * (1.0 / 479001600.0 +
                                   r2 * (-1.0 / 87178291200.0 + r2 * (1.0 / 20922789888000.0)))))));
  // k is -1, 0 or 1: the products below are exact and pick the quadrant.
  const double keep = 1.0 - std::fabs(k);
  s = keep * sr + k * cr;
  c = keep * cr - k * sr;
}

// The latitude whose meridian arc is m (units of a), with its sine and cosine; for |m| within the arc of
// the pole and a little beyond.
[[gnu::always_inline]] inline void FootpointOf(const InverseTerms& t, double m, double& phi, double& s, double& c) {
  // The rectifying latitude and the series in the third flattening land within about 1e-11 of the root;
  // sin and cos of the sum follow from those of mu by short series in the small correction.
  const double mu = m * t.invArc0;
  double s0 = 0.0, c0 = 0.0;
  SinCosNear(mu, s0, c0);
  const double x = 2.0 * (c0 * c0 - s0 * s0);
  // Clenshaw's sum of the four sines, unrolled.
  const double b3 = t.foot[3];
  const double b2 = t.foot[2] + x * b3;
  const double b1 = t.foot[1] + x * b2 - b3;
  const double b0 = t.foot[0] + x * b1 - b2;
  const double d = b0 * 2.0 * s0 * c0;
  const double d2 = d * d;
  const double sinD = d * (1.0 - d2 * (1.0 / 6.0) * (1.0 - d2 * (1.0 / 20.0)));
  const double cosD = 1.0 - d2 * 0.5 * (1.0 - d2 * (1.0 / 12.0));
  const double sn = s0 * cosD + c0 * sinD, cs = c0 * cosD - s0 * sinD;
  phi = mu + d;
  // One Newton step on the arc itself brings the latitude to the root the iteration would reach.
  // The step is about 1e-11, so (1 - e2 s^2)^(3/2) to first order is ample.
  const double s2 = sn * sn;
  const double arc = t.arc[0] * phi - cs * sn * (t.arc[1] + s2 * (t.arc[2] + s2 * (t.arc[3] + s2 * t.arc[4])));
  const double step = (arc - m) * (1.0 - 1.5 * t.e2 * s2) * t.invOneMinusE2;
  phi -= step;
  s = sn - step * cs;
  c = cs + step * sn;
}

// The normalised inverse without branches: the pole and the beyond are chosen by selects, so a loop over
// arrays vectorises and gives each point what a single call gives.
[[gnu::always_inline]] inline void UnprojectOf(const InverseTerms& t, double X, double Y, double& lam, double& phi) {
  const double m = t.m0 + Y * t.invK0;
  double phi1 = 0.0, s = 0.0, c = 0.0;
  FootpointOf(t, m, phi1, s, c);
  // Past 3 pi / 4 the footpoint is meaningless, but well beyond the pole anyway.
  const bool pole = (std::fabs(phi1) >= kPi / 2.0) | (std::fabs(m * t.invArc0) >= 2.0);
  const double invC = 1.0 / c;
  const double T = std::fabs(c) > 1e-10 ? s * invC : 0.0;
  const double n = t.ep2 * c * c;
  const double W2 = 1.0 - t.e2 * s * s;
  const double D = X * std::sqrt(W2) * t.invK0;
  const double con = W2 * T;
  const double T2 = T * T;
  const double D2 = D * D;
  const double lat =
      phi1 - con * D2 * t.invOneMinusE2 * 0.5 *
                 (1.0 - D2 * (1.0 / 12.0) *
                            (5.0 + T2 * (3.0 - 9.0 * n) + n * (1.0 - 4.0 * n) -
                             D2 * (1.0 / 30.0) *
                                 (61.0 + T2 * (90.0 - 252.0 * n + 45.0 * T2) + 46.0 * n -
                                  D2 * (1.0 / 56.0) * (1385.0 + T2 * (3633.0 + T2 * (4095.0 + 1574.0 * T2))))));
  const double lon = D *
                     (1.0 - D2 * (1.0 / 6.0) *
                                (1.0 + 2.0 * T2 + n -
                                 D2 * (1.0 / 20.0) *
                                     (5.0 + T2 * (28.0 + 24.0 * T2 + 8.0 * n) + 6.0 * n -
                                      D2 * (1.0 / 42.0) * (61.0 + T2 * (662.0 + T2 * (1320.0 + 720.0 * T2)))))) *
                     invC;
  phi = pole ? (Y < 0.0 ? -kPi / 2.0 : kPi / 2.0) : lat;
  lam = pole ? 0.0 : lon;
}

}  // namespace

double NormalizeLongitude180(double lon) {
  if (!std::isfinite(lon)) return lon;
  lon = TameHugeLongitude(lon);
  while (lon > 180.0) lon -= 360.0;
  while (lon < -180.0) lon += 360.0;
  return lon;
}

bool ProjGK::SetDatum(const char* name) {
  if (!name) name = "";
  // The derived terms come out bit for bit as the fixed values they replace.
  if (SameNameNoCase(name, "BESSEL")) {
    SetEllipsoid(6377397.155, 299.1528128);
    return true;
  }
  if (SameNameNoCase(name, "GRS80")) {
    SetEllipsoid(6378137.0, 298.257222101);
    return true;
  }
  if (SameNameNoCase(name, "WGS84")) {
    SetEllipsoid(6378137.0, 298.257223563);
    return true;
  }
  ShowWarningNoActivate("NOT support DATUM %s\n", name);
  return false;
}

void ProjGK::SetEllipsoid(double semiMajor, double inverseFlattening) {
  const double f = 1.0 / inverseFlattening;
  a = semiMajor;
  e2 = (2.0 - f) * f;
  e = std::sqrt(e2);
  invA = 1.0 / a;
  oneMinusE2 = 1.0 - e2;
  invOneMinusE2 = 1.0 / oneMinusE2;
}

bool ProjGK::SetUtmZone(int zone) {
  if (zone < 1 || zone > 60) {
    ShowWarningNoActivate("NOT support Zone %d\n", zone);
    return false;
  }
  utmZone = zone;
  mode = kUtmZone;
  return true;
}

bool ProjGK::SetUtmZoneByLongitude(double lonDeg) {
  int zone = UtmZoneOfLongitude(lonDeg);
  if (zone == 61) zone = 1;
  return SetUtmZone(zone);
}

void ProjGK::SetCentralMeridian(double lonDeg) {
  centralMeridianDeg = lonDeg;
  mode = kUtmMeridian;
}

bool ProjGK::SetPlaneZone(int zone) {
  if (zone < 1 || zone > 19) {
    ShowWarningNoActivate("NOT support System %d\n", zone);
    return false;
  }
  planeZone = zone;
  mode = kPlaneZone;
  return true;
}

void ProjGK::SetOrigin(double lon, double lat) {
  lon0 = lon;
  lat0 = lat;
  mode = kLocal;
}

void ProjGK::Setup() {
  // The scales and false origins are those the projections define, not properties of the ellipsoid: UTM has
  // 0.9996 on its central meridian and 500 km false easting, its zones six degrees wide from 180 W; the plane
  // rectangular zones have 0.9999 at their origins and none; the local projection keeps true scale.
  switch (mode) {
    case kUtmZone:
      falseEasting = 500000.0;
      falseNorthing = 0.0;
      k0 = 0.9996;
      lon0 = ((utmZone - 1) + 0.5) * kPi / 30.0 - kPi;
      lat0 = 0.0;
      break;
    case kUtmMeridian:
      falseEasting = 500000.0;
      falseNorthing = 0.0;
      k0 = 0.9996;
      lon0 = kPi * centralMeridianDeg / 180.0;
      lat0 = 0.0;
      break;
    case kPlaneZone: {
      falseEasting = 0.0;
      falseNorthing = 0.0;
      k0 = 0.9999;
      if (const PlaneZoneOrigin* o = GetPlaneZoneOrigin(planeZone)) {
        lon0 = o->lon;
        lat0 = o->lat;
      }
      break;
    }
    case kLocal:
    default:
      falseEasting = 0.0;
      falseNorthing = 0.0;
      k0 = 1.0;
      break;
  }
  // The meridian arc as a series in e2 (to e2^4), and the footpoint as one in the third flattening n, both of
  // the ellipsoid chosen.
  const double x = e2;
  arcCoeff[0] = 1.0 - x * (1.0 / 4.0 + x * (3.0 / 64.0 + x * (5.0 / 256.0 + x * 175.0 / 16384.0)));
  arcCoeff[1] = x * (3.0 / 4.0 - x * (3.0 / 64.0 + x * (5.0 / 256.0 + x * 175.0 / 16384.0)));
  arcCoeff[2] = x * x * (15.0 / 32.0 - x * (5.0 / 384.0 + x * 175.0 / 24576.0));
  arcCoeff[3] = x * x * x * (35.0 / 96.0 - x * 35.0 / 6144.0);
  arcCoeff[4] = x * x * x * x * 315.0 / 1024.0;
  ep2 = e2 / (1.0 - e2);
  m0 = MeridianArc(lat0);
  const double n = (1.0 - std::sqrt(1.0 - e2)) / (1.0 + std::sqrt(1.0 - e2));
  const double n2 = n * n;
  footCoeff[0] = n * (3.0 / 2.0 - n2 * (27.0 / 32.0 - n2 * 269.0 / 512.0));
  footCoeff[1] = n2 * (21.0 / 16.0 - n2 * 55.0 / 32.0);
  footCoeff[2] = n2 * n * (151.0 / 96.0 - n2 * 417.0 / 128.0);
  footCoeff[3] = n2 * n2 * 1097.0 / 512.0;
  invArc0 = 1.0 / arcCoeff[0];
  invK0 = 1.0 / k0;
}

double ProjGK::MeridianArc(double phi) const {
  const double s = std::sin(phi), c = std::cos(phi);
  const double s2 = s * s;
  return arcCoeff[0] * phi - c * s * (arcCoeff[1] + s2 * (arcCoeff[2] + s2 * (arcCoeff[3] + s2 * arcCoeff[4])));
}

double ProjGK::FootpointLatitude(double m) const {
  double phi = 0.0, s = 0.0, c = 0.0;
  Footpoint(m, phi, s, c);
  return phi;
}

void ProjGK::Footpoint(double m, double& phi, double& s, double& c) const {
  FootpointOf(InverseTermsOf(*this), m, phi, s, c);
}

void ProjGK::Project(double lam, double phi, double& X, double& Y) const {
  const double s = std::sin(phi), c = std::cos(phi);
  const double t = std::fabs(c) > 1e-10 ? (s / c) * (s / c) : 0.0;
  const double n = ep2 * c * c;
  const double A = c * lam;
  const double A2 = A * A;
  const double al = A / std::sqrt(1.0 - e2 * s * s);
  X = k0 * al *
      (1.0 + A2 / 6.0 *
                 (1.0 - t + n +
                  A2 / 20.0 *
                      (5.0 + t * (t - 18.0) + n * (14.0 - 58.0 * t) +
                       A2 / 42.0 * (61.0 + t * (t * (179.0 - t) - 479.0)))));
  Y = k0 * (MeridianArc(phi) - m0 +
            s * al * lam / 2.0 *
                (1.0 + A2 / 12.0 *
                           (5.0 - t + n * (9.0 + 4.0 * n) +
                            A2 / 30.0 *
                                (61.0 + t * (t - 58.0) + n * (270.0 - 330.0 * t) +
                                 A2 / 56.0 * (1385.0 + t * (t * (543.0 - t) - 3111.0))))));
}

void ProjGK::Unproject(double X, double Y, double& lam, double& phi) const {
  UnprojectOf(InverseTermsOf(*this), X, Y, lam, phi);
}

GeoPoint ProjGK::LonLatToXY(double lon, double lat) const {
  GeoPoint p;
  LonLatToXY(lon, lat, p.x, p.y);
  return p;
}

void ProjGK::LonLatToXY(double lon, double lat, double& x, double& y) const {
  double X = 0.0, Y = 0.0;
  Project(lon - lon0, lat, X, Y);
  x = a * X + falseEasting;
  y = a * Y + falseNorthing;
}

GeoPoint ProjGK::XYToLonLat(const GeoPoint& xy) const { return XYToLonLat(xy.x, xy.y); }

GeoPoint ProjGK::XYToLonLat(double x, double y) const {
  constexpr double inf = std::numeric_limits<double>::infinity();
  if (x == inf || y == inf) return GeoPoint{inf, inf};
  double lam = 0.0, phi = 0.0;
  Unproject((x - falseEasting) * invA, (y - falseNorthing) * invA, lam, phi);
  return GeoPoint{lam + lon0, phi};
}

// Four lanes instead of two where the processor has them (the same values: neither form contracts to FMA).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target_clones("avx2", "default")))
#endif
void ProjGK::InverseArrays(const double* x, const double* y, double* lon, double* lat, std::size_t n,
                           double scale) const {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const InverseTerms t = InverseTermsOf(*this);
  const double fe = falseEasting, fn = falseNorthing, ia = invA, l0 = lon0;
  // Blocks of local arrays: nothing the loop writes can alias what it reads, so it vectorises.
  constexpr std::size_t kBlock = 256;
  alignas(32) double bx[kBlock], by[kBlock], blon[kBlock], blat[kBlock];
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t k = std::min(kBlock, n - start);
    std::copy(x + start, x + start + k, bx);
    std::copy(y + start, y + start + k, by);
    for (std::size_t i = 0; i < k; ++i) {
      double lam = 0.0, phi = 0.0;
      UnprojectOf(t, (bx[i] - fe) * ia, (by[i] - fn) * ia, lam, phi);
      const bool infinite = (bx[i] == inf) | (by[i] == inf);
      blon[i] = infinite ? inf : (lam + l0) * scale;
      blat[i] = infinite ? inf : phi * scale;
    }
    std::copy(blon, blon + k, lon + start);
    std::copy(blat, blat + k, lat + start);
  }
}

void ProjGK::XYToLonLat(const double* x, const double* y, double* lon, double* lat, std::size_t n) const {
  InverseArrays(x, y, lon, lat, n, 1.0);
}

void ProjGK::XYToLonLatDegrees(const double* x, const double* y, double* lon, double* lat, std::size_t n) const {
  InverseArrays(x, y, lon, lat, n, kRadToDeg);
}

int UtmZoneOfLongitude(double lonDeg) {
  if (!std::isfinite(lonDeg)) return 0;
  const double lon = NormalizeLongitude180(lonDeg);
  const int zone = 1 + static_cast<int>(std::floor((lon + 180.0) / 6.0));
  return zone == 61 ? 1 : zone;
}

int LatLonToUtmAuto(GeoPoint* points, int n, const char* ellipsoid) {
  if (n < 1) return 0;
  double lonMin = points[0].x, lonMax = points[0].x;
  for (int i = 1; i < n; ++i) {
    if (points[i].x < lonMin) lonMin = points[i].x;
    if (points[i].x > lonMax) lonMax = points[i].x;
  }
  ProjGK proj;
  proj.SetDatum(ellipsoid);
  proj.SetUtmZoneByLongitude((lonMin + lonMax) / 2.0);
  proj.Setup();
  const bool wrapEast = proj.utmZone < 59;
  for (int i = 0; i < n; ++i) {
    double lon = points[i].x;
    if (wrapEast && std::isfinite(lon) && lon >= 174.0) {
      lon = TameHugeLongitude(lon);
      while (lon >= 174.0) lon -= 360.0;
    }
    proj.LonLatToXY(lon * kDegToRad, points[i].y * kDegToRad, points[i].x, points[i].y);
  }
  return proj.utmZone;
}

void LatLonToTm(GeoPoint* points, int n, double centralMeridianDeg, const char* ellipsoid) {
  ProjGK proj;
  proj.SetDatum(ellipsoid);
  proj.SetCentralMeridian(centralMeridianDeg);
  proj.Setup();
  for (int i = 0; i < n; ++i) {
    const double lon = NormalizeLongitude180(points[i].x);
    proj.LonLatToXY(lon * kDegToRad, points[i].y * kDegToRad, points[i].x, points[i].y);
  }
}

void UtmToLatLon(GeoPoint& point, int zone, const char* ellipsoid) {
  ProjGK proj;
  proj.SetDatum(ellipsoid);
  proj.SetUtmZone(zone);
  proj.Setup();
  const GeoPoint r = proj.XYToLonLat(point);
  point.x = r.x * kRadToDeg;
  point.y = r.y * kRadToDeg;
}

void LatLonToLocalTm(GeoPoint* points, int n, const GeoPoint& origin, const char* ellipsoid) {
  ProjGK proj;
  proj.SetDatum(ellipsoid);
  proj.SetOrigin(origin.x, origin.y);
  proj.Setup();
  for (int i = 0; i < n; ++i)
    proj.LonLatToXY(points[i].x * kDegToRad, points[i].y * kDegToRad, points[i].x, points[i].y);
}

void LocalTmToLatLon(GeoPoint* points, int n, const GeoPoint& origin, const char* ellipsoid) {
  ProjGK proj;
  proj.SetDatum(ellipsoid);
  proj.SetOrigin(origin.x, origin.y);
  proj.Setup();
  if (n > 0) proj.XYToLonLatDegrees(points, static_cast<std::size_t>(n));
}

bool LatLonToPlaneRect(GeoPoint* points, int n, int zone, const char* ellipsoid) {
  ProjGK proj;
  if (!proj.SetDatum(ellipsoid)) return false;
  if (!proj.SetPlaneZone(zone)) return false;
  proj.Setup();
  for (int i = 0; i < n; ++i)
    proj.LonLatToXY(points[i].x * kDegToRad, points[i].y * kDegToRad, points[i].x, points[i].y);
  return true;
}

bool PlaneRectToLatLonCorners(int zone, const GeoRect& rect, GeoPoint corners[4]) {
  ProjGK proj;
  proj.SetDatum("GRS80");
  if (!proj.SetPlaneZone(zone)) return false;
  proj.Setup();
  const GeoPoint plane[4] = {{rect.xmin, rect.ymin}, {rect.xmin, rect.ymax}, {rect.xmax, rect.ymax},
                             {rect.xmax, rect.ymin}};
  for (int i = 0; i < 4; ++i) {
    const GeoPoint r = proj.XYToLonLat(plane[i]);
    corners[i].x = r.x * kRadToDeg;
    corners[i].y = r.y * kRadToDeg;
  }
  return true;
}
