/*
 * Draws one map sheet in separate passes, so that the fills, lines and labels of several sheets
 * can be layered in turn. Draw binds a sheet, makes the fonts, runs one pass method and unbinds;
 * the pass methods read the bound sheet by 1-based index and skip what is switched off or out of
 * view. On screen, name positions are worked out while drawing. For print and export DrawLabels
 * must run first, because the area and line name passes then read the map anchors it stored in the
 * polygons and arcs.
 */
#include "formats/kkd/KkdDraw.h"

#include <algorithm>

#include "formats/kkd/Kkd.h"
#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "util/PathUtil.h"
#include "view/PolFill.h"
#include "view/PuxDrawHost.h"

namespace {

// AnyNamesOn and NamesDiffer both walk this list, so a switch added here changes both answers
// together.
constexpr int kNameSwitches[] = {KKD_CITY_NAME, KKD_TOWN_NAME,  KKD_RAILWAY_NAME, KKD_STATION_NAME,
                                 KKD_ROAD_NAME, KKD_WATER_NAME, KKD_PARK_NAME,    KKD_BUILDING_NAME};
// These are exactly the switches AreaNameSwitch can return, block numbers included. DrawAreaNames
// and DrawLabels skip their polygon loops when all of them are off, so a new class with a name
// needs its switch in both places.
constexpr int kKkdAreaNameSwitches[] = {KKD_CITY_NAME,  KKD_TOWN_NAME, KKD_BLOCK_NUMBER,
                                     KKD_WATER_NAME, KKD_PARK_NAME, KKD_BUILDING_NAME};

// Class codes.
constexpr int kKkdCityArea = 1105;
constexpr int kKkdTownBoundary = 1106;
constexpr int kKkdBlock = 1108;
constexpr int kKkdRoad = 2110;
constexpr int kKkdRailway = 2300;
constexpr int kKkdStation = 2420;
constexpr int kKkdBuilding = 3500;
constexpr int kKkdRiver = 5101;
constexpr int kKkdWaterArea = 5105;
constexpr int kKkdWaterLine = 5106;

// Both ends count: 6200 and 6244 are parks, 6245 is not. Fill, pen and name lookups all go through
// this test.
bool IsKkdPark(int cls) { return cls >= 6200 && cls <= 6244; }
// The river class appears here and also in the pen choice of DrawLines, so it is filled as a
// polygon and stroked as an arc. The water area class is filled only and gets no pen.
bool IsKkdWaterArea(int cls) { return cls == kKkdRiver || cls == kKkdWaterArea; }
// Line kinds 4-6 (the sheet edge and its kin) are never drawn as data.
bool IsKkdEdgeKind(int kind) { return kind >= 4 && kind <= 6; }

constexpr int kKkdFontWeight = 400;
// The drawer's label colour among the mark colours.
constexpr int kKkdLabelColourEntry = 16;
// A COLORREF holds blue, green and red from the high byte down, so 0xFF0000 is blue and the
// frame's 0x0000FF is red.
constexpr COLORREF kKkdSheetNameColour = 0xFF0000;
constexpr COLORREF kKkdFrameColour = 0x0000FF;

// Without a host the answer is false, so labels are drawn. The area, line and sheet name passes
// return early when it is true.
bool IsKkdThumbTracking() {
  const PuxDrawHost* host = GetPuxDrawHost();
  return host && host->IsTrackingThumb();
}

}  // namespace

KkdDispInfo::KkdDispInfo() {
  // Depends on the enum order: the eight feature switches 0 to 7 come first and start at 1,
  // everything from KKD_CITY_NAME on starts at 0. A feature switch added after KKD_PUBLIC_BUILDING
  // would start off.
  for (int i = 0; i < KKD_SWITCHES; ++i) sw[i] = i <= KKD_PUBLIC_BUILDING ? 1 : 0;
}

bool KkdDispInfo::AnyNamesOn() const {
  for (int i : kNameSwitches) {
    if (sw[i]) return true;
  }
  return false;
}

bool KkdDispInfo::NamesDiffer(const KkdDispInfo& a, const KkdDispInfo& b) {
  for (int i : kNameSwitches) {
    if (a.sw[i] != b.sw[i]) return true;
  }
  return false;
}

