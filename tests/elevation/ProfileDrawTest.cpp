// The terrain profile graph: axis steps from the ranges, the summary-only width, the slope texts, the
// plotted points the marker uses, and a print that leaves the window's layout alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "elevation/Profile.h"

namespace {

std::vector<ProfileSample> PdtSamples(const std::vector<int>& heights, int spacing) {
  std::vector<ProfileSample> out;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    ProfileSample s;
    s.x = 139.0 + 0.001 * static_cast<double>(i);
    s.y = 35.0;
    s.distance = static_cast<int>(i) * spacing;
    s.height = heights[i];
    out.push_back(s);
  }
  AccumulateProfileClimb(out);
  return out;
}

}  // namespace

TEST(ProfileDraw, AxesFollowTheRangesAndTheRoomGiven) {
  struct Case {
    bool distance;
    int low, high, pixels, minPixels;
    int start, end, step;
  };
  const Case cases[] = {
      {true, 0, 25000, 400, 40, 0, 30000, 10000},    // 25 intervals of 16 px, then 3 of 133 px
      {true, 0, 5000, 400, 40, 0, 5000, 1000},       // 50 of 8 px, then 5 of 80 px
      {false, 1234, 1302, 200, 12, 1230, 1310, 10},  // 8 intervals of 25 px
      {false, 1000, 1350, 200, 12, 900, 1400, 100},  // the axis starts below the lowest point
      {false, -55, 0, 200, 12, -60, 0, 10},
  };
  for (const Case& c : cases) {
    const ProfileAxis a = c.distance ? ProfileDistanceAxis(c.high, c.pixels, c.minPixels)
                                     : ProfileHeightAxis(c.low, c.high, c.pixels, c.minPixels);
    EXPECT_EQ(a.start, c.start) << c.low << ".." << c.high;
    EXPECT_EQ(a.end, c.end) << c.low << ".." << c.high;
    EXPECT_EQ(a.step, c.step) << c.low << ".." << c.high;
  }
}

TEST(ProfileDraw, SlopeTexts) {
  EXPECT_EQ(ProfileSlopeTexts(0, 1000), std::vector<std::string>{"水平"_sj});
  EXPECT_EQ(ProfileSlopeTexts(-30, 1000), (std::vector<std::string>{"1.7度"_sj, "3.0 %", "1/33.33"}));
}

TEST(ProfileDraw, ANarrowWindowDrawsTheSummaryOnlyAndGraphOnlyModeHasNone) {
  CProfile p(PdtSamples({1000, 1100, 1050, 1200}, 1000), 0);
  {
    vntest::Canvas c(219, 300);
    EXPECT_FALSE(p.Draw(&c.dc, c.All(), false, true));
    EXPECT_GT(c.CountInk(), 0) << "the summary";
    EXPECT_EQ(c.Count(RGB(255, 143, 107)), 0);
  }
  vntest::Canvas wide(220, 300);
  EXPECT_TRUE(p.Draw(&wide.dc, wide.All(), false, true));
  // A pinned window of 100 x 300 renders at 150 x 450: no room for a graph beside the summary.
  vntest::Canvas print(150, 450);
  p.SetOutputScale(1.5);
  EXPECT_FALSE(p.Draw(&print.dc, print.All(), true, false));
  vntest::Canvas summaryWidth(400, 300);
  ASSERT_TRUE(p.Draw(&summaryWidth.dc, summaryWidth.All(), false, true));
  const int withSummary = p.PlottedPoints().back().at.x;
  p.SetMode(1);
  vntest::Canvas graphOnly(400, 300);
  EXPECT_TRUE(p.Draw(&graphOnly.dc, graphOnly.All(), false, true));
  EXPECT_GT(graphOnly.Count(RGB(255, 143, 107)), 0);
  // Without the summary column the graph reaches further right.
  EXPECT_EQ(p.PlottedPoints().back().at.x - withSummary, 118);
}

TEST(ProfileDraw, PlottedPointsFollowTheSamplesAndAPrintKeepsTheLayout) {
  CProfile p(PdtSamples({1000, kProfileNoHeight, 1100, 1050, 1200}, 1000), 1);
  vntest::Canvas c(500, 300);
  ASSERT_TRUE(p.Draw(&c.dc, c.All(), false, true));
  const auto plotted = p.PlottedPoints();
  ASSERT_EQ(plotted.size(), 4u) << "the sample without a height is left out";
  EXPECT_EQ(plotted[1].sample, 2);
  POINT at;
  EXPECT_FALSE(p.SampleToDevice(p.Samples()[1], at));
  ASSERT_TRUE(p.SampleToDevice(p.Samples()[4], at));
  EXPECT_EQ(at.x, plotted.back().at.x);
  EXPECT_EQ(at.y, plotted.back().at.y);
  EXPECT_LT(plotted.back().at.y, plotted.front().at.y) << "higher is further up";
  EXPECT_EQ(p.Origin().x, 60);
  EXPECT_EQ(p.Origin().y, 300 - 24);
  vntest::Canvas print(1000, 600);
  p.SetOutputScale(2.0);
  ASSERT_TRUE(p.Draw(&print.dc, print.All(), true, false));
  EXPECT_EQ(p.Origin().x, 60);
  EXPECT_EQ(p.PlottedPoints().back().at.x, plotted.back().at.x);
}

// A missing end height gives the slope of the valid ends and leaves "なし" in the end line.
TEST(ProfileDraw, TheSlopeRunsBetweenTheValidEnds) {
  using Lines = std::vector<std::pair<std::string, std::string>>;
  const Lines gap = CProfile(PdtSamples({1000, 1030, kProfileNoHeight}, 500), 0).SummaryLines();
  EXPECT_EQ(gap, (Lines{{"平面距離"_sj, "   100m"},
                        {"始点標高"_sj, "   100m"},
                        {"終点標高"_sj, "なし"_sj},
                        {"最高標高"_sj, "103m"},
                        {"最低標高"_sj, "100m"},
                        {"累積標高(+)"_sj, "3m"},
                        {"累積標高(-)"_sj, "0m"},
                        {"勾配"_sj, "1.7度"_sj},
                        {"", "3.0 %"},
                        {"", "1/33.33"}}));
  const Lines level = CProfile(PdtSamples({kProfileNoHeight, 1000, 1030, 1000}, 500), 0).SummaryLines();
  ASSERT_EQ(level.size(), 8u);
  EXPECT_EQ(level[1].second, "なし"_sj);
  EXPECT_EQ(level[7], (std::pair<std::string, std::string>{"勾配"_sj, "水平"_sj}));
}
