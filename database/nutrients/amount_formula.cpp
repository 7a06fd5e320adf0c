#include "nutrients/amount_formula.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "brunok/planner.h"
#include "common/numbers/c_number_conversion.h"
#include "records/protocol_recs.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kBlanks = " \t\n\r";
constexpr const char* kOperators = "+-*";
constexpr LONG kErrorCaption = 19000000;

// A number (digits and points, the configured decimal character read as the point) or a bound name.
bool OperandValue(CString operand, const AmountFormulaVariables& variables, double& value, LONG& error,
                  CString& error_text) {
  // Reached for a formula that ends in an operator, such as "IST+", and for "MIN(IST,)".
  if (operand.IsEmpty()) {
    error = kAmountFormulaOperandMissing;
    return false;
  }
  operand.MakeUpper();
  const char decimal = static_cast<char>(KTGetIniDecimalChar() & 0xFF);
  // One decimal character is replaced, the first. With a comma configured, "1,5" becomes "1.5",
  // while "1,2,3" becomes "1.2,3", fails the digit test and is refused as an unknown name.
  if (const int at = operand.Find(decimal); at >= 0) operand.SetAt(at, '.');
  if (std::strspn(operand.c_str(), "1234567890.") == static_cast<std::size_t>(operand.GetLength())) {
    value = TextToDouble(operand.c_str());
    return true;
  }
  if (variables.Lookup(operand.c_str(), value)) return true;
  error = kAmountFormulaOperandUnknown;
  error_text = operand;
  return false;
}

double Variable(const AmountFormulaVariables& variables, const char* name) {
  double value = 0.0;
  variables.Lookup(name, value);
  return value;
}

}  // namespace

double EvaluateAmountFormula(CString& formula, const AmountFormulaVariables& variables, LONG& error,
                             CString& error_text) {
  error = 0;
  error_text.Empty();
  if (formula.IsEmpty()) {
    error = kAmountFormulaEmpty;
    return 0.0;
  }
  formula.MakeUpper();
  double value = 0.0;
  // Recognised at the very start and without blanks inside these eight characters. The closing
  // parenthesis has to be the last character, so "MIN(IST,10)+5" is refused as a whole.
  if (formula.Left(8) == "MIN(IST,") {
    // The number between the comma and the closing parenthesis, read like any operand.
    if (formula[formula.GetLength() - 1] != ')') {
      error = kAmountFormulaOperandUnknown;
      error_text = formula;
      return value;
    }
    // Eight characters of prefix and one parenthesis are cut off: "MIN(IST,150)" has 12
    // characters, so Mid(8, 3) gives "150".
    CString operand = formula.Mid(8, formula.GetLength() - 9);
    operand.Trim(kBlanks);
    double number = 0.0;
    if (!OperandValue(operand, variables, number, error, error_text)) return value;
    const double actual = Variable(variables, "IST");
    return actual < number ? actual : number;
  }
  CString rest = formula;
  // Each turn takes one operator and the operand after it. With IST = 50, "100+IST*2" runs 100,
  // 150, 300.
  while (!rest.IsEmpty()) {
    const char op = std::strchr(kOperators, rest[0]) ? rest[0] : '\0';
    rest.TrimLeft(kOperators);
    const int end = rest.FindOneOf(kOperators);
    CString operand = end < 0 ? rest : rest.Left(end);
    rest = end < 0 ? CString() : rest.Mid(end);
    operand.Trim(kBlanks);
    double operand_value = 0.0;
    // The value reached so far goes back with the error: "100+X" returns 100 if X is not bound.
    if (!OperandValue(operand, variables, operand_value, error, error_text)) return value;
    switch (op) {
      case '*':
        value *= operand_value;
        break;
      case '+':
        value += operand_value;
        break;
      case '-':
        value -= operand_value;
        break;
      // No operator stands before the first operand, so it sets the value. A leading minus works
      // through the starting 0: "-5" gives 0 - 5.
      default:
        value = operand_value;
        break;
    }
  }
  return value;
}

BOOL InterpretAmountFormula(CString& formula, double actual, LONG distance, double* result) {
  formula.Trim(kBlanks);
  if (formula.IsEmpty()) return 0;
  const LONG strength = Brunok_H_Dist_To_Switch(distance);
  AmountFormulaVariables variables;
  variables.InitHashTable(10);
  variables["IST"] = actual;
  // Strengths 0, 1 and 2 give the factors 1, 2 and 4.
  variables["I"] = strength == 2 ? 4.0 : strength + 1.0;
  LONG error = 0;
  CString error_text;
  // Copied before the evaluation upper-cases the formula, so that the stop box quotes what the
  // user typed.
  const CString written = formula;
  const double value = EvaluateAmountFormula(formula, variables, error, error_text);
  if (result) *result = value;
  if (error != 0) {
    KAMsgStop(T(kErrorCaption), AmountFormulaRefusal(written, error, error_text).c_str());
    return 0;
  }
  return 1;
}

CString AmountFormulaRefusal(const CString& formula, LONG error, const CString& error_text) {
  CString reason;
  if (error == kAmountFormulaOperandMissing)
    reason = "nach einem Rechenzeichen fehlt eine Zahl.";
  else if (error == kAmountFormulaOperandUnknown)
    reason = CString("\"") + error_text + "\" ist weder eine Zahl noch IST oder I.";
  else
    reason = "sie ist leer.";
  // The language has no division and no brackets: "IST/2" is written "IST*0,5".
  const CString half = CString("IST*0") + static_cast<char>(KTGetIniDecimalChar() & 0xFF) + "5";
  return CString("Die Formel \"") + formula + "\" ist nicht erlaubt: " + reason +
         "\n\nErlaubt sind Zahlen, IST und I, verbunden mit +, - und *, und MIN(IST,Zahl); f\xFCr IST/2 schreiben "
         "Sie " +
         half + ".";
}

void RecalcMinMaxAmounts(CVerzehrRec& row, LONG distance) {
  // The tuples hold pointers, so the copies made by the loop still write into the row.
  for (auto [formula, limit, blank] :
       {std::tuple{&row.FormulaB, &row.LimitB, &row.m_blankB}, {&row.FormulaA, &row.LimitA, &row.m_blankA}}) {
    double value = 0;
    // The blank mark separates "no limit" from a real 0: with an amount of 100, "IST-150" gives
    // -50, stored as 0 and not blank.
    const BOOL evaluated = InterpretAmountFormula(*formula, row.Amount, distance, &value);
    *limit = evaluated ? std::max(value, 0.0) : 0.0;
    *blank = !evaluated;
  }
}
