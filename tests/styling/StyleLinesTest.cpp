// The work-file text forms of the display settings and chart records: every older length of the user-layer
// display line, the chart lines, and texts cut to their fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Sjis.h"
#include "styling/GraphStyle.h"
#include "styling/Legend.h"
#include "styling/VectorDispInfo.h"
#include "util/text/Csv.h"

namespace {

// A value split as the work-file reader splits it, with the pointers the records take.
struct Fields {
  // The pointers are taken only once the vector of texts is complete, because growing it later
  // could move the strings and leave them dangling. For the same reason a copied Fields would
  // still point into the original's strings.
  explicit Fields(const std::string& value) {
    SplitCsvToStrings(value.c_str(), texts);
    for (const std::string& t : texts) pointers.push_back(t.c_str());
  }
  // Takes the first n fields, which gives a shorter line. n must not exceed all.size(), or the end
  // iterator would pass the vector's end.
  Fields(const std::vector<std::string>& all, std::size_t n) : texts(all.begin(), all.begin() + static_cast<long>(n)) {
    for (const std::string& t : texts) pointers.push_back(t.c_str());
  }
  int Count() const { return static_cast<int>(pointers.size()); }
  const char* const* Data() const { return pointers.data(); }
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
};

std::string Repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The 40 fields of a display line, each with a value no default has.
std::vector<std::string> FullGenDisp() {
  // A plain number is 100 plus its index, so an expected value tells which field it came from: 109
  // is f[9]. Indexes 0-12 are numbers, 13-22 the font, 23-33 numbers again (123 to 133), 34-37 the
  // scales and 38-39 the two expressions.
  std::vector<std::string> f;
  for (int i = 0; i < 13; ++i) f.push_back(std::to_string(100 + i));
  for (const char* font : {"-20", "700", "1", "128", "Face", "255", "2", "2", "0", "65280"}) f.push_back(font);
  for (int i = 23; i < 34; ++i) f.push_back(std::to_string(100 + i));
  for (const char* scale : {"500000", "2000", "400000", "3000"}) f.push_back(scale);
  f.push_back("[a]");
  f.push_back("[b]");
  return f;
}

}  // namespace

TEST(StyleLines, GenDispReadsEveryOlderLength) {
  const std::vector<std::string> full = FullGenDisp();
  ASSERT_EQ(full.size(), 40u);
  const VectorDispInfo defaults;
  // These lengths fall on both sides of each step at which the parser starts to take more fields.
  // Whatever a shorter line lacks must keep its default, which is the second value in the
  // conditional expectations below.
  for (const std::size_t n : {11u, 12u, 21u, 22u, 26u, 28u, 32u, 38u, 40u}) {
    SCOPED_TRACE(n);
    const Fields f(full, n);
    VectorDispInfo d;
    if (n < 12) {
      EXPECT_FALSE(d.ParseGenDisp(f.Count(), f.Data()));
      EXPECT_EQ(d, defaults) << "a short line changes nothing";
      continue;
    }
    ASSERT_TRUE(d.ParseGenDisp(f.Count(), f.Data()));
    EXPECT_EQ(d.elementFlags[VDI_LINE], 101);
    // The default flag words are all nonzero, so the 0 shows that a successful parse clears the
    // node word instead of leaving it alone.
    EXPECT_EQ(d.elementFlags[VDI_NODE], 0) << "not part of the line";
    EXPECT_EQ(d.polygonLabelItem, 106);
    EXPECT_EQ(d.pointColor, 109u);
    // Lines of 12-21 fields had neither point mark nor font: fields 11 and 12 are the fill.
    EXPECT_EQ(d.pointMark, n >= 22 ? 110 : 1);
    // With 12 fields the colour is f[10] = 110 and the pattern f[11] = 111. From 22 on, the point
    // mark takes f[10] and moves both up by one, and the font starts at f[13].
    EXPECT_EQ(d.fillColor, n >= 22 ? 111u : 110u);
    EXPECT_EQ(d.fillPattern, n >= 22 ? 112 : 111);
    EXPECT_EQ(d.labelFont.lf.lfHeight, n >= 22 ? -20 : -12);
    EXPECT_STREQ(d.labelFont.lf.lfFaceName, n >= 22 ? "Face" : "ＭＳ Ｐゴシック"_sj);
    EXPECT_EQ(d.labelFont.verticalPosition, n >= 22 ? 0 : 1);
    // In this line the background colour closes the font group at f[22], while FontRecord's own
    // text form has it seventh, straight after the text colour. A 22-field line ends at f[21], so
    // the colour stays white there.
    EXPECT_EQ(d.labelFont.backColor, n >= 26 ? 65280u : 0xFFFFFFu) << "the tenth font field from 23 on";
    EXPECT_EQ(d.elementFlags[VDI_TEXT], n >= 26 ? 123 : 9);
    EXPECT_EQ(d.labelFont.vertical, n >= 26 ? 124 : 0);
    EXPECT_EQ(d.reserved39, n >= 26 ? 125 : 0);
    EXPECT_EQ(d.borderColor, n >= 28 ? 126u : 0xA0A0A0u);
    EXPECT_EQ(d.borderStyle, n >= 28 ? 127 : 1);
    EXPECT_EQ(d.labelSource, n >= 32 ? 128 : 0);
    EXPECT_EQ(d.polygonTableColumn, n >= 32 ? 131 : 0);
    EXPECT_EQ(d.labelScaleLimit, n >= 38 ? 133 : 0);
    // The four scales are f[34] to f[37], and the tests look at the first and the last. They
    // arrive together with the scale-limit flag f[33] once the line has 38 fields.
    EXPECT_EQ(d.shapeMinScaleDenom, n >= 38 ? 500000.0 : 1e8);
    EXPECT_EQ(d.labelMaxScaleDenom, n >= 38 ? 3000.0 : 1.0);
    EXPECT_STREQ(d.attrLabelExpr, n >= 40 ? "[a]" : "");
    EXPECT_STREQ(d.tableLabelExpr, n >= 40 ? "[b]" : "");
  }
}

