/*
 * Keeps the settings of one map tile or elevation-tile set and carries them to and from its
 * definition line and, for elevation tiles, its tint line. The record holds the user's switches
 * and the legend placement, while the title, id, zoom range, scale table and tint live in the
 * manager, so writing gathers from both and parsing hands values to both. Each writer and its
 * parser agree by field position alone. The parsers check count and key values before they store
 * anything.
 */
#include "tiles/GsimapLayer.h"

#include <cstdlib>
#include <memory>

#include "platform/Sjis.h"
#include "styling/DemTintStyle.h"

namespace {
// Entries of the zoom-to-scale table a GSI line carries: 18 down to 1.
constexpr int kGsiTableEntries = 18;
// Fields 0-19 are single settings and 20-37 the scale table, making 38; the tile option, shading
// and three scale-limit fields bring a full line to 43.
constexpr int kGsiMinFields = 38;
constexpr int kGsiFullFields = 43;
// A line of 24 classes takes 59 fields up to its last boundary and 64 with the legend's state and
// rectangle; pin fields follow.
constexpr int kTintMaxFields = 100;
}  // namespace

GsimapLayer::GsimapLayer(int layerIndex) : m_nLayerIndex(layerIndex) {
  // The manager must be in place first, because Reset works through it.
  SetManager(std::make_unique<GsimapManager>(layerIndex));
  Reset();
}

void GsimapLayer::Reset() {
  ResetRecord(IsElevationTiles() ? 3 : 4, false);
  // The built-in map sets and the elevation sets keep their definition; only user sets are
  // emptied.
  if (m_nLayerIndex >= kGsiFirstUserLayer && m_nLayerIndex < kGsiFirstDemLayer) {
    GetGsimapManager()->ClearDefinition();
    GetManager()->ClearZoomRange();
  }
  if (IsElevationTiles()) {
    GetManager()->SetLegendWindow(nullptr);
    GetGsimapManager()->SetLegendHidden(false);
  }
}

void GsimapLayer::DrawViewTiles(CDC* dc, const VcTransform& t, const RECT& clip, const RECT& view) {
  if (IsElevationTiles()) {
    GetGsimapManager()->DrawDemTiles(dc, t, clip, view);
  } else {
    GetManager()->DrawTiles(dc, t, clip, view);
  }
}

std::string GsimapLayer::WriteSettingsLine(const char* baseFolder, const char* key) const {
  const RasterDispSettings& d = GetDisplaySettings();
  const RasManager* m = GetManager();
  TileLineWriter w;
  w.Int(d.tone).Int(d.alpha).Int(d.stretchMode).Int(d.multiply);
  w.Int(enabled).Int(saveImages).Int(0).Int(offline).Int(0).Int(showZoom);
  w.Int(m->GetImageType()).Int(m->GetMinZoom()).Int(m->GetMaxZoom());
  w.Int(TileCoordsSecond(d)).Int(showNoData);
  w.Text(TileFolderForLine(cacheFolder, baseFolder, absolutePath != 0)).Text(m->GetTitle()).Text(GetLayerId());
  w.Int(absolutePath).Int(0);
  const ZoomScaleTable& table = m->GetScaleTable();
  // Zoom 18 goes first, into field 20, and zoom 1 last, into field 37; zoom 0 is not carried.
  for (int z = kGsiTableEntries; z >= 1; --z) w.Int(table[static_cast<std::size_t>(z)]);
  w.Int(TileOption(d)).Int(TileDemShade(d)).Int(d.scaleLimitOn).Scale(d.minScaleDenom).Scale(d.maxScaleDenom);
  return std::string(key) + "=" + w.Finish() + "\n";
}

