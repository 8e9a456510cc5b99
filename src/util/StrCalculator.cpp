/*
 * Evaluates infix text expressions in one left-to-right pass over two stacks, one for texts and
 * one for operators. Evaluate takes tokens from NextToken, pushes literals at once and holds an
 * operator back until one of equal or lower precedence, a closing bracket or the end makes
 * ApplyTop reduce the two top texts to one. The stacks are reset on entry, so an object can be
 * used again and Result() then belongs to the latest expression.
 */
#include "util/StrCalculator.h"

#include <cstring>

#include "util/CalcTokens.h"

namespace {

using namespace calc;

// Matched in this order, by prefix.
constexpr OperatorText kStringOperators[] = {
    {"&", 5, kConcat}, {"<>", 3, kNe}, {"=", 3, kEq},    {"and", 2, kAnd}, {"AND", 2, kAnd},
    {"or", 1, kOr},    {"OR", 1, kOr}, {"(", 99, kOpen}, {")", 0, kClose},
};

bool AtEnd(std::string_view text, std::size_t pos) { return pos >= text.size() || text[pos] == '\0'; }

}  // namespace

void AppendEscapedText(std::string& expression, std::string_view text) {
  expression += kCalcEscape;
  expression += text;
  expression += kCalcEscape;
}

struct StrCalculator::Token {
  int code = kEnd;
  std::size_t end = 0;     // offset after the token
  std::string_view text;   // a literal's bytes
};

StrCalculator::StrCalculator() {
  std::memset(m_operators, 0, sizeof m_operators);
  std::memset(m_precedence, 0, sizeof m_precedence);
  // The operator code is the index, so it must stay below the table's 256 entries.
  for (const OperatorText& op : kStringOperators) m_precedence[op.code] = op.precedence;
}

StrCalculator::~StrCalculator() = default;

StrCalculator::Token StrCalculator::NextToken(std::string_view text, std::size_t pos) const {
  Token t;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  t.end = pos;
  if (AtEnd(text, pos)) return t;

  std::string_view rest = text.substr(pos);
  // Operators are tried only where a token begins, and a bare word runs to a blank: a & b is three
  // tokens, a&b a single literal.
  for (const OperatorText& op : kStringOperators) {
    if (rest.starts_with(op.text)) {
      t.code = op.code;
      t.end = pos + std::strlen(op.text);
      return t;
    }
  }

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

bool StrCalculator::PushOperand(std::string_view text) {
  // Entry 0 is never filled, so 49 operands fit.
  if (m_operandTop + 1 >= kStackSize) return false;
  m_operands[++m_operandTop].assign(text);
  return true;
}

bool StrCalculator::PushOperator(int code) {
  if (m_operatorTop + 1 >= kStackSize) return false;
  m_operators[++m_operatorTop] = code;
  return true;
}

bool StrCalculator::ApplyTop() {
  if (m_operandTop < 2) return false;
  std::string& left = m_operands[m_operandTop - 1];
  const std::string& right = m_operands[m_operandTop];
  switch (m_operators[m_operatorTop]) {
    case kConcat: left += right; break;
    case kEq: left = left == right ? "1" : "0"; break;
    case kNe: left = left != right ? "1" : "0"; break;
    // Only the exact text "1" counts as true; any other text, even "2", is false.
    case kAnd: left = left == "1" && right == "1" ? "1" : "0"; break;
    case kOr: left = left == "1" || right == "1" ? "1" : "0"; break;
    // An open bracket still stacked at the end lands here, which is how a missing ")" is noticed.
    default: return false;
  }
  m_operands[m_operandTop].clear();
  --m_operandTop;
  --m_operatorTop;
  return true;
}

bool StrCalculator::Evaluate(std::string_view expr) {
  for (std::string& s : m_operands) s.clear();
  m_operatorTop = 0;
  m_operators[0] = 0;
  m_operandTop = 0;
  m_errorPos = 0;
  // Lower than the 0 of ")", so the reducing loop stops at the bottom of the stack whatever
  // operator arrives.
  m_precedence[0] = -1;

  std::size_t pos = 0;
  std::size_t scanStart = 0;
  for (;;) {
    scanStart = pos;
    Token t = NextToken(expr, pos);
    if (t.code == kEnd) break;
    pos = t.end;

    if (t.code == kLiteral) {
      if (!PushOperand(t.text)) {
        m_errorPos = static_cast<int>(scanStart);
        return false;
      }
      continue;
    }

    // In a & b = ab the "=" (3) makes the stacked "&" (5) apply first, giving "ab", and the
    // comparison then yields "1". Equal precedence applies too, so operators group from the left.
    // An arriving "(" has 99 and is pushed without applying anything.
    while (m_operators[m_operatorTop] != kOpen &&
           m_precedence[m_operators[m_operatorTop]] >= m_precedence[t.code]) {
      if (!ApplyTop()) {
        m_errorPos = static_cast<int>(scanStart);
        return false;
      }
    }
    if (t.code == kClose) {
      // The loop ended at the bottom marker instead of an open bracket, so this ")" has no
      // partner.
      if (m_operatorTop == 0) {
        m_errorPos = static_cast<int>(scanStart);
        return false;
      }
      --m_operatorTop;
    } else if (!PushOperator(t.code)) {
      m_errorPos = static_cast<int>(scanStart);
      return false;
    }
  }

  while (m_operatorTop > 0) {
    if (!ApplyTop()) {
      m_errorPos = static_cast<int>(scanStart);
      return false;
    }
  }
  // Texts with no operator between them, as in a b, leave two entries.
  if (m_operandTop > 1) {
    m_errorPos = -1;
    return false;
  }
  return true;
}
