#pragma once
// Lengths, areas, radii, destination points and circles, and the texts that show lengths and areas.
// Degrees throughout (x = longitude, y = latitude); "map points" are Web-Mercator metres instead when the
// program runs in Web-Mercator mode (MeasureSettings::mercatorMode) and are converted to degrees first.
#include <string>

#include "geodesy/GeoTypes.h"

// GRS80, used for radii and ellipsoidal distances.
constexpr double kGrs80A = 6378137.0;
constexpr double kGrs80E2 = 0.006694380022900787;
// The sphere for destination points, spherical circles and the equal-area plane of very wide rings.
constexpr double kMeanEarthRadius = 6371000.0;

double MetresPerSecondLat(double lat);
double MetresPerSecondLon(double lat);
double LonLatSecondRatio(double lat);
double DistanceByMeanLatitude(const GeoPoint& p1, const GeoPoint& p2);
// Lambert-Andoyer distance on GRS80, metres.
double GeodesicDistance(const GeoPoint& p1, const GeoPoint& p2);

// The point reached from `start` after `distance` metres along `azimuth` (radians clockwise from north) on
// the 6,371,000 m sphere. False at a pole (the latitude is then +-90, the longitude meaningless).
bool DestinationOnSphere(const GeoPoint& start, double distance, double azimuth, GeoPoint& out);

// A measuring centre.
class ProjDistance {
 public:
  explicit ProjDistance(const GeoPoint& mapPoint);
  virtual ~ProjDistance() = default;

  // A closed ring of n + 1 points (the last repeats the first) of the circle of `radius` metres around the
  // centre, in degrees; returns n + 1, or 0 when the spherical ring does not close. `out` holds n + 1.
  int MakeCircle(double radius, int n, GeoPoint* out) const;
  int MakeCircleTm(double radius, int n, GeoPoint* out) const;
  int MakeCircleSphere(double radius, int n, GeoPoint* out) const;
  // Box of the centre and the 120-point circle; the centre alone when the circle fails.
  void GetCircleExtent(double radius, GeoRect& rect) const;
  double DistanceTo(const GeoPoint& mapPoint) const;

  const GeoPoint& Centre() const { return m_centre; }

 private:
  GeoPoint m_centre;  // degrees
};

// Ground length of a polyline of map points, metres; 0 for fewer than 2 points.
double PolylineLengthMetres(const GeoPoint* points, int n);
// Area of a ring of map points in square metres, or -1 when the ring cannot be measured (too wide or too
// near a pole and allowWide false, or a refused measuring zone).
double PolygonAreaMetres(const GeoPoint* points, int n, bool allowWide);

// Texts such as "123.46km" and "1.50k㎡" (CP932).
std::string FormatDistance(double metres);
std::string FormatArea(double squareMetres);
