// Attribute fields of a user layer by attribute kind, row cell numbers, and attribute records built from an
// imported Shapefile's DBF table.
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "userlayer/io/ImportDbfDlg.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "userlayer/table/JoinedCsv.h"
#include "userlayer/table/JoinedTable.h"
#include "util/text/Csv.h"
#include "util/text/TextUtil.h"

namespace {

// Reads the leading decimal number and ignores what follows: "12.5" gives 12, and an empty or
// non-numeric text gives 0.
int ToInt(const std::string& s) {
  errno = 0;
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  // A value too large for int is held at the limit instead of wrapping: "3000000000" gives
  // INT_MAX.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// A column that was not found (-1) or a row that is too short reads as an empty text, so callers
// need no checks of their own. The empty string is static because a reference to it is returned.
const std::string& Cell(const JoinedCsvRow& row, int k) {
  static const std::string kEmpty;
  return k >= 0 && k < static_cast<int>(row.values.size()) ? row.values[static_cast<std::size_t>(k)] : kEmpty;
}

}  // namespace

// ---- Names --------------------------------------------------------------------------------------------------

const char* Gen::GetAttributeColumnName(int column) const {
  // Column 0 is the user id and the attribute items start at 1, hence the column - 1 below. The
  // numbering has to stay in step with GetRowCellNumber, which supplies the values for the same
  // columns. A null result means that the column does not exist.
  if (column == 0 && (m_nAttrLayout == 0 || m_nAttrLayout == 1)) return "UserID";
  if (m_nAttrLayout == 1) {
    if (column >= 1 && column <= kGenRoadItems) return GenRoadItemName(column - 1);
    if (column == 13) return "表示色"_sj;
    if (column == 14) return "線種"_sj;
    return nullptr;
  }
  if (m_nAttrLayout != 0) return nullptr;
  if (column >= 1 && column <= kGenAttrTexts) return GenStandardItemName(column - 1);
  const bool point = m_nGeomType == GEOM_POINT;
  const bool line = m_nGeomType == GEOM_LINE;
  const bool polygon = m_nGeomType == GEOM_POLYGON;
  switch (column) {
    case 10: return "表示色"_sj;
    // From here on the columns hold drawing values and measures, and their meaning depends on the
    // geometry: column 12 is the length for a line but the border colour for a polygon.
    case 11:
      if (point) return "記号"_sj;
      if (line) return "線種"_sj;
      if (polygon) return "塗り"_sj;
      return nullptr;
    case 12:
      if (line) return "距離(m)"_sj;
      if (polygon) return "境界線色"_sj;
      return nullptr;
    case 13: return polygon ? "境界線"_sj : nullptr;
    case 14: return polygon ? "面積(m2)"_sj : nullptr;
    case 15: return polygon ? "周長(m)"_sj : nullptr;
    default: return nullptr;
  }
}

// The user id is left out, so the place of a name equals the field number GetAttributeText
// expects. Names are appended, so the caller passes an empty list to keep that match.
void Gen::GetFieldNames(std::vector<std::string>& names) const {
  if (m_nAttrLayout == 0) {
    for (int i = 0; i < kGenAttrTexts; ++i) names.emplace_back(GenStandardItemName(i));
  } else if (m_nAttrLayout == 1) {
    for (int i = 0; i < kGenRoadItems; ++i) names.emplace_back(GenRoadItemName(i));
  }
}

// ---- Texts and numbers --------------------------------------------------------------------------------------

const char* Gen::GetAttributeText(int feature, int field) const {
  if (m_nAttrLayout != 0 && m_nAttrLayout != 1) return nullptr;
  // Slot 0 of the attribute records is a filler, which lets the feature number serve as the index
  // directly.
  if (feature <= 0 || feature >= static_cast<int>(m_attributes.size())) return nullptr;
  const GENATR& a = *m_attributes[static_cast<std::size_t>(feature)];
  if (a.status == ST_DELETED) return nullptr;
  if (m_nAttrLayout == 0) return field >= 0 && field < kGenAttrTexts ? a.texts[field].c_str() : nullptr;
  // Layout 1 has twelve fields but stores them in eight texts: 0 to 2 are stored in place, 4 and 5
  // lie one slot lower, 6 to 9 share text 5, and 10 and 11 are texts 6 and 7.
  switch (field) {
    case 0:
    case 1:
    case 2: return a.texts[field].c_str();
    case 4: return a.texts[3].c_str();
    case 5: return a.texts[4].c_str();
    case 6:
    case 7:
    case 8:
    case 9: {
      std::vector<std::string> parts;
      // The four fields are stored as one comma-separated text. With "a,b,c,d" in it, field 8
      // gives part 2, which is "c"; if there are fewer parts the result is null.
      SplitCsvToStrings(a.texts[5].c_str(), parts);
      const std::size_t k = static_cast<std::size_t>(field - 6);
      if (k >= parts.size()) return nullptr;
      // The part has no storage of its own, so it is kept in a member. The next call for one of
      // the fields 6 to 9 overwrites it, and a caller that needs two of them must copy the first.
      m_partBuffer = parts[k];
      return m_partBuffer.c_str();
    }
    case 10: return a.texts[6].c_str();
    case 11: return a.texts[7].c_str();
    default: return nullptr;  // 3 (区間延長) is the line's length, not a text
  }
}

// A missing or empty text gives 1e-12, which marks "no value" and stays distinct from 0.
double Gen::GetAttributeNumber(int feature, int field) const {
  const char* text = GetAttributeText(feature, field);
  if (!text || !*text) return 1e-12;
  return ParseNumberText(text);
}

// The field is an index into the stored texts. In layout 1 this differs from the numbering of
// GetAttributeText: writing 3 here changes the text that is read there as field 4.
bool Gen::SetAttributeText(int feature, int field, const char* text) {
  if (m_nAttrLayout != 0 && m_nAttrLayout != 1) return false;
  if (feature <= 0 || feature >= static_cast<int>(m_attributes.size())) return false;
  GENATR& a = *m_attributes[static_cast<std::size_t>(feature)];
  if (a.status == ST_DELETED) return false;
  const int last = m_nAttrLayout == 0 ? 8 : 4;
  if (field < 0 || field > last) return false;
  // A null text clears the field.
  a.texts[field] = text ? text : "";
  return true;
}

// A field is numeric when at least one live record holds a number and none holds a text of kind 0.
// Kinds other than 0 and 1 decide nothing, so a field without a single number gives false.
bool Gen::IsAttributeFieldNumeric(int field) const {
  bool any = false;
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (!IsLiveFeature(i)) continue;
    const char* text = GetAttributeText(i, field);
    if (!text) continue;
    const int kind = IsNumericText(text);
    if (kind == 0) return false;
    if (kind == 1) any = true;
  }
  return any;
}

