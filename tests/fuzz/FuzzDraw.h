#pragma once
// Shared by the targets that draw what they read: little-endian lengths of an input's head, a Shapefile set
// written from an input, and a layer drawn at its full extent as the view repaints a part of itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzSupport.h"

#include "util/Geometry.h"
#include "platform/draw/Dc.h"
#include "view/PuxDraw.h"

namespace vnfuzz {

inline std::size_t LittleEndian(const std::uint8_t* p, int bytes) {
  std::size_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// A Shapefile set from an input: at `lengths` a 4-byte ".shx" length, a 4-byte ".dbf" length, a 2-byte
// ".prj" length and a 1-byte ".cpg" length; from `at` on those files' bytes and last the ".shp" bytes
// (lengths beyond the input are cut; a length of 0 leaves that file out). Written as stem.* into `folder`
// of the scratch folder, emptied of the earlier run's set so that no file of another name stands beside
// it. Returns the ".shp" path.
inline std::string WriteShapefileSet(const std::string& folder, const std::string& stem, const std::uint8_t* data,
                                     std::size_t size, std::size_t lengths, std::size_t at) {
  const struct {
    const char* ext;
    std::size_t length;
  } sidecars[] = {{".shx", LittleEndian(data + lengths, 4)},
                  {".dbf", LittleEndian(data + lengths + 4, 4)},
                  {".prj", LittleEndian(data + lengths + 8, 2)},
                  {".cpg", data[lengths + 10]}};
  std::error_code ec;
  std::filesystem::remove_all(ScratchFolder() + folder, ec);
  std::filesystem::create_directory(ScratchFolder() + folder, ec);
  for (const auto& file : sidecars) {
    const std::size_t length = std::min(file.length, size - at);
    if (length) WriteScratch((folder + stem + file.ext).c_str(), data + at, length);
    at += length;
  }
  return WriteScratch((folder + stem + ".shp").c_str(), data + at, size - at);
}

// A 64 x 64 client of which the middle 48 x 48 is painted into a picture of that size, device points
// shifted by the clip origin, by `paint` (DC, transform); `printing` is the transform's output mode. An extent
// without area, or too large to scale, is not drawn.
template <class Paint>
inline void PaintAtFullExtent(const MapRect& e, int printing, Paint paint) {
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
  t.printing = printing;
  paint(dc, t);
}

// The drawer's whole-layer draw so.
inline void DrawAtFullExtent(PuxDraw& draw, const MapRect& e) {
  PaintAtFullExtent(e, 0, [&draw](CDC& dc, const VcTransform& t) {
    draw.BeginDraw(&dc, t, RECT{0, 0, 64, 64}, RECT{8, 8, 56, 56});
    draw.Draw();
  });
}

}  // namespace vnfuzz
