/*
 * Keeps a hand-placed image as four corners and turns every placement, edit and registration into
 * new corner values, from which DrawImage warps the picture. The corners run lower left, upper
 * left, upper right, lower right. An interactive zoom or rotation first sets the centre and saves
 * the corners, then calls Zoom or Rotate as often as it likes, each call starting again from the
 * saved set. Rotation and two-point registration compute in device coordinates through the layer's
 * transform, which DrawImage sets. Most other changes end in CornersChanged, which refreshes the
 * extent and counts one modification.
 */
#include "raster/ImgMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "geodesy/Distance.h"
#include "geodesy/GeoTypes.h"
#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"
#include "picture/ImageRender.h"
#include "platform/Sjis.h"
#include "platform/draw/GdiObjects.h"
#include "platform/MessageBox.h"
#include "layer/LayerUi.h"
#include "raster/ImgMapUndo.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// The scale dialog's answers, kept for the next image while the program runs.
struct ScaleChoice {
  int scale = 500;
  // 0 until a picture or the dialog supplies one; PlaceByScaleAndDpi divides by it and so refuses
  // anything not positive.
  int dpi = 0;
  int plane = 0;  // 0 geographic, 1 plane rectangular
  int zone = 0;
};
ScaleChoice g_scaleChoice;

// Two source points closer than this on the screen fix no turn and no scale.
constexpr double kMinRegisterSpan = 1.0;

constexpr COLORREF kImgMapBoundary = RGB(0x80, 0x80, 0x80);

}  // namespace

// Both logs must be ImgMapUndo objects, because GetImageUndo and GetImageRedo cast to that type
// without a check.
ImgMap::ImgMap() { SetUndoLogs(std::make_unique<ImgMapUndo>(this), std::make_unique<ImgMapUndo>(this)); }

ImgMap::~ImgMap() = default;

ImgMapUndo* ImgMap::GetImageUndo() const { return static_cast<ImgMapUndo*>(GetUndoLog()); }
ImgMapUndo* ImgMap::GetImageRedo() const { return static_cast<ImgMapUndo*>(GetRedoLog()); }

// The count moves only after a group was applied. Undo takes back the one that the edit added in
// CornersChanged and redo adds it again, so undoing every edit brings the count back to where it
// began.
bool ImgMap::UndoPlacement(bool redo, std::vector<MapRect>& rects) {
  ImgMapUndo* log = redo ? GetImageRedo() : GetImageUndo();
  if (!log || !log->ApplyLastGroup(rects)) return false;
  SetModifiedCount(GetModifiedCount() + (redo ? 1 : -1));
  return true;
}

// ---- Corners ----------------------------------------------------------------------------------------------

