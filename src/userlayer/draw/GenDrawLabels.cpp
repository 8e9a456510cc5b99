// Labels of the user layer's drawer: point, line and polygon labels from attribute texts, the joined
// table or an expression; annotation texts with their own fonts, angles and real-size heights; the label
// anchors of charts, callouts and printing; the margins labels reach beyond their anchors.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "geodesy/Distance.h"
#include "geodesy/WebMercator.h"
#include "platform/draw/Dc.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "util/text/Csv.h"
#include "util/Geometry.h"
#include "util/calc/StrCalculator.h"
#include "view/marks/MarkLib.h"
#include "view/PolFill.h"
#include "view/PuxDrawHost.h"

namespace {

// Finds where the texts of a layer's features go and draws them there. The point, line and polygon
// label methods set up the DC through GenLabelLoopState, run one pass for the unselected and one
// for the selected features, and hand every position to DrawLabelText, which picks the text
// source. On screen the positions are worked out during the paint; while printing, line and
// polygon labels come from the map anchors that UpdateLabelAnchors must have stored beforehand.
// Annotations take their own path: BuildAnnotationText resolves font and reference point,
// DrawAnnotationText puts the text out.
constexpr double kGenLabelPi = 3.14159265358979323846;
// Marks a missing anchor in both coordinates. It is assigned and never computed, so an exact
// comparison finds it. The chart code tests the anchors written here against its own constant, so
// the two values have to stay equal.
constexpr double kNoAnchor = -9999.0;

// One label loop of a drawer: the expression's calculator when the item is one, the label font (scaled for
// print), alignment and background on the DC, and the whole client area as the visible map rectangle; the
// DC state and the rectangle are put back when it ends.
class GenLabelLoopState {
 public:
  // The visible rectangle is saved in the initialiser list, before the body replaces it. The
  // calculator exists only when the expression compiled; with item 10 and no calculator
  // DrawLabelText draws nothing.
  GenLabelLoopState(GenDraw& draw, int item) : m_draw(draw), m_dc(draw.GetDC()), m_saved(draw.GetVisibleMapRect()) {
    if (item == 10 && draw.PrepareLabelExpression()) m_calculator = std::make_unique<StrCalculator>();
    const FontRecord& record = draw.GetDisplaySettings().labelFont;
    draw.CreateScaledFont(record.lf, m_font);
    m_oldFont = m_dc->SelectObject(&m_font);
    const unsigned align = (record.verticalPosition == 2 ? TA_BOTTOM : TA_TOP) |
                           (record.horizontal == 1 ? TA_CENTER : record.horizontal == 2 ? TA_RIGHT : TA_LEFT);
    m_oldAlign = m_dc->SetTextAlign(align);
    m_opaque = record.backMode == 2;
    m_oldMode = m_dc->SetBkMode(m_opaque ? OPAQUE : TRANSPARENT);
    m_oldBk = m_opaque ? m_dc->SetBkColor(record.backColor) : m_dc->GetBkColor();
    m_oldText = m_dc->GetTextColor();
    // Measured after the label font is selected, so the line pitch is that of the labels and
    // already includes the print scaling.
    m_pitch = m_dc->GetTextExtent("0").cy;
    MapRect whole;
    if (draw.DeviceRectToMap(draw.GetClientRect(), whole)) draw.SetVisibleMapRect(whole);
  }
  ~GenLabelLoopState() {
    m_draw.SetVisibleMapRect(m_saved);
    m_dc->SetTextColor(m_oldText);
    m_dc->SetBkColor(m_opaque ? 0xFFFFFF : m_oldBk);
    m_dc->SetBkMode(m_oldMode);
    m_dc->SetTextAlign(m_oldAlign);
    // The old font goes back while m_font still exists: members are destroyed after this body, and
    // GDI should not be asked to delete a font that is still selected in a DC.
    m_dc->SelectObject(m_oldFont);
  }
  GenLabelLoopState(const GenLabelLoopState&) = delete;
  GenLabelLoopState& operator=(const GenLabelLoopState&) = delete;

  StrCalculator* Calculator() const { return m_calculator.get(); }
  int Pitch() const { return m_pitch; }
  int HalfLine() const { return m_pitch / 2; }

 private:
  GenDraw& m_draw;
  CDC* m_dc;
  MapRect m_saved;
  std::unique_ptr<StrCalculator> m_calculator;
  CFont m_font;
  CFont* m_oldFont = nullptr;
  unsigned m_oldAlign = 0;
  int m_oldMode = 0;
  bool m_opaque = false;
  COLORREF m_oldBk = 0;
  COLORREF m_oldText = 0;
  int m_pitch = 0;
};

// Saves a drawer's transform, rectangles and no-shift and its layer's scales for a query that borrows them.
class GenDrawStateScope {
 public:
  // Only the VcCoord part of the drawer is copied. Results a query writes into GenDraw's own
  // members, such as the label anchors and candidates, therefore survive the restore. Of the layer
  // only the scales and offsets are kept.
  GenDrawStateScope(VcCoord& drawer, VcCoord* layer)
      : m_drawer(drawer), m_layer(layer), m_saved(drawer), m_layerSx(layer ? layer->GetScaleX() : 0.0),
        m_layerSy(layer ? layer->GetScaleY() : 0.0), m_layerOx(layer ? layer->GetOffsetX() : 0.0),
        m_layerOy(layer ? layer->GetOffsetY() : 0.0) {}
  ~GenDrawStateScope() {
    m_drawer = m_saved;
    if (m_layer) m_layer->SetScaleOffsets(m_layerSx, m_layerSy, m_layerOx, m_layerOy);
  }
  GenDrawStateScope(const GenDrawStateScope&) = delete;
  GenDrawStateScope& operator=(const GenDrawStateScope&) = delete;

