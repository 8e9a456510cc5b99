// "属性表示": field names and operators inserted at the caret, the checks of OK, and the display dialog's
// button that opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "gui/userlayer/DispGenDlg.h"
#include "gui/userlayer/FieldDispDlg.h"
#include "platform/windows/ListCtrl.h"
#include "platform/Sjis.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

using vntest::Sj;

namespace {

// Each test starts from a point layer whose label settings are already in place. The source picks
// which names the dialog offers: 1 gives the ten attribute names, 0 the columns of a joined table.
// The expression lands in a fixed buffer, so snprintf cuts a longer one instead of overrunning it.
std::unique_ptr<Gen> ExpressionLayer(int source, const char* attrExpression) {
  auto g = gentest::NewDegreeLayer(GEOM_POINT, "/data/layer.gen");
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  VectorDispInfo disp = g->GetDisplaySettings();
  disp.labelSource = source;
  std::snprintf(disp.attrLabelExpr, sizeof disp.attrLabelExpr, "%s", Sj(attrExpression).c_str());
  g->SetDisplaySettings(disp);
  return g;
}

// Runs the dialog through the modal hook; the result of DoModal.
int RunFieldDisp(CFieldDispDlg& dialog, const std::function<void(CFieldDispDlg&)>& act) {
  // The reference cast throws std::bad_cast if some other dialog comes up, so a test can't go on
  // with the wrong window.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { act(dynamic_cast<CFieldDispDlg&>(d)); });
  return dialog.DoModal();
}

// Tests need the widget itself for the caret and for key events; GetDlgItemText gives only the
// string.
QPlainTextEdit* Edit(CFieldDispDlg& d) { return d.Item<QPlainTextEdit>(CFieldDispDlg::IDC_EXPRESSION); }

// The index in FieldNames doubles as the list row for OnFieldDblClk. An unknown name gives -1,
// which the dialog ignores, so a misspelt name shows up as a missing insertion.
int RowOf(const CFieldDispDlg& d, const char* name) {
  const std::vector<std::string>& names = d.FieldNames();
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (names[k] == Sj(name)) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace

TEST(FieldDispDlg, FieldsAndOperatorsGoInAtTheCaret) {
  auto g = ExpressionLayer(1, "");
  CFieldDispGenDlg dialog(g.get());
  std::string seen;
  const int result = RunFieldDisp(dialog, [&](CFieldDispDlg& d) {
    // A failed ASSERT returns from this lambda only, not from the test, so the checks after
    // DoModal are still reached.
    ASSERT_EQ(d.FieldNames().front(), "UserID");
    ASSERT_EQ(d.FieldNames().size(), 10u);
    d.OnFieldDblClk(RowOf(d, "タイトル"));
    EXPECT_EQ(d.GetDlgItemText(CFieldDispDlg::IDC_EXPRESSION), Sj("[タイトル]"));
    EXPECT_EQ(Edit(d)->textCursor().position(), Edit(d)->toPlainText().size()) << "the caret at the end";
    d.OnFieldDblClk(RowOf(d, "内容"));
    // The first name went into an empty box and got no spaces. Text is present now, so the second
    // gets one on either side, which also leaves a space at the very end.
    EXPECT_EQ(d.GetDlgItemText(CFieldDispDlg::IDC_EXPRESSION), Sj("[タイトル] [内容] "));
    // The caret back after the first reference: the operators go in there.
    QTextCursor caret = Edit(d)->textCursor();
    // Position 6 is just behind the closing bracket: two brackets and four characters.
    caret.setPosition(6);
    Edit(d)->setTextCursor(caret);
    d.ClickButton(CFieldDispDlg::IDC_AND);
    d.ClickButton(CFieldDispDlg::IDC_HYPHEN);
    // The padding adds up because the text around the caret is not looked at. " & " and then "
    // \"-\" " give two spaces between the operators, and the space already before the second
    // reference makes two behind the hyphen.
    EXPECT_EQ(d.GetDlgItemText(CFieldDispDlg::IDC_EXPRESSION), Sj("[タイトル] &  \"-\"  [内容] "));
    // Rows outside the ten names must insert nothing and leave the caret alone; the next operator,
    // landing right behind the hyphen, shows both.
    d.OnFieldDblClk(-1);
    d.OnFieldDblClk(99);
    d.ClickButton(CFieldDispDlg::IDC_AND);
    EXPECT_EQ(d.GetDlgItemText(CFieldDispDlg::IDC_EXPRESSION), Sj("[タイトル] &  \"-\"  &  [内容] "));
    d.PressOK();
    seen = d.Expression();
  });
  EXPECT_EQ(result, vn::IDOK);
  // The accepted expression is the text as it stood, with its double spaces and trailing space.
  EXPECT_EQ(seen, Sj("[タイトル] &  \"-\"  &  [内容] "));
}

TEST(FieldDispDlg, OperatorsIntoAnEmptyExpression) {
  // In an empty box an operator goes in bare. The separators are quoted string literals of the
  // expression, and the line break is written as a quoted semicolon.
  const struct {
    int id;
    const char* text;
  } cases[] = {{CFieldDispDlg::IDC_AND, "&"},
               {CFieldDispDlg::IDC_HYPHEN, "\"-\""},
               {CFieldDispDlg::IDC_UNDERSCORE, "\"_\""},
               {CFieldDispDlg::IDC_SPACE, "\" \""},
               {CFieldDispDlg::IDC_NEWLINE, "\";\""}};
  for (const auto& c : cases) {
    // A new layer and dialog per case keep the box empty, since a second operator would be padded
    // with spaces.
    auto g = ExpressionLayer(1, "");
    CFieldDispGenDlg dialog(g.get());
    RunFieldDisp(dialog, [&](CFieldDispDlg& d) {
      d.ClickButton(c.id);
      EXPECT_EQ(d.GetDlgItemText(CFieldDispDlg::IDC_EXPRESSION), c.text) << c.id;
      EXPECT_FALSE(d.Item<QPushButton>(c.id)->toolTip().isEmpty());
    });
  }
}

TEST(FieldDispDlg, OkChecksTheExpression) {
  const std::string title = Sj("[タイトル]");
  struct Case {
    const char* name;
    int source;
    bool joined;
    std::string text;
    const char* message;  // null: accepted
  } cases[] = {
      {"empty", 1, false, "", "項目を入力して下さい。"},
      {"255 bytes", 1, false, title + " & \"" + std::string(255 - title.size() - 5, 'x') + "\"", nullptr},
      {"256 bytes", 1, false, title + " & \"" + std::string(256 - title.size() - 5, 'x') + "\"",
       "計算式は256バイト以下で指定して下さい。"},
      {"a full-width letter for a half-width one", 1, false, Sj("[UserＩD]"), "[UserＩD]\nフィールド名が不正です。"},
      {"an unclosed bracket", 1, false, Sj("[タイトル"), "計算式が不正です。"},
      {"table source without a joined CSV", 0, false, "[ID]", "[ID]\nフィールド名が不正です。"},
      {"table source with a joined CSV", 0, true, "[ID] & [NAME]", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    auto g = ExpressionLayer(c.source, "");
    // The header has to be there before the dialog is built. Two columns give two rows; without
    // them the list is empty and even [ID] is an unknown field.
    if (c.joined) g->JoinedHeader() = {"ID", "NAME"};
    CFieldDispGenDlg dialog(g.get());
    bool ended = false;
    RunFieldDisp(dialog, [&](CFieldDispDlg& d) {
      if (c.source == 0) EXPECT_EQ(d.Item<vn::CListCtrl>(CFieldDispDlg::IDC_FIELDS)->GetItemCount(), c.joined ? 2 : 0);
      // Setting the text directly avoids the padding of the insert functions, so the byte counts
      // in the table hold.
      d.SetDlgItemText(CFieldDispDlg::IDC_EXPRESSION, c.text);
      d.PressOK();
      // Read while the dialog is still running: a refused OK leaves it open, an accepted one has
      // ended it.
      ended = d.IsEnded();
    });
    EXPECT_EQ(ended, c.message == nullptr);
    // This has to be an ASSERT, because the first box is read below.
    ASSERT_EQ(boxes.Boxes().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(boxes.Boxes()[0].text, Sj(c.message));
    }
  }
}

TEST(FieldDispDlg, TheDbfFormListsTheFields) {
  auto g = std::make_unique<GenEx>();
  g->SetGeomType(GEOM_POINT);
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  dbftest::Make(g->Table(), {dbftest::Def("CODE", 'N', 4), dbftest::Def("NAME", 'C', 6)}, 0);
  VectorDispInfo disp = g->GetDisplaySettings();
  disp.labelSource = 0;
  std::snprintf(disp.tableLabelExpr, sizeof disp.tableLabelExpr, "%s", "[NAME]");
  g->SetDisplaySettings(disp);
  // DoModal isn't needed here: names and starting expression are ready after construction. With
  // source 0 the expression comes from tableLabelExpr, and the names are the table's columns in
  // order.
  CFieldDispGenExDlg dialog(g.get());
  EXPECT_EQ(dialog.FieldNames(), (std::vector<std::string>{"CODE", "NAME"}));
  EXPECT_EQ(dialog.Expression(), "[NAME]");
}

TEST(FieldDispDlg, EscAndEnterDoNothingAndCancelKeepsTheExpression) {
  auto g = ExpressionLayer(1, "[タイトル]");
  CFieldDispGenDlg dialog(g.get());
  const int result = RunFieldDisp(dialog, [&](CFieldDispDlg& d) {
    QPlainTextEdit* edit = Edit(d);
    // The widget holds Unicode and toStdString gives UTF-8, so the comparison is with the plain
    // literal.
    EXPECT_EQ(edit->toPlainText().toStdString(), std::string("[タイトル]"));
    // Both receivers are tried because each could react in its own way: the edit by adding a line,
    // the dialog by closing.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(edit, &press);
      QKeyEvent onDialog(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(&d, &onDialog);
      EXPECT_FALSE(d.IsEnded()) << key;
    }
    EXPECT_EQ(edit->toPlainText().toStdString(), std::string("[タイトル]")) << "no line added";
    // Enter on a focused operator button presses it.
    auto* hyphen = d.Item<QPushButton>(CFieldDispDlg::IDC_HYPHEN);
    // A widget takes the keyboard focus only once it is visible, hence the show before setFocus.
    d.show();
    hyphen->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(hyphen, &enter);
    EXPECT_NE(d.GetDlgItemText(CFieldDispDlg::IDC_EXPRESSION).find("\"-\""), std::string::npos);
    d.hide();
    d.PressCancel();
  });
  EXPECT_EQ(result, vn::IDCANCEL);
  // The hyphen added above lived only in the dialog's text; Cancel leaves the layer's own
  // expression as it was.
  EXPECT_STREQ(g->GetDisplaySettings().attrLabelExpr, Sj("[タイトル]").c_str());
}

TEST(FieldDispDlg, TheDisplayDialogTakesTheExpressionAsItsLastItem) {
  auto g = ExpressionLayer(1, "");
  int opened = 0;
  // One hook serves both dialogs. The button clicks below open the expression dialog from inside
  // the display dialog's run, which enters this hook again; the cast tells the two apart.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (auto* expression = dynamic_cast<CFieldDispDlg*>(&d)) {
      ++opened;
      expression->SetDlgItemText(CFieldDispDlg::IDC_EXPRESSION, opened == 1 ? Sj("[タイトル]") : Sj("[内容]"));
      expression->PressOK();
      return;
    }
    ASSERT_TRUE(d.IsDlgItemEnabled(CDispGenDlg::IDC_EXPRESSION));
    d.ClickButton(CDispGenDlg::IDC_EXPRESSION);
    d.ClickButton(CDispGenDlg::IDC_EXPRESSION);
    auto* list = d.Item<QComboBox>(CDispGenDlg::IDC_LABEL_ITEM);
    // Ten items come before the expression. The second expression replaces the first, otherwise
    // there would be 12 items.
    EXPECT_EQ(list->count(), 11) << "only the latest expression";
    EXPECT_EQ(list->currentIndex(), 10);
    d.PressCancel();
  });
  CDispGenDlg(nullptr, g.get(), nullptr).DoModal();
  EXPECT_EQ(opened, 2);
  // The display dialog was cancelled, yet the chosen item and the second expression are in the
  // layer: the expression dialog's OK has already stored them.
  EXPECT_EQ(g->GetDisplaySettings().pointLabelItem, 10);
  EXPECT_STREQ(g->GetDisplaySettings().attrLabelExpr, Sj("[内容]").c_str());
}
