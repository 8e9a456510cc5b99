// Drawing of an image placed by extent: stretched whole when it lies inside the painted area, otherwise
// only the source pixels under the view; reprojected through its corners in plane and UTM views.
#include <algorithm>
#include <cmath>

#include "geodesy/ProjGK.h"
#include "layer/LayerPaint.h"
#include "picture/ImageRender.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/Sjis.h"
#include "raster/ImgNrm.h"

namespace {

constexpr COLORREF kImageBoundaryColor = RGB(0, 128, 0);
constexpr COLORREF kNameLabelColor = RGB(0, 0, 255);
// Stretch-mode limits, in millions of source pixels: the whole image, and the part under the view.
constexpr double kWholeFastMegapixels = 100.0;
constexpr double kPartFastMegapixels = 400.0;

// Moves a rectangle from view coordinates to those of a DC whose origin is the point (dx, dy) of
// the view.
void ShiftRect(RECT& r, int dx, int dy) {
  r.left -= dx;
  r.right -= dx;
  r.top -= dy;
  r.bottom -= dy;
}

// The boundary pen selected, a hollow brush, the shape drawn, the stock pen back.
template <class Shape>
void OutlineWith(CDC* dc, int width, Shape shape) {
  CPen pen;
  pen.CreatePen(PS_SOLID, width, kImageBoundaryColor);
  dc->SelectObject(&pen);
  void* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  shape();
  (void)oldBrush;
  // The local pen must be out of the DC before its destructor runs, as GDI does not delete a pen
  // that is still selected.
  dc->SelectStockObject(BLACK_PEN);
}

}  // namespace

// SetTransform goes first: the scale denominator and the map rectangle are asked for without a
// transform and so rest on the stored one. The visible rectangle stored here is what DrawImage
// reads back afterwards.
bool ImgNrm::BeginImageDraw(const VcTransform& t, const RECT& draw, const MapRect& extent) {
  if (!IsVisible()) return false;
  SetTransform(t);
  const RasterDispSettings& s = m_raster;
  if (s.scaleLimitOn) {
    // The largest scale has the smallest denominator. With maxScaleDenom 5000 and minScaleDenom
    // 50000, an image shows at 1:25000 but not at 1:2500 or 1:100000.
    const double denominator = GetScaleDenominator();
    if (denominator < s.maxScaleDenom || denominator > s.minScaleDenom) return false;
  }
  MapRect visible;
  if (!DeviceRectToMap(draw, visible)) return false;
  SetVisibleMapRect(visible);
  return !IsRectOutside(extent);
}

RECT ImgNrm::ShiftedDeviceRect(const MapRect& r, const RECT& draw, const VcTransform& t) const {
  RECT out{};
  MapRectToDevice(r, out);
  if (!t.printing) ShiftRect(out, draw.left, draw.top);
  return out;
}

void ImgNrm::MapRectToSourcePixels(const MapRect& r, RECT& out) const {
  const MapRect& e = GetExtent();
  // Clamped while still a double, because converting a value outside the range of int is
  // undefined; a far-off rectangle can give such values.
  const auto toInt = [](double v) { return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0)); };
  // Lower bounds round down and upper bounds up, so pixels touched in part are included. At 10
  // pixels per unit and e.xmin 100, the span 100.13 to 100.48 becomes columns 1 to 5.
  out.left = std::max(0, toInt(std::floor((r.xmin - e.xmin) * GetPixelsPerUnitX())));
  out.right = std::min(GetDib().Width(), toInt(std::ceil((r.xmax - e.xmin) * GetPixelsPerUnitX())));
  out.top = std::max(0, toInt(std::floor((r.ymin - e.ymin) * GetPixelsPerUnitY())));
  out.bottom = std::min(GetDib().Height(), toInt(std::ceil((r.ymax - e.ymin) * GetPixelsPerUnitY())));
}

