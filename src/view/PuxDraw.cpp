/*
 * Keeps a layer's display, classification and chart settings and paints the edit marks, markers
 * and label lines that its drawers share. BeginDraw binds the DC and transform, and PrepareColours
 * refreshes the colour table; marks painted into the bound DC depend on both. The surrounding view
 * is reached through one installed host and the list windows through installed hooks, and either
 * may be absent. Settings setters keep the former display record so that GetSymbolMarginsForChange
 * can cover the old and new extents.
 */
#include "view/PuxDraw.h"

#include <algorithm>
#include <cstring>

#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "util/text/Csv.h"
#include "view/AppSettings.h"
#include "view/marks/Marks.h"
#include "view/PuxDrawHost.h"
#include "view/PuxDrawLegends.h"

namespace {
PuxDrawHost* g_drawHost = nullptr;
}

PuxDrawHost* GetPuxDrawHost() { return g_drawHost; }

PuxDrawHost* InstallPuxDrawHost(PuxDrawHost* host) {
  PuxDrawHost* previous = g_drawHost;
  g_drawHost = host;
  return previous;
}

PuxDraw::PuxDraw(CPuxView* view, PuxData* layer)
    : m_pView(view), m_pLayer(layer), m_legends(std::make_unique<PuxDrawLegends>()) {
  FillMarkColours();
}

namespace {
// A function-local static is built on first use, so hooks can be installed before this file's own
// globals are initialised.
PuxDraw::ListWindowHooks& InstalledListWindowHooks() {
  static PuxDraw::ListWindowHooks hooks;
  return hooks;
}
}  // namespace

void PuxDraw::SetListWindowHooks(ListWindowHooks hooks) { InstalledListWindowHooks() = std::move(hooks); }

const PuxDraw::ListWindowHooks& PuxDraw::GetListWindowHooks() { return InstalledListWindowHooks(); }

bool PuxDraw::GetListedFeatures(PuxData& layer, std::vector<int>& features) {
  const ListWindowHooks& hooks = InstalledListWindowHooks();
  // Without an installed hook the answer is false and the list is left as it was.
  return hooks.listed && hooks.listed(layer, features);
}

// The hook receives a reference to the layer, so the layer must still exist when its drawer is
// destroyed.
PuxDraw::~PuxDraw() {
  if (m_pLayer && InstalledListWindowHooks().destroyed) InstalledListWindowHooks().destroyed(*m_pLayer);
  m_legends->DestroyAll();
}

// Only one former copy is kept: after settings A, B and C the previous record is B. Storing an
// equal record changes neither copy.
bool PuxDraw::SetDisplaySettings(const VectorDispInfo& disp) {
  if (disp == m_disp) return false;
  m_dispPrev = m_disp;
  m_disp = disp;
  return true;
}

bool PuxDraw::SetLabelFont(const FontRecord& font) {
  if (font == m_disp.labelFont) return false;
  m_dispPrev = m_disp;
  m_disp.labelFont = font;
  return true;
}

RankStyle& PuxDraw::CreateRankSettings() {
  // The caller gets a reference it may write through, so the filtered copy counts as outdated even
  // when the record already exists.
  m_bRankFilterStale = true;
  if (m_pRank) return *m_pRank;
  m_pRank = std::make_unique<RankStyle>();
  if (PuxDrawHost* host = GetPuxDrawHost()) {
    if (host->GetGeometryKind(m_pLayer) == 3) m_pRank->style = 0;
    if (host->GetJoinedRecordCount(m_pLayer) > 0) m_pRank->source = 1;
  }
  return *m_pRank;
}

bool PuxDraw::SetRankSettings(const RankStyle& rank) {
  if (!m_pRank) return false;
  // The comparison is bytewise, so any padding counts as well as the values; a record that differs
  // only there is stored as a change.
  if (std::memcmp(static_cast<const void*>(m_pRank.get()), static_cast<const void*>(&rank), sizeof rank) == 0) {
    return false;
  }
  *m_pRank = rank;
  // A new classification: the entries switched off belonged to the old one.
  SetRankFilter({});
  return true;
}

void PuxDraw::ResetRankSettings() {
  if (!m_pRank) return;
  SetRankFilter({});
  PuxDrawHost* host = GetPuxDrawHost();
  // Without a host the geometry is unknown and the record gets the defaults for layers other than
  // polygons.
  m_pRank->Init(host && host->GetGeometryKind(m_pLayer) == 3);
}

void PuxDraw::InvalidateRankAndChart() {
  m_graph.source = 1;
  if (m_pRank) m_pRank->source = 1;
  // The filtered copy still carries the former source, so it has to be rebuilt along with the full
  // record.
  m_bRankFilterStale = true;
}

