// The CSV table joined to a user layer: loading, saving, look-ups by key and the packed row form.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "userlayer/table/JoinedCsv.h"
#include "userlayer/table/JoinedTable.h"
#include "util/text/Csv.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"
#include "util/text/TFile.h"

namespace {

// Owns the CSV rows in file order and finds them through two indexes of plain pointers: one sorted
// by key for FindById, and one by keyword that FindByKeyword builds when it is first needed. Load
// reads the header and rows and then calls RebuildIndex; code that appends rows must call it too
// before looking them up by key. Save writes the rows back through an atomic writer. The packing
// functions turn a row's values into zero-terminated texts and back, without storing how many
// there are.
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
  // Keys outside the int range are clamped instead of wrapping to some other key: 99999999999
  // becomes INT_MAX.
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

// The destination needs GetPackedStringsSize bytes: "ab" and an empty value take 3 + 1 = 4. A
// value must not contain a zero byte itself, because unpacking finds each end by it.
char* PackStrings(const std::vector<std::string>& values, char* dest) {
  for (const std::string& v : values) {
    std::memcpy(dest, v.c_str(), v.size() + 1);
    dest += v.size() + 1;
  }
  return dest;
}

// The row must already have as many values as were packed, since their number decides how many
// texts are read.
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
    // For the five bytes "ab", zero, "cd" the first value becomes "ab" and the position 3; the
    // last two bytes have no zero, so the second becomes "cd" and the position 5. Values after
    // that keep their old texts.
    const void* nul = std::memchr(source + pos, '\0', n - pos);
    const std::size_t len = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - (source + pos)) : n - pos;
    v.assign(source + pos, len);
    pos += len + (nul ? 1 : 0);
    if (pos >= n) break;
  }
  return source + pos;
}

bool ParseJoinedValueBlock(const void* block, std::size_t n, std::vector<std::string>& values) {
  values.clear();
  const char* bytes = static_cast<const char*>(block);
  // The check of the last byte is what keeps strlen below inside the block. A block of "a" and two
  // zeros gives "a" and an empty text.
  if (!bytes || n == 0 || bytes[n - 1] != '\0') return false;
  std::size_t pos = 0;
  while (pos < n) {
    const std::size_t len = std::strlen(bytes + pos);
    values.emplace_back(bytes + pos, len);
    pos += len + 1;
  }
  return true;
}

// ---- Table --------------------------------------------------------------------------------------------------

void JoinedTable::Append(std::unique_ptr<JoinedCsvRow> row) {
  // Only the keyword index is marked here; the key index does not contain the new row until
  // RebuildIndex runs.
  m_keywordsStale = true;
  m_rows.push_back(std::move(row));
}

void JoinedTable::ClearRows() {
  m_rows.clear();
  // Both indexes point into the rows just freed, so they have to be emptied along with them.
  m_index.clear();
  m_byKeyword.clear();
  m_keywordsStale = true;
}

void JoinedTable::Clear() {
  ClearRows();
  m_header.clear();
  m_headerFromFile = false;
}

void JoinedTable::RebuildIndex() {
  m_index.clear();
  m_index.reserve(m_rows.size());
  for (const auto& row : m_rows) m_index.push_back(row.get());
  // The stable sort keeps rows with equal keys in file order.
  std::stable_sort(m_index.begin(), m_index.end(),
                   [](const JoinedCsvRow* a, const JoinedCsvRow* b) { return a->key < b->key; });
  m_keywordsStale = true;
}

JoinedTable::LoadResult JoinedTable::Load(const char* path, bool byKeyword, std::string& file) {
  if (!path) return LoadResult::NoFile;
  file = path;
  if (!vn::PathExists(file.c_str())) {
    // When the given file does not exist, the same name with the extension .ref is tried, and file
    // tells the caller which one was used.
    file = ChangeFileExt(path, ".ref");
    if (!vn::PathExists(file.c_str())) return LoadResult::NoFile;
  }
  TFile reader;
  if (reader.Open(file.c_str()) != FR_SUCCESS) return LoadResult::NoFile;
  reader.ConvertUtf8ToCp932();  // a table saved as UTF-8 by another program
  std::int64_t longest = 0;
  if (reader.CountCsvRecords(&longest) <= 0) return LoadResult::NoFile;
  const std::size_t bufSize = static_cast<std::size_t>(longest) + 10;

  std::string record;
  std::vector<char*> fields(kMaxJoinedFields);
  reader.ReadCsvRecord(record, bufSize);
  CsvCursor cursor;
  int count = SplitCsvLine(cursor, record.data(), kMaxJoinedFields, fields.data());
  // One field for the key and at least one value are needed; this also keeps the value column
  // count below from reaching zero.
  if (count < 2) {
    ShowWarning(
        "CSVファイル %s の形式が正しくありません。\n\n先頭レコード（行）のフィールド（列）の数は２つ以上必要です。"_sj,
        file.c_str());
    Clear();
    return LoadResult::Malformed;
  }
  m_header.clear();
  // A numeric first field means that the file starts with data. For three fields the names become
  // "UserID", " 1 " and " 2 ", and the seek lets the loop below read the first record again.
  if (IsNumericText(fields[0]) == 1) {
    // No header: one is made up and the first record is read again as data.
    m_headerFromFile = false;
    m_header.push_back("UserID");
    for (int k = 1; k < count; ++k) m_header.push_back(FormatMessageText(" %d ", k));
    reader.Seek(0);
  } else {
    m_headerFromFile = true;
    for (int k = 0; k < count; ++k) {
      m_header.push_back(fields[k]);
      if (!*fields[k]) ShowWarning("CSVファイル %s の\n%d 列目のフィールド名が空白です。\n"_sj, file.c_str(), k + 1);
    }
  }

  const std::size_t valueColumns = m_header.size() - 1;
  while (reader.ReadCsvRecord(record, bufSize) > 0) {
    CsvCursor c;
    const int n = SplitCsvLine(c, record.data(), kMaxJoinedFields, fields.data());
    // Blank lines are skipped; otherwise each would become a row with key 0 or an empty keyword.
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
    // Short records are padded and long ones keep their extra values: under a header of four
    // columns, "7,a" gets the values "a" and two empty texts, while a record of six fields keeps
    // five values.
    if (row->values.size() < valueColumns) row->values.resize(valueColumns);
    m_rows.push_back(std::move(row));
  }
  RebuildIndex();
  return LoadResult::Loaded;
}

