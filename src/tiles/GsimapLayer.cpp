#include "tiles/GsimapLayer.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Sjis.h"

namespace {
// Entries of the zoom-to-scale table a GSI line carries: 18 down to 1.
constexpr int kGsiTableEntries = 18;
constexpr int kGsiMinFields = 38;
constexpr int kGsiFullFields = 43;
constexpr int kTintMaxFields = 100;

// The built-in sets: layer id and image type of records 0-11 and 40-43 (user sets 12-39 have none).
struct BuiltinSet {
  const char* id;
  int imageType;
};
const BuiltinSet* BuiltinOf(int index) {
  static const BuiltinSet kMaps[] = {
      {"seamlessphoto", TILE_IMAGE_JPEG}, {"std", TILE_IMAGE_PNG},    {"pale", TILE_IMAGE_PNG},
      {"relief", TILE_IMAGE_PNG},         {"airphoto", TILE_IMAGE_PNG}, {"gazo4", TILE_IMAGE_JPEG},
      {"gazo3", TILE_IMAGE_JPEG},         {"gazo2", TILE_IMAGE_JPEG},  {"gazo1", TILE_IMAGE_JPEG},
      {"ort_old10", TILE_IMAGE_PNG},      {"toho4", TILE_IMAGE_JPEG},  {"fukkokizu", TILE_IMAGE_PNG}};
  static const BuiltinSet kDem[] = {{"dem_png", TILE_IMAGE_PNG},
                                    {"dem5a_png", TILE_IMAGE_PNG},
                                    {"dem5b_png", TILE_IMAGE_PNG},
                                    {"dem5c_png", TILE_IMAGE_PNG}};
  if (index >= 0 && index < 12) return &kMaps[index];
  if (index >= 40 && index < 44) return &kDem[index - 40];
  return nullptr;
}
}  // namespace

GsimapLayer::GsimapLayer(int layerIndex) : m_nLayerIndex(layerIndex) {
  if (const BuiltinSet* set = BuiltinOf(layerIndex)) {
    m_layerId = set->id;
    GetManager()->SetImageType(set->imageType);
  }
  Reset();
}

void GsimapLayer::Reset() {
  ResetRecord(IsElevationTiles() ? 3 : 4, false);
  if (m_nLayerIndex >= 12 && m_nLayerIndex < 40) {
    m_layerId.clear();
    GetManager()->SetTitle("");
    GetManager()->SetImageType(TILE_IMAGE_UNKNOWN);
    GetManager()->ClearZoomRange();
  }
  if (IsElevationTiles()) m_bLegendHidden = false;
}

bool GsimapLayer::IsValidLayerId(const std::string& id) {
  if (id.empty() || id.find("..") != std::string::npos) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
  });
}

bool GsimapLayer::SetLayerId(const std::string& id) {
  if (!IsValidLayerId(id)) return false;
  m_layerId = id;
  return true;
}

bool GsimapLayer::SetLegendHidden(bool hidden) {
  const bool old = m_bLegendHidden;
  m_bLegendHidden = hidden;
  return old;
}

std::string GsimapLayer::WriteSettingsLine(const char* baseFolder, const char* key) const {
  const RasterDispSettings& d = GetDisplaySettings();
  const RasManager* m = GetManager();
  TileLineWriter w;
  w.Int(d.tone).Int(d.alpha).Int(d.stretchMode).Int(d.multiply);
  w.Int(enabled).Int(saveImages).Int(0).Int(offline).Int(0).Int(showZoom);
  w.Int(m->GetImageType()).Int(m->GetMinZoom()).Int(m->GetMaxZoom());
  w.Int(TileCoordsSecond(d)).Int(showNoData);
  w.Text(TileFolderForLine(cacheFolder, baseFolder, absolutePath != 0)).Text(m->GetTitle()).Text(m_layerId);
  w.Int(absolutePath).Int(0);
  const ZoomScaleTable& table = m->GetScaleTable();
  for (int z = kGsiTableEntries; z >= 1; --z) w.Int(table[static_cast<std::size_t>(z)]);
  w.Int(TileOption(d)).Int(TileDemShade(d)).Int(d.scaleLimitOn).Scale(d.minScaleDenom).Scale(d.maxScaleDenom);
  return std::string(key) + "=" + w.Finish() + "\n";
}

