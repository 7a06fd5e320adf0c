#pragma once
// Texts handed to Word documents and text exports: the transcription of the separator and of accented
// letters into bracket codes, and the small text helpers the exports share (the food line record they
// carry is common/plan/plan_items.h).

#include "framework/cstring.h"

// ";" always, and with a Word version of 10 or more each accented letter of the Latin-1 code page, become
// their "[[<...>]]" codes, in place.
void TranscribeForWord(CString& text);
// One field of a line- or tab-structured file: each CR, LF, TAB and NUL becomes a blank, as the letters
// write a line break, so that no text a user typed ends its line, adds a cell or cuts the line short.
CString OneField(CString text);
// Every CR LF becomes LF, in place.
void NormaliseLineBreaks(CString& text);
// CR LF before each of the four texts; a null text counts as empty.
CString MakeFourLineText(const char* text1, const char* text2, const char* text3, const char* text4);
