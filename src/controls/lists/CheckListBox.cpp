/*
 * Keeps a list of checkable names and paints the items through its own delegate. The list stores
 * the item's pointer and enabled flag under two user roles, and the delegate reads them back from
 * the model index while painting, so the two classes must agree on those roles. The edit layer is
 * not stored in the list: the delegate asks a program-wide source for it at each paint that marks
 * it. A change of edit layer therefore needs a repaint but no update of the items.
 */
#include "controls/lists/CheckListBox.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <utility>

#include "platform/QtText.h"

namespace {

// The layer an item stands for, and whether the item is enabled (absent: enabled).
constexpr int kItemDataRole = Qt::UserRole;
constexpr int kItemEnabledRole = Qt::UserRole + 1;

// One source for the whole program, made on first use. It starts empty, which CurrentEditLayer
// answers with null.
CheckListBox::EditLayerSource& EditLayerSourceSlot() {
  static CheckListBox::EditLayerSource source;
  return source;
}

const void* ItemDataOf(const QModelIndex& index) {
  return reinterpret_cast<const void*>(index.data(kItemDataRole).value<quintptr>());
}

bool ItemEnabledOf(const QModelIndex& index) {
  const QVariant v = index.data(kItemEnabledRole);
  return !v.isValid() || v.toBool();
}

}  // namespace

CheckListBoxBase::CheckListBoxBase(bool markEditLayer, QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new CheckListItemDelegate(markEditLayer, this));
  setSelectionMode(QAbstractItemView::SingleSelection);
}

CheckListBoxBase::~CheckListBoxBase() = default;

int CheckListBoxBase::AddString(const std::string& text, const void* data) {
  auto* item = new QListWidgetItem(vn::ToQString(text));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  // The pointer is stored as an integer; the list never dereferences or frees it, so its owner
  // must keep it meaningful.
  item->setData(kItemDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
  // The item is filled in before it joins the list, so the settings above raise no itemChanged
  // signal.
  addItem(item);
  return count() - 1;
}

std::string CheckListBoxBase::GetText(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? vn::FromQString(it->text()) : std::string();
}

void CheckListBoxBase::SetItemData(int index, const void* data) {
  if (QListWidgetItem* it = item(index)) it->setData(kItemDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
}

const void* CheckListBoxBase::GetItemData(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? reinterpret_cast<const void*>(it->data(kItemDataRole).value<quintptr>()) : nullptr;
}

void CheckListBoxBase::SetCheck(int index, bool checked) {
  if (QListWidgetItem* it = item(index)) it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool CheckListBoxBase::GetCheck(int index) const {
  const QListWidgetItem* it = item(index);
  return it && it->checkState() == Qt::Checked;
}

void CheckListBoxBase::Enable(int index, bool enabled) {
  QListWidgetItem* it = item(index);
  if (!it) return;
  // A disabled item stays selectable; only its box stops toggling.
  Qt::ItemFlags flags = it->flags();
  flags.setFlag(Qt::ItemIsUserCheckable, enabled);
  it->setFlags(flags);
  // The role is kept beside the flag because the delegate reads it to grey the box and the text.
  it->setData(kItemEnabledRole, enabled);
}

bool CheckListBoxBase::IsEnabled(int index) const {
  const QListWidgetItem* it = item(index);
  // False for an index that does not exist; an item that Enable never touched counts as enabled.
  return it && ItemEnabledOf(indexFromItem(it));
}

CheckListBox::CheckListBox(QWidget* parent) : CheckListBoxBase(true, parent) {}
CheckListBox::~CheckListBox() = default;

CheckListBox::EditLayerSource CheckListBox::SetEditLayerSource(EditLayerSource source) {
  // The old source is moved out before the slot is overwritten, so the caller can put it back
  // later.
  EditLayerSource old = std::move(EditLayerSourceSlot());
  EditLayerSourceSlot() = std::move(source);
  return old;
}

const void* CheckListBox::CurrentEditLayer() {
  const EditLayerSource& source = EditLayerSourceSlot();
  return source ? source() : nullptr;
}

CheckListBox2::CheckListBox2(QWidget* parent) : CheckListBoxBase(false, parent) {}
CheckListBox2::~CheckListBox2() = default;

CheckListItemDelegate::CheckListItemDelegate(bool markEditLayer, QObject* parent)
    : QStyledItemDelegate(parent), m_markEditLayer(markEditLayer) {}

QRect CheckListItemDelegate::CheckRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  // Takes the check state and the other features from the item; the style needs them to reserve
  // room for the box.
  initStyleOption(&opt, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
}

QRect CheckListItemDelegate::TextRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QRect r = option.rect;
  // QRect::right() is the last pixel inside the box: a box covering x = 2 to 14 puts the text at
  // 17, which leaves two pixels free between them.
  r.setLeft(CheckRect(option, index).right() + 3);
  return r;
}

void CheckListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  const bool itemEnabled = ItemEnabledOf(index);
  const bool viewEnabled = option.state.testFlag(QStyle::State_Enabled);
  const QPalette::ColorGroup group = viewEnabled ? QPalette::Active : QPalette::Disabled;

  painter->save();
  QStyleOptionViewItem check = option;
  initStyleOption(&check, index);
  check.rect = CheckRect(option, index);
  // Selection and focus are cleared so that the box is drawn plain, and the old check bits so that
  // exactly one of On and Off is set below.
  check.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_Selected |
                   QStyle::State_HasFocus);
  check.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
  // The box looks disabled when either the item or the whole view is disabled.
  check.state.setFlag(QStyle::State_Enabled, itemEnabled && viewEnabled);
  style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);

  const void* data = ItemDataOf(index);
  // Leaving here also means that data is never null in the comparison with the edit layer below,
  // so without an edit layer no item turns bold.
  if (m_markEditLayer && data == nullptr) {
    painter->restore();
    return;
  }

  const QRect text = TextRect(option, index);
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  painter->fillRect(text, option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base));
  QColor ink = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
  // Set after the selection colours so that the grey wins on the highlight too.
  if (!itemEnabled) ink = option.palette.color(QPalette::Disabled, QPalette::Text);
  painter->setPen(ink);

  QFont font = option.font;
  if (m_markEditLayer && data == CheckListBox::CurrentEditLayer()) font.setBold(true);
  painter->setFont(font);
  const QRect textArea = text.adjusted(2, 0, 0, 0);
  // Measured with the final font, since bold text is usually wider and has to be cut earlier.
  const QString shown =
      QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textArea.width());
  painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);

  if (option.state.testFlag(QStyle::State_HasFocus) && widget && widget->hasFocus()) {
    QStyleOptionFocusRect focus;
    // Copies only the part common to all style options; the rectangle and the background are set
    // separately.
    focus.QStyleOption::operator=(option);
    focus.rect = option.rect;
    focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
  painter->restore();
}
