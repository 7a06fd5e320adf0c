/*
 * Checks the filter model without any window: how a filter and the filters it links to are
 * combined into one merged filter, which links are allowed, and how the pool names, keeps,
 * restores and deletes filters. A test fills a local pool, sets parts and links, and calls
 * Combine() before it reads GetMergedFilter(). Edits to the current filter count as unsaved until
 * Commit() or Keep(); Restore() and Leave() return to the last committed state.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "filter_test_support.h"
#include "model/list_text.h"
#include "model/merged_filter.h"

using namespace filter_test;

namespace {

// The merged conditions are stored as untyped pointers, so the cast is right for this list only.
// Combine() must have succeeded first, since a filter without a merged result returns null.
const CKLFCompareValue& MergedCondition(const CKLFFilter& filter, int index) {
  return *static_cast<const CKLFCompareValue*>(filter.GetMergedFilter()->m_conditions.GetAt(index));
}

// A chain in which each filter links to the next one, linked from its end, so that the last link made
// is the one at its head.
std::vector<CKLFFilter*> Chain(CKLFFilterPool& pool, int length) {
  std::vector<CKLFFilter*> chain;
  for (int i = 0; i < length; ++i) chain.push_back(&Add(pool, ("Kette" + std::string(1, char('A' + i))).c_str()));
  // Stops before the head, whose link is made below without an expectation: with eleven filters it
  // is refused, and the caller checks that itself.
  for (int i = length - 2; i > 0; --i) EXPECT_TRUE(chain[i]->AddLink(chain[i + 1])) << i;
  chain[0]->AddLink(chain[1]);
  return chain;
}

}  // namespace

TEST(FilterCombination, ConditionsOfOneNutrientAndReferenceNarrowToOneRange) {
  struct Case {
    double lower1, upper1, lower2, upper2;
    double lower, upper;
    LONG empty_range;
  };
  // The merged range takes the higher lower bound and the lower upper bound: 10 to 50 and 30 to 80
  // give 30 to 50. For 10 to 20 and 30 to 40 this gives 30 to 20, and a lower bound above the
  // upper one sets the empty mark. DBL_MAX stands for no upper bound.
  const Case cases[] = {
      {10, 50, 30, 80, 30, 50, 0},
      {10, 20, 30, 40, 30, 20, 1},
      {0, DBL_MAX, 5, DBL_MAX, 5, DBL_MAX, 0},
  };
  for (const Case& c : cases) {
    CKLFFilterPool pool;
    CKLFFilter& a = Add(pool, "A");
    CKLFFilter& b = Add(pool, "B");
    SetCondition(a, Condition("VC", "", c.lower1, c.upper1));
    SetCondition(b, Condition("VC", "", c.lower2, c.upper2));
    // Set to a value that the merged condition must not take over; it is expected to be 0 there.
    a.m_condition->m_spare = 7;
    ASSERT_TRUE(a.AddLink(&b));
    ASSERT_TRUE(a.Combine(1, 1, 1, 0));
    ASSERT_EQ(1, a.GetMergedFilter()->m_conditions.GetCount());
    const CKLFCompareValue& merged = MergedCondition(a, 0);
    EXPECT_EQ(c.lower, merged.m_lower);
    EXPECT_EQ(c.upper, merged.m_upper);
    EXPECT_EQ(c.empty_range, merged.m_empty_range);
    EXPECT_EQ(0, merged.m_spare);
  }
}

TEST(FilterCombination, DifferentReferencesStayApartAndAConditionMetOnceIsCopiedAsItIs) {
  CKLFFilterPool pool;
  CKLFFilter& a = Add(pool, "A");
  CKLFFilter& b = Add(pool, "B");
  // The range from 10 to 5 is empty, but with no second condition of the same nutrient and
  // reference there is nothing to narrow, and the mark stays 0.
  SetCondition(a, Condition("VC", "", 10, 5));  // its mark is not recomputed
  SetCondition(b, Condition("VC", "GP", 1, 2));
  a.AddLink(&b);
  ASSERT_TRUE(a.Combine(1, 1, 1, 0));
  ASSERT_EQ(2, a.GetMergedFilter()->m_conditions.GetCount());
  EXPECT_EQ(0, MergedCondition(a, 0).m_empty_range);
  EXPECT_EQ(CString("GP"), MergedCondition(a, 1).GetReference());
  // Only the second switch differs from the call before. The merged filter is built anew each
  // time, so the two conditions from before are gone.
  ASSERT_TRUE(a.Combine(1, 0, 1, 0));
  EXPECT_EQ(0, a.GetMergedFilter()->m_conditions.GetCount()) << "conditions only with their switch";
}

TEST(FilterCombination, PatternsOnceIgnoringCaseAndTheKindMaskNarrowedFromTheDefault) {
  CKLFFilterPool pool;
  CKLFFilter& a = Add(pool, "A");
  CKLFFilter& b = Add(pool, "B");
  CKLFFilter& c = Add(pool, "C");
  CKLFFilter& d = Add(pool, "D");
  SetPattern(a, "Apfel");
  SetPattern(b, "apfel");
  SetPattern(c, "\xC4pfel");  // Äpfel
  SetPattern(d, "\xE4PFEL");  // äPFEL, the same ignoring case in Windows-1252
  SetKindMask(b, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // The default mask has neither 1 nor Z. B allows everything and takes nothing away, and this
  // mask leaves 0, 2, 3, A and B of the default.
  SetKindMask(c, "0123ABZ");
  a.AddLink(&b);
  b.AddLink(&c);
  c.AddLink(&d);
  ASSERT_TRUE(a.Combine(1, 0, 0, 0));
  const CKLFMergedFilter& merged = *a.GetMergedFilter();
  // Four patterns shrink to two, each in the spelling met first on the way from A to D.
  ASSERT_EQ(2, merged.m_patterns.GetCount());
  EXPECT_EQ(CString("Apfel"), *static_cast<const CString*>(merged.m_patterns.GetAt(0)));
  EXPECT_EQ(CString("\xC4pfel"), *static_cast<const CString*>(merged.m_patterns.GetAt(1)));
  EXPECT_EQ(CString("023AB"), merged.m_kind_mask.GetText()) << "1 and Z are never allowed by a combination";
  // Only the flag is cleared, and the pattern object stays. The next Combine() passes over it, so
  // the spelling of B comes first.
  a.m_has_pattern = 0;
  ASSERT_TRUE(a.Combine(1, 0, 0, 0));
  EXPECT_EQ(CString("apfel"), *static_cast<const CString*>(a.GetMergedFilter()->m_patterns.GetAt(0)))
      << "a part without its flag does not count";
}

TEST(FilterCombination, TheFirstFilterThatGivesASortKeyOrSummaryDecides) {
  using namespace sort_word;
  struct Case {
    bool own_has_sort;
    DWORD own;
    bool own_condition;
    DWORD linked;
    DWORD merged;
    const char* sort_nutrient;
  };
  // Sort key and summary are decided separately. In the second row A sorts by its own value but
  // has no condition, so the key of B is used; in the third it has one and keeps its key, with the
  // descending bit. In the fourth the key comes from B and the summary from A. The sort nutrient
  // is that of the first condition met.
  const Case cases[] = {
      {false, 0, false, kByBls | kDescending, kByBls | kDescending, "VC"},
      {true, kByOwnValue, false, kByName, kByName, "VC"},
      {true, kByOwnValue | kDescending, true, kByName, kByOwnValue | kDescending, "MNA"},
      {true, kSummaryGiven | kSummariseByName, false, kByBls | kSummaryGiven | kSummariseByBls,
       kByBls | kSummaryGiven | kSummariseByName, "VC"},
      {true, kByName, false, kSummaryGiven | kSummariseByBls, kByName | kSummaryGiven | kSummariseByBls, "VC"},
  };
  for (const Case& c : cases) {
    CKLFFilterPool pool;
    CKLFFilter& a = Add(pool, "A");
    CKLFFilter& b = Add(pool, "B");
    // Without this call A has no sort part at all, which differs from a sort part that holds 0.
    if (c.own_has_sort) SetSortWord(a, c.own);
    if (c.own_condition) SetCondition(a, Condition("MNA", "", 0, 1));
    SetSortWord(b, c.linked);
    SetCondition(b, Condition("VC", "GP", 0, 1));
    a.AddLink(&b);
    ASSERT_TRUE(a.Combine(0, 1, 0, 0));
    EXPECT_EQ(c.merged, a.GetMergedFilter()->m_sort_word) << std::hex << c.own << " / " << c.linked;
    EXPECT_STREQ(c.sort_nutrient, a.GetMergedFilter()->m_sort_nutrient);
  }
}

TEST(FilterCombination, AllergenSetsOnceEachAndFiltersCollectedInDepthFirstOrder) {
  CKLFFilterPool pool;
  CKLFFilter& a = Add(pool, "A");
  CKLFFilter& b = Add(pool, "B");
  CKLFFilter& c = Add(pool, "C");
  for (CKLFFilter* f : {&a, &b, &c}) {
    f->m_has_allergen_part = 1;
    f->m_allergen_part = std::make_unique<CKLFAllergenPart>();
  }
  // A and B get equal flags and C keeps empty ones, so three parts give two different sets.
  a.m_allergen_part->m_flags.m_contains[0] |= 1u << 5;
  b.m_allergen_part->m_flags.m_contains[0] |= 1u << 5;
  a.AddLink(&b);
  a.AddLink(&c);
  // C is reached through B and again directly from A, which gives the order A, B, C, C.
  b.AddLink(&c);
  ASSERT_TRUE(a.Combine(0, 0, 1, 1));
  const CKLFMergedFilter& merged = *a.GetMergedFilter();
  EXPECT_EQ(2, merged.m_allergen_parts.GetCount());
  EXPECT_EQ(2, merged.m_owned_allergen_parts.GetCount());
  EXPECT_EQ((std::vector<CKLFFilter*>{&a, &b, &c, &c}), merged.m_filters) << "a filter reached twice counts twice";
}

TEST(FilterLinks, NestingLimitCyclesAndTheCandidates) {
  CKLFFilterPool pool;
  // Of eleven filters, those from index 1 on form a chain of ten, the deepest allowed. The filter
  // at index 0 would add an eleventh level and stays without links.
  std::vector<CKLFFilter*> chain = Chain(pool, 11);
  EXPECT_TRUE(chain[0]->m_links.empty()) << "an eleventh level is refused";
  EXPECT_TRUE(chain[1]->Combine(1, 1, 1, 1)) << "a chain of ten combines";
  EXPECT_FALSE(chain[1]->AddLink(chain[1])) << "itself";
  EXPECT_FALSE(chain[2]->AddLink(chain[1])) << "a cycle";
  EXPECT_FALSE(chain[1]->AddLink(chain[2])) << "already linked";
  EXPECT_FALSE(chain[1]->AddLink(nullptr));
  EXPECT_EQ(1u, chain[2]->m_links.size());

  // Filter 2 already reaches 3 to 10 through its links, so these are not offered. Filter 1 is
  // offered, but linking it is refused below because it would close a cycle.
  pool.Select(2);
  std::vector<int> candidates;
  pool.GetLinkCandidates(candidates);
  EXPECT_EQ((std::vector<int>{0, 1}), candidates) << "the filter linking to the current one is listed too";
  EXPECT_FALSE(pool.LinkToCurrent(1));
  EXPECT_FALSE(pool.LinkToCurrent(2)) << "the current filter itself";
  EXPECT_FALSE(pool.LinkToCurrent(-1));
  EXPECT_TRUE(pool.LinkToCurrent(0));
  // The argument is a position among the links, not a pool index: position 1 is the filter linked
  // in the line above.
  pool.UnlinkFromCurrent(1);
  EXPECT_EQ((std::vector<CKLFFilter*>{chain[3]}), chain[2]->m_links);
}

TEST(FilterPool, DeletingRefusesLinkedFiltersAndKeepsTheCurrentOne) {
  CKLFFilterPool pool;
  CKLFFilter& a = Add(pool, "A");
  CKLFFilter& b = Add(pool, "B");
  Add(pool, "C");
  Add(pool, "D");
  a.AddLink(&b);
  pool.Select(3);
  EXPECT_FALSE(pool.DeleteFilter(1)) << "A links to B";
  EXPECT_FALSE(pool.DeleteFilter(-1));
  EXPECT_FALSE(pool.DeleteFilter(4));
  EXPECT_TRUE(pool.DeleteFilter(2));
  // The current filter was at 3. Deleting the one at 2 moves it down, and the current index has to
  // follow so that it still means D.
  EXPECT_EQ(2, pool.m_current);
  EXPECT_EQ(CString("D"), pool.GetCurrentName());
  EXPECT_EQ(CString(), pool.GetName(-1));
  EXPECT_EQ(CString(), pool.GetName(3));
  EXPECT_EQ(nullptr, pool.GetAt(-1));
}

TEST(FilterPool, ADeletedFilterDoesNotComeBackThroughTheSavedCopysLinks) {
  CKLFFilterPool pool;
  CKLFFilter& a = Add(pool, "A");
  Add(pool, "B");
  pool.Select(0);
  ASSERT_TRUE(pool.LinkToCurrent(1));
  // The saved copy of A now holds the link to B. The link is then removed from A itself only, so B
  // can be deleted while the copy still refers to it.
  pool.Commit();
  pool.UnlinkFromCurrent(0);
  ASSERT_TRUE(pool.DeleteFilter(1)) << "no filter of the pool links to B any more";
  pool.Restore();
  EXPECT_TRUE(a.m_links.empty());
  // Combining follows the links, so it would run into the deleted filter if the link had come
  // back.
  EXPECT_TRUE(a.Combine(1, 1, 1, 1));
}

TEST(FilterPool, UniqueNamesCountUpTheFirstDigitRunOrAppendOne) {
  const std::string forty(40, 'x');
  const std::string thirty_nine_and_nine = std::string(39, 'y') + "9";
  struct Case {
    std::vector<std::string> taken;
    std::string wanted;
    std::string unique;
  };
  // The digit run found first is raised by one wherever it occurs, so "1 Tag, 1 Kost" becomes "2
  // Tag, 2 Kost", and 09 counts on to 10. Comparing names respects case, so "frei" is free beside
  // "Frei". Names hold 40 characters: a full one without digits gives up its last character for
  // the 1. Thirty-nine y and a 9 would become 41 characters with 10, and are cut back to end in 1.
  const std::vector<Case> cases = {
      {{"Kost"}, "Kost", "Kost1"},
      {{"Kost", "Kost1"}, "Kost", "Kost2"},
      {{"1 Tag, 1 Kost"}, "1 Tag, 1 Kost", "2 Tag, 2 Kost"},
      {{"<Neuer Filter 0>"}, "<Neuer Filter 0>", "<Neuer Filter 1>"},
      {{"Kost 09"}, "Kost 09", "Kost 10"},
      {{"Frei"}, "frei", "frei"},
      {{forty}, forty, std::string(39, 'x') + "1"},
      {{forty}, forty + "zzz", std::string(39, 'x') + "1"},
      {{thirty_nine_and_nine}, thirty_nine_and_nine, std::string(39, 'y') + "1"},
      {{thirty_nine_and_nine, std::string(39, 'y') + "1"}, thirty_nine_and_nine, std::string(39, 'y') + "2"},
  };
  for (const Case& c : cases) {
    CKLFFilterPool pool;
    for (const std::string& name : c.taken) pool.Insert(std::make_unique<CKLFFilter>(CString(name)));
    CString name(c.wanted);
    pool.MakeUniqueName(name);
    EXPECT_EQ(CString(c.unique), name) << c.wanted;
    EXPECT_LE(name.GetLength(), 40);
  }
}

TEST(FilterPool, UniqueNameEndsEvenWhenCountingUpRunsInACircle) {
  // "y...y1" to "y...y9" all taken: counting the last digit up from 9 cuts back to 1.
  const std::string base(39, 'y');
  CKLFFilterPool pool;
  for (char d = '1'; d <= '9'; ++d) pool.Insert(std::make_unique<CKLFFilter>(CString(base + d)));
  CString name(base + "9");
  pool.MakeUniqueName(name);
  // Which name comes out is left open; it only has to keep to the limit and be unused.
  EXPECT_EQ(40, name.GetLength());
  EXPECT_EQ(-1, pool.FindByName(name));
}

TEST(FilterPool, RenameAndInsertKeepNamesUnique) {
  CKLFFilterPool pool;
  Add(pool, "Salat");
  Add(pool, "Salat");
  EXPECT_EQ(CString("Salat1"), pool.GetName(1));
  // "Salat" belongs to the other filter, and "Salat1" is still taken by this filter itself, so
  // counting goes on to "Salat2".
  pool.Rename(1, "Salat");
  EXPECT_EQ(CString("Salat2"), pool.GetName(1)) << "a new name is made unique";
  pool.Rename(1, "Salat2");
  EXPECT_EQ(CString("Salat2"), pool.GetName(1)) << "its own name is no clash";
  pool.Rename(0, std::string(50, 'k').c_str());
  EXPECT_EQ(40, pool.GetName(0).GetLength());
  EXPECT_EQ(0, pool.FindByName(std::string(45, 'k').c_str())) << "names are looked up by their first 40 characters";
}

TEST(FilterPool, NewFiltersAreDroppedUnlessKept) {
  CKLFFilterPool pool;
  Add(pool, "<Neuer Filter 0>");
  Add(pool, "<Neuer Filter 1>");
  pool.NewFilter();
  EXPECT_EQ(2, pool.m_current);
  EXPECT_EQ(1, pool.m_temporary);
  EXPECT_EQ(CString("<Neuer Filter 2>"), pool.GetCurrentName());
  // Leaving drops the new filter because it is still temporary, and no filter is current
  // afterwards.
  pool.Leave();
  EXPECT_EQ(2, pool.GetCount());
  EXPECT_EQ(-1, pool.m_current);

  pool.NewFilter();
  SetPattern(*pool.GetCurrent(), "gurke");
  // Keeping gives the name, clears the temporary mark and saves the edits, so the pattern survives
  // the Leave() that follows.
  pool.Keep("Salat");
  EXPECT_EQ(0, pool.m_temporary);
  EXPECT_EQ(CString("Salat"), pool.GetCurrentName());
  pool.Leave();
  ASSERT_EQ(3, pool.GetCount());
  EXPECT_EQ(CString("gurke"), *pool.GetAt(2)->m_pattern);
}

TEST(FilterPool, KeepingAKeptFilterUnderItsNameMakesANewOneWithTheEdits) {
  CKLFFilterPool pool;
  CKLFFilter& salat = Add(pool, "Salat");
  SetPattern(salat, "gurke");
  pool.Select(0);
  *pool.GetCurrent()->m_pattern = "tomate";
  // The filter is already kept and its name is taken by itself. The edit to "tomate" therefore
  // goes into a new filter, which becomes the current one, and "Salat" returns to its saved state.
  pool.Keep("Salat");
  ASSERT_EQ(2, pool.GetCount());
  EXPECT_EQ(CString("gurke"), *pool.GetAt(0)->m_pattern) << "the first filter as last committed";
  EXPECT_EQ(CString("Salat1"), pool.GetCurrentName());
  EXPECT_EQ(CString("tomate"), *pool.GetCurrent()->m_pattern);
  *pool.GetCurrent()->m_pattern = "paprika";
  pool.Leave();
  EXPECT_EQ(CString("tomate"), *pool.GetAt(1)->m_pattern) << "unkept edits are dropped";
}

TEST(FilterPool, SelectOnlyMovesToAnotherValidFilter) {
  CKLFFilterPool pool;
  Add(pool, "A");
  Add(pool, "B");
  pool.Select(1);
  // The filter already current, an index below the range and one just past its end.
  for (int index : {1, -1, 2}) {
    // An uncommitted edit serves as a marker: if Select() left and entered the filter again, the
    // value would fall back to the saved one.
    pool.GetCurrent()->m_sort_word = 7;
    pool.Select(index);
    EXPECT_EQ(1, pool.m_current) << index;
    EXPECT_EQ(7u, pool.GetCurrent()->m_sort_word) << "the edits stay";
  }
}

TEST(FilterModel, AssignCopiesEveryPartAndClearKeepsOnlyTheName) {
  CKLFFilterPool pool;
  CKLFFilter& source = Add(pool, "Quelle");
  CKLFFilter& other = Add(pool, "Andere");
  SetPattern(source, "apfel");
  SetKindMask(source, "02");
  source.m_kind_mask->m_excluded = "1";
  SetCondition(source, Condition("VC", "", 1, 2));
  source.m_has_allergen_part = 1;
  source.m_allergen_part = std::make_unique<CKLFAllergenPart>();
  source.m_allergen_part->m_flags.m_contains[1] = 1u << 20;  // selector bit missing
  source.m_allergen_part->m_mode = 1;
  SetSortWord(source, 5);
  source.AddLink(&other);

  CKLFFilter copy;
  copy.Assign(source);
  EXPECT_EQ(CString("Quelle"), copy.m_name);
  // The parts are copied, not shared, so editing a pattern in the copy leaves the source as it is.
  EXPECT_NE(source.m_pattern.get(), copy.m_pattern.get());
  EXPECT_EQ(CString("apfel"), *copy.m_pattern);
  EXPECT_EQ(CString("02"), copy.m_kind_mask->GetText());
  EXPECT_EQ(CString("1"), copy.m_kind_mask->m_excluded);
  EXPECT_TRUE(copy.m_condition->IsSameCondition(*source.m_condition));
  // Bit 1 marks word 1 and is worth 2; the source lacked it, and assigning adds it.
  EXPECT_EQ((1u << 20) | 2u, copy.m_allergen_part->m_flags.m_contains[1]) << "selector bits forced";
  EXPECT_EQ(1, copy.m_allergen_part->m_mode);
  EXPECT_EQ(5u, copy.m_sort_word);
  // Links are copied as pointers: both filters refer to the same linked filter in the pool.
  EXPECT_EQ(source.m_links, copy.m_links);
  EXPECT_EQ(nullptr, copy.GetMergedFilter());

  copy.Clear();
  EXPECT_EQ(CString("Quelle"), copy.m_name);
  EXPECT_FALSE(copy.m_pattern || copy.m_kind_mask || copy.m_condition || copy.m_allergen_part);
  EXPECT_TRUE(copy.m_links.empty());
  EXPECT_EQ(0, copy.m_has_pattern + copy.m_has_kind_mask + copy.m_has_condition + copy.m_has_allergen_part +
                   copy.m_has_sort_word);
  EXPECT_EQ(0u, copy.m_sort_word);
}

TEST(FilterTexts, KindMaskTextsListTextsAndTextHelpers) {
  struct Case {
    const char* set;
    const char* text;
    const char* list;
  };
  // Kinds come out with digits before letters whatever the input order, so "ZA90" gives "09AZ".
  // Lower-case letters and other characters are ignored, which leaves "9A" of "zb9_A?". In the
  // list text only the last entry has a blank after its comma.
  const Case cases[] = {
      {"0239", "0239", "0,2,3, 9"}, {"02", "02", "0, 2"},         {"Z", "Z", "Z"}, {"", "", ""},
      {"zb9_A?", "9A", "9, A"},     {"ZA90", "09AZ", "0,9,A, Z"},
  };
  for (const Case& c : cases) {
    CKLFKindMask mask;
    mask.SetFromText(c.set);
    EXPECT_EQ(CString(c.text), mask.GetText()) << c.set;
    EXPECT_EQ(CString(c.list), CKLFKindMaskListText(mask).GetText()) << c.set;
  }
  EXPECT_EQ(CString(CKLFKindMask::kDefaultText), CKLFKindMask().GetText());
  EXPECT_EQ(CString("arm"), RightPart("Obst arm", 3));
  EXPECT_EQ(CString("Obst arm"), RightPart("Obst arm", 20));
  EXPECT_EQ(CString("Obst  "), PadOrCut("Obst", ' ', 6));
  EXPECT_EQ(CString("Ob"), PadOrCut("Obst", ' ', 2));
}

TEST(FilterPool, ANameTheTextFileCannotCarryIsRefused) {
  CKLFFilterPool pool;
  Add(pool, "Salat");
  // In the text file a filter starts on a line with F0, so a name with a line break would split
  // that line, and the rest of the first name here would read as a filter of its own.
  for (const char* name : {"Zwei\r\nF0 Zeilen", "Mit\ttab", "Neu\n"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(0, pool.Rename(0, name));
    EXPECT_EQ(CString("Salat"), pool.GetName(0));
    pool.NewFilter();
    EXPECT_EQ(0, pool.Keep(name));
    EXPECT_EQ(1, pool.m_temporary) << "the new filter is not kept";
    // The refused filter is still temporary, so leaving removes it and each round starts again
    // with "Salat" alone.
    pool.Leave();
  }
  EXPECT_EQ(1, pool.GetCount());
}
