#pragma once
// Small builders shared by the geometry library's tests.
#include <initializer_list>

#include "orvlib/OrvBBox.h"
#include "orvlib/OrvLayer.h"

namespace orvtest {

// Sets OrvEpsilon for the scope and puts the previous value back.
class ScopedEpsilon {
 public:
  explicit ScopedEpsilon(double value) : m_previous(orvlib::OrvEpsilon) { orvlib::OrvEpsilon = value; }
  ~ScopedEpsilon() { orvlib::OrvEpsilon = m_previous; }
  ScopedEpsilon(const ScopedEpsilon&) = delete;
  ScopedEpsilon& operator=(const ScopedEpsilon&) = delete;

 private:
  double m_previous;
};

inline orvlib::OrvMapLine* MakeLine(orvlib::OrvLineLayer& layer, std::initializer_list<orvlib::OrvPoint> pts,
                                    int id = 1) {
  orvlib::OrvMapLine* line = layer.NewFeature(static_cast<std::uint32_t>(pts.size()));
  for (const orvlib::OrvPoint& p : pts) line->AddPointKeepDuplicates(p.x, p.y);
  line->id = id;
  layer.Add(line);
  return line;
}

inline orvlib::OrvMapPolygon* MakeRing(orvlib::OrvPolygonLayer& layer, std::initializer_list<orvlib::OrvPoint> pts,
                                       int id = 1) {
  orvlib::OrvMapPolygon* ring = layer.NewFeature(static_cast<std::uint32_t>(pts.size()));
  for (const orvlib::OrvPoint& p : pts) ring->AddPointKeepDuplicates(p.x, p.y);
  ring->id = id;
  return ring;
}

// The axis-aligned square [x0, x0 + size] x [y0, y0 + size], clockwise (positive area) or not.
inline orvlib::OrvMapPolygon* MakeSquare(orvlib::OrvPolygonLayer& layer, double x0, double y0, double size,
                                         bool clockwise = true, int id = 1) {
  const double x1 = x0 + size, y1 = y0 + size;
  if (clockwise) return MakeRing(layer, {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}, id);
  return MakeRing(layer, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, id);
}

}  // namespace orvtest
