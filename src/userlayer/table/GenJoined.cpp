// The user layer's side of its joined CSV table: the key mode, path and change count it keeps, and the
// look-ups of a feature's row.
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "userlayer/table/JoinedCsv.h"
#include "userlayer/table/JoinedTable.h"
#include "util/text/TextUtil.h"

// Passes the layer's joined-table calls on to m_joined and keeps the state that the table itself
// does not hold. Loading and saving hand over the key mode as a yes or no for keywords. The
// look-ups build on one another: number from text, text from the feature's row, and row from the
// UserID or the keyword, as the mode says.
std::vector<std::string>& Gen::JoinedHeader() { return m_joined->Header(); }
const std::vector<std::string>& Gen::JoinedHeader() const { return m_joined->Header(); }
std::vector<std::unique_ptr<JoinedCsvRow>>& Gen::JoinedRows() { return m_joined->AllRows(); }
const std::vector<std::unique_ptr<JoinedCsvRow>>& Gen::JoinedRows() const { return m_joined->AllRows(); }
bool Gen::IsJoinedHeaderFromFile() const { return m_joined->IsHeaderFromFile(); }
void Gen::SetJoinedHeaderFromFile(bool on) { m_joined->SetHeaderFromFile(on); }
int Gen::GetJoinedRecordCount() const { return m_joined->RowCount(); }

void Gen::ReleaseJoinedTable() {
  m_joined->Clear();
  m_joinedPath.clear();
  m_nJoinedModified = 0;
}

void Gen::RebuildJoinedIndex() { m_joined->RebuildIndex(); }

void Gen::LoadJoinedCsv(const char* path) {
  std::string file;
  // The path kept is the one the table found, which can be the .ref file instead of the given one.
  // NoFile leaves the earlier table and path as they were. Load adds to the rows already held, so
  // a table to be replaced has to be released first.
  switch (m_joined->Load(path, m_nJoinedKey == JOIN_BY_KEYWORD, file)) {
    case JoinedTable::LoadResult::Loaded: SetJoinedPath(file.c_str()); break;
    case JoinedTable::LoadResult::Malformed: ReleaseJoinedTable(); break;
    case JoinedTable::LoadResult::NoFile: break;
  }
}

bool Gen::WriteJoinedRow(FILE* f, const JoinedCsvRow& row) const {
  return JoinedTable::WriteRow(f, row, m_nJoinedKey == JOIN_BY_KEYWORD);
}

FileResult Gen::SaveJoinedCsv(const char* path, int rowChoice, bool keepChangeCount) {
  std::vector<const JoinedCsvRow*> chosen;
  if (rowChoice != 1) {
    std::vector<JoinedListRow> rows;
    ListJoinedRows(rows, true, false);
    chosen.reserve(rows.size());
    for (const JoinedListRow& row : rows) chosen.push_back(row.row);
  }
  const FileResult result = m_joined->Save(path, m_nJoinedKey == JOIN_BY_KEYWORD, rowChoice == 1 ? nullptr : &chosen);
  // A save of only the selected features' rows leaves other edits unsaved, so only a full save
  // clears the count.
  if (result == FR_SUCCESS && !keepChangeCount && rowChoice == 1) m_nJoinedModified = 0;
  return result;
}

JoinedCsvRow* Gen::FindJoinedRowById(int id) const { return m_joined->FindById(id); }

JoinedCsvRow* Gen::FindJoinedRowByKeyword(const char* text) const { return m_joined->FindByKeyword(text); }

JoinedCsvRow* Gen::FindJoinedRow(int feature, int userId) const {
  // By keyword the feature's fourth text is the key and userId is ignored; in the other modes
  // userId alone decides.
  if (m_nJoinedKey == JOIN_BY_KEYWORD) {
    const GENATR* a = GetAttribute(feature);
    return a ? FindJoinedRowByKeyword(a->texts[3].c_str()) : nullptr;
  }
  return FindJoinedRowById(userId);
}

const char* Gen::GetJoinedText(int feature, int userId, int column) const {
  const JoinedCsvRow* row = FindJoinedRow(feature, userId);
  if (!row || column < 0 || column >= static_cast<int>(row->values.size())) return nullptr;
  return row->values[static_cast<std::size_t>(column)].c_str();
}

double Gen::GetJoinedNumber(int feature, int userId, int column) const {
  const char* text = GetJoinedText(feature, userId, column);
  // A missing cell gives 1e-12 instead of 0, so that callers can tell it from a real zero.
  return text ? ParseNumberText(text) : 1e-12;
}

const char* Gen::GetJoinedColumnName(int i) const { return m_joined->ColumnName(i); }

const char* Gen::GetFieldName(int tableFlag, int n) const {
  if (tableFlag == 0) {
    if (m_nAttrLayout == 0) return GenStandardItemName(n);
    if (m_nAttrLayout == 1) return GenRoadItemName(n);
    return nullptr;
  }
  if (m_joined->Header().empty()) return nullptr;
  // Header name 0 belongs to the key column, so value column 0 takes name 1.
  return GetJoinedColumnName(n + 1);
}
