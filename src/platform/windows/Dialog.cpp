/*
 * Runs dialogs on QDialog through DoModal and reaches their controls by integer id. DoModal builds
 * the controls once, calls OnInitDialog, then enters Qt's modal loop or passes the dialog to the
 * installed hook. EndDialog records the result that DoModal returns, and the default OK and Cancel
 * handlers lead to it. The control functions look the id up in the registry and pick the action by
 * the widget's type; an unknown id reads as an empty value and is ignored on writing.
 */
#include "platform/windows/Dialog.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"

namespace vn {
namespace {

// One hook serves all dialogs of the program; an empty function means that dialogs are really
// shown.
CDialog::ModalHook& InstalledModalHook() {
  static CDialog::ModalHook hook;
  return hook;
}

}  // namespace

CDialog::CDialog(int templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId) {}

CDialog::~CDialog() = default;

CDialog::ModalHook CDialog::SetModalHook(ModalHook hook) {
  ModalHook old = std::move(InstalledModalHook());
  InstalledModalHook() = std::move(hook);
  return old;
}

void CDialog::EnsureControls() {
  if (m_controlsCreated) return;
  // Set before the call, so that a nested EnsureControls from inside CreateControls does not build
  // them twice.
  m_controlsCreated = true;
  CreateControls();
}

int CDialog::DoModal() {
  EnsureControls();
  // The state is reset on each run, so the same dialog object can be run again; its controls stay
  // from the first run.
  m_ended = false;
  m_result = IDCANCEL;
  OnInitDialog();
  // OnInitDialog may already have called EndDialog, and then neither the window nor the hook is
  // used.
  if (m_ended) return m_result;
  if (InstalledModalHook()) {
    // Hold the hook while it runs so that a dialog it opens itself sees the same hook.
    ModalHook hook = InstalledModalHook();
    hook(*this);
    if (!m_ended) EndDialog(IDCANCEL);
    return m_result;
  }
  // Tells EndDialog that there is a Qt loop to leave. The value of exec is not needed, since
  // EndDialog has stored the result.
  m_modalRunning = true;
  QDialog::exec();
  m_modalRunning = false;
  return m_result;
}

void CDialog::EndDialog(int result) {
  m_ended = true;
  m_result = result;
  // done hides the window and makes exec return. Outside the loop, as under the hook, recording
  // the result is enough.
  if (m_modalRunning) QDialog::done(result);
}

void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Enter and Esc from Qt arrive here; route them through the framework's handlers.
void CDialog::accept() { OnOK(); }
// QDialog also calls this when the user closes the window, so an OnCancel override that does not
// end the dialog keeps it open in that case too.
void CDialog::reject() { OnCancel(); }

QDialogButtonBox* CDialog::CreateOkCancelButtons(const char* okText, const char* cancelText) {
  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton(ToQString(okText ? okText : "OK"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel =
      box->addButton(ToQString(cancelText ? cancelText : "キャンセル"_sj), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  // Registered like other controls, so that ClickButton and EnableDlgItem work with IDOK and
  // IDCANCEL.
  RegisterControl(IDOK, ok);
  RegisterControl(IDCANCEL, cancel);
  // The lambda calls the virtual OnOK, so a validating override runs for the button as it does for
  // Enter.
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  return box;
}

// The registry keeps a plain pointer and does not own the widget, which must live as long as its
// id is used. Registering an id again replaces the earlier widget.
void CDialog::RegisterControl(int id, QWidget* control) { m_controls[id] = control; }

QWidget* CDialog::GetDlgItem(int id) const {
  auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

std::string CDialog::GetDlgItemText(int id) const {
  QWidget* w = GetDlgItem(id);
  if (!w) return std::string();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return FromQString(e->text());
  if (auto* c = qobject_cast<QComboBox*>(w)) return FromQString(c->currentText());
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return FromQString(t->toPlainText());
  if (auto* t = qobject_cast<QTextEdit*>(w)) return FromQString(t->toPlainText());
  if (auto* l = qobject_cast<QLabel*>(w)) return FromQString(l->text());
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return FromQString(b->text());
  // This text includes the spin box's prefix and suffix, while GetDlgItemInt takes a QSpinBox's
  // number directly.
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return FromQString(s->text());
  if (auto* g = qobject_cast<QGroupBox*>(w)) return FromQString(g->title());
  return FromQString(w->windowTitle());
}

void CDialog::SetDlgItemText(int id, const std::string& text) {
  QWidget* w = GetDlgItem(id);
  if (!w) return;
  QString q = ToQString(text);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(q);
  else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // In a combo box that is not editable only a listed text can be chosen; another text leaves
    // the selection as it is.
    int i = c->findText(q);
    if (c->isEditable()) c->setEditText(q);
    else if (i >= 0) c->setCurrentIndex(i);
  } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setPlainText(q);
  else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setPlainText(q);
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(q);
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(q);
  else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(q.toInt());
  else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(q);
  else w->setWindowTitle(q);
}

int CDialog::GetDlgItemInt(int id, bool* ok) const {
  if (auto* s = Item<QSpinBox>(id)) {
    if (ok) *ok = true;
    return s->value();
  }
  // " 12 " gives 12 with ok true; "12a" or an empty text gives 0 with ok false, so only ok tells a
  // real 0 from a failed reading.
  bool good = false;
  int v = ToQString(GetDlgItemText(id)).trimmed().toInt(&good);
  if (ok) *ok = good;
  return good ? v : 0;
}

void CDialog::SetDlgItemInt(int id, int value) {
  if (auto* s = Item<QSpinBox>(id)) {
    s->setValue(value);
    return;
  }
  SetDlgItemText(id, std::to_string(value));
}

bool CDialog::IsDlgButtonChecked(int id) const {
  if (auto* b = Item<QAbstractButton>(id)) return b->isChecked();
  if (auto* g = Item<QGroupBox>(id)) return g->isChecked();
  return false;
}

void CDialog::CheckDlgButton(int id, bool checked) {
  // setChecked does not emit clicked, so handlers of that signal run through ClickButton but not
  // from here.
  if (auto* b = Item<QAbstractButton>(id)) b->setChecked(checked);
  else if (auto* g = Item<QGroupBox>(id)) g->setChecked(checked);
}

void CDialog::EnableDlgItem(int id, bool enable) {
  if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable);
}

// Also false when the control is enabled itself but a parent, such as its group box, is disabled.
bool CDialog::IsDlgItemEnabled(int id) const {
  QWidget* w = GetDlgItem(id);
  return w && w->isEnabled();
}

void CDialog::ShowDlgItem(int id, bool show) {
  if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

int CDialog::GetCurSel(int id) const {
  if (auto* c = Item<QComboBox>(id)) return c->currentIndex();
  if (auto* l = Item<QListWidget>(id)) return l->currentRow();
  return -1;
}

void CDialog::SetCurSel(int id, int index) {
  if (auto* c = Item<QComboBox>(id)) c->setCurrentIndex(index);
  else if (auto* l = Item<QListWidget>(id)) l->setCurrentRow(index);
}

int CDialog::GetCount(int id) const {
  if (auto* c = Item<QComboBox>(id)) return c->count();
  if (auto* l = Item<QListWidget>(id)) return l->count();
  return 0;
}

void CDialog::AddString(int id, const std::string& text) {
  if (auto* c = Item<QComboBox>(id)) c->addItem(ToQString(text));
  else if (auto* l = Item<QListWidget>(id)) l->addItem(ToQString(text));
}

std::string CDialog::GetItemText(int id, int index) const {
  if (auto* c = Item<QComboBox>(id)) return index >= 0 && index < c->count() ? FromQString(c->itemText(index)) : "";
  if (auto* l = Item<QListWidget>(id)) {
    // item returns null for an index outside the list.
    QListWidgetItem* it = l->item(index);
    return it ? FromQString(it->text()) : "";
  }
  return std::string();
}

void CDialog::SetFocusTo(int id) {
  if (QWidget* w = GetDlgItem(id)) w->setFocus();
}

void CDialog::ClickButton(int id) {
  // As with a real press, click does nothing on a disabled button.
  if (auto* b = Item<QAbstractButton>(id)) b->click();
}

}  // namespace vn
