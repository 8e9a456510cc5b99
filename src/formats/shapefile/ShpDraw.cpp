/*
 * Draws the points, lines or polygons of a Shapefile layer on a device context, and tells how
 * opaque its fill is and how far its labels reach. Draw checks visibility and scale, prepares the
 * colours and hands over to one routine per geometry kind; lines and polygon boundaries both go
 * through DrawLineParts. m_buffer and m_counts are scratch space shared by these routines, so
 * their contents hold only until the next element is converted. Pens, brushes and fonts are local
 * to the drawing calls and must be deselected before those calls end.
 */
#include "formats/shapefile/ShpDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "formats/shapefile/Shp.h"
#include "platform/draw/Dc.h"
#include "util/text/TextUtil.h"
#include "view/FillTiles.h"
#include "view/LineStyle.h"
#include "view/TranslucentFill.h"

namespace {

constexpr COLORREF kShpCasingColor = 0x404040;

// Dash and gap of the white dashes of the double styles 80-89 for a line width.
int ShpDashLength(int width) { return 5 * (width + 1); }

// A pattern tile in the fill colour whose background stays transparent.
CBitmap ShpColouredTile(const CBitmap& tile, COLORREF fill) {
  CBitmap out;
  out.CreateArgb(tile.Width(), tile.Height());
  for (int y = 0; y < tile.Height(); ++y) {
    for (int x = 0; x < tile.Width(); ++x) {
      // A clear bit is the ink of the tile. Set bits are left as they are in the new bitmap, which
      // keeps them transparent.
      if (tile.GetBit(x, y) == 0) out.SetPixel(x, y, fill, 255);
    }
  }
  return out;
}

}  // namespace

ShpDraw::ShpDraw(CPuxView* view, Shp* layer) : PuxDraw(view, layer), m_pShp(layer) {
  m_disp.elementFlags[VDI_LINE] = 1;
  m_disp.elementFlags[VDI_POLYGON] = 1;
  // Bit 1, which DrawPoints tests for the cross, is not in 8, so crosses start switched off.
  m_disp.elementFlags[VDI_POINT] = 8;
  m_disp.lineColor = 0xC0C0C0;
  m_disp.lineStyle = 1;
  GetDefaultLabelFont(m_disp.labelFont);
  // Copied last, so that it also holds the label font.
  m_dispPrev = m_disp;
}

ShpDraw::~ShpDraw() = default;

void ShpDraw::GetDefaultLabelFont(FontRecord& font) const {
  SetGreyLabelFont(font);
  font.horizontal = 1;
  font.verticalPosition = 1;
}

// Codes 12 to 16 are also the range DrawPolygons tests for itself; the two must change together.
bool ShpDraw::UsesTranslucentFill() const {
  return m_pShp && m_pShp->GetGeomType() == GEOM_POLYGON && m_disp.fillPattern >= 12 && m_disp.fillPattern <= 16;
}

bool ShpDraw::IsOpaqueInRect(const VcTransform& t, const RECT& rect) const {
  if (!m_pShp || !(m_disp.elementFlags[VDI_LAYER] & VDF_VISIBLE) || m_pShp->GetGeomType() != GEOM_POLYGON ||
      m_disp.fillPattern < 9 || m_disp.fillPattern > 16) {
    return true;
  }
  // A separate coordinate object takes the given transform, so the question can be asked without
  // touching the drawer's own view state.
  VcCoord probe;
  probe.SetTransform(t);
  MapRect area;
  // A rectangle that can't be converted counts as opaque.
  if (!probe.DeviceRectToMap(rect, area)) return true;
  probe.SetVisibleMapRect(area);
  for (int i = 1; i <= m_pShp->PolygonCount(); ++i) {
    const ShpPolygon& poly = m_pShp->Polygon(i);
    // Only the boxes are compared, so a polygon whose box meets the rectangle gives false even if
    // its outline passes beside it.
    if (poly.status != ST_DELETED && !probe.IsRectOutside(poly.box)) return false;
  }
  return true;
}

