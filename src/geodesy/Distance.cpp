/*
 * Measures lengths and areas, builds circles and turns results into display text. The polyline and
 * polygon functions work on a private copy of the map points, converted to degrees in Mercator
 * mode, and then follow the settings to choose a projection or distance formula. A measuring
 * centre is converted once, at construction, and its circles are drawn on a local transverse
 * Mercator plane or, when large or near a pole, on a sphere. Failure travels as a value: 0 for
 * lengths and point counts, -1 for areas.
 */
#include "geodesy/Distance.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "geodesy/GeoTypes.h"
#include "geodesy/MeasureSettings.h"
#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"
#include "util/Polyline.h"

namespace {

const double kRadPerSecond = kPi / 180.0 / 3600.0;

double ClampLat90(double lat) { return lat < -90.0 ? -90.0 : (lat > 90.0 ? 90.0 : lat); }

std::vector<GeoPoint> DegreeCopy(const GeoPoint* points, int n) {
  std::vector<GeoPoint> copy(points, points + n);
  if (GetMeasureSettings().mercatorMode) MercatorArrayToLonLat(copy.data(), n);
  return copy;
}

GeoRect Extent(const std::vector<GeoPoint>& pts) {
  GeoRect r;
  double box[4];
  if (GetPointVectorExtent(pts, box) > 0) r = {box[0], box[1], box[2], box[3]};
  return r;
}

double ShoelaceArea(const std::vector<GeoPoint>& p) {
  return p.size() < 3 ? 0.0 : PolygonAreaXY(p.data(), static_cast<int>(p.size()));
}

std::string FormatUnit(const char* numberFormat, double value, const char* unit) {
  char buf[64];
  std::snprintf(buf, sizeof buf, numberFormat, value);
  return std::string(buf) + unit;
}

}  // namespace

// Multiplies the meridian radius of curvature by one arc second in radians: about 30.72 m at the
// equator and 31.03 m at a pole, so dividing by it is harmless.
double MetresPerSecondLat(double lat) {
  const double s = std::sin(ClampLat90(lat) * kDegToRad);
  return kGrs80A * (1.0 - kGrs80E2) * std::pow(1.0 - kGrs80E2 * s * s, -1.5) * kRadPerSecond;
}

// Uses the radius of the parallel, so the result shrinks from about 30.92 m at the equator to
// 15.50 m at 60 degrees and almost nothing at a pole.
double MetresPerSecondLon(double lat) {
  const double phi = ClampLat90(lat) * kDegToRad;
  const double s = std::sin(phi);
  return std::cos(phi) * kGrs80A / std::sqrt(1.0 - kGrs80E2 * s * s) * kRadPerSecond;
}

double LonLatSecondRatio(double lat) { return MetresPerSecondLon(lat) / MetresPerSecondLat(lat); }

double DistanceByMeanLatitude(const GeoPoint& p1, const GeoPoint& p2) {
  const double phiM = ClampLat90((p1.y + p2.y) / 2.0) * kDegToRad;
  const double s = std::sin(phiM);
  const double W = std::sqrt(1.0 - kGrs80E2 * s * s);
  const double north = kGrs80A * (1.0 - kGrs80E2) / (W * W * W) * ((p2.y - p1.y) * kDegToRad);
  const double east = std::cos(phiM) * kGrs80A / W * ((p2.x - p1.x) * kDegToRad);
  return std::sqrt(north * north + east * east);
}

double GeodesicDistance(const GeoPoint& p1, const GeoPoint& p2) {
  if (p1.x == p2.x && p1.y == p2.y) return 0.0;
  // The factor is the axis ratio sqrt(1 - kGrs80E2); it turns geodetic latitudes into reduced ones
  // for the spherical formula below.
  const double b1 = std::atan(0.9966471893188176 * std::tan(p1.y * kDegToRad));
  const double b2 = std::atan(0.9966471893188176 * std::tan(p2.y * kDegToRad));
  const double sb1 = std::sin(b1), sb2 = std::sin(b2);
  double cosU = sb1 * sb2 + std::cos((p1.x - p2.x) * kDegToRad) * std::cos(b1) * std::cos(b2);
  // Rounding can push the cosine of two near points past 1, where acos has no answer.
  if (cosU > 1.0) cosU = 1.0;
  if (cosU < -1.0) cosU = -1.0;
  const double u = std::acos(cosU);
  // The smallest nonzero angle acos can return here is about 1.5e-8 radians, roughly 10 cm on the
  // ground. For shorter lines u is 0 and the correction below would divide by sh = 0.
  if (u == 0.0) return DistanceByMeanLatitude(p1, p2);
  const double su = std::sin(u);
  const double ch = std::cos(u / 2.0), sh = std::sin(u / 2.0);
  const double plus = sb1 + sb2, minus = sb1 - sb2;
  return 6378137.0 * (u + 0.00041910133514778985 * ((su - u) * plus * plus / (ch * ch) -
                                                     (su + u) * minus * minus / (sh * sh)));
}

