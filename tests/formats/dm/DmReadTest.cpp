// Reading DM files the tests write: fields, header placement, element tables, circles and arcs, texts and
// heights.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/dm/DmData.h"
#include "formats/dm/DmReader.h"
#include "formats/dm/DmFixture.h"

namespace {

using dmfix::Element;

// Writes the bytes to a file in the temporary folder and reads that file back into data. Calls
// that leave the name out share "sheet.dm", so a test that needs two files at once must name them.
FileResult DrRead(vntest::TempDir& dir, DmData& data, const std::string& bytes, const std::string& name = "sheet.dm") {
  return ReadDmFile(data, dir.Write(name, bytes).c_str());
}

// A polyline element of type 2: the record states the number of points, and one data record holds
// them all because dataLines is fixed at 1. The fixtures' ElementRecord and Plane give lines
// without their ends, so "\r\n" is added after each.
std::string DrPolyline(int code, const std::vector<std::pair<long long, long long>>& points) {
  Element e;
  e.type = 2;
  e.code = code;
  e.count = static_cast<int>(points.size());
  e.dataLines = 1;
  return dmfix::ElementRecord(e) + "\r\n" + dmfix::Plane(points) + "\r\n";
}

// The same layout for the shapes given by three points, type 3 for a circle and type 4 for an arc.
// The count is fixed at 3, so callers must pass exactly three points.
std::string DrThree(int type, int code, const std::vector<std::pair<long long, long long>>& points) {
  Element e;
  e.type = type;
  e.code = code;
  e.count = 3;
  e.dataLines = 1;
  return dmfix::ElementRecord(e) + "\r\n" + dmfix::Plane(points) + "\r\n";
}

}  // namespace

TEST(DmFields, RightAlignedNumbers) {
  struct Case {
    std::string field;
    int value;
  };
  // The last column is inclusive, hence size - 1. A number counts only from the last blank to the
  // right edge, so "1 25" gives 25. A blank field gives 0, which ReadDmInt's result alone cannot
  // tell from a written zero.
  const std::vector<Case> cases = {{"    125", 125}, {"  -125", -125}, {"0000125", 125}, {"       ", 0}, {"1 25", 25}};
  for (const Case& c : cases) EXPECT_EQ(ReadDmInt(c.field, 0, static_cast<int>(c.field.size()) - 1), c.value) << c.field;
  // Columns past the record read as blanks.
  EXPECT_EQ(ReadDmInt("12", 0, 6), 0);
  // With the field narrowed to columns 0 to 1 the digits touch its right edge and are read; in
  // columns 0 to 6 blanks follow them and the result is 0.
  EXPECT_EQ(ReadDmInt("12", 0, 1), 12);
}

TEST(DmFields, ClassGroups) {
  // The group is an index into the tables of DmData, such as Lines(1) for 2101 or Texts(18) for
  // 8110. Codes that belong to no group, negative ones included, give -1, which must not be used
  // as an index.
  const std::vector<std::pair<int, int>> cases = {{1101, 0}, {2199, 1}, {2400, 4}, {3000, 5}, {3599, 7}, {4299, 9},
                                                  {7101, 15}, {7301, 17}, {8110, 18}, {8399, 18}, {9150, 18},
                                                  {9200, -1}, {1000, -1}, {-1101, -1}};
  for (const auto& [code, group] : cases) EXPECT_EQ(DmClassGroup(code), group) << code;
}

