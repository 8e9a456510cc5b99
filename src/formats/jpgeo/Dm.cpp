#include "formats/jpgeo/Dm.h"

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
