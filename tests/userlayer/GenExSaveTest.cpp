// Saving the Shapefile-backed user layer: the live features with their edited DBF rows and the attribute
// file, written as one set that replaces the old files together or not at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "platform/Sjis.h"
#include "userlayer/GenEx.h"

namespace {

using shptest::Parts;
using shptest::ShpBytes;

// Geographic degrees on the JGD 2011 datum. The tests rely on both halves of it: the datum must
// come back from Read as DATUM_JGD2011, and the name GCS_JGD_2011 must turn up in a .prj that
// Write replaced.
constexpr const char* kSaveJgdPrj =
    "GEOGCS[\"GCS_JGD_2011\",DATUM[\"D_JGD_2011\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// Three features of the kind with the names "alpha", "beta", "gamma" in a text field "NAME" of 8.
std::string WriteSaveFixture(const vntest::TempDir& dir, int kind) {
  // The numbers are the shape type codes of the Shapefile format: 1 Point, 3 PolyLine, 5 Polygon.
  // A kind other than point or line falls through to polygon, here and in the loop below.
  ShpBytes b(kind == GEOM_POINT ? 1 : kind == GEOM_LINE ? 3 : 5);
  for (int i = 0; i < 3; ++i) {
    // The features stand one degree apart, at 139, 140 and 141, so the extent of a saved layer
    // shows which of them survived.
    const double x = 139.0 + i;
    if (kind == GEOM_POINT) {
      b.Point(x, 35.0 + 0.1 * i);
    } else if (kind == GEOM_LINE) {
      b.Shape(Parts{{{x, 35.0}, {x + 0.1, 35.1}}});
    } else {
      b.Shape(Parts{shptest::Square(x, 35.0, 0.1)});
    }
  }
  std::vector<std::string> records;
  for (const char* n : {"alpha", "beta", "gamma"}) {
    // A DBF record starts with its deletion mark, a blank for a live record, followed by the field
    // padded to its width. "alpha" becomes a blank, five letters and three blanks, which is the
    // record length of 9 given to the file below.
    std::string r = std::string(" ") + n;
    r.resize(9, ' ');
    records.push_back(r);
  }
  const std::string path = dir.Write("s.shp", b.Shp());
  dir.Write("s.shx", b.Shx());
  dir.Write("s.dbf", dbftest::File({dbftest::Descriptor("NAME", 'C', 8)}, records, 9));
  dir.Write("s.prj", kSaveJgdPrj);
  return path;
}

// The name of feature 1 becomes "edited" and feature 2 is deleted.
void EditFixture(GenEx& g) {
  g.Table().SetText(1, 0, "edited");
  // DeleteSelected works on the selection, so feature 2 has to be selected first. The status is
  // checked after both steps, because a selection that missed would leave three live features and
  // make the later counts misleading.
  g.MarkSelected(g.GetGeomType(), {2});
  ASSERT_EQ(g.GetFeatureStatus(2), ST_SELECTED);
  g.DeleteSelected(0);
  ASSERT_EQ(g.GetFeatureStatus(2), ST_DELETED);
}

// Maps each file name in the folder to its whole contents. Comparing two such maps finds a changed
// file, a missing one and an additional one in a single step, so a temporary file left behind
// counts as a difference too.
std::map<std::string, std::string> FolderBytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = vntest::ReadFileBytes(entry.path().string());
  }
  return files;
}

}  // namespace

