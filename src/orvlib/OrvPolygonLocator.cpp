/*
 * Finds the polygons under a point by building a grid table over the layer at construction, then
 * testing only the polygons listed in the point's cell.
 */
#include "orvlib/OrvPolygonLocator.h"

#include <algorithm>
#include <cmath>

namespace orvlib {

OrvPolygonLocator::OrvPolygonLocator(OrvPolygonLayer& layer) : m_layer(&layer), m_table(layer) { BuildTable(); }

// m_owned is declared before m_layer and m_table, so it already holds the layer when they are
// initialised from it.
OrvPolygonLocator::OrvPolygonLocator(std::unique_ptr<OrvPolygonLayer> layer)
    : m_owned(std::move(layer)), m_layer(m_owned.get()), m_table(*m_layer) {
  BuildTable();
}

void OrvPolygonLocator::BuildTable() {
  const int n = static_cast<int>(std::sqrt(static_cast<double>(m_layer->features.size())));
  m_table.Build(m_layer->extent, std::max(1, n));
}

int OrvPolygonLocator::FindContaining(double x, double y, std::vector<OrvMapPolygon*>& out) const {
  if (m_table.N() > 0) {
    const OrvGridCells& g = m_table.Grid();
    for (OrvMapPolygon* p : m_table.Cell(g.Column(x), g.Row(y)))
      if (p->Contains(x, y)) out.push_back(p);
  }
  return static_cast<int>(out.size());
}

}  // namespace orvlib
