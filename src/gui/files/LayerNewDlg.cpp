/*
 * Asks for the name and the kind of data of a new user layer; creating the layer is left to the
 * caller. A choice index from 0 to 3 links the radio buttons, m_geometryChoice and the two
 * conversion functions. SetPreset has to be called before the dialog is shown, because
 * OnInitDialog reads the preset name and kind once. OnOK changes the members only after the name
 * has passed its checks.
 */
#include "gui/files/LayerNewDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/windows/CursorPlacement.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// The position in this array is the choice index. It has to agree with the labels in
// CreateControls and with the cases of GeometryOfLayerChoice and LayerChoiceOfGeometry.
constexpr int kLayerChoiceIds[] = {CLayerNewDlg::IDC_POINT, CLayerNewDlg::IDC_LINE, CLayerNewDlg::IDC_POLYGON,
                                   CLayerNewDlg::IDC_TEXT};

}  // namespace

int GeometryOfLayerChoice(int choice) {
  switch (choice) {
    case 0:
      return GEOM_POINT;
    case 1:
      return GEOM_LINE;
    case 2:
      return GEOM_POLYGON;
    case 3:
      return GEOM_TEXT;
    default:
      return 0;
  }
}

int LayerChoiceOfGeometry(int geometry) {
  switch (geometry) {
    case GEOM_POINT:
      return 0;
    case GEOM_LINE:
      return 1;
    case GEOM_POLYGON:
      return 2;
    case GEOM_TEXT:
      return 3;
    default:
      return -1;
  }
}

bool ConfirmNewLayerName(const CPuxDoc* doc, const std::string& name) {
  const std::string base = GetFileBaseName(name.c_str());
  if (!doc || !doc->HasUserLayerNamed(base.c_str())) return true;
  // MB_DEFBUTTON2 puts the default on No, so pressing Enter by itself does not accept a second
  // layer of the same name.
  return vn::AfxMessageBox(FormatMessageText("%s と同じ名前のレイヤがあります。\n同じ名前で作成しますか？"_sj, base.c_str()),
                           vn::MB_YESNO | vn::MB_DEFBUTTON2) == vn::IDYES;
}

CLayerNewDlg::CLayerNewDlg(CPuxDoc* doc, QWidget* parent) : vn::CDialog(IDD, parent), m_pDoc(doc) {}

CLayerNewDlg::~CLayerNewDlg() = default;

void CLayerNewDlg::SetPreset(int geometryChoice, const char* name) {
  m_geometryChoice = geometryChoice;
  // A null name keeps the name already in m_name; the kind is fixed either way.
  if (name) m_name = name;
  m_bPreset = true;
}

bool CLayerNewDlg::SetPreset(const PuxData& source) {
  // The choice follows the geometry alone: a line layer of the road attributes is still a line layer.
  const int choice = LayerChoiceOfGeometry(source.GetGeomType());
  if (choice < 0) return false;
  const std::string name = GetFileBaseName(source.GetPathName().c_str()) + "_1";
  SetPreset(choice, name.c_str());
  return true;
}

void CLayerNewDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(vn::ToQString("レイヤの名称"_sj), this));
  auto* name = new QLineEdit(this);
  name->setMinimumWidth(240);
  RegisterControl(IDC_NAME, name);
  nameRow->addWidget(name, 1);
  layout->addLayout(nameRow);
  auto* kinds = new QGroupBox(vn::ToQString("データの種類"_sj), this);
  auto* kindRow = new QHBoxLayout(kinds);
  const char* labels[] = {"点"_sj, "線"_sj, "面"_sj, "注記"_sj};
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(vn::ToQString(labels[i]), kinds);
    RegisterControl(kLayerChoiceIds[i], radio);
    kindRow->addWidget(radio);
  }
  layout->addWidget(kinds);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CLayerNewDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("ユーザレイヤの作成"_sj));
  // The dialog opens beside the cursor, where the user's attention is.
  adjustSize();
  // The size is adjusted before the move, so that the placement works with the dialog's final
  // size.
  vn::MoveWindowBesideCursor(this, -10, 16);
  SetDlgItemText(IDC_NAME, m_name);
  for (int i = 0; i < 4; ++i) {
    CheckDlgButton(kLayerChoiceIds[i], i == m_geometryChoice);
    // With a preset only the chosen kind stays enabled; without one this line leaves all four
    // buttons as they are.
    if (m_bPreset) EnableDlgItem(kLayerChoiceIds[i], i == m_geometryChoice);
  }
  SetFocusTo(IDC_NAME);
  // By the MFC convention, false says that the focus has already been set, here to the name.
  return false;
}

void CLayerNewDlg::OnOK() {
  const std::string name = GetDlgItemText(IDC_NAME);
  // Starts from the current choice, which therefore stands if no button is checked.
  int choice = m_geometryChoice;
  for (int i = 0; i < 4; ++i) {
    if (IsDlgButtonChecked(kLayerChoiceIds[i])) choice = i;
  }
  if (name.empty()) {
    vn::AfxMessageBox("レイヤ名を入力して下さい。"_sj, vn::MB_OK);
    return;
  }
  // Answering No returns to the open dialog, with m_name and m_geometryChoice still unchanged.
  if (!ConfirmNewLayerName(m_pDoc, name)) return;
  m_name = name;
  m_geometryChoice = choice;
  vn::CDialog::OnOK();
}
