// The table searches of one layer: their columns, captions and the selection they make.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "attributes/search/FindCsvDlg.h"
#include "attributes/search/FindCsvNumDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

namespace {

// Three points joined to ward names and sizes by UserID.
std::unique_ptr<Gen> JoinedWards() {
  // The header names three columns, the first being the key, while each joined row carries just
  // the name and the size; the key is passed separately as the number 1 to 3 that matches the
  // point.
  auto g = gentest::NewDegreeLayer(GEOM_POINT, "/d/wards.gen");
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  for (int k = 1; k <= 3; ++k) gentest::AddPoint(*g, 139.0 + 0.01 * k, 35.0, k);
  g->JoinedHeader() = {"ID", "name", "size"};
  gentest::AddJoinedRow(*g, {"kita", "5"}, 1);
  gentest::AddJoinedRow(*g, {"MINATO", "12"}, 2);
  gentest::AddJoinedRow(*g, {"chuo", "30"}, 3);
  g->SetJoinedPath("/d/tables/wards.csv");
  return g;
}

// Fills row 1 alone. Item counts the columns behind the key, so here 0 is name and 1 is size.
void SetTableRow(FindCondDlg& dlg, int item, int match, const char* value) {
  dlg.RefillList(FindCondDlg::ItemId(1));
  dlg.SetCurSel(FindCondDlg::ItemId(1), item);
  dlg.RefillList(FindCondDlg::MatchId(1));
  dlg.SetCurSel(FindCondDlg::MatchId(1), match);
  dlg.SetDlgItemText(FindCondDlg::ValueId(1), value);
}

// Returns the ids of the selected points, empty when a search has cleared the selection.
std::vector<int> TableSelection(const Gen& g) {
  std::vector<int> ids;
  g.GetSelectedIds(ids);
  return ids;
}

}  // namespace

TEST(FindCsvDlg, SearchesTheColumnsOfTheJoinedTable) {
  auto g = JoinedWards();
  CFindCsvDlg text(g.get());
  CFindCsvNumDlg num(g.get());
  // The caption ends with the table's file name, without the folders of the joined path.
  EXPECT_EQ(vn::FromQString(text.windowTitle()), "文字列検索（結合CSV）"_sj + g->GetName() + "  wards.csv");
  EXPECT_EQ(vn::FromQString(num.windowTitle()), "数値検索（結合CSV）"_sj + g->GetName() + "  wards.csv");
  text.RefillList(FindCondDlg::ItemId(2));
  ASSERT_EQ(text.GetCount(FindCondDlg::ItemId(2)), 2) << "the key column is not offered";
  EXPECT_EQ(text.GetItemText(FindCondDlg::ItemId(2), 1), "size");
  EXPECT_FALSE(text.IsDlgButtonChecked(CFindCsvDlg::IDC_CASE));
  EXPECT_FALSE(text.IsDlgButtonChecked(CFindCsvDlg::IDC_HIDDEN));

  vntest::ScopedMessageBoxes boxes;
  // Both sides are lowered, so "Min" finds "MINATO". With the case box ticked below, the same
  // value finds nothing, the selection is emptied and one message appears.
  SetTableRow(text, 0, 0, "Min");
  text.OnSearch();
  EXPECT_EQ(TableSelection(*g), std::vector<int>{2}) << "prefix, case ignored";
  text.CheckDlgButton(CFindCsvDlg::IDC_CASE, true);
  text.OnSearch();
  EXPECT_TRUE(TableSelection(*g).empty());
  EXPECT_EQ(boxes.OnlyText(), "該当するデータが見つかりませんでした。"_sj);

  // Sizes are compared as numbers: 12 and 30 qualify and 5 does not, although as text "5" would
  // come after "12".
  SetTableRow(num, 1, 5, "12");
  num.OnSearch();
  EXPECT_EQ(TableSelection(*g), (std::vector<int>{2, 3})) << "size ≧ 12";
}

// The flag chooses between the string and the numeric caption. For a shapefile the caption stops
// at the layer's name.
TEST(FindCsvDlg, AShapefileLayerSearchesItsDbf) {
  GenEx shp;
  shp.SetPathName("/d/roads.shp");
  EXPECT_EQ(TableSearchCaption(shp, false), "文字列検索（DBF）"_sj + shp.GetName());
  EXPECT_EQ(TableSearchCaption(shp, true), "数値検索（DBF）"_sj + shp.GetName());
  // A layer without a table offers no column, so no condition can be completed.
  auto bare = gentest::NewDegreeLayer(GEOM_POINT, "/d/bare.gen");
  CFindCsvNumDlg num(bare.get());
  num.RefillList(FindCondDlg::ItemId(1));
  EXPECT_EQ(num.GetCount(FindCondDlg::ItemId(1)), 0);
}
