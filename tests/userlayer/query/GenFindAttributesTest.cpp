// The attribute searches of a user layer.
#include <gtest/gtest.h>

#include "layer/FindRequest.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenQueryTestUtil.h"
#include "TestSupport.h"
#include "styling/VectorDispInfo.h"

using namespace gentest;

namespace {

// Attribute record of feature i (the list grown to it) with text `field`.
void SetText(Gen& g, int i, int field, const std::string& text) {
  while (static_cast<int>(g.Attributes().size()) <= i) g.Attributes().push_back(std::make_unique<GENATR>());
  // Features count from 1, so slot 0 is only filler. The loop above makes a record for each index
  // up to i, which lets a test set the texts in any order.
  g.Attributes()[static_cast<std::size_t>(i)]->texts[field] = text;
}

// A point layer whose points carry the given titles (text 0) and contents (text 4).
std::unique_ptr<Gen> TitledPoints(const std::vector<std::pair<std::string, std::string>>& rows) {
  auto g = NewDegreeLayer(GEOM_POINT, "/d/p.gen");
  for (const auto& [title, content] : rows) {
    // Every point lies at the same place, since only the texts decide these searches. The index
    // returned by AddPoint ties the record to its point.
    const int i = AddPoint(*g, 139, 35);
    SetText(*g, i, 0, title);
    SetText(*g, i, 4, content);
  }
  return g;
}

// The searches leave their result as the selection of the layer. Nothing is cleared here, so a
// layer used for several searches needs ResetSelection between them.
std::vector<int> FoundSelected(const Gen& g) {
  std::vector<int> ids;
  g.GetSelectedIds(ids);
  return ids;
}

// The kind is 1 for text conditions and 0 for number conditions. Conditions beyond those given
// keep their default values.
FindRequest AttrRequest(int kind, std::vector<FindCond> conds, int caseSensitive = 0) {
  FindRequest r;
  r.kind = kind;
  r.caseSensitive = caseSensitive;
  for (std::size_t k = 0; k < conds.size(); ++k) r.conds[k] = conds[k];
  return r;
}

}  // namespace

TEST(GenFindAttributes, StringConditions) {
  // A condition holds the link to the result so far (0 AND, 1 OR), the item, the match mode and
  // the value. For text the modes used are 0 begins with, 1 contains and 2 equals. An empty value
  // drops the condition, so an empty title has to be asked for with two quotes.
  struct Case {
    const char* name;
    FindRequest request;
    std::vector<int> found;
  } cases[] = {
      {"title begins with", AttrRequest(1, {{0, 0, 0, "ab"}}), {1, 2}},
      {"title contains", AttrRequest(1, {{0, 0, 1, "c"}}), {1, 3}},
      {"title equals", AttrRequest(1, {{0, 0, 2, "abc"}}), {1}},
      {"two quotes find empty titles", AttrRequest(1, {{0, 0, 2, "\"\""}}), {5}},
      {"an empty title matches nothing else", AttrRequest(1, {{0, 0, 3, "zzz"}}), {1, 2, 3, 4}},
      {"title contains AND content equals", AttrRequest(1, {{0, 0, 1, "ab"}, {0, 4, 2, "x"}}), {1}},
      {"... OR title equals", AttrRequest(1, {{0, 0, 1, "ab"}, {0, 4, 2, "x"}, {1, 0, 2, "xcx"}}), {1, 3}},
      {"rows 1 and 3: row 3's link joins row 1", AttrRequest(1, {{-1, 0, 1, "ab"}, {0, 0, 0, ""}, {1, 4, 2, "y"}}),
       {1, 2, 4}},
      {"unchosen item and mode are left out", AttrRequest(1, {{0, -1, 1, "ab"}, {0, 0, -1, "ab"}, {0, 0, 2, "abc"}}),
       {1}},
      {"case-insensitive full width", AttrRequest(1, {{0, 0, 1, "ａｂｃ"_sj}}), {4}},
      {"case-insensitive ASCII", AttrRequest(1, {{0, 0, 1, "def"}}), {4}},
      {"case-sensitive keeps the case", AttrRequest(1, {{0, 0, 1, "def"}}, 1), {}},
      {"kana are not folded", AttrRequest(1, {{0, 4, 2, "ア"_sj}}), {5}},
      {"no condition finds nothing", AttrRequest(1, {{0, 0, 1, ""}}), {}},
  };
  for (const Case& c : cases) {
    // Folding case does not fold width: row 4 holds a full-width C, yet a search for the ASCII c
    // finds only rows 1 and 3. With row 2 of the conditions left out, "ab" gives features 1 and 2,
    // and OR content "y" adds 4.
    auto g = TitledPoints({{"abc", "x"}, {"abd", "y"}, {"xcx", "z"}, {"ＡＢＣDEF"_sj, "y"}, {"", "ア"_sj}});
    // Locked and deleted features are never found.
    const int locked = AddPoint(*g, 1, 1, 0, ST_LOCKED);
    // The title would satisfy several of the cases, so only the status keeps this point out; the
    // deleted one below is set up the same way.
    SetText(*g, locked, 0, "abc");
    const int deleted = AddPoint(*g, 1, 1, 0, ST_DELETED);
    SetText(*g, deleted, 0, "abc");
    // The return value and the selection are checked separately. The layer is new in each round,
    // so nothing selected earlier can slip into either.
    EXPECT_EQ(g->FindByString(c.request), static_cast<int>(c.found.size())) << c.name;
    EXPECT_EQ(FoundSelected(*g), c.found) << c.name;
  }
}

