#pragma once
// The polygons of a layer under a point, through a search table over the layer.
#include <memory>
#include <vector>

#include "orvlib/OrvLayer.h"
#include "orvlib/OrvSearchTable.h"

namespace orvlib {

class OrvPolygonLocator {
 public:
  // Indexes the layer with int(sqrt(polygon count)) cells per axis, at least 1.
  explicit OrvPolygonLocator(OrvPolygonLayer& layer);
  explicit OrvPolygonLocator(std::unique_ptr<OrvPolygonLayer> layer);
  OrvPolygonLocator(const OrvPolygonLocator&) = delete;
  OrvPolygonLocator& operator=(const OrvPolygonLocator&) = delete;

  // Appends the polygons of the point's cell that contain the point (a point outside the grid looks in
  // the nearest border cell); returns the list's length.
  int FindContaining(double x, double y, std::vector<OrvMapPolygon*>& out) const;

  OrvPolygonLayer& Layer() const { return *m_layer; }

 private:
  void BuildTable();

  std::unique_ptr<OrvPolygonLayer> m_owned;
  OrvPolygonLayer* m_layer;
  OrvDataSearchTable<OrvMapPolygon> m_table;
};

}  // namespace orvlib
