/*
 * Reads generate-format text into lines, polygons or points and writes lines back in that form.
 * ReadFile or ReadStream guesses the kind from the first two reads and rewinds; Parse then sends
 * each read to a handler according to its number of tokens. OrvGenParser2 gathers vertices in
 * those handlers and passes on finished items. A line is finished at its END, but a polygon only
 * at the next polygon header or the end of the file, because further rings may follow. Parse
 * closes the file, so each run needs a new ReadFile or ReadStream.
 */
#include "orvlib/OrvGenParser.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "orvlib/OrvFeature.h"
#include "platform/CLocaleNumber.h"
#include "platform/files/FileSys.h"

namespace orvlib {

namespace {

constexpr int kGenReadSize = 512;  // one read takes at most 511 characters

// Each token has room for a whole read, so the longest token of 511 characters still fits with its
// terminator.
struct OrvGenTokens {
  int count = 0;
  char text[3][kGenReadSize];
};

bool IsGenSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }
bool IsGenLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n' || c == '#'; }

// Splits a read into at most three tokens; "#" starts a comment. Blank and comment reads give none.
void OrvGenTokenize(const char* read, OrvGenTokens& t) {
  t.count = 0;
  if (read[0] == '\0') return;
  const char* p = read;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '\0' || *p == '#') return;
  // Runs of separators count as one, and anything after the third token is ignored: "5 1.5,,2 7"
  // gives 5, 1.5 and 2.
  while (t.count < 3) {
    while (IsGenSeparator(*p)) ++p;
    if (IsGenLineEnd(*p)) return;
    const char* start = p;
    while (!IsGenSeparator(*p) && !IsGenLineEnd(*p)) ++p;
    const std::size_t len = static_cast<std::size_t>(p - start);
    std::memcpy(t.text[t.count], start, len);
    t.text[t.count][len] = '\0';
    ++t.count;
  }
}

// The leading base-10 integer of a token ("12.5" gives 12), limited to the int32 range.
std::int32_t OrvGenInteger(const char* token) {
  // strtoll itself stops at the long long limits, so longer numbers are clamped correctly too:
  // 99999999999 gives 2147483647. A token without leading digits gives 0.
  const long long v = std::strtoll(token, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<std::int32_t>(v);
}

double OrvGenNumber(const char* token) { return vn::StrtodC(token); }

}  // namespace

// What a Windows text-mode fgets into a 512-byte buffer delivers: at most 511 characters, a line feed
// ends the read and is kept, CR LF reads as LF, and 0x1A ends the text.
class OrvGenParser::LineReader {
 public:
  explicit LineReader(FILE* file) : m_file(file) {}

  // Returns false only when no character is left. A line of 600 characters plus its line feed
  // arrives as reads of 511 and 90, and each is tokenized on its own.
  bool Read(char* out) {
    int n = 0;
    while (n < kGenReadSize - 1) {
      const int c = TextChar();
      if (c < 0) break;
      out[n++] = static_cast<char>(c);
      if (c == '\n') break;
    }
    out[n] = '\0';
    return n > 0;
  }

  bool Failed() const { return m_failed; }

  // To be called after rewinding the file; it drops the buffered bytes and the end state, which
  // would otherwise stop the next pass.
  void Restart() {
    m_pos = m_len = 0;
    m_end = m_failed = false;
  }

 private:
  bool Fill() {
    if (m_end) return false;
    // Refills only when the buffer is used up. A read error shows when fread delivers nothing,
    // after the bytes before it were handed out.
    if (m_pos < m_len) return true;
    m_len = std::fread(m_buf, 1, sizeof m_buf, m_file);
    m_pos = 0;
    if (m_len == 0) {
      if (std::ferror(m_file)) m_failed = true;
      m_end = true;
      return false;
    }
    return true;
  }

  int TextChar() {
    if (!Fill()) return -1;
    // The buffer is unsigned, so byte 255 stays apart from the -1 for the end. The value is held
    // in a local because the Fill below may overwrite the buffer when a CR is its last byte.
    const int c = m_buf[m_pos++];
    if (c == 0x1A) {
      m_end = true;
      return -1;
    }
    if (c == '\r' && Fill() && m_buf[m_pos] == '\n') {
      ++m_pos;
      return '\n';
    }
    return c;
  }

  FILE* m_file;
  unsigned char m_buf[1 << 16];
  std::size_t m_pos = 0;
  std::size_t m_len = 0;
  bool m_end = false;
  bool m_failed = false;
};

OrvGenParser::OrvGenParser() = default;

OrvGenParser::~OrvGenParser() { Close(); }