 private:
  VcCoord& m_drawer;
  VcCoord* m_layer;
  VcCoord m_saved;
  double m_layerSx, m_layerSy, m_layerOx, m_layerOy;
};

// The right and bottom edges are outside: in a rectangle from 0 to 100, x = 99 is in and x = 100
// is not.
bool GenInsideRect(const POINT& p, const RECT& r) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

std::string LongestTextLine(const char* text) {
  std::string longest;
  if (!text) return longest;
  // NextToken works on a writable buffer, so the caller's text is copied first. Lengths are
  // compared in bytes: "ab;cdef;wxyz" gives "cdef". A null text gives an empty result, which
  // GetSymbolMarginsFor relies on when a feature has no attribute text.
  std::string copy(text);
  CsvCursor cursor;
  int parts = 0;
  for (char* part = NextToken(cursor, copy.data(), ';'); part && parts < 10;
       part = NextToken(cursor, nullptr, ';'), ++parts) {
    if (std::strlen(part) > longest.size()) longest = part;
  }
  return longest;
}

// An annotation counts as reaching its full width to the right and its full height upwards,
// whatever the alignment. For the other kinds a label of 40 x 12 with alignment 1 and placement 2
// gives left 20, right 20, top 12 and bottom 0. Codes outside 0 to 2 add no margin.
RECT LabelMarginsForExtent(int geomType, int alignment, int placement, int width, int height) {
  RECT r{};
  if (geomType == GEOM_TEXT) {
    r.right = width;
    r.top = height;
    return r;
  }
  if (alignment == 0) {
    r.right = width;
  } else if (alignment == 1) {
    r.left = r.right = width / 2;
  } else if (alignment == 2) {
    r.left = width;
  }
  if (placement == 0) {
    r.bottom = height;
  } else if (placement == 1) {
    r.top = r.bottom = height / 2;
  } else if (placement == 2) {
    r.top = height;
  }
  return r;
}

// ---- Label texts ----------------------------------------------------------------------------------------------

const char* GenDraw::GetAttributeText(int feature, int item) const {
  // Label items and stored attribute texts are numbered differently: item 2 reads text 3, item 3
  // reads text 1, item 4 reads text 2, and items 5 to 9 read texts 4 to 8. Entry 0 is not reached,
  // because item 0 means the user id and is handled by the callers.
  static const int kFieldOfItem[10] = {-1, 0, 3, 1, 2, 4, 5, 6, 7, 8};
  if (item < 1 || item > 9) return nullptr;
  const char* text = m_gen->GetAttributeText(feature, kFieldOfItem[item]);
  return text && *text ? text : nullptr;
}

bool GenDraw::GetTableLabelText(int feature, int userId, int column, std::string& out) const {
  // Columns count from 1 here and from 0 in the joined table, so column 3 reads index 2. A column
  // of 0 or less labels the feature with the join key itself: the keyword, which is attribute text
  // 3, or else the user id.
  if (column > 0) {
    const char* text = m_gen->GetJoinedText(feature, userId, column - 1);
    if (!text) return false;
    out = text;
    return true;
  }
  if (m_gen->GetJoinedKey() == JOIN_BY_KEYWORD) {
    const char* key = m_gen->GetAttributeText(feature, 3);
    out = key ? key : "";
    return key != nullptr;
  }
  char number[16];
  std::snprintf(number, sizeof number, "%d", userId);
  out = number;
  return true;
}

// Must run before EvaluateLabelExpression, which refuses to work until this has succeeded. Both
// choose between the table and the attribute expression by the same test on labelSource; if the
// tests differed, the text evaluated would not be the one compiled.
bool GenDraw::PrepareLabelExpression() {
  const bool table = m_disp.labelSource != 1;
  m_expressionReady = m_gen->CompileLabelExpression(table ? m_disp.tableLabelExpr : m_disp.attrLabelExpr, table);
  return m_expressionReady;
}

bool GenDraw::EvaluateLabelExpression(StrCalculator& calculator, int feature, int userId, std::string& out) const {
  if (!m_expressionReady) return false;
  const bool table = m_disp.labelSource != 1;
  const std::string input =
      m_gen->ExpandFieldExpression(feature, userId, table ? m_disp.tableLabelExpr : m_disp.attrLabelExpr, table);
  // On failure `out` keeps its former content, so callers have to look at the result before using
  // the text.
  if (!calculator.Evaluate(input)) return false;
  out = calculator.Result();
  return true;
}

void GenDraw::DrawLabelText(int x, int y, int feature, int userId, int item, int column, int placement,
                            StrCalculator* calculator, int pitch) {
  // An expression takes precedence over the label source. After it, the attribute source is
  // steered by `item` and the table source by `column` alone.
  if (item == 10) {
    std::string text;
    if (calculator && EvaluateLabelExpression(*calculator, feature, userId, text) && !text.empty()) {
      DrawTextLines(x, y, text.c_str(), placement, pitch);
    }
    return;
  }
  if (m_disp.labelSource == 1) {
    if (item == 0) {
      // User id 0 gets no label here, and GetSymbolMarginsFor skips it likewise so that the
      // margins match what is drawn. A table label that shows the user id as join key does print a
      // 0.
      if (userId == 0) return;
      char number[16];
      std::snprintf(number, sizeof number, "%d", userId);
      m_pDC->TextOut(x, y, number);
      return;
    }
    if (const char* text = GetAttributeText(feature, item)) DrawTextLines(x, y, text, placement, pitch);
    return;
  }
  std::string text;
  if (GetTableLabelText(feature, userId, column, text)) m_pDC->TextOut(x, y, text);
}

// ---- Point, line and polygon labels --------------------------------------------------------------------------

void GenDraw::DrawPointLabels(int feature) {
  const GenTable<GENPNT>& points = m_gen->Points();
  int first = 0, last = 0;
  if (!(m_disp.elementFlags[VDI_POINT] & VDF_LABEL) || !FeatureRange(feature, points.Count(), first, last)) return;
  const int item = m_disp.pointLabelItem;
  const FontRecord& record = m_disp.labelFont;
  GenLabelLoopState state(*this, item);
  MarkLib* lib = GetMarkLib();
  const bool classified = IsClassifiedDisplay();
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = first; i <= last; ++i) {
      const GENPNT& p = points[i];
      if (!PassesPointFilter(pass, p.status, p.x, p.y, p.classColor)) continue;
      POINT d;
      if (!MapXYToDevice(p.x, p.y, d)) continue;
      ShiftToClipOrigin(&d, 1);
      // The label has to clear the mark that is really drawn, so a classified feature uses the
      // mark of its class; a class colour of -1 leaves it with its own mark.
      const int code = classified && p.classColor != -1 ? p.classMark : p.mark;
      // These distances apply when there is no mark library; otherwise the library is given the
      // chance to replace them.
      int dx = 10, dy = 8;
      if (lib) lib->GetLabelOffset(code, &dx, &dy);
      // The offset pushes the text away from the mark on the side the DC's alignment lets it grow:
      // left-aligned text moves right, right-aligned text moves left, and centred text keeps its
      // x.
      if (record.horizontal == 0) {
        d.x += dx;
      } else if (record.horizontal == 2) {
        d.x -= dx;
      }
      if (record.verticalPosition == 0) {
        d.y += dy;
      } else if (record.verticalPosition == 1) {
        // Middle placement is drawn with top alignment, so moving up half a line centres the first
        // line on the point: with a pitch of 15, y = 200 becomes 193.
        d.y -= state.HalfLine();
      } else if (record.verticalPosition == 2) {
        d.y -= dy;
      }
      m_pDC->SetTextColor(IsHighlighted(p.status) ? GetMarkColour(MARK_COLOUR_SELECTED) : record.color);
      DrawLabelText(d.x, d.y, i, p.userId, item, m_disp.pointTableColumn, record.verticalPosition, state.Calculator(),
                    state.Pitch());
    }
  }
}

