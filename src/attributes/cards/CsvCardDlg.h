#pragma once
// "結合CSV" / "DBF" card (dialog 521): one record of a user layer's attached table (the DBF of a
// Shapefile-backed layer, else the joined CSV) as field name and value, edited in place, stepping through
// the table's rows with "前へ" and "次へ". Modeless, made once per layer and hidden on close; refreshed with
// the layer's other attribute windows.
#include <functional>
#include <string>
#include <vector>

#include "attributes/cards/CardDlg.h"
#include "platform/draw/Gdi.h"
#include "userlayer/table/GenRows.h"

class CPuxDoc;
class Dbase;
class Gen;
class GridListCtrl;
class InPlaceEdit;
struct CsvCardLine;
namespace vn {
struct ListNotify;
}

class CCsvCardDlg : public CCardDlg {
  Q_OBJECT
 public:
  enum : int { IDD = 521, IDC_LIST = 1011 };

  CCsvCardDlg(CPuxDoc* doc, Gen* layer, QWidget* parent = nullptr);
  ~CCsvCardDlg() override;

  void ShowRecord() override;
  // The DBF's field names again, after its fields changed; nothing for a joined table.
  void ReloadFields();

  // In-place editing of the value of field `field` (the list row): whether an editor may open, and the
  // text it ended with (null: cancelled).
  bool OnBeginLabelEdit(int field);
  void OnEndLabelEdit(int field, const std::string* text);
  // Opens the editor on a field's value as the grid would; false when refused.
  bool EditField(int field);
  InPlaceEdit* Editor() const { return m_editor; }

  bool IsDbfMode() const { return m_pTable != nullptr; }
  int TableRowCount() const { return static_cast<int>(m_rows.size()); }
  const std::vector<std::string>& FieldNames() const { return m_fieldNames; }
  // The value shown for field `field`.
  std::string ValueText(int field) const;
  GridListCtrl* Grid() const { return m_pList; }

  // The work-file line after the key, `clientRect` the window in the main window's client coordinates.
  std::string WriteWindowState(const RECT& clientRect) const;
  // A read line: the window at `screen` (where it stands without one), shown or hidden, its columns.
  void ApplyWindowLine(const CsvCardLine& line, const RECT* screen);
  // Widths of the first columns given, then the display order when given.
  void RestoreColumns(const std::vector<int>& widths, const std::vector<int>* order);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;
  bool KeepsKeys() const override { return m_editor != nullptr; }
  int StepRowCount() const override { return static_cast<int>(m_rows.size()); }
  bool IsStepRowLocked(int row) const override { return IsRowLocked(m_rows[static_cast<std::size_t>(row)]); }
  void SelectStepRow(int row) override;

 private:
  void ReadFieldNames();
  void FillItems();
  int OnListNotify(vn::ListNotify& n);
  void CloseEditor();
  void LayOut(int w, int h);
  bool IsRowLocked(const TableListRow& row) const;

  const Dbase* m_pTable;  // the layer's DBF, or null
  std::vector<std::string> m_fieldNames;
  std::vector<TableListRow> m_rows;
  GridListCtrl* m_pList = nullptr;
  InPlaceEdit* m_editor = nullptr;
};
