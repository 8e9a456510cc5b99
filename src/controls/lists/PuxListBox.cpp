/*
 * Keeps a list of text rows, each with a flag that marks it as blank, and paints them through its
 * own delegate. AddItem sets the flag, and the delegate reads it back through the model to leave
 * such rows undrawn.
 */
#include "controls/lists/PuxListBox.h"

#include <QPainter>

#include "platform/QtText.h"

namespace {

// Set on rows added without a text: they are drawn as blank space.
constexpr int kBlankRole = Qt::UserRole;

}  // namespace

PuxListBox::PuxListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new PuxListItemDelegate(this));
  setUniformItemSizes(true);
}

PuxListBox::~PuxListBox() = default;

int PuxListBox::AddItem(const char* text) {
  auto* item = new QListWidgetItem(text ? vn::ToQString(text) : QString());
  // Only a null text makes a blank row; an empty string gives an ordinary row with nothing to read
  // in it.
  item->setData(kBlankRole, text == nullptr);
  addItem(item);
  return count() - 1;
}

std::string PuxListBox::GetItemText(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? vn::FromQString(it->text()) : std::string();
}

// An index out of range counts as blank, matching the empty text GetItemText gives for it.
bool PuxListBox::IsBlank(int index) const {
  const QListWidgetItem* it = item(index);
  return !it || it->data(kBlankRole).toBool();
}

QSize PuxListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return QSize(QStyledItemDelegate::sizeHint(option, index).width(), PuxListBox::kRowHeight);
}

void PuxListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  // Leaves before the highlight too, so a selected blank row looks the same as an unselected one.
  if (index.data(kBlankRole).toBool()) return;
  const QPalette::ColorGroup group =
      option.state.testFlag(QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
  painter->save();
  painter->fillRect(option.rect, option.palette.color(group, QPalette::Base));
  painter->setPen(option.palette.color(group, QPalette::Text));
  painter->setFont(option.font);
  const QRect area = option.rect.adjusted(2, 2, -2, -2);
  const QString shown = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                       area.width());
  painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  if (option.state.testFlag(QStyle::State_Selected)) {
    // The text shows through the highlight.
    QColor veil = option.palette.color(group, QPalette::Highlight);
    // Painted last and about a quarter opaque (64 of 255), so it tints both the background and the
    // text already drawn.
    veil.setAlpha(PuxListBox::kSelectionAlpha);
    painter->fillRect(option.rect, veil);
  }
  painter->restore();
}
