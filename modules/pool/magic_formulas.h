#pragma once
// The ready-made presentations of the editor's "Zaubern:" buttons: for a nutrient code, the name, unit
// and formula each button fills in, and which buttons the nutrient has at all.

#include <map>

#include "framework/cstring.h"
#include "framework/types.h"

struct MagicFormula {
  CString name;    // the energy densities' name, or the nutrient densities' prefix
  CString unit;    // the unit, or the nutrient densities' suffix
  CString formula;
};

// Keyed by the button's id; the energy factors are the settings of kJ per gram.
std::map<int, MagicFormula> MagicFormulas(const char* code);

enum MagicButton : int {
  kMagicKilojoule = 1227,
  kMagicKilocalories = 1228,
  kMagicEnergyPercent = 1229,
  kMagicVolume = 1232,
  kMagicBreadUnits = 1233,
  kMagicEnergyDensityKJ = 1234,
  kMagicEnergyDensityKcal = 1235,
  kMagicNutrientDensityKJ = 1236,
  kMagicNutrientDensityKcal = 1237,
};
