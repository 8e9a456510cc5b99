// CSV columns joined into the table as fields, their removal, and the CSV output of table rows.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "formats/shapefile/Dbase.h"
#include "platform/files/AtomicFile.h"
#include "platform/CLocaleNumber.h"
#include "util/text/Csv.h"
#include "util/text/TextUtil.h"

namespace {

// The first CSV row whose key text equals a record's key value, by the key field's kind: texts exactly,
// integers and reals as the numbers strtol and strtod read (an empty text matches no number). Built once,
// so that a join takes time in proportion to records plus rows.
class DbfJoinIndex {
 public:
  // A row too short to have the key column counts as having an empty key. With a text key it can
  // still match records whose key is empty; with a number key it is left out.
  DbfJoinIndex(const DbfFieldDef& key, const std::vector<std::vector<std::string>>& rows, int keyColumn)
      : m_key(key) {
    switch (key.kind) {
      case DBF_INTEGER: m_ints.reserve(rows.size()); break;
      case DBF_REAL: m_reals.reserve(rows.size()); break;
      default: m_texts.reserve(rows.size()); break;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::vector<std::string>& row = rows[i];
      const bool has = keyColumn >= 0 && static_cast<std::size_t>(keyColumn) < row.size();
      // m_empty is a member so that both branches are lvalues of one type and the reference binds
      // without copying the row's text.
      const std::string& text = has ? row[static_cast<std::size_t>(keyColumn)] : m_empty;
      switch (key.kind) {
        case DBF_INTEGER:
          if (!text.empty()) m_ints.emplace(std::strtol(text.c_str(), nullptr, 10), i);
          break;
        case DBF_REAL:
          if (!text.empty()) {
            const double v = vn::StrtodC(text.c_str());
            // A NaN equals nothing, itself included, so such an entry could never be found.
            if (!std::isnan(v)) m_reals.emplace(v, i);
          }
          break;
        default:
          m_texts.emplace(text, i);
          break;
      }
    }
  }

  // The row index, or -1.
  long Find(const std::uint8_t* record) const {
    // The kind must be the one the constructor saw, since only that kind's map was filled.
    switch (m_key.kind) {
      case DBF_INTEGER: {
        auto it = m_ints.find(static_cast<long>(m_key.GetInt(record)));
        return it == m_ints.end() ? -1 : static_cast<long>(it->second);
      }
      case DBF_REAL: {
        auto it = m_reals.find(m_key.GetDouble(record));
        return it == m_reals.end() ? -1 : static_cast<long>(it->second);
      }
      default: {
        // The stored text ends at its first NUL and is compared byte for byte with the CSV text,
        // which is not trimmed.
        auto it = m_texts.find(m_key.StoredText(record));
        return it == m_texts.end() ? -1 : static_cast<long>(it->second);
      }
    }
  }

 private:
  // Held by reference, so the index must not outlive the field list or a change of its layout.
  const DbfFieldDef& m_key;
  const std::string m_empty;
  // emplace keeps the first row of a key.
  std::unordered_map<long, std::size_t> m_ints;
  std::unordered_map<double, std::size_t> m_reals;
  std::unordered_map<std::string, std::size_t> m_texts;
};

// The last value goes through the call that adds no comma, and the line end is written explicitly
// as CR LF. A negative result from any call ends the line with false.
bool WriteDbfCsvLine(FILE* f, const std::vector<std::string>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const char* v = values[i].c_str();
    if ((i + 1 < values.size() ? WriteCsvFieldComma(f, v) : WriteCsvFieldOrEmpty(f, v)) < 0) return false;
  }
  return std::fputs("\r\n", f) >= 0;
}

}  // namespace

