// The user layer's drawer: construction, the draw entry, the feature filter and effective styles, points,
// scaled map symbols, annotation anchors and the display questions. Lines and polygons are in
// GenDrawLines.cpp, labels in GenDrawLabels.cpp, the tool outlines in GenDrawOutline.cpp.
#include "userlayer/draw/GenDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geodesy/Distance.h"
#include "geodesy/WebMercator.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GraphicsPlus.h"
#include "userlayer/Gen.h"
#include "view/marks/MarkLib.h"

namespace {

constexpr COLORREF kGenMaskColour = 0x808000;
// Codes 1 to this number have a picture in the selection colour; DrawPoints checks the range
// before it uses one.
constexpr int kSelectedMarkCodes = 39;

// A point of a symbol outline at scale s about (x, y), v pointing up; far points saturate.
POINT SymbolPoint(int x, int y, const FPOINT& q, double s) {
  // The offset is rounded before it is taken from or added to the centre: with s = 20, q (0.33,
  // 0.5) lands at (x + 7, y - 10).
  return POINT{RoundHalfAwayFromZero(x + std::round(q.x * s)), RoundHalfAwayFromZero(y - std::round(q.y * s))};
}

ARGB GenDrawArgb(COLORREF c) {
  // COLORREF keeps red in its low byte and ARGB keeps blue there, so the channels change places:
  // 0x4080FF becomes 0xFFFF8040, fully opaque.
  return 0xFF000000u | static_cast<ARGB>(GetRValue(c)) << 16 | static_cast<ARGB>(GetGValue(c)) << 8 | GetBValue(c);
}

}  // namespace

// The fifth point repeats the first to close the shape. The last one is no corner but an end mark
// in the form ForEachSymbolPart reads, with x and y both above 99 for a filled part.
const MapPoint GenDraw::kDartOutline[GenDraw::kDartPoints] = {
    {-0.4, -0.2}, {0.6, 0.0}, {-0.4, 0.2}, {-0.3, 0.0}, {-0.4, -0.2}, {100.0, 100.0},
};

GenDraw::GenDraw(CPuxView* view, Gen* layer) : PuxDraw(view, layer), m_gen(layer) {
  m_tableBacked = layer && layer->HasDbfTable();
  VectorDispInfo disp = m_disp;
  disp.elementFlags[VDI_LINE] = 1;
  disp.elementFlags[VDI_NODE] = 0;
  disp.elementFlags[VDI_POINT] = 1;
  disp.elementFlags[VDI_POLYGON] = 3;
  // New-feature defaults of a user layer: orange lines of width 3, red points.
  disp.lineColor = 0x4080FF;
  disp.lineStyle = 3;
  disp.pointColor = 255;
  if (!m_tableBacked) disp.labelSource = 1;
  // Needs m_gen, which the initialiser list has already set, because the label placement is chosen
  // by the layer's geometry type.
  GetDefaultLabelFont(disp.labelFont);
  m_disp = disp;
  m_dispPrev = disp;
  if (m_tableBacked) m_graph.source = 1;
}

GenDraw::~GenDraw() = default;


// ---- Draw -------------------------------------------------------------------------------------------------------

void GenDraw::Draw() {
  if (!m_gen || !m_pDC || !HasTransform()) return;
  if (!(m_disp.elementFlags[VDI_LAYER] & VDF_VISIBLE)) return;
  PrepareColours();
  PassTransformToGen();
  const double n = m_scale;
  // Without a limit the shapes are drawn at every scale. With one, both bounds are inclusive and
  // the "max" field holds the smaller denominator: with 1000 and 50000, a scale of 10000 draws and
  // 60000 does not.
  const bool features =
      !m_disp.shapeScaleLimit || (n >= m_disp.shapeMaxScaleDenom && n <= m_disp.shapeMinScaleDenom);
  const bool labels =
      !m_disp.labelScaleLimit || (n >= m_disp.labelMaxScaleDenom && n <= m_disp.labelMinScaleDenom);
  const int kind = m_gen->GetGeomType();
  if (features) {
    switch (kind) {
      case GEOM_POINT:
        // Feature 0 stands for the whole table; FeatureRange turns it into 1 to the count.
        DrawPoints(0);
        DrawChartLayer(0);
        break;
      case GEOM_LINE:
        DrawLines(0);
        DrawLineNodes();
        DrawChartLayer(0);
        break;
      case GEOM_POLYGON:
        DrawPolygons(0);
        DrawChartLayer(0);
        break;
      case GEOM_TEXT: DrawAnnotationAnchors(0); break;
      default: break;
    }
  }
  // Labels come after the shapes so that they lie over them. Their scale limit is separate, so
  // they can show where the shapes are out of range, and the other way round.
  if (labels) {
    switch (kind) {
      case GEOM_POINT: DrawPointLabels(0); break;
      case GEOM_LINE: DrawLineLabels(0); break;
      case GEOM_POLYGON: DrawPolygonLabels(0); break;
      case GEOM_TEXT: DrawAnnotations(0); break;
      default: break;
    }
  }
}

