/*
 * Turns Generate items into layer features. Each item takes a feature from the target layer's
 * pools, has its coordinates projected when a converter is set, and is then added to the layer;
 * without a layer the item is dropped. Lines are simplified at the end, once the full extent is
 * known, while a polygon is completed within one call, with its rings, area and label. Two text
 * functions turn a failed status and the wanted kind into a message.
 */
#include "orvlib/OrvGenReaders.h"

#include <algorithm>
#include <cstdio>

namespace orvlib {

void WidenLineExtent(OrvBBox& extent) {
  if (!extent.valid) return;
  OrvBBox box = extent;
  // A vertical line at x = 5 with height 10 gets a box from x = 0 to 10. The extent is extended by
  // this box, not replaced by it.
  if (box.width == 0.0 && box.height > 0.0) {
    box.x -= box.height / 2.0;
    box.width = box.height;
  } else if (box.height == 0.0 && box.width > 0.0) {
    box.y -= box.width / 2.0;
    box.height = box.width;
  } else if (box.width == 0.0 && box.height == 0.0) {
    box.width = 0.001;
    box.height = 0.001;
  }
  extent.Extend(box);
}

const char* ReadFailureText(std::int32_t status, GenKind wanted) {
  if (status == OrvGenParser::kCannotOpen) return "Can not open ";
  if (status != OrvGenParser::kRefused) return nullptr;
  switch (wanted) {
    case kGenLines: return "NOT Line Gen ";
    case kGenPoints: return "NOT Point Gen ";
    case kGenPolygons: return "NOT Polygon Gen ";
    default: return nullptr;
  }
}

const char* ReadFailureTextTM(std::int32_t status, GenKind wanted) {
  if (status == OrvGenParser::kCannotOpen) return "Can not open";
  if (status != OrvGenParser::kRefused) return nullptr;
  switch (wanted) {
    case kGenLines: return "Not Line Gen";
    case kGenPoints: return "Not Point Gen";
    case kGenPolygons: return "Not Polygon Gen";
    default: return nullptr;
  }
}

template <class Layer>
void OrvGen2LayerBase<Layer>::AppendVertices(OrvMapLine& line, const std::vector<OrvPoint>& v, std::size_t from,
                                             std::size_t to) const {
  for (std::size_t i = from; i < to; ++i) {
    double x = v[i].x, y = v[i].y;
    Project(x, y);
    if (keepDuplicates)
      line.AddPointKeepDuplicates(x, y);
    else
      line.AddPoint(x, y);
  }
}

template class OrvGen2LayerBase<OrvPointLayer>;
template class OrvGen2LayerBase<OrvLineLayer>;
template class OrvGen2LayerBase<OrvPolygonLayer>;

void OrvGen2PointLayer::AddPointItem(std::int32_t id, double x, double y) {
  if (!layer) return;
  Project(x, y);
  OrvMapPoint* point = layer->NewFeature(1);
  point->id = id;
  point->SetPosition(x, y);
  layer->Add(point);
}

void OrvGen2LineLayer::AddLineItem(std::int32_t id, const std::vector<OrvPoint>& vertices) {
  if (!layer) return;
  if (vertices.empty()) {
    char text[48];
    std::snprintf(text, sizeof text, "UID[%d] has no vertex", id);
    Report(text);
    return;
  }
  OrvMapLine* line = layer->NewFeature(static_cast<std::uint32_t>(vertices.size()));
  line->id = id;
  AppendVertices(*line, vertices, 0, vertices.size());
  // Dropping duplicates can leave fewer vertices than were read. Such a line stays in the pool
  // without joining the layer, and is freed with it.
  if (line->Count() < 2) return;
  // Widening must come before Add, which takes the line's extent into the layer's.
  WidenLineExtent(line->extent);
  layer->Add(line);
}

void OrvGen2LineLayer::EndLayer() {
  if (!layer || keepDuplicates) return;
  SetEpsilonFromExtent(*layer);
  for (OrvMapLine* line : layer->features) line->Simplify();
}

void OrvGen2PolygonLayer::AddPolygonItem(std::int32_t id, const std::vector<OrvPoint>& vertices,
                                         const std::vector<std::int32_t>& ringEnds, double labelX, double labelY) {
  if (!layer || ringEnds.empty()) return;
  // A converter forces orientation even when orientRings is off.
  const bool orient = orientRings || m_conv != nullptr;
  const auto end0 = static_cast<std::size_t>(std::min<std::int64_t>(ringEnds[0], static_cast<std::int64_t>(vertices.size())));
  OrvMapPolygon* polygon = layer->NewFeature(static_cast<std::uint32_t>(end0));
  polygon->id = id;
  AppendVertices(*polygon, vertices, 0, end0);
  double area = orient ? polygon->Orient(false) : polygon->SignedArea();
  std::size_t start = end0;
  for (std::size_t r = 1; r < ringEnds.size(); ++r) {
    // With ringEnds {5, 9} and 9 vertices, the outer ring takes vertices 0 to 4 and the hole 5 to
    // 8. An end that lies before the previous one is raised to it and gives an empty ring.
    const auto end = static_cast<std::size_t>(
        std::clamp<std::int64_t>(ringEnds[r], static_cast<std::int64_t>(start), static_cast<std::int64_t>(vertices.size())));
    OrvMapPolygon* ring = layer->NewFeature(static_cast<std::uint32_t>(end - start));
    ring->id = id;
    AppendVertices(*ring, vertices, start, end);
    // The values are summed, so a hole reduces the total only when its sign is opposite to the
    // outer ring's.
    area += orient ? ring->Orient(true) : ring->SignedArea();
    polygon->AddHole(ring, true);
    start = end;
  }
  polygon->area = area;
  polygon->areaValid = true;
  Project(labelX, labelY);
  OrvPointLayer& labels = layer->EnsureLabelLayer();
  OrvMapPoint* label = labels.NewFeature(1);
  label->id = id;
  label->SetPosition(labelX, labelY);
  labels.Add(label);
  polygon->labels.push_back(label);
  polygon->labelGenerated.push_back(false);
  polygon->id = label->id;
  polygon->UpdateLabel(true);
  layer->Add(polygon);
}

}  // namespace orvlib