KkdDraw::KkdDraw(CPuxView* view, PuxData* layer) : PuxDraw(view, layer) {}

KkdDraw::~KkdDraw() = default;

// Needs a device context and a transform from BeginDraw and returns without drawing when either is
// missing. A pass number outside the six draws nothing, but the fonts are still made and released.
void KkdDraw::Draw(Kkd* layer, int pass) {
  if (!layer || !m_pDC || !HasTransform()) return;
  m_pLayer = layer;
  m_pKkd = layer;
  PrepareColours();
  // The layer turns its rings into device points through the drawer's transform.
  layer->SetScaleOffsets(m_sx, m_sy, m_ox, m_oy);
  const char* face = "ＭＳ ゴシック"_sj;
  CreateFontByHeight(-13, kKkdFontWeight, face, m_nameFont);
  CreateFontByHeight(-11, kKkdFontWeight, face, m_blockFont);
  CreateFontByHeight(-16, kKkdFontWeight, face, m_sheetFont);
  CFont* oldFont = m_pDC->SelectObject(&m_nameFont);
  switch (pass) {
    case KKD_PASS_AREAS: FillAreas(); break;
    case KKD_PASS_LINES: DrawLines(); break;
    case KKD_PASS_AREA_NAMES: DrawAreaNames(); break;
    case KKD_PASS_LINE_NAMES: DrawLineNames(); break;
    case KKD_PASS_STATION_NAMES: DrawStationNames(); break;
    case KKD_PASS_SHEET_NAME: DrawSheetName(); break;
    default: break;
  }
  // The earlier font goes back into the context before the three are deleted, since a GDI font
  // must not be deleted while it is selected. The pass methods can therefore select any of the
  // three and leave it there.
  m_pDC->SelectObject(oldFont);
  m_nameFont.DeleteObject();
  m_blockFont.DeleteObject();
  m_sheetFont.DeleteObject();
  // Bound for this call only: the layer may be closed before the next.
  m_pLayer = nullptr;
  m_pKkd = nullptr;
}

// ---- Pass 0: areas --------------------------------------------------------------------------------------------

void KkdDraw::FillAreas() {
  // The first matching class whose switch is on decides the colour; a polygon of another class, or
  // one switched off, is left unfilled.
  for (int i = 1; i <= m_pKkd->PolygonCount(); ++i) {
    const KkdPolygon& poly = m_pKkd->Polygon(i);
    if (IsRectOutside(poly.box)) continue;
    if (IsKkdWaterArea(poly.cls) && IsOn(KKD_WATER)) {
      FillPolygon(poly, 0xFFFF00);
    } else if (IsKkdPark(poly.cls) && IsOn(KKD_PARK)) {
      FillPolygon(poly, 0xFFE0E0);
    } else if (poly.cls == kKkdBuilding && IsOn(KKD_PUBLIC_BUILDING)) {
      FillPolygon(poly, 0x8080FF);
    }
  }
}

// Collects the outline and the further rings of a polygon in one buffer, with the point count of
// each ring in sizes. Polygon draws a single ring; PolyPolygon takes all rings in one call, so
// that under the alternate fill mode holes stay open.
void KkdDraw::FillPolygon(const KkdPolygon& polygon, COLORREF colour) {
  CBrush brush(colour);
  m_pDC->SelectObject(&brush);
  m_pDC->SelectStockObject(NULL_PEN);
  m_buffer.assign(static_cast<std::size_t>(m_pKkd->PolygonPointCount(polygon)) + 1, POINT{});
  std::vector<int> sizes;
  int count = m_pKkd->RingToDevice(polygon, 0, m_buffer, 0);
  if (count > 0) sizes.push_back(count);
  bool further = false;
  const int entries = static_cast<int>(polygon.arcs.size());
  for (int i = 0; i < entries; ++i) {
    // A zero in the arc list separates rings. With arcs {3, 4, 0, 7} the first ring starts at
    // entry 0, and the zero at entry 2 starts the next ring at entry 3.
    if (polygon.arcs[static_cast<std::size_t>(i)] != 0) continue;
    further = true;
    const int next = m_pKkd->RingToDevice(polygon, i + 1, m_buffer, count);
    // RingToDevice returns the running total, so the ring's own size is the difference: a total
    // going from 5 to 9 adds a size of 4. A ring that gives no points gets no entry, because the
    // sizes must add up to the points in the buffer.
    if (next > count) sizes.push_back(next - count);
    count = next;
  }
  if (count > 0) {
    ShiftToClipOrigin(m_buffer.data(), count);
    if (!further) {
      m_pDC->Polygon(m_buffer.data(), count);
    } else {
      m_pDC->PolyPolygon(m_buffer.data(), sizes.data(), static_cast<int>(sizes.size()));
    }
  }
  // Stock objects replace the local brush before its destructor runs, as a GDI brush must be out
  // of the context when it is deleted.
  m_pDC->SelectStockObject(NULL_BRUSH);
  m_pDC->SelectStockObject(BLACK_PEN);
}