bool JoinedTable::WriteRow(FILE* f, const JoinedCsvRow& row, bool byKeyword) {
  if (byKeyword) {
    // A row without a keyword still gets its comma, so that its values stay in their columns.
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

FileResult JoinedTable::Save(const char* path, bool byKeyword, const std::vector<const JoinedCsvRow*>* rows) const {
  // A header read from the file is worth saving without rows, but a made-up one is not written, so
  // without rows there is nothing to save.
  if (m_header.empty() || (!m_headerFromFile && m_rows.empty())) return FR_NO_DATA;
  vn::AtomicFileWriter writer(path);
  FILE* f = writer.File();
  if (!f) {
    ShowWarning("CSVファイル %s を開くことができません。"_sj, path ? path : "");
    return FR_CANCELLED;
  }
  bool ok = true;
  // Leaving out a made-up header lets the file load again as one without a header.
  if (m_headerFromFile) {
    for (std::size_t i = 0; ok && i < m_header.size(); ++i) {
      const char* name = m_header[i].c_str();
      ok = (i + 1 < m_header.size() ? WriteCsvFieldComma(f, name) : WriteCsvFieldOrEmpty(f, name)) >= 0;
    }
    ok = ok && std::fputs("\r\n", f) >= 0;
  }
  if (!rows) {
    for (std::size_t i = 0; ok && i < m_rows.size(); ++i) ok = WriteRow(f, *m_rows[i], byKeyword);
  } else {
    for (std::size_t i = 0; ok && i < rows->size(); ++i) ok = WriteRow(f, *(*rows)[i], byKeyword);
  }
  // Commit is reached only when every write succeeded.
  if (!ok || !writer.Commit()) {
    ShowWarning("CSVファイル %s の書き込みに失敗しました。"_sj, path);
    return FR_CANCELLED;
  }
  return FR_SUCCESS;
}

// ---- Look-ups -----------------------------------------------------------------------------------------------

JoinedCsvRow* JoinedTable::FindById(int id) const {
  const int n = static_cast<int>(m_rows.size());
  // Tables listing 1, 2, 3 ... in order are answered by position.
  if (id <= n) {
    // Id 3 is looked for at position 2, as in a table 1, 2, 3, and then below at position 3, as in
    // a table starting with 0. The key is compared both times, so a gap or another order only
    // leads on to the search.
    if (id > 0 && m_rows[static_cast<std::size_t>(id - 1)]->key == id) {
      return m_rows[static_cast<std::size_t>(id - 1)].get();
    }
    if (id < n && id >= 0 && m_rows[static_cast<std::size_t>(id)]->key == id) {
      return m_rows[static_cast<std::size_t>(id)].get();
    }
  }
  // For keys 10, 20, 30, 40 and id 30, the middle is first 1 (key 20), so low becomes 2, and the
  // next middle hits. Among duplicate keys the row met first is returned, which need not be the
  // first in the file.
  int low = 0;
  int high = static_cast<int>(m_index.size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    JoinedCsvRow* row = m_index[static_cast<std::size_t>(middle)];
    if (row->key == id) return row;
    if (id < row->key) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return nullptr;
}

void JoinedTable::RebuildKeywordIndex() const {
  m_byKeyword.clear();
  m_byKeyword.reserve(m_rows.size());
  for (const auto& row : m_rows) {
    if (row->keyword) m_byKeyword.emplace(*row->keyword, row.get());  // the first of equal ones stays
  }
  // The row count is kept so that FindByKeyword notices rows added directly to the vector. A
  // keyword changed in place does not alter it and goes unseen until the index is marked stale.
  m_keywordRows = m_rows.size();
  m_keywordVisits += m_rows.size();
  m_keywordsStale = false;
}

JoinedCsvRow* JoinedTable::FindByKeyword(const char* text) const {
  if (!text) return nullptr;
  // A caller holding the rows may have added some since the index was built.
  if (m_keywordsStale || m_keywordRows != m_rows.size()) RebuildKeywordIndex();
  ++m_keywordVisits;
  // The text is looked up as given, while Load trimmed the stored keywords, so blanks around it
  // can prevent a match.
  const auto it = m_byKeyword.find(std::string_view(text));
  return it == m_byKeyword.end() ? nullptr : it->second;
}

const char* JoinedTable::ColumnName(int i) const {
  // Index 0 is the key column's name; value columns start at 1.
  if (i < 0 || i >= static_cast<int>(m_header.size())) return nullptr;
  return m_header[static_cast<std::size_t>(i)].c_str();
}