TEST(StyleLines, GenDispWritesFortyFieldsThatReadBack) {
  VectorDispInfo d;
  d.elementFlags[VDI_LINE] = 15;  // with the editing aids on
  // Parsing leaves the node word at 0, so the record must hold 0 beforehand or the comparison at
  // the end would fail.
  d.elementFlags[VDI_NODE] = 0;
  d.lineLabelItem = 10;
  d.lineColor = 0x4080FF;
  d.pointMark = 2051;
  d.fillPattern = 14;
  // The comma and the quotes must come back as part of one field. If the writer left them bare,
  // the split would not give 40 fields with this name intact.
  d.labelFont.SetFaceName("Face, \"quoted\"");
  d.labelFont.vertical = 1;
  d.labelFont.backColor = 0x00FF00;
  d.reserved39 = 7;
  d.borderStyle = 3;
  d.labelSource = 1;
  d.shapeScaleLimit = 1;
  d.shapeMinScaleDenom = 25000;
  d.labelMaxScaleDenom = 500;
  std::strcpy(d.attrLabelExpr, "\t[a],[b]");
  const std::string value = d.FormatGenDisp();
  const Fields f(value);
  ASSERT_EQ(f.Count(), 40) << value;
  EXPECT_EQ(f.texts[1], "9") << "line flags keep only their shape and label bits";
  EXPECT_EQ(value.substr(value.size() - 3), ",\"\"") << "an empty table expression is written as two quotes";

  VectorDispInfo back;
  ASSERT_TRUE(back.ParseGenDisp(f.Count(), f.Data()));
  EXPECT_EQ(back.elementFlags[VDI_LINE], 9);
  // Writing reduced 15 (1+2+4+8) to 9 (1+8), so the source record is brought to the same value
  // before the whole records are compared.
  d.elementFlags[VDI_LINE] = 9;
  EXPECT_EQ(back, d);
}

TEST(StyleLines, ExpressionsAreCutAtACharacterBoundary) {
  std::vector<std::string> full = FullGenDisp();
  // The one-byte letter in front makes 255 bytes a whole number of characters: 1 + 127 x 2. In
  // Shift_JIS the second byte of this character is 0x5C, the same as a backslash.
  full[38] = "a" + Repeat("表"_sj, 200);  // 401 bytes
  const Fields f(full, 40);
  VectorDispInfo d;
  ASSERT_TRUE(d.ParseGenDisp(f.Count(), f.Data()));
  EXPECT_EQ(std::strlen(d.attrLabelExpr), 255u);
  EXPECT_EQ(std::string(d.attrLabelExpr), full[38].substr(0, 255));
}

namespace {

// A chart line: the window state, the record's numbers, the texts and `items` pairs, cut to `n` fields.
std::vector<std::string> Graph3Line(int count, int items) {
  // Returns the whole line of 18 + 2 x items fields; cutting it is left to the Fields constructor.
  // The window state is at 0-4, the numbers at 5-11, the count at 12, the texts at 14-17 and the
  // pairs from 18. count and items are separate, so a line can claim a count it does not carry.
  std::vector<std::string> f = {"1", "10", "20", "300", "400"};
  for (const char* v : {"1", "2", "1", "50", "12", "128", "255"}) f.push_back(v);
  f.push_back(std::to_string(count));
  f.push_back("0");
  for (const char* t : {"Title", "t", "100", "50"}) f.push_back(t);
  for (int i = 0; i < items; ++i) {
    f.push_back(std::to_string(i + 3));
    f.push_back(std::to_string(0x10 * (i + 1)));
  }
  return f;
}

}  // namespace

