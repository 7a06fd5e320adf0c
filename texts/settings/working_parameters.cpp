/*
 * Moves the keys the user is working on between CFK objects, display texts in memory and the
 * settings file. Setters turn a key into text, and getters split the text with SplitKeyTokens and
 * rebuild the key, with ParseOwnerText for a single owner and ParseKeyPair for an owner with its
 * foodstuff. Client, menu plan and food extension stay in memory until their write function is
 * called, while the foodstuff setters write at once. The recipe lives in the store instead, and
 * the standard protocol only in the file. A store part registered at load time reads and writes
 * six of the texts together with the whole store.
 */
#include "settings/working_parameters.h"

#include <cstdlib>
#include <cstring>

#include "common/text/string_helpers.h"
#include "settings/settings_store.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace tamsil {
namespace {

constexpr const char* kSection = "working parameters";
constexpr const char* kBlanks = " \t\r\n";

CString Trimmed(const CString& text) { return TrimRightSet(TrimLeftSet(text, kBlanks), kBlanks); }
CString ReadKey(const char* key, int size = 256) { return ReadStringKey(kSection, key, "", size); }
bool Present(const CString& token) { return !token.IsEmpty() && token[0] != ' '; }

// The parts of a text cut at ';' and '#' the way strtok cuts them: leading delimiters skipped.
bool NextPart(const CString& text, int& position, CString& part) {
  // position is both input and output, so repeated calls walk through the text. A run of
  // delimiters counts as one cut: for "X;#;Y" the first call gives "X" and stops at index 1, the
  // second skips ";#;" and gives "Y", and a third returns false.
  const int length = text.GetLength();
  while (position < length && (text[position] == ';' || text[position] == '#')) ++position;
  if (position >= length) return false;
  const int start = position;
  while (position < length && text[position] != ';' && text[position] != '#') ++position;
  part = text.Mid(start, position - start);
  return true;
}

// Three tokens type, provider, ident (no session) or one token of a food-table code.
void ParseFoodstuff(const CString& text, CFK& key) {
  // An overlong token, an empty text or two tokens leave the key as the caller passed it. No
  // failure is reported from here; ParseKeyPair judges the key afterwards with IsValidCode.
  std::vector<CString> t;
  if (!SplitKeyTokens(text, 3, t)) return;
  if (t.size() == 3)
    key.SetPartsChecked(t[0], t[1], t[2], nullptr);
  else if (t.size() == 1)
    key.SetFromText(t[0], 'b');
}

// Registers during static initialisation, for the side effect alone. The food extension and the
// two menu texts are not part of this block; their own functions read and write them.
const bool kWorkingTextsRegistered = [] {
  RegisterStorePart({[](CIniSettings&) {
                       WorkingTexts& w = Working();
                       w.client = Trimmed(ReadKey("customer"));
                       w.menu_plan = Trimmed(ReadKey("gvplan"));
                       w.client_foodstuff = Trimmed(ReadKey("customer fs"));
                       w.menu_plan_foodstuff = Trimmed(ReadKey("gvplan fs"));
                       w.recipe_foodstuff = Trimmed(ReadKey("recipe fs"));
                       w.bls_ext_foodstuff = Trimmed(ReadKey("blsext fs"));
                     },
                     [](CIniSettings&) {
                       const WorkingTexts& w = Working();
                       // The write stands before "&& written" in each line below so that it always
                       // runs. Turned round, the first failure would skip every later key; as it
                       // is, a failed "gvplan" still lets the remaining four be written and the
                       // result is false.
                       bool written = WriteString(kSection, "customer", Trimmed(w.client));
                       written = WriteString(kSection, "gvplan", Trimmed(w.menu_plan)) && written;
                       written = WriteString(kSection, "customer fs", Trimmed(w.client_foodstuff)) && written;
                       written = WriteString(kSection, "gvplan fs", Trimmed(w.menu_plan_foodstuff)) && written;
                       written = WriteString(kSection, "recipe fs", Trimmed(w.recipe_foodstuff)) && written;
                       return WriteString(kSection, "blsext fs", Trimmed(w.bls_ext_foodstuff)) && written;
                     }});
  return true;
}();

}  // namespace

