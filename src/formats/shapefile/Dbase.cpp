/*
 * Keeps a table as two parallel vectors, one mark per record and the record buffers end to end, so
 * that m_data always holds m_marks.size() times m_nRecordLength bytes. Record numbers and field
 * numbers are checked at the public entry points, then a field definition reads or writes its
 * value inside the record buffer. Changes to the field list of existing rows go through Relayout,
 * which rebuilds the buffers. Copied rows leave as a block of header, field definitions and raw
 * row bytes, and come back only into a table whose definitions serialise to the same bytes.
 */
#include "formats/shapefile/Dbase.h"

#include <algorithm>
#include <cstring>

#include "formats/shapefile/DbfRecordBlock.h"
#include "platform/Sjis.h"

Dbase::~Dbase() = default;

// With a record length of 0 m_data is empty and its data() may be null, which memcpy must not be
// given even for 0 bytes.
std::uint8_t* Dbase::NoBytes() {
  static std::uint8_t none[8];
  return none;
}

// Builds the new buffers beside the old ones. If the old widths are 4 and 10, the new ones 10 and
// 6, and keep is {1, -1}, the new offsets are 0 and 10, the record length is 16, field 0 takes 10
// bytes from old offset 4, and field 1 stays zero.
void Dbase::Relayout(std::vector<DbfFieldDef> fields, const std::vector<int>& keep) {
  int offset = 0;
  for (DbfFieldDef& f : fields) {
    f.SetWidthFromKind();
    f.offset = offset;
    offset += f.width;
  }
  // Counted from the marks, because m_data is empty when the old layout had no bytes.
  const std::size_t count = m_marks.size();
  const std::size_t newLen = static_cast<std::size_t>(offset);
  std::vector<std::uint8_t> data(count * newLen, 0);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A keep list shorter than the fields leaves the rest empty, so passing {} blanks every row.
    const int src = i < keep.size() ? keep[i] : -1;
    if (src < 0 || src >= GetFieldCount()) continue;
    const DbfFieldDef& from = m_fields[static_cast<std::size_t>(src)];
    const std::size_t bytes = static_cast<std::size_t>(std::min(fields[i].width, from.width));
    // Indexing below would run past the end of an empty buffer when a width is 0.
    if (bytes == 0) continue;
    const std::size_t oldLen = static_cast<std::size_t>(m_nRecordLength);
    for (std::size_t r = 0; r < count; ++r) {
      // The bytes move unconverted; a wider new field keeps zeros after them.
      std::memcpy(&data[r * newLen + static_cast<std::size_t>(fields[i].offset)],
                  &m_data[r * oldLen + static_cast<std::size_t>(from.offset)], bytes);
    }
  }
  // Replaced only now, since the copy above still needs the old offsets and record length. The
  // marks stay, so deleted rows remain deleted.
  m_fields = std::move(fields);
  m_nRecordLength = offset;
  m_data = std::move(data);
}

void Dbase::InitIdTable() {
  DbfFieldDef id;
  id.SetName("id");
  id.type = 'N';
  id.length = 6;
  id.decimals = 0;
  // The kind must be set before Relayout, which derives the width from it.
  id.kind = DBF_INTEGER;
  Relayout({id}, {});
}

void Dbase::CopyFieldDefs(const Dbase& other) {
  // Relayout with an empty keep list would blank this table's own rows.
  if (&other == this) return;
  Relayout(other.m_fields, {});
}

const DbfFieldDef* Dbase::GetField(int field) const {
  return IsValidField(field) ? &m_fields[static_cast<std::size_t>(field)] : nullptr;
}

bool Dbase::IsNumericField(int field) const {
  const DbfFieldDef* f = GetField(field);
  return f && (f->kind == DBF_INTEGER || f->kind == DBF_REAL);
}

// Appends to the list without clearing it first.
void Dbase::GetFieldNames(std::vector<std::string>& list) const {
  for (const DbfFieldDef& f : m_fields) list.emplace_back(f.name);
}

void Dbase::RedefineFields(const std::vector<DbfFieldDef>& defs, const std::vector<int>& sources) {
  Relayout(defs, sources);
}

void Dbase::ReserveRecords(int n) {
  if (n <= 0) return;
  const std::size_t want = m_marks.size() + static_cast<std::size_t>(n);
  // The capacity of the marks decides for both vectors. With 100 records and a capacity of 100,
  // asking for one more reserves max(101, 300) = 300.
  if (want <= m_marks.capacity()) return;
  // Grow by more than asked, so that appending row after row stays linear.
  const std::size_t grown = std::max(want, 2 * m_marks.capacity() + 100);
  m_marks.reserve(grown);
  m_data.reserve(grown * static_cast<std::size_t>(m_nRecordLength));
}

