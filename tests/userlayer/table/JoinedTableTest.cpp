#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "userlayer/GenTestUtil.h"
#include "userlayer/Gen.h"
#include "userlayer/table/JoinedCsv.h"
#include "userlayer/table/JoinedTable.h"

using namespace gentest;

namespace {

std::unique_ptr<JoinedCsvRow> KeywordRow(std::optional<std::string> keyword, const char* value) {
  auto row = std::make_unique<JoinedCsvRow>();
  row->keyword = std::move(keyword);
  row->values = {value};
  return row;
}

const char* ValueOf(const JoinedCsvRow* row) { return row ? row->values[0].c_str() : "<none>"; }

}  // namespace

TEST(JoinedTable, KeywordLookUpsFollowTheRowsWhateverChangedThem) {
  JoinedTable t;
  t.Append(KeywordRow("A", "first"));
  t.Append(KeywordRow(std::nullopt, "keyless"));
  t.Append(KeywordRow("A", "second"));
  t.Append(KeywordRow("", "blank"));
  struct Case {
    const char* text;
    const char* value;
  };
  auto check = [&](std::initializer_list<Case> cases, const char* step) {
    for (const Case& c : cases) EXPECT_STREQ(ValueOf(t.FindByKeyword(c.text)), c.value) << step << ": " << c.text;
  };
  check({{"A", "first"}, {"", "blank"}, {"a", "<none>"}, {"B", "<none>"}}, "the first of equal keywords");
  EXPECT_EQ(t.FindByKeyword(nullptr), nullptr);

  // Rows added through the row list, without a rebuild, are found.
  t.AllRows().push_back(KeywordRow("B", "added"));
  check({{"B", "added"}, {"A", "first"}}, "added");
  // A keyword changed through the row list moves the row.
  t.AllRows()[0]->keyword = "C";
  check({{"C", "first"}, {"A", "second"}}, "changed");
  // A held row list that grows after a look-up is seen too.
  JoinedTable::Rows& rows = t.AllRows();
  check({{"D", "<none>"}}, "before growing");
  rows.push_back(KeywordRow("D", "late"));
  check({{"D", "late"}}, "grown");

  t.ClearRows();
  check({{"A", "<none>"}, {"D", "<none>"}}, "cleared");
  EXPECT_EQ(t.FindById(1), nullptr) << "no row left behind in the key index";
}

TEST(JoinedTable, JoiningByKeywordStaysLinear) {
  // Each feature's row looked up once, as labels, tooltips and the table list do: a look-up must not walk
  // the table, or a large layer takes rows times features steps.
  constexpr int kFeatures = 20000;
  Gen g;
  g.SetGeomType(GEOM_POINT);
  g.SetJoinedKey(JOIN_BY_KEYWORD);
  AddEmptyAttributes(g, kFeatures + 1);
  for (int i = 1; i <= kFeatures; ++i) {
    AddPoint(g, i, i, i);
    g.Attributes()[static_cast<std::size_t>(i)]->texts[3] = "K" + std::to_string(i);
  }
  // Rows in the opposite order, so that a walk from the top meets a feature's row late.
  for (int i = kFeatures; i >= 1; --i) g.Joined().Append(KeywordRow("K" + std::to_string(i), std::to_string(i).c_str()));
  g.RebuildJoinedIndex();

  const std::size_t before = g.Joined().KeywordRowVisits();
  int found = 0;
  for (int i = 1; i <= kFeatures; ++i) {
    const char* text = g.GetJoinedText(i, i, 0);
    if (text && std::to_string(i) == text) ++found;
  }
  EXPECT_EQ(found, kFeatures);
  EXPECT_TRUE(g.HasJoinedMatch());
  const std::size_t visits = g.Joined().KeywordRowVisits() - before;
  EXPECT_LE(visits, 4u * kFeatures) << "rows visited for " << kFeatures << " look-ups";
}
