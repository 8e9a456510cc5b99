#pragma once
// Choosing one column of a layer's attached table: CCsvSrcDlg asks whether the attribute items or the
// table are meant; the pickers (dialog 531) show a table and return the column whose header the user
// clicks, by the column's own index whatever order the headers were dragged into. CDbfListDlg2 shows the
// layer's DBF, CCsvListDlg2 its joined CSV (the key column is not offered), CCsvListDlg3 a CSV file being
// joined.
#include <string>
#include <vector>

#include "attributes/lists/CsvListModel.h"
#include "platform/windows/Dialog.h"
#include "userlayer/table/GenRows.h"

class Gen;
class GenEx;
class QTableView;

// "表データの選択" (dialog 523): 0 the attribute items, 1 the table.
class CCsvSrcDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int { IDD = 523, IDC_ATTRIBUTES = 1301, IDC_TABLE = 1302 };
  CCsvSrcDlg(int choice, bool dbf, QWidget* parent = nullptr);
  int Choice() const { return m_nChoice; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  int m_nChoice;
  bool m_bDbf;
};

class CTableColumnPicker : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int { IDD = 531, IDC_LIST = 1011 };
  // A header click: the picker's answer for that column goes to the result, and the dialog ends with OK.
  virtual void OnColumnClick(int column);
  QTableView* View() const { return m_pView; }
  const std::vector<TableListColumn>& Columns() const { return m_pModel->Columns(); }

 protected:
  explicit CTableColumnPicker(int* result, QWidget* parent);
  // The file named in the caption, the columns, and the rows (built now; their number).
  virtual std::string TablePath() const = 0;
  virtual std::vector<TableListColumn> LoadColumns() = 0;
  virtual int LoadRows() = 0;
  virtual std::string Cell(int row, int column) const = 0;
  virtual int MinimumWidth() const { return 0; }
  void Answer(int value);

  void CreateControls() override;
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int* m_pResult;  // not owned
  int m_nRows = 0;
  CsvListModel* m_pModel = nullptr;
  QTableView* m_pView = nullptr;
};

class CDbfListDlg2 : public CTableColumnPicker {
  Q_OBJECT
 public:
  CDbfListDlg2(Gen* layer, int* result, QWidget* parent = nullptr);

 protected:
  std::string TablePath() const override;
  std::vector<TableListColumn> LoadColumns() override;
  int LoadRows() override;
  std::string Cell(int row, int column) const override;

 private:
  GenEx* m_pLayer;  // not owned; null for a layer without a DBF
  std::vector<TableListRow> m_rows;
};

class CCsvListDlg2 : public CTableColumnPicker {
  Q_OBJECT
 public:
  CCsvListDlg2(Gen* layer, int* result, QWidget* parent = nullptr);
  // Column k from 1 answers value column k - 1; the key column answers nothing.
  void OnColumnClick(int column) override;

 protected:
  std::string TablePath() const override;
  std::vector<TableListColumn> LoadColumns() override;
  int LoadRows() override;
  std::string Cell(int row, int column) const override;
  int MinimumWidth() const override { return 250; }

 private:
  Gen* m_pLayer;  // not owned
  std::vector<TableListRow> m_rows;
};

class CCsvListDlg3 : public CTableColumnPicker {
  Q_OBJECT
 public:
  // The header names and rows as the join read them (not owned).
  CCsvListDlg3(const std::string& path, const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows, int* result, QWidget* parent = nullptr);

 protected:
  std::string TablePath() const override { return m_path; }
  std::vector<TableListColumn> LoadColumns() override;
  int LoadRows() override { return static_cast<int>(m_rows.size()); }
  std::string Cell(int row, int column) const override;

 private:
  std::string m_path;
  const std::vector<std::string>& m_header;
  const std::vector<std::vector<std::string>>& m_rows;
};
