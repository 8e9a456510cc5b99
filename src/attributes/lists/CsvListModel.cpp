// Columns and cell texts of the DBF and joined-CSV tables.
#include "attributes/lists/CsvListModel.h"

#include "formats/shapefile/Dbase.h"
#include "platform/QtText.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"

// Supplies the headings, alignment and texts that CsvListModel shows, for a DBF table or a joined
// CSV. The column functions build the list given to SetColumns, while the cell functions serve the
// CellText callback, so both must agree that column 0 is the number or key and column c is field
// or value c - 1. The model stores columns but no rows: it asks its callbacks each time, and the
// owner has to announce changes through a reset or RowsChanged.
std::vector<TableListColumn> DbfListColumns(const Dbase& table, bool withNumber) {
  std::vector<TableListColumn> columns;
  const int n = table.GetFieldCount();
  if (n == 0) return columns;
  if (withNumber) columns.push_back({"No", true});
  for (int f = 0; f < n; ++f) columns.push_back({table.GetField(f)->name, table.IsNumericField(f)});
  return columns;
}

std::vector<TableListColumn> JoinedListColumns(const Gen& layer) {
  std::vector<TableListColumn> columns;
  const std::vector<std::string>& header = layer.JoinedHeader();
  for (std::size_t c = 0; c < header.size(); ++c) {
    const bool right = c == 0 ? layer.GetJoinedKey() != JOIN_BY_KEYWORD
                              : layer.IsJoinedColumnNumeric(static_cast<int>(c) - 1);
    columns.push_back({header[c], right});
  }
  return columns;
}

// The shift by one assumes columns built with the number; in a list built without it, column 0 is
// already field 0.
std::string DbfListCellText(const Dbase& table, const TableListRow& row, int column) {
  if (column == 0) return std::to_string(row.rowNumber);
  return table.GetText(row.position, column - 1).value_or(std::string());
}

std::string JoinedListCellText(const Gen& layer, const TableListRow& row, int column) {
  // A negative column has to be stopped here, before the cast to an unsigned index below.
  if (!row.row || column < 0) return {};
  if (column == 0) {
    if (layer.GetJoinedKey() == JOIN_BY_KEYWORD) return row.row->keyword.value_or(std::string());
    return std::to_string(row.row->key);
  }
  const std::size_t v = static_cast<std::size_t>(column - 1);
  // A row may hold fewer values than the header has columns: with two values, column 2 gives the
  // second and column 3 an empty text.
  return v < row.row->values.size() ? row.row->values[v] : std::string();
}

CsvListModel::CsvListModel(RowCount rows, CellText cell, QObject* parent)
    : QAbstractTableModel(parent), m_rowCount(std::move(rows)), m_cell(std::move(cell)) {}

int CsvListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rowCount(); }

int CsvListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CsvListModel::data(const QModelIndex& index, int role) const {
  // The row is checked against the owner's present count, as a view may still ask with an index
  // from before the rows shrank.
  if (!index.isValid() || index.row() >= m_rowCount() || index.column() >= columnCount()) return {};
  if (role == Qt::DisplayRole) return vn::ToQString(m_cell(index.row(), index.column()));
  if (role == Qt::TextAlignmentRole) {
    const bool right = m_columns[static_cast<std::size_t>(index.column())].right;
    return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  return {};
}

QVariant CsvListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (role == Qt::DisplayRole) return vn::ToQString(m_columns[static_cast<std::size_t>(section)].heading);
  return {};
}

// Column 0 stays read-only even when editing is on.
Qt::ItemFlags CsvListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (m_editable && index.isValid() && index.column() > 0) f |= Qt::ItemIsEditable;
  return f;
}

void CsvListModel::SetColumns(std::vector<TableListColumn> columns) {
  beginResetModel();
  m_columns = std::move(columns);
  endResetModel();
}

// Suits an unchanged number of rows only; added or removed rows need BeginReset and EndReset. An
// empty table is left out because it has no last cell to name.
void CsvListModel::RowsChanged() {
  const int rows = m_rowCount();
  if (rows == 0 || m_columns.empty()) return;
  emit dataChanged(index(0, 0), index(rows - 1, static_cast<int>(m_columns.size()) - 1));
}
