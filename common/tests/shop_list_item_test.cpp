/*
 * Checks the life of a shopping list line: building it from a key, amount and texts, merging
 * further amounts into it, and copying it together with the sub-keys and usage it owns. The usage
 * hangs on the line as a pointer and may be null, so copying and freeing are tested with
 * particular care.
 */
#include "common/lists/shop_list_item.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

CFK Key(const char* code) {
  CFK key;
  key.SetParts('B', "LS", code, nullptr);
  return key;
}

// Returned raw because the usage list it is added to takes it over.
ShopListUse* NewUse(const char* user, const char* text, double portion) {
  auto* use = new ShopListUse;
  use->m_user = Key(user);
  use->m_text = text;
  use->m_portion = portion;
  return use;
}

}  // namespace

TEST(ShopListItem, ANewLineSetsBothAmountsAndBothNames) {
  const ShopListItem line(Key("B101001"), 7, 1, 50, "Mehl", 30, "drei", nullptr, 2, 1, 4, 5);
  EXPECT_EQ(Key("B101001"), line.m_key);
  EXPECT_EQ(7, line.m_sequence);
  EXPECT_EQ(1, line.m_count);
  EXPECT_EQ(50, line.m_amount);
  EXPECT_EQ(50, line.m_second_amount);
  EXPECT_EQ(CString("Mehl"), line.m_name);
  EXPECT_EQ(CString("Mehl"), line.m_second_name);
  EXPECT_EQ(CString("drei"), line.m_third_text);
  EXPECT_TRUE(line.m_fourth_text.IsEmpty());
  EXPECT_EQ(2, line.m_level);
  EXPECT_EQ(1, line.m_composite_level);
  EXPECT_EQ(4, line.m_value_d);
  EXPECT_EQ(5, line.m_value_e);
  EXPECT_EQ(-1, line.m_index);
  EXPECT_EQ(0, line.m_total);
  EXPECT_EQ(nullptr, line.m_usage);
  EXPECT_EQ(0, line.SubKeyCount());

  // Null names and texts become empty strings, so readers of a line need no null check.
  const ShopListItem unnamed(Key("B101001"), 1, 1, 0, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0);
  EXPECT_TRUE(unnamed.m_name.IsEmpty());
  EXPECT_TRUE(unnamed.m_second_name.IsEmpty());

  const ShopListItem blank;
  EXPECT_EQ('b', blank.m_key.GetTypeChar());
  EXPECT_EQ(-1, blank.m_index);
}

// The line starts with a count of 1 and each merge adds one, whatever its amount: two merges make
// 3, and 50 + 20 + 5 = 75.
TEST(ShopListItem, MergesCountAndAddToBothAmounts) {
  ShopListItem line(Key("B101001"), 1, 1, 50, "Mehl", 0, nullptr, nullptr, 0, 0, 0, 0);
  line.Merge(20);
  line.Merge(5);
  EXPECT_EQ(3, line.m_count);
  EXPECT_EQ(75, line.m_amount);
  EXPECT_EQ(75, line.m_second_amount);
}

TEST(ShopListItem, AnAssignedCopyOwnsItsOwnSubEntriesAndUsage) {
  auto original = std::make_unique<ShopListItem>(Key("B101001"), 3, 2, 80, "Mehl", 25, "c", "d", 1, 0, 0, 0);
  // Set apart from the first name, so that a copy which derived the second name from the first
  // would be noticed.
  original->m_second_name = "kurz";
  original->m_total = 150;
  original->AddSubKey(Key("B101002"));
  original->m_usage = new ShopListUsage;
  original->m_usage->m_uses.Add(NewUse("B900001", "in Kuchen", 40));
  original->m_usage->m_sum = 40;

  ShopListItem copy;
  copy.AddSubKey(Key("B999999"));  // replaced by the copy
  copy.Assign(*original);
  // The original is destroyed before the checks, so a copy that merely shared its sub-keys or
  // usage would now point to freed memory.
  original.reset();

  EXPECT_EQ(Key("B101001"), copy.m_key);
  EXPECT_EQ(CString("kurz"), copy.m_second_name);
  EXPECT_EQ(150, copy.m_total);
  ASSERT_EQ(1, copy.SubKeyCount());
  EXPECT_EQ(Key("B101002"), *copy.SubKey(0));
  ASSERT_NE(nullptr, copy.m_usage);
  ASSERT_EQ(1, copy.m_usage->m_uses.GetCount());
  EXPECT_EQ(CString("in Kuchen"), copy.m_usage->Use(0)->m_text);
  EXPECT_EQ(40, copy.m_usage->m_sum);

  copy.FreeUsage();
  EXPECT_EQ(nullptr, copy.m_usage);
  copy.FreeUsage();  // none: nothing to do
  EXPECT_EQ(1, copy.SubKeyCount());
}
