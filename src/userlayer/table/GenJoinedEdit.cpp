// Edits of the joined table's rows from the table list: clipboard records and texts pasted onto chosen
// rows, and one column set for the rows of the selected features. Each row is saved before it changes, so
// that one undo brings the whole edit back.
#include <cstdint>
#include <string>
#include <vector>

#include "layer/PuxUndo.h"
#include "platform/Clipboard.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "userlayer/table/JoinedCsv.h"
#include "util/ClipboardFormats.h"
#include "util/Messages.h"
#include "util/ShellUtil.h"

namespace {

// The clipboard block of a format, or false after the warning when there is none.
bool ReadJoinedClipboard(unsigned format, std::vector<std::uint8_t>& block) {
  if (GetClipboardBytes(format, block) > 0) return true;
  ShowWarning("%s", "クリップボードのデータ取得に失敗しました。"_sj);
  return false;
}

}  // namespace

bool Gen::PasteJoinedRecords(const std::vector<JoinedListRow>& rows) {
  std::vector<std::uint8_t> block;
  if (!ReadJoinedClipboard(GetClipFormat(CLIP_GEN_CSV), block)) return false;
  // Any process may write the format: a block whose last value is cut off is no row.
  std::vector<std::string> values;
  if (!ParseJoinedValueBlock(block.data(), block.size(), values)) {
    ShowWarning("%s", "クリップボードのデータ取得に失敗しました。"_sj);
    return false;
  }
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("結合CSVの変更"_sj, true);
  const bool classified = IsClassifiedDisplay();
  bool changed = false;
  for (const JoinedListRow& row : rows) {
    if (!row.row || AnyLocked(row.features)) continue;
    if (undo) undo->SaveJoinedRow(row.position);
    std::vector<std::string>& cells = row.row->values;
    for (std::size_t c = 0; c < cells.size() && c < values.size(); ++c) cells[c] = values[c];
    if (undo) undo->AppendMarker(UNDO_JOINED_ROW_CHANGED, row.position);
    if (classified) ApplyRankStyleFromRow(row);
    changed = true;
  }
  if (!changed) {
    if (undo) undo->Revert();
    return false;
  }
  ++m_nJoinedModified;
  RefreshAttributeWindows(nullptr);
  return true;
}

bool Gen::PasteJoinedField(const std::vector<JoinedListRow>& rows, int column) {
  std::vector<std::uint8_t> block;
  if (!ReadJoinedClipboard(vn::CF_TEXT, block)) return false;
  // A terminating zero belongs to the clipboard block, not to the text.
  std::string text(block.begin(), block.end());
  text.resize(std::char_traits<char>::length(text.c_str()));
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("結合CSVの変更"_sj, true);
  const bool classified = IsClassifiedDisplay();
  bool changed = false;
  for (const JoinedListRow& row : rows) {
    if (!row.row || column < 0 || column >= static_cast<int>(row.row->values.size())) continue;
    if (AnyLocked(row.features)) continue;
    if (undo) undo->SaveJoinedRow(row.position);
    row.row->values[static_cast<std::size_t>(column)] = text;
    if (undo) undo->AppendMarker(UNDO_JOINED_ROW_CHANGED, row.position);
    if (classified) ApplyRankStyleFromRow(row);
    changed = true;
  }
  if (!changed) {
    if (undo) undo->Revert();
    return false;
  }
  ++m_nJoinedModified;
  RefreshAttributeWindows(nullptr);
  return true;
}

bool Gen::EditJoinedCell(const JoinedListRow& row, int column, const char* text) {
  if (!row.row || !text || column < 0 || column >= static_cast<int>(row.row->values.size())) return false;
  std::string& cell = row.row->values[static_cast<std::size_t>(column)];
  if (cell == text) return false;
  PuxUndo* undo = GetUndoLog();
  if (undo) {
    undo->BeginGroup("結合CSVの変更"_sj, true);
    undo->SaveJoinedRow(row.position);
  }
  cell = text;
  if (undo) undo->AppendMarker(UNDO_JOINED_ROW_CHANGED, row.position);
  if (IsClassifiedDisplay()) ApplyRankStyleFromRow(row);
  ++m_nJoinedModified;
  return true;
}

int Gen::BulkChangeJoinedField(int column, const char* text) {
  if (column < 0) return 0;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("結合CSVの一括変更"_sj, true);
  std::vector<JoinedListRow> rows;
  ListJoinedRows(rows, true, false);
  const bool classified = IsClassifiedDisplay();
  int changed = 0;
  // A row shared with a locked feature still changes: the command edits the table, not the features.
  for (const JoinedListRow& row : rows) {
    if (row.row && column < static_cast<int>(row.row->values.size())) {
      if (undo) undo->SaveJoinedRow(row.position);
      row.row->values[static_cast<std::size_t>(column)] = text ? text : "";
      if (undo) undo->AppendMarker(UNDO_JOINED_ROW_CHANGED, row.position);
      ++changed;
    }
    if (classified) ApplyRankStyleFromRow(row);
  }
  if (changed > 0) ++m_nJoinedModified;
  return changed;
}
