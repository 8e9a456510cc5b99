/*
 * Turns typed or picked text into a scale denominator and a screen resolution. The list over the
 * status-bar pane and the scale settings dialog share one set of entries and the same number
 * parsing, but treat bad values differently: the list clamps them, while the settings dialog shows
 * a message and stays open. The dpi calculator is opened from the settings dialog, and its result
 * goes into that dialog's edit field, where it is checked like typed input. Results are left in
 * public members for the caller to read after OK.
 */
#include "mapview/ScaleDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <string>

#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/text/TextUtil.h"
#include "view/VcCoord.h"

namespace {

// The entries are parsed as text on OK, just like typed input, so a new entry must stay readable
// by ParseNumberText and within kMaxScaleDenominator.
constexpr const char* kScaleList[] = {"500",     "1,000",     "2,500",     "5,000",     "10,000",
                                      "25,000",  "50,000",    "100,000",   "200,000",   "500,000",
                                      "1,000,000", "2,000,000", "5,000,000", "10,000,000"};

void FillScaleList(QComboBox* combo) {
  combo->clear();
  for (const char* text : kScaleList) combo->addItem(QString::fromLatin1(text));
}

std::string ThousandsText(int value) { return FormatThousands(std::to_string(value).c_str()); }

}  // namespace

// Both limits are tested on the double before rounding, so the conversion to int cannot overflow.
// A null text counts as empty. For example, 0.7 gives 1, 2500.5 gives 2501 and 400000000 gives
// 370000000.
int ScaleComboResult(const char* sjisText) {
  const double value = ParseNumberText(sjisText ? sjisText : "");
  if (value > kMaxScaleDenominator) return kMaxScaleDenominator;
  if (value < 1.0) return 1;
  return RoundHalfAwayFromZero(value);
}

// ---- CScaleComboDlg ------------------------------------------------------------------------------------------

CScaleComboDlg::CScaleComboDlg(int denominator, const RECT& paneRect, QWidget* parent)
    : vn::CDialog(IDD, parent), m_denominator(denominator), m_paneRect(paneRect) {
  // A popup window closes when the user clicks outside it, which leaves m_denominator at the value
  // it had on entry.
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
}

void CScaleComboDlg::CreateControls() {
  auto* combo = new QComboBox(this);
  combo->setEditable(true);
  // Without NoInsert, Qt would add a typed scale to the list when Enter is pressed.
  combo->setInsertPolicy(QComboBox::NoInsert);
  RegisterControl(IDC_SCALE, combo);
  // Choosing an entry ends the list at once; Enter ends it through the dialog's OK.
  connect(combo, &QComboBox::activated, this, [this] { OnOK(); });
}

bool CScaleComboDlg::OnInitDialog() {
  auto* combo = Item<QComboBox>(IDC_SCALE);
  FillScaleList(combo);
  // This must follow the filling: the first item added to an empty combo box becomes current and
  // puts its own text, 500, into the edit field.
  combo->setEditText(vn::ToQString(ThousandsText(m_denominator)));
  setGeometry(m_paneRect.left, m_paneRect.top, m_paneRect.right - m_paneRect.left, m_paneRect.bottom - m_paneRect.top);
  combo->setGeometry(rect());
  m_accepted = false;
  return true;
}

void CScaleComboDlg::resizeEvent(QResizeEvent* event) {
  vn::CDialog::resizeEvent(event);
  // The combo box has no layout to size it, so it follows the window here. The null test covers a
  // resize that arrives before CreateControls has registered it.
  if (QWidget* combo = GetDlgItem(IDC_SCALE)) combo->setGeometry(rect());
}

void CScaleComboDlg::OnOK() {
  m_accepted = true;
  m_denominator = ScaleComboResult(GetDlgItemText(IDC_SCALE).c_str());
  vn::CDialog::OnOK();
}

// ---- CScaleSetDlg --------------------------------------------------------------------------------------------

CScaleSetDlg::CScaleSetDlg(int denominator, int dpi, QWidget* parent)
    : vn::CDialog(IDD, parent), m_denominator(denominator), m_dpi(dpi) {}

void CScaleSetDlg::CreateControls() {
  setWindowTitle(vn::ToQString("縮尺の設定"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(vn::ToQString("縮尺  1 ："_sj), this), 0, 0);
  auto* combo = new QComboBox(this);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  RegisterControl(IDC_SCALE, combo);
  grid->addWidget(combo, 0, 1);
  // The note spans all three columns, so its length does not widen the label column.
  grid->addWidget(new QLabel(vn::ToQString("画面中央部東西方向の縮尺となります。"_sj), this), 1, 0, 1, 3);
  grid->addWidget(new QLabel(vn::ToQString("画面の解像度"_sj), this), 2, 0);
  auto* dpi = new QLineEdit(this);
  RegisterControl(IDC_DPI, dpi);
  grid->addWidget(dpi, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("dpi"), this), 2, 2);
  auto* calc = new QPushButton(vn::ToQString("dpiの算出"_sj), this);
  RegisterControl(IDC_CALC_DPI, calc);
  grid->addWidget(calc, 3, 1);
  layout->addLayout(grid);
  layout->addWidget(CreateOkCancelButtons());
  connect(calc, &QPushButton::clicked, this, [this] { OnCalcDpi(); });
}

