/*
 * Collects the bearing and distance of a line and hands them back through the DistArcParams given
 * to the constructor. OnInitDialog shows the remembered values, EnableBearing keeps the bearing
 * field in step with the radio buttons, and OnOK checks the distance before it writes anything
 * back. The texts are stored as typed, so the next opening shows the same characters.
 */
#include "tools/numeric/AddDistDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/CLocaleNumber.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/CursorPlacement.h"

// The parameters are held by reference and not copied, so the caller's object must outlive the
// dialog.
CAddDistDlg::CAddDistDlg(DistArcParams& params, QWidget* parent) : vn::CDialog(IDD, parent), m_params(params) {}

CAddDistDlg::~CAddDistDlg() = default;

void CAddDistDlg::CreateControls() {
  setWindowTitle(vn::ToQString("線の追加（方位と距離）"_sj));
  auto* layout = new QVBoxLayout(this);

  auto* bearingBox = new QGroupBox(vn::ToQString("方位"_sj), this);
  auto* bearingGrid = new QGridLayout(bearingBox);
  auto* onMap = new QRadioButton(vn::ToQString("図上で指定"_sj), bearingBox);
  auto* typed = new QRadioButton(vn::ToQString("数値で指定"_sj), bearingBox);
  // The group ids 0 and 1 match the values of DistArcParams::option.
  m_optionGroup = new QButtonGroup(this);
  m_optionGroup->addButton(onMap, 0);
  m_optionGroup->addButton(typed, 1);
  auto* bearing = new QLineEdit(bearingBox);
  bearingGrid->addWidget(onMap, 0, 0, 1, 3);
  bearingGrid->addWidget(typed, 1, 0);
  bearingGrid->addWidget(bearing, 1, 1);
  bearingGrid->addWidget(new QLabel(vn::ToQString("度"_sj), bearingBox), 1, 2);
  bearingGrid->addWidget(new QLabel(vn::ToQString("北から時計回り"_sj), bearingBox), 2, 1, 1, 2);
  RegisterControl(IDC_BEARING_ON_MAP, onMap);
  RegisterControl(IDC_BEARING_TYPED, typed);
  RegisterControl(IDC_BEARING, bearing);
  connect(onMap, &QRadioButton::clicked, this, [this] { EnableBearing(); });
  connect(typed, &QRadioButton::clicked, this, [this] { EnableBearing(); });
  layout->addWidget(bearingBox);

  auto* distanceRow = new QGridLayout;
  auto* distance = new QLineEdit(this);
  distanceRow->addWidget(new QLabel(vn::ToQString("距離"_sj), this), 0, 0);
  distanceRow->addWidget(distance, 0, 1);
  distanceRow->addWidget(new QLabel(vn::ToQString("メートル"_sj), this), 0, 2);
  RegisterControl(IDC_DISTANCE, distance);
  layout->addLayout(distanceRow);

  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CAddDistDlg::OnInitDialog() {
  vn::MoveWindowBesideCursor(this, 10, -20);
  CheckDlgButton(m_params.option == 1 ? IDC_BEARING_TYPED : IDC_BEARING_ON_MAP, true);
  SetDlgItemText(IDC_BEARING, m_params.bearingText);
  SetDlgItemText(IDC_DISTANCE, m_params.distanceText);
  // Qt does not emit clicked when code sets a radio button, so the field's first state has to be
  // set here.
  EnableBearing();
  return true;
}

void CAddDistDlg::EnableBearing() { EnableDlgItem(IDC_BEARING, IsDlgButtonChecked(IDC_BEARING_TYPED)); }

void CAddDistDlg::OnOK() {
  const std::string distance = GetDlgItemText(IDC_DISTANCE);
  const double d = vn::StrtodC(distance.c_str());
  // Both limits are accepted: 1 and 10000 pass, 0.5 does not. The test is written as a negated
  // range so that NaN, which fails every comparison, is refused too.
  if (!(d >= kMinDistance && d <= kMaxDistance)) {
    vn::AfxMessageBox("距離は、1m 以上 10,000m 以下の数を入力して下さい。"_sj);
    SetFocusTo(IDC_DISTANCE);
    return;
  }
  // The parameters change from here on, so a refused distance or a cancelled dialog leaves the
  // remembered values alone.
  m_params.bearingText = GetDlgItemText(IDC_BEARING);
  m_params.distanceText = distance;
  m_params.option = IsDlgButtonChecked(IDC_BEARING_TYPED) ? 1 : 0;
  vn::CDialog::OnOK();
}
