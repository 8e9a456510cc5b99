/*
 * These tests check colour conversion between packed RGB values and the HSV and HSL triples, and
 * the colour ramps built between two end colours. Fixed tables pin exact results and edge cases,
 * and a sweep over the RGB cube then converts there and back. Colours are compared as decimal
 * channel text so that a failure can be read directly. Output buffers are pre-filled with a
 * sentinel to show which entries were written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "util/ColorSpace.h"

namespace {

std::string Rgb(COLORREF c) {
  return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," + std::to_string(GetBValue(c));
}

// The channels are promoted to int before the subtraction, so a negative difference is seen as
// such and does not wrap.
bool WithinOneUnit(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= 1 && std::abs(GetGValue(a) - GetGValue(b)) <= 1 &&
         std::abs(GetBValue(a) - GetBValue(b)) <= 1;
}

// No ramp in these tests is expected to yield this colour, so finding it means that the entry was
// left alone.
constexpr COLORREF kSentinel = 0x00ABCDEF;

}  // namespace

TEST(ColorSpace, ColorValueLayout) {
  // Red sits in the lowest byte, so the hexadecimal form reads blue, green, red.
  static_assert(RGB(0x11, 0x22, 0x33) == 0x00332211);
  EXPECT_EQ(GetRValue(0x00332211), 0x11);
  EXPECT_EQ(GetGValue(0x00332211), 0x22);
  EXPECT_EQ(GetBValue(0x00332211), 0x33);
}

TEST(ColorSpace, HsvToRgb) {
  // Hue 30 lies halfway between red and yellow, so green is 0.5 * 255 = 127.5, rounded to 128. The
  // row with hue -30 shows limiting rather than wrapping: it becomes 0 and gives pure red, whereas
  // wrapping to 330 would add blue.
  struct Row {
    HsvTriple hsv;
    COLORREF rgb;
  } rows[] = {
      {{0, 1, 1}, RGB(255, 0, 0)},       {{360, 1, 1}, RGB(255, 0, 0)},    {{120, 1, 1}, RGB(0, 255, 0)},
      {{240, 1, 1}, RGB(0, 0, 255)},     {{60, 1, 1}, RGB(255, 255, 0)},   {{300, 1, 1}, RGB(255, 0, 255)},
      {{200, 0, 0.5}, RGB(128, 128, 128)}, {{0, 0, 1}, RGB(255, 255, 255)}, {{0, 1, 0}, RGB(0, 0, 0)},
      {{30, 1, 1}, RGB(255, 128, 0)},
      // Components outside their ranges are limited.
      {{-30, 2, 1.5}, RGB(255, 0, 0)},   {{720, 1, 1}, RGB(255, 0, 0)},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Rgb(HsvToRgb(r.hsv)), Rgb(r.rgb)) << r.hsv.hue << "," << r.hsv.saturation << "," << r.hsv.value;
  }
}

TEST(ColorSpace, RgbToHsvAndHsl) {
  // HslTriple holds lightness before saturation. For (255, 204, 204) the channels span 0.8 to 1:
  // HSV saturation is 0.2 / 1, lightness is 0.9, and HSL saturation is 0.2 / (2 - 1.8) = 1. Greys
  // have no hue of their own and report 0.
  struct Row {
    COLORREF rgb;
    HsvTriple hsv;
    HslTriple hsl;
  } rows[] = {
      {RGB(0, 0, 255), {240, 1, 1}, {240, 0.5, 1}},
      {RGB(255, 0, 0), {0, 1, 1}, {0, 0.5, 1}},
      {RGB(255, 0, 255), {300, 1, 1}, {300, 0.5, 1}},
      {RGB(0, 0, 0), {0, 0, 0}, {0, 0, 0}},
      {RGB(255, 255, 255), {0, 0, 1}, {0, 1, 0}},
      {RGB(102, 102, 102), {0, 0, 0.4}, {0, 0.4, 0}},
      // Light colours take the other saturation formula of HSL.
      {RGB(255, 204, 204), {0, 0.2, 1}, {0, 0.9, 1}},
  };
  for (const Row& r : rows) {
    // Starting from -1 makes a component that is never written fail, even where the expected value
    // is 0.
    HsvTriple hsv{-1, -1, -1};
    HsvTriple& back = RgbToHsv(hsv, r.rgb);
    // The returned reference is the argument itself, which lets the round-trip test nest the
    // calls.
    EXPECT_EQ(&back, &hsv);
    EXPECT_NEAR(hsv.hue, r.hsv.hue, 1e-9) << Rgb(r.rgb);
    EXPECT_NEAR(hsv.saturation, r.hsv.saturation, 1e-9) << Rgb(r.rgb);
    EXPECT_NEAR(hsv.value, r.hsv.value, 1e-9) << Rgb(r.rgb);
    HslTriple hsl{-1, -1, -1};
    RgbToHsl(hsl, r.rgb);
    EXPECT_NEAR(hsl.hue, r.hsl.hue, 1e-9) << Rgb(r.rgb);
    EXPECT_NEAR(hsl.lightness, r.hsl.lightness, 1e-9) << Rgb(r.rgb);
    EXPECT_NEAR(hsl.saturation, r.hsl.saturation, 1e-9) << Rgb(r.rgb);
  }
}

TEST(ColorSpace, HslChannelSections) {
  // With limits 0 and 1 the channel rises over hues 0 to 60, stays high to 180, falls to 240 and
  // is low for the rest: 210 gives (240 - 210) / 60 = 0.5. Hues outside the circle wrap, so -330
  // and 390 both act as 30.
  struct Row {
    double hue, out;
  } rows[] = {{30, 0.5}, {-330, 0.5}, {60, 1}, {179, 1}, {210, 0.5}, {240, 0}, {359, 0}, {390, 0.5}};
  for (const Row& r : rows) EXPECT_NEAR(HslChannel(r.hue, 0, 1), r.out, 1e-12) << r.hue;
  // HSL wraps its hue where HSV limits it: -120 becomes 240, which is blue.
  EXPECT_EQ(Rgb(HslToRgb({-120, 0.5, 1})), Rgb(RGB(0, 0, 255)));
}

TEST(ColorSpace, RoundTripsWithinOneUnit) {
  // The steps 3, 5 and 7 give 86 * 52 * 37 = 165464 colours, and ASSERT ends the test at the first
  // bad one instead of printing thousands.
  for (int r = 0; r < 256; r += 3) {
    for (int g = 0; g < 256; g += 5) {
      for (int b = 0; b < 256; b += 7) {
        const COLORREF c = RGB(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                               static_cast<std::uint8_t>(b));
        HslTriple hsl;
        HsvTriple hsv;
        ASSERT_TRUE(WithinOneUnit(HslToRgb(RgbToHsl(hsl, c)), c)) << "HSL " << Rgb(c);
        ASSERT_TRUE(WithinOneUnit(HsvToRgb(RgbToHsv(hsv, c)), c)) << "HSV " << Rgb(c);
      }
    }
  }
}

TEST(ColorSpace, MakeColorRamp) {
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
  // Hue takes the shorter arc: red to blue goes from 360 down to 240 and passes 300, magenta. In
  // the four-step black to green ramp, entry 1 has saturation and value 1/3, so green is 85 and
  // the other channels are 85 * 2/3, rounded to 57.
  struct Row {
    const char* name;
    COLORREF first, last;
    std::vector<COLORREF> expect;
  } rows[] = {
      {"red to blue the short way through magenta", red, blue, {red, RGB(255, 0, 255), blue}},
      {"blue to red the same way back", blue, red, {blue, RGB(255, 0, 255), red}},
      {"white to red keeps the red hue", white, red, {white, RGB(255, 128, 128), red}},
      {"red to white keeps the red hue", red, white, {red, RGB(255, 128, 128), white}},
      {"across hue 0", RGB(255, 0, 128), RGB(255, 128, 0), {RGB(255, 0, 128), red, RGB(255, 128, 0)}},
      // Black is grey: it takes green's hue, and saturation and value rise together.
      {"black to green", RGB(0, 0, 0), RGB(0, 255, 0),
       {RGB(0, 0, 0), RGB(57, 85, 57), RGB(57, 170, 57), RGB(0, 255, 0)}},
      {"two colours exactly", RGB(1, 2, 3), RGB(250, 251, 252), {RGB(1, 2, 3), RGB(250, 251, 252)}},
  };
  for (const Row& r : rows) {
    // One extra entry stays behind the requested count to catch a write past the end.
    std::vector<COLORREF> out(r.expect.size() + 1, kSentinel);
    MakeColorRamp(r.first, r.last, static_cast<int>(r.expect.size()), out.data());
    for (std::size_t i = 0; i < r.expect.size(); ++i) {
      EXPECT_EQ(Rgb(out[i]), Rgb(r.expect[i])) << r.name << " #" << i;
    }
    EXPECT_EQ(out.back(), kSentinel) << r.name << ": wrote past the end";
  }
}

TEST(ColorSpace, MakeColorRampShortCounts) {
  COLORREF out[3] = {kSentinel, kSentinel, kSentinel};
  // Starting at the middle entry leaves a sentinel on both sides. A count of 1 yields the first
  // colour, with no division into steps.
  MakeColorRamp(RGB(255, 0, 0), RGB(0, 0, 255), 1, out + 1);
  EXPECT_EQ(out[0], kSentinel);
  EXPECT_EQ(Rgb(out[1]), Rgb(RGB(255, 0, 0)));
  EXPECT_EQ(out[2], kSentinel);

  COLORREF none[3] = {kSentinel, kSentinel, kSentinel};
  // Zero and negative counts write nothing, not even the first colour.
  MakeColorRamp(RGB(255, 0, 0), RGB(0, 0, 255), 0, none + 1);
  MakeColorRamp(RGB(255, 0, 0), RGB(0, 0, 255), -2, none + 1);
  for (COLORREF c : none) EXPECT_EQ(c, kSentinel);
}