bool CScaleSetDlg::OnInitDialog() {
  SetDlgItemText(IDC_DPI, std::to_string(m_dpi));
  FillScaleList(Item<QComboBox>(IDC_SCALE));
  // Set after the list is filled, since filling replaces the edit text with the first entry.
  SetDlgItemText(IDC_SCALE, ThousandsText(m_denominator));
  return true;
}

// Changes the edit field and not m_dpi, so cancelling the settings dialog afterwards still
// discards the calculated value. The calculator's limits are wider than those of OnOK: 2560 pixels
// over 100 mm give 650 dpi, which OnOK then refuses.
void CScaleSetDlg::OnCalcDpi() {
  CScaleDpiDlg dpiDlg(this);
  if (dpiDlg.DoModal() != vn::IDOK) return;
  SetDlgItemText(IDC_DPI, std::to_string(dpiDlg.m_dpi));
}

// Both fields are checked before either member is written, so a refused OK leaves m_denominator
// and m_dpi as they were. Each refusal puts the focus on the field at fault and returns without
// calling the base OnOK, which keeps the dialog open.
void CScaleSetDlg::OnOK() {
  const int dpi = GetDlgItemInt(IDC_DPI);
  if (dpi < 20 || dpi > 300) {
    vn::AfxMessageBox("DPIは、20以上300以下で指定して下さい。"_sj);
    SetFocusTo(IDC_DPI);
    return;
  }
  const double value = ParseNumberText(GetDlgItemText(IDC_SCALE).c_str());
  // Tested before rounding, so that a huge number never reaches the conversion to int.
  if (value > kMaxScaleDenominator) {
    vn::AfxMessageBox("縮尺は、370,000,000未満で指定して下さい。"_sj);
    SetFocusTo(IDC_SCALE);
    return;
  }
  const int denominator = RoundHalfAwayFromZero(value);
  // The lower limit applies to the rounded value: 0.5 becomes 1 and passes, while 0.4 becomes 0
  // and is refused.
  if (denominator < 1) {
    vn::AfxMessageBox("縮尺は、1以上で指定して下さい。"_sj);
    SetFocusTo(IDC_SCALE);
    return;
  }
  m_dpi = dpi;
  m_denominator = denominator;
  vn::CDialog::OnOK();
}

// ---- CScaleDpiDlg --------------------------------------------------------------------------------------------

CScaleDpiDlg::CScaleDpiDlg(QWidget* parent) : vn::CDialog(IDD, parent) {}

void CScaleDpiDlg::CreateControls() {
  setWindowTitle(vn::ToQString("dpiの算出"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(vn::ToQString("画面解像度（幅）"_sj), this), 0, 0);
  auto* pixels = new QLineEdit(this);
  RegisterControl(IDC_PIXELS, pixels);
  grid->addWidget(pixels, 0, 1);
  grid->addWidget(new QLabel(vn::ToQString("ピクセル"_sj), this), 0, 2);
  grid->addWidget(new QLabel(vn::ToQString("画面サイズ（幅）"_sj), this), 1, 0);
  auto* millimetres = new QLineEdit(this);
  RegisterControl(IDC_MILLIMETRES, millimetres);
  grid->addWidget(millimetres, 1, 1);
  grid->addWidget(new QLabel(vn::ToQString("ミリ"_sj), this), 1, 2);
  layout->addLayout(grid);
  layout->addWidget(CreateOkCancelButtons());
}

// Checks the width in pixels first, then the width in millimetres, and stops at the first one out
// of range.
void CScaleDpiDlg::OnOK() {
  const int pixels = GetDlgItemInt(IDC_PIXELS);
  if (pixels < 800 || pixels > 2560) {
    vn::AfxMessageBox("画面解像度は、800以上2560以下で指定して下さい。"_sj);
    SetFocusTo(IDC_PIXELS);
    return;
  }
  const int millimetres = GetDlgItemInt(IDC_MILLIMETRES);
  if (millimetres < 100 || millimetres > 2000) {
    vn::AfxMessageBox("画面サイズは、100以上2000以下で指定して下さい。"_sj);
    SetFocusTo(IDC_MILLIMETRES);
    return;
  }
  // Millimetres are at least 100 here, so the division is safe from zero. The factor 25.4 is the
  // millimetres in an inch and makes the arithmetic floating-point: 1920 pixels over 508 mm give
  // 96 dpi.
  m_dpi = RoundHalfAwayFromZero(pixels * 25.4 / millimetres);
  vn::CDialog::OnOK();
}
