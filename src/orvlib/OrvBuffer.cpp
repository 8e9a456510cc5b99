#include "orvlib/OrvBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "orvlib/OrvDistance.h"
#include "orvlib/OrvLineGraph.h"
#include "orvlib/OrvOverlay.h"
#include "orvlib/OrvSegment.h"

namespace orvlib {

namespace {

constexpr double kPi = std::numbers::pi;

struct OffsetRecord {
  OrvPoint a, b;    // the segment
  OrvPoint oa, ob;  // offset by the distance to its left
};

OffsetRecord MakeRecord(const OrvPoint& a, const OrvPoint& b, double d) {
  const double theta = std::atan2(b.y - a.y, b.x - a.x) + kPi / 2.0;
  const OrvPoint o{d * std::cos(theta), d * std::sin(theta)};
  return {a, b, {a.x + o.x, a.y + o.y}, {b.x + o.x, b.y + o.y}};
}

void Add(OrvMapLine& line, const OrvPoint& p) { line.AddPoint(p.x, p.y); }

// The line goes on through V without turning, or so little that no corner would show: the offset edges
// then simply continue each other.
bool GoesStraightOn(const OrvPoint& a, const OrvPoint& v, const OrvPoint& b, double w) {
  const double inX = v.x - a.x, inY = v.y - a.y, outX = b.x - v.x, outY = b.y - v.y;
  if (inX * outX + inY * outY <= 0.0) return false;
  return std::fabs(w) <= 1e-9 * std::hypot(inX, inY) * std::hypot(outX, outY);
}

void WalkPass(const std::vector<OrvPoint>& pass, double d, double step, int join, OrvMapLine& out) {
  std::vector<OffsetRecord> records;
  records.reserve(pass.size());
  for (std::size_t i = 1; i < pass.size(); ++i) records.push_back(MakeRecord(pass[i - 1], pass[i], d));
  if (records.empty()) return;
  bool pending = true;
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    const OffsetRecord& cur = records[i];
    const OffsetRecord& next = records[i + 1];
    const OrvPoint& v = cur.b;
    const double w = (next.b.y - v.y) * (cur.a.x - v.x) - (next.b.x - v.x) * (cur.a.y - v.y);
    if (pending) Add(out, cur.oa);
    if (GoesStraightOn(cur.a, v, next.b, w)) {
      Add(out, cur.ob);
      Add(out, next.oa);
      pending = false;
    } else if (w > 0.0 && join <= 1) {
      Add(out, cur.ob);
      const double alpha = AngleBetween(v, cur.a, next.b);
      const OrvPoint r{cur.ob.x - v.x, cur.ob.y - v.y};
      for (double k = step; k < kPi - alpha; k += step) {
        const OrvPoint q = RotateVector(r, -k);
        out.AddPoint(v.x + q.x, v.y + q.y);
      }
      pending = true;
    } else if (w > 0.0) {
      Add(out, LineIntersection(cur.oa, cur.ob, next.oa, next.ob));
      pending = false;
    } else {
      OrvPoint x, x2;
      const int k = SegmentIntersection(cur.oa, cur.ob, next.oa, next.ob, x, x2);
      if (k != 0 && OnSegmentRange(x, cur.oa, cur.ob) && OnSegmentRange(x, next.oa, next.ob)) {
        Add(out, x);
      } else {
        Add(out, k != 0 ? cur.ob : cur.oa);
        Add(out, v);
        Add(out, next.oa);
      }
      pending = false;
    }
  }
  if (pending) Add(out, records.back().oa);
  Add(out, records.back().ob);
}

void EndAndNeighbour(const OrvMapLine& line, bool atStart, OrvPoint& e, OrvPoint& n) {
  const std::int64_t c = line.Count();
  e = atStart ? line.At(0) : line.At(c - 1);
  n = atStart ? line.At(1) : line.At(c - 2);
}

void AppendOutline(OrvLineLayer& out, OrvMapLine* outline) {
  if (!outline) return;
  outline->id = 1;
  out.Add(outline);
}

void BufferEdge(OrvLineLayer& out, const OrvCiEdge& edge, double d, int style) {
  const OrvMapLine& line = *edge.line;
  if (line.Count() < 2) return;
  AppendOutline(out, OffsetOutline(line, d, kBufferArcStep, style, 0, out));
  const bool startJoined = edge.from->edges.size() >= 2, endJoined = edge.to->edges.size() >= 2;
  if (style == 0) {
    RoundCap(line, out, kBufferArcStep, d, true);
    RoundCap(line, out, kBufferArcStep, d, false);
  } else if (style == 1) {
    if (startJoined) RoundCap(line, out, kBufferArcStep, d, true);
    if (endJoined) RoundCap(line, out, kBufferArcStep, d, false);
  } else if (style == 2) {
    if (startJoined) EdgeExtensions(line, out, d, true);
    if (endJoined) EdgeExtensions(line, out, d, false);
  }
}

std::unique_ptr<OrvLineLayer> BufferGraphLines(OrvLineLayer& lines, bool byAttr, double distance, int field,
                                               int style) {
  SetEpsilonFromExtent(lines);
  OrvLineGraph2 graph;
  graph.Build(&lines, false);
  auto out = std::make_unique<OrvLineLayer>();
  for (const auto& edge : graph.EdgeList()) {
    double d = distance;
    if (byAttr && (!AttrDistance(*edge->line, field, d) || !(d > 0.0))) continue;
    BufferEdge(*out, *edge, d, style);
  }
  return out;
}

// The closed offset of a simple ring at distance d on the side away from the polygon (the side of a hole
// facing into it): the ring is walked with that side on its left and once more over its first segment,
// so that its first vertex gets a join like every other; the walk's last point (the end of the repeated
// segment) is dropped and the first point becomes the end of that join, which closes the loop.
OrvMapLine* RingOutside(const OrvMapLine& ring, bool hole, double d, OrvLineLayer& out) {
  std::vector<OrvPoint> pass(ring.Data(), ring.Data() + ring.Count());
  // Offsets go to the left: a clockwise outer ring and a counter-clockwise hole have the outside there.
  if ((ring.SignedArea() > 0.0) == hole) std::reverse(pass.begin(), pass.end());
  pass.push_back(pass[1]);
  OrvMapLine* loop = out.NewFeature(static_cast<std::uint32_t>(3 * pass.size()));
  WalkPass(pass, d, kBufferArcStep, 0, *loop);
  const std::int64_t n = loop->Count();
  if (n < 4) return nullptr;
  loop->points->RemoveAt(static_cast<std::uint32_t>(n - 1));
  const OrvPoint end = loop->At(n - 2);
  if (end.x != loop->At(0).x || end.y != loop->At(0).y) loop->SetPoint(0, end.x, end.y);
  return loop;
}

// The outlines of the buffer of a polygon whose rings are all simple: each ring's closed offset away from
// the polygon only. The offsets towards the polygon are left out: the filter keeps every face inside the
// polygon, so they would only cut the kept area into pieces (around small islands into dense tangles of
// crossing lines) for the merge to join again. False (nothing added) when a ring is not simple.
bool AppendPolygonOutsides(const OrvMapPolygon& polygon, double d, OrvLineLayer& out) {
  std::vector<const OrvMapLine*> rings{&polygon};
  for (const OrvMapPolygon* hole : polygon.holes) rings.push_back(hole);
  for (const OrvMapLine* ring : rings)
    if (!IsSimpleRing(*ring) || !(ring->SignedArea() != 0.0)) return false;
  std::vector<OrvMapLine*> loops;
  for (const OrvMapLine* ring : rings) {
    OrvMapLine* loop = RingOutside(*ring, ring != &polygon, d, out);
    if (!loop) return false;
    loops.push_back(loop);
  }
  for (OrvMapLine* loop : loops) AppendOutline(out, loop);
  return true;
}

std::unique_ptr<OrvLineLayer> BufferRings(const OrvPolygonLayer& polygons, bool byAttr, double distance, int field,
                                          int style) {
  SetEpsilonFromExtent(polygons);
  std::unique_ptr<OrvLineLayer> rings = PolygonsToLines(polygons, polygons.attrMap);
  return BufferGraphLines(*rings, byAttr, distance, field, style);
}

}  // namespace

