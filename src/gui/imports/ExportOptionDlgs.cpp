/*
 * Collects the options of the KML and GPX exports in three dialogs that edit a structure owned by
 * the caller. The KML dialog loads the options in OnInitDialog and writes them back through
 * StoreOptions; its extension for layers with a dBase table adds a field list and a choice of
 * where the names come from. The GPX dialog keeps a working mapping from GPX elements to attribute
 * texts, which starts from defaults for the chosen output and is copied to the caller on OK. A
 * null options pointer leaves the dialogs usable but stores nothing.
 */
#include "gui/imports/ExportOptionDlgs.h"

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/lists/CheckListBox.h"
#include "controls/ColorButton.h"
#include "formats/shapefile/Dbase.h"
#include "layer/KmlExportOptions.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenRecords.h"

namespace {

// Indexed by the GPX_* item numbers in FillRows, so the order must follow those constants.
const char* const kGpxElementNames[] = {"name", "cmt", "desc", "type", "ele", "time", "sym", "speed", "number"};

// The numbers are the attribute text indices used by the GPX mapping and, through KmlItemName, by
// the KML items.
const char* GpxAttributeName(int index) {
  switch (index) {
    case 0: return "タイトル"_sj;
    case 1: return "登録日"_sj;
    case 2: return "登録者"_sj;
    case 3: return "キーワード"_sj;
    case 4: return "内容"_sj;
    case 5: return "画像ファイル"_sj;
    case 6: return "リンクファイル"_sj;
    case 7: return "備考"_sj;
    case 8: return "更新日"_sj;
    default: return "";
  }
}

// Pairs a GPX element with the attribute text it starts with.
struct GpxDefaultRow {
  int item;
  int attribute;  // -1 none
};

// The element rows of a kind, in the dialog's order, with the attribute each starts mapped to.
std::vector<GpxDefaultRow> GpxRowsOfKind(int kind) {
  // ChooseOutput forms these kinds: 8, 9 and 10 are waypoints, route and track of a layer that is
  // not a line layer, 11 and 12 are route and track of a line layer. An unknown kind gives no
  // rows.
  switch (kind) {
    case 8:
    case 9:
      return {{GPX_NAME, 0}, {GPX_CMT, -1}, {GPX_DESC, 4}, {GPX_TYPE, -1},
              {GPX_SYM, 2},  {GPX_ELE, 3},  {GPX_TIME, 7}};
    case 10: return {{GPX_ELE, 3}, {GPX_TIME, 7}, {GPX_SPEED, 4}};
    case 11:
    case 12: return {{GPX_NAME, 0}, {GPX_CMT, -1}, {GPX_DESC, 4}, {GPX_TYPE, 2}, {GPX_NUMBER, 3}};
    default: return {};
  }
}

QTreeWidget* GpxNewList(QWidget* parent, const char* first, int firstWidth, const char* second, int secondWidth) {
  auto* list = new QTreeWidget(parent);
  list->setRootIsDecorated(false);
  list->setColumnCount(2);
  list->setHeaderLabels({vn::ToQString(first), vn::ToQString(second)});
  list->setColumnWidth(0, firstWidth * 2);
  list->setColumnWidth(1, secondWidth * 2);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setStyleSheet("QTreeView::item { border: 1px solid #d0d0d0; }");
  list->setMinimumHeight(170);
  return list;
}

// The current item can remain after the selection is cleared, so it counts only while it is
// selected; otherwise the result is -1.
int GpxSelectedRow(const QTreeWidget* list) {
  const QTreeWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

// The seven description items of the KML export, in the options' order.
const char* KmlItemName(int i) {
  // Leaves out the image file and link file texts, 5 and 6, so item 5 is attribute 7. The index
  // must be 0 to 6, as it is not checked here.
  static const int kAttr[] = {0, 1, 2, 3, 4, 7, 8};
  return GpxAttributeName(kAttr[i]);
}

// The position here is the index in the image size list, so OnInitDialog and StoreOptions must use
// the same order.
const int kKmlImageSizes[] = {160, 240, 320, 640, 800, 1024, 1280, 1600};

}  // namespace

CExportKmlDlg::CExportKmlDlg(KmlExportOptions* options, bool pointLayer, QWidget* parent)
    : CExportKmlDlg(IDD, options, pointLayer, parent) {}

// The template id is a parameter so that a derived dialog can hand in one while sharing the rest.
CExportKmlDlg::CExportKmlDlg(int templateId, KmlExportOptions* options, bool pointLayer, QWidget* parent)
    : vn::CDialog(templateId, parent), m_options(options), m_point(pointLayer) {}

CExportKmlDlg::~CExportKmlDlg() = default;

void CExportKmlDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(vn::ToQString("名前"_sj), this), 0, 0);
  auto* name = new QComboBox(this);
  RegisterControl(IDC_NAME_ITEM, name);
  grid->addWidget(name, 0, 1);
  const char* labels[] = {"ラベルの色"_sj, "ラベルのサイズ"_sj, "記号サイズ"_sj};
  auto* colour = new ColorButton(this);
  auto* labelScale = new QLineEdit(this);
  auto* iconScale = new QLineEdit(this);
  // Runs parallel to the labels above: entry i of both goes to grid row 1 + i.
  QWidget* fields[] = {colour, labelScale, iconScale};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(vn::ToQString(labels[i]), this);
    RegisterControl(IDC_LABEL_FIRST + i, label);
    grid->addWidget(label, 1 + i, 0);
    grid->addWidget(fields[i], 1 + i, 1);
  }
  RegisterControl(IDC_LABEL_COLOR, colour);
  RegisterControl(IDC_LABEL_SCALE, labelScale);
  RegisterControl(IDC_ICON_SCALE, iconScale);
  auto* hint = new QLabel(vn::ToQString("非表示にするには"_sj) + "\n" + vn::ToQString("縮尺を 0 にします"_sj), this);
  RegisterControl(IDC_LABEL_FIRST + 3, hint);
  // Spans rows 2 and 3, beside the two scale fields it refers to.
  grid->addWidget(hint, 2, 2, 2, 1);
  auto* imageLabel = new QLabel(vn::ToQString("画像サイズ（pixels）"_sj) + " " + vn::ToQString("最大"_sj), this);
  RegisterControl(IDC_LABEL_FIRST + 4, imageLabel);
  grid->addWidget(imageLabel, 4, 0);
  auto* image = new QComboBox(this);
  RegisterControl(IDC_IMAGE_MAX, image);
  grid->addWidget(image, 4, 1);
  layout->addLayout(grid);
  auto* items = new QGridLayout;
  items->addWidget(new QLabel(vn::ToQString("表示"_sj), this), 0, 1);
  items->addWidget(new QLabel(vn::ToQString("太字"_sj), this), 0, 2);
  for (int i = 0; i < 7; ++i) {
    items->addWidget(new QLabel(vn::ToQString(KmlItemName(i)), this), 1 + i, 0);
    auto* shown = new QCheckBox(this);
    auto* bold = new QCheckBox(this);
    RegisterControl(IDC_SHOW_FIRST + i, shown);
    RegisterControl(IDC_BOLD_FIRST + i, bold);
    items->addWidget(shown, 1 + i, 1);
    items->addWidget(bold, 1 + i, 2);
    // These two handlers keep bold tied to shown: turning bold on also shows the item, and hiding
    // an item clears its bold box. They listen to clicked, which setChecked does not emit, so they
    // cannot set each other off.
    connect(bold, &QCheckBox::clicked, this, [shown](bool on) {
      if (on) shown->setChecked(true);
    });
    connect(shown, &QCheckBox::clicked, this, [bold](bool on) {
      if (!on) bold->setChecked(false);
    });
  }
  layout->addLayout(items);
  auto* link = new QCheckBox(vn::ToQString("「Googleマップ」のリンク"_sj), this);
  RegisterControl(IDC_MAP_LINK, link);
  layout->addWidget(link);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  connect(labelScale, &QLineEdit::editingFinished, this, [this] { ClampScale(IDC_LABEL_SCALE); });
  connect(iconScale, &QLineEdit::editingFinished, this, [this] { ClampScale(IDC_ICON_SCALE); });
  // Limits the value while typing as well as on leaving the field. Text set by the program does
  // not emit textEdited, so the correction does not start the handler again.
  connect(labelScale, &QLineEdit::textEdited, this, [this] { ClampScale(IDC_LABEL_SCALE); });
  connect(iconScale, &QLineEdit::textEdited, this, [this] { ClampScale(IDC_ICON_SCALE); });
}

