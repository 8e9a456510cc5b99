/*
 * Builds and runs the modal dialogs that edit the document's one DM display record. The main
 * dialog holds a switch and a detail button per group; RunDmDetailDialog turns the group number
 * into a detail dialog, whose constructor has DmLayoutOf describe it as rows of control numbers.
 * CreateControls, OnInitDialog and StoreControls then all walk those same rows. No dialog keeps a
 * copy of the record between events: each change reads it with Current(), alters it and hands it
 * to Store(), which lets the main and detail dialogs edit it in turn.
 */
#include "gui/dm/DispDmDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "controls/CharSetDlg.h"
#include "controls/ColorButton.h"
#include "controls/ScaleCombo.h"
#include "controls/combos/ComboBoxImageList.h"
#include "controls/marks/MarkButton.h"
#include "document/PuxDoc.h"
#include "formats/dm/Dm.h"
#include "formats/dm/DmDisp.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

// The group check labels, in group order (UTF-8).
const char* const kDmGroupNames[CDispDmDlg::kGroups] = {
    "11 境界・所属界", "21 道路",     "22 道路施設", "23 鉄道",         "24 鉄道施設", "30 建物",
    "34 建物の付属物", "35 建物記号", "41 公共施設", "42 その他の小物体", "51 水部",     "52 水部に関する構造物等",
    "61 法面・構囲",   "62 諸地・場地", "63 植生",   "71 等高線",       "72 変形地",   "73 基準点",
    "81 注記"};

QString DmText(const char* utf8) { return vn::ToQString(vn::Utf8ToSjis(utf8)); }

// One row per text, entry i made by `row`.
std::vector<DmDetailRow> DmRows(std::initializer_list<const char*> texts,
                                const std::function<DmDetailRow(int i, const char* text)>& row) {
  // The position in the list is the entry number, and `row` derives the control numbers from it.
  // Inserting or reordering a text therefore ties the later ones to different entries of the
  // stored style list.
  std::vector<DmDetailRow> rows;
  int i = 0;
  for (const char* text : texts) rows.push_back(row(i++, text));
  return rows;
}

// Rows of check, colour and line style, entry i on controls 1021+i, 1071+i, 1281+i.
std::vector<DmDetailRow> DmLineRows(std::initializer_list<const char*> texts) {
  // The third text, i = 2, becomes entry 2 with its check on 1023, its colour on 1073 and its line
  // style on 1283. It gets no mark or font button.
  return DmRows(texts, [](int i, const char* text) { return DmDetailRow{i, text, 1021 + i, 1071 + i, 1281 + i}; });
}

DmDetailLayout DmLinesLayout(int group, int lineStyles, std::initializer_list<const char*> texts) {
  DmDetailLayout l;
  l.group = group;
  l.lineStyles = lineStyles;
  l.rows = DmLineRows(texts);
  return l;
}

// The two annotation entries of a group from `entry` on (checks from `check`), each with its text style, and
// the check that takes size and direction from the records.
void DmAddAnnotationRows(DmDetailLayout& l, int entry, int check, const char* first, const char* second,
                         const int fonts[2], int slot, int recordCheck, int recordIndex) {
  // Colour, style and mark stay 0, so these rows edit only the on switch of their entry, plus a
  // text style through the slot. For the contours, entries 9 and 10 get checks 1030 and 1031.
  l.rows.push_back(DmDetailRow{entry, first, check, 0, 0, 0, fonts[0], slot});
  l.rows.push_back(DmDetailRow{entry + 1, second, check + 1, 0, 0, 0, fonts[1], slot + 1});
  l.recordCheck = recordCheck;
  l.recordIndex = recordIndex;
}

