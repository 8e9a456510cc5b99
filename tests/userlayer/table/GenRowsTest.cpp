/*
 * These tests fill small in-memory layers with helper functions and then ask Gen for its table
 * view: feature rows, cell texts, value ranges and distinct values. Features and their attribute
 * records share an index that starts at 1, so each layer gets one attribute record more than it
 * has features. Rows have to be listed before a cell is read, because the cell calls take a row
 * from that list. Where a test reads joined values it first adds the joined rows and then calls
 * RebuildJoinedIndex.
 */
#include <gtest/gtest.h>

#include "styling/UniqueValue.h"
#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"

using namespace gentest;

namespace {


}  // namespace

TEST(GenRows, FeatureRowsSkipDeletedAndFollowTheSelection) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddPoint(g, 0, 0, 5);
  AddPoint(g, 0, 0, 6, ST_DELETED);
  AddPoint(g, 0, 0, 7, ST_LOCKED);
  g.Points()[3].color = 0xFF;
  g.Points()[3].mark = 4;
  AddEmptyAttributes(g, 4);
  std::vector<FeatureListRow> rows;
  g.ListFeatureRows(rows, true);
  EXPECT_TRUE(rows.empty()) << "nothing selected";
  g.ListFeatureRows(rows, false);
  ASSERT_EQ(rows.size(), 2u);
  // The row number counts listed rows while feature keeps the storage index: point 2 is deleted,
  // so point 3 becomes row 2. The locked status does not hide it.
  EXPECT_EQ(rows[1].rowNumber, 2);
  EXPECT_EQ(rows[1].feature, 3);
  EXPECT_EQ(rows[1].userId, 7);
  EXPECT_EQ(rows[1].style[0], 0xFF);
  EXPECT_EQ(rows[1].style[1], 4);
  EXPECT_EQ(rows[1].attr, g.Attributes()[3].get());
  // The same vector is passed again and shrinks from two rows to one, so listing replaces earlier
  // content rather than adding to it.
  g.Points()[1].status = ST_SELECTED;
  g.ListFeatureRows(rows, true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].selected, 1);

  Gen t;
  t.SetGeomType(GEOM_TEXT);
  t.Texts().Append();
  t.Texts().Append()->textColor = 0xFF;
  AddEmptyAttributes(t, 3);
  t.ListFeatureRows(rows, false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].userId, 2);
  // The text colour set above does not reach the style fields of a text row.
  EXPECT_EQ(rows[1].style[0], 0);
  std::vector<JoinedListRow> joined;
  AddJoinedRow(t, {"x"}, 1);
  t.ListJoinedRows(joined, false, false);
  EXPECT_TRUE(joined.empty()) << "annotation layers list no joined rows";
}

TEST(GenRows, CellTextsAndRanges) {
  Gen l;
  l.SetGeomType(GEOM_LINE);
  AddLine(l, {{0, 0}, {1, 0}}, 1);
  AddLine(l, {{0, 0}, {1, 0}}, 2);
  l.Lines()[1].length = 1234.6;
  AddEmptyAttributes(l, 3);
  // Own columns are numbered one higher than the texts array here: column 3 reads texts[2].
  l.Attributes()[1]->texts[2] = "5";
  l.Attributes()[2]->texts[2] = "-2.5";
  std::vector<FeatureListRow> rows;
  l.ListFeatureRows(rows, false);
  std::string text;
  // On a line layer column 12 is the length, rounded to a whole number: 1234.6 gives "1235".
  ASSERT_TRUE(l.FormatRowCell(12, rows[0], text));
  EXPECT_EQ(text, "1235");
  ASSERT_TRUE(l.FormatRowCell(3, rows[0], text));
  EXPECT_EQ(text, "5");
  EXPECT_FALSE(l.FormatRowCell(-1, rows[0], text));
  EXPECT_FALSE(l.FormatRowCell(13, rows[0], text)) << "field 12 does not exist";
  EXPECT_STREQ(l.GetRowCellText(0, 3, rows[1]), "-2.5");

  double lo = -7, hi = -7;
  l.GetValueRange(0, 1, lo, hi);
  EXPECT_EQ(lo, -7) << "every value missing: untouched";
  EXPECT_EQ(hi, -7);
  l.GetValueRange(0, 3, lo, hi);
  EXPECT_EQ(lo, -2.5);
  EXPECT_EQ(hi, 5);

  Gen p;
  p.SetGeomType(GEOM_POLYGON);
  AddPolygon(p, {Square(0, 0, 1)}, 1);
  // 0xA0A0A0 is 160 * 65536 + 160 * 256 + 160 = 10526880, the decimal text expected below.
  p.Polygons()[1].borderColor = 0xA0A0A0;
  AddEmptyAttributes(p, 2);
  p.ListFeatureRows(rows, false);
  ASSERT_TRUE(p.FormatRowCell(12, rows[0], text));
  EXPECT_EQ(text, "10526880") << "border colour on a polygon layer";

  AddJoinedRow(p, {"t"}, 1);
  p.RebuildJoinedIndex();
  // The first argument 1 selects the joined table, whose columns count from 0.
  EXPECT_STREQ(p.GetRowCellText(1, 0, rows[0]), "t");
  EXPECT_TRUE(p.HasJoinedMatch());
  // Deleting the only matching polygon ends the match at once, with no index rebuild in between.
  p.Polygons()[1].status = ST_DELETED;
  EXPECT_FALSE(p.HasJoinedMatch());
}

