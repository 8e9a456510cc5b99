/*
 * Lets the user choose how distances and areas are computed and which plane coordinate zone
 * applies. CreateControls builds the widgets, OnInitDialog loads them from the shared AppSettings,
 * and OnOK checks the choice and writes it back, so a cancelled dialog changes nothing. In both
 * method settings 1 stands for the plane coordinate system, the one method that depends on the
 * zone. ChangedMeasures uses the same rule to tell from two copies of the settings which
 * measurements are out of date.
 */
#include "app/CalcModeDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <string>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/Messages.h"
#include "view/AppSettings.h"

namespace {

constexpr int kPlaneZoneCount = 19;

// A radio button with its grey notes indented below it.
QRadioButton* AddMethod(QVBoxLayout* box, QButtonGroup* group, int method, const char* text,
                        std::initializer_list<const char*> notes) {
  // The method number becomes the button's id in the group, and the group keeps its buttons
  // exclusive. The notes are disabled labels, which is what makes them grey.
  auto* button = new QRadioButton(vn::ToQString(text));
  group->addButton(button, method);
  box->addWidget(button);
  for (const char* note : notes) {
    auto* label = new QLabel(vn::ToQString(note));
    label->setContentsMargins(22, 0, 0, 0);
    label->setEnabled(false);
    box->addWidget(label);
  }
  return button;
}

}  // namespace

CCalcModeDlg::CCalcModeDlg(AppSettings& settings, QWidget* parent) : vn::CDialog(IDD, parent), m_settings(settings) {}

CCalcModeDlg::~CCalcModeDlg() = default;

// A new zone matters only where the method now in force is the plane one. If the zone goes from 9
// to 10 with distance method 1 and area method 0 unchanged, lengths becomes true and areas false.
void CCalcModeDlg::ChangedMeasures(const AppSettings& before, const AppSettings& after, bool& lengths, bool& areas) {
  const bool zoneChanged = before.zahyokei != after.zahyokei;
  lengths = before.calcDistMethod != after.calcDistMethod || (zoneChanged && after.calcDistMethod == 1);
  areas = before.calcAreaMethod != after.calcAreaMethod || (zoneChanged && after.calcAreaMethod == 1);
}

void CCalcModeDlg::CreateControls() {
  setWindowTitle(vn::ToQString("計測の設定"_sj));
  auto* layout = new QVBoxLayout(this);

  auto* distBox = new QGroupBox(vn::ToQString("距離の算出"_sj), this);
  auto* distLayout = new QVBoxLayout(distBox);
  auto* distGroup = new QButtonGroup(this);
  RegisterControl(IDC_DIST_GEODESIC,
                  AddMethod(distLayout, distGroup, 0, "測地線航海算法（Lambert Andoyer の公式）で計算"_sj,
                            {"地球を回転楕円体として緯度経度から距離を算出"_sj,
                             "国土地理院の測量計算サイトの結果とほぼ同等"_sj}));
  RegisterControl(IDC_DIST_PLANE, AddMethod(distLayout, distGroup, 1, "平面直角座標系に変換して計算"_sj,
                                            {"日本国内の大縮尺地図で使用"_sj}));
  layout->addWidget(distBox);

  auto* areaBox = new QGroupBox(vn::ToQString("面積の算出"_sj), this);
  auto* areaLayout = new QVBoxLayout(areaBox);
  auto* areaGroup = new QButtonGroup(this);
  RegisterControl(IDC_AREA_UTM, AddMethod(areaLayout, areaGroup, 0, "UTM座標系に変換して計算"_sj,
                                          {"図形は、外接矩形の経度差が6度以下で、"_sj,
                                           "北緯84度～南緯80度の範囲に存在すること。"_sj}));
  RegisterControl(IDC_AREA_PLANE, AddMethod(areaLayout, areaGroup, 1, "平面直角座標系に変換して計算"_sj,
                                            {"日本国内の大縮尺地図で使用"_sj}));
  layout->addWidget(areaBox);

  auto* zoneRow = new QHBoxLayout;
  zoneRow->addWidget(new QLabel(vn::ToQString("平面直角座標系の系番号"_sj), this));
  auto* zone = new QComboBox(this);
  // The entries run from 1 to 19, so the list index is the zone number less one.
  for (int i = 1; i <= kPlaneZoneCount; ++i) zone->addItem(QString::number(i));
  zoneRow->addWidget(zone);
  zoneRow->addStretch(1);
  RegisterControl(IDC_ZONE, zone);
  layout->addLayout(zoneRow);

  layout->addWidget(CreateOkCancelButtons());
}

bool CCalcModeDlg::OnInitDialog() {
  // A stored value other than 1 selects method 0.
  CheckDlgButton(m_settings.calcDistMethod == 1 ? IDC_DIST_PLANE : IDC_DIST_GEODESIC, true);
  CheckDlgButton(m_settings.calcAreaMethod == 1 ? IDC_AREA_PLANE : IDC_AREA_UTM, true);
  const int zone = m_settings.zahyokei;
  // Zone 9 selects index 8; a number outside 1 to 19 selects nothing, so the user has to pick one
  // before using a plane method.
  SetCurSel(IDC_ZONE, zone >= 1 && zone <= kPlaneZoneCount ? zone - 1 : -1);
  return true;
}

void CCalcModeDlg::OnOK() {
  const int dist = IsDlgButtonChecked(IDC_DIST_PLANE) ? 1 : 0;
  const int area = IsDlgButtonChecked(IDC_AREA_PLANE) ? 1 : 0;
  const int zone = GetCurSel(IDC_ZONE);
  // The zone is required only when a plane method is chosen. The return leaves the dialog open
  // with the settings untouched.
  if ((dist == 1 || area == 1) && zone < 0) {
    ShowWarning("%s", "座標系を選択して下さい。"_sj);
    return;
  }
  m_settings.calcDistMethod = dist;
  m_settings.calcAreaMethod = area;
  // With no zone selected the index is -1 and 0 is stored, which OnInitDialog shows as no
  // selection next time.
  m_settings.zahyokei = zone + 1;
  vn::CDialog::OnOK();
}