// Judges by the whole view rather than the painted rectangle, so a narrow strip repainted after
// scrolling gets the same mode as the picture around it. A visible part of 30000 by 20000 pixels
// is 600 megapixels and takes the fast mode.
void ImgNrm::ChooseStretchMode(const RECT& view) {
  MapRect r;
  if (!DeviceRectToMap(view, r)) return;
  const MapRect& e = GetExtent();
  r.xmin = std::max(r.xmin, e.xmin);
  r.ymin = std::max(r.ymin, e.ymin);
  r.xmax = std::min(r.xmax, e.xmax);
  r.ymax = std::min(r.ymax, e.ymax);
  RECT source;
  MapRectToSourcePixels(r, source);
  const double megapixels =
      static_cast<double>(source.bottom - source.top) * static_cast<double>(source.right - source.left) / 1e6;
  SetShownStretchMode(megapixels > kPartFastMegapixels ? COLORONCOLOR : m_raster.stretchMode);
}

// With a DC the image is painted and `opaque` is left alone; without one the call merely finds out
// whether the layer blends.
void ImgNrm::PaintRaster(const LayerPaint& p, bool& opaque) {
  DrawImage(p.dc, p.t, p.paint, p.client, p.dc ? nullptr : &opaque);
}

bool ImgNrm::DrawImage(CDC* dc, const VcTransform& t, const RECT& draw, const RECT& view, bool* opaqueBackground) {
  const MapRect& e = GetExtent();
  if (!BeginImageDraw(t, draw, e)) return false;
  const RasterDispSettings& s = m_raster;
  if (!dc) {
    // The flag is cleared but not set, so an earlier layer's answer survives an opaque image.
    if (opaqueBackground && (s.alpha < 255 || s.multiply)) *opaqueBackground = false;
    return true;
  }
  const MapRect& v = GetVisibleMapRect();
  const bool whole = IsWholeImageInside(e, v);
  const RECT extentRect = ShiftedDeviceRect(e, draw, t);
  const CDib& dib = GetShownDib();
  if (whole) {
    const double megapixels = static_cast<double>(dib.Width()) * dib.Height() / 1e6;
    SetShownStretchMode(megapixels > kWholeFastMegapixels ? COLORONCOLOR : s.stretchMode);
    const int x = extentRect.left, y = extentRect.top;
    const int w = extentRect.right - extentRect.left, h = extentRect.bottom - extentRect.top;
    // Multiply takes precedence over white transparency when both are on; the partial drawing
    // below keeps the same order.
    if (s.multiply) dib.DrawMultiply(dc, x, y, w, h, s.alpha);
    else if (m_whiteTransparent) dib.DrawWhiteTransparent(dc, x, y, w, h, s.alpha);
    else dib.DrawAlpha(dc, x, y, w, h, s.alpha);
  } else if (GetPixelsPerUnitX() > 0.0 && GetPixelsPerUnitY() > 0.0) {
    // Both pixel scales are positive in this branch, which the divisions below depend on.
    MapRect part{std::max(v.xmin, e.xmin), std::max(v.ymin, e.ymin), std::min(v.xmax, e.xmax),
                 std::min(v.ymax, e.ymax)};
    RECT source;
    MapRectToSourcePixels(part, source);
    // The destination covers whole source pixels, so the image does not shift as the view scrolls.
    part.xmin = e.xmin + source.left / GetPixelsPerUnitX();
    // Continuing the example of columns 1 to 5 at 10 pixels per unit from 100, the part grows from
    // 100.13-100.48 to 100.1-100.5, matching the source pixels exactly.
    part.xmax = e.xmin + source.right / GetPixelsPerUnitX();
    part.ymin = e.ymin + source.top / GetPixelsPerUnitY();
    part.ymax = e.ymin + source.bottom / GetPixelsPerUnitY();
    const RECT dest = ShiftedDeviceRect(part, draw, t);
    // CDib takes source rectangles with rows from the bottom: top is the lower row bound.
    ChooseStretchMode(view);
    if (s.multiply) dib.DrawPartMultiply(dc, dest, source, s.alpha);
    else if (m_whiteTransparent) dib.DrawPartWhiteTransparent(dc, dest, source, s.alpha);
    else dib.DrawPartAlpha(dc, dest, source, s.alpha);
  }
  // Outline and label go by the full extent even when a part was drawn, so they keep their place
  // on the image as the view scrolls.
  if (s.drawBoundary) {
    OutlineWith(dc, DeviceLineWidth(1), [&] { dc->Rectangle(extentRect); });
  }
  if (s.showTileCoords) DrawNameLabel(dc, extentRect);
  return true;
}

