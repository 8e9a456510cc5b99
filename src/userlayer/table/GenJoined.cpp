// The CSV table joined to a user layer: loading, saving, look-ups by key and the packed row form.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "util/text/Csv.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"

namespace {

constexpr int kMaxJoinedFields = 1000;

bool IsBlankOrTabs(const char* s) {
  for (; *s; ++s) {
    if (*s != ' ' && *s != '\t') return false;
  }
  return true;
}

// Leading blanks, an optional sign and digits; 0 when there are none.
int ParseKey(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  errno = 0;
  long long v = std::strtoll(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

// ---- Packed values ------------------------------------------------------------------------------------------

std::size_t GetPackedStringsSize(const std::vector<std::string>& values) {
  std::size_t n = 0;
  for (const std::string& v : values) n += v.size() + 1;
  return n;
}

char* PackStrings(const std::vector<std::string>& values, char* dest) {
  for (const std::string& v : values) {
    std::memcpy(dest, v.c_str(), v.size() + 1);
    dest += v.size() + 1;
  }
  return dest;
}

const char* UnpackStrings(JoinedCsvRow& row, const char* source) {
  for (std::string& v : row.values) {
    v = source;
    source += v.size() + 1;
  }
  return source;
}

const char* UnpackStringsLimited(JoinedCsvRow& row, const char* source, std::size_t n) {
  std::size_t pos = 0;
  for (std::string& v : row.values) {
    if (pos >= n) break;
    const void* nul = std::memchr(source + pos, '\0', n - pos);
    const std::size_t len = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - (source + pos)) : n - pos;
    v.assign(source + pos, len);
    pos += len + (nul ? 1 : 0);
    if (pos >= n) break;
  }
  return source + pos;
}

// ---- Table --------------------------------------------------------------------------------------------------

void Gen::ReleaseJoinedTable() {
  m_joinedRows.clear();
  m_joinedIndex.clear();
  m_joinedHeader.clear();
  m_joinedHeaderFromFile = 0;
  m_joinedPath.clear();
  m_nJoinedModified = 0;
}

void Gen::RebuildJoinedIndex() {
  m_joinedIndex.clear();
  m_joinedIndex.reserve(m_joinedRows.size());
  for (const auto& row : m_joinedRows) m_joinedIndex.push_back(row.get());
  std::stable_sort(m_joinedIndex.begin(), m_joinedIndex.end(),
                   [](const JoinedCsvRow* a, const JoinedCsvRow* b) { return a->key < b->key; });
}

void Gen::LoadJoinedCsv(const char* path) {
  if (!path) return;
  std::string file = path;
  if (!vn::PathExists(file.c_str())) {
    file = ChangeFileExt(path, ".ref");
    if (!vn::PathExists(file.c_str())) return;
  }
  TFile reader;
  if (reader.Open(file.c_str()) != FR_SUCCESS) return;
  reader.ConvertUtf8ToCp932();  // a table saved as UTF-8 by another program
  std::int64_t longest = 0;
  if (reader.CountCsvRecords(&longest) <= 0) return;
  const std::size_t bufSize = static_cast<std::size_t>(longest) + 10;
  SetJoinedPath(file.c_str());

  std::string record;
  std::vector<char*> fields(kMaxJoinedFields);
  reader.ReadCsvRecord(record, bufSize);
  CsvCursor cursor;
  int count = SplitCsvLine(cursor, record.data(), kMaxJoinedFields, fields.data());
  if (count < 2) {
    ShowWarning(
        "CSVファイル %s の形式が正しくありません。\n\n先頭レコード（行）のフィールド（列）の数は２つ以上必要です。"_sj,
        file.c_str());
    ReleaseJoinedTable();
    return;
  }
  m_joinedHeader.clear();
  if (IsNumericText(fields[0]) == 1) {
    // No header: one is made up and the first record is read again as data.
    m_joinedHeaderFromFile = 0;
    m_joinedHeader.push_back("UserID");
    for (int k = 1; k < count; ++k) m_joinedHeader.push_back(FormatMessageText(" %d ", k));
    reader.Seek(0);
  } else {
    m_joinedHeaderFromFile = 1;
    for (int k = 0; k < count; ++k) {
      m_joinedHeader.push_back(fields[k]);
      if (!*fields[k]) ShowWarning("CSVファイル %s の\n%d 列目のフィールド名が空白です。\n"_sj, file.c_str(), k + 1);
    }
  }

  const std::size_t valueColumns = m_joinedHeader.size() - 1;
  const bool byKeyword = m_nJoinedKey == JOIN_BY_KEYWORD;
  while (reader.ReadCsvRecord(record, bufSize) > 0) {
    CsvCursor c;
    const int n = SplitCsvLine(c, record.data(), kMaxJoinedFields, fields.data());
    if (n <= 0 || (n == 1 && IsBlankOrTabs(fields[0]))) continue;
    auto row = std::make_unique<JoinedCsvRow>();
    if (byKeyword) {
      std::string key = fields[0];
      row->keyword = std::string(TrimBlanks(key.data()));
    } else {
      row->key = ParseKey(fields[0]);
    }
    row->values.reserve(std::max<std::size_t>(valueColumns, static_cast<std::size_t>(n - 1)));
    for (int k = 1; k < n; ++k) row->values.emplace_back(fields[k]);
    if (row->values.size() < valueColumns) row->values.resize(valueColumns);
    m_joinedRows.push_back(std::move(row));
  }
  RebuildJoinedIndex();
}

bool Gen::WriteJoinedRow(FILE* f, const JoinedCsvRow& row) const {
  if (m_nJoinedKey == JOIN_BY_KEYWORD) {
    if (row.keyword && WriteCsvField(f, row.keyword->c_str()) < 0) return false;
    if (std::fputc(',', f) == EOF) return false;
  } else if (std::fprintf(f, "%d,", row.key) < 0) {
    return false;
  }
  for (std::size_t i = 0; i < row.values.size(); ++i) {
    const char* v = row.values[i].c_str();
    const int r = i + 1 < row.values.size() ? WriteCsvFieldComma(f, v) : WriteCsvFieldOrEmpty(f, v);
    if (r < 0) return false;
  }
  return std::fputs("\r\n", f) >= 0;
}

FileResult Gen::SaveJoinedCsv(const char* path, int rowChoice, bool keepChangeCount) {
  if (m_joinedHeader.empty() || (!m_joinedHeaderFromFile && m_joinedRows.empty())) return FR_NO_DATA;
  vn::AtomicFileWriter writer(path);
  FILE* f = writer.File();
  if (!f) {
    ShowWarning("CSVファイル %s を開くことができません。"_sj, path ? path : "");
    return FR_CANCELLED;
  }
  bool ok = true;
  if (m_joinedHeaderFromFile) {
    for (std::size_t i = 0; ok && i < m_joinedHeader.size(); ++i) {
      const char* name = m_joinedHeader[i].c_str();
      ok = (i + 1 < m_joinedHeader.size() ? WriteCsvFieldComma(f, name) : WriteCsvFieldOrEmpty(f, name)) >= 0;
    }
    ok = ok && std::fputs("\r\n", f) >= 0;
  }
  if (rowChoice == 1) {
    for (std::size_t i = 0; ok && i < m_joinedRows.size(); ++i) ok = WriteJoinedRow(f, *m_joinedRows[i]);
  } else {
    std::vector<JoinedListRow> rows;
    ListJoinedRows(rows, true, false);
    for (std::size_t i = 0; ok && i < rows.size(); ++i) ok = WriteJoinedRow(f, *rows[i].row);
  }
  if (!ok || !writer.Commit()) {
    ShowWarning("CSVファイル %s の書き込みに失敗しました。"_sj, path);
    return FR_CANCELLED;
  }
  if (!keepChangeCount && rowChoice == 1) m_nJoinedModified = 0;
  return FR_SUCCESS;
}

// ---- Look-ups -----------------------------------------------------------------------------------------------

JoinedCsvRow* Gen::FindJoinedRowById(int id) const {
  const int n = static_cast<int>(m_joinedRows.size());
  // Tables listing 1, 2, 3 ... in order are answered by position.
  if (id <= n) {
    if (id > 0 && m_joinedRows[static_cast<std::size_t>(id - 1)]->key == id) {
      return m_joinedRows[static_cast<std::size_t>(id - 1)].get();
    }
    if (id < n && id >= 0 && m_joinedRows[static_cast<std::size_t>(id)]->key == id) {
      return m_joinedRows[static_cast<std::size_t>(id)].get();
    }
  }
  int low = 0;
  int high = static_cast<int>(m_joinedIndex.size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    JoinedCsvRow* row = m_joinedIndex[static_cast<std::size_t>(middle)];
    if (row->key == id) return row;
    if (id < row->key) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return nullptr;
}

JoinedCsvRow* Gen::FindJoinedRowByKeyword(const char* text) const {
  if (!text) return nullptr;
  for (const auto& row : m_joinedRows) {
    if (row->keyword && *row->keyword == text) return row.get();
  }
  return nullptr;
}

JoinedCsvRow* Gen::FindJoinedRow(int feature, int userId) const {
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
  return text ? ParseNumberText(text) : 1e-12;
}

const char* Gen::GetJoinedColumnName(int i) const {
  if (i < 0 || i >= static_cast<int>(m_joinedHeader.size())) return nullptr;
  return m_joinedHeader[static_cast<std::size_t>(i)].c_str();
}

const char* Gen::GetFieldName(int tableFlag, int n) const {
  if (tableFlag == 0) {
    if (m_nAttrLayout == 0) return GenStandardItemName(n);
    if (m_nAttrLayout == 1) return GenRoadItemName(n);
    return nullptr;
  }
  if (m_joinedHeader.empty()) return nullptr;
  return GetJoinedColumnName(n + 1);
}
