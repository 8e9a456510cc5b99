/*
 * Keeps the map view's visible rectangle, scale, transform and zoom history, and owns the mouse
 * tools, one of which is active. A zoom or pan first chooses a new visible rectangle, usually
 * recording the old one in the history, and then fits it to the client area. The fit is where the
 * transform, the scroll range and the final scale are set together, so a changed rectangle has no
 * effect before it runs. The full extent must be brought up to date before a fit that relies on
 * it, since it bounds the scroll range. Window size, scroll position and layer extents come from
 * the host, which may be null.
 */
#include "view/track/VcTrack.h"

#include <algorithm>
#include <cmath>

#include "geodesy/Distance.h"
#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "view/AppSettings.h"
#include "view/track/EditCommandMode.h"

namespace {

// The scroll view's coordinates are 32-bit; its range stays below this.
constexpr int kMaxScrollRange = 0x7FFFFFF;
// A scale coarser than this many ground metres per pixel is refused.
constexpr double kMaxMetresPerPixel = 100000.0;
// The scale a single point is shown at before the view has one.
constexpr double kPointScaleDenominator = 10000.0;

MapPoint TrackRectCentre(const MapRect& r) { return MapPoint{(r.xmin + r.xmax) / 2.0, (r.ymin + r.ymax) / 2.0}; }

}  // namespace

VcTrack::VcTrack(VcTrackHost* host, const VcToolFactory& factory) : m_pHost(host) {
  m_tools.reserve(kToolCount);
  for (int id = 0; id < kToolCount; ++id) {
    // The factory receives this object while its tool list is still being filled, so a tool must
    // not look up others as it is made. An empty factory or a null result gets the plain tool, so
    // that no slot is ever null.
    std::unique_ptr<VcTrackTool> tool = factory ? factory(id, *this) : nullptr;
    if (!tool) tool = std::make_unique<VcTrackTool>(this);
    m_tools.push_back(std::move(tool));
  }
  m_toolId = kBrowseTool;
  m_pTool = m_tools[kBrowseTool].get();
  m_pTool->Activate();
  // Builds the cursor pictures once.
  GetCursor(CUR_CROSS);
}

VcTrack::~VcTrack() = default;

VcTrackTool* VcTrack::GetToolAt(int id) const {
  return id >= 0 && id < kToolCount ? m_tools[id].get() : nullptr;
}

void VcTrack::SetTool(int id) {
  if (id < 0 || id >= kToolCount) return;
  // The old tool learns the new id while it is still the current one. The id must change before
  // the display updates below, because they depend on which tool is now active.
  m_pTool->Deactivate(id);
  m_toolId = id;
  m_pTool = m_tools[id].get();
  m_pTool->Activate();
  OnSetCursor();
  if (!m_pHost) return;
  if (IsAddToolOfLayerKind() || id == TOOL_RESHAPE || id == TOOL_RESHAPE_POLYGON || m_pHost->IsMoveToolOnPointLayer()) {
    m_pHost->UpdateVertexDisplay();
  } else {
    m_pHost->UpdateEditMarksForTool();
  }
  m_pHost->UpdateAnnotationMarks();
  m_pHost->RefreshFileFrames();
}

// Goes to the scaling tool whichever tool is active, so the origin can be set before switching to
// it.
void VcTrack::SetScaleOrigin(const MapPoint& p) { m_tools[kScaleObjectTool]->SetOrigin(p); }

void VcTrack::SetRotateOrigin(const MapPoint& p) { m_tools[kRotateObjectTool]->SetOrigin(p); }

bool VcTrack::IsAddToolOfLayerKind() const {
  // Tool and command mode must both match; without a host the mode is CM_NONE and the answer is
  // false.
  const int mode = m_pHost ? m_pHost->GetCommandMode() : CM_NONE;
  return (m_toolId == TOOL_ADD_POINT && mode == CM_ADD_POINT) || (m_toolId == TOOL_ADD_LINE && mode == CM_ADD_LINE) ||
         (m_toolId == TOOL_ADD_POLYGON && mode == CM_ADD_POLYGON) || (m_toolId == TOOL_ADD_TEXT && mode == CM_ADD_TEXT);
}

