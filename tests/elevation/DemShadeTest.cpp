#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "elevation/DemShade.h"
#include "elevation/GsiDem.h"
#include "util/ColorSpace.h"

namespace {

// A grid of the 50 m kind (whole metres, geographic) over a rectangle of degrees.
DemGrid ShadeGrid(int kind, const std::string& name, const MapRect& extent, std::vector<std::int16_t> heights,
                  int columns, int rows) {
  DemGrid g;
  g.kind = kind;
  g.path = "/dem/" + name + ".xml";
  g.name = name;
  g.extent = extent;
  g.columns = columns;
  g.rows = rows;
  g.heights = std::move(heights);
  return g;
}

// Ten classes of 100 m from 1000 m down, with distinct colours.
DemTintStyle TenClasses(int unit) {
  DemTintStyle t(unit, DEM_TINT_GENERAL);
  t.count = 10;
  for (int i = 0; i <= 10; ++i) t.boundaries[i] = (1000 - 100 * i) * (unit == DEM_UNIT_TENTHS ? 10 : 1);
  for (int i = 0; i < 10; ++i) t.colors[i] = RGB(20 * i + 30, 200 - 15 * i, 60 + 10 * i);
  return t;
}

// The slope angle as the literal light formula gives it, through aspect and slope angles.
int LiteralAngle(double gx, double gy) {
  const double aspect = std::atan2(gy, gx);
  const double slope = std::atan(std::sqrt(gx * gx + gy * gy));
  const double t = std::tan(std::numbers::pi / 2 - slope);
  const double lc = std::cos(-std::numbers::pi / 4) * std::cos(std::numbers::pi / 4);
  const double ls = std::sin(-std::numbers::pi / 4) * std::cos(std::numbers::pi / 4);
  const double lz = std::sin(std::numbers::pi / 4);
  const double dot = std::cos(aspect) * lc + std::sin(aspect) * ls + t * lz;
  const double len = std::sqrt(std::cos(aspect) * std::cos(aspect) + std::sin(aspect) * std::sin(aspect) + t * t);
  return static_cast<int>(std::lround(std::acos(dot / len) * 180.0 / std::numbers::pi * 100.0));
}

COLORREF PixelAt(const GsiDemMesh& m, int column, int rowFromTop) {
  return m.Picture().GetPixelColor(column, rowFromTop);
}

}  // namespace

TEST(DemShade, LightAndSlopeAngles) {
  const DemLight& l = DemShadeLight();
  EXPECT_NEAR(l.c, 0.5, 1e-12);
  EXPECT_NEAR(l.s, -0.5, 1e-12);
  EXPECT_NEAR(l.z, 0.70711, 1e-5);

  struct Case {
    const char* what;
    double a, b, c, d, e, f, g, h;
    int expect;  // -1: compare with the literal formula only
  };
  const Case cases[] = {
      {"level ground", 5, 5, 5, 5, 5, 5, 5, 5, 4500},
      {"rising east faces the western light", 0, 5, 10, 0, 10, 0, 5, 10, -1},
      {"rising west faces away", 10, 5, 0, 10, 0, 10, 5, 0, -1},
      {"rising north-west, face to the south-east", 20, 10, 0, 10, 0, 0, -10, -20, -1},
      {"rising south-east, face to the north-west", -20, -10, 0, -10, 0, 0, 10, 20, -1},
      {"steep cliff", 0, 0, 3000, 0, 3000, 0, 0, 3000, -1},
  };
  for (const Case& c : cases) {
    const double z = 3.0;
    const double ce = 7.0;
    const double cn = 9.0;
    const int got = DemSlopeAngle(c.a, c.b, c.c, c.d, c.e, c.f, c.g, c.h, z, ce, cn);
    const double gx = ((c.c + c.e + c.h) - (c.a + c.d + c.f)) * z / (6 * ce);
    const double gy = ((c.a + c.b + c.c) - (c.f + c.g + c.h)) * z / (6 * cn);
    EXPECT_EQ(got, LiteralAngle(gx, gy)) << c.what;
    if (c.expect >= 0) {
      EXPECT_EQ(got, c.expect) << c.what;
    }
  }
  EXPECT_LT(DemSlopeAngle(0, 5, 10, 0, 10, 0, 5, 10, 3, 7, 9), 4500);
  EXPECT_GT(DemSlopeAngle(10, 5, 0, 10, 0, 10, 5, 0, 3, 7, 9), 4500);
  // Heights k x (east - north) with a gradient of length 1 face the light squarely.
  const double k = std::sqrt(0.5);
  EXPECT_EQ(DemSlopeAngle(-k, 0, k, 0, 2 * k, k, 2 * k, 3 * k, 1, 1, 1), 0) << "square to the light";
}

