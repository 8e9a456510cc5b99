// Drawing SAL layers into offscreen pictures: the pens of each kind, side lines and station outlines, names
// once or for every feature, name lists as labels, the grid cells, and the tint record from the work file.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "TestSupport.h"
#include "elevation/DemShade.h"
#include "formats/sal/Sal.h"
#include "formats/sal/SalDraw.h"
#include "platform/Sjis.h"
#include "support/SalDataFixture.h"

namespace sd = saldata;

namespace {

constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kLightBlue = 0xFF8080;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr double kSx = 120000.0;  // pixels per degree: 480 pixels are 0.004 degree

// The data set's corner at the bottom-left of a 480 x 480 picture.
struct SdCanvas : vntest::Canvas {
  VcTransform t;
  SalDraw draw{nullptr, nullptr};
  SdCanvas() : Canvas(480, 480) {
    t.sx = t.sy = kSx;
    // A point lands at column lon * sx + ox and row oy - lat * sy. The west edge gives column 0
    // and the south edge row 480, just under the picture, which is where X() and Y() count from.
    t.ox = -sd::kWest * kSx;
    t.oy = 480 + sd::kSouth * kSx;
    t.outputDpi = 96;
    t.scaleDenominator = 3000;
  }
  // Starts from the settings the drawer holds, so switches that are not named keep their defaults.
  void On(std::initializer_list<int> switches, int value = 1) {
    SalDispInfo d = draw.GetSalSettings();
    for (int s : switches) d.sw[s] = value;
    draw.SetSalSettings(d);
  }
  // Each pass gets its own BeginDraw over the whole picture, in the order listed. Ink from earlier
  // calls stays on the canvas, so a test that must tell two passes apart takes a second SdCanvas.
  void Run(Sal& layer, std::initializer_list<int> passes) {
    for (int p : passes) {
      draw.BeginDraw(&dc, t, All(), All());
      draw.Draw(&layer, p);
    }
  }
  // Takes degrees east of the corner, not a longitude. Adding 0.5 rounds to the nearest pixel:
  // 0.0035 * 120000 may come out a hair below 420 and would otherwise be cut to 419.
  static int X(double east) { return static_cast<int>(east * kSx + 0.5); }
  static int Y(double north) { return 480 - static_cast<int>(north * kSx + 0.5); }
};

// A horizontal line record of a kind at a north offset, from 0.0005 to 0.0035 degree east.
std::string LineRecord(const char* code, int number, sd::DataSet& set, double north, const std::string& items) {
  // Both ends share one north offset, so the line covers 360 pixels of one row, columns 60 to 420.
  // The items go before the CV element because the reader drops items that follow it.
  const int a = set.Point(0.0005, north), b = set.Point(0.0035, north);
  return sd::Record(code, std::to_string(number), items + sd::Element("CV", "C" + std::to_string(number), {a, b}));
}

}  // namespace

// Roads and railways are given a name here, so the empty second picture shows that the name
// switches are off by default, not that there was nothing to write.
TEST(SalDraw, DefaultSwitchesDrawEachKindInItsColourAndNoNames) {
  struct Case {
    const char* code;
    int kind;
    const char* items;
    COLORREF colour;
  } cases[] = {{"DK", SAL_KIND_ROAD, "SB{15}NM{r}", kGrey},
               {"TK", SAL_KIND_RAILWAY, "SB{43}NM{t}", kLightBlue},
               {"GK", SAL_KIND_BOUNDARY, "SR{21}", kRed},
               {"SK", SAL_KIND_WATER_AREA, "SR{51}", kBlue}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    sd::DataSet set;
    set.Records(k.code, LineRecord(k.code, 1, set, 0.002, k.items));
    Sal layer;
    ASSERT_EQ(layer.LoadLayer(set.Write().c_str(), k.kind), 1);
    SdCanvas c;
    c.Run(layer, {SAL_PASS_LINES});
    EXPECT_GT(c.Count(k.colour), 100);
    EXPECT_EQ(c.CountInk(), c.Count(k.colour));
    SdCanvas names;
    names.Run(layer, {SAL_PASS_LINE_NAMES, SAL_PASS_TEXTS});
    EXPECT_EQ(names.CountInk(), 0);
  }
}

