#pragma once
// Text infix evaluator for label expressions and the text field calculator: "&" joins, "=" and "<>"
// compare, AND and OR combine "1"/"0" texts. Literals are quoted ("..."), escaped (ESC text ESC, as
// callers put field texts in) or bare words up to the next blank.
#include <string>
#include <string_view>

#include "util/calc/CalcTokens.h"
#include "util/calc/Calculator.h"

// Appends ESC, the text without its escape bytes, and ESC to an expression.
void AppendEscapedText(std::string& expression, std::string_view text);

class StrCalculator : public calc::Evaluation<std::string> {
 public:
  StrCalculator();
  ~StrCalculator() override;

  // True with the text in Result(); false on a syntax error, with ErrorPosition() set as Calculator
  // does. A zero byte ends the expression.
  bool Evaluate(std::string_view expression);

  // Operand entry 1: the result after a successful evaluation (empty for a blank expression).
  const std::string& Result() const { return m_operands.Result(); }

 private:
  struct Token;
  Token NextToken(std::string_view text, std::size_t pos) const;
  bool ApplyTop() override;
};
