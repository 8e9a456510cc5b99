/*
 * Asks for the length and width of a rectangle in metres. The constructor copies the starting
 * texts into m_length and m_width, OnInitDialog shows them, and OnOK replaces them once both sides
 * are within the limits; the caller then reads the two members.
 */
#include "tools/numeric/AddRectDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/CLocaleNumber.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/CursorPlacement.h"

CAddRectDlg::CAddRectDlg(const std::string& length, const std::string& width, QWidget* parent)
    : vn::CDialog(IDD, parent), m_length(length), m_width(width) {}

CAddRectDlg::~CAddRectDlg() = default;

void CAddRectDlg::CreateControls() {
  setWindowTitle(vn::ToQString("追加（矩形）"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // The ids and labels run in parallel: index 0 is the length and index 1 the width, which are
  // also the grid rows.
  const int ids[2] = {IDC_LENGTH, IDC_WIDTH};
  const char* labels[2] = {"長さ"_sj, "幅"_sj};
  for (int i = 0; i < 2; ++i) {
    auto* edit = new QLineEdit(this);
    grid->addWidget(new QLabel(vn::ToQString(labels[i]), this), i, 0);
    grid->addWidget(edit, i, 1);
    grid->addWidget(new QLabel(vn::ToQString("メートル"_sj), this), i, 2);
    RegisterControl(ids[i], edit);
  }
  layout->addLayout(grid);
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CAddRectDlg::OnInitDialog() {
  vn::MoveWindowBesideCursor(this, -10, 16);
  SetDlgItemText(IDC_LENGTH, m_length);
  SetDlgItemText(IDC_WIDTH, m_width);
  return true;
}

void CAddRectDlg::OnOK() {
  const std::string length = GetDlgItemText(IDC_LENGTH);
  const std::string width = GetDlgItemText(IDC_WIDTH);
  const double a = vn::StrtodC(length.c_str());
  // The negated range refuses NaN as well as 0.05 or 10001; 0.1 and 10000 are accepted.
  if (!(a >= kMinSide && a <= kMaxSide)) {
    vn::AfxMessageBox("長さは、0.1m 以上 10,000m 以下の数を入力して下さい。"_sj);
    SetFocusTo(IDC_LENGTH);
    return;
  }
  const double b = vn::StrtodC(width.c_str());
  if (!(b >= kMinSide && b <= kMaxSide)) {
    vn::AfxMessageBox("幅は、0.1m 以上 10,000m 以下の数を入力して下さい。"_sj);
    SetFocusTo(IDC_WIDTH);
    return;
  }
  // Stored after both checks, so a bad width does not leave a new length beside the old width.
  m_length = length;
  m_width = width;
  vn::CDialog::OnOK();
}
