/*
 * Edits the caller's circle parameters in a modal dialog. CreateControls builds the widgets,
 * OnInitDialog fills them from the parameters, and OnOK checks what was entered before copying it
 * back. The centre takes a shorter path: accepting the coordinate dialog stores it at once and
 * runs the caller's handler, so a later Cancel does not undo it. The coordinate form chosen there
 * is kept outside the dialog object and outlives it.
 */
#include "tools/numeric/AddCircleDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdlib>

#include "gui/geodesy/CoordDlg.h"
#include "platform/CLocaleNumber.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/CursorPlacement.h"
#include "util/text/DateTimeText.h"

namespace {
// Shared by all instances until the program ends; it changes only when the coordinate dialog is
// accepted.
int g_circleCoordFormat = 1;
}  // namespace

// Keeps a reference, not a copy, so the parameters must outlive the dialog.
CAddCircleDlg::CAddCircleDlg(CircleParams& params, QWidget* parent) : vn::CDialog(IDD, parent), m_params(params) {}

CAddCircleDlg::~CAddCircleDlg() = default;

int CAddCircleDlg::RememberedCoordFormat() { return g_circleCoordFormat; }

void CAddCircleDlg::CreateControls() {
  setWindowTitle(vn::ToQString("追加（等距離円）"_sj));
  auto* layout = new QVBoxLayout(this);

  auto* centreBox = new QGroupBox(vn::ToQString("中心座標"_sj), this);
  auto* centreRow = new QHBoxLayout(centreBox);
  auto* centre = new QLineEdit(centreBox);
  centre->setReadOnly(true);
  centre->setMinimumWidth(220);
  auto* change = new QPushButton(vn::ToQString("変更"_sj), centreBox);
  centreRow->addWidget(centre, 1);
  centreRow->addWidget(change);
  RegisterControl(IDC_CENTRE, centre);
  RegisterControl(IDC_CHANGE_CENTRE, change);
  connect(change, &QPushButton::clicked, this, [this] { OnChangeCentre(); });
  layout->addWidget(centreBox);

  auto* radiusBox = new QGroupBox(vn::ToQString("半径"_sj), this);
  auto* radiusGrid = new QGridLayout(radiusBox);
  auto* onMap = new QRadioButton(vn::ToQString("図上で指定"_sj), radiusBox);
  auto* typed = new QRadioButton(vn::ToQString("数値で指定"_sj), radiusBox);
  // All four radio buttons have the same parent, and Qt would treat them as one exclusive set. The
  // two groups keep the choice of mode independent of the choice of unit.
  m_modeGroup = new QButtonGroup(this);
  m_modeGroup->addButton(onMap, 0);
  m_modeGroup->addButton(typed, 1);
  auto* radius = new QLineEdit(radiusBox);
  auto* metres = new QRadioButton(vn::ToQString("ｍ"_sj), radiusBox);
  auto* kilometres = new QRadioButton(vn::ToQString("km"), radiusBox);
  m_unitGroup = new QButtonGroup(this);
  m_unitGroup->addButton(metres, 0);
  m_unitGroup->addButton(kilometres, 1);
  radiusGrid->addWidget(onMap, 0, 0);
  radiusGrid->addWidget(typed, 1, 0);
  radiusGrid->addWidget(radius, 1, 1);
  radiusGrid->addWidget(metres, 1, 2);
  radiusGrid->addWidget(kilometres, 1, 3);
  RegisterControl(IDC_RADIUS_ON_MAP, onMap);
  RegisterControl(IDC_RADIUS_TYPED, typed);
  RegisterControl(IDC_RADIUS, radius);
  RegisterControl(IDC_UNIT_M, metres);
  RegisterControl(IDC_UNIT_KM, kilometres);
  // The clicked signal comes from the user's action, not from setting the button in code, so
  // OnInitDialog calls EnableRadiusControls itself.
  connect(onMap, &QRadioButton::clicked, this, [this] { EnableRadiusControls(); });
  connect(typed, &QRadioButton::clicked, this, [this] { EnableRadiusControls(); });
  layout->addWidget(radiusBox);

  auto* countBox = new QGroupBox(vn::ToQString("補間点数"_sj), this);
  auto* countRow = new QHBoxLayout(countBox);
  auto* count = new QLineEdit(countBox);
  countRow->addWidget(count);
  RegisterControl(IDC_POINT_COUNT, count);
  layout->addWidget(countBox);

  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CAddCircleDlg::OnInitDialog() {
  vn::MoveWindowBesideCursor(this, -16, 16);
  ShowCentre();
  CheckDlgButton(m_params.radiusMode == 1 ? IDC_RADIUS_TYPED : IDC_RADIUS_ON_MAP, true);
  CheckDlgButton(m_params.unit == 1 ? IDC_UNIT_KM : IDC_UNIT_M, true);
  SetDlgItemText(IDC_RADIUS, m_params.radiusText);
  SetDlgItemText(IDC_POINT_COUNT, std::to_string(m_params.pointCount));
  EnableRadiusControls();
  if (m_params.radiusMode == 1) {
    SetFocusTo(IDC_RADIUS);
    // As in MFC, false says that the focus has already been placed.
    return false;
  }
  return true;
}

void CAddCircleDlg::ShowCentre() { SetDlgItemText(IDC_CENTRE, FormatLatLon(m_params.centre, 3)); }

void CAddCircleDlg::EnableRadiusControls() {
  const bool typed = IsDlgButtonChecked(IDC_RADIUS_TYPED);
  EnableDlgItem(IDC_RADIUS, typed);
  EnableDlgItem(IDC_UNIT_M, typed);
  EnableDlgItem(IDC_UNIT_KM, typed);
}

void CAddCircleDlg::OnChangeCentre() {
  CCoordDlg dlg("中心座標"_sj, m_params.centre.x, m_params.centre.y, g_circleCoordFormat == 1, 2, this);
  if (dlg.DoModal() != vn::IDOK) return;
  g_circleCoordFormat = dlg.m_decimalInput ? 1 : 0;
  // Stored before the handler runs, so that the caller repaints with the new centre.
  m_params.centre = GeoPoint{dlg.m_lon, dlg.m_lat};
  if (m_onCentreChanged) m_onCentreChanged();
  ShowCentre();
}

void CAddCircleDlg::OnOK() {
  const int mode = IsDlgButtonChecked(IDC_RADIUS_TYPED) ? 1 : 0;
  const int unit = IsDlgButtonChecked(IDC_UNIT_KM) ? 1 : 0;
  const std::string radiusText = GetDlgItemText(IDC_RADIUS);
  if (mode == 1) {
    double radius = vn::StrtodC(radiusText.c_str());
    if (unit == 1) radius *= 1000.0;
    // In metres by now: 9000 typed with km gives 9000000 and passes, 9001 does not. The negated
    // test also refuses a NaN, for which both comparisons are false.
    if (!(radius >= kMinRadius && radius <= kMaxRadius)) {
      vn::AfxMessageBox("半径は、1m 以上 9,000km 以下の数を入力して下さい。"_sj);
      SetFocusTo(IDC_RADIUS);
      return;
    }
  }
  // atoi gives 0 for empty or non-numeric text, which falls below the minimum.
  const int count = std::atoi(GetDlgItemText(IDC_POINT_COUNT).c_str());
  if (count < kMinPoints || count > kMaxPoints) {
    vn::AfxMessageBox("補間点数は 20以上 4000 以下の数を入力して下さい。"_sj);
    SetFocusTo(IDC_POINT_COUNT);
    return;
  }
  // Written only after both checks, so a refused entry leaves these fields as they were. The
  // radius text is stored even in on-map mode, where it was not checked.
  m_params.radiusText = radiusText;
  m_params.radiusMode = mode;
  m_params.unit = unit;
  m_params.pointCount = count;
  vn::CDialog::OnOK();
}