void GenDraw::PassTransformToGen() const {
  if (m_gen) m_gen->SetScaleOffsets(m_sx, m_sy, m_ox, m_oy);
}

// Returns the ground size of a pixel at the middle latitude of the client area, or 0 when there is
// no usable transform. Callers must test for 0 before dividing by it.
double GenDraw::MetresPerPixel() const {
  if (m_sx == 0.0) return 0.0;
  MapRect r;
  if (!DeviceRectToMap(m_client, r)) return 0.0;
  const double y = (r.ymin + r.ymax) / 2.0;
  const int system = m_gen ? m_gen->GetCoordSystem() : COORD_LATLON;
  // These systems count in metres and m_sx is pixels per map unit, so its inverse is the answer
  // without regard to latitude.
  if (system == COORD_PLANE || system == COORD_UTM) return 1.0 / m_sx;
  if (system == COORD_MERCATOR) {
    const double lat = ClampMercatorLat(MercatorYToLat(y));
    // Mercator stretches lengths by 1 / cos(lat), which the cosine takes back: at latitude 60 with
    // m_sx = 0.1, a pixel spans 10 map units but 5 metres of ground.
    return std::cos(lat * 3.14159265358979323846 / 180.0) / m_sx;
  }
  // Here map units are degrees, hence 3600 seconds each. At the equator a second of longitude is
  // about 31 m, so 1000 pixels per degree give roughly 111 m per pixel.
  return MetresPerSecondLon(ClampMercatorLat(y)) * 3600.0 / m_sx;
}

// ---- The filter and the effective style -------------------------------------------------------------------

bool GenDraw::IsOtherPass(int pass, int status) const {
  if (status == ST_DELETED) return true;
  // Pass 0 takes the unselected features and any other pass the selected ones, so a loop over 0
  // and 1 paints the selection on top.
  if ((pass == 0) == (status == ST_SELECTED)) return true;
  // m_noShift is a bit mask of statuses: when it is set and nothing is being printed, a feature
  // sharing no bit with it is left out.
  if (m_printing == 0 && m_noShift != 0 && !(status & m_noShift)) return true;
  return m_bSelectedOnly && status != ST_SELECTED;
}

// When only selected features are drawn they keep their own colours, as there is nothing
// unselected to set them apart from.
bool GenDraw::IsHighlighted(int status) const { return status == ST_SELECTED && !m_bSelectedOnly; }

bool GenDraw::IsClassifiedDisplay() const { return (m_disp.displayFlags & VDD_RANK) && m_pRank; }

bool GenDraw::IsTranslucentClassification() const { return IsClassifiedDisplay() && m_pRank->alpha < 255; }

bool GenDraw::IsUnmatchedHidden(int classColour) const {
  // A class colour of -1 marks a feature that fell in no class. It is hidden only while a
  // classification is shown and its unmatch flag is off.
  return classColour == -1 && IsClassifiedDisplay() && !m_pRank->unmatch;
}

bool GenDraw::PassesFilter(int pass, int status, const MapRect& extent, int classColour) const {
  return !IsOtherPass(pass, status) && !IsRectOutside(extent) && !IsUnmatchedHidden(classColour);
}

bool GenDraw::PassesPointFilter(int pass, int status, double x, double y, int classColour) const {
  // A point is judged by its position alone, not by the size of its mark, so one centred outside
  // the visible area is skipped even if its mark would reach in.
  return !IsOtherPass(pass, status) && OutCodeXY(x, y) == 0 && !IsUnmatchedHidden(classColour);
}

