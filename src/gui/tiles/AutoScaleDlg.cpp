/*
 * Edits a table of scale values indexed by zoom level, shown as one range per level: the right box
 * holds the level's own value and the left box repeats that of the next higher level. The base
 * class builds the rows, mirrors typed numbers and checks them on OK; its subclasses choose the
 * rows in use and word the order warning. OnInitDialog calls ChooseRows before it fills anything,
 * because limits, enabled rows and blanks depend on it. The manager receives the table only after
 * OK passes both checks.
 */
#include "gui/tiles/AutoScaleDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cstdio>
#include <string>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "tiles/GsimapManager.h"
#include "tiles/OsmLayer.h"
#include "tiles/RasManager.h"
#include "tiles/TileHosts.h"
#include "util/Messages.h"
#include "util/text/TextUtil.h"

namespace {

// Limits of rows 6 to 19: the GSI layers and most sources, and the local tile folders.
constexpr int kScaleLimits[14] = {20000000, 10000000, 5000000, 2500000, 1200000, 640000, 320000,
                             160000,   80000,    40000,   20000,   10000,   5000,   2500};
// Each entry belongs to the row of its index plus 6, so row 9 allows up to 7,500,000 here and
// 2,500,000 in the table above.
constexpr int kLocalScaleLimits[14] = {60000000, 30000000, 15000000, 7500000, 3600000, 2000000, 1000000,
                                  500000,   240000,   120000,   60000,   30000,   15000,   7500};

std::string ScaleText(int value) { return FormatThousands(std::to_string(value).c_str()); }

int ReadScaleNumber(const std::string& text) { return static_cast<int>(ParseNumberText(text.c_str())); }

// The user's zoom range as the table rows take it: 6 for a minimum below 7, 18 for a maximum below 7.
void ScaleUserRows(const RasManager& m, int& low, int& high) {
  low = m.GetMinZoom() < 7 ? 6 : m.GetMinZoom();
  high = m.GetMaxZoom() < 7 ? 18 : m.GetMaxZoom();
}

}  // namespace

CAutoScaleDlg::CAutoScaleDlg(int templateId, RasManager& manager, int topRow, QWidget* parent)
    : vn::CDialog(templateId, parent), m_manager(manager), m_nTop(topRow) {}

// Looks up the largest value a row accepts, or 0 for a level outside the tables. ChooseRows must
// have settled m_bLocalLimits before.
int CAutoScaleDlg::Limit(int zoom) const {
  if (zoom < LOWEST_ROW || zoom > 19) return 0;
  return (m_bLocalLimits ? kLocalScaleLimits : kScaleLimits)[zoom - LOWEST_ROW];
}

void CAutoScaleDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  int row = 0;
  for (int z = m_nTop; z >= LOWEST_ROW; --z, ++row) {
    grid->addWidget(new QLabel(QString::number(z), this), row, 0);
    auto* left = new QLineEdit(this);
    left->setEnabled(false);
    RegisterControl(IDC_LEFT_FIRST + z, left);
    grid->addWidget(left, row, 1);
    grid->addWidget(new QLabel(vn::ToQString("～"_sj), this), row, 2);
    auto* right = new QLineEdit(this);
    right->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9, ]*"), right));
    RegisterControl(IDC_RIGHT_FIRST + z, right);
    // textChanged also fires for text set by code, so filling a right box can update the left box
    // of the row below. z is captured by value because the loop goes on changing it.
    connect(right, &QLineEdit::textChanged, this, [this, z] { OnChangeScale(z); });
    connect(right, &QLineEdit::editingFinished, this, [this, z] { OnKillFocusScale(z); });
    grid->addWidget(right, row, 3);
    auto* hint = new QLabel(this);
    RegisterControl(IDC_HINT_FIRST + z, hint);
    grid->addWidget(hint, row, 4);
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout();
  auto* speed = new QPushButton(vn::ToQString("スピード優先"_sj), this);
  auto* quality = new QPushButton(vn::ToQString("画質優先"_sj), this);
  for (auto* b : {speed, quality}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  RegisterControl(IDC_SPEED, speed);
  RegisterControl(IDC_QUALITY, quality);
  connect(speed, &QPushButton::clicked, this, [this] { OnSpeedPriority(); });
  connect(quality, &QPushButton::clicked, this, [this] { OnQualityPriority(); });
  AddButtons(buttons);
  layout->addLayout(buttons);
  layout->addWidget(CreateOkCancelButtons());
}

