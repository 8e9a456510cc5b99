#pragma once
// Resampling of polylines: extra vertices so that no segment is longer than a step, and the points at
// every step along a polyline with their running distances. Coordinates are plane (degrees or metres);
// lengths are straight-line lengths in the same unit.
#include <vector>

#include "util/Geometry.h"

// Clears `out` and fills it with the polyline, segments longer than `step` cut into pieces of `step`
// whose last piece is split in two equal halves when it would be shorter than one step (2.5 steps give
// step, 1.75 steps, end). Fewer than 2 points: `out` untouched, true. A step that is not positive is
// refused (false, `out` untouched).
bool DensifyPolyline(int n, const FPOINT* points, double step, std::vector<FPOINT>& out);

// Clears `outPoints` and fills it with the first point, the points at every `step` along the polyline
// and the last point (once); appends each one's running distance to `outDistances` (which it does not
// clear). Fewer than 2 points: nothing, true. A step that is not positive is refused (false, nothing
// changed).
bool DividePolylineByLength(int n, const FPOINT* points, double step, std::vector<FPOINT>& outPoints,
                            std::vector<double>& outDistances);
