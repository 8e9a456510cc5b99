/*
 * Draws the shaded backgrounds of the view's controls: gradients, frames with cut corners,
 * translucent bands and the item states built from them, plus the memory bitmaps behind
 * flicker-free painting. FillGradient is the centre: it finds the visible part of a rectangle,
 * lets PaintGradient colour a bitmap of that size through linear runs or triangles, and copies or
 * blends it to the target. The cut-corner functions wrap it in a clip region and add frames, and
 * DrawBackground picks the colours and calls them. CMemBitmap keeps a DC and its bitmap paired;
 * CSimpleMemDC uses one as a buffer that reaches the target only on destruction.
 */
#include "view/DrawHelpers.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Sorts reversed edges, so that widths and heights computed from the result are not negative.
RECT OrderedRect(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

bool HasArea(const RECT& r) { return r.right > r.left && r.bottom > r.top; }

// Rectangles that only touch count as disjoint: {0,0,10,10} and {10,0,20,10} meet at left = right
// = 10, so a default RECT comes back and the caller's HasArea test stops there.
RECT CommonPart(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return HasArea(r) ? r : RECT{};
}

// Integer halves round down: channels 255 and 0 give 127.
COLORREF MeanColour(COLORREF a, COLORREF b) {
  return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

// COLORREF holds red in its lowest byte, unlike QRgb, so the channels are carried over one by one.
QColor GradientQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A picture of the part `area` (logical coordinates) of the target that a gradient is painted into.
struct GradientPicture {
  // Refers to the bitmap's own image, so the bitmap must outlive the picture.
  QImage& image;
  // Pixel (col, row) of the image stands for logical point (left + col, top + row).
  RECT area;
};

// A linear run over the part `r` of the gradient's rectangle: `first` on its first row (column), moving
// toward `last`, which the row (column) just past the part would reach, as GDI interpolates.
void PaintLinearPart(GradientPicture& pic, const RECT& r, COLORREF first, COLORREF last, bool vertical) {
  const RECT part = CommonPart(r, pic.area);
  if (!HasArea(part)) return;
  // The gradient line is given in image coordinates but spans all of r, not just the visible part,
  // so clipping does not shift the colours. With r covering rows 0 to 100 and the area starting at
  // row 40, the line runs from -39.5 to 60.5 and image row 0, centred at 0.5, is 40% of the way.
  const double ox = pic.area.left, oy = pic.area.top;
  // Sampled at pixel centres: the first row's centre is the gradient's start.
  QLinearGradient g = vertical ? QLinearGradient(0, r.top + 0.5 - oy, 0, r.bottom + 0.5 - oy)
                               : QLinearGradient(r.left + 0.5 - ox, 0, r.right + 0.5 - ox, 0);
  g.setColorAt(0.0, GradientQColor(first));
  g.setColorAt(1.0, GradientQColor(last));
  QPainter painter(&pic.image);
  // Replaces whatever the bitmap held instead of blending with it.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(QRect(part.left - pic.area.left, part.top - pic.area.top, part.right - part.left,
                         part.bottom - part.top),
                   QBrush(g));
}

struct GradientVertex {
  double x;
  double y;
  COLORREF colour;
};

