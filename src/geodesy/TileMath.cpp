/*
 * Turns degrees into tile numbers and back, mesh codes into corners, and a print scale into dots
 * per map unit. The tile functions scale by TileCount, and the forward ones round down through
 * FloorToInt. The mesh functions pick digits out of the code with integer division, the third
 * level building on the second, and leave their outputs untouched when they return false.
 */
#include "geodesy/TileMath.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "geodesy/Distance.h"
#include "geodesy/GeoTypes.h"
#include "geodesy/MeasureSettings.h"

namespace {


// The mask keeps the shift defined for any z: 32 gives 1 tile, -1 gives 2^31.
double TileCount(int z) { return static_cast<double>(1u << (static_cast<unsigned>(z) & 31u)); }

// floor as an int; values beyond int (or not a number) saturate instead of being undefined.
int FloorToInt(double v) {
  v = std::floor(v);
  // Written as a negation so that a NaN, which fails every comparison, also ends here.
  if (!(v >= static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
  if (v > static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

}  // namespace

int LonToTileX(double lon, int z) { return FloorToInt((lon + 180.0) / 360.0 * TileCount(z)); }

int LatToTileY(double lat, int z) {
  const double phi = lat * kPi / 180.0;
  // Rows grow southwards: at the equator the logarithm is 0, so z = 1 gives 2 * 1 * 0.5 = row 1.
  return FloorToInt(TileCount(z) * (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / kPi) * 0.5);
}

double TileXToLon(double x, int z) { return x / TileCount(z) * 360.0 - 180.0; }

double TileYToLat(double y, int z) {
  const double n = kPi - 2.0 * kPi * y / TileCount(z);
  return std::atan((std::exp(n) - std::exp(-n)) / 2.0) * 180.0 / kPi;
}

bool FirstMeshToLatLon(int code, double& lat, double& lon) {
  if (code < 3000 || code > 7000) return false;
  // 5339 gives 53 * 2 / 3 = 35.3333 and 39 + 100 = 139.
  lat = static_cast<double>(code / 100 * 2) / 3.0;
  lon = static_cast<double>(code % 100 + 100);
  return true;
}

bool SecondMeshToLatLon(int code, double& lat, double& lon) {
  if (code >= 3001 && code <= 6999) code *= 100;
  if (code < 300000 || code > 700000) return false;
  // For 533945 the differences leave 4 * 300 = 1200 seconds, so the latitude is 35.3333 + 0.3333;
  // the longitude is 139 + 5 * 450 / 3600 = 139.625.
  lat = static_cast<double>(code / 10000 * 2) / 3.0 +
        static_cast<double>(code / 10 * 300 - code / 100 * 3000) / 3600.0;
  lon = static_cast<double>(code % 10 * 450) / 3600.0 + static_cast<double>(code / 100 - code / 10000 * 100 + 100);
  return true;
}

bool ThirdMeshToLatLon(int code, double& lat, double& lon) {
  if (code < 30000000 || code > 70000000) return false;
  double la = 0.0, lo = 0.0;
  if (!SecondMeshToLatLon(code / 100, la, lo)) return false;
  lat = la + static_cast<double>(code / 10 * 30 - code / 100 * 300) / 3600.0;
  lon = lo + static_cast<double>(code % 10 * 45) / 3600.0;
  return true;
}

void GetPrintDotsPerUnit(double lat, double scaleDenominator, double dpi, double& dotsPerUnitX,
                         double& dotsPerUnitY, bool mercatorMode) {
  if (mercatorMode) {
    // Dots per metre on the ground; a projected metre covers only cos(lat) of one. At 254 dpi and
    // 1:10000 that is 1 dot, or 0.5 at 60 degrees.
    const double d = dpi * 1000.0 / 25.4 / scaleDenominator;
    dotsPerUnitX = dotsPerUnitY = d * std::cos(lat * kPi / 180.0);
    return;
  }
  dotsPerUnitX = MetresPerSecondLon(lat) * 3600.0 * 1000.0 * dpi / 25.4 / scaleDenominator;
  dotsPerUnitY = dotsPerUnitX / LonLatSecondRatio(lat);
}

void GetPrintDotsPerUnit(double lat, double scaleDenominator, double dpi, double& dotsPerUnitX,
                         double& dotsPerUnitY) {
  GetPrintDotsPerUnit(lat, scaleDenominator, dpi, dotsPerUnitX, dotsPerUnitY, GetMeasureSettings().mercatorMode);
}
