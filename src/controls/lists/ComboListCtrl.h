#pragma once
// A report-view list whose chosen columns are edited with a drop-down list: a click on such a cell of the
// focused row opens the shared in-place combo (CInPlaceCombo) over the cell, filled with the choices the
// owner gives through ChoicesRequested; the choice is written into the cell when the combo closes, and
// CellChanged tells the owner which row changed. Shift or Ctrl with the click only selects.
#include <QRect>

#include <string>
#include <vector>

#include "platform/windows/ListCtrl.h"

class CInPlaceCombo;

class CComboListCtrl : public vn::CListCtrl {
  Q_OBJECT
 public:
  explicit CComboListCtrl(QWidget* parent = nullptr);
  // Also releases the shared combo.
  ~CComboListCtrl() override;

  // Tells the owner's lists apart in the signals.
  void SetIdentifier(int identifier) { m_identifier = identifier; }
  int GetIdentifier() const { return m_identifier; }

  // Adds the column to the combo columns (once) or removes it.
  void SetComboColumn(int column, bool combo);
  bool IsComboColumn(int column) const;

  // The cell under a point of the client area: the row's bounds must hold it, and the columns cover x
  // from their left edge to their right edge inclusive, in the order shown. False beyond the last column
  // or row.
  bool CellHitTest(const QPoint& point, int* row, int* column) const;
  // Scrolls the list sideways so that the column shows (its start when it lies outside the client area,
  // its end when only that is hidden) and sets the rectangle's left and right to the column's place.
  void ScrollToColumn(int column, QRect& rect);
  // Opens the shared combo over the cell with the choices, the drop-down as tall as the choices plus one
  // row (at most 11 rows). Null for a row that does not exist, a column outside the header or one
  // narrower than 10 pixels.
  CInPlaceCombo* ShowCombo(int row, int column, const std::vector<std::string>& choices, const std::string& text,
                           int selection);

  // The combo's end of an edit: the text goes into the cell and the owner hears of the row.
  void EndComboEdit(int row, int column, const std::string& text);

 signals:
  // Asks the owner for the choices of a cell, in the order to show; `choices` arrives empty.
  void ChoicesRequested(int identifier, int column, int row, std::vector<std::string>* choices);
  // A cell of the row was set from the combo (also when Esc put its old text back).
  void CellChanged(int row, int identifier);

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void TakeFocusBeforeScrolling();

  std::vector<int> m_comboColumns;
  int m_identifier = 0;
};
