/*
 * Owns the files of a set and keeps the union of their extents in step as they come and go.
 */
#include "formats/jpgeo/Dm.h"

#include <algorithm>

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
  m_files.remove_if([&](const std::unique_ptr<PuxData>& f) {
    if (std::find(files.begin(), files.end(), f.get()) == files.end()) return false;
    extents.push_back(f->GetExtent());
    return true;
  });
  // A union cannot be shrunk by one member, so it is rebuilt from the files left, starting with
  // the first one's own extent.
  m_extent = MapRect{};
  bool first = true;
  for (const auto& f : m_files) {
    if (first) m_extent = f->GetExtent();
    else WidenMapRect(m_extent, f->GetExtent());
    first = false;
  }
}
