// Writing Shapefile sets: the record layout of each type, ring orientation, deleted elements, Z and M
// layers, refused types, the ".dbf", ".cpg" and ".prj" beside it, and failed writes that keep the old set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DbfTestUtil.h"
#include "ShpTestUtil.h"
#include "TestSupport.h"
#include "formats/shapefile/Shp.h"
#include "platform/windows/MessageBox.h"
#include "view/track/GeomKind.h"

namespace {

// Goes through unsigned char so that a byte of 0x80 or more is not sign-extended into the higher
// bytes, and shifts as unsigned so that the top byte cannot overflow. Bytes 00 00 27 0A give
// 0x270A, which is 9994. Nothing is bounds-checked: at + 4 must lie within the string.
std::int32_t WriteTestBe32(const std::string& b, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
                                   static_cast<unsigned char>(b[at + 3]));
}

// Copies the bytes as they stand, so the value is right only on a little-endian host. memcpy is
// used because an offset into the string need not be aligned for the type.
std::int32_t WriteTestLe32(const std::string& b, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

double WriteTestLeDouble(const std::string& b, std::size_t at) {
  double v = 0;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}

// The extent is brought up to date last, once the points it depends on are in.
ShpPart WriteTestPart(const std::vector<MapPoint>& pts, int record = 0) {
  ShpPart e;
  e.record = record;
  e.points.assign(pts.begin(), pts.end());
  e.UpdateExtent();
  return e;
}

// A table of one text field "NAME" with these values, row k for element k.
void WriteTestNames(Shp& shp, const std::vector<std::string>& names) {
  // Rows count from 1 but fields from 0, so names[0] goes to row 1, field 0. The field is 8 bytes
  // wide, so test names have to stay within that.
  dbftest::Make(shp.GetTable(), {dbftest::Def("NAME", 'C', 8)}, static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) shp.GetTable().SetText(static_cast<int>(i) + 1, 0, names[i].c_str());
}

// These three settings are the coordinate state for which the writer has a ".prj" text. The tests
// look for GCS_JGD_2011 in it, and one of them later clears the datum to get a layer without that
// text.
void WriteTestDegrees(Shp& shp) {
  shp.SetDatum(DATUM_JGD2011);
  shp.SetCoordSystem(COORD_LATLON);
  shp.SetCoordUnit(UNIT_DEGREE);
}

// One polygon: a clockwise outer square of 5 points and a triangular hole of 4 points given clockwise too,
// so that the writer has to turn the hole.
void WriteTestPolygonWithHole(Shp& shp) {
  shp.SetGeomType(GEOM_POLYGON);
  shp.SetShapeType(SHPT_POLYGON);
  WriteTestDegrees(shp);
  const int outer = shp.AddPart(WriteTestPart(shptest::Square(0, 0, 10), 1));
  const int hole = shp.AddPart(WriteTestPart({{2, 2}, {2, 6}, {6, 2}, {2, 2}}, 1));
  ShpPolygon poly;
  poly.record = 1;
  // Holds the ids returned by AddPart, outer ring first. The 2 in ringsPerRegion says that both
  // rings belong to one region, which makes the second one a hole and not a separate outer ring.
  poly.rings = {outer, hole};
  poly.ringsPerRegion = {2};
  shp.AddPolygon(poly);
  shp.UpdateRecordExtents();
  shp.UpdateExtent();
  WriteTestNames(shp, {"lake"});
}

void WriteTestLines(Shp& shp, int count) {
  shp.SetGeomType(GEOM_LINE);
  shp.SetShapeType(SHPT_POLYLINE);
  WriteTestDegrees(shp);
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    shp.AddPart(WriteTestPart({{130.0 + i, 35.0}, {130.5 + i, 35.5}, {131.0 + i, 35.0}}, i));
    names.push_back("n" + std::to_string(i));
  }
  shp.UpdateExtent();
  WriteTestNames(shp, names);
}

}  // namespace

