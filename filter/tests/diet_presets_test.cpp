// The allergy diet presets as the filter library builds them when it is loaded.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/allergy/allergen_table.h"
#include "framework/ansi_literal.h"

namespace {

// A flag joins its member bit with a selector bit whose position is the number of its word:
// Flag(1, 4) is 0x10 | 0x2 = 0x12, and Flag(0, 30) is 0x40000001.
DWORD Flag(int word, int bit) { return (DWORD(1) << bit) | (DWORD(1) << word); }

std::vector<DWORD> Members(const CAllergenEntry& entry) {
  std::vector<DWORD> members;
  for (INT_PTR i = 0; i < entry.m_members.GetSize(); ++i) members.push_back(entry.m_members.GetAt(i));
  return members;
}

}  // namespace

TEST(DietPresets, SevenDietsInOrderWithTheirAllergensSortedUnsigned) {
  const std::size_t counts[] = {12, 50, 21, 11, 16, 16, 16};
  const LONG help[] = {30999, 31040, 31090, 31100, 31110, 31120, 31140};
  // Both arrays hold seven values, so kDietFormGroupCount must not exceed seven; a diet added to
  // the presets needs a value in each of them.
  for (int i = 0; i < kDietFormGroupCount; ++i) {
    const CAllergenEntry& diet = DietFormGroups()[std::size_t(i)];
    const std::vector<DWORD> members = Members(diet);
    EXPECT_EQ(i + 1, diet.m_number);
    EXPECT_EQ(10 * (i + 1), diet.m_sort_key);
    EXPECT_EQ(help[i], diet.m_help_code);
    EXPECT_EQ(counts[i], members.size()) << i;
    // DWORD compares unsigned, so a flag with bit 31 sorts high: Flag(1, 30) is 0x40000002 and
    // Flag(0, 31) is 0x80000001. Taken as signed numbers, the second would be negative and come
    // first.
    EXPECT_TRUE(std::is_sorted(members.begin(), members.end())) << i;
  }
  const CAllergenEntry& beifuss = DietFormGroups()[3];
  EXPECT_EQ(CString("Beifusspollenassoziierte Allergie"), beifuss.m_text);
  EXPECT_EQ(Flag(1, 4), Members(beifuss).front()) << "Avocado-roh";
  EXPECT_EQ(Flag(0, 30), Members(beifuss).back()) << "Tomate-roh";
  const CAllergenEntry& allergen_free = DietFormGroups()[1];
  EXPECT_GT(allergen_free.FindMember(Flag(0, 31)), allergen_free.FindMember(Flag(1, 30)))
      << "Banane-roh after Cashewnuss";
  EXPECT_EQ(Flag(1, 31), Members(allergen_free).back());
}

TEST(DietPresets, TheTwoAllergenGroupsHoldAllergenTablePositions) {
  EXPECT_EQ(CString("Glutenh. Getreide"), CerealUmbrella().m_text);
  EXPECT_EQ((std::vector<DWORD>{27, 28, 29, 30, 31, 32}), Members(CerealUmbrella()));
  EXPECT_EQ(CString("Schalenfrüchte"_ansi), NutUmbrella().m_text);
  // These members are small position numbers, not flag words, and the nuts are not in ascending
  // order, so the whole sequence is compared.
  EXPECT_EQ((std::vector<DWORD>{40, 41, 35, 34, 36, 39, 37, 38}), Members(NutUmbrella()));
  for (const CAllergenEntry* group : {&CerealUmbrella(), &NutUmbrella()}) {
    EXPECT_EQ(0, group->m_number);
    EXPECT_EQ(0, group->m_sort_key);
    EXPECT_EQ(-1, group->m_help_code);
  }
}