TEST(DemShade, SlopeAnglesAgreeWithTheLiteralFormulaOverManyGradients) {
  // A fixed pseudo-random walk over gradients from flat to cliffs, every direction.
  std::uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  for (int i = 0; i < 200000; ++i) {
    const double scale = std::pow(10.0, next() * 6.0 - 3.0);
    const double c = (next() * 2.0 - 1.0) * scale;
    const double f = (next() * 2.0 - 1.0) * scale;
    // Window a b c / d . e / f g h with a = b = d = g = h = 0: gx = (c + e - f) / 6, gy = (c - f) / 6.
    const double e = (next() * 2.0 - 1.0) * scale;
    const int got = DemSlopeAngle(0, 0, c, 0, e, f, 0, 0, 1, 1, 1);
    ASSERT_EQ(got, LiteralAngle((c + e - f) / 6.0, (c - f) / 6.0)) << c << " " << e << " " << f;
  }
}

TEST(DemShade, RowAnglesEqualThePlainFormulaOverManyGradients) {
  // Window a b c / d . e / f g h with only e and h set: east-minus-west e + h, north-minus-south -h.
  const auto plain = [](std::int32_t ew, std::int32_t ns, double z, double ce, double cn) {
    return DemSlopeAngle(0, 0, 0, 0, double(ew) + ns, 0, 0, -double(ns), z, ce, cn);
  };
  struct Cell {
    double z, east, north;  // exaggeration and cell sizes as meshes of each kind have them
  };
  const Cell cells[] = {{3.0, 25.3, 30.8}, {0.5, 50.0, 37.5}, {12.0, 5.0, 5.0}, {3.0, 1.0, 0.7}, {0.0, 9.0, 9.0}};
  std::uint64_t state = 987654321;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  };
  for (const Cell& c : cells) {
    std::vector<std::int32_t> ew;
    std::vector<std::int32_t> ns;
    // Every small gradient, where real ground lies, then random ones up to the steepest wrapped heights.
    for (int x = -120; x <= 120; ++x) {
      for (int y = -120; y <= 120; ++y) {
        ew.push_back(x);
        ns.push_back(y);
      }
    }
    // Sums at the ends of what rows keep worked out, and beyond.
    for (const int edge : {2047, 2048, 2049, 2050, 65535, 272000}) {
      for (const int sign : {-1, 1}) {
        ew.push_back(sign * edge);
        ns.push_back(-sign * edge + 1);
        ew.push_back(3);
        ns.push_back(sign * edge);
      }
    }
    for (int i = 0; i < 200000; ++i) {
      const int limit = 1 << (next() % 19);
      ew.push_back(static_cast<std::int32_t>(next() % (2 * limit + 1)) - limit);
      ns.push_back(static_cast<std::int32_t>(next() % (2 * limit + 1)) - limit);
    }
    std::vector<std::int16_t> got(ew.size());
    DemSlopeAngles(c.z, c.east, c.north).Row(ew.data(), ns.data(), static_cast<int>(ew.size()), got.data());
    int mismatches = 0;
    for (std::size_t i = 0; i < ew.size() && mismatches < 5; ++i) {
      const int want = plain(ew[i], ns[i], c.z, c.east, c.north);
      if (got[i] != want) {
        ++mismatches;
        ADD_FAILURE() << "z " << c.z << " cell " << c.east << " x " << c.north << ": sums " << ew[i] << ", "
                      << ns[i] << " give " << got[i] << ", the formula " << want;
      }
    }
  }
  // An odd count leaves a last cell outside the pairs.
  const std::int32_t ew[3] = {5, -7, 11};
  const std::int32_t ns[3] = {0, 3, -13};
  std::int16_t got[3] = {};
  DemSlopeAngles(3.0, 10.0, 10.0).Row(ew, ns, 3, got);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], plain(ew[i], ns[i], 3.0, 10.0, 10.0)) << i;
}

