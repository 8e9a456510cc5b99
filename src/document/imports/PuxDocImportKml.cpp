// KML and KMZ files as new user layers: one layer for each geometry kind the file holds.
#include <memory>
#include <string>
#include <vector>

#include "document/DocWaitCursor.h"
#include "document/PuxDoc.h"
#include "document/UserLayerFactory.h"
#include "exchange/KmlHandler.h"
#include "exchange/KmzArchive.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/io/GenImportSources.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/text/Sax.h"

namespace {

// Takes the base types, so this one copy of the shared texts, pictures and links serves points,
// lines and polygons.
void CopyKmlFeature(const KmlFeature& from, KmlPlacemark& to) {
  to.name = from.name;
  to.images = from.pictures;
  to.mainImage = from.mainPicture;
  to.links = from.links;
}

// The handler is const, so everything is copied and the result no longer depends on it. A polygon
// feature may have several parts, each with its own outer and inner rings.
KmlPlacemarks KmlPlacemarksOf(const KmlHandler& handler) {
  KmlPlacemarks out;
  out.points.reserve(handler.Points().size());
  for (const KmlPointFeature& f : handler.Points()) {
    KmlPointPlacemark& p = out.points.emplace_back();
    CopyKmlFeature(f, p);
    p.position = FPOINT{f.x, f.y};
  }
  out.lines.reserve(handler.Lines().size());
  for (const KmlLineFeature& f : handler.Lines()) {
    KmlLinePlacemark& l = out.lines.emplace_back();
    CopyKmlFeature(f, l);
    l.vertices = f.points;
  }
  out.polygons.reserve(handler.Polygons().size());
  for (const KmlPolygonFeature& f : handler.Polygons()) {
    KmlPolygonPlacemark& p = out.polygons.emplace_back();
    CopyKmlFeature(f, p);
    for (const KmlPolygonRings& rings : f.parts) p.parts.push_back(KmlPolygonPart{rings.outer, rings.inner});
  }
  return out;
}

}  // namespace

// Parses kmlPath but uses displayPath in messages, for the import and for the remembered folder.
// The two differ for a KMZ, where kmlPath is the unpacked file and the user should see the
// archive's name. Returns true only when a layer was added.
bool CPuxDoc::ImportKmlFile(const char* displayPath, const char* kmlPath) {
  if (RefuseUnlessKind(kmlPath, LK_CHOOSE_KML, "Google Earth KMLファイル ではありません。"_sj)) return false;
  if (!m_pLayerFactory) {
    ShowWarning("%s の読み込みに失敗しました。"_sj, displayPath);
    return false;
  }
  KmlHandler handler;
  SAXErrorHandlerImpl errors;
  if (!SaxParseFile(kmlPath, handler, errors)) {
    ShowWarning("%s を開けませんでした。　%s"_sj, displayPath, errors.ErrorText().c_str());
    return false;
  }
  const KmlPlacemarks placemarks = KmlPlacemarksOf(handler);
  if (placemarks.points.empty() && placemarks.lines.empty() && placemarks.polygons.empty()) {
    ShowWarning("%s\nVeldeNokaで読み込めるデータがありませんでした。"_sj, displayPath);
    return false;
  }
  bool added = false;
  int skipped = 0;
  // Fixes the layer order as points, lines, polygons, and marks the kinds this file lacks so that
  // no empty layer is made.
  const struct {
    bool present;
    int geometry;
  } kinds[] = {{!placemarks.points.empty(), GEOM_POINT},
               {!placemarks.lines.empty(), GEOM_LINE},
               {!placemarks.polygons.empty(), GEOM_POLYGON}};
  for (const auto& kind : kinds) {
    if (!kind.present) continue;
    std::unique_ptr<PuxData> layer = m_pLayerFactory->CreateUserLayer(false, m_pView);
    auto* gen = dynamic_cast<Gen*>(layer.get());
    if (!gen) continue;
    // Must come before ImportKml: each kind passes the same full set of placemarks, and only this
    // setting differs between the calls.
    gen->SetGeomType(kind.geometry);
    gen->SetDatum(DATUM_WGS84);
    const FileResult result = gen->ImportKml(displayPath, placemarks);
    // Added before the result is checked, so a kind that ends up without a layer still counts: a
    // file with one line of a single vertex adds no layer but is reported.
    skipped += gen->LastImportSummary().skipped;
    if (result != FR_SUCCESS || gen->LastImportSummary().made == 0) continue;
    if (AddUserLayer(std::move(layer), LK_GEN)) added = true;
  }
  // Placemarks left out for too few vertices (a line of one vertex, as location histories hold) are told.
  if (skipped > 0) {
    ShowWarning("%s\n頂点の足りない図形が %d 件あり、読み込みませんでした。"_sj, displayPath, skipped);
  }
  const std::string folder = GetFileFolder(displayPath);
  SetDataFolder(DF_KML, folder);
  if (std::string(displayPath) != kmlPath) SetDataFolder(DF_GEN, folder);
  return added;
}

// The result of each file is ignored here; comparing the layer count before and after tells
// whether the opening step has to run, once for all files.
void CPuxDoc::ImportKml(const std::vector<std::string>& paths) {
  DocWaitCursor wait(m_pHooks);
  const std::size_t before = m_userLayers.size();
  const bool noUserLayerBefore = m_userLayers.empty();
  for (const std::string& path : paths) ImportKmlFile(path.c_str(), path.c_str());
  if (m_userLayers.size() != before) OnUserLayersOpened(noUserLayerBefore);
}

void CPuxDoc::ImportKmz(const std::vector<std::string>& paths) {
  DocWaitCursor wait(m_pHooks);
  const std::size_t before = m_userLayers.size();
  const bool noUserLayerBefore = m_userLayers.empty();
  for (const std::string& path : paths) {
    std::string kml;
    // An archive that cannot be unpacked, or yields no KML path, is passed over without a message.
    if (!UnzipKmz(path.c_str(), kml) || kml.empty()) continue;
    ImportKmlFile(path.c_str(), kml.c_str());
    // The layers hold copies of everything and name pictures beside the archive, not in it.
    DeleteFolderTree(GetFileFolder(kml.c_str()).c_str());
  }
  // Runs after the loop, with the emptiness noted before it, so several archives count as one
  // opening.
  if (m_userLayers.size() != before) OnUserLayersOpened(noUserLayerBefore);
}
