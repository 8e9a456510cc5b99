/*
 * Edits the drawing styles of one feature class in the document's settings, with the table below
 * deciding which dialog, texts, style list and entries are used. A row number picks the table
 * entry, CreateControls builds the widgets from it, and OnInitDialog fills them from a copy of the
 * settings. From then on a user change runs Store, which takes a fresh copy, overwrites this
 * class's entries from the controls and hands the whole record back to the document. Row i of the
 * dialog stands for entry first + i of the class's list, and its control ids are the first id of
 * each kind plus i.
 */
#include "gui/kbn/DispKbnClassDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>

#include <algorithm>
#include <memory>

#include "controls/ColorButton.h"
#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboBrush.h"
#include "controls/marks/MarkButton.h"
#include "document/PuxDoc.h"
#include "formats/kbn/KbnDisp.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

// Check box texts; dialog 722 serves the administrative areas (its ninth row hidden), the administrative
// boundaries and the town boundaries alike.
constexpr const char* kAdmTexts[] = {"都道府県界", "北海道の支庁界", "郡市・東京都の区界", "町村・指定都市の区界",
                                     "大字・町・丁目界", "その他", "不明", "北海道総合振興局・振興局界",
                                     "市区町村界"};
// Text i labels entry first + i of the class's style list, so the order of the texts must follow
// the order of the entries.
constexpr const char* kCstlTexts[] = {"海岸線", "露岩", "その他", "不明", "桟橋（鉄，コンクリート）",
                                      "桟橋（木製，浮桟橋）", "被覆", "防波堤", "せき", "水門", "敷石斜坂"};
constexpr const char* kWlTexts[] = {"水涯線（河川）", "水涯線（湖池）", "一条河川", "用水路", "露岩",
                                    "その他", "不明", "桟橋（鉄，コンクリート）", "桟橋（木製，浮桟橋）",
                                    "被覆", "せき", "水門", "敷石斜坂"};
// Shared by rows 10 and 11, the structure lines and areas; a change here shows in both dialogs.
constexpr const char* kWStrTexts[] = {"桟橋（鉄，コンクリート）", "防波堤", "ダム", "砂防ダム", "滝", "せき", "水門",
                                      "不透過水制", "透過水制", "敷石斜坂", "雨水桝", "その他", "不明"};
constexpr const char* kWaTexts[] = {"海", "河川", "湖池", "その他", "不明", "河川・湖池"};
constexpr const char* kRailTexts[] = {"普通鉄道", "路面の鉄道", "特殊軌道", "索道", "トンネル内の鉄道",
                                      "建設中の鉄道", "その他", "不明"};
constexpr const char* kRdEdgTexts[] = {"真幅道路", "軽車道", "徒歩道", "庭園路等", "トンネル内の道路",
                                       "建設中の道路", "その他", "不明"};
constexpr const char* kRdComptTexts[] = {"歩道", "側溝", "分離帯", "安全地帯", "雨水桝", "その他", "不明"};
// Shared by rows 18 and 19, the building outlines and the buildings.
constexpr const char* kBldTexts[] = {"普通建物", "堅ろう建物", "普通無壁舎", "堅ろう無壁舎", "その他", "不明"};
constexpr const char* kCnr1Texts[] = {"計曲線（一般等高線）", "計曲線（凹地等高線）", "計曲線（その他）",
                                      "計曲線（不明）"};
// The second half of the contour list: row 21 starts at entry 4, so the first text here labels
// entry 4, while kCnr1Texts labels entries 0 to 3.
constexpr const char* kCnr2Texts[] = {"主曲線（一般等高線）", "主曲線（凹地等高線）", "主曲線（その他）",
                                      "主曲線（不明）"};
constexpr const char* kElptTexts[] = {"標高点（測点）", "等高線構成点", "その他", "不明"};
constexpr const char* kGcpTexts[] = {"電子基準点", "一等三角点", "二等三角点", "三等三角点", "四等三角点",
                                     "水準点", "多角点", "GPS固定点", "その他"};

