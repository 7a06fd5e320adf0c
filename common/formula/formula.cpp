/*
 * Parses a formula text with two stacks, one of finished trees and one of waiting operators, and
 * evaluates the resulting tree. Compile pulls tokens through the virtual GetNextToken, turns them
 * into nodes with MakeNode and hands these to ProcessNode, which reduces waiting operators into
 * trees as priorities and parentheses allow. The steps share status_: a failure sets it, the loops
 * stop on it, and Evaluate then gives 0. A start marker lies at the bottom of the operator stack,
 * so a search for "(" ends there.
 */
#include "common/formula/formula.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/formula/formula_characters.h"
#include "common/formula/symbol_source.h"

namespace {

using formula_text::IsBlank;
using formula_text::IsDigit;
using formula_text::IsLetter;

bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '.' || c == ':' || c == '@' || c == '_'; }

void AppendBounded(CString& token, char c) {
  if (token.GetLength() < kMaxTokenText) token += c;
}

// Stack priority: "(" holds everything back, ")" never waits on the stack.
int StackPriority(const CFormulaNode& node) {
  // The node itself carries priority 11, so that an arriving "(" does not reduce the binary
  // operators before it; once stacked it counts as 0, below the binary operators, whose priorities
  // run from 2 to 8.
  if (node.GetKind() == kOpenParenNode) return 0;
  if (node.GetKind() == kCloseParenNode) return -1;
  return node.GetPriority();
}

FormulaNodePtr MakeBinary(BinaryOperation operation, int priority) {
  return std::make_unique<CFormulaBinary>(operation, priority);
}

// Higher priorities bind tighter: in "1+2*3" the "*" (7) does not reduce the waiting "+" (6), so
// 2*3 becomes its right operand. Gives null for codes without a node, such as kTokenUnaryPlus.
FormulaNodePtr MakeNode(int code, const CString& token) {
  switch (code) {
    case kTokenEnd:
      return std::make_unique<CFormulaMarker>(kEndMarkerNode, 0);
    case kTokenNumber:
      return std::make_unique<CFormulaNumber>(static_cast<float>(std::atof(token)));
    case kTokenPlus:
      return MakeBinary(BinaryOperation::kAdd, 6);
    case kTokenMinus:
      return MakeBinary(BinaryOperation::kSubtract, 6);
    case kTokenUnaryMinus:
      return std::make_unique<CFormulaNegate>();
    case kTokenMultiply:
      return MakeBinary(BinaryOperation::kMultiply, 7);
    case kTokenDivide:
      return MakeBinary(BinaryOperation::kDivide, 7);
    case kTokenMin:
      return std::make_unique<CFormulaBuiltin>(FunctionKind::kMin);
    case kTokenMax:
      return std::make_unique<CFormulaBuiltin>(FunctionKind::kMax);
    case kTokenIf:
      return std::make_unique<CFormulaBuiltin>(FunctionKind::kIf);
    case kTokenSqr:
      return std::make_unique<CFormulaBuiltin>(FunctionKind::kSqr);
    case kTokenPower:
      return MakeBinary(BinaryOperation::kPower, 8);
    case kTokenOpenParen:
      return std::make_unique<CFormulaMarker>(kOpenParenNode, 11);
    case kTokenCloseParen:
      return std::make_unique<CFormulaMarker>(kCloseParenNode, 0);
    case kTokenComma:
      return std::make_unique<CFormulaMarker>(kCommaNode, 1);
    case kTokenAnd:
      return MakeBinary(BinaryOperation::kAnd, 3);
    case kTokenOr:
      return MakeBinary(BinaryOperation::kOr, 2);
    case kTokenXor:
      return MakeBinary(BinaryOperation::kXor, 2);
    case kTokenEqual:
      return MakeBinary(BinaryOperation::kEqual, 4);
    case kTokenNotEqual:
      return MakeBinary(BinaryOperation::kNotEqual, 4);
    case kTokenGreater:
      return MakeBinary(BinaryOperation::kGreater, 5);
    case kTokenLess:
      return MakeBinary(BinaryOperation::kLess, 5);
    case kTokenGreaterEqual:
      return MakeBinary(BinaryOperation::kGreaterEqual, 5);
    case kTokenLessEqual:
      return MakeBinary(BinaryOperation::kLessEqual, 5);
    case kTokenNot:
      return std::make_unique<CFormulaNot>();
    case kTokenName:
      return std::make_unique<CFormulaVariable>(token);
    case kTokenTableCall:
      return std::make_unique<CFormulaTableCall>(token);
    default:
      return nullptr;
  }
}

}  // namespace

double CFormula::Evaluate(CSymbolSource& symbols) {
  if (status_ != kFormulaValid || !root_) return 0;
  return root_->Evaluate(symbols);
}

float CFormula::EvaluateWithoutSymbols() {
  CSymbolSource empty;
  return static_cast<float>(Evaluate(empty));
}

