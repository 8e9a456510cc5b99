// Faces of the geometry library: small random line sets (coordinates on a coarse grid, so that lines meet,
// cross, overlap and leave dangles and islands) are cleaned and polygonized without fault; every face is a
// closed ring and every live edge has a face on each side.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "orvlib/OrvCleanSystem.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvTopoGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 2) return 0;
  // Byte 0: tolerance (0 or 0.1 grid units) and label points on/off; then lines: a count byte (2 to 9
  // vertices) and two bytes per vertex.
  const double tolerance = (data[0] & 1) ? 0.1 : 0.0;
  const bool withLabels = (data[0] & 2) != 0;
  orvlib::OrvLineLayer layer;
  auto labels = std::make_unique<orvlib::OrvPointLayer>();
  std::size_t at = 1;
  std::int32_t id = 0;
  while (at < size && layer.Count() < 48) {
    const int n = 2 + data[at++] % 8;
    orvlib::OrvMapLine* line = layer.NewFeature(static_cast<std::uint32_t>(n));
    for (int k = 0; k < n && at + 1 < size; ++k, at += 2) {
      const double x = (data[at] % 32) / 2.0, y = (data[at + 1] % 32) / 2.0;
      line->AddPointKeepDuplicates(x, y);
      if (withLabels && k == 0) {
        orvlib::OrvMapPoint* p = labels->NewFeature(1);
        p->SetPosition(x + 0.25, y + 0.25);
        p->id = id + 1;
        labels->Add(p);
      }
    }
    line->id = ++id;
    layer.Add(line);
  }

  std::unique_ptr<orvlib::OrvLineLayer> cleaned = orvlib::CleanLines(layer, tolerance, true);
  if (!cleaned) __builtin_trap();
  std::unique_ptr<orvlib::OrvPTopoGraph> graph = orvlib::PolygonizeLines(cleaned.release(), labels.release(), true);
  for (const auto& [fid, face] : graph->Faces()) {
    const orvlib::OrvMapPolygon* p = face->polygon;
    if (!p) __builtin_trap();
    const std::int64_t n = p->Count();
    if (n < 2) __builtin_trap();
    if (p->At(0).x != p->At(n - 1).x || p->At(0).y != p->At(n - 1).y) __builtin_trap();
  }
  for (const auto& [eid, e] : graph->Edges())
    if (!e->sideLeft || !e->sideRight) __builtin_trap();
  return 0;
}