// The 147 style entries by class: every entry but the three kept ones (97-99, the block areas) is edited
// by exactly one row.
const KbnClassDialog kKbnClassDialogs[] = {
    {1, 722, "行政区画", KBN_LIST_ADMAREA, 0, 8, kAdmTexts, KbnStyleControl::Line25},
    {2, 722, "行政区画界線", KBN_LIST_ADMBDRY, 0, 9, kAdmTexts, KbnStyleControl::Line25},
    {3, 723, "行政区画代表点", KBN_LIST_ADMPT, 0, 1, {}, KbnStyleControl::Mark},
    {4, 722, "町字の境界線", KBN_LIST_COMMBDRY, 0, 9, kAdmTexts, KbnStyleControl::Line25},
    {5, 723, "町字の代表点", KBN_LIST_COMMPT, 0, 1, {}, KbnStyleControl::Mark},
    {6, 732, "街区の境界線", KBN_LIST_SBBDRY, 0, 1, {}, KbnStyleControl::Line10},
    {7, 723, "街区の代表点", KBN_LIST_SBAPT, 0, 1, {}, KbnStyleControl::Mark},
    {8, 727, "海岸線", KBN_LIST_CSTLINE, 0, 11, kCstlTexts, KbnStyleControl::Line10},
    {9, 736, "水涯線", KBN_LIST_WL, 0, 13, kWlTexts, KbnStyleControl::Line10},
    {10, 738, "水部構造物線", KBN_LIST_WSTRL, 0, 13, kWStrTexts, KbnStyleControl::Line10},
    {11, 737, "水部構造物面", KBN_LIST_WSTRA, 0, 13, kWStrTexts, KbnStyleControl::Fill},
    {12, 735, "水域", KBN_LIST_WA, 0, 6, kWaTexts, KbnStyleControl::Fill},
    {13, 730, "軌道の中心線", KBN_LIST_RAILCL, 0, 8, kRailTexts, KbnStyleControl::Line35},
    {14, 734, "道路縁", KBN_LIST_RDEDG, 0, 8, kRdEdgTexts, KbnStyleControl::Line25},
    {15, 733, "道路構成線", KBN_LIST_RDCOMPT, 0, 7, kRdComptTexts, KbnStyleControl::Line25},
    {16, 732, "道路域分割線", KBN_LIST_RDASL, 0, 1, {}, KbnStyleControl::Line10},
    {17, 731, "道路域", KBN_LIST_RDAREA, 0, 1, {}, KbnStyleControl::Fill},
    {18, 725, "建築物の外周線", KBN_LIST_BLDL, 0, 6, kBldTexts, KbnStyleControl::Line10},
    {19, 724, "建築物", KBN_LIST_BLDA, 0, 6, kBldTexts, KbnStyleControl::Fill},
    {20, 726, "等高線（計曲線）", KBN_LIST_CNTR, 0, 4, kCnr1Texts, KbnStyleControl::Line10},
    {21, 726, "等高線（主曲線）", KBN_LIST_CNTR, 4, 4, kCnr2Texts, KbnStyleControl::Line10},
    {22, 728, "標高点", KBN_LIST_ELEVPT, 0, 4, kElptTexts, KbnStyleControl::Mark},
    {23, 729, "測量の基準点", KBN_LIST_GCP, 0, 9, kGcpTexts, KbnStyleControl::Mark},
};

// Rows count from 1 and the array from 0, so row 5 reads index 4. A row out of range is pulled to
// the nearest end, 0 to the first class and 30 to the last. The reference is to a static table, so
// dialogs may keep it.
const KbnClassDialog& KbnClassDialogOfRow(int row) {
  const int index = std::clamp(row, 1, static_cast<int>(std::size(kKbnClassDialogs))) - 1;
  return kKbnClassDialogs[index];
}

// Fills the combo with the choices that suit the control kind. It must run before an entry is
// looked up by its data, since an empty combo finds nothing.
void FillKbnStyleCombo(QComboBox* combo, KbnStyleControl control) {
  switch (control) {
    case KbnStyleControl::Line10: ComboLineStd().FillCombo(combo); break;
    case KbnStyleControl::Line25: ComboLineExt().FillCombo(combo); break;
    case KbnStyleControl::Line35: ComboLine().FillCombo(combo); break;
    case KbnStyleControl::Fill: ComboBrush().FillCombo(combo); break;
    // Mark rows have a MarkButton in place of a combo, so there is nothing to fill.
    case KbnStyleControl::Mark: break;
  }
}

}  // namespace

std::span<const KbnClassDialog> KbnClassDialogs() { return kKbnClassDialogs; }

// The row is looked up twice because the base class needs the dialog id before m_class is bound;
// both calls give the same table entry.
CDispKbnClassDlg::CDispKbnClassDlg(CPuxDoc* doc, int kind, int row, QWidget* parent)
    : vn::CDialog(KbnClassDialogOfRow(row).dialogId, parent), m_pDoc(doc), m_kind(kind), m_class(KbnClassDialogOfRow(row)) {}

