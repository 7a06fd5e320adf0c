/*
 * Implements text helpers that either build a new text or change the caller's text in place.
 * Trimming, removing and token splitting share one membership test, so a set means the same to
 * them. The token reader builds on the two trimming functions, and the repeated replacements build
 * on the single ones unless the replacement holds the searched text.
 */
#include "common/text/string_helpers.h"

#include <cstring>
#include <string>

#include "common/key/foodstuff_key.h"
#include "common/numbers/format_number.h"

namespace {

// A NUL inside a text is a member of no set, whatever Find would answer for it.
bool IsMember(const CString& set, char ch) { return ch != '\0' && set.Find(ch) >= 0; }
bool IsCSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

}  // namespace

CString RepeatChar(char ch, int count) { return count > 0 ? CString(ch, count) : CString(); }

// The empty text counts as blank.
BOOL IsBlank(const CString& text) {
  for (char ch : text.view())
    if (!IsCSpace(ch)) return FALSE;
  return TRUE;
}

CString TrimLeftSet(const CString& text, const CString& set) {
  int i = 0;
  while (i < text.GetLength() && IsMember(set, text[i])) ++i;
  return text.Mid(i);
}

CString TrimRightSet(const CString& text, const CString& set) {
  int n = text.GetLength();
  while (n > 0 && IsMember(set, text[n - 1])) --n;
  return text.Left(n);
}

CString MidFrom(const CString& text, int position) { return text.Mid(position); }
CString MidString(const CString& text, int position, int count) { return text.Mid(position, count); }
CString LeftString(const CString& text, int n) { return text.Left(n); }
CString RightString(const CString& text, int n) { return text.Right(n); }

CString ReplaceChar(const CString& text, char from, char to) {
  CString result(text);
  result.Replace(from, to);
  return result;
}

CString RemoveChars(const CString& text, const CString& set) {
  std::string kept;
  for (char ch : text.view())
    if (!IsMember(set, ch)) kept += ch;
  return CString(kept);
}

CString AbbreviateMiddle(const CString& text, int n) {
  // With n = 8, "ABCDEFGHIJ" becomes "AB...HIJ": 2 + 3 + 3 characters, so the result is exactly n
  // long.
  if (n < 6 || text.GetLength() <= n) return text;
  return text.Left(2) + "..." + text.Right(n - 5);
}

// The unsigned overload keeps large values positive: 4294967295 is written as such and not as -1.
CString IntToString(DWORD value) { return CString(std::to_string(value)); }
CString IntToString(LONG value) { return CString(std::to_string(value)); }
CString FloatToString(float value) { return FormatNumber(value, 5); }
CString DoubleToString(double value) { return FormatNumber(value, 8); }
CString AppendInt(const CString& text, DWORD value) { return text + IntToString(value); }
CString AppendInt(const CString& text, LONG value) { return text + IntToString(value); }
CString AppendInt(const CString& text, float value) { return text + FloatToString(value); }
CString AppendInt(const CString& text, double value) { return text + DoubleToString(value); }

DWORD HexToInt(const CString& text) {
  auto digit = [](char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  int i = 0;
  while (i < text.GetLength() && digit(text[i]) < 0) ++i;
  DWORD value = 0;
  // Eight digits of four bits fill the 32 bits of the value, so no shift pushes a digit out. "G1F"
  // skips the G and gives 31.
  for (int n = 0; n < 8 && i < text.GetLength() && digit(text[i]) >= 0; ++n, ++i)
    value = value << 4 | DWORD(digit(text[i]));
  return value;
}

// A text shorter than the prefix compares unequal, as substr stops at its end; an empty prefix
// matches every text.
BOOL StartsWith(const CString& text, const CString& prefix) {
  return text.view().substr(0, std::size_t(prefix.GetLength())) == prefix.view() ? TRUE : FALSE;
}

CString NextToken(CString& text, const CString& set) {
  // Trimming first means that the scan starts on a token character: ",A1-A3," returns "A1" and
  // leaves "-A3". The token is empty only when nothing but set members was there.
  text = TrimRightSet(TrimLeftSet(text, set), set);
  int i = 0;
  while (i < text.GetLength() && !IsMember(set, text[i])) ++i;
  CString token = text.Left(i);
  text = text.Mid(i);
  return token;
}

BOOL ReplaceFirst(CString& text, const CString& search, const CString& replacement) {
  if (search.IsEmpty()) return FALSE;
  const int at = text.Find(search);
  if (at < 0) return FALSE;
  text = text.Left(at) + replacement + text.Mid(at + search.GetLength());
  return TRUE;
}

CString& ReplaceAll(CString& text, const CString& search, const CString& replacement) {
  if (search == replacement || search.IsEmpty()) return text;
  if (replacement.Find(search) >= 0) {
    text.Replace(search, replacement);
    return text;
  }
  // Searching from the start again also catches occurrences that a replacement has just formed:
  // "aaaa" with "aa" to "a" ends as "a".
  while (ReplaceFirst(text, search, replacement)) {
  }
  return text;
}

int ReplaceCharOnce(CString& text, char ch, const CString& replacement) {
  const int at = text.Find(ch);
  if (at < 0) return -1;
  text = text.Left(at) + replacement + text.Mid(at + 1);
  return at;
}

CString& ReplaceCharAll(CString& text, char ch, const CString& replacement) {
  if (replacement.Find(ch) >= 0) {
    text.Replace(CString(ch), replacement);
    return text;
  }
  // The replacement does not hold ch here, so each round leaves one occurrence fewer and the loop
  // ends.
  while (ReplaceCharOnce(text, ch, replacement) >= 0) {
  }
  return text;
}

// "7" filled with '0' to width 3 gives "007", and "12345" is cut to "345". A negative width counts
// as 0 and empties the text.
CString& PadLeft(CString& text, char fill, int width) {
  if (width < 0) width = 0;
  if (text.GetLength() < width)
    text = CString(fill, width - text.GetLength()) + text;
  else
    text = text.Right(width);
  return text;
}

CString& PadRight(CString& text, char fill, int width) {
  if (width < 0) width = 0;
  if (text.GetLength() < width)
    text += CString(fill, width - text.GetLength());
  else
    text = text.Left(width);
  return text;
}

CString& MakeUpperInPlace(CString& text) {
  text.MakeUpper();
  return text;
}

int CompareFoodKeys(const CFK& a, const CFK& b) {
  // The whole fixed buffer is compared, not just the part up to a NUL; the sign of memcmp is then
  // brought to 1, -1 or 0.
  const int r = std::memcmp(a.m_text, b.m_text, CFK::kTextSize);
  return r > 0 ? 1 : r < 0 ? -1 : 0;
}

int CompareFoodKeys(void* a, void* b) {
  return CompareFoodKeys(*static_cast<const CFK*>(a), *static_cast<const CFK*>(b));
}
