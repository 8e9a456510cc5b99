#pragma once
// Which attribute values a layer's map tooltip shows: a source (attribute items or the joined table) and
// ten rows per source, each ticked or not with its chosen item or column. 46 int values, kept by the
// layer's drawer and copied whole.

inline constexpr int kTooltipRows = 10;
// The items of the attribute source, in the order the rows store them.
inline constexpr int kTooltipAttrItems = 13;
inline constexpr int kTooltipItemLength = 10;     // 距離（線データ）
inline constexpr int kTooltipItemArea = 11;       // 面積（面データ）
inline constexpr int kTooltipItemPerimeter = 12;  // 周長（面データ）

struct TooltipSettings {
  int source = 0;                        // 0 the attribute items, 1 the joined table (or DBF)
  int enabled = 0;                       // 1 when a row of the current source is ticked
  int attrOn[kTooltipRows] = {};         // rows of source 0: ticked
  int tableOn[kTooltipRows] = {};        // rows of source 1: ticked
  int attrItem[kTooltipRows] = {};       // rows of source 0: item index, -1 none
  int tableColumn[kTooltipRows] = {};    // rows of source 1: column or field, -1 none
  int unused[4] = {};

  // The ticks of the current source.
  const int* CurrentTicks() const { return source == 0 ? attrOn : tableOn; }
  // Enabled follows whether a row of the current source is ticked.
  void RecomputeEnabled();

  friend bool operator==(const TooltipSettings&, const TooltipSettings&) = default;
};
static_assert(sizeof(TooltipSettings) == 46 * sizeof(int));

// Name of attribute-source item i (CP932), null outside 0-12.
const char* TooltipAttrItemName(int i);
