#pragma once
// The records of a CSV file as texts, for the imports that show them before they are taken.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "util/Messages.h"

// The most fields kept of one record.
inline constexpr int kCsvRecordMaxFields = 1000;

// Records of texts held in one piece of memory: each field followed by a NUL, and per record where it
// starts and how many fields it has. A million short records take little more than their bytes, where a
// vector of strings per record takes some 170 bytes beside them.
class CsvRecordTable {
 public:
  CsvRecordTable() = default;
  CsvRecordTable(std::initializer_list<std::vector<std::string>> records);
  CsvRecordTable(const std::vector<std::vector<std::string>>& records);  // NOLINT: tables are built from rows

  std::size_t size() const { return m_starts.size(); }
  bool empty() const { return m_starts.empty(); }
  std::size_t FieldCount(std::size_t r) const { return m_counts[r]; }
  // Field f of record r, null past the record's fields.
  const char* Field(std::size_t r, std::size_t f) const;
  // Each field of record r, into `fields`.
  void Fields(std::size_t r, std::vector<const char*>& fields) const;
  std::vector<std::string> Record(std::size_t r) const;

  void Reserve(std::size_t records, std::size_t bytes);
  void Add(const char* const* fields, std::size_t n);
  void Add(const std::vector<std::string>& fields);
  // Keeps the records whose flag is set, in their order.
  void KeepMarked(const std::vector<char>& keep);

 private:
  std::string m_text;
  std::vector<std::size_t> m_starts;
  std::vector<std::uint32_t> m_counts;
};

// Reads every record of the CSV file at `path` (UTF-8 text converted to CP932, records split by the CSV
// rules) into `records`, leaving out records with no field or a single blank one. FR_SUCCESS; the open
// failure of TFile::Open; FR_NO_DATA for a file without a record.
FileResult ReadCsvRecords(const char* path, CsvRecordTable& records);
