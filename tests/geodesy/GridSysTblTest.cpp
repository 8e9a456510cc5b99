/*
 * Checks that a five-character sheet code leads to the right south-west corner in plane metres,
 * and that file names built on such codes lead to a zone number, a plane rectangle and four
 * longitude/latitude corners. The table lookup is compared with hand-written origins and then
 * walked over its whole code range. The name functions are held to rectangles that follow the same
 * numbering, and a zone of 0 means the name was refused.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <set>
#include <string>

#include "TestSupport.h"
#include "geodesy/GridSysTbl.h"
#include "geodesy/ProjGK.h"

TEST(GridSysTbl, OriginsFollowTheNumberingRule) {
  const GridSysTbl& t = GetGridSysTbl();
  EXPECT_EQ(t.Size(), 64000u);
  struct Case {
    const char* code;
    int x, y;
  };
  // Letters step 30 km south and 40 km east from (-160000, 300000), the digits 3 km south and 4 km
  // east, and the last digit picks a 2 km x 1.5 km part: 1 NW, 2 NE, 3 SW, 4 SE. For ld351, y =
  // 300000 - 11 * 30000 - 3 * 3000 - 1500 = -40500 and x = -160000 + 3 * 40000 + 5 * 4000 =
  // -20000.
  const Case cases[] = {{"aa001", -160000, 298500}, {"aa002", -158000, 298500}, {"aa011", -156000, 298500},
                        {"aa003", -160000, 297000}, {"aa004", -158000, 297000}, {"th994", 158000, -300000},
                        {"ld351", -20000, -40500},  {"ah991", 156000, 271500}};
  for (const Case& c : cases) {
    const SheetOrigin* o = t.Find(c.code);
    ASSERT_NE(o, nullptr) << c.code;
    EXPECT_EQ(o->x, c.x) << c.code;
    EXPECT_EQ(o->y, c.y) << c.code;
  }
  // Find wants lower case and exactly five characters; letters past t or h and last digits outside
  // 1 to 4 have no entry.
  for (const char* bad : {"LD351", "ld350", "ld355", "ui001", "ai001", "ld35", "ld3511", ""})
    EXPECT_EQ(t.Find(bad), nullptr) << bad;
  EXPECT_EQ(t.Find(nullptr), nullptr);
}

// The sheets tile each zone's 600 km x 320 km without gaps or overlaps.
TEST(GridSysTbl, SheetsTileTheZone) {
  std::set<std::pair<int, int>> corners;
  const char bands[] = "abcdefghijklmnopqrst";
  std::string code = "aa001";
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 8; ++j)
      for (int p = 0; p < 10; ++p)
        for (int q = 0; q < 10; ++q)
          for (int k = 1; k <= 4; ++k) {
            code = {bands[i], char('a' + j), char('0' + p), char('0' + q), char('0' + k)};
            const SheetOrigin* o = GetGridSysTbl().Find(code.c_str());
            ASSERT_NE(o, nullptr);
            ASSERT_EQ(o->x % 2000, 0);
            ASSERT_EQ((o->y + 300000) % 1500, 0);
            // Duplicates collapse in the set, so a full count of distinct corners on the 2000 x
            // 1500 lattice rules out overlaps. Pairs sort by x first, which lets begin and rbegin
            // give the x range.
            corners.insert({o->x, o->y});
          }
  EXPECT_EQ(corners.size(), 64000u);
  EXPECT_EQ(corners.begin()->first, -160000);
  EXPECT_EQ(corners.rbegin()->first, 158000);
}

TEST(GridSysTbl, SheetAndQuarterSheetNames) {
  struct Case {
    const char* name;
    bool quarter;
    int zone;
    GeoRect rect;
  };
  // A quarter is 1000 m x 750 m, chosen by the eighth character: 1 NW, 2 NE, 4 SE, and 3 or the
  // letter x SW. Names may be upper case, unlike codes given to Find.
  const Case cases[] = {
      {"09LD351.tif", false, 9, {-20000, -40500, -18000, -39000}},
      {"/data/maps/09ld351.TIF", false, 9, {-20000, -40500, -18000, -39000}},
      {"09ld351", false, 9, {-20000, -40500, -18000, -39000}},
      {"/data/win\\maps\\09ld351.tif", false, 9, {-20000, -40500, -18000, -39000}},  // from a Windows-made file
      {"/data/\x95\x5c\\09ld3512.tif", true, 9, {-19000, -39750, -18000, -39000}},
      {"09ld3512.tif", true, 9, {-19000, -39750, -18000, -39000}},
      {"09ld3511.tif", true, 9, {-20000, -39750, -19000, -39000}},
      {"09ld3514.tif", true, 9, {-19000, -40500, -18000, -39750}},
      {"09ld3513.tif", true, 9, {-20000, -40500, -19000, -39750}},
      {"09ld351x.tif", true, 9, {-20000, -40500, -19000, -39750}},
      {"09ld351", true, 0, {}},         // 7 characters: too short for a quarter
      {"9ld351.tif", false, 0, {}},     // too short
      {"20ld351.tif", false, 0, {}},    // no zone 20
      {"00ld351.tif", false, 0, {}},
      {"09zz351.tif", false, 0, {}},    // no such sheet
      {"09ld350.tif", false, 0, {}},
      {"x9ld351.tif", false, 9, {-20000, -40500, -18000, -39000}},  // the zone field skips a leading letter
      {"13aa001.tif", false, 13, {-160000, 298500, -158000, 300000}},
  };
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;  // refusals are silent
    GeoPoint corners[4];
    // Marker values: a refused name must leave the caller's rectangle as it was.
    GeoRect rect{1, 2, 3, 4};
    const int zone = c.quarter ? GetQuarterSheetCornersFromName(c.name, corners, &rect)
                               : GetSheetCornersFromName(c.name, corners, &rect);
    EXPECT_EQ(zone, c.zone) << c.name;
    EXPECT_TRUE(boxes.Boxes().empty()) << c.name;
    if (zone == 0) {
      EXPECT_EQ(rect.xmin, 1.0) << c.name;
      continue;
    }
    EXPECT_EQ(rect.xmin, c.rect.xmin) << c.name;
    EXPECT_EQ(rect.ymin, c.rect.ymin) << c.name;
    EXPECT_EQ(rect.xmax, c.rect.xmax) << c.name;
    EXPECT_EQ(rect.ymax, c.rect.ymax) << c.name;
    GeoPoint expected[4];
    // Exact equality below holds the name functions to the same projection results as a direct
    // call with the rectangle.
    ASSERT_TRUE(PlaneRectToLatLonCorners(zone, c.rect, expected));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(corners[i].x, expected[i].x) << c.name << i;
      EXPECT_EQ(corners[i].y, expected[i].y) << c.name << i;
    }
  }
  GeoPoint corners[4];
  // The rectangle is optional. The rough position that follows is a check independent of
  // PlaneRectToLatLonCorners.
  EXPECT_EQ(GetSheetCornersFromName("09ld351.tif", corners, nullptr), 9);
  EXPECT_NEAR(corners[0].x, 139.61, 0.01);  // 20 km west and 40.5 km south of zone 9's origin
  EXPECT_NEAR(corners[0].y, 35.635, 0.01);
}

TEST(GridSysTbl, ParseZoneNumber) {
  struct Case {
    const char* text;
    int zone;
  };
  // Two leading digits are required and later text is ignored; values outside 1 to 19 give 0.
  const Case cases[] = {{"09abc", 9}, {"9a", 0}, {"00", 0}, {"25", 0}, {"19", 19},
                        {"01", 1},    {"9", 0},  {"", 0},   {"1-", 0}, {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseZoneNumber(c.text), c.zone) << (c.text ? c.text : "null");
}
