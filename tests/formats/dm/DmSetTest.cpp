// The DM set: loading with names compared without regard to case, zones, failures, removal, groups and the
// work-file lines; one file's classification and conversion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/dm/Dm.h"
#include "formats/dm/DmData.h"
#include "formats/dm/DmFixture.h"
#include "layer/PuxData.h"

namespace {

using dmfix::Element;

// A sheet of one road line, one 8110 annotation and whatever else is given, in metres at level 500.
std::string DsSheet(const std::string& more = "") {
  Element e;
  e.type = 2;
  e.code = 2101;
  e.count = 2;
  e.dataLines = 1;
  return dmfix::Header(500, 999, -10000, 20000) + dmfix::ElementRecord(e) + "\r\n" + dmfix::Plane({{0, 0}, {100, 100}}) +
         "\r\n" + more;
}

// The sheet holds no lines or points, so only the annotation's code decides which group is not
// empty.
std::string DsOnlyAnnotation(int code) { return dmfix::Header(500, 999) + dmfix::Annotation(code, 10, 10, "AB", false, 25, 0); }

}  // namespace

TEST(DmSet, LoadsEachNameOnce) {
  vntest::TempDir dir;
  const std::string a = dir.Write("one/A.dm", DsSheet());
  const std::string b = dir.Write("two/a.DM", DsSheet());
  Dm set;
  vntest::ScopedMessageBoxes boxes;
  // The folders differ and so does the case, yet all three paths count as one name and the first
  // is kept. The result is the number of files added by this call.
  EXPECT_EQ(set.LoadFiles({a, b, a}, 9, false, false), 1);
  EXPECT_EQ(set.GetFiles().size(), 1u);
  // A name already in the set is passed over without a message, so 0 here does not mean a failure.
  EXPECT_EQ(set.LoadFiles({b}, 9, false, false), 0);
  EXPECT_TRUE(boxes.Boxes().empty());
  const PuxData& file = *set.GetFiles().front();
  EXPECT_EQ(file.GetKind(), LK_DM);
  EXPECT_EQ(file.GetCoordSystem(), COORD_LATLON);
  EXPECT_EQ(file.GetPlaneZone(), 9);
  // Plane zone 9 origin near 139 50' E, 36 N.
  EXPECT_NEAR(file.GetExtent().xmin, 139.83, 0.5);
  // 10,000 m south is about 0.09 degrees, giving a latitude near 35.91. 20,000 m east is about
  // 0.22 degrees, giving a longitude near 140.05. Both are inside the tolerance of 0.5.
  EXPECT_NEAR(file.GetExtent().ymin, 35.9, 0.5);
  EXPECT_EQ(set.GetExtent(), file.GetExtent());
}

TEST(DmSet, ZoneFromTheFileName) {
  vntest::TempDir dir;
  const std::string named = dir.Write("09LD123.dm", DsSheet());
  const std::string plain = dir.Write("sheet.dm", DsSheet());
  Dm set;
  // With the third argument true, the leading "09" of the first name wins over the zone passed in.
  // The second name has no number, so it falls back to 5.
  EXPECT_EQ(set.LoadFiles({named, plain}, 5, true, false), 2);
  EXPECT_EQ(set.GetFiles().front()->GetPlaneZone(), 9);
  EXPECT_EQ(set.GetFiles().back()->GetPlaneZone(), 5);
}

// Without a zone (the prompt cancelled) a file is not kept in metres among layers in degrees.
TEST(DmSet, NoZoneDropsTheFile) {
  vntest::TempDir dir;
  const std::string path = dir.Write("sheet.dm", DsSheet());
  DmData data;
  // Zone 0 means none is known, and the load ends as cancelled. LoadFiles below then drops the
  // file without a message box, unlike the failures in the next test.
  EXPECT_EQ(data.Load(path.c_str(), 0, false, false), FR_CANCELLED);
  Dm set;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(set.LoadFiles({path}, 0, false, false), 0);
  EXPECT_TRUE(set.IsEmpty());
  EXPECT_TRUE(boxes.Boxes().empty());
}

// Files that fail are named in one box after the batch: the first ten with their codes, then a count.
TEST(DmSet, FailuresNamedAfterTheBatch) {
  vntest::TempDir dir;
  // The good file is paths[0], the cut one paths[1] and the missing ones paths[2] to paths[12], so
  // the failures are numbered one lower than their paths.
  std::vector<std::string> paths{dir.Write("good.dm", DsSheet())};
  Element cut;
  // Three data records are promised and none follows, so the reader meets the end of the file
  // inside the element.
  cut.dataLines = 3;
  paths.push_back(dir.Write("cut.dm", dmfix::ElementRecord(cut) + "\r\n"));
  for (int i = 0; i < 11; ++i) paths.push_back(dir.Path() + "missing" + std::to_string(i) + ".dm");
  Dm set;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(set.LoadFiles(paths, 9, false, false), 1);
  ASSERT_EQ(set.GetLastFailures().size(), 12u);
  EXPECT_EQ(set.GetLastFailures()[0].code, FR_UNSUPPORTED_FORMAT);
  EXPECT_EQ(set.GetLastFailures()[1].code, FR_CANNOT_OPEN);
  const std::string text = boxes.OnlyText();
  EXPECT_NE(text.find(paths[1]), std::string::npos);
  EXPECT_NE(text.find("(14)"), std::string::npos);
  // paths[10] is the tenth failure and the last one named; paths[11] and paths[12] are the two
  // that are only counted.
  EXPECT_NE(text.find(paths[10]), std::string::npos);
  EXPECT_EQ(text.find(paths[11] + "\n"), std::string::npos);
  EXPECT_EQ(text.find(paths[12]), std::string::npos);
  // 12 failures less the 10 named leave 2. The box text is in Shift_JIS, so the expected words are
  // converted before the search.
  EXPECT_NE(text.find(vntest::Sj("ほか 2 ファイル")), std::string::npos);
}

