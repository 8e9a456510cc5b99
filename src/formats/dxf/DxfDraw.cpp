/*
 * Draws a DXF layer onto a device context in two passes, shapes first and texts second, so that
 * texts lie on top. The layer's paint call starts the drawing and picks the pass; the pass checks
 * visibility and scale, then goes to the routines for lines, rounds or texts. Each of them skips
 * what lies outside the view, converts map coordinates to device points and takes its colour from
 * the entity or the layer settings. The device context is shared, so the routines put back the
 * pens, brushes, fonts and modes they select.
 */
#include "formats/dxf/DxfDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "formats/dxf/Dxf.h"
#include "layer/LayerPaint.h"
#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "view/LineStyle.h"

void Dxf::PaintVectorPass(const LayerPaint& p, int pass) {
  // The drawer is the drawing's own unless another was installed.
  auto* drawing = dynamic_cast<DxfDraw*>(GetDrawer());
  // Another kind of drawer, or a pass other than 2 and 3, is left to the base class.
  if (!drawing || (pass != 2 && pass != 3)) {
    PuxData::PaintVectorPass(p, pass);
    return;
  }
  // BeginDraw has to come first: it is handed the device context and transform for this paint, and
  // DrawPass returns at once without a context.
  drawing->BeginDraw(p.dc, p.t, p.client, p.paint);
  drawing->DrawPass(pass == 2 ? 0 : 1);
}

namespace {

constexpr double kDxfPi = 3.141592653589793;

// Text flag word: texts at their own height, rotation and writing direction.
constexpr int kOwnTextSize = 2;
// Layer flag word: entity colours 1-9 used.
constexpr int kEntityColours = 2;

}  // namespace

DxfDraw::DxfDraw(CPuxView* view, Dxf* layer) : PuxDraw(view, layer), m_pDxf(layer) {
  m_disp.elementFlags[VDI_LAYER] = VDF_VISIBLE | kEntityColours;
  m_disp.elementFlags[VDI_LINE] = VDF_SHAPE;
  m_disp.elementFlags[VDI_CIRCLE] = VDF_SHAPE;
  m_disp.elementFlags[VDI_ARC] = VDF_SHAPE;
  m_disp.elementFlags[VDI_TEXT] = VDF_LABEL | kOwnTextSize;
  m_disp.lineStyle = 1;
  GetDefaultLabelFont(m_disp.labelFont);
  m_disp.labelFont.horizontal = 0;
  m_dispPrev = m_disp;
  if (m_pDxf) {
    // The largest line is measured once, here. DrawLines sizes its device buffer from this number
    // and is not called while it is 0, so the drawing's lines belong in the layer before its
    // drawer is made.
    for (const DxfLine& l : m_pDxf->Lines()) m_nMaxPoints = std::max(m_nMaxPoints, l.PointCount());
  }
}

DxfDraw::~DxfDraw() = default;

void DxfDraw::GetDefaultLabelFont(FontRecord& font) const {
  SetGreyLabelFont(font);
  // DrawLabels turns 2 into bottom alignment, which puts the label above its point.
  font.verticalPosition = 2;
}

// Both limits are scale denominators and inclusive, the "max scale" one being the smaller number.
// With limits 500 and 10000, a view at 1:2500 is drawn and one at 1:20000 is not.
bool DxfDraw::IsShownAtScale() const {
  if (!(m_disp.elementFlags[VDI_LAYER] & VDF_VISIBLE)) return false;
  const double denom = GetScaleDenominator();
  return !m_disp.shapeScaleLimit || (denom >= m_disp.shapeMaxScaleDenom && denom <= m_disp.shapeMinScaleDenom);
}

// Numbers outside 1-9, such as 0 or the higher palette numbers, fall back to the layer's line
// colour instead of the grey that DxfAciToColorref would give.
COLORREF DxfDraw::ShapeColour(int colour) const {
  if ((m_disp.elementFlags[VDI_LAYER] & kEntityColours) && colour >= 1 && colour <= 9) return DxfAciToColorref(colour);
  return m_disp.lineColor;
}

