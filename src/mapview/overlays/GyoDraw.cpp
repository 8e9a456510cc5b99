/*
 * Turns the outline tables into arcs and named areas, then draws the arcs as lines and the names
 * as labels. An area refers to its arcs by signed one-based numbers with 0 between rings;
 * AssembleRing follows these, and PrefectureLabelPoint joins the rings into one polygon to find
 * the label position. On screen that position is found at each draw, but when printing DrawNames
 * reads the anchors that UpdatePrefectureLabelAnchors must have stored beforehand. m_buffer is
 * scratch space shared by line drawing and label search, so its contents do not outlive a call.
 */
#include "mapview/overlays/GyoDraw.h"

#include <algorithm>
#include <cstdlib>

#include "mapview/overlays/OutlineTables.h"
#include "mapview/overlays/OverlayDrawCulling.h"
#include "geodesy/WebMercator.h"
#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "view/LineStyle.h"
#include "view/PolFill.h"

namespace {

constexpr double kGyoNoAnchor = -9999.0;

// The flag marks the first box of a union, so whatever `a` held before does not enter the result.
MapRect GyoUnion(const MapRect& a, const MapRect& b, bool first) {
  if (first) return b;
  MapRect r = a;
  WidenMapRect(r, b);
  return r;
}

}  // namespace

GyoDraw::GyoDraw() { Build(*BuiltInOutlineTables()); }

GyoDraw::GyoDraw(const OutlineTables& tables) { Build(tables); }

GyoDraw::~GyoDraw() = default;

// Points and references are flat lists without separators: each arc takes its count of x, y pairs
// and each area its count of references, from where the one before stopped. A miscounted entry
// would shift everything after it.
void GyoDraw::Build(const OutlineTables& tables) {
  m_arcs.resize(tables.kinds.size());
  std::size_t pos = 0;
  for (std::size_t i = 0; i < m_arcs.size(); ++i) {
    Arc& a = m_arcs[i];
    a.kind = tables.kinds[i];
    const std::size_t n = static_cast<std::size_t>(std::max<int>(tables.counts[i], 0));
    a.points.resize(n);
    for (MapPoint& p : a.points) {
      // The tables hold degrees times ten million: 1351234567 becomes 135.1234567.
      p.x = tables.points[pos] / 10000000.0;
      p.y = tables.points[pos + 1] / 10000000.0;
      pos += 2;
    }
    m_maxPoints = std::max(m_maxPoints, n);
  }
  std::size_t ref = 0;
  for (const OutlineArea& area : tables.areas) {
    // Cut to the end of the list, so a count that is too large yields a shorter area instead of a
    // read past the end.
    const std::size_t end = std::min(tables.refs.size(), ref + static_cast<std::size_t>(area.refCount));
    if (!area.name.empty()) {
      Prefecture p;
      p.name = area.name;
      for (std::size_t k = ref; k < end; ++k) p.refs.push_back(tables.refs[k]);
      m_prefectures.push_back(std::move(p));
    }
    // Moves on for nameless areas too, or the next named area would pick up their references.
    ref = end;
  }
  // Every anchor starts as none, so a print without a preceding anchor update shows no names.
  m_anchors.assign(m_prefectures.size() + 1, MapPoint{kGyoNoAnchor, kGyoNoAnchor});
  ComputeBoxes();
}

// Runs again after the Mercator change. Both unions restart from their first box, so no old degree
// values are left in the result.
void GyoDraw::ComputeBoxes() {
  // The last two arcs are remote islands that would stretch the extent over open ocean.
  const std::size_t inExtent = m_arcs.size() > 2 ? m_arcs.size() - 2 : m_arcs.size();
  for (std::size_t i = 0; i < m_arcs.size(); ++i) {
    Arc& a = m_arcs[i];
    double box[4] = {0, 0, 0, 0};
    GetPointsExtent(a.points.data(), static_cast<int>(a.points.size()), box);
    a.box = MapRect{box[0], box[1], box[2], box[3]};
    if (i < inExtent) m_extent = GyoUnion(m_extent, a.box, i == 0);
  }
  for (Prefecture& p : m_prefectures) {
    // The box covers the references before the first 0, that is the first ring; a list without a 0
    // is one ring and counts in full. For {3, -5, 0, 8} the arcs at index 2 and 4 are joined and
    // the one at index 7 is left out.
    const bool hasRingEnd = std::find(p.refs.begin(), p.refs.end(), 0) != p.refs.end();
    bool none = true;
    for (int r : p.refs) {
      if (r == 0) {
        if (hasRingEnd) break;
        continue;
      }
      const Arc& a = m_arcs[static_cast<std::size_t>(std::abs(r) - 1)];
      p.box = GyoUnion(p.box, a.box, none);
      none = false;
    }
  }
}

