/*
 * Draws the line records, text records and height grid of SAL layers with one drawer that is
 * handed a different layer on each call. DrawDocumentPass maps the document's passes 2 and 3 to
 * SAL passes, and Draw binds one layer to m_pSal, prepares colours and font, runs one pass and
 * unbinds the layer again. The switches and the elevation tint in m_sal decide what appears, and
 * m_drawnNames holds back repeated names within a pass over one layer. For printing, DrawLabels
 * has to run first, because it stores the map positions at which DrawLineName then prints.
 * DrawElevationCells works apart from these passes and paints colours the layer has already
 * computed.
 */
#include "formats/sal/SalDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/sal/Sal.h"
#include "geodesy/WebMercator.h"
#include "orvlib/ParaLine.h"
#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "util/text/Csv.h"
#include "view/PuxDrawHost.h"

namespace {

// The switches that count as names for AnyNameShown and NamesDiffer; a new name switch has to be
// added here for both to notice it.
constexpr int kSalNameSwitches[] = {SAL_SW_FACILITY_NAME, SAL_SW_PLACE_NAME, SAL_SW_MUNICIPAL_NAME, SAL_SW_RAILWAY_NAME,
                                    SAL_SW_STATION_NAME,  SAL_SW_ROAD_NAME,  SAL_SW_RIVER_NAME};
// The drawer's label colour among the mark colours.
constexpr int kSalLabelColourEntry = 16;
constexpr int kSalFontWeight = 400;
constexpr COLORREF kSalDotColour = 0x404040;
// A point of the side lines below this separates the two sides.
constexpr double kSalSideBreak = -999999999.0;
// Sizes the pointer array and is also the limit given to SplitCsvLine, so the two have to stay
// equal.
constexpr int kSalMaxDemFields = 80;

// Without a host the answer is false, so names are drawn.
bool IsSalThumbTracking() {
  const PuxDrawHost* host = GetPuxDrawHost();
  return host && host->IsTrackingThumb();
}

}  // namespace

// Relies on the order of the switch enum: switches up to and including SAL_SW_WATER start on,
// later ones start off.
void SalDispInfo::SetDefaults() {
  for (int i = 0; i < SAL_SWITCHES; ++i) sw[i] = i <= SAL_SW_WATER ? 1 : 0;
  tint.Init(DEM_UNIT_METRES, 1);
}

bool SalDispInfo::AnyNameShown() const {
  return std::any_of(std::begin(kSalNameSwitches), std::end(kSalNameSwitches), [this](int s) { return sw[s] != 0; });
}

bool SalDispInfo::NamesDiffer(const SalDispInfo& a, const SalDispInfo& b) {
  return std::any_of(std::begin(kSalNameSwitches), std::end(kSalNameSwitches),
                     [&](int s) { return a.sw[s] != b.sw[s]; });
}

bool operator==(const SalDispInfo& a, const SalDispInfo& b) {
  return std::equal(std::begin(a.sw), std::end(a.sw), std::begin(b.sw)) && a.tint == b.tint;
}

SalDraw::SalDraw(CPuxView* view, PuxData* layer) : PuxDraw(view, layer) {}

SalDraw::~SalDraw() = default;

// Takes over all switches but only opacity and frame of the tint. The remaining tint fields affect
// the cell colours and go through SetElevationOptions, which tells the caller when they changed.
void SalDraw::SetSalSettings(const SalDispInfo& settings) {
  std::copy(std::begin(settings.sw), std::end(settings.sw), std::begin(m_sal.sw));
  m_sal.tint.alpha = settings.tint.alpha;
  m_sal.tint.frame = settings.tint.frame;
}

void SalDraw::ResetSettings() {
  m_sal.SetDefaults();
  m_bColoursCurrent = false;
}

