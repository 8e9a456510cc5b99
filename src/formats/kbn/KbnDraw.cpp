/*
 * Paints one geospatial layer in numbered passes: fills, area outlines, lines, point symbols, then
 * three kinds of names. KbnData::BeginDraw must come first, as it binds the device context and
 * transform; each KbnData::DrawPass then builds a short-lived KbnDraw, whose brush, pen and point
 * buffer are reused within that pass. A pass checks the feature class and its switches, walks the
 * 1-based tables, looks up the style by draw class and skips what is hidden or out of view before
 * it paints. The name passes share BeginText and EndText.
 */
#include "formats/kbn/KbnDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/kbn/KbnData.h"
#include "formats/kbn/KbnDisp.h"
#include "platform/draw/Dc.h"
#include "view/FillTiles.h"
#include "view/LineStyle.h"
#include "view/PuxDrawHost.h"
#include "view/TranslucentFill.h"
#include "view/marks/MarkLib.h"

namespace {

// Administrative areas are polygons too, but they are drawn as outlines in a pass of their own.
bool IsKbnFillClass(int c) { return c == KBN_BLDA || c == KBN_RDAREA || c == KBN_WA || c == KBN_WSTRA; }

bool IsKbnPointClass(int c) {
  return c == KBN_ADMPT || c == KBN_COMMPT || c == KBN_ELEVPT || c == KBN_GCP || c == KBN_SBAPT;
}

// The line classes whose names are drawn along them.
bool IsKbnNamedLineClass(int c) {
  return c == KBN_BLDL || c == KBN_CSTLINE || c == KBN_RAILCL || c == KBN_RDEDG || c == KBN_WL ||
         c == KBN_RDCOMPT || c == KBN_WSTRL;
}

// Contours are here and not among the named classes because their labels are elevations, drawn by
// separate code.
bool IsKbnLineClass(int c) {
  return IsKbnNamedLineClass(c) || c == KBN_ADMBDRY || c == KBN_COMMBDRY || c == KBN_RDASL || c == KBN_SBBDRY ||
         c == KBN_CNTR;
}

// Draw classes 0-3 of the contour list are the index contours, 4-7 the others.
constexpr int kKbnIndexContourLast = 3;
constexpr int kKbnOtherContourFirst = 4;
constexpr int kKbnOtherContourLast = 7;

// A pattern tile in the fill colour with a transparent background, so only the pattern takes the colour.
CBitmap KbnColouredTile(const CBitmap& tile, COLORREF fill) {
  CBitmap out;
  out.CreateArgb(tile.Width(), tile.Height());
  for (int y = 0; y < tile.Height(); ++y) {
    for (int x = 0; x < tile.Width(); ++x) {
      // A 0 bit is a pattern pixel and gets the opaque colour; the others stay as CreateArgb made
      // them.
      if (tile.GetBit(x, y) == 0) out.SetPixel(x, y, fill, 255);
    }
  }
  return out;
}

// Exactly 1 means on; any other stored value hides the item.
bool IsShown(int sw) { return sw == 1; }

}  // namespace

// ---- Shared rules -------------------------------------------------------------------------------------------

std::string FormatKbnAltitude(int millimetres) {
  // At most two decimals, without trailing zeros: 12340 gives "12.34", and 12300 gives "12.30",
  // cut to "12.3".
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", millimetres / 1000.0);
  std::size_t n = std::strlen(text);
  const char* dot = std::strchr(text, '.');
  if (dot && n >= 2 && text[n - 1] == '0') {
    text[--n] = '\0';
    // For "12.00" n is 4 here, and taking 2 more leaves "12". Zeros before the point are not
    // touched, so 100000 gives "100".
    if (text[n - 1] == '0') {
      n -= 2;  // the other zero and the point
      text[n] = '\0';
    }
  }
  return std::string(text, n);
}

// Both limits count as inside: with limits 1000 and 50000, a denominator of 50000 is drawn and
// 50001 is not.
bool IsOutsideKbnScaleRange(const KbnDispSettings& disp, double denominator) {
  return disp.scaleOn == 1 && (denominator < disp.scaleMin || denominator > disp.scaleMax);
}

