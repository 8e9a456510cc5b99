#include "attributes/search/SearchKeys.h"

#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "platform/QtText.h"

namespace {

SearchToolKeyForwarder& InstalledSearchForwarder() {
  static SearchToolKeyForwarder forwarder;
  return forwarder;
}

// Space, and a key the input method holds for a space, belong to the text being typed.
bool IsTypedSpace(const QKeyEvent& key) {
  return key.key() == Qt::Key_Space || (key.key() == 0 && key.text() == QStringLiteral(" ")) ||
         key.text() == QString(QChar(0x3000));
}

}  // namespace

SearchToolKeyForwarder SetSearchToolKeyForwarder(SearchToolKeyForwarder forwarder) {
  SearchToolKeyForwarder previous = std::move(InstalledSearchForwarder());
  InstalledSearchForwarder() = std::move(forwarder);
  return previous;
}

SearchKeyFilter::SearchKeyFilter(QWidget& window, QComboBox& searchText, std::function<void()> search)
    : QObject(&window), m_window(window), m_searchText(searchText), m_search(std::move(search)) {}

void SearchKeyFilter::Install() {
  m_window.installEventFilter(this);
  for (QWidget* child : m_window.findChildren<QWidget*>()) child->installEventFilter(this);
}

bool SearchKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const auto& key = *static_cast<QKeyEvent*>(event);
  const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  const bool inSearchText = watched == &m_searchText || watched == m_searchText.lineEdit();
  if (inSearchText) {
    if (enter) {
      if (event->type() == QEvent::KeyPress && m_search) m_search();
      return true;
    }
    if (IsTypedSpace(key)) return false;
  }
  // Enter that no control used would press the default button: the window is no form to confirm.
  if (watched == &m_window) return enter;
  const SearchToolKeyForwarder& forward = InstalledSearchForwarder();
  return forward && forward(key);
}

void RememberSearchText(QComboBox& combo, const std::string& text) {
  const QString q = vn::ToQString(text);
  for (int i = 0; i < combo.count(); ++i) {
    if (combo.itemText(i) == q) return;
  }
  combo.addItem(q);
}

void PlaceSearchWindowAtCursor(QWidget& window) { window.move(QCursor::pos() + QPoint(-16, 16)); }