// Measures with the settings in disp, not with the current m_disp. The greatest width and height
// may come from different labels. A widest label of 60 centred on its point gives 30 on the left
// and 30 on the right.
RECT ShpDraw::GetSymbolMarginsFor(const VectorDispInfo& disp, bool) const {
  RECT m{};
  if (!m_pShp || m_pShp->GetGeomType() != GEOM_POINT) return m;
  const int field = disp.pointTableColumn;
  if (field < 0 || field >= m_pShp->GetTable().GetFieldCount()) return m;
  CDC measure;
  CFont font;
  CreateScaledFont(disp.labelFont.lf, font);
  measure.SelectObject(&font);
  int w = 0, h = 0;
  for (int i = 1; i <= m_pShp->PointCount(); ++i) {
    const ShpPoint& p = m_pShp->Point(i);
    if (p.status == ST_DELETED || !m_pShp->IsRecordLive(p.record)) continue;
    std::optional<std::string> text = m_pShp->GetTable().GetText(p.record, field);
    if (!text) continue;
    // The blanks are trimmed inside the string's own buffer, which doesn't change its size; the
    // resize then cuts it at the new terminating zero.
    TrimBlanks(text->data());
    text->resize(std::strlen(text->c_str()));
    if (text->empty()) continue;
    const SIZE s = measure.GetTextExtent(*text);
    w = std::max(w, static_cast<int>(s.cx));
    h = std::max(h, static_cast<int>(s.cy));
  }
  switch (disp.labelFont.horizontal) {
    case 0: m.right = w; break;
    case 1: m.left = m.right = w / 2; break;
    case 2: m.left = w; break;
    default: break;
  }
  switch (disp.labelFont.verticalPosition) {
    case 0: m.bottom = h; break;
    case 1: m.top = m.bottom = h / 2; break;
    case 2: m.top = h; break;
    default: break;
  }
  return m;
}

// Never shrinks, and keeps what is already there, which RingToDevice needs when it appends a ring.
// Growing may move the buffer, so data() has to be fetched again afterwards.
void ShpDraw::EnsureBuffer(std::size_t points) {
  if (m_buffer.size() < points) m_buffer.resize(points);
}

bool ShpDraw::IsDrawnPart(const ShpPart& part) const {
  return part.status != ST_DELETED && !IsRectOutside(part.box) && m_pShp->IsRecordLive(part.record);
}

// ---- Whole layer ------------------------------------------------------------------------------------------

void ShpDraw::Draw() {
  if (!m_pShp || !m_pDC || !(m_disp.elementFlags[VDI_LAYER] & VDF_VISIBLE)) return;
  const double denom = GetScaleDenominator();
  // Both limits are inclusive. With 1000 and 50000, denominators of 999 and 50001 draw nothing. A
  // scale that is not positive skips the test.
  if (m_disp.shapeScaleLimit && denom > 0.0 &&
      (denom < m_disp.shapeMaxScaleDenom || denom > m_disp.shapeMinScaleDenom)) {
    return;
  }
  PrepareColours();
  switch (m_pShp->GetGeomType()) {
    case GEOM_POINT: DrawPoints(); break;
    case GEOM_LINE: DrawLines(); break;
    case GEOM_POLYGON: DrawPolygons(); break;
    default: break;
  }
}

// ---- Lines ------------------------------------------------------------------------------------------------

void ShpDraw::DrawLineParts() {
  for (int i = 1; i <= m_pShp->PartCount(); ++i) {
    const ShpPart& e = m_pShp->Part(i);
    if (e.points.empty() || !IsDrawnPart(e)) continue;
    EnsureBuffer(e.points.size());
    // The result can be smaller than the number of points; 1 leaves a dot and 0 leaves nothing.
    const int n = MapPolylineToDevice(e.PointCount(), e.points.data(), m_buffer.data());
    if (n >= 2) {
      m_pDC->Polyline(m_buffer.data(), n);
    } else if (n == 1) {
      DrawPixel(m_buffer[0]);
    }
  }
}

