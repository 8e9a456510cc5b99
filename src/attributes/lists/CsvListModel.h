#pragma once
// The table model of the table list and the table pickers: the columns of a DBF table or a joined CSV
// (or of a CSV file being joined) over rows the owner keeps; the model only asks for their texts.
#include <functional>
#include <string>
#include <vector>

#include <QAbstractTableModel>

#include "userlayer/table/GenRows.h"

class Dbase;
class Gen;

struct TableListColumn {
  std::string heading;  // CP932
  bool right = false;
};

// "No" and one column per field of the table, numbers right-aligned; none without fields.
std::vector<TableListColumn> DbfListColumns(const Dbase& table, bool withNumber);
// The joined table's header: the key right-aligned unless keyed by keyword, value columns right-aligned
// when numeric; none without a header.
std::vector<TableListColumn> JoinedListColumns(const Gen& layer);
// Cell texts. DBF: column 0 the row number, column c field c - 1 of the row's record. Joined: column 0 the
// key (the keyword, or the UserID), column c value c - 1 or empty.
std::string DbfListCellText(const Dbase& table, const TableListRow& row, int column);
std::string JoinedListCellText(const Gen& layer, const TableListRow& row, int column);

class CsvListModel : public QAbstractTableModel {
 public:
  using RowCount = std::function<int()>;
  using CellText = std::function<std::string(int row, int column)>;
  CsvListModel(RowCount rows, CellText cell, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Cells after column 0 editable (the table list; the pickers only show).
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void SetEditable(bool on) { m_editable = on; }

  // New columns (and whatever rows there are).
  void SetColumns(std::vector<TableListColumn> columns);
  const std::vector<TableListColumn>& Columns() const { return m_columns; }
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  // Only the cells changed.
  void RowsChanged();

 private:
  RowCount m_rowCount;
  CellText m_cell;
  std::vector<TableListColumn> m_columns;
  bool m_editable = false;
};
