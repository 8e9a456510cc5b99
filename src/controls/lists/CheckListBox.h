#pragma once
// Lists of names, usually layers, each with a check box. Items are filled as a dialog fills a list box:
// text, item data (the layer the item stands for), check state and an enabled flag. A disabled item can
// still be selected, but its box cannot be toggled and its text is grey, also on the highlight.
// `CheckListBox` draws the item whose data is the document's edit layer in bold and leaves items without
// data as a bare check box; `CheckListBox2` draws every item alike.
#include <QListWidget>
#include <QStyledItemDelegate>

#include <functional>
#include <string>

class CheckListItemDelegate;

class CheckListBoxBase : public QListWidget {
  Q_OBJECT
 public:
  // Item texts are CP932. Returns the new item's index.
  int AddString(const std::string& text, const void* data = nullptr);
  std::string GetText(int index) const;
  void SetItemData(int index, const void* data);
  const void* GetItemData(int index) const;
  void SetCheck(int index, bool checked);
  bool GetCheck(int index) const;
  void Enable(int index, bool enabled);
  bool IsEnabled(int index) const;

 protected:
  CheckListBoxBase(bool markEditLayer, QWidget* parent);
  ~CheckListBoxBase() override;
};

class CheckListBox : public CheckListBoxBase {
  Q_OBJECT
 public:
  explicit CheckListBox(QWidget* parent = nullptr);
  ~CheckListBox() override;

  // Where every `CheckListBox` asks for the edit layer when it paints; the application installs it, so a
  // change of edit layer shows at the next repaint. Returns the previous source.
  using EditLayerSource = std::function<const void*()>;
  static EditLayerSource SetEditLayerSource(EditLayerSource source);
  static const void* CurrentEditLayer();
};

class CheckListBox2 : public CheckListBoxBase {
  Q_OBJECT
 public:
  explicit CheckListBox2(QWidget* parent = nullptr);
  ~CheckListBox2() override;
};

// Draws the check box and the text part of one item of either box.
class CheckListItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  CheckListItemDelegate(bool markEditLayer, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The check box and the text part of an item; `option` as the view hands it to paint.
  QRect CheckRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
  QRect TextRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

 private:
  bool m_markEditLayer;
};
