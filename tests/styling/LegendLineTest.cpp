// The free legend's text line and legend file: what each line version takes and refuses, quoting of titles
// and face names, the first line of a legend file, and the file written through a temporary file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "styling/LegendLine.h"
#include "util/text/Csv.h"

using vntest::Sj;

namespace {

// Two font records of seven fields each, the item font (Face, 400) and then the title font (Bold,
// 700). With the title "T" before them they fill fields 0 to 14 of a value, so the items, or their
// count, start at field 15.
const char* const kLegendFonts = "-12,400,0,128,Face,0,16777215,-14,700,0,128,Bold,255,16777215";

std::vector<std::string> LineFieldsOf(const std::string& text) {
  std::vector<std::string> fields;
  SplitCsvToStrings(text.c_str(), fields);
  return fields;
}

// A "Legend2" value of n point items named i0.., with `tail` after the items.
std::string Legend2ValueOf(int n, const std::string& tail = ",0,0,100,50,1,0,0,0,0,0") {
  std::string v = std::string("T,") + kLegendFonts + "," + std::to_string(n);
  // Six fields per item. A value therefore has 16 + 6n fields before the tail: 28 for two items,
  // 6016 for 1000, which are the results the reader is expected to give.
  for (int i = 0; i < n; ++i) v += ",i" + std::to_string(i) + ",0,255,1,0,1";
  return v + tail;
}

std::string LegendTempPath(const char* name) { return ::testing::TempDir() + name; }

std::string ReadLegendBytes(const std::string& path) {
  // Binary mode keeps the CR LF that the tests compare; a file that cannot be opened gives an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// A result above 0 is the number of fields up to the end of the items, not of the whole value: the
// exact Legend1 line has 24 fields and gives 20, the last four being the rectangle. 0 means
// refused.
TEST(LegendLine, WhatEachVersionTakesAndRefuses) {
  struct Case {
    const char* name;
    int version;  // 2, 1 or 0 ("Legend")
    std::string value;
    int result;
  };
  const std::string one1 = std::string("T,") + kLegendFonts + ",1,a,2,255,8,0,0,10,10";
  const Case cases[] = {
      {"Legend2 of two items", 2, Legend2ValueOf(2), 28},
      {"Legend2 without window part short by one", 2, Legend2ValueOf(2, ",0,0,100"), 0},
      {"Legend2 with 1000 items", 2, Legend2ValueOf(1000), 6016},
      {"Legend2 with 1001 items", 2, Legend2ValueOf(1001), 0},
      {"Legend2 with no item", 2, Legend2ValueOf(0), 0},
      {"Legend2 cut inside the items", 2, Legend2ValueOf(3).substr(0, Legend2ValueOf(3).find(",i2")), 0},
      {"Legend1 exact", 1, one1, 20},
      {"Legend1 with one extra field", 1, one1 + ",1", 0},
      {"Legend of one item", 0, std::string("T,") + kLegendFonts + ",p,0,255,1", 19},
      {"Legend of no item", 0, std::string("T,") + kLegendFonts + ",p,0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LegendLineData legend;
    // This mark must outlive a refusal, so a caller's legend does not end up with the title of a
    // line that was turned down.
    legend.title = "before";
    const std::vector<std::string> f = LineFieldsOf(c.value);
    const int result = c.version == 2 ? ReadLegend2Fields(f, legend)
                       : c.version == 1 ? ReadLegend1Fields(f, legend)
                                        : ReadLegendFields(f, legend);
    EXPECT_EQ(result, c.result);
    if (result == 0) {
      EXPECT_EQ(legend.title, "before");
    }
  }
}

TEST(LegendLine, Legend1UnfilledAreaTakesItsColourAsBoundary) {
  LegendLineData legend;
  // A Legend1 item has four fields, here a, 2, 4660 and 8, with none for alpha. The reader fills
  // in 255 and, for this item, hands the colour 4660 to the boundary.
  ASSERT_EQ(ReadLegend1Fields(LineFieldsOf(std::string("T,") + kLegendFonts + ",1,a,2,4660,8,0,0,10,10"), legend), 20);
  ASSERT_EQ(legend.items.size(), 1u);
  EXPECT_EQ(legend.items[0].style, 8);
  EXPECT_EQ(legend.items[0].boundaryColor, 4660u);
  EXPECT_EQ(legend.items[0].boundaryStyle, 2);
  EXPECT_EQ(legend.items[0].alpha, 255);
  EXPECT_TRUE(legend.hasRect);
  EXPECT_EQ(legend.rect[2], 10);
}

TEST(LegendLine, TitlesAndFaceNamesAreQuotedAndReadBack) {
  struct Case {
    const char* title;
    const char* face;
  };
  const Case cases[] = {
      {"a, b", "Face, Bold"},
      {" leading", "IPAGothic"},
      {"say \"x\"", "Plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    LegendLineData legend;
    legend.title = c.title;
    legend.itemFont.SetFaceName(c.face);
    // Colours beyond the 24 bits are written as the font records read them.
    legend.itemFont.backColor = static_cast<COLORREF>(-12);
    Legend item;
    item.text = "one, two";
    item.kind = LEGEND_AREA;
    legend.items.push_back(item);
    const std::string line = FormatLegendLine("Legend2", legend);
    ASSERT_EQ(line.rfind("Legend2=", 0), 0u);
    LegendLineData back;
    // Five fields are added for the window part that the reader demands after the items. Dropping
    // 8 characters removes "Legend2=", and the lower-case key shows that case does not matter.
    ASSERT_GT(ReadLegendLine("legend2", line.substr(8) + ",0,0,1,1,1", back), 0);
    EXPECT_EQ(back.title, c.title);
    EXPECT_STREQ(back.itemFont.lf.lfFaceName, c.face);
    EXPECT_EQ(back.titleFont.lf.lfWeight, legend.titleFont.lf.lfWeight);
    EXPECT_EQ(back.itemFont.backColor, legend.itemFont.backColor);
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0], item);
  }
  // The older unquoted form still reads.
  LegendLineData old;
  ASSERT_GT(ReadLegend2Fields(LineFieldsOf(Legend2ValueOf(1)), old), 0);
  EXPECT_STREQ(old.itemFont.lf.lfFaceName, "Face");
  EXPECT_STREQ(old.titleFont.lf.lfFaceName, "Bold");
  EXPECT_EQ(old.titleFont.lf.lfWeight, 700);
}

TEST(LegendLine, LegendFileFirstLine) {
  struct Case {
    const char* name;
    std::string content;
    const char* key;
    bool taken;
  };
  const std::string line = "Legend2=" + Legend2ValueOf(2);
  // Two items of 6,000-byte names: the 9,999-byte cut falls inside the second one.
  const std::string name(6000, 'x');
  const std::string cut = std::string("Legend2=T,") + kLegendFonts + ",2," + name + ",0,255,1,0,1," + name +
                          ",0,255,1,0,1,0,0,1,1,1";
  LegendLineData whole;
  // The same value is accepted in full here, so the refusal of the last case below can only come
  // from the cut.
  ASSERT_GT(ReadLegendLine("Legend2", cut.substr(8), whole), 0);
  const Case cases[] = {
      {"saved form", line + "\r\n", "Legend2", true},
      {"lower case and blanks before =", "legend2  =" + Legend2ValueOf(2) + "\n", "legend2", true},
      {"no equals sign", "Legend2 " + Legend2ValueOf(2), "", false},
      {"another key", "Rank3=" + Legend2ValueOf(2), "Rank3", false},
      {"cut at 9,999 bytes", cut, "Legend2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = LegendTempPath("legend-read.txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Opening it also empties what the case before left.
    std::ofstream(path, std::ios::binary) << c.content;
    std::string key, value;
    ASSERT_EQ(ReadLegendFileLine(path.c_str(), key, value), FR_SUCCESS);
    // The key comes back in the case it was written in, without the blanks before the equals sign,
    // and empty when there is no equals sign.
    EXPECT_EQ(key, c.key);
    EXPECT_LE(value.size(), 9999u);
    LegendLineData legend;
    // Reading the line and accepting it are separate steps: Rank3 comes back as a key, and it is
    // ReadLegendLine that turns it down.
    EXPECT_EQ(ReadLegendLine(key, value, legend) > 0, c.taken);
  }
  std::string key, value;
  EXPECT_EQ(ReadLegendFileLine("/nonexistent/legend.txt", key, value), FR_CANNOT_OPEN);
}

TEST(LegendLine, AFailedWriteLeavesTheOldFile) {
  const std::string dir = LegendTempPath("legend-ro");
  ::mkdir(dir.c_str(), 0755);
  const std::string path = dir + "/legend.txt";
  ASSERT_EQ(WriteLegendFile(path.c_str(), "Legend2=old"), FR_SUCCESS);
  EXPECT_EQ(ReadLegendBytes(path), "Legend2=old\r\n");
  // A folder that cannot take the temporary file.
  ::chmod(dir.c_str(), 0555);
  const bool writable = std::fopen((dir + "/probe").c_str(), "w") != nullptr;  // root ignores the mode
  if (!writable) {
    // The mode is set on the folder alone; legend.txt itself can still be opened for writing. A
    // refusal here therefore shows that the new text goes to another file in the folder first.
    EXPECT_NE(WriteLegendFile(path.c_str(), "Legend2=new"), FR_SUCCESS);
    EXPECT_EQ(ReadLegendBytes(path), "Legend2=old\r\n");
  }
  ::chmod(dir.c_str(), 0755);
  // A target the temporary file cannot replace (a folder): refused, and the folder stays with its file.
  EXPECT_NE(WriteLegendFile(dir.c_str(), "Legend2=new"), FR_SUCCESS);
  EXPECT_EQ(ReadLegendBytes(path), "Legend2=old\r\n");
}