// Built on the first call, so it is ready whenever a registered part or an exported function asks
// for it, whatever the order of static initialisation. Everyone shares this one object, and a
// change through the reference is seen by all later getters.
WorkingTexts& Working() {
  static WorkingTexts texts;
  return texts;
}

// Only the blank separates; a tab stays inside its token. An empty text succeeds with no tokens,
// so callers must check the count before indexing. Tokens beyond max_count are neither returned
// nor checked: with a limit of 3, "C A0 1234567 0000" loses its last token without an error.
bool SplitKeyTokens(const CString& text, int max_count, std::vector<CString>& tokens, int max_length) {
  tokens.clear();
  const int length = text.GetLength();
  for (int i = 0; i < length && static_cast<int>(tokens.size()) < max_count;) {
    while (i < length && text[i] == ' ') ++i;
    // Reached after trailing blanks, which must not produce an empty token. Callers rely on this
    // when they look at the first character of a token.
    if (i >= length) break;
    const int start = i;
    while (i < length && text[i] != ' ') ++i;
    // One overlong token rejects the whole text, and the tokens collected so far are dropped. With
    // the default limit, nine characters pass and ten fail.
    if (i - start > max_length) return tokens.clear(), false;
    tokens.push_back(text.Mid(start, i - start));
  }
  return true;
}

// Accepts two shapes. A single token of up to 8 characters is a bare number and gets the default
// type, provider "A0" and session "0000": "12345" with default 'C' becomes C, A0, 12345, 0000.
// Otherwise a one-character type and a two-character provider must lead.
bool ParseOwnerText(const CString& text, char default_type, CFK& key) {
  std::vector<CString> t;
  if (!SplitKeyTokens(text, 4, t)) return false;
  char type = 0;
  CString provider, ident, session;
  if (t.size() == 1 && t[0].GetLength() <= 8) {
    type = default_type, provider = "A0", ident = t[0], session = "0000";
  } else if (t.size() >= 2 && t[0].GetLength() == 1 && t[1].GetLength() == 2) {
    type = t[0][0], provider = t[1];
    // Ident and session are optional here. When one is missing or has the wrong length it stays
    // empty, and the key is still set.
    if (t.size() >= 3 && t[2].GetLength() <= 8) ident = t[2];
    if (t.size() == 4 && t[3].GetLength() == 4) session = t[3];
  }
  // Also catches texts of neither shape, for which type is still 0. The key must not be changed
  // before this test, because callers are promised an untouched key on failure.
  if (type != 'C' && type != 'F') return false;
  if (Present(provider))
    key.SetParts(type, provider, ident, session);
  else
    key.SetFromText(ident, 'b');
  return true;
}

// Fills the owner from the first part and the foodstuff from the second, then checks both. The
// keys are written along the way, so a result of 0 does not mean they are unchanged.
LONG ParseKeyPair(const CString& text, PairOwner owner_kind, CFK& owner, CFK& foodstuff) {
  int position = 0;
  CString first, second;
  if (!NextPart(text, position, first)) return 0;
  std::vector<CString> t;
  // A client text may carry a session as fourth token; a recipe text has three at most, and
  // anything further is ignored.
  const bool readable = SplitKeyTokens(first, owner_kind == PairOwner::client ? 4 : 3, t);
  if (owner_kind == PairOwner::client) {
    // A bare client token is read as type 'd', a bare recipe token below as 'b'. A client text of
    // any other shape is shown to the user in a message box and parsing goes on; a recipe text of
    // another shape is passed over silently.
    if (readable && t.size() == 4)
      owner.SetPartsChecked(t[0], t[1], t[2], t[3]);
    else if (readable && t.size() == 3)
      owner.SetPartsChecked(t[0], t[1], t[2], nullptr);
    else if (readable && t.size() == 1)
      owner.SetFromText(t[0], 'd');
    else
      win::ShowMessageBox(0, "'" + first + "'", "", MB_OK);
  } else if (readable && t.size() == 3) {
    owner.SetPartsChecked(t[0], t[1], t[2], nullptr);
  } else if (readable && t.size() == 1) {
    owner.SetFromText(t[0], 'b');
  }
  if (!NextPart(text, position, second)) return 0;
  ParseFoodstuff(second, foodstuff);
  // The type is taken from the key after parsing, so it also covers an owner whose text did not
  // fit and which still holds the caller's content.
  const LONG type = owner.GetType();
  // Recipe pairs name a recipe (or a bare code), never a client.
  const bool owner_type =
      owner_kind == PairOwner::client ? type == 'd' || type == 'C' || type == 'F' : type == 'R' || type == 'b';
  return owner_type && owner.IsIdentAlnum(8) && foodstuff.IsValidCode() ? 1 : 0;
}