std::unique_ptr<OrvLineLayer> BufferPolygonOutsides(const OrvPolygonLayer& polygons, bool byAttr, double distance,
                                                    int field) {
  SetEpsilonFromExtent(polygons);
  auto out = std::make_unique<OrvLineLayer>();
  OrvPolygonLayer others;
  others.attrMap = polygons.attrMap;
  for (OrvMapPolygon* p : polygons.features) {
    double d = distance;
    if (byAttr && (!AttrDistance(*p, field, d) || !(d > 0.0))) continue;
    if (!AppendPolygonOutsides(*p, d, *out)) others.Add(p->CopyTo(others));
  }
  if (others.Count() == 0) return out;
  // Rings that cross or touch themselves: both sides, as the boundaries are buffered.
  std::unique_ptr<OrvLineLayer> rest = BufferRings(others, byAttr, distance, field, 0);
  SetEpsilonFromExtent(polygons);
  for (const OrvMapLine* line : rest->features) {
    OrvMapLine* copy = line->CopyTo(*out);
    out->Add(copy);
  }
  return out;
}

OrvMapLine* OffsetOutline(const OrvMapLine& line, double distance, double step, int join, int sides,
                          OrvLineLayer& out) {
  const std::int64_t n = line.Count();
  if (n < 2) return nullptr;
  OrvMapLine* outline = out.NewFeature(static_cast<std::uint32_t>(3 * n));
  std::vector<OrvPoint> pass(line.Data(), line.Data() + n);
  const OrvPoint first = pass.front(), last = pass.back();
  if (sides == 0 || sides == 1) {
    Add(*outline, first);
    WalkPass(pass, distance, step, join, *outline);
    Add(*outline, last);
  } else if (sides == 2) {
    for (const OrvPoint& p : pass) Add(*outline, p);
  }
  if (sides == 0 || sides == 2) {
    std::vector<OrvPoint> back(pass.rbegin(), pass.rend());
    Add(*outline, last);
    WalkPass(back, distance, step, join, *outline);
    Add(*outline, first);
  } else if (sides == 1) {
    for (auto it = pass.rbegin(); it != pass.rend(); ++it) Add(*outline, *it);
  }
  return outline;
}