// Triangles of vertex indexes, filled by barycentric interpolation of the vertex colours at each pixel
// centre. The triangles tile the rectangle; a centre on a shared edge takes the first triangle.
void PaintTriangles(GradientPicture& pic, const GradientVertex* v, const int (*triangles)[3], int count) {
  // The constant parts of the barycentric formulas, worked out once per triangle: a and b serve
  // the first corner's weight, c and d the second's, and the third is what remains to 1. The
  // arrays hold each corner's channels.
  struct Prepared {
    double x3, y3, a, b, c, d, inv;
    double r[3], g[3], bl[3];
  };
  // Four is the largest set used, the fan round the centre; the loop stops there.
  Prepared prepared[4];
  int usable = 0;
  for (int t = 0; t < count && usable < 4; ++t) {
    const GradientVertex& p1 = v[triangles[t][0]];
    const GradientVertex& p2 = v[triangles[t][1]];
    const GradientVertex& p3 = v[triangles[t][2]];
    const double det = (p2.y - p3.y) * (p1.x - p3.x) + (p3.x - p2.x) * (p1.y - p3.y);
    // det is twice the signed area, and a flat triangle would divide by zero. In a rectangle one
    // pixel wide the halved width is 0, so the centre falls on the left edge and the fan's left
    // triangle is flat.
    if (std::fabs(det) < 1e-12) continue;
    Prepared& q = prepared[usable++];
    q.x3 = p3.x;
    q.y3 = p3.y;
    q.a = p2.y - p3.y;
    q.b = p3.x - p2.x;
    q.c = p3.y - p1.y;
    q.d = p1.x - p3.x;
    q.inv = 1.0 / det;
    const GradientVertex* corners[3] = {&p1, &p2, &p3};
    for (int k = 0; k < 3; ++k) {
      q.r[k] = GetRValue(corners[k]->colour);
      q.g[k] = GetGValue(corners[k]->colour);
      q.bl[k] = GetBValue(corners[k]->colour);
    }
  }
  if (usable == 0) return;
  const int width = pic.image.width();
  for (int row = 0; row < pic.image.height(); ++row) {
    // The cast relies on the image having 32 bits per pixel.
    auto* line = reinterpret_cast<QRgb*>(pic.image.scanLine(row));
    // Vertices are in logical coordinates, so the pixel centre is moved there too.
    const double y = pic.area.top + row + 0.5;
    for (int col = 0; col < width; ++col) {
      const double x = pic.area.left + col + 0.5;
      // The triangle holding the centre; on a rounding edge the one it lies least outside of.
      int best = 0;
      double bestMin = -1e300, w[3] = {0, 0, 0};
      for (int t = 0; t < usable; ++t) {
        const Prepared& q = prepared[t];
        const double w1 = (q.a * (x - q.x3) + q.b * (y - q.y3)) * q.inv;
        const double w2 = (q.c * (x - q.x3) + q.d * (y - q.y3)) * q.inv;
        const double w3 = 1.0 - w1 - w2;
        const double least = std::min({w1, w2, w3});
        if (least > bestMin) {
          bestMin = least;
          best = t;
          w[0] = w1;
          w[1] = w2;
          w[2] = w3;
        }
        // All weights are non-negative inside a triangle; the small tolerance accepts centres on
        // an edge, and the first match ends the search.
        if (least >= -1e-9) break;
      }
      double sum = 0;
      // A centre slightly outside has a negative weight. It is cut to 0 and the sum, now above 1,
      // divides the colour: -0.1, 0.5, 0.6 become 0, 0.5, 0.6 over 1.1, so the result stays
      // between the corner colours.
      for (double& k : w) sum += (k = std::max(k, 0.0));
      if (sum <= 0) sum = 1;
      const Prepared& q = prepared[best];
      auto channel = [&](const double* c) {
        return std::clamp(static_cast<int>(std::lround((w[0] * c[0] + w[1] * c[1] + w[2] * c[2]) / sum)), 0, 255);
      };
      line[col] = qRgb(channel(q.r), channel(q.g), channel(q.bl));
    }
  }
}

