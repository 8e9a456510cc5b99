/*
 * Lets the user tick the attribute items and table columns that become GeoJSON properties.
 * CreateControls builds all sixteen item boxes, and OnInitDialog hides those the geometry does not
 * offer, fills the table list and ticks the entries found in the caller's two vectors. OnOK
 * rewrites the same vectors from the boxes. Both directions depend on m_dbf, set in OnInitDialog,
 * because a list entry stands for a different column number in a dBase table than in a joined CSV.
 */
#include "gui/imports/ExportGeoJsonDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/lists/CheckListBox.h"
#include "formats/shapefile/Dbase.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"

namespace {

// Items 11 and 12 change their meaning with the geometry: item 12 is the distance for a line and
// the border colour otherwise.
const char* GeoJsonItemCaption(int item, int geomType) {
  switch (item) {
    case 0: return "UserID";
    case 1: return "タイトル"_sj;
    case 2: return "登録日"_sj;
    case 3: return "登録者"_sj;
    case 4: return "キーワード"_sj;
    case 5: return "内容"_sj;
    case 6: return "画像ファイル"_sj;
    case 7: return "リンクファイル"_sj;
    case 8: return "備考"_sj;
    case 9: return "更新日"_sj;
    case 10: return "表示色"_sj;
    case 11: return geomType == GEOM_POINT ? "記号"_sj : geomType == GEOM_LINE ? "線種"_sj : "塗り"_sj;
    case 12: return geomType == GEOM_LINE ? "距離"_sj : "境界線色"_sj;
    case 13: return "境界線"_sj;
    case 14: return "面積"_sj;
    case 15: return "周長"_sj;
    default: return "";
  }
}

}  // namespace

CExportGeoJsonDlg::CExportGeoJsonDlg(Gen* layer, std::vector<int>* attributes, std::vector<int>* tableFields,
                                     QWidget* parent)
    : vn::CDialog(IDD, parent), m_layer(layer), m_attributes(attributes), m_tableFields(tableFields) {}

CExportGeoJsonDlg::~CExportGeoJsonDlg() = default;

int CExportGeoJsonDlg::OfferedItems(int geomType) {
  switch (geomType) {
    case GEOM_POINT: return 12;
    case GEOM_LINE: return 13;
    default: return kItems;
  }
}

void CExportGeoJsonDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(vn::ToQString("出力する属性にチェックを入れて下さい。"_sj), this));
  auto* columns = new QHBoxLayout;
  auto* items = new QGridLayout;
  // Without a layer the polygon captions are used, and with them the full set of items.
  const int geom = m_layer ? m_layer->GetGeomType() : GEOM_POLYGON;
  for (int i = 0; i < kItems; ++i) {
    auto* box = new QCheckBox(vn::ToQString(GeoJsonItemCaption(i, geom)), this);
    RegisterControl(IDC_ITEM_FIRST + i, box);
    // Fills downwards in columns of eight: item 10 goes to row 2 of column 1. Row 8 stays free for
    // the two buttons.
    items->addWidget(box, i % 8, i / 8);
  }
  auto* itemButtons = new QHBoxLayout;
  auto* itemsOn = new QPushButton(vn::ToQString("全てON"_sj), this);
  auto* itemsOff = new QPushButton(vn::ToQString("全てOFF"_sj), this);
  RegisterControl(IDC_ITEMS_ON, itemsOn);
  RegisterControl(IDC_ITEMS_OFF, itemsOff);
  itemButtons->addWidget(itemsOn);
  itemButtons->addWidget(itemsOff);
  items->addLayout(itemButtons, 8, 0, 1, 2);
  columns->addLayout(items);

  auto* table = new QGridLayout;
  auto* label = new QLabel(this);
  RegisterControl(IDC_TABLE_LABEL, label);
  table->addWidget(label, 0, 0, 1, 2);
  m_table = new CheckListBox2(this);
  m_table->setMinimumSize(180, 200);
  RegisterControl(IDC_TABLE, m_table);
  table->addWidget(m_table, 1, 0, 1, 2);
  auto* tableOn = new QPushButton(vn::ToQString("全てON"_sj), this);
  auto* tableOff = new QPushButton(vn::ToQString("全てOFF"_sj), this);
  RegisterControl(IDC_TABLE_ON, tableOn);
  RegisterControl(IDC_TABLE_OFF, tableOff);
  table->addWidget(tableOn, 2, 0);
  table->addWidget(tableOff, 2, 1);
  columns->addLayout(table);
  layout->addLayout(columns);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));

  // Push buttons in a QDialog are auto-default; with that off, Enter does not trigger a bulk
  // change in place of OK.
  for (QPushButton* b : {itemsOn, itemsOff, tableOn, tableOff}) b->setAutoDefault(false);
  // This also ticks hidden boxes, which has no effect on the result because OnOK stops at the
  // offered count.
  const auto checkItems = [this](bool on) {
    for (int i = 0; i < kItems; ++i) CheckDlgButton(IDC_ITEM_FIRST + i, on);
  };
  const auto checkTable = [this](bool on) {
    for (int i = 0; i < m_table->count(); ++i) m_table->SetCheck(i, on);
  };
  connect(itemsOn, &QPushButton::clicked, this, [checkItems] { checkItems(true); });
  connect(itemsOff, &QPushButton::clicked, this, [checkItems] { checkItems(false); });
  connect(tableOn, &QPushButton::clicked, this, [checkTable] { checkTable(true); });
  connect(tableOff, &QPushButton::clicked, this, [checkTable] { checkTable(false); });
}