void ImgMap::GetCorners(MapPoint (&out)[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = m_corners[i];
}

void ImgMap::CornersChanged() {
  UpdateExtent();
  SetModifiedCount(GetModifiedCount() + 1);
}

void ImgMap::MoveEdge(int n, double dx, double dy) {
  if (n < 0 || n > 3) return;
  // The modulo closes the ring: edge 3 moves corners 3 and 0. The other two corners stay, so the
  // image is stretched or sheared.
  for (int i : {n, (n + 1) % 4}) {
    m_corners[i].x += dx;
    m_corners[i].y += dy;
  }
  CornersChanged();
}

void ImgMap::Move(double dx, double dy) {
  for (MapPoint& p : m_corners) {
    p.x += dx;
    p.y += dy;
  }
  CornersChanged();
}

void ImgMap::SaveCorners() {
  for (int i = 0; i < 4; ++i) m_savedCorners[i] = m_corners[i];
}

void ImgMap::RestoreCorners() {
  for (int i = 0; i < 4; ++i) m_corners[i] = m_savedCorners[i];
}

// With centre x 10 and a saved corner at 14, a factor of 1.5 gives 16; a following call with 2
// gives 18, not 22, because it starts from the saved corner again.
void ImgMap::Zoom(double fx, double fy) {
  for (int i = 0; i < 4; ++i) {
    const MapPoint& s = m_savedCorners[i];
    m_corners[i] = MapPoint{m_centre.x + fx * (s.x - m_centre.x), m_centre.y + fy * (s.y - m_centre.y)};
  }
  UpdateExtent();
}

// Turns in device coordinates, so the image keeps its shape on the screen even where a map unit
// has different lengths along x and y. Without a device position for the centre the saved corners
// stand unturned.
void ImgMap::Rotate(double radians) {
  RestoreCorners();
  MapPoint c;
  if (!MapToDeviceF(m_centre, c)) {
    UpdateExtent();
    return;
  }
  const double cs = std::cos(radians), sn = std::sin(radians);
  for (MapPoint& p : m_corners) {
    MapPoint d;
    if (!MapToDeviceF(p, d)) continue;
    // Device y grows downwards, so this ordinary rotation formula appears clockwise for a positive
    // angle.
    const MapPoint turned{c.x + (d.x - c.x) * cs - (d.y - c.y) * sn, c.y + (d.x - c.x) * sn + (d.y - c.y) * cs};
    DeviceToMapF(turned, p);
  }
  UpdateExtent();
}

bool ImgMap::RegisterByPoints(int kind, const std::vector<MapPoint>& points) {
  if (IsReadOnly() || HasLockedFeatures()) return false;
  if (kind != REGISTER_ONE_POINT && kind != REGISTER_TWO_POINTS) return true;
  const std::size_t needed = kind == REGISTER_ONE_POINT ? 2 : 4;
  if (points.size() < needed) return false;
  MapPoint s1, d1, s2, d2;
  if (kind == REGISTER_TWO_POINTS) {
    // All four points are converted and checked before the question is asked, so a registration
    // that cannot work neither bothers the user nor opens an undo group.
    if (!MapToDeviceF(points[0], s1) || !MapToDeviceF(points[1], d1) || !MapToDeviceF(points[2], s2) ||
        !MapToDeviceF(points[3], d2)) {
      return false;
    }
    if (std::hypot(s2.x - s1.x, s2.y - s1.y) < kMinRegisterSpan ||
        std::hypot(d2.x - d1.x, d2.y - d1.y) < kMinRegisterSpan) {
      return false;
    }
  }
  const std::string question =
      FormatMessageText("［%s点で位置合せ］を実行しますか？"_sj, kind == REGISTER_ONE_POINT ? "１"_sj : "２"_sj);
  if (vn::AfxMessageBox(question, vn::MB_YESNO) != vn::IDYES) return false;

  ImgMapUndo* undo = GetImageUndo();
  if (kind == REGISTER_ONE_POINT) {
    undo->BeginGroup("画像を１点で位置合せ"_sj, true);
    // The corners must be logged before they move, or undo would bring back the new position. The
    // group is opened only after Yes, so a refusal leaves no empty step in the log.
    undo->LogCorners();
    Move(points[1].x - points[0].x, points[1].y - points[0].y);
    return true;
  }
  // Scale and turn that carry the source segment onto the destination segment. For sources
  // (100,100), (200,100) and destinations (50,50), (50,250), k is 2 and theta 90 degrees, so cs is
  // 0 and sn is 2. The second source, 100 to the right of the first, then lands at (50, 50 + 200),
  // its destination. The span test above keeps the divisor from being zero.
  const double k = std::hypot(d2.x - d1.x, d2.y - d1.y) / std::hypot(s2.x - s1.x, s2.y - s1.y);
  const double theta = std::atan2(d2.y - d1.y, d2.x - d1.x) - std::atan2(s2.y - s1.y, s2.x - s1.x);
  const double cs = k * std::cos(theta), sn = k * std::sin(theta);
  undo->BeginGroup("画像を２点で位置合せ"_sj, true);
  undo->LogCorners();
  for (MapPoint& p : m_corners) {
    MapPoint d;
    if (!MapToDeviceF(p, d)) continue;
    const double x = d.x - s1.x, y = d.y - s1.y;
    DeviceToMapF(MapPoint{d1.x + x * cs - y * sn, d1.y + x * sn + y * cs}, p);
  }
  CornersChanged();
  return true;
}

// ---- Placement ---------------------------------------------------------------------------------------------

void ImgMap::PlaceInView(const ImgMapView& view) {
  const int w = m_dib.Width(), h = m_dib.Height();
  MapRect r{0.0, 0.0, static_cast<double>(w), static_cast<double>(h)};
  view.FitImageRect(w, h, r);
  // This order is what MoveEdge relies on: corners 0 and 1 form the left edge, 1 and 2 the top.
  m_corners[0] = {r.xmin, r.ymin};
  m_corners[1] = {r.xmin, r.ymax};
  m_corners[2] = {r.xmax, r.ymax};
  m_corners[3] = {r.xmax, r.ymin};
  CornersChanged();
}

bool ImgMap::PlaceByScaleAndDpi(const ImgMapView& view) {
  const std::string& resolution = GetResolution();
  // A resolution known from the picture, such as "300dpi", replaces the remembered one as the
  // dialog's starting value; atoi stops at the letters.
  if (resolution.size() > 5 && EqualNoCaseSjis(resolution.substr(resolution.size() - 3), "dpi")) {
    g_scaleChoice.dpi = std::atoi(resolution.c_str());
  }
  LayerUi* ui = LayerUi::Get();
  if (!ui || !ui->AskImageScale(g_scaleChoice.scale, g_scaleChoice.dpi, g_scaleChoice.plane, g_scaleChoice.zone) ||
      g_scaleChoice.dpi <= 0) {
    return false;
  }
  // Scale times the pixel size on paper in millimetres, then to metres: at 1:500 and 300 dpi a
  // pixel covers about 0.0423 m, so 3000 pixels span 127 m.
  const double metresPerPixel = g_scaleChoice.scale * 25.4 / g_scaleChoice.dpi / 1000.0;
  const double width = m_dib.Width() * metresPerPixel, height = m_dib.Height() * metresPerPixel;
  MapRect v{};
  view.GetVisibleMapRect(v);
  GeoPoint centre{(v.xmin + v.xmax) / 2.0, (v.ymin + v.ymax) / 2.0};
  // The visible rectangle is in Mercator metres in that display mode, while both branches below
  // need the centre in degrees.
  if (view.IsMercatorDisplay()) MercatorToLonLat(centre);

  const double sx[4] = {-1, -1, 1, 1}, sy[4] = {-1, 1, 1, -1};
  ProjGK proj;
  // Lays the rectangle out in plane metres and converts each corner separately, so the sides
  // follow the zone's grid and may lean slightly against the meridians. A datum or zone that is
  // refused falls through to the geographic branch.
  if (g_scaleChoice.plane == 1 && proj.SetDatum("GRS80") && proj.SetPlaneZone(g_scaleChoice.zone)) {
    proj.Setup();
    double cx = 0, cy = 0;
    proj.LonLatToXY(centre.x * kDegToRad, centre.y * kDegToRad, cx, cy);
    for (int i = 0; i < 4; ++i) {
      const GeoPoint ll = proj.XYToLonLat(cx + sx[i] * width / 2.0, cy + sy[i] * height / 2.0);
      m_corners[i] = {ll.x * kRadToDeg, ll.y * kRadToDeg};
    }
  } else {
    // Metres to arc seconds, to degrees, then halved: at 25 m per second of longitude, 127 m is
    // 5.08 seconds and the half width about 0.00071 degrees. The whole image uses the centre's
    // latitude.
    const double halfW = width / MetresPerSecondLon(centre.y) / 3600.0 / 2.0;
    const double halfH = height / MetresPerSecondLat(centre.y) / 3600.0 / 2.0;
    for (int i = 0; i < 4; ++i) m_corners[i] = {centre.x + sx[i] * halfW, centre.y + sy[i] * halfH};
  }
  CornersChanged();
  return true;
}

// ---- The layer's operations ---------------------------------------------------------------------------------

void ImgMap::UpdateExtent() {
  // Starts from a corner and not from zeros, which would stretch the extent to the map origin. All
  // corners are compared, since after a turn any of them may be the outermost.
  MapRect r{m_corners[0].x, m_corners[0].y, m_corners[0].x, m_corners[0].y};
  for (const MapPoint& p : m_corners) {
    r.xmin = std::min(r.xmin, p.x);
    r.ymin = std::min(r.ymin, p.y);
    r.xmax = std::max(r.xmax, p.x);
    r.ymax = std::max(r.ymax, p.y);
  }
  SetExtent(r);
}

// Leaves the extent alone, so it has to be updated once the conversion is done.
void ImgMap::ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) {
  for (MapPoint& p : m_corners) fn(p.x, p.y);
  for (MapPoint& p : m_savedCorners) fn(p.x, p.y);
  fn(m_centre.x, m_centre.y);
}