void GenDraw::DrawLineLabels(int feature) {
  const GenTable<GENARC>& lines = m_gen->Lines();
  int first = 0, last = 0;
  if (!(m_disp.elementFlags[VDI_LINE] & VDF_LABEL) || !FeatureRange(feature, lines.Count(), first, last)) return;
  if (PuxDrawHost* host = GetPuxDrawHost(); host && host->IsTrackingThumb()) return;
  const int item = m_disp.lineLabelItem;
  const FontRecord& record = m_disp.labelFont;
  GenLabelLoopState state(*this, item);
  // Has to follow the creation of `state`, which widens the visible map rectangle to the client
  // area; the count covers the lines meeting that rectangle.
  const int most = MaxVisibleVertexCount();
  if (most > 0) {
    std::vector<POINT> buffer(static_cast<std::size_t>(most));
    std::vector<POINT> positions;
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = first; i <= last; ++i) {
        const GENARC& l = lines[i];
        if (!PassesFilter(pass, l.status, l.extent, l.classColor)) continue;
        positions.clear();
        if (m_printing == 0) {
          // ArcLabelPositions gets the buffer as a bare pointer without a size, so room for every
          // vertex of the line has to be ensured before the call.
          if (buffer.size() < l.points.size()) buffer.resize(l.points.size());
          // Printing does not compute positions anew but converts the stored map anchors with the
          // printer's transform, so the labels keep the map places they had under the transform
          // given to UpdateLabelAnchors. The index test covers lines for which no list was stored.
          ArcLabelPositions(l.PointCount(), l.points.data(), buffer.data(), positions);
        } else if (i < static_cast<int>(m_lineAnchors.size())) {
          for (const MapPoint& a : m_lineAnchors[static_cast<std::size_t>(i)]) {
            POINT d;
            if (!MapToDevice(a, d)) continue;
            ShiftToClipOrigin(&d, 1);
            positions.push_back(d);
          }
        }
        if (positions.empty()) continue;
        m_pDC->SetTextColor(IsHighlighted(l.status) ? GetMarkColour(MARK_COLOUR_SELECTED) : record.color);
        for (const POINT& at : positions) {
          const int y = record.verticalPosition == 1 ? at.y - state.HalfLine() : at.y;
          DrawLabelText(at.x, y, i, l.userId, item, m_disp.lineTableColumn, record.verticalPosition, state.Calculator(),
                        state.Pitch());
        }
      }
    }
  }
}

