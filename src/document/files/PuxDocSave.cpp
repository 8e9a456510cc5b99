// Saving user layers and their joined tables, the position files of moved images, and the questions asked
// before the document's data are given up. Every writer replaces its file only after a complete write, so
// a failed or cancelled save leaves the previous file as it was.
#include <memory>
#include <vector>

#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "layer/PuxUndo.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/files/RecentFileList.h"
#include "platform/Sjis.h"
#include "raster/Ras.h"
#include "userlayer/Gen.h"
#include "userlayer/table/JoinedCsv.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

constexpr const char* kJoinedCsvFilterUtf8 = "カンマ区切りテキストファイル (*.csv, *.txt)|*.csv;*.txt||";

bool IsImportedShpKind(int kind) {
  return kind == LK_GEN_SHP_LATLON || kind == LK_GEN_SHP_PLANE || kind == LK_GEN_SHP_UTM;
}

// What there is to save: the DBF records of a Shapefile-backed layer, the features of any other.
int CountDataToSave(const PuxData* layer) {
  return layer->GetKind() == LK_GENEX ? layer->GetJoinedRecordCount() : layer->GetFeatureCount();
}

void ClearUndoLogs(PuxData* layer) {
  if (PuxUndo* undo = layer->GetUndoLog()) undo->Clear();
  if (PuxUndo* redo = layer->GetRedoLog()) redo->Clear();
}

// The checks every save makes first; false after the refusal was shown.
bool CheckLayerCanBeSaved(const PuxData* layer) {
  if (CountDataToSave(layer) == 0) {
    ShowWarning("%s には保存するデータがありません。"_sj, layer->GetName().c_str());
    return false;
  }
  if (layer->IsReadOnly()) {
    ShowWarning("%s は読み取り専用レイヤです。"_sj, layer->GetName().c_str());
    return false;
  }
  return true;
}

void ShowLockedByOther(const char* path) {
  ShowWarning("他のプログラムによって上書き禁止でファイルが開かれています。\n\n%s"_sj, path);
}

int AskYesNoCancelWarning(const std::string& text) {
  return vn::AfxMessageBox(text, vn::MB_YESNOCANCEL | vn::MB_ICONWARNING);
}

int WriteLayerInDegrees(const CPuxDoc& doc, PuxData* layer, const char* path, bool binary) {
  // The files always hold degrees; the Web-Mercator form is restored whatever the writer gives.
  if (!doc.IsLatLonDisplay()) layer->MercatorToLatLon();
  const FileResult result = binary ? layer->WriteBinary(path) : layer->Write(path);
  if (!doc.IsLatLonDisplay()) layer->LatLonToMercator();
  return result;
}

// A table joined from a Shapefile's DBF offered for saving as a CSV file of its own.
void SaveJoinedTableAfterImport(CPuxDoc& doc, PuxData* layer) {
  auto* gen = dynamic_cast<Gen*>(layer);
  if (!gen || gen->GetJoinedRecordCount() == 0 || gen->GetJoinedKey() != JOIN_BY_DBF) return;
  const std::string attributeCsv = ChangeFileExt(layer->GetPathName().c_str(), "csv");
  ShowWarning(
      "次に、結合しているCSVデータを保存することができます。\nこのCSVデータはシェープファイルから自動的に作成したもの"
      "です。\n\n保存にあたっては、VeldeNokaの属性ファイル（%s）\nとは別に保存して下さい。"_sj,
      attributeCsv.c_str());
  const std::string& table = gen->GetJoinedPath();
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.overwritePrompt = true;
  request.defaultExt = "csv";
  request.defaultName = GetFileFolder(table.c_str()) + GetFileBaseName(table.c_str()) + "_1.csv";
  request.filter = vn::Utf8ToSjis(kJoinedCsvFilterUtf8);
  request.title = "結合しているCSVデータの保存"_sj;
  request.initialFolder = doc.GetDataFolder(DF_CSV);
  request.fileNameOk = [attributeCsv](const std::string& path) {
    if (!EqualNoCaseSjis(path, attributeCsv)) return true;
    ShowWarning("VeldeNokaの属性ファイル（%s）とは別に保存して下さい。"_sj, attributeCsv.c_str());
    return false;
  };
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK) return;
  const std::string& path = chosen.paths.front();
  const FileResult result = gen->SaveJoinedCsv(path.c_str(), 1, false);
  if (result != FR_SUCCESS) {
    ShowSaveError(result, path.c_str());
    return;
  }
  gen->SetJoinedPath(path.c_str());
  gen->SetJoinedKey(JOIN_BY_USERID);
  doc.SetDataFolder(DF_CSV, GetFileFolder(path.c_str()));
}

}  // namespace

