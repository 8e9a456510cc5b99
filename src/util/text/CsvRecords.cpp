/*
 * Packs CSV records into one string and fills such a table from a file. Starts and counts run in
 * parallel, one entry per record, and the bytes of the records follow each other without gaps in
 * the same order; KeepMarked relies on that to find where a record ends. ReadCsvRecords counts the
 * records first to reserve memory, then splits each one in a scratch line and adds its fields.
 */
#include "util/text/CsvRecords.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "util/text/Csv.h"
#include "util/text/TFile.h"

CsvRecordTable::CsvRecordTable(std::initializer_list<std::vector<std::string>> records) {
  for (const std::vector<std::string>& record : records) Add(record);
}

CsvRecordTable::CsvRecordTable(const std::vector<std::vector<std::string>>& records) {
  for (const std::vector<std::string>& record : records) Add(record);
}

// `r` must be below size(). Each call walks over the f fields before the wanted one, so Fields is
// cheaper for a whole record.
const char* CsvRecordTable::Field(std::size_t r, std::size_t f) const {
  if (f >= m_counts[r]) return nullptr;
  const char* p = m_text.data() + m_starts[r];
  for (; f > 0; --f) p += std::strlen(p) + 1;
  return p;
}

// The pointers lead into m_text and hold only until the table is changed.
void CsvRecordTable::Fields(std::size_t r, std::vector<const char*>& fields) const {
  fields.resize(m_counts[r]);
  const char* p = m_text.data() + m_starts[r];
  for (const char*& field : fields) {
    field = p;
    p += std::strlen(p) + 1;
  }
}

std::vector<std::string> CsvRecordTable::Record(std::size_t r) const {
  std::vector<const char*> fields;
  Fields(r, fields);
  return std::vector<std::string>(fields.begin(), fields.end());
}

void CsvRecordTable::Reserve(std::size_t records, std::size_t bytes) {
  m_starts.reserve(records);
  m_counts.reserve(records);
  m_text.reserve(bytes);
}

// The fields must not point into this table, because an append may move m_text. Adding "ab" and ""
// to an empty table stores start 0, count 2 and four bytes, so the next record starts at 4.
void CsvRecordTable::Add(const char* const* fields, std::size_t n) {
  m_starts.push_back(m_text.size());
  m_counts.push_back(static_cast<std::uint32_t>(n));
  for (std::size_t i = 0; i < n; ++i) m_text.append(fields[i], std::strlen(fields[i]) + 1);
}

void CsvRecordTable::Add(const std::vector<std::string>& fields) {
  m_starts.push_back(m_text.size());
  m_counts.push_back(static_cast<std::uint32_t>(fields.size()));
  for (const std::string& field : fields) m_text.append(field.c_str(), field.size() + 1);
}

// `keep` needs a flag for every record. With starts 0, 4, 7, 12 bytes and the middle record
// dropped, the last five bytes move from 7 to 4, overlapping themselves, hence memmove; 9 bytes
// remain.
void CsvRecordTable::KeepMarked(const std::vector<char>& keep) {
  std::size_t kept = 0;
  std::size_t to = 0;
  for (std::size_t r = 0; r < m_starts.size(); ++r) {
    if (!keep[r]) continue;
    // `kept` never exceeds r, so the start of the next record has not been overwritten yet.
    const std::size_t end = r + 1 < m_starts.size() ? m_starts[r + 1] : m_text.size();
    const std::size_t bytes = end - m_starts[r];
    if (to != m_starts[r]) std::memmove(m_text.data() + to, m_text.data() + m_starts[r], bytes);
    m_starts[kept] = to;
    m_counts[kept] = m_counts[r];
    to += bytes;
    ++kept;
  }
  m_text.resize(to);
  m_starts.resize(kept);
  m_counts.resize(kept);
}

FileResult ReadCsvRecords(const char* path, CsvRecordTable& records) {
  TFile file;
  const FileResult opened = file.Open(path);
  if (opened != FR_SUCCESS) return opened;
  file.ConvertUtf8ToCp932();  // many programs save CSV as UTF-8
  std::int64_t longest = 0;
  const std::int64_t count = file.CountCsvRecords(&longest);
  if (count <= 0) return FR_NO_DATA;
  // Quoted line ends grow by a byte each (LF to CR LF); the text grows past the file size only then.
  records.Reserve(static_cast<std::size_t>(count), static_cast<std::size_t>(file.Size()) + 1);
  const std::size_t n = static_cast<std::size_t>(longest) + 10;
  std::string record;
  std::vector<char> line;
  std::vector<char*> fields(kCsvRecordMaxFields);
  while (file.ReadCsvRecord(record, n) > 0) {
    // The splitter writes into its line and needs a terminator; `fields` points into this buffer
    // until Add has copied the texts.
    line.assign(record.begin(), record.end());
    line.push_back('\0');
    CsvCursor cursor;
    const int found = SplitCsvLine(cursor, line.data(), kCsvRecordMaxFields, fields.data());
    if (found <= 0) continue;
    // An empty line comes out as one empty field and is dropped here; ",," gives more than one
    // field and is kept.
    if (found == 1 && std::strspn(fields[0], " \t") == std::strlen(fields[0])) continue;
    records.Add(fields.data(), static_cast<std::size_t>(found));
  }
  return FR_SUCCESS;
}
