// DocElevationTints: the tint records of the elevation kinds as the tint dialogs read and store them, their
// automatic classes, and the hook that opens those dialogs.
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

DocElevationTints<CPuxDoc>::ElevationDialogRunner& ElevationDialogSlot() {
  static DocElevationTints<CPuxDoc>::ElevationDialogRunner runner;
  return runner;
}

bool IsDemMeshKind(int kind) { return kind >= LK_DEM_FIRST && kind <= LK_DEM_LAST; }

}  // namespace

template <class Doc>
void DocElevationTints<Doc>::SetElevationDialogRunner(ElevationDialogRunner runner) {
  ElevationDialogSlot() = std::move(runner);
}

template <class Doc>
const DemTintStyle* DocElevationTints<Doc>::GetElevationTintSettings(int kind) const {
  if (Self().IsDemTileKind(kind)) {
    const GsimapLayer* record = Self().GetGsimapRecord(Self().TileRecordIndex(kind));
    return record ? record->GetGsimapManager()->GetTintStyle() : nullptr;
  }
  if (kind == LK_SAL) return Self().m_pSalDraw ? &Self().m_pSalDraw->GetTint() : nullptr;
  if (IsDemMeshKind(kind)) {
    const GsiDem* handler = Self().GetDemHandler(kind);
    return handler ? &handler->GetTint() : nullptr;
  }
  return nullptr;
}

template <class Doc>
bool DocElevationTints<Doc>::SetElevationTintSettings(const DemTintStyle& tint, int kind, QWidget* parent) {
  if (Self().IsDemTileKind(kind)) {
    GsimapLayer* record = Self().GetGsimapRecord(Self().TileRecordIndex(kind));
    if (!record || !record->GetGsimapManager()->SetTintStyle(tint)) return false;
    Self().m_bBackgroundImageDirty = true;
    if (Self().m_pHooks) Self().m_pHooks->InvalidateView();
    return true;
  }
  if (kind == LK_SAL) {
    if (!Self().m_pSalDraw || Self().m_pSalDraw->GetTint() == tint) return false;
    Self().SetSalElevationTint(tint, parent);
    return true;
  }
  GsiDem* handler = IsDemMeshKind(kind) ? Self().GetDemHandler(kind) : nullptr;
  if (!handler || !handler->SetDisplaySettings(tint)) return false;
  if (Self().m_pHooks) Self().m_pHooks->BeginWaitCursor();
  handler->ShadeAll(parent);
  Self().m_bBackgroundImageDirty = true;
  if (Self().m_pHooks) {
    Self().m_pHooks->InvalidateBackgroundInRect(handler->GetExtent());
    Self().m_pHooks->EndWaitCursor();
  }
  return true;
}

template <class Doc>
int DocElevationTints<Doc>::GetDem50cmType(int kind) const {
  const GsiDem* handler = kind == LK_DEM_LASER ? Self().GetDemHandler(kind) : nullptr;
  return handler ? handler->GetTintMode() : 0;
}

template <class Doc>
const DemIntervalTintStyle* DocElevationTints<Doc>::GetDem50cmSettings(int kind) const {
  const GsiDem* handler = kind == LK_DEM_LASER ? Self().GetDemHandler(kind) : nullptr;
  return handler ? &handler->GetIntervalTint() : nullptr;
}

template <class Doc>
bool DocElevationTints<Doc>::SetDem50cmSettings(const DemIntervalTintStyle& tint, int kind) {
  GsiDem* handler = kind == LK_DEM_LASER ? Self().GetDemHandler(kind) : nullptr;
  if (!handler || !handler->SetIntervalSettings(tint)) return false;
  handler->ApplySettingsToMeshes();
  Self().m_bBackgroundImageDirty = true;
  if (Self().m_pHooks) Self().m_pHooks->InvalidateBackgroundInRect(handler->GetExtent());
  return true;
}

template <class Doc>
bool DocElevationTints<Doc>::IsDemTiffFlagged() const {
  const GsiDem* handler = Self().GetDemHandler(LK_DEM_TIFF);
  return handler && handler->HasDecimetreMesh();
}

template <class Doc>
int DocElevationTints<Doc>::ShowElevationDisplayDialog(int kind, int mode, QWidget* parent) {
  const ElevationDialogRunner& runner = ElevationDialogSlot();
  if (!runner) return 0;
  const int result = runner(Self(), kind, mode, parent);
  if (result == 1 && IsDemMeshKind(kind)) {
    if (GsiDem* handler = Self().GetDemHandler(kind)) {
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

template <class Doc>
void DocElevationTints<Doc>::MakeDemRank(int kind, DemTintStyle& tint) {
  if (kind == LK_SAL) {
    Self().setSalDemRank(tint);
    return;
  }
  if (GsiDem* set = Self().GetDemHandler(kind)) set->makeDemRank(tint);
}

template class DocElevationTints<CPuxDoc>;