TEST(GenFindAttributes, NumberConditionsByGeometryKind) {
  auto points = NewDegreeLayer(GEOM_POINT, "/d/p.gen");
  AddPoint(*points, 139, 35, 7);
  points->Points()[1].color = 255;
  points->Points()[1].mark = 10;
  SetText(*points, 1, 0, "abc");
  auto lines = NewDegreeLayer(GEOM_LINE, "/d/l.gen");
  AddLine(*lines, {{139, 35}, {139.1, 35}}, 7);
  lines->Lines()[1].color = 255;
  // Lengths, areas and perimeters are rounded before they are compared, with halves going up: 12.5
  // counts as 13, the area 2.5 as 3 and the perimeter 40.49 as 40. A search for 12.5 therefore
  // misses this very line.
  lines->Lines()[1].length = 12.5;
  SetText(*lines, 1, 0, "");
  auto polygons = NewDegreeLayer(GEOM_POLYGON, "/d/a.gen");
  AddPolygon(*polygons, {Square(139, 35, 0.01)}, 7);
  polygons->Polygons()[1].fillColor = 255;
  polygons->Polygons()[1].area = 2.5;
  polygons->Polygons()[1].perimeter = 40.49;
  SetText(*polygons, 1, 0, "1,234");

  // In number conditions the third value is an operator: 0 =, 1 ≠, 2 <, 3 >, 4 ≦, 5 ≧. An item the
  // geometry lacks, such as the mark of a line, is skipped, and so is an unknown operator. If no
  // condition is left, nothing is found, which is why the mark alone fails on lines and polygons
  // but gives way to the colour in the next case.
  struct Case {
    const char* name;
    std::vector<FindCond> conds;
    bool point, line, polygon;
  } cases[] = {
      {"colour = 255 on every kind", {{0, 10, 0, "255"}}, true, true, true},
      {"UserID ≧ 7", {{0, 0, 5, "7"}}, true, true, true},
      {"UserID < 7", {{0, 0, 2, "7"}}, false, false, false},
      {"mark only on points", {{0, 11, 0, "10"}}, true, false, false},
      {"mark skipped, colour decides", {{0, 11, 0, "99"}, {0, 10, 0, "255"}}, false, true, true},
      {"length rounded: = 13", {{0, 16, 0, "13"}}, false, true, false},
      {"length rounded: = 12.5 fails", {{0, 16, 0, "12.5"}}, false, false, false},
      {"area 2.5 rounds to 3", {{0, 17, 0, "3"}}, false, false, true},
      {"perimeter 40.49 rounds to 40", {{0, 18, 4, "40"}}, false, false, true},
      {"text abc and empty: only ≠ 0", {{0, 1, 1, "0"}}, true, true, true},
      {"text abc and empty: = 0 fails", {{0, 1, 0, "0"}}, false, false, false},
      {"text abc and empty: > 0 fails", {{0, 1, 3, "0"}}, false, false, true},
      {"1,234 reads as 1", {{0, 1, 0, "1"}}, false, false, true},
      {"operator out of range skipped", {{0, 0, 6, "7"}}, false, false, false},
  };
  for (const Case& c : cases) {
    const FindRequest r = AttrRequest(0, c.conds);
    for (auto [g, expected] : {std::pair{points.get(), c.point}, {lines.get(), c.line}, {polygons.get(), c.polygon}}) {
      // The three layers are shared by all cases, so a selection left by one would blur the next.
      g->ResetSelection();
      EXPECT_EQ(g->FindByNumber(r), expected ? 1 : 0) << c.name << " geom " << g->GetGeomType();
    }
  }
  // A selected polygon takes its ring with it.
  polygons->ResetSelection();
  ASSERT_EQ(polygons->FindByNumber(AttrRequest(0, {{0, 10, 0, "255"}})), 1);
  EXPECT_EQ(polygons->Lines()[1].status, ST_SELECTED);
}