TEST(SalDraw, WideRoadsBlackDottedTracksSideLinesAndStationOutlines) {
  sd::DataSet set;
  set.Records("DK", LineRecord("DK", 1, set, 0.001, "SB{15}FI{1A}"));
  set.Records("TK", LineRecord("TK", 1, set, 0.001, "SB{43}TR{}") + LineRecord("TK", 2, set, 0.002, "SB{43}") +
                        LineRecord("TK", 3, set, 0.003, "SB{43}TR{}HR{}") +
                        LineRecord("TK", 4, set, 0.0035, "SB{43}ER{}"));
  const std::string slm = set.Write();
  Sal roads, rails;
  ASSERT_EQ(roads.LoadLayer(slm.c_str(), SAL_KIND_ROAD), 1);
  ASSERT_EQ(rails.LoadLayer(slm.c_str(), SAL_KIND_RAILWAY), 1);
  SdCanvas r;
  r.Run(roads, {SAL_PASS_LINES});
  EXPECT_GT(r.Count(0x000000), 300);
  EXPECT_EQ(r.Count(kGrey), 0);

  SdCanvas c;
  c.Run(rails, {SAL_PASS_LINES});
  // Counts one pixel row, dy rows below the track when positive, from column 120 to 360. The
  // line's ends at 60 and 420 stay outside, so a solid row gives exactly full = 240.
  const auto rowCount = [&c](double north, int dy) {
    const int y = SdCanvas::Y(north) + dy;
    return c.Count(kLightBlue, RECT{SdCanvas::X(0.001), y, SdCanvas::X(0.003), y + 1});
  };
  const int full = SdCanvas::X(0.003) - SdCanvas::X(0.001);
  EXPECT_EQ(rowCount(0.002, 0), full) << "plain track";
  EXPECT_GT(rowCount(0.001, 0), full / 5) << "dotted track";
  EXPECT_LT(rowCount(0.001, 0), full * 4 / 5);
  // Side lines 5 pixels off the track, and the track itself.
  EXPECT_EQ(rowCount(0.003, 0), full);
  // Three neighbouring rows are summed so that the offset may round one pixel either way; more
  // than 120 pixels must be set on each side.
  EXPECT_GT(rowCount(0.003, -5) + rowCount(0.003, -6) + rowCount(0.003, -4), full / 2);
  EXPECT_GT(rowCount(0.003, 5) + rowCount(0.003, 6) + rowCount(0.003, 4), full / 2);
  // A station: its outline 10 pixels off, no centre line.
  EXPECT_EQ(rowCount(0.0035, 0), 0);
  EXPECT_GT(rowCount(0.0035, -10) + rowCount(0.0035, -9) + rowCount(0.0035, -11), full / 2);
}

TEST(SalDraw, PlaceNamesOnceFacilitiesEach) {
  sd::DataSet set;
  const int a = set.Point(0.001, 0.001), b = set.Point(0.003, 0.001);
  const int c1 = set.Point(0.001, 0.003), c2 = set.Point(0.003, 0.003);
  // The two places have different classes, 91 and 93, and share only the name, so the second is
  // left out although the classes do not match.
  set.Records("CM", sd::Record("CM", "1", sd::Item("SR", "91") + sd::Item("NM", "丘"_sj) + sd::Element("PT", "P", {a})) +
                        sd::Record("CM", "2", sd::Item("SR", "93") + sd::Item("NM", "丘"_sj) + sd::Element("PT", "P", {b})));
  set.Records("KO", sd::Record("KO", "1", sd::Item("SR", "86") + sd::Item("NM", "校"_sj) + sd::Element("PT", "P", {c1})) +
                        sd::Record("KO", "2", sd::Item("SR", "86") + sd::Item("NM", "校"_sj) + sd::Element("PT", "P", {c2})));
  const std::string slm = set.Write();
  Sal places, facilities;
  ASSERT_EQ(places.LoadLayer(slm.c_str(), SAL_KIND_PLACE), 1);
  ASSERT_EQ(facilities.LoadLayer(slm.c_str(), SAL_KIND_FACILITY), 1);
  SdCanvas c;
  c.On({SAL_SW_PLACE_NAME, SAL_SW_FACILITY_NAME});
  c.Run(places, {SAL_PASS_TEXTS});
  c.Run(facilities, {SAL_PASS_TEXTS});
  // The box holds 90 x 60 = 5400 pixels, so a single one that is not white makes this true.
  // Neighbouring points are 240 pixels apart, which keeps the boxes from overlapping.
  const auto ink = [&c](double east, double north) {
    const int x = SdCanvas::X(east), y = SdCanvas::Y(north);
    return c.Count(0xFFFFFF, RECT{x - 30, y - 30, x + 60, y + 30}) < 90 * 60;
  };
  EXPECT_TRUE(ink(0.001, 0.001));
  EXPECT_FALSE(ink(0.003, 0.001)) << "the second place of the same name";
  EXPECT_TRUE(ink(0.001, 0.003));
  EXPECT_TRUE(ink(0.003, 0.003)) << "facilities of one name are all drawn";
  // The facility's dot.
  EXPECT_GT(c.Count(0x404040, SdCanvas::Around(SdCanvas::X(0.003), SdCanvas::Y(0.003), 3)), 10);
}

