// A terrain profile's data: cumulative rise and fall across gaps, the summary ranges, the texts, the
// interval the prompt accepts, the nearest sample and the CSV file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "elevation/Profile.h"
#include "geodesy/WebMercator.h"

namespace {

// Builds the samples that most tests here start from. Distances and heights are in tenths of a
// metre, so the samples lie 100 m apart and a height of 1000 means 100.0 m. The climb is
// accumulated last because each sample's totals depend on the heights before it.
std::vector<ProfileSample> PrfSamples(const std::vector<int>& heights) {
  std::vector<ProfileSample> out;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    ProfileSample s;
    s.x = 139.0 + 0.001 * static_cast<double>(i);
    s.y = 35.0;
    s.distance = static_cast<int>(i) * 1000;
    s.height = heights[i];
    out.push_back(s);
  }
  AccumulateProfileClimb(out);
  return out;
}

// Reads in binary so that the CR LF line ends of the CSV can be compared as written. A file that
// cannot be opened gives an empty string.
std::string PrfRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// The step across a gap counts for nothing; the totals are those of the last sample that moved.
TEST(Profile, ClimbAndDescentRunAcrossGapsWithoutCountingTheStepOverThem) {
  // The only counted steps are 1000 to 1050 (+50) and 1030 to 1010 (-20). The drop of 20 from 1050
  // to 1030 spans the gap and is left out. The gap and the first sample after it show 0, yet the
  // running climb of 50 reappears in the last sample, so a 0 in the middle does not mean the total
  // was reset.
  const auto samples = PrfSamples({1000, 1050, kProfileNoHeight, 1030, 1010});
  std::vector<int> climbs, descents;
  for (const ProfileSample& s : samples) {
    climbs.push_back(s.climb);
    descents.push_back(s.descent);
  }
  EXPECT_EQ(climbs, (std::vector<int>{0, 50, 0, 0, 50}));
  EXPECT_EQ(descents, (std::vector<int>{0, 0, 0, 0, -20}));
  const CProfile profile(samples, 0);
  EXPECT_EQ(profile.GetTotalClimb(), 50);
  EXPECT_EQ(profile.GetTotalDescent(), -20);
  EXPECT_EQ(profile.GetMinHeight(), 1000);
  EXPECT_EQ(profile.GetMaxHeight(), 1050);
  EXPECT_EQ(profile.GetMaxDistance(), 4000);
}

TEST(Profile, RangesSkipMissingAndWaterHeightsAndNeverCollapse) {
  struct Case {
    std::vector<int> heights;
    int lowest, highest, first, last;
  };
  // Level ground at 123 gets a highest value of 124, which keeps the range from being zero. The
  // values -9999 and -9990 count as no ground height, so they affect neither the range nor the
  // first and last valid heights.
  const Case cases[] = {
      {{123, 123, 123}, 123, 124, 123, 123},
      {{kProfileNoHeight, 500, -9999, 300, kProfileNoHeight}, 300, 500, 500, 300},
      {{-9990, 200, 100}, 100, 200, 200, 100},
  };
  for (const Case& c : cases) {
    const CProfile p(PrfSamples(c.heights), 0);
    EXPECT_EQ(p.GetMinHeight(), c.lowest);
    EXPECT_EQ(p.GetMaxHeight(), c.highest);
    EXPECT_EQ(p.FirstValidHeight(), c.first);
    EXPECT_EQ(p.LastValidHeight(), c.last);
  }
}

TEST(Profile, TextsOfOneSample) {
  // Metres are used up to and including 100000 tenths; one tenth more switches to kilometres with
  // one decimal.
  EXPECT_EQ(FormatProfileDistance(100000), " 10000m");
  EXPECT_EQ(FormatProfileDistance(100001), " 10.0km");
  EXPECT_EQ(FormatProfileHeight(kProfileNoHeight), "なし"_sj);
  EXPECT_EQ(FormatProfileHeight(-9999), "水部"_sj);
  // A height of -99.8 m is still a real height and is rounded to -100 m, unlike -9999 above.
  EXPECT_EQ(FormatProfileHeight(-998), "  -100m");
  ProfileSample s;
  s.distance = 1234;
  s.height = 567;
  s.climb = 100;
  s.descent = -50;
  EXPECT_EQ(FormatProfileTip(s), "平面距離       123m\n標高            57m\n累積標高(+)     10m\n累積標高(-)     -5m"_sj);
}

