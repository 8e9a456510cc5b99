/*
 * Draws elevation meshes onto a device context and reports whether one of them is in view. GsiDem
 * turns the clip rectangle into a visible map rectangle, gathers the active tint's settings into
 * one parameter block, repaints stale pictures and then asks each mesh to draw. A mesh goes block
 * by block, warped through its corners, or as one upright rectangle; the first and last share a
 * helper that crops to the view. Unless printing, device positions are shifted by the clip corner.
 */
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

// The null brush leaves the inside of the shape open. The pen is local, so a stock pen is selected
// before it goes out of scope: GDI cannot delete a pen still selected into a DC.
template <class Shape>
void FrameWith(CDC* dc, int width, Shape shape) {
  CPen pen;
  pen.CreatePen(PS_SOLID, width, kMeshFrameColor);
  dc->SelectObject(&pen);
  dc->SelectStockObject(NULL_BRUSH);
  shape();
  dc->SelectStockObject(BLACK_PEN);
}

// Clamped first because casting a double beyond the range of int is undefined; 3e9 gives
// 2147483647.
int ClampToInt(double v) { return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0)); }

}  // namespace

// Without a DC this only answers whether a mesh is in view, and no picture is painted for it.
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
  // A change of tint mode only clears this flag; the repainting waits until here.
  if (!m_bPicturesCurrent) PaintMeshes();
  // The call stands left of ||; the other way round, drawing would stop after the first mesh in
  // view.
  for (const auto& m : m_meshes) inView = m->Draw(dc, coord, params) || inView;
  return inView;
}

bool GsiDemMesh::Draw(CDC* dc, const VcCoord& coord, const DemDrawParams& params) const {
  const MapRect& e = m_extent;
  if (coord.IsRectOutside(e)) return false;
  // True means in view, not drawn: a mesh without a picture still counts.
  if (!dc || m_picture.IsEmpty()) return true;
  // This branch returns before the warped one, so a blocked mesh is drawn upright even when
  // params.quad is set.
  if (m_bBlocked) {
    // Each block stretches its own part of the picture over its own rectangle.
    const int width = m_picture.Width() / kBlockSide;
    const int height = m_picture.Height() / kBlockSide;
    for (int k = 0; k < kBlockCount; ++k) {
      const DemBlock& b = (*m_blocks)[static_cast<std::size_t>(k)];
      if (coord.IsRectOutside(b.rect)) continue;
      // With a picture of 3600 by 3600 pixels a block is 240 square; k = 17 is column 2 of block
      // row 1, so left = 480 and bottom = 240.
      const int left = (k % kBlockSide) * width;
      const int bottom = (k / kBlockSide) * height;
      DrawPicture(dc, coord, params, RECT{left, bottom, left + width, bottom + height}, b.rect, b.colsPerUnit,
                  b.rowsPerUnit);
    }
    return true;
  }

  if (params.quad) {
    const double dx = params.printing ? 0.0 : params.clip.left;
    const double dy = params.printing ? 0.0 : params.clip.top;
    WarpPoint corners[4];
    POINT outline[5];
    for (int i = 0; i < 4; ++i) {
      MapPoint device;
      coord.MapToDeviceF(m_corners[i], device);
      corners[i] = {device.x - dx, device.y - dy};
      outline[i] = {RoundHalfAwayFromZero(corners[i].x), RoundHalfAwayFromZero(corners[i].y)};
    }
    // Polyline does not close its figure, so the first corner is repeated.
    outline[4] = outline[0];
    DrawWarpedImage(dc, m_picture, corners, params.clip, params.multiply, params.opacity, false);
    if (params.frame) FrameWith(dc, coord.DeviceLineWidth(1), [&] { dc->Polyline(outline, 5); });
    return true;
  }
  DrawPicture(dc, coord, params, RECT{0, 0, m_picture.Width(), m_picture.Height()}, e, m_colsPerUnit,
              m_rowsPerUnit);
  return true;
}