void Gen::MeasureFieldWidths(std::vector<int>& widths) const {
  if (m_nAttrLayout != 0 && m_nAttrLayout != 1) return;
  std::vector<std::string> names;
  GetFieldNames(names);
  widths.clear();
  // Widths are counted in bytes, not characters, and start from the name so that a column is never
  // narrower than its heading.
  for (const std::string& name : names) widths.push_back(static_cast<int>(name.size()));
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (!IsLiveFeature(i)) continue;
    // The length field of layout 1 has no text, so its width stays that of its heading.
    for (std::size_t k = 0; k < widths.size(); ++k) {
      const char* text = GetAttributeText(i, static_cast<int>(k));
      if (text) widths[k] = std::max(widths[k], static_cast<int>(std::strlen(text)));
    }
  }
}

// With the table flag set, the column belongs to the joined table; otherwise it follows the
// numbering of GetAttributeColumnName. Measures and drawing values come from the prepared row, and
// the other columns are parsed from the attribute texts.
double Gen::GetRowCellNumber(int tableFlag, int column, const FeatureListRow& row) const {
  if (tableFlag) return GetJoinedNumber(row.feature, row.userId, column);
  // Going through an unsigned type keeps a colour with the top bit set from turning negative: -1
  // becomes 4294967295.
  auto colour = [](int v) { return static_cast<double>(static_cast<std::uint32_t>(v)); };
  if (m_nAttrLayout != 0) {
    switch (column) {
      case 0: return row.userId;
      case 4: return row.measure1;
      case 13: return colour(row.style[0]);
      case 14: return row.style[1];
      default: return GetAttributeNumber(row.feature, column - 1);
    }
  }
  if (m_nGeomType == GEOM_POLYGON) {
    switch (column) {
      case 0: return row.userId;
      case 10: return colour(row.style[0]);
      case 11: return row.style[1];
      case 12: return colour(row.style[2]);
      case 13: return row.style[3];
      case 14: return row.measure1;
      case 15: return row.measure2;
      default: return GetAttributeNumber(row.feature, column - 1);
    }
  }
  switch (column) {
    case 0: return row.userId;
    case 10: return colour(row.style[0]);
    case 11: return row.style[1];
    case 12: return row.measure1;
    default: return GetAttributeNumber(row.feature, column - 1);
  }
}

