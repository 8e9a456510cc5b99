/*
 * Decodes one tile's picture, places it on the map and looks up heights in it. Downloaded bytes
 * and cache files go through the same size checks before a decoder sees them. SetTile fixes the
 * corners, and the resulting extent serves the hit test, the height lookup and the label. Once a
 * shader is attached it replaces the picture as the source of heights, because the picture may
 * show a tint by then.
 */
#include "tiles/ImgAuto.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "elevation/Shader.h"
#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/files/FileSys.h"
#include "raster/ImageProbe.h"
#include "tiles/RasManager.h"
#include "tiles/TileCache.h"
#include "util/FileBytes.h"

namespace {

constexpr COLORREF kNoDataLabelColor = 0x404040;

// Whether bytes of a kind may go to its decoder: a header of that kind within a tile's size, or bytes that
// are not of that kind at all (which the decoder refuses). A damaged header is refused here, so that no
// decoder reads on to a size the check never saw.
bool HasTileSize(int kind, const std::uint8_t* bytes, std::size_t length) {
  ImageHeaderInfo info;
  const FileResult r = ProbeImageBytes(kind, bytes, length, info);
  if (r == FR_SUCCESS) return info.width <= kMaxTileSide && info.height <= kMaxTileSide;
  return r == FR_UNSUPPORTED_FORMAT;
}

}  // namespace

ImgAuto::ImgAuto(int layerIndex, int zoom, bool mercator, int imageType)
    : m_nZoom(zoom), m_nImageType(imageType), m_nLayerIndex(layerIndex) {
  SetCoordSystem(mercator ? COORD_MERCATOR : COORD_LATLON);
}

ImgAuto::~ImgAuto() = default;

void ImgAuto::SetShader(std::unique_ptr<Shader> shader) { m_shader = std::move(shader); }

FileResult ImgAuto::LoadTileBytes(const std::uint8_t* bytes, std::size_t length) {
  if (!bytes || length == 0) return FR_NO_DATA;
  if (length > kMaxTileBodyBytes) return FR_UNSUPPORTED_FORMAT;
  // An unknown image type sets both flags, as either decoder may then receive the bytes.
  const bool png = m_nImageType != IMG_JPEG;
  const bool jpeg = m_nImageType != IMG_PNG;
  // With both flags set, JPEG bytes pass the PNG probe as "not this kind" and are measured by the
  // JPEG probe, so the real format is still checked.
  if ((png && !HasTileSize(IMG_PNG, bytes, length)) || (jpeg && !HasTileSize(IMG_JPEG, bytes, length))) {
    return FR_UNSUPPORTED_FORMAT;
  }
  return LoadFromMemory(bytes, length, m_nImageType);
}

