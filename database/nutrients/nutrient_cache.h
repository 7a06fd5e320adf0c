#pragma once
// CFSFDNutrientCache: the one object of the foodstuff operations that owns the cursors on the food table
// and the code lists of the current request, and derives the nutrients that no food table stores
// (energy contributions and shares, fatty-acid sums and shares, total sugar, energy in the other unit)
// from the stored ones, in two forms: on a nutrient vector in memory, and on the current food-table
// record through the cursors' selected fields. Values are per 100 g in the units of the code table
// (ZE, ZF, ZK in mg, GJ in kJ), so an energy factor is its setting (kJ per g) times 0.001.

#include <array>
#include <memory>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

class CBlsDatRec;

// The nutrient vector of a cache entry: one value per code of the code table, then GP.
inline constexpr int kNutrientValueCount = 207;
inline constexpr int kReferenceAmountPosition = 206;
// The derived codes: the first 30 of the code table and _FPS.
inline constexpr int kDerivedCodeRoom = 31;
inline constexpr int kCalculationFieldCount = 29;

class CFSFDNutrientCache {
 public:
  CFSFDNutrientCache();
  ~CFSFDNutrientCache();
  CFSFDNutrientCache(const CFSFDNutrientCache&) = delete;
  CFSFDNutrientCache& operator=(const CFSFDNutrientCache&) = delete;

  // The cursors on the food table, read-only in the order of its code index; the derived-input cursor
  // selects the calculation fields, the request cursor the stored-code list (SelectStoredCodes).
  BOOL OpenDerivedInputCursor();
  BOOL OpenRequestCursor();
  CBlsDatRec* DerivedInputCursor() const { return derived_input_cursor_.get(); }
  CBlsDatRec* RequestCursor() const { return request_cursor_.get(); }
  BOOL SelectStoredCodes();

  // Derived: "GB" or "PB" at the start, or one of the named sums, shares and ratios (case-sensitive).
  static BOOL IsStoredNutrientCode(const char* code);
  void AddStoredCode(const char* code);
  // Adds a derived code of the request with its base codes; 0 when the list is full and the code is
  // new to it (nothing is added then).
  BOOL RegisterDerivedCode(const char* code);
  void ClearCodeLists();
  const std::vector<CString>& StoredCodes() const { return stored_codes_; }
  int DerivedCodeCount() const { return derived_count_; }
  const CString& DerivedCode(int i) const { return derived_codes_.at(i); }

  // Appends the base codes of a sum, share or ratio; 0 for a code without them (energy contributions).
  static BOOL BaseCodesOfDerived(const char* code, std::vector<const char*>& list);
  static int CalculationFieldList(const char* const** fields);
  static double EnergyFactorOf(const char* code);
  // kJ to kcal unless kept, or unless the energies are shown in kcal anyway.
  static double OtherUnitEnergy(double energy, BOOL keep);

  // Vector form, on kNutrientValueCount values indexed by code-table position; null does nothing.
  static void ComputeEnergyContributions(double* values);
  static void SumEnergy(double* values);
  static void SumEnergyWithFibre(double* values);
  static void ComputeDerivedValues(double* values);
  // After an ingredient's weighted values were added to a recipe's total: its energy with fibre and its
  // total sugar, which a food table may leave 0, are added from its parts. first_done is set always.
  static void AddEnergyAndSugarOfIngredient(double* ingredient, double* total, BOOL* first_done, double weight,
                                            const double* before);

  // Record form, on the current record: derived_inputs chooses the calculation fields on the
  // derived-input cursor, else the stored-code list on the request cursor.
  double DerivedValueOfRecord(const char* code, BOOL derived_inputs);
  double EnergyContributionOfRecord(const char* code, BOOL derived_inputs);
  double ValueOfReadCode(const char* code);

 private:
  // The value of a code on the chosen cursor by its place in the chosen list; 0 when it is not listed.
  double FieldValue(const char* code, BOOL derived_inputs, bool* listed = nullptr) const;
  bool IsListed(const char* code, BOOL derived_inputs) const;
  // The energy with fibre of the current record from its seven parts, on the derived-input cursor.
  double EnergyWithFibreOfRecord() const;

  std::unique_ptr<CBlsDatRec> derived_input_cursor_;
  std::unique_ptr<CBlsDatRec> request_cursor_;
  std::vector<CString> stored_codes_;
  std::array<CString, kDerivedCodeRoom> derived_codes_;
  int derived_count_ = 0;
};

// Grams of a macronutrient for an energy and back, by the code's energy setting (GBF ... GBZB); any
// other code, and a setting of 0, give 0.
double MassFromEnergy(const char* code, double energy);
double EnergyFromMass(const char* code, double mass);
