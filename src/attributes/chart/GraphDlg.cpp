/*
 * Lets the user pick fields of a layer for a pie, square or bar chart, shows a sample and writes
 * the result to the layer's drawer. m_fields and m_colors run parallel to the rows of the item
 * list and to the sample's slices, so adding, deleting and changing the source must alter them
 * together. CollectSettings gathers members and edit boxes into a GraphStyle, which Refresh stores
 * in the drawer while the dialog is still open, because the item list paints from the drawer.
 * Cancel therefore has to put back the settings copied in the constructor.
 */
#include "attributes/chart/GraphDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <utility>

#include "attributes/rank/RankPreview.h"
#include "controls/ColorButton.h"
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/draw/GenDraw.h"
#include "util/Messages.h"
#include "util/text/TextUtil.h"
#include "view/PuxDraw.h"

namespace {

// Used by OnAdd for the first four additions; later ones get random colours.
constexpr COLORREF kFirstColors[] = {RGB(240, 40, 40), RGB(255, 235, 80), RGB(140, 230, 50), RGB(40, 80, 255)};
constexpr int kItemRowHeight = 21;
// Pixels of the preview's width that bars may not use. OnAdd and OnWidthEdited must apply the same
// margin, or one would produce widths the other refuses.
constexpr int kPreviewMargin = 10;

CGraphDlg::SeedSource& SeedSourceSlot() {
  // One slot shared by all dialogs, built on first use. While it is empty, OnAdd seeds from the
  // clock.
  static CGraphDlg::SeedSource source;
  return source;
}

// strnlen stops at the array's end, so a text that fills its field without a terminating zero is
// still read correctly.
std::string FieldText(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

// Stores `text` cut to the field at a character boundary.
template <std::size_t N>
void StoreText(char (&field)[N], const std::string& text) {
  // N - 1 leaves room for the terminating zero that snprintf writes. Passing the text as an
  // argument of "%s" keeps a percent sign in a title or unit literal.
  const std::string cut = TruncatedMbcs(text.c_str(), N - 1);
  std::snprintf(field, N, "%s", cut.c_str());
}

// Reads the leading number and ignores the rest, so "12 km" is 12. Empty or non-numeric text gives
// 0, which ValidateAndStore refuses as a scale value.
double TextNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Paints a row of the item list from the drawer's stored settings, not from the dialog's members.
// A change shows up only after SetChartSettings and a repaint. Layer and drawer are held by
// reference and must outlive the delegate.
class GraphRowDelegate : public QStyledItemDelegate {
 public:
  GraphRowDelegate(const PuxData& layer, const PuxDraw& draw, QObject* parent)
      : QStyledItemDelegate(parent), m_layer(layer), m_draw(draw) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kItemRowHeight);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    painter->fillRect(r, option.palette.base());
    const GraphStyle& g = m_draw.GetChartSettings();
    const int field = index.data(Qt::UserRole).toInt();
    const int count = std::clamp(g.count, 0, kGraphMaxItems);
    // Finds the slot of the row's field; with fields {5, 2, 7} and field 2 it is 1, so colors[1]
    // is used. A field not yet stored gives at == count, and the row stays without swatch and
    // name.
    const int at = static_cast<int>(std::find(g.fields, g.fields + count, field) - g.fields);
    if (at < count) {
      const COLORREF c = g.colors[at];
      // Both corners belong to the rectangle, so 4 to 33 is a swatch 30 pixels wide; in a 21-pixel
      // row it is 17 high.
      painter->fillRect(QRect(QPoint(r.left() + 4, r.top() + 2), QPoint(r.left() + 33, r.bottom() - 2)),
                        QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
      const char* name = m_layer.GetFieldName(g.source, field);
      const QRect textRect(QPoint(r.left() + 38, r.top()), QPoint(r.right() - 4, r.bottom()));
      const QString text = option.fontMetrics.elidedText(vn::ToQString(name ? name : ""), Qt::ElideRight,
                                                         textRect.width());
      painter->setPen(option.palette.text().color());
      painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    }
    painter->setPen(QColor(160, 160, 160));
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (option.state & QStyle::State_Selected) {
      // Translucent, about a quarter opaque, so the swatch can still be judged while the row is
      // selected.
      QColor cover = option.palette.highlight().color();
      cover.setAlpha(64);
      painter->fillRect(r, cover);
    }
  }

 private:
  const PuxData& m_layer;
  const PuxDraw& m_draw;
};

}  // namespace

// ---- Preview window and item list -------------------------------------------------------------------------

