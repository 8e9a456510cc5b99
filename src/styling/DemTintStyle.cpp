/*
 * Turns elevation tint records into text and back, as comma-separated field lists and as settings
 * files with key lines and colour rows. Numbers read from text go through DemTintInt or
 * DemTintRound, which saturate instead of overflowing. The loaders get their lines from
 * ReadDemTintFileLines and treat the "# R," heading as the border between keys and rows; the
 * savers pass a body to WriteDemTintFile, which commits only if the body reports success. The
 * record's unit decides how a boundary's whole number is shown and read, and its kind which extra
 * rows follow the classes. As n classes need n + 1 boundaries, the layouts depend on the count.
 */
#include "styling/DemTintStyle.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Sjis.h"
#include "platform/files/AtomicFile.h"
#include "util/FileBytes.h"
#include "util/Messages.h"
#include "util/text/Csv.h"
#include "util/text/TextUtil.h"

namespace {

// The ten default class colours, top class first.
const COLORREF kDemTintDefaultColors[10] = {0x105985, 0x127098, 0x1489AB, 0x12A8C2, 0x13C8D7,
                                            0x12C29F, 0x10AF68, 0x0E9C3D, 0x189218, 0x238312};

// The class count a record can hold, for writers that must not read past it.
int HeldTintCount(int count) { return std::clamp(count, 0, kDemTintMaxClasses); }

// Does not check i: callers compare the list's length with the form's layout first.
int TintField(const std::vector<std::string>& fields, std::size_t i) { return DemTintInt(fields[i].c_str()); }
COLORREF TintColorField(const std::vector<std::string>& fields, std::size_t i) {
  return static_cast<COLORREF>(DemTintInt(fields[i].c_str()));
}

// The class count a form starts with, or 0 when the record cannot hold it.
int TintFieldCount(const std::vector<std::string>& fields) {
  if (fields.empty()) return 0;
  const int n = TintField(fields, 0);
  return n >= 1 && n <= kDemTintMaxClasses ? n : 0;
}

// Takes a wide value so that ints and colours share one path. Colours are cast to int by the
// callers and so are written as signed decimals, which TintColorField casts back.
void AppendTintInt(std::string& out, long long value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld", value);
  out += buf;
}

// Strips only ASCII blanks. Their byte values are below the range of Shift-JIS trail bytes, so
// trimming at the end cannot cut a two-byte character in half.
std::string TrimmedTintText(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
  return text.substr(b, e - b);
}

// Starts with '#', so the loaders pass over it both among the keys and among the rows.
const char* const kDemTintDashLine = "#-----------------------------\r\n";

}  // namespace

