// Saving a background kind as one cache file of this program: a save dialog in the cache's folder, the
// kind's writer, and the folder remembered or the failure shown.
#include <functional>
#include <string>

#include "document/PuxDoc.h"
#include "elevation/GsiDem.h"
#include "formats/kbn/Kbn.h"
#include "platform/Sjis.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

struct CacheFileForm {
  const char* defaultExt;
  std::string filter;
  int folder;  // the data folder the dialog starts in and a written cache sets
};

using CacheWriter = std::function<FileResult(const char* path)>;

void SaveCacheFile(CPuxDoc& doc, const CacheFileForm& form, const CacheWriter& write) {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.overwritePrompt = true;
  request.defaultExt = form.defaultExt;
  request.filter = form.filter;
  request.initialFolder = doc.GetDataFolder(form.folder);
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK || chosen.paths.empty()) return;
  const std::string& path = chosen.paths.front();
  const FileResult result = write(path.c_str());
  if (result == FR_SUCCESS) {
    doc.SetDataFolder(form.folder, GetFileFolder(path.c_str()));
  } else {
    ShowFileError(result, path.c_str());
  }
}

}  // namespace

void CPuxDoc::SaveDemCache(int kind) {
  GsiDem* dem = GetDemHandler(kind);
  if (!dem) return;
  const CacheFileForm form{"vne", "VeldeNoka用 標高メッシュ (*.vne)|*.vne||"_sj, DF_VNE};
  SaveCacheFile(*this, form, [dem](const char* path) { return dem->WriteVne(path); });
}

void CPuxDoc::SaveKbnCache(int kind) {
  Kbn* set = GetKbnSet(kind);
  if (!set) return;
  const CacheFileForm form{"vnk", "VeldeNoka用 基盤地図情報 (*.vnk)|*.vnk||"_sj, DF_VNK};
  SaveCacheFile(*this, form, [set](const char* path) { return set->WriteVnk(path); });
}