// ---- Pass 1: lines and the frame ------------------------------------------------------------------------------

void KkdDraw::DrawLines() {
  bool any = false;
  // Looks for one data arc in view before any pen is made. When there is none the method returns
  // here, and the sheet frame is not drawn either.
  for (int i = 1; i <= m_pKkd->ArcCount() && !any; ++i) {
    const KkdArc& arc = m_pKkd->Arc(i);
    any = !IsKkdEdgeKind(arc.kind) && arc.PointCount() > 0 && !IsRectOutside(arc.box);
  }
  if (!any) return;
  struct LinePen {
    int code;
    COLORREF colour;
    CPen pen;
  };
  // penOf refers to these by position: 0 city boundary, 1 town boundary, 2 block, 3 road, park and
  // building outlines, 4 railway, 5 water. Reordering the rows changes the line styles.
  LinePen pens[] = {{1, 0x0000FF, {}}, {7, 0x0000FF, {}}, {1, 0xC0C0C0, {}},
                    {1, 0x808080, {}}, {1, 0x000000, {}}, {1, 0xFF0000, {}}};
  for (LinePen& p : pens) CreateStylePen(p.code, p.colour, p.pen);
  // A null result means either that the class has no line style or that its switch is off; the
  // caller skips the arc in both cases.
  auto penOf = [&](int cls) -> CPen* {
    if (cls >= 1101 && cls <= 1104) return IsOn(KKD_CITY_BOUNDARY) ? &pens[0].pen : nullptr;
    if (cls == kKkdTownBoundary) return IsOn(KKD_TOWN_BOUNDARY) ? &pens[1].pen : nullptr;
    if (cls == kKkdBlock) return IsOn(KKD_BLOCK) ? &pens[2].pen : nullptr;
    if (cls == kKkdRoad) return IsOn(KKD_ROAD) ? &pens[3].pen : nullptr;
    if (cls == kKkdRailway) return IsOn(KKD_RAILWAY) ? &pens[4].pen : nullptr;
    if (cls == kKkdRiver || cls == kKkdWaterLine) return IsOn(KKD_WATER) ? &pens[5].pen : nullptr;
    if (IsKkdPark(cls)) return IsOn(KKD_PARK) ? &pens[3].pen : nullptr;
    if (cls == kKkdBuilding) return IsOn(KKD_PUBLIC_BUILDING) ? &pens[3].pen : nullptr;
    return nullptr;
  };
  CPen* oldPen = m_pDC->SelectObject(&pens[0].pen);
  for (int i = 1; i <= m_pKkd->ArcCount(); ++i) {
    const KkdArc& arc = m_pKkd->Arc(i);
    if (IsKkdEdgeKind(arc.kind) || IsRectOutside(arc.box)) continue;
    CPen* pen = penOf(arc.cls);
    if (!pen) continue;
    m_buffer.resize(static_cast<std::size_t>(arc.PointCount()));
    const int n = MapPolylineToDevice(arc.PointCount(), arc.points.data(), m_buffer.data());
    // The mapping can give fewer points than the arc holds, and a polyline needs at least two.
    if (n < 2) continue;
    m_pDC->SelectObject(pen);
    m_pDC->Polyline(m_buffer.data(), n);
  }
  if (IsOn(KKD_SHEET_FRAME)) {
    CPen frame(PS_SOLID, DeviceLineWidth(1), kKkdFrameColour);
    m_pDC->SelectObject(&frame);
    if (m_pKkd->HasCorners()) {
      POINT corners[5];
      // Corners are numbered from 1, and c % 4 + 1 gives 1, 2, 3, 4, 1, so the fifth point closes
      // the outline.
      for (int c = 0; c < 5; ++c) MapToDevice(m_pKkd->Corner(c % 4 + 1), corners[c]);
      ShiftToClipOrigin(corners, 5);
      m_pDC->Polyline(corners, 5);
    } else {
      // Without stored corners the frame is put together from the boundary arcs of kind 5, which
      // the data loop above leaves out.
      for (int i = 1; i <= m_pKkd->ArcCount(); ++i) {
        const KkdArc& arc = m_pKkd->Arc(i);
        const bool edge = arc.cls == 1101 || arc.cls == 1103 || arc.cls == 1104 || arc.cls == kKkdTownBoundary;
        if (arc.kind != 5 || !edge || IsRectOutside(arc.box)) continue;
        m_buffer.resize(static_cast<std::size_t>(arc.PointCount()));
        const int n = MapPolylineToDevice(arc.PointCount(), arc.points.data(), m_buffer.data());
        if (n >= 2) m_pDC->Polyline(m_buffer.data(), n);
      }
    }
  }
  m_pDC->SelectObject(oldPen);
}

