/*
 * Forms the union of polygon rings by cutting them into arcs and walking the arcs round again. Run
 * fixes the order: sides are set on whole rings, arcs are cut, nodes are built from the arc ends,
 * duplicates go, and a first tracing spreads the polygon ids over the sides of the arcs. Arcs with
 * a polygon on both sides are then deleted, and a second tracing gives the result. Arcs and nodes
 * name each other by index; slot 0 is a placeholder, because 0 means none and the sign of an arc
 * number gives the walking direction.
 */
#include "orvlib/PolygonMerge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"
#include "util/Messages.h"

namespace {

// Longest ring the tracing follows.
constexpr int kMergeMaxRingArcs = 10000;
// Rings of at most this area (square metres for map coordinates) are outer or degenerate rings.
constexpr double kMergeMinRingArea = 1e-4;
constexpr double kMergeOnSegment = 1e-12;

// Whether p lies on segment a-b: its projection, clamped to the ends, is within 1e-12 in x and in y.
bool MergePointOnSegment(const FPOINT& p, const FPOINT& a, const FPOINT& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = 0.0;
  if (len2 > 0.0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  return std::fabs(a.x + t * dx - p.x) < kMergeOnSegment && std::fabs(a.y + t * dy - p.y) < kMergeOnSegment;
}

bool MergeBoxHolds(const double box[4], const FPOINT& p) {
  return p.x >= box[0] - kMergeOnSegment && p.y >= box[1] - kMergeOnSegment && p.x <= box[2] + kMergeOnSegment &&
         p.y <= box[3] + kMergeOnSegment;
}

bool MergeBoxesOverlap(const double a[4], const double b[4]) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

// Exact coordinates as a hash key; -0.0 and 0.0 are the same place.
struct MergeNodeKey {
  std::uint64_t x;
  std::uint64_t y;
  bool operator==(const MergeNodeKey&) const = default;
};

struct MergeNodeKeyHash {
  std::size_t operator()(const MergeNodeKey& k) const {
    return static_cast<std::size_t>(k.x * 0x9E3779B97F4A7C15ULL ^ (k.y + 0x632BE59BD9B4E019ULL + (k.x << 6)));
  }
};

MergeNodeKey MakeMergeNodeKey(const FPOINT& p) {
  // Adding 0.0 turns -0.0 into 0.0 and leaves other numbers as they are. Without it the bytes
  // copied below would differ and one place would become two nodes.
  const double x = p.x + 0.0;
  const double y = p.y + 0.0;
  MergeNodeKey k{};
  std::memcpy(&k.x, &x, sizeof x);
  std::memcpy(&k.y, &y, sizeof y);
  return k;
}

}  // namespace

PolygonMerge::PolygonMerge(int n, bool mercator, bool latLon) : m_mercator(mercator), m_latLon(latLon) {
  m_arcs.reserve(static_cast<std::size_t>(std::max(n, 0)) + 1);
  m_arcs.resize(1);
  m_nodes.resize(1);
  m_rings.resize(1);
}

PolygonMerge::~PolygonMerge() { Clear(); }

void PolygonMerge::Clear() {
  m_arcs.assign(1, MergeArc());
  m_nodes.assign(1, MergeNode());
  m_rings.assign(1, MergeRing());
}

void PolygonMerge::UpdateBox(MergeArc& arc) {
  if (arc.points.empty()) {
    std::fill(std::begin(arc.box), std::end(arc.box), 0.0);
    return;
  }
  GetPointsExtent(arc.points.data(), static_cast<int>(arc.points.size()), arc.box);
}

// The ring must end on its first point: nothing here closes an open one, and tracing needs both
// ends of an uncut ring at one node.
void PolygonMerge::AddPolygon(int index, int pointCount, const FPOINT* points) {
  MergeArc arc;
  arc.polygon = index;
  arc.points.reserve(static_cast<std::size_t>(std::max(pointCount, 0)));
  for (int i = 0; i < pointCount && points; ++i) {
    const FPOINT& p = points[i];
    if (!arc.points.empty() && arc.points.back() == p) continue;
    // A point equal to the one before the last closes a spike: both go, and the scan steps back.
    if (arc.points.size() >= 2 && arc.points[arc.points.size() - 2] == p) {
      // Once the tip is gone, p is already the last point. A, B, C, B, A shrinks to A: C goes at
      // the second B, B at the second A.
      arc.points.pop_back();
      continue;
    }
    arc.points.push_back(p);
  }
  UpdateBox(arc);
  m_arcs.push_back(std::move(arc));
}

// ---- Cutting ---------------------------------------------------------------------------------------------------

int PolygonMerge::SplitArc(int a, int k, const FPOINT* point) {
  // Cuts arc a at its vertex k, or at `point` between vertices k and k + 1. With points P0 to P3,
  // k = 1 and a point Q, arc a keeps P0, P1, Q and the new arc gets Q, P2, P3; without Q both hold
  // P1. The copied node numbers do not fit the pieces, so cutting has to be finished before
  // BuildNodes.
  MergeArc fresh;
  {
    const MergeArc& old = m_arcs[a];
    fresh.deleted = old.deleted;
    fresh.polygon = old.polygon;
    fresh.used = old.used;
    fresh.right = old.right;
    fresh.left = old.left;
    fresh.startNode = old.startNode;
    fresh.endNode = old.endNode;
    fresh.points.assign(old.points.begin() + k, old.points.end());
  }
  MergeArc& old = m_arcs[a];
  if (point) {
    fresh.points[0] = *point;
    old.points.resize(static_cast<std::size_t>(k) + 2);
    old.points[static_cast<std::size_t>(k) + 1] = *point;
  } else {
    old.points.resize(static_cast<std::size_t>(k) + 1);
  }
  UpdateBox(old);
  UpdateBox(fresh);
  // The append can move all of m_arcs: callers must drop references to arcs and their points after
  // a cut, and `point` must not lie in the arc being cut.
  m_arcs.push_back(std::move(fresh));
  return static_cast<int>(m_arcs.size()) - 1;
}

// Returns whether a cut was made. Vertices are tried before segments, because a vertex also lies
// on its neighbouring segments and a cut there would leave a piece of no length. A point equal to
// an end of the arc needs no cut.
bool PolygonMerge::SplitArcAtPoint(int a, const FPOINT& p) {
  const std::vector<FPOINT>& pts = m_arcs[a].points;
  const int n = static_cast<int>(pts.size());
  for (int k = 0; k < n; ++k) {
    if (pts[k] == p) {
      if (k == 0 || k == n - 1) return false;
      SplitArc(a, k, nullptr);
      return true;
    }
  }
  for (int k = 0; k + 1 < n; ++k) {
    if (MergePointOnSegment(p, pts[k], pts[k + 1])) {
      // p itself becomes the new end, even when it is off the segment by less than the tolerance,
      // so arcs cut at the same p share exact coordinates.
      SplitArc(a, k, &p);
      return true;
    }
  }
  return false;
}

bool PolygonMerge::FindPointOnArcs(int a, const FPOINT& p) {
  for (int j = 1; j < static_cast<int>(m_arcs.size()); ++j) {
    if (j == a || !IsLive(j) || !MergeBoxHolds(m_arcs[j].box, p)) continue;
    const std::vector<FPOINT>& pts = m_arcs[j].points;
    for (int k = 0; k + 1 < static_cast<int>(pts.size()); ++k) {
      if (MergePointOnSegment(p, pts[k], pts[k + 1])) {
        SplitArc(j, k, &p);
        return true;
      }
    }
  }
  return false;
}

// Where an end of one arc touches another arc, the other is cut there. An equal vertex is looked
// for first, and segments are searched only when there is none. m_arcs grows meanwhile; its size
// is read anew on each turn, so new pieces get their ends checked too.
void PolygonMerge::SplitAtTouchPoints() {
  for (int i = 1; i < static_cast<int>(m_arcs.size()); ++i) {
    if (!IsLive(i) || m_arcs[i].points.empty()) continue;
    for (int end = 0; end < 2; ++end) {
      const FPOINT p = end == 0 ? m_arcs[i].points.back() : m_arcs[i].points.front();
      bool found = false;
      for (int j = 1; j < static_cast<int>(m_arcs.size()) && !found; ++j) {
        if (j == i || !IsLive(j) || !MergeBoxHolds(m_arcs[j].box, p)) continue;
        const std::vector<FPOINT>& pts = m_arcs[j].points;
        const int n = static_cast<int>(pts.size());
        for (int k = 0; k < n; ++k) {
          if (pts[k] == p) {
            found = true;
            if (k > 0 && k < n - 1) SplitArc(j, k, nullptr);
            break;
          }
        }
      }
      if (!found) FindPointOnArcs(i, p);
    }
  }
}

void PolygonMerge::SplitArcsAtCrossings() {
  std::vector<FPOINT> hits;
  for (int a = 1; a < static_cast<int>(m_arcs.size()); ++a) {
    for (int b = a + 1; b < static_cast<int>(m_arcs.size()); ++b) {
      if (!IsLive(a) || !IsLive(b) || !MergeBoxesOverlap(m_arcs[a].box, m_arcs[b].box)) continue;
      hits.clear();
      const MergeArc& arcA = m_arcs[a];
      const MergeArc& arcB = m_arcs[b];
      PolylineIntersections(static_cast<int>(arcA.points.size()), arcA.points.data(),
                            static_cast<int>(arcB.points.size()), arcB.points.data(), hits, 2);
      bool splitA = false;
      // Both arcs are cut at the same p, which gives them the identical end coordinates BuildNodes
      // needs. Once a is cut, the remaining hits may lie on its tail, so they are dropped and
      // found again by later pairs. A hit that is already an end cuts nothing, so the repeat does
      // not stop there again.
      for (const FPOINT& p : hits) {
        SplitArcAtPoint(b, p);
        if (SplitArcAtPoint(a, p)) {
          splitA = true;
          break;
        }
      }
      if (splitA) b = a;  // the pairs of a start again
    }
  }
}

// ---- Nodes ----------------------------------------------------------------------------------------------------

bool PolygonMerge::BuildNodes() {
  if (m_arcs.size() <= 1) return false;
  // Ends meet only at exactly equal coordinates.
  m_nodes.assign(1, MergeNode());
  m_nodes.reserve(2 * m_arcs.size() + 1);
  std::unordered_map<MergeNodeKey, int, MergeNodeKeyHash> index;
  index.reserve(2 * m_arcs.size());
  auto attach = [&](const FPOINT& p, int signedArc) {
    auto [it, fresh] = index.try_emplace(MakeMergeNodeKey(p), static_cast<int>(m_nodes.size()));
    if (fresh) {
      MergeNode node;
      node.x = p.x;
      node.y = p.y;
      m_nodes.push_back(std::move(node));
    }
    m_nodes[it->second].arcs.push_back(signedArc);
    return it->second;
  };
  for (int a = 1; a < static_cast<int>(m_arcs.size()); ++a) {
    MergeArc& arc = m_arcs[a];
    arc.startNode = 0;
    arc.endNode = 0;
    if (arc.deleted || arc.points.empty()) continue;
    arc.startNode = attach(arc.points.front(), a);
    // A closed arc is listed twice at its node, as a and -a, so an uncut ring can be walked both
    // ways. A single point is entered once and keeps endNode 0.
    if (arc.points.size() > 1) arc.endNode = attach(arc.points.back(), -a);
  }
  return true;
}

// The slot stays, so the numbers of the other arcs remain valid. Node number 0 is passed over,
// which lets Run delete arcs before the nodes exist.
bool PolygonMerge::DeleteArc(int a) {
  if (a < 1 || a >= static_cast<int>(m_arcs.size())) {
    ShowWarning("deleteArc %d\n", a);
    return false;
  }
  MergeArc& arc = m_arcs[a];
  if (arc.deleted) return false;
  arc.deleted = 1;
  std::vector<FPOINT>().swap(arc.points);
  auto drop = [this](int node, int id) {
    if (node < 1 || node >= static_cast<int>(m_nodes.size())) return;
    std::vector<int>& list = m_nodes[node].arcs;
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
  };
  drop(arc.startNode, a);
  drop(arc.endNode, -a);
  if (arc.startNode == arc.endNode) drop(arc.startNode, -a);
  return true;
}

// Arcs with equal points share their nodes, so comparing the entries of one node is enough.
// Different signs compare one arc backwards: arc 3 as P, Q, R and arc 7 as R, Q, P meet at P as 3
// and -7. The side recorded on the deleted arc goes with it; TraceRings can fill it in from other
// arcs of the same ring.
bool PolygonMerge::RemoveDuplicateArcs() {
  bool any = false;
  for (int node = 1; node < static_cast<int>(m_nodes.size()); ++node) {
    bool again = true;
    while (again) {
      again = false;
      const std::vector<int>& list = m_nodes[node].arcs;
      for (std::size_t i = 0; i < list.size() && !again; ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
          const int e = list[i];
          const int f = list[j];
          if (f == -e || !IsLive(std::abs(e)) || !IsLive(std::abs(f))) continue;
          const std::vector<FPOINT>& pe = m_arcs[std::abs(e)].points;
          const std::vector<FPOINT>& pf = m_arcs[std::abs(f)].points;
          if (pe.size() != pf.size()) continue;
          const bool same = (e > 0) == (f > 0) ? std::equal(pe.begin(), pe.end(), pf.begin())
                                                : std::equal(pe.begin(), pe.end(), pf.rbegin());
          if (!same) continue;
          DeleteArc(std::abs(f));
          any = true;
          again = true;  // the list changed: scan it from its start
          break;
        }
      }
    }
  }
  return any;
}

