#pragma once
// How a user layer's coordinates are measured: lengths and areas take degrees, or Web-Mercator metres when
// the layer is in Web Mercator, whatever the program's display mode is at the moment (a layer that has just
// been read is in degrees even in Web-Mercator mode). A layer in plane or UTM coordinates cannot be
// measured here; its measures are taken once it is shown in degrees.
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
