#include "formats/jpgeo/Dm.h"

#include "document/PuxData.h"

Dm::~Dm() {
  for (PuxData* file : m_files) delete file;
}

void Dm::AddFile(PuxData* file) {
  if (!file) return;
  if (m_files.empty()) {
    m_extent = file->GetExtent();
  } else {
    WidenMapRect(m_extent, file->GetExtent());
  }
  m_files.push_back(file);
}
