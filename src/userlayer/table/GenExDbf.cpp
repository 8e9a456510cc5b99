// What the Shapefile-backed layer does with its DBF table beyond reading and writing it: pastes and bulk
// changes of records, the rows of the DBF windows, the search, the copies between the table and the
// attribute texts and styles, the CSV of the selection, and the value lists of the classification dialogs.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "formats/shapefile/DbfRecordBlock.h"
#include "layer/FindMatch.h"
#include "layer/FindRequest.h"
#include "layer/PuxUndo.h"
#include "platform/Clipboard.h"
#include "platform/Sjis.h"
#include "styling/UniqueValue.h"
#include "userlayer/GenEx.h"
#include "userlayer/io/GeoJsonOutput.h"
#include "userlayer/table/GenRows.h"
#include "util/Messages.h"
#include "util/ShellUtil.h"
#include "view/PuxDraw.h"

namespace {

// Links the layer's features with the records of its DBF table, where feature i uses record i. The
// changing methods follow one pattern: open an undo group, save each row or record before writing
// it, append a marker after, then count the modification, or revert the group when nothing was
// touched. Where a cell edit, paste or bulk change alters a row while the classified display is
// on, ApplyRankStyle renews that feature's class within the same group. Searching, listing and
// exporting read the table without changing it.
constexpr std::size_t kGenExDbfValueLimit = 1000;

// A DBF text as the value lists show it: cut to 63 bytes (never inside a two-byte character), then without
// leading blanks and tabs and trailing blanks, tabs, CR and LF.
std::string GenExDbfListedText(const std::optional<std::string>& text) {
  if (!text) return std::string();
  const std::string& t = *text;
  std::size_t n = 0;
  while (n < t.size()) {
    // The step covers a whole character: after 62 single bytes a two-byte character would reach
    // 64, so the text ends at 62 bytes.
    const std::size_t step = vn::IsLeadByte(static_cast<unsigned char>(t[n])) ? 2 : 1;
    if (n + step > 63) break;
    n += step;
  }
  // A lead byte at the very end of the text counts as two and takes n one past the size, hence the
  // minimum.
  std::string v = t.substr(0, std::min(n, t.size()));
  const std::size_t b = v.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  const std::size_t e = v.find_last_not_of(" \t\r\n");
  return v.substr(b, e - b + 1);
}

}  // namespace

// ---- Pastes and the bulk change ---------------------------------------------------------------------------------

bool GenEx::PasteDbfRecords(const std::vector<int>& features) {
  const std::vector<std::uint8_t> block = GetDbfClipboardBlock();
  if (block.empty()) {
    ShowWarning("%s", "クリップボードのデータ取得に失敗しました。"_sj);
    return false;
  }
  // The call with record 0 comes first to get the verdict on the block, so that an empty block or
  // one with other field definitions is reported before an undo group is opened. The loop below
  // uses the same block and does not look at the result again.
  switch (m_dbf.SetRecordFrom(block.data(), block.size(), 0)) {
    case Dbase::SET_DONE: break;
    case Dbase::SET_NO_RECORDS: ShowWarning("%s", "貼り付けるデータがありません。"_sj); return false;
    default: ShowWarning("%s", "DBFのフィールド定義が異なるため、貼り付けることができません。"_sj); return false;
  }
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("DBFの変更"_sj, true);
  const bool classified = IsClassifiedDisplay();
  int changed = 0;
  for (int i : features) {
    if (RowOf(i) == 0 || IsLocked(i)) continue;
    if (undo) undo->SaveDbfRow(i);
    m_dbf.SetRecordFrom(block.data(), block.size(), i);
    if (undo) undo->AppendMarker(UNDO_DBF_ROW_CHANGED, i);
    // The class may depend on a table value that has just changed, so it is evaluated after the
    // write and before the next feature.
    if (classified) ApplyRankStyle(i);
    ++changed;
  }
  if (changed == 0) {
    if (undo) undo->Revert();
    return false;
  }
  ++m_nModified;
  RefreshAttributeWindows(nullptr);
  return true;
}