void CDispKbnClassDlg::CreateControls() {
  setWindowTitle(vn::ToQString(vn::Utf8ToSjis(m_class.caption)));
  auto* grid = new QGridLayout(this);
  const bool single = m_class.texts.empty();
  // Counts the rows of the template, not those the class edits. For row 1 that is nine built and
  // eight edited, so the row at i = 8 gets its widgets and is then hidden.
  const int rows = single ? 1 : static_cast<int>(m_class.texts.size());
  for (int i = 0; i < rows; ++i) {
    int column = 0;
    QWidget* rowWidgets[3] = {};
    if (!single) {
      auto* check = new QCheckBox(vn::ToQString(vn::Utf8ToSjis(m_class.texts[static_cast<std::size_t>(i)])), this);
      RegisterControl(IDC_CHECK_FIRST + i, check);
      // clicked comes from the user and not from setting the check state in code, so filling the
      // dialog doesn't store anything through it. The same holds for the combo's activated signal.
      connect(check, &QCheckBox::clicked, this, [this] { Store(); });
      rowWidgets[0] = check;
      grid->addWidget(check, i, column++);
    }
    auto* colour = new ColorButton(this);
    // Stops Enter from pressing this button, which Qt would otherwise allow for a push button in a
    // dialog.
    colour->setAutoDefault(false);
    // Thirteen rows take colour ids up to 1083, past IDC_MARK_FIRST at 1081. Classes with marks
    // have at most nine rows, ending at 1079, so the two ranges don't meet in one dialog.
    RegisterControl(IDC_COLOR_FIRST + i, colour);
    connect(colour, &ColorButton::colorChanged, this, [this] { Store(); });
    rowWidgets[1] = colour;
    grid->addWidget(colour, i, column++);
    if (m_class.control == KbnStyleControl::Mark) {
      auto* mark = new MarkButton(nullptr, this);
      mark->setAutoDefault(false);
      RegisterControl(IDC_MARK_FIRST + i, mark);
      connect(mark, &MarkButton::markChanged, this, [this] { Store(); });
      rowWidgets[2] = mark;
    } else {
      auto* combo = new QComboBox(this);
      RegisterControl(IDC_STYLE_FIRST + i, combo);
      connect(combo, &QComboBox::activated, this, [this] { Store(); });
      rowWidgets[2] = combo;
    }
    grid->addWidget(rowWidgets[2], i, column);
    // Rows of the template the class does not have.
    if (i >= m_class.rows) {
      // The check box slot is null in a dialog without check boxes, hence the test.
      for (QWidget* w : rowWidgets) {
        if (w) w->hide();
      }
    }
  }
}

// Returns a copy, so edits stay out of the document until Store passes them back. Without a
// document or settings for the kind, it gives a default-constructed record.
KbnDispSettings CDispKbnClassDlg::Current() const {
  const KbnDispSettings* live = m_pDoc ? m_pDoc->GetKbnDisplaySettings(m_kind) : nullptr;
  return live ? *live : KbnDispSettings{};
}

bool CDispKbnClassDlg::OnInitDialog() {
  const KbnDispSettings disp = Current();
  const std::span<const KbnStyle> list = disp.List(m_class.list);
  const bool single = m_class.texts.empty();
  for (int i = 0; i < m_class.rows; ++i) {
    // For row 21, where first is 4, the dialog row i = 2 edits entry 6. The size test below keeps
    // a table range longer than the list from reading past its end.
    const std::size_t at = static_cast<std::size_t>(m_class.first + i);
    if (at >= list.size()) break;
    const KbnStyle& entry = list[at];
    if (!single) CheckDlgButton(IDC_CHECK_FIRST + i, entry.on != 0);
    Item<ColorButton>(IDC_COLOR_FIRST + i)->SetColor(entry.color);
    if (m_class.control == KbnStyleControl::Mark) {
      Item<MarkButton>(IDC_MARK_FIRST + i)->SetMarkCode(entry.style);
      continue;
    }
    auto* combo = Item<QComboBox>(IDC_STYLE_FIRST + i);
    FillKbnStyleCombo(combo, m_class.control);
    // A code or pattern the list does not offer shows no selection.
    combo->setCurrentIndex(combo->findData(entry.style));
  }
  return true;
}

// Writes back the rows the class edits, not just the changed one. Hidden rows lie beyond
// m_class.rows and are left out, as their controls hold no loaded values.
void CDispKbnClassDlg::Store() {
  if (!m_pDoc) return;
  // Starts from the document's present record so that the styles of other classes and the
  // remaining settings go back unchanged.
  KbnDispSettings changed = Current();
  // A view into changed: writing through it alters the record that is handed to the document
  // below.
  const std::span<KbnStyle> list = changed.List(m_class.list);
  const bool single = m_class.texts.empty();
  for (int i = 0; i < m_class.rows; ++i) {
    const std::size_t at = static_cast<std::size_t>(m_class.first + i);
    if (at >= list.size()) break;
    KbnStyle& entry = list[at];
    // A single entry is switched as a whole class in "基盤地図".
    if (!single) entry.on = IsDlgButtonChecked(IDC_CHECK_FIRST + i) ? 1 : 0;
    entry.color = Item<ColorButton>(IDC_COLOR_FIRST + i)->GetColor();
    if (m_class.control == KbnStyleControl::Mark) {
      entry.style = Item<MarkButton>(IDC_MARK_FIRST + i)->MarkCode();
    } else if (auto* combo = Item<QComboBox>(IDC_STYLE_FIRST + i); combo->currentIndex() >= 0) {
      entry.style = combo->currentData().toInt();
    }
    // Without a selection the stored code stays until the user picks one in that row.
  }
  m_pDoc->SetKbnDisplaySettings(changed, m_kind);
}