bool VcTrack::IsLatLonDisplay() const { return m_pHost && m_pHost->IsLatLonDisplay(); }

// ---- Extent and history --------------------------------------------------------------------------------------

MapRect VcTrack::UsableRect(const MapRect& r) const {
  // Gives a flat or empty rectangle a size about its centre so that it can be fitted; one with
  // both sides passes unchanged.
  double w = r.xmax - r.xmin, h = r.ymax - r.ymin;
  if (w > 0.0 && h > 0.0) return r;
  const MapPoint c = TrackRectCentre(r);
  const double a = AspectAtLatitude(IsLatLonDisplay() ? c.y : MercatorYToLat(c.y));
  if (w > 0.0) {
    // With the fit's sy = sx / a, this height covers as many pixels as the width, so the result is
    // square on screen.
    h = w * a;
  } else if (h > 0.0) {
    w = h / a;
  } else {
    double n = m_scale > 0.0 ? m_scale : kPointScaleDenominator;
    // A larger denominator is a coarser scale, so a single point is never shown finer than the
    // configured limit.
    n = std::max(n, static_cast<double>(GetAppSettings().maxDenomi));
    double lat = ClampMercatorLat(IsLatLonDisplay() ? c.y : MercatorYToLat(c.y));
    double dx = 0.0, dy = 0.0;
    GetPrintDotsPerUnit(lat, n, m_screenDpi, dx, dy, !IsLatLonDisplay());
    int W = 0, H = 0;
    if (m_pHost) m_pHost->GetClientSize(W, H);
    // Without a usable window or scale the rectangle goes back still empty, and the fit then
    // clears the transform.
    if (W <= 0 || H <= 0 || !(dx > 0.0) || !(dy > 0.0)) return r;
    w = W / dx;
    h = H / dy;
  }
  if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h)) return r;
  return MapRect{c.x - w / 2.0, c.y - h / 2.0, c.x + w / 2.0, c.y + h / 2.0};
}

void VcTrack::ComputeFullExtent(bool all) {
  MapRect r;
  const bool has = m_pHost && (all ? m_pHost->GetFullExtent(r) : m_pHost->GetEditLayerExtent(r));
  if (!has) {
    m_fullExtent = MapRect{};
    return;
  }
  const double w = r.xmax - r.xmin, h = r.ymax - r.ymin;
  // Adds 5% on each side, so 100 units become 110. A side of zero length gains nothing here and is
  // left to UsableRect.
  m_fullExtent = UsableRect(MapRect{r.xmin - 0.05 * w, r.ymin - 0.05 * h, r.xmax + 0.05 * w, r.ymax + 0.05 * h});
}

void VcTrack::PushViewRect(const MapRect& r) {
  // An unchanged rectangle must not cost the forward history, which any real change clears.
  if (r == m_viewRect) return;
  m_forward.clear();
  if (static_cast<int>(m_back.size()) >= kHistoryLimit) m_back.erase(m_back.begin());
  m_back.push_back(m_viewRect);
  m_viewRect = r;
}

bool VcTrack::ZoomBack(MapRect& out) {
  if (m_back.empty()) return false;
  // Only the two lists change here; the caller has to show the result. ShowRect does so without a
  // new history entry, whereas PushViewRect would clear the forward list just filled.
  out = m_back.back();
  m_back.pop_back();
  m_forward.push_back(m_viewRect);
  return true;
}

bool VcTrack::ZoomForward(MapRect& out) {
  if (m_forward.empty()) return false;
  out = m_forward.back();
  m_forward.pop_back();
  m_back.push_back(m_viewRect);
  return true;
}

// ---- Fitting ---------------------------------------------------------------------------------------------------

