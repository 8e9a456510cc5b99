/*
 * Gives the one-text search windows their key handling, search row, text history and opening
 * position. The filter sits on the window's child widgets, sees their keys first, runs the search
 * on Enter in the text and passes the rest to the shared key function.
 */
#include "attributes/search/SearchKeys.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/Dialog.h"

SearchKeyFilter::SearchKeyFilter(QWidget& window, QComboBox& searchText, std::function<void()> search)
    : QObject(&window), m_window(window), m_searchText(searchText), m_search(std::move(search)) {}

void SearchKeyFilter::Install() {
  // findChildren also returns nested widgets, so the combo's inner line edit is covered; widgets
  // created later are not.
  for (QWidget* child : m_window.findChildren<QWidget*>()) child->installEventFilter(this);
}

bool SearchKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const auto& key = *static_cast<QKeyEvent*>(event);
  // Key events can arrive at the combo or at its line edit, so both count as the search text.
  const bool inSearchText = watched == &m_searchText || watched == m_searchText.lineEdit();
  if (inSearchText && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
    // The release is swallowed too but runs nothing, so a press and its release start one search.
    if (event->type() == QEvent::KeyPress && m_search) m_search();
    return true;
  }
  return FilterSearchWindowKey(*event, inSearchText, false, m_forward);
}

void RememberSearchText(QComboBox& combo, const std::string& text) {
  const QString q = vn::ToQString(text);
  for (int i = 0; i < combo.count(); ++i) {
    if (combo.itemText(i) == q) return;
  }
  combo.addItem(q);
}

void PlaceSearchWindowAtCursor(QWidget& window) { window.move(QCursor::pos() + QPoint(-16, 16)); }

QComboBox* AddSearchTextRow(vn::CDialog& window, QVBoxLayout& top, std::function<void()> search) {
  auto* row = new QHBoxLayout;
  top.addLayout(row);
  auto* text = new QComboBox(&window);
  text->setEditable(true);
  // Stops Qt from adding typed text to the list on Enter; entries come through RememberSearchText
  // instead.
  text->setInsertPolicy(QComboBox::NoInsert);
  text->setMinimumContentsLength(24);
  window.RegisterControl(1231, text);
  row->addWidget(text, 1);
  auto* button = new QPushButton(vn::ToQString("検索"_sj), &window);
  button->setAutoDefault(false);
  window.RegisterControl(1071, button);
  row->addWidget(button);
  QObject::connect(button, &QPushButton::clicked, &window, std::move(search));
  return text;
}
