/*
 * Asks for the sampling interval of a terrain profile in a modal dialog. CreateControls registers
 * the edit field and the check box under their ids, and the other methods reach them only through
 * those ids. OnOK copies the input into the public members once the text has parsed, and
 * AskProfileInterval hands two of them on after OK.
 */
#include "mapview/ProfDistDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdio>

#include "elevation/Profile.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"

CProfDistDlg::CProfDistDlg(double proposed, QWidget* parent) : vn::CDialog(IDD, parent), m_interval(proposed) {}

CProfDistDlg::~CProfDistDlg() = default;

void CProfDistDlg::CreateControls() {
  setWindowTitle(vn::ToQString("地形断面図の水平間隔"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(vn::ToQString("水平間隔"_sj), this));
  auto* edit = new QLineEdit(this);
  RegisterControl(IDC_INTERVAL, edit);
  row->addWidget(edit);
  row->addWidget(new QLabel(QStringLiteral("m"), this));
  layout->addLayout(row);
  auto* check = new QCheckBox(vn::ToQString("補間点の標高値を必ず取得する"_sj), this);
  RegisterControl(IDC_VERTICES, check);
  layout->addWidget(check);
  layout->addWidget(CreateOkCancelButtons());
}

bool CProfDistDlg::OnInitDialog() {
  char text[64];
  // %g keeps six significant digits and drops trailing zeros: 10.0 shows as "10", 12.3456789 as
  // "12.3457". OnOK reads the interval back from this text, so the rounded value is the one used.
  std::snprintf(text, sizeof text, "%g", m_interval);
  SetDlgItemText(IDC_INTERVAL, text);
  CheckDlgButton(IDC_VERTICES, true);
  return true;
}

void CProfDistDlg::OnOK() {
  const std::string text = GetDlgItemText(IDC_INTERVAL);
  double interval = 0.0;
  // Zero, negative or no number would hang or divide the sampling by zero.
  if (!ParseProfileInterval(text, interval)) {
    vn::AfxMessageBox("水平間隔を正の数で入力して下さい。"_sj);
    SetFocusTo(IDC_INTERVAL);
    return;
  }
  m_text = text;
  m_interval = interval;
  m_vertices = IsDlgButtonChecked(IDC_VERTICES);
  vn::CDialog::OnOK();
}

bool AskProfileInterval(double proposed, double& interval, bool& vertices) {
  CProfDistDlg dialog(proposed);
  // On Cancel the caller's interval and vertices keep their old values.
  if (dialog.DoModal() != vn::IDOK) return false;
  interval = dialog.m_interval;
  vertices = dialog.m_vertices;
  return true;
}
