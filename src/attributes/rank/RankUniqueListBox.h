#pragma once
// The rows of a unique-value classification: a list whose entries point at rows the dialog owns, each drawn
// with its sample and its value and name columns; the first row is the header (style -1).
#include <QListWidget>
#include <QStyledItemDelegate>

struct Legend;

class RankUniqueListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit RankUniqueListBox(QWidget* parent = nullptr);
  ~RankUniqueListBox() override;

  // Adds an entry showing the row (kept as a pointer; null draws nothing). Returns its index.
  int AddRow(Legend* row);
  // The row of an entry; null out of range.
  Legend* Row(int index) const;
  // The selected entries' indexes, ascending.
  std::vector<int> SelectedIndexes() const;

  static constexpr int kRowHeight = 21;
  static constexpr int kSelectionAlpha = 64;
  static constexpr unsigned kHeaderColor = 0xE8E8E8;
  static constexpr unsigned kRuleColor = 0xA0A0A0;
};

class RankUniqueItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The sample width of a row and where its text columns lie in an item of that rectangle.
  static int SampleWidth(const Legend& row);
  static std::vector<QRect> Columns(const Legend& row, const QRect& item);
};
