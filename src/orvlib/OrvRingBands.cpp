/*
 * Speeds up repeated point-in-ring and rightward-ray questions by looking only at the edges that
 * share a horizontal band with the point. Make files the edge numbers per band in one flat array,
 * and the two queries walk the slice for the point's y with the same edge steps as the whole walk.
 * The cache builds bands on a ring's second question and otherwise falls back to the ring's own
 * methods. Bands hold no coordinates, so queries need the same unchanged ring.
 */
#include "orvlib/OrvRingBands.h"

#include <algorithm>
#include <cmath>

#include "orvlib/OrvRingSteps.h"

namespace orvlib {

// Filing and queries share this rounding and clamping, so an edge is listed in the band of each y
// it spans. With 4 bands over heights 0 to 10, y = 10 gives k = 4 and is clamped to band 3.
std::int32_t OrvRingBands::Band(double y) const {
  const double k = std::floor((y - m_y0) / m_bandHeight);
  return !(k >= 0) ? 0 : k >= m_bands ? m_bands - 1 : static_cast<std::int32_t>(k);
}

std::unique_ptr<OrvRingBands> OrvRingBands::Make(const OrvMapLine& ring) {
  const std::int64_t n = ring.Count();
  if (n < kMinPoints || n > INT32_MAX) return nullptr;
  const OrvPoint* p = ring.Data();
  // ContainsPoint closes the ring onto vertex 0, RayHitRight walks to the last vertex: one edge list serves
  // both only when these are the same point.
  if (p[n - 1].x != p[0].x || p[n - 1].y != p[0].y) return nullptr;
  double y0 = p[0].y, y1 = p[0].y;
  for (std::int64_t i = 0; i < n; ++i) {
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return nullptr;
    y0 = std::min(y0, p[i].y);
    y1 = std::max(y1, p[i].y);
  }
  // Two finite heights can still differ by more than a double holds, such as -1e308 and 1e308.
  if (!std::isfinite(y1 - y0)) return nullptr;
  auto bands = std::make_unique<OrvRingBands>();
  OrvRingBands& b = *bands;
  b.m_y0 = y0;
  b.m_y1 = y1;
  // About eight edges a band; fewer bands when long edges would be listed too often.
  b.m_bands = static_cast<std::int32_t>(std::clamp<std::int64_t>(n / 8, 1, 1 << 16));
  if (y1 > y0) {
    const double h = (y1 - y0) / b.m_bands;
    // Counts the entries m_edges would need, one for each band an edge touches.
    std::int64_t total = 0;
    for (std::int64_t j = 1; j < n; ++j)
      total += static_cast<std::int64_t>(std::floor((std::max(p[j - 1].y, p[j].y) - y0) / h) -
                                         std::floor((std::min(p[j - 1].y, p[j].y) - y0) / h)) + 1;
    // With 800 vertices, 100 bands and 51200 entries, the limit of 12800 scales the bands down to
    // 25.
    const std::int64_t limit = 16 * n;
    if (total > limit)
      b.m_bands = std::max<std::int32_t>(1, static_cast<std::int32_t>(b.m_bands * (static_cast<double>(limit) / total)));
    b.m_bandHeight = (y1 - y0) / b.m_bands;
  } else {
    // A flat ring keeps the default band height of 1, so Band never divides by zero.
    b.m_bands = 1;
  }
  // Counts go one slot up so that the running sum turns them into starts: counts 3, 0, 2 become 0,
  // 3, 3, 5, and band 1 is empty.
  b.m_first.assign(static_cast<std::size_t>(b.m_bands) + 1, 0);
  for (std::int64_t j = 1; j < n; ++j) {
    const std::int32_t lo = b.Band(std::min(p[j - 1].y, p[j].y)), hi = b.Band(std::max(p[j - 1].y, p[j].y));
    for (std::int32_t k = lo; k <= hi; ++k) ++b.m_first[static_cast<std::size_t>(k) + 1];
  }
  for (std::size_t k = 0; k + 1 < b.m_first.size(); ++k) b.m_first[k + 1] += b.m_first[k];
  b.m_edges.resize(b.m_first.back());
  std::vector<std::uint32_t> fill(b.m_first.begin(), b.m_first.end() - 1);
  // Going through the edges in ring order keeps each band in that order, which RayHitRight needs
  // for ties.
  for (std::int64_t j = 1; j < n; ++j) {
    const std::int32_t lo = b.Band(std::min(p[j - 1].y, p[j].y)), hi = b.Band(std::max(p[j - 1].y, p[j].y));
    for (std::int32_t k = lo; k <= hi; ++k) b.m_edges[fill[static_cast<std::size_t>(k)]++] = static_cast<std::uint32_t>(j);
  }
  return bands;
}

bool OrvRingBands::ContainsPoint(const OrvMapLine& ring, double px, double py) const {
  if (!ring.extent.Contains(px, py)) return false;
  // The extent may be larger than the vertices' heights, and Band would clamp such a y into an end
  // band.
  if (!(py >= m_y0 && py <= m_y1)) return false;
  const OrvPoint* p = ring.Data();
  const std::int32_t b = Band(py);
  bool inside = false;
  for (std::uint32_t k = m_first[static_cast<std::size_t>(b)]; k < m_first[static_cast<std::size_t>(b) + 1]; ++k) {
    const std::uint32_t j = m_edges[k];
    // The closing edge comes last here but first in the whole walk; neither the parity nor a
    // vertex match depends on the order.
    const OrvRingStep step = ContainsStep(px, py, p[j - 1], p[j]);
    if (step == OrvRingStep::kOnVertex) return true;
    if (step == OrvRingStep::kCross) inside = !inside;
  }
  return inside;
}

bool OrvRingBands::RayHitRight(const OrvMapLine& ring, double px, double py, OrvPoint& hit) const {
  const OrvBBox& e = ring.extent;
  if (!(py >= e.y && py <= e.y + e.height)) return false;
  if (!(py >= m_y0 && py <= m_y1)) return false;
  const OrvPoint* p = ring.Data();
  OrvRayHit ray{px, py};
  const std::int32_t b = Band(py);
  for (std::uint32_t k = m_first[static_cast<std::size_t>(b)]; k < m_first[static_cast<std::size_t>(b) + 1]; ++k) {
    const std::uint32_t j = m_edges[k];
    if (ray.Step(p[j - 1], p[j])) break;
  }
  return ray.Result(hit);
}

const OrvRingBands* OrvRingBandCache::Of(const OrvMapLine& ring) {
  if (ring.Count() < OrvRingBands::kMinPoints) return nullptr;
  Entry& e = m_rings[&ring];
  // The first question only counts, the second calls Make. The count then stays at 2, so a refused
  // ring is not tried again.
  if (!e.bands && e.uses < 2 && ++e.uses == 2) e.bands = OrvRingBands::Make(ring);
  return e.bands.get();
}

bool OrvRingBandCache::ContainsPoint(const OrvMapLine& ring, double px, double py) {
  const OrvRingBands* b = Of(ring);
  return b ? b->ContainsPoint(ring, px, py) : ring.ContainsPoint(px, py);
}

bool OrvRingBandCache::Contains(const OrvMapPolygon& polygon, double px, double py) {
  const bool inOuter = ContainsPoint(polygon, px, py);
  // The search stops at the first hole that holds the point, so later holes are not counted as
  // asked.
  const bool inHole = std::any_of(polygon.holes.begin(), polygon.holes.end(),
                                  [&](const OrvMapPolygon* h) { return ContainsPoint(*h, px, py); });
  // A ring listed as a hole but lying outside the outer ring counts as part of the polygon.
  return inOuter ? !inHole : inHole;
}

bool OrvRingBandCache::RayHitRight(const OrvMapLine& ring, double px, double py, OrvPoint& hit) {
  const OrvRingBands* b = Of(ring);
  return b ? b->RayHitRight(ring, px, py, hit) : ring.RayHitRight(px, py, hit);
}

}  // namespace orvlib
