// Shapefiles imported as user layers: in degrees, in plane rectangular or UTM coordinates, and the boundary
// files of the statistics service. The table joins the layer and, mapped, fills its attributes; the layer
// keeps the kind of its import until it is saved in the system's own format.
#include <memory>
#include <string>
#include <vector>

#include "document/CoordUi.h"
#include "document/DocViewHooks.h"
#include "document/DocWaitCursor.h"
#include "document/PuxDoc.h"
#include "document/UserLayerFactory.h"
#include "document/imports/ImportsUi.h"
#include "formats/shapefile/Shp.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// The whole set with its table; null after the message. The wait cursor covers the reading only: the
// prompts and messages around it keep the arrow.
std::unique_ptr<Shp> ReadShpForImport(const char* path, DocViewHooks* hooks) {
  auto shp = std::make_unique<Shp>();
  FileResult r = FR_SUCCESS;
  {
    DocWaitCursor wait(hooks);
    r = shp->Read(path, true);
  }
  if (r != FR_SUCCESS) {
    ShowFileError(r, path);
    return nullptr;
  }
  return shp;
}

}  // namespace

// Reads just the header, so an unsuitable file is turned down before ReadShpForImport loads the
// whole set. With `degrees` false the extent is not tested, because plane and UTM coordinates are
// not in degrees.
bool CPuxDoc::CheckShpImportFile(const char* path, bool degrees) {
  if (RefuseUnlessKind(path, LK_SHP_LATLON, "シェープファイル ではありません。\n"_sj)) return false;
  Shp header;
  const FileResult r = header.ReadFileHeader(path);
  if (r != FR_SUCCESS) {
    ShowFileError(r, path);
    return false;
  }
  if (degrees && !header.IsExtentGeographic()) {
    ShowWarning(
        "\"%s\" の読み込みを中止しました。\n\nこのファイルの座標形式は、経緯度（度単位）ではありません。\n\n平面直角座標系で開いてみて下さい。\n"_sj,
        path);
    return false;
  }
  return true;
}

// Callers have to check both outcomes. Null comes back with FR_CANCELLED when there is no factory
// or its layer is not a Gen; otherwise the layer is returned even if the conversion failed, and
// only `result` tells.
std::unique_ptr<PuxData> CPuxDoc::NewShpImportLayer(const Shp& shp, int& result) {
  result = FR_CANCELLED;
  if (!m_pLayerFactory) return nullptr;
  std::unique_ptr<PuxData> layer = m_pLayerFactory->CreateUserLayer(false, m_pView);
  auto* gen = dynamic_cast<Gen*>(layer.get());
  if (!gen) return nullptr;
  DocWaitCursor wait(m_pHooks);
  result = gen->ConvertFromShp(shp);
  return layer;
}

// Takes over the layer and remembers the folder of the file only once the document has accepted
// the layer, so a refused import does not change the folder offered later.
bool CPuxDoc::AddImportedLayer(std::unique_ptr<PuxData> layer, LayerKind kind, int folder, const char* path) {
  {
    DocWaitCursor wait(m_pHooks);
    if (!AddUserLayer(std::move(layer), kind)) return false;
  }
  SetDataFolder(folder, GetFileFolder(path));
  return true;
}

// Owns the set so that it can free it halfway: the geometry is converted first, the set is
// dropped, then the attributes are restored from the table.
bool CPuxDoc::AddShpImportLayer(std::unique_ptr<Shp> shp, LayerKind kind) {
  // A copy, because the path is still needed for the error message and the folder after the set is
  // gone.
  const std::string pathName = shp->GetPathName();
  const char* path = pathName.c_str();
  int result = FR_SUCCESS;
  std::unique_ptr<PuxData> layer = NewShpImportLayer(*shp, result);
  // The attribute records and nodes made next reuse the memory of the set, already faulted in, instead of
  // fresh pages.
  shp.reset();
  if (!layer) return false;
  // Runs only after a successful conversion, so the first error is the one reported. The cast
  // holds because NewShpImportLayer returns nothing but a Gen or null.
  if (result == FR_SUCCESS) result = static_cast<Gen&>(*layer).RestoreAttributesFromDbf();
  if (result != FR_SUCCESS) {
    ShowFileError(static_cast<FileResult>(result), path);
    return false;
  }
  return AddImportedLayer(std::move(layer), kind, DF_GENSHP, path);
}

// Each file stands alone: one that fails is skipped and the loop goes on. Success is judged by the
// growth of the layer list, so one added layer out of five files is enough for true.
bool CPuxDoc::ImportShpLatLon(const std::vector<std::string>& paths) {
  ImportsUi::Get().InstallShpTableDialogs();
  const std::size_t before = m_userLayers.size();
  for (const std::string& path : paths) {
    const char* p = path.c_str();
    if (CheckAlreadyOpen(p, LK_GEN) || !CheckShpImportFile(p, true)) continue;
    std::unique_ptr<Shp> shp = ReadShpForImport(p, m_pHooks);
    if (!shp) continue;
    // The layer is built from the coordinates as they stand, so the datum shift has to come before
    // AddShpImportLayer.
    if (shp->GetDatum() == DATUM_TOKYO) shp->TokyoToJgd2011();
    AddShpImportLayer(std::move(shp), LK_GEN_SHP_LATLON);
  }
  if (m_userLayers.size() == before) return false;
  // The argument is true only when the list was empty before the import.
  OnUserLayersOpened(before == 0);
  return true;
}

