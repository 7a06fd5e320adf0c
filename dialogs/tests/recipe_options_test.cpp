// The recipe options of the plan to the office program: the word shown by the controls and written back,
// the bits without a control kept, the results of OK, "Word" and Cancel, the persons caption and "Mehr".

#include <gtest/gtest.h>

#include <string>

#include "dialog_items.h"
#include "key_fixture.h"
#include "options/recipe_options_dialog.h"
#include "saveno_dialog_ids.h"

namespace recipe_options_test {
namespace {

using key_test::KeyBrowserTest;

std::string WindowText(HWND window) {
  char text[256] = {};
  ::SendMessage(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

int Width(HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  return rect.right - rect.left;
}

}  // namespace

TEST(RecipeOptionWords, ControlsShowTheWordAndKeepWhatTheyDoNotHold) {
  struct Case {
    LONG word;
    int units;
    bool per_100g, recipe_portion;
    LONG after_ok;
  };
  const Case cases[] = {
      {3, 0, false, false, 0},                // both unit bits: suitable units, written back with neither
      {0x800, 0, false, false, 0x800},        // a lone portion-mode bit survives
      {0x1000, 0, false, false, 0x1000},
      {960, 0, false, false, 960},            // 0x200 has no control
      {0x1800 | 0x2, 2, true, false, 0x1802},
      {0x2000 | 0x1800, 0, false, true, 0x2000},  // the recipe's own portion wins over per 100 g
      {0x40000, 0, false, false, 0x40000},
  };
  for (const Case& c : cases) {
    const RecipeOptionChecks checks = ChecksOfWord(c.word);
    EXPECT_EQ(c.units, checks.units) << c.word;
    EXPECT_EQ(c.per_100g, checks.per_100g) << c.word;
    EXPECT_EQ(c.recipe_portion, checks.recipe_portion) << c.word;
    EXPECT_EQ(c.after_ok, WordOfChecks(checks, c.word)) << c.word;
  }
}

TEST_F(KeyBrowserTest, RecipeOptionsOkStoresWordReturnsOneAndCancelKeeps) {
  struct Case {
    int button;
    LONG result;
    LONG word_after;
  };
  // The runs start from 0x4001 (kg, the ingredient list); each unticks the ingredient list.
  const Case cases[] = {{IDOK, 0, 0x1}, {IDC_RO_WORD, 1, 0x1}, {IDCANCEL, 0, 0x4001}};
  for (const Case& c : cases) {
    LONG word = 0x4001;
    Drive(driver_, kRecipeOptionsTemplate, [&](HWND dialog) {
      EXPECT_TRUE(Checked(dialog, IDC_RO_UNITS_KG));
      EXPECT_TRUE(Checked(dialog, IDC_RO_NUTRIENTS));
      EXPECT_EQ(" &Inhaltsstoffe anzeigen", ItemText(dialog, IDC_RO_NUTRIENTS).str());
      Click(dialog, IDC_RO_INGREDIENTS);
      PostClick(dialog, c.button);
    });
    EXPECT_EQ(c.result, SavenoRecipeOptions(0, &word, 4)) << c.button;
    EXPECT_EQ(c.word_after, word) << c.button;
  }
}

TEST_F(KeyBrowserTest, RecipeOptionsNameThePersonsAndExpand) {
  LONG word = 0x40;
  Drive(driver_, kRecipeOptionsTemplate, [&](HWND dialog) {
    EXPECT_EQ(" &Umrechnen auf 1 Person", ItemText(dialog, IDC_RO_CONVERT).str());
    EXPECT_EQ(" Optionen f\xFCr Plan in die Textverarbeitung", WindowText(dialog));
    EXPECT_TRUE(::IsWindowEnabled(Item(dialog, IDC_RO_ORIGINAL_PORTION)));
    Click(dialog, IDC_RO_CONVERT);
    EXPECT_FALSE(::IsWindowEnabled(Item(dialog, IDC_RO_ORIGINAL_PORTION)));
    const int narrow = Width(dialog);
    EXPECT_EQ(" >> M&ehr", ItemText(dialog, IDC_RO_MORE).str());
    // The right half's options beyond the narrow box are hidden: no edge shows, no Tab reaches them.
    for (const int id : {IDC_RO_UNITS, IDC_RO_SHORT_INFO, IDC_RO_PORTION_GROUP, IDC_RO_RECIPE_PORTION})
      EXPECT_FALSE(::GetWindowStyle(Item(dialog, id)) & WS_VISIBLE) << id;
    Click(dialog, IDC_RO_MORE);
    EXPECT_EQ(" << W&eniger", ItemText(dialog, IDC_RO_MORE).str());
    for (const int id : {IDC_RO_UNITS, IDC_RO_SHORT_INFO, IDC_RO_PORTION_GROUP, IDC_RO_RECIPE_PORTION})
      EXPECT_TRUE(::GetWindowStyle(Item(dialog, id)) & WS_VISIBLE) << id;
    EXPECT_EQ(narrow, static_cast<int>(Width(dialog) * 0.5262008733624454));
    key_test::Shot(dialog, "recipe_options_expanded.png");
    PostClick(dialog, IDCANCEL);
  });
  EXPECT_EQ(0, SavenoRecipeOptions(0, &word, 1));
  Drive(driver_, kRecipeOptionsTemplate, [&](HWND dialog) {
    EXPECT_EQ(" &Umrechnen auf 3  Personen", ItemText(dialog, IDC_RO_CONVERT).str());
    PostClick(dialog, IDOK);
  });
  EXPECT_EQ(0, SavenoRecipeOptions(0, nullptr, 3));
}

}  // namespace recipe_options_test
