#pragma once
// The segment and vertex snaps of the read-only kinds that keep their lines as records with a box and points
// (Shapefiles, background lines, DXF drawings, Digital Map 2500 sheets): one loop over the lines round the
// layer base's scans.
#include <cstddef>
#include <vector>

#include "layer/PuxData.h"

// Of lines `first` to `last`, as `lineAt(i)` gives them (null passes one over), the one with a segment
// nearest to p within the pick radius, with that nearest point; the first of equally near ones. `distSq` gets
// the squared distance (the pick radius squared for none, as the user layer gives it); -1 for none, `out`
// then unchanged.
template <class LineAt>
int SnapToLineSegments(PuxData& layer, int first, int last, LineAt&& lineAt, const MapPoint& p, MapPoint& out,
                       double& distSq) {
  double best = layer.SetPickRect(p, 8.0);
  int found = -1;
  for (int i = first; i <= last; ++i) {
    const auto* l = lineAt(i);
    if (!l || layer.IsRectOutside(l->box)) continue;
    if (layer.NearerSegment(p, l->points.data(), 0, l->PointCount() - 1, best, &out) >= 0) found = i;
  }
  distSq = best;
  return found;
}

// The same for the nearest vertex, all but vertex `skipVertex` of line `skipLine` (the one being moved).
template <class LineAt>
int SnapToLineVertices(PuxData& layer, int first, int last, LineAt&& lineAt, const MapPoint& p, MapPoint& out,
                       double& distSq, int skipLine, int skipVertex) {
  double best = layer.SetPickRect(p, 12.0);
  int found = -1;
  for (int i = first; i <= last; ++i) {
    const auto* l = lineAt(i);
    if (!l || layer.IsRectOutside(l->box)) continue;
    const int k = layer.NearerVertex(p, l->points.data(), 0, l->PointCount(), i == skipLine ? skipVertex : -1, best);
    if (k < 0) continue;
    found = i;
    out = l->points[static_cast<std::size_t>(k)];
  }
  distSq = best;
  return found;
}

// The two over a vector of lines from index `first` on; the results are indexes into it.
template <class Line>
int SnapToLineSegments(PuxData& layer, const std::vector<Line>& lines, int first, const MapPoint& p, MapPoint& out,
                       double& distSq) {
  return SnapToLineSegments(layer, first, static_cast<int>(lines.size()) - 1,
                            [&lines](int i) { return &lines[static_cast<std::size_t>(i)]; }, p, out, distSq);
}

template <class Line>
int SnapToLineVertices(PuxData& layer, const std::vector<Line>& lines, int first, const MapPoint& p, MapPoint& out,
                       double& distSq, int skipLine, int skipVertex) {
  return SnapToLineVertices(layer, first, static_cast<int>(lines.size()) - 1,
                            [&lines](int i) { return &lines[static_cast<std::size_t>(i)]; }, p, out, distSq, skipLine,
                            skipVertex);
}
