/*
 * Builds URLs and cache paths for the agency's tile sets from fixed tables, and turns the
 * elevation sets into shaded tints. A loaded elevation tile gets a Shader that keeps its height
 * codes. A shaded draw then joins tile edges, computes angles, classifies the heights in view and
 * paints over the tiles' own bitmaps; an unshaded draw restores those bitmaps from the codes. The
 * tint style held by the manager links the steps: classification writes to it and the painter is
 * built from it, so that order matters.
 */
#include "tiles/GsimapManager.h"

#include <climits>
#include <cstdio>
#include <utility>

#include "elevation/DemShade.h"
#include "elevation/GsiDemMesh.h"
#include "elevation/Shader.h"
#include "platform/Sjis.h"
#include "styling/DemTintStyle.h"
#include "tiles/DemAutoRank.h"
#include "tiles/ImgAuto.h"
#include "tiles/TileHosts.h"
#include "tiles/TileSetRecord.h"

namespace {

constexpr GsiLayerDef kEmptyGsiLayer{"", "", TILE_IMAGE_UNKNOWN, 0, 0};

// The position in this array is the layer index, so the order is part of the saved numbering and
// the length must stay equal to kGsiFirstUserLayer (12).
constexpr GsiLayerDef kBuiltInGsiLayers[] = {
    {"地理院地図（シームレス空中写真）", "seamlessphoto", TILE_IMAGE_JPEG, 2, 18},
    {"地理院地図（標準地図）", "std", TILE_IMAGE_PNG, 1, 18},
    {"地理院地図（淡色地図）", "pale", TILE_IMAGE_PNG, 2, 18},
    {"地理院地図（色別標高図）", "relief", TILE_IMAGE_PNG, 5, 15},
    {"地理院地図（簡易空中写真2004～）", "airphoto", TILE_IMAGE_PNG, 14, 18},
    {"地理院地図（空中写真1987-90）", "gazo4", TILE_IMAGE_JPEG, 10, 17},
    {"地理院地図（空中写真1984-86）", "gazo3", TILE_IMAGE_JPEG, 10, 17},
    {"地理院地図（空中写真1979-83）", "gazo2", TILE_IMAGE_JPEG, 10, 17},
    {"地理院地図（空中写真1974-78）", "gazo1", TILE_IMAGE_JPEG, 10, 17},
    {"地理院地図（空中写真1961-69）", "ort_old10", TILE_IMAGE_PNG, 10, 17},
    {"地理院地図（震災後写真2013）", "toho4", TILE_IMAGE_JPEG, 15, 18},
    {"地理院地図（災害復興計画基図）", "fukkokizu", TILE_IMAGE_PNG, 18, 18},
};

// Entry 0 answers layer index 40, entry 3 answers 43; GetGsiLayerDef subtracts kGsiFirstDemLayer
// before indexing.
constexpr GsiLayerDef kDemGsiLayers[] = {
    {"標高タイル（DEM10B）", "dem_png", TILE_IMAGE_PNG, 1, 14},
    {"標高タイル（DEM5A）", "dem5a_png", TILE_IMAGE_PNG, 1, 15},
    {"標高タイル（DEM5B）", "dem5b_png", TILE_IMAGE_PNG, 1, 15},
    {"標高タイル（DEM5C）", "dem5c_png", TILE_IMAGE_PNG, 1, 15},
};

bool IsUserLayer(int index) { return index >= kGsiFirstUserLayer && index < kGsiFirstDemLayer; }

const char* ImageExtension(int imageType) { return imageType == TILE_IMAGE_PNG ? "png" : "jpg"; }

// Counts the heights of one tile; the first bin outside the histogram is reported through `badBin`.
void CountTileHeights(const ImgAuto& tile, const DemTintStyle& tint, DemHeightHistogram& histogram, int& badBin) {
  const CDib& dib = tile.GetDib();
  const int w = dib.Width();
  const int h = dib.Height();
  const int bits = dib.BitCount();
  // The range is in tenths of a metre, heights in hundredths.
  const long long lowest = tint.minMaxOn ? tint.minElev * 10LL : LLONG_MIN;
  // Both limits are inclusive. A maximum of 1500 (150.0 m) becomes 15000 hundredths; with the
  // limits off the extreme values let every height through.
  const long long highest = tint.minMaxOn ? tint.maxElev * 10LL : LLONG_MAX;
  const auto count = [&](std::uint32_t rgb) {
    // Bytes beyond 24 bits are no height (a shader's codes always fit).
    rgb &= 0xFFFFFFu;
    // The raw value marks no data: a decoded -100.00 m equals kNoElevation and is a height.
    if (rgb == 0x800000u) return;
    // Codes above 0x800000 are negative numbers in 24-bit two's complement: 0xFFFFFF becomes -1
    // (-0.01 m), while 0x0186A0 stays 100000 (1000.00 m).
    const int height = rgb > 0x800000u ? static_cast<int>(rgb) - 0x1000000 : static_cast<int>(rgb);
    if (height < lowest || height > highest) return;
    int bin = 0;
    if (!histogram.Add(height, bin) && badBin < 0) badBin = bin;
  };
  if (const Shader* shader = tile.GetShader()) {
    // The picture may show the tint by now; the heights are the shader's.
    for (const std::int32_t code : shader->Codes()) count(static_cast<std::uint32_t>(code));
    return;
  }
  for (int y = 0; y < h; ++y) {
    if (bits == 24 || bits == 32) {
      const std::uint8_t* p = dib.RowFromTop(y);
      const int step = bits / 8;
      // Pixels lie in memory as blue, green, red, so p[2] is the high byte of the code. A 32-bit
      // picture differs only in the step; its fourth byte is skipped.
      for (int x = 0; x < w; ++x, p += step) count((std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0]);
    } else {
      for (int x = 0; x < w; ++x) {
        const COLORREF c = dib.GetPixelColor(x, y);
        count((std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c));
      }
    }
  }
}

}  // namespace