bool ImgNrm::DrawReprojected(CDC* dc, const VcTransform& t, const RECT& draw, int coordKind, int zone,
                             bool* opaqueBackground) {
  if (!IsVisible()) return false;
  ProjGK proj;
  proj.SetDatum("GRS80");
  if (coordKind == COORD_PLANE) {
    if (zone < 1 || zone > 19 || !proj.SetPlaneZone(zone)) return false;
  } else if (coordKind == COORD_UTM) {
    if (zone < 1 || zone > 60 || !proj.SetUtmZone(zone)) return false;
  } else {
    return false;
  }
  // Datum and zone are chosen before Setup, and Setup runs before the first conversion.
  proj.Setup();
  const MapRect& e = GetExtent();
  const double lonLat[4][2] = {{e.xmin, e.ymin}, {e.xmin, e.ymax}, {e.xmax, e.ymax}, {e.xmax, e.ymin}};
  MapPoint quad[4];
  MapRect box{};
  for (int i = 0; i < 4; ++i) {
    double x = 0.0, y = 0.0;
    proj.LonLatToXY(lonLat[i][0] * kDegToRad, lonLat[i][1] * kDegToRad, x, y);
    quad[i] = {x, y};
    // The first corner starts the box; widening the zero rectangle instead would stretch it to the
    // projection's origin.
    if (i == 0) box = {x, y, x, y};
    WidenMapRect(box, MapRect{x, y, x, y});
  }
  // The view is in projected metres here, so visibility is tested with the projected box and not
  // with the extent in degrees.
  if (!BeginImageDraw(t, draw, box)) return false;
  if (!dc) {
    // Cleared whatever the alpha: the projected quadrilateral is generally not upright and can
    // leave background showing beside it.
    if (opaqueBackground) *opaqueBackground = false;
    return true;
  }
  const CDib& dib = GetShownDib();
  if (dib.IsEmpty()) return false;
  if (dib.BitCount() == 32 || !CDib::IsSupportedDepth(dib.BitCount())) return false;
  // The same shift as in ShiftedDeviceRect, but done on doubles: the warp gets corners with their
  // fractions, and rounding is left to the outline.
  const double dx = t.printing ? 0.0 : draw.left, dy = t.printing ? 0.0 : draw.top;
  WarpPoint corners[4];
  POINT outline[5];
  for (int i = 0; i < 4; ++i) {
    MapPoint device;
    MapToDeviceF(quad[i], device);
    corners[i] = {device.x - dx, device.y - dy};
    outline[i] = {RoundHalfAwayFromZero(corners[i].x), RoundHalfAwayFromZero(corners[i].y)};
  }
  // Polyline does not close a figure by itself, so the first point is repeated.
  outline[4] = outline[0];
  const RasterDispSettings& s = m_raster;
  DrawWarpedImage(dc, dib, corners, draw, s.multiply != 0, s.alpha, m_whiteTransparent);
  if (s.drawBoundary) {
    OutlineWith(dc, DeviceLineWidth(1), [&] { dc->Polyline(outline, 5); });
  }
  if (s.showTileCoords) DrawNameLabel(dc, ShiftedDeviceRect(box, draw, t));
  return true;
}

void ImgNrm::DrawNameLabel(CDC* dc, const RECT& rect) const {
  if (!dc) return;
  CFont font;
  font.CreateFont(-16, FW_BOLD, "ＭＳ Ｐゴシック"_sj);
  CFont* oldFont = dc->SelectObject(&font);
  const SIZE size = dc->GetTextExtent(GetName());
  const COLORREF oldText = dc->SetTextColor(kNameLabelColor);
  const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
  dc->SetBkMode(OPAQUE);
  const unsigned oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  const int x = (rect.left + rect.right - size.cx) / 2;
  // A text 60 by 16 in a rectangle 200 wide and 100 high starts at x 70, y 30, leaving 4 pixels
  // between its foot and the middle.
  const int y = (rect.top + rect.bottom) / 2 - size.cy - 4;
  dc->TextOut(x, y, GetName());
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(TRANSPARENT);
  dc->SetBkColor(oldBk);
  dc->SetTextColor(oldText);
  // The old font goes back in before the local one is destroyed.
  dc->SelectObject(oldFont);
}