// ---- Pass 2: polygon names ------------------------------------------------------------------------------------

int KkdDraw::AreaNameSwitch(int cls) {
  if (cls == kKkdCityArea) return KKD_CITY_NAME;
  if (cls == kKkdTownBoundary) return KKD_TOWN_NAME;
  if (cls == kKkdBlock) return KKD_BLOCK_NUMBER;
  if (IsKkdWaterArea(cls)) return KKD_WATER_NAME;
  if (IsKkdPark(cls)) return KKD_PARK_NAME;
  if (cls == kKkdBuilding) return KKD_BUILDING_NAME;
  return -1;
}

namespace {

// The item name under which the polygon's text is looked up. Water, park and building polygons
// share the last one, so this must not be called to tell classes apart.
const char* KkdAreaNameItem(int cls) {
  if (cls == kKkdCityArea) return "市区町村名"_sj;
  if (cls == kKkdTownBoundary) return "町丁目名"_sj;
  if (cls == kKkdBlock) return "街区符号"_sj;
  return "名称"_sj;
}

}  // namespace

// Only x is compared with the marker, which is enough because DrawLabels sets and clears x and y
// together.
bool KkdDraw::StoredAnchor(double x, double y, POINT& out) const {
  if (x == kKkdNoLabel) return false;
  if (!MapXYToDevice(x, y, out)) return false;
  ShiftToClipOrigin(&out, 1);
  return true;
}

void KkdDraw::DrawAreaNames() {
  if (IsKkdThumbTracking()) return;
  m_drawnNames.clear();
  m_pDC->SetTextColor(GetMarkColour(kKkdLabelColourEntry));
  m_pDC->SetTextAlign(TA_CENTER | TA_TOP);
  m_pDC->SetBkMode(TRANSPARENT);
  if (std::none_of(std::begin(kKkdAreaNameSwitches), std::end(kKkdAreaNameSwitches), [this](int s) { return IsOn(s); })) {
    return;
  }
  for (int i = 1; i <= m_pKkd->PolygonCount(); ++i) {
    KkdPolygon& poly = m_pKkd->Polygon(i);
    const int sw = AreaNameSwitch(poly.cls);
    if (sw < 0 || !IsOn(sw) || IsRectOutside(poly.box)) continue;
    DrawAreaName(poly);
  }
}

