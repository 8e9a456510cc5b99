/*
 * Searches the document for features by registration or update date between two typed or picked
 * days. The constructor builds the controls, then places the window, selects the registration date
 * and sets the caption. A search turns the radio choice, both date texts and the two check boxes
 * into one request for the document, while the calendar buttons only fill the date edits.
 * RefreshTitle also decides whether the controls are enabled, so it has to run again whenever the
 * edit layer changes.
 */
#include "attributes/search/FindDateDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>

#include "attributes/SearchCaption.h"
#include "controls/Calendar.h"
#include "document/PuxDoc.h"
#include "layer/FindRequest.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/CursorPlacement.h"
#include "platform/windows/MessageBox.h"
#include "util/text/DateTimeText.h"
#include "view/track/GeomKind.h"

namespace {

// Where the window opens, from the mouse cursor.
constexpr int kDateDlgCursorDx = -16;
constexpr int kDateDlgCursorDy = -50;
// Texts this long or longer are no date to start the calendar on.
constexpr std::size_t kDatePickTextLimit = 20;

// The controls that get the key filter and are enabled or greyed together. A new control missing
// here would stay enabled over a text layer and would not have its keys filtered.
constexpr int kDateDlgControls[] = {CFindDateDlg::IDC_FROM,        CFindDateDlg::IDC_TO,        CFindDateDlg::IDC_REGISTERED,
                                    CFindDateDlg::IDC_UPDATED,     CFindDateDlg::IDC_SEARCH,    CFindDateDlg::IDC_PICK_FROM,
                                    CFindDateDlg::IDC_PICK_TO,     CFindDateDlg::IDC_ALL_LAYERS, CFindDateDlg::IDC_HIDDEN};

}  // namespace

CFindDateDlg::CFindDateDlg(CPuxDoc* doc, QWidget* parent) : SearchDialog(IDD, parent), m_pDoc(doc) {
  // Controls must exist before OnInitDialog, which checks a radio button and enables controls by
  // id. Called from this constructor, both names resolve to this class's versions.
  CreateControls();
  OnInitDialog();
}

CFindDateDlg::~CFindDateDlg() = default;

void CFindDateDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* items = new QHBoxLayout;
  auto* registered = new QRadioButton(vn::ToQString("登録日"_sj), this);
  auto* updated = new QRadioButton(vn::ToQString("更新日"_sj), this);
  auto* group = new QButtonGroup(this);
  group->addButton(registered, 0);
  group->addButton(updated, 1);
  RegisterControl(IDC_REGISTERED, registered);
  RegisterControl(IDC_UPDATED, updated);
  items->addWidget(registered);
  items->addWidget(updated);
  items->addStretch(1);
  layout->addLayout(items);

  auto* dates = new QGridLayout;
  // Builds one row of label, edit and calendar button; the two rows differ only in ids and label.
  auto addDate = [&](int row, int editId, int buttonId, const char* label) {
    auto* edit = new QLineEdit(this);
    edit->setMinimumWidth(140);
    auto* pick = new QPushButton(vn::ToQString("カレンダー"_sj), this);
    // Keeps Qt from treating the button as the dialog's default, so Enter in a date edit does not
    // open the calendar.
    pick->setAutoDefault(false);
    RegisterControl(editId, edit);
    RegisterControl(buttonId, pick);
    dates->addWidget(new QLabel(vn::ToQString(label), this), row, 0);
    dates->addWidget(edit, row, 1);
    dates->addWidget(pick, row, 2);
    // editId is captured by value because the parameter is gone by the time the button is clicked.
    connect(pick, &QPushButton::clicked, this, [this, editId] { PickDate(editId); });
  };
  addDate(0, IDC_FROM, IDC_PICK_FROM, "");
  addDate(1, IDC_TO, IDC_PICK_TO, "～"_sj);
  layout->addLayout(dates);

  auto* bottom = new QHBoxLayout;
  auto* options = new QVBoxLayout;
  auto* all = new QCheckBox(vn::ToQString("全レイヤを対象にする"_sj), this);
  auto* hidden = new QCheckBox(vn::ToQString("レイヤが非表示でも検索する"_sj), this);
  RegisterControl(IDC_ALL_LAYERS, all);
  RegisterControl(IDC_HIDDEN, hidden);
  options->addWidget(all);
  options->addWidget(hidden);
  bottom->addLayout(options, 1);
  auto* search = new QPushButton(vn::ToQString("検索"_sj), this);
  search->setAutoDefault(false);
  RegisterControl(IDC_SEARCH, search);
  bottom->addWidget(search, 0, Qt::AlignBottom);
  layout->addLayout(bottom);
  connect(search, &QPushButton::clicked, this, [this] { OnSearch(); });

  // Runs last because GetDlgItem finds only controls that are already registered.
  for (int id : kDateDlgControls) GetDlgItem(id)->installEventFilter(this);
}

