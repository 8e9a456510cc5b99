// Images dropped on the map become points of the point edit layer; the edit layer split into user layers
// by attribute value.
#include <string>
#include <vector>

#include "document/imports/DataImporter.h"
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/UserLayerFactory.h"
#include "layer/FindRequest.h"
#include "layer/PuxData.h"
#include "layer/PuxUndo.h"
#include "platform/MessageBox.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "raster/RasWorldFile.h"
#include "util/PathUtil.h"

namespace {

constexpr const char* kSplitUndoNameUtf8 = "属性別にレイヤ振り分け";

}  // namespace

// Image files dropped on the map become points of the point edit layer: photos with a GPS position go to
// the photo import, the others to the cursor position (creating the point layer "無題" when no user layer
// is open).
void CPuxDoc::OnDropFiles(const std::vector<std::string>& dropped) {
  // An image that brings its own place (a world file or a corner file beside it) opens as an image layer
  // in that place; the others become points.
  std::vector<std::string> placed, imagePaths;
  for (const std::string& path : dropped) {
    std::string worldFile;
    const bool hasPlace = FindWorldFile(path.c_str(), worldFile) ||
                          vn::PathExists(ChangeFileExt(path.c_str(), ".imw").c_str());
    (hasPlace ? placed : imagePaths).push_back(path);
  }
  if (!placed.empty()) OpenImageNrm(placed);
  if (imagePaths.empty()) return;
  MapPoint at;
  if (!m_pHooks || !m_pHooks->GetCursorMapPos(at)) return;
  if (m_userLayers.empty()) NewUserLayer("無題"_sj, LK_GEN, GEOM_POINT, 0);
  PuxData* edit = EditLayerOrNull();
  if (!edit || edit->IsReadOnly()) return;
  if (edit->GetGeomType() != GEOM_POINT) {
    vn::AfxMessageBox("編集レイヤが点データのレイヤではありません。\n編集レイヤを点データのレイヤに変更して下さい。\n"_sj);
    return;
  }
  if (IsEditLayerChartShown()) {
    vn::AfxMessageBox("編集レイヤのグラフ表示中は点データの追加はできせん。\nグラフ表示解除を実行して下さい。\n"_sj);
    return;
  }
  std::vector<std::string> photos;
  std::vector<MapRect> added;
  for (const std::string& path : imagePaths) {
    // Without the photo reader no image has a known position: every one goes to the cursor.
    const FileResult position = m_pImporter ? m_pImporter->ReadPhotoPosition(path.c_str()) : FR_NO_EXIF;
    if (position == FR_SUCCESS) {
      photos.push_back(path);
      continue;
    }
    if (edit->AddPoint(at, path.c_str()) <= 0) continue;
    added.push_back(MapRect{at.x, at.y, at.x, at.y});
    edit->SetModifiedCount(edit->GetModifiedCount() + 1);
    SetDataFolder(DF_CAMERA, GetFileFolder(path.c_str()));
  }
  const bool imported = !photos.empty() && m_pImporter->ImportPhotoPoints(photos);
  if (imported || added.empty()) return;
  edit->RefreshAttributeWindows(nullptr);
  edit->UpdateExtent();
  UpdateFrameTitle();
  m_pHooks->InvalidateLayersInRects(added);
}

// Moves the edit layer's features whose item (search mode 0: attribute text; else the attached table's
// column) equals an entry's value into the entry's layer, made when no such layer exists.
void CPuxDoc::SplitEditLayerByAttribute(int searchMode, int item, const std::vector<SplitEntry>& entries) {
  PuxData* edit = EditLayerOrNull();
  if (!edit) return;
  const std::string undoName = vn::Utf8ToSjis(kSplitUndoNameUtf8);
  if (PuxUndo* undo = edit->GetUndoLog()) undo->BeginGroup(undoName.c_str(), true);
  FindRequest request;
  request.silent = 1;
  request.kind = 1;
  request.caseSensitive = 1;
  request.conds[0].item = item;
  request.conds[0].match = 2;
  for (const SplitEntry& entry : entries) {
    request.conds[0].value = entry.value;
    edit->ResetSelection();
    const int found = searchMode == 0 ? edit->FindByString(request) : edit->SelectTableMatches(request);
    if (found <= 0) continue;
    // The receiving layer: a plain user layer of the same geometry named like the entry. The edit layer
    // itself never receives: its features would come back as copies of themselves.
    PuxData* target = nullptr;
    for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
      PuxData* layer = *it;
      if (layer == edit || layer->IsGroup() || layer->GetGeomType() != edit->GetGeomType()) continue;
      if (EqualNoCaseSjis(GetFileBaseName(layer->GetPathName().c_str()), entry.layerName)) {
        target = layer;
        break;
      }
    }
    if (target) {
      m_pLayerFactory->CopySelectedFeatures(*target, *edit, undoName.c_str());
      target->ResetSelection();
      target->SetModifiedCount(target->GetModifiedCount() + 1);
      target->UpdateExtent();
      target->RefreshAttributeWindows(nullptr);
    } else {
      CopyToNewUserLayer(edit, entry.layerName.c_str());
    }
    edit->DeleteSelected(0);
  }
  edit->SetModifiedCount(edit->GetModifiedCount() + 1);
  edit->UpdateExtent();
  edit->RefreshAttributeWindows(nullptr);
  UpdateFrameTitle();
  m_bLayerImageDirty = true;
  if (m_pHooks) m_pHooks->UpdateAllViews();
}
