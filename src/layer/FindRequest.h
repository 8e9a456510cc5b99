#pragma once
// A search over user-layer features: up to six conditions joined by AND and OR, compared as texts or as
// numbers. Built by the search dialogs and by the layer split; run by the layers' search operations.
#include <cstdint>
#include <string>

struct FindCond {
  std::int32_t link = 0;   // with the conditions before it: 0 AND, 1 OR; -1 not chosen
  std::int32_t item = 0;   // the field tested; -1 not chosen
  std::int32_t match = 0;  // texts: 0 prefix, 1 contains, 2 whole value; numbers: 0 = 1 ≠ 2 < 3 > 4 ≦ 5 ≧
  std::string value;       // CP932; an empty value leaves the condition out
};

struct FindRequest {
  std::int32_t silent = 0;         // table searches only select: no redraw, no window, no message
  std::int32_t kind = 1;           // 1 text comparison, 0 numeric comparison
  std::int32_t caseSensitive = 0;  // 0: values are lower-cased already and fields are lowered to match
  std::int32_t allLayers = 0;      // 1 every user layer, 0 the edit layer
  std::int32_t includeHidden = 0;  // 1 hidden layers too
  FindCond conds[6];
};

// One search text or one date range: the road-information, annotation and calendar searches.
struct FindTextRequest {
  std::int32_t caseSensitive = 0;  // 0: both sides are compared lower-cased
  std::int32_t match = 0;          // road: 0 contains, else equals; annotations: 0 prefix, 1 contains, 2 equals
  std::int32_t allLayers = 0;      // 1 every layer of the searched kind, 0 the edit layer
  std::int32_t includeHidden = 0;  // calendar search: 1 hidden layers too
  std::int32_t narrow = 0;         // 1 only among the features selected now
  std::int32_t layout = 0;         // attribute layout searched for; the road search sets 1
  std::int32_t targets = 0;        // road: bit set of fields; calendar: 0 registration date, 1 update date
  std::string fromDate;            // calendar: first day of the range
  std::string text;                // road and annotations: the search text; calendar: last day of the range
};
