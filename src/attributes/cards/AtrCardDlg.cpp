// The attribute card: rows of one feature, the sample of its style, stepping through the layer.
#include "attributes/cards/AtrCardDlg.h"

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QResizeEvent>

#include "attributes/cards/CardWindowLine.h"
#include "attributes/lists/AtrListModel.h"
#include "document/PuxDoc.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "view/marks/LegendSwatch.h"

namespace {

// Shows one feature of a layer as label and value rows, with a drawn sample of its style. The
// dialog keeps the rows in m_rows, sized once in the constructor, and the list items hold only
// their addresses, so the vector must not be resized while the list is filled. ShowRecord fetches
// the layer's features, takes the last selected one as current, lets FillRows change the rows in
// place and then refills the list. A row's style tells the delegate what to paint: a negative
// value is the complement of the label index, zero or more marks the sample row.
constexpr int kCardRowRole = Qt::UserRole + 1;
constexpr int kTextRowHeight = 18;
constexpr int kSampleRowHeight = 22;
constexpr int kCardWidth = 340;

// A COLORREF keeps red in its lowest byte, unlike a QRgb, so the channels are taken out one by
// one.
QColor CardColor(unsigned c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The position in the table is the row number: 11 is the sample row, 12 and 13 take the measures.
const char* const kStandardLabels[] = {"項目",   "User ID",      "タイトル",       "登録日", "登録者",
                                       "キーワード", "内容",     "画像ファイル", "リンクファイル", "備考",
                                       "更新日", "図形",         "面積(m2)",       "周長(m)"};
const char* const kRoadLabels[] = {"項目",       "User ID",    "路線番号",   "路線番号ID", "路線名",   "通称名",
                                   "区間延長",   "事務所名",   "住所",       "重用路線２", "重用路線３",
                                   "重用路線４", "重用路線５", "通称名２",   "通称名３",   "図形"};

// Rows, layout code and sample row of a layer.
struct CardLayout {
  int rows;
  int code;
  int sample;  // -1: none
};

// Text is tested first, so a text layer gets its two rows whatever its attribute layout. Attribute
// layout 1 shares code 1 with plain line layers; m_road tells the two apart.
CardLayout CardLayoutOf(const Gen& layer) {
  if (layer.GetGeomType() == GEOM_TEXT) return {2, 3, -1};
  if (layer.GetAttrLayout() == 1) return {16, 1, 15};
  switch (layer.GetGeomType()) {
    case GEOM_LINE: return {13, 1, 11};
    case GEOM_POLYGON: return {14, 2, 11};
    default: return {12, 0, 11};
  }
}

}  // namespace

// Both tables are range checked and converted from UTF-8 to Shift-JIS on the way out. The road
// table ignores the layout code.
std::string AtrCardLabel(int index, bool road, int layoutCode) {
  if (road) {
    return index >= 0 && index < static_cast<int>(std::size(kRoadLabels)) ? vn::Utf8ToSjis(kRoadLabels[index])
                                                                           : std::string();
  }
  if (index == 1 && layoutCode == 3) return "注記"_sj;
  if (index == 12 && layoutCode == 1) return "距離(m)"_sj;
  return index >= 0 && index < static_cast<int>(std::size(kStandardLabels)) ? vn::Utf8ToSjis(kStandardLabels[index])
                                                                             : std::string();
}

// ---- AtrCardListBox ----------------------------------------------------------------------------------------

AtrCardListBox::AtrCardListBox(QWidget* parent) : QListWidget(parent) {
  // The view does not take ownership of a delegate; the list is its parent and deletes it.
  setItemDelegate(new AtrCardItemDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
}

// Only the address travels in the item, as an integer, so the row must outlive the item and stay
// where it is.
void AtrCardListBox::AddRow(const Legend* row) {
  auto* entry = new QListWidgetItem;
  entry->setData(kCardRowRole, QVariant::fromValue(reinterpret_cast<quintptr>(row)));
  addItem(entry);
}

// An index outside the list gives null, because item() does.
const Legend* AtrCardListBox::Row(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry ? reinterpret_cast<const Legend*>(entry->data(kCardRowRole).value<quintptr>()) : nullptr;
}

// Uses the same test as paint: a style of zero or more gets the 22 pixel row, room for the 17
// pixel sample drawn 2 pixels down.
QSize AtrCardItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* row = reinterpret_cast<const Legend*>(index.data(kCardRowRole).value<quintptr>());
  const int height = row && row->style >= 0 ? kSampleRowHeight : kTextRowHeight;
  return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height);
}

void AtrCardItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const auto* row = reinterpret_cast<const Legend*>(index.data(kCardRowRole).value<quintptr>());
  if (!row) return;
  // Row 0 is the header, since ~0 is -1.
  const bool header = row->style == -1;
  const bool sample = row->style >= 0;
  const QRect r = option.rect;
  // One past the last pixel, which QRect::right() and bottom() would not give; hence the - 1 in
  // the rules below.
  const int right = r.left() + r.width();
  const int bottom = r.top() + r.height();
  painter->save();
  painter->fillRect(r, header ? CardColor(AtrCardListBox::kHeaderColor) : option.palette.color(QPalette::Base));

  const bool road = m_list->IsRoad();
  // Complementing again restores the index: -13 gives row 12. A sample's style belongs to the
  // feature, so its label index is fixed by the table instead.
  const int labelIndex = sample ? (road ? 15 : 11) : ~row->style;
  // In a sample row kind is a legend kind, not a layout code. That does no harm, as the code
  // matters only for labels 1 and 12.
  const std::string label = AtrCardLabel(labelIndex, road, row->kind);
  painter->setPen(CardColor(AtrCardListBox::kRuleColor));
  painter->drawLine(r.left(), bottom - 1, right - 1, bottom - 1);
  const int split = r.left() + AtrCardListBox::kLabelWidth;
  painter->drawLine(split, r.top(), split, bottom - 1);

  painter->setPen(option.palette.color(QPalette::Text));
  painter->setFont(option.font);
  const auto drawText = [&](const std::string& text, const QRect& area) {
    const QRect inset = area.adjusted(2, 2, -2, -2);
    const QString shown = option.fontMetrics.elidedText(vn::ToQString(text), Qt::ElideRight, inset.width());
    painter->drawText(inset, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  };
  drawText(label, QRect(r.left(), r.top(), AtrCardListBox::kLabelWidth, r.height()));
  if (!sample) {
    if (!row->text.empty()) drawText(row->text, QRect(split, r.top(), right - split, r.height()));
  } else if (row->kind != LEGEND_NONE && row->color != static_cast<COLORREF>(-1)) {
    // The sample is drawn off screen on the list's background, then copied in.
    constexpr int kSampleWidth = 50;
    constexpr int kSampleHeight = 17;
    CBitmap picture;
    picture.CreateColor(kSampleWidth, kSampleHeight);
    picture.Image().fill(option.palette.color(QPalette::Base));
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&picture);
    const RECT box{0, 0, kSampleWidth, kSampleHeight};
    DrawLegendSwatch(&dc, *row, box);
    // The bitmap is taken out of the device context before its image is read.
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    painter->drawImage(QPoint(r.left() + 84, r.top() + 2), picture.Image());
  }

  // The veil goes on last and is about a quarter opaque (0x40 of 255), so text and sample show
  // through. The header never gets it.
  if (!header && option.state.testFlag(QStyle::State_Selected)) {
    QColor veil = option.palette.color(QPalette::Highlight);
    veil.setAlpha(0x40);
    painter->fillRect(r, veil);
  }
  painter->restore();
}

// ---- CAtrCardDlg -------------------------------------------------------------------------------------------

CAtrCardDlg::CAtrCardDlg(CPuxDoc* doc, Gen* layer, QWidget* parent) : CCardDlg(IDD, doc, layer, parent) {
  // Done before any control exists: CreateControls needs m_road, and OnInitDialog needs the number
  // of rows.
  BuildRows();
}

CAtrCardDlg::~CAtrCardDlg() = default;