// Gives the shape switch, style list and name switch of a class, with -1 for a class without
// names. Callers test the class before they use the shape switch as an index, because an unknown
// code gets only the default values.
KbnClassSwitches GetKbnClassSwitches(int featureClass) {
  switch (featureClass) {
    case KBN_ADMAREA: return {KBN_SHAPE_ADMAREA, KBN_LIST_ADMAREA, -1};
    case KBN_ADMBDRY: return {KBN_SHAPE_ADMBDRY, KBN_LIST_ADMBDRY, -1};
    case KBN_ADMPT: return {KBN_SHAPE_ADMPT, KBN_LIST_ADMPT, KBN_NAME_ADMPT};
    case KBN_BLDA: return {KBN_SHAPE_BLDA, KBN_LIST_BLDA, KBN_NAME_BLDA};
    case KBN_BLDL: return {KBN_SHAPE_BLDL, KBN_LIST_BLDL, KBN_NAME_BLDL};
    // Stands for the index contours only; the contour code tests KBN_SHAPE_CNTR and KBN_NAME_CNTR
    // itself.
    case KBN_CNTR: return {KBN_SHAPE_CNTR_INDEX, KBN_LIST_CNTR, KBN_NAME_CNTR_INDEX};
    case KBN_COMMBDRY: return {KBN_SHAPE_COMMBDRY, KBN_LIST_COMMBDRY, -1};
    case KBN_COMMPT: return {KBN_SHAPE_COMMPT, KBN_LIST_COMMPT, KBN_NAME_COMMPT};
    case KBN_CSTLINE: return {KBN_SHAPE_CSTLINE, KBN_LIST_CSTLINE, KBN_NAME_CSTLINE};
    case KBN_ELEVPT: return {KBN_SHAPE_ELEVPT, KBN_LIST_ELEVPT, KBN_NAME_ELEVPT};
    case KBN_GCP: return {KBN_SHAPE_GCP, KBN_LIST_GCP, KBN_NAME_GCP};
    case KBN_RAILCL: return {KBN_SHAPE_RAILCL, KBN_LIST_RAILCL, KBN_NAME_RAILCL};
    case KBN_RDEDG: return {KBN_SHAPE_RDEDG, KBN_LIST_RDEDG, KBN_NAME_RDEDG};
    case KBN_WL: return {KBN_SHAPE_WL, KBN_LIST_WL, KBN_NAME_WL};
    case KBN_RDAREA: return {KBN_SHAPE_RDAREA, KBN_LIST_RDAREA, KBN_NAME_RDAREA};
    case KBN_RDASL: return {KBN_SHAPE_RDASL, KBN_LIST_RDASL, -1};
    case KBN_RDCOMPT: return {KBN_SHAPE_RDCOMPT, KBN_LIST_RDCOMPT, KBN_NAME_RDCOMPT};
    case KBN_WA: return {KBN_SHAPE_WA, KBN_LIST_WA, KBN_NAME_WA};
    case KBN_SBAREA: return {KBN_SHAPE_SBAREA, KBN_LIST_SBAREA, -1};
    case KBN_SBBDRY: return {KBN_SHAPE_SBBDRY, KBN_LIST_SBBDRY, -1};
    case KBN_SBAPT: return {KBN_SHAPE_SBAPT, KBN_LIST_SBAPT, KBN_NAME_SBAPT};
    case KBN_WSTRA: return {KBN_SHAPE_WSTRA, KBN_LIST_WSTRA, KBN_NAME_WSTRA};
    case KBN_WSTRL: return {KBN_SHAPE_WSTRL, KBN_LIST_WSTRL, KBN_NAME_WSTRL};
    default: return {};
  }
}

// A draw class outside the list gives null, which callers take as not drawn. The pointer leads
// into `disp` and is valid only as long as that record.
const KbnStyle* FindKbnStyle(const KbnDispSettings& disp, int list, int drawClass) {
  const auto entries = disp.List(list);
  if (drawClass < 0 || static_cast<std::size_t>(drawClass) >= entries.size()) return nullptr;
  return &entries[static_cast<std::size_t>(drawClass)];
}

// ---- The layer's side -----------------------------------------------------------------------------------------

void KbnData::BeginDraw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip) {
  // Kept as a plain pointer, so the context must stay alive until the last DrawPass.
  m_pDC = dc;
  VcCoord::BeginDraw(dc, t, client, clip);
  m_nPrintMode = t.printing;
}

void KbnData::DrawPass(int pass, const KbnDispSettings& disp) {
  // Without an earlier BeginDraw a pass does nothing. The scale range hides names as well as
  // shapes.
  if (!m_pDC || !HasTransform() || IsOutsideKbnScaleRange(disp, GetScaleDenominator())) return;
  // The layer's own symbol library is preferred, with the one from GetMarkLib as the fallback.
  KbnDraw draw(*this, *m_pDC, disp, m_pMarks ? m_pMarks : GetMarkLib());
  draw.DrawPass(pass);
}