// `zone` serves the files that name no zone of their own; a value outside 1 to 19 means that the
// user is asked for each such file. A zone found in the file wins over it.
bool CPuxDoc::ImportShpPlane(const std::vector<std::string>& paths, int zone) {
  ImportsUi::Get().InstallShpTableDialogs();
  const std::size_t before = m_userLayers.size();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const char* p = paths[i].c_str();
    if (CheckAlreadyOpen(p, LK_GEN) || !CheckShpImportFile(p, false)) continue;
    std::unique_ptr<Shp> shp = ReadShpForImport(p, m_pHooks);
    if (!shp) continue;
    // A file without a datum is taken as JGD2011 and so skips the Tokyo shift below.
    if (shp->GetDatum() == DATUM_NONE) shp->SetDatum(DATUM_JGD2011);
    if (shp->GetPlaneZone() == 0) {
      if (zone < 1 || zone > 19) {
        const bool last = i + 1 == paths.size();
        bool following = false;
        const int chosen = CoordUi::Get().AskFileZone(GetFileNameExt(p).c_str(), !last, following,
                                                      m_pHooks ? m_pHooks->GetMainWindow() : nullptr);
        // Zero skips this file only; the next file without a zone asks again.
        if (chosen == 0) continue;
        // Keeps the answer for the rest of the batch: if 9 is chosen for the first of three files
        // with `following` set, later files without a zone get 9 unasked.
        if (following && !last) zone = chosen;
        shp->SetPlaneZone(chosen);
      } else {
        shp->SetPlaneZone(zone);
      }
    }
    // Zone and system must both be set before PlaneToLatLon, and the result must be in degrees
    // before the datum shift that follows.
    shp->SetCoordSystem(COORD_PLANE);
    if (!shp->PlaneToLatLon()) continue;
    if (shp->GetDatum() == DATUM_TOKYO) shp->TokyoToJgd2011();
    AddShpImportLayer(std::move(shp), LK_GEN_SHP_PLANE);
  }
  if (m_userLayers.size() == before) return false;
  OnUserLayersOpened(before == 0);
  return true;
}

// Unlike the plane import this one asks nothing: a file whose projection is incomplete is reported
// and skipped.
bool CPuxDoc::ImportShpUtm(const std::vector<std::string>& paths) {
  ImportsUi::Get().InstallShpTableDialogs();
  const std::size_t before = m_userLayers.size();
  for (const std::string& path : paths) {
    const char* p = path.c_str();
    if (CheckAlreadyOpen(p, LK_GEN) || !CheckShpImportFile(p, false)) continue;
    std::unique_ptr<Shp> shp = ReadShpForImport(p, m_pHooks);
    if (!shp) continue;
    // Only the ".prj" tells the zone and the datum of UTM coordinates.
    if (shp->GetDatum() == DATUM_NONE || shp->GetCoordSystem() != COORD_UTM || shp->GetUtmZone() == 0) {
      ShowWarning("\"%s\" の読み込みを中止しました。\n\nUTMの投影情報がありません。"_sj, p);
      continue;
    }
    if (!shp->UtmToLatLon()) continue;
    if (shp->GetDatum() == DATUM_TOKYO) shp->TokyoToJgd2011();
    AddShpImportLayer(std::move(shp), LK_GEN_SHP_UTM);
  }
  if (m_userLayers.size() == before) return false;
  OnUserLayersOpened(before == 0);
  return true;
}

// Differs from the other imports in how it stops: a file already open or of the wrong kind is
// skipped, while a later failure ends the loop. Layers added before that stay, so the result can
// still be true.
bool CPuxDoc::ImportStatShp(const std::vector<std::string>& paths) {
  const std::size_t before = m_userLayers.size();
  for (const std::string& path : paths) {
    const char* p = path.c_str();
    if (CheckAlreadyOpen(p, LK_GEN)) continue;
    if (RefuseUnlessKind(p, LK_SHP_LATLON, "シェープファイル ではありません。\n"_sj)) continue;
    // A file that cannot be read, placed or built ends the batch: the later files are not read.
    std::unique_ptr<Shp> shp = ReadShpForImport(p, m_pHooks);
    if (!shp) break;
    // Only plane coordinates are converted; a set in another system goes on unchanged.
    if (shp->GetCoordSystem() == COORD_PLANE && !shp->PlaneToLatLon()) break;
    int result = FR_SUCCESS;
    std::unique_ptr<PuxData> layer = NewShpImportLayer(*shp, result);
    if (!layer || result != FR_SUCCESS) break;
    // The geometry is already built here, so a table error drops this layer only and the batch
    // continues.
    result = static_cast<Gen&>(*layer).AttributesFromEstatDbf();
    if (result != FR_SUCCESS) {
      ShowFileError(static_cast<FileResult>(result), p);
      continue;
    }
    AddImportedLayer(std::move(layer), LK_GEN_STAT_SHP, DF_VASZO, p);
  }
  if (m_userLayers.size() == before) return false;
  OnUserLayersOpened(before == 0);
  return true;
}