// Takes a tree and its depth off together, as the two stacks must stay the same length. An empty
// stack means an operator without its operand, as in "1+".
FormulaNodePtr CFormula::PopOperand(int* depth) {
  if (operands_.empty()) {
    status_ = kFormulaMalformed;
    return nullptr;
  }
  FormulaNodePtr node = std::move(operands_.back());
  operands_.pop_back();
  if (depth) *depth = operand_depths_.back();
  operand_depths_.pop_back();
  return node;
}

void CFormula::PushOperand(FormulaNodePtr node, int depth) {
  // A tree that is too deep is dropped without a push on either stack. Reduce counts a leaf as
  // depth 1, so "1+2*3" has depth 3.
  if (depth > kMaxFormulaDepth) {
    status_ = kFormulaMalformed;
    return;
  }
  operands_.push_back(std::move(node));
  operand_depths_.push_back(depth);
}

FormulaNodePtr CFormula::PopOperator() {
  if (operators_.empty()) {
    status_ = kFormulaMalformed;
    return nullptr;
  }
  FormulaNodePtr node = std::move(operators_.back());
  operators_.pop_back();
  return node;
}

void CFormula::Reduce(FormulaNodePtr node) {
  if (!node) return;
  int depth = 1;
  switch (node->GetKind()) {
    case kBinaryNode: {
      int right_depth = 0, left_depth = 0;
      // The right operand was pushed last and comes off first; swapped, "7-2" would give -5.
      FormulaNodePtr right = PopOperand(&right_depth);
      FormulaNodePtr left = PopOperand(&left_depth);
      if (!left || !right) return;
      auto& binary = static_cast<CFormulaBinaryOperator&>(*node);
      binary.SetLeft(std::move(left));
      binary.SetRight(std::move(right));
      depth += std::max(left_depth, right_depth);
      break;
    }
    case kUnaryNode: {
      int operand_depth = 0;
      FormulaNodePtr operand = PopOperand(&operand_depth);
      if (!operand) return;
      static_cast<CFormulaUnaryOperator&>(*node).SetOperand(std::move(operand));
      depth += operand_depth;
      break;
    }
    case kFunctionNode: {
      int argument_depth = 0;
      FormulaNodePtr argument = PopOperand(&argument_depth);
      if (!argument) return;
      static_cast<CFormulaFunction&>(*node).SetArgument(std::move(argument));
      depth += argument_depth;
      break;
    }
    case kCommaNode: {
      // A list adds no level of its own: a function evaluates its arguments directly.
      int last_depth = 0, before_depth = 0;
      FormulaNodePtr last = PopOperand(&last_depth);
      FormulaNodePtr before = PopOperand(&before_depth);
      if (!last || !before) return;
      std::unique_ptr<CFormulaNodeStack> list;
      // Commas are reduced from the right: for "MIN(1,2,3)" the first pass makes the list 2, 3,
      // and the second finds that list on top and puts 1 in front. release and reset hand the
      // ownership over.
      if (last->GetKind() == kArgumentListNode) {
        list.reset(static_cast<CFormulaNodeStack*>(last.release()));
      } else {
        list = std::make_unique<CFormulaNodeStack>();
        list->PushFront(std::move(last));
      }
      list->PushFront(std::move(before));
      PushOperand(std::move(list), std::max(last_depth, before_depth));
      return;
    }
    default:
      break;
  }
  PushOperand(std::move(node), depth);
}

void CFormula::ProcessOperator(FormulaNodePtr node) {
  const int priority = node->GetPriority();
  // With >=, equal priorities group from the left: "8-3-2" reduces 8-3 before the second "-" is
  // stacked and gives 3, and "2^3^2" gives 64.
  while (status_ == kFormulaValid && !operators_.empty() && StackPriority(*operators_.back()) >= priority)
    Reduce(PopOperator());
  operators_.push_back(std::move(node));
}

void CFormula::ReduceComma() {
  while (status_ == kFormulaValid) {
    if (operators_.empty() || operators_.back()->GetKind() == kStartMarkerNode) {
      status_ = kFormulaMalformed;  // a list outside parentheses
      return;
    }
    const int kind = operators_.back()->GetKind();
    // An earlier comma stays stacked, so the commas wait together until ")", while the argument
    // just read is complete: in "MIN(1+2,3)" the comma has reduced 1+2 by now.
    if (kind == kOpenParenNode || kind == kCommaNode) return;
    Reduce(PopOperator());
  }
}

void CFormula::CloseParenthesis() {
  bool list_reduced = false;
  while (status_ == kFormulaValid) {
    if (operators_.empty() || operators_.back()->GetKind() == kStartMarkerNode) {
      status_ = kFormulaMalformed;  // ")" without its "("
      return;
    }
    FormulaNodePtr top = PopOperator();
    if (top->GetKind() == kOpenParenNode) break;
    if (top->GetKind() == kCommaNode) list_reduced = true;
    Reduce(std::move(top));
  }
  if (status_ != kFormulaValid) return;
  // What stood before "(" decides: a function takes the parenthesised tree as its argument, while
  // another operator, or the start marker, goes back to wait, as "*" does in "2*(3+4)".
  FormulaNodePtr before = PopOperator();
  if (!before) return;
  if (before->GetKind() == kFunctionNode) {
    Reduce(std::move(before));
  } else if (list_reduced) {
    status_ = kFormulaMalformed;  // a list without a function
  } else {
    operators_.push_back(std::move(before));
  }
}

