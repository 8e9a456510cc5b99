// The print settings' "PrintEnv" line by its field count, with the Web-Mercator display, and the page grid
// and margins on printer measurements.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "view/print/PrintSettings.h"

namespace {

TEST(PrintEnv, WhatALineSetsFollowsItsFieldCount) {
  struct Case {
    const char* value;
    int mode, scale, areaShown;
    double xmin, top;
    int paper, orientation;
  };
  const Case cases[] = {
      // Too short: nothing.
      {"1", 0, 25000, 0, 0.0, 0.0, 0, 0},
      // Seven fields: mode and scale only.
      {"1,50000,1,0,139.5,35.5,140", 1, 50000, 0, 0.0, 0.0, 0, 0},
      // A mode outside 0..2 and a scale of 0 are not taken.
      {"3,0,1,0,139.5,35.5,140.0,36.0", 0, 25000, 1, 139.5, 0.0, 0, 0},
      // Thirteen: area and margins, not the paper.
      {"2,10000,1,0,139.5,35.5,140.0,36.0,12.5,0,0,0,9", 2, 10000, 1, 139.5, 12.5, 0, 0},
      // Fourteen: the paper too.
      {"1,10000,0,0,139.5,35.5,140.0,36.0,7.0,0,0,0,8,2", 1, 10000, 0, 139.5, 7.0, 8, 2},
  };
  for (const Case& c : cases) {
    PrintSettings s;
    PaperCodes paper;
    ParsePrintEnvValue(c.value, false, s, paper);
    EXPECT_EQ(s.mode, c.mode) << c.value;
    EXPECT_EQ(s.scale, c.scale) << c.value;
    EXPECT_EQ(s.areaShown, c.areaShown) << c.value;
    EXPECT_DOUBLE_EQ(s.area.xmin, c.xmin) << c.value;
    EXPECT_DOUBLE_EQ(s.margins[0], c.top) << c.value;
    EXPECT_EQ(paper.paperSize, c.paper) << c.value;
    EXPECT_EQ(paper.orientation, c.orientation) << c.value;
  }
}

TEST(PrintEnv, ALineWrittenUnderWebMercatorHoldsDegreesAndReadsBackTheSame) {
  PrintSettings s;
  s.mode = AtScale;
  s.scale = 5000;
  s.areaShown = 1;
  s.area = MapRect{139.7, 35.6, 139.8, 35.7};
  LonLatRectToMercator(s.area);
  s.margins[2] = 10.0;
  const std::string line = FormatPrintEnvValue(s, true, PaperCodes{9, 1});
  EXPECT_EQ(line, "1,5000,1,0,139.70000000,35.60000000,139.80000000,35.70000000,0.0,0.0,10.0,0.0,9,1");
  PrintSettings back;
  PaperCodes paper;
  ParsePrintEnvValue(line.c_str(), true, back, paper);
  EXPECT_NEAR(back.area.xmin, s.area.xmin, 1e-3);
  EXPECT_NEAR(back.area.ymax, s.area.ymax, 1e-3);
  EXPECT_EQ(back.mode, AtScale);
  EXPECT_EQ(paper.paperSize, 9);
}

// An area from a print-area file with numbers hundreds of digits long keeps the fields after it.
TEST(PrintEnv, ALineWithLongNumbersIsWrittenWhole) {
  PrintSettings s;
  s.area = MapRect{1.0, 1.0, 1e299, 1e300};
  s.margins[3] = 12.5;
  const std::string line = FormatPrintEnvValue(s, false, PaperCodes{9, 2});
  PrintSettings back;
  PaperCodes paper;
  ParsePrintEnvValue(line.c_str(), false, back, paper);
  EXPECT_EQ(back.area.xmax, 1e299);
  EXPECT_EQ(back.area.ymax, 1e300);
  EXPECT_EQ(back.margins[3], 12.5);
  EXPECT_EQ(paper.orientation, 2);
}

// A4 at 600 dpi with a border of 100 dots on the left and top, 80 on the right and bottom.
PrinterMetrics A4Printer() {
  PrinterMetrics p;
  p.dpi = 600;
  p.physicalWidth = 4961;
  p.physicalHeight = 7016;
  p.offsetX = 100;
  p.offsetY = 100;
  p.horzRes = 4961 - 180;
  p.vertRes = 7016 - 180;
  return p;
}

TEST(PageGrid, MarginsAtOrJustAboveTheBorderGiveNoDots) {
  const PrinterMetrics p = A4Printer();
  double minimum[4];
  PrinterMinMargins(p, minimum);
  EXPECT_NEAR(minimum[0], 100 * 25.4 / 600, 1e-9);
  EXPECT_NEAR(minimum[1], 80 * 25.4 / 600, 1e-9);
  int dots[4];
  MarginsToDots(p, minimum, dots);
  EXPECT_EQ(dots[0] + dots[1] + dots[2] + dots[3], 0);
  const double above[4] = {minimum[0] + 0.05, minimum[1] + 0.05, minimum[2] + 0.05, minimum[3] + 0.05};
  MarginsToDots(p, above, dots);
  EXPECT_EQ(dots[0] + dots[1] + dots[2] + dots[3], 0);
  const double ten[4] = {minimum[0] + 10.0, minimum[1], minimum[2], minimum[3]};
  MarginsToDots(p, ten, dots);
  EXPECT_EQ(dots[0], 236);  // 600 x 10 / 25.4, rounded
}

TEST(PageGrid, AnOutputTwoAndAHalfPagesWideAndOnePointTwoHighTakesSixPages) {
  const PrinterMetrics p = A4Printer();
  double margins[4];
  PrinterMinMargins(p, margins);
  const double lat = 35.0;
  double dx = 0.0, dy = 0.0;
  GetPrintDotsPerUnit(lat, 25000, 600, dx, dy, false);
  const MapRect output{139.0, lat - 1.2 * p.vertRes / dy / 2, 139.0 + 2.5 * p.horzRes / dx,
                       lat + 1.2 * p.vertRes / dy / 2};
  PageGrid grid;
  EXPECT_DOUBLE_EQ(ComputePageGrid(p, output, false, margins, 25000, grid), 6.0);
  EXPECT_EQ(grid.columns, 3);
  EXPECT_EQ(grid.rows, 2);
  EXPECT_EQ(grid.transform.outputDpi, 600);
  EXPECT_DOUBLE_EQ(grid.transform.ox, -output.xmin * dx);
  PageGrid untouched;
  EXPECT_DOUBLE_EQ(ComputePageGrid(p, output, false, margins, 0, untouched), 1.0);
  EXPECT_EQ(untouched.columns, 0);
}

}  // namespace
