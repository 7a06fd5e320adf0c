#pragma once
// The look-ups of categories, kinds and groups by the leading parts of a key, in either table layout
// (the older one lacks the type and provider columns).

#include "nutrients/food_keys.h"

class CTableRec;

inline constexpr LONG kCategoryTable = 100006;
inline constexpr LONG kRecipeGroupTable = 100002;

// The parts of a recipe or category key as the recipe and category tables keep them: the type letter and
// provider also for a key of type b.
KeyParts RecipeParts(const CFK& key);

// PROVIDER is keyed by type and provider in every layout.
BOOL FindCategoryRow(CTableRec& table, const KeyParts& parts);
BOOL FindKindRow(CTableRec& table, const KeyParts& parts, const CString& art);
BOOL FindGroupRow(CTableRec& table, const KeyParts& parts);

// The category's name in PROVIDER: 1 when its row was modified, 0 when it is missing or the write failed.
LONG RenameCategory(const KeyParts& parts, const CString& name);
