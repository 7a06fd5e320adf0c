#pragma once
// CNumberFormat: the rules that keep what a user types into a field valid - plain text, integers,
// decimal numbers or characters from a set. A check changes the text in place and answers the new caret
// position, or -1 when the text needs no change. The edit-control glue calls it from the field's update
// notification; the rules themselves know no control.

#include "framework/cstring.h"
#include "framework/types.h"

class CNumberFormat {
 public:
  enum Kind : LONG { kText = 1, kInteger = 2, kDecimal = 3, kCharSet = 4 };
  static constexpr LONG kUnlimited = 2147483647;
  static constexpr LONG kMaxDigits = 10;

  CNumberFormat() = default;
  // Kind text, no upper case; a maximal length of 0 or below means unlimited.
  CNumberFormat(const char* text, const char* allowed, int maximal_length);
  CNumberFormat(const CNumberFormat&) = default;
  CNumberFormat& operator=(const CNumberFormat&) = default;

  // Kind characters-from-a-set.
  void Set(BOOL upper_case, const char* initial_text, const char* allowed, int maximal_length);
  // Both 0: unlimited text; otherwise an integer or decimal field with "0" or "0,0" as its last text.
  void SetDigits(int integer_digits, int decimals);
  // Each limited to 10; decimals above 0 make a decimal field, else an integer field.
  void SetIntDec(UINT integer_digits, UINT decimals);

  int Check(CString& text, int caret);
  int CheckText(CString& text, int caret);
  // An umlaut or ß the set lacks is spelled out when the set holds its letters (Ü as UE, ß as SS), as a
  // German reader writes it where only A to Z may stand; every other character outside the set is removed.
  int CheckCharSet(CString& text, int caret);
  int CheckInteger(CString& text, int caret);
  int CheckDecimal(CString& text, int caret);
  int TotalWidth() const;

  LONG last_caret = 1;
  LONG kind = kText;
  CString last_text;
  CString allowed_characters;
  BOOL upper_case = 0;
  // Maximal length (text kinds) or integer digits (number kinds).
  LONG max_length = kUnlimited;
  LONG decimals = 0;
  // Whether the last character-set check removed a character the set does not hold.
  BOOL refused = 0;

 private:
  template <typename Keep>
  int CheckFiltered(CString& text, int caret, Keep keep);
  int Finish(int caret, int result);
};

// The allowed characters of a set as a German reader takes them in: "0 bis 9 und A bis Z", a blank as
// "Leerzeichen"; with a note on how umlauts are written when the set spells them out.
CString DescribeCharacterSet(const CString& allowed, BOOL upper_case);

// Whether a field that allows signs holds a negative text.
BOOL IsNegativeText(const CString& text, BOOL sign_allowed);
// Puts the "-" back in front of a text that was negative, unless it is empty or its number is 0.
void RestoreMinusSign(CString& text, BOOL was_negative);
// The whole rule of a number field after a key: the check, with the minus sign kept when signs are
// allowed; answers the new caret, or -1 when the text stays as it is.
int CheckNumberInput(CNumberFormat& format, CString& text, int caret, BOOL sign_allowed);

// The rule a number field's filter (CNumberEdit of the window layer) applies, over a format the caller keeps.
inline auto NumberInputRule(CNumberFormat& format) {
  return [&format](CString& text, int caret, BOOL sign_allowed) {
    return CheckNumberInput(format, text, caret, sign_allowed);
  };
}
