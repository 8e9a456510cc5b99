/*
 * Shows a layer's name and a visibility check box, and writes the box back into the layer's
 * display settings only on OK.
 */
#include "document/files/DispShpDlg2.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "styling/VectorDispInfo.h"

CDispShpBaseDlg2::CDispShpBaseDlg2(int templateId, PuxData* layer, QWidget* parent)
    : vn::CDialog(templateId, parent), m_pLayer(layer) {}

CDispShpBaseDlg2::~CDispShpBaseDlg2() = default;

void CDispShpBaseDlg2::CreateControls() {
  setWindowTitle(vn::ToQString("表示設定"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(this);
  RegisterControl(IDC_LAYER_NAME, name);
  layout->addWidget(name);
  auto* show = new QCheckBox(vn::ToQString("表示する"_sj), this);
  RegisterControl(IDC_SHOW_LAYER, show);
  layout->addWidget(show);
  layout->addWidget(CreateOkCancelButtons());
}

bool CDispShpBaseDlg2::OnInitDialog() {
  // With a null layer the controls stay unfilled, and OnOK then stores nothing.
  if (!m_pLayer) return true;
  SetDlgItemText(IDC_LAYER_NAME, m_pLayer->GetName());
  CheckDlgButton(IDC_SHOW_LAYER, (m_pLayer->GetDisplaySettings().elementFlags[VDI_LAYER] & VDF_VISIBLE) != 0);
  return true;
}

void CDispShpBaseDlg2::OnOK() {
  if (m_pLayer) {
    // The whole settings are copied and one bit changed, so the other flags and styles go back as
    // they were.
    VectorDispInfo disp = m_pLayer->GetDisplaySettings();
    if (IsDlgButtonChecked(IDC_SHOW_LAYER)) {
      disp.elementFlags[VDI_LAYER] |= VDF_VISIBLE;
    } else {
      disp.elementFlags[VDI_LAYER] &= ~VDF_VISIBLE;
    }
    m_pLayer->SetDisplaySettings(disp);
  }
  // Called last, so the layer has its new settings before the base class handles OK.
  vn::CDialog::OnOK();
}
