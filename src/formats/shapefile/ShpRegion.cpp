// Polygon regions: a record's flat ring list ordered into outer rings each followed by the holes directly
// inside it, through the ring containment tree; and the orientation the format prescribes for writing.
#include <algorithm>

#include "formats/shapefile/Shp.h"
#include "orvlib/RingNesting.h"
#include "platform/Sjis.h"
#include "util/Geometry.h"

// The tree alternates by level: children of a hole are outer rings and children of an outer ring
// are its holes, so the recursion goes down two levels at a time. A hole with one island, whose
// own hole holds another island, counts 1 + 1 = 2. MakeRegion uses the result only to reserve
// space; AppendRegions does the grouping.
int ShpPolygon::CountRegions(const RingNesting& tree, int hole) {
  // Every island of the hole starts a region; the holes of those islands may hold further islands.
  const std::vector<int>& islands = tree.GetNode(hole).children;
  int count = static_cast<int>(islands.size());
  for (int island : islands) {
    for (int inner : tree.GetNode(island).children) {
      if (!tree.GetNode(inner).children.empty()) count += CountRegions(tree, inner);
    }
  }
  return count;
}

// The node is 0 or a hole, so its children are taken as outer rings. The two lists must grow in
// step, since each count in ringsPerRegion covers the next rings in order, outer ring first. Outer
// A with holes B and C, and an island D inside B, gives rings A, B, C, D and counts 3, 1.
void ShpPolygon::AppendRegions(const RingNesting& tree, int node) {
  const std::vector<int>& outers = tree.GetNode(node).children;
  for (int outer : outers) {
    const std::vector<int>& holes = tree.GetNode(outer).children;
    ringsPerRegion.push_back(1 + static_cast<int>(holes.size()));
    rings.push_back(tree.GetNode(outer).tag);
    for (int h : holes) rings.push_back(tree.GetNode(h).tag);
  }
  // Islands inside holes come after every region of this level.
  for (int outer : outers) {
    for (int h : tree.GetNode(outer).children) {
      if (!tree.GetNode(h).children.empty()) AppendRegions(tree, h);
    }
  }
}

// Rings take tree numbers from 1 because node 0 stands for the outside that holds the outermost
// rings.
bool Shp::MakeRegion(int polygon, RingNesting& scratch) {
  ShpPolygon& poly = Polygon(polygon);
  const int before = poly.RingCount();
  scratch.Resize(before);
  for (int k = 1; k <= before; ++k) {
    const int id = poly.rings[static_cast<std::size_t>(k - 1)];
    NestRing& ring = scratch.Ring(k);
    if (id >= 1 && id <= PartCount()) {
      const ShpPart& part = Part(id);
      ring.points.assign(part.points.begin(), part.points.end());
      ring.xmin = part.box.xmin;
      ring.ymin = part.box.ymin;
      ring.xmax = part.box.xmax;
      ring.ymax = part.box.ymax;
    }
    // The tag carries the part id through the nesting, even for an id out of range, so the old
    // ring list can be emptied before AppendRegions refills it.
    scratch.GetNode(k).tag = id;
  }
  scratch.Build();

  int regions = static_cast<int>(scratch.GetNode(0).children.size());
  for (int outer : scratch.GetNode(0).children) {
    for (int h : scratch.GetNode(outer).children) {
      if (!scratch.GetNode(h).children.empty()) regions += ShpPolygon::CountRegions(scratch, h);
    }
  }
  poly.rings.clear();
  poly.ringsPerRegion.clear();
  poly.rings.reserve(static_cast<std::size_t>(before));
  poly.ringsPerRegion.reserve(static_cast<std::size_t>(regions));
  poly.AppendRegions(scratch, 0);
  scratch.Clear();
  // A different count means that the regrouping lost or repeated a ring.
  return poly.RingCount() == before;
}

void Shp::ReportRegionMismatches(int count, int firstRecord, int newRings, int oldRings) {
  if (count <= 0) return;
  if (count == 1) {
    ShowWarning("makeRegion uid(%d) %d,%d\n", firstRecord, newRings, oldRings);
  } else {
    ShowWarning("makeRegion uid(%d) %d,%d\n（同様のポリゴン 全 %d 個）\n"_sj, firstRecord, newRings, oldRings, count);
  }
}

void Shp::CleanPolygonRings() {
  // 0 no polygon, 1 outer ring, 2 hole.
  std::vector<char> marks(m_parts.size(), 0);
  int twice = 0, twiceId = 0, twiceMark = 0;
  for (int i = 1; i <= PolygonCount(); ++i) {
    const ShpPolygon& poly = Polygon(i);
    if (poly.status == ST_DELETED) continue;
    // With no region counts the whole ring list is one region: its first ring is the outer one and
    // the rest are holes.
    const std::vector<int> single{poly.RingCount()};
    const std::vector<int>& regions = poly.ringsPerRegion.empty() ? single : poly.ringsPerRegion;
    std::size_t at = 0;
    for (int n : regions) {
      for (int k = 0; k < n && at < poly.rings.size(); ++k, ++at) {
        const int id = poly.rings[at];
        if (id < 1 || id > PartCount()) continue;
        const char mark = k == 0 ? 1 : 2;
        // Only the first repeat is kept for the message, and its earlier mark must be read before
        // the new one replaces it below. The last use of a part decides its direction.
        if (marks[static_cast<std::size_t>(id)] != 0 && twice++ == 0) {
          twiceId = id;
          twiceMark = marks[static_cast<std::size_t>(id)];
        }
        marks[static_cast<std::size_t>(id)] = mark;
      }
    }
  }
  int loose = 0, looseId = 0;
  for (int id = 1; id <= PartCount(); ++id) {
    ShpPart& e = Part(id);
    if (e.status == ST_DELETED) continue;
    const char mark = marks[static_cast<std::size_t>(id)];
    if (mark == 0) {
      if (loose++ == 0) looseId = id;
      continue;
    }
    // Outer rings end up clockwise and holes counter-clockwise. The points are reversed in the
    // layer itself, not in a copy.
    const bool ccw = IsRingCounterClockwise(e.points.data(), e.PointCount());
    if ((mark == 1 && ccw) || (mark == 2 && !ccw)) std::reverse(e.points.begin(), e.points.end());
  }
  // One box each, however many rings: a large layer must not flood the user with boxes.
  if (twice == 1) ShowWarning("cleanPol id=%d, ids=%d\n", twiceId, twiceMark);
  if (twice > 1) ShowWarning("cleanPol id=%d, ids=%d\n（同様のリング 全 %d 個）\n"_sj, twiceId, twiceMark, twice);
  if (loose == 1) ShowWarning("cleanPol id=%d\n", looseId);
  if (loose > 1) ShowWarning("cleanPol id=%d\n（同様のリング 全 %d 個）\n"_sj, looseId, loose);
}
