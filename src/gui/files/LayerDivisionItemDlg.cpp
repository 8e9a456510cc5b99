#include "gui/files/LayerDivisionItemDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/Messages.h"

CLayerDivisionItemDlg::CLayerDivisionItemDlg(std::string name, QWidget* parent)
    : vn::CDialog(IDD, parent), m_name(std::move(name)) {}

CLayerDivisionItemDlg::~CLayerDivisionItemDlg() = default;

void CLayerDivisionItemDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(vn::ToQString("レイヤ名"_sj), this));
  auto* name = new QLineEdit(this);
  name->setMinimumWidth(240);
  RegisterControl(IDC_NAME, name);
  row->addWidget(name, 1);
  layout->addLayout(row);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CLayerDivisionItemDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("移動先のレイヤ名"_sj));
  SetDlgItemText(IDC_NAME, m_name);
  return true;
}

void CLayerDivisionItemDlg::OnOK() {
  const std::string name = GetDlgItemText(IDC_NAME);
  if (name.empty()) {
    ShowWarning("%s", "レイヤ名を入力して下さい。"_sj);
    return;
  }
  m_name = name;
  vn::CDialog::OnOK();
}
