#pragma once
// The ellipsoidal transverse Mercator (Gauss-Krueger) engine: UTM zones, UTM constants at any central
// meridian, the Japan plane rectangular zones and a local projection with scale 1 at any origin.
// Built on the stack for one batch: choose the ellipsoid, then the mode, call Setup, convert.
// Angles are radians; map coordinates are metres, x east and y north.
#include <cstddef>

#include "geodesy/GeoTypes.h"

class ProjBase {
 public:
  virtual ~ProjBase() = default;
  virtual void Setup() = 0;
  // Normalised forward projection: longitude relative to lon0 and latitude in, X and Y in units of a out.
  virtual void Project(double lam, double phi, double& X, double& Y) const = 0;
  // Normalised inverse: X and Y in units of a in, longitude relative to lon0 and latitude out.
  virtual void Unproject(double X, double Y, double& lam, double& phi) const = 0;

  double a = 0.0;
  double e = 0.0;
  double e2 = 0.0;
  double invA = 0.0;
  double oneMinusE2 = 0.0;
  double invOneMinusE2 = 0.0;
  double lon0 = 0.0;
  double lat0 = 0.0;
  double falseEasting = 0.0;
  double falseNorthing = 0.0;
  double k0 = 1.0;
};

class ProjGK : public ProjBase {
 public:
  enum Mode { kUtmZone = 0, kUtmMeridian = 1, kPlaneZone = 2, kLocal = 3 };

  ProjGK() = default;

  // "BESSEL", "GRS80" or "WGS84" without regard to case; any other name warns and changes nothing.
  bool SetDatum(const char* name);
  void SetEllipsoid(double semiMajor, double inverseFlattening);
  bool SetUtmZone(int zone);
  bool SetUtmZoneByLongitude(double lonDeg);
  void SetCentralMeridian(double lonDeg);
  bool SetPlaneZone(int zone);
  void SetOrigin(double lon, double lat);

  void Setup() override;
  void Project(double lam, double phi, double& X, double& Y) const override;
  void Unproject(double X, double Y, double& lam, double& phi) const override;

  GeoPoint LonLatToXY(double lon, double lat) const;
  void LonLatToXY(double lon, double lat, double& x, double& y) const;
  // +infinity in either coordinate passes through as (+infinity, +infinity).
  GeoPoint XYToLonLat(const GeoPoint& xy) const;
  GeoPoint XYToLonLat(double x, double y) const;
  // The same for n points at once, arrays in and out (an output may be its input), in radians or degrees;
  // each point gets exactly what a single call gives.
  void XYToLonLat(const double* x, const double* y, double* lon, double* lat, std::size_t n) const;
  void XYToLonLatDegrees(const double* x, const double* y, double* lon, double* lat, std::size_t n) const;
  // Points with members x and y, in place: metres to degrees.
  template <class Point>
  void XYToLonLatDegrees(Point* points, std::size_t n) const;

  // Meridian arc of a latitude, in units of a.
  double MeridianArc(double phi) const;
  double FootpointLatitude(double m) const;
  // The latitude whose meridian arc is m (units of a), with its sine and cosine.
  void Footpoint(double m, double& phi, double& s, double& c) const;

  int mode = kUtmZone;
  double ep2 = 0.0;
  double m0 = 0.0;
  double arcCoeff[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  // The footpoint series: coefficients of sin 2mu, 4mu, 6mu, 8mu.
  double footCoeff[4] = {0.0, 0.0, 0.0, 0.0};
  double invArc0 = 0.0;
  double invK0 = 1.0;
  int utmZone = 54;
  int planeZone = -1;
  double centralMeridianDeg = 135.0;

 private:
  void InverseArrays(const double* x, const double* y, double* lon, double* lat, std::size_t n, double scale) const;
};

template <class Point>
void ProjGK::XYToLonLatDegrees(Point* points, std::size_t n) const {
  constexpr std::size_t kBlock = 256;
  double x[kBlock], y[kBlock];
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t k = n - start < kBlock ? n - start : kBlock;
    for (std::size_t i = 0; i < k; ++i) {
      x[i] = points[start + i].x;
      y[i] = points[start + i].y;
    }
    XYToLonLatDegrees(x, y, x, y, k);
    for (std::size_t i = 0; i < k; ++i) {
      points[start + i].x = x[i];
      points[start + i].y = y[i];
    }
  }
}

// A longitude brought into -180..180 by steps of 360 (non-finite values unchanged).
double NormalizeLongitude180(double lonDeg);

// UTM zone 1 to 60 of a longitude in degrees (brought into -180..180 first; 180 itself is zone 1).
// 0 for a longitude that is not a finite number.
int UtmZoneOfLongitude(double lonDeg);

// Point-array conversions; points are (x = longitude, y = latitude) in degrees on the geographic side and
// metres on the projected side, converted in place.

// Projects to the UTM zone of the middle longitude of the points and returns that zone (0 when n < 1).
int LatLonToUtmAuto(GeoPoint* points, int n, const char* ellipsoid);
// Transverse Mercator with UTM constants at a central meridian.
void LatLonToTm(GeoPoint* points, int n, double centralMeridianDeg, const char* ellipsoid);
void UtmToLatLon(GeoPoint& point, int zone, const char* ellipsoid);
// Local transverse Mercator (scale 1, no false origin) at an origin given in radians.
void LatLonToLocalTm(GeoPoint* points, int n, const GeoPoint& origin, const char* ellipsoid);
void LocalTmToLatLon(GeoPoint* points, int n, const GeoPoint& origin, const char* ellipsoid);
// False, with nothing converted, when the ellipsoid or the zone is refused.
bool LatLonToPlaneRect(GeoPoint* points, int n, int zone, const char* ellipsoid);
// The corners (xmin, ymin), (xmin, ymax), (xmax, ymax), (xmax, ymin) of a plane rectangle as longitude and
// latitude on GRS80; false for a refused zone.
bool PlaneRectToLatLonCorners(int zone, const GeoRect& rect, GeoPoint corners[4]);
