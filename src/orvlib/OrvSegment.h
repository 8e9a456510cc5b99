#pragma once
// Segment primitives of the geometry library: distances, orientation within OrvEpsilon, touching and
// intersection of segments, the parameter of a point along a segment and the crossing of two lines.
// Point equality is equality within OrvEpsilon at the time of the call.
#include "orvlib/OrvBBox.h"

namespace orvlib {

double PointDistance(const OrvPoint& a, const OrvPoint& b);

// Distance from p to the segment a-b; interior tells whether the nearest point lies strictly inside it.
double PointSegmentDistance(const OrvPoint& p, const OrvPoint& a, const OrvPoint& b, bool& interior);
double NearestOnSegment(const OrvPoint& p, const OrvPoint& a, const OrvPoint& b, bool& interior,
                        OrvPoint& nearest);
// position: -1 nearest at a, 1 nearest at b, 0 inside.
double NearestOnSegmentSide(const OrvPoint& p, const OrvPoint& a, const OrvPoint& b, int& position,
                            OrvPoint& nearest);

// p between a and b along the segment's longer axis, ends included.
bool OnSegmentRange(const OrvPoint& p, const OrvPoint& a, const OrvPoint& b);
// Positive when p lies left of a -> b.
double TurnCross(const OrvPoint& a, const OrvPoint& b, const OrvPoint& p);
// The angle at v between a and b, 0 .. pi; -pi when a or b coincides with v.
double AngleBetween(const OrvPoint& v, const OrvPoint& a, const OrvPoint& b);
// Counter-clockwise rotation by angle (radians).
OrvPoint RotateVector(const OrvPoint& v, double angle);
// 1 when p lies left of a -> b, -1 right, 0 nearly collinear.
int Ccw(const OrvPoint& a, const OrvPoint& b, const OrvPoint& p);

// The segments touch or cross.
bool SegmentsIntersect(const OrvPoint& a0, const OrvPoint& a1, const OrvPoint& b0, const OrvPoint& b1);
// Where two segments that SegmentsIntersect meet: 0 (collinear, touching at one point), 1 (r1) or 2
// points (r1, r2: the ends of a collinear overlap, or two shared ends).
int SegmentIntersection(const OrvPoint& a0, const OrvPoint& a1, const OrvPoint& b0, const OrvPoint& b1,
                        OrvPoint& r1, OrvPoint& r2);
// The parameter of p along a -> b, clamped to [0, 1] with snapping at the ends.
double SegmentParameter(const OrvPoint& a, const OrvPoint& b, const OrvPoint& p);
// The crossing of the infinite lines p1-p2 and q1-q2.
OrvPoint LineIntersection(const OrvPoint& p1, const OrvPoint& p2, const OrvPoint& q1, const OrvPoint& q2);

}  // namespace orvlib