// Reads the leading whole number and ignores what follows: "12.7" gives 12, "abc" gives 0 and
// "3000000000" gives 2147483647. Bad text therefore cannot be told from a real 0; callers that
// care must check for the text itself.
int DemTintInt(const char* text) {
  if (!text) return 0;
  errno = 0;
  const long long v = std::strtoll(text, nullptr, 10);
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

int DemShadeSetting(int value) { return std::clamp(value, 0, kDemShadeMax); }

// Tests for NaN and for both limits before the cast, because casting a double that does not fit an
// int is undefined. Text such as "nan" or "1e300" can reach here through strtod; -2.5 gives -3.
int DemTintRound(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::round(value);  // half away from zero
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(r);
}

void DemTintStyle::Init(int unitValue, int kindValue) {
  SetDefaults();
  unit = unitValue;
  kind = kindValue;
}

// Leaves unit and kind alone, so a reset record keeps the meaning of its boundaries; Init is what
// sets those two. The arrays are cleared to their full length since operator== compares colours
// and boundaries beyond count.
void DemTintStyle::SetDefaults() {
  anglesStale = false;
  count = 10;
  alpha = 255;
  shadeFactor = 5;
  shadeScale = 6;
  multiply = 0;
  frame = 0;
  shadeLight = 0;
  seaColorOn = 1;
  inlandColorOn = 1;
  waterColor = 0xFFC896;
  inlandColor = 0xFFDCB4;
  no5aColor = 0x8000FF;
  for (int i = 0; i < kDemTintMaxClasses; ++i) colors[i] = i < 10 ? kDemTintDefaultColors[i] : 0;
  std::memset(hsv, 0, sizeof hsv);
  std::memset(hsl, 0, sizeof hsl);
  for (int& b : boundaries) b = 0;
  minMaxOn = 0;
  minElev = 0;
  maxElev = 0;
  tileClassCount = 10;
}

// The same stored 1234 reads "123.4" in tenths, "12.34" in hundredths and "1234" in any other
// unit. ParseUnitValue is the way back and must use the same factors.
std::string DemTintStyle::FormatClassValue(int i) const {
  if (i < 0 || i >= kDemTintBoundaries) return std::string();
  char buf[64];
  switch (unit) {
    case DEM_UNIT_TENTHS: std::snprintf(buf, sizeof buf, "%0.1f", boundaries[i] / 10.0); break;
    case DEM_UNIT_HUNDREDTHS: std::snprintf(buf, sizeof buf, "%0.2f", boundaries[i] / 100.0); break;
    default: std::snprintf(buf, sizeof buf, "%d", boundaries[i]); break;
  }
  return buf;
}

// Scales and rounds for the two decimal units, so "12.3" in hundredths gives 1230. Other units go
// through DemTintInt, which drops decimals: "12.9" gives 12.
int DemTintStyle::ParseUnitValue(int unitValue, const char* text) {
  if (!text) return 0;
  if (unitValue == DEM_UNIT_TENTHS || unitValue == DEM_UNIT_HUNDREDTHS) {
    const double v = std::strtod(text, nullptr);
    return DemTintRound(v * (unitValue == DEM_UNIT_TENTHS ? 10.0 : 100.0));
  }
  return DemTintInt(text);
}

// False means only that i is out of range. Text without a number stores 0 and still returns true.
bool DemTintStyle::ParseClassValue(int i, const char* text) {
  if (i < 0 || i >= kDemTintBoundaries) return false;
  boundaries[i] = ParseUnitValue(unit, text);
  return true;
}

// Places the boundaries so that the classes hold about equally many cells, walking the histogram
// from the lowest filled bin up; bin k stands for the value k - offset. With count 2, bins {4, 4,
// 4, 4}, total 16 and offset 0 the threshold is 8: the running sum is 8 at bin 1, not above it,
// and 12 at bin 2, so the boundaries become 3, 2, 0. Returns the number of classes formed without
// changing count; unusable input returns count and leaves the boundaries as they were.
int DemTintStyle::SetEqualCountBreaks(const std::int64_t* histogram, int bins, int offset, std::int64_t total) {
  if (total <= 0 || !histogram || bins <= 0 || count < 1 || count > kDemTintMaxClasses) return count;
  int first = 0;
  while (first < bins && histogram[first] <= 0) ++first;
  if (first == bins) return count;
  // Needs no lower limit: the bin at first is known to be filled, so the downward scan stops there
  // at the latest.
  int last = bins - 1;
  while (histogram[last] <= 0) --last;
  boundaries[count] = first - offset;
  boundaries[0] = last - offset;
  std::int64_t running = histogram[first];
  std::int64_t threshold = total / count;
  int remaining = count - 1;
  // With fewer steps between the ends than classes, each filled bin above the first opens a class
  // of its own whatever the threshold. Classes are filled from the bottom, so when bins run out it
  // is the slots just below index 0 that are not written.
  const bool few = (last - first) < count;
  int classes = 1;
  int next = count - 1;
  // Boundary 0 is the top already: a total smaller than the cells counted must not push past it.
  for (int k = first + 1; k <= last && next >= 1; ++k) {
    running += histogram[k];
    if (histogram[k] > 0 && (few || running > threshold)) {
      boundaries[next--] = k - offset;
      ++classes;
      // Shares the cells still left among the classes still open, so one crowded bin does not
      // starve the classes above it. remaining equals next before its decrement, and the loop
      // demands next >= 1, so the divisor is never 0.
      threshold = running + (total - running) / remaining;
      --remaining;
    }
  }
  return classes;
}

// Writes the layout that ParseFieldsV1 reads: count, alpha, n colours, n + 1 boundaries, water
// colour and the two shade settings, 2n + 6 fields or 26 for ten classes.
std::string DemTintStyle::PrintShort(const char* key) const {
  const int n = HeldTintCount(count);
  std::string out = key ? key : "";
  out += '=';
  AppendTintInt(out, count);
  out += ',';
  AppendTintInt(out, alpha);
  for (int i = 0; i < n; ++i) out += ',', AppendTintInt(out, static_cast<int>(colors[i]));
  for (int i = 0; i <= n; ++i) out += ',', AppendTintInt(out, boundaries[i]);
  for (long long v : {static_cast<long long>(static_cast<int>(waterColor)), static_cast<long long>(shadeFactor),
                      static_cast<long long>(shadeScale)}) {
    out += ',';
    AppendTintInt(out, v);
  }
  out += "\r\n";
  return out;
}

// Writes the layout that ParseFieldsV3 reads, without key or line end. Fields 4, 10, 14 and 15 are
// zeros that the reader skips; they hold the places, so dropping one would shift the colours away
// from field 16.
std::string DemTintStyle::PrintFields() const {
  const int n = HeldTintCount(count);
  const int head[16] = {count,         alpha,          shadeFactor, shadeScale,
                        0,             multiply,       frame,       shadeLight,
                        seaColorOn,    inlandColorOn,  0,           static_cast<int>(waterColor),
                        static_cast<int>(inlandColor), static_cast<int>(no5aColor), 0, 0};
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i) out += ',';
    AppendTintInt(out, head[i]);
  }
  for (int i = 0; i < n; ++i) out += ',', AppendTintInt(out, static_cast<int>(colors[i]));
  for (int i = 0; i <= n; ++i) out += ',', AppendTintInt(out, boundaries[i]);
  return out;
}

