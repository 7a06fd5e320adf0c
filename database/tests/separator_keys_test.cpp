/*
 * Checks which foodstuff keys and code texts with the prefix 49 count as separators, in the wide
 * test and in the narrower recipe test.
 */
#include "export/separator_keys.h"

#include <gtest/gtest.h>

#include "common/key/foodstuff_key.h"

TEST(SeparatorKeys, OwnFoodsAndBareCodesBeginningWith49SeparateRecipes) {
  struct Case {
    char type;
    const char* code;
    LONG recipe_separator;  // IsRecipeKeyWithPrefix49
    LONG separator;         // IsKeyWithPrefix49
  };
  // With the code 4900001, types X and b pass both tests while B, R, U and ? pass just the wider
  // one; 9400001 and 4800001 fail both, so the two digits must match in order.
  const Case cases[] = {
      {'X', "4900001", 1, 1}, {'b', "4912345", 1, 1},  {'B', "4900001", 0, 1}, {'R', "4900001", 0, 1},
      {'U', "4900001", 0, 1}, {'?', "4900001", 0, 1},  {'X', "9400001", 0, 0}, {'X', "4800001", 0, 0},
      {'S', "49", 0, 0},      {'C', "49000001", 0, 0},
  };
  for (const Case& c : cases) {
    CFK key;
    // Type b is built from the bare code, with no provider part.
    if (c.type == 'b')
      key.SetFromText(c.code, 'b');
    else
      key.SetParts(c.type, "A0", c.code, c.type == 'C' ? "0001" : nullptr);
    EXPECT_EQ(c.recipe_separator, IsRecipeKeyWithPrefix49(&key)) << c.type << c.code;
    EXPECT_EQ(c.separator, IsKeyWithPrefix49(&key)) << c.type << c.code;
  }
  EXPECT_EQ(0, IsRecipeKeyWithPrefix49(nullptr));
  EXPECT_EQ(0, IsKeyWithPrefix49(nullptr));
}

TEST(SeparatorKeys, TextsBeginningWith49) {
  EXPECT_EQ(1, HasPrefix49("4900001"));
  EXPECT_EQ(1, HasPrefix49("49"));
  EXPECT_EQ(0, HasPrefix49("4"));
  EXPECT_EQ(0, HasPrefix49(" 49"));
  EXPECT_EQ(0, HasPrefix49(""));
  EXPECT_EQ(0, HasPrefix49(nullptr));
}
