#pragma once
// Point-in-ring tests for rings asked about many times: the edges of a closed ring listed per horizontal band
// of its height, each band in ring order. Only an edge whose heights reach a point's y can count for the
// point, so the band of y gives the answers of OrvMapLine::ContainsPoint and RayHitRight exactly, ties going
// to the earlier edge as in the whole walk.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "orvlib/OrvFeature.h"

namespace orvlib {

class OrvRingBands {
 public:
  static constexpr std::int64_t kMinPoints = 64;

  // Null for rings of fewer than kMinPoints vertices, rings whose last vertex is not their first and rings
  // with coordinates that are not finite numbers. The ring must stay as it is while the bands are used.
  static std::unique_ptr<OrvRingBands> Make(const OrvMapLine& ring);
  // As ring.ContainsPoint.
  bool ContainsPoint(const OrvMapLine& ring, double px, double py) const;
  // As ring.RayHitRight.
  bool RayHitRight(const OrvMapLine& ring, double px, double py, OrvPoint& hit) const;

 private:
  std::int32_t Band(double y) const;

  double m_y0 = 0.0;
  double m_y1 = 0.0;
  double m_bandHeight = 1.0;
  std::int32_t m_bands = 1;
  std::vector<std::uint32_t> m_first;  // m_bands + 1 starts into m_edges
  std::vector<std::uint32_t> m_edges;  // edge j runs from vertex j - 1 to vertex j
};

// Bands of the rings asked about more than once; the others are walked whole. Rings are known by address.
class OrvRingBandCache {
 public:
  // Null while the ring has been asked about only once, and for rings OrvRingBands::Make refuses.
  const OrvRingBands* Of(const OrvMapLine& ring);
  bool ContainsPoint(const OrvMapLine& ring, double px, double py);
  // As polygon.Contains.
  bool Contains(const OrvMapPolygon& polygon, double px, double py);
  bool RayHitRight(const OrvMapLine& ring, double px, double py, OrvPoint& hit);

 private:
  struct Entry {
    int uses = 0;
    std::unique_ptr<OrvRingBands> bands;
  };
  std::unordered_map<const OrvMapLine*, Entry> m_rings;
};

}  // namespace orvlib
