/*
 * Tests the search through a client's food protocol for foods that contain an allergen the client
 * has flagged. The fixture stores a food marked with one allergen bit and a protocol row that eats
 * it; a test sets the client's flags, runs the check for the session key and reads the bad list
 * through its getter. Client flags and lists outlive a test, so TearDown resets both before the
 * base fixture ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/allergy.h"
#include "nutrient_fixture.h"
#include "search_fixture.h"

using nutrient_fixture::Client;

namespace {

class BadFlagLists : public search_test::SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    CAlFlags nuts;
    // The food table takes the allergens as text, so the bit has to be set before UpdateTexts
    // forms that text for the row.
    nuts.m_contains[1] |= kNutBit;
    nuts.UpdateTexts();
    nutrient_fixture::WriteFoodTable(nutrient_fixture::Foods(), {}, {{"S101001", nuts.m_contains_text.c_str()}});
    ASSERT_TRUE(search_test::AddShortRow('B', "S101001", "Zucker"));
    nutrient_fixture::Writer(2).Eats("00000001", 3, 'B', "S101001", 30);
  }
  void TearDown() override {
    BrunokAlClearBadFlagList();
    // The tests register a local CAlFlags by address, which is gone by now, so the pointer must
    // not stay set.
    BrunokSetClientAllergie(nullptr);
    SearchTest::TearDown();
  }
  static std::vector<std::string> Keys(const CPointerArray* list) {
    std::vector<std::string> keys;
    // A null list and an empty one both give no keys; a test that must tell them apart asks the
    // getter itself.
    for (int i = 0; list && i < list->GetCount(); ++i)
      keys.push_back(static_cast<const CFK*>(list->GetAt(i))->RawText());
    return keys;
  }
  static constexpr DWORD kNutBit = 0x100;
  const CFK session_ = Client(2, "00000001");
};

}  // namespace

TEST_F(BadFlagLists, AFlaggedFoodOfTheProtocolLandsInTheBadList) {
  CAlFlags client;
  client.m_contains[1] |= kNutBit;
  EXPECT_EQ(&client, BrunokSetClientAllergie(&client));
  LONG count = -1;
  EXPECT_EQ(2, BrunokAlTestClientAndInitBadList(0, &session_, 0, nullptr, 0, &count));
  // The run without a hit below also counts 3, so this is not the number of bad foods.
  EXPECT_EQ(3, count);
  EXPECT_EQ((std::vector<std::string>{nutrient_fixture::FoodKey(2, "S101001").RawText()}),
            Keys(BrunokAlGetBadFlaggedFoodStuffList()));
  EXPECT_EQ(nullptr, BrunokAlGetBadFlaggedFoodStuffOptList());
}

TEST_F(BadFlagLists, WithoutAFlaggedAllergenNoTestIsMade) {
  LONG count = -1;
  EXPECT_EQ(0, BrunokAlTestClientAndInitBadList(0, &session_, 0, nullptr, 0, &count)) << "no client flags";
  CAlFlags client;
  BrunokSetClientAllergie(&client);
  EXPECT_EQ(0, BrunokAlTestClientAndInitBadList(0, &session_, 0, nullptr, 0, &count)) << "no allergen set";
  EXPECT_EQ(0, count);
  ASSERT_NE(nullptr, BrunokAlGetBadFlaggedFoodStuffList());
  EXPECT_EQ(0, BrunokAlGetBadFlaggedFoodStuffList()->GetCount());
  EXPECT_EQ(0, BrunokAlTestClientAndInitBadList(0, nullptr, 0, nullptr, 0, &count)) << "no key";

  // The flags change after the client was registered and it is not registered again: the check
  // reads the caller's object through the pointer.
  client.m_contains[2] |= 0x200;  // an allergen none of the foods has
  EXPECT_EQ(1, BrunokAlTestClientAndInitBadList(0, &session_, 0, nullptr, 0, &count));
  EXPECT_EQ(3, count);
  EXPECT_TRUE(Keys(BrunokAlGetBadFlaggedFoodStuffList()).empty());

  BrunokAlClearBadFlagList();
  BrunokAlClearBadFlagList();
  EXPECT_EQ(nullptr, BrunokAlGetBadFlaggedFoodStuffList());
  EXPECT_EQ(nullptr, BrunokAlGetBadFlaggedFoodStuffOptList());
}