void GenDraw::DrawPolygonLabels(int feature) {
  const GenTable<GENPOL>& polygons = m_gen->Polygons();
  int first = 0, last = 0;
  if (!(m_disp.elementFlags[VDI_POLYGON] & VDF_LABEL) || !FeatureRange(feature, polygons.Count(), first, last)) {
    return;
  }
  if (PuxDrawHost* host = GetPuxDrawHost(); host && host->IsTrackingThumb()) return;
  const int item = m_disp.polygonLabelItem;
  const FontRecord& record = m_disp.labelFont;
  GenLabelLoopState state(*this, item);
  std::vector<PolygonLabelCandidate> candidates;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = first; i <= last; ++i) {
      const GENPOL& p = polygons[i];
      if (!PassesFilter(pass, p.status, p.extent, p.classFillColor)) continue;
      POINT at;
      if (m_printing == 0) {
        if (PolygonLabelPoints(i, candidates) == 0) continue;
        // Candidates come largest part first, so a polygon of several parts gets one label, in its
        // largest part. They are already shifted to the clip origin; only the stored anchors of
        // the print branch still need the shift.
        at = candidates[0].point;
      } else {
        if (i >= static_cast<int>(m_polygonAnchors.size())) continue;
        const MapPoint& a = m_polygonAnchors[static_cast<std::size_t>(i)];
        if (a.x == kNoAnchor || !MapToDevice(a, at)) continue;
        ShiftToClipOrigin(&at, 1);
      }
      if (record.verticalPosition == 1) at.y -= state.HalfLine();
      // Unlike points and lines, a selected polygon's label takes the selection colour only when
      // it has an opaque background. Without one it keeps its own colour and does not merge with a
      // polygon painted in the selection colour.
      const bool highlighted = IsHighlighted(p.status) && record.backMode == 2;
      m_pDC->SetTextColor(highlighted ? GetMarkColour(MARK_COLOUR_SELECTED) : record.color);
      DrawLabelText(at.x, at.y, i, p.userId, item, m_disp.polygonTableColumn, record.verticalPosition,
                    state.Calculator(), state.Pitch());
    }
  }
}