// ---- Attribute records from tables --------------------------------------------------------------------------

void Gen::SetAttributesFromRow(const std::array<int, 13>& map, GENATR& attr, const std::vector<std::string>& cells) {
  // Each map entry names the cell for one text. An entry of -1, or one past the end of a short
  // row, leaves the text as it was instead of emptying it.
  for (int i = 0; i < kGenAttrTexts; ++i) {
    const int c = map[static_cast<std::size_t>(i)];
    if (c >= 0 && c < static_cast<int>(cells.size())) attr.texts[i] = cells[static_cast<std::size_t>(c)];
  }
}

void Gen::CopyJoinedToAttributes(const std::array<int, 13>& map) {
  const int n = GetRecordCount();
  // Returns false and leaves the output alone when the entry has no column. The drawing values set
  // before this call, such as those from the import dialog, then stay in force. Entries 0 to 8 of
  // the map are the texts, 9 to 12 the drawing values.
  auto mapped = [&](const JoinedCsvRow& row, int entry, int& out) {
    const int c = map[static_cast<std::size_t>(entry)];
    if (c < 0 || c >= static_cast<int>(row.values.size())) return false;
    out = ToInt(row.values[static_cast<std::size_t>(c)]);
    return true;
  };
  for (int i = 1; i <= n; ++i) {
    if (!IsLiveFeature(i)) continue;
    const int userId = GetUserId(i);
    const JoinedCsvRow* row = FindJoinedRow(i, userId);
    GENATR* attr = GetAttribute(i);
    // A feature without a matching row keeps its attributes and its drawing values.
    if (!row || !attr) continue;
    SetAttributesFromRow(map, *attr, row->values);
    int v = 0;
    switch (m_nGeomType) {
      case GEOM_POINT:
        if (mapped(*row, 9, v)) m_points[i].color = static_cast<COLORREF>(v);
        if (mapped(*row, 10, v)) m_points[i].mark = v;
        break;
      case GEOM_LINE:
        if (mapped(*row, 9, v)) m_lines[i].color = static_cast<COLORREF>(v);
        if (mapped(*row, 10, v)) m_lines[i].lineStyle = v;
        break;
      case GEOM_POLYGON:
        if (mapped(*row, 9, v)) m_polygons[i].fillColor = static_cast<COLORREF>(v);
        if (mapped(*row, 10, v)) m_polygons[i].fillPattern = v;
        if (mapped(*row, 11, v)) m_polygons[i].borderColor = static_cast<COLORREF>(v);
        if (mapped(*row, 12, v)) m_polygons[i].borderLine = v;
        break;
      default:
        break;
    }
  }
}

