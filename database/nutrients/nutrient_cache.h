#pragma once
// CFSFDNutrientCache: the one object of the foodstuff operations. It owns nine cursors: three on the cache
// table LMCACHE (entry, look-up, result), three on the food table (values, request, derived inputs) and the
// client, food-change and short-name tables. Through them it reads the nutrients of any key (a food-table
// food from the food table, everything else from its LMCACHE entry, built when missing or dirty), builds
// entries of recipes, own foods and consumption protocols, marks entries dirty and keeps the table.
//
// It also derives the nutrients that no food table stores (energy contributions and shares, fatty-acid
// sums and shares, total sugar, energy in the other unit) from the stored ones, in two forms: on a nutrient
// vector in memory, and on the current food-table record through the cursors' selected fields. Values are
// per 100 g in the units of the code table (ZE, ZF, ZK in mg, GJ in kJ), so an energy factor is its setting
// (kJ per g) times 0.001.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"
#include "nutrients/code_marks.h"
#include "records/lm_cache_rec.h"

class CBlsAendRec;
class CBlsDatRec;
class CBlsExtIRec;
class CBlsExtSRec;
class CBlsKurzRec;
class CKLFCompareValue;
class CKundeRec;
class CPointerArray;
class CRezRezRec;
class CRezZutRec;
class CVerzehrRec;
struct FoodstuffNutrients;
struct PlanSummary;
struct SearchSpace;

// The nutrient vector of a cache entry: one value per code of the code table, then GP.
inline constexpr int kNutrientValueCount = kCacheValueCount;
inline constexpr int kReferenceAmountPosition = 206;
inline constexpr int kFirstStoredPosition = 30;
// The derived codes: the first 30 of the code table and _FPS.
inline constexpr int kDerivedCodeRoom = 31;
inline constexpr int kCalculationFieldCount = 29;
// Recipes nest at most this deep (2 * 10 levels of the recipe forms).
inline constexpr int kRecipeDepthLimit = 20;

enum class EntryState { missing, dirty, clean };

class CFSFDNutrientCache {
 public:
  CFSFDNutrientCache();
  ~CFSFDNutrientCache();
  CFSFDNutrientCache(const CFSFDNutrientCache&) = delete;
  CFSFDNutrientCache& operator=(const CFSFDNutrientCache&) = delete;

  // Opens the nine cursors; mode non-zero opens the entry and result cursors writable. Each LMCACHE and
  // food-table cursor opens only when the one before it did.
  void OpenCursors(LONG cache_mode);
  // 207 once the six LMCACHE and food-table cursors are open, else 0: every operation then fails.
  int ValueCount() const { return value_count_; }
  LONG CacheMode() const { return cache_mode_; }

  // ---- Entries ----
  // Whether the key has an entry and whether it is clean, on a cursor of LMCACHE; the cursor's members
  // then hold the entry. In cache mode 0 an entry computed in this object's life counts as clean.
  EntryState StateOn(CLmCacheRec& cursor, const CFK& key);
  EntryState LookUpEntry(const CFK& key) { return StateOn(*lookup_cursor_, key); }
  // The values of the key's entry on the look-up cursor, built first when missing or dirty (or when a plan
  // summary wants the plan's lines); null when there is none. computed tells whether it was not clean.
  const NutrientVector* ReadyEntry(const CFK& key, PlanSummary* plan_summary = nullptr, bool* computed = nullptr);
  CLmCacheRec& LookUpCursor() { return *lookup_cursor_; }
  // Modify when found, else insert. In cache mode 0 the entry is kept in this object instead, so that the
  // reads of its life use what was computed: 1.
  BOOL WriteEntry(CLmCacheRec& writer, BOOL found);
  // The members of an entry about to be written: the stored positions of the sum, the reference amount,
  // dirty 0, the flags with their selector bits, and the derived positions computed.
  static void FillEntry(CLmCacheRec& writer, const CFK& key, const CString& name, const NutrientVector& sum,
                        double reference, const CAlFlags& flags);

