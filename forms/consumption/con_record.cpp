/*
 * Converts between a protocol position, the record a list row keeps and the texts its cells show.
 * Amount is portion weight times count, and the helpers that format one of these first refigure it
 * in the record they are given. Texts reach the fixed fields through one bounded copy that closes
 * them with a null. Undo entries are wrapped as key entries behind an array of pointers.
 */
#include "consumption/con_record.h"

#include <algorithm>
#include <cstring>

#include "brunok/consumption.h"
#include "common/numbers/food_amounts.h"
#include "common/numbers/quantity.h"
#include "tamsil/tamsil.h"

char SettingsDecimalChar() {
  const LONG c = KTGetIniDecimalChar();
  // A setting outside 1 to 255 does not fit a character and falls back to the comma.
  return c > 0 && c < 256 ? static_cast<char>(c) : ',';
}

namespace {

template <std::size_t N>
void CopyInto(char (&destination)[N], const CString& source, int length) {
  // The length is capped at N - 1 because CopyText20 writes one character beyond the size it is
  // given.
  CopyText20(destination, source, std::min<int>(length, static_cast<int>(N) - 1));
}

}  // namespace

CString FormatGrams(double value) { return FoodGramsText(value); }

// The destination needs size + 1 bytes: a size of 20 fills 21.
void CopyText20(char* destination, const char* source, int size) {
  if (!destination || size < 0) return;
  std::memset(destination, 0, static_cast<std::size_t>(size));
  if (source) std::strncpy(destination, source, static_cast<std::size_t>(size));
  destination[size] = '\0';
}

// A text of 79 characters comes back with 77, the first 74 and three dots.
CString ShortenTo78(const CString& text) { return text.GetLength() <= 78 ? text : text.Left(74) + "..."; }

void SetChangedFlags(ConsumptionRecord& record, int value) {
  record.CountChanged = record.AmountChanged = record.PopularityChanged = value;
  record.MinimumChanged = record.MaximumChanged = value;
}

CString AmountFromPortions(ConsumptionRecord& record) {
  record.Amount = record.ServingWeight * record.Count;
  return record.Amount == 0 ? CString() : FormatGrams(record.Amount);
}

// A portion weight of 0 gives a count of 0 instead of a division by zero.
CString PortionsFromAmount(ConsumptionRecord& record) {
  record.Count = record.ServingWeight != 0 ? record.Amount / record.ServingWeight : 0;
  return record.Count == 0 ? CString() : FormatGrams(record.Count);
}

// A negative result counts as 0 in both the text and the value. With an empty formula the text is
// left untouched.
double EvalFormulaText(CString* text, double amount, int distance, const char* formula) {
  if (!formula || !*formula) return 0;
  CString copy(formula);
  double value = 0;
  if (KLcan_Interpret_Formula(&copy, amount, distance, &value) && text) *text = value >= 0 ? FormatGrams(value) : "0";
  return value < 0 ? 0 : value;
}

ConsumptionRecord RecordOfPosition(const ConsumptionPosition& p) {
  ConsumptionRecord record;
  record.Key = p.Key;
  record.Count = p.Count;
  record.Amount = p.Amount;
  record.Popularity = p.Popularity;
  record.ServingWeight = p.Portion;
  record.Minimum = p.Minimum;
  record.Maximum = p.Maximum;
  record.MinimumBlank = p.MinimumBlank;
  record.MaximumBlank = p.MaximumBlank;
  record.ServingNumber = p.ServingNumber;
  record.UnitNumber = p.UnitNumber;
  record.NameNumber = p.NameNumber;
  CopyInto(record.MinimumFormula, p.MinimumFormula, kFormulaTextLength);
  CopyInto(record.MaximumFormula, p.MaximumFormula, kFormulaTextLength);
  CopyInto(record.UnitSingular, p.UnitSingular, kDesignationLength);
  CopyInto(record.UnitPlural, p.UnitPlural, kDesignationLength);
  // A record fresh from a position starts with no change marked.
  SetChangedFlags(record, 0);
  record.ServingChanged = record.ServingWeightChanged = record.NameNumberChanged = 0;
  return record;
}

LMEntryList::LMEntryList(const UndoEntries& items, bool sorted) {
  for (const auto& item : items) entries.push_back({item->key, item->position, {}, item->record.get()});
  if (sorted)
    std::sort(entries.begin(), entries.end(),
              [](const LMEntry& a, const LMEntry& b) { return CompareKeyTexts(a.Key, b.Key) < 0; });
  // The pointers are taken only after filling and sorting, since both can move the entries;
  // entries must not grow afterwards.
  for (LMEntry& entry : entries) array.Add(&entry);
}
