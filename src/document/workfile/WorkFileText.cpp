/*
 * Splits the value part of a work-file line into fields and builds such lines again. Parsing
 * happens once, in the constructor of WorkFileValue, which keeps each field's decoded text beside
 * its raw byte range; the accessors then only look up, convert or cut out. WorkFileLineBuilder
 * grows a single string, so its calls must come in field order. The helpers at the end put fonts
 * and paths into the forms the format stores.
 */
#include "document/workfile/WorkFileText.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/CLocaleNumber.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "styling/FontRecord.h"
#include "util/text/Csv.h"
#include "util/PathUtil.h"

namespace {

// CR does not end a field, so in an unquoted field a CR before the LF stays in the text.
bool IsWorkFieldEnd(char c) { return c == ',' || c == '\n'; }

// A CP932 second byte; a quote or a comma after a first byte is never one, and stays syntax.
bool IsWorkTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Bytes the line reader trims from the ends of a value.
bool IsWorkTrimmedByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Each pass takes one field and the separator after it, so "a,,b" gives three fields with an empty
// middle one, while an empty value gives none.
WorkFileValue::WorkFileValue(std::string raw) : m_raw(std::move(raw)) {
  const std::string& v = m_raw;
  const std::size_t n = v.size();
  std::size_t pos = 0;
  while (pos < n) {
    WorkFileField f;
    f.begin = pos;
    std::size_t next = pos;
    if (v[pos] != '"') {
      std::size_t e = pos;
      while (e < n && !IsWorkFieldEnd(v[e])) ++e;
      f.text.assign(v, pos, e - pos);
      f.end = e;
      next = e < n ? e + 1 : e;
    } else {
      std::size_t r = pos + 1;
      bool closed = false;
      while (r < n) {
        const auto c = static_cast<unsigned char>(v[r]);
        if (vn::IsLeadByte(c) && r + 1 < n && IsWorkTrailByte(static_cast<unsigned char>(v[r + 1]))) {
          f.text.append(v, r, 2);
          r += 2;
          continue;
        }
        if (c != '"') {
          f.text += v[r++];
          continue;
        }
        if (r + 1 < n && v[r + 1] == '"') {
          f.text += '"';
          r += 2;
          continue;
        }
        // For "a,b",c the quote at index 4 is followed by a comma: the range is [0, 5), the text
        // a,b, and the next field starts at 6.
        if (r + 1 >= n || IsWorkFieldEnd(v[r + 1])) {
          f.end = r + 1;
          next = r + 1 < n ? r + 2 : r + 1;
          closed = true;
          break;
        }
        // A quote closed early: the byte after it stays and the field goes on unquoted.
        f.text += v[r + 1];
        // Skips the quote and the byte just kept: "ab"c,d gives the text abc, then d.
        r += 2;
        while (r < n && !IsWorkFieldEnd(v[r])) f.text += v[r++];
        f.end = r;
        next = r < n ? r + 1 : r;
        closed = true;
        break;
      }
      // Without a closing quote the rest of the value, commas included, becomes this one field.
      if (!closed) {
        f.end = n;
        next = n;
      }
    }
    m_fields.push_back(std::move(f));
    pos = next;
  }
}

const std::string& WorkFileValue::Text(int i) const {
  static const std::string empty;
  return i >= 0 && i < Count() ? m_fields[static_cast<std::size_t>(i)].text : empty;
}

int WorkFileValue::Int(int i) const {
  if (i < 0 || i >= Count()) return 0;
  errno = 0;
  // strtoll saturates on overflow, so even a number too long for long long ends up at the int
  // limits below.
  const long long v = std::strtoll(Text(i).c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double WorkFileValue::Real(int i) const {
  if (i < 0 || i >= Count()) return 0.0;
  return vn::StrtodC(Text(i).c_str(), nullptr);
}

std::string WorkFileValue::RawRange(int first, int last) const {
  if (first < 0) first = 0;
  if (last >= Count()) last = Count() - 1;
  // Tested after both clamps, so a value without fields (last becomes -1) never reaches the
  // indexing.
  if (first > last) return std::string();
  const std::size_t b = m_fields[static_cast<std::size_t>(first)].begin;
  const std::size_t e = m_fields[static_cast<std::size_t>(last)].end;
  return m_raw.substr(b, e - b);
}

// The pointers lead into this object's own strings, so it must outlive them; fewer than n come
// back when the fields run out.
std::vector<const char*> WorkFileValue::Pointers(int first, int n) const {
  std::vector<const char*> out;
  for (int i = first; i < Count() && static_cast<int>(out.size()) < n; ++i) out.push_back(Text(i).c_str());
  return out;
}

// ---- Lines ---------------------------------------------------------------------------------------------------

WorkFileLineBuilder::WorkFileLineBuilder(const char* key) {
  m_line = key ? key : "";
  m_line += '=';
  m_valueStart = m_line.size();
}

void WorkFileLineBuilder::Separate() {
  if (!m_first) m_line += ',';
  m_first = false;
}

WorkFileLineBuilder& WorkFileLineBuilder::Int(long long v) {
  Separate();
  m_line += std::to_string(v);
  return *this;
}

WorkFileLineBuilder& WorkFileLineBuilder::Real(const char* format, double v) {
  // Room for the longest "%.8f" of a double: a sign, 309 digits, the point and 8 decimals.
  char buf[512];
  std::snprintf(buf, sizeof buf, format, v);
  Separate();
  m_line += buf;
  return *this;
}

WorkFileLineBuilder& WorkFileLineBuilder::Text(const std::string& text) {
  Separate();
  std::string field = CsvFieldText(text.c_str());
  // A tab at either end is quoted too: the reader trims it from the ends of a line.
  if (!field.empty() && field.front() != '"' && (IsWorkTrimmedByte(field.front()) || IsWorkTrimmedByte(field.back()))) {
    field = '"' + field + '"';
  }
  m_line += field;
  return *this;
}

// An empty last field needs the quotes: the parser reads 1, as one field but 1,"" as two.
WorkFileLineBuilder& WorkFileLineBuilder::TextOrEmpty(const std::string& text) {
  if (!text.empty()) return Text(text);
  Separate();
  m_line += "\"\"";
  return *this;
}

// Only one separator is put in front, so the bytes must bring their own inner commas and quoting,
// as those from RawRange do.
WorkFileLineBuilder& WorkFileLineBuilder::Raw(const std::string& bytes) {
  Separate();
  m_line += bytes;
  return *this;
}

WorkFileLineBuilder& WorkFileLineBuilder::TrailingComma() {
  m_line += ',';
  // A field added later follows this comma directly, without a second one.
  m_first = true;
  return *this;
}

// ---- Fonts and paths -----------------------------------------------------------------------------------------

std::string FormatLabelFontFields(const FontRecord& font) { return font.FormatLabelForm(); }

std::string FormatShortFontFields(const FontRecord& font) {
  // The key is empty because only Value() is used, which leaves out the "=".
  WorkFileLineBuilder b("");
  b.Int(font.lf.lfHeight).Int(font.lf.lfWeight).Int(font.lf.lfItalic).Int(font.lf.lfCharSet);
  b.Text(font.lf.lfFaceName);
  b.Int(static_cast<int>(font.color)).Int(static_cast<int>(font.backColor));
  return b.Value();
}

bool IsRelativePathText(const std::string& text) {
  if (text.empty() || text[0] == '/' || text[0] == '\\') return false;
  // A colon is no part of a relative path: it starts a drive ("C:") or a web address ("https://").
  return text.find(':') == std::string::npos;
}

std::string AbsoluteWorkFilePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  const std::string folder = vn::CurrentDirectory();
  // If the current folder is unknown, the path goes back unchanged, still relative.
  return folder.empty() ? path : MakeAbsolutePath(folder.c_str(), path.c_str());
}