CGraphWnd::CGraphWnd(QWidget* parent) : QWidget(parent) {
  // LayoutPreview, OnAdd and OnWidthEdited measure this widget; with a fixed size their results
  // stay right when the dialog is resized.
  setFixedSize(CGraphDlg::kPreviewWidth, CGraphDlg::kPreviewHeight);
}

void CGraphWnd::paintEvent(QPaintEvent*) {
  CDC dc;
  if (!dc.Attach(this)) return;
  // The chart is drawn anew from m_chart on each paint, so code that changes it has to call
  // update() to show the change.
  PaintChartPreview(m_chart, &dc, RECT{0, 0, width(), height()});
}

GraphListBox::GraphListBox(const PuxData& layer, const PuxDraw& draw, QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);
  // The view does not take ownership of a delegate; giving it the list as parent gets it deleted.
  setItemDelegate(new GraphRowDelegate(layer, draw, this));
}

// ---- Dialog -------------------------------------------------------------------------------------------------

CGraphDlg::SeedSource CGraphDlg::SetSeedSource(SeedSource source) {
  // Hands back the previous source, so a caller can fix the random colours for a while and then
  // restore it.
  return std::exchange(SeedSourceSlot(), std::move(source));
}

CGraphDlg::CGraphDlg(CPuxDoc* doc, PuxData& layer, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_layer(layer), m_pDraw(layer.GetDrawer()) {
  setWindowTitle(vn::ToQString("グラフ表示"_sj));
  // Copies taken before anything is edited; OnCancel writes them back.
  if (m_pDraw) {
    m_entryDisp = m_pDraw->GetDisplaySettings();
    m_entryGraph = m_pDraw->GetChartSettings();
  }
  if (m_pDoc) m_pDoc->GetGraphLegendFonts(&m_titleFont, &m_itemFont);
}

CGraphDlg::~CGraphDlg() = default;

bool CGraphDlg::IsShapefileBacked() const { return dynamic_cast<const GenEx*>(&m_layer) != nullptr; }

void CGraphDlg::CreateControls() {
  auto* top = new QHBoxLayout(this);
  auto button = [this](int id, const char* text) {
    auto* b = new QPushButton(vn::ToQString(text), this);
    // Keeps Enter in an edit box from pressing one of these buttons.
    b->setAutoDefault(false);
    RegisterControl(id, b);
    return b;
  };
  auto label = [this](int id, const char* text) {
    auto* l = new QLabel(vn::ToQString(text), this);
    // Id 0 marks a label that is never shown, hidden or renamed by id, so it needs no
    // registration.
    if (id) RegisterControl(id, l);
    return l;
  };
  auto edit = [this](int id) {
    auto* e = new QLineEdit(this);
    RegisterControl(id, e);
    return e;
  };
  auto slider = [this](int id, int lo, int hi, int page) {
    auto* s = new QSlider(Qt::Horizontal, this);
    s->setRange(lo, hi);
    s->setPageStep(page);
    s->setSingleStep(5);
    s->setTickPosition(QSlider::NoTicks);
    RegisterControl(id, s);
    // Two signals share the work: valueChanged moves the sample during the drag, while the map is
    // updated once, when the handle is let go.
    connect(s, &QSlider::sliderReleased, this, [this] { OnSliderReleased(); });
    return s;
  };

  // Left: preview and chart settings.
  auto* left = new QGridLayout;
  top->addLayout(left);
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  m_preview = new CGraphWnd(frame);
  frameLayout->addWidget(m_preview);
  RegisterControl(IDC_FRAME, frame);
  left->addWidget(frame, 0, 0, 1, 3);
  auto* kind = new QComboBox(this);
  RegisterControl(IDC_KIND, kind);
  left->addWidget(label(0, "グラフタイプ"_sj), 1, 0);
  left->addWidget(kind, 1, 1, 1, 2);
  left->addWidget(label(IDC_WIDTH_LABEL, "幅"_sj), 2, 0);
  left->addWidget(edit(IDC_WIDTH), 2, 1);
  auto* fixed = new QCheckBox(vn::ToQString("固定サイズ"_sj), this);
  RegisterControl(IDC_FIXED, fixed);
  left->addWidget(fixed, 2, 2);
  left->addWidget(label(0, "大きさ"_sj), 3, 0);
  left->addWidget(slider(IDC_SIZE, 15, 60, 10), 3, 1, 1, 2);
  left->addWidget(label(0, "透明度"_sj), 4, 0);
  // The slider holds transparency, the chart holds alpha = 255 - value. Its end at 235 keeps alpha
  // at 20 or more, so the user cannot make a chart vanish entirely.
  left->addWidget(slider(IDC_ALPHA, 0, 235, 20), 4, 1, 1, 2);
  auto* lineColor = new ColorButton(this);
  lineColor->setAutoDefault(false);
  RegisterControl(IDC_LINE_COLOR, lineColor);
  left->addWidget(label(0, "線色"_sj), 5, 0);
  left->addWidget(lineColor, 5, 1);
  left->addWidget(label(0, "タイトル"_sj), 6, 0);
  left->addWidget(edit(IDC_TITLE), 6, 1, 1, 2);
  left->addWidget(label(IDC_MAXIMUM_LABEL, "最大値"_sj), 7, 0);
  left->addWidget(edit(IDC_MAXIMUM), 7, 1, 1, 2);
  left->addWidget(label(IDC_MIDDLE_LABEL, "中間値"_sj), 8, 0);
  left->addWidget(edit(IDC_MIDDLE), 8, 1, 1, 2);
  left->addWidget(label(IDC_UNIT_LABEL, "単位"_sj), 9, 0);
  left->addWidget(edit(IDC_UNIT), 9, 1, 1, 2);
  left->addWidget(button(IDC_FONTS, "凡例のフォント設定"_sj), 10, 0, 1, 3);

  // Middle: the items; right: the fields of the source.
  auto* middle = new QVBoxLayout;
  top->addLayout(middle);
  middle->addWidget(label(0, "グラフ項目"_sj));
  // The delegate takes a reference to the drawer, so m_pDraw must not be null here.
  // OpenGraphDialog turns away layers without a drawer.
  m_itemList = new GraphListBox(m_layer, *m_pDraw, this);
  RegisterControl(IDC_ITEMS, m_itemList);
  middle->addWidget(m_itemList);
  auto* buttons = new QVBoxLayout;
  top->addLayout(buttons);
  buttons->addStretch();
  buttons->addWidget(button(IDC_ADD, "<<  追加"_sj));
  buttons->addWidget(button(IDC_DELETE, "削除"_sj));
  buttons->addWidget(button(IDC_CHANGE_COLOR, "色変更"_sj));
  buttons->addStretch();
  auto* right = new QVBoxLayout;
  top->addLayout(right);
  auto* attributes = new QRadioButton(vn::ToQString("属性情報"_sj), this);
  auto* table = new QRadioButton(vn::ToQString("結合CSV"_sj), this);
  RegisterControl(IDC_SOURCE_ATTRIBUTES, attributes);
  RegisterControl(IDC_SOURCE_TABLE, table);
  auto* sources = new QHBoxLayout;
  sources->addWidget(attributes);
  sources->addWidget(table);
  right->addLayout(sources);
  m_fieldList = new QListWidget(this);
  m_fieldList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_fieldList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  RegisterControl(IDC_FIELDS, m_fieldList);
  right->addWidget(m_fieldList);
  right->addWidget(button(IDC_PREVIEW, "プレビュー"_sj));
  right->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));

  connect(Item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(Item<QPushButton>(IDC_DELETE), &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(Item<QPushButton>(IDC_CHANGE_COLOR), &QPushButton::clicked, this, [this] { OnChangeColor(); });
  connect(m_itemList, &QListWidget::itemDoubleClicked, this, [this] { OnChangeColor(); });
  connect(Item<QPushButton>(IDC_PREVIEW), &QPushButton::clicked, this, [this] { OnPreview(); });
  connect(Item<QPushButton>(IDC_FONTS), &QPushButton::clicked, this, [this] { OnFonts(); });
  // activated fires for the user's choice alone. The setCurrentIndex call in OnInitDialog thus
  // does not run OnKindChanged, whose Refresh would store settings that are not yet loaded.
  connect(kind, qOverload<int>(&QComboBox::activated), this, [this] { OnKindChanged(); });
  connect(fixed, &QCheckBox::clicked, this, [this] { OnFixedClicked(); });
  connect(Item<QLineEdit>(IDC_WIDTH), &QLineEdit::editingFinished, this, [this] { OnWidthEdited(); });
  connect(attributes, &QRadioButton::clicked, this, [this] { OnSourceChanged(0); });
  connect(table, &QRadioButton::clicked, this, [this] { OnSourceChanged(1); });
  connect(lineColor, &ColorButton::colorChanged, this, [this](COLORREF c) {
    PreviewChart().SetLineColor(c);
    m_preview->update();
  });
  connect(Item<QSlider>(IDC_SIZE), &QSlider::valueChanged, this, [this](int v) {
    m_size = v;
    LayoutPreview();
    m_preview->update();
  });
  connect(Item<QSlider>(IDC_ALPHA), &QSlider::valueChanged, this, [this](int v) {
    m_alpha = 255 - v;
    PreviewChart().alpha = m_alpha;
    m_preview->update();
  });
  connect(m_itemList, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  // Clearing the selection leaves Add enabled, which is why OnAdd tests for an empty selection
  // itself.
  connect(m_fieldList, &QListWidget::itemSelectionChanged, this, [this] {
    // This event never disables Add.
    if (!m_fieldList->selectedItems().isEmpty() && ItemCount() < kGraphMaxItems) EnableDlgItem(IDC_ADD, true);
  });
}

bool CGraphDlg::OnInitDialog() {
  const GraphStyle& g = m_entryGraph;
  m_source = g.source;
  m_kind = g.kind;
  m_fixed = g.fixedSize;
  m_size = std::clamp(g.size, 15, 60);
  m_width = g.width;
  m_alpha = std::clamp(g.alpha, 0, 255);
  SetDlgItemText(IDC_WIDTH, std::to_string(m_width));
  SetDlgItemText(IDC_TITLE, FieldText(g.title, sizeof g.title));
  SetDlgItemText(IDC_MAXIMUM, FieldText(g.maximum, sizeof g.maximum));
  SetDlgItemText(IDC_MIDDLE, FieldText(g.middle, sizeof g.middle));
  SetDlgItemText(IDC_UNIT, FieldText(g.unit, sizeof g.unit));
  Item<ColorButton>(IDC_LINE_COLOR)->SetColor(g.lineColor);

  if (IsShapefileBacked()) {
    SetDlgItemText(IDC_SOURCE_TABLE, "DBFデータ"_sj);
  } else if (m_layer.GetJoinedRecordCount() == 0) {
    // Without joined rows there is nothing to chart from the table, so a stored choice of it falls
    // back to the attributes.
    m_source = 0;
    EnableDlgItem(IDC_SOURCE_TABLE, false);
  }
  CheckDlgButton(IDC_SOURCE_ATTRIBUTES, m_source == 0);
  CheckDlgButton(IDC_SOURCE_TABLE, m_source != 0);

  auto* kind = Item<QComboBox>(IDC_KIND);
  // The box's index is used directly as the chart kind, here and in OnKindChanged, so the order of
  // the names must match the GRAPH_ values.
  for (const char* text : {"円グラフ", "正方形グラフ", "棒グラフ"}) kind->addItem(QString::fromUtf8(text));
  kind->setCurrentIndex(std::clamp(m_kind, 0, 2));
  Item<QSlider>(IDC_SIZE)->setValue(m_size);
  // If this moves the slider, its handler writes m_alpha back. A stored alpha of 10 asks for 245,
  // the slider stops at 235, and m_alpha becomes 20.
  Item<QSlider>(IDC_ALPHA)->setValue(255 - m_alpha);
  EnableDlgItem(IDC_ADD, false);
  EnableDlgItem(IDC_DELETE, false);
  EnableDlgItem(IDC_CHANGE_COLOR, false);

  // The stored count is limited before it is used as a length into the fixed arrays.
  const int count = std::clamp(g.count, 0, kGraphMaxItems);
  // Filled before UpdateKindControls, which looks at the number of items.
  m_fields.assign(g.fields, g.fields + count);
  m_colors.assign(g.colors, g.colors + count);
  CheckDlgButton(IDC_FIXED, m_fixed != 0);
  UpdateKindControls();

  PieChart& chart = PreviewChart();
  chart.kind = m_kind;
  chart.barWidth = m_width;
  chart.alpha = m_alpha;
  chart.SetLineColor(g.lineColor);
  for (int i = 0; i < count; ++i) {
    // Each slice has the value 1.0, so the sample shows equal shares and not the layer's data.
    // Loaded items count in m_added too, so a chart opened with four items gets random colours for
    // new ones.
    chart.AddSlice(m_fields[i], 1.0, m_colors[i]);
    ++m_added;
  }
  chart.ComputeAngles();
  LayoutPreview();
  ShowScaleControls(m_fixed == 0);

  // Must come before the loop: FieldRowText takes the names from the field list.
  FillFieldList();
  for (int field : m_fields) {
    auto* row = new QListWidgetItem(vn::ToQString(FieldRowText(field)));
    row->setData(Qt::UserRole, field);
    m_itemList->addItem(row);
  }
  return true;
}

std::string CGraphDlg::FieldRowText(int row) const {
  if (row < 0 || row >= m_fieldList->count()) return {};
  return vn::FromQString(m_fieldList->item(row)->text());
}

// The row number in this list is the field number stored in m_fields and passed to GetValueRange,
// so the order must not change. For a joined table the key column is left out: a header of key, A,
// B gives A row 0 and B row 1. A header with the key alone leaves the list empty.
void CGraphDlg::FillFieldList() {
  m_fieldList->clear();
  std::vector<std::string> names;
  if (m_source == 1 && IsShapefileBacked()) {
    static_cast<const GenEx&>(m_layer).Table().GetFieldNames(names);
  } else if (m_source == 1) {
    if (const auto* gen = dynamic_cast<const Gen*>(&m_layer)) {
      const std::vector<std::string>& header = gen->JoinedHeader();
      if (header.size() >= 2) names.assign(header.begin() + 1, header.end());
    }
  } else {
    names.emplace_back("UserID");
    if (const auto* gen = dynamic_cast<const Gen*>(&m_layer)) gen->GetFieldNames(names);
  }
  for (const std::string& name : names) m_fieldList->addItem(vn::ToQString(name));
  FitListExtent(m_fieldList);
}

// m_size is half the side of the square: in a preview 200 pixels wide, size 30 spans 70 to 130.
// Call it again whenever m_size changes.
void CGraphDlg::LayoutPreview() {
  const int cx = m_preview->width() / 2;
  const int cy = m_preview->height() / 2;
  PreviewChart().rectangle = RECT{cx - m_size, cy - m_size, cx + m_size, cy + m_size};
}

// Sets a minimum width between 102 and 400 pixels, so a very long field name cannot stretch the
// dialog without limit.
void CGraphDlg::FitListExtent(QListWidget* list) {
  const QFontMetrics metrics(list->font());
  int widest = 100;
  for (int i = 0; i < list->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(list->item(i)->text()));
  list->setMinimumWidth(std::min(widest + 2, 400));
}

// A fixed size is offered for pies with at least two items, the bar width for bars alone. Call it
// after m_kind has changed.
void CGraphDlg::UpdateKindControls() {
  ShowDlgItem(IDC_FIXED, m_kind == GRAPH_PIE);
  EnableDlgItem(IDC_FIXED, m_kind == GRAPH_PIE && ItemCount() >= 2);
  ShowDlgItem(IDC_WIDTH_LABEL, m_kind == GRAPH_BAR);
  ShowDlgItem(IDC_WIDTH, m_kind == GRAPH_BAR);
}

void CGraphDlg::ShowScaleControls(bool show) {
  for (int id : {IDC_MAXIMUM_LABEL, IDC_MIDDLE_LABEL, IDC_UNIT_LABEL, IDC_MAXIMUM, IDC_MIDDLE, IDC_UNIT}) {
    ShowDlgItem(id, show);
  }
}

void CGraphDlg::SelectFieldRows(const std::vector<int>& rows) {
  // Rows outside the list are skipped. Selecting a row fires itemSelectionChanged, which enables
  // Add while there is room.
  m_fieldList->clearSelection();
  for (int r : rows) {
    if (r >= 0 && r < m_fieldList->count()) m_fieldList->item(r)->setSelected(true);
  }
}

void CGraphDlg::SelectItemRows(const std::vector<int>& rows) {
  m_itemList->clearSelection();
  for (int r : rows) {
    if (r >= 0 && r < m_itemList->count()) m_itemList->item(r)->setSelected(true);
  }
}

void CGraphDlg::UpdateButtons() {
  const int selected = static_cast<int>(m_itemList->selectedItems().size());
  EnableDlgItem(IDC_DELETE, selected > 0);
  // Delete takes several rows at once, but OnChangeColor works on exactly one.
  EnableDlgItem(IDC_CHANGE_COLOR, selected == 1);
}

void CGraphDlg::OnAdd() {
  std::vector<int> rows;
  // Walks the rows by index so the items are added in list order, whatever order they were
  // selected in.
  for (int i = 0; i < m_fieldList->count(); ++i) {
    if (m_fieldList->item(i)->isSelected()) rows.push_back(i);
  }
  if (rows.empty()) {
    ShowWarning("%s", "追加する項目を選択して下さい。"_sj);
    return;
  }
  const SeedSource& source = SeedSourceSlot();
  std::mt19937 random(source ? source() : static_cast<unsigned>(std::time(nullptr)));
  const int clientWidth = m_preview->width();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const int row = rows[k];
    const std::string name = FieldRowText(row);
    if (std::find(m_fields.begin(), m_fields.end(), row) != m_fields.end()) {
      ShowWarning("%s\nは設定されています。"_sj, name.c_str());
      // A field already in the chart is skipped and the rest still added. Fields must stay unique,
      // since items, slices and colours are looked up by field number.
      continue;
    }
    double minimum = 0.0;
    double maximum = 0.0;
    m_layer.GetValueRange(m_source, row, minimum, maximum);
    // A range of 0 to 0 stands for a field with nothing to chart, be it without numbers or all
    // zeros.
    if (minimum == 0.0 && maximum == 0.0) {
      ShowWarning("%s\nグラフ化する数値データがありません。"_sj, name.c_str());
      continue;
    }
    if (minimum < 0.0) {
      ShowWarning("%s\n負の数がある項目はグラフ表示できません。"_sj, name.c_str());
      // Unlike the two cases above, a negative minimum ends the whole run; fields already added
      // stay, the remaining ones are not tried.
      break;
    }
    auto* item = new QListWidgetItem(vn::ToQString(name));
    item->setData(Qt::UserRole, row);
    m_itemList->addItem(item);
    if (GetDlgItemText(IDC_TITLE).empty()) SetDlgItemText(IDC_TITLE, name);
    COLORREF colour;
    // m_added counts additions and does not drop on deletion, so deleting an item does not bring
    // its first colour round again.
    if (m_added < 4) {
      colour = kFirstColors[m_added];
    } else {
      // Gives 16 to 255 per channel, which avoids black. Separate statements fix the order of the
      // three draws, so a given seed always yields the same colours.
      const int red = static_cast<int>(random() % 240 + 16);
      const int green = static_cast<int>(random() % 240 + 16);
      const int blue = static_cast<int>(random() % 240 + 16);
      colour = RGB(red, green, blue);
    }
    PreviewChart().AddSlice(row, 1.0, colour);
    m_fields.push_back(row);
    m_colors.push_back(colour);
    ++m_added;
    // Narrows the bars until all fit: with a 200-pixel preview, four bars of 50 need 200 but have
    // 190, so the width becomes 190 / 4 = 47.
    if (ItemCount() * m_width > clientWidth - kPreviewMargin) {
      m_width = (clientWidth - kPreviewMargin) / ItemCount();
      PreviewChart().barWidth = m_width;
      SetDlgItemText(IDC_WIDTH, std::to_string(m_width));
    }
    // Tested after the item went in, so it relies on Add being disabled once the list is full. The
    // warning appears just when selected rows are left over.
    if (ItemCount() >= kGraphMaxItems && k + 1 < rows.size()) {
      ShowWarning("最大項目数は %d です。"_sj, kGraphMaxItems);
      EnableDlgItem(IDC_ADD, false);
      break;
    }
  }
  PreviewChart().ComputeAngles();
  Refresh();
}

void CGraphDlg::OnDelete() {
  std::vector<int> rows;
  for (int i = 0; i < m_itemList->count(); ++i) {
    if (m_itemList->item(i)->isSelected()) rows.push_back(i);
  }
  if (rows.empty()) {
    ShowWarning("%s", "削除する項目を選択して下さい。"_sj);
    return;
  }
  for (int r : rows) {
    const int field = m_itemList->item(r)->data(Qt::UserRole).toInt();
    const auto at = std::find(m_fields.begin(), m_fields.end(), field);
    if (at == m_fields.end()) {
      ShowWarning("error %d", field);
      continue;
    }
    // The colour goes first because its index is computed from `at`, which erasing from m_fields
    // invalidates.
    m_colors.erase(m_colors.begin() + (at - m_fields.begin()));
    m_fields.erase(at);
    PreviewChart().RemoveSlice(field);
  }
  // Bottom up, so removing a row does not shift those still to go: for rows 1 and 3, row 3 is
  // taken first. takeItem gives up ownership, hence the delete.
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) delete m_itemList->takeItem(*r);
  PreviewChart().ComputeAngles();
  Refresh();
  if (m_fields.empty()) SetDlgItemText(IDC_TITLE, "");
}