void RoundCap(const OrvMapLine& line, OrvLineLayer& out, double step, double d, bool atStart) {
  if (line.Count() < 2) return;
  OrvPoint e, n;
  EndAndNeighbour(line, atStart, e, n);
  const double h = std::atan2(n.y - e.y, n.x - e.x);
  const int m = static_cast<int>(kPi / step + 0.1);
  OrvMapLine* cap = out.NewFeature(static_cast<std::uint32_t>(m + 1));
  for (int j = 0; j < m; ++j) {
    const double phi = h + kPi / 2.0 + j * step;
    cap->AddPoint(e.x + d * std::cos(phi), e.y + d * std::sin(phi));
  }
  cap->AddPoint(e.x + d * std::cos(h - kPi / 2.0), e.y + d * std::sin(h - kPi / 2.0));
  cap->id = 2;
  out.Add(cap);
}

void EdgeExtensions(const OrvMapLine& line, OrvLineLayer& out, double d, bool atStart) {
  if (line.Count() < 2) return;
  OrvPoint e, n;
  EndAndNeighbour(line, atStart, e, n);
  const double h = std::atan2(n.y - e.y, n.x - e.x);
  const double len = std::hypot(e.x - n.x, e.y - n.y);
  if (!(len > 0.0)) return;
  const OrvPoint u{(e.x - n.x) / len, (e.y - n.y) / len};
  for (const double side : {h + kPi / 2.0, h - kPi / 2.0}) {
    const OrvPoint s{e.x + d * std::cos(side), e.y + d * std::sin(side)};
    OrvMapLine* ext = out.NewFeature(2);
    ext->AddPoint(s.x, s.y);
    ext->AddPoint(s.x + 2.0 * d * u.x, s.y + 2.0 * d * u.y);
    ext->id = 2;
    out.Add(ext);
  }
}

std::unique_ptr<OrvLineLayer> BufferLines(OrvLineLayer& lines, double distance, int style) {
  return BufferGraphLines(lines, false, distance, 0, style);
}

std::unique_ptr<OrvLineLayer> BufferLinesByAttr(OrvLineLayer& lines, int field, int style) {
  return BufferGraphLines(lines, true, 0.0, field, style);
}

std::unique_ptr<OrvLineLayer> BufferPolygonBoundaries(const OrvPolygonLayer& polygons, double distance, int style) {
  return BufferRings(polygons, false, distance, 0, style);
}

std::unique_ptr<OrvLineLayer> BufferPolygonBoundariesByAttr(const OrvPolygonLayer& polygons, int field, int style) {
  return BufferRings(polygons, true, 0.0, field, style);
}

}  // namespace orvlib
