#pragma once
// Keys of the one-text searches (road information, annotations): Enter in the search text runs the
// search; Space typed there stays there; every other key goes to the map view's tool first, so that Space
// and Shift keep steering it. And the search texts' history kept in the combo's list.
#include <QObject>

#include <functional>
#include <string>

#include "attributes/search/FindCondDlg.h"

class QComboBox;
class QVBoxLayout;
class QWidget;
namespace vn {
class CDialog;
}

class SearchKeyFilter : public QObject {
 public:
  // `search` runs on Enter in the combo's text field.
  SearchKeyFilter(QWidget& window, QComboBox& searchText, std::function<void()> search);
  // Installs the filter on every widget in the window (call after the controls exist).
  void Install();
  void SetForwarder(SearchKeyForwarder forward) { m_forward = std::move(forward); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& m_window;
  QComboBox& m_searchText;
  std::function<void()> m_search;
  SearchKeyForwarder m_forward;
};

// Appends a text that found something to the combo's list unless it is there already (exact, from the top).
void RememberSearchText(QComboBox& combo, const std::string& text);
// A search window opens beside the cursor: 16 pixels left of it and 16 below.
void PlaceSearchWindowAtCursor(QWidget& window);
// The search text (1231) and its 検索 button (1071) in one row on top of `top`; the button runs `search`.
QComboBox* AddSearchTextRow(vn::CDialog& window, QVBoxLayout& top, std::function<void()> search);
