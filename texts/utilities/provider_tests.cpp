// Tests on the parts of foodstuff keys: which providers and categories hold the user's own data, and so
// may be edited.

#include <cstring>

#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// Compares plain ASCII ranges, so the result does not depend on the locale and umlauts do not
// count as letters.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Only the first character decides: "1 " passes, " 1" does not.
bool IsKeyPart(const char* text) { return text && text[0] != '\0' && text[0] != ' '; }

}  // namespace

LONG KTTestIfNewFK(const char* provider, const char* ident) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return IsKeyPart(provider) && IsKeyPart(ident) ? 1 : 0; });
}

LONG KTCatogoryRangeInUserData(const char* category) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    if (!category) return 0;
    // This compares texts, not numbers: "5" lies between "00" and "99" and passes, while "0" sorts
    // before "00" and "990" after "99".
    return std::strcmp(category, "00") >= 0 && std::strcmp(category, "99") <= 0 ? 1 : 0;
  });
}

LONG KTTestIfA0Prov(const char* provider) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // The length test comes first, so both characters read below exist; "A0" and "b7" pass, "A10"
    // does not.
    if (!provider || std::strlen(provider) != 2) return 0;
    return IsAsciiLetter(provider[0]) && IsDigit(provider[1]) ? 1 : 0;
  });
}

LONG KTTestIfCanEdit(const char* text) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG {
    // A nonzero setting overrides the key tests and is returned as it is, so callers should test
    // for nonzero rather than for 1.
    if (const LONG everything = KTEditProtCategorys()) return everything;
    return KTCatogoryRangeInUserData(text) || KTTestIfA0Prov(text) ? 1 : 0;
  });
}

LONG KTIsKostFormProtected(const char* provider) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0}, [&]() -> LONG { return KTTestIfCanEdit(provider); });
}
