// Derived nutrients, the conversion tables for outside callers and the texts of fuzzy values.

#include "nutrients/derived_nutrients.h"

#include <cstring>
#include <iterator>
#include <string>

#include "nutrients/nutrient_catalogue.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace tamsil {
namespace {

// Translates derived nutrient codes into formula texts and back, hands out rows of the conversion
// and deletion tables by number, and picks a text for a fuzzy value. Both translation directions
// rest on DerivedFormula, so a pair in kDerived serves expansion and, if its code also stands in
// the search order, contraction. Row numbers start at 1, and a result of 0 means there is no such
// row and leaves the caller's variables untouched.
struct Derived {
  const char* code;
  const char* formula;
};

// Formulas are matched as literal text, so the order of the summands counts: "FP+FU" is recognised
// as FPU, "FU+FP" is not. GKB2 is absent from the search order because its formula is shorter than
// its code, and replacing it would lengthen the caller's text.
constexpr Derived kDerived[] = {
    {"FN3", "F183+F184+F205+F225+F226"},
    {"FN6", "F182+F202+F203+F204+F222+F223+F224"},
    {"KMD", "KM+KD"},
    {"FLL", "F182+F183"},
    {"F2P", "FP+NULL"},
    {"F2S", "FS+NULL"},
    {"F3S", "NULL+FS"},
    {"F2U", "FU+NULL"},
    {"FPU", "FP+FU"},
    {"FUPS", "FS+FU+FP"},
    {"GKB2", "GKB"},
};

// The order in which formulas are sought in a text; the first found is the only one replaced.
constexpr const char* kFormulaSearchOrder[] = {"FLL", "KMD", "FN3", "FN6", "FUPS", "FPU", "F2S", "F2U", "F2P", "F3S"};

struct Conversion {
  const char* nutrient;
  LONG share;
  double factor;
  const char* unit;
};

const Conversion kConversions[] = {
    {"GBF", 0, 1.0 / 37, "g"}, {"GBK", 0, 1.0 / 204, "BE"}, {"GBK", 0, 1.0 / 17, "g"},
    {"FP", 1, 3.7, "%"},       {"FLL", 1, 3.7, "%"},        {"GBE", 0, 1.0 / 17, "g"},
};

struct Deletion {
  const char* nutrient;
  LONG level;
};

constexpr Deletion kDeletionsLowFat[] = {{"FP", 2},  {"FP", 1},  {"FLL", 2}, {"FLL", 1}, {"GBF", 2}, {"GBF", 0},
                                         {"GBK", 3}, {"GBK", 2}, {"GBK", 0}, {"KDS", 1}, {"KDS", 0}};
constexpr Deletion kDeletionsOther[] = {{"FP", 2}, {"FLL", 2}};

constexpr LONG kLowFatExportSetting = 10021;
constexpr LONG kFirstLinguisticText = 8200000;

}  // namespace

const char* DerivedFormula(const char* code) {
  if (!code) return nullptr;
  for (const Derived& d : kDerived)
    if (std::strcmp(d.code, code) == 0) return d.formula;
  return nullptr;
}

}  // namespace tamsil

using namespace tamsil;

TAMSIL_API const char* KNutTranslateCalcNutrients(const char* code) {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* {
    const char* formula = DerivedFormula(code);
    // An unknown code comes back as the caller's own pointer, not a copy; null comes back as null.
    return formula ? formula : code;
  });
}

TAMSIL_API char* KNutTranslateCalcNutrientsFormula2Code(char* text) {
  return win::GuardExport(kTamsilModule, __func__, text, [&]() -> char* {
    if (!text) return text;
    std::string work = text;
    // Order decides where formulas overlap: "FP+FU+NULL" becomes "FPU+NULL", because FPU is sought
    // before F2U. Each code listed must also be in kDerived, since a null formula cannot become a
    // std::string.
    for (const char* code : kFormulaSearchOrder) {
      const std::string formula = DerivedFormula(code);
      std::size_t at = work.find(formula);
      if (at == std::string::npos) continue;
      // The search resumes behind the inserted code: "KM+KD+KM+KD" becomes "KMD+KM+KD", then
      // "KMD+KMD".
      for (; at != std::string::npos; at = work.find(formula, at + std::strlen(code)))
        work.replace(at, formula.size(), code);
      break;
    }
    // Never longer than the input: every formula is longer than its code.
    std::memcpy(text, work.c_str(), work.size() + 1);
    return text;
  });
}

TAMSIL_API LONG NutConv(LONG kind, DWORD* nutrient, LONG* share, double* factor, const char** unit) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    if (kind < 1 || kind > LONG(std::size(kConversions))) return 0;
    const Conversion& c = kConversions[kind - 1];
    if (nutrient) *nutrient = MakeNutrientId(c.nutrient);
    if (share) *share = c.share;
    if (factor) *factor = c.factor;
    if (unit) *unit = c.unit;
    return 1;
  });
}

TAMSIL_API LONG NutDelete(LONG kind, DWORD* nutrient, LONG* level) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // The setting is read on every call, so the same number can name another row once it changes:
    // row 2 is FP level 1 with the setting on, FLL level 2 with it off.
    const bool low_fat = KTGetIniIntegerSimple(kLowFatExportSetting) != 0;
    const Deletion* table = low_fat ? kDeletionsLowFat : kDeletionsOther;
    const LONG count = low_fat ? LONG(std::size(kDeletionsLowFat)) : LONG(std::size(kDeletionsOther));
    if (kind < 1 || kind > count) return 0;
    if (nutrient) *nutrient = MakeNutrientId(table[kind - 1].nutrient);
    if (level) *level = table[kind - 1].level;
    return 1;
  });
}

TAMSIL_API const char* LinguisticTerm(double value) {
  return win::GuardExport(kTamsilModule, __func__, "", [&]() -> const char* {
    constexpr double kThresholds[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.99};
    // Counts the thresholds reached: 0.35 passes three and gives text 8200003, 0.99 and above
    // gives 8200010. Negative values and NaN stay at step 0.
    LONG step = 0;
    while (step < LONG(std::size(kThresholds)) && value >= kThresholds[step]) ++step;
    return T(kFirstLinguisticText + step);
  });
}
