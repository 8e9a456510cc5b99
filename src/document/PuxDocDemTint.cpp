// The tint records of the elevation kinds as the tint dialogs read and store them, and the hook that opens
// those dialogs.
#include <utility>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "elevation/GsiDem.h"
#include "formats/sal/SalDraw.h"
#include "layer/LayerKind.h"
#include "tiles/GsimapLayer.h"
#include "tiles/GsimapManager.h"
#include "view/LegendHandle.h"
#include "view/LegendWindows.h"

namespace {

CPuxDoc::ElevationDialogRunner& ElevationDialogSlot() {
  static CPuxDoc::ElevationDialogRunner runner;
  return runner;
}

bool IsDemMeshKind(int kind) { return kind >= LK_DEM_FIRST && kind <= LK_DEM_LAST; }

}  // namespace

void CPuxDoc::SetElevationDialogRunner(ElevationDialogRunner runner) { ElevationDialogSlot() = std::move(runner); }

const DemTintStyle* CPuxDoc::GetElevationTintSettings(int kind) const {
  if (IsDemTileKind(kind)) {
    const GsimapLayer* record = GetGsimapRecord(TileRecordIndex(kind));
    return record ? record->GetGsimapManager()->GetTintStyle() : nullptr;
  }
  if (kind == LK_SAL) return m_pSalDraw ? &m_pSalDraw->GetTint() : nullptr;
  if (IsDemMeshKind(kind)) {
    const GsiDem* handler = GetDemHandler(kind);
    return handler ? &handler->GetTint() : nullptr;
  }
  return nullptr;
}

bool CPuxDoc::SetElevationTintSettings(const DemTintStyle& tint, int kind, QWidget* parent) {
  if (IsDemTileKind(kind)) {
    GsimapLayer* record = GetGsimapRecord(TileRecordIndex(kind));
    if (!record || !record->GetGsimapManager()->SetTintStyle(tint)) return false;
    m_bBackgroundImageDirty = true;
    if (m_pHooks) m_pHooks->InvalidateView();
    return true;
  }
  if (kind == LK_SAL) {
    if (!m_pSalDraw || m_pSalDraw->GetTint() == tint) return false;
    SetSalElevationTint(tint, parent);
    return true;
  }
  GsiDem* handler = IsDemMeshKind(kind) ? GetDemHandler(kind) : nullptr;
  if (!handler || !handler->SetDisplaySettings(tint)) return false;
  if (m_pHooks) m_pHooks->BeginWaitCursor();
  handler->ShadeAll(parent);
  m_bBackgroundImageDirty = true;
  if (m_pHooks) {
    m_pHooks->InvalidateBackgroundInRect(handler->GetExtent());
    m_pHooks->EndWaitCursor();
  }
  return true;
}

int CPuxDoc::GetDem50cmType(int kind) const {
  const GsiDem* handler = kind == LK_DEM_LASER ? GetDemHandler(kind) : nullptr;
  return handler ? handler->GetTintMode() : 0;
}

const DemIntervalTintStyle* CPuxDoc::GetDem50cmSettings(int kind) const {
  const GsiDem* handler = kind == LK_DEM_LASER ? GetDemHandler(kind) : nullptr;
  return handler ? &handler->GetIntervalTint() : nullptr;
}

bool CPuxDoc::SetDem50cmSettings(const DemIntervalTintStyle& tint, int kind) {
  GsiDem* handler = kind == LK_DEM_LASER ? GetDemHandler(kind) : nullptr;
  if (!handler || !handler->SetIntervalSettings(tint)) return false;
  handler->ApplySettingsToMeshes();
  m_bBackgroundImageDirty = true;
  if (m_pHooks) m_pHooks->InvalidateBackgroundInRect(handler->GetExtent());
  return true;
}

bool CPuxDoc::IsDemTiffFlagged() const {
  const GsiDem* handler = GetDemHandler(LK_DEM_TIFF);
  return handler && handler->HasDecimetreMesh();
}

int CPuxDoc::ShowElevationDisplayDialog(int kind, int mode, QWidget* parent) {
  const ElevationDialogRunner& runner = ElevationDialogSlot();
  if (!runner) return 0;
  const int result = runner(*this, kind, mode, parent);
  if (result == 1 && IsDemMeshKind(kind)) {
    if (GsiDem* handler = GetDemHandler(kind)) {
      const RECT* place = nullptr;
      RECT rect{};
      if (const FloatingLegend* old = FloatingOf(handler->GetLegendWindow())) {
        rect = old->GetWindowRect();
        place = &rect;
      }
      handler->OpenLegend(place);
    }
  }
  return result;
}
