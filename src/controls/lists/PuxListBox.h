#pragma once
// A list of texts, 18 pixels a row, whose selection shows as a translucent highlight over the text.
#include <QListWidget>
#include <QStyledItemDelegate>

#include <string>

class PuxListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit PuxListBox(QWidget* parent = nullptr);
  ~PuxListBox() override;

  // Adds a row showing the text (CP932); a null text gives a blank row that can still be selected.
  // The text is copied. Returns the row's index.
  int AddItem(const char* text);
  // The row's text; empty for a blank row or an index out of range.
  std::string GetItemText(int index) const;
  bool IsBlank(int index) const;

  static constexpr int kRowHeight = 18;
  static constexpr int kSelectionAlpha = 64;
};

class PuxListItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
