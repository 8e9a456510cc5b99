// Line cleaning of the geometry library: small random line sets (coordinates on a coarse grid, so that
// ends meet, lines cross, overlap and repeat) clean without fault, and every live edge of the network is
// written exactly once: each is marked written and the output is as long as the live edges together.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "FuzzSupport.h"
#include "orvlib/OrvCleanSystem.h"
#include "orvlib/OrvLayer.h"

namespace {

class CollectEdges : public orvlib::SCTabSimpleProc<orvlib::OrvCSEdge> {
 public:
  bool Apply(orvlib::OrvCSEdge* e) override {
    if (!e->deleted) live.insert(e);
    return false;
  }
  std::unordered_set<orvlib::OrvCSEdge*> live;
};

double Length(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 2) return 0;
  // Byte 0: tolerance (0, 0.01, 0.1 or 0.5 grid units) and keep-ends; then lines: a count byte (2 to 9
  // vertices) and two bytes per vertex.
  const double tolerances[] = {0.0, 0.01, 0.1, 0.5};
  const double tolerance = tolerances[data[0] & 3];
  const bool keepEnds = (data[0] & 4) == 0;
  const double scale = (data[0] & 8) ? 0.25 : 1.0;
  orvlib::OrvLineLayer layer;
  std::size_t at = 1;
  std::int32_t id = 0;
  while (at < size && layer.Count() < 64) {
    const int n = 2 + data[at++] % 8;
    orvlib::OrvMapLine* line = layer.NewFeature(static_cast<std::uint32_t>(n));
    for (int k = 0; k < n && at + 1 < size; ++k, at += 2)
      line->AddPointKeepDuplicates((static_cast<int>(data[at]) - 128) * scale / 8.0,
                                   (static_cast<int>(data[at + 1]) - 128) * scale / 8.0);
    line->id = ++id;
    layer.Add(line);
  }

  orvlib::OrvCleanSystemIS system(tolerance, 16);
  system.SetKeepEnds(keepEnds);
  if (!system.Build(layer, true)) __builtin_trap();
  CollectEdges edges;
  system.EdgeGrid().ForEach(edges);
  double liveLength = 0.0;
  for (const orvlib::OrvCSEdge* e : edges.live) liveLength += Length(e->from->x, e->from->y, e->to->x, e->to->y);

  std::unique_ptr<orvlib::OrvLineLayer> out = system.CreateLayer();
  if (!out) __builtin_trap();
  for (const orvlib::OrvCSEdge* e : edges.live)
    if (e->mark != 1) __builtin_trap();
  double written = 0.0;
  for (const orvlib::OrvMapLine* line : out->features) {
    if (line->Count() < 2) __builtin_trap();
    for (std::int64_t i = 1; i < line->Count(); ++i)
      written += Length(line->At(i - 1).x, line->At(i - 1).y, line->At(i).x, line->At(i).y);
  }
  if (std::fabs(written - liveLength) > 1e-9 * (1.0 + liveLength)) __builtin_trap();
  return 0;
}
