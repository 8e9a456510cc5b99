/*
 * Evaluates numeric infix expressions with two stacks, one of numbers and one of waiting
 * operators. Evaluate pulls tokens from NextToken, pushes numbers, and has ApplyTop work off
 * waiting operators before a weaker or equal one goes on. The stacks and the error position are
 * members that Evaluate resets at its start, so one object handles one expression at a time.
 * AppendEscapedNumber embeds a double bit for bit in the text, and NextToken reads it back without
 * a decimal round trip.
 */
#include "util/Calculator.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "util/CalcTokens.h"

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

// Takes the bytes from last to first because AppendEscapedNumber stores the low byte first. The
// unsigned cast matters: a sign-extended byte above 127 would overwrite the higher bits.
double ReadEscapedDouble(const char* bytes) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
  return std::bit_cast<double>(bits);
}

}  // namespace

// Appends nine bytes, the escape and the raw bits; 1.0 becomes six zero bytes, then F0 and 3F.
// Since zero bytes can occur, the expression has to be passed on with its length, not as a C
// string.
void AppendEscapedNumber(std::string& expression, double value) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  expression += kCalcEscape;
  for (int i = 0; i < 8; ++i) expression += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

struct Calculator::Token {
  int code = kEnd;
  std::size_t start = 0;  // offset of the token's first byte
  std::size_t end = 0;    // offset after it
  double value = 0;
};

// Precedences are indexed by token code, so the two spellings of AND and of OR share one entry.
Calculator::Calculator() {
  std::memset(m_operands, 0, sizeof m_operands);
  std::memset(m_operators, 0, sizeof m_operators);
  std::memset(m_precedence, 0, sizeof m_precedence);
  for (const OperatorText& op : kNumericOperators) m_precedence[op.code] = op.precedence;
}

Calculator::~Calculator() = default;

// Skips blanks, then tries operators before numbers. The end of the text or a zero byte gives
// kEnd, and an unreadable character gives kUnknown with start on that character.
Calculator::Token Calculator::NextToken(std::string_view text, std::size_t pos) const {
  Token t;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  t.start = t.end = pos;
  if (pos >= text.size() || text[pos] == '\0') return t;

  std::string_view rest = text.substr(pos);
  for (const OperatorText& op : kNumericOperators) {
    if (rest.starts_with(op.text)) {
      t.code = op.code;
      t.end = pos + std::strlen(op.text);
      return t;
    }
  }

  char c = text[pos];
  if (IsDigit(c) || c == '.') {
    std::size_t e = pos;
    bool digit = false;
    while (e < text.size() && (IsDigit(text[e]) || text[e] == '.')) digit |= IsDigit(text[e++]);
    t.end = e;
    if (!digit) {
      t.code = kUnknown;
      return t;
    }
    // The view has no terminator of its own, so the run is copied before conversion. Exponents are
    // not part of a run: "1e5" gives the number 1 and then an unknown token at "e".
    std::string run(text.substr(pos, e - pos));
    t.code = kNumber;
    t.value = vn::StrtodC(run.c_str());
    return t;
  }
  if (c == kCalcEscape && text.size() - pos > 8) {
    t.code = kNumber;
    t.value = ReadEscapedDouble(text.data() + pos + 1);
    t.end = pos + 9;
    return t;
  }
  t.code = kUnknown;
  return t;
}

// Slot 0 stays unused, so the first operand sits at index 1 and the stack holds kStackSize - 1
// values.
bool Calculator::PushOperand(double value) {
  if (m_operandTop + 1 >= kStackSize) return false;
  m_operands[++m_operandTop] = value;
  return true;
}

bool Calculator::PushOperator(int code) {
  if (m_operatorTop + 1 >= kStackSize) return false;
  m_operators[++m_operatorTop] = code;
  return true;
}

