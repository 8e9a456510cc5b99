// Tokyo-datum Shapefiles converted to JGD2011 (degrees and plane zones, into another folder or over
// themselves), and Shapefile layers filled from a layer of the user's own features for export.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "DbfTestUtil.h"
#include "ShpTestUtil.h"
#include "TestSupport.h"
#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpFeatureSource.h"
#include "geodesy/GSConv.h"
#include "geodesy/ProjGK.h"
#include "view/track/GeomKind.h"

using shptest::Parts;
using shptest::ShpBytes;

namespace {

// A plain geographic system with no PROJCS around it, so it goes with coordinates stored as
// degrees of longitude and latitude.
const char* const kTokyoDegreesPrj =
    "GEOGCS[\"GCS_Tokyo\",DATUM[\"D_Tokyo\",SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// The same Tokyo GEOGCS nested in a projected system in metres. The PROJECTION entry has no
// parameters behind it, so the zone number stands only in the name Japan_Zone_9.
const char* const kTokyoZone9Prj =
    "PROJCS[\"Japan_Zone_9\",GEOGCS[\"GCS_Tokyo\",DATUM[\"D_Tokyo\",SPHEROID[\"Bessel_1841\",6377397.155,"
    "299.1528128]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "UNIT[\"Meter\",1.0]]";

// x is longitude and y latitude. The first point has the smallest x, the value the box check
// relies on, and the points do not lie on one line.
const std::vector<MapPoint> kTokyoDegrees = {{139.70, 35.60}, {139.75, 35.65}, {139.80, 35.62}};

// A ".dbf" of one text field "NAME".
std::string ConvertTestNames(const std::vector<std::string>& names) {
  std::vector<std::string> rows;
  // Taken by value because each name is padded in place. "first" becomes "first   " (8 bytes), and
  // the leading blank is the record's flag byte, which gives the record length of 9 passed below.
  // A name over 8 bytes would be cut by resize.
  for (std::string v : names) {
    v.resize(8, ' ');
    rows.push_back(" " + v);
  }
  return dbftest::File({dbftest::Descriptor("NAME", 'C', 8)}, rows, 9);
}

// name.shp/.shx/.dbf/.prj: two PolyLine records with rows "first" and "second".
std::string WriteTokyoLines(const vntest::TempDir& dir, const std::string& name, const std::vector<MapPoint>& pts,
                            const char* prj) {
  ShpBytes b(SHPT_POLYLINE);
  b.Shape(Parts{pts});
  // The second record joins the first and last points only, so the points given must number at
  // least three. It makes the part count differ from one and gives the second table row a shape of
  // its own.
  b.Shape(Parts{{pts[0], pts[2]}});
  const std::string path = dir.Write(name + ".shp", b.Shp());
  dir.Write(name + ".shx", b.Shx());
  dir.Write(name + ".dbf", ConvertTestNames({"first", "second"}));
  dir.Write(name + ".prj", prj);
  return path;
}

// Projects degrees into plane zone 9 on the given ellipsoid. The conversion test calls it twice:
// with "BESSEL" to make the Tokyo input and with "GRS80" to make the expected JGD2011 output.
// Datum and zone are set before Setup(), and Setup() runs before the first point is projected.
std::vector<MapPoint> ConvertTestProject(const std::vector<MapPoint>& degrees, const char* ellipsoid) {
  ProjGK proj;
  proj.SetDatum(ellipsoid);
  proj.SetPlaneZone(9);
  proj.Setup();
  std::vector<MapPoint> out;
  for (const MapPoint& p : degrees) {
    double x = 0, y = 0;
    // LonLatToXY is given radians, longitude first, hence the factor pi / 180 on both coordinates.
    proj.LonLatToXY(p.x * std::numbers::pi / 180, p.y * std::numbers::pi / 180, x, y);
    out.push_back({x, y});
  }
  return out;
}

// Gives the expected positions in degrees, using the shift that points take when no grids are
// loaded. The results match a conversion only while the fixture's UnloadGrids() is in force.
std::vector<MapPoint> ThreeParameterShifted(const std::vector<MapPoint>& tokyo) {
  std::vector<MapPoint> out;
  for (const MapPoint& p : tokyo) out.push_back(GSConv::ThreeParameterShift(p.x, p.y));
  return out;
}

}  // namespace

// Named outside the anonymous namespace: the tests derive from it.
class ShpConvertFiles : public ::testing::Test {
 protected:
  // Without grids every point takes the three-parameter shift.
  void SetUp() override { GSConv::UnloadGrids(); }
};

// Runs the degree and the plane converter on the same ground points, then reads the new set back
// to check datum, rows, coordinates and box. Input and output have separate folders, so whatever
// is found in the output folder was put there by the conversion or by the test's own ".cpg".
TEST_F(ShpConvertFiles, TokyoFilesBecomeJgd2011WithTheirRows) {
  struct Case {
    const char* name;
    bool plane;
  };
  for (const Case c : {Case{"degrees", false}, Case{"zone 9", true}}) {
    SCOPED_TRACE(c.name);
    vntest::TempDir in, out;
    // The plane input is projected from kTokyoDegrees, so both cases describe the same places and
    // the expected values below can start from the same degrees.
    const std::vector<MapPoint> source = c.plane ? ConvertTestProject(kTokyoDegrees, "BESSEL") : kTokyoDegrees;
    const std::string from = WriteTokyoLines(in, "roads", source, c.plane ? kTokyoZone9Prj : kTokyoDegreesPrj);
    const std::string to = out.Path() + "roads.shp";
    // A code page of an older set there goes with it: the input has none.
    out.Write("roads.cpg", "UTF-8");
    // Captures message boxes from here on, so the test can require that a successful conversion
    // shows none.
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(c.plane ? Shp::ConvertPlaneFileToJgd(from.c_str(), to.c_str())
                        : Shp::ConvertLatLonFileToJgd(from.c_str(), to.c_str()));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(std::filesystem::exists(out.Path() + "roads.cpg"));

    const std::string prj = vntest::ReadFileBytes(out.Path() + "roads.prj");
    EXPECT_NE(prj.find("GCS_JGD_2011"), std::string::npos) << prj;
    // Compares two booleans: the plane case must keep its zone name in the new ".prj", and the
    // degree case must not gain one.
    EXPECT_EQ(prj.find("Japan_Zone_9") != std::string::npos, c.plane) << prj;
    Shp back;
    ASSERT_EQ(back.Read(to.c_str(), true), FR_SUCCESS);
    EXPECT_EQ(back.GetDatum(), DATUM_JGD2011);
    // Parts and table records are numbered from 1 and table fields from 0, so Text(table, 1, 0) is
    // the first record's NAME. The counts are asserted first because the lines below index by
    // them.
    ASSERT_EQ(back.PartCount(), 2);
    ASSERT_EQ(back.GetTable().GetRecordCount(), 2);
    EXPECT_EQ(dbftest::Text(back.GetTable(), 1, 0), "first");
    EXPECT_EQ(dbftest::Text(back.GetTable(), 2, 0), "second");

    // The shift works on degrees, so the plane expectation is built in two steps: shift the
    // degrees, then project them on the new ellipsoid. Projecting the unshifted degrees on GRS80
    // would leave out the datum change.
    const std::vector<MapPoint> shifted = ThreeParameterShifted(kTokyoDegrees);
    const std::vector<MapPoint> expected = c.plane ? ConvertTestProject(shifted, "GRS80") : shifted;
    // One millimetre for metres. For degrees, 1e-9 is about 0.1 mm on the ground, as one degree of
    // latitude is about 111 km. The movement check below uses limits of like size in both units:
    // 0.001 degree is roughly 100 m.
    const double tolerance = c.plane ? 1e-3 : 1e-9;
    ASSERT_EQ(back.Part(1).PointCount(), 3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(back.Part(1).points[k].x, expected[k].x, tolerance) << k;
      EXPECT_NEAR(back.Part(1).points[k].y, expected[k].y, tolerance) << k;
      // The datum shift is hundreds of metres: the points really moved.
      EXPECT_GT(std::abs(back.Part(1).points[k].x - source[k].x) + std::abs(back.Part(1).points[k].y - source[k].y),
                c.plane ? 100.0 : 1e-3);
    }
    // The part's box must be worked out from the moved points; one carried over from the input
    // would miss by far more than the tolerance.
    EXPECT_NEAR(back.Part(1).box.xmin, std::min({expected[0].x, expected[1].x, expected[2].x}), tolerance);
  }
}

// Each converter gets a ".prj" of the kind it handles, degrees for one and zone 9 for the other,
// so the shape type is what is left to cause the refusal. The captured boxes are not examined; the
// test fixes only the result and the empty output folder.
TEST_F(ShpConvertFiles, MultiPointFilesAreRefusedWithoutWriting) {
  vntest::TempDir in, out;
  ShpBytes b(SHPT_MULTIPOINT);
  b.MultiPoint(kTokyoDegrees);
  const std::string from = in.Write("m.shp", b.Shp());
  in.Write("m.shx", b.Shx());
  in.Write("m.dbf", ConvertTestNames({"one"}));
  const std::string to = out.Path() + "m.shp";
  {
    in.Write("m.prj", kTokyoDegreesPrj);
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(Shp::ConvertLatLonFileToJgd(from.c_str(), to.c_str()));
  }
  {
    // Replaces the degree ".prj" from the block above; the other input files stay as they were.
    in.Write("m.prj", kTokyoZone9Prj);
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(Shp::ConvertPlaneFileToJgd(from.c_str(), to.c_str()));
  }
  EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
}

// Input and output are one path here, so a half-finished save would destroy the user's data. The
// first attempt fails on the ".dbf" and must leave the four files byte for byte as they were; the
// second runs without the fault and must replace them.
TEST_F(ShpConvertFiles, ConvertingOverTheInputReplacesItOnlyWhenTheNewSetIsComplete) {
  vntest::TempDir dir;
  const std::string path = WriteTokyoLines(dir, "own", kTokyoDegrees, kTokyoDegreesPrj);
  std::vector<std::string> before;
  for (const char* e : {".shp", ".shx", ".dbf", ".prj"}) {
    // Saved in the order .shp, .shx, .dbf, .prj. The comparison loop below walks the same list
    // with k, so the two lists must stay in step.
    before.push_back(vntest::ReadFileBytes(dir.Path() + "own" + e));
  }
  {
    vntest::ScopedMessageBoxes boxes;
    // Only saves whose target ends in ".dbf" fail; the others go through, which is what could
    // leave a mixed set. The fault ends with this block, so the second conversion is not affected.
    vntest::ScopedSaveFault fault([](const std::string& target) { return target.ends_with(".dbf"); });
    EXPECT_FALSE(Shp::ConvertLatLonFileToJgd(path.c_str(), path.c_str()));
    // The single box names the ".shp" path the caller gave, not the ".dbf" that failed, followed
    // by a blank line and the reason.
    EXPECT_EQ(boxes.OnlyText(), path + "\n\n" + FileResultText(FR_WRITE_FAILED) + "\n");
  }
  std::size_t k = 0;
  for (const char* e : {".shp", ".shx", ".dbf", ".prj"}) {
    EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "own" + e), before[k++]) << e;
  }

  ASSERT_TRUE(Shp::ConvertLatLonFileToJgd(path.c_str(), path.c_str()));
  EXPECT_NE(vntest::ReadFileBytes(dir.Path() + "own.prj").find("GCS_JGD_2011"), std::string::npos);
  Shp back;
  ASSERT_EQ(back.Read(path.c_str(), true), FR_SUCCESS);
  EXPECT_EQ(back.GetTable().GetRecordCount(), 2);
  // The expected value is one shift from the original 139.70, 35.60. Had the failed attempt
  // already moved the points, this run would have moved them a second time.
  EXPECT_NEAR(back.Part(1).points[0].x, GSConv::ThreeParameterShift(139.70, 35.60).x, 1e-9);
}