// Returns true when something other than opacity or frame changed. Those two are copied first, so
// the comparison that follows cannot fail because of them.
bool SalDraw::SetElevationOptions(const DemTintStyle& tint) {
  DemTintStyle& current = m_sal.tint;
  // Opacity and frame alone need no recolouring.
  current.alpha = tint.alpha;
  current.frame = tint.frame;
  if (current == tint) return false;
  // Has to be read before the assignment below overwrites the old scale. Light angles depend on
  // the exaggeration, so a change of classes or colours alone does not mark them stale.
  const bool scaleChanged = current.shadeScale != tint.shadeScale;
  current = tint;
  current.anglesStale = scaleChanged;
  return true;
}

// Needs at least five fields. False does not only mean a line that failed to parse: it also comes
// back when the tint is the same or differs just in opacity or frame, which have been applied by
// then.
bool ParseSalDemDispLine(SalDraw& drawer, const std::string& value) {
  // The splitter works on a writable buffer, so it gets a copy and the caller's string stays
  // intact.
  std::string text = value;
  std::vector<char*> fields(kSalMaxDemFields);
  CsvCursor cursor;
  const int n = SplitCsvLine(cursor, text.data(), kSalMaxDemFields, fields.data());
  if (n <= 4) return false;
  std::vector<std::string> parts(fields.begin(), fields.begin() + n);
  DemTintStyle tint(DEM_UNIT_METRES, 1);
  if (!tint.ParseFieldsV1(parts)) return false;
  return drawer.SetElevationOptions(tint);
}

// ---- Passes ---------------------------------------------------------------------------------------------------

void SalDraw::Draw(Sal* layer, int pass) {
  if (!layer || !m_pDC || !HasTransform()) return;
  m_pLayer = layer;
  m_pSal = layer;
  PrepareColours();
  CreateFontByHeight(-13, kSalFontWeight, "ＭＳ ゴシック"_sj, m_font);
  CFont* oldFont = m_pDC->SelectObject(&m_font);
  switch (pass) {
    case SAL_PASS_LINES: DrawLines(); break;
    case SAL_PASS_LINE_NAMES: DrawLineNames(); break;
    case SAL_PASS_TEXTS: DrawTexts(); break;
    default: break;
  }
  // The old font goes back before the deletion, since GDI does not delete a font that is still
  // selected into a device context.
  m_pDC->SelectObject(oldFont);
  m_font.DeleteObject();
  // Bound for this call only: the layer may be closed before the next.
  m_pLayer = nullptr;
  m_pSal = nullptr;
}

void SalDraw::DrawDocumentPass(const std::list<PuxData*>& layers, CDC* dc, const VcTransform& t, const RECT& client,
                               const RECT& paint, int pass) {
  // Half-open ranges indexed by document pass: pass 2 runs the lines, pass 3 runs from the line
  // names through the texts. Entries 0 and 1 are unused because of the check below.
  static constexpr int kFirst[4] = {0, 0, SAL_PASS_LINES, SAL_PASS_LINE_NAMES};
  static constexpr int kEnd[4] = {0, 0, SAL_PASS_LINES + 1, SAL_PASS_TEXTS + 1};
  if (pass < 2 || pass > 3) return;
  // The SAL pass is the outer loop, so in document pass 3 the line names of all layers are down
  // before the first layer's texts are drawn over them.
  for (int p = kFirst[pass]; p < kEnd[pass]; ++p) {
    for (PuxData* item : layers) {
      auto* layer = dynamic_cast<Sal*>(item);
      if (!layer) continue;
      BeginDraw(dc, t, client, paint);
      Draw(layer, p);
    }
  }
}

