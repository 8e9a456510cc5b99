/*
 * Edits a text style through two dialogs that share font, colour and background controls and
 * differ in how they set the placement. Each handler takes a fresh copy of the live record,
 * changes the fields it is responsible for and hands the whole copy to the owner. The owner has to
 * store it before the next handler runs, or that handler starts from old values and the earlier
 * change is lost. Opening takes a snapshot before the controls are loaded, and Cancel proposes
 * that snapshot.
 */
#include "controls/CharSetDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>
#include <string>

#include "controls/ColorButton.h"
#include "controls/FontChoice.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

// The length is bounded by LF_FACESIZE, so a name that fills the whole array without a terminating
// zero is not read past its end.
std::string FaceOf(const FontRecord& record) {
  return std::string(record.lf.lfFaceName, strnlen(record.lf.lfFaceName, LF_FACESIZE));
}

}  // namespace

// ---- Common part ---------------------------------------------------------------------------------------------

CCharSetBaseDlg::CCharSetBaseDlg(int templateId, const FontRecord* live, bool fontEffects, CharSetOwner owner,
                                 QWidget* parent)
    : vn::CDialog(templateId, parent), m_pLive(live), m_fontEffects(fontEffects), m_owner(std::move(owner)) {}

// Derived dialogs call this first: it installs the vertical layout to which they append their own
// rows.
void CCharSetBaseDlg::CreateCommonControls() {
  setWindowTitle(vn::ToQString("文字設定"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* font = new QPushButton(this);
  font->setAutoDefault(false);
  RegisterControl(IDC_FONT, font);
  layout->addWidget(font);
  connect(font, &QPushButton::clicked, this, [this] { OnFont(); });

  auto* colours = new QGridLayout;
  colours->addWidget(new QLabel(vn::ToQString("文字の色"_sj), this), 0, 0);
  m_textColor = new ColorButton(this);
  m_textColor->setAutoDefault(false);
  RegisterControl(IDC_TEXT_COLOR, m_textColor);
  colours->addWidget(m_textColor, 0, 1);
  auto* transparent = new QCheckBox(vn::ToQString("文字の背景を透明にする"_sj), this);
  RegisterControl(IDC_TRANSPARENT, transparent);
  colours->addWidget(transparent, 1, 0, 1, 2);
  colours->addWidget(new QLabel(vn::ToQString("背景の色"_sj), this), 2, 0);
  m_backColor = new ColorButton(this);
  m_backColor->setAutoDefault(false);
  RegisterControl(IDC_BACK_COLOR, m_backColor);
  colours->addWidget(m_backColor, 2, 1);
  layout->addLayout(colours);
  // Both colour buttons share one handler, which reads the two colours together.
  connect(m_textColor, &ColorButton::colorChanged, this, [this] { OnColorChanged(); });
  connect(m_backColor, &ColorButton::colorChanged, this, [this] { OnColorChanged(); });
  // clicked reports user clicks only, so setting the box from LoadControls proposes nothing.
  connect(transparent, &QCheckBox::clicked, this, [this] { OnTransparent(); });
}

void CCharSetBaseDlg::LoadControls() {
  // Reads the live record anew, so the same code serves opening and reset. Without a live record
  // the controls show a default FontRecord.
  const FontRecord live = LiveCopy();
  SetDlgItemText(IDC_FONT, FaceOf(live));
  m_textColor->SetColor(live.color);
  m_backColor->SetColor(live.backColor);
  // Mode 1 is the transparent background; OnTransparent writes 2 when the box is cleared.
  CheckDlgButton(IDC_TRANSPARENT, live.backMode == 1);
}

void CCharSetBaseDlg::Propose(const FontRecord& record) {
  // An owner without a propose function is allowed; the change then goes nowhere.
  if (m_owner.propose) m_owner.propose(record);
}

void CCharSetBaseDlg::OnColorChanged() {
  FontRecord proposed = LiveCopy();
  proposed.color = m_textColor->GetColor();
  proposed.backColor = m_backColor->GetColor();
  Propose(proposed);
}

void CCharSetBaseDlg::OnTransparent() {
  FontRecord proposed = LiveCopy();
  proposed.backMode = IsDlgButtonChecked(IDC_TRANSPARENT) ? 1 : 2;
  Propose(proposed);
}

void CCharSetBaseDlg::OnFont() {
  // Works on a copy, so leaving the font dialog without a choice changes neither the owner's
  // record nor the button's caption.
  FontRecord proposed = LiveCopy();
  // The dialog offers no colour of its own, so the text colour stays as it is.
  if (!ChooseLogFont(proposed.lf, this)) return;
  m_textColor->SetColor(proposed.color);
  Propose(proposed);
  SetDlgItemText(IDC_FONT, FaceOf(proposed));
}

void CCharSetBaseDlg::OnReset() {
  // The owner must have refilled the live record when this returns, because LoadControls reads it
  // straight afterwards. The snapshot is kept, so Cancel still goes back to the style from before
  // the reset.
  if (m_owner.reset) m_owner.reset();
  LoadControls();
}

void CCharSetBaseDlg::OnCancel() {
  // The snapshot is a complete record, so one proposal undoes every change since opening.
  Propose(m_snapshot);
  vn::CDialog::OnCancel();
}

// ---- CCharSetDlg ---------------------------------------------------------------------------------------------

CCharSetDlg::CCharSetDlg(const FontRecord* live, bool fontEffects, bool verticalWriting, CharSetOwner owner,
                         QWidget* parent)
    : CCharSetBaseDlg(IDD, live, fontEffects, std::move(owner), parent), m_verticalWriting(verticalWriting) {}

void CCharSetDlg::CreateControls() {
  CreateCommonControls();
  // The cast relies on CreateCommonControls having given the dialog a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  auto* group = new QGroupBox(vn::ToQString("配置"_sj), this);
  auto* grid = new QGridLayout(group);
  // Index = vertical * 3 + horizontal; horizontal 0 puts the text right of the anchor, vertical 0 below it.
  for (int index = 0; index < 9; ++index) {
    auto* radio = new QRadioButton(group);
    // The nine ids follow one another from 1301 to 1309, so LoadControls can get from an index to
    // its button by adding.
    RegisterControl(IDC_PLACE_FIRST + index, radio);
    // Rows and columns run backwards so that each button lies on the side where the text will be.
    // Index 5 is vertical 1, horizontal 2: row 1, column 0, the middle left. Index 0 lands at the
    // bottom right.
    const int row = 2 - index / 3;
    const int column = 2 - index % 3;
    grid->addWidget(radio, row * 2, column * 2);
    connect(radio, &QRadioButton::clicked, this, [this, index] {
      // The loop's index is captured by value, so each button keeps its own. For index 5 it
      // proposes horizontal 5 % 3 = 2 and verticalPosition 5 / 3 = 1.
      FontRecord proposed = LiveCopy();
      proposed.horizontal = index % 3;
      proposed.verticalPosition = index / 3;
      Propose(proposed);
    });
  }
  auto* anchor = new QFrame(group);
  anchor->setFrameShape(QFrame::Box);
  anchor->setFixedSize(12, 12);
  // The buttons take only the even cells 0, 2 and 4, so cell 3, 3 is free for the anchor's frame.
  grid->addWidget(anchor, 3, 3);
  layout->addWidget(group);
  auto* vertical = new QCheckBox(vn::ToQString("縦書き"_sj), this);
  RegisterControl(IDC_VERTICAL, vertical);
  layout->addWidget(vertical);
  connect(vertical, &QCheckBox::clicked, this, [this] {
    // Without the option the box is hidden and the flag belongs to the owner alone.
    if (!m_verticalWriting) return;
    FontRecord proposed = LiveCopy();
    proposed.vertical = IsDlgButtonChecked(IDC_VERTICAL) ? 1 : 0;
    Propose(proposed);
  });
  auto* reset = new QPushButton(vn::ToQString("初期設定に戻す"_sj), this);
  reset->setAutoDefault(false);
  RegisterControl(IDC_RESET, reset);
  layout->addWidget(reset);
  connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
  QDialogButtonBox* box = CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj);
  // Neither OK nor Cancel may act as the default button, as Enter would then close the dialog from
  // any control; keyPressEvent decides about Enter instead.
  for (QAbstractButton* b : box->buttons()) {
    if (auto* push = qobject_cast<QPushButton*>(b)) {
      push->setAutoDefault(false);
      push->setDefault(false);
    }
  }
  layout->addWidget(box);
}

bool CCharSetDlg::OnInitDialog() {
  // Taken before any control can propose a change, so it holds the style as it was on opening.
  m_snapshot = LiveCopy();
  ShowDlgItem(IDC_VERTICAL, m_verticalWriting);
  LoadControls();
  return true;
}

void CCharSetDlg::LoadControls() {
  CCharSetBaseDlg::LoadControls();
  const FontRecord live = LiveCopy();
  if (m_verticalWriting) CheckDlgButton(IDC_VERTICAL, live.vertical != 0);
  // The reverse of the split in the click handler: verticalPosition 1 and horizontal 2 give 1 * 3
  // + 2 = 5. A result outside 0 to 8 leaves the buttons as they were.
  const int index = live.verticalPosition * 3 + live.horizontal;
  if (index >= 0 && index < 9) CheckDlgButton(IDC_PLACE_FIRST + index, true);
}

void CCharSetDlg::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Escape is swallowed, as QDialog would otherwise close the window on it.
  if (key == Qt::Key_Escape) {
    event->accept();
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    QWidget* focus = focusWidget();
    // Enter presses only the font, OK or Cancel button, and only the one with the focus. Elsewhere
    // it does nothing; the colour buttons handle Enter themselves before it gets here.
    for (int id : {static_cast<int>(IDC_FONT), static_cast<int>(vn::IDOK), static_cast<int>(vn::IDCANCEL)}) {
      if (focus && focus == GetDlgItem(id)) {
        ClickButton(id);
        break;
      }
    }
    event->accept();
    return;
  }
  CCharSetBaseDlg::keyPressEvent(event);
}