// The nine line rows take checks 1021-1029 and colours 1071-1079, so the annotation checks start
// at 1030 and the font buttons at 1080. A tenth line text would collide with both.
DmDetailLayout DmContourLayout() {
  DmDetailLayout l = DmLinesLayout(15, 10,
                                 {"7101 等高線（計曲線）", "7102 等高線（主曲線）", "7103 等高線（補助曲線）",
                                  "7104 等高線（特殊補助曲線）", "7105 凹地（計曲線）", "7106 凹地（主曲線）",
                                  "7107 凹地（補助曲線）", "7108 凹地（特殊補助曲線）", "71xx 上記以外"});
  static constexpr int kFonts[2] = {CDispDmCntrDlg::IDC_FONT_INDEX, CDispDmCntrDlg::IDC_FONT_OTHER};
  DmAddAnnotationRows(l, 9, 1030, "注記（計曲線）", "注記（計曲線以外）", kFonts, kDmGroup15Styles,
                      CDispDmCntrDlg::IDC_RECORD, 0);
  return l;
}

// Twelve rows use checks 1021-1032, colours 1071-1082 and marks 1091-1102, and the annotation rows
// continue after them. A mark is kept in the same DmStyle field as a line style, so a row may have
// one or the other, not both.
DmDetailLayout DmControlPointLayout() {
  DmDetailLayout l;
  l.group = 17;
  // Check, colour and mark, entry i on controls 1021+i, 1071+i, 1091+i.
  l.rows = DmRows({"7301 三角点", "7302 水準点", "7303 多角点等", "7304 公共基準点（三角点）",
                   "7305 公共基準点（水準点）", "7306 公共基準点（多角点等）", "7307 その他の基準点", "7308 電子基準点",
                   "7309 公共電子基準点", "7311 標石を有しない標高点", "7312 図化機測定による標高点", "73xx 上記以外"},
                  [](int i, const char* text) { return DmDetailRow{i, text, 1021 + i, 1071 + i, 0, 1091 + i}; });
  static constexpr int kFonts[2] = {CDispDmGcpDlg::IDC_FONT_HEIGHT, CDispDmGcpDlg::IDC_FONT_OTHER};
  DmAddAnnotationRows(l, 12, 1033, "注記（標高点）", "注記（標高点以外）", kFonts, kDmGroup17Styles,
                      CDispDmGcpDlg::IDC_RECORD, 1);
  return l;
}

// The twelve text rows have no colour, which frees 1071-1082 for their font buttons; the next
// number, 1083, is the colour of the indicator point.
DmDetailLayout DmAnnotationLayout() {
  DmDetailLayout l;
  l.group = 18;
  // A check and a text style each, entry i on controls 1021+i and 1071+i.
  l.rows = DmRows({"8110-8112 行政区画", "8113-8119 居住地名", "8121-8126 交通施設", "8131-8134 建物",
                   "8140-8142 小物体", "8151-8153 水部", "8161-8163 土地利用等", "8171 山地", "81xx 上記以外",
                   "82xx 独自コード", "83xx 独自コード", "91xx 独自コード"},
                  [](int i, const char* text) {
                    return DmDetailRow{i, text, 1021 + i, 0, 0, 0, CDispDmTxtDlg::IDC_FONT_FIRST + i, kDmGroup18Styles + i};
                  });
  l.rows.push_back(DmDetailRow{12, "8199 指示点", 1033, CDispDmTxtDlg::IDC_POINT_COLOR});
  l.recordCheck = CDispDmTxtDlg::IDC_RECORD;
  l.recordIndex = 2;
  return l;
}

// Entry 0 of a line/point group is its lines, entry 1 its symbols.
DmDetailLayout DmLineLayout(int group) {
  DmDetailLayout l;
  l.group = group;
  l.lineStyles = 10;
  l.rows.push_back(DmDetailRow{0, "線データ", 1021, 1071, 1281});
  return l;
}

DmDetailLayout DmBothLayout(int group) {
  DmDetailLayout l = DmLineLayout(group);
  l.rows.push_back(DmDetailRow{1, "点データ", 1022, 1072});
  l.symbolNote = true;
  return l;
}

// The row has no check, so the dialog shows a plain label in its place and leaves the entry's on
// switch as stored.
DmDetailLayout DmSymbolLayout() {
  DmDetailLayout l;
  l.group = 7;
  l.rows.push_back(DmDetailRow{1, nullptr, 0, 1071});
  l.symbolNote = true;
  return l;
}