// Gives the entry that follows `key` around the node by direction angle, or 0 when key is not
// listed. Sorted as 4, -2, 7, key -2 gives 7 and key 7 wraps to 4. The sorted order is written
// back to the node, so a caller must not be looping over that list.
int PolygonMerge::NextArcAroundNode(int node, int key) {
  if (node < 1 || node >= static_cast<int>(m_nodes.size())) return 0;
  MergeNode& n = m_nodes[node];
  if (n.arcs.empty()) return 0;
  // Each entry by the direction in which its arc leaves the node.
  std::vector<std::pair<double, int>> order;
  order.reserve(n.arcs.size());
  for (int id : n.arcs) {
    const std::vector<FPOINT>& pts = m_arcs[std::abs(id)].points;
    double angle = 0.0;
    if (!pts.empty()) {
      const std::size_t size = pts.size();
      const FPOINT& q = id > 0 ? pts[size > 1 ? 1 : 0] : pts[size > 1 ? size - 2 : 0];
      angle = DirectionAngle(q.x - n.x, q.y - n.y);
    }
    order.emplace_back(angle, id);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const std::pair<double, int>& l, const std::pair<double, int>& r) { return l.first < r.first; });
  for (std::size_t i = 0; i < order.size(); ++i) n.arcs[i] = order[i].second;
  const auto it = std::find(n.arcs.begin(), n.arcs.end(), key);
  if (it == n.arcs.end()) return 0;
  return std::next(it) == n.arcs.end() ? n.arcs.front() : *std::next(it);
}