void CGraphDlg::OnChangeColor() {
  const QList<QListWidgetItem*> selected = m_itemList->selectedItems();
  if (selected.isEmpty()) {
    ShowWarning("%s", "色変更する項目を選択して下さい。"_sj);
    return;
  }
  // A double click also comes here and may find several rows selected; then nothing happens.
  if (selected.size() != 1) return;
  const int field = selected.front()->data(Qt::UserRole).toInt();
  const auto at = std::find(m_fields.begin(), m_fields.end(), field);
  if (at == m_fields.end()) return;
  COLORREF& colour = m_colors[static_cast<std::size_t>(at - m_fields.begin())];
  COLORREF chosen = colour;
  if (!ColorButton::ChooseColor(chosen, this)) return;
  colour = chosen;
  PreviewChart().SetSliceColor(field, chosen);
  m_preview->update();
  GraphStyle g;
  CollectSettings(g);
  // Stored before the list is repainted, because its delegate reads the colour from the drawer.
  // The map's charts are not rebuilt for this.
  if (m_pDraw) m_pDraw->SetChartSettings(g);
  m_itemList->viewport()->update();
}

// Brings drawer, scale boxes, lists and buttons in line after the items or the kind changed. With
// no items left the drawer keeps its last settings and only the scale boxes are emptied.
void CGraphDlg::Refresh() {
  FitListExtent(m_fieldList);
  FitListExtent(m_itemList);
  if (!m_fields.empty()) {
    GraphStyle g;
    CollectSettings(g);
    StoreAndRebuild(g);
    std::string maximum;
    std::string middle;
    // Asked after the rebuild, so the scale fits the new items; maximum and middle values typed
    // earlier are overwritten.
    if (auto* gen = dynamic_cast<GenDraw*>(m_pDraw); gen && gen->FormatChartScale(maximum, middle)) {
      SetDlgItemText(IDC_MAXIMUM, maximum);
      SetDlgItemText(IDC_MIDDLE, middle);
    }
  } else {
    SetDlgItemText(IDC_MAXIMUM, "");
    SetDlgItemText(IDC_MIDDLE, "");
  }
  m_preview->update();
  m_itemList->viewport()->update();
  UpdateButtons();
  EnableDlgItem(IDC_ADD, !m_fieldList->selectedItems().isEmpty() && ItemCount() <= kGraphMaxItems - 1);
  if (m_kind == GRAPH_PIE) {
    // A fixed size needs at least two items, so dropping below that switches it off and brings the
    // scale boxes back.
    if (ItemCount() < 2 && m_fixed) {
      m_fixed = 0;
      CheckDlgButton(IDC_FIXED, false);
      ShowScaleControls(true);
    }
    EnableDlgItem(IDC_FIXED, ItemCount() >= 2);
  }
}

