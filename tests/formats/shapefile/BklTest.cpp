#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TestSupport.h"
#include "formats/shapefile/Bkl.h"

TEST(Bkl, LineStyleDefaultsAndCompareAndStore) {
  Bkl layer;
  BklLineStyle s = layer.GetLineStyle();
  EXPECT_EQ(s.visible, 1);
  EXPECT_EQ(s.color, 0x80C080u);
  EXPECT_EQ(s.lineStyle, 1);
  EXPECT_EQ(s.scaleLimit, 0);
  EXPECT_EQ(s.maxScaleDenom, 100000000.0);
  EXPECT_EQ(s.minScaleDenom, 1.0);
  EXPECT_FALSE(layer.SetLineStyle(s));
  s.color = 0xFF;
  EXPECT_TRUE(layer.SetLineStyle(s));
  EXPECT_FALSE(layer.SetLineStyle(s));
  EXPECT_EQ(layer.GetLineStyle().color, 0xFFu);
}

TEST(Bkl, VisibleAtScale) {
  struct Case {
    int visible, limit;
    double denominator;
    bool expected;
  };
  // Range 1,000 to 50,000 when limited.
  const Case cases[] = {
      {1, 1, 0.0, true},       // a denominator of 0 is always inside
      {1, 1, 1000.0, true},    {1, 1, 50000.0, true}, {1, 1, 999.0, false}, {1, 1, 50001.0, false},
      {1, 0, 999.0, true},     // no limit
      {1, 2, 999.0, true},     // only exactly 1 limits
      {0, 0, 5000.0, false},   {0, 1, 0.0, false},
  };
  for (const Case& c : cases) {
    Bkl layer;
    BklLineStyle s;
    s.visible = c.visible;
    s.scaleLimit = c.limit;
    s.minScaleDenom = 1000.0;
    s.maxScaleDenom = 50000.0;
    layer.SetLineStyle(s);
    EXPECT_EQ(layer.IsVisibleAtScale(c.denominator), c.expected) << c.visible << "/" << c.limit << "/" << c.denominator;
  }
}

TEST(Bkl, WritesItsWorkFileLine) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "style.txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  Bkl layer;
  BklLineStyle s;
  s.color = 255;
  s.lineStyle = 3;
  s.scaleLimit = 1;
  s.maxScaleDenom = 25000.4;
  layer.SetLineStyle(s);
  EXPECT_TRUE(layer.WriteLineStyle(f, "VnbDisp"));
  std::fclose(f);
  EXPECT_EQ(vntest::ReadFileBytes(path), "VnbDisp=1,255,3,1,25000,1\n");
}
