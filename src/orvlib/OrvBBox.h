#pragma once
// The extent of a feature or layer, and the library-wide coordinate tolerance.
#include <algorithm>
#include <cmath>

#include "util/Geometry.h"

namespace orvlib {

// A plane point of the library: x east, y north, in the layer's unit.
using OrvPoint = FPOINT;

// Within this tolerance two coordinates count as equal. One value for the process: every entry that
// starts work on a layer sets it from that layer's extent and leaves it so (library operations never run
// concurrently).
inline double OrvEpsilon = 1e-14;

struct OrvBBox {
  double x = 0.0;  // least x
  double y = 0.0;  // least y
  double width = 0.0;
  double height = 0.0;
  bool valid = false;  // false while the box holds nothing

  void Clear() { *this = OrvBBox{}; }
  void Set(double bx, double by, double w, double h) {
    x = bx;
    y = by;
    width = w;
    height = h;
    valid = true;
  }
  void Copy(const OrvBBox& other) { *this = other; }

  // Half open: the left and bottom edges are inside, the right and top edges outside. The valid flag is
  // not consulted.
  bool Contains(double px, double py) const { return x <= px && px < x + width && y <= py && py < y + height; }

  // Closed comparison; a box around a single point (no width and no height) meets nothing.
  bool Intersects(const OrvBBox& o) const {
    if (!valid) return false;
    if (o.width <= 0.0 && o.height <= 0.0) return false;
    return o.x <= x + width && x <= o.x + o.width && o.y <= y + height && y <= o.y + o.height;
  }

  // Union; a box that is not valid becomes a copy of other.
  void Extend(const OrvBBox& o) {
    if (!valid) {
      *this = o;
      return;
    }
    const double x2 = std::max(x + width, o.x + o.width), y2 = std::max(y + height, o.y + o.height);
    x = std::min(x, o.x);
    y = std::min(y, o.y);
    width = x2 - x;
    height = y2 - y;
  }

  void ExtendPoint(double px, double py) {
    if (!valid) {
      Set(px, py, 0.0, 0.0);
      return;
    }
    if (px < x) {
      width += x - px;
      x = px;
    } else if (px > x + width) {
      width = px - x;
    }
    if (py < y) {
      height += y - py;
      y = py;
    } else if (py > y + height) {
      height = py - y;
    }
  }

  // Width and height times factor about the centre.
  void Scale(double factor) {
    if (!valid) return;
    const double cx = x + width / 2.0, cy = y + height / 2.0;
    width *= factor;
    height *= factor;
    x = cx - width / 2.0;
    y = cy - height / 2.0;
  }

  void Inflate(double d) {
    if (!valid) return;
    x -= d;
    y -= d;
    width += 2.0 * d;
    height += 2.0 * d;
  }
};

// Both coordinates within OrvEpsilon, bounds included.
inline bool PointsCoincide(const OrvPoint& a, const OrvPoint& b) {
  return std::fabs(a.x - b.x) <= OrvEpsilon && std::fabs(a.y - b.y) <= OrvEpsilon;
}

// OrvEpsilon := 1e-13 times the largest coordinate magnitude of the extent (0 for an all-zero extent).
void SetEpsilonFromExtent(const OrvBBox& extent);

}  // namespace orvlib
