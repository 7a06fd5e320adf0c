#pragma once
// Nested recipes and the composite foods of the food table (codes beginning with X or Y, broken down in
// BLSREZ by shares and in BLK by relative amounts) expanded into one flat list of ShopListItem lines:
// every plain food with its amount scaled down through the levels, optionally with marker lines where a
// nested food starts and ends, optionally merged so that each food is listed once.

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CBlkRec;
class CBlsAendRec;
class CBlsDatAltRec;
class CBlsKurzRec;
class CBlsRezRec;
class CRezRezRec;
class CRezZutRec;

inline constexpr LONG kNestingLimit = 10;

// The state of one expansion; the cursors belong to the caller, and a null cursor counts as empty.
struct NestedListContext {
  LONG counter = 0;            // sequence number of the next line
  LONG recipe_depth = 0;       // levels of recipes entered
  LONG composite_counter = 0;  // levels of composite foods entered
  CRezRezRec* recipes = nullptr;
  CRezZutRec* ingredients = nullptr;
  CBlkRec* breakdown2 = nullptr;
  CBlsRezRec* breakdown1 = nullptr;
  CBlsKurzRec* search = nullptr;
  CBlsAendRec* changes = nullptr;
  CBlsDatAltRec* food_table = nullptr;  // the related codes of composite foods
  CString name_override;
  LONG merge = 0;
  LONG recipe_mode = 0;     // 1 with marker lines, 2 without, else recipes are not entered
  LONG composite_mode = 0;  // 1 or 2: composite foods are entered
  double default_portion = 0;
  double portion_override = 0;
};

// 1, or 0 when a nesting limit stopped the expansion (the lines added so far stay).
LONG ExpandRecipe(const CFK& key, double amount, CPointerArray& list, NestedListContext& context);
// The count is the number of lines added, nested expansions included.
LONG ExpandCompositeFood(const CFK& key, double amount, CPointerArray& list, NestedListContext& context, LONG& count);
void AddIngredientLine(CPointerArray& list, const CFK& key, double amount, NestedListContext& context);
// Replaces the code by the related code the food table names for it (field 8, or field 5 when field 8's
// seventh character is "n") when a target knows that code; 1 when replaced.
LONG MapFoodTableCode(CString& code, CBlsDatAltRec* food_table, CBlsRezRec* breakdown1, CBlkRec* breakdown2);

// The first character of the code of a key of the types ?, B, R, U, X and b; 0 for the others.
char FirstOfCode(const CFK& key);
// Type R or a code beginning with "0".
bool IsRecipeCode(const CFK& key);
// Type B or b with a code beginning with "X" or "Y".
bool IsCompositeFood(const CFK& key);
// Sorts ShopListItem lines by the bytes of their key text.
void SortByKeyText(CPointerArray& list);

// One foodstuff row of a plan as the plan walk hands it over.
struct PlanFoodItem {
  LONG kind = 0;  // 2 for a foodstuff row, which alone is listed
  CFK key;
  double amount = 0;
  double portion = 0;  // the item's own portion size; 0 for none
  CString alternative_name;
  double default_portion = 0;  // the food's portion size from the database
  LONG number = 0;             // portions in hundredths
  CString name;
};

// The plan's items from the first on; the plan container implements it.
class PlanItemWalk {
 public:
  virtual ~PlanItemWalk() = default;
  virtual bool First(PlanFoodItem& item) = 0;
  virtual bool Next(PlanFoodItem& item) = 0;
};

// Every food of the plan, recipes and (with composite mode 1 or 2) composite foods expanded, merged and
// sorted by key; items of amount 0 only with include_empty. The number of lines of the list.
LONG ExpandPlanIngredients(PlanItemWalk& plan, CPointerArray& list, LONG include_empty, LONG composite_mode);
