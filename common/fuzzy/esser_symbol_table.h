#pragma once
// The symbol table of an eater profile: "CODE:SUFFIX" reads a limit or result of the profile's nutrient
// definitions; other names are formula entries, evaluated against this same table.

#include <memory>
#include <vector>

#include "common/formula/evaluating_symbol_table.h"

class CKDFuzzy;

class CEvaluatingSymbolTableWithEsser : public CEvaluatingSymbolTable {
 public:
  // Formulas nest at most this deep; a deeper chain means symbols that refer to each other.
  static constexpr int kMaxNesting = 32;

  explicit CEvaluatingSymbolTableWithEsser(const std::vector<std::unique_ptr<CKDFuzzy>>* definitions)
      : definitions_(definitions) {}

  float GetVariable(const char* name) override;

 private:
  float DefinitionValue(const CKDFuzzy& definition, const CString& suffix);
  float EvaluateEntry(const CString& name);

  const std::vector<std::unique_ptr<CKDFuzzy>>* definitions_;
  int depth_ = 0;
  bool abandoned_ = false;
};
