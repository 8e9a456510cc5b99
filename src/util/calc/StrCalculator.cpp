#include "util/calc/StrCalculator.h"

#include <string>

#include "util/calc/CalcTokens.h"

namespace {

using namespace calc;

// Matched in this order, by prefix.
constexpr OperatorText kStringOperators[] = {
    {"&", 5, kConcat}, {"<>", 3, kNe}, {"=", 3, kEq},    {"and", 2, kAnd}, {"AND", 2, kAnd},
    {"or", 1, kOr},    {"OR", 1, kOr}, {"(", 99, kOpen}, {")", 0, kClose},
};

}  // namespace

void AppendEscapedText(std::string& expression, std::string_view text) {
  expression += kCalcEscape;
  // An escape byte inside the value would end the literal early and let the rest of the data act as
  // expression syntax. No Shift-JIS trail byte is 0x1B, so dropping it never splits a character.
  for (char c : text) {
    if (c != kCalcEscape) expression += c;
  }
  expression += kCalcEscape;
}

struct StrCalculator::Token : TokenHead {
  std::string_view text;  // a literal's bytes
};

StrCalculator::StrCalculator() : Evaluation(kStringOperators) {}

StrCalculator::~StrCalculator() = default;

StrCalculator::Token StrCalculator::NextToken(std::string_view text, std::size_t pos) const {
  Token t{ScanHead(text, pos, kStringOperators)};
  if (t.code != kUnknown) return t;
  pos = t.start;
  t.code = kLiteral;
  char c = text[pos];
  if (c == '"' || c == kCalcEscape) {
    // Runs to the same closing byte, or to the end; both delimiters are consumed.
    std::size_t b = pos + 1, e = b;
    while (!AtEnd(text, e) && text[e] != c) ++e;
    t.text = text.substr(b, e - b);
    t.end = AtEnd(text, e) ? e : e + 1;
    return t;
  }
  std::size_t e = pos;
  while (!AtEnd(text, e) && !IsBlank(text[e])) ++e;
  t.text = text.substr(pos, e - pos);
  t.end = e;
  return t;
}

bool StrCalculator::ApplyTop() {
  if (m_operands.Size() < 2) return false;
  std::string& left = m_operands.Left();
  std::string& right = m_operands.Right();
  switch (m_operators.Top()) {
    case kConcat: left += right; break;
    case kEq: left = left == right ? "1" : "0"; break;
    case kNe: left = left != right ? "1" : "0"; break;
    case kAnd: left = left == "1" && right == "1" ? "1" : "0"; break;
    case kOr: left = left == "1" || right == "1" ? "1" : "0"; break;
    default: return false;
  }
  right.clear();
  m_operands.Drop();
  m_operators.Pop();
  return true;
}

bool StrCalculator::Evaluate(std::string_view expr) {
  Start();

  std::size_t pos = 0;
  std::size_t scanStart = 0;
  for (;;) {
    scanStart = pos;
    Token t = NextToken(expr, pos);
    if (t.code == kEnd) break;
    pos = t.end;
    const bool ok = t.code == kLiteral ? m_operands.Push(t.text) : TakeOperator(t.code);
    if (!ok) return Fail(scanStart);
  }

  return End(scanStart);
}
