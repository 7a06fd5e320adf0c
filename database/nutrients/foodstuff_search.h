#pragma once
// The foodstuff search of the filter: whether one found food passes the filter's version, allergen and
// nutrient conditions, the values shown beside a hit, the amount of a food in the search space, and the
// state of one search (its space and the tables the amounts come from). The text search itself is a
// method of the nutrient cache; these are its parts, tested alone.

#include <memory>
#include <string>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CAlFlags;
class CBlsKurzRec;
class CErgVerzRec;
class CKLFAllergenPart;
class CKLFCompareValue;
class CPointerArray;
class CRezZutRec;
class CVerzehrRec;

// The search space of one search: the sorted key list, its owner and the tables its amounts come from.
struct SearchSpace {
  CPointerArray* list = nullptr;  // FoodAmountEntry pointers, sorted by key text while the search runs
  LONG in_use = 0;
  bool has_key = false;
  CFK key;
  std::unique_ptr<CErgVerzRec> results;
  std::unique_ptr<CVerzehrRec> consumption;
  std::unique_ptr<CRezZutRec> ingredients;

  SearchSpace();
  ~SearchSpace();
  bool HasList() const;
  // The entry of a key in the sorted list, or null.
  const struct FoodAmountEntry* Find(const CFK& key) const;
};

// A food the search tests: from the engine's answer (with the row's type, version and name) or from
// the space list.
struct Candidate {
  CFK key;
  bool answered = false;
  CString type;
  SHORT version = 0;
  BOOL version_blank = 0;
  CString name;
};

// Whether a search table row belongs to the food table version in use.
BOOL PassesVersionTest(const CBlsKurzRec& record, LONG space_in_use);
// 1 without a record or when a row of its range passes; walks the whole range.
BOOL AnyPassesVersionTest(CBlsKurzRec* record, LONG space_in_use);
// The value a condition compares from the food's value a and its per-value b; 0 when it cannot be formed.
BOOL ConditionValue(const CKLFCompareValue& condition, double a, double b, double& value);
BOOL FlagConditionHolds(const CKLFAllergenPart& condition, const CAlFlags& flags);
// A food-table food with the mark of the restricted search space.
bool CarriesRestrictedMark(const CAlFlags& flags);

// What a condition's per-code says.
enum class PerCode { none, amount, reference, nutrient };
PerCode PerCodeOf(const CKLFCompareValue& condition);

// The SQL of a search: the statement over the search table and the values bound to it in order.
struct SearchQuery {
  std::string sql;
  std::vector<std::string> values;
  bool has_clause = false;
};
// From the kinds text (digits and capitals) and the words; search type 1 matches each word tolerantly,
// 2 anywhere in the name, 3 at its end, 4 at its beginning. Each word is cut to 60 characters.
// The older layout of the search table has no type and provider columns: the answer gives them empty.
SearchQuery BuildSearchQuery(const std::string& kinds, const std::vector<std::string>& words, LONG search_type,
                             LONG layout = 2);
// The kinds text of 36 flags: one character per set flag, "0" to "9" then "A" to "Z".
std::string KindsText(const LONG* flags);
// The name of a search space for the progress caption.
CString SpaceCaption(const CFK* key);
