#pragma once
// The closed shoreline rings of the world data (WorldLines.h) lying wholly in a band of longitude, as
// polygons of the geometry library, and their GEOS forms, for the buffer, clip and dissolve comparisons.
#include <cmath>
#include <memory>
#include <vector>

#include "WorldLines.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvProj.h"

#ifdef VN_HAVE_GEOS
#include <geos_c.h>
#endif

namespace shorerings {

using Ring = std::vector<FPOINT>;

// Closed rings of at least 4 vertices wholly within [west, east] degrees of longitude.
inline std::vector<Ring> WorldRingsIn(double west, double east) {
  std::vector<Ring> rings;
  for (std::vector<FPOINT>& line : worldlines::Read(worldlines::Path())) {
    if (line.size() < 4 || line.front().x != line.back().x || line.front().y != line.back().y) continue;
    bool inside = true;
    for (const FPOINT& p : line) inside = inside && p.x >= west && p.x <= east;
    if (inside) rings.push_back(std::move(line));
  }
  return rings;
}

// Polygons of the rings (outer rings clockwise), numbered 1, 2, ..., converted when a converter is given.
inline std::unique_ptr<orvlib::OrvPolygonLayer> PolygonsOf(const std::vector<Ring>& rings,
                                                           const orvlib::OrvCoordConv* conv) {
  auto layer = std::make_unique<orvlib::OrvPolygonLayer>();
  int id = 1;
  for (const Ring& r : rings) {
    orvlib::OrvMapPolygon* p = layer->NewFeature(static_cast<std::uint32_t>(r.size()));
    for (const FPOINT& q : r) {
      double x = q.x, y = q.y;
      if (conv) conv->Convert(q.x, q.y, x, y);
      p->AddPointKeepDuplicates(x, y);
    }
    p->Orient(false);
    p->id = id++;
    layer->Add(p);
  }
  return layer;
}

// The 1:50,000 sheets (15' by 10') an extent touches, as closed squares.
inline std::vector<Ring> SheetsOver(const orvlib::OrvBBox& e) {
  std::vector<Ring> sheets;
  const double w = 0.25, h = 1.0 / 6.0;
  for (double x = std::floor(e.x / w) * w; x < e.x + e.width; x += w)
    for (double y = std::floor(e.y / h) * h; y < e.y + e.height; y += h)
      sheets.push_back({{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}, {x, y}});
  return sheets;
}

#ifdef VN_HAVE_GEOS
class Geos {
 public:
  Geos() : h(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(h); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;

  GEOSGeometry* LinearRing(const orvlib::OrvMapLine& ring) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(ring.Count()), 2);
    for (std::int64_t i = 0; i < ring.Count(); ++i)
      GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), ring.At(i).x, ring.At(i).y);
    return GEOSGeom_createLinearRing_r(h, seq);
  }
  GEOSGeometry* Polygon(const orvlib::OrvMapPolygon& p) const {
    std::vector<GEOSGeometry*> holes;
    for (const orvlib::OrvMapPolygon* hole : p.holes) holes.push_back(LinearRing(*hole));
    return GEOSGeom_createPolygon_r(h, LinearRing(p), holes.data(), static_cast<unsigned>(holes.size()));
  }
  GEOSGeometry* Polygon(const Ring& r) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(r.size()), 2);
    for (std::size_t i = 0; i < r.size(); ++i) GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), r[i].x, r[i].y);
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
  }
  // Takes the parts.
  GEOSGeometry* Collection(std::vector<GEOSGeometry*>& parts) const {
    return GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, parts.data(), static_cast<unsigned>(parts.size()));
  }
  double Area(const GEOSGeometry* g) const {
    double a = 0.0;
    if (g) GEOSArea_r(h, g, &a);
    return a;
  }

  GEOSContextHandle_t h;
};
#endif

}  // namespace shorerings