// On screen only building names are remembered. A building whose text was already drawn is left
// out, and so is another area with the same text as a drawn building; two city areas with the same
// name both get their label. Block numbers repeat freely.
void KkdDraw::DrawAreaName(KkdPolygon& polygon) {
  const char* text = m_pKkd->GetAttributeValue(KKD_ELEM_POLYGON, KkdAreaNameItem(polygon.cls), polygon.attr);
  if (!text) return;
  POINT anchor;
  if (!IsPrinting()) {
    if (polygon.cls != kKkdBlock && m_drawnNames.count(text)) return;
    if (!PolygonLabelPoint(polygon, anchor)) return;
    ShiftToClipOrigin(&anchor, 1);
    if (polygon.cls == kKkdBuilding) m_drawnNames.insert(text);
  } else if (!StoredAnchor(polygon.labelX, polygon.labelY, anchor)) {
    return;
  }
  m_pDC->SelectObject(polygon.cls == kKkdBlock ? &m_blockFont : &m_nameFont);
  const SIZE extent = m_pDC->GetTextExtent(text);
  // The context aligns text by its top, so half the height is taken off to centre it: with an
  // anchor at y 100 and a height of 13 the text starts at 94.
  m_pDC->TextOut(anchor.x, anchor.y - extent.cy / 2, text);
}

// Joins all rings into one closed path for CPolFill, which finds the point inside the client
// rectangle. Fewer than four points in total give no label.
bool KkdDraw::PolygonLabelPoint(const KkdPolygon& polygon, POINT& out) {
  // Every ring in one buffer; after each further ring the point before it again, back on the first ring.
  std::vector<POINT> points(static_cast<std::size_t>(m_pKkd->PolygonPointCount(polygon)) + 1);
  int count = m_pKkd->RingToDevice(polygon, 0, points, 0);
  const int entries = static_cast<int>(polygon.arcs.size());
  for (int i = 0; i < entries; ++i) {
    if (polygon.arcs[static_cast<std::size_t>(i)] != 0) continue;
    const int next = m_pKkd->RingToDevice(polygon, i + 1, points, count);
    if (next > count && count > 0) {
      const POINT back = points[static_cast<std::size_t>(count - 1)];
      // The added return points need more room than the polygon's own points. With an outline of 5
      // points and a hole of 4, next is 9, slot 9 repeats point 4 and count becomes 10; a second
      // hole would soon pass the starting size.
      if (points.size() <= static_cast<std::size_t>(next)) points.resize(static_cast<std::size_t>(next) + 1);
      points[static_cast<std::size_t>(next)] = back;
      count = next + 1;
    } else {
      count = next;
    }
  }
  if (count < 4) return false;
  CPolFill fill;
  fill.Init(GetClientRect());
  return fill.FindLabelPoint(points.data(), count, out);
}

// ---- Pass 3: line names ---------------------------------------------------------------------------------------

void KkdDraw::DrawLineNames() {
  if (IsKkdThumbTracking() || (!IsOn(KKD_RAILWAY_NAME) && !IsOn(KKD_ROAD_NAME))) return;
  m_drawnNames.clear();
  m_pDC->SetTextColor(GetMarkColour(kKkdLabelColourEntry));
  m_pDC->SetTextAlign(TA_LEFT | TA_TOP);
  m_pDC->SetBkMode(TRANSPARENT);
  m_pDC->SelectObject(&m_nameFont);
  for (int i = 1; i <= m_pKkd->ArcCount(); ++i) {
    KkdArc& arc = m_pKkd->Arc(i);
    const bool on = (arc.cls == kKkdRailway && IsOn(KKD_RAILWAY_NAME)) || (arc.cls == kKkdRoad && IsOn(KKD_ROAD_NAME));
    if (on && !IsRectOutside(arc.box)) DrawLineName(arc);
  }
}

// Many arcs can carry the same road or railway name, and on screen only the first with a position
// in view is labelled. The name is recorded after the position is found, so an arc without one
// does not use it up.
void KkdDraw::DrawLineName(KkdArc& arc) {
  const char* item = arc.cls == kKkdRailway ? "路線名"_sj : "道路名"_sj;
  const char* text = m_pKkd->GetAttributeValue(KKD_ELEM_LINE, item, arc.attr);
  if (!text) return;
  POINT anchor;
  if (!IsPrinting()) {
    if (!LabelPositionsInView(arc.PointCount(), arc.points.data(), anchor)) return;
    if (!m_drawnNames.insert(text).second) return;
  } else if (!StoredAnchor(arc.labelX, arc.labelY, anchor)) {
    return;
  }
  m_pDC->TextOut(anchor.x, anchor.y, text);
}

// ---- Pass 4: station names ------------------------------------------------------------------------------------