void ShpDraw::DrawLines() {
  // Needed by DrawLineParts, which draws a lone point with the pixel colour and not with the pen.
  SetPixelColor(m_disp.lineColor);
  const int oldMode = m_pDC->GetBkMode();
  if (m_disp.lineStyle > 6) m_pDC->SetBkMode(TRANSPARENT);
  CPen pen;
  int style = 0, width = 1;
  // For PEN_KIND_DRAWN the pen is not used; the two passes below are built from the style and
  // width returned here.
  const int kind = CreateStylePen(m_disp.lineStyle, m_disp.lineColor, pen, &style, &width);
  if (kind == PEN_KIND_COSMETIC || kind == PEN_KIND_GEOMETRIC) {
    CPen* old = m_pDC->SelectObject(&pen);
    DrawLineParts();
    m_pDC->SelectObject(old);
  } else if (kind == PEN_KIND_DRAWN) {
    const int w = std::max(width, 1);
    CPen under, over;
    if (style == 6 || style == 7) {
      // A dark casing, then the line in its colour inside it.
      under.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, DeviceLineWidth((style == 6 ? 2 : 4) + w),
                         kShpCasingColor);
      over.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, DeviceLineWidth(w), m_disp.lineColor);
    } else {
      // The line in its colour, white dashes inside it.
      under.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, DeviceLineWidth(w + 2), m_disp.lineColor);
      // A width of 1 gives dashes of 10, a width of 3 gives 20, before scaling to the device. At
      // least 1 is kept, so that the pen never gets a dash of no length.
      const std::uint32_t d = static_cast<std::uint32_t>(std::max(1, DeviceLineWidth(ShpDashLength(w))));
      const std::uint32_t dashes[2] = {d, d};
      over.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_USERSTYLE, DeviceLineWidth(w), 0xFFFFFF, 2, dashes);
    }
    // The whole layer is drawn with the wide pen first and then with the narrow one. Done line by
    // line, the casing of a later line would cut through earlier ones where they cross.
    m_pDC->SelectObject(&under);
    DrawLineParts();
    m_pDC->SelectObject(&over);
    DrawLineParts();
    // Both pens end with this block, so a stock pen takes their place in the DC.
    m_pDC->SelectStockObject(BLACK_PEN);
  }
  m_pDC->SetBkMode(oldMode);
}

// ---- Polygons ---------------------------------------------------------------------------------------------

int ShpDraw::RingToDevice(const ShpPart& ring, int start) {
  const int n = ring.PointCount();
  if (n < 1) return start;
  EnsureBuffer(static_cast<std::size_t>(start + n));
  // The size of a pixel in map units: a scale of 0.5 gives 2. With a scale of 0 the tolerance is 0
  // and no vertex is dropped.
  const double ux = m_sx != 0.0 ? 1.0 / m_sx : 0.0;
  const double uy = m_sy != 0.0 ? 1.0 / std::fabs(m_sy) : 0.0;
  int k = start;
  double lastX = 0.0, lastY = 0.0;
  for (int i = 0; i < n; ++i) {
    const MapPoint& p = ring.points[static_cast<std::size_t>(i)];
    // The distance is taken from the last kept vertex, so small steps add up: with steps of 0.4
    // pixel along x, every third vertex is kept. The first and last are kept in any case, so a
    // closed ring stays closed.
    if (i != 0 && i != n - 1 && std::fabs(p.x - lastX) < ux && std::fabs(p.y - lastY) < uy) continue;
    MapXYToDevice(p.x, p.y, m_buffer[static_cast<std::size_t>(k)]);
    ++k;
    lastX = p.x;
    lastY = p.y;
  }
  // A closed triangle already takes four points. Returning start lets the next ring overwrite what
  // was converted here.
  if (k - start < 4) return start;
  // Only the new points are moved; earlier rings in the buffer have been shifted already.
  ShiftToClipOrigin(&m_buffer[static_cast<std::size_t>(start)], k - start);
  return k;
}

void ShpDraw::FillPolygon(const ShpPolygon& poly, COLORREF fill, int translucentCode) {
  // Without a grouping, all rings form one region.
  const std::vector<int> single{poly.RingCount()};
  const std::vector<int>& regions = poly.ringsPerRegion.empty() ? single : poly.ringsPerRegion;
  std::size_t at = 0;
  for (int ringsInRegion : regions) {
    // first and at enclose the rings of this region. A grouping of {2, 1} gives rings 0 to 1, then
    // ring 2.
    const std::size_t first = at;
    at += static_cast<std::size_t>(std::max(ringsInRegion, 0));
    if (first >= poly.rings.size()) break;
    m_counts.clear();
    int end = 0;
    for (std::size_t r = first; r < at && r < poly.rings.size(); ++r) {
      const int id = poly.rings[r];
      if (id < 1 || id > m_pShp->PartCount()) continue;
      const ShpPart& ring = m_pShp->Part(id);
      const int next = RingToDevice(ring, end);
      // The ring was too small to keep. A hole is simply left out, while the first ring ends the
      // region.
      if (next == end) {
        if (r != first) continue;
        // The outer ring is below four pixels: its holes go with it, a lone ring leaves a pixel.
        if (ringsInRegion == 1 && !ring.points.empty()) {
          POINT p{};
          MapXYToDevice(ring.points[0].x, ring.points[0].y, p);
          ShiftToClipOrigin(&p, 1);
          m_pDC->SetPixel(p.x, p.y, fill);
        }
        break;
      }
      m_counts.push_back(next - end);
      end = next;
    }
    if (m_counts.empty()) continue;
    const int rings = static_cast<int>(m_counts.size());
    if (translucentCode) {
      FillTranslucentPolyPolygon(*m_pDC, m_buffer.data(), m_counts.data(), rings, translucentCode, fill);
    } else if (rings == 1) {
      m_pDC->Polygon(m_buffer.data(), m_counts[0]);
    } else {
      // The ALTERNATE mode set by DrawPolygons leaves the holes empty. Each region gets its own
      // call, so regions that overlap don't cancel each other out.
      m_pDC->PolyPolygon(m_buffer.data(), m_counts.data(), rings);
    }
  }
}

