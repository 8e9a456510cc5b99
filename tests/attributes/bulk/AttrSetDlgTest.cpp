// The bulk changes of the selected features: what each dialog offers, what OK refuses, and the one change it
// hands to the layer.
#include <gtest/gtest.h>

#include <QComboBox>

#include <functional>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "attributes/bulk/AttrSetDlg.h"
#include "controls/ColorButton.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenTestUtil.h"

using namespace gentest;
using vntest::Sj;

namespace {

// Runs the dialog with a hook that sets its controls and presses OK; the result, and the boxes shown.
int RunBulkDialog(vn::CDialog& dialog, const std::function<void(vn::CDialog&)>& set, vntest::ScopedMessageBoxes& boxes) {
  // The hook must be in place before DoModal. It sets the controls first and then presses OK once;
  // when OK is refused, the tests below expect DoModal to return IDCANCEL.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    set(d);
    d.PressOK();
  });
  return dialog.DoModal();
}

// Keeps the combo's own order, so the front of the result is the first entry offered. It reads
// live controls and is therefore called from inside the hook.
std::vector<std::string> BulkComboItems(vn::CDialog& d, int id) {
  std::vector<std::string> out;
  for (int i = 0; i < d.GetCount(id); ++i) out.push_back(d.GetItemText(id, i));
  return out;
}

// Selects the entry of a line-type combo whose code is `code`.
void ChooseBulkLineCode(vn::CDialog& d, int id, int code) {
  // The entry is found by its stored data and not by its position. A code that is not in the list
  // gives -1, which would leave the combo without a selection.
  auto* combo = d.Item<QComboBox>(id);
  d.SetCurSel(id, combo->findData(code));
  d.CheckDlgButton(CAttrSetDlg::IDC_CHECK_STYLE, true);
}

// Makes one selected line per code, in colour 7, with user IDs counting up from 10: two codes give
// IDs 10 and 11. Attribute records are addressed by feature number, which starts at 1, so one
// record more than there are lines is needed.
std::unique_ptr<Gen> BulkLines(std::initializer_list<int> codes) {
  auto g = NewDegreeLayer(GEOM_LINE, "/tmp/bulk.gen");
  int id = 10;
  for (int code : codes) {
    const int i = AddLine(*g, {{0, 0}, {1, 1}}, id++);
    g->Lines()[i].lineStyle = code;
    g->Lines()[i].color = 7;
    g->Lines()[i].status = ST_SELECTED;
  }
  AddEmptyAttributes(*g, static_cast<int>(codes.size()) + 1);
  return g;
}

}  // namespace