bool PuxDraw::SetChartSettings(const GraphStyle& g) {
  if (std::memcmp(static_cast<const void*>(&m_graph), static_cast<const void*>(&g), sizeof g) == 0) return false;
  m_graph = g;
  return true;
}

bool PuxDraw::HidesUnclassified() const {
  return (m_disp.displayFlags & VDD_RANK) && m_pRank && !m_pRank->unmatch;
}

// If the left margin shrinks from 12 to 5, the result is 12, so a repaint also covers the old
// symbols. The call uses up the change: a second one without new settings returns only the current
// margins.
void PuxDraw::GetSymbolMarginsForChange(RECT& out) {
  out = GetSymbolMarginsFor(m_disp, false);
  if (!(m_dispPrev == m_disp)) {
    const RECT before = GetSymbolMarginsFor(m_dispPrev, false);
    out.left = std::max(out.left, before.left);
    out.top = std::max(out.top, before.top);
    out.right = std::max(out.right, before.right);
    out.bottom = std::max(out.bottom, before.bottom);
  }
  m_dispPrev = m_disp;
}

void PuxDraw::Redraw(vn::CDialog* window) {
  PuxDrawHost* host = GetPuxDrawHost();
  // Cleared before the windows are refreshed, so that the flag tested afterwards tells only of a
  // move during that refresh. After such a move nothing more is repainted here.
  if (host) host->ClearViewMoved();
  RefreshLayerWindows(window);
  if (!host || host->WasViewMoved()) return;
  const bool first = host->IsFirstUserLayer(m_pLayer);
  const bool rankShown = (m_disp.displayFlags & VDD_RANK) != 0;
  const bool chartShown = (m_disp.displayFlags & VDD_CHART) != 0;
  // Anything that mixes with what lies below or above it must be rebuilt in the cached map.
  const bool throughCache = m_bSelectedOnly || m_printing || UsesTranslucentFill() ||
                            (rankShown && m_pRank && m_pRank->alpha != 255) || (chartShown && m_graph.alpha != 255) ||
                            (host->GetGeometryKind(m_pLayer) == 5 && !first);
  if (throughCache) {
    host->MarkLayerCacheDirty();
    host->InvalidateView();
    return;
  }
  if (std::unique_ptr<CDC> dc = host->GetPreparedClientDC()) {
    MapRect visible;
    // The visible rectangle is widened to the whole client area, as this draw is not limited to a
    // paint region.
    if (DeviceRectToMap(m_client, visible)) SetVisibleMapRect(visible);
    // The client DC lives only for this block, so the former binding is put back before it is
    // released.
    CDC* bound = m_pDC;
    m_pDC = dc.get();
    // The features just deselected, then the selected ones.
    SetNoShift(1);
    Draw();
    SetNoShift(2);
    Draw();
    SetNoShift(0);
    m_pDC = bound;
  }
  // The direct draw reached only the window; the cached map still holds the old picture and must
  // be rebuilt later.
  host->MarkLayerCacheDirty();
  host->SetFullRedraw();
  if (!first) {
    std::vector<MapRect> rects;
    host->CollectChangedRects(m_pLayer, rects);
    if (!rects.empty()) host->InvalidateLayersInRects(rects);
  }
}

void PuxDraw::BeginDraw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip) {
  m_pDC = dc;
  VcCoord::BeginDraw(dc, t, client, clip);
}

void PuxDraw::PrepareColours() {
  if (PuxDrawHost* host = GetPuxDrawHost()) host->PassTransformToLayer(m_pLayer, m_sx, m_sy, m_ox, m_oy);
  FillMarkColours();
}

// The pixel entry is reset here too, so SetPixelColor lasts only until the next fill and must come
// after PrepareColours.
void PuxDraw::FillMarkColours() {
  const AppSettings& s = GetAppSettings();
  // Entry 2 is the single colour either way and entry 19 is not used.
  const COLORREF normal[MARK_COLOUR_COUNT] = {
      0x808080, m_highlightColor, 0xFF00FF, 0x008000, 0x000000, static_cast<COLORREF>(s.bendColor), 0x0000FF,
      0x0000FF, static_cast<COLORREF>(s.tnodeColor), 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF,
      0x000000, 0xFF0000, 0x0000FF, 0xC0C0C0, m_markColours[18], 0x808080,
  };
  for (int i = 0; i < MARK_COLOUR_COUNT; ++i) {
    // With one colour on, entry 6 (bend) takes m_highlightColor, while entry 3 keeps magenta so
    // that selected features still stand out. Index 18 keeps its stored value in both modes.
    const bool single = m_bOneColor && i != MARK_COLOUR_SELECTED - 1 && i != 18;
    m_markColours[i] = single ? m_highlightColor : normal[i];
  }
}

