/*
 * Reads a CSV file into memory and proposes a DBF text field for each of its columns. The first
 * record fixes the number of columns and supplies their names; the records after it become rows of
 * exactly that many cells. While rows are read, the longest value of each column is tracked, and
 * the field lengths come from it at the end. The result is built in a local object and handed over
 * only when complete, so a failed load leaves the caller's data alone.
 */
#include "attributes/dbf/JoinCsvFile.h"

#include <algorithm>
#include <cstdint>

#include "platform/Sjis.h"
#include "util/Messages.h"
#include "util/text/Csv.h"
#include "util/text/CsvRecords.h"
#include "util/text/TFile.h"
#include "util/text/TextUtil.h"

namespace {

constexpr int kJoinTextLimit = 254;

// The fields of one record, split in a reused buffer.
int SplitJoinRecord(const std::string& record, std::vector<char>& buffer, std::vector<char*>& fields) {
  // The buffer is overwritten by each call, so callers copy the fields they keep.
  buffer.assign(record.begin(), record.end());
  buffer.push_back('\0');
  fields.resize(kCsvRecordMaxFields);
  CsvCursor cursor;
  return SplitCsvLine(cursor, buffer.data(), kCsvRecordMaxFields, fields.data());
}

bool IsBlankField(const char* text) {
  for (; *text; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  }
  return true;
}

}  // namespace

bool LoadJoinCsvFile(const char* path, JoinCsvFile& out) {
  TFile file;
  const FileResult opened = file.Open(path);
  if (opened != FR_SUCCESS) {
    ShowFileError(opened, path);
    return false;
  }
  std::int64_t longestRecord = 0;
  if (file.CountCsvRecords(&longestRecord) <= 0) {
    ShowWarning("%s", "データがありません。\n"_sj);
    return false;
  }
  const std::size_t bufferSize = static_cast<std::size_t>(longestRecord) + 10;
  std::string record;
  std::vector<char> buffer;
  std::vector<char*> fields;
  file.ReadCsvRecord(record, bufferSize);
  const int first = SplitJoinRecord(record, buffer, fields);
  if (first < 2) {
    ShowWarning("CSVファイル %s の形式が正しくありません。\n\n先頭レコード（行）のフィールド（列）の数は２つ以上必要です。"_sj,
                path);
    return false;
  }
  JoinCsvFile loaded;
  loaded.path = path;
  for (int c = 0; c < first; ++c) {
    loaded.header.emplace_back(fields[static_cast<std::size_t>(c)]);
    if (loaded.header.back().empty()) {
      ShowWarning("CSVファイル %s の\n%d 列目のフィールド名が空白です。\n"_sj, path, c + 1);
    }
    loaded.longest.push_back(static_cast<int>(loaded.header.back().size()));
  }
  // A number in the first field: no header line, the first record is data as well.
  if (IsNumericText(loaded.header.front().c_str()) == 1) file.Seek(0);

  const std::size_t columns = loaded.header.size();
  while (file.ReadCsvRecord(record, bufferSize) > 0) {
    const int n = SplitJoinRecord(record, buffer, fields);
    // Skips empty lines.
    if (n <= 0 || (n == 1 && IsBlankField(fields[0]))) continue;
    std::vector<std::string> row(columns);
    // A short record leaves its last cells empty; surplus fields are dropped.
    for (std::size_t c = 0; c < columns && c < static_cast<std::size_t>(n); ++c) {
      row[c] = fields[c];
      loaded.longest[c] = std::max(loaded.longest[c], static_cast<int>(row[c].size()));
    }
    loaded.rows.push_back(std::move(row));
  }

  int offset = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    DbfFieldDef def;
    char name[11];
    // Ten bytes plus the terminator. Headers alike in their first ten bytes get equal names, which
    // the join refuses until one is edited.
    CopyTruncatedMbcs(name, loaded.header[c].c_str(), 10);
    def.SetName(name);
    def.type = 'C';
    def.kind = DBF_TEXT;
    def.decimals = 0;
    def.length = std::min(loaded.longest[c], kJoinTextLimit);
    def.width = def.length;
    def.offset = offset;
    offset += def.length;
    loaded.fields.push_back(def);
  }
  out = std::move(loaded);
  return true;
}
