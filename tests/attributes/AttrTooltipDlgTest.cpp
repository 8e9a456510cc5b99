// "情報ツールチップの設定": the layers it offers, the rows it fills and every change stored at once.
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "attributes/AttrTooltipDlg.h"
#include "document/DocFakes.h"
#include "platform/QtText.h"
#include "styling/TooltipSettings.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"

using vntest::Sj;
using Dlg = CAttrTooltipDlg;

namespace {

// Adds a point layer with one point and one attribute record to the document's user layers. The
// returned pointer is borrowed, since the layer itself is moved into the document.
Gen* AddGenLayer(DocFixture& f, const char* path) {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(GEOM_POINT);
  g->SetKind(LK_GEN);
  g->SetPathName(path);
  // The drawer keeps a raw pointer to its layer. It stays good after the move below, because
  // moving the unique_ptr does not move the object.
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  gentest::AddPoint(*g, 0, 0, 1);
  g->AppendAttributeRecords(1);
  return static_cast<Gen*>(f.doc.AddLayer(std::move(g), f.doc.UserLayers()));
}

// Runs the dialog through the modal hook.
void RunDialog(CPuxDoc& doc, const std::function<void(Dlg&)>& act) {
  // Records that the hook was reached; otherwise a dialog that never opened would skip the checks
  // in `act` unnoticed.
  bool ran = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ran = true;
    // A cast to a reference throws if some other dialog opens, so `act` cannot run on the wrong
    // one.
    act(dynamic_cast<Dlg&>(d));
  });
  Dlg dialog(&doc);
  dialog.DoModal();
  EXPECT_TRUE(ran);
}

// The user's choice of an item in a row's list.
void Choose(Dlg& d, int row, int item) {
  // The selection comes first, because the handler is told only the row and has to read the item
  // from the list.
  d.SetCurSel(Dlg::IDC_ITEM_FIRST + row, item);
  d.OnSelchangeItem(row);
}

}  // namespace

// Three layers are added and the third is put into a group. The list must still name the three
// layers, leave the group out and start on the edit layer with that layer's stored rows.
TEST(AttrTooltipDlg, OffersThePlainUserLayersWithTheEditLayerChosen) {
  DocFixture f;
  Gen* a = AddGenLayer(f, "/d/a.gen");
  Gen* b = AddGenLayer(f, "/d/b.gen");
  Gen* c = AddGenLayer(f, "/d/c.gen");
  f.doc.SetUserLayerGroup(nullptr, "group", {c}, LK_GROUP_USER);
  f.doc.SetEditLayer(b);
  TooltipSettings tip;
  tip.attrOn[2] = 1;
  tip.attrItem[2] = 4;
  // `enabled` follows from the ticked rows, so it is computed again after the rows are set by
  // hand.
  tip.RecomputeEnabled();
  b->SetTooltipSettings(tip);
  RunDialog(f.doc, [&](Dlg& d) {
    EXPECT_EQ(d.TemplateId(), 775);
    EXPECT_EQ(vn::FromQString(d.windowTitle()), Sj("情報ツールチップの設定"));
    std::vector<std::string> names;
    for (int i = 0; i < d.GetCount(Dlg::IDC_LAYER); ++i) names.push_back(d.GetItemText(Dlg::IDC_LAYER, i));
    EXPECT_EQ(names, (std::vector<std::string>{a->GetName(), b->GetName(), c->GetName()})) << "no group";
    EXPECT_EQ(d.SelectedLayer(), b);
    EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::IDC_SOURCE_ATTR));
    EXPECT_FALSE(d.IsDlgItemEnabled(Dlg::IDC_SOURCE_TABLE)) << "no joined table";
    EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_SOURCE_TABLE), Sj("CSVデータ"));
    // The attribute source offers 13 items, so index 12 below is the last one.
    ASSERT_EQ(d.GetCount(Dlg::IDC_ITEM_FIRST + 2), 13);
    EXPECT_EQ(d.GetItemText(Dlg::IDC_ITEM_FIRST + 2, 2), Sj("キーワード"));
    EXPECT_EQ(d.GetItemText(Dlg::IDC_ITEM_FIRST + 2, 12), Sj("周長（面データ）"));
    EXPECT_EQ(d.GetCurSel(Dlg::IDC_ITEM_FIRST + 2), 4);
    EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::IDC_TICK_FIRST + 2));
    EXPECT_FALSE(d.IsDlgButtonChecked(Dlg::IDC_TICK_FIRST + 3));
    bool note = false;
    // The note is looked up by its text among the labels of the dialog.
    for (QLabel* label : d.findChildren<QLabel*>()) {
      note = note || vn::FromQString(label->text()) == Sj("注） 表示できる最大文字数は79（半角）です。");
    }
    EXPECT_TRUE(note);

    // Another layer: its own rows.
    d.SetCurSel(Dlg::IDC_LAYER, 0);
    // The handler is called directly after the selection is set, and it refills the rows from the
    // newly chosen layer.
    d.OnSelchangeLayer();
    EXPECT_FALSE(d.IsDlgButtonChecked(Dlg::IDC_TICK_FIRST + 2));
  });
}