bool DestinationOnSphere(const GeoPoint& start, double distance, double azimuth, GeoPoint& out) {
  const double delta = distance / kMeanEarthRadius;
  const double phi1 = start.y * kDegToRad, lam1 = start.x * kDegToRad;
  const double sd = std::sin(delta), cd = std::cos(delta);
  const double st = std::sin(azimuth), ct = std::cos(azimuth);
  const double phi2 = std::asin(cd * std::sin(phi1) + std::cos(phi1) * sd * ct);
  const double cp2 = std::cos(phi2);
  if (cp2 == 0.0) {
    out.x = start.x;
    out.y = phi2 * kRadToDeg;
    return false;
  }
  double dlam;
  // The general branch divides by sin(phi1), which is zero on the equator. The resulting longitude
  // is not wrapped, so a start at 179 degrees can give a value above 180.
  if (phi1 == 0.0)
    dlam = std::asin(st * sd / cp2);
  else
    dlam = std::atan2(st * sd / cp2, (std::sin(phi2) * std::cos(phi1) - ct * sd) / cp2 / std::sin(phi1));
  out.x = (lam1 + dlam) * kRadToDeg;
  out.y = phi2 * kRadToDeg;
  return true;
}

ProjDistance::ProjDistance(const GeoPoint& mapPoint) : m_centre(mapPoint) {
  if (GetMeasureSettings().mercatorMode) MercatorToLonLat(m_centre);
}

int ProjDistance::MakeCircle(double radius, int n, GeoPoint* out) const {
  // Approximate half-widths of the circle in degrees. At latitude 35 a second of longitude is
  // about 25.36 m, so a radius beyond about 274 km exceeds 3 degrees and goes to the sphere.
  const double dLat = radius / MetresPerSecondLat(m_centre.y) / 3600.0;
  const double dLon = radius / MetresPerSecondLon(m_centre.y) / 3600.0;
  if (dLon > 3.0 || dLat > 3.0 || m_centre.y + dLat > 80.0 || m_centre.y - dLat < -80.0)
    return MakeCircleSphere(radius, n, out);
  return MakeCircleTm(radius, n, out);
}

int ProjDistance::MakeCircleTm(double radius, int n, GeoPoint* out) const {
  if (n < 1) return 0;
  ProjGK proj;
  proj.SetDatum("GRS80");
  proj.SetOrigin(m_centre.x * kDegToRad, m_centre.y * kDegToRad);
  proj.Setup();
  const GeoPoint c = proj.LonLatToXY(m_centre.x * kDegToRad, m_centre.y * kDegToRad);
  for (int i = 0; i < n; ++i) {
    // Sine goes to x and cosine to y, so the ring runs clockwise from north: n = 4 gives north,
    // east, south, west.
    const double angle = i * 360.0 / n * kDegToRad;
    const GeoPoint r = proj.XYToLonLat(c.x + radius * std::sin(angle), c.y + radius * std::cos(angle));
    out[i].x = r.x * kRadToDeg;
    out[i].y = r.y * kRadToDeg;
  }
  out[n] = out[0];
  return n + 1;
}

int ProjDistance::MakeCircleSphere(double radius, int n, GeoPoint* out) const {
  if (n < 1) return 0;
  for (int i = 0; i <= n; ++i) DestinationOnSphere(m_centre, radius, i * 360.0 / n * kDegToRad, out[i]);
  // Azimuths 0 and 360 must meet. From latitude 85 a 1000 km radius reaches over the pole: the
  // first point lands at +180 degrees from the centre, the last at -180, and the result is 0
  // although `out` has been written.
  return std::fabs(out[0].x - out[n].x) < 1e-12 ? n + 1 : 0;
}

void ProjDistance::GetCircleExtent(double radius, GeoRect& rect) const {
  // 120 segments fill 121 entries; a segment count above 159 would overrun this array.
  GeoPoint ring[160];
  const int count = MakeCircle(radius, 120, ring);
  rect = GeoRect{m_centre.x, m_centre.y, m_centre.x, m_centre.y};
  for (int i = 0; i < count; ++i) {
    if (ring[i].x < rect.xmin) rect.xmin = ring[i].x;
    if (ring[i].x > rect.xmax) rect.xmax = ring[i].x;
    if (ring[i].y < rect.ymin) rect.ymin = ring[i].y;
    if (ring[i].y > rect.ymax) rect.ymax = ring[i].y;
  }
}

