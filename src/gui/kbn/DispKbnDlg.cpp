/*
 * The main display dialog of one set of the geodata: shape and name switches for 23 feature rows,
 * scale limits, label fonts and a way into each row's style dialog. The table ties a row to its
 * feature type and to its slots in the settings record, while control ids come from the row number
 * or, for name controls, from NameIndexOfRow. Changes take effect at once: a handler copies the
 * present record with Current, alters its part and passes it to Store. No settings are cached in
 * the dialog, so changes made meanwhile by a style or font dialog aren't overwritten with old
 * values.
 */
#include "gui/kbn/DispKbnDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/CharSetDlg.h"
#include "controls/ScaleCombo.h"
#include "document/PuxDoc.h"
#include "formats/kbn/Kbn.h"
#include "formats/kbn/KbnDisp.h"
#include "gui/kbn/DispKbnClassDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

// One row of the dialog: its caption, the feature type it depends on, its shape switch and its name and
// label-style slot (-1: none).
struct KbnRow {
  // The order of the rows must match the class table of the style dialogs, because OnDetail passes
  // on nothing but the row number.
  const char* caption;
  // The two contour rows share type 6, so they are enabled or disabled together, yet have separate
  // shape and name slots.
  int typeCode;
  int shape;
  // Indexes both the names and the fonts of the settings record. It is a different number from the
  // control index NameIndexOfRow gives.
  int name;
};

const KbnRow kKbnRows[CDispKbnDlg::kRows] = {
    {"行政区画", 1, KBN_SHAPE_ADMAREA, -1},
    {"行政区画の境界線", 2, KBN_SHAPE_ADMBDRY, -1},
    {"行政区画の代表点", 3, KBN_SHAPE_ADMPT, KBN_NAME_ADMPT},
    {"町字の境界線", 7, KBN_SHAPE_COMMBDRY, -1},
    {"町字の代表点", 8, KBN_SHAPE_COMMPT, KBN_NAME_COMMPT},
    {"街区の境界線", 20, KBN_SHAPE_SBBDRY, -1},
    {"街区の代表点", 21, KBN_SHAPE_SBAPT, KBN_NAME_SBAPT},
    {"海岸線", 9, KBN_SHAPE_CSTLINE, KBN_NAME_CSTLINE},
    {"水涯線", 14, KBN_SHAPE_WL, KBN_NAME_WL},
    {"水部構造物線", 23, KBN_SHAPE_WSTRL, KBN_NAME_WSTRL},
    {"水部構造物面", 22, KBN_SHAPE_WSTRA, KBN_NAME_WSTRA},
    {"水域", 18, KBN_SHAPE_WA, KBN_NAME_WA},
    {"軌道の中心線", 12, KBN_SHAPE_RAILCL, KBN_NAME_RAILCL},
    {"道路縁", 13, KBN_SHAPE_RDEDG, KBN_NAME_RDEDG},
    {"道路構成線", 17, KBN_SHAPE_RDCOMPT, KBN_NAME_RDCOMPT},
    {"道路域分割線", 16, KBN_SHAPE_RDASL, -1},
    {"道路域", 15, KBN_SHAPE_RDAREA, KBN_NAME_RDAREA},
    {"建築物の外周線", 5, KBN_SHAPE_BLDL, KBN_NAME_BLDL},
    {"建築物", 4, KBN_SHAPE_BLDA, KBN_NAME_BLDA},
    {"等高線（計曲線）", 6, KBN_SHAPE_CNTR_INDEX, KBN_NAME_CNTR_INDEX},
    {"等高線（主曲線）", 6, KBN_SHAPE_CNTR, KBN_NAME_CNTR},
    {"標高点", 10, KBN_SHAPE_ELEVPT, KBN_NAME_ELEVPT},
    {"測量の基準点", 11, KBN_SHAPE_GCP, KBN_NAME_GCP},
};

// The control ids of a row's name check and "文字設定" button follow the rows that have a name.
int NameIndexOfRow(int row) {
  // Counts the named rows before this one. Row 2 gives 0, row 4 gives 1 because row 3 has no name,
  // and row 3 itself gives -1. Adding or removing a name in the table shifts the ids of the named
  // rows after it.
  int index = 0;
  for (int r = 0; r < row; ++r) index += kKbnRows[r].name >= 0 ? 1 : 0;
  return kKbnRows[row].name >= 0 ? index : -1;
}

}  // namespace

CDispKbnDlg::CDispKbnDlg(CPuxDoc* doc, int kind, QWidget* parent) : vn::CDialog(IDD, parent), m_pDoc(doc), m_kind(kind) {}