// ---- CCharSetDlg2 --------------------------------------------------------------------------------------------

CCharSetDlg2::CCharSetDlg2(const FontRecord* live, bool justifiedLists, bool fontEffects, CharSetOwner owner,
                           QWidget* parent)
    : CCharSetBaseDlg(IDD, live, fontEffects, std::move(owner), parent), m_justified(justifiedLists) {}

void CCharSetDlg2::CreateControls() {
  CreateCommonControls();
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  auto* lists = new QGridLayout;
  const struct {
    int id;
    const char* caption;
  } rows[] = {{IDC_HORIZONTAL, "横方向配置"}, {IDC_VERTICAL_PLACE, "縦方向配置"}};
  int row = 0;
  for (const auto& r : rows) {
    // The captions are plain UTF-8 literals, so they are converted to Shift-JIS before ToQString,
    // unlike the _sj literals.
    lists->addWidget(new QLabel(vn::ToQString(vn::Utf8ToSjis(r.caption)), this), row, 0);
    auto* combo = new QComboBox(this);
    RegisterControl(r.id, combo);
    lists->addWidget(combo, row, 1);
    ++row;
  }
  layout->addLayout(lists);
  auto* reset = new QPushButton(vn::ToQString("初期設定に戻す"_sj), this);
  reset->setAutoDefault(false);
  RegisterControl(IDC_RESET, reset);
  layout->addWidget(reset);
  connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CCharSetDlg2::OnInitDialog() {
  m_snapshot = LiveCopy();
  // An entry's position is the value stored in the record, so the order must not change: 右側 is
  // horizontal 0, 中央 1 and 左側 2. The justified lists give the same numbers other captions.
  static const char* const kPlain[2][3] = {{"右側", "中央", "左側"}, {"下側", "中央", "上側"}};
  static const char* const kJustified[2][3] = {{"左詰め", "中央", "右詰め"}, {"上詰め", "中央", nullptr}};
  const int ids[2] = {IDC_HORIZONTAL, IDC_VERTICAL_PLACE};
  for (int list = 0; list < 2; ++list) {
    for (const char* text : m_justified ? kJustified[list] : kPlain[list]) {
      // The null entry pads the justified vertical list, which therefore offers only the values 0
      // and 1.
      if (text) AddString(ids[list], vn::Utf8ToSjis(text));
    }
  }
  // The lists must be filled first, because a value is selected only if it is below the list's
  // entry count.
  LoadControls();
  // Connected after filling, so opening proposes nothing.
  for (int list = 0; list < 2; ++list) {
    // activated reports only choices made by the user, so selections set by a later reset propose
    // nothing either.
    connect(Item<QComboBox>(ids[list]), &QComboBox::activated, this, [this, list](int index) {
      FontRecord proposed = LiveCopy();
      (list == 0 ? proposed.horizontal : proposed.verticalPosition) = index;
      Propose(proposed);
    });
  }
  return true;
}

void CCharSetDlg2::LoadControls() {
  CCharSetBaseDlg::LoadControls();
  const FontRecord live = LiveCopy();
  // A value the list does not offer (2 in the justified vertical list) leaves it without a selection.
  auto select = [this](int id, int value) { SetCurSel(id, value >= 0 && value < GetCount(id) ? value : -1); };
  select(IDC_HORIZONTAL, live.horizontal);
  select(IDC_VERTICAL_PLACE, live.verticalPosition);
}
