/*
 * Shows and edits the display settings of one tile kind, in one window for image tiles and one for
 * elevation tiles. Neither window keeps settings of its own: a handler reads the document's record
 * through Current, alters the fields it has controls for and writes the whole record back through
 * Store, so the other fields survive. The scale table choice goes through separate document calls
 * and is read back to set the radios. Create must run once after construction, since the
 * constructors build no controls. Without a document the windows show default settings and storing
 * does nothing.
 */
#include "gui/tiles/DispImgDlg2.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/PuxDoc.h"
#include "gui/elevation/DispDemDlg.h"
#include "gui/raster/DispImgDlg.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "raster/RasterDispSettings.h"
#include "tiles/TileSetRecord.h"

namespace {

// Both windows use this group. The radios are children of the box, so Qt makes them exclusive
// among themselves and leaves the window's other radios alone; they are registered with the dialog
// so that it finds them by id.
void AddTableRadios(vn::CDialog* dlg, QBoxLayout* layout) {
  auto* box = new QGroupBox(vn::ToQString("画像切り替え"_sj), dlg);
  auto* inner = new QHBoxLayout(box);
  const struct {
    int id;
    const char* text;
  } radios[] = {{IDC_TILE_TABLE_SPEED, "スピード優先"_sj},
                {IDC_TILE_TABLE_QUALITY, "画質優先"_sj},
                {IDC_TILE_TABLE_USER, "ユーザー設定"_sj}};
  for (const auto& r : radios) {
    auto* radio = new QRadioButton(vn::ToQString(r.text), box);
    dlg->RegisterControl(r.id, radio);
    inner->addWidget(radio);
  }
  layout->addWidget(box);
}

// Needs the three ids to be consecutive: table 1 marks IDC_TILE_TABLE_SPEED + 1, the quality
// radio. A value outside 0 to 2 leaves the marks as they are.
void ShowTable(vn::CDialog* dlg, int table) {
  if (table >= 0 && table <= 2) dlg->CheckDlgButton(IDC_TILE_TABLE_SPEED + table, true);
}

}  // namespace

// ---- 765 ------------------------------------------------------------------------------------------------------

CDispImgDlg2::CDispImgDlg2(CPuxDoc* doc, int kind, QWidget* parent) : vn::CDialog(IDD, parent), m_pDoc(doc), m_kind(kind) {}

// The order matters: OnInitDialog fills controls that must already exist, and the size is settled
// before the window is centred.
void CDispImgDlg2::Create() {
  CreateControls();
  OnInitDialog();
  adjustSize();
  rasdlg::CentreOnParent(this);
}

void CDispImgDlg2::CreateControls() {
  setWindowTitle(vn::ToQString("地理院地図"_sj));
  setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  AddTableRadios(this, layout);
  rasdlg::AddStretch(this, this, layout);
  rasdlg::AddTone(this, this, layout);
  rasdlg::AddTrackBar(this, this, layout);
  auto* checks = new QHBoxLayout;
  auto* multiply = new QCheckBox(vn::ToQString("乗算"_sj), this);
  RegisterControl(IDC_MULTIPLY, multiply);
  checks->addWidget(multiply);
  auto* coords = new QCheckBox(vn::ToQString("タイル座標"_sj), this);
  RegisterControl(IDC_TILE_COORDS, coords);
  // Hidden but registered, so ShowControls can still set it by id; OnClick does not read it.
  coords->hide();
  checks->addWidget(coords);
  layout->addLayout(checks);
  rasdlg::AddScaleGroup(this, this, layout);
  // The casts give the list's elements one type, int, which the braced list needs. All these
  // buttons share one handler because OnClick reads every one of them afresh.
  for (int id : {static_cast<int>(IDC_MULTIPLY), static_cast<int>(IDC_RAS_SCALE_LIMIT), static_cast<int>(IDC_RAS_FAST),
                 static_cast<int>(IDC_RAS_QUALITY), IDC_RAS_TONE0, IDC_RAS_TONE0 + 1, IDC_RAS_TONE0 + 2}) {
    connect(Item<QAbstractButton>(id), &QAbstractButton::clicked, this, [this] { OnClick(); });
  }
  connect(Item<QAbstractButton>(IDC_TILE_TABLE_SPEED), &QAbstractButton::clicked, this, [this] { OnTable(0); });
  connect(Item<QAbstractButton>(IDC_TILE_TABLE_QUALITY), &QAbstractButton::clicked, this, [this] { OnTable(1); });
  connect(Item<QAbstractButton>(IDC_TILE_TABLE_USER), &QAbstractButton::clicked, this, [this] { OnUserTable(); });
}