// Works through the parts one by one, each an outer ring followed by its holes, and lets CPolFill
// find a point inside. RingToDevicePoints converts with the layer's own transform, so the layer
// must already hold the drawer's; GetLabelAnchor and UpdateLabelAnchors pass it on first.
int GenDraw::PolygonLabelPoints(int polygon, std::vector<PolygonLabelCandidate>& out) {
  out.clear();
  const GenTable<GENPOL>& polygons = m_gen->Polygons();
  if (!polygons.IsIndex(polygon)) return 0;
  const GENPOL& p = polygons[polygon];
  const GenTable<GENARC>& lines = m_gen->Lines();
  const int rings = p.RingCount();
  if (rings == 0) return 0;
  std::vector<int>& parts = m_labelParts;
  parts.clear();
  // Without a part list all rings form a single part, the first ring being the outer one.
  if (rings == 1 || p.PartCount() == 0) {
    parts.push_back(rings);
  } else {
    parts.assign(p.ringsPerPart.begin(), p.ringsPerPart.end());
  }
  CPolFill& fill = m_labelFill;
  fill.Init(m_client);
  std::vector<POINT>& sequence = m_labelSequence;
  std::vector<POINT>& ring = m_labelRing;
  int firstRing = 0;
  for (int part : parts) {
    // Caps the part at the rings that are left, so a part count larger than the ring list cannot
    // read past its end.
    const int ringCount = std::min(part, rings - firstRing);
    if (ringCount <= 0) break;
    double area = 0.0;
    sequence.clear();
    bool outerKept = false;
    POINT outerLast{};
    for (int r = firstRing; r < firstRing + ringCount; ++r) {
      const int line = p.rings[static_cast<std::size_t>(r)];
      if (!lines.IsIndex(line)) continue;
      const GenVertices& v = lines[line].points;
      const double a = std::fabs(PolygonAreaXY(v.data(), static_cast<int>(v.size())));
      // The holes are taken off the outer ring: an outer ring of 100 with holes of 10 and 5 counts
      // as 85. Absolute values are used because the sign of a ring's area depends on its
      // direction.
      area += r == firstRing ? a : -a;
      ring.resize(v.size());
      const int kept = m_gen->RingToDevicePoints(polygon, r, ring, 0);
      if (kept <= 0) continue;
      sequence.insert(sequence.end(), ring.begin(), ring.begin() + kept);
      if (r == firstRing) {
        outerKept = true;
        outerLast = ring[static_cast<std::size_t>(kept - 1)];
      } else if (outerKept) {
        // Back to the outer ring, so that the hole joins it.
        sequence.push_back(outerLast);
      }
    }
    POINT candidate{};
    // No ring of the part left any device points. The first vertex of the outer line then serves
    // as label point, with area 0 so that it sorts behind parts of positive area.
    if (sequence.empty()) {
      const int line = p.rings[static_cast<std::size_t>(firstRing)];
      if (!lines.IsIndex(line) || lines[line].points.empty() || !MapToDevice(lines[line].points[0], candidate)) {
        // The ring position has to advance before the part is skipped, or the next part would
        // start on this one's rings.
        firstRing += ringCount;
        continue;
      }
      area = 0.0;
    } else if (!fill.FindLabelPoint(sequence.data(), static_cast<int>(sequence.size()), candidate)) {
      area = 0.0;
    }
    firstRing += ringCount;
    // Tested before the shift, because m_client is in unshifted device coordinates.
    if (!GenInsideRect(candidate, m_client)) continue;
    ShiftToClipOrigin(&candidate, 1);
    out.push_back(PolygonLabelCandidate{candidate, area});
  }
  // Not for one part (nearly every polygon): the sort takes a buffer from the heap whatever the count.
  if (out.size() > 1) {
    std::stable_sort(out.begin(), out.end(),
                     [](const PolygonLabelCandidate& a, const PolygonLabelCandidate& b) { return a.area > b.area; });
  }
  return static_cast<int>(out.size());
}

// ---- Annotations ------------------------------------------------------------------------------------------------

void GenDraw::DrawAnnotations(int feature) {
  const GenTable<GENTXT>& texts = m_gen->Texts();
  int first = 0, last = 0;
  if (!(m_disp.elementFlags[VDI_TEXT] & VDF_LABEL) || !FeatureRange(feature, texts.Count(), first, last)) return;
  CDC* dc = m_pDC;
  // BuildAnnotationText works out its reference point as the bottom left corner of the text, so
  // this alignment has to be set before any annotation is drawn.
  const unsigned oldAlign = dc->SetTextAlign(TA_BOTTOM | TA_LEFT);
  const int oldMode = dc->GetBkMode();
  const COLORREF oldText = dc->GetTextColor();
  MapRect whole;
  const MapRect saved = m_visibleMap;
  if (DeviceRectToMap(m_client, whole)) SetVisibleMapRect(whole);
  // Read after the visible rectangle was set to the client area, so the latitude is that of the
  // middle of the output. Mercator y is turned into a latitude first, since the length of an
  // arc-second of longitude depends on latitude.
  double lat = (m_visibleMap.ymin + m_visibleMap.ymax) / 2.0;
  if (m_gen->GetCoordSystem() == COORD_MERCATOR) lat = MercatorYToLat(lat);
  m_metresPerSecond = MetresPerSecondLon(lat);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = first; i <= last; ++i) {
      const GENTXT& t = texts[i];
      if (!PassesPointFilter(pass, t.status, t.x, t.y, 0)) continue;
      dc->SetTextColor(IsHighlighted(t.status) ? GetMarkColour(MARK_COLOUR_SELECTED) : t.textColor);
      dc->SetBkMode(t.backMode == 2 ? OPAQUE : TRANSPARENT);
      if (t.backMode == 2) dc->SetBkColor(t.backColor);
      DrawAnnotationText(nullptr, i, 0.0, 0.0, 0.0);
    }
  }
  SetVisibleMapRect(saved);
  dc->SetBkColor(0xFFFFFF);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  dc->SetTextAlign(oldAlign);
}

