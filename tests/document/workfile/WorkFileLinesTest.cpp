// The work-file key table, the splitting of values into fields, and the value layouts of the lines the
// program reads and writes itself, older forms included.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/BackgroundDisplayFlags.h"
#include "document/workfile/WorkFileKeys.h"
#include "document/workfile/WorkFileLines.h"
#include "document/workfile/WorkFileText.h"
#include "layer/LayerKind.h"
#include "raster/RasterDispSettings.h"
#include "styling/TooltipSettings.h"
#include "styling/VectorDispInfo.h"

namespace {

// A value of n comma-separated numbers produced by a function of the 1-based place.
template <class F>
std::string Values(int n, F value) {
  // The numbers are joined with a comma before each but the first, so n = 3 with the identity
  // function gives "1,2,3" and n = 0 gives an empty string.
  std::string s;
  for (int i = 1; i <= n; ++i) s += (i > 1 ? "," : "") + std::to_string(value(i));
  return s;
}

}  // namespace

// Checks the key table itself, then the look-ups by name and by id, which have to agree with it
// although one id stands in two rows.
TEST(WorkFileKeys, TableLookUpAndNaming) {
  const WorkFileKeyRow* table = WorkFileKeyTable();
  std::set<int> ids;
  // The set drops the repeated id, so its size counts distinct ids. With 271 of them between 0 and
  // 270, no id is skipped.
  for (std::size_t i = 0; i < kWorkFileKeyRows; ++i) ids.insert(table[i].id);
  EXPECT_EQ(ids.size(), 271u);
  EXPECT_EQ(*ids.begin(), 0);
  EXPECT_EQ(*ids.rbegin(), 270);
  // The extra FontDemLegend row (the 114th) stands between ids 112 and 113.
  EXPECT_STREQ(table[112].name, "DemTiffDisp2");
  // This row has id 126 out of turn, so the rows after it stand one place further on than their
  // ids: row 271 is Gsimap39, whose id is 270. A table row must not be fetched by using an id as
  // the index.
  EXPECT_STREQ(table[113].name, "FontDemLegend");
  EXPECT_EQ(table[113].id, 126);
  EXPECT_STREQ(table[114].name, "KbnDisp");
  EXPECT_STREQ(table[271].name, "Gsimap39");

  struct Case {
    const char* key;
    int id;
    bool fileKey;
  };
  const Case cases[] = {
      {"MainWndKey", 0, false},   {"mainwndkey", 0, false},     {"GenFile", 6, true},
      {"genfile", 6, false},      {"GENFILE", 6, false},        {"ImageGsiFile2", 25, true},
      {"FontDemLegend", 126, false}, {"fontdemlegend", 126, false}, {"dxfGroup", 49, false},
      {"DXFGROUP", 49, false},    {"AutoEtc20", 187, false},    {"AutoKjmap10", 197, false},
      {"DemTileShade4", 229, false}, {"Gsimap39", 270, false},  {"Gsimap40", -1, false},
      {"NoSuchKey", -1, false},   {"", -1, false},
  };
  // The two look-ups treat case differently. "genfile" finds id 6 just as "GenFile" does, but only
  // the exact spelling counts as a file key.
  for (const Case& c : cases) {
    EXPECT_EQ(FindWorkFileKey(c.key), c.id) << c.key;
    EXPECT_EQ(IsWorkFileFileKey(c.key), c.fileKey) << c.key;
  }

  // Every id names a key that is found again; id 126 by the earlier of its rows.
  for (int id = 0; id <= 270; ++id) EXPECT_EQ(FindWorkFileKey(GetWorkFileKeyName(id)), id) << id;
  EXPECT_STREQ(GetWorkFileKeyName(126), "FontDemLegend");
  // The box catcher must exist before the next call, because id 271 is one past the last: the name
  // comes back empty and the failure is told in a message box.
  vntest::ScopedMessageBoxes boxes;
  EXPECT_STREQ(GetWorkFileKeyName(271), "");
  EXPECT_EQ(boxes.OnlyText(), "wrkFile 271\n");
}