int VcTrack::FitViewRect(bool keepScales, double sx, double sy) {
  // A scroll range that never fits (non-finite scales) ends with no transform instead of looping.
  for (int attempt = 0; attempt < 64; ++attempt) {
    // A reference to the member, so a repeated pass starts from the rectangle the last pass
    // adjusted.
    MapRect& v = m_viewRect;
    const double w = v.xmax - v.xmin, h = v.ymax - v.ymin;
    int W = 0, H = 0;
    if (m_pHost) m_pHost->GetClientSize(W, H);
    if (!(w > 0.0) || !(h > 0.0) || W <= 0 || H <= 0) {
      m_sx = m_sy = 0.0;
      return 0;
    }
    if (!keepScales) {
      const double a = AspectAtLatitude((v.ymin + v.ymax) / 2.0);
      // The side that is relatively longer decides the scale. A client of 800 x 600 and a
      // rectangle of 2 x 1 with aspect 1 fit by width at 400 pixels per unit; the height shown
      // then grows from 1 to 1.5.
      if (static_cast<double>(W) / H < (w / h) * a) {
        sx = W / w;
        sy = sx / a;
      } else {
        sy = H / h;
        sx = sy * a;
      }
    }
    if (!(sx > 0.0) || !(sy > 0.0) || !std::isfinite(sx) || !std::isfinite(sy)) break;
    const MapPoint c = TrackRectCentre(v);
    const double hw = W / sx / 2.0, hh = H / sy / 2.0;
    v = MapRect{c.x - hw, c.y - hh, c.x + hw, c.y + hh};

    // The scroll range joins the view and the full extent, so a view outside the data can still be
    // reached.
    const double L = std::min(v.xmin, m_fullExtent.xmin), R = std::max(v.xmax, m_fullExtent.xmax);
    const double B = std::min(v.ymin, m_fullExtent.ymin), T = std::max(v.ymax, m_fullExtent.ymax);
    const double totalW = std::round((R - L) * sx), totalH = std::round((T - B) * sy);
    if (!(totalW >= 0.0) || !(totalH >= 0.0) || totalW > kMaxScrollRange || totalH > kMaxScrollRange) {
      // Halves the full extent about the view's centre and tries again until the range fits. The
      // smaller extent stays in force until ComputeFullExtent runs again.
      const double fw = (m_fullExtent.xmax - m_fullExtent.xmin) / 4.0;
      const double fh = (m_fullExtent.ymax - m_fullExtent.ymin) / 4.0;
      m_fullExtent = MapRect{c.x - fw, c.y - fh, c.x + fw, c.y + fh};
      keepScales = false;
      continue;
    }

    const double m = MetresPerPixel((v.ymin + v.ymax) / 2.0, sx);
    // Pixels per inch times ground millimetres per pixel, over 25.4: at 96 dpi, 2.646 m per pixel
    // is about 1:10000.
    const double n = m_screenDpi * m * 1000.0 / 25.4;
    const int maxDenomi = GetAppSettings().maxDenomi;
    // A view finer than the limit is fitted again at the limit through SetScaleDenominator, which
    // comes back to this method. The depth counter stops the inner call from testing again, as
    // rounding could leave it just below the limit and recurse without end.
    if (RoundHalfAwayFromZero(n) < maxDenomi && m_fitDepth == 0) {
      ++m_fitDepth;
      m_scale = maxDenomi;
      SetScaleDenominator(maxDenomi);
      --m_fitDepth;
      return 1;
    }
    if (m > kMaxMetresPerPixel) {
      // The transform members have not been changed yet, so the previous one still stands along
      // with the restored scale and rectangle.
      RevertScale();
      return 0;
    }
    m_scale = n;
    m_prevScale = n;

    m_sx = sx;
    m_sy = sy;
    // Places the upper left corner of the scroll range at device 0,0. The transform has to be
    // complete before MapXYToDevice works out the scroll origin below.
    m_ox = -L * sx;
    m_oy = T * sy;
    m_unitsPerPixel[0] = 1.0 / sx;
    m_unitsPerPixel[1] = 1.0 / sy;

    POINT origin{};
    MapXYToDevice(v.xmin, v.ymax, origin);
    if (m_pHost) m_pHost->SetScrollState(static_cast<int>(totalW), static_cast<int>(totalH), origin);

    // Saved before the scroll position adjusts v; RevertScale goes back to this rectangle.
    m_lastFitted = v;
    // The visible rectangle follows the scrolled client area exactly.
    if (m_pHost) {
      const POINT pos = m_pHost->GetScrollPosition();
      MapRect shown;
      if (DeviceRectToMap(RECT{pos.x, pos.y, pos.x + W, pos.y + H}, shown)) v = shown;
      m_pHost->UpdateScaleBarWindow();
    }
    SetVisibleMapRect(v);
    return 1;
  }
  m_sx = m_sy = 0.0;
  return 0;
}