// Only the Arc and Both templates serve several groups and use `group`; the other layouts write in
// their own number, which has to agree with the case in RunDmDetailDialog that opens them. An
// unknown template gives a layout without rows.
DmDetailLayout DmLayoutOf(int templateId, int group) {
  switch (templateId) {
    case CDispDmArcDlg::IDD: return DmLineLayout(group);
    case CDispDmPntDlg::IDD: return DmSymbolLayout();
    case CDispDmBothDlg::IDD: return DmBothLayout(group);
    // Class codes may skip but entries do not: 1106 is the fifth text, so it is entry 4, on
    // controls 1025, 1075 and 1285.
    case CDispDmAdmDlg::IDD:
      return DmLinesLayout(0, 25,
                         {"1101 都道府県界", "1102 北海道の支庁界", "1103 郡市・東京都の区界",
                          "1104 町村・指定都市の区界", "1106 大字・町・丁目界", "11xx 上記以外"});
    case CDispDmRdedgDlg::IDD:
      return DmLinesLayout(1, 25,
                         {"2101 道路縁（街区線）", "2102 軽車道", "2103 徒歩道", "2106 庭園路等",
                          "2107 トンネル内の道路", "2109 建設中の道路", "21xx 上記以外"});
    case CDispDmRdcomptDlg::IDD:
      return DmLinesLayout(2, 25, {"2213 歩道", "2222 安全地帯", "2226 分離帯", "2231-2233 側溝", "22xx 上記以外"});
    case CDispDmRailDlg::IDD:
      return DmLinesLayout(3, 35,
                         {"2301, 2302 普通鉄道", "2303 路面電車", "2304, 2305 特殊鉄道", "2306 索道",
                          "2309 建設中の鉄道", "2311-2315 トンネル内の鉄道", "23xx 上記以外"});
    case CDispDmBldlDlg::IDD:
      return DmLinesLayout(5, 25,
                         {"3001 普通建物", "3002 堅ろう建物", "3003 普通無壁舎", "3004 堅ろう無壁舎", "30xx 上記以外"});
    case CDispDmWlDlg::IDD:
      return DmLinesLayout(10, 10,
                         {"5101 河川・水涯線", "5102 細流・一条河川", "5103 かれ川", "5104 用水路", "5105 湖池",
                          "5106 海岸線", "5107 水路　地下部", "51xx 上記以外"});
    case CDispDmSlopeDlg::IDD: return DmLinesLayout(12, 25, {"6101-6123 法面", "6130-6142 構囲", "61xx 上記以外"});
    case CDispDmCntrDlg::IDD: return DmContourLayout();
    case CDispDmGcpDlg::IDD: return DmControlPointLayout();
    case CDispDmTxtDlg::IDD: return DmAnnotationLayout();
    default: return DmDetailLayout{};
  }
}

// The count comes from the layout's `lineStyles`; null stands for a dialog without line styles,
// whose count is 0.
std::unique_ptr<ComboBoxImageList> DmLineStyleSet(int count) {
  switch (count) {
    case 10: return std::make_unique<ComboLineStd>();
    case 25: return std::make_unique<ComboLineExt>();
    case 35: return std::make_unique<ComboLine>();
    default: return nullptr;
  }
}

// Points into `s`, so the result lasts only as long as that record and its list stay as they are.
// An entry outside the list gives null and the callers skip the row; `group` is not checked and
// must be valid.
DmStyle* DmEntryOf(DmDispSettings& s, int group, int entry) {
  auto& list = s.lists[static_cast<std::size_t>(group)];
  return entry >= 0 && static_cast<std::size_t>(entry) < list.size() ? &list[static_cast<std::size_t>(entry)] : nullptr;
}

}  // namespace

// ---- Common part ---------------------------------------------------------------------------------------------

CDispDmBaseDlg::CDispDmBaseDlg(int templateId, CPuxDoc* doc, QWidget* parent)
    : vn::CDialog(templateId, parent), m_pDoc(doc) {}

// Without a document the dialogs work on default settings, and Store drops the changes.
DmDispSettings CDispDmBaseDlg::Current() const { return m_pDoc ? m_pDoc->GetDmDisplaySettings() : DmDispSettings{}; }