void OrvGenParser::Close() {
  m_reader.reset();
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

bool OrvGenParser::ReadFile(const char* filePath) {
  status = kInitial;
  Close();
  path = filePath ? filePath : "";
  // Opened in binary mode because LineReader does the line-end conversion itself.
  FILE* f = filePath ? vn::OpenFile(filePath, "rb") : nullptr;
  if (!f) {
    status = kCannotOpen;
    return false;
  }
  return ReadStream(f);
}

bool OrvGenParser::ReadStream(FILE* stream) {
  status = kInitial;
  // The parser takes over the stream and closes it in Close. The stream held before is closed
  // first, so the same one must not be passed again; it must also allow rewinding.
  Close();
  if (!stream) {
    status = kCannotOpen;
    return false;
  }
  m_file = stream;
  m_reader = std::make_unique<LineReader>(stream);
  char read[kGenReadSize];
  OrvGenTokens t;
  int counts[2] = {0, 0};
  for (int& c : counts) {
    if (m_reader->Read(read)) {
      OrvGenTokenize(read, t);
      c = t.count;
    }
  }
  // "7" then "1 2" means lines, "7 1 2" then "3 4" polygons, "7 1 2" then "8 3 4" points. A
  // missing second read counts 0, so a single "7 1 2" is points. A leading comment or blank line
  // gives the unknown kind, yet the status is still ready.
  if (counts[0] == 1 && counts[1] == 2) kind = kGenLines;
  else if (counts[0] == 3 && counts[1] == 2) kind = kGenPolygons;
  else if (counts[0] == 3 && counts[1] != 2) kind = kGenPoints;
  else kind = kGenUnknown;
  std::rewind(m_file);
  m_reader->Restart();
  status = kReady;
  return true;
}

// sinceEnd tells an END that closes an item from one that follows another END. The reads "1", "0
// 0", "5 5", "END", "END" call OnLineItem, OnVertex twice, OnItemEnd and then OnEmptyEnd. Blank
// and comment reads leave the flag alone.
void OrvGenParser::Dispatch(const char* read, bool& sinceEnd) {
  OrvGenTokens t;
  OrvGenTokenize(read, t);
  switch (t.count) {
    case 1:
      // END must start in the first column; an indented one is an item with id 0.
      if (read[0] == 'E' || read[0] == 'e') {
        if (sinceEnd && kind != kGenPoints) OnItemEnd();
        else OnEmptyEnd();
        sinceEnd = false;
        return;
      }
      OnLineItem(OrvGenInteger(t.text[0]));
      break;
    case 2:
      OnVertex(OrvGenNumber(t.text[0]), OrvGenNumber(t.text[1]));
      break;
    case 3:
      OnPointItem(OrvGenInteger(t.text[0]), OrvGenNumber(t.text[1]), OrvGenNumber(t.text[2]));
      break;
    default:
      return;
  }
  sinceEnd = true;
}

bool OrvGenParser::Parse() {
  if (!m_file || !m_reader) return false;
  if (!OnStart()) {
    status = kRefused;
    return false;
  }
  char read[kGenReadSize];
  bool sinceEnd = false;
  while (m_reader->Read(read)) Dispatch(read, sinceEnd);
  // A file that breaks off while being read is not a whole file.
  const bool failed = m_reader->Failed();
  // After a read error the last polygon is not flushed and the layer is not ended, though items
  // already added remain. The error state was fetched above because Close destroys the reader.
  if (!failed) OnFileEnd();
  Close();
  return !failed;
}

bool OrvGenParser2::OnStart() {
  ringEnds.clear();
  currentId = 0;
  labelX = labelY = 0.0;
  vertices.clear();
  count = 0;
  return BeginLayer();
}

void OrvGenParser2::OnLineItem(std::int32_t id) {
  if (id == -99999) return;  // a further ring of the current polygon
  vertices.clear();
  ringEnds.clear();
  currentId = id;
  count = 0;
}

void OrvGenParser2::OnVertex(double x, double y) {
  vertices.push_back(OrvPoint{x, y});
  ++count;
}

void OrvGenParser2::OnItemEnd() {
  if (kind == kGenLines) {
    AddLineItem(currentId, vertices);
    vertices.clear();
  } else if (kind == kGenPolygons) {
    // Each entry is the index just past a ring in the shared vertex list: rings of 5 and 4
    // vertices give 5 and 9.
    ringEnds.push_back(count);  // the polygon stays open for further rings
  }
}

void OrvGenParser2::FlushPolygon() {
  if (!vertices.empty()) AddPolygonItem(currentId, vertices, ringEnds, labelX, labelY);
}

void OrvGenParser2::OnPointItem(std::int32_t id, double x, double y) {
  if (kind == kGenPoints) {
    AddPointItem(id, x, y);
    return;
  }
  // The finished polygon must go out before its id, label position and vertices are replaced
  // below.
  FlushPolygon();
  vertices.clear();
  ringEnds.clear();
  labelX = x;
  labelY = y;
  currentId = id;
  count = 0;
}

bool OrvGenParser2::OnFileEnd() {
  FlushPolygon();
  EndLayer();
  return true;
}

bool WriteGenerateLine(FILE* file, std::int32_t id, const OrvMapLine& line) {
  const std::int64_t n = line.Count();
  // An empty line writes nothing and counts as success.
  if (n == 0) return true;
  if (std::fprintf(file, "%10d\r\n", id) < 0) return false;
  const OrvPoint* p = line.Data();
  for (std::int64_t i = 0; i < n; ++i)
    if (std::fprintf(file, "%28.14e%28.14e\r\n", p[i].x, p[i].y) < 0) return false;
  return std::fputs("END\r\n", file) >= 0;
}

}  // namespace orvlib
