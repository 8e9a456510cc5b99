/*
 * Moves the edit layer's selected features into a new or an existing user layer. Opening the
 * dialog gathers the layers that can take them into m_candidates and fills the list box in the
 * same order, so that a list position is also an index into m_candidates. OK reads the controls,
 * copies the selection into the target and then deletes it from the edit layer. The edit layer is
 * asked of the document both at opening and on OK.
 */
#include "gui/files/LayerMoveDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/PathUtil.h"

CLayerMoveDlg::CLayerMoveDlg(CPuxDoc* doc, QWidget* parent) : vn::CDialog(IDD, parent), m_pDoc(doc) {}

CLayerMoveDlg::~CLayerMoveDlg() = default;

void CLayerMoveDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(vn::ToQString("移動先レイヤ"_sj), this);
  auto* grid = new QVBoxLayout(frame);
  auto* newRow = new QHBoxLayout;
  // Both radio buttons have the frame as parent, and Qt makes radio buttons of one parent exclude
  // each other, so no button group is needed.
  auto* toNew = new QRadioButton(vn::ToQString("新規レイヤ"_sj), frame);
  RegisterControl(IDC_NEW, toNew);
  newRow->addWidget(toNew);
  auto* name = new QLineEdit(frame);
  name->setMinimumWidth(220);
  RegisterControl(IDC_NAME, name);
  newRow->addWidget(name, 1);
  grid->addLayout(newRow);
  auto* existingRow = new QHBoxLayout;
  auto* toExisting = new QRadioButton(vn::ToQString("既存レイヤ"_sj), frame);
  RegisterControl(IDC_EXISTING, toExisting);
  existingRow->addWidget(toExisting);
  auto* layers = new QComboBox(frame);
  layers->setMinimumWidth(220);
  RegisterControl(IDC_LAYERS, layers);
  existingRow->addWidget(layers, 1);
  grid->addLayout(existingRow);
  layout->addWidget(frame);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  connect(toNew, &QRadioButton::clicked, this, [this] { UpdateEnabling(); });
  connect(toExisting, &QRadioButton::clicked, this, [this] { UpdateEnabling(); });
}

bool CLayerMoveDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("選択データを別レイヤに移動"_sj));
  m_candidates.clear();
  const PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  if (m_pDoc && edit) {
    const LayerList& layers = m_pDoc->UserLayers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
      PuxData* layer = *it;
      // The edit layer cannot be its own target, and neither a group nor a read-only layer is
      // offered.
      if (layer == edit || layer->IsGroup() || layer->IsReadOnly()) continue;
      if (layer->GetKind() != edit->GetKind() || layer->GetGeomType() != edit->GetGeomType() ||
          layer->GetAttrLayout() != edit->GetAttrLayout()) {
        continue;
      }
      m_candidates.push_back(layer);
    }
    // Suggests a name made from the edit layer's own: base name "road" gives "road_1".
    m_name = GetFileBaseName(edit->GetPathName().c_str()) + "_1";
  }
  // Newest first among equal names, as the list was gathered.
  std::stable_sort(m_candidates.begin(), m_candidates.end(),
                   [](const PuxData* a, const PuxData* b) { return a->GetName() < b->GetName(); });
  // The list is filled only after the sort, because OnOK uses the chosen position as an index into
  // m_candidates.
  for (const PuxData* layer : m_candidates) AddString(IDC_LAYERS, layer->GetName());
  if (!m_candidates.empty()) SetCurSel(IDC_LAYERS, 0);
  SetDlgItemText(IDC_NAME, m_name);
  CheckDlgButton(IDC_NEW, m_nTarget == 0);
  CheckDlgButton(IDC_EXISTING, m_nTarget == 1);
  // Checking a button from code emits no clicked signal, so the first enabling has to be asked for
  // here.
  UpdateEnabling();
  return true;
}

void CLayerMoveDlg::UpdateEnabling() {
  // With no layer to offer, only the new-layer way stays open: the name edit is not touched and
  // the two controls of the other way are disabled.
  if (m_candidates.empty()) {
    EnableDlgItem(IDC_LAYERS, false);
    EnableDlgItem(IDC_EXISTING, false);
    return;
  }
  const bool toNew = IsDlgButtonChecked(IDC_NEW);
  EnableDlgItem(IDC_NAME, toNew);
  EnableDlgItem(IDC_LAYERS, !toNew);
}

void CLayerMoveDlg::OnOK() {
  m_nTarget = IsDlgButtonChecked(IDC_EXISTING) ? 1 : 0;
  m_name = GetDlgItemText(IDC_NAME);
  PuxData* source = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  // Without an edit layer there is nothing to move. The base OnOK is not reached, so the dialog
  // stays open.
  if (!source) return;
  if (m_nTarget == 1) {
    const int chosen = GetCurSel(IDC_LAYERS);
    if (chosen < 0 || chosen >= static_cast<int>(m_candidates.size())) return;
    PuxData* target = m_candidates[static_cast<std::size_t>(chosen)];
    auto* to = dynamic_cast<Gen*>(target);
    const auto* from = dynamic_cast<const Gen*>(source);
    if (to && from) to->CopySelectedFrom(*from, "選択データを別レイヤに移動"_sj);
    target->ResetSelection();
    // The copy goes straight into the target, so this branch also does the follow-up work: change
    // count, extent, attribute windows, frame title and views.
    target->SetModifiedCount(target->GetModifiedCount() + 1);
    target->UpdateExtent();
    target->RefreshAttributeWindows(nullptr);
    m_pDoc->UpdateFrameTitle();
    if (DocViewHooks* hooks = m_pDoc->GetViewHooks()) {
      hooks->InvalidateLayerExtent(target);
      hooks->UpdateAllViews();
    }
  } else {
    m_pDoc->CopyToNewUserLayer(source, m_name.c_str());
  }
  // The deletion comes last for both targets, since the copy takes the features from the selection
  // that is removed here.
  m_pDoc->DeleteSelection();
  vn::CDialog::OnOK();
}
