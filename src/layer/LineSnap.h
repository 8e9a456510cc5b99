#pragma once
// The segment and vertex snaps of the read-only kinds that keep their lines as records with a box and points
// (DXF drawings, Digital Map 2500 sheets): one loop over the lines round the layer base's scans.
#include <cstddef>
#include <vector>

#include "layer/PuxData.h"

// The line from `first` on with a segment nearest to p within the pick radius, that nearest point and its
// squared distance (the pick radius squared for none, as the user layer gives it); -1 for none, `out` then
// unchanged.
template <class Line>
int SnapToLineSegments(PuxData& layer, const std::vector<Line>& lines, std::size_t first, const MapPoint& p,
                       MapPoint& out, double& distSq) {
  double best = layer.SetPickRect(p, 8.0);
  int found = -1;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (layer.IsRectOutside(l.box)) continue;
    if (layer.NearerSegment(p, l.points.data(), 0, l.PointCount() - 1, best, &out) >= 0) found = static_cast<int>(i);
  }
  distSq = best;
  return found;
}

// The same for the nearest vertex, all but vertex `skipVertex` of line `skipLine` (the one being moved).
template <class Line>
int SnapToLineVertices(PuxData& layer, const std::vector<Line>& lines, std::size_t first, const MapPoint& p,
                       MapPoint& out, double& distSq, int skipLine, int skipVertex) {
  double best = layer.SetPickRect(p, 12.0);
  int found = -1;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (layer.IsRectOutside(l.box)) continue;
    const int k =
        layer.NearerVertex(p, l.points.data(), 0, l.PointCount(), static_cast<int>(i) == skipLine ? skipVertex : -1, best);
    if (k < 0) continue;
    found = static_cast<int>(i);
    out = l.points[static_cast<std::size_t>(k)];
  }
  distSq = best;
  return found;
}