void GyoDraw::SetDefaults(GyoDispSettings& settings) {
  const int names = settings.names;
  settings = GyoDispSettings{};
  settings.names = names;
}

bool GyoDraw::SetSettings(const GyoDispSettings& settings) {
  if (settings == m_settings) return false;
  m_settings = settings;
  return true;
}

void GyoDraw::SetWebMercator() {
  // A second conversion would project metres as if they were degrees.
  if (m_mercator) return;
  m_mercator = true;
  for (Arc& a : m_arcs) LonLatArrayToMercator(a.points.data(), static_cast<int>(a.points.size()));
  ComputeBoxes();
}

void GyoDraw::DrawLines(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint) {
  if (!dc || t.sx == 0.0 || !m_settings.lines) return;
  BeginDraw(dc, t, client, paint);
  SetVisibleFromDevice(*this, paint, 4);
  CPen coast, boundary;
  // Both pens are made before the first arc is drawn, so if either style is of the drawn kind no
  // lines appear at all.
  if (CreateStylePen(m_settings.coastStyle, m_settings.coastColour, coast) == PEN_KIND_DRAWN ||
      CreateStylePen(m_settings.boundaryStyle, m_settings.boundaryColour, boundary) == PEN_KIND_DRAWN) {
    return;
  }
  // Sized anew at each draw, since PrefectureLabelPoint may have left the buffer shorter than the
  // longest arc.
  m_buffer.resize(std::max<std::size_t>(m_maxPoints, 1));
  for (const Arc& a : m_arcs) {
    if (a.points.empty() || IsRectOutside(a.box)) continue;
    const bool isBoundary = a.kind == 3;
    dc->SelectObject(isBoundary ? &boundary : &coast);
    const int n = MapPolylineToDevice(static_cast<int>(a.points.size()), a.points.data(), m_buffer.data());
    // An arc that shrinks to a single device point gives no polyline, so a pixel keeps it visible.
    if (n < 2) {
      dc->SetPixel(m_buffer[0].x, m_buffer[0].y, isBoundary ? m_settings.boundaryColour : m_settings.coastColour);
    } else {
      dc->Polyline(m_buffer.data(), n);
    }
  }
  dc->SelectStockObject(BLACK_PEN);
}

// Each arc contributes its points except the last, because the next arc is expected to begin
// there; the end of the last arc then closes the ring. A positive reference runs the arc forwards,
// a negative one backwards.
std::size_t GyoDraw::AssembleRing(const Prefecture& p, std::size_t k, std::vector<POINT>& buffer) const {
  const std::size_t start = buffer.size();
  const double ux = GetUnitsPerPixelX(), uy = GetUnitsPerPixelY();
  MapPoint last{0.0, 0.0};
  bool any = false;
  const MapPoint* closing = nullptr;
  auto keep = [&](const MapPoint& q) {
    // Leaves out a point that is less than a pixel from the last kept one in both directions. The
    // distances are in map units, so the units per pixel must match the current transform.
    if (any && std::abs(q.x - last.x) < ux && std::abs(q.y - last.y) < uy) return;
    POINT d{0, 0};
    MapXYToDevice(q.x, q.y, d);
    buffer.push_back(d);
    last = q;
    any = true;
  };
  for (; k < p.refs.size() && p.refs[k] != 0; ++k) {
    const int r = p.refs[k];
    const Arc& a = m_arcs[static_cast<std::size_t>(std::abs(r) - 1)];
    const std::size_t n = a.points.size();
    if (n == 0) continue;
    if (r > 0) {
      for (std::size_t i = 0; i + 1 < n; ++i) keep(a.points[i]);
      closing = &a.points[n - 1];
    } else {
      for (std::size_t i = n - 1; i >= 1; --i) keep(a.points[i]);
      closing = &a.points[0];
    }
  }
  if (closing) {
    POINT d{0, 0};
    // Added without the distance test, so that the ring ends exactly on its closing point.
    MapXYToDevice(closing->x, closing->y, d);
    buffer.push_back(d);
  }
  // A closed triangle already takes four points. Anything shorter encloses no area and is removed,
  // leaving earlier rings in the buffer untouched.
  if (buffer.size() - start < 4) buffer.resize(start);
  // Steps over the 0 that ended the ring, or stays at the end of the list, which ends the caller's
  // loop.
  return k < p.refs.size() ? k + 1 : k;
}