int Dbase::AppendEmptyRecords(int n) {
  if (n > 0) {
    ReserveRecords(n);
    m_marks.resize(m_marks.size() + static_cast<std::size_t>(n), ' ');
    // Uses the mark count after its resize, so the two vectors stay in step.
    m_data.resize(m_marks.size() * static_cast<std::size_t>(m_nRecordLength), 0);
  }
  return GetRecordCount();
}

void Dbase::CopyRecordWithin(int target, int source) {
  // The two buffers must differ, as memcpy does not allow overlapping ranges. The deletion mark is
  // copied along with the values.
  if (!IsValidRecord(target) || !IsValidRecord(source) || target == source) return;
  m_marks[static_cast<std::size_t>(target - 1)] = m_marks[static_cast<std::size_t>(source - 1)];
  if (m_nRecordLength > 0) std::memcpy(Record(target), Record(source), static_cast<std::size_t>(m_nRecordLength));
}

void Dbase::CopyFrom(const Dbase& other) {
  if (&other == this) return;
  m_fields = other.m_fields;
  m_nRecordLength = other.m_nRecordLength;
  m_data = other.m_data;
  m_marks = other.m_marks;
}

void Dbase::CopySubset(const Dbase& other, const std::vector<int>& records) {
  // Clearing m_data below would destroy the source if it were this table.
  if (&other == this) return;
  m_fields = other.m_fields;
  m_nRecordLength = other.m_nRecordLength;
  m_data.clear();
  m_marks.clear();
  m_marks.reserve(records.size() + 1);
  m_data.reserve(records.size() * static_cast<std::size_t>(m_nRecordLength));
  // Numbers that do not exist are skipped and repeated ones copied again: {3, 3, 9} from a table
  // of 5 records gives two rows, both copies of record 3.
  for (int r : records) {
    if (!other.IsValidRecord(r)) continue;
    m_marks.push_back(other.m_marks[static_cast<std::size_t>(r - 1)]);
    const std::uint8_t* p = other.Record(r);
    m_data.insert(m_data.end(), p, p + m_nRecordLength);
  }
}

bool Dbase::IsRecordDeleted(int record) const {
  return IsValidRecord(record) && m_marks[static_cast<std::size_t>(record - 1)] == '*';
}

int Dbase::CountDeletedRecords() const {
  return static_cast<int>(std::count(m_marks.begin(), m_marks.end(), '*'));
}

std::vector<int> Dbase::AllRecordNumbers() const {
  std::vector<int> list(m_marks.size());
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = static_cast<int>(i + 1);
  return list;
}

// ---- Copied rows ---------------------------------------------------------------------------------------------

std::vector<std::uint8_t> Dbase::DefinitionBytes() const {
  std::vector<std::uint8_t> bytes(m_fields.size() * kDbfBlockFieldSize);
  for (std::size_t i = 0; i < m_fields.size(); ++i) WriteDbfBlockField(m_fields[i], &bytes[i * kDbfBlockFieldSize]);
  return bytes;
}

void Dbase::CopyRecordsTo(const std::vector<int>& records, std::vector<std::uint8_t>& block) const {
  // Counts the valid numbers first, so the header and block size agree with the rows written
  // below. Deletion marks are not passed on.
  int n = 0;
  for (int r : records) n += IsValidRecord(r) ? 1 : 0;
  const std::size_t len = static_cast<std::size_t>(m_nRecordLength);
  const std::vector<std::uint8_t> defs = DefinitionBytes();
  block.assign(kDbfBlockHeaderSize + defs.size() + len * static_cast<std::size_t>(n), 0);
  WriteDbfBlockHeader(block.data(), n, GetFieldCount(), m_nRecordLength);
  if (!defs.empty()) std::memcpy(&block[kDbfBlockHeaderSize], defs.data(), defs.size());
  std::size_t at = kDbfBlockHeaderSize + defs.size();
  for (int r : records) {
    if (!IsValidRecord(r)) continue;
    if (len) std::memcpy(&block[at], Record(r), len);
    at += len;
  }
}

std::size_t Dbase::CopyRecordTo(int record, std::uint8_t* block) const {
  const std::size_t size =
      kDbfBlockHeaderSize + kDbfBlockFieldSize * m_fields.size() + static_cast<std::size_t>(m_nRecordLength);
  // The size is returned even when nothing is written; a block passed in must have room for that
  // many bytes.
  if (!block || !IsValidRecord(record)) return size;
  WriteDbfBlockHeader(block, 1, GetFieldCount(), m_nRecordLength);
  const std::vector<std::uint8_t> defs = DefinitionBytes();
  if (!defs.empty()) std::memcpy(block + kDbfBlockHeaderSize, defs.data(), defs.size());
  if (m_nRecordLength) {
    std::memcpy(block + kDbfBlockHeaderSize + defs.size(), Record(record), static_cast<std::size_t>(m_nRecordLength));
  }
  return size;
}

