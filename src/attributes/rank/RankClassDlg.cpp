/*
 * The dialog edits a classification by class breaks, keeping source, item and class count in
 * members beside the controls. OnInitDialog and OnLoad carry a record into the controls;
 * CollectSettings goes the other way, checks the result and only then stores it in m_rank.
 * Choosing another item, count or number of decimals computes new breaks from the layer's value
 * range and replaces those typed in. While code fills the controls, m_filling keeps the combo
 * handlers from doing so. Polygon layers get a variant with boundary and fill controls in place of
 * the mark and line ones.
 */
#include "attributes/rank/RankClassDlg.h"

#include "attributes/rank/RankItemChoice.h"
#include "attributes/rank/RankPreview.h"
#include "attributes/rank/RankStyleControls.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#include <algorithm>

#include "controls/ColorButton.h"
#include "controls/marks/MarkButton.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "util/ColorSpace.h"
#include "util/Messages.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"
#include "view/track/GeomKind.h"

namespace {

constexpr int kTitleBytes = 63;
constexpr int kUnitBytes = 15;
constexpr int kMaxDecimals = 10;

// The text cut to `bytes` without splitting a double-byte character.
std::string ClipText(const std::string& text, int bytes) {
  // Advances by whole characters: with a limit of 63 bytes, 32 double-byte characters are cut
  // after 31 of them, at byte 62, because the next would end at 64.
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t width = vn::IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + width > static_cast<std::size_t>(bytes)) break;
    end += width;
  }
  // A lone lead byte at the end of the text counts as two and would carry the position past the
  // end, hence the minimum.
  return text.substr(0, std::min(end, text.size()));
}

// The result is always terminated; a text that does not fit is cut to size - 1 bytes.
void CopyText(char* out, std::size_t size, const std::string& text) {
  std::snprintf(out, size, "%s", text.c_str());
}

}  // namespace

bool CRankClassDlg::ChooseItemFromPlainList(PuxData& layer, int& source, int& item, QWidget* parent) {
  return ChooseRankItemFromList(layer, source, item, false, parent);
}

CRankClassDlg::ItemChooser CRankClassDlg::SetItemChooser(ItemChooser chooser) {
  return SetRankItemChooser(std::move(chooser));
}

CRankClassDlg::CRankClassDlg(CPuxDoc* doc, PuxData& layer, QWidget* parent)
    : CRankClassDlg(doc, layer, false, IDD, parent) {}

// The drawer may be null; OnInitDialog then starts from the default settings.
CRankClassDlg::CRankClassDlg(CPuxDoc* doc, PuxData& layer, bool polygon, int templateId, QWidget* parent)
    : CRankDlgBase(doc, layer, polygon, templateId, IDC_MARK, parent), m_pDraw(layer.GetDrawer()) {
  setWindowTitle(vn::ToQString(polygon ? "色分け表示（クラス）：面"_sj : "色分け表示（クラス）"_sj));
}

CRankClassDlg::~CRankClassDlg() = default;

CRankClassPolDlg::CRankClassPolDlg(CPuxDoc* doc, PuxData& layer, QWidget* parent)
    : CRankClassDlg(doc, layer, true, IDD, parent) {}

void CRankClassDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  auto button = [this](int id, const char* text) {
    auto* b = new QPushButton(vn::ToQString(text), this);
    b->setAutoDefault(false);
    RegisterControl(id, b);
    return b;
  };
  auto edit = [this](int id, int bytes) {
    auto* e = new QLineEdit(this);
    // The edit counts characters, not bytes: 63 double-byte characters pass here but take 126
    // bytes, so CollectSettings clips the text again by bytes.
    e->setMaxLength(bytes);
    RegisterControl(id, e);
    return e;
  };

  auto* head = new QGridLayout;
  top->addLayout(head);
  head->addWidget(new QLabel(vn::ToQString("凡例のタイトル"_sj), this), 0, 0);
  head->addWidget(edit(IDC_TITLE, kTitleBytes), 0, 1, 1, 3);
  connect(button(IDC_ITEM, "項目"_sj), &QPushButton::clicked, this, [this] { OnChooseItem(); });
  head->addWidget(GetDlgItem(IDC_ITEM), 1, 0);
  auto* itemName = edit(IDC_ITEM_NAME, 255);
  // The name changes only through the item chooser, which keeps it in step with m_source and
  // m_item.
  itemName->setReadOnly(true);
  head->addWidget(itemName, 1, 1);
  head->addWidget(new QLabel(vn::ToQString("分類数"_sj), this), 1, 2);
  auto* count = new QComboBox(this);
  RegisterControl(IDC_COUNT, count);
  head->addWidget(count, 1, 3);

  // One row per class: its top break, its colour; the bottom break closes the last row.
  auto* rows = new QGridLayout;
  top->addLayout(rows);
  for (int i = 0; i <= kRankMaxClasses; ++i) {
    auto* e = edit(IDC_BREAK_FIRST + i, 32);
    rows->addWidget(e, i, 0);
    if (i < kRankMaxClasses) {
      auto* colour = new ColorButton(this);
      colour->setAutoDefault(false);
      RegisterControl(IDC_COLOR_FIRST + i, colour);
      rows->addWidget(colour, i, 1);
    }
  }

  auto* style = new QGridLayout;
  top->addLayout(style);
  auto* styleLabel = new QLabel(vn::ToQString(m_polygon ? "境界線"_sj : "線種"_sj), this);
  RegisterControl(IDC_STYLE_LABEL, styleLabel);
  style->addWidget(styleLabel, 0, 0);
  // Two control ids change their meaning with the variant: IDC_MARK is the boundary's colour
  // button for polygons and the mark button otherwise, IDC_LINE_STYLE the fill combo or the line
  // combo. Code that looks them up by id has to take m_polygon into account.
  if (m_polygon) {
    auto* boundaryColour = new ColorButton(this);
    boundaryColour->setAutoDefault(false);
    RegisterControl(IDC_MARK, boundaryColour);
    style->addWidget(boundaryColour, 0, 1);
    auto* boundary = new QComboBox(this);
    RegisterControl(IDC_BOUNDARY_LINE, boundary);
    style->addWidget(boundary, 0, 2);
    style->addWidget(new QLabel(vn::ToQString("塗り"_sj), this), 1, 0);
    auto* fill = new QComboBox(this);
    RegisterControl(IDC_LINE_STYLE, fill);
    style->addWidget(fill, 1, 1);
  } else {
    auto* mark = new MarkButton(nullptr, this);
    mark->setAutoDefault(false);
    RegisterControl(IDC_MARK, mark);
    style->addWidget(mark, 0, 1);
    auto* line = new QComboBox(this);
    RegisterControl(IDC_LINE_STYLE, line);
    style->addWidget(line, 0, 2);
  }
  // Row 2 is free in both variants: polygons use rows 0 and 1, the others only row 0.
  QSlider* slider = m_style->AddAlphaRow(*style, 2);
  connect(slider, &QSlider::valueChanged, this, [this](int position) { OnSliderMoved(position); });
  connect(slider, &QSlider::sliderReleased, this, [this] { OnSliderReleased(); });

  auto* tools = new QGridLayout;
  top->addLayout(tools);
  connect(button(IDC_GRADATION, "グラデーション"_sj), &QPushButton::clicked, this, [this] { OnGradation(); });
  connect(button(IDC_DEFAULT_COLORS, "初期設定の色"_sj), &QPushButton::clicked, this, [this] { OnDefaultColors(); });
  connect(button(IDC_LOAD, "色分け設定の読込"_sj), &QPushButton::clicked, this, [this] { OnLoad(); });
  connect(button(IDC_SAVE, "色分け設定の保存"_sj), &QPushButton::clicked, this, [this] { OnSave(); });
  connect(button(IDC_PREVIEW, "プレビュー"_sj), &QPushButton::clicked, this, [this] { Preview(); });
  connect(button(IDC_FONTS, "凡例のフォント設定"_sj), &QPushButton::clicked, this, [this] { OnFonts(); });
  tools->addWidget(GetDlgItem(IDC_GRADATION), 0, 0);
  tools->addWidget(GetDlgItem(IDC_DEFAULT_COLORS), 0, 1);
  tools->addWidget(GetDlgItem(IDC_LOAD), 1, 0);
  tools->addWidget(GetDlgItem(IDC_SAVE), 1, 1);
  tools->addWidget(GetDlgItem(IDC_PREVIEW), 2, 0);
  tools->addWidget(GetDlgItem(IDC_FONTS), 2, 1);
  tools->addWidget(new QLabel(vn::ToQString("凡例の単位"_sj), this), 3, 0);
  tools->addWidget(edit(IDC_UNIT, kUnitBytes), 3, 1);
  tools->addWidget(new QLabel(vn::ToQString("小数点以下の表示桁数"_sj), this), 4, 0);
  auto* decimals = new QComboBox(this);
  RegisterControl(IDC_DECIMALS, decimals);
  tools->addWidget(decimals, 4, 1);
  auto* unmatch = new QCheckBox(vn::ToQString("マッチしないデータも表示"_sj), this);
  RegisterControl(IDC_UNMATCH, unmatch);
  tools->addWidget(unmatch, 5, 0, 1, 2);

  top->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));

  // The combos are filled before their signals are connected, because the first item added already
  // changes the current index from -1 to 0.
  for (int i = 1; i <= kRankMaxClasses; ++i) count->addItem(QString::number(i));
  for (int i = 0; i <= kMaxDecimals; ++i) decimals->addItem(QString::number(i));
  connect(count, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!m_filling) OnCountChanged();
  });
  connect(decimals, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!m_filling) OnDecimalsChanged();
  });
}