bool GyoDraw::PrefectureLabelPoint(int index, POINT& out) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_prefectures.size()) return false;
  const Prefecture& p = m_prefectures[static_cast<std::size_t>(index)];
  m_buffer.clear();
  std::size_t k = 0;
  bool firstRing = true;
  while (k < p.refs.size()) {
    const std::size_t before = m_buffer.size();
    const POINT connect = before ? m_buffer.back() : POINT{0, 0};
    k = AssembleRing(p, k, m_buffer);
    if (m_buffer.size() == before) continue;
    // Returns to the point the path left from, so the link to this ring is run once each way and
    // encloses no area. With rings A and B the path is A0..A0, B0..B0, A0, and a third ring starts
    // from A0 again.
    if (!firstRing) m_buffer.push_back(connect);
    firstRing = false;
  }
  CPolFill fill;
  // The search is tied to m_client, which DrawNames and UpdatePrefectureLabelAnchors both set
  // before they get here.
  fill.Init(m_client);
  return fill.FindLabelPoint(m_buffer.data(), static_cast<int>(m_buffer.size()), out);
}

void GyoDraw::DrawNames(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint) {
  if (!dc || t.sx == 0.0 || !m_settings.names || t.scaleDenominator >= kGyoNameScaleLimit) return;
  BeginDraw(dc, t, client, paint);
  SetVisibleFromDevice(*this, client, 0);
  CFont font;
  CreateFontByHeight(-13, 400, "ＭＳ ゴシック"_sj, font);
  CFont* oldFont = dc->SelectObject(&font);
  const COLORREF oldText = dc->SetTextColor(m_settings.nameColour);
  const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
  const int oldMode = dc->SetBkMode(OPAQUE);
  const unsigned oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  for (std::size_t i = 0; i < m_prefectures.size(); ++i) {
    const Prefecture& p = m_prefectures[i];
    if (IsRectOutside(p.box)) continue;
    POINT at{0, 0};
    if (m_printing) {
      const MapPoint& a = m_anchors[i + 1];
      if (a.x == kGyoNoAnchor && a.y == kGyoNoAnchor) continue;
      MapXYToDevice(a.x, a.y, at);
    } else if (!PrefectureLabelPoint(static_cast<int>(i), at)) {
      continue;
    }
    if (!GetNoShift()) {
      at.x -= m_clip.left;
      at.y -= m_clip.top;
    }
    const SIZE size = dc->GetTextExtent(p.name);
    // The text hangs from its top edge, so half its height is taken off to centre it on the point.
    dc->TextOut(at.x, at.y - size.cy / 2, p.name);
  }
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldMode);
  dc->SetBkColor(oldBk);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldFont);
}

void GyoDraw::UpdatePrefectureLabelAnchors(const VcTransform& t, const MapRect& rect) {
  if (!m_settings.names || t.scaleDenominator >= kGyoNameScaleLimit || t.sx == 0.0) return;
  SetTransform(t);
  // AssembleRing thins points by these values, so they have to follow the print transform as well.
  if (t.sx != 0.0 && t.sy != 0.0) {
    m_unitsPerPixel[0] = 1.0 / t.sx;
    m_unitsPerPixel[1] = 1.0 / std::abs(t.sy);
  }
  SetVisibleMapRect(rect);
  RECT device{};
  MapRectToDevice(rect, device);
  m_client = device;
  m_anchors.resize(m_prefectures.size() + 1, MapPoint{kGyoNoAnchor, kGyoNoAnchor});
  for (std::size_t i = 0; i < m_prefectures.size(); ++i) {
    if (IsRectOutside(m_prefectures[i].box)) continue;
    POINT at{0, 0};
    MapPoint m{kGyoNoAnchor, kGyoNoAnchor};
    // Kept in map units, which DrawNames converts with its own transform. If no label point is
    // found, the none value replaces an anchor left by an earlier print.
    if (PrefectureLabelPoint(static_cast<int>(i), at)) DeviceToMap(at, m);
    m_anchors[i + 1] = m;
  }
}
