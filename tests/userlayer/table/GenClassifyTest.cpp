/*
 * Checks how features get their class colour and style from a layer's classification record, by
 * class breaks or by unique values. A test fills the features, attaches a drawer with a record,
 * sets the record up, and then lets the layer write the classes into the feature records, where
 * they are read back. Classes are given to a whole layer, to one feature, to the features of a
 * joined row and to pasted features. The calls for one feature also go through the undo log, so a
 * group is opened first, and undo and redo must bring back the old and the new classes exactly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "userlayer/GenEditTestUtil.h"
#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "layer/PuxUndo.h"
#include "styling/RankStyle.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "view/PuxDraw.h"

using namespace gentest;
using vntest::Sj;

namespace {

// A layer with a drawer that holds a classification record.
RankStyle& Classify(Gen& g) {
  // The layer takes ownership of the drawer, and the drawer gets a bare pointer back to the layer.
  // The returned record belongs to that drawer, so the reference must not be used after the drawer
  // is replaced or the layer is gone.
  g.SetDrawer(std::make_unique<PuxDraw>(nullptr, &g));
  return g.GetDrawer()->CreateRankSettings();
}

// The slot is cleared first so that nothing of a longer earlier value remains behind a shorter
// one. At most one byte less than the slot is copied, which keeps the final zero even for a text
// that is too long.
void SetValue(char (&slot)[kRankTextBytes], const std::string& text) {
  std::memset(slot, 0, sizeof slot);
  std::memcpy(slot, text.data(), std::min(text.size(), sizeof slot - 1));
}

// One class of text 0's numbers from `bottom` up to `top`.
void OneClass(RankStyle& rank, double top, double bottom, COLORREF colour) {
  // Breaks run downwards, and n classes need n + 1 of them, so a single class fills breaks[0] and
  // breaks[1]. Item 1 is text 0: the items for texts lie one above the text's index, since item 0
  // is the user id.
  rank.method = RANK_CLASS_BREAKS;
  rank.item1 = 1;
  rank.count = 1;
  rank.breaks[0] = top;
  rank.breaks[1] = bottom;
  rank.colors[0] = colour;
}

// Points whose text 0 holds the given values.
void PointsWithTexts(Gen& g, std::initializer_list<std::string> texts) {
  // Point k, its user id and its attribute record all share the number k, counted from 1. The
  // records are appended before the loop because it writes into Attributes()[k].
  g.SetGeomType(GEOM_POINT);
  g.AppendAttributeRecords(static_cast<int>(texts.size()));
  int k = 0;
  for (const std::string& t : texts) {
    ++k;
    AddPoint(g, k, k, k);
    g.Attributes()[static_cast<std::size_t>(k)]->texts[0] = t;
  }
}

}  // namespace

// A value equal to a break between two classes belongs to the upper class, as that class's lower
// end. Only the topmost break is also taken in from below, so 100 is in class 0 although it is
// that class's upper end.
TEST(GenClassify, ClassBreaksTakeTheUpperBreakOutAndTheTopIn) {
  Gen g;
  // With breaks 100, 50 and 0, the first three values fall in class 0, and 49.9 and 0 in class 1.
  // The next two lie outside the range. The empty text must not be read as 0, nor "1,000" as 1,
  // since both would then land in class 1.
  PointsWithTexts(g, {"100", "99.9", "50", "49.9", "0", "-0.1", "100.1", "", "1,000"});
  RankStyle& rank = Classify(g);
  rank.method = RANK_CLASS_BREAKS;
  rank.item1 = 1;  // text 0
  rank.count = 2;
  rank.breaks[0] = 100;
  rank.breaks[1] = 50;
  rank.breaks[2] = 0;
  rank.colors[0] = 0x0000AA;
  rank.colors[1] = 0x0000BB;
  // With class breaks every class shares this one style. Unique values take theirs from styles[e]
  // of the matching entry instead, as the next test shows.
  rank.style = 7;
  // The result tells whether any feature's class changed, which is why the same call returns false
  // further down when nothing in the record was touched.
  EXPECT_TRUE(g.UpdateClassification());
  const int expected[] = {0xAA, 0xAA, 0xAA, 0xBB, 0xBB, -1, -1, -1, -1};
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(g.Points()[i].classColor, expected[i - 1]) << i;
    EXPECT_EQ(g.Points()[i].classMark, expected[i - 1] == -1 ? -1 : 7) << i;
  }
  EXPECT_FALSE(g.UpdateClassification()) << "nothing changes the second time";

  // A class switched off leaves its features unclassified.
  rank.hidden[1] = 1;
  // Only the features of class 1 lose their colour. Point 4 holds 49.9 and drops to -1, while
  // point 1 in class 0 keeps 0xAA.
  EXPECT_TRUE(g.UpdateClassification());
  EXPECT_EQ(g.Points()[4].classColor, -1);
  EXPECT_EQ(g.Points()[1].classColor, 0xAA);
}

TEST(GenClassify, UniqueValuesByTextIntegerAndMeasure) {
  Gen g;
  // Point 1 has a blank after its word and the entry has none. They still match, so it gets colour
  // 2 and style 33 of entry 1.
  PointsWithTexts(g, {Sj("公園 "), Sj("学校"), ""});
  RankStyle& rank = Classify(g);
  rank.method = RANK_UNIQUE_VALUES;
  rank.item1 = 1;
  rank.count = 2;
  SetValue(rank.values1[0], Sj("学校"));
  SetValue(rank.values1[1], Sj("公園"));
  rank.colors[0] = 1;
  rank.colors[1] = 2;
  rank.styles[1] = 33;
  EXPECT_TRUE(g.UpdateClassification());
  EXPECT_EQ(g.Points()[1].classColor, 2) << "a trailing blank does not count";
  EXPECT_EQ(g.Points()[1].classMark, 33);
  EXPECT_EQ(g.Points()[2].classColor, 1);
  EXPECT_EQ(g.Points()[3].classColor, -1) << "no text, no class";

  // An area of 1234.6 m2 matches 1235, not 1234.6: measures compare as whole numbers.
  Gen p;
  p.SetGeomType(GEOM_POLYGON);
  AddPolygon(p, {Square(0, 0, 1)}, 1);
  AddPolygon(p, {Square(5, 0, 1)}, 2);
  p.Polygons()[1].area = 1234.6;
  // 1234.6 becomes 1235 and matches entry 1, while 1234.4 becomes 1234, which no entry holds.
  // Entry 0 keeps its fraction: were it rounded too, it would match polygon 1 first and give
  // colour 10, not 20.
  p.Polygons()[2].area = 1234.4;
  p.Polygons()[2].borderLine = 1;
  p.AppendAttributeRecords(2);
  RankStyle& area = Classify(p);
  area.method = RANK_UNIQUE_VALUES;
  area.item1 = 14;
  area.count = 2;
  SetValue(area.values1[0], "1234.6");
  SetValue(area.values1[1], "1235");
  area.colors[0] = 10;
  area.colors[1] = 20;
  // A polygon takes four values from its class: fill colour, fill pattern, border colour and
  // border line. With unique values the border pair comes from these arrays, one element per
  // entry.
  area.boundaryColors[1] = 0x808080;
  area.boundaryStyles[1] = 3;
  EXPECT_TRUE(p.UpdateClassification());
  EXPECT_EQ(area.valueKind[0], RANK_VALUE_REAL);
  EXPECT_EQ(p.Polygons()[1].classFillColor, 20);
  EXPECT_EQ(p.Polygons()[1].classBorderColor, 0x808080);
  EXPECT_EQ(p.Polygons()[1].classBorderLine, 3);
  EXPECT_EQ(p.Polygons()[2].classFillColor, -1);

  // Integer keys: the border line (item 13) of a polygon.
  area.item1 = 13;
  // Lowering count to 1 takes entry 1 out of play without clearing its slot. The kind of key
  // changes from real to integer with the item, and the update has to convert the entry texts
  // again by itself, because the test makes no call for it.
  area.count = 1;
  SetValue(area.values1[0], "1");
  EXPECT_TRUE(p.UpdateClassification());
  EXPECT_EQ(area.valueKind[0], RANK_VALUE_INTEGER);
  EXPECT_EQ(p.Polygons()[2].classFillColor, 10);
}

TEST(GenClassify, TwoKeysMatchOnlyTogetherAndTheFirstEntryWins) {
  Gen g;
  PointsWithTexts(g, {"a", "a", "b"});
  g.Attributes()[1]->texts[3] = "x";
  g.Attributes()[2]->texts[3] = "y";
  g.Attributes()[3]->texts[3] = "x";
  RankStyle& rank = Classify(g);
  rank.method = RANK_UNIQUE_VALUES;
  rank.item1 = 1;
  rank.item2 = 4;
  rank.count = 3;
  // Entries 0 and 1 are equal, so point 2 with a/y must get colour 1, never 2. Point 1 with a/x
  // finds its first key in entry 0 and its second in entry 2, but no entry with both, and stays at
  // -1.
  const char* pairs[3][2] = {{"a", "y"}, {"a", "y"}, {"b", "x"}};
  for (int e = 0; e < 3; ++e) {
    SetValue(rank.values1[e], pairs[e][0]);
    SetValue(rank.values2[e], pairs[e][1]);
    rank.colors[e] = static_cast<COLORREF>(e + 1);
  }
  EXPECT_TRUE(g.UpdateClassification());
  EXPECT_EQ(g.Points()[1].classColor, -1);
  EXPECT_EQ(g.Points()[2].classColor, 1);
  EXPECT_EQ(g.Points()[3].classColor, 3);
}

TEST(GenClassify, OneFeatureIsStoredWithUndoAndLockedOrRoadLayersAreLeft) {
  Gen g;
  PointsWithTexts(g, {"10", "10"});
  g.Points()[2].status = ST_LOCKED;
  // Both points hold 10, well inside the class from 0 to 20, so only the lock keeps point 2 from
  // getting 0x55.
  OneClass(Classify(g), 20, 0, 0x55);
  g.GetUndoLog()->BeginGroup("attr", true);
  g.ApplyRankStyle(1);
  g.ApplyRankStyle(2);
  EXPECT_EQ(g.Points()[1].classColor, 0x55);
  EXPECT_EQ(g.Points()[2].classColor, 0) << "a locked feature keeps its classification";
  std::vector<int> offsets;
  g.GetUndoLog()->CollectEntryOffsets(0, g.GetUndoLog()->GetLength(), offsets);
  // Both entries come from point 1: its record as it was, then a marker for the record now in
  // place. The locked point adds nothing to the group.
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_EQ(g.GetUndoLog()->ReadHeader(offsets[0]).kind, UNDO_POINT_SAVED);
  EXPECT_EQ(g.GetUndoLog()->ReadHeader(offsets[1]).kind, UNDO_POINT_ADDED);
  std::vector<MapRect> rects;
  std::vector<int> restored, removed;
  int features = 0, rows = 0;
  // Applying the log takes the change back, so point 1 returns to the 0 it had before.
  ASSERT_TRUE(g.GetUndoLog()->Apply(rects, restored, removed, features, rows));
  EXPECT_EQ(g.Points()[1].classColor, 0);

  // The road-route set is never reclassified as a whole.
  g.SetAttrLayout(1);
  // The text 10 would still fall in the class, so the colour staying 0 shows that this attribute
  // layout is skipped, not that nothing matched.
  EXPECT_FALSE(g.UpdateClassification());
  EXPECT_EQ(g.Points()[1].classColor, 0);

  // A joined row classifies the features keyed to it, by the table's text.
  Gen j;
  j.SetGeomType(GEOM_POINT);
  // Both points carry user id 4, the key of the single joined row, so one row has to classify two
  // features.
  AddPoint(j, 1, 1, 4);
  AddPoint(j, 2, 2, 4);
  j.AppendAttributeRecords(2);
  AddJoinedRow(j, {"4", "red"}, 4);
  j.RebuildJoinedIndex();
  RankStyle& table = Classify(j);
  table.method = RANK_UNIQUE_VALUES;
  // Source 1 reads the key from the joined table. There the item counts value columns from 0, so
  // item 1 is "red" and not the "4" before it.
  table.source = 1;
  table.item1 = 1;
  table.count = 1;
  SetValue(table.values1[0], "red");
  table.colors[0] = 0x0000FF;
  JoinedListRow listed;
  listed.features = {1, 2};
  // The list row only points at the table's row and does not own it, so the table must outlive it.
  listed.row = j.JoinedRows()[0].get();
  j.ApplyRankStyleFromRow(listed);
  EXPECT_EQ(j.Points()[1].classColor, 0x0000FF);
  EXPECT_EQ(j.Points()[2].classColor, 0x0000FF);
}

TEST(GenClassify, PastingIntoAClassifiedLayerClassifiesTheNewFeatures) {
  Gen source;
  PointsWithTexts(source, {"5"});
  std::unique_ptr<std::uint8_t[]> block;
  const int n = source.Serialize(block, nullptr, false);
  ASSERT_GT(n, 0);

  Gen g;
  g.SetGeomType(GEOM_POINT);
  // The record is set up while the layer is still empty, so the colour checked at the end can only
  // come from pasting.
  OneClass(Classify(g), 10, 0, 0x77);
  VectorDispInfo disp = g.GetDisplaySettings();
  // The settings are changed in a local copy, which has no effect until it is set back on the
  // layer.
  disp.displayFlags |= VDD_RANK;
  g.SetDisplaySettings(disp);
  std::vector<MapRect> rects;
  g.GetUndoLog()->BeginGroup("paste", true);
  ASSERT_EQ(g.Deserialize(block.get(), static_cast<std::size_t>(n), &rects), 1);
  // The pasted text is 5, between the breaks 0 and 10. The test never asks for a classification,
  // so pasting itself must have given the class.
  EXPECT_EQ(g.Points()[1].classColor, 0x77);
}

TEST(RankStyleRecord, DefaultsAndValueConversion) {
  auto rank = std::make_unique<RankStyle>();
  EXPECT_EQ(rank->count, 10);
  EXPECT_EQ(rank->style, 1);
  EXPECT_EQ(rank->item1, -1);
  EXPECT_EQ(rank->boundaryColor, 0xA0A0A0u);
  EXPECT_EQ(rank->alpha, 255);
  EXPECT_EQ(rank->colors[0], 0x6060FFu);
  EXPECT_EQ(rank->colors[9], 0xE0E080u);
  // The argument changes the default style: 0 here, against the 1 of a freshly made record.
  rank->Init(true);
  EXPECT_EQ(rank->style, 0);

  rank->count = 2;
  SetValue(rank->values1[0], "12");
  SetValue(rank->values1[1], "x");
  rank->item1 = 10;
  // The kind follows from the item number and from the last argument, which tells whether the
  // features are polygons. Item 12 shows why that is needed: it is a real measure for other
  // features but an integer for polygons.
  rank->ConvertUniqueValues(1, false);
  EXPECT_EQ(rank->valueKind[0], RANK_VALUE_INTEGER);
  // The first index is the key and the second the entry, so values1[1] ends up in intValues[0][1].
  // Its "x" is no number and converts to 0.
  EXPECT_EQ(rank->intValues[0][0], 12);
  EXPECT_EQ(rank->intValues[0][1], 0);
  rank->item1 = 12;
  rank->ConvertUniqueValues(1, false);
  EXPECT_EQ(rank->valueKind[0], RANK_VALUE_REAL);
  rank->ConvertUniqueValues(1, true);
  EXPECT_EQ(rank->valueKind[0], RANK_VALUE_INTEGER) << "12 is the border colour of a polygon";
  rank->item1 = 3;
  rank->ConvertUniqueValues(1, true);
  EXPECT_EQ(rank->valueKind[0], RANK_VALUE_TEXT);
}

TEST(GenClassify, UndoGivesEveryFeatureItsOldClassAndRedoTheNewOne) {
  // Four features of text 0 "10", "30", "10", "10": the first two change class, the third already holds
  // the class it is given, the fourth is deleted. Undo restores the records in place and removes none.
  struct Case {
    // One body runs for lines, polygons and points. These functions hide which fields carry the
    // class, and classOf joins them into one text so that all of them are compared at once.
    const char* name;
    int kind;
    std::function<void(Gen&, int, double)> add;
    std::function<void(Gen&, int, int, int)> setClass;  // colour, style; a polygon's border takes the rank's
    std::function<std::string(const Gen&, int)> classOf;
    std::function<void(Gen&, int)> remove;
  };
  const Case cases[] = {
      {"lines", GEOM_LINE, [](Gen& g, int i, double x) { AddLine(g, {{x, 35.0}, {x + 0.005, 35.0}, {x, 35.005}}, i); },
       [](Gen& g, int i, int colour, int style) {
         g.Lines()[i].classColor = colour;
         g.Lines()[i].classLineStyle = style;
       },
       [](const Gen& g, int i) {
         return std::to_string(g.Lines()[i].classColor) + "," + std::to_string(g.Lines()[i].classLineStyle);
       },
       [](Gen& g, int i) { g.Lines()[i].status = ST_DELETED; }},
      {"polygons", GEOM_POLYGON, [](Gen& g, int i, double x) { AddPolygon(g, {Square(x, 35.0, 0.005)}, i); },
       [](Gen& g, int i, int colour, int style) {
         GENPOL& p = g.Polygons()[i];
         p.classFillColor = colour;
         p.classFillPattern = style;
         p.classBorderColor = colour == 0x55 ? 0x808080 : i;
         p.classBorderLine = colour == 0x55 ? 2 : i;
       },
       [](const Gen& g, int i) {
         const GENPOL& p = g.Polygons()[i];
         return std::to_string(p.classFillColor) + "," + std::to_string(p.classFillPattern) + "," +
                std::to_string(p.classBorderColor) + "," + std::to_string(p.classBorderLine);
       },
       [](Gen& g, int i) { g.Polygons()[i].status = ST_DELETED; }},
      {"points", GEOM_POINT, [](Gen& g, int i, double x) { AddPoint(g, x, 35.0, i); },
       [](Gen& g, int i, int colour, int style) {
         g.Points()[i].classColor = colour;
         g.Points()[i].classMark = style;
       },
       [](const Gen& g, int i) {
         return std::to_string(g.Points()[i].classColor) + "," + std::to_string(g.Points()[i].classMark);
       },
       [](Gen& g, int i) { g.Points()[i].status = ST_DELETED; }},
  };
  const char* texts[4] = {"10", "30", "10", "10"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gen g;
    g.SetGeomType(c.kind);
    g.AppendAttributeRecords(4);
    for (int i = 1; i <= 4; ++i) {
      // Features start 0.01 degrees apart and are at most 0.005 wide, so no two touch.
      c.add(g, i, 139.0 + 0.01 * i);
      c.setClass(g, i, 0x11 * i, i);
      g.Attributes()[static_cast<std::size_t>(i)]->texts[0] = texts[i - 1];
    }
    // Feature 3 now equals its coming class and must leave no undo entry. Feature 4 would match
    // with its "10", so only its deletion keeps it out.
    c.setClass(g, 3, 0x55, 7);
    c.remove(g, 4);
    RankStyle& rank = Classify(g);
    // The class runs from 0 to 20: the texts "10" fall inside, and "30" on feature 2 lies above it
    // and loses its class.
    OneClass(rank, 20, 0, 0x55);
    rank.style = 7;
    rank.boundaryColor = 0x808080;
    rank.boundaryStyle = 2;
    g.BuildNodes();
    const std::vector<std::string> before = {c.classOf(g, 1), c.classOf(g, 2), c.classOf(g, 3)};
    const std::string picture = genedit::Picture(g);

    g.GetUndoLog()->BeginGroup("class", true);
    for (int i = 1; i <= 4; ++i) g.ApplyRankStyle(i);
    const std::vector<std::string> after = {c.classOf(g, 1), c.classOf(g, 2), c.classOf(g, 3)};
    const std::string none = c.kind == GEOM_POLYGON ? "-1,-1,-1,-1" : "-1,-1";
    // Feature 1 ends up like feature 3 was from the start, in every field. Feature 2 has all its
    // class fields at -1, two for lines and points and four for polygons.
    EXPECT_EQ(after, (std::vector<std::string>{before[2], none, before[2]}));
    // Features 1 and 2 changed, at two entries each. Features 3 and 4 went through the same call
    // and must add none.
    EXPECT_EQ(genedit::NewestGroupKinds(*g.GetUndoLog()).size(), 4u) << "a saved record and a marker per change";
    const std::string classified = genedit::Picture(g);

    ASSERT_TRUE(genedit::ApplyStep(g.GetUndoLog()));
    EXPECT_EQ(genedit::Picture(g), picture) << "every feature back where it was";
    for (int i = 1; i <= 3; ++i) {
      EXPECT_TRUE(g.IsLiveFeature(i)) << i;
      EXPECT_EQ(c.classOf(g, i), before[static_cast<std::size_t>(i - 1)]) << i;
    }
    // Undo must not bring back feature 4, because it was deleted before the group was opened.
    EXPECT_FALSE(g.IsLiveFeature(4));

    // The undo step above filled the redo log, so this must give back the new classes, the lost
    // class of feature 2 included.
    ASSERT_TRUE(genedit::ApplyStep(g.GetRedoLog()));
    EXPECT_EQ(genedit::Picture(g), classified);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(c.classOf(g, i), after[static_cast<std::size_t>(i - 1)]) << i;
  }
}

TEST(GenClassify, EqualTopBreaksAndTheBottomBreak) {
  struct Case {
    std::vector<double> breaks;
    std::vector<std::string> values;
    std::vector<int> classes;  // -1: no class
  };
  const Case cases[] = {
      // Equal top breaks: the top value is class 0, the rest of the range class 1.
      {{10, 10, 5}, {"10", "7", "5", "10.5"}, {0, 1, 1, -1}},
      // The bottom break belongs to the last class; just below it is no class.
      {{10, 5, 0}, {"0", "-0.000001", "5", "4.999"}, {1, -1, 0, 1}},
  };
  const COLORREF colours[] = {0x0000AA, 0x0000BB};
  for (const Case& c : cases) {
    Gen g;
    std::vector<std::string> texts = c.values;
    // The texts are passed as a braced list of fixed length, so every case needs four values.
    PointsWithTexts(g, {texts[0], texts[1], texts[2], texts[3]});
    RankStyle& rank = Classify(g);
    rank.method = RANK_CLASS_BREAKS;
    rank.item1 = 1;
    rank.count = 2;
    // Two classes need three breaks, from the top down. With 10, 5 and 0 the value 5 is the lower
    // end of class 0, and 4.999 is already in class 1.
    for (int i = 0; i <= 2; ++i) rank.breaks[i] = c.breaks[static_cast<std::size_t>(i)];
    rank.colors[0] = colours[0];
    rank.colors[1] = colours[1];
    g.UpdateClassification();
    for (int i = 1; i <= 4; ++i) {
      const int k = c.classes[static_cast<std::size_t>(i - 1)];
      // The test for k < 0 has to come before the colour is looked up, or -1 would index in front
      // of the array.
      EXPECT_EQ(g.Points()[i].classColor, k < 0 ? -1 : static_cast<int>(colours[k])) << c.values[i - 1];
    }
  }
}