// Each case runs on its own pair of lines and compares style, user ID and colour afterwards, so a
// change that spills into an unticked property fails as well.
TEST(AttrSetDlg, PointsAndLinesChangeWhatIsTicked) {
  struct Case {
    const char* name;
    std::function<void(vn::CDialog&)> set;
    std::vector<int> codes;    // line codes after OK
    std::vector<int> userIds;  // after OK
    std::vector<COLORREF> colours;
    const char* warning;       // the box OK shows, null for none
  };
  // In the first case the codes 1002 and 5 become 1003 and 3: the new type replaces the part below
  // 1000, and the 1000 that marks the arrow is kept per line.
  const Case cases[] = {
      {"line type 3 keeps each line's arrow", [](vn::CDialog& d) { ChooseBulkLineCode(d, CAttrSetDlg::IDC_LINE_TYPE, 3); },
       {1003, 3}, {10, 11}, {7, 7}, nullptr},
      {"UserID 17 on every selected line",
       [](vn::CDialog& d) {
         // Item 0 is the user ID on a plain layer. The value alone changes nothing: the check box
         // below is what puts the attribute into the change.
         d.SetCurSel(CAttrSetDlg::IDC_ITEM, 0);
         d.SetDlgItemText(CAttrSetDlg::IDC_VALUE, "17");
         d.CheckDlgButton(CAttrSetDlg::IDC_CHECK_ATTRIBUTE, true);
       },
       {1002, 5}, {17, 17}, {7, 7}, nullptr},
      {"only the colour",
       [](vn::CDialog& d) {
         d.Item<ColorButton>(CAttrSetDlg::IDC_COLOR)->SetColor(255);
         d.CheckDlgButton(CAttrSetDlg::IDC_CHECK_COLOR, true);
       },
       {1002, 5}, {10, 11}, {255, 255}, nullptr},
      {"arrow off leaves 1000", [](vn::CDialog& d) {
         d.CheckDlgButton(CAttrSetDlg::IDC_ARROW_OFF, true);
         d.CheckDlgButton(CAttrSetDlg::IDC_CHECK_ARROW, true);
       },
       {1000, 5}, {10, 11}, {7, 7}, nullptr},
      {"nothing ticked", [](vn::CDialog&) {}, {1002, 5}, {10, 11}, {7, 7}, "変更する項目を選択して下さい。"},
      {"arrow ticked without a choice", [](vn::CDialog& d) { d.CheckDlgButton(CAttrSetDlg::IDC_CHECK_ARROW, true); },
       {1002, 5}, {10, 11}, {7, 7}, "矢印の「あり」「なし」を選択して下さい。"},
      {"attribute without an item", [](vn::CDialog& d) { d.CheckDlgButton(CAttrSetDlg::IDC_CHECK_ATTRIBUTE, true); },
       {1002, 5}, {10, 11}, {7, 7}, "属性の項目を選択して下さい。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One case starts from 1000 in place of 1002. The name is wrapped in std::string because
    // comparing two char pointers would compare addresses and not the text.
    auto g = BulkLines({std::string(c.name) == "arrow off leaves 1000" ? 1000 : 1002, 5});
    vntest::ScopedMessageBoxes boxes;
    CAttrSetDlg dialog(*g);
    const int result = RunBulkDialog(dialog, c.set, boxes);
    if (c.warning) {
      // A refused OK has to leave no trace: one box with the expected text, the original values on
      // both lines and no undo group.
      EXPECT_EQ(result, vn::IDCANCEL);
      EXPECT_EQ(boxes.OnlyText(), Sj(c.warning));
    } else {
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_TRUE(boxes.Boxes().empty());
    }
    // Lines are numbered from 1 while the expected vectors start at 0, hence the i - 1.
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(g->Lines()[i].lineStyle, c.codes[i - 1]);
      EXPECT_EQ(g->Lines()[i].userId, c.userIds[i - 1]);
      EXPECT_EQ(g->Lines()[i].color, c.colours[i - 1]);
    }
    EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), c.warning ? 0 : 1) << "one undo group per change";
  }
}

// Runs the same empty change twice on fresh layers, once answering No and once Yes. Only Yes may
// end in IDOK and empty the text; No must keep "a".
TEST(AttrSetDlg, EmptyValueClearsOnlyWhenTheUserAgrees) {
  for (const int answer : {vn::IDNO, vn::IDYES}) {
    auto g = BulkLines({5, 5});
    g->Attributes()[1]->texts[0] = "a";
    g->Attributes()[2]->texts[0] = "b";
    vntest::ScopedMessageBoxes boxes;
    // The answer is set before the dialog runs, because the question appears while OK is being
    // handled.
    boxes.Answer(answer);
    CAttrSetDlg dialog(*g);
    const int result = RunBulkDialog(
        dialog,
        [](vn::CDialog& d) {
          // Item 0 is the user ID on this plain layer, so item 1 is text 0. The value box is left
          // alone, which makes the new value empty and brings up the question.
          d.SetCurSel(CAttrSetDlg::IDC_ITEM, 1);
          d.CheckDlgButton(CAttrSetDlg::IDC_CHECK_ATTRIBUTE, true);
        },
        boxes);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The mask keeps only the default-button bits, so the check does not depend on the icon or the
    // set of buttons.
    EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_DEFMASK, unsigned{vn::MB_DEFBUTTON2}) << "No is preselected";
    EXPECT_EQ(result, answer == vn::IDYES ? vn::IDOK : vn::IDCANCEL);
    EXPECT_EQ(g->Attributes()[1]->texts[0], answer == vn::IDYES ? "" : "a");
  }
}

