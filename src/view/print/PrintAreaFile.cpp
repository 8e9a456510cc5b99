/*
 * Converts a longitude and latitude rectangle to and from a single "PrintArea=" text line, and
 * reads or writes that line as a file. The file functions deal only with bytes and line ends and
 * leave the content to the parser and the formatter. The file result and the line result are
 * separate: a file that opens but holds another key still reads as a success.
 */
#include "view/print/PrintAreaFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "util/text/Csv.h"
#include "util/text/TextUtil.h"

namespace {
constexpr std::size_t kMaxAreaLine = 9999;
}  // namespace

PrintAreaLine ParsePrintAreaLine(const std::string& text, MapRect& lonLat) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos) return kPrintAreaIgnored;
  std::string key = text.substr(0, eq);
  // The splitting works on copies closed by a zero byte, so the caller's text stays as it was.
  std::vector<char> value(text.begin() + static_cast<std::ptrdiff_t>(eq) + 1, text.end());
  value.push_back('\0');
  key.push_back('\0');
  if (strcasecmp(TrimBlanks(key.data()), "PrintArea") != 0) return kPrintAreaIgnored;
  char* fields[16] = {};
  CsvCursor cursor;
  const int n = SplitCsvLine(cursor, TrimBlanks(value.data()), 16, fields);
  if (n < 4) return kPrintAreaRefused;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    v[i] = std::strtod(fields[i], &end);
    // A field without a number, or one that is not finite, would leave the area no rectangle.
    if (end == fields[i] || !std::isfinite(v[i])) return kPrintAreaRefused;
  }
  // Set only after all four numbers pass, so a refused line leaves the caller's rectangle alone.
  lonLat = MapRect{v[0], v[1], v[2], v[3]};
  return kPrintAreaRead;
}

std::string FormatPrintAreaLine(const MapRect& r) {
  // Sized by the numbers: any finite value the reader takes is written whole (1e300 has 301 digits).
  const char* const format = "PrintArea=%.8f,%.8f,%.8f,%.8f\r\n";
  // The first call only measures; the buffer then needs one byte more for the terminator, which
  // the resize drops again.
  const int n = std::snprintf(nullptr, 0, format, r.xmin, r.ymin, r.xmax, r.ymax);
  if (n <= 0) return std::string();
  std::string line(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(line.data(), line.size(), format, r.xmin, r.ymin, r.xmax, r.ymax);
  line.resize(static_cast<std::size_t>(n));
  return line;
}

FileResult ReadPrintAreaFile(const char* sjisPath, MapRect& lonLat, PrintAreaLine& line) {
  line = kPrintAreaIgnored;
  FILE* f = vn::OpenFile(sjisPath, "rb");
  if (!f) return FR_CANNOT_OPEN;
  std::string text;
  int c = 0;
  // c is an int so that EOF differs from a 0xFF byte. A line longer than the limit is cut there
  // and parsed as it stands.
  while (text.size() < kMaxAreaLine && (c = std::fgetc(f)) != EOF && c != '\n' && c != 0x1A) {
    text.push_back(static_cast<char>(c));
  }
  std::fclose(f);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  line = ParsePrintAreaLine(text, lonLat);
  return FR_SUCCESS;
}

FileResult WritePrintAreaFile(const char* sjisPath, const MapRect& lonLat) {
  vn::AtomicFileWriter writer(sjisPath);
  if (!writer.File()) return FR_CANNOT_OPEN;
  const std::string line = FormatPrintAreaLine(lonLat);
  if (std::fputs(line.c_str(), writer.File()) < 0 || !writer.Commit()) return FR_WRITE_FAILED;
  return FR_SUCCESS;
}
