// Cutting lines where other lines meet them: collect split points, then cut.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "orvlib/OrvFeature.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvSegment.h"

namespace orvlib {

namespace {

// One segment of a line: vertex `from` to vertex `to`; vertices equal to the one before within
// OrvEpsilon are passed over, so `from` may lie several places back.
struct OrvSplitSegment {
  std::int64_t from;
  std::int64_t to;
};

void OrvLineSegments(const OrvMapLine& line, std::vector<OrvSplitSegment>& segs, std::vector<SegmentBox>& boxes) {
  const OrvPoint* p = line.Data();
  const std::int64_t n = line.Count();
  segs.reserve(static_cast<std::size_t>(n));
  boxes.reserve(static_cast<std::size_t>(n));
  std::int64_t from = 0;
  for (std::int64_t i = 1; i < n; ++i) {
    if (PointsCoincide(p[from], p[i])) continue;
    const OrvPoint& a = p[from];
    const OrvPoint& b = p[i];
    // Boxes grown by OrvEpsilon find every pair SegmentsIntersect can accept.
    boxes.push_back(SegmentBox{std::min(a.x, b.x) - OrvEpsilon, std::min(a.y, b.y) - OrvEpsilon,
                               std::max(a.x, b.x) + OrvEpsilon, std::max(a.y, b.y) + OrvEpsilon,
                               static_cast<int>(segs.size())});
    segs.push_back(OrvSplitSegment{from, i});
    from = i;
  }
}

}  // namespace

void OrvMapLine::CollectSplits(const OrvMapLine& other, double tolerance) {
  if (&other == this || !extent.Intersects(other.extent) || Count() < 2 || other.Count() < 2) return;
  std::vector<OrvSplitSegment> segsA, segsB;
  std::vector<SegmentBox> boxesA, boxesB;
  OrvLineSegments(*this, segsA, boxesA);
  OrvLineSegments(other, segsB, boxesB);
  const OrvPoint* pa = Data();
  const OrvPoint* pb = other.Data();
  // The pairs come in the order of a loop over A's segments with B's inside, but only those whose boxes
  // meet, so long lines do not cost the product of their lengths.
  for (const auto& [ia, ib] : OverlappingSegmentPairs(boxesA, boxesB)) {
    const OrvSplitSegment& sa = segsA[static_cast<std::size_t>(ia)];
    const OrvSplitSegment& sb = segsB[static_cast<std::size_t>(ib)];
    const OrvPoint qa = pa[sa.from], ca = pa[sa.to];
    const OrvPoint qb = pb[sb.from], cb = pb[sb.to];
    if ((PointsCoincide(qa, qb) && PointsCoincide(ca, cb)) || (PointsCoincide(qa, cb) && PointsCoincide(ca, qb)))
      continue;
    if (!SegmentsIntersect(qa, ca, qb, cb)) continue;
    OrvPoint r[2];
    const int found = SegmentIntersection(qa, ca, qb, cb, r[0], r[1]);
    const std::int32_t before = static_cast<std::int32_t>(sa.to - 1);
    for (int k = 0; k < found; ++k) {
      const OrvPoint& c = r[k];
      if (PointDistance(qa, c) < tolerance)
        splits.push_back(OrvSplitPoint{before, qa.x, qa.y, 0.0});
      else if (PointDistance(ca, c) < tolerance)
        splits.push_back(OrvSplitPoint{static_cast<std::int32_t>(sa.to), ca.x, ca.y, 0.0});
      else
        splits.push_back(OrvSplitPoint{before, c.x, c.y, SegmentParameter(qa, ca, c)});
    }
  }
}

bool OrvMapLine::SplitAtSplits(std::vector<OrvMapLine*>& out, OrvLineLayer& layer) {
  if (splits.empty()) return false;
  std::sort(splits.begin(), splits.end(), [](const OrvSplitPoint& l, const OrvSplitPoint& r) {
    return l.segment != r.segment ? l.segment < r.segment : l.t < r.t;
  });
  const std::int64_t n = Count();
  auto newPiece = [&](std::int64_t capacity) {
    OrvMapLine* piece = layer.NewFeature(static_cast<std::uint32_t>(std::max<std::int64_t>(capacity, 2)));
    piece->workStamp = workStamp;
    piece->id = id;
    piece->userData = userData;
    return piece;
  };
  OrvPoint start = At(0);
  std::int64_t m = 0;
  double a = 0.0;
  for (const OrvSplitPoint& u : splits) {
    // The same place seen from two segments, or the place of the previous cut.
    const bool same = (a == 1.0 && u.t == 0.0 && u.segment == m + 1) ||
                      (a == 0.0 && u.t == 1.0 && u.segment == m - 1) ||
                      (u.segment == m && std::fabs(a - u.t) <= 1e-12);
    if (!same) {
      const bool atLastVertex = (u.segment == n - 1 && u.t == 0.0) || (u.segment == n - 2 && u.t == 1.0);
      if (m == 0 && a == 0.0 && atLastVertex) return false;
      OrvMapLine* piece = newPiece(u.segment - m + 2);
      piece->AddPoint(start.x, start.y);
      for (std::int64_t v = m + 1; v <= u.segment && v < n; ++v) {
        if (v == m + 1 && a == 1.0) continue;  // that vertex is the start point
        piece->AddPoint(At(v).x, At(v).y);
      }
      if (u.t != 0.0) piece->AddPoint(u.x, u.y);
      if (piece->Count() >= 2) out.push_back(piece);
    }
    start = OrvPoint{u.x, u.y};
    m = u.segment;
    a = u.t;
  }
  const bool cutAtEnd = (a == 1.0 && m == n - 2) || (m == n - 1 && std::fabs(a) <= 1e-12);
  if (!cutAtEnd) {
    if (m == 0 && a == 0.0) return false;
    OrvMapLine* piece = newPiece(n - m + 1);
    piece->AddPoint(start.x, start.y);
    for (std::int64_t v = m + 1; v < n; ++v) piece->AddPoint(At(v).x, At(v).y);
    if (piece->Count() >= 2) out.push_back(piece);
  }
  return !out.empty();
}

}  // namespace orvlib