// Keeps a scale within 0.0 to 4.0: typing 5 turns into "4.0" and -1 into "0.0". Empty or
// non-numeric text reads as 0 and is left as typed, so a half-entered number is not overwritten.
void CExportKmlDlg::ClampScale(int id) {
  const std::string text = GetDlgItemText(id);
  const double v = std::atof(text.c_str());
  if (v < 0.0) SetDlgItemText(id, "0.0");
  if (v > 4.0) SetDlgItemText(id, "4.0");
}

bool CExportKmlDlg::OnInitDialog() {
  setWindowTitle("Google Earth KML");
  // Without options the lists stay empty and the boxes unticked.
  if (!m_options) return true;
  char text[32];
  // Label colour and the two scales apply to point layers; for others the fields are hidden and
  // StoreOptions leaves their values in the options alone.
  if (m_point) {
    if (auto* colour = Item<ColorButton>(IDC_LABEL_COLOR)) colour->SetColor(m_options->labelColor);
    std::snprintf(text, sizeof text, "%.1f", m_options->labelScale);
    SetDlgItemText(IDC_LABEL_SCALE, text);
    std::snprintf(text, sizeof text, "%.1f", m_options->iconScale);
    SetDlgItemText(IDC_ICON_SCALE, text);
  } else {
    ShowDlgItem(IDC_LABEL_COLOR, false);
    ShowDlgItem(IDC_LABEL_SCALE, false);
    ShowDlgItem(IDC_ICON_SCALE, false);
    for (int id = IDC_LABEL_FIRST; id <= IDC_LABEL_FIRST + 6; ++id) EnableDlgItem(id, false);
  }
  for (int i = 0; i < 7; ++i) AddString(IDC_NAME_ITEM, KmlItemName(i));
  // A stored index outside 0 to 6 falls back to the first item.
  SetCurSel(IDC_NAME_ITEM, m_options->nameItem >= 0 && m_options->nameItem < 7 ? m_options->nameItem : 0);
  // Used when the stored size is not in the table: 700 selects 240, while 800 selects entry 5.
  int chosen = 1;  // 240
  for (int i = 0; i < 8; ++i) {
    AddString(IDC_IMAGE_MAX, std::to_string(kKmlImageSizes[i]));
    if (kKmlImageSizes[i] == m_options->imageMax) chosen = i;
  }
  SetCurSel(IDC_IMAGE_MAX, chosen);
  for (int i = 0; i < 7; ++i) {
    // Bit 1 means shown and bit 2 bold, so a flag value of 3 is an item shown in bold.
    CheckDlgButton(IDC_SHOW_FIRST + i, (m_options->itemFlags[i] & 1) != 0);
    CheckDlgButton(IDC_BOLD_FIRST + i, (m_options->itemFlags[i] & 2) != 0);
  }
  CheckDlgButton(IDC_MAP_LINK, m_options->mapLink != 0);
  return true;
}

