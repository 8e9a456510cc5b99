#pragma once
// The CSV table joined to a user layer: its header, its rows in file order, the look-ups by key and the
// file form. The layer keeps the join key mode, the path and the change count (the layer base holds them)
// and hands the mode in where it matters.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "userlayer/table/JoinedCsv.h"
#include "util/Messages.h"

class JoinedTable {
 public:
  using Rows = std::vector<std::unique_ptr<JoinedCsvRow>>;

  std::vector<std::string>& Header() { return m_header; }
  const std::vector<std::string>& Header() const { return m_header; }
  // Whether the header came from the file (else it was made up and is not written).
  bool IsHeaderFromFile() const { return m_headerFromFile; }
  void SetHeaderFromFile(bool on) { m_headerFromFile = on; }
  // Handing the rows out for change makes the keyword index be built again at its next use; the key index
  // waits for RebuildIndex.
  Rows& AllRows() {
    m_keywordsStale = true;
    return m_rows;
  }
  const Rows& AllRows() const { return m_rows; }
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  bool IsEmpty() const { return m_rows.empty(); }
  void Append(std::unique_ptr<JoinedCsvRow> row);

  // Rows and indexes; the header stays.
  void ClearRows();
  // Rows, indexes, header and the header flag.
  void Clear();
  // After rows were added or their keys changed.
  void RebuildIndex();

  // The row keyed `id`: rows listing 1, 2, 3 ... in order are answered by position, the rest by the index.
  JoinedCsvRow* FindById(int id) const;
  // The first row in file order whose keyword is the text.
  JoinedCsvRow* FindByKeyword(const char* text) const;
  // Rows the keyword look-ups have visited so far, building the index included: what keeps joining by
  // keyword linear can be checked.
  std::size_t KeywordRowVisits() const { return m_keywordVisits; }
  // Header element i (0 the key column), or null.
  const char* ColumnName(int i) const;

  enum class LoadResult { NoFile, Loaded, Malformed };
  // Reads a CSV file (or its ".ref" twin when it does not exist) into this empty table; `file` is the one
  // read. Nothing happens for a missing, unreadable or empty file; a first record of fewer than 2 fields
  // is reported and leaves the table empty.
  LoadResult Load(const char* path, bool byKeyword, std::string& file);
  // The header (when it came from the file) and the rows given, or every row when none are given: 1
  // written, 18 nothing to write, 19 failed (reported). The previous file stays when the write fails.
  FileResult Save(const char* path, bool byKeyword, const std::vector<const JoinedCsvRow*>* rows) const;
  // One row as a CSV line; false as soon as a write fails.
  static bool WriteRow(FILE* f, const JoinedCsvRow& row, bool byKeyword);

 private:
  void RebuildKeywordIndex() const;

  std::vector<std::string> m_header;
  bool m_headerFromFile = false;
  Rows m_rows;                             // file order
  std::vector<JoinedCsvRow*> m_index;      // by ascending key
  // First row of each keyword; views into the rows' own keywords.
  mutable std::unordered_map<std::string_view, JoinedCsvRow*> m_byKeyword;
  mutable std::size_t m_keywordRows = 0;  // rows when the keyword index was built
  mutable bool m_keywordsStale = true;
  mutable std::size_t m_keywordVisits = 0;
};
