/*
 * Evaluates numeric infix expressions in one scan, reducing on the stacks that Evaluation holds.
 * NextToken leaves operators to ScanHead and reads an operand where that finds none. Evaluate
 * resolves leading signs itself and passes the other operators to TakeOperator, which calls back
 * into ApplyTop. AppendEscapedNumber writes the operand form that NextToken reads back, so the two
 * must keep the same byte order.
 */
#include "util/calc/Calculator.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "util/calc/CalcTokens.h"

#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "platform/CLocaleNumber.h"

namespace {

using namespace calc;

// Matched in this order, by prefix: "<>" and "<=" must come before "<".
constexpr OperatorText kNumericOperators[] = {
    {"+", 5, kAdd},  {"-", 5, kSub},  {"*", 6, kMul},  {"/", 6, kDiv},  {"MOD", 6, kMod}, {"&", 5, kConcat},
    {"<>", 3, kNe},  {"<=", 4, kLe},  {">=", 4, kGe},  {"<", 4, kLt},   {">", 4, kGt},    {"=", 3, kEq},
    {"and", 2, kAnd}, {"AND", 2, kAnd}, {"or", 1, kOr}, {"OR", 1, kOr}, {"(", 99, kOpen}, {")", 0, kClose},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

double ReadEscapedDouble(const char* bytes) {
  std::uint64_t bits = 0;
  // Starts at the last byte, the most significant one, so the result does not depend on the
  // machine's byte order.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
  return std::bit_cast<double>(bits);
}

}  // namespace

void AppendEscapedNumber(std::string& expression, double value) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  expression += kCalcEscape;
  // Lowest byte first: 1.0 has the bits 0x3FF0000000000000 and is written as six zero bytes, then
  // F0 and 3F.
  for (int i = 0; i < 8; ++i) expression += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

struct Calculator::Token : TokenHead {
  double value = 0;
};

Calculator::Calculator() : Evaluation(kNumericOperators) {}

Calculator::~Calculator() = default;

Calculator::Token Calculator::NextToken(std::string_view text, std::size_t pos) const {
  Token t{ScanHead(text, pos, kNumericOperators)};
  if (t.code != kUnknown) return t;
  pos = t.start;
  char c = text[pos];
  if (IsDigit(c) || c == '.') {
    std::size_t e = pos;
    bool digit = false;
    while (e < text.size() && (IsDigit(text[e]) || text[e] == '.')) digit |= IsDigit(text[e++]);
    t.end = e;
    // A run of dots alone stays kUnknown, which Evaluate reports as an error.
    if (!digit) return t;
    // StrtodC needs a terminating zero, which a view into the expression does not have. The run
    // holds no exponent, so 1e5 gives 1 and then fails at the "e".
    std::string run(text.substr(pos, e - pos));
    t.code = kNumber;
    t.value = vn::StrtodC(run.c_str());
    return t;
  }
  // ESC and its value take 9 bytes; a shorter rest stays kUnknown and nothing is read past the
  // end.
  if (c == kCalcEscape && text.size() - pos > 8) {
    t.code = kNumber;
    t.value = ReadEscapedDouble(text.data() + pos + 1);
    t.end = pos + 9;
  }
  return t;
}

bool Calculator::ApplyTop() {
  if (m_operands.Size() < 2) return false;
  int code = m_operators.Top();
  double left = m_operands.Left();
  double right = m_operands.Right();
  // Tested before the switch, so the message appears and both operands stay on the stack.
  if ((code == kDiv || code == kMod) && right == 0) {
    vn::AfxMessageBox("ゼロ除算が発生しました。"_sj, vn::MB_OK);
    return false;
  }
  double r;
  switch (code) {
    case kAdd: r = left + right; break;
    case kSub: r = left - right; break;
    case kMul: r = left * right; break;
    case kDiv: r = left / right; break;
    case kMod: r = std::fmod(left, right); break;
    case kLt: r = left < right; break;
    case kGt: r = left > right; break;
    case kLe: r = left <= right; break;
    case kGe: r = left >= right; break;
    case kEq: r = left == right; break;
    case kNe: r = left != right; break;
    case kAnd: r = left != 0 && right != 0; break;
    case kOr: r = left != 0 || right != 0; break;
    // "&" is in the operator table but has no numeric meaning, so it fails here, as does an open
    // bracket that was never closed.
    default: return false;
  }
  m_operands.Left() = r;
  m_operands.Drop();
  m_operators.Pop();
  return true;
}

bool Calculator::Evaluate(std::string_view expr) {
  Start();

  bool operandExpected = true;
  std::size_t pos = 0;
  std::size_t scanStart = 0;
  for (;;) {
    scanStart = pos;
    Token t = NextToken(expr, pos);
    if (t.code == kEnd) break;
    if (t.code == kUnknown) return Fail(t.start);
    pos = t.end;

    bool ok;
    // A sign belongs to its number only at the start or right after "(". In 2*-3 the minus is an
    // ordinary operator, finds one operand for the stacked "*" and fails at offset 2.
    if ((t.code == kAdd || t.code == kSub) && operandExpected) {
      Token n = NextToken(expr, pos);
      if (n.code == kNumber) {
        // The sign is folded into the number, so -2*3 multiplies -2 by 3.
        ok = m_operands.Push(t.code == kSub ? -n.value : n.value);
        pos = n.end;
      } else {
        // A sign before a bracket or an operator reads as 0 plus or minus what follows.
        ok = m_operators.Push(t.code) && m_operands.Push(0.0);
      }
      operandExpected = false;
    } else if (t.code == kNumber) {
      ok = m_operands.Push(t.value);
      operandExpected = false;
    } else {
      // Numbers must not get here: their code 256 lies just past the precedence table.
      ok = TakeOperator(t.code);
      operandExpected = t.code == kOpen;
    }
    if (!ok) return Fail(scanStart);
  }

  return End(scanStart);
}