TEST(GenExSave, DeletedFeaturesAreDroppedEditsKeptAndReopeningNumbersFromOne) {
  // Asked once, before the loop. Without ogrinfo the test still runs its own checks and leaves out
  // the ones made through GDAL.
  const bool gdal = vntest::HaveOgrInfo();
  for (int kind : {GEOM_POINT, GEOM_LINE, GEOM_POLYGON}) {
    SCOPED_TRACE(kind);
    vntest::TempDir dir;
    const std::string path = WriteSaveFixture(dir, kind);
    vntest::ScopedMessageBoxes boxes;
    {
      // The layer lives in its own block and is gone before the set is opened again, so what is
      // checked below can come from the files alone.
      GenEx g;
      ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
      EditFixture(g);
      ASSERT_EQ(g.Write(), FR_SUCCESS);
      EXPECT_EQ(g.GetJoinedPath(), dir.Path() + "s.dbf");
    }
    // Saving is expected to raise no message. A box that did appear becomes a failure carrying its
    // text, converted from Shift-JIS so that the test output is readable.
    for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".csv"}) {
      EXPECT_TRUE(std::filesystem::exists(dir.Path() + "s" + ext)) << ext;
    }

    GenEx back;
    ASSERT_EQ(back.Read(path.c_str()), FR_SUCCESS);
    // Three features less the deleted one. Shapes and table rows are counted separately, since a
    // row left behind for feature 2 would shift the names of those after it.
    ASSERT_EQ(back.GetRecordCount(), 2);
    ASSERT_EQ(back.Table().GetRecordCount(), 2);
    EXPECT_EQ(dbftest::Text(back.Table(), 1, 0), "edited");
    // Feature 3 moved up to number 2 and its row moved with it. Had the row of the deleted feature
    // been kept instead, "beta" would stand here.
    EXPECT_EQ(dbftest::Text(back.Table(), 2, 0), "gamma");
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(back.GetUserId(i), i);
      EXPECT_EQ(back.GetFeatureStatus(i), ST_NORMAL);
    }
    // The surviving third feature kept its place.
    MapRect box = back.GetExtent();
    EXPECT_NEAR(box.xmin, 139.0, 1e-9);
    // The third feature starts at 141.0. A point ends there, while lines and squares are 0.1 wide
    // and reach 141.1. If it had been lost, the limit would be 139.0 or 139.1.
    EXPECT_NEAR(box.xmax, kind == GEOM_POINT ? 141.0 : 141.1, 1e-9);
    EXPECT_EQ(back.GetDatum(), DATUM_JGD2011);
    // The attribute file beside it has one row per saved feature.
    const std::string csv = vntest::ReadFileBytes(dir.Path() + "s.csv");
    // Searching for the line break together with the number and the comma matches the start of a
    // row, not a digit somewhere inside one. The missing 3 shows that the rows are numbered by
    // saved features, not by the old ones.
    EXPECT_NE(csv.find("\r\n1,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n2,"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("\r\n3,"), std::string::npos) << csv;

    if (gdal) {
      const std::string report = vntest::OgrInfoAll(path);
      EXPECT_NE(report.find("Feature Count: 2"), std::string::npos) << report;
      EXPECT_NE(report.find("NAME (String) = edited"), std::string::npos) << report;
      EXPECT_NE(report.find("NAME (String) = gamma"), std::string::npos) << report;
      EXPECT_EQ(report.find("beta"), std::string::npos) << report;
      EXPECT_NE(report.find("JGD"), std::string::npos) << report;
    }
  }
}

TEST(GenExSave, AFailedWriteOfAnyFileKeepsEveryOldFileAndAddsNone) {
  struct Case {
    const char* failing;
    bool oldCsv;  // an attribute file from an earlier save is there
  };
  // Each case makes one file of the set fail, so the failure falls on different members of it.
  // Whichever one it is, the files that could have been written must not replace their old
  // versions.
  const Case cases[] = {
      {"s.shp", true}, {"s.shx", true}, {"s.dbf", true}, {"s.prj", true}, {"s.csv", true},
      // No attribute file may appear beside a Shapefile that kept its old contents.
      {"s.shp", false}, {"s.dbf", false}, {"s.csv", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.failing) + (c.oldCsv ? " with old .csv" : " without .csv"));
    vntest::TempDir dir;
    const std::string path = WriteSaveFixture(dir, GEOM_LINE);
    vntest::ScopedMessageBoxes boxes;
    if (c.oldCsv) {
      // An ordinary save produces the old .csv, as the fixture writes none. It has to be finished
      // before the snapshot is taken and before the fault is set up.
      GenEx first;
      ASSERT_EQ(first.Read(path.c_str()), FR_SUCCESS);
      ASSERT_EQ(first.Write(), FR_SUCCESS);
    }
    const std::map<std::string, std::string> before = FolderBytes(dir.Path());
    // Guards the setup: without this check a case could run with the wrong starting files and
    // still pass.
    ASSERT_EQ(before.count("s.csv"), c.oldCsv ? 1u : 0u);

    GenEx g;
    ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
    EditFixture(g);
    // Declared outside the block so that the result can be examined after the fault has been
    // lifted.
    FileResult result = FR_SUCCESS;
    {
      // The lambda holds a reference to this string, so it is declared before the fault and
      // therefore destroyed after it.
      const std::string failing = c.failing;
      vntest::ScopedSaveFault fault([&](const std::string& target) { return target.ends_with(failing); });
      result = g.Write();
    }
    EXPECT_NE(result, FR_SUCCESS);
    // The snapshot was taken before the edits, so an "edited" or a missing "beta" in the .dbf
    // would show here as well.
    EXPECT_EQ(FolderBytes(dir.Path()), before) << "old files kept byte for byte, no temporary file left";
    // Feature 2 is deleted in memory but still counted, so 3 means that the failed save did not
    // compact or renumber the layer.
    EXPECT_EQ(g.GetRecordCount(), 3) << "the layer itself is unchanged";
  }
}