// Decides from the headings alone whether the table has the layout of this program's own export.
// Heading 0 has no counterpart in a row's values, so heading h belongs to value h - 1. The joined
// table must be present.
bool Gen::IsOwnDbfLayout() const {
  const std::vector<std::string>& h = m_joined->Header();
  const std::size_t n = h.size();
  if (n < 12) return false;
  if (strcasecmp(h[1].c_str(), "#UserID") != 0 && strcasecmp(h[1].c_str(), "UserID") != 0) return false;
  for (int k = 0; k < 5; ++k) {
    const char* name = GenStandardItemName(k);
    // DBF field names hold at most 10 bytes, so a longer item name can only be compared by its
    // beginning.
    const std::size_t len = std::min<std::size_t>(std::strlen(name), 10);
    if (std::strncmp(h[static_cast<std::size_t>(k + 2)].c_str(), name, len) != 0) return false;
  }
  // The 16 headings are the leading one, the user id, the twelve items and the two drawing values.
  if (m_nAttrLayout == 1) return n == 16 && h[14] == "表示色"_sj && h[15] == "線種"_sj;
  if (m_nAttrLayout != 0) return true;
  switch (m_nGeomType) {
    case GEOM_POINT:
      // The shorter form has a single 記号 column, the longer one a colour before it.
      // RestoreAttributesFromDbf tells the two apart by the number of values, 11 against 12.
      return (n == 12 && h[11] == "記号"_sj) || (n == 13 && h[11] == "表示色"_sj && h[12] == "記号"_sj);
    case GEOM_LINE:
      return n > 12 && h[11] == "表示色"_sj && (h[12] == "線幅"_sj || h[12] == "線種"_sj);
    case GEOM_POLYGON:
      if (n <= 12 || h[11] != "表示色"_sj) return false;
      // Only tables with more than 16 headings carry the border columns; this matches the test for
      // 16 values in RestoreAttributesFromDbf.
      if (n > 16) return h[12] == "塗り"_sj && h[13] == "境界線色"_sj && h[14] == "境界線"_sj;
      return h[12] == "網掛"_sj;
    case GEOM_TEXT:
      return true;
    default:
      return false;
  }
}

FileResult Gen::RestoreAttributesFromDbf() {
  const int n = GetRecordCount();
  // Rows are assigned by position, row r to record r + 1, so the counts must agree. If they do
  // not, or the headings are foreign, the user maps the columns instead and the table stays
  // joined.
  if (static_cast<int>(m_joined->AllRows().size()) != n || !IsOwnDbfLayout()) {
    if (!MapDbfColumnsToAttributes(n)) return FR_CANCELLED;
    m_nJoinedKey = JOIN_BY_DBF;
    return FR_SUCCESS;
  }
  FreeAttributeRecords();
  // The filler for slot 0, so that record i finds its attributes at index i.
  m_attributes.push_back(std::make_unique<GENATR>());
  for (int r = 0; r < n; ++r) {
    const JoinedCsvRow& row = *m_joined->AllRows()[static_cast<std::size_t>(r)];
    const int i = r + 1;
    auto attr = std::make_unique<GENATR>();
    if (m_nAttrLayout == 1) {
      attr->texts[0] = Cell(row, 1);
      attr->texts[1] = Cell(row, 2);
      attr->texts[2] = Cell(row, 3);
      // Value 4 is skipped because it is the length, which is not stored as a text.
      attr->texts[3] = Cell(row, 5);
      attr->texts[4] = Cell(row, 6);
      // Packs values 7 to 10 into one text in the form that GetAttributeText splits again for
      // fields 6 to 9.
      attr->texts[5] = Cell(row, 7) + "," + Cell(row, 8) + "," + Cell(row, 9) + "," + Cell(row, 10);
      attr->texts[6] = Cell(row, 11);
      attr->texts[7] = Cell(row, 12);
      if (m_nGeomType == GEOM_LINE) {
        m_lines[i].userId = ToInt(Cell(row, 0));
        m_lines[i].color = static_cast<COLORREF>(ToInt(Cell(row, 13)));
        m_lines[i].lineStyle = ToInt(Cell(row, 14));
      }
    } else {
      for (int t = 0; t < kGenAttrTexts; ++t) attr->texts[t] = Cell(row, t + 1);
      const int userId = ToInt(Cell(row, 0));
      const int cells = static_cast<int>(row.values.size());
      if (m_nGeomType == GEOM_POINT) {
        GENPNT& p = m_points[i];
        p.userId = userId;
        p.color = static_cast<COLORREF>(ToInt(Cell(row, 10)));
        // In this short form value 10 is the 記号 column, and it has just been put into the colour
        // field. ApplyLegacyPointCode works on the point after that, so the assignment above must
        // come first.
        if (cells == 11) {
          ApplyLegacyPointCode(p);
        } else {
          p.mark = ToInt(Cell(row, 11));
        }
      } else if (m_nGeomType == GEOM_LINE) {
        m_lines[i].userId = userId;
        m_lines[i].color = static_cast<COLORREF>(ToInt(Cell(row, 10)));
        m_lines[i].lineStyle = ToInt(Cell(row, 11));
      } else if (m_nGeomType == GEOM_POLYGON) {
        GENPOL& p = m_polygons[i];
        p.userId = userId;
        p.fillColor = static_cast<COLORREF>(ToInt(Cell(row, 10)));
        p.fillPattern = ToInt(Cell(row, 11));
        if (cells < 16) {
          p.borderColor = (p.fillPattern == 7 || p.fillPattern == 8) ? p.fillColor : 0xA0A0A0;
          p.borderLine = p.fillPattern == 8 ? 2 : 1;
        } else {
          p.borderColor = static_cast<COLORREF>(ToInt(Cell(row, 12)));
          p.borderLine = ToInt(Cell(row, 13));
        }
      }
    }
    m_attributes.push_back(std::move(attr));
  }
  // The rows read above belong to the joined table, so it can be released only after the loop.
  ReleaseJoinedTable();
  return FR_SUCCESS;
}

