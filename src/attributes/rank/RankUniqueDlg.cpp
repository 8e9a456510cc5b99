/*
 * Edits a classification by the unique values of one attribute item or a pair, and turns it into a
 * RankStyle. The working state is m_rows, which owns the Legend rows, headed by a row whose style
 * is -1. The list box gets bare pointers to them, so RefreshList refills it after rows are added,
 * removed or moved, while edits in place only repaint it. Rows come from the layer's data in
 * RebuildRows or from a record in LoadRows, and CollectSettings writes them back. m_source,
 * m_item1 and m_item2 hold the chosen items, with -1 for none.
 */
#include "attributes/rank/RankUniqueDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "attributes/rank/RankItemChoice.h"
#include "attributes/rank/RankPreview.h"
#include "attributes/rank/RankStyleControls.h"
#include "attributes/rank/RankUniqueItemDlg.h"
#include "attributes/rank/RankUniqueListBox.h"
#include "attributes/rank/RankUniqueSort.h"
#include "controls/ColorButton.h"
#include "controls/marks/MarkButton.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "styling/UniqueValue.h"
#include "util/ColorSpace.h"
#include "util/Messages.h"
#include "util/text/TextUtil.h"
#include "view/PuxDraw.h"
#include "view/track/GeomKind.h"

namespace {

// Leaves one byte of the record's fixed text arrays for the terminating zero.
constexpr int kUniqueTextBytes = kRankTextBytes - 1;
// A COLORREF keeps red in its low byte, so this is red 255, green 96, blue 96.
constexpr COLORREF kGradationStart = 0x6060FF;
constexpr COLORREF kGradationEnd = 0xE0E080;

// Holds the replaceable clock in a function-local static. While the slot is empty,
// UniqueClockSeconds uses the system time.
CRankUniqueDlg::SecondsClock& UniqueClockSlot() {
  static CRankUniqueDlg::SecondsClock clock;
  return clock;
}

std::int64_t UniqueClockSeconds() {
  const CRankUniqueDlg::SecondsClock& clock = UniqueClockSlot();
  return clock ? clock() : static_cast<std::int64_t>(std::time(nullptr));
}

// The generator behind the random colours: the same seed gives the same colours, so two presses within
// one second agree.
class UniqueColourRandom {
 public:
  explicit UniqueColourRandom(std::int64_t seed) : m_state(static_cast<std::uint32_t>(seed)) {}
  int Next() {
    // The unsigned product wraps at 32 bits, which the generator relies on. The result is 15 bits
    // wide, 0-32767, taken from above the low 16 bits of the state.
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
  }
  // Every channel 16-255.
  COLORREF NextColour() {
    // One statement per channel fixes the order of the draws; inside a single argument list the
    // order of the calls would be open, and a seed might not repeat its colours. Seed 0 draws 38,
    // 7719 and 21238, which gives RGB(54, 55, 134).
    const int r = Next() % 240 + 16;
    const int g = Next() % 240 + 16;
    const int b = Next() % 240 + 16;
    return RGB(r, g, b);
  }

 private:
  std::uint32_t m_state;
};

void CopyUniqueText(char (&out)[kRankTextBytes], const std::string& text) {
  CopyTruncatedMbcs(out, text.c_str(), kUniqueTextBytes);
}

// strnlen stops at the end of the array, so a text that fills it without a terminating zero is
// still read within bounds.
std::string StoredText(const char (&text)[kRankTextBytes]) { return std::string(text, strnlen(text, kRankTextBytes)); }

}  // namespace

// Returns the clock set before, so that the caller can put it back; passing an empty one brings
// back the system time.
CRankUniqueDlg::SecondsClock CRankUniqueDlg::SetClock(SecondsClock clock) {
  SecondsClock previous = std::move(UniqueClockSlot());
  UniqueClockSlot() = std::move(clock);
  return previous;
}

CRankUniqueDlg::CRankUniqueDlg(CPuxDoc* doc, PuxData& layer, QWidget* parent)
    : CRankUniqueDlg(doc, layer, false, IDD, parent) {}

CRankUniqueDlg::CRankUniqueDlg(CPuxDoc* doc, PuxData& layer, bool polygon, int templateId, QWidget* parent)
    : CRankDlgBase(doc, layer, polygon, templateId, IDC_MARK, parent) {
  setWindowTitle(vn::ToQString("色分け表示（個別値）"_sj));
}