// The third part is brought to seven characters: "ABC" becomes "ABC____", and "AB CDEFGH" is cut
// to "AB CDEF" and stored as "AB_CDEF". The underscore matters because a blank would split the
// part in two when SplitKeyTokens reads it back. Null parts count as empty.
CString RecipeText(const char* first, const char* second, const char* third) {
  CString last(third ? third : "");
  if (last.GetLength() > 7) last = ReplaceChar(last.Left(7), ' ', '_');
  while (last.GetLength() < 7) last += '_';
  return CString(first ? first : "") + " " + (second ? second : "") + " " + last;
}

}  // namespace tamsil

using tamsil::Working;

namespace {

constexpr const char* kSection = "working parameters";

CString Trim(const CString& text) { return TrimRightSet(TrimLeftSet(text, " \t\r\n"), " \t\r\n"); }
CString Read(const char* key, int size = 256) { return tamsil::ReadStringKey(kSection, key, "", size); }
LONG Write(const char* key, const char* text) { return tamsil::WriteString(kSection, key, text); }

// Takes the text from the store and not from WorkingTexts, which has no recipe field.
CString CurrentRecipe() {
  CString text;
  tamsil::Settings().GetText(6, text);
  return text;
}

// The separator must consist of the characters NextPart cuts at. A null key yields an empty text,
// and the client and menu-plan setters then save that, which clears the stored pair.
CString OwnerPair(const CFK* owner, const CFK* foodstuff) {
  if (!owner || !foodstuff) return CString();
  return owner->GetDisplayTextWithIdent() + ";#;" + foodstuff->GetDisplayText();
}

LONG GetPair(const CString& text, tamsil::PairOwner kind, CFK* owner, CFK* foodstuff) {
  if (!owner || !foodstuff) return 0;
  return tamsil::ParseKeyPair(text, kind, *owner, *foodstuff);
}

}  // namespace