TEST(WorkFileKeys, KindsOfTileAndElevationKeys) {
  // The numbered keys run on without gaps within a family, so the last kind is the first plus the
  // difference in number: Gsimap0 is 68 and Gsimap39 is 68 + 39 = 107. Keys without a tile kind of
  // their own give 0.
  const std::pair<const char*, int> tiles[] = {
      {"Gsimap0", 68},   {"Gsimap39", 107},   {"DemTile1", 108},    {"DemTile4", 111}, {"AutoIntra1", 112},
      {"AutoIntra20", 131}, {"AutoEtc1", 132}, {"AutoEtc20", 151}, {"AutoKjmap1", 152}, {"AutoKjmap10", 161},
      {"VecTile1", LK_VECTILE}, {"Lumo50Image2", LK_TILE_LUMO50}, {"OpenStreetMap2", LK_TILE_OSM},
      {"DemTileShade1", 0}, {"GenFile", 0},
  };
  for (const auto& [key, kind] : tiles) EXPECT_EQ(TileKindOfKey(FindWorkFileKey(key)), kind) << key;
  // DemTileShade1 has tile kind 0 in the table above and is still a tile set key, so a kind of 0
  // can't be used to tell that a key is no tile set.
  EXPECT_TRUE(IsTileSetKey(FindWorkFileKey("DemTileShade1")));
  EXPECT_FALSE(IsTileSetKey(FindWorkFileKey("SpaceImaging")));

  // The file, type and display keys of one elevation kind share its number: Dem50cmFile,
  // Dem50cmType and Dem50cmDisp4 all give 47. The digit after Disp does not change the kind, as
  // DemGml1Disp2 gives 37 like DemGml1File.
  const std::pair<const char*, int> dems[] = {
      {"Dem2File", 42},      {"DemGml1File", 37}, {"Dem50cmFile", 47},  {"DemTiffFile", 49}, {"Dem5Disp", 43},
      {"DemGml5Disp1", 38},  {"Dem50cmType", 47}, {"Dem50cmDisp4", 47}, {"DemGml1Disp2", 37}, {"DemTiffDisp2", 49},
      {"KbnFile", 0},
  };
  for (const auto& [key, kind] : dems) EXPECT_EQ(ElevationKindOfKey(FindWorkFileKey(key)), kind) << key;

  // Older GSI map records are mapped only from lines long enough to carry the layer id.
  EXPECT_EQ(MapOldImageType(4, 38, "ort"), 0);
  // One value fewer than the 38 above leaves the type at 4. The id has to match as a whole, so
  // "ort2" changes nothing, and the old type counts too, as type 3 stays 3 with "ort".
  EXPECT_EQ(MapOldImageType(4, 37, "ort"), 4);
  EXPECT_EQ(MapOldImageType(4, 38, "ort2"), 4);
  EXPECT_EQ(MapOldImageType(9, 40, "airphoto"), 4);
  EXPECT_EQ(MapOldImageType(3, 40, "ort"), 3);
}

TEST(WorkFileValue, FieldsByTheCsvRules) {
  struct Case {
    std::string raw;
    std::vector<std::string> fields;
  };
  // A comma at the very end opens no further field, so "a,b," has two, while an empty place
  // between commas is a field. A line break parts fields only outside quotes, a missing closing
  // quote runs to the end of the text, and characters after a closing quote join the same field.
  const Case cases[] = {
      {"a,b,,c", {"a", "b", "", "c"}},
      {"a,b,", {"a", "b"}},
      {",", {""}},
      {"\"x,y\",z", {"x,y", "z"}},
      {"\"a\"\"b\",c", {"a\"b", "c"}},
      {"\"\"", {""}},
      {"\"line1\r\nline2\",3", {"line1\r\nline2", "3"}},
      {"\"open", {"open"}},
      {"\"ab\"cd,e", {"abcd", "e"}},
      {vntest::Sj("\"表\",ソ"), {vntest::Sj("表"), vntest::Sj("ソ")}},
      {"\"\x81\",x", {"\x81", "x"}},  // a first byte does not take the closing quote along
      {"a\nb", {"a", "b"}},
  };
  for (const Case& c : cases) {
    const WorkFileValue v(c.raw);
    // A wrong count has to stop the test here, because the loop below indexes the expected fields
    // by the parsed count and could run past their end.
    ASSERT_EQ(v.Count(), static_cast<int>(c.fields.size())) << c.raw;
    for (int i = 0; i < v.Count(); ++i) EXPECT_EQ(v.Text(i), c.fields[static_cast<std::size_t>(i)]) << c.raw;
  }

  // Numbers are read from the leading part of a field: "12abc" gives 12, "abc" gives 0, and
  // 99999999999 is held at INT_MAX instead of wrapping.
  const WorkFileValue v("12abc,abc,-5,99999999999,2.5,\"q,r\",7");
  EXPECT_EQ(v.Int(0), 12);
  EXPECT_EQ(v.Int(1), 0);
  EXPECT_EQ(v.Int(2), -5);
  EXPECT_EQ(v.Int(3), INT_MAX);
  EXPECT_DOUBLE_EQ(v.Real(4), 2.5);
  EXPECT_EQ(v.Int(9), 0) << "beyond the last field";
  EXPECT_EQ(v.Text(9), "");
  // Both ends of the range are included and the text comes back with its quotes, so it can be
  // parsed again. An end beyond the last field is cut to it, and a start at 7, one past the last
  // of the seven fields, gives an empty string.
  EXPECT_EQ(v.RawRange(4, 5), "2.5,\"q,r\"");
  EXPECT_EQ(v.RawRange(5, 99), "\"q,r\",7");
  EXPECT_EQ(v.RawRange(7, 8), "");

  // No cap on the number of fields.
  const WorkFileValue wide(Values(5000, [](int i) { return i; }));
  EXPECT_EQ(wide.Count(), 5000);
  EXPECT_EQ(wide.Int(4999), 5000);
}

