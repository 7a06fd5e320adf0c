#pragma once
// What the client management form's two sources share: the key parts it builds keys from, its texts and
// its timers.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

namespace cc_form {

inline constexpr const char* kBlankNumber = "        ";
inline constexpr const char* kBlankSession = "    ";
inline constexpr const char* kNoClientName = "<<Den Namen bitte bei 'Klientendaten' eingeben>>";
// Set after a dialog of another library: the remembered list, the session list, the list after a cancel.
inline constexpr unsigned kFocusRememberedTimer = 32;
inline constexpr unsigned kFocusSessionsTimer = 33;
inline constexpr unsigned kFocusAfterCancelTimer = 34;

inline CFK MakeKey(char type, const char* category, const char* number, const char* session) {
  CFK key;
  key.SetParts(type, category, number, session);
  return key;
}

// Without blanks, tabs and line ends on both sides.
inline CString Trimmed(const CString& text) {
  CString copy = text;
  copy.Trim(" \t\n\r");
  return copy;
}

inline CString Decimal(long value) {
  CString text;
  text.Format("%ld", value);
  return text;
}

}  // namespace cc_form
