/*
 * Turns a row's amount, portion size and key into the texts of the list, and decides what each
 * press of the column mode button does. PortionCount divides and snaps values near 1 to exactly 1;
 * FirstColumnText and UnitText rely on that when they compare with 1.0 to choose the singular. The
 * functions keep no state: mode, decimal character and feature switch come from the caller, which
 * also has to store the next mode.
 */
#include "recipes/ingredient_columns.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/numbers/format_number.h"

namespace {

// Clears the whole field first and copies at most 15 characters, so the sixteenth byte stays zero
// and ends the text. A null source gives an empty name.
void CopyName(char (&destination)[kUnitNameLength + 1], const char* source) {
  std::memset(destination, 0, sizeof destination);
  if (source) std::strncpy(destination, source, kUnitNameLength);
}

CString PortionNumberText(double count, char decimal) {
  CString text = FormatNumber(count, 1);
  text.Replace('.', decimal);
  return text;
}

}  // namespace

void SetUnitNames(IngredientRowEntry& entry, const char* one, const char* many) {
  CopyName(entry.unit_one, one);
  CopyName(entry.unit_many, many);
}

bool IsNoteEntry(const CFK& key) {
  const char type = key.GetTypeChar();
  if (type != 'b' && type != 'X') return false;
  const CString art = key.GetArt(), gruppe = key.GetGruppe();
  return art.GetLength() > 0 && art[0] == '4' && gruppe.GetLength() > 0 && gruppe[0] == '9';
}

CString KeyTextOfEntry(const CFK& key) { return IsNoteEntry(key) ? CString() : CString(key.GetDisplayText()); }

// The bounds belong to the range: 99 g of a 100 g portion gives 0.99 and counts as 1, while 97 g
// stays 0.97.
double SnapToOne(double x) { return x >= 0.98 && x <= 1.02 ? 1.0 : x; }

double PortionCount(double amount, double portion_size) {
  return portion_size > 0 ? SnapToOne(amount / portion_size) : 1.0;
}

CString UnitText(const IngredientRowEntry& entry, double count) {
  return count == 1.0 ? CString(entry.unit_one) : CString(entry.unit_many);
}

CString FirstColumnText(int mode, const IngredientRowEntry& entry, bool full_key, char decimal) {
  if (mode == 1 || mode == 2) {
    const double count = PortionCount(entry.amount, entry.portion_size);
    // A single portion reads "1 " plus its unit, without a decimal. If the singular name is empty,
    // the plain number below is used instead.
    if (mode == 2 && count == 1.0 && entry.unit_one[0]) return CString("1 ") + entry.unit_one;
    CString text = PortionNumberText(count, decimal);
    if (mode == 2 && count != 1.0 && entry.unit_many[0]) text += CString(" ") + entry.unit_many;
    return text;
  }
  return full_key ? CString(entry.key.GetDisplayText()) : KeyTextOfEntry(entry.key);
}

ColumnModeStep NextColumnMode(int mode, bool new_features) {
  if (!new_features) {
    switch (mode) {
      case 0:
        return {.next = 1, .caption = kPortions2Text, .heading = kPortions1Text};
      case 1:
        return {.next = 2, .caption = kKeyHeadingText, .heading = kPortions2Text};
      default:
        return {.next = 0, .caption = kPortions1Text, .heading = kKeyHeadingText};
    }
  }
  switch (mode) {
    case 1:
      return {.next = 2, .caption = kPortions2Text, .heading = kPortions1Text};
    case 2:
      return {.next = 3,
              .caption_text = "Portionen 3",
              .heading = kKeyHeadingText,
              .layout = ColumnLayoutChange::kToSixColumns};
    case 3:
      return {.next = 4,
              .caption = kKeyHeadingText,
              .heading = kKeyHeadingText,
              .heading_counted = true,
              .layout = ColumnLayoutChange::kWidenKey};
    // Covers modes 0 and 4. With the new features the cycle is therefore 1, 2, 3, 4 and back to 1,
    // and mode 0 is not entered again; without them it is 0, 1, 2.
    default:
      return {.next = 1,
              .caption = kPortions1Text,
              .heading = kKeyHeadingText,
              .layout = ColumnLayoutChange::kToThreeColumns};
  }
}

CFK NestedRecipeKey(const CString& key_text) {
  std::istringstream in(std::string(static_cast<const char*>(key_text)));
  std::vector<std::string> words;
  // Each word is cut to 10 characters, and reading stops at the third, so further words are
  // ignored.
  for (std::string word; words.size() < 3 && in >> word;) words.push_back(word.substr(0, 10));
  if (words.size() == 1) return CFK(words[0].c_str(), 'b');
  if (words.size() != 3) return CFK(nullptr, 'b');
  if (words[0].empty() || words[1].empty()) return CFK(words[2].c_str(), 'b');
  CFK key;
  // Only the first character of the first word serves as the type; the fourth part is four blanks.
  key.SetParts(words[0][0], words[1].c_str(), words[2].c_str(), "    ");
  return key;
}
