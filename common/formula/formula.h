#pragma once
// The formula language: a priority-driven operator-stack parser turns a text into a tree of nodes
// (formula_node.h), which is evaluated against a symbol source. Compile errors leave a status and never
// show anything; run-time errors (power, IF) show one message each.

#include <memory>
#include <vector>

#include "common/formula/formula_node.h"
#include "framework/cstring.h"

enum FormulaStatus {
  kFormulaValid = 0,
  kFormulaInvalidToken = 1,
  kFormulaMalformed = 2,
  kFormulaUnbalanced = 3,
  kFormulaInvalidNumber = 4,
};

// Token codes of the tokenizer.
enum FormulaToken {
  kTokenNone = 0,
  kTokenEnd = 1,
  kTokenNumber = 2,
  kTokenPlus = 3,
  kTokenMinus = 4,
  kTokenUnaryPlus = 5,
  kTokenUnaryMinus = 6,
  kTokenMultiply = 7,
  kTokenDivide = 8,
  kTokenMin = 9,
  kTokenMax = 10,
  kTokenIf = 11,
  kTokenSqr = 12,
  kTokenPower = 13,
  kTokenOpenParen = 14,
  kTokenCloseParen = 15,
  kTokenComma = 16,
  kTokenAnd = 17,
  kTokenOr = 18,
  kTokenXor = 19,
  kTokenEqual = 20,
  kTokenNotEqual = 21,
  kTokenGreater = 22,
  kTokenLess = 23,
  kTokenGreaterEqual = 24,
  kTokenLessEqual = 25,
  kTokenNot = 26,
  kTokenName = 27,
  kTokenTableCall = 28,
};

// A token text holds at most this many characters; the rest of a longer token is read and dropped.
inline constexpr int kMaxTokenText = 255;
// Trees nest at most this deep, far beyond any stored formula; a deeper one is malformed, so that its
// evaluation (one call per level) cannot exhaust the stack.
inline constexpr int kMaxFormulaDepth = 256;

class CFormula : public CFormulaNode {
 public:
  // Evaluates the compiled tree; 0 when the formula is not valid or holds no tree.
  double Evaluate(CSymbolSource& symbols) override;
  int GetKind() const override { return kFormulaNode; }

  virtual int GetNextToken(const char* text, int& position, CString& token, int& code, int& error) = 0;
  virtual int GetStatus() const { return status_; }
  virtual float EvaluateWithoutSymbols();

 protected:
  virtual void Reduce(FormulaNodePtr node);
  virtual void ProcessNode(FormulaNodePtr node);
  virtual FormulaNodePtr Compile(const char* text);

  FormulaNodePtr root_;
  std::vector<FormulaNodePtr> operands_;
  std::vector<FormulaNodePtr> operators_;
  CString text_;
  int status_ = kFormulaValid;

 private:
  FormulaNodePtr PopOperand(int* depth = nullptr);
  void PushOperand(FormulaNodePtr node, int depth);
  FormulaNodePtr PopOperator();
  void ReduceComma();
  void CloseParenthesis();
  void ProcessOperator(FormulaNodePtr node);

  std::vector<int> operand_depths_;  // the depth of each tree on the operand stack
};

class CTextFormula : public CFormula {
 public:
  explicit CTextFormula(const char* text);
  int GetNextToken(const char* text, int& position, CString& token, int& code, int& error) override;
};
