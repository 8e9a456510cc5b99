// Column keys of the list windows and the one ordering they all share.
#include "attributes/lists/ListSort.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>

#include "formats/shapefile/Dbase.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "util/text/Csv.h"
#include "util/text/DateTimeText.h"
#include "util/text/TextUtil.h"

namespace {

// Turns a list column into one key per row and orders the rows by those keys. SortAtrListRows,
// SortJoinedRows and SortDbfRows choose the key type from the column and the table or layer,
// collect the keys in a vector parallel to the rows and hand both to OrderBy through a thin
// wrapper. OrderBy settles ties by an optional second key and then by the current row number, so
// equal rows keep their former order when ascending. It then renumbers the rows from 1, which
// makes the order just reached the tie-break of the next sort.
constexpr double kNoNumber = 1e-12;

// Needs only operator<; the result is -1, 0 or 1, so a caller can turn the order round by changing
// the sign.
template <class T>
int Compare3(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareBytes(const char* a, const char* b) {
  const int c = std::strcmp(a, b);  // strcmp compares as unsigned char
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// One row's sort entry: its key, the second key, the row number and where the row stands now. Sorting
// these small records keeps the comparisons in cache for a million rows.
template <class Key>
struct SortEntry {
  Key key;
  int second;
  int rowNumber;
  std::uint32_t index;
};

// A text key: its first sixteen bytes as two big-endian numbers (zero-padded), then the text itself, so
// that most comparisons never reach the text.
struct TextKey {
  std::uint64_t head[2];
  const char* text;
};

// "AB" gives the first word 0x4142000000000000 and a second word of 0. Putting the first byte
// highest makes comparing the numbers the same as comparing the bytes. The key keeps the pointer,
// so the text must outlive it.
TextKey MakeTextKey(const char* text) {
  TextKey key{{0, 0}, text};
  const char* p = text;
  for (std::uint64_t& word : key.head) {
    int k = 0;
    for (; k < 8 && *p; ++k) word = (word << 8) | static_cast<unsigned char>(*p++);
    // Moves a short word's bytes to the top, so that "B" sorts after "AZ". The test for k > 0
    // avoids a shift by 64 bits, which is undefined.
    if (k > 0 && k < 8) word <<= 8 * (8 - k);
    if (k < 8) break;
  }
  return key;
}

int Compare3(const TextKey& a, const TextKey& b) {
  for (int w = 0; w < 2; ++w) {
    if (a.head[w] != b.head[w]) return a.head[w] < b.head[w] ? -1 : 1;
    // Equal words that end before eight bytes are equal texts.
    if ((a.head[w] & 0xFF) == 0) return 0;
  }
  // Reached only when both texts have the same sixteen non-zero bytes at the front, so offset 16
  // is at worst the closing zero byte.
  return CompareBytes(a.text + 16, b.text + 16);
}

template <class Row>
void RenumberFromTop(std::vector<Row>& rows) {
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k].rowNumber = static_cast<int>(k) + 1;
}

// Orders the rows by keyOf(position), then by `second` when given, then by the row number; descending
// reverses the whole comparison. The rows are renumbered afterwards.
template <class Row, class KeyOf>
void OrderBy(std::vector<Row>& rows, int order, const std::vector<int>* second, KeyOf keyOf) {
  using Key = decltype(keyOf(std::size_t{0}));
  const std::size_t n = rows.size();
  // Rows already in the asked order (a list just made, in row numbers) or in its exact reverse (the same
  // column clicked again) take one pass instead of a sort.
  const auto rowCompare = [&](std::size_t a, std::size_t b) {
    // Keys and second keys are looked up by position, which holds only while no row has moved;
    // both passes therefore run before any reordering.
    int c = Compare3(keyOf(a), keyOf(b));
    if (c == 0 && second) c = Compare3((*second)[a], (*second)[b]);
    if (c == 0) c = Compare3(rows[a].rowNumber, rows[b].rowNumber);
    return order != SORT_DESCENDING ? c : -c;
  };
  // Sign 1 tests the asked order, -1 its exact reverse. One neighbouring pair the wrong way round
  // ends the pass, so an unordered list usually costs little here.
  const auto inOrder = [&](int sign) {
    for (std::size_t k = 1; k < n; ++k) {
      if (rowCompare(k - 1, k) * sign > 0) return false;
    }
    return true;
  };
  if (inOrder(1)) return RenumberFromTop(rows);
  // After an ascending sort, a descending one on the same column lands here: the row numbers take
  // part in the comparison, so ties are reversed too and turning the list round gives the full
  // answer.
  if (inOrder(-1)) {
    std::reverse(rows.begin(), rows.end());
    return RenumberFromTop(rows);
  }
  std::vector<SortEntry<Key>> entries(n);
  for (std::size_t k = 0; k < n; ++k) {
    // Each entry copies its key and remembers the row's present position. Without a second key all
    // entries get 0, which decides nothing.
    entries[k] = SortEntry<Key>{keyOf(k), second ? (*second)[k] : 0, rows[k].rowNumber, static_cast<std::uint32_t>(k)};
  }
  const auto compare = [](const SortEntry<Key>& a, const SortEntry<Key>& b) {
    int c = Compare3(a.key, b.key);
    if (c == 0) c = Compare3(a.second, b.second);
    if (c == 0) c = Compare3(a.rowNumber, b.rowNumber);
    return c;
  };
  if (order != SORT_DESCENDING) {
    std::sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) { return compare(a, b) < 0; });
  } else {
    std::sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) { return compare(a, b) > 0; });
  }
  // The rows move into their places cycle by cycle, without a second copy of them; a place that is done
  // points to itself.
  for (std::size_t start = 0; start < n; ++start) {
    if (entries[start].index == start) continue;
    Row moving = std::move(rows[start]);
    std::size_t k = start;
    for (;;) {
      const std::size_t from = entries[k].index;
      entries[k].index = static_cast<std::uint32_t>(k);
      // The cycle is closed: the row wanted here is the one set aside at the start, whose old
      // place has already been overwritten.
      if (from == start) {
        rows[k] = std::move(moving);
        break;
      }
      rows[k] = std::move(rows[from]);
      k = from;
    }
  }
  RenumberFromTop(rows);
}

