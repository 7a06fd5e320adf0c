/*
 * Answers questions about nutrient codes through three optional functions, testing each for
 * presence before the call.
 */
#include "common/fuzzy/nutrient_texts.h"

// The texts library's exports, resolved when that library is linked in.
extern "C" {
// A weak symbol that nothing defines has a null address instead of failing the link.
__attribute__((weak)) const char* KNutTranslateCalcNutrients(const char* code);
__attribute__((weak)) const char* KNutName(const char* code);
__attribute__((weak)) const char* KNutUnit(const char* code);
}

// "AB" gives 0x4241; a null code gives 0.
DWORD NutrientId(const char* code) {
  DWORD id = 0;
  for (int i = 0; i < 4 && code && code[i]; ++i) id |= DWORD(static_cast<unsigned char>(code[i])) << (8 * i);
  return id;
}

CString TranslateCalcNutrients(const char* code) {
  if (KNutTranslateCalcNutrients != nullptr) {
    const char* formula = KNutTranslateCalcNutrients(code);
    // Without a formula, control falls through to the code itself.
    if (formula) return formula;
  }
  return code ? code : "";
}

const char* NutrientName(const char* code) { return KNutName != nullptr ? KNutName(code) : nullptr; }

const char* NutrientUnit(const char* code) { return KNutUnit != nullptr ? KNutUnit(code) : nullptr; }