void ImgMap::ShowProperties() {
  LayerUi* ui = LayerUi::Get();
  // Taken before the dialog, which may move the image; the handler needs the old area as well as
  // the new one.
  const MapRect before = GetExtent();
  if (!ui || !ui->EditProperties(*this)) return;
  if (m_propertiesChanged) m_propertiesChanged(*this, before);
}

// ---- Drawing -------------------------------------------------------------------------------------------------

bool ImgMap::DrawImage(CDC* dc, const VcTransform& t, const RECT& rect, const RECT&) {
  if (!IsVisible()) return false;
  // Must come first: the scale, the visible rectangle and the corner positions below are all
  // worked out through the layer's transform.
  SetTransform(t);
  if (m_raster.scaleLimitOn) {
    const double denominator = GetScaleDenominator();
    // The larger scale has the smaller denominator, so maxScaleDenom is the lower bound: with 500
    // and 10000 the image shows at 1:2500 but not at 1:25000.
    if (denominator < m_raster.maxScaleDenom || denominator > m_raster.minScaleDenom) return false;
  }
  MapRect visible;
  if (!DeviceRectToMap(rect, visible)) return false;
  SetVisibleMapRect(visible);
  if (IsRectOutside(GetExtent())) return false;
  if (!dc) return true;

  // On the screen the DC's origin is the rectangle's corner: with rect.left 100, a corner at
  // device x 350 is drawn at 250.
  const double shiftX = GetPrinting() ? 0.0 : rect.left, shiftY = GetPrinting() ? 0.0 : rect.top;
  WarpPoint quad[4];
  POINT outline[5];
  for (int i = 0; i < 4; ++i) {
    MapPoint d;
    MapToDeviceF(m_corners[i], d);
    quad[i] = WarpPoint{d.x - shiftX, d.y - shiftY};
    outline[i] = POINT{RoundHalfAwayFromZero(quad[i].x), RoundHalfAwayFromZero(quad[i].y)};
  }
  outline[4] = outline[0];
  const CDib& shown = GetShownDib();
  if (CDib::IsSupportedDepth(shown.BitCount())) {
    DrawWarpedImage(dc, shown, quad, rect, m_raster.multiply != 0, m_raster.alpha, false);
  }
  if (m_raster.drawBoundary) {
    CPen pen(PS_SOLID, DeviceLineWidth(3), kImgMapBoundary);
    CPen* old = dc->SelectObject(&pen);
    dc->SelectStockObject(NULL_BRUSH);
    dc->Polyline(outline, 5);
    // The pen has to leave the DC before it is destroyed at the end of this block.
    dc->SelectObject(old);
    dc->SelectStockObject(BLACK_PEN);
  }
  return true;
}