TEST(GenRows, DistinctValues) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  const char* texts[] = {"A ", "A", " A", "", "B\t", "A"};
  for (int i = 0; i < 6; ++i) AddPoint(g, 0, 0, i + 1);
  AddEmptyAttributes(g, 7);
  for (int i = 0; i < 6; ++i) {
    g.Attributes()[static_cast<std::size_t>(i + 1)]->texts[0] = texts[i];
    g.Points()[i + 1].color = static_cast<COLORREF>(100 + i);
  }
  std::vector<UniqueValue> values;
  // Here column 0 is texts[0] itself. Outer blanks and tabs are trimmed and empty texts skipped,
  // leaving "A" and "B". The count stays 1 although four features hold "A".
  g.CollectUniqueValues(0, 0, values);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].value, "A");
  EXPECT_EQ(values[0].second, "A");
  EXPECT_EQ(values[0].count, 1);
  EXPECT_EQ(values[1].value, "B");

  // Pairs of two column codes: UserID parity-free here, so pair (title, keyword).
  g.Attributes()[1]->texts[3] = "x";
  g.Attributes()[2]->texts[3] = "y";
  std::vector<COLORREF> colours;
  values.clear();
  // Codes 1 and 4 read texts[0] and texts[3]. Feature 4 is blank in both and is skipped, and
  // feature 6 repeats the pair of feature 3. Each pair keeps the colour of its first feature,
  // hence 100, 101, 102 and 104.
  g.CollectFieldValues(0, 1, 4, values, colours);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0].second, "x");
  EXPECT_EQ(values[1].second, "y");
  EXPECT_EQ(values[2].value, "A");
  EXPECT_EQ(values[2].second, "");
  EXPECT_EQ(colours, (std::vector<COLORREF>{100, 101, 102, 104}));

  // Column code 11 is the mark on a point layer.
  values.clear();
  colours.clear();
  g.CollectFieldValues(0, 11, -1, values, colours);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].value, "0");

  // Too many values: the list stops at 1001 entries.
  Gen big;
  big.SetGeomType(GEOM_POINT);
  for (int i = 0; i < 1500; ++i) AddPoint(big, 0, 0, i);
  AddEmptyAttributes(big, 1501);
  values.clear();
  colours.clear();
  big.CollectFieldValues(0, 0, -1, values, colours);
  EXPECT_EQ(values.size(), 1001u);
  EXPECT_EQ(colours.size(), 1001u);
  for (int i = 0; i < 1500; ++i) AddJoinedRow(big, {std::to_string(i * 7)}, i);
  big.RebuildJoinedIndex();
  values.clear();
  big.CollectUniqueValues(1, 0, values);
  EXPECT_EQ(values.size(), 1001u);
  // Entry 3 comes from the fourth joined row, 3 * 7 = 21; sorting the values as text would put
  // another number here.
  EXPECT_EQ(values[3].value, "21");
}

TEST(GenRows, JoinedColumnNumeric) {
  Gen g;
  AddJoinedRow(g, {"1", "a"}, 1);
  AddJoinedRow(g, {"2.5"}, 2);
  AddJoinedRow(g, {"", "b"}, 3);
  // An empty cell does not spoil a numeric column, but one text such as "x" does, as the last
  // check shows.
  EXPECT_TRUE(g.IsJoinedColumnNumeric(0));
  EXPECT_FALSE(g.IsJoinedColumnNumeric(1));
  EXPECT_FALSE(g.IsJoinedColumnNumeric(2)) << "no row has it";
  AddJoinedRow(g, {"x"}, 4);
  EXPECT_FALSE(g.IsJoinedColumnNumeric(0));
}