// ---- Layers filled from the user's own features ------------------------------------------------------------

namespace {

// The nine standard item names (kind 0) in CP932.
std::vector<std::string> StandardNames() {
  std::vector<std::string> names;
  for (const char* n : {"タイトル", "登録日", "登録者", "キーワード", "内容", "画像ファイル", "リンクファイル", "備考", "更新日"}) {
    names.push_back(vntest::Sj(n));
  }
  return names;
}

// A feature source held in plain vectors that a test fills directly. Record numbers start at 1, so
// each getter subtracts one, with no range check. Deleted lines and polygons still count as
// records, but their getter returns false. GetLine and GetAttributeText hand out pointers into the
// vectors, so these must not change while a caller uses the results.
class FakeFeatures : public ShpFeatureSource {
 public:
  struct Line {
    bool live = true;
    int userId = 0;
    std::vector<MapPoint> points;
    double length = 0.0;
  };
  struct Polygon {
    bool live = true;
    PolygonFeature feature;
  };

  PuxData layer;
  std::vector<PointFeature> points;
  std::vector<Line> lines;
  std::vector<Polygon> polygons;
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> texts;  // per feature of the layer's kind, per field

  const PuxData& Layer() const override { return layer; }
  int PointRecordCount() const override { return static_cast<int>(points.size()); }
  int LineRecordCount() const override { return static_cast<int>(lines.size()); }
  int PolygonRecordCount() const override { return static_cast<int>(polygons.size()); }
  bool GetPoint(int i, PointFeature& out) const override {
    out = points[static_cast<std::size_t>(i - 1)];
    return true;
  }
  bool GetLine(int i, LineFeature& out) const override {
    const Line& l = lines[static_cast<std::size_t>(i - 1)];
    if (!l.live) return false;
    out.userId = l.userId;
    // Borrowed from the stored line, not copied: the pointer is good only until that line's points
    // or the lines vector change.
    out.points = l.points.data();
    out.pointCount = static_cast<int>(l.points.size());
    out.extent = shptest::BoxOf(l.points);
    // Colour 0x0000FF and line style 3 are the same for every line; the tests expect these numbers
    // in the exported colour and style columns.
    out.color = 0x0000FF;
    out.lineStyle = 3;
    out.length = l.length;
    return true;
  }
  bool GetPolygon(int i, PolygonFeature& out) const override {
    const Polygon& p = polygons[static_cast<std::size_t>(i - 1)];
    if (!p.live) return false;
    out = p.feature;
    return true;
  }
  // Appends to the caller's vector without clearing it, as MeasureFieldWidths does with the
  // widths.
  void GetFieldNames(std::vector<std::string>& out) const override {
    out.insert(out.end(), names.begin(), names.end());
  }
  void MeasureFieldWidths(std::vector<int>& widths) const override {
    // A field's width is the byte length of its longest text or of its name, whichever is larger.
    // "タイトル" takes 8 bytes in CP932, so a 6-byte title still gives 8. Rows too short to reach the
    // field are skipped.
    for (std::size_t f = 0; f < names.size(); ++f) {
      int w = static_cast<int>(names[f].size());
      for (const auto& row : texts) {
        if (f < row.size()) w = std::max(w, static_cast<int>(row[f].size()));
      }
      widths.push_back(w);
    }
  }
  // Features count from 1 and fields from 0. A field past the end of its row gives nullptr, so a
  // test need list only the texts it cares about, but each feature asked for must have a row, even
  // an empty one.
  const char* GetAttributeText(int feature, int field) const override {
    const auto& row = texts[static_cast<std::size_t>(feature - 1)];
    return static_cast<std::size_t>(field) < row.size() ? row[static_cast<std::size_t>(field)].c_str() : nullptr;
  }
};

void AddFakeLine(FakeFeatures& src, int userId, std::vector<MapPoint> pts, double length = 0.0, bool live = true) {
  src.lines.push_back({live, userId, std::move(pts), length});
}

std::vector<std::string> ColumnNames(const Dbase& table) {
  std::vector<std::string> out;
  table.GetFieldNames(out);
  return out;
}

}  // namespace

