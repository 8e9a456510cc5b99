#pragma once
// Shared by the targets that draw what they read: little-endian lengths of an input's head, and a layer
// drawn at its full extent as the view repaints a part of itself.
#include <cstddef>
#include <cstdint>

#include "util/Geometry.h"
#include "platform/draw/Dc.h"
#include "view/PuxDraw.h"

namespace vnfuzz {

inline std::size_t LittleEndian(const std::uint8_t* p, int bytes) {
  std::size_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// A 64 x 64 client of which the middle 48 x 48 is painted into a picture of that size, device points
// shifted by the clip origin. An extent without area, or too large to scale, is not drawn.
inline void DrawAtFullExtent(PuxDraw& draw, const MapRect& e) {
  const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
  if (!(w > 0 && h > 0 && w < 1e300 && h < 1e300)) return;
  CBitmap bitmap;
  bitmap.CreateColor(48, 48);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  VcTransform t;
  t.sx = 64.0 / w;
  t.sy = 64.0 / h;
  t.ox = -e.xmin * t.sx;
  t.oy = 64.0 + e.ymin * t.sy;
  t.outputDpi = 96;
  draw.BeginDraw(&dc, t, RECT{0, 0, 64, 64}, RECT{8, 8, 56, 56});
  draw.Draw();
}

}  // namespace vnfuzz
