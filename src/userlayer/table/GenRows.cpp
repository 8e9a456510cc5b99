// The attribute list and the joined-table list of a user layer, cell values and value collections.
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "styling/UniqueValue.h"
#include "userlayer/Gen.h"
#include "userlayer/GenBlockPool.h"
#include "userlayer/table/GenRows.h"
#include "userlayer/table/JoinedCsv.h"
#include "userlayer/table/JoinedTable.h"
#include "util/text/TextUtil.h"

// Turns the layer's records into list rows and gathers cell values from them. ListFeatureRows
// makes a row for each feature that is not deleted, through BuildFeatureRow, which reads lengths
// and areas and so runs after EnsureMeasures. ListJoinedRows starts from the CSV rows instead and
// attaches the features that share each key. The range and value collections walk a fresh feature
// list and take their texts from the attributes or, with tableFlag set, from the joined row. Rows
// borrow pointers to attribute records and CSV rows, so they must not outlive them.
void Gen::BuildFeatureRow(int i, FeatureListRow& r) const {
  r = FeatureListRow();
  r.feature = i;
  r.selected = GetFeatureStatus(i) == ST_SELECTED ? 1 : 0;
  r.attr = GetAttribute(i);
  switch (m_nGeomType) {
    case GEOM_POINT: {
      const GENPNT& p = m_points[i];
      r.userId = p.userId;
      r.style[0] = static_cast<int>(p.color);
      r.style[1] = p.mark;
      break;
    }
    case GEOM_LINE: {
      const GENARC& a = m_lines[i];
      r.userId = a.userId;
      r.style[0] = static_cast<int>(a.color);
      r.style[1] = a.lineStyle;
      r.measure1 = LineLength(i);
      break;
    }
    case GEOM_POLYGON: {
      const GENPOL& p = m_polygons[i];
      r.userId = p.userId;
      r.style[0] = static_cast<int>(p.fillColor);
      r.style[1] = p.fillPattern;
      r.style[2] = static_cast<int>(p.borderColor);
      r.style[3] = p.borderLine;
      PolygonMeasures(i, r.measure1, r.measure2);
      break;
    }
    default:
      r.userId = i;
      break;
  }
}

void Gen::ListFeatureRows(std::vector<FeatureListRow>& rows, bool onlySelected) const {
  rows.clear();
  rows.reserve(m_attributes.size());
  GenAdviseHugePages(rows.data(), rows.capacity() * sizeof(FeatureListRow));
  EnsureMeasures();
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    const int status = GetFeatureStatus(i);
    if (status == ST_DELETED || (onlySelected && status != ST_SELECTED)) continue;
    rows.emplace_back();
    BuildFeatureRow(i, rows.back());
  }
  // Numbers are given after filtering, so skipped features leave no gaps: features 1, 3 and 4
  // become rows 1, 2 and 3.
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k].rowNumber = static_cast<int>(k) + 1;
}

namespace {

// One listed feature with its join key. Only key or text takes part in a comparison, depending on
// the mode; text is borrowed from the attribute record, and its default of an empty text keeps
// strcmp valid when there is none.
struct KeyEntry {
  int feature = 0;
  int key = 0;
  const char* text = "";
  bool selected = false;
  bool unmatched = false;
};

}  // namespace