TEST(GenExSave, ACopyThatCannotGoBackIntoItsZoneWritesNothing) {
  vntest::TempDir dir;
  const std::string path = WriteSaveFixture(dir, GEOM_POINT);
  vntest::ScopedMessageBoxes boxes;
  GenEx g;
  ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
  const std::map<std::string, std::string> before = FolderBytes(dir.Path());
  // Plane zone 9, but the coordinates are not degrees that the projection could take.
  ASSERT_TRUE(g.SetPlaneZone(9));
  // The coordinates stay at values such as 139 and 35, but are now declared to be metres. Together
  // with the plane zone set above this makes Write give up with FR_CANCELLED before it touches a
  // file.
  g.SetCoordUnit(UNIT_METRE);
  EXPECT_EQ(g.Write(), FR_CANCELLED);
  // Message texts are Shift-JIS while the literals here are UTF-8, hence the conversion before the
  // search.
  EXPECT_NE(boxes.OnlyText().find(vntest::Sj("の保存を中止しました。")), std::string::npos);
  EXPECT_EQ(FolderBytes(dir.Path()), before);
}

TEST(GenExSave, PlaneLayerGoesBackIntoItsZoneAndSavesAsAnotherSet) {
  vntest::TempDir dir;
  const std::string path = WriteSaveFixture(dir, GEOM_POINT);
  vntest::ScopedMessageBoxes boxes;
  GenEx g;
  ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
  // As the opener leaves a file of plane zone 9: degrees in memory, the zone kept.
  ASSERT_TRUE(g.SetPlaneZone(9));
  const std::string other = dir.Path() + "other.shp";
  // With a path given, Write creates a complete second set under that name, including its own
  // attribute file, next to the set the layer was read from.
  ASSERT_EQ(g.Write(other.c_str()), FR_SUCCESS);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "other.csv"));
  EXPECT_EQ(g.GetCoordSystem(), COORD_LATLON) << "only the copy written is projected";

  GenEx back;
  ASSERT_EQ(back.Read(other.c_str()), FR_SUCCESS);
  EXPECT_EQ(back.GetCoordSystem(), COORD_PLANE);
  EXPECT_EQ(back.GetPlaneZone(), 9);
  // The expected position is projected separately from the first fixture point, 139.0 and 35.0.
  // Features are numbered from 1 but this vector from 0, so Points()[1] is compared with
  // expected[0].
  const std::vector<MapPoint> expected = shptest::Projected({{139.0, 35.0}}, 9);  // the first point
  EXPECT_NEAR(back.Points()[1].x, expected[0].x, 1e-3);
  EXPECT_NEAR(back.Points()[1].y, expected[0].y, 1e-3);
}

TEST(GenExSave, ATableReadFromUtf8IsWrittenBackInUtf8) {
  // The ".cpg" says UTF-8 in any case.
  for (const char* codePage : {"UTF-8", "utf-8"}) {
    // Both spellings have to be recognised on reading, and the file must keep the spelling it had,
    // as the comparison of the .cpg below requires.
    SCOPED_TRACE(codePage);
    vntest::TempDir dir;
    ShpBytes b(1);
    b.Point(139.0, 35.0);
    b.Point(139.5, 35.5);
    const std::string path = dir.Write("u.shp", b.Shp());
    dir.Write("u.shx", b.Shx());
    std::string river = " 川";  // UTF-8, three bytes
    // The size counts bytes, not characters: the blank mark and three bytes for the character make
    // four, and five blanks fill the record up to 9.
    river.resize(9, ' ');
    dir.Write("u.dbf", dbftest::File({dbftest::Descriptor("NAME", 'C', 8)}, {river, " sea     "}, 9));
    dir.Write("u.cpg", codePage);
    vntest::ScopedMessageBoxes boxes;
    {
      GenEx g;
      ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
      // In memory the text is Shift-JIS whatever the file used. Reading converts it, and writing
      // has to convert it back.
      ASSERT_EQ(dbftest::Text(g.Table(), 1, 0), vntest::Sj("川"));
      ASSERT_EQ(g.Write(), FR_SUCCESS);
    }
    EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "u.cpg"), codePage);
    const std::string dbf = vntest::ReadFileBytes(dir.Path() + "u.dbf");
    EXPECT_NE(dbf.find("川"), std::string::npos);
    // Byte 29 of a DBF header names the code page of the texts. A Shift-JIS value there would
    // contradict the .cpg, and a program that trusts the header would garble the names.
    EXPECT_EQ(dbf[29], '\0') << "no Shift-JIS mark on UTF-8 texts";
    GenEx back;
    ASSERT_EQ(back.Read(path.c_str()), FR_SUCCESS);
    EXPECT_EQ(dbftest::Text(back.Table(), 1, 0), vntest::Sj("川"));
    EXPECT_EQ(dbftest::Text(back.Table(), 2, 0), "sea");
  }
}

