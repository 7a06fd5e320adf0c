#pragma once
// The flat record of one consumption position as the list keeps it with each row and writes it back, and
// the one text form of gram and portion values the consumption form, its list and its undo steps share.

#include <vector>

#include "brunok/consumption.h"
#include "framework/cstring.h"
#include "undo/undo_parts.h"

// The record the list keeps with a row and the values written back: one change flag per written value.
using ConsumptionRecord = VerzehrDatenSatz;

inline constexpr int kFormulaTextLength = 15;
inline constexpr int kDesignationLength = 20;

// The settings' decimal character (',' when none is set).
char SettingsDecimalChar();
// A gram or portion value: nine significant digits, no unit, the settings' decimal character, rounded to
// one decimal.
CString FormatGrams(double value);
// Clears size characters of the destination and copies the source cut to them, with a terminator.
void CopyText20(char* destination, const char* source, int size);
// Titles over 78 characters: the first 74 and "...".
CString ShortenTo78(const CString& text);

// The change flags of portions, grams, popularity, minimum and maximum.
void SetChangedFlags(ConsumptionRecord& record, int value);
// grams = portion size x portions; the grams' text, empty for 0.
CString AmountFromPortions(ConsumptionRecord& record);
// portions = grams / portion size (0 without a portion size); the portions' text, empty for 0.
CString PortionsFromAmount(ConsumptionRecord& record);

// The value of a minimum or maximum formula for the grams: 0 for an empty formula (the text unchanged);
// a negative result shows "0" and counts 0.
double EvalFormulaText(CString* text, double amount, int distance, const char* formula);

// The record of a loaded position (formula texts cut to 15, designations to 20 characters, no flags).
ConsumptionRecord RecordOfPosition(const ConsumptionPosition& position);

// The insert and delete lists of the protocol exports over undo entries (sorted by key text when asked);
// the entries' records are lent, not copied.
struct LMEntryList {
  LMEntryList(const UndoEntries& items, bool sorted);
  LMEntryList(const LMEntryList&) = delete;
  LMEntryList& operator=(const LMEntryList&) = delete;
  std::vector<LMEntry> entries;
  CPointerArray array;
};
