// Clipboard image of copied features pasted into a layer that already holds features: the first byte picks
// the layer's kind, the rest is the block. A refused block changes nothing; an accepted one is undone and
// redone through the layer's logs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "layer/PuxUndo.h"
#include "userlayer/Gen.h"

namespace {

void FillClipTarget(Gen& g, int kind) {
  g.SetGeomType(kind);
  switch (kind) {
    case GEOM_POINT:
      g.Points().Append()->x = 1;
      break;
    case GEOM_LINE:
      g.Lines().Append()->points = {{0, 0}, {1, 1}};
      break;
    case GEOM_POLYGON: {
      GENARC* ring = g.Lines().Append();
      ring->points = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
      ring->UpdateExtent();
      g.Polygons().Append()->rings = {1};
      break;
    }
    default:
      g.Texts().Append()->x = 1;
      break;
  }
  g.AppendAttributeRecords(1);
}

bool ApplyClipStep(PuxUndo* log) {
  std::vector<MapRect> rects;
  std::vector<int> restored, removed;
  int features = 0, rows = 0;
  return log->Apply(rects, restored, removed, features, rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 1) return 0;
  static const int kinds[4] = {GEOM_POINT, GEOM_LINE, GEOM_POLYGON, GEOM_TEXT};
  Gen g;
  FillClipTarget(g, kinds[data[0] % 4]);
  const int before = g.GetFeatureCount();
  const std::size_t attributes = g.Attributes().size();
  g.GetUndoLog()->BeginGroup("paste", true);
  std::vector<MapRect> rects;
  const int n = g.Deserialize(data + 1, size - 1, &rects);
  if (n < 0) {
    if (g.GetFeatureCount() != before || g.Attributes().size() != attributes || g.GetUndoLog()->GetLength() != 0) {
      __builtin_trap();
    }
    return 0;
  }
  g.RecomputeMeasures();
  g.BuildNodes();
  if (!ApplyClipStep(g.GetUndoLog()) && n > 0) __builtin_trap();
  if (g.GetFeatureCount() != before) __builtin_trap();
  if (n > 0) {
    if (!ApplyClipStep(g.GetRedoLog())) __builtin_trap();
    if (g.GetFeatureCount() != before + n) __builtin_trap();
  }
  return 0;
}
