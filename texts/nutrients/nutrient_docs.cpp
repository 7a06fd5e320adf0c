// The nutrient documentation files: FORMUL.TXT with an under- and an over-supply formula per nutrient, and
// INSTOFF.BLS with one substance line per nutrient. Both are written in the current directory.

#include <cstring>
#include <string>

#include "common/files/out_file.h"
#include "framework/ansi_literal.h"
#include "nutrients/derived_nutrients.h"
#include "nutrients/nutrient_catalogue.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace tamsil {
namespace {

bool WriteLines(const char* name, auto write) {
  COutFile file;
  file.Open(name);
  write(file);
  file.Close();
  return !file.error;
}

void WriteFormulas(COutFile& file) {
  const char* const kind_texts[] = {"Unterversorgung mit ", "Überversorgung mit "_ansi};
  const char* const kind_letters[] = {"U", "Ü"_ansi};
  for (int slot = 0; slot < kCodeTableSize; ++slot) {
    const NutrientEntry& nutrient = kNutrientCatalogue[slot];
    for (int kind = 0; kind < 2; ++kind) {
      const std::string name = std::string("SE") + kind_letters[kind] + nutrient.code;
      file << kind_texts[kind] << NutrientLongName(nutrient) << NewLine;
      file << name.c_str() << ": =@ <" << name.c_str() << ">@" << NewLine;
      file << NewLine;
    }
  }
}

void WriteSubstance(COutFile& file, const NutrientEntry& nutrient) {
  const char* formula = DerivedFormula(nutrient.code);
  std::string name = NutrientLongName(nutrient);
  for (char& c : name)
    if (c == ' ') c = '_';
  std::string unit;
  for (const char* u = nutrient.unit; *u; ++u) unit += *u == '\xB5' ? std::string("my") : std::string(1, *u);
  file << "IS " << (formula ? formula : nutrient.code) << " " << name.c_str() << " " << unit.c_str() << " 0.01"
       << NewLine;
}

// The two sums of sums come last, so that their parts are defined before them.
void WriteSubstances(COutFile& file) {
  const char* const kLast[] = {"FLL", "KMD"};
  auto is_last = [&](const char* code) { return std::strcmp(code, kLast[0]) == 0 || std::strcmp(code, kLast[1]) == 0; };
  for (int slot = 0; slot < kCodeTableSize; ++slot)
    if (!is_last(kNutrientCatalogue[slot].code)) WriteSubstance(file, kNutrientCatalogue[slot]);
  for (const char* code : kLast) WriteSubstance(file, *FindNutrient(MakeNutrientId(code)));
}

}  // namespace
}  // namespace tamsil

using namespace tamsil;

// Answers 1 when both files were written, 0 when either could not be created or written.
TAMSIL_API BOOL KNutMakeFORMUL_DOC() {
  return win::GuardExport(kTamsilModule, __func__, BOOL{FALSE}, [&]() -> BOOL {
    const bool formulas = WriteLines("FORMUL.TXT", WriteFormulas);
    const bool substances = WriteLines("INSTOFF.BLS", WriteSubstances);
    return formulas && substances ? TRUE : FALSE;
  });
}
