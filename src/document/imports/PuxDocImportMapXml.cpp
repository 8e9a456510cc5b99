// Cadastral map XML files imported as up to six user layers in one group, optionally saved into a folder.
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/DocWaitCursor.h"
#include "document/PuxDoc.h"
#include "document/UserLayerFactory.h"
#include "formats/zmn/Zmn.h"
#include "geodesy/Distance.h"
#include "geodesy/WebMercator.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "platform/files/FileSys.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/io/GenImportSources.h"
#include "util/Messages.h"
#include "util/PathPrompts.h"
#include "util/PathUtil.h"

namespace {

std::vector<FPOINT> Points(const ZmnRing& ring) { return std::vector<FPOINT>(ring.begin(), ring.end()); }

// Copies the geometry only; the attribute texts come separately from BuildRows. Features keep the
// handler's order, and that order must stay if the rows are to match them.
CadastralSource MapXmlSource(const ZmnHandler& h) {
  CadastralSource s;
  s.planeZone = h.Zone();
  for (const auto& p : h.ControlPoints()) s.controlPoints.push_back(FPOINT{p.x, p.y});
  for (const auto& p : h.BoundaryPoints()) s.boundaryPoints.push_back(FPOINT{p.x, p.y});
  for (const auto& l : h.BoundaryLines()) s.boundaryLines.push_back(CadastralLine{l.start, l.end, l.kind});
  for (const auto& l : h.AdminLines()) s.provisionalLines.push_back(CadastralLine{l.start, l.end, l.kind});
  for (const auto& p : h.Parcels()) {
    CadastralParcel& c = s.parcels.emplace_back();
    c.outer = Points(p.exterior);
    for (const auto& hole : p.interiors) c.inner.push_back(Points(hole));
  }
  for (const auto& sheet : h.Sheets()) s.sheetFrames.push_back(Points(sheet.ring));
  return s;
}

// One entry per possible layer: the feature group, the layer's file name and the name of its
// joined table, in UTF-8 until converted for the path.
struct MapXmlLayerKind {
  int group;
  const char* fileUtf8;
  const char* tableUtf8;  // null: no joined table
};
// The order here is the order in which the layers are built and added.
constexpr MapXmlLayerKind kMapXmlLayers[] = {
    {CADASTRAL_SHEET_FRAMES, "図郭.gen", "図郭_1.csv"},  {CADASTRAL_CONTROL_POINTS, "基準点.gen", nullptr},
    {CADASTRAL_BOUNDARY_POINTS, "筆界点.gen", nullptr}, {CADASTRAL_BOUNDARY_LINES, "筆界線.gen", nullptr},
    {CADASTRAL_PROVISIONAL_LINES, "仮行政界線.gen", nullptr}, {CADASTRAL_PARCELS, "筆.gen", "筆_1.csv"},
};

// Parcels are the default case, so a new group needs its own case here and in BuildRows or it
// would be treated as parcels.
std::size_t FeatureCount(const ZmnHandler& h, int group) {
  switch (group) {
    case CADASTRAL_SHEET_FRAMES: return h.Sheets().size();
    case CADASTRAL_CONTROL_POINTS: return h.ControlPoints().size();
    case CADASTRAL_BOUNDARY_POINTS: return h.BoundaryPoints().size();
    case CADASTRAL_BOUNDARY_LINES: return h.BoundaryLines().size();
    case CADASTRAL_PROVISIONAL_LINES: return h.AdminLines().size();
    default: return h.Parcels().size();
  }
}

// The attribute rows of one layer and, for sheet frames and parcels, the joined table.
void BuildRows(const ZmnHandler& h, int group, AtrColumnMap& map, ZmnRows& rows, ZmnRow& header, ZmnRows& joined) {
  // Only sheet frames and parcels fill header and joined; for the other groups both stay as the
  // caller passed them, which matches the null table names above.
  switch (group) {
    case CADASTRAL_SHEET_FRAMES: h.BuildSheetTable(map, rows, header, joined); break;
    case CADASTRAL_CONTROL_POINTS: h.BuildControlPoints(map, rows); break;
    case CADASTRAL_BOUNDARY_POINTS: h.BuildBoundaryPoints(map, rows); break;
    case CADASTRAL_BOUNDARY_LINES: h.BuildBoundaryLines(map, rows); break;
    case CADASTRAL_PROVISIONAL_LINES: h.BuildAdminLines(map, rows); break;
    default: h.BuildParcels(map, rows, header, joined); break;
  }
}

// The group name as a folder name: no separators, control characters, nor a name of dots only.
std::string MapXmlFolderName(const std::string& name) {
  // "a/b:c" becomes "abc", and ".." becomes an empty text, which leaves the suggestion at the XML
  // file's own folder.
  std::string out;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') continue;
    out.push_back(static_cast<char>(c));
  }
  // Nothing made only of dots may name the folder: "." and ".." would leave the XML file's folder.
  if (out.find_first_not_of('.') == std::string::npos) out.clear();
  return out;
}

}  // namespace