TEST(DmSet, RemovalAndGroups) {
  vntest::TempDir dir;
  Element point;
  point.type = 5;
  point.code = 7201;
  point.north = 5;
  point.east = 5;
  const std::string withPoint = DsSheet(dmfix::ElementRecord(point) + "\r\n");
  Dm set;
  // The first file fills group 1 with its line and group 16 with point 7201; the second fills
  // group 15 with an annotation alone. A group counts as filled when any loaded file has something
  // in it.
  ASSERT_EQ(set.LoadFiles({dir.Write("a.dm", withPoint), dir.Write("b.dm", DsOnlyAnnotation(7101))}, 9, false, false), 2);
  EXPECT_FALSE(set.IsGroupEmpty(1));
  EXPECT_FALSE(set.IsGroupEmpty(15));  // annotations only
  EXPECT_FALSE(set.IsGroupEmpty(16));  // a point without a mark
  EXPECT_TRUE(set.IsGroupEmpty(0));
  EXPECT_TRUE(set.IsGroupEmpty(17));
  EXPECT_TRUE(set.IsGroupEmpty(19));
  // Each row pairs the shown name with a pointer to the set's file, and RemoveFiles takes that
  // pointer. Once a file is removed its pointer must not be used again.
  std::vector<std::pair<std::string, PuxData*>> rows;
  set.FillListBox(rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].first, "a.dm");

  std::vector<MapRect> extents;
  set.RemoveFiles({rows[0].second}, extents);
  ASSERT_EQ(extents.size(), 1u);
  // Group 1 was filled by the removed file only. Both the group's state and the extent must follow
  // from the files that remain.
  EXPECT_TRUE(set.IsGroupEmpty(1));
  EXPECT_EQ(set.GetExtent(), set.GetFiles().front()->GetExtent());
  set.RemoveFiles({rows[1].second}, extents);
  EXPECT_TRUE(set.IsEmpty());
  EXPECT_EQ(set.GetExtent(), MapRect{});
}

TEST(DmSet, WorkFileLines) {
  vntest::TempDir dir;
  Dm set;
  ASSERT_EQ(set.LoadFiles({dir.Write("data/a.dm", DsSheet())}, 9, false, false), 1);
  ASSERT_EQ(set.LoadFiles({dir.Write("data/b.dm", DsSheet())}, 11, false, true), 1);
  std::string out;
  set.WriteWorkFileLines(out, dir.Path() + "work.wrk");
  // Paths are written relative to the work file's folder and with backslashes, followed by the
  // zone and by the last argument of LoadFiles as 0 or 1. The display line is compared only up to
  // its equals sign.
  const std::string expected = "DmFile=data\\a.dm,9,0\r\nDmFile=data\\b.dm,11,1\r\nDmDisp3=";
  EXPECT_EQ(out.substr(0, expected.size()), expected);
  EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
}

TEST(DmSet, MercatorAndClassification) {
  vntest::TempDir dir;
  Element contour;
  contour.type = 2;
  contour.code = 7199;
  contour.count = 2;
  contour.dataLines = 1;
  Element mark;
  mark.type = 5;
  mark.code = 3503;
  mark.north = 1;
  mark.east = 1;
  // The order of the records fixes the indexes used below: annotation 8199 becomes Texts(18)[1]
  // and 8153 becomes Texts(18)[2].
  const std::string more = dmfix::ElementRecord(contour) + "\r\n" + dmfix::Plane({{0, 0}, {3, 3}}) + "\r\n" +
                           dmfix::ElementRecord(mark) + "\r\n" + dmfix::Annotation(8199, 2, 2, "X", false, 25, 0) +
                           dmfix::Annotation(8153, 2, 2, "Y", false, 25, 0);
  Dm set;
  // Set before loading, because the files are converted while they are loaded.
  set.SetMercator(true);
  ASSERT_EQ(set.LoadFiles({dir.Write("a.dm", DsSheet(more))}, 9, false, false), 1);
  const auto& data = dynamic_cast<const DmData&>(*set.GetFiles().front());
  EXPECT_EQ(data.GetCoordSystem(), COORD_MERCATOR);
  // A longitude of about 140 degrees is some 1.56e7 in Mercator metres, so a file left in degrees
  // would fail here.
  EXPECT_GT(data.GetExtent().xmin, 1.5e7);
  EXPECT_EQ(data.Contours()[1].subclass, 8);
  EXPECT_EQ(data.Points(7)[1].mark, 1064);
  EXPECT_EQ(data.Texts(18)[1].subclass, 12);
  EXPECT_EQ(data.Texts(18)[2].subclass, 5);
  EXPECT_EQ(data.Lines(1)[1].subclass, 0);
  // A size of 2.5 mm at 1:500 is 1.25 m.
  EXPECT_NEAR(data.Texts(18)[1].mapSize, 1.25 / std::cos(36.0 * 3.14159265 / 180.0), 0.05);
  // Mercator stretches lengths by 1 / cos(latitude): 1.25 / 0.809 is about 1.55 at 36 degrees.
  // Both annotations have size 25, so the standard height agrees with the text's.
  EXPECT_NEAR(data.GetStandardHeights()[2], data.Texts(18)[1].mapSize, 0.01);
}