bool GsimapLayer::ParseSettingsLine(const char* value, const char* baseFolder) {
  const TileLineFields f(value, 50);
  if (f.Count() < kGsiMinFields) return false;
  // The id names a folder of the cache and a path of the server.
  if (!IsValidGsiLayerId(f.Text(17)) || f.Text(17).empty()) return false;
  // Comes after both refusals, so a rejected line changes nothing, and before the cache folder is
  // resolved, which depends on the absolute-path flag from field 18.
  ReadLineFields(f, {.tone = 0, .alpha = 1, .stretchMode = 2, .multiply = 3, .tileCoords = 13, .option = 38,
                     .scaleLimit = 40, .extrasFrom = kGsiFullFields, .enabled = 4, .saveImages = 5, .offline = 7,
                     .showZoom = 9, .showNoData = 14, .absolutePath = 18});
  GsimapManager* m = GetGsimapManager();
  m->SetImageType(f.Int(10));
  m->SetZoomRange(f.Int(11), f.Int(12));
  m->SetTitle(f.Text(16).c_str());
  m->SetLayerId(f.Text(17).c_str());
  cacheFolder = TileFolderFromLine(f.Text(15), baseFolder, absolutePath != 0);
  ZoomScaleTable table{};
  // Mirrors the writer's descending order: zoom 18 reads field 20 and zoom 1 field 37.
  for (int z = 1; z <= kGsiTableEntries; ++z) table[static_cast<std::size_t>(z)] = f.Int(20 + kGsiTableEntries - z);
  m->SetScaleTable(table);
  if (m_nLayerIndex == 0 && m->GetLayerId() == "ort") {
    // The photo set of older files became the seamless photos, which are not kept.
    saveImages = 0;
    offline = 0;
    m->SetImageType(TILE_IMAGE_JPEG);
    m->SetLayerId("seamlessphoto");
    m->SetTitle("地理院地図（シームレス空中写真）"_sj);
  }
  return true;
}

std::string GsimapLayer::WriteTintLine(const char* key) const {
  const DemTintStyle* t = GetGsimapManager()->GetTintStyle();
  if (!t) return {};
  const int k = t->tileClassCount;
  if (k < 1 || k > kMaxTintClasses) return {};
  TileLineWriter w;
  w.Int(k).Int(t->shadeFactor).Int(t->shadeScale).Int(t->alpha).Int(t->minMaxOn).Int(t->maxElev).Int(t->minElev);
  w.Int(t->shadeLight).Int(0).Int(0);
  // Colours start at field 10, boundaries at 10 + k, the legend state at 11 + 2k. With k = 3 these
  // are fields 10-12, 13-16 and 17, the rectangle is 18-21 and pins start at 22.
  for (int i = 0; i < k; ++i) w.Int(t->colors[i]);
  for (int i = 0; i <= k; ++i) w.Int(t->boundaries[i]);
  const DemLegendPlacement& l = m_legend;
  w.Int(l.state).Int(l.rect.left).Int(l.rect.top).Int(l.rect.right).Int(l.rect.bottom);
  if (l.state != 0) {
    for (const std::string& p : l.pinState) w.Text(p);
  }
  return std::string(key) + "=" + w.Finish() + "\n";
}

bool GsimapLayer::ParseTintLine(const char* value) {
  if (!IsElevationTiles()) return false;
  const TileLineFields f(value, kTintMaxFields);
  if (f.Count() < 10) return false;
  const int k = f.Int(0);
  // The classification holds at most 24 classes; any other count would write past it.
  if (k < 1 || k > kMaxTintClasses || f.Count() < 2 * k + 11) return false;
  // Built as a local and handed to the manager once filled, so the tint in use is replaced as a
  // whole.
  DemTintStyle t(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  t.tileClassCount = k;
  t.count = k;
  t.shadeFactor = DemShadeSetting(f.Int(1));
  t.shadeScale = DemShadeSetting(f.Int(2));
  t.alpha = f.Int(3);
  t.minMaxOn = f.Int(4);
  t.maxElev = f.Int(5);
  t.minElev = f.Int(6);
  t.shadeLight = f.Int(7);
  for (int i = 0; i < k; ++i) t.colors[i] = static_cast<COLORREF>(std::strtoul(f.Text(10 + i).c_str(), nullptr, 10));
  for (int i = 0; i <= k; ++i) t.boundaries[i] = f.Int(10 + k + i);
  GetGsimapManager()->SetTintStyle(t);
  const int window = 11 + 2 * k;
  // The state and the rectangle; a line written with state 0 ends there.
  if (f.Count() >= window + 5) {
    DemLegendPlacement l;
    l.state = f.Int(window);
    // State 0 stores an empty placement: the rectangle on the line is not read.
    if (l.state == 0) {
      GetGsimapManager()->SetLegendHidden(true);
    } else {
      l.rect = RECT{f.Int(window + 1), f.Int(window + 2), f.Int(window + 3), f.Int(window + 4)};
      for (int i = window + 5; i < f.Count(); ++i) l.pinState.push_back(f.Text(i));
      // Empty fields at the end carry nothing, and a line cannot end in one.
      while (!l.pinState.empty() && l.pinState.back().empty()) l.pinState.pop_back();
    }
    m_legend = std::move(l);
  }
  return true;
}
