// The branded diet line's tables: products for the pseudo-nutrients, replacements and vitamin products.

#include "morvax/branded_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"

namespace branded_line_test {

// Checks the fixed tables of the branded line by calling its exported lookups with hand-built
// inputs and comparing the results with rows of expected values. A row's diet ids become a pointer
// list through Entries, which allocates one KDDietEntry per id and deletes them when it goes out
// of scope, so the list is valid only during that scope. The last test passes two such lists in
// turn while the pair list lives on, because what the second call adds depends on what the first
// recorded.
struct Entries {
  explicit Entries(std::vector<LONG> ids) {
    for (const LONG id : ids) {
      auto* entry = new KDDietEntry;
      entry->m_id = id;
      list.Add(entry);
    }
  }
  ~Entries() {
    for (int i = 0; i < list.GetCount(); ++i) delete static_cast<KDDietEntry*>(list[i]);
  }
  CPointerArray list;
};

TEST(BrandedLine, TheProductOfAPseudoNutrientFollowsTheCurrentDiets) {
  struct Case {
    const char* code;
    std::vector<LONG> diets;
    const char* key;  // null: not a product
    double amount;
    const char* second_key;
    double second_amount;
  };
  // Several rows show that one id does not settle the result: for SI30, 501995 gives amount 2
  // beside 500021 but 1 beside 501994. For SI15, 500041 alone gives 2090013, and adding 502040
  // turns this first product into 2090024 with amount 9 while the second stays 2090014.
  const Case cases[] = {
      {"SI03", {}, "X 38 2090001", 2, nullptr, 0},
      {"SI16", {}, "X 38 2090015", 1, nullptr, 0},
      {"SI28", {}, "X 38 2090028", 1, nullptr, 0},
      {"SI29", {}, "X 38 2090027", 2, nullptr, 0},
      {"SI30", {500021, 501995}, "X 38 2090030", 2, nullptr, 0},
      {"SI30", {501994, 501995}, "X 38 2090030", 1, nullptr, 0},
      {"SI30", {501996}, "X 38 2090030", 3, nullptr, 0},
      {"SI25", {502041}, "X 38 2090024", 9, nullptr, 0},
      {"SI25", {502030}, "X 38 2090024", 3, nullptr, 0},
      {"SI15", {500041}, "X 38 2090013", 2, "X 38 2090014", 2},
      {"SI15", {500021}, "X 38 2090014", 2, nullptr, 0},
      {"SI15", {500041, 502040}, "X 38 2090024", 9, "X 38 2090014", 2},
      {"si03", {}, nullptr, 0, nullptr, 0},
      {"SI02", {}, nullptr, 0, nullptr, 0},
      {"SI31", {}, nullptr, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    const Entries entries(c.diets);
    // The amounts start at -1, a value no row expects, so an amount that was not written fails the
    // comparison.
    double amount = -1, second_amount = -1;
    const char* second = nullptr;
    const char* key = KDGetSBLSFromSI(c.code, &amount, &entries.list, &second, &second_amount);
    const std::string what = std::string(c.code) + " with " + std::to_string(c.diets.size()) + " diets";
    if (!c.key) {
      EXPECT_EQ(nullptr, key) << what;
      continue;
    }
    // Stops the test here, since the checks below need a product.
    ASSERT_NE(nullptr, key) << what;
    EXPECT_STREQ(c.key, key) << what;
    EXPECT_EQ(c.amount, amount) << what;
    if (c.second_key) {
      EXPECT_STREQ(c.second_key, second) << what;
      EXPECT_EQ(c.second_amount, second_amount) << what;
    } else {
      EXPECT_EQ(nullptr, second) << what;
    }
  }
  EXPECT_STREQ("X 38 2090001", KDGetSBLSFromSI("SI03", nullptr, nullptr, nullptr, nullptr)) << "every out may be null";
}

TEST(BrandedLine, TheFoodsOfTheLineAndItsModifiers) {
  CPointerArray foods;
  EXPECT_EQ(31, KDGetALlNuvessaLMList(&foods));
  const auto text = [&](int i) { return static_cast<CFK*>(foods[i])->GetKeyText(); };
  EXPECT_EQ(CFK(nullptr, 'b').SetPartsChecked("X", "38", "2090001", nullptr).GetKeyText(), text(0));
  // Places 0 and 26 hold the number one above their index, but 29 repeats 2090027 and 30 holds
  // 2090029, so a key cannot be computed from its place.
  EXPECT_EQ(text(26), text(29)) << "X 38 2090027 comes twice";
  EXPECT_EQ(CFK(nullptr, 'b').SetPartsChecked("X", "38", "2090029", nullptr).GetKeyText(), text(30));
  KDRemoveALlNuvessaLMList(&foods);
  EXPECT_EQ(0, foods.GetCount());

  EXPECT_EQ(43, KDGetALlNuvessaModifs());
  struct Case {
    LONG id;
    LONG found;
    LONG replacement;
    LONG vitamin;
  };
  const Case cases[] = {{500320, 1, 41014, 1},  {41014, 0, -2, 0},  {500014, 1, -1, 0}, {500021, 1, 0, 1},
                        {502043, 1, 502047, 0}, {500400, 0, -2, 1}, {500470, 1, 0, 1},  {20021, 0, -2, 0}};
  for (const Case& c : cases) {
    // The replacement starts at -2 and keeps it where the id is not found. A found id can still
    // give -1 or 0 instead of another modifier's id, as 500014 and 500021 do.
    KDDietPair pair{c.id, -2};
    EXPECT_EQ(c.found, KDTestIflNuvessaModifAndErsatz(c.id, &pair)) << c.id;
    EXPECT_EQ(c.replacement, pair.m_replacement) << c.id;
    EXPECT_EQ(c.vitamin, KDTestForVitaminProduct(c.id)) << c.id;
  }
}

// A pair is not recorded again when its id is in the list as an id or as a replacement, so that the
// restoring call finds the first recorded branded-line modifiers.
TEST(BrandedLine, CurrentDietsAreRecordedOnce) {
  CPointerArray pairs;
  const Entries first({500320, 20021, 501994});
  KDErfasseAktuelleDiaeten(&first.list, &pairs);
  // Of these four, 41014 and 502994 are known as replacements and 20021 as an id, so only 500014
  // is added, as the fourth pair.
  const Entries replaced({41014, 20021, 502994, 500014});
  KDErfasseAktuelleDiaeten(&replaced.list, &pairs);
  std::vector<std::pair<LONG, LONG>> recorded;
  for (int i = 0; i < pairs.GetCount(); ++i) {
    const auto* pair = static_cast<const KDDietPair*>(pairs[i]);
    recorded.emplace_back(pair->m_id, pair->m_replacement);
  }
  EXPECT_EQ((std::vector<std::pair<LONG, LONG>>{{500320, 41014}, {20021, -2}, {501994, 502994}, {500014, -1}}),
            recorded);
  KDRemoveDietSwitchSel(&pairs);
  EXPECT_EQ(0, pairs.GetCount());
}

}  // namespace branded_line_test
