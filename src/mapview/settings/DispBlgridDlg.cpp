/*
 * Edits the graticule's display record, which belongs to the drawer and not to the dialog.
 * OnInitDialog copies the record into the controls and the corner members; Apply gathers them into
 * a new record and hands it to the drawer, and the view is repainted only if the drawer reports a
 * change. The corner boxes are read-only, so the corners change through EditCorner alone, which
 * ends in Apply like the other controls. CreateControls has to register the controls before
 * OnInitDialog fills them by id.
 */
#include "mapview/settings/DispBlgridDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/ColorButton.h"
#include "gui/geodesy/CoordDlg.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "mapview/overlays/BlDraw.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "util/text/DateTimeText.h"

namespace {

// The position in this table is the interval value stored in the settings, because the list's
// selection index is saved and restored directly. Reordering the entries would change the meaning
// of stored values; index 12, for example, is one degree.
const char* const kIntervalTexts[kGraticuleIntervalCount] = {
    "1秒"_sj, "2秒"_sj, "5秒"_sj, "10秒"_sj, "20秒"_sj, "30秒"_sj, "1分"_sj, "2分"_sj, "5分"_sj, "10分"_sj,
    "20分"_sj, "30分"_sj, "1度"_sj, "2度"_sj, "5度"_sj, "10度"_sj, "20度"_sj, "30度"_sj, "90度"_sj,
};

}  // namespace

CDispBlgridDlg::CDispBlgridDlg(CPuxView* view, BlDraw* draw, QWidget* parent)
    : CGridDispDlg(IDD, view, parent), m_pDraw(draw) {}

CDispBlgridDlg::~CDispBlgridDlg() = default;

void CDispBlgridDlg::CreateControls() {
  setWindowTitle(vn::ToQString("経緯線の表示設定"_sj));
  auto* layout = new QVBoxLayout(this);

  auto* lines = new QCheckBox(vn::ToQString("経緯線"_sj), this);
  auto* labels = new QCheckBox(vn::ToQString("経緯線数値"_sj), this);
  RegisterControl(IDC_LINES, lines);
  RegisterControl(IDC_LABELS, labels);
  layout->addWidget(lines);
  layout->addWidget(labels);
  ApplyOnClick(IDC_LINES);
  ApplyOnClick(IDC_LABELS);

  auto* style = new QGridLayout;
  style->addWidget(new QLabel(vn::ToQString("色"_sj), this), 0, 0);
  style->addWidget(AddColorButton(IDC_COLOUR), 0, 1);
  style->addWidget(new QLabel(vn::ToQString("線種"_sj), this), 1, 0);
  style->addWidget(AddStyleCombo(IDC_STYLE, m_styles), 1, 1);
  layout->addLayout(style);

  auto* intervalBox = new QGroupBox(vn::ToQString("経緯線間隔"_sj), this);
  auto* intervalRow = new QHBoxLayout(intervalBox);
  auto* automatic = new QRadioButton(vn::ToQString("自動"_sj), intervalBox);
  auto* fixed = new QRadioButton(vn::ToQString("固定"_sj), intervalBox);
  auto* radios = new QButtonGroup(this);
  radios->addButton(automatic);
  radios->addButton(fixed);
  auto* interval = new QComboBox(intervalBox);
  for (const char* text : kIntervalTexts) interval->addItem(vn::ToQString(text));
  // Qt selects the first item as soon as an empty combo box is filled; -1 undoes that, so nothing
  // looks chosen until an interval is set.
  interval->setCurrentIndex(-1);
  intervalRow->addWidget(automatic);
  intervalRow->addWidget(fixed);
  intervalRow->addWidget(interval, 1);
  RegisterControl(IDC_AUTOMATIC, automatic);
  RegisterControl(IDC_FIXED, fixed);
  RegisterControl(IDC_INTERVAL, interval);
  ApplyOnClick(IDC_AUTOMATIC);
  ApplyOnClick(IDC_FIXED);
  ApplyOnSelChange(IDC_INTERVAL);
  layout->addWidget(intervalBox);

  auto* corners = new QGridLayout;
  auto addCorner = [&](int row, int buttonId, const char* text, int editId) {
    auto* button = new QPushButton(vn::ToQString(text), this);
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    edit->setMinimumWidth(220);
    RegisterControl(buttonId, button);
    RegisterControl(editId, edit);
    // The id is captured by value, since the click arrives long after addCorner and its arguments
    // are gone.
    connect(button, &QPushButton::clicked, this, [this, buttonId] { EditCorner(buttonId); });
    corners->addWidget(button, row, 0);
    corners->addWidget(edit, row, 1);
  };
  addCorner(0, IDC_UPPER_RIGHT, "右上"_sj, IDC_UPPER_RIGHT_TEXT);
  addCorner(1, IDC_LOWER_LEFT, "左下"_sj, IDC_LOWER_LEFT_TEXT);
  layout->addLayout(corners);
}