TEST(AttrSetDlg, ShapefileLayersOfferNoUserId) {
  // Points and polygons of a Shapefile-backed layer: the first item is text 0, whose UserID stays the
  // feature number; a plain layer offers "UserID" first.
  struct Case {
    int geom;
    bool dbf;
  };
  for (const Case c : {Case{GEOM_POINT, true}, Case{GEOM_POLYGON, true}, Case{GEOM_POLYGON, false}}) {
    // Packs both fields into one number for the trace; its last digit is 1 for a Shapefile-backed
    // layer.
    SCOPED_TRACE(c.geom * 10 + c.dbf);
    std::unique_ptr<Gen> g = c.dbf ? std::make_unique<GenEx>() : NewDegreeLayer(c.geom, "/tmp/p.gen");
    // The GenEx is built without a geometry type, so it has to be set before features are added.
    // For the plain layer this repeats the type it was created with.
    g->SetGeomType(c.geom);
    for (int i = 1; i <= 2; ++i) {
      if (c.geom == GEOM_POINT) {
        // The user ID equals the feature number here, so a plain layer that takes the 9 can be
        // told from a Shapefile layer that keeps its 2.
        AddPoint(*g, i, i, i, ST_SELECTED);
      } else {
        AddPolygon(*g, {Square(i, i, 1)}, i);
        g->Polygons()[i].status = ST_SELECTED;
      }
    }
    AddEmptyAttributes(*g, 3);
    // The downcast holds because the dbf flag is also what chose GenEx above. The table gets two
    // records, one for each feature.
    if (c.dbf) dbftest::Make(static_cast<GenEx&>(*g).Table(), {dbftest::Def("A", 'C', 5)}, 2);
    std::unique_ptr<vn::CDialog> dialog;
    // Polygons have a dialog of their own, yet the hook below addresses both through CAttrSetDlg's
    // control IDs, so the two must share the numbers for item, value and attribute box.
    if (c.geom == GEOM_POINT) dialog = std::make_unique<CAttrSetDlg>(*g);
    else dialog = std::make_unique<CAttrSetPolDlg>(*g);
    std::vector<std::string> items;
    vntest::ScopedMessageBoxes boxes;
    const int result = RunBulkDialog(*dialog,
                               [&](vn::CDialog& d) {
                                 // The entries are copied while the dialog is up, since the checks
                                 // on them come after it has closed.
                                 items = BulkComboItems(d, CAttrSetDlg::IDC_ITEM);
                                 d.SetCurSel(CAttrSetDlg::IDC_ITEM, 0);
                                 d.SetDlgItemText(CAttrSetDlg::IDC_VALUE, "9");
                                 d.CheckDlgButton(CAttrSetDlg::IDC_CHECK_ATTRIBUTE, true);
                               },
                               boxes);
    ASSERT_EQ(result, vn::IDOK);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), c.dbf ? Sj("タイトル") : std::string("UserID"));
    // The missing user ID accounts for the difference: 10 entries on a plain layer, 9 on a
    // Shapefile one.
    EXPECT_EQ(items.size(), c.dbf ? 9u : 10u);
    const int id2 = g->GetUserId(2);
    // The same input, item 0 with value 9, lands in different places. The plain layer gets user ID
    // 9 and an empty text 0; the Shapefile layer keeps ID 2 and gets "9" in text 0.
    EXPECT_EQ(id2, c.dbf ? 2 : 9);
    EXPECT_EQ(g->Attributes()[2]->texts[0], c.dbf ? "9" : "");
  }
}

