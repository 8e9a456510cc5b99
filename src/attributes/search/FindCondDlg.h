#pragma once
// Common ground of the modeless search windows: up to six condition rows (item, match mode or operator,
// value, and from the second row the AND/OR link), the option boxes and the "検索" button. A row's lists
// are filled anew each time they drop down, so a list closed without a choice leaves its row without one.
// Keys go to the map view's tool first, so that Space and Shift pan and zoom while a search has the focus.
#include <QEvent>

#include <functional>
#include <string>
#include <vector>

#include "gui/windows/SearchDialog.h"

struct FindRequest;
class QKeyEvent;

// Hands a key to the map view's tool; true when the tool took it.
using SearchKeyForwarder = std::function<bool(const QKeyEvent&)>;

// The key rule of the search windows for one key event: a Space press in a value field stays with the
// field, Enter in a value field is dropped where `dropEnterInValue`, every other key goes to the forwarder
// first. True when the event is consumed.
bool FilterSearchWindowKey(const QEvent& event, bool inValueField, bool dropEnterInValue,
                           const SearchKeyForwarder& forward);

class FindCondDlg : public SearchDialog {
 public:
  enum : int {
    IDC_SEARCH = 1071,
    IDC_VALUE_BASE = 1120,  // value of row r: 1120 + r
    IDC_ITEM_BASE = 1230,   // item list of row r: 1230 + r
    IDC_MATCH_BASE = 1236,  // match mode or operator of row r: 1236 + r
    IDC_LINK_BASE = 1242,   // link of row r (2 to 6): 1242 + r
  };
  static constexpr int kRows = 6;
  static constexpr int ValueId(int row) { return IDC_VALUE_BASE + row; }
  static constexpr int ItemId(int row) { return IDC_ITEM_BASE + row; }
  static constexpr int MatchId(int row) { return IDC_MATCH_BASE + row; }
  static constexpr int LinkId(int row) { return IDC_LINK_BASE + row; }

  ~FindCondDlg() override;

  // The search button: the rows checked in order, the first fault reported in a message box; a complete
  // request goes to RunSearch.
  void OnSearch();
  // Empties the list with that id and fills it with its entries, no entry chosen (what a drop-down does).
  void RefillList(int id);
  void SetKeyForwarder(SearchKeyForwarder forward) { m_forwardKey = std::move(forward); }

 protected:
  struct OptionBox {
    int id;
    const char* label;  // CP932
  };
  struct Texts {
    const char* matchHeader;     // "一致条件" or "演算子"
    const char* valueHeader;     // "検索する文字列" or "検索する数値"
    const char* noMatchMessage;  // asked for when a filled row has no match mode (operator)
    const char* noValueMessage;  // asked for when no row is filled
  };

  FindCondDlg(int templateId, bool numeric, QWidget* parent);

  // Builds the controls and runs OnInitDialog; called by the final constructor.
  void Build();
  // Entries of the item lists.
  virtual std::vector<std::string> ItemNames() const = 0;
  virtual std::vector<OptionBox> OptionBoxes() const = 0;
  // Options fill the request's caseSensitive, allLayers and includeHidden; 0 where the dialog has none.
  virtual void ReadOptions(FindRequest& request) const = 0;
  virtual void RunSearch(const FindRequest& request) = 0;
  // Enter in a value field does nothing instead of the dialog's handling.
  virtual bool DropsEnterInValues() const { return false; }

  void CreateControls() override;
  // Every row, option and the search button, enabled or not.
  void EnableSearchControls(bool enable);
  bool IsNumeric() const { return m_numeric; }
  bool IsValueField(const QObject* object) const;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<std::string> ListEntries(int id) const;
  // Fills `request` from the rows; false after the message of the first fault.
  bool ReadRows(FindRequest& request);

  bool m_numeric;
  SearchKeyForwarder m_forwardKey;
};
