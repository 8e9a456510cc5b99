/*
 * Builds the condition rows shared by the search windows and turns them into a request. A derived
 * constructor calls Build, which creates the controls from the derived class's items and options
 * and then initialises them. A search reads the options, checks the rows and calls RunSearch only
 * if they are complete. An event filter on the controls offers keys to the forwarder before the
 * controls handle them.
 */
#include "attributes/search/FindCondDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "layer/FindMatch.h"
#include "layer/FindRequest.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "util/windows/WindowUtil.h"

namespace {

// A list that is emptied and filled again each time it drops down.
class DropRefillCombo : public QComboBox {
 public:
  DropRefillCombo(std::function<void()> refill, QWidget* parent) : QComboBox(parent), m_refill(std::move(refill)) {}
  void showPopup() override {
    // Must precede the base call, so that the popup opens on the new entries.
    if (m_refill) m_refill();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> m_refill;
};

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

bool FilterSearchWindowKey(const QEvent& event, bool inValueField, bool dropEnterInValue,
                           const SearchKeyForwarder& forward) {
  if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) return false;
  const auto& key = static_cast<const QKeyEvent&>(event);
  // Only presses are special: the release of Space or Enter in a value field still goes to the
  // forwarder.
  if (inValueField && event.type() == QEvent::KeyPress) {
    if (key.key() == Qt::Key_Space) return false;
    if (dropEnterInValue && IsEnterKey(key.key())) return true;
  }
  // Without a forwarder the key is not consumed and reaches the control as usual.
  return forward && forward(key);
}

FindCondDlg::FindCondDlg(int templateId, bool numeric, QWidget* parent)
    : SearchDialog(templateId, parent), m_numeric(numeric) {}

FindCondDlg::~FindCondDlg() = default;

// Cannot run in this class's constructor, where the derived overrides, some of them pure virtual
// here, are not yet in reach. The controls come first because OnInitDialog fills and ticks them.
void FindCondDlg::Build() {
  CreateControls();
  OnInitDialog();
}

void FindCondDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(vn::ToQString("AND\n OR"_sj), this), 0, 0);
  grid->addWidget(new QLabel(vn::ToQString("検索項目"_sj), this), 0, 1);
  grid->addWidget(new QLabel(vn::ToQString(m_numeric ? "演算子"_sj : "一致条件"_sj), this), 0, 2);
  grid->addWidget(new QLabel(vn::ToQString(m_numeric ? "検索する数値"_sj : "検索する文字列"_sj), this), 0, 3);
  auto addList = [&](int id, int row, int column, int width) {
    // The id is captured by value because the refill runs long after this call has returned.
    auto* combo = new DropRefillCombo([this, id] { RefillList(id); }, this);
    combo->setMinimumContentsLength(width);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->installEventFilter(this);
    RegisterControl(id, combo);
    grid->addWidget(combo, row, column);
  };
  for (int r = 1; r <= kRows; ++r) {
    // Row 1 has nothing before it to be linked to, so it gets no link list.
    if (r >= 2) addList(LinkId(r), r, 0, 4);
    addList(ItemId(r), r, 1, 12);
    addList(MatchId(r), r, 2, 4);
    auto* value = new QLineEdit(this);
    value->setMinimumWidth(180);
    value->installEventFilter(this);
    // Numbers are typed without the input method.
    if (m_numeric) SetImeOpen(value, false);
    RegisterControl(ValueId(r), value);
    grid->addWidget(value, r, 3);
  }
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);

  auto* bottom = new QHBoxLayout;
  auto* options = new QVBoxLayout;
  for (const OptionBox& option : OptionBoxes()) {
    auto* box = new QCheckBox(vn::ToQString(option.label), this);
    box->installEventFilter(this);
    RegisterControl(option.id, box);
    options->addWidget(box);
  }
  bottom->addLayout(options, 1);
  auto* search = new QPushButton(vn::ToQString("検索"_sj), this);
  // Keeps Enter pressed in another control from triggering the button as a dialog's auto-default.
  search->setAutoDefault(false);
  search->installEventFilter(this);
  RegisterControl(IDC_SEARCH, search);
  bottom->addWidget(search, 0, Qt::AlignBottom);
  layout->addLayout(bottom);
  connect(search, &QPushButton::clicked, this, [this] { OnSearch(); });
}

