/*
 * Checks the amount formula language from both of its entries. A table of formulas goes first to
 * InterpretAmountFormula, which takes the actual amount and the distance and shows a box on
 * refusal, then to EvaluateAmountFormula, which takes named variables and hands back a code and
 * the refused text. Both must reach the same value. A last table checks the distance steps.
 */
#include <gtest/gtest.h>

#include <string>

#include "brunok/planner.h"
#include "nutrients/amount_formula.h"
#include "win/interaction.h"

namespace {

// Put into the result before the call; a blank formula must leave it there, which shows that
// nothing was stored.
constexpr double kUnstored = -999;

struct FormulaCase {
  const char* formula;
  double ist;
  LONG distance;
  double value;  // what the evaluation reaches and stores
  LONG code;
  const char* box;  // the error text the stop box names; null for no box
};

}  // namespace

// With the default decimal character, the comma.
TEST(AmountFormulas, EvaluateLeftToRightAndStopWithTheirCodes) {
  // Operators have no precedence: 50+IST*2 with IST 100 is (50+100)*2 = 300. A missing first
  // operand counts as 0, so "-5" gives -5 and "*2" gives 0. In MIN(IST,1,5) the first comma
  // separates and the second is the decimal character, so the limit is 1.5.
  const FormulaCase cases[] = {
      {"IST*1.1+50", 100, 5, 160, 0, nullptr},
      {"50+IST*2", 100, 5, 300, 0, nullptr},
      {"-5", 100, 5, -5, 0, nullptr},
      {"*2", 100, 5, 0, 0, nullptr},
      {" ist * i\t", 80, 12, 320, 0, nullptr},
      {"I", 0, 5, 1, 0, nullptr},
      {"I", 0, 6, 2, 0, nullptr},
      {"I", 0, 11, 2, 0, nullptr},
      {"I", 0, 12, 4, 0, nullptr},
      {"MIN(IST,120)", 150, 5, 120, 0, nullptr},
      {"min(ist, 120)", 100, 5, 100, 0, nullptr},
      {"IST*1,5", 100, 5, 150, 0, nullptr},
      {"MIN(IST,1,5)", 100, 5, 1.5, 0, nullptr},
      {"MIN(IST,120", 150, 5, 0, kAmountFormulaOperandUnknown, "MIN(IST,120"},
      {"MIN(IST,X)", 150, 5, 0, kAmountFormulaOperandUnknown, "X"},
      {"IST+", 100, 5, 100, kAmountFormulaOperandMissing, ""},
      {"IST+X", 100, 5, 100, kAmountFormulaOperandUnknown, "X"},
      {"2*IST-x*3", 10, 5, 20, kAmountFormulaOperandUnknown, "X"},
      {" \t\r\n", 100, 5, kUnstored, 0, nullptr},
  };
  for (const FormulaCase& c : cases) {
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    CString trimmed = c.formula;
    trimmed.Trim(" \t\r\n");
    const CString box = c.box ? AmountFormulaRefusal(trimmed, c.code, c.box) : CString();
    // The answer has to be in place before the formula runs, because the box is raised inside the
    // call.
    if (c.box) sink.AnswerBox(box.c_str(), IDOK);
    CString formula = c.formula;
    double result = kUnstored;
    const BOOL ok = InterpretAmountFormula(formula, c.ist, c.distance, &result);
    // A refused formula returns 0 yet keeps the value reached so far: 2*IST-x*3 with IST 10 stores
    // 20.
    EXPECT_EQ(c.code == 0 && c.value != kUnstored ? 1 : 0, ok) << c.formula;
    EXPECT_DOUBLE_EQ(c.value, result) << c.formula;
    EXPECT_TRUE(sink.unexpected().empty()) << c.formula;
    ASSERT_EQ(c.box ? 1u : 0u, sink.boxes().size()) << c.formula;
    if (c.box) {
      EXPECT_EQ(box, sink.boxes()[0].text) << c.formula;
      EXPECT_EQ(CString("Fehler"), sink.boxes()[0].caption) << c.formula;
    }
    if (c.value == kUnstored) continue;
    AmountFormulaVariables variables;
    variables["IST"] = c.ist;
    variables["I"] = c.distance >= 12 ? 4.0 : c.distance >= 6 ? 2.0 : 1.0;
    CString again = c.formula;
    again.Trim(" \t\r\n");
    LONG code = -1;
    // The old text must be replaced on success as well, by an empty one.
    CString text = "alt";
    EXPECT_DOUBLE_EQ(c.value, EvaluateAmountFormula(again, variables, code, text)) << c.formula;
    EXPECT_EQ(c.code, code) << c.formula;
    EXPECT_EQ(CString(c.box ? c.box : ""), text) << c.formula;
  }
  // Division is not in the language: it is refused, and the box says why and how to write it.
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  sink.AnswerBox("IST/2", IDOK);
  CString half = "IST/2";
  double result = 0;
  EXPECT_EQ(0, InterpretAmountFormula(half, 100, 5, &result));
  ASSERT_EQ(1u, sink.boxes().size());
  EXPECT_EQ(CString("Die Formel \"IST/2\" ist nicht erlaubt: \"IST/2\" ist weder eine Zahl noch IST oder I.\n\n"
                    "Erlaubt sind Zahlen, IST und I, verbunden mit +, - und *, und MIN(IST,Zahl); f\xFCr IST/2 "
                    "schreiben Sie IST*0,5."),
            sink.boxes()[0].text);
  AmountFormulaVariables none;
  CString empty;
  LONG code = 0;
  CString text;
  EXPECT_EQ(0.0, EvaluateAmountFormula(empty, none, code, text));
  EXPECT_EQ(kAmountFormulaEmpty, code);
}

TEST(AmountFormulas, TheDistanceSwitchFollowsTheMidpointsOfTheSettings) {
  // Distances 6 and 12 already belong to the higher step, so each boundary is tested on both
  // sides.
  const std::pair<LONG, LONG> cases[] = {{0, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {1000, 2}};
  for (auto [distance, strength] : cases) EXPECT_EQ(strength, Brunok_H_Dist_To_Switch(distance)) << distance;
}