// The gradient of a style over `r`, into the picture of its visible part.
void PaintGradient(GradientPicture& pic, const RECT& r, COLORREF from, COLORREF to, int style) {
  // Used by the two diagonal styles for the corners lying halfway between from and to.
  const COLORREF mean = MeanColour(from, to);
  switch (style) {
    case GRADIENT_VERTICAL:
    case GRADIENT_VERTICAL_REVERSED:
      PaintLinearPart(pic, r, style == GRADIENT_VERTICAL ? from : to, style == GRADIENT_VERTICAL ? to : from, true);
      return;
    case GRADIENT_HORIZONTAL:
    case GRADIENT_HORIZONTAL_REVERSED:
      PaintLinearPart(pic, r, style == GRADIENT_HORIZONTAL ? from : to, style == GRADIENT_HORIZONTAL ? to : from,
                      false);
      return;
    case GRADIENT_MIRROR_VERTICAL:
    case GRADIENT_MIRROR_VERTICAL_REVERSED: {
      const COLORREF centre = style == GRADIENT_MIRROR_VERTICAL ? from : to;
      const COLORREF edge = style == GRADIENT_MIRROR_VERTICAL ? to : from;
      // An odd height gives its extra row to the lower half: 5 rows split into 2 and 3. With a
      // single row the upper half is empty and PaintLinearPart skips it, leaving the centre
      // colour.
      const int mid = r.top + (r.bottom - r.top) / 2;
      PaintLinearPart(pic, RECT{r.left, r.top, r.right, mid}, edge, centre, true);
      PaintLinearPart(pic, RECT{r.left, mid, r.right, r.bottom}, centre, edge, true);
      return;
    }
    case GRADIENT_MIRROR_HORIZONTAL:
    case GRADIENT_MIRROR_HORIZONTAL_REVERSED: {
      const COLORREF centre = style == GRADIENT_MIRROR_HORIZONTAL ? from : to;
      const COLORREF edge = style == GRADIENT_MIRROR_HORIZONTAL ? to : from;
      // The same split by columns, the extra one going to the right half.
      const int mid = r.left + (r.right - r.left) / 2;
      PaintLinearPart(pic, RECT{r.left, r.top, mid, r.bottom}, edge, centre, false);
      PaintLinearPart(pic, RECT{mid, r.top, r.right, r.bottom}, centre, edge, false);
      return;
    }
    default:
      break;
  }
  // Corners: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left; 4 the centre.
  const double l = r.left, t = r.top, rr = r.right, b = r.bottom;
  // Every corner starts as `to`, so the cases below set only what differs; the centre entry
  // matters only to the fan.
  COLORREF c[5] = {to, to, to, to, from};
  // The choice of diagonal shapes the result. A corner style needs the diagonal that starts at its
  // coloured corner, so both triangles contain it and fade; with the other one, half of the
  // rectangle would be flat `to`.
  static constexpr int kAlongMainDiagonal[2][3] = {{0, 1, 2}, {0, 2, 3}};
  static constexpr int kAlongOtherDiagonal[2][3] = {{0, 1, 3}, {1, 2, 3}};
  static constexpr int kAroundCentre[4][3] = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
  const int(*triangles)[3] = kAlongMainDiagonal;
  int count = 2;
  switch (style) {
    case GRADIENT_DIAGONAL_DOWN:
      // From 0 to 200 the corners become 0, 100, 200, 100, an even slope across both triangles.
      c[0] = from, c[1] = mean, c[2] = to, c[3] = mean;
      break;
    case GRADIENT_DIAGONAL_UP:
      c[0] = mean, c[1] = from, c[2] = mean, c[3] = to;
      triangles = kAlongOtherDiagonal;
      break;
    case GRADIENT_RIDGE_UP:
      // Both ends of the shared diagonal carry `from`, so the whole diagonal keeps that colour and
      // each side fades to `to`.
      c[1] = c[3] = from;
      triangles = kAlongOtherDiagonal;
      break;
    case GRADIENT_RIDGE_DOWN:
      c[0] = c[2] = from;
      break;
    case GRADIENT_CORNER_TOP_LEFT:
      c[0] = from;
      break;
    case GRADIENT_CORNER_TOP_RIGHT:
      c[1] = from;
      triangles = kAlongOtherDiagonal;
      break;
    case GRADIENT_CORNER_BOTTOM_RIGHT:
      c[2] = from;
      break;
    case GRADIENT_CORNER_BOTTOM_LEFT:
      c[3] = from;
      triangles = kAlongOtherDiagonal;
      break;
    // The linear styles have returned and FillGradient refuses numbers out of range.
    default:  // GRADIENT_CENTRE
      triangles = kAroundCentre;
      count = 4;
      break;
  }
  // The vertices lie on the rectangle's edges while colours are taken at pixel centres, so even a
  // corner pixel is slightly mixed.
  const GradientVertex v[5] = {{l, t, c[0]},
                               {rr, t, c[1]},
                               {rr, b, c[2]},
                               {l, b, c[3]},
                               {static_cast<double>(r.left + (r.right - r.left) / 2),
                                static_cast<double>(r.top + (r.bottom - r.top) / 2), c[4]}};
  PaintTriangles(pic, v, triangles, count);
}

