/*
 * Checks formula texts from parsing to value. A formula is parsed on construction and keeps a
 * status; evaluating it asks a symbol source for names and tables, and errors found only then are
 * reported as message boxes, which a recording sink catches. A text that fails to parse evaluates
 * to 0 without a box.
 */
#include "common/formula/formula.h"

#include <gtest/gtest.h>

#include <string>

#include "common/formula/evaluating_symbol_table.h"
#include "common/formula/symbol_source.h"
#include "win/interaction.h"

namespace {

// In these cases status 0 means valid, 1 an unknown character, 2 malformed, 3 unbalanced
// parentheses and 4 a number with a second point. The last field counts the boxes of one
// evaluation.
struct FormulaCase {
  const char* text;
  double value;
  int status;
  int messages;
};

TEST(FormulaTest, EvaluatesTheLanguageWithItsPrioritiesAndStatuses) {
  // Operators of equal rank group from the left, even powers: 2^3^2 is 8^2 = 64. A sign binds
  // tighter than ^, so -2^2 is 4; it may follow * or - but not ^ or =. SQR without parentheses
  // takes the whole sum, so SQR 3 + 1 is 16. Division by zero gives 0 without a box, a power
  // outside its domain 0 with one. IF checks its argument count only on evaluation, hence status 0
  // and a message for IF(1, 2).
  const FormulaCase cases[] = {
      {"2+3*4", 14, 0, 0},
      {"(2+3)*4", 20, 0, 0},
      {"2^3^2", 64, 0, 0},
      {"-2^2", 4, 0, 0},
      {"2*-3", -6, 0, 0},
      {"10-4-3", 3, 0, 0},
      {"2^-1", 0, 2, 0},
      {"A = -1", 0, 2, 0},
      {"--1", 0, 2, 0},
      {"NOT NOT 1", 0, 2, 0},
      {"1 OR 2 AND 0", 1, 0, 0},
      {"1 = 1 = 1", 1, 0, 0},
      {"NOT 0 = 1", 1, 0, 0},
      {"MIN(3, 1, 2)", 1, 0, 0},
      {"MAX(3, 1, 2)", 3, 0, 0},
      {"SQR(3)", 9, 0, 0},
      {"SQR 3 + 1", 16, 0, 0},
      {"IF(1, 5, 6)", 5, 0, 0},
      {"IF(0, 5, 6)", 6, 0, 0},
      {"IF(1, 2)", 0, 0, 1},
      {"(1, 2)", 0, 2, 0},
      {"1, 2", 0, 2, 0},
      {"MIN()", 0, 2, 0},
      {"1.2.3", 0, 4, 0},
      {"3 # 4", 0, 1, 0},
      {"(1+2", 0, 3, 0},
      {"1+2)", 0, 3, 0},
      {")1(", 0, 2, 0},
      {"TRUE + TRUE", 2, 0, 0},
      {"1.5e3", 0, 2, 0},
      {"0^0", 0, 0, 1},
      {"0^(-1)", 0, 0, 1},
      {"8/0", 0, 0, 0},
      {"", 0, 2, 0},
      {"MIN(3, MAX(1, 7))", 3, 0, 0},
      {"1 <> 2 XOR 1 >= 1", 0, 0, 0},
      {"3 <= 3 AND 2 < 1", 0, 0, 0},
      {"+5 - 1", 4, 0, 0},
      {"(-8)^0.5", 0, 0, 1},
      // A malformed text shows no message, also when a ")" comes before its "(" (no stack underflow box).
      {"- -2", 0, 2, 0},
      {"NOT -1", 0, 2, 0},
      {"-NOT 1", 0, 0, 0},
      {"1+", 0, 2, 0},
      {")1+2(", 0, 2, 0},
      {"0^-1", 0, 2, 0},
      {"IF(1, 2, 3, 4)", 0, 0, 1},
      {"SQR()", 0, 2, 0},
      {"MIN(4)", 4, 0, 0},
      {"MAX(-1, -2)", -1, 0, 0},
      {"T_X()", 0, 2, 0},
      {"1 XOR 1", 0, 0, 0},
      {"2 > 1 = 1", 1, 0, 0},
      {"NOT 1 OR 1", 1, 0, 0},
      {"3 - -3", 6, 0, 0},
  };
  for (const FormulaCase& c : cases) {
    // A new sink for each case keeps the box counts apart. It is installed before the formula is
    // built, so a box shown while parsing would count too.
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    CTextFormula formula(c.text);
    CSymbolSource symbols;
    EXPECT_EQ(formula.GetStatus(), c.status) << c.text;
    EXPECT_DOUBLE_EQ(formula.Evaluate(symbols), c.value) << c.text;
    EXPECT_EQ(static_cast<int>(sink.boxes().size()), c.messages) << c.text;
  }
}

// A compiled formula keeps its tree: evaluating it again gives the same value and the same messages.
TEST(FormulaTest, ASecondEvaluationGivesTheFirstValue) {
  const FormulaCase cases[] = {
      {"MIN(3, 1, 2)", 1, 0, 0}, {"MAX(3, 1, 2) + SQR(2)", 7, 0, 0}, {"IF(0, 5, 6)", 6, 0, 0}, {"T_ALTER(40)", 2, 0, 0},
      {"IF(1, 2)", 0, 0, 1},
  };
  CSymbolSource symbols;
  CValueTableList tables;
  tables.push_back(std::make_unique<CValueTable>(kValueTableFrom));
  tables.back()->SetName("ALTER");
  tables.back()->AddRow(0, 1);
  tables.back()->AddRow(18, 2);
  symbols.SetTables(std::move(tables));
  for (const FormulaCase& c : cases) {
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    CTextFormula formula(c.text);
    EXPECT_DOUBLE_EQ(formula.Evaluate(symbols), c.value) << c.text;
    EXPECT_DOUBLE_EQ(formula.Evaluate(symbols), c.value) << c.text << ", second time";
    EXPECT_EQ(static_cast<int>(sink.boxes().size()), 2 * c.messages) << c.text;
  }
}

TEST(FormulaTest, RuntimeMessagesNameTheirCause) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  CSymbolSource symbols;
  CTextFormula("0^0").Evaluate(symbols);
  CTextFormula("IF(1, 2)").Evaluate(symbols);
  ASSERT_EQ(sink.boxes().size(), 2u);
  EXPECT_EQ(sink.boxes()[0].text, "<<< Runtime Error - Domain of power is exceeded >>>");
  EXPECT_EQ(sink.boxes()[1].text, "<<< Runtime Error - Bad number of arguments to 'IF' >>>");
  EXPECT_EQ(sink.boxes()[0].style, MB_OK);
}