TEST(DemShade, RowAnglesOnTheRoundingLimitsEqualThePlainFormula) {
  // A slope rising to the east only, steep enough that the angle is k + 0.5 hundredths of a degree almost
  // exactly: the cosine then lies within rounding of a limit between two levels, where only the arc cosine
  // itself can tell them apart.
  const DemLight& l = DemShadeLight();
  const auto cosineOf = [&l](double gx) { return (gx * l.c + l.z) / std::sqrt(gx * gx + 1.0); };
  int checked = 0;
  for (int k = 1; k < 12000; k += 7) {
    const double want = std::cos((k + 0.5) / 100.0 * std::numbers::pi / 180.0);
    // The cosine rises from -0.5 to 1 as gx goes from far west-facing to 0.707.
    double lo = -1e7;
    double hi = l.c / l.z;
    for (int i = 0; i < 200; ++i) {
      const double mid = (lo + hi) / 2.0;
      (cosineOf(mid) < want ? lo : hi) = mid;
    }
    const double z = 6.0 * lo;  // a sum of 1 over a cell of 1 gives gx = lo
    const std::int32_t ew = 1;
    const std::int32_t ns = 0;
    std::int16_t got = 0;
    DemSlopeAngles(z, 1.0, 1.0).Row(&ew, &ns, 1, &got);
    ASSERT_EQ(got, DemSlopeAngle(0, 0, 0, 0, 1, 0, 0, 0, z, 1.0, 1.0)) << "near " << k << ".5 hundredths";
    ++checked;
  }
  EXPECT_GT(checked, 1000);
}

TEST(DemShade, MeshAnglesEqualTheCellFormulaAcrossWaterGapsAndWrappedHeights) {
  // Meshes in tenths (wrapping above 3276.7 m), in metres and of GeoTIFF heights, with water, gaps and steep
  // ground.
  struct Kind {
    int kind;
    bool wrapped;
  };
  for (const Kind k : {Kind{1, true}, Kind{3, false}, Kind{12, false}}) {
    constexpr int kColumns = 37;
    constexpr int kRows = 23;
    std::vector<std::int16_t> h(kColumns * kRows);
    std::uint32_t state = 7;
    for (std::size_t i = 0; i < h.size(); ++i) {
      state = state * 1664525u + 1013904223u;
      const int pick = static_cast<int>(state >> 24) % 16;
      int v = static_cast<int>(i % kColumns) * 40 + static_cast<int>(state >> 20) % 900;
      if (k.wrapped && pick > 12) v = -27776 + static_cast<int>(state >> 28);  // above 3276.7 m
      if (pick == 0) v = -9999;
      if (pick == 1) v = dem::kNoData;
      h[i] = static_cast<std::int16_t>(v);
    }
    GsiDem set(k.kind);
    DemGrid g = ShadeGrid(k.kind, "M", MapRect{139.0, 35.0, 139.05, 35.03}, h, kColumns, kRows);
    ASSERT_TRUE(set.AddGrid(std::move(g)));
    GsiDemMesh& m = *set.GetMeshes().front();
    m.Angles().assign(h.size(), 77);  // what cells without a height must keep
    m.ComputeShadeAngles(set.GetTint());
    std::vector<int> up(kColumns + 2);
    std::vector<int> mid(kColumns + 2);
    std::vector<int> down(kColumns + 2);
    for (int i = 0; i < kRows; ++i) {
      m.GetRowWithEdges(i - 1, up.data());
      m.GetRowWithEdges(i, mid.data());
      m.GetRowWithEdges(i + 1, down.data());
      for (int j = 0; j < kColumns; ++j) {
        const int v = h[static_cast<std::size_t>(i) * kColumns + j];
        const bool has = k.kind == 12 ? v != dem::kNoData : (k.wrapped ? dem::UnwrapTenths(v) : v) > -9999;
        const int want = has ? m.ShadeAngle(up.data(), mid.data(), down.data(), j) : 77;
        ASSERT_EQ(m.Angles()[static_cast<std::size_t>(i) * kColumns + j], want)
            << "kind " << k.kind << " row " << i << " column " << j;
      }
    }
  }
}