// Saves to the layer's own file (asking for a name when it has none or is an import): 1 saved, 2
// cancelled or failed (reported), 7 refused before any dialog (empty, read-only, locked; reported).
int CPuxDoc::SaveLayer(PuxData* layer) {
  if (!layer) return SAVE_REFUSED;
  if (!CheckLayerCanBeSaved(layer)) return SAVE_REFUSED;
  const std::string path = layer->GetPathName();
  if (layer->IsFileLockedByOther(path.c_str())) {
    ShowLockedByOther(path.c_str());
    return SAVE_REFUSED;
  }
  const int kind = layer->GetKind();
  if (layer->IsNewLayer() || (kind != LK_VNT_V3 && kind != LK_VNT && kind != LK_GEN && kind != LK_GENEX)) {
    return SaveLayerAs(layer);
  }
  // A binary layer saved over its own file keeps its picture and link paths absolute.
  const bool binary = kind == LK_VNT_V3 || kind == LK_VNT;
  const int result = WriteLayerInDegrees(*this, layer, binary ? nullptr : path.c_str(), binary);
  if (result != FR_SUCCESS) {
    ShowSaveError(static_cast<FileResult>(result), path.c_str());
    return SAVE_FAILED;
  }
  layer->SetModifiedCount(0);
  ClearUndoLogs(layer);
  layer->RenewFileHold();
  UpdateFrameTitle();
  if (kind == LK_GENEX) layer->RefreshAttributeWindows(nullptr);
  return SAVE_DONE;
}

int CPuxDoc::SaveLayerAs(PuxData* layer) {
  if (!layer) return SAVE_REFUSED;
  if (!CheckLayerCanBeSaved(layer)) return SAVE_REFUSED;
  const int kind = layer->GetKind();
  const std::string& current = layer->GetPathName();
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.overwritePrompt = true;
  request.initialFolder = GetDataFolder(DF_GEN);
  if (kind == LK_VNT_V3) {
    request.defaultName = GetFileNameExt(current.c_str());
    request.defaultExt = "vnt";
    request.filter = "VeldeNokaバイナリデータ (*.vnt)|*.vnt||"_sj;
  } else if (kind == LK_GENEX) {
    request.defaultName = GetFileNameExt(current.c_str());
    request.defaultExt = "shp";
    request.filter = "シェープファイル (*.shp)|*.shp||"_sj;
  } else {
    request.defaultName = GetFileBaseName(current.c_str());
    request.defaultExt = "gen";
    request.filter = "Generate形式 (*.gen)|*.gen|VeldeNokaバイナリデータ (*.vnt)|*.vnt||"_sj;
  }
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK) return SAVE_FAILED;
  const std::string path = chosen.paths.front();
  if (!layer->IsNewLayer() && layer->IsFileLockedByOther(path.c_str())) {
    ShowLockedByOther(path.c_str());
    return SAVE_REFUSED;
  }
  bool binary = false;
  if (kind == LK_VNT_V3) {
    binary = true;
  } else if (kind != LK_GENEX) {
    // A name typed with one of the two extensions says the format, whatever filter is chosen: a ".vnt"
    // holding text would open as a text layer and then be saved as text again.
    const std::string ext = GetFileExt(path.c_str());
    if (EqualNoCaseSjis(ext, ".vnt")) {
      binary = true;
    } else if (!EqualNoCaseSjis(ext, ".gen")) {
      binary = chosen.filterIndex == 2;
    }
  }
  const int result = WriteLayerInDegrees(*this, layer, path.c_str(), binary);
  if (result != FR_SUCCESS) {
    ShowSaveError(static_cast<FileResult>(result), path.c_str());
    return SAVE_FAILED;
  }
  layer->SetModifiedCount(0);
  ClearUndoLogs(layer);
  layer->SetPathName(path.c_str());
  layer->SetNewLayer(false);
  layer->RenewFileHold();
  // The kind follows the file written, so that the next save writes the same format: a binary image is
  // LK_VNT (LK_VNT_V3 stays), a text file LK_GEN.
  if (kind != LK_VNT_V3 && kind != LK_GENEX) layer->SetKind(binary ? LK_VNT : LK_GEN);
  UpdateFrameTitle();
  RefreshLayerWindows(false);
  if (kind == LK_GENEX) layer->RefreshAttributeWindows(nullptr);
  vn::AddToRecentFileList(path);
  SetDataFolder(DF_GEN, GetFileFolder(path.c_str()));
  SaveJoinedTableAfterImport(*this, layer);
  return SAVE_DONE;
}

// A joined table made from an imported Shapefile's DBF has no file of its own yet: offer to save it now,
// under any name but that of the layer's own attribute file.