TEST(FormulaTest, HeadlessModeTracesRuntimeErrorsInsteadOfShowingBoxes) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  win::SetHeadless(true);
  CSymbolSource symbols;
  // The headless mode is not tied to a scope and has to be switched back by hand; a failed EXPECT,
  // unlike an ASSERT, still goes on to the line that does it.
  EXPECT_EQ(CTextFormula("0^0").Evaluate(symbols), 0);
  win::SetHeadless(false);
  EXPECT_TRUE(sink.boxes().empty());
}

// Logs the requests in the order they come and answers with fixed numbers, 2 for a variable and 7
// for a table.
class RecordingSymbols : public CSymbolSource {
 public:
  float GetVariable(const char* name) override {
    asked += std::string(name) + ";";
    return 2;
  }
  double GetTableValue(const char* table, double argument) override {
    asked += std::string("T:") + table + "@" + std::to_string(static_cast<int>(argument)) + ";";
    return 7;
  }
  std::string asked;
};

TEST(FormulaTest, NamesAreUpperCasedAndTableCallsDropThePrefix) {
  RecordingSymbols symbols;
  EXPECT_DOUBLE_EQ(CTextFormula("weight * 3").Evaluate(symbols), 6);
  // Only the first argument reaches the table; the 9 does not show up in the log.
  EXPECT_DOUBLE_EQ(CTextFormula("T_abc(2, 9)").Evaluate(symbols), 7);
  EXPECT_DOUBLE_EQ(CTextFormula("f182:low + @x_1.b").Evaluate(symbols), 4);
  EXPECT_EQ(symbols.asked, "WEIGHT;T:ABC@2;F182:LOW;@X_1.B;");
}

TEST(FormulaTest, AnEmptyTextHasNoTreeAndNoValue) {
  CTextFormula formula("");
  EXPECT_EQ(formula.GetStatus(), kFormulaMalformed);
  EXPECT_EQ(formula.EvaluateWithoutSymbols(), 0.0f);
}

TEST(FormulaTest, OverlongTokensAreCutToTheirBound) {
  RecordingSymbols symbols;
  const std::string name(400, 'A');
  // The name is cut to kMaxTokenText characters and the rest of it is swallowed, so the +1 still
  // follows: one request, and 2 + 1 = 3.
  CTextFormula formula((name + "+1").c_str());
  ASSERT_EQ(formula.GetStatus(), 0);
  EXPECT_DOUBLE_EQ(formula.Evaluate(symbols), 3);
  EXPECT_EQ(symbols.asked, std::string(kMaxTokenText, 'A') + ";");
  CTextFormula number((std::string(300, '1') + "+1").c_str());
  EXPECT_EQ(number.GetStatus(), 0);
}

TEST(FormulaTest, TreesDeeperThanTheLimitAreMalformed) {
  const auto repeat = [](const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
  };
  struct Case {
    std::string text;
    int status;
    double value;
  };
  // Each +1 puts one more level on the tree, so kMaxFormulaDepth ones just fit and one more is
  // malformed. The chains of 100000 must be refused without exhausting the stack, whereas a long
  // argument list stays valid because it adds no depth.
  const Case cases[] = {
      {"1" + repeat("+1", kMaxFormulaDepth - 1), kFormulaValid, kMaxFormulaDepth},
      {"1" + repeat("+1", kMaxFormulaDepth), kFormulaMalformed, 0},
      {"1" + repeat("+1", 100000), kFormulaMalformed, 0},
      {repeat("-(", 100000) + "1" + repeat(")", 100000), kFormulaMalformed, 0},
      {repeat("NOT ", 100000) + "0", kFormulaMalformed, 0},
      {repeat("MIN(", 100000) + "1" + repeat(")", 100000), kFormulaMalformed, 0},
      {"MIN(" + repeat("1,", 100000) + "2)", kFormulaValid, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 12));
    CTextFormula formula(c.text.c_str());
    EXPECT_EQ(c.status, formula.GetStatus());
    EXPECT_DOUBLE_EQ(c.value, formula.EvaluateWithoutSymbols());
  }
}

TEST(FormulaTest, ValuesAreSinglePrecision) {
  CSymbolSource symbols;
  // 0.1f widened to double is about 0.1000000015, too far from 0.1 for EXPECT_DOUBLE_EQ, so the
  // result must have passed through a float.
  EXPECT_DOUBLE_EQ(CTextFormula("0.1").Evaluate(symbols), static_cast<double>(0.1f));
}

}  // namespace