bool CFindDateDlg::OnInitDialog() {
  vn::MoveWindowBesideCursor(this, kDateDlgCursorDx, kDateDlgCursorDy);
  CheckDlgButton(IDC_REGISTERED, true);
  RefreshTitle();
  return true;
}

void CFindDateDlg::RefreshTitle() {
  SetSearchCaption(*this, m_pDoc, "カレンダー検索"_sj);
  const PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  // With no edit layer the controls stay enabled; only an edit layer of text geometry greys them.
  const bool enable = !edit || edit->GetGeomType() != GEOM_TEXT;
  for (int id : kDateDlgControls) EnableDlgItem(id, enable);
}

int CFindDateDlg::DateItem() const {
  if (IsDlgButtonChecked(IDC_REGISTERED)) return 0;
  if (IsDlgButtonChecked(IDC_UPDATED)) return 1;
  return -1;
}

void CFindDateDlg::OnSearch() {
  // The item doubles as the request's target number: 0 for the registration date, 1 for the update
  // date.
  const int item = DateItem();
  if (item < 0) {
    vn::AfxMessageBox("項目を選択して下さい。"_sj, vn::MB_OK);
    return;
  }
  FindTextRequest request;
  request.fromDate = GetDlgItemText(IDC_FROM);
  // The end of the range travels in the request's general text field, the start in fromDate.
  request.text = GetDlgItemText(IDC_TO);
  // Both ends are required, so a search for a single day needs that day in both edits.
  if (request.fromDate.empty() || request.text.empty()) {
    vn::AfxMessageBox("日付を入力して下さい。"_sj, vn::MB_OK);
    return;
  }
  request.targets = item;
  request.allLayers = IsDlgButtonChecked(IDC_ALL_LAYERS) ? 1 : 0;
  request.includeHidden = IsDlgButtonChecked(IDC_HIDDEN) ? 1 : 0;
  if (m_pDoc) m_pDoc->FindByDate(request);
}

void CFindDateDlg::PickDate(int editId) {
  const std::string text = GetDlgItemText(editId);
  QDate start;  // invalid: the calendar opens on today
  // Texts of up to 19 characters are parsed; a longer one leaves the start date invalid.
  if (text.size() < kDatePickTextLimit) {
    const int ymd = ParseDateToYmd(text.c_str());
    // Splits the packed number: 20240315 gives year 2024, month 20240315 / 100 % 100 = 3 and day
    // 15. A result of 0 gives month 0 and day 0, which QDate holds as invalid.
    start = QDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
  }
  CCalendar calendar(start, this);
  // Cancelling leaves the edit's text untouched.
  if (calendar.DoModal() != vn::IDOK || !calendar.m_date.isValid()) return;
  char picked[32];
  std::snprintf(picked, sizeof picked, "%04d-%02d-%02d", calendar.m_date.year(), calendar.m_date.month(),
                calendar.m_date.day());
  SetDlgItemText(editId, picked);
}

bool CFindDateDlg::eventFilter(QObject* watched, QEvent* event) {
  // Returning true ends the event here, so a key taken by the filter never reaches the control.
  if (FilterSearchWindowKey(*event, false, false, m_forwardKey)) return true;
  return SearchDialog::eventFilter(watched, event);
}

