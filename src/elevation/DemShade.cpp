#include "elevation/DemShade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "elevation/GsiDemMesh.h"
#include "util/ColorSpace.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// Angles come from acos: 0 to 180 degrees.
constexpr int kMaxShadeAngle = 18000;

int ShadeLevelOf(double component) {
  const int level = static_cast<int>(component * 255.0 + 0.5);
  return std::clamp(level, 0, 255);
}

int ShiftedLevel(int level, int angle, double factor) {
  double e = angle / 100.0;
  if (e < 45.0) return std::min(255, level + static_cast<int>((45.0 - e) * factor + 0.5));
  if (e > 90.0) e = 90.0 + (e - 90.0) / 2.0;
  return std::max(0, level - static_cast<int>((e - 45.0) * factor + 0.5));
}

}  // namespace

const DemLight& DemShadeLight() {
  static const DemLight light{std::cos(-45.0 * kDegree) * std::cos(45.0 * kDegree),
                              std::sin(-45.0 * kDegree) * std::cos(45.0 * kDegree), std::sin(45.0 * kDegree)};
  return light;
}

namespace {

int AngleOfCosine(double cosine) { return static_cast<int>(std::lround(std::acos(cosine) / kDegree * 100.0)); }

// The angle from the east-minus-west and north-minus-south sums of the 3 x 3 window.
inline int SlopeAngleOfSums(double eastWest, double northSouth, double z, double cellEast, double cellNorth) {
  if (eastWest == 0.0 && northSouth == 0.0) return 4500;  // acos of the light's height: 45 degrees
  const double gx = eastWest * z / (6.0 * cellEast);
  const double gy = northSouth * z / (6.0 * cellNorth);
  const DemLight& l = DemShadeLight();
  // The angle between the light and the normal (-gx, -gy, 1), written without the aspect and slope angles:
  // cos(aspect), sin(aspect) and tan(90 - slope) are gx, gy and 1 over the gradient's length.
  double cosine = (gx * l.c + gy * l.s + l.z) / std::sqrt(gx * gx + gy * gy + 1.0);
  cosine = std::clamp(cosine, -1.0, 1.0);
  return AngleOfCosine(cosine);
}

// The arc cosine by a polynomial (within 2e-8 radians), as hundredths of a degree: near enough to name the
// level to check.
constexpr double kAcos[8] = {1.5707963050,  -0.2145988016, 0.0889789874,  -0.0501743046,
                             0.0308918810,  -0.0170881256, 0.0066700901, -0.0012624911};
constexpr double kHundredthsPerRadian = 18000.0 / std::numbers::pi;

inline double GuessAngle(double cosine) {
  const double a = std::fabs(cosine);
  double p = kAcos[7];
  for (int i = 6; i >= 0; --i) p = p * a + kAcos[i];
  const double t = std::sqrt(1.0 - a) * p;
  return (cosine < 0.0 ? std::numbers::pi - t : t) * kHundredthsPerRadian;
}

// Whole hundredths of a degree from a cosine without the arc cosine: angle k holds the cosines between
// those of k + 0.5 and k - 0.5 hundredths. The guessed level is taken only when the cosine lies inside its
// limits by more than a hair, where rounding inside acos cannot tip it; otherwise the arc cosine decides,
// so the levels are always the plain formula's.
class CosineToAngle {
 public:
  static const CosineToAngle& Get() {
    static const CosineToAngle table;
    return table;
  }

  int operator()(double cosine, double guess) const {
    if (!(cosine >= -1.0 && cosine <= 1.0) || !(guess >= 0.0)) return AngleOfCosine(cosine);
    const int k = std::min(static_cast<int>(guess + 0.5), kMaxShadeAngle);
    if (!(cosine - m_limit[static_cast<std::size_t>(k) + 1] >= kMargin &&
          m_limit[static_cast<std::size_t>(k)] - cosine >= kMargin))
      return AngleOfCosine(cosine);
    return k;
  }
  int operator()(double cosine) const { return (*this)(cosine, GuessAngle(cosine)); }

