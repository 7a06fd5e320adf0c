#pragma once
// The characters and operators of the formula language, shared by the compiler's own tokenizer and the
// scanners that run the compiler over a text with a tokenizer of their own.

#include <cstring>

#include "common/formula/formula.h"

namespace formula_text {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// After these a sign is unary: start, binary and unary plus and minus, "*", "/", "(" and ",".
inline bool SignIsUnaryAfter(int previous) {
  switch (previous) {
    case kTokenNone:
    case kTokenPlus:
    case kTokenMinus:
    case kTokenUnaryPlus:
    case kTokenUnaryMinus:
    case kTokenMultiply:
    case kTokenDivide:
    case kTokenOpenParen:
    case kTokenComma:
      return true;
    default:
      return false;
  }
}

// The operator token at the position ("+-*/^,<>=", and "<=", "<>", ">="), the position moved past it; 0
// (the position unchanged) when no operator starts there.
inline int ReadOperator(const char* text, int& position, int previous) {
  const char c = text[position];
  if (c == '\0' || std::strchr("+-*/^,<>=", c) == nullptr) return kTokenNone;
  ++position;
  const char next = text[position];
  switch (c) {
    case '*':
      return kTokenMultiply;
    case '/':
      return kTokenDivide;
    case '^':
      return kTokenPower;
    case ',':
      return kTokenComma;
    case '=':
      return kTokenEqual;
    case '<':
      if (next == '=') return ++position, kTokenLessEqual;
      if (next == '>') return ++position, kTokenNotEqual;
      return kTokenLess;
    case '>':
      if (next == '=') return ++position, kTokenGreaterEqual;
      return kTokenGreater;
    case '+':
      return SignIsUnaryAfter(previous) ? kTokenUnaryPlus : kTokenPlus;
    default:
      return SignIsUnaryAfter(previous) ? kTokenUnaryMinus : kTokenMinus;
  }
}

}  // namespace formula_text
