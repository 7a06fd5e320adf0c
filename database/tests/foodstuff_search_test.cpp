/*
 * Runs the food search from its inputs (words, kinds, a space of foods, nutrient and flag
 * conditions) to the list of hits, and checks some of its steps on their own: condition values,
 * flag modes, the version rule, the query text and the captions. The tests that search put rows
 * into the short table with AddShortRow, fill a Search and compare what Run copies out of the
 * result list. The progress test also swaps the global presenter and has to put the previous one
 * back.
 */
#include "nutrients/foodstuff_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "brunok/food_search.h"
#include "common/allergy/al_flags.h"
#include "common/filter/allergen_part.h"
#include "common/filter/compare_value.h"
#include "common/filter/result_list_entry.h"
#include "framework/ansi_literal.h"
#include "kulbra/kulbra.h"
#include "nutrient_fixture.h"
#include "nutrients/nutrient_cache.h"
#include "progress/progress.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "search_fixture.h"
#include "win/interaction.h"

using nutrient_fixture::FoodKey;
using nutrient_fixture::Recipe;

using search_test::AddShortRow;

namespace {

// Passed as the window, this runs the search without a progress bar; the stop test relies on the
// difference.
constexpr HWND kNoWindow = static_cast<HWND>(-1);

// Both bounds belong to the range, as the cases 0 to 0 and 7 to 7 need. An upper bound of 1e300
// leaves the range open.
CKLFCompareValue Condition(const char* code, const char* per, double lower, double upper) {
  CKLFCompareValue condition;
  condition.SetNutrient(code);
  condition.SetReference(per);
  condition.m_lower = lower;
  condition.m_upper = upper;
  return condition;
}

struct Hit {
  std::string key, name;
  std::vector<double> values;
  LONG mark = 0;
};

// The inputs of one search with defaults that restrict nothing. The cases below show the types: 1
// forgives a wrong letter, 2 finds a word anywhere, 3 at the end of the name and 4 at its
// beginning. The flags and space_key are borrowed pointers, so what they point to must live until
// Run returns.
struct Search {
  std::vector<std::string> words;
  LONG type = 2;
  std::vector<CKLFCompareValue> conditions;
  std::vector<const CKLFAllergenPart*> flags;
  std::vector<CFK> space;
  const CFK* space_key = nullptr;
  LONG restricted = 0;
  const LONG* kinds = nullptr;
  HWND window = kNoWindow;

  std::vector<Hit> Run() {
    CPointerArray word_list, condition_list, flag_list, space_list, results;
    std::vector<CString> texts(words.begin(), words.end());
    // The list keeps the addresses of these strings, so the vector is complete before the first
    // Add and must not grow afterwards.
    for (CString& text : texts) word_list.Add(&text);
    for (CKLFCompareValue& c : conditions) condition_list.Add(&c);
    for (const CKLFAllergenPart* f : flags) flag_list.Add(const_cast<CKLFAllergenPart*>(f));
    // Sized in advance for the same reason: space_list points into this vector. Only the key of an
    // entry is set here, no amount.
    std::vector<FoodAmountEntry> entries(space.size());
    for (std::size_t i = 0; i < space.size(); ++i) {
      entries[i].key = space[i];
      space_list.Add(&entries[i]);
    }
    EXPECT_EQ(0, KLFoodstuffFilter(window, &space_list, kinds, &word_list, &condition_list, &flag_list, space_key, type,
                                   restricted, space.empty() ? 0 : 1, &results));
    std::vector<Hit> hits;
    for (int i = 0; i < results.GetCount(); ++i) {
      auto* entry = static_cast<CKLFResultListEntry*>(results.GetAt(i));
      // Empty slots of the result list are passed over and do not count as hits.
      if (!entry) continue;
      Hit hit{entry->m_key.RawText(), entry->m_name.c_str(), {}, entry->m_mark};
      for (LONG v = 0; v < entry->m_value_count; ++v) hit.values.push_back(entry->m_values[v]);
      hits.push_back(hit);
      // Name, key, mark and values are copied into the hit before the entry is released. The list
      // is emptied after the loop, which still reads its slots by index.
      Kulbra_Remove_RLE(entry);
    }
    KulbraParleRemoveAll(&results);
    return hits;
  }
};

// Sorting makes the comparison independent of the order of the hits. The order is by byte value,
// so an ANSI "Äpfel" comes after "Birne". Every name ends with a semicolon, and no hits give an
// empty string.
std::string Names(const std::vector<Hit>& hits) {
  std::vector<std::string> names;
  for (const Hit& hit : hits) names.push_back(hit.name);
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += name + ";";
  return joined;
}

class FoodstuffSearch : public search_test::SearchTest {};

}  // namespace