// Code 0 is solid and 1 to 6 are the GDI hatches 0 to 5. Other codes use a tile chosen for the
// output resolution, as do the hatches when m_printing is 2 and the output is above 200 dpi.
bool ShpDraw::MakeFillBrush(int code, COLORREF fill, CBrush& brush) const {
  if (code == 0) return brush.CreateSolidBrush(fill);
  const bool exportHighDpi = m_printing == 2 && m_outputDpi > 200;
  if (code >= 1 && code <= 6 && !exportHighDpi) return brush.CreateHatchBrush(code - 1, fill);
  const CBitmap* tile = GetFillPatternTiles(code, m_printing ? m_outputDpi : GetScreenDpi());
  if (!tile) return false;
  return brush.CreatePatternBrush(ShpColouredTile(*tile, fill));
}

void ShpDraw::DrawPolygons() {
  const int code = m_disp.fillPattern;
  if (code > 16) return;
  const COLORREF fill = m_disp.fillColor;
  const bool translucent = code >= 12 && code <= 16;
  CBrush brush;
  // Codes 7 and 8 have no fill; only the boundary below is drawn for them.
  const bool filled = code != 7 && code != 8;
  if (filled && !translucent && !MakeFillBrush(code, fill, brush)) return;

  if (filled) {
    const int oldMode = m_pDC->GetBkMode();
    // Keeps the gaps of a hatch from being painted with the background colour.
    m_pDC->SetBkMode(TRANSPARENT);
    if (!translucent) {
      m_pDC->SelectObject(&brush);
      // The fill must not draw an outline; the boundary has its own pass below.
      m_pDC->SelectStockObject(NULL_PEN);
    }
    const int oldFill = m_pDC->SetPolyFillMode(ALTERNATE);
    for (int i = 1; i <= m_pShp->PolygonCount(); ++i) {
      const ShpPolygon& poly = m_pShp->Polygon(i);
      if (poly.status == ST_DELETED || IsRectOutside(poly.box) || !m_pShp->IsRecordLive(poly.record)) continue;
      // The box alone decides the size: below 2 pixels both ways the record becomes one pixel, and
      // no ring is converted.
      RECT box{};
      MapRectToDevice(poly.box, box);
      // Boxes reaching far off the device span more than an int.
      if (static_cast<long long>(box.right) - box.left >= 2 || static_cast<long long>(box.bottom) - box.top >= 2) {
        FillPolygon(poly, fill, translucent ? code : 0);
      } else {
        POINT p{box.left, box.top};
        ShiftToClipOrigin(&p, 1);
        m_pDC->SetPixel(p.x, p.y, fill);
      }
    }
    m_pDC->SetPolyFillMode(oldFill);
    if (!translucent) {
      // The brush made here ends with this call; the DC keeps stock objects.
      m_pDC->SelectStockObject(NULL_BRUSH);
      m_pDC->SelectStockObject(BLACK_PEN);
    }
    m_pDC->SetBkMode(oldMode);
  }

  // Boundaries come after all fills, so that no neighbouring fill covers them. They are drawn by
  // part, so a ring shared by two records is drawn once.
  if (m_pShp->PartCount() > 0 && m_disp.borderStyle > 0) {
    const int oldMode = m_pDC->SetBkMode(TRANSPARENT);
    CPen pen;
    const int kind = CreateStylePen(m_disp.borderStyle, m_disp.borderColor, pen);
    if (kind == PEN_KIND_COSMETIC || kind == PEN_KIND_GEOMETRIC) {
      SetPixelColor(m_disp.borderColor);
      CPen* old = m_pDC->SelectObject(&pen);
      DrawLineParts();
      m_pDC->SelectObject(old);
    }
    m_pDC->SetBkMode(oldMode);
  }
}