  // Computes a missing or dirty entry from its sources by the key's type; 0 when the entry is clean or
  // nothing could be built.
  BOOL BuildEntry(const CFK& key, PlanSummary* plan_summary);
  // The entry of the own food the name cursor stands on, from its value rows; 1 without writing when it
  // has none.
  BOOL BuildExtensionEntry(CBlsExtSRec& names, CBlsExtIRec& values);
  // The amount-weighted nutrients of the recipe the recipe cursor stands on, written as its entry; null
  // when it fails. The parent's flags receive the allergens of every ingredient.
  std::unique_ptr<NutrientVector> NutrientsFromOneRecipe(CRezRezRec& recipes, CRezZutRec& ingredients,
                                                         CBlsExtSRec& names, CBlsExtIRec& values, CAlFlags* parent);
  // The mean over the consumption rows of the client the client cursor stands on (of one session when
  // given), written as the owner's entry.
  BOOL ConsumptionTotals(CKundeRec& client, CVerzehrRec& consumption, CRezRezRec& recipes, CRezZutRec& ingredients,
                         CBlsExtSRec& names, CBlsExtIRec& values, const char* session);
  // The mixture of a stored plan's summary, each component weighted by its share of the total amount,
  // written as the plan's entry with the union of the components' flags; each amount entry receives its
  // component's flags. 1 without writing when the summary holds no amount; else the write's result.
  BOOL SumPlanIntoCache(const CFK& plan_key, CRezRezRec& recipes, CRezZutRec& ingredients, CBlsExtSRec& names,
                        CBlsExtIRec& values, PlanSummary* summary);

  // ---- Reads ----
  // Fills the record with the codes of the list of the mask, their values, names, reference amount and
  // flags; the number of entries written, 0 when the food was not found.
  LONG ReadNutrients(FoodstuffNutrients* record, DWORD mask);
  static LONG FormatNutrientEntry(const FoodstuffNutrients* record, int index, double amount, CString& value,
                                  CString& name, CString& code);
  BOOL NutrientListForRecipe(CPointerArray* list, CFK key, double amount, double* reference, char* name);

  // ---- Keeping the table ----
  LONG DirtyFK(const CFK& key);
  LONG ChangeFK(const CFK& old_key, const CFK& new_key);
  LONG ChangeNameFK(const CFK& key, const char* name);
  LONG DeleteFK(const CFK& key);
  // 0 when the table is empty afterwards, 1 when it could not be emptied.
  LONG EmptyCacheTable();
  LONG RebuildAll();

  // The filter's client-nutrient setting, a copy kept until the object ends (the caller's text may not
  // live that long); null while none was set.
  void SetClientNutrient(const char* text) {
    client_nutrient_set_ = text != nullptr;
    client_nutrient_ = text ? text : "";
  }
  const char* ClientNutrient() const { return client_nutrient_set_ ? client_nutrient_.c_str() : nullptr; }

  // ---- Food-table cursors and code lists ----
  // The cursors on the food table, read-only in the order of its code index; the derived-input cursor
  // selects the calculation fields, the request cursor the stored-code list (SelectStoredCodes). 1 when
  // the cursor opened.
  BOOL OpenDerivedInputCursor();
  BOOL OpenRequestCursor();
  CBlsDatRec* DerivedInputCursor() const { return derived_input_cursor_.get(); }
  CBlsDatRec* RequestCursor() const { return request_cursor_.get(); }
  CBlsDatRec* ValueCursor() const { return value_cursor_.get(); }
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
  // FoldedCodeKey of each calculation field, in the list's order.
  static const std::uint64_t* CalculationFieldKeys();
  static double EnergyFactorOf(const char* code);
  // kJ to kcal unless kept, or unless the energies are shown in kcal anyway.
  static double OtherUnitEnergy(double energy, BOOL keep);

