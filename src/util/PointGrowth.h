#pragma once
// The growth rule of the live GPS point arrays: the points plus 1000 for the first points, twice the
// capacity plus 1000 plus the points needed when full, so that appending rarely reallocates.
#include <cstddef>
#include <vector>

template <class T>
void GrowGpsPoints(std::vector<T>& points, std::size_t needed) {
  const std::size_t capacity = points.capacity();
  if (points.size() + needed <= capacity) return;
  points.reserve(capacity == 0 ? needed + 1000 : 2 * capacity + 1000 + needed);
}
