#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "platform/Sjis.h"
#include "util/calc/Calculator.h"
#include "util/calc/StrCalculator.h"

namespace {

using namespace std::string_literals;

std::string Escaped(double v) {
  std::string s;
  AppendEscapedNumber(s, v);
  return s;
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

struct NumCase {
  std::string expr;
  double result;
};

TEST(CalculatorTest, EvaluatesWithPrecedenceAndSigns) {
  const NumCase cases[] = {
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"10-4-3", 3},
      {"8/2/2", 2},
      {"2*(3+4)-5", 9},
      {"7 MOD 3", 1},
      {"-7 MOD 3", -1},
      {"7.5 MOD 2", 1.5},
      {"-(2+3)", -5},
      {"(-2)*3", -6},
      {"+5", 5},
      {"1<2 AND 2>3", 0},
      {"1<2 OR 2>3", 1},
      {"1<2 and 3>2", 1},
      {"0 or 0", 0},
      {"3>=3", 1},
      {"2<=1", 0},
      {"2<>2", 0},
      {"1+2=3", 1},
      {"1.2.3", 1.2},
      {".5*4", 2},
      {"\t1\r\n+\n2 ", 3},
      {"", 0},
      {"   ", 0},
      {"1+2\0garbage"s, 3},  // a zero byte where a token begins ends the text
      {Repeat("1+", 999) + "1", 1000},
  };
  for (const NumCase& c : cases) {
    Calculator calc;
    ASSERT_TRUE(calc.Evaluate(c.expr)) << c.expr;
    EXPECT_DOUBLE_EQ(calc.Result(), c.result) << c.expr;
  }
}

struct ErrCase {
  std::string expr;
  int errorPos;
};

TEST(CalculatorTest, SyntaxErrorsFailWithTheirPosition) {
  const ErrCase cases[] = {
      {"1 2", -1},      // operands left over
      {"(1+2", 4},      // the open bracket cannot be applied at the end
      {"1+2)", 3},      // unmatched bracket
      {"1&2", 3},       // recognised, but no numeric meaning
      {".", 0},         // a lone dot is no number
      {"abc", 0},
      {"2*-3", 2},      // a sign after an operator is the two-operand minus
      {"--3", 1},
      {"1+", 2},
      {"1 mod 2", 2},   // only upper-case MOD
      {"1 And 1", 2},   // only "and" and "AND"
      {"ORDER", 2},     // OR, then the unrecognised "D"
      {"1+\x1B\x01\x02"s, 2},  // an escaped operand needs all 8 bytes
  };
  for (const ErrCase& c : cases) {
    Calculator calc;
    EXPECT_FALSE(calc.Evaluate(c.expr)) << c.expr;
    EXPECT_EQ(calc.ErrorPosition(), c.errorPos) << c.expr;
  }
}

TEST(CalculatorTest, DivisionByZeroShowsOneBoxAndFails) {
  for (const std::string expr : {"1/0", "5 MOD 0", "1/(2-2)+1"}) {
    vntest::ScopedMessageBoxes boxes;
    Calculator calc;
    EXPECT_FALSE(calc.Evaluate(expr)) << expr;
    ASSERT_EQ(boxes.Boxes().size(), 1u) << expr;
    EXPECT_EQ(boxes.Boxes()[0].text, "ゼロ除算が発生しました。"_sj);
    EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_TYPEMASK, vn::MB_OK);
    EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_ICONMASK, vn::MB_ICONWARNING);
  }
}

TEST(CalculatorTest, EscapedOperandsCarryDoublesWithZeroBytes) {
  Calculator calc;
  ASSERT_TRUE(calc.Evaluate(Escaped(2.5) + "*2"));
  EXPECT_DOUBLE_EQ(calc.Result(), 5);

  // 2.0 and 0.0 are mostly zero bytes; they must not end the expression.
  ASSERT_TRUE(calc.Evaluate(Escaped(2.0) + " * 3 + " + Escaped(0.0) + "+" + Escaped(-1.25)));
  EXPECT_DOUBLE_EQ(calc.Result(), 4.75);

  ASSERT_TRUE(calc.Evaluate("-" + Escaped(4)));
  EXPECT_DOUBLE_EQ(calc.Result(), -4);

  ASSERT_TRUE(calc.Evaluate(Escaped(3) + ">=" + Escaped(3)));
  EXPECT_DOUBLE_EQ(calc.Result(), 1);
}