// Checks the written set in three ways: byte by byte, by reading it back with the same class, and
// through ogrinfo. The second could miss an error shared by reader and writer, which the other two
// would show.
TEST(ShpWrite, PolygonWithHoleIsOneRecordOfTwoPartsThatGdalReads) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "lake.shp";
  Shp shp;
  WriteTestPolygonWithHole(shp);
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(shp.Write(path.c_str()), FR_SUCCESS);
  EXPECT_TRUE(boxes.Boxes().empty());

  const std::string bytes = vntest::ReadFileBytes(path);
  // 100 bytes of file header, 8 of record header and 196 of content: type 4, box 32, two counts 8,
  // two part starts 8 and 9 points of 16 bytes, 144. The assertion also guards the fixed offsets
  // read below.
  ASSERT_EQ(bytes.size(), 100u + 8 + 196);
  EXPECT_EQ(WriteTestBe32(bytes, 0), 9994);
  // Lengths in the format count 16-bit words, so the 304 bytes of this file are stated as 152, and
  // the 196 bytes of content below as 98.
  EXPECT_EQ(WriteTestBe32(bytes, 24), static_cast<std::int32_t>(bytes.size() / 2));
  EXPECT_EQ(WriteTestLe32(bytes, 28), 1000);
  EXPECT_EQ(WriteTestLe32(bytes, 32), SHPT_POLYGON);
  EXPECT_EQ(WriteTestBe32(bytes, 100), 1);
  EXPECT_EQ(WriteTestBe32(bytes, 104), 98);
  EXPECT_EQ(WriteTestLe32(bytes, 108), SHPT_POLYGON);
  // The content starts at byte 108 with the type, followed by the box at 112, the part count at
  // 144, the point count at 148 and the part starts from 152. The points then begin at 160.
  EXPECT_EQ(WriteTestLe32(bytes, 144), 2);
  EXPECT_EQ(WriteTestLe32(bytes, 148), 9);
  EXPECT_EQ(WriteTestLe32(bytes, 152), 0);
  // Part starts are point indexes, not byte offsets: the hole begins after the 5 points of the
  // square.
  EXPECT_EQ(WriteTestLe32(bytes, 156), 5);
  // The hole now runs counter-clockwise: (2,2) (6,2) (2,6) (2,2).
  const std::size_t hole = 160 + 5 * 16;
  // The first point of a closed ring stays the same when the ring is reversed, so it is the second
  // one that shows the direction. It was (2,6) as given and must be (6,2) now.
  EXPECT_EQ(WriteTestLeDouble(bytes, hole + 16), 6.0);
  EXPECT_EQ(WriteTestLeDouble(bytes, hole + 24), 2.0);

  const std::string shx = vntest::ReadFileBytes(dir.Path() + "lake.shx");
  ASSERT_EQ(shx.size(), 108u);
  EXPECT_EQ(WriteTestBe32(shx, 24), 54);
  // The index entry gives the place of the record header in words, 50 for byte 100, and then the
  // same content length as that header.
  EXPECT_EQ(WriteTestBe32(shx, 100), 50);
  EXPECT_EQ(WriteTestBe32(shx, 104), 98);

  Shp back;
  ASSERT_EQ(back.Read(path.c_str(), true), FR_SUCCESS);
  ASSERT_EQ(back.PolygonCount(), 1);
  EXPECT_EQ(back.Polygon(1).RingCount(), 2);
  EXPECT_EQ(dbftest::Text(back.GetTable(), 1, 0), "lake");
  EXPECT_EQ(back.GetDatum(), DATUM_JGD2011);

  // Skipping leaves the test at once, so the checks that need no outside tool all come before this
  // line.
  if (!vntest::HaveOgrInfo()) GTEST_SKIP() << "ogrinfo is not installed";
  const std::string report = vntest::OgrInfoAll(path);
  EXPECT_NE(report.find("Feature Count: 1"), std::string::npos) << report;
  EXPECT_NE(report.find("NAME (String) = lake"), std::string::npos) << report;
  EXPECT_NE(report.find("POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,6 2,2 6,2 2))"), std::string::npos) << report;
  EXPECT_NE(report.find("JGD2011"), std::string::npos) << report;
}

