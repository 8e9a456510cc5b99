/*
 * Asks for the scale, the resolution and the coordinate system of an image. The constructor binds
 * the caller's four variables by reference; OnInitDialog shows them, and OnOK writes them back
 * after every check has passed, so a refused entry or Cancel leaves them as they were.
 */
#include "gui/raster/ImageScaleDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"

// The members are references, so the caller's variables must outlive the dialog.
CImageScaleDlg::CImageScaleDlg(int& scale, int& dpi, int& plane, int& zone, QWidget* parent)
    : vn::CDialog(IDD, parent), m_nScale(scale), m_nDpi(dpi), m_nPlane(plane), m_nZone(zone) {}

void CImageScaleDlg::CreateControls() {
  setWindowTitle(vn::ToQString("画像の縮尺と解像度"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* scale = new QLineEdit(this);
  auto* dpi = new QLineEdit(this);
  grid->addWidget(new QLabel(vn::ToQString("縮尺"_sj), this), 0, 0);
  grid->addWidget(new QLabel(vn::ToQString("1 ："_sj), this), 0, 1);
  grid->addWidget(scale, 0, 2);
  grid->addWidget(new QLabel(vn::ToQString("解像度"_sj), this), 1, 0);
  grid->addWidget(dpi, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("dpi"), this), 1, 3);
  layout->addLayout(grid);
  RegisterControl(IDC_SCALE, scale);
  RegisterControl(IDC_DPI, dpi);

  auto* group = new QGroupBox(vn::ToQString("画像の座標系"_sj), this);
  auto* groupLayout = new QHBoxLayout(group);
  auto* geographic = new QRadioButton(vn::ToQString("経緯度"_sj), group);
  auto* plane = new QRadioButton(vn::ToQString("平面直角座標系"_sj), group);
  auto* zone = new QComboBox(group);
  groupLayout->addWidget(geographic);
  groupLayout->addWidget(plane);
  groupLayout->addWidget(zone);
  layout->addWidget(group);
  RegisterControl(IDC_GEOGRAPHIC, geographic);
  RegisterControl(IDC_PLANE, plane);
  RegisterControl(IDC_ZONE, zone);

  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CImageScaleDlg::OnInitDialog() {
  SetDlgItemText(IDC_SCALE, std::to_string(m_nScale));
  SetDlgItemText(IDC_DPI, std::to_string(m_nDpi));
  CheckDlgButton(m_nPlane == 1 ? IDC_PLANE : IDC_GEOGRAPHIC, true);
  // The zones are added in order from 1, so list index = zone - 1: zone 9 is index 8. A zone
  // outside 1 to 19 selects nothing.
  for (int z = 1; z <= 19; ++z) AddString(IDC_ZONE, std::to_string(z));
  SetCurSel(IDC_ZONE, m_nZone >= 1 && m_nZone <= 19 ? m_nZone - 1 : -1);
  return true;
}

// Reports a bad entry and leads the user back to it, with the text selected for retyping. The zone
// control is a combo box and not a line edit, hence the test before selectAll.
void CImageScaleDlg::Refuse(const std::string& message, int focusId) {
  vn::AfxMessageBox(message, vn::MB_OK);
  SetFocusTo(focusId);
  if (auto* edit = Item<QLineEdit>(focusId)) edit->selectAll();
}

// Checks the fields from top to bottom and stops at the first bad one, with the dialog still open.
// The limits themselves are accepted: 10 and 500000 for the scale, 10 and 4000 for the dpi.
void CImageScaleDlg::OnOK() {
  const int scale = GetDlgItemInt(IDC_SCALE);
  if (scale < 10 || scale > 500000) {
    Refuse("縮尺は、10以上500,000以下で指定して下さい。"_sj, IDC_SCALE);
    return;
  }
  const int dpi = GetDlgItemInt(IDC_DPI);
  if (dpi < 10 || dpi > 4000) {
    Refuse("dpiは、10以上4000以下で指定して下さい。"_sj, IDC_DPI);
    return;
  }
  const int plane = IsDlgButtonChecked(IDC_PLANE) ? 1 : 0;
  const int selection = GetCurSel(IDC_ZONE);
  // A zone is required only for plane coordinates.
  if (plane == 1 && selection < 0) {
    Refuse("系番号を指定して下さい。"_sj, IDC_ZONE);
    return;
  }
  m_nScale = scale;
  m_nDpi = dpi;
  m_nPlane = plane;
  // With nothing selected the index is -1, which gives zone 0, the value for none.
  m_nZone = selection + 1;
  vn::CDialog::OnOK();
}
