#pragma once
// The framework's report-view list control on a Qt item view: columns under a header the user may
// reorder, rows whose texts the control holds or asks of its owner (a virtual list), one focused row and
// selected rows, hit tests and cell rectangles in client coordinates (the viewport's), and the
// notifications a list sends its parent, delivered to a handler the parent installs.
#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

class QPainter;
class QStyleOptionViewItem;

namespace vn {

class ListCtrlModel;

// Column formats.
enum : int { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };
// GetNextItem flags.
enum : int { LVNI_ALL = 0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2, LVNI_ABOVE = 0x100, LVNI_BELOW = 0x200 };
// Item states.
enum : int { LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2 };
// Extended styles.
enum : unsigned {
  LVS_EX_GRIDLINES = 0x1,
  LVS_EX_CHECKBOXES = 0x4,
  LVS_EX_HEADERDRAGDROP = 0x10,
  LVS_EX_FULLROWSELECT = 0x20
};
// Notification codes.
// LVN_ITEMCHANGED tells of a check box that changed, by the user or by SetCheck.
enum : int { NM_CLICK = -2, LVN_ITEMCHANGED = -101, LVN_BEGINLABELEDIT = -105, LVN_ENDLABELEDIT = -106 };

// A notification to the list's parent: the framework's NMLVDISPINFO with the text in CP932. `hasText`
// false stands for a null text pointer.
struct ListNotify {
  int code = 0;
  QWidget* from = nullptr;  // the sending list
  int idFrom = 0;           // the sender's control id
  int item = 0;
  int subItem = 0;
  bool hasText = false;
  std::string text;
};

class CListCtrl : public QTreeView {
  Q_OBJECT
 public:
  explicit CListCtrl(QWidget* parent = nullptr);
  ~CListCtrl() override;

  void SetControlId(int id) { m_controlId = id; }
  int GetControlId() const { return m_controlId; }
  void SetExtendedStyle(unsigned style);
  unsigned GetExtendedStyle() const { return m_exStyle; }

  // ---- Columns (an index names a column; a position, or order, its place in the header) ----------------
  int InsertColumn(int index, const std::string& heading, int format, int width);
  int GetColumnCount() const;
  int GetColumnWidth(int index) const;
  void SetColumnWidth(int index, int width);
  int GetColumnFormat(int index) const;
  // -1 outside the range.
  int OrderToIndex(int order) const;
  int IndexToOrder(int index) const;
  // Places the columns: order[i] is the index shown at position i.
  void SetColumnOrder(const std::vector<int>& order);

  // ---- Rows ---------------------------------------------------------------------------------------------
  // A virtual list: the number of rows, their texts from the source; the control stores no text.
  using TextSource = std::function<std::string(int row, int column)>;
  void SetTextSource(TextSource source);
  void SetItemCount(int count);
  // A list that holds its texts.
  int InsertItem(int row, const std::string& text);
  bool SetItemText(int row, int column, const std::string& text);
  void DeleteAllItems();
  std::string GetItemText(int row, int column) const;
  int GetItemCount() const;
  // The row's check box (with LVS_EX_CHECKBOXES, in the first column) and the owner's value for it.
  bool SetCheck(int row, bool checked);
  bool GetCheck(int row) const;
  void SetItemData(int row, const void* data);
  const void* GetItemData(int row) const;
  // Rows redrawn from the source.
  void RedrawItems(int first, int last);

  // ---- States -------------------------------------------------------------------------------------------
  // The next row after `start` (-1: from the top) with the states of `flags`; with LVNI_ABOVE or
  // LVNI_BELOW the row above or below `start`. -1 for none.
  int GetNextItem(int start, int flags) const;
  // Sets the states of `mask` to those in `state`.
  void SetItemState(int row, int state, int mask);
  int GetItemState(int row, int mask) const;

  // ---- Geometry (client coordinates) --------------------------------------------------------------------
  // The whole row across every column, scrolled as shown; false for a row that does not exist.
  bool GetItemBounds(int row, QRect& out) const;
  QRect ClientRect() const;
  // Scrolls the columns by dx pixels (positive: the view moves right over the columns).
  void Scroll(int dx);
  struct HitTestInfo {
    int item = -1;
    int subItem = -1;
  };
  HitTestInfo SubItemHitTest(const QPoint& client) const;

  // ---- Notifications --------------------------------------------------------------------------------------
  // The parent's answer is returned to the sender; without a handler 0.
  using NotifyHandler = std::function<int(ListNotify&)>;
  void SetNotifyHandler(NotifyHandler handler) { m_notify = std::move(handler); }
  int SendNotify(ListNotify& n);

  // The delegate's painting of a cell (public for the delegate only).
  void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, int row, int column);

 protected:
  // Paints over one cell after the list's own painting of it.
  virtual void DrawCellOverlay(QPainter* painter, const QRect& cell, int row, int column) {}

 private:
  ListCtrlModel* m_model = nullptr;
  int m_controlId = 0;
  unsigned m_exStyle = 0;
  NotifyHandler m_notify;
};

}  // namespace vn