TEST(DemShade, BrightnessLightensAndDarkensByLevel) {
  struct Case {
    int angle;
    int level;
    double factor;
    int expect;
  };
  const Case cases[] = {
      {4500, 100, 1.0, 100},   // level ground: unchanged
      {0, 100, 1.0, 145},      // facing the light: 45 levels lighter
      {13500, 100, 1.0, 32},   // 135 degrees counts as 112.5: 67.5 rounds to 68 darker
      {9000, 100, 1.0, 55},
      {18000, 100, 1.0, 10},   // 180 counts as 135
      {0, 250, 1.0, 255},      // held at white
      {13500, 50, 1.0, 0},     // and at black
      {0, 100, 2.0, 190},      // level 10
      {2250, 100, 0.2, 105},   // level 1: 4.5 rounds to 5
      {4500, 0, 2.0, 0},
  };
  for (const Case& c : cases) {
    const double got = DemShadeBrightness(c.angle, c.level / 255.0, c.factor);
    EXPECT_EQ(std::lround(got * 255.0), c.expect) << "angle " << c.angle << " level " << c.level;
  }
}

TEST(DemShade, ClassesOfBothTintModes) {
  DemTintStyle tint = TenClasses(DEM_UNIT_METRES);
  DemIntervalTintStyle interval;
  interval.top = 1000;
  interval.interval = 100;
  interval.count = 10;
  interval.ComputeBreaks();
  struct Case {
    int value;
    int tintClass;
    int intervalClass;
  };
  const Case cases[] = {
      {1000, 0, -1},   // boundary 0: top class in mode 0, above every class in mode 1
      {1001, -1, -1},  // above the top
      {999, 0, 0},
      {900, 0, 0},     // a class takes its lower boundary
      {899, 1, 1},
      {100, 8, 8},
      {0, 9, 9},       // the bottom boundary belongs to the last class
      {-1, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DemTintClassOf(c.value, tint), c.tintClass) << c.value;
    EXPECT_EQ(DemIntervalClassOf(c.value, interval), c.intervalClass) << c.value;
  }
}

TEST(DemShade, PainterColoursMatchTheBrightnessOfEachClass) {
  for (int light = 0; light <= 1; ++light) {
    for (int factor : {0, 1, 5, 10}) {
      DemTintStyle tint = TenClasses(DEM_UNIT_METRES);
      tint.shadeFactor = factor;
      tint.shadeLight = light;
      DemValueRules rules;
      const DemTintPainter painter(tint, rules);
      DemTintStyle tables = tint;
      FillDemTintColorTables(tables);
      for (int k = 0; k < 10; ++k) {
        const int value = 950 - 100 * k;
        for (int angle : {-5, 0, 1234, 4500, 6000, 9000, 13500, 18000, 20000}) {
          COLORREF expect = tint.colors[k];
          const double component = light ? tables.hsl[k][1] : tables.hsv[k][2];
          const bool unchanged =
              std::lround(DemShadeBrightness(angle, component, factor / 5.0) * 255) == std::lround(component * 255);
          if (factor > 0 && !unchanged) {
            if (light) {
              expect = HslToRgb(HslTriple{tables.hsl[k][0],
                                          DemShadeBrightness(angle, tables.hsl[k][1], factor / 5.0),
                                          tables.hsl[k][2]});
            } else {
              expect = HsvToRgb(HsvTriple{tables.hsv[k][0], tables.hsv[k][1],
                                          DemShadeBrightness(angle, tables.hsv[k][2], factor / 5.0)});
            }
          }
          EXPECT_EQ(painter.ColorOf(static_cast<std::int16_t>(value), angle), expect)
              << "light " << light << " factor " << factor << " class " << k << " angle " << angle;
        }
        EXPECT_EQ(painter.ColorOf(static_cast<std::int16_t>(value), 4500), tint.colors[k])
            << "level ground keeps the class colour";
      }
      EXPECT_EQ(painter.ColorOf(-9999, 0), tint.waterColor);
      EXPECT_EQ(painter.ColorOf(dem::kNoData, 0), 0xFFFFFFu);
      EXPECT_EQ(painter.ColorOf(1001, 4500), 0xFFFFFFu);
    }
  }
}