// The middle one of three elements is deleted. The survivors must be numbered 1 and 2 without a
// gap, and each must keep its own table row.
TEST(ShpWrite, PointsAndLinesAreNumberedOverTheLiveElementsWithTheirRows) {
  struct Case {
    int geom;
    int type;
    int wordsPerRecord;
  };
  // A point takes 4 bytes of type and 16 of coordinates, 10 words. A line takes 4 of type, 48 for
  // its three points and 44 for box, counts and one part start: 96 bytes, 48 words.
  for (const Case c : {Case{GEOM_POINT, SHPT_POINT, 10}, Case{GEOM_LINE, SHPT_POLYLINE, (4 + 48 + 44) / 2}}) {
    SCOPED_TRACE(c.type);
    vntest::TempDir dir;
    const std::string path = dir.Path() + "a.shp";
    Shp shp;
    shp.SetGeomType(c.geom);
    shp.SetShapeType(c.type);
    WriteTestDegrees(shp);
    for (int i = 1; i <= 3; ++i) {
      if (c.geom == GEOM_POINT) {
        shp.AddPoint(ShpPoint{i == 2 ? ST_DELETED : 0, i, 130.0 + i, 35.0});
      } else {
        ShpPart e = WriteTestPart({{130.0 + i, 35.0}, {130.0 + i, 35.5}, {130.5 + i, 35.5}}, i);
        e.status = i == 2 ? ST_DELETED : 0;
        shp.AddPart(std::move(e));
      }
    }
    shp.UpdateExtent();
    WriteTestNames(shp, {"first", "second", "third"});
    ASSERT_EQ(shp.Write(path.c_str()), FR_SUCCESS);

    const std::string bytes = vntest::ReadFileBytes(path);
    const std::string shx = vntest::ReadFileBytes(dir.Path() + "a.shx");
    ASSERT_EQ(bytes.size(), 100u + 2 * (8 + 2 * static_cast<std::size_t>(c.wordsPerRecord)));
    ASSERT_EQ(shx.size(), 116u);
    // Byte offset of the second record header, just past the first record: 128 for points, which
    // the index must state as word 64.
    const std::size_t second = 100 + 8 + 2 * static_cast<std::size_t>(c.wordsPerRecord);
    EXPECT_EQ(WriteTestBe32(bytes, 100), 1);
    EXPECT_EQ(WriteTestBe32(bytes, second), 2);
    EXPECT_EQ(WriteTestBe32(bytes, second + 4), c.wordsPerRecord);
    EXPECT_EQ(WriteTestBe32(shx, 108), static_cast<std::int32_t>(second / 2));
    EXPECT_EQ(WriteTestBe32(shx, 112), c.wordsPerRecord);

    Shp back;
    ASSERT_EQ(back.Read(path.c_str(), true), FR_SUCCESS);
    EXPECT_EQ(back.GetTable().GetRecordCount(), 2);
    // Row 2 of the file is row 3 of the layer. Had the deleted element's row been written too,
    // "second" would stand here and the attributes would be shifted against the shapes.
    EXPECT_EQ(dbftest::Text(back.GetTable(), 2, 0), "third");
    if (c.geom == GEOM_POINT) {
      ASSERT_EQ(back.PointCount(), 2);
      EXPECT_EQ(back.Point(2).x, 133.0);
    } else {
      ASSERT_EQ(back.PartCount(), 2);
      // The last point of the third line, 130.5 + 3.
      EXPECT_EQ(back.Part(2).points[2].x, 133.5);
    }
  }
}

TEST(ShpWrite, AllDeletedElementsGiveEmptyFilesWithTheirTableAndProjection) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "gone.shp";
  Shp shp;
  WriteTestLines(shp, 2);
  shp.Part(1).status = ST_DELETED;
  shp.Part(2).status = ST_DELETED;
  ASSERT_EQ(shp.Write(path.c_str()), FR_SUCCESS);

  for (const char* name : {"gone.shp", "gone.shx"}) {
    const std::string bytes = vntest::ReadFileBytes(dir.Path() + name);
    ASSERT_EQ(bytes.size(), 100u) << name;
    // Only the header is left, and its length of 50 words counts the header itself.
    EXPECT_EQ(WriteTestBe32(bytes, 24), 50) << name;
  }
  Dbase table;
  ASSERT_EQ(table.ReadDbf((dir.Path() + "gone.dbf").c_str()), FR_SUCCESS);
  EXPECT_EQ(table.GetRecordCount(), 0);
  EXPECT_EQ(table.GetFieldCount(), 1);
  EXPECT_NE(vntest::ReadFileBytes(dir.Path() + "gone.prj").find("GCS_JGD_2011"), std::string::npos);
}

