/*
 * Checks what the message functions show: the text, caption and icon of each box, and the text
 * sent to the debug sink. Every test first creates a scoped recorder, then calls a function, then
 * reads what the recorder caught, so the recorder has to exist before the call. Expected Japanese
 * texts are written as UTF-8 here and converted to Shift-JIS before the comparison, because the
 * boxes carry Shift-JIS bytes.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "TestSupport.h"
#include "platform/Sjis.h"
#include "util/Messages.h"

TEST(Messages, FileErrorTextForEveryCode) {
  struct Case {
    int code;  // by number: the codes are part of the file formats and messages
    const char* path;
    const char* message;  // null: no box
  };
  const Case cases[] = {
      {1, "/d/a.shp", nullptr},
      {19, "/d/a.shp", nullptr},
      {10, "/d/a.shp", "を開くことができません。"},
      {11, "/d/a.shp", "の読み込みに失敗しました。"},
      {12, "/d/a.shp", "の書き込みに失敗しました。"},
      {14, "/d/a.shp", "サポートしていない形式です。"},
      {15, "/d/a.shp", "サポートしていない拡張子です。"},
      {16, "/d/a.shp", "ファイルが壊れています。"},
      {17, "/d/a.shp", "メモリの確保に失敗しました。"},
      {18, "/d/a.shp", "データがありません。"},
      {100, "/d/p.jpg", "Exif情報がありません。"},
      {101, "/d/p.jpg", "GPS情報がありません。"},
      {102, "/d/p.jpg", "緯度経度情報がありません。"},
      {0, "/d/a.shp", "データがないか形式が正しくありません。"},
      {13, "/d/a.shp", "データがないか形式が正しくありません。"},
      {-5, "/d/a.shp", "データがないか形式が正しくありません。"},
      {10, "", "を開くことができません。"},
  };
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    ShowFileError(static_cast<FileResult>(c.code), c.path);
    // Codes 1 and 19 must stay silent, so an empty recorder is the whole check for them.
    if (!c.message) {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.code;
      continue;
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u) << c.code;
    // The path comes first, then a blank line and the sentence. With an empty path the two
    // newlines remain, so the text starts with "\n\n".
    std::string expected = std::string(c.path) + "\n\n" + vn::Utf8ToSjis(c.message) + "\n";
    EXPECT_EQ(boxes.Boxes()[0].text, expected) << c.code;
    EXPECT_EQ(boxes.Boxes()[0].caption, "VeldeNoka");
    EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_ICONMASK, vn::MB_ICONEXCLAMATION);
  }
}

TEST(Messages, WarningIsCutAt1023Bytes) {
  struct Case {
    std::size_t length;
    std::size_t shown;
  };
  // 1023 and 1024 sit on both sides of the limit: the first passes whole, the second loses one
  // byte.
  const Case cases[] = {{10, 10}, {1023, 1023}, {1024, 1023}, {5000, 1023}};
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    std::string text(c.length, 'x');
    ShowWarning("%s", text.c_str());
    EXPECT_EQ(boxes.OnlyText(), std::string(c.shown, 'x')) << c.length;
  }
}

TEST(Messages, OutsideTextIsNeverAFormat) {
  vntest::ScopedMessageBoxes boxes;
  ShowWarning("%s", "100% %s %n");
  EXPECT_EQ(boxes.OnlyText(), "100% %s %n");
}

TEST(Messages, OutOfMemoryShowsTheSize) {
  vntest::ScopedMessageBoxes boxes;
  ShowOutOfMemory(80000);
  EXPECT_EQ(boxes.OnlyText(), "メモリの確保に失敗しました。80000\n\n今すぐプログラムを終了して下さい。"_sj);
}

TEST(Messages, LastErrorWithAndWithoutSystemText) {
  {
    vntest::ScopedMessageBoxes boxes;
    // Set right before the call, since the function reads the number from errno and any library
    // call in between could change it.
    errno = ENOENT;
    ShowLastErrorMessage("open");
    EXPECT_EQ(boxes.OnlyText(), "open\n2, No such file or directory\n");
  }
  {
    vntest::ScopedMessageBoxes boxes;
    // No system text exists for this number, so the second line is the bare number without the
    // comma.
    errno = 98765;
    ShowLastErrorMessage("open");
    EXPECT_EQ(boxes.OnlyText(), "open\n98765\n");
  }
}

TEST(Messages, DebugTextGoesToTheSinkOnly) {
  vntest::ScopedDebugText debug;
  DebugPrint("n=%d\n", 5);
  EXPECT_EQ(debug.text, "n=5\n");
}
