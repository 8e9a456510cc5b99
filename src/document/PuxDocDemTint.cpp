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

// The static sits inside the function, so it is built on the first call. A runner can therefore be
// registered during another file's static initialisation without depending on the order. The one
// slot serves every CPuxDoc.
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

// Returns a pointer into the tile manager, the SAL drawer or the mesh handler, so use it only
// while that owner lives. Null means either that the kind has no elevation tint or that its owner
// is absent.
template <class Doc>
const DemTintStyle* DocElevationTints<Doc>::GetElevationTintSettings(int kind) const {
  const Doc& doc = Self();
  if (doc.IsDemTileKind(kind)) {
    const GsimapLayer* record = doc.GetGsimapRecord(doc.TileRecordIndex(kind));
    return record ? record->GetGsimapManager()->GetTintStyle() : nullptr;
  }
  if (kind == LK_SAL) return doc.m_pSalDraw ? &doc.m_pSalDraw->GetTint() : nullptr;
  if (IsDemMeshKind(kind)) {
    const GsiDem* handler = doc.GetDemHandler(kind);
    return handler ? &handler->GetTint() : nullptr;
  }
  return nullptr;
}

// True means the new tint was taken and applied; false means there was no owner for the kind or
// the owner's setter refused, and then nothing is redrawn. The tint getter above picks the owner
// by the same order of tests.
template <class Doc>
bool DocElevationTints<Doc>::SetElevationTintSettings(const DemTintStyle& tint, int kind, QWidget* parent) {
  Doc& doc = Self();
  if (doc.IsDemTileKind(kind)) {
    GsimapLayer* record = doc.GetGsimapRecord(doc.TileRecordIndex(kind));
    if (!record || !record->GetGsimapManager()->SetTintStyle(tint)) return false;
    // The flag is set outside the hook test, so a document without a view still knows its
    // background is out of date.
    doc.m_bBackgroundImageDirty = true;
    if (doc.m_pHooks) doc.m_pHooks->InvalidateView();
    return true;
  }
  if (kind == LK_SAL) {
    // An equal tint counts as no change and returns before any reshading starts.
    if (!doc.m_pSalDraw || doc.m_pSalDraw->GetTint() == tint) return false;
    doc.SetSalElevationTint(tint, parent);
    return true;
  }
  // A kind outside the mesh range gives a null handler and so leaves through the same false return
  // as a missing one.
  GsiDem* handler = IsDemMeshKind(kind) ? doc.GetDemHandler(kind) : nullptr;
  if (!handler || !handler->SetDisplaySettings(tint)) return false;
  // No return may be added between here and EndWaitCursor, or the wait cursor would stay on.
  if (doc.m_pHooks) doc.m_pHooks->BeginWaitCursor();
  handler->ShadeAll(parent);
  doc.m_bBackgroundImageDirty = true;
  if (doc.m_pHooks) {
    doc.m_pHooks->InvalidateBackgroundInRect(handler->GetExtent());
    doc.m_pHooks->EndWaitCursor();
  }
  return true;
}

// 0 is also the answer for a kind other than LK_DEM_LASER or a missing handler, so it does not
// prove that a handler exists.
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
  Doc& doc = Self();
  GsiDem* handler = kind == LK_DEM_LASER ? doc.GetDemHandler(kind) : nullptr;
  // The settings are stored first, and only when that succeeds are they passed on to the meshes
  // and the handler's extent repainted.
  if (!handler || !handler->SetIntervalSettings(tint)) return false;
  handler->ApplySettingsToMeshes();
  doc.m_bBackgroundImageDirty = true;
  if (doc.m_pHooks) doc.m_pHooks->InvalidateBackgroundInRect(handler->GetExtent());
  return true;
}

template <class Doc>
bool DocElevationTints<Doc>::IsDemTiffFlagged() const {
  const GsiDem* handler = Self().GetDemHandler(LK_DEM_TIFF);
  return handler && handler->HasDecimetreMesh();
}

// Returns the runner's own result, or 0 when no runner is registered. Only result 1 on a mesh kind
// goes on to open the legend.
template <class Doc>
int DocElevationTints<Doc>::ShowElevationDisplayDialog(int kind, int mode, QWidget* parent) {
  const ElevationDialogRunner& runner = ElevationDialogSlot();
  if (!runner) return 0;
  const int result = runner(Self(), kind, mode, parent);
  if (result == 1 && IsDemMeshKind(kind)) {
    if (GsiDem* handler = Self().GetDemHandler(kind)) {
      const RECT* place = nullptr;
      RECT rect{};
      // The rectangle is copied before OpenLegend so that the place does not depend on the old
      // window surviving that call. Without a floating legend, place stays null.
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
  // Without a handler the caller's tint is left as it came in.
  if (GsiDem* set = Self().GetDemHandler(kind)) set->makeDemRank(tint);
}

// The member templates are defined in this source file, so this instantiation is what other files
// link to. Another document type would need its own line here.
template class DocElevationTints<CPuxDoc>;