const GsiLayerDef& GetGsiLayerDef(int layerIndex) {
  if (layerIndex >= 0 && layerIndex < kGsiFirstUserLayer) return kBuiltInGsiLayers[layerIndex];
  if (layerIndex >= kGsiFirstDemLayer && layerIndex < kGsiLayerCount)
    return kDemGsiLayers[layerIndex - kGsiFirstDemLayer];
  // A user layer (12-39) ends here as well as an index out of range, so callers get a usable
  // reference in either case.
  return kEmptyGsiLayer;
}

bool IsValidGsiLayerId(const std::string& id) {
  // Single dots pass the character test below, so a parent-folder element has to be refused
  // separately: "a.b" is accepted, "a..b" is not.
  if (id.empty() || id.find("..") != std::string::npos) return false;
  for (const char ch : id) {
    const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                    ch == '.' || ch == '-';
    if (!ok) return false;
  }
  return true;
}

GsimapManager::GsimapManager(int layerIndex) : RasManager(layerIndex, TILE_SOURCE_GSI) {
  const GsiLayerDef& def = GetGsiLayerDef(layerIndex);
  SetTitle(vn::InternSjis(def.title, std::char_traits<char>::length(def.title)));
  m_layerId = def.id;
  SetImageType(def.imageType);
  SetZoomRange(def.minZoom, def.maxZoom);
  SetGridLimits(30, 20);
  SetZoom(1);
  // Only the elevation sets start with a tint, and the drawing steps take a null tint as a reason
  // to do nothing.
  if (IsElevationTiles()) m_pTint = std::make_unique<DemTintStyle>(DEM_UNIT_TENTHS, DEM_TINT_TILES);
}

GsimapManager::~GsimapManager() = default;

std::string GsimapManager::getCachePath(int zoom, int x, int y) {
  // A user set without an id has no folder of its own; an empty path keeps its tiles from landing
  // directly in the cache folder.
  if (m_layerId.empty()) return std::string();
  char tail[80];
  std::snprintf(tail, sizeof tail, "/%d/%d/%d.%s", zoom, x, y, ImageExtension(GetImageType()));
  return GetCacheFolder() + m_layerId + tail;
}

std::string GsimapManager::getUrl(int zoom, int x, int y) {
  const std::string& host = GetTileHosts().gsi;
  if (m_layerId.empty() || host.empty()) return std::string();
  char tail[80];
  std::snprintf(tail, sizeof tail, "/%d/%d/%d.%s", zoom, x, y, ImageExtension(GetImageType()));
  return "https://" + host + "/xyz/" + m_layerId + tail;
}

void GsimapManager::GetZoomRange(int& minZoom, int& maxZoom) const {
  if (IsUserLayer(GetLayerIndex())) {
    RasManager::GetZoomRange(minZoom, maxZoom);
    return;
  }
  // For the table's own sets the range comes from the table on each call, whatever SetZoomRange
  // may have stored in the base.
  const GsiLayerDef& def = GetGsiLayerDef(GetLayerIndex());
  minZoom = def.minZoom;
  maxZoom = def.maxZoom;
}

bool GsimapManager::SetLayerId(const char* id) {
  // A null pointer counts as an empty id, which clears the layer.
  const std::string text = id ? id : "";
  if (!text.empty() && !IsValidGsiLayerId(text)) return false;
  m_layerId = text;
  return true;
}

void GsimapManager::ClearDefinition() {
  SetTitle("");
  m_layerId.clear();
  SetImageType(TILE_IMAGE_UNKNOWN);
  SetZoomRange(0, 0);
}