TEST(DemShade, StoredValuesFollowTheRulesOfTheKind) {
  DemTintStyle tint = TenClasses(DEM_UNIT_TENTHS);
  tint.boundaries[0] = 40000;
  tint.boundaries[1] = 37760;
  tint.boundaries[2] = 37759;
  tint.shadeFactor = 0;
  struct Case {
    const char* what;
    DemValueRules rules;
    std::int16_t stored;
    COLORREF expect;
  };
  const Case cases[] = {
      {"tenths unwrap: 3776.0 m", {false, true, -9999}, -27776, tint.colors[0]},
      {"tenths unwrap: 3775.9 m", {false, true, -9999}, -27777, tint.colors[1]},
      {"metres do not unwrap", {false, false, -9999}, -27776, 0xFFFFFF},
      {"water", {false, true, -9999}, -9999, tint.waterColor},
      {"no data is white in every kind", {true, true, -9999}, dem::kNoData, 0xFFFFFF},
      {"GeoTIFF heights have no water", {true, false, -9999}, -9999, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    const DemTintPainter painter(tint, c.rules);
    EXPECT_EQ(painter.ColorOf(c.stored, 4500), c.expect) << c.what;
  }
}

TEST(DemShade, FlatGroundGivesLevelAnglesAndClassColours) {
  for (int factor : {0, 1, 5, 10}) {
    GsiDem dem(3);
    ASSERT_NE(dem.AddGrid(ShadeGrid(3, "flat", {139.0, 35.0, 139.01, 35.01}, std::vector<std::int16_t>(12, 250), 4, 3)),
              nullptr);
    DemTintStyle tint = TenClasses(DEM_UNIT_METRES);
    tint.shadeFactor = factor;
    dem.Tint() = tint;
    dem.FinishLoad(true);
    EXPECT_TRUE(dem.IsPrepared());
    dem.ShadeAll(nullptr);
    EXPECT_TRUE(dem.ArePicturesCurrent());
    const GsiDemMesh& m = *dem.GetMeshes().front();
    EXPECT_EQ(m.Angles(), std::vector<std::int16_t>(12, 4500)) << factor;
    ASSERT_EQ(m.Picture().Width(), 4);
    ASSERT_EQ(m.Picture().Height(), 3);
    EXPECT_EQ(m.Picture().BitCount(), 24);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(m, x, y), tint.colors[7]) << factor;
  }
}

TEST(DemShade, PicturesPutTheNorthernRowOnTop) {
  GsiDem dem(3);
  // Row 0 (north) in class 0, row 1 water, row 2 without data.
  dem.AddGrid(ShadeGrid(3, "rows", {139.0, 35.0, 139.01, 35.01}, {950, 950, -9999, -9999, dem::kNoData, dem::kNoData},
                        2, 3));
  DemTintStyle tint = TenClasses(DEM_UNIT_METRES);
  tint.shadeFactor = 0;
  dem.Tint() = tint;
  dem.FinishLoad(true);
  dem.ShadeAll(nullptr);
  const GsiDemMesh& m = *dem.GetMeshes().front();
  EXPECT_EQ(PixelAt(m, 1, 0), tint.colors[0]);
  EXPECT_EQ(PixelAt(m, 1, 1), tint.waterColor);
  EXPECT_EQ(PixelAt(m, 1, 2), 0xFFFFFFu);
  // Blue, green, red in the stored bytes.
  const std::uint8_t* top = m.Picture().RowFromTop(0);
  EXPECT_EQ(top[0], GetBValue(tint.colors[0]));
  EXPECT_EQ(top[2], GetRValue(tint.colors[0]));
}

