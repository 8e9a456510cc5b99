/*
 * Edits vertex arrays and keeps the state of points, lines and polygons in step with them.
 * Appended vertices pass through StoreVertex, which checks the room, extends the extent and
 * remembers the last vertex for the duplicate test. The CopyTo methods take new features from the
 * target layer and fill them through the same append path, while the attribute record is shared by
 * pointer.
 */
#include "orvlib/OrvFeature.h"

#include <algorithm>
#include <cmath>

#include "orvlib/OrvLayer.h"

namespace orvlib {

// Point arrays.

void OrvPointArray::RemoveAt(std::uint32_t i) {
  if (i >= count) return;
  // The tail moves down by one place; the capacity stays, so the freed place can be filled again.
  std::copy(points + i + 1, points + count, points + i);
  --count;
}

namespace {

double OrvVertexDistance(const OrvPoint& a, const OrvPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

// Removes at most one vertex, from the first pair within the tolerance, and returns true if it
// did, so a caller can repeat it until it returns false.
bool OrvPointArray::RemoveNearDuplicate(double tolerance) {
  if (count < 3) return false;
  // A minimal closed ring stays.
  if (count == 3 && PointsCoincide(points[0], points[2])) return false;
  for (std::uint32_t i = 1; i < count; ++i) {
    if (!(OrvVertexDistance(points[i - 1], points[i]) <= tolerance)) continue;
    // The ends of the array are protected: the last pair loses its first member and the first pair
    // its second. In between, the vertex farther from points[0] stays, and on a tie the later one.
    if (i == count - 1) {
      RemoveAt(i - 1);
    } else if (i == 1) {
      RemoveAt(1);
    } else if (OrvVertexDistance(points[i - 1], points[0]) > OrvVertexDistance(points[i], points[0])) {
      RemoveAt(i);
    } else {
      RemoveAt(i - 1);
    }
    return true;
  }
  return false;
}

// The vertices kept so far are compacted in front of the ones still to read. Every removal only changes
// the pair at the removal, and the pairs before it were already found apart, so continuing from there
// gives what restarting RemoveNearDuplicate from the first vertex would.
void OrvPointArray::RemoveAllNearDuplicates(double tolerance) {
  if (count < 3) return;
  const std::uint32_t n = count;
  const OrvPoint first = points[0];
  const OrvPoint last = points[n - 1];
  std::uint32_t kept = 1;  // points[0 .. kept-1] are kept
  std::uint32_t read = 1;  // points[read .. n-1] are still to come
  while (read < n) {
    // The number of vertices the array would have if the rest were kept. Once it falls below 3, or
    // to a minimal closed ring, the remaining vertices are copied unchanged.
    const std::uint32_t now = kept + (n - read);
    if (now < 3 || (now == 3 && PointsCoincide(first, last))) break;
    const OrvPoint prev = points[kept - 1];
    const OrvPoint cur = points[read];
    if (OrvVertexDistance(prev, cur) <= tolerance) {
      if (read == n - 1) {
        // `now` is at least 3 here and one vertex is left to read, so kept is at least 2 and the
        // first vertex cannot be dropped.
        --kept;  // the last vertex stays, its predecessor goes
      } else if (kept == 1) {
        ++read;  // the first vertex stays
      } else if (OrvVertexDistance(prev, first) > OrvVertexDistance(cur, first)) {
        ++read;
      } else {
        // `read` stays, so cur is compared with the vertex before the dropped one. With tolerance
        // 0.1 and x = 0, 5, 5.05, 5.12, 10, first 5 and then 5.05 is dropped, leaving 0, 5.12, 10.
        --kept;
      }
      continue;
    }
    // kept never exceeds read, so this write cannot destroy a vertex still to be read.
    points[kept++] = cur;
    ++read;
  }
  while (read < n) points[kept++] = points[read++];
  count = kept;
}

void OrvPointArray::Reverse() {
  if (points) std::reverse(points, points + count);
}

// Features.

void OrvMapFeature::Reset() {
  // The extent and searchStamp keep their values.
  workStamp = 0;
  id = 0;
  userData = nullptr;
}

void OrvMapPoint::SetPosition(double px, double py) {
  x = px;
  y = py;
  extent.Clear();
  extent.ExtendPoint(px, py);
}

OrvMapPoint* OrvMapPoint::CopyTo(OrvPointLayer& layer) const {
  OrvMapPoint* p = layer.NewFeature(1);
  p->id = id;
  p->x = x;
  p->y = y;
  p->extent = extent;
  p->userData = userData;
  return p;
}

void OrvMapLine::Reset() {
  OrvMapFeature::Reset();
  // The sentinel keeps the first vertex added next from being taken for a repeat of the old last
  // one. The extent is not cleared here, unlike in ClearPoints.
  lastX = lastY = kNoLastVertex;
  points = nullptr;
  splits.clear();
}

void OrvMapLine::ClearPoints() {
  if (points) points->count = 0;
  lastX = lastY = kNoLastVertex;
  extent.Clear();
}

bool OrvMapLine::IsLastVertex(double px, double py) const {
  // Compared per axis, not by distance, and against the last appended vertex rather than the
  // array's current end.
  return std::fabs(px - lastX) <= OrvEpsilon && std::fabs(py - lastY) <= OrvEpsilon;
}

void OrvMapLine::StoreVertex(double px, double py) {
  // An array that cannot grow (a view into other vertices) takes nothing beyond its room.
  if (!points || points->count >= points->capacity) return;
  points->points[points->count++] = OrvPoint{px, py};
  extent.ExtendPoint(px, py);
  lastX = px;
  lastY = py;
}

void OrvMapLine::AddPoint(double px, double py) {
  if (IsLastVertex(px, py) || !points) return;
  points->Reserve(points->count + 1);
  StoreVertex(px, py);
}

void OrvMapLine::AddPointKeepDuplicates(double px, double py) {
  if (!points) return;
  points->Reserve(points->count + 1);
  StoreVertex(px, py);
}

void OrvMapLine::AddPointNoGrow(double px, double py) {
  // Nothing is reserved, so a vertex beyond the capacity is dropped without notice.
  if (!IsLastVertex(px, py)) StoreVertex(px, py);
}

void OrvMapLine::SetPoint(std::int64_t i, double px, double py) {
  if (!points || i < 0 || i >= points->count) return;
  // lastX and lastY are not updated, so after overwriting the final vertex AddPoint still compares
  // with the position appended earlier.
  points->points[i] = OrvPoint{px, py};
  extent.ExtendPoint(px, py);
}

void OrvMapLine::UpdateExtent() {
  // Starting from an empty box is what lets the extent shrink after SetPoint or Simplify, which
  // leave it too large.
  extent.Clear();
  for (std::int64_t i = 0; i < Count(); ++i) extent.ExtendPoint(points->points[i].x, points->points[i].y);
}

void OrvMapLine::Simplify() {
  if (points) points->RemoveAllNearDuplicates(100.0 * OrvEpsilon);
}

OrvMapLine* OrvMapLine::CopyTo(OrvLineLayer& layer) const {
  OrvMapLine* copy = layer.NewFeature(static_cast<std::uint32_t>(Count()));
  copy->workStamp = workStamp;
  for (std::int64_t i = 0; i < Count(); ++i) copy->AddPointNoGrow(points->points[i].x, points->points[i].y);
  copy->id = id;
  copy->userData = userData;
  return copy;
}

void OrvMapPolygon::Reset() {
  OrvMapFeature::Reset();
  labelValid = false;
  area = 0.0;
  parent = nullptr;
  labels.clear();
  labelGenerated.clear();
  holes.clear();
  holeFlags.clear();
}

void OrvMapPolygon::AddHole(OrvMapPolygon* hole, bool flag) {
  // The hole is linked, not copied, and must not be null; both lists grow together to stay
  // parallel.
  holes.push_back(hole);
  holeFlags.push_back(flag);
  hole->parent = this;
}

OrvMapPolygon* OrvMapPolygon::CopyTo(OrvPolygonLayer& layer) const {
  OrvMapPolygon* copy = layer.NewFeature(static_cast<std::uint32_t>(Count()));
  copy->id = id;
  for (std::int64_t i = 0; i < Count(); ++i) copy->AddPointNoGrow(points->points[i].x, points->points[i].y);
  for (const OrvMapPolygon* hole : holes) {
    OrvMapPolygon* h = layer.NewFeature(static_cast<std::uint32_t>(hole->Count()));
    // Holes take this polygon's id instead of their own, and their attribute records are not
    // carried over.
    h->id = id;
    for (std::int64_t i = 0; i < hole->Count(); ++i) h->AddPointNoGrow(hole->points->points[i].x, hole->points->points[i].y);
    copy->AddHole(h, true);
  }
  for (const OrvMapPoint* label : labels) {
    OrvMapPoint* p = label->CopyTo(layer.EnsureLabelLayer());
    copy->labels.push_back(p);
    copy->labelGenerated.push_back(true);
    // A label's id overrides the polygon's, and the last label wins: labels with ids 4 and 7 give
    // 7. The copied holes keep the id set above.
    copy->id = p->id;
  }
  copy->labelX = labelX;
  copy->labelY = labelY;
  copy->userData = userData;
  return copy;
}

}  // namespace orvlib
