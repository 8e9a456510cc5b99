#pragma once
// The column pickers over a user layer's features (dialog 531): the features as a table whose header the
// user clicks to choose an item. CAtrListDlg2 offers UserID, the attribute items and the style and measure
// columns; CAtrListDlg3 the attribute items only. The result is the column's index in the picker's own
// order, whatever order the headers were dragged into.
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"
#include "userlayer/table/GenRows.h"

class Gen;
class QTableView;

class CAtrColumnPicker : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int { IDD = 531, IDC_LIST = 1011 };
  // The choice of a header: stored in the result, and the dialog ends with OK.
  void OnColumnClick(int column);
  QTableView* View() const { return m_pView; }
  const std::vector<std::string>& Headings() const { return m_headings; }
  // The text of one cell of the picker.
  std::string CellText(const AtrListRow& row, int column) const;

 protected:
  CAtrColumnPicker(Gen* layer, int* result, bool itemsOnly, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Gen* m_pLayer;   // not owned
  int* m_pResult;  // not owned
  bool m_bItemsOnly;
  int m_nLayout;
  std::vector<AtrListRow> m_rows;
  std::vector<std::string> m_headings;
  QTableView* m_pView = nullptr;
  class Model;
  Model* m_pModel = nullptr;
};

class CAtrListDlg2 : public CAtrColumnPicker {
  Q_OBJECT
 public:
  CAtrListDlg2(Gen* layer, int* result, QWidget* parent = nullptr);
};

class CAtrListDlg3 : public CAtrColumnPicker {
  Q_OBJECT
 public:
  CAtrListDlg3(Gen* layer, int* result, QWidget* parent = nullptr);
};