TEST(DemShade, IntervalPicturesLeaveTheTopElevationWhite) {
  GsiDem dem(3);
  dem.AddGrid(ShadeGrid(3, "iv", {139.0, 35.0, 139.01, 35.01}, {1000, 999, 899, -9999}, 2, 2));
  dem.FinishLoad(true);
  DemIntervalTintStyle interval;
  interval.top = 1000;
  interval.interval = 100;
  interval.count = 10;
  for (int i = 0; i < 10; ++i) interval.colors[i] = RGB(i, 2 * i, 3 * i + 1);
  interval.ComputeBreaks();
  ASSERT_TRUE(dem.SetIntervalSettings(interval));
  dem.ApplySettingsToMeshes();
  EXPECT_TRUE(dem.ArePicturesCurrent());
  const GsiDemMesh& m = *dem.GetMeshes().front();
  EXPECT_EQ(PixelAt(m, 0, 0), 0xFFFFFFu) << "the top elevation is in no class";
  EXPECT_EQ(PixelAt(m, 1, 0), interval.colors[0]);
  EXPECT_EQ(PixelAt(m, 0, 1), interval.colors[1]);
  EXPECT_EQ(PixelAt(m, 1, 1), interval.waterColor);
}

TEST(DemShade, FewDistinctHeightsKeepTheLowestClassColours) {
  GsiDem dem(3);
  dem.AddGrid(ShadeGrid(3, "few", {139.0, 35.0, 139.01, 35.01}, {100, 200, 300, 300, 200, 100, -9999, dem::kNoData},
                        4, 2));
  DemTintStyle tint = TenClasses(DEM_UNIT_METRES);
  dem.Tint() = tint;
  dem.FinishLoad(false);
  const DemTintStyle& t = dem.GetTint();
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(t.colors[0], tint.colors[7]);
  EXPECT_EQ(t.colors[1], tint.colors[8]);
  EXPECT_EQ(t.colors[2], tint.colors[9]);
  const int bounds[] = {300, 300, 200, 100};
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(t.boundaries[i], bounds[i]) << i;
  for (int i = 4; i < kDemTintBoundaries - 1; ++i) EXPECT_EQ(t.boundaries[i], 0) << i;
  EXPECT_EQ(dem.GetIntervalTint().top, 300) << "the interval tint starts at the highest boundary";
  EXPECT_TRUE(dem.ArePicturesCurrent());

  // Tenths of the 5 m kind are unwrapped before they are counted.
  GsiDem tenths(1);
  tenths.AddGrid(ShadeGrid(1, "t", {139.0, 35.0, 139.01, 35.01}, {-27776, 100, 100, 100}, 2, 2));
  tenths.FinishLoad(false);
  EXPECT_EQ(tenths.GetTint().boundaries[0], 37760);

  // GeoTIFF heights have no water value, but cells without data are not heights.
  GsiDem tiff(12);
  tiff.AddGrid(ShadeGrid(12, "g", {139.0, 35.0, 139.01, 35.01}, {dem::kNoData, -9999, 5, 7}, 2, 2));
  tiff.FinishLoad(false);
  EXPECT_EQ(tiff.GetTint().count, 3);
  EXPECT_EQ(tiff.GetTint().boundaries[0], 7);
  EXPECT_EQ(tiff.GetTint().boundaries[3], -9999);
}