// Feature numbers start at 1. Feature 0 of 5 gives 1 to 5, feature 3 gives 3 to 3, and feature 6
// or an empty table returns false. The bounds are written even then, so they may be used only
// after a true result.
bool GenDraw::FeatureRange(int feature, int count, int& first, int& last) const {
  if (feature == 0) {
    first = 1;
    last = count;
    return count > 0;
  }
  first = last = feature;
  return feature >= 1 && feature <= count;
}

void GenDraw::GetFeatureDrawStyle(int feature, Legend& out) const {
  // Cleared first, so that each early return below leaves LEGEND_NONE, which tells the caller that
  // there is no such live feature.
  out = Legend{};
  out.kind = LEGEND_NONE;
  if (!m_gen) return;
  const bool classified = IsClassifiedDisplay();
  const int alpha = classified ? m_pRank->alpha : 255;
  switch (m_gen->GetGeomType()) {
    case GEOM_POINT: {
      const GenTable<GENPNT>& t = m_gen->Points();
      if (!t.IsIndex(feature) || t[feature].status == ST_DELETED) return;
      const GENPNT& p = t[feature];
      out.kind = LEGEND_POINT;
      out.color = classified ? static_cast<COLORREF>(p.classColor) : p.color;
      out.style = classified ? p.classMark : p.mark;
      return;
    }
    case GEOM_LINE: {
      const GenTable<GENARC>& t = m_gen->Lines();
      if (!t.IsIndex(feature) || t[feature].status == ST_DELETED) return;
      const GENARC& l = t[feature];
      // A line in no class keeps its own colour and style even while a classification is shown,
      // but it still takes the classification's alpha.
      const bool own = !classified || l.classColor == -1;
      out.kind = LEGEND_LINE;
      out.color = own ? l.color : static_cast<COLORREF>(l.classColor);
      out.style = own ? l.lineStyle : l.classLineStyle;
      out.alpha = alpha;
      return;
    }
    case GEOM_POLYGON: {
      const GenTable<GENPOL>& t = m_gen->Polygons();
      if (!t.IsIndex(feature) || t[feature].status == ST_DELETED) return;
      const GENPOL& p = t[feature];
      // Fill and border switch together, on the fill's class colour alone, so a polygon never
      // mixes its own style with that of a class.
      const bool own = !classified || p.classFillColor == -1;
      out.kind = LEGEND_AREA;
      out.color = own ? p.fillColor : static_cast<COLORREF>(p.classFillColor);
      out.style = own ? p.fillPattern : p.classFillPattern;
      out.boundaryColor = own ? p.borderColor : static_cast<COLORREF>(p.classBorderColor);
      out.boundaryStyle = own ? p.borderLine : p.classBorderLine;
      out.alpha = alpha;
      return;
    }
    default:
      return;
  }
}

// ---- Points ----------------------------------------------------------------------------------------------------

const CImageList& GenDraw::SelectedMarkImages() {
  // The pictures are built on first use and kept for later draws.
  if (m_selectedMarks.IsCreated()) return m_selectedMarks;
  m_selectedMarks.Create(MarkLib::kIconSize, MarkLib::kIconSize, 2, kGenMaskColour);
  MarkLib* lib = GetMarkLib();
  if (!lib) return m_selectedMarks;
  // The shape marks in the selection colour on the mask colour, one picture per code.
  const int size = MarkLib::kIconSize;
  CBitmap strip;
  strip.CreateColor(size * kSelectedMarkCodes, size);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&strip);
  dc.FillSolidRect(RECT{0, 0, size * kSelectedMarkCodes, size}, kGenMaskColour);
  const int saved = lib->GetDpi();
  // The cells of the strip have a fixed size, so the marks are drawn at 96 DPI whatever the
  // library is set to. The old value is put back below because DrawPoints draws with the same
  // library.
  lib->SetDpi(96);
  for (int code = 1; code <= kSelectedMarkCodes; ++code) {
    // Code 3 starts at 2 * size and so becomes picture 2, which is why DrawPoints asks for code -
    // 1.
    lib->DrawBitmapMark(&dc, (code - 1) * size, 0, GetMarkColour(MARK_COLOUR_SELECTED), code);
  }
  lib->SetDpi(saved);
  // A bitmap must not be selected in a device context while an image list takes it in, so the
  // strip is released first.
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  m_selectedMarks.Add(strip, kGenMaskColour);
  return m_selectedMarks;
}