// ---- current client and menu plan ----
TAMSIL_API void KTSetClient2(const CFK* key) {
  win::GuardExport(kTamsilModule, __func__,
                   [&] { Working().client = key ? key->GetDisplayTextWithIdent() : Trim(Working().client); });
}
// Trims the text in memory as well, so that memory and file hold the same value.
TAMSIL_API LONG KTWriteIniClient2() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    Working().client = Trim(Working().client);
    return Write("customer", Working().client);
  });
}
// Writes a bare number straight to the file and leaves the client in memory as it was until
// KTReReadClient2 runs. The limit of 8 is the longest single token ParseOwnerText accepts.
TAMSIL_API LONG KTWriteIniClientOld(const char* text) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return text && std::strlen(text) <= 8 ? Write("customer", text) : 0; });
}
TAMSIL_API void KTReReadClient2() {
  win::GuardExport(kTamsilModule, __func__, [&] { Working().client = Trim(Read("customer")); });
}
// 'C' is used only for a bare number. A full text that names type F is accepted too and also
// returns 1.
TAMSIL_API LONG KTGetClient2(CFK* key) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return key && tamsil::ParseOwnerText(Working().client, 'C', *key) ? 1 : 0; });
}
// A null key leaves the menu plan alone. As with the client, saving takes a separate call, here
// KTWriteIniGV2.
TAMSIL_API void KTSetGV2(const CFK* key) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (key) Working().menu_plan = key->GetDisplayTextWithIdent();
  });
}
TAMSIL_API LONG KTWriteIniGV2() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    Working().menu_plan = Trim(Working().menu_plan);
    return Write("gvplan", Working().menu_plan);
  });
}
TAMSIL_API void KTReReadGV2() {
  win::GuardExport(kTamsilModule, __func__, [&] { Working().menu_plan = Read("gvplan"); });
}
TAMSIL_API LONG KTGetGV2(CFK* key) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    return key && tamsil::ParseOwnerText(Working().menu_plan, 'F', *key) ? 1 : 0;
  });
}
// The menu-plan flag is integer setting 10067 and has no field in WorkingTexts. KTReReadGV copies
// the file key "gv" into it, and KTWriteIniWasGV copies it back.
TAMSIL_API LONG KTSetGV(LONG flag) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTSetIniInteger(10067, flag); });
}
TAMSIL_API LONG KTGetGV() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTGetIniIntegerSimple(10067); });
}
TAMSIL_API LONG KTReReadGV() {
  // Returns what the setter reports, not the flag that was read.
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return KTSetIniInteger(10067, tamsil::ReadYesNoKey(kSection, "gv", 0)); });
}
TAMSIL_API LONG KTWriteIniWasGV() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    return tamsil::WriteYesNoKey(kSection, "gv", KTGetIniIntegerSimple(10067));
  });
}

// ---- current recipe, food extension and standard protocol ----
// The recipe text lives in the store (string id 6), which writes it to the file as it is set.
TAMSIL_API void KTSetIniRecipe(const char* text) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (text) tamsil::Settings().SetText(6, text);
  });
}
TAMSIL_API void KTSetIniRecipe2(const char* first, const char* second, const char* third) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    // Only the third part is required; a null type or provider goes in as empty text.
    if (third) tamsil::Settings().SetText(6, tamsil::RecipeText(first, second, third));
  });
}
// Reads back what RecipeText builds: "R A0 ABC____" gives type R, provider A0, ident ABC____ and a
// session of four blanks. A single token is taken as an ident of type R and provider A0. No token
// or two tokens return 0 with the key untouched.
TAMSIL_API LONG KTGetIniRecipe2(CFK* key) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key) return 0;
    std::vector<CString> t;
    if (!tamsil::SplitKeyTokens(CurrentRecipe(), 3, t)) return 0;
    if (t.size() == 3) {
      if (!t[0].IsEmpty() && t[0][0] != ' ' && !t[1].IsEmpty() && t[1][0] != ' ')
        key->SetParts(t[0][0], t[1], t[2], "    ");
      else
        key->SetFromText(t[2], 'b');
      return 1;
    }
    if (t.size() == 1) {
      key->SetParts('R', "A0", t[0], nullptr);
      return 1;
    }
    return 0;
  });
}
// Stores the trimmed text again, which is what writes it. SetText reports success as 0, so the
// result is turned round for the caller.
TAMSIL_API LONG KTWriteIniRecipe() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::Settings().SetText(6, Trim(CurrentRecipe())) == 0 ? 1 : 0; });
}
TAMSIL_API void KTReReadRecipe() {
  win::GuardExport(kTamsilModule, __func__, [&] { tamsil::Settings().SetText(6, Read("recipe")); });
}