void KkdDraw::DrawStationNames() {
  if (!IsOn(KKD_STATION_NAME)) return;
  m_drawnNames.clear();
  m_pDC->SetTextColor(GetMarkColour(kKkdLabelColourEntry));
  m_pDC->SetTextAlign(TA_LEFT | TA_TOP);
  m_pDC->SetBkMode(TRANSPARENT);
  m_pDC->SelectObject(&m_nameFont);
  for (int i = 1; i <= m_pKkd->PointCount(); ++i) {
    const KkdPoint& p = m_pKkd->Point(i);
    if (p.cls != kKkdStation || OutCodeXY(p.x, p.y) != 0) continue;
    const char* text = m_pKkd->GetAttributeValue(KKD_ELEM_POINT, "駅名"_sj, p.attr);
    if (!text) continue;
    POINT anchor;
    if (!MapXYToDevice(p.x, p.y, anchor) || !m_drawnNames.insert(text).second) continue;
    ShiftToClipOrigin(&anchor, 1);
    m_pDC->TextOut(anchor.x, anchor.y, text);
  }
}

// ---- Pass 5: sheet name ---------------------------------------------------------------------------------------

void KkdDraw::DrawSheetName() {
  // The checks come before any colour or alignment is set. MapRectToDevice may give a rectangle
  // far larger than the window, which is why it is cut to the client area below.
  if (!IsOn(KKD_SHEET_NAME) || IsKkdThumbTracking() || IsRectOutside(m_pKkd->GetExtent())) return;
  const std::string text = GetFileBaseName(m_pKkd->GetPathName().c_str());
  m_pDC->SelectObject(&m_sheetFont);
  RECT r;
  if (!MapRectToDevice(m_pKkd->GetExtent(), r)) return;
  const RECT& device = GetClientRect();
  r.left = std::max(r.left, device.left);
  r.top = std::max(r.top, device.top);
  r.right = std::min(r.right, device.right);
  r.bottom = std::min(r.bottom, device.bottom);
  // Centres the name on the visible part of the sheet: a sheet from -200 to 500 in a window of 0
  // to 800 is cut to 0 to 500 and gets its name at 250. The sum is taken in 64 bits so that large
  // coordinates cannot overflow.
  const int cx = static_cast<int>((static_cast<long long>(r.left) + r.right) / 2);
  const int cy = static_cast<int>((static_cast<long long>(r.top) + r.bottom) / 2);
  const SIZE extent = m_pDC->GetTextExtent(text);
  const int w = extent.cx / 2, h = extent.cy / 2;
  // Drawn only with a margin to every edge, so a name never sits cut at the window's border.
  if (!(device.left < cx - w - 1 && cx + w + 1 < device.right && device.top < cy - h - 1 &&
        cy + h + 2 < device.bottom)) {
    return;
  }
  POINT anchor{cx, cy - h};
  ShiftToClipOrigin(&anchor, 1);
  const int oldMode = m_pDC->SetBkMode(OPAQUE);
  m_pDC->SetBkColor(0xFFFFFF);
  m_pDC->SetTextColor(kKkdSheetNameColour);
  m_pDC->SetTextAlign(TA_CENTER | TA_TOP);
  m_pDC->TextOut(anchor.x, anchor.y, text);
  m_pDC->SetBkMode(oldMode);
}

// ---- Anchors for print and export -----------------------------------------------------------------------------

void KkdDraw::DrawDocumentPass(const std::list<PuxData*>& sheets, CDC* dc, const VcTransform& t,
                               const RECT& client, const RECT& paint, int pass) {
  // The ranges are half open and indexed by the document pass, with slot 0 unused: pass 3 runs
  // from KKD_PASS_AREA_NAMES up to and including KKD_PASS_SHEET_NAME. Each drawing pass covers all
  // sheets before the next begins, so the line names of one sheet come after the area names of
  // all.
  static constexpr int kFirstKkdPass[4] = {0, KKD_PASS_AREAS, KKD_PASS_LINES, KKD_PASS_AREA_NAMES};
  static constexpr int kEndKkdPass[4] = {0, KKD_PASS_LINES, KKD_PASS_AREA_NAMES, KKD_PASS_SHEET_NAME + 1};
  if (pass < 1 || pass > 3) return;
  for (int p = kFirstKkdPass[pass]; p < kEndKkdPass[pass]; ++p) {
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
      auto* sheet = dynamic_cast<Kkd*>(*it);
      if (!sheet) continue;
      BeginDraw(dc, t, client, paint);
      Draw(sheet, p);
    }
  }
}

