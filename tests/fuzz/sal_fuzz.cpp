// Digital Map 25000 (SAL) data sets: the first byte picks the kind, the rest is the ".slm" file, then after
// a line "--next--" the ".slp" file, the "MH.slp" file and the record part, which serves every record file
// of the kind. Any data set reads or is refused; one that reads keeps every line inside its box, draws
// every pass with every switch on, stores print anchors, snaps, and shades and draws its grid.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzDraw.h"
#include "FuzzSupport.h"
#include "elevation/DemShade.h"
#include "formats/sal/Sal.h"
#include "formats/sal/SalDraw.h"
#include "platform/draw/Dc.h"

namespace {

enum { kSlmPart, kSlpPart, kMeshPart, kRecordPart, kSalParts };

void SalFuzzWrite(const std::string& path, const std::string& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

constexpr int kSalFuzzKinds[] = {SAL_KIND_ELEVATION, SAL_KIND_FACILITY, SAL_KIND_PLACE, SAL_KIND_WATER_AREA,
                                 SAL_KIND_RIVER,     SAL_KIND_BOUNDARY, SAL_KIND_ROAD,  SAL_KIND_RAILWAY,
                                 SAL_KIND_CONTROL};

void SalDrawAll(Sal& layer, SalDraw& draw, int printing) {
  vnfuzz::DrawExtentWith(layer.GetExtent(), printing, [&](CDC& dc, const VcTransform& t, const RECT&, const RECT&) {
    if (printing) draw.DrawLabels(&layer, t, RECT{0, 0, 64, 64});
    for (int pass = SAL_PASS_LINES; pass <= SAL_PASS_TEXTS; ++pass) {
      draw.BeginDraw(&dc, t, RECT{0, 0, 64, 64}, RECT{8, 8, 56, 56});
      draw.Draw(&layer, pass);
    }
    // Grids far larger than the picture are drawn cell by cell; the test of the cells is the colouring.
    if (layer.GetGridCellCount() <= 4096) {
      draw.BeginDraw(&dc, t, RECT{0, 0, 64, 64}, RECT{8, 8, 56, 56});
      draw.DrawElevationCells(&dc, &layer);
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 1) return 0;
  const int kind = kSalFuzzKinds[data[0] % std::size(kSalFuzzKinds)];
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string parts[kSalParts];
  std::size_t at = 0;
  for (int i = 0; i < kSalParts; ++i) {
    const std::size_t end = i + 1 < kSalParts ? input.find("--next--\n", at) : std::string::npos;
    parts[i] = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end == std::string::npos) break;
    at = end + 9;
  }
  const std::string stem = vnfuzz::ScratchFolder() + "sal";
  SalFuzzWrite(stem + ".slm", parts[kSlmPart]);
  SalFuzzWrite(stem + ".slp", parts[kSlpPart]);
  SalFuzzWrite(stem + "MH.slp", parts[kMeshPart]);
  for (const char* code : {"DK", "TK", "GK", "GD", "KK", "SK", "HA", "TO", "YO", "EK", "CM", "KO", "KJ", "MH"}) {
    SalFuzzWrite(stem + code + ".sal", parts[kRecordPart]);
  }
  Sal layer;
  const int result = layer.LoadLayer((stem + ".slm").c_str(), kind);
  if (result != 1) {
    if (result != 0) __builtin_trap();
    return 0;
  }
  for (int i = 1; i <= layer.LineCount(); ++i) {
    const SalLine& line = layer.Line(i);
    if (line.PointCount() < 1 || line.id.size() > kSalRecordIdBytes || line.names.size() > kSalNameListBytes) {
      __builtin_trap();
    }
    for (const MapPoint& p : line.points) {
      const MapRect& b = line.box;
      if (p.x == p.x && p.y == p.y && !(p.x >= b.xmin && p.x <= b.xmax && p.y >= b.ymin && p.y <= b.ymax)) {
        __builtin_trap();
      }
    }
    if (line.values.size() != layer.ItemNames().size()) __builtin_trap();
    for (const std::string& v : line.values) {
      if (v.size() > kSalNameBytes) __builtin_trap();
    }
  }
  const std::size_t cells = static_cast<std::size_t>(layer.GetGridCellCount());
  if (layer.Heights().size() != cells || layer.Angles().size() != cells || layer.Colours().size() != cells) {
    __builtin_trap();
  }
  SalDraw draw(nullptr, nullptr);
  SalDispInfo all;
  for (int& s : all.sw) s = 1;
  draw.SetSalSettings(all);
  DemTintStyle& tint = draw.Tint();
  RankSalHeights({&layer}, tint);
  layer.ShadeElevationGrid(tint);
  layer.ColourGrid(tint, DemTintPainter(tint, DemValueRules{true, false, kSalNoHeight}));
  SalDrawAll(layer, draw, 0);
  SalDrawAll(layer, draw, 1);
  double height = 0.0;
  const MapRect& g = layer.GridExtent();
  layer.GetElevationAt(MapPoint{g.xmax, g.ymax}, height);
  layer.GetElevationAt(MapPoint{(g.xmin + g.xmax) / 2, (g.ymin + g.ymax) / 2}, height);
  if (layer.LineCount() > 0) {
    MapPoint out;
    double d = 0.0;
    layer.SnapToVertex(layer.Line(1).points[0], out, d, -1, -1);
    layer.SnapToSegment(layer.Line(1).points[0], out, d);
  }
  return 0;
}