bool DemTintStyle::ParseFieldsV1(const std::vector<std::string>& fields) {
  const int n = TintFieldCount(fields);
  if (n == 0 || fields.size() < 2) return false;
  // Count and alpha are taken before the length needed for the arrays is checked, unlike in the
  // other two forms, so a false return can leave these two changed.
  count = n;
  alpha = TintField(fields, 1);
  const std::size_t size = fields.size();
  if (size < static_cast<std::size_t>(2 * n + 3)) return false;
  for (int i = 0; i < n; ++i) colors[i] = TintColorField(fields, 2 + i);
  for (int i = 0; i <= n; ++i) boundaries[i] = TintField(fields, n + 2 + i);
  // The last three fields are optional. For ten classes the boundaries end at field 22, so 23
  // fields are enough, and only 26 or more also replace the water colour and shade settings.
  if (size >= static_cast<std::size_t>(2 * n + 6)) {
    waterColor = TintColorField(fields, 2 * n + 3);
    shadeFactor = DemShadeSetting(TintField(fields, 2 * n + 4));
    shadeScale = DemShadeSetting(TintField(fields, 2 * n + 5));
  }
  return true;
}

bool DemTintStyle::ParseFieldsV2(const std::vector<std::string>& fields) {
  const int n = TintFieldCount(fields);
  const std::size_t size = fields.size();
  // For ten classes 26 fields are required: five head fields, colours in 5 to 14 and boundaries in
  // 15 to 25. Nothing is assigned before this check passes.
  if (n == 0 || size < static_cast<std::size_t>(2 * n + 6)) return false;
  count = n;
  alpha = TintField(fields, 1);
  frame = TintField(fields, 2);
  seaColorOn = TintField(fields, 3);
  inlandColorOn = TintField(fields, 4);
  for (int i = 0; i < n; ++i) colors[i] = TintColorField(fields, 5 + i);
  for (int i = 0; i <= n; ++i) boundaries[i] = TintField(fields, n + 5 + i);
  // Each later group is taken only if the list reaches its last field, and otherwise the record
  // keeps what it had. For ten classes that means 30 fields for the colours and shade settings, 36
  // for multiply and 37 for no5aColor.
  if (size >= static_cast<std::size_t>(2 * n + 10)) {
    waterColor = TintColorField(fields, 2 * n + 6);
    inlandColor = TintColorField(fields, 2 * n + 7);
    shadeFactor = DemShadeSetting(TintField(fields, 2 * n + 8));
    shadeScale = DemShadeSetting(TintField(fields, 2 * n + 9));
  }
  // Fields 2n + 10 to 2n + 14 are the legend window's.
  if (size >= static_cast<std::size_t>(2 * n + 16)) multiply = TintField(fields, 2 * n + 15);
  if (size >= static_cast<std::size_t>(2 * n + 17)) no5aColor = TintColorField(fields, 2 * n + 16);
  return true;
}

