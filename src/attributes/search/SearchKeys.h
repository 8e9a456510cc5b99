#pragma once
// Keys of the modeless searches: Enter in the search text runs the search; Space and Shift held in the
// window keep steering the map tool, as the application's forwarder decides; Space typed into the search
// text stays there. And the search texts' history kept in the combo's list.
#include <QObject>

#include <functional>
#include <string>

class QComboBox;
class QKeyEvent;
class QWidget;

// The map view's tool takes the key (true: consumed). Installed by the application; none: nothing is
// forwarded. Returns the previous one.
using SearchToolKeyForwarder = std::function<bool(const QKeyEvent&)>;
SearchToolKeyForwarder SetSearchToolKeyForwarder(SearchToolKeyForwarder forwarder);

class SearchKeyFilter : public QObject {
 public:
  // `search` runs on Enter in the combo's text field.
  SearchKeyFilter(QWidget& window, QComboBox& searchText, std::function<void()> search);
  // Installs the filter on the window and every widget in it (call after the controls exist).
  void Install();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& m_window;
  QComboBox& m_searchText;
  std::function<void()> m_search;
};

// Appends a text that found something to the combo's list unless it is there already (exact, from the top).
void RememberSearchText(QComboBox& combo, const std::string& text);
// A search window opens beside the cursor: 16 pixels left of it and 16 below.
void PlaceSearchWindowAtCursor(QWidget& window);