// Every row starts as a text row: style ~i holds its label index and kind the layout code.
// FillRows may later overwrite both in the sample row.
void CAtrCardDlg::BuildRows() {
  const CardLayout layout = CardLayoutOf(*m_pLayer);
  m_layoutCode = layout.code;
  m_sampleRow = layout.sample;
  m_road = m_pLayer->GetAttrLayout() == 1 && m_pLayer->GetGeomType() != GEOM_TEXT;
  m_rows.assign(static_cast<std::size_t>(std::min(layout.rows, kMaxRows)), Legend{});
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    m_rows[i].style = ~static_cast<int>(i);
    m_rows[i].kind = m_layoutCode;
  }
  m_rows[0].text = "内容"_sj;
}

void CAtrCardDlg::CreateControls() {
  m_pList = new AtrCardListBox(this);
  m_pList->SetRoad(m_road);
  ForwardKeys(m_pList);
  RegisterControl(IDC_LIST, m_pList);
  AddStepControls();
  auto* info = new QCheckBox(vn::ToQString("情報ウィンドウの表示"_sj), this);
  ForwardKeys(info);
  RegisterControl(IDC_INFO, info);
  connect(info, &QCheckBox::clicked, this, [this] { OnInfo(); });
  setMinimumSize(192, 160);
}

bool CAtrCardDlg::OnInitDialog() {
  setWindowIcon(QApplication::windowIcon());
  setWindowTitle(vn::ToQString(m_pLayer->GetName()));
  if (m_pLayer->GetGeomType() == GEOM_TEXT) EnableDlgItem(IDC_INFO, false);
  // A point layer with 12 rows opens 12 x 18 + 124 = 340 pixels high.
  resize(kCardWidth, static_cast<int>(m_rows.size()) * 18 + 124);
  // Qt holds back the resize event of a hidden window, so the controls are placed here directly.
  LayOut(width(), height());
  ShowRecord();
  return true;
}

void CAtrCardDlg::FillRows(const AtrListRow& feature) {
  // Text layers must leave here: their m_sampleRow is -1 and would index outside m_rows below.
  if (m_layoutCode == 3) {
    m_rows[1].text = feature.attr ? feature.attr->texts[0] : std::string();
    return;
  }
  // Row k shows what column k of the attribute list shows, up to the sample row.
  const int textRows = m_road ? 15 : 11;
  for (int k = 1; k < textRows; ++k) m_rows[static_cast<std::size_t>(k)].text = AtrListCellText(*m_pLayer, feature, k);
  Legend& sample = m_rows[static_cast<std::size_t>(m_sampleRow)];
  const auto* draw = dynamic_cast<const GenDraw*>(m_pLayer->GetDrawer());
  Legend style;
  style.kind = LEGEND_NONE;
  if (draw) draw->GetFeatureDrawStyle(feature.feature, style);
  if (style.style < 0) {
    // No sample to draw: the row reads "図形" with no value.
    sample = Legend{};
    // For row 11 this stores -12, which paint turns back into label 11 at normal text height.
    sample.style = ~m_sampleRow;
    sample.kind = m_layoutCode;
  } else {
    sample = style;
  }
  // A road layer also has layout code 1, but its row 12 is an ordinary column already filled by
  // the loop.
  if (m_road) return;
  // measure1 is the length of a line (code 1) or the area of a polygon (code 2); only polygons
  // have row 13, for the perimeter.
  if (m_layoutCode == 1 || m_layoutCode == 2) m_rows[12].text = FormatListMeasure(feature.measure1);
  if (m_layoutCode == 2) m_rows[13].text = FormatListMeasure(feature.measure2);
}

