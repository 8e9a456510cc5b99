#include "formats/dm/Dm.h"

#include "layer/OwnedLayers.h"
#include "layer/PuxData.h"

Dm::~Dm() = default;

void Dm::AddFile(std::unique_ptr<PuxData> file) {
  if (!file) return;
  if (m_files.empty()) {
    m_extent = file->GetExtent();
  } else {
    WidenMapRect(m_extent, file->GetExtent());
  }
  m_files.push_back(std::move(file));
}

void Dm::Clear() {
  m_files.clear();
  m_extent = MapRect{};
}

void Dm::RemoveFiles(const std::vector<PuxData*>& files, std::vector<MapRect>& extents) {
  RemoveOwnedLayers(m_files, files, extents, m_extent);
}
