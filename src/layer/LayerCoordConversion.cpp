/*
 * Moves a layer's stored coordinates in place between degrees, plane rectangular, UTM and Web
 * Mercator, and keeps its extent and its system and unit codes in step. PuxData's wrappers ask
 * HasConvertibleCoordinates first, then build a short-lived converter whose callbacks lead back
 * into the layer's virtual visitors. The converter checks state and zone, sets up a projection
 * where one is needed and hands a point function to Apply, which makes the change. Since the
 * checks come first, a refused call leaves the coordinates as they were.
 */
#include "layer/LayerCoordConversion.h"

#include <numbers>
#include <utility>

#include "geodesy/GeoTypes.h"
#include "layer/PuxData.h"
#include "geodesy/GSConv.h"
#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"
#include "layer/LayerUi.h"
#include "platform/MessageBox.h"

namespace {


// Both codes must fit: a geographic layer in another unit is refused, because ProjectAll would
// scale its numbers by kDegToRad as if they were degrees.
bool IsLatLonInDegrees(const PuxData& layer) {
  return layer.GetCoordSystem() == COORD_LATLON && layer.GetCoordUnit() == UNIT_DEGREE;
}

}  // namespace

// ---- The zone question ------------------------------------------------------------------------------------

bool PuxData::AskPlaneZone() {
  // A zone already set is kept without asking. A cancelled question and a missing LayerUi both
  // give 0 and so false.
  if (m_nPlaneZone != 0) return true;
  LayerUi* ui = LayerUi::Get();
  const int zone = ui ? ui->AskPlaneZone(m_name.c_str()) : 0;
  return zone != 0 && SetPlaneZone(zone);
}

// ---- Conversions ------------------------------------------------------------------------------------------

LayerCoordConversion::LayerCoordConversion(PuxData& layer, Visitor visit, std::function<void()> recomputeBoxes)
    : m_layer(layer), m_visit(std::move(visit)), m_recomputeBoxes(std::move(recomputeBoxes)) {}

LayerCoordConversion::LayerCoordConversion(PuxData& layer, Visitor visit, RunVisitor visitRuns,
                                           std::function<void()> recomputeBoxes)
    : m_layer(layer),
      m_visit(std::move(visit)),
      m_visitRuns(std::move(visitRuns)),
      m_recomputeBoxes(std::move(recomputeBoxes)) {}

void LayerCoordConversion::Apply(const PointFn& fn, int system, int unit, const RunFn& runs) {
  // The array form needs both a conversion that supplies it and a layer that gave a run visitor.
  // The point function goes along for coordinates held outside arrays.
  if (runs && m_visitRuns) {
    m_visitRuns(runs, fn);
  } else {
    m_visit(fn);
  }
  // A layer whose records are all deleted keeps its extent through the recomputation; it must still be in
  // the new coordinates.
  MapRect extent = m_layer.GetExtent();
  // The two corners go through the same point function as the records, so it must accept
  // coordinates that belong to no record.
  fn(extent.xmin, extent.ymin);
  fn(extent.xmax, extent.ymax);
  m_layer.SetExtent(extent);
  m_layer.SetCoordSystem(system);
  m_layer.SetCoordUnit(unit);
  if (m_recomputeBoxes) m_recomputeBoxes();
}

bool LayerCoordConversion::ProjectAll(const ProjGK& proj, int kind) {
  if (kind != COORD_PLANE && kind != COORD_UTM) return false;
  if (!IsLatLonInDegrees(m_layer)) return false;
  // The radian products are computed before the call, so writing the results into x and y does not
  // disturb the inputs.
  Apply([&proj](double& x, double& y) { proj.LonLatToXY(x * kDegToRad, y * kDegToRad, x, y); }, kind, UNIT_METRE);
  return true;
}

bool LayerCoordConversion::UnprojectAll(const ProjGK& proj) {
  // Plane and UTM share this path, so the projection passed in must have been set up for the
  // layer's own kind and zone.
  const int kind = m_layer.GetCoordSystem();
  if (kind != COORD_PLANE && kind != COORD_UTM) return false;
  Apply(
      [&proj](double& x, double& y) {
        // The point form answers in radians and is scaled here; the array form below already
        // delivers degrees.
        const GeoPoint ll = proj.XYToLonLat(x, y);
        x = ll.x * kRadToDeg;
        y = ll.y * kRadToDeg;
      },
      COORD_LATLON, UNIT_DEGREE, [&proj](MapPoint* points, std::size_t n) { proj.XYToLonLatDegrees(points, n); });
  return true;
}

bool LayerCoordConversion::LatLonToPlane() {
  // The state is tested first, so the user is not asked for the zone of a layer that would be
  // refused anyway.
  if (!IsLatLonInDegrees(m_layer) || !m_layer.AskPlaneZone()) return false;
  ProjGK proj;
  // Datum and zone must be set before Setup. If either is refused, the return comes before any
  // coordinate is touched.
  if (!proj.SetDatum(m_layer.GetEllipsoidName()) || !proj.SetPlaneZone(m_layer.GetPlaneZone())) return false;
  proj.Setup();
  return ProjectAll(proj, COORD_PLANE);
}

