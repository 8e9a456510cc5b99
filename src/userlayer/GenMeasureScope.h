#pragma once
// How a user layer's coordinates are measured: lengths and areas take degrees, or Web-Mercator metres when
// the layer is in Web Mercator, whatever the program's display mode is at the moment (a layer that has just
// been read is in degrees even in Web-Mercator mode). A layer in plane or UTM coordinates cannot be
// measured here; its measures are taken once it is shown in degrees.
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "geodesy/MeasureSettings.h"
#include "userlayer/GenRecords.h"

class PuxData;

class GenMeasureScope {
 public:
  explicit GenMeasureScope(const PuxData& layer);
  // A frame of settings taken earlier (Settings of such a frame), usable.
  explicit GenMeasureScope(const MeasureSettings& settings);
  ~GenMeasureScope();
  GenMeasureScope(const GenMeasureScope&) = delete;
  GenMeasureScope& operator=(const GenMeasureScope&) = delete;

  bool Usable() const { return m_usable; }
  // The settings measures are taken with inside the frame.
  MeasureSettings Settings() const;
  // Ground length of a polyline in metres.
  double Length(std::span<const MapPoint> points) const;

 private:
  MeasureSettings m_saved;
  bool m_usable = false;
  bool m_mercator = false;
  bool m_changed = false;
};

// The parts of a polygon as (position of the outer ring in the ring list, number of rings): one part of all
// rings when the polygon has no rings-per-part counts.
std::vector<std::pair<int, int>> GenPolygonParts(const GENPOL& pol);

// A label point inside a polygon part (its outer ring first, then its holes) framed by `frame`: the frame's
// centre or a point on one of four lines of ten probes across it, else the first inside of rounds of eight
// probes widening from the centre, else the middle of the widest inside stretch of one of a few horizontal
// lines between vertex heights of the outer ring. `inside` answers whether a point lies in the part. The
// widening rounds stop before the inside tests times the part's vertices pass four million; beyond them
// `inside` is asked at most 49 times, and each line costs one pass over the rings. False when no candidate
// lies inside.
bool FindGenLabelPoint(std::span<const std::span<const MapPoint>> rings, const MapRect& frame,
                       const std::function<bool(const MapPoint&)>& inside, MapPoint& out);