TAMSIL_API void KTSetIniBLSExt(const CFK* key) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    if (key) Working().bls_ext = key->GetDisplayText();
  });
}
TAMSIL_API LONG KTWriteIniBLSExt() {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    Working().bls_ext = Trim(Working().bls_ext);
    return Write("blsext", Working().bls_ext);
  });
}
// Reloads the text from the file first, so a value set by KTSetIniBLSExt but not yet written is
// lost. The reload happens even with a null key, although the result is then 0.
TAMSIL_API LONG KTReadIniBLSExt(CFK* key) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    Working().bls_ext = Read("blsext", 128);
    if (!key) return 0;
    std::vector<CString> t;
    if (!tamsil::SplitKeyTokens(Working().bls_ext, 3, t)) return 0;
    // Lengths must match exactly, 1, 2 and 7 for three tokens or 7 for one. "X A0 1234567" is
    // taken; with a six-character ident the result is 0.
    if (t.size() == 3 && t[0].GetLength() == 1 && t[1].GetLength() == 2 && t[2].GetLength() == 7) {
      if (t[0][0] != ' ' && t[1][0] != ' ')
        key->SetParts(t[0][0], t[1], t[2], "    ");
      else
        key->SetFromText(t[2], 'b');
      return 1;
    }
    if (t.size() == 1 && t[0].GetLength() == 7) {
      key->SetFromText(t[0], 'b');
      return 1;
    }
    return 0;
  });
}
// The standard protocol has no copy in memory, so this write is the whole change. A null key saves
// an empty text.
TAMSIL_API LONG KTWriteIniStddRecord2(const CFK* key) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return Write("stddplan", key ? Trim(key->GetDisplayText()) : CString()); });
}
TAMSIL_API LONG KTGetIniStddRecord2(CFK* key) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key) return 0;
    const CString text = Trim(Read("stddplan", 128));
    // Past this test the trimmed text has at least one token, which makes t[0] below valid.
    if (text.IsEmpty()) return 0;
    std::vector<CString> t;
    // A single standard-plan token may fill the key text; the parts of three tokens keep their bound.
    if (!tamsil::SplitKeyTokens(text, 3, t, CFK::kTextSize - 1)) return 0;
    // The second split is made only for its length check at the default limit, since the first one
    // let long tokens through. "X A0 1234567890" passes the first split and fails here, because
    // its last token has ten characters.
    if (t.size() == 3) {
      std::vector<CString> bounded;
      if (!tamsil::SplitKeyTokens(text, 3, bounded)) return 0;
      if (t[0][0] != ' ' && t[1][0] != ' ')
        key->SetParts(t[0][0], t[1], t[2], "    ");
      else
        key->SetFromText(t[2], 'b');
    } else {
      // Also reached with two tokens, of which only the first is used.
      key->SetFromText(t[0], 'g');
    }
    return 1;
  });
}

