#pragma once
// Token codes and operator spellings shared by the numeric and the string calculator. An operator's code is
// its character where it has one, else a code above 128; operands take a code above every operator.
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

struct OperatorText {
  const char* text;
  int precedence;
  int code;
};

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace calc