void CExportKmlDlg::OnOK() {
  StoreOptions();
  vn::CDialog::OnOK();
}

// Kept apart from OnOK so that the derived dialog can store the shared options and then add its
// own before closing.
void CExportKmlDlg::StoreOptions() {
  if (m_options) {
    m_options->nameItem = GetCurSel(IDC_NAME_ITEM) < 0 ? 0 : GetCurSel(IDC_NAME_ITEM);
    const int image = GetCurSel(IDC_IMAGE_MAX);
    // With no valid selection this falls back to entry 1, the same default as in OnInitDialog.
    m_options->imageMax = kKmlImageSizes[image >= 0 && image < 8 ? image : 1];
    if (m_point) {
      // Corrects the fields once more just before they are read, whatever path led to OK.
      ClampScale(IDC_LABEL_SCALE);
      ClampScale(IDC_ICON_SCALE);
      if (auto* colour = Item<ColorButton>(IDC_LABEL_COLOR)) m_options->labelColor = colour->GetColor();
      m_options->labelScale = std::atof(GetDlgItemText(IDC_LABEL_SCALE).c_str());
      m_options->iconScale = std::atof(GetDlgItemText(IDC_ICON_SCALE).c_str());
    }
    for (int i = 0; i < 7; ++i) {
      m_options->itemFlags[i] = (IsDlgButtonChecked(IDC_SHOW_FIRST + i) ? 1 : 0) + (IsDlgButtonChecked(IDC_BOLD_FIRST + i) ? 2 : 0);
    }
    m_options->mapLink = IsDlgButtonChecked(IDC_MAP_LINK) ? 1 : 0;
  }
}

