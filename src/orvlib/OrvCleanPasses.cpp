// The passes of the line-cleaning system: nodes snapped onto nearby edges, crossings split, the network
// of incident edges, and the chains written out.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "orvlib/OrvCleanSystem.h"
#include "orvlib/OrvSegment.h"

namespace orvlib {

namespace {

OrvPoint PositionOf(const OrvCSNode* n) { return OrvPoint{n->x, n->y}; }

OrvBBox NodeSpanBox(const OrvCSNode& a, const OrvCSNode& b, double d) {
  OrvBBox box;
  box.Set(OrvCSMin(a.x, b.x), OrvCSMin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
  box.Inflate(d);
  return box;
}

// Where X lies along the edge, by its longer axis; 0 and 1 at the ends (within OrvEpsilon) and beyond.
double EdgeParameter(const OrvCSEdge& e, const OrvPoint& p) {
  const OrvPoint a = PositionOf(e.from), b = PositionOf(e.to);
  double t = 0.0;
  if (a.x != b.x) {
    t = std::fabs(b.x - a.x) > std::fabs(b.y - a.y) ? (p.x - a.x) / (b.x - a.x) : (p.y - a.y) / (b.y - a.y);
  } else if (a.y != b.y) {
    t = (p.y - a.y) / (b.y - a.y);
  }
  if (PointsCoincide(p, a) || t < 0.0) t = 0.0;
  if (PointsCoincide(p, b) || t > 1.0) t = 1.0;
  return t;
}

// The box of the edge's nodes inflated by OrvEpsilon holds p (lower and left sides only).
bool EdgeBoxHolds(const OrvCSEdge& e, const OrvPoint& p) {
  OrvBBox box;
  box.Set(OrvCSMin(e.from->x, e.to->x), OrvCSMin(e.from->y, e.to->y), std::fabs(e.to->x - e.from->x),
          std::fabs(e.to->y - e.from->y));
  box.Inflate(OrvEpsilon);
  return box.Contains(p.x, p.y);
}

// Whether the node p lies near the interior of a-b, away from both ends; the foot point in foot.
bool SnapsOnto(const OrvPoint& p, const OrvPoint& a, const OrvPoint& b, double tolerance, OrvPoint& foot) {
  bool interior = false;
  const double d = NearestOnSegment(p, a, b, interior, foot);
  return d < tolerance && interior && PointDistance(foot, a) >= tolerance && PointDistance(foot, b) >= tolerance;
}

// Whether the crossing test of e against c can only find the node the two share, an end of both, and so
// split nothing: they share exactly one node, their three positions are finite and no two coincide, they
// are not collinear by SegmentIntersection's slope test and its cross product from e's other end is not
// zero. Each step repeats that function's arithmetic on the same operands.
bool MeetOnlyAtSharedNode(const OrvCSEdge& e, const OrvCSEdge& c) {
  const bool fromShared = c.from == e.from || c.from == e.to;
  const bool toShared = c.to == e.from || c.to == e.to;
  if (fromShared == toShared) return false;
  const OrvCSNode* shared = fromShared ? c.from : c.to;
  const OrvPoint n = PositionOf(shared), p = PositionOf(shared == e.from ? e.to : e.from);
  const OrvPoint o = PositionOf(fromShared ? c.to : c.from);
  if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(p.x) || !std::isfinite(p.y) ||
      !std::isfinite(o.x) || !std::isfinite(o.y))
    return false;
  if (PointsCoincide(p, n) || PointsCoincide(p, o) || PointsCoincide(n, o)) return false;
  // SegmentIntersection(e0, e1, c0, c1) takes p as its P (e's end not shared with c) and n as its Q.
  auto slope = [&p](const OrvPoint& to) {
    const double dx = to.x - p.x;
    return dx == 0.0 ? DBL_MAX : (to.y - p.y) / dx;
  };
  // Its test asks both of c's slopes; the one to n is sQ itself (0 apart, or NaN apart when sQ is
  // infinite, where the answer is no either way).
  const double sQ = slope(n);
  if (std::fabs(sQ - slope(o)) < 1e-12) return false;
  const OrvPoint b0 = PositionOf(c.from), b1 = PositionOf(c.to);
  return (b0.x - p.x) * (b1.y - p.y) - (b0.y - p.y) * (b1.x - p.x) != 0.0;
}

}  // namespace

bool Node2EdgeProc::Apply(OrvCSEdge* e) {
  if (e->deleted) return false;
  const std::int32_t visit = ++stamp;
  const double t = m_system.Tolerance();
  OrvCSNode* const from = e->from;
  OrvCSNode* const to = e->to;
  const std::int32_t id = e->id;
  OrvAttrRecord* const userData = e->userData;
  const OrvBBox reach = NodeSpanBox(*from, *to, t);
  m_system.EdgeGrid().Visit(m_system.EdgeSearchBox(*e), m_system.Drift(), [&](OrvCSEdge* c) {
    if (c->mark == visit || c == e || c->deleted) return false;
    c->mark = visit;
    bool split = false;
    for (int end = 0; end < 2; ++end) {
      OrvCSNode* p = end == 0 ? c->from : c->to;
      // Farther than the tolerance from the segment's box: not near the segment either.
      if (p->x < reach.x || p->x > reach.x + reach.width || p->y < reach.y || p->y > reach.y + reach.height)
        continue;
      const OrvPoint a = PositionOf(from), b = PositionOf(to), pp = PositionOf(p);
      OrvPoint foot;
      if (!SnapsOnto(pp, a, b, t, foot)) continue;
      if (PointsCoincide(pp, a) || PointsCoincide(pp, b)) return true;
      m_system.MoveNode(p, foot.x, foot.y);
      e->deleted = 1;
      if (m_system.AddEdge(from, p, id, userData)) split = true;
      OrvCSEdge* second = m_system.AddEdge(p, to, id, userData);
      if (second) split = true;
      if (end == 1 && second) return true;
    }
    return split;
  });
  return false;
}

bool CrossEdgeProc::Apply(OrvCSEdge* e) {
  if (e->deleted) return false;
  const std::int32_t visit = ++stamp;
  m_system.EdgeGrid().Visit(m_system.EdgeSearchBox(*e), m_system.Drift(), [&](OrvCSEdge* c) {
    if (c->mark == visit || c == e || c->deleted) return false;
    const OrvPoint e0 = PositionOf(e->from), e1 = PositionOf(e->to);
    const OrvPoint c0 = PositionOf(c->from), c1 = PositionOf(c->to);
    // Boxes apart: no meeting (the cheap test most candidates fail).
    if (OrvCSMax(e0.x, e1.x) + OrvEpsilon < OrvCSMin(c0.x, c1.x) ||
        OrvCSMax(c0.x, c1.x) + OrvEpsilon < OrvCSMin(e0.x, e1.x) ||
        OrvCSMax(e0.y, e1.y) + OrvEpsilon < OrvCSMin(c0.y, c1.y) ||
        OrvCSMax(c0.y, c1.y) + OrvEpsilon < OrvCSMin(e0.y, e1.y)) {
      c->mark = visit;
      return false;
    }
    // Most candidates that get this far are e's neighbours along its line.
    if (MeetOnlyAtSharedNode(*e, *c)) {
      c->mark = visit;
      return false;
    }
    if (SegmentsIntersect(e0, e1, c0, c1)) {
      OrvPoint points[2];
      const int found = SegmentIntersection(e0, e1, c0, c1, points[0], points[1]);
      for (int k = 0; k < found; ++k) {
        const OrvPoint x = points[k];
        const double tE = EdgeParameter(*e, x), tC = EdgeParameter(*c, x);
        bool split = false;
        if (tE > 0.0 && tE < 1.0) {
          if (!EdgeBoxHolds(*e, x)) continue;
          OrvCSNode* n = m_system.AddNode(x.x, x.y);
          if (n != e->from && n != e->to && Split(e, n)) split = true;
        }
        if (tC > 0.0 && tC < 1.0) {
          if (!EdgeBoxHolds(*c, x)) continue;
          OrvCSNode* m = m_system.AddNode(x.x, x.y);
          if (m != c->from && m != c->to && Split(c, m)) split = true;
        }
        if (split) {
          c->mark = visit;
          return true;
        }
      }
    }
    c->mark = visit;
    return false;
  });
  return false;
}

bool CrossEdgeProc::Split(OrvCSEdge* e, OrvCSNode* n) {
  // A crossing taken to a node off the edge bends it; the bent edge can cross again next to the edge's
  // old place and be split back onto it, trading a triangle's sides without end. Such a split keeps one
  // half that was already live, so only those are counted.
  auto key = [](const OrvCSNode* a, const OrvCSNode* b) {
    const auto lo = static_cast<std::uint32_t>(std::min(a->id, b->id));
    const auto hi = static_cast<std::uint32_t>(std::max(a->id, b->id));
    return std::uint64_t{lo} << 32 | hi;
  };
  if (!m_replaced.empty()) {
    for (OrvCSNode* const end : {e->from, e->to}) {
      const auto it = m_replaced.find(key(end, n));
      if (it != m_replaced.end() && it->second >= kPairReplacements &&
          !OrvCleanSystemIS::LiveEdgeBetween(end, n))
        return false;
    }
  }
  const std::int64_t before = m_system.EdgeCount();
  if (!m_system.SplitEdge(e, n)) return false;
  if (m_system.EdgeCount() - before < 2) ++m_replaced[key(e->from, e->to)];
  return true;
}

bool MkNetProc::Apply(OrvCSEdge* e) {
  if (e->deleted) return false;
  e->from->edges.push_back(e);
  e->to->edges.push_back(e);
  return false;
}

bool CreateLayerProc::Apply(OrvCSNode* node) {
  const std::size_t degree = node->edges.size();
  if (degree == 0) return false;
  bool fits = false;
  switch (m_mode) {
    case 1: fits = degree == 1; break;
    case 3: fits = degree >= 3; break;
    case -1: fits = node->fixed != 0; break;
    case 2: fits = degree == 2; break;
    default: break;
  }
  if (!fits) return false;
  for (std::size_t i = 0; i < node->edges.size(); ++i) {
    OrvCSEdge* e = node->edges[i];
    if (e->mark != 0 || e->from != node) continue;
    e->mark = 1;
    m_buffer.clear();
    m_buffer.push_back(PositionOf(node));
    AppendChain(e->to);
    Emit(*e);
  }
  return false;
}

void CreateLayerProc::AppendChain(OrvCSNode* node) {
  for (;;) {
    m_buffer.push_back(PositionOf(node));
    if (node->edges.size() != 2 || node->fixed) return;
    OrvCSEdge* next = nullptr;
    for (std::size_t i = 0; i < 2 && !next; ++i) {
      OrvCSEdge* e = node->edges[i];
      if (e->mark == 0 && e->from == node) next = e;
    }
    if (!next) return;
    next->mark = 1;
    node = next->to;
  }
}

void CreateLayerProc::Emit(const OrvCSEdge& first) {
  // Snapping may move two nodes onto one spot: a chain between them has no length and is no line. The
  // writer below keeps a vertex only when it differs from the last one kept, so the line has two vertices
  // exactly when some vertex differs from the first.
  const OrvPoint& start = m_buffer.front();
  if (std::none_of(m_buffer.begin() + 1, m_buffer.end(), [&](const OrvPoint& p) {
        return std::fabs(p.x - start.x) > OrvEpsilon || std::fabs(p.y - start.y) > OrvEpsilon;
      }))
    return;
  OrvMapLine* line = m_layer.NewFeature(static_cast<std::uint32_t>(m_buffer.size()));
  if (!line) return;
  line->id = first.id;
  line->userData = first.userData;
  for (const OrvPoint& p : m_buffer) line->AddPointNoGrow(p.x, p.y);
  m_layer.Add(line);
}

}  // namespace orvlib