// Four strips one pixel thick, kept inside the rectangle because right and bottom are exclusive.
// The corners are filled twice, which an opaque colour does not show.
void FrameRectInColour(CDC& dc, const RECT& r, COLORREF colour) {
  if (!HasArea(r)) return;
  dc.FillSolidRect(RECT{r.left, r.top, r.right, r.top + 1}, colour);
  dc.FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour);
  dc.FillSolidRect(RECT{r.left, r.top, r.left + 1, r.bottom}, colour);
  dc.FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, colour);
}


}  // namespace

// ---- CMemBitmap -------------------------------------------------------------------------------------------

CMemBitmap::CMemBitmap(CDC* target) : m_target(target) {}

// Also works after a failed Create: ReleaseBitmap does nothing when no bitmap was selected.
CMemBitmap::~CMemBitmap() {
  ReleaseBitmap();
  // The DC stops drawing into the bitmap before either goes.
  m_memDc.reset();
  m_bitmap.DeleteObject();
}

// Returns 1 on success and 0 on failure. It may be called again: the DC is kept and only the
// bitmap is replaced. Without createBitmap an existing bitmap stays and only the sizes change.
int CMemBitmap::Create(int width, int height, bool createBitmap) {
  // Widened before taking the absolute value, since that of INT_MIN does not fit an int; the
  // outcome is refused for a bitmap and capped for the stored size.
  const long long w = std::llabs(static_cast<long long>(width));
  const long long h = std::llabs(static_cast<long long>(height));
  if (!m_memDc) {
    auto dc = std::make_unique<CDC>();
    if (!dc->CreateCompatibleDC(m_target)) return 0;
    m_memDc = std::move(dc);
  }
  if (createBitmap) {
    // The old bitmap must leave the DC before it is deleted.
    ReleaseBitmap();
    m_bitmap.DeleteObject();
    if (w > INT_MAX || h > INT_MAX || !m_bitmap.CreateColor(static_cast<int>(w), static_cast<int>(h))) return 0;
  }
  m_width = static_cast<int>(std::min<long long>(w, INT_MAX));
  m_height = static_cast<int>(std::min<long long>(h, INT_MAX));
  // Selecting twice would overwrite m_previous with our own bitmap, and ReleaseBitmap could no
  // longer restore the DC's first one.
  if (!m_selected && m_bitmap.IsCreated()) {
    m_previous = m_memDc->SelectObject(&m_bitmap);
    m_selected = true;
  }
  return 1;
}

void CMemBitmap::ReleaseBitmap() {
  if (!m_selected || !m_memDc) return;
  m_memDc->SelectObject(m_previous);
  m_previous = nullptr;
  m_selected = false;
}

// ---- CSimpleMemDC -----------------------------------------------------------------------------------------

CSimpleMemDC::CSimpleMemDC(CDC& target, const RECT& rect)
    : m_target(target), m_rect(OrderedRect(rect)), m_bitmap(&target) {
  // Stays false when the bitmap could not be made; the destructor then copies nothing.
  m_ready = m_bitmap.Create(m_rect.right - m_rect.left, m_rect.bottom - m_rect.top) != 0;
  if (!m_bitmap.GetDC()) m_bitmap.Create(0, 0, false);
  // Drawn in the target's coordinates, the rectangle's top-left lands on the bitmap's first pixel.
  if (CDC* dc = m_bitmap.GetDC()) m_oldOrigin = dc->SetViewportOrg(-m_rect.left, -m_rect.top);
}

// The drawing appears on the target here, so the target must still be alive, and anything meant to
// lie on top must be drawn after this object's scope ends.
CSimpleMemDC::~CSimpleMemDC() {
  const RECT clip = m_target.GetClipBox();
  CDC* dc = m_bitmap.GetDC();
  // Source positions below count from the bitmap's first pixel; with the shifted origin the offset
  // would be applied twice. For a rectangle starting at 100 and a clip at 130, copying starts at
  // source column 30.
  if (dc) dc->SetViewportOrg(m_oldOrigin.x, m_oldOrigin.y);
  const RECT common = CommonPart(clip, m_rect);
  if (m_ready && dc && HasArea(common)) {
    m_target.BitBlt(common.left, common.top, common.right - common.left, common.bottom - common.top, dc,
                    common.left - m_rect.left, common.top - m_rect.top, m_rop);
  }
}

