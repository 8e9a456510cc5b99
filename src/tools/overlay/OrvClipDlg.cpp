#include "tools/overlay/OrvClipDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "tools/overlay/OrvBufferDlg.h"
#include "userlayer/orv/GeomOpParams.h"
#include "util/Messages.h"

COrvClipDlg::COrvClipDlg(CPuxDoc* doc, GeomOpParams& params, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_params(params) {}

COrvClipDlg::~COrvClipDlg() = default;

void COrvClipDlg::CreateControls() {
  setWindowTitle(vn::ToQString("クリップ（Clip）"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  layout->addLayout(grid);
  grid->addWidget(new QLabel(vn::ToQString("入力レイヤ"_sj), this), 0, 0);
  auto* layers = new QComboBox(this);
  layers->setMinimumWidth(260);
  RegisterControl(IDC_LAYERS, layers);
  grid->addWidget(layers, 0, 1);
  auto* selected = new QCheckBox(vn::ToQString("選択したデータのみ"_sj), this);
  RegisterControl(IDC_SELECTED, selected);
  grid->addWidget(selected, 1, 1);
  grid->addWidget(new QLabel(vn::ToQString("クリップレイヤ"_sj), this), 2, 0);
  auto* clip = new QComboBox(this);
  RegisterControl(IDC_CLIP_LAYERS, clip);
  grid->addWidget(clip, 2, 1);
  grid->addWidget(new QLabel(vn::ToQString("出力レイヤの名称"_sj), this), 3, 0);
  auto* name = new QLineEdit(this);
  RegisterControl(IDC_NAME, name);
  grid->addWidget(name, 3, 1);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  connect(layers, &QComboBox::currentIndexChanged, this,
          [this] { COrvBufferDlg::OnInputLayerChanged(*this, m_layers); });
}

bool COrvClipDlg::OnInitDialog() {
  if (m_pDoc) {
    m_layers = GeometryInputLayers(*m_pDoc, false);
    m_clipLayers = GeometryInputLayers(*m_pDoc, true);
  }
  FillLayerCombo(*this, IDC_LAYERS, m_layers, m_params.inputLayer);
  FillLayerCombo(*this, IDC_CLIP_LAYERS, m_clipLayers, m_params.clipLayer);
  SetDlgItemText(IDC_NAME, m_params.outputName);
  CheckDlgButton(IDC_SELECTED, m_params.selectedOnly != 0);
  COrvBufferDlg::OnInputLayerChanged(*this, m_layers);
  return true;
}

void COrvClipDlg::OnOK() {
  const int input = GetCurSel(IDC_LAYERS);
  const int clip = GetCurSel(IDC_CLIP_LAYERS);
  if (input < 0 || input >= static_cast<int>(m_layers.size())) {
    ShowWarning("%s", "入力レイヤを指定して下さい。"_sj);
    return;
  }
  if (clip < 0 || clip >= static_cast<int>(m_clipLayers.size())) {
    ShowWarning("%s", "クリップレイヤを指定して下さい。"_sj);
    return;
  }
  std::string name = GetDlgItemText(IDC_NAME);
  if (name.empty()) {
    ShowWarning("%s", "出力レイヤ名を入力して下さい。"_sj);
    return;
  }
  PuxData* inputLayer = m_layers[static_cast<std::size_t>(input)];
  PuxData* clipLayer = m_clipLayers[static_cast<std::size_t>(clip)];
  if (inputLayer == clipLayer) {
    ShowWarning("%s", "入力レイヤとクリップレイヤが同じです。"_sj);
    return;
  }
  if (!ConfirmGeometryOutputName(m_pDoc, name)) return;
  m_params.inputLayer = inputLayer;
  m_params.clipLayer = clipLayer;
  m_params.outputName = name;
  m_params.selectedOnly = IsDlgButtonChecked(IDC_SELECTED) ? 1 : 0;
  vn::CDialog::OnOK();
}