TEST(DemShade, EdgesReadTheNeighboursOrRepeatTheirOwnValues) {
  // Two meshes side by side; the west one rises from west to east, the east one carries on.
  GsiDem dem(3);
  dem.AddGrid(ShadeGrid(3, "a-west", {139.0, 35.0, 139.01, 35.01}, {5, 10, 20, 5, 10, 20, 5, 10, 20}, 3, 3));
  dem.AddGrid(ShadeGrid(3, "b-east", {139.01, 35.0, 139.02, 35.01}, {90, 90, 90, 90, 90, 90, 90, 90, 90}, 3, 3));
  dem.FinishLoad(true);
  const GsiDemMesh& west = *dem.GetMeshes().front();
  const GsiDemMesh& east = *dem.GetMeshes().back();
  ASSERT_EQ(west.GetNeighbour(GsiDemMesh::kEast), &east);

  std::vector<int> row(5);
  west.GetRowWithEdges(-1, row.data());
  EXPECT_EQ(row, (std::vector<int>{5, 5, 10, 20, 90})) << "no north mesh: own first row, east end from the neighbour";
  east.GetRowWithEdges(3, row.data());
  EXPECT_EQ(row, (std::vector<int>{20, 90, 90, 90, 90})) << "no south mesh: own last row, west end from the neighbour";

  const double z = 3.0;  // the default exaggeration 6, halved
  const double ce = west.GetCellSizeEast();
  const double cn = west.GetCellSizeNorth();
  EXPECT_GT(ce, 0.0);
  EXPECT_GT(cn, 0.0);
  // West edge without a neighbour: its own value, so the slope there is that of one step, not a cliff.
  EXPECT_EQ(west.Angles()[3], DemSlopeAngle(5, 5, 10, 5, 10, 5, 5, 10, z, ce, cn));
  // East edge: the neighbour's 90.
  EXPECT_EQ(west.Angles()[5], DemSlopeAngle(10, 20, 90, 10, 90, 10, 20, 90, z, ce, cn));
  // The per-cell form over rows with edges gives the stored angles.
  std::vector<int> up(5), mid(5), down(5);
  west.GetRowWithEdges(0, up.data());
  west.GetRowWithEdges(1, mid.data());
  west.GetRowWithEdges(2, down.data());
  for (int j = 0; j < 3; ++j) EXPECT_EQ(west.ShadeAngle(up.data(), mid.data(), down.data(), j), west.Angles()[3 + j]);
  // The east mesh's last column has no neighbour and sees level ground.
  EXPECT_EQ(east.Angles()[5], 4500);
  EXPECT_EQ(east.Angles()[3], DemSlopeAngle(20, 90, 90, 20, 90, 20, 90, 90, z, ce, cn));
}

TEST(DemShade, CellsBesideWaterSeeSeaLevelAndKeepTheirOwnAngle) {
  GsiDem dem(3);
  dem.AddGrid(ShadeGrid(3, "sea", {139.0, 35.0, 139.01, 35.01}, {50, 50, 50, 50, -9999, 50, 50, 50, 50}, 3, 3));
  dem.FinishLoad(true);
  const GsiDemMesh& m = *dem.GetMeshes().front();
  const double ce = m.GetCellSizeEast();
  const double cn = m.GetCellSizeNorth();
  EXPECT_EQ(m.Angles()[4], 0) << "water keeps the angle it had";
  EXPECT_EQ(m.Angles()[1], DemSlopeAngle(50, 50, 50, 50, 50, 50, 0, 50, 3.0, ce, cn));
  EXPECT_NE(m.Angles()[1], 4500);
}

TEST(DemShade, CellSizesFollowTheKind) {
  GsiDem geo(3);
  geo.AddGrid(ShadeGrid(3, "g", {139.0, 35.0, 139.0 + 100 * 2.25 / 3600, 35.0 + 100 * 1.5 / 3600},
                        std::vector<std::int16_t>(100 * 100, 5), 100, 100));
  geo.FinishLoad(true);
  const GsiDemMesh& g = *geo.GetMeshes().front();
  EXPECT_NEAR(g.GetCellSizeNorth(), 46.2, 0.3) << "1.5 seconds of latitude";
  EXPECT_NEAR(g.GetCellSizeEast(), 2.25 * 30.9 * std::cos(35.02 * std::numbers::pi / 180) / 1.0 * 1.0, 1.0);

  GsiDem tenths(1);
  tenths.AddGrid(ShadeGrid(1, "t", {139.0, 35.0, 139.0 + 100 * 2.25 / 3600, 35.0 + 100 * 1.5 / 3600},
                           std::vector<std::int16_t>(100 * 100, 5), 100, 100));
  tenths.FinishLoad(true);
  EXPECT_NEAR(tenths.GetMeshes().front()->GetCellSizeNorth(), 10 * g.GetCellSizeNorth(), 1e-9)
      << "heights in tenths need sizes in tenths";
}

TEST(DemShade, ChangedExaggerationRecomputesTheAnglesOnce) {
  GsiDem dem(3);
  dem.AddGrid(ShadeGrid(3, "s", {139.0, 35.0, 139.01, 35.01}, {0, 10, 20, 0, 10, 20, 0, 10, 20}, 3, 3));
  dem.FinishLoad(false);
  const std::int16_t before = dem.GetMeshes().front()->Angles()[4];
  DemTintStyle tint = dem.GetTint();
  tint.shadeScale = 12;
  ASSERT_TRUE(dem.SetDisplaySettings(tint));
  EXPECT_TRUE(dem.GetTint().anglesStale);
  dem.ShadeAll(nullptr);
  EXPECT_LT(dem.GetMeshes().front()->Angles()[4], before) << "a steeper slope facing the light";
  EXPECT_FALSE(dem.GetTint().anglesStale);
}

