// The recipe collection as a counsellor builds it: a category, a group and a recipe made by the function
// keys of "Rezepte verwalten", the recipe named in place, copied and pasted into a second group.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

class Recipes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

// "group ident name" of every stored recipe, sorted.
std::vector<std::string> StoredRecipes(const fs::path& root) {
  std::vector<std::string> rows;
  fs::path table;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename() == "REZ_REZ.DB") table = entry.path();
  sqlite3* db = nullptr;
  if (!table.empty() && sqlite3_open_v2(table.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT f4 || ' ' || f5 || ' ' || f6 FROM data", -1, &query, nullptr) == SQLITE_OK)
      while (sqlite3_step(query) == SQLITE_ROW)
        if (const unsigned char* text = sqlite3_column_text(query, 0))
          rows.emplace_back(reinterpret_cast<const char*>(text));
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  // The table's own collation is the program's: sorted here.
  std::sort(rows.begin(), rows.end());
  return rows;
}

const Window* Form(const Listing& listing) { return CaptionStarting(listing, "Rezepte verwalten"); }

std::string Text(const Listing& listing, int id) {
  const Window* form = Form(listing);
  const Window* control = form ? listing.Control(*form, id) : nullptr;
  return control ? control->text : "(none)";
}

TEST_F(Recipes, ARecipeMadeByKeysIsNamedInPlaceAndCopiedIntoASecondGroup) {
  XServer x(Manager::kOpenbox);
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  quillar.OpenMenu();
  quillar.ClickMenuTab(IDC_MENU_TAB_2_CAPTION);
  quillar.ClickControl("Menü", IDC_MENU_RECIPES);
  const Listing open = quillar.WaitFor([](const Listing& l) { return Form(l) != nullptr; }, "Rezepte verwalten");
  x.Screenshot(ShotName("empty"));
  // On an empty collection only the new buttons are alive.
  EXPECT_TRUE(open.Control(*Form(open), IDC_REC_NEW_CATEGORY)->enabled);
  EXPECT_TRUE(open.Control(*Form(open), IDC_REC_NEW_GROUP)->enabled);
  EXPECT_FALSE(open.Control(*Form(open), IDC_REC_CHANGE_CATEGORY)->enabled);
  EXPECT_FALSE(open.Control(*Form(open), IDC_REC_COPY_RECIPES)->enabled);
  x.Click(open.Control(*Form(open), IDC_REC_CATEGORY_LIST)->rect);

  x.Key("F8");
  quillar.WaitFor([](const Listing& l) { return Form(l) && l.Control(*Form(l), IDC_REC_CHANGE_CATEGORY)->enabled; },
                  "a category that may be changed");
  x.Key("F3");
  x.Key("F6");
  const Listing made =
      quillar.WaitFor([](const Listing& l) { return Text(l, IDC_REC_GROUP_COUNT) == "1 / 1"; }, "one recipe");
  EXPECT_TRUE(made.Control(*Form(made), IDC_REC_COPY_RECIPES)->enabled);
  EXPECT_TRUE(made.Control(*Form(made), IDC_REC_EXPORT)->enabled);
  EXPECT_EQ(StoredRecipes(root), (std::vector<std::string>{"0 00000 <Neues Rezept>"}));

  // Typing in the recipe list names the recipe in place; Return stores the name and opens the recipe's
  // ingredient form. The menu's button brings the recipe form back with its list.
  x.Type("Suppe");
  x.Key("Return");
  quillar.WaitFor([&](const Listing&) { return StoredRecipes(root) == std::vector<std::string>{"0 00000 Suppe"}; },
                  "the recipe named Suppe");
  quillar.WaitFor([](const Listing& l) { return CaptionStarting(l, "Zutaten des Rezepts: ") != nullptr; },
                  "the ingredient form of Suppe");
  x.Screenshot(ShotName("ingredients"));
  quillar.ClickControl("Menü", IDC_MENU_RECIPES);
  const Listing back = quillar.WaitFor(
      [](const Listing& l) { return Form(l) && !CaptionStarting(l, "Zutaten des Rezepts: "); }, "the recipe form back");
  x.Click(back.Control(*Form(back), IDC_REC_RECIPE_LIST)->rect);

  // Cut, the row shows its mark; copied again, it is pasted into a second group.
  x.Key("shift+Delete");
  quillar.WaitFor([](const Listing& l) { return Form(l) && l.Control(*Form(l), IDC_REC_PASTE_RECIPES)->enabled; },
                  "the paste button alive");
  x.Screenshot(ShotName("cut"));
  x.Key("ctrl+Insert");
  x.Key("F3");
  quillar.WaitFor([](const Listing& l) { return Text(l, IDC_REC_GROUP_COUNT) == "0"; }, "the new empty group");
  x.Key("shift+Insert");
  quillar.WaitFor(
      [&](const Listing&) {
        return StoredRecipes(root) == std::vector<std::string>{"0 00000 Suppe", "1 00000 Suppe"};
      },
      "the copy in group 1");
  const Listing pasted =
      quillar.WaitFor([](const Listing& l) { return Text(l, IDC_REC_GROUP_COUNT) == "1 / 1"; }, "the pasted recipe");
  x.Screenshot(ShotName("pasted"));
  // "Rezept Export" is the button's own German caption; the word list takes "Export" for English.
  std::vector<std::string> untranslated = UntranslatedTexts(pasted, *Form(pasted));
  std::erase_if(untranslated, [](const std::string& text) {
    return text.rfind(std::to_string(IDC_REC_EXPORT) + ": ", 0) == 0 && text.find("Export") != std::string::npos;
  });
  EXPECT_EQ(std::vector<std::string>{}, untranslated);
}

}  // namespace
