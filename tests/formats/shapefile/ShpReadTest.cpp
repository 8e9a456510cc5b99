// Reading Shapefile sets laid out by hand: every kind of record, the index, null records, the bounds checks
// on counts and offsets, the record boxes, the ".cpg" and the ".dbf" beside it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DbfTestUtil.h"
#include "ShpTestUtil.h"
#include "TestSupport.h"
#include "formats/shapefile/Shp.h"

using shptest::Le32;
using shptest::LeDouble;
using shptest::Parts;
using shptest::ShpBytes;

namespace {

// A ".dbf" of one text field "NAME" with these values.
std::string NameDbf(const std::vector<std::string>& names, const std::vector<bool>& deleted = {}) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string v = names[i];
    // Pads a short name and cuts a long one to the field width of 8. With the deletion flag in
    // front each row is 9 bytes, the record length passed to File below.
    v.resize(8, ' ');
    // The flags may be fewer than the names: a row without one counts as live.
    rows.push_back(std::string(1, i < deleted.size() && deleted[i] ? '*' : ' ') + v);
  }
  return dbftest::File({dbftest::Descriptor("NAME", 'C', 8)}, rows, 9);
}

// Keeps the directory object together with the path into it, so that the files and the path to
// them share one lifetime.
struct Written {
  vntest::TempDir dir;
  std::string shp;
};

// Writes a.shp (and a.shx unless told not to) from the records.
void WriteSet(Written& w, const ShpBytes& b, bool withShx = true) {
  w.shp = w.dir.Write("a.shp", b.Shp());
  // Without the index, Read has to find the records by walking from one to the next.
  if (withShx) w.dir.Write("a.shx", b.Shx());
}

// Steps x by 1 and y by 0.5 from 35, so Line(140, 4) runs from (140, 35) to (143, 36.5). These
// values are exact in binary, which lets the tests compare boxes with ==.
std::vector<MapPoint> Line(double x0, int n) {
  std::vector<MapPoint> pts;
  for (int i = 0; i < n; ++i) pts.push_back({x0 + i, 35.0 + 0.5 * i});
  return pts;
}

}  // namespace

// Each part becomes an element of its own: 2 parts of record 1 plus 9 single ones make 11 elements
// from 10 records. From the third element on, the record number is therefore the element number
// less one, as in Part(11) and record 10.
TEST(ShpRead, OneTwoPartAndNineOnePartPolyLinesGiveElevenElements) {
  ShpBytes b(3);
  b.Shape(Parts{Line(130, 3), Line(140, 4)});
  for (int i = 0; i < 9; ++i) b.Shape(Parts{Line(131 + i, 2)});
  Written w;
  WriteSet(w, b);
  vntest::ScopedMessageBoxes boxes;
  Shp shp;
  ASSERT_EQ(shp.Read(w.shp.c_str(), false), FR_SUCCESS);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(shp.GetGeomType(), GEOM_LINE);
  ASSERT_EQ(shp.GetLineCount(), 11);
  EXPECT_EQ(shp.GetMultiPartLineCount(), 1);
  EXPECT_EQ(shp.Part(1).record, 1);
  EXPECT_EQ(shp.Part(2).record, 1);
  EXPECT_EQ(shp.Part(11).record, 10);
  EXPECT_EQ(shp.Part(1).PointCount(), 3);
  EXPECT_EQ(shp.Part(2).PointCount(), 4);
  // Parts of a split record get their own boxes; a record of one part keeps the file's.
  EXPECT_EQ(shp.Part(2).box, (MapRect{140, 35, 143, 36.5}));
  EXPECT_EQ(shp.Part(3).box, (MapRect{131, 35, 132, 35.5}));
  std::vector<int> rows;
  // The list has one entry per element, not per record, so record 1 stands in it twice.
  EXPECT_EQ(shp.ListRecordIndexes(rows), 11);
  EXPECT_EQ(rows.front(), 1);
  EXPECT_EQ(rows[1], 1);
}

