#include "formats/jpgeo/Kbn.h"

#include <algorithm>

#include "layer/PuxData.h"

Kbn::Kbn(int setType) : m_nSetType(setType) {}

Kbn::~Kbn() = default;

void Kbn::AddLayer(std::unique_ptr<PuxData> layer) {
  if (!layer) return;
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
  m_layers.remove_if([&](const std::unique_ptr<PuxData>& l) {
    if (std::find(layers.begin(), layers.end(), l.get()) == layers.end()) return false;
    extents.push_back(l->GetExtent());
    return true;
  });
  m_extent = MapRect{};
  bool first = true;
  for (const auto& l : m_layers) {
    if (first) m_extent = l->GetExtent();
    else WidenMapRect(m_extent, l->GetExtent());
    first = false;
  }
}
