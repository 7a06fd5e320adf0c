#pragma once
// The one allergen table of the system: 54 rows in display order, the order of every state array and of
// the allergen grid, with the allergen constants, the names (texts of the texts library, fetched on first
// use), help codes and pictures; and the named sets of allergens: the seven diet-form groups and the two
// umbrella entries (cereals, nuts). Every library that tests allergens uses these.

#include <array>
#include <initializer_list>
#include <span>

#include "framework/collections.h"
#include "framework/cstring.h"
#include "framework/types.h"

inline constexpr int kAllergenRowCount = 54;
// The picture of a row is also its group: the gluten-containing cereals and the nuts, each with a heading row.
inline constexpr LONG kCerealGroup = 142;
inline constexpr LONG kNutGroup = 146;
inline constexpr LONG kCerealHeadingText = 8025560;
inline constexpr LONG kNutHeadingText = 8026010;

struct AllergenRow {
  DWORD allergen = 0;  // selector bit and allergen bit; 0 for the separator row
  CString text_when_set;
  CString text_when_free;
  CString name;
  LONG name_text = 0;  // text id of the name; 0 for the separator row
  LONG help_code = -1;
  LONG picture = -1;  // bitmap id of the display library, -1 for none
};

// The rows, with their texts complete (built on the first call).
std::span<const AllergenRow> AllergenRows();
// Gives each row's empty text-when-set and text-when-free its name.
void CompleteAllergenNames();

// 1 when the first constant is the greater as unsigned numbers, -1 when the smaller, 0 when equal.
int CompareAllergenConstants(DWORD first, DWORD second);

// A named set of allergens: its members sorted as unsigned numbers, found by bisection.
class CAllergenEntry {
 public:
  CAllergenEntry() = default;
  // The members are sorted after they are taken.
  CAllergenEntry(LONG number, LONG sort_key, LONG help_code, const char* text, std::initializer_list<DWORD> members);
  CAllergenEntry(const CAllergenEntry&) = delete;
  CAllergenEntry& operator=(const CAllergenEntry&) = delete;

  // Sets the four fields and appends the members as given.
  void Set(LONG number, LONG sort_key, LONG help_code, const char* text, std::initializer_list<DWORD> members);
  void SortMembers();
  // The index of a member in the sorted list, -1 when it is not there.
  INT_PTR FindMember(DWORD member) const;

  LONG m_number = 0;
  LONG m_sort_key = 0;
  LONG m_help_code = -1;
  CString m_text;
  CDWordArray m_members;
};

inline constexpr int kDietFormGroupCount = 7;
// The diet-form groups in the order of the group list, members as allergen constants.
const std::array<CAllergenEntry, kDietFormGroupCount>& DietFormGroups();
// The umbrella entries of the cereals and the nuts: their members are row indices, taken in the order
// of the rows' constants.
const CAllergenEntry& CerealUmbrella();
const CAllergenEntry& NutUmbrella();