// ---- Tracing ----------------------------------------------------------------------------------------------

bool PolygonMerge::TraceRing(int start, int startNode, std::vector<int>& ring) {
  ring.assign(1, start);
  std::vector<int> nodes(1, startNode);  // nodes[i]: where ring[i] begins
  for (;;) {
    const int last = ring.back();
    const MergeArc& arc = m_arcs[std::abs(last)];
    const int reached = last > 0 ? arc.endNode : arc.startNode;
    if (reached == startNode) return true;
    if (reached < 1 || reached >= static_cast<int>(m_nodes.size()) || m_nodes[reached].arcs.size() < 2) {
      ShowWarning("unclosed\n");
      return false;
    }
    // -last is the arc just walked, seen as leaving this node, so the next arc is counted from the
    // way back.
    const int next = NextArcAroundNode(reached, -last);
    if (next == 0) {
      ShowWarning("unclosed2\n");
      return false;
    }
    const auto same = std::find_if(ring.begin(), ring.end(), [next](int r) { return std::abs(r) == std::abs(next); });
    if (same != ring.end()) {
      ShowWarning("unclosed3 %d, %d\n", next, *same);
      return false;
    }
    // Back at a node met before: the loop since then is left out.
    const auto seen = std::find(nodes.begin() + 1, nodes.end(), reached);
    if (seen != nodes.end()) {
      // With arcs 1, 2, 3, 4 beginning at N1, N2, N3, N4 and arc 4 ending at N2, keep is 1: arc 1
      // stays and next is appended. The arcs left out are not marked as used by this ring, so
      // TraceRings can start another from them.
      const std::size_t keep = static_cast<std::size_t>(seen - nodes.begin());
      ring.resize(keep);
      nodes.resize(keep);
    }
    if (static_cast<int>(ring.size()) + 1 > kMergeMaxRingArcs) {
      ShowWarning("max Arc %d\n", kMergeMaxRingArcs);
      return false;
    }
    ring.push_back(next);
    nodes.push_back(reached);
  }
}

