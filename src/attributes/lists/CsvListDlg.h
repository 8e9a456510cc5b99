#pragma once
// "属性情報" (dialog 522): the attached table of one user layer as a list. A Shapefile-backed layer shows
// its DBF table, one row per live feature; a plain layer its joined CSV, one row per joined row that has
// live features. Rows and the map select each other; a header click sorts; Ctrl+Up and Ctrl+Down jump to
// the nearest row whose value in the current column differs.
#include <functional>
#include <string>
#include <vector>

#include "attributes/lists/ListWindowDlg.h"
#include "userlayer/table/GenRows.h"

class CsvListModel;
class Dbase;
class QPoint;

// The caption: "* " when the table changed, the table's path, then the selected rows and, for a DBF, the
// layer's live features.
std::string FormatCsvListCaption(bool dbf, bool modified, const std::string& path, int selectedRows,
                                 int liveFeatures);

class CCsvListDlg : public CListWindowDlg {
  Q_OBJECT
 public:
  enum : int { IDD = 522, IDC_FIND_TEXT = 1071, IDC_FIND_NUMBER = 1072 };
  enum : int { kFindTextCommand = 33054, kFindNumberCommand = 33055, kSaveJoinedCommand = 32868 };
  // Sends a command on to the map view and the main window.
  using CommandSink = std::function<void(int id)>;
  // One of the boxes shared with the layer's other attribute windows changed (1022, 1024).
  using BoxChanged = std::function<void(int id, bool on)>;
  // The context menu's commands and what of them is enabled.
  enum : int {
    ID_COPY_RECORD = 32855,
    ID_PASTE_RECORD = 32856,
    ID_COPY_FIELD = 32857,
    ID_PASTE_FIELD = 32858,
    ID_DELETE_FEATURES = 32859,
    ID_COPY_FEATURES = 57634,
  };
  struct MenuState {
    bool copyRecord = true, copyField = true, pasteRecord = true, pasteField = true;
    bool deleteFeatures = true, copyFeatures = true;
  };

  CCsvListDlg(CPuxDoc* doc, Gen* layer, QWidget* parent = nullptr);
  ~CCsvListDlg() override;

  bool IsDbfMode() const { return m_pTable != nullptr; }

  // Rebuilds the rows from the layer: a refresh that lists the same rows only takes their selection and
  // keeps the order.
  void Refresh();
  // Shows given rows (a table search's); with "選択データだけをリスト表示" only the selected ones.
  void SetRows(std::vector<TableListRow> rows);
  // After a change of the DBF's fields: the columns anew, keeping the widths of the fields they came from
  // (`sources`: the former field of each new one, -1 for none) or, without a list, by position. False
  // (and the columns kept) for a table without fields or a list of a joined CSV.
  bool ReloadFields(const std::vector<int>* sources);
  // The list's selection into the layer.
  void ApplyListSelection();
  // Ctrl+Down (down) or Ctrl+Up: selects the nearest row whose value in the current column differs from
  // the current row's; false when there is none.
  bool JumpToDifferentValue(bool down);
  void UpdateCaption() override;

  void SetCommandSink(CommandSink sink) { m_send = std::move(sink); }
  void SetBoxChanged(BoxChanged changed) { m_boxChanged = std::move(changed); }
  // Repaints the whole map after a paste changed the table.
  void SetMapRepaint(std::function<void()> repaint) { m_mapRepaint = std::move(repaint); }

  // A right click on list row `row` (-1: not on a row): aims the menu's commands at the rows and says
  // which of them are enabled; false when no menu opens.
  bool PrepareContextMenu(int row, MenuState& state);
  void OnCopyRecord();
  void OnCopyField();
  void OnPasteRecord();
  void OnPasteField();
  void OnDeleteFeatures();
  void OnCopyFeatures();
  // Cell editing (CsvListEdit.cpp). Whether list row `row`, column `column` may be edited now: never column
  // 0, a read-only layer, or a row whose feature (or one of whose features) is locked.
  bool OnBeginLabelEdit(int row, int column);
  // The editor's text, or null when it was cancelled: stored as one undo group when it differs.
  void OnEndLabelEdit(int row, int column, const std::string* text);
  // Opens the editor on the current cell (Space, F2); false when none opened.
  bool EditCurrentCell();
  // Sets a shared box without telling the other windows.
  void SetSharedBox(int id, bool on);

  const std::vector<TableListRow>& Rows() const { return m_rows; }
  std::string CellText(const TableListRow& row, int column) const;

  // The work-file line after the key, and its application.
  std::string WriteWindowState(const RECT& clientRect) const;
  void ApplyWindowLine(const ListWindowLine& line);
  // Widths for as many columns as both have, then the display order when it fits.
  void RestoreColumns(const std::vector<int>& widths, const std::vector<int>* order);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  bool OnListKey(const QKeyEvent& key) override;
  void resizeEvent(QResizeEvent* event) override;
  void SortRowsInModel() override;
  void ClearRows() override;
  int RowCount() const override { return static_cast<int>(m_rows.size()); }
  bool IsRowSelected(int row) const override { return m_rows[static_cast<std::size_t>(row)].anySelected != 0; }
  void OnCheck(int id) override;

 private:
  void ShowRows(bool sort);
  void SortRows();
  void MoveSelection(int step);
  void SelectRowFeatures(const TableListRow& row);
  void CentreOnSelection();
  int CountLiveFeatures() const;
  void SizeColumnsToHeaders(int from);
  void OnRightClick(const QPoint& at);
  int CurrentColumn() const;
  void AfterPaste(bool changed);
  // The editor over a cell: a line edit made by the view's delegate, which asks OnBeginLabelEdit first.
  void InstallCellEditing();

  const Dbase* m_pTable;      // the layer's DBF in DBF mode, else null
  std::vector<TableListRow> m_rows;
  CsvListModel* m_pModel = nullptr;
  CommandSink m_send;
  BoxChanged m_boxChanged;
  std::function<void()> m_mapRepaint;
  // The rows the last context menu aimed at: the rows (joined CSV) or their records (DBF).
  std::vector<TableListRow> m_aimedRows;
  std::vector<int> m_aimedRecords;
};
