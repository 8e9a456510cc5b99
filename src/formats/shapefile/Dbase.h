#pragma once
// The in-memory dBase table: typed fields and 1-based records of one fixed layout. A Shapefile layer owns
// one (row n belongs to shape n), so does the Shapefile-backed user layer; the DBF list, search, field
// definition, join and export read and change it. Texts are CP932, except between reading a UTF-8 ".dbf"
// and ConvertFromUtf8, and after ConvertToUtf8 on a copy that is about to be written.
//
// A record deleted in its file (flag '*') stays in the table so that row n still belongs to shape n; it
// keeps its values and is marked deleted, and callers skip it where deleted features are skipped.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "formats/shapefile/DbfField.h"
#include "util/Messages.h"

class Dbase {
 public:
  Dbase() = default;
  virtual ~Dbase();
  Dbase(const Dbase&) = delete;  // tables can be large: copies are made on purpose, with CopyFrom
  Dbase& operator=(const Dbase&) = delete;
  Dbase(Dbase&&) = default;
  Dbase& operator=(Dbase&&) = default;

  int GetRecordCount() const { return static_cast<int>(m_marks.size()); }
  int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
  // Bytes of one record buffer: the sum of the widths.
  int GetRecordLength() const { return m_nRecordLength; }
  const std::vector<DbfFieldDef>& Fields() const { return m_fields; }

  // One integer field "id" ('N', length 6); existing records become empty rows of that layout.
  void InitIdTable();
  // The other table's definitions; existing records become empty rows of that layout.
  void CopyFieldDefs(const Dbase& other);
  const DbfFieldDef* GetField(int field) const;
  bool IsNumericField(int field) const;
  void GetFieldNames(std::vector<std::string>& list) const;
  // Replaces the field list: new field i keeps the data of old field sources[i] (negative or out of range:
  // a new, empty field); widths follow the kinds, offsets are recomputed.
  void RedefineFields(const std::vector<DbfFieldDef>& defs, const std::vector<int>& sources);

  // Room for n more records.
  void ReserveRecords(int n);
  // n records with zero-filled buffers; returns the new record count.
  int AppendEmptyRecords(int n);
  void CopyRecordWithin(int target, int source);
  void CopyFrom(const Dbase& other);
  // This table becomes the other's definitions with copies of the listed records, renumbered from 1.
  void CopySubset(const Dbase& other, const std::vector<int>& records);

  bool IsRecordDeleted(int record) const;
  int CountDeletedRecords() const;

  // Copied rows (the "SHP_DBF" block, see DbfRecordBlock.h). The listed records that exist, in list order.
  void CopyRecordsTo(const std::vector<int>& records, std::vector<std::uint8_t>& block) const;
  // The size of a one-record block; the block is written only for an existing record (pass -1 and null to
  // ask for the size).
  std::size_t CopyRecordTo(int record, std::uint8_t* block) const;
  // Appends the rows of a block of `size` bytes. An empty table takes the block's fields; a block of other
  // fields adds as many empty rows after a warning. False, with nothing changed, for a block whose counts,
  // widths or offsets do not fit its bytes.
  bool AppendRecords(const void* block, std::size_t size);
  // Copies the block's first row over the record (nothing copied for record 0, which only checks the
  // block). Results below.
  enum : int { SET_MALFORMED = -2, SET_OTHER_FIELDS = -1, SET_NO_RECORDS = 0, SET_DONE = 1 };
  int SetRecordFrom(const void* block, std::size_t size, int record);

  // Accessors: field numbers 0-based, records 1-based; a bad number gives the failure value.
  std::optional<std::string> GetText(int record, int field) const;
  int GetInt(int record, int field) const;        // 0 on failure
  double GetDouble(int record, int field) const;  // 1e-12 on failure
  bool SetText(int record, int field, const char* text);
  bool SetDouble(int record, int field, double number);
  bool ValueEquals(int record, int field, const char* text) const;
  bool CompareRecordField(int record1, int field, int record2) const;