// Returns a copy, so changes to it have no effect until passed to Store. With no document or no
// record for the kind, it gives default settings.
RasterDispSettings CDispImgDlg2::Current() const {
  const RasterDispSettings* record = m_pDoc ? m_pDoc->GetRasterKindSettings(m_kind) : nullptr;
  return record ? *record : RasterDispSettings{};
}

void CDispImgDlg2::Store(const RasterDispSettings& settings) {
  if (m_pDoc) m_pDoc->SetRasterKindSettings(settings, m_kind);
}

// Covers the controls a table change can affect; the track bar and scale group are set up once, by
// BindTrackAndScale in OnInitDialog.
void CDispImgDlg2::ShowControls() {
  const RasterDispSettings record = Current();
  rasdlg::ShowStretch(this, record.stretchMode);
  rasdlg::ShowTone(this, record.tone);
  CheckDlgButton(IDC_MULTIPLY, record.multiply != 0);
  CheckDlgButton(IDC_TILE_COORDS, record.showTileCoords != 0);
  if (m_pDoc) ShowTable(this, m_pDoc->GetTileScaleTableKind(m_kind));
}

bool CDispImgDlg2::OnInitDialog() {
  // For these kinds the table cannot be chosen here, yet ShowControls still marks the one in use.
  if (CPuxDoc::IsAutoKjmapKind(m_kind)) {
    for (int id : {IDC_TILE_TABLE_SPEED, IDC_TILE_TABLE_QUALITY, IDC_TILE_TABLE_USER}) EnableDlgItem(id, false);
  }
  if (m_pDoc) setWindowTitle(vn::ToQString(m_pDoc->GetTileLayerTitle(m_kind)));
  ShowControls();
  // Besides the starting values, the helper gets a reader and a writer, so it can work on the
  // record as it stands at that moment and not on a copy from opening time.
  rasdlg::BindTrackAndScale(
      this, Current(), [this] { return Current(); }, [this](const RasterDispSettings& s) { Store(s); });
  return true;
}

void CDispImgDlg2::OnClick() {
  RasterDispSettings changed = Current();
  // Any click handled here stores 3 or 4, even one on a tone button: 4 with the quality radio
  // checked, 3 otherwise.
  changed.stretchMode = IsDlgButtonChecked(IDC_RAS_QUALITY) ? 4 : 3;
  changed.tone = rasdlg::ReadTone(this);
  changed.multiply = IsDlgButtonChecked(IDC_MULTIPLY) ? 1 : 0;
  changed.scaleLimitOn = IsDlgButtonChecked(IDC_RAS_SCALE_LIMIT) ? 1 : 0;
  // The outline and tile-coordinate switches have no shown control here: they keep what is stored.
  Store(changed);
}

// Choosing a table also sets the stretch: table 1 goes with quality and mode 4, table 0 with fast
// and mode 3. The record is read after the table is set, so that Store does not write back an
// older copy.
void CDispImgDlg2::OnTable(int table) {
  if (m_pDoc) m_pDoc->SetTileScaleTableKind(m_kind, table);
  CheckDlgButton(table == 1 ? IDC_RAS_QUALITY : IDC_RAS_FAST, true);
  RasterDispSettings changed = Current();
  changed.stretchMode = table == 1 ? 4 : 3;
  Store(changed);
  ShowControls();
}

// The press has already marked the user radio; ShowControls puts the mark back on the table the
// document really holds after editing. The stretch mode is not touched here.
void CDispImgDlg2::OnUserTable() {
  if (m_pDoc) m_pDoc->EditTileScaleTable(m_kind);
  ShowControls();
}

// ---- 766 ------------------------------------------------------------------------------------------------------