TEST(WorkFileValue, LinesAreBuiltWithTextFieldsQuotedWhereNeeded) {
  WorkFileLineBuilder b("GenGroup");
  // Text is quoted when it holds a comma or a quote, or begins or ends with a blank or tab, and
  // inner quotes are doubled. An empty Text leaves nothing between the commas, whereas TextOrEmpty
  // writes a pair of quotes.
  b.Text("a,\"b\"").Int(2).Real("%.8f", 139.5).Text("").TextOrEmpty("").Text(" x").Text("\ty").Text("z\t");
  EXPECT_EQ(b.Line(), "GenGroup=\"a,\"\"b\"\"\",2,139.50000000,,\"\",\" x\",\"\ty\",\"z\t\"\r\n");
  WorkFileLineBuilder c("GenDisp");
  // After TrailingComma the next field adds no comma of its own, so only one stands before the
  // empty quotes. Value gives the fields alone, without the key and line end that Line puts around
  // them.
  c.Int(1).Text("expr").TrailingComma().TextOrEmpty("");
  EXPECT_EQ(c.Value(), "1,expr,\"\"");

  struct PathCase {
    const char* text;
    bool relative;
  };
  // A leading slash or backslash, a drive letter or a URL scheme makes a path not relative. The
  // empty text also counts as not relative, so it is not taken for a file beside the work file.
  const PathCase paths[] = {{"a.gen", true},          {"data\\a.gen", true},  {"../a.gen", true},
                            {"/abs/a.gen", false},    {"\\\\server\\a", false}, {"C:\\data\\a.gen", false},
                            {"https://example.jp/", false}, {"", false}};
  for (const PathCase& p : paths) EXPECT_EQ(IsRelativePathText(p.text), p.relative) << p.text;
}

// ---- Background display flags ----------------------------------------------------------------------------------

