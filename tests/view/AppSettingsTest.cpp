// The settings block: defaults, the profile round trip, the work-file environment line and the range checks
// applied to values read from either.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/Profile.h"
#include "view/AppSettings.h"

namespace {

// Removes the profile sections the block uses, so each test starts from a fresh profile.
void ClearSettingsProfile() {
  // A value stored by an earlier test would otherwise be loaded in place of a default.
  vn::DeleteProfileSection("Config");
  vn::DeleteProfileSection("Settings");
}

}  // namespace

TEST(AppSettings, AFreshProfileGivesTheDefaults) {
  ClearSettingsProfile();
  AppSettings s;
  s.LoadFromProfile();
  // Loading counts as done even when the profile holds nothing.
  EXPECT_TRUE(s.loaded);
  EXPECT_EQ(s.titleFullpath, 1);
  EXPECT_EQ(s.projMerca, 1);
  EXPECT_EQ(s.regRelation, 1);
  EXPECT_EQ(s.layerBarWidth, 200);
  EXPECT_EQ(s.maxDenomi, 50);
  EXPECT_EQ(s.bendColor, 0xC00000);
  EXPECT_EQ(s.bendStyle, 2);
  EXPECT_EQ(s.tnodeColor, 0xFF0000);
  EXPECT_EQ(s.tnodeStyle, 1);
  EXPECT_EQ(s.askSaveLayer, 1);
  EXPECT_EQ(s.deselectAllData, 1);
  EXPECT_EQ(s.setSelectLayer, 1);
  EXPECT_EQ(s.moveDialog, 1);
  for (const char* zero : {"setCurLayer", "ctrlRectSelect", "notDeselect", "continuousExec", "mouseWheel",
                           "mfcColorDialog", "getSysEnvMode", "calcAreaMethod", "calcDistMethod", "zahyokei"}) {
    // Value goes by index, so the key name is first looked up through Key.
    for (int i = 0; i < AppSettings::kCount; ++i)
      if (std::string(AppSettings::Key(i)) == zero) {
        EXPECT_EQ(s.Value(i), 0) << zero;
      }
  }
  EXPECT_EQ(s.proxyServer, 0);
  EXPECT_TRUE(s.proxyAdrsHttp.empty());
  AppSettings fresh;
  // Set by hand because the record did not go through LoadFromProfile; the rest of it is the plain
  // defaults.
  fresh.loaded = true;
  EXPECT_TRUE(s == fresh) << "the defaults of the record are those of a fresh profile";
}

TEST(AppSettings, ProfileRoundTripAndNothingWrittenBeforeLoading) {
  ClearSettingsProfile();
  AppSettings never;
  // A change that would be visible if it were written. Saving an unloaded block would put defaults
  // over the user's stored settings.
  never.maxDenomi = 777;
  EXPECT_FALSE(never.SaveToProfile()) << "not loaded: nothing is written";
  EXPECT_FALSE(vn::ProfileHasSection("Config"));

  AppSettings s;
  s.LoadFromProfile();
  for (int i = 0; i < AppSettings::kCount; ++i) {
    // A valid value other than the default for every key.
    int v = AppSettings::IsValid(i, 1 - s.Value(i)) ? 1 - s.Value(i) : s.Value(i) + 1;
    // A flag is flipped by 1 - value. For layerBarWidth that gives 1 - 200 = -199, which is
    // refused, so 200 + 1 = 201 is used, the number looked up in the profile below.
    ASSERT_TRUE(AppSettings::IsValid(i, v)) << AppSettings::Key(i);
    // All keys change together, so notDeselect becomes 1 along with continuousExec, and zahyokei
    // becomes 1 along with the two calculation methods. The rules that tie these values therefore
    // reset nothing on loading.
    s.Value(i) = v;
  }
  s.dmPaperSize = 9;
  s.dmOrientation = 2;
  s.proxyServer = 1;
  s.proxyAdrsHttp = "proxy.example";
  s.proxyPortHttps = "8443";
  ASSERT_TRUE(s.SaveToProfile());
  vn::FlushProfile();
  // Reading the profile directly checks the section and key name, which a save and load that
  // shared the same mistake would not show.
  EXPECT_EQ(vn::GetProfileInt("Config", "layerBarWidth", 0), 201);
  AppSettings back;
  back.LoadFromProfile();
  EXPECT_TRUE(back == s);
}

