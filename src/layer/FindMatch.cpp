/*
 * Compares CP932 strings byte by byte and numbers as exact doubles, with no state between calls.
 * MatchSjisText distinguishes case, so ignoring it takes LowerSjisLatin on both text and value
 * beforehand.
 */
#include "layer/FindMatch.h"

#include <cstdlib>
#include <cstring>

#include "platform/Sjis.h"
#include "util/text/TextUtil.h"

std::string LowerSjisLatin(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (vn::IsLeadByte(c) && i + 1 < out.size()) {
      const auto t = static_cast<unsigned char>(out[i + 1]);
      // Full-width Ａ..Ｚ are 0x8260..0x8279, ａ..ｚ 0x8281..0x829A.
      if (c == 0x82 && t >= 0x60 && t <= 0x79) out[i + 1] = static_cast<char>(t + 0x21);
      // Skips the trail byte, which can equal an ASCII capital and would otherwise be lowered into
      // another character.
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + ('a' - 'A'));
    }
  }
  return out;
}

bool MatchSjisText(std::string_view text, std::string_view value, int mode) {
  switch (mode) {
    case 0: return text.substr(0, value.size()) == value;
    case 1:
      // Only at character starts: a trail byte and the next byte are no character of the text.
      for (std::size_t i = 0; i + value.size() <= text.size();) {
        if (text.compare(i, value.size(), value) == 0) return true;
        // For the bytes 83 41, a search for "A" (41) tests only offset 0 and finds nothing. An
        // empty value matches at once, even in an empty text.
        i += vn::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
      }
      return false;
    case 2: return text == value;
    case 3: return text != value;
    default: return false;
  }
}

// A NaN on either side makes only operator 1 true.
bool CompareFindNumber(double field, double value, int op) {
  switch (op) {
    case 0: return field == value;
    case 1: return field != value;
    case 2: return field < value;
    case 3: return field > value;
    case 4: return field <= value;
    case 5: return field >= value;
    default: return false;
  }
}

bool IsFindNumberText(const char* text) { return text && *text && IsNumericText(text) == 1; }

// Conversion stops at the first character that does not fit, so "12abc" gives 12.
double FindNumberValue(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }
