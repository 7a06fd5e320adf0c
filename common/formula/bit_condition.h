#pragma once
// The condition of a diet modifier: a formula over the bits of a selection key's set word. A name of
// digits only, n, stands for bit n - 1 (1 set, 0 clear) for n from 1 to 32; every other name is 0. The
// words AND, OR, XOR and NOT combine them, TRUE and FALSE are 1 and 0, and parentheses group.

#include "common/formula/formula.h"
#include "common/formula/symbol_source.h"
#include "framework/types.h"

class CBitCondition : public CFormula {
 public:
  // Compiles the text; GetStatus() is kFormulaUnbalanced when its parentheses do not balance.
  explicit CBitCondition(const char* text);

  int GetNextToken(const char* text, int& position, CString& token, int& code, int& error) override;
  // The value for the bits of the set word; 0 when the text did not compile.
  double Evaluate(DWORD bits);

 private:
  class BitSource : public CSymbolSource {
   public:
    float GetVariable(const char* name) override;
    DWORD bits = 0;
  };
  BitSource source_;
};
