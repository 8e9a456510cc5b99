/*
 * Owns the layers of one set together with their union extent.
 */
#include "formats/jpgeo/Kbn.h"

#include "formats/jpgeo/OwnedLayers.h"
#include "layer/PuxData.h"

Kbn::Kbn(int setType) : m_nSetType(setType) {}

Kbn::~Kbn() = default;

void Kbn::AddLayer(std::unique_ptr<PuxData> layer) {
  if (!layer) return;
  // The first layer's extent replaces the default rectangle, which would otherwise be counted in
  // the union.
  if (m_layers.empty()) {
    m_extent = layer->GetExtent();
  } else {
    WidenMapRect(m_extent, layer->GetExtent());
  }
  m_layers.push_back(std::move(layer));
}

void Kbn::Clear() {
  m_layers.clear();
  m_extent = MapRect{};
}

void Kbn::RemoveLayers(const std::vector<PuxData*>& layers, std::vector<MapRect>& extents) {
  RemoveOwnedLayers(m_layers, layers, extents, m_extent);
}