CExportKmlDlg2::CExportKmlDlg2(KmlExportOptions* options, bool pointLayer, const Dbase* table, QWidget* parent)
    : CExportKmlDlg(IDD, options, pointLayer, parent), m_table(table) {}

CExportKmlDlg2::~CExportKmlDlg2() = default;

// Extends the layout the base class has built, so the base call must come first. It relies on that
// layout being a QVBoxLayout with the OK and Cancel row as its last entry.
void CExportKmlDlg2::CreateControls() {
  CExportKmlDlg::CreateControls();
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  auto* source = new QHBoxLayout;
  source->addWidget(new QLabel(vn::ToQString("名前"_sj), this));
  auto* fromTable = new QRadioButton(vn::ToQString("DBFデータ"_sj), this);
  auto* fromAttributes = new QRadioButton(vn::ToQString("属性情報"_sj), this);
  RegisterControl(IDC_FROM_TABLE, fromTable);
  RegisterControl(IDC_FROM_ATTRIBUTES, fromAttributes);
  source->addWidget(fromTable);
  source->addWidget(fromAttributes);
  source->addStretch(1);
  layout->insertLayout(0, source);
  // Switching the source keeps the selected position, not the text: row 3 of the fields becomes
  // row 3 of the attributes if the new list is long enough.
  connect(fromTable, &QRadioButton::clicked, this, [this] { FillNames(0, GetCurSel(IDC_NAME_ITEM)); });
  connect(fromAttributes, &QRadioButton::clicked, this, [this] { FillNames(1, GetCurSel(IDC_NAME_ITEM)); });

  auto* table = new QGridLayout;
  table->addWidget(new QLabel(vn::ToQString("DBFデータ"_sj), this), 0, 0);
  m_fields = new CheckListBox2(this);
  m_fields->setMinimumHeight(120);
  RegisterControl(IDC_FIELDS, m_fields);
  table->addWidget(m_fields, 1, 0, 3, 1);
  auto* allOn = new QPushButton(vn::ToQString("全てON"_sj), this);
  auto* allOff = new QPushButton(vn::ToQString("全てOFF"_sj), this);
  allOn->setAutoDefault(false);
  allOff->setAutoDefault(false);
  RegisterControl(IDC_FIELDS_ON, allOn);
  RegisterControl(IDC_FIELDS_OFF, allOff);
  table->addWidget(allOn, 1, 1);
  table->addWidget(allOff, 2, 1);
  auto* widthRow = new QHBoxLayout;
  widthRow->addWidget(new QLabel(vn::ToQString("DBFデータの表示幅"_sj), this));
  auto* width = new QLineEdit(this);
  width->setMaximumWidth(80);
  RegisterControl(IDC_TABLE_WIDTH, width);
  widthRow->addWidget(width);
  widthRow->addStretch(1);
  table->addLayout(widthRow, 4, 0, 1, 2);
  // Inserting before the last entry keeps the OK and Cancel row at the bottom.
  layout->insertLayout(layout->count() - 1, table);
  const auto checkAll = [this](bool on) {
    for (int i = 0; i < m_fields->count(); ++i) m_fields->SetCheck(i, on);
  };
  connect(allOn, &QPushButton::clicked, this, [checkAll] { checkAll(true); });
  connect(allOff, &QPushButton::clicked, this, [checkAll] { checkAll(false); });
}

