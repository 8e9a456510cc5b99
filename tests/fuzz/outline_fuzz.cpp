// The outline-map file (data/coastline.dat): any bytes parse or are refused; parsed tables build the
// drawer, which draws lines and names on screen and for print without reading outside its arcs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "mapview/overlays/GyoDraw.h"
#include "mapview/overlays/OutlineTables.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  OutlineTables tables;
  if (ParseOutlineTables(std::string_view(reinterpret_cast<const char*>(data), size), tables) != FR_SUCCESS) {
    return 0;
  }
  GyoDraw draw(tables);
  GyoDispSettings s;
  s.names = 1;
  draw.SetSettings(s);
  CBitmap bitmap;
  bitmap.CreateColor(64, 64);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  const MapRect e = draw.GetExtent();
  const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
  VcTransform t;
  t.sx = w > 1e-9 && w < 1e12 ? 60.0 / w : 1.0;
  t.sy = h > 1e-9 && h < 1e12 ? 60.0 / h : 1.0;
  t.ox = -e.xmin * t.sx + 2.0;
  t.oy = e.ymax * t.sy + 2.0;
  t.scaleDenominator = 1000000.0;
  const RECT client{0, 0, 64, 64};
  draw.DrawLines(&dc, t, client, client);
  draw.DrawNames(&dc, t, client, client);
  draw.UpdatePrefectureLabelAnchors(t, e);
  t.printing = 1;
  t.outputDpi = 300;
  draw.DrawNames(&dc, t, client, client);
  draw.SetWebMercator();
  return 0;
}