CRankUniqueDlg::~CRankUniqueDlg() = default;

CRankUniquePolDlg::CRankUniquePolDlg(CPuxDoc* doc, PuxData& layer, QWidget* parent)
    : CRankUniqueDlg(doc, layer, true, IDD, parent) {}

RankUniqueListBox* CRankUniqueDlg::List() const { return Item<RankUniqueListBox>(IDC_LIST); }

void CRankUniqueDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  auto button = [this](int id, const char* text, void (CRankUniqueDlg::*handler)()) {
    auto* b = new QPushButton(vn::ToQString(text), this);
    // In a Qt dialog an auto-default button takes the Enter key while it has the focus; switching
    // this off keeps Enter from triggering a row tool.
    b->setAutoDefault(false);
    RegisterControl(id, b);
    connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return b;
  };
  auto edit = [this](int id, bool readOnly) {
    auto* e = new QLineEdit(this);
    e->setReadOnly(readOnly);
    RegisterControl(id, e);
    return e;
  };
  auto colourButton = [this](int id) {
    auto* b = new ColorButton(this);
    b->setAutoDefault(false);
    RegisterControl(id, b);
    return b;
  };

  auto* head = new QGridLayout;
  top->addLayout(head);
  head->addWidget(button(IDC_ITEM1, "項目1"_sj, &CRankUniqueDlg::OnItem1), 0, 0);
  head->addWidget(edit(IDC_ITEM1_NAME, true), 0, 1);
  head->addWidget(button(IDC_ITEM2, "項目2"_sj, &CRankUniqueDlg::OnItem2), 0, 2);
  head->addWidget(edit(IDC_ITEM2_NAME, true), 0, 3);
  head->addWidget(new QLabel(vn::ToQString("凡例のタイトル"_sj), this), 1, 0);
  auto* title = edit(IDC_TITLE, false);
  // This limit counts characters while the record counts bytes, so a title in two-byte characters
  // can still be too long here; CollectSettings cuts it by bytes.
  title->setMaxLength(kUniqueTextBytes);
  head->addWidget(title, 1, 1, 1, 3);

  auto* middle = new QHBoxLayout;
  top->addLayout(middle, 1);
  auto* list = new RankUniqueListBox(this);
  list->setMinimumSize(420, 260);
  RegisterControl(IDC_LIST, list);
  middle->addWidget(list, 1);
  connect(list, &QListWidget::itemSelectionChanged, this, [this] { OnUniqueListSelChange(); });
  connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnChange(); });
  auto* rowTools = new QVBoxLayout;
  middle->addLayout(rowTools);
  rowTools->addWidget(button(IDC_ADD, "追加"_sj, &CRankUniqueDlg::OnAdd));
  rowTools->addWidget(button(IDC_DELETE, "削除"_sj, &CRankUniqueDlg::OnDelete));
  rowTools->addWidget(button(IDC_CHANGE, "変更"_sj, &CRankUniqueDlg::OnChange));
  rowTools->addWidget(button(IDC_UP, "上へ"_sj, &CRankUniqueDlg::OnUp));
  rowTools->addWidget(button(IDC_DOWN, "下へ"_sj, &CRankUniqueDlg::OnDown));
  rowTools->addSpacing(8);
  rowTools->addWidget(button(IDC_RESET_NAMES, "凡例名の初期化"_sj, &CRankUniqueDlg::OnResetLegendNames));
  rowTools->addWidget(button(IDC_FONTS, "凡例のフォント設定"_sj, &CRankUniqueDlg::OnFonts));
  rowTools->addStretch(1);

  auto* colours = new QGridLayout;
  top->addLayout(colours);
  colours->addWidget(colourButton(IDC_GRADATION_START), 0, 0);
  colours->addWidget(colourButton(IDC_GRADATION_END), 0, 1);
  colours->addWidget(button(IDC_GRADATION, "グラデーション"_sj, &CRankUniqueDlg::OnGradation), 0, 2);
  colours->addWidget(button(IDC_RANDOM, "ランダム色を設定"_sj, &CRankUniqueDlg::OnRandomColors), 0, 3);

  auto* style = new QGridLayout;
  top->addLayout(style);
  auto* styleLabel = new QLabel(vn::ToQString(m_polygon ? "塗り"_sj : "線種"_sj), this);
  RegisterControl(IDC_STYLE_LABEL, styleLabel);
  style->addWidget(styleLabel, 0, 0);
  auto* styleCombo = new QComboBox(this);
  RegisterControl(IDC_LINE_STYLE, styleCombo);
  // The activated signal comes only from a choice by the user, so filling or setting the combo
  // from code does not restyle the selected rows. The 0 is a filler: the handler reads the combo
  // itself.
  connect(styleCombo, &QComboBox::activated, this, [this](int) { OnStyleControlChanged(IDC_LINE_STYLE, 0); });
  if (m_polygon) {
    style->addWidget(styleCombo, 0, 1);
    style->addWidget(new QLabel(vn::ToQString("境界線"_sj), this), 1, 0);
    auto* boundaryColour = colourButton(IDC_MARK);
    connect(boundaryColour, &ColorButton::colorChanged, this, [this](COLORREF c) {
      OnStyleControlChanged(IDC_MARK, static_cast<int>(c));
    });
    style->addWidget(boundaryColour, 1, 1);
    auto* boundary = new QComboBox(this);
    RegisterControl(IDC_BOUNDARY_LINE, boundary);
    connect(boundary, &QComboBox::activated, this, [this](int) { OnStyleControlChanged(IDC_BOUNDARY_LINE, 0); });
    style->addWidget(boundary, 1, 2);
  } else {
    auto* mark = new MarkButton(nullptr, this);
    mark->setAutoDefault(false);
    RegisterControl(IDC_MARK, mark);
    connect(mark, &MarkButton::markChanged, this, [this](int code) { OnStyleControlChanged(IDC_MARK, code); });
    // Points show the mark, lines the line style, in the same place.
    style->addWidget(mark, 0, 1);
    style->addWidget(styleCombo, 0, 1);
  }
  QSlider* slider = m_style->AddAlphaRow(*style, 2);
  // sliderReleased comes once, at the end of a drag, so the layer is not redrawn for every step on
  // the way.
  connect(slider, &QSlider::sliderReleased, this, [this] { OnTransparencyReleased(); });

  auto* tools = new QHBoxLayout;
  top->addLayout(tools);
  auto* unmatch = new QCheckBox(vn::ToQString("マッチしないデータも表示"_sj), this);
  RegisterControl(IDC_UNMATCH, unmatch);
  tools->addWidget(unmatch);
  tools->addStretch(1);
  tools->addWidget(button(IDC_LOAD, "色分け設定の読込"_sj, &CRankUniqueDlg::OnLoadSettings));
  tools->addWidget(button(IDC_SAVE, "色分け設定の保存"_sj, &CRankUniqueDlg::OnSave));
  tools->addWidget(button(IDC_PREVIEW, "プレビュー"_sj, &CRankUniqueDlg::OnPreview));

  top->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CRankUniqueDlg::OnInitDialog() {
  m_style->Init(false);

  const RankStyle* stored = m_preview->Drawer() ? m_preview->Drawer()->GetRankSettings() : nullptr;
  // Defaults come first, and the stored record replaces them only if it classifies by unique
  // values. From any other record only the source is taken over, and the dialog starts without
  // items or rows.
  m_rank->Init(m_polygon);
  const bool unique = stored && stored->method == RANK_UNIQUE_VALUES;
  if (unique) *m_rank = *stored;
  m_source = stored ? stored->source : m_rank->source;
  m_item1 = m_rank->item1;
  m_item2 = m_rank->item2;
  CheckDlgButton(IDC_UNMATCH, m_rank->unmatch != 0);
  m_style->Set(*m_rank);
  if (unique) {
    // An item that has no name in this layer counts as not chosen. The name edits and m_item2 must
    // be settled before LoadRows, because the header row copies the names and the rows take their
    // second column from m_item2.
    const char* name1 = RankItemName(m_layer, m_source, m_item1);
    if (!name1) m_item1 = -1;
    SetDlgItemText(IDC_ITEM1_NAME, name1 ? name1 : "");
    const char* name2 = RankItemName(m_layer, m_source, m_item2);
    if (!name2) m_item2 = -1;
    SetDlgItemText(IDC_ITEM2_NAME, name2 ? name2 : "");
    SetDlgItemText(IDC_TITLE, StoredText(m_rank->title));
    LoadRows(*m_rank);
  } else {
    m_item1 = -1;
    m_item2 = -1;
  }
  Item<ColorButton>(IDC_GRADATION_START)->SetColor(kGradationStart);
  Item<ColorButton>(IDC_GRADATION_END)->SetColor(kGradationEnd);
  RefreshList(-1);
  return true;
}