TEST(CalculatorTest, FullStacksAreSyntaxErrorsNotOverruns) {
  Calculator calc;
  // 49 pending operators fit; the 50th does not.
  ASSERT_TRUE(calc.Evaluate(Repeat("(", 49) + "1" + Repeat(")", 49)));
  EXPECT_DOUBLE_EQ(calc.Result(), 1);
  EXPECT_FALSE(calc.Evaluate(Repeat("(", 50) + "1" + Repeat(")", 50)));
  EXPECT_EQ(calc.ErrorPosition(), 49);

  // 49 pending operands fit (and are left over); the 50th does not.
  EXPECT_FALSE(calc.Evaluate(Repeat("1 ", 49)));
  EXPECT_EQ(calc.ErrorPosition(), -1);
  EXPECT_FALSE(calc.Evaluate(Repeat("1 ", 60)));
  EXPECT_EQ(calc.ErrorPosition(), 97);

  // Nested right operands pile up both stacks.
  EXPECT_FALSE(calc.Evaluate(Repeat("1+(", 40) + "1" + Repeat(")", 40)));

  // A new evaluation starts from empty stacks.
  ASSERT_TRUE(calc.Evaluate("6/4"s));
  EXPECT_DOUBLE_EQ(calc.Result(), 1.5);
}

struct TextCase {
  std::string expr;
  std::string result;
};

TEST(StrCalculatorTest, EvaluatesTextOperators) {
  std::string escaped;
  AppendEscapedText(escaped, "a \"b\" c");
  std::string emptyField;
  AppendEscapedText(emptyField, "");
  const TextCase cases[] = {
      {"\"ab\" & \"cd\"", "abcd"},
      {"ab & cd & ef", "abcdef"},
      {"\"x\" = \"x\"", "1"},
      {"\"x\" <> \"x\"", "0"},
      {"\"x\" = \"xx\"", "0"},
      {"\"1\" AND \"1\"", "1"},
      {"\"1\" AND \"2\"", "0"},
      {"\"0\" OR \"1\"", "1"},
      {"\"2\" or \"true\"", "0"},
      {"\"a\" & \"b\" = \"ab\"", "1"},
      {"(\"a\" = \"b\") OR (\"c\" = \"c\")", "1"},
      {"a&b", "a&b"},  // operators inside a bare word do not split it
      {escaped + "&x", "a \"b\" cx"},
      {emptyField + " & x", "x"},
      {"\"open", "open"},
      {std::string("日本"_sj) + " & " + "表示"_sj, std::string("日本表示"_sj)},
      {"", ""},
      {"x\0 & y"s, "x"},
  };
  for (const TextCase& c : cases) {
    StrCalculator calc;
    ASSERT_TRUE(calc.Evaluate(c.expr)) << c.expr;
    EXPECT_EQ(calc.Result(), c.result) << c.expr;
  }
}

TEST(StrCalculatorTest, SyntaxErrorsFail) {
  const ErrCase cases[] = {
      {"orange", 6},  // "or" and then "ange": no left operand when applied at the end
      {"andy", 4},
      {"\"a\" \"b\"", -1},
      {"(\"a\"", 4},
      {"\"a\")", 3},
      {"a =", 3},
      {"AND", 3},
  };
  for (const ErrCase& c : cases) {
    StrCalculator calc;
    EXPECT_FALSE(calc.Evaluate(c.expr)) << c.expr;
    EXPECT_EQ(calc.ErrorPosition(), c.errorPos) << c.expr;
  }
}

TEST(StrCalculatorTest, FullStacksAreSyntaxErrorsNotOverruns) {
  StrCalculator calc;
  EXPECT_FALSE(calc.Evaluate(Repeat("a ", 49)));
  EXPECT_EQ(calc.ErrorPosition(), -1);
  EXPECT_FALSE(calc.Evaluate(Repeat("a ", 60)));
  EXPECT_EQ(calc.ErrorPosition(), 97);
  EXPECT_FALSE(calc.Evaluate(Repeat("(", 50) + "a" + Repeat(")", 50)));
  EXPECT_EQ(calc.ErrorPosition(), 49);
  ASSERT_TRUE(calc.Evaluate(Repeat("(", 49) + "\"a\"" + Repeat(")", 49)));
  EXPECT_EQ(calc.Result(), "a");
}

}  // namespace