// Starts a ring from each arc direction not yet used and writes the ring's polygon onto the walked
// side of its arcs. m_rings is replaced only when no error was met, but by then the sides may have
// been rewritten. `ask` lets the chooser decide between several polygons.
bool PolygonMerge::TraceRings(bool ask) {
  for (MergeArc& arc : m_arcs) arc.used = 0;
  std::vector<MergeRing> fresh(1);
  fresh.reserve(1000);
  int errors = 0;
  std::vector<int> ring;
  std::vector<int> candidates;
  for (int node = 1; node < static_cast<int>(m_nodes.size()); ++node) {
    const std::vector<int> entries = m_nodes[node].arcs;  // tracing reorders the list
    for (int d : entries) {
      const int a = std::abs(d);
      const int bit = d > 0 ? 1 : 2;
      if (!IsLive(a) || (m_arcs[a].used & bit)) continue;
      if (!TraceRing(d, node, ring)) {
        ++errors;
        continue;
      }
      candidates.clear();
      for (int r : ring) {
        MergeArc& arc = m_arcs[std::abs(r)];
        arc.used |= r > 0 ? 1 : 2;
        const int id = r > 0 ? arc.right : arc.left;
        if (id != 0 && std::find(candidates.begin(), candidates.end(), id) == candidates.end()) {
          candidates.push_back(id);
        }
      }
      // An outer or degenerate ring keeps no polygon on its walked side and is dropped.
      const bool kept = RingArea(ring) > kMergeMinRingArea;
      int id = 0;
      // A kept ring without candidates, such as a gap closed in by polygons, is still stored, with
      // id 0.
      if (kept && !candidates.empty()) {
        id = candidates.front();
        if (ask && candidates.size() > 1 && m_chooser) {
          id = m_chooser(candidates);
          if (std::find(candidates.begin(), candidates.end(), id) == candidates.end()) return false;  // cancelled
        }
      }
      for (int r : ring) (r > 0 ? m_arcs[r].right : m_arcs[-r].left) = id;
      if (kept) fresh.push_back(MergeRing{id, ring});
    }
  }
  // Both directions of a live arc must have been walked (1 + 2 = 3); otherwise some ring around it
  // is incomplete.
  for (int a = 1; a < static_cast<int>(m_arcs.size()); ++a) {
    if (IsLive(a) && m_arcs[a].used != 3) ++errors;
  }
  if (errors > 0) return false;
  m_rings = std::move(fresh);
  return true;
}