void CDispDmBaseDlg::Store(const DmDispSettings& settings) {
  if (m_pDoc) m_pDoc->SetDmDisplaySettings(settings);
}

void CDispDmBaseDlg::keyPressEvent(QKeyEvent* event) {
  // No default button: Enter closes the dialog as Esc does.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    OnOK();
    return;
  }
  vn::CDialog::keyPressEvent(event);
}

// ---- Main dialog ---------------------------------------------------------------------------------------------

CDispDmDlg::CDispDmDlg(CPuxDoc* doc, QWidget* parent) : CDispDmBaseDlg(IDD, doc, parent) {}

// Only creates and connects; OnInitDialog puts the stored values in. The checks are connected by
// `clicked`, which Qt emits for a user's click but not for setChecked, so showing a value need not
// store it back.
void CDispDmDlg::CreateControls() {
  setWindowTitle(DmText("DMデータファイル（デジタルマッピング）"));
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  QGridLayout* grids[2] = {new QGridLayout, new QGridLayout};
  for (QGridLayout* grid : grids) columns->addLayout(grid);
  for (int g = 0; g < kGroups; ++g) {
    // Groups 0-9 fill the left column and 10-18 the right: group 12 goes to the right, row 2, with
    // its check on 1033 and its detail button on 1083.
    QGridLayout* grid = grids[g < 10 ? 0 : 1];
    const int row = g < 10 ? g : g - 10;
    auto* check = new QCheckBox(DmText(kDmGroupNames[g]), this);
    RegisterControl(IDC_GROUP_FIRST + g, check);
    grid->addWidget(check, row, 0);
    connect(check, &QCheckBox::clicked, this, [this] { OnSwitch(); });
    auto* detail = new QPushButton(DmText("詳細"), this);
    // An auto-default button with the focus would take Enter as its own click; with this off the
    // key is left for keyPressEvent, which closes the dialog.
    detail->setAutoDefault(false);
    RegisterControl(IDC_DETAIL_FIRST + g, detail);
    grid->addWidget(detail, row, 1);
    connect(detail, &QPushButton::clicked, this, [this, g] { RunDmDetailDialog(m_pDoc, g, this); });
  }
  layout->addLayout(columns);

  auto* all = new QHBoxLayout;
  for (bool on : {true, false}) {
    auto* button = new QPushButton(DmText(on ? "全てON" : "全てOFF"), this);
    button->setAutoDefault(false);
    RegisterControl(on ? IDC_ALL_ON : IDC_ALL_OFF, button);
    all->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, on] { OnAll(on); });
  }
  all->addStretch();
  layout->addLayout(all);

  layout->addWidget(CreateScaleRangeGroup(*this, this, IDC_SCALE_LIMIT, IDC_MIN, IDC_MAX));
  connect(Item<QCheckBox>(IDC_SCALE_LIMIT), &QCheckBox::clicked, this, [this] { OnSwitch(); });
}

bool CDispDmDlg::OnInitDialog() {
  const DmDispSettings disp = Current();
  const Dm* set = m_pDoc ? m_pDoc->GetDmSet() : nullptr;
  for (int g = 0; g < kGroups; ++g) {
    CheckDlgButton(IDC_GROUP_FIRST + g, disp.groups[static_cast<std::size_t>(g)] == 1);
    // With no DM set, or nothing in the group, both controls are greyed. The check still shows the
    // stored switch and OnSwitch still reads it, so the setting survives edits to other groups.
    const bool present = set && !set->IsGroupEmpty(g);
    EnableDlgItem(IDC_GROUP_FIRST + g, present);
    EnableDlgItem(IDC_DETAIL_FIRST + g, present);
  }
  CheckDlgButton(IDC_SCALE_LIMIT, disp.scaleOn == 1);
  // The record keeps the largest denominator drawn as scaleMax: it is the minimum scale.
  InitScaleRangeLists(this, IDC_MIN, IDC_MAX, disp.scaleMax, disp.scaleMin, [this](bool isMin, double value) {
    // The record is read again rather than captured from `disp`, which dates from the opening of
    // the dialog; storing that would undo the switches clicked since.
    DmDispSettings changed = Current();
    (isMin ? changed.scaleMax : changed.scaleMin) = value;
    Store(changed);
  });
  return true;
}

