// The 1:25,000 sheet names of the second-level meshes: the built-in rows, the file over them, refusals.
#include <gtest/gtest.h>

#include <string>

#include "geodesy/SheetNames25000.h"
#include "platform/Sjis.h"

namespace {

std::string SheetName(int code) {
  const char* name = FindSheetName25000(code);
  return name ? vn::SjisToUtf8(name) : std::string("(null)");
}

struct SheetNamesReset {
  ~SheetNamesReset() { ResetSheetNames25000(); }
};

}  // namespace

TEST(SheetNames25000, BuiltInRowsAndBothEnds) {
  SheetNamesReset reset;
  const struct {
    int code;
    const char* name;
  } cases[] = {{303650, "沖ノ鳥島"}, {362257, "与那国島"}, {503472, "阿波寄井"}, {503473, "阿波三溪"},
               {684827, "ラッキベツ岬"}, {303649, "(null)"}, {684828, "(null)"}, {0, "(null)"},
               {-303650, "(null)"}, {503474, "(null)"}};
  for (const auto& c : cases) EXPECT_EQ(SheetName(c.code), c.name) << c.code;
}

// The file's rows join the built-in ones in code order whatever order they come in; both encodings read.
TEST(SheetNames25000, FileRowsInEitherEncoding) {
  SheetNamesReset reset;
  const std::string utf8 = "\xEF\xBB\xBF" "533946,東京西北部\r\n533935,東京西南部\n\n  533945 , 東京首部 \r\n";
  const std::string sjis = vn::Utf8ToSjis("533946,東京西北部\r\n533935,東京西南部\n533945,東京首部\n\x1a" "junk");
  const std::string utf8NoMark = utf8.substr(3);
  for (const std::string* text : {&utf8, &sjis, &utf8NoMark}) {
    ResetSheetNames25000();
    ASSERT_EQ(ParseSheetNames25000(*text), FR_SUCCESS);
    EXPECT_EQ(SheetName(533935), "東京西南部");
    EXPECT_EQ(SheetName(533945), "東京首部");
    EXPECT_EQ(SheetName(533946), "東京西北部");
    // The ends of the table are still found.
    EXPECT_EQ(SheetName(303650), "沖ノ鳥島");
    EXPECT_EQ(SheetName(684827), "ラッキベツ岬");
    EXPECT_EQ(SheetName(533936), "(null)");
  }
  // A file row replaces the built-in name of its code.
  ASSERT_EQ(ParseSheetNames25000("684827,Last\n"), FR_SUCCESS);
  EXPECT_EQ(SheetName(684827), "Last");
  EXPECT_EQ(SheetName(533946), "(null)") << "a new file replaces the previous one";
}

TEST(SheetNames25000, DamagedFilesChangeNothing) {
  SheetNamesReset reset;
  ASSERT_EQ(ParseSheetNames25000("533946,A\n"), FR_SUCCESS);
  const char* damaged[] = {
      "533946 A\n",            // no comma
      "53394,A\n",             // five digits
      "5339461,A\n",           // seven digits
      "533948,A\n",            // column 8 is no second-level mesh
      "533986,A\n",            // row 8
      "53394x,A\n",            // not a number
      "533946,\n",             // no name
      "533946,0123456789012345678901234567890123456789012345678901234567890123\n",  // 64 bytes
      "533946,A\x1b" "B\n",  // a control character in the name
      // Marked as UTF-8 but malformed: no line may be swallowed by the conversion.
      "\xEF\xBB\xBF" "533946,A\xE2\n303;50,B\n",
  };
  for (const char* text : damaged) {
    EXPECT_EQ(ParseSheetNames25000(text), FR_DAMAGED) << text;
    EXPECT_EQ(SheetName(533946), "A") << text;
  }
  EXPECT_EQ(LoadSheetNames25000("/nonexistent/sheet25000.txt"), FR_CANNOT_OPEN);
  EXPECT_EQ(SheetName(533946), "A");
}
