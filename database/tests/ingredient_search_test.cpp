/*
 * Runs the food searches on the fixture's tables and checks the lists they fill. The lists hold
 * untyped pointers, so the code casts each element to the type the called function stores, and
 * each test releases its lists with the call that fits their entries. For the recipe search the
 * tests build the input entries themselves, with or without values, and pass both lists through
 * pointers to pointers. The last test also replaces the progress presenter to record the positions
 * and texts it is sent.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "brunok/food_search.h"
#include "common/filter/result_list_entry.h"
#include "kulbra/kulbra.h"
#include "nutrient_fixture.h"
#include "nutrients/nutrient_cache.h"
#include "progress/progress.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "search_fixture.h"
#include "win/interaction.h"

using nutrient_fixture::Client;
using nutrient_fixture::FoodKey;
using nutrient_fixture::Recipe;

namespace {

class IngredientSearch : public search_test::SearchTest {};

// Works only on lists of FoodAmountEntry, as the cast checks nothing. The keys keep the list's
// order and duplicates stay, which the test of a twice-used ingredient relies on.
std::vector<std::string> KeysOf(CPointerArray& list) {
  std::vector<std::string> keys;
  for (int i = 0; i < list.GetCount(); ++i) keys.push_back(static_cast<FoodAmountEntry*>(list.GetAt(i))->key.RawText());
  return keys;
}

// The current count serves as the new entry's index, so the entry lands at the end and can be
// fetched back to take its values. With no values the array is not created at all, and the entry
// carries just its key.
void AddEntry(CPointerArray& list, const CFK& key, std::vector<double> values) {
  const int index = list.GetCount();
  Kulbra_RL_NewEntry(&list, index, &key, "");
  auto* entry = static_cast<CKLFResultListEntry*>(list.GetAt(index));
  if (values.empty()) return;
  Kulbra_RLE_NewArray(entry, static_cast<LONG>(values.size()), 0);
  for (std::size_t i = 0; i < values.size(); ++i) entry->m_values[i] = values[i];
}

void FreeEntries(CPointerArray& list) {
  // The entries are removed while the array still holds their pointers; once it is emptied they
  // could not be reached.
  for (int i = 0; i < list.GetCount(); ++i) Kulbra_Remove_RLE(static_cast<CKLFResultListEntry*>(list.GetAt(i)));
  KulbraParleRemoveAll(&list);
}

class RecordingBar : public progress::Presenter {
 public:
  void Open(HWND, HWND, const std::string&, const std::string&) override {}
  bool Move(HWND, int percent, const char* text) override {
    positions.push_back(percent);
    // A null text is stored as an empty string, because a std::string must not be built from null,
    // and skipping it would put texts out of step with positions.
    texts.push_back(text ? text : "");
    return false;
  }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override {}
  std::vector<int> positions;
  std::vector<std::string> texts;
};

}  // namespace

TEST_F(IngredientSearch, ConsumptionRowsGiveEntriesAndPositiveOnlySkipsEmptyAmounts) {
  // This row has the amount 0. It counts as the third entry when the flag is 0 and drops out when
  // it is 1, leaving two.
  nutrient_fixture::Writer(2).Eats("00000001", 3, 'B', "S101001", 0);
  const CFK session = Client(2, "00000001");
  for (LONG positive_only : {0, 1}) {
    CPointerArray list;
    EXPECT_EQ(positive_only ? 2 : 3, KLGetVERZEHR(&session, &list, positive_only));
    EXPECT_EQ(positive_only ? 2 : 3, list.GetCount());
    KLDeleteResultList(&list);
    EXPECT_EQ(0, list.GetCount());
  }
}

TEST_F(IngredientSearch, RecipeIngredientsNeedACodeOfSevenCharacters) {
  CPointerArray list;
  const CFK recipe = Recipe(2, "0100005");
  KLGetREZ_ZUT(&recipe, &list);
  // The recipe uses the same ingredient twice, and both lines come back unmerged.
  EXPECT_EQ((std::vector<std::string>{Recipe(2, "0100001").RawText(), Recipe(2, "0100001").RawText()}), KeysOf(list));
  KLDeleteResultList(&list);
  CFK short_code;
  // Six characters, one too few. "010000" is also the beginning of "0100005", so a search by
  // prefix would have found ingredients here; the empty list shows that the short code is turned
  // away.
  short_code.SetParts('R', "A0", "010000", "    ");
  KLGetREZ_ZUT(&short_code, &list);
  EXPECT_EQ(0, list.GetCount());
}

TEST_F(IngredientSearch, KindsOfRecipesAndOwnFoodsCountOncePerFirstCharacter) {
  const struct {
    const char *type, *art, *name;
  } kinds[] = {{"R", "0", "Rezepte"}, {"R", "0", "Backen"}, {"B", "B", "Brot"}, {"B", "C", "Getreide"}};
  CArtenRec rec(1);
  int n = 0;
  for (const auto& kind : kinds) {
    rec.FKType = kind.type;
    // The counter is 1 only on the second pass, so "Backen" alone gets the provider "A1" while it
    // repeats the type and character of "Rezepte".
    rec.FKProvider = n++ == 1 ? "A1" : "A0";
    rec.Art = kind.art;
    rec.Name = kind.name;
    ASSERT_TRUE(rec.Insert()) << kind.name;
  }
  CPointerArray list;
  KLGetAllARTEN(&list);
  std::vector<std::string> texts;
  // This search stores CString pointers and not result entries, hence the different cast and the
  // separate KLDeleteARTEN.
  for (int i = 0; i < list.GetCount(); ++i) texts.push_back(static_cast<CString*>(list.GetAt(i))->c_str());
  // Four rows give three texts: "Rezepte" and "Backen" share the character "0" and the first name
  // stands for both, while "B" and "C" stay apart although their type is the same.
  EXPECT_EQ((std::vector<std::string>{"0 Rezepte", "B Brot", "C Getreide"}), texts);
  KLDeleteARTEN(&list);
  list.SetSize(0);
}

TEST_F(IngredientSearch, RecipesOfTheFoundFoodsTakeTheirLargestValues) {
  // R5 holds R1 twice, R6 flour and the "49" food; R3 flour alone.
  CPointerArray found, recipes;
  AddEntry(found, Recipe(2, "0100001"), {3, 9});
  AddEntry(found, FoodKey(2, "B101001"), {5, 1});
  AddEntry(found, nutrient_fixture::Own(2, "4900001"), {7, 0});
  for (const char* code : {"0100003", "0100005", "0100006"}) {
    CBlsKurzRec row(1);
    row.FKType = "R";
    row.FKProvider = "A0";
    row.Art = "0";
    row.Gruppe = "1";
    // Pointer arithmetic, not concatenation: skipping two characters of "0100003" leaves "00003",
    // as the leading "0" and "1" are already in Art and Gruppe.
    row.Ident = code + 2;
    row.ST = code;
    ASSERT_TRUE(row.Insert());
  }
  CPointerArray* searched = &found;
  CPointerArray* result = &recipes;
  KLBuildResultListForIngredientsSearch(static_cast<HWND>(-1), &searched, &result);
  std::map<std::string, std::vector<double>> values;
  for (int i = 0; i < recipes.GetCount(); ++i) {
    auto* entry = static_cast<CKLFResultListEntry*>(recipes.GetAt(i));
    values[entry->m_name.c_str()] = {entry->m_values[0], entry->m_values[1], entry->m_lower_values[0]};
  }
  // Each column takes its own maximum. "0100006" combines {5, 1} and {7, 0} into {7, 1}, a pair
  // that no single food has; "0100005" stays at {3, 9} although it holds its food twice, so
  // nothing is added up. The third number is the first lower value, which equals the first value.
  EXPECT_EQ((std::map<std::string, std::vector<double>>{
                {"0100003", {5, 1, 5}}, {"0100005", {3, 9, 3}}, {"0100006", {7, 1, 7}}}),
            values);
  FreeEntries(found);
  FreeEntries(recipes);
}

TEST_F(IngredientSearch, TheBarOver250RowsStartsAt17AndMovesOnEveryThirdRow) {
  {
    // All added rows go into one unit of work, and the enclosing block destroys it before the
    // search begins.
    std::unique_ptr<dbengine::UnitOfWork> unit;
    ASSERT_EQ(0, dbengine::UnitOfWork::Begin({nutrient_fixture::PathOf(100004)}, unit));
    nutrient_fixture::Writer writer(2);
    CRezZutRec rows;
    const LONG existing = rows.GetRecordCount();
    // Counting on from the existing rows brings the table to exactly 250, whatever the fixture
    // wrote: with 10 rows present, i would run from 10 to 249.
    for (LONG i = existing; i < 250; ++i) writer.Ingredient("0100099", static_cast<SHORT>(i), 'B', "N101001", 1);
    ASSERT_TRUE(writer.ok());
    ASSERT_EQ(0, unit->Commit());
  }
  CPointerArray found, recipes;
  AddEntry(found, FoodKey(2, "B101001"), {});
  CPointerArray* searched = &found;
  CPointerArray* result = &recipes;
  RecordingBar bar;
  progress::Presenter* previous = progress::SetPresenter(&bar);
  KLBuildResultListForIngredientsSearch(1, &searched, &result);
  // The previous presenter goes back before the bar, a local object, is destroyed.
  progress::SetPresenter(previous);
  // One call for the start and one each for rows 1, 4, 7 and so on up to 250, which makes 1 + 84 =
  // 85. The assertion also guards the indexing below.
  ASSERT_EQ(85u, bar.positions.size());
  EXPECT_EQ(17, bar.positions[0]);
  EXPECT_EQ(18, bar.positions[1]);
  EXPECT_EQ("1 von 250 Lebensmittel", bar.texts[1]);
  EXPECT_EQ("4 von 250 Lebensmittel", bar.texts[2]);
  FreeEntries(found);
  FreeEntries(recipes);
}
