#include "tiles/ImgAuto.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geodesy/WebMercator.h"
#include "picture/JpegCodec.h"
#include "picture/PngCodec.h"
#include "platform/Sjis.h"
#include "platform/draw/GdiObjects.h"
#include "tiles/RasManager.h"
#include "tiles/TileCache.h"
#include "platform/files/FileSys.h"
#include "util/FileBytes.h"

namespace {

constexpr COLORREF kNoDataLabelColor = 0x404040;

FileResult DecodeTile(CDib& dib, const std::uint8_t* bytes, std::size_t length, int imageType) {
  if (!bytes || length == 0) return FR_NO_DATA;
  FileResult r = FR_UNSUPPORTED_FORMAT;
  if (imageType == TILE_IMAGE_JPEG) {
    r = ReadJpegMemory(dib, bytes, length);
  } else {
    r = ReadPngMemory(dib, bytes, length);
    // A source of unknown type may send JPEG; PNG failures other than memory get that second try.
    if (imageType != TILE_IMAGE_PNG && r != FR_SUCCESS && r != FR_OUT_OF_MEMORY) r = ReadJpegMemory(dib, bytes, length);
  }
  if (r == FR_SUCCESS && (dib.Width() <= 0 || dib.Height() <= 0)) return FR_NO_DATA;
  return r;
}

const CFont& NoDataFont() {
  static const CFont font = [] {
    CFont f;
    f.CreateFont(-16, FW_BOLD, "ＭＳ Ｐゴシック"_sj);
    return f;
  }();
  return font;
}

}  // namespace

ImgAuto::ImgAuto(int layerIndex, int zoom, bool mercator, int imageType)
    : m_nZoom(zoom), m_nImageType(imageType), m_nLayerIndex(layerIndex) {
  SetCoordSystem(mercator ? COORD_MERCATOR : COORD_LATLON);
}

ImgAuto::~ImgAuto() = default;

FileResult ImgAuto::LoadTileBytes(const std::uint8_t* bytes, std::size_t length) {
  if (length > kMaxTileBodyBytes) return FR_UNSUPPORTED_FORMAT;
  return DecodeTile(m_dib, bytes, length, m_nImageType);
}

FileResult ImgAuto::LoadTileFile(const char* path) {
  const std::int64_t size = vn::FileSize(path);
  if (size < 0) return FR_CANNOT_OPEN;
  if (static_cast<std::uint64_t>(size) > kMaxTileBodyBytes) return FR_UNSUPPORTED_FORMAT;
  std::string bytes;
  const FileResult r = ReadWholeFile(path, bytes);
  if (r != FR_SUCCESS) return r;
  return DecodeTile(m_dib, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), m_nImageType);
}

bool ImgAuto::SetNoDataPicture() {
  noData = true;
  return MakeNoDataTilePicture(m_dib);
}

void ImgAuto::SetTile(const std::string& path, int x, int y, const GeoRect& bounds, RasManager*) {
  SetPathName(path.c_str());
  char name[48];
  std::snprintf(name, sizeof name, "%d/%d/%d", m_nZoom, x, y);
  SetName(name);
  m_nX = x;
  m_nY = y;
  GeoRect extent = bounds;
  if (GetCoordSystem() == COORD_MERCATOR) LonLatRectToMercator(extent);
  const MapPoint corners[4] = {{extent.xmin, extent.ymin},
                               {extent.xmin, extent.ymax},
                               {extent.xmax, extent.ymax},
                               {extent.xmax, extent.ymin}};
  SetCorners(corners);
  UpdatePixelScale();
}

bool ImgAuto::Contains(const MapPoint& p) const {
  const MapRect& r = GetExtent();
  return p.x >= r.xmin && p.x < r.xmax && p.y >= r.ymin && p.y < r.ymax;
}

int ImgAuto::GetElevation(const MapPoint& p) const {
  const MapRect& r = GetExtent();
  const int w = m_dib.Width();
  const int h = m_dib.Height();
  if (w <= 0 || h <= 0 || r.xmax <= r.xmin || r.ymax <= r.ymin) return kNoElevation;
  const int col = std::clamp(static_cast<int>((p.x - r.xmin) / (r.xmax - r.xmin) * w), 0, w - 1);
  const int row = std::clamp(static_cast<int>((p.y - r.ymin) / (r.ymax - r.ymin) * h), 0, h - 1);
  const COLORREF c = m_dib.GetPixelColor(col, h - 1 - row);
  const std::uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  return DecodeTileHeight(rgb);
}

bool ImgAuto::DeviceRect(const VcCoord& view, RECT& rect) const {
  const MapRect& r = GetExtent();
  POINT corners[2];
  if (!view.MapXYToDevice(r.xmin, r.ymax, corners[0]) || !view.MapXYToDevice(r.xmax, r.ymin, corners[1])) return false;
  view.ShiftToClipOrigin(corners, 2);
  rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return true;
}

void ImgAuto::DrawTile(CDC* dc, const VcCoord& view, const RasterDispSettings& settings) const {
  RECT d;
  if (m_dib.IsEmpty() || !DeviceRect(view, d)) return;
  const int width = d.right - d.left;
  const int height = d.bottom - d.top;
  if (width <= 0 || height <= 0) return;
  const_cast<CDib&>(m_dib).SetStretchMode(settings.stretchMode == 3 ? COLORONCOLOR : HALFTONE);
  const int alpha = std::clamp(settings.alpha, 0, 255);
  if (settings.multiply)
    m_dib.DrawMultiply(dc, d.left, d.top, width, height, alpha);
  else if (alpha < 255)
    m_dib.DrawAlpha(dc, d.left, d.top, width, height, alpha);
  else
    m_dib.Draw(dc, d.left, d.top, width, height);
}

void ImgAuto::DrawNoDataLabel(CDC* dc, const VcCoord& view, const RECT& clip) const {
  RECT d;
  if (!DeviceRect(view, d)) return;
  if (d.right <= clip.left || d.left >= clip.right || d.bottom <= clip.top || d.top >= clip.bottom) return;
  const std::string text = "No Data";
  CFont font = NoDataFont();
  CFont* oldFont = dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColor = dc->SetTextColor(kNoDataLabelColor);
  const SIZE s = dc->GetTextExtent(text);
  dc->TextOut((d.left + d.right - s.cx) / 2, (d.top + d.bottom - s.cy) / 2, text);
  dc->SetTextColor(oldColor);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
}
