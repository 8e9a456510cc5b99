// The DM display settings: defaults, the three line generations, list counts and the annotation test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/dm/Dm.h"
#include "formats/dm/DmDisp.h"
#include "util/text/Csv.h"

namespace {

// The value fields of a formatted line.
std::vector<std::string> DdFields(const DmDispSettings& s) {
  std::string line;
  // Fields are taken from the real writer, so the tests below follow its field order without a
  // copy of it.
  FormatDmDispLine(s, line, "DmDisp3");
  std::vector<std::string> fields;
  // The key "DmDisp3" and its separator take 8 characters, and 2 more come off the end of the
  // line, hence size() - 10.
  SplitCsvToStrings(line.substr(8, line.size() - 10).c_str(), fields);
  return fields;
}

// Puts the fields back into the comma-separated form that ParseDmDispFields takes, with no comma
// before the first.
std::string DdJoin(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
  return out;
}

// A record unlike the defaults in every part.
DmDispSettings DdChanged() {
  DmDispSettings s;
  SetAllDmGroupsOn(s);
  s.annotationRecord = {0, 1, 0};
  s.scaleOn = 1;
  s.scaleMax = 50000;
  s.scaleMin = 500;
  for (std::size_t g = 0; g < s.lists.size(); ++g) {
    // Each entry gets a colour of its own, so a triple read into the wrong place shows up. Entry 9
    // of list 18, for example, is on, with colour 1809 and style 10.
    for (std::size_t i = 0; i < s.lists[g].size(); ++i) s.lists[g][i] = DmStyle{static_cast<int>(i % 2), static_cast<int>(g * 100 + i), static_cast<int>(i + 1)};
  }
  for (std::size_t f = 0; f < s.fonts.size(); ++f) {
    // Height and colour differ from font to font, so two swapped text styles cannot compare equal.
    s.fonts[f].lf.lfHeight = -20 - static_cast<int>(f);
    s.fonts[f].color = static_cast<COLORREF>(f);
  }
  return s;
}

// A first-generation line: 22 switches, the lists with group 18's ten entries, 13 text styles, then
// `extra` fields.
std::vector<std::string> DdFirstGeneration(const DmDispSettings& s) {
  std::vector<std::string> f = DdFields(s);
  std::vector<std::string> out(f.begin(), f.begin() + 22);
  std::size_t at = 30;  // past the switches, the scale range and the reserved fields
  for (std::size_t g = 0; g < 19; ++g) {
    // Each list is written as its count followed by three fields per entry.
    const std::size_t count = static_cast<std::size_t>(std::stoi(f[at]));
    // Group 18 is cut from 14 entries to 10; the other lists keep their length.
    const std::size_t keep = g == 18 ? 10 : count;
    out.push_back(std::to_string(keep));
    for (std::size_t i = 0; i < 3 * keep; ++i) out.push_back(f[at + 1 + i]);
    // Moves on by the full count, not by the kept one, so that the dropped triples are skipped
    // too. For group 18 that is 1 + 3 * 14 = 43 fields, though only 31 were copied.
    at += 1 + 3 * count;
  }
  // 13 text styles of ten fields each.
  for (std::size_t i = 0; i < 130; ++i) out.push_back(f[at + i]);
  return out;
}

}  // namespace

TEST(DmDisp, Defaults) {
  const DmDispSettings s;
  EXPECT_EQ(s.groups[0], 0);
  EXPECT_EQ(s.groups[1], 1);
  EXPECT_EQ(s.groups[18], 0);
  EXPECT_EQ(s.lists[3][1].color, 0xC08080);
  EXPECT_EQ(s.lists[17][7].style, 1011);
  EXPECT_EQ(s.lists[18][12].style, 21);
  EXPECT_EQ(s.lists[18][13].on, 0);
  EXPECT_EQ(s.fonts[kDmGroup18Styles + 5].color, 0xFF0000u);
  EXPECT_EQ(s.fonts[kDmGroup18Styles + 7].lf.lfHeight, -13);
  EXPECT_EQ(s.fonts[kDmGroup15Styles].backMode, 2);
  // 30 leading fields, 19 list counts, 98 entries of three fields and 17 text styles of ten: 30 +
  // 19 + 294 + 170 = 513.
  EXPECT_EQ(DdFields(s).size(), 513u);
}

