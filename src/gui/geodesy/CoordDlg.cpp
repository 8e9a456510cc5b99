/*
 * Edits one position that is shown both as degrees, minutes and seconds and as decimal degrees.
 * ReadPosition brings the controls into the members through UpdateData(true) and works out the
 * signed m_lat and m_lon; WritePosition derives both text forms from these and shows them through
 * UpdateData(false). A click or a finished edit runs one such read and write, which normalises the
 * entry. m_exchanging is set during the round so that signals raised by it do not start another.
 * OK reads once more before closing.
 */
#include "gui/geodesy/CoordDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/CLocaleNumber.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

// UpdateData copies values[0] to values[3] into the members by this order: latitude degrees and
// minutes, then longitude degrees and minutes.
constexpr int kIntEdits[] = {CCoordDlg::IDC_LAT_DEG, CCoordDlg::IDC_LAT_MIN, CCoordDlg::IDC_LON_DEG,
                             CCoordDlg::IDC_LON_MIN};
constexpr int kDmsEdits[] = {CCoordDlg::IDC_LAT_DEG, CCoordDlg::IDC_LAT_MIN, CCoordDlg::IDC_LAT_SEC,
                             CCoordDlg::IDC_LON_DEG, CCoordDlg::IDC_LON_MIN, CCoordDlg::IDC_LON_SEC};

// The number at the start of a text, 0 for text that is not a number.
double ReadNumber(const std::string& text) {
  double v = vn::StrtodC(text.c_str());
  // Infinity and NaN also count as 0, so the position computed from the text starts from finite
  // numbers.
  return std::isfinite(v) ? v : 0.0;
}