bool CAutoScaleDlg::OnInitDialog() {
  m_table = m_manager.GetSavedScaleTable();
  ChooseRows();
  for (int z = m_nTop; z >= LOWEST_ROW; --z) {
    char hint[40];
    // The width of 10 fits the longest limits, such as 20,000,000, and pads shorter ones to the
    // same length.
    std::snprintf(hint, sizeof hint, "(%10s", ScaleText(Limit(z)).c_str());
    SetDlgItemText(IDC_HINT_FIRST + z, std::string(hint) + "以下で指定)"_sj);
    SetRight(z, m_table[static_cast<std::size_t>(z)]);
    // The top row has no higher level to take a value from and starts at 0; any other row, such as
    // 12, shows the value of the next level, 13.
    SetDlgItemText(IDC_LEFT_FIRST + z, z == m_nTop ? "0" : ScaleText(m_table[static_cast<std::size_t>(z + 1)]));
  }
  for (int z = m_nTop; z >= LOWEST_ROW; --z) {
    // Rows above m_nHigh are locked, but rows below m_nLow only with m_bFixedBelow. With that
    // flag, a low of 15 and a high of 18 leave just rows 15 to 18 open.
    const bool used = z <= m_nHigh && (z >= m_nLow || !m_bFixedBelow);
    EnableDlgItem(IDC_RIGHT_FIRST + z, used);
  }
  BlankUnusedRows();
  return true;
}

void CAutoScaleDlg::SetRight(int zoom, int value) { SetDlgItemText(IDC_RIGHT_FIRST + zoom, ScaleText(value)); }

// Clears the rows that OnInitDialog and UseStandardTable filled without regard to use, so it has
// to run after their loops.
void CAutoScaleDlg::BlankUnusedRows() {
  for (int z = m_nTop; z >= LOWEST_ROW; --z) {
    if (z > m_nHigh || (m_bFixedBelow && z < m_nLow)) {
      SetDlgItemText(IDC_RIGHT_FIRST + z, "");
      SetDlgItemText(IDC_LEFT_FIRST + z, "");
    }
  }
  // The highest row in use must not show the value of an unused row above it, so its left side
  // becomes m_nLeftOfTop or 0. The source that ends at row 12 shows 25000 there.
  SetDlgItemText(IDC_LEFT_FIRST + m_nHigh, m_nLeftOfTop ? std::to_string(m_nLeftOfTop) : "0");
}

void CAutoScaleDlg::OnChangeScale(int zoom) {
  if (zoom <= LOWEST_ROW || !MirrorsFrom(zoom)) return;
  const int value = ReadScaleNumber(GetDlgItemText(IDC_RIGHT_FIRST + zoom));
  // A value of 1 or less leaves the mirror as it was.
  if (value > 1) SetDlgItemText(IDC_LEFT_FIRST + zoom - 1, ScaleText(value));
}

// Rewrites a finished entry with thousands separators, 20000 becoming 20,000; a value of 1 or less
// stays as typed.
void CAutoScaleDlg::OnKillFocusScale(int zoom) {
  const int value = ReadScaleNumber(GetDlgItemText(IDC_RIGHT_FIRST + zoom));
  if (value > 1) SetRight(zoom, value);
}

// Replaces the table and the boxes with a standard set, dropping typed values. The manager does
// not see it until OK.
void CAutoScaleDlg::UseStandardTable(int kind) {
  m_table = StandardScaleTable(kind);
  for (int z = m_nTop; z >= LOWEST_ROW; --z) SetRight(z, m_table[static_cast<std::size_t>(z)]);
  BlankUnusedRows();
}

void CAutoScaleDlg::OnOK() {
  // Only rows m_nLow to m_nHigh are read from the boxes; the others keep the table's values, since
  // their boxes may be blank.
  for (int z = m_nLow; z <= m_nHigh; ++z) {
    m_table[static_cast<std::size_t>(z)] = ReadScaleNumber(GetDlgItemText(IDC_RIGHT_FIRST + z));
  }
  for (int z = LOWEST_ROW; z <= m_nTop; ++z) {
    if (m_table[static_cast<std::size_t>(z)] > Limit(z)) {
      ShowWarning("ズームレベル %d は、%s 以下で指定して下さい。"_sj, z, ScaleText(Limit(z)).c_str());
      SetFocusTo(IDC_RIGHT_FIRST + z);
      return;
    }
  }
  // A level may not have a smaller value than the next higher one, though equal values pass. Row
  // 12 at 100,000 with row 13 at 150,000 stops at row 12.
  for (int z = m_nLow; z < m_nHigh; ++z) {
    if (m_table[static_cast<std::size_t>(z)] < m_table[static_cast<std::size_t>(z + 1)]) {
      ReportOrder(z);
      SetFocusTo(IDC_RIGHT_FIRST + z);
      return;
    }
  }
  m_manager.SetScaleTable(m_table);
  vn::CDialog::OnOK();
}