// ---- Gradients --------------------------------------------------------------------------------------------

bool FillGradient(CDC* dc, const RECT& rect, COLORREF from, COLORREF to, int style, int alpha) {
  // Full transparency counts as success, even before the DC and style are checked.
  if (alpha <= 0) return true;
  if (!dc || style < 0 || style >= GRADIENT_STYLE_COUNT) return false;
  alpha = std::min(alpha, 255);
  const RECT r = OrderedRect(rect);
  // Only the part that can show is painted; the colours still follow the whole rectangle.
  const RECT area = CommonPart(r, dc->GetClipBox());
  // With nothing visible there is nothing to paint, and the result only tells whether the DC can
  // be drawn on.
  if (!HasArea(area)) return dc->IsDrawable();
  const int width = area.right - area.left, height = area.bottom - area.top;
  CBitmap bitmap;
  if (!bitmap.CreateColor(width, height)) return false;
  GradientPicture pic{bitmap.Image(), area};
  PaintGradient(pic, r, from, to, style);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  memory.SelectObject(&bitmap);
  // At 255 blending would yield the source itself, so a plain copy does.
  const bool done = alpha == 255
                        ? dc->BitBlt(pic.area.left, pic.area.top, width, height, &memory, 0, 0, SRCCOPY)
                        : dc->AlphaBlend(pic.area.left, pic.area.top, width, height, &memory, 0, 0, width, height,
                                         alpha);
  // The cast picks the bitmap overload of SelectObject, which also takes pens.
  memory.SelectObject(static_cast<CBitmap*>(nullptr));
  return done;
}

// Nine points, the last repeating the first. For {0,0,10,10} the drawn outline starts (2,0),
// (7,0), (9,2) and reaches 9 at right and bottom; in path mode it reaches 10, because a filled
// region leaves out its right and bottom edges.
void CutCornerOutline(const RECT& rect, bool pathMode, POINT out[9]) {
  const int k = pathMode ? 1 : 0;
  const int l = rect.left, t = rect.top, r = rect.right + k, b = rect.bottom + k;
  const POINT points[9] = {{l + 2, t},         {r - 3, t},         {r - 1, t + 2},
                           {r - 1, b - k - 3}, {r - 3, b - k - 1}, {l + k + 2, b - 1},
                           {l, b - k - 3},     {l, t + 2},         {l + 2, t}};
  std::copy(points, points + 9, out);
}

void DrawCutCornerFrame(CDC& dc, const RECT& rect, COLORREF color, bool pathMode) {
  POINT p[9];
  CutCornerOutline(rect, pathMode, p);
  CPen pen(PS_SOLID, 1, color);
  CPen* previous = dc.SelectObject(&pen);
  // Closed, so every corner pixel is drawn.
  dc.Polyline(p, 9);
  // The pen is a local, so it must be out of the DC before the function returns.
  dc.SelectObject(previous);
}

// Returns the gradient's result. The frame is drawn whatever that was, and alpha does not affect
// it: at alpha 0 the frame appears alone.
bool FillCutCornerGradient(CDC* dc, const RECT& rect, COLORREF from, COLORREF to, COLORREF frame, int style,
                           int alpha) {
  if (!dc || style < 0 || style >= GRADIENT_STYLE_COUNT) return false;
  POINT p[9];
  CutCornerOutline(rect, true, p);
  // The clip is in device pixels.
  const POINT origin = dc->GetViewportOrg();
  for (POINT& q : p) q = POINT{q.x + origin.x, q.y + origin.y};
  CRgn outline;
  // Eight points are enough, as a polygon region closes itself.
  outline.CreatePolygonRgn(p, 8, ALTERNATE);
  dc->SelectClipRgn(&outline);
  const bool done = FillGradient(dc, rect, from, to, style, alpha);
  // Removes the clip region altogether; the DC has none selected on return.
  dc->SelectClipRgn(nullptr);
  // The frame lies inside the rectangle: unclipped, no pixel of it falls to the rounding of the slanted
  // corners of the clip.
  if (frame != kNoFrame) DrawCutCornerFrame(*dc, rect, frame, false);
  return done;
}