// ---- foodstuffs chosen last ----
TAMSIL_API LONG KTSetCostumerFoodStuff(const CFK* owner, const CFK* foodstuff) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    Working().client_foodstuff = Trim(OwnerPair(owner, foodstuff));
    return Write("customer fs", Working().client_foodstuff);
  });
}
TAMSIL_API LONG KTSetGVFoodStuff(const CFK* owner, const CFK* foodstuff) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    Working().menu_plan_foodstuff = OwnerPair(owner, foodstuff);
    return Write("gvplan fs", Working().menu_plan_foodstuff);
  });
}
TAMSIL_API LONG KTSetRecipeFoodStuff(const CFK* recipe, const CFK* foodstuff) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // Unlike the client and menu-plan setters, a null key here keeps the saved pair.
    if (!recipe || !foodstuff) return 0;
    Working().recipe_foodstuff = Trim(recipe->GetDisplayText() + ";#;" + foodstuff->GetDisplayText());
    return Write("recipe fs", Working().recipe_foodstuff);
  });
}
// Holds a lone foodstuff without an owner, which is why its getter splits the text directly and
// does not go through ParseKeyPair.
TAMSIL_API LONG KTSetBLSExtFoodStuff(LONG /*unused*/, const CFK* foodstuff) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    if (!foodstuff) return 0;
    Working().bls_ext_foodstuff = Trim(foodstuff->GetDisplayText());
    return Write("blsext fs", Working().bls_ext_foodstuff);
  });
}
// Works from memory without reading the file. An empty text returns 0 silently, but an owner part
// of unexpected shape brings up the message box of ParseKeyPair.
TAMSIL_API LONG KTGetCostumerFoodStuff(CFK* owner, CFK* foodstuff) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    return GetPair(Working().client_foodstuff, tamsil::PairOwner::client, owner, foodstuff);
  });
}
TAMSIL_API LONG KTGetGVFoodStuff(CFK* owner, CFK* foodstuff) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    return GetPair(Working().menu_plan_foodstuff, tamsil::PairOwner::client, owner, foodstuff);
  });
}
TAMSIL_API LONG KTGetRecipeFoodStuff(CFK* recipe, CFK* foodstuff) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    return GetPair(Working().recipe_foodstuff, tamsil::PairOwner::recipe, recipe, foodstuff);
  });
}
// 1 says only that a key was passed in. An empty or unreadable text also returns 1 and leaves the
// foodstuff as it was.
TAMSIL_API LONG KTGetBLSExtFoodStuff(LONG /*unused*/, CFK* foodstuff) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    if (!foodstuff) return 0;
    std::vector<CString> t;
    if (!tamsil::SplitKeyTokens(Working().bls_ext_foodstuff, 3, t)) return 1;
    if (t.size() == 3) {
      if (t[0][0] != ' ' && t[1][0] != ' ')
        foodstuff->SetParts(t[0][0], t[1], t[2], "    ");
      else
        foodstuff->SetFromText(t[2], 'b');
    } else if (t.size() == 1) {
      foodstuff->SetFromText(t[0], 'b');
    }
    return 1;
  });
}
// The owner's type selects the target: F goes to the menu-plan text and key, every other type to
// the client ones. The menu number follows the pair after ";$;". With a null foodstuff and menu 3
// the text is just ";$;3", from which the getter still recovers the menu but returns 0 for the
// pair.
TAMSIL_API LONG KTSetCustomerGVMenuFoodStuff(LONG menu, const CFK* owner, const CFK* foodstuff) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    if (!owner) return 0;
    const CString text = OwnerPair(owner, foodstuff) + ";$;" + IntToString(menu);
    const bool menu_plan = owner->GetType() == 'F';
    (menu_plan ? Working().menu_plan_menu : Working().client_menu) = text;
    return Write(menu_plan ? "gvplan menu fs" : "customer menu fs", text);
  });
}
// Reads the file on each call and replaces the copy in memory. The caller chooses the key by
// menu_plan here, so the flag must agree with the owner type used when saving.
TAMSIL_API LONG KTGetCustomerGVMenuFoodStuff(LONG menu_plan, LONG* menu, CFK* owner, CFK* foodstuff) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    CString& text = menu_plan ? Working().menu_plan_menu : Working().client_menu;
    text = Trim(Read(menu_plan ? "gvplan menu fs" : "customer menu fs"));
    CString pair = text;
    const int mark = pair.Find(";$;");
    // The menu number is delivered before the pair is checked, so it can be set even though the
    // result is 0. Without the mark, *menu is left alone and the whole text is taken as the pair.
    if (mark >= 0) {
      if (menu) *menu = static_cast<LONG>(std::atol(pair.Mid(mark + 3)));
      pair = Trim(pair.Left(mark));
    }
    return GetPair(pair, tamsil::PairOwner::client, owner, foodstuff);
  });
}

// ---- clearing and the two further keys ----
TAMSIL_API void KTIniResetWorkingParams() {
  win::GuardExport(kTamsilModule, __func__, [&] {
    tamsil::Settings().SetText(6, "");
    Working().bls_ext.Empty();
    Working().client.Empty();
    Working().menu_plan.Empty();
    // For "stddplan" this write is the only clearing needed, as it exists nowhere else.
    for (const char* key : {"blsext", "recipe", "stddplan", "customer", "gvplan"}) Write(key, "");
  });
}
TAMSIL_API LONG KTWriteIniWordLetterNo(LONG number) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return tamsil::WriteIntKey(kSection, "word letter number", number); });
}
// Goes directly to the file, like the letter number above; neither has a field in WorkingTexts.
TAMSIL_API LONG KTWriteIniWordPicture(LONG flag) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    return tamsil::WriteYesNoKey(kSection, "recipe picture on clipboard", flag);
  });
}