void CGraphDlg::StoreAndRebuild(const GraphStyle& g) {
  if (!m_pDraw) return;
  // The settings go in first, since BuildCharts works from what the drawer holds.
  m_pDraw->SetChartSettings(g);
  m_pDraw->BuildCharts();
}

void CGraphDlg::CollectSettings(GraphStyle& out) const {
  out.source = m_source;
  out.kind = m_kind;
  out.fixedSize = m_fixed;
  out.size = m_size;
  out.width = m_width;
  out.alpha = m_alpha;
  out.lineColor = Item<ColorButton>(IDC_LINE_COLOR)->GetColor();
  out.count = ItemCount();
  // Slots past the last item are zeroed, so a fresh GraphStyle carries no undefined values into
  // the drawer.
  for (int i = 0; i < kGraphMaxItems; ++i) {
    out.fields[i] = i < ItemCount() ? m_fields[i] : 0;
    out.colors[i] = i < ItemCount() ? m_colors[i] : 0;
  }
  StoreText(out.title, GetDlgItemText(IDC_TITLE));
  StoreText(out.unit, GetDlgItemText(IDC_UNIT));
  StoreText(out.maximum, GetDlgItemText(IDC_MAXIMUM));
  StoreText(out.middle, GetDlgItemText(IDC_MIDDLE));
}