// Converting a double outside the range of int is undefined in C++, so the limits are applied
// first. The negated comparison also catches NaN, which gives 0; 1e12 gives INT_MAX.
int ClampToInt(double v) {
  if (!(v > INT_MIN)) return std::isnan(v) ? 0 : INT_MIN;
  if (v >= INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

std::string Printf(const char* format, double v) {
  // Large enough for the longest finite double: 309 digits before the point and 8 after it under
  // "%.8f".
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

struct DmsText {
  std::string decimal;
  int deg = 0;
  int min = 0;
  std::string sec;
};

// The decimal and D/M/S forms of a value; seconds that print as 60 carry into the minutes, and 60
// minutes into the degrees.
DmsText ToDms(double value) {
  DmsText out;
  // Lifts a value that binary rounding left just under a whole degree or minute, which truncation
  // would otherwise show as one less. The shift is far below the three decimals of the seconds.
  const double c = value + 1e-12;
  out.decimal = Printf("%.8f", c);
  const double whole = std::trunc(c);
  const double frac = c - whole;
  out.deg = ClampToInt(whole);
  // For 139.7625 the fraction 0.7625 gives 45.75 minutes, so 45 are kept and the remaining 0.75
  // becomes 45.000 seconds.
  out.min = static_cast<int>(frac * 60.0);
  double s = (frac * 60.0 - out.min) * 60.0;
  if (s < 0.0) s = 0.0;
  out.sec = Printf("%.3f", s);
  // The printed text is tested, not the number: 59.9996 is below 60 but prints as "60.000".
  if (std::strncmp(out.sec.c_str(), "60", 2) == 0) {
    ++out.min;
    out.sec = Printf("%.3f", 0.0);
  }
  if (out.min >= 60) {
    // At INT_MAX another degree would overflow the int, so the clamped value stays.
    if (out.deg < INT_MAX) ++out.deg;
    out.min = 0;
  }
  return out;
}

// 139, 45 and "45" give 503145 / 3600 = 139.7625. Minutes and seconds above 59 are accepted: 35
// degrees 75 minutes is 36.25, which WritePosition then shows as 36 degrees 15 minutes.
double FromDms(int deg, int min, const std::string& sec) {
  return (deg * 3600.0 + min * 60.0 + ReadNumber(sec)) / 3600.0;
}

// Returns the position in the order in which CreateControls added the buttons, and -1 when none is
// checked. These positions are the values of m_latHemisphere and m_lonKind.
int CheckedIndex(const QButtonGroup* group) {
  const QList<QAbstractButton*> buttons = group->buttons();
  for (int i = 0; i < buttons.size(); ++i) {
    if (buttons[i]->isChecked()) return i;
  }
  return -1;
}

void SetCheckedIndex(QButtonGroup* group, int index) {
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
  // while the states are set.
  group->setExclusive(false);
  const QList<QAbstractButton*> buttons = group->buttons();
  for (int i = 0; i < buttons.size(); ++i) buttons[i]->setChecked(i == index);
  group->setExclusive(true);
}

}  // namespace

CCoordDlg::CCoordDlg(const char* caption, double lon, double lat, bool decimalInput, int showMarker, QWidget* parent)
    : vn::CDialog(IDD, parent),
      m_decimalInput(decimalInput),
      m_showMarker(showMarker),
      m_caption(caption ? caption : ""),
      m_lon(lon),
      m_lat(lat) {}

CCoordDlg::~CCoordDlg() = default;

void CCoordDlg::CreateControls() {
  setWindowTitle(vn::ToQString("座標"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);

  auto addRadios = [this](QButtonGroup* group, std::initializer_list<std::pair<int, const char*>> buttons) {
    auto* row = new QHBoxLayout;
    for (const auto& [id, text] : buttons) {
      auto* button = new QRadioButton(vn::ToQString(text), this);
      group->addButton(button);
      RegisterControl(id, button);
      row->addWidget(button);
      // clicked comes from the user only; the checks that UpdateData(false) sets from code do not
      // come back through it.
      connect(button, &QRadioButton::clicked, this, [this] { OnFieldChanged(); });
    }
    row->addStretch();
    return row;
  };
  auto addEdit = [this](int id, QHBoxLayout* row, const char* unit) {
    auto* edit = new QLineEdit(this);
    RegisterControl(id, edit);
    row->addWidget(edit);
    if (unit) row->addWidget(new QLabel(vn::ToQString(unit), this));
    // editingFinished comes with Enter or the loss of focus, so a half-typed number is not
    // rewritten at each key.
    connect(edit, &QLineEdit::editingFinished, this, [this] { OnFieldChanged(); });
    return edit;
  };
  auto addDms = [&](int degId, int minId, int secId) {
    auto* row = new QHBoxLayout;
    addEdit(degId, row, "度"_sj)->setMaximumWidth(60);
    addEdit(minId, row, "分"_sj)->setMaximumWidth(40);
    addEdit(secId, row, "秒"_sj)->setMaximumWidth(80);
    return row;
  };

  m_latGroup = new QButtonGroup(this);
  grid->addLayout(addRadios(m_latGroup, {{IDC_NORTH, "北緯"_sj}, {IDC_SOUTH, "南緯"_sj}}), 0, 0);
  grid->addLayout(addDms(IDC_LAT_DEG, IDC_LAT_MIN, IDC_LAT_SEC), 1, 0);
  m_lonGroup = new QButtonGroup(this);
  // The order of the entries gives the values of m_lonKind: 0 east, 1 west as a negative value, 2
  // west counted from 360.
  grid->addLayout(addRadios(m_lonGroup, {{IDC_EAST, "東経"_sj},
                                         {IDC_WEST_LEFT, "西経（日本の左側）"_sj},
                                         {IDC_WEST_RIGHT, "西経（日本の右側）"_sj}}),
                  2, 0);
  grid->addLayout(addDms(IDC_LON_DEG, IDC_LON_MIN, IDC_LON_SEC), 3, 0);

  auto* decimal = new QCheckBox(vn::ToQString("度単位で入力する"_sj), this);
  RegisterControl(IDC_DECIMAL, decimal);
  connect(decimal, &QCheckBox::clicked, this, [this] { OnFieldChanged(); });
  grid->addWidget(decimal, 0, 1);
  auto* latDecimal = new QHBoxLayout;
  addEdit(IDC_LAT_DECIMAL, latDecimal, nullptr);
  grid->addLayout(latDecimal, 1, 1);
  auto* lonDecimal = new QHBoxLayout;
  addEdit(IDC_LON_DECIMAL, lonDecimal, nullptr);
  grid->addLayout(lonDecimal, 3, 1);

  auto* marker = new QCheckBox(vn::ToQString("マーカーを表示する"_sj), this);
  RegisterControl(IDC_MARKER, marker);
  connect(marker, &QCheckBox::clicked, this, [this] { OnFieldChanged(); });
  layout->addWidget(marker);

  layout->addWidget(CreateOkCancelButtons());
}

bool CCoordDlg::OnInitDialog() {
  if (!m_caption.empty()) setWindowTitle(vn::ToQString(m_caption));
  ShowDlgItem(IDC_MARKER, m_showMarker <= 1);
  m_exchanging = true;
  // The controls have to be filled first, because WritePosition takes the input mode from the
  // check box. Without this call the constructor's decimalInput would be lost.
  UpdateData(false);
  // Written, read back and written again, so that the entry starts normalised.
  WritePosition();
  if (ReadPosition()) WritePosition();
  m_exchanging = false;
  return true;
}

bool CCoordDlg::UpdateData(bool save) {
  if (!save) {
    SetCheckedIndex(m_latGroup, m_latHemisphere);
    SetCheckedIndex(m_lonGroup, m_lonKind);
    CheckDlgButton(IDC_DECIMAL, m_decimalInput);
    if (m_showMarker <= 1) CheckDlgButton(IDC_MARKER, m_showMarker != 0);
    SetDlgItemInt(IDC_LAT_DEG, m_latDeg);
    SetDlgItemInt(IDC_LAT_MIN, m_latMin);
    SetDlgItemText(IDC_LAT_SEC, m_latSec);
    SetDlgItemInt(IDC_LON_DEG, m_lonDeg);
    SetDlgItemInt(IDC_LON_MIN, m_lonMin);
    SetDlgItemText(IDC_LON_SEC, m_lonSec);
    SetDlgItemText(IDC_LAT_DECIMAL, m_latDecimal);
    SetDlgItemText(IDC_LON_DECIMAL, m_lonDecimal);
    return true;
  }
  // The four integers are collected here before any member is changed, so a failed read leaves the
  // members as they were. They are checked in decimal mode too.
  int values[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = GetDlgItemInt(kIntEdits[i], &ok);
    if (!ok) {
      vn::AfxMessageBox("整数を入力してください。"_sj);
      SetFocusTo(kIntEdits[i]);
      // With the whole text selected, the next key typed replaces the rejected entry.
      if (auto* edit = Item<QLineEdit>(kIntEdits[i])) edit->selectAll();
      return false;
    }
  }
  m_latHemisphere = CheckedIndex(m_latGroup);
  m_lonKind = CheckedIndex(m_lonGroup);
  m_decimalInput = IsDlgButtonChecked(IDC_DECIMAL);
  if (m_showMarker <= 1) m_showMarker = IsDlgButtonChecked(IDC_MARKER) ? 1 : 0;
  m_latDeg = values[0];
  m_latMin = values[1];
  m_latSec = GetDlgItemText(IDC_LAT_SEC);
  m_lonDeg = values[2];
  m_lonMin = values[3];
  m_lonSec = GetDlgItemText(IDC_LON_SEC);
  m_latDecimal = GetDlgItemText(IDC_LAT_DECIMAL);
  m_lonDecimal = GetDlgItemText(IDC_LON_DECIMAL);
  return true;
}

bool CCoordDlg::ReadPosition() {
  if (!UpdateData(true)) return false;
  double lat;
  double lon;
  if (m_decimalInput) {
    lat = ReadNumber(m_latDecimal);
    lon = ReadNumber(m_lonDecimal);
  } else {
    lat = FromDms(m_latDeg, m_latMin, m_latSec);
    lon = FromDms(m_lonDeg, m_lonMin, m_lonSec);
  }
  // The buttons supply the sign. A minus typed in the decimal edit works as well: -35 with north
  // checked gives a latitude of -35, which WritePosition shows as 35 south.
  if (m_latHemisphere == 1) lat = -lat;
  // A longitude entered as 170 becomes -170 with the first west button and 190 with the second.
  if (m_lonKind == 1)
    lon = -lon;
  else if (m_lonKind == 2)
    lon = 360.0 - lon;
  m_lat = lat;
  m_lon = lon;
  return true;
}

void CCoordDlg::WritePosition() {
  m_decimalInput = IsDlgButtonChecked(IDC_DECIMAL);
  // Only the edits of the current input mode can be typed in; the others still show the same
  // position.
  for (int id : kDmsEdits) EnableDlgItem(id, !m_decimalInput);
  EnableDlgItem(IDC_LAT_DECIMAL, m_decimalInput);
  EnableDlgItem(IDC_LON_DECIMAL, m_decimalInput);

  // A position that is not a number shows as 0.
  const double lat = std::isfinite(m_lat) ? m_lat : 0.0;
  // Zero counts as north. The edits receive the absolute value, since the button carries the sign.
  m_latHemisphere = lat >= 0.0 ? 0 : 1;
  const DmsText latText = ToDms(std::fabs(lat));
  m_latDecimal = latText.decimal;
  m_latDeg = latText.deg;
  m_latMin = latText.min;
  m_latSec = latText.sec;

  double lon = std::isfinite(m_lon) ? m_lon : 0.0;
  if (lon >= -180.0 && lon <= 360.0) {
    // Undoes the conversion in ReadPosition: 190 shows as 170 with the second west button, -75.5
    // as 75.5 with the first. Exactly 180 counts as east.
    if (lon > 180.0) {
      m_lonKind = 2;
      lon = 360.0 - lon;
    } else if (lon >= 0.0) {
      m_lonKind = 0;
    } else {
      m_lonKind = 1;
      lon = -lon;
    }
  }
  const DmsText lonText = ToDms(lon);
  m_lonDecimal = lonText.decimal;
  m_lonDeg = lonText.deg;
  m_lonMin = lonText.min;
  m_lonSec = lonText.sec;

  UpdateData(false);
}

void CCoordDlg::OnFieldChanged() {
  // The message box of a failed read moves the focus; that must not start another read.
  if (m_exchanging) return;
  m_exchanging = true;
  // After a failed read nothing is written, so the user's entries stay in the edits to be
  // corrected.
  if (ReadPosition()) WritePosition();
  m_exchanging = false;
}

void CCoordDlg::OnOK() {
  if (m_exchanging) return;
  m_exchanging = true;
  // Reads the controls again, so that m_lon and m_lat hold what they show now. A failed read keeps
  // the dialog open.
  const bool ok = ReadPosition();
  m_exchanging = false;
  if (ok) CDialog::OnOK();
}
