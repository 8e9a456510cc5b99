// The field calculators: building the expression, and what OK refuses or computes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <functional>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "attributes/dbf/DbfFieldCalcDlg.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenTestUtil.h"

using vntest::Sj;

namespace {

// Four points; fields A and B (numbers) and OUT (real).
std::unique_ptr<GenEx> CalcTestLayer() {
  auto g = std::make_unique<GenEx>();
  g->SetGeomType(GEOM_POINT);
  for (int i = 1; i <= 4; ++i) gentest::AddPoint(*g, i, i, i);
  gentest::AddEmptyAttributes(*g, 5);
  // OUT has three decimals, which is why a record not yet computed reads as 0.000. B is 0 in
  // record 3 alone, so a division by B fails there and in no other record.
  dbftest::Make(g->Table(), {dbftest::Def("A", 'N', 6), dbftest::Def("B", 'N', 6), dbftest::Def("OUT", 'N', 12, 3)}, 4);
  const int a[] = {10, 20, 30, 40};
  const int b[] = {2, 4, 0, 8};
  for (int r = 1; r <= 4; ++r) {
    g->Table().SetText(r, 0, std::to_string(a[r - 1]).c_str());
    g->Table().SetText(r, 1, std::to_string(b[r - 1]).c_str());
  }
  return g;
}

}  // namespace

// The two calculators insert differently: the numeric one sets spaces round a field name and the
// text one does not, and their first operators are + and ＆. The texts are copied out inside the
// hook, while the dialog runs.
TEST(DbfFieldCalcDlg, OperatorsAndFieldsBuildTheExpression) {
  auto g = CalcTestLayer();
  CDbfFieldCalcDlg dialog(*g);
  std::string afterPlus, afterField;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    dialog.InsertOperator(0);
    afterPlus = d.GetDlgItemText(CDbfFieldCalcDlg::IDC_EXPRESSION);
    dialog.InsertField(1);
    afterField = d.GetDlgItemText(CDbfFieldCalcDlg::IDC_EXPRESSION);
  });
  dialog.DoModal();
  EXPECT_EQ(afterPlus, "+");
  EXPECT_EQ(afterField, "+ [B] ");

  CDbfFieldCalcStrDlg text(*g);
  std::string field;
  vntest::ScopedModalHook again([&](vn::CDialog& d) {
    text.InsertField(0);
    field = d.GetDlgItemText(CDbfFieldCalcDlg::IDC_EXPRESSION);
    EXPECT_EQ(d.GetDlgItemText(CDbfFieldCalcDlg::IDC_FIRST_OPERATOR), "＆"_sj);
  });
  text.DoModal();
  EXPECT_EQ(field, "[A]");
}

TEST(DbfFieldCalcDlg, OkRefusesOrComputes) {
  struct Case {
    const char* name;
    int output;
    const char* expression;
    bool selectedOnly;
    // IDCANCEL marks a refusal: OK leaves the dialog open, and the run then ends as if cancelled.
    int result;
    std::vector<const char*> boxes;
    std::vector<std::string> out;  // OUT of the four records after
  };
  const std::vector<std::string> untouched{"0.000", "0.000", "0.000", "0.000"};
  // The division goes record by record: 10 / 2 and 20 / 4 both give 5.000, 30 / 0 stops the work,
  // and record 4 keeps 0.000 although 40 / 8 would also be 5. The result is still IDOK, and the
  // first two values stay.
  const Case cases[] = {
      {"no output field", -1, "[A]", false, vn::IDCANCEL, {"出力フィールドを選択して下さい。"}, untouched},
      {"no expression", 2, "", false, vn::IDCANCEL, {"計算式を入力して下さい。"}, untouched},
      {"an unclosed bracket", 2, "[A + 1", false, vn::IDCANCEL, {"計算式が不正です。"}, untouched},
      {"selected only, none selected", 2, "[A]", true, vn::IDCANCEL, {"演算するデータがありません。"}, untouched},
      {"a division by zero at record 3", 2, "[A] / [B]", false, vn::IDOK,
       {"ゼロ除算が発生しました。", "3 レコード目でエラーが発生しました。\n処理を中止します。"},
       {"5.000", "5.000", "0.000", "0.000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = CalcTestLayer();
    vntest::ScopedMessageBoxes boxes;
    CDbfFieldCalcDlg dialog(*g);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // Output 2 is OUT, and -1 leaves nothing chosen.
      d.SetCurSel(CDbfFieldCalcDlg::IDC_OUTPUT, c.output);
      d.SetDlgItemText(CDbfFieldCalcDlg::IDC_EXPRESSION, c.expression);
      d.CheckDlgButton(CDbfFieldCalcDlg::IDC_SELECTED_ONLY, c.selectedOnly);
      d.PressOK();
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    ASSERT_EQ(boxes.Boxes().size(), c.boxes.size());
    for (std::size_t k = 0; k < c.boxes.size(); ++k) EXPECT_EQ(boxes.Boxes()[k].text, Sj(c.boxes[k]));
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(dbftest::Text(g->Table(), r, 2), c.out[static_cast<std::size_t>(r - 1)]);
    // A calculation that stops half-way has its undo group too, since it has changed records; a
    // refusal has none.
    EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), c.result == vn::IDOK ? 1 : 0);
  }
}

TEST(DbfFieldCalcDlg, EnterKeepsTheExpressionOneLineAndEscDoesNotClose) {
  auto g = CalcTestLayer();
  CDbfFieldCalcDlg dialog(*g);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.SetDlgItemText(CDbfFieldCalcDlg::IDC_EXPRESSION, "[A]");
    // The keys go straight to the expression box: Return must not add a line break there, and Esc
    // must not end the dialog.
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(d.GetDlgItem(CDbfFieldCalcDlg::IDC_EXPRESSION), &press);
    }
    EXPECT_EQ(d.GetDlgItemText(CDbfFieldCalcDlg::IDC_EXPRESSION), "[A]");
    // Checked inside the hook because the run ends with IDCANCEL in any case, so the result below
    // would not show that Esc had closed the dialog.
    EXPECT_FALSE(d.IsEnded());
  });
  EXPECT_EQ(dialog.DoModal(), vn::IDCANCEL);
}
