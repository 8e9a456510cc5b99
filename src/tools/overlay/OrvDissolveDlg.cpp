/*
 * Lets the user choose a polygon layer, a merge condition and, for two of the conditions, the
 * fields to compare. The condition is kept in m_mode, and a change of condition or layer goes
 * through OnConditionChanged, which reads the radio buttons, rebuilds the field list and updates
 * the two selection buttons in that order. The ticks in the list are stored as flags in the
 * parameters, with list row r held at index r + 1.
 */
#include "tools/overlay/OrvDissolveDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/lists/CheckListBox.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/orv/GeomOpParams.h"
#include "util/Messages.h"

namespace {

// The position in this array is the condition's number: it is the value of m_mode and the offset
// of the radio button from IDC_MODE0.
constexpr const char* kConditions[4] = {"接しているものすべて（属性は関係なし）", "UserIDが同じ",
                                        "結合CSVのフィールド値が同じ", "属性情報のフィールド値が同じ"};

}  // namespace

// The mode is copied, so switching conditions does not touch params.mode until OnOK accepts.
COrvDissolveDlg::COrvDissolveDlg(CPuxDoc* doc, GeomOpParams& params, QWidget* parent)
    : CGeometryOpDlg(IDD, doc, params, parent), m_mode(params.mode) {}

COrvDissolveDlg::~COrvDissolveDlg() = default;

void COrvDissolveDlg::CreateControls() {
  setWindowTitle(vn::ToQString("ディゾルブ（Dissolve）"_sj));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(vn::ToQString("入力レイヤ"_sj), this));
  auto* layers = new QComboBox(this);
  layers->setMinimumWidth(300);
  RegisterControl(IDC_LAYERS, layers);
  layout->addWidget(layers);
  auto* selected = new QCheckBox(vn::ToQString("選択したデータのみ"_sj), this);
  RegisterControl(IDC_SELECTED, selected);
  layout->addWidget(selected);
  layout->addWidget(new QLabel(vn::ToQString("出力レイヤの名称"_sj), this));
  auto* name = new QLineEdit(this);
  RegisterControl(IDC_NAME, name);
  layout->addWidget(name);
  auto* group = new QGroupBox(vn::ToQString("結合する条件"_sj), this);
  auto* g = new QVBoxLayout(group);
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(vn::ToQString(vn::Utf8ToSjis(kConditions[i])), group);
    // The ids must stay consecutive, since the other methods reach a button as IDC_MODE0 plus the
    // mode.
    RegisterControl(IDC_MODE0 + i, radio);
    g->addWidget(radio);
    connect(radio, &QRadioButton::clicked, this, [this] { OnConditionChanged(); });
  }
  layout->addWidget(group);
  auto* fields = new CheckListBox2(this);
  RegisterControl(IDC_FIELDS, fields);
  layout->addWidget(fields);
  auto* buttons = new QHBoxLayout();
  auto* all = new QPushButton(vn::ToQString("すべて選択"_sj), this);
  RegisterControl(IDC_SELECT_ALL, all);
  auto* none = new QPushButton(vn::ToQString("選択解除"_sj), this);
  RegisterControl(IDC_CLEAR_ALL, none);
  buttons->addWidget(all);
  buttons->addWidget(none);
  layout->addLayout(buttons);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  connect(all, &QPushButton::clicked, this, [this] { OnSelectAll(); });
  connect(none, &QPushButton::clicked, this, [this] { OnClearAll(); });
  // A new layer brings other fields and perhaps no joined CSV, so it takes the same path as a new
  // condition. RefillFieldList also looks after the selection box here.
  connect(layers, &QComboBox::currentIndexChanged, this, [this] { OnConditionChanged(); });
}

void COrvDissolveDlg::ReadControls() {
  // With no button checked, m_mode keeps its value.
  for (int i = 0; i < 4; ++i)
    if (IsDlgButtonChecked(IDC_MODE0 + i)) m_mode = i;
}

bool COrvDissolveDlg::OnInitDialog() {
  InitInputControls(true);
  // A stored mode outside 0 to 3 falls back to 0.
  CheckDlgButton(IDC_MODE0 + (m_mode >= 0 && m_mode < 4 ? m_mode : 0), true);
  ReadControls();
  for (int pass = 0; pass < 2; ++pass) {
    RefillFieldList();
    UpdateSelectButtons();
  }
  return true;
}

void COrvDissolveDlg::OnConditionChanged() {
  ReadControls();
  RefillFieldList();
  UpdateSelectButtons();
}