bool DemTintStyle::ParseFieldsV3(const std::vector<std::string>& fields) {
  const int n = TintFieldCount(fields);
  // The length covers the 16 head fields and both arrays, so a passing list is read whole and a
  // failing one changes nothing.
  if (n == 0 || fields.size() < static_cast<std::size_t>(2 * n + 17)) return false;
  count = n;
  alpha = TintField(fields, 1);
  shadeFactor = DemShadeSetting(TintField(fields, 2));
  shadeScale = DemShadeSetting(TintField(fields, 3));
  multiply = TintField(fields, 5);
  frame = TintField(fields, 6);
  shadeLight = TintField(fields, 7);
  seaColorOn = TintField(fields, 8);
  inlandColorOn = TintField(fields, 9);
  waterColor = TintColorField(fields, 11);
  inlandColor = TintColorField(fields, 12);
  no5aColor = TintColorField(fields, 13);
  for (int i = 0; i < n; ++i) colors[i] = TintColorField(fields, 16 + i);
  for (int i = 0; i <= n; ++i) boundaries[i] = TintField(fields, n + 16 + i);
  return true;
}

// Leaves out anglesStale, hsv and hsl, so a difference in those alone does not make records
// unequal. Colours and boundaries are compared to the full array length, including entries past
// count.
bool operator==(const DemTintStyle& a, const DemTintStyle& b) {
  return a.kind == b.kind && a.unit == b.unit && a.count == b.count && a.alpha == b.alpha &&
         a.shadeFactor == b.shadeFactor && a.shadeScale == b.shadeScale && a.multiply == b.multiply &&
         a.frame == b.frame && a.shadeLight == b.shadeLight && a.seaColorOn == b.seaColorOn &&
         a.inlandColorOn == b.inlandColorOn && a.waterColor == b.waterColor && a.inlandColor == b.inlandColor &&
         a.no5aColor == b.no5aColor && std::equal(std::begin(a.colors), std::end(a.colors), std::begin(b.colors)) &&
         std::equal(std::begin(a.boundaries), std::end(a.boundaries), std::begin(b.boundaries)) &&
         a.minMaxOn == b.minMaxOn && a.minElev == b.minElev && a.maxElev == b.maxElev &&
         a.tileClassCount == b.tileClassCount;
}

// ---- settings files ----

bool ReadDemTintFileLines(const char* path, std::vector<std::string>& lines) {
  lines.clear();
  std::string bytes;
  const FileResult r = ReadWholeFile(path, bytes);
  if (r != FR_SUCCESS) {
    ShowFileError(r, path ? path : "");
    return false;
  }
  // Byte 0x1A is the old DOS end-of-file mark: text after it is ignored. Without one, find gives
  // npos and the minimum falls back to the size.
  const std::size_t end = std::min(bytes.find('\x1A'), bytes.size());
  std::size_t at = 0;
  while (at < end) {
    std::size_t eol = bytes.find('\n', at);
    // A line feed found beyond the mark belongs to ignored text, so the line is cut at end. A last
    // line without a line feed is kept, and a final line feed adds no empty line.
    if (eol == std::string::npos || eol > end) eol = end;
    std::size_t stop = eol;
    if (stop > at && bytes[stop - 1] == '\r') --stop;
    lines.emplace_back(bytes, at, stop - at);
    at = eol + 1;
  }
  return true;
}

bool WriteDemTintFile(const char* path, const std::function<bool(FILE*)>& body) {
  vn::AtomicFileWriter out(path);
  FILE* fp = out.File();
  if (!fp) {
    ShowFileError(FR_CANNOT_OPEN, path ? path : "");
    return false;
  }
  // The order matters: Commit runs only after the body has returned true, so a partly failed write
  // is not committed.
  if (!body(fp) || !out.Commit()) {
    ShowFileError(FR_WRITE_FAILED, path ? path : "");
    return false;
  }
  return true;
}

// Compares only the first four bytes, so the headings with and without a fourth column both match.
bool IsDemTintRowHeading(const std::string& line) { return line.size() >= 4 && strncasecmp(line.c_str(), "# R,", 4) == 0; }

bool SplitDemTintSetting(const std::string& line, std::string& key, std::string& value) {
  // '#' and '=' are never trail bytes of a two-byte character.
  const std::string text = line.substr(0, line.find('#'));
  // Splits at the first '='. "alpha = 128 # note" gives "alpha" and "128"; "alpha =" returns
  // false, so an empty value leaves the loader's setting as it was.
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  key = TrimmedTintText(text.substr(0, eq));
  value = TrimmedTintText(text.substr(eq + 1));
  return !value.empty();
}

