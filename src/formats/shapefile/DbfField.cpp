/*
 * Converts a field's value between the characters of a file or a CSV column and a fixed slot in a
 * record buffer. The type letter, length and decimals determine the storage kind, and the kind
 * determines the slot's width and the branch each conversion takes. Kind, width and offset must
 * therefore be set before a record is touched, and the offset comes from whoever lays out the
 * record. ParseText and the setters fill the slot, the getters and comparisons read it, and
 * FormatFixed turns it back into file characters. A blank number is held as a reserved bit
 * pattern, which the getters turn into 0 and FormatFixed into blanks.
 */
#include "formats/shapefile/DbfField.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/CLocaleNumber.h"
#include "platform/Sjis.h"
#include "util/Messages.h"
#include "util/text/TextUtil.h"

namespace {

constexpr double kDbfRoundLimit = 281474976710656.0;  // 2^48: beyond it a double has no fraction to round

// Slots are packed without padding, so a number after a 5-byte text starts at offset 5; memcpy
// reads it without needing alignment.
std::int32_t DbfLoadInt(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

double DbfLoadDouble(const std::uint8_t* p) {
  double v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void DbfStoreInt(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, sizeof v); }
void DbfStoreDouble(std::uint8_t* p, double v) { std::memcpy(p, &v, sizeof v); }

// A number field that was blank (NULL) in its file holds a mark until a value is stored over it: it reads
// as 0 and is written blank again. Integers: a value no field of at most 9 characters can write; reals: a
// NaN of its own bits, which no arithmetic produces.
constexpr std::int32_t kDbfBlankInt = INT_MIN;
constexpr std::uint64_t kDbfBlankRealBits = 0x7FF80000DBF0B1A4ull;

// The mark for reals is compared as bits, since a NaN is unequal even to itself under ==. Any
// other NaN is an ordinary stored value.
bool DbfIsBlankNumber(const std::uint8_t* p, int kind) {
  if (kind == DBF_INTEGER) return DbfLoadInt(p) == kDbfBlankInt;
  std::uint64_t bits = 0;
  std::memcpy(&bits, p, sizeof bits);
  return bits == kDbfBlankRealBits;
}

// The bits are copied straight into the slot and never pass through a double, so the pattern
// arrives unchanged.
void DbfStoreBlankNumber(std::uint8_t* p, int kind) {
  if (kind == DBF_INTEGER) {
    DbfStoreInt(p, kDbfBlankInt);
  } else {
    std::memcpy(p, &kDbfBlankRealBits, sizeof kDbfBlankRealBits);
  }
}

// A number field's characters that hold no value: only blanks, or the stars other writers fill a NULL
// number with.
bool DbfIsNullNumberText(const char* text, int n) {
  // Stops at a NUL as well as at n, and an empty text counts as NULL.
  for (int i = 0; i < n && text[i] != '\0'; ++i) {
    if (text[i] != ' ' && text[i] != '*') return false;
  }
  return true;
}

// Rounded half away from zero and held to the int range (NaN gives 0), so no conversion is undefined.
int DbfRoundToInt(double x) {
  if (std::isnan(x)) return 0;
  // Moving half a unit away from zero and then cutting back gives 2.5 -> 3 and -2.5 -> -3. The
  // limits are tested on the double, before the cast.
  const double r = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(r);
}

// Held above the blank mark.
int DbfClampLong(long v) {
  // INT_MIN itself is raised by one, so a parsed number can never be mistaken for a blank.
  if (v <= INT_MIN) return INT_MIN + 1;
  if (v > INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

// snprintf appended to a string, however long the result.
template <typename... Args>
void AppendDbfPrintf(std::string& out, const char* format, Args... args) {
  // Most values fit here. A large real may not: 1e100 with two decimals takes 104 characters, and
  // is then formatted a second time straight into the string.
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, format, args...);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof buf) {
    out.append(buf, static_cast<std::size_t>(n));
    return;
  }
  const std::size_t at = out.size();
  // One byte more than the text, for the NUL that snprintf writes; the last resize removes it
  // again.
  out.resize(at + static_cast<std::size_t>(n) + 1);
  std::snprintf(out.data() + at, static_cast<std::size_t>(n) + 1, format, args...);
  out.resize(at + static_cast<std::size_t>(n));
}

}  // namespace

double RoundHalfAwayAt(double x, int d) {
  if (d <= 0) {
    // Written as a negated range test so that a NaN, which fails every comparison, is also
    // returned unchanged. The limit keeps the cast to a 64-bit integer in range as well.
    if (!(x >= -kDbfRoundLimit && x <= kDbfRoundLimit)) return x;
    return static_cast<double>(static_cast<std::int64_t>(x < 0 ? x - 0.5 : x + 0.5));
  }
  const double s = std::pow(10.0, d);
  // The cast cuts toward zero, so half is added away from zero first: -0.375 at 2 decimals scales
  // to -37.5, becomes -38 and returns as -0.38.
  const double y = s * x;
  if (!(y >= -kDbfRoundLimit && y <= kDbfRoundLimit)) return x;
  return static_cast<double>(static_cast<std::int64_t>(y < 0 ? y - 0.5 : y + 0.5)) / s;
}

int DbfKindFromType(int type, int length, int decimals) {
  // No characters hold no number; as a number it would still take 4 or 8 bytes in every record, so that a
  // small file of such fields could ask for any amount of memory.
  if (length <= 0) return DBF_TEXT;
  if (type == 'F') return DBF_REAL;
  // Nine characters hold at most 999999999, which fits a 32-bit int; ten could exceed it, so
  // longer whole numbers are stored as reals.
  if (type == 'N') return decimals == 0 && length <= 9 ? DBF_INTEGER : DBF_REAL;
  return DBF_TEXT;
}

void DbfFieldDef::SetName(const char* text) {
  // The whole array is cleared because WriteDbf copies its first 10 bytes into the descriptor,
  // where leftovers of a longer name would show.
  std::memset(name, 0, sizeof name);
  if (text) std::memcpy(name, text, strnlen(text, sizeof name - 1));
}

void DbfFieldDef::SetJoinedFile(const char* text) {
  std::memset(joinedFile, 0, sizeof joinedFile);
  if (text) std::memcpy(joinedFile, text, strnlen(text, sizeof joinedFile - 1));
}

void DbfFieldDef::DeriveKind() {
  kind = DbfKindFromType(type, length, decimals);
  SetWidthFromKind();
}

void DbfFieldDef::SetWidthFromKind() {
  width = kind == DBF_INTEGER ? 4 : kind == DBF_REAL ? 8 : length;
}

// The 10 name bytes may all be used, so they go through an 11-byte buffer that is sure to end in
// NUL. The offset is left alone, since it depends on the fields before this one; ReadDbf assigns
// it.
void DbfFieldDef::FromDescriptor(const std::uint8_t* d) {
  char text[11] = {};
  std::memcpy(text, d, 10);
  SetName(text);
  type = d[11];
  length = d[16];
  decimals = d[17];
  DeriveKind();
}

void DbfFieldDef::ParseText(std::uint8_t* record, const char* text, std::size_t n) const {
  std::uint8_t* p = record + offset;
  const int avail = static_cast<int>(std::min<std::size_t>(n, static_cast<std::size_t>(std::max(length, 0))));
  switch (kind) {
    case DBF_INTEGER:
    case DBF_REAL:
      // Tested before parsing, so that blanks and stars are kept as NULL instead of becoming an
      // ordinary number.
      if (DbfIsNullNumberText(text, avail)) {
        DbfStoreBlankNumber(p, kind);
      } else if (kind == DBF_INTEGER) {
        DbfStoreInt(p, DbfClampLong(ParseIntField(text, avail)));
      } else {
        DbfStoreDouble(p, ParseDoubleField(text, avail));
      }
      break;
    default: {
      std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(avail), static_cast<std::size_t>(width));
      while (len > 0 && text[len - 1] == ' ') --len;
      if (len) std::memcpy(p, text, len);
      // The zero tail marks where the text ends and lets FieldEquals compare whole slots.
      std::memset(p + len, 0, static_cast<std::size_t>(width) - len);
      break;
    }
  }
}

