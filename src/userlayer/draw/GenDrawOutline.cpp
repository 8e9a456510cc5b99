// The shapes the move and rotate tools draw for points and annotations at a trial offset and angle, and
// the areas to repaint for them; at no offset they give the map rectangle a mark or a text covers.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "platform/draw/Dc.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "util/Geometry.h"
#include "view/marks/MarkLib.h"
#include "view/PuxDrawHost.h"


// Places a mark or an annotation in device pixels at a trial offset and angle, then draws it,
// bounds it for repainting, or converts its bounds back to map units. Points go through
// BuildPointOutline, which sizes the mark from the map scale, into BuildMarkOutline, which rotates
// it and splits it into polylines. Annotations start from GetAnnotationTextFrame, whose corners
// are either shifted and enlarged for repainting or converted one by one for the map extent. Areas
// for repainting include the viewport origin; map extents are worked out without it.
int GenDraw::BuildMarkOutline(const MapPoint& position, double dx, double dy, double angle, double scale, int code,
                              std::vector<POINT>& points, std::vector<int>& counts) const {
  points.clear();
  counts.clear();
  int X = 0, Y = 0;
  if (!MapXYToDeviceXY(position.x + dx, position.y + dy, X, Y)) return 0;
  int n = 0;
  const FPOINT* outline = IsVectorMark(code) ? GetVectorMarkOutline(code, &n) : nullptr;
  // A code that is no vector mark, or one whose outline is empty, is drawn as the dart, so a shape
  // is still shown.
  if (!outline || n <= 0) {
    outline = kDartOutline;
    n = kDartPoints;
  }
  const double c = std::cos(angle), s = std::sin(angle);
  int gathered = 0;
  for (int i = 0; i < n; ++i) {
    const double u = outline[i].x, v = outline[i].y;
    // An x above 99 is a separator, not a vertex: it closes the polyline gathered so far. A
    // separator with nothing before it adds a count of 0, which is why callers also test for an
    // empty point list.
    if (u > 99.0) {
      counts.push_back(gathered);
      gathered = 0;
      continue;
    }
    // Outline y points up and device y down, hence the minus on v. A positive angle, in radians,
    // turns the mark clockwise on screen. At angle 0 and scale 2 the vertex (3, 4) lands at X + 6,
    // Y - 8.
    points.push_back(POINT{RoundHalfAwayFromZero(X + std::round(scale * (u * c + v * s))),
                           RoundHalfAwayFromZero(Y + std::round(scale * (u * s - v * c)))});
    ++gathered;
  }
  // Points after the last separator belong to no polyline.
  points.resize(points.size() - static_cast<std::size_t>(gathered));
  return static_cast<int>(counts.size());
}

int GenDraw::BuildPointOutline(int point, int code, double dx, double dy, double angle, std::vector<POINT>& points,
                               std::vector<int>& counts) const {
  points.clear();
  counts.clear();
  const GenTable<GENPNT>& t = m_gen->Points();
  const double m = MetresPerPixel();
  // Written as a negated comparison so that a NaN scale is refused along with zero and negative
  // ones.
  if (!t.IsIndex(point) || !(m > 0.0)) return 0;
  // One outline unit stands for 100 metres on the ground, so the mark grows as the map is zoomed
  // in: at 2 metres per pixel a unit is 50 pixels.
  return BuildMarkOutline(MapPoint{t[point].x, t[point].y}, dx, dy, angle, 100.0 / m, code, points, counts);
}

bool GenDraw::GetPointOutlineRect(CDC* dc, int point, int code, double dx, double dy, double angle,
                                  RECT& out) const {
  std::vector<POINT> points;
  std::vector<int> counts;
  if (BuildPointOutline(point, code, dx, dy, angle, points, counts) == 0 || points.empty()) return false;
  // The outline is in the coordinates handed to the dc's drawing calls; adding the viewport origin
  // gives the place where the pixels really fall. Without a dc the origin counts as (0, 0).
  const POINT origin = dc ? dc->GetViewportOrg() : POINT{};
  for (POINT& p : points) {
    p.x = RoundHalfAwayFromZero(static_cast<double>(p.x) + origin.x);
    p.y = RoundHalfAwayFromZero(static_cast<double>(p.y) + origin.y);
  }
  RECT r{};
  GetIntPointsExtent(points.data(), static_cast<int>(points.size()), &r);
  // One pixel is added on each side, so an extent of 10 to 20 becomes 9 to 21.
  out = RECT{RoundHalfAwayFromZero(r.left - 1.0), RoundHalfAwayFromZero(r.top - 1.0),
             RoundHalfAwayFromZero(r.right + 1.0), RoundHalfAwayFromZero(r.bottom + 1.0)};
  return true;
}

void GenDraw::DrawPointOutline(CDC* dc, int point, int code, double dx, double dy, double angle) const {
  std::vector<POINT> points;
  std::vector<int> counts;
  const int n = BuildPointOutline(point, code, dx, dy, angle, points, counts);
  // The pen and drawing mode are those the caller has selected into dc.
  if (dc && n > 0) dc->PolyPolyline(points.data(), counts.data(), n);
}

bool GenDraw::GetPointOutlineExtent(int point, MapRect& out) const {
  const GenTable<GENPNT>& t = m_gen->Points();
  if (!t.IsIndex(point)) return false;
  // The extent must follow the mark that is on display, which is the class mark while the layer is
  // shown classified.
  const int code = IsClassifiedDisplay() ? t[point].classMark : t[point].mark;
  std::vector<POINT> points;
  std::vector<int> counts;
  if (BuildPointOutline(point, code, 0.0, 0.0, 0.0, points, counts) == 0 || points.empty()) return false;
  RECT r{};
  GetIntPointsExtent(points.data(), static_cast<int>(points.size()), &r);
  return DeviceRectToMap(r, out);
}

bool GenDraw::GetAnnotationTextFrame(CDC* dc, int feature, double dx, double dy, double angle, POINT out[5]) {
  LOGFONT font;
  POINT p0;
  SIZE extent;
  std::string text;
  // p0 is the text's starting corner, bottom left when unrotated, and extent is its unrotated size
  // in pixels.
  if (!BuildAnnotationText(dc, feature, dx, dy, angle, true, font, p0, extent, text)) return false;
  // The escapement is in tenths of a degree, and the integer division keeps whole degrees: 455
  // gives 45.
  const double a = (font.lfEscapement / 10) * 3.14159265358979323846 / 180.0;
  const int cx = extent.cx, cy = extent.cy;
  const double c = std::cos(a), s = std::sin(a);
  // In doubles, so that a frame far off the map saturates instead of wrapping round.
  auto at = [](double base, double offset) { return RoundHalfAwayFromZero(base + std::round(offset)); };
  // Corners run from p0 up the text's height, along its width and back down. With p0 (100, 200),
  // extent 40 by 10 and no rotation they are (100, 190), (140, 190) and (140, 200).
  const POINT p1{at(p0.x, -cy * s), at(p0.y, -cy * c)};
  const POINT p3{at(p0.x, cx * c), at(p0.y, -cx * s)};
  // Built from the rounded p1 and p3 with the same offsets, so that opposite sides stay equal to
  // the pixel.
  const POINT p2{at(p1.x, cx * c), at(p3.y, -cy * c)};
  out[0] = p0;
  out[1] = p1;
  out[2] = p2;
  out[3] = p3;
  out[4] = p0;
  return true;
}

bool GenDraw::GetAnnotationFrame(CDC* dc, int feature, double dx, double dy, double angle, POINT out[5]) {
  if (!GetAnnotationTextFrame(dc, feature, dx, dy, angle, out)) return false;
  const POINT origin = dc->GetViewportOrg();
  for (int i = 0; i < 5; ++i) {
    out[i].x = RoundHalfAwayFromZero(static_cast<double>(out[i].x) + origin.x);
    out[i].y = RoundHalfAwayFromZero(static_cast<double>(out[i].y) + origin.y);
  }
  // Enlarging comes after the shift, on corners already in their final coordinates.
  EnlargeAnnotationFrame(out);
  return true;
}

void GenDraw::EnlargeAnnotationFrame(POINT frame[5]) {
  double cx = 0.0, cy = 0.0;
  for (int i = 0; i < 4; ++i) {
    cx += frame[i].x;
    cy += frame[i].y;
  }
  cx /= 4.0;
  cy /= 4.0;
  // Side 0-1 is the text height, so the margin follows the font size whatever the rotation.
  const double margin =
      std::hypot(static_cast<double>(frame[1].x) - frame[0].x, static_cast<double>(frame[1].y) - frame[0].y) / 3.0;
  for (int i = 0; i < 4; ++i) {
    const double direction = std::atan2(frame[i].y - cy, frame[i].x - cx);
    // Each corner moves outwards along its diagonal. For a 30 by 30 frame the margin is 10, and
    // the corner (100, 200) with centre (115, 185) moves by 7 each way to (93, 207).
    frame[i].x = RoundHalfAwayFromZero(frame[i].x + std::trunc(std::cos(direction) * margin));
    frame[i].y = RoundHalfAwayFromZero(frame[i].y + std::trunc(std::sin(direction) * margin));
  }
  // The closing point is taken from the moved corner, otherwise the frame would not close.
  frame[4] = frame[0];
}

bool GenDraw::GetAnnotationExtent(int feature, MapRect& out) {
  const GenTable<GENTXT>& t = m_gen->Texts();
  if (!t.IsIndex(feature)) return false;
  // The anchor is stored first, so when the text can't be measured the caller gets false but still
  // has a rectangle of no size at the annotation.
  out = MapRect{t[feature].x, t[feature].y, t[feature].x, t[feature].y};
  // Held outside the if, because dc points into it until the frame has been measured.
  std::unique_ptr<CDC> client;
  if (PuxDrawHost* host = GetPuxDrawHost()) client = host->GetPreparedClientDC();
  CDC measure;
  CDC* dc = client ? client.get() : &measure;
  POINT frame[5];
  if (!GetAnnotationTextFrame(dc, feature, 0.0, 0.0, 0.0, frame)) return false;
  MapRect r{};
  for (int i = 0; i < 5; ++i) {
    MapPoint m;
    if (!DeviceToMap(frame[i], m)) return false;
    if (i == 0) {
      r = MapRect{m.x, m.y, m.x, m.y};
    } else {
      WidenMapRect(r, MapRect{m.x, m.y, m.x, m.y});
    }
  }
  out = r;
  return true;
}

void GenDraw::DrawAnnotationPreview(CDC* dc, int feature, double dx, double dy, double angle) {
  if (!dc) return;
  // The frame functions take p0 as the bottom left corner, so the preview must be drawn with that
  // alignment to fill the same frame.
  const unsigned oldAlign = dc->SetTextAlign(TA_BOTTOM | TA_LEFT);
  DrawAnnotationText(dc, feature, dx, dy, angle);
  dc->SetTextAlign(oldAlign);
}