// Wants three commas, so a row of three bare numbers is refused. Both outputs are assigned only
// after the third comma is found, which lets callers pass the next free table slot and reuse it
// when a line is skipped.
bool SplitDemTintRow(const std::string& line, COLORREF& color, std::string& value) {
  if (line.empty() || line[0] == '#') return false;
  std::size_t at = 0;
  int rgb[3] = {};
  for (int& c : rgb) {
    const std::size_t comma = line.find(',', at);
    if (comma == std::string::npos) return false;
    c = DemTintInt(line.substr(at, comma - at).c_str());
    at = comma + 1;
  }
  value = TrimmedTintText(line.substr(at));
  color = RGB(static_cast<unsigned>(rgb[0]), static_cast<unsigned>(rgb[1]), static_cast<unsigned>(rgb[2]));
  return true;
}

bool LoadDemTintFile(DemTintStyle& tint, const char* path) {
  std::vector<std::string> lines;
  if (!ReadDemTintFileLines(path, lines)) return false;
  // Stays at -1 until the key is seen, which makes a missing key and a negative value look the
  // same to the check below.
  int shadeFactor = -1;
  int shadeScale = -1;
  bool methodGiven = false;
  int method = 0;
  std::size_t at = 0;
  for (; at < lines.size() && !IsDemTintRowHeading(lines[at]); ++at) {
    std::string key, value;
    if (!SplitDemTintSetting(lines[at], key, value)) continue;
    const int v = DemTintInt(value.c_str());
    const char* k = key.c_str();
    if (strcasecmp(k, "type") == 0) {
      methodGiven = true;
      method = v;
    } else if (strcasecmp(k, "alpha") == 0) {
      tint.alpha = v;
    } else if (strcasecmp(k, "quad") == 0) {
      tint.frame = v;
    } else if (strcasecmp(k, "multi") == 0) {
      tint.multiply = v;
    } else if (strcasecmp(k, "kaisui") == 0) {
      tint.seaColorOn = v;
    } else if (strcasecmp(k, "naisui") == 0) {
      tint.inlandColorOn = v;
    } else if (strcasecmp(k, "shadeLight") == 0) {
      tint.shadeLight = v;
    } else if (strcasecmp(k, "shadeFactor") == 0) {
      shadeFactor = v;
    } else if (strcasecmp(k, "shadeScale") == 0) {
      shadeScale = v;
    }
  }
  const char* refusal = "段彩陰影設定ファイルではありません。"_sj;
  const bool fivea = tint.kind == DEM_TINT_5A;
  // The "type" line separates the kinds: a DEM_TINT_5A record needs it with method 0, and the
  // others refuse a file that has it. SaveDemTintFile writes the line by the same rule.
  if (shadeFactor < 0 || shadeScale < 0 || (fivea && (!methodGiven || method != 0)) || (!fivea && methodGiven)) {
    ShowWarning("%s", refusal);
    return false;
  }
  tint.shadeFactor = DemShadeSetting(shadeFactor);
  tint.shadeScale = DemShadeSetting(shadeScale);

  // The rows go to a table of their own: the record holds 24 colours and 25 boundaries.
  COLORREF rowColors[kDemTintBoundaries] = {};
  int rowValues[kDemTintBoundaries] = {};
  int n = 0;
  for (; at < lines.size() && n < kDemTintBoundaries; ++at) {
    std::string value;
    if (!SplitDemTintRow(lines[at], rowColors[n], value)) continue;
    rowValues[n] = DemTintStyle::ParseUnitValue(tint.unit, value.c_str());
    ++n;
  }
  int classes = tint.count;
  int extra = 0;  // rows after the bottom row
  switch (tint.kind) {
    case DEM_TINT_GENERAL: extra = 1; break;
    case 1:
    case DEM_TINT_GEOTIFF:
    case DEM_TINT_TILES: extra = 0; break;
    case DEM_TINT_5A: extra = 3; break;
    default: extra = -1; break;
  }
  // Takes off the bottom row and the extra rows: ten classes come from 12 rows for
  // DEM_TINT_GENERAL, 14 for DEM_TINT_5A and 11 for the kinds with no extras. An unlisted kind
  // keeps its present count, and the file must then hold at least count + 1 rows.
  if (extra >= 0) classes = n - 1 - extra;
  if (classes < 1 || classes > kDemTintMaxClasses || n < classes + 1) {
    ShowWarning("%s", refusal);
    return false;
  }
  tint.count = classes;
  for (int i = 0; i < classes; ++i) tint.colors[i] = rowColors[i];
  for (int i = 0; i <= classes; ++i) tint.boundaries[i] = rowValues[i];
  // The extra rows are known by their distance from the end, so this order has to match the one
  // SaveDemTintFile writes.
  if (tint.kind == DEM_TINT_GENERAL) {
    tint.waterColor = rowColors[n - 1];
  } else if (tint.kind == DEM_TINT_5A) {
    tint.waterColor = rowColors[n - 3];
    tint.inlandColor = rowColors[n - 2];
    tint.no5aColor = rowColors[n - 1];
  }
  return true;
}

