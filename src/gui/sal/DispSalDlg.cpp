/*
 * Shows the twelve SAL display switches of the document as check boxes and writes them back on
 * every click. The dialog keeps no copy of the settings: OnInitDialog and OnClick both start from
 * the document's record. SwitchControl links a switch's index in that record to its control, and
 * so also to its place in the grid.
 */
#include "gui/sal/DispSalDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

#include "document/PuxDoc.h"
#include "formats/sal/SalDraw.h"
#include "layer/LayerKind.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

static_assert(CDispSalDlg::kSwitches == SAL_SWITCHES);

// Control ids do not follow switch order: switch 4 is 1026 and switch 6 is 1025. An index out of
// range gives 0.
int CDispSalDlg::SwitchControl(int i) {
  // The place names sit between the water and the facility names.
  static const int kIds[kSwitches] = {1021, 1022, 1023, 1024, 1026, 1027, 1025, 1028, 1029, 1030, 1031, 1032};
  return i >= 0 && i < kSwitches ? kIds[i] : 0;
}

CDispSalDlg::CDispSalDlg(CPuxDoc* doc, QWidget* parent) : vn::CDialog(IDD, parent), m_pDoc(doc) {}

void CDispSalDlg::CreateControls() {
  setWindowTitle(vn::ToQString("数値地図25000"_sj));
  static const char* const kTexts[kSwitches] = {"行政界", "鉄道",   "道路",   "水系", "公共施設名", "メッシュ標高",
                                                "地名",   "市区町村名", "路線名", "駅名", "道路名",     "河川名"};
  auto* grid = new QGridLayout(this);
  for (int i = 0; i < kSwitches; ++i) {
    auto* check = new QCheckBox(vn::ToQString(vn::Utf8ToSjis(kTexts[i])), this);
    RegisterControl(SwitchControl(i), check);
    // Placed by id, six to a column: switch 5 has id 1027, so place 6, which is row 0 of the
    // second column.
    const int place = SwitchControl(i) - IDC_FIRST;
    grid->addWidget(check, place % 6, place / 6);
    connect(check, &QCheckBox::clicked, this, [this] { OnClick(); });
  }
  auto* tint = new QPushButton(vn::ToQString("段彩の設定"_sj), this);
  tint->setAutoDefault(false);
  RegisterControl(IDC_TINT, tint);
  grid->addWidget(tint, 6, 0, 1, 2);
  connect(tint, &QPushButton::clicked, this, [this] {
    if (m_pDoc) m_pDoc->ShowElevationDisplayDialog(LK_SAL, 0, this);
  });
}

bool CDispSalDlg::OnInitDialog() {
  const SalDispInfo disp = m_pDoc ? m_pDoc->GetSalDisplaySettings() : SalDispInfo{};
  for (int i = 0; i < kSwitches; ++i) CheckDlgButton(SwitchControl(i), disp.sw[i] != 0);
  EnableDlgItem(IDC_TINT, IsDlgButtonChecked(IDC_ELEVATION));
  return true;
}

void CDispSalDlg::OnClick() {
  // Starting from the stored record keeps whatever it holds besides the switches.
  SalDispInfo disp = m_pDoc ? m_pDoc->GetSalDisplaySettings() : SalDispInfo{};
  for (int i = 0; i < kSwitches; ++i) disp.sw[i] = IsDlgButtonChecked(SwitchControl(i)) ? 1 : 0;
  EnableDlgItem(IDC_TINT, IsDlgButtonChecked(IDC_ELEVATION));
  if (m_pDoc) m_pDoc->SetSalDisplaySettings(disp);
}
