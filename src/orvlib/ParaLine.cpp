/*
 * Offsets each segment of a polyline on its own to both sides, then repairs the bends where
 * neighbouring offset lines do not fit together. MakeOutline drives it: Reserve sizes the two
 * entry arrays, ComputeSides fills two entries per segment (its start and its end), and Assemble
 * joins the bends and appends the points. The arrays are members reused between calls, so one
 * object serves one call at a time.
 */
#include "orvlib/ParaLine.h"

#include <cmath>

void ParaLine::MakeOutline(int flags, int n, const POINT* points, double halfWidth, std::vector<FPOINT>& out) {
  if (n < 2 || !points) return;
  Reserve(2 * n - 2);
  ComputeSides(n, points, halfWidth);
  Assemble(flags, n, out);
}

// When the arrays are big enough, old entries stay; ComputeSides overwrites the first 2n - 2 and
// Assemble reads no further. Growing adds 1000 spare entries, the first reservation none.
void ParaLine::Reserve(std::int32_t entries) {
  if (m_capacity == 0) {
    m_capacity = entries;
  } else if (m_capacity < entries) {
    m_capacity = entries + 1000;
  } else {
    return;
  }
  m_side1.assign(static_cast<std::size_t>(m_capacity), ParaLineEntry{});
  m_side2.assign(static_cast<std::size_t>(m_capacity), ParaLineEntry{});
}

void ParaLine::ComputeSides(int n, const POINT* points, double halfWidth) {
  for (int j = 0; j + 1 < n; ++j) {
    const double x0 = points[j].x, y0 = points[j].y, x1 = points[j + 1].x, y1 = points[j + 1].y;
    const double theta = std::atan2(y1 - y0, x1 - x0);
    const double c = halfWidth * std::cos(theta), s = halfWidth * std::sin(theta);
    // For (0,0) to (10,0) and half width 2, c = 2 and s = 0: side 1 runs from (0,-2) to (10,-2),
    // extended from (-2,-2) to (12,-2); side 2 mirrors it at y = 2.
    ParaLineEntry* a = &m_side1[2 * static_cast<std::size_t>(j)];
    a[0] = ParaLineEntry{1, x0 + s, y0 - c, x0 + s - c, y0 - c - s};
    a[1] = ParaLineEntry{1, x1 + s, y1 - c, x1 + s + c, y1 - c + s};
    ParaLineEntry* b = &m_side2[2 * static_cast<std::size_t>(j)];
    b[0] = ParaLineEntry{1, x0 - s, y0 + c, x0 - s - c, y0 + c - s};
    b[1] = ParaLineEntry{1, x1 - s, y1 + c, x1 - s + c, y1 + c + s};
  }
}

void ParaLine::JoinSide(std::vector<ParaLineEntry>& side, int n) {
  for (int m = 0; m + 3 <= n; ++m) {
    ParaLineEntry& startA = side[2 * static_cast<std::size_t>(m)];
    ParaLineEntry& endA = side[2 * static_cast<std::size_t>(m) + 1];
    ParaLineEntry& startB = side[2 * static_cast<std::size_t>(m) + 2];
    ParaLineEntry& endB = side[2 * static_cast<std::size_t>(m) + 3];
    const FSEGMENT a{startA.px, startA.py, endA.ex, endA.ey};
    const FSEGMENT b{startB.ex, startB.ey, endB.px, endB.py};
    FPOINT corner;
    // Offset lines meet halfWidth * tan(turn / 2) from the segment ends, so the extensions also
    // reach a single corner on the outside of turns below 90 degrees; sharper ones take the other
    // branch.
    if (IntersectSegments(a, b, &corner)) {
      // Inside the bend: one corner point.
      endA.px = corner.x;
      endA.py = corner.y;
      startB.valid = 0;
    } else {
      // Outside the bend: both lines extended, joined by a straight piece.
      endA.px = endA.ex;
      endA.py = endA.ey;
      startB.px = startB.ex;
      startB.py = startB.ey;
    }
  }
}

void ParaLine::Assemble(int flags, int n, std::vector<FPOINT>& out) {
  const std::size_t entries = 2 * static_cast<std::size_t>(n) - 2;
  if (n > 2) {
    if (flags & kSide1) JoinSide(m_side1, n);
    if (flags & kSide2) JoinSide(m_side2, n);
  }
  // kOutline contains the bits of both sides, so both were joined above.
  if (flags == kOutline) {
    out.reserve(out.size() + 2 * entries + 1);
    const std::size_t first = out.size();
    for (std::size_t i = 0; i < entries; ++i)
      if (m_side1[i].valid) out.push_back({m_side1[i].px, m_side1[i].py});
    for (std::size_t i = entries; i-- > 0;)
      if (m_side2[i].valid) out.push_back({m_side2[i].px, m_side2[i].py});
    if (out.size() > first) {
      const FPOINT start = out[first];
      out.push_back(start);
    }
    return;
  }
  out.reserve(out.size() + (flags == kBothSides ? 2 * entries : entries));
  if (flags & kSide1)
    for (std::size_t i = 0; i < entries; ++i)
      if (m_side1[i].valid) out.push_back({m_side1[i].px, m_side1[i].py});
  if (flags == kBothSides) out.push_back(kParaLineBreak);
  if (flags & kSide2)
    for (std::size_t i = 0; i < entries; ++i)
      if (m_side2[i].valid) out.push_back({m_side2[i].px, m_side2[i].py});
}
