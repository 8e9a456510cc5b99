#pragma once
// Hill shading of height grids under a fixed north-west light, and the classing of heights into the tint
// colours. Shared by elevation meshes and elevation tiles.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/draw/Gdi.h"
#include "styling/DemIntervalTintStyle.h"
#include "styling/DemTintStyle.h"

// The light: azimuth 315 degrees, 45 degrees above the horizon, as (east, north, up) weights of the
// slope's east and north gradients.
struct DemLight {
  double c;
  double s;
  double z;
};
const DemLight& DemShadeLight();

// Slope angle between the light and the surface normal, hundredths of a degree, from the eight heights
// around a cell (a b c / d . e / f g h, north row first) already made plain numbers. Level ground gives 4500.
int DemSlopeAngle(double a, double b, double c, double d, double e, double f, double g, double h, double z,
                  double cellEast, double cellNorth);

// The same for rows of cells of one exaggeration and cell size, from their east-minus-west sums
// (c + e + h) - (a + d + f) and north-minus-south sums (a + b + c) - (f + g + h): exactly what DemSlopeAngle
// gives, a good deal faster.
class DemSlopeAngles {
 public:
  DemSlopeAngles(double z, double cellEast, double cellNorth);
  void Row(const std::int32_t* eastWest, const std::int32_t* northSouth, int count, std::int16_t* angles) const;

 private:
  static constexpr int kReach = 2048;  // sums whose gradients are kept
  double m_z;
  double m_east6;
  double m_north6;
  std::vector<double> m_gx;
  std::vector<double> m_gy;
};

// The east-minus-west and north-minus-south sums of the 3 x 3 windows of `count` cells from three rows of
// count + 2 values (the middle row's cell j at j + 1), as DemSlopeAngles::Row takes them.
void DemWindowSums(const std::int32_t* upper, const std::int32_t* middle, const std::int32_t* lower, int count,
                   std::int32_t* eastWest, std::int32_t* northSouth);

// A colour component (HSV value or HSL lightness, 0-1) lightened for cells facing the light and darkened
// for cells facing away; `factor` is the shade level / 5.
double DemShadeBrightness(int angle, double component, double factor);

// Class of a height under the class tint: 0 .. count - 1, or -1 for none. Boundary 0 belongs to class 0.
int DemTintClassOf(int value, const DemTintStyle& tint);
// Class under the interval tint: boundary 0 lies above the top class.
int DemIntervalClassOf(int value, const DemIntervalTintStyle& interval);

// How a grid's stored int16 values read.
struct DemValueRules {
  bool geoTiff = false;       // the GeoTIFF kind: no water value
  bool unwrapTenths = false;  // values below -20000 stand 65536 higher
  int noData = -9999;         // the data set's water value
};

// Colours for a grid painted under the class tint, with the shade worked out per class and level once, so
// that a cell costs two table look-ups.
class DemTintPainter {
 public:
  DemTintPainter(const DemTintStyle& tint, const DemValueRules& rules);
  const DemValueRules& Rules() const { return m_rules; }
  bool Shading() const { return m_shading; }
  // The colour of a stored value with its slope angle (0x00BBGGRR).
  COLORREF ColorOf(std::int16_t stored, int angle) const;
  // The colour of a class (DemTintClassOf; -1 gives white) with a slope angle.
  COLORREF ClassColor(int cls, int angle) const;

 private:
  static constexpr int kWhite = -1;
  static constexpr int kWater = -2;
  DemValueRules m_rules;
  bool m_shading = false;
  bool m_light = false;
  double m_factor = 1.0;
  COLORREF m_waterColor = 0;
  std::vector<std::int8_t> m_slotOf;                       // by stored value + 32768
  std::array<COLORREF, kDemTintMaxClasses> m_plain{};
  std::array<int, kDemTintMaxClasses> m_baseLevel{};
  std::vector<std::array<COLORREF, 256>> m_shaded;         // per class, by shaded level
  std::vector<std::int16_t> m_levelShift;                  // by angle 0 .. 18000: signed change of level
  std::array<double, 3> m_model[kDemTintMaxClasses] = {};  // HSV or HSL per class
};

// After classes of about equal counts: when fewer than the tint's classes were found (`found` of them), the
// lowest classes' colours and boundaries are kept and the count becomes `found`.
void KeepLowestDemClasses(DemTintStyle& tint, int found);

// Fills the HSV and HSL work tables of the tint from its class colours (the rest cleared).
void FillDemTintColorTables(DemTintStyle& tint);