// Puts the clipboard text into one field of every given feature that has a row and is not locked.
// A field number out of range skips the loop and ends in the same revert as a list without usable
// features.
bool GenEx::PasteDbfField(const std::vector<int>& features, int field) {
  std::vector<std::uint8_t> bytes;
  if (GetClipboardBytes(vn::CF_TEXT, bytes) == 0) {
    ShowWarning("%s", "クリップボードのデータ取得に失敗しました。"_sj);
    return false;
  }
  const std::string text(bytes.begin(), bytes.end());
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("DBFの変更"_sj, true);
  const bool classified = IsClassifiedDisplay();
  int changed = 0;
  if (field >= 0 && field < m_dbf.GetFieldCount()) {
    for (int i : features) {
      if (RowOf(i) == 0 || IsLocked(i)) continue;
      if (undo) undo->SaveDbfRow(i);
      // CF_TEXT data ends with a NUL that the string built above still contains; passing c_str()
      // ends the value there.
      m_dbf.SetText(i, field, text.c_str());
      if (undo) undo->AppendMarker(UNDO_DBF_ROW_CHANGED, i);
      if (classified) ApplyRankStyle(i);
      ++changed;
    }
  }
  if (changed == 0) {
    if (undo) undo->Revert();
    return false;
  }
  ++m_nModified;
  RefreshAttributeWindows(nullptr);
  return true;
}

bool GenEx::EditDbfCell(int feature, int field, const char* text) {
  if (RowOf(feature) == 0 || field < 0 || field >= m_dbf.GetFieldCount() || !text) return false;
  // Entering the value a cell already holds stops here, so it creates no undo step and does not
  // count as a modification.
  if (m_dbf.ValueEquals(feature, field, text)) return false;
  PuxUndo* undo = GetUndoLog();
  if (undo) {
    undo->BeginGroup("DBFの変更"_sj, true);
    undo->SaveDbfRow(feature);
  }
  m_dbf.SetText(feature, field, text);
  if (undo) undo->AppendMarker(UNDO_DBF_ROW_CHANGED, feature);
  if (IsClassifiedDisplay()) ApplyRankStyle(feature);
  ++m_nModified;
  return true;
}

// Sets one field to the same text in the rows of all selected features and returns how many rows
// were written. A null text empties the field.
int GenEx::BulkChangeDbfField(int field, const char* text) {
  if (field < 0 || field >= m_dbf.GetFieldCount()) return 0;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("DBFの一括変更"_sj, true);
  std::vector<JoinedListRow> rows;
  // The undo group is already open at this point, so an empty selection has to revert it below.
  CollectDbfRecordIds(rows, true);
  const bool classified = IsClassifiedDisplay();
  for (const JoinedListRow& row : rows) {
    const int i = row.position;
    if (undo) undo->SaveDbfRow(i);
    m_dbf.SetText(i, field, text ? text : "");
    if (undo) undo->AppendMarker(UNDO_DBF_ROW_CHANGED, i);
    if (classified) ApplyRankStyle(i);
  }
  if (rows.empty()) {
    if (undo) undo->Revert();
    return 0;
  }
  ++m_nModified;
  return static_cast<int>(rows.size());
}

// ---- Rows of the DBF windows ----------------------------------------------------------------------------------------

