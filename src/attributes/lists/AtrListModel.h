#pragma once
// The table model of the attribute and result lists: one row per AtrListRow, the columns of the layer's
// layout and geometry kind. The rows belong to the window; the model only shows them.
#include <string>
#include <vector>

#include <QAbstractTableModel>

#include "userlayer/table/GenRows.h"

class Gen;

struct AtrListColumn {
  const char* heading;  // CP932
  bool right;
  int width;
};

// The columns of the layer's list: 2 for annotations, 13 points, 14 lines, 17 polygons or road layout.
std::vector<AtrListColumn> AtrListColumns(const Gen& layer);
// The text of one cell, as the list shows it (CP932); empty for a column the layout lacks.
std::string AtrListCellText(const Gen& layer, const AtrListRow& row, int column);
// A length or area as the lists write it: no decimals, thousands commas.
std::string FormatListMeasure(double value);
// The caption: name, selected rows and live records, then the selected lines' length or the selected
// polygons' area and perimeter (area below 0: not computable).
std::string FormatAtrListCaption(const char* layerName, int selectedRows, int records, int geomKind,
                                 double length, double area, double perimeter);

class AtrListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  AtrListModel(const Gen& layer, const std::vector<AtrListRow>& rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The rows changed (count or order): the view reads them again.
  void Reset();
  // Around a change of the rows' order or count.
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  // Only the cells of the rows changed.
  void RowsChanged();
  const std::vector<AtrListColumn>& Columns() const { return m_columns; }

 private:
  const Gen& m_layer;
  const std::vector<AtrListRow>& m_rows;
  std::vector<AtrListColumn> m_columns;
};