 private:
  // Far beyond the error of acos and of the limits, far below their spacing.
  static constexpr double kMargin = 1e-12;

  CosineToAngle() : m_limit(kMaxShadeAngle + 2) {
    // m_limit[k + 1] is the cosine of k + 0.5 hundredths; the ends keep every cosine inside.
    m_limit[0] = 2.0;
    for (int k = 0; k < kMaxShadeAngle; ++k)
      m_limit[static_cast<std::size_t>(k) + 1] = std::cos((k + 0.5) / 100.0 * kDegree);
    m_limit[kMaxShadeAngle + 1] = -2.0;
  }

  std::vector<double> m_limit;
};

}  // namespace

DemSlopeAngles::DemSlopeAngles(double z, double cellEast, double cellNorth)
    : m_z(z), m_east6(6.0 * cellEast), m_north6(6.0 * cellNorth), m_gx(2 * kReach + 1), m_gy(2 * kReach + 1) {
  // The gradients of the sums that real ground gives, worked out once with the same two operations.
  for (int s = -kReach; s <= kReach; ++s) {
    m_gx[static_cast<std::size_t>(s + kReach)] = s * m_z / m_east6;
    m_gy[static_cast<std::size_t>(s + kReach)] = s * m_z / m_north6;
  }
}

void DemSlopeAngles::Row(const std::int32_t* eastWest, const std::int32_t* northSouth, int count,
                         std::int16_t* angles) const {
  const DemLight& l = DemShadeLight();
  const CosineToAngle& angleOf = CosineToAngle::Get();
  constexpr int kChunk = 256;
  double gxs[kChunk];
  double gys[kChunk];
  double cosines[kChunk];
  double guesses[kChunk];
  constexpr auto kSpan = static_cast<std::uint32_t>(2 * kReach);
  for (int at = 0; at < count; at += kChunk) {
    const int n = std::min(kChunk, count - at);
    const std::int32_t* ew = eastWest + at;
    const std::int32_t* ns = northSouth + at;
    for (int i = 0; i < n; ++i) {
      const auto x = static_cast<std::uint32_t>(ew[i] + kReach);
      const auto y = static_cast<std::uint32_t>(ns[i] + kReach);
      gxs[i] = x <= kSpan ? m_gx[x] : ew[i] * m_z / m_east6;
      gys[i] = y <= kSpan ? m_gy[y] : ns[i] * m_z / m_north6;
    }
    int i = 0;
#if defined(__SSE2__)
    // Two cells at a time, the same operations in the same order as the plain formula.
    const __m128d vc = _mm_set1_pd(l.c);
    const __m128d vs = _mm_set1_pd(l.s);
    const __m128d vl = _mm_set1_pd(l.z);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d minusOne = _mm_set1_pd(-1.0);
    const __m128d zero = _mm_setzero_pd();
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d pi = _mm_set1_pd(std::numbers::pi);
    const __m128d toHundredths = _mm_set1_pd(kHundredthsPerRadian);
    for (; i + 2 <= n; i += 2) {
      const __m128d gx = _mm_loadu_pd(gxs + i);
      const __m128d gy = _mm_loadu_pd(gys + i);
      const __m128d dot = _mm_add_pd(_mm_add_pd(_mm_mul_pd(gx, vc), _mm_mul_pd(gy, vs)), vl);
      const __m128d len = _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(gx, gx), _mm_mul_pd(gy, gy)), one));
      // max and min keep a NaN in their second operand, as std::clamp keeps it.
      const __m128d c = _mm_min_pd(one, _mm_max_pd(minusOne, _mm_div_pd(dot, len)));
      _mm_storeu_pd(cosines + i, c);
      // GuessAngle two at a time.
      const __m128d a = _mm_andnot_pd(signBit, c);
      __m128d p = _mm_set1_pd(kAcos[7]);
      for (int j = 6; j >= 0; --j) p = _mm_add_pd(_mm_mul_pd(p, a), _mm_set1_pd(kAcos[j]));
      const __m128d t = _mm_mul_pd(_mm_sqrt_pd(_mm_sub_pd(one, a)), p);
      const __m128d negative = _mm_cmplt_pd(c, zero);
      const __m128d folded = _mm_or_pd(_mm_and_pd(negative, _mm_sub_pd(pi, t)), _mm_andnot_pd(negative, t));
      _mm_storeu_pd(guesses + i, _mm_mul_pd(folded, toHundredths));
    }
