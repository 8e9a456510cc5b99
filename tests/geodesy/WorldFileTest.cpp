/*
 * Checks the six-line world file written for a map image, that it replaces an existing file, and
 * how a failed open is reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "geodesy/WorldFile.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"

TEST(WorldFile, WritesSixLinesAndReportsFailures) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "map.pgw";
  dir.Write("map.pgw", "old contents");
  EXPECT_EQ(WriteWorldFile(vn::Utf8ToSjis(path).c_str(), GeoRect{139.0, 35.0, 140.0, 36.0}, 1024, 512),
            FR_SUCCESS);
  // One pixel is 1 / 1024 = 0.0009765625 degree wide. The last two lines give the centre of the
  // upper left pixel, half a pixel inside the corner: 139.00048828125 and 36 - 0.0009765625.
  EXPECT_EQ(vntest::ReadFileBytes(path),
            "0.00097656250000\r\n0.0\r\n0.0\r\n-0.00195312500000\r\n139.00048828125000\r\n35.99902343750000\r\n");
  std::vector<vn::DirEntry> entries;
  ASSERT_TRUE(vn::ListDirectory(vn::Utf8ToSjis(dir.Path()).c_str(), entries));
  EXPECT_EQ(entries.size(), 1u);  // no temporary file left behind

  vntest::ScopedMessageBoxes boxes;
  const std::string missing = vn::Utf8ToSjis(dir.Path() + "no/such/folder/写真.jgw");
  EXPECT_EQ(WriteWorldFile(missing.c_str(), GeoRect{0, 0, 1, 1}, 1, 1), FR_CANNOT_OPEN);
  EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()),
            "ワールドファイル " + dir.Path() + "no/such/folder/写真.jgw\nを開くことができません。");
}
