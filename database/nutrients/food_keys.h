#pragma once
// The foodstuff keys of the rows the nutrient code reads (ingredients, consumption rows, recipes, own
// foods), the parts of a key that such rows keep, and the look-ups by them. The older table layouts keep
// kind, group and ident alone; the newer ones put the type letter and the provider in front.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CBDETCursor;
class CBlsExtSRec;
class CRezRezRec;
class CRezZutRec;

// A row's key from its columns: in the older layout a key of type b from kind, group and ident; in the
// newer one the row's type and provider with the code, or type b when either is empty or blank.
CFK KeyOfColumns(LONG layout, const CString& type, const CString& provider, const CString& art, const CString& gruppe,
                 const CString& ident);

// What a table row keeps of a key: the type letter and provider (empty for a key of type b, whose rows
// leave them blank), and for the code types ?, B, R, U, X and b the kind (position 8), the group (9) and
// the ident (from 10); empty parts for the others.
struct KeyParts {
  CString type, provider, art, gruppe, ident;
  CString Code() const { return art + gruppe + ident; }
};
KeyParts PartsOf(const CFK& key);

// Recipe, own food or food of the food table, by the row's type (newer layout) or kind (older).
enum class FoodKind { recipe, extension, food };
FoodKind KindOf(LONG layout, const CString& type, const CString& art);
// Own foods whose code begins with "49" stand for no nutrients.
inline bool IsEmptyExtensionCode(const CString& art, const CString& gruppe) { return art == "4" && gruppe == "9"; }

// The look-ups by key parts: the older layout by kind, group and ident, the newer one by all five.
BOOL FindByParts(CBDETCursor& table, LONG layout, const KeyParts& parts);
// The rows of the parts in a table keyed (or indexed) by them; the newer layout fixes type and provider.
BOOL RangeOverParts(CBDETCursor& table, LONG layout, const KeyParts& parts);
// The rows of every food of the parts' group, whatever their ident.
BOOL RangeOverGroup(CBDETCursor& table, LONG layout, const KeyParts& parts);
// The own food of a key: the older layout by its code alone, the newer by type, provider and code.
BOOL FindExtension(CBlsExtSRec& names, const KeyParts& parts);
