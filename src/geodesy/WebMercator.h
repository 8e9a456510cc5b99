#pragma once
// Spherical Web Mercator (radius 6,378,137 m). Forward conversions clamp the latitude to -86..86 degrees.
#include <string>

#include "geodesy/GeoTypes.h"

constexpr double kMercatorRadius = 6378137.0;
// The latitude the forward conversions and the Web-Mercator display hold latitudes within.
constexpr double kMercatorClampLat = 86.0;

double ClampMercatorLat(double lat);
double LonToMercatorX(double lon);
double LatToMercatorY(double lat);
void LonLatToMercatorXY(double lon, double lat, double& x, double& y);
void LonLatToMercator(GeoPoint& point);
void LonLatRectToMercator(GeoRect& rect);
void LonLatArrayToMercator(GeoPoint* points, int n);

double MercatorXToLon(double x);
double MercatorYToLat(double y);
void MercatorXYToLonLat(double x, double y, double& lon, double& lat);
void MercatorToLonLat(GeoPoint& point);
void MercatorRectToLonLat(GeoRect& rect);
void MercatorArrayToLonLat(GeoPoint* points, int n);

// True when the extent (degrees) lies within -86..86 degrees of latitude; otherwise warns that the layer at
// `path` (CP932) will be clamped and returns false.
bool WarnBeyondMercatorRange(const char* path, const GeoRect& extent);
