/*
 * Moves the interval tint record between memory and two text forms: a comma-separated line, and a
 * settings file of key lines followed by colour rows. Class i has colors[i] and runs from
 * boundaries[i] down to boundaries[i + 1], so n classes need n + 1 boundaries. PrintLine and
 * ParseFields share one field layout, and the load and save functions one row order, so each pair
 * has to change together. SetDefaults leaves the boundaries at 0; ComputeBreaks fills them from
 * top, interval and count.
 */
#include "styling/DemIntervalTintStyle.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/Sjis.h"
#include "styling/DemTintStyle.h"
#include "util/Messages.h"
#include "util/text/TextUtil.h"

namespace {

const COLORREF kIntervalDefaultColors[10] = {0x105985, 0x127098, 0x1489AB, 0x12A8C2, 0x13C8D7,
                                             0x12C29F, 0x10AF68, 0x0E9C3D, 0x189218, 0x238312};

// Bounds the loops that trust count, a plain public field: 40 gives 23 and -1 gives 0, so index n
// still falls inside the 24 boundaries.
int HeldIntervalCount(int count) { return std::clamp(count, 0, kDemIntervalMaxClasses); }

int IntervalField(const std::vector<std::string>& fields, std::size_t i) { return DemTintInt(fields[i].c_str()); }

// Metres as the files write them, read back in tenths.
int IntervalTenths(const char* text) { return DemTintRound(std::strtod(text, nullptr) * 10.0); }

const char* const kIntervalDashLine = "#-----------------------------\r\n";

}  // namespace

// Clears the colours past the tenth and the boundaries too, because the defaulted operator==
// compares whole arrays and leftovers would make two default records differ.
void DemIntervalTintStyle::SetDefaults() {
  top = 100;
  interval = 10;
  count = 10;
  alpha = 255;
  multiply = 0;
  frame = 0;
  waterColor = 0xFFC896;
  for (int i = 0; i < kDemIntervalColors; ++i) colors[i] = i < 10 ? kIntervalDefaultColors[i] : 0;
  for (int& b : boundaries) b = 0;
}

std::string DemIntervalTintStyle::FormatClassValue(int i) const {
  if (i < 0 || i >= kDemIntervalBoundaries) return std::string();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%0.1f", boundaries[i] / 10.0);
  return buf;
}

// Fills entries 0 to n and leaves later ones as they were. Top 100, interval 10 and count 10 give
// 100, 90 and so on to 0, that is 10.0 m down to 0.0 m.
void DemIntervalTintStyle::ComputeBreaks() {
  const int n = HeldIntervalCount(count);
  for (int i = 0; i <= n; ++i) {
    // Wide, so that a far-off top or interval cannot overflow.
    boundaries[i] = DemTintRound(static_cast<double>(top) - static_cast<double>(i) * interval);
  }
}

// Writes 16 head fields, n colours and n + 1 boundaries, 2n + 17 in all: for 10 classes the
// colours are fields 16 to 25 and the boundaries 26 to 36.
std::string DemIntervalTintStyle::PrintLine(const char* key, int legendState, const RECT& legendRect) const {
  const int n = HeldIntervalCount(count);
  const int head[16] = {legendState, legendRect.left, legendRect.top, legendRect.right, legendRect.bottom,
                        top, interval, count, alpha, multiply, frame, static_cast<int>(waterColor), 0, 0, 0, 0};
  std::string out = key ? key : "";
  out += '=';
  char buf[32];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(buf, sizeof buf, i ? ",%d" : "%d", head[i]);
    out += buf;
  }
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, ",%d", static_cast<int>(colors[i]));
    out += buf;
  }
  for (int i = 0; i <= n; ++i) {
    std::snprintf(buf, sizeof buf, ",%d", boundaries[i]);
    out += buf;
  }
  out += "\r\n";
  return out;
}

bool DemIntervalTintStyle::ParseFields(const std::vector<std::string>& fields) {
  if (fields.size() < 12) return false;
  const int n = IntervalField(fields, 7);
  // The count decides where the boundaries start, so it is checked together with the length before
  // the first assignment; a false return leaves the record unchanged. Ten classes need 37 fields.
  if (n < 1 || n > kDemIntervalMaxClasses || fields.size() < static_cast<std::size_t>(2 * n + 17)) return false;
  top = IntervalField(fields, 5);
  interval = IntervalField(fields, 6);
  count = n;
  alpha = IntervalField(fields, 8);
  multiply = IntervalField(fields, 9);
  frame = IntervalField(fields, 10);
  waterColor = static_cast<COLORREF>(IntervalField(fields, 11));
  for (int i = 0; i < n; ++i) colors[i] = static_cast<COLORREF>(IntervalField(fields, 16 + i));
  for (int i = 0; i <= n; ++i) boundaries[i] = IntervalField(fields, n + 16 + i);
  return true;
}