COLORREF PuxDraw::GetMarkColour(int entry) const {
  // Entries count from 1: entry 6 reads index 5.
  return entry >= 1 && entry <= MARK_COLOUR_COUNT ? m_markColours[entry - 1] : 0;
}

bool PuxDraw::LabelPositionsInView(int count, const MapPoint* points, POINT& out) {
  // The whole client area, not the part being painted, so a label stays where it is whatever is repainted.
  MapRect whole;
  // The widened visible rectangle is not put back afterwards, so later code that needs the painted
  // part must set it again.
  if (DeviceRectToMap(m_client, whole)) SetVisibleMapRect(whole);
  if (!VisibleLineLabelPoint(count, points, out)) return false;
  ShiftToClipOrigin(&out, 1);
  return true;
}

void PuxDraw::DrawPixel(CDC* dc, const POINT& p) const {
  // One pixel set, not a rectangle: a point at the end of the int range has no right edge.
  if (dc) dc->SetPixel(p.x, p.y, GetMarkColour(MARK_COLOUR_PIXEL));
}

void PuxDraw::DrawPixel(const POINT& p) { DrawPixel(m_pDC, p); }

// For three lines at y 100 and pitch 20, d is 40: centred lines lie at 80, 100 and 120,
// end-aligned ones at 60, 80 and 100, and otherwise they run 100, 120, 140. A single line stays at
// y whatever the alignment.
std::vector<std::pair<int, std::string>> PuxDraw::TextLinePositions(int y, const char* text, int verticalAlign,
                                                                    int pitch) {
  std::vector<std::pair<int, std::string>> lines;
  if (!text || !*text) return lines;
  // The tokenizer takes a writable buffer, so it works on a copy; strnlen also bounds the read
  // when the text has no terminator within 1,023 bytes.
  std::string copy(text, strnlen(text, 1023));
  CsvCursor cursor;
  for (char* part = NextToken(cursor, copy.data(), ';'); part && lines.size() < 10;
       part = NextToken(cursor, nullptr, ';')) {
    lines.emplace_back(0, part);
  }
  const int n = static_cast<int>(lines.size());
  if (n > 1) {
    const int d = pitch * (n - 1);
    if (verticalAlign == 1) {
      y -= d / 2;
    } else if (verticalAlign == 2) {
      y -= d;
    }
  }
  for (auto& line : lines) {
    line.first = y;
    y += pitch;
  }
  return lines;
}

void PuxDraw::DrawTextLines(int x, int y, const char* text, int verticalAlign, int pitch) {
  if (!m_pDC) return;
  for (const auto& [lineY, line] : TextLinePositions(y, text, verticalAlign, pitch)) m_pDC->TextOut(x, lineY, line);
}

void PuxDraw::ShowMarkers(const std::vector<MapPoint>& points) {
  // An empty list leaves earlier markers in place; ClearMarkers is what removes them.
  if (points.empty()) return;
  m_markers = points;
  PuxDrawHost* host = GetPuxDrawHost();
  if (!host) return;
  if (std::unique_ptr<CDC> dc = host->GetPreparedClientDC()) DrawMarkerCircles(dc.get());
}

void PuxDraw::DrawMarkerCircles(CDC* dc) {
  if (!dc || m_markers.empty()) return;
  // The pen is a local object, so the old one must be selected again before this function returns.
  CPen pen(PS_SOLID, DeviceLineWidth(2), 0xFF00FF);
  CPen* oldPen = dc->SelectObject(&pen);
  void* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  for (const MapPoint& p : m_markers) {
    int X = 0, Y = 0;
    // The right and bottom of the box are exclusive, so X - 8 to X + 9 spans 17 pixels with X in
    // the middle.
    if (MapToDeviceXY(p, X, Y)) dc->Ellipse(X - 8, Y - 8, X + 9, Y + 9);
  }
  dc->SetBkMode(oldMode);
  dc->SelectObject(static_cast<CBrush*>(oldBrush));
  dc->SelectObject(oldPen);
}

void PuxDraw::ClearMarkers() {
  if (m_markers.empty()) return;
  if (PuxDrawHost* host = GetPuxDrawHost()) {
    std::vector<MapRect> rects;
    rects.reserve(m_markers.size());
    // Each marker is passed as a rectangle of zero size at its point, in map coordinates.
    for (const MapPoint& p : m_markers) rects.push_back(MapRect{p.x, p.y, p.x, p.y});
    host->InvalidateLayersInRects(rects);
    host->UpdateView();
  }
  // The list is emptied even without a host, when there is no view to repaint.
  m_markers.clear();
}