void GenEx::CollectDbfRecordIds(std::vector<JoinedListRow>& rows, bool selectedOnly) const {
  rows.clear();
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (!IsLiveFeature(i)) continue;
    const bool selected = GetStatus(i) == ST_SELECTED;
    if (selectedOnly && !selected) continue;
    // Record k belongs to feature k: a feature numbered otherwise would show and change another's record.
    const int userId = GetUserId(i);
    if (userId != i) {
      ShowWarning("id=%d と uid=%d が異なります。\n処理を中止しました。"_sj, i, userId);
      break;
    }
    JoinedListRow row;
    row.position = i;
    row.anySelected = selected ? 1 : 0;
    rows.push_back(std::move(row));
  }
  // Row numbers count the listed rows and position keeps the feature: for features 2 and 5 the
  // rows are numbered 1 and 2.
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k].rowNumber = static_cast<int>(k) + 1;
}

// ---- Search -------------------------------------------------------------------------------------------------------

bool GenEx::DbfRecordMatches(const FindRequest& request, int feature) const {
  const int fields = m_dbf.GetFieldCount();
  FindResultJoin join;
  for (const FindCond& c : request.conds) {
    if (c.item < 0 || c.item >= fields || c.match < 0 || c.value.empty()) continue;
    bool result;
    if (request.kind == 1) {
      const std::string text = m_dbf.GetText(feature, c.item).value_or(std::string());
      if (text.empty()) {
        // An empty cell is found only by a search value of exactly two quote characters, whatever
        // the kind of match.
        result = c.value == "\"\"";
      } else {
        // Without case sensitivity only the cell's text is lowered here; the search value is
        // passed on as it stands, so it has to arrive in lower case already.
        result = MatchSjisText(request.caseSensitive ? text : LowerSjisLatin(text), c.value, c.match);
      }
    } else {
      if (c.match > 5) continue;
      // A number field always holds a number; a text field holds one only when its text reads as one.
      bool has;
      double number;
      if (m_dbf.IsNumericField(c.item)) {
        number = m_dbf.GetDouble(feature, c.item);
        // 1e-12 is the mark for a cell without a number, so it must not take part in a comparison.
        has = number != 1e-12;
      } else {
        const std::string text = m_dbf.GetText(feature, c.item).value_or(std::string());
        has = IsFindNumberText(text.c_str());
        number = has ? FindNumberValue(text.c_str()) : 0.0;
      }
      // A cell without a number satisfies only match 1, whatever number is searched for.
      result = has ? CompareFindNumber(number, FindNumberValue(c.value.c_str()), c.match) : c.match == 1;
    }
    join.Add(c.link, result);
  }
  return join.Matches();
}

int GenEx::SelectDbfMatches(const FindRequest& request) {
  if (m_dbf.GetRecordCount() == 0) return 0;
  if (!request.includeHidden && !IsVisible()) {
    ShowWarning("%s レイヤは非表示です。"_sj, GetName().c_str());
    return 0;
  }
  // The old selection is dropped only after the checks above, so an empty table or a hidden layer
  // leaves it as it was.
  DeselectAll();
  const PuxDraw* draw = GetDrawer();
  const bool hideUnclassified = draw && draw->HidesUnclassified();
  std::vector<int> hits;
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (!IsLiveFeature(i) || IsLocked(i) || RowOf(i) == 0) continue;
    // When the drawer hides unclassified features, those whose class colour is -1 are not on
    // display and must not be selected by a search.
    if (hideUnclassified) {
      const int cls = m_nGeomType == GEOM_POINT  ? m_points[i].classColor
                      : m_nGeomType == GEOM_LINE ? m_lines[i].classColor
                                                 : m_polygons[i].classFillColor;
      if (cls == -1) continue;
    }
    if (DbfRecordMatches(request, i)) hits.push_back(i);
  }
  // The hits are gathered first and selected in one call. A silent request ends after that,
  // without redraw, attribute display or message.
  const int count = SelectIndexList(hits);
  if (request.silent) return count;
  RedrawSelection();
  if (count > 0) {
    ShowSelectionAttributes();
  } else {
    ShowWarning("%s", "該当するデータが見つかりませんでした。"_sj);
  }
  return count;
}

// ---- Copies between the table and the attributes --------------------------------------------------------------------

