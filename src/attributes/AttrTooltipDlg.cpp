/*
 * Lets the user edit the tooltip record of one layer at a time, with the controls as a view on
 * that record. Refill copies the record into the controls and Store copies the controls back; the
 * click and choice handlers lead to one or the other. m_source says which half of the record,
 * attribute items or table columns, the rows stand for, so it must be right before either runs.
 * m_layers follows the order of the layer list, so a list position is also an index into it.
 */
#include "attributes/AttrTooltipDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/windows/CursorPlacement.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "styling/TooltipSettings.h"
#include "userlayer/Gen.h"

namespace {

// DBF field names are asked for one by one; a table has far fewer.
constexpr int kTooltipDbfFieldLimit = 4096;

// The source-1 items of a layer: the DBF fields of a Shapefile-backed layer, else every header column of the
// joined table (the key column first).
std::vector<std::string> TooltipTableItems(const PuxData& layer) {
  std::vector<std::string> items;
  const auto* gen = dynamic_cast<const Gen*>(&layer);
  if (!gen) return items;
  if (gen->HasDbfTable()) {
    // The first null name ends the list; the limit only stops the loop if no null ever comes.
    for (int i = 0; i < kTooltipDbfFieldLimit; ++i) {
      const char* name = gen->GetFieldName(1, i);
      if (!name) break;
      items.emplace_back(name);
    }
    return items;
  }
  return gen->JoinedHeader();
}

// A joined table counts only when it has records: a header without rows leaves the table source
// disabled.
bool HasTooltipTable(const PuxData& layer) {
  const auto* gen = dynamic_cast<const Gen*>(&layer);
  return (gen && gen->HasDbfTable()) || layer.GetJoinedRecordCount() > 0;
}

}  // namespace

CAttrTooltipDlg::CAttrTooltipDlg(CPuxDoc* doc, QWidget* parent) : vn::CDialog(IDD, parent), m_pDoc(doc) {
  setWindowTitle(vn::ToQString("情報ツールチップの設定"_sj));
}

CAttrTooltipDlg::~CAttrTooltipDlg() = default;

void CAttrTooltipDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(vn::ToQString("レイヤ："_sj), this));
  auto* layerCombo = new QComboBox(this);
  layerCombo->setMinimumContentsLength(24);
  RegisterControl(IDC_LAYER, layerCombo);
  top->addWidget(layerCombo, 1);
  layout->addLayout(top);

  auto* sources = new QHBoxLayout;
  auto* attr = new QRadioButton(vn::ToQString("属性情報"_sj), this);
  auto* table = new QRadioButton(vn::ToQString("結合CSV"_sj), this);
  auto* group = new QButtonGroup(this);
  group->addButton(attr, 0);
  group->addButton(table, 1);
  RegisterControl(IDC_SOURCE_ATTR, attr);
  RegisterControl(IDC_SOURCE_TABLE, table);
  sources->addWidget(attr);
  sources->addWidget(table);
  sources->addStretch(1);
  layout->addLayout(sources);

  auto* frame = new QGroupBox(vn::ToQString("表示項目"_sj), this);
  auto* grid = new QGridLayout(frame);
  for (int k = 0; k < kRows; ++k) {
    auto* tick = new QCheckBox(frame);
    auto* item = new QComboBox(frame);
    item->setMinimumContentsLength(20);
    RegisterControl(IDC_TICK_FIRST + k, tick);
    RegisterControl(IDC_ITEM_FIRST + k, item);
    grid->addWidget(tick, k, 0);
    grid->addWidget(item, k, 1);
    // The row number is captured by value, because k is gone when the click comes. Qt does not
    // emit clicked or activated for setChecked or setCurrentIndex, so filling the rows does not
    // store them.
    connect(tick, &QCheckBox::clicked, this, [this, k] { OnClickTick(k); });
    connect(item, &QComboBox::activated, this, [this, k] { OnSelchangeItem(k); });
  }
  layout->addWidget(frame);
  layout->addWidget(new QLabel(vn::ToQString("注） 表示できる最大文字数は79（半角）です。"_sj), this));

  connect(layerCombo, &QComboBox::activated, this, [this] { OnSelchangeLayer(); });
  connect(attr, &QRadioButton::clicked, this, [this] { OnClickSource(0); });
  connect(table, &QRadioButton::clicked, this, [this] { OnClickSource(1); });
}

bool CAttrTooltipDlg::OnInitDialog() {
  vn::MoveWindowBesideCursor(this, -80, 0);

  m_layers.clear();
  auto* combo = Item<QComboBox>(IDC_LAYER);
  combo->clear();
  const PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  int selected = -1;
  if (m_pDoc) {
    for (PuxData* layer : m_pDoc->UserLayers()) {
      if (layer->IsGroup()) continue;
      // Taken before the push, the size is the position this layer is about to get: with two
      // layers already listed it is 2. Groups are skipped, so positions in UserLayers() would not
      // fit.
      if (layer == edit) selected = static_cast<int>(m_layers.size());
      m_layers.push_back(layer);
      combo->addItem(vn::ToQString(layer->GetName()));
    }
  }
  // Stays -1 without an edit layer or when that layer is not listed; Refill then shows an empty
  // dialog.
  combo->setCurrentIndex(selected);
  if (const PuxData* layer = SelectedLayer()) m_source = layer->GetTooltipSettings().source != 0 ? 1 : 0;
  Refill();
  return true;
}