bool LoadDemIntervalTintFile(DemIntervalTintStyle& tint, const char* path) {
  std::vector<std::string> lines;
  if (!ReadDemTintFileLines(path, lines)) return false;
  const char* refusal = "段彩設定ファイルではありません。"_sj;
  // Without an "elev" or "inter" line the file is not one of ours either.
  int top = 0;
  int interval = 0;
  std::size_t at = 0;
  for (; at < lines.size() && !IsDemTintRowHeading(lines[at]); ++at) {
    std::string key, value;
    if (!SplitDemTintSetting(lines[at], key, value)) continue;
    const char* k = key.c_str();
    if (strcasecmp(k, "elev") == 0) {
      top = IntervalTenths(value.c_str());
      tint.top = top;
    } else if (strcasecmp(k, "inter") == 0) {
      interval = IntervalTenths(value.c_str());
      tint.interval = interval;
    } else if (strcasecmp(k, "alpha") == 0) {
      tint.alpha = DemTintInt(value.c_str());
    } else if (strcasecmp(k, "multi") == 0) {
      tint.multiply = DemTintInt(value.c_str());
    } else if (strcasecmp(k, "quad") == 0) {
      tint.frame = DemTintInt(value.c_str());
    }
  }
  // The locals start at 0, so a missing line and a value that rounds to 0 tenths are refused
  // alike.
  if (top == 0 || interval == 0) {
    ShowWarning("%s", refusal);
    return false;
  }
  COLORREF rowColors[kDemIntervalMaxClasses] = {};
  int rowValues[kDemIntervalMaxClasses] = {};
  int n = 0;
  for (; at < lines.size() && n < kDemIntervalMaxClasses; ++at) {
    std::string value;
    if (!SplitDemTintRow(lines[at], rowColors[n], value)) continue;
    rowValues[n] = IntervalTenths(value.c_str());
    ++n;
  }
  if (n < 3) {
    ShowWarning("%s", refusal);
    return false;
  }
  // The last two rows are not classes: first the bottom boundary, whose colour is unused, then the
  // water colour, whose text is unused. Twelve rows give count 10, boundaries from rows 0 to 10
  // and water from row 11.
  tint.count = n - 2;
  for (int i = 0; i < tint.count; ++i) tint.colors[i] = rowColors[i];
  for (int i = 0; i <= tint.count; ++i) tint.boundaries[i] = rowValues[i];
  tint.waterColor = rowColors[n - 1];
  return true;
}

bool SaveDemIntervalTintFile(const DemIntervalTintStyle& tint, const char* path) {
  return WriteDemTintFile(path, [&](FILE* fp) {
    bool ok = true;
    ok &= WriteFormatted(fp, "elev  = %.1f\t\t# 最高標高値（m）\r\n"_sj, tint.top / 10.0);
    ok &= WriteFormatted(fp, "inter = %.1f\t\t# 分類間隔（m）\r\n"_sj, tint.interval / 10.0);
    ok &= WriteFormatted(fp, "alpha = %d\t\t# 透明度 0～255\r\n"_sj, tint.alpha);
    ok &= WriteFormatted(fp, "multi = %d\t\t# 乗算 0:OFF, 1:ON\r\n"_sj, tint.multiply);
    ok &= WriteFormatted(fp, "quad  = %d\t\t# 図郭線 0:非表示, 1:表示\r\n"_sj, tint.frame);
    ok &= WriteFormatted(fp, "\r\n%s%s%s", kIntervalDashLine, "# R, G, B, 分割値\r\n"_sj, kIntervalDashLine);
    const int n = HeldIntervalCount(tint.count);
    // One row more than there are classes: row n carries the bottom boundary, with black filling
    // its colour columns.
    for (int i = 0; i <= n; ++i) {
      const COLORREF c = i < n ? tint.colors[i] : 0;
      ok &= WriteFormatted(fp, "%3d, %3d, %3d, %.1f\r\n", GetRValue(c), GetGValue(c), GetBValue(c),
                           tint.boundaries[i] / 10.0);
    }
    const COLORREF w = tint.waterColor;
    ok &= WriteFormatted(fp, "%3d, %3d, %3d, %s\r\n", GetRValue(w), GetGValue(w), GetBValue(w), "水部の色"_sj);
    return ok;
  });
}