// Two nested frames: the inner one borders the gradient's rectangle, one pixel in from the outer.
// {0,0,20,10} gives an inner {1,1,19,9}. Alpha applies to the gradient only.
void DrawCutCornerGradientBox(CDC& dc, const RECT& rect, COLORREF from, COLORREF to, COLORREF innerFrame,
                              COLORREF outerFrame, int alpha) {
  const RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  FillCutCornerGradient(&dc, inner, from, to, innerFrame, GRADIENT_VERTICAL, alpha);
  DrawCutCornerFrame(dc, rect, outerFrame, false);
}

// Only the part of the band within clip is tinted, which keeps the bitmap small, but the frame
// follows the whole band. When they share nothing, or the bitmap fails, neither is drawn.
void FillTranslucentRect(CDC& dc, const RECT& clip, const RECT& rect, COLORREF fill, COLORREF frame) {
  const RECT band = OrderedRect(rect);
  const RECT part = CommonPart(OrderedRect(clip), band);
  if (!HasArea(part)) return;
  const int width = part.right - part.left, height = part.bottom - part.top;
  CMemBitmap tint(&dc);
  if (!tint.Create(width, height)) return;
  tint.GetDC()->FillSolidRect(RECT{0, 0, width, height}, fill);
  // 70 of 255 is about 27% of the fill colour: black over white leaves 185.
  dc.AlphaBlend(part.left, part.top, width, height, tint.GetDC(), 0, 0, width, height, 70);
  FrameRectInColour(dc, band, frame);
}

// ---- Item backgrounds -------------------------------------------------------------------------------------

void CCustomDrawHelper::DrawBackground(CDC& dc, const RECT& item, int alpha) const {
  // A plain item gets at most the focus frame, round m_focusRect if that has an area and otherwise
  // round the item.
  if (!m_selected && !m_hot) {
    if (m_itemFocused) DrawCutCornerFrame(dc, HasArea(m_focusRect) ? m_focusRect : item, RGB(125, 162, 206), false);
    return;
  }
  COLORREF top, bottom, inner, outer;
  if (!m_selected) {
    top = RGB(250, 251, 253);
    bottom = RGB(235, 243, 253);
    inner = RGB(252, 243, 254);
    outer = RGB(184, 214, 251);
  } else {
    // The order decides: a selected item under the mouse takes the strongest blue even in an
    // unfocused window, and grey is left for selections that are not hot there.
    if (m_hot || (m_itemFocused && m_windowFocused)) {
      top = RGB(220, 235, 252);
      bottom = RGB(193, 219, 252);
    } else if (m_windowFocused) {
      top = RGB(235, 244, 254);
      bottom = RGB(207, 228, 254);
    } else {
      top = RGB(248, 248, 248);
      bottom = RGB(229, 229, 229);
    }
    // True in exactly the cases that reach the grey gradient above, so frame and fill match.
    const bool muted = !m_windowFocused && !m_hot;
    inner = muted ? RGB(240, 240, 240) : RGB(235, 244, 253);
    outer = muted ? RGB(217, 217, 217) : RGB(125, 162, 206);
  }
  if (m_framed) {
    DrawCutCornerGradientBox(dc, item, top, bottom, inner, outer, alpha);
  } else {
    // Inset by the two pixels the frames would take, so the gradient covers the same pixels with
    // or without them.
    FillGradient(&dc, RECT{item.left + 2, item.top + 2, item.right - 2, item.bottom - 2}, top, bottom,
                 GRADIENT_VERTICAL, alpha);
  }
}

// The cast gives null when there is no application object or it is not a GUI one; a fixed blue is
// then returned without asking for a palette.
COLORREF GetMenuHighlightColor() {
  // Menus here are flat: they highlight in the palette's highlight colour.
  const QColor c = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                       ? QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight)
                       : QColor(51, 153, 255);
  return RGB(c.red(), c.green(), c.blue());
}
