// The arithmetic of map output: bands, the framed screen picture's scale bar, the print image's size
// checks and texts, world-file extensions and the rows of a Web-Mercator picture at equal latitude steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "view/print/MapOutput.h"

namespace {

TEST(MapOutput, BandsOfAbout32MiB) {
  struct Case {
    int w, h, bpp, count, height;
  };
  const Case cases[] = {
      {10000, 5000, 32, 6, 834},  // the last band 830 rows
      {100, 100, 32, 1, 100},     // below half a band: the whole height at once
      {4096, 4096, 16, 1, 4096},  // exactly 32 MiB
      {8192, 4097, 32, 4, 1025},
  };
  for (const Case& c : cases) {
    const OutputBands b = ComputeOutputBands(c.w, c.h, c.bpp);
    EXPECT_EQ(b.count, c.count) << c.w << "x" << c.h;
    EXPECT_EQ(b.height, c.height) << c.w << "x" << c.h;
    EXPECT_GT(b.count * b.height, c.h - b.height);
    EXPECT_GE(b.count * b.height, c.h);
  }
  const OutputBands b = ComputeOutputBands(10000, 5000, 32);
  EXPECT_EQ(5000 - (b.count - 1) * b.height, 830);
}

TEST(MapOutput, ScreenScaleBarKeepsTheLeadingDigit) {
  struct Case {
    int width;
    double mpp;
    int x0, x1;
    const char* label;
  };
  const Case cases[] = {
      {800, 10.0, 280, 480, "2km"},   // target 200 px: 2,000 m
      {640, 10.0, 260, 360, "1km"},   // target 140 px: 1,400 m cut to 1,000 m, a bar of 100 px
      {300, 0.5, 78, 198, "60m"},     // at least 120 px: 60 m
  };
  for (const Case& c : cases) {
    const ScreenScaleBar bar = LayoutScreenScaleBar(c.width, c.mpp);
    EXPECT_EQ(bar.x0, c.x0) << c.width << " " << c.mpp;
    EXPECT_EQ(bar.x1, c.x1) << c.width << " " << c.mpp;
    EXPECT_EQ(bar.label, c.label);
  }
  EXPECT_EQ(LayoutScreenScaleBar(800, 0.001).metres, 1);
  EXPECT_EQ(LayoutScreenScaleBar(800, 0.001).label, "1m");
}

TEST(MapOutput, WindowRectangleOnThePage) {
  VcTransform t;
  t.sx = 100.0;
  t.sy = 200.0;
  t.ox = -13900.0;
  t.oy = 200.0 * 36.0;
  const RECT r = MapRectToPage(t, MapRect{139.5, 35.5, 140.0, 36.0});
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 100);
}

TEST(MapOutput, PrintImageSizeChecksInOrder) {
  struct Case {
    double scale;
    long long w, h;
    int refusal;
  };
  const Case cases[] = {
      {10, 100, 100, 0},        {9, 100, 100, 1},         {9.99, 100, 100, 1},
      {10, 32767, 100, 0},      {10, 32768, 100, 2},      {10, 100, 32768, 3},
      {10, 18918, 18918, 0},    {10, 18919, 18919, 4},    {10, 0, 0, 2},
      {10, 100, 0, 3},          {10, -1, 100, 2},         {9, 40000, 40000, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintImageSizeRefusal(c.scale, c.w, c.h), c.refusal) << c.scale << " " << c.w << "x" << c.h;
  }
}

TEST(MapOutput, DataSizeText) {
  EXPECT_EQ(FormatDataSize(10, 10), "300 bytes");
  EXPECT_EQ(FormatDataSize(100, 100), "29.3 KB");
  EXPECT_EQ(FormatDataSize(1000, 1000), "2.9 MB");
  // Beyond 4 GiB the true size.
  EXPECT_EQ(FormatDataSize(40000, 40000), "4577.6 MB");
}

TEST(MapOutput, WorldFileExtensionsWithoutCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b.bmp", ".bpw"}, {"/a/b.PNG", ".pgw"}, {"/a/b.jpg", ".jgw"}, {"/a/b.TIF", ".tfw"},
      {"/a/b.jpeg", ""},    {"/a/b.tiff", ""},    {"/a.tif/b", ""},     {"/a/b", ""},
  };
  for (const auto& [path, ext] : cases) {
    EXPECT_EQ(WorldFileExtension(path), ext) << path;
    EXPECT_EQ(IsExportPictureExtension(path), *ext != 0) << path;
  }
}

TEST(MapOutput, ImageSizeAtAScale) {
  // One degree of latitude at 1:100,000 and 254 dpi: about 111 km on the ground, 1.11 m on paper.
  int w = 0, h = 0;
  ImageSizeForScale(MapRect{139.0, 35.0, 140.0, 36.0}, false, 100000.0, 254, w, h);
  double dx = 0, dy = 0;
  GetPrintDotsPerUnit(35.5, 100000.0, 254, dx, dy, false);
  EXPECT_EQ(w, static_cast<int>(std::lround(dx)));
  EXPECT_EQ(h, static_cast<int>(std::lround(dy)));
  EXPECT_NEAR(h, 11100, 50);
}

TEST(MapOutput, MercatorRowsAtEqualLatitudeSteps) {
  // Rows 0..n-1 of a picture from 30 to 60 degrees north in Web Mercator; each output row is the source row
  // whose Mercator band holds that row's latitude.
  const double ymin = LatToMercatorY(30.0), ymax = LatToMercatorY(60.0);
  const int rows = 300;
  const std::vector<int> source = LatitudeStepSourceRows(ymin, ymax, rows);
  ASSERT_EQ(source.size(), 300u);
  for (int i = 0; i < rows; ++i) {
    const double lat = 60.0 - (i + 0.5) * 30.0 / rows;
    const double rowOfLat = (ymax - LatToMercatorY(lat)) / (ymax - ymin) * rows;
    EXPECT_LE(std::abs(source[i] + 0.5 - rowOfLat), 0.5 + 1e-9) << i;
  }
  // The middle latitude (45) lies well below the Mercator middle: the picture is not linear in latitude.
  EXPECT_GT(source[rows / 2], rows / 2 + 10);
  EXPECT_EQ(source.front(), 0);
  EXPECT_EQ(source.back(), rows - 1);
}

}  // namespace
