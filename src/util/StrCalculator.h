#pragma once
// Text infix evaluator for label expressions and the text field calculator: "&" joins, "=" and "<>"
// compare, AND and OR combine "1"/"0" texts. Literals are quoted ("..."), escaped (ESC text ESC, as
// callers put field texts in) or bare words up to the next blank.
#include <string>
#include <string_view>

#include "util/Calculator.h"

// Appends ESC, the text and ESC to an expression.
void AppendEscapedText(std::string& expression, std::string_view text);

class StrCalculator {
 public:
  static constexpr int kStackSize = 50;

  StrCalculator();
  virtual ~StrCalculator();

  // True with the text in Result(); false on a syntax error, with ErrorPosition() set as Calculator
  // does. A zero byte ends the expression.
  bool Evaluate(std::string_view expression);

  // Operand entry 1: the result after a successful evaluation (empty for a blank expression).
  const std::string& Result() const { return m_operands[1]; }
  int ErrorPosition() const { return m_errorPos; }

 private:
  struct Token;
  Token NextToken(std::string_view text, std::size_t pos) const;
  bool PushOperand(std::string_view text);
  bool PushOperator(int code);
  bool ApplyTop();

  std::string m_operands[kStackSize];  // entry 0 unused
  int m_operators[kStackSize];         // entry 0: bottom marker 0
  int m_precedence[256];
  int m_operatorTop = 0;
  int m_operandTop = 0;
  int m_errorPos = 0;
};
