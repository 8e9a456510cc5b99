/*
 * Shows a modal menu with one button per import format and turns a click into the dialog's result.
 * Buttons are numbered from IDC_FIRST in table order, so an entry's position ties its id, caption
 * and code together. A click goes through CodeOfButton to EndDialog, and a caller can check the
 * result with IsFormatCode.
 */
#include "gui/imports/ImportMenuDlg.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "layer/LayerKind.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

struct ImportMenuEntry {
  // Must not be 0, which CodeOfButton returns for an id that belongs to no entry.
  int code;
  const char* textUtf8;
};

// In button order from 1071.
constexpr ImportMenuEntry kImportMenuEntries[CImportMenuDlg::kFormatCount] = {
    {LK_GEN_SHP_LATLON, "　シェープファイル（経緯度座標系）"},
    {LK_GEN_SHP_PLANE, "　シェープファイル（平面直角座標系）"},
    {LK_GEN_SHP_UTM, "　シェープファイル（UTM座標系）"},
    {LK_CHOOSE_DXF_IMPORT, "　AutoCAD DXF ファイル（平面直角座標系）"},
    {LK_CHOOSE_KML, "　Google Earth KML ファイル"},
    {LK_CHOOSE_KMZ, "　Google Earth KMZ ファイル"},
    {LK_CHOOSE_GEOJSON, "　GeoJSON ファイル"},
    {LK_CHOOSE_GPX, "　GPX ファイル（GPS Exchange Format）"},
    {LK_CHOOSE_CSV_LATLON, "　CSVファイル（経緯度座標系）"},
    {LK_CHOOSE_CSV_PLANE, "　CSVファイル（平面直角座標系）"},
    {LK_GEN_STAT_SHP, "　国勢調査、事業所・企業統計調査データ"},
    {LK_CHOOSE_SIMA, "　SIMAファイル（測量データ共通フォーマット）"},
    {LK_CHOOSE_MAPXML, "　法務省 地図XML ファイル"},
};

}  // namespace

CImportMenuDlg::CImportMenuDlg(QWidget* parent) : vn::CDialog(IDD, parent) {}

CImportMenuDlg::~CImportMenuDlg() = default;

bool CImportMenuDlg::IsFormatCode(int code) {
  for (const ImportMenuEntry& e : kImportMenuEntries) {
    if (e.code == code) return true;
  }
  return false;
}

// The id less IDC_FIRST is the table index: 1074 gives 3, the DXF entry. The range test comes
// first because an id outside 1071-1083 would index past the table.
int CImportMenuDlg::CodeOfButton(int id) {
  if (id < IDC_FIRST || id > IDC_LAST) return 0;
  return kImportMenuEntries[id - IDC_FIRST].code;
}

void CImportMenuDlg::CreateControls() {
  setWindowTitle(vn::ToQString("他形式を編集レイヤに読み込み"_sj));
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < kFormatCount; ++i) {
    auto* button = new QPushButton(vn::ToQString(vn::Utf8ToSjis(kImportMenuEntries[i].textUtf8)), this);
    button->setStyleSheet("text-align: left");
    // A copy for the handler to capture; i has moved on by the time a button is clicked.
    const int id = IDC_FIRST + i;
    RegisterControl(id, button);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, id] { EndDialog(CodeOfButton(id)); });
  }
  auto* cancel = new QPushButton(vn::ToQString("キャンセル"_sj), this);
  RegisterControl(vn::IDCANCEL, cancel);
  layout->addWidget(cancel, 0, Qt::AlignRight);
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}
