/*
 * Shows classification rows as a list in which the delegate draws each entry's sample, texts and
 * rules. An entry carries only the address of its Legend, stored as an integer under one item
 * role: AddRow puts it there, and Row and the delegate's paint turn it back into a pointer. The
 * list neither owns nor copies a row, so a row must stay alive and in place while its entry
 * exists.
 */
#include "attributes/rank/RankUniqueListBox.h"

#include <QPainter>

#include "platform/QtText.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "styling/Legend.h"
#include "view/marks/LegendSwatch.h"

namespace {

constexpr int kRankRowRole = Qt::UserRole + 1;

// The low byte is red, so 0x0000FF gives pure red; QColor's own integer constructor would read it
// as blue.
QColor FromColorRef(unsigned c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

RankUniqueListBox::RankUniqueListBox(QWidget* parent) : QListWidget(parent) {
  // setItemDelegate takes no ownership; the list, as parent, deletes the delegate.
  setItemDelegate(new RankUniqueItemDelegate(this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

RankUniqueListBox::~RankUniqueListBox() = default;

int RankUniqueListBox::AddRow(Legend* row) {
  auto* entry = new QListWidgetItem;
  entry->setData(kRankRowRole, QVariant::fromValue(reinterpret_cast<quintptr>(row)));
  addItem(entry);
  return count() - 1;
}

// An index outside the list finds no entry and gives null.
Legend* RankUniqueListBox::Row(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry ? reinterpret_cast<Legend*>(entry->data(kRankRowRole).value<quintptr>()) : nullptr;
}

std::vector<int> RankUniqueListBox::SelectedIndexes() const {
  std::vector<int> out;
  for (int i = 0; i < count(); ++i) {
    if (item(i)->isSelected()) out.push_back(i);
  }
  return out;
}

QSize RankUniqueItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return QSize(QStyledItemDelegate::sizeHint(option, index).width(), RankUniqueListBox::kRowHeight);
}

int RankUniqueItemDelegate::SampleWidth(const Legend& row) { return row.kind == LEGEND_LINE ? 42 : 21; }

// Splits the space right of the sample, leaving 4 pixels between columns. For a point row 200 wide
// at left 0, x0 is 29: two columns cover 29 to 114 and 118 to 200 (ends exclusive). With a second
// value t is 57, giving 29 to 86, 90 to 147 and 151 to 200, the last taking what remains.
std::vector<QRect> RankUniqueItemDelegate::Columns(const Legend& row, const QRect& item) {
  // Rectangles as left, top, right (exclusive), bottom (exclusive).
  auto span = [&](int left, int right) { return QRect(QPoint(left, item.top()), QPoint(right - 1, item.bottom())); };
  const int x0 = item.left() + SampleWidth(row) + 8;
  const int right = item.left() + item.width();
  if (!row.hasText2) {
    const int m = x0 + (right - x0) / 2;
    return {span(x0, m), span(m + 4, right)};
  }
  const int t = (right - x0) / 3;
  return {span(x0, x0 + t), span(x0 + t + 4, x0 + 2 * t + 4), span(x0 + 2 * t + 8, right)};
}

void RankUniqueItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  const auto* row = reinterpret_cast<const Legend*>(index.data(kRankRowRole).value<quintptr>());
  if (!row) return;
  // Style -1 marks the header, which gets its own background, no sample and no selection tint.
  const bool header = row->style == -1;
  const QRect r = option.rect;
  painter->save();
  painter->fillRect(r, header ? FromColorRef(RankUniqueListBox::kHeaderColor) : option.palette.color(QPalette::Base));

  const int w = SampleWidth(*row);
  if (!header) {
    // The sample is drawn off screen on the list's background, then copied in.
    CBitmap sample;
    sample.CreateColor(w, 17);
    sample.Image().fill(option.palette.color(QPalette::Base));
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&sample);
    const RECT box{0, 0, w, 17};
    DrawLegendSwatch(&dc, *row, box);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    painter->drawImage(QPoint(r.left() + 4, r.top() + 2), sample.Image());
  }

  const int right = r.left() + r.width();
  const int bottom = r.top() + r.height();
  painter->setPen(FromColorRef(RankUniqueListBox::kRuleColor));
  painter->drawLine(r.left(), bottom - 1, right - 1, bottom - 1);
  const std::vector<QRect> columns = Columns(*row, r);
  for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
    // QRect's right() is inclusive, so + 1 is the first pixel of the gap: 114 in a two-column
    // point row 200 wide.
    const int x = i == 0 ? columns[0].right() + 1 : columns[1].right() + 1;
    painter->drawLine(x, r.top(), x, bottom - 2);
  }

  painter->setPen(option.palette.color(QPalette::Text));
  painter->setFont(option.font);
  // Without a second value the name moves up to the second slot and the third is not read.
  const std::string* texts[3] = {&row->text, row->hasText2 ? &row->text2 : &row->name, &row->name};
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const QRect area = columns[i].adjusted(2, 2, -2, -2);
    const QString shown = option.fontMetrics.elidedText(vn::ToQString(*texts[i]), Qt::ElideRight, area.width());
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  }

  if (!header && option.state.testFlag(QStyle::State_Selected)) {
    // Painted last, so the tint lies over the sample and texts.
    QColor veil = option.palette.color(QPalette::Highlight);
    veil.setAlpha(RankUniqueListBox::kSelectionAlpha);
    painter->fillRect(r, veil);
  }
  painter->restore();
}