bool SaveDemTintFile(const DemTintStyle& tint, const char* path) {
  return WriteDemTintFile(path, [&](FILE* fp) {
    bool ok = true;
    if (tint.kind == DEM_TINT_5A) ok &= WriteFormatted(fp, "type = %d\t\t# 段彩方法 0:段彩陰影, 1:回帰段彩\r\n"_sj, 0);
    ok &= WriteFormatted(fp, "alpha = %d\t\t# 透明度 0～255\r\n"_sj, tint.alpha);
    ok &= WriteFormatted(fp, "quad  = %d\t\t# 図郭線 0:非表示, 1:表示\r\n"_sj, tint.frame);
    ok &= WriteFormatted(fp, "multi = %d\t\t# 乗算 0:オフ, 1:オン\r\n"_sj, tint.multiply);
    ok &= WriteFormatted(fp, "kaisui = %d\t\t# 海水面の色を使用\r\n"_sj, tint.seaColorOn);
    ok &= WriteFormatted(fp, "naisui = %d\t\t# 内水面の色を使用\r\n"_sj, tint.inlandColorOn);
    ok &= WriteFormatted(fp, "shadeFactor = %d\t\t# 陰影レベル\r\n"_sj, tint.shadeFactor);
    ok &= WriteFormatted(fp, "shadeScale  = %d\t\t# 高さの倍率\r\n"_sj, tint.shadeScale);
    ok &= WriteFormatted(fp, "shadeLight  = %d\t\t# 明暗を強くする\r\n"_sj, tint.shadeLight);
    ok &= WriteFormatted(fp, "\r\n%s%s%s", kDemTintDashLine, "# R, G, B, 分割値\r\n"_sj, kDemTintDashLine);
    const int n = HeldTintCount(tint.count);
    // Folds each row's result into ok by reference, so one failed row makes the whole body return
    // false.
    auto row = [&](COLORREF c, const std::string& text) {
      ok &= WriteFormatted(fp, "%3d, %3d, %3d, %s\r\n", GetRValue(c), GetGValue(c), GetBValue(c), text.c_str());
    };
    for (int i = 0; i < n; ++i) row(tint.colors[i], tint.FormatClassValue(i));
    // The bottom boundary has no class below it, so its colour columns are only filler.
    row(0, tint.FormatClassValue(n));
    if (tint.kind == DEM_TINT_GENERAL) {
      row(tint.waterColor, "水部の色"_sj);
    } else if (tint.kind == DEM_TINT_5A) {
      row(tint.waterColor, "海水面の色"_sj);
      row(tint.inlandColor, "内水面の色"_sj);
      row(tint.no5aColor, "5Aなしの色"_sj);
    }
    return ok;
  });
}

// ---- the elevation-tile form ----

const char* DemTintCutMessage() { return "分類数が20を超えるため、20分類に切り詰めました。"_sj; }

// Lowers the counts only. The colours and boundaries past the limit stay in the arrays, and the
// boundary at the new count becomes the bottom one.
bool CutDemTintToDialogClasses(DemTintStyle& tint) {
  bool cut = false;
  if (tint.count > kDemTintDialogClasses) {
    tint.count = kDemTintDialogClasses;
    cut = true;
  }
  if (tint.tileClassCount > kDemTintDialogClasses) {
    tint.tileClassCount = kDemTintDialogClasses;
    cut = true;
  }
  return cut;
}