// A null text is treated as empty. For an integer field an empty text stores 0, not the blank
// mark.
void DbfFieldDef::SetText(std::uint8_t* record, const char* text) const {
  if (!text) text = "";
  std::uint8_t* p = record + offset;
  switch (kind) {
    case DBF_INTEGER:
      DbfStoreInt(p, DbfClampLong(std::strtol(text, nullptr, 10)));
      break;
    case DBF_REAL:
      DbfStoreDouble(p, vn::StrtodC(text));
      break;
    default: {
      const std::size_t len = std::strlen(text);
      if (len > static_cast<std::size_t>(length)) {
        ShowWarning("フィールド長( %d )より長い文字列( %d )です。\nフィールド長で文字列を切り捨てます。"_sj, length,
                    static_cast<int>(len));
      }
      std::string cut = TruncatedMbcs(text, static_cast<std::size_t>(std::max(length, 0)));
      // TrimBlanks works inside the string's own buffer, so the size has to be set again from the
      // new NUL before the copy.
      TrimBlanks(cut.data());
      cut.resize(std::strlen(cut.c_str()));
      std::memcpy(p, cut.data(), cut.size());
      std::memset(p + cut.size(), 0, static_cast<std::size_t>(width) - cut.size());
      break;
    }
  }
}

bool DbfFieldDef::SetNumber(std::uint8_t* record, double x) const {
  std::uint8_t* p = record + offset;
  switch (kind) {
    case DBF_INTEGER: {
      if (std::isnan(x)) return false;
      const double r = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
      // The lower bound is exclusive because INT_MIN is the blank mark. 2147483647.4 rounds to
      // INT_MAX and is stored, while 2147483647.5 rounds past it and is refused.
      if (r <= static_cast<double>(kDbfBlankInt) || r > static_cast<double>(INT_MAX)) return false;
      DbfStoreInt(p, static_cast<std::int32_t>(r));
      return true;
    }
    case DBF_REAL:
      DbfStoreDouble(p, x);
      return true;
    default: {
      std::string text;
      AppendDbfPrintf(text, "%.0f", x);
      const std::size_t len = std::min(text.size(), static_cast<std::size_t>(width));
      std::memcpy(p, text.data(), len);
      std::memset(p + len, 0, static_cast<std::size_t>(width) - len);
      return true;
    }
  }
}