void CRankUniqueDlg::LoadRows(const RankStyle& rank) {
  ClearRows();
  AddHeaderRow();
  // Keeps the index within the record's entries even if its count is negative or too large.
  const int count = std::clamp(rank.count, 0, kRankMaxValues);
  for (int i = 0; i < count; ++i) {
    auto row = std::make_unique<Legend>();
    row->name = StoredText(rank.legendTexts[i]);
    row->text = StoredText(rank.values1[i]);
    row->text2 = StoredText(rank.values2[i]);
    row->hasText2 = m_item2 != -1 ? 1 : 0;
    row->kind = m_polygon ? LEGEND_AREA : (m_point ? LEGEND_POINT : LEGEND_LINE);
    row->color = rank.colors[i];
    row->style = rank.styles[i];
    if (m_polygon) {
      row->boundaryColor = rank.boundaryColors[i];
      row->boundaryStyle = rank.boundaryStyles[i];
    }
    // The record holds one alpha for the whole classification, so the rows share it.
    row->alpha = rank.alpha;
    m_rows.push_back(std::move(row));
  }
}

void CRankUniqueDlg::ClearRows() { m_rows.clear(); }

// Must be called on an empty m_rows, since the header belongs at index 0, and after the name edits
// are set, since its column titles are read from them. The -1 style is its only mark, so a value
// row must not get that style.
void CRankUniqueDlg::AddHeaderRow() {
  auto header = std::make_unique<Legend>();
  header->name = "凡例名"_sj;
  header->text = GetDlgItemText(IDC_ITEM1_NAME);
  header->text2 = GetDlgItemText(IDC_ITEM2_NAME);
  header->style = -1;
  header->hasText2 = m_item2 != -1 ? 1 : 0;
  header->kind = m_polygon ? LEGEND_AREA : (m_point ? LEGEND_POINT : LEGEND_LINE);
  m_rows.push_back(std::move(header));
}