// First refuses a ticked fill and a ticked border that have no choice, then applies a real fill.
// The refused runs must not touch the polygon, because the last dialog expects to start from its
// pattern 2.
TEST(AttrSetDlg, PolygonPatternAndBorderNeedAChoice) {
  auto g = NewDegreeLayer(GEOM_POLYGON, "/tmp/p.gen");
  AddPolygon(*g, {Square(0, 0, 1)}, 1);
  g->Polygons()[1].status = ST_SELECTED;
  g->Polygons()[1].fillPattern = 2;
  AddEmptyAttributes(*g, 2);
  struct Case {
    int box;
    int combo;
    const char* warning;
  };
  for (const Case c : {Case{CAttrSetPolDlg::IDC_CHECK_FILL, CAttrSetPolDlg::IDC_FILL_PATTERN, "塗りを選択して下さい。"},
                       Case{CAttrSetPolDlg::IDC_CHECK_BORDER, CAttrSetPolDlg::IDC_BORDER_LINE, "境界線を選択して下さい。"}}) {
    vntest::ScopedMessageBoxes boxes;
    CAttrSetPolDlg dialog(*g);
    RunBulkDialog(dialog,
            [&](vn::CDialog& d) {
              // Clears the combo on purpose: the fill combo opens on the first polygon's pattern,
              // so ticking the box alone would already be a valid choice.
              d.SetCurSel(c.combo, -1);
              d.CheckDlgButton(c.box, true);
            },
            boxes);
    EXPECT_EQ(boxes.OnlyText(), Sj(c.warning));
  }
  vntest::ScopedMessageBoxes boxes;
  CAttrSetPolDlg dialog(*g);
  ASSERT_EQ(RunBulkDialog(dialog,
                    [](vn::CDialog& d) {
                      EXPECT_EQ(d.GetCurSel(CAttrSetPolDlg::IDC_FILL_PATTERN), 2) << "starts at the first polygon's";
                      // The combo index is the pattern number itself here: index 2 was shown for
                      // pattern 2, and index 4 is stored as 4.
                      d.SetCurSel(CAttrSetPolDlg::IDC_FILL_PATTERN, 4);
                      d.CheckDlgButton(CAttrSetPolDlg::IDC_CHECK_FILL, true);
                    },
                    boxes),
            vn::IDOK);
  EXPECT_EQ(g->Polygons()[1].fillPattern, 4);
}

// Ticks the placement and nothing else, so the colour 5 and the text must survive. The starting
// alignments are 0 and 0, which makes the change to 2 and 2 visible.
TEST(AttrSetDlg, AnnotationPlacementAlone) {
  auto g = NewDegreeLayer(GEOM_TEXT, "/tmp/t.gen");
  GENTXT* t = g->Texts().Append();
  t->status = ST_SELECTED;
  t->hAlign = 0;
  t->vAlign = 0;
  t->textColor = 5;
  AddEmptyAttributes(*g, 2);
  g->Attributes()[1]->texts[0] = "注記"_sj;
  vntest::ScopedMessageBoxes boxes;
  CAttrSetTxtDlg dialog(*g);
  ASSERT_EQ(RunBulkDialog(dialog,
                    [](vn::CDialog& d) {
                      // The top-left button.
                      d.CheckDlgButton(CAttrSetTxtDlg::IDC_PLACEMENT + 8, true);
                      // The button picks the placement, and this box puts it into the change; both
                      // are needed.
                      d.CheckDlgButton(CAttrSetTxtDlg::IDC_CHECK_PLACEMENT, true);
                    },
                    boxes),
            vn::IDOK);
  EXPECT_EQ(g->Texts()[1].hAlign, 2);
  EXPECT_EQ(g->Texts()[1].vAlign, 2);
  EXPECT_EQ(g->Texts()[1].textColor, 5u);
  EXPECT_EQ(g->Attributes()[1]->texts[0], "注記"_sj);

  // A real size ticked with no height.
  CAttrSetTxtDlg again(*g);
  // This dialog shares the message boxes of the first one, so the check below looks at the latest
  // box and not at a total.
  RunBulkDialog(again,
          [](vn::CDialog& d) {
            d.CheckDlgButton(CAttrSetTxtDlg::IDC_REAL_SIZE, true);
            d.SetDlgItemText(CAttrSetTxtDlg::IDC_HEIGHT, "0");
            d.CheckDlgButton(CAttrSetTxtDlg::IDC_CHECK_REAL_SIZE, true);
          },
          boxes);
  EXPECT_EQ(boxes.Boxes().back().text, "実寸を入力して下さい。"_sj);
}

