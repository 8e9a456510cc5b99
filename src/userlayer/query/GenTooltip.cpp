// The measure texts of one feature and the lines the map tooltip shows for it.
#include <cstdio>

#include "geodesy/Distance.h"
#include "styling/TooltipSettings.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "util/text/TextUtil.h"

namespace {

// A tooltip value keeps at most its first 60 bytes; a double-byte character that would be split there
// goes as a whole.
constexpr std::size_t kTooltipValueBytes = 60;
constexpr std::size_t kTooltipFullBytes = 79;

void AppendTooltipValue(std::string& text, const char* value) {
  if (!value || !*value) return;
  if (!text.empty()) text += '\n';
  text += TruncatedMbcs(value, kTooltipValueBytes);
}

void AppendTooltipValue(std::string& text, const std::string& value) { AppendTooltipValue(text, value.c_str()); }

std::string TooltipDecimal(int v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", v);
  return buffer;
}

// Attribute-source items 1-9 in the order of the item list: タイトル, キーワード, 登録日, 登録者, then the
// record's own order.
constexpr int kTooltipItemField[10] = {-1, 0, 3, 1, 2, 4, 5, 6, 7, 8};

}  // namespace

void Gen::FormatLineLength(int i, std::string& text) const {
  if (m_nGeomType != GEOM_LINE || !m_lines.IsIndex(i)) return;
  text = FormatDistance(LineLength(i));
}

void Gen::FormatPolygonMeasures(int i, std::string& area, std::string& perimeter) const {
  if (m_nGeomType != GEOM_POLYGON || !m_polygons.IsIndex(i)) return;
  double a = 0.0;
  double p = 0.0;
  PolygonMeasures(i, a, p);
  area = FormatArea(a);
  perimeter = FormatDistance(p);
}

void Gen::GetTooltipText(int i, std::string& text) const {
  const TooltipSettings& tip = GetTooltipSettings();
  if (!tip.enabled) return;
  const int userId = GetUserId(i);
  for (int row = 0; row < kTooltipRows; ++row) {
    if (tip.source != 0) {
      const int column = tip.tableColumn[row];
      if (tip.tableOn[row] && column >= 0) {
        if (HasDbfTable()) {
          FeatureListRow r;
          BuildFeatureRow(i, r);
          AppendTooltipValue(text, GetRowCellText(1, column, r));
        } else if (column == 0) {
          AppendTooltipValue(text, TooltipDecimal(userId));
        } else {
          AppendTooltipValue(text, GetJoinedText(i, userId, column - 1));
        }
      }
    } else if (tip.attrOn[row]) {
      const int item = tip.attrItem[row];
      if (item == 0) {
        AppendTooltipValue(text, TooltipDecimal(userId));
      } else if (item >= 1 && item <= 9) {
        AppendTooltipValue(text, GetAttributeText(i, kTooltipItemField[item]));
      } else if (item == kTooltipItemLength) {
        std::string length;
        FormatLineLength(i, length);
        AppendTooltipValue(text, length);
      } else if (item == kTooltipItemArea || item == kTooltipItemPerimeter) {
        std::string area;
        std::string perimeter;
        FormatPolygonMeasures(i, area, perimeter);
        AppendTooltipValue(text, item == kTooltipItemArea ? area : perimeter);
      }
    }
    if (text.size() > kTooltipFullBytes) return;
  }
}