void COrvDissolveDlg::RefillFieldList() {
  auto* list = Item<CheckListBox2>(IDC_FIELDS);
  if (!list) return;
  // The list is cleared before the layer is looked up, so it is left empty when no layer is
  // chosen.
  list->clear();
  PuxData* layer = ChosenLayer();
  if (!layer) {
    EnableDlgItem(IDC_SELECTED, false);
    EnableDlgItem(IDC_MODE0 + 2, false);
    return;
  }
  // Condition 2 compares joined CSV values and needs joined records. Without them the mode drops
  // to 0 and the buttons are set to match; this must come before the branches below, which fill
  // the list by m_mode.
  if (layer->GetJoinedRecordCount() == 0) {
    if (m_mode == 2) {
      m_mode = 0;
      for (int i = 0; i < 4; ++i) CheckDlgButton(IDC_MODE0 + i, i == 0);
    }
    EnableDlgItem(IDC_MODE0 + 2, false);
  } else {
    EnableDlgItem(IDC_MODE0 + 2, true);
  }
  const bool hasSelection = layer->HasSelection();
  EnableDlgItem(IDC_SELECTED, hasSelection);
  if (!hasSelection) CheckDlgButton(IDC_SELECTED, false);
  // The stored ticks belong to the fields of the last input layer, so they are not shown for
  // another layer.
  const bool lastLayer = layer == m_params.inputLayer;
  if (m_mode == 2) {
    const auto* gen = dynamic_cast<const Gen*>(layer);
    // A layer that is not a Gen has no joined header here, which leaves the list empty.
    m_params.csvFieldNames = gen ? gen->JoinedHeader() : std::vector<std::string>{};
    const std::size_t n = m_params.csvFieldNames.size();
    const bool sameCount = m_params.csvFieldFlags.size() == n;
    // Column 0 is not offered. A header of A, B, C gives the rows B and C, with their flags at
    // indexes 1 and 2.
    for (std::size_t c = 1; c < n; ++c) {
      const int item = list->AddString(m_params.csvFieldNames[c]);
      if (lastLayer && sameCount) list->SetCheck(item, m_params.csvFieldFlags[c] != 0);
    }
    if (!sameCount) m_params.csvFieldFlags.resize(n, 0);
  } else if (m_mode == 3) {
    for (int i = 0; i < kGenAttrTexts; ++i) {
      const int item = list->AddString(GenStandardItemName(i));
      // The flag vector may be shorter than the field list, for instance still empty; rows beyond
      // its end get no stored tick.
      if (lastLayer && static_cast<std::size_t>(i + 1) < m_params.attrFieldFlags.size())
        list->SetCheck(item, m_params.attrFieldFlags[static_cast<std::size_t>(i + 1)] != 0);
    }
  }
}

void COrvDissolveDlg::UpdateSelectButtons() {
  // Conditions 0 and 1 have no fields to tick, and condition 2 has none without a header.
  const bool on = m_mode == 3 || (m_mode == 2 && !m_params.csvFieldNames.empty());
  EnableDlgItem(IDC_SELECT_ALL, on);
  EnableDlgItem(IDC_CLEAR_ALL, on);
}

void COrvDissolveDlg::OnSelectAll() {
  ReadControls();
  if (auto* list = Item<CheckListBox2>(IDC_FIELDS))
    for (int i = 0; i < list->count(); ++i) list->SetCheck(i, true);
}

void COrvDissolveDlg::OnClearAll() {
  if (auto* list = Item<CheckListBox2>(IDC_FIELDS))
    for (int i = 0; i < list->count(); ++i) list->SetCheck(i, false);
}

void COrvDissolveDlg::OnOK() {
  ReadControls();
  PuxData* layer = RequireInputLayer();
  if (!layer) return;
  std::string name = RequireOutputName();
  if (name.empty()) return;
  if (!ConfirmOutputName(name)) return;
  auto* list = Item<CheckListBox2>(IDC_FIELDS);
  bool anyChecked = false;
  // A missing list counts as nothing ticked, so modes 2 and 3 stop at the warnings below and the
  // later uses of `list` are reached only with a list present.
  for (int i = 0; list && i < list->count(); ++i) anyChecked |= list->GetCheck(i);
  if (m_mode == 2 && !anyChecked) {
    ShowWarning("%s", "結合CSVの項目名を選択してください。"_sj);
    return;
  }
  if (m_mode == 3 && !anyChecked) {
    ShowWarning("%s", "属性情報の項目名を選択してください。"_sj);
    return;
  }
  m_params.mode = m_mode;
  // For modes 0 and 1 the reference is bound but not used, so both sets of flags survive for a
  // later run.
  std::vector<int>& flags = m_mode == 2 ? m_params.csvFieldFlags : m_params.attrFieldFlags;
  if (m_mode == 2 || m_mode == 3) {
    // Index 0 has no row, so three rows need four flags and write indexes 1 to 3. The vector grows
    // if needed but is not shortened.
    if (flags.size() < static_cast<std::size_t>(list->count()) + 1) flags.resize(static_cast<std::size_t>(list->count()) + 1, 0);
    for (int i = 0; i < list->count(); ++i) flags[static_cast<std::size_t>(i + 1)] = list->GetCheck(i) ? 1 : 0;
  }
  Accept(layer, name);
}
