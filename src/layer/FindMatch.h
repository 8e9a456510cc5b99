#pragma once
// The comparisons of the attribute searches: CP932 texts by prefix, containment or equality, numbers by
// operator, and the strictly left-to-right AND/OR join of the condition results.
#include <string>
#include <string_view>

// ASCII and full-width Latin capitals lowered; every other double-byte character kept whole.
std::string LowerSjisLatin(std::string_view text);

// Modes: 0 text begins with value, 1 value occurs in text at a character start, 2 equal, 3 not equal.
// Any other mode is false.
bool MatchSjisText(std::string_view text, std::string_view value, int mode);

// Operators: 0 =, 1 ≠, 2 <, 3 >, 4 ≦, 5 ≧ (field op value); any other is false.
bool CompareFindNumber(double field, double value, int op);

// Whether a text that a numeric search reads counts as a number; its value by the standard decimal
// conversion (0 for a text that starts with none).
bool IsFindNumberText(const char* text);
double FindNumberValue(const char* text);

// Joins condition results in the order given: each AND or OR applies to everything before it, so there
// is no precedence of AND over OR. Nothing added matches nothing.
class FindResultJoin {
 public:
  void Add(int link, bool result) {
    m_value = !m_any ? result : link == 0 ? (m_value && result) : (m_value || result);
    m_any = true;
  }
  bool Matches() const { return m_any && m_value; }

 private:
  bool m_any = false;
  bool m_value = false;
};