int CPuxDoc::SaveJoinedCsvAs(PuxData* layer, bool wholeTable) {
  auto* gen = dynamic_cast<Gen*>(layer);
  if (!gen) return SAVE_FAILED;
  const std::string& table = gen->GetJoinedPath();
  std::string name = GetFileNameExt(table.c_str());
  if (!wholeTable) name = GetFileBaseName(table.c_str()) + "_1" + GetFileExt(table.c_str());
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.overwritePrompt = true;
  request.defaultExt = "csv";
  request.defaultName = name;
  request.filter = vn::Utf8ToSjis(kJoinedCsvFilterUtf8);
  request.title = "結合しているCSVデータの保存"_sj;
  request.initialFolder = GetDataFolder(DF_CSV);
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK) return SAVE_FAILED;
  const std::string& path = chosen.paths.front();
  const FileResult result = gen->SaveJoinedCsv(path.c_str(), wholeTable ? 1 : 0, false);
  if (result != FR_SUCCESS) {
    ShowSaveError(result, path.c_str());
    return SAVE_FAILED;
  }
  if (wholeTable) {
    gen->SetJoinedPath(path.c_str());
    gen->RefreshAttributeWindows(nullptr);
  }
  SetDataFolder(DF_CSV, GetFileFolder(path.c_str()));
  return SAVE_DONE;
}

bool CPuxDoc::QuerySaveJoinedCsv(PuxData* layer) {
  if (!layer || layer->GetJoinedModifiedCount() == 0) return true;
  const std::string text = FormatMessageText(
      "結合CSV  %s\nは変更されています。保存しますか？\n\n保存しない場合は、編集結果が消えてしまいます。"_sj,
      layer->GetJoinedPath().c_str());
  switch (vn::AfxMessageBox(text, vn::MB_YESNOCANCEL)) {
    case vn::IDYES: return SaveJoinedCsvAs(layer, true) == SAVE_DONE;
    case vn::IDNO: return true;
    default: return false;
  }
}

bool CPuxDoc::SaveMovedImages() {
  for (LayerList* list : {&m_imgNrm, &m_imgMap}) {
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      auto* image = dynamic_cast<Ras*>(*it);
      if (!image || image->GetModifiedCount() == 0) continue;
      const FileResult result = image->SaveCornerFile();
      if (result != FR_SUCCESS) {
        ShowFileError(result, image->GetPathName().c_str());
        return false;
      }
    }
  }
  return true;
}

bool CPuxDoc::QuerySaveModified() {
  // One question for a list: Cancel, or a save that does not succeed, keeps the document.
  auto askAndSave = [](const std::vector<PuxData*>& layers, const char* format, const auto& save) {
    if (layers.empty()) return true;
    const int answer = AskYesNoCancelWarning(FormatMessageText(format, static_cast<int>(layers.size())));
    if (answer == vn::IDCANCEL) return false;
    if (answer != vn::IDYES) return true;
    for (PuxData* layer : layers) {
      if (save(layer) != SAVE_DONE) return false;
    }
    return true;
  };
  const auto saveLayer = [this](PuxData* layer) { return SaveLayer(layer); };
  std::vector<PuxData*> edited;
  std::vector<PuxData*> joined;
  for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
    PuxData* layer = *it;
    if (layer->IsGroup() || layer->IsReadOnly()) continue;
    if (layer->GetModifiedCount() != 0) edited.push_back(layer);
    if (layer->GetJoinedModifiedCount() != 0) joined.push_back(layer);
  }
  if (!askAndSave(edited, "編集したレイヤが %d あります。保存しますか？"_sj, saveLayer)) return false;
  if (!askAndSave(joined, "変更した結合CSVが %d あります。保存しますか？"_sj,
                  [this](PuxData* layer) { return SaveJoinedCsvAs(layer, true); })) {
    return false;
  }
  // Collected only now: an import saved by the first question is an import no more.
  std::vector<PuxData*> imported;
  for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
    if (!(*it)->IsGroup() && IsImportedShpKind((*it)->GetKind())) imported.push_back(*it);
  }
  if (!askAndSave(imported, "インポートしたレイヤが %d あります。\nVeldeNokaのデータファイルとして保存しますか？"_sj, saveLayer)) {
    return false;
  }
  const int moved = CountMovedImages();
  if (moved != 0) {
    const int answer =
        AskYesNoCancelWarning(FormatMessageText("位置を変更した画像が %d あります。設定を保存しますか？"_sj, moved));
    if (answer == vn::IDCANCEL) return false;
    if (answer == vn::IDYES && !SaveMovedImages()) return false;
  }
  return true;
}

void CPuxDoc::OnSaveEditLayer() {
  if (PuxData* edit = EditLayerOrNull()) SaveLayer(edit);
}

void CPuxDoc::OnSaveEditLayerAs() {
  if (PuxData* edit = EditLayerOrNull()) SaveLayerAs(edit);
}
