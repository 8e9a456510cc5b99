/*
 * Fills a ranking record with defaults, converts it to and from comma-separated work-file fields,
 * and makes and checks class limits. PrintFields and ParseFieldsV2 are a pair whose field order
 * must change together; ParseFields and ParseFieldsV1 read two other layouts. The parsers check
 * the field count and the entry count before they store anything, so a refused line leaves the
 * record as it was. Class limits run downwards: breaks[0] is the top, breaks[count] the bottom,
 * and class i lies between breaks[i] and breaks[i + 1].
 */
#include "styling/RankStyle.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/CLocaleNumber.h"
#include "platform/Sjis.h"
#include "util/ColorSpace.h"
#include "util/text/Csv.h"
#include "util/text/TextUtil.h"

namespace {

// A field as a decimal integer, clamped to the int range; 0 when it is not a number.
int RankFieldInt(const char* text) {
  if (!text) return 0;
  errno = 0;
  const long long v = std::strtoll(text, nullptr, 10);
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

double RankFieldReal(const char* text) { return text ? vn::StrtodC(text, nullptr) : 0.0; }

// A text stored into a fixed field: cut at a character boundary, the rest of the field cleared.
void SetRankText(char* dest, std::size_t size, const char* text) {
  std::memset(dest, 0, size);
  CopyTruncatedMbcs(dest, text ? text : "", static_cast<int>(size - 1));
}

std::string RankText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// The digits after the point a format can be built with.
int RankFormatDecimals(int decimals) { return std::clamp(decimals, 0, 10); }

void AppendRankInt(std::string& out, long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld,", v);
  out += buf;
}

void AppendRankReal(std::string& out, double v, int decimals) {
  // Large enough for any double: a sign, 309 digits, the point, 10 decimals, the comma and the
  // terminator come to 323 bytes.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f,", RankFormatDecimals(decimals), v);
  out += buf;
}

// CR LF as the two characters backslash and "n", so that a text stays on its line; a trail byte 0x5C of a
// two-byte character is left alone.
std::string RankEscapeLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A lead byte and its trail byte are copied as a pair; a lead byte at the very end has no
    // partner and is copied alone.
    if (vn::IsLeadByte(c) && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // Just the CR LF pair is replaced; a lone CR or LF stays as it is.
      out += "\\n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string RankUnescapeLineBreaks(const char* text) {
  std::string out;
  const std::size_t n = std::strlen(text);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Has to skip pairs just as the escaping does: in the bytes 0x95 0x5C 'n' the 0x5C is a trail
    // byte, and reading it as a backslash would split the character and insert a line break.
    if (vn::IsLeadByte(c) && i + 1 < n) {
      out += text[i];
      out += text[++i];
    } else if (c == '\\' && i + 1 < n && text[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void AppendRankCsvText(std::string& out, const std::string& text) {
  out += CsvFieldText(text.c_str());
  out += ',';
}

}  // namespace

void RankStyle::Init(bool polygon) {
  // Zeroes the record as raw memory, so its members must stay plain data; a std::string or vector
  // among them would be corrupted.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  method = RANK_CLASS_BREAKS;
  source = 0;
  // -1 marks an item as unset because 0 is a real item number, one that ConvertUniqueValues treats
  // as an integer.
  item1 = -1;
  item2 = -1;
  for (int& item : items) item = -1;
  count = 10;
  style = polygon ? 0 : 1;
  boundaryColor = 0xA0A0A0;
  boundaryStyle = 1;
  alpha = 255;
  unmatch = 0;
  // The ramp fills ten colours to match the count of 10 above; the limits stay 0 until they are
  // set.
  MakeColorRamp(0x6060FF, 0xE0E080, 10, colors);
}

void RankStyle::ConvertUniqueValues(int key, bool polygon) {
  if (key != 1 && key != 2) return;
  const int item = key == 1 ? item1 : item2;
  // The item number decides the type, and the same number can differ by layer kind: item 12 is an
  // integer for polygons and a real otherwise. Items not listed stay text and need no conversion.
  int kind = RANK_VALUE_TEXT;
  if (polygon) {
    if (item == 0 || (item >= 10 && item <= 13)) kind = RANK_VALUE_INTEGER;
    if (item == 14 || item == 15) kind = RANK_VALUE_REAL;
  } else {
    if (item == 0 || item == 10 || item == 11) kind = RANK_VALUE_INTEGER;
    if (item == 12) kind = RANK_VALUE_REAL;
  }
  valueKind[key - 1] = kind;
  if (kind == RANK_VALUE_TEXT) return;
  char (*texts)[kRankTextBytes] = key == 1 ? values1 : values2;
  const int n = count < 0 ? 0 : (count > kRankMaxValues ? kRankMaxValues : count);
  for (int i = 0; i < n; ++i) {
    // Works on a copy with a forced terminator, so a completely filled field can be parsed and the
    // stored text is not touched. Text that is not a number gives 0.
    char text[kRankTextBytes];
    std::memcpy(text, texts[i], sizeof text);
    text[kRankTextBytes - 1] = '\0';
    if (kind == RANK_VALUE_INTEGER) {
      intValues[key - 1][i] = static_cast<int>(std::strtol(text, nullptr, 10));
    } else {
      realValues[key - 1][i] = vn::StrtodC(text, nullptr);
    }
  }
}

// ---- Work-file forms -----------------------------------------------------------------------------------------

std::string RankStyle::PrintFields() const {
  // The method printed first here is field 5 for ParseFieldsV2, so the finished line needs five
  // fields in front of this text.
  std::string out;
  for (long long v : {method, source, item1, item2, items[0], items[1], items[2], items[3], count, style})
    AppendRankInt(out, v);
  AppendRankInt(out, static_cast<long long>(boundaryColor));
  for (long long v : {boundaryStyle, alpha, unmatch, decimals}) AppendRankInt(out, v);
  AppendRankCsvText(out, RankText(title, sizeof title));
  // Placeholders for fields 21-24, which ParseFieldsV2 skips; they keep the entries starting at
  // field 25.
  for (int i = 0; i < 4; ++i) AppendRankInt(out, 0);
  if (method == RANK_UNIQUE_VALUES) {
    const int n = std::clamp(count, 0, kRankMaxValues);
    for (int i = 0; i < n; ++i) {
      AppendRankInt(out, static_cast<long long>(colors[i]));
      AppendRankInt(out, styles[i]);
      AppendRankInt(out, static_cast<long long>(boundaryColors[i]));
      AppendRankInt(out, boundaryStyles[i]);
      AppendRankCsvText(out, RankEscapeLineBreaks(RankText(legendTexts[i], kRankTextBytes)));
      AppendRankCsvText(out, RankEscapeLineBreaks(RankText(values1[i], kRankTextBytes)));
      AppendRankCsvText(out, RankEscapeLineBreaks(RankText(values2[i], kRankTextBytes)));
    }
  } else {
    const int n = std::clamp(count, 0, kRankMaxClasses);
    for (int i = 0; i < n; ++i) {
      AppendRankInt(out, static_cast<long long>(colors[i]));
      AppendRankReal(out, breaks[i], decimals);
    }
    // n classes need n + 1 limits, so the bottom one follows the loop without a colour.
    AppendRankReal(out, breaks[n], decimals);
    AppendRankCsvText(out, RankText(unit, sizeof unit));
  }
  return out;
}

bool RankStyle::ParseFieldsV2(int n, const char* const* f) {
  // Guarantees that the fixed fields 0-24 exist before they are read.
  if (n <= 24) return false;
  const int m = RankFieldInt(f[5]);
  const int c = RankFieldInt(f[13]);
  // The count is checked before it is used to index anything.
  if (m == RANK_CLASS_BREAKS) {
    // 25 fixed fields, a colour and a limit per class, then the bottom limit and the unit: 10
    // classes need 47 fields.
    if (c < 1 || c > kRankMaxClasses || n < 2 * c + 27) return false;
  } else if (m == RANK_UNIQUE_VALUES) {
    // Seven fields per value after the 25 fixed ones, so 2 values need 39; no values at all is
    // allowed.
    if (c < 0 || c > kRankMaxValues || n < 7 * c + 25) return false;
  } else {
    return false;
  }
  method = m;
  source = RankFieldInt(f[6]);
  item1 = RankFieldInt(f[7]);
  item2 = RankFieldInt(f[8]);
  for (int i = 0; i < 4; ++i) items[i] = RankFieldInt(f[9 + i]);
  count = c;
  style = RankFieldInt(f[14]);
  boundaryColor = static_cast<COLORREF>(RankFieldInt(f[15]));
  boundaryStyle = RankFieldInt(f[16]);
  alpha = RankFieldInt(f[17]);
  unmatch = RankFieldInt(f[18]);
  decimals = RankFieldInt(f[19]);
  SetRankText(title, sizeof title, f[20]);
  int at = 25;
  if (method == RANK_CLASS_BREAKS) {
    for (int i = 0; i < count; ++i) {
      colors[i] = static_cast<COLORREF>(RankFieldInt(f[at++]));
      breaks[i] = RankFieldReal(f[at++]);
    }
    breaks[count] = RankFieldReal(f[at++]);
    SetRankText(unit, sizeof unit, f[at]);
    for (int i = 0; i < count; ++i) {
      // The line stores one style and border for the whole ranking, which are copied to the
      // per-class arrays.
      styles[i] = style;
      boundaryColors[i] = boundaryColor;
      boundaryStyles[i] = boundaryStyle;
    }
  } else {
    for (int i = 0; i < count; ++i) {
      colors[i] = static_cast<COLORREF>(RankFieldInt(f[at++]));
      styles[i] = RankFieldInt(f[at++]);
      boundaryColors[i] = static_cast<COLORREF>(RankFieldInt(f[at++]));
      boundaryStyles[i] = RankFieldInt(f[at++]);
      // The legend text comes before the two values, in the order PrintFields writes them.
      SetRankText(legendTexts[i], kRankTextBytes, RankUnescapeLineBreaks(f[at++]).c_str());
      SetRankText(values1[i], kRankTextBytes, RankUnescapeLineBreaks(f[at++]).c_str());
      SetRankText(values2[i], kRankTextBytes, RankUnescapeLineBreaks(f[at++]).c_str());
    }
  }
  return true;
}

bool RankStyle::ParseFields(int n, const char* const* f) {
  if (n <= 11) return false;
  const int m = RankFieldInt(f[0]);
  const int c = RankFieldInt(f[3]);
  if (m == RANK_CLASS_BREAKS) {
    // The entries start at field 16 here: 2c fields for the classes, then the bottom limit and the
    // unit. A value takes 6 fields, as this layout has no legend text.
    if (c < 1 || c > kRankMaxClasses || n < 2 * c + 18) return false;
  } else if (m == RANK_UNIQUE_VALUES) {
    if (c < 0 || c > kRankMaxValues || n < 6 * c + 16) return false;
  } else {
    return false;
  }
  // This layout has no title and no items[], so those members keep what the record held.
  method = m;
  source = RankFieldInt(f[1]);
  item1 = RankFieldInt(f[2]);
  count = c;
  decimals = RankFieldInt(f[4]);
  style = RankFieldInt(f[5]);
  alpha = RankFieldInt(f[6]);
  // Fields 7-11 are the legend window's state and place.
  if (n > 12) item2 = RankFieldInt(f[12]);
  if (n > 13) boundaryColor = static_cast<COLORREF>(RankFieldInt(f[13]));
  if (n > 14) boundaryStyle = RankFieldInt(f[14]);
  if (n > 15) unmatch = RankFieldInt(f[15]);
  int at = 16;
  if (method == RANK_CLASS_BREAKS) {
    for (int i = 0; i < count; ++i) {
      colors[i] = static_cast<COLORREF>(RankFieldInt(f[at++]));
      breaks[i] = RankFieldReal(f[at++]);
      styles[i] = style;
      boundaryColors[i] = boundaryColor;
      boundaryStyles[i] = boundaryStyle;
    }
    breaks[count] = RankFieldReal(f[at++]);
    SetRankText(unit, sizeof unit, f[at]);
  } else {
    for (int i = 0; i < count; ++i) {
      colors[i] = static_cast<COLORREF>(RankFieldInt(f[at++]));
      styles[i] = RankFieldInt(f[at++]);
      boundaryColors[i] = static_cast<COLORREF>(RankFieldInt(f[at++]));
      boundaryStyles[i] = RankFieldInt(f[at++]);
      const char* v1 = f[at++];
      const char* v2 = f[at++];
      SetRankText(values1[i], kRankTextBytes, v1);
      SetRankText(values2[i], kRankTextBytes, v2);
      // The legend text is made from the two values: "A" and "B" give "A B", and an empty second
      // value adds no trailing space.
      std::string legend = v1;
      if (*v2) legend += std::string(" ") + v2;
      SetRankText(legendTexts[i], kRankTextBytes, legend.c_str());
    }
  }
  return true;
}

bool RankStyle::ParseFieldsV1(int n, const char* const* f, bool polygon) {
  if (n < 26) return false;
  const int c = RankFieldInt(f[1]);
  // The line holds ten classes.
  if (c < 1 || c > 10) return false;
  // A 27th field means that a style stands after the decimals and shifts the rest by one; without
  // it the record's present style is used.
  const bool styled = n >= 27;
  int at = 2;
  method = RANK_CLASS_BREAKS;
  source = 1;
  item1 = RankFieldInt(f[0]);
  count = c;
  decimals = RankFieldInt(f[at++]);
  const int lineStyle = styled ? RankFieldInt(f[at++]) : style;
  style = polygon ? 0 : lineStyle;
  const int lineAlpha = RankFieldInt(f[at++]);
  // The opacity counts for polygons and from 10 up: 128 is kept, while 5, or any value on another
  // layer kind, becomes 255.
  alpha = polygon && lineAlpha >= 10 ? lineAlpha : 255;
  // The ten colours and eleven limits are read whatever the count is, because the unit's position
  // depends on the full slots.
  for (int i = 0; i < 10; ++i) colors[i] = static_cast<COLORREF>(RankFieldInt(f[at++]));
  for (int i = 0; i < 11; ++i) breaks[i] = RankFieldReal(f[at++]);
  SetRankText(unit, sizeof unit, f[at]);
  for (int i = 0; i < 10; ++i) {
    styles[i] = style;
    boundaryColors[i] = boundaryColor;
    boundaryStyles[i] = boundaryStyle;
  }
  return true;
}

// ---- Class breaks ---------------------------------------------------------------------------------------------

void MakeEqualIntervalBreaks(double minimum, double maximum, int count, int decimals, double* breaks) {
  count = std::clamp(count, 1, kRankMaxClasses);
  const double top = std::ceil(maximum);
  const double bottom = std::floor(minimum);
  // Prints and re-reads the limit so that the stored number equals its displayed text: 0 to 10 in
  // three classes with one decimal gives 10.0, 6.7, 3.3 and 0.0.
  auto printed = [&](double v) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", RankFormatDecimals(decimals), v);
    return vn::StrtodC(buf, nullptr);
  };
  breaks[0] = printed(top);
  // Computed from the top for each i instead of by repeated subtraction, so rounding errors do not
  // add up. The caller's array needs count + 1 places.
  for (int i = 1; i < count; ++i) breaks[i] = printed(top - static_cast<double>(i) / count * (top - bottom));
  breaks[count] = printed(bottom);
}

const char* CheckClassBreakOrder(const double* breaks, int count) {
  // The top two limits may be equal, but below them the values must strictly fall: 10, 10, 5
  // passes and 10, 5, 5 fails. A null result means the order is valid; otherwise the message to
  // show is returned.
  bool ok = count < 1 || breaks[1] <= breaks[0];
  for (int i = 1; ok && i < count; ++i) ok = breaks[i + 1] < breaks[i];
  return ok ? nullptr : "分類区分の値の大小が不正です。"_sj;
}