bool GsimapLayer::ParseSettingsLine(const char* value, const char* baseFolder) {
  const TileLineFields f(value, 50);
  if (f.Count() < kGsiMinFields) return false;
  // The id names a folder of the cache and a path of the server.
  if (!IsValidLayerId(f.Text(17))) return false;
  RasterDispSettings d;
  d.tone = f.Int(0);
  d.alpha = f.Int(1);
  d.stretchMode = f.Int(2);
  d.multiply = f.Int(3);
  d.showTileCoords = TileCoordsSecond(d) = f.Int(13);
  if (f.Count() >= kGsiFullFields) {
    TileOption(d) = f.Int(38);
    TileDemShade(d) = f.Int(39);
    d.scaleLimitOn = f.Int(40);
    d.minScaleDenom = f.Double(41);
    d.maxScaleDenom = f.Double(42);
  }
  SetDisplaySettings(d);
  RasManager* m = GetManager();
  enabled = f.Int(4);
  saveImages = f.Int(5);
  offline = f.Int(7);
  showZoom = f.Int(9);
  m->SetImageType(f.Int(10));
  m->SetZoomRange(f.Int(11), f.Int(12));
  showNoData = f.Int(14);
  m->SetTitle(f.Text(16).c_str());
  m_layerId = f.Text(17);
  absolutePath = f.Int(18);
  cacheFolder = TileFolderFromLine(f.Text(15), baseFolder, absolutePath != 0);
  ZoomScaleTable table{};
  for (int z = 1; z <= kGsiTableEntries; ++z) table[static_cast<std::size_t>(z)] = f.Int(20 + kGsiTableEntries - z);
  m->SetScaleTable(table);
  if (m_nLayerIndex == 0 && m_layerId == "ort") {
    // The photo set of older files became the seamless photos, which are not kept.
    saveImages = 0;
    offline = 0;
    m->SetImageType(TILE_IMAGE_JPEG);
    m_layerId = "seamlessphoto";
    m->SetTitle("地理院地図（シームレス空中写真）"_sj);
  }
  return true;
}

std::string GsimapLayer::WriteTintLine(const char* key) const {
  const DemTintLine& t = m_tint;
  const int k = t.classes;
  if (k < 1 || k > kMaxTintClasses || t.colors.size() != static_cast<std::size_t>(k) ||
      t.breaks.size() != static_cast<std::size_t>(k + 1)) {
    return {};
  }
  TileLineWriter w;
  w.Int(k).Int(t.shadeFactor).Int(t.shadeScale).Int(t.alpha).Int(t.rangeOn).Int(t.rangeMax).Int(t.rangeMin);
  w.Int(t.shadeLight).Int(0).Int(0);
  for (COLORREF c : t.colors) w.Int(c);
  for (int b : t.breaks) w.Int(b);
  w.Int(t.legendState).Int(t.legendRect.left).Int(t.legendRect.top).Int(t.legendRect.right).Int(t.legendRect.bottom);
  if (t.legendState != 0) {
    for (const std::string& p : t.pinState) w.Text(p);
  }
  return std::string(key) + "=" + w.Finish() + "\n";
}

bool GsimapLayer::ParseTintLine(const char* value) {
  const TileLineFields f(value, kTintMaxFields);
  if (f.Count() < 10) return false;
  const int k = f.Int(0);
  // The classification holds at most 24 classes; any other count would write past it.
  if (k < 1 || k > kMaxTintClasses || f.Count() < 2 * k + 11) return false;
  DemTintLine t;
  t.classes = k;
  t.shadeFactor = f.Int(1);
  t.shadeScale = f.Int(2);
  t.alpha = f.Int(3);
  t.rangeOn = f.Int(4);
  t.rangeMax = f.Int(5);
  t.rangeMin = f.Int(6);
  t.shadeLight = f.Int(7);
  for (int i = 0; i < k; ++i) t.colors.push_back(static_cast<COLORREF>(std::strtoul(f.Text(10 + i).c_str(), nullptr, 10)));
  for (int i = 0; i <= k; ++i) t.breaks.push_back(f.Int(10 + k + i));
  const int window = 11 + 2 * k;
  // The state and the rectangle: a line written with state 0 has no more.
  if (f.Count() >= window + 5) {
    t.legendState = f.Int(window);
    if (t.legendState == 0) {
      m_bLegendHidden = true;
    } else {
      t.legendRect = RECT{f.Int(window + 1), f.Int(window + 2), f.Int(window + 3), f.Int(window + 4)};
      for (int i = window + 5; i < f.Count(); ++i) t.pinState.push_back(f.Text(i));
    }
  }
  m_tint = std::move(t);
  return true;
}
