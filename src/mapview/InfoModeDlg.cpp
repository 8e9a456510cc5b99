/*
 * Edits the document's display flags for leader lines and for the layouts of the callout windows.
 * OnInitDialog copies the flags into the controls, and OnOK copies them back and passes the whole
 * set to the document in one call. Both directions depend on consecutive control ids and flag
 * slots: a callout kind or a radio position is added to the first id of its run.
 */
#include "mapview/InfoModeDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ColorButton.h"
#include "controls/combos/ComboBoxImageList.h"
#include "document/BackgroundDisplayFlags.h"
#include "document/PuxDoc.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

// Gives the radio buttons consecutive ids from firstId in the order of the texts. CheckedRadio
// turns an id back into a position, so reordering the texts changes the meaning of stored values.
QGroupBox* RadioGroup(vn::CDialog& dialog, const char* title, int firstId, std::initializer_list<const char*> texts,
                      void (vn::CDialog::*reg)(int, QWidget*)) {
  auto* box = new QGroupBox(vn::ToQString(title), &dialog);
  auto* layout = new QVBoxLayout(box);
  // Makes the buttons of this box exclude one another. The box is its parent and deletes it.
  auto* group = new QButtonGroup(box);
  int id = firstId;
  for (const char* text : texts) {
    auto* radio = new QRadioButton(vn::ToQString(text), box);
    group->addButton(radio);
    layout->addWidget(radio);
    (dialog.*reg)(id++, radio);
  }
  return box;
}

}  // namespace

CInfoModeDlg::CInfoModeDlg(CPuxDoc* doc, QWidget* parent) : vn::CDialog(IDD, parent), m_pDoc(doc) {}

CInfoModeDlg::~CInfoModeDlg() = default;

