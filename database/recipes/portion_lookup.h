#pragma once
// Look-ups of servings, kitchen units and alternative names, and of the serving and name numbers that the
// referring rows hold: plain functions for the protocol, plan and exchange code of the library, which open
// their tables read-only for each call.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

// Which of the two numbers of a referring row.
enum class NumberKind { serving, name };

// The serving's grams, 0.0 when the food has no serving of that number; its unit id when asked for.
double ServingGrams(const CFK& key, LONG serving, LONG* unit_id);
// The serving's grams by the key columns of a row (0.0 for a number below 1 or no serving); the names of
// its kitchen unit when it has one, else the texts stay as they are.
double GetServingGramsAndUnitNames(const char* type, const char* provider, const char* art, const char* gruppe,
                                   const char* ident, LONG serving, CString* singular, CString* plural);
// 1 and the names when the kitchen unit exists; a null plural is not written.
BOOL KitchenUnitNames(LONG unit_id, CString* singular, CString* plural);
// 1 and the name when the food has an alternative name of that number.
BOOL AlternateName(const CFK& key, LONG number, CString& name);

// The number of the first row of an owner (a client session, a standard protocol, a recipe) for the food,
// and of the first result row of the food; 0 when there is none or the table keeps no such numbers.
LONG ConsumptionNumber(const CFK& owner, const CFK& key, NumberKind kind);
LONG PositionNumber(const CFK& owner, const CFK& key, NumberKind kind);
LONG IngredientNumber(const CFK& recipe, const CFK& key, NumberKind kind);
LONG ResultRowNumber(const CFK& key, NumberKind kind);
