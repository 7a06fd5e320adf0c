/*
 * Derives the heading bits for cereals and nuts from the member bits in a set's four contains
 * words, and removes them again. Both functions visit the two groups through ForEachGroup, which
 * pairs a heading's constant with its umbrella entry. The words must already carry their selector
 * bits, or no member is recognised.
 */
#include "common/allergy/allergen_groups.h"

#include "common/allergy/allergen_table.h"

namespace {

// The word index of a constant: its lowest selector bit.
int WordOf(DWORD allergen) {
  for (int word = 0; word < 4; ++word)
    if (allergen & (1u << word)) return word;
  return -1;
}

bool IsSet(const DWORD* contains, DWORD allergen) {
  const int word = WordOf(allergen);
  return word >= 0 && (contains[word] & allergen) == allergen;
}

// Gives 0 when no row has the text; WordOf then yields -1 and the callers skip the group.
DWORD HeadingOf(LONG heading_text) {
  for (const AllergenRow& row : AllergenRows())
    if (row.name_text == heading_text) return row.allergen;
  return 0;
}

template <typename Visit>
void ForEachGroup(Visit visit) {
  visit(HeadingOf(kCerealHeadingText), CerealUmbrella());
  visit(HeadingOf(kNutHeadingText), NutUmbrella());
}

}  // namespace

void MarkAllergenGroups(DWORD* contains) {
  if (!contains) return;
  const auto rows = AllergenRows();
  ForEachGroup([&](DWORD heading, const CAllergenEntry& group) {
    const int word = WordOf(heading);
    if (word < 0) return;
    // Umbrella members are row indices, not constants, hence the lookup in rows.
    for (const DWORD row : group.m_members)
      if (row < rows.size() && IsSet(contains, rows[row].allergen)) {
        contains[word] |= heading;
        return;
      }
  });
}

void ClearAllergenGroups(DWORD* contains) {
  if (!contains) return;
  ForEachGroup([&](DWORD heading, const CAllergenEntry&) {
    const int word = WordOf(heading);
    // The heading's own bit goes, never the word's selector bit.
    if (word >= 0) contains[word] &= ~(heading & ~(1u << word));
  });
}