TEST(DemShade, DrawingShowsTheClassesAndLetsWhiteThrough) {
  GsiDem dem(3);
  // Four cells of one map unit each across, two down, drawn ten pixels to the unit.
  dem.AddGrid(ShadeGrid(3, "draw", {1.0, 1.0, 5.0, 3.0}, {950, 850, dem::kNoData, -9999, 750, 750, 750, 750}, 4, 2));
  DemTintStyle tint = TenClasses(DEM_UNIT_METRES);
  tint.shadeFactor = 0;
  dem.Tint() = tint;
  dem.FinishLoad(true);
  ASSERT_FALSE(dem.ArePicturesCurrent());
  VcTransform t;
  t.sx = 10.0;
  t.sy = 10.0;
  t.oy = 50.0;
  t.scaleDenominator = 50000.0;
  const COLORREF ground = RGB(1, 2, 3);
  {
    vntest::Canvas canvas(80, 50, ground);
    EXPECT_TRUE(dem.Draw(nullptr, t, canvas.All())) << "the probe sees the mesh";
    EXPECT_EQ(canvas.Count(ground), 80 * 50) << "and draws nothing";
    ASSERT_TRUE(dem.Draw(&canvas.dc, t, canvas.All()));
    EXPECT_TRUE(dem.ArePicturesCurrent()) << "the first draw paints";
    EXPECT_EQ(canvas.Pixel(15, 25), tint.colors[0]);
    EXPECT_EQ(canvas.Pixel(25, 25), tint.colors[1]);
    EXPECT_EQ(canvas.Pixel(35, 25), ground) << "no data lets the map through";
    EXPECT_EQ(canvas.Pixel(45, 25), tint.waterColor);
    EXPECT_EQ(canvas.Pixel(15, 35), tint.colors[2]);
    EXPECT_EQ(canvas.Count(tint.colors[2]), 400);
  }
  {
    // Only the right half of the view is drawn; the clip's corner is the DC's origin.
    vntest::Canvas canvas(40, 50, ground);
    ASSERT_TRUE(dem.Draw(&canvas.dc, t, RECT{40, 0, 80, 50}));
    EXPECT_EQ(canvas.Pixel(5, 25), tint.waterColor);
    EXPECT_EQ(canvas.Count(tint.waterColor), 100);
    EXPECT_EQ(canvas.Count(tint.colors[2]), 100);
  }
  {
    DemTintStyle framed = dem.GetTint();
    framed.frame = 1;
    dem.SetDisplaySettings(framed);
    vntest::Canvas canvas(80, 50, ground);
    dem.Draw(&canvas.dc, t, canvas.All());
    EXPECT_EQ(canvas.Pixel(10, 30), RGB(0, 128, 0)) << "the frame";
    EXPECT_GT(canvas.Count(RGB(0, 128, 0)), 80);
  }
  vntest::Canvas away(20, 20, ground);
  EXPECT_FALSE(dem.Draw(&away.dc, t, RECT{600, 0, 620, 20})) << "out of view";
  EXPECT_EQ(away.Count(ground), 400);
}

TEST(DemShade, HeightsBeyondTheHistogramAreLeftOutWithOneMessage) {
  vntest::ScopedMessageBoxes boxes;
  GsiDem dem(3);
  dem.AddGrid(ShadeGrid(3, "deep", {139.0, 35.0, 139.01, 35.01}, {-5000, -3001, 10, 20, 30, -4000}, 3, 2));
  dem.FinishLoad(false);
  EXPECT_EQ(boxes.OnlyText(), "makeDemRank() deep(-5000)");
  EXPECT_EQ(dem.GetTint().boundaries[dem.GetTint().count], 10) << "the lowest height counted";
  EXPECT_EQ(dem.GetTint().boundaries[0], 30);
}