// Rebuilds all 19 group switches and the scale switch, whichever was clicked. The rest, such as
// styles a detail dialog has stored meanwhile, comes from the current record and is kept.
void CDispDmDlg::OnSwitch() {
  DmDispSettings changed = Current();
  for (int g = 0; g < kGroups; ++g) {
    changed.groups[static_cast<std::size_t>(g)] = IsDlgButtonChecked(IDC_GROUP_FIRST + g) ? 1 : 0;
  }
  changed.scaleOn = IsDlgButtonChecked(IDC_SCALE_LIMIT) ? 1 : 0;
  Store(changed);
}

// The checks are set for display, greyed ones too; the record is changed by the helpers and stored
// here directly, without a pass through OnSwitch.
void CDispDmDlg::OnAll(bool on) {
  for (int g = 0; g < kGroups; ++g) CheckDlgButton(IDC_GROUP_FIRST + g, on);
  DmDispSettings changed = Current();
  on ? SetAllDmGroupsOn(changed) : SetAllDmGroupsOff(changed);
  Store(changed);
}

// ---- Detail dialogs ------------------------------------------------------------------------------------------

CDispDmDetailDlg::CDispDmDetailDlg(int templateId, CPuxDoc* doc, int group, QWidget* parent)
    : CDispDmBaseDlg(templateId, doc, parent), m_layout(DmLayoutOf(templateId, group)) {}

// Each row takes one grid line: check or plain label in column 0, colour in 1, line style or mark
// in 2, font button in 3. A control number of 0 leaves its cell empty.
void CDispDmDetailDlg::CreateControls() {
  setWindowTitle(DmText(kDmGroupNames[m_layout.group]));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int line = 0;
  for (const DmDetailRow& row : m_layout.rows) {
    if (row.check) {
      auto* check = new QCheckBox(DmText(row.text), this);
      RegisterControl(row.check, check);
      grid->addWidget(check, line, 0);
      connect(check, &QCheckBox::clicked, this, [this] { StoreControls(); });
    } else {
      grid->addWidget(new QLabel(DmText("表示色"), this), line, 0);
    }
    if (row.colour) {
      auto* colour = new ColorButton(this);
      colour->setAutoDefault(false);
      RegisterControl(row.colour, colour);
      grid->addWidget(colour, line, 1);
      connect(colour, &ColorButton::colorChanged, this, [this] { StoreControls(); });
    }
    if (row.style) {
      // The list is filled later, in OnInitDialog. `activated` is sent only when the user picks an
      // item, so filling the list and selecting the stored style does not trigger a store.
      auto* style = new QComboBox(this);
      RegisterControl(row.style, style);
      grid->addWidget(style, line, 2);
      connect(style, &QComboBox::activated, this, [this] { StoreControls(); });
    }
    if (row.mark) {
      auto* mark = new MarkButton(nullptr, this);
      mark->setAutoDefault(false);
      RegisterControl(row.mark, mark);
      grid->addWidget(mark, line, 2);
      connect(mark, &MarkButton::markChanged, this, [this] { StoreControls(); });
    }
    if (row.font) {
      auto* font = new QPushButton(DmText("文字設定"), this);
      font->setAutoDefault(false);
      RegisterControl(row.font, font);
      grid->addWidget(font, line, 3);
      connect(font, &QPushButton::clicked, this, [this, slot = row.fontSlot] { OnFont(slot); });
    }
    ++line;
  }
  layout->addLayout(grid);
  if (m_layout.recordCheck) {
    auto* record = new QCheckBox(DmText("注記レコードの縦横区分、"), this);
    RegisterControl(m_layout.recordCheck, record);
    connect(record, &QCheckBox::clicked, this, [this] { StoreControls(); });
    layout->addWidget(record);
    layout->addWidget(new QLabel(DmText("文字列の方向、字大を使用する。"), this));
  }
  if (m_layout.symbolNote) {
    layout->addWidget(new QLabel(DmText("VeldeNokaの記号セットに対応"), this));
    layout->addWidget(new QLabel(DmText("するデータだけを表示します。"), this));
  }
}

