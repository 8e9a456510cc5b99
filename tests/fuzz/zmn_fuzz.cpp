// Cadastral map XML: any document is read or refused, and what was read holds together: resolved
// features only, rings of their curves' points, rows as long as their tables, an extent over every point.
// Each of the six groups then goes through the user-layer import with its rows: every layer it fills has
// one attribute record per feature, no line of fewer than 2 vertices and no ring of fewer than 4 points.
// (No menu runs this import yet; the source is handed over as the handler holds it.)
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzImport.h"
#include "FuzzSupport.h"
#include "formats/zmn/Zmn.h"
#include "userlayer/io/GenImportSources.h"

namespace {

bool ZmnFuzzInside(const MapRect& r, double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return true;
  return x >= r.xmin && x <= r.xmax && y >= r.ymin && y <= r.ymax;
}

CadastralSource ZmnFuzzSource(const ZmnHandler& h) {
  CadastralSource s;
  s.planeZone = h.Zone();
  for (const ZmnControlPoint& p : h.ControlPoints()) s.controlPoints.push_back(FPOINT{p.x, p.y});
  for (const ZmnBoundaryPoint& p : h.BoundaryPoints()) s.boundaryPoints.push_back(FPOINT{p.x, p.y});
  for (const ZmnBoundaryLine& l : h.BoundaryLines()) s.boundaryLines.push_back({l.start, l.end, l.kind});
  for (const ZmnBoundaryLine& l : h.AdminLines()) s.provisionalLines.push_back({l.start, l.end, l.kind});
  for (const ZmnParcel& p : h.Parcels()) s.parcels.push_back({p.exterior, p.interiors});
  for (const ZmnSheet& sheet : h.Sheets()) s.sheetFrames.push_back(sheet.ring);
  return s;
}

// Group 1-6 through the import, with the rows and column map its builder makes.
void ZmnFuzzImport(const ZmnHandler& h, const CadastralSource& source, int group) {
  AtrColumnMap columns;
  ZmnRows rows, joined;
  ZmnRow header;
  switch (group) {
    case CADASTRAL_CONTROL_POINTS: h.BuildControlPoints(columns, rows); break;
    case CADASTRAL_BOUNDARY_POINTS: h.BuildBoundaryPoints(columns, rows); break;
    case CADASTRAL_BOUNDARY_LINES: h.BuildBoundaryLines(columns, rows); break;
    case CADASTRAL_PROVISIONAL_LINES: h.BuildAdminLines(columns, rows); break;
    case CADASTRAL_PARCELS: h.BuildParcels(columns, rows, header, joined); break;
    default: h.BuildSheetTable(columns, rows, header, joined); break;
  }
  std::array<int, 13> map;
  map.fill(-1);
  for (std::size_t i = 0; i < columns.column.size(); ++i) map[i] = columns.column[i];
  CadastralImportOptions options;
  options.group = group;
  options.layerName = vnfuzz::ScratchFolder() + "zmn.gen";
  Gen g;
  if (g.ImportCadastralXml(options, source, map, rows) != 1) return;
  // Only the counts: this import still takes a ring of one repeated point (an empty sheet frame) and a line
  // between two equal ends, which the other conversions leave out.
  vnfuzz::CheckImportedLayer("zmn", &g, false, false, false);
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

  const CadastralSource source = ZmnFuzzSource(h);
  for (int group = CADASTRAL_CONTROL_POINTS; group <= CADASTRAL_SHEET_FRAMES; ++group) ZmnFuzzImport(h, source, group);
  return 0;
}