// Each arc leaves out its last point, which the next one repeats, and the end of the last arc
// closes the list: arc 1 as P, Q, R and arc -2, stored as P, S, R, give P, Q, R, S, P.
void PolygonMerge::RingPoints(const std::vector<int>& ring, std::vector<FPOINT>& out) const {
  out.clear();
  for (int r : ring) {
    const std::vector<FPOINT>& pts = m_arcs[std::abs(r)].points;
    if (pts.empty()) continue;
    if (r > 0) {
      out.insert(out.end(), pts.begin(), pts.end() - 1);
    } else {
      out.insert(out.end(), pts.rbegin(), pts.rend() - 1);
    }
  }
  if (!ring.empty()) {
    const std::vector<FPOINT>& pts = m_arcs[std::abs(ring.back())].points;
    if (!pts.empty()) out.push_back(ring.back() > 0 ? pts.back() : pts.front());
  }
}

// Signed area, positive for a clockwise ring with y upwards: (0,0), (0,1), (1,1), (1,0) sums to 2
// and gives 1. The projection changes a local copy, so the arcs keep their coordinates.
double PolygonMerge::RingArea(const std::vector<int>& ring) const {
  std::vector<FPOINT> pts;
  RingPoints(ring, pts);
  const int n = static_cast<int>(pts.size());
  if (n == 0) return 0.0;
  if (m_mercator) MercatorArrayToLonLat(pts.data(), n);
  if (m_mercator || m_latLon) LatLonToUtmAuto(pts.data(), n, "GRS80");
  double sum = 0.0;
  for (int i = 0; i + 1 < n; ++i) sum += pts[i + 1].x * pts[i].y - pts[i].x * pts[i + 1].y;
  if (!(pts.front() == pts.back())) sum += pts[0].x * pts[n - 1].y - pts[n - 1].x * pts[0].y;
  return 0.5 * sum;
}

