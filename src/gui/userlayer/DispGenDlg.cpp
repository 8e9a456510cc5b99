/*
 * Edits how user layers are drawn, for one layer in CDispGenDlg and for several at once in
 * CDispGenGrpDlg. There is no confirming step: each handler copies a layer's settings, changes the
 * copy from the controls, stores it and invalidates the view if the layer's setter returned true.
 * The single dialog also chooses the label text, so its source radios refill the item list before
 * the selection is stored. The group dialog shows differing values as a third check state and
 * leaves those settings alone until the user decides them.
 */
#include "gui/userlayer/DispGenDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>
#include <memory>
#include <string>

#include "controls/CharSetDlg.h"
#include "controls/ScaleCombo.h"
#include "gui/layer/DisplayView.h"
#include "gui/userlayer/FieldDispDlg.h"
#include "layer/PuxData.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/text/TextUtil.h"
#include "view/track/GeomKind.h"

namespace {

// The order matters: the list index is stored as the label item. The ten names take 0 to 9, which
// leaves 10 to mean the combined expression.
const char* const kAttributeNames[10] = {"UserID", "タイトル", "キーワード", "登録日", "登録者",
                                         "内容",   "画像ファイル", "リンクファイル", "備考", "更新日"};

// The label item and table column a geometry kind uses; both null for annotations.
struct LabelFields {
  // These point into the VectorDispInfo given to LabelFieldsOf, so writing through them changes
  // that object and they must not outlive it. They are either both set or both null, so testing
  // item is enough.
  int* item = nullptr;
  int* column = nullptr;
};

LabelFields LabelFieldsOf(VectorDispInfo& d, int geom) {
  switch (geom) {
    case GEOM_POINT: return {&d.pointLabelItem, &d.pointTableColumn};
    case GEOM_LINE: return {&d.lineLabelItem, &d.lineTableColumn};
    case GEOM_POLYGON: return {&d.polygonLabelItem, &d.polygonTableColumn};
    default: return {};
  }
}

void CopyExpression(char (&dest)[256], const std::string& text) {
  // Clearing the whole buffer first leaves no bytes of a longer earlier expression behind, and the
  // limit of 255 reserves the last byte for the terminator.
  std::memset(dest, 0, sizeof dest);
  CopyTruncatedMbcs(dest, text.c_str(), 255);
}

// One "縮尺による表示制御" row: the check, the two lists and their captions.
void AddScaleRow(vn::CDialog* dlg, QGridLayout* grid, int row, int checkId, const char* caption, int minId, int maxId) {
  // Only the check and lists are created and registered here; the dialog looks them up by id later
  // to connect and fill them.
  auto* check = new QCheckBox(vn::ToQString(caption), dlg);
  dlg->RegisterControl(checkId, check);
  grid->addWidget(check, row, 0);
  auto* min = new QComboBox(dlg);
  auto* max = new QComboBox(dlg);
  min->setEditable(true);
  max->setEditable(true);
  dlg->RegisterControl(minId, min);
  dlg->RegisterControl(maxId, max);
  grid->addWidget(min, row, 1);
  grid->addWidget(new QLabel(vn::ToQString("～"_sj), dlg), row, 2);
  grid->addWidget(max, row, 3);
}

// Row 0 takes the captions, so the rows added by AddScaleRow start at 1.
QGridLayout* ScaleGroup(vn::CDialog* dlg, QVBoxLayout* layout) {
  auto* group = new QGroupBox(vn::ToQString("縮尺による表示制御"_sj), dlg);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(vn::ToQString("最小縮尺（分母）"_sj), dlg), 0, 1);
  grid->addWidget(new QLabel(vn::ToQString("最大縮尺（分母）"_sj), dlg), 0, 3);
  layout->addWidget(group);
  return grid;
}

}  // namespace

// Gives the index into elementFlags for a geometry kind. Callers must test for -1 before indexing,
// as a kind not listed here has no flag word.
int DisplayFlagWord(int geom) {
  switch (geom) {
    case GEOM_POINT: return VDI_POINT;
    case GEOM_LINE: return VDI_LINE;
    case GEOM_POLYGON: return VDI_POLYGON;
    case GEOM_TEXT: return VDI_TEXT;
    default: return -1;
  }
}

// Polygons switch their two low bits together, other kinds just VDF_SHAPE; all remaining bits
// survive. For a polygon, 8 switched on becomes 11, and 11 switched off becomes 8 again.
int SwitchShapes(int flags, int geom, bool on) {
  const int bits = geom == GEOM_POLYGON ? 3 : VDF_SHAPE;
  return on ? flags | bits : flags & ~bits;
}

