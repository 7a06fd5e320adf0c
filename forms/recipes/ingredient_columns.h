#pragma once
// What the ingredient list shows of a row, without a window: the row's record, the note entries, the
// number of portions with its unit, the text of the first column in each of the five column modes and the
// steps of the column mode cycle. The form and its list write the cells from these.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

inline constexpr int kUnitNameLength = 15;

// The record attached to the first cell of every list row (kept by value in the cell's block).
struct IngredientRowEntry {
  CFK key{nullptr, 'b'};
  double amount = 0;
  LONG kitchen_unit = 0;
  double portion_size = 0;
  char unit_one[kUnitNameLength + 1] = {};
  char unit_many[kUnitNameLength + 1] = {};
  LONG mark = 0;
  LONG serving_number = 0;
  LONG name_number = 0;
};

// Copies the name cut to 15 characters.
void SetUnitNames(IngredientRowEntry& entry, const char* one, const char* many);

// A key of type b or X with Art '4' and Gruppe '9': a note between the ingredients, without amount.
bool IsNoteEntry(const CFK& key);
// The key's display text, empty for a note entry.
CString KeyTextOfEntry(const CFK& key);

// x itself, or 1 when it lies within 2 % of 1.
double SnapToOne(double x);
// amount / portion size snapped to 1; 1 without a portion size.
double PortionCount(double amount, double portion_size);
// The unit column: the name of one portion for exactly one, else the plural.
CString UnitText(const IngredientRowEntry& entry, double count);

// The first column by mode: the key (0, 3, 4; empty for a note unless full_key), the number of portions
// (1) or the number with its unit (2). decimal is the settings' decimal character.
CString FirstColumnText(int mode, const IngredientRowEntry& entry, bool full_key, char decimal);

// One step of the column mode cycle (button 1269, F8).
enum class ColumnLayoutChange { kNone, kToSixColumns, kWidenKey, kToThreeColumns };
struct ColumnModeStep {
  int next = 0;
  LONG caption = 0;        // text id of the caption of 1269
  const char* caption_text = nullptr;  // or a caption of its own ("Portionen 3")
  LONG heading = 0;        // text id of column 0's heading, 0 when the reload writes it
  bool heading_counted = false;  // heading + " (n)"
  ColumnLayoutChange layout = ColumnLayoutChange::kNone;
};
ColumnModeStep NextColumnMode(int mode, bool new_features);

inline constexpr LONG kKeyHeadingText = 5406090;  // "Schlüssel"
inline constexpr LONG kPortions1Text = 5106052;   // "Portionen 1"
inline constexpr LONG kPortions2Text = 5106053;   // "Portionen 2"

// The key of a nested recipe from the key text of its row: three words give type, provider and ident (a
// b key of the ident when type or provider are empty), one word a b key of it, anything else the blank key.
CFK NestedRecipeKey(const CString& key_text);
