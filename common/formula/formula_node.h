#pragma once
// The nodes of compiled formulas: operands, operators, functions and the parser's markers. A tree of
// nodes is evaluated against a symbol source (symbol_source.h); numbers are single-precision.

#include <deque>
#include <memory>

#include "framework/cstring.h"

class CSymbolSource;

enum FormulaNodeKind {
  kOperandNode = 1,
  kFormulaNode = 2,
  kBinaryNode = 3,
  kUnaryNode = 4,
  kFunctionNode = 5,
  kOpenParenNode = 6,
  kCloseParenNode = 7,
  kArgumentListNode = 8,
  kStartMarkerNode = 9,
  kEndMarkerNode = 10,
  kCommaNode = 11,
};

class CFormulaNode {
 public:
  virtual ~CFormulaNode() = default;
  virtual double Evaluate(CSymbolSource& symbols) = 0;
  virtual int GetKind() const = 0;
  virtual int GetPriority() const { return 0; }
};

using FormulaNodePtr = std::unique_ptr<CFormulaNode>;

// The argument list of a function, in source order from the front.
class CFormulaNodeStack : public CFormulaNode {
 public:
  double Evaluate(CSymbolSource&) override { return 0; }
  int GetKind() const override { return kArgumentListNode; }
  void PushFront(FormulaNodePtr node) { nodes_.push_front(std::move(node)); }
  int GetCount() const { return static_cast<int>(nodes_.size()); }
  CFormulaNode& At(int index) { return *nodes_[index]; }

 private:
  std::deque<FormulaNodePtr> nodes_;
};

class CFormulaNumber : public CFormulaNode {
 public:
  explicit CFormulaNumber(float value) : value_(value) {}
  double Evaluate(CSymbolSource&) override { return value_; }
  int GetKind() const override { return kOperandNode; }

 private:
  float value_;
};

class CFormulaVariable : public CFormulaNode {
 public:
  explicit CFormulaVariable(const CString& name) : name_(name) {}
  double Evaluate(CSymbolSource& symbols) override;
  int GetKind() const override { return kOperandNode; }

 private:
  CString name_;
};

// Markers, parentheses and the comma take part in parsing only and evaluate to 0.
class CFormulaMarker : public CFormulaNode {
 public:
  CFormulaMarker(int kind, int priority) : kind_(kind), priority_(priority) {}
  double Evaluate(CSymbolSource&) override { return 0; }
  int GetKind() const override { return kind_; }
  int GetPriority() const override { return priority_; }

 private:
  int kind_;
  int priority_;
};

class CFormulaBinaryOperator : public CFormulaNode {
 public:
  int GetKind() const override { return kBinaryNode; }
  void SetLeft(FormulaNodePtr node) { left_ = std::move(node); }
  void SetRight(FormulaNodePtr node) { right_ = std::move(node); }

 protected:
  FormulaNodePtr left_;
  FormulaNodePtr right_;
};

class CFormulaUnaryOperator : public CFormulaNode {
 public:
  int GetKind() const override { return kUnaryNode; }
  void SetOperand(FormulaNodePtr node) { operand_ = std::move(node); }

 protected:
  FormulaNodePtr operand_;
};

class CFormulaFunction : public CFormulaNode {
 public:
  int GetKind() const override { return kFunctionNode; }
  void SetArgumentList(std::unique_ptr<CFormulaNodeStack> list) { arguments_ = std::move(list); }
  // A list is stored as it is; any other node becomes a list of one.
  void SetArgument(FormulaNodePtr node);

 protected:
  int ArgumentCount() const { return arguments_ ? arguments_->GetCount() : 0; }
  double EvaluateArgument(int index, CSymbolSource& symbols) { return arguments_->At(index).Evaluate(symbols); }

 private:
  std::unique_ptr<CFormulaNodeStack> arguments_;
};

// Binary operators by token: arithmetic, power, logic and comparisons.
enum class BinaryOperation {
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kPower,
  kAnd,
  kOr,
  kXor,
  kEqual,
  kNotEqual,
  kGreater,
  kLess,
  kGreaterEqual,
  kLessEqual
};

class CFormulaBinary : public CFormulaBinaryOperator {
 public:
  CFormulaBinary(BinaryOperation operation, int priority) : operation_(operation), priority_(priority) {}
  double Evaluate(CSymbolSource& symbols) override;
  int GetPriority() const override { return priority_; }

 private:
  double Power(CSymbolSource& symbols);
  BinaryOperation operation_;
  int priority_;
};

class CFormulaNegate : public CFormulaUnaryOperator {
 public:
  double Evaluate(CSymbolSource& symbols) override;
  int GetPriority() const override { return 9; }
};

class CFormulaNot : public CFormulaUnaryOperator {
 public:
  double Evaluate(CSymbolSource& symbols) override;
  int GetPriority() const override { return 10; }
};

enum class FunctionKind { kMin, kMax, kIf, kSqr };

class CFormulaBuiltin : public CFormulaFunction {
 public:
  explicit CFormulaBuiltin(FunctionKind kind) : kind_(kind) {}
  double Evaluate(CSymbolSource& symbols) override;

 private:
  FunctionKind kind_;
};

class CFormulaTableCall : public CFormulaFunction {
 public:
  explicit CFormulaTableCall(const CString& table) : table_(table) {}
  double Evaluate(CSymbolSource& symbols) override;

 private:
  CString table_;
};

// A run-time error of a formula: one message box (a trace line in the headless mode) per occurrence; a
// trace line only while a CFormulaErrorsToTrace lives on the thread.
void ReportFormulaRuntimeError(const char* text);

// Formulas evaluated while a window paints must not open boxes: for its lifetime, their run-time errors
// go to the trace.
class CFormulaErrorsToTrace {
 public:
  CFormulaErrorsToTrace();
  ~CFormulaErrorsToTrace();
  CFormulaErrorsToTrace(const CFormulaErrorsToTrace&) = delete;
  CFormulaErrorsToTrace& operator=(const CFormulaErrorsToTrace&) = delete;
  static bool Active();
};