// Each control of a row that has an entry must get its value here, since the first change stores
// them all and an unset one would overwrite its entry.
bool CDispDmDetailDlg::OnInitDialog() {
  DmDispSettings disp = Current();
  const std::unique_ptr<ComboBoxImageList> styles = DmLineStyleSet(m_layout.lineStyles);
  for (const DmDetailRow& row : m_layout.rows) {
    const DmStyle* e = DmEntryOf(disp, m_layout.group, row.entry);
    if (!e) continue;
    if (row.check) CheckDlgButton(row.check, e->on == 1);
    // The mask keeps the three colour bytes and drops the top one: a stored -1 is 0xFFFFFFFF as
    // COLORREF and shows as 0xFFFFFF, white.
    if (row.colour) Item<ColorButton>(row.colour)->SetColor(static_cast<COLORREF>(e->color) & 0xFFFFFF);
    if (row.style && styles) {
      auto* list = Item<QComboBox>(row.style);
      styles->FillCombo(list);
      // A code this set does not offer shows no selection.
      list->setCurrentIndex(list->findData(e->style));
    }
    if (row.mark) Item<MarkButton>(row.mark)->SetMarkCode(e->style);
  }
  if (m_layout.recordCheck) {
    CheckDlgButton(m_layout.recordCheck, disp.annotationRecord[static_cast<std::size_t>(m_layout.recordIndex)] == 1);
  }
  return true;
}

// Any change writes back all rows, not just the one touched. In group 15, a click on check 1023
// sets the switch of entry 2 and rewrites the other ten entries with what their controls show.
void CDispDmDetailDlg::StoreControls() {
  DmDispSettings changed = Current();
  for (const DmDetailRow& row : m_layout.rows) {
    DmStyle* e = DmEntryOf(changed, m_layout.group, row.entry);
    if (!e) continue;
    if (row.check) e->on = IsDlgButtonChecked(row.check) ? 1 : 0;
    if (row.colour) e->color = static_cast<int>(Item<ColorButton>(row.colour)->GetColor() & 0xFFFFFF);
    if (row.style) {
      // A stored code the list does not offer stays until the user picks a style in that row.
      const auto* list = Item<QComboBox>(row.style);
      if (list && list->currentIndex() >= 0) e->style = list->currentData().toInt();
    }
    if (row.mark) e->style = Item<MarkButton>(row.mark)->MarkCode();
  }
  // `recordIndex` is 0, 1 or 2 for groups 15, 17 and 18, the ones with this check. It stays -1 for
  // the rest, so the array may be indexed only behind this test.
  if (m_layout.recordCheck) {
    changed.annotationRecord[static_cast<std::size_t>(m_layout.recordIndex)] =
        IsDlgButtonChecked(m_layout.recordCheck) ? 1 : 0;
  }
  Store(changed);
}

void CDispDmDetailDlg::OnFont(int slot) {
  // Rows without a font button have slot -1, and the document is dereferenced below, so both cases
  // end here.
  if (!m_pDoc || slot < 0 || slot >= kDmTextStyleCount) return;
  const auto index = static_cast<std::size_t>(slot);
  // Replaces one text style in the current record and stores the whole. `reset` below holds its
  // own copy of this lambda.
  auto store = [this, index](const FontRecord& font) {
    DmDispSettings changed = Current();
    changed.fonts[index] = font;
    Store(changed);
  };
  auto reset = [store, index] {
    // The defaults go into a scratch record and only this text style is taken from it, so a reset
    // leaves the other settings alone.
    DmDispSettings defaults;
    SetDefaultDmDisplaySettings(defaults);
    store(defaults.fonts[index]);
  };
  // The document keeps the record in place, so the dialog reads each stored change back from it.
  CCharSetDlg dlg(&m_pDoc->GetDmDisplaySettings().fonts[index], false, false, CharSetOwner{store, reset}, this);
  dlg.DoModal();
}