// Works in two steps: the chosen columns are first added as fields through Relayout, then filled
// for each record whose key is found. Column numbers outside defs are dropped, and if none remain
// the table is not touched.
void Dbase::JoinCsv(const char* csvName, const std::vector<int>& columns, const std::vector<DbfFieldDef>& defs,
                    int keyField, const std::vector<std::vector<std::string>>& rows, int keyColumn) {
  std::vector<int> chosen;
  for (int c : columns) {
    if (c >= 0 && static_cast<std::size_t>(c) < defs.size()) chosen.push_back(c);
  }
  if (chosen.empty()) return;
  const std::size_t first = m_fields.size();
  std::vector<DbfFieldDef> fields = m_fields;
  // For each field of the new layout, its old index, or -1 for an added one. Three fields joined
  // with columns 0 and 2 give 0, 1, 2, -1, -1, and first is 3.
  std::vector<int> keep(fields.size());
  for (std::size_t i = 0; i < keep.size(); ++i) keep[i] = static_cast<int>(i);
  for (int c : chosen) {
    DbfFieldDef d = defs[static_cast<std::size_t>(c)];
    // This tag is what RemoveJoinedFields later compares to find the columns again.
    d.SetJoinedFile(csvName);
    fields.push_back(d);
    keep.push_back(-1);
  }
  Relayout(std::move(fields), keep);
  // The key must be a field that was there before the join. Without one the new fields remain in
  // the table but receive no values.
  if (!IsValidField(keyField) || static_cast<std::size_t>(keyField) >= first) return;

  // Built after Relayout, because the index keeps a reference into m_fields.
  const DbfJoinIndex index(m_fields[static_cast<std::size_t>(keyField)], rows, keyColumn);
  for (int r = 1; r <= GetRecordCount(); ++r) {
    std::uint8_t* rec = Record(r);
    const long found = index.Find(rec);
    if (found < 0) continue;
    const std::vector<std::string>& row = rows[static_cast<std::size_t>(found)];
    for (std::size_t j = 0; j < chosen.size(); ++j) {
      // Added fields follow the old ones in the order of chosen, so entry j of chosen belongs to
      // field first + j.
      const DbfFieldDef& f = m_fields[first + j];
      const std::size_t c = static_cast<std::size_t>(chosen[j]);
      if (c >= row.size()) continue;  // a short row: the value stays empty
      const std::string& text = row[c];
      // ParseText cuts at a byte count and could split a two-byte character, so longer text is
      // shortened at a character boundary beforehand.
      if (f.kind == DBF_TEXT && text.size() > static_cast<std::size_t>(f.length)) {
        const std::string cut = TruncatedMbcs(text.c_str(), static_cast<std::size_t>(f.length));
        f.ParseText(rec, cut.c_str(), cut.size());
      } else {
        f.ParseText(rec, text.c_str(), text.size());
      }
    }
  }
}

// Fields are kept unless their tag equals csvName, and keep lists their old indexes: dropping
// field 1 of four gives 0, 2, 3. When nothing matches, the result is false and the layout is not
// rebuilt.
bool Dbase::RemoveJoinedFields(const char* csvName) {
  if (!csvName) return false;
  std::vector<DbfFieldDef> fields;
  std::vector<int> keep;
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    if (std::strcmp(m_fields[i].joinedFile, csvName) == 0) continue;
    fields.push_back(m_fields[i]);
    keep.push_back(static_cast<int>(i));
  }
  if (fields.size() == m_fields.size()) return false;
  Relayout(std::move(fields), keep);
  return true;
}

// Adds to whatever the list already holds, skipping names already in it; new names come in field
// order.
void Dbase::GetJoinedFileNames(std::vector<std::string>& list) const {
  for (const DbfFieldDef& f : m_fields) {
    if (!f.IsJoined()) continue;
    bool listed = false;
    for (const std::string& s : list) listed = listed || s == f.joinedFile;
    if (!listed) list.emplace_back(f.joinedFile);
  }
}

bool Dbase::HasJoinedFields() const {
  for (const DbfFieldDef& f : m_fields) {
    if (f.IsJoined()) return true;
  }
  return false;
}

// Joined fields become the table's own: values and layout stay, but RemoveJoinedFields no longer
// finds them by their file name.
void Dbase::ClearJoinedMarks() {
  for (DbfFieldDef& f : m_fields) f.SetJoinedFile("");
}

FileResult Dbase::WriteCsv(const char* path, const std::vector<int>& records) const {
  vn::AtomicFileWriter writer(path);
  FILE* f = writer.File();
  if (!f) return FR_CANNOT_OPEN;
  std::vector<std::string> values;
  // The vector is used again as the buffer for every row, so it must come back with one entry per
  // field.
  GetFieldNames(values);
  bool ok = WriteDbfCsvLine(f, values);
  for (std::size_t k = 0; ok && k < records.size(); ++k) {
    if (!IsValidRecord(records[k])) continue;
    const std::uint8_t* rec = Record(records[k]);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
      values[i].clear();
      // A blank number comes out as 0 here, whereas WriteDbf writes it as blanks.
      m_fields[i].AppendFormatText(rec, values[i]);
    }
    ok = WriteDbfCsvLine(f, values);
  }
  // After a failed line the short circuit skips Commit.
  if (!ok || !writer.Commit()) return FR_WRITE_FAILED;
  return FR_SUCCESS;
}
