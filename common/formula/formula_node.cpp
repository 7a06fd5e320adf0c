/*
 * Evaluates the nodes of a compiled formula tree: operators and functions evaluate their operands
 * against the given symbol source and combine the values, while names and table calls are answered
 * by the source. Results travel between nodes as double but are often narrowed to float on
 * arrival. A failing power or an IF with the wrong number of arguments reports through
 * ReportFormulaRuntimeError and yields 0, so one evaluation can report more than once.
 */
#include "common/formula/formula_node.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "common/formula/symbol_source.h"
#include "win/interaction.h"
#include "win/trace.h"

// The count lives in the platform's shared library: a formula of the diet library evaluated while the
// plan grid paints sees the plan module's scope.
CFormulaErrorsToTrace::CFormulaErrorsToTrace() { ++win::TracedErrorScopes(); }
CFormulaErrorsToTrace::~CFormulaErrorsToTrace() { --win::TracedErrorScopes(); }
bool CFormulaErrorsToTrace::Active() { return win::TracedErrorScopes() > 0; }

// While at least one CFormulaErrorsToTrace object lives, the text goes to the trace; otherwise a
// message box shows it. Scopes may nest, since they are counted.
void ReportFormulaRuntimeError(const char* text) {
  if (CFormulaErrorsToTrace::Active()) {
    win::Trace("formula", text);
    return;
  }
  win::ShowMessageBox(0, text, "Formel", MB_OK);
}

double CFormulaVariable::Evaluate(CSymbolSource& symbols) { return symbols.GetVariable(name_); }

void CFormulaFunction::SetArgument(FormulaNodePtr node) {
  if (node && node->GetKind() == kArgumentListNode) {
    arguments_.reset(static_cast<CFormulaNodeStack*>(node.release()));
    return;
  }
  auto list = std::make_unique<CFormulaNodeStack>();
  list->PushFront(std::move(node));
  arguments_ = std::move(list);
}

double CFormulaBinary::Power(CSymbolSource& symbols) {
  const float base = static_cast<float>(left_->Evaluate(symbols));
  const float exponent = static_cast<float>(right_->Evaluate(symbols));
  // 0^0 and 0^-1 end here, before pow is asked.
  if (base == 0 && exponent <= 0) {
    ReportFormulaRuntimeError("<<< Runtime Error - Domain of power is exceeded >>>");
    return 0;
  }
  // pow does not clear errno, so an older error would be taken for its own. The test for HUGE_VAL
  // below catches an overflow, such as 10^400, even where the library leaves errno alone.
  errno = 0;
  const double result = std::pow(static_cast<double>(base), static_cast<double>(exponent));
  if (errno != 0 || result == HUGE_VAL) {
    const int error = errno != 0 ? errno : ERANGE;
    ReportFormulaRuntimeError(std::strerror(error));
    return 0;
  }
  return result;
}

double CFormulaBinary::Evaluate(CSymbolSource& symbols) {
  switch (operation_) {
    case BinaryOperation::kDivide: {
      // The divisor is evaluated first: when it is 0 the quotient counts as 0 without a message,
      // and the dividend is not evaluated.
      const float divisor = static_cast<float>(right_->Evaluate(symbols));
      if (divisor == 0) return 0;
      return left_->Evaluate(symbols) / divisor;
    }
    case BinaryOperation::kPower:
      return Power(symbols);
    case BinaryOperation::kAnd:
      // A left side of 0 decides alone, so no run-time error from the right side is reported then;
      // OR does the same for a left side that is not 0.
      if (static_cast<float>(left_->Evaluate(symbols)) == 0) return 0;
      return right_->Evaluate(symbols) != 0 ? 1 : 0;
    case BinaryOperation::kOr:
      if (static_cast<float>(left_->Evaluate(symbols)) != 0) return 1;
      return right_->Evaluate(symbols) != 0 ? 1 : 0;
    default:
      break;
  }
  const float a = static_cast<float>(left_->Evaluate(symbols));
  const double b = right_->Evaluate(symbols);
  switch (operation_) {
    case BinaryOperation::kAdd:
      return a + b;
    case BinaryOperation::kSubtract:
      return a - b;
    case BinaryOperation::kMultiply:
      return a * b;
    case BinaryOperation::kXor:
      return ((a != 0) != (b != 0)) ? 1 : 0;
    case BinaryOperation::kEqual:
      return a == b ? 1 : 0;
    case BinaryOperation::kNotEqual:
      return a != b ? 1 : 0;
    case BinaryOperation::kGreater:
      return a > b ? 1 : 0;
    case BinaryOperation::kLess:
      return a < b ? 1 : 0;
    case BinaryOperation::kGreaterEqual:
      return a >= b ? 1 : 0;
    case BinaryOperation::kLessEqual:
      return a <= b ? 1 : 0;
    default:
      return 0;
  }
}

double CFormulaNegate::Evaluate(CSymbolSource& symbols) {
  return -static_cast<double>(static_cast<float>(operand_->Evaluate(symbols)));
}

double CFormulaNot::Evaluate(CSymbolSource& symbols) {
  return static_cast<float>(operand_->Evaluate(symbols)) == 0 ? 1 : 0;
}

double CFormulaBuiltin::Evaluate(CSymbolSource& symbols) {
  const int count = ArgumentCount();
  switch (kind_) {
    case FunctionKind::kMin:
    case FunctionKind::kMax: {
      if (count == 0) return 0;
      double best = static_cast<float>(EvaluateArgument(0, symbols));
      for (int i = 1; i < count; ++i) {
        const double value = static_cast<float>(EvaluateArgument(i, symbols));
        if (kind_ == FunctionKind::kMin ? value < best : value > best) best = value;
      }
      return best;
    }
    case FunctionKind::kIf: {
      if (count != 3) {
        ReportFormulaRuntimeError("<<< Runtime Error - Bad number of arguments to 'IF' >>>");
        return 0;
      }
      if (static_cast<float>(EvaluateArgument(0, symbols)) != 0) return EvaluateArgument(1, symbols);
      // The value is dropped, but an error in it is still reported: "IF(0,0^0,5)" reports the
      // power error and gives 5. A true condition leaves the third argument unevaluated.
      EvaluateArgument(1, symbols);
      return EvaluateArgument(2, symbols);
    }
    case FunctionKind::kSqr: {
      if (count == 0) return 0;
      const float x = static_cast<float>(EvaluateArgument(0, symbols));
      // SQR is the square, so SQR(3) is 9; the product is formed in double, which keeps the square
      // of a large float from overflowing.
      return static_cast<double>(x) * x;
    }
  }
  return 0;
}

double CFormulaTableCall::Evaluate(CSymbolSource& symbols) {
  // Without an argument the table is asked for 0; arguments after the first are ignored.
  const double argument = ArgumentCount() > 0 ? EvaluateArgument(0, symbols) : 0.0;
  return symbols.GetTableValue(table_, argument);
}