TEST(ShpWrite, ZAndMLayersAreWrittenTwoDimensionalOnlyAfterYes) {
  struct Case {
    int type;
    int answer;
    const char* question;  // null: refused without a question
    FileResult result;
    int typeAfter;
  };
  const Case cases[] = {
      {SHPT_POLYLINEM, vn::IDYES, "M値なしのシェープファイルとして保存しますが、実行しますか？", FR_SUCCESS, SHPT_POLYLINE},
      {SHPT_POLYLINEM, vn::IDNO, "M値なしのシェープファイルとして保存しますが、実行しますか？", FR_CANCELLED, SHPT_POLYLINEM},
      {SHPT_POLYLINEZ, vn::IDYES, "Z値なしのシェープファイルとして保存しますが、実行しますか？", FR_SUCCESS, SHPT_POLYLINE},
      {SHPT_POINTZ, vn::IDYES, "Z値なしのシェープファイルとして保存しますが、実行しますか？", FR_SUCCESS, SHPT_POINT},
      {SHPT_MULTIPOINT, vn::IDOK, nullptr, FR_CANCELLED, SHPT_MULTIPOINT},
      {SHPT_MULTIPATCH, vn::IDOK, nullptr, FR_CANCELLED, SHPT_MULTIPATCH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    vntest::TempDir dir;
    const std::string path = dir.Path() + "z.shp";
    Shp shp;
    WriteTestLines(shp, 1);
    if (c.type == SHPT_POINTZ) {
      shp.SetGeomType(GEOM_POINT);
      shp.AddPoint(ShpPoint{0, 1, 131.0, 35.0});
    }
    // Has to follow WriteTestLines, which sets the plain polyline type itself.
    shp.SetShapeType(c.type);
    vntest::ScopedMessageBoxes boxes;
    // The answer is set before Write, since the question comes up during that call.
    boxes.Answer(c.answer);
    EXPECT_EQ(shp.Write(path.c_str()), c.result);
    // Each case shows exactly one box, a question or a refusal. Asserted because the text of the
    // first box is read next.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    if (c.question) {
      EXPECT_EQ(boxes.Boxes()[0].text, vntest::Sj(c.question));
    } else {
      EXPECT_EQ(boxes.Boxes()[0].text,
                path + vntest::Sj("\n シェープタイプ ") + std::to_string(c.type) + vntest::Sj(" はサポートしていません。"));
    }
    // After a yes the layer in memory takes the two-dimensional type as well; after a no or a
    // refusal it keeps its own.
    EXPECT_EQ(shp.GetShapeType(), c.typeAfter);
    if (c.result == FR_SUCCESS) {
      EXPECT_EQ(WriteTestLe32(vntest::ReadFileBytes(path), 32), c.typeAfter);
    } else {
      EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "nothing may be written";
    }
  }
}

TEST(ShpWrite, Utf8LayerWritesItsTableInUtf8WithTheSameCodePage) {
  vntest::TempDir dir;
  shptest::WriteLineSet(dir, "in", {{130, 35}, {131, 36}});
  const std::string name = "川";  // UTF-8, as the ".cpg" says
  std::string value = name;
  // Pads to the field width in bytes, not characters: the one character takes 3 bytes in UTF-8, so
  // 5 spaces follow.
  value.resize(8, ' ');
  // The leading space is the flag of a record that is not deleted, which makes the record 9 bytes
  // long: 1 + 8.
  dir.Write("in.dbf", dbftest::File({dbftest::Descriptor("NAME", 'C', 8)}, {" " + value}, 9));
  dir.Write("in.cpg", "utf-8");
  Shp shp;
  ASSERT_EQ(shp.Read((dir.Path() + "in.shp").c_str(), true), FR_SUCCESS);
  ASSERT_TRUE(shp.IsUtf8());
  ASSERT_EQ(dbftest::Text(shp.GetTable(), 1, 0), vntest::Sj("川"));

  const std::string out = dir.Path() + "out.shp";
  ASSERT_EQ(shp.Write(out.c_str()), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "out.cpg"), "utf-8");
  // Searches the raw bytes, so it passes only if the text was converted back to UTF-8 on the way
  // out.
  EXPECT_NE(vntest::ReadFileBytes(dir.Path() + "out.dbf").find(name), std::string::npos);
  // The layer itself keeps its CP932 texts.
  EXPECT_EQ(dbftest::Text(shp.GetTable(), 1, 0), vntest::Sj("川"));
}