bool CRankUniqueDlg::IsHeader(int index) const {
  return index >= 0 && index < static_cast<int>(m_rows.size()) && m_rows[static_cast<std::size_t>(index)]->style == -1;
}

int CRankUniqueDlg::SliderAlpha() const { return m_style->SliderAlpha(); }

void CRankUniqueDlg::FillNewRowStyle(Legend& row) const { m_style->Read(row); }

// Rebuilds the legend names from the values, replacing names the user typed. Values "A" and "B"
// become "A B" for polygons and "A, B" otherwise; without a second value the name is the first one
// alone.
void CRankUniqueDlg::ResetLegendNames() {
  const char* separator = m_polygon ? " " : ", ";
  for (auto& row : m_rows) {
    if (row->style == -1) continue;
    row->name = row->text2.empty() ? row->text : row->text + separator + row->text2;
  }
}

// Refills the list from m_rows and sets which buttons are usable. `select` is the row to select
// afterwards, the header being 0; -1 leaves nothing selected.
void CRankUniqueDlg::RefreshList(int select) {
  RankUniqueListBox* list = List();
  // Read before the list is cleared, so that the user's scroll position can be put back after the
  // refill.
  const int top = list->verticalScrollBar()->value();
  {
    // Without the blocker, clearing and refilling could run the selection handler on a half-filled
    // list.
    const QSignalBlocker quiet(list);
    list->clear();
    for (auto& row : m_rows) list->AddRow(row.get());
  }
  list->verticalScrollBar()->setValue(top);
  const int rows = static_cast<int>(m_rows.size());
  const bool chosen = m_item1 >= 0;
  EnableDlgItem(IDC_ITEM2, chosen);
  // The row count includes the header, so for points and lines the last permitted addition brings
  // the values to exactly kRankMaxValues.
  EnableDlgItem(IDC_ADD, chosen && (m_polygon ? rows < kRankMaxValues : rows <= kRankMaxValues));
  const bool filled = m_polygon ? list->count() >= 1 : list->count() > 1;
  for (int id : {IDC_RESET_NAMES, IDC_GRADATION, IDC_RANDOM, IDC_PREVIEW}) EnableDlgItem(id, filled);
  if (select >= 0 && select < list->count()) {
    list->setCurrentRow(select, QItemSelectionModel::ClearAndSelect);
  }
  // Called directly because the selection was lost while signals were blocked, and the row buttons
  // must follow it.
  OnUniqueListSelChange();
}