// Returns -1 after a message when the input is refused, otherwise 1 or 0 as SetChartSettings
// reports. Callers stop on a negative result alone.
int CGraphDlg::ValidateAndStore() {
  if (m_fields.empty()) {
    vn::AfxMessageBox("項目を選択して下さい。"_sj);
    return -1;
  }
  // Only a fixed-size pie ignores the scale: squares and bars divide by the maximum whatever the flag.
  if (!(m_fixed && m_kind == GRAPH_PIE)) {
    const double maximum = TextNumber(GetDlgItemText(IDC_MAXIMUM));
    const double middle = TextNumber(GetDlgItemText(IDC_MIDDLE));
    if (middle > maximum) {
      vn::AfxMessageBox("凡例の最大値は中間値より大きくして下さい。"_sj);
      return -1;
    }
    // The maximum is at least the middle value by now, so this one test proves both positive. An
    // empty box reads as 0 and is caught here.
    if (middle <= 0.0) {
      vn::AfxMessageBox("凡例の値は、正の数にして下さい。"_sj);
      return -1;
    }
  }
  GraphStyle g;
  CollectSettings(g);
  return m_pDraw && m_pDraw->SetChartSettings(g) ? 1 : 0;
}

void CGraphDlg::OnKindChanged() {
  m_kind = GetCurSel(IDC_KIND);
  UpdateKindControls();
  PreviewChart().kind = m_kind;
  Refresh();
}

