/*
 * Pins down how allergen flags are stored, converted, merged and turned into text. A flag set has
 * four words for contained allergens and four for traces; the low bit 1, 2, 4 or 8 of a constant
 * selects the word and also stays set in it, and the traces state sets an allergen in both. Many
 * tests build a set with WithStates, run one operation and read the result back with StatesOf as
 * one state per row. Literal constants and row numbers are expectations, so a change to the table
 * has to be repeated here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/allergy/al_flags.h"
#include "common/allergy/allergen_groups.h"
#include "common/allergy/allergen_table.h"
#include "common/filter/allergen_part.h"

namespace {

// A row index into the table, not an allergen constant; the constant of that row is 0x21.
constexpr int kMilk = 6;

std::vector<LONG> StatesOf(const CAlFlags& flags) {
  // Prefilled with -1 so that a row GetStates fails to write shows up in a comparison.
  std::vector<LONG> states(kAllergenRowCount, -1);
  flags.GetStates(states.data(), kAllergenRowCount);
  return states;
}

CAlFlags WithStates(std::initializer_list<std::pair<int, LONG>> rows) {
  // Rows not named are free, and a row named twice takes its last state. Tests that compare texts
  // call UpdateTexts on the result themselves.
  std::vector<LONG> states(kAllergenRowCount, kAllergenFree);
  for (auto [row, state] : rows) states[row] = state;
  CAlFlags flags;
  flags.SetStates(states.data(), kAllergenRowCount);
  return flags;
}

std::vector<DWORD> Members(const CAllergenEntry& entry) { return {entry.m_members.begin(), entry.m_members.end()}; }

std::vector<DWORD> ConstantsOfRows(std::initializer_list<int> rows) {
  std::vector<DWORD> constants;
  for (int row : rows) constants.push_back(AllergenRows()[row].allergen);
  return constants;
}

}  // namespace

TEST(AllergenTable, TheEmptySetAndGlutenAloneHaveTheirKnownTexts) {
  CAlFlags flags;
  // A new set already carries the texts of the empty set, without a call to UpdateTexts.
  EXPECT_EQ(CString("100008000001000080000000"), flags.m_contains_text);
  EXPECT_EQ(CString("100008000001000080000000"), flags.m_traces_text);
  flags = WithStates({{0, kAllergenContained}});
  // The assignment above copies the words and leaves the old texts, so the texts have to be
  // rebuilt before they can be compared.
  flags.UpdateTexts();
  EXPECT_EQ(CString("A00008000001000080000000"), flags.m_contains_text);
  EXPECT_EQ(CString("100008000001000080000000"), flags.m_traces_text);
}

TEST(AllergenTable, EveryRowAndStateSurvivesTheStatesAndTheTexts) {
  for (int row = 0; row < kAllergenRowCount; ++row) {
    for (LONG state : {kAllergenFree, kAllergenContained, kAllergenTraces}) {
      CAlFlags flags = WithStates({{row, state}});
      flags.UpdateTexts();
      // read receives nothing but the two texts, so equal states show that the texts alone carry
      // the whole set.
      CAlFlags read;
      read.m_contains_text = flags.m_contains_text;
      read.m_traces_text = flags.m_traces_text;
      read.SetFromTexts();
      std::vector<LONG> expected(kAllergenRowCount, kAllergenFree);
      if (row != 33) expected[row] = state;  // the separator row is never set
      EXPECT_EQ(expected, StatesOf(read)) << "row " << row << " state " << state;
      // Going back from states to words must give the very bits the set began with, selector bits
      // included.
      CAlFlags again;
      again.SetStates(StatesOf(read).data(), kAllergenRowCount);
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(flags.m_contains[k], again.m_contains[k]) << row;
        EXPECT_EQ(flags.m_traces[k], again.m_traces[k]) << row;
      }
    }
  }
  // The separator's constant is 0 and selects no word, so setting its row leaves the text of the
  // empty set.
  CAlFlags separator = WithStates({{33, kAllergenContained}});
  separator.UpdateTexts();
  EXPECT_EQ(CAlFlags().m_contains_text, separator.m_contains_text);
}

TEST(AllergenTable, ATracesBitWithoutItsContainsBitReadsFree) {
  CAlFlags flags;
  // Sets milk in the traces word alone. A state needs the contains bit before traces count, while
  // HasTraces looks at the traces word by itself, so the two give different answers for this set.
  flags.m_traces[0] |= AllergenRows()[kMilk].allergen;
  EXPECT_EQ(kAllergenFree, StatesOf(flags)[kMilk]);
  EXPECT_EQ(0, flags.Contains(AllergenRows()[kMilk].allergen));
  EXPECT_EQ(1, flags.HasTraces(AllergenRows()[kMilk].allergen));
  CAlFlags kept;
  kept.SetStates(StatesOf(flags).data(), kAllergenRowCount);
  EXPECT_EQ(1u, kept.m_traces[0]) << "SetStates drops a traces-only bit";
}

TEST(AllergenTable, RowsCarryTheirConstantsNamesAndCompletedTexts) {
  const auto rows = AllergenRows();
  ASSERT_EQ(54u, rows.size());
  struct Case {
    int row;
    DWORD allergen;
    const char* name;
    const char* when_set;
    const char* when_free;
    LONG help_code;
    LONG picture;
  };
  // The octal escape 374 is the Latin-1 u umlaut. An octal escape ends after three digits, whereas
  // a hex escape would swallow the c that follows. The separator row has no allergen and a single
  // space as its free text, and row 53 shows that the texts for set and free can differ.
  const Case cases[] = {
      {0, 0x11, "Glutenh. Getreide", "Glutenh. Getreide", "Glutenh. Getreide", 30250, 142},
      {1, 0x80002, "Krebstiere", "Krebstiere", "Krebstiere", 31110, 143},
      {7, 0x100002, "Schalenfr\374chte", "Schalenfr\374chte", "Schalenfr\374chte", 31110, 146},
      {33, 0, "", "", " ", -1, -1},
      {40, 0x14, "Pistazie", "Pistazie", "Pistazie", 31090, 146},
      {41, 0x24, "Macadamianuss", "Macadamianuss", "Macadamianuss", 31090, 146},
      {53, 0x10002, "Vegan", "Nicht vegan", "Vegan", 31220, -1},
  };
  for (const Case& c : cases) {
    const AllergenRow& row = rows[c.row];
    EXPECT_EQ(c.allergen, row.allergen) << c.row;
    EXPECT_EQ(CString(c.name), row.name) << c.row;
    EXPECT_EQ(CString(c.when_set), row.text_when_set) << c.row;
    EXPECT_EQ(CString(c.when_free), row.text_when_free) << c.row;
    EXPECT_EQ(c.help_code, row.help_code) << c.row;
    EXPECT_EQ(c.picture, row.picture) << c.row;
  }
  CompleteAllergenNames();
  EXPECT_EQ(CString("Nicht lakto-vegetabil"), rows[52].text_when_set) << "completing again keeps own texts";
  // The third word holds only the last two nuts: a set that loses it loses them.
  CAlFlags nuts = WithStates({{40, kAllergenContained}, {41, kAllergenTraces}});
  // 0x34 is the selector 4 with 0x10 for the contained nut and 0x20 for the traced one; the traces
  // word has just 4 and 0x20.
  EXPECT_EQ(0x34u, nuts.m_contains[2]);
  EXPECT_EQ(0x24u, nuts.m_traces[2]);
  // Leaves the bare selector. Row 41 turns free as well, although its traces bit is still set.
  nuts.m_contains[2] = 4;
  EXPECT_EQ(kAllergenFree, StatesOf(nuts)[40]);
  EXPECT_EQ(kAllergenFree, StatesOf(nuts)[41]);
}

TEST(AllergenTable, SetFromTextsReadsAtMostTheFirstTwentyFourCharacters) {
  CAlFlags flags = WithStates({{0, kAllergenTraces}, {40, kAllergenContained}, {50, kAllergenContained}});
  flags.UpdateTexts();
  CAlFlags longer;
  // The 24 characters of the set plus 6 more give 30. The surplus must neither change the words
  // nor be cut from the text.
  longer.m_contains_text = flags.m_contains_text + "zzzzzz";
  longer.m_traces_text = flags.m_traces_text + "123456";
  ASSERT_EQ(30, longer.m_contains_text.GetLength());
  longer.SetFromTexts();
  EXPECT_EQ(StatesOf(flags), StatesOf(longer));
  EXPECT_EQ(flags.m_contains[2], longer.m_contains_snapshot[2]) << "the words pass through the snapshots";
  EXPECT_EQ(CString(flags.m_contains_text + "zzzzzz"), longer.m_contains_text) << "the texts stay";

  // Starts from a filled set, so the check shows that empty texts reset the words to the bare
  // selectors 1, 2, 4 and 8 instead of leaving old allergens in them.
  CAlFlags empty = flags;
  empty.m_contains_text.Empty();
  empty.m_traces_text.Empty();
  empty.SetFromTexts();
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(1u << k, empty.m_contains[k]);
    EXPECT_EQ(1u << k, empty.m_traces[k]);
  }
}

TEST(AllergenTable, AssignmentCopiesTheWordsButNotTheTexts) {
  CAlFlags source = WithStates({{kMilk, kAllergenContained}});
  source.m_contains[3] = 0;  // selector bit lost by a caller
  CAlFlags target;
  const CString old_text = target.m_contains_text;
  target = source;
  // 0x21 is the selector 1 plus milk's bit 0x20. In the last word the assignment has put back the
  // selector 8 that the source had lost.
  EXPECT_EQ(0x21u, target.m_contains[0]);
  EXPECT_EQ(8u, target.m_contains[3]);
  EXPECT_EQ(old_text, target.m_contains_text);
  target.UpdateTexts();
  EXPECT_NE(old_text, target.m_contains_text);
}

TEST(AllergenTable, DietFormGroupsAndUmbrellasHoldTheirMembers) {
  const auto& groups = DietFormGroups();
  struct Case {
    LONG number, sort_key, help_code;
    const char* text;
    std::vector<DWORD> members;
  };
  // Rows 0 to 50 without the separator make 50 allergens, the size checked further down; the rows
  // from 51 on do not belong to the group.
  std::vector<int> every_allergen;
  for (int row = 0; row < 51; ++row)
    if (row != 33) every_allergen.push_back(row);
  // Entries hold their members in ascending unsigned order, while the cases name rows in row
  // order. The two differ: row 1 has 0x80002 and row 40 has 0x14.
  auto sorted = [](std::vector<DWORD> constants) {
    std::sort(constants.begin(), constants.end());
    return constants;
  };
  std::vector<DWORD> all;
  for (int row : every_allergen) all.push_back(AllergenRows()[row].allergen);
  const Case cases[] = {
      {1, 10, 30999, "Pseudoallergenarme Kost", sorted(ConstantsOfRows({0, 2, 3, 7, 11, 14, 15, 16, 17, 29, 34, 44}))},
      {2, 20, 31040, "Allergenfreie Kost", sorted(all)},
      {3, 30, 31090, "Birkenpollenassoziierte Allergie",
       sorted(ConstantsOfRows({4, 5, 7, 8, 18, 19, 20, 21, 22, 23, 24, 34, 35, 36, 39, 42, 43, 44, 46, 47, 49}))},
      {4, 40, 31100, "Beifusspollenassoziierte Allergie",
       sorted(ConstantsOfRows({4, 5, 8, 9, 11, 23, 24, 44, 46, 47, 48}))},
      {5, 50, 31110, "Latexallergiker",
       sorted(ConstantsOfRows({3, 7, 8, 13, 18, 20, 21, 23, 24, 36, 42, 44, 45, 46, 47, 50}))},
      {6, 60, 31120, "Allergiker mit Neurodermitis",
       sorted(ConstantsOfRows({0, 2, 3, 4, 5, 6, 8, 11, 18, 24, 25, 27, 28, 44, 47, 49}))},
      {7, 70, 31140, "Nahrungsmittelallergien",
       sorted(ConstantsOfRows({2, 3, 4, 5, 6, 7, 8, 18, 19, 20, 23, 34, 35, 36, 44, 45}))},
  };
  // cases is indexed by position, so it needs an entry for each of the kDietFormGroupCount groups,
  // in the same order.
  for (int i = 0; i < kDietFormGroupCount; ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(c.number, groups[i].m_number);
    EXPECT_EQ(c.sort_key, groups[i].m_sort_key);
    EXPECT_EQ(c.help_code, groups[i].m_help_code);
    EXPECT_EQ(CString(c.text), groups[i].m_text);
    EXPECT_EQ(c.members, Members(groups[i])) << c.text;
  }
  EXPECT_EQ(50, groups[1].m_members.GetSize());
  EXPECT_GE(groups[6].FindMember(AllergenRows()[kMilk].allergen), 0);
  // 0x61 contains all of milk's bits and is still no member: FindMember matches whole constants
  // and gives -1 when none is equal.
  EXPECT_EQ(-1, groups[6].FindMember(AllergenRows()[kMilk].allergen | 0x40));
  EXPECT_EQ(-1, groups[0].FindMember(AllergenRows()[kMilk].allergen));

  // Row indices in the order of the rows' constants.
  EXPECT_EQ(CString("Glutenh. Getreide"), CerealUmbrella().m_text);
  EXPECT_EQ((std::vector<DWORD>{27, 28, 29, 30, 31, 32}), Members(CerealUmbrella()));
  EXPECT_EQ(CString("Schalenfr\374chte"), NutUmbrella().m_text);
  // Rows 40 and 41 lead because their constants 0x14 and 0x24 are the smallest among the nuts.
  EXPECT_EQ((std::vector<DWORD>{40, 41, 35, 34, 36, 39, 37, 38}), Members(NutUmbrella()));
  EXPECT_EQ(0, NutUmbrella().m_number);
  EXPECT_EQ(-1, NutUmbrella().m_help_code);

  // 0x80000002 would be negative as a signed value and sort to the front; unsigned it has to come
  // last.
  CAllergenEntry entry(9, 90, 5, "Eigene", {0x80000002u, 0x21u, 0x14u});
  EXPECT_EQ((std::vector<DWORD>{0x14u, 0x21u, 0x80000002u}), Members(entry)) << "unsigned order";
  EXPECT_EQ(1, CompareAllergenConstants(0x80000002u, 0x21u));
  EXPECT_EQ(-1, CompareAllergenConstants(0x21u, 0x80000002u));
  EXPECT_EQ(0, CompareAllergenConstants(7, 7));
}

TEST(AllergenMixtures, OneAllergenMergesContainedOverTraces) {
  struct Case {
    LONG ingredient, mixture, merged;
  };
  // Contained beats traces and traces beat free, whichever side brings them. The ingredient is
  // const, so the result goes into the mixture.
  const Case cases[] = {
      {kAllergenContained, kAllergenTraces, kAllergenContained},
      {kAllergenTraces, kAllergenContained, kAllergenContained},
      {kAllergenTraces, kAllergenFree, kAllergenTraces},
      {kAllergenTraces, kAllergenTraces, kAllergenTraces},
      {kAllergenContained, kAllergenFree, kAllergenContained},
      {kAllergenFree, kAllergenTraces, kAllergenTraces},
      {kAllergenFree, kAllergenContained, kAllergenContained},
      {kAllergenFree, kAllergenFree, kAllergenFree},
  };
  for (const Case& c : cases) {
    const CAlFlags ingredient = WithStates({{kMilk, c.ingredient}});
    CAlFlags mixture = WithStates({{kMilk, c.mixture}});
    ingredient.MergeIngredient(mixture);
    EXPECT_EQ(c.merged, StatesOf(mixture)[kMilk]) << c.ingredient << " into " << c.mixture;
  }
}

TEST(AllergenMixtures, AFreeIngredientChangesNothing) {
  CAlFlags mixture = WithStates({{0, kAllergenContained}, {kMilk, kAllergenTraces}, {41, kAllergenTraces}});
  mixture.m_traces[1] |= 0x100;  // a traces-only bit travels unchanged
  const CAlFlags before = mixture;
  // Merging must work on the words themselves. A detour through row states would drop the
  // traces-only bit, as SetStates does.
  CAlFlags().MergeIngredient(mixture);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(before.m_contains[k], mixture.m_contains[k]);
    EXPECT_EQ(before.m_traces[k], mixture.m_traces[k]);
  }
}

TEST(AllergenMixtures, ConstantsWithoutSelectorNameNothing) {
  CAlFlags flags = WithStates({{kMilk, kAllergenTraces}});
  // 0x20 is milk's bit without its selector 1, and 0 has neither, so no word is picked and the
  // answer is 0.
  EXPECT_EQ(0, flags.Contains(0x20));
  EXPECT_EQ(0, flags.HasTraces(0));
  // The same incomplete constant clears nothing. With 0x21 the traces bit goes and the contains
  // bit remains, which turns traces into contained.
  flags.ClearTraces(0x20);
  EXPECT_EQ(kAllergenTraces, StatesOf(flags)[kMilk]);
  flags.ClearTraces(0x21);
  EXPECT_EQ(kAllergenContained, StatesOf(flags)[kMilk]);
  EXPECT_EQ(1u, flags.m_traces[0]) << "the selector bit comes back";
}

TEST(AllergenMixtures, TheAllergenTextListsContainedThenTracesUnderGroupHeadings) {
  // The line end is a newline followed by a carriage return, in that order, and the comparison
  // depends on it.
  const std::string contained = "Enthaltene Allergene und Pseudoallergene :\n\r";
  const std::string traces = "Spuren m\366glich :\n\r";
  struct Case {
    const char* what;
    CAlFlags flags;
    std::string text;
  };
  // A cereal or nut is listed in brackets behind its group heading, and only when the heading's
  // own row is set: row 27 without row 0 gives no text, and neither does heading 7 without a nut.
  // Each pass goes by the member's state. With heading 0 and wheat contained but rye as traces,
  // wheat stands in the first list and rye in the second, both under the same heading. Plain rows
  // such as milk need no heading.
  const Case cases[] = {
      {"milk, wheat and rye with the cereal heading",
       WithStates(
           {{0, kAllergenContained}, {kMilk, kAllergenContained}, {27, kAllergenContained}, {28, kAllergenContained}}),
       contained + "Glutenh. Getreide (Weizen, Roggen), Milch\n\r"},
      {"traces only",
       WithStates({{kMilk, kAllergenTraces}, {7, kAllergenTraces}, {35, kAllergenTraces}, {8, kAllergenTraces}}),
       traces + "Milch, Schalenfr\374chte (Haselnuss), Sellerie\n\r"},
      {"no flags", CAlFlags(), ""},
      {"headings without members of the pass's state",
       WithStates({{0, kAllergenContained},
                   {27, kAllergenContained},
                   {28, kAllergenTraces},
                   {7, kAllergenContained},
                   {2, kAllergenTraces}}),
       contained + "Glutenh. Getreide (Weizen)\n\r" + traces + "Glutenh. Getreide (Roggen), Eier\n\r"},
      {"a heading alone", WithStates({{7, kAllergenContained}}), ""},
      {"members without their heading", WithStates({{27, kAllergenContained}, {34, kAllergenTraces}}), ""},
  };
  for (const Case& c : cases) {
    // Old content must be replaced, even where the expected text is empty.
    CString text = "alt";
    c.flags.BuildAllergenText(text);
    EXPECT_EQ(c.text, std::string(text.c_str(), text.GetLength())) << c.what;
  }
}

TEST(AllergenGroups, AMemberMarksItsGroupEntryAndClearingKeepsTheMembers) {
  const auto rows = AllergenRows();
  const DWORD cereals = rows[0].allergen;  // "Glutenh. Getreide"
  const DWORD nuts = rows[7].allergen;     // "Schalenfrüchte"
  struct Case {
    const char* name;
    std::vector<int> member_rows;
    bool cereals_marked;
    bool nuts_marked;
  };
  // Row 41 shows that a member and its group may lie in different words: its constant 0x24 belongs
  // to the third, the nut heading 0x100002 to the second.
  const Case cases[] = {
      {"nothing set", {}, false, false},     {"a cereal", {27}, true, false},       {"a nut", {41}, false, true},
      {"one of each", {32, 34}, true, true}, {"milk alone", {kMilk}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAlFlags flags;
    flags.SetSelectorBits();
    for (int row : c.member_rows) {
      const DWORD allergen = rows[row].allergen;
      // The lowest set bit of a constant is its selector, so the first hit names the word and the
      // search can end there.
      for (int word = 0; word < 4; ++word)
        if (allergen & (1u << word)) {
          flags.m_contains[word] |= allergen;
          break;
        }
    }
    DWORD members[4];
    // Kept from before the marking, since clearing has to lead back to exactly these words, with
    // no heading left and no member lost.
    std::copy(std::begin(flags.m_contains), std::end(flags.m_contains), members);
    MarkAllergenGroups(flags.m_contains);
    // Compared with the whole constant, because the selector bit is set in any case and would make
    // a plain bit test non-zero.
    EXPECT_EQ((flags.m_contains[0] & cereals) == cereals, c.cereals_marked);
    EXPECT_EQ((flags.m_contains[1] & nuts) == nuts, c.nuts_marked);
    ClearAllergenGroups(flags.m_contains);
    EXPECT_TRUE(std::equal(std::begin(members), std::end(members), flags.m_contains));
  }
}

TEST(AllergenGroups, ThePartsLabelSaysWhetherItIsActiveAndHowItTests) {
  CKLFAllergenPart part;
  // Selector bits alone do not count as a filter. The first allergen bit makes the part active,
  // and the mode then picks the wording; a new part tests for rows free of the allergen.
  part.m_flags.SetSelectorBits();
  EXPECT_EQ(part.GetLabel(), CString("Flag Filter"));
  part.m_flags.m_contains[0] |= AllergenRows()[kMilk].allergen;
  EXPECT_EQ(part.GetLabel(), CString("Flag Filter aktiv (Allergen frei)"));
  part.m_mode = CKLFAllergenPart::kContaining;
  EXPECT_EQ(part.GetLabel(), CString("Flag Filter aktiv (Allergen haltig)"));
}