// The base fills the name list with attribute items, and FillNames replaces them at the end. The
// field list has to be filled before that call, because FillNames takes the field names from it.
bool CExportKmlDlg2::OnInitDialog() {
  CExportKmlDlg::OnInitDialog();
  if (!m_options) return true;
  const int fields = m_table ? m_table->GetFieldCount() : 0;
  for (int f = 0; f < fields; ++f) {
    const DbfFieldDef* def = m_table->GetField(f);
    // A field without a definition still gets an empty entry, so that entry i remains field i for
    // the checks and for OnOK.
    m_fields->AddString(def ? std::string(def->name, strnlen(def->name, sizeof def->name)) : std::string());
  }
  for (int f : m_options->dbfFields) {
    // Skips stored fields the current table does not have.
    if (f >= 0 && f < fields) m_fields->SetCheck(f, true);
  }
  // Any value other than 1 is taken as the table source.
  const int source = m_options->nameSource == 1 ? 1 : 0;
  CheckDlgButton(IDC_FROM_TABLE, source == 0);
  CheckDlgButton(IDC_FROM_ATTRIBUTES, source == 1);
  FillNames(source, m_options->nameItem);
  SetDlgItemInt(IDC_TABLE_WIDTH, m_options->tableWidth);
  return true;
}

// Rebuilds the name list for source 0, the table fields, or otherwise the seven attribute items.
// The list index is therefore a field number or an item number depending on the source. A
// selection beyond the new list falls back to the first entry.
void CExportKmlDlg2::FillNames(int source, int selected) {
  auto* combo = Item<QComboBox>(IDC_NAME_ITEM);
  if (!combo) return;
  combo->clear();
  if (source == 0) {
    const int fields = m_table ? m_table->GetFieldCount() : 0;
    for (int f = 0; f < fields; ++f) AddString(IDC_NAME_ITEM, m_fields->GetText(f));
  } else {
    for (int i = 0; i < 7; ++i) AddString(IDC_NAME_ITEM, KmlItemName(i));
  }
  SetCurSel(IDC_NAME_ITEM, selected >= 0 && selected < combo->count() ? selected : 0);
}

// Calls StoreOptions and the dialog class directly, as going through the base OnOK would store the
// shared options twice. The nameItem stored there can be understood only together with the
// nameSource set here.
void CExportKmlDlg2::OnOK() {
  StoreOptions();
  if (m_options) {
    m_options->nameSource = IsDlgButtonChecked(IDC_FROM_ATTRIBUTES) ? 1 : 0;
    m_options->dbfFields.clear();
    for (int i = 0; i < m_fields->count(); ++i) {
      if (m_fields->GetCheck(i)) m_options->dbfFields.push_back(i);
    }
    // Text that is not a number is stored as 0.
    m_options->tableWidth = std::atoi(GetDlgItemText(IDC_TABLE_WIDTH).c_str());
  }
  vn::CDialog::OnOK();
}

CExportGpxDlg::CExportGpxDlg(GpxItemMap* items, Gen* layer, QWidget* parent)
    : vn::CDialog(IDD, parent), m_items(items), m_layer(layer) {}

CExportGpxDlg::~CExportGpxDlg() = default;

void CExportGpxDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* outputs = new QHBoxLayout;
  // The position in this array is the output number passed to ChooseOutput: 0 waypoints, 1 route,
  // 2 track.
  const int radioIds[] = {IDC_WAYPOINTS, IDC_ROUTE, IDC_TRACK};
  const char* radioTexts[] = {"ウェイポイント"_sj, "ルート"_sj, "トラック"_sj};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(vn::ToQString(radioTexts[i]), this);
    RegisterControl(radioIds[i], radio);
    outputs->addWidget(radio);
    connect(radio, &QRadioButton::clicked, this, [this, i] { ChooseOutput(i); });
  }
  outputs->addStretch(1);
  layout->addLayout(outputs);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(vn::ToQString("GPXファイルの項目一覧"_sj), this), 0, 0);
  grid->addWidget(new QLabel(vn::ToQString("VeldeNokaの項目一覧"_sj), this), 0, 2);
  m_rowList = GpxNewList(this, "項目名"_sj, 60, "VeldeNokaの項目"_sj, 97);
  RegisterControl(IDC_ROWS, m_rowList);
  grid->addWidget(m_rowList, 1, 0);
  auto* middle = new QVBoxLayout;
  auto* set = new QPushButton(vn::ToQString("<<  設定"_sj), this);
  auto* clear = new QPushButton(vn::ToQString("解除"_sj), this);
  RegisterControl(IDC_SET, set);
  RegisterControl(IDC_CLEAR, clear);
  middle->addStretch(1);
  middle->addWidget(set);
  middle->addWidget(clear);
  middle->addStretch(1);
  grid->addLayout(middle, 1, 1);
  m_attrList = GpxNewList(this, "項目名"_sj, 82, "内容"_sj, 135);
  RegisterControl(IDC_ATTRIBUTES, m_attrList);
  grid->addWidget(m_attrList, 1, 2);
  layout->addLayout(grid);

  auto* records = new QHBoxLayout;
  auto* order = new QCheckBox(vn::ToQString("属性情報のリスト表示の順序で出力する"_sj), this);
  RegisterControl(IDC_LIST_ORDER, order);
  records->addWidget(order);
  records->addStretch(1);
  auto* prev = new QPushButton(vn::ToQString("前へ"_sj), this);
  auto* counter = new QLineEdit(this);
  counter->setReadOnly(true);
  counter->setMaximumWidth(90);
  counter->setAlignment(Qt::AlignCenter);
  auto* next = new QPushButton(vn::ToQString("次へ"_sj), this);
  RegisterControl(IDC_PREV, prev);
  RegisterControl(IDC_RECORD, counter);
  RegisterControl(IDC_NEXT, next);
  records->addWidget(prev);
  records->addWidget(counter);
  records->addWidget(next);
  layout->addLayout(records);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));

  connect(set, &QPushButton::clicked, this, [this] { MapSelected(false); });
  connect(clear, &QPushButton::clicked, this, [this] { MapSelected(true); });
  connect(prev, &QPushButton::clicked, this, [this] { Step(-1); });
  connect(next, &QPushButton::clicked, this, [this] { Step(1); });
  connect(order, &QCheckBox::clicked, this, [this](bool on) {
    // Points m_rows at the other list of record numbers. The position restarts at 0 because the
    // same position would mean a different record there.
    m_rows = on ? &m_listRows : &m_allRows;
    m_record = 0;
    FillRecord();
  });
}

