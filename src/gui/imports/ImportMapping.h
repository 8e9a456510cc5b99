#pragma once
// The two lists of the import mapping dialogs: the layer's items with the column each takes, the set and
// clear buttons between them, and one record of the source with a stepper under it.
#include <functional>
#include <string>

class QBoxLayout;

namespace vn {
class CDialog;
class CListCtrl;
}  // namespace vn

namespace importmap {

// The control ids, for the dialogs to take on as their own.
struct ListIds {
  enum : int {
    IDC_ITEMS = 1011,
    IDC_FIELDS = 1012,
    IDC_SET = 1071,
    IDC_CLEAR = 1072,
    IDC_PREV = 1073,
    IDC_NEXT = 1074,
    IDC_COUNTER = 1121,
    IDC_FIELDS_LABEL = 1173,
  };
};

struct ListsLayout {
  const char* itemTitle;  // heading of the item list's second column
  int itemWidth;
  int itemTitleWidth;
  const char* fieldTitle;  // heading of the record list's first column
  int fieldWidth;
  int valueWidth;
  bool dragHeaders;
  bool centreButtons;
  bool fieldsLabel;  // a label above the record list, filled in by the dialog
  const char* fieldsLabelText;
};

struct ListsHandlers {
  std::function<void()> set;
  std::function<void()> clear;
  std::function<void(int delta)> step;
};

struct Lists {
  vn::CListCtrl* items = nullptr;
  vn::CListCtrl* fields = nullptr;
};

// Creates the lists in a row added to top; the buttons run the handlers.
Lists CreateLists(vn::CDialog& dialog, QBoxLayout* top, const ListsLayout& layout, const ListsHandlers& handlers);

// The selected row, or -1.
int SelectedRow(const vn::CListCtrl* list);
// Selects and focuses a row in range; exclusive first clears the rows selected before.
void SelectRow(vn::CListCtrl* list, int row, bool exclusive = false);
// The selected row, or -1 after telling the user to choose one with message.
int ChosenRow(const vn::CListCtrl* list, const char* message);
// The selected row of the item list, or -1 after asking the user to choose an item.
int ChosenItem(const vn::CListCtrl* items);
// Moves the selection from item to the next item, or keeps it on the last.
void SelectNextItem(vn::CListCtrl* items, int item);
// A column number as the lists show it.
std::string TwoDigits(int n);
// The record after stepping by delta, wrapping round; count must be above 0.
int StepRecord(int record, int delta, int count);
// "shown/count" for the counter under the record list.
std::string CounterText(int shown, int count);

}  // namespace importmap
