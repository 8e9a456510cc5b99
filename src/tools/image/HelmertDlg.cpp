/*
 * Asks which further layers a one- or two-point alignment takes along. ChooseLayers runs the
 * dialog, which lists the document's candidate layers, and OK gathers the checked ones for the
 * caller. The layer pointers travel as item data, so the layers must outlive the modal run.
 */
#include "tools/image/HelmertDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/lists/CheckListBox.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

CHelmertDlg::CHelmertDlg(CPuxDoc& doc, int type, QWidget* parent)
    : vn::CDialog(IDD, parent), m_doc(doc), m_type(type) {}

CHelmertDlg::~CHelmertDlg() = default;

void CHelmertDlg::CreateControls() {
  // The two-point title is the default; OnInitDialog replaces it for type 1.
  setWindowTitle(vn::ToQString("２点で位置合せ"_sj));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(vn::ToQString("同時に実行するレイヤがあれば選択して下さい。"_sj), this));
  m_list = new CheckListBox(this);
  m_list->setMinimumSize(240, 200);
  RegisterControl(IDC_LIST, m_list);
  layout->addWidget(m_list);
  auto* row = new QHBoxLayout;
  const struct {
    int id;
    const char* text;
    bool checked;
  } buttons[] = {{IDC_ALL_ON, "全てON"_sj, true}, {IDC_ALL_OFF, "全てOFF"_sj, false}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(vn::ToQString(b.text), this);
    // Keeps Enter from pressing these buttons in place of OK.
    button->setAutoDefault(false);
    RegisterControl(b.id, button);
    // The flag is captured by value, as the button array is gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [this, checked = b.checked] { CheckAll(checked); });
    row->addWidget(button);
  }
  row->addStretch();
  layout->addLayout(row);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CHelmertDlg::OnInitDialog() {
  if (m_type == 1) setWindowTitle(vn::ToQString("１点で位置合せ"_sj));
  m_list->clear();
  for (PuxData* layer : m_doc.AlignCandidateLayers()) m_list->AddString(layer->GetName(), layer);
  return true;
}

void CHelmertDlg::CheckAll(bool checked) {
  for (int i = 0; i < m_list->count(); ++i) m_list->SetCheck(i, checked);
}

void CHelmertDlg::OnOK() {
  m_chosen.clear();
  for (int i = 0; i < m_list->count(); ++i) {
    if (m_list->GetCheck(i)) m_chosen.push_back(static_cast<PuxData*>(const_cast<void*>(m_list->GetItemData(i))));
  }
  vn::CDialog::OnOK();
}

// Cancel returns false and leaves `chosen` untouched. OK with nothing checked returns true with an
// empty list.
bool HelmertLayerChoice::ChooseLayers(int type, std::vector<PuxData*>& chosen) {
  CHelmertDlg dlg(m_doc, type, m_owner);
  if (dlg.DoModal() != vn::IDOK) return false;
  chosen = dlg.GetChosen();
  return true;
}
