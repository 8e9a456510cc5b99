// Columns, cell texts and caption of the attribute list.
#include "attributes/lists/AtrListModel.h"

#include <cstdio>

#include "attributes/lists/ListSort.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "util/text/Csv.h"
#include "util/text/TextUtil.h"

namespace {

// Supplies the list's columns, cell texts and caption. AtrListColumns picks the columns by
// geometry kind and layout when the model is built, and AtrListCellText answers by the same column
// numbers, so a column added or moved in one has to be changed in the other. The model makes texts
// on demand from the window's row array, which it holds by reference, and the window announces
// changes through a reset or RowsChanged. The caption is formatted apart from the model, from sums
// handed in.
std::string Int(int v) { return std::to_string(v); }

}  // namespace

// Rounds to a whole number before the commas go in: 1234567.8 becomes 1,234,568.
std::string FormatListMeasure(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return FormatThousands(buf);
}

// Annotations are tested first, so their two columns apply whatever the layout number is.
std::vector<AtrListColumn> AtrListColumns(const Gen& layer) {
  const int kind = layer.GetGeomType();
  if (kind == GEOM_TEXT) return {{"No", true, 30}, {"注記"_sj, false, 150}};
  if (layer.GetAttrLayout() == 1) {
    return {{"No", true, 30},          {"UserID", true, 50},       {"路線番号"_sj, true, 50},
            {"路線番号ID"_sj, true, 50}, {"路線名"_sj, false, 70},    {"通称名"_sj, false, 80},
            {"区間延長"_sj, true, 50},   {"事務所名"_sj, false, 60},  {"住所"_sj, false, 100},
            {"重用路線２"_sj, true, 50}, {"重用路線３"_sj, true, 50}, {"重用路線４"_sj, true, 50},
            {"重用路線５"_sj, true, 50}, {"通称名２"_sj, false, 50},  {"通称名３"_sj, false, 50},
            {"表示色"_sj, true, 20},     {"線種"_sj, true, 20}};
  }
  // These twelve take columns 0 to 11 for each remaining kind. The kinds differ only from column
  // 12 on, and the cell texts rely on that.
  std::vector<AtrListColumn> c = {
      {"No", true, 30},           {"UserID", true, 50},       {"タイトル"_sj, false, 100},
      {"登録日"_sj, false, 20},    {"登録者"_sj, false, 20},    {"キーワード"_sj, false, 100},
      {"内容"_sj, false, 100},     {"画像ファイル"_sj, false, 20}, {"リンクファイル"_sj, false, 20},
      {"備考"_sj, false, 20},      {"更新日"_sj, false, 20},    {"表示色"_sj, true, 20}};
  if (kind == GEOM_POINT) {
    c.push_back({"記号"_sj, true, 20});
  } else if (kind == GEOM_LINE) {
    c.push_back({"線種"_sj, true, 20});
    c.push_back({"距離(m)"_sj, true, 60});
  } else if (kind == GEOM_POLYGON) {
    c.push_back({"塗り"_sj, true, 20});
    c.push_back({"境界線色"_sj, true, 20});
    c.push_back({"境界線"_sj, true, 20});
    c.push_back({"面積(m2)"_sj, true, 60});
    c.push_back({"周長(m)"_sj, true, 60});
  }
  return c;
}

std::string AtrListCellText(const Gen& layer, const AtrListRow& r, int column) {
  const int kind = layer.GetGeomType();
  if (kind == GEOM_TEXT) {
    if (column == 0) return Int(r.rowNumber);
    return column == 1 ? AtrRowText(r, 0) : "";
  }
  const int layout = layer.GetAttrLayout();
  if (layout == 1) {
    switch (column) {
      case 0: return Int(r.rowNumber);
      case 1: return Int(r.userId);
      // Columns 2 and 3 both come from text 0: here the number worked out from the id, next to it
      // the id as written.
      case 2: return Int(RouteNumberOfId(LeadingInt(AtrRowText(r, 0))));
      case 3: return AtrRowText(r, 0);
      case 4: return AtrRowText(r, 1);
      case 5: return AtrRowText(r, 2);
      case 6: return FormatListMeasure(r.measure1);
      case 7: return AtrRowText(r, 3);
      case 8: return AtrRowText(r, 4);
      // Four columns share one comma-separated text. Column 11 takes part 2, so a text of "12,34"
      // fills columns 9 and 10 and leaves 11 and 12 empty.
      case 9: case 10: case 11: case 12: {
        std::vector<std::string> parts;
        SplitCsvToStrings(AtrRowText(r, 5), parts);
        const std::size_t k = static_cast<std::size_t>(column - 9);
        return k < parts.size() ? parts[k] : std::string();
      }
      case 13: return AtrRowText(r, 6);
      case 14: return AtrRowText(r, 7);
      case 15: return Int(r.style[0]);
      case 16: return Int(r.style[1]);
      default: return {};
    }
  }
  if (layout != 0) return {};
  if (column == 0) return Int(r.rowNumber);
  if (column == 1) return Int(r.userId);
  // Nine texts follow the two number columns, so column 2 shows text 0 and column 8, the link
  // file, shows text 6.
  if (column >= 2 && column <= 10) return AtrRowText(r, column - 2);
  if (column == 11) return Int(r.style[0]);
  if (column == 12 && kind != GEOM_NONE) return Int(r.style[1]);
  if (kind == GEOM_LINE) return column == 13 ? FormatListMeasure(r.measure1) : "";
  if (kind != GEOM_POLYGON) return {};
  switch (column) {
    case 13: return Int(r.style[2]);
    case 14: return Int(r.style[3]);
    case 15: return FormatListMeasure(r.measure1);
    case 16: return FormatListMeasure(r.measure2);
    default: return {};
  }
}