#endif
    for (; i < n; ++i) {
      const double gx = gxs[i];
      const double gy = gys[i];
      cosines[i] = std::clamp((gx * l.c + gy * l.s + l.z) / std::sqrt(gx * gx + gy * gy + 1.0), -1.0, 1.0);
      guesses[i] = GuessAngle(cosines[i]);
    }
    for (i = 0; i < n; ++i) {
      angles[at + i] =
          static_cast<std::int16_t>(ew[i] == 0 && ns[i] == 0 ? 4500 : angleOf(cosines[i], guesses[i]));
    }
  }
}

int DemSlopeAngle(double a, double b, double c, double d, double e, double f, double g, double h, double z,
                  double cellEast, double cellNorth) {
  return SlopeAngleOfSums((c + e + h) - (a + d + f), (a + b + c) - (f + g + h), z, cellEast, cellNorth);
}

double DemShadeBrightness(int angle, double component, double factor) {
  return ShiftedLevel(ShadeLevelOf(component), angle, factor) / 255.0;
}

int DemTintClassOf(int value, const DemTintStyle& tint) {
  const int n = std::clamp(tint.count, 1, kDemTintMaxClasses);
  int k = n;
  while (k > 0 && value >= tint.boundaries[k]) --k;
  if (k == 0) return value <= tint.boundaries[0] ? 0 : -1;
  return k < n ? k : -1;
}

int DemIntervalClassOf(int value, const DemIntervalTintStyle& interval) {
  const int n = std::clamp(interval.count, 1, kDemIntervalMaxClasses);
  int k = n;
  while (k >= 0 && value >= interval.boundaries[k]) --k;
  return k >= 0 && k < n ? k : -1;
}

void DemWindowSums(const std::int32_t* upper, const std::int32_t* middle, const std::int32_t* lower, int count,
                   std::int32_t* eastWest, std::int32_t* northSouth) {
  for (int j = 0; j < count; ++j) {
    eastWest[j] = (upper[j + 2] + middle[j + 2] + lower[j + 2]) - (upper[j] + middle[j] + lower[j]);
    northSouth[j] = (upper[j] + upper[j + 1] + upper[j + 2]) - (lower[j] + lower[j + 1] + lower[j + 2]);
  }
}

void KeepLowestDemClasses(DemTintStyle& tint, int found) {
  const int n = tint.count;
  if (found < 1 || found >= n || n > kDemTintMaxClasses) return;
  tint.count = found;
  for (int i = 1; i <= found; ++i) tint.boundaries[i] = tint.boundaries[n - found + i];
  for (int i = 0; i < found; ++i) tint.colors[i] = tint.colors[n - found + i];
  for (int i = found + 1; i < kDemTintBoundaries; ++i) tint.boundaries[i] = 0;
}

void FillDemTintColorTables(DemTintStyle& tint) {
  std::memset(tint.hsv, 0, sizeof tint.hsv);
  std::memset(tint.hsl, 0, sizeof tint.hsl);
  const int n = std::clamp(tint.count, 1, kDemTintMaxClasses);
  for (int i = 0; i < n; ++i) {
    HsvTriple hsv;
    RgbToHsv(hsv, tint.colors[i]);
    tint.hsv[i][0] = hsv.hue;
    tint.hsv[i][1] = hsv.saturation;
    tint.hsv[i][2] = hsv.value;
    HslTriple hsl;
    RgbToHsl(hsl, tint.colors[i]);
    tint.hsl[i][0] = hsl.hue;
    tint.hsl[i][1] = hsl.lightness;
    tint.hsl[i][2] = hsl.saturation;
  }
}