bool CRankClassDlg::OnInitDialog() {
  // Setting the combos below would otherwise run OnCountChanged and OnDecimalsChanged, which would
  // overwrite the stored colours and breaks.
  m_filling = true;
  m_style->Init(true);

  // Defaults come first; the layer's present settings replace them only if they are class breaks,
  // since settings of another method do not fit these controls.
  m_rank->Init(m_polygon);
  if (m_pDraw && m_pDraw->GetRankSettings() && m_pDraw->GetRankSettings()->method == RANK_CLASS_BREAKS) {
    *m_rank = *m_pDraw->GetRankSettings();
  }
  m_source = m_rank->source;
  m_item = m_rank->item1;
  m_count = std::clamp(m_rank->count, 1, kRankMaxClasses);
  CheckDlgButton(IDC_UNMATCH, m_rank->unmatch != 0);

  m_style->Set(*m_rank);

  const char* name = m_item >= 0 ? RankItemName(m_layer, m_source, m_item) : nullptr;
  // An item that no longer has a name counts as none chosen: RecomputeBreaks then does nothing and
  // CollectSettings asks for an item.
  if (!name) m_item = -1;
  SetDlgItemText(IDC_ITEM_NAME, name ? name : "");
  SetDlgItemText(IDC_UNIT, m_rank->unit);
  SetDlgItemText(IDC_TITLE, m_rank->title);
  SetCurSel(IDC_COUNT, m_count - 1);
  SetCurSel(IDC_DECIMALS, std::clamp(m_rank->decimals, 0, kMaxDecimals));
  // Point layers show their colours fully opaque; the others follow the transparency slider.
  const int alpha = m_point ? 255 : m_style->SliderAlpha();
  for (int i = 0; i < kRankMaxClasses; ++i) {
    auto* colour = Item<ColorButton>(IDC_COLOR_FIRST + i);
    colour->SetColor(m_rank->colors[i]);
    colour->SetAlpha(alpha);
  }
  // The stored breaks are printed as they are, not recomputed, so breaks the user typed earlier
  // are kept.
  if (m_item >= 0) PrintBreaks(m_rank->breaks, m_count, m_rank->decimals);
  ShowRows(m_count);
  m_filling = false;
  return true;
}

// Index 0 stands for one class, so index 4 gives 5; a combo without a selection (-1) also gives 1.
int CRankClassDlg::CountFromCombo() const { return std::clamp(GetCurSel(IDC_COUNT) + 1, 1, kRankMaxClasses); }

int CRankClassDlg::DecimalsFromCombo() const {
  return std::clamp(std::atoi(GetDlgItemText(IDC_DECIMALS).c_str()), 0, kMaxDecimals);
}

// There is one more break than there are classes: 3 classes show 3 colours and 4 break fields.
void CRankClassDlg::ShowRows(int count) {
  for (int i = 0; i < kRankMaxClasses; ++i) ShowDlgItem(IDC_COLOR_FIRST + i, i < count);
  for (int i = 0; i <= kRankMaxClasses; ++i) ShowDlgItem(IDC_BREAK_FIRST + i, i <= count);
}