bool CExportGeoJsonDlg::OnInitDialog() {
  setWindowTitle("GeoJSON");
  const int geom = m_layer ? m_layer->GetGeomType() : GEOM_POLYGON;
  const int offered = OfferedItems(geom);
  for (int i = offered; i < kItems; ++i) ShowDlgItem(IDC_ITEM_FIRST + i, false);
  if (m_attributes) {
    for (int item : *m_attributes) {
      // A list kept from another geometry may hold items this one lacks; item 14 is skipped for a
      // point layer.
      if (item >= 0 && item < offered) CheckDlgButton(IDC_ITEM_FIRST + item, true);
    }
  }

  // Table entry i stands for dBase field i, or for joined column i + 1.
  const auto* dbf = dynamic_cast<const GenEx*>(m_layer);
  // The cast also yields null for a null layer, which then takes the CSV branch and leaves the
  // list empty.
  m_dbf = dbf != nullptr;
  if (dbf) {
    SetDlgItemText(IDC_TABLE_LABEL, "DBFデータ"_sj);
    for (int f = 0; f < dbf->Table().GetFieldCount(); ++f) {
      const DbfFieldDef* def = dbf->Table().GetField(f);
      // The name array may be filled without a terminator, so its length is bounded by strnlen. A
      // missing definition still adds an empty entry, which keeps entry numbers equal to field
      // numbers.
      m_table->AddString(def ? std::string(def->name, strnlen(def->name, sizeof def->name)) : std::string());
    }
  } else {
    SetDlgItemText(IDC_TABLE_LABEL, "CSVデータ"_sj);
    if (m_layer) {
      const std::vector<std::string>& header = m_layer->JoinedHeader();
      // Starts at 1 to leave out the key column.
      for (std::size_t c = 1; c < header.size(); ++c) m_table->AddString(header[c]);
    }
  }
  // Field 3 is entry 3 in a dBase table but entry 2 in a joined CSV, whose entries start at column
  // 1.
  const int offset = m_dbf ? 0 : 1;
  if (m_tableFields) {
    for (int field : *m_tableFields) {
      const int entry = field - offset;
      if (entry >= 0 && entry < m_table->count()) m_table->SetCheck(entry, true);
    }
  }
  const bool any = m_table->count() > 0;
  for (int id : {IDC_TABLE_LABEL, IDC_TABLE, IDC_TABLE_ON, IDC_TABLE_OFF}) EnableDlgItem(id, any);
  return true;
}

// A null vector is skipped, so a caller may ask for one of the two lists. The loops run upwards,
// which gives the ascending order.
void CExportGeoJsonDlg::OnOK() {
  const int offered = OfferedItems(m_layer ? m_layer->GetGeomType() : GEOM_POLYGON);
  if (m_attributes) {
    m_attributes->clear();
    for (int i = 0; i < offered; ++i) {
      if (IsDlgButtonChecked(IDC_ITEM_FIRST + i)) m_attributes->push_back(i);
    }
  }
  if (m_tableFields) {
    m_tableFields->clear();
    for (int i = 0; i < m_table->count(); ++i) {
      // The reverse of the offset in OnInitDialog: CSV entry 2 is stored as column 3.
      if (m_table->GetCheck(i)) m_tableFields->push_back(m_dbf ? i : i + 1);
    }
  }
  vn::CDialog::OnOK();
}