COLORREF DxfDraw::TextColour(int colour) const {
  if ((m_disp.elementFlags[VDI_LAYER] & kEntityColours) && colour >= 1 && colour <= 9) return DxfAciToColorref(colour);
  return m_disp.labelFont.color;
}

void DxfDraw::Draw() {
  DrawPass(0);
  DrawPass(1);
}

// Any pass other than 1 draws shapes. Texts take one of two routes: DrawTexts with each text's own
// size and direction, or DrawLabels with one font for all.
void DxfDraw::DrawPass(int pass) {
  if (!m_pDxf || !m_pDC || !IsShownAtScale()) return;
  PrepareColours();
  if (pass == 1) {
    if (m_disp.elementFlags[VDI_TEXT] & VDF_LABEL) {
      if (m_disp.elementFlags[VDI_TEXT] & kOwnTextSize) {
        DrawTexts();
      } else {
        DrawLabels();
      }
    }
    return;
  }
  const int oldMode = m_pDC->SetBkMode(TRANSPARENT);
  CBrush* oldBrush = m_pDC->SelectObject(CBrush::Stock(NULL_BRUSH));
  if ((m_disp.elementFlags[VDI_LINE] & VDF_SHAPE) && m_nMaxPoints > 0) DrawLines();
  DrawRounds();
  m_pDC->SelectObject(oldBrush);
  m_pDC->SetBkMode(oldMode);
}

void DxfDraw::DrawStyled(const POINT* points, int count, COLORREF colour) {
  if (count < 2) return;
  int style = 0, width = 1;
  const int kind = DecodeLineStyle(m_disp.lineStyle, style, width);
  if (kind == PEN_KIND_DRAWN) {
    DrawDrawnLine(m_pDC, *this, points, count, colour, style, width, false);
    return;
  }
  CPen pen;
  CreateStylePen(m_disp.lineStyle, colour, pen);
  CPen* old = m_pDC->SelectObject(&pen);
  m_pDC->Polyline(points, count);
  // The old pen goes back before the local one is destroyed, as GDI must not lose a pen that is
  // still selected.
  m_pDC->SelectObject(old);
}

void DxfDraw::DrawLines() {
  if (m_buffer.size() < static_cast<std::size_t>(m_nMaxPoints)) m_buffer.resize(static_cast<std::size_t>(m_nMaxPoints));
  int style = 0, width = 1;
  const bool drawn = DecodeLineStyle(m_disp.lineStyle, style, width) == PEN_KIND_DRAWN;
  // Plain pens are made once per colour met in a row; the entities of a drawing mostly share a few.
  std::unique_ptr<CPen> pen;
  COLORREF penColour = 0;
  CPen* old = nullptr;
  for (const DxfLine& l : m_pDxf->Lines()) {
    if (l.points.empty() || IsRectOutside(l.box)) continue;
    const int n = MapPolylineToDevice(l.PointCount(), l.points.data(), m_buffer.data());
    if (n < 2) continue;
    const COLORREF colour = ShapeColour(l.colour);
    if (drawn) {
      DrawDrawnLine(m_pDC, *this, m_buffer.data(), n, colour, style, width, false);
      continue;
    }
    if (!pen || colour != penColour) {
      auto next = std::make_unique<CPen>();
      CreateStylePen(m_disp.lineStyle, colour, *next);
      // The new pen is selected before the move below destroys its predecessor, so no selected pen
      // is deleted. Only the first call returns the context's own pen, which is why old is set
      // just once.
      CPen* previous = m_pDC->SelectObject(next.get());
      if (!old) old = previous;
      pen = std::move(next);
      penColour = colour;
    }
    m_pDC->Polyline(m_buffer.data(), n);
  }
  if (old) m_pDC->SelectObject(old);
}

