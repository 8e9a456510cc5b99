/*
 * Checks the order that the sort functions give to the rows of the attribute, joined and DBF
 * lists. The tests build a small layer or table, take or fill its rows, sort them in place and
 * compare the resulting feature numbers, keys, texts or record numbers. Because the rows are
 * sorted in place, a later sort starts from the order the earlier one left, and with equal keys
 * its result depends on that. The last argument of the sort calls is the number of columns; a
 * column at or beyond it leaves the rows alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/lists/ListSort.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "TestSupport.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "userlayer/table/GenRows.h"

using namespace gentest;

namespace {

// A point layer whose attribute text `field` of feature i holds texts[i - 1]; UserIDs 1..n.
void FillPoints(Gen& g, int field, const std::vector<std::string>& texts) {
  // Features count from 1 and the texts from 0, hence the i + 1 below and the extra attribute
  // slot.
  g.SetGeomType(GEOM_POINT);
  for (std::size_t i = 0; i < texts.size(); ++i) AddPoint(g, 0, 0, static_cast<int>(i) + 1);
  AddEmptyAttributes(g, static_cast<int>(texts.size()) + 1);
  for (std::size_t i = 0; i < texts.size(); ++i) g.Attributes()[i + 1]->texts[field] = texts[i];
}

// Reads the texts through the rows, so the result shows the order of the list and not that of the
// layer.
std::vector<std::string> ColumnTexts(const std::vector<AtrListRow>& rows, int field) {
  std::vector<std::string> out;
  for (const AtrListRow& r : rows) out.push_back(r.attr->texts[field]);
  return out;
}

// Feature numbers tell apart rows whose keys are equal, which the texts alone can't do.
std::vector<int> SortedFeatures(const std::vector<AtrListRow>& rows) {
  std::vector<int> out;
  for (const AtrListRow& r : rows) out.push_back(r.feature);
  return out;
}

}  // namespace

// The kind of key depends on the column and, for a plain item, on all its texts: a single "x"
// turns 9, 10, 100 into the text order 10, 100, 9.
TEST(ListSort, AttributeTextKeysFollowTheItem) {
  struct Case {
    const char* name;
    int column;
    std::vector<std::string> texts;
    std::vector<std::string> ascending;
  };
  // As dates, 20240930 comes before 20241001; as texts, "2024/10/1" comes first because '1' is
  // below '9'. In CP932 the full-width Ａ (82 60) precedes あ (82 A0), whereas their UTF-8 bytes
  // would give the opposite order.
  const std::vector<Case> cases = {
      {"numeric item", 2, {"10", "9", "100"}, {"9", "10", "100"}},
      {"one text makes it a text item", 2, {"10", "9", "100", "x"}, {"10", "100", "9", "x"}},
      {"empty counts as 1e-12", 2, {"0.5", "", "-1"}, {"-1", "", "0.5"}},
      {"thousands commas", 6, {"1,200", "300", "45"}, {"45", "300", "1,200"}},
      {"registration date by yyyymmdd", 3, {"2024/10/1", "2024/9/30", "nodate"},
       {"nodate", "2024/9/30", "2024/10/1"}},
      {"update date by yyyymmdd", 10, {"2024/10/1", "2024/9/30"}, {"2024/9/30", "2024/10/1"}},
      {"dates elsewhere are texts", 4, {"2024/9/30", "2024/10/1"}, {"2024/10/1", "2024/9/30"}},
      {"CP932 bytes, not UTF-8", 2, {"あ"_sj, "Ａ"_sj, "b", "B"}, {"B", "b", "Ａ"_sj, "あ"_sj}},
  };
  for (const Case& c : cases) {
    Gen g;
    // Columns 0 and 1 are the row number and the UserID, so text field f is shown in column f + 2.
    FillPoints(g, c.column - 2, c.texts);
    std::vector<AtrListRow> rows;
    g.ListFeatureRows(rows, false);
    SortAtrListRows(g, rows, c.column, SORT_ASCENDING, 13);
    EXPECT_EQ(ColumnTexts(rows, c.column - 2), c.ascending) << c.name;
    SortAtrListRows(g, rows, c.column, SORT_DESCENDING, 13);
    // Descending must be the exact mirror of ascending, and this sort starts from rows that are
    // already in ascending order.
    std::vector<std::string> reversed(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(ColumnTexts(rows, c.column - 2), reversed) << c.name << " descending";
    for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].rowNumber, static_cast<int>(k) + 1);
  }
}

// Ascending is stable: the a's stay 2, 4 and the b's 1, 3. Descending is the reverse of that whole
// order, so ties swap too and 2, 4, 1, 3 becomes 3, 1, 4, 2.
TEST(ListSort, EqualKeysKeepTheirOrderAscendingAndSwapDescending) {
  Gen g;
  FillPoints(g, 0, {"b", "a", "b", "a"});
  std::vector<AtrListRow> rows;
  g.ListFeatureRows(rows, false);
  SortAtrListRows(g, rows, 2, SORT_ASCENDING, 13);
  EXPECT_EQ(SortedFeatures(rows), (std::vector<int>{2, 4, 1, 3}));
  SortAtrListRows(g, rows, 2, SORT_DESCENDING, 13);
  EXPECT_EQ(SortedFeatures(rows), (std::vector<int>{3, 1, 4, 2}));

  // "No" descending reverses; ascending afterwards keeps the new numbering.
  SortAtrListRows(g, rows, 0, SORT_DESCENDING, 13);
  EXPECT_EQ(SortedFeatures(rows), (std::vector<int>{2, 4, 1, 3}));
  SortAtrListRows(g, rows, 0, SORT_ASCENDING, 13);
  EXPECT_EQ(SortedFeatures(rows), (std::vector<int>{2, 4, 1, 3}));
}

// Rows that already stand in order, or exactly reversed, must come out as from a full stable sort,
// ties included.
TEST(ListSort, RowsInOrderOrReversedSortAsAFullSortDoes) {
  struct Case {
    std::vector<std::string> titles;  // in feature order, as a new list has them
    int order;
    std::vector<int> features;
    std::vector<int> otherWay;  // then the same column the other way round
  };
  // Traced for a, a, b descending: the stable ascending order is 1, 2, 3, so the result is 3, 2,
  // 1. Sorting that ascending keeps the a's as they now stand, 2 before 1, and gives 2, 1, 3.
  const std::vector<Case> cases = {
      {{"a", "b", "c"}, SORT_ASCENDING, {1, 2, 3}, {3, 2, 1}},
      {{"a", "b", "c"}, SORT_DESCENDING, {3, 2, 1}, {1, 2, 3}},
      {{"c", "b", "a"}, SORT_ASCENDING, {3, 2, 1}, {1, 2, 3}},
      // Equal keys: ascending in the row order of the moment, descending against it.
      {{"a", "a", "b"}, SORT_DESCENDING, {3, 2, 1}, {2, 1, 3}},
      {{"a", "b", "b"}, SORT_ASCENDING, {1, 2, 3}, {3, 2, 1}},
      // Keys reversed but tied: not the reverse of the rows.
      {{"b", "a", "a"}, SORT_ASCENDING, {2, 3, 1}, {1, 3, 2}},
      {{"b", "a", "a"}, SORT_DESCENDING, {1, 3, 2}, {3, 2, 1}},
      {{"a", "b", "a"}, SORT_ASCENDING, {1, 3, 2}, {2, 3, 1}},
  };
  for (const Case& c : cases) {
    Gen g;
    FillPoints(g, 0, c.titles);
    std::vector<AtrListRow> rows;
    g.ListFeatureRows(rows, false);
    SortAtrListRows(g, rows, 2, c.order, 13);
    EXPECT_EQ(SortedFeatures(rows), c.features) << c.titles[0] << c.titles[1] << c.titles[2] << " " << c.order;
    for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].rowNumber, static_cast<int>(k) + 1);
    // The XOR switches to the other order, which needs the two order constants to differ in the
    // lowest bit alone. The sort starts from the rows just produced, not from a new list.
    SortAtrListRows(g, rows, 2, c.order ^ 1, 13);
    EXPECT_EQ(SortedFeatures(rows), c.otherWay) << c.titles[0] << c.titles[1] << c.titles[2] << " " << c.order;
  }
}

TEST(ListSort, StyleAndMeasureColumnsByGeometry) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  AddPolygon(g, {Square(0, 0, 3)}, 7);
  AddPolygon(g, {Square(0, 0, 1)}, 5);
  AddPolygon(g, {Square(0, 0, 2)}, 9);
  AddEmptyAttributes(g, 4);
  g.Polygons()[1].borderLine = 2;
  g.Polygons()[2].borderLine = 3;
  g.Polygons()[3].borderLine = 1;
  std::vector<AtrListRow> rows;
  g.ListFeatureRows(rows, false);
  // The measures are written into the rows by hand, indexed by feature number less one. They match
  // squares of side 3, 1 and 2: areas 9, 1, 4 and perimeters 12, 4, 8.
  const double areas[] = {9, 1, 4};
  const double perimeters[] = {12, 4, 8};
  for (AtrListRow& r : rows) {
    r.measure1 = areas[r.feature - 1];
    r.measure2 = perimeters[r.feature - 1];
  }
  struct Case {
    int column;
    std::vector<int> ascending;
  };
  // Column 1 sorts by UserID (7, 5, 9), 14 by border line (2, 3, 1), and 15 and 16 by the two
  // measures. No column has equal keys, so the order left by the previous case doesn't matter.
  for (const Case& c : std::vector<Case>{{1, {2, 1, 3}}, {14, {3, 1, 2}}, {15, {2, 3, 1}}, {16, {2, 3, 1}}}) {
    SortAtrListRows(g, rows, c.column, SORT_ASCENDING, 17);
    EXPECT_EQ(SortedFeatures(rows), c.ascending) << "column " << c.column;
  }
  // With 17 columns the last valid index is 16, so the order from column 16 remains.
  SortAtrListRows(g, rows, 17, SORT_DESCENDING, 17);
  EXPECT_EQ(SortedFeatures(rows), (std::vector<int>{2, 3, 1})) << "a column outside the window keeps the order";
}

// The same kind of numbers that sort by value in an ordinary item are compared as bytes here:
// "10", "100", "9", which are features 2, 3 and 1.
TEST(ListSort, AnnotationsSortByTheirTextAsText) {
  Gen t;
  t.SetGeomType(GEOM_TEXT);
  for (int i = 0; i < 3; ++i) t.Texts().Append();
  AddEmptyAttributes(t, 4);
  t.Attributes()[1]->texts[0] = "9";
  t.Attributes()[2]->texts[0] = "10";
  t.Attributes()[3]->texts[0] = "100";
  std::vector<AtrListRow> rows;
  t.ListFeatureRows(rows, false);
  SortAtrListRows(t, rows, 1, SORT_ASCENDING, 2);
  EXPECT_EQ(SortedFeatures(rows), (std::vector<int>{2, 3, 1}));
}

// Equal keys in a road layer are ordered by the ID in text 0 and not by the current row order. The
// IDs are distinct as keys, so no ties remain and descending is an exact mirror whatever order the
// rows had before.
TEST(ListSort, RoadRowsTieOnTheRouteNumberId) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  g.SetAttrLayout(1);
  struct Feature {
    const char* id;
    const char* name;
    const char* shared;
  };
  const std::vector<Feature> features = {
      {"70123", "b", "5,8,2"}, {"300", "a", "4"}, {"120", "a", "6,1"}, {"x", "c", ""}};
  for (std::size_t i = 0; i < features.size(); ++i) AddLine(g, {{0, 0}, {1, 0}}, static_cast<int>(i) + 1);
  AddEmptyAttributes(g, static_cast<int>(features.size()) + 1);
  for (std::size_t i = 0; i < features.size(); ++i) {
    g.Attributes()[i + 1]->texts[0] = features[i].id;
    g.Attributes()[i + 1]->texts[1] = features[i].name;
    g.Attributes()[i + 1]->texts[5] = features[i].shared;
  }
  std::vector<AtrListRow> rows;
  g.ListFeatureRows(rows, false);
  struct Case {
    int column;
    std::vector<int> ascending;
  };
  // For equal names, features 2 and 3 start in that order, but ID 120 comes before 300, giving 3,
  // 2. The ID "x" sorts before the numbers. In column 10 features 2 and 4 both lack a second
  // element, so both count as 0 and the ID puts 4 first.
  const std::vector<Case> cases = {
      {4, {3, 2, 1, 4}},   // 路線名: equal names follow the ID
      {3, {4, 3, 2, 1}},   // 路線番号ID
      {2, {4, 3, 1, 2}},   // 路線番号: 70123 -> 12, 120 -> 12, 300 -> 30; ties by ID
      {9, {4, 2, 1, 3}},   // first element
      {10, {4, 2, 3, 1}},  // second element, missing is 0
      {11, {4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SortAtrListRows(g, rows, c.column, SORT_ASCENDING, 17);
    EXPECT_EQ(SortedFeatures(rows), c.ascending) << "column " << c.column;
    SortAtrListRows(g, rows, c.column, SORT_DESCENDING, 17);
    EXPECT_EQ(SortedFeatures(rows), std::vector<int>(c.ascending.rbegin(), c.ascending.rend()))
        << "column " << c.column << " descending";
  }
}

// Neither a text column nor the UserID column may move rows in these layouts; sorted, they would
// give 2, 1, 3 and 3, 2, 1.
TEST(ListSort, LayoutsTwoAndThreeKeepTheirOrder) {
  for (int layout : {2, 3}) {
    Gen g;
    FillPoints(g, 0, {"b", "a", "c"});
    g.SetAttrLayout(layout);
    std::vector<AtrListRow> rows;
    g.ListFeatureRows(rows, false);
    SortAtrListRows(g, rows, 2, SORT_ASCENDING, 13);
    EXPECT_EQ(SortedFeatures(rows), (std::vector<int>{1, 2, 3})) << layout;
    SortAtrListRows(g, rows, 1, SORT_DESCENDING, 13);
    EXPECT_EQ(SortedFeatures(rows), (std::vector<int>{1, 2, 3})) << layout;
  }
}

TEST(ListSort, JoinedColumns) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  for (int i = 1; i <= 4; ++i) AddPoint(g, 0, 0, i);
  AddEmptyAttributes(g, 5);
  AddJoinedRow(g, {"0.5", "q"}, 1);
  AddJoinedRow(g, {"", "p"}, 2);
  AddJoinedRow(g, {"-1", "r"}, 3);
  // This row has no values at all, so both value columns must cope with a missing entry as well as
  // with the empty one in row 2.
  AddJoinedRow(g, {}, 4);
  std::vector<TableListRow> rows;
  g.ListJoinedRows(rows, false, false);
  ASSERT_EQ(rows.size(), 4u);
  // Captures the rows by reference, so each call reads the order left by the latest sort.
  auto keys = [&] {
    std::vector<int> out;
    for (const TableListRow& r : rows) out.push_back(r.row->key);
    return out;
  };
  // Empty and missing are equal keys and keep their order, 2 before 4, ahead of -1. An attribute
  // item differs: there the empty text comes after -1.
  SortJoinedRows(g, rows, 1, SORT_ASCENDING, 3);
  EXPECT_EQ(keys(), (std::vector<int>{2, 4, 3, 1})) << "empty and missing before every number";
  SortJoinedRows(g, rows, 2, SORT_ASCENDING, 3);
  EXPECT_EQ(keys(), (std::vector<int>{4, 2, 1, 3})) << "missing is an empty text";
  // Column 0 sorts by the key here. Merely reversing the current 4, 2, 1, 3 would have given 3, 1,
  // 2, 4.
  SortJoinedRows(g, rows, 0, SORT_DESCENDING, 3);
  EXPECT_EQ(keys(), (std::vector<int>{4, 3, 2, 1}));
  SortJoinedRows(g, rows, 3, SORT_ASCENDING, 3);
  EXPECT_EQ(keys(), (std::vector<int>{4, 3, 2, 1})) << "outside the columns: unchanged";
}

TEST(ListSort, DbfColumnsByFieldKind) {
  Dbase t;
  dbftest::Make(t, {dbftest::Def("NAME", 'C', 10), dbftest::Def("CODE", 'N', 6), dbftest::Def("MEAS", 'N', 12, 2)}, 4);
  const char* names[] = {"あ", "Ａ", "b", "Ａ"};
  const char* codes[] = {"10", "9", "100", "9"};
  const char* measures[] = {"0.25", "-1.5", "", "3"};
  for (int r = 1; r <= 4; ++r) {
    t.SetText(r, 0, vntest::Sj(names[r - 1]).c_str());
    t.SetText(r, 1, codes[r - 1]);
    t.SetText(r, 2, measures[r - 1]);
  }
  // The rows are filled by hand: position is the record number, counted from 1, and RenumberRows
  // supplies the row numbers that column 0 sorts by.
  std::vector<TableListRow> rows(4);
  for (int r = 1; r <= 4; ++r) rows[static_cast<std::size_t>(r - 1)].position = r;
  RenumberRows(rows);
  // Also checks the numbering while collecting, so each case verifies that the rows were
  // renumbered after its sort.
  auto records = [&] {
    std::vector<int> out;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(rows[k].rowNumber, static_cast<int>(k) + 1) << "renumbered from the top";
      out.push_back(rows[k].position);
    }
    return out;
  };
  struct Case {
    const char* name;
    int column, order;
    std::vector<int> expected;
  };
  // The cases form a chain on the same rows, so their sequence matters. Codes 9 and 9 come out as
  // 4, 2 because the case before left them that way, and "No" descending turns 2, 3, 1, 4 into 4,
  // 1, 3, 2.
  const std::vector<Case> cases = {
      {"text as CP932 bytes", 1, SORT_ASCENDING, {3, 2, 4, 1}},
      {"equal texts swap descending", 1, SORT_DESCENDING, {1, 4, 2, 3}},
      {"integers as numbers", 2, SORT_ASCENDING, {4, 2, 1, 3}},
      {"reals, the empty value as read", 3, SORT_ASCENDING, {2, 3, 1, 4}},
      {"No descending reverses", 0, SORT_DESCENDING, {4, 1, 3, 2}},
      {"No ascending keeps the numbers given", 0, SORT_ASCENDING, {4, 1, 3, 2}},
      {"outside the columns", 4, SORT_ASCENDING, {4, 1, 3, 2}},
  };
  for (const Case& c : cases) {
    SortDbfRows(t, rows, c.column, c.order, 4);
    EXPECT_EQ(records(), c.expected) << c.name;
  }
}

// The expected order comes from strcmp, which compares bytes as unsigned, so \x82 and \xff follow
// the ASCII letters. "abcdefghijklmnoo\xff" must still precede "abcdefghijklmnop", since byte 16
// decides before the \xff is reached.
TEST(ListSort, LongTextsCompareToTheirLastByte) {
  // Texts that share their first 8 or 16 bytes, end at those lengths, or differ only beyond them; two
  // equal ones keep their order ascending.
  const std::vector<std::string> texts = {
      "abcdefghijklmnopq", "abcdefgh", "", "abcdefghijklmnop", "abcdefg", "abcdefghijklmnopa",
      "abcdefgh\x01", "abcdefghijklmnop", "\xff", "abcdefghijklmnoo\xff", "\x82\xa0", "abcdefghijklmnopq",
  };
  Gen g;
  FillPoints(g, 2, texts);  // column 4, 登録者: a text item
  std::vector<AtrListRow> rows;
  g.ListFeatureRows(rows, false);
  std::vector<int> expected(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) expected[k] = static_cast<int>(k) + 1;
  // The entries are feature numbers from 1, hence the minus one. Stability matters for the
  // repeated texts: feature 4 stays before 8, and 1 before 12.
  std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
    return std::strcmp(texts[static_cast<std::size_t>(a - 1)].c_str(), texts[static_cast<std::size_t>(b - 1)].c_str()) < 0;
  });
  SortAtrListRows(g, rows, 4, SORT_ASCENDING, 13);
  EXPECT_EQ(SortedFeatures(rows), expected);
  SortAtrListRows(g, rows, 4, SORT_DESCENDING, 13);
  // The plain reverse is right for the repeated texts too, because descending swaps ties.
  EXPECT_EQ(SortedFeatures(rows), std::vector<int>(expected.rbegin(), expected.rend()));
}