void SalDraw::DrawLines() {
  if (!IsOn(SAL_SW_BOUNDARY) && !IsOn(SAL_SW_RAILWAY) && !IsOn(SAL_SW_ROAD) && !IsOn(SAL_SW_WATER)) return;
  bool any = false;
  // Looks for one visible line with points, so that no pens are created when the layer has nothing
  // in view.
  for (int i = 1; i <= m_pSal->LineCount() && !any; ++i) {
    const SalLine& line = m_pSal->Line(i);
    any = line.PointCount() > 0 && !IsRectOutside(line.box);
  }
  if (!any) return;
  CPen layerPen, widePen, dottedPen;
  CreateStylePen(m_pSal->GetLineStyleCode(), m_pSal->GetLineColour(), layerPen);
  CreateStylePen(m_pSal->GetLineStyleCode(), 0x000000, widePen);
  CreateStylePen(7, m_pSal->GetLineColour(), dottedPen);
  CPen* oldPen = m_pDC->SelectObject(&layerPen);
  for (int i = 1; i <= m_pSal->LineCount(); ++i) {
    const SalLine& line = m_pSal->Line(i);
    const bool on = (line.group == SAL_GROUP_BOUNDARY && IsOn(SAL_SW_BOUNDARY)) ||
                    (line.group == SAL_GROUP_ROAD && IsOn(SAL_SW_ROAD)) ||
                    (line.group == SAL_GROUP_RAILWAY && IsOn(SAL_SW_RAILWAY)) ||
                    (line.group == SAL_GROUP_WATER && IsOn(SAL_SW_WATER));
    if (!on || IsRectOutside(line.box)) continue;
    // Width class 2 takes precedence over the flags. The dotted pen needs SAL_FLAG_TR alone: a
    // line with TR and HR (flags 6) gets the layer pen.
    CPen* pen = line.widthClass == 2 ? &widePen : line.flags == SAL_FLAG_TR ? &dottedPen : &layerPen;
    DrawLine(line, pen);
  }
  // The three pens are locals, so they must be out of the device context before they are destroyed
  // on return.
  m_pDC->SelectObject(oldPen);
  m_pDC->SelectStockObject(BLACK_PEN);
}

void SalDraw::DrawLine(const SalLine& line, CPen* pen) {
  m_buffer.resize(static_cast<std::size_t>(line.PointCount()));
  // The mapped count n can differ from the record's point count, so everything below uses n. Fewer
  // than two points make no line.
  const int n = MapPolylineToDevice(line.PointCount(), line.points.data(), m_buffer.data());
  if (n < 2) return;
  m_pDC->SelectObject(pen);
  if (!(line.flags & (SAL_FLAG_ER | SAL_FLAG_HR))) {
    m_pDC->Polyline(m_buffer.data(), n);
    return;
  }
  ParaLine para;
  std::vector<FPOINT> sides;
  const auto toDevice = [](const FPOINT& p) {
    return POINT{RoundHalfAwayFromZero(p.x), RoundHalfAwayFromZero(p.y)};
  };
  // Tested before HR, so a line with both flags gets the outline and neither side lines nor a
  // centre line.
  if (line.flags & SAL_FLAG_ER) {
    // A station section: its outline only.
    para.MakeOutline(ParaLine::kOutline, n, m_buffer.data(), GetScaleX() / 12000.0, sides);
    std::vector<POINT> outline;
    outline.reserve(sides.size());
    for (const FPOINT& p : sides) outline.push_back(toDevice(p));
    if (outline.size() >= 2) m_pDC->Polyline(outline.data(), static_cast<int>(outline.size()));
    return;
  }
  // Uses half the value passed for station outlines: at a scale of 24000 it is 1.0 here and 2.0
  // there. Both sides come back in one list, parted by a point whose x lies below kSalSideBreak.
  para.MakeOutline(ParaLine::kBothSides, n, m_buffer.data(), GetScaleX() / 24000.0, sides);
  std::vector<POINT> side;
  // Draws the side collected so far and empties it for the next; a single leftover point is
  // dropped.
  const auto flush = [&] {
    if (side.size() >= 2) m_pDC->Polyline(side.data(), static_cast<int>(side.size()));
    side.clear();
  };
  for (const FPOINT& p : sides) {
    if (p.x < kSalSideBreak) {
      flush();
      continue;
    }
    side.push_back(toDevice(p));
  }
  // The last side has no separator after it to trigger the drawing.
  flush();
  m_pDC->Polyline(m_buffer.data(), n);
}

