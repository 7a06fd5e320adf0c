#pragma once
// The look-ups shared by the exports on own foods: a master row by the key's type, provider and code
// (the older layout by the code alone), a nutrient row by food and nutrient code, the rows of a food,
// and the end of every change (the food's search entry, then its cache mark).

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CBlsExtSRec;
class CBlsExtIRec;

CString TypeText(const CFK& key);
BOOL FindOwnFood(CBlsExtSRec& foods, const CFK& key, const CString& code);
// The key of a row from its type, provider and code columns; type b when either is empty or blank.
CFK KeyOfOwnFoodRow(const CString& type, const CString& provider, const CString& code);
// Readies the table for FindNutrientRow: the newer layout finds rows through its field index.
BOOL PrepareRowLookup(CBlsExtIRec& rows);
BOOL FindNutrientRow(CBlsExtIRec& rows, const CFK& key, const CString& code, const char* nutrient);
// Restricts the table to the rows of one food.
BOOL RangeOverFoodRows(CBlsExtIRec& rows, const CFK& key, const CString& code);
// The search entry brought up to date, then the cache entry marked: 0 when the search entry failed
// (already shown), else the result of the mark.
LONG FinishOwnFoodChange(const CFK& key);