bool KbnData::HasNoPatternFills(const VcTransform& t, const RECT& rect, const KbnDispSettings& disp) {
  // A copy of the transform: the layer stays bound to the picture it was drawing.
  VcCoord probe;
  probe.SetTransform(t);
  MapRect area;
  // A rectangle that cannot be mapped counts as free of patterns.
  if (!probe.DeviceRectToMap(rect, area)) return true;
  probe.SetVisibleMapRect(area);
  const KbnClassSwitches sw = GetKbnClassSwitches(m_nFeatureClass);
  if (!IsKbnFillClass(m_nFeatureClass) || !IsShown(disp.shapes[static_cast<std::size_t>(sw.shape)])) return true;
  for (int i = 1; i <= m_nPolygons && i < static_cast<int>(m_polygons.size()); ++i) {
    const KbnPolygon& poly = m_polygons[static_cast<std::size_t>(i)];
    const KbnStyle* style = FindKbnStyle(disp, sw.list, poly.typeClass);
    if (!style || !IsShown(style->on) || probe.IsRectOutside(poly.box)) continue;
    // 9-11 are pattern tiles and 12-16 translucent fills. The hatches 1-6 do not count, although
    // SelectFillBrush may build them from tiles on fine prints.
    if (style->style >= 9 && style->style <= 16) return false;
  }
  return true;
}

// ---- One pass -------------------------------------------------------------------------------------------------

KbnDraw::KbnDraw(KbnData& layer, CDC& dc, const KbnDispSettings& disp, MarkLib* marks)
    : m_layer(layer), m_dc(dc), m_disp(disp), m_pMarks(marks) {}

// The methods test the feature class themselves, so a pass that does not suit the layer draws
// nothing, and neither does an unknown number.
void KbnDraw::DrawPass(int pass) {
  switch (pass) {
    case KBN_PASS_FILLS: FillPolygons(); break;
    case KBN_PASS_ADMAREA_OUTLINES: DrawAdmAreaOutlines(); break;
    case KBN_PASS_LINES: DrawLines(); break;
    case KBN_PASS_POINT_MARKS: DrawPointMarks(); break;
    case KBN_PASS_POLYGON_NAMES: DrawPolygonLabels(); break;
    case KBN_PASS_LINE_NAMES: DrawLineLabels(); break;
    case KBN_PASS_POINT_NAMES: DrawPointLabels(); break;
    default: break;
  }
}

// The sign test must come first, as classes without names carry -1.
bool KbnDraw::IsNameShown(int nameSwitch) const {
  return nameSwitch >= 0 && IsShown(m_disp.names[static_cast<std::size_t>(nameSwitch)]);
}

// ---- Fills ----------------------------------------------------------------------------------------------------

