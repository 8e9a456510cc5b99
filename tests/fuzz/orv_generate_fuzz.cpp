// Generate text reader of the geometry library: any bytes parse without fault, and every item handed on
// is whole (ring ends rising and within the item's vertices). Items are built into layers as the layer
// readers do.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "FuzzSupport.h"
#include "orvlib/OrvGenParser.h"
#include "orvlib/OrvLayer.h"

namespace {

class FuzzGenReader : public orvlib::OrvGenParser2 {
 public:
  void AddPointItem(std::int32_t id, double x, double y) override {
    orvlib::OrvMapPoint* p = points.NewFeature(1);
    p->id = id;
    p->SetPosition(x, y);
    points.Add(p);
  }
  void AddPolygonItem(std::int32_t id, const std::vector<orvlib::OrvPoint>& v, const std::vector<std::int32_t>& ends,
                      double lx, double ly) override {
    std::int32_t start = 0;
    for (std::int32_t end : ends) {
      if (end < start || static_cast<std::size_t>(end) > v.size()) __builtin_trap();
      orvlib::OrvMapPolygon* ring = polygons.NewFeature(static_cast<std::uint32_t>(end - start));
      for (std::int32_t i = start; i < end; ++i) ring->AddPointNoGrow(v[i].x, v[i].y);
      ring->id = id;
      ring->SignedArea();
      ring->ContainsPoint(lx, ly);
      polygons.Add(ring);
      start = end;
    }
  }
  void AddLineItem(std::int32_t id, const std::vector<orvlib::OrvPoint>& v) override {
    orvlib::OrvMapLine* line = lines.NewFeature(static_cast<std::uint32_t>(v.size()));
    for (const orvlib::OrvPoint& p : v) line->AddPoint(p.x, p.y);
    line->id = id;
    line->Simplify();
    lines.Add(line);
  }
  void EndLayer() override {}

  orvlib::OrvPointLayer points;
  orvlib::OrvLineLayer lines;
  orvlib::OrvPolygonLayer polygons;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size == 0) return 0;
  FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  FuzzGenReader reader;
  if (reader.ReadStream(f)) reader.Parse();
  return 0;
}
