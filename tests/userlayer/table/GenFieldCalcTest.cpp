// Field expressions turned into calculator input, and the DBF field calculation of the Shapefile-backed
// layer with its undo group and its stop at the first failing record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "userlayer/GenEditTestUtil.h"
#include "userlayer/GenEx.h"
#include "util/calc/Calculator.h"
#include "util/calc/StrCalculator.h"

using genedit::ApplyStep;
using genedit::NewestGroupKinds;
using vntest::Sj;

namespace {

// Expansion puts this byte on both sides of a text, and the calculator takes what lies between as
// data.
constexpr char kEsc = 0x1B;

// A point layer over a table of the given fields with one record per point, all points live.
std::unique_ptr<GenEx> CalcLayer(const std::vector<DbfFieldDef>& fields, int points) {
  // Record i of the table, attribute record i and point i belong together, all counted from 1. A
  // test that sets a point's status therefore decides whether the table record of the same number
  // takes part.
  auto g = std::make_unique<GenEx>();
  g->SetGeomType(GEOM_POINT);
  g->SetCoordSystem(COORD_LATLON);
  dbftest::Make(g->Table(), fields, points);
  for (int i = 1; i <= points; ++i) {
    GENPNT* p = g->Points().Append();
    p->userId = i;
    p->x = 139.0 + i;
    p->y = 35.0;
  }
  g->AppendAttributeRecords(points);
  return g;
}

// Records count from 1 but fields from 0, so field 1 is the second field of the definition.
std::string CalcCell(const GenEx& g, int record, int field) { return dbftest::Text(g.Table(), record, field); }

std::string Escaped(const std::string& text) { return kEsc + text + kEsc; }

// The expected text comes from the same function that expansion relies on for its number format,
// so the tests compare where numbers are placed and not how their bytes are laid out.
std::string EscapedNumber(double v) {
  std::string s;
  AppendEscapedNumber(s, v);
  return s;
}

}  // namespace

// ---- Expansion ----------------------------------------------------------------------------------------------

TEST(GenFieldExpansion, AttributeTextsLoseTheirEscapeBytesAndKeepEveryTwoByteCharacter) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  g.AppendAttributeRecords(1);
  gentest::AddPoint(g, 139.0, 35.0, 1);
  std::vector<std::string> names{"UserID"};
  g.GetFieldNames(names);
  struct Case {
    const char* what;
    std::string text;      // attribute text 0 ("タイトル")
    std::string expected;  // the expansion of "[タイトル]"
  } cases[] = {
      {"plain", "abc", Escaped("abc")},
      {"an escape byte ending the literal", std::string("a") + kEsc + " & \"x\" & " + kEsc + "b",
       Escaped("a & \"x\" & b")},
      {"only escape bytes", std::string(2, kEsc), Escaped("")},
      // Trail bytes 0x5B '[', 0x5C and 0x40: none is 0x1B, every one stays.
      {"two-byte text", Sj("ゼソ表@"), Escaped(Sj("ゼソ表@"))},
      {"missing text", "", Escaped("")},
  };
  const std::string expression = Sj("[タイトル]");
  // The expression is compiled once, while the attribute text changes with each case. Expansion
  // must therefore read the text anew on every call and keep nothing from compiling.
  ASSERT_TRUE(g.CompileLabelExpression(expression.c_str(), false));
  for (const Case& c : cases) {
    g.Attributes()[1]->texts[0] = c.text;
    EXPECT_EQ(g.ExpandFieldExpression(1, 1, expression.c_str(), false), c.expected) << c.what;
  }
}