double ProjDistance::DistanceTo(const GeoPoint& mapPoint) const {
  GeoPoint p = mapPoint;
  if (GetMeasureSettings().mercatorMode) MercatorToLonLat(p);
  return GeodesicDistance(p, m_centre);
}

double PolylineLengthMetres(const GeoPoint* points, int n) {
  if (n < 2) return 0.0;
  std::vector<GeoPoint> pts = DegreeCopy(points, n);
  const MeasureSettings& settings = GetMeasureSettings();
  double total = 0.0;
  if (settings.calcDistMethod == 1) {
    // Projecting every vertex once gives the same segment ends as projecting each segment, with one
    // warning at most for a refused zone.
    if (!LatLonToPlaneRect(pts.data(), n, settings.zahyokei, "GRS80")) return 0.0;
    for (int i = 0; i + 1 < n; ++i) total += std::hypot(pts[i + 1].x - pts[i].x, pts[i + 1].y - pts[i].y);
    return total;
  }
  for (int i = 0; i + 1 < n; ++i) total += GeodesicDistance(pts[i], pts[i + 1]);
  return total;
}

double PolygonAreaMetres(const GeoPoint* points, int n, bool allowWide) {
  if (n < 1) return 0.0;
  std::vector<GeoPoint> ring = DegreeCopy(points, n);
  const GeoRect box = Extent(ring);
  // A vertex at infinity (an unprojectable point) leaves nothing to measure.
  if (!std::isfinite(box.xmin) || !std::isfinite(box.xmax) || !std::isfinite(box.ymin) ||
      !std::isfinite(box.ymax))
    return -1.0;
  if (box.xmax - box.xmin > 6.0 || box.ymax > 84.0 || box.ymin < -80.0) {
    if (!allowWide) return -1.0;
    // On this plane y grows with the sine of latitude, so a flat polygon area equals the area on
    // the sphere. Edges straight in degrees become curves there, hence the extra vertices; if
    // adding them fails, the original ring serves.
    std::vector<GeoPoint> dense;
    if (!DensifyPolyline(n, ring.data(), 0.1, dense)) dense = ring;
    for (GeoPoint& p : dense) {
      p.x = p.x * kMeanEarthRadius * kPi / 180.0;
      p.y = std::sin(p.y * kDegToRad) * kMeanEarthRadius;
    }
    return ShoelaceArea(dense);
  }
  const MeasureSettings& settings = GetMeasureSettings();
  if (settings.calcAreaMethod == 1) {
    if (!LatLonToPlaneRect(ring.data(), n, settings.zahyokei, "GRS80")) return -1.0;
    return ShoelaceArea(ring);
  }
  const int zone = UtmZoneOfLongitude((box.xmin + box.xmax) / 2.0);
  const double cm = ((zone - 1) + 0.5) * 6.0 - 180.0;
  const double xmin = NormalizeLongitude180(box.xmin), xmax = NormalizeLongitude180(box.xmax);
  // A ring reaching outside its zone is measured around the crossed zone edge instead. For 137 to
  // 140 the middle, 138.5, lies in zone 54 with cm = 141; 141 - 137 = 4 exceeds 3, so 138 is used.
  if (cm - xmin > 3.0)
    LatLonToTm(ring.data(), n, cm - 3.0, "GRS80");
  else if (xmax - cm > 3.0)
    LatLonToTm(ring.data(), n, cm + 3.0, "GRS80");
  else
    LatLonToUtmAuto(ring.data(), n, "GRS80");
  return ShoelaceArea(ring);
}

std::string FormatDistance(double metres) {
  // The band is chosen before rounding, so 99.96 stays in the one-decimal band and prints as
  // 100.0m.
  if (metres < 1.0) return FormatUnit("%.2f", metres, "m");
  if (metres < 100.0) return FormatUnit("%.1f", metres, "m");
  if (metres < 10000.0) return FormatUnit("%.0f", metres, "m");
  if (metres < 1000000.0) return FormatUnit("%.2f", metres / 1000.0, "km");
  return FormatUnit("%.0f", metres / 1000.0, "km");
}

std::string FormatArea(double squareMetres) {
  // The negated test catches NaN as well as 0 and the -1 of a failed measurement.
  if (!(squareMetres > 0.0)) return "面積計測不可"_sj;
  if (squareMetres < 1.0) return FormatUnit("%.2f", squareMetres, "㎡"_sj);
  if (squareMetres < 100.0) return FormatUnit("%.1f", squareMetres, "㎡"_sj);
  if (squareMetres < 1000000.0) return FormatUnit("%.0f", squareMetres, "㎡"_sj);
  return FormatUnit("%.2f", squareMetres / 1000000.0, "k㎡"_sj);
}