TEST(DmFields, JisAndShiftJisTexts) {
  std::string out;
  // Worked through: row 0x30 gives the lead byte 0x81 + (0x30 - 0x21) / 2 = 0x88, and as the row
  // is even the trail byte is 0x21 + 0x7E = 0x9F.
  AppendJisText("\x30\x21", 2, out);
  EXPECT_EQ(out, "\x88\x9F");
  out.clear();
  // Already Shift_JIS: copied as it is.
  AppendJisText("\x82\xA0\x82\xA2", 4, out);
  EXPECT_EQ(out, "\x82\xA0\x82\xA2");
  out.clear();
  // Odd rows take the low trail bytes, the rows from 0x5F on the second lead range.
  AppendJisText("\x21\x21\x21\x60\x60\x21", 6, out);
  // In row 0x21 the cell 0x21 becomes 0x40, while 0x60 becomes 0x80 because the trail byte 0x7F is
  // left out. Row 0x60 would give the lead 0x81 + 31 = 0xA0, which is moved up by 0x40 to 0xE0.
  EXPECT_EQ(out, std::string("\x81\x40\x81\x80\xE0\x9F", 6));
}

// The reader's table: what each fixture stores.
TEST(DmRead, ElementTables) {
  // The blocks that write a file reuse one name in this folder, and each has a DmData of its own,
  // so no count carries over from an earlier block.
  vntest::TempDir dir;
  {
    SCOPED_TRACE("an element without data records is followed by a new record");
    Element p;
    p.type = 5;
    p.code = 3503;
    p.north = 200;
    p.east = 100;
    DmData data;
    ASSERT_EQ(DrRead(dir, data, dmfix::ElementRecord(p) + "\r\n" + DrPolyline(2101, {{0, 0}, {10, 5}})), FR_SUCCESS);
    // Tables are counted from 1: element [1] is the first one, and Count leaves slot 0 out.
    ASSERT_EQ(DmData::Count(data.Points(7)), 1);
    // The record's east becomes x and its north becomes y.
    EXPECT_EQ(data.Points(7)[1].x, 100.0);
    EXPECT_EQ(data.Points(7)[1].y, 200.0);
    ASSERT_EQ(DmData::Count(data.Lines(1)), 1);
    EXPECT_EQ(data.Lines(1)[1].PointCount(), 2);
  }
  {
    SCOPED_TRACE("no M record: data units are metres, map level 0");
    DmData data;
    ASSERT_EQ(DrRead(dir, data, DrPolyline(2101, {{1234, 5678}, {1240, 5690}})), FR_SUCCESS);
    EXPECT_EQ(data.GetMapLevel(), 0);
    EXPECT_EQ(data.Lines(1)[1].points[0].x, 1234.0);
    EXPECT_EQ(data.Lines(1)[1].points[0].y, 5678.0);
  }
  {
    SCOPED_TRACE("header: millimetre units from the first corner");
    DmData data;
    ASSERT_EQ(DrRead(dir, data, dmfix::Header(500, 1, -1000, 2000) + DrPolyline(2101, {{1500, 2500}, {0, 0}})), FR_SUCCESS);
    EXPECT_EQ(data.GetMapLevel(), 500);
    // The corner is given north first, the points x first: x is 2000 + 1500 / 1000 = 2001.5 and y
    // is -1000 + 2500 / 1000 = -997.5.
    EXPECT_DOUBLE_EQ(data.Lines(1)[1].points[0].x, 2001.5);
    EXPECT_DOUBLE_EQ(data.Lines(1)[1].points[0].y, -997.5);
  }
  {
    SCOPED_TRACE("class 7101: polylines are contours, circles lines of group 15");
    DmData data;
    const std::string bytes = dmfix::Header(500, 999) + DrPolyline(7101, {{0, 0}, {10, 0}}) +
                              DrThree(3, 7101, {{0, 0}, {2, 0}, {1, 1}}) + DrPolyline(7102, {{0, 0}, {5, 5}});
    ASSERT_EQ(DrRead(dir, data, bytes), FR_SUCCESS);
    EXPECT_EQ(DmData::Count(data.Contours()), 2);
    EXPECT_EQ(DmData::Count(data.Lines(15)), 1);
    // The circle between the two polylines takes no slot among the contours, so 7102 is the
    // second.
    EXPECT_EQ(data.Contours()[2].code, 7102);
  }
  {
    SCOPED_TRACE("a file ending inside an element");
    Element e;
    e.count = 2;
    // The record promises two data records and only one follows.
    e.dataLines = 2;
    DmData data;
    EXPECT_EQ(DrRead(dir, data, dmfix::ElementRecord(e) + "\r\n" + dmfix::Plane({{0, 0}}) + "\r\n"),
              FR_UNSUPPORTED_FORMAT);
  }
  {
    SCOPED_TRACE("a file that does not exist");
    DmData data;
    EXPECT_EQ(ReadDmFile(data, (dir.Path() + "missing.dm").c_str()), FR_CANNOT_OPEN);
  }
}

