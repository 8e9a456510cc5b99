/*
 * Checks a tint record whose classes lie at a fixed interval below a top elevation, along with its
 * two text forms: the one-line work-file value and the settings file. Elevations are integers in
 * tenths of a metre, so 1000 stands for 100.0 m. Small helpers build a record away from its
 * defaults, split a printed line back into fields and generate settings rows. The round-trip tests
 * print or save such a record, read it into a fresh one and compare the two. Captured message
 * boxes show how a refused settings file is reported.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Sjis.h"
#include "styling/DemIntervalTintStyle.h"
#include "util/text/Csv.h"

namespace {

// Returns the comma-separated values after the key, without the line ending. A line with no '=' is
// kept whole, because npos + 1 wraps to 0.
std::vector<std::string> IntervalLineFields(const std::string& line) {
  std::string value = line.substr(line.find('=') + 1);
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  std::vector<std::string> fields;
  SplitCsvToStrings(value.c_str(), fields);
  return fields;
}

std::string IntervalFileBytes(const std::string& path) {
  // Binary mode keeps CR LF as written, which the exact comparison of a saved file depends on.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

DemIntervalTintStyle ChangedInterval(int count) {
  DemIntervalTintStyle t;
  t.top = 37761;
  t.interval = 125;
  t.count = count;
  t.alpha = 100;
  t.multiply = 1;
  t.frame = 1;
  t.waterColor = RGB(9, 8, 7);
  for (int i = 0; i < count; ++i) t.colors[i] = RGB(i, 2 * i, 255 - i);
  // Has to follow the assignments, since the breaks derive from top, interval and count. With
  // count 3 they are 37761, 37636, 37511 and 37386.
  t.ComputeBreaks();
  return t;
}

// n rows "i, i, i, value" with values in metres, 10.5 apart and a quarter above.
std::string IntervalRows(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    char row[64];
    // Values fall from row to row: for n = 12 the first is 126.25 and the last 10.75. The extra
    // quarter metre puts each one on half a tenth, so rounding is exercised.
    std::snprintf(row, sizeof row, "%d, %d, %d, %.2f\n", i, i, i, 10.5 * (n - i) + 0.25);
    out += row;
  }
  return out;
}

}  // namespace

TEST(DemTintInterval, DefaultsAndBreaks) {
  DemIntervalTintStyle t;
  EXPECT_EQ(t.top, 100);
  EXPECT_EQ(t.interval, 10);
  EXPECT_EQ(t.count, 10);
  // COLORREF keeps red in the low byte, so 0x105985 is red 133, green 89, blue 16, the first
  // colour row of the saved file further down.
  EXPECT_EQ(t.colors[0], 0x105985u);
  EXPECT_EQ(t.colors[10], 0u);
  EXPECT_EQ(t.waterColor, 0xFFC896u);

  t.top = 1000;
  t.interval = 250;
  t.count = 4;
  t.ComputeBreaks();
  // Boundary i is top - i * interval, and four classes need five boundaries: 1000 down to 1000 - 4
  // * 250 = 0.
  EXPECT_EQ(std::vector<int>(t.boundaries, t.boundaries + 6), (std::vector<int>{1000, 750, 500, 250, 0, 0}));
  EXPECT_EQ(t.FormatClassValue(1), "75.0");
  EXPECT_EQ(t.FormatClassValue(24), "");

  t.count = 23;
  t.top = 5;
  t.interval = -3;  // rising classes stay as given
  t.ComputeBreaks();
  // A negative interval makes the boundaries climb: 5 - 23 * (-3) = 74.
  EXPECT_EQ(t.boundaries[23], 5 + 69);
}

TEST(DemTintInterval, WorkFileLineReadsBackEqual) {
  for (int count : {1, 10, 23}) {
    const DemIntervalTintStyle t = ChangedInterval(count);
    const std::string line = t.PrintLine("Dem50cmDisp4", 2, RECT{1, 2, 3, 4});
    const std::vector<std::string> fields = IntervalLineFields(line);
    // Sixteen fixed fields, count colours and count + 1 boundaries, hence 2 * count + 17; one
    // class gives the 19 fields of the literal line below.
    EXPECT_EQ(fields.size(), static_cast<std::size_t>(2 * count + 17));
    EXPECT_EQ(fields[0], "2");
    EXPECT_EQ(fields[4], "4");
    DemIntervalTintStyle back;
    ASSERT_TRUE(back.ParseFields(fields)) << count;
    EXPECT_EQ(back, t) << count;
  }
  DemIntervalTintStyle one;
  one.count = 1;
  one.ComputeBreaks();
  EXPECT_EQ(one.PrintLine("K", 0, RECT{}), "K=0,0,0,0,0,100,10,1,255,0,0,16763030,0,0,0,0,1071493,100,90\r\n");
}

TEST(DemTintInterval, WorkFileLineRefusesWhatTheRecordCannotHold) {
  for (int count : {0, -2, 24, 400}) {
    std::vector<std::string> fields = {"0", "0", "0", "0", "0", "100", "10", std::to_string(count)};
    // A count of 24 would need 65 fields, so with 100 present it is the count itself, at index 7,
    // that gets refused.
    fields.resize(100, "1");
    DemIntervalTintStyle t;
    EXPECT_FALSE(t.ParseFields(fields)) << count;
    EXPECT_EQ(t, DemIntervalTintStyle()) << count;
  }
  std::vector<std::string> fields = IntervalLineFields(ChangedInterval(3).PrintLine("K", 0, RECT{}));
  // Three classes need 23 fields, so this leaves 22.
  fields.pop_back();
  DemIntervalTintStyle t;
  EXPECT_FALSE(t.ParseFields(fields));
  EXPECT_FALSE(t.ParseFields({"1", "2"}));
}

TEST(DemTintInterval, SettingsFile) {
  vntest::TempDir dir;
  const char* header = "elev  = 3776.15\t\t# x\ninter = 10.5\nALPHA = 64\nmulti = 1\nquad  = 1\n\n# R, G, B, x\n";
  struct Case {
    const char* name;
    std::string text;
    int classes;  // 0: refused
  };
  // The last two rows read are not classes: one gives the bottom boundary, the other the water
  // colour. So 12 rows make 10 classes, and 30 rows, cut to 23, make 21.
  const Case cases[] = {
      {"12 rows", std::string(header) + IntervalRows(12), 10},
      {"30 rows read as 23", std::string(header) + IntervalRows(30), 21},
      {"too few rows", std::string(header) + IntervalRows(2), 0},
      {"elev 0", "elev = 0\ninter = 10\n# R,\n" + IntervalRows(12), 0},
      {"interval 0", "elev = 10\ninter = 0.0\n# R,\n" + IntervalRows(12), 0},
      {"no elev", "inter = 10\n# R,\n" + IntervalRows(12), 0},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("interval.txt", c.text);
    vntest::ScopedMessageBoxes boxes;
    DemIntervalTintStyle t;
    const bool loaded = LoadDemIntervalTintFile(t, path.c_str());
    EXPECT_EQ(loaded, c.classes > 0) << c.name;
    if (!loaded) {
      EXPECT_EQ(boxes.OnlyText(), "段彩設定ファイルではありません。"_sj) << c.name;
      continue;
    }
    // Number of rows actually read, 12 or 23; the water colour comes from the last of these.
    const int n = c.classes + 2;
    EXPECT_EQ(t.count, c.classes) << c.name;
    EXPECT_EQ(t.top, 37762) << c.name;  // 3776.15 m: half a tenth rounds away from zero
    EXPECT_EQ(t.interval, 105) << c.name;
    EXPECT_EQ(t.alpha, 64) << c.name;
    EXPECT_EQ(t.multiply, 1) << c.name;
    EXPECT_EQ(t.frame, 1) << c.name;
    EXPECT_EQ(t.colors[c.classes - 1], RGB(c.classes - 1, c.classes - 1, c.classes - 1)) << c.name;
    EXPECT_EQ(t.waterColor, RGB(n - 1, n - 1, n - 1)) << c.name;
    const int rows = c.classes == 10 ? 12 : 30;
    // Boundaries are taken from the rows, not recomputed from elev and inter. With 12 rows the
    // first is 126.25 m, 1262.5 tenths, stored as 1263 = 105 * 12 + 3.
    EXPECT_EQ(t.boundaries[0], 105 * rows + 3) << c.name;  // 10.75 m and so on: half a tenth rounds up
    EXPECT_EQ(t.boundaries[c.classes], 105 * (rows - c.classes) + 3) << c.name;
  }
}

TEST(DemTintInterval, SettingsFileReadsBackEqual) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "saved.txt";
  // 21 is the most a settings file can bring back, since two of its 23 rows are not classes.
  for (int count : {1, 10, 21}) {
    const DemIntervalTintStyle saved = ChangedInterval(count);
    ASSERT_TRUE(SaveDemIntervalTintFile(saved, path.c_str()));
    DemIntervalTintStyle back;
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(LoadDemIntervalTintFile(back, path.c_str()));
    EXPECT_EQ(back, saved) << count;
  }
  DemIntervalTintStyle one;
  one.count = 1;
  one.ComputeBreaks();
  ASSERT_TRUE(SaveDemIntervalTintFile(one, path.c_str()));
  EXPECT_EQ(IntervalFileBytes(path),
            std::string("elev  = 10.0\t\t# 最高標高値（m）\r\n"_sj) + "inter = 1.0\t\t# 分類間隔（m）\r\n"_sj +
                "alpha = 255\t\t# 透明度 0～255\r\n"_sj + "multi = 0\t\t# 乗算 0:OFF, 1:ON\r\n"_sj +
                "quad  = 0\t\t# 図郭線 0:非表示, 1:表示\r\n"_sj + "\r\n#-----------------------------\r\n" +
                "# R, G, B, 分割値\r\n"_sj + "#-----------------------------\r\n" + "133,  89,  16, 10.0\r\n" +
                "  0,   0,   0, 9.0\r\n" + "150, 200, 255, " + "水部の色"_sj + "\r\n");
}
