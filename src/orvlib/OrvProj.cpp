/*
 * Turns longitude and latitude into plane metres and back by wrapping the geodesy engine in m_tm.
 * The base class handles the central meridian, the semi-major axis and the false offsets, while
 * OrvProjGK chooses the zone and passes the normalised values to the engine. An ellipsoid and a
 * zone must be set before Setup, and Setup must run before a point is converted. The factories at
 * the end keep this order and hand out converters that work in degrees.
 */
#include "orvlib/OrvProj.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>

namespace orvlib {

namespace {

// Inverse compares a latitude with half of this value by exact equality, so it must keep full
// double precision.
constexpr double kOrvPi = std::numbers::pi;

// Chooses the ellipsoid by its exact name; other names are reported on the standard output.
bool OrvSelectDatum(OrvProjGK& proj, const char* name) {
  if (!name) name = "";
  if (std::strcmp(name, "GRS80") == 0) {
    proj.SetEllipsoid(kOrvGrs80);
    return true;
  }
  if (std::strcmp(name, "WGS84") == 0) {
    proj.SetEllipsoid(kOrvWgs84);
    return true;
  }
  std::printf("Not SUPPORT %s\n", name);
  return false;
}

}  // namespace

void OrvProjBase::SetEllipsoid(std::int32_t index) {
  switch (index) {
    case kOrvGrs80:
      m_tm.SetDatum("GRS80");
      break;
    case kOrvBessel:
      m_tm.SetDatum("BESSEL");
      break;
    case kOrvWgs84:
      m_tm.SetDatum("WGS84");
      break;
    case kOrvSphere:
      m_tm.SetEllipsoid(6370997.0, std::numeric_limits<double>::infinity());
      break;
    default:
      return;
  }
  // Reached only after a row was loaded. The starting value kOrvSphere therefore also stands for
  // no choice made, which Setup refuses.
  m_ellipsoid = index;
}

bool OrvProjBase::Project(double lon, double lat, double& x, double& y) const {
  double xn = 0.0, yn = 0.0;
  Forward(lon - m_tm.lon0, lat, xn, yn);
  x = xn * m_tm.a + m_tm.falseEasting;
  y = yn * m_tm.a + m_tm.falseNorthing;
  return true;
}

bool OrvProjBase::Unproject(double x, double y, double& lon, double& lat) const {
  constexpr double inf = std::numeric_limits<double>::infinity();
  if (x == inf || y == inf) {
    lon = lat = inf;
    return false;
  }
  double dl = 0.0;
  // Undoes Project in reverse order: offsets off first, then the division by the semi-major axis.
  const bool ok = Inverse((x - m_tm.falseEasting) / m_tm.a, (y - m_tm.falseNorthing) / m_tm.a, dl, lat);
  lon = m_tm.lon0 + dl;
  return ok;
}

// Also switches the mode, so the last accepted zone call decides the projection; the engine learns
// of it in Setup.
bool OrvProjGK::SetUtmZone(std::int32_t zone) {
  if (zone < 1 || zone > 60) return false;
  mode = kUtm;
  utmZone = zone;
  return true;
}

bool OrvProjGK::SetPlaneZone(std::int32_t zone) {
  if (zone < 1 || zone > 19) return false;
  mode = kPlane;
  planeZone = zone;
  return true;
}

bool OrvProjGK::Setup() {
  if (m_ellipsoid == kOrvSphere) return false;
  // The zones are in range here, so the engine's setters never warn.
  if (mode == kPlane) m_tm.SetPlaneZone(planeZone);
  else m_tm.SetUtmZone(utmZone);
  m_tm.Setup();
  return true;
}

bool OrvProjGK::Forward(double dl, double phi, double& x, double& y) const {
  m_tm.Project(dl, phi, x, y);
  return true;
}

bool OrvProjGK::Inverse(double x, double y, double& dl, double& phi) const {
  m_tm.Unproject(x, y, dl, phi);
  // The engine answers a footpoint at or beyond a pole with exactly the pole and no longitude
  // difference; any other point has |phi| below pi/2.
  return !(dl == 0.0 && std::fabs(phi) == kOrvPi / 2.0);
}

bool OrvProjCoordConv::SetDatum(const char* name) { return OrvSelectDatum(proj, name); }

void OrvProjCoordConv::Convert(double lon, double lat, double& x, double& y) const {
  proj.Project(lon * kOrvPi / 180.0, lat * kOrvPi / 180.0, x, y);
}

bool OrvProjCoordInv::SetDatum(const char* name) { return OrvSelectDatum(proj, name); }

void OrvProjCoordInv::Convert(double x, double y, double& lon, double& lat) const {
  double l = 0.0, p = 0.0;
  // The result is dropped: the no-value mark stays infinite through the scaling to degrees, and a
  // pole comes out with the central meridian as its longitude.
  proj.Unproject(x, y, l, p);
  lon = l * 180.0 / kOrvPi;
  lat = p * 180.0 / kOrvPi;
}

namespace {

template <class Conv>
std::unique_ptr<OrvCoordConv> OrvMakeConverter(bool utm, std::int32_t zone, const char* datum) {
  auto conv = std::make_unique<Conv>();
  if (!conv->SetDatum(datum)) return nullptr;
  // A refused zone leaves mode and utmZone at their defaults: plane zone 20 fails the 1 to 19
  // test, so Setup takes UTM zone 54.
  if (utm) conv->proj.SetUtmZone(zone);
  else conv->proj.SetPlaneZone(zone);
  // Cannot fail here, since an accepted datum has replaced kOrvSphere.
  conv->proj.Setup();
  return conv;
}

}  // namespace

std::unique_ptr<OrvCoordConv> MakeProjConv(bool utm, std::int32_t zone, const char* datum) {
  return OrvMakeConverter<OrvProjCoordConv>(utm, zone, datum);
}

std::unique_ptr<OrvCoordConv> MakeProjInv(bool utm, std::int32_t zone, const char* datum) {
  return OrvMakeConverter<OrvProjCoordInv>(utm, zone, datum);
}

}  // namespace orvlib