DemTintPainter::DemTintPainter(const DemTintStyle& tint, const DemValueRules& rules)
    : m_rules(rules),
      m_shading(tint.shadeFactor > 0 && tint.shadeScale > 0),
      m_light(tint.shadeLight != 0),
      m_factor(tint.shadeFactor / 5.0),
      m_waterColor(tint.waterColor) {
  const int n = std::clamp(tint.count, 1, kDemTintMaxClasses);
  m_slotOf.resize(65536);
  for (int raw = -32768; raw <= 32767; ++raw) {
    std::int8_t slot;
    if (raw == dem::kNoData) {
      slot = kWhite;
    } else if (!rules.geoTiff && raw == rules.noData) {
      slot = kWater;
    } else {
      const int v = rules.unwrapTenths ? dem::UnwrapTenths(raw) : raw;
      slot = static_cast<std::int8_t>(DemTintClassOf(v, tint));
    }
    m_slotOf[static_cast<std::size_t>(raw + 32768)] = slot;
  }
  // The colour tables of the record are the caller's to fill; take them from the colours so that a
  // record painted straight after an edit shades its own colours.
  DemTintStyle tables = tint;
  FillDemTintColorTables(tables);
  m_shaded.resize(static_cast<std::size_t>(m_shading ? n : 0));
  for (int k = 0; k < n; ++k) {
    m_plain[k] = tint.colors[k];
    const double* model = m_light ? tables.hsl[k] : tables.hsv[k];
    m_model[k] = {model[0], model[1], model[2]};
    m_baseLevel[k] = ShadeLevelOf(m_light ? model[1] : model[2]);
    if (!m_shading) continue;
    for (int level = 0; level < 256; ++level) {
      const double component = level / 255.0;
      m_shaded[k][level] = m_light ? HslToRgb(HslTriple{model[0], component, model[2]})
                                   : HsvToRgb(HsvTriple{model[0], model[1], component});
    }
    // The colour models do not give every colour back exactly; an unshaded cell keeps its class colour.
    m_shaded[k][m_baseLevel[k]] = tint.colors[k];
  }
  if (m_shading) {
    m_levelShift.resize(kMaxShadeAngle + 1);
    // The shift does not depend on the level except through the clamp, so it is kept signed and the
    // clamp applied per cell.
    for (int a = 0; a <= kMaxShadeAngle; ++a) {
      const double e = a / 100.0;
      if (e < 45.0) {
        m_levelShift[a] = static_cast<std::int16_t>(static_cast<int>((45.0 - e) * m_factor + 0.5));
      } else {
        const double d = e > 90.0 ? 90.0 + (e - 90.0) / 2.0 : e;
        m_levelShift[a] = static_cast<std::int16_t>(-static_cast<int>((d - 45.0) * m_factor + 0.5));
      }
    }
  }
}

COLORREF DemTintPainter::ColorOf(std::int16_t stored, int angle) const {
  const int slot = m_slotOf[static_cast<std::size_t>(stored + 32768)];
  if (slot == kWater) return m_waterColor;
  return ClassColor(slot, angle);
}

COLORREF DemTintPainter::ClassColor(int slot, int angle) const {
  if (slot < 0 || slot >= kDemTintMaxClasses) return 0xFFFFFF;
  if (!m_shading) return m_plain[slot];
  if (slot >= static_cast<int>(m_shaded.size())) return 0xFFFFFF;
  int level;
  if (angle >= 0 && angle <= kMaxShadeAngle) {
    level = std::clamp(m_baseLevel[slot] + m_levelShift[angle], 0, 255);
  } else {
    level = ShiftedLevel(m_baseLevel[slot], angle, m_factor);
  }
  return m_shaded[slot][level];
}