  // Vector form, on kNutrientValueCount values indexed by code-table position; null does nothing.
  static void ComputeEnergyContributions(double* values);
  static void SumEnergy(double* values);
  static void SumEnergyWithFibre(double* values);
  static void ComputeDerivedValues(double* values);
  // An own food's energies: one the counsellor gave stays and the other follows it by the fibre's energy;
  // with neither given both are summed from the contributions, as a food-table food's would be.
  static void CompleteEnergies(double* values, BOOL without_fibre_given, BOOL with_fibre_given);
  // After an ingredient's weighted values were added to a recipe's total: its energy with fibre and its
  // total sugar, which a food table may leave 0, are added from its parts. first_done is set always.
  static void AddEnergyAndSugarOfIngredient(double* ingredient, double* total, BOOL* first_done, double weight,
                                            const double* before);

  // Record form, on the current record: derived_inputs chooses the calculation fields on the
  // derived-input cursor, else the stored-code list on the request cursor.
  double DerivedValueOfRecord(const char* code, BOOL derived_inputs);
  double EnergyContributionOfRecord(const char* code, BOOL derived_inputs);
  double ValueOfReadCode(const char* code);
  // The energy with fibre of the current record on the derived-input cursor, from its parts when the
  // food table gives none.
  double EnergyWithFibreOfFood() const;

  // ---- Recipe nesting ----
  int EvaluationDepth() const { return static_cast<int>(path_.size()); }

  // ---- The foodstuff search of the filter (foodstuff_search.h, text_search.cpp, filter_conditions.cpp) ----
  // Finds foods by kinds, words, nutrient and flag conditions in the whole search table or in a search
  // space, into the filter's result list; 0 always.
  LONG FoodstuffTextSearch(HWND window, CPointerArray* space_list, const LONG* kinds, CPointerArray* words,
                           CPointerArray* conditions, CPointerArray* flag_conditions, const CFK* space_key,
                           LONG search_type, LONG restricted, LONG space_in_use, CPointerArray* result_list);
  // Adds the food as a hit at the index when it passes every condition; 1 when added.
  BOOL TestAndAddHit(const CFK& key, CBlsKurzRec* record, CPointerArray* conditions, CPointerArray* flag_conditions,
                     LONG index, LONG restricted, CPointerArray* result_list);
  // The food's amount in the search space of the current search, 0 when it has none.
  double AmountInSearchSpace(const CFK& key);
  SearchSpace& Space();
  // Whether the food-table food of the code (the key text from position 8) carries the restricted-space
  // mark, found on the request cursor once.
  bool FoodTableMark(const CString& code);

 private:
  friend class RecipeLevel;

  // The value of a code on the chosen cursor by its place in the chosen list; 0 when it is not listed.
  double FieldValue(const char* code, BOOL derived_inputs, bool* listed = nullptr) const;
  bool IsListed(const char* code, BOOL derived_inputs) const;
  // The energy with fibre of the current record from its seven parts, on the derived-input cursor.
  double EnergyWithFibreOfRecord() const;

  // The three LMCACHE cursors anew, e.g. to read and write through a unit of work that began.
  void ReopenCacheCursors();
  // The food-table values of the current record of the value cursor, positions 30 to 206.
  void CopyFoodValues(NutrientVector& values) const;
  // Fills days, persons and the client value of a consumption or plan key.
  void FillSessionValues(FoodstuffNutrients* record);
  // The user's changes and the short name of a food.
  void FillNamesAndChanges(FoodstuffNutrients* record);