bool Gen::MapDbfColumnsToAttributes(int n) {
  std::array<int, 13> map{};
  // -1 means "no column"; a zero would point at the first cell.
  map.fill(-1);
  if (m_nGeomType == GEOM_POLYGON) {
    std::unique_ptr<CImportDbfPolDlg> dlg = CImportDbfPolDlg::Create(this);
    // Cancelling returns before anything has been changed, so the layer keeps its attributes and
    // drawing values.
    if (!dlg || !dlg->Run()) return false;
    map = dlg->m_map;
    // The dialog's values go to every polygon first; a mapped column then replaces them record by
    // record in CopyJoinedToAttributes.
    for (int i = 1; i <= m_polygons.Count(); ++i) {
      m_polygons[i].fillColor = dlg->m_fillColor;
      m_polygons[i].fillPattern = dlg->m_fillPattern;
      m_polygons[i].borderColor = dlg->m_borderColor;
      m_polygons[i].borderLine = dlg->m_borderLine;
    }
  } else {
    std::unique_ptr<CImportDbfDlg> dlg = CImportDbfDlg::Create(this, m_nGeomType == GEOM_POINT);
    if (!dlg || !dlg->Run()) return false;
    map = dlg->m_map;
    for (int i = 1; i <= m_points.Count(); ++i) {
      m_points[i].color = dlg->m_color;
      m_points[i].mark = dlg->m_style;
    }
    for (int i = 1; i <= m_lines.Count(); ++i) {
      m_lines[i].color = dlg->m_color;
      m_lines[i].lineStyle = dlg->m_style;
    }
  }
  FreeAttributeRecords();
  // One record more than there are features, for the filler at 0. They must exist before the copy,
  // which passes over features without an attribute record.
  for (int i = 0; i <= n; ++i) m_attributes.push_back(std::make_unique<GENATR>());
  const bool anyMapped = std::any_of(map.begin(), map.begin() + 11, [](int c) { return c >= 0; });
  const char* notice = "空の属性データを作成しました。\n"_sj;
  if (anyMapped) {
    CopyJoinedToAttributes(map);
    notice = "VeldeNokaの属性情報へ転記しました。\n"_sj;
  }
  ShowWarning("%s\nShapeファイルの属性データはCSVデータとして結合しています。"_sj, notice);
  return true;
}