// Checks the column order: UserID, the attribute fields, then columns that depend on geometry and
// attribute kind. In the "lines kind 0" case that makes 1 + 9 + 3 = 13 columns, with the tail
// starting at column 10.
TEST(ShpCreateFromGen, ColumnsFollowTheGeometryAndAttributeKind) {
  struct Case {
    const char* name;
    int geom;
    int attrKind;
    std::vector<const char*> tail;  // the columns after UserID and the attribute fields
    std::vector<double> values;     // the feature's values in them
    int fields;
  };
  const Case cases[] = {
      {"lines kind 0", GEOM_LINE, 0, {"表示色", "線種", "距離(m)"}, {0x0000FF, 3, 1234.4}, 9},
      {"polygons kind 0",
       GEOM_POLYGON,
       0,
       {"表示色", "塗り", "境界線色", "境界線", "面積(m2)", "周長(m)"},
       {0xFF0000, 4, 0x00FF00, 2, 5.6e9, 3.1e5},
       9},
      {"points kind 0", GEOM_POINT, 0, {"表示色", "記号"}, {0x00FF00, 12}, 9},
      {"lines kind 2", GEOM_LINE, 2, {"表示色", "線種"}, {0x0000FF, 3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFeatures src;
    src.layer.SetGeomType(c.geom);
    src.layer.SetAttrLayout(c.attrKind);
    if (c.fields > 0) src.names = StandardNames();
    // Only the first field has a text; for the other standard names GetAttributeText returns
    // nullptr.
    src.texts = {{vntest::Sj("表題")}};
    if (c.geom == GEOM_POINT) src.points.push_back({7, 139.0, 35.0, 0x00FF00, 12});
    // Added in all cases because the polygon below uses it as its ring, hence the closed outline.
    // In the point case it is a stray line that must not add a row: the record count must still be
    // 1.
    AddFakeLine(src, 7, {{139, 35}, {139, 36}, {140, 36}, {139, 35}}, 1234.4);
    if (c.geom == GEOM_POLYGON) {
      FakeFeatures::Polygon p;
      p.feature.userId = 7;
      // Rings are named by line record number, so 1 is the line just added.
      p.feature.rings = {1};
      p.feature.fillColor = 0xFF0000;
      p.feature.fillPattern = 4;
      p.feature.borderColor = 0x00FF00;
      p.feature.borderLine = 2;
      p.feature.area = 5.6e9;
      p.feature.perimeter = 3.1e5;
      src.polygons.push_back(p);
    }
    Shp shp;
    shp.CreateFromGen(src);
    const std::vector<std::string> columns = ColumnNames(shp.GetTable());
    ASSERT_EQ(columns.size(), 1u + c.fields + c.tail.size());
    EXPECT_EQ(columns[0], "UserID");
    if (c.fields > 0) {
      EXPECT_EQ(columns[1], vntest::Sj("タイトル"));
      // Cut to 10 bytes between characters.
      EXPECT_EQ(columns[7], vntest::Sj("リンクファ"));
    }
    ASSERT_EQ(shp.GetTable().GetRecordCount(), 1);
    for (std::size_t k = 0; k < c.tail.size(); ++k) {
      const int column = 1 + c.fields + static_cast<int>(k);
      EXPECT_EQ(columns[static_cast<std::size_t>(column)], vntest::Sj(c.tail[k])) << k;
      // Read from the table in memory, before any write, so the distance 1234.4 still has its
      // fraction.
      EXPECT_EQ(shp.GetTable().GetDouble(1, column), c.values[k]) << k;
    }
    EXPECT_EQ(shp.GetTable().GetInt(1, 0), 7);
    if (c.fields > 0) {
      EXPECT_EQ(dbftest::Text(shp.GetTable(), 1, 1), vntest::Sj("表題"));
    }
  }
}

// Writes the layer and checks the ".dbf" as read back, so field widths and rounding are those of
// the file. The two cases show the UserID width: 1234567 needs 7 digits, while 42 still gets 6.
TEST(ShpCreateFromGen, TheWrittenTableHoldsWidthsAndValues) {
  struct Case {
    int maxUserId;
    int idLength;
  };
  for (const Case c : {Case{1234567, 7}, Case{42, 6}}) {
    SCOPED_TRACE(c.maxUserId);
    FakeFeatures src;
    src.layer.SetGeomType(GEOM_LINE);
    src.layer.SetAttrLayout(0);
    src.layer.SetDatum(DATUM_JGD2011);
    src.layer.SetCoordSystem(COORD_LATLON);
    src.layer.SetCoordUnit(UNIT_DEGREE);
    src.names = StandardNames();
    src.texts = {{vntest::Sj("一本目")}, {}, {"third"}};
    AddFakeLine(src, 3, {{139, 35}, {139.5, 35.5}}, 70250.6);
    // A deleted line between two live ones. The second exported row must therefore take its values
    // from source feature 3, with the text "third", and not from the empty second row of texts.
    AddFakeLine(src, c.maxUserId + 1, {{139, 35}, {140, 35}}, 1.0, false);
    AddFakeLine(src, c.maxUserId, {{140, 35}, {140, 36}}, 123456789.4);
    Shp shp;
    shp.CreateFromGen(src);
    ASSERT_EQ(shp.PartCount(), 2);

    vntest::TempDir dir;
    const std::string path = dir.Path() + "export.shp";
    ASSERT_EQ(shp.Write(path.c_str()), FR_SUCCESS);
    Dbase table;
    ASSERT_EQ(table.ReadDbf((dir.Path() + "export.dbf").c_str()), FR_SUCCESS);
    ASSERT_EQ(table.GetRecordCount(), 2);
    // UserID, nine attribute fields and three line columns: colour is field 10, line style 11 and
    // distance 12.
    ASSERT_EQ(table.GetFieldCount(), 13);
    EXPECT_EQ(table.GetField(0)->length, c.idLength);
    EXPECT_EQ(table.GetField(1)->type, 'C');
    EXPECT_EQ(table.GetField(1)->length, 8);  // "タイトル" is longer than every title
    const DbfFieldDef* length = table.GetField(12);
    EXPECT_EQ(length->type, 'N');
    EXPECT_EQ(length->decimals, 0);
    EXPECT_EQ(length->length, 9);  // "123456789"
    EXPECT_EQ(dbftest::Text(table, 1, 0), "3");
    EXPECT_EQ(dbftest::Text(table, 2, 0), std::to_string(c.maxUserId));
    EXPECT_EQ(dbftest::Text(table, 1, 1), vntest::Sj("一本目"));
    EXPECT_EQ(dbftest::Text(table, 2, 1), "third");
    EXPECT_EQ(table.GetInt(1, 10), 0x0000FF);
    EXPECT_EQ(table.GetInt(1, 11), 3);
    // 70250.6 is rounded to a whole number, not cut, because the field has no decimals.
    EXPECT_EQ(table.GetDouble(1, 12), 70251.0);
    EXPECT_NE(vntest::ReadFileBytes(dir.Path() + "export.prj").find("GCS_JGD_2011"), std::string::npos);
  }
}

// Each text field is as wide as its longest text: a long Japanese text in a later field is written whole,
// whatever the widths of the fields before it.
TEST(ShpCreateFromGen, ALongTextInALaterFieldKeepsItsWholeWidth) {
  FakeFeatures src;
  src.layer.SetGeomType(GEOM_LINE);
  src.layer.SetAttrLayout(0);
  src.names = {"A", "B", "C"};
  const std::string longText = vntest::Sj("とても長い日本語の説明文");  // 24 bytes
  src.texts = {{"x", vntest::Sj("短い"), longText}};
  AddFakeLine(src, 1, {{139, 35}, {139.5, 35.5}});
  Shp shp;
  shp.CreateFromGen(src);
  vntest::TempDir dir;
  const std::string path = dir.Path() + "long.shp";
  ASSERT_EQ(shp.Write(path.c_str()), FR_SUCCESS);
  Dbase table;
  ASSERT_EQ(table.ReadDbf((dir.Path() + "long.dbf").c_str()), FR_SUCCESS);
  // The table's field number is the source's plus one, because UserID comes first. The widths 1, 4
  // and 24 all differ, so a width taken from the wrong field would show here or as a cut text
  // below.
  EXPECT_EQ(table.GetField(1)->length, 1);
  EXPECT_EQ(table.GetField(2)->length, 4);
  EXPECT_EQ(table.GetField(3)->length, 24);
  EXPECT_EQ(dbftest::Text(table, 1, 1), "x");
  EXPECT_EQ(dbftest::Text(table, 1, 2), vntest::Sj("短い"));
  EXPECT_EQ(dbftest::Text(table, 1, 3), longText);
}

TEST(ShpCreateFromGen, RoadRouteLayersKeepTheSectionLengthAsANumber) {
  FakeFeatures src;
  src.layer.SetGeomType(GEOM_LINE);
  src.layer.SetAttrLayout(1);
  for (int i = 0; i < 12; ++i) src.names.push_back("R" + std::to_string(i));
  // The fourth text is deliberately not numeric. Table field 4 must hold the line's own length,
  // 812.7, in its place, while the field before it keeps its text "c".
  src.texts = {{"a", "b", "c", "not a number"}};
  AddFakeLine(src, 1, {{139, 35}, {139.5, 35.5}}, 812.7);
  Shp shp;
  shp.CreateFromGen(src);
  const Dbase& t = shp.GetTable();
  ASSERT_EQ(t.GetFieldCount(), 15);  // UserID, twelve names, colour, line style
  EXPECT_TRUE(t.IsNumericField(4));
  EXPECT_EQ(t.GetField(4)->length, 8);
  EXPECT_EQ(t.GetDouble(1, 4), 812.7);
  EXPECT_EQ(dbftest::Text(t, 1, 3), "c");
}

// Follows a polygon with a hole from the source through a written file and back. It checks that
// deleted records are left out, that loose lines are reported in one box, and that the rings come
// out turning the right way.
TEST(ShpCreateFromGen, PolygonLayersExportTheirPolygonsAndReportLooseLinesOnce) {
  FakeFeatures src;
  src.layer.SetGeomType(GEOM_POLYGON);
  src.layer.SetAttrLayout(2);
  // Lines 1 and 4 are loose, line 2 deleted; the polygon's rings are lines 3 (outer) and 5 (hole), both
  // turning the wrong way.
  AddFakeLine(src, 1, {{50, 50}, {51, 50}});
  AddFakeLine(src, 2, {{60, 60}, {61, 60}}, 0.0, false);
  AddFakeLine(src, 3, shptest::Square(0, 0, 10, true));
  AddFakeLine(src, 4, {{70, 70}, {71, 70}});
  AddFakeLine(src, 5, {{2, 2}, {2, 6}, {6, 2}, {2, 2}});
  FakeFeatures::Polygon deleted;
  deleted.live = false;
  // Being record 1, it pushes the live polygon to record 2, which must still become the first
  // exported row.
  src.polygons.push_back(deleted);
  FakeFeatures::Polygon lake;
  lake.feature.userId = 9;
  lake.feature.extent = MapRect{0, 0, 10, 10};
  lake.feature.rings = {3, 5};
  // One part made of two rings: the outer ring and its hole belong together.
  lake.feature.ringsPerPart = {2};
  lake.feature.fillColor = 0xFF0000;
  lake.feature.fillPattern = 4;
  src.polygons.push_back(lake);
  src.layer.SetExtent(MapRect{0, 0, 71, 70});

  // Stays in place through both CreateFromGen and Write, so the count after the write covers the
  // two together.
  vntest::ScopedMessageBoxes boxes;
  Shp shp;
  shp.CreateFromGen(src);
  ASSERT_EQ(shp.PolygonCount(), 1);
  EXPECT_EQ(boxes.OnlyText(), vntest::Sj("cleanPol id=1\n（同様のリング 全 2 個）\n"));
  EXPECT_EQ(ColumnNames(shp.GetTable()).size(), 3u);
  EXPECT_EQ(shp.GetTable().GetInt(1, 0), 9);
  EXPECT_EQ(shp.GetTable().GetInt(1, 2), 4);

  vntest::TempDir dir;
  const std::string path = dir.Path() + "lake.shp";
  ASSERT_EQ(shp.Write(path.c_str()), FR_SUCCESS);
  EXPECT_EQ(boxes.Boxes().size(), 1u) << "the writer must not report the loose lines again";
  Shp back;
  ASSERT_EQ(back.Read(path.c_str(), true), FR_SUCCESS);
  ASSERT_EQ(back.PolygonCount(), 1);
  ASSERT_EQ(back.Polygon(1).RingCount(), 2);
  // A polygon's rings are part numbers, so each is looked up through Part(). The point counts, 5
  // for the square and 4 for the triangle, show which ring is which.
  const ShpPart& outer = back.Part(back.Polygon(1).rings[0]);
  const ShpPart& hole = back.Part(back.Polygon(1).rings[1]);
  EXPECT_EQ(outer.PointCount(), 5);
  // A Shapefile wants outer rings clockwise and holes counter-clockwise. Both source rings turn
  // the other way, so both must have been reversed.
  EXPECT_FALSE(IsRingCounterClockwise(outer.points.data(), outer.PointCount()));
  EXPECT_EQ(hole.PointCount(), 4);
  EXPECT_TRUE(IsRingCounterClockwise(hole.points.data(), hole.PointCount()));
}

// Successful cases must give a table whose text reads back as CP932 and a matching ".cpg"; failing
// ones must show one box and leave no output files.
TEST(ShpConvertDbf, Utf8TablesAreRewrittenInCp932) {
  struct Case {
    const char* name;
    bool sameFile;
    bool sourceMissing;
    bool writeFails;
    bool result;
  };
  const Case cases[] = {
      {"into another file", false, false, false, true},
      {"over itself", true, false, false, true},
      {"missing source", false, true, false, false},
      {"failed write", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    std::string value = "川と山";  // UTF-8: 9 bytes
    // Padded to the field's 10 bytes; with the flag byte the record is 11 bytes long. The
    // descriptor length and the record length must change along with this number.
    value.resize(10, ' ');
    const std::string source =
        c.sourceMissing ? dir.Path() + "none.dbf"
                        : dir.Write("in.dbf", dbftest::File({dbftest::Descriptor("NAME", 'C', 10)}, {" " + value}, 11));
    const std::string target = c.sameFile ? source : dir.Path() + "out.dbf";
    // Only the case that converts a file over itself starts with a ".cpg", and it says UTF-8. The
    // other successful case has none beside its input, so the text must be converted without that
    // hint.
    const std::string cpg = c.sameFile ? dir.Write("in.cpg", "UTF-8") : dir.Path() + "out.cpg";
    Dbase scratch;
    vntest::ScopedMessageBoxes boxes;
    bool ok = false;
    {
      // Ignores the target's name: in the "failed write" case every save fails, in the others none
      // does. The fault ends before the results are checked.
      vntest::ScopedSaveFault fault([&](const std::string&) { return c.writeFails; });
      ok = ConvertDbfToShiftJis(scratch, source.c_str(), target.c_str());
    }
    EXPECT_EQ(ok, c.result);
    if (!c.result) {
      EXPECT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_FALSE(std::filesystem::exists(dir.Path() + "out.dbf"));
      EXPECT_FALSE(std::filesystem::exists(dir.Path() + "out.cpg"));
      continue;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    // The ".cpg" says the new code page; one still saying UTF-8 would have the texts read as UTF-8.
    EXPECT_EQ(vntest::ReadFileBytes(cpg), "CP932");
    Dbase back;
    ASSERT_EQ(back.ReadDbf(target.c_str()), FR_SUCCESS);
    ASSERT_EQ(back.GetRecordCount(), 1);
    EXPECT_EQ(dbftest::Text(back, 1, 0), vntest::Sj("川と山"));
  }
}