void KbnDraw::FillPolygons() {
  const int cls = m_layer.GetFeatureClass();
  const KbnClassSwitches sw = GetKbnClassSwitches(cls);
  if (!IsKbnFillClass(cls) || !IsShown(m_disp.shapes[static_cast<std::size_t>(sw.shape)])) return;
  const int oldMode = m_dc.SetBkMode(TRANSPARENT);
  // With ALTERNATE, holes stay open whichever way their rings run; the null pen keeps outlines off
  // the fills.
  const int oldFill = m_dc.SetPolyFillMode(ALTERNATE);
  m_dc.SelectStockObject(NULL_PEN);
  const std::vector<KbnPolygon>& polygons = m_layer.Polygons();
  // Entry 0 is a placeholder, so the last usable number is size - 1. An empty table gives -1 and
  // the loop does not run.
  const int count = std::min(m_layer.GetPolygonCount(), static_cast<int>(polygons.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    const KbnPolygon& poly = polygons[static_cast<std::size_t>(i)];
    const KbnStyle* style = FindKbnStyle(m_disp, sw.list, poly.typeClass);
    // Codes 0-6 and 9-16 are fills; with any other code the polygon stays unpainted.
    if (!style || !IsShown(style->on) || style->style < 0 || style->style == 7 || style->style == 8 ||
        style->style > 16 || m_layer.IsRectOutside(poly.box)) {
      continue;
    }
    const COLORREF colour = static_cast<COLORREF>(style->color) & 0xFFFFFF;
    // A polygon whose box is less than 2 units across both ways becomes one pixel in the fill
    // colour, whatever its pattern. A box from (300, 80) to (301, 81) is drawn like this; one
    // reaching x = 302 goes to FillPolygon.
    RECT box{};
    m_layer.MapRectToDevice(poly.box, box);
    // Boxes reaching far off the device span more than an int.
    if (static_cast<long long>(box.right) - box.left < 2 && static_cast<long long>(box.bottom) - box.top < 2) {
      POINT p{box.left, box.top};
      m_layer.ShiftToClipOrigin(&p, 1);
      m_dc.SetPixel(p.x, p.y, colour);
      continue;
    }
    FillPolygon(poly, *style);
  }
  m_dc.SetPolyFillMode(oldFill);
  // Selecting a stock brush takes m_brush out of the context before it is destroyed with this
  // object.
  m_dc.SelectStockObject(NULL_BRUSH);
  m_dc.SelectStockObject(BLACK_PEN);
  m_dc.SetBkMode(oldMode);
}

// Makes and selects the brush of a style; false means that none could be made and the polygon is
// skipped. The last code and colour are remembered, so a run of polygons in one style shares a
// brush, and a brush that failed is not tried again for each of them.
bool KbnDraw::SelectFillBrush(const KbnStyle& style) {
  const int code = style.style;
  const COLORREF colour = static_cast<COLORREF>(style.color) & 0xFFFFFF;
  if (code == m_brushStyle && colour == m_brushColour) return m_brushTranslucent || m_brush.IsCreated();
  m_brushStyle = code;
  m_brushColour = colour;
  // Translucent styles need no brush: PaintRings passes code and colour to the translucent
  // painters.
  m_brushTranslucent = code >= 12 && code <= 16;
  m_brush = CBrush();
  if (m_brushTranslucent) return true;
  const int printing = m_layer.GetPrinting();
  // Printed large, hatches are the drawn tiles of that resolution: a hatch brush's lines would be hair-thin.
  const bool tiledHatch = printing == 2 && m_layer.GetOutputDpi() > 200;
  if (code == 0) {
    m_brush.CreateSolidBrush(colour);
  } else if (code >= 1 && code <= 6 && !tiledHatch) {
    // Codes 1-6 become the GDI hatch numbers 0-5, so code 3 is HS_FDIAGONAL (2).
    m_brush.CreateHatchBrush(code - 1, colour);
  } else if (const CBitmap* tile =
                 GetFillPatternTiles(code, printing ? m_layer.GetOutputDpi() : m_layer.GetScreenDpi())) {
    // Codes 9-11 come here, and hatch codes when tiledHatch is set. A code without a tile leaves
    // the brush uncreated, which returns false below.
    m_brush.CreatePatternBrush(KbnColouredTile(*tile, colour));
  }
  if (!m_brush.IsCreated()) return false;
  m_dc.SelectObject(&m_brush);
  return true;
}

// Writes a ring into m_buffer from `start` on and returns the position after it, or `start` itself
// when the ring is dropped. The caller must have made the buffer large enough for all the ring's
// points.
int KbnDraw::RingToDevice(const KbnArc& ring, int start) {
  const int n = ring.GetPointCount();
  if (n < 1) return start;
  const double ux = m_layer.GetUnitsPerPixelX();
  const double uy = m_layer.GetUnitsPerPixelY();
  int k = start;
  double lastX = 0.0, lastY = 0.0;
  for (int i = 0; i < n; ++i) {
    const FPOINT& p = ring.points[static_cast<std::size_t>(i)];
    // Drops points less than a pixel, both ways, from the last kept one. Small steps still add up:
    // on a level line with pixels of 0.5 units, x = 0, 0.3, 0.6 keeps 0 and 0.6. The first and
    // last points stay so that the ring still closes.
    if (i != 0 && i != n - 1 && std::fabs(p.x - lastX) < ux && std::fabs(p.y - lastY) < uy) continue;
    m_layer.MapXYToDevice(p.x, p.y, m_buffer[static_cast<std::size_t>(k)]);
    ++k;
    lastX = p.x;
    lastY = p.y;
  }
  // A closed triangle takes 4 points, its first being repeated at the end. The points of a dropped
  // ring are overwritten by the next one.
  if (k - start < 4) return start;
  m_layer.ShiftToClipOrigin(&m_buffer[static_cast<std::size_t>(start)], k - start);
  return k;
}

void KbnDraw::FillPolygon(const KbnPolygon& poly, const KbnStyle& style) {
  if (poly.arcs.empty() || !SelectFillBrush(style)) return;
  const std::vector<KbnArc>& lines = m_layer.Lines();
  const int lineCount = std::min(m_layer.GetLineCount(), static_cast<int>(lines.size()) - 1);
  // A ring number outside the lines table gives null, and that ring is left out.
  const auto ringOf = [&](int id) -> const KbnArc* {
    return id >= 1 && id <= lineCount ? &lines[static_cast<std::size_t>(id)] : nullptr;
  };
  // Room for all rings before thinning, because RingToDevice writes without a bounds check. The
  // buffer only grows, so later polygons reuse it.
  std::size_t total = 0;
  for (int id : poly.arcs) {
    if (const KbnArc* ring = ringOf(id)) total += ring->points.size();
  }
  if (m_buffer.size() < total) m_buffer.resize(total);

  if (poly.ringsPerPart.empty()) {
    const KbnArc* ring = ringOf(poly.arcs[0]);
    const int n = ring ? RingToDevice(*ring, 0) : 0;
    if (n == 0) return;
    m_counts.assign(1, n);
    PaintRings(1, style);
    return;
  }
  std::size_t at = 0;
  // With ringsPerPart {3, 1} and arcs {5, 6, 7, 9}, the first part is exterior 5 with holes 6 and
  // 7, and the second is exterior 9. Each part is painted by itself, so overlapping parts do not
  // cancel each other out under ALTERNATE.
  for (int ringsInPart : poly.ringsPerPart) {
    const std::size_t first = at;
    // A negative count is taken as 0, so `at` never moves backwards.
    at += static_cast<std::size_t>(std::max(ringsInPart, 0));
    if (first >= poly.arcs.size()) break;
    m_counts.clear();
    int end = 0;
    for (std::size_t r = first; r < at && r < poly.arcs.size(); ++r) {
      const KbnArc* ring = ringOf(poly.arcs[r]);
      const int next = ring ? RingToDevice(*ring, end) : end;
      // No progress means the ring was dropped. A dropped hole is passed over and the part is
      // painted without it.
      if (next == end) {
        // A part whose exterior is dropped goes with its holes.
        if (r == first) break;
        continue;
      }
      m_counts.push_back(next - end);
      end = next;
    }
    if (!m_counts.empty()) PaintRings(static_cast<int>(m_counts.size()), style);
  }
}

// Expects the rings one after another in m_buffer and their point counts in m_counts.
// SelectFillBrush must have run for the same style, since it selects the brush and sets
// m_brushTranslucent.
void KbnDraw::PaintRings(int rings, const KbnStyle& style) {
  if (m_brushTranslucent) {
    const COLORREF colour = static_cast<COLORREF>(style.color) & 0xFFFFFF;
    if (rings == 1) {
      FillTranslucentPolygon(m_dc, m_buffer.data(), m_counts[0], style.style, colour);
    } else {
      FillTranslucentPolyPolygon(m_dc, m_buffer.data(), m_counts.data(), rings, style.style, colour);
    }
  } else if (rings == 1) {
    m_dc.Polygon(m_buffer.data(), m_counts[0]);
  } else {
    m_dc.PolyPolygon(m_buffer.data(), m_counts.data(), rings);
  }
}

// ---- Lines ----------------------------------------------------------------------------------------------------

void KbnDraw::DrawStyledLine(const KbnArc& line, COLORREF colour, int code) {
  colour &= 0xFFFFFF;
  // The pen is remade only when code or colour changes; m_penMade covers the first line, which has
  // no earlier pen to compare with.
  if (!m_penMade || code != m_penCode || colour != m_penColour) {
    m_pen = CPen();
    m_penKind = m_layer.CreateStylePen(code, colour, m_pen, &m_penStyle, &m_penWidth);
    m_penCode = code;
    m_penColour = colour;
    m_penMade = true;
    // A drawn style is not stroked with a pen, so nothing is selected for it; DrawDrawnLine works
    // from m_penStyle and m_penWidth.
    if (m_penKind == PEN_KIND_COSMETIC || m_penKind == PEN_KIND_GEOMETRIC) m_dc.SelectObject(&m_pen);
  }
  // Any other kind draws nothing. The kind is remembered with the pen, so further lines of that
  // style end here at once.
  if (m_penKind != PEN_KIND_COSMETIC && m_penKind != PEN_KIND_GEOMETRIC && m_penKind != PEN_KIND_DRAWN) return;
  const int n = line.GetPointCount();
  if (n < 2) return;
  if (m_buffer.size() < static_cast<std::size_t>(n)) m_buffer.resize(static_cast<std::size_t>(n));
  // The returned count, not n, says how many points the buffer holds.
  const int count = m_layer.MapPolylineToDevice(n, line.points.data(), m_buffer.data());
  if (count < 2) return;
  if (m_penKind == PEN_KIND_DRAWN) {
    // Shape and width digits of codes 60-89 as the shared line rules read them.
    DrawDrawnLine(&m_dc, m_layer, m_buffer.data(), count, colour, m_penStyle, m_penWidth, false);
  } else {
    m_dc.Polyline(m_buffer.data(), count);
  }
}

// Strokes each ring in the style of its polygon, not by the ring's own draw class. An arc used by
// two polygons is drawn for both, and the later one lies on top.
void KbnDraw::DrawAdmAreaOutlines() {
  if (m_layer.GetFeatureClass() != KBN_ADMAREA || !IsShown(m_disp.shapes[KBN_SHAPE_ADMAREA])) return;
  const int oldMode = m_dc.SetBkMode(TRANSPARENT);
  m_dc.SelectStockObject(NULL_BRUSH);
  const std::vector<KbnArc>& lines = m_layer.Lines();
  const int lineCount = std::min(m_layer.GetLineCount(), static_cast<int>(lines.size()) - 1);
  const std::vector<KbnPolygon>& polygons = m_layer.Polygons();
  const int count = std::min(m_layer.GetPolygonCount(), static_cast<int>(polygons.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    const KbnPolygon& poly = polygons[static_cast<std::size_t>(i)];
    const KbnStyle* style = FindKbnStyle(m_disp, KBN_LIST_ADMAREA, poly.typeClass);
    if (!style || !IsShown(style->on) || m_layer.IsRectOutside(poly.box)) continue;
    for (int id : poly.arcs) {
      if (id < 1 || id > lineCount) continue;
      const KbnArc& ring = lines[static_cast<std::size_t>(id)];
      // The box of a polygon with many parts can touch the view while most of its rings lie
      // elsewhere, so each ring is tested again.
      if (!m_layer.IsRectOutside(ring.box)) DrawStyledLine(ring, static_cast<COLORREF>(style->color), style->style);
    }
  }
  // Takes m_pen out of the context before it is destroyed with this object.
  m_dc.SelectStockObject(BLACK_PEN);
  m_dc.SetBkMode(oldMode);
}

// Goes through the whole lines table and draws one range of draw classes, so that one kind of
// contour can be finished before the other starts.
void KbnDraw::DrawContourLines(int firstClass, int lastClass) {
  const std::vector<KbnArc>& lines = m_layer.Lines();
  const int count = std::min(m_layer.GetLineCount(), static_cast<int>(lines.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    const KbnArc& line = lines[static_cast<std::size_t>(i)];
    if (line.drawClass < firstClass || line.drawClass > lastClass) continue;
    const KbnStyle* style = FindKbnStyle(m_disp, KBN_LIST_CNTR, line.drawClass);
    if (!style || !IsShown(style->on) || m_layer.IsRectOutside(line.box)) continue;
    DrawStyledLine(line, static_cast<COLORREF>(style->color), style->style);
  }
}

void KbnDraw::DrawLines() {
  const int cls = m_layer.GetFeatureClass();
  if (!IsKbnLineClass(cls)) return;
  const KbnClassSwitches sw = GetKbnClassSwitches(cls);
  const int oldMode = m_dc.SetBkMode(TRANSPARENT);
  m_dc.SelectStockObject(NULL_BRUSH);
  // Sized once for the longest line, so that DrawStyledLine need not grow it step by step.
  m_buffer.resize(std::max<std::size_t>(m_buffer.size(), static_cast<std::size_t>(std::max(0, m_layer.GetMaxLinePoints()))));
  if (cls == KBN_CNTR) {
    // Index contours over the others.
    if (IsShown(m_disp.shapes[KBN_SHAPE_CNTR])) DrawContourLines(kKbnOtherContourFirst, kKbnOtherContourLast);
    if (IsShown(m_disp.shapes[KBN_SHAPE_CNTR_INDEX])) DrawContourLines(0, kKbnIndexContourLast);
  } else if (IsShown(m_disp.shapes[static_cast<std::size_t>(sw.shape)])) {
    const std::vector<KbnArc>& lines = m_layer.Lines();
    const int count = std::min(m_layer.GetLineCount(), static_cast<int>(lines.size()) - 1);
    for (int i = 1; i <= count; ++i) {
      const KbnArc& line = lines[static_cast<std::size_t>(i)];
      const KbnStyle* style = FindKbnStyle(m_disp, sw.list, line.drawClass);
      if (!style || !IsShown(style->on) || m_layer.IsRectOutside(line.box)) continue;
      DrawStyledLine(line, static_cast<COLORREF>(style->color), style->style);
    }
  }
  m_dc.SelectStockObject(BLACK_PEN);
  m_dc.SetBkMode(oldMode);
}

// ---- Point symbols --------------------------------------------------------------------------------------------

void KbnDraw::DrawPointMarks() {
  const int cls = m_layer.GetFeatureClass();
  const KbnClassSwitches sw = GetKbnClassSwitches(cls);
  if (!IsKbnPointClass(cls) || !IsShown(m_disp.shapes[static_cast<std::size_t>(sw.shape)]) || !m_pMarks) return;
  const bool printing = m_layer.GetPrinting() != 0;
  // The bitmap mark is placed h to the left of and above the point, while the shape mark gets the
  // point itself.
  const int h = m_layer.DeviceLineWidth(8);
  const std::vector<KbnPoint>& points = m_layer.Points();
  const int count = std::min(m_layer.GetPointCount(), static_cast<int>(points.size()) - 1);
  // The early return stands before this call, so BeginDraw and EndDraw stay paired.
  m_pMarks->BeginDraw(&m_dc);
  for (int i = 1; i <= count; ++i) {
    const KbnPoint& p = points[static_cast<std::size_t>(i)];
    const KbnStyle* style = FindKbnStyle(m_disp, sw.list, p.drawClass);
    if (!style || !IsShown(style->on) || m_layer.OutCodeXY(p.x, p.y) != 0) continue;
    POINT d{};
    m_layer.MapXYToDevice(p.x, p.y, d);
    m_layer.ShiftToClipOrigin(&d, 1);
    const COLORREF colour = static_cast<COLORREF>(style->color) & 0xFFFFFF;
    // When printing, the shape form is tried first and the bitmap is used if that returns false;
    // the screen uses the bitmap directly.
    if (printing && m_pMarks->DrawShapeMark(&m_dc, d.x, d.y, colour, style->style)) continue;
    m_pMarks->DrawBitmapMark(&m_dc, d.x - h, d.y - h, colour, style->style);
  }
  m_pMarks->EndDraw();
}

// ---- Names ----------------------------------------------------------------------------------------------------

void KbnDraw::BeginText(const FontRecord& font) {
  // Calls must be paired with EndText and not nested, as there is one set of saved values.
  m_font = CFont();
  m_layer.CreateScaledFont(font.lf, m_font);
  m_oldFont = m_dc.SelectObject(&m_font);
  // Vertical position 2 puts the text above the point. 0 and 1 both align by the top edge, and for
  // 1 the callers then raise the text by m_halfZero.
  unsigned align = font.horizontal == 1 ? TA_CENTER : font.horizontal == 2 ? TA_RIGHT : TA_LEFT;
  align |= font.verticalPosition == 2 ? TA_BOTTOM : TA_TOP;
  m_oldAlign = m_dc.SetTextAlign(align);
  m_oldText = m_dc.SetTextColor(font.color & 0xFFFFFF);
  m_opaque = font.backMode == OPAQUE;
  m_oldMode = m_dc.SetBkMode(m_opaque ? OPAQUE : TRANSPARENT);
  if (m_opaque) m_dc.SetBkColor(font.backColor & 0xFFFFFF);
  // Must follow the selection of the font, which it measures. A height of 14 gives 7, so text with
  // its top at y = 200 moves up to 193 and is centred on the point.
  m_halfZero = static_cast<int>(m_dc.GetTextExtent("0").cy) / 2;
  m_placement = font.verticalPosition;
  // Names are placed against the whole view, so they stay put whatever part is repainted.
  MapRect whole;
  // EndText does not put the earlier rectangle back, so tests on this layer use the whole view
  // until it is set again.
  if (m_layer.DeviceRectToMap(m_layer.GetClientRect(), whole)) m_layer.SetVisibleMapRect(whole);
}

void KbnDraw::EndText() {
  // BeginText does not save the earlier background colour, so white is set here.
  if (m_opaque) m_dc.SetBkColor(0xFFFFFF);
  m_dc.SetBkMode(m_oldMode);
  m_dc.SetTextColor(m_oldText);
  m_dc.SetTextAlign(m_oldAlign);
  // Releases m_font from the context, since the next BeginText replaces it.
  m_dc.SelectObject(m_oldFont);
  m_oldFont = nullptr;
}

void KbnDraw::DrawPolygonLabels() {
  const int cls = m_layer.GetFeatureClass();
  const KbnClassSwitches sw = GetKbnClassSwitches(cls);
  // The shape switch is not asked, so names can show while the fills are hidden. A draw class
  // switched off hides its names too.
  if (!IsKbnFillClass(cls) || !IsNameShown(sw.name)) return;
  BeginText(m_disp.fonts[static_cast<std::size_t>(sw.name)]);
  const std::vector<KbnPolygon>& polygons = m_layer.Polygons();
  const int count = std::min(m_layer.GetPolygonCount(), static_cast<int>(polygons.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    const KbnPolygon& poly = polygons[static_cast<std::size_t>(i)];
    const KbnStyle* style = FindKbnStyle(m_disp, sw.list, poly.typeClass);
    // The label point decides: a polygon partly in view gets no name when that point is outside.
    if (poly.name.empty() || !style || !IsShown(style->on) || m_layer.OutCode(poly.label) != 0) continue;
    POINT d{};
    m_layer.MapToDevice(poly.label, d);
    m_layer.ShiftToClipOrigin(&d, 1);
    if (m_placement == 1) d.y -= m_halfZero;
    m_dc.TextOut(d.x, d.y, poly.name);
  }
  EndText();
}

// Writes the elevation on one range of contour classes. The two ranges have their own text styles,
// hence a BeginText and EndText pair per call.
void KbnDraw::DrawContourLabels(int firstClass, int lastClass, const FontRecord& font) {
  BeginText(font);
  const std::vector<KbnArc>& lines = m_layer.Lines();
  const int count = std::min(m_layer.GetLineCount(), static_cast<int>(lines.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    const KbnArc& line = lines[static_cast<std::size_t>(i)];
    if (line.drawClass < firstClass || line.drawClass > lastClass) continue;
    const KbnStyle* style = FindKbnStyle(m_disp, KBN_LIST_CNTR, line.drawClass);
    if (!style || !IsShown(style->on) || m_layer.IsRectOutside(line.box)) continue;
    POINT d{};
    if (!m_layer.VisibleLineLabelPoint(line.GetPointCount(), line.points.data(), d)) continue;
    m_layer.ShiftToClipOrigin(&d, 1);
    if (m_placement == 1) d.y -= m_halfZero;
    // The longest int takes 11 characters with its sign, plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", line.elevation);
    m_dc.TextOut(d.x, d.y, text);
  }
  EndText();
}

void KbnDraw::DrawLineLabels() {
  const int cls = m_layer.GetFeatureClass();
  // Placing names along lines costs most; they wait until the thumb is let go.
  if (const PuxDrawHost* host = GetPuxDrawHost(); host && host->IsTrackingThumb()) return;
  if (cls == KBN_CNTR) {
    // The index labels come second and lie over the others where they meet, in the same order as
    // the lines.
    if (IsNameShown(KBN_NAME_CNTR)) {
      DrawContourLabels(kKbnOtherContourFirst, kKbnOtherContourLast, m_disp.fonts[KBN_NAME_CNTR]);
    }
    if (IsNameShown(KBN_NAME_CNTR_INDEX)) {
      DrawContourLabels(0, kKbnIndexContourLast, m_disp.fonts[KBN_NAME_CNTR_INDEX]);
    }
    return;
  }
  const KbnClassSwitches sw = GetKbnClassSwitches(cls);
  if (!IsKbnNamedLineClass(cls) || !IsNameShown(sw.name)) return;
  BeginText(m_disp.fonts[static_cast<std::size_t>(sw.name)]);
  const std::vector<KbnArc>& lines = m_layer.Lines();
  const int count = std::min(m_layer.GetLineCount(), static_cast<int>(lines.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    const KbnArc& line = lines[static_cast<std::size_t>(i)];
    const KbnStyle* style = FindKbnStyle(m_disp, sw.list, line.drawClass);
    if (line.name.empty() || !style || !IsShown(style->on) || m_layer.IsRectOutside(line.box)) continue;
    POINT d{};
    if (!m_layer.VisibleLineLabelPoint(line.GetPointCount(), line.points.data(), d)) continue;
    m_layer.ShiftToClipOrigin(&d, 1);
    if (m_placement == 1) d.y -= m_halfZero;
    m_dc.TextOut(d.x, d.y, line.name);
  }
  EndText();
}

void KbnDraw::DrawPointLabels() {
  const int cls = m_layer.GetFeatureClass();
  const KbnClassSwitches sw = GetKbnClassSwitches(cls);
  if (!IsKbnPointClass(cls) || !IsNameShown(sw.name)) return;
  const FontRecord& font = m_disp.fonts[static_cast<std::size_t>(sw.name)];
  BeginText(font);
  // These classes show their altitude, so a point without a name is labelled too, and an altitude
  // of 0 appears as "0".
  const bool altitude = cls == KBN_ELEVPT || cls == KBN_GCP;
  const std::vector<KbnPoint>& points = m_layer.Points();
  const int count = std::min(m_layer.GetPointCount(), static_cast<int>(points.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    const KbnPoint& p = points[static_cast<std::size_t>(i)];
    const KbnStyle* style = FindKbnStyle(m_disp, sw.list, p.drawClass);
    if (!style || !IsShown(style->on) || m_layer.OutCodeXY(p.x, p.y) != 0) continue;
    if (!altitude && p.name.empty()) continue;
    POINT d{};
    m_layer.MapXYToDevice(p.x, p.y, d);
    m_layer.ShiftToClipOrigin(&d, 1);
    // Beside the symbol, by the mark's own label distances.
    int dx = 0, dy = 0;
    // Without a symbol library both distances stay 0.
    if (m_pMarks) m_pMarks->GetLabelOffset(style->style, &dx, &dy);
    // The text moves away from the symbol: with dx = 6 and a symbol at x = 100, left-aligned text
    // starts at 106 and right-aligned text ends at 94. Centred text is not moved sideways, and dy
    // works the same way for text below or above the point.
    if (font.horizontal == 0) d.x += dx;
    if (font.horizontal == 2) d.x -= dx;
    if (font.verticalPosition == 0) d.y += dy;
    if (font.verticalPosition == 1) d.y -= m_halfZero;
    if (font.verticalPosition == 2) d.y -= dy;
    m_dc.TextOut(d.x, d.y, altitude ? FormatKbnAltitude(p.altitude) : p.name);
  }
  EndText();
}
