// The elevation openers: height files of one kind read through the kind's reader into the document's
// elevation set of that kind, and ".vne" caches read into the set of the kind they hold.
#include "document/PuxDoc.h"
#include "elevation/DemTextReader.h"
#include "elevation/DemTiffReader.h"
#include "elevation/DemXmlReader.h"
#include "elevation/GsiDem.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// The file reader of an elevation data type (1-13) for `GsiDem::LoadFiles`.
GsiDem::GridReader DemReaderOfType(const GsiDem& set) {
  switch (set.GetType()) {
    case 1: case 2: case 3: case 4: case 13:
      return ReadDemXml;
    case 5: case 9: case 10:
      return ReadLaserText;
    case 6: case 7: case 8:
      return ReadGsiText;
    case 11: case 12:
      return [&set](const std::string& path, int kind, DemGrid& grid) {
        double lon = 0.0, lat = 0.0;
        set.GetAsterOffset(lon, lat);
        return ReadDemTiffFile(path, kind, lon, lat, grid);
      };
    default:
      return {};
  }
}

}  // namespace

int CPuxDoc::OpenDemFiles(const std::vector<std::string>& paths, int kind) {
  if (kind < LK_DEM_FIRST || kind > LK_DEM_LAST || paths.empty()) return 0;
  GsiDem* set = GetDemHandler(kind);
  if (!set) return 0;
  const bool wasEmpty = IsDocumentEmpty();
  const int added = set->LoadFiles(paths, m_bReadingWorkFile, DemReaderOfType(*set));
  if (added == 0) return 0;
  // Elevation is shown once loaded, also from a work file.
  m_displayFlags.place[DisplaySwitchIndex(kind)] = 1;
  if (kind == LK_DEM_ASTER) SetDataFolder(DF_DEMASTER, GetFileFolder(paths.front().c_str()));
  if (kind == LK_DEM_TIFF) SetDataFolder(DF_DEMTIFF, GetFileFolder(paths.front().c_str()));
  AddRasterKindToDrawOrder(kind);
  OnBackgroundLayerOpened(wasEmpty, true);
  return added;
}

int CPuxDoc::OpenVneFiles(const std::vector<std::string>& paths) {
  const bool wasEmpty = IsDocumentEmpty();
  int added = 0;
  for (const std::string& path : paths) {
    const char* p = path.c_str();
    int type = 0;
    const FileResult probe = ProbeVneFile(p, type);
    if (probe != FR_SUCCESS) {
      ShowFileError(probe, p);
      continue;
    }
    if (type < 1 || type > 13) continue;
    const int kind = DemTypeToLayerKind(type);
    GsiDem* set = GetDemHandler(kind);
    if (!set) continue;
    const int read = set->ReadVne(p, m_bReadingWorkFile);
    if (read <= 0) continue;
    added += read;
    m_displayFlags.place[DisplaySwitchIndex(kind)] = 1;
    AddRasterKindToDrawOrder(kind);
    SetDataFolder(DF_VNE, GetFileFolder(p));
  }
  if (added > 0) OnBackgroundLayerOpened(wasEmpty, true);
  return added;
}
