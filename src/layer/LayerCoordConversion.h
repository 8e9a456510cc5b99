#pragma once
// In-place conversion of all of a layer's coordinates from one coordinate state to another. The layer base
// runs it over its virtual coordinate visitor and box recomputation (a layer may hand in another visitor
// for a conversion of its own); the state checks, the projections and the new state codes are here, the
// same for every class.
//
// State edges: plane 2 -> 1, UTM 4 -> 1, 1 -> 2, 1 -> 4, 1 -> Web Mercator 3, 3 -> 1, and the datum shift
// from the Tokyo datum to JGD2011 in state 1. Called in any other state an operation answers false and
// changes nothing, so callers may call it unconditionally.
#include <cstddef>
#include <functional>

#include "view/VcCoord.h"

class PuxData;
class ProjGK;

class LayerCoordConversion {
 public:
  // Receives one coordinate (x = longitude or easting, y = latitude or northing) and may change it.
  using PointFn = std::function<void(double& x, double& y)>;
  // Calls the function once for every coordinate the layer converts, whatever the record's status.
  using Visitor = std::function<void(const PointFn& fn)>;
  // Receives a run of points held in one array.
  using RunFn = std::function<void(MapPoint* points, std::size_t n)>;
  // Calls the run function over the arrays and the point function over the other coordinates.
  using RunVisitor = std::function<void(const RunFn& runs, const PointFn& fn)>;

  // The layer, its visitor and its box recomputation (the extent last) must outlive the object.
  LayerCoordConversion(PuxData& layer, Visitor visit, std::function<void()> recomputeBoxes);
  // With a visitor of runs too, which the conversions that have an array form use.
  LayerCoordConversion(PuxData& layer, Visitor visit, RunVisitor visitRuns, std::function<void()> recomputeBoxes);

  // Kind 1 unit 1 and a plane zone (PuxData::AskPlaneZone) -> kind 2 unit 2.
  bool LatLonToPlane();
  // Kind 2 and a plane zone (asked when missing) -> kind 1 unit 1.
  bool PlaneToLatLon();
  // Kind 1 unit 1 and a UTM zone -> kind 4 unit 2.
  bool LatLonToUtm();
  // Kind 4 and a UTM zone -> kind 1 unit 1.
  bool UtmToLatLon();
  // Kind 1 unit 1 -> kind 3 unit 0. Latitudes beyond +-86 degrees are warned about once and clamped.
  bool LatLonToMercator();
  // Kind 3 -> kind 1 unit 1.
  bool MercatorToLatLon();
  // Kind 1 unit 1: every coordinate through one GSConv; datum 3 and the grid-corrected flag.
  bool TokyoToJgd2011();
  // With a projection after Setup: kind 1 -> the given kind (2 or 4), unit 2; degrees to metres.
  bool ProjectAll(const ProjGK& proj, int kind);
  // The inverse: kind 2 or 4 -> kind 1 unit 1.
  bool UnprojectAll(const ProjGK& proj);

 private:
  // Converts every coordinate and the extent's corners, takes the new coordinate state, then recomputes the
  // boxes: the margin that widens a single point's extent is of the new unit.
  void Apply(const PointFn& fn, int system, int unit, const RunFn& runs = {});

  PuxData& m_layer;
  Visitor m_visit;
  RunVisitor m_visitRuns;
  std::function<void()> m_recomputeBoxes;
};
