#pragma once
// Categories renamed and moved: a client or plan category with its clients, sessions, consumption and
// measured values to another provider; a recipe group with its recipes to another group of the same
// kind; a recipe or own-food category with all its groups and foods. The category's own rows follow only
// when everything under it moved, so that nothing is left hidden under the old provider.

#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

// REZ_REZ records of the category (art null), kind (gruppe null) or group; 0 without type or provider.
LONG CountRecipesInCategory(const char* type, const char* provider, const char* art, const char* gruppe);
// The recipes of the category or group the key names.
LONG CountRecipesForKey(const CFK& key);
// The group's recipe keys and names; 1 when the group cannot be read or is empty, 0 otherwise (also,
// without listing, for a key that names a recipe).
LONG CollectGroupRecipes(const CFK& group, std::vector<CFK>& keys, std::vector<CString>& names, LONG* show,
                         LONG* position, LONG total);
// 1 when the group's recipes and its rows moved; show -1 decides on an own bar.
LONG MoveRecipeGroup(HWND window, const CFK& old_group, const CFK& new_group, LONG* show, LONG* position, LONG total);
LONG ChangeProviderOrGroup(HWND window, const CFK* old_key, const CFK* new_key);