// A railway line with the ER flag passes on either the railway or the station switch; other
// railway lines need the railway switch.
bool SalDraw::LineNameOn(const SalLine& line) const {
  return (line.group == SAL_GROUP_ROAD && IsOn(SAL_SW_ROAD_NAME)) ||
         (line.group == SAL_GROUP_RAILWAY && IsOn(SAL_SW_RAILWAY_NAME)) ||
         (line.group == SAL_GROUP_RAILWAY && (line.flags & SAL_FLAG_ER) && IsOn(SAL_SW_STATION_NAME)) ||
         (line.group == SAL_GROUP_WATER && IsOn(SAL_SW_RIVER_NAME));
}

// With the station switch on, names from the name files win for a line of any group, not just
// stations. Otherwise the "名称" item is used, and an empty value counts as no label.
const char* SalDraw::LineLabel(const SalLine& line) const {
  if (IsOn(SAL_SW_STATION_NAME) && line.hasNames) return line.names.c_str();
  const char* name = m_pSal->GetAttributeValue(kSalElementLine, "名称"_sj, line.values);
  return name && *name ? name : nullptr;
}

void SalDraw::DrawLineNames() {
  // Cleared for each layer, so the same name may appear once per layer.
  m_drawnNames.clear();
  if (IsSalThumbTracking()) return;
  if (!IsOn(SAL_SW_RAILWAY_NAME) && !IsOn(SAL_SW_STATION_NAME) && !IsOn(SAL_SW_ROAD_NAME) && !IsOn(SAL_SW_RIVER_NAME)) {
    return;
  }
  m_pDC->SetTextColor(GetMarkColour(kSalLabelColourEntry));
  m_pDC->SetTextAlign(TA_LEFT | TA_TOP);
  m_pDC->SetBkMode(TRANSPARENT);
  for (int i = 1; i <= m_pSal->LineCount(); ++i) {
    SalLine& line = m_pSal->Line(i);
    if (LineNameOn(line) && !IsRectOutside(line.box)) DrawLineName(line);
  }
}

void SalDraw::DrawLineName(SalLine& line) {
  const char* text = LineLabel(line);
  if (!text) return;
  POINT anchor;
  // Printing uses the anchor DrawLabels stored in map coordinates and skips lines that got none;
  // repeated names were already dropped there. On screen the anchor is found afresh, and a name is
  // recorded only once a position in view exists, so a line without one does not use up the name.
  if (GetPrinting() != 0) {
    if (line.labelX == kSalNoLabel || !MapXYToDevice(line.labelX, line.labelY, anchor)) return;
    ShiftToClipOrigin(&anchor, 1);
  } else {
    if (!LabelPositionsInView(line.PointCount(), line.points.data(), anchor)) return;
    if (!m_drawnNames.insert(text).second) return;
  }
  m_pDC->TextOut(anchor.x, anchor.y, text);
}