// With no layer chosen there is nowhere to store a change, so a click on a tick box must leave the
// existing layer's settings as they were.
TEST(AttrTooltipDlg, WithoutAnEditLayerNothingIsChosenAndNothingStored) {
  DocFixture f;
  Gen* a = AddGenLayer(f, "/d/a.gen");
  f.doc.SetEditLayer(nullptr);
  const TooltipSettings before = a->GetTooltipSettings();
  RunDialog(f.doc, [&](Dlg& d) {
    EXPECT_EQ(d.SelectedLayer(), nullptr);
    EXPECT_EQ(d.GetCount(Dlg::IDC_ITEM_FIRST), 0) << "the rows stay empty";
    d.ClickButton(Dlg::IDC_TICK_FIRST);
  });
  EXPECT_EQ(a->GetTooltipSettings(), before);
}

// Follows one row through tick, choice and untick, and reads the layer while the dialog is still
// open, which shows that storing does not wait for a closing button.
TEST(AttrTooltipDlg, EveryChangeIsStoredAtOnce) {
  DocFixture f;
  Gen* a = AddGenLayer(f, "/d/a.gen");
  f.doc.SetEditLayer(a);
  TooltipSettings start;
  // -1 stands for a row without an item. It is set in all rows so that the first tick below has
  // nothing to show.
  for (int k = 0; k < kTooltipRows; ++k) start.attrItem[k] = -1;
  a->SetTooltipSettings(start);
  RunDialog(f.doc, [&](Dlg& d) {
    // Ticking row 3 without an item stores it as not ticked.
    d.ClickButton(Dlg::IDC_TICK_FIRST + 2);
    // Row numbers are zero-based: index 2 is the third row. The tick is taken back both in the box
    // and in the stored settings.
    EXPECT_EQ(a->GetTooltipSettings().attrOn[2], 0);
    EXPECT_FALSE(d.IsDlgButtonChecked(Dlg::IDC_TICK_FIRST + 2));
    EXPECT_EQ(a->GetTooltipSettings().enabled, 0);
    // Choosing an item ticks the row and stores it.
    Choose(d, 2, 5);
    EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::IDC_TICK_FIRST + 2));
    EXPECT_EQ(a->GetTooltipSettings().attrOn[2], 1);
    EXPECT_EQ(a->GetTooltipSettings().attrItem[2], 5);
    // One ticked row is enough to turn the tooltip on.
    EXPECT_EQ(a->GetTooltipSettings().enabled, 1);
    // Unticking it again turns the tooltip off.
    d.ClickButton(Dlg::IDC_TICK_FIRST + 2);
    EXPECT_EQ(a->GetTooltipSettings().attrOn[2], 0);
    EXPECT_EQ(a->GetTooltipSettings().attrItem[2], 5) << "the item stays for the next tick";
    EXPECT_EQ(a->GetTooltipSettings().enabled, 0);
  });
  EXPECT_EQ(a->GetTooltipSettings().attrItem[2], 5) << "closing undoes nothing";
}

