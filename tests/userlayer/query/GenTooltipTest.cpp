// The lines the map tooltip shows for one feature of a user layer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "geodesy/Distance.h"
#include "styling/TooltipSettings.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"

using namespace gentest;
using vntest::Sj;

namespace {

// A layer of one feature of the kind, with the nine attribute texts "t0" .. "t8" and UserID 42.
std::unique_ptr<Gen> TooltipLayer(int geom) {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(geom);
  // The drawer keeps a plain pointer to the layer that owns it. This holds because the layer lives
  // on the heap and stays at its address when the unique_ptr is returned.
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  if (geom == GEOM_POINT) {
    AddPoint(*g, 1, 1, 42);
  } else if (geom == GEOM_LINE) {
    AddLine(*g, {{0, 0}, {1, 1}}, 42);
    // Measures are set by hand, so the expected text does not depend on how they are computed from
    // the geometry.
    g->Lines()[1].length = 1234.5;
  } else {
    AddPolygon(*g, {gentest::Square(0, 0, 1)}, 42);
    g->Polygons()[1].area = 56789.0;
    g->Polygons()[1].perimeter = 987.0;
  }
  AddEmptyAttributes(*g, 2);
  for (int t = 0; t < kGenAttrTexts; ++t) g->Attributes()[1]->texts[t] = "t" + std::to_string(t);
  return g;
}

// Attribute rows ticked with the given items, in row order.
TooltipSettings AttributeRows(std::initializer_list<int> items) {
  TooltipSettings tip;
  int row = 0;
  for (int item : items) {
    tip.attrOn[row] = 1;
    tip.attrItem[row++] = item;
  }
  // The on/off state is derived from the source and its ticked rows, so it has to be recomputed
  // after any change to them and before the settings go to the layer.
  tip.RecomputeEnabled();
  return tip;
}

std::string TooltipOf(const Gen& g, int feature = 1) {
  // GetTooltipText appends to what it is given; starting from an empty string shows just what one
  // call adds.
  std::string text;
  g.GetTooltipText(feature, text);
  return text;
}

}  // namespace

TEST(GenTooltip, AttributeItemsFollowTheirOwnOrder) {
  // Item numbers do not follow the text slots at first: item 2 is texts[3], items 3 and 4 are
  // texts[1] and texts[2]. From item 5 on, item n is texts[n - 1]. Items 10, 11 and 12 are length,
  // area and perimeter.
  struct Case {
    const char* name;
    int geom;
    std::initializer_list<int> items;
    std::string expected;
  } cases[] = {
      {"UserID and the texts, keyword before dates", GEOM_POINT, {0, 1, 2, 3, 4}, "42\nt0\nt3\nt1\nt2"},
      {"the record's own order from 内容 on", GEOM_POINT, {5, 6, 7, 8, 9}, "t4\nt5\nt6\nt7\nt8"},
      {"length on a line layer", GEOM_LINE, {10, 1}, FormatDistance(1234.5) + "\nt0"},
      {"area and perimeter on a polygon layer", GEOM_POLYGON, {11, 12}, FormatArea(56789.0) + "\n" + FormatDistance(987.0)},
      {"polygon measures on a line layer add nothing", GEOM_LINE, {12, 11, 1}, "t0"},
      {"length on a polygon layer adds nothing", GEOM_POLYGON, {10}, ""},
      {"measures on a point layer add nothing", GEOM_POINT, {10, 11, 12}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = TooltipLayer(c.geom);
    g->SetTooltipSettings(AttributeRows(c.items));
    EXPECT_EQ(TooltipOf(*g), c.expected);
  }
}

TEST(GenTooltip, EmptyTextsUntickedRowsAndASwitchedOffLayerAddNothing) {
  auto g = TooltipLayer(GEOM_POINT);
  g->Attributes()[1]->texts[3].clear();
  // The rows ask for t3, t0 and t1. The first is empty and the second gets unticked below, which
  // leaves t1 without a stray line feed.
  TooltipSettings tip = AttributeRows({2, 1, 3});
  tip.attrOn[1] = 0;
  g->SetTooltipSettings(tip);
  EXPECT_EQ(TooltipOf(*g), "t1") << "an empty keyword adds no line, row 2 is not ticked";

  std::string text = "before";
  g->GetTooltipText(1, text);
  EXPECT_EQ(text, "before\nt1") << "appended after a line feed";

  tip.source = 1;  // no table row is ticked: the tooltip is off
  tip.RecomputeEnabled();
  g->SetTooltipSettings(tip);
  EXPECT_EQ(TooltipOf(*g), "");
}

TEST(GenTooltip, TableColumnsGiveTheUserIdAndTheJoinedValues) {
  auto g = TooltipLayer(GEOM_POINT);
  g->JoinedHeader() = {"key", "name", "kind"};
  // The values start at column 1, since column 0 is the key: "Station" belongs to "name" and the
  // empty text to "kind".
  AddJoinedRow(*g, {"Station", ""}, 42);
  g->RebuildJoinedIndex();
  TooltipSettings tip;
  tip.source = 1;
  // In row order: the empty "kind", then column 0, which gives the UserID, then "Station", then a
  // column beyond the three headings.
  const int columns[] = {2, 0, 1, 7};
  for (int k = 0; k < 4; ++k) {
    tip.tableOn[k] = 1;
    tip.tableColumn[k] = columns[k];
  }
  tip.attrOn[0] = 1;  // the other source's rows are not read
  tip.attrItem[0] = 1;
  tip.RecomputeEnabled();
  g->SetTooltipSettings(tip);
  EXPECT_EQ(TooltipOf(*g), "42\nStation") << "an empty value and a missing column add nothing";
}

TEST(GenTooltip, ValuesAreCutAt60BytesAndRowsStopPast79) {
  const std::string a60(60, 'a');
  const std::string b60(60, 'b');
  const std::string c60(60, 'c');
  auto g = TooltipLayer(GEOM_POINT);
  g->Attributes()[1]->texts[0] = a60;
  g->Attributes()[1]->texts[1] = b60;
  g->Attributes()[1]->texts[2] = c60;
  // The size is tested before a row is added, not after: 60 bytes still let the second value in,
  // giving 60 + 1 + 60 = 121, and only then is the third refused.
  g->SetTooltipSettings(AttributeRows({1, 3, 4}));
  EXPECT_EQ(TooltipOf(*g), a60 + "\n" + b60) << "after the second value the text is past 79 bytes";

  g->Attributes()[1]->texts[0] = std::string(70, 'x');
  g->SetTooltipSettings(AttributeRows({1}));
  EXPECT_EQ(TooltipOf(*g), std::string(60, 'x'));

  // A double-byte character on bytes 59 and 60 goes as a whole.
  g->Attributes()[1]->texts[0] = std::string(59, 'x') + Sj("漢字");
  // Cutting at 60 would keep just the first half of 漢, so the cut falls back to 59.
  EXPECT_EQ(TooltipOf(*g), std::string(59, 'x'));
  g->Attributes()[1]->texts[0] = std::string(58, 'x') + Sj("漢字");
  // 58 single bytes and one double-byte character make exactly 60, so 漢 stays and 字 is dropped.
  EXPECT_EQ(TooltipOf(*g), std::string(58, 'x') + Sj("漢"));
}