// The dates may be written with slashes or hyphens, and both bounds belong to the range. A bound
// that is empty or no date finds nothing; it does not leave the range open on that side.
TEST(GenFindAttributes, DateRangeInEitherOrder) {
  auto g = TitledPoints({{"", ""}, {"", ""}, {"", ""}, {"", ""}});
  SetText(*g, 1, 1, "2024/03/15");
  SetText(*g, 2, 1, "2024-04-01");
  SetText(*g, 3, 1, "yesterday");
  // Target 1 reads text 8, where target 0 reads text 1. The time after the date does no harm: a
  // range from 2024-03-01 to the same day still finds this record.
  SetText(*g, 4, 8, "2024/03/01 10:00");
  struct Case {
    int targets;
    const char *from, *to;
    std::vector<int> found;
  } cases[] = {
      {0, "2024-03-31", "2024-03-01", {1}},
      {0, "2024-03-01", "2024-03-31", {1}},
      {0, "2024-03-15", "2024-04-01", {1, 2}},
      {0, "2024-03-01", "", {}},
      {0, "not a date", "2024-04-01", {}},
      {1, "2024-03-01", "2024-03-01", {4}},
  };
  for (const Case& c : cases) {
    g->ResetSelection();
    FindTextRequest r;
    r.targets = c.targets;
    // The request has a field for one bound only; the other travels in the search text. The first
    // two cases swap them and must find the same feature.
    r.fromDate = c.from;
    r.text = c.to;
    g->FindByDate(r);
    EXPECT_EQ(FoundSelected(*g), c.found) << c.from << " " << c.to;
  }
}

TEST(GenFindAttributes, ClassificationHidesFromTheSearch) {
  auto g = TitledPoints({{"a", ""}, {"a", ""}});
  AttachDrawer(*g);
  ShowClasses(*g, false);
  // Both points carry the same title, so the class colour of -1 is all that keeps the second one
  // out.
  g->Points()[2].classColor = -1;
  EXPECT_EQ(g->FindByString(AttrRequest(1, {{0, 0, 2, "a"}})), 1);
  EXPECT_EQ(FoundSelected(*g), std::vector<int>{1});
}

TEST(GenFindAttributes, RoadAndAnnotationTexts) {
  auto road = TitledPoints({{"", ""}, {"", ""}, {"", ""}});
  road->SetAttrLayout(1);
  SetText(*road, 1, 2, "Kokudo 1");
  SetText(*road, 2, 5, "12,345");
  SetText(*road, 3, 6, "kaido");
  road->Points()[3].userId = 99;
  // The targets are bits: bit 0 is the user ID, and bits 3, 6 and 7 read texts 2, 5 and 6. With
  // match 1, "345" finds "12,345", but neither "34" from its middle nor "kokudo" from the start of
  // "Kokudo 1" is enough.
  struct Case {
    int targets, match;
    const char* text;
    std::vector<int> candidates, found;
  } cases[] = {
      {1 << 3, 0, "KOKUDO", {1, 2, 3}, {1}},
      {1 << 3, 1, "kokudo", {1, 2, 3}, {}},
      {1 << 6, 1, "345", {1, 2, 3}, {2}},
      {1 << 6, 1, "34", {1, 2, 3}, {}},
      {1 << 7, 0, "Kai", {1, 2, 3}, {3}},
      {1, 0, "99", {1, 2, 3}, {3}},
      {1 << 3, 0, "kokudo", {2, 3}, {}},
  };
  for (const Case& c : cases) {
    road->ResetSelection();
    FindTextRequest r;
    r.layout = 1;
    r.targets = c.targets;
    r.match = c.match;
    r.text = c.text;
    // Only the listed candidates are looked at. The last case leaves out feature 1, the one with
    // the matching text, and so finds nothing.
    road->FindByText(r, c.candidates);
    EXPECT_EQ(FoundSelected(*road), c.found) << c.text;
  }

  auto notes = NewDegreeLayer(GEOM_TEXT, "/d/t.gen");
  for (const char* t : {"Tokyo", "Kyoto", ""}) {
    const int i = AddText(*notes, 1, 1);
    SetText(*notes, i, 0, t);
  }
  AddText(*notes, 1, 1, ST_LOCKED);
  // Index 4 is the locked annotation added after the three from the loop. It is offered as a
  // candidate with a matching text and must still stay out.
  SetText(*notes, 4, 0, "Tokyo");
  struct NoteCase {
    int match;
    const char* text;
    std::vector<int> found;
  } noteCases[] = {{0, "to", {1}}, {1, "TO", {1, 2}}, {2, "kyoto", {2}}, {0, "", {3}}};
  // Match 1 means something else than on the road layer: here "TO" is found at the start of Tokyo
  // and at the end of Kyoto. Match 0 wants the start, match 2 the whole text, and an empty search
  // finds the empty annotation.
  for (const NoteCase& c : noteCases) {
    notes->ResetSelection();
    FindTextRequest r;
    r.match = c.match;
    r.text = c.text;
    notes->FindByText(r, {1, 2, 3, 4});
    EXPECT_EQ(FoundSelected(*notes), c.found) << c.text;
  }
  EXPECT_EQ(notes->FindByString(AttrRequest(1, {{0, 0, 1, "to"}})), 0) << "annotations take no attribute search";
}

