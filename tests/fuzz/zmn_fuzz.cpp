// Cadastral map XML: any document is read or refused, and what was read holds together: resolved
// features only, rings of their curves' points, rows as long as their tables, an extent over every point.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "formats/jpgeo/Zmn.h"

namespace {

bool ZmnFuzzInside(const MapRect& r, double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return true;
  return x >= r.xmin && x <= r.xmax && y >= r.ymin && y <= r.ymax;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  ZmnHandler h("/fuzz/in.xml", false);
  std::string error;
  const bool ok = h.ParseText(xml, error);
  if (ok && !error.empty()) __builtin_trap();

  bool anyNan = false;
  for (const ZmnPoint& p : h.Points()) anyNan = anyNan || std::isnan(p.x) || std::isnan(p.y);
  const MapRect extent = h.GetExtent();
  if (!anyNan) {
    for (const ZmnPoint& p : h.Points()) {
      if (!ZmnFuzzInside(extent, p.x, p.y)) __builtin_trap();
    }
    for (const ZmnCurve& c : h.Curves()) {
      if (!ZmnFuzzInside(extent, c.start.x, c.start.y) || !ZmnFuzzInside(extent, c.end.x, c.end.y)) __builtin_trap();
    }
  }
  std::size_t rings = 0;
  for (const ZmnParcel& p : h.Parcels()) {
    if (p.exterior.empty()) __builtin_trap();
    for (const ZmnRing& r : p.interiors) {
      if (r.empty()) __builtin_trap();
    }
    rings += 1 + p.interiors.size();
  }
  if (static_cast<std::size_t>(h.CountParcelRings()) != rings) __builtin_trap();
  for (const ZmnSheet& s : h.Sheets()) {
    if (s.ring.size() != 5) __builtin_trap();
  }

  // Boundary lines never repeat a pair of ends, either way round.
  const auto& lines = h.BoundaryLines();
  if (lines.size() <= 200) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      for (std::size_t k = i + 1; k < lines.size(); ++k) {
        const ZmnBoundaryLine &a = lines[i], &b = lines[k];
        if ((a.start == b.start && a.end == b.end) || (a.start == b.end && a.end == b.start)) __builtin_trap();
      }
    }
  }

  auto checkRows = [](const AtrColumnMap& map, const ZmnRows& rows, std::size_t records, std::size_t columns) {
    if (rows.size() != records) __builtin_trap();
    for (const ZmnRow& row : rows) {
      if (row.size() != columns) __builtin_trap();
    }
    for (int c : map.column) {
      if (c < -1 || c >= static_cast<int>(columns)) __builtin_trap();
    }
  };
  AtrColumnMap map;
  ZmnRows rows, joined;
  ZmnRow header;
  h.BuildControlPoints(map, rows);
  checkRows(map, rows, h.ControlPoints().size(), 3);
  map = AtrColumnMap{};
  h.BuildBoundaryPoints(map, rows);
  checkRows(map, rows, h.BoundaryPoints().size(), 2);
  map = AtrColumnMap{};
  h.BuildBoundaryLines(map, rows);
  checkRows(map, rows, h.BoundaryLines().size(), 1);
  map = AtrColumnMap{};
  h.BuildAdminLines(map, rows);
  checkRows(map, rows, h.AdminLines().size(), 1);
  map = AtrColumnMap{};
  h.BuildParcels(map, rows, header, joined);
  checkRows(map, rows, h.Parcels().size(), 4);
  if (header.size() != 14) __builtin_trap();
  checkRows(AtrColumnMap{}, joined, h.Parcels().size(), 13);
  map = AtrColumnMap{};
  h.BuildSheetTable(map, rows, header, joined);
  checkRows(map, rows, h.Sheets().size(), 3);
  if (header.size() != 8) __builtin_trap();
  checkRows(AtrColumnMap{}, joined, h.Sheets().size(), 7);
  return 0;
}