void CDispKbnDlg::CreateControls() {
  setWindowTitle(vn::ToQString("基盤地図"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  QGridLayout* grids[2] = {new QGridLayout, new QGridLayout};
  for (QGridLayout* grid : grids) {
    grid->addWidget(new QLabel(vn::ToQString("形状"_sj), this), 0, 1);
    grid->addWidget(new QLabel(vn::ToQString("名称"_sj), this), 0, 2);
    columns->addLayout(grid);
  }
  for (int row = 0; row < kRows; ++row) {
    QGridLayout* grid = grids[row < 12 ? 0 : 1];
    const int line = (row < 12 ? row : row - 12) + 1;
    auto* label = new QLabel(vn::ToQString(vn::Utf8ToSjis(kKbnRows[row].caption)), this);
    RegisterControl(IDC_LABEL_FIRST + row, label);
    grid->addWidget(label, line, 0);
    auto* shape = new QCheckBox(this);
    RegisterControl(IDC_SHAPE_FIRST + row, shape);
    grid->addWidget(shape, line, 1);
    connect(shape, &QCheckBox::clicked, this, [this] { OnSwitch(); });
    const int nameIndex = NameIndexOfRow(row);
    if (nameIndex >= 0) {
      auto* name = new QCheckBox(this);
      RegisterControl(IDC_NAME_FIRST + nameIndex, name);
      grid->addWidget(name, line, 2);
      connect(name, &QCheckBox::clicked, this, [this] { OnSwitch(); });
    }
    auto* detail = new QPushButton(vn::ToQString("詳細"_sj), this);
    // Keeps Enter, for instance after typing a scale, from pressing this button.
    detail->setAutoDefault(false);
    RegisterControl(IDC_DETAIL_FIRST + row, detail);
    connect(detail, &QPushButton::clicked, this, [this, row] { OnDetail(row); });
    grid->addWidget(detail, line, 3);
    if (nameIndex >= 0) {
      auto* font = new QPushButton(vn::ToQString("文字設定"_sj), this);
      font->setAutoDefault(false);
      RegisterControl(IDC_FONT_FIRST + nameIndex, font);
      grid->addWidget(font, line, 4);
      // The font button hands over the settings slot, not the row or the control index, since
      // OnFont works on the fonts array directly.
      connect(font, &QPushButton::clicked, this, [this, slot = kKbnRows[row].name] { OnFont(slot); });
    }
  }
  layout->addLayout(columns);

  auto* all = new QHBoxLayout;
  // Drives the two pairs of buttons that switch a whole column; shapes tells OnAll which column is
  // meant.
  const struct {
    const char* caption;
    int onId, offId;
    bool shapes;
  } groups[] = {{"形状", IDC_SHAPES_ON, IDC_SHAPES_OFF, true}, {"名称", IDC_NAMES_ON, IDC_NAMES_OFF, false}};
  for (const auto& g : groups) {
    all->addWidget(new QLabel(vn::ToQString(vn::Utf8ToSjis(g.caption)), this));
    for (bool on : {true, false}) {
      auto* button = new QPushButton(vn::ToQString(on ? "全てON"_sj : "全てOFF"_sj), this);
      button->setAutoDefault(false);
      RegisterControl(on ? g.onId : g.offId, button);
      all->addWidget(button);
      // shapes and on are copied into the handler because the groups table is gone once this
      // method returns.
      connect(button, &QPushButton::clicked, this, [this, shapes = g.shapes, on] { OnAll(shapes, on); });
    }
  }
  layout->addLayout(all);

  auto* scale = new QGroupBox(vn::ToQString("縮尺による表示制御"_sj), this);
  auto* scaleGrid = new QGridLayout(scale);
  auto* limit = new QCheckBox(scale);
  RegisterControl(IDC_SCALE_LIMIT, limit);
  connect(limit, &QCheckBox::clicked, this, [this] { OnSwitch(); });
  scaleGrid->addWidget(limit, 1, 0);
  scaleGrid->addWidget(new QLabel(vn::ToQString("最小縮尺（分母）"_sj), scale), 0, 1);
  scaleGrid->addWidget(new QLabel(vn::ToQString("最大縮尺（分母）"_sj), scale), 0, 3);
  scaleGrid->addWidget(new QLabel(vn::ToQString("～"_sj), scale), 1, 2);
  for (int id : {IDC_MIN, IDC_MAX}) {
    auto* combo = new QComboBox(scale);
    // Editable, so a denominator that isn't in the list can be typed.
    combo->setEditable(true);
    RegisterControl(id, combo);
    scaleGrid->addWidget(combo, 1, id == IDC_MIN ? 1 : 3);
  }
  layout->addWidget(scale);
}

// A copy of the live settings for this kind, or a default-constructed record when there is no
// document or no settings.
KbnDispSettings CDispKbnDlg::Current() const {
  const KbnDispSettings* live = m_pDoc ? m_pDoc->GetKbnDisplaySettings(m_kind) : nullptr;
  return live ? *live : KbnDispSettings{};
}

void CDispKbnDlg::Store(const KbnDispSettings& settings) {
  if (m_pDoc) m_pDoc->SetKbnDisplaySettings(settings, m_kind);
}

bool CDispKbnDlg::OnInitDialog() {
  const KbnDispSettings disp = Current();
  const Kbn* set = m_pDoc ? m_pDoc->GetKbnSet(m_kind) : nullptr;
  for (int row = 0; row < kRows; ++row) {
    // The stored state is shown even for rows disabled below. OnSwitch reads back disabled rows
    // too, so an unset box here would switch off a feature the user can't see or reach.
    CheckDlgButton(IDC_SHAPE_FIRST + row, disp.shapes[kKbnRows[row].shape] != 0);
    const int nameIndex = NameIndexOfRow(row);
    if (nameIndex >= 0) CheckDlgButton(IDC_NAME_FIRST + nameIndex, disp.names[kKbnRows[row].name] != 0);
    // A row stays enabled when the set contains its feature type. Without a set, the test fails
    // for every row and they are all disabled.
    if (set && !set->HasNoFeatureType(kKbnRows[row].typeCode)) continue;
    EnableDlgItem(IDC_LABEL_FIRST + row, false);
    EnableDlgItem(IDC_SHAPE_FIRST + row, false);
    EnableDlgItem(IDC_DETAIL_FIRST + row, false);
    if (nameIndex >= 0) {
      EnableDlgItem(IDC_NAME_FIRST + nameIndex, false);
      EnableDlgItem(IDC_FONT_FIRST + nameIndex, false);
    }
  }
  CheckDlgButton(IDC_SCALE_LIMIT, disp.scaleOn != 0);
  // The record keeps the largest denominator drawn as scaleMax: it is the minimum scale.
  for (int id : {IDC_MIN, IDC_MAX}) {
    auto* combo = Item<QComboBox>(id);
    FillScaleDenominatorCombo(combo);
    ShowScaleDenominator(combo, id == IDC_MIN ? disp.scaleMax : disp.scaleMin);
    BindScaleDenominatorCombo(combo, [this, isMin = id == IDC_MIN](double value) {
      // Read when the value changes, not when the dialog opens, so switches changed in between are
      // kept.
      KbnDispSettings changed = Current();
      (isMin ? changed.scaleMax : changed.scaleMin) = value;
      Store(changed);
    });
  }
  return true;
}

// Serves every check box: rather than tracking which one was clicked, it rebuilds the shape, name
// and scale switches from the controls. Scale values, fonts and styles pass through from the
// present record.
void CDispKbnDlg::OnSwitch() {
  KbnDispSettings changed = Current();
  for (int row = 0; row < kRows; ++row) {
    changed.shapes[kKbnRows[row].shape] = IsDlgButtonChecked(IDC_SHAPE_FIRST + row) ? 1 : 0;
    const int nameIndex = NameIndexOfRow(row);
    if (nameIndex >= 0) changed.names[kKbnRows[row].name] = IsDlgButtonChecked(IDC_NAME_FIRST + nameIndex) ? 1 : 0;
  }
  changed.scaleOn = IsDlgButtonChecked(IDC_SCALE_LIMIT) ? 1 : 0;
  Store(changed);
}

// Switches a whole column on or off, updating the boxes and the record separately. Setting a box
// in code doesn't emit clicked, so OnSwitch doesn't run per row and the document gets one update
// at the end.
void CDispKbnDlg::OnAll(bool shapes, bool on) {
  KbnDispSettings changed = Current();
  for (int row = 0; row < kRows; ++row) {
    if (shapes) {
      CheckDlgButton(IDC_SHAPE_FIRST + row, on);
    } else if (const int nameIndex = NameIndexOfRow(row); nameIndex >= 0) {
      CheckDlgButton(IDC_NAME_FIRST + nameIndex, on);
    }
  }
  if (shapes) {
    on ? SetAllKbnShapesOn(changed) : SetAllKbnShapesOff(changed);
  } else {
    on ? SetAllKbnNamesOn(changed) : SetAllKbnNamesOff(changed);
  }
  Store(changed);
}

// Opens the font dialog for one label slot. The slot can't be -1, as the button exists just for
// rows that have a name.
void CDispKbnDlg::OnFont(int slot) {
  const KbnDispSettings* live = m_pDoc ? m_pDoc->GetKbnDisplaySettings(m_kind) : nullptr;
  // The font dialog is given a pointer into the live record, so without one there is nothing to
  // edit.
  if (!live) return;
  auto store = [this, slot](const FontRecord& font) {
    // Taken anew on each call, so storing the font several times while the dialog is open replaces
    // this slot and leaves the rest as it stands.
    KbnDispSettings changed = Current();
    changed.fonts[static_cast<std::size_t>(slot)] = font;
    Store(changed);
  };
  // Builds a full set of defaults but takes one slot from it, so a reset leaves the fonts of other
  // rows alone. It goes through store and thus reaches the document at once.
  auto reset = [store, slot] {
    KbnDispSettings defaults;
    SetDefaultKbnDisplaySettings(defaults);
    store(defaults.fonts[static_cast<std::size_t>(slot)]);
  };
  CCharSetDlg dlg(&live->fonts[static_cast<std::size_t>(slot)], false, false, CharSetOwner{store, reset}, this);
  dlg.DoModal();
}

// Rows count from 0 here and from 1 in the style dialogs, so row 19 opens class 20, the index
// contours.
void CDispKbnDlg::OnDetail(int row) {
  // The style dialog stores its own changes; the switches shown here are not its concern.
  CDispKbnClassDlg(m_pDoc, m_kind, row + 1, this).DoModal();
}
