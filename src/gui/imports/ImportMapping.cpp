/*
 * Builds the pair of lists used by the import dialogs and supplies the small selection and
 * record-stepping helpers around them. It keeps no state: the mapping and the current record stay
 * with the caller, which passes handlers for the buttons and fills the lists it gets back. Rows
 * use -1 for no selection throughout, and SelectRow accepts that value, so callers can save a
 * selection, refill a list and restore it without a test.
 */
#include "gui/imports/ImportMapping.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/ListCtrl.h"
#include "platform/MessageBox.h"

namespace importmap {

// Places items on the left, buttons in the middle, and fields with the record stepper on the
// right. The widgets are children of the dialog, which deletes them; the returned pointers are for
// use, not ownership.
Lists CreateLists(vn::CDialog& dialog, QBoxLayout* top, const ListsLayout& layout, const ListsHandlers& handlers) {
  const unsigned style = vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_GRIDLINES |
                         (layout.dragHeaders ? unsigned{vn::LVS_EX_HEADERDRAGDROP} : 0u);
  Lists out;
  auto* row = new QHBoxLayout;
  out.items = new vn::CListCtrl(&dialog);
  out.items->SetExtendedStyle(style);
  out.items->InsertColumn(0, "項目名"_sj, vn::LVCFMT_LEFT, layout.itemWidth);
  out.items->InsertColumn(1, layout.itemTitle, vn::LVCFMT_LEFT, layout.itemTitleWidth);
  dialog.RegisterControl(ListIds::IDC_ITEMS, out.items);
  row->addWidget(out.items);

  auto addButton = [&dialog](QBoxLayout* box, int id, const char* text, std::function<void()> handler) {
    auto* b = new QPushButton(vn::ToQString(text), &dialog);
    dialog.RegisterControl(id, b);
    box->addWidget(b);
    // The dialog is the context object, so the connection ends with it.
    QObject::connect(b, &QPushButton::clicked, &dialog, std::move(handler));
  };
  auto* middle = new QVBoxLayout;
  // Together with the stretch below the buttons this centres them; without it they sit at the top.
  if (layout.centreButtons) middle->addStretch();
  addButton(middle, ListIds::IDC_SET, "<<  設定"_sj, handlers.set);
  addButton(middle, ListIds::IDC_CLEAR, "解除"_sj, handlers.clear);
  middle->addStretch();
  row->addLayout(middle);

  auto* right = new QVBoxLayout;
  if (layout.fieldsLabel) {
    // A null text gives an empty label, which the caller can fill later through its id, as the GPX
    // dialog does.
    auto* label = layout.fieldsLabelText ? new QLabel(vn::ToQString(layout.fieldsLabelText), &dialog)
                                         : new QLabel(&dialog);
    dialog.RegisterControl(ListIds::IDC_FIELDS_LABEL, label);
    right->addWidget(label);
  }
  out.fields = new vn::CListCtrl(&dialog);
  out.fields->SetExtendedStyle(style);
  out.fields->InsertColumn(0, layout.fieldTitle, vn::LVCFMT_LEFT, layout.fieldWidth);
  out.fields->InsertColumn(1, "内容"_sj, vn::LVCFMT_LEFT, layout.valueWidth);
  dialog.RegisterControl(ListIds::IDC_FIELDS, out.fields);
  right->addWidget(out.fields);
  auto* nav = new QHBoxLayout;
  auto* counter = new QLineEdit(&dialog);
  counter->setReadOnly(true);
  dialog.RegisterControl(ListIds::IDC_COUNTER, counter);
  nav->addWidget(counter);
  // Copied because the lambdas stay with the buttons after the handlers reference is gone.
  auto step = handlers.step;
  addButton(nav, ListIds::IDC_PREV, "前へ"_sj, [step] { step(-1); });
  addButton(nav, ListIds::IDC_NEXT, "次へ"_sj, [step] { step(1); });
  right->addLayout(nav);
  row->addLayout(right);
  top->addLayout(row);
  return out;
}

int SelectedRow(const vn::CListCtrl* list) { return list ? list->GetNextItem(-1, vn::LVNI_SELECTED) : -1; }

// A row out of range is ignored, so a saved row may be stale after a refill. Without exclusive,
// rows already selected stay selected.
void SelectRow(vn::CListCtrl* list, int row, bool exclusive) {
  if (!list || row < 0 || row >= list->GetItemCount()) return;
  if (exclusive) {
    for (int r = list->GetNextItem(-1, vn::LVNI_SELECTED); r >= 0; r = list->GetNextItem(r, vn::LVNI_SELECTED)) {
      list->SetItemState(r, 0, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
    }
  }
  list->SetItemState(row, vn::LVIS_SELECTED | vn::LVIS_FOCUSED, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
}

// Callers just return on -1, as the user has already seen the message.
int ChosenRow(const vn::CListCtrl* list, const char* message) {
  const int row = SelectedRow(list);
  if (row < 0) vn::AfxMessageBox(message);
  return row;
}

int ChosenItem(const vn::CListCtrl* items) { return ChosenRow(items, "VeldeNokaの項目を選択して下さい。"_sj); }

// Deselects the item by hand because SelectRow adds to the selection by default. In a list of 11,
// item 4 moves to 5, while item 10 is selected again.
void SelectNextItem(vn::CListCtrl* items, int item) {
  items->SetItemState(item, 0, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
  SelectRow(items, item + 1 < items->GetItemCount() ? item + 1 : item);
}

// Two digits are the minimum: 7 gives "07" and 120 stays "120".
std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Wraps at both ends; count must be above 0. The remainder can be negative, so count is added
// before the second one: of 5 records, 0 - 1 gives -1, then 4, and 4 + 1 gives 0.
int StepRecord(int record, int delta, int count) { return ((record + delta) % count + count) % count; }

std::string CounterText(int shown, int count) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d/%d", shown, count);
  return buf;
}

}  // namespace importmap