TEST(ShpRead, AMultiPointRecordGivesAPointPerPointLabelledFromOneRow) {
  ShpBytes b(8);
  b.MultiPoint({{139, 35}, {139.1, 35}, {139.2, 35.1}, {139.3, 35.2}, {139.4, 35.3}});
  Written w;
  WriteSet(w, b);
  w.dir.Write("a.dbf", NameDbf({"Tokyo"}));
  Shp shp;
  ASSERT_EQ(shp.Read(w.shp.c_str(), false), FR_SUCCESS);
  ASSERT_EQ(shp.GetPointCount(), 5);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(shp.Point(i).record, 1);
    // All five points lead to row 1 through their record number. The stored value is padded to 8
    // bytes, so this also checks that GetText drops the trailing blanks.
    EXPECT_EQ(shp.GetTable().GetText(shp.Point(i).record, 0).value_or(""), "Tokyo");
  }
  EXPECT_DOUBLE_EQ(shp.Point(5).x, 139.4);
}

TEST(ShpRead, NullRecordsNeedTheIndex) {
  ShpBytes b(1);
  b.Point(139, 35);
  b.Null();
  b.Point(140, 36);
  {
    Written w;
    WriteSet(w, b, false);
    Shp shp;
    // There is no table here either, but the walk fails on the null record first: a missing table
    // would give FR_CANCELLED instead.
    EXPECT_EQ(shp.Read(w.shp.c_str(), false), FR_UNSUPPORTED_FORMAT);
  }
  Written w;
  WriteSet(w, b);
  // The index file's name differs in case: it is found all the same.
  std::rename((w.dir.Path() + "a.shx").c_str(), (w.dir.Path() + "a.SHX").c_str());
  // The table needs a row for the null record too, since rows are matched to records by position.
  // Its name also differs in case from a.shp.
  w.dir.Write("A.DBF", NameDbf({"one", "none", "three"}));
  Shp shp;
  ASSERT_EQ(shp.Read(w.shp.c_str(), false), FR_SUCCESS);
  ASSERT_EQ(shp.GetPointCount(), 2);
  // Records keep their positions, null ones included, so rows still match.
  EXPECT_EQ(shp.Point(2).record, 3);
  EXPECT_EQ(shp.GetTable().GetText(3, 0).value_or(""), "three");
}

TEST(ShpRead, DegenerateHeaderBoxesAreWidenedAfterAWarningPerAxis) {
  struct Case {
    MapRect header;
    int warnings;
    MapRect extent;
  };
  // An axis without width is spread by 0.005 to each side, so 139 becomes 138.995 to 139.005. An
  // axis that has a width stays as the header gives it, and each widened axis costs one message.
  const Case cases[] = {
      {{139, 35, 139, 35}, 2, {138.995, 34.995, 139.005, 35.005}},
      {{139, 35, 139, 36}, 1, {138.995, 35, 139.005, 36}},
      {{139, 35, 140, 36}, 0, {139, 35, 140, 36}},
  };
  for (const Case& c : cases) {
    ShpBytes b(1);
    b.Point(139, 35);
    b.SetHeaderBox(c.header);
    Written w;
    WriteSet(w, b);
    w.dir.Write("a.dbf", NameDbf({"x"}));
    vntest::ScopedMessageBoxes boxes;
    Shp shp;
    ASSERT_EQ(shp.Read(w.shp.c_str(), false), FR_SUCCESS);
    ASSERT_EQ(static_cast<int>(boxes.Boxes().size()), c.warnings);
    if (c.warnings > 0) {
      // In both rows with warnings the x axis is degenerate, and it is reported before y.
      EXPECT_NE(boxes.Boxes()[0].text.find(vntest::Sj("X方向")), std::string::npos);
    }
    EXPECT_NEAR(shp.GetExtent().xmin, c.extent.xmin, 1e-9);
    EXPECT_NEAR(shp.GetExtent().ymin, c.extent.ymin, 1e-9);
    EXPECT_NEAR(shp.GetExtent().xmax, c.extent.xmax, 1e-9);
    EXPECT_NEAR(shp.GetExtent().ymax, c.extent.ymax, 1e-9);
  }
}

