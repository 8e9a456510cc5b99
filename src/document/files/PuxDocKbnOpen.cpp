// The fundamental-geodata openers: GML files of one kind read into the document's set of that kind, and
// ".vnk" caches read into the set of the kind they hold. Each set stands once in the vector drawing order.
#include "document/PuxDoc.h"
#include "formats/kbn/Kbn.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// The document's kind of a cache's set type: 3 basic items, 1 the 2500 level, 2 the 25000 level.
int KbnKindOfVnkType(int setType) {
  switch (setType) {
    case 3: return LK_KBN;
    case 1: return LK_KBN2500;
    case 2: return LK_KBN25000;
    default: return 0;
  }
}

}  // namespace

void CPuxDoc::OpenKbnFiles(const std::vector<std::string>& paths, int kind) {
  Kbn* set = GetKbnSet(kind);
  if (!set || paths.empty()) return;
  const bool wasEmpty = IsDocumentEmpty();
  const int added = set->LoadXmlFiles(paths);
  if (added <= 0) return;
  // A work file brings its own display switches.
  if (!m_bReadingWorkFile) m_displayFlags.place[DisplaySwitchIndex(kind)] = 1;
  AddVectorKindToDrawOrder(kind);
  OnBackgroundLayerOpened(wasEmpty, false);
}

void CPuxDoc::OpenVnkFiles(const std::vector<std::string>& paths) {
  const bool wasEmpty = IsDocumentEmpty();
  for (const std::string& path : paths) {
    const char* p = path.c_str();
    int setType = 0;
    const FileResult probe = ProbeVnkFile(p, &setType);
    if (probe != FR_SUCCESS) {
      ShowFileError(probe, p);
      continue;
    }
    const int kind = KbnKindOfVnkType(setType);
    Kbn* set = GetKbnSet(kind);
    if (!set) continue;
    if (set->ReadVnk(p) <= 0) continue;
    if (!m_bReadingWorkFile) m_displayFlags.place[DisplaySwitchIndex(kind)] = 1;
    AddVectorKindToDrawOrder(kind);
    SetDataFolder(DF_VNK, GetFileFolder(p));
  }
  OnBackgroundLayerOpened(wasEmpty, false);
}
