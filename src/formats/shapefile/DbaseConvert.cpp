// Field names and texts between UTF-8 (".cpg" naming UTF-8) and CP932, with the "_err.txt" log of the texts
// that do not survive the conversion.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "formats/shapefile/Dbase.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"

namespace {

// The widest text field written.
constexpr int kDbfMaxTextLength = 254;

// At most n bytes of a UTF-8 text, never ending inside a character.
std::string CutUtf8AtChar(std::string text, std::size_t n) {
  if (text.size() <= n) return text;
  std::size_t end = n;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

// At most n bytes of a CP932 text, never ending inside a character.
std::string CutSjisAtChar(const std::string& text, std::size_t n) {
  if (text.size() <= n) return text;
  return TruncatedMbcs(text.c_str(), n);
}

// The log: lines collected while converting, written (LF as CR LF) only when something was listed.
class DbfConversionLog {
 public:
  DbfConversionLog(const char* dataPath, int fieldCount)
      : m_path(Dbase::ErrorLogPath(dataPath)),
        m_writer(std::in_place, m_path.c_str()),
        m_prefix(fieldCount < 10 ? "[%d]" : fieldCount < 100 ? "[%2d]" : "[%3d]") {}

  // False after telling the user when the log cannot be created.
  bool CreatedOrReported() const {
    if (m_writer->File()) return true;
    ShowFileError(FR_CANNOT_OPEN, m_path.c_str());
    return false;
  }

  void Add(const std::string& line) {
    ++m_errors;
    for (char c : line) {
      if (c == '\n') m_text.push_back('\r');
      m_text.push_back(c);
    }
  }
  void AddText(int field, const char* name, int record, const std::string& text) {
    Add(FormatMessageText(m_prefix, field) + FormatMessageText("%-10s(%d): ", name, record) + text + "\n");
  }
  void Start(const char* bytes) { m_text = bytes; }

  // Removes the log (and an earlier one of that name) when nothing was listed; otherwise writes it and tells
  // the user where it is.
  void Finish(const char* warning) {
    if (m_errors == 0) {
      m_writer.reset();
      vn::DeleteFile(m_path.c_str());
      return;
    }
    FILE* f = m_writer->File();
    const bool ok = std::fwrite(m_text.data(), 1, m_text.size(), f) == m_text.size();
    if (!ok || !m_writer->Commit()) {
      ShowFileError(FR_WRITE_FAILED, m_path.c_str());
      return;
    }
    ShowWarning(warning, m_path.c_str());
  }

 private:
  std::string m_path;
  std::optional<vn::AtomicFileWriter> m_writer;
  const char* m_prefix;
  std::string m_text;
  int m_errors = 0;
};

// Every field name converted (at most 10 bytes, never ending inside a character); names that do not convert
// back are listed. Returns the names as they were.
std::vector<std::string> ConvertDbfFieldNames(std::vector<DbfFieldDef>& fields, DbfConversionLog& log, bool toUtf8) {
  std::vector<std::string> old;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    DbfFieldDef& f = fields[i];
    old.emplace_back(f.name);
    f.SetName((toUtf8 ? CutUtf8AtChar(vn::SjisToUtf8(old.back()), 10) : CutSjisAtChar(vn::Utf8ToSjis(old.back()), 10)).c_str());
    if ((toUtf8 ? vn::Utf8ToSjis(f.name) : vn::SjisToUtf8(f.name)) == old.back()) continue;
    // The log is in the encoding the texts had before the conversion; so is its label.
    log.Add(std::string(toUtf8 ? "項目名["_sj : "項目名[") + std::to_string(i + 1) + "]: " + old.back() + "\n");
  }
  return old;
}

}  // namespace

std::string Dbase::ErrorLogPath(const char* dataPath) {
  return GetFileFolder(dataPath) + GetFileBaseName(dataPath) + "_err.txt";
}

bool Dbase::ConvertFromUtf8(const char* dataPath) {
  DbfConversionLog log(dataPath, GetFieldCount());
  if (!log.CreatedOrReported()) return false;
  log.Start("\xEF\xBB\xBF");
  const std::vector<std::string> oldNames = ConvertDbfFieldNames(m_fields, log, false);
  for (int r = 1; r <= GetRecordCount(); ++r) {
    std::uint8_t* rec = Record(r);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
      const DbfFieldDef& f = m_fields[i];
      if (f.kind != DBF_TEXT) continue;
      const std::string text = f.StoredText(rec);
      if (text.empty()) continue;
      const std::string stored = CutSjisAtChar(vn::Utf8ToSjis(text), static_cast<std::size_t>(f.width));
      std::memcpy(rec + f.offset, stored.data(), stored.size());
      std::memset(rec + f.offset + stored.size(), 0, static_cast<std::size_t>(f.width) - stored.size());
      if (vn::SjisToUtf8(stored) != text) log.AddText(static_cast<int>(i + 1), oldNames[i].c_str(), r, text);
    }
  }
  log.Finish("Shift_JISに変換できない文字がありました。\n %s を参照してください。"_sj);
  return true;
}