// A layer's settings hold two halves, attribute items and table columns, and `source` says which
// is in use. Switching the source shows the other half and recomputes `enabled` from it, without
// losing the half that is left.
TEST(AttrTooltipDlg, TheSourceSwitchesBetweenTheHalvesOfTheRecord) {
  DocFixture f;
  Gen* a = AddGenLayer(f, "/d/a.gen");
  // The header has three names, but the row below carries two values: the key column comes first
  // and its value, 1, is passed separately.
  a->JoinedHeader() = {"key", "name", "kind"};
  gentest::AddJoinedRow(*a, {"Station", "rail"}, 1);
  a->RebuildJoinedIndex();
  f.doc.SetEditLayer(a);
  TooltipSettings tip;
  tip.source = 1;
  tip.tableOn[0] = 1;
  // The halves get different values, column 2 and item 3, so a mix-up between them would show in
  // the list's selection.
  tip.tableColumn[0] = 2;
  tip.attrItem[0] = 3;
  tip.RecomputeEnabled();
  a->SetTooltipSettings(tip);
  RunDialog(f.doc, [&](Dlg& d) {
    EXPECT_TRUE(d.IsDlgItemEnabled(Dlg::IDC_SOURCE_TABLE));
    EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::IDC_SOURCE_TABLE));
    ASSERT_EQ(d.GetCount(Dlg::IDC_ITEM_FIRST), 3) << "every header column, the key first";
    EXPECT_EQ(d.GetItemText(Dlg::IDC_ITEM_FIRST, 2), "kind");
    EXPECT_EQ(d.GetCurSel(Dlg::IDC_ITEM_FIRST), 2);
    EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::IDC_TICK_FIRST));

    // Only table rows are ticked: the attribute source has the tooltip off, and back again on.
    d.ClickButton(Dlg::IDC_SOURCE_ATTR);
    // Attribute row 0 has an item but no tick, so with source 0 nothing is ticked and `enabled`
    // drops to 0. Going back to the table finds tableOn[0] still set and `enabled` returns to 1.
    EXPECT_EQ(a->GetTooltipSettings().source, 0);
    EXPECT_EQ(a->GetTooltipSettings().enabled, 0);
    EXPECT_EQ(d.GetCount(Dlg::IDC_ITEM_FIRST), 13);
    EXPECT_EQ(d.GetCurSel(Dlg::IDC_ITEM_FIRST), 3);
    EXPECT_FALSE(d.IsDlgButtonChecked(Dlg::IDC_TICK_FIRST));
    d.ClickButton(Dlg::IDC_SOURCE_TABLE);
    EXPECT_EQ(a->GetTooltipSettings().source, 1);
    EXPECT_EQ(a->GetTooltipSettings().enabled, 1);
    EXPECT_EQ(a->GetTooltipSettings().tableColumn[0], 2) << "the table half stayed as it was";

    // A store writes only the current source's half.
    Choose(d, 1, 1);
    // Row 1 is stored as a table column because the table is the current source, while the
    // attribute item of row 0 keeps its 3.
    EXPECT_EQ(a->GetTooltipSettings().tableColumn[1], 1);
    EXPECT_EQ(a->GetTooltipSettings().attrItem[0], 3);
  });
}

// The stored source is the table, but the layer has none joined. The dialog falls back to the
// attribute rows on screen and does not write that fallback by merely opening.
TEST(AttrTooltipDlg, AReleasedTableLeavesTheAttributeRows) {
  DocFixture f;
  Gen* a = AddGenLayer(f, "/d/a.gen");
  f.doc.SetEditLayer(a);
  TooltipSettings tip;
  tip.source = 1;
  tip.tableOn[0] = 1;
  tip.RecomputeEnabled();
  a->SetTooltipSettings(tip);
  RunDialog(f.doc, [&](Dlg& d) {
    EXPECT_FALSE(d.IsDlgItemEnabled(Dlg::IDC_SOURCE_TABLE));
    EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::IDC_SOURCE_ATTR));
    EXPECT_EQ(d.SourceChoice(), 0);
    EXPECT_EQ(d.GetCount(Dlg::IDC_ITEM_FIRST), 13);
    EXPECT_EQ(a->GetTooltipSettings().source, 1) << "the stored source stays until the next store";
    // The first real change stores the source shown, 0, along with the row. The choice also ticks
    // row 0, so the tooltip is on.
    Choose(d, 0, 1);
    EXPECT_EQ(a->GetTooltipSettings().source, 0);
    EXPECT_EQ(a->GetTooltipSettings().enabled, 1);
  });
}
