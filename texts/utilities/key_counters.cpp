// Alphanumeric keys counted one up: digits and letters each keep their cycle in their position, so that
// generated idents and category keys stay of the same kind ("A9" gives "B0").

#include <algorithm>
#include <cstring>
#include <string>

#include "common/arrays/growable_arrays.h"
#include "common/text/increment_code.h"
#include "common/text/string_helpers.h"
#include "framework/cstring.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

const char* const kTrimSet = " \t\r\n";

// Raises the key from its end; false when the carry runs out of the first character.
bool CountUp(std::string& key) {
  for (std::size_t i = key.size(); i-- > 0;) {
    if (key[i] == '9') {
      key[i] = '0';
    } else if (key[i] == 'Z') {
      key[i] = 'A';
    } else {
      key[i] = static_cast<char>(key[i] + 1);
      return true;
    }
  }
  return false;
}

int CompareTakenKey(void* element, void* key) {
  const char* taken = element ? static_cast<const char*>(element) : "";
  return std::strcmp(taken, static_cast<const char*>(key));
}

// The candidate after one that counted past its first character, in the order of the key kinds: for one
// character the letters follow the digits, for two the mixed keys 9A-9Z, A0-Z9 and ZA-ZZ follow 00-99.
CString AfterOverflow(const CString& candidate, int length) {
  const std::string key = static_cast<const char*>(candidate);
  if (length == 1 && key == "9") return "A";
  if (length == 2) {
    if (key == "99") return "9A";
    if (key == "9Z") return "A0";
    if (key == "Z9") return "ZA";
  }
  return "";
}

LONG CountKeyUp(char* text, LONG max_length) {
  CString trimmed = TrimRightSet(TrimLeftSet(text, kTrimSet), kTrimSet);
  std::string key = static_cast<const char*>(MakeUpperInPlace(trimmed));
  if (key.empty()) return 1;
  if (!CountUp(key)) return 0;
  // The trimmed result is never longer than the text it came from, so its terminator fits.
  const std::size_t length = std::min<std::size_t>(key.size(), static_cast<std::size_t>(std::max<LONG>(max_length, 0)));
  std::memcpy(text, key.data(), length);
  text[length] = '\0';
  return 1;
}

LONG FirstFreeKey(const CPointerArray* taken, LONG length, char* out) {
  CString candidate = StrRepeatChar('0', length);
  int last_taken = -1;
  for (;;) {
    const int found = taken->BinarySearch(CompareTakenKey, const_cast<char*>(static_cast<const char*>(candidate)));
    if (found < 0) break;
    last_taken = found;
    CString next = IncrementIdent(candidate, length);
    if (next.IsEmpty()) next = AfterOverflow(candidate, length);
    if (next.IsEmpty()) return -1;
    candidate = next;
  }
  std::memcpy(out, static_cast<const char*>(candidate), static_cast<std::size_t>(length));
  out[length] = '\0';
  int position = last_taken + 1;
  if (position < taken->GetCount() && CompareTakenKey(taken->GetData()[position], out) < 0) ++position;
  return position;
}

}  // namespace

// Out of memory, nothing is counted.
LONG KTAlpha_Hochzaehlen(char* text, LONG max_length) {
  return win::GuardExport(kTamsilModule, __func__, LONG{0},
                          [&]() -> LONG { return text ? CountKeyUp(text, max_length) : 0; });
}

LONG KTGetNextUnusedAlphaString(const CPointerArray* taken, LONG length, char* out) {
  return win::GuardExport(kTamsilModule, __func__, LONG{-1}, [&]() -> LONG {
    return !taken || !out || length < 1 ? -1 : FirstFreeKey(taken, length, out);
  });
}