bool GenDraw::BuildAnnotationText(CDC* dc, int feature, double dx, double dy, double angle, bool direct,
                                  LOGFONT& font, POINT& reference, SIZE& extent, std::string& text) {
  const GenTable<GENTXT>& texts = m_gen->Texts();
  if (!dc || !texts.IsIndex(feature)) return false;
  const GENTXT& t = texts[feature];
  const GENATR* attr = m_gen->GetAttribute(feature);
  if (!attr || attr->texts[0].empty()) return false;
  text = attr->texts[0];
  font = LOGFONT{};
  const bool vertical = t.vertical != 0;
  // Vertical writing takes the face's vertical form ("@"), which stands wide characters upright.
  std::string face(t.faceName, strnlen(t.faceName, sizeof t.faceName));
  // The length test leaves room for the added "@" and the terminator: with LF_FACESIZE at 32, a
  // name of 30 characters still gets the prefix and one of 31 stays as it is.
  if (vertical && (face.empty() || face[0] != '@') && face.size() < LF_FACESIZE - 1) face = '@' + face;
  std::memcpy(font.lfFaceName, face.data(), std::min(face.size(), sizeof font.lfFaceName - 1));
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfHeight = t.fontHeight;
  font.lfWeight = t.fontWeight;
  font.lfItalic = t.italic;
  // Escapement counts tenths of a degree anticlockwise, so a positive `angle` turns the text
  // clockwise: a stored 450 with an angle of pi/6 gives 450 - 300 = 150.
  font.lfEscapement = t.angle - RoundHalfAwayFromZero(angle * 180.0 / kGenLabelPi * 10.0);
  const bool realSize = t.realHeight > 0;
  if (realSize) {
    // Needed when a tool asks for a text before any annotation paint has stored the value. A
    // positive value is kept as it is until the next paint replaces it.
    if (!(m_metresPerSecond > 0.0)) {
      double lat = 0.0;
      MapRect whole;
      if (DeviceRectToMap(m_client, whole)) lat = (whole.ymin + whole.ymax) / 2.0;
      if (m_gen->GetCoordSystem() == COORD_MERCATOR) lat = MercatorYToLat(lat);
      m_metresPerSecond = MetresPerSecondLon(lat);
    }
    // Centimetres become metres, then arc-seconds, then degrees, then device units. A height of
    // 3000 at 25 metres per second and a scale of 60000 per degree gives 30 / 25 = 1.2 seconds, or
    // 1.2 / 3600 * 60000 = 20 units. Under Mercator the scale is per projected metre; the
    // conversion from longitude is linear, so it may come after the scaling.
    double h = t.realHeight / 100.0 * m_sx / m_metresPerSecond / 3600.0;
    if (m_gen->GetCoordSystem() == COORD_MERCATOR) h = LonToMercatorX(h);
    font.lfHeight = RoundHalfAwayFromZero(h);
    // GDI takes a height of 0 as a request for its default size, so a text too small to show would
    // come out at normal size.
    if (font.lfHeight == 0) return false;
  }
  // Vertical text runs downwards, a quarter turn clockwise from the horizontal baseline.
  if (vertical) font.lfEscapement -= 900;
  // A real-size height already follows the printer through m_sx and must not be scaled twice.
  // Multiplying first keeps the precision: a height of 20 at 600 dpi gives 12000 / 109 = 110.
  if (!realSize && !direct && m_printing) font.lfHeight = font.lfHeight * m_outputDpi / 109;
  int x = 0, y = 0;
  if (!MapXYToDeviceXY(t.x + dx, t.y + dy, x, y)) return false;
  if (!direct) {
    POINT p{x, y};
    ShiftToClipOrigin(&p, 1);
    x = p.x;
    y = p.y;
  }
  CFont measureFont;
  measureFont.CreateFontIndirect(font);
  CFont* oldFont = dc->SelectObject(&measureFont);
  extent = dc->GetTextExtent(text);
  dc->SelectObject(oldFont);
  const int a = font.lfEscapement / 10;
  const double ar = a * kGenLabelPi / 180.0, up = (a + 90) * kGenLabelPi / 180.0;
  int v = 0, h = 0;
  if (!vertical) {
    // `v` counts how far the text moves against its own up direction, in halves of its height, and
    // `h` how far it moves back along its baseline, in halves of its width. Vertical text is
    // turned by a quarter, so the two alignments change roles.
    v = t.vAlign == 0 ? 2 : t.vAlign == 1 ? 1 : 0;
    h = t.hAlign;
  } else {
    v = t.hAlign;
    h = t.vAlign;
  }
  // In doubles, so that an anchor far off the map saturates instead of wrapping round.
  double rx = x, ry = y;
  // The measured extent is that of unrotated text, so the moves are turned by the escapement;
  // device y grows downwards, hence the plus for y. Without rotation, an 80 x 16 text with vAlign
  // 0 and hAlign 1 at (100, 100) gets the reference (60, 116), which puts its top edge on the
  // anchor and centres it there.
  if (v == 1 || v == 2) {
    const int w = v == 1 ? extent.cy / 2 : extent.cy;
    rx -= std::round(std::cos(up) * w);
    ry += std::round(std::sin(up) * w);
  }
  if (h == 1 || h == 2) {
    const int along = h == 1 ? extent.cx / 2 : extent.cx;
    rx -= std::round(std::cos(ar) * along);
    ry += std::round(std::sin(ar) * along);
  }
  x = RoundHalfAwayFromZero(rx);
  y = RoundHalfAwayFromZero(ry);
  reference = POINT{x, y};
  return true;
}

