// Drawing DM files into offscreen pictures: group switches, contour entries, drawn line styles,
// annotation fonts by record and by class, and the scale range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/dm/DmData.h"
#include "formats/dm/DmDisp.h"
#include "formats/dm/DmFixture.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"

namespace {

using dmfix::Element;

constexpr COLORREF kDdRed = 0x0000FF;
constexpr COLORREF kDdGreen = 0x00FF00;

std::string DdLine(int code, long long x0, long long y0, long long x1, long long y1) {
  Element e;
  e.type = 2;
  e.code = code;
  e.count = 2;
  e.dataLines = 1;
  return dmfix::ElementRecord(e) + "\r\n" + dmfix::Plane({{x0, y0}, {x1, y1}}) + "\r\n";
}

// A file of 100 x 100 m (a frame line of class 2199 from corner to corner) and what else is given,
// loaded in zone 9.
struct DdFile {
  vntest::TempDir dir;
  DmData data;
  explicit DdFile(const std::string& more, bool header = true) {
    const std::string bytes = (header ? dmfix::Header(500, 999) : std::string()) + DdLine(2199, 0, 0, 100, 100) + more;
    EXPECT_EQ(data.Load(dir.Write("sheet.dm", bytes).c_str(), 9, false, false), FR_SUCCESS);
  }
};

// The file's extent on 200 x 200 pixels.
struct DdCanvas : vntest::Canvas {
  VcTransform t;
  explicit DdCanvas(const MapRect& e, COLORREF background = RGB(255, 255, 255)) : Canvas(200, 200, background) {
    t.sx = 200.0 / (e.xmax - e.xmin);
    t.sy = 200.0 / (e.ymax - e.ymin);
    t.ox = -e.xmin * t.sx;
    t.oy = 200.0 + e.ymin * t.sy;
    t.outputDpi = 96;
    t.scaleDenominator = 2000;
  }
  void Run(DmData& data, const DmDispSettings& disp, std::initializer_list<int> passes) {
    data.BeginDraw(&dc, t, All(), All());
    for (int p : passes) data.DrawPass(p, disp);
  }
};

}  // namespace

TEST(DmDraw, DefaultsHideGroupZero) {
  DdFile f(DdLine(1101, 0, 50, 100, 50));
  DmDispSettings disp;
  {
    DdCanvas c(f.data.GetExtent());
    c.Run(f.data, disp, {1, 2});
    EXPECT_EQ(c.Count(kDdRed), 0);
    EXPECT_GT(c.Count(0x808080), 0);
  }
  disp.groups[0] = 1;
  DdCanvas c(f.data.GetExtent());
  c.Run(f.data, disp, {1, 2});
  EXPECT_GT(c.Count(kDdRed), 0);
}

TEST(DmDraw, ContourEntries) {
  DdFile f(DdLine(7199, 0, 50, 100, 50) + DdLine(7101, 50, 0, 50, 100));
  DmDispSettings disp;
  disp.groups[1] = 0;
  for (DmStyle& e : disp.lists[15]) e.color = 0x123456;
  disp.lists[15][8] = DmStyle{1, static_cast<int>(kDdGreen), 1};
  {
    DdCanvas c(f.data.GetExtent());
    c.Run(f.data, disp, {1, 2});
    EXPECT_GT(c.Count(kDdGreen), 0);
    EXPECT_GT(c.Count(0x123456), 0);
  }
  disp.lists[15][8].on = 0;
  DdCanvas c(f.data.GetExtent());
  c.Run(f.data, disp, {2});
  EXPECT_EQ(c.Count(kDdGreen), 0);
  EXPECT_GT(c.Count(0x123456), 0);
}

// A railway (code 81): the line in its colour with white dashes over it.
TEST(DmDraw, DrawnLineStyles) {
  DdFile f(DdLine(2301, 0, 50, 100, 50));
  DmDispSettings disp;
  disp.groups[1] = 0;
  DdCanvas c(f.data.GetExtent(), RGB(0, 0, 0));
  c.Run(f.data, disp, {1});
  EXPECT_GT(c.Count(0x606060), 10);
  EXPECT_GT(c.Count(0xFEFEFE), 10);  // the gaps' near-white
}

TEST(DmDraw, AnnotationFontsByRecord) {
  struct Case {
    int angle;
    bool standard;
    int escapement;
  };
  for (const Case& k : {Case{-90, true, -900}, Case{-45, false, -450}}) {
    SCOPED_TRACE(k.angle);
    DdFile f(dmfix::Annotation(8110, 20, 20, "\x30\x21\x30\x22", true, 25, 0, 1, k.angle));
    DmDispSettings disp;
    disp.groups[18] = 1;
    DdCanvas c(f.data.GetExtent());
    c.Run(f.data, disp, {5});
    const DmData::UsedFont& used = f.data.GetLastRecordFont();
    EXPECT_EQ(used.standard, k.standard);
    EXPECT_EQ(used.escapement, k.escapement);
    EXPECT_EQ(used.face, "@ＭＳ ゴシック"_sj);
    EXPECT_LT(used.height, 0);
    EXPECT_GT(c.CountInk(), 0);
  }
}

// A file without a map level draws its annotations with the class text styles, record switch or not.
TEST(DmDraw, LevelZeroUsesClassStyles) {
  DdFile f(dmfix::Annotation(8110, 20, 20, "ABC", false, 25, 0), false);
  ASSERT_EQ(f.data.GetMapLevel(), 0);
  DmDispSettings disp;
  disp.groups[18] = 1;
  disp.fonts[kDmGroup18Styles].color = kDdRed;
  DdCanvas c(f.data.GetExtent());
  c.Run(f.data, disp, {5});
  EXPECT_TRUE(f.data.GetLastRecordFont().face.empty());
  EXPECT_GT(c.Count(kDdRed), 0);
}

TEST(DmDraw, ScaleRangeEndsDraw) {
  DdFile f("");
  DmDispSettings disp;
  disp.scaleOn = 1;
  disp.scaleMin = 1000;
  disp.scaleMax = 5000;
  for (const auto& [denominator, drawn] : std::vector<std::pair<double, bool>>{{1000, true}, {5000, true}, {999, false}, {5001, false}}) {
    SCOPED_TRACE(denominator);
    DdCanvas c(f.data.GetExtent());
    c.t.scaleDenominator = denominator;
    c.Run(f.data, disp, {1, 2, 3, 4, 5});
    EXPECT_EQ(c.CountInk() > 0, drawn);
  }
}