// Switching on adds one bit, but switching off keeps only the low three and clears everything
// above them: 11 becomes 3.
int SwitchLabels(int flags, bool on) { return on ? flags | VDF_LABEL : flags & 7; }

// ---- CDispGenDlg ---------------------------------------------------------------------------------------------

CDispGenDlg::CDispGenDlg(DisplayView* view, PuxData* layer, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pView(view), m_pLayer(layer) {}

// The handlers hang on clicked and activated, which Qt emits for user actions and not for
// setChecked or setCurrentIndex. Code that changes the selection itself must therefore call the
// handler too, as OnExpression does.
void CDispGenDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* show = new QGroupBox(vn::ToQString("表示"_sj), this);
  auto* showRow = new QHBoxLayout(show);
  auto check = [this](int id, const char* text, QBoxLayout* row) {
    auto* box = new QCheckBox(vn::ToQString(text), this);
    RegisterControl(id, box);
    row->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [this] { OnChange(); });
  };
  check(IDC_SHAPES, "形状"_sj, showRow);
  check(IDC_LABELS, "属性"_sj, showRow);
  auto* font = new QPushButton(vn::ToQString("文字設定"_sj), this);
  font->setAutoDefault(false);
  RegisterControl(IDC_FONT, font);
  showRow->addWidget(font);
  connect(font, &QPushButton::clicked, this, [this] { OnFont(); });
  layout->addWidget(show);

  auto* source = new QGroupBox(vn::ToQString("属性値"_sj), this);
  auto* sourceGrid = new QGridLayout(source);
  auto* table = new QRadioButton(vn::ToQString("結合CSV"_sj), source);
  auto* attributes = new QRadioButton(vn::ToQString("属性情報"_sj), source);
  RegisterControl(IDC_TABLE, table);
  RegisterControl(IDC_ATTRIBUTES, attributes);
  sourceGrid->addWidget(table, 0, 0);
  sourceGrid->addWidget(attributes, 0, 1);
  connect(table, &QRadioButton::clicked, this, [this] { OnSource(); });
  connect(attributes, &QRadioButton::clicked, this, [this] { OnSource(); });
  auto* item = new QComboBox(source);
  RegisterControl(IDC_LABEL_ITEM, item);
  sourceGrid->addWidget(item, 1, 0, 1, 2);
  connect(item, &QComboBox::activated, this, [this] { OnChange(); });
  auto* expression = new QPushButton(vn::ToQString("複数項目の表示"_sj), source);
  expression->setAutoDefault(false);
  RegisterControl(IDC_EXPRESSION, expression);
  connect(expression, &QPushButton::clicked, this, [this] { OnExpression(); });
  sourceGrid->addWidget(expression, 2, 0, 1, 2);
  layout->addWidget(source);

  QGridLayout* scale = ScaleGroup(this, layout);
  AddScaleRow(this, scale, 1, IDC_SHAPE_LIMIT, "形状"_sj, IDC_SHAPE_MIN, IDC_SHAPE_MAX);
  AddScaleRow(this, scale, 2, IDC_LABEL_LIMIT, "属性"_sj, IDC_LABEL_MIN, IDC_LABEL_MAX);
  // AddScaleRow makes no connections, so the two limit checks are connected here; the denominator
  // lists get theirs in OnInitDialog.
  for (int id : {IDC_SHAPE_LIMIT, IDC_LABEL_LIMIT}) {
    connect(Item<QCheckBox>(id), &QCheckBox::clicked, this, [this] { OnChange(); });
  }
}

