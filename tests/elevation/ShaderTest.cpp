// Hill shading of elevation tiles: heights taken back from the tile picture, slope angles with the tiles
// around, and the picture painted in the tint's classes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "elevation/DemShade.h"
#include "elevation/Shader.h"
#include "styling/DemTintStyle.h"

namespace {

using Pixels = std::vector<std::uint8_t>;

// A 256 x 256 picture (rows bottom-up) of one colour.
Pixels Picture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Pixels p(static_cast<std::size_t>(Shader::kRowBytes) * Shader::kSide);
  for (std::size_t i = 0; i < p.size(); i += 3) {
    p[i] = b;
    p[i + 1] = g;
    p[i + 2] = r;
  }
  return p;
}

// Sets the pixel of height row `row` (0 northern) and column.
void Put(Pixels& p, int row, int column, std::uint32_t code) {
  std::uint8_t* at = p.data() + static_cast<std::size_t>(Shader::kSide - 1 - row) * Shader::kRowBytes + column * 3;
  at[0] = static_cast<std::uint8_t>(code);
  at[1] = static_cast<std::uint8_t>(code >> 8);
  at[2] = static_cast<std::uint8_t>(code >> 16);
}

COLORREF Get(const Pixels& p, int row, int column) {
  const std::uint8_t* at = p.data() + static_cast<std::size_t>(Shader::kSide - 1 - row) * Shader::kRowBytes + column * 3;
  return RGB(at[2], at[1], at[0]);
}

// Tile (x, y) of zoom 14 near Tokyo, in degrees.
GeoRect Bounds() { return GeoRect{139.75, 35.66, 139.77, 35.68}; }

// Two classes split at 500.0 m (tenths), plain colours.
DemTintStyle TwoClasses() {
  DemTintStyle tint(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  tint.count = 2;
  tint.colors[0] = RGB(200, 0, 0);
  tint.colors[1] = RGB(0, 200, 0);
  tint.boundaries[0] = 40000;
  tint.boundaries[1] = 5000;
  tint.boundaries[2] = -100;
  tint.shadeFactor = 0;
  return tint;
}

}  // namespace

TEST(Shader, UnpacksCodesAndPaintsTheirClasses) {
  struct Case {
    std::uint8_t r, g, b;
    int height;   // hundredths
    COLORREF colour;  // painted, plain tint
  } cases[] = {
      {0x00, 0x27, 0x10, 10000, RGB(0, 200, 0)},     // 100.00 m: 1000 tenths, the lower class
      {0xFF, 0xFF, 0xFF, -1, RGB(0, 200, 0)},        // -0.01 m: 0 tenths
      {0x80, 0x00, 0x00, Shader::kNoDataCode, RGB(255, 255, 255)},
      {0x0F, 0x42, 0x40, 1000000, RGB(255, 255, 255)},  // 10,000.00 m is in no class
  };
  for (const Case& c : cases) {
    Shader shader(false, Bounds(), 10, 20);
    Pixels p = Picture(c.r, c.g, c.b);
    shader.UnpackHeights(p.data());
    const std::int32_t code = shader.CodeAt(3, 4);
    EXPECT_EQ(code == Shader::kNoDataCode ? code : Shader::SignedHeight(code), c.height);
    const DemTintStyle tint = TwoClasses();
    EXPECT_TRUE(shader.ComputeShadeAngles(tint));
    EXPECT_FALSE(shader.ComputeShadeAngles(tint)) << "computed once";
    shader.Paint(tint, p.data());
    EXPECT_EQ(Get(p, 3, 4), c.colour);
    // The codes written back give the picture as it was.
    shader.PaintCodes(p.data());
    EXPECT_EQ(Get(p, 3, 4), RGB(c.r, c.g, c.b));
  }
  EXPECT_EQ(DemTintClassOf(1000, TwoClasses()), 1);
  EXPECT_EQ(DemTintClassOf(0, TwoClasses()), 1);
}

