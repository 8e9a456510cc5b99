// Clipboard image of the Shapefile-backed user layer (the ".vnt" image and its DBF block) pasted into a
// layer that holds one feature and its record: the first byte picks the layer's kind, the rest is the
// image. A refused image changes nothing; an accepted one keeps one record per feature, numbers the new
// features by their index, and copies out to an image that pastes again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "layer/PuxUndo.h"
#include "userlayer/GenEx.h"

namespace {

void FillGenExTarget(GenEx& g, int kind) {
  g.SetGeomType(kind);
  switch (kind) {
    case GEOM_POINT: {
      GENPNT* p = g.Points().Append();
      p->x = 1;
      p->userId = 1;
      break;
    }
    case GEOM_LINE: {
      GENARC* a = g.Lines().Append();
      a->points = {{0, 0}, {1, 1}};
      a->userId = 1;
      a->UpdateExtent();
      break;
    }
    default: {
      GENARC* ring = g.Lines().Append();
      ring->points = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
      ring->userId = 1;
      ring->UpdateExtent();
      GENPOL* pol = g.Polygons().Append();
      pol->rings = {1};
      pol->userId = 1;
      break;
    }
  }
  g.AppendAttributeRecords(1);
  g.AppendDbfRecord(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 1) return 0;
  static const int kinds[3] = {GEOM_POINT, GEOM_LINE, GEOM_POLYGON};
  GenEx g;
  FillGenExTarget(g, kinds[data[0] % 3]);
  const int before = g.GetRecordCount();
  const int rows = g.Table().GetRecordCount();
  g.GetUndoLog()->BeginGroup("paste", true);
  std::vector<MapRect> rects;
  const int n = g.Deserialize(data + 1, size - 1, &rects);
  if (n < 0) {
    if (g.GetRecordCount() != before || g.Table().GetRecordCount() != rows || g.GetUndoLog()->GetLength() != 0) {
      __builtin_trap();
    }
    return 0;
  }
  if (g.Table().GetRecordCount() != g.GetRecordCount()) __builtin_trap();
  for (int i = before + 1; i <= g.GetRecordCount(); ++i) {
    if (g.GetUserId(i) != i) __builtin_trap();
  }
  std::unique_ptr<std::uint8_t[]> image;
  const int length = g.Serialize(image, nullptr, false);
  if (length > 0) {
    GenEx again;
    again.SetGeomType(g.GetGeomType());
    if (again.Deserialize(image.get(), static_cast<std::size_t>(length), nullptr) < 0) __builtin_trap();
    if (again.Table().GetRecordCount() != again.GetRecordCount()) __builtin_trap();
  }
  return 0;
}
