/*
 * Edits one scale limit for a whole group and writes it to the members. OnInitDialog condenses the
 * members' settings into a three-state check and one range, OnOK copies the controls into the
 * public fields, and ApplyDenomiResult then stores those fields. The fields hold the user's choice
 * only after OnOK has run.
 */
#include "gui/layer/DispDenomiDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "controls/ScaleCombo.h"
#include "gui/layer/DisplayView.h"
#include "layer/PuxData.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "styling/VectorDispInfo.h"

CDispDenomiDlg::CDispDenomiDlg(PuxData* group, QWidget* parent) : vn::CDialog(IDD, parent), m_pGroup(group) {}

void CDispDenomiDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CreateScaleRangeGroup(*this, this, IDC_LIMIT, IDC_MIN, IDC_MAX, true));
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CDispDenomiDlg::OnInitDialog() {
  if (m_pGroup) setWindowTitle(vn::ToQString(m_pGroup->GetName()));
  bool on = false, off = false;
  double min = 0.0, max = 0.0;
  if (m_pGroup) {
    for (const PuxData* member : m_pGroup->GetMembers()) {
      const VectorDispInfo& disp = member->GetDisplaySettings();
      (disp.shapeScaleLimit ? on : off) = true;
      // Overwritten on each pass, so the last member's range is shown: minimums 5000 and then
      // 10000 show 10000. An empty group leaves 0 and an unchecked box.
      min = disp.shapeMinScaleDenom;
      max = disp.shapeMaxScaleDenom;
    }
  }
  Item<QCheckBox>(IDC_LIMIT)->setCheckState(on && off ? Qt::PartiallyChecked : on ? Qt::Checked : Qt::Unchecked);
  ShowScaleDenominator(Item<QComboBox>(IDC_MIN), min);
  ShowScaleDenominator(Item<QComboBox>(IDC_MAX), max);
  return true;
}

void CDispDenomiDlg::OnOK() {
  const Qt::CheckState check = Item<QCheckBox>(IDC_LIMIT)->checkState();
  state = check == Qt::PartiallyChecked ? 2 : check == Qt::Checked ? 1 : 0;
  minDenom = ParseScaleDenominator(GetDlgItemText(IDC_MIN).c_str());
  maxDenom = ParseScaleDenominator(GetDlgItemText(IDC_MAX).c_str());
  vn::CDialog::OnOK();
}

bool ApplyDenomiResult(DisplayView* view, PuxData* group, const CDispDenomiDlg& result) {
  if (!group || result.state == 2) return false;
  bool any = false;
  for (PuxData* member : group->GetMembers()) {
    VectorDispInfo disp = member->GetDisplaySettings();
    disp.shapeScaleLimit = result.state;
    // Switching the limit off leaves the members' own denominators in place.
    if (result.state == 1) {
      disp.shapeMinScaleDenom = result.minDenom;
      disp.shapeMaxScaleDenom = result.maxDenom;
    }
    // A member whose settings are not taken as changed is neither repainted nor counted in the
    // result.
    if (!member->SetDisplaySettings(disp)) continue;
    any = true;
    if (view) view->InvalidateLayerForSettings(member);
  }
  return any;
}