void GsiDemMesh::DrawPicture(CDC* dc, const VcCoord& coord, const DemDrawParams& params, const RECT& part,
                             const MapRect& e, double colsPerUnit, double rowsPerUnit) const {
  const double dx = params.printing ? 0.0 : params.clip.left;
  const double dy = params.printing ? 0.0 : params.clip.top;
  auto shifted = [&](const MapRect& r) {
    RECT out{};
    coord.MapRectToDevice(r, out);
    out.left -= static_cast<int>(dx);
    out.right -= static_cast<int>(dx);
    out.top -= static_cast<int>(dy);
    out.bottom -= static_cast<int>(dy);
    return out;
  };
  const bool wholePicture =
      part.left == 0 && part.top == 0 && part.right == m_picture.Width() && part.bottom == m_picture.Height();
  const MapRect& v = coord.GetVisibleMapRect();
  const RECT whole = shifted(e);
  // Only a part lying strictly inside the view is stretched whole; one that touches or crosses an
  // edge is cropped below.
  if (e.xmin > v.xmin && e.xmax < v.xmax && e.ymin > v.ymin && e.ymax < v.ymax) {
    const int w = whole.right - whole.left;
    const int h = whole.bottom - whole.top;
    if (!wholePicture) {
      if (params.multiply) {
        m_picture.DrawPartMultiply(dc, whole, part, params.opacity);
      } else {
        m_picture.DrawPartWhiteTransparent(dc, whole, part, params.opacity);
      }
    } else if (params.multiply) {
      m_picture.DrawMultiply(dc, whole.left, whole.top, w, h, params.opacity);
    } else {
      m_picture.DrawWhiteTransparent(dc, whole.left, whole.top, w, h, params.opacity);
    }
  } else if (colsPerUnit > 0.0 && rowsPerUnit > 0.0) {
    MapRect shown{std::max(v.xmin, e.xmin), std::max(v.ymin, e.ymin), std::min(v.xmax, e.xmax),
                  std::min(v.ymax, e.ymax)};
    // Whole source pixels, so that the picture does not creep as the view scrolls; rows from the bottom.
    RECT source;
    // Floor and ceil widen the crop to whole pixels. With 2 columns per unit, e.xmin = 0 and a
    // view from 10.3 to 30.3, columns 20 to 61 are taken and drawn from 10.0 to 30.5.
    source.left = part.left + std::max(0, ClampToInt(std::floor((shown.xmin - e.xmin) * colsPerUnit)));
    source.right = part.left + std::min(static_cast<int>(part.right - part.left),
                                        ClampToInt(std::ceil((shown.xmax - e.xmin) * colsPerUnit)));
    source.top = part.top + std::max(0, ClampToInt(std::floor((shown.ymin - e.ymin) * rowsPerUnit)));
    source.bottom = part.top + std::min(static_cast<int>(part.bottom - part.top),
                                        ClampToInt(std::ceil((shown.ymax - e.ymin) * rowsPerUnit)));
    if (source.right > source.left && source.bottom > source.top) {
      shown.xmin = e.xmin + (source.left - part.left) / colsPerUnit;
      shown.xmax = e.xmin + (source.right - part.left) / colsPerUnit;
      shown.ymin = e.ymin + (source.top - part.top) / rowsPerUnit;
      shown.ymax = e.ymin + (source.bottom - part.top) / rowsPerUnit;
      const RECT dest = shifted(shown);
      if (params.multiply) {
        m_picture.DrawPartMultiply(dc, dest, source, params.opacity);
      } else {
        m_picture.DrawPartWhiteTransparent(dc, dest, source, params.opacity);
      }
    }
  }
  // The frame follows the full rectangle even when the picture was cropped. A blocked mesh comes
  // here once per drawn block, so its blocks are outlined one by one.
  if (params.frame) {
    FrameWith(dc, coord.DeviceLineWidth(1),
              [&] { dc->Rectangle(whole.left, whole.top, whole.right, whole.bottom); });
  }
}