// A number that was blank (NULL) in the file is written blank again unless it was edited; other programs
// read it as NULL, not 0.
TEST(GenExSave, BlankNumbersThatWereNotEditedStayBlank) {
  vntest::TempDir dir;
  ShpBytes b(1);
  for (int i = 0; i < 3; ++i) b.Point(139.0 + i, 35.0);
  const std::string path = dir.Write("n.shp", b.Shp());
  dir.Write("n.shx", b.Shx());
  // A record takes 14 bytes: the mark, 5 for CNT and 8 for AREA. The first and third are blank
  // throughout, while the second holds 7 and 1.50.
  dir.Write("n.dbf", dbftest::File({dbftest::Descriptor("CNT", 'N', 5), dbftest::Descriptor("AREA", 'N', 8, 2)},
                                   {std::string(14, ' '), std::string(" ") + "    7" + "    1.50", std::string(14, ' ')},
                                   14));
  dir.Write("n.prj", kSaveJgdPrj);
  vntest::ScopedMessageBoxes boxes;
  {
    GenEx g;
    ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
    // A blank number reads as 0, so the value alone cannot tell NULL from a real zero. Writing
    // must know whether the cell was edited.
    EXPECT_EQ(g.Table().GetInt(1, 0), 0);
    // Edits one cell of a blank record. AREA in the same record was not touched and has to stay
    // blank, so the rule applies to cells, not to whole rows.
    g.Table().SetText(3, 0, "3");
    ASSERT_EQ(g.Write(), FR_SUCCESS);
  }
  const std::string dbf = vntest::ReadFileBytes(dir.Path() + "n.dbf");
  // The records start at 97: a header of 32 bytes, two field descriptors of 32 each and one
  // terminator byte. Three records of 14 bytes follow. The size may be larger, because a DBF file
  // can close with an end mark.
  ASSERT_GE(dbf.size(), 97u + 3 * 14);
  EXPECT_EQ(dbf.substr(97, 3 * 14), std::string(" ") + "     " + "        " + " " + "    7" + "    1.50" + " " +
                                        "    3" + "        ");
  // The byte comparison above has run by now, so a machine without ogrinfo still tests the written
  // file and skips just the view of another program.
  if (!vntest::HaveOgrInfo()) GTEST_SKIP() << "ogrinfo is not installed";
  const std::string report = vntest::OgrInfoAll(path);
  EXPECT_NE(report.find("CNT (Integer) = (null)"), std::string::npos) << report;
  EXPECT_NE(report.find("CNT (Integer) = 3"), std::string::npos) << report;
  EXPECT_NE(report.find("AREA (Real) = 1.5"), std::string::npos) << report;
  EXPECT_EQ(report.find("CNT (Integer) = 0"), std::string::npos) << report;
}

// Saved as another set over older files: its ".cpg" and ".prj" go or are rewritten with the new files.
TEST(GenExSave, SavingOverAnotherSetReplacesOrRemovesItsCodePageAndProjection) {
  vntest::TempDir dir;
  const std::string path = WriteSaveFixture(dir, GEOM_POINT);
  const std::string other = dir.Path() + "o.shp";
  // Leftovers of an older set with the same name. If the .cpg stayed, the Shift-JIS names would be
  // decoded as UTF-8; if the .prj stayed, degrees would be taken for projected coordinates.
  dir.Write("o.cpg", "UTF-8");
  dir.Write("o.prj", "PROJCS[\"WGS_1984_UTM_Zone_54N\"]");
  vntest::ScopedMessageBoxes boxes;
  GenEx g;
  ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
  // The name needs a character outside ASCII, because plain letters have the same bytes in
  // Shift-JIS and UTF-8 and would hide a wrong code page.
  g.Table().SetText(1, 0, vntest::Sj("川").c_str());
  ASSERT_EQ(g.Write(other.c_str()), FR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "o.cpg")) << "the layer has no code page of its own";
  EXPECT_NE(vntest::ReadFileBytes(dir.Path() + "o.prj").find("GCS_JGD_2011"), std::string::npos);
  GenEx back;
  ASSERT_EQ(back.Read(other.c_str()), FR_SUCCESS);
  EXPECT_EQ(dbftest::Text(back.Table(), 1, 0), vntest::Sj("川"));
  if (!vntest::HaveOgrInfo()) GTEST_SKIP() << "ogrinfo is not installed";
  const std::string report = vntest::OgrInfoAll(other);
  // Finding the character in UTF-8 in the report shows that GDAL decoded the table properly
  // although no .cpg is there to help it.
  EXPECT_NE(report.find("NAME (String) = 川"), std::string::npos) << report;
  EXPECT_NE(report.find("JGD"), std::string::npos) << report;
}