// An older set's ".cpg" and ".prj" go, or are rewritten, with the new files: left beside them they would
// make other programs read the new data in the old code page and coordinate system. They are found without
// regard to case, so no second one is added beside them; a failed write keeps them.
TEST(ShpWrite, TheOldCodePageAndProjectionGoOrAreReplacedWithTheSet) {
  struct Case {
    const char* name;
    const char* codePage;  // of the new layer
    bool knownSystem;      // the new layer's coordinate state has a ".prj" text
    bool fails;
    std::vector<std::string> files;  // the folder afterwards
    const char* cpg;                 // its ".cpg", or null
  };
  const Case cases[] = {
      {"neither known", "", false, false, {"set.dbf", "set.shp", "set.shx"}, nullptr},
      {"both known", "CP932", true, false, {"set.CPG", "set.PRJ", "set.dbf", "set.shp", "set.shx"}, "CP932"},
      {"failed write", "", false, true, {"set.CPG", "set.PRJ", "set.dbf", "set.shp", "set.shx"}, "UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string path = dir.Path() + "set.shp";
    {
      Shp old;
      WriteTestLines(old, 1);
      ASSERT_EQ(old.Write(path.c_str()), FR_SUCCESS);
    }
    // Replaced by an upper-case name so that the lookup without regard to case is put to the test.
    // The text names another coordinate system than the new layer's, so a leftover can be told
    // from a rewritten file.
    std::filesystem::remove(dir.Path() + "set.prj");
    dir.Write("set.PRJ", "PROJCS[\"WGS_1984_UTM_Zone_54N\"]");
    dir.Write("set.CPG", "UTF-8");

    Shp shp;
    WriteTestLines(shp, 2);
    shp.GetTable().SetText(1, 0, vntest::Sj("川").c_str());
    if (!c.knownSystem) shp.SetDatum(DATUM_NONE);
    shp.SetCodePageText(c.codePage);
    vntest::ScopedMessageBoxes boxes;
    FileResult result = FR_NONE;
    {
      // Only saving the ".shp" itself fails, and only in the case that asks for it. The inner
      // block ends the fault before the folder is examined.
      vntest::ScopedSaveFault fault([&](const std::string& target) { return c.fails && target == path; });
      result = shp.Write(path.c_str());
    }
    EXPECT_EQ(result, c.fails ? FR_WRITE_FAILED : FR_SUCCESS);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      files.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified. Sorting by byte value puts upper case first, which is why
    // "set.CPG" leads the expected lists.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.files);
    if (c.cpg) {
      EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "set.CPG"), c.cpg);
    }
    if (c.knownSystem && !c.fails) {
      EXPECT_NE(vntest::ReadFileBytes(dir.Path() + "set.PRJ").find("GCS_JGD_2011"), std::string::npos);
    }
    // Goes on with the next case instead of skipping the test, so the file checks run for every
    // case even without ogrinfo.
    if (c.fails || !vntest::HaveOgrInfo()) continue;
    // The new texts read in the new code page.
    const std::string report = vntest::OgrInfoAll(path);
    EXPECT_NE(report.find("NAME (String) = 川"), std::string::npos) << report;
  }
}

TEST(ShpWrite, AFailedWriteOfAnyFileKeepsTheWholeOldSet) {
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj"}) {
    SCOPED_TRACE(ext);
    vntest::TempDir dir;
    const std::string path = dir.Path() + "set.shp";
    {
      Shp old;
      WriteTestLines(old, 1);
      ASSERT_EQ(old.Write(path.c_str()), FR_SUCCESS);
    }
    std::vector<std::string> before;
    for (const char* e : {".shp", ".shx", ".dbf", ".prj"}) {
      before.push_back(vntest::ReadFileBytes(dir.Path() + "set" + e));
    }

    Shp shp;
    // Three lines against the old set's one, so a new ".shp", ".shx" or ".dbf" could not pass for
    // the old one.
    WriteTestLines(shp, 3);
    vntest::ScopedMessageBoxes boxes;
    FileResult result = FR_NONE;
    {
      const std::string failing = std::string("set") + ext;
      // Matches the end of the path, so that just one file of the set fails in each round.
      vntest::ScopedSaveFault fault([&](const std::string& target) { return target.ends_with(failing); });
      result = shp.Write(path.c_str());
    }
    // The caller reports it, as it does every writer's 12.
    EXPECT_EQ(result, FR_WRITE_FAILED);
    EXPECT_TRUE(boxes.Boxes().empty());
    std::size_t k = 0;
    for (const char* e : {".shp", ".shx", ".dbf", ".prj"}) {
      // Relies on this loop naming the extensions in the same order as the one that filled the
      // list.
      EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "set" + e), before[k++]) << e;
    }
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 4) << "no temporary file may stay behind";
  }
}

TEST(ShpWrite, ATableTheFormatCannotHoldLeavesNoShapesWithoutAttributes) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "wide.shp";
  Shp shp;
  WriteTestLines(shp, 1);
  // More fields than a ".dbf" header can state.
  std::vector<DbfFieldDef> defs;
  // The header states its own length in 16 bits, at most 65535. With 32 bytes per field, 2100
  // fields need 67200 bytes for the descriptors alone.
  for (int i = 0; i < 2100; ++i) defs.push_back(dbftest::Def(("F" + std::to_string(i)).c_str(), 'C', 1));
  // Replaces the table made by WriteTestLines, with one row for the one line.
  dbftest::Make(shp.GetTable(), defs, 1);
  vntest::ScopedMessageBoxes boxes;
  EXPECT_NE(shp.Write(path.c_str()), FR_SUCCESS);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  // The shapes by themselves could have been written, but the folder must stay empty: a table that
  // fails takes the whole set with it.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}