// Sorts the features by join key, then finds the run of equal keys for each CSV row by binary
// search, which avoids comparing every row with every feature. CSV rows with the same key each get
// the same features. Layers other than points, lines and polygons collect no keys and so give an
// empty list.
void Gen::ListJoinedRows(std::vector<JoinedListRow>& rows, bool onlySelected, bool flagUnmatched) const {
  rows.clear();
  rows.reserve(m_joined->AllRows().size());
  const bool byKeyword = m_nJoinedKey == JOIN_BY_KEYWORD;
  std::vector<KeyEntry> keys;
  if (m_nGeomType == GEOM_POINT || m_nGeomType == GEOM_LINE || m_nGeomType == GEOM_POLYGON) {
    const int n = GetRecordCount();
    keys.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
      const int status = GetFeatureStatus(i);
      if (status == ST_DELETED || (onlySelected && status != ST_SELECTED)) continue;
      KeyEntry e;
      e.feature = i;
      e.selected = status == ST_SELECTED;
      int classColor = 0;
      switch (m_nGeomType) {
        case GEOM_POINT:
          e.key = m_points[i].userId;
          classColor = m_points[i].classColor;
          break;
        case GEOM_LINE:
          e.key = m_lines[i].userId;
          classColor = m_lines[i].classColor;
          break;
        default:
          e.key = m_polygons[i].userId;
          classColor = m_polygons[i].classFillColor;
          break;
      }
      // A class colour of -1 marks a feature that is in no class. Without flagUnmatched no entry
      // is marked, and allUnmatched ends up 0 for every row.
      e.unmatched = flagUnmatched && classColor == -1;
      if (byKeyword) {
        const GENATR* a = GetAttribute(i);
        e.text = a ? a->texts[3].c_str() : "";
      }
      keys.push_back(e);
    }
  }
  auto less = [byKeyword](const KeyEntry& a, const KeyEntry& b) {
    if (byKeyword) {
      const int c = std::strcmp(a.text, b.text);
      if (c != 0) return c < 0;
    } else if (a.key != b.key) {
      return a.key < b.key;
    }
    // The feature number breaks ties, which keeps each row's feature list ascending and lets a
    // probe with feature 0 sort ahead of its whole run.
    return a.feature < b.feature;
  };
  std::sort(keys.begin(), keys.end(), less);

  for (std::size_t pos = 0; pos < m_joined->AllRows().size(); ++pos) {
    JoinedCsvRow* jr = m_joined->AllRows()[pos].get();
    // This must come before the keyword is dereferenced below; a row without one can match
    // nothing.
    if (byKeyword && !jr->keyword) continue;
    KeyEntry probe;
    probe.feature = 0;  // before every real feature of the same key
    probe.key = jr->key;
    probe.text = byKeyword ? jr->keyword->c_str() : "";
    // With entries (key 5, feature 2), (5, 7) and (8, 1), the probe (5, 0) lands on the first; the
    // loop takes features 2 and 7 and stops at key 8.
    auto it = std::lower_bound(keys.begin(), keys.end(), probe, less);
    JoinedListRow out;
    // The position counts all CSV rows, including those left out of the list, so it can differ
    // from the row number. The edits pass it to undo to name the row.
    out.position = static_cast<int>(pos);
    out.row = jr;
    bool all = true;
    for (; it != keys.end(); ++it) {
      const bool same = byKeyword ? std::strcmp(it->text, probe.text) == 0 : it->key == probe.key;
      if (!same) break;
      out.features.push_back(it->feature);
      if (it->selected) out.anySelected = 1;
      if (!it->unmatched) all = false;
    }
    // Rows without a listed feature are dropped here, before the still untouched "all" could flag
    // an empty list as unmatched.
    if (out.features.empty()) continue;
    out.allUnmatched = all ? 1 : 0;
    rows.push_back(std::move(out));
  }
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k].rowNumber = static_cast<int>(k) + 1;
}

// ---- Cells --------------------------------------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxDistinct = 1000;

// TrimBlanks shortens the text inside the buffer but cannot change the string's size, so the size
// is taken again from the terminating zero. Texts that differ only beyond the cut become equal and
// count as one value.
std::string Cut63(const char* text) {
  std::string s = TruncatedMbcs(text, 63);
  TrimBlanks(s.data());
  s.resize(std::strlen(s.c_str()));
  return s;
}

}  // namespace

// Code 0 is the UserID and the codes from 10 are style values and measures, whose meaning depends
// on the geometry: 12 is the border colour of a polygon but the measure of a line. Other codes are
// attribute fields shifted by one, so code 3 reads field 2. On false, out is left unchanged.
bool Gen::FormatRowCell(int code, const FeatureListRow& row, std::string& out) const {
  auto integer = [&](int v) {
    out = FormatMessageText("%d", v);
    return true;
  };
  auto measure = [&](double v) {
    out = FormatMessageText("%.0f", v);
    return true;
  };
  auto field = [&](int f) {
    const char* t = GetAttributeText(row.feature, f);
    if (!t) return false;
    out = t;
    return true;
  };
  if (code < 0) return false;
  if (code == 0) return integer(row.userId);
  if (m_nGeomType == GEOM_POLYGON) {
    switch (code) {
      case 10: return integer(row.style[0]);
      case 11: return integer(row.style[1]);
      case 12: return integer(row.style[2]);
      case 13: return integer(row.style[3]);
      case 14: return measure(row.measure1);
      case 15: return measure(row.measure2);
      default: return field(code - 1);
    }
  }
  switch (code) {
    case 10: return integer(row.style[0]);
    case 11: return integer(row.style[1]);
    case 12: return measure(row.measure1);
    default: return field(code - 1);
  }
}

const char* Gen::GetRowCellText(int tableFlag, int column, const FeatureListRow& row) const {
  // A joined column is used as it is, while attribute columns count from 1: column 1 reads field
  // 0.
  if (tableFlag) return GetJoinedText(row.feature, row.userId, column);
  return GetAttributeText(row.feature, column - 1);
}

