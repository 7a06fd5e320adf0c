/*
 * Runs the shared formula parser over a small language of bit numbers and logic words, then
 * evaluates the tree against a DWORD. The constructor calls Compile, which pulls its tokens from
 * this GetNextToken; runs of digits come out as names, so evaluation asks the BitSource for them.
 * Evaluate has to fill the source's bits first, since GetVariable reads them there.
 */
#include "common/formula/bit_condition.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

CBitCondition::CBitCondition(const char* text) {
  int depth = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '(') ++depth;
    if (*p == ')') --depth;
  }
  if (depth != 0) {
    status_ = kFormulaUnbalanced;
    return;
  }
  root_ = Compile(text ? text : "");
  text_ = text ? text : "";
}

int CBitCondition::GetNextToken(const char* text, int& position, CString& token, int& code, int& error) {
  error = 0;
  token.Empty();
  while (IsBlank(text[position])) ++position;
  const char c = text[position];
  if (c == '\0') return code = kTokenEnd;
  if (c == '(') return ++position, code = kTokenOpenParen;
  if (c == ')') return ++position, code = kTokenCloseParen;
  // Arithmetic, comparison and comma characters end here, since only words, digits and parentheses
  // belong to this language; the position stays put, as Compile stops at an error.
  if (!IsWordChar(c)) {
    error = kFormulaInvalidToken;
    return code;
  }
  while (IsWordChar(text[position])) {
    if (token.GetLength() < kMaxTokenText) token += Upper(text[position]);
    ++position;
  }
  if (token == "AND") return code = kTokenAnd;
  if (token == "OR") return code = kTokenOr;
  if (token == "XOR") return code = kTokenXor;
  if (token == "NOT") return code = kTokenNot;
  if (token == "TRUE" || token == "FALSE") {
    token = token == "TRUE" ? "1" : "0";
    return code = kTokenNumber;
  }
  return code = kTokenName;
}

double CBitCondition::Evaluate(DWORD bits) {
  source_.bits = bits;
  return CFormula::Evaluate(source_);
}

float CBitCondition::BitSource::GetVariable(const char* name) {
  if (!name || !*name) return 0;
  int n = 0;
  for (const char* p = name; *p; ++p) {
    if (!IsDigit(*p)) return 0;
    n = n > 32 ? n : n * 10 + (*p - '0');  // stops growing once beyond every bit
  }
  if (n < 1 || n > 32) return 0;
  // Number 3 reads bit 2: with bits 4 (binary 100), 4 >> 2 is 1, so the result is 1. The range
  // check above keeps the shift between 0 and 31.
  return (bits >> (n - 1)) & 1u ? 1.0f : 0.0f;
}
