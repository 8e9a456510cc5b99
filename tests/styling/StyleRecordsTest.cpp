/*
 * Checks the font and display records in memory: their defaults, the font's comma-separated text
 * form, and the questions the display record answers about its flags. Each test builds its own
 * records, so none depends on another or on their order. The tests change a field away from its
 * default first where a call is expected to restore it or leave it alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Sjis.h"
#include "styling/FontRecord.h"
#include "styling/VectorDispInfo.h"

TEST(FontRecord, DefaultsAndStyleForm) {
  FontRecord f;
  EXPECT_EQ(f.lf.lfHeight, -12);
  EXPECT_EQ(f.lf.lfWeight, 400);
  EXPECT_EQ(f.lf.lfCharSet, 128);
  EXPECT_STREQ(f.lf.lfFaceName, "ＭＳ Ｐゴシック"_sj);
  EXPECT_EQ(f.color, 0u);
  EXPECT_EQ(f.backColor, 0xFFFFFFu);
  EXPECT_EQ(f.backMode, 1);
  EXPECT_EQ(f.horizontal, 0);
  EXPECT_EQ(f.verticalPosition, 1);
  // This fixes the field order: height, weight, italic, character set, face, text colour,
  // background colour, background mode, horizontal and vertical position. Parse reads the same
  // order.
  EXPECT_EQ(f.Format(), std::string("-12,400,0,128,") + "ＭＳ Ｐゴシック"_sj + ",0,16777215,1,0,1");
}

TEST(FontRecord, ParseTakesSevenOrTenFields) {
  const std::vector<std::string> ten = {"-16", "700", "1", "128", "ＭＳ ゴシック"_sj, "255", "0", "2", "1", "2"};
  struct Case {
    std::size_t count;
    int height;     // expected
    int backMode;
    int horizontal;
  };
  // There is no length between seven and ten. With 8 fields the background mode "2" is present,
  // yet it is ignored and the default 1 stays.
  const Case cases[] = {
      {6, -12, 1, 0},   // too short: unchanged
      {7, -16, 1, 0},   // the first seven only
      {8, -16, 1, 0},
      {9, -16, 1, 0},
      {10, -16, 2, 1},  // all ten
  };
  for (const Case& c : cases) {
    FontRecord f;
    // Set to 1 beforehand so that a Parse which reset the whole record would show.
    f.vertical = 1;
    f.Parse(std::vector<std::string>(ten.begin(), ten.begin() + static_cast<long>(c.count)));
    EXPECT_EQ(f.lf.lfHeight, c.height) << c.count;
    EXPECT_EQ(f.backMode, c.backMode) << c.count;
    EXPECT_EQ(f.horizontal, c.horizontal) << c.count;
    EXPECT_EQ(f.vertical, 1) << "the vertical-writing flag is not part of the text form";
    if (c.count >= 7) {
      EXPECT_EQ(f.lf.lfWeight, 700);
      EXPECT_EQ(f.lf.lfItalic, 1);
      EXPECT_STREQ(f.lf.lfFaceName, "ＭＳ ゴシック"_sj);
      EXPECT_EQ(f.color, 255u);
      EXPECT_EQ(f.backColor, 0u);
    }
  }
}

TEST(FontRecord, FaceNameIsCutAtACharacterBoundary) {
  FontRecord f;
  // 16 two-byte characters: 32 bytes do not fit 31; the 16th character is dropped whole.
  std::string face;
  for (int i = 0; i < 16; ++i) face += "表"_sj;
  f.SetFaceName(face.c_str());
  EXPECT_EQ(std::strlen(f.lf.lfFaceName), 30u);
  EXPECT_EQ(std::string(f.lf.lfFaceName), face.substr(0, 30));
}

TEST(VectorDispInfo, DefaultsMatchTheRecord) {
  VectorDispInfo d;
  const int flags[] = {8, 15, 127, 9, 11, 9, 9, 13, 9, 9};
  for (int i = 0; i < VDI_FLAG_WORDS; ++i) EXPECT_EQ(d.elementFlags[i], flags[i]) << i;
  EXPECT_EQ(d.lineStyle, 1);
  EXPECT_EQ(d.pointMark, 1);
  EXPECT_EQ(d.fillColor, 0xC0C0C0u);
  EXPECT_EQ(d.fillPattern, 6);
  EXPECT_EQ(d.borderColor, 0xA0A0A0u);
  // The display record gives its label font a colour of its own; a plain FontRecord starts with 0.
  EXPECT_EQ(d.labelFont.color, 0xFF0000u);
  EXPECT_EQ(d.labelFont.lf.lfHeight, -12);
  EXPECT_EQ(d.shapeMinScaleDenom, 100000000.0);
  EXPECT_EQ(d.shapeMaxScaleDenom, 1.0);
  EXPECT_EQ(d.labelMinScaleDenom, 100000000.0);
  EXPECT_EQ(d.labelMaxScaleDenom, 1.0);
  EXPECT_EQ(d.attrLabelExpr[0], '\0');

  VectorDispInfo changed = d;
  changed.reserved40 = 5;
  EXPECT_FALSE(changed == d) << "reserved words take part in the comparison";
  changed.SetDefaults();
  EXPECT_TRUE(changed == d);
}

TEST(VectorDispInfo, FullRedrawOnlyForExpressionLabelsThatAreShown) {
  struct Case {
    int word;
    int flags;
    int item;
    bool expected;
  };
  // The label bit is 8 and item 10 stands for an expression. Both must hold for the same element
  // kind.
  const Case cases[] = {
      {VDI_LINE, 8, 10, true},     {VDI_POINT, 8, 10, true},  {VDI_POLYGON, 8, 10, true},
      {VDI_LINE, 1, 10, false},    // label bit clear
      {VDI_POINT, 8, 9, false},    // an attribute item, not an expression
      {VDI_TEXT, 8, 10, false},    // annotations have no label item
  };
  for (const Case& c : cases) {
    VectorDispInfo d;
    // The default words from 1 on all contain bit 8, so they are set to 1 first; otherwise another
    // kind's label bit could decide the result.
    for (int w = 1; w < VDI_FLAG_WORDS; ++w) d.elementFlags[w] = 1;
    d.elementFlags[c.word] = c.flags;
    d.lineLabelItem = c.word == VDI_LINE ? c.item : 0;
    d.pointLabelItem = c.word == VDI_POINT ? c.item : 0;
    d.polygonLabelItem = c.word == VDI_POLYGON ? c.item : 0;
    // All three items ask for an expression here, but their own words are 1, so the label bit in
    // the text word alone must not cause a full redraw.
    if (c.word == VDI_TEXT) d.lineLabelItem = d.pointLabelItem = d.polygonLabelItem = c.item;
    EXPECT_EQ(d.NeedsFullRedraw(), c.expected) << c.word << "/" << c.flags << "/" << c.item;
  }
}

TEST(VectorDispInfo, ClearFlagsReportWhetherTheyWereSet) {
  VectorDispInfo d;
  d.displayFlags = VDD_CHART | VDD_RANK | VDD_FLAG4;
  // The first call finds the bit set, clears it and returns true; the second finds it clear and
  // returns false. The other two bits must survive, as the next check shows.
  EXPECT_TRUE(d.ClearChartFlag());
  EXPECT_FALSE(d.ClearChartFlag());
  EXPECT_EQ(d.displayFlags, VDD_RANK | VDD_FLAG4);
  EXPECT_TRUE(d.ClearRankFlag());
  EXPECT_TRUE(d.ClearFlag4());
  EXPECT_FALSE(d.ClearFlag4());
  EXPECT_EQ(d.displayFlags, 0);
}