// ---- GSI layers ------------------------------------------------------------------------------------------

CAutoGsiScaleDlg::CAutoGsiScaleDlg(RasManager& manager, QWidget* parent)
    : CAutoScaleDlg(IDD, manager, 18, parent) {}

// Sets the range of rows by layer index. Each test relies on the earlier ones having failed, so
// their order matters: index 5 passes the first three tests by and gets rows 13 to 17.
void CAutoGsiScaleDlg::ChooseRows() {
  setWindowTitle(vn::ToQString(m_manager.GetTitle()));
  const int index = m_manager.GetLayerIndex();
  m_bFixedBelow = index < kGsiFirstUserLayer || index >= kGsiFirstDemLayer;
  if (index <= 2) {
    m_nLow = 6, m_nHigh = 18;
  } else if (index == 3) {
    m_nLow = 6, m_nHigh = 15;
  } else if (index == 4) {
    m_nLow = 14, m_nHigh = 18;
  } else if (index <= 9) {
    m_nLow = 13, m_nHigh = 17;
  } else if (index == 10) {
    m_nLow = 15, m_nHigh = 18;
  } else if (index == 11) {
    m_nLow = 18, m_nHigh = 18;
  } else if (index < kGsiFirstDemLayer) {
    ScaleUserRows(m_manager, m_nLow, m_nHigh);
  } else {
    m_nLow = 6, m_nHigh = index == kGsiFirstDemLayer ? 14 : 15;
  }
}

void CAutoGsiScaleDlg::AddButtons(QHBoxLayout* buttons) {
  auto* list = new QPushButton(vn::ToQString("地理院タイル一覧"_sj), this);
  list->setAutoDefault(false);
  RegisterControl(IDC_TILE_LIST, list);
  connect(list, &QPushButton::clicked, this, [] { OpenGsiTileListPage(); });
  buttons->addWidget(list);
}

// For indexes 4 to 11 the lowest row in use does not mirror downwards: typing in row 13 of index 5
// leaves the left box of row 12 untouched.
bool CAutoGsiScaleDlg::MirrorsFrom(int zoom) const {
  const int index = m_manager.GetLayerIndex();
  return !(index >= 4 && index <= 11 && zoom == m_nLow);
}

void CAutoGsiScaleDlg::ReportOrder(int zoom) const {
  ShowWarning("縮尺の値の大小が不正です。%d: %d < %d"_sj, zoom, m_table[static_cast<std::size_t>(zoom)],
              m_table[static_cast<std::size_t>(zoom + 1)]);
}

// ---- Other sources -------------------------------------------------------------------------------------

CAutoOsmScaleDlg::CAutoOsmScaleDlg(RasManager& manager, QWidget* parent)
    : CAutoScaleDlg(IDD, manager, 19, parent) {}

// Sets rows, caption and limits by source kind. Local and URL sources take their rows from the
// user's zoom range, and m_bLocalLimits switches Limit to the larger values for local tiles.
void CAutoOsmScaleDlg::ChooseRows() {
  const int kind = m_manager.GetSourceKind();
  const char* caption = "OpenStreetMap";
  m_nLow = 6;
  if (kind == OSM_SOURCE_LUMO50) {
    caption = "1/50万地図画像"_sj;
    m_nHigh = 12;
    m_nLeftOfTop = 25000;
  } else if (kind == OSM_SOURCE_LOCAL || kind == OSM_SOURCE_URL) {
    caption = kind == OSM_SOURCE_LOCAL ? "ローカルのタイル地図"_sj : "その他のタイル地図"_sj;
    m_bLocalLimits = kind == OSM_SOURCE_LOCAL;
    ScaleUserRows(m_manager, m_nLow, m_nHigh);
  } else {
    m_nHigh = m_manager.GetLayerIndex() == 0 ? 19 : 18;
  }
  setWindowTitle(vn::ToQString(caption));
}

void CAutoOsmScaleDlg::ReportOrder(int zoom) const {
  ShowWarning("縮尺の値の大小が不正です。%d: %d"_sj, zoom, m_table[static_cast<std::size_t>(zoom)]);
}
