// The tool base's drawing: XOR rubber bands and marks in the view's back buffer, and the overlays the tools
// draw into a paint.
#include <algorithm>
#include <vector>

#include "mapview/PuxView.h"
#include "platform/draw/Dc.h"
#include "tools/VcTool.h"
#include "view/track/VcTrack.h"

namespace {

// Draws the temporary feedback of the tools, converting map coordinates to device pixels through
// the track. The methods that obtain their own DC go through GetXorDC and mostly draw in XOR, so
// repeating a call with the same points and transform removes the mark. The remaining methods draw
// into a DC supplied by the caller, and apart from XorFanLines they do so in plain colour.
// ToolPenScope carries the pen, brush and raster operation for nearly all of them and restores the
// DC afterwards.
constexpr COLORREF kBandGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kMarkGreen = RGB(0x00, 0xFF, 0x00);
constexpr COLORREF kMarkMagenta = RGB(0xFF, 0x00, 0xFF);
constexpr int kBandWidth = 3;

// Selects a pen and the hollow brush in a raster operation for one drawing, and puts the old state back.
class ToolPenScope {
 public:
  ToolPenScope(CDC* dc, int width, COLORREF colour, int rop) : m_dc(dc), m_pen(PS_SOLID, width, colour) {
    m_oldRop = dc->SetROP2(rop);
    m_oldPen = dc->SelectObject(&m_pen);
    // The hollow brush keeps Rectangle and Ellipse to their outlines; a filled brush would cover
    // or invert the map inside.
    m_oldBrush = dc->SelectObject(CBrush::Stock(NULL_BRUSH));
  }
  // Runs before m_pen is destroyed, so the pen is no longer selected when it is deleted. The DC
  // must outlive this object; callers that own the DC declare it first, and locals are destroyed
  // in reverse order.
  ~ToolPenScope() {
    m_dc->SelectObject(m_oldBrush);
    m_dc->SelectObject(m_oldPen);
    m_dc->SetROP2(m_oldRop);
  }
  // A copy would restore the DC a second time.
  ToolPenScope(const ToolPenScope&) = delete;
  ToolPenScope& operator=(const ToolPenScope&) = delete;

 private:
  CDC* m_dc;
  CPen m_pen;
  CPen* m_oldPen = nullptr;
  CBrush* m_oldBrush = nullptr;
  int m_oldRop = R2_COPYPEN;
};

void ToolSegment(CDC* dc, const POINT& a, const POINT& b) {
  dc->MoveTo(a.x, a.y);
  dc->LineTo(b.x, b.y);
}

// The x of a point mark: two diagonals through the point.
void ToolCrossStrokes(CDC* dc, const POINT& p) {
  // LineTo leaves out its end pixel, so -3 to +4 covers -3 to +3, seven pixels centred on the
  // point.
  ToolSegment(dc, POINT{p.x - 3, p.y - 3}, POINT{p.x + 4, p.y + 4});
  ToolSegment(dc, POINT{p.x - 3, p.y + 3}, POINT{p.x + 4, p.y - 4});
}

void ToolPointMarkStrokes(CDC* dc, const POINT& p) {
  ToolCrossStrokes(dc, p);
  // The right and bottom edges are exclusive, hence +6 against -5 to keep the circle centred.
  dc->Ellipse(p.x - 5, p.y - 5, p.x + 6, p.y + 6);
}

}  // namespace

// Returns null without a view, a track or a transform. Callers test the result before using
// m_pTrack, so that test also guards the pointer.
std::unique_ptr<CDC> VcTool::GetXorDC() {
  if (!m_pView || !m_pTrack || !m_pTrack->HasTransform()) return nullptr;
  // Pending paints first, or they would paint over the band.
  m_pView->UpdateViewNow();
  return m_pView->GetPreparedClientDC();
}

// Toggles the band: XOR with 0x80 turns a channel of 0xFF into 0x7F, and a second call turns it
// back. To move a band, repeat the call with the old points first, then call it with the new ones.
void VcTool::XorLine(const MapPoint& a, const MapPoint& b) {
  std::unique_ptr<CDC> dc = GetXorDC();
  POINT pa, pb;
  if (!dc || !m_pTrack->MapToDevice(a, pa) || !m_pTrack->MapToDevice(b, pb)) return;
  // A band of no length shows nothing (the round caps of the wide pen would leave a dot).
  if (pa == pb) return;
  ToolPenScope pen(dc.get(), kBandWidth, kBandGrey, R2_XORPEN);
  ToolSegment(dc.get(), pa, pb);
}

void VcTool::XorRect(const MapRect& r) {
  std::unique_ptr<CDC> dc = GetXorDC();
  RECT d;
  if (!dc || !m_pTrack->MapRectToDevice(r, d)) return;
  ToolPenScope pen(dc.get(), kBandWidth, kBandGrey, R2_XORPEN);
  dc->Rectangle(d);
}

