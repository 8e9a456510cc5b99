/*
 * Compares from the whole down to the parts: handlers by their lists, paths by their texts and
 * points, points by their fields, stopping at the first difference. Order counts, so the same
 * records in another sequence are not the same. Sizes are compared before each loop, because the
 * loops run to a's size and index b with it.
 */
#pragma once
// Whether two GPX handlers hold the same records, texts and track-point texts: what a reader of GPX must
// leave whichever way it read the file.
#include <cstring>
#include <string>

#include "exchange/GpxHandler.h"

namespace gpxsame {

// Bit for bit, so that a position read as not-a-number equals itself.
inline bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Since the coordinates are compared by their bits, 0.0 and -0.0 count as different. The other
// members use their own ==.
inline bool SamePoint(const GpxWaypoint& a, const GpxWaypoint& b) {
  return SameDouble(a.x, b.x) && SameDouble(a.y, b.y) && a.ele == b.ele && a.name == b.name && a.cmt == b.cmt && a.desc == b.desc &&
         a.sym == b.sym && a.type == b.type && a.time == b.time && a.image == b.image && a.url == b.url &&
         a.keywords == b.keywords && a.colour == b.colour;
}

inline bool SamePath(const GpxPath& a, const GpxPath& b) {
  // Track positions and track points are counted separately, because each has its own loop below.
  if (a.name != b.name || a.cmt != b.cmt || a.desc != b.desc || a.type != b.type || a.number != b.number ||
      a.image != b.image || a.url != b.url || a.keywords != b.keywords || a.colour != b.colour ||
      a.width != b.width || a.routePoints.size() != b.routePoints.size() ||
      a.TrackPointCount() != b.TrackPointCount() || a.trackPositions.size() != b.trackPositions.size())
    return false;
  for (std::size_t i = 0; i < a.routePoints.size(); ++i) {
    if (!SamePoint(a.routePoints[i], b.routePoints[i])) return false;
  }
  for (std::size_t i = 0; i < a.trackPositions.size(); ++i) {
    if (!SameDouble(a.trackPositions[i].x, b.trackPositions[i].x) ||
        !SameDouble(a.trackPositions[i].y, b.trackPositions[i].y))
      return false;
  }
  // Elevation, time and speed are read per point through TrackText, not from the positions.
  for (std::size_t i = 0; i < a.TrackPointCount(); ++i) {
    for (GpxTrackText t : {kGpxEle, kGpxTime, kGpxSpeed}) {
      if (a.TrackText(i, t) != b.TrackText(i, t)) return false;
    }
  }
  return true;
}

inline bool SameGpx(const GpxHandler& a, const GpxHandler& b) {
  if (a.Waypoints().size() != b.Waypoints().size() || a.Routes().size() != b.Routes().size() ||
      a.Tracks().size() != b.Tracks().size())
    return false;
  for (std::size_t i = 0; i < a.Waypoints().size(); ++i) {
    if (!SamePoint(a.Waypoints()[i], b.Waypoints()[i])) return false;
  }
  // Routes and tracks are both GpxPath, so one comparison serves both.
  for (std::size_t i = 0; i < a.Routes().size(); ++i) {
    if (!SamePath(a.Routes()[i], b.Routes()[i])) return false;
  }
  for (std::size_t i = 0; i < a.Tracks().size(); ++i) {
    if (!SamePath(a.Tracks()[i], b.Tracks()[i])) return false;
  }
  return true;
}

}  // namespace gpxsame
