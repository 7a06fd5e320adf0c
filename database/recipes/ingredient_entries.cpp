/*
 * Builds the entries of an ingredient list and frees them again as trees, each entry owning its
 * sub-entries and its value list.
 */
#include "recipes/ingredient_entries.h"

#include "brunok/recipes.h"
#include "framework/collections.h"

IngredientEntry* NewIngredientEntry(const CFK& key, LONG position, LONG second, double amount, const CString& name,
                                    double unit_grams, const CString& first_unit, const CString& second_unit,
                                    LONG third, LONG fourth, LONG svl_number, LONG bez_number) {
  auto* entry = new IngredientEntry;
  entry->Key = key;
  entry->Position = position;
  entry->Second = second;
  entry->Third = third;
  entry->Fourth = fourth;
  // The copies of amount and name start out equal to the values themselves.
  entry->Amount = entry->AmountCopy = amount;
  entry->UnitGrams = unit_grams;
  entry->Name = entry->NameCopy = name;
  entry->FirstUnitName = first_unit;
  entry->SecondUnitName = second_unit;
  entry->SvlNumber = svl_number;
  entry->BezNumber = bez_number;
  return entry;
}

void FreeIngredientEntry(IngredientEntry* entry) {
  if (!entry) return;
  // Sub-entries are freed first, through every level below, while the array holding them still
  // exists; null elements end at the check above.
  for (int i = 0; i < entry->SubEntries.GetCount(); ++i)
    FreeIngredientEntry(static_cast<IngredientEntry*>(entry->SubEntries.GetAt(i)));
  entry->SubEntries.RemoveAll();
  delete entry->Values;
  delete entry;
}
