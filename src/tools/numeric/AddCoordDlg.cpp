/*
 * Asks for the number of points and the coordinate system before coordinates are typed. The public
 * members carry the values both ways: OnInitDialog shows them, UpdateData reads the count and the
 * checkbox back, and the zone changes only through the zone dialog. OnOK closes the dialog only
 * when count and zone fit together.
 */
#include "tools/numeric/AddCoordDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

#include "gui/geodesy/ZahyokeiDlg.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/Messages.h"

CAddCoordDlg::CAddCoordDlg(bool line, bool plane, int zone, QWidget* parent)
    : vn::CDialog(IDD, parent), m_plane(plane), m_zone(zone), m_line(line) {}

CAddCoordDlg::~CAddCoordDlg() = default;

void CAddCoordDlg::CreateControls() {
  setWindowTitle(vn::ToQString("面データの追加（座標値入力）"_sj));
  auto* layout = new QVBoxLayout(this);

  auto* countRow = new QGridLayout;
  auto* count = new QLineEdit(this);
  countRow->addWidget(new QLabel(vn::ToQString("座標の数"_sj), this), 0, 0);
  countRow->addWidget(count, 0, 1);
  RegisterControl(IDC_COUNT, count);
  layout->addLayout(countRow);

  const int hintIds[3] = {IDC_HINT1, IDC_HINT2, IDC_HINT3};
  const char* hints[3] = {"四角形の座標数は、5 になります。"_sj, "（始終点を一致させるため、5点目は"_sj,
                          "1点目と同じ数値を入れて下さい。）"_sj};
  // Built for lines too; OnInitDialog hides them there, since only a polygon has to repeat its
  // first point.
  for (int i = 0; i < 3; ++i) {
    auto* hint = new QLabel(vn::ToQString(hints[i]), this);
    RegisterControl(hintIds[i], hint);
    layout->addWidget(hint);
  }

  auto* plane = new QCheckBox(vn::ToQString("平面直角座標値で入力"_sj), this);
  RegisterControl(IDC_PLANE, plane);
  layout->addWidget(plane);
  auto* zoneRow = new QGridLayout;
  auto* zoneLabel = new QLabel(vn::ToQString("系番号："_sj), this);
  auto* chooseZone = new QPushButton(vn::ToQString("系番号の設定"_sj), this);
  zoneRow->addWidget(zoneLabel, 0, 0);
  zoneRow->addWidget(chooseZone, 0, 1);
  RegisterControl(IDC_ZONE_LABEL, zoneLabel);
  RegisterControl(IDC_CHOOSE_ZONE, chooseZone);
  connect(chooseZone, &QPushButton::clicked, this, [this] { OnChooseZone(); });
  layout->addLayout(zoneRow);

  for (const char* text : {"ファイルから座標値を読み込む場合"_sj, "ファイルメニュー の［他形式を編集レイヤに読み込み］"_sj,
                           "座標値を修正する場合"_sj, "編集メニューの［座標値リスト表示］"_sj}) {
    layout->addWidget(new QLabel(vn::ToQString(text), this));
  }
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CAddCoordDlg::OnInitDialog() {
  if (m_line) {
    setWindowTitle(vn::ToQString("線データの追加（座標値入力）"_sj));
    ShowDlgItem(IDC_HINT1, false);
    ShowDlgItem(IDC_HINT2, false);
    ShowDlgItem(IDC_HINT3, false);
  }
  SetDlgItemText(IDC_COUNT, m_countText);
  CheckDlgButton(IDC_PLANE, m_plane);
  ShowZone();
  return true;
}

// Copies from the controls to the members only. The zone is left out because its label is display
// only and m_zone already holds the value.
void CAddCoordDlg::UpdateData() {
  m_countText = GetDlgItemText(IDC_COUNT);
  m_plane = IsDlgButtonChecked(IDC_PLANE);
}

void CAddCoordDlg::ShowZone() {
  char text[64];
  if (m_zone == 0) {
    std::snprintf(text, sizeof text, "%s", "系番号："_sj);
  } else {
    std::snprintf(text, sizeof text, "%s%d", "系番号："_sj, m_zone);
  }
  SetDlgItemText(IDC_ZONE_LABEL, text);
}

void CAddCoordDlg::OnChooseZone() {
  // Read first, so that the members match the controls even if the zone dialog is cancelled.
  UpdateData();
  CZahyokeiDlg dlg("座標値入力"_sj, false, this);
  if (dlg.DoModal() != vn::IDOK || dlg.m_zoneIndex < 0) return;
  // The list index counts from 0 and zones from 1, so index 8 is zone 9. A negative index, meaning
  // no selection, has already returned.
  m_zone = dlg.m_zoneIndex + 1;
  ShowZone();
  // A zone has meaning only for plane coordinates, so choosing one also ticks the box.
  m_plane = true;
  CheckDlgButton(IDC_PLANE, true);
}

void CAddCoordDlg::OnOK() {
  UpdateData();
  const int minimum = MinimumPoints(m_line);
  // Empty text counts as 0 and is refused. For a polygon 3 is refused and 4 accepted.
  if (std::atoi(m_countText.c_str()) < minimum) {
    ShowWarning("座標の数は %d 以上で設定して下さい。"_sj, minimum);
    SetFocusTo(IDC_COUNT);
    return;
  }
  // The zone matters only for plane input; 0, the value for none, fails here.
  if (m_plane && (m_zone < 1 || m_zone > 19)) {
    ShowWarning("%s", "系番号を設定して下さい。"_sj);
    return;
  }
  vn::CDialog::OnOK();
}
