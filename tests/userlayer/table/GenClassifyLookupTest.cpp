// Classifying a whole layer by unique values looks each feature's key up; it must give every feature the
// class that classifying that feature alone gives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "styling/RankStyle.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

namespace {

// Points with user ids 1-5, texts 0 and 1 as given; joined rows for ids 1 and 2 only.
std::unique_ptr<Gen> LookupLayer() {
  // The user ids come out as 1, 2, 2, 4 and 5, because feature 3 takes id 2. Two features
  // therefore share one key, and features 4 and 5 have no joined row.
  auto g = std::make_unique<Gen>();
  g->SetGeomType(GEOM_POINT);
  const char* first[] = {"b", "a", "b", "a", ""};
  const char* second[] = {"x", "x", "y", "x", "x"};
  g->AppendAttributeRecords(5);
  for (int i = 1; i <= 5; ++i) {
    gentest::AddPoint(*g, i, i, i % 3 == 0 ? 2 : i);
    g->Attributes()[static_cast<std::size_t>(i)]->texts[0] = first[i - 1];
    g->Attributes()[static_cast<std::size_t>(i)]->texts[1] = second[i - 1];
  }
  gentest::AddJoinedRow(*g, {"p"}, 1);
  gentest::AddJoinedRow(*g, {"q"}, 2);
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  return g;
}

// Entry e gets colour 100 + e, so an expected colour names the entry that matched, and -1 means
// that none did. Setting count at the end replaces whatever number of entries the record had
// before.
void LookupEntries(RankStyle& rank, std::initializer_list<std::pair<const char*, const char*>> entries) {
  int e = 0;
  for (const auto& [a, b] : entries) {
    std::snprintf(rank.values1[e], kRankTextBytes, "%s", a);
    std::snprintf(rank.values2[e], kRankTextBytes, "%s", b);
    rank.colors[e] = static_cast<COLORREF>(100 + e);
    ++e;
  }
  rank.count = e;
}

}  // namespace

TEST(GenClassifyLookup, TheWholeLayerGetsTheClassesOfOneFeatureAtATime) {
  struct Case {
    const char* what;
    std::function<void(RankStyle&)> set;
    std::vector<int> colours;  // features 1-5
  };
  // In the first case "b" is held by entries 0 and 2, and features 1 and 3 must get 100, not 102.
  // In the second, "02" has to match user id 2, which works only when keys compare as numbers and
  // not as texts.
  const Case cases[] = {
      {"text, the first of two equal entries wins", [](RankStyle& r) { r.item1 = 1; LookupEntries(r, {{"b", ""}, {"a", ""}, {"b", ""}}); },
       {100, 101, 100, 101, -1}},
      {"UserID numbers", [](RankStyle& r) { r.item1 = 0; LookupEntries(r, {{"02", ""}, {"4", ""}}); },
       {-1, 100, 100, 101, -1}},
      {"two keys match together",
       [](RankStyle& r) {
         // Items 1 and 2 are texts 0 and 1, so the features carry b/x, a/x, b/y, a/x and blank/x.
         // Feature 1 shares "b" with entry 0 but agrees on both keys only with entry 2, hence 102.
         r.item1 = 1;
         r.item2 = 2;
         LookupEntries(r, {{"b", "y"}, {"a", "x"}, {"b", "x"}});
       },
       {102, 101, 100, 101, -1}},
      {"joined table: a feature without a row has no class",
       [](RankStyle& r) {
         r.source = 1;
         r.item1 = 0;
         LookupEntries(r, {{"q", ""}, {"p", ""}});
       },
       {101, 100, 100, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = LookupLayer();
    RankStyle& rank = g->GetDrawer()->CreateRankSettings();
    rank.method = RANK_UNIQUE_VALUES;
    c.set(rank);
    g->UpdateClassification();
    std::vector<int> whole;
    for (int i = 1; i <= 5; ++i) whole.push_back(g->Points()[i].classColor);
    EXPECT_EQ(whole, c.colours);
    std::vector<int> single;
    for (int i = 1; i <= 5; ++i) {
      // No entry has colour 7, so a call that wrote nothing would show up, also where the right
      // answer is -1.
      g->Points()[i].classColor = 7;
      g->ApplyRankStyle(i);
      single.push_back(g->Points()[i].classColor);
    }
    EXPECT_EQ(single, whole);
  }
}