bool CDispBlgridDlg::OnInitDialog() {
  PlaceBesideCursor();
  m_bFilling = true;
  const BlDispSettings& s = m_pDraw->GetSettings();
  CheckDlgButton(IDC_LINES, s.on != 0);
  CheckDlgButton(IDC_LABELS, s.labels != 0);
  // A value outside the table means automatic, with no entry selected in the list; 0 to
  // kGraticuleIntervalCount - 1 means fixed and is the list index itself.
  if (s.interval < 0 || s.interval >= kGraticuleIntervalCount) {
    CheckDlgButton(IDC_AUTOMATIC, true);
    SetCurSel(IDC_INTERVAL, -1);
  } else {
    CheckDlgButton(IDC_FIXED, true);
    SetCurSel(IDC_INTERVAL, s.interval);
  }
  // The corners are kept as numbers because the boxes show rounded text; Apply reads these members
  // and never parses the text back.
  m_upperRightLon = s.xmax;
  m_upperRightLat = s.ymax;
  m_lowerLeftLon = s.xmin;
  m_lowerLeftLat = s.ymin;
  ShowCorners();
  SelectStyle(IDC_STYLE, m_styles, s.lineStyle);
  Colour(IDC_COLOUR)->SetColor(s.colour);
  // Comes after the check boxes and radio buttons are set, as it enables the interval list and the
  // labels from their state.
  UpdateControlStates();
  m_bFilling = false;
  return true;
}

void CDispBlgridDlg::UpdateControlStates() {
  EnableDlgItem(IDC_INTERVAL, IsDlgButtonChecked(IDC_FIXED));
  EnableDlgItem(IDC_LABELS, IsDlgButtonChecked(IDC_LINES));
}

void CDispBlgridDlg::ShowCorners() {
  SetDlgItemText(IDC_UPPER_RIGHT_TEXT, FormatLatLonXY(m_upperRightLon, m_upperRightLat, 2));
  SetDlgItemText(IDC_LOWER_LEFT_TEXT, FormatLatLonXY(m_lowerLeftLon, m_lowerLeftLat, 2));
}

void CDispBlgridDlg::Apply() {
  UpdateControlStates();
  // Starts from the drawer's current record, so a setting that has no control here keeps its
  // value.
  BlDispSettings s = m_pDraw->GetSettings();
  s.on = Checked(IDC_LINES);
  s.labels = Checked(IDC_LABELS);
  s.xmin = m_lowerLeftLon;
  s.ymin = m_lowerLeftLat;
  s.xmax = m_upperRightLon;
  s.ymax = m_upperRightLat;
  s.colour = Colour(IDC_COLOUR)->GetColor();
  s.lineStyle = SelectedStyle(IDC_STYLE);
  // "固定" with nothing picked yet stays automatic.
  s.interval = IsDlgButtonChecked(IDC_FIXED) ? GetCurSel(IDC_INTERVAL) : -1;
  if (m_pDraw->SetSettings(s)) m_pView->InvalidateView();
}

// The two references pick the corner once, so the same code reads and writes either one. Any id
// other than IDC_UPPER_RIGHT is treated as the lower-left corner.
void CDispBlgridDlg::EditCorner(int id) {
  const bool upper = id == IDC_UPPER_RIGHT;
  double& lon = upper ? m_upperRightLon : m_lowerLeftLon;
  double& lat = upper ? m_upperRightLat : m_lowerLeftLat;
  CCoordDlg entry(upper ? "右上座標"_sj : "左下座標"_sj, lon, lat, m_bDecimalInput, 2, this);
  if (entry.DoModal() == vn::IDOK) {
    // The input form is remembered only after OK; a cancelled entry leaves it and the corner as
    // they were.
    m_bDecimalInput = entry.m_decimalInput;
    lon = entry.m_lon;
    // The poles have no finite y in Mercator, so that display gets the tighter latitude limit,
    // while a longitude/latitude display accepts the full range from -90 to 90.
    lat = m_pView->IsLatLonDisplay() ? std::clamp(entry.m_lat, -90.0, 90.0) : ClampMercatorLat(entry.m_lat);
    ShowCorners();
  }
  // Unchanged after a cancel: the drawer sees the same record and nothing is repainted.
  Apply();
}