bool LayerCoordConversion::PlaneToLatLon() {
  if (m_layer.GetCoordSystem() != COORD_PLANE || !m_layer.AskPlaneZone()) return false;
  ProjGK proj;
  if (!proj.SetDatum(m_layer.GetEllipsoidName()) || !proj.SetPlaneZone(m_layer.GetPlaneZone())) return false;
  proj.Setup();
  return UnprojectAll(proj);
}

bool LayerCoordConversion::LatLonToUtm() {
  // Unlike a plane zone, a missing UTM zone is not asked for: 0 simply refuses.
  if (!IsLatLonInDegrees(m_layer) || m_layer.GetUtmZone() == 0) return false;
  ProjGK proj;
  if (!proj.SetDatum(m_layer.GetEllipsoidName()) || !proj.SetUtmZone(m_layer.GetUtmZone())) return false;
  proj.Setup();
  return ProjectAll(proj, COORD_UTM);
}

bool LayerCoordConversion::UtmToLatLon() {
  if (m_layer.GetCoordSystem() != COORD_UTM || m_layer.GetUtmZone() == 0) return false;
  ProjGK proj;
  if (!proj.SetDatum(m_layer.GetEllipsoidName()) || !proj.SetUtmZone(m_layer.GetUtmZone())) return false;
  proj.Setup();
  return UnprojectAll(proj);
}

bool LayerCoordConversion::LatLonToMercator() {
  if (!IsLatLonInDegrees(m_layer)) return false;
  // The extent is read before Apply, while it is still in degrees.
  const MapRect& e = m_layer.GetExtent();
  // The answer only says whether the warning was shown; the latitudes are clamped either way.
  WarnBeyondMercatorRange(m_layer.GetPathName().c_str(), GeoRect{e.xmin, e.ymin, e.xmax, e.ymax});
  Apply([](double& x, double& y) { LonLatToMercatorXY(x, y, x, y); }, COORD_MERCATOR, UNIT_NONE);
  return true;
}

bool LayerCoordConversion::MercatorToLatLon() {
  if (m_layer.GetCoordSystem() != COORD_MERCATOR) return false;
  Apply([](double& x, double& y) { MercatorXYToLonLat(x, y, x, y); }, COORD_LATLON, UNIT_DEGREE);
  return true;
}

// The datum is not tested here, so the caller must do it, as ConvertLayerForDisplay does by
// comparing with DATUM_TOKYO. System and unit stay the same; only the numbers and the datum
// change.
bool LayerCoordConversion::TokyoToJgd2011() {
  if (!IsLatLonInDegrees(m_layer)) return false;
  m_layer.SetGridCorrected(true);
  GSConv conv;
  Apply(
      [&conv](double& x, double& y) {
        GeoPoint p{x, y};
        conv.ConvertPoint(p);
        x = p.x;
        y = p.y;
      },
      COORD_LATLON, UNIT_DEGREE);
  m_layer.SetDatum(DATUM_JGD2011);
  return true;
}

// ---- The layer's conversions through its visitor ------------------------------------------------------------

bool PuxData::HasConvertibleCoordinates() const { return false; }
void PuxData::ForEachCoordinate(const std::function<void(double& x, double& y)>&) {}
// By default the run function is ignored and every coordinate goes through fn, so a class that
// overrides only ForEachCoordinate still works with UnprojectAll.
void PuxData::ForEachCoordinateRun(const std::function<void(MapPoint* points, std::size_t n)>&,
                                   const std::function<void(double& x, double& y)>& fn) {
  ForEachCoordinate(fn);
}
void PuxData::RecomputeBoxes() { UpdateExtent(); }

// The callbacks capture this, so the converter must not outlive the layer; the wrappers below use
// it as a temporary within one expression.
LayerCoordConversion PuxData::Conversion() {
  return LayerCoordConversion(
      *this, [this](const LayerCoordConversion::PointFn& fn) { ForEachCoordinate(fn); },
      [this](const LayerCoordConversion::RunFn& runs, const LayerCoordConversion::PointFn& fn) {
        ForEachCoordinateRun(runs, fn);
      },
      [this] { RecomputeBoxes(); });
}

// The default answer of HasConvertibleCoordinates is false, which stops here before any zone
// question. Without this test, Apply would change the extent and the codes of a layer whose
// visitor visits nothing.
bool PuxData::LatLonToPlane() { return HasConvertibleCoordinates() && Conversion().LatLonToPlane(); }
bool PuxData::PlaneToLatLon() { return HasConvertibleCoordinates() && Conversion().PlaneToLatLon(); }
bool PuxData::LatLonToMercator() { return HasConvertibleCoordinates() && Conversion().LatLonToMercator(); }
bool PuxData::MercatorToLatLon() { return HasConvertibleCoordinates() && Conversion().MercatorToLatLon(); }
bool PuxData::TokyoToJgd2011() { return HasConvertibleCoordinates() && Conversion().TokyoToJgd2011(); }
bool PuxData::UtmToLatLon() { return HasConvertibleCoordinates() && Conversion().UtmToLatLon(); }
bool PuxData::LatLonToUtm() { return HasConvertibleCoordinates() && Conversion().LatLonToUtm(); }
bool PuxData::ProjectAll(const ProjGK& proj, int kind) {
  return HasConvertibleCoordinates() && Conversion().ProjectAll(proj, kind);
}
bool PuxData::UnprojectAll(const ProjGK& proj) {
  return HasConvertibleCoordinates() && Conversion().UnprojectAll(proj);
}
