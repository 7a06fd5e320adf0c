// The button tables: the shortcut text a button shows is the label of the key that presses it.

#include <gtest/gtest.h>

#include <string>

#include "clients/cd_buttons.h"

namespace {

TEST(ButtonTable, AKeysLabelNamesItWithItsModifier) {
  struct Case {
    ButtonKey key;
    const char* label;
  } const cases[] = {{{'W', true}, "Strg + W"},
                     {{113}, "F2"},
                     {{114}, "F3"},
                     {{33, true}, "Strg + Bild auf"},
                     {{34, true}, "Strg + Bild ab"}};
  for (const Case& c : cases) EXPECT_STREQ(ButtonKeyLabel(c.key), c.label);
  // One text a label: a button keeps the pointer.
  EXPECT_EQ(ButtonKeyLabel({'Z', true}), ButtonKeyLabel({'Z', true}));
}

TEST(ButtonTable, TheClientDataKeysPressOneButtonEachAndOnlyWithTheirModifier) {
  struct Case {
    UINT key;
    bool ctrl;
    int button;
  } const cases[] = {{'M', true, 1300}, {'K', true, 1097}, {113, false, 1097}, {'S', true, 1100}, {114, false, 1100},
                     {'W', true, 1383}, {'Z', true, 1381}, {'Y', true, 1382},  {33, true, 1270},  {34, true, 1271},
                     {'W', false, 0},   {113, true, 0},    {33, false, 0},     {'T', true, 0}};
  for (const Case& c : cases) {
    const FormButtonRow* row = ButtonOfKey(ClientDataButtons(), c.key, c.ctrl);
    EXPECT_EQ(row ? row->id : 0, c.button) << c.key << " " << c.ctrl;
  }
  for (const int id : {1381, 1382, 1383}) {
    const FormButtonRow* row = FindButton(ClientDataButtons(), id);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->key_label) << id;
  }
}

}  // namespace