FileResult ImgAuto::LoadTileFile(const char* path) {
  const std::int64_t size = vn::FileSize(path);
  if (size < 0) return FR_CANNOT_OPEN;
  // Checked before reading, so an oversized file is never loaded into memory; LoadTileBytes checks
  // again what was actually read.
  if (static_cast<std::uint64_t>(size) > kMaxTileBodyBytes) return FR_UNSUPPORTED_FORMAT;
  std::string bytes;
  const FileResult r = ReadWholeFile(path, bytes);
  if (r != FR_SUCCESS) return r;
  // Decoded by the source's image type, not the file's extension: a source of unknown type may have
  // sent JPEG bytes into a ".png" name.
  return LoadTileBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool ImgAuto::SetNoDataPicture() {
  // Set before the picture is made, so the tile counts as having no data even if memory runs out.
  noData = true;
  if (!MakeNoDataTilePicture(m_dib)) return false;
  RefreshShown();
  return true;
}

void ImgAuto::SetTile(const std::string& path, int x, int y, const GeoRect& bounds, RasManager*) {
  SetPathName(path.c_str());
  char name[48];
  std::snprintf(name, sizeof name, "%d/%d/%d", m_nZoom, x, y);
  SetName(name);
  m_nX = x;
  m_nY = y;
  // Worked on as a copy, because the Mercator conversion changes the rectangle in place.
  GeoRect extent = bounds;
  if (GetCoordSystem() == COORD_MERCATOR) LonLatRectToMercator(extent);
  // The corners run south-west, north-west, north-east, south-east.
  const MapPoint corners[4] = {{extent.xmin, extent.ymin},
                               {extent.xmin, extent.ymax},
                               {extent.xmax, extent.ymax},
                               {extent.xmax, extent.ymin}};
  SetCorners(corners);
  UpdatePixelScale();
}

bool ImgAuto::Contains(const MapPoint& p) const {
  const MapRect& r = GetExtent();
  // The half-open test gives a point on a shared border to one tile only, the one to its east or
  // north.
  return p.x >= r.xmin && p.x < r.xmax && p.y >= r.ymin && p.y < r.ymax;
}

int ImgAuto::GetElevation(const MapPoint& p) const {
  const MapRect& r = GetExtent();
  const int w = m_dib.Width();
  const int h = m_dib.Height();
  // An empty extent would otherwise divide by zero below, and an empty picture would leave the
  // clamp with an upper limit of -1.
  if (w <= 0 || h <= 0 || r.xmax <= r.xmin || r.ymax <= r.ymin) return kNoElevation;
  // A point three quarters across a 256-pixel tile gives column 192. One exactly on the east edge
  // gives 256, which the clamp brings back to 255.
  const int col = std::clamp(static_cast<int>((p.x - r.xmin) / (r.xmax - r.xmin) * w), 0, w - 1);
  const int row = std::clamp(static_cast<int>((p.y - r.ymin) / (r.ymax - r.ymin) * h), 0, h - 1);
  if (m_shader && w == Shader::kSide && h == Shader::kSide) {
    // `row` counts from the south but codes and pixels are addressed from the top, so southern row
    // 0 of 256 is read at 255.
    const std::int32_t code = m_shader->CodeAt(h - 1 - row, col);
    return DecodeTileHeight(static_cast<std::uint32_t>(code));
  }
  const COLORREF c = m_dib.GetPixelColor(col, h - 1 - row);
  const std::uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  return DecodeTileHeight(rgb);
}

void ImgAuto::DrawNoDataLabel(CDC* dc, const VcTransform& t, const RECT& draw) {
  if (!dc) return;
  // Stored first, since MapRectToDevice is not given a transform of its own.
  SetTransform(t);
  RECT d{};
  if (!MapRectToDevice(GetExtent(), d)) return;
  DrawNoDataText(dc, d, draw, t.printing != 0);
}

void DrawNoDataText(CDC* dc, RECT d, const RECT& draw, bool printing) {
  if (!printing) {
    // On screen the DC starts at the corner of `draw`: a tile at 300 with draw.left 100 moves to
    // 200. A printer DC keeps the coordinates as they are.
    d.left -= draw.left;
    d.right -= draw.left;
    d.top -= draw.top;
    d.bottom -= draw.top;
  }
  const int width = draw.right - draw.left;
  const int height = draw.bottom - draw.top;
  if (d.right <= 0 || d.left >= width || d.bottom <= 0 || d.top >= height) return;
  const std::string text = "No Data";
  CFont font;
  font.CreateFont(-16, FW_BOLD, "ＭＳ Ｐゴシック"_sj);
  CFont* oldFont = dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColor = dc->SetTextColor(kNoDataLabelColor);
  const unsigned oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  const SIZE s = dc->GetTextExtent(text);
  dc->TextOut((d.left + d.right - s.cx) / 2, (d.top + d.bottom - s.cy) / 2, text);
  dc->SetTextAlign(oldAlign);
  dc->SetTextColor(oldColor);
  dc->SetBkMode(oldMode);
  // The old font must be back in the DC before `font` is destroyed at the end of the function, as
  // a selected GDI object must not be deleted.
  dc->SelectObject(oldFont);
}
