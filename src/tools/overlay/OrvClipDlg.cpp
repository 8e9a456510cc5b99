/*
 * Lets the user pick an input layer, a polygon layer to clip it with and an output name. The two
 * combos are filled from separate lists, and each index is valid only for its own list. OnOK
 * checks both choices and the name before it stores anything.
 */
#include "tools/overlay/OrvClipDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/orv/GeomOpParams.h"
#include "util/Messages.h"

COrvClipDlg::COrvClipDlg(CPuxDoc* doc, GeomOpParams& params, QWidget* parent)
    : CGeometryOpDlg(IDD, doc, params, parent) {}

COrvClipDlg::~COrvClipDlg() = default;

void COrvClipDlg::CreateControls() {
  const InputGrid input = CreateInputGrid("クリップ（Clip）"_sj, 1);
  input.grid->addWidget(new QLabel(vn::ToQString("クリップレイヤ"_sj), this), 2, 0);
  auto* clip = new QComboBox(this);
  RegisterControl(IDC_CLIP_LAYERS, clip);
  input.grid->addWidget(clip, 2, 1);
  AddNameRow(input.grid, 3, 1);
  input.layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool COrvClipDlg::OnInitDialog() {
  InitInputControls(false);
  // Kept as a member because OnOK uses the combo index to find the layer in this same list.
  m_clipLayers = InputLayers(true);
  FillLayerCombo(IDC_CLIP_LAYERS, m_clipLayers, m_params.clipLayer);
  OnInputLayerChanged();
  return true;
}

void COrvClipDlg::OnOK() {
  PuxData* inputLayer = RequireInputLayer();
  if (!inputLayer) return;
  const int clip = GetCurSel(IDC_CLIP_LAYERS);
  if (clip < 0 || clip >= static_cast<int>(m_clipLayers.size())) {
    ShowWarning("%s", "クリップレイヤを指定して下さい。"_sj);
    return;
  }
  std::string name = RequireOutputName();
  if (name.empty()) return;
  PuxData* clipLayer = m_clipLayers[static_cast<std::size_t>(clip)];
  // A polygon layer appears in both combos, so the same layer can be picked twice.
  if (inputLayer == clipLayer) {
    ShowWarning("%s", "入力レイヤとクリップレイヤが同じです。"_sj);
    return;
  }
  if (!ConfirmOutputName(name)) return;
  m_params.clipLayer = clipLayer;
  Accept(inputLayer, name);
}
