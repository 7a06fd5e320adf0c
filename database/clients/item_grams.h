#pragma once
// The grams of one unit of an item (a consumption row, a plan item) by its unit number, or of a recipe
// ingredient: a serving of the food, a mass unit from 20000000 up, a changed portion, the smallest
// portion of the plan in hand, or else the food's own portion; on cursors the caller holds open.
// Only the planner path hands in its plan portion list; the editors pass none.

#include "framework/cstring.h"
#include "framework/types.h"

class AmountRangeMap;
class CBlsAendRec;
class CBlsDatRec;
class CBlsExtSRec;
class CRezRezRec;
class CBlsSrvlRec;
class CBlsKuRec;
class CBlsMuRec;

inline constexpr LONG kPortionOutOfRange = 20;

// 10 g when nothing is found; error 20 when a portion lies outside 0.1 to 99999.9 g (a recipe's portion
// is still used and shown in a box, others are not). The master cursor reads its "GP" field as the
// first selected field. Null cursors are skipped.
double ItemAmountToGrams(CBlsDatRec* master, CBlsExtSRec* own_foods, CRezRezRec* recipes, CBlsSrvlRec* servings,
                         CBlsKuRec* units, CBlsMuRec* mass_units, LONG unit, const CString& type,
                         const CString& provider, const CString& art, const CString& gruppe, const CString& ident,
                         LONG unused, CString& first_name, CString& second_name, LONG& error,
                         const AmountRangeMap* plan_portions = nullptr);

// The change table's portion counts unless ignore_changed_portion is set; its unit names always do.
double IngredientAmountToGrams(CBlsDatRec* master, CBlsAendRec* changes, CBlsExtSRec* own_foods, CRezRezRec* recipes,
                               const CString& type, const CString& provider, const CString& art, const CString& gruppe,
                               const CString& ident, LONG ignore_changed_portion, CString& first_name,
                               CString& second_name, LONG& error, const AmountRangeMap* plan_portions = nullptr);

// An amount in grams as a count of the item's unit with its name ("1 Scheibe", "1,5 Scheiben"); the bare
// count without names; empty when the unit has no usable weight. The error word takes the conversion's.
CString AmountInUnitsText(CBlsDatRec* master, CBlsExtSRec* own_foods, CRezRezRec* recipes, CBlsSrvlRec* servings,
                          CBlsKuRec* units, CBlsMuRec* mass_units, LONG unit, const CString& type,
                          const CString& provider, const CString& art, const CString& gruppe, const CString& ident,
                          double grams, LONG& error, const AmountRangeMap* plan_portions = nullptr);
