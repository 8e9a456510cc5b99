/*
 * Offers the export formats as a column of buttons, all built from one table that pairs a control
 * id with a caption and an export code. A click ends the dialog with the code of its button, and
 * OnInitDialog greys out the formats that do not fit the geometry.
 */
#include "gui/imports/ExportMenuDlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

struct ExportMenuButton {
  int id;
  const char* caption;  // UTF-8
  int code;
};

// The ids are repeated as plain numbers in OnInitDialog, so a renumbered row must be changed there
// as well.
const ExportMenuButton kExportMenuButtons[] = {
    {1071, "　シェープファイル（経緯度座標系）", CExportMenuDlg::kShpLatLon},
    {1072, "　シェープファイル（平面直角座標系）", CExportMenuDlg::kShpPlane},
    {1073, "　Google Earth KML ファイル", CExportMenuDlg::kKml},
    {1074, "　Google Earth KMZ ファイル", CExportMenuDlg::kKmz},
    {1075, "　GeoJSON ファイル", CExportMenuDlg::kGeoJson},
    {1076, "　GPX ファイル（GPS Exchange Format）", CExportMenuDlg::kGpx},
    {1077, "　点データ → CSVファイル（経緯度座標付）", CExportMenuDlg::kCsvLatLon},
    {1078, "　点データ → CSVファイル（平面直角座標付）", CExportMenuDlg::kCsvPlane},
    {1079, "　線データ → VeldeNoka用 背景ラインファイル", CExportMenuDlg::kBackLine},
};

}  // namespace

CExportMenuDlg::CExportMenuDlg(int geomType, QWidget* parent) : vn::CDialog(IDD, parent), m_geomType(geomType) {}

CExportMenuDlg::~CExportMenuDlg() = default;

int CExportMenuDlg::CodeOfButton(int id) {
  for (const ExportMenuButton& b : kExportMenuButtons) {
    if (b.id == id) return b.code;
  }
  return 0;
}

void CExportMenuDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  for (const ExportMenuButton& b : kExportMenuButtons) {
    auto* button = new QPushButton(vn::ToQString(vn::InternSjis(b.caption, std::strlen(b.caption))), this);
    button->setStyleSheet("text-align: left; padding: 4px 8px;");
    // Keeps Enter from starting an export through an auto-default button.
    button->setAutoDefault(false);
    RegisterControl(b.id, button);
    layout->addWidget(button);
    // A copy, so that the handler holds the code itself when it runs after this loop.
    const int code = b.code;
    connect(button, &QPushButton::clicked, this, [this, code] { EndDialog(code); });
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(vn::ToQString("キャンセル"_sj));
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
  layout->addWidget(buttons);
}

bool CExportMenuDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("他形式で書き出し"_sj));
  // GPX is open to points and lines, the two CSV forms to points, and the background line file to
  // lines.
  EnableDlgItem(1076, m_geomType != GEOM_POLYGON);
  EnableDlgItem(1077, m_geomType == GEOM_POINT);
  EnableDlgItem(1078, m_geomType == GEOM_POINT);
  EnableDlgItem(1079, m_geomType == GEOM_LINE);
  return true;
}
