/*
 * Checks the files that place a picture on the map: world files with six numbers, .imw corner
 * files and GeoTIFF corners. They all end in the layer's four corners, ordered lower-left,
 * upper-left, upper-right, lower-right with longitude as x, which WfExpectCorners compares. Corner
 * files are also written, so their number format, encoding and the question before overwriting are
 * covered. Files live in a temporary directory, and message boxes and failed writes are supplied
 * by scoped helpers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxUndo.h"
#include "picture/TiffImage.h"
#include "platform/Sjis.h"
#include "raster/Ras.h"
#include "raster/RasWorldFile.h"

namespace {

// A file that cannot be opened gives an empty string, not a failure.
std::string WfRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WfExpectCorners(const Ras& layer, const MapPoint (&expected)[4], const char* name, double tolerance = 1e-9) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(layer.GetCorner(i).x, expected[i].x, tolerance) << name << " corner " << i;
    EXPECT_NEAR(layer.GetCorner(i).y, expected[i].y, tolerance) << name << " corner " << i;
  }
}

// A registered image's save of its corner file, as the registered image class runs it.
class WfRegistered : public Ras {
 public:
  FileResult SaveCornerFile() override { return SaveCornerFileAsking(); }
};

TEST(RasWorldFile, SearchOrderKeepsTheExtensionsLetters) {
  struct Case {
    const char* name;
    const char* image;
    std::vector<const char*> siblings;
    const char* found;  // null: none
  };
  // The short extension is made of the first and last letters and a w: JPG gives JGw, tif gives
  // tfw. After it come jpw for extensions in j, then the form with x and the whole name with w.
  // Where a case has two siblings, the first listed must win.
  const Case cases[] = {
      {"JGw before jpw", "photo.JPG", {"photo.JGw", "photo.jpw"}, "photo.JGw"},
      {"jpw for a j extension", "photo.jpeg", {"photo.jpw"}, "photo.jpw"},
      {"jpw needs a j", "map.png", {"map.jpw"}, nullptr},
      {"x form", "scan.tif", {"scan.tfwx", "scan.tifw"}, "scan.tfwx"},
      {"whole path with w", "scan.tif", {"scan.tifw"}, "scan.tifw"},
      {"found case-blind", "map.PNG", {"map.pgw"}, "map.pgw"},
      {"bmp", "a.bmp", {"a.bpw"}, "a.bpw"},
      {"none", "a.bmp", {"a.bmp.txt"}, nullptr},
  };
  for (const Case& c : cases) {
    vntest::TempDir dir;
    for (const char* s : c.siblings) dir.Write(s, "1\n");
    std::string found;
    EXPECT_EQ(FindWorldFile((dir.Path() + c.image).c_str(), found), c.found != nullptr) << c.name;
    if (c.found) {
      // The path returned carries the name as it is on disk, so map.PNG finds map.pgw and reports
      // it in small letters.
      EXPECT_EQ(found, dir.Path() + c.found) << c.name;
    }
  }
}

TEST(RasWorldFile, ReadGivesTheOuterCornersOfThePixelGrid) {
  struct Case {
    const char* name;
    std::string text;
    FileResult result;
    MapPoint corners[4];  // lower-left, upper-left, upper-right, lower-right
  };
  // Worked for north-up at 20 by 10 pixels: the first pixel's centre is (100.25, 199.75) and half
  // a pixel is 0.25, so the upper-left corner is (100, 200). The right edge is 100 + 20 * 0.5 =
  // 110 and the bottom 200 - 10 * 0.5 = 195. Blank lines are skipped, but a line of text takes its
  // place among the six as 0.
  const Case cases[] = {
      {"north-up", "0.5\n0\n0\n-0.5\n100.25\n199.75\n", FR_SUCCESS, {{100, 195}, {100, 200}, {110, 200}, {110, 195}}},
      {"blank lines and CR LF", "\r\n0.5\r\n\r\n0\r\n0\r\n\r\n-0.5\r\n100.25\r\n199.75\r\n", FR_SUCCESS,
       {{100, 195}, {100, 200}, {110, 200}, {110, 195}}},
      // C, F centre the first pixel: its outer corner lies half a pixel back along both pixel axes.
      {"rotated", "2\n1\n1\n-2\n100\n200\n", FR_SUCCESS,
       {{108.5, 180.5}, {98.5, 200.5}, {138.5, 220.5}, {148.5, 200.5}}},
      // Lines 2 (D, along a row) and 3 (B, down a column) differ: each turns its own pixel axis.
      {"rotated and sheared", "2\n0.5\n-0.25\n-2\n100\n200\n", FR_SUCCESS,
       {{96.625, 180.75}, {99.125, 200.75}, {139.125, 210.75}, {136.625, 190.75}}},
      {"a text line counts as 0", "1\nabc\n0\n-1\n0.5\n9.5\n", FR_SUCCESS, {{0, 0}, {0, 10}, {20, 10}, {20, 0}}},
      {"five numbers", "1\n0\n0\n-1\n5\n", FR_NONE, {}},
  };
  for (const Case& c : cases) {
    vntest::TempDir dir;
    dir.Write("img.tfw", c.text);
    Ras layer;
    const std::string image = dir.Path() + "img.tif";
    ASSERT_EQ(layer.ReadWorldFile(image.c_str(), 20, 10), c.result) << c.name;
    if (c.result == FR_SUCCESS) WfExpectCorners(layer, c.corners, c.name);
  }
  vntest::TempDir dir;
  Ras layer;
  // With no world file beside the image the result differs from FR_NONE, which stands for a file
  // with too few numbers.
  EXPECT_EQ(layer.ReadWorldFile((dir.Path() + "none.tif").c_str()), FR_CANNOT_OPEN);
}

TEST(RasWorldFile, CornerFileValues) {
  struct Case {
    double degrees;
    const char* text;
  };
  // Values are degrees, two digits of minutes and two of seconds run together, with three
  // decimals: 35.5 is 35 degrees 30 minutes, so 353000.000. Rounding has to come before the split,
  // or 59.9996 seconds would print as 60.000.
  const Case cases[] = {
      {35.5, "353000.000"},
      {-135.25, "-1351500.000"},
      {35 + 10.0 / 60 + 59.9996 / 3600, "351100.000"},  // 59.9996 seconds carry into the next minute
      {35 + 59.0 / 60 + 59.9996 / 3600, "360000.000"},  // and 60 minutes into the degree
      {139 + 45.0 / 60 + 1.25 / 3600, "1394501.250"},
  };
  for (const Case& c : cases) {
    // Latitude and longitude are equal, so the first field is the same whichever of the two is
    // written first.
    const MapPoint corners[4] = {{c.degrees, c.degrees}, {0, 0}, {0, 0}, {0, 0}};
    const std::string line = FormatCornerFileLine(corners);
    EXPECT_EQ(line.substr(0, line.find(',')), c.text) << c.degrees;
  }
}

TEST(RasWorldFile, CornerFileReadsTheFirstEightFieldLine) {
  // The heading itself has eight parts between commas, so counting fields alone would take it for
  // data; the header-only case guards against that.
  const std::string header = vntest::Sj("#世界測地系 左下緯度,左下経度,左上緯度,左上経度,右上緯度,右上経度,右下緯度,右下経度");
  struct Case {
    const char* name;
    std::string text;
    FileResult result;
  };
  const std::string good = "353000.000,1394500.000,360000.000,1394500.000,360000.000,1400000.000,353000.000,1400000.000";
  const Case cases[] = {
      {"written form", header + "\r\n" + good + "\r\n", FR_SUCCESS},
      {"seven fields first", header + "\n1,2,3,4,5,6,7\n\n" + good, FR_SUCCESS},
      {"nine fields only", header + "\n" + good + ",1\n", FR_UNSUPPORTED_FORMAT},
      {"header only", header + "\r\n", FR_UNSUPPORTED_FORMAT},
  };
  // The file gives latitude before longitude, while a MapPoint has longitude as x:
  // 353000.000,1394500.000 is read as {139.75, 35.5}.
  const MapPoint expected[4] = {{139.75, 35.5}, {139.75, 36}, {140, 36}, {140, 35.5}};
  for (const Case& c : cases) {
    vntest::TempDir dir;
    Ras layer;
    EXPECT_EQ(layer.ReadCornerFile(dir.Write("a.imw", c.text).c_str()), c.result) << c.name;
    if (c.result == FR_SUCCESS) WfExpectCorners(layer, expected, c.name);
  }
  vntest::TempDir dir;
  Ras layer;
  EXPECT_EQ(layer.ReadCornerFile((dir.Path() + "none.imw").c_str()), FR_CANNOT_OPEN);
}

TEST(RasWorldFile, WrittenCornerFileHoldsDegreesInCp932WithCrLf) {
  vntest::TempDir dir;
  const MapPoint degrees[4] = {{139.75, 35.5}, {139.75, 36.25}, {140.5, 36.25}, {140.5, 35.5}};
  for (int coord : {COORD_LATLON, COORD_MERCATOR}) {
    Ras layer;
    MapPoint corners[4];
    for (int i = 0; i < 4; ++i) {
      corners[i] = degrees[i];
      // The layer then holds metres, yet the file must come out the same as for degrees, so
      // writing has to convert back first.
      if (coord == COORD_MERCATOR) LonLatToMercator(corners[i]);
    }
    layer.SetCorners(corners);
    layer.SetCoordSystem(coord);
    const std::string path = dir.Path() + "w.imw";
    ASSERT_EQ(layer.WriteCornerFile(path.c_str()), FR_SUCCESS);
    EXPECT_EQ(WfRead(path),
              vntest::Sj("#世界測地系 左下緯度,左下経度,左上緯度,左上経度,右上緯度,右上経度,右下緯度,右下経度\r\n") +
                  "353000.000,1394500.000,361500.000,1394500.000,361500.000,1403000.000,353000.000,1403000.000\r\n")
        << coord;
    Ras back;
    ASSERT_EQ(back.ReadCornerFile(path.c_str()), FR_SUCCESS);
    // The file keeps thousandths of a second, about 2.8e-7 degrees, so reading back cannot be held
    // to the default 1e-9.
    WfExpectCorners(back, degrees, "read back", 1e-6);
  }
}

// Only a written file marks the layer unmodified and clears its logs; No to the question and a failed
// write leave both.
TEST(RasWorldFile, SavingTheCornerFile) {
  struct Case {
    const char* name;
    bool existing;
    int answer;
    bool fault;
    FileResult result;
  };
  const Case cases[] = {
      {"new file", false, 0, false, FR_SUCCESS},
      {"overwrite: yes", true, vn::IDYES, false, FR_SUCCESS},
      {"overwrite: no", true, vn::IDNO, false, FR_CANCELLED},
      {"write fails", false, 0, true, FR_WRITE_FAILED},
      {"write over an existing file fails", true, vn::IDYES, true, FR_WRITE_FAILED},
  };
  for (const Case& c : cases) {
    vntest::TempDir dir;
    const std::string image = dir.Path() + "scan.png";
    const std::string imw = dir.Path() + "scan.imw";
    if (c.existing) dir.Write("scan.imw", "old");
    WfRegistered layer;
    layer.SetPathName(image.c_str());
    layer.SetCornerFilePath(imw.c_str());
    layer.SetUndoLogs(std::make_unique<PuxUndo>(), std::make_unique<PuxUndo>());
    // One group goes into each log, so a count of 1 means untouched and 0 means cleared.
    layer.GetUndoLog()->BeginGroup("move", true);
    layer.GetRedoLog()->BeginGroup("moved back", false);
    layer.SetCoordSystem(COORD_LATLON);
    const MapPoint corners[4] = {{139, 35}, {139, 36}, {140, 36}, {140, 35}};
    layer.SetCorners(corners);
    layer.SetModifiedCount(3);
    vntest::ScopedMessageBoxes boxes;
    // An answer is queued only where the corner file exists; 0 means that no question is expected.
    if (c.answer) boxes.Answer(c.answer);
    std::unique_ptr<vntest::ScopedSaveFault> fault;
    // The predicate accepts every path, so any save fails while the object lives.
    if (c.fault) fault = std::make_unique<vntest::ScopedSaveFault>([](const std::string&) { return true; });
    EXPECT_EQ(layer.SaveCornerFile(), c.result) << c.name;
    EXPECT_EQ(boxes.Boxes().size(), c.existing ? 1u : 0u) << c.name;
    if (c.existing) {
      EXPECT_EQ(boxes.OnlyText(), imw + vntest::Sj("\n設定ファイルは既に存在します。\n上書きしますか？")) << c.name;
    }
    const bool written = c.result == FR_SUCCESS;
    EXPECT_EQ(layer.GetModifiedCount(), written ? 0 : 3) << c.name;
    EXPECT_EQ(layer.GetUndoCount(), written ? 0 : 1) << c.name;
    EXPECT_EQ(layer.GetRedoCount(), written ? 0 : 1) << c.name;
    const std::string text = WfRead(imw);
    if (written) {
      EXPECT_NE(text.find("350000.000,1390000.000"), std::string::npos) << c.name;
    } else {
      // A refused or failed save must leave the old content whole, so the existing file may not be
      // emptied before the new one is written.
      EXPECT_EQ(text, c.existing ? "old" : "") << c.name;
    }
  }
}

// GeoTIFF corners meet the same longitude/latitude test as world files.
TEST(RasWorldFile, ProjectedCornersAreRefusedAsDegrees) {
  vntest::TempDir dir;
  CDib dib;
  ASSERT_TRUE(vntest::AllocDib(dib, 10, 10, 24));
  struct Case {
    const char* name;
    TiffDegreeExtent extent;
    bool geographic;
  };
  // The limits are tried one at a time: 721 and 722 pass 720 in x with a normal y, and 92 passes
  // 91 in y with a normal x.
  const Case cases[] = {
      {"degrees", {139, 35, 140, 36}, true},
      {"UTM metres", {380000, 3890000, 381000, 3891000}, false},
      {"x beyond 720", {721, 35, 722, 36}, false},
      {"y beyond 91", {139, 80, 140, 92}, false},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Path() + "g.tif";
    ASSERT_EQ(WriteTiffImage(path.c_str(), dib, TIFF_WRITE_NONE, 0, &c.extent), FR_SUCCESS) << c.name;
    Ras layer;
    // Reading takes the corners whatever their range; it is CheckGeographicCorners that refuses
    // them, so a caller has to run it after the read.
    ASSERT_EQ(layer.ReadGeoTiffCorners(path.c_str()), FR_SUCCESS) << c.name;
    EXPECT_DOUBLE_EQ(layer.GetCorner(0).x, c.extent.xmin) << c.name;
    EXPECT_DOUBLE_EQ(layer.GetCorner(1).y, c.extent.ymax) << c.name;
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(layer.CheckGeographicCorners(), c.geographic) << c.name;
    if (c.geographic) {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.name;
    } else {
      // A refusal tells the user in exactly one message box, while corners in degrees pass
      // silently.
      EXPECT_EQ(boxes.OnlyText(), vntest::Sj("経緯度座標系以外のワールドファイルを利用できません。")) << c.name;
    }
  }
}

}  // namespace
