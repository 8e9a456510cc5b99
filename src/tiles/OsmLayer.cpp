/*
 * Keeps the settings of one tile set and converts them to and from three comma-free-standing line
 * layouts: a settings line and two work-file lines. Each layout has its own field order, so a
 * writer and its parser must change together. Parsers put title, image type and zoom range
 * straight into the manager, but the layer index stays in the record until ApplyToManager runs on
 * an enabled set.
 */
#include "tiles/OsmLayer.h"

#include <memory>

#include "util/net/HttpClient.h"

namespace {
constexpr int kTableEntries = 21;
// Each minimum reaches just past the 21 scale entries: 22 + 21 = 43 here, 12 + 21 = 33 for line A
// and 14 + 21 = 35 for line B. Fields after them may be absent.
constexpr int kXyzMinFields = 43;
constexpr int kLineAMinFields = 33;
constexpr int kLineBMinFields = 35;

// Zoom-to-scale entries 1-21 from `first` on.
void ReadEntries(const TileLineFields& f, int first, int (&entries)[kTableEntries]) {
  // entries[0] belongs to zoom 1, matching WriteEntries, which leaves out table entry 0.
  for (int i = 0; i < kTableEntries; ++i) entries[i] = f.Int(first + i);
}

void WriteEntries(TileLineWriter& w, const RasManager& m) {
  const ZoomScaleTable& table = m.GetScaleTable();
  for (int z = 1; z <= kTableEntries; ++z) w.Int(table[static_cast<std::size_t>(z)]);
}
}  // namespace

OsmLayer::OsmLayer(int layerIndex, int sourceKind) : m_nLayerIndex(layerIndex), m_nSourceKind(sourceKind) {
  SetManager(std::make_unique<OsmManager>(layerIndex, sourceKind));
  Reset();
}

void OsmLayer::SetLayerIndex(int index) {
  // Changes record and manager together, unlike the parsers, which set only the record's index.
  m_nLayerIndex = index;
  GetOsmManager()->SetLayerIndex(index);
}

void OsmLayer::Reset() {
  ResetRecord(4, m_nSourceKind == OSM_SOURCE_LOCAL);
  // Tile URLs are numbered by their record; the other kinds start at the first map style.
  if (m_nSourceKind != OSM_SOURCE_URL) m_nLayerIndex = 0;
  GetManager()->ClearZoomRange();
}

void OsmLayer::ApplyToManager() {
  // A local folder has nothing to download.
  if (m_nSourceKind == OSM_SOURCE_LOCAL) offline = 1;
  TileSetRecord::ApplyToManager();
  // A disabled set stops here, so it neither changes the manager's layer nor asks for a login.
  if (!enabled) return;
  GetOsmManager()->SetLayerIndex(m_nLayerIndex);
  // Asked here, once per server, since no box may open while the tiles are fetched during a paint.
  if (m_nSourceKind == OSM_SOURCE_URL) AskLoginOverHttp(GetOsmManager()->GetUrlTemplate());
}

std::string OsmLayer::WriteSettingsLine(const char* baseFolder, const char* key) const {
  const RasterDispSettings& d = GetDisplaySettings();
  const RasManager* m = GetManager();
  TileLineWriter w;
  w.Int(d.showTileCoords).Int(TileCoordsSecond(d)).Int(d.tone).Int(d.alpha).Int(d.multiply).Int(d.stretchMode);
  // The constant 0 holds position 9, which ParseSettingsLine does not read; dropping it would
  // shift every later field.
  w.Int(enabled).Int(saveImages).Int(offline).Int(0).Int(showZoom).Int(showNoData).Int(absolutePath);
  w.Int(m_nLayerIndex).Int(m->GetImageType());
  w.Int(d.scaleLimitOn).Scale(d.minScaleDenom).Scale(d.maxScaleDenom);
  w.Text(TileFolderForLine(cacheFolder, baseFolder, absolutePath != 0)).Text(m->GetTitle());
  const OsmManager* o = GetOsmManager();
  w.Text(UrlTemplateForLine(o->GetUrlTemplate())).Text(o->GetExtraText());
  WriteEntries(w, *m);
  // These are fields 43 to 46, behind the scale entries in 22 to 42. The parser tests for them by
  // count, so new fields belong after them.
  w.Int(m->GetMinZoom()).Int(m->GetMaxZoom()).Int(o->GetAxisOrder()).Int(m->IsOriginSouthWest() ? 1 : 0);
  return std::string(key) + "=" + w.Finish() + "\n";
}