// ---- Points -----------------------------------------------------------------------------------------------

void ShpDraw::DrawPoints() {
  const FontRecord& lf = m_disp.labelFont;
  CPen pen(PS_SOLID, 1, lf.color);
  CFont font;
  CreateScaledFont(lf.lf, font);
  m_pDC->SelectObject(&pen);
  CFont* oldFont = m_pDC->SelectObject(&font);
  const COLORREF oldText = m_pDC->SetTextColor(lf.color);
  const int oldMode = m_pDC->SetBkMode(lf.backMode == OPAQUE ? OPAQUE : TRANSPARENT);
  // The background colour is changed only for opaque labels, and only then is it put back at the
  // end.
  const COLORREF oldBack = lf.backMode == OPAQUE ? m_pDC->SetBkColor(lf.backColor) : m_pDC->GetBkColor();
  const unsigned oldAlign = m_pDC->SetTextAlign(TA_LEFT | TA_TOP);

  // Measured after the font is selected. One height serves all labels, so their vertical offset
  // doesn't vary with the text.
  const int zeroHeight = static_cast<int>(m_pDC->GetTextExtent("0").cy);
  int offsetY = DeviceLineWidth(2);
  // With a height of 12, position 1 gives -6, and position 2 gives -13 when DeviceLineWidth(1) is
  // 1. Any other position puts the text just below the point.
  if (lf.verticalPosition == 1) offsetY = -zeroHeight / 2;
  if (lf.verticalPosition == 2) offsetY = -(DeviceLineWidth(1) + zeroHeight);
  const int arm = DeviceLineWidth(1);
  const bool cross = (m_disp.elementFlags[VDI_POINT] & 1) != 0;
  const int field = m_disp.pointTableColumn;
  const bool labels = field >= 0 && field < m_pShp->GetTable().GetFieldCount();

  for (int i = 1; i <= m_pShp->PointCount(); ++i) {
    const ShpPoint& p = m_pShp->Point(i);
    if (p.status == ST_DELETED || OutCodeXY(p.x, p.y) != 0 || !m_pShp->IsRecordLive(p.record)) continue;
    POINT d{};
    MapXYToDevice(p.x, p.y, d);
    ShiftToClipOrigin(&d, 1);
    if (cross) {
      m_pDC->MoveTo(d.x - arm, d.y);
      // LineTo leaves out its end pixel, hence the extra 1: an arm of 1 covers the three pixels
      // from d.x - 1 to d.x + 1.
      m_pDC->LineTo(d.x + arm + 1, d.y);
      m_pDC->MoveTo(d.x, d.y - arm);
      m_pDC->LineTo(d.x, d.y + arm + 1);
    }
    if (!labels) continue;
    std::optional<std::string> text = m_pShp->GetTable().GetText(p.record, field);
    if (!text) continue;
    TrimBlanks(text->data());
    text->resize(std::strlen(text->c_str()));
    if (text->empty()) continue;
    int x = d.x + DeviceLineWidth(4);
    if (lf.horizontal == 1) {
      // The text is always output from its left edge, so half its width is taken off here. On
      // screen it is moved one pixel to the right, in print it is not.
      x = d.x - static_cast<int>(m_pDC->GetTextExtent(*text).cx) / 2 + (m_printing ? 0 : 1);
    } else if (lf.horizontal == 2) {
      x = d.x - DeviceLineWidth(3) - static_cast<int>(m_pDC->GetTextExtent(*text).cx);
    }
    m_pDC->TextOut(x, d.y + offsetY, *text);
  }

  m_pDC->SetTextAlign(oldAlign);
  if (lf.backMode == OPAQUE) m_pDC->SetBkColor(oldBack);
  m_pDC->SetBkMode(oldMode);
  m_pDC->SetTextColor(oldText);
  // The font and pen made here end with this call, so the DC gets its old font and a stock pen
  // back first.
  m_pDC->SelectObject(oldFont);
  m_pDC->SelectStockObject(BLACK_PEN);
}