TEST(Profile, ThePromptAcceptsOnlyAPositiveNumber) {
  struct Case {
    const char* text;
    bool ok;
    double metres;
  };
  const Case cases[] = {{"5", true, 5.0},  {"0.5 ", true, 0.5}, {"0", false, 0}, {"-5", false, 0},
                        {"abc", false, 0}, {"", false, 0},      {"nan", false, 0}, {"inf", false, 0},
                        {"5x", false, 0}};
  for (const Case& c : cases) {
    double metres = -1.0;
    EXPECT_EQ(ParseProfileInterval(c.text, metres), c.ok) << c.text;
    // The parsed value is compared for accepted texts only; what a refused text leaves in it is
    // not fixed here.
    if (c.ok) EXPECT_EQ(metres, c.metres) << c.text;
  }
  // 100 km at 1 cm would be ten million samples.
  const double capped = CapProfileInterval(100000.0, 0.01, 10);
  // The sum is the number of intervals plus the third argument and two more, and it has to stay
  // within kProfileMaxSamples.
  EXPECT_GE(100000.0 / capped + 10 + 2, 0.0);
  EXPECT_LE(100000.0 / capped + 10 + 2, kProfileMaxSamples);
  // At 5 m the same length gives 20000 intervals, which fits, so the interval comes back
  // unchanged.
  EXPECT_EQ(CapProfileInterval(100000.0, 5.0, 10), 5.0);
}

TEST(Profile, TheNearestSampleIsTheFirstOfEquals) {
  const CProfile p(PrfSamples({1, 2, 3}), 0);
  // The point lies midway between the samples at 139.001 and 139.002, and the earlier one is
  // expected. The result points into the profile's own samples, so it must not outlive the
  // profile.
  EXPECT_EQ(p.FindNearestSample(FPOINT{139.0015, 35.0}), &p.Samples()[1]);
  EXPECT_EQ(p.FindNearestSample(FPOINT{139.0026, 35.0}), &p.Samples()[2]);
  EXPECT_EQ(p.FindNearestSample(FPOINT{138.0, 36.0}), &p.Samples()[0]);
  const CProfile none({}, 0);
  EXPECT_EQ(none.FindNearestSample(FPOINT{0, 0}), nullptr);
}

TEST(Profile, TheCsvHoldsOneLinePerSampleInDegrees) {
  vntest::TempDir dir;
  ProfileSample s;
  s.distance = 1234;
  s.height = 567;
  // The sample holds Mercator coordinates, and the profile below is built with true as its third
  // argument; the file must still give the original degrees.
  LonLatToMercatorXY(139.12345678, 35.5, s.x, s.y);
  ProfileSample none = s;
  none.height = kProfileNoHeight;
  const std::string path = dir.Path() + "/p.csv";
  ASSERT_EQ(CProfile({s, none}, 0, true).WriteCsv(path.c_str()), FR_SUCCESS);
  // A missing height is written as the number -1000.0, not as the text used on screen, so the
  // column stays numeric.
  EXPECT_EQ(PrfRead(path), std::string("平面距離(m),標高(m),経度,緯度\r\n"_sj) +
                               "123.4,56.7,139.12345678,35.50000000\r\n123.4,-1000.0,139.12345678,35.50000000\r\n");
  EXPECT_EQ(CProfile({s}, 0).WriteCsv(""), FR_CANNOT_OPEN);
  EXPECT_EQ(CProfile({s}, 0).WriteCsv((dir.Path() + "/missing/p.csv").c_str()), FR_CANNOT_OPEN);
}

// A failed write leaves the previous file as it was.
TEST(Profile, AFailedWriteKeepsTheExistingCsv) {
  vntest::TempDir dir;
  const std::string path = dir.Write("p.csv", "old");
  // The predicate accepts any path, so the save fails until the end of the test. The folder exists
  // here, which is why the result is a write failure and not FR_CANNOT_OPEN.
  vntest::ScopedSaveFault fault([](const std::string&) { return true; });
  EXPECT_EQ(CProfile(PrfSamples({1, 2}), 0).WriteCsv(path.c_str()), FR_WRITE_FAILED);
  EXPECT_EQ(PrfRead(path), "old");
}
