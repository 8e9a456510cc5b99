/*
 * Scales the process-wide tolerance to an extent: a largest coordinate of 5000 gives 5e-10.
 */
#include "orvlib/OrvBBox.h"

namespace orvlib {

void SetEpsilonFromExtent(const OrvBBox& e) {
  const double m = std::max(std::max(std::fabs(e.x), std::fabs(e.y)),
                            std::max(std::fabs(e.x + e.width), std::fabs(e.y + e.height)));
  OrvEpsilon = 1e-13 * m;
}

}  // namespace orvlib