bool OsmLayer::ParseSettingsLine(const char* value, const char* baseFolder) {
  const TileLineFields f(value, 50);
  if (f.Count() < kXyzMinFields) return false;
  ReadLineFields(f, {.tone = 2, .alpha = 3, .stretchMode = 5, .multiply = 4, .tileCoords = 0, .tileCoordsSecond = 1,
                     .scaleLimit = 15, .enabled = 6, .saveImages = 7, .offline = 8, .showZoom = 10, .showNoData = 11,
                     .absolutePath = 12});
  RasManager* m = GetManager();
  m_nLayerIndex = f.Int(13);
  m->SetImageType(f.Int(14));
  // Depends on absolutePath, which ReadLineFields has just taken from field 12; resolving the
  // folder earlier would use the old flag.
  cacheFolder = TileFolderFromLine(f.Text(18), baseFolder, absolutePath != 0);
  m->SetTitle(f.Text(19).c_str());
  OsmManager* o = GetOsmManager();
  o->SetUrlTemplate(UrlTemplateFromLine(f.Text(20)));
  o->SetExtraText(f.Text(21));
  int entries[kTableEntries];
  ReadEntries(f, 22, entries);
  SetScaleEntries(entries);
  // Fields 43 and 44 exist only from a count of 45 on; a shorter line gets zooms 1 to 18.
  if (f.Count() >= 45) {
    m->SetZoomRange(f.Int(43), f.Int(44));
  } else {
    m->SetZoomRange(1, 18);
  }
  // Without these fields the manager keeps its present axis order and origin.
  if (f.Count() >= 46) o->SetAxisOrder(f.Int(45));
  if (f.Count() >= 47) m->SetOriginSouthWest(f.Int(46) != 0);
  return true;
}

std::string OsmLayer::WriteWorkFileLine(const char* baseFolder, const char* key) const {
  const RasterDispSettings& d = GetDisplaySettings();
  TileLineWriter w;
  // Stretch mode comes before multiply here, the reverse of the other two layouts, and the
  // parser's indices 2 and 3 follow that.
  w.Int(d.tone).Int(d.alpha).Int(d.stretchMode).Int(d.multiply).Int(enabled).Int(saveImages).Int(0).Int(offline);
  w.Int(m_nLayerIndex).Int(showZoom).Int(d.showTileCoords);
  // The absolutePath flag itself is not written to this line, so the parser resolves the folder
  // with the flag the record already has.
  w.Text(TileFolderForLine(cacheFolder, baseFolder, absolutePath != 0));
  WriteEntries(w, *GetManager());
  w.Int(d.scaleLimitOn).Scale(d.minScaleDenom).Scale(d.maxScaleDenom);
  return std::string(key) + "=" + w.Finish() + "\n";
}

bool OsmLayer::ParseWorkFileLine(const char* value, const char* baseFolder) {
  const TileLineFields f(value, 50);
  if (f.Count() < kLineAMinFields) return false;
  ReadLineFields(f, {.tone = 0, .alpha = 1, .stretchMode = 2, .multiply = 3, .tileCoords = 10, .scaleLimit = 33,
                     .extrasFrom = 36, .enabled = 4, .saveImages = 5, .offline = 7, .showZoom = 9});
  // Read before the source kind is considered; for OSM_SOURCE_OSM the value is replaced by 0 at
  // the end.
  m_nLayerIndex = f.Int(8);
  cacheFolder = TileFolderFromLine(f.Text(11), baseFolder, absolutePath != 0);
  int entries[kTableEntries];
  ReadEntries(f, 12, entries);
  SetScaleEntries(entries);
  // OpenStreetMap has the standard map only.
  if (m_nSourceKind == OSM_SOURCE_OSM) m_nLayerIndex = 0;
  return true;
}

std::string OsmLayer::WriteWorkFileLine2(const char* baseFolder, const char* key) const {
  const RasterDispSettings& d = GetDisplaySettings();
  const RasManager* m = GetManager();
  TileLineWriter w;
  w.Int(d.showTileCoords).Int(TileCoordsSecond(d)).Int(d.tone).Int(d.alpha).Int(d.multiply).Int(d.stretchMode);
  // The 0 fills position 7, which the parser skips. Neither saveImages nor offline is part of this
  // line, so reading it back does not name them.
  w.Int(enabled).Int(0).Int(showZoom).Int(m_nLayerIndex).Int(showNoData).Int(m->GetImageType());
  w.Text(TileFolderForLine(cacheFolder, baseFolder, absolutePath != 0)).Text(m->GetTitle());
  WriteEntries(w, *m);
  w.Int(d.scaleLimitOn).Scale(d.minScaleDenom).Scale(d.maxScaleDenom);
  // Fields 38 and 39, the last of the 40 written.
  w.Int(m->GetMinZoom()).Int(m->GetMaxZoom());
  return std::string(key) + "=" + w.Finish() + "\n";
}

bool OsmLayer::ParseWorkFileLine2(const char* value, const char* baseFolder) {
  const TileLineFields f(value, 50);
  if (f.Count() < kLineBMinFields) return false;
  ReadLineFields(f, {.tone = 2, .alpha = 3, .stretchMode = 5, .multiply = 4, .tileCoords = 0, .tileCoordsSecond = 1,
                     .scaleLimit = 35, .extrasFrom = 38, .enabled = 6, .showZoom = 8, .showNoData = 10});
  RasManager* m = GetManager();
  m_nLayerIndex = f.Int(9);
  // Image type, title and zoom range go directly to the manager, as the record has no fields of
  // its own for them.
  m->SetImageType(f.Int(11));
  cacheFolder = TileFolderFromLine(f.Text(12), baseFolder, absolutePath != 0);
  m->SetTitle(f.Text(13).c_str());
  int entries[kTableEntries];
  ReadEntries(f, 14, entries);
  SetScaleEntries(entries);
  // Both zoom fields must be present to be used; a line with 39 fields falls back to 1 to 18 as a
  // whole.
  if (f.Count() >= 40) {
    m->SetZoomRange(f.Int(38), f.Int(39));
  } else {
    m->SetZoomRange(1, 18);
  }
  return true;
}
