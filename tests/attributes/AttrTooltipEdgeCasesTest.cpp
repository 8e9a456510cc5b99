// The attribute tooltip's edge cases in one table: each case drives the landed dialog (or the line reader
// and the text builder the dialog's record feeds) on a fresh layer.
#include <QComboBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "attributes/AttrTooltipDlg.h"
#include "document/DocFakes.h"
#include "document/workfile/WorkFileLines.h"
#include "document/workfile/WorkFileText.h"
#include "styling/TooltipSettings.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

namespace {

using TipDlg = CAttrTooltipDlg;

// Builds a one-feature layer whose feature 1 has user ID 7 and text 0 "t", and makes it the edit
// layer. The document takes ownership in AddLayer, so the returned pointer is only borrowed and
// must not outlive the fixture.
Gen* AddTooltipLayer(DocFixture& f, int geom) {
  auto g = gentest::NewDegreeLayer(geom, "/d/tip.gen");
  // The drawer is given the layer's raw address. Moving the unique_ptr into the document later
  // leaves the object where it is, so that address stays valid.
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  if (geom == GEOM_LINE) {
    gentest::AddLine(*g, {{0, 0}, {1, 1}}, 7);
  } else {
    gentest::AddPoint(*g, 0, 0, 7);
  }
  g->AppendAttributeRecords(1);
  g->Attributes()[1]->texts[0] = "t";
  Gen* layer = static_cast<Gen*>(f.doc.AddLayer(std::move(g), f.doc.UserLayers()));
  f.doc.SetEditLayer(layer);
  return layer;
}

// The hook has to exist before DoModal, because act runs while the dialog is up. The reference
// form of dynamic_cast throws if some other dialog opens, so a wrong dialog cannot pass unnoticed.
void InTooltipDialog(CPuxDoc& doc, const std::function<void(TipDlg&)>& act) {
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { act(dynamic_cast<TipDlg&>(d)); });
  TipDlg(&doc).DoModal();
}

}  // namespace

TEST(AttrTooltipEdgeCases, TheFiveCases) {
  struct Case {
    const char* name;
    std::function<void(DocFixture&)> run;
  };
  const Case cases[] = {
      {"row 3 ticked without an item stays unticked; an item chosen ticks it",
       [](DocFixture& f) {
         Gen* g = AddTooltipLayer(f, GEOM_POINT);
         TooltipSettings none;
         // Minus 1 stands for "no item chosen", so the click below ticks a row that has nothing to
         // show.
         for (int& item : none.attrItem) item = -1;
         g->SetTooltipSettings(none);
         InTooltipDialog(f.doc, [&](TipDlg& d) {
           // Rows count from 1 in the case names and from 0 in the code, so row 3 is offset 2 here
           // and index 2 in the settings.
           d.ClickButton(TipDlg::IDC_TICK_FIRST + 2);
           EXPECT_EQ(g->GetTooltipSettings().attrOn[2], 0);
           d.SetCurSel(TipDlg::IDC_ITEM_FIRST + 2, 5);
           d.OnSelchangeItem(2);
           EXPECT_EQ(g->GetTooltipSettings().attrOn[2], 1);
           EXPECT_EQ(g->GetTooltipSettings().attrItem[2], 5);
         });
       }},
      {"rows ticked only under the table: source 0 clears enabled, source 1 sets it again",
       [](DocFixture& f) {
         Gen* g = AddTooltipLayer(f, GEOM_POINT);
         g->JoinedHeader() = {"ID", "NAME"};
         // The row's key 7 equals the feature's user ID, and the index is rebuilt after the row is
         // added so that it covers the row.
         gentest::AddJoinedRow(*g, {"x"}, 7);
         g->RebuildJoinedIndex();
         TooltipSettings tip;
         tip.source = 1;
         tip.tableOn[0] = 1;
         tip.tableColumn[0] = 1;
         // The enabled flag is derived from the ticks of the current source, so it is recomputed
         // after the rows are filled in. Here one table tick gives 1; source 0 has no ticked row
         // and gives 0.
         tip.RecomputeEnabled();
         g->SetTooltipSettings(tip);
         InTooltipDialog(f.doc, [&](TipDlg& d) {
           d.ClickButton(TipDlg::IDC_SOURCE_ATTR);
           EXPECT_EQ(g->GetTooltipSettings().enabled, 0);
           d.ClickButton(TipDlg::IDC_SOURCE_TABLE);
           EXPECT_EQ(g->GetTooltipSettings().enabled, 1);
         });
       }},
      {"item 12 on a line layer shows nothing for its row",
       [](DocFixture& f) {
         Gen* g = AddTooltipLayer(f, GEOM_LINE);
         InTooltipDialog(f.doc, [&](TipDlg& d) {
           // Row 1 gets item 12 and row 2 gets item 1, which is text 0. The exact match with "t"
           // below also proves that the empty row leaves no separator behind.
           d.SetCurSel(TipDlg::IDC_ITEM_FIRST, 12);
           d.OnSelchangeItem(0);
           d.SetCurSel(TipDlg::IDC_ITEM_FIRST + 1, 1);
           d.OnSelchangeItem(1);
         });
         std::string text;
         g->GetTooltipText(1, text);
         EXPECT_EQ(text, "t");
       }},
      {"an InfoToolTip line of 40 fields is ignored, of 41 it replaces the record",
       [](DocFixture& f) {
         TooltipSettings tip;
         tip.attrOn[4] = 1;
         tip.attrItem[4] = 2;
         const WorkFileValue whole(FormatInfoToolTipValue(tip));
         ASSERT_EQ(whole.Count(), 41);
         TooltipSettings read;
         // This marker tells the two outcomes apart: a refused line must leave the 5 alone, and an
         // accepted one must overwrite it with the value from tip.
         read.attrItem[9] = 5;
         // Both ends of the range are included, so 0 to 39 keeps 40 of the 41 fields, one too few.
         EXPECT_FALSE(ParseInfoToolTip(WorkFileValue(whole.RawRange(0, 39)), read));
         EXPECT_EQ(read.attrItem[9], 5) << "untouched";
         ASSERT_TRUE(ParseInfoToolTip(whole, read));
         EXPECT_EQ(read.attrItem[4], 2);
         EXPECT_EQ(read.attrItem[9], tip.attrItem[9]);
         EXPECT_EQ(read.enabled, 1) << "recomputed";
       }},
      {"a released joined table shows the attribute rows with 1302 disabled",
       [](DocFixture& f) {
         // The settings ask for the table, but no joined table is set up on this layer, so the
         // dialog has to open on the attribute source.
         Gen* g = AddTooltipLayer(f, GEOM_POINT);
         TooltipSettings tip;
         tip.source = 1;
         tip.tableOn[0] = 1;
         g->SetTooltipSettings(tip);
         InTooltipDialog(f.doc, [&](TipDlg& d) {
           EXPECT_FALSE(d.IsDlgItemEnabled(TipDlg::IDC_SOURCE_TABLE));
           EXPECT_TRUE(d.IsDlgButtonChecked(TipDlg::IDC_SOURCE_ATTR));
           EXPECT_EQ(d.GetCount(TipDlg::IDC_ITEM_FIRST), 13);
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps ticks and layers from leaking into the next one. A failed
    // ASSERT leaves only that case's lambda, so the later cases still run.
    DocFixture f;
    c.run(f);
  }
}