bool CDispGenDlg::OnInitDialog() {
  if (!m_pLayer) return true;
  // While this is set OnSource and OnChange return at once, so half-filled controls cannot be
  // written back to the layer.
  m_loading = true;
  setWindowTitle(vn::ToQString(m_pLayer->GetName()));
  const VectorDispInfo& disp = m_pLayer->GetDisplaySettings();
  m_geom = m_pLayer->GetGeomType();
  // Any value other than 0 counts as the attribute source.
  int source = disp.labelSource == 0 ? 0 : 1;
  const auto* gen = dynamic_cast<const Gen*>(m_pLayer);
  if (gen && gen->HasDbfTable()) {
    // A layer with its own DBF table uses the first radio for that table, under another caption,
    // and needs no joined CSV.
    SetDlgItemText(IDC_TABLE, "DBFデータ"_sj);
  } else if (m_pLayer->GetJoinedRecordCount() == 0) {
    EnableDlgItem(IDC_TABLE, false);
    // With no joined records the table source is disabled and the attributes are selected, even if
    // the layer had stored 0.
    source = 1;
  }
  CheckDlgButton(source == 0 ? IDC_TABLE : IDC_ATTRIBUTES, true);
  const int word = DisplayFlagWord(m_geom);
  // An unknown kind reads as no flags set instead of indexing with -1.
  const int flags = word >= 0 ? disp.elementFlags[word] : 0;
  // A polygon layer counts as shown only with both low bits set; 1 or 2 alone leaves the box
  // unchecked.
  CheckDlgButton(IDC_SHAPES, m_geom == GEOM_POLYGON ? (flags & 3) == 3 : (flags & VDF_SHAPE) != 0);
  CheckDlgButton(IDC_LABELS, (flags & VDF_LABEL) != 0);
  if (m_geom == GEOM_TEXT) ShowDlgItem(IDC_FONT, false);
  CheckDlgButton(IDC_SHAPE_LIMIT, disp.shapeScaleLimit != 0);
  CheckDlgButton(IDC_LABEL_LIMIT, disp.labelScaleLimit != 0);
  m_loading = false;
  // Fills the label list now that loading is over. This also stores the settings, so a source
  // forced to 1 above reaches the layer as soon as the dialog opens.
  OnSource();
  const struct {
    int id;
    double VectorDispInfo::*field;
  } scales[] = {{IDC_SHAPE_MIN, &VectorDispInfo::shapeMinScaleDenom},
                {IDC_SHAPE_MAX, &VectorDispInfo::shapeMaxScaleDenom},
                {IDC_LABEL_MIN, &VectorDispInfo::labelMinScaleDenom},
                {IDC_LABEL_MAX, &VectorDispInfo::labelMaxScaleDenom}};
  for (const auto& s : scales) {
    auto* combo = Item<QComboBox>(s.id);
    FillScaleDenominatorCombo(combo);
    ShowScaleDenominator(combo, disp.*s.field);
    // Bound last, after the list is filled and its value shown. The field pointer is captured by
    // value because the table is local, and the settings are read afresh on each call so that
    // changes made since through other controls are kept.
    BindScaleDenominatorCombo(combo, [this, field = s.field](double value) {
      VectorDispInfo changed = m_pLayer->GetDisplaySettings();
      changed.*field = value;
      Store(changed);
    });
  }
  return true;
}

// The view may be null, but the layer may not: callers check it first.
void CDispGenDlg::Store(const VectorDispInfo& disp) {
  if (m_pLayer->SetDisplaySettings(disp) && m_pView) m_pView->InvalidateLayerForSettings(m_pLayer);
}

// Rebuilds the item list for the chosen source, selects the entry the layer has stored and saves
// the new source. In both cases the plain fields come first and m_fieldCount is their number, so
// an entry at or beyond that index is the expression.
void CDispGenDlg::OnSource() {
  if (m_loading || !m_pLayer) return;
  auto* list = Item<QComboBox>(IDC_LABEL_ITEM);
  list->clear();
  VectorDispInfo disp = m_pLayer->GetDisplaySettings();
  disp.labelSource = Source();
  const LabelFields fields = LabelFieldsOf(disp, m_geom);
  int* item = fields.item;
  int* column = fields.column;
  int selected = -1;
  if (disp.labelSource == 1) {
    for (const char* name : kAttributeNames) list->addItem(vn::ToQString(vn::Utf8ToSjis(name)));
    m_fieldCount = 10;
    if (disp.attrLabelExpr[0]) list->addItem(vn::ToQString(disp.attrLabelExpr));
    if (item) selected = *item;
  } else {
    m_fieldCount = 0;
    // Column names until the layer has no more; the bound keeps a broken table from running away.
    for (int n = 0; n < 100000; ++n) {
      const char* name = m_pLayer->GetFieldName(1, n);
      if (!name) break;
      list->addItem(vn::ToQString(name));
      ++m_fieldCount;
    }
    if (disp.tableLabelExpr[0]) list->addItem(vn::ToQString(disp.tableLabelExpr));
    // Item 10 marks the expression here too, though its place in the list depends on the table:
    // with 4 columns it is index 4. Otherwise the column number is the index.
    if (item) selected = *item == 10 ? m_fieldCount : (column ? *column : -1);
  }
  // A stored index the list no longer reaches, such as a column beyond the present table or an
  // expression that is empty, shows as no selection.
  list->setCurrentIndex(selected >= 0 && selected < list->count() ? selected : -1);
  Store(disp);
}

