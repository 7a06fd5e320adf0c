#pragma once
// The grams of one unit of an item (a consumption row, a plan item) by its unit number: a serving of the
// food, a mass unit from 20000000 up, or else the food's own portion; on cursors the caller holds open.

#include "framework/cstring.h"
#include "framework/types.h"

class CBlsDatRec;
class CBlsExtSRec;
class CRezRezRec;
class CBlsSrvlRec;
class CBlsKuRec;
class CBlsMuRec;

inline constexpr LONG kPortionOutOfRange = 20;

// 10 g when nothing is found; error 20 when a portion lies outside 0.1 to 99999.9 g (that portion is
// not used). The master cursor reads its "GP" field as the first selected field. Null cursors are skipped.
double ItemAmountToGrams(CBlsDatRec* master, CBlsExtSRec* own_foods, CRezRezRec* recipes, CBlsSrvlRec* servings,
                         CBlsKuRec* units, CBlsMuRec* mass_units, LONG unit, const CString& type,
                         const CString& provider, const CString& art, const CString& gruppe, const CString& ident,
                         LONG unused, CString& first_name, CString& second_name, LONG& error);