int GenEx::CopyAttributesToDbf(const std::vector<int>& codes) {
  const int fields = std::min(static_cast<int>(codes.size()), m_dbf.GetFieldCount());
  bool anyCode = false;
  for (int f = 0; f < fields; ++f) anyCode = anyCode || (codes[static_cast<std::size_t>(f)] >= 0 &&
                                                         codes[static_cast<std::size_t>(f)] <= 10);
  // Leaving here avoids opening an undo group and saving every row when no field would be written.
  if (!anyCode) return 0;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("属性情報をDBFへ転記"_sj, true);
  int changed = 0;
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (!IsLiveFeature(i) || RowOf(i) == 0) continue;
    if (undo) undo->SaveDbfRow(i);
    for (int f = 0; f < fields; ++f) {
      const int code = codes[static_cast<std::size_t>(f)];
      if (code >= 0 && code <= 8) {
        const char* text = GetAttributeText(i, code);
        m_dbf.SetText(i, f, text ? text : "");
      } else if (code == 9 || code == 10) {
        // A measure the geometry does not have is written as 0, for example code 9 on a point
        // layer or code 10 on a line layer.
        double value = 0.0;
        if (m_nGeomType == GEOM_LINE && code == 9) {
          value = LineLength(i);
        } else if (m_nGeomType == GEOM_POLYGON) {
          double area = 0.0;
          double perimeter = 0.0;
          PolygonMeasures(i, area, perimeter);
          value = code == 9 ? area : perimeter;
        }
        m_dbf.SetDouble(i, f, value);
      }
    }
    if (undo) undo->AppendMarker(UNDO_DBF_ROW_CHANGED, i);
    ++changed;
  }
  if (changed == 0) {
    if (undo) undo->Revert();
    return 0;
  }
  ++m_nModified;
  return changed;
}

// mapping names the source field for each target: entries 0 to 8 for the attribute texts, 9 and 10
// for colour and mark, line style or fill pattern, 11 and 12 for a polygon's border. A number
// outside the table's fields means that the target keeps its value.
int GenEx::CopyDbfToAttributes(const std::array<int, 13>& mapping) {
  const int fields = m_dbf.GetFieldCount();
  auto field = [&](int entry) {
    const int f = mapping[static_cast<std::size_t>(entry)];
    return f >= 0 && f < fields ? f : -1;
  };
  bool anyText = false;
  for (int k = 0; k < 9; ++k) anyText = anyText || field(k) >= 0;
  // The border entries exist only for polygons; on other layers a mapping that sets just 11 or 12
  // is treated as empty.
  const int styleEntries = m_nGeomType == GEOM_POLYGON ? 13 : 11;
  bool anyStyle = false;
  for (int k = 9; k < styleEntries; ++k) anyStyle = anyStyle || field(k) >= 0;
  if (m_nGeomType != GEOM_POINT && m_nGeomType != GEOM_LINE && m_nGeomType != GEOM_POLYGON) return 0;
  if (!anyText && !anyStyle) return 0;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("DBFを属性情報へ転記"_sj, true);
  int changed = 0;
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (!IsLiveFeature(i) || RowOf(i) == 0) continue;
    bool touched = false;
    // Attributes are fetched only when a text is mapped. A feature for which none are returned
    // skips the texts but can still receive its styles.
    GENATR* attr = anyText ? GetAttribute(i) : nullptr;
    if (attr) {
      if (undo) undo->SaveAttributes(i);
      for (int k = 0; k < 9; ++k) {
        const int f = field(k);
        if (f >= 0) attr->texts[k] = m_dbf.GetText(i, f).value_or(std::string());
      }
      if (undo) undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, i);
      touched = true;
    }
    if (anyStyle) {
      // The generic target lets one lambda serve style fields of different integer types, with the
      // cast taken from the field itself.
      auto value = [&](int entry, auto& target) {
        const int f = field(entry);
        if (f >= 0) target = static_cast<std::remove_reference_t<decltype(target)>>(m_dbf.GetInt(i, f));
      };
      switch (m_nGeomType) {
        case GEOM_POINT:
          if (undo) undo->SavePoint(i);
          value(9, m_points[i].color);
          value(10, m_points[i].mark);
          if (undo) undo->AppendMarker(UNDO_POINT_ADDED, i);
          break;
        case GEOM_LINE:
          if (undo) undo->SaveLine(i);
          value(9, m_lines[i].color);
          value(10, m_lines[i].lineStyle);
          if (undo) undo->AppendMarker(UNDO_LINE_ADDED, i);
          break;
        // Only polygons reach this branch, because other geometry types have returned before the
        // undo group was opened.
        default:
          if (undo) undo->SavePolygon(i);
          value(9, m_polygons[i].fillColor);
          value(10, m_polygons[i].fillPattern);
          value(11, m_polygons[i].borderColor);
          value(12, m_polygons[i].borderLine);
          if (undo) undo->AppendMarker(UNDO_POLYGON_ADDED, i);
          break;
      }
      touched = true;
    }
    // A feature that received both texts and styles counts once.
    if (touched) ++changed;
  }
  if (changed == 0) {
    if (undo) undo->Revert();
    return 0;
  }
  ++m_nModified;
  return changed;
}

