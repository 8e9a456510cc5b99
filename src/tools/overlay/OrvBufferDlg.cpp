#include "tools/overlay/OrvBufferDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdlib>

#include "document/PuxDoc.h"
#include "gui/files/LayerNewDlg.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/orv/GeomOpParams.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

std::vector<PuxData*> GeometryInputLayers(CPuxDoc& doc, bool polygonsOnly) {
  std::vector<PuxData*> layers;
  for (PuxData* layer : doc.UserLayers()) {
    if (layer->IsGroup() || layer->GetGeomType() == GEOM_TEXT || layer->GetFeatureCount() <= 0) continue;
    if (polygonsOnly && layer->GetGeomType() != GEOM_POLYGON) continue;
    layers.push_back(layer);
  }
  return layers;
}

void FillLayerCombo(vn::CDialog& dlg, int id, const std::vector<PuxData*>& layers, const PuxData* last) {
  int chosen = -1;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    dlg.AddString(id, layers[i]->GetName());
    if (layers[i] == last) chosen = static_cast<int>(i);
  }
  dlg.SetCurSel(id, chosen);
}

bool ConfirmGeometryOutputName(const CPuxDoc* doc, std::string& name) {
  if (!ConfirmNewLayerName(doc, name)) return false;
  if (GetFileExt(name.c_str()).empty()) name += ".gen";
  return true;
}

COrvBufferDlg::COrvBufferDlg(CPuxDoc* doc, GeomOpParams& params, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_params(params) {}

COrvBufferDlg::~COrvBufferDlg() = default;

void COrvBufferDlg::CreateControls() {
  setWindowTitle(vn::ToQString("バッファ（Buffer）"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  layout->addLayout(grid);
  grid->addWidget(new QLabel(vn::ToQString("入力レイヤ"_sj), this), 0, 0);
  auto* layers = new QComboBox(this);
  layers->setMinimumWidth(260);
  RegisterControl(IDC_LAYERS, layers);
  grid->addWidget(layers, 0, 1, 1, 2);
  auto* selected = new QCheckBox(vn::ToQString("選択したデータのみ"_sj), this);
  RegisterControl(IDC_SELECTED, selected);
  grid->addWidget(selected, 1, 1, 1, 2);
  grid->addWidget(new QLabel(vn::ToQString("出力レイヤの名称"_sj), this), 2, 0);
  auto* name = new QLineEdit(this);
  RegisterControl(IDC_NAME, name);
  grid->addWidget(name, 2, 1, 1, 2);
  grid->addWidget(new QLabel(vn::ToQString("バッファの距離"_sj), this), 3, 0);
  auto* distance = new QLineEdit(this);
  RegisterControl(IDC_DISTANCE, distance);
  grid->addWidget(distance, 3, 1);
  grid->addWidget(new QLabel(vn::ToQString("メートル"_sj), this), 3, 2);

  auto* group = new QGroupBox(vn::ToQString("バッファの作成に使用する地図投影法"_sj), this);
  auto* g = new QGridLayout(group);
  auto* utm = new QRadioButton(vn::ToQString("UTM座標系"_sj), group);
  RegisterControl(IDC_UTM, utm);
  g->addWidget(utm, 0, 0);
  g->addWidget(new QLabel(vn::ToQString("主に世界の中縮尺地図で使用"_sj), group), 0, 1, 1, 2);
  auto* plane = new QRadioButton(vn::ToQString("平面直角座標系"_sj), group);
  RegisterControl(IDC_PLANE, plane);
  g->addWidget(plane, 1, 0);
  g->addWidget(new QLabel(vn::ToQString("日本国内の大縮尺地図で使用"_sj), group), 1, 1, 1, 2);
  g->addWidget(new QLabel(vn::ToQString("系番号"_sj), group), 2, 0);
  auto* zone = new QComboBox(group);
  RegisterControl(IDC_ZONE, zone);
  g->addWidget(zone, 2, 1);
  layout->addWidget(group);
  auto* dissolve = new QCheckBox(vn::ToQString("バッファをディゾルブする"_sj), this);
  RegisterControl(IDC_DISSOLVE, dissolve);
  layout->addWidget(dissolve);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  connect(layers, &QComboBox::currentIndexChanged, this, [this] { OnInputLayerChanged(*this, m_layers); });
}

void COrvBufferDlg::OnInputLayerChanged(vn::CDialog& dlg, const std::vector<PuxData*>& layers) {
  const int chosen = dlg.GetCurSel(IDC_LAYERS);
  const bool hasSelection =
      chosen >= 0 && chosen < static_cast<int>(layers.size()) && layers[static_cast<std::size_t>(chosen)]->HasSelection();
  dlg.EnableDlgItem(IDC_SELECTED, hasSelection);
  if (!hasSelection) dlg.CheckDlgButton(IDC_SELECTED, false);
}

bool COrvBufferDlg::OnInitDialog() {
  if (m_pDoc) m_layers = GeometryInputLayers(*m_pDoc, false);
  FillLayerCombo(*this, IDC_LAYERS, m_layers, m_params.inputLayer);
  SetDlgItemText(IDC_NAME, m_params.outputName);
  SetDlgItemText(IDC_DISTANCE, m_params.distanceText);
  CheckDlgButton(IDC_SELECTED, m_params.selectedOnly != 0);
  CheckDlgButton(IDC_DISSOLVE, m_params.dissolveResult != 0);
  CheckDlgButton(m_params.useUtm ? IDC_UTM : IDC_PLANE, true);
  for (int z = 1; z <= 19; ++z) AddString(IDC_ZONE, std::to_string(z));
  SetCurSel(IDC_ZONE, m_params.planeZone - 1);
  OnInputLayerChanged(*this, m_layers);
  return true;
}

void COrvBufferDlg::OnOK() {
  const int chosen = GetCurSel(IDC_LAYERS);
  if (chosen < 0 || chosen >= static_cast<int>(m_layers.size())) {
    ShowWarning("%s", "入力レイヤを指定して下さい。"_sj);
    return;
  }
  std::string name = GetDlgItemText(IDC_NAME);
  if (name.empty()) {
    ShowWarning("%s", "出力レイヤ名を入力して下さい。"_sj);
    return;
  }
  const std::string distance = GetDlgItemText(IDC_DISTANCE);
  if (!(std::atof(distance.c_str()) > 0.0)) {
    ShowWarning("%s", "距離を正の数で入力して下さい。"_sj);
    return;
  }
  const bool utm = IsDlgButtonChecked(IDC_UTM);
  const int zone = GetCurSel(IDC_ZONE);
  if (!utm && zone < 0) {
    ShowWarning("%s", "系番号を選択して下さい。"_sj);
    return;
  }
  if (!ConfirmGeometryOutputName(m_pDoc, name)) return;
  m_params.inputLayer = m_layers[static_cast<std::size_t>(chosen)];
  m_params.outputName = name;
  m_params.distanceText = distance;
  m_params.selectedOnly = IsDlgButtonChecked(IDC_SELECTED) ? 1 : 0;
  m_params.dissolveResult = IsDlgButtonChecked(IDC_DISSOLVE) ? 1 : 0;
  m_params.useUtm = utm ? 1 : 0;
  m_params.planeZone = utm ? 0 : zone + 1;
  vn::CDialog::OnOK();
}