TEST(DmRead, CircleThroughThreePoints) {
  vntest::TempDir dir;
  DmData data;
  ASSERT_EQ(DrRead(dir, data, dmfix::Header(500, 999) + DrThree(3, 2101, {{0, 0}, {2, 0}, {1, 1}})), FR_SUCCESS);
  ASSERT_EQ(DmData::Count(data.Lines(1)), 1);
  const std::vector<MapPoint>& pts = data.Lines(1)[1].points;
  // 36 steps of 10 degrees and the closing point. The points lie round (1, 0) with radius 1,
  // starting at the first given point.
  ASSERT_EQ(pts.size(), 37u);
  for (const MapPoint& p : pts) EXPECT_NEAR(std::hypot(p.x - 1.0, p.y), 1.0, 1e-9);
  // Compared exactly: the last point must repeat the first, not be worked out again with a
  // rounding error.
  EXPECT_EQ(pts.front().x, pts.back().x);
  EXPECT_EQ(pts.front().y, pts.back().y);
  EXPECT_NEAR(pts[0].x, 0.0, 1e-12);
}

TEST(DmRead, ArcsEndOnTheirThirdPoint) {
  vntest::TempDir dir;
  DmData data;
  // Counter-clockwise over the top and clockwise over the bottom, both from (0, 0) to (2, 0).
  const std::string bytes = dmfix::Header(500, 999) + DrThree(4, 2101, {{0, 0}, {1, 1}, {2, 0}}) +
                            DrThree(4, 2101, {{0, 0}, {1, -1}, {2, 0}});
  ASSERT_EQ(DrRead(dir, data, bytes), FR_SUCCESS);
  ASSERT_EQ(DmData::Count(data.Lines(1)), 2);
  for (int i = 1; i <= 2; ++i) {
    const std::vector<MapPoint>& pts = data.Lines(1)[static_cast<std::size_t>(i)].points;
    // At least one point must lie between the ends, or the loop below would check nothing.
    ASSERT_GE(pts.size(), 3u);
    EXPECT_EQ(pts.back().x, 2.0);
    EXPECT_EQ(pts.back().y, 0.0);
    // The two ends are left out because they lie at y 0 in both arcs. In between, only the second
    // arc may go below 0.
    for (std::size_t k = 1; k + 1 < pts.size(); ++k) EXPECT_EQ(pts[k].y < 0.0, i == 2) << i << " " << k;
  }
}

// An end in the start's direction (a sweep of 0 that gave a step of 0 and int(NaN) points) is the full
// circle.
TEST(DmRead, ArcEndingInItsStartDirectionIsTheFullCircle) {
  const MapPoint p[3] = {{1.0, 0.0}, {0.0, 1.0}, {1.0, 0.0}};
  for (const MapPoint mid : {MapPoint{0.0, 1.0}, MapPoint{0.0, -1.0}}) {
    const MapPoint q[3] = {p[0], mid, p[2]};
    const std::vector<MapPoint> pts = DmArcPoints(q, 0.0, 0.0, 1.0, 36);
    // With 36 steps to the full circle, point 9 is a quarter turn from the start: y is 1 when the
    // middle point is above and -1 when it is below, where the turn runs clockwise.
    ASSERT_EQ(pts.size(), 37u);
    // Through the middle point's side.
    EXPECT_NEAR(pts[9].y, mid.y, 1e-9);
    EXPECT_EQ(pts.back().x, 1.0);
  }
}