// Passing a DC also selects the direct form, without print scaling or clip shift. Alignment,
// colours and background mode are not set here; the target must already have bottom left alignment
// for the reference point to fit.
bool GenDraw::DrawAnnotationText(CDC* dc, int feature, double dx, double dy, double angle) {
  CDC* target = dc ? dc : m_pDC;
  LOGFONT font;
  POINT at;
  SIZE extent;
  std::string text;
  if (!BuildAnnotationText(target, feature, dx, dy, angle, dc != nullptr, font, at, extent, text)) return false;
  CFont f;
  f.CreateFontIndirect(font);
  CFont* oldFont = target->SelectObject(&f);
  target->TextOut(at.x, at.y, text);
  target->SelectObject(oldFont);
  return true;
}

// ---- Anchors ------------------------------------------------------------------------------------------------------

bool GenDraw::GetLabelAnchor(int feature, POINT& out) {
  if (!m_gen) return false;
  switch (m_gen->GetGeomType()) {
    case GEOM_POINT: {
      const GenTable<GENPNT>& t = m_gen->Points();
      if (!t.IsIndex(feature) || t[feature].status == ST_DELETED) return false;
      POINT d;
      // The chart pass widens m_client by its margin before asking, so a point at x = 850 in an
      // output 800 wide has an anchor there but none otherwise.
      if (!MapXYToDevice(t[feature].x, t[feature].y, d) || !GenInsideRect(d, m_client)) return false;
      ShiftToClipOrigin(&d, 1);
      out = d;
      return true;
    }
    case GEOM_LINE: {
      const GenTable<GENARC>& t = m_gen->Lines();
      if (!t.IsIndex(feature) || t[feature].status == ST_DELETED || t[feature].points.empty()) return false;
      std::vector<POINT> buffer(t[feature].points.size());
      std::vector<POINT> positions;
      if (ArcLabelPositions(t[feature].PointCount(), t[feature].points.data(), buffer.data(), positions) == 0) {
        return false;
      }
      out = positions[0];
      return true;
    }
    case GEOM_POLYGON: {
      const GenTable<GENPOL>& t = m_gen->Polygons();
      if (!t.IsIndex(feature) || t[feature].status == ST_DELETED) return false;
      // The ring conversion in PolygonLabelPoints reads the layer's transform, which could still
      // be that of another view or an earlier scale.
      PassTransformToGen();
      if (PolygonLabelPoints(feature, m_labelCandidates) == 0) return false;
      out = m_labelCandidates[0].point;
      return true;
    }
    default:
      return false;
  }
}

bool GenDraw::GetFeatureAnchor(const VcTransform& t, const RECT& rect, int feature, MapPoint& out) {
  if (!m_gen || m_gen->GetFeatureStatus(feature) == ST_DELETED) return false;
  GenDrawStateScope scope(*this, m_gen);
  SetTransform(t);
  m_client = rect;
  // Anchors shifted to the clip origin would convert to displaced map positions, so the shift is
  // off while the transform is borrowed.
  SetNoShift(1);
  POINT d;
  if (!GetLabelAnchor(feature, d)) return false;
  // The conversion back to map coordinates runs before `scope` ends, so it still uses the borrowed
  // transform.
  return DeviceToMap(d, out);
}

void GenDraw::UpdateLabelAnchors(const VcTransform& t, const RECT& rect) {
  if (!m_gen) return;
  GenDrawStateScope scope(*this, m_gen);
  SetTransform(t);
  // A zero scale cannot be inverted to map coordinates; the anchors stored earlier stay as they
  // are.
  if (m_sx == 0.0 || m_sy == 0.0) return;
  PassTransformToGen();
  m_client = rect;
  MapRect visible;
  if (DeviceRectToMap(rect, visible)) SetVisibleMapRect(visible);
  SetNoShift(1);
  if (m_disp.displayFlags & VDD_CHART) {
    for (ChartRecord& r : m_charts) {
      if (m_gen->GetFeatureStatus(r.feature) == ST_DELETED) continue;
      POINT d;
      MapPoint m{kNoAnchor, kNoAnchor};
      // Both coordinates are reset on failure, as a failed conversion need not leave `m`
      // untouched. DrawCharts looks for the marker in y, DrawPolygonLabels in x.
      if (!GetLabelAnchor(r.feature, d) || !DeviceToMap(d, m)) m = MapPoint{kNoAnchor, kNoAnchor};
      r.anchor = m;
    }
  }
  const int kind = m_gen->GetGeomType();
  if (kind == GEOM_LINE && (m_disp.elementFlags[VDI_LINE] & VDF_LABEL)) {
    const int most = MaxVisibleVertexCount();
    if (most > 0) {
      const GenTable<GENARC>& lines = m_gen->Lines();
      // Features count from 1, so slot 0 stays unused and the feature number serves directly as
      // index.
      m_lineAnchors.resize(static_cast<std::size_t>(lines.Count()) + 1);
      // Emptied first, so that lines since deleted or moved out of view do not keep old anchors.
      for (auto& list : m_lineAnchors) list.clear();
      std::vector<POINT> buffer(static_cast<std::size_t>(most));
      std::vector<POINT> positions;
      for (int i = 1; i <= lines.Count(); ++i) {
        const GENARC& l = lines[i];
        if (l.status == ST_DELETED || IsRectOutside(l.extent)) continue;
        positions.clear();
        ArcLabelPositions(l.PointCount(), l.points.data(), buffer.data(), positions);
        for (const POINT& d : positions) {
          MapPoint m;
          if (DeviceToMap(d, m)) m_lineAnchors[static_cast<std::size_t>(i)].push_back(m);
        }
      }
    }
  }
  if (kind == GEOM_POLYGON && (m_disp.elementFlags[VDI_POLYGON] & VDF_LABEL)) {
    const GenTable<GENPOL>& polygons = m_gen->Polygons();
    m_polygonAnchors.resize(static_cast<std::size_t>(polygons.Count()) + 1, MapPoint{kNoAnchor, kNoAnchor});
    std::vector<PolygonLabelCandidate> candidates;
    for (int i = 1; i <= polygons.Count(); ++i) {
      const GENPOL& p = polygons[i];
      if (p.status == ST_DELETED || IsRectOutside(p.extent)) continue;
      MapPoint m{kNoAnchor, kNoAnchor};
      if (PolygonLabelPoints(i, candidates) > 0) DeviceToMap(candidates[0].point, m);
      m_polygonAnchors[static_cast<std::size_t>(i)] = m;
    }
  }
}