// Goes through three states: a joined table with nothing to change, one with two value columns,
// and a DBF table. The window title and the place the value is written to depend on which table
// the layer has.
TEST(CsvSetDlg, JoinedColumnOrDbfField) {
  // A joined table with only its key column offers nothing.
  auto g = NewDegreeLayer(GEOM_POINT, "/tmp/j.gen");
  AddPoint(*g, 0, 0, 1, ST_SELECTED);
  AddEmptyAttributes(*g, 2);
  g->JoinedHeader() = {"ID"};
  // A joined row's values leave out the key, so a table with only the ID column has an empty list
  // here.
  AddJoinedRow(*g, {}, 1);
  {
    vntest::ScopedMessageBoxes boxes;
    CCsvSetDlg dialog(*g);
    // Starts at -1 so that a hook that never ran cannot pass for an empty combo.
    int items = -1;
    RunBulkDialog(dialog, [&](vn::CDialog& d) { items = d.GetCount(CCsvSetDlg::IDC_ITEM); }, boxes);
    EXPECT_EQ(items, 0);
    EXPECT_EQ(boxes.OnlyText(), "項目を選択して下さい。"_sj);
  }
  g->JoinedHeader() = {"ID", "NAME", "N"};
  // Three headers go with two values because the key is not among them: "a" belongs to NAME and
  // "1" to N. Item 1 below is therefore N, stored in values[1].
  g->JoinedRows().back()->values = {"a", "1"};
  {
    vntest::ScopedMessageBoxes boxes;
    CCsvSetDlg dialog(*g);
    ASSERT_EQ(RunBulkDialog(dialog,
                      [](vn::CDialog& d) {
                        EXPECT_EQ(d.windowTitle().toStdString(), "結合CSVの一括変更");
                        d.SetCurSel(CCsvSetDlg::IDC_ITEM, 1);
                        d.SetDlgItemText(CCsvSetDlg::IDC_VALUE, "2");
                      },
                      boxes),
              vn::IDOK);
    EXPECT_EQ(g->JoinedRows().back()->values[1], "2");
    EXPECT_TRUE(g->IsSelected(1)) << "the selection stays";
  }
  auto ex = std::make_unique<GenEx>();
  ex->SetGeomType(GEOM_POINT);
  AddPoint(*ex, 0, 0, 1, ST_SELECTED);
  // The second point is added without the selected status, so its record shows whether the change
  // stays within the selection.
  AddPoint(*ex, 1, 1, 2);
  AddEmptyAttributes(*ex, 3);
  dbftest::Make(ex->Table(), {dbftest::Def("A", 'C', 5), dbftest::Def("N", 'N', 4)}, 2);
  vntest::ScopedMessageBoxes boxes;
  CCsvSetDlg dialog(*ex);
  ASSERT_EQ(RunBulkDialog(dialog,
                    [](vn::CDialog& d) {
                      EXPECT_EQ(d.windowTitle().toStdString(), "DBFの一括変更");
                      d.SetCurSel(CCsvSetDlg::IDC_ITEM, 1);
                      d.SetDlgItemText(CCsvSetDlg::IDC_VALUE, "42");
                    },
                    boxes),
            vn::IDOK);
  // Records count from 1 and fields from 0, so this reads field N of record 1. Record 2 belongs to
  // the unselected point and must still read "0".
  EXPECT_EQ(dbftest::Text(ex->Table(), 1, 1), "42");
  EXPECT_EQ(dbftest::Text(ex->Table(), 2, 1), "0");
}
