// The label expression dialog: field names, operator buttons, the checks of OK.
#include "gui/userlayer/FieldDispDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "formats/shapefile/Dbase.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "util/Messages.h"

namespace {

// One row of the button table. CreateControls shows `caption` on the button, `label` beside it and
// `tip` as the tool tip, all three converted from UTF-8 to CP932 first; OnOperatorButton inserts
// `operand`, which is plain ASCII and needs no conversion.
struct OperatorButton {
  int id;
  const char* caption;
  const char* label;
  const char* tip;
  const char* operand;
};

const OperatorButton kOperators[] = {
    {CFieldDispDlg::IDC_AND, "＆", "", "文字列連結", "&"},
    {CFieldDispDlg::IDC_HYPHEN, "-", "ハイフン", "ハイフン", "\"-\""},
    {CFieldDispDlg::IDC_UNDERSCORE, "_", "アンダースコア", "アンダースコア", "\"_\""},
    {CFieldDispDlg::IDC_SPACE, "", "スペース", "スペース", "\" \""},
    {CFieldDispDlg::IDC_NEWLINE, ";", "改行", "改行", "\";\""},
};

// The label expression of the layer's source and the attribute names ("UserID" first) or the table's.
void ReadLayerFields(Gen& layer, const Dbase* dbf, std::string& expression, std::vector<std::string>& names) {
  const VectorDispInfo& disp = layer.GetDisplaySettings();
  names.clear();
  // The label source picks both the stored expression and the names, so the two must be chosen
  // together: an expression written over attribute items would be checked against the wrong names
  // if only one of them changed.
  if (disp.labelSource != 0) {
    expression = disp.attrLabelExpr;
    names.push_back("UserID");
    layer.GetFieldNames(names);
  } else {
    expression = disp.tableLabelExpr;
    if (dbf) {
      dbf->GetFieldNames(names);
    } else {
      // Without a DBF the names come from the layer's joined header.
      names = layer.JoinedHeader();
    }
  }
}

}  // namespace

CFieldDispDlg::CFieldDispDlg(QWidget* parent) : vn::CDialog(IDD, parent) {}

CFieldDispDlg::~CFieldDispDlg() = default;

void CFieldDispDlg::CreateControls() {
  setWindowTitle(vn::ToQString("属性表示"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new vn::CListCtrl(this);
  fields->SetControlId(IDC_FIELDS);
  RegisterControl(IDC_FIELDS, fields);
  // The list handles keys before the dialog's keyPressEvent sees them, so Enter and Esc are caught
  // in eventFilter; the edit box below gets the same filter.
  fields->installEventFilter(this);
  connect(fields, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
    if (at.isValid()) OnFieldDblClk(at.row());
  });
  layout->addWidget(fields, 1);

  auto* buttons = new QGridLayout;
  int column = 0;
  for (const OperatorButton& op : kOperators) {
    auto* button = new QPushButton(vn::ToQString(vn::Utf8ToSjis(op.caption)), this);
    // An auto-default button in a QDialog is pressed by Enter wherever the focus is. Enter is
    // handled in keyPressEvent instead, so it is turned off here and again for OK and Cancel.
    button->setAutoDefault(false);
    button->setToolTip(vn::ToQString(vn::Utf8ToSjis(op.tip)));
    button->setFixedWidth(32);
    RegisterControl(op.id, button);
    // The id is captured by value, because `op` is a loop variable and is gone when the button is
    // clicked.
    connect(button, &QPushButton::clicked, this, [this, id = op.id] { OnOperatorButton(id); });
    auto* row = new QHBoxLayout;
    row->addWidget(button);
    if (*op.label) row->addWidget(new QLabel(vn::ToQString(vn::Utf8ToSjis(op.label)), this));
    row->addStretch(1);
    buttons->addLayout(row, 0, column++);
  }
  layout->addLayout(buttons);

  auto* edit = new QPlainTextEdit(this);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit->setFixedHeight(60);
  edit->installEventFilter(this);
  RegisterControl(IDC_EXPRESSION, edit);
  layout->addWidget(edit);
  layout->addWidget(new QLabel(vn::ToQString("例） [タイトル] & \"-\" & [内容] & \";\" & [備考]"_sj), this));
  layout->addWidget(new QLabel(vn::ToQString("文字列は \"\"（ダブルクォーテーション）で囲んで下さい。"_sj), this));

  auto* box = CreateOkCancelButtons("OK", "キャンセル"_sj);
  for (int id : {vn::IDOK, vn::IDCANCEL}) {
    if (auto* b = Item<QPushButton>(id)) {
      b->setAutoDefault(false);
      b->setDefault(false);
    }
  }
  layout->addWidget(box);
  resize(400, 420);
}

bool CFieldDispDlg::OnInitDialog() {
  auto* fields = Item<vn::CListCtrl>(IDC_FIELDS);
  fields->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_GRIDLINES);
  fields->InsertColumn(0, "フィールド名"_sj, vn::LVCFMT_LEFT, 320);
  // Row i shows m_fieldNames[i], and OnFieldDblClk turns a row back into a name by that index;
  // rows must stay in this order.
  for (std::size_t i = 0; i < m_fieldNames.size(); ++i) fields->InsertItem(static_cast<int>(i), m_fieldNames[i]);
  SetDlgItemText(IDC_EXPRESSION, m_expression);
  return true;
}

