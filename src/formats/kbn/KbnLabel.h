#pragma once
// The point where a base-map polygon's name is drawn, from the polygon's rings as plain point arrays.
#include <span>

#include "util/Geometry.h"

// One ring: count points; the ring need not repeat its first point.
struct KbnRingView {
  const FPOINT* pts = nullptr;
  int count = 0;
};

// The label point of a polygon. rings: its rings part by part, each part's outer ring first and then its
// holes; ringsPerPart: the number of rings of each part (empty: one part holding every ring).
// A single ring whose centroid lies inside takes the centroid. Otherwise the part with the largest area
// after its holes is labelled: the middle inside point of the longest of four probe lines across its box
// (horizontal, vertical, rising, falling; the box centre counts on each when inside), else the first
// point met by the outward search from the box centre (KbnSearchOutward). True with the point found;
// false when none lies inside, out then holds the first point of the part's outer ring (untouched when
// there is no ring).
bool KbnLabelPoint(std::span<const KbnRingView> rings, std::span<const int> ringsPerPart, FPOINT* out);

// The outward search over a box: passes of 100, 1,000, 10,000 and 100,000 steps, each stepping along
// eight rays from the box centre (right, left, up, down, then the four diagonals, right-up first and on
// counter-clockwise) at offsets (k + 0.5) times a 2N-th of the box's width and height; the first point
// inside the part (inside its first ring, outside the others) is written to out. The same point as
// testing every step in that order, found from where each ray crosses the rings instead.
bool KbnSearchOutward(std::span<const KbnRingView> partRings, const MapRect& box, FPOINT* out);