// Each of these constructors passes its own IDD, from which DmLayoutOf picks the rows; the
// behaviour is all in CDispDmDetailDlg.
CDispDmArcDlg::CDispDmArcDlg(CPuxDoc* doc, int group, QWidget* parent) : CDispDmDetailDlg(IDD, doc, group, parent) {}
CDispDmPntDlg::CDispDmPntDlg(CPuxDoc* doc, QWidget* parent) : CDispDmDetailDlg(IDD, doc, 7, parent) {}
CDispDmBothDlg::CDispDmBothDlg(CPuxDoc* doc, int group, QWidget* parent) : CDispDmDetailDlg(IDD, doc, group, parent) {}
CDispDmAdmDlg::CDispDmAdmDlg(CPuxDoc* doc, QWidget* parent) : CDispDmDetailDlg(IDD, doc, 0, parent) {}
CDispDmRdedgDlg::CDispDmRdedgDlg(CPuxDoc* doc, QWidget* parent) : CDispDmDetailDlg(IDD, doc, 1, parent) {}
CDispDmRdcomptDlg::CDispDmRdcomptDlg(CPuxDoc* doc, QWidget* parent) : CDispDmDetailDlg(IDD, doc, 2, parent) {}
CDispDmRailDlg::CDispDmRailDlg(CPuxDoc* doc, QWidget* parent) : CDispDmDetailDlg(IDD, doc, 3, parent) {}
CDispDmBldlDlg::CDispDmBldlDlg(CPuxDoc* doc, QWidget* parent) : CDispDmDetailDlg(IDD, doc, 5, parent) {}
CDispDmWlDlg::CDispDmWlDlg(CPuxDoc* doc, QWidget* parent) : CDispDmDetailDlg(IDD, doc, 10, parent) {}
CDispDmSlopeDlg::CDispDmSlopeDlg(CPuxDoc* doc, QWidget* parent) : CDispDmDetailDlg(IDD, doc, 12, parent) {}
CDispDmCntrDlg::CDispDmCntrDlg(CPuxDoc* doc, QWidget* parent) : CDispDmDetailDlg(IDD, doc, 15, parent) {}
CDispDmGcpDlg::CDispDmGcpDlg(CPuxDoc* doc, QWidget* parent) : CDispDmDetailDlg(IDD, doc, 17, parent) {}
CDispDmTxtDlg::CDispDmTxtDlg(CPuxDoc* doc, QWidget* parent) : CDispDmDetailDlg(IDD, doc, 18, parent) {}

// Each dialog is a temporary that lives until its modal loop ends, and the result is ignored
// because changes are stored as they are made. Group 12, for instance, is "61" in kDmGroupNames
// and opens the slope dialog; a number outside 0-18 opens nothing.
void RunDmDetailDialog(CPuxDoc* doc, int group, QWidget* parent) {
  switch (group) {
    case 0: CDispDmAdmDlg(doc, parent).DoModal(); break;
    case 1: CDispDmRdedgDlg(doc, parent).DoModal(); break;
    case 2: CDispDmRdcomptDlg(doc, parent).DoModal(); break;
    case 3: CDispDmRailDlg(doc, parent).DoModal(); break;
    case 5: CDispDmBldlDlg(doc, parent).DoModal(); break;
    case 6: case 8: case 11: CDispDmArcDlg(doc, group, parent).DoModal(); break;
    case 7: CDispDmPntDlg(doc, parent).DoModal(); break;
    case 4: case 9: case 13: case 14: case 16: CDispDmBothDlg(doc, group, parent).DoModal(); break;
    case 10: CDispDmWlDlg(doc, parent).DoModal(); break;
    case 12: CDispDmSlopeDlg(doc, parent).DoModal(); break;
    case 15: CDispDmCntrDlg(doc, parent).DoModal(); break;
    case 17: CDispDmGcpDlg(doc, parent).DoModal(); break;
    case 18: CDispDmTxtDlg(doc, parent).DoModal(); break;
    default: break;
  }
}
