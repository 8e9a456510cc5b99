/*
 * Cuts, trims, parses, formats, escapes and converts texts, mostly held as CP932 bytes. Where a
 * byte test could mistake the second byte of a character for one of its own, the code walks from
 * the start in steps of one or two bytes. Decimal numbers take two routes: ParseDecimal tries two
 * readers built on exact integers before from_chars, while the text and field readers hand a
 * terminated copy to StrtodC. JSON output is a chain in which a key is written as a string, and a
 * string is escaped, converted to UTF-8 and then written. Apart from constant tables nothing is
 * shared between calls.
 */
#include "util/text/TextUtil.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/CLocaleNumber.h"
#include "platform/Sjis.h"

namespace {

bool IsLead(char c) { return vn::IsLeadByte(static_cast<unsigned char>(c)); }

bool IsTrailingBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Narrower than the trailing set: a CR or LF at the front of a text stays.
bool IsLeadingBlank(char c) { return c == ' ' || c == '\t'; }

constexpr std::size_t kThousandsLimit = 111;
constexpr int kDoubleFieldLimit = 1023;
// What ParseNumberText returns for null, blank or overlong text, so that it differs from a real 0.
constexpr double kNoNumber = 1e-12;

// One-byte forms of the katakana 0x8340-0x8396: base byte and voiced (0xDE) or semi-voiced (0xDF) mark;
// 0 where there is none.
struct HalfKana {
  unsigned char base;
  unsigned char mark;
};
constexpr HalfKana kKatakana[] = {
    {0xA7, 0x00}, {0xB1, 0x00}, {0xA8, 0x00}, {0xB2, 0x00}, {0xA9, 0x00}, {0xB3, 0x00}, {0xAA, 0x00}, {0xB4, 0x00},  // ァアィイゥウェエ
    {0xAB, 0x00}, {0xB5, 0x00}, {0xB6, 0x00}, {0xB6, 0xDE}, {0xB7, 0x00}, {0xB7, 0xDE}, {0xB8, 0x00}, {0xB8, 0xDE},  // ォオカガキギクグ
    {0xB9, 0x00}, {0xB9, 0xDE}, {0xBA, 0x00}, {0xBA, 0xDE}, {0xBB, 0x00}, {0xBB, 0xDE}, {0xBC, 0x00}, {0xBC, 0xDE},  // ケゲコゴサザシジ
    {0xBD, 0x00}, {0xBD, 0xDE}, {0xBE, 0x00}, {0xBE, 0xDE}, {0xBF, 0x00}, {0xBF, 0xDE}, {0xC0, 0x00}, {0xC0, 0xDE},  // スズセゼソゾタダ
    {0xC1, 0x00}, {0xC1, 0xDE}, {0xAF, 0x00}, {0xC2, 0x00}, {0xC2, 0xDE}, {0xC3, 0x00}, {0xC3, 0xDE}, {0xC4, 0x00},  // チヂッツヅテデト
    {0xC4, 0xDE}, {0xC5, 0x00}, {0xC6, 0x00}, {0xC7, 0x00}, {0xC8, 0x00}, {0xC9, 0x00}, {0xCA, 0x00}, {0xCA, 0xDE},  // ドナニヌネノハバ
    {0xCA, 0xDF}, {0xCB, 0x00}, {0xCB, 0xDE}, {0xCB, 0xDF}, {0xCC, 0x00}, {0xCC, 0xDE}, {0xCC, 0xDF}, {0xCD, 0x00},  // パヒビピフブプヘ
    {0xCD, 0xDE}, {0xCD, 0xDF}, {0xCE, 0x00}, {0xCE, 0xDE}, {0xCE, 0xDF}, {0xCF, 0x00}, {0xD0, 0x00}, {0x00, 0x00},  // ベペホボポマミ(0x837F unused)
    {0xD1, 0x00}, {0xD2, 0x00}, {0xD3, 0x00}, {0xAC, 0x00}, {0xD4, 0x00}, {0xAD, 0x00}, {0xD5, 0x00}, {0xAE, 0x00},  // ムメモャヤュユョ
    {0xD6, 0x00}, {0xD7, 0x00}, {0xD8, 0x00}, {0xD9, 0x00}, {0xDA, 0x00}, {0xDB, 0x00}, {0x00, 0x00}, {0xDC, 0x00},  // ヨラリルレロヮワ
    {0x00, 0x00}, {0x00, 0x00}, {0xA6, 0x00}, {0xDD, 0x00}, {0xB3, 0xDE}, {0x00, 0x00}, {0x00, 0x00},                // ヰヱヲンヴヵヶ
};
constexpr unsigned kKatakanaFirst = 0x8340;
constexpr unsigned kKatakanaLast = 0x8396;
// Hiragana ぁ-み and む-ん line up with katakana ァ-ミ and ム-ン; the katakana row skips 0x837F.
constexpr unsigned kHiraganaFirst = 0x829F;
constexpr unsigned kHiraganaMu = 0x82DE;
constexpr unsigned kHiraganaLast = 0x82F1;

// Full-width symbols of row 0x81 that have a one-byte form.
struct SymbolForm {
  unsigned short code;
  unsigned char single;
};
constexpr SymbolForm kSymbols[] = {
    {0x8140, ' '},  {0x8141, 0xA4}, {0x8142, 0xA1}, {0x8143, ','},  {0x8144, '.'},  {0x8145, 0xA5},
    {0x8146, ':'},  {0x8147, ';'},  {0x8148, '?'},  {0x8149, '!'},  {0x814A, 0xDE}, {0x814B, 0xDF},
    {0x814D, '`'},  {0x814F, '^'},  {0x8151, '_'},  {0x815B, 0xB0}, {0x815E, '/'},  {0x815F, '\\'},
    {0x8160, '~'},  {0x8162, '|'},  {0x8169, '('},  {0x816A, ')'},  {0x816D, '['},  {0x816E, ']'},
    {0x816F, '{'},  {0x8170, '}'},  {0x8175, 0xA2}, {0x8176, 0xA3}, {0x817B, '+'},  {0x817C, '-'},
    {0x8181, '='},  {0x8183, '<'},  {0x8184, '>'},  {0x8190, '$'},  {0x8193, '%'},  {0x8194, '#'},
    {0x8195, '&'},  {0x8196, '*'},  {0x8197, '@'},
};

// Writes the one-byte form of a two-byte character; returns the bytes written, 0 when it has none.
int HalfWidthForm(unsigned code, char* out) {
  const HalfKana* kana = nullptr;
  if (code >= kKatakanaFirst && code <= kKatakanaLast) {
    kana = &kKatakana[code - kKatakanaFirst];
  } else if (code >= kHiraganaFirst && code <= kHiraganaLast) {
    // From 0x82DE on the index is one higher: 0x82DE - 0x829F is 63, the empty slot of 0x837F,
    // while む belongs to ム in slot 64.
    unsigned index = code - kHiraganaFirst + (code >= kHiraganaMu ? 1 : 0);
    kana = &kKatakana[index];
  }
  if (kana) {
    // An empty slot gives 0, and ToHalfWidthKana then keeps both bytes. ガ (0x834B, slot 11) gives
    // 0xB6 0xDE, so even a marked kana is no longer than its source.
    if (kana->base == 0) return 0;
    out[0] = static_cast<char>(kana->base);
    if (kana->mark == 0) return 1;
    out[1] = static_cast<char>(kana->mark);
    return 2;
  }
  if (code >= 0x824F && code <= 0x8258) {  // ０-９
    out[0] = static_cast<char>('0' + (code - 0x824F));
    return 1;
  }
  if (code >= 0x8260 && code <= 0x8279) {  // Ａ-Ｚ
    out[0] = static_cast<char>('A' + (code - 0x8260));
    return 1;
  }
  if (code >= 0x8281 && code <= 0x829A) {  // ａ-ｚ
    out[0] = static_cast<char>('a' + (code - 0x8281));
    return 1;
  }
  for (const SymbolForm& s : kSymbols) {
    if (s.code == code) {
      out[0] = static_cast<char>(s.single);
      return 1;
    }
  }
  return 0;
}

}  // namespace