int Gen::DetectEstatDbfLayout(std::array<int, ES_COUNT>& cells) const {
  // The names stand in the order of the EstatColumn values, because the same number indexes both
  // this table and the cells.
  static const char* const names[ES_COUNT] = {"KEY_CODE", "PREF_NAME", "CITY_NAME", "S_NAME",
                                              "KEN_NAME", "GST_NAME",  "CSS_NAME",  "MOJI"};
  cells.fill(-1);
  for (int k = 0; k < ES_COUNT; ++k) {
    // Heading 0 is not part of a row's values, so the search starts at 1 and the cell is one less
    // than the heading: KEY_CODE at heading 3 gives cell 2.
    for (std::size_t h = 1; h < m_joined->Header().size(); ++h) {
      if (m_joined->Header()[h] == names[k]) {
        cells[static_cast<std::size_t>(k)] = static_cast<int>(h) - 1;
        break;
      }
    }
  }
  auto has = [&](std::initializer_list<EstatColumn> list) {
    return std::all_of(list.begin(), list.end(), [&](EstatColumn c) { return cells[c] >= 0; });
  };
  // The fuller layouts are tested first, since a table that fits layout 1 or 2 also has KEY_CODE
  // and would otherwise be taken for layout 3.
  if (has({ES_KEY_CODE, ES_PREF_NAME, ES_CITY_NAME, ES_S_NAME})) return 1;
  if (has({ES_KEY_CODE, ES_KEN_NAME, ES_GST_NAME, ES_CSS_NAME, ES_MOJI})) return 2;
  if (has({ES_KEY_CODE})) return 3;
  return 0;
}

FileResult Gen::AttributesFromEstatDbf() {
  const int n = GetRecordCount();
  std::array<int, ES_COUNT> cells{};
  const int layout = DetectEstatDbfLayout(cells);
  // Refused before the old attributes are freed, so a table that does not fit leaves the layer as
  // it was.
  if (static_cast<int>(m_joined->AllRows().size()) != n || layout == 0) return FR_UNSUPPORTED_FORMAT;
  FreeAttributeRecords();
  m_attributes.push_back(std::make_unique<GENATR>());
  for (int r = 0; r < n; ++r) {
    const JoinedCsvRow& row = *m_joined->AllRows()[static_cast<std::size_t>(r)];
    auto c = [&](EstatColumn col) -> const std::string& { return Cell(row, cells[col]); };
    auto attr = std::make_unique<GENATR>();
    attr->texts[3] = c(ES_KEY_CODE);
    attr->texts[2] = "統計地理情報システム"_sj;
    // Layout 3 has only the key, so texts 0 and 4 stay empty for it.
    if (layout == 1) {
      attr->texts[0] = c(ES_S_NAME);
      attr->texts[4] = c(ES_PREF_NAME) + c(ES_CITY_NAME) + c(ES_S_NAME);
    } else if (layout == 2) {
      attr->texts[0] = c(ES_MOJI);
      attr->texts[4] = c(ES_KEN_NAME) + c(ES_GST_NAME) + c(ES_CSS_NAME) + c(ES_MOJI);
    }
    m_attributes.push_back(std::move(attr));
    const int i = r + 1;
    switch (m_nGeomType) {
      case GEOM_POINT:
        // The table supplies no user ids, so the records are numbered from 1 in their own order.
        m_points[i].userId = i;
        m_points[i].color = 0x0000FF;
        m_points[i].mark = 1;
        break;
      case GEOM_LINE:
        m_lines[i].userId = i;
        m_lines[i].color = 0;
        m_lines[i].lineStyle = 1;
        break;
      case GEOM_POLYGON: {
        GENPOL& p = m_polygons[i];
        p.userId = i;
        p.fillColor = 0x0080FF;
        p.borderColor = 0xA0A0A0;
        p.fillPattern = layout == 3 ? 7 : 8;
        p.borderLine = layout == 3 ? 1 : 2;
        break;
      }
      default:
        break;
    }
  }
  ReleaseJoinedTable();
  // KEY_CODE was stored as text 3, the keyword, so a table joined later can be matched to the
  // features by that code.
  m_nJoinedKey = JOIN_BY_KEYWORD;
  return FR_SUCCESS;
}