TEST(DmDisp, VisibleAnnotations) {
  DmDispSettings s;
  EXPECT_TRUE(s.HasVisibleAnnotations());
  s.groups[15] = 0;
  // With group 15 off, no other group shows annotations by default.
  EXPECT_FALSE(s.HasVisibleAnnotations());
  s.groups[18] = 1;
  EXPECT_TRUE(s.HasVisibleAnnotations());
  // The group switch alone is not enough: with these entries off, group 18 counts as showing
  // nothing although it is on.
  for (int i = 0; i <= 11; ++i) s.lists[18][static_cast<std::size_t>(i)].on = 0;
  EXPECT_FALSE(s.HasVisibleAnnotations());
  s.groups[17] = 1;
  // Group 17 can make the answer true by itself, while group 15 is off and group 18 has nothing to
  // show.
  s.lists[17][13].on = 1;
  EXPECT_TRUE(s.HasVisibleAnnotations());
}

TEST(DmDisp, Generations) {
  const DmDispSettings changed = DdChanged();
  const std::vector<std::string> full = DdFields(changed);
  {
    SCOPED_TRACE("DmDisp3 round trip");
    DmDispSettings read;
    ASSERT_TRUE(ParseDmDispFields(DdJoin(full), 3, read));
    EXPECT_EQ(read, changed);
  }
  {
    SCOPED_TRACE("DmDisp3 of 512 fields is ignored");
    // Starts from the changed record, not from the defaults, so that a partly applied line would
    // be noticed.
    DmDispSettings read = changed;
    EXPECT_FALSE(ParseDmDispFields(DdJoin(std::vector<std::string>(full.begin(), full.end() - 1)), 3, read));
    EXPECT_EQ(read, changed);
    Dm set;
    // The same short line given to a whole Dm leaves its settings at the defaults.
    ParseDmDisp3Line(set, DdJoin(std::vector<std::string>(full.begin(), full.end() - 1)));
    EXPECT_EQ(set.GetDispSettings(), DmDispSettings());
  }
  {
    SCOPED_TRACE("DmDisp2 keeps group 18 subclasses 11 and 12 at their defaults");
    DmDispSettings read;
    // Dropping the last 20 fields removes the last two text styles, which leaves 493.
    ASSERT_TRUE(ParseDmDispFields(DdJoin(std::vector<std::string>(full.begin(), full.end() - 20)), 2, read));
    EXPECT_EQ(read.fonts[kDmGroup18Styles + 10], changed.fonts[kDmGroup18Styles + 10]);
    EXPECT_EQ(read.fonts[kDmGroup18Styles + 11], DmDispSettings().fonts[kDmGroup18Styles + 11]);
    EXPECT_EQ(read.fonts[kDmGroup18Styles + 12], DmDispSettings().fonts[kDmGroup18Styles + 12]);
    EXPECT_EQ(read.scaleMax, 50000);
  }
  const std::vector<std::string> first = DdFirstGeneration(changed);
  // 22 switches, 19 counts, 94 entries of three fields and 130 text style fields make 453. The
  // cases below add to this length, so a wrong base would make them meaningless.
  ASSERT_EQ(first.size(), 453u);
  {
    SCOPED_TRACE("DmDisp of 455 fields keeps the scale range");
    std::vector<std::string> f = first;
    // Two fields are one short of a full scale range, so neither is used: the switch stays 0 and
    // the maximum keeps its default.
    f.insert(f.end(), {"1", "70000"});
    DmDispSettings read;
    ASSERT_TRUE(ParseDmDispFields(DdJoin(f), 1, read));
    EXPECT_EQ(read.scaleOn, 0);
    EXPECT_EQ(read.scaleMax, 100000000);
    // A first-generation list ends at entry 9, and entry 12 takes over that entry's values.
    EXPECT_EQ(read.lists[18][12], read.lists[18][9]);
    EXPECT_EQ(read.lists[18][9], changed.lists[18][9]);
    EXPECT_EQ(read.fonts[kDmGroup18Styles + 8], changed.fonts[kDmGroup18Styles + 8]);
    // The 13 text styles of this generation reach only to subclass 8 of group 18, so subclass 9
    // keeps its default.
    EXPECT_EQ(read.fonts[kDmGroup18Styles + 9], DmDispSettings().fonts[kDmGroup18Styles + 9]);
  }
  {
    SCOPED_TRACE("DmDisp of 456 fields reads it");
    std::vector<std::string> f = first;
    f.insert(f.end(), {"1", "70000", "300"});
    DmDispSettings read;
    ASSERT_TRUE(ParseDmDispFields(DdJoin(f), 1, read));
    EXPECT_EQ(read.scaleOn, 1);
    EXPECT_EQ(read.scaleMax, 70000);
    EXPECT_EQ(read.scaleMin, 300);
  }
  {
    SCOPED_TRACE("DmDisp of 470 fields and more: the extra list goes on from entry 9");
    std::vector<std::string> f = first;
    // After the scale range come a count of 4 and four triples, which fill entries 9 to 12. With
    // the text style added below, the line has 453 + 3 + 13 + 10 = 479 fields.
    f.insert(f.end(), {"1", "70000", "300", "4", "1", "9", "90", "1", "10", "100", "0", "11", "110", "1", "12", "120"});
    // The last ten fields of the full line are the text style of subclass 12. Here they are read
    // into subclass 9.
    const std::vector<std::string> font = std::vector<std::string>(full.end() - 10, full.end());
    f.insert(f.end(), font.begin(), font.end());
    DmDispSettings read;
    ASSERT_TRUE(ParseDmDispFields(DdJoin(f), 1, read));
    EXPECT_EQ(read.lists[18][9], (DmStyle{1, 9, 90}));
    EXPECT_EQ(read.lists[18][12], (DmStyle{1, 12, 120}));
    EXPECT_EQ(read.fonts[kDmGroup18Styles + 9], changed.fonts[kDmGroup18Styles + 12]);
  }
  {
    SCOPED_TRACE("DmDisp of 470 fields whose extra list stops short of entry 12");
    std::vector<std::string> f = first;
    // One triple only, so the line has 453 + 3 + 4 + 10 = 470 fields.
    f.insert(f.end(), {"1", "70000", "300", "1", "1", "9", "90"});
    const std::vector<std::string> font = std::vector<std::string>(full.end() - 10, full.end());
    f.insert(f.end(), font.begin(), font.end());
    ASSERT_EQ(f.size(), 470u);
    DmDispSettings read;
    ASSERT_TRUE(ParseDmDispFields(DdJoin(f), 1, read));
    EXPECT_EQ(read.lists[18][9], (DmStyle{1, 9, 90}));
    // Entry 12 has the value entry 9 had before the extra list replaced it, so the copy must be
    // made before that list is read.
    EXPECT_EQ(read.lists[18][12], changed.lists[18][9]);
  }
}

