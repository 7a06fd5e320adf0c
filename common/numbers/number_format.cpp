/*
 * Corrects the text of an input field while it is typed. Check applies the rule of the format's
 * kind to the text in place and returns the new caret position, or -1 when the text can stand.
 * last_caret and, for decimals, last_text carry over from one call to the next, so the calls must
 * follow the typing in order. CheckNumberInput puts a minus sign around the same check, and
 * DescribeCharacterSet words a character set for the user.
 */
#include "common/numbers/number_format.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/numbers/c_number_conversion.h"

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsSeparator(char ch) { return ch == '.' || ch == ','; }
bool IsControl(char ch) { return static_cast<unsigned char>(ch) < 32 || ch == 127; }

// Removes what keep refuses; the position of the first removal, or -1.
template <typename Keep>
int RemoveRefused(CString& text, Keep keep) {
  std::string kept;
  // Counted in kept characters, so the position is valid in the shortened text: "12a3" without its
  // letter gives 2.
  int first = -1;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (keep(text[i]))
      kept += text[i];
    else if (first < 0)
      first = static_cast<int>(kept.size());
  }
  if (first >= 0) text = CString(kept);
  return first;
}

int RemoveNonDigits(CString& text) { return RemoveRefused(text, IsDigit); }

int CountSeparators(const CString& text) {
  return static_cast<int>(std::count_if(text.view().begin(), text.view().end(), IsSeparator));
}

struct SpelledOut {
  char umlaut;
  const char* upper;
  const char* lower;
};

// Windows-1252 bytes, as every text of the system.
constexpr SpelledOut kUmlauts[] = {
    {'\xC4', "AE", "Ae"}, {'\xD6', "OE", "Oe"}, {'\xDC', "UE", "Ue"}, {'\xE4', "AE", "ae"},
    {'\xF6', "OE", "oe"}, {'\xFC', "UE", "ue"}, {'\xDF', "SS", "ss"},
};

bool Holds(const CString& allowed, const char* letters) {
  for (const char* p = letters; *p; ++p)
    if (allowed.Find(*p) < 0) return false;
  return true;
}

// How the set writes an umlaut it lacks, null when it keeps or removes it. A lower-case umlaut is
// spelled in lower case where the set allows that, a capital always in capitals (Ü as UE, not Ue).
const char* SpellingIn(const CString& allowed, BOOL upper_case, char ch) {
  if (allowed.Find(ch) >= 0) return nullptr;
  for (const SpelledOut& u : kUmlauts) {
    if (u.umlaut != ch) continue;
    // In Windows-1252 the lower-case umlauts start at 0xDF and the capitals lie below. The cast
    // matters because these bytes are negative where char is signed.
    const bool lower = static_cast<unsigned char>(ch) >= 0xDF;
    if (lower && !upper_case && Holds(allowed, u.lower)) return u.lower;
    // Null when the set lacks a letter of the spelling; the filter that runs afterwards then
    // removes the umlaut.
    return Holds(allowed, u.upper) ? u.upper : nullptr;
  }
  return nullptr;
}

// Spells out the umlauts the set lacks; the caret moves with the characters before it, -1 when nothing changed.
int SpellOutUmlauts(CString& text, int caret, const CString& allowed, BOOL upper_case) {
  std::string spelled;
  int moved = caret;
  bool changed = false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char* spelling = SpellingIn(allowed, upper_case, text[i]);
    if (!spelling) {
      spelled += text[i];
      continue;
    }
    spelled += spelling;
    changed = true;
    // Each spelling puts two letters in place of one, so an umlaut at index 1 moves a caret at 2
    // to 3.
    if (i < caret) ++moved;
  }
  if (!changed) return -1;
  text = CString(spelled);
  return moved;
}

// Punctuation by its name, so that a comma in a list of characters reads as one.
CString CharacterName(char ch) {
  switch (ch) {
    case ' ':
      return "Leerzeichen";
    case ',':
      return "Komma";
    case '.':
      return "Punkt";
    case '-':
      return "Bindestrich";
    default:
      return CString(std::string(1, ch));
  }
}

