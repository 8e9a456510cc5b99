/*
 * Asks which polygon layer to convert and what to call the result; the conversion itself is the
 * caller's work. OnInitDialog adds each suitable layer to m_candidates and to the list box in the
 * same step, so that OnOK can use the list position as an index. OnOK then leaves the layer in
 * m_pInputLayer and the name in m_name.
 */
#include "gui/files/PolToArcDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

#include "gui/files/LayerNewDlg.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

CPolToArcDlg::CPolToArcDlg(CPuxDoc* doc, std::string caption, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_caption(std::move(caption)) {}

CPolToArcDlg::~CPolToArcDlg() = default;

void CPolToArcDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(vn::ToQString("入力レイヤ"_sj), this));
  auto* layers = new QComboBox(this);
  layers->setMinimumWidth(280);
  RegisterControl(IDC_LAYERS, layers);
  layout->addWidget(layers);
  layout->addWidget(new QLabel(vn::ToQString("出力レイヤの名称"_sj), this));
  auto* name = new QLineEdit(this);
  RegisterControl(IDC_NAME, name);
  layout->addWidget(name);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CPolToArcDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString(m_caption));
  m_candidates.clear();
  if (m_pDoc) {
    const LayerList& layers = m_pDoc->UserLayers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
      PuxData* layer = *it;
      // Groups, layers of other geometry and polygon layers without features are left out.
      if (layer->IsGroup() || layer->GetGeomType() != GEOM_POLYGON || layer->GetFeatureCount() <= 0) continue;
      m_candidates.push_back(layer);
      AddString(IDC_LAYERS, layer->GetName());
    }
  }
  // Nothing is preselected, so the user has to name the input layer; OnOK turns away the position
  // -1.
  SetCurSel(IDC_LAYERS, -1);
  SetDlgItemText(IDC_NAME, m_name);
  return true;
}

void CPolToArcDlg::OnOK() {
  const int chosen = GetCurSel(IDC_LAYERS);
  if (chosen < 0 || chosen >= static_cast<int>(m_candidates.size())) {
    ShowWarning("%s", "入力レイヤを指定して下さい。"_sj);
    return;
  }
  std::string name = GetDlgItemText(IDC_NAME);
  if (name.empty()) {
    ShowWarning("%s", "出力レイヤ名を入力して下さい。"_sj);
    return;
  }
  m_pInputLayer = m_candidates[static_cast<std::size_t>(chosen)];
  if (!ConfirmNewLayerName(m_pDoc, name)) return;
  // The extension is added after the same-name question, which compares base names and so does not
  // depend on it. "river" becomes "river.gen", while a name with an extension stays as typed.
  if (GetFileExt(name.c_str()).empty()) name += ".gen";
  m_name = name;
  vn::CDialog::OnOK();
}