bool WriteFormatted(FILE* stream, const char* format, ...) {
  if (!stream) return false;
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(stream, format, args);
  va_end(args);
  // vfprintf reports failure with a negative count. Text still in the stream's buffer can fail
  // later, at a flush or close.
  return n >= 0;
}

std::string TruncatedMbcs(const char* src, std::size_t n) {
  if (!src) return std::string();
  // With the measured length as its limit, CopyTruncatedMbcs checks the last character even of a
  // text shorter than n. The resize below then drops whatever that check cut off.
  std::size_t len = strnlen(src, n);
  std::string out(len + 1, '\0');
  CopyTruncatedMbcs(out.data(), src, static_cast<int>(len));
  out.resize(std::strlen(out.c_str()));
  return out;
}

// Copies at most n bytes without leaving half a two-byte character at the cut; dest must hold n +
// 1. Cut at 3, the bytes 82 A0 82 A2 end after 82 A0.
char* CopyTruncatedMbcs(char* dest, const char* src, int n) {
  if (!dest) return dest;
  if (!src || n <= 0) {
    *dest = '\0';
    return dest;
  }
  std::size_t len = 0;
  while (len < static_cast<std::size_t>(n) && src[len]) ++len;
  std::memcpy(dest, src, len);
  dest[len] = '\0';
  if (len == static_cast<std::size_t>(n)) {
    // Walk the characters from the start: a byte just before a cut may be a trail byte that looks
    // like a lead byte, so the last two bytes alone cannot tell.
    std::size_t i = 0;
    while (i < len) {
      if (IsLead(dest[i]) && i + 1 < len) {
        i += 2;
      } else if (IsLead(dest[i])) {
        dest[i] = '\0';
        break;
      } else {
        ++i;
      }
    }
  }
  return dest;
}

