// The numeric and string field calculators of a DBF table.
#include "attributes/dbf/DbfFieldCalcDlg.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "attributes/dbf/DbfFieldDlg.h"
#include "formats/shapefile/Dbase.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/GenEx.h"

namespace {

// The position in the table fixes both the control id and the grid cell, so reordering moves ids.
// Captions may be full-width characters, while the token is what enters the expression. Ids count
// up from 1071 and IDC_EXPRESSION is 1121, so a table can hold at most 50 entries.
const CDbfFieldCalcDlg::Operator kNumberOperators[] = {
    {"＋"_sj, "+", "加算"_sj},       {"－"_sj, "-", "減算"_sj},        {"＊"_sj, "*", "乗算"_sj},
    {"/", "/", "除算"_sj},           {"MOD", "MOD", "剰余"_sj},        {"（"_sj, "(", "左かっこ"_sj},
    {"）"_sj, ")", "右かっこ"_sj},   {"<", "<", "小なり"_sj},          {"<=", "<=", "以下"_sj},
    {">", ">", "大なり"_sj},         {">=", ">=", "以上"_sj},          {"=", "=", "等値"_sj},
    {"<>", "<>", "非等値"_sj},       {"AND", "AND", "論理AND"_sj},     {"OR", "OR", "論理OR"_sj},
};

// Text expressions get concatenation, brackets, equality and logic, without arithmetic or ordering
// comparisons.
const CDbfFieldCalcDlg::Operator kStringOperators[] = {
    {"＆"_sj, "&", "文字列連結"_sj}, {"（"_sj, "(", "左かっこ"_sj}, {"）"_sj, ")", "右かっこ"_sj},
    {"=", "=", "等値"_sj},           {"<>", "<>", "非等値"_sj},     {"AND", "AND", "論理AND"_sj},
    {"OR", "OR", "論理OR"_sj},
};

}  // namespace

CDbfFieldCalcDlg::CDbfFieldCalcDlg(GenEx& layer, QWidget* parent) : CDbfFieldCalcDlg(IDD, false, layer, parent) {}

// The mode selects the operator table and the window title and is passed on to the calculation.
// The layer is kept by reference and has to outlive the dialog.
CDbfFieldCalcDlg::CDbfFieldCalcDlg(int idd, bool stringMode, GenEx& layer, QWidget* parent)
    : vn::CDialog(idd, parent), m_layer(layer), m_stringMode(stringMode) {}

CDbfFieldCalcDlg::~CDbfFieldCalcDlg() = default;

CDbfFieldCalcStrDlg::CDbfFieldCalcStrDlg(GenEx& layer, QWidget* parent) : CDbfFieldCalcDlg(IDD, true, layer, parent) {}

int CDbfFieldCalcDlg::OperatorCount() const {
  return m_stringMode ? static_cast<int>(std::size(kStringOperators)) : static_cast<int>(std::size(kNumberOperators));
}

const CDbfFieldCalcDlg::Operator* CDbfFieldCalcDlg::Operators() const {
  return m_stringMode ? kStringOperators : kNumberOperators;
}