// With no row selected the caption ends after the counts, and the sums are ignored.
std::string FormatAtrListCaption(const char* layerName, int selectedRows, int records, int geomKind,
                                 double length, double area, double perimeter) {
  char buf[512];
  // The buffer limits only this first part, so a very long name is cut. The measures are appended
  // to the string and are not affected.
  std::snprintf(buf, sizeof buf, "属性情報  %s  [ %d/%d 選択 ]"_sj, layerName ? layerName : "", selectedRows,
                records);
  std::string s = buf;
  if (selectedRows <= 0) return s;
  auto lengthPart = [&s](const char* label, double v) {
    // The unit changes at a million metres: 999,999 stays in m, and 1,234,000 becomes 1,234km.
    if (v < 1000000.0) {
      s += "   " + std::string(label) + " " + FormatListMeasure(v) + "m";
    } else {
      s += "   " + std::string(label) + " " + FormatListMeasure(v / 1000.0) + "km";
    }
  };
  if (geomKind == GEOM_LINE) {
    lengthPart("距離"_sj, length);
  } else if (geomKind == GEOM_POLYGON) {
    // A negative area only replaces the area figure; the perimeter is still added.
    if (area < 0) {
      s += "   面積集計不可"_sj;
    } else if (area < 1e9) {
      // Below 1e9 the area stays in square metres; 2.5e9 is written as 2,500 with the larger unit.
      s += "   面積 "_sj + FormatListMeasure(area) + "㎡"_sj;
    } else {
      s += "   面積 "_sj + FormatListMeasure(area / 1e6) + "k㎡"_sj;
    }
    lengthPart("周長"_sj, perimeter);
  }
  return s;
}

// The layer and rows are held by reference and must outlive the model's use. The columns are
// worked out once and do not follow a later change of layout.
AtrListModel::AtrListModel(const Gen& layer, const std::vector<AtrListRow>& rows, QObject* parent)
    : QAbstractTableModel(parent), m_layer(layer), m_rows(rows), m_columns(AtrListColumns(layer)) {}

int AtrListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a flat table have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int AtrListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant AtrListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) return {};
  if (role == Qt::DisplayRole) {
    return vn::ToQString(AtrListCellText(m_layer, m_rows[static_cast<std::size_t>(index.row())], index.column()));
  }
  if (role == Qt::TextAlignmentRole && index.column() < static_cast<int>(m_columns.size())) {
    const bool right = m_columns[static_cast<std::size_t>(index.column())].right;
    return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  return {};
}

QVariant AtrListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_columns.size())) {
    // Row headings go to the base class, which numbers them by position from 1. They can differ
    // from the No column once the list is sorted.
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (role == Qt::DisplayRole) return vn::ToQString(m_columns[static_cast<std::size_t>(section)].heading);
  return {};
}

void AtrListModel::Reset() {
  beginResetModel();
  endResetModel();
}

// Leaves the view's selection and scroll position alone, unlike a reset, so it fits only when
// count and order are unchanged. Without rows or columns there is no last cell to name.
void AtrListModel::RowsChanged() {
  if (m_rows.empty() || m_columns.empty()) return;
  emit dataChanged(index(0, 0), index(static_cast<int>(m_rows.size()) - 1, static_cast<int>(m_columns.size()) - 1));
}
