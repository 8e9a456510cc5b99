// The print-area file's line: key without case, four finite numbers or a refusal, only the first line.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "view/print/PrintAreaFile.h"

namespace {

// The area starts at zero in each round, so the zeros expected in the ignored and refused rows
// show that the parser wrote nothing to it. Only a line that is read may change the caller's
// rectangle.
TEST(PrintAreaFile, TheLineIsTakenIgnoredOrRefused) {
  struct Case {
    const char* line;
    PrintAreaLine result;
    double xmin, ymax;
  };
  // The numbers run xmin, ymin, xmax, ymax, so "1,2,3,4,5" gives a ymax of 4 and its fifth field
  // is dropped. 1e999 is beyond the range of a double and is refused just as nan is.
  const Case cases[] = {
      {"PrintArea=139.5,35.5,140,36", kPrintAreaRead, 139.5, 36.0},
      {" printarea = 139.5, 35.5, 140, 36", kPrintAreaRead, 139.5, 36.0},
      {"PRINTAREA=1,2,3,4,5", kPrintAreaRead, 1.0, 4.0},
      {"PrintArea 139.5,35.5,140,36", kPrintAreaIgnored, 0, 0},
      {"Area=1,2,3,4", kPrintAreaIgnored, 0, 0},
      {"PrintArea=1,2,3", kPrintAreaRefused, 0, 0},
      {"PrintArea=1,2,x,4", kPrintAreaRefused, 0, 0},
      {"PrintArea=nan,2,3,4", kPrintAreaRefused, 0, 0},
      {"PrintArea=1,2,1e999,4", kPrintAreaRefused, 0, 0},
      {"PrintArea=", kPrintAreaRefused, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MapRect area{0, 0, 0, 0};
    EXPECT_EQ(ParsePrintAreaLine(c.line, area), c.result);
    EXPECT_DOUBLE_EQ(area.xmin, c.xmin) << "a refused line leaves the area";
    EXPECT_DOUBLE_EQ(area.ymax, c.ymax);
  }
}

TEST(PrintAreaFile, WrittenWithCrLfAndOnlyTheFirstLineRead) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "area.txt";
  ASSERT_EQ(WritePrintAreaFile(path.c_str(), MapRect{139.5, 35.25, 140.0, 36.0}), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(path), "PrintArea=139.50000000,35.25000000,140.00000000,36.00000000\r\n");
  MapRect area;
  PrintAreaLine line = kPrintAreaIgnored;
  ASSERT_EQ(ReadPrintAreaFile(path.c_str(), area, line), FR_SUCCESS);
  EXPECT_EQ(line, kPrintAreaRead);
  EXPECT_DOUBLE_EQ(area.ymin, 35.25);

  // The return code tells whether the file could be read, and the last argument what its line
  // held. A file without an area therefore still gives FR_SUCCESS, and `line` must change from the
  // kPrintAreaRead left by the read before.
  const std::string second = dir.Write("two.txt", "Nothing here\nPrintArea=1,2,3,4\n");
  EXPECT_EQ(ReadPrintAreaFile(second.c_str(), area, line), FR_SUCCESS);
  EXPECT_EQ(line, kPrintAreaIgnored);
  EXPECT_EQ(ReadPrintAreaFile((dir.Path() + "missing.txt").c_str(), area, line), FR_CANNOT_OPEN);
  EXPECT_EQ(WritePrintAreaFile((dir.Path() + "no/such/area.txt").c_str(), area), FR_CANNOT_OPEN);
}

// Any area the reader takes is written whole, however long its numbers are, and reads back the same.
TEST(PrintAreaFile, AnAreaTheReaderTookIsWrittenWhole) {
  // 1e299 written out in fixed notation has 300 digits before the point, and the second line comes
  // close to the largest finite double.
  for (const char* line : {"PrintArea=1,1,1e299,9", "PrintArea=-1.7976931348623157e308,-1e300,1e300,1e308"}) {
    SCOPED_TRACE(line);
    MapRect area;
    ASSERT_EQ(ParsePrintAreaLine(line, area), kPrintAreaRead);
    std::string written = FormatPrintAreaLine(area);
    // Stops a shorter text here, since size() - 2 is unsigned and would wrap round.
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
    written.resize(written.size() - 2);
    MapRect back;
    ASSERT_EQ(ParsePrintAreaLine(written, back), kPrintAreaRead);
    EXPECT_EQ(back.xmin, area.xmin);
    EXPECT_EQ(back.xmax, area.xmax);
    EXPECT_EQ(back.ymax, area.ymax);
  }
}

}  // namespace