void CInfoModeDlg::CreateControls() {
  setWindowTitle(vn::ToQString("情報ウィンドウ等の表示設定"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* leaders = new QGroupBox(vn::ToQString("引き出し線"_sj), this);
  auto* grid = new QGridLayout(leaders);
  const char* kinds[] = {"情報ウィンドウ"_sj, "距離・面積・位置ウィンドウ"_sj, "地形断面図ウィンドウ"_sj};
  // k is the callout kind (information, distance and area, profile) and is added to the ids here
  // and to the flag slots in OnInitDialog and OnOK, so the three kinds must keep the same order in
  // all of them.
  for (int k = 0; k < 3; ++k) {
    grid->addWidget(new QLabel(vn::ToQString(kinds[k]), leaders), k, 0);
    auto* check = new QCheckBox(vn::ToQString("引き出し線"_sj), leaders);
    RegisterControl(IDC_LEADER1 + k, check);
    grid->addWidget(check, k, 1);
    auto* combo = new QComboBox(leaders);
    RegisterControl(IDC_STYLE1 + k, combo);
    grid->addWidget(combo, k, 2);
    auto* colour = new ColorButton(leaders);
    RegisterControl(IDC_COLOR1 + k, colour);
    grid->addWidget(colour, k, 3);
  }
  layout->addWidget(leaders);
  auto reg = &vn::CDialog::RegisterControl;
  layout->addWidget(RadioGroup(*this, "情報ウィンドウ"_sj, IDC_LAYOUT1,
                               {"表示 1：　標準"_sj, "表示 2：　タイトルと画像（内容）"_sj, "表示 3：　画像または内容"_sj,
                                "表示 4：　タイトルと画像と内容"_sj, "表示 5：　画像と内容"_sj},
                               reg));
  layout->addWidget(RadioGroup(*this, "サイズ"_sj, IDC_SIZE1, {"大"_sj, "中"_sj, "小"_sj, "極小"_sj}, reg));
  layout->addWidget(RadioGroup(*this, "面積ウィンドウ"_sj, IDC_AREA1,
                               {"表示 1：　面積と周長"_sj, "表示 2：　面積"_sj, "表示 3：　周長"_sj}, reg));
  layout->addWidget(RadioGroup(*this, "地形断面図ウィンドウ"_sj, IDC_PROFILE1,
                               {"表示 1：　断面図と勾配"_sj, "表示 2：　断面図"_sj}, reg));
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CInfoModeDlg::OnInitDialog() {
  const QPoint at = QCursor::pos();
  move(at.x() - 80, at.y() + 16);
  m_lines = std::make_unique<ComboLineStd>();
  const BackgroundDisplayFlags& flags = m_pDoc->DisplayFlags();
  for (int k = 0; k < 3; ++k) {
    auto* combo = Item<QComboBox>(IDC_STYLE1 + k);
    m_lines->FillCombo(combo);
    // The flags hold a style code, not a row number. FindCode looks up the row for it, and OnOK
    // reads the code back from the row's item data.
    if (combo) combo->setCurrentIndex(m_lines->FindCode(flags.value[BDI_LEADER_STYLE + k]));
    CheckDlgButton(IDC_LEADER1 + k, flags.place[BDF_LEADER_INFO + k] != 0);
    if (auto* colour = Item<ColorButton>(IDC_COLOR1 + k)) {
      colour->SetColor(static_cast<COLORREF>(flags.value[BDI_LEADER_COLOR + k]));
    }
  }
  // The information layout is stored from 1 and the other three from 0, hence the - 1. A stored
  // layout of 3 becomes position 2 and checks button 1303.
  const struct {
    int first, count, value;
  } radios[] = {{IDC_LAYOUT1, 5, flags.value[BDI_INFO_FORM] - 1},
                {IDC_SIZE1, 4, flags.value[BDI_INFO_SIZE]},
                {IDC_AREA1, 3, flags.value[BDI_AREA_FORM]},
                {IDC_PROFILE1, 2, flags.value[BDI_PROFILE_FORM]}};
  for (const auto& r : radios) {
    // A stored value outside its run checks no button. CheckedRadio then returns 0, so OK stores
    // the first choice of that group.
    if (r.value >= 0 && r.value < r.count) CheckDlgButton(r.first + r.value, true);
  }
  return true;
}

int CInfoModeDlg::CheckedRadio(int first, int count) const {
  for (int i = 0; i < count; ++i) {
    if (IsDlgButtonChecked(first + i)) return i;
  }
  return 0;
}

void CInfoModeDlg::OnOK() {
  // Starts from a copy of the current flags, so values this dialog does not show go back to the
  // document unchanged.
  BackgroundDisplayFlags flags = m_pDoc->DisplayFlags();
  for (int k = 0; k < 3; ++k) {
    flags.place[BDF_LEADER_INFO + k] = IsDlgButtonChecked(IDC_LEADER1 + k) ? 1 : 0;
    if (auto* colour = Item<ColorButton>(IDC_COLOR1 + k)) {
      flags.value[BDI_LEADER_COLOR + k] = static_cast<std::int32_t>(colour->GetColor());
    }
    const auto* combo = Item<QComboBox>(IDC_STYLE1 + k);
    const int index = combo ? combo->currentIndex() : -1;
    // Without a combo box or a chosen row the style falls back to code 1.
    flags.value[BDI_LEADER_STYLE + k] = index >= 0 ? combo->itemData(index).toInt() : 1;
  }
  // Undoes the - 1 of OnInitDialog: position 2 is stored as layout 3.
  flags.value[BDI_INFO_FORM] = CheckedRadio(IDC_LAYOUT1, 5) + 1;
  flags.value[BDI_INFO_SIZE] = CheckedRadio(IDC_SIZE1, 4);
  flags.value[BDI_AREA_FORM] = CheckedRadio(IDC_AREA1, 3);
  flags.value[BDI_PROFILE_FORM] = CheckedRadio(IDC_PROFILE1, 2);
  m_pDoc->SetInfoModeSettings(flags, true);
  vn::CDialog::OnOK();
}