template <class Row, class Key>
void OrderByKeys(std::vector<Row>& rows, int order, const std::vector<Key>& keys,
                 const std::vector<int>* second = nullptr) {
  // The keys must stand in the order the rows have on entry, one for each row.
  OrderBy(rows, order, second, [&](std::size_t k) { return keys[k]; });
}

template <class Row>
void OrderByTexts(std::vector<Row>& rows, int order, const std::vector<const char*>& texts,
                  const std::vector<int>* second = nullptr) {
  // The short key is built on demand from the pointer, so the texts must stay alive until the sort
  // ends.
  OrderBy(rows, order, second, [&](std::size_t k) { return MakeTextKey(texts[k]); });
}

// Copies the field of every row first, so the keys do not depend on the rows while these are being
// moved. rows.front() is only used for its type and is not evaluated, so an empty list does no
// harm.
template <class Field>
void OrderByField(std::vector<AtrListRow>& rows, int order, Field field) {
  using Key = decltype(field(rows.front()));
  std::vector<Key> keys;
  keys.reserve(rows.size());
  for (const AtrListRow& r : rows) keys.push_back(field(r));
  OrderByKeys(rows, order, keys);
}

}  // namespace

// A row without attributes, or an index outside the texts, gives an empty string rather than null,
// so callers can pass the result straight on.
const char* AtrRowText(const AtrListRow& r, int t) {
  if (!r.attr || t < 0 || t >= kGenAttrTexts) return "";
  return r.attr->texts[t].c_str();
}

