#pragma once
// Section "working parameters": the keys the user works on (client, menu plan, recipe, food extension,
// standard protocol and the foodstuff chosen last for each), kept as display texts of foodstuff keys so
// that the shell and the plan module hand them to each other through the settings file.

#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

namespace tamsil {

// Every blank-separated token of a stored key text has at most this many characters.
inline constexpr int kMaxKeyToken = 9;

// The first max_count blank-separated tokens of a text; false when one of them is longer than max_length
// (the text was edited by hand and is no key text).
bool SplitKeyTokens(const CString& text, int max_count, std::vector<CString>& tokens, int max_length = kMaxKeyToken);

// A client (default type C) or menu-plan (F) text into the key; false and the key untouched when the text
// names another type or cannot be read.
bool ParseOwnerText(const CString& text, char default_type, CFK& key);

enum class PairOwner { client, recipe };
// A key pair "owner;#;foodstuff": 1 when the owner and the foodstuff are both usable keys.
LONG ParseKeyPair(const CString& text, PairOwner owner_kind, CFK& owner, CFK& foodstuff);

// The recipe text of three parts, the third always seven characters.
CString RecipeText(const char* first, const char* second, const char* third);

// The working texts the store reads and writes with the whole file.
struct WorkingTexts {
  CString client;
  CString menu_plan;
  CString bls_ext;
  CString client_foodstuff;
  CString menu_plan_foodstuff;
  CString recipe_foodstuff;
  CString bls_ext_foodstuff;
  CString client_menu;
  CString menu_plan_menu;
};
WorkingTexts& Working();

}  // namespace tamsil