bool Dbase::ConvertToUtf8(const char* dataPath, const std::vector<int>& records) {
  DbfConversionLog log(dataPath, GetFieldCount());
  if (!log.CreatedOrReported()) return false;
  const std::vector<std::string> oldNames = ConvertDbfFieldNames(m_fields, log, true);

  // Each listed record once, in list order.
  std::vector<int> order;
  std::vector<bool> seen(m_marks.size() + 1, false);
  for (int r : records) {
    if (!IsValidRecord(r) || seen[static_cast<std::size_t>(r)]) continue;
    seen[static_cast<std::size_t>(r)] = true;
    order.push_back(r);
  }
  // Convert every text once, keeping the results, so that a field can be widened to its longest result.
  std::vector<int> textFields;
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    if (m_fields[i].kind == DBF_TEXT) textFields.push_back(static_cast<int>(i));
  }
  // The results one after another; the second pass walks them in the same order.
  std::string arena;
  std::vector<std::uint32_t> sizes(order.size() * textFields.size(), 0);
  std::vector<std::size_t> longest(textFields.size(), 0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::uint8_t* rec = Record(order[k]);
    for (std::size_t t = 0; t < textFields.size(); ++t) {
      const DbfFieldDef& f = m_fields[static_cast<std::size_t>(textFields[t])];
      const char* p = reinterpret_cast<const char*>(rec + f.offset);
      const std::size_t len = strnlen(p, static_cast<std::size_t>(f.width));
      if (len == 0) continue;
      std::string converted;
      vn::SjisToUtf8(std::string_view(p, len), converted);
      sizes[k * textFields.size() + t] = static_cast<std::uint32_t>(converted.size());
      arena += converted;
      longest[t] = std::max(longest[t], converted.size());
    }
  }
  // Only character fields grow: a date or logical field keeps the length its type prescribes. The record
  // must stay within what a ".dbf" header can state.
  std::vector<DbfFieldDef> fields = m_fields;
  std::int64_t recordBytes = 1;
  for (const DbfFieldDef& f : fields) recordBytes += f.length;
  bool widen = false;
  for (std::size_t t = 0; t < textFields.size(); ++t) {
    DbfFieldDef& f = fields[static_cast<std::size_t>(textFields[t])];
    if (f.type != 'C' || longest[t] <= static_cast<std::size_t>(f.length)) continue;
    std::int64_t grow = std::min<std::int64_t>(static_cast<std::int64_t>(longest[t]), kDbfMaxTextLength) - f.length;
    grow = std::min<std::int64_t>(grow, 0xFFFF - recordBytes);
    if (grow <= 0) continue;
    f.length += static_cast<int>(grow);
    recordBytes += grow;
    widen = true;
  }
  if (widen) {
    std::vector<int> keep(fields.size());
    for (std::size_t i = 0; i < keep.size(); ++i) keep[i] = static_cast<int>(i);
    Relayout(std::move(fields), keep);
  }

  std::size_t at = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    std::uint8_t* rec = Record(order[k]);
    for (std::size_t t = 0; t < textFields.size(); ++t) {
      const int field = textFields[t];
      const DbfFieldDef& f = m_fields[static_cast<std::size_t>(field)];
      char* p = reinterpret_cast<char*>(rec + f.offset);
      const std::string before(p, strnlen(p, static_cast<std::size_t>(f.width)));
      if (before.empty()) continue;
      const std::size_t size = sizes[k * textFields.size() + t];
      const std::string stored = CutUtf8AtChar(arena.substr(at, size), static_cast<std::size_t>(f.width));
      at += size;
      std::memcpy(p, stored.data(), stored.size());
      std::memset(p + stored.size(), 0, static_cast<std::size_t>(f.width) - stored.size());
      if (vn::Utf8ToSjis(stored) != before) log.AddText(field + 1, oldNames[static_cast<std::size_t>(field)].c_str(), order[k], before);
    }
  }
  log.Finish("UTF-8に変換できない文字がありました。\n %s を参照してください。"_sj);
  return true;
}