// The list is filled in the order of m_rows, so these list indices also index m_rows. Leaving out
// the header here protects it from the delete, move, colour and style handlers, which work on this
// result.
std::vector<int> CRankUniqueDlg::SelectedValueRows() const {
  std::vector<int> out;
  for (int i : List()->SelectedIndexes()) {
    if (!IsHeader(i)) out.push_back(i);
  }
  return out;
}

void CRankUniqueDlg::OnUniqueListSelChange() {
  const std::size_t selected = SelectedValueRows().size();
  EnableDlgItem(IDC_DELETE, selected >= 1);
  for (int id : {IDC_CHANGE, IDC_UP, IDC_DOWN}) EnableDlgItem(id, selected == 1);
}

// One generator serves the whole batch, so the colours depend on the second of the call and on the
// order of the rows.
void CRankUniqueDlg::RandomColours(const std::vector<Legend*>& rows) {
  UniqueColourRandom random(UniqueClockSeconds());
  for (Legend* row : rows) row->color = random.NextColour();
}

// Replaces the rows by the values found in the layer, in sorted order. `chosen` is the item just
// picked, which decides where the colours come from. The caller must have put the new item names
// into the edits already, for the header row. On false no member or row has changed, and the
// caller has only to put back what it set itself.
bool CRankUniqueDlg::RebuildRows(int source, int item1, int item2, int chosen) {
  std::vector<UniqueValue> pairs;
  std::vector<COLORREF> colours;
  m_layer.CollectFieldValues(source, item1, item2, pairs, colours);
  if (pairs.size() > static_cast<std::size_t>(kRankMaxValues)) {
    vn::AfxMessageBox("1000 を越える個別値はサポートしていません。"_sj, vn::MB_OK);
    return false;
  }
  m_source = source;
  m_item1 = item1;
  m_item2 = item2;
  ClearRows();
  // The colours are passed along so that colours[i] still belongs to pairs[i] after sorting.
  SortUniqueValues(source, item1, item2, pairs, &colours);
  AddHeaderRow();
  const bool two = item2 != -1;
  for (const UniqueValue& pair : pairs) {
    auto row = std::make_unique<Legend>();
    row->text = TruncatedMbcs(pair.value.c_str(), kUniqueTextBytes);
    row->hasText2 = two ? 1 : 0;
    if (two) row->text2 = TruncatedMbcs(pair.second.c_str(), kUniqueTextBytes);
    FillNewRowStyle(*row);
    m_rows.push_back(std::move(row));
  }
  // The display-colour item gives each value the colour its features already have.
  const int colourItem = m_layer.GetAttrLayout() == 0 ? 10 : 13;
  if (source == 0 && chosen == colourItem && colours.size() == pairs.size()) {
    // The header takes index 0, so value i sits in row i + 1.
    for (std::size_t i = 0; i < pairs.size(); ++i) m_rows[i + 1]->color = colours[i];
  } else {
    std::vector<Legend*> all;
    // The header is included and uses up the first colour, so the first value gets the second one
    // drawn; OnRandomColors, which skips the header, gives the first colour to the first selected
    // value.
    for (auto& row : m_rows) all.push_back(row.get());
    RandomColours(all);
  }
  ResetLegendNames();
  RefreshList(-1);
  return true;
}