// ---- Running ----------------------------------------------------------------------------------------------

int PolygonMerge::Run() {
  m_rings.assign(1, MergeRing());
  for (MergeArc& arc : m_arcs) {
    // Sides must be set while an arc is still a whole ring: a cut piece no longer shows which side
    // is inside, and SplitArc passes the sides on.
    if (arc.deleted || arc.points.empty()) continue;
    (IsRingCounterClockwise(arc.points.data(), static_cast<int>(arc.points.size())) ? arc.left : arc.right) =
        arc.polygon;
  }
  SplitAtTouchPoints();
  SplitArcsAtCrossings();
  for (int a = 1; a < static_cast<int>(m_arcs.size()); ++a) {
    if (IsLive(a) && m_arcs[a].points.size() == 2 && m_arcs[a].points[0] == m_arcs[a].points[1]) DeleteArc(a);
  }
  if (!BuildNodes()) return 0;
  RemoveDuplicateArcs();
  // Run needs only the sides this writes. Where the boundary of A runs inside B, its arc starts
  // with A on one side and 0 on the other. The ring on the 0 side also has arcs of B and so takes
  // id B; the arc then has both sides set and is deleted below.
  TraceRings(false);
  // What two polygons share lies inside the union.
  for (int a = 1; a < static_cast<int>(m_arcs.size()); ++a) {
    if (IsLive(a) && m_arcs[a].right != 0 && m_arcs[a].left != 0) DeleteArc(a);
  }
  // The first pass's rings name arcs deleted just now: a failed or cancelled second pass leaves no ring.
  if (!BuildNodes() || !TraceRings(true)) {
    m_rings.assign(1, MergeRing());
    return 0;
  }
  return RingCount();
}

// A return of 0 can also come from a kept ring without a polygon; `out` is then filled, unlike for
// an index out of range.
int PolygonMerge::GetRing(int i, std::vector<FPOINT>& out) const {
  out.clear();
  if (i < 1 || i > RingCount()) return 0;
  RingPoints(m_rings[i].arcs, out);
  return m_rings[i].id;
}