TEST(Shader, NoDataIsSeaLevelToItsNeighboursAndStaysWhite) {
  // Level ground at 100.00 m with one cell without data.
  Pixels p = Picture(0x00, 0x27, 0x10);
  Put(p, 100, 100, 0x800000);
  Shader shader(false, Bounds(), 10, 20);
  shader.UnpackHeights(p.data());
  DemTintStyle tint = TwoClasses();
  shader.ComputeShadeAngles(tint);
  EXPECT_EQ(shader.AngleAt(50, 50), 4500);
  // The cell west of the gap sees a drop to 0 to its east.
  const double z = tint.shadeScale * 0.5;
  const int expected =
      DemSlopeAngle(10000, 10000, 10000, 10000, 0, 10000, 10000, 10000, z, shader.CellEast(), shader.CellNorth());
  EXPECT_EQ(shader.AngleAt(100, 99), expected);
  EXPECT_NE(expected, 4500);
  shader.Paint(tint, p.data());
  EXPECT_EQ(Get(p, 100, 100), RGB(255, 255, 255));
}

TEST(Shader, EdgesComeFromTheNeighboursOrTheTilesOwnRows) {
  // This tile is level at 100.00 m; the tile north of it is level at 200.00 m.
  Pixels own = Picture(0x00, 0x27, 0x10);
  Pixels north = Picture(0x00, 0x4E, 0x20);
  auto a = std::make_unique<Shader>(false, Bounds(), 10, 20);
  auto b = std::make_unique<Shader>(false, GeoRect{139.75, 35.68, 139.77, 35.70}, 10, 19);
  a->UnpackHeights(own.data());
  b->UnpackHeights(north.data());
  std::map<std::pair<int, int>, Shader*> loaded{{{10, 20}, a.get()}, {{10, 19}, b.get()}};
  const auto find = [&loaded](int x, int y) -> Shader* {
    const auto it = loaded.find({x, y});
    return it == loaded.end() ? nullptr : it->second;
  };
  DemTintStyle tint = TwoClasses();
  // Without the northern tile loaded the first row is its own row above.
  a->FillEdgesFromNeighbours([](int, int) -> Shader* { return nullptr; });
  a->ComputeShadeAngles(tint);
  EXPECT_EQ(a->AngleAt(0, 10), 4500);
  std::int32_t row[Shader::kSide + 2];
  a->GetRowWithEdges(-1, row);
  EXPECT_EQ(row[1], 10000);
  // With it, the first row slopes up to the north.
  a->FillEdgesFromNeighbours(find);
  a->GetRowWithEdges(-1, row);
  EXPECT_EQ(row[1], 20000);
  EXPECT_EQ(row[0], 20000) << "no tile west of the northern one: its own end value";
  tint.anglesStale = true;
  EXPECT_TRUE(a->ComputeShadeAngles(tint));
  EXPECT_NE(a->AngleAt(0, 10), 4500);
  EXPECT_EQ(a->AngleAt(5, 10), 4500);
}

TEST(Shader, ShadeBrightnessFollowsTheShadeLevelOfThePaint) {
  Shader shader(false, Bounds(), 0, 0);
  Pixels p = Picture(0x00, 0x27, 0x10);
  shader.UnpackHeights(p.data());
  DemTintStyle tint = TwoClasses();
  tint.shadeFactor = 5;
  shader.ComputeShadeAngles(tint);
  shader.Paint(tint, p.data());
  EXPECT_DOUBLE_EQ(shader.ShadeBrightness(0, 100 / 255.0), 145 / 255.0);
  EXPECT_DOUBLE_EQ(shader.ShadeBrightness(9000, 100 / 255.0), 55 / 255.0);
  // Level ground keeps the class colour exactly.
  EXPECT_EQ(Get(p, 10, 10), RGB(0, 200, 0));
}
