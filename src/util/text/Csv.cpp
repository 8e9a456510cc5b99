/*
 * Cuts CP932 lines into fields in place and turns texts back into CSV fields. NextCsvToken and
 * NextToken keep their whole state in the caller's cursor: after each field it stands on the first
 * byte not yet read, or on the line's terminator, where the next call returns null. The fields
 * point into the line, so it must stay alive and writable while they are used. On the way out,
 * CsvFieldText alone decides whether a non-empty text is quoted.
 */
#include "util/text/Csv.h"

#include <cstring>

#include "platform/Sjis.h"

namespace {

bool IsFieldEnd(char c) { return c == ',' || c == '\n'; }

// Bytes are compacted from r down to w as quotes are dropped, so the line is walked once.
// Unquoted rule: copy up to the first comma or LF, which ends the field.
char* FinishUnquoted(CsvCursor& cursor, char* start, char* w, char* r) {
  while (*r != '\0' && !IsFieldEnd(*r)) *w++ = *r++;
  // The cursor stays on the terminator but steps over a separator. In "a," that step already
  // reaches the terminator, so no empty last field follows.
  if (*r == '\0') {
    *w = '\0';
    cursor.position = r;
  } else {
    *w = '\0';
    cursor.position = r + 1;
  }
  return start;
}

}  // namespace

char* NextCsvToken(CsvCursor& cursor, char* line) {
  if (line) cursor.position = line;
  char* r = cursor.position;
  if (!r || *r == '\0') return nullptr;
  if (*r != '"') return FinishUnquoted(cursor, r, r, r);

  char* start = ++r;
  char* w = r;
  while (*r != '\0') {
    unsigned char c = static_cast<unsigned char>(*r);
    // The terminator is no trail byte, so a lone lead byte at the end of the line cannot carry the
    // scan past it.
    if (vn::IsLeadByte(c) && vn::IsTrailByte(static_cast<unsigned char>(r[1]))) {
      *w++ = *r++;
      *w++ = *r++;
      continue;
    }
    if (c != '"') {
      *w++ = *r++;
      continue;
    }
    char next = r[1];
    if (next == '"') {
      *w++ = '"';
      r += 2;
      continue;
    }
    if (next == '\0') {
      *w = '\0';
      cursor.position = r + 1;
      return start;
    }
    if (IsFieldEnd(next)) {
      *w = '\0';
      cursor.position = r + 2;
      return start;
    }
    // A quote closed early: the byte after it stays and the field goes on unquoted.
    *w++ = next;
    // For "ab"cd,e the c is kept above and copying resumes at d: the field is abcd and the cursor
    // stands on e. A CR after the closing quote comes this way too.
    return FinishUnquoted(cursor, start, w, r + 2);
  }
  // A quote left open runs to the end of the line; the line's own LF ends it, as it ends a bare field.
  if (w > start && w[-1] == '\n') --w;
  *w = '\0';
  cursor.position = r;
  return start;
}

char* NextToken(CsvCursor& cursor, char* line, char separator) {
  if (line) cursor.position = line;
  char* p = cursor.position;
  if (!p || *p == '\0') return nullptr;
  if (*p == '"') {
    char* start = p + 1;
    char* close = std::strchr(start, '"');
    if (!close) {
      cursor.position = start + std::strlen(start);
      return start;
    }
    *close = '\0';
    char after = close[1];
    // Only one separator or LF is skipped; after "a"x the next field starts at x. The test for the
    // terminator matters when `separator` is itself NUL, as close + 2 would then lie past the
    // line.
    cursor.position = (after != '\0' && (after == separator || after == '\n')) ? close + 2 : close + 1;
    return start;
  }
  char* start = p;
  while (*p != '\0' && *p != separator && *p != '\n') ++p;
  if (*p == '\0') {
    cursor.position = p;
  } else {
    *p = '\0';
    cursor.position = p + 1;
  }
  return start;
}

int SplitCsvLine(CsvCursor& cursor, char* line, int n, char** fields) {
  int count = 0;
  for (int i = 0; i < n; ++i) {
    char* field = NextCsvToken(cursor, i == 0 ? line : nullptr);
    if (!field) break;
    fields[count++] = field;
  }
  return count;
}

std::size_t SplitCsvToStrings(const char* text, std::vector<std::string>& list) {
  if (!text) return list.size();
  std::string copy(text);
  CsvCursor cursor;
  // Each field is copied into the list, since `copy` ends with this call.
  for (char* field = NextCsvToken(cursor, copy.data()); field; field = NextCsvToken(cursor, nullptr))
    list.emplace_back(field);
  return list.size();
}

namespace {

bool NeedsQuotes(const char* text, std::size_t len) {
  if (std::strpbrk(text, ",\"\r\n")) return true;
  if (text[0] == ' ') return true;
  return len > 1 && text[len - 1] == ' ';
}

int WriteBytes(FILE* stream, const char* bytes, std::size_t len) {
  // Nothing to write counts as success, even with a null stream.
  if (len == 0) return 0;
  if (!stream || std::fwrite(bytes, 1, len, stream) != len) return -1;
  return static_cast<int>(len);
}

}  // namespace

std::string CsvFieldText(const char* text) {
  if (!text || !*text) return std::string();
  std::size_t len = std::strlen(text);
  if (!NeedsQuotes(text, len)) return std::string(text, len);
  std::string quoted;
  quoted.reserve(len + 8);
  quoted += '"';
  for (const char* p = text; *p; ++p) {
    if (*p == '"') quoted += '"';
    quoted += *p;
  }
  quoted += '"';
  return quoted;
}

int WriteCsvField(FILE* stream, const char* text) {
  const std::string field = CsvFieldText(text);
  return WriteBytes(stream, field.data(), field.size());
}

int WriteCsvFieldComma(FILE* stream, const char* text) {
  int written = WriteCsvField(stream, text);
  if (written < 0) return -1;
  if (WriteBytes(stream, ",", 1) < 0) return -1;
  return written + 1;
}

int WriteCsvFieldOrEmpty(FILE* stream, const char* text) {
  // Read back, a,"" gives two fields where a bare "a," gives one.
  if (!text || !*text) return WriteBytes(stream, "\"\"", 2);
  return WriteCsvField(stream, text);
}