TEST(AppSettings, ValuesTheDialogsWouldRefuseAreNotTakenFromTheProfile) {
  ClearSettingsProfile();
  struct Case {
    const char* key;
    const char* stored;
    int expected;
  };
  // A refused value gives the default, not the nearest limit: 801 gives 200, while 800 is kept.
  // The colour 16777216 is 0x1000000, one more than 24 bits can hold.
  const Case cases[] = {
      {"layerBarWidth", "99", 200},  {"layerBarWidth", "801", 200}, {"layerBarWidth", "800", 800},
      {"maxDenomi", "0", 50},        {"maxDenomi", "100001", 50},   {"maxDenomi", "100000", 100000},
      {"bendStyle", "9", 2},         {"tnodeStyle", "-1", 1},       {"zahyokei", "20", 0},
      {"zahyokei", "19", 19},        {"titleFullpath", "2", 1},     {"bendColor", "16777216", 0xC00000},
      {"projMerca", "x", 1},
  };
  for (const Case& c : cases) {
    ClearSettingsProfile();
    vn::WriteProfileString("Config", c.key, c.stored);
    AppSettings s;
    s.LoadFromProfile();
    // No case expects this number, so a key that matches nothing fails the check.
    int got = -12345;
    for (int i = 0; i < AppSettings::kCount; ++i)
      if (std::string(AppSettings::Key(i)) == c.key) got = s.Value(i);
    EXPECT_EQ(got, c.expected) << c.key << "=" << c.stored;
  }
  // Continuous execution needs notDeselect, as in the dialog.
  ClearSettingsProfile();
  vn::WriteProfileInt("Config", "continuousExec", 1);
  AppSettings s;
  s.LoadFromProfile();
  // Only continuousExec was stored, so notDeselect has its default 0 and the 1 is not kept.
  EXPECT_EQ(s.continuousExec, 0);
}

TEST(AppSettings, EnvironmentLineCarriesTwentyFourFields) {
  AppSettings s;
  s.layerBarWidth = 321;
  s.setCurLayer = 1;
  s.getSysEnvMode = 1;
  s.titleFullpath = 0;
  s.maxDenomi = 2500;
  s.calcDistMethod = 1;
  s.zahyokei = 9;
  s.bendColor = 0x123456;
  s.tnodeStyle = 5;
  // Counting from 0, field 0 is the bar width, 7 getSysEnvMode, 10 maxDenomi, 16 calcDistMethod
  // and 17 zahyokei. Fields 20 to 23 are the marks, with colours in decimal: 0x123456 is 1193046
  // and 0xFF0000 is 16711680.
  EXPECT_EQ(s.FormatEnvLine("SysEnvModeKey"),
            "SysEnvModeKey=321,1,1,1,1,1,0,1,0,0,2500,0,0,0,0,0,1,9,0,0,1193046,2,16711680,5\n");

  // Writing and reading back gives every value except projMerca and regRelation.
  AppSettings src = s;
  src.projMerca = 0;
  src.regRelation = 0;
  src.notDeselect = 1;
  // Reading back would turn this off if notDeselect were not set as well.
  src.continuousExec = 1;
  std::string line = src.FormatEnvLine("K");
  AppSettings dst;
  // The receiving record must have the mode on beforehand, or the line is ignored.
  dst.getSysEnvMode = 1;
  bool barChanged = false;
  // Skips "K=", as ReadEnvLine takes the values alone; the line break stays on the last field.
  ASSERT_TRUE(dst.ReadEnvLine(line.substr(2).c_str(), &barChanged));
  // The width went from the default 200 to 321.
  EXPECT_TRUE(barChanged);
  AppSettings expected = src;
  expected.projMerca = 1;
  expected.regRelation = 1;
  EXPECT_TRUE(dst == expected);
}

