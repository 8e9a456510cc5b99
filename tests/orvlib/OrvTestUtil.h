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

// A new feature of the layer with these vertices, every one kept.
template <class Layer>
auto MakeFeature(Layer& layer, std::initializer_list<orvlib::OrvPoint> pts, int id) {
  auto* f = layer.NewFeature(static_cast<std::uint32_t>(pts.size()));
  for (const orvlib::OrvPoint& p : pts) f->AddPointKeepDuplicates(p.x, p.y);
  f->id = id;
  return f;
}

// A line, added to the layer.
inline orvlib::OrvMapLine* MakeLine(orvlib::OrvLineLayer& layer, std::initializer_list<orvlib::OrvPoint> pts,
                                    int id = 1) {
  orvlib::OrvMapLine* line = MakeFeature(layer, pts, id);
  layer.Add(line);
  return line;
}

// A ring, not added to the layer (it may become a hole).
inline orvlib::OrvMapPolygon* MakeRing(orvlib::OrvPolygonLayer& layer, std::initializer_list<orvlib::OrvPoint> pts,
                                       int id = 1) {
  return MakeFeature(layer, pts, id);
}

// The axis-aligned square [x0, x0 + size] x [y0, y0 + size], clockwise (positive area) or not.
inline orvlib::OrvMapPolygon* MakeSquare(orvlib::OrvPolygonLayer& layer, double x0, double y0, double size,
                                         bool clockwise = true, int id = 1) {
  const double x1 = x0 + size, y1 = y0 + size;
  if (clockwise) return MakeRing(layer, {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}, id);
  return MakeRing(layer, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, id);
}

}  // namespace orvtest