void GenDraw::DrawPoints(int feature) {
  const GenTable<GENPNT>& points = m_gen->Points();
  int first = 0, last = 0;
  if (!(m_disp.elementFlags[VDI_POINT] & VDF_SHAPE) || !FeatureRange(feature, points.Count(), first, last)) return;
  CDC* dc = m_pDC;
  const COLORREF selection = GetMarkColour(MARK_COLOUR_SELECTED);
  CPen plain(PS_SOLID, DeviceLineWidth(1), GetMarkColour(5));
  CPen selected(PS_SOLID, DeviceLineWidth(1), selection);
  CPen* oldPen = dc->SelectObject(&plain);
  void* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  const double m = MetresPerPixel();
  // The pen of vector symbols is 9 metres wide on the ground: 3 pixels at 3 m per pixel. At 20 m
  // it rounds to 0, which DrawVectorSymbol takes as 1.
  const int w = m > 0.0 ? RoundHalfAwayFromZero(9.0 / m) : 1;
  MarkLib* lib = GetMarkLib();
  if (lib) lib->BeginDraw(dc);
  // Half the side of a mark's picture: taking it from both coordinates of the point centres the
  // picture there.
  const int h = DeviceLineWidth(8);
  const bool classified = IsClassifiedDisplay();
  // The selected points wait for the second pass, so that no unselected mark covers them.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = first; i <= last; ++i) {
      const GENPNT& p = points[i];
      if (!PassesPointFilter(pass, p.status, p.x, p.y, p.classColor)) continue;
      const bool useClass = classified && p.classColor != -1;
      COLORREF colour = useClass ? static_cast<COLORREF>(p.classColor) : p.color;
      const int code = useClass ? p.classMark : p.mark;
      const bool highlighted = IsHighlighted(p.status);
      // Selection wins over both the class colour and the point's own; the mark code stays as it
      // was.
      if (highlighted) colour = selection;
      POINT d;
      if (!MapXYToDevice(p.x, p.y, d)) continue;
      ShiftToClipOrigin(&d, 1);
      if (IsVectorMark(code)) {
        if (m_printing == 1) {
          CPen pen(PS_SOLID, w, colour);
          // The old pen goes back before this one leaves its scope, since a GDI pen must not be
          // deleted while selected.
          CPen* before = dc->SelectObject(&pen);
          DrawVectorSymbolPrint(d.x, d.y, code, colour);
          dc->SelectObject(before);
        } else {
          DrawVectorSymbol(d.x, d.y, code, w, colour);
        }
        continue;
      }
      if (m_printing != 0) {
        // When printing, the outline form is tried first and the picture only if that fails; if
        // both fail, the node mark below stands in.
        if (lib && lib->DrawShapeMark(dc, d.x, d.y, colour, code)) continue;
        if (lib && lib->DrawBitmapMark(dc, d.x - h, d.y - h, colour, code)) continue;
      } else if (highlighted && code >= 1 && code <= kSelectedMarkCodes) {
        if (SelectedMarkImages().Draw(dc, code - 1, POINT{d.x - h, d.y - h})) continue;
      } else if (lib && lib->DrawBitmapMark(dc, d.x - h, d.y - h, colour, code)) {
        continue;
      }
      // Reached only when no mark could be drawn, so a point with an unknown code, or with no mark
      // library at hand, still shows as a node mark.
      dc->SelectObject(highlighted ? &selected : &plain);
      DrawNodeMark(MapPoint{p.x, p.y});
    }
  }
  if (lib) lib->EndDraw();
  // The stock brush and the local pens are deselected before the pens are destroyed at the end of
  // the method.
  dc->SelectObject(static_cast<CBrush*>(oldBrush));
  dc->SelectObject(oldPen);
}

