#include "formats/jpgeo/Kbn.h"

#include "document/PuxData.h"

Kbn::Kbn(int setType) : m_nSetType(setType) {}

Kbn::~Kbn() {
  for (PuxData* layer : m_layers) delete layer;
}

void Kbn::AddLayer(PuxData* layer) {
  if (!layer) return;
  if (m_layers.empty()) {
    m_extent = layer->GetExtent();
  } else {
    WidenMapRect(m_extent, layer->GetExtent());
  }
  m_layers.push_back(layer);
}