TEST(GenFieldExpansion, TextDataCannotActAsExpressionSyntax) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  g.AppendAttributeRecords(1);
  gentest::AddPoint(g, 139.0, 35.0, 1);
  const std::string expression = Sj("[タイトル] & \"!\"");
  ASSERT_TRUE(g.CompileLabelExpression(expression.c_str(), false));
  // Left as it is, the first escape byte would close the literal after "a", and the rest would run
  // as operators, giving axb!. With the bytes dropped, the quotes and ampersands are plain
  // characters of the result.
  g.Attributes()[1]->texts[0] = std::string("a") + kEsc + " & \"x\" & " + kEsc + "b";
  StrCalculator calc;
  ASSERT_TRUE(calc.Evaluate(g.ExpandFieldExpression(1, 1, expression.c_str(), false)));
  EXPECT_EQ(calc.Result(), "a & \"x\" & b!");
}

TEST(GenFieldExpansion, DbfReferencesExpandAsNumbersOrTexts) {
  auto g = CalcLayer({dbftest::Def("A", 'N', 10, 2), dbftest::Def(Sj("名前").c_str(), 'C', 10)}, 2);
  // 6.75 is 0x401B000000000000: its escaped form holds a second escape byte that must stay.
  g->Table().SetDouble(1, 0, 6.75);
  // An escape byte inside a text is dropped, so this cell expands as xy. The one inside the
  // number's binary form belongs to the value, and dropping it would change 6.75 into something
  // else.
  g->Table().SetText(1, 1, (std::string("x") + kEsc + "y").c_str());
  std::vector<std::string> names;
  g->Table().GetFieldNames(names);

  const std::string numeric = "[A] * 2 + [A]";
  ASSERT_TRUE(g->CompileFieldExpression(names, numeric.c_str(), false, false));
  // The last argument chooses the calculator. With false a numeric field goes in as an escaped
  // number, with true as the text of its cell.
  const std::string input = g->ExpandFieldExpression(1, numeric.c_str(), false);
  EXPECT_EQ(input, EscapedNumber(6.75) + " * 2 + " + EscapedNumber(6.75));
  Calculator calc;
  ASSERT_TRUE(calc.Evaluate(input));
  // 6.75 * 2 + 6.75 is 20.25, which shows that the calculator reads the whole number past its
  // inner escape byte.
  EXPECT_DOUBLE_EQ(calc.Result(), 20.25);

  // A two-byte character whose trail byte is '[' is text, not the start of a reference.
  const std::string text = Sj("\"ゼ\" & [名前] & [A]");
  ASSERT_TRUE(g->CompileFieldExpression(names, text.c_str(), true, false));
  EXPECT_EQ(g->ExpandFieldExpression(1, text.c_str(), true), Sj("\"ゼ\" & ") + Escaped("xy") + " & " + Escaped("6.75"));
  // The name of record 2 was never set and gives an empty literal. The reference must still leave
  // its pair of escape bytes, or the ampersands around it would have no operand.
  EXPECT_EQ(g->ExpandFieldExpression(2, text.c_str(), true),
            Sj("\"ゼ\" & ") + Escaped("") + " & " + Escaped(CalcCell(*g, 2, 0)));
}

TEST(GenFieldExpansion, LabelsOfTheDbfTableReadTheFeaturesRecord) {
  auto g = CalcLayer({dbftest::Def("CODE", 'C', 8), dbftest::Def("N", 'N', 6, 1)}, 2);
  g->Table().SetText(2, 0, "b2");
  g->Table().SetDouble(2, 1, 1.5);
  g->Attributes()[2]->texts[0] = "title";
  Gen& layer = *g;  // the drawer holds the layer as a Gen

  // The last argument picks where names are looked up: true for the fields of the DBF table, false
  // for the layer's own attributes. Each side refuses the other's names, as the two failing calls
  // show.
  ASSERT_TRUE(layer.CompileLabelExpression("[CODE] & \"-\" & [N]", true));
  EXPECT_EQ(layer.ExpandFieldExpression(2, 2, "[CODE] & \"-\" & [N]", true),
            Escaped("b2") + " & \"-\" & " + Escaped("1.5"));
  EXPECT_FALSE(layer.CompileLabelExpression("[UserID]", true)) << "the table has no such field";

  const std::string attribute = Sj("[UserID] & [タイトル]");
  ASSERT_TRUE(layer.CompileLabelExpression(attribute.c_str(), false));
  EXPECT_EQ(layer.ExpandFieldExpression(2, 2, attribute.c_str(), false), Escaped("2") + " & " + Escaped("title"));
  EXPECT_FALSE(layer.CompileLabelExpression("[CODE]", false));
}

