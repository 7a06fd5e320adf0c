#pragma once
// The energy model behind the relation window's circle: the shares of the six energy-bearing nutrients
// with the angle the circle starts at, and the split of a food's energy into energy and mass per nutrient
// with the legend texts. Angles are radians from twelve o'clock, growing counter-clockwise, with 6.283 as
// a full turn (the circle's own constant, kept so that drawn and dragged boundaries agree).

#include "framework/cstring.h"
#include "framework/types.h"

inline constexpr double kFullTurn = 6.283;

class CKDEnergyShares {
 public:
  // Every share one sixth, the start at twelve o'clock.
  CKDEnergyShares() = default;

  void SetFat(double value);
  void SetCarbohydrate(double value);
  void SetProtein(double value);
  void SetOrganicAcids(double value);
  void SetSugarAlcohols(double value);
  void SetAlcohol(double value);

  // The drag updates: theta is the mouse angle; each changes one share (the first also the start) so that
  // the dragged boundary follows the mouse. Nothing is clamped or normalised.
  void SetFatFromAngle(double theta);
  void SetCarbohydrateFromAngle(double theta);
  void SetProteinFromAngle(double theta);
  void SetOrganicAcidsFromAngle(double theta);
  void SetSugarAlcoholsFromAngle(double theta);
  void SetAlcoholAndStartFromAngle(double theta);

  // The boundaries B0 (the start) to B5 (the end of carbohydrates); fat fills the rest of the turn.
  double Boundary(int index) const;

  double fat = 1.0 / 6;
  double carbohydrates = 1.0 / 6;
  double protein = 1.0 / 6;
  double organic_acids = 1.0 / 6;
  double sugar_alcohols = 1.0 / 6;
  double alcohol = 1.0 / 6;
  double start = 0;

 private:
  void Changed() {}
};

class CKDEnergySplit {
 public:
  // Reads the six energy factors; a factor of 0 or less counts as its default, so that no mass is
  // divided by zero or turns negative.
  CKDEnergySplit();

  void Compute(const CKDEnergyShares& shares);
  // The nutrient's energy over the total energy; 0 without energy.
  double ShareOf(double energy) const;
  // One label: the percentage, the energy and the mass per 100 g or per the amount.
  CString FormatSegment(int mode, double share, double energy, double mass, BOOL per_amount) const;
  void FormatLabels(int mode, CString& fat_text, CString& carbohydrate_text, CString& protein_text,
                    CString& organic_acids_text, CString& sugar_alcohols_text, CString& alcohol_text,
                    BOOL per_amount) const;

  // Energies in kJ and masses in g per gram of the food, as the window stores them.
  double energy_without_fibre = 0;
  double fat_energy = 0, fat_mass = 0;
  double carbohydrate_energy = 0, carbohydrate_mass = 0;
  double protein_energy = 0, protein_mass = 0;
  double alcohol_energy = 0, alcohol_mass = 0;
  double organic_acids_energy = 0, organic_acids_mass = 0;
  double sugar_alcohols_energy = 0, sugar_alcohols_mass = 0;
  double amount = 0;
  double total_energy = 0;
  double fat_factor = 37;
  double carbohydrate_factor = 17;
  double protein_factor = 17;
  double organic_acids_factor = 13;
  double alcohol_factor = 29;
  double sugar_alcohols_factor = 10;
};

// The decimals of a label's percentage: 1, in the analysis and optimisation modes by setting 10007.
int PercentDecimals(int mode);
// "12,4 %\n": the share in percent rounded half up to the decimals, with the decimal character.
CString FormatPercentLine(double share, int decimals, char decimal);