// Rebuilds the card from the layer's present selection, so m_nCurrent is found anew each time
// rather than carried over.
void CAtrCardDlg::ShowRecord() {
  Create();
  m_pLayer->ListFeatureRows(m_features, false);
  // Read before clear(), which loses the scroll position; it is restored once the rows are back.
  const int top = m_pList->count() > 0 ? m_pList->indexAt(QPoint(1, 1)).row() : 0;
  m_pList->clear();
  m_nCurrent = -1;
  // Runs backwards so that the last selected feature wins. The test decrements k, which keeps the
  // unsigned index from passing below 0.
  for (std::size_t k = m_features.size(); k-- > 0;) {
    if (m_features[k].selected) {
      m_nCurrent = static_cast<int>(k);
      break;
    }
  }
  if (m_nCurrent < 0) {
    // Starts at 1 to keep the header's text.
    for (std::size_t k = 1; k < m_rows.size(); ++k) m_rows[k].text.clear();
    if (m_sampleRow >= 0) {
      Legend& sample = m_rows[static_cast<std::size_t>(m_sampleRow)];
      sample = Legend{};
      // Style 0 keeps the tall sample row and its label, while LEGEND_NONE stops paint from
      // drawing a picture.
      sample.style = 0;
      sample.kind = LEGEND_NONE;
    }
  } else {
    const AtrListRow& feature = m_features[static_cast<std::size_t>(m_nCurrent)];
    FillRows(feature);
    if (IsDlgButtonChecked(IDC_INFO) && m_infoShower && m_pLayer->IsSelected(feature.feature)) {
      m_infoShower(feature.feature);
    }
  }
  for (const Legend& row : m_rows) m_pList->AddRow(&row);
  if (top > 0 && top < m_pList->count()) m_pList->scrollToItem(m_pList->item(top), QAbstractItemView::PositionAtTop);
  ShowPosition(static_cast<int>(m_features.size()));
}

// The row indexes m_features as the last ShowRecord left it, the same list StepRowCount counts.
bool CAtrCardDlg::IsStepRowLocked(int row) const {
  return m_pLayer->IsLocked(m_features[static_cast<std::size_t>(row)].feature);
}

void CAtrCardDlg::SelectStepRow(int row) {
  m_pLayer->MarkSelected(m_pLayer->GetGeomType(), {m_features[static_cast<std::size_t>(row)].feature});
}

// The box state is shared on ticking and unticking alike; only ticking goes on to show the current
// feature, if it is still selected.
void CAtrCardDlg::OnInfo() {
  const bool on = IsDlgButtonChecked(IDC_INFO);
  if (m_checkShare) m_checkShare(IDC_INFO, on);
  if (!on || m_nCurrent < 0 || !m_infoShower) return;
  const int feature = m_features[static_cast<std::size_t>(m_nCurrent)].feature;
  if (m_pLayer->IsSelected(feature)) m_infoShower(feature);
}

void CAtrCardDlg::LayOut(int w, int h) {
  // A resize can arrive before CreateControls has made the list.
  if (!m_pList) return;
  // From 320 pixels the step controls share the bottom lines with the info box: at w = 320 the
  // position edit starts at 147, just past the box's end at 146. Narrower cards put them on a line
  // of their own, 20 pixels higher, and shorten the list to match.
  const bool wide = w >= 320;
  const int listBottom = wide ? 48 : 68;
  const int row = wide ? h - 42 : h - 62;
  m_pList->setGeometry(4, 4, std::max(w - 8, 0), std::max(h - listBottom, 0));
  PlaceStepControls(w, row);
  if (QWidget* c = GetDlgItem(IDC_INFO)) c->setGeometry(6, h - 40, wide ? 140 : 160, 20);
  if (QWidget* c = GetDlgItem(IDC_CENTRE)) c->setGeometry(6, h - 20, 200, 20);
  update();
}

void CAtrCardDlg::resizeEvent(QResizeEvent* event) {
  vn::CDialog::resizeEvent(event);
  LayOut(width(), height());
}

std::string CAtrCardDlg::WriteWindowState(const RECT& rect) const {
  AtrCardLine line;
  line.visible = isVisible();
  line.rect[0] = rect.left;
  line.rect[1] = rect.top;
  line.rect[2] = rect.right;
  line.rect[3] = rect.bottom;
  line.info = IsDlgButtonChecked(IDC_INFO);
  line.centre = IsDlgButtonChecked(IDC_CENTRE);
  return FormatAtrCardLine(line);
}

void CAtrCardDlg::ApplyWindowLine(const AtrCardLine& line, const RECT* screen) { PlaceAndShow(screen, line.visible); }