TEST(SalDraw, StationSwitchLabelsRoadsWithTheirNameLists) {
  sd::DataSet set;
  set.Records("DK", LineRecord("DK", 1, set, 0.002, "SB{15}NM{" + std::string("道"_sj) + "}"));
  // The reference loses its characters 3 to 7, so DKxxxxx1 becomes DK1, the id of the road above.
  set.Records("HA", sd::Record("HA", "1", sd::Item("NM", "甲乙丙丁戊己庚辛"_sj) + sd::Item("KN", "DKxxxxx1")));
  Sal roads;
  ASSERT_EQ(roads.LoadLayer(set.Write().c_str(), SAL_KIND_ROAD), 1);
  ASSERT_TRUE(roads.Line(1).hasNames);
  SdCanvas plain;
  plain.On({SAL_SW_ROAD_NAME});
  plain.Run(roads, {SAL_PASS_LINE_NAMES});
  SdCanvas listed;
  listed.On({SAL_SW_ROAD_NAME, SAL_SW_STATION_NAME});
  listed.Run(roads, {SAL_PASS_LINE_NAMES});
  const RECT a = plain.InkBox(), b = listed.InkBox();
  EXPECT_GT(a.right - a.left, 5);
  EXPECT_GT(b.right - b.left, 4 * (a.right - a.left));
}

TEST(SalDraw, GridCellsOnlyWithTheSwitchExactlyOne) {
  sd::DataSet set;
  std::string lines;
  int n = 0;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      const int p = set.MeshPoint(0.001 + c / 1800.0, 0.001 + r / 1800.0);
      lines += sd::Record("MH", std::to_string(++n), sd::Item("HK", std::to_string(100 + 10 * c)) + sd::Element("PT", "P", {p}));
    }
  }
  set.Records("MH", lines);
  Sal grid;
  ASSERT_EQ(grid.LoadLayer(set.Write().c_str(), SAL_KIND_ELEVATION), 1);
  // The value 2 tells a check for exactly 1 from a check for not zero.
  for (const int value : {1, 2, 0}) {
    SdCanvas c;
    c.On({SAL_SW_ELEVATION}, value);
    DemTintStyle& tint = c.draw.Tint();
    // The order matters: ranking sets the class boundaries, shading works out the angles, and
    // colouring uses both to fill the colours that DrawElevationCells paints. Tint() gives a
    // reference, so these steps work on the drawer's own tint.
    RankSalHeights({&grid}, tint);
    grid.ShadeElevationGrid(tint);
    grid.ColourGrid(tint, DemTintPainter(tint, DemValueRules{true, false, kSalNoHeight}));
    c.draw.BeginDraw(&c.dc, c.t, c.All(), c.All());
    c.draw.DrawElevationCells(&c.dc, &grid);
    if (value == 1) {
      // Nine cells of 2" (about 67 pixels a side).
      EXPECT_GT(c.CountInk(), 8 * 60 * 60) << value;
    } else {
      EXPECT_EQ(c.CountInk(), 0) << value;
    }
  }
}

TEST(SalDraw, ElevationOptionsAndTheWorkFileLine) {
  SalDraw draw(nullptr, nullptr);
  const DemTintStyle before = draw.GetTint();
  EXPECT_FALSE(ParseSalDemDispLine(draw, "3,255,1,2"));
  EXPECT_FALSE(ParseSalDemDispLine(draw, ""));
  EXPECT_TRUE(draw.GetTint() == before);
  DemTintStyle changed = before;
  changed.alpha = 100;
  changed.frame = 1;
  EXPECT_FALSE(draw.SetElevationOptions(changed)) << "opacity and frame alone";
  EXPECT_EQ(draw.GetTint().alpha, 100);
  changed.shadeScale = 9;
  EXPECT_TRUE(draw.SetElevationOptions(changed));
  // A new shadeScale makes the stored angles stale, while the shadeFactor change below does not:
  // the factor is applied to angles already worked out.
  EXPECT_TRUE(draw.GetTint().anglesStale);
  changed.shadeFactor = 2;
  EXPECT_TRUE(draw.SetElevationOptions(changed));
  EXPECT_FALSE(draw.GetTint().anglesStale);
  // The short form read back: two classes.
  EXPECT_TRUE(ParseSalDemDispLine(draw, "2,200,255,65280,500,100,0,16744448,3,4"));
  // A count of 2 goes with three boundaries, 500, 100 and 0, so boundaries[1] is 100. The last
  // number of the line, 4, is shadeScale.
  EXPECT_EQ(draw.GetTint().count, 2);
  EXPECT_EQ(draw.GetTint().boundaries[1], 100);
  EXPECT_EQ(draw.GetTint().shadeScale, 4);
  // The same line again returns false because nothing changes, so false stands for an unchanged
  // line as well as for a refused one.
  EXPECT_FALSE(ParseSalDemDispLine(draw, "2,200,255,65280,500,100,0,16744448,3,4"));
  draw.SetColoursCurrent(true);
  draw.ResetSettings();
  EXPECT_FALSE(draw.AreColoursCurrent());
  EXPECT_TRUE(draw.GetSalSettings() == SalDispInfo());
}
