/*
 * Gathers the names used in a formula, either as strings or as packed nutrient ids. GetNextToken
 * cuts the text into tokens and hands each name that is not a reserved word to Collect, which
 * stores it in the array the scanner was constructed with. ScanFormulaNames and ScanFormulaIds
 * each wrap a temporary scanner around the caller's array and return how many entries were added.
 */
#include "formula/formula_scanner.h"

#include <cstring>

#include "common/formula/formula_characters.h"
#include "frame/library.h"
#include "orvenal/orvenal.h"
#include "win/interaction.h"

namespace {

using formula_text::IsBlank;
using formula_text::IsDigit;
using formula_text::IsLetter;

// Unlike the compiler's names, a scanned name ends at an underscore.
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == ':' || c == '.' || c == '@'; }

// The ids sit in the pointer slots themselves, so these pointers must never be dereferenced.
int CompareIds(void* a, void* b) {
  return CompareNutrientIds(static_cast<LONG>(reinterpret_cast<INT_PTR>(a)),
                            static_cast<LONG>(reinterpret_cast<INT_PTR>(b)));
}

// Must keep the same order as CompareIds, or the binary search would miss ids that are present.
int CompareIdWithKey(void* element, void* key) { return CompareIds(element, key); }

void* AsElement(LONG id) { return reinterpret_cast<void*>(static_cast<INT_PTR>(id)); }

}  // namespace

// Parentheses are summed first: "(A+B" ends at 1, so only the status is set, nothing is compiled
// and no name is collected.
void CFormulaScanner::Scan(const CString& text) {
  int depth = 0;
  for (const char* p = text.c_str(); *p; ++p) depth += *p == '(' ? 1 : *p == ')' ? -1 : 0;
  if (depth != 0) {
    status_ = kFormulaUnbalanced;
    return;
  }
  root_ = Compile(text.c_str());
  text_ = text;
}

// Strings are added for each occurrence and belong to the caller. Ids stay unique and sorted: the
// search needs a sorted array, so each insertion sorts again, and an array passed in with content
// must already be in CompareIds order. Without either array a name is an error.
void CFormulaScanner::Collect(const CString& name, int& error) {
  if (names_) {
    names_->Add(new CString(name));
  } else if (ids_) {
    const LONG id = PackNutrientId(name.c_str());
    if (ids_->GetCount() == 0 || ids_->BinarySearch(CompareIdWithKey, AsElement(id)) < 0) {
      ids_->Add(AsElement(id));
      ids_->ShellSort(CompareIds);
    }
  } else {
    error = 2;
  }
}

// On entry code still holds the previous token, which ReadOperator receives as context; on an
// error it keeps that value.
int CFormulaScanner::GetNextToken(const char* text, int& position, CString& token, int& code, int& error) {
  error = 0;
  token.Empty();
  const int previous = code;
  while (IsBlank(text[position])) ++position;
  const char c = text[position];
  if (c == '\0') return code = kTokenEnd;
  if (const int op = formula_text::ReadOperator(text, position, previous)) return code = op;
  if (IsDigit(c) || c == '.') {
    int points = 0;
    // Characters beyond kMaxTokenText are dropped but still consumed, so the rest does not become
    // a second token. "1.2.3" is read whole, counts two points and is rejected.
    while (IsDigit(text[position]) || text[position] == '.') {
      if (text[position] == '.') ++points;
      if (token.GetLength() < kMaxTokenText) token += text[position];
      ++position;
    }
    if (points > 1) {
      error = kFormulaInvalidNumber;
      return code;
    }
    return code = kTokenNumber;
  }
  if (IsLetter(c) || c == '@') {
    while (IsNameChar(text[position])) {
      if (token.GetLength() < kMaxTokenText) token += text[position];
      ++position;
    }
    static const struct {
      const char* word;
      int code;
    } kWords[] = {{"AND", kTokenAnd}, {"OR", kTokenOr},   {"XOR", kTokenXor}, {"NOT", kTokenNot},
                  {"MIN", kTokenMin}, {"MAX", kTokenMax}, {"IF", kTokenIf},   {"SQR", kTokenSqr}};
    // Compared only after the whole name is read, so "MINX" is a name and not MIN followed by X.
    for (const auto& word : kWords)
      if (token == word.word) return code = word.code;
    // Turned into number tokens, so they never reach Collect.
    if (token == "TRUE" || token == "FALSE") {
      token = token == "TRUE" ? "1" : "0";
      return code = kTokenNumber;
    }
    Collect(token, error);
    if (error) return code;
    return code = kTokenName;
  }
  if (c == '(') return ++position, code = kTokenOpenParen;
  if (c == ')') return ++position, code = kTokenCloseParen;
  error = kFormulaInvalidToken;
  return code;
}

int ScanFormulaNames(const CString& text, CPointerArray& names) {
  const int before = names.GetCount();
  CFormulaScanner(&names, nullptr).Scan(text);
  return names.GetCount() - before;
}

// Counts only new ids: "F183+F183" on an empty array returns 1, where ScanFormulaNames returns 2.
int ScanFormulaIds(const CString& text, CPointerArray& ids) {
  const int before = ids.GetCount();
  CFormulaScanner(nullptr, &ids).Scan(text);
  return ids.GetCount() - before;
}

ORVENAL_API void KZAOMScannFormula() {
  RunExport(__func__, [] {
    const CString formula = "F183+F184+F205+F225+F226";
    CPointerArray names;
    ScanFormulaNames(formula, names);
    CString text;
    if (names.GetCount() == 0) {
      text = CString("ScannFormula()\n\nichts gefunden, Formel:\n\n") + formula;
    } else {
      CString found = CString("aufgel\xF6ste Nutrients aus Formel: ") + formula + "\n\n";
      for (int i = 0; i < names.GetCount(); ++i) found += *static_cast<CString*>(names[i]) + "\n";
      text = CString("ScannFormula()\n\n") + found;
    }
    // Collect allocated these strings with new, so they are deleted before the pointers are
    // dropped.
    for (int i = 0; i < names.GetCount(); ++i) delete static_cast<CString*>(names[i]);
    names.RemoveAll();
    OrvenalBox(text, MB_OK);
  });
}