void CDbfFieldCalcDlg::CreateControls() {
  setWindowTitle(vn::ToQString(m_stringMode ? "DBFのフィールド演算（文字列）"_sj : "DBFのフィールド演算（数値）"_sj));
  auto* top = new QVBoxLayout(this);
  m_list = CreateDbfFieldList(*this, IDC_LIST);
  top->addWidget(m_list, 1);
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) { InsertField(at.row()); });

  auto* operators = new QGridLayout;
  for (int k = 0; k < OperatorCount(); ++k) {
    const Operator& op = Operators()[k];
    auto* button = new QPushButton(vn::ToQString(op.caption), this);
    // Push buttons in a Qt dialog are auto-default, so without this an operator button could
    // become the one that Enter presses.
    button->setAutoDefault(false);
    button->setToolTip(vn::ToQString(op.tip));
    RegisterControl(IDC_FIRST_OPERATOR + k, button);
    // Eight buttons to a row: the 15 numeric operators fill one row and seven cells of the next.
    operators->addWidget(button, k / 8, k % 8);
    connect(button, &QPushButton::clicked, this, [this, k] { InsertOperator(k); });
  }
  top->addLayout(operators);
  auto* expression = new QPlainTextEdit(this);
  expression->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  expression->setMaximumHeight(80);
  RegisterControl(IDC_EXPRESSION, expression);
  top->addWidget(expression);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(vn::ToQString("出力フィールド"_sj), this));
  auto* output = new QComboBox(this);
  RegisterControl(IDC_OUTPUT, output);
  bottom->addWidget(output);
  auto* selected = new QCheckBox(vn::ToQString("選択データだけを演算する"_sj), this);
  RegisterControl(IDC_SELECTED_ONLY, selected);
  bottom->addWidget(selected);
  bottom->addStretch(1);
  bottom->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  top->addLayout(bottom);

  // Key events go to the focused child, so a filter on the dialog alone would miss them. This
  // comes last because findChildren sees only widgets that exist by now; a control added later
  // needs its own filter.
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

bool CDbfFieldCalcDlg::OnInitDialog() {
  const std::vector<DbfFieldDef>& fields = m_layer.Table().Fields();
  FillDbfFieldList(m_list, fields);
  // Names are added in table order, so that the selected row can serve as the field index in OnOK.
  for (const DbfFieldDef& f : fields) AddString(IDC_OUTPUT, f.name);
  // Nothing is preselected, which makes the user choose the field that will be overwritten; OnOK
  // refuses a negative selection.
  SetCurSel(IDC_OUTPUT, -1);
  return true;
}

// Returning true swallows the key. Escape is dropped everywhere, so it cannot close the dialog and
// lose a typed expression; other keys pass on to their widget.
bool CDbfFieldCalcDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return vn::CDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Escape) return true;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter presses a button; anywhere else the expression stays one line.
    return qobject_cast<QPushButton*>(watched) == nullptr;
  }
  return false;
}

void CDbfFieldCalcDlg::InsertToken(const std::string& token, const std::string& spaced) {
  auto* edit = Item<QPlainTextEdit>(IDC_EXPRESSION);
  if (edit->toPlainText().isEmpty()) {
    edit->setPlainText(vn::ToQString(token));
    // setPlainText leaves the caret at the start, and the next token would land in front of this
    // one.
    edit->moveCursor(QTextCursor::End);
    edit->ensureCursorVisible();
  } else {
    edit->insertPlainText(vn::ToQString(spaced));
  }
}

// An index outside the current mode's table is ignored, as the two tables differ in length.
void CDbfFieldCalcDlg::InsertOperator(int k) {
  if (k < 0 || k >= OperatorCount()) return;
  const std::string token = Operators()[k].token;
  InsertToken(token, " " + token + " ");
}

// The name goes in square brackets: a field AREA becomes [AREA]. A row without a field inserts
// nothing.
void CDbfFieldCalcDlg::InsertField(int field) {
  const DbfFieldDef* f = m_layer.Table().GetField(field);
  if (!f) return;
  const std::string name = f->name;
  InsertToken("[" + name + "]", " [" + name + "] ");
}

// Checks the output field first, then the expression; each refusal shows a message and leaves the
// dialog open with its input intact.
void CDbfFieldCalcDlg::OnOK() {
  const int output = GetCurSel(IDC_OUTPUT);
  if (output < 0) {
    vn::AfxMessageBox("出力フィールドを選択して下さい。"_sj);
    return;
  }
  const std::string expression = GetDlgItemText(IDC_EXPRESSION);
  if (expression.empty()) {
    vn::AfxMessageBox("計算式を入力して下さい。"_sj);
    return;
  }
  // When the layer reports failure the dialog stays open, so the expression can be corrected and
  // tried again; only success ends it with IDOK.
  if (!m_layer.CalculateDbfField(expression.c_str(), output, IsDlgButtonChecked(IDC_SELECTED_ONLY), m_stringMode)) return;
  EndDialog(vn::IDOK);
}