bool GsimapManager::SetTintStyle(const DemTintStyle& style) {
  if (!m_pTint) m_pTint = std::make_unique<DemTintStyle>(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  if (*m_pTint == style) return false;
  // Compared before the copy, because the assignment overwrites the old scale.
  const bool scaleChanged = m_pTint->shadeScale != style.shadeScale;
  *m_pTint = style;
  // The tiles' shading is prepared again for a new height factor.
  if (scaleChanged) m_pTint->anglesStale = true;
  return true;
}

namespace {

GsimapManager::TintLegendFactory& TintLegendSlot() {
  // A local static is built on first use, so a factory can be installed even while other static
  // objects are still being initialised.
  static GsimapManager::TintLegendFactory factory;
  return factory;
}

}  // namespace

void GsimapManager::SetTintLegendFactory(TintLegendFactory factory) { TintLegendSlot() = std::move(factory); }

void GsimapManager::OpenTintLegend() {
  const TintLegendFactory& factory = TintLegendSlot();
  if (m_bLegendHidden || !factory || !IsElevationTiles() || !m_pTint) return;
  // The factory receives the present window, so it can refresh that one instead of making a
  // second.
  SetLegendWindow(factory(*this, GetLegendWindow()));
}

bool GsimapManager::SetLegendHidden(bool hidden) {
  const bool old = m_bLegendHidden;
  m_bLegendHidden = hidden;
  return old;
}

void GsimapManager::makeAutoDemRank() {
  if (!m_pTint) return;
  // One histogram collects the tiles in view, so they share the same class limits and a colour
  // means the same height across tile borders.
  DemHeightHistogram histogram;
  bool warned = false;
  for (const ImgAuto* tile : GetTiles()) {
    if (!tile->inView || tile->noData) continue;
    int badBin = -1;
    CountTileHeights(*tile, *m_pTint, histogram, badBin);
    // The flag lives outside the loop: later tiles with heights beyond the histogram stay silent,
    // though their remaining heights are still counted.
    if (badBin >= 0 && !warned) {
      warned = true;
      char text[160];
      std::snprintf(text, sizeof text, "makeAutoDemRank() %s(%d)", tile->GetName().c_str(), badBin);
      PostWarning(text);
    }
  }
  ClassifyDemHeights(histogram, m_pTint->tileClassCount, *m_pTint);
}

void GsimapManager::OnTileLoaded(ImgAuto& tile) {
  // The placeholder picture of a tile without data holds no heights and must not be decoded as
  // such.
  if (!IsElevationTiles() || tile.noData) return;
  const CDib& dib = tile.GetDib();
  // Any other picture is left as it came.
  if (dib.Width() != Shader::kSide || dib.Height() != Shader::kSide || dib.BitCount() != 24) return;
  auto shader = std::make_unique<Shader>(tile.GetCoordSystem() == COORD_MERCATOR, tile.GetExtent(), tile.GetX(),
                                         tile.GetY());
  // The codes are taken while the bitmap still holds the downloaded colours; after painting they
  // are the only copy of the heights.
  shader->UnpackHeights(dib.Bits());
  tile.SetShader(std::move(shader));
}

void GsimapManager::ShadeTiles() {
  if (!m_pTint) return;
  const std::vector<ImgAuto*> tiles = GetMutableTiles();
  // Gives null for a neighbour that is not loaded or has no shader, so the edge step must cope
  // with a missing side.
  const auto find = [this](int x, int y) -> Shader* {
    const ImgAuto* tile = FindTile(x, y);
    return tile ? tile->GetShader() : nullptr;
  };
  // Edges and angles run as separate passes, so each tile at the current zoom has its edges filled
  // before any angle is computed. Tiles outside the view take part too.
  for (ImgAuto* tile : tiles) {
    if (Shader* s = tile->GetShader(); s && tile->GetZoom() == GetZoom()) s->FillEdgesFromNeighbours(find);
  }
  for (ImgAuto* tile : tiles) {
    if (Shader* s = tile->GetShader(); s && tile->GetZoom() == GetZoom()) s->ComputeShadeAngles(*m_pTint);
  }
  m_pTint->anglesStale = false;
  makeAutoDemRank();
  // Built after makeAutoDemRank, because the painter takes its classes from the style that the
  // classification has just updated.
  const DemTintPainter painter(*m_pTint, DemValueRules{true, false, dem::kNoData});
  for (ImgAuto* tile : tiles) {
    Shader* s = tile->GetShader();
    if (!s || !tile->inView) continue;
    // Overwrites the tile's own bitmap. The `painted` flag set next is what lets UnpaintTiles find
    // it again.
    s->Paint(*m_pTint, painter, tile->GetDib().Bits());
    tile->painted = true;
    tile->RefreshShown();
  }
  OpenTintLegend();
}

void GsimapManager::UnpaintTiles() {
  // Tiles out of view are visited as well, since one painted earlier may have left the view since.
  // Unpainted tiles are skipped, so repeated unshaded draws do not rewrite bitmaps.
  for (ImgAuto* tile : GetMutableTiles()) {
    if (!tile->painted || !tile->GetShader()) continue;
    tile->GetShader()->PaintCodes(tile->GetDib().Bits());
    tile->painted = false;
    tile->RefreshShown();
  }
}

void GsimapManager::DrawDemTiles(CDC* dc, const VcTransform& t, const RECT& draw, const RECT& view) {
  if (TileDemShade(GetDisplaySettings())) {
    ShadeTiles();
  } else {
    UnpaintTiles();
  }
  DrawTiles(dc, t, draw, view);
}