TEST(WorkFileLines, BakDisp2FormsByValueCount) {
  // The newest line round-trips every written place.
  BackgroundDisplayFlags flags;
  // Every third flag is set and the integers are all different, so that a flag moved by one place
  // or two swapped integers would show after the round trip.
  for (int i = 0; i < 135; ++i) flags.place[i] = (i % 3 == 0) ? 1 : 0;
  for (int i = 0; i < 10; ++i) flags.value[i] = 100 + i;
  const std::string line = FormatBakDisp2Value(flags);
  const WorkFileValue v(line);
  ASSERT_EQ(v.Count(), 144);
  EXPECT_EQ(v.Int(30), 100) << "value 31 is integer 0";
  EXPECT_EQ(v.Int(31), 103) << "value 32 is integer 3";
  EXPECT_EQ(v.Int(45), flags.place[15]);
  BackgroundDisplayFlags back;
  ASSERT_TRUE(ParseBakDisp2(v, back));
  // The places include both ends of each block of flags, such as 26 and 65, or 118 and 121, where
  // a shift in the layout shows first.
  for (int i : {0, 9, 10, 14, 15, 16, 20, 21, 23, 24, 25, 26, 65, 66, 75, 76, 95, 96, 115, 118, 121, 132, 134}) {
    EXPECT_EQ(back.place[i], flags.place[i]) << i;
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(back.value[i], flags.value[i]);

  struct Case {
    int count;
    bool read;
    bool gsimap;       // flags 26-65 from values 51-90
    bool etc;          // flags 96-115
    bool kjmap;        // flags 66-75
    bool intra;        // flags 76-95
    bool demTiles;     // flags 118-121
  };
  // Each block is read once the line is long enough to hold it: 74 values are the least accepted,
  // 90 bring flags 26-65, 110 flags 96-115, 120 flags 66-75, 140 flags 76-95 and 144 flags
  // 118-121. At 74 the gsimap column is false because the older form leaves 26 and 65 alone,
  // though it does fill flags between them.
  const Case cases[] = {
      {73, false, false, false, false, false, false}, {74, true, false, false, false, false, false},
      {90, true, true, false, false, false, false},   {100, true, true, false, false, false, false},
      {110, true, true, true, false, false, false},   {120, true, true, true, true, false, false},
      {140, true, true, true, true, true, false},     {144, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    BackgroundDisplayFlags f;
    for (std::uint8_t& p : f.place) p = 7;  // marks what the line leaves alone
    const bool read = ParseBakDisp2(WorkFileValue(Values(c.count, [](int) { return 1; })), f);
    EXPECT_EQ(read, c.read) << c.count;
    if (!read) continue;
    EXPECT_EQ(f.place[0], 1);
    EXPECT_EQ(f.place[26], c.gsimap ? 1 : 7) << c.count;
    EXPECT_EQ(f.place[65], c.gsimap ? 1 : 7) << c.count;
    EXPECT_EQ(f.place[96], c.etc ? 1 : 7) << c.count;
    EXPECT_EQ(f.place[66], c.kjmap ? 1 : 7) << c.count;
    EXPECT_EQ(f.place[95], c.intra ? 1 : 7) << c.count;
    EXPECT_EQ(f.place[121], c.demTiles ? 1 : 7) << c.count;
  }
  // 74-89 values: the 24 sets of the older line, which began with set 1.
  BackgroundDisplayFlags old;
  // Values 1-50 are 0 and 51-74 are 1. Value 51 goes to flag 27 and value 74 to flag 50, while
  // flag 26 has no value in this form and keeps its default.
  ASSERT_TRUE(ParseBakDisp2(WorkFileValue(Values(74, [](int i) { return i > 50 ? 1 : 0; })), old));
  EXPECT_EQ(old.place[26], BackgroundDisplayFlags().place[26]);
  EXPECT_EQ(old.place[27], 1);
  EXPECT_EQ(old.place[50], 1);
}

TEST(WorkFileLines, BakDispOlderLineOf66Values) {
  // Each value carries its own place number, so the mapping shows.
  const std::string value = Values(69, [](int i) { return i % 2; });
  BackgroundDisplayFlags f;
  EXPECT_FALSE(ParseBakDisp(WorkFileValue(Values(65, [](int) { return 1; })), f));
  ASSERT_TRUE(ParseBakDisp(WorkFileValue(value), f));
  // The expected number is the parity of the value's position: value 9 must give 1 and value 10
  // must give 0.
  EXPECT_EQ(f.place[1], 1) << "value 1";
  EXPECT_EQ(f.place[2], 0) << "value 2";
  EXPECT_EQ(f.place[132], 1) << "value 9";
  // Integers and flags are mixed in this older line. Values 10 and 11 go to integers 0 and 3, not
  // to neighbouring ones, so the order can't be worked out by counting on.
  EXPECT_EQ(f.value[0], 0) << "value 10";
  EXPECT_EQ(f.value[3], 1) << "value 11";
  EXPECT_EQ(f.place[0], 0) << "value 24";
  EXPECT_EQ(f.value[7], 1) << "value 27";
  // Values 45 and 64 both land 19 places lower, at flags 26 and 45.
  EXPECT_EQ(f.place[26], 1) << "value 45";
  EXPECT_EQ(f.place[45], 0) << "value 64";
  EXPECT_EQ(f.place[3], 0) << "value 66";
  EXPECT_EQ(f.place[8], 1) << "value 67";
  EXPECT_EQ(f.place[22], 1) << "value 69";

  BackgroundDisplayFlags short66;
  const std::uint8_t before8 = short66.place[8];
  ASSERT_TRUE(ParseBakDisp(WorkFileValue(Values(66, [](int) { return 1; })), short66));
  EXPECT_EQ(short66.place[8], before8) << "flag 8 only from 67 values";
}

// ---- Vector display settings ------------------------------------------------------------------------------------

TEST(WorkFileLines, GenDispOlderFormsByValueCount) {
  // Ten font fields, the height first and the background colour last. Cutting off the last one
  // further down gives the nine-field form of older lines.
  const std::string font = "-12,400,0,128," + vntest::Sj("ＭＳ Ｐゴシック") + ",255,1,2,1,16711680";
  VectorDispInfo full;
  full.labelFont.lf.lfHeight = -20;
  // 15 has all four low bits set, and 15 AND 9 is 9, so the written line shows that the other two
  // bits are dropped.
  full.elementFlags[VDI_LINE] = 15;
  full.pointMark = 4;
  full.fillColor = 0x123456;
  full.borderColor = 0x654321;
  full.shapeMinScaleDenom = 25000;
  // The comma inside the expression forces quoting. Without it the expression would split in two
  // and the count of 40 would not hold.
  std::strcpy(full.attrLabelExpr, "[a],[b]");
  const WorkFileValue written(FormatGenDispValue(full));
  ASSERT_EQ(written.Count(), 40);
  EXPECT_EQ(written.Int(1), 9) << "the second flag word is written AND 9";
  VectorDispInfo back;
  ASSERT_TRUE(ParseGenDisp(written, back));
  EXPECT_EQ(back.pointMark, 4);
  EXPECT_EQ(back.fillColor, 0x123456u);
  EXPECT_EQ(back.borderColor, 0x654321u);
  EXPECT_EQ(back.labelFont.lf.lfHeight, -20);
  EXPECT_EQ(back.shapeMinScaleDenom, 25000.0);
  EXPECT_STREQ(back.attrLabelExpr, "[a],[b]");
  EXPECT_EQ(back.elementFlags[VDI_NODE], 0) << "the node word is cleared";

  // 12 values: no mark, the fill from values 11-12, no font.
  VectorDispInfo d12;
  EXPECT_FALSE(ParseGenDisp(WorkFileValue("8,9,9,11,1,2,3,255,1,0,77"), d12));
  ASSERT_TRUE(ParseGenDisp(WorkFileValue("8,9,9,11,1,2,3,255,2,65280,77,5"), d12));
  // In the 12-value form value 9 is the line style, 10 the point colour, 11 the fill colour and 12
  // the fill pattern. The mark has no place in it and keeps its default.
  EXPECT_EQ(d12.lineStyle, 2);
  EXPECT_EQ(d12.pointColor, 65280u);
  EXPECT_EQ(d12.pointMark, VectorDispInfo().pointMark);
  EXPECT_EQ(d12.fillColor, 77u);
  EXPECT_EQ(d12.fillPattern, 5);
  EXPECT_EQ(d12.labelFont, VectorDispInfo().labelFont);

  // 21 values: still no font.
  VectorDispInfo d21;
  ASSERT_TRUE(ParseGenDisp(WorkFileValue("8,9,9,11,1,2,3,255,2,65280,77,5," + Values(9, [](int) { return 3; })), d21));
  EXPECT_EQ(d21.fillColor, 77u);
  EXPECT_EQ(d21.labelFont, VectorDispInfo().labelFont);

  // 22 values: the mark in value 11 and the font from 9 values, its background colour left alone.
  VectorDispInfo d22;
  const std::string font9 = font.substr(0, font.rfind(','));
  // Thirteen values and nine font fields make 22. From this length on value 11 is the mark, which
  // moves the fill colour and pattern to values 12 and 13.
  ASSERT_TRUE(ParseGenDisp(WorkFileValue("8,9,9,11,1,2,3,255,2,65280,6,77,5," + font9), d22));
  EXPECT_EQ(d22.pointMark, 6);
  EXPECT_EQ(d22.fillColor, 77u);
  EXPECT_EQ(d22.fillPattern, 5);
  EXPECT_EQ(d22.labelFont.lf.lfHeight, -12);
  EXPECT_EQ(d22.labelFont.color, 255u);
  EXPECT_EQ(d22.labelFont.verticalPosition, 1);
  EXPECT_EQ(d22.labelFont.backColor, VectorDispInfo().labelFont.backColor);
  EXPECT_EQ(d22.borderColor, VectorDispInfo().borderColor) << "the second colour only from 28 values";
}

TEST(WorkFileLines, ShapefileAndDxfDisplayForms) {
  const std::string font = "-20,400,0,128,Face,255,1,2,1,16711680";
  // The older ShpDisp: a sixth member of 7 or 8 gives the outline in the fill colour.
  struct Case {
    std::string value;
    bool read;
    int mark;
    COLORREF fill;
    int pattern;
    COLORREF border;
    int borderStyle;
    bool font;
  };
  const VectorDispInfo defaults;
  // Twelve values have no mark and no font, with the fill in value 8. In the longer row the mark 4
  // takes that place and moves the fill to value 9. Pattern 8 gives border style 2 and pattern 7
  // gives 1. The last row has eleven values and is refused, so its other columns are never
  // compared.
  const Case cases[] = {
      {"8,9,9,11,255,1,65280,99,8,1,2,3", true, defaults.pointMark, 99, 8, 99, 2, false},
      {"8,9,9,11,255,1,65280,99,7,1,2,3", true, defaults.pointMark, 99, 7, 99, 1, false},
      {"8,9,9,11,255,1,65280,99,6,1,2,3", true, defaults.pointMark, 99, 6, defaults.borderColor, 1, false},
      {"8,9,9,11,255,1,65280,4,99,8,1,2,3," + font, true, 4, 99, 8, 99, 2, true},
      {"8,9,9,11,255,1,65280,99,8,1,2", false, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    VectorDispInfo d;
    ASSERT_EQ(ParseShpDispOld(WorkFileValue(c.value), d), c.read) << c.value;
    if (!c.read) continue;
    EXPECT_EQ(d.pointMark, c.mark) << c.value;
    EXPECT_EQ(d.fillColor, c.fill) << c.value;
    EXPECT_EQ(d.fillPattern, c.pattern) << c.value;
    EXPECT_EQ(d.borderColor, c.border) << c.value;
    EXPECT_EQ(d.borderStyle, c.borderStyle) << c.value;
    EXPECT_EQ(d.labelFont.lf.lfHeight == -20, c.font) << c.value;
  }

  // ShpDisp1 from 25 values; its scale range from 28.
  VectorDispInfo shp;
  shp.shapeMinScaleDenom = 5000;
  const WorkFileValue shpLine(FormatShpDisp1Value(shp));
  ASSERT_EQ(shpLine.Count(), 28);
  VectorDispInfo shpBack;
  ASSERT_TRUE(ParseShpDisp1(shpLine, shpBack));
  EXPECT_EQ(shpBack.shapeMinScaleDenom, 5000.0);
  VectorDispInfo shp25;
  // The range 0 to 24 holds 25 values, the shortest line accepted. It ends before the scale range,
  // which keeps its default, and one value fewer is refused.
  ASSERT_TRUE(ParseShpDisp1(WorkFileValue(shpLine.RawRange(0, 24)), shp25));
  EXPECT_EQ(shp25.shapeMinScaleDenom, VectorDispInfo().shapeMinScaleDenom);
  EXPECT_FALSE(ParseShpDisp1(WorkFileValue(shpLine.RawRange(0, 23)), shp25));

  // DxfDisp from 15 values.
  VectorDispInfo dxf;
  dxf.shapeScaleLimit = 1;
  const WorkFileValue dxfLine(FormatDxfDispValue(dxf));
  ASSERT_EQ(dxfLine.Count(), 18);
  VectorDispInfo dxfBack;
  ASSERT_TRUE(ParseDxfDisp(dxfLine, dxfBack));
  EXPECT_EQ(dxfBack.shapeScaleLimit, 1);
  // The range 0 to 13 holds 14 values, one short of the least that is read.
  EXPECT_FALSE(ParseDxfDisp(WorkFileValue(dxfLine.RawRange(0, 13)), dxfBack));
}

TEST(WorkFileLines, TooltipImageAndLegendFontForms) {
  TooltipSettings tip;
  tip.source = 1;
  tip.tableOn[3] = 1;
  tip.tableColumn[3] = 5;
  const WorkFileValue tipLine(FormatInfoToolTipValue(tip));
  ASSERT_EQ(tipLine.Count(), 41);
  TooltipSettings tipBack;
  ASSERT_TRUE(ParseInfoToolTip(tipLine, tipBack));
  EXPECT_EQ(tipBack.source, 1);
  EXPECT_EQ(tipBack.tableColumn[3], 5);
  EXPECT_EQ(tipBack.enabled, 1);
  // The 40 values left here are refused, so this form is read only at its full length and not in
  // part.
  EXPECT_FALSE(ParseInfoToolTip(WorkFileValue(tipLine.RawRange(0, 39)), tipBack));

  // The older line: seven attribute rows, source 0.
  TooltipSettings old;
  EXPECT_FALSE(ParseInfoToolTip2(WorkFileValue("0,1,0,2,0,3,0,4,0,5,0,6,0"), old));
  // The line is seven pairs of a switch and an item. The third pair "1,3" sets row 2 on with item
  // 3, and the eighth row, index 7, stays off because the line has nothing for it.
  ASSERT_TRUE(ParseInfoToolTip2(WorkFileValue("0,1,0,2,1,3,0,4,0,5,0,6,0,7"), old));
  EXPECT_EQ(old.source, 0);
  EXPECT_EQ(old.attrOn[2], 1);
  EXPECT_EQ(old.attrItem[2], 3);
  EXPECT_EQ(old.attrOn[7], 0);
  EXPECT_EQ(old.enabled, 1);

  // The record of an image kind starts from its defaults: 4 values leave the scale range alone.
  RasterDispSettings kind;
  EXPECT_FALSE(ParseImageKindDisp(WorkFileValue("1,2,3"), kind));
  ASSERT_TRUE(ParseImageKindDisp(WorkFileValue("1,2,128,0"), kind));
  EXPECT_EQ(kind.alpha, 128);
  EXPECT_EQ(kind.scaleLimitOn, 0);
  EXPECT_EQ(kind.maxScaleDenom, RasterDispSettings().maxScaleDenom);
  // The same record is read into again, now with the scale range present: the limit is switched on
  // and value 7 becomes the minimum scale.
  ASSERT_TRUE(ParseImageKindDisp(WorkFileValue("1,2,128,0,1,1,50000,10"), kind));
  EXPECT_EQ(kind.scaleLimitOn, 1);
  EXPECT_EQ(kind.minScaleDenom, 50000.0);

  // An image layer's record: each value only when the line holds it; the lock from the ninth.
  RasterDispSettings image;
  image.alpha = 200;
  bool locked = false;
  // Starts as true so that the false expected after the three-value line can only come from the
  // parser.
  bool hasLock = true;
  ASSERT_TRUE(ParseImageLayerDisp(WorkFileValue("5,1,3"), image, locked, hasLock));
  EXPECT_EQ(image.flags, RDS_SHOWN) << "non-zero becomes the shown flag";
  EXPECT_EQ(image.alpha, 200);
  EXPECT_FALSE(hasLock);
  ASSERT_TRUE(ParseImageLayerDisp(WorkFileValue(FormatImageLayerDispValue(image, true)), image, locked, hasLock));
  EXPECT_TRUE(hasLock);
  EXPECT_TRUE(locked);

  FontRecord title;
  FontRecord items;
  // Each font takes seven fields, so 14 are needed and these 13 are refused.
  EXPECT_FALSE(ParseFontDemLegend(WorkFileValue("1,2,3,4,a,5,6,7,8,9,10,b,11"), title, items));
  title.lf.lfHeight = -13;
  title.SetFaceName("A,B");
  const WorkFileValue fonts(FormatFontDemLegendValue(title, items));
  EXPECT_EQ(fonts.Count(), 14) << "a face with a comma is one field";
  FontRecord t2;
  FontRecord i2;
  ASSERT_TRUE(ParseFontDemLegend(fonts, t2, i2));
  EXPECT_EQ(t2.lf.lfHeight, -13);
  EXPECT_STREQ(t2.lf.lfFaceName, "A,B");
}
