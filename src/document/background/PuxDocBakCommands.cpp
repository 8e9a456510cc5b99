// The background map menu: each command asks its chooser for a kind, then hands the kind to the file or
// folder opener, the close list or the map-area tool that serves it.
#include <string>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/background/BackgroundUi.h"
#include "layer/LayerKind.h"
#include "layer/PuxData.h"
#include "platform/Sjis.h"
#include "platform/CommandRouter.h"
#include "platform/MessageBox.h"
#include "resources/ResourceIds.h"

namespace {

// The chooser's title-bar close.
constexpr int kChooserCancelled = vn::IDCANCEL;

// Works on the order of the kinds: whatever is numbered between these two counts as an area kind,
// so a kind inserted there joins in.
bool IsAreaElevationKind(int kind) { return kind >= LK_DEM_GML1 && kind <= LK_DEM_LASER; }

}  // namespace

void CPuxDoc::OnOpenBackgroundVector() {
  QWidget* parent = m_pHooks ? m_pHooks->GetMainWindow() : nullptr;
  // Without hooks the chooser still runs, only with no parent window. A cancelled one has no case
  // of its own and ends in the default branch.
  const int kind = BackgroundUi::Get().RunChooser(BackgroundUi::Chooser::kVectorOpen, *this, parent);
  switch (kind) {
    case LK_CHOOSE_VNK:
    case LK_BKL:
    case LK_SHP_LATLON:
    case LK_SHP_PLANE:
    case LK_SHP_UTM:
    case LK_DM: OpenFilesOfType(kind); return;
    case LK_KKD:
    case LK_SAL:
    case LK_KBN:
    case LK_KBN2500:
    case LK_KBN25000: OpenFrameworkFolders(kind); return;
    case LK_DXF: {
      // A closed dialog also answers DXF_ON_MAP, so only an explicit choice by name leads to the
      // file opener.
      if (BackgroundUi::Get().AskDxfChoice(parent) != BackgroundUi::DXF_ON_MAP) {
        OpenFilesOfType(LK_DXF);
        return;
      }
      if (!m_pHooks) return;
      // The folder is a local copy, stored back once the call returns, so that a folder changed by
      // the tool becomes the next starting point. The raster and elevation commands do the same.
      std::string folder = GetDataFolder(DF_DXF);
      m_pHooks->StartDxfReadArea(folder);
      SetDataFolder(DF_DXF, folder);
      return;
    }
    default: return;
  }
}

void CPuxDoc::OnCloseBackgroundVector() {
  QWidget* parent = m_pHooks ? m_pHooks->GetMainWindow() : nullptr;
  const int kind = BackgroundUi::Get().RunChooser(BackgroundUi::Chooser::kVectorClose, *this, parent);
  if (kind == kChooserCancelled) return;
  if (kind == LK_DXF) {
    // Closing on the map hands the tool the paths of all open DXF layers. The choice by name
    // leaves this block and shares the close list with the other kinds.
    if (BackgroundUi::Get().AskDxfChoice(parent) == BackgroundUi::DXF_ON_MAP) {
      std::vector<std::string> paths;
      paths.reserve(m_dxfLayers.size());
      for (const PuxData* layer : m_dxfLayers) paths.push_back(layer->GetPathName());
      // Without hooks there is no map to pick on, and the command ends without showing the close
      // list instead.
      if (m_pHooks) m_pHooks->StartDxfCloseArea(paths);
      return;
    }
  }
  BackgroundUi::Get().RunCloseList(*this, kind, parent);
}

void CPuxDoc::OnOpenBackgroundRaster() {
  QWidget* parent = m_pHooks ? m_pHooks->GetMainWindow() : nullptr;
  const int kind = BackgroundUi::Get().RunChooser(BackgroundUi::Chooser::kRasterOpen, *this, parent);
  switch (kind) {
    case LK_CHOOSE_VNK:
    case LK_IMG_JMC:
    case LK_IMG_NRM:
    case LK_IMG_MAP:
    case LK_CHOOSE_IMG_IMW:
    case LK_CHOOSE_IMG_REG:
    case LK_CHOOSE_IMG_PLANE:
    case LK_IMG_KML: OpenFilesOfType(kind); return;
    case LK_IMG_GSI:
    case LK_IMG_GSI2: {
      if (!m_pHooks) return;
      // The two kinds keep separate data folders, so the slot must match the tool started below;
      // the same slot is used for reading and storing.
      const int slot = kind == LK_IMG_GSI ? DF_IMG_GSI : DF_IMG_GSI2;
      std::string folder = GetDataFolder(slot);
      if (kind == LK_IMG_GSI) {
        m_pHooks->StartWatchizuReadArea(folder);
      } else {
        m_pHooks->StartGsimapReadArea(folder);
      }
      SetDataFolder(slot, folder);
      return;
    }
    default: return;
  }
}