void CGraphDlg::OnFixedClicked() {
  m_fixed = IsDlgButtonChecked(IDC_FIXED) ? 1 : 0;
  ShowScaleControls(m_fixed == 0);
}

void CGraphDlg::OnWidthEdited() {
  bool ok = false;
  const int w = GetDlgItemInt(IDC_WIDTH, &ok);
  // A refused width is replaced by the one stored in the drawer. With four items and a 200-pixel
  // preview 47 passes, needing 188 of 190, while 48 needs 192 and is refused.
  if (!ok || w <= 0 || m_preview->width() - kPreviewMargin < w * ItemCount()) {
    SetDlgItemText(IDC_WIDTH, std::to_string(m_pDraw ? m_pDraw->GetChartSettings().width : m_width));
    return;
  }
  m_width = w;
  PreviewChart().barWidth = w;
  m_preview->update();
}

void CGraphDlg::OnSourceChanged(int source) {
  m_source = source;
  // The same field number means another field in the other source, so the chosen items cannot be
  // carried over and are all dropped. m_source is set first because FillFieldList reads it.
  FillFieldList();
  m_itemList->clear();
  m_fields.clear();
  m_colors.clear();
  PreviewChart().Clear();
  Refresh();
}

void CGraphDlg::OnSliderReleased() {
  // Does nothing while the layer's charts are not displayed, so moving a slider cannot raise a
  // validation message before the first preview.
  if (!m_pDraw || !(m_pDraw->GetDisplaySettings().displayFlags & VDD_CHART)) return;
  if (ValidateAndStore() < 0) return;
  if (m_pDoc && m_pDoc->GetViewHooks()) m_pDoc->GetViewHooks()->InvalidateLayerExtent(&m_layer);
  // Tells OnCancel that the map was changed and has to be redrawn.
  ++m_updates;
}

