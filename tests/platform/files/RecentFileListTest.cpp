// The recent-file list and the font-face substitutes.
#include <QFont>

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "platform/draw/FontFace.h"
#include "platform/files/Profile.h"
#include "platform/files/RecentFileList.h"

TEST(RecentFileList, NewestFirstNoDoublesAtMostItsSize) {
  vn::RecentFileList list(8);
  // Ten paths go into eight places, so 1 and 2 drop out and the list runs from 10 down to 3.
  for (int i = 1; i <= 10; ++i) list.Add("/d/" + std::to_string(i) + ".gen");
  ASSERT_EQ(list.Count(), 8);
  EXPECT_EQ(list.Path(0), "/d/10.gen");
  EXPECT_EQ(list.Path(7), "/d/3.gen");
  // Path 5 moves from the middle to the front and the newer ones shift down by one, so nothing is
  // lost at the end.
  list.Add("/d/5.gen");
  EXPECT_EQ(list.Count(), 8) << "a path already listed moves up";
  EXPECT_EQ(list.Path(0), "/d/5.gen");
  EXPECT_EQ(list.Path(1), "/d/10.gen");
  // An empty path is ignored and does not take the front place.
  list.Add("");
  EXPECT_EQ(list.Path(0), "/d/5.gen");
  list.Remove(0);
  // An index past the end does nothing; only the removal before it counts, which leaves 7.
  list.Remove(99);
  EXPECT_EQ(list.Path(0), "/d/10.gen");
  EXPECT_EQ(list.Count(), 7);
}

TEST(RecentFileList, ProfileRoundTripDropsStaleKeys) {
  // Entries left from earlier would otherwise be read back with the two added here.
  vn::DeleteProfileSection("Recent File List");
  vn::RecentFileList list(8);
  list.Add(vntest::Sj("/データ/a.wrk"));
  list.Add("/d/b.gen");
  list.Save();
  vn::RecentFileList read(8);
  read.Load();
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(read.Path(0), "/d/b.gen");
  EXPECT_EQ(read.Path(1), vntest::Sj("/データ/a.wrk"));
  read.Remove(0);
  read.Save();
  // Saving one path after two must also delete the second key, or the next Load would bring the
  // removed file back.
  EXPECT_EQ(vn::GetProfileString("Recent File List", "File2", "gone"), "gone");
  vn::DeleteProfileSection("Recent File List");
}

TEST(RecentFileList, MenuTextsAreNumberedShortenedAndEscaped) {
  vn::RecentFileList list(8);
  list.Add("/d/a&b.gen");
  // A single & marks the shortcut key in a menu, so the one in the file name is doubled to show as
  // itself.
  EXPECT_EQ(list.MenuText(0), "&1 /d/a&&b.gen");
  EXPECT_EQ(list.MenuText(1), "");
  // A long path keeps its start and its file name; the cut never splits a double-byte character.
  std::string folder = "/";
  // Thirty characters of two bytes after the slash make 61 bytes, and the file name brings the
  // path to 71.
  for (int i = 0; i < 30; ++i) folder += vntest::Sj("地");
  const std::string path = folder + "/layer.gen";
  list.Add(path);
  const std::string text = list.MenuText(0);
  EXPECT_EQ(text.rfind("&1 /", 0), 0u);
  EXPECT_NE(text.find(".../layer.gen"), std::string::npos);
  EXPECT_LT(text.size(), path.size());
  // Skips the four bytes of "&1 /" and stops at the dots. An odd length would mean that half a
  // character was kept.
  const std::string head = text.substr(4, text.find("...") - 4);
  EXPECT_EQ(head.size() % 2, 0u) << "whole two-byte characters only";
}

TEST(FontFace, WindowsFacesUseTheirSubstitutes) {
  struct Case {
    const char* face;
    const char* family;
  };
  const Case cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS UI Gothic", "IPAPGothic"},
      {"@ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ 明朝", "IPAMincho"},       {"DejaVu Sans", "DejaVu Sans"},
  };
  // The @ form gets the same family as the plain face, and a face without a substitute keeps its
  // name.
  for (const Case& c : cases) EXPECT_EQ(vn::SubstituteFaceName(vntest::Sj(c.face).c_str()), c.family) << c.family;

  LOGFONT lf;
  // A negative height is the character height in pixels, so -13 must become a pixel size of 13.
  lf.lfHeight = -13;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  const std::string face = vntest::Sj("ＭＳ Ｐゴシック");
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  QFont font;
  vn::LogFontToQFont(lf, font);
  EXPECT_EQ(font.family(), QString("IPAPGothic"));
  EXPECT_EQ(font.pixelSize(), 13);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_TRUE(font.italic());
}
