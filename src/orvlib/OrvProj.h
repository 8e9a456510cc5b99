#pragma once
// The geometry library's transverse Mercator: UTM zones 1-60 and the 19 Japan plane rectangular zones on
// GRS80 or WGS84, behind the converters the projected readers and the buffer command use. The series,
// the meridian arc and the zone origins are the geodesy library's (ProjGK, ZoneOrigins).
#include <cstdint>
#include <memory>

#include "geodesy/ProjGK.h"

namespace orvlib {

enum OrvEllipsoid : std::int32_t {
  kOrvGrs80 = 0,
  kOrvBessel = 1,
  kOrvWgs84 = 2,
  kOrvSphere = 3,  // never usable for a projection
};

class OrvProjBase {
 public:
  virtual ~OrvProjBase() = default;
  virtual bool Setup() = 0;
  // Normalised by the semi-major axis: longitude difference from the central meridian and latitude
  // (radians) in, x' and y' out.
  virtual bool Forward(double dl, double phi, double& x, double& y) const = 0;
  virtual bool Inverse(double x, double y, double& dl, double& phi) const = 0;

  // Loads a row of the ellipsoid table; other indices change nothing.
  void SetEllipsoid(std::int32_t index);
  std::int32_t Ellipsoid() const { return m_ellipsoid; }

  // Longitude and latitude in radians to metres.
  bool Project(double lon, double lat, double& x, double& y) const;
  // Metres to longitude and latitude in radians; false (and +infinity out) for the no-value mark
  // +infinity, false at or beyond a pole.
  bool Unproject(double x, double y, double& lon, double& lat) const;

  const ProjGK& Engine() const { return m_tm; }

 protected:
  ProjGK m_tm;
  std::int32_t m_ellipsoid = kOrvSphere;
};

class OrvProjGK : public OrvProjBase {
 public:
  enum Mode : std::int32_t { kUtm = 0, kPlane = 1 };

  // Zones 1 to 60; any other zone changes nothing (false).
  bool SetUtmZone(std::int32_t zone);
  // Zones 1 to 19; any other zone changes nothing (false).
  bool SetPlaneZone(std::int32_t zone);

  // False for the sphere (and before an ellipsoid was chosen).
  bool Setup() override;
  bool Forward(double dl, double phi, double& x, double& y) const override;
  bool Inverse(double x, double y, double& dl, double& phi) const override;

  std::int32_t mode = kUtm;
  std::int32_t utmZone = 54;
  std::int32_t planeZone = -1;
};

class OrvCoordConv {
 public:
  virtual ~OrvCoordConv() = default;
  virtual void Convert(double inX, double inY, double& outX, double& outY) const = 0;
};

// Degrees of longitude and latitude to projected metres.
class OrvProjCoordConv : public OrvCoordConv {
 public:
  // Exactly "GRS80" or "WGS84"; any other name writes "Not SUPPORT <name>" to the standard output and
  // is refused.
  bool SetDatum(const char* name);
  void Convert(double lon, double lat, double& x, double& y) const override;
  OrvProjGK proj;
};

// Projected metres to degrees of longitude and latitude.
class OrvProjCoordInv : public OrvCoordConv {
 public:
  bool SetDatum(const char* name);
  void Convert(double x, double y, double& lon, double& lat) const override;
  OrvProjGK proj;
};

// A converter for the UTM zone (utm) or plane zone (otherwise) on the datum; none for a refused datum.
// A zone out of range leaves the converter in UTM zone 54.
std::unique_ptr<OrvCoordConv> MakeProjConv(bool utm, std::int32_t zone, const char* datum);
std::unique_ptr<OrvCoordConv> MakeProjInv(bool utm, std::int32_t zone, const char* datum);

}  // namespace orvlib