// A list count beyond its list reads that many triples, so the fields after it stay aligned; a negative
// count or one running past the line leaves the record alone.
TEST(DmDisp, ListCounts) {
  const DmDispSettings changed = DdChanged();
  const std::vector<std::string> full = DdFields(changed);
  // The index of group 0's count, right after the 30 leading fields.
  const std::size_t group0 = 30;
  {
    SCOPED_TRACE("two triples more than group 0 holds");
    std::vector<std::string> f = full;
    f[group0] = "8";
    // Group 0's six triples take 18 fields after the count, so the two extra ones go in at 30 + 1
    // + 18 = 49.
    f.insert(f.begin() + static_cast<std::ptrdiff_t>(group0 + 1 + 18), {"1", "7", "7", "1", "8", "8"});
    DmDispSettings read;
    ASSERT_TRUE(ParseDmDispFields(DdJoin(f), 3, read));
    EXPECT_EQ(read.lists[0].size(), 6u);
    // The surplus triples are read and dropped. If they were not skipped, all the fields after
    // them would be off by six.
    EXPECT_EQ(read, changed);
  }
  // 1000 entries would need 3000 fields, far more than the line has.
  for (const char* count : {"-1", "1000"}) {
    SCOPED_TRACE(count);
    std::vector<std::string> f = full;
    f[group0] = count;
    DmDispSettings read = changed;
    EXPECT_FALSE(ParseDmDispFields(DdJoin(f), 3, read));
    EXPECT_EQ(read, changed);
  }
  std::size_t at = 0;
  std::vector<DmStyle> list(2);
  // A count of 2 needs six fields after it, but only four follow. The position must stay where it
  // was.
  EXPECT_FALSE(ParseDmStyleList({"2", "1", "2", "3", "4"}, at, list));
  EXPECT_EQ(at, 0u);
  EXPECT_FALSE(ParseDmStyleList({"-1", "1", "2", "3"}, at, list));
  EXPECT_EQ(at, 0u);
  EXPECT_TRUE(ParseDmStyleList({"1", "0", "2", "3", "4"}, at, list));
  // The count and one triple are used up; the last field is left for whatever comes next.
  EXPECT_EQ(at, 4u);
  EXPECT_EQ(list[0], (DmStyle{0, 2, 3}));
}