void CPuxDoc::OnCloseBackgroundRaster() {
  QWidget* parent = m_pHooks ? m_pHooks->GetMainWindow() : nullptr;
  const int kind = BackgroundUi::Get().RunChooser(BackgroundUi::Chooser::kRasterClose, *this, parent);
  if (kind == kChooserCancelled) return;
  // This kind has no close list: one question closes all of it, and any answer but yes leaves it
  // open.
  if (kind == LK_IMG_GSI2) {
    if (vn::AfxMessageBox("地理院地図（手動で読み込み）を閉じますか？"_sj, vn::MB_YESNO) == vn::IDYES) {
      CloseBackgroundKind(LK_IMG_GSI2);
    }
    return;
  }
  BackgroundUi::Get().RunCloseList(*this, kind, parent);
}

void CPuxDoc::OnOpenElevationMeshes() {
  QWidget* parent = m_pHooks ? m_pHooks->GetMainWindow() : nullptr;
  const int kind = BackgroundUi::Get().RunChooser(BackgroundUi::Chooser::kDemOpen, *this, parent);
  // A cancelled chooser leaves the kind an area tool still running reads its rectangle with.
  if (kind == kChooserCancelled) return;
  // Set before the kinds part ways, so kinds opened as files replace the remembered one too, and
  // an area tool finds it in place when it starts.
  m_nLastDemKind = kind;
  if (kind == LK_CHOOSE_VNE || kind == LK_DEM_ASTER || kind == LK_DEM_TIFF) {
    OpenFilesOfType(kind);
    return;
  }
  // The folder lookup below is reached by area kinds only; other codes stop here, as does a
  // document without hooks.
  if (!IsAreaElevationKind(kind) || !m_pHooks) return;
  const int slot = DataFolderForKind(kind);
  std::string folder = GetDataFolder(slot);
  m_pHooks->StartDemReadArea(folder, kind);
  SetDataFolder(slot, folder);
}

void CPuxDoc::OnCloseElevationMeshes() {
  QWidget* parent = m_pHooks ? m_pHooks->GetMainWindow() : nullptr;
  const int kind = BackgroundUi::Get().RunChooser(BackgroundUi::Chooser::kDemClose, *this, parent);
  if (kind == kChooserCancelled) return;
  // Closing remembers its kind as opening does, and must do so before the area tool starts.
  m_nLastDemKind = kind;
  if (IsAreaElevationKind(kind)) {
    GsiDem* handler = GetDemHandler(kind);
    // With no handler for the kind there are no meshes to pick from, so the command ends quietly.
    if (handler && m_pHooks) m_pHooks->StartDemCloseArea(handler);
    return;
  }
  if (kind == LK_DEM_ASTER || kind == LK_DEM_TIFF) {
    BackgroundUi::Get().RunCloseList(*this, kind, parent);
  }
}

void CPuxDoc::OnSaveBackgroundAs() {
  QWidget* parent = m_pHooks ? m_pHooks->GetMainWindow() : nullptr;
  const int kind = BackgroundUi::Get().RunChooser(BackgroundUi::Chooser::kSave, *this, parent);
  // Both ranges include their ends and rest on the order of the kinds. A code outside the two
  // saves nothing, which is why no test for cancelling stands here.
  if (kind >= LK_KBN && kind <= LK_KBN25000) {
    SaveKbnCache(kind);
  } else if (kind >= LK_DEM_FIRST && kind <= LK_DEM_LAST) {
    SaveDemCache(kind);
  }
}

// The handlers capture this document, so it must outlive their registration in the router.
void CPuxDoc::RegisterBackgroundCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  router.OnCommand(CmdTarget::Document, res::ID_BAK_VEC_OPEN, [this](int) { OnOpenBackgroundVector(); });
  router.OnCommand(CmdTarget::Document, res::ID_BAK_VEC_CLOSE, [this](int) { OnCloseBackgroundVector(); });
  router.OnCommand(CmdTarget::Document, res::ID_BAK_RAS_OPEN, [this](int) { OnOpenBackgroundRaster(); });
  router.OnCommand(CmdTarget::Document, res::ID_BAK_RAS_CLOSE, [this](int) { OnCloseBackgroundRaster(); });
  router.OnCommand(CmdTarget::Document, res::ID_BAK_DEM_OPEN, [this](int) { OnOpenElevationMeshes(); });
  router.OnCommand(CmdTarget::Document, res::ID_BAK_DEM_CLOSE, [this](int) { OnCloseElevationMeshes(); });
  router.OnCommand(CmdTarget::Document, res::ID_BAK_SAVE_AS, [this](int) { OnSaveBackgroundAs(); });
  router.OnCommand(CmdTarget::Document, res::ID_TILE_OPEN, [this](int) { OnOpenTileMap(); });
  router.OnCommand(CmdTarget::Document, res::ID_TILE_CLOSE, [this](int) { OnCloseTileMap(); });
  // Each command registered above also needs its update handler; a new command has to be added to
  // both places.
  for (int id : {res::ID_BAK_VEC_OPEN, res::ID_BAK_VEC_CLOSE, res::ID_BAK_RAS_OPEN, res::ID_BAK_RAS_CLOSE,
                 res::ID_BAK_DEM_OPEN, res::ID_BAK_DEM_CLOSE, res::ID_BAK_SAVE_AS, res::ID_TILE_OPEN,
                 res::ID_TILE_CLOSE}) {
    RegisterCommandUpdate(router, id);
  }
}