// ---- Margins -------------------------------------------------------------------------------------------------------

RECT GenDraw::GetSymbolMarginsFor(const VectorDispInfo& disp, bool selectedOnly) const {
  if (!m_gen) return RECT{};
  CDC measure;
  CFont font;
  font.CreateFontIndirect(disp.labelFont.lf);
  measure.SelectObject(&font);
  int width = 0, height = 0;
  // Width and height grow independently: texts of 80 x 12 and 30 x 24 give 80 x 24, a box that
  // holds either of them.
  auto take = [&](const std::string& text) {
    if (text.empty()) return;
    const SIZE s = measure.GetTextExtent(text);
    width = std::max(width, static_cast<int>(s.cx));
    height = std::max(height, static_cast<int>(s.cy));
  };
  // The text a label of this feature would show, as measured (expressions are not).
  auto labelText = [&](int feature, int userId, int item, int column) {
    std::string text;
    // An expression label yields no text to measure and so adds nothing to the margins.
    if (item == 10) return text;
    if (disp.labelSource == 1) {
      if (item == 0) {
        if (userId != 0) text = std::to_string(userId);
      } else {
        text = LongestTextLine(GetAttributeText(feature, item));
      }
    } else {
      GetTableLabelText(feature, userId, column, text);
    }
    return text;
  };
  auto wanted = [&](int status) { return status != ST_DELETED && (!selectedOnly || status == ST_SELECTED); };
  // The labels of one kind's live features in view.
  auto measureKind = [&](const auto& table, int flagWord, int item, int column, auto inView) {
    if (!(disp.elementFlags[flagWord] & VDF_LABEL)) return;
    for (int i = 1; i <= table.Count(); ++i) {
      if (wanted(table[i].status) && inView(table[i])) take(labelText(i, table[i].userId, item, column));
    }
  };
  // An out code of 0 means the point lies on no outer side of the visible rectangle.
  auto pointInView = [this](const auto& r) { return OutCodeXY(r.x, r.y) == 0; };
  auto extentInView = [this](const auto& r) { return !IsRectOutside(r.extent); };
  const int kind = m_gen->GetGeomType();
  switch (kind) {
    case GEOM_POINT:
      measureKind(m_gen->Points(), VDI_POINT, disp.pointLabelItem, disp.pointTableColumn, pointInView);
      break;
    case GEOM_LINE:
      measureKind(m_gen->Lines(), VDI_LINE, disp.lineLabelItem, disp.lineTableColumn, extentInView);
      break;
    case GEOM_POLYGON:
      measureKind(m_gen->Polygons(), VDI_POLYGON, disp.polygonLabelItem, disp.polygonTableColumn, extentInView);
      break;
    case GEOM_TEXT:
      if (disp.elementFlags[VDI_TEXT] & VDF_LABEL) {
        const GenTable<GENTXT>& t = m_gen->Texts();
        for (int i = 1; i <= t.Count(); ++i) {
          if (!wanted(t[i].status) || !pointInView(t[i])) continue;
          // At most the first 255 characters are measured, which bounds the margin a very long
          // annotation can ask for.
          if (const GENATR* attr = m_gen->GetAttribute(i)) take(attr->texts[0].substr(0, 255));
        }
      }
      break;
    default:
      break;
  }
  // When nothing was measured both sizes are 0 and so are all four margins, whatever the
  // alignment.
  return LabelMarginsForExtent(kind, disp.labelFont.horizontal, disp.labelFont.verticalPosition, width, height);
}