CDispImgdemDlg::CDispImgdemDlg(CPuxDoc* doc, int kind, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_kind(kind) {}

void CDispImgdemDlg::Create() {
  CreateControls();
  OnInitDialog();
  adjustSize();
  rasdlg::CentreOnParent(this);
}

void CDispImgdemDlg::CreateControls() {
  setWindowTitle(vn::ToQString("地理院地図（標高タイル） "_sj));
  setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  auto* shading = new QHBoxLayout;
  auto* check = new QCheckBox(vn::ToQString("段彩・陰影表示"_sj), this);
  RegisterControl(IDC_SHADING, check);
  shading->addWidget(check);
  auto* tint = new QPushButton(vn::ToQString("段彩・陰影の設定"_sj), this);
  tint->setAutoDefault(false);
  RegisterControl(IDC_TINT, tint);
  shading->addWidget(tint);
  layout->addLayout(shading);
  AddTableRadios(this, layout);
  rasdlg::AddTrackBar(this, this, layout);
  auto* multiply = new QCheckBox(vn::ToQString("乗算"_sj), this);
  RegisterControl(IDC_MULTIPLY, multiply);
  layout->addWidget(multiply);
  rasdlg::AddScaleGroup(this, this, layout);
  // This window has no stretch or tone controls, so those fields are left out of its handler as
  // well.
  for (int id : {static_cast<int>(IDC_SHADING), static_cast<int>(IDC_MULTIPLY), static_cast<int>(IDC_RAS_SCALE_LIMIT)}) {
    connect(Item<QAbstractButton>(id), &QAbstractButton::clicked, this, [this] { OnClick(); });
  }
  connect(tint, &QPushButton::clicked, this, [this] { OnTint(); });
  for (int table : {0, 1}) {
    // The table number is captured by value because the loop variable is gone when the button is
    // pressed. Unlike OnTable in the image window, this leaves the stretch mode alone.
    connect(Item<QAbstractButton>(IDC_TILE_TABLE_SPEED + table), &QAbstractButton::clicked, this, [this, table] {
      if (m_pDoc) m_pDoc->SetTileScaleTableKind(m_kind, table);
      if (m_pDoc) ShowTable(this, m_pDoc->GetTileScaleTableKind(m_kind));
    });
  }
  connect(Item<QAbstractButton>(IDC_TILE_TABLE_USER), &QAbstractButton::clicked, this, [this] {
    if (!m_pDoc) return;
    m_pDoc->EditTileScaleTable(m_kind);
    // Reads the table back, since the press marks the user radio whatever comes of the editing.
    ShowTable(this, m_pDoc->GetTileScaleTableKind(m_kind));
  });
}

RasterDispSettings CDispImgdemDlg::Current() const {
  const RasterDispSettings* record = m_pDoc ? m_pDoc->GetRasterKindSettings(m_kind) : nullptr;
  return record ? *record : RasterDispSettings{};
}

void CDispImgdemDlg::Store(const RasterDispSettings& settings) {
  if (m_pDoc) m_pDoc->SetRasterKindSettings(settings, m_kind);
}

bool CDispImgdemDlg::OnInitDialog() {
  if (m_pDoc) setWindowTitle(vn::ToQString(m_pDoc->GetTileLayerTitle(m_kind)));
  const RasterDispSettings record = Current();
  CheckDlgButton(IDC_SHADING, TileDemShade(record) != 0);
  CheckDlgButton(IDC_MULTIPLY, record.multiply != 0);
  if (m_pDoc) ShowTable(this, m_pDoc->GetTileScaleTableKind(m_kind));
  rasdlg::BindTrackAndScale(
      this, record, [this] { return Current(); }, [this](const RasterDispSettings& s) { Store(s); });
  return true;
}

void CDispImgdemDlg::OnClick() {
  RasterDispSettings changed = Current();
  changed.multiply = IsDlgButtonChecked(IDC_MULTIPLY) ? 1 : 0;
  changed.scaleLimitOn = IsDlgButtonChecked(IDC_RAS_SCALE_LIMIT) ? 1 : 0;
  // TileDemShade gives access to a field inside the record passed in, so this alters the local
  // copy and must come before Store.
  TileDemShade(changed) = IsDlgButtonChecked(IDC_SHADING) ? 1 : 0;
  Store(changed);
}

// Goes on only when the settings were accepted, and then switches shading on. OnClick is called
// directly because checking a box from code sends no clicked signal; it reads the record again, so
// what the settings dialog stored there is kept.
void CDispImgdemDlg::OnTint() {
  if (!m_pDoc || CDispDemTileDlg(m_pDoc, m_kind, this).DoModal() != vn::IDOK) return;
  CheckDlgButton(IDC_SHADING, true);
  OnClick();
}