// A file that is refused or fails to parse does not stop the rest. The result compares layer
// counts, so it is true as soon as one file added a layer.
bool CPuxDoc::ImportMapXml(const std::vector<std::string>& paths) {
  if (paths.empty() || !m_pLayerFactory) return false;
  const std::size_t before = m_userLayers.size();
  for (const std::string& path : paths) {
    const char* p = path.c_str();
    if (RefuseUnlessKind(p, LK_CHOOSE_MAPXML, "地図XMLファイル ではありません。"_sj)) continue;
    ZmnHandler handler(p);
    std::string error;
    if (!handler.ParseFile(p, error)) {
      if (error.empty())
        ShowWarning("%s の読み込みに失敗しました。"_sj, p);
      else
        ShowWarning("%s を開けませんでした。　%s"_sj, p, error.c_str());
      continue;
    }
    handler.ShowWarnings();
    if (WriteMapXmlLayers(p, handler)) SetDataFolder(DF_ZMN, GetFileFolder(p));
  }
  return m_userLayers.size() != before;
}

// Builds the layers from one parsed file, groups them and offers to save them. Returns false when
// no layer was added; declining to save still returns true, as the layers are already in the
// document.
bool CPuxDoc::WriteMapXmlLayers(const char* path, const ZmnHandler& handler) {
  std::size_t others = 0;
  // Parcels are left out of the sum, so a file holding nothing else is refused with the warning
  // below.
  for (const MapXmlLayerKind& kind : kMapXmlLayers)
    if (kind.group != CADASTRAL_PARCELS) others += FeatureCount(handler, kind.group);
  if (others == 0) {
    // Parcels without geometry, or nothing at all.
    ShowWarning("%s\n読み込めるデータがありませんでした。"_sj, path);
    return false;
  }
  const CadastralSource source = MapXmlSource(handler);
  CadastralImportOptions placement;
  // Zones 1 to 19 are real plane zones and need no placement; any other value means the
  // coordinates have no known position.
  if (source.planeZone < 1 || source.planeZone > 19) {
    // Arbitrary coordinates: true size at the view centre's latitude, centred in the view.
    const MapRect extent = handler.GetExtent();
    MapRect visible;
    if (!m_pHooks || !m_pHooks->GetVisibleMapRect(visible)) GetFullExtent(visible);
    GeoPoint centre{(visible.xmin + visible.xmax) / 2.0, (visible.ymin + visible.ymax) / 2.0};
    // The placement is worked out in degrees, so a centre taken from a Mercator display is
    // converted first.
    if (!IsLatLonDisplay()) MercatorToLonLat(centre);
    // Degrees per metre: if one second of longitude measures 25 m at this latitude, a is 1 / (25 *
    // 3600), about 0.0000111.
    placement.a = 1.0 / (MetresPerSecondLon(centre.y) * 3600.0);
    placement.b = 1.0 / (MetresPerSecondLat(centre.y) * 3600.0);
    // Moves the drawing's middle onto the view centre: for x from 100 to 300 the middle is 200,
    // and a * 200 + c gives centre.x.
    placement.c = centre.x - placement.a * (extent.xmin + extent.xmax) / 2.0;
    placement.d = centre.y - placement.b * (extent.ymin + extent.ymax) / 2.0;
  }
  const std::string groupName =
      !handler.MapName().empty() ? handler.MapName() : GetFileBaseName(path);
  const std::string folder = GetFileFolder(path);

  std::vector<PuxData*> layers;
  const bool wasEmpty = m_userLayers.empty();
  for (const MapXmlLayerKind& kind : kMapXmlLayers) {
    if (FeatureCount(handler, kind.group) == 0) continue;
    AtrColumnMap columns;
    ZmnRows rows, joined;
    ZmnRow header;
    BuildRows(handler, kind.group, columns, rows, header, joined);
    std::array<int, 13> map;
    // Items without a column stay at -1; the copy below needs kCount to be no more than the 13
    // slots.
    map.fill(-1);
    for (int i = 0; i < AtrColumnMap::kCount; ++i) map[static_cast<std::size_t>(i)] = columns.column[static_cast<std::size_t>(i)];
    std::unique_ptr<PuxData> layer = m_pLayerFactory->CreateUserLayer(false, m_pView);
    auto* gen = dynamic_cast<Gen*>(layer.get());
    if (!gen) continue;
    placement.group = kind.group;
    placement.layerName = folder + vn::Utf8ToSjis(kind.fileUtf8);
    {
      DocWaitCursor wait(m_pHooks);
      // Anything but 1 drops this layer alone; the remaining kinds are still tried.
      if (gen->ImportCadastralXml(placement, source, map, rows) != 1) continue;
    }
    if (kind.tableUtf8) gen->SetJoinedTable((folder + vn::Utf8ToSjis(kind.tableUtf8)).c_str(), header, joined);
    if (!AddUserLayer(std::move(layer), LK_GEN)) continue;
    // The layer was moved into the list, so the pointer for grouping and saving is taken from the
    // list's end. It does not own the layer.
    layers.push_back(m_userLayers.back());
  }
  if (layers.empty()) return false;
  // Members are given newest first, which keeps the list in the order built.
  SetUserLayerGroup(nullptr, groupName.c_str(), std::vector<PuxData*>(layers.rbegin(), layers.rend()),
                    LK_GROUP_USER);
  OnUserLayersOpened(wasEmpty);

  if (vn::AfxMessageBox("読み込んだデータを保存しますか？"_sj, vn::MB_YESNO) == vn::IDYES) {
    std::string target;
    if (vn::AskFolderName("保存するフォルダ"_sj, folder + MapXmlFolderName(groupName), target,
                          m_pHooks ? m_pHooks->GetMainWindow() : nullptr) == vn::IDOK &&
        !target.empty()) {
      // SaveLayersToFolder joins folder and file name directly, so the slash has to be there.
      if (target.back() != '/') target.push_back('/');
      SaveLayersToFolder(target, layers);
    }
  }
  return true;
}