std::vector<std::string> FindCondDlg::ListEntries(int id) const {
  // The id ranges adjoin without overlapping: items 1231 to 1236, matches 1237 to 1242, links 1244
  // to 1248. More rows would make them collide.
  if (id >= LinkId(2) && id <= LinkId(kRows)) return {"AND", "OR"};
  if (id >= MatchId(1) && id <= MatchId(kRows)) {
    // The position in the list is what ReadRows stores as the match, so the order carries meaning:
    // "≠" is 1.
    if (m_numeric) return {"＝"_sj, "≠"_sj, "＜"_sj, "＞"_sj, "≦"_sj, "≧"_sj};
    return {"前方"_sj, "中間"_sj, "完全"_sj};
  }
  if (id >= ItemId(1) && id <= ItemId(kRows)) return ItemNames();
  return {};
}

void FindCondDlg::RefillList(int id) {
  auto* combo = Item<QComboBox>(id);
  if (!combo) return;
  combo->clear();
  for (const std::string& entry : ListEntries(id)) combo->addItem(vn::ToQString(entry));
  // QComboBox selects the first entry added to an empty list by itself; this undoes it, so that a
  // missing choice shows up as -1.
  combo->setCurrentIndex(-1);
}

void FindCondDlg::EnableSearchControls(bool enable) {
  for (int r = 1; r <= kRows; ++r) {
    if (r >= 2) EnableDlgItem(LinkId(r), enable);
    EnableDlgItem(ItemId(r), enable);
    EnableDlgItem(MatchId(r), enable);
    EnableDlgItem(ValueId(r), enable);
  }
  for (const OptionBox& option : OptionBoxes()) EnableDlgItem(option.id, enable);
  EnableDlgItem(IDC_SEARCH, enable);
}

// Checks the rows from top to bottom and stops at the first fault. The request may be partly
// filled by then, so it must not be used after a false.
bool FindCondDlg::ReadRows(FindRequest& request) {
  auto refuse = [](const char* message) {
    vn::AfxMessageBox(message, vn::MB_OK);
    return false;
  };
  bool filledBefore = false;
  for (int r = 1; r <= kRows; ++r) {
    FindCond& cond = request.conds[r - 1];
    cond.item = GetCurSel(ItemId(r));
    cond.match = GetCurSel(MatchId(r));
    cond.link = r >= 2 ? GetCurSel(LinkId(r)) : 0;
    cond.value = GetDlgItemText(ValueId(r));
    // Without case the fields are lowered when compared; the value is lowered here, the same way.
    if (!m_numeric && request.caseSensitive == 0) cond.value = LowerSjisLatin(cond.value);
    // A row without a value is skipped whatever its lists say, though its choices are already
    // stored in the request.
    if (cond.value.empty()) continue;
    if (cond.item < 0) return refuse("検索項目を選択して下さい。"_sj);
    if (cond.match < 0) return refuse(m_numeric ? "演算子を選択して下さい。"_sj : "一致条件を選択して下さい。"_sj);
    // The first filled row needs no link, whichever it is: with rows 2 and 4 filled, only row 4
    // must have one.
    if (filledBefore && cond.link < 0) return refuse("AND か OR を選択して下さい。"_sj);
    filledBefore = true;
  }
  if (!filledBefore) {
    return refuse(m_numeric ? "検索する数値を入力して下さい。"_sj : "検索する文字列を入力して下さい。"_sj);
  }
  return true;
}

void FindCondDlg::OnSearch() {
  FindRequest request;
  request.silent = 0;
  request.kind = m_numeric ? 0 : 1;
  request.caseSensitive = 0;
  request.allLayers = 0;
  request.includeHidden = 0;
  // Comes before ReadRows, which looks at caseSensitive to decide whether to lower the values.
  // Options without a box keep the zeros above.
  ReadOptions(request);
  if (!ReadRows(request)) return;
  RunSearch(request);
}

bool FindCondDlg::IsValueField(const QObject* object) const {
  for (int r = 1; r <= kRows; ++r) {
    if (object == GetDlgItem(ValueId(r))) return true;
  }
  return false;
}

// Returning true stops the event before the watched control sees it; anything not consumed goes on
// to the base class.
bool FindCondDlg::eventFilter(QObject* watched, QEvent* event) {
  const bool value = IsValueField(watched);
  // Done again at each entry, since the input method may have been opened since the field was
  // built.
  if (value && m_numeric && event->type() == QEvent::FocusIn) SetImeOpen(static_cast<QWidget*>(watched), false);
  if (FilterSearchWindowKey(*event, value, DropsEnterInValues(), m_forwardKey)) return true;
  return SearchDialog::eventFilter(watched, event);
}