// Collects everything in locals and writes to tint only after the last check, so a refused file
// leaves the record as it was. Boundaries are not touched, because this form has no value column.
bool LoadDemTileTintFile(DemTintStyle& tint, const char* path) {
  std::vector<std::string> lines;
  if (!ReadDemTintFileLines(path, lines)) return false;
  constexpr int kAbsent = -999900;
  int shadeFactor = -1;
  int shadeScale = -1;
  int setMinMax = 0;
  int minElev = kAbsent;
  int maxElev = kAbsent;
  // Presence has its own flag, so a file may give any number, even the one used for absent. The
  // limits are demanded only when setMinMax is 1.
  bool minGiven = false;
  bool maxGiven = false;
  std::size_t at = 0;
  for (; at < lines.size() && !IsDemTintRowHeading(lines[at]); ++at) {
    std::string key, value;
    if (!SplitDemTintSetting(lines[at], key, value)) continue;
    const int v = DemTintInt(value.c_str());
    const char* k = key.c_str();
    if (strcasecmp(k, "shadeFactor") == 0) {
      shadeFactor = v;
    } else if (strcasecmp(k, "shadeScale") == 0) {
      shadeScale = v;
    } else if (strcasecmp(k, "setMinMax") == 0) {
      setMinMax = v;
    } else if (strcasecmp(k, "minElev") == 0) {
      minElev = v;
      minGiven = true;
    } else if (strcasecmp(k, "maxElev") == 0) {
      maxElev = v;
      maxGiven = true;
    }
  }
  const char* refusal = "段彩陰影設定ファイルではありません。"_sj;
  if (shadeFactor < 0 || shadeScale < 0 || (setMinMax == 1 && (!minGiven || !maxGiven))) {
    ShowWarning("%s", refusal);
    return false;
  }
  COLORREF colors[kDemTintDialogClasses] = {};
  int n = 0;
  bool more = false;
  // Steps over the heading first. Without a heading, at is already past the last line, the loop
  // does not run and the row check refuses the file.
  for (++at; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    if (SplitCsvToStrings(line.c_str(), fields) < 3) continue;
    // Tested after the line has proved to be a colour row, so comments or blank lines after the
    // last permitted class do not raise the warning.
    if (n == kDemTintDialogClasses) {
      more = true;
      break;
    }
    unsigned rgb[3];
    // Wraps into a byte instead of clamping: 300 gives 44, and -1 gives 255 because the cast to
    // unsigned comes before the remainder.
    for (int i = 0; i < 3; ++i) rgb[i] = static_cast<unsigned>(DemTintInt(TrimmedTintText(fields[i]).c_str())) % 256u;
    colors[n++] = RGB(rgb[0], rgb[1], rgb[2]);
  }
  if (n < 2) {
    ShowWarning("%s", refusal);
    return false;
  }
  tint.count = tint.tileClassCount = n;
  for (int i = 0; i < n; ++i) tint.colors[i] = colors[i];
  tint.shadeFactor = DemShadeSetting(shadeFactor);
  tint.shadeScale = DemShadeSetting(shadeScale);
  tint.minMaxOn = setMinMax;
  tint.minElev = minElev;
  tint.maxElev = maxElev;
  // Surplus rows are a warning, not a failure: the record is already filled with the first
  // kDemTintDialogClasses colours.
  if (more) ShowWarning("%s", DemTintCutMessage());
  return true;
}

bool SaveDemTileTintFile(const DemTintStyle& tint, const char* path) {
  return WriteDemTintFile(path, [&](FILE* fp) {
    bool ok = true;
    ok &= WriteFormatted(fp, "shadeFactor = %d\t\t# 陰影レベル\r\n"_sj, tint.shadeFactor);
    ok &= WriteFormatted(fp, "shadeScale  = %d\t\t# 高さの倍率\r\n"_sj, tint.shadeScale);
    ok &= WriteFormatted(fp, "setMinMax   = %d\t\t# 最大値・最小値を設定する\r\n"_sj, tint.minMaxOn);
    ok &= WriteFormatted(fp, "minElev = %d\t\t# 最小値（cm単位）\r\n"_sj, tint.minElev);
    ok &= WriteFormatted(fp, "maxElev = %d\t\t# 最大値（cm単位）\r\n"_sj, tint.maxElev);
    ok &= WriteFormatted(fp, "\r\n%s# R, G, B\r\n%s", kDemTintDashLine, kDemTintDashLine);
    // Counts by tileClassCount rather than count, and writes no bottom row, so here each row is
    // one class.
    const int n = HeldTintCount(tint.tileClassCount);
    for (int i = 0; i < n; ++i) {
      const COLORREF c = tint.colors[i];
      ok &= WriteFormatted(fp, "%3d, %3d, %3d\r\n", GetRValue(c), GetGValue(c), GetBValue(c));
    }
    return ok;
  });
}