// ---- Calculation --------------------------------------------------------------------------------------------

TEST(GenFieldCalc, NumbersAreComputedForEveryRecordOrTheSelectedOnesInOneGroup) {
  struct Case {
    bool selectedOnly;
    std::vector<std::string> expected;  // field B of records 1-4
  } cases[] = {
      {false, {"13.50", "2.00", "-1.00", "20.00"}},
      {true, {"-1.00", "2.00", "-1.00", "-1.00"}},
  };
  for (const Case& c : cases) {
    auto g = CalcLayer({dbftest::Def("A", 'N', 10, 2), dbftest::Def("B", 'N', 10, 2)}, 4);
    const double a[] = {6.75, 1.0, 3.0, 10.0};
    for (int i = 1; i <= 4; ++i) {
      g->Table().SetDouble(i, 0, a[i - 1]);
      // -1 marks an output cell the run did not touch, since no value of A doubled gives a
      // negative number.
      g->Table().SetDouble(i, 1, -1.0);
    }
    // Record 2 is the only one selected, and record 3 is deleted. Record 3 keeps its -1 in both
    // cases, although its A of 3 would give 6.00.
    g->Points()[2].status = ST_SELECTED;
    g->Points()[3].status = ST_DELETED;
    const int modified = g->GetModifiedCount();
    vntest::ScopedMessageBoxes boxes;

    ASSERT_TRUE(g->CalculateDbfField("[A] * 2", 1, c.selectedOnly, false));

    EXPECT_TRUE(boxes.Boxes().empty());
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(CalcCell(*g, i, 1), c.expected[static_cast<std::size_t>(i - 1)]) << i << " " << c.selectedOnly;
    }
    EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), 1);
    EXPECT_EQ(g->GetUndoLog()->GetLastGroupName(), Sj("DBFのフィールド演算"));
    // The modified count goes up by one for the whole run, however many records were written, in
    // line with the single undo group.
    EXPECT_EQ(g->GetModifiedCount(), modified + 1);
  }
}

TEST(GenFieldCalc, AnErrorOnTheThirdRecordStopsKeepingTheTwoBeforeItInOneUndoGroup) {
  auto g = CalcLayer({dbftest::Def("A", 'N', 10, 2), dbftest::Def("B", 'N', 10, 2)}, 4);
  // The results are 10 / 2 = 5 and 10 / 4 = 2.5, and then a division by zero. Record 4 would give
  // 2.00, so its 7.00 proves that the loop ended and did not merely pass over record 3.
  const double a[] = {2.0, 4.0, 0.0, 5.0};
  for (int i = 1; i <= 4; ++i) {
    g->Table().SetDouble(i, 0, a[i - 1]);
    g->Table().SetDouble(i, 1, 7.0);
  }
  const int modified = g->GetModifiedCount();
  vntest::ScopedMessageBoxes boxes;

  // The call returns true although it stopped early, because two records were written. Success
  // here does not mean that every record was computed; the message box is what reports the failing
  // one.
  EXPECT_TRUE(g->CalculateDbfField("10 / [A]", 1, false, false));

  // This must stop the test when no box was shown, because taking the last element of an empty
  // list is undefined.
  ASSERT_FALSE(boxes.Boxes().empty());
  EXPECT_EQ(boxes.Boxes().back().text, Sj("3 レコード目でエラーが発生しました。\n処理を中止します。"));
  EXPECT_EQ(CalcCell(*g, 1, 1), "5.00");
  EXPECT_EQ(CalcCell(*g, 2, 1), "2.50");
  EXPECT_EQ(CalcCell(*g, 3, 1), "7.00");
  EXPECT_EQ(CalcCell(*g, 4, 1), "7.00") << "the run stops at the failing record";
  PuxUndo& undo = *g->GetUndoLog();
  EXPECT_EQ(undo.GetGroupCount(), 1);
  // Each written record adds its old row and a marker for the new one. The failing record leaves
  // no entry, so undo touches records 1 and 2 only.
  EXPECT_EQ(NewestGroupKinds(undo), (std::vector<int>{UNDO_DBF_ROW_SAVED, UNDO_DBF_ROW_CHANGED, UNDO_DBF_ROW_SAVED,
                                                      UNDO_DBF_ROW_CHANGED}));
  EXPECT_EQ(g->GetModifiedCount(), modified + 1);

  ASSERT_TRUE(ApplyStep(&undo));
  EXPECT_EQ(CalcCell(*g, 1, 1), "7.00");
  EXPECT_EQ(CalcCell(*g, 2, 1), "7.00");
  ASSERT_TRUE(ApplyStep(g->GetRedoLog()));
  EXPECT_EQ(CalcCell(*g, 1, 1), "5.00");
  EXPECT_EQ(CalcCell(*g, 2, 1), "2.50");
}

