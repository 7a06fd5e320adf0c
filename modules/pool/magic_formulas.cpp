/*
 * Builds, for one nutrient code, a map from button id to the presentation that button fills in. A
 * table ties groups of codes to the setting that holds their energy factor, and the other rules
 * are plain tests on the code. Formulas are only put together as text here and never evaluated.
 */
#include "modules/pool/magic_formulas.h"

#include <algorithm>
#include <vector>

#include "tamsil/tamsil.h"

namespace {

struct FactorGroup {
  LONG setting;
  std::vector<const char*> codes;
};

const FactorGroup kEnergyCarriers[] = {
    {15001, {"KA", "KD", "ZK", "KM", "KP", "KMD", "KMF", "KMG", "KPG", "KDL", "KAM", "KDM", "KAS", "KDS", "KPS",
             "KMT", "KAX", "KPON", "KPOR"}},
    {15003, {"ZA"}},
    {15000, {"FC",   "ZF",   "FG",   "FK",   "FL",   "FM",   "FP",   "FS",   "FU",   "F40",  "F60",  "F80",
             "FN3",  "FN6",  "FLL",  "F100", "F200", "F120", "F220", "F140", "F240", "F150", "F160", "F170",
             "F180", "F201", "F221", "F141", "F241", "F151", "F161", "F171", "F181", "F202", "F222", "F162",
             "F182", "F203", "F223", "F183", "F193", "F204", "F224", "F164", "F184", "F205", "F225", "F226"}},
    {15002, {"ZE",   "EH",   "EP",   "EEA",  "ENA",  "EPF",  "EALA", "EPHE", "EILE", "EARG", "EVAL", "EPRO",
             "ETRP", "EASP", "ESER", "ETHR", "ETYR", "EHIS", "ECYS", "ELYS", "EMET", "ELEU", "EGLU", "EGLY"}},
};

bool In(const CString& code, const std::vector<const char*>& codes) {
  return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return code == c; });
}

}  // namespace

std::map<int, MagicFormula> MagicFormulas(const char* code_text) {
  const CString code(code_text ? code_text : "");
  const CString c = "4.1868";
  std::map<int, MagicFormula> magic;
  for (const FactorGroup& group : kEnergyCarriers) {
    if (!In(code, group.codes)) continue;
    CString f;
    // The factor is rounded to a whole number before it enters the text, so a setting of 17.2
    // gives "X/1000*17".
    f.Format("%.0f", KTGetIniDoubleSimple(group.setting));
    magic[kMagicKilojoule] = {"", "kJ", "X/1000*" + f};
    magic[kMagicKilocalories] = {"", "kcal", "X/1000*" + f + "/" + c};
    // The percentage is the kilojoule formula times 100 over the total: X = 50000 with factor 17
    // is 850 kJ, and 50000/10*17/8500 gives 10.
    magic[kMagicEnergyPercent] = {"", "%", "X/10*" + f + "/GJZB:RAO"};
  }
  const bool energy = In(code, {"GJ", "GBE", "GBF", "GBK", "GBO"});
  if (code != "GJ" && energy) {
    magic[kMagicEnergyPercent] = {"", "%", "X*100/GJZB:RAO"};
    magic[kMagicKilocalories] = {"", "kcal", "X/" + c};
  }
  if (code == "GJ") {
    magic[kMagicEnergyDensityKJ] = {T(2500023), "kJ/g", "X/XGP:RAO"};
    magic[kMagicEnergyDensityKcal] = {T(2500023), "kcal/g", "X/XGP:RAO/" + c};
    magic[kMagicKilocalories] = {"", "kcal", "X/" + c};
  }
  // The same two densities as for GJ, but here X is the divisor because the nutrient itself is the
  // amount the energy is divided by.
  if (code == "XGP") {
    magic[kMagicEnergyDensityKJ] = {T(2500023), "kJ/g", "GJZB:RAO/X"};
    magic[kMagicEnergyDensityKcal] = {T(2500023), "kcal/g", "GJZB:RAO/X/" + c};
  }
  if (code == "ZK") magic[kMagicBreadUnits] = {"", "", "X/12000"};
  if (code == "ZA" || code == "ZW") magic[kMagicVolume] = {"", "l", "X/1000000"};
  // Any code outside the five energy codes gets these, an empty or null one too. The kcal form
  // multiplies by 4.1868 because one kcal covers that many kJ.
  if (!energy) {
    magic[kMagicNutrientDensityKJ] = {T(2500026), "/kJ", "X/GJZB:RAO"};
    magic[kMagicNutrientDensityKcal] = {T(2500026), "/kcal", "X/GJZB:RAO*" + c};
  }
  return magic;
}
