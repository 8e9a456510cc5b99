/*
 * Serves zone origins from a constant table in degrees, extended once with radians. The result is
 * built at the first request and never changed afterwards, so the pointers handed out stay valid
 * and can be shared.
 */
#include "geodesy/ZoneOrigins.h"

#include <array>
#include <numbers>

namespace {

struct OriginDeg {
  double lon;
  double lat;
};

// Minutes are written as the decimal degrees the stored table has always used.
constexpr OriginDeg kOriginsDeg[kPlaneZoneCount] = {
    {129.5, 33.0},                // 1
    {131.0, 33.0},                // 2
    {132.16666666666666, 36.0},   // 3
    {133.5, 33.0},                // 4
    {134.33333333333334, 36.0},   // 5
    {136.0, 36.0},                // 6
    {137.16666666666666, 36.0},   // 7
    {138.5, 36.0},                // 8
    {139.83333333333334, 36.0},   // 9
    {140.83333333333334, 40.0},   // 10
    {140.25, 44.0},               // 11
    {142.25, 44.0},               // 12
    {144.25, 44.0},               // 13
    {142.0, 26.0},                // 14
    {127.5, 26.0},                // 15
    {124.0, 26.0},                // 16
    {131.0, 26.0},                // 17
    {136.0, 20.0},                // 18
    {154.0, 26.0},                // 19
};

const std::array<PlaneZoneOrigin, kPlaneZoneCount>& Origins() {
  // The language runs this initialiser once even when several threads arrive together, so no lock
  // is needed.
  static const std::array<PlaneZoneOrigin, kPlaneZoneCount> table = [] {
    std::array<PlaneZoneOrigin, kPlaneZoneCount> t{};
    // Row i belongs to zone i + 1; reordering the degree table would move zones.
    for (int i = 0; i < kPlaneZoneCount; ++i) {
      t[i].lonDeg = kOriginsDeg[i].lon;
      t[i].latDeg = kOriginsDeg[i].lat;
      t[i].lon = kOriginsDeg[i].lon * std::numbers::pi / 180.0;
      t[i].lat = kOriginsDeg[i].lat * std::numbers::pi / 180.0;
    }
    return t;
  }();
  return table;
}

}  // namespace

const PlaneZoneOrigin* GetPlaneZoneOrigin(int zone) {
  if (zone < 1 || zone > kPlaneZoneCount) return nullptr;
  // Zone 9 reads index 8: longitude 139.8333, latitude 36.
  return &Origins()[zone - 1];
}