// Reads blanks, one sign and digits, and stops at the first other character: " 12,5" gives 12, and
// a text without leading digits gives 0.
int LeadingInt(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    v = v * 10 + (*text - '0');
    // Holding the value at INT_MAX + 1 keeps long digit strings from overflowing and still lets
    // the negative side reach INT_MIN. "99999999999" ends as 2147483647.
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Drops the last digit, and from 70000 up first everything above the lowest four: 1234 and 71234
// both give 123.
int RouteNumberOfId(int id) { return (id < 70000 ? id : id % 10000) / 10; }

void RenumberRows(std::vector<AtrListRow>& rows) { RenumberFromTop(rows); }

void RenumberRows(std::vector<TableListRow>& rows) { RenumberFromTop(rows); }

void SortAttributeTextColumn(const Gen& layer, std::vector<AtrListRow>& rows, int order, int column) {
  // Attribute texts start at list column 2, so column 3 is text 1 and column 10 is text 8.
  const int t = column - 2;
  if (t < 0 || t >= kGenAttrTexts) return;
  // The numeric test comes first, so columns 3 and 10 are read as dates only when the layer does
  // not call them numeric.
  if (layer.IsAttributeFieldNumeric(t)) {
    std::vector<double> keys;
    keys.reserve(rows.size());
    for (const AtrListRow& r : rows) keys.push_back(ParseNumberText(AtrRowText(r, t)));
    OrderByKeys(rows, order, keys);
  } else if (column == 3 || column == 10) {
    std::vector<int> keys;
    keys.reserve(rows.size());
    for (const AtrListRow& r : rows) keys.push_back(ParseDateToYmd(AtrRowText(r, t)));
    OrderByKeys(rows, order, keys);
  } else {
    std::vector<const char*> keys;
    keys.reserve(rows.size());
    for (const AtrListRow& r : rows) keys.push_back(AtrRowText(r, t));
    OrderByTexts(rows, order, keys);
  }
}

void SortStandardRows(const Gen& layer, std::vector<AtrListRow>& rows, int order, int geomKind, int column) {
  if (rows.empty()) return;
  // Text features have their own short set of columns: the row number and the first attribute
  // text. Any other column leaves the order alone.
  if (geomKind == GEOM_TEXT) {
    if (column == 0) {
      OrderByField(rows, order, [](const AtrListRow& r) { return r.rowNumber; });
    } else if (column == 1) {
      std::vector<const char*> keys;
      keys.reserve(rows.size());
      for (const AtrListRow& r : rows) keys.push_back(AtrRowText(r, 0));
      OrderByTexts(rows, order, keys);
    }
    return;
  }
  if (column == 0) return OrderByField(rows, order, [](const AtrListRow& r) { return r.rowNumber; });
  if (column == 1) return OrderByField(rows, order, [](const AtrListRow& r) { return r.userId; });
  if (column >= 2 && column <= 10) return SortAttributeTextColumn(layer, rows, order, column);
  if (column == 11) return OrderByField(rows, order, [](const AtrListRow& r) { return r.style[0]; });
  if (column == 12) return OrderByField(rows, order, [](const AtrListRow& r) { return r.style[1]; });
  if (geomKind == GEOM_LINE && column == 13) {
    return OrderByField(rows, order, [](const AtrListRow& r) { return r.measure1; });
  }
  // Columns from 13 on depend on the geometry: a line has its one measure there, a polygon two
  // more style values and then two measures.
  if (geomKind != GEOM_POLYGON) return;
  switch (column) {
    case 13:
      return OrderByField(rows, order, [](const AtrListRow& r) { return r.style[2]; });
    case 14:
      return OrderByField(rows, order, [](const AtrListRow& r) { return r.style[3]; });
    case 15:
      return OrderByField(rows, order, [](const AtrListRow& r) { return r.measure1; });
    case 16:
      return OrderByField(rows, order, [](const AtrListRow& r) { return r.measure2; });
    default:
      return;
  }
}

void SortRoadRows(std::vector<AtrListRow>& rows, int order, int column) {
  if (rows.empty()) return;
  // The leading number of text 0 is the second key for every column here: rows of equal route
  // number 123 with ids 1234 and 1231 come out as 1231, 1234 when ascending.
  std::vector<int> ids;
  ids.reserve(rows.size());
  for (const AtrListRow& r : rows) ids.push_back(LeadingInt(AtrRowText(r, 0)));
  auto byInt = [&](auto field) {
    std::vector<int> keys;
    keys.reserve(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) keys.push_back(field(k));
    OrderByKeys(rows, order, keys, &ids);
  };
  auto byText = [&](int t) {
    std::vector<const char*> keys;
    keys.reserve(rows.size());
    for (const AtrListRow& r : rows) keys.push_back(AtrRowText(r, t));
    OrderByTexts(rows, order, keys, &ids);
  };
  std::vector<std::string> parts;
  switch (column) {
    case 0:
      return byInt([&](std::size_t k) { return rows[k].rowNumber; });
    case 1:
      return byInt([&](std::size_t k) { return rows[k].userId; });
    case 2:
      return byInt([&](std::size_t k) { return RouteNumberOfId(ids[k]); });
    case 3:
      return byInt([&](std::size_t k) { return ids[k]; });
    case 4:
      return byText(1);
    case 5:
      return byText(2);
    case 7:
      return byText(3);
    case 8:
      return byText(4);
    case 13:
      return byText(6);
    case 14:
      return byText(7);
    case 6: {
      std::vector<double> keys;
      keys.reserve(rows.size());
      for (const AtrListRow& r : rows) keys.push_back(r.measure1);
      return OrderByKeys(rows, order, keys, &ids);
    }
    case 9:
      // Text 5 is a comma-separated list. This column sorts by the number at its start, the next
      // three by elements 1 to 3.
      return byInt([&](std::size_t k) { return LeadingInt(AtrRowText(rows[k], 5)); });
    case 10:
    case 11:
    case 12: {
      const std::size_t element = static_cast<std::size_t>(column - 9);
      return byInt([&](std::size_t k) {
        // The vector is shared by all rows and must be emptied first, so that no element of the
        // previous row is taken for this one's. For "3,12,7" column 10 gives 12, column 11 gives 7
        // and column 12, having no element, 0.
        parts.clear();
        SplitCsvToStrings(AtrRowText(rows[k], 5), parts);
        return element < parts.size() ? LeadingInt(parts[element].c_str()) : 0;
      });
    }
    case 15:
      return byInt([&](std::size_t k) { return rows[k].style[0]; });
    case 16:
      return byInt([&](std::size_t k) { return rows[k].style[1]; });
    default:
      return;
  }
}

void SortAtrListRows(const Gen& layer, std::vector<AtrListRow>& rows, int column, int order, int columnCount) {
  if (column >= 0 && column < columnCount) {
    const int kind = layer.GetGeomType();
    // Text layers use the standard columns whatever their attribute layout. A layout other than 0
    // or 1 is not sorted.
    if (kind == GEOM_TEXT || layer.GetAttrLayout() == 0) {
      SortStandardRows(layer, rows, order, kind, column);
    } else if (layer.GetAttrLayout() == 1) {
      SortRoadRows(rows, order, column);
    }
  }
  // Also reached when the column is out of range, so the rows leave here numbered from 1 in any
  // case.
  RenumberRows(rows);
}

// A column out of range returns at once and leaves the row numbers as they are, unlike
// SortDbfRows, which renumbers.
void SortJoinedRows(const Gen& layer, std::vector<TableListRow>& rows, int column, int order, int columnCount) {
  if (column < 0 || column >= columnCount || rows.empty()) return;
  if (column == 0) {
    if (layer.GetJoinedKey() == JOIN_BY_KEYWORD) {
      std::vector<const char*> keys;
      keys.reserve(rows.size());
      for (const TableListRow& r : rows) {
        keys.push_back(r.row && r.row->keyword ? r.row->keyword->c_str() : "");
      }
      OrderByTexts(rows, order, keys);
    } else {
      std::vector<int> keys;
      keys.reserve(rows.size());
      for (const TableListRow& r : rows) keys.push_back(r.row ? r.row->key : 0);
      OrderByKeys(rows, order, keys);
    }
    return;
  }
  const std::size_t v = static_cast<std::size_t>(column - 1);
  auto value = [v](const TableListRow& r) -> const char* {
    return r.row && v < r.row->values.size() ? r.row->values[v].c_str() : nullptr;
  };
  if (layer.IsJoinedColumnNumeric(column - 1)) {
    std::vector<double> keys;
    keys.reserve(rows.size());
    double smallest = 0.0;
    for (const TableListRow& r : rows) {
      const char* text = value(r);
      // A missing value is only marked in this pass, because its final key depends on the smallest
      // number in the whole column.
      keys.push_back(text ? ParseNumberText(text) : kNoNumber);
      smallest = std::min(smallest, keys.back());
    }
    // Empty and missing values go before every number.
    for (double& k : keys) {
      // For 5, missing and -3 the smallest is -3, so the missing one becomes -4 and comes first
      // when ascending. Since smallest starts at 0, a column of positive numbers uses -1.
      if (k == kNoNumber) k = smallest - 1.0;
    }
    OrderByKeys(rows, order, keys);
  } else {
    std::vector<const char*> keys;
    keys.reserve(rows.size());
    for (const TableListRow& r : rows) {
      const char* text = value(r);
      keys.push_back(text ? text : "");
    }
    OrderByTexts(rows, order, keys);
  }
}

void SortDbfRows(const Dbase& table, std::vector<TableListRow>& rows, int column, int order, int columnCount) {
  if (column < 0 || column >= columnCount || rows.empty()) return RenumberRows(rows);
  // The present numbers are the key, so on a list already numbered from the top, ascending changes
  // nothing and descending turns it round.
  if (column == 0) {
    std::vector<int> keys;
    keys.reserve(rows.size());
    for (const TableListRow& r : rows) keys.push_back(r.rowNumber);
    return OrderByKeys(rows, order, keys);
  }
  const int field = column - 1;
  const DbfFieldDef* def = table.GetField(field);
  if (!def) return RenumberRows(rows);
  switch (def->kind) {
    case DBF_TEXT: {
      // The key pointers refer to these strings, so the vector is completed before the first
      // pointer is taken and lives until the sort returns. A field without text sorts as an empty
      // one.
      std::vector<std::string> texts;
      texts.reserve(rows.size());
      for (const TableListRow& r : rows) texts.push_back(table.GetText(r.position, field).value_or(std::string()));
      std::vector<const char*> keys;
      keys.reserve(rows.size());
      for (const std::string& t : texts) keys.push_back(t.c_str());
      return OrderByTexts(rows, order, keys);
    }
    case DBF_INTEGER: {
      std::vector<int> keys;
      keys.reserve(rows.size());
      for (const TableListRow& r : rows) keys.push_back(table.GetInt(r.position, field));
      return OrderByKeys(rows, order, keys);
    }
    case DBF_REAL: {
      std::vector<double> keys;
      keys.reserve(rows.size());
      for (const TableListRow& r : rows) keys.push_back(table.GetDouble(r.position, field));
      return OrderByKeys(rows, order, keys);
    }
    // Fields of any other kind have no ordering here: the rows keep their places and are only
    // numbered afresh.
    default:
      return RenumberRows(rows);
  }
}
