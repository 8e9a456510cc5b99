/*
 * Collects GPS positions and paints the newest one as a double circle, with the track beneath it
 * on request. Points are converted when they are added, and Draw maps them to pixels with the
 * transform it is given. The extent query divides by the base class's scales, so these must be set
 * before it can succeed.
 */
#include "view/GpsDraw.h"

#include <algorithm>

#include "geodesy/WebMercator.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "util/Geometry.h"
#include "util/PointGrowth.h"

GpsDraw::GpsDraw() = default;

GpsDraw::~GpsDraw() = default;

// The Mercator flag counts at the moment of adding: points already stored are not converted when
// it changes later.
void GpsDraw::AddPoint(const FPOINT& lonLat) {
  GrowGpsPoints(m_points, 1);
  MapPoint p = lonLat;
  if (m_mercator) LonLatToMercatorXY(lonLat.x, lonLat.y, p.x, p.y);
  m_points.push_back(p);
}

void GpsDraw::Draw(CDC* dc, const VcTransform& t) {
  if (!dc || t.sx == 0.0 || m_points.empty()) return;
  SetTransform(t);
  // The DC works in the view's logical coordinates: no shift to a clip origin.
  m_clip = RECT{};
  if (m_showTrack) {
    // Room for every point is made first; only the n points the mapping reports are drawn.
    m_device.resize(m_points.size());
    const int n = MapPolylineToDevice(Count(), m_points.data(), m_device.data());
    if (n >= 2) {
      // The wide white line goes first, so it stays visible as a rim on both sides of the track.
      CPen halo(PS_SOLID, DeviceLineWidth(3), RGB(255, 255, 255));
      dc->SelectObject(&halo);
      dc->Polyline(m_device.data(), n);
      CPen line(PS_SOLID, DeviceLineWidth(1), kTrackColour);
      dc->SelectObject(&line);
      dc->Polyline(m_device.data(), n);
      // The stock pen replaces the local pens before they are destroyed at the end of the block.
      dc->SelectStockObject(BLACK_PEN);
    }
  }
  POINT c;
  if (!MapToDevice(m_points.back(), c)) return;
  const COLORREF colour = m_newFix ? kFixColour : kNoFixColour;
  dc->SelectStockObject(NULL_BRUSH);
  CPen outer(PS_SOLID, DeviceLineWidth(2), colour);
  dc->SelectObject(&outer);
  // Ellipse leaves out the right and bottom edges, hence the + 1: a radius of 16 covers 33 pixels,
  // centred on c.
  dc->Ellipse(c.x - kMarkRadius, c.y - kMarkRadius, c.x + kMarkRadius + 1, c.y + kMarkRadius + 1);
  CPen inner(PS_SOLID, DeviceLineWidth(1), colour);
  dc->SelectObject(&inner);
  dc->Ellipse(c.x - 4, c.y - 4, c.x + 5, c.y + 5);
  dc->SelectStockObject(BLACK_PEN);
  dc->SelectStockObject(WHITE_BRUSH);
}

bool GpsDraw::GetPositionExtent(MapRect& out) const {
  if (m_points.empty() || m_sx == 0.0 || m_sy == 0.0) return false;
  const MapPoint& p = m_points.back();
  // Pixels become map units here: at a scale of 0.5 pixels per unit, 16 pixels are 32 units.
  const double dx = kMarkRadius / m_sx, dy = kMarkRadius / m_sy;
  out = MapRect{p.x - dx, p.y - dy, p.x + dx, p.y + dy};
  if (m_showTrack) {
    double box[4];
    GetPointsExtent(m_points.data(), Count(), box);
    out.xmin = std::min(out.xmin, box[0]);
    out.ymin = std::min(out.ymin, box[1]);
    out.xmax = std::max(out.xmax, box[2]);
    out.ymax = std::max(out.ymax, box[3]);
  }
  return true;
}

// The Mercator flag survives, so points added afterwards are converted as before.
void GpsDraw::Clear() {
  m_newFix = false;
  m_showTrack = false;
  m_points.clear();
}
