/*
 * Finds where a token starts and whether it is an operator, and sets up the precedence table and
 * bounded stack that the evaluation reduces with.
 */
#include "util/calc/CalcTokens.h"

#include <cstring>

namespace calc {

TokenHead ScanHead(std::string_view text, std::size_t pos, std::span<const OperatorText> operators) {
  TokenHead t;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  t.start = t.end = pos;
  if (AtEnd(text, pos)) return t;
  const std::string_view rest = text.substr(pos);
  // The first match wins, so a longer spelling must stand before its own prefix, "<=" before "<".
  for (const OperatorText& op : operators) {
    if (rest.starts_with(op.text)) {
      t.code = op.code;
      t.end = pos + std::strlen(op.text);
      return t;
    }
  }
  t.code = kUnknown;
  return t;
}

OperatorStack::OperatorStack(std::span<const OperatorText> operators) {
  for (const OperatorText& op : operators) m_precedence[op.code] = op.precedence;
  // The bottom marker is never applied.
  m_precedence[0] = -1;
}

bool OperatorStack::Push(int code) {
  // Entry 0 holds the marker, leaving room for 49 operators.
  if (m_top + 1 >= kStackSize) return false;
  m_operators[++m_top] = code;
  return true;
}

}  // namespace calc
