#include <algorithm>
#include <cmath>

#include "elevation/GsiDem.h"
#include "elevation/GsiDemMesh.h"
#include "picture/Dib.h"
#include "picture/ImageRender.h"
#include "platform/draw/Dc.h"
#include "view/VcCoord.h"

namespace {

constexpr COLORREF kMeshFrameColor = RGB(0, 128, 0);

template <class Shape>
void FrameWith(CDC* dc, int width, Shape shape) {
  CPen pen;
  pen.CreatePen(PS_SOLID, width, kMeshFrameColor);
  dc->SelectObject(&pen);
  dc->SelectStockObject(NULL_BRUSH);
  shape();
  dc->SelectStockObject(BLACK_PEN);
}

int ClampToInt(double v) { return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0)); }

}  // namespace

bool GsiDem::Draw(CDC* dc, const VcTransform& transform, const RECT& clip) {
  if (m_meshes.empty()) return false;
  VcCoord coord;
  coord.SetTransform(transform);
  MapRect visible;
  if (!coord.DeviceRectToMap(clip, visible)) return false;
  coord.SetVisibleMapRect(visible);

  DemDrawParams params;
  params.clip = clip;
  params.quad = DrawsWarped(transform.scaleDenominator);
  params.printing = transform.printing != 0;
  if (m_tintMode == 0) {
    params.opacity = m_tint.alpha;
    params.multiply = m_tint.multiply != 0;
    params.frame = m_tint.frame != 0;
  } else {
    params.opacity = m_interval.alpha;
    params.multiply = m_interval.multiply != 0;
    params.frame = m_interval.frame != 0;
  }
  bool inView = false;
  if (!dc) {
    for (const auto& m : m_meshes) inView = m->Draw(nullptr, coord, params) || inView;
    return inView;
  }
  if (!m_bPicturesCurrent) PaintMeshes();
  for (const auto& m : m_meshes) inView = m->Draw(dc, coord, params) || inView;
  return inView;
}

bool GsiDemMesh::Draw(CDC* dc, const VcCoord& coord, const DemDrawParams& params) const {
  const MapRect& e = m_extent;
  if (coord.IsRectOutside(e)) return false;
  if (!dc || m_picture.IsEmpty()) return true;
  const double dx = params.printing ? 0.0 : params.clip.left;
  const double dy = params.printing ? 0.0 : params.clip.top;
  const int penWidth = coord.DeviceLineWidth(1);

  if (params.quad) {
    WarpPoint corners[4];
    POINT outline[5];
    for (int i = 0; i < 4; ++i) {
      MapPoint device;
      coord.MapToDeviceF(m_corners[i], device);
      corners[i] = {device.x - dx, device.y - dy};
      outline[i] = {RoundHalfAwayFromZero(corners[i].x), RoundHalfAwayFromZero(corners[i].y)};
    }
    outline[4] = outline[0];
    DrawWarpedImage(dc, m_picture, corners, params.clip, params.multiply, params.opacity, false);
    if (params.frame) FrameWith(dc, penWidth, [&] { dc->Polyline(outline, 5); });
    return true;
  }

  auto shifted = [&](const MapRect& r) {
    RECT out{};
    coord.MapRectToDevice(r, out);
    out.left -= static_cast<int>(dx);
    out.right -= static_cast<int>(dx);
    out.top -= static_cast<int>(dy);
    out.bottom -= static_cast<int>(dy);
    return out;
  };
  const MapRect& v = coord.GetVisibleMapRect();
  const RECT whole = shifted(e);
  if (e.xmin > v.xmin && e.xmax < v.xmax && e.ymin > v.ymin && e.ymax < v.ymax) {
    const int w = whole.right - whole.left;
    const int h = whole.bottom - whole.top;
    if (params.multiply) {
      m_picture.DrawMultiply(dc, whole.left, whole.top, w, h, params.opacity);
    } else {
      m_picture.DrawWhiteTransparent(dc, whole.left, whole.top, w, h, params.opacity);
    }
  } else if (m_colsPerUnit > 0.0 && m_rowsPerUnit > 0.0) {
    MapRect part{std::max(v.xmin, e.xmin), std::max(v.ymin, e.ymin), std::min(v.xmax, e.xmax),
                 std::min(v.ymax, e.ymax)};
    // Whole source pixels, so that the picture does not creep as the view scrolls; rows from the bottom.
    RECT source;
    source.left = std::max(0, ClampToInt(std::floor((part.xmin - e.xmin) * m_colsPerUnit)));
    source.right = std::min(m_picture.Width(), ClampToInt(std::ceil((part.xmax - e.xmin) * m_colsPerUnit)));
    source.top = std::max(0, ClampToInt(std::floor((part.ymin - e.ymin) * m_rowsPerUnit)));
    source.bottom = std::min(m_picture.Height(), ClampToInt(std::ceil((part.ymax - e.ymin) * m_rowsPerUnit)));
    if (source.right > source.left && source.bottom > source.top) {
      part.xmin = e.xmin + source.left / m_colsPerUnit;
      part.xmax = e.xmin + source.right / m_colsPerUnit;
      part.ymin = e.ymin + source.top / m_rowsPerUnit;
      part.ymax = e.ymin + source.bottom / m_rowsPerUnit;
      const RECT dest = shifted(part);
      if (params.multiply) {
        m_picture.DrawPartMultiply(dc, dest, source, params.opacity);
      } else {
        m_picture.DrawPartWhiteTransparent(dc, dest, source, params.opacity);
      }
    }
  }
  if (params.frame) FrameWith(dc, penWidth, [&] { dc->Rectangle(whole.left, whole.top, whole.right, whole.bottom); });
  return true;
}