int DbfFieldDef::GetInt(const std::uint8_t* record) const {
  const std::uint8_t* p = record + offset;
  // Checked first, because the mark would otherwise come out as INT_MIN, or as a NaN rounded to an
  // int.
  if (IsBlankNumber(record)) return 0;
  switch (kind) {
    case DBF_INTEGER: return DbfLoadInt(p);
    case DBF_REAL: return DbfRoundToInt(DbfLoadDouble(p));
    // Text that fills its slot has no NUL, so the width is passed as the limit.
    default: return ParseIntField(reinterpret_cast<const char*>(p), width);
  }
}

double DbfFieldDef::GetDouble(const std::uint8_t* record) const {
  const std::uint8_t* p = record + offset;
  if (IsBlankNumber(record)) return 0.0;
  switch (kind) {
    case DBF_INTEGER: return DbfLoadInt(p);
    case DBF_REAL: return DbfLoadDouble(p);
    default: return ParseDoubleField(reinterpret_cast<const char*>(p), width);
  }
}

bool DbfFieldDef::IsBlankNumber(const std::uint8_t* record) const {
  return (kind == DBF_INTEGER || kind == DBF_REAL) && DbfIsBlankNumber(record + offset, kind);
}

std::string DbfFieldDef::StoredText(const std::uint8_t* record) const {
  const char* p = reinterpret_cast<const char*>(record + offset);
  // strnlen stops at the width, since a full slot runs directly into the next field.
  return std::string(p, strnlen(p, static_cast<std::size_t>(width)));
}

