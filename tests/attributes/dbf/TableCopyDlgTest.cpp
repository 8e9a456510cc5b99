// The copies between the attribute items and the attached tables: pairing, browsing, refusals, results.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "attributes/dbf/TableCopyDlg.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenTestUtil.h"

using vntest::Sj;

namespace {

vn::CListCtrl* CopyListOf(vn::CDialog& d, int id) { return d.Item<vn::CListCtrl>(id); }

// Clears every row before selecting one, so the handler under test finds exactly one selected row,
// whatever the dialog had selected before.
void CopySelect(vn::CDialog& d, int id, int row) {
  vn::CListCtrl* list = CopyListOf(d, id);
  for (int r = 0; r < list->GetItemCount(); ++r) list->SetItemState(r, 0, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
  list->SetItemState(row, vn::LVIS_SELECTED | vn::LVIS_FOCUSED, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
}

}  // namespace

TEST(TableCopyDlg, PairingBrowsingAndTheEmptyPairing) {
  auto g = gentest::NewDegreeLayer(GEOM_POINT, "/tmp/c.gen");
  gentest::AddPoint(*g, 0, 0, 1);
  gentest::AddPoint(*g, 1, 1, 2);
  gentest::AddEmptyAttributes(*g, 3);
  // The header starts with the key's name, while each joined row holds only the three values and
  // gets its key as a separate number. Field row 0 is therefore NAME, row 1 COL and row 2 N.
  g->JoinedHeader() = {"ID", "NAME", "COL", "N"};
  g->SetJoinedHeaderFromFile(true);
  gentest::AddJoinedRow(*g, {"a", "255", "x"}, 1);
  gentest::AddJoinedRow(*g, {"b", "255", "y"}, 2);
  g->SetJoinedPath("/data/j.csv");

  vntest::ScopedMessageBoxes boxes;
  CCsvToAtrDlg dialog(*g);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CTableCopyDlg::IDC_COUNTER), "1/3");
    EXPECT_EQ(CopyListOf(d, CTableCopyDlg::IDC_FIELDS)->GetItemText(0, 1), "NAME") << "the header without the key";
    // With nothing paired OK only warns and the dialog stays open, so the same run can go on to
    // browse and pair.
    d.PressOK();
    EXPECT_EQ(boxes.OnlyText(), "属性情報へ転記する項目を設定して下さい。"_sj);
    dialog.Step(-1);
    EXPECT_EQ(d.GetDlgItemText(CTableCopyDlg::IDC_COUNTER), "3/3") << "before the first is the last";
    dialog.Step(1);
    EXPECT_EQ(d.GetDlgItemText(CTableCopyDlg::IDC_COUNTER), "1/3");
    // "タイトル" with column 03, then "表示色" with column 02.
    CopySelect(d, CTableCopyDlg::IDC_ITEMS, 0);
    CopySelect(d, CTableCopyDlg::IDC_FIELDS, 2);
    dialog.OnSet();
    // The pairing shows the field's number counted from 1, so field row 2 reads "03". The
    // selection then moves to the next item, which lets several be set in turn.
    EXPECT_EQ(CopyListOf(d, CTableCopyDlg::IDC_ITEMS)->GetItemText(0, 1), "03");
    EXPECT_EQ(CopyListOf(d, CTableCopyDlg::IDC_ITEMS)->GetNextItem(-1, vn::LVNI_SELECTED), 1) << "on to 登録日";
    // Item row 9 is the display colour and field row 1 is COL, whose text "255" must arrive as the
    // number 255 in the point's colour.
    CopySelect(d, CTableCopyDlg::IDC_ITEMS, 9);
    CopySelect(d, CTableCopyDlg::IDC_FIELDS, 1);
    dialog.OnSet();
    d.PressOK();
  });
  ASSERT_EQ(dialog.DoModal(), vn::IDOK);
  // One OK copies to all features, each from the row with its key: feature 1 gets "x" and feature
  // 2 gets "y".
  EXPECT_EQ(g->Attributes()[1]->texts[0], "x");
  EXPECT_EQ(g->Attributes()[2]->texts[0], "y");
  EXPECT_EQ(g->Points()[1].color, 255u);
  EXPECT_GT(g->GetModifiedCount(), 0);
}

TEST(TableCopyDlg, AreaIntoAnIntegerFieldRoundsHalfAwayFromZero) {
  auto ex = std::make_unique<GenEx>();
  ex->SetGeomType(GEOM_POLYGON);
  gentest::AddPolygon(*ex, {gentest::Square(0, 0, 1)}, 1);
  // The area is set by hand to an exact half. Rounding half to even would give 2, so the expected
  // "3" tells the two ways apart.
  ex->Polygons()[1].area = 2.5;
  gentest::AddPolygon(*ex, {gentest::Square(2, 2, 1)}, 2);
  ex->Polygons()[2].area = -0.0;
  gentest::AddEmptyAttributes(*ex, 3);
  dbftest::Make(ex->Table(), {dbftest::Def("AREA", 'N', 8)}, 2);
  vntest::ScopedMessageBoxes boxes;
  CAtrToDbfDlg dialog(*ex);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // Browsing belongs to the copy from the joined rows, and in this direction its button is
    // hidden. isVisibleTo asks about the button itself, so the answer does not depend on the
    // dialog being on screen.
    EXPECT_FALSE(d.GetDlgItem(CTableCopyDlg::IDC_PREV)->isVisibleTo(&d));
    ASSERT_EQ(CopyListOf(d, CTableCopyDlg::IDC_FIELDS)->GetItemCount(), 11);
    EXPECT_EQ(CopyListOf(d, CTableCopyDlg::IDC_FIELDS)->GetItemText(9, 1), "面積(m2)"_sj);
    dialog.OnSet();
    EXPECT_EQ(boxes.OnlyText(), "DBFの項目を選択して下さい。"_sj);
    // The lists swap roles here: the items are the table's fields, the targets, and the fields are
    // the attribute items, the sources, with the area at row 9.
    CopySelect(d, CTableCopyDlg::IDC_ITEMS, 0);
    CopySelect(d, CTableCopyDlg::IDC_FIELDS, 9);
    dialog.OnSet();
    d.PressOK();
  });
  ASSERT_EQ(dialog.DoModal(), vn::IDOK);
  EXPECT_EQ(dbftest::Text(ex->Table(), 1, 0), "3");
}