namespace {

// The number of a numbered-circle symbol (10101-10499) centred on (x, y), in "MS UI Gothic" of the
// symbol's size, transparent.
void DrawSymbolNumber(CDC* dc, int x, int y, int code, double s, COLORREF colour) {
  LOGFONT lf;
  // The character cell grows with the symbol: at s = 20 it is 24 pixels high.
  lf.lfHeight = RoundHalfAwayFromZero(s * 1.2);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "MS UI Gothic");
  CFont font;
  font.CreateFontIndirect(lf);
  CFont* oldFont = dc->SelectObject(&font);
  const COLORREF oldText = dc->SetTextColor(colour);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const unsigned oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  char number[8];
  // Only the last two digits are shown, so 10101 reads 1, 10215 reads 15 and 10499 reads 99; the
  // hundreds do not appear.
  std::snprintf(number, sizeof number, "%d", code % 100);
  const SIZE e = dc->GetTextExtent(number);
  // The text is aligned by its top left corner, so half its measured extent is taken off to centre
  // it on (x, y).
  dc->TextOut(x - e.cx / 2, y - e.cy / 2, number);
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldFont);
}

// The radii of the circles a symbol is drawn with in place of its enclosing outline.
std::vector<int> SymbolCircles(int code, double s) {
  // At s = 16 a numbered symbol gets one circle of radius 12, code 10001 two of 20 and 12, and any
  // other code one of 16.
  if (code >= 10101) return {RoundHalfAwayFromZero(s * 6.0 / 8.0)};
  if (code == 10001) return {RoundHalfAwayFromZero(s * 10.0 / 8.0), RoundHalfAwayFromZero(s * 6.0 / 8.0)};
  return {RoundHalfAwayFromZero(s)};
}

// Hands each part of a symbol's outline after its enclosing circle to `part` (device points, and whether it
// closes a filled polygon); a part whose points all coincide is a pixel at (x, y) in `pixel`.
template <class Part, class Pixel>
void ForEachSymbolPart(int code, int x, int y, double s, Part part, Pixel pixel) {
  int n = 0;
  const FPOINT* outline = GetVectorMarkOutline(code, &n);
  std::vector<POINT> points;
  bool enclosing = true;
  for (int i = 0; i < n; ++i) {
    const FPOINT& q = outline[i];
    // A point with x above 99 is no coordinate but the end of a part, and its y tells whether the
    // part is filled. Points before the first such end belong to the enclosing outline and are
    // dropped, because SymbolCircles replaces it. Points after the last end are never handed out,
    // so each part needs its own.
    if (q.x <= 99.0) {
      if (!enclosing) points.push_back(SymbolPoint(x, y, q, s));
      continue;
    }
    if (!enclosing && !points.empty()) {
      // Rounding can shrink a part to one device point: at s = 2, coordinates within 0.2 of the
      // centre all round to it. A line or polygon of no extent might leave no trace, so a pixel is
      // set instead.
      if (std::all_of(points.begin(), points.end(), [&](const POINT& p) { return p == points[0]; })) {
        pixel();
      } else {
        part(points, q.y > 99.0);
      }
    }
    enclosing = false;
    points.clear();
  }
}

}  // namespace

bool GenDraw::DrawVectorSymbol(int x, int y, int code, int penWidth, COLORREF colour) {
  CDC* dc = m_pDC;
  const double m = MetresPerPixel();
  if (!dc || !(m > 0.0)) return true;
  // One outline unit is 100 metres on the ground, so at 5 m per pixel s is 20.
  const double s = 100.0 / m;
  if (m_printing == 0 && s < 2.0) {
    // Below 2 pixels a unit the outline would be unreadable, so on screen a small square stands
    // for it: at 80 m per pixel s is 1.25 and the side 2, at 200 m s is 0.5 and the side 1.
    const int k = s < 1.0 ? 1 : 2;
    dc->FillSolidRect(RECT{x, y, x + k, y + k}, colour);
    return true;
  }
  CGraphicsPlus graphics(dc);
  const ARGB argb = GenDrawArgb(colour);
  const double width = penWidth > 0 ? penWidth : 1.0;
  const bool numbered = code >= 10101;
  for (int r : SymbolCircles(code, s)) {
    const double left = static_cast<double>(x) - r, top = static_cast<double>(y) - r;
    // The white disc goes down before the ring and the number, so that the number stays readable
    // over the map.
    if (numbered) graphics.FillEllipse(0xFFFFFFFF, left, top, 2.0 * r, 2.0 * r);
    graphics.DrawEllipse(argb, width, left, top, 2.0 * r, 2.0 * r);
  }
  if (numbered) {
    DrawSymbolNumber(dc, x, y, code, s, colour);
    // A numbered symbol is complete with its circle and number, so its outline parts are not
    // walked.
    return true;
  }
  ForEachSymbolPart(
      code, x, y, s,
      [&](const std::vector<POINT>& points, bool filled) {
        const int count = static_cast<int>(points.size());
        if (filled) {
          graphics.FillPolygons(points.data(), &count, 1, argb);
        } else {
          graphics.DrawLines(argb, width, points.data(), count);
        }
      },
      [&] { dc->SetPixel(x, y, colour); });
  return true;
}