void DbfFieldDef::AppendFormatText(const std::uint8_t* record, std::string& out) const {
  const std::uint8_t* p = record + offset;
  switch (kind) {
    case DBF_INTEGER:
      // Goes through GetInt rather than the raw slot, so a blank prints as 0.
      AppendDbfPrintf(out, "%d", GetInt(record));
      break;
    case DBF_REAL:
      AppendDbfPrintf(out, "%.*f", decimals, GetDouble(record));
      break;
    default: {
      const char* t = reinterpret_cast<const char*>(p);
      out.append(t, strnlen(t, static_cast<std::size_t>(width)));
      break;
    }
  }
}

std::string DbfFieldDef::FormatText(const std::uint8_t* record) const {
  std::string out;
  AppendFormatText(record, out);
  return out;
}

// An empty text equals no number, not even a blank one, but "0" does match a blank because the
// getters return 0 for it. Text has to agree in length and in every byte.
bool DbfFieldDef::ValueEquals(const std::uint8_t* record, const char* text) const {
  if (!text) return false;
  const std::uint8_t* p = record + offset;
  switch (kind) {
    case DBF_INTEGER:
      return *text && std::strtol(text, nullptr, 10) == static_cast<long>(GetInt(record));
    case DBF_REAL:
      return *text && vn::StrtodC(text) == GetDouble(record);
    default: {
      const char* t = reinterpret_cast<const char*>(p);
      const std::size_t len = strnlen(t, static_cast<std::size_t>(width));
      return std::strlen(text) == len && std::memcmp(text, t, len) == 0;
    }
  }
}

// Numbers are compared through the getters, so a blank equals a stored 0. Text is compared over
// the full width, which relies on the zero tails the setters write.
bool DbfFieldDef::FieldEquals(const std::uint8_t* a, const std::uint8_t* b) const {
  switch (kind) {
    case DBF_INTEGER: return GetInt(a) == GetInt(b);
    case DBF_REAL: return GetDouble(a) == GetDouble(b);
    default: return std::memcmp(a + offset, b + offset, static_cast<std::size_t>(width)) == 0;
  }
}

bool DbfFieldDef::FormatFixed(const std::uint8_t* record, std::string& out) const {
  const std::size_t len = static_cast<std::size_t>(std::max(length, 0));
  const std::uint8_t* p = record + offset;
  if (kind != DBF_INTEGER && kind != DBF_REAL) {
    const char* t = reinterpret_cast<const char*>(p);
    const std::size_t n = strnlen(t, std::min(len, static_cast<std::size_t>(width)));
    out.append(t, n);
    // Padding brings the text to the full length, as a record has no separators between its
    // fields.
    out.append(len - n, ' ');
    return true;
  }
  if (IsBlankNumber(record)) {
    out.append(len, ' ');
    return true;
  }
  // The start of this field in out, used to measure what was added and to take it back on
  // overflow.
  const std::size_t at = out.size();
  if (kind == DBF_INTEGER) {
    // The width in the format pads on the left but never shortens: with length 5, -42 becomes
    // three blanks short of nothing lost, "  -42", while 123456 comes out as six characters and is
    // caught below.
    AppendDbfPrintf(out, "%*d", length, DbfLoadInt(p));
  } else {
    // printf rounds the exact binary value half to even: 0.125 is exact in binary, so "%.2f" prints 0.12.
    // Rounding half away from zero at the decimals first (12.5 -> 13) gives 0.13, the dBase rule.
    AppendDbfPrintf(out, "%*.*f", length, decimals, RoundHalfAwayAt(DbfLoadDouble(p), decimals));
  }
  // Measured after formatting, because rounding can add a digit: 9.96 with length 3 and one
  // decimal becomes "10.0", four characters, and the field is filled with stars.
  if (out.size() - at <= len) return true;
  // Cutting "1234567" to "123456" would store another number; dBase marks an overflow with stars.
  out.resize(at);
  out.append(len, '*');
  return false;
}