// Takes over the state of all checks and the label list, whichever control was used. The scale
// denominators are not read here, so they pass through from the copied settings.
void CDispGenDlg::OnChange() {
  if (m_loading || !m_pLayer) return;
  VectorDispInfo disp = m_pLayer->GetDisplaySettings();
  disp.labelSource = Source();
  const int word = DisplayFlagWord(m_geom);
  if (word >= 0) {
    disp.elementFlags[word] = SwitchShapes(disp.elementFlags[word], m_geom, IsDlgButtonChecked(IDC_SHAPES));
    disp.elementFlags[word] = SwitchLabels(disp.elementFlags[word], IsDlgButtonChecked(IDC_LABELS));
  }
  const LabelFields fields = LabelFieldsOf(disp, m_geom);
  int* item = fields.item;
  int* column = fields.column;
  const int index = GetCurSel(IDC_LABEL_ITEM);
  // With nothing selected the stored label item and column stay as they are.
  if (item && index >= 0) {
    const std::string text = GetItemText(IDC_LABEL_ITEM, index);
    // For a table of 4 columns, index 2 is stored as item 0 with column 2, while index 4 is stored
    // as item 10 with column 0 and its text as the expression.
    if (disp.labelSource == 1) {
      *item = index;
      if (index == 10) CopyExpression(disp.attrLabelExpr, text);
    } else if (index < m_fieldCount) {
      *item = 0;
      *column = index;
    } else {
      *item = 10;
      *column = 0;
      CopyExpression(disp.tableLabelExpr, text);
    }
  }
  disp.shapeScaleLimit = IsDlgButtonChecked(IDC_SHAPE_LIMIT) ? 1 : 0;
  disp.labelScaleLimit = IsDlgButtonChecked(IDC_LABEL_LIMIT) ? 1 : 0;
  Store(disp);
}

// The new expression reaches the layer through the list: it is appended as the last entry,
// selected, and then read back by OnChange. Layers that are not a Gen have no expression dialog,
// and cancelling changes nothing.
void CDispGenDlg::OnExpression() {
  auto* gen = dynamic_cast<Gen*>(m_pLayer);
  if (!gen) return;
  std::unique_ptr<CFieldDispDlg> dialog;
  if (gen->HasDbfTable()) {
    dialog = std::make_unique<CFieldDispGenExDlg>(gen);
  } else {
    dialog = std::make_unique<CFieldDispGenDlg>(gen);
  }
  if (dialog->DoModal() != vn::IDOK) return;
  auto* list = Item<QComboBox>(IDC_LABEL_ITEM);
  // One expression item at most: the new one replaces the one before.
  if (list->count() > m_fieldCount) list->removeItem(list->count() - 1);
  list->addItem(vn::ToQString(dialog->Expression()));
  list->setCurrentIndex(list->count() - 1);
  // Selecting by code does not emit activated, so the change has to be stored by an explicit call.
  OnChange();
}

void CDispGenDlg::OnFont() { EditLayerLabelFont(m_pView, *m_pLayer, this); }

// ---- CDispGenGrpDlg ------------------------------------------------------------------------------------------

