/*
 * Hands out line and polygon features whose vertex arrays draw on the layer's own pools, so no
 * feature may be used after its layer is gone.
 */
#include "orvlib/OrvLayer.h"

#include <cstdio>

namespace orvlib {

OrvMapLine* OrvLineLayer::NewFeature(std::uint32_t capacity) {
  OrvMapLine* line = featurePool.Take();
  line->Reset();
  if (capacity > 0) {
    line->points = arrayPool.Take();
    line->points->Attach(&pointPool, capacity);
  }
  return line;
}

OrvMapPolygon* OrvPolygonLayer::NewFeature(std::uint32_t capacity) {
  OrvMapPolygon* polygon = featurePool.Take();
  polygon->Reset();
  polygon->points = arrayPool.Take();
  polygon->points->Attach(&pointPool, capacity);
  return polygon;
}

OrvPointLayer& OrvPolygonLayer::EnsureLabelLayer() {
  if (!labelLayer) {
    // Reached only while labelLayer is null; a layer set from outside is used as it is.
    m_ownedLabels = std::make_unique<OrvPointLayer>(256);
    labelLayer = m_ownedLabels.get();
  }
  return *labelLayer;
}

void StdOutListener::Report(const char* text) {
  std::fputs(text ? text : "", stdout);
  std::fputc('\n', stdout);
}

}  // namespace orvlib
