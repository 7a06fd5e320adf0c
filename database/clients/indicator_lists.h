#pragma once
// The vocabulary of the measured values: every category with each of its units and their texts, the
// texts of one pair, and the release of the two list kinds the indicator exports hand out.

#include "common/arrays/growable_arrays.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CZIndiKatRec;
class CZIndUnitRec;

// Empties the list, then appends an AOZUI for every assignment whose category and unit exist; their
// number, or -1 when a table cannot be opened.
LONG ListIndicatorUnits(CPointerArray& list);
// Finds the category and the unit; a hit sets its flag and copies its two texts, a miss leaves both.
void LookupIndicatorTexts(CZIndiKatRec& categories, CZIndUnitRec& units, const char* category, LONG unit,
                          BOOL* category_found, BOOL* unit_found, CString* abbreviation, CString* name,
                          CString* unit_name, CString* unit_text);
void FreeAOZUIList(CPointerArray& list);
void FreeAOZUIVList(CPointerArray& list);
