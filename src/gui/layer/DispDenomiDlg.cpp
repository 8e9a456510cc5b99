#include "gui/layer/DispDenomiDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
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
  auto* box = new QGroupBox(vn::ToQString("縮尺による表示制御"_sj), this);
  auto* grid = new QGridLayout(box);
  auto* limit = new QCheckBox(box);
  limit->setTristate(true);
  RegisterControl(IDC_LIMIT, limit);
  grid->addWidget(limit, 1, 0);
  grid->addWidget(new QLabel(vn::ToQString("最小縮尺（分母）"_sj), box), 0, 1);
  grid->addWidget(new QLabel(vn::ToQString("～"_sj), box), 1, 2);
  grid->addWidget(new QLabel(vn::ToQString("最大縮尺（分母）"_sj), box), 0, 3);
  for (int id : {static_cast<int>(IDC_MIN), static_cast<int>(IDC_MAX)}) {
    auto* combo = new QComboBox(box);
    combo->setEditable(true);
    RegisterControl(id, combo);
    grid->addWidget(combo, 1, id == IDC_MIN ? 1 : 3);
  }
  layout->addWidget(box);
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
      min = disp.shapeMinScaleDenom;
      max = disp.shapeMaxScaleDenom;
    }
  }
  Item<QCheckBox>(IDC_LIMIT)->setCheckState(on && off ? Qt::PartiallyChecked : on ? Qt::Checked : Qt::Unchecked);
  for (int id : {static_cast<int>(IDC_MIN), static_cast<int>(IDC_MAX)}) {
    auto* combo = Item<QComboBox>(id);
    FillScaleDenominatorCombo(combo);
    ShowScaleDenominator(combo, id == IDC_MIN ? min : max);
  }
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
    if (result.state == 1) {
      disp.shapeMinScaleDenom = result.minDenom;
      disp.shapeMaxScaleDenom = result.maxDenom;
    }
    if (!member->SetDisplaySettings(disp)) continue;
    any = true;
    if (view) view->InvalidateLayerForSettings(member);
  }
  return any;
}
