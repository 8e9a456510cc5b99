#include "elevation/GsiDem.h"

#include <algorithm>

#include "platform/windows/Dialog.h"
#include "util/windows/WindowUtil.h"

GsiDem::GsiDem(int type) : m_nType(type) {}

GsiDem::~GsiDem() { DestroyAndDeleteWindow(m_pLegend); }

void GsiDem::AddMesh(std::unique_ptr<GsiDemMesh> mesh) {
  if (!mesh) return;
  const MapRect& r = mesh->GetExtent();
  if (m_meshes.empty()) {
    m_extent = r;
  } else {
    WidenMapRect(m_extent, r);
  }
  m_meshes.push_back(std::move(mesh));
}

void GsiDem::GetMeshExtents(std::vector<MapRect>& out) const {
  for (const auto& m : m_meshes) out.push_back(m->GetExtent());
}

void GsiDem::Clear(std::vector<MapRect>* extents) {
  if (extents) GetMeshExtents(*extents);
  m_meshes.clear();
  m_extent = MapRect{};
}

void GsiDem::RecomputeExtent() {
  m_extent = MapRect{};
  bool first = true;
  for (const auto& m : m_meshes) {
    if (first) {
      m_extent = m->GetExtent();
      first = false;
    } else {
      WidenMapRect(m_extent, m->GetExtent());
    }
  }
}

void GsiDem::RemoveMeshes(const std::vector<const GsiDemMesh*>& meshes) {
  const std::size_t before = m_meshes.size();
  m_meshes.remove_if([&meshes](const std::unique_ptr<GsiDemMesh>& m) {
    return std::find(meshes.begin(), meshes.end(), m.get()) != meshes.end();
  });
  if (m_meshes.size() != before) RecomputeExtent();
}

int GsiDem::RemoveMeshesInRect(const MapRect& rect) {
  const std::size_t before = m_meshes.size();
  m_meshes.remove_if([&rect](const std::unique_ptr<GsiDemMesh>& m) {
    const MapRect& e = m->GetExtent();
    return e.xmax >= rect.xmin && e.xmin <= rect.xmax && e.ymax >= rect.ymin && e.ymin <= rect.ymax;
  });
  const int removed = static_cast<int>(before - m_meshes.size());
  if (removed > 0) RecomputeExtent();
  return removed;
}

void GsiDem::SetLegendWindow(vn::CDialog* window) {
  if (window == m_pLegend) return;
  DestroyAndDeleteWindow(m_pLegend);
  m_pLegend = window;
}
