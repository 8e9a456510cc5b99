/*
 * Lets the user set up a buffer operation: input layer, distance, map projection and whether the
 * result is dissolved. The controls start from the last parameters, and OnOK checks them in turn,
 * stopping with a warning at the first bad one. The parameters are written after the last check,
 * so a refused or cancelled dialog leaves them unchanged.
 */
#include "tools/overlay/OrvBufferDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdlib>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/orv/GeomOpParams.h"
#include "util/Messages.h"

COrvBufferDlg::COrvBufferDlg(CPuxDoc* doc, GeomOpParams& params, QWidget* parent)
    : CGeometryOpDlg(IDD, doc, params, parent) {}

COrvBufferDlg::~COrvBufferDlg() = default;

void COrvBufferDlg::CreateControls() {
  // The shared rows span two columns because the distance row below needs one for the field and
  // one for its unit.
  const auto [layout, grid] = CreateInputGrid("バッファ（Buffer）"_sj, 2);
  AddNameRow(grid, 2, 2);
  grid->addWidget(new QLabel(vn::ToQString("バッファの距離"_sj), this), 3, 0);
  auto* distance = new QLineEdit(this);
  RegisterControl(IDC_DISTANCE, distance);
  grid->addWidget(distance, 3, 1);
  grid->addWidget(new QLabel(vn::ToQString("メートル"_sj), this), 3, 2);

  auto* group = new QGroupBox(vn::ToQString("バッファの作成に使用する地図投影法"_sj), this);
  auto* g = new QGridLayout(group);
  auto* utm = new QRadioButton(vn::ToQString("UTM座標系"_sj), group);
  RegisterControl(IDC_UTM, utm);
  g->addWidget(utm, 0, 0);
  g->addWidget(new QLabel(vn::ToQString("主に世界の中縮尺地図で使用"_sj), group), 0, 1, 1, 2);
  auto* plane = new QRadioButton(vn::ToQString("平面直角座標系"_sj), group);
  RegisterControl(IDC_PLANE, plane);
  g->addWidget(plane, 1, 0);
  g->addWidget(new QLabel(vn::ToQString("日本国内の大縮尺地図で使用"_sj), group), 1, 1, 1, 2);
  g->addWidget(new QLabel(vn::ToQString("系番号"_sj), group), 2, 0);
  auto* zone = new QComboBox(group);
  RegisterControl(IDC_ZONE, zone);
  g->addWidget(zone, 2, 1);
  layout->addWidget(group);
  auto* dissolve = new QCheckBox(vn::ToQString("バッファをディゾルブする"_sj), this);
  RegisterControl(IDC_DISSOLVE, dissolve);
  layout->addWidget(dissolve);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool COrvBufferDlg::OnInitDialog() {
  InitInputControls(false);
  SetDlgItemText(IDC_DISTANCE, m_params.distanceText);
  CheckDlgButton(IDC_DISSOLVE, m_params.dissolveResult != 0);
  CheckDlgButton(m_params.useUtm ? IDC_UTM : IDC_PLANE, true);
  for (int z = 1; z <= 19; ++z) AddString(IDC_ZONE, std::to_string(z));
  // Zones count from 1 and combo entries from 0, so zone 9 is entry 8. A stored zone of 0, which
  // OnOK writes for UTM, gives -1 and leaves no zone chosen.
  SetCurSel(IDC_ZONE, m_params.planeZone - 1);
  // Repeated here because InitInputControls sets the selection box after it has filled the combo.
  OnInputLayerChanged();
  return true;
}

void COrvBufferDlg::OnOK() {
  PuxData* input = RequireInputLayer();
  if (!input) return;
  std::string name = RequireOutputName();
  if (name.empty()) return;
  const std::string distance = GetDlgItemText(IDC_DISTANCE);
  // atof gives 0 for text that does not start with a number, so an empty field is refused along
  // with zero, negative values and NaN.
  if (!(std::atof(distance.c_str()) > 0.0)) {
    ShowWarning("%s", "距離を正の数で入力して下さい。"_sj);
    return;
  }
  const bool utm = IsDlgButtonChecked(IDC_UTM);
  const int zone = GetCurSel(IDC_ZONE);
  // The zone matters only for the plane system; with UTM an empty choice is accepted.
  if (!utm && zone < 0) {
    ShowWarning("%s", "系番号を選択して下さい。"_sj);
    return;
  }
  // Asked after the checks that can refuse, so the user does not answer a question for input that
  // is then rejected.
  if (!ConfirmOutputName(name)) return;
  m_params.distanceText = distance;
  m_params.dissolveResult = IsDlgButtonChecked(IDC_DISSOLVE) ? 1 : 0;
  m_params.useUtm = utm ? 1 : 0;
  m_params.planeZone = utm ? 0 : zone + 1;
  Accept(input, name);
}
