#pragma once
// What the food extension form's files share: the configured decimal character, number texts, keys of
// type X and the colours of cut foods.

#include <string>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

namespace ext_form {

// Cut foods: column 0 in these colours until pasted or the clipboard is cleared.
inline constexpr COLORREF kCutText = 0x8080C0;
inline constexpr COLORREF kCutHighlightText = 0x64FFE1;
// The clipboard modes the form pastes from: recipes, own foods, foods of the plan module.
inline constexpr LONG kClipRecipes = 1;
inline constexpr LONG kClipOwnFoods = 4;
inline constexpr LONG kClipPlanFoods = 6;

char DecimalChar();
// The text with its first configured decimal character (or comma) read as a point.
double ReadNumber(const CString& text);
// A number as DoubleToString writes it, trimmed, with the configured decimal character.
CString NumberText(double value);
CString Decimal(int value);
// Type X, the category code (when it has two characters) and the key text right-aligned to position 14.
CFK FoodKey(const CString& category, const CString& key_text);
// The key text from position 8 (Art, Gruppe, ident).
CString KeyText(const CFK& key);

}  // namespace ext_form