// When no cell holds a number, minimum and maximum keep what the caller put in them, so they need
// a value before the call.
void Gen::GetValueRange(int tableFlag, int column, double& minimum, double& maximum) const {
  std::vector<FeatureListRow> rows;
  ListFeatureRows(rows, false);
  bool any = false;
  double lo = 0.0;
  double hi = 0.0;
  for (const FeatureListRow& r : rows) {
    const double v = GetRowCellNumber(tableFlag, column, r);
    // An exact comparison is enough, because GetJoinedNumber returns this very constant for a
    // missing cell.
    if (v == 1e-12) continue;
    // The first value sets both ends, so the starting zeros never count: 5 and 9 give 5 to 9, not
    // 0 to 9.
    if (!any || v < lo) lo = v;
    if (!any || v > hi) hi = v;
    any = true;
  }
  if (any) {
    minimum = lo;
    maximum = hi;
  }
}

void Gen::CollectUniqueValues(int tableFlag, int column, std::vector<UniqueValue>& values) const {
  std::vector<FeatureListRow> rows;
  ListFeatureRows(rows, false);
  values.reserve(std::min(rows.size(), kMaxDistinct));
  std::unordered_set<std::string> seen;
  for (const FeatureListRow& r : rows) {
    // Here an attribute column is the field number itself, without the shift by one of
    // GetRowCellText.
    const char* text = tableFlag ? GetJoinedText(r.feature, r.userId, column) : GetAttributeText(r.feature, column);
    if (!text || !*text) continue;
    std::string v = Cut63(text);
    if (v.empty() || !seen.insert(v).second) continue;
    values.push_back(UniqueValue{v, v, 1});
    // The test follows the insertion, so collecting stops at 1001 entries; a size above 1000 means
    // the limit was passed.
    if (values.size() > kMaxDistinct) break;
  }
}

void Gen::CollectFieldValues(int tableFlag, int column, int second, std::vector<UniqueValue>& values,
                             std::vector<COLORREF>& colours) const {
  std::vector<FeatureListRow> rows;
  ListFeatureRows(rows, false);
  values.reserve(std::min(rows.size(), kMaxDistinct));
  const bool standard = m_nAttrLayout == 0;
  // The text of a column code for this row; false when it has none.
  auto cell = [&](const FeatureListRow& r, int code, std::string& out) -> bool {
    if (tableFlag) {
      const char* t = GetJoinedText(r.feature, r.userId, code);
      if (!t) return false;
      out = t;
      return true;
    }
    if (standard) return FormatRowCell(code, r, out);
    const char* t = nullptr;
    // Layouts other than the standard one have their own codes: 4 is the measure, 13 and 14 are
    // the first two style values, and the rest are fields shifted by one.
    switch (code) {
      case 0: out = FormatMessageText("%d", r.userId); return true;
      case 4: out = FormatMessageText("%.0f", r.measure1); return true;
      case 13: out = FormatMessageText("%d", r.style[0]); return true;
      case 14: out = FormatMessageText("%d", r.style[1]); return true;
      default: t = GetAttributeText(r.feature, code - 1); break;
    }
    if (!t) return false;
    out = t;
    return true;
  };
  // Outside the joined table and the standard layout the second column is ignored, and the second
  // text stays empty.
  const bool two = second != -1 && (tableFlag || standard);
  std::unordered_set<std::string> seen;
  std::string text;
  std::string text2;
  for (const FeatureListRow& r : rows) {
    if (!cell(r, column, text) || text.empty()) continue;
    std::string v = Cut63(text.c_str());
    if (v.empty()) continue;
    std::string v2;
    // A row without a second text still counts, paired with an empty one.
    if (two && cell(r, second, text2)) v2 = Cut63(text2.c_str());
    std::string key = v;
    if (two) {
      // The zero byte keeps pairs apart that would join to the same text, such as "ab" with "c"
      // and "a" with "bc". Cut63 ends its result at the first zero, so neither part can contain
      // one.
      key.push_back('\0');
      key += v2;
    }
    if (!seen.insert(key).second) continue;
    values.push_back(UniqueValue{v, v2, 1});
    // Added in step with values: each new entry gets the colour of the first feature that showed
    // it.
    colours.push_back(static_cast<COLORREF>(r.style[0]));
    if (values.size() > kMaxDistinct) break;
  }
}

bool Gen::HasJoinedMatch() const {
  if (m_nGeomType != GEOM_POINT && m_nGeomType != GEOM_LINE && m_nGeomType != GEOM_POLYGON) return false;
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (!IsLiveFeature(i)) continue;
    if (FindJoinedRow(i, GetUserId(i))) return true;
  }
  return false;
}

bool Gen::IsJoinedColumnNumeric(int column) const {
  if (column < 0) return false;
  bool any = false;
  for (const auto& row : m_joined->AllRows()) {
    if (column >= static_cast<int>(row->values.size())) continue;
    // One cell of kind 0 rules the column out, and at least one of kind 1 is needed; other kinds
    // decide nothing. Rows too short for the column are skipped, so an empty table is not numeric.
    const int kind = IsNumericText(row->values[static_cast<std::size_t>(column)].c_str());
    if (kind == 0) return false;
    if (kind == 1) any = true;
  }
  return any;
}