// Expects the settings to be stored already, so callers run ValidateAndStore first. It works on a
// copy of the display settings and adds the chart flag, leaving the other flags as they are.
void CGraphDlg::ShowCharts() {
  if (!m_pDraw) return;
  VectorDispInfo disp = m_pDraw->GetDisplaySettings();
  disp.displayFlags |= VDD_CHART;
  m_pDraw->SetDisplaySettings(disp);
  m_pDraw->BuildCharts();
  if (m_pDoc && m_pDoc->GetViewHooks()) m_pDoc->GetViewHooks()->InvalidateLayerExtent(&m_layer);
}

void CGraphDlg::OnPreview() {
  if (ValidateAndStore() < 0) return;
  ++m_updates;
  ShowCharts();
}

// Edits the dialog's own copies; the document gets them in OnOK, so Cancel drops the change.
void CGraphDlg::OnFonts() { EditRankLegendFonts(m_titleFont, m_itemFont, this); }

void CGraphDlg::OnOK() {
  // Returning before the base call keeps the dialog open for correction.
  if (ValidateAndStore() < 0) return;
  ShowCharts();
  if (m_pDoc) m_pDoc->SetGraphLegendFonts(m_titleFont, m_itemFont);
  if (m_pDraw) m_pDraw->ShowChartLegend(nullptr);
  vn::CDialog::OnOK();
}

void CGraphDlg::OnCancel() {
  if (m_pDraw) {
    // Done whether or not there was a preview, because Refresh and OnChangeColor store settings
    // without counting in m_updates. The display flags and the map need restoring only after an
    // update that reached the map.
    StoreAndRebuild(m_entryGraph);
    if (m_updates != 0) {
      m_pDraw->SetDisplaySettings(m_entryDisp);
      if (m_pDoc && m_pDoc->GetViewHooks()) m_pDoc->GetViewHooks()->InvalidateLayerExtent(&m_layer);
    }
  }
  vn::CDialog::OnCancel();
}

void OpenGraphDialog(CPuxDoc& doc, PuxData& layer, QWidget* parent) {
  // Besides having nothing to edit, the dialog cannot be built without a drawer: its item list
  // refers to it.
  if (!layer.GetDrawer()) return;
  CGraphDlg dialog(&doc, layer, parent);
  if (dialog.DoModal() == vn::IDOK) ReturnToBrowsing(doc);
}
