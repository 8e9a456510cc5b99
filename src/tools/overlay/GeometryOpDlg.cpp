/*
 * Gives the overlay dialogs their common input and output controls and the path from those to the
 * parameters. InitInputControls gathers the candidate layers and fills the combo, ChosenLayer
 * turns the combo index back into a layer, and the Require and Confirm methods check the entries.
 * A derived OnOK runs these checks, writes its own parameters and calls Accept last, because
 * Accept closes the dialog.
 */
#include "tools/overlay/GeometryOpDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "document/PuxDoc.h"
#include "gui/files/LayerNewDlg.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/orv/GeomOpParams.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "view/track/GeomKind.h"

CGeometryOpDlg::CGeometryOpDlg(int templateId, CPuxDoc* doc, GeomOpParams& params, QWidget* parent)
    : vn::CDialog(templateId, parent), m_pDoc(doc), m_params(params) {}

CGeometryOpDlg::~CGeometryOpDlg() = default;

std::vector<PuxData*> CGeometryOpDlg::InputLayers(bool polygonsOnly) const {
  std::vector<PuxData*> layers;
  if (!m_pDoc) return layers;
  for (PuxData* layer : m_pDoc->UserLayers()) {
    if (layer->IsGroup() || layer->GetGeomType() == GEOM_TEXT || layer->GetFeatureCount() <= 0) continue;
    if (polygonsOnly && layer->GetGeomType() != GEOM_POLYGON) continue;
    layers.push_back(layer);
  }
  return layers;
}

// Entries are added in vector order, so a combo index is also an index into `layers`. If `last` is
// null or no longer offered, the index stays -1 and the user has to choose.
void CGeometryOpDlg::FillLayerCombo(int id, const std::vector<PuxData*>& layers, const PuxData* last) {
  int chosen = -1;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    AddString(id, layers[i]->GetName());
    if (layers[i] == last) chosen = static_cast<int>(i);
  }
  SetCurSel(id, chosen);
}

CGeometryOpDlg::InputGrid CGeometryOpDlg::CreateInputGrid(const char* title, int span) {
  setWindowTitle(vn::ToQString(title));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  layout->addLayout(grid);
  grid->addWidget(new QLabel(vn::ToQString("入力レイヤ"_sj), this), 0, 0);
  auto* layers = new QComboBox(this);
  layers->setMinimumWidth(260);
  RegisterControl(IDC_LAYERS, layers);
  grid->addWidget(layers, 0, 1, 1, span);
  auto* selected = new QCheckBox(vn::ToQString("選択したデータのみ"_sj), this);
  RegisterControl(IDC_SELECTED, selected);
  grid->addWidget(selected, 1, 1, 1, span);
  connect(layers, &QComboBox::currentIndexChanged, this, [this] { OnInputLayerChanged(); });
  return {layout, grid};
}

void CGeometryOpDlg::AddNameRow(QGridLayout* grid, int row, int span) {
  grid->addWidget(new QLabel(vn::ToQString("出力レイヤの名称"_sj), this), row, 0);
  auto* name = new QLineEdit(this);
  RegisterControl(IDC_NAME, name);
  grid->addWidget(name, row, 1, 1, span);
}

void CGeometryOpDlg::InitInputControls(bool polygonsOnly) {
  // The list must be set before the combo is filled: a change of the current entry calls a handler
  // that looks the layer up in m_layers.
  m_layers = InputLayers(polygonsOnly);
  FillLayerCombo(IDC_LAYERS, m_layers, m_params.inputLayer);
  SetDlgItemText(IDC_NAME, m_params.outputName);
  // This may tick the box for a layer without a selection, so the derived dialogs apply the
  // layer's state once more after this call.
  CheckDlgButton(IDC_SELECTED, m_params.selectedOnly != 0);
}

void CGeometryOpDlg::OnInputLayerChanged() {
  const PuxData* layer = ChosenLayer();
  const bool hasSelection = layer && layer->HasSelection();
  EnableDlgItem(IDC_SELECTED, hasSelection);
  // Accept reads the tick even from a disabled box, so it is cleared as well as greyed.
  if (!hasSelection) CheckDlgButton(IDC_SELECTED, false);
}

PuxData* CGeometryOpDlg::ChosenLayer() const {
  const int chosen = GetCurSel(IDC_LAYERS);
  return chosen >= 0 && chosen < static_cast<int>(m_layers.size()) ? m_layers[static_cast<std::size_t>(chosen)]
                                                                    : nullptr;
}

PuxData* CGeometryOpDlg::RequireInputLayer() {
  PuxData* layer = ChosenLayer();
  if (!layer) ShowWarning("%s", "入力レイヤを指定して下さい。"_sj);
  return layer;
}

std::string CGeometryOpDlg::RequireOutputName() {
  std::string name = GetDlgItemText(IDC_NAME);
  if (name.empty()) ShowWarning("%s", "出力レイヤ名を入力して下さい。"_sj);
  return name;
}

bool CGeometryOpDlg::ConfirmOutputName(std::string& name) const {
  if (!ConfirmNewLayerName(m_pDoc, name)) return false;
  // "roads" becomes "roads.gen", while a name typed with an extension keeps it.
  if (GetFileExt(name.c_str()).empty()) name += ".gen";
  return true;
}

void CGeometryOpDlg::Accept(PuxData* input, const std::string& name) {
  m_params.inputLayer = input;
  m_params.outputName = name;
  m_params.selectedOnly = IsDlgButtonChecked(IDC_SELECTED) ? 1 : 0;
  // The qualified call goes straight to the base class; an unqualified OnOK would enter the
  // derived override again.
  vn::CDialog::OnOK();
}