TEST(FilterConditions, ConditionValuesByTheirPerCode) {
  struct Case {
    const char* per;
    double a, b;
    BOOL formed;
    // With "*" and "GP" the value is a * b / 100: 10000 * 150 / 100 = 15000 and 80 * 125 / 100 =
    // 100. An empty code gives a unchanged, and "GJ" divides a by b. Where b is 0, "GP" and "GJ"
    // form no value, and the output is then not checked.
    double value;
  } const cases[] = {
      {"*", 10000, 150, 1, 15000}, {"", 250, 0, 1, 250},   {"GP", 80, 0, 0, 0},
      {"GP", 80, 125, 1, 100},     {"GJ", 10000, 0, 0, 0}, {"GJ", 10000, 1450, 1, 10000 / 1450.0},
  };
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(c.formed, ConditionValue(Condition("ZE", c.per, 0, 1), c.a, c.b, value)) << c.per << " " << c.b;
    if (c.formed) {
      EXPECT_DOUBLE_EQ(c.value, value) << c.per;
    }
  }
}

TEST(FilterConditions, FlagConditionsByMode) {
  CAlFlags none;
  CAlFlags nuts;
  nuts.m_contains[1] |= 0x100;
  CAlFlags traces;
  traces.m_traces[1] |= 0x100;
  // A part whose mode is left alone means "free of"; only with_nuts is switched to containing.
  // Because free_of_nuts sets the bit in both words, a food with mere traces fails it as well.
  CKLFAllergenPart free_of_nuts, with_nuts;
  free_of_nuts.m_flags.m_contains[1] |= 0x100;
  free_of_nuts.m_flags.m_traces[1] |= 0x100;
  with_nuts.m_flags.m_contains[1] |= 0x100;
  with_nuts.m_mode = CKLFAllergenPart::kContaining;
  struct Case {
    const char* what;
    const CKLFAllergenPart& condition;
    const CAlFlags& food;
    BOOL holds;
  } const cases[] = {
      {"free of, food without flags", free_of_nuts, none, 1},
      {"containing, food without flags", with_nuts, none, 0},
      {"free of, food with them", free_of_nuts, nuts, 0},
      {"free of, food with their traces", free_of_nuts, traces, 0},
      {"containing, food with them", with_nuts, nuts, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.holds, FlagConditionHolds(c.condition, c.food)) << c.what;
}

TEST_F(FoodstuffSearch, VersionTestRefusesVersionOneInASpaceAndKeepsVersionThreeWithout) {
  struct Case {
    char type;
    SHORT version;
    bool blank;
    BOOL in_space, without_space;
  } const cases[] = {
      {'B', 1, false, 0, 0}, {'B', 3, false, 1, 1}, {'B', 0, true, 1, 1},
      {'B', 2, false, 1, 0}, {'R', 1, false, 0, 1}, {'X', 2, false, 1, 1},
  };
  CBlsKurzRec record;
  for (const Case& c : cases) {
    record.FKType = CString(c.type);
    record.Version = c.version;
    record.VersionBlank = c.blank;
    EXPECT_EQ(c.in_space, PassesVersionTest(record, 1)) << c.type << c.version;
    EXPECT_EQ(c.without_space, PassesVersionTest(record, 0)) << c.type << c.version;
  }
}

TEST_F(FoodstuffSearch, NutrientAndFlagConditionsDecideTheHitsAndTheirValues) {
  ASSERT_TRUE(AddShortRow('B', "B101001", "Weizenmehl"));
  ASSERT_TRUE(AddShortRow('B', "S101001", "Zucker"));
  ASSERT_TRUE(AddShortRow('R', "0100003", "Mehlbrei", 0, true));
  ASSERT_TRUE(AddShortRow('R', "0100001", "Zuckerteig", 0, true));
  CBlsKurzRec water(1);
  ASSERT_TRUE(water.FindKey5("B", "LS", "N", "1", "01001"));
  // Outside a space a B food of version 3 passes the version rule. The first case must come out
  // empty because water's energy is 0, not because its version was refused.
  water.Version = 3;
  ASSERT_TRUE(water.Modify());

  struct Case {
    const char* what;
    std::vector<std::string> words;
    std::vector<CKLFCompareValue> conditions;
    const char* names;
    std::vector<double> first_values;
  };
  // Weizenmehl also contains "mehl", but its ZE of 10000 lies outside 4000 to 6000, so only the
  // recipe with 5000 remains. A nutrient as the per-code divides: the 7 means seven times as much
  // ZK as ZE.
  const Case cases[] = {
      {"protein per energy fails where the energy is 0", {"wasser"}, {Condition("ZE", "GJ", 0, 1e300)}, "", {}},
      {"protein 0 to 0 with an empty per-code passes without protein",
       {"zucker"},
       {Condition("ZE", "", 0, 0)},
       "Zucker;Zuckerteig;",
       {0}},
      {"a recipe's value comes from its cache entry", {"mehl"}, {Condition("ZE", "", 4000, 6000)}, "Mehlbrei;", {5000}},
      {"a code the code table lacks fails a cache food", {"mehlbrei"}, {Condition("QQQ", "", -1, 1e300)}, "", {}},
      {"per protein", {"weizen"}, {Condition("ZK", "ZE", 7, 7)}, "Weizenmehl;", {7}},
  };
  for (const Case& c : cases) {
    Search search;
    search.words = c.words;
    search.conditions = c.conditions;
    const std::vector<Hit> hits = search.Run();
    EXPECT_EQ(c.names, Names(hits)) << c.what;
    if (!hits.empty() && !c.first_values.empty()) {
      // A hit carries one value per condition. Only the first hit is looked at, which is enough
      // because the two hits of the zucker case both expect 0.
      ASSERT_EQ(c.first_values.size(), hits[0].values.size()) << c.what;
      EXPECT_NEAR(c.first_values[0], hits[0].values[0], 1e-9) << c.what;
    }
  }

  CKLFAllergenPart free_of_nuts, with_nuts;
  free_of_nuts.m_flags.m_contains[1] |= 0x100;
  with_nuts.m_flags.m_contains[1] |= 0x100;
  with_nuts.m_mode = CKLFAllergenPart::kContaining;
  Search flags_free;
  flags_free.words = {"zucker"};
  flags_free.flags = {&free_of_nuts};
  EXPECT_EQ("Zucker;Zuckerteig;", Names(flags_free.Run()));
  // The copy keeps the word and replaces only the flags, so the mode alone turns two hits into
  // none.
  Search flags_with = flags_free;
  flags_with.flags = {&with_nuts};
  EXPECT_EQ("", Names(flags_with.Run()));
}

TEST_F(FoodstuffSearch, PerAmountInARecipeSpaceIsTheIngredientsShare) {
  ASSERT_TRUE(AddShortRow('B', "B101001", "Weizenmehl"));
  // Run gives the space entry no amount, so the flour's 150 has to be found through the recipe
  // named by space_key. With 10000 per 100 the expected value is 150 * 10000 / 100 = 15000.
  const CFK recipe = Recipe(2, "0100003");
  Search search;
  search.space = {FoodKey(2, "B101001")};
  search.space_key = &recipe;
  search.conditions = {Condition("ZE", "*", 0, 1e300)};
  const std::vector<Hit> hits = search.Run();
  ASSERT_EQ(1u, hits.size());
  EXPECT_DOUBLE_EQ(150 * 10000 * 0.01, hits[0].values[0]);
}

TEST_F(FoodstuffSearch, TheRestrictedSpaceKeepsOnlyMarkedFoodTableFoods) {
  CAlFlags marked;
  marked.m_contains[3] |= 0x4000000;
  // The food table stores flags as text, so the text has to be renewed from the bits before it is
  // written for Zucker.
  marked.UpdateTexts();
  nutrient_fixture::WriteFoodTable(nutrient_fixture::Foods(), {}, {{"S101001", marked.m_contains_text.c_str()}});
  ASSERT_TRUE(AddShortRow('B', "B101001", "Weizenmehl"));
  ASSERT_TRUE(AddShortRow('B', "S101001", "Zucker"));
  ASSERT_TRUE(AddShortRow('R', "0100001", "Zuckerteig", 0, true));
  ASSERT_TRUE(AddShortRow('X', "2000001", "Eiweisspulver", 0, true));
  for (const char* type : {"B", "R", "X"}) {
    CProviderRec provider(1);
    provider.FKType = type;
    provider.FKProvider = type[0] == 'B' ? "LS" : "A0";
    ASSERT_TRUE(provider.Insert());
  }

  Search restricted;
  restricted.restricted = 1;
  EXPECT_EQ("Zucker;", Names(restricted.Run())) << "the scan of the whole table";
  // All four names contain an "e", so the query alone would find every one of them and the mark
  // decides.
  restricted.words = {"e"};
  EXPECT_EQ("Zucker;", Names(restricted.Run())) << "the hits of a query";

  Search open;
  open.words = {"zucker"};
  const std::vector<Hit> hits = open.Run();
  ASSERT_EQ(2u, hits.size());
  // An unrestricted search still reports the mark but does not filter by it: Zucker comes back
  // with 1, Zuckerteig with 0.
  for (const Hit& hit : hits) EXPECT_EQ(hit.name == "Zucker" ? 1 : 0, hit.mark) << hit.name;
  Search nothing;
  EXPECT_EQ("", Names(nothing.Run())) << "no words, kinds, space or conditions";
}

TEST_F(FoodstuffSearch, WordsKindsAndSpacesFindTheirFoods) {
  const char* long_name = "Gemuesesuppe mit sehr vielen Zutaten aus dem eigenen Garten und Kraeutern";
  const struct {
    char type;
    const char* code;
    const char* name;
  } rows[] = {
      {'B', "E101001", "Eier, roh"},       {'B', "E101002", "Ei gekocht"},    {'B', "E101003", "Eis Vanille"},
      {'B', "E101004", "Eintopf"},         {'B', "E101005", "Rührei"_ansi},   {'B', "E101008", "Entenei"},
      {'B', "E101006", "Hirsebrei"},       {'B', "E101007", "Zuckerfrei"},    {'B', "F101001", "Sahne 50% Fett"},
      {'B', "F101002", "Sahne 505 Fett"},  {'B', "F101003", "a_b Mix"},       {'B', "F101004", "axb Mix"},
      {'B', "A101001", "Äpfel, roh"_ansi}, {'B', "B101001", "Birne"},         {'B', "O101001", "O'Neil Brot"},
      {'B', "G101001", long_name},         {'B', "K101001", "Kartoffelbrei"}, {'B', "K101002", "Kartoffel"},
  };
  for (const auto& row : rows) ASSERT_TRUE(AddShortRow(row.type, row.code, row.name)) << row.code;
  // The index stands for the first character of the code: 10 is A and 11 is B, as the query text
  // test below shows.
  LONG kinds_ab[37] = {};
  kinds_ab[10] = kinds_ab[11] = 1;
  struct Case {
    const char* what;
    std::vector<std::string> words;
    LONG type;
    const LONG* kinds;
    const char* names;
  };
  // The word has 65 characters and occurs in no name as a whole. It can match only if the search
  // drops everything after the 60th.
  const std::string cut = std::string(long_name).substr(0, 60) + "XYZZY";
  // The cases keep a bare pointer to this text, so it needs a variable that outlives the array.
  const std::string long_hit = std::string(long_name) + ";";
  // The word "ei" has rules of its own. Anywhere, it finds Rührei but not Eis, Eintopf, Hirsebrei
  // or Zuckerfrei; at the end, Rührei drops out too because of its r. The rows "Sahne 505 Fett"
  // and "axb Mix" are there to be hit if a percent sign or an underscore acted as a wildcard.
  const Case cases[] = {
      {"Ei anywhere", {"ei"}, 2, nullptr, "Ei gekocht;Eier, roh;Entenei;Rührei;"_ansi},
      {"Ei at the end, not after r, b or l", {"Ei"}, 3, nullptr, "Entenei;"},
      {"Ei at the beginning", {"ei"}, 4, nullptr, "Ei gekocht;Eier, roh;"},
      {"two words at the end", {"brei", "ffelbrei"}, 3, nullptr, "Kartoffelbrei;"},
      {"kinds A and B with a word", {"e"}, 2, kinds_ab, "Birne;Äpfel, roh;"_ansi},
      {"a quote is part of the word", {"o'neil"}, 2, nullptr, "O'Neil Brot;"},
      {"a percent sign is literal", {"50%"}, 2, nullptr, "Sahne 50% Fett;"},
      {"an underscore is literal", {"a_b"}, 2, nullptr, "a_b Mix;"},
      {"umlauts fold their case", {"äpfel"_ansi}, 4, nullptr, "Äpfel, roh;"_ansi},
      {"a tolerant search forgives one letter", {"Bimne"}, 1, nullptr, "Birne;"},
      {"a word is cut to 60 characters", {cut}, 2, nullptr, long_hit.c_str()},
  };
  for (const Case& c : cases) {
    Search search;
    search.words = c.words;
    search.type = c.type;
    search.kinds = c.kinds;
    EXPECT_EQ(c.names, Names(search.Run())) << c.what;
  }

  Search space;
  // Many other rows contain an "i", Hirsebrei for one, so the two names show that the space cuts
  // down the query's hits.
  space.space = {FoodKey(2, "B101001"), FoodKey(2, "E101001")};
  space.words = {"i"};
  EXPECT_EQ("Birne;Eier, roh;", Names(space.Run())) << "hits outside the space are dropped";
  space.words.clear();
  // Every kind of ARTEN flagged and no words: the space's own foods are the candidates.
  CArtenRec kinds(1);
  kinds.FKType = "B";
  kinds.FKProvider = "LS";
  // B and E are the first letters of the two codes in the space, so both foods belong to a kind
  // listed in ARTEN.
  for (const char* art : {"B", "E"}) {
    kinds.Art = art;
    kinds.Name = art;
    ASSERT_TRUE(kinds.Insert());
  }
  const std::vector<Hit> own = space.Run();
  EXPECT_EQ("Birne;Eier, roh;", Names(own));
  for (const Hit& hit : own) EXPECT_EQ(1, hit.mark) << hit.name;
}

TEST(SearchQueryText, TheWordsAreBoundAndTheTableNamedByItsAlias) {
  LONG kinds[37] = {};
  kinds[10] = kinds[11] = 1;
  // At the beginning of a name "ei" brings two exclusions, "eis%" and "ein%", so two words need
  // four bound values, numbered in the order of the list. The quote in "x'y" stays single because
  // the word is bound and never becomes part of the SQL text.
  const SearchQuery query = BuildSearchQuery(KindsText(kinds), {"x'y", "ei"}, 4);
  EXPECT_EQ(
      "SELECT FKType, FKProvider, Art, Gruppe, Ident, Version, ST FROM ':TEMPDATEN:BLSKURZ.DB' WHERE ((Art = 'A') OR "
      "(Art = 'B')) AND (ST LIKE ?1 ESCAPE '\\' AND (ST LIKE ?2 ESCAPE '\\' AND NOT ST LIKE ?3 ESCAPE '\\' AND NOT ST "
      "LIKE ?4 ESCAPE '\\'))",
      query.sql);
  EXPECT_EQ((std::vector<std::string>{"x'y%", "ei%", "eis%", "ein%"}), query.values);
  // With neither kinds nor words there is no condition to build, and has_clause tells the caller
  // so.
  EXPECT_FALSE(BuildSearchQuery("", {}, 2).has_clause);
}

TEST(SearchQueryText, SpaceCaptionsByKeyType) {
  CFK recipe;
  recipe.SetFromText("0100001", 'b');
  // A null key stands for the whole food database; a recipe key is named by its number.
  EXPECT_EQ("die Lebensmitteldatenbank", std::string(SpaceCaption(nullptr).c_str()));
  EXPECT_EQ("das Rezept Nr. 0100001", std::string(SpaceCaption(&recipe).c_str()));
}

namespace {

// Stops the work at the third move of the bar.
class StopAtThirdMove : public progress::Presenter {
 public:
  void Open(HWND, HWND, const std::string&, const std::string& title) override { title_ = title; }
  // Returning true asks for the stop. That happens at the fourth call only and later calls return
  // false again, so the search has to act on the one answer. A call with 0 percent would count as
  // a move but is not recorded.
  bool Move(HWND, int percent, const char*) override {
    if (percent > 0) positions.push_back(percent);
    return ++moves_ == 4;
  }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override { closed = true; }
  std::vector<int> positions;
  bool closed = false;

 private:
  int moves_ = 0;
  std::string title_;
};

}  // namespace

TEST_F(FoodstuffSearch, AStopAtTheProgressBarEndsTheSearchWithTheHitsSoFar) {
  {
    // One unit of work holds all 1010 inserts. It is committed and closed with this block, before
    // the search reads the table.
    std::unique_ptr<dbengine::UnitOfWork> unit;
    ASSERT_EQ(0, dbengine::UnitOfWork::Begin({nutrient_fixture::PathOf(103002)}, unit));
    for (int i = 0; i < 1010; ++i) {
      char code[8];
      // "B" and six digits make seven characters, which with the terminator fill the buffer
      // exactly. The codes differ while all the names are the same.
      std::snprintf(code, sizeof code, "B%06d", i);
      ASSERT_TRUE(AddShortRow('B', code, "Brot"));
    }
    ASSERT_EQ(0, unit->Commit());
  }
  StopAtThirdMove bar;
  progress::Presenter* previous = progress::SetPresenter(&bar);
  Search search;
  search.words = {"brot"};
  // Any window but kNoWindow brings up the bar; no real window is needed because the presenter
  // ignores it.
  search.window = 1;
  const std::size_t found = search.Run().size();
  // The presenter is a local object, so the previous one is restored directly after the run, ahead
  // of the checks.
  progress::SetPresenter(previous);
  // 1010 candidates: the bar starts at 100 - 1010 / 11 = 9 and moves on every eleventh, from the first;
  // the stop at the fourth setting leaves the 22 candidates before it.
  EXPECT_EQ((std::vector<int>{9, 10, 11, 12}), bar.positions);
  // The 9 is the opening setting. 10, 11 and 12 follow at candidates 1, 12 and 23, so the stop at
  // the 23rd leaves 22 hits.
  EXPECT_EQ(22u, found);
  EXPECT_TRUE(bar.closed);

  StopAtThirdMove no_bar;
  progress::SetPresenter(&no_bar);
  search.window = kNoWindow;
  // The same search without a window finds all 1010, which shows that the 22 came from the stop.
  EXPECT_EQ(1010u, search.Run().size());
  progress::SetPresenter(previous);
  EXPECT_TRUE(no_bar.positions.empty());
}

// The fat's share of the energy, as the best-nutrient list asks for it: both in kilojoules, the fat's
// from its milligrams by the energy setting. An own food's energy is the one given for it, else the sum of
// its contributions: one with fat alone has all its energy from fat, one given 1000 kJ besides a tenth.
TEST_F(FoodstuffSearch, TheFatShareOfTheEnergyComparesKilojoulesWithKilojoules) {
  // At 37 kJ per gram, 2703 mg of fat give about 100 kJ, a tenth of the 1000 kJ, and 13514 mg give
  // about 500 kJ, one half.
  nutrient_fixture::WriteFoodTable({{"B101001", "Fettarm", {{"ZF", 2703}, {"GJ", 1000}}, "100"},
                                    {"B101002", "Fettreich", {{"ZF", 13514}, {"GJ", 1000}}, "100"}});
  nutrient_fixture::Writer w(2);
  w.Recipe("0100010", "Fettarmbrei", 100, 100);
  w.Ingredient("0100010", 1, 'B', "B101001", 100);
  // No GJ is given here, so the contributions are added up: about 100 kJ from fat, 10 g * 17 = 170
  // from ZE and 40 g * 17 = 680 from ZK. The share is 100 / 950, the 0.1 / 0.95 expected below.
  w.OwnFood("2000051", "Fettarmmix", 100, {{"ZF", "2,703 g"}, {"ZE", "10 g"}, {"ZK", "40 g"}});
  w.OwnFood("2000052", "Fettarmnur", 100, {{"ZF", "2,703 g"}, {"GJ", "1000 kJ"}});
  w.OwnFood("2000053", "Fettnur", 100, {{"ZF", "2,703 g"}});
  ASSERT_TRUE(w.ok());
  ASSERT_TRUE(AddShortRow('B', "B101001", "Fettarm"));
  ASSERT_TRUE(AddShortRow('B', "B101002", "Fettreich"));
  ASSERT_TRUE(AddShortRow('R', "0100010", "Fettarmbrei", 0, true));
  ASSERT_TRUE(AddShortRow('X', "2000051", "Fettarmmix", 0, true));
  ASSERT_TRUE(AddShortRow('X', "2000052", "Fettarmnur", 0, true));
  ASSERT_TRUE(AddShortRow('X', "2000053", "Fettnur", 0, true));

  struct Case {
    const char* what;
    double lower;
    std::map<std::string, double> shares;
  };
  const Case cases[] = {
      {"every share",
       0,
       {{"Fettarm", 0.1},
        {"Fettarmbrei", 0.1},
        {"Fettarmmix", 0.1 / 0.95},
        {"Fettarmnur", 0.1},
        {"Fettnur", 1},
        {"Fettreich", 0.5}}},
      {"at least 0.3", 0.3, {{"Fettnur", 1}, {"Fettreich", 0.5}}},
  };
  for (const Case& c : cases) {
    Search search;
    search.words = {"fett"};
    search.conditions = {Condition("GBF", "GJ", c.lower, 1e300)};
    std::map<std::string, double> shares;
    for (const Hit& hit : search.Run()) shares[hit.name] = hit.values.at(0);
    // The sizes are compared first so that an unexpected hit fails too; the loop below looks only
    // at the expected names. Its tolerance of 1e-4 covers the rounded milligrams.
    ASSERT_EQ(c.shares.size(), shares.size()) << c.what;
    for (const auto& [name, share] : c.shares) EXPECT_NEAR(share, shares[name], 1e-4) << c.what << " " << name;
  }

  // The list's own search: the foods eaten as the space, no words.
  Search eaten;
  eaten.type = 0;
  eaten.space = {nutrient_fixture::FoodKey(2, "B101001"), nutrient_fixture::FoodKey(2, "B101002"),
                 nutrient_fixture::Recipe(2, "0100010")};
  // Every condition must hold. The ZF range from 0 upwards excludes none of the three foods; the
  // share of at least 0.3 drops Fettarm and the recipe made from it, both at 0.1, and keeps
  // Fettreich at 0.5.
  eaten.conditions = {Condition("ZF", "*", 0, 1e300), Condition("GBF", "GJ", 0.3, 1e300)};
  EXPECT_EQ("Fettreich;", Names(eaten.Run()));
}