int VcTrack::ZoomAt(const MapPoint& p, double factor) {
  // A factor above 1 moves closer: 1:10000 with factor 2 becomes 1:5000.
  const double n = m_scale / factor;
  if (n == 0.0 || !std::isfinite(n)) {
    // SetScaleDenominator may already have stored the bad value, so the last fitted scale is put
    // back.
    m_scale = m_prevScale;
    return 0;
  }
  m_scale = n;
  const double lat = ClampMercatorLat(IsLatLonDisplay() ? p.y : MercatorYToLat(p.y));
  double sx = 0.0, sy = 0.0;
  GetPrintDotsPerUnit(lat, n, m_screenDpi, sx, sy, !IsLatLonDisplay());
  int W = 0, H = 0;
  if (m_pHost) m_pHost->GetClientSize(W, H);
  if (!(sx > 0.0) || !(sy > 0.0)) return 0;
  PushViewRect(MapRect{p.x - W / (2.0 * sx), p.y - H / (2.0 * sy), p.x + W / (2.0 * sx), p.y + H / (2.0 * sy)});
  return FitViewRect(true, sx, sy);
}

int VcTrack::SetScaleDenominator(double denominator) {
  m_scale = denominator;
  // With factor 1 ZoomAt uses the scale just stored, about the present centre.
  return ZoomAt(TrackRectCentre(m_viewRect), 1.0);
}

void VcTrack::RevertScale() {
  m_scale = m_prevScale;
  m_viewRect = m_lastFitted;
  if (m_pHost) m_pHost->InvalidateView();
}

void VcTrack::ZoomToFullExtent(bool show) {
  ComputeFullExtent(true);
  // Without show the present view is only fitted again, against the new full extent.
  if (show) PushViewRect(m_fullExtent);
  FitViewRect(false, 0.0, 0.0);
}

void VcTrack::ZoomToRect(const MapRect& r) {
  ComputeFullExtent(true);
  PushViewRect(UsableRect(r));
  FitViewRect(false, 0.0, 0.0);
}

void VcTrack::ShowRect(const MapRect& r) {
  ComputeFullExtent(true);
  // Set directly, unlike in ZoomToRect, so the history does not change.
  m_viewRect = UsableRect(r);
  FitViewRect(false, 0.0, 0.0);
}

void VcTrack::ShowFullExtent() {
  ComputeFullExtent(true);
  PushViewRect(m_fullExtent);
  FitViewRect(false, 0.0, 0.0);
}

void VcTrack::ShowEditLayerExtent() {
  // The full extent becomes that of the edit layer alone, which also narrows the scroll range
  // until the extent of all layers is computed again.
  ComputeFullExtent(false);
  PushViewRect(m_fullExtent);
  FitViewRect(false, 0.0, 0.0);
}

// ---- Gestures --------------------------------------------------------------------------------------------------

