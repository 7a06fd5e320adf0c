#pragma once
// Free helpers on CString used all over the system: trimming by sets, tokens, replacing, padding and
// numbers to text. Sets are texts whose characters are the members. Character classes are the C
// locale's (ASCII only), whatever the process locale is.

#include "framework/cstring.h"
#include "framework/types.h"

class CFK;

// Returning a new text; the argument stays as it is.
CString RepeatChar(char ch, int count);
BOOL IsBlank(const CString& text);
CString TrimLeftSet(const CString& text, const CString& set);
CString TrimRightSet(const CString& text, const CString& set);
CString MidFrom(const CString& text, int position);
CString MidString(const CString& text, int position, int count);
CString LeftString(const CString& text, int n);
CString RightString(const CString& text, int n);
CString ReplaceChar(const CString& text, char from, char to);
CString RemoveChars(const CString& text, const CString& set);
// n >= 6 and a longer text: its first 2 characters, "..." and its last n - 5.
CString AbbreviateMiddle(const CString& text, int n);
CString IntToString(DWORD value);
CString IntToString(LONG value);
CString FloatToString(float value);
CString DoubleToString(double value);
CString AppendInt(const CString& text, DWORD value);
CString AppendInt(const CString& text, LONG value);
CString AppendInt(const CString& text, float value);
CString AppendInt(const CString& text, double value);
// From the first hexadecimal digit, at most 8 of them; 0 when there is none.
DWORD HexToInt(const CString& text);
BOOL StartsWith(const CString& text, const CString& prefix);
// Key texts byte by byte as unsigned characters: 1 after, -1 before, 0 equal.
int CompareFoodKeys(const CFK& a, const CFK& b);
// The same on two CFK pointers, for sorting a CPointerArray of keys.
int CompareFoodKeys(void* a, void* b);

// The names the dialogs library gives two of them.
inline CString StrRepeatChar(char ch, int count) { return RepeatChar(ch, count); }
inline CString StrSpanIncluding(const CString& text, const CString& set) { return TrimLeftSet(text, set); }

// Changing the text given.
// Trims members of the set from both ends, returns the part before the first member and leaves the
// rest, starting with that member, in the text.
CString NextToken(CString& text, const CString& set);
BOOL ReplaceFirst(CString& text, const CString& search, const CString& replacement);
// Replaces until no occurrence is left; a replacement that holds the searched text is done in one pass
// from left to right, since replacing again would never end.
CString& ReplaceAll(CString& text, const CString& search, const CString& replacement);
int ReplaceCharOnce(CString& text, char ch, const CString& replacement);
CString& ReplaceCharAll(CString& text, char ch, const CString& replacement);
// A longer or equal text keeps its last width characters.
CString& PadLeft(CString& text, char fill, int width);
// A longer or equal text keeps its first width characters.
CString& PadRight(CString& text, char fill, int width);
CString& MakeUpperInPlace(CString& text);
