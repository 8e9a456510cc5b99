// DXF reader: any text reads or is refused cleanly, and a drawing that reads can be scaled to metres,
// drawn in both text modes and line styles, snapped to and converted to degrees without trouble.
//
// Input layout: a flags byte (bit 0: the drawing is in centimetres; bit 1: texts as labels; bit 2: line
// style 83 instead of 1; bits 3-7: when not 0, the file is read in blocks of that many bytes), then the
// file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzDraw.h"
#include "FuzzSupport.h"
#include "formats/dxf/Dxf.h"
#include "formats/dxf/DxfDraw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 1) return 0;
  const int flags = data[0];
  const std::string path = vnfuzz::WriteScratch("in.dxf", data + 1, size - 1);

  Dxf dxf;
  const std::size_t block = flags >> 3 ? static_cast<std::size_t>(flags >> 3) : std::size_t{1} << 20;
  if (dxf.ReadInBlocks(path.c_str(), block) != FR_SUCCESS) return 0;
  int largest = 0;
  for (const DxfLine& l : dxf.Lines()) {
    if (l.PointCount() > largest) largest = l.PointCount();
  }
  if (dxf.GetLineCount() < 0 || dxf.GetTextCount() < 0) __builtin_trap();
  dxf.SetCoordUnit(flags & 1 ? UNIT_CENTIMETRE : UNIT_METRE);
  if (dxf.ScaleToMetres() != ((flags & 1) != 0)) __builtin_trap();

  DxfDraw draw(nullptr, &dxf);
  VectorDispInfo disp = draw.GetDisplaySettings();
  if (flags & 2) disp.elementFlags[VDI_TEXT] &= ~2;
  disp.lineStyle = flags & 4 ? 83 : 1;
  draw.SetDisplaySettings(disp);
  vnfuzz::DrawAtFullExtent(draw, dxf.GetExtent());

  const MapRect& e = dxf.GetExtent();
  const MapPoint centre{(e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2};
  MapPoint out;
  double d = 0.0;
  const int vertex = dxf.SnapToVertex(centre, out, d, -1, -1);
  const int segment = dxf.SnapToSegment(centre, out, d);
  if (vertex >= dxf.GetLineCount() || segment >= dxf.GetLineCount()) __builtin_trap();

  dxf.SetDatum(DATUM_TOKYO);
  dxf.SetCoordSystem(COORD_PLANE);
  dxf.SetPlaneZone(9);
  if (dxf.PlaneToLatLon()) dxf.TokyoToJgd2011();
  return 0;
}