// Draws the same symbol with plain GDI calls. The caller selects the pen that gives lines their
// colour and width, as DrawPoints does; `colour` serves only the number and single pixels. There
// is no small-square shortcut here.
bool GenDraw::DrawVectorSymbolPrint(int x, int y, int code, COLORREF colour) {
  CDC* dc = m_pDC;
  const double m = MetresPerPixel();
  if (!dc || !(m > 0.0)) return true;
  const double s = 100.0 / m;
  const bool numbered = code >= 10101;
  // With the selected pen; the number's circle is white inside, the others and the filled parts hollow.
  void* oldBrush = dc->SelectStockObject(numbered ? WHITE_BRUSH : NULL_BRUSH);
  for (int r : SymbolCircles(code, s)) {
    const double d = r;
    dc->Ellipse(RoundHalfAwayFromZero(x - d), RoundHalfAwayFromZero(y - d), RoundHalfAwayFromZero(x + d),
                RoundHalfAwayFromZero(y + d));
  }
  // The white brush is put back before the parts are drawn; they select the hollow one for
  // themselves.
  dc->SelectObject(static_cast<CBrush*>(oldBrush));
  if (numbered) {
    DrawSymbolNumber(dc, x, y, code, s, colour);
    return true;
  }
  oldBrush = dc->SelectStockObject(NULL_BRUSH);
  ForEachSymbolPart(
      code, x, y, s,
      [&](const std::vector<POINT>& points, bool filled) {
        if (filled) {
          dc->Polygon(points.data(), static_cast<int>(points.size()));
        } else {
          dc->Polyline(points.data(), static_cast<int>(points.size()));
        }
      },
      [&] { dc->SetPixel(x, y, colour); });
  dc->SelectObject(static_cast<CBrush*>(oldBrush));
  return true;
}

// ---- Annotation anchors ------------------------------------------------------------------------------------------

void GenDraw::DrawAnnotationAnchors(int feature) {
  const GenTable<GENTXT>& texts = m_gen->Texts();
  int first = 0, last = 0;
  if (!(m_disp.elementFlags[VDI_TEXT] & VDF_SHAPE) || !FeatureRange(feature, texts.Count(), first, last)) return;
  CDC* dc = m_pDC;
  CPen plain(PS_SOLID, DeviceLineWidth(1), GetMarkColour(5));
  CPen selected(PS_SOLID, DeviceLineWidth(1), GetMarkColour(MARK_COLOUR_SELECTED));
  CPen* oldPen = dc->SelectObject(&plain);
  void* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = first; i <= last; ++i) {
      const GENTXT& t = texts[i];
      // Texts carry no class colour here; the 0 is passed because only -1 can count as unmatched,
      // so a classification never hides an anchor.
      if (!PassesPointFilter(pass, t.status, t.x, t.y, 0)) continue;
      dc->SelectObject(IsHighlighted(t.status) ? &selected : &plain);
      DrawNodeMark(MapPoint{t.x, t.y});
    }
  }
  dc->SelectObject(static_cast<CBrush*>(oldBrush));
  dc->SelectObject(oldPen);
}

// ---- Display questions ---------------------------------------------------------------------------------------------

