#include "elevation/GsiDem.h"

#include "platform/Dialog.h"
#include "util/WindowUtil.h"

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

void GsiDem::SetLegendWindow(vn::CDialog* window) {
  if (window == m_pLegend) return;
  DestroyAndDeleteWindow(m_pLegend);
  m_pLegend = window;
}
