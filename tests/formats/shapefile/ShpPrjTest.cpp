// The ".prj": names recognised into datum, coordinate kind, unit and zone; the texts written back.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "formats/shapefile/Shp.h"

namespace {

// The member order is relied on twice: StateOf and the rows of the case table both fill it by
// position. A row {1, 2, 2, 9, 0} is therefore datum 1, coordinate kind 2, unit 2, plane zone 9
// and no UTM zone.
struct PrjState {
  int datum;
  int kind;
  int unit;
  int planeZone;
  int utmZone;
};

PrjState StateOf(const Shp& s) {
  return {s.GetDatum(), s.GetCoordSystem(), s.GetCoordUnit(), s.GetPlaneZone(), s.GetUtmZone()};
}

// Two tests share this text: one appends a newline and reads it, the other compares the written
// file with it byte for byte. The writer must therefore add no line end.
const char* const kJgd2011Geogcs =
    "GEOGCS[\"GCS_JGD_2011\",DATUM[\"D_JGD_2011\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

}  // namespace

TEST(ShpPrj, NamesGiveTheCoordinateState) {
  struct Case {
    std::string line;
    FileResult result;
    PrjState state;
    int boxes;
  };
  // The brackets close both UNIT and the enclosing PROJCS. Rows without a UNIT entry expect unit
  // 0, because the unit is not inferred from a projected name.
  const std::string meter = ",UNIT[\"Meter\",1.0]]";
  // A zone that cannot be read, such as XX or Q, still succeeds and leaves zone 0. A southern UTM
  // name is refused, yet its datum, kind, unit and zone are set. A blank or a byte order mark
  // before the keyword succeeds with nothing recognised, while an empty file is unsupported.
  const Case cases[] = {
      {"PROJCS[\"Japan_Zone_IX\",GEOGCS[\"GCS_Tokyo\"]" + meter, FR_SUCCESS, {1, 2, 2, 9, 0}, 0},
      {"PROJCS[\"JGD2011_Japan_Zone_12\",GEOGCS[\"GCS_JGD_2011\"]" + meter, FR_SUCCESS, {3, 2, 2, 12, 0}, 0},
      {"PROJCS[\"JGD_2000_Japan_Zone_9\",GEOGCS[\"GCS_JGD_2000\"]]", FR_SUCCESS, {2, 2, 0, 9, 0}, 0},
      {"PROJCS[\"JGD2011_Japan_Plane_Rectangular_CS_XIX\"]", FR_SUCCESS, {3, 2, 0, 19, 0}, 0},
      {"PROJCS[\"WGS_1984_Japan_Zone_4\"]", FR_SUCCESS, {4, 2, 0, 4, 0}, 0},
      {"PROJCS[\"Japan_Zone_XX\"]", FR_SUCCESS, {1, 2, 0, 0, 0}, 0},
      {"PROJCS[\"Japan_Zone_Q\"]", FR_SUCCESS, {1, 2, 0, 0, 0}, 0},
      {"PROJCS[\"JGD_2011_UTM_Zone_54N\",GEOGCS[\"GCS_JGD_2011\"]" + meter, FR_SUCCESS, {3, 4, 2, 0, 54}, 0},
      {"PROJCS[\"Tokyo_UTM_Zone_9N\"]", FR_SUCCESS, {1, 4, 0, 0, 9}, 0},
      {"PROJCS[\"WGS_1984_UTM_Zone_54S\"]" + meter, FR_UNSUPPORTED_FORMAT, {4, 4, 2, 0, 54}, 1},
      {"PROJCS[\"NAD83_UTM_Zone_10N\"]", FR_UNSUPPORTED_FORMAT, {0, 0, 0, 0, 0}, 0},
      {std::string(kJgd2011Geogcs) + "\n", FR_SUCCESS, {3, 1, 1, 0, 0}, 0},
      {"GEOGCS[\"GCS_Tokyo\",DATUM[\"D_Tokyo\"]]", FR_SUCCESS, {1, 1, 0, 0, 0}, 0},
      {"GEOGCS[\"WGS 84\",UNIT[\"Degree\",0.0174532925199433]]", FR_SUCCESS, {4, 1, 1, 0, 0}, 0},
      {"GEOGCS[\"" + vntest::Sj("日本測地系2000[JGD2000]") + "\"]", FR_SUCCESS, {2, 1, 0, 0, 0}, 0},
      {"GEOGCS[\"GCS_North_American_1983\"]", FR_UNSUPPORTED_FORMAT, {0, 0, 0, 0, 0}, 0},
      {" GEOGCS[\"GCS_JGD_2011\"]", FR_SUCCESS, {0, 0, 0, 0, 0}, 0},
      {"\xEF\xBB\xBFGEOGCS[\"GCS_JGD_2011\"]", FR_SUCCESS, {0, 0, 0, 0, 0}, 0},
      {"", FR_UNSUPPORTED_FORMAT, {0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    vntest::TempDir dir;
    const std::string path = dir.Write("a.prj", c.line);
    vntest::ScopedMessageBoxes boxes;
    // Each row needs a new layer, so that a zero in the expected state means the text set nothing.
    Shp shp;
    EXPECT_EQ(shp.ReadPrjFile(path.c_str()), c.result);
    const PrjState s = StateOf(shp);
    EXPECT_EQ(s.datum, c.state.datum);
    EXPECT_EQ(s.kind, c.state.kind);
    EXPECT_EQ(s.unit, c.state.unit);
    EXPECT_EQ(s.planeZone, c.state.planeZone);
    EXPECT_EQ(s.utmZone, c.state.utmZone);
    ASSERT_EQ(static_cast<int>(boxes.Boxes().size()), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes.OnlyText(), vntest::Sj("南半球のUTM座標系に対応していません。"));
    }
  }
  Shp missing;
  EXPECT_EQ(missing.ReadPrjFile("/nonexistent/a.prj"), FR_CANNOT_OPEN);
}

TEST(ShpPrj, RomanZoneNumbers) {
  EXPECT_EQ(RomanZoneNumber("I"), 1);
  EXPECT_EQ(RomanZoneNumber("XIV"), 14);
  EXPECT_EQ(RomanZoneNumber("XIX"), 19);
  // Zones end at 19, so XX gives 0 although it is a proper numeral. Lower case gives 0 as well.
  EXPECT_EQ(RomanZoneNumber("XX"), 0);
  EXPECT_EQ(RomanZoneNumber("ix"), 0);
}

TEST(ShpPrj, TheGeographicJgd2011TextIsWrittenExactly) {
  vntest::TempDir dir;
  Shp shp;
  shp.SetDatum(DATUM_JGD2011);
  shp.SetCoordSystem(COORD_LATLON);
  const std::string path = dir.Path() + "a.prj";
  ASSERT_EQ(shp.WritePrjFile(path.c_str()), 1);
  EXPECT_EQ(vntest::ReadFileBytes(path), kJgd2011Geogcs);
}

// Every text written is read back into the same state; states no text can describe write nothing.
TEST(ShpPrj, WrittenTextsReadBack) {
  struct Case {
    int datum;
    int kind;
    int zone;
    double ymin;
    bool written;
  };
  // The rows that write nothing are datum 4 with a plane zone, plane zone 0, UTM with a negative
  // ymin, datum 0, and kind 3.
  const Case cases[] = {
      {1, 1, 0, 35, true},  {2, 1, 0, 35, true},  {4, 1, 0, 35, true},  {1, 2, 9, 0, true},   {3, 2, 19, 0, true},
      {2, 2, 1, 0, true},   {4, 2, 9, 0, false},  {3, 2, 0, 0, false},  {1, 4, 54, 10, true}, {3, 4, 53, 10, true},
      {4, 4, 60, 10, true}, {3, 4, 54, -1, false}, {0, 1, 0, 35, false}, {3, 3, 0, 35, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.datum << "/" << c.kind << "/" << c.zone);
    vntest::TempDir dir;
    Shp shp;
    shp.SetDatum(c.datum);
    shp.SetCoordSystem(c.kind);
    if (c.kind == COORD_PLANE) shp.SetPlaneZone(c.zone);
    if (c.kind == COORD_UTM) shp.SetUtmZone(c.zone);
    // For UTM the extent decides whether a text exists: the rows with ymin 10 are written, the one
    // with -1 is not.
    shp.SetExtent(MapRect{0, c.ymin, 1, c.ymin + 1});
    const std::string path = dir.Path() + "a.prj";
    ASSERT_EQ(shp.WritePrjFile(path.c_str()), c.written ? 1 : 0);
    EXPECT_EQ(vntest::ReadFileBytes(path).empty(), !c.written);
    if (!c.written) continue;
    Shp back;
    ASSERT_EQ(back.ReadPrjFile(path.c_str()), FR_SUCCESS);
    EXPECT_EQ(back.GetDatum(), c.datum);
    EXPECT_EQ(back.GetCoordSystem(), c.kind);
    // No unit was set before writing, so the text itself must carry the one that fits the kind.
    EXPECT_EQ(back.GetCoordUnit(), c.kind == COORD_LATLON ? UNIT_DEGREE : UNIT_METRE);
    EXPECT_EQ(c.kind == COORD_UTM ? back.GetUtmZone() : back.GetPlaneZone(), c.zone);
  }
}

TEST(ShpPrj, AFileThatCannotBeWrittenIsReported) {
  vntest::ScopedMessageBoxes boxes;
  Shp shp;
  shp.SetDatum(DATUM_JGD2011);
  shp.SetCoordSystem(COORD_LATLON);
  // The result is the same 0 as for a state with no text, so only the message tells that the file
  // could not be opened.
  EXPECT_EQ(shp.WritePrjFile("/nonexistent/folder/a.prj"), 0);
  EXPECT_EQ(boxes.OnlyText(), vntest::Sj("PROJECTION ファイル /nonexistent/folder/a.prj を開くことができません。"));
}