// Replaces the top two operands by their result and drops the operator. On failure both stacks
// stay as they were.
bool Calculator::ApplyTop() {
  if (m_operandTop < 2) return false;
  int code = m_operators[m_operatorTop];
  double left = m_operands[m_operandTop - 1];
  double right = m_operands[m_operandTop];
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
    // fmod keeps fractions and the sign of the left side: 7.5 MOD 2 is 1.5, -7 MOD 3 is -1.
    case kMod: r = std::fmod(left, right); break;
    case kLt: r = left < right; break;
    case kGt: r = left > right; break;
    case kLe: r = left <= right; break;
    case kGe: r = left >= right; break;
    case kEq: r = left == right; break;
    case kNe: r = left != right; break;
    case kAnd: r = left != 0 && right != 0; break;
    case kOr: r = left != 0 || right != 0; break;
    // "&" has a precedence but no numeric meaning, and an unclosed "(" can also reach this point;
    // both make the evaluation fail.
    default: return false;
  }
  m_operands[--m_operandTop] = r;
  --m_operatorTop;
  return true;
}

// On success the result is in m_operands[1], which is 0 for an empty expression. For 1+2*3 the "+"
// waits because "*" binds tighter, so the end loop computes 6 and then 7.
bool Calculator::Evaluate(std::string_view expr) {
  std::memset(m_operands, 0, sizeof m_operands);
  m_operatorTop = 0;
  m_operators[0] = 0;
  m_operandTop = 0;
  m_errorPos = 0;
  // Slot 0 of the operator stack is a sentinel. Its precedence must lie below the 0 of ")", or a
  // closing bracket would try to apply the sentinel itself.
  m_precedence[0] = -1;

  bool operandExpected = true;
  std::size_t pos = 0;
  std::size_t scanStart = 0;
  for (;;) {
    scanStart = pos;
    Token t = NextToken(expr, pos);
    if (t.code == kEnd) break;
    if (t.code == kUnknown) {
      m_errorPos = static_cast<int>(t.start);
      return false;
    }
    pos = t.end;

    if ((t.code == kAdd || t.code == kSub) && operandExpected) {
      Token n = NextToken(expr, pos);
      bool ok;
      if (n.code == kNumber) {
        ok = PushOperand(t.code == kSub ? -n.value : n.value);
        pos = n.end;
      } else {
        // A sign before a bracket or an operator reads as 0 plus or minus what follows.
        ok = PushOperator(t.code) && PushOperand(0);
      }
      if (!ok) {
        m_errorPos = static_cast<int>(scanStart);
        return false;
      }
      operandExpected = false;
      continue;
    }

    if (t.code == kNumber) {
      if (!PushOperand(t.value)) {
        m_errorPos = static_cast<int>(scanStart);
        return false;
      }
      operandExpected = false;
      continue;
    }

    // Applying equal precedences too makes operators group from the left: 8-3-2 is 3. An open
    // bracket stops the loop until its ")" arrives.
    while (m_operators[m_operatorTop] != kOpen &&
           m_precedence[m_operators[m_operatorTop]] >= m_precedence[t.code]) {
      if (!ApplyTop()) {
        m_errorPos = static_cast<int>(scanStart);
        return false;
      }
    }
    if (t.code == kClose) {
      if (m_operatorTop == 0) {
        m_errorPos = static_cast<int>(scanStart);
        return false;
      }
      --m_operatorTop;
    } else if (!PushOperator(t.code)) {
      m_errorPos = static_cast<int>(scanStart);
      return false;
    }
    // A sign belongs to its number at the start and right after "("; elsewhere it is the binary
    // operator.
    operandExpected = t.code == kOpen;
  }

  while (m_operatorTop > 0) {
    if (!ApplyTop()) {
      m_errorPos = static_cast<int>(scanStart);
      return false;
    }
  }
  // Operands left without an operator between them, as in "2 3", have no single position to
  // report, hence -1.
  if (m_operandTop > 1) {
    m_errorPos = -1;
    return false;
  }
  return true;
}