  // ".dbf" files (DbaseFile.cpp). ReadDbf: 1, 10, 14 (unsupported content, or not the expected count),
  // 16 (damaged: record area short, or fields longer than the records the header states), 17, 19 (no field
  // definitions, already reported); the table changes only on success. WriteDbf: the listed records in list order
  // through a temporary file; 1, 10, 12 (a write or the close failed; the target is as it was), 14 (more
  // fields or longer records than a ".dbf" header can state). A number too wide for its field is written
  // as stars and reported in one warning naming the field and the record.
  FileResult ReadDbf(const char* path, int expectedRecords = -1);
  FileResult WriteDbf(const char* path, const std::vector<int>& records) const;
  // The same into an open stream that the caller closes and commits (with other files of a set); `path`
  // names the file in messages. 1, 10 (no stream), 12 (a write failed), 14. The header's language driver
  // marks the texts as Japanese Shift-JIS (0x13) for other programs, or as none when they are UTF-8.
  FileResult WriteDbf(FILE* file, const char* path, const std::vector<int>& records, bool utf8 = false) const;
  // Every record, in order.
  std::vector<int> AllRecordNumbers() const;

  // Code pages (DbaseConvert.cpp). Texts that do not convert back unchanged are listed in "<name>_err.txt"
  // beside the data file and announced once; with nothing to list no such file is left. False only when that
  // log cannot be created; then nothing is converted. ConvertToUtf8 widens a 'C' field whose converted texts are longer (up to 254 bytes); what
  // still does not fit is cut at a character boundary and listed.
  bool ConvertFromUtf8(const char* dataPath);
  bool ConvertToUtf8(const char* dataPath, const std::vector<int>& records);
  // The log path for a data file: folder, base name and "_err.txt".
  static std::string ErrorLogPath(const char* dataPath);

  // Joined CSV columns (DbaseJoin.cpp). `defs` is indexed by CSV column; each chosen column becomes a new
  // field filled from the first row whose key column equals the record's key field (numbers compared as
  // numbers). A row shorter than a column it is asked for counts as holding an empty text there.
  void JoinCsv(const char* csvName, const std::vector<int>& columns, const std::vector<DbfFieldDef>& defs,
               int keyField, const std::vector<std::vector<std::string>>& rows, int keyColumn);
  bool RemoveJoinedFields(const char* csvName);
  void GetJoinedFileNames(std::vector<std::string>& list) const;
  bool HasJoinedFields() const;
  void ClearJoinedMarks();
  // 1, 10 (cannot create), 12 (a write or the close failed; the target is as it was).
  FileResult WriteCsv(const char* path, const std::vector<int>& records) const;

 private:
  bool IsValidRecord(int record) const { return record >= 1 && record <= GetRecordCount(); }
  bool IsValidField(int field) const { return field >= 0 && field < GetFieldCount(); }
  // Fields of no bytes (text of length 0) still get a valid address to copy nothing to or from.
  std::uint8_t* Record(int record) {
    if (m_nRecordLength == 0) return NoBytes();
    return m_data.data() + static_cast<std::size_t>(record - 1) * static_cast<std::size_t>(m_nRecordLength);
  }
  const std::uint8_t* Record(int record) const {
    if (m_nRecordLength == 0) return NoBytes();
    return m_data.data() + static_cast<std::size_t>(record - 1) * static_cast<std::size_t>(m_nRecordLength);
  }
  static std::uint8_t* NoBytes();
  // Lays out the new fields and moves the records into it: new field i keeps min(new, old width) bytes of
  // old field keep[i] (-1: zero-filled).
  void Relayout(std::vector<DbfFieldDef> fields, const std::vector<int>& keep);
  // Serialised field definitions, as a block carries them.
  std::vector<std::uint8_t> DefinitionBytes() const;

  std::vector<DbfFieldDef> m_fields;
  int m_nRecordLength = 0;
  std::vector<std::uint8_t> m_data;  // the record buffers one after another
  std::vector<char> m_marks;         // per record: ' ' or '*' (deleted in its file)
};