  LONG cache_mode_ = 1;
  std::unique_ptr<CBlsDatRec> value_cursor_;
  std::unique_ptr<CBlsDatRec> derived_input_cursor_;
  std::unique_ptr<CBlsDatRec> request_cursor_;
  std::unique_ptr<CLmCacheRec> entry_cursor_;
  std::unique_ptr<CLmCacheRec> lookup_cursor_;
  std::unique_ptr<CLmCacheRec> result_cursor_;
  int value_count_ = 0;
  // The recipes being evaluated, outermost first: their count is the nesting depth.
  std::vector<CFK> path_;
  // A recipe met again on its own path: every recipe of that cycle fails, up to the one met again.
  CFK cycle_key_;
  bool in_cycle_ = false;
  std::unique_ptr<CKundeRec> client_cursor_;
  std::unique_ptr<CBlsAendRec> food_change_cursor_;
  std::unique_ptr<CBlsKurzRec> short_name_cursor_;
  char code_slots_[1036] = {};
  // The codes of the list last selected on the request cursor.
  std::string selected_request_;
  bool request_selected_ = false;
  std::vector<CString> stored_codes_;
  std::vector<std::uint64_t> stored_keys_;  // FoldedCodeKey of each stored code, in its place
  // Whether each code of the selected request is stored (else derived), in the request's order.
  std::vector<bool> request_stored_;
  std::array<CString, kDerivedCodeRoom> derived_codes_;
  int derived_count_ = 0;
  CString client_nutrient_;
  bool client_nutrient_set_ = false;
  // Cache mode 0: the entries computed in this object's life, which LMCACHE may not receive.
  struct UnstoredEntry {
    CString name;
    NutrientVector values{};
    CAlFlags flags;
  };
  std::map<std::string, UnstoredEntry> unstored_;
  // By food-table code: whether the request cursor's food carries the restricted-space mark (a code it
  // lacks: no). Kept for the cursor's life, whose food table does not change under it: a keystroke
  // search asks it for every hit.
  CodeMarks restricted_marks_;

  // ---- The foodstuff search ----
  // The value and per-value of a condition for the food on the look-up cursor (a cache food) or on the
  // request cursor; false when the cache food has no such code.
  bool ConditionInputs(const CKLFCompareValue& condition, bool cache_food, double& value, double& per_value);
  void ScanSearchRange(class SearchProgress& progress, CBlsKurzRec& record, CPointerArray* conditions,
                       CPointerArray* flag_conditions, LONG& hits, LONG restricted, CPointerArray* result_list);
  void SearchKeys(class SearchProgress& progress, CBlsKurzRec& record, const std::vector<struct Candidate>& keys,
                  CPointerArray* conditions, CPointerArray* flag_conditions, LONG& hits, LONG restricted,
                  CPointerArray* result_list);
  void ScanProviders(HWND window, CBlsKurzRec& record, CPointerArray* conditions, CPointerArray* flag_conditions,
                     LONG& hits, LONG restricted, CPointerArray* result_list);
  std::shared_ptr<SearchSpace> search_space_;
  CFK current_key_;  // the food under test, for its amount in the space
};

// ---- The library's one object ----
// Every opening is counted: a close without force destroys the object only when it ends the last opening
// (the reader's counts as one, held from OpenReader to CloseReader); a forced close always destroys it.
CFSFDNutrientCache* OpenNutrientCache();
void CloseNutrientCache(BOOL force);
// Creates the object when none exists without holding an opening: it lives until the next close.
CFSFDNutrientCache* EnsureNutrientCache();
CFSFDNutrientCache* CurrentNutrientCache();
void OpenNutrientCacheReader();
void CloseNutrientCacheReader();
// The mode the next object takes (initially 1).
LONG& NutrientCacheMode();

// One opening of the object for the time of an export's work, closed on every way out.
class NutrientCacheOpening {
 public:
  NutrientCacheOpening() : cache_(OpenNutrientCache()) {}
  ~NutrientCacheOpening() { CloseNutrientCache(0); }
  NutrientCacheOpening(const NutrientCacheOpening&) = delete;
  NutrientCacheOpening& operator=(const NutrientCacheOpening&) = delete;
  CFSFDNutrientCache* operator->() const { return cache_; }
  CFSFDNutrientCache& operator*() const { return *cache_; }

 private:
  CFSFDNutrientCache* cache_;
};

// A notice of the nutrient code (OK button).
void ShowNutrientNotice(const CString& text);

// Grams of a macronutrient for an energy and back, by the code's energy setting (GBF ... GBZB); any
// other code, and a setting of 0, give 0.
double MassFromEnergy(const char* code, double energy);
double EnergyFromMass(const char* code, double mass);
