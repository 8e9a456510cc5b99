// Background-line reader: any bytes read or are refused cleanly. A file that reads draws, snaps, and
// writes a file that reads back with the same lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzDraw.h"
#include "FuzzSupport.h"
#include "formats/shapefile/Bkl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string path = vnfuzz::WriteScratch("in.vnb", data, size);
  Bkl layer;
  if (layer.Read(path.c_str()) != FR_SUCCESS) return 0;
  if (layer.LineCount() < 1) __builtin_trap();
  MapPoint at;
  double d = 0.0;
  VcTransform t;
  t.sx = 1.0;
  t.sy = 1.0;
  layer.SetTransform(t);
  layer.SnapToVertex(layer.Line(1).points[0], at, d, -1, -1);
  layer.SnapToSegment(layer.Line(1).points[0], at, d);
  const std::string out = vnfuzz::ScratchFolder() + "out.vnb";
  if (layer.Write(out.c_str()) != FR_SUCCESS) __builtin_trap();
  Bkl back;
  if (back.Read(out.c_str()) != FR_SUCCESS || back.LineCount() != layer.LineCount() ||
      back.GetMaxPointCount() != layer.GetMaxPointCount()) {
    __builtin_trap();
  }
  // Drawn at the extent of its points with a style taken from the input.
  layer.RecomputeBoxes();
  const MapRect e = layer.GetExtent();
  const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
  if (!(w > 0 && h > 0 && w < 1e300 && h < 1e300)) return 0;
  BklLineStyle style = layer.GetLineStyle();
  style.scaleLimit = 0;
  style.lineStyle = static_cast<int>(data[size - 1]) % 90;
  layer.SetLineStyle(style);
  CBitmap bitmap;
  bitmap.CreateColor(48, 48);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  t.sx = 64.0 / w;
  t.sy = 64.0 / h;
  t.ox = -e.xmin * t.sx;
  t.oy = 64.0 + e.ymin * t.sy;
  t.outputDpi = 96;
  layer.Draw(&dc, t, RECT{0, 0, 64, 64}, RECT{8, 8, 56, 56});
  return 0;
}