char* TrimBlanks(char* text) {
  if (!text) return text;
  // The blanks lie below 0x40 and trail bytes do not, so stripping single bytes from the end
  // cannot split a character.
  std::size_t len = std::strlen(text);
  while (len > 0 && IsTrailingBlank(text[len - 1])) --len;
  text[len] = '\0';
  std::size_t start = 0;
  while (start < len && IsLeadingBlank(text[start])) ++start;
  if (start > 0) std::memmove(text, text + start, len - start + 1);
  return text;
}

// Gives -1 for null or blank text, 1 when an optional minus is followed by 1 to 16 digits, commas
// or points, and 0 otherwise. Only characters and length are tested, not where commas and points
// stand.
int IsNumericText(const char* text) {
  if (!text) return -1;
  const char* begin = text;
  const char* end = text + std::strlen(text);
  while (end > begin && IsTrailingBlank(end[-1])) --end;
  while (begin < end && IsLeadingBlank(*begin)) ++begin;
  if (begin == end) return -1;
  if (*begin == '-') ++begin;
  if (begin == end || end - begin > 16) return 0;
  for (const char* p = begin; p < end; ++p) {
    if (!((*p >= '0' && *p <= '9') || *p == ',' || *p == '.')) return 0;
  }
  return 1;
}

namespace {

// Powers of ten up to 1e22 are exact doubles and 1e23 is not, which is why both readers below
// refuse a larger scale.
constexpr double kDecimalTens[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Eight digits in the bytes of a little-endian word: whether they are all digits, and their value.
bool AreEightDigits(std::uint64_t w) {
  // Adding 0x46 sets the top bit of a byte above "9" (0x3A + 0x46 = 0x80), subtracting 0x30 sets
  // it for a byte below "0". With no top bit set in either result, all eight bytes are digits.
  return ((w + 0x4646464646464646ull) | (w - 0x3030303030303030ull)) & 0x8080808080808080ull ? false : true;
}
std::uint64_t EightDigitsValue(std::uint64_t w) {
  w -= 0x3030303030303030ull;
  // Joins neighbours into pairs: "12345678" leaves 12, 34, 56 and 78 in bytes 0, 2, 4 and 6. The
  // next step sums them in the upper 32 bits as 12 * 1000000 + 56 * 100 and 34 * 10000 + 78, and
  // the shift brings 12345678 down.
  w = w * 10 + (w >> 8);
  w = (((w & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
       (((w >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
  return static_cast<std::uint32_t>(w);
}

// The layout the ".gen" writer gives every coordinate, d.ddddddddddddddE+dd, read eight digits at a time.
// False, with nothing set, for any other text.
bool ParseE21Decimal(const char* p, const char* end, bool negative, double& value, const char*& stop) {
  if constexpr (std::endian::native != std::endian::little) return false;
  if (end - p < 20 || p[1] != '.' || (p[16] != 'E' && p[16] != 'e') || (p[17] != '+' && p[17] != '-')) return false;
  if (!IsDecimalDigit(p[0]) || !IsDecimalDigit(p[18]) || !IsDecimalDigit(p[19])) return false;
  if (end - p > 20 && IsDecimalDigit(p[20])) return false;  // an exponent of three digits
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  std::memcpy(&high, p + 2, 8);
  std::memcpy(&low, p + 8, 8);  // digits 7 to 14 of the fraction; the last six are used
  if (!AreEightDigits(high) || !AreEightDigits(low)) return false;
  // Fifteen digits stay below 2^53 and are therefore exact. "1.23456789012345E+02" gives
  // 123456789012345 with scale 2 - 14 = -12, and a single division by 1e12 yields
  // 123.456789012345.
  const std::uint64_t digits = static_cast<std::uint64_t>(p[0] - '0') * 100000000000000ull +
                               EightDigitsValue(high) * 1000000ull + EightDigitsValue(low) % 1000000ull;
  int scale = (p[18] - '0') * 10 + (p[19] - '0');
  scale = (p[17] == '-' ? -scale : scale) - 14;
  if (scale < -22 || scale > 22) return false;
  double v = 0.0;
  if (digits != 0) {
    v = static_cast<double>(digits);
    v = scale >= 0 ? v * kDecimalTens[scale] : v / kDecimalTens[-scale];
  }
  value = negative ? -v : v;
  stop = p + 20;
  return true;
}

// The common case of ParseDecimal: at most 15 significant digits and a power of ten up to 22 either way.
// The digits and the power are then exact doubles, so one multiplication or division rounds correctly
// and gives strtod's value. False, with nothing set, for every other number (which from_chars reads).
bool ParseShortDecimal(const char* p, const char* end, bool negative, double& value, const char*& stop) {
  std::uint64_t digits = 0;
  int significant = 0;
  int scale = 0;
  bool any = false;
  for (; p < end && IsDecimalDigit(*p); ++p) {
    any = true;
    if (digits == 0 && *p == '0') continue;
    if (++significant > 15) return false;
    digits = digits * 10 + static_cast<unsigned>(*p - '0');
  }
  if (p < end && *p == '.') {
    for (++p; p < end && IsDecimalDigit(*p); ++p) {
      any = true;
      --scale;
      // Zeros ahead of the first other digit are not significant, yet the scale has already
      // counted them: 0.00012 becomes 12 with scale -5.
      if (digits == 0 && *p == '0') continue;
      if (++significant > 15) return false;
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
    }
  }
  if (!any) return false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool minus = false;
    if (q < end && (*q == '+' || *q == '-')) minus = *q++ == '-';
    // An "e" without digits behind it is not part of the number; p then stays on it and becomes
    // the stop.
    if (q < end && IsDecimalDigit(*q)) {
      int power = 0;
      for (; q < end && IsDecimalDigit(*q); ++q) {
        // Ends an absurdly long exponent before power can overflow.
        if (power > 1000) return false;
        power = power * 10 + (*q - '0');
      }
      scale += minus ? -power : power;
      p = q;
    }
  }
  double v = 0.0;
  if (digits != 0) {
    if (scale < -22 || scale > 22) return false;
    v = static_cast<double>(digits);
    v = scale >= 0 ? v * kDecimalTens[scale] : v / kDecimalTens[-scale];
  }
  value = negative ? -v : v;
  stop = p;
  return true;
}

}  // namespace

bool ParseDecimal(const char* begin, const char* end, double& value, const char*& stop) {
  // from_chars reads what strtod reads, without the locale, except a leading "+" and strtod's other forms.
  const char* p = begin;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  // Finding no number is not a failure: the value is 0, stop is begin and the result true. The
  // test also keeps out "inf" and "nan", which from_chars would accept.
  if (p == end || !(IsDecimalDigit(*p) || *p == '.')) {
    value = 0.0;
    stop = begin;
    return true;
  }
  // Both quick readers leave value and stop untouched when they decline, so the next one can start
  // afresh from the same p.
  if (ParseE21Decimal(p, end, *begin == '-', value, stop)) return true;
  if (ParseShortDecimal(p, end, *begin == '-', value, stop)) return true;
  const char* from = *begin == '+' ? begin + 1 : begin;
  const std::from_chars_result r = std::from_chars(from, end, value);
  if (r.ec == std::errc::invalid_argument) {
    value = 0.0;
    stop = begin;
    return true;
  }
  stop = r.ptr;
  if (r.ec == std::errc()) return true;
  // Out of range: strtod's answer, a tiny value or an infinity.
  const std::string copy(begin, r.ptr);
  value = vn::StrtodC(copy.c_str());
  // A finite result counts as read, even one that underflowed to 0; an overflow returns false with
  // value infinite and stop behind the number.
  return std::isfinite(value);
}

double ParseNumberText(const char* text) {
  if (!text) return kNoNumber;
  while (IsLeadingBlank(*text)) ++text;
  std::size_t len = std::strlen(text);
  // Counted after the leading blanks but with the commas, so 31 characters are the longest text
  // read.
  if (len >= 32) return kNoNumber;
  std::string digits;
  for (std::size_t i = 0; i < len; ++i) {
    if (text[i] != ',') digits += text[i];
  }
  if (digits.empty()) return kNoNumber;
  return vn::StrtodC(digits.c_str());
}

std::string FormatThousands(const char* text) {
  std::string out;
  if (!text) return out;
  const char* p = text;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  const char* dot = std::strchr(p, '.');
  const char* intEnd = dot ? dot : p + std::strlen(p);
  // The integer part starts after the last blank before the point, which drops padding. In
  // 1234567.89 commas go in at i = 1 and 4, where 6 and 3 digits remain, giving 1,234,567.89.
  const char* intBegin = intEnd;
  while (intBegin > p && intBegin[-1] != ' ') --intBegin;
  std::size_t digits = static_cast<std::size_t>(intEnd - intBegin);
  for (std::size_t i = 0; i < digits; ++i) {
    if (i > 0 && (digits - i) % 3 == 0) out += ',';
    out += intBegin[i];
  }
  if (dot) out += dot;
  if (out.size() > kThousandsLimit) out.resize(kThousandsLimit);
  return out;
}

// Bytes other than digits are passed over while the value is still 0 and end the number after
// that, so " -012 7" gives -12. The field needs no terminator, as n bounds it.
int ParseIntField(const char* bytes, int n) {
  if (!bytes || n <= 0) return 0;
  // Unsigned so that an overlong field wraps instead of overflowing.
  unsigned int value = 0;
  bool negative = false;
  for (int i = 0; i < n; ++i) {
    char c = bytes[i];
    if (c >= '0' && c <= '9') {
      value = value * 10u + static_cast<unsigned>(c - '0');
    } else if (value != 0) {
      break;
    } else if (c == '-') {
      negative = true;
    }
  }
  // Negated while unsigned, so -2147483648 comes out without overflow.
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

// Works like ParseIntField but without a sign. In "0x1F" the x is passed over because the value is
// still 0, which gives 31; of more than eight digits the last eight remain.
unsigned int ParseHexField(const char* bytes, int n) {
  if (!bytes || n <= 0) return 0;
  unsigned int value = 0;
  for (int i = 0; i < n; ++i) {
    char c = bytes[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit >= 0) {
      value = value * 16u + static_cast<unsigned>(digit);
    } else if (value != 0) {
      break;
    }
  }
  return value;
}

double ParseDoubleField(const char* bytes, int n) {
  if (!bytes || n <= 0) return 0.0;
  if (n > kDoubleFieldLimit) n = kDoubleFieldLimit;
  // The copy supplies the terminator that a fixed-width field lacks.
  std::string field(bytes, static_cast<std::size_t>(n));
  return vn::StrtodC(field.c_str());
}

// Drops blanks at the end, one-byte and full-width (0x8140), and keeps those in front; dest must
// hold n + 1 bytes. The end of the last character that is not blank is kept in a variable: for
// "A", " ", 0x81 0x40 it stays at 1.
char* CopyFieldTrimmed(char* dest, const char* bytes, int n) {
  if (!dest) return dest;
  if (!bytes || n <= 0) {
    *dest = '\0';
    return dest;
  }
  std::memcpy(dest, bytes, static_cast<std::size_t>(n));
  // Found by walking forward, so that a trail byte 0x81 followed by "@" is not taken for a full-width
  // blank.
  std::size_t keep = 0;
  std::size_t i = 0;
  const std::size_t len = static_cast<std::size_t>(n);
  while (i < len) {
    if (IsLead(dest[i]) && i + 1 < len) {
      bool blank = static_cast<unsigned char>(dest[i]) == 0x81 && dest[i + 1] == 0x40;
      i += 2;
      if (!blank) keep = i;
    } else {
      if (dest[i] != ' ') keep = i + 1;
      ++i;
    }
  }
  dest[keep] = '\0';
  return dest;
}

// Turns only a full CR LF pair into a backslash and "n"; a CR or LF alone is copied. Because out
// is cleared before text is read, text must not point into it, which also holds for EscapeToCrLf,
// SjisToUtf8 and Utf8ToSjis.
void CrLfToEscape(const char* text, std::string& out) {
  out.clear();
  if (!text) return;
  // CR and LF never occur as trail bytes, so bytes can be compared directly.
  for (const char* p = text; *p; ++p) {
    if (p[0] == '\r' && p[1] == '\n') {
      out += "\\n";
      ++p;
    } else {
      out += *p;
    }
  }
}

void EscapeToCrLf(const char* text, std::string& out) {
  out.clear();
  if (!text) return;
  for (const char* p = text; *p; ++p) {
    // Testing p[1] keeps a lead byte at the very end from carrying p past the terminator.
    if (IsLead(p[0]) && p[1]) {
      out.append(p, 2);  // a trail byte 0x5C is not a backslash
      ++p;
    } else if (p[0] == '\\' && p[1] == 'n') {
      out += "\r\n";
      ++p;
    } else {
      out += *p;
    }
  }
}

// No character grows, so the length of src plus a terminator is enough for dest.
char* ToHalfWidthKana(char* dest, const char* src) {
  if (!dest) return dest;
  char* out = dest;
  if (src) {
    while (*src) {
      if (!IsLead(src[0]) || !src[1]) {
        // One-byte characters are copied as they are, so that a stray one does not shift the pairs.
        *out++ = *src++;
        continue;
      }
      unsigned code = (static_cast<unsigned char>(src[0]) << 8) | static_cast<unsigned char>(src[1]);
      int written = HalfWidthForm(code, out);
      if (written == 0) {
        out[0] = src[0];
        out[1] = src[1];
        written = 2;
      }
      out += written;
      src += 2;
    }
  }
  *out = '\0';
  return dest;
}

// Returns the units written including the terminator: "AB" needs a size of 3 and gives 3, an empty
// text gives 1. On 0, for a bad argument, a failed conversion or too small a size, the buffer is
// unchanged.
int AnsiToWide(const char* text, char16_t* buffer, int size) {
  if (!text || !buffer || size <= 0) return 0;
  std::u16string wide;
  if (*text && !vn::SjisToUtf16(text, wide)) return 0;
  if (wide.size() + 1 > static_cast<std::size_t>(size)) return 0;
  std::memcpy(buffer, wide.data(), wide.size() * sizeof(char16_t));
  buffer[wide.size()] = u'\0';
  return static_cast<int>(wide.size() + 1);
}

// Empty text gives false just as a failed conversion does, so a caller that accepts empty text
// tests for it first, as WriteJsonString does.
bool SjisToUtf8(const char* text, std::string& out) {
  out.clear();
  if (!text || !*text) return false;
  return vn::SjisToUtf8(std::string_view(text), out);
}

bool Utf8ToSjis(const char* text, std::string& out) {
  out.clear();
  if (!text || !*text) return false;
  return vn::Utf8ToSjis(std::string_view(text), out);
}

std::string EscapeXml(const char* text) {
  std::string out;
  if (!text) return out;
  // The escaped characters are below 0x40, so trail bytes never match.
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += *p; break;
    }
  }
  return out;
}

std::string EscapeJsonText(const char* text) {
  std::string out;
  if (!text) return out;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    // The pair is copied whole because its trail byte may be 0x5C, which would otherwise gain a
    // second backslash.
    if (IsLead(c) && p[1]) {
      out.append(p, 2);
      ++p;
      continue;
    }
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '/': out += "\\/"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          // JSON allows no raw control characters inside a string.
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += buf;
        } else {
          out += c;
        }
        break;
    }
  }
  return out;
}

// Writes null without quotes for a null pointer, and an empty pair of quotes for a text that is
// empty or does not convert. The result counts bytes of UTF-8 with the quotes, or is -1 for a null
// stream or a short write.
int WriteJsonString(FILE* stream, const char* text) {
  if (!stream) return -1;
  std::string value;
  if (!text) {
    value = "null";
  } else {
    std::string utf8;
    // Escaping has to come before the conversion, since EscapeJsonText steps over CP932 pairs and
    // would misread UTF-8.
    if (*text && !SjisToUtf8(EscapeJsonText(text).c_str(), utf8)) utf8.clear();
    value = "\"" + utf8 + "\"";
  }
  if (std::fwrite(value.data(), 1, value.size(), stream) != value.size()) return -1;
  return static_cast<int>(value.size());
}

// The colon adds one to the string's count: the name id takes four bytes with its quotes, so 5 is
// returned.
int WriteJsonKey(FILE* stream, const char* name) {
  int written = WriteJsonString(stream, name);
  if (written < 0) return written;
  if (std::fputc(':', stream) == EOF) return -1;
  return written + 1;
}