TEST(GenFindAttributes, JoinedTableRows) {
  struct Case {
    const char* name;
    FindRequest request;
    std::vector<int> found;
  } cases[] = {
      {"name contains", AttrRequest(1, {{0, 0, 1, "it"}}), {1}},
      {"empty cell by two quotes", AttrRequest(1, {{0, 1, 2, "\"\""}}), {3}},
      {"size ≧ 10", AttrRequest(0, {{0, 1, 5, "10"}}), {2}},
      {"non-numeric and empty sizes only ≠", AttrRequest(0, {{0, 1, 1, "10"}}), {1, 2, 3}},
      {"non-numeric and empty sizes fail <", AttrRequest(0, {{0, 1, 2, "10"}}), {}},
      {"column beyond the row left out", AttrRequest(1, {{0, 5, 2, "x"}, {1, 0, 2, "kita"}}), {1}},
      {"(≦ 99 OR = 0) AND > 50", AttrRequest(0, {{0, 1, 4, "99"}, {1, 1, 0, "abc"}, {0, 1, 3, "50"}}), {}},
      {"case folded", AttrRequest(1, {{0, 0, 2, "minato"}}), {2}},
  };
  // For joined rows the item is a column number, counted from 0. The OR case shows that conditions
  // are taken strictly from left to right: 12 passes ≦ 99, then fails > 50, so nothing is found.
  // If AND were applied first, feature 2 would be.
  for (const Case& c : cases) {
    auto g = NewDegreeLayer(GEOM_POINT, "/d/j.gen");
    AttachDrawer(*g);
    for (int k = 1; k <= 4; ++k) AddPoint(*g, 139, 35, k);
    // Feature 4 gets the same row as feature 1, so each search for "kita" also checks that locked
    // features are left out.
    g->Points()[4].status = ST_LOCKED;
    AddJoinedRow(*g, {"kita", "x"}, 1);
    AddJoinedRow(*g, {"MINATO", "12"}, 2);
    AddJoinedRow(*g, {"chuo", ""}, 3);
    AddJoinedRow(*g, {"kita", "x"}, 4);
    FindRequest r = c.request;
    // Without this, a search that finds nothing puts up a message box, as the hidden layer test
    // shows.
    r.silent = 1;
    EXPECT_EQ(g->SelectJoinedMatches(r), static_cast<int>(c.found.size())) << c.name;
    EXPECT_EQ(FoundSelected(*g), c.found) << c.name;
  }
}

TEST(GenFindAttributes, JoinedSearchOfAHiddenLayer) {
  auto g = NewDegreeLayer(GEOM_POINT, "/d/j.gen");
  AttachDrawer(*g);
  AddPoint(*g, 139, 35, 1);
  AddJoinedRow(*g, {"kita"}, 1);
  VectorDispInfo disp = g->GetDrawer()->GetDisplaySettings();
  // The settings are a copy, so the cleared flag takes effect only once they are handed back to
  // the drawer.
  disp.elementFlags[VDI_LAYER] &= ~VDF_VISIBLE;
  g->GetDrawer()->SetDisplaySettings(disp);
  FindRequest r = AttrRequest(1, {{0, 0, 2, "kita"}});
  {
    // The inner block ends this collector before the second one starts, so each sees only the box
    // of its own search.
    vntest::ScopedMessageBoxes boxes;
    // The row does match; the 0 comes from the layer being hidden, and the message says so instead
    // of reporting an empty result.
    EXPECT_EQ(g->SelectJoinedMatches(r), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, g->GetName() + " レイヤは非表示です。"_sj);
  }
  r.includeHidden = 1;
  EXPECT_EQ(g->SelectTableMatches(r), 1);
  // Now the hidden layer is searched and the value is missing from it, which brings the other
  // message: no matching data.
  r.conds[0].value = "none";
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(g->SelectJoinedMatches(r), 0);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "該当するデータが見つかりませんでした。"_sj);
}