void DxfDraw::DrawRounds() {
  const bool circles = (m_disp.elementFlags[VDI_CIRCLE] & VDF_SHAPE) != 0;
  const bool arcs = (m_disp.elementFlags[VDI_ARC] & VDF_SHAPE) != 0;
  std::vector<MapPoint> ring;
  std::vector<POINT> device;
  // Points along the ellipse of the box from angle a0 over the sweep (radians), about a pixel apart.
  const auto trace = [&](const MapRect& box, double a0, double sweep) {
    const double cx = (box.xmin + box.xmax) / 2.0, cy = (box.ymin + box.ymax) / 2.0;
    const double rx = (box.xmax - box.xmin) / 2.0, ry = (box.ymax - box.ymin) / 2.0;
    // The length of the curve in pixels, by the larger radius. A full circle of radius 100 pixels
    // is about 628 long and gets 209 steps of roughly three pixels; the clamp keeps tiny curves at
    // 8 steps and huge ones at 720.
    const double pixels = std::max(std::fabs(rx * GetScaleX()), std::fabs(ry * GetScaleY())) * std::fabs(sweep);
    // The self-comparison is false only for NaN, which must not reach the cast to int.
    const int steps = pixels == pixels ? static_cast<int>(std::clamp(pixels / 3.0, 8.0, 720.0)) : 8;
    ring.resize(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
      const double a = a0 + sweep * i / steps;
      ring[static_cast<std::size_t>(i)] = MapPoint{cx + rx * std::cos(a), cy + ry * std::sin(a)};
    }
    device.resize(ring.size());
    return MapPolylineToDevice(static_cast<int>(ring.size()), ring.data(), device.data());
  };
  if (circles) {
    for (const DxfCircle& c : m_pDxf->Circles()) {
      if (IsRectOutside(c.box)) continue;
      const int n = trace(c.box, 0.0, 2.0 * kDxfPi);
      DrawStyled(device.data(), n, ShapeColour(c.colour));
    }
  }
  if (!arcs) return;
  for (const DxfArc& a : m_pDxf->Arcs()) {
    if (IsRectOutside(a.box)) continue;
    const double a1 = a.startAngle * kDxfPi / 180.0, a2 = a.endAngle * kDxfPi / 180.0;
    const double cx = (a.box.xmin + a.box.xmax) / 2.0, cy = (a.box.ymin + a.box.ymax) / 2.0;
    // Radii come from the box, not from the stored radius, because a coordinate conversion can
    // leave them unequal.
    const double rx = (a.box.xmax - a.box.xmin) / 2.0, ry = (a.box.ymax - a.box.ymin) / 2.0;
    POINT p1, p2;
    if (!MapXYToDevice(cx + rx * std::cos(a1), cy + ry * std::sin(a1), p1) ||
        !MapXYToDevice(cx + rx * std::cos(a2), cy + ry * std::sin(a2), p2)) {
      continue;
    }
    // Ends that meet on screen draw nothing, as GDI's arc would draw the whole circle.
    if (p1.x == p2.x && p1.y == p2.y) continue;
    // Brings the sweep into a positive turn so that the arc runs counterclockwise across 0
    // degrees: from 350 to 10 the difference is -340, which becomes 20.
    double sweep = std::fmod(a2 - a1, 2.0 * kDxfPi);
    if (sweep <= 0.0) sweep += 2.0 * kDxfPi;
    const int n = trace(a.box, a1, sweep);
    DrawStyled(device.data(), n, ShapeColour(a.colour));
  }
}