void VcTool::XorRectBetween(const MapPoint& a, const MapPoint& b) {
  // Sorts the corners so that a drag in any direction gives the same rectangle: (5, 2) and (1, 8)
  // become 1, 2, 5, 8.
  XorRect(MapRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
}

void VcTool::DrawQuad(const MapPoint quad[4], COLORREF colour) {
  std::unique_ptr<CDC> dc = GetXorDC();
  if (!dc) return;
  POINT d[5];
  for (int i = 0; i < 4; ++i) m_pTrack->MapToDevice(quad[i], d[i]);
  // Polyline does not close a figure by itself, so the first corner is repeated.
  d[4] = d[0];
  // Colour 0 selects the removable grey XOR band, so black cannot be requested as a plain colour.
  // Any other value overwrites the pixels, and a second call does not remove it.
  ToolPenScope pen(dc.get(), kBandWidth, colour == 0 ? kBandGrey : colour, colour == 0 ? R2_XORPEN : R2_COPYPEN);
  dc->Polyline(d, 5);
}

void VcTool::DrawCrossHair(const MapPoint& p, COLORREF colour) {
  std::unique_ptr<CDC> dc = GetXorDC();
  POINT d;
  if (!dc || !m_pTrack->MapToDevice(p, d)) return;
  const COLORREF c = colour == 0 ? kMarkGreen : colour;
  const int rop = colour == 0 ? R2_XORPEN : R2_COPYPEN;
  {
    // The inner block ends this pen's scope before the wider one for the circle is selected, so
    // the two restore in order.
    ToolPenScope pen(dc.get(), 1, c, rop);
    ToolSegment(dc.get(), POINT{d.x, d.y - 11}, POINT{d.x, d.y + 12});
    ToolSegment(dc.get(), POINT{d.x - 11, d.y}, POINT{d.x + 12, d.y});
  }
  ToolPenScope pen(dc.get(), 2, c, rop);
  dc->Ellipse(d.x - 6, d.y - 6, d.x + 7, d.y + 7);
}

void VcTool::XorPointMark(const MapPoint& p) {
  std::unique_ptr<CDC> dc = GetXorDC();
  POINT d;
  if (!dc || !m_pTrack->MapToDevice(p, d)) return;
  ToolPenScope pen(dc.get(), 1, kMarkGreen, R2_XORPEN);
  ToolPointMarkStrokes(dc.get(), d);
}

void VcTool::XorCrossMark(const MapPoint& p) {
  std::unique_ptr<CDC> dc = GetXorDC();
  POINT d;
  if (!dc || !m_pTrack->MapToDevice(p, d)) return;
  ToolPenScope pen(dc.get(), 1, kMarkGreen, R2_XORPEN);
  ToolCrossStrokes(dc.get(), d);
}

// Uses the caller's DC and draws to m_current. Erase the old fan before m_current changes, or the
// second pass will not hit the same pixels.
void VcTool::XorFanLines(CDC* dc, const std::vector<MapPoint>& points) const {
  POINT to;
  if (!dc || points.empty() || !m_pTrack || !m_pTrack->MapToDevice(m_current, to)) return;
  ToolPenScope pen(dc, kBandWidth, kBandGrey, R2_XORPEN);
  for (const MapPoint& p : points) {
    POINT from;
    if (m_pTrack->MapToDevice(p, from)) ToolSegment(dc, from, to);
  }
}

void VcTool::DrawPolyline(CDC* dc, const MapPoint* points, int count, COLORREF colour, bool marks) const {
  // Rejecting counts below 1 also keeps a negative count from becoming a huge vector size in the
  // cast.
  if (!dc || !points || count < 1 || !m_pTrack || !m_pTrack->HasTransform()) return;
  std::vector<POINT> d(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) m_pTrack->MapToDevice(points[i], d[i]);
  if (count >= 2) {
    ToolPenScope pen(dc, kBandWidth, colour, R2_COPYPEN);
    dc->Polyline(d.data(), count);
  }
  if (!marks) return;
  // Drawn after the line so that the crosses lie on top; a single point gets its cross although it
  // has no line.
  ToolPenScope pen(dc, 1, kMarkMagenta, R2_COPYPEN);
  for (const POINT& p : d) ToolCrossStrokes(dc, p);
}

void VcTool::DrawPolygon(CDC* dc, const MapPoint* points, int count, COLORREF colour) const {
  if (!dc || !points || count < 3 || !m_pTrack || !m_pTrack->HasTransform()) return;
  std::vector<POINT> d(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) m_pTrack->MapToDevice(points[i], d[i]);
  CPen pen(PS_SOLID, kBandWidth, colour);
  CBrush hatch;
  hatch.CreateHatchBrush(HS_DIAGCROSS, colour);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&hatch);
  // Transparent mode lets the map show between the hatch lines; opaque mode would fill the gaps
  // with the background colour.
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->Polygon(d.data(), count);
  dc->SetBkMode(oldMode);
  // Pen and brush are deselected before these locals are destroyed at the end of the method.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void VcTool::DrawPointMark(CDC* dc, const MapPoint& p, COLORREF colour) const {
  POINT d;
  if (!dc || !m_pTrack || !m_pTrack->MapToDevice(p, d)) return;
  ToolPenScope pen(dc, 1, colour, R2_COPYPEN);
  ToolPointMarkStrokes(dc, d);
}

void VcTool::DrawMoveMarks(CDC* dc, const std::vector<MapPoint>& points, int dx, int dy) const {
  if (!dc || !m_pTrack || !m_pTrack->HasTransform()) return;
  // Six strokes make one bold X.
  static constexpr int kStrokes[6][4] = {{-6, -5, 6, 7},  {-6, -6, 7, 7},  {-5, -6, 7, 6},
                                         {-6, 5, 6, -7},  {-6, 6, 7, -7},  {-5, 6, 7, -6}};
  ToolPenScope pen(dc, 1, kMarkMagenta, R2_COPYPEN);
  for (const MapPoint& p : points) {
    POINT d;
    if (!m_pTrack->MapToDevice(p, d)) continue;
    // The offset is in pixels and is added after the conversion, so it does not scale with the
    // map. A point at (100, 50) with dx 10 and dy 0 gets its first stroke from (104, 45) to (116,
    // 57).
    d.x += dx;
    d.y += dy;
    for (const auto& s : kStrokes) ToolSegment(dc, POINT{d.x + s[0], d.y + s[1]}, POINT{d.x + s[2], d.y + s[3]});
  }
}