TEST(GenFieldCalc, ATextHoldingAnEscapeByteEvaluatesAsText) {
  auto g = CalcLayer({dbftest::Def("S", 'C', 20), dbftest::Def("T", 'C', 20)}, 2);
  // Record 1 would turn into operators if its escape bytes counted, and record 2 would leave an
  // open parenthesis that makes the expression invalid. Both have to reach field T as plain
  // characters, short only of the escape bytes.
  g->Table().SetText(1, 0, (std::string("a") + kEsc + " & \"x\" & " + kEsc + "b").c_str());
  g->Table().SetText(2, 0, (std::string("c") + kEsc + "(").c_str());
  vntest::ScopedMessageBoxes boxes;

  ASSERT_TRUE(g->CalculateDbfField("[S] & \"!\"", 1, false, true));

  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(CalcCell(*g, 1, 1), "a & \"x\" & b!");
  EXPECT_EQ(CalcCell(*g, 2, 1), "c(!");
}

TEST(GenFieldCalc, NothingToComputeOrABadExpressionRecordsNothing) {
  struct Case {
    const char* what;
    const char* expression;
    int field;
    bool noRecords;
    const char* box;  // the only box shown
  } cases[] = {
      {"no live record", "[A]", 1, true, "演算するデータがありません。"},
      {"unknown field", "[X] + 1", 1, false, "[X]\nフィールド名が不正です。"},
      {"bad syntax", "[A] +", 1, false, "計算式が不正です。"},
      {"no such output field", "[A]", 2, false, nullptr},
  };
  for (const Case& c : cases) {
    auto g = CalcLayer({dbftest::Def("A", 'N', 10, 2), dbftest::Def("B", 'N', 10, 2)}, 2);
    g->Table().SetDouble(1, 0, 1.0);
    if (c.noRecords) {
      g->Points()[1].status = ST_DELETED;
      g->Points()[2].status = ST_DELETED;
    }
    // A group is put into the redo log beforehand so that a refused calculation can be seen to
    // leave it there.
    g->GetRedoLog()->BeginGroup("redo", false);
    vntest::ScopedMessageBoxes boxes;
    // The table has fields 0 and 1 only, so output field 2 is refused, and without a message. The
    // other cases each show exactly one box.
    EXPECT_FALSE(g->CalculateDbfField(c.expression, c.field, false, false)) << c.what;
    if (c.box) {
      EXPECT_EQ(boxes.OnlyText(), Sj(c.box)) << c.what;
    } else {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
    }
    EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), 0) << c.what;
    EXPECT_EQ(g->GetRedoLog()->GetGroupCount(), 1) << c.what << ": the redo log stays";
    EXPECT_EQ(g->GetModifiedCount(), 0) << c.what;
  }
}
