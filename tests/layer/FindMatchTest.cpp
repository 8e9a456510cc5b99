// The comparisons of the attribute searches.
#include <gtest/gtest.h>

#include "layer/FindMatch.h"
#include "platform/Sjis.h"

// Full-width Latin letters take two bytes in Shift_JIS, so lower-casing has to step through whole
// characters and not single bytes. The characters [ and @ are the ASCII neighbours of Z and A and
// check both ends of the range.
TEST(FindMatch, LowerCasingTouchesOnlyLatinLetters) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"AbZ09[@", "abz09[@"},
      {"ＡＢＣｘＺ"_sj, "ａｂｃｘｚ"_sj},
      // Katakana ア is 0x83 0x41: its trail byte is no letter 'A'.
      {"アイＡ"_sj, "アイａ"_sj},
      {"あＱ漢"_sj, "あｑ漢"_sj},
      {"Ｚ"_sj, "ｚ"_sj},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LowerSjisLatin(c.in), c.out) << vn::SjisToUtf8(c.in);
}

// Mode 0 asks whether the text begins with the value, 1 whether it contains it, 2 whether both are
// equal and 3 whether they differ. An unknown mode such as 7 gives false even for equal texts.
TEST(FindMatch, TextModes) {
  struct Case {
    std::string text, value;
    int mode;
    bool result;
  } cases[] = {
      {"abcdef", "abc", 0, true},      {"abcdef", "bcd", 0, false},   {"ab", "abc", 0, false},
      {"abcdef", "cde", 1, true},      {"abcdef", "xyz", 1, false},   {"abc", "abc", 2, true},
      {"abcd", "abc", 2, false},       {"abcd", "abc", 3, true},      {"abc", "abc", 3, false},
      {"abc", "abc", 7, false},
      // Contains only at character starts: "A" is the trail byte of ア.
      {"アイ"_sj, "A", 1, false},      {"xアイ"_sj, "イ"_sj, 1, true},
      {"日本の道路"_sj, "道路"_sj, 1, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchSjisText(c.text, c.value, c.mode), c.result) << vn::SjisToUtf8(c.text) << " " << c.mode;
}

TEST(FindMatch, NumberOperators) {
  struct Case {
    double field, value;
    bool results[6];  // = ≠ < > ≦ ≧
  } cases[] = {
      {5, 5, {true, false, false, false, true, true}},
      {4, 5, {false, true, true, false, true, false}},
      {6, 5, {false, true, false, true, false, true}},
  };
  for (const Case& c : cases) {
    // The operator code is the index into results, so the order of that array must stay the order
    // of the codes.
    for (int op = 0; op < 6; ++op) EXPECT_EQ(CompareFindNumber(c.field, c.value, op), c.results[op]) << c.field << op;
    // 6 is the first code past the last operator and matches nothing.
    EXPECT_FALSE(CompareFindNumber(c.field, c.value, 6));
  }
  EXPECT_TRUE(IsFindNumberText(" -1,234.5 "));
  EXPECT_FALSE(IsFindNumberText(""));
  EXPECT_FALSE(IsFindNumberText("abc"));
  EXPECT_DOUBLE_EQ(FindNumberValue("12.5"), 12.5);
  EXPECT_DOUBLE_EQ(FindNumberValue("1,234"), 1.0) << "the conversion stops at the comma";
  // Text without a leading number converts to 0, so only IsFindNumberText can tell it from a real
  // zero.
  EXPECT_DOUBLE_EQ(FindNumberValue("x"), 0.0);
}

// Link 0 is AND and 1 is OR, and AND has no precedence. For T, OR T, AND F the running result goes
// true, true, false; binding AND first would give T OR (T AND F), which is true. The first link is
// not used, and no conditions at all match nothing.
TEST(FindMatch, ConditionsJoinStrictlyLeftToRight) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, bool>> conds;  // link, result
    bool matches;
  } cases[] = {
      {"nothing", {}, false},
      {"one true, its link unread", {{1, true}}, true},
      {"one false", {{0, false}}, false},
      {"(F AND T) OR T", {{0, false}, {0, true}, {1, true}}, true},
      {"(T OR T) AND F", {{0, true}, {1, true}, {0, false}}, false},
      {"(T OR F) AND T", {{0, true}, {1, false}, {0, true}}, true},
      {"((F OR T) AND T) OR F", {{0, false}, {1, true}, {0, true}, {1, false}}, true},
      {"T AND F", {{0, true}, {0, false}}, false},
  };
  for (const Case& c : cases) {
    FindResultJoin join;
    for (const auto& [link, result] : c.conds) join.Add(link, result);
    EXPECT_EQ(join.Matches(), c.matches) << c.name;
  }
}