void SalDraw::DrawTexts() {
  m_drawnNames.clear();
  if (!IsOn(SAL_SW_FACILITY_NAME) && !IsOn(SAL_SW_PLACE_NAME) && !IsOn(SAL_SW_MUNICIPAL_NAME)) return;
  CBrush dot(kSalDotColour);
  m_pDC->SelectObject(&dot);
  m_pDC->SelectStockObject(NULL_PEN);
  m_pDC->SetTextColor(GetMarkColour(kSalLabelColourEntry));
  m_pDC->SetBkMode(TRANSPARENT);
  // Half the height of a digit, by which place names are raised to centre them on their point: a
  // height of 14 moves the top up by 7.
  const int half = m_pDC->GetTextExtent(std::string("0")).cy / 2;
  const bool printing = GetPrinting() != 0;
  // Pixel offsets for the dot and its label, converted for the printer's resolution when printing.
  const int d2 = printing ? DeviceLineWidth(2) : 2;
  const int d3 = printing ? DeviceLineWidth(3) : 3;
  const int d4 = printing ? DeviceLineWidth(4) : 4;
  for (int i = 1; i <= m_pSal->TextCount(); ++i) {
    const SalText& t = m_pSal->Text(i);
    const bool on = (t.group == SAL_GROUP_FACILITY && IsOn(SAL_SW_FACILITY_NAME)) ||
                    (t.group == SAL_GROUP_PLACE && IsOn(SAL_SW_PLACE_NAME)) ||
                    (t.group == SAL_GROUP_MUNICIPAL && IsOn(SAL_SW_MUNICIPAL_NAME));
    if (!on || !t.hasName || OutCodeXY(t.x, t.y) != 0) continue;
    POINT p;
    if (!MapXYToDevice(t.x, t.y, p)) continue;
    ShiftToClipOrigin(&p, 1);
    if (t.group == SAL_GROUP_FACILITY) {
      // Facilities of one name are all drawn.
      m_pDC->Ellipse(p.x - d2, p.y - d2, p.x + d3, p.y + d3);
      m_pDC->SetTextAlign(TA_LEFT | TA_TOP);
      m_pDC->TextOut(p.x + d4, p.y - d4, t.name);
      continue;
    }
    // Place and municipal names share one set, so a municipality named like a place already drawn
    // is left out. Records out of view were skipped above and do not block a later one.
    if (!m_drawnNames.insert(t.name).second) continue;
    m_pDC->SetTextAlign(TA_CENTER | TA_TOP);
    m_pDC->TextOut(p.x, p.y - half, t.name);
  }
  // Takes the local brush out of the device context before it is destroyed.
  m_pDC->SelectStockObject(NULL_BRUSH);
  m_pDC->SelectStockObject(BLACK_PEN);
}

// ---- Print anchors --------------------------------------------------------------------------------------------

void SalDraw::DrawLabels(const std::list<PuxData*>& layers, const VcTransform& t, const RECT& rect) {
  for (PuxData* item : layers) {
    if (auto* layer = dynamic_cast<Sal*>(item)) DrawLabels(layer, t, rect);
  }
}

// Draws nothing: it chooses an anchor for each line name visible in rect and stores it in the line
// in map coordinates, for DrawLineName to use when printing.
void SalDraw::DrawLabels(Sal* layer, const VcTransform& t, const RECT& rect) {
  if (!layer) return;
  if (!IsOn(SAL_SW_RAILWAY_NAME) && !IsOn(SAL_SW_STATION_NAME) && !IsOn(SAL_SW_ROAD_NAME) && !IsOn(SAL_SW_RIVER_NAME)) {
    return;
  }
  m_pLayer = layer;
  m_pSal = layer;
  SetTransform(t);
  MapRect visible;
  if (DeviceRectToMap(rect, visible)) {
    SetVisibleMapRect(visible);
    m_client = rect;
    m_clip = rect;
    // Holds for the anchor search only; the previous setting is put back below.
    const int oldShift = SetNoShift(1);
    m_drawnNames.clear();
    // Clears the anchors of an earlier call, so lines that are now hidden, out of view or repeated
    // are not printed at old positions.
    for (int i = 1; i <= layer->LineCount(); ++i) layer->Line(i).labelX = layer->Line(i).labelY = kSalNoLabel;
    for (int i = 1; i <= layer->LineCount(); ++i) {
      SalLine& line = layer->Line(i);
      if (!LineNameOn(line) || IsRectOutside(line.box)) continue;
      POINT anchor;
      MapPoint at;
      if (!LabelPositionsInView(line.PointCount(), line.points.data(), anchor)) continue;
      const char* text = LineLabel(line);
      if (!text || m_drawnNames.count(text) || !DeviceToMap(anchor, at)) continue;
      line.labelX = at.x;
      line.labelY = at.y;
      // Recorded only after the conversion to map coordinates succeeded, so a failure leaves the
      // name free for a later line.
      m_drawnNames.insert(text);
    }
    SetNoShift(oldShift);
  }
  m_pLayer = nullptr;
  m_pSal = nullptr;
}