bool CExportGpxDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("GPXファイルに書き出し"_sj));
  // Set first, because the enabling of the waypoint button and ChooseOutput below depend on it.
  m_lines = m_layer && m_layer->GetGeomType() == GEOM_LINE;
  m_allRows.clear();
  if (m_layer) {
    const int n = m_layer->GetRecordCount();
    // Record numbers start at 1 and run to n inclusive; records that are not live are left out of
    // the preview.
    for (int i = 1; i <= n; ++i) {
      if (m_layer->IsLiveFeature(i)) m_allRows.push_back(i);
    }
  }
  // FillRecord and Step dereference m_rows, so it must point to a list before either runs.
  m_rows = &m_allRows;
  EnableDlgItem(IDC_LIST_ORDER, m_hasList);
  EnableDlgItem(IDC_WAYPOINTS, !m_lines);
  // Creates one row per attribute text up front; FillRecord then fills in the second column of
  // these rows without checking that they exist.
  for (int k = 0; k < kGenAttrTexts; ++k) {
    auto* item = new QTreeWidgetItem(m_attrList);
    item->setText(0, vn::ToQString(GpxAttributeName(k)));
  }
  // Starts with the track for a line layer and with waypoints otherwise.
  ChooseOutput(m_lines ? 2 : 0);
  m_record = 0;
  FillRecord();
  return true;
}

// Selects the output, derives the kind and reloads the default rows, so a mapping changed by hand
// is lost when an output is chosen again. The kind goes to the caller's structure at once, while
// the mapping waits for OnOK.
void CExportGpxDlg::ChooseOutput(int output) {
  if (!m_items) return;
  // Waypoints do not apply to a line layer, so the request becomes a track.
  if (m_lines && output == 0) output = 2;
  CheckDlgButton(IDC_WAYPOINTS, output == 0);
  CheckDlgButton(IDC_ROUTE, output == 1);
  CheckDlgButton(IDC_TRACK, output == 2);
  // The route, output 1, gives kind 11 for a line layer and 9 for others; the track, output 2,
  // gives 12 or 10.
  m_items->kind = m_lines ? (output == 1 ? 11 : 12) : 8 + output;
  // m_rowItems and m_rowMap run in parallel: entry i of both describes row i of the list, so they
  // are cleared and filled together.
  m_rowItems.clear();
  m_rowMap.clear();
  for (const GpxDefaultRow& row : GpxRowsOfKind(m_items->kind)) {
    m_rowItems.push_back(row.item);
    m_rowMap.push_back(row.attribute);
  }
  FillRows();
}