CDispGenGrpDlg::CDispGenGrpDlg(DisplayView* view, std::vector<PuxData*> members, const char* caption, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pView(view), m_members(std::move(members)), m_caption(caption ? caption : "") {}

void CDispGenGrpDlg::CreateControls() {
  setWindowTitle(vn::ToQString("ユーザレイヤ"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* show = new QGroupBox(vn::ToQString("表示"_sj), this);
  auto* showRow = new QHBoxLayout(show);
  auto* scale = new QGroupBox(vn::ToQString("縮尺による表示制御"_sj), this);
  auto* scaleRow = new QHBoxLayout(scale);
  const struct {
    int id;
    const char* text;
    QHBoxLayout* row;
  } boxes[] = {{IDC_SHAPES, "形状"_sj, showRow},
               {IDC_LABELS, "属性"_sj, showRow},
               {IDC_SHAPE_LIMIT, "形状"_sj, scaleRow},
               {IDC_LABEL_LIMIT, "属性"_sj, scaleRow}};
  // All four boxes share one handler, which reads every box again and so need not know which was
  // clicked.
  for (const auto& b : boxes) {
    auto* box = new QCheckBox(vn::ToQString(b.text), this);
    RegisterControl(b.id, box);
    b.row->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [this] { OnCheck(); });
  }
  auto* font = new QPushButton(vn::ToQString("文字設定"_sj), this);
  font->setAutoDefault(false);
  RegisterControl(IDC_FONT, font);
  showRow->addWidget(font);
  connect(font, &QPushButton::clicked, this, [this] { OnFont(); });
  layout->addWidget(show);
  layout->addWidget(scale);
}

// Collects the values of all members before setting a box: if two layers have labels on and one
// has them off, the label box becomes partially checked. A box for which no member had a value, as
// in an empty group, ends up unchecked.
bool CDispGenGrpDlg::OnInitDialog() {
  if (!m_caption.empty()) setWindowTitle(vn::ToQString(m_caption));
  // Per box: seen on, seen off.
  bool on[4] = {}, off[4] = {};
  for (PuxData* layer : m_members) {
    const VectorDispInfo& disp = layer->GetDisplaySettings();
    const int geom = layer->GetGeomType();
    const int word = DisplayFlagWord(geom);
    // Annotation layers have no say in the shape and label boxes, but their scale limits are
    // counted below.
    if (word >= 0 && geom != GEOM_TEXT) {
      const int flags = disp.elementFlags[word];
      // Either polygon bit is enough here, whereas the single-layer dialog asks for both.
      const bool shapes = geom == GEOM_POLYGON ? (flags & 3) != 0 : (flags & VDF_SHAPE) != 0;
      (shapes ? on[0] : off[0]) = true;
      ((flags & VDF_LABEL) ? on[1] : off[1]) = true;
    }
    (disp.shapeScaleLimit ? on[2] : off[2]) = true;
    (disp.labelScaleLimit ? on[3] : off[3]) = true;
  }
  const int ids[4] = {IDC_SHAPES, IDC_LABELS, IDC_SHAPE_LIMIT, IDC_LABEL_LIMIT};
  for (int i = 0; i < 4; ++i) {
    auto* box = Item<QCheckBox>(ids[i]);
    if (on[i] && off[i]) {
      box->setTristate(true);
      box->setCheckState(Qt::PartiallyChecked);
    } else {
      box->setChecked(on[i]);
    }
  }
  return true;
}

void CDispGenGrpDlg::OnCheck() {
  Qt::CheckState state[4];
  const int ids[4] = {IDC_SHAPES, IDC_LABELS, IDC_SHAPE_LIMIT, IDC_LABEL_LIMIT};
  for (int i = 0; i < 4; ++i) {
    auto* box = Item<QCheckBox>(ids[i]);
    state[i] = box->checkState();
    // A mixed box goes to checked on its first click. Dropping the third state then makes further
    // clicks alternate between on and off, so the user cannot return to mixed.
    if (state[i] != Qt::PartiallyChecked) box->setTristate(false);
  }
  for (PuxData* layer : m_members) {
    // Each member starts from its own settings, so whatever the boxes do not cover, such as label
    // items and denominators, stays different from layer to layer.
    VectorDispInfo disp = layer->GetDisplaySettings();
    const int geom = layer->GetGeomType();
    const int word = DisplayFlagWord(geom);
    if (word >= 0 && geom != GEOM_TEXT) {
      // A reference into the copy, so both switches below act on the same word and the second sees
      // the result of the first.
      int& flags = disp.elementFlags[word];
      // A box still partially checked is skipped, so clicking one box does not level out the
      // others.
      if (state[0] != Qt::PartiallyChecked) flags = SwitchShapes(flags, geom, state[0] == Qt::Checked);
      if (state[1] != Qt::PartiallyChecked) flags = SwitchLabels(flags, state[1] == Qt::Checked);
    }
    if (state[2] != Qt::PartiallyChecked) disp.shapeScaleLimit = state[2] == Qt::Checked ? 1 : 0;
    if (state[3] != Qt::PartiallyChecked) disp.labelScaleLimit = state[3] == Qt::Checked ? 1 : 0;
    if (layer->SetDisplaySettings(disp) && m_pView) m_pView->InvalidateLayerForSettings(layer);
  }
}

// Gives every member the same font, annotation layers included, and invalidates only those whose
// setter returned true.
void CDispGenGrpDlg::StoreFont(const FontRecord& font) {
  for (PuxData* layer : m_members) {
    if (layer->SetLabelFont(font) && m_pView) m_pView->InvalidateLayerForSettings(layer);
  }
}

void CDispGenGrpDlg::OnFont() {
  // The first member is needed below, and front() on an empty vector is undefined.
  if (m_members.empty()) return;
  PuxData* first = m_members.front();
  // The dialog starts from the first member's font. Its callbacks store for the whole group, and
  // the one without an argument gives all members the default font of the first, not each its own.
  // Capturing this and first is sound because DoModal returns before either goes away.
  CCharSetDlg dlg(&first->GetLabelFont(), false, false,
                  CharSetOwner{[this](const FontRecord& font) { StoreFont(font); },
                               [this, first] { StoreFont(LayerDefaultLabelFont(*first)); }},
                  this);
  dlg.DoModal();
}