void VcTrack::ZoomInClickOrDrag(const POINT& press, const POINT& release) {
  if (m_sx == 0.0) return;
  // A drag must exceed 7 pixels in both directions to count as a box; a thinner one is taken as a
  // click at its midpoint.
  if (std::abs(press.x - release.x) > 7 && std::abs(press.y - release.y) > 7) {
    MapPoint a, b;
    DeviceToMap(press, a);
    DeviceToMap(release, b);
    PushViewRect(MapRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    FitViewRect(false, 0.0, 0.0);
    return;
  }
  MapPoint q;
  DeviceToMap(POINT{(press.x + release.x) / 2, (press.y + release.y) / 2}, q);
  const MapPoint c = TrackRectCentre(m_viewRect);
  // Keeps the clicked point where it is on screen. With q at 100 and the centre at 60 the new
  // centre is 80: the distance halves from 40 to 20 while the scale doubles.
  ZoomAt(MapPoint{q.x - (q.x - c.x) * 0.5, q.y - (q.y - c.y) * 0.5}, 2.0);
}

void VcTrack::ZoomOutClick(const POINT& device) {
  MapPoint q;
  if (!DeviceToMap(device, q)) return;
  const MapPoint c = TrackRectCentre(m_viewRect);
  // The reverse of the click zoom: the distance from the centre doubles as the scale halves, so
  // the point again stays in place.
  ZoomAt(MapPoint{q.x - (q.x - c.x) * 2.0, q.y - (q.y - c.y) * 2.0}, 0.5);
}

void VcTrack::WheelZoomIn(const POINT& device) {
  MapPoint q;
  if (!DeviceToMap(device, q)) return;
  const MapPoint c = TrackRectCentre(m_viewRect);
  ZoomAt(MapPoint{q.x - (q.x - c.x) / 1.25, q.y - (q.y - c.y) / 1.25}, 1.25);
}

void VcTrack::WheelZoomOut(const POINT& device) {
  MapPoint q;
  if (!DeviceToMap(device, q)) return;
  const MapPoint c = TrackRectCentre(m_viewRect);
  // 0.8 is 1 / 1.25, so one step out undoes the scale of one step in.
  ZoomAt(MapPoint{q.x - (q.x - c.x) * 1.25, q.y - (q.y - c.y) * 1.25}, 0.8);
}

void VcTrack::PanBy(double dx, double dy) {
  const MapPoint c = TrackRectCentre(m_viewRect);
  MoveCentreTo(MapPoint{c.x + dx, c.y + dy});
}

void VcTrack::CentreOn(const MapPoint& p) { MoveCentreTo(p); }

int VcTrack::MoveCentreTo(const MapPoint& p) {
  // In degree display the denominator is what stays: the picture takes the aspect of the new latitude.
  // In Web Mercator the same denominator at another latitude is another zoom (a drag from the equator to
  // 60 degrees would halve the map), so there the pixels per metre stay and the denominator follows.
  if (IsLatLonDisplay() || !HasTransform()) return ZoomAt(p, 1.0);
  int W = 0, H = 0;
  if (m_pHost) m_pHost->GetClientSize(W, H);
  const double sx = m_sx, sy = m_sy;
  PushViewRect(MapRect{p.x - W / (2.0 * sx), p.y - H / (2.0 * sy), p.x + W / (2.0 * sx), p.y + H / (2.0 * sy)});
  // The fit works out the denominator from the new latitude: 1:10000 at the equator becomes 1:5000
  // at 60 degrees, where the cosine is 0.5.
  return FitViewRect(true, sx, sy);
}

// ---- Measures --------------------------------------------------------------------------------------------------

double VcTrack::MetresPerPixel(double y, double s) const {
  // An s of 0 stands for the current horizontal scale; before the first fit that is 0 too, and so
  // is the result.
  if (s == 0.0) s = m_sx;
  if (s == 0.0) return 0.0;
  if (!IsLatLonDisplay()) {
    const double lat = ClampMercatorLat(MercatorYToLat(y));
    // Web Mercator stretches lengths by 1 / cos(latitude), so at 60 degrees one map metre is half
    // a metre on the ground.
    return std::cos(lat * kDegToRad) / s;
  }
  return MetresPerSecondLon(ClampMercatorLat(y)) * 3600.0 / s;
}

double VcTrack::ArcSecondsPerPixel() const {
  if (m_sx == 0.0) return 0.0;
  // Mercator x is proportional to longitude, so the width of one pixel measured from x = 0 holds
  // anywhere on the map.
  return IsLatLonDisplay() ? 3600.0 / m_sx : MercatorXToLon(1.0 / m_sx) * 3600.0;
}

double VcTrack::AspectAtLatitude(double latitude) const {
  // This is the ratio of horizontal to vertical pixels per map unit that the fit uses; Web
  // Mercator has the same scale both ways, hence 1.
  return IsLatLonDisplay() ? LonLatSecondRatio(ClampMercatorLat(latitude)) : 1.0;
}