TEST(DmRead, Annotations) {
  vntest::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    bool twoByte;
    int size;
    int spacing;
    std::string text;
  };
  const std::string jis3 = "\x30\x21\x30\x22\x30\x23";
  const std::string sj3 = "\x88\x9F\x88\xA0\x88\xA1";
  // The gap depends on spacing against size: half the size gives one blank, the full size one
  // ideographic space (0x81 0x40), and nothing follows the last character. One-byte text gets no
  // gaps, even with a spacing of 40 at size 20.
  const std::vector<Case> cases = {
      {"spacing 15 at size 30: one blank between", jis3, true, 30, 15, "\x88\x9F \x88\xA0 \x88\xA1"},
      {"spacing 30 at size 30: one ideographic space", jis3, true, 30, 30,
       "\x88\x9F\x81\x40\x88\xA0\x81\x40\x88\xA1"},
      {"no spacing", jis3, true, 30, 0, sj3},
      {"size 0: empty", jis3, true, 0, 15, ""},
      {"one-byte text is trimmed and kept", "  AB C  ", false, 20, 40, "AB C"},
      {"already Shift_JIS", sj3, true, 25, 0, sj3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DmData data;
    ASSERT_EQ(DrRead(dir, data, dmfix::Annotation(8110, 10, 20, c.bytes, c.twoByte, c.size, c.spacing)), FR_SUCCESS);
    ASSERT_EQ(DmData::Count(data.Texts(18)), 1);
    EXPECT_EQ(data.Texts(18)[1].text, c.text);
    // The size is kept as recorded, so the element of size 0 is still stored, with an empty text.
    EXPECT_EQ(data.Texts(18)[1].size, c.size);
  }
}

// Heights: the element record's field, the data records' fields; a blank or partly blank field is no
// height, and stored millimetres round away from zero and keep the no-height value.
TEST(DmRead, Heights) {
  EXPECT_EQ(DmHeightToMm(kDmNoHeight), kDmNoHeightMm);
  // 0.0125 m is 12.5 mm and becomes 13. The negative twin must become -13, where floor(x + 0.5)
  // would give -12.
  EXPECT_EQ(DmHeightToMm(0.0125), 13);
  EXPECT_EQ(DmHeightToMm(-0.0125), -13);
  EXPECT_EQ(DmHeightToMm(-12.0), -12000);

  vntest::TempDir dir;
  struct Case {
    const char* name;
    std::string elementHeight;
    std::string recordHeight;
    int mm;
  };
  // In the first case the record's zero height does not replace the element's 12500. In the last,
  // -1024 stands for no height and is not taken as -1024 mm.
  const std::vector<Case> cases = {
      {"element height", "  12500", "0000000", 12500},
      {"record height in data units (millimetres)", "", "0012345", 12345},
      {"negative record height", "", "-000125", -125},
      {"blank record height", "", "       ", kDmNoHeightMm},
      {"partly blank record height", "", "  12 45", kDmNoHeightMm},
      {"-1024 in the element record", "-1024", "       ", kDmNoHeightMm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Element e;
    e.type = 1;
    e.code = 7101;
    // Dimension 3 goes with the Solid records below, which carry a height with their points; the
    // contour keeps a single height.
    e.dim = 3;
    e.count = 2;
    e.dataLines = 1;
    e.height = c.elementHeight;
    DmData data;
    const std::string bytes = dmfix::Header(500, 1) + dmfix::ElementRecord(e) + "\r\n" +
                              dmfix::Solid({{0, 0}, {1000, 1000}}, c.recordHeight) + "\r\n";
    ASSERT_EQ(DrRead(dir, data, bytes), FR_SUCCESS);
    ASSERT_EQ(DmData::Count(data.Contours()), 1);
    EXPECT_EQ(data.Contours()[1].height, c.mm);
  }
}