PuxData* CAttrTooltipDlg::SelectedLayer() const {
  const int i = GetCurSel(IDC_LAYER);
  return i >= 0 && i < static_cast<int>(m_layers.size()) ? m_layers[static_cast<std::size_t>(i)] : nullptr;
}

// Clears the rows first, so that without a layer nothing of the previous one remains.
void CAttrTooltipDlg::Refill() {
  const PuxData* layer = SelectedLayer();
  for (int k = 0; k < kRows; ++k) {
    Item<QComboBox>(IDC_ITEM_FIRST + k)->clear();
    CheckDlgButton(IDC_TICK_FIRST + k, false);
  }
  if (!layer) {
    CheckDlgButton(IDC_SOURCE_ATTR, false);
    CheckDlgButton(IDC_SOURCE_TABLE, false);
    return;
  }
  const auto* gen = dynamic_cast<const Gen*>(layer);
  const bool dbf = gen && gen->HasDbfTable();
  SetDlgItemText(IDC_SOURCE_TABLE, dbf ? "DBFデータ"_sj : "CSVデータ"_sj);
  const bool table = HasTooltipTable(*layer);
  EnableDlgItem(IDC_SOURCE_TABLE, table);
  // The fallback changes the dialog only; the layer's record keeps its source until a handler
  // stores it.
  if (!table) m_source = 0;
  CheckDlgButton(IDC_SOURCE_ATTR, m_source == 0);
  CheckDlgButton(IDC_SOURCE_TABLE, m_source == 1);

  const TooltipSettings& tip = layer->GetTooltipSettings();
  std::vector<std::string> items;
  if (m_source == 1) {
    items = TooltipTableItems(*layer);
  } else {
    for (int i = 0; i < kTooltipAttrItems; ++i) items.emplace_back(TooltipAttrItemName(i));
  }
  for (int k = 0; k < kRows; ++k) {
    const int id = IDC_ITEM_FIRST + k;
    for (const std::string& item : items) AddString(id, item);
    const int chosen = m_source == 1 ? tip.tableColumn[k] : tip.attrItem[k];
    // A stored item beyond the present list shows as no choice: column 12 of a table with 8
    // columns gives -1.
    SetCurSel(id, chosen >= 0 && chosen < static_cast<int>(items.size()) ? chosen : -1);
    CheckDlgButton(IDC_TICK_FIRST + k, (m_source == 1 ? tip.tableOn[k] : tip.attrOn[k]) != 0);
  }
}

void CAttrTooltipDlg::Store() {
  PuxData* layer = SelectedLayer();
  if (!layer) return;
  // Starts from a copy of the whole record, so the choices of the source not shown survive the
  // write.
  TooltipSettings tip = layer->GetTooltipSettings();
  tip.source = m_source;
  for (int k = 0; k < kRows; ++k) {
    const int item = GetCurSel(IDC_ITEM_FIRST + k);
    bool ticked = IsDlgButtonChecked(IDC_TICK_FIRST + k);
    if (item < 0 && ticked) {
      // A row without an item shows nothing: it is stored, and shown, as not ticked.
      ticked = false;
      CheckDlgButton(IDC_TICK_FIRST + k, false);
    }
    if (m_source == 1) {
      tip.tableOn[k] = ticked ? 1 : 0;
      tip.tableColumn[k] = item;
    } else {
      tip.attrOn[k] = ticked ? 1 : 0;
      tip.attrItem[k] = item;
    }
  }
  tip.RecomputeEnabled();
  layer->SetTooltipSettings(tip);
}

// Nothing has to be saved for the layer being left, since its changes were stored as they were
// made.
void CAttrTooltipDlg::OnSelchangeLayer() {
  if (const PuxData* layer = SelectedLayer()) m_source = layer->GetTooltipSettings().source != 0 ? 1 : 0;
  Refill();
}

void CAttrTooltipDlg::OnClickSource(int source) {
  m_source = source != 0 ? 1 : 0;
  PuxData* layer = SelectedLayer();
  if (!layer) return;
  TooltipSettings tip = layer->GetTooltipSettings();
  if (tip.source == m_source) return;
  // Store must not be used here: the rows still show the old source's items, and m_source already
  // names the new one, so their positions would land in the wrong half. Only the source is
  // written, then Refill loads its rows.
  tip.source = m_source;
  tip.RecomputeEnabled();
  layer->SetTooltipSettings(tip);
  Refill();
}

// The row is not needed, as Store writes them all.
void CAttrTooltipDlg::OnClickTick(int row) {
  (void)row;
  Store();
}

void CAttrTooltipDlg::OnSelchangeItem(int row) {
  // The tick has to be set before Store, which reads it back from the control.
  CheckDlgButton(IDC_TICK_FIRST + row, true);
  Store();
}
