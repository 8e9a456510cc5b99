// The standard tool's clicks and the rectangle tool's drags, by the view's command mode: attribute forms,
// link files, callouts and web maps at a point; files opened or closed by their frames in a rectangle.
#include <algorithm>

#include "document/DocViewHooks.h"
#include "view/track/EditCommandMode.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenRecords.h"
#include "util/Messages.h"
#include "util/ShellUtil.h"

namespace {

// Lets the user drag in any direction: the corners (5, 1) and (2, 4) give the rectangle 2, 1, 5,
// 4.
MapRect OrderedClickRect(const MapPoint& p1, const MapPoint& p2) {
  return MapRect{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
}

// The standard attribute item that names a feature's link file.
constexpr int kLinkFileItem = 6;

// The order in which a click tries the kinds for attribute forms.
constexpr int kAttributeKindOrder[] = {GEOM_POINT, GEOM_TEXT, GEOM_LINE, GEOM_POLYGON};

}  // namespace

// ---- Attribute forms and link files ---------------------------------------------------------------------------

bool CPuxDoc::EditAttributesAt(const MapPoint& p) {
  // An edit layer is required even when the selection target below searches beyond it.
  PuxData* edit = EditLayerOrNull();
  if (!edit) return false;
  std::vector<NearestFeatures> found;
  if (m_pHooks && m_pHooks->GetSelectionTarget() == 1) {
    for (int kind : kAttributeKindOrder) {
      // The first kind with a hit ends the search, so a point close to the click wins over the
      // polygon beneath it.
      if (FindNearestFeatures(kind, p, found) > 0) break;
    }
  } else {
    if (!edit->IsVisible()) return false;
    // The result of SetPickRect is the starting value of best for SelectByType, so it has to be
    // called first.
    double best = edit->SetPickRect(p, 16.0);
    NearestFeatures record;
    record.layer = edit;
    edit->SelectByType(edit->GetGeomType(), p, best, record.ids);
    if (!record.ids.empty()) found.push_back(std::move(record));
  }
  if (found.empty()) {
    ReportNothingFound(0);
    return false;
  }
  for (const NearestFeatures& record : found) {
    PuxData* layer = record.layer;
    for (int id : record.ids) {
      // The forms open one after another for all features found. One that returns false causes no
      // repaint and no change count, and the next still opens.
      if (!layer->EditFeatureAttributes(layer->GetGeomType(), id)) continue;
      MapRect r;
      // Only the feature's own rectangle is repainted, and it is asked for after the edit.
      if (m_pHooks && layer->GetFeatureRect(r, id)) m_pHooks->InvalidateLayersInRects({r});
      layer->RefreshAttributeWindows(nullptr);
      layer->SetModifiedCount(layer->GetModifiedCount() + 1);
      UpdateFrameTitle();
    }
  }
  // True means that something was found, even if every form was cancelled.
  return true;
}

int CPuxDoc::FindFeaturesAtPoint(const MapPoint& p, std::vector<NearestFeatures>& found) {
  // Returns the count for the first kind that has a hit. Texts are not tried here, unlike in
  // kAttributeKindOrder.
  for (int kind : {GEOM_POINT, GEOM_LINE, GEOM_POLYGON}) {
    const int n = FindNearestFeatures(kind, p, found);
    if (n > 0) return n;
  }
  return 0;
}

bool CPuxDoc::OpenLinkFilesAt(const MapPoint& p) {
  if (m_userLayers.empty()) return false;
  std::vector<NearestFeatures> found;
  if (FindFeaturesAtPoint(p, found) == 0) {
    ReportNothingFound(0);
    return false;
  }
  for (const NearestFeatures& record : found) {
    // The link file name is read from the attributes of a Gen layer, so features of other layers
    // are skipped.
    const auto* gen = dynamic_cast<const Gen*>(record.layer);
    if (!gen) continue;
    for (int id : record.ids) {
      const GENATR* attr = gen->GetAttribute(id);
      // Each found feature with a link opens its own file. A missing record or an empty name is
      // passed over silently, and the click still counts as handled.
      if (attr && !attr->texts[kLinkFileItem].empty()) OpenUrlOrFile(attr->texts[kLinkFileItem].c_str());
    }
  }
  return true;
}

// ---- Dispatch -------------------------------------------------------------------------------------------------

void CPuxDoc::OnStandardToolClick(const MapPoint& p) {
  // Without hooks the mode is CM_NONE. The cases below use the hooks untested, so CM_NONE must
  // stay distinct from their modes and outside the web map range.
  const int mode = m_pHooks ? m_pHooks->GetCommandMode() : CM_NONE;
  switch (mode) {
    case CM_SPLIT_LINE: SplitLineAt(p); break;
    case CM_EDIT_ATTRIBUTES: EditAttributesAt(p); break;
    case CM_INFO_WINDOW: m_pHooks->OpenInfoWindowsAt(p); break;
    case CM_MEASURE_WINDOW: m_pHooks->OpenMeasureWindowAt(p); break;
    case CM_PROFILE_WINDOW: m_pHooks->OpenProfileWindowAt(p); break;
    case CM_LINK_FILES: OpenLinkFilesAt(p); break;
    default:
      if (mode >= CM_WEB_MAP_FIRST && mode <= CM_WEB_MAP_LAST) m_pHooks->OpenWebMapAt(mode, p);
      break;
  }
}

void CPuxDoc::OnAreaRectangle(const MapPoint& p1, const MapPoint& p2) {
  if (!m_pHooks) return;
  switch (m_pHooks->GetCommandMode()) {
    case CM_DOWNLOAD_TILES: m_pHooks->DownloadTilesInRect(p1, p2); break;
    case CM_FRAMED_IMAGES_52: OpenFramedFilesInRect(p1, p2, LK_IMG_GSI2); break;
    case CM_FRAMED_IMAGES_51: OpenFramedFilesInRect(p1, p2, LK_IMG_GSI); break;
    case CM_PRINT_AREA: m_pHooks->SetPrintArea(p1, p2); break;
    // The kind comes from m_nLastDemKind. OpenFramedFilesInRect opens nothing for a value that is
    // neither in its DEM range nor one of its two image kinds.
    case CM_FRAMED_DEM: OpenFramedFilesInRect(p1, p2, m_nLastDemKind); break;
    case CM_CLOSE_DEM_IN_RECT: CloseDemMeshesInRect(p1, p2); break;
    case CM_OPEN_DXF_IN_RECT: OpenDxfFilesInRect(p1, p2); break;
    case CM_CLOSE_FILES_IN_RECT: CloseDxfFilesInRect(p1, p2); break;
    default: break;
  }
}

namespace {

// "%d ファイルが選択されました。\n\n読み込みますか？" answered Yes.
bool ConfirmFramedFiles(std::size_t count) {
  // The count is cast because %d expects an int, not a size_t.
  return vn::AfxMessageBox(
             FormatMessageText("%d ファイルが選択されました。\n\n読み込みますか？"_sj, static_cast<int>(count)),
             vn::MB_YESNO | vn::MB_ICONWARNING) == vn::IDYES;
}

}  // namespace

void CPuxDoc::OpenFramedFilesInRect(const MapPoint& p1, const MapPoint& p2, int kind) {
  if (!m_pHooks) return;
  const std::vector<std::string> paths = m_pHooks->FramedFilesInRect(OrderedClickRect(p1, p2));
  if (paths.empty()) return;
  // LK_IMG_GSI files open without a question; every other kind needs a Yes first.
  if (kind != LK_IMG_GSI && !ConfirmFramedFiles(paths.size())) return;
  if (kind >= LK_DEM_GML1 && kind <= LK_DEM_LASER) {
    OpenDemFiles(paths, kind);
  } else if (kind == LK_IMG_GSI) {
    OpenImageGsi(paths);
  } else if (kind == LK_IMG_GSI2) {
    // The newly framed images replace those opened before.
    const std::vector<PuxData*> replaced(m_imgGsi2.begin(), m_imgGsi2.end());
    // The old images close only after a non-empty selection and a Yes, so an empty drag or a No
    // leaves them open. The list is passed as a copy because closing concerns the very layers that
    // m_imgGsi2 holds.
    CloseRasterLayers(LK_IMG_GSI2, replaced);
    OpenImageGsi2(paths);
  }
}

void CPuxDoc::OpenDxfFilesInRect(const MapPoint& p1, const MapPoint& p2) {
  if (!m_pHooks) return;
  const std::vector<std::string> paths = m_pHooks->FramedFilesInRect(OrderedClickRect(p1, p2));
  if (paths.empty() || !ConfirmFramedFiles(paths.size())) return;
  // Taken before the loop, since the first file opened would already change the answer.
  const bool wasEmpty = IsDocumentEmpty();
  const std::size_t before = m_dxfLayers.size();
  for (const std::string& path : paths) {
    // A true result leaves out this file only; the loop goes on with the next.
    if (CheckBackgroundOpen(path.c_str(), LK_DXF)) continue;
    // Unscaled coordinates in JGD2011, the plane zone from the first digits of the file name.
    OpenDxf(path.c_str(), 0, false, 0, true, 0);
  }
  // The follow-up runs once for the whole batch, and only if the list grew. With 2 layers before
  // and 5 after, it is called once, not three times.
  if (m_dxfLayers.size() > before) OnBackgroundLayerOpened(wasEmpty, false);
}