// ---- CSV of the selection -------------------------------------------------------------------------------------------

FileResult GenEx::ExportSelectedDbfCsv(const char* path) const {
  if (!path || !*path) return FR_CANNOT_OPEN;
  // Record k belongs to feature k.
  std::vector<int> records;
  GetSelectedIds(records);
  if (records.empty()) {
    ShowWarning("%s", "選択されているデータがありません。"_sj);
    return FR_CANCELLED;
  }
  // The selected feature ids go to the table directly as record numbers, without translation.
  return m_dbf.WriteCsv(path, records);
}

// ---- Value lists ------------------------------------------------------------------------------------------------------

void GenEx::CollectFieldValues(int tableFlag, int column, int second, std::vector<UniqueValue>& values,
                               std::vector<COLORREF>& colours) const {
  if (!tableFlag) {
    Gen::CollectFieldValues(tableFlag, column, second, values, colours);
    return;
  }
  std::vector<FeatureListRow> rows;
  ListFeatureRows(rows, false);
  const bool labelled = second >= 0;
  std::unordered_set<std::string> seen;
  for (const FeatureListRow& r : rows) {
    std::string value = GenExDbfListedText(m_dbf.GetText(r.feature, column));
    if (value.empty()) continue;
    std::string label = labelled ? GenExDbfListedText(m_dbf.GetText(r.feature, second)) : std::string();
    std::string key = value;
    if (labelled) {
      // The NUL keeps value and label apart: "ab" with "c" and "a" with "bc" would otherwise give
      // the same key. With labels, one value appears once for each different label.
      key.push_back('\0');
      key += label;
    }
    if (!seen.insert(std::move(key)).second) continue;
    values.push_back(UniqueValue{std::move(value), std::move(label), 1});
    colours.push_back(static_cast<COLORREF>(r.style[0]));
    // The test follows the insertion, so a long list ends with 1001 entries, one more than the
    // limit.
    if (values.size() > kGenExDbfValueLimit) break;
  }
}

void GenEx::WriteJsonProperties(GeoJsonOutput& out, const std::vector<int>& tableFields, int feature, int) const {
  for (std::size_t k = 0; k < tableFields.size(); ++k) {
    // The comma depends on the position alone, so each field has to write its key and value even
    // when the record has no text for it.
    if (k) out.Put(',');
    const int field = tableFields[k];
    out.Key(GetFieldName(1, field));
    const std::optional<std::string> text = m_dbf.GetText(feature, field);
    out.String(text ? text->c_str() : nullptr);
  }
}