// Reads count + 1 values. CollectSettings takes the breaks back from these texts, so the decimals
// shown also set the precision stored: 0.126 with 2 decimals becomes 0.13.
void CRankClassDlg::PrintBreaks(const double* breaks, int count, int decimals) {
  for (int i = 0; i <= count; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, breaks[i]);
    SetDlgItemText(IDC_BREAK_FIRST + i, text);
  }
}

// Works with m_count and the decimals combo, so both must hold their new values before the call.
// Breaks typed by hand are replaced; without an item the fields stay as they are.
void CRankClassDlg::RecomputeBreaks() {
  if (m_item < 0) return;
  double minimum = 0.0;
  double maximum = 0.0;
  m_layer.GetValueRange(m_source, m_item, minimum, maximum);
  double breaks[kRankBreakSlots] = {};
  const int decimals = DecimalsFromCombo();
  MakeEqualIntervalBreaks(minimum, maximum, m_count, decimals, breaks);
  PrintBreaks(breaks, m_count, decimals);
}

void CRankClassDlg::RampColors(COLORREF first, COLORREF last, int count) {
  COLORREF ramp[kRankMaxClasses] = {};
  MakeColorRamp(first, last, count, ramp);
  for (int i = 0; i < count; ++i) Item<ColorButton>(IDC_COLOR_FIRST + i)->SetColor(ramp[i]);
}

void CRankClassDlg::OnCountChanged() {
  const int count = CountFromCombo();
  const COLORREF first = Item<ColorButton>(IDC_COLOR_FIRST)->GetColor();
  // The last colour is read with the old m_count, before it changes. Going from 3 to 5 classes,
  // the colour of button 2 moves to button 4 and the ramp fills those between.
  const COLORREF last = Item<ColorButton>(IDC_COLOR_FIRST + m_count - 1)->GetColor();
  m_count = count;
  RampColors(first, last, count);
  ShowRows(count);
  RecomputeBreaks();
}

void CRankClassDlg::OnDecimalsChanged() { RecomputeBreaks(); }

// Keeps the first and the last colour and replaces those between them.
void CRankClassDlg::OnGradation() {
  RampColors(Item<ColorButton>(IDC_COLOR_FIRST)->GetColor(),
             Item<ColorButton>(IDC_COLOR_FIRST + m_count - 1)->GetColor(), m_count);
}

void CRankClassDlg::OnDefaultColors() { RampColors(RGB(0xFF, 0x60, 0x60), RGB(0x80, 0xE0, 0xE0), m_count); }

void CRankClassDlg::OnSliderMoved(int position) {
  // The slider counts transparency: position 0 gives alpha 255, position 55 gives 200. Hidden
  // buttons are set too, so that rows shown later match the rest.
  for (int i = 0; i < kRankMaxClasses; ++i) Item<ColorButton>(IDC_COLOR_FIRST + i)->SetAlpha(255 - position);
}

void CRankClassDlg::OnSliderReleased() {
  // The map follows the slider only on release, and only if a preview is already shown; while it
  // is dragged just the buttons change.
  if (!m_preview->IsShown()) return;
  if (m_polygon && m_count < 1) return;
  Preview();
}

void CRankClassDlg::OnChooseItem() {
  // The chooser works on copies, so a cancelled choice or an item without a name leaves the
  // current item in place.
  int source = m_source;
  int item = m_item;
  if (!ChooseRankItem(m_layer, source, item, false, this)) return;
  const char* name = RankItemName(m_layer, source, item);
  if (!name) return;
  m_source = source;
  m_item = item;
  SetDlgItemText(IDC_ITEM_NAME, name);
  if (auto* e = Item<QLineEdit>(IDC_ITEM_NAME)) e->selectAll();
  // The new item's name also replaces the legend title, including one the user typed.
  SetDlgItemText(IDC_TITLE, ClipText(name, kTitleBytes));
  RecomputeBreaks();
}