// Picks the first item and rebuilds the rows, keeping the second item. Cancelling the choice
// leaves the dialog untouched, and so does picking an item without a name.
void CRankUniqueDlg::OnItem1() {
  int source = m_source;
  int item = m_item1;
  // Both items come from one source: with a second item, or without a joined table, the source stays.
  const bool joined = m_layer.GetJoinedRecordCount() > 0;
  if (!joined) source = 0;
  if (!ChooseRankItem(m_layer, source, item, !joined || m_item2 != -1, this)) return;
  const char* name = RankItemName(m_layer, source, item);
  if (!name) return;
  // Both texts are kept because they change before RebuildRows, which can still refuse the item
  // for having too many values.
  const std::string before = GetDlgItemText(IDC_ITEM1_NAME);
  const std::string title = GetDlgItemText(IDC_TITLE);
  // The header row takes the edit's text.
  SetDlgItemText(IDC_ITEM1_NAME, name);
  SetDlgItemText(IDC_TITLE, TruncatedMbcs(name, kUniqueTextBytes));
  if (!RebuildRows(source, item, m_item2, item)) {
    SetDlgItemText(IDC_ITEM1_NAME, before);
    SetDlgItemText(IDC_TITLE, title);
    return;
  }
  if (auto* e = Item<QLineEdit>(IDC_ITEM1_NAME)) {
    e->setFocus();
    e->selectAll();
  }
}

// Adds, changes or removes the second item. If there is one already, the user is asked first
// whether to change or delete it; any other answer ends here.
void CRankUniqueDlg::OnItem2() {
  if (m_item1 < 0) return;
  int item = m_item2;
  std::string name;
  if (m_item2 != -1) {
    CRankUniqueSelDlg question(this);
    const int answer = question.DoModal();
    if (answer != CRankUniqueSelDlg::kChange && answer != CRankUniqueSelDlg::kDelete) return;
    if (answer == CRankUniqueSelDlg::kDelete) item = -1;
  }
  // Skips the choice of an item only for a deletion, where item is -1 but m_item2 is not. With no
  // second item yet, both are -1 and the choice follows; for a change, item still holds the old
  // one as the starting point.
  if (item != -1 || m_item2 == -1) {
    int source = m_source;
    if (!ChooseRankItem(m_layer, source, item, true, this)) return;
    const char* chosen = RankItemName(m_layer, source, item);
    if (!chosen) return;
    name = chosen;
  }
  const std::string before = GetDlgItemText(IDC_ITEM2_NAME);
  const std::string title = GetDlgItemText(IDC_TITLE);
  const int previous = m_item2;
  // The header row and the rows' second column follow the new item.
  m_item2 = item;
  SetDlgItemText(IDC_ITEM2_NAME, name);
  // The title joins both names: items "A" and "B" give "A, B", and after a deletion it is "A"
  // again.
  std::string newTitle = GetDlgItemText(IDC_ITEM1_NAME);
  if (!name.empty()) newTitle += ", " + name;
  SetDlgItemText(IDC_TITLE, TruncatedMbcs(newTitle.c_str(), kUniqueTextBytes));
  // For a deletion -1 is passed as the chosen item, which never matches the display-colour item,
  // so the values get random colours.
  if (!RebuildRows(m_source, m_item1, item, item)) {
    m_item2 = previous;
    SetDlgItemText(IDC_ITEM2_NAME, before);
    SetDlgItemText(IDC_TITLE, title);
    return;
  }
  if (auto* e = Item<QLineEdit>(IDC_ITEM2_NAME); e && item != -1) {
    e->setFocus();
    e->selectAll();
  }
}

void CRankUniqueDlg::OnResetLegendNames() {
  ResetLegendNames();
  RefreshList(-1);
}

bool CRankUniqueDlg::RunItemDialog(Legend& row) {
  std::unique_ptr<CRankUniqueItemDlg> dialog;
  if (m_polygon) dialog = std::make_unique<CRankUniqueItemPolDlg>(row, this);
  else dialog = std::make_unique<CRankUniqueItemDlg>(row, this);
  return dialog->DoModal() == vn::IDOK;
}

// The new row takes its style and transparency from the controls and goes to the end of the list,
// without sorting. If the item dialog is cancelled, the row is dropped and m_rows stays as it was.
void CRankUniqueDlg::OnAdd() {
  auto row = std::make_unique<Legend>();
  FillNewRowStyle(*row);
  row->hasText2 = m_item2 != -1 ? 1 : 0;
  if (!RunItemDialog(*row)) return;
  m_rows.push_back(std::move(row));
  RefreshList(-1);
}

void CRankUniqueDlg::OnChange() {
  const std::vector<int> selected = SelectedValueRows();
  if (selected.size() != 1) return;
  Legend& row = *m_rows[static_cast<std::size_t>(selected.front())];
  // The item dialog works on the row itself, so a copy is needed to undo its edits on Cancel.
  const Legend before = row;
  if (!RunItemDialog(row)) {
    row = before;
    return;
  }
  List()->viewport()->update();
}

