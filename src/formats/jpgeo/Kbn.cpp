#include "formats/jpgeo/Kbn.h"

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
