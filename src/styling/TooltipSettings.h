#pragma once
// Which attribute values a layer's map tooltip shows: a source (attribute items or the joined table) and
// ten rows per source, each ticked or not with its chosen item or column. 46 int values, kept by the
// layer's drawer and copied whole.

inline constexpr int kTooltipRows = 10;

struct TooltipSettings {
  int source = 0;                        // 0 the attribute items, 1 the joined table (or DBF)
  int enabled = 0;                       // 1 when a row of the current source is ticked
  int attrOn[kTooltipRows] = {};         // rows of source 0: ticked
  int tableOn[kTooltipRows] = {};        // rows of source 1: ticked
  int attrItem[kTooltipRows] = {};       // rows of source 0: item index, -1 none
  int tableColumn[kTooltipRows] = {};    // rows of source 1: column or field, -1 none
  int unused[4] = {};

  friend bool operator==(const TooltipSettings&, const TooltipSettings&) = default;
};
static_assert(sizeof(TooltipSettings) == 46 * sizeof(int));
