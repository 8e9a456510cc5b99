/*
 * Converts between degrees and projected metres, with the formulas in four single-value functions
 * that the point, rectangle and array forms call. Those forms overwrite their input: the same
 * fields go in by value and come out by reference, so no temporary is needed. The clamp acts on
 * the forward way alone, so a latitude of 88 comes back from a round trip as 86.
 */
#include "geodesy/WebMercator.h"

#include <cmath>
#include <numbers>

#include "geodesy/GeoTypes.h"
#include "platform/Sjis.h"
#include "util/Messages.h"

namespace {
}  // namespace

double ClampMercatorLat(double lat) {
  if (lat < -kMercatorClampLat) return -kMercatorClampLat;
  if (lat > kMercatorClampLat) return kMercatorClampLat;
  return lat;
}

double LonToMercatorX(double lon) { return lon * kMercatorRadius * 0.017453292519943295; }

double LatToMercatorY(double lat) {
  // Without the clamp, -90 would take the logarithm of about 0 and the result would run off
  // towards infinity.
  lat = ClampMercatorLat(lat);
  return std::log(std::tan(kPi * lat / 360.0 + kPi / 4.0)) * kMercatorRadius;
}

void LonLatToMercatorXY(double lon, double lat, double& x, double& y) {
  x = LonToMercatorX(lon);
  y = LatToMercatorY(lat);
}

void LonLatToMercator(GeoPoint& point) { LonLatToMercatorXY(point.x, point.y, point.x, point.y); }

void LonLatRectToMercator(GeoRect& rect) {
  // Two corners are enough because x and y each rise with longitude and latitude, so minimum stays
  // minimum.
  LonLatToMercatorXY(rect.xmin, rect.ymin, rect.xmin, rect.ymin);
  LonLatToMercatorXY(rect.xmax, rect.ymax, rect.xmax, rect.ymax);
}

void LonLatArrayToMercator(GeoPoint* points, int n) {
  for (int i = 0; i < n; ++i) LonLatToMercator(points[i]);
}

double MercatorXToLon(double x) { return x * 180.0 / kPi / kMercatorRadius; }

double MercatorYToLat(double y) { return (2.0 * std::atan(std::exp(y / kMercatorRadius)) - kPi / 2.0) * 180.0 / kPi; }

void MercatorXYToLonLat(double x, double y, double& lon, double& lat) {
  lon = MercatorXToLon(x);
  lat = MercatorYToLat(y);
}

void MercatorToLonLat(GeoPoint& point) { MercatorXYToLonLat(point.x, point.y, point.x, point.y); }

void MercatorRectToLonLat(GeoRect& rect) {
  MercatorXYToLonLat(rect.xmin, rect.ymin, rect.xmin, rect.ymin);
  MercatorXYToLonLat(rect.xmax, rect.ymax, rect.xmax, rect.ymax);
}

void MercatorArrayToLonLat(GeoPoint* points, int n) {
  for (int i = 0; i < n; ++i) MercatorToLonLat(points[i]);
}

bool WarnBeyondMercatorRange(const char* path, const GeoRect& extent) {
  // Exactly 86 passes, and so does a NaN, which fails both comparisons.
  if (!(extent.ymin < -kMercatorClampLat) && !(extent.ymax > kMercatorClampLat)) return true;
  ShowWarning(
      "\"%s\"\n\n座標値がVeldeNokaのメルカトル表示で扱える範囲を超えています。\n\n北緯86～90度の座標値を北緯86度に、\n南緯86～90度の座標値を南緯86度に変更します。\n\nファイルを上書き保存する場合は注意してください。"_sj,
      path ? path : "");
  return false;
}