void KkdDraw::DrawLabels(const std::list<PuxData*>& sheets, const VcTransform& t, const RECT& rect) {
  for (PuxData* layer : sheets) {
    if (auto* sheet = dynamic_cast<Kkd*>(layer)) DrawLabels(sheet, t, rect);
  }
}

// Repeats the selection rules of the on-screen name passes, but stores each position in map units
// instead of drawing. The switches should be the same here as in the passes that follow, since
// those read only what was stored.
void KkdDraw::DrawLabels(Kkd* layer, const VcTransform& t, const RECT& rect) {
  if (!layer) return;
  m_pLayer = layer;
  m_pKkd = layer;
  SetTransform(t);
  MapRect visible;
  if (!DeviceRectToMap(rect, visible)) return;
  SetVisibleMapRect(visible);
  m_client = rect;
  m_clip = rect;
  layer->SetScaleOffsets(m_sx, m_sy, m_ox, m_oy);
  if (std::any_of(std::begin(kKkdAreaNameSwitches), std::end(kKkdAreaNameSwitches), [this](int s) { return IsOn(s); })) {
    m_drawnNames.clear();
    // All anchors are cleared first, so that a polygon skipped below does not keep a position from
    // an earlier transform.
    for (int i = 1; i <= layer->PolygonCount(); ++i) {
      KkdPolygon& poly = layer->Polygon(i);
      poly.labelX = poly.labelY = kKkdNoLabel;
    }
    for (int i = 1; i <= layer->PolygonCount(); ++i) {
      KkdPolygon& poly = layer->Polygon(i);
      const int sw = AreaNameSwitch(poly.cls);
      if (sw < 0 || !IsOn(sw) || IsRectOutside(poly.box)) continue;
      const char* text = layer->GetAttributeValue(KKD_ELEM_POLYGON, KkdAreaNameItem(poly.cls), poly.attr);
      if (!text || (poly.cls != kKkdBlock && m_drawnNames.count(text))) continue;
      POINT anchor;
      MapPoint at;
      if (!PolygonLabelPoint(poly, anchor) || !DeviceToMap(anchor, at)) continue;
      poly.labelX = at.x;
      poly.labelY = at.y;
      if (poly.cls == kKkdBuilding) m_drawnNames.insert(text);
    }
  }
  if (IsOn(KKD_RAILWAY_NAME) || IsOn(KKD_ROAD_NAME)) {
    // The setting holds only while the line positions are found and is put back afterwards,
    // because DeviceToMap takes the position straight away. PolygonLabelPoint above already gives
    // an unshifted point.
    const int oldShift = SetNoShift(1);
    m_drawnNames.clear();
    for (int i = 1; i <= layer->ArcCount(); ++i) {
      KkdArc& arc = layer->Arc(i);
      arc.labelX = arc.labelY = kKkdNoLabel;
    }
    for (int i = 1; i <= layer->ArcCount(); ++i) {
      KkdArc& arc = layer->Arc(i);
      const bool on = (arc.cls == kKkdRailway && IsOn(KKD_RAILWAY_NAME)) || (arc.cls == kKkdRoad && IsOn(KKD_ROAD_NAME));
      if (!on || IsRectOutside(arc.box)) continue;
      const char* text =
          layer->GetAttributeValue(KKD_ELEM_LINE, arc.cls == kKkdRailway ? "路線名"_sj : "道路名"_sj, arc.attr);
      POINT anchor;
      MapPoint at;
      if (!text || m_drawnNames.count(text) || !LabelPositionsInView(arc.PointCount(), arc.points.data(), anchor) ||
          !DeviceToMap(anchor, at)) {
        continue;
      }
      arc.labelX = at.x;
      arc.labelY = at.y;
      m_drawnNames.insert(text);
    }
    SetNoShift(oldShift);
  }
  m_pLayer = nullptr;
  m_pKkd = nullptr;
}
