/*
 * Checks the general tint record, which holds class colours, boundaries and shading, through its
 * defaults, break calculation and text forms. Boundaries are integers whose scale depends on the
 * record's unit, so parsing and printing have to agree on it. The work-file value has three field
 * layouts with a parser each, and the settings files come in a row-based tint form and a simpler
 * tile form. Most tests are tables of cases: build text or a record, run one parser or saver, then
 * compare fields or whole records. Helpers make a record far from its defaults, so that a field
 * dropped in a round trip shows up as a difference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Sjis.h"
#include "styling/DemTintStyle.h"
#include "util/text/Csv.h"

namespace {

// The fields of a work-file value: what follows "key=" up to the line end.
std::vector<std::string> TintLineFields(const std::string& line) {
  // If there is no '=', npos + 1 wraps to 0 and the whole text is used.
  std::string value = line.substr(line.find('=') + 1);
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  std::vector<std::string> fields;
  SplitCsvToStrings(value.c_str(), fields);
  return fields;
}

// Takes long long so that numbers beyond the int range can be written as field text too.
std::vector<std::string> Numbers(std::initializer_list<long long> values) {
  std::vector<std::string> out;
  for (long long v : values) out.push_back(std::to_string(v));
  return out;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A record with every field away from its default.
DemTintStyle ChangedTint(int unit, int kind, int count) {
  DemTintStyle t(unit, kind);
  t.count = count;
  t.alpha = 200;
  t.shadeFactor = 7;
  t.shadeScale = 3;
  t.multiply = 1;
  t.frame = 1;
  t.shadeLight = 1;
  t.seaColorOn = 0;
  t.inlandColorOn = 0;
  t.waterColor = RGB(1, 2, 3);
  t.inlandColor = RGB(4, 5, 6);
  t.no5aColor = RGB(7, 8, 9);
  for (int i = 0; i < count; ++i) {
    t.colors[i] = RGB(10 * i, 255 - i, 3 * i);
  }
  // Runs to count inclusive, because count classes are enclosed by count + 1 boundaries.
  for (int i = 0; i <= count; ++i) t.boundaries[i] = 50000 - 1234 * i;
  return t;
}

// Mixed case and uneven spacing are deliberate input, and the values differ from the record's
// defaults. Tests below search this text for names such as "shadeFactor = 3" and replace or erase
// them, so spelling and spacing must stay in step with those searches.
const char* const kTintHeader =
    "alpha = 128\t\t# x\r\nquad  = 1\r\nMULTI = 1\r\nkaisui = 0\r\nnaisui = 0\r\nshadeFactor = 3\r\n"
    "shadeScale  = 9\r\nshadeLight  = 1\r\n\r\n#----\r\n# r, G, B, x\r\n#----\r\n";

// n rows "i, i, i, value" with values 100 x (n - i) in metres.
std::string TintRows(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    // For n = 12 the first row is "0, 1, 2, 1200" and the last "11, 12, 13, 100"; the three
    // different channels expose a swapped colour order.
    out += std::to_string(i) + ", " + std::to_string(i + 1) + ", " + std::to_string(i + 2) + ", " +
           std::to_string(100 * (n - i)) + "\r\n";
  }
  return out;
}

}  // namespace

TEST(DemTintStyle, InitAppliesDefaultsAndKeepsUnitAndKind) {
  DemTintStyle t(DEM_UNIT_TENTHS, DEM_TINT_5A);
  // Fields at both ends of the arrays are dirtied first, so that the checks after Init prove a
  // reset and not just a fresh construction.
  t.hsv[3][1] = 0.5;
  t.hsl[23][2] = 0.25;
  t.count = 3;
  t.anglesStale = true;
  t.Init(DEM_UNIT_HUNDREDTHS, DEM_TINT_TILES);
  EXPECT_EQ(t.unit, DEM_UNIT_HUNDREDTHS);
  EXPECT_EQ(t.kind, DEM_TINT_TILES);
  EXPECT_EQ(t.count, 10);
  EXPECT_FALSE(t.anglesStale);
  EXPECT_EQ(t.hsv[3][1], 0.0);
  EXPECT_EQ(t.hsl[23][2], 0.0);
  EXPECT_EQ(t.colors[0], 0x105985u);
  EXPECT_EQ(t.colors[9], 0x238312u);
  EXPECT_EQ(t.colors[10], 0u);
  EXPECT_EQ(t.waterColor, 0xFFC896u);
  EXPECT_EQ(t.inlandColor, 0xFFDCB4u);
  EXPECT_EQ(t.no5aColor, 0x8000FFu);
  EXPECT_EQ(t.tileClassCount, 10);
  t.unit = DEM_UNIT_METRES;
  t.SetDefaults();
  EXPECT_EQ(t.unit, DEM_UNIT_METRES);  // the defaults leave the unit alone
}

TEST(DemTintStyle, ClassValuesInEachUnit) {
  struct Case {
    int unit;
    const char* text;
    int stored;
    const char* printed;
  };
  // Tenths and hundredths scale the text and round: 123.45 becomes 1234.5, stored as 1235 and
  // printed as 123.5. Printing starts from the stored integer, so the digits lost in parsing do
  // not come back.
  const Case cases[] = {
      {DEM_UNIT_TENTHS, "123.45", 1235, "123.5"},
      {DEM_UNIT_TENTHS, "-2.25", -23, "-2.3"},  // half away from zero below zero too
      {DEM_UNIT_HUNDREDTHS, "-0.125", -13, "-0.13"},
      {DEM_UNIT_HUNDREDTHS, " 3776.1", 377610, "3776.10"},
      {DEM_UNIT_METRES, "3776", 3776, "3776"},
      {DEM_UNIT_METRES, "12.9", 12, "12"},  // whole metres read as an integer
      {DEM_UNIT_TENTHS, "abc", 0, "0.0"},
  };
  for (const Case& c : cases) {
    DemTintStyle t(c.unit, DEM_TINT_GENERAL);
    // Text that is not a number still succeeds and stores 0, as "abc" shows; the index is what
    // gets refused further down.
    ASSERT_TRUE(t.ParseClassValue(4, c.text)) << c.text;
    EXPECT_EQ(t.boundaries[4], c.stored) << c.text;
    EXPECT_EQ(t.FormatClassValue(4), c.printed) << c.text;
  }
  DemTintStyle t(DEM_UNIT_METRES, DEM_TINT_GENERAL);
  EXPECT_TRUE(t.ParseClassValue(24, "7"));  // the bottom of 24 classes
  EXPECT_EQ(t.boundaries[24], 7);
  EXPECT_FALSE(t.ParseClassValue(25, "7"));
  EXPECT_FALSE(t.ParseClassValue(-1, "7"));
  EXPECT_EQ(t.FormatClassValue(25), "");
}

TEST(DemTintStyle, EqualCountBreaks) {
  struct Case {
    const char* name;
    int count;
    std::vector<std::int64_t> bins;
    int offset;
    std::int64_t total;  // -1: the sum of the bins
    int classes;
    std::vector<int> boundaries;  // 0 .. count
  };
  std::vector<std::int64_t> even(100, 1);
  std::vector<std::int64_t> three(20, 0);
  three[5] = 40;
  three[8] = 1;
  three[12] = 7;
  // Each class should take an equal share of the total, and a boundary is a bin index less the
  // offset. A hundred bins of 1 in four classes give 25 per class, so the breaks fall at 99, 75,
  // 50, 25 and 0; offset 10 lowers them all by 10. In the three-value case bins 5, 8 and 12 become
  // 2, 5 and 9 at the bottom end, boundary 0 also holds the top value 9, and the return value is
  // 3. A total of 0 leaves zeros but still returns the requested count.
  const Case cases[] = {
      {"equal shares", 4, even, 0, -1, 4, {99, 75, 50, 25, 0}},
      {"offset", 4, even, 10, -1, 4, {89, 65, 40, 15, -10}},
      // Fewer distinct values than classes: a class at every non-empty bin from the bottom up.
      {"three values", 10, three, 3, -1, 3, {9, 0, 0, 0, 0, 0, 0, 0, 9, 5, 2}},
      {"nothing counted", 4, even, 0, 0, 4, {0, 0, 0, 0, 0}},
      // A total below the cells present must not run past the top boundary.
      {"short total", 2, std::vector<std::int64_t>(10, 1), 0, 1, 2, {9, 1, 0}},
  };
  for (const Case& c : cases) {
    DemTintStyle t;
    t.count = c.count;
    std::int64_t sum = 0;
    for (std::int64_t v : c.bins) sum += v;
    // A total of -1 in the table asks for the true sum; other values are passed on as they are, so
    // a total that disagrees with the bins can be tested.
    const int got = t.SetEqualCountBreaks(c.bins.data(), static_cast<int>(c.bins.size()), c.offset,
                                          c.total < 0 ? sum : c.total);
    EXPECT_EQ(got, c.classes) << c.name;
    for (int i = 0; i <= c.count; ++i) EXPECT_EQ(t.boundaries[i], c.boundaries[i]) << c.name << " boundary " << i;
  }
}

TEST(DemTintStyle, WorkFileFormsReadBackEqual) {
  // One class, the default ten, and 24, the most the record holds.
  for (int count : {1, 10, 24}) {
    const DemTintStyle full = ChangedTint(DEM_UNIT_TENTHS, DEM_TINT_5A, count);
    DemTintStyle back(DEM_UNIT_TENTHS, DEM_TINT_5A);
    // PrintFields returns bare values, so a key is put in front for the splitter to remove;
    // PrintShort below writes its own key and line end.
    ASSERT_TRUE(back.ParseFieldsV3(TintLineFields("Dem5Disp2=" + full.PrintFields()))) << count;
    EXPECT_EQ(back, full) << count;

    // The short form carries count, opacity, classes, water colour and shading only.
    DemTintStyle shortForm(DEM_UNIT_TENTHS, DEM_TINT_GENERAL);
    // Set only what the short form carries; the rest keeps its defaults on both sides, which is
    // what lets the whole records compare equal.
    shortForm.count = count;
    shortForm.alpha = 99;
    shortForm.waterColor = full.waterColor;
    shortForm.shadeFactor = 2;
    shortForm.shadeScale = 11;
    for (int i = 0; i < count; ++i) shortForm.colors[i] = full.colors[i];
    for (int i = 0; i <= count; ++i) shortForm.boundaries[i] = full.boundaries[i];
    DemTintStyle shortBack(DEM_UNIT_TENTHS, DEM_TINT_GENERAL);
    ASSERT_TRUE(shortBack.ParseFieldsV1(TintLineFields(shortForm.PrintShort("DemDisp"))));
    EXPECT_EQ(shortBack, shortForm) << count;
  }
  DemTintStyle one;
  one.count = 1;
  one.boundaries[0] = 30;
  one.boundaries[1] = -5;
  EXPECT_EQ(one.PrintShort("K"), "K=1,255,1071493,30,-5,16763030,5,6\r\n");
  // Nineteen fields for one class, 2 * count + 17. Unlike the short form, shading comes directly
  // after count and opacity, while the class colour and the boundaries close the line.
  EXPECT_EQ(one.PrintFields(), "1,255,5,6,0,0,0,0,1,1,0,16763030,16768180,8388863,0,0,1071493,30,-5");
}

TEST(DemTintStyle, SecondFormReadsItsOptionalTails) {
  // Two classes: count, alpha, frame, sea, inland, 2 colours, 3 boundaries (10 fields), then water, inland,
  // shade factor, shade scale (14), five legend fields and multiply (20), the no-5A colour (21).
  const std::vector<std::string> all =
      Numbers({2, 77, 1, 0, 0, 11, 22, 300, 200, 100, 33, 44, 8, 2, 1, 5, 6, 7, 8, 1, 55});
  struct Case {
    std::size_t size;
    bool ok;
    COLORREF water;
    int shadeFactor;
    int multiply;
    COLORREF no5a;
  };
  // Each size ends at or just before the end of a tail. Nine fields miss the last boundary and are
  // refused; 19 stop one short of multiply, so it keeps its default, and only the 21st field
  // replaces the no-5A colour.
  const Case cases[] = {
      {9, false, 0xFFC896, 5, 0, 0x8000FF},
      {10, true, 0xFFC896, 5, 0, 0x8000FF},
      {14, true, 33, 8, 0, 0x8000FF},
      {19, true, 33, 8, 0, 0x8000FF},
      {20, true, 33, 8, 1, 0x8000FF},
      {21, true, 33, 8, 1, 55},
  };
  for (const Case& c : cases) {
    DemTintStyle t;
    const std::vector<std::string> fields(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.size));
    EXPECT_EQ(t.ParseFieldsV2(fields), c.ok) << c.size;
    // Also checked after a refusal, where the expected values are the defaults.
    EXPECT_EQ(t.waterColor, c.water) << c.size;
    EXPECT_EQ(t.shadeFactor, c.shadeFactor) << c.size;
    EXPECT_EQ(t.multiply, c.multiply) << c.size;
    EXPECT_EQ(t.no5aColor, c.no5a) << c.size;
    if (c.ok) {
      EXPECT_EQ(t.count, 2);
      EXPECT_EQ(t.alpha, 77);
      EXPECT_EQ(t.frame, 1);
      EXPECT_EQ(t.colors[1], 22u);
      EXPECT_EQ(t.boundaries[2], 100);
    }
  }
}

TEST(DemTintStyle, WorkFileFormsRefuseClassCountsTheRecordCannotHold) {
  for (int count : {0, -1, 25, 1000}) {
    // Enough fields for the count where it is positive, so only the count refuses.
    std::vector<std::string> fields = Numbers({count});
    // max keeps a negative count from turning into a huge size_t. For 25 classes this gives 90
    // fields, more than the 67 the full form would need.
    fields.resize(static_cast<std::size_t>(std::max(count, 0) * 2 + 40), "1");
    DemTintStyle t;
    EXPECT_FALSE(t.ParseFieldsV1(fields)) << count;
    EXPECT_FALSE(t.ParseFieldsV2(fields)) << count;
    EXPECT_FALSE(t.ParseFieldsV3(fields)) << count;
    // A refused line must leave the record exactly as it was constructed.
    EXPECT_EQ(t, DemTintStyle()) << count;
  }
  DemTintStyle t;
  // Two classes need 2 * 2 + 17 = 21 fields, so one missing value is enough for refusal.
  EXPECT_FALSE(t.ParseFieldsV3(Numbers({2, 255, 5, 6, 0, 0, 0, 0, 1, 1, 0, 1, 2, 3, 0, 0, 9, 9, 3, 2})));  // 20 < 21
  EXPECT_FALSE(t.ParseFieldsV1({}));
}

TEST(DemTintStyle, ShadeSettingsReadFromFilesAreHeldToTheirRange) {
  // shade factor, shade scale as written -> as held
  struct Case {
    long long factor, scale;
    int heldFactor, heldScale;
  };
  // 99999999999 does not fit in 32 bits, so it has to be held at the limit and not wrapped into
  // some other number. 20 passes unchanged and 21 is already held.
  const Case cases[] = {
      {1657020416, 1927565312, kDemShadeMax, kDemShadeMax},
      {99999999999, 21, kDemShadeMax, kDemShadeMax},
      {20, 0, 20, 0},
      {-3, -2147483648LL, 0, 0},
      {7, 13, 7, 13},
  };
  vntest::TempDir dir;
  for (const Case& c : cases) {
    const std::string f = std::to_string(c.factor), s = std::to_string(c.scale);
    // One class: count, alpha, colour, two boundaries, water colour, then the two settings.
    std::vector<std::string> shortForm = Numbers({1, 255, 0, 10, 0, 0});
    // count, alpha, frame, sea, inland, colour, two boundaries, water and inland colours, the settings.
    std::vector<std::string> olderForm = Numbers({1, 255, 0, 1, 1, 0, 10, 0, 0, 0});
    // Both of these forms end with the two settings, so they can be appended; the full form has
    // them at indexes 2 and 3 and is patched there.
    for (std::vector<std::string>* form : {&shortForm, &olderForm}) form->insert(form->end(), {f, s});
    std::vector<std::string> fullForm = TintLineFields("K=" + DemTintStyle().PrintFields());
    fullForm[2] = f;
    fullForm[3] = s;
    struct Form {
      const char* name;
      const std::vector<std::string>& fields;
      bool (DemTintStyle::*parse)(const std::vector<std::string>&);
    };
    // The pointer to member lets one loop body drive the three parsers, each with the fields laid
    // out for it.
    for (const Form& form : {Form{"short form", shortForm, &DemTintStyle::ParseFieldsV1},
                             Form{"older form", olderForm, &DemTintStyle::ParseFieldsV2},
                             Form{"full form", fullForm, &DemTintStyle::ParseFieldsV3}}) {
      DemTintStyle t;
      ASSERT_TRUE((t.*form.parse)(form.fields)) << form.name;
      EXPECT_EQ(t.shadeFactor, c.heldFactor) << form.name << " " << f;
      EXPECT_EQ(t.shadeScale, c.heldScale) << form.name << " " << s;
    }

    // The settings file refuses negative values and holds the large ones.
    std::string header = kTintHeader;
    // 15 is the length of the text being replaced, here and in the next line, where two spaces
    // precede the '='.
    header.replace(header.find("shadeFactor = 3"), 15, "shadeFactor = " + f);
    header.replace(header.find("shadeScale  = 9"), 15, "shadeScale  = " + s);
    const std::string path = dir.Write("tint.txt", header + TintRows(12));
    vntest::ScopedMessageBoxes boxes;
    DemTintStyle file;
    // The work-file forms raise a negative setting to 0, but the settings file is refused as a
    // whole, so there are no held values to compare in that case.
    const bool negative = c.factor < 0 || c.scale < 0;
    EXPECT_EQ(LoadDemTintFile(file, path.c_str()), !negative) << f << ", " << s;
    if (!negative) {
      EXPECT_EQ(file.shadeFactor, c.heldFactor) << "settings file " << f;
      EXPECT_EQ(file.shadeScale, c.heldScale) << "settings file " << s;
    }
  }
}

TEST(DemTintStyle, TintFileRowsGiveClassesAndWaterColours) {
  vntest::TempDir dir;
  struct Case {
    const char* name;
    int kind;
    std::string typeLine;
    int rows;
    int classes;  // 0: refused
  };
  // At most 25 rows are read, and the kind decides how many at the end are not classes. General
  // gives up two, bottom boundary and water colour, so 12 rows make 10 classes. Tiles give up only
  // the bottom boundary, so 25 make 24. 5A gives up four, with three special colours, so 14 make
  // 10. The type line must be present and 0 for 5A, and a general file that has it is refused.
  const Case cases[] = {
      {"general", DEM_TINT_GENERAL, "", 12, 10},
      {"general, too few rows", DEM_TINT_GENERAL, "", 2, 0},
      {"general, 30 rows read as 25", DEM_TINT_GENERAL, "", 30, 23},
      {"tiles", DEM_TINT_TILES, "", 25, 24},
      {"tiles, 26 rows read as 25", DEM_TINT_TILES, "", 26, 24},
      {"5A", DEM_TINT_5A, "type = 0\r\n", 14, 10},
      {"5A, too few rows", DEM_TINT_5A, "type = 0\r\n", 4, 0},
      {"5A without the tint method", DEM_TINT_5A, "", 14, 0},
      {"5A, interval tint method", DEM_TINT_5A, "type = 1\r\n", 14, 0},
      {"general with a tint method", DEM_TINT_GENERAL, "type = 0\r\n", 12, 0},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("tint.txt", c.typeLine + kTintHeader + TintRows(c.rows));
    vntest::ScopedMessageBoxes boxes;
    DemTintStyle t(DEM_UNIT_METRES, c.kind);
    const bool loaded = LoadDemTintFile(t, path.c_str());
    EXPECT_EQ(loaded, c.classes > 0) << c.name;
    if (!loaded) {
      EXPECT_EQ(boxes.OnlyText(), "段彩陰影設定ファイルではありません。"_sj) << c.name;
      continue;
    }
    // Dropping rows beyond the 25th raises no message here, unlike in the tile file further down.
    EXPECT_TRUE(boxes.Boxes().empty()) << c.name;
    const int n = std::min(c.rows, 25);
    EXPECT_EQ(t.count, c.classes) << c.name;
    EXPECT_EQ(t.colors[0], RGB(0, 1, 2)) << c.name;
    EXPECT_EQ(t.colors[c.classes - 1], RGB(c.classes - 1, c.classes, c.classes + 1)) << c.name;
    // Uses the rows written, not the rows read, because the values count down from that number: 30
    // rows start at 3000 even though only 25 are used.
    EXPECT_EQ(t.boundaries[0], 100 * c.rows) << c.name;
    EXPECT_EQ(t.boundaries[c.classes], 100 * (c.rows - c.classes)) << c.name;
    if (c.kind == DEM_TINT_GENERAL) {
      EXPECT_EQ(t.waterColor, RGB(n - 1, n, n + 1)) << c.name;
    } else if (c.kind == DEM_TINT_5A) {
      // With 14 rows the special colours are rows 11, 12 and 13, in the order water, inland,
      // no-5A.
      EXPECT_EQ(t.waterColor, RGB(n - 3, n - 2, n - 1)) << c.name;
      EXPECT_EQ(t.inlandColor, RGB(n - 2, n - 1, n)) << c.name;
      EXPECT_EQ(t.no5aColor, RGB(n - 1, n, n + 1)) << c.name;
    }
    EXPECT_EQ(t.alpha, 128) << c.name;
    EXPECT_EQ(t.frame, 1) << c.name;
    EXPECT_EQ(t.multiply, 1) << c.name;
    EXPECT_EQ(t.seaColorOn, 0) << c.name;
    EXPECT_EQ(t.inlandColorOn, 0) << c.name;
    EXPECT_EQ(t.shadeFactor, 3) << c.name;
    EXPECT_EQ(t.shadeScale, 9) << c.name;
    EXPECT_EQ(t.shadeLight, 1) << c.name;
  }
}

TEST(DemTintStyle, TintFileWithoutShadeSettingsIsRefused) {
  vntest::TempDir dir;
  for (const char* dropped : {"shadeFactor", "shadeScale"}) {
    std::string header = kTintHeader;
    const std::size_t at = header.find(dropped);
    // Erases the whole line including its line feed: the length runs from the name to one past the
    // next '\n'.
    header.erase(at, header.find('\n', at) + 1 - at);
    const std::string path = dir.Write("tint.txt", header + TintRows(12));
    vntest::ScopedMessageBoxes boxes;
    DemTintStyle t;
    EXPECT_FALSE(LoadDemTintFile(t, path.c_str())) << dropped;
    EXPECT_EQ(boxes.OnlyText(), "段彩陰影設定ファイルではありません。"_sj);
    EXPECT_EQ(t.alpha, 128);  // the header read so far stays
    EXPECT_EQ(t.count, 10);
  }
  vntest::ScopedMessageBoxes boxes;
  DemTintStyle t;
  EXPECT_FALSE(LoadDemTintFile(t, (dir.Path() + "missing.txt").c_str()));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
}

TEST(DemTintStyle, TintFileReadsBackEqual) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "saved.txt";
  struct Case {
    int unit;
    int kind;
    int count;
  };
  // 21 and 24 are the largest counts that fit the 25 rows for 5A and tiles.
  for (const Case& c : {Case{DEM_UNIT_METRES, DEM_TINT_GENERAL, 10}, Case{DEM_UNIT_TENTHS, DEM_TINT_5A, 21},
                        Case{DEM_UNIT_HUNDREDTHS, DEM_TINT_TILES, 24}, Case{DEM_UNIT_TENTHS, DEM_TINT_GEOTIFF, 1}}) {
    DemTintStyle saved = ChangedTint(c.unit, c.kind, c.count);
    // Colours the file does not carry are set to the same value in both records, since otherwise
    // the reader's defaults would differ from the changed ones.
    if (c.kind != DEM_TINT_5A) saved.inlandColor = saved.no5aColor = 0;  // only the 5A file carries them
    if (c.kind != DEM_TINT_5A && c.kind != DEM_TINT_GENERAL) saved.waterColor = 0;
    ASSERT_TRUE(SaveDemTintFile(saved, path.c_str()));
    DemTintStyle back(c.unit, c.kind);
    back.inlandColor = back.no5aColor = 0;
    if (c.kind != DEM_TINT_5A && c.kind != DEM_TINT_GENERAL) back.waterColor = 0;
    back.count = c.count;  // a kind without its own row rule keeps its count
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(LoadDemTintFile(back, path.c_str())) << c.kind;
    EXPECT_EQ(back, saved) << c.kind;
  }
  DemTintStyle two(DEM_UNIT_TENTHS, DEM_TINT_GENERAL);
  two.count = 1;
  two.boundaries[0] = 1235;
  two.boundaries[1] = -5;
  ASSERT_TRUE(SaveDemTintFile(two, path.c_str()));
  // One class makes three rows: its colour with the top value, a black row that carries only the
  // bottom boundary, and the water colour with a label in place of a value. In tenths, 1235 prints
  // as 123.5 and -5 as -0.5.
  EXPECT_EQ(ReadBytes(path),
            std::string("alpha = 255\t\t# 透明度 0～255\r\n"_sj) + "quad  = 0\t\t# 図郭線 0:非表示, 1:表示\r\n"_sj +
                "multi = 0\t\t# 乗算 0:オフ, 1:オン\r\n"_sj + "kaisui = 1\t\t# 海水面の色を使用\r\n"_sj +
                "naisui = 1\t\t# 内水面の色を使用\r\n"_sj + "shadeFactor = 5\t\t# 陰影レベル\r\n"_sj +
                "shadeScale  = 6\t\t# 高さの倍率\r\n"_sj + "shadeLight  = 0\t\t# 明暗を強くする\r\n"_sj +
                "\r\n#-----------------------------\r\n" + "# R, G, B, 分割値\r\n"_sj +
                "#-----------------------------\r\n" + "133,  89,  16, 123.5\r\n" + "  0,   0,   0, -0.5\r\n" +
                "150, 200, 255, " + "水部の色"_sj + "\r\n");
}

TEST(DemTintStyle, TintFileSaveFailureKeepsTheOldFile) {
  vntest::TempDir dir;
  const std::string path = dir.Write("kept.txt", "old");
  // The callback answers true for whatever path it is given, so the save below is made to fail.
  vntest::ScopedSaveFault fault([](const std::string&) { return true; });
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(SaveDemTintFile(DemTintStyle(), path.c_str()));
  // The old bytes must survive, so a saver may not empty the target before the new content is
  // secured.
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

namespace {

// Green is i + 256, outside a byte on purpose, and there is no value column because tile files
// carry colours alone.
std::string TileRows(int n) {
  std::string rows;
  for (int i = 0; i < n; ++i) rows += std::to_string(i) + ", " + std::to_string(i + 256) + ", " + std::to_string(2 * i) + "\r\n";
  return rows;
}

}  // namespace

TEST(DemTintStyle, TileTintFileReadsBackEqualWithCrLf) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "tile.txt";
  DemTintStyle saved(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  // Loading sets both counts to the number of colour rows, so they have to agree here for the
  // final comparison to hold.
  saved.count = saved.tileClassCount = 3;
  saved.colors[0] = RGB(1, 2, 3);
  saved.colors[1] = RGB(40, 50, 60);
  saved.colors[2] = RGB(255, 0, 128);
  saved.shadeFactor = 7;
  saved.shadeScale = 2;
  saved.minMaxOn = 1;
  // These limits are written as plain integers, unaffected by the record's unit of tenths: -150
  // appears as -150 in the file.
  saved.minElev = -150;
  saved.maxElev = 376000;
  ASSERT_TRUE(SaveDemTileTintFile(saved, path.c_str()));
  EXPECT_EQ(ReadBytes(path), std::string("shadeFactor = 7\t\t# 陰影レベル\r\n"_sj) + "shadeScale  = 2\t\t# 高さの倍率\r\n"_sj +
                                 "setMinMax   = 1\t\t# 最大値・最小値を設定する\r\n"_sj +
                                 "minElev = -150\t\t# 最小値（cm単位）\r\n"_sj + "maxElev = 376000\t\t# 最大値（cm単位）\r\n"_sj +
                                 "\r\n#-----------------------------\r\n# R, G, B\r\n#-----------------------------\r\n" +
                                 "  1,   2,   3\r\n 40,  50,  60\r\n255,   0, 128\r\n");
  DemTintStyle back(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  vntest::ScopedMessageBoxes boxes;
  ASSERT_TRUE(LoadDemTileTintFile(back, path.c_str()));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(back, saved);
}

TEST(DemTintStyle, TileTintFileHeaderAndRowRules) {
  vntest::TempDir dir;
  const std::string shades = "ShadeFactor = 3 # any case\r\nshadescale=4\r\n";
  struct Case {
    const char* name;
    std::string header;
    int rows;
    int classes;     // 0: refused
    bool saysCut;
  };
  // Without boundary or water rows, every full colour row is a class. One colour is too few; 20 is
  // the most, and going beyond it still loads but with a message that rows were cut. Switching the
  // range on makes both limits compulsory.
  const Case cases[] = {
      {"plain", shades, 5, 5, false},
      {"range set without maxElev", shades + "setMinMax = 1\r\nminElev = 100\r\n", 5, 0, false},
      {"range set with both", shades + "setMinMax = 1\r\nminElev = 100\r\nmaxElev = 900\r\n", 5, 5, false},
      {"no shade level", "shadeScale = 4\r\n", 5, 0, false},
      {"one colour", shades, 1, 0, false},
      {"25 colours", shades, 25, 20, true},
      {"20 colours", shades, 20, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The closing "1, 2" has too few values for a colour, so it adds no class; in the 20-colour
    // case it must not set off the cut message either.
    const std::string path = dir.Write("t.txt", c.header + "# r, G, B\r\n# comment\r\n\r\n" + TileRows(c.rows) + "1, 2\r\n");
    DemTintStyle t(DEM_UNIT_TENTHS, DEM_TINT_TILES);
    vntest::ScopedMessageBoxes boxes;
    const bool loaded = LoadDemTileTintFile(t, path.c_str());
    EXPECT_EQ(loaded, c.classes > 0);
    if (!loaded) {
      EXPECT_EQ(boxes.OnlyText(), "段彩陰影設定ファイルではありません。"_sj);
      continue;
    }
    if (c.saysCut) {
      EXPECT_EQ(boxes.OnlyText(), DemTintCutMessage());
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
    EXPECT_EQ(t.count, c.classes);
    EXPECT_EQ(t.tileClassCount, c.classes);
    EXPECT_EQ(t.shadeFactor, 3);
    EXPECT_EQ(t.shadeScale, 4);
    EXPECT_EQ(t.colors[1], RGB(1, 1, 2));  // green 257 taken modulo 256
    // The last row is i = classes - 1, and its green i + 256 equals classes + 255, which wraps
    // back to i: with 5 classes, 260 becomes 4.
    EXPECT_EQ(t.colors[c.classes - 1], RGB(c.classes - 1, (c.classes + 255) % 256, 2 * (c.classes - 1)));
    // A header without maxElev leaves the default of -999900 in place.
    EXPECT_EQ(t.maxElev, c.header.find("maxElev") != std::string::npos ? 900 : -999900);
  }
}