void CRankUniqueDlg::OnDelete() {
  const std::vector<int> selected = SelectedValueRows();
  // Goes from the last index to the first, because erasing a row shifts the ones after it. With
  // rows 2 and 5 selected, 5 goes first and 2 is still right. This needs the selected indices in
  // ascending order.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) m_rows.erase(m_rows.begin() + *it);
  RefreshList(-1);
}

void CRankUniqueDlg::OnUp() {
  const std::vector<int> selected = SelectedValueRows();
  // Row 1 is the first value; moving it up would swap it with the header at row 0.
  if (selected.size() != 1 || selected.front() < 2) return;
  const int i = selected.front();
  std::swap(m_rows[static_cast<std::size_t>(i)], m_rows[static_cast<std::size_t>(i - 1)]);
  // Selects the row at its new place, so that pressing the button again moves the same row
  // further.
  RefreshList(i - 1);
}

void CRankUniqueDlg::OnDown() {
  const std::vector<int> selected = SelectedValueRows();
  if (selected.size() != 1 || selected.front() + 1 >= static_cast<int>(m_rows.size())) return;
  const int i = selected.front();
  std::swap(m_rows[static_cast<std::size_t>(i)], m_rows[static_cast<std::size_t>(i + 1)]);
  RefreshList(i + 1);
}

void CRankUniqueDlg::OnGradation() {
  if (List()->SelectedIndexes().empty()) {
    ShowWarning("%s", "グラデーションを設定する個別値を選択して下さい"_sj);
    return;
  }
  const std::vector<int> selected = SelectedValueRows();
  const int n = static_cast<int>(selected.size());
  // Reached when only the header is selected: the check above sees a selection, but there is no
  // value to colour.
  if (n == 0) return;
  std::vector<COLORREF> ramp(selected.size());
  MakeColorRamp(Item<ColorButton>(IDC_GRADATION_START)->GetColor(), Item<ColorButton>(IDC_GRADATION_END)->GetColor(),
                n, ramp.data());
  // The ramp counts selected rows, not list positions: with rows 2, 5 and 9 selected, they take
  // its three colours in that order and the rows between keep theirs.
  for (std::size_t k = 0; k < selected.size(); ++k) m_rows[static_cast<std::size_t>(selected[k])]->color = ramp[k];
  List()->viewport()->update();
}

void CRankUniqueDlg::OnRandomColors() {
  if (List()->SelectedIndexes().empty()) {
    ShowWarning("%s", "ランダム色を設定する個別値を選択して下さい"_sj);
    return;
  }
  std::vector<Legend*> rows;
  for (int i : SelectedValueRows()) rows.push_back(m_rows[static_cast<std::size_t>(i)].get());
  RandomColours(rows);
  List()->viewport()->update();
}

// Applies one changed control to the selected value rows at once. `value` is used only for the
// mark id, as the boundary colour for polygons and as the mark code otherwise; the two combos are
// read again here.
void CRankUniqueDlg::OnStyleControlChanged(int control, int value) {
  for (int i : SelectedValueRows()) {
    Legend& row = *m_rows[static_cast<std::size_t>(i)];
    if (control == IDC_LINE_STYLE) {
      row.style = m_style->ComboStyle();
    } else if (control == IDC_BOUNDARY_LINE) {
      row.boundaryStyle = std::max(GetCurSel(IDC_BOUNDARY_LINE), 0);
    } else if (control == IDC_MARK) {
      if (m_polygon) row.boundaryColor = static_cast<COLORREF>(value);
      else row.style = value;
    }
  }
  List()->viewport()->update();
}

