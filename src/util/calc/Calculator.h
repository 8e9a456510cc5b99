#pragma once
// Numeric infix evaluator for field calculation and search conditions. Callers put field values into
// the expression as escaped operands: ESC (0x1B) followed by the 8 little-endian bytes of a double.
// The evaluator knows nothing of fields.
#include <string>
#include <string_view>

#include "util/calc/CalcTokens.h"

// Byte that introduces an escaped operand in calculator expressions.
constexpr char kCalcEscape = 0x1B;

// Appends ESC and the 8 bytes of `value` (little-endian IEEE-754) to an expression.
void AppendEscapedNumber(std::string& expression, double value);

class Calculator : public calc::Evaluation<double> {
 public:
  Calculator();
  ~Calculator() override;

  // True with the value in Result(); false on a syntax error or a division by zero (which shows its
  // own box), with ErrorPosition() set. An escaped operand may hold zero bytes, so the expression is
  // taken with its length; a zero byte where a token begins also ends it.
  bool Evaluate(std::string_view expression);
  // A C string would end at the first zero byte inside an escaped operand.
  bool Evaluate(const char* expression) = delete;

  // Operand entry 1: the result after a successful evaluation (0 for a blank expression).
  double Result() const { return m_operands.Result(); }

 private:
  struct Token;
  Token NextToken(std::string_view text, std::size_t pos) const;
  bool ApplyTop() override;
};