TEST(StyleLines, Graph3CountIsCheckedBeforeTheItems) {
  struct Case {
    const char* what;
    int count;
    std::size_t fields;
    bool read;
    bool textsTaken;
  };
  // A count of n needs 18 + 2n fields: 24 for three items, 50 for sixteen. A line under 18 fields
  // or a count outside 0 to 16 is refused before anything is stored. With 23 fields and a count of
  // three, the title and alpha are already stored when the items prove too short, so the call
  // returns false on a partly changed record.
  const Case cases[] = {
      {"three items in 24 fields", 3, 24, true, true},
      {"three items in 23 fields: too short", 3, 23, false, true},
      {"no items", 0, 18, true, true},
      {"17 fields or fewer", 0, 17, false, false},
      {"sixteen items", 16, 50, true, true},
      {"seventeen items", 17, 52, false, false},
      {"a negative count", -1, 18, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> line = Graph3Line(c.count, c.count > 0 ? c.count : 0);
    const Fields f(line, std::min(c.fields, line.size()));
    GraphStyle g;
    EXPECT_EQ(g.ParseFields(f.Count(), f.Data()), c.read);
    EXPECT_STREQ(g.title, c.textsTaken ? "Title" : "");
    EXPECT_EQ(g.alpha, c.textsTaken ? 128 : 255);
    // The count must stay in range even after a failed parse, since it bounds the indexes into the
    // fixed item arrays.
    EXPECT_LE(g.count, kGraphMaxItems);
    EXPECT_GE(g.count, 0);
    if (c.read) {
      EXPECT_EQ(g.count, c.count);
      for (int i = 0; i < c.count; ++i) {
        EXPECT_EQ(g.fields[i], i + 3);
        EXPECT_EQ(g.colors[i], static_cast<COLORREF>(0x10 * (i + 1)));
      }
    }
  }
}

TEST(StyleLines, Graph3WrittenReadsBack) {
  GraphStyle g;
  g.source = 1;
  g.kind = GRAPH_BAR;
  g.fixedSize = 1;
  g.size = 60;
  g.width = 10;
  g.alpha = 100;
  g.lineColor = 0x123456;
  g.count = 2;
  g.fields[0] = 4;
  g.fields[1] = 7;
  g.colors[0] = 0xFF;
  g.colors[1] = 0xFF00;
  std::strcpy(g.title, "人口, 2020");
  std::strcpy(g.unit, "人");
  std::strcpy(g.maximum, "1000");
  std::strcpy(g.middle, "500");
  // PrintFields appends to what the caller has already written, here the five window fields, which
  // must end in a comma.
  std::string value = "1,10,20,300,400,";
  g.PrintFields(value);
  EXPECT_EQ(value.back(), ',');
  EXPECT_NE(value.find(",\"人\",\"1000\",\"500\","), std::string::npos) << value;
  const Fields f(value);
  // 5 window fields, 7 numbers, 2 for the count and the field after it, 4 texts and 2 pairs make
  // 22. The comma at the end of the value therefore must not add an empty field.
  EXPECT_EQ(f.Count(), 22);
  GraphStyle back;
  ASSERT_TRUE(back.ParseFields(f.Count(), f.Data()));
  // The byte comparison also covers unused item slots and the bytes behind each text's terminator,
  // so parsing must leave those just as they are in a new record.
  EXPECT_EQ(std::memcmp(&back, &g, sizeof g), 0);
}

TEST(StyleLines, ChartTextsAreCutAtACharacterBoundary) {
  struct Case {
    int field;
    std::string text;
    std::size_t kept;
  };
  // The limits in bytes are 63 for the title, 23 for the unit and 31 for the other two. Each limit
  // is odd, so two-byte characters alone stop one byte short (24 bytes are cut to 22), while a
  // leading one-byte letter lets the text fill it (1 + 11 x 2 = 23).
  const Case cases[] = {
      {14, Repeat("表"_sj, 32), 62},      // title: 63 bytes would split the 32nd character
      {14, "a" + Repeat("表"_sj, 40), 63},
      {15, "a" + Repeat("表"_sj, 12), 23},  // unit
      {15, Repeat("表"_sj, 12), 22},
      {16, Repeat("9", 40), 31},           // maximum
      {17, "a" + Repeat("表"_sj, 16), 31},  // middle
  };
  for (const Case& c : cases) {
    std::vector<std::string> line = Graph3Line(0, 0);
    line[static_cast<std::size_t>(c.field)] = c.text;
    const Fields f(line, line.size());
    GraphStyle g;
    ASSERT_TRUE(g.ParseFields(f.Count(), f.Data()));
    const char* got = c.field == 14 ? g.title : c.field == 15 ? g.unit : c.field == 16 ? g.maximum : g.middle;
    EXPECT_EQ(std::string(got), c.text.substr(0, c.kept)) << c.field << " " << c.kept;
  }
}

TEST(StyleLines, OlderChartLinesCarryOneItem) {
  {
    const Fields f(std::string("2,255,128,40,3,人"));
    GraphStyle g;
    ASSERT_TRUE(g.ParseGraphLine(f.Count(), f.Data()));
    EXPECT_EQ(g.kind, 2);
    EXPECT_EQ(g.colors[0], 255u);
    EXPECT_EQ(g.alpha, 128);
    EXPECT_EQ(g.size, 40);
    EXPECT_EQ(g.count, 1);
    EXPECT_EQ(g.fields[0], 3);
    EXPECT_STREQ(g.unit, "人");
    // None of the six fields carries the source, so the parser itself sets it to 1, against a
    // default of 0.
    EXPECT_EQ(g.source, 1);
  }
  {
    const Fields f(std::string("1,0,65280,200,81,5,m,1,10,20,30,40,900,450"));
    GraphStyle g;
    ASSERT_TRUE(g.ParseGraph1Line(f.Count(), f.Data()));
    EXPECT_EQ(g.kind, 1);
    EXPECT_EQ(g.source, 0);
    EXPECT_EQ(g.colors[0], 65280u);
    // The halving is in whole numbers: 81 / 2 gives 40 and the remainder is dropped.
    EXPECT_EQ(g.size, 40) << "stored twice the size";
    EXPECT_EQ(g.fields[0], 5);
    EXPECT_STREQ(g.unit, "m");
    EXPECT_STREQ(g.maximum, "900");
    EXPECT_STREQ(g.middle, "450");
  }
  const struct {
    const char* what;
    std::string value;
    bool graph1;
  } dropped[] = {
      {"Graph: field index above 9", "2,255,128,40,10,u", false},
      {"Graph: five fields", "2,255,128,40,3", false},
      {"Graph1: field index above 9", "1,0,65280,200,81,10,m,1,10,20,30,40", true},
      {"Graph1: eleven fields", "1,0,65280,200,81,5,m,1,10,20,30", true},
  };
  // A refused line must leave the count at 0, so the record still holds no items.
  for (const auto& c : dropped) {
    const Fields f(c.value);
    GraphStyle g;
    EXPECT_FALSE(c.graph1 ? g.ParseGraph1Line(f.Count(), f.Data()) : g.ParseGraphLine(f.Count(), f.Data())) << c.what;
    EXPECT_EQ(g.count, 0) << c.what;
  }
}

TEST(StyleRecords, GraphStyleAndLegendDefaults) {
  const GraphStyle g;
  EXPECT_EQ(g.source, 0);
  EXPECT_EQ(g.kind, GRAPH_PIE);
  EXPECT_EQ(g.size, 40);
  EXPECT_EQ(g.width, 15);
  EXPECT_EQ(g.alpha, 255);
  EXPECT_EQ(g.lineColor, 0xC0C0C0u);
  EXPECT_EQ(g.count, 0);
  GraphStyle changed = g;
  // The last slot is changed while the count is 0, so a reset that cleared only the slots in use
  // would be caught.
  changed.colors[15] = 1;
  changed.Reset();
  EXPECT_EQ(std::memcmp(&changed, &g, sizeof g), 0) << "reset clears every item";

  const Legend l;
  EXPECT_EQ(l.kind, LEGEND_POINT);
  EXPECT_EQ(l.color, 255u);
  EXPECT_EQ(l.boundaryColor, 0xA0A0A0u);
  EXPECT_EQ(l.style, 1);
  EXPECT_EQ(l.boundaryStyle, 1);
  EXPECT_EQ(l.alpha, 255);
  EXPECT_TRUE(l.name.empty() && l.text.empty() && l.text2.empty());
  EXPECT_EQ(l.hasText2, 0);

  // Styles 12 to 16 give 32 x (style - 11), for example 14 gives 96. The neighbours 11 and 17, and
  // 0, give the opaque 255.
  const int alphas[][2] = {{11, 255}, {12, 32}, {13, 64}, {14, 96}, {15, 128}, {16, 160}, {17, 255}, {0, 255}};
  for (const auto& a : alphas) EXPECT_EQ(FillStyleAlpha(a[0]), a[1]) << a[0];
}