// Checks the dialog and writes it into `out`, which stays unchanged on false. At least one row
// must have a value and at least one a legend name; single rows may lack either.
bool CRankUniqueDlg::CollectSettings(RankStyle& out) {
  if (m_item1 < 0) {
    vn::AfxMessageBox("項目を選択して下さい。"_sj, vn::MB_OK);
    return false;
  }
  std::vector<const Legend*> values;
  for (const auto& row : m_rows) {
    if (row->style != -1) values.push_back(row.get());
  }
  if (std::none_of(values.begin(), values.end(), [](const Legend* r) { return !r->text.empty(); })) {
    vn::AfxMessageBox("色分けの値を入力して下さい。"_sj, vn::MB_OK);
    return false;
  }
  if (std::none_of(values.begin(), values.end(), [](const Legend* r) { return !r->name.empty(); })) {
    vn::AfxMessageBox("凡例名を入力して下さい。"_sj, vn::MB_OK);
    return false;
  }
  // Starts from a copy of `out`, so that settings this dialog has no control for are carried over.
  // It lives on the heap because the record holds arrays for a large number of values.
  auto rank = std::make_unique<RankStyle>(out);
  rank->method = RANK_UNIQUE_VALUES;
  rank->source = m_source;
  rank->item1 = m_item1;
  rank->item2 = m_item2;
  rank->count = std::min(static_cast<int>(values.size()), kRankMaxValues);
  rank->unmatch = IsDlgButtonChecked(IDC_UNMATCH) ? 1 : 0;
  CopyUniqueText(rank->title, GetDlgItemText(IDC_TITLE));
  m_style->Read(*rank);
  // Clears the colours an earlier, longer list may have left beyond the new count.
  std::fill(std::begin(rank->colors), std::end(rank->colors), COLORREF{0});
  for (int k = 0; k < rank->count; ++k) {
    const Legend& row = *values[static_cast<std::size_t>(k)];
    rank->colors[k] = row.color;
    rank->styles[k] = row.style;
    if (m_polygon) {
      rank->boundaryColors[k] = row.boundaryColor;
      rank->boundaryStyles[k] = row.boundaryStyle;
    }
    CopyUniqueText(rank->legendTexts[k], row.name);
    CopyUniqueText(rank->values1[k], row.text);
    if (m_item2 != -1) CopyUniqueText(rank->values2[k], row.text2);
  }
  *m_rank = *rank;
  out = *rank;
  return true;
}

// Shows a record in the dialog. Both items are looked up first, so a record naming an item this
// layer lacks is refused before anything changes. The edits and m_item2 are set ahead of LoadRows,
// which reads them for the header and the second column.
bool CRankUniqueDlg::ApplySettings(const RankStyle& rank) {
  const char* name1 = RankItemName(m_layer, rank.source, rank.item1);
  const char* name2 = rank.item2 != -1 ? RankItemName(m_layer, rank.source, rank.item2) : nullptr;
  if (!name1 || (rank.item2 != -1 && !name2)) return false;
  SetDlgItemText(IDC_ITEM1_NAME, name1);
  SetDlgItemText(IDC_ITEM2_NAME, name2 ? name2 : "");
  SetDlgItemText(IDC_TITLE, StoredText(rank.title));
  m_source = rank.source;
  m_item1 = rank.item1;
  m_item2 = rank.item2;
  CheckDlgButton(IDC_UNMATCH, rank.unmatch != 0);
  m_style->Set(rank);
  LoadRows(rank);
  RefreshList(-1);
  return true;
}

void CRankUniqueDlg::OnTransparencyReleased() {
  const int alpha = SliderAlpha();
  // Covers unselected rows too, unlike the other style controls, because the transparency is
  // stored once for the whole record.
  for (auto& row : m_rows) row->alpha = alpha;
  List()->viewport()->update();
  if (!m_preview->IsShown()) return;
  // Transparency does not affect which class a feature falls in, so storing the record is enough.
  // If Collect gives no record, the layer keeps its present look.
  if (const std::unique_ptr<RankStyle> rank = Collect()) m_preview->PreviewRecord(*rank);
}

void CRankUniqueDlg::OnLoadSettings() {
  if (const std::unique_ptr<RankStyle> file = LoadFile(RANK_UNIQUE_VALUES, "色分け設定ファイルは、クラス分けです。"_sj)) {
    // The result is not needed: a refused record leaves the dialog as it was.
    ApplySettings(*file);
  }
}

bool OpenRankUniqueDialog(CPuxDoc& doc, PuxData& layer, QWidget* parent) {
  // The dialog is handed over as a unique_ptr, so RunRankDialog owns it from here on.
  if (layer.GetGeomType() == GEOM_POLYGON) return RunRankDialog(doc, std::make_unique<CRankUniquePolDlg>(&doc, layer, parent));
  return RunRankDialog(doc, std::make_unique<CRankUniqueDlg>(&doc, layer, parent));
}