namespace {

// Same fields: same count, record length and definitions (compared in their serialised form).
bool DbfBlockMatches(const DbfRecordBlockView& view, int recordLength, const std::vector<std::uint8_t>& ownDefs) {
  // Equal sizes are established first, which keeps the indexing of ownDefs in range.
  if (view.recordLength != recordLength || view.fields.size() * kDbfBlockFieldSize != ownDefs.size()) return false;
  std::uint8_t def[kDbfBlockFieldSize];
  for (std::size_t i = 0; i < view.fields.size(); ++i) {
    WriteDbfBlockField(view.fields[i], def);
    if (std::memcmp(def, &ownDefs[i * kDbfBlockFieldSize], kDbfBlockFieldSize) != 0) return false;
  }
  return true;
}

}  // namespace

bool Dbase::AppendRecords(const void* block, std::size_t size) {
  DbfRecordBlockView view;
  if (!ParseDbfRecordBlock(block, size, view)) return false;
  // Returns before the fields are looked at, so a block without rows never gives an empty table
  // its fields.
  if (view.records == 0) return true;
  // A table that has fields but no records yet keeps them, and the block must match.
  if (m_marks.empty() && m_fields.empty()) {
    m_fields = view.fields;
    m_nRecordLength = view.recordLength;
  } else if (!DbfBlockMatches(view, m_nRecordLength, DefinitionBytes())) {
    ShowWarning("%s", "DBFのフィールド定義が異なるため、空のレコードを追加しました。"_sj);
    // Adding as many rows as the block holds keeps the row count right for callers that pair rows
    // with shapes.
    AppendEmptyRecords(view.records);
    return true;
  }
  ReserveRecords(view.records);
  // Appended rows start as not deleted. Both paths to here leave the record length equal to the
  // block's, so the insert adds whole records.
  m_marks.resize(m_marks.size() + static_cast<std::size_t>(view.records), ' ');
  m_data.insert(m_data.end(), view.recordBytes,
                view.recordBytes + static_cast<std::size_t>(view.records) * static_cast<std::size_t>(view.recordLength));
  return true;
}

int Dbase::SetRecordFrom(const void* block, std::size_t size, int record) {
  DbfRecordBlockView view;
  if (!ParseDbfRecordBlock(block, size, view)) return SET_MALFORMED;
  if (view.records == 0) return SET_NO_RECORDS;
  if (!DbfBlockMatches(view, m_nRecordLength, DefinitionBytes())) return SET_OTHER_FIELDS;
  // Reached only when the block fits this table, so a record of 0 or below gets SET_DONE as a pure
  // check. The record's deletion mark is left alone.
  if (record > 0) {
    if (!IsValidRecord(record)) return SET_NO_RECORDS;
    if (m_nRecordLength) std::memcpy(Record(record), view.recordBytes, static_cast<std::size_t>(m_nRecordLength));
  }
  return SET_DONE;
}

// ---- Values ----------------------------------------------------------------------------------------------------

std::optional<std::string> Dbase::GetText(int record, int field) const {
  if (!IsValidRecord(record) || !IsValidField(field)) return std::nullopt;
  return m_fields[static_cast<std::size_t>(field)].FormatText(Record(record));
}

int Dbase::GetInt(int record, int field) const {
  // A stored 0 cannot be told from this failure value.
  if (!IsValidRecord(record) || !IsValidField(field)) return 0;
  return m_fields[static_cast<std::size_t>(field)].GetInt(Record(record));
}

double Dbase::GetDouble(int record, int field) const {
  if (!IsValidRecord(record) || !IsValidField(field)) return 1e-12;
  return m_fields[static_cast<std::size_t>(field)].GetDouble(Record(record));
}

bool Dbase::SetText(int record, int field, const char* text) {
  if (!IsValidRecord(record) || !IsValidField(field) || !text) return false;
  m_fields[static_cast<std::size_t>(field)].SetText(Record(record), text);
  // True means the record, field and text were accepted; SetDouble instead passes on the field's
  // own answer.
  return true;
}

bool Dbase::SetDouble(int record, int field, double number) {
  if (!IsValidRecord(record) || !IsValidField(field)) return false;
  return m_fields[static_cast<std::size_t>(field)].SetNumber(Record(record), number);
}

bool Dbase::ValueEquals(int record, int field, const char* text) const {
  // False can also mean a bad number or null text, not just a different value.
  if (!IsValidRecord(record) || !IsValidField(field) || !text) return false;
  return m_fields[static_cast<std::size_t>(field)].ValueEquals(Record(record), text);
}

bool Dbase::CompareRecordField(int record1, int field, int record2) const {
  if (!IsValidRecord(record1) || !IsValidRecord(record2) || !IsValidField(field)) return false;
  return m_fields[static_cast<std::size_t>(field)].FieldEquals(Record(record1), Record(record2));
}