void PuxDraw::DrawBendMark(const MapPoint& p) { DrawEditMark(p, GetAppSettings().bendStyle, GetBendColor()); }

void PuxDraw::DrawEditMark(const MapPoint& p, int type, COLORREF color) {
  POINT d{};
  // A point that cannot be converted to device coordinates gets no mark.
  if (!m_pDC || !MapToDeviceXY(p, d.x, d.y)) return;
  ShiftToClipOrigin(&d, 1);
  CPen pen(PS_SOLID, DeviceLineWidth(1), color);
  CPen* oldPen = m_pDC->SelectObject(&pen);
  void* oldBrush = m_pDC->SelectStockObject(NULL_BRUSH);
  if (m_printing) {
    DrawEditMarkPrint(m_pDC, d.x, d.y, type, color, m_outputDpi);
  } else {
    DrawEditMarkScreen(m_pDC, d.x, d.y, type, color);
  }
  m_pDC->SelectObject(static_cast<CBrush*>(oldBrush));
  m_pDC->SelectObject(oldPen);
}

void PuxDraw::DrawNodeMark(const MapPoint& p) {
  POINT d{};
  if (!m_pDC || !MapToDeviceXY(p, d.x, d.y)) return;
  ShiftToClipOrigin(&d, 1);
  if (m_printing) {
    // The print form takes the node colour and DPI as arguments, unlike the screen form below,
    // which draws with whatever pen the caller has selected.
    DrawPointSymbolPrint(m_pDC, d.x, d.y, 0, GetNodeColor(), m_outputDpi);
    return;
  }
  const int X = d.x, Y = d.y;
  m_pDC->MoveTo(X - 3, Y - 3);
  // LineTo leaves out its end pixel, so a target of X + 4 ends the stroke at X + 3, matching the
  // start at X - 3.
  m_pDC->LineTo(X + 4, Y + 4);
  m_pDC->MoveTo(X - 3, Y + 3);
  m_pDC->LineTo(X + 4, Y - 4);
  void* oldBrush = m_pDC->SelectStockObject(NULL_BRUSH);
  m_pDC->Ellipse(X - 5, Y - 5, X + 6, Y + 6);
  m_pDC->SelectObject(static_cast<CBrush*>(oldBrush));
}

void PuxDraw::GetDefaultLabelFont(FontRecord&) const {}
void PuxDraw::SetLabelFace(FontRecord& font) {
  font.lf = LOGFONT{};
  // A negative height asks GDI for a character height of 13 pixels, not a cell height.
  font.lf.lfHeight = -13;
  font.lf.lfWeight = FW_NORMAL;
  font.lf.lfCharSet = SHIFTJIS_CHARSET;
  font.SetFaceName("ＭＳ Ｐゴシック"_sj);
}
void PuxDraw::SetGreyLabelFont(FontRecord& font) {
  // The face comes first because it clears the logical font; colour and background mode lie
  // outside that and are set after it.
  SetLabelFace(font);
  font.color = 0x808080;
  font.backMode = 1;
}
// A null window exempts none of the layer's windows from the refresh and names none to activate.
void PuxDraw::ShowSelectionAttributes() { RefreshLayerWindows(nullptr); }
void PuxDraw::RefreshLayerWindows(vn::CDialog* window) {
  if (m_pLayer && InstalledListWindowHooks().refresh) InstalledListWindowHooks().refresh(*m_pLayer, window);
}
bool PuxDraw::UsesVectorSymbols() const { return false; }
bool PuxDraw::GetLabelAnchor(int, POINT&) { return false; }
bool PuxDraw::IsPointInWindows(const POINT&) const { return false; }
void PuxDraw::Draw() {}
// The base Draw paints nothing, so it reports no translucency; a drawer that paints translucent
// content must override this.
bool PuxDraw::IsOpaqueInRect(const VcTransform&, const RECT&) const { return true; }
bool PuxDraw::UsesTranslucentFill() const { return false; }
bool PuxDraw::HasTranslucentStyle() const { return false; }
void PuxDraw::HideLayerWindows() {}
void PuxDraw::DestroyLayerWindows() {}
bool PuxDraw::IsAnyLayerWindowVisible() const { return false; }
// Zero margins add nothing around a feature; a drawer whose symbols or labels reach further must
// override this for repaints to cover them.
RECT PuxDraw::GetSymbolMarginsFor(const VectorDispInfo&, bool) const { return RECT{}; }