void CExportGpxDlg::FillRows() {
  m_rowList->clear();
  for (std::size_t i = 0; i < m_rowItems.size(); ++i) {
    auto* item = new QTreeWidgetItem(m_rowList);
    item->setText(0, QString::fromLatin1(kGpxElementNames[m_rowItems[i]]));
    // An unmapped element, -1, shows an empty cell.
    item->setText(1, m_rowMap[i] < 0 ? QString() : vn::ToQString(GpxAttributeName(m_rowMap[i])));
  }
}

void CExportGpxDlg::FillRecord() {
  const int count = static_cast<int>(m_rows->size());
  // Brings the position back into the list when it is past the end, or to 0 when the list is
  // empty.
  if (m_record >= count) m_record = count > 0 ? count - 1 : 0;
  char text[32];
  // People see positions from 1: position 0 of 12 records shows "1/12", and an empty list "0/0".
  std::snprintf(text, sizeof text, "%d/%d", count > 0 ? m_record + 1 : 0, count);
  SetDlgItemText(IDC_RECORD, text);
  // Stays null without a layer or records, and the loop below then blanks the values instead of
  // leaving those of an earlier record.
  const GENATR* attr =
      m_layer && count > 0 ? m_layer->GetAttribute((*m_rows)[static_cast<std::size_t>(m_record)]) : nullptr;
  for (int k = 0; k < kGenAttrTexts; ++k) {
    m_attrList->topLevelItem(k)->setText(1, attr ? vn::ToQString(attr->texts[k].c_str()) : QString());
  }
}

// A row outside the list clears the selection, so -1 can be passed to select nothing.
void CExportGpxDlg::SelectRow(int row) {
  if (row < 0 || row >= m_rowList->topLevelItemCount()) {
    m_rowList->clearSelection();
    return;
  }
  m_rowList->setCurrentItem(m_rowList->topLevelItem(row));
  m_rowList->topLevelItem(row)->setSelected(true);
}

void CExportGpxDlg::SelectAttribute(int index) {
  if (index < 0 || index >= m_attrList->topLevelItemCount()) {
    m_attrList->clearSelection();
    return;
  }
  m_attrList->setCurrentItem(m_attrList->topLevelItem(index));
  m_attrList->topLevelItem(index)->setSelected(true);
}

// Maps the selected GPX element to the selected attribute, or unmaps it when clear is set. A
// missing selection brings up a message and changes nothing.
void CExportGpxDlg::MapSelected(bool clear) {
  const int row = GpxSelectedRow(m_rowList);
  if (row < 0) {
    vn::AfxMessageBox("GPXファイルの項目を選択して下さい。"_sj, vn::MB_OK);
    return;
  }
  int attribute = -1;
  if (!clear) {
    attribute = GpxSelectedRow(m_attrList);
    if (attribute < 0) {
      vn::AfxMessageBox("VeldeNokaの項目を選択して下さい。"_sj, vn::MB_OK);
      return;
    }
  }
  // The change goes into m_rowMap and the list is redrawn from it, so the working mapping and the
  // display agree.
  m_rowMap[static_cast<std::size_t>(row)] = attribute;
  FillRows();
  // FillRows has rebuilt the list and dropped the selection. Moving to the next row lets the user
  // map elements one after another; the last row stays selected.
  SelectRow(row + 1 < static_cast<int>(m_rowMap.size()) ? row + 1 : row);
}

void CExportGpxDlg::Step(int delta) {
  const int count = static_cast<int>(m_rows->size());
  // Also keeps the remainder below from dividing by zero.
  if (count == 0) return;
  // Wraps at both ends. In C++ a negative remainder is possible, hence the added count: from 0
  // with -1 and five records, (-1 % 5 + 5) % 5 gives 4.
  m_record = ((m_record + delta) % count + count) % count;
  FillRecord();
}

void CExportGpxDlg::OnOK() {
  if (m_items) {
    // Elements outside the current kind's rows must read as unmapped, so everything is set to -1
    // before the rows are written to the places given by their GPX_* numbers.
    m_items->items.fill(-1);
    m_items->style.fill(0);
    for (std::size_t i = 0; i < m_rowItems.size(); ++i) {
      m_items->items[static_cast<std::size_t>(m_rowItems[i])] = m_rowMap[i];
    }
  }
  vn::CDialog::OnOK();
}
