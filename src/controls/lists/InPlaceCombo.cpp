#include "controls/lists/InPlaceCombo.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

#include "controls/lists/ComboListCtrl.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

std::unique_ptr<CInPlaceCombo>& SharedCombo() {
  static std::unique_ptr<CInPlaceCombo> combo;
  return combo;
}

// Whether `text` begins with `prefix`, single-byte letters of either case alike; double-byte characters
// compare whole, so their trail bytes are never folded.
bool BeginsWithFolded(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  const auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; };
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(prefix[i]);
    if (vn::IsLeadByte(b)) {
      if (a != b) return false;
      if (i + 1 < prefix.size()) {
        if (text[i + 1] != prefix[i + 1]) return false;
        ++i;
      }
      continue;
    }
    if (fold(a) != fold(b)) return false;
  }
  return true;
}

}  // namespace

// ---- The window --------------------------------------------------------------------------------------------

InPlaceComboWindow::InPlaceComboWindow(CInPlaceCombo* owner, QWidget* parent) : QComboBox(parent), m_owner(owner) {
  // Esc in the dropped list cancels as it does in the box.
  view()->installEventFilter(this);
}

InPlaceComboWindow::~InPlaceComboWindow() = default;

void InPlaceComboWindow::keyPressEvent(QKeyEvent* e) {
  // Taken here, so the dialog around the list sees neither as OK or Cancel.
  switch (e->key()) {
    case Qt::Key_Escape:
      if (m_owner) {
        m_owner->Cancel();
        m_owner->ReturnFocusToList();
      }
      e->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (m_owner) m_owner->ReturnFocusToList();
      e->accept();
      return;
    default:
      QComboBox::keyPressEvent(e);
      return;
  }
}

bool InPlaceComboWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == view() && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
      m_owner) {
    m_owner->Cancel();
  }
  return QComboBox::eventFilter(watched, e);
}

void InPlaceComboWindow::hidePopup() {
  QComboBox::hidePopup();
  // Closing the drop-down ends the edit, once the combo has taken the choice made in it.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (m_owner) m_owner->ReturnFocusToList();
      },
      Qt::QueuedConnection);
}

void InPlaceComboWindow::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  // The drop-down taking the focus is part of the edit; its closing ends the edit.
  if (e->reason() == Qt::PopupFocusReason || view()->isVisible()) return;
  if (m_owner) m_owner->EndEdit();
}

// ---- The shared object -------------------------------------------------------------------------------------

CInPlaceCombo* CInPlaceCombo::GetInPlaceCombo() {
  std::unique_ptr<CInPlaceCombo>& combo = SharedCombo();
  if (!combo) combo.reset(new CInPlaceCombo);
  return combo.get();
}

void CInPlaceCombo::ReleaseInPlaceCombo() { SharedCombo().reset(); }

CInPlaceCombo::~CInPlaceCombo() {
  if (InPlaceComboWindow* window = m_window.data()) {
    window->Detach();
    // It may be on the way through one of its own handlers.
    window->hide();
    window->deleteLater();
  }
}

int CInPlaceCombo::Open(const QRect& rect, CComboListCtrl* parent, int row, int column,
                        const std::vector<std::string>& choices, const std::string& text, int selection) {
  if (!parent) return 0;
  m_row = row;
  m_column = column;
  m_cancelled = 0;
  m_choices = choices;
  m_initialText = text;
  if (!m_window) {
    m_list = parent;
    m_dropRect = rect;
    auto* window = new InPlaceComboWindow(this, parent->viewport());
    m_window = window;
    window->setFont(parent->font());
    window->setFocusPolicy(Qt::StrongFocus);
    // The drop-down shows as many rows as the rectangle holds below the box.
    window->setMaxVisibleItems(std::clamp(static_cast<int>(choices.size()), 1, 10));
    window->clear();
    for (const std::string& choice : m_choices) window->addItem(vn::ToQString(choice));
    const int boxHeight = std::min(rect.height(), std::max(window->sizeHint().height(), 1));
    window->setGeometry(rect.left(), rect.top(), rect.width(), boxHeight);
    window->show();
    window->setFocus(Qt::OtherFocusReason);
  }
  m_window->setCurrentIndex(selection >= 0 && selection < m_window->count() ? selection : -1);
  return 1;
}

int CInPlaceCombo::SelectString(const std::string& prefix) {
  if (!m_window) return CB_ERR;
  for (int i = 0; i < m_window->count(); ++i) {
    if (BeginsWithFolded(vn::FromQString(m_window->itemText(i)), prefix)) {
      m_window->setCurrentIndex(i);
      return i;
    }
  }
  return CB_ERR;
}

void CInPlaceCombo::ReturnFocusToList() {
  CComboListCtrl* list = m_list.data();
  InPlaceComboWindow* window = m_window.data();
  if (!window) return;
  if (list) list->setFocus(Qt::OtherFocusReason);
  // A window that is not active moves no focus; the edit ends all the same.
  if (m_window && (!list || m_window->hasFocus() || !m_window->isActiveWindow())) EndEdit();
}

void CInPlaceCombo::EndEdit() {
  InPlaceComboWindow* window = m_window.data();
  if (!window) return;
  const std::string text = m_cancelled ? m_initialText : vn::FromQString(window->currentText());
  // The window goes now, so what the list's owner does next may open the next edit.
  window->Detach();
  m_window = nullptr;
  window->hide();
  window->deleteLater();
  if (CComboListCtrl* list = m_list.data()) list->EndComboEdit(m_row, m_column, text);
}
