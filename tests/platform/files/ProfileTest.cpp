/*
 * Checks that settings written to the profile read back unchanged and that removed ones give the
 * caller's default. Text, numbers and binary blocks go through the same sections and entries. The
 * tests share one profile file, found through XDG_CONFIG_HOME, which has to be set before they
 * run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/files/Profile.h"
#include "platform/Sjis.h"

TEST(Profile, ValuesRoundTripAndLiveInThePrivateConfigFolder) {
  const char* home = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(vn::ProfileFilePath().rfind(home, 0), 0u) << vn::ProfileFilePath();
  EXPECT_NE(vn::ProfileFilePath().find("ORV/VeldeNokaPlus"), std::string::npos);

  const std::string font = "-14,400,0,128,ＭＳ Ｐゴシック,0,2,0,0,16777215"_sj;
  struct Case {
    const char* section;
    const char* entry;
    std::string value;
  };
  const Case cases[] = {
      {"Settings", "fontInfo", font},
      {"DataDirectory", "dir0", "/home/user/地図"_sj},
      {"DataDirectory", "dir1", ""},
      {"Config", "titleFullpath", "1"},
  };
  for (const Case& c : cases) ASSERT_TRUE(vn::WriteProfileString(c.section, c.entry, c.value.c_str()));
  vn::FlushProfile();
  // The default differs from all the stored values, so the empty dir1 is seen to be stored and not
  // missing.
  for (const Case& c : cases) EXPECT_EQ(vn::GetProfileString(c.section, c.entry, "none"), c.value) << c.entry;

  EXPECT_EQ(vn::GetProfileString("Settings", "missing", "dflt"), "dflt");
  EXPECT_EQ(vn::GetProfileInt("Config", "titleFullpath", 0), 1);
  EXPECT_EQ(vn::GetProfileInt("Config", "missing", 42), 42);
  ASSERT_TRUE(vn::WriteProfileInt("Config", "maxDenomi", -25000));
  EXPECT_EQ(vn::GetProfileInt("Config", "maxDenomi", 0), -25000);
  // A value that is not a number reads as the default, not as 0.
  for (const char* text : {"abc", "", "12x"}) {
    ASSERT_TRUE(vn::WriteProfileString("Config", "bendStyle", text));
    // The whole text has to be a number: "12x" gives 7, not 12.
    EXPECT_EQ(vn::GetProfileInt("Config", "bendStyle", 7), 7) << text;
  }

  // A zero, 0xFF and a backslash are bytes that a text file could easily change or cut short.
  const unsigned char blob[] = {0, 1, 0xFF, 0x5C};
  ASSERT_TRUE(vn::WriteProfileBinary("Config", "block", blob, sizeof blob));
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(vn::GetProfileBinary("Config", "block", back));
  EXPECT_EQ(back, std::vector<std::uint8_t>(blob, blob + sizeof blob));
}

TEST(Profile, EntriesAndSubsectionsAreRemoved) {
  ASSERT_TRUE(vn::WriteProfileString("ZoomScale", "s1", "25000"));
  ASSERT_TRUE(vn::WriteProfileString("ZoomScale/Sub", "s2", "1"));
  EXPECT_TRUE(vn::ProfileHasSection("ZoomScale"));
  // A null value deletes the entry, whereas an empty string is kept as a value.
  ASSERT_TRUE(vn::WriteProfileString("ZoomScale", "s1", nullptr));
  EXPECT_EQ(vn::GetProfileString("ZoomScale", "s1", "gone"), "gone");
  ASSERT_TRUE(vn::DeleteProfileSection("ZoomScale"));
  EXPECT_FALSE(vn::ProfileHasSection("ZoomScale"));
  // Deleting the section took its subsection along.
  EXPECT_EQ(vn::GetProfileString("ZoomScale/Sub", "s2", "gone"), "gone");
}
