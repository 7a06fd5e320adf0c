#pragma once
// What the recipe management form's sources share: keys from their parts, the cut marks, the item
// clipboard's modes and the current recipe in the settings.

#include <cstring>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "tamsil/tamsil.h"

namespace rec_form {

// The item clipboard's modes while it holds this form's rows.
inline constexpr long kClipRecipes = 1;
inline constexpr long kClipGroups = 2;
inline constexpr long kClipOwnFoods = 6;

// A cut row: its text colour, and its text colour while selected.
inline constexpr COLORREF kCutText = 0x8080C0;
inline constexpr COLORREF kCutMark = 0x64FFE1;

// The placeholders of new rows.
inline constexpr const char* kNewCategoryName = "<neue Kategorie>";
inline constexpr const char* kNewGroupName = "<Neue Rezeptgruppe>";
inline constexpr const char* kNewRecipeName = "<Neues Rezept>";

inline bool IsBlank(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (!std::strchr(" \t\n\r", text[i])) return false;
  return true;
}

// Without a type letter or a category the ident stands alone as a type b key.
inline CFK MakeKey(char type, const CString& category, const CString& ident) {
  CFK key;
  if (type == 0 || type == ' ' || IsBlank(category)) {
    key.SetFromText(ident.c_str(), 'b');
    return key;
  }
  key.SetParts(type, category.c_str(), ident.c_str(), "    ");
  return key;
}

inline CString Decimal(long value) {
  CString text;
  text.Format("%ld", value);
  return text;
}

// Without blanks, tabs and line ends on both sides.
inline CString Trimmed(const CString& text) {
  CString copy = text;
  copy.Trim(" \t\n\r");
  return copy;
}

// The key as the current recipe of the settings: type, category and the seven characters of its ident.
inline void CurrentRecipeToSettings(const CFK& key) {
  const char type = key.GetTypeChar();
  KTSetIniRecipe2(CString(type ? type : 'b').c_str(), key.GetProvider().c_str(), CString(key.RawText() + 8, 7).c_str());
}

}  // namespace rec_form