TEST(AppSettings, EnvironmentLineRules) {
  // 20 fields restore fields 0-17 and leave the mark values.
  AppSettings s;
  s.getSysEnvMode = 1;
  // Starts as true so that the false below proves the flag is written even when the width stays at
  // 200.
  bool barChanged = true;
  ASSERT_TRUE(s.ReadEnvLine("200,1,0,0,0,0,1,1,0,0,1000,1,1,1,1,1,1,5,0,0", &barChanged));
  EXPECT_FALSE(barChanged);
  EXPECT_EQ(s.setCurLayer, 1);
  EXPECT_EQ(s.askSaveLayer, 0);
  EXPECT_EQ(s.mouseWheel, 1);
  EXPECT_EQ(s.maxDenomi, 1000);
  EXPECT_EQ(s.zahyokei, 5);
  EXPECT_EQ(s.bendColor, 0xC00000);
  EXPECT_EQ(s.tnodeStyle, 1);
  // 24 fields set the marks too.
  ASSERT_TRUE(s.ReadEnvLine("200,1,0,0,0,0,1,1,0,0,1000,1,1,1,1,1,1,5,0,0,255,3,65280,4"));
  EXPECT_EQ(s.bendColor, 255);
  EXPECT_EQ(s.bendStyle, 3);
  EXPECT_EQ(s.tnodeColor, 65280);
  EXPECT_EQ(s.tnodeStyle, 4);

  // Ignored entirely while getSysEnvMode is 0, and below 20 fields.
  AppSettings off;
  AppSettings before = off;
  EXPECT_FALSE(off.ReadEnvLine("300,1,0,0,0,0,1,1,0,0,1000,1,1,1,1,1,1,5,0,0"));
  EXPECT_TRUE(off == before);
  AppSettings few;
  few.getSysEnvMode = 1;
  before = few;
  // Nineteen fields, one too few: not even the leading 300 is taken.
  EXPECT_FALSE(few.ReadEnvLine("300,1,0,0,0,0,1,1,0,0,1000,1,1,1,1,1,1,5,0"));
  EXPECT_TRUE(few == before);

  // Field 7 sets getSysEnvMode itself; refused values keep the current value.
  AppSettings bad;
  bad.getSysEnvMode = 1;
  // Fields are judged one by one, so a bad one neither fails the call nor stops the rest. Field 7
  // turns getSysEnvMode off, yet the fields after it are still read: the last one sets tnodeStyle
  // to 8.
  ASSERT_TRUE(bad.ReadEnvLine("50,7,0,0,0,0,1,0,0,0,0,1,0,1,1,1,1,25,0,0,-1,9,abc,8"));
  EXPECT_EQ(bad.layerBarWidth, 200) << "below 100";
  EXPECT_EQ(bad.setCurLayer, 0) << "7 is no flag";
  EXPECT_EQ(bad.getSysEnvMode, 0);
  EXPECT_EQ(bad.maxDenomi, 50) << "0 is below 1";
  EXPECT_EQ(bad.zahyokei, 0) << "25 is no zone";
  EXPECT_EQ(bad.continuousExec, 0) << "needs notDeselect";
  EXPECT_EQ(bad.bendColor, 0xC00000);
  EXPECT_EQ(bad.bendStyle, 2);
  EXPECT_EQ(bad.tnodeColor, 0xFF0000);
  EXPECT_EQ(bad.tnodeStyle, 8);
}

TEST(AppSettings, APlaneMethodWithoutAZoneFallsBackToTheDefaultMethod) {
  // calcDistMethod, calcAreaMethod, zahyokei as stored, then as taken.
  struct Case {
    int dist, area, zone;
    int wantDist, wantArea, wantZone;
  } cases[] = {
      {1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0},
      {1, 1, 9, 1, 1, 9}, {1, 0, 20, 0, 0, 0},  // 20 is no zone: refused, so the method has none either
      {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dist << "," << c.area << "," << c.zone);
    ClearSettingsProfile();
    vn::WriteProfileInt("Config", "calcDistMethod", c.dist);
    vn::WriteProfileInt("Config", "calcAreaMethod", c.area);
    vn::WriteProfileInt("Config", "zahyokei", c.zone);
    AppSettings fromProfile;
    fromProfile.LoadFromProfile();
    EXPECT_EQ(fromProfile.calcDistMethod, c.wantDist);
    EXPECT_EQ(fromProfile.calcAreaMethod, c.wantArea);
    EXPECT_EQ(fromProfile.zahyokei, c.wantZone);

    AppSettings fromWorkFile;
    // The profile and the work file are separate ways in, and both must apply the same rule to the
    // same three values.
    fromWorkFile.getSysEnvMode = 1;
    // The line has area before distance, the reverse of the struct: fields 15, 16 and 17 are area,
    // distance and zone. Two zeros bring it to 20 fields, the fewest accepted.
    const std::string line = "200,0,1,1,1,1,0,1,0,1,50,0,0,0,0," + std::to_string(c.area) + "," +
                             std::to_string(c.dist) + "," + std::to_string(c.zone) + ",0,0";
    ASSERT_TRUE(fromWorkFile.ReadEnvLine(line.c_str()));
    EXPECT_EQ(fromWorkFile.calcDistMethod, c.wantDist);
    EXPECT_EQ(fromWorkFile.calcAreaMethod, c.wantArea);
    EXPECT_EQ(fromWorkFile.zahyokei, c.wantZone);
  }
}

TEST(AppSettings, TheInstalledBlockIsWhatReadersSee) {
  // Holds only while no earlier test has left a block installed.
  EXPECT_EQ(GetAppSettings().maxDenomi, 50) << "defaults without an installed block";
  AppSettings mine;
  mine.maxDenomi = 1000;
  // The block is used in place, not copied: the change made through mine below shows up in
  // GetAppSettings. It must therefore live as long as it is installed.
  AppSettings* previous = InstallAppSettings(&mine);
  EXPECT_EQ(GetAppSettings().maxDenomi, 1000);
  // The setter returns the value it replaces, here the default 1.
  EXPECT_EQ(mine.SetSelectLayer(0), 1);
  EXPECT_EQ(GetAppSettings().setSelectLayer, 0);
  // Puts the previous block back before mine goes out of scope.
  InstallAppSettings(previous);
  EXPECT_EQ(GetAppSettings().maxDenomi, 50);
}