int SeparatorAt(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (IsSeparator(text[i])) return i;
  return -1;
}

}  // namespace

CNumberFormat::CNumberFormat(const char* text, const char* allowed, int maximal_length)
    : last_text(text == nullptr ? "" : text),
      allowed_characters(allowed == nullptr ? "" : allowed),
      max_length(maximal_length <= 0 ? kUnlimited : maximal_length) {}

void CNumberFormat::Set(BOOL upper, const char* initial_text, const char* allowed, int maximal_length) {
  kind = kCharSet;
  upper_case = upper;
  last_text = initial_text == nullptr ? "" : initial_text;
  allowed_characters = allowed == nullptr ? "" : allowed;
  max_length = maximal_length <= 0 ? kUnlimited : maximal_length;
}

void CNumberFormat::SetDigits(int integer_digits, int fraction_digits) {
  if (integer_digits == 0 && fraction_digits == 0) {
    kind = kText;
    max_length = kUnlimited;
    return;
  }
  // The starting text has a separator exactly when the format has decimals, because CheckDecimal
  // looks in last_text to tell whether a separator was just deleted.
  last_text = fraction_digits > 0 ? "0,0" : "0";
  // Negative counts are raised to 0 before the conversion to UINT, which would turn them into huge
  // numbers and then into kMaxDigits.
  SetIntDec(UINT(std::max(integer_digits, 0)), UINT(std::max(fraction_digits, 0)));
}

void CNumberFormat::SetIntDec(UINT integer_digits, UINT fraction_digits) {
  // For the number kinds max_length counts the integer digits alone, not the whole text.
  max_length = LONG(std::min<UINT>(integer_digits, kMaxDigits));
  decimals = LONG(std::min<UINT>(fraction_digits, kMaxDigits));
  kind = decimals > 0 ? kDecimal : kInteger;
}

// With 3 integer digits and 2 decimals the width is 3 + 2 + 1 = 6, the 1 being the separator.
int CNumberFormat::TotalWidth() const { return decimals == 0 ? max_length : max_length + decimals + 1; }

int CNumberFormat::Check(CString& text, int caret) {
  switch (kind) {
    case kText:
      return CheckText(text, caret);
    case kInteger:
      return CheckInteger(text, caret);
    case kDecimal:
      return CheckDecimal(text, caret);
    case kCharSet:
      return CheckCharSet(text, caret);
    default:
      return -1;
  }
}

// Remembers where the caret ends up, whether moved or not; CheckFiltered falls back on this
// position when it cuts a much too long text.
int CNumberFormat::Finish(int caret, int result) {
  last_caret = result >= 0 ? result : caret;
  return result;
}

// The shared rule for plain text and character sets: capitals first, then the filter, then the
// length. A later step that changes the text overrides the caret of an earlier one.
template <typename Keep>
int CNumberFormat::CheckFiltered(CString& text, int caret, Keep keep) {
  int result = -1;
  // This runs before the filter so that a set holding just capitals keeps letters typed in lower
  // case.
  if (upper_case) {
    for (int i = 0; i < text.GetLength(); ++i) {
      if (text[i] >= 'a' && text[i] <= 'z') {
        text.SetAt(i, AsciiUpper(text[i]));
        if (result < 0) result = i + 1;
      }
    }
  }
  const int removed = RemoveRefused(text, keep);
  if (removed >= 0) result = removed;
  if (text.GetLength() > max_length) {
    if (text.GetLength() == max_length + 1) {
      // One character too many: the one just typed goes again.
      int at = (result >= 0 ? result : caret) - 1;
      // The character before the caret goes: with at most 3, "abcd" and caret 2 become "acd" and
      // caret 1. A position outside the text means the last character.
      if (at < 0 || at >= text.GetLength()) at = text.GetLength() - 1;
      text.Delete(at);
      result = at;
    } else {
      text = text.Left(max_length);
      // Several characters too many, as after pasting: the front is kept and the caret returns to
      // where the previous check left it, within the limit.
      result = std::min<int>(last_caret, max_length);
    }
  }
  return Finish(caret, result);
}

