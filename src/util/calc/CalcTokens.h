#pragma once
// What the numeric and the string calculator share: token codes and operator spellings, the scan of a
// token's head, and the two stacks of the operator-precedence evaluation. An operator's code is its
// character where it has one, else a code above 128; operands take a code above every operator.
#include <cstddef>
#include <span>
#include <string_view>

namespace calc {

enum : int {
  kEnd = -1,
  kUnknown = 0,
  kNumber = 256,
  kLiteral = 256,
  kOpen = 40,
  kClose = 41,
  kAdd = 43,
  kSub = 45,
  kMul = 42,
  kDiv = 47,
  kMod = 129,
  kConcat = 38,
  kNe = 130,
  kLe = 131,
  kGe = 132,
  kLt = 60,
  kGt = 62,
  kEq = 61,
  kAnd = 133,
  kOr = 134,
};

// Entries of each stack; entry 0 is the bottom.
constexpr int kStackSize = 50;

struct OperatorText {
  const char* text;
  int precedence;
  int code;
};

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// A zero byte ends the expression as its end does.
inline bool AtEnd(std::string_view text, std::size_t pos) { return pos >= text.size() || text[pos] == '\0'; }

struct TokenHead {
  int code = kEnd;
  std::size_t start = 0;  // offset of the token's first byte
  std::size_t end = 0;    // offset after it
};

// Skips blanks from `pos`, then answers kEnd at the end, the operator of the table that starts there (the
// first in table order, by prefix), or kUnknown with start = end where an operand is to be read.
TokenHead ScanHead(std::string_view text, std::size_t pos, std::span<const OperatorText> operators);

// The operator stack with its bottom marker 0 and the precedence of each operator code.
class OperatorStack {
 public:
  explicit OperatorStack(std::span<const OperatorText> operators);

  void Clear() { m_top = 0; }
  bool Empty() const { return m_top == 0; }
  int Top() const { return m_operators[m_top]; }
  void Pop() { --m_top; }
  // False when the stack is full.
  bool Push(int code);

  // Applies the stacked operators that bind at least as strongly as `code`, down to an open bracket, with
  // `apply` (which pops the one applied); then a closing bracket drops its open bracket and any other
  // operator is pushed. False when an application fails, a closing bracket has no open one or the stack
  // is full.
  template <class Apply>
  bool Take(int code, Apply&& apply) {
    while (Top() != kOpen && m_precedence[Top()] >= m_precedence[code]) {
      if (!apply()) return false;
    }
    if (code != kClose) return Push(code);
    if (Empty()) return false;
    Pop();
    return true;
  }

  // Applies every stacked operator; false when one fails (an unclosed bracket does).
  template <class Apply>
  bool Finish(Apply&& apply) {
    while (!Empty()) {
      if (!apply()) return false;
    }
    return true;
  }

 private:
  int m_operators[kStackSize] = {};
  int m_precedence[256] = {};
  int m_top = 0;
};

// The operand stack; entry 1 holds the result.
template <class T>
class OperandStack {
 public:
  void Clear() {
    for (T& v : m_items) v = T{};
    m_top = 0;
  }
  template <class V>
  bool Push(const V& value) {
    if (m_top + 1 >= kStackSize) return false;
    m_items[++m_top] = value;
    return true;
  }
  int Size() const { return m_top; }
  // The two top operands and the drop of the right one once the left holds their result.
  T& Left() { return m_items[m_top - 1]; }
  T& Right() { return m_items[m_top]; }
  void Drop() { --m_top; }
  const T& Result() const { return m_items[1]; }

 private:
  T m_items[kStackSize] = {};  // entry 0 unused
  int m_top = 0;
};

// One operator-precedence evaluation over operands of type T: the stacks, the error position and the steps
// both calculators take alike.
template <class T>
class Evaluation {
 public:
  virtual ~Evaluation() = default;
  // Offset of the offending byte or of the scan that failed; -1 when operands were left over.
  int ErrorPosition() const { return m_errorPos; }

 protected:
  explicit Evaluation(std::span<const OperatorText> operators) : m_operators(operators) {}
  // Applies the top operator to the two top operands and pops it; false when it cannot.
  virtual bool ApplyTop() = 0;

  void Start() {
    m_operands.Clear();
    m_operators.Clear();
    m_errorPos = 0;
  }
  // Records the error position; false.
  bool Fail(std::size_t pos) {
    m_errorPos = static_cast<int>(pos);
    return false;
  }
  bool TakeOperator(int code) {
    return m_operators.Take(code, [this] { return ApplyTop(); });
  }
  // The end of the text, the last scan having begun at `scanStart`: applies the operators left.
  bool End(std::size_t scanStart) {
    if (!m_operators.Finish([this] { return ApplyTop(); })) return Fail(scanStart);
    if (m_operands.Size() > 1) {
      m_errorPos = -1;
      return false;
    }
    return true;
  }

  OperandStack<T> m_operands;
  OperatorStack m_operators;

 private:
  int m_errorPos = 0;
};

}  // namespace calc