namespace {

// Creates the missing folders from the top down: for "/a/b" it checks "/a", then "/a/b". Starting
// at 1 avoids an empty first part for an absolute path. Stops at the first one that cannot be
// made.
bool MakeFolders(const std::string& folder) {
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (!vn::IsDirectory(part.c_str()) && !vn::MakeDirectory(part.c_str())) return false;
  }
  return true;
}

// Yes when the file does not exist or the user agrees to replace it.
bool MayReplace(const std::string& path) {
  if (!vn::PathExists(path.c_str())) return true;
  const std::string text = path + vn::Utf8ToSjis(" は既に存在します。\n上書きしますか？");
  return vn::AfxMessageBox(text.c_str(), vn::MB_YESNO) == vn::IDYES;
}

}  // namespace

// Saves each layer under its own file name in the folder and points the layer at the new file. A
// failure is shown and the next layer is still tried.
void CPuxDoc::SaveLayersToFolder(const std::string& folder, const std::vector<PuxData*>& layers) {
  if (!MakeFolders(folder)) {
    ShowFileError(FR_CANNOT_OPEN, folder.c_str());
    return;
  }
  for (PuxData* layer : layers) {
    auto* gen = dynamic_cast<Gen*>(layer);
    if (!gen) continue;
    const std::string genPath = folder + GetFileNameExt(gen->GetPathName().c_str());
    const std::string csvPath = ChangeFileExt(genPath.c_str(), ".csv");
    const std::string joinedPath =
        gen->GetJoinedPath().empty() ? std::string() : folder + GetFileNameExt(gen->GetJoinedPath().c_str());
    // All questions come before anything is written, so one "no" skips the layer as a whole and
    // leaves its existing files alone.
    if (!MayReplace(genPath) || !MayReplace(csvPath) || (!joinedPath.empty() && !MayReplace(joinedPath))) continue;
    const bool mercator = !IsLatLonDisplay();
    // Files are written in latitude and longitude, so a layer shown in Mercator is converted for
    // the writing.
    if (mercator) gen->MercatorToLatLon();
    gen->SetPathName(genPath.c_str());
    const FileResult r = gen->Write(genPath.c_str());
    // Converted back before the result is looked at, so that a failed write also leaves the layer
    // in the display's coordinates.
    if (mercator) gen->LatLonToMercator();
    if (r != FR_SUCCESS) {
      ShowFileError(r, genPath.c_str());
      continue;
    }
    // Reached only after a successful write, so a layer that failed keeps its count of changes.
    gen->SetModifiedCount(0);
    if (joinedPath.empty()) continue;
    gen->SetJoinedPath(joinedPath.c_str());
    const FileResult t = gen->SaveJoinedCsv(joinedPath.c_str(), 1, false);
    // A cancelled save is the user's own choice and is not shown as an error.
    if (t != FR_SUCCESS && t != FR_CANCELLED) ShowFileError(t, joinedPath.c_str());
  }
}