int CNumberFormat::CheckText(CString& text, int caret) {
  return CheckFiltered(text, caret, [](char ch) { return ch != '_' && !IsControl(ch); });
}

int CNumberFormat::CheckCharSet(CString& text, int caret) {
  // Set anew by each check, and raised by the filter alone: neither a spelled-out umlaut nor a cut
  // for length counts as refused.
  refused = 0;
  // The spelling has to come before the filter, which would remove the umlauts instead.
  const int spelled = SpellOutUmlauts(text, caret, allowed_characters, upper_case);
  const int result = CheckFiltered(text, spelled >= 0 ? spelled : caret, [this](char ch) {
    const bool kept = ch != '\0' && allowed_characters.Find(ch) >= 0;
    if (!kept) refused = 1;
    return kept;
  });
  // If spelling out was the sole change, its caret is returned, since -1 would tell the caller
  // that the text is unchanged.
  return result >= 0 || spelled < 0 ? result : Finish(caret, spelled);
}

// Lists digits, capitals and small letters as runs, then the other characters in the order of the
// set: "0123456789ABC-" reads "0 bis 9, A bis C und Bindestrich".
CString DescribeCharacterSet(const CString& allowed, BOOL upper_case) {
  const auto in_set = [&](char ch) { return allowed.Find(ch) >= 0; };
  std::vector<CString> parts;
  std::string single;
  const auto run = [&](char first, char last) {
    char from = 0;
    // The loop goes one step past last, where held is false, so that a run reaching the end is
    // closed too.
    for (int c = first; c <= last + 1; ++c) {
      const bool held = c <= last && in_set(static_cast<char>(c));
      if (held && !from) from = static_cast<char>(c);
      if (held || !from) continue;
      const char to = static_cast<char>(c - 1);
      // Runs of one or two characters are listed singly; "bis" needs at least three.
      if (to - from >= 2)
        parts.push_back(CString(std::string(1, from) + " bis " + std::string(1, to)));
      else
        for (char k = from; k <= to; ++k) parts.push_back(CString(std::string(1, k)));
      from = 0;
    }
  };
  run('0', '9');
  run('A', 'Z');
  run('a', 'z');
  for (int i = 0; i < allowed.GetLength(); ++i) {
    const char ch = allowed[i];
    if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) continue;
    // A character that the set holds twice is named once.
    if (single.find(ch) != std::string::npos) continue;
    single += ch;
    parts.push_back(CharacterName(ch));
  }
  CString text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " und " : ", ";
    text += parts[i];
  }
  // The hint is added when both umlauts it names would be spelled out under this set.
  if (SpellingIn(allowed, upper_case, '\xDC') && SpellingIn(allowed, upper_case, '\xDF'))
    text += CString("; Umlaute werden ausgeschrieben (\xDC als UE, \xDF als SS)");
  return text;
}

int CNumberFormat::CheckInteger(CString& text, int caret) {
  if (text.IsEmpty()) return Finish(caret, -1);
  int result = RemoveNonDigits(text);
  if (text.GetLength() > max_length) {
    text = text.Left(max_length);
    // The excess is cut at the right end and the caret steps back by one: with 3 digits, "1923"
    // and caret 2 become "192" and caret 1.
    result = std::max(0, std::min<int>(max_length, (result >= 0 ? result : caret) - 1));
  }
  return Finish(caret, result);
}