void CFormula::ProcessNode(FormulaNodePtr node) {
  switch (node->GetKind()) {
    case kOperandNode:
    case kFormulaNode:
      Reduce(std::move(node));
      break;
    // A function has no left operand, so it waits without reducing anything, and CloseParenthesis
    // finds it right under its "(".
    case kFunctionNode:
      operators_.push_back(std::move(node));
      break;
    case kBinaryNode:
    case kUnaryNode:
    case kOpenParenNode:
      ProcessOperator(std::move(node));
      break;
    case kCommaNode:
      ReduceComma();
      if (status_ == kFormulaValid) operators_.push_back(std::move(node));
      break;
    case kCloseParenNode:
      CloseParenthesis();
      break;
    case kEndMarkerNode:
      // The text is over, so whatever still waits is reduced down to the start marker, which is
      // taken off too.
      while (status_ == kFormulaValid) {
        FormulaNodePtr top = PopOperator();
        if (!top || top->GetKind() == kStartMarkerNode) break;
        Reduce(std::move(top));
      }
      break;
    default:
      break;
  }
}

FormulaNodePtr CFormula::Compile(const char* text) {
  operators_.push_back(std::make_unique<CFormulaMarker>(kStartMarkerNode, 0));
  int position = 0;
  // Lives across the loop because a tokenizer may read the previous token from it, to tell a unary
  // sign from a binary one. GetNextToken has to reach kTokenEnd or report an error in the end, or
  // the loop would go on.
  int code = kTokenNone;
  CString token;
  while (status_ == kFormulaValid) {
    int error = 0;
    GetNextToken(text, position, token, code, error);
    if (error != 0) {
      status_ = error;
      break;
    }
    // A unary plus changes nothing and has no node; MakeNode would return null, which ProcessNode
    // dereferences.
    if (code != kTokenUnaryPlus) ProcessNode(MakeNode(code, token));
    if (code == kTokenEnd) break;
  }
  FormulaNodePtr result;
  if (status_ == kFormulaValid) {
    // A complete formula leaves one tree; "1 2" leaves two and a blank text none, and both are
    // malformed.
    if (operands_.size() == 1) {
      result = std::move(operands_.back());
    } else {
      status_ = kFormulaMalformed;
    }
  }
  operands_.clear();
  operand_depths_.clear();
  operators_.clear();
  return result;
}

CTextFormula::CTextFormula(const char* text) {
  if (text == nullptr || *text == '\0') {
    status_ = kFormulaMalformed;  // nothing to compile: no value
    return;
  }
  // Compares only the totals: ")(" passes here and is found malformed in CloseParenthesis.
  int depth = 0;
  for (const char* p = text; *p; ++p) {
    if (*p == '(') ++depth;
    if (*p == ')') --depth;
  }
  if (depth != 0) {
    status_ = kFormulaUnbalanced;
    return;
  }
  root_ = Compile(text);
  text_ = text;
}

int CTextFormula::GetNextToken(const char* text, int& position, CString& token, int& code, int& error) {
  error = 0;
  token.Empty();
  const int previous = code;
  while (IsBlank(text[position])) ++position;
  const char c = text[position];
  if (c == '\0') return code = kTokenEnd;
  // ReadOperator gives 0 when no operator starts here and moves the position otherwise. "3-2"
  // gives a binary minus after the number, "3*-2" a unary one after "*".
  if (const int op = formula_text::ReadOperator(text, position, previous)) return code = op;
  if (IsLetter(c) || c == '@') {
    while (IsNameChar(text[position])) AppendBounded(token, AsciiUpper(text[position++]));
    static const struct {
      const char* word;
      int code;
    } kWords[] = {{"AND", kTokenAnd}, {"OR", kTokenOr},   {"XOR", kTokenXor}, {"NOT", kTokenNot},
                  {"MIN", kTokenMin}, {"MAX", kTokenMax}, {"IF", kTokenIf},   {"SQR", kTokenSqr}};
    for (const auto& word : kWords)
      if (token == word.word) return code = word.code;
    if (token == "TRUE" || token == "FALSE") {
      token = token == "TRUE" ? "1" : "0";
      return code = kTokenNumber;
    }
    // "T_X" becomes a table call on X; as the token was already put in capitals, "t_x" is the
    // same.
    if (token.Left(2) == "T_") {
      token = token.Mid(2);
      return code = kTokenTableCall;
    }
    return code = kTokenName;
  }
  if (c == '(') return ++position, code = kTokenOpenParen;
  if (c == ')') return ++position, code = kTokenCloseParen;
  if (IsDigit(c) || c == '.') {
    int points = 0;
    while (IsDigit(text[position]) || text[position] == '.') {
      if (text[position] == '.') ++points;
      AppendBounded(token, text[position++]);
    }
    // "1.2.3" is read as one token with two points and rejected, rather than split into several
    // numbers.
    if (points > 1) {
      error = kFormulaInvalidNumber;
      return code;
    }
    return code = kTokenNumber;
  }
  error = kFormulaInvalidToken;
  return code;
}
