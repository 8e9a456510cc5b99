#pragma once
// One edge's part in the point-in-ring test and in the rightward ray of OrvMapLine, so that a walk over some
// of a ring's edges (OrvRingBands) decides exactly as the walk over all of them.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "orvlib/OrvBBox.h"

namespace orvlib {

enum class OrvRingStep { kNone, kCross, kOnVertex };

// The edge from q to c and the point (px, py): on c, crossing the ray towards +x, or neither.
inline OrvRingStep ContainsStep(double px, double py, const OrvPoint& q, const OrvPoint& c) {
  if (px == c.x && py == c.y) return OrvRingStep::kOnVertex;
  if (std::fabs(c.y - q.y) <= 1e-14) return OrvRingStep::kNone;
  if (px >= std::max(q.x, c.x)) return OrvRingStep::kNone;
  if (!(py >= std::min(q.y, c.y) && py < std::max(q.y, c.y))) return OrvRingStep::kNone;
  if (px < std::min(q.x, c.x) || px < q.x + (py - q.y) * (c.x - q.x) / (c.y - q.y)) return OrvRingStep::kCross;
  return OrvRingStep::kNone;
}

// The nearest place right of (px, py) the edges offered so far meet the ray; an earlier edge wins a tie.
struct OrvRayHit {
  double px;
  double py;
  double best = DBL_MAX;
  double hitX = 0.0;
  bool found = false;
  bool onEdge = false;  // the point lies inside a horizontal edge: the hit is the point itself

  void Offer(double xi) {
    found = true;
    if (xi - px < best) {
      best = xi - px;
      hitX = xi;
    }
  }
  // Offers what the edge from q to c gives; true once the point is found inside a horizontal edge.
  bool Step(const OrvPoint& q, const OrvPoint& c) {
    if (q.y != c.y) {
      if (py >= std::min(q.y, c.y) && py <= std::max(q.y, c.y)) {
        const double xi = q.x + (c.x - q.x) * (py - q.y) / (c.y - q.y);
        if (xi > px) Offer(xi);
      }
    } else if (c.y == py) {
      if (px > std::min(q.x, c.x) && px < std::max(q.x, c.x)) return onEdge = true;
      if (px <= c.x) {
        if (q.x > px) Offer(q.x);
        else if (c.x > px) Offer(c.x);
      }
    }
    return false;
  }
  bool Result(OrvPoint& hit) const {
    if (onEdge) {
      hit = OrvPoint{px, py};
      return true;
    }
    if (!found) return false;
    hit = OrvPoint{hitX, py};
    return true;
  }
};

}  // namespace orvlib