bool GenDraw::IsOpaqueInRect(const VcTransform& t, const RECT& rect) const {
  // True means that nothing translucent was found, so a layer that is hidden or absent also
  // answers true, as does a rectangle that cannot be mapped.
  if (!(m_disp.elementFlags[VDI_LAYER] & VDF_VISIBLE) || !m_gen) return true;
  // The question is asked for the transform t, which may differ from the drawer's own, so a
  // separate coordinate object does the mapping and the outside tests.
  VcCoord area;
  area.SetTransform(t);
  MapRect visible;
  if (!area.DeviceRectToMap(rect, visible)) return true;
  area.SetVisibleMapRect(visible);
  const bool classified = IsClassifiedDisplay();
  const bool translucent = IsTranslucentClassification();
  const int kind = m_gen->GetGeomType();
  if (kind == GEOM_LINE && (m_disp.elementFlags[VDI_LINE] & VDF_SHAPE) && translucent) {
    const GenTable<GENARC>& lines = m_gen->Lines();
    for (int i = 1; i <= lines.Count(); ++i) {
      const GENARC& l = lines[i];
      if (l.status == ST_DELETED || area.IsRectOutside(l.extent) || IsUnmatchedHidden(l.classColor)) continue;
      // One visible line is enough, as the classification's alpha applies to all of them.
      return false;
    }
  }
  if (kind == GEOM_POLYGON && (m_disp.elementFlags[VDI_POLYGON] & VDF_SHAPE)) {
    const GenTable<GENPOL>& polygons = m_gen->Polygons();
    for (int i = 1; i <= polygons.Count(); ++i) {
      const GENPOL& p = polygons[i];
      if (p.status == ST_DELETED || area.IsRectOutside(p.extent) || IsUnmatchedHidden(p.classFillColor)) continue;
      const int pattern = classified ? p.classFillPattern : p.fillPattern;
      if ((classified && translucent) || (pattern >= 9 && pattern <= 16)) return false;
    }
  }
  // Charts have their own alpha and are checked for any geometry type, each by its own extent and
  // only while its feature is not deleted.
  if ((m_disp.displayFlags & VDD_CHART) && m_graph.alpha < 255) {
    for (const ChartRecord& r : m_charts) {
      if (m_gen->GetFeatureStatus(r.feature) != ST_DELETED && !area.IsRectOutside(r.extent)) return false;
    }
  }
  return true;
}

// Looks through the whole layer, not just the visible part, and goes by fill patterns alone: the
// alpha of a classification plays no role here, unlike in IsOpaqueInRect.
bool GenDraw::UsesTranslucentFill() const {
  if (!m_gen || m_gen->GetGeomType() != GEOM_POLYGON) return false;
  const bool classified = IsClassifiedDisplay();
  const GenTable<GENPOL>& polygons = m_gen->Polygons();
  for (int i = 1; i <= polygons.Count(); ++i) {
    const GENPOL& p = polygons[i];
    if (p.status == ST_DELETED || IsUnmatchedHidden(p.classFillColor)) continue;
    // What is drawn: the class pattern of a polygon in a class, else its own.
    const int pattern = classified && p.classFillColor != -1 ? p.classFillPattern : p.fillPattern;
    if (pattern >= 12 && pattern <= 16) return true;
  }
  return false;
}

bool GenDraw::UsesVectorSymbols() const {
  if (!m_gen) return false;
  const bool classified = IsClassifiedDisplay();
  const GenTable<GENPNT>& points = m_gen->Points();
  for (int i = 1; i <= points.Count(); ++i) {
    const GENPNT& p = points[i];
    if (p.status == ST_DELETED) continue;
    if (classified) {
      if (p.classColor == -1) continue;
      if (IsVectorMark(p.classMark)) return true;
    } else if (IsVectorMark(p.mark)) {
      return true;
    }
  }
  return false;
}

void GenDraw::GetDefaultLabelFont(FontRecord& font) const {
  SetLabelFace(font);
  font.color = 0x000000;
  font.backMode = 2;
  // Without a layer, or for a type not listed, the placement fields stay as the caller or
  // SetLabelFace left them.
  switch (m_gen ? m_gen->GetGeomType() : GEOM_NONE) {
    case GEOM_POINT:
      font.horizontal = 0;
      font.verticalPosition = 1;
      break;
    case GEOM_LINE:
      font.horizontal = 0;
      font.verticalPosition = 0;
      break;
    case GEOM_POLYGON:
      font.horizontal = 1;
      font.verticalPosition = 1;
      break;
    default:
      break;
  }
}
