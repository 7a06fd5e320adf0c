#pragma once
// The formula scanner: the formula compiler run with a tokenizer that collects the names a formula uses
// instead of resolving them, either as texts in their order or as packed nutrient ids, sorted and unique.

#include "common/arrays/growable_arrays.h"
#include "common/formula/formula.h"
#include "framework/cstring.h"

class CFormulaScanner : public CFormula {
 public:
  // Exactly one target: a list of CString* (names) or of packed ids.
  CFormulaScanner(CPointerArray* names, CPointerArray* ids) : names_(names), ids_(ids) {}
  // Compiles the text (status 3 without compiling when its parentheses do not balance).
  void Scan(const CString& text);
  int GetNextToken(const char* text, int& position, CString& token, int& code, int& error) override;

 private:
  void Collect(const CString& name, int& error);

  CPointerArray* names_;
  CPointerArray* ids_;
};

// The number of names appended (CString*, the caller deletes them) or of ids inserted.
int ScanFormulaNames(const CString& text, CPointerArray& names);
int ScanFormulaIds(const CString& text, CPointerArray& ids);