int CNumberFormat::CheckDecimal(CString& text, int caret) {
  // An emptied field is accepted and leaves last_text as it was.
  if (text.IsEmpty()) return Finish(caret, -1);
  const CString typed = text;
  int result = -1;
  const int separators = CountSeparators(text);
  const int last_separator = SeparatorAt(last_text);
  if (separators >= 2) {
    // A second separator undoes the whole input. The caret goes to the first difference: "1,2,5"
    // typed over "12,5" restores "12,5" with caret 1.
    text = last_text;
    int at = 0;
    while (at < typed.GetLength() && at < text.GetLength() && typed[at] == text[at]) ++at;
    return Finish(caret, at);
  }
  if (separators == 0 && last_separator < 0) {
    result = RemoveNonDigits(text);
    if (text.GetLength() > max_length) {
      text = last_text;
      result = std::max(0, caret - 1);
    }
  } else if (separators == 0) {
    // The separator was just deleted: the integer rule, the caret one further when the separator stood
    // right after the integer digits.
    const LONG saved = last_caret;
    result = CheckInteger(text, caret);
    last_caret = saved;
    // With 3 integer digits, deleting the comma of "123,4" leaves "1234" and caret 3. CheckInteger
    // cuts to "123" with caret 2, and this step puts the caret back behind the 3.
    if (result >= 0 && last_separator == max_length) ++result;
  } else {
    const int at = SeparatorAt(text);
    const char separator = text[at];
    CString integer = text.Left(at);
    CString fraction = text.Mid(at + 1);
    RemoveNonDigits(integer);
    RemoveNonDigits(fraction);
    // The previous text is split as well, so an overlong side falls back to its old digits while
    // the other side keeps the new input. The separator stays as typed, point or comma.
    const CString last_integer = last_separator < 0 ? last_text : last_text.Left(last_separator);
    const CString last_fraction = last_separator < 0 ? CString() : last_text.Mid(last_separator + 1);
    if (integer.GetLength() > max_length) integer = last_integer;
    if (fraction.GetLength() > decimals) fraction = last_fraction;
    text = integer + separator + fraction;
    // "1234,5" typed over "123,5" with caret 4 becomes "123,5" again, and the caret steps back to
    // 3.
    if (text != typed) result = std::max(0, caret - 1);
  }
  // A restored text can be shorter than the typed one, so the caret is held within it.
  if (result > text.GetLength()) result = text.GetLength();
  // The corrected text becomes the state to which the next check falls back.
  last_text = text;
  return Finish(caret, result);
}

BOOL IsNegativeText(const CString& text, BOOL sign_allowed) {
  return sign_allowed && !text.IsEmpty() && text[0] == '-' ? TRUE : FALSE;
}

void RestoreMinusSign(CString& text, BOOL was_negative) {
  if (!was_negative || text.IsEmpty()) return;
  std::string number = text.str();
  const auto separator = number.find_first_of(".,");
  // TextToDouble stops at a comma, so "0,5" would read as 0 and lose its sign without this
  // replacement.
  if (separator != std::string::npos) number[separator] = '.';
  // A zero gets no minus back.
  if (TextToDouble(number.c_str()) == 0.0) return;
  text = CString('-') + text;
}

int CheckNumberInput(CNumberFormat& format, CString& text, int caret, BOOL sign_allowed) {
  const BOOL negative = IsNegativeText(text, sign_allowed);
  // The sign is no part of the number's rule: the rest is checked with the caret behind the sign.
  CString number = negative ? text.Mid(1) : text;
  int result = format.Check(number, negative ? std::max(0, caret - 1) : caret);
  // If the rest can stand, the text is left as typed with its sign, so a lone "-" may remain while
  // a number is being entered.
  if (result < 0) return -1;
  RestoreMinusSign(number, negative);
  // The caret was counted without the sign and moves on by one if the sign came back: for whole
  // numbers "-12a" with caret 4 gives "-12" and caret 3.
  if (negative && !number.IsEmpty() && number[0] == '-') ++result;
  text = number;
  if (result > text.GetLength()) result = text.GetLength();
  // Check stored a caret that ignores the sign; this replaces it with the position in the full
  // text.
  format.last_caret = result;
  return result;
}
