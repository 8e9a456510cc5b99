/*
 * Checks a classification record by passing it through its text forms: printed as a work-file
 * value and parsed back, read from the two older work-file forms, and saved to and read from a
 * settings file with a heading and colour rows. ClassRank and UniqueRank build records for the two
 * methods, and SameRank compares them with what comes back. A class record of n classes holds n +
 * 1 breaks in falling order, which decides the number of fields and rows a form needs. The last
 * tests cover how the breaks are computed and checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Sjis.h"
#include "styling/RankStyle.h"
#include "util/Messages.h"
#include "util/text/Csv.h"

namespace {

// Records are compared byte for byte, as the drawer compares them.
bool SameRank(const RankStyle& a, const RankStyle& b) {
  // Padding and the bytes behind the end of a text count too. Records that hold the same values
  // are therefore equal only when those bytes match, which is why PutText clears its slot first.
  return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof a) == 0;
}

std::unique_ptr<RankStyle> NewRank(bool polygon = false) {
  auto rank = std::make_unique<RankStyle>();
  rank->Init(polygon);
  return rank;
}

void PutText(char* slot, std::size_t size, const std::string& text) {
  std::memset(slot, 0, size);
  // At most size - 1 bytes are copied, so the last byte stays 0 and ends the text. The cut is by
  // bytes and could split a two-byte character, so callers pass texts that fit.
  std::memcpy(slot, text.data(), std::min(text.size(), size - 1));
}

// The fields of a work-file value and their pointers, as the work-file reader hands them over.
struct RankLine {
  // The pointers are taken only after the split is done, since a growing vector moves its strings.
  // They point into this object's own fields: moving a RankLine keeps them valid, as the vector
  // hands over its buffer, but a copy would still point at the strings of the source.
  explicit RankLine(const std::string& value) {
    SplitCsvToStrings(value.c_str(), fields);
    for (const std::string& f : fields) pointers.push_back(f.c_str());
  }
  int Count() const { return static_cast<int>(pointers.size()); }
  std::vector<std::string> fields;
  std::vector<const char*> pointers;
};

// A class classification as the class dialog leaves it: every entry holds the record's styles.
std::unique_ptr<RankStyle> ClassRank(bool polygon) {
  auto r = NewRank(polygon);
  r->item1 = 3;
  r->count = 3;
  r->style = polygon ? 4 : 12;
  r->boundaryColor = polygon ? 0x102030 : 0xA0A0A0;
  r->boundaryStyle = polygon ? 3 : 1;
  r->alpha = 128;
  r->unmatch = 1;
  r->decimals = 2;
  PutText(r->title, sizeof r->title, vntest::Sj("人口,密度"));
  PutText(r->unit, sizeof r->unit, vntest::Sj("人/km2"));
  const COLORREF colours[] = {0x0000FF, 0x00FF80, 0x804020};
  // Three classes need four falling breaks: breaks[i] and breaks[i + 1] enclose class i, and the
  // last is the lower end of the bottom class.
  const double breaks[] = {12.25, 5.5, -0.75, -3};
  for (int i = 0; i < 3; ++i) {
    r->colors[i] = colours[i];
    r->styles[i] = r->style;
    r->boundaryColors[i] = r->boundaryColor;
    r->boundaryStyles[i] = r->boundaryStyle;
  }
  for (int i = 0; i <= 3; ++i) r->breaks[i] = breaks[i];
  return r;
}

// A unique-value classification; without per-entry boundaries every entry holds the record's.
std::unique_ptr<RankStyle> UniqueRank(bool polygon) {
  auto r = NewRank(polygon);
  r->method = RANK_UNIQUE_VALUES;
  r->item1 = 2;
  r->item2 = 5;
  r->count = 3;
  r->boundaryColor = 0xA0A0A0;
  r->boundaryStyle = 1;
  PutText(r->title, sizeof r->title, vntest::Sj("用途"));
  // "表" ends in the byte of a backslash: its "n" must not become a line break.
  const std::string values1[] = {vntest::Sj("公園"), vntest::Sj("表n"), "a\"b"};
  const std::string values2[] = {"", vntest::Sj("東,西"), "x"};
  const std::string legends[] = {vntest::Sj("上段\r\n下段"), "", vntest::Sj("その他")};
  for (int i = 0; i < 3; ++i) {
    r->colors[i] = static_cast<COLORREF>(0x102030 * (i + 1));
    r->styles[i] = 10 + i;
    r->boundaryColors[i] = polygon ? static_cast<COLORREF>(0x010203 * (i + 7)) : r->boundaryColor;
    r->boundaryStyles[i] = polygon ? i + 2 : r->boundaryStyle;
    PutText(r->values1[i], kRankTextBytes, values1[i]);
    PutText(r->values2[i], kRankTextBytes, values2[i]);
    PutText(r->legendTexts[i], kRankTextBytes, legends[i]);
  }
  return r;
}

// Two-byte characters only: a cut at 63 bytes, or at 23, would split one.
std::string LongText() { return vntest::Sj("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも"); }

}  // namespace

// ---- Work-file forms -----------------------------------------------------------------------------------------

TEST(RankStyle, Rank3ReadsBackEqual) {
  for (bool unique : {false, true}) {
    const auto saved = unique ? UniqueRank(false) : ClassRank(true);
    // PrintFields does not write the first five fields of a line, so the test puts values before
    // them; ParseFieldsV2 finds the method at field 5 and the count at field 13.
    const RankLine line("1,10,20,300,400," + saved->PrintFields());
    auto back = NewRank(!unique);
    ASSERT_TRUE(back->ParseFieldsV2(line.Count(), line.pointers.data())) << unique;
    EXPECT_TRUE(SameRank(*back, *saved)) << unique;
    if (unique) {
      // Five fields before the record and 20 of its head make 25. An entry of a unique
      // classification has seven fields, and the legend text is the fifth of them.
      EXPECT_EQ(line.fields[25 + 4], vntest::Sj("上段\\n下段")) << "a line break stays on the line";
      EXPECT_EQ(std::string(back->legendTexts[0]), vntest::Sj("上段\r\n下段"));
      EXPECT_EQ(std::string(back->values1[1]), vntest::Sj("表n"));
    }
  }
  // The class form, field by field: the title as a CSV field, four reserved zeros, colour and value per class
  // with the decimals, the bottom break and the unit.
  const auto small = ClassRank(false);
  // One class leaves two breaks, 12.25 and the -3 set on the next line, which must come out as
  // -3.00. A class record needs 2n + 2 fields after the head: a colour and a break per class, the
  // bottom break and the unit.
  small->count = 1;
  small->breaks[1] = -3;
  EXPECT_EQ(small->PrintFields(),
            "0,0,3,-1,-1,-1,-1,-1,1,12,10526880,1,128,1,2,\"" + vntest::Sj("人口,密度") + "\",0,0,0,0,255,12.25,-3.00," +
                vntest::Sj("人/km2") + ",");
}

TEST(RankStyle, Rank3RefusesLinesTooShortOrCountsOutOfRange) {
  const auto classes = ClassRank(false);
  const std::string head = "1,10,20,300,400,";
  const std::string print = classes->PrintFields();
  std::vector<std::string> fields;
  SplitCsvToStrings((head + print).c_str(), fields);
  // Builds a line whose length and count can disagree: the 25 fields up to the entries, with
  // method and count replaced, then extra fields. Two classes need 2 * 2 + 2 = 6 extras, two
  // values 2 * 7 = 14. A negative count would make those sums zero or less, so length alone would
  // let it through; the range has to be tested on its own.
  auto withCount = [&](int method, int count, int extra) {
    std::vector<std::string> f(fields.begin(), fields.begin() + 25);
    f[5] = std::to_string(method);
    f[13] = std::to_string(count);
    for (int i = 0; i < extra; ++i) f.push_back("1");
    std::string value;
    for (const std::string& s : f) value += CsvFieldText(s.c_str()) + ",";
    return value;
  };
  struct Case {
    const char* name;
    std::string value;
    bool taken;
  };
  const Case cases[] = {
      {"class, long enough", withCount(0, 2, 2 * 2 + 2), true},
      {"class, one field short", withCount(0, 2, 2 * 2 + 1), false},
      {"20 classes", withCount(0, 20, 42), true},
      {"21 classes", withCount(0, 21, 44), false},
      {"no class", withCount(0, 0, 2), false},
      {"negative class count", withCount(0, -1, 2), false},
      {"unique, long enough", withCount(1, 2, 14), true},
      {"unique, one field short", withCount(1, 2, 13), false},
      {"unique, none", withCount(1, 0, 0), true},
      {"1001 values", withCount(1, 1001, 7007), false},
      {"negative value count", withCount(1, -3, 30), false},
      {"no such method", withCount(2, 1, 30), false},
      {"24 fields", head + "0,0,3,-1,-1,-1,-1,-1,1,12,0,1,128,1,2,T,0,0,0", false},
  };
  for (const Case& c : cases) {
    const RankLine line(c.value);
    auto rank = NewRank();
    const auto before = NewRank();
    EXPECT_EQ(rank->ParseFieldsV2(line.Count(), line.pointers.data()), c.taken) << c.name;
    if (!c.taken) {
      EXPECT_TRUE(SameRank(*rank, *before)) << c.name;
    }
  }
}

TEST(RankStyle, LongTextsAreCutAtACharacterBoundary) {
  const std::string longText = LongText();
  std::string value = "0,0,0,0,0,0,0,3,1,0,0,0,1,1,0,0,0,0,0,1," + longText + ",0,0,0,0,255,10,0," + longText + ",";
  RankLine line(value);
  auto rank = NewRank();
  ASSERT_TRUE(rank->ParseFieldsV2(line.Count(), line.pointers.data()));
  // Of 70 bytes 63 would fit before the terminator, but byte 63 is the first half of the 32nd
  // character, so 62 remain; for the unit 23 become 22.
  EXPECT_EQ(std::string(rank->title), longText.substr(0, 63 - 1)) << "a two-byte character is not split";
  EXPECT_EQ(std::string(rank->unit), longText.substr(0, 23 - 1));

  // Unique values of the older form: the legend is value 1 and value 2 with a blank between.
  value = "1,0,1,1,0,1,255,0,0,0,10,10,2,0,1,0,255,2,0,1," + longText + ",x,";
  line = RankLine(value);
  rank = NewRank();
  ASSERT_TRUE(rank->ParseFields(line.Count(), line.pointers.data()));
  EXPECT_EQ(std::string(rank->values1[0]), longText.substr(0, 62));
  // The legend is joined from the whole first value and cut afterwards. Had the value been cut to
  // 62 bytes first, the blank would still fit as byte 63 and the legend would end in it.
  EXPECT_EQ(std::string(rank->legendTexts[0]), longText.substr(0, 62));
}

TEST(RankStyle, Rank2ReadsAsTheOlderForm) {
  struct Case {
    const char* name;
    std::string value;
    bool taken;
  };
  const Case cases[] = {
      {"classes", "0,1,4,2,1,7,100,1,0,0,10,10,-1,255,2,1,255,20.5,65280,10.5,0.5,m,", true},
      {"classes, no unit field", "0,1,4,2,1,7,100,1,0,0,10,10,-1,255,2,1,255,20.5,65280,10.5,0.5", false},
      {"21 classes", "0,1,4,21,1,7,100,1,0,0,10,10,-1,255,2,1" + std::string(44 * 2, ',') + "x", false},
      {"unique", "1,0,2,2,0,3,200,0,0,0,10,10,6,255,2,1,16711680,5,65280,4,A,B,255,6,0,1,C,,", true},
      {"unique, a field short", "1,0,2,2,0,3,200,0,0,0,10,10,6,255,2,1,16711680,5,65280,4,A,B,255,6,0,1,C", false},
      {"11 fields", "1,0,2,0,0,3,200,0,0,0,10", false},
  };
  for (const Case& c : cases) {
    const RankLine line(c.value);
    auto rank = NewRank();
    EXPECT_EQ(rank->ParseFields(line.Count(), line.pointers.data()), c.taken) << c.name;
  }
  // Sixteen head fields come first in this form: method, source, item 1, count, decimals, style,
  // alpha and unmatch at 0 to 7, item 2 at 12 and the boundary at 13 and 14. Then follow a colour
  // and a break per class, the bottom break 0.5 and the unit, 22 fields in all.
  RankLine line(cases[0].value);
  auto r = NewRank();
  ASSERT_TRUE(r->ParseFields(line.Count(), line.pointers.data()));
  EXPECT_EQ(r->method, RANK_CLASS_BREAKS);
  EXPECT_EQ(r->source, 1);
  EXPECT_EQ(r->item1, 4);
  EXPECT_EQ(r->count, 2);
  EXPECT_EQ(r->decimals, 1);
  EXPECT_EQ(r->style, 7);
  EXPECT_EQ(r->alpha, 100);
  EXPECT_EQ(r->boundaryColor, 255u);
  EXPECT_EQ(r->boundaryStyle, 2);
  EXPECT_EQ(r->unmatch, 1);
  EXPECT_EQ(r->colors[0], 255u);
  EXPECT_EQ(r->colors[1], 65280u);
  EXPECT_EQ(r->breaks[0], 20.5);
  EXPECT_EQ(r->breaks[1], 10.5);
  EXPECT_EQ(r->breaks[2], 0.5);
  EXPECT_EQ(std::string(r->unit), "m");
  // A class line has no styles per entry, so the reader copies the record's style and boundary
  // into the entries.
  EXPECT_EQ(r->styles[1], 7);
  EXPECT_EQ(r->boundaryColors[1], 255u);
  EXPECT_EQ(r->boundaryStyles[1], 2);

  line = RankLine(cases[3].value);
  r = NewRank();
  // A unique value takes six fields here, so two of them need 16 + 12 = 28. None of the six is a
  // legend text; it is made up from the two values.
  ASSERT_TRUE(r->ParseFields(line.Count(), line.pointers.data()));
  EXPECT_EQ(r->method, RANK_UNIQUE_VALUES);
  EXPECT_EQ(r->item2, 6);
  EXPECT_EQ(r->count, 2);
  EXPECT_EQ(r->colors[0], 16711680u);
  EXPECT_EQ(r->styles[0], 5);
  EXPECT_EQ(r->boundaryColors[0], 65280u);
  EXPECT_EQ(r->boundaryStyles[0], 4);
  EXPECT_EQ(std::string(r->legendTexts[0]), "A B");
  EXPECT_EQ(std::string(r->legendTexts[1]), "C") << "no blank without a second value";
  EXPECT_EQ(std::string(r->values2[1]), "");
}

// The number of fields tells the two layouts apart: 4 + 10 + 11 + 1 = 26 without a style, 27 with
// one at field 3. The layer kind decides what is used: polygons take the alpha and keep style 0,
// others take the style, or 1 when there is none, and stay at alpha 255. A polygon alpha of 9 is
// replaced by 255, while 50 is kept.
TEST(RankStyle, RankReadsTenClassesOfTheJoinedTable) {
  const std::string colours = "1,2,3,4,5,6,7,8,9,10,";
  const std::string breaks = "100,90,80,70,60,50,40,30,20,10,0,";
  struct Case {
    const char* name;
    std::string value;
    bool polygon;
    int style;
    int alpha;
  };
  const Case cases[] = {
      {"26 fields, points", "3,10,1,50," + colours + breaks + "m", false, 1, 255},
      {"27 fields, lines", "3,10,1,6,50," + colours + breaks + "m", false, 6, 255},
      {"27 fields, polygons", "3,10,1,6,50," + colours + breaks + "m", true, 0, 50},
      {"polygons, alpha below 10", "3,10,1,6,9," + colours + breaks + "m", true, 0, 255},
  };
  for (const Case& c : cases) {
    const RankLine line(c.value);
    auto r = NewRank(c.polygon);
    ASSERT_TRUE(r->ParseFieldsV1(line.Count(), line.pointers.data(), c.polygon)) << c.name;
    EXPECT_EQ(r->source, 1) << c.name;
    EXPECT_EQ(r->item1, 3) << c.name;
    EXPECT_EQ(r->count, 10) << c.name;
    EXPECT_EQ(r->style, c.style) << c.name;
    EXPECT_EQ(r->styles[9], c.style) << c.name;
    EXPECT_EQ(r->alpha, c.alpha) << c.name;
    EXPECT_EQ(r->colors[9], 10u) << c.name;
    EXPECT_EQ(r->breaks[10], 0.0) << c.name;
    EXPECT_EQ(std::string(r->unit), "m") << c.name;
  }
  // The form is fixed to ten classes, so a count of 11 is refused though 26 fields are there;
  // without the unit there are only 25.
  for (const std::string& value : {"3,11,1,50," + colours + breaks + "m", "3,10,1,50," + colours + breaks}) {
    const RankLine line(value);
    auto r = NewRank();
    EXPECT_FALSE(r->ParseFieldsV1(line.Count(), line.pointers.data(), false)) << value;
  }
}

// ---- Settings file ------------------------------------------------------------------------------------------

TEST(RankStyle, SettingsFileReadsBackEqual) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "rank.txt";
  for (bool unique : {false, true}) {
    for (bool polygon : {false, true}) {
      const auto saved = unique ? UniqueRank(polygon) : ClassRank(polygon);
      // A quote in a header text is doubled, so that the text reads back whole.
      PutText(saved->title, sizeof saved->title, vntest::Sj("凡例の\"タイトル\""));
      // The bottom row's colour, written as black, lands in the entry after the last class.
      if (!unique) saved->colors[saved->count] = 0;
      ASSERT_TRUE(SaveRankSettingsFile(*saved, polygon, path.c_str()));
      auto back = NewRank(polygon);
      vntest::ScopedMessageBoxes boxes;
      ASSERT_TRUE(ReadRankSettingsFile(*back, path.c_str())) << unique << polygon;
      EXPECT_TRUE(boxes.Boxes().empty());
      EXPECT_TRUE(SameRank(*back, *saved)) << unique << polygon;
      EXPECT_EQ(std::string(back->legendTexts[0]), unique ? vntest::Sj("上段\r\n下段") : "");
    }
  }
  // The class file as written.
  const auto small = ClassRank(false);
  // With one class the file has two rows, as each break takes a row: 12.25 with the class colour
  // and 5.50 with black, since the bottom row only closes the class.
  small->count = 1;
  ASSERT_TRUE(SaveRankSettingsFile(*small, false, path.c_str()));
  EXPECT_EQ(vntest::ReadFileBytes(path),
            vntest::Sj("type = 0\t\t# ランキング方法 0:クラス, 1:個別値\r\n"
                       "src  = 0\t\t# データソース 0:GEN, 1:CSV\r\n"
                       "item1 = 3\t\t# 項目番号1 0～\r\n"
                       "item2 = -1\t\t# 項目番号2 0～\r\n"
                       "style = 12\t\t# スタイル 記号,線種,塗りの番号\r\n"
                       "alpha = 128\t\t# 透明度 0～255\r\n"
                       "unmatch = 1\t\t# アンマッチデータ 0:非表示, 1:表示\r\n"
                       "decimal = 2\t\t# 小数点以下の桁数 0～ （クラス分け用）\r\n"
                       "unit = \"人/km2\"\t\t# 単位（凡例用）\r\n"
                       "title = \"人口,密度\"\t\t# 凡例のタイトル\r\n"
                       "\r\n"
                       "#-----------------------------\r\n"
                       "# R, G, B, 分類値\r\n"
                       "#-----------------------------\r\n"
                       "255,   0,   0, 12.25\r\n"
                       "  0,   0,   0, 5.50\r\n"));
  // A unique row of a polygon layer as written.
  const auto one = UniqueRank(true);
  one->count = 2;
  ASSERT_TRUE(SaveRankSettingsFile(*one, true, path.c_str()));
  const std::string bytes = vntest::ReadFileBytes(path);
  EXPECT_NE(bytes.find(vntest::Sj("# R, G, B, style, R, G, B, style,名称1,名称2,凡例\r\n")), std::string::npos);
  // Red is the low byte of a COLORREF, so 0x102030 is written 48, 32, 16, and the boundary
  // 0x010203 * 7 = 0x070E15 as 21, 14, 7. The line break in the legend stays inside the quotes, so
  // one row covers two lines of the file.
  EXPECT_NE(bytes.find(vntest::Sj(" 48,  32,  16, 10,  21,  14,   7,  2,公園,,\"上段\r\n下段\"\r\n")), std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find(vntest::Sj(" 96,  64,  32, 11,  24,  16,   8,  3,表n,\"東,西\",\"\"\r\n")), std::string::npos);
}

TEST(RankStyle, SettingsFileRows) {
  vntest::TempDir dir;
  std::string classRows;
  for (int i = 0; i < 22; ++i) classRows += std::to_string(i) + ", 0, 0, " + std::to_string(100 - i) + "\r\n";
  const std::string longText = LongText();
  struct Case {
    const char* name;
    std::string text;
    std::function<void(const RankStyle&)> check;
  };
  const Case cases[] = {
      {"22 class rows give 20 classes", "type = 0\r\n# R, G, B, v\r\n" + classRows,
       [](const RankStyle& r) {
         EXPECT_EQ(r.count, 20);
         // Twenty classes use 21 rows; the break of the last one, 100 - 20 = 80, is the lower end
         // of the bottom class.
         EXPECT_EQ(r.breaks[20], 80.0);
         EXPECT_EQ(r.colors[19], 19u);
         EXPECT_EQ(r.breaks[21], 0.0) << "the 22nd row is not read";
       }},
      {"a lower-case marker starts the rows", "TYPE = 0\r\nDecimal = 3\r\n# r, g, b\r\n1,2,3,10\r\n4,5,6,0\r\n",
       [](const RankStyle& r) {
         EXPECT_EQ(r.count, 1);
         EXPECT_EQ(r.decimals, 3);
         EXPECT_EQ(r.colors[0], RGB(1, 2, 3));
       }},
      {"header texts", "title = " + longText + "\t# c\r\nunit = \"" + longText + "\"\r\nitem = 7\r\nitem6 = 9\r\n"
                                                                                "style = 5\r\n# R,\r\n"
                                                                                "# a comment row\r\n\r\n"
                                                                                "300, -1, 2, 5.5\r\n0,0,0\r\n0,0,0,1\r\n",
       [longText](const RankStyle& r) {
         EXPECT_EQ(std::string(r.title), longText.substr(0, 62)) << "unquoted, cut at a character";
         EXPECT_EQ(std::string(r.unit), longText.substr(0, 22));
         EXPECT_EQ(r.item1, 7);
         EXPECT_EQ(r.items[3], 9);
         EXPECT_EQ(r.count, 1) << "comment, empty and short rows are skipped";
         EXPECT_EQ(r.colors[0], RGB(300 & 0xFF, 0xFF, 2)) << "the low 8 bits of a colour";
         EXPECT_EQ(r.styles[0], 5);
         EXPECT_EQ(r.breaks[1], 1.0);
       }},
      {"unique rows by their field counts",
       "type = 1\r\ncolor2 = 4210752\r\nstyle2 = 6\r\n# R, G, B\r\n"
       "1,1,1,1,a\r\n"
       "2,2,2,2,b,c,d\r\n"
       "3,3,3,3,4,4,4,4\r\n"
       "5,5,5,5,6,6,6,6,e\r\n"
       "7,7,7,7,8,9,10,11,f,g\r\n"
       "12,12,12,12,13,14,15,16,h,i,j\r\n"
       "1,1,1,1,1,1,1,1,1,1,1,1\r\n",
       [](const RankStyle& r) {
         // Only the rows of 5, 7, 10 and 11 fields are taken; those of 8, 9 and 12 are passed over
         // without breaking off the read. The four entries are thus the rows a, b, f and h, and
         // the ten-field row has index 2.
         EXPECT_EQ(r.count, 4);
         EXPECT_EQ(std::string(r.values1[0]), "a");
         EXPECT_EQ(r.boundaryColors[0], 4210752u) << "five fields take the header's boundary";
         EXPECT_EQ(r.boundaryStyles[0], 6);
         EXPECT_EQ(std::string(r.legendTexts[1]), "d");
         EXPECT_EQ(r.boundaryColors[2], RGB(8, 9, 10)) << "ten fields: the boundary from fields 5-7";
         EXPECT_EQ(r.boundaryStyles[2], 11);
         EXPECT_EQ(std::string(r.values1[2]), "f");
         EXPECT_EQ(std::string(r.values2[2]), "g");
         EXPECT_EQ(std::string(r.legendTexts[2]), "");
         EXPECT_EQ(std::string(r.legendTexts[3]), "j");
       }},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("rows.txt", c.text);
    auto r = NewRank();
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(ReadRankSettingsFile(*r, path.c_str())) << c.name;
    SCOPED_TRACE(c.name);
    c.check(*r);
  }
}

TEST(RankStyle, SettingsFileWithoutClassesIsRefused) {
  vntest::TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    FileResult error;
  };
  const Case cases[] = {
      {"one class row", "type = 0\r\nalpha = 7\r\n# R, G, B\r\n1,2,3,10\r\n", FR_NO_DATA},
      {"no class row", "type = 0\r\nalpha = 7\r\n# R, G, B\r\n", FR_NO_DATA},
      {"no row marker", "type = 0\r\nalpha = 7\r\n1,2,3,10\r\n4,5,6,0\r\n", FR_NO_DATA},
      {"empty file", "", FR_NO_DATA},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("short.txt", c.text);
    auto r = ClassRank(false);
    const auto before = ClassRank(false);
    vntest::ScopedMessageBoxes boxes;
    // The heading of the first three files holds alpha = 7, which must not reach the record: a
    // file needs two class rows after the marker before anything of it may show in the record.
    EXPECT_FALSE(ReadRankSettingsFile(*r, path.c_str())) << c.name;
    EXPECT_NE(boxes.OnlyText().find(FileResultText(c.error)), std::string::npos) << c.name;
    EXPECT_TRUE(SameRank(*r, *before)) << c.name << ": the record is kept";
  }
  vntest::ScopedMessageBoxes boxes;
  auto r = NewRank();
  EXPECT_FALSE(ReadRankSettingsFile(*r, (dir.Path() + "missing.txt").c_str()));
  EXPECT_NE(boxes.OnlyText().find(FileResultText(FR_CANNOT_OPEN)), std::string::npos);
}

TEST(RankStyle, SettingsFileSaveFailureLeavesNoFile) {
  vntest::TempDir dir;
  const std::string kept = dir.Write("kept.txt", "old");
  const std::string fresh = dir.Path() + "fresh.txt";
  vntest::ScopedSaveFault fault([](const std::string&) { return true; });
  for (const std::string& path : {kept, fresh}) {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(SaveRankSettingsFile(*UniqueRank(true), true, path.c_str()));
    EXPECT_NE(boxes.OnlyText().find(FileResultText(FR_WRITE_FAILED)), std::string::npos);
  }
  // The old content survives, so a save must not open the target for writing before the new text
  // is complete.
  EXPECT_EQ(vntest::ReadFileBytes(kept), "old");
  EXPECT_FALSE(std::ifstream(fresh).good());
}

// ---- Class breaks ---------------------------------------------------------------------------------------------

TEST(RankStyle, EqualIntervalBreaks) {
  struct Case {
    double minimum, maximum;
    int count, decimals;
    std::vector<double> breaks;
  };
  // The limits are first widened to whole numbers, the minimum down and the maximum up: 0.2 to 9.6
  // becomes 0 to 10, four steps of 2.5, and -1.5 goes to -2. The inner breaks are then rounded to
  // the decimals: 10 - 10 / 3 = 6.67 gives 7 with none.
  const Case cases[] = {
      {0.2, 9.6, 4, 1, {10.0, 7.5, 5.0, 2.5, 0.0}},
      {0, 10, 3, 0, {10, 7, 3, 0}},
      {-1.5, 1, 3, 0, {1, 0, -1, -2}},
      {0.5, 0.9, 3, 2, {1, 0.67, 0.33, 0}},
      {5, 5, 1, 0, {5, 5}},
  };
  for (const Case& c : cases) {
    double breaks[kRankBreakSlots] = {};
    MakeEqualIntervalBreaks(c.minimum, c.maximum, c.count, c.decimals, breaks);
    for (int i = 0; i <= c.count; ++i) EXPECT_EQ(breaks[i], c.breaks[i]) << c.minimum << " " << i;
  }
}

TEST(RankStyle, ClassBreakOrder) {
  struct Case {
    std::vector<double> breaks;
    bool refused;
  };
  // The first two breaks may be equal, which makes the top class a single value; further down each
  // break must be lower than the one above. The check returns null when the order holds.
  const Case cases[] = {
      {{10, 10, 5}, false}, {{10, 5, 5}, true}, {{10, 11, 5}, true}, {{10, 5, 0}, false}, {{10, 5, 0, 1}, true},
  };
  for (const Case& c : cases) {
    // A list of k breaks bounds k - 1 classes, and the count of classes is what the check expects.
    const char* message = CheckClassBreakOrder(c.breaks.data(), static_cast<int>(c.breaks.size()) - 1);
    EXPECT_EQ(message != nullptr, c.refused) << c.breaks[1] << " " << c.breaks[2];
    if (message) {
      EXPECT_STREQ(message, "分類区分の値の大小が不正です。"_sj);
    }
  }
}