void CFieldDispDlg::InsertAtCaret(const std::string& padded, const std::string& alone) {
  auto* edit = Item<QPlainTextEdit>(IDC_EXPRESSION);
  // The edit box holds the current text, as the user may have typed since the last insertion.
  // After the padded insertion m_expression still has the earlier text, and OnOK reads the box
  // again. With "[A]" in the box and the caret at its end, choosing field B gives "[A] [B] "; in
  // an empty box it gives "[B]".
  m_expression = GetDlgItemText(IDC_EXPRESSION);
  if (!m_expression.empty()) {
    edit->textCursor().insertText(vn::ToQString(padded));
  } else {
    m_expression = alone;
    SetDlgItemText(IDC_EXPRESSION, m_expression);
    edit->moveCursor(QTextCursor::End);
  }
  // The click moved the focus to the list or a button; giving it back lets the user go on typing
  // at the caret.
  edit->setFocus();
}

void CFieldDispDlg::OnFieldDblClk(int row) {
  // Covers a row from outside the list as well as an empty name list.
  if (row < 0 || row >= static_cast<int>(m_fieldNames.size())) return;
  const std::string& name = m_fieldNames[static_cast<std::size_t>(row)];
  InsertAtCaret(" [" + name + "] ", "[" + name + "]");
}

void CFieldDispDlg::OnOperatorButton(int id) {
  for (const OperatorButton& op : kOperators) {
    if (op.id == id) InsertAtCaret(std::string(" ") + op.operand + " ", op.operand);
  }
}

// Each failed check returns without calling the base, so the dialog stays open with the text as
// typed. The length is measured in CP932 bytes, in which a Japanese character usually takes two.
void CFieldDispDlg::OnOK() {
  m_expression = GetDlgItemText(IDC_EXPRESSION);
  if (m_expression.empty()) {
    ShowWarning("%s", "項目を入力して下さい。"_sj);
    return;
  }
  if (m_expression.size() > kMaxExpressionBytes) {
    ShowWarning("%s", "計算式は256バイト以下で指定して下さい。"_sj);
    return;
  }
  // The layer compiles the expression against the offered names, and a refusal keeps the dialog
  // open. With no layer the expression is accepted unchecked.
  if (m_pLayer && !m_pLayer->CompileFieldExpression(m_fieldNames, m_expression.c_str(), true)) return;
  vn::CDialog::OnOK();
}

bool CFieldDispDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter neither closes the dialog nor adds a line; Esc does not cancel.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) return true;
  }
  return vn::CDialog::eventFilter(watched, event);
}

void CFieldDispDlg::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Accepting the event without passing it on keeps QDialog from treating Esc as Cancel.
  if (key == Qt::Key_Escape) {
    event->accept();
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter presses only a focused operator, OK or Cancel button.
    event->accept();
    QWidget* focus = focusWidget();
    for (int id : {int{IDC_AND}, int{IDC_HYPHEN}, int{IDC_UNDERSCORE}, int{IDC_SPACE}, int{IDC_NEWLINE}, int{vn::IDOK},
                   int{vn::IDCANCEL}}) {
      // Only the widget that has the focus is compared, so Enter with the focus elsewhere falls
      // through the loop and does nothing.
      if (focus && focus == GetDlgItem(id)) {
        ClickButton(id);
        return;
      }
    }
    return;
  }
  vn::CDialog::keyPressEvent(event);
}

CFieldDispGenDlg::CFieldDispGenDlg(Gen* layer, QWidget* parent) : CFieldDispDlg(parent) {
  m_pLayer = layer;
  // The names and the expression are filled here because OnInitDialog copies them into the
  // controls when the dialog opens. A null layer leaves both empty.
  if (layer) ReadLayerFields(*layer, nullptr, m_expression, m_fieldNames);
}

CFieldDispGenExDlg::CFieldDispGenExDlg(Gen* layer, QWidget* parent) : CFieldDispDlg(parent) {
  m_pLayer = layer;
  // The cast gives null for a layer that is not a GenEx, and ReadLayerFields then falls back to
  // the joined header.
  auto* ex = dynamic_cast<GenEx*>(layer);
  if (layer) ReadLayerFields(*layer, ex ? &ex->Table() : nullptr, m_expression, m_fieldNames);
}