void DxfDraw::DrawTexts() {
  const int oldMode = m_pDC->SetBkMode(TRANSPARENT);
  const unsigned oldAlign = m_pDC->SetTextAlign(TA_LEFT | TA_BOTTOM);
  const COLORREF oldColour = m_pDC->GetTextColor();
  CFont* oldFont = nullptr;
  for (const DxfText& t : m_pDxf->Texts()) {
    if (t.text.empty() || OutCode(t.position) != 0) continue;
    const int h = RoundHalfAwayFromZero(t.height * GetScaleX());
    // GDI reads a font height of 0 as a request for its default size, so a text too small to show
    // would appear large.
    if (h == 0) continue;
    LOGFONT lf{};
    lf.lfHeight = h;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // GDI counts escapement in tenths of a degree, counterclockwise. Vertical text is turned a
    // further 90 degrees clockwise: rotation 0 gives -900, a line running down the screen.
    const double escapement = t.vertical ? 10.0 * (t.rotation - 90.0) : 10.0 * t.rotation;
    lf.lfEscapement = static_cast<std::int32_t>(std::clamp(escapement, -1e9, 1e9));
    lf.lfOrientation = lf.lfEscapement;
    // The "@" form of a face has its full-width characters lying on their side, so they stand
    // upright once the line is turned downwards.
    const std::string face = t.vertical ? std::string("@ＭＳ ゴシック"_sj) : std::string("ＭＳ ゴシック"_sj);
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
    CFont font;
    font.CreateFontIndirect(lf);
    CFont* previous = m_pDC->SelectObject(&font);
    if (!oldFont) oldFont = previous;
    POINT p;
    MapToDevice(t.position, p);
    ShiftToClipOrigin(&p, 1);
    // Moves the anchor back by half the text height against the rotation direction, which centres
    // the column on it. At rotation 0 and height 20 that is 10 pixels to the left; y is added
    // because device y grows downwards.
    if (t.vertical) {
      const double r = t.rotation * kDxfPi / 180.0;
      const int half = h / 2;
      p.x -= RoundHalfAwayFromZero(std::cos(r) * half);
      p.y += RoundHalfAwayFromZero(std::sin(r) * half);
    }
    m_pDC->SetTextColor(TextColour(t.colour));
    m_pDC->TextOut(p.x, p.y, t.text);
    // Deselects the font before it goes out of scope at the end of this turn.
    m_pDC->SelectObject(oldFont);
  }
  m_pDC->SetTextColor(oldColour);
  m_pDC->SetTextAlign(oldAlign);
  m_pDC->SetBkMode(oldMode);
}

// Every label shares the scaled label font; a text's own height, rotation and writing direction
// play no part, only its position, colour and string.
void DxfDraw::DrawLabels() {
  const FontRecord& f = m_disp.labelFont;
  CFont font;
  CreateScaledFont(f.lf, font);
  CFont* oldFont = m_pDC->SelectObject(&font);
  unsigned align = f.horizontal == 1 ? TA_CENTER : f.horizontal == 2 ? TA_RIGHT : TA_LEFT;
  align |= f.verticalPosition == 2 ? TA_BOTTOM : TA_TOP;
  const unsigned oldAlign = m_pDC->SetTextAlign(align);
  const bool opaque = f.backMode == 2;
  const int oldMode = m_pDC->SetBkMode(opaque ? OPAQUE : TRANSPARENT);
  if (opaque) m_pDC->SetBkColor(f.backColor);
  const COLORREF oldColour = m_pDC->GetTextColor();
  // Position 1 centres the label vertically: it is aligned by its top and raised by half a digit's
  // height, 8 pixels for a height of 16. The measurement needs the label font already selected.
  const int raise = f.verticalPosition == 1 ? m_pDC->GetTextExtent("0").cy / 2 : 0;
  for (const DxfText& t : m_pDxf->Texts()) {
    if (t.text.empty() || OutCode(t.position) != 0) continue;
    POINT p;
    MapToDevice(t.position, p);
    ShiftToClipOrigin(&p, 1);
    m_pDC->SetTextColor(TextColour(t.colour));
    m_pDC->TextOut(p.x, p.y - raise, t.text);
  }
  if (opaque) m_pDC->SetBkColor(RGB(255, 255, 255));
  m_pDC->SetTextColor(oldColour);
  m_pDC->SetBkMode(oldMode);
  m_pDC->SetTextAlign(oldAlign);
  m_pDC->SelectObject(oldFont);
}
