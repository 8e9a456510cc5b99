#pragma once
// The element records of one DM file, in plane-rectangular metres (x east, y north) until the layer converts
// them. Every table is 1-based: entry 0 stays empty.
#include <string>
#include <vector>

#include "view/VcCoord.h"

// The 19 class groups: "11 境界・所属界" (0) to "81 注記" (18).
inline constexpr int kDmGroupCount = 19;
// The height of an element that carries none, in metres and as stored in millimetres.
inline constexpr double kDmNoHeight = -1024.0;
inline constexpr int kDmNoHeightMm = -1024000;

struct DmLine {
  int subclass = 0;
  int code = 0;
  std::vector<MapPoint> points;
  MapRect box;
  int PointCount() const { return static_cast<int>(points.size()); }
};

struct DmContour {
  int subclass = 0;
  int code = 0;
  int height = kDmNoHeightMm;  // millimetres
  std::vector<MapPoint> points;
  MapRect box;
  int PointCount() const { return static_cast<int>(points.size()); }
};

struct DmPoint {
  int mark = 0;  // symbol code; for group 18 the style entry (12 or 0)
  int code = 0;
  double x = 0.0;
  double y = 0.0;
};

struct DmControlPoint {
  int subclass = 0;
  int code = 0;
  int height = kDmNoHeightMm;  // millimetres
  double x = 0.0;
  double y = 0.0;
};

struct DmText {
  int subclass = 0;
  int code = 0;
  int vertical = 0;
  int angle = 0;         // degrees
  int size = 0;          // tenths of a millimetre on the source map
  double mapSize = 0.0;  // the size in map units, set by the conversion to degrees
  std::string text;      // CP932
  double x = 0.0;
  double y = 0.0;
};

// Metres (with a fraction) to stored millimetres: half away from zero, the no-height value kept as it is.
int DmHeightToMm(double metres);
