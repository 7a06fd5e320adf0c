#pragma once
// Words of a definition line: runs of characters between blanks, tabs, carriage returns and line feeds.

#include <vector>

#include "framework/cstring.h"

inline bool IsWordSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The word at or after position; position ends just after it. Empty when no word is left.
CString NextWord(const CString& text, int& position);
std::vector<CString> SplitWords(const CString& text);
CString Upper(CString text);