// Works on a copy; m_rank and `out` are written only after all checks have passed, so a false
// return leaves both unchanged.
bool CRankClassDlg::CollectSettings(RankStyle& out) {
  if (m_item < 0) {
    vn::AfxMessageBox("項目を選択して下さい。"_sj, vn::MB_OK);
    return false;
  }
  // Starting from m_rank carries over the fields that have no control in this dialog.
  auto rank = std::make_unique<RankStyle>(*m_rank);
  rank->method = RANK_CLASS_BREAKS;
  rank->source = m_source;
  rank->item1 = m_item;
  rank->count = m_count;
  rank->unmatch = IsDlgButtonChecked(IDC_UNMATCH) ? 1 : 0;
  CopyText(rank->unit, sizeof rank->unit, ClipText(GetDlgItemText(IDC_UNIT), kUnitBytes));
  CopyText(rank->title, sizeof rank->title, ClipText(GetDlgItemText(IDC_TITLE), kTitleBytes));
  rank->decimals = DecimalsFromCombo();
  // Must come before the loop, which copies the common style and boundary read here to each class.
  m_style->Read(*rank);
  for (int i = 0; i < m_count; ++i) {
    rank->colors[i] = Item<ColorButton>(IDC_COLOR_FIRST + i)->GetColor();
    rank->styles[i] = rank->style;
    if (m_polygon) {
      rank->boundaryColors[i] = rank->boundaryColor;
      rank->boundaryStyles[i] = rank->boundaryStyle;
    }
  }
  // A text that is not a number reads as 0 and takes part in the order check below with that
  // value. For m_count classes, m_count + 1 breaks are read.
  for (int i = 0; i <= m_count; ++i) rank->breaks[i] = std::strtod(GetDlgItemText(IDC_BREAK_FIRST + i).c_str(), nullptr);
  // A null result means that the breaks are in order; otherwise it is the message for the user,
  // and the dialog keeps the input for correction.
  if (const char* message = CheckClassBreakOrder(rank->breaks, m_count)) {
    vn::AfxMessageBox(message, vn::MB_OK);
    return false;
  }
  *m_rank = *rank;
  out = *rank;
  return true;
}

void CRankClassDlg::OnLoad() {
  const std::unique_ptr<RankStyle> file = LoadFile(RANK_CLASS_BREAKS, "色分け設定ファイルは、個別値です。"_sj);
  if (!file) return;
  const char* name = RankItemName(m_layer, file->source, file->item1);
  // Settings for an item this layer does not have are dropped before any control changes.
  if (!name) return;
  // As in OnInitDialog: otherwise the new class count would start a colour ramp and fresh breaks
  // over those of the file.
  m_filling = true;
  SetDlgItemText(IDC_ITEM_NAME, name);
  m_source = file->source;
  m_item = file->item1;
  m_count = std::clamp(file->count, 1, kRankMaxClasses);
  CheckDlgButton(IDC_UNMATCH, file->unmatch != 0);
  m_style->Set(*file);
  SetDlgItemText(IDC_UNIT, file->unit);
  SetDlgItemText(IDC_TITLE, file->title);
  SetCurSel(IDC_COUNT, m_count - 1);
  const int decimals = std::clamp(file->decimals, 0, kMaxDecimals);
  SetCurSel(IDC_DECIMALS, decimals);
  const int alpha = m_point ? 255 : m_style->SliderAlpha();
  // Only the classes in use take the file's colours; the buttons of the other rows are hidden by
  // ShowRows below.
  for (int i = 0; i < m_count; ++i) {
    auto* colour = Item<ColorButton>(IDC_COLOR_FIRST + i);
    colour->SetColor(file->colors[i]);
    colour->SetAlpha(alpha);
  }
  // The file's own breaks are shown, without regard to the layer's present value range, until the
  // item, the count or the decimals change.
  PrintBreaks(file->breaks, m_count, decimals);
  ShowRows(m_count);
  m_filling = false;
}

bool OpenRankClassDialog(CPuxDoc& doc, PuxData& layer, QWidget* parent) {
  // The geometry type alone picks the variant; in both cases RunRankDialog receives ownership of
  // the dialog.
  if (layer.GetGeomType() == GEOM_POLYGON) return RunRankDialog(doc, std::make_unique<CRankClassPolDlg>(&doc, layer, parent));
  return RunRankDialog(doc, std::make_unique<CRankClassDlg>(&doc, layer, parent));
}