// Files whose counts, offsets or lengths do not fit their bytes are refused, never read past their end or
// walked forever.
TEST(ShpRead, MalformedFilesAreRefused) {
  struct Case {
    const char* name;
    std::function<void(ShpBytes&)> build;
    int type;
    bool withShx;
    FileResult expected;
  };
  // Lays out a polyline record whose declared counts are independent of the data that follows, so
  // that a row can claim a million points and give two.
  const auto polyline = [](int parts, int points, std::vector<int> starts, int pointsGiven) {
    std::string c = Le32(3) + shptest::Box({0, 0, 1, 1}) + Le32(parts) + Le32(points);
    for (int s : starts) c += Le32(s);
    for (int i = 0; i < pointsGiven; ++i) c += LeDouble(i) + LeDouble(i);
    return c;
  };
  // Lengths count 16-bit words, and a walk adds them to the 8-byte record header: -4 words cancel
  // it and would leave the walk on the spot, while -8 would take it backwards. The starts {0, 3,
  // 1} each lie within the 4 points, so only their order is wrong. A part count of 0x7FFFFFFF
  // times 4 bytes does not fit in 32 bits. The file header is 50 words, which makes 49 one too
  // few. Only a header that claims more than the file holds gives FR_READ_FAILED.
  const Case cases[] = {
      {"content length -8 in the walk", [](ShpBytes& b) { b.Point(1, 2); b.Raw(Le32(1) + LeDouble(1) + LeDouble(2), -8); },
       1, false, FR_UNSUPPORTED_FORMAT},
      {"content length -4 in the walk", [](ShpBytes& b) { b.Raw(Le32(1) + LeDouble(1) + LeDouble(2), -4); }, 1, false,
       FR_UNSUPPORTED_FORMAT},
      {"content length -8 through the index", [](ShpBytes& b) { b.Raw(Le32(1) + LeDouble(1) + LeDouble(2), -8); }, 1,
       true, FR_UNSUPPORTED_FORMAT},
      {"record past the end", [](ShpBytes& b) { b.Raw(Le32(1) + LeDouble(1) + LeDouble(2), 400); }, 1, true,
       FR_UNSUPPORTED_FORMAT},
      {"short PointZ record", [](ShpBytes& b) { b.Raw(Le32(11) + LeDouble(1) + LeDouble(2)); }, 11, true,
       FR_UNSUPPORTED_FORMAT},
      {"record of another type", [](ShpBytes& b) { b.Raw(Le32(3) + LeDouble(1) + LeDouble(2)); }, 1, true,
       FR_UNSUPPORTED_FORMAT},
      {"more points than bytes", [&](ShpBytes& b) { b.Raw(polyline(1, 1000000, {0}, 2)); }, 3, true,
       FR_UNSUPPORTED_FORMAT},
      {"huge part count", [&](ShpBytes& b) { b.Raw(polyline(0x7FFFFFFF, 2, {0}, 2)); }, 3, true,
       FR_UNSUPPORTED_FORMAT},
      {"part start past the points", [&](ShpBytes& b) { b.Raw(polyline(2, 2, {0, 5}, 2)); }, 3, true,
       FR_UNSUPPORTED_FORMAT},
      {"part starts going back", [&](ShpBytes& b) { b.Raw(polyline(3, 4, {0, 3, 1}, 4)); }, 3, true,
       FR_UNSUPPORTED_FORMAT},
      {"multipoint count past the bytes",
       [](ShpBytes& b) { b.Raw(Le32(8) + shptest::Box({0, 0, 1, 1}) + Le32(1000) + LeDouble(1) + LeDouble(1)); }, 8,
       true, FR_UNSUPPORTED_FORMAT},
      {"header longer than the file", [](ShpBytes& b) { b.Point(1, 2); b.SetHeaderWords(0x7FFFFFF0); }, 1, true,
       FR_READ_FAILED},
      {"header shorter than itself", [](ShpBytes& b) { b.SetHeaderWords(49); }, 1, true, FR_UNSUPPORTED_FORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShpBytes b(c.type);
    c.build(b);
    Written w;
    WriteSet(w, b, c.withShx);
    // The table is present so that a point set cannot fail with FR_CANCELLED for want of one,
    // which would hide the result checked here.
    w.dir.Write("a.dbf", NameDbf({"a", "b"}));
    vntest::ScopedMessageBoxes boxes;
    Shp shp;
    EXPECT_EQ(shp.Read(w.shp.c_str(), false), c.expected);
  }
}

TEST(ShpRead, IndexOffsetsOutsideTheFileAreRefused) {
  ShpBytes b(1);
  b.Point(139, 35);
  Written w;
  WriteSet(w, b);
  w.dir.Write("a.dbf", NameDbf({"a"}));
  // One entry pointing far past the record area, one before the file's start.
  for (std::int32_t offset : {0x10000000, 0, -40}) {
    // The header length of 54 words is 50 for the header and 4 for a single entry. The content
    // length of 10 words is right for a point (4 bytes of type and 16 of coordinates), so the
    // offset alone is at fault.
    const std::string shx = b.Header(54) + shptest::Be32(offset) + shptest::Be32(10);
    w.dir.Write("a.shx", shx);
    Shp shp;
    EXPECT_EQ(shp.Read(w.shp.c_str(), false), FR_UNSUPPORTED_FORMAT) << offset;
  }
}

TEST(ShpRead, AnEmptyFileOpensButAPointLayerStillNeedsItsTable) {
  ShpBytes b(1);
  b.SetHeaderBox({139, 35, 140, 36});
  Written w;
  WriteSet(w, b);
  {
    vntest::ScopedMessageBoxes boxes;
    Shp shp;
    EXPECT_EQ(shp.Read(w.shp.c_str(), false), FR_CANCELLED);
    EXPECT_NE(boxes.OnlyText().find("a.dbf"), std::string::npos);
  }
  // A table without rows agrees with a file without records, which is enough for a point layer to
  // open.
  w.dir.Write("a.dbf", NameDbf({}));
  Shp shp;
  ASSERT_EQ(shp.Read(w.shp.c_str(), false), FR_SUCCESS);
  EXPECT_EQ(shp.GetPointCount(), 0);
  // With no record to measure, the extent is the header box.
  EXPECT_EQ(shp.GetExtent(), (MapRect{139, 35, 140, 36}));
}

TEST(ShpRead, TheFirstPolygonBoxDecidesWhetherRecordBoxesAreTrusted) {
  // This box fits neither square, so the result shows whether a box was taken from the file or
  // computed from the points.
  const MapRect wrong{0, 0, 100, 100};
  for (bool firstWrong : {true, false}) {
    ShpBytes b(5);
    b.Shape(Parts{shptest::Square(139, 35, 1)}, firstWrong ? &wrong : nullptr);
    b.Shape(Parts{shptest::Square(140, 36, 1)}, &wrong);
    Written w;
    WriteSet(w, b);
    Shp shp;
    ASSERT_EQ(shp.Read(w.shp.c_str(), false), FR_SUCCESS);
    ASSERT_EQ(shp.GetPolygonCount(), 2);
    EXPECT_EQ(shp.Polygon(1).box, (MapRect{139, 35, 140, 36}));
    // Only the first record is compared with its points. If its box is wrong, the boxes are
    // computed, giving 140 to 141 and 36 to 37 here; if it is right, the second box is taken over
    // as stored, even though it does not fit.
    EXPECT_EQ(shp.Polygon(2).box, firstWrong ? (MapRect{140, 36, 141, 37}) : wrong);
  }
}

TEST(ShpRead, PolyLinesWithoutPartsAreCountedInOneWarning) {
  ShpBytes b(3);
  b.Shape(Parts{Line(130, 2)});
  // These records are well formed but declare no parts and no points. They are skipped and counted
  // rather than refused, so the read succeeds with the one real line.
  for (int i = 0; i < 3; ++i) b.Raw(Le32(3) + shptest::Box({0, 0, 0, 0}) + Le32(0) + Le32(0));
  Written w;
  WriteSet(w, b);
  vntest::ScopedMessageBoxes boxes;
  Shp shp;
  ASSERT_EQ(shp.Read(w.shp.c_str(), false), FR_SUCCESS);
  EXPECT_EQ(boxes.OnlyText(), vntest::Sj("パートの個数が 0 のPolyLineが 3 個ありました。"));
  EXPECT_EQ(shp.GetLineCount(), 1);
}

TEST(ShpRead, ShapeTypesAndTheirGeometryKinds) {
  struct Case {
    int type;
    int kind;
    FileResult result;
  };
  const Case cases[] = {{1, GEOM_POINT, FR_SUCCESS},    {11, GEOM_POINT, FR_SUCCESS}, {21, GEOM_POINT, FR_SUCCESS},
                        {3, GEOM_LINE, FR_SUCCESS},     {13, GEOM_LINE, FR_SUCCESS},  {5, GEOM_POLYGON, FR_SUCCESS},
                        {31, GEOM_POLYGON, FR_SUCCESS}, {2, GEOM_NONE, FR_CANCELLED}, {0, GEOM_NONE, FR_CANCELLED}};
  for (const Case& c : cases) {
    ShpBytes b(c.type);
    // A box with width on both axes avoids the warnings about degenerate extents, which would mix
    // with the message about the shape type.
    b.SetHeaderBox({139, 35, 140, 36});
    Written w;
    WriteSet(w, b);
    vntest::ScopedMessageBoxes boxes;
    Shp shp;
    EXPECT_EQ(shp.ReadFileHeader(w.shp.c_str()), c.result) << c.type;
    EXPECT_EQ(shp.GetGeomType(), c.kind) << c.type;
    if (c.result == FR_CANCELLED) {
      EXPECT_EQ(boxes.OnlyText(), w.shp + vntest::Sj("\n シェープタイプ ") + std::to_string(c.type) +
                                      vntest::Sj(" はサポートしていません。"));
    }
  }
  // A type number without a name gives an empty string, not null. Being readable does not make a
  // type writable: type 8 can be read but is not offered for writing.
  EXPECT_STREQ(Shp::ShapeTypeName(28), "MultiPointM");
  EXPECT_STREQ(Shp::ShapeTypeName(4), "");
  EXPECT_TRUE(Shp::IsWritableType(25));
  EXPECT_FALSE(Shp::IsWritableType(8));
}

TEST(ShpRead, MultiPatchPartsAreAllRings) {
  ShpBytes b(31);
  // The second square is wound as a hole within the first, so the two rings form one region.
  b.Shape(Parts{shptest::Square(0, 0, 10), shptest::Square(2, 2, 2, true)});
  Written w;
  WriteSet(w, b);
  Shp shp;
  ASSERT_EQ(shp.Read(w.shp.c_str(), false), FR_SUCCESS);
  ASSERT_EQ(shp.GetPolygonCount(), 1);
  EXPECT_EQ(shp.Polygon(1).RingCount(), 2);
  EXPECT_EQ(shp.Polygon(1).RegionCount(), 1);
  // Each ring repeats its first point at the end, so two squares count 5 + 5 points.
  EXPECT_EQ(shp.CountRecordPoints(1), 10);
}

TEST(ShpRead, CodePageFile) {
  struct Case {
    const char* text;
    FileResult result;
    bool utf8;
  };
  // Only the spelling with the hyphen turns UTF-8 on, in either case and with or without a line
  // end. Other texts are accepted but leave it off, even 65001.
  const Case cases[] = {{"UTF-8\n", FR_SUCCESS, true},   {"utf-8", FR_SUCCESS, true},
                        {"UTF-8\r\n", FR_SUCCESS, true}, {"UTF8\n", FR_SUCCESS, false},
                        {"65001\n", FR_SUCCESS, false},  {"CP932", FR_SUCCESS, false},
                        {"", FR_UNSUPPORTED_FORMAT, false},
                        {"0123456789012345678901234567890123\n", FR_UNSUPPORTED_FORMAT, false}};
  for (const Case& c : cases) {
    vntest::TempDir dir;
    const std::string path = dir.Write("a.cpg", c.text);
    vntest::ScopedMessageBoxes boxes;
    Shp shp;
    EXPECT_EQ(shp.ReadCpgFile(path.c_str()), c.result) << c.text;
    EXPECT_EQ(shp.IsUtf8(), c.utf8) << c.text;
    // A text of more than 31 bytes is reported; the last row has 35 with its newline. The empty
    // file is refused without a message.
    EXPECT_EQ(boxes.Boxes().size(), std::string(c.text).size() > 31 ? 1u : 0u) << c.text;
  }
  Shp shp;
  EXPECT_EQ(shp.ReadCpgFile("/nonexistent/a.cpg"), FR_CANNOT_OPEN);
}

TEST(ShpRead, AUtf8TableIsConvertedAndDeletedRowsStayAligned) {
  ShpBytes b(1);
  b.Point(139, 35);
  b.Point(140, 36);
  Written w;
  WriteSet(w, b);
  // The three bytes are one character in UTF-8 and become two in Shift-JIS, which is why the check
  // below compares the first two bytes. The flags mark the second row as deleted.
  w.dir.Write("a.dbf", NameDbf({"\xE6\x9D\xB1", "x"}, {false, true}));
  w.dir.Write("a.cpg", "UTF-8");
  Shp shp;
  ASSERT_EQ(shp.Read(w.shp.c_str(), false), FR_SUCCESS);
  EXPECT_TRUE(shp.IsUtf8());
  EXPECT_EQ(shp.GetCodePageText(), "UTF-8");
  EXPECT_EQ(shp.GetTable().GetText(1, 0).value_or("").substr(0, 2), vntest::Sj("東"));
  EXPECT_TRUE(shp.IsRecordLive(1));
  // The deleted row keeps its place, so it is record 2 that is not live and record 1 is
  // unaffected.
  EXPECT_FALSE(shp.IsRecordLive(2));
}

TEST(ShpRead, ATableOfAnotherRecordCountFailsTheRead) {
  ShpBytes b(1);
  b.Point(139, 35);
  Written w;
  WriteSet(w, b);
  w.dir.Write("a.dbf", NameDbf({"a", "b"}));
  vntest::ScopedMessageBoxes boxes;
  Shp shp;
  // One point against two rows: rows are matched to records by position, so a differing count ends
  // the read with a single message.
  EXPECT_EQ(shp.Read(w.shp.c_str(), false), FR_CANCELLED);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  // The path is set before anything is read, so the caller can name the file.
  EXPECT_EQ(shp.GetName(), "a.shp");
}

TEST(ShpRead, LinesReadTheirTableOnlyWhenAsked) {
  ShpBytes b(3);
  b.Shape(Parts{Line(130, 2)});
  Written w;
  WriteSet(w, b);
  Shp background;
  // A line layer read with false succeeds although there is no table beside it; a point layer
  // would be cancelled.
  EXPECT_EQ(background.Read(w.shp.c_str(), false), FR_SUCCESS);
  EXPECT_EQ(background.GetTable().GetFieldCount(), 0);
  vntest::ScopedMessageBoxes boxes;
  Shp imported;
  // With true the table is required for lines as well, and its absence cancels the read.
  EXPECT_EQ(imported.Read(w.shp.c_str(), true), FR_CANCELLED);
  w.dir.Write("a.dbf", NameDbf({"a"}));
  Shp again;
  EXPECT_EQ(again.Read(w.shp.c_str(), true), FR_SUCCESS);
  EXPECT_EQ(again.GetTable().GetRecordCount(), 1);
}

// A set of many pages: every vertex of every record comes back in place, whether the offsets come from the
// index or from walking the records, so the mapped bytes are read at the file's own offsets.
TEST(ShpRead, ASetOfManyPagesReadsEveryVertexWithAndWithoutItsIndex) {
  ShpBytes b(3);
  Parts expected;
  for (int i = 0; i < 700; ++i) {
    std::vector<MapPoint> line;
    // The vertex count runs from 2 to 14 with the record number, so records differ in length and
    // an offset derived from a fixed stride would miss. The coordinates depend on both i and k, so
    // a vertex read from the wrong place shows up.
    for (int k = 0; k < 2 + i % 13; ++k) line.push_back({100.0 + i * 0.01 + k * 1e-7, 20.0 + k * 0.25 - i * 1e-3});
    b.Shape(Parts{line});
    expected.push_back(line);
  }
  // Guards the size the test depends on: 5589 vertices of 16 bytes are 89424 bytes, and the
  // headers, boxes and counts of 700 records add 39200.
  ASSERT_GT(b.Shp().size(), 100000u);
  for (const bool withShx : {true, false}) {
    SCOPED_TRACE(withShx ? "with index" : "without index");
    Written w;
    WriteSet(w, b, withShx);
    Shp shp;
    ASSERT_EQ(shp.Read(w.shp.c_str(), false), FR_SUCCESS);
    ASSERT_EQ(shp.GetLineCount(), 700);
    for (int i = 1; i <= 700; ++i) {
      const ShpPart& part = shp.Part(i);
      EXPECT_EQ(part.record, i);
      // The comparison is exact because the doubles are stored and read back bit for bit; a
      // tolerance could hide a slip between neighbouring vertices, whose x differs by only 1e-7.
      ASSERT_EQ(std::vector<MapPoint>(part.points.begin(), part.points.end()), expected[i - 1]) << "record " << i;
      EXPECT_EQ(part.box, shptest::BoxOf(expected[i - 1]));
    }
  }
}