// ---- Height grid ----------------------------------------------------------------------------------------------

void SalDraw::DrawElevationCells(CDC* dc, Sal* layer) {
  // The cell count check also keeps the divisions by columns and rows below from dividing by zero.
  // The transform and visible rectangle are not set here and must already be in place.
  if (!dc || !layer || m_sal.sw[SAL_SW_ELEVATION] != 1 || layer->GetGridCellCount() <= 0) return;
  const int columns = layer->GridColumns();
  const int rows = layer->GridRows();
  const MapRect& e = layer->GridExtent();
  const double cellWidth = (e.xmax - e.xmin) / columns;
  const double cellHeight = (e.ymax - e.ymin) / rows;
  const bool mercator = layer->GetCoordSystem() == COORD_MERCATOR;
  const std::vector<COLORREF>& colours = layer->Colours();
  // Only the columns and rows that reach the visible part; each cell is tested again below.
  MapRect v = GetVisibleMapRect();
  // The grid extent is in degrees even when the layer is in Mercator, so the visible rectangle is
  // brought back to degrees to compare them.
  if (mercator) MercatorRectToLonLat(v);
  const auto span = [](double lo, double hi, double origin, double step, int count, int& first, int& last) {
    // Adds a cell of margin on both sides against rounding. With origin 0, step 0.5, a view from
    // 3.2 to 4.1 and 20 cells, first is 5 and last, which is exclusive, is 10. Clamping before the
    // cast keeps far-off views within int range, and a view beyond the grid gives an empty span.
    const double a = std::floor((lo - origin) / step) - 1.0, b = std::ceil((hi - origin) / step) + 1.0;
    first = static_cast<int>(std::clamp(a, 0.0, static_cast<double>(count)));
    last = static_cast<int>(std::clamp(b, 0.0, static_cast<double>(count)));
  };
  // The whole grid, kept when the visible rectangle is empty.
  int firstColumn = 0, endColumn = columns, firstFromBottom = 0, endFromBottom = rows;
  if (v.xmax > v.xmin && v.ymax > v.ymin) {
    span(v.xmin, v.xmax, e.xmin, cellWidth, columns, firstColumn, endColumn);
    span(v.ymin, v.ymax, e.ymin, cellHeight, rows, firstFromBottom, endFromBottom);
  }
  // Row 0 is the northern one, while the span was counted from the south. With 10 rows and a span
  // of 2 to 5 from the bottom, i runs from 5 to 7.
  for (int i = rows - endFromBottom; i < rows - firstFromBottom; ++i) {
    const int fromBottom = rows - 1 - i;
    for (int j = firstColumn; j < endColumn; ++j) {
      const COLORREF c = colours[static_cast<std::size_t>(i) * columns + j];
      if (c == kSalNoColour) continue;
      MapRect cell;
      cell.xmin = e.xmin + j * cellWidth;
      cell.ymin = e.ymin + fromBottom * cellHeight;
      // The cell is drawn 2 seconds of arc wide and high (1/1800 degree), while its position
      // follows from the extent divided by the cell counts.
      cell.xmax = cell.xmin + 1.0 / 1800.0;
      cell.ymax = cell.ymin + 1.0 / 1800.0;
      if (mercator) LonLatRectToMercator(cell);
      if (IsRectOutside(cell)) continue;
      RECT r;
      if (!MapRectToClip(cell, r)) continue;
      dc->FillSolidRect(r, c);
    }
  }
  // FillSolidRect changes the background colour of the device context, so it is set to white
  // afterwards.
  dc->SetBkColor(0xFFFFFF);
}
