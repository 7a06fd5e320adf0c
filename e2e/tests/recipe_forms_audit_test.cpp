// The layout audit of the recipe forms: "Rezepte verwalten" and the ingredient form of a recipe made
// there, with the dialogs their buttons open that change nothing, at full HD and on a laptop's screen.
// Left out there are the buttons that make, delete, paste, export, print or start the office program, and
// those that open no dialog (the clipboard's, the moves, undo, the recipe and page steps); the deletions'
// and the export's dialogs are audited on a data root of their own.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"
#include "layout_audit.h"

namespace {

using namespace e2e;

class RecipeFormsAudit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

constexpr const char* kRecipeForm = "Rezepte verwalten";
constexpr const char* kIngredientForm = "Zutaten des Rezepts: ";

// Every row of the data root's table, its columns joined, in the table's order.
std::vector<std::string> TableRows(const fs::path& root, const std::string& file) {
  std::vector<std::string> rows;
  fs::path table;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename() == file) table = entry.path();
  sqlite3* db = nullptr;
  if (!table.empty() && sqlite3_open_v2(table.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM data ORDER BY rowid", -1, &query, nullptr) == SQLITE_OK)
      while (sqlite3_step(query) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(query); ++i) {
          const unsigned char* text = sqlite3_column_text(query, i);
          row += (text ? reinterpret_cast<const char*>(text) : "") + std::string("|");
        }
        rows.push_back(row);
      }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return rows;
}

// The recipe management's buttons one at a time: its caption names the list that has the focus, and the
// focus moves to the list of each button. The recipe search is the food filter, which stands centred across
// its owner with its top at the menu's, room below for its result.
void OpenEachDialogOfTheRecipeForm(const XServer& x, Quillar& quillar, const std::vector<int>& buttons,
                                   unsigned long menu, const std::string& screen) {
  for (const int id : buttons) {
    const Listing now =
        quillar.WaitFor([](const Listing& l) { return CaptionStarting(l, kRecipeForm) && l.TopLevel("Menü")->enabled; },
                        "the recipe form ready");
    OpenEachDialogOfTheForm(x, quillar, CaptionStarting(now, kRecipeForm)->text, {id}, menu, screen, {IDC_REC_SEARCH});
  }
}

// The recipe management from the menu, with a category, a group and a recipe as a counsellor makes them,
// by the form's keys; answers the menu's window.
unsigned long MakeACategoryGroupAndRecipe(const XServer& x, Quillar& quillar) {
  quillar.OpenMenu();
  const unsigned long menu = x.WaitForNamed("Menü");
  quillar.ClickMenuTab(IDC_MENU_TAB_2_CAPTION);
  quillar.ClickControl("Menü", IDC_MENU_RECIPES);
  const Listing open =
      quillar.WaitFor([](const Listing& l) { return CaptionStarting(l, kRecipeForm) != nullptr; }, kRecipeForm);
  x.Click(open.Control(*CaptionStarting(open, kRecipeForm), IDC_REC_CATEGORY_LIST)->rect);
  x.Key("F8");
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* form = CaptionStarting(l, kRecipeForm);
        return form && l.Control(*form, IDC_REC_CHANGE_CATEGORY)->enabled;
      },
      "a category that may be changed");
  x.Key("F3");
  x.Key("F6");
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* form = CaptionStarting(l, kRecipeForm);
        return form && l.Control(*form, IDC_REC_GROUP_COUNT)->text == "1 / 1";
      },
      "one recipe");
  return menu;
}

void OpenTheRecipeFormsDialogs(const std::string& screen) {
  XServer x(Manager::kOpenbox, screen);
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  const unsigned long menu = MakeACategoryGroupAndRecipe(x, quillar);
  const std::vector<std::string> groups = TableRows(root, "REZ_GRP.DB"), recipes = TableRows(root, "REZ_REZ.DB");
  ASSERT_FALSE(groups.empty());
  OpenEachDialogOfTheRecipeForm(
      x, quillar, {IDC_REC_SEARCH, IDC_REC_CHANGE_CATEGORY, IDC_REC_CHANGE_GROUP, IDC_REC_CHANGE_IDENT}, menu, screen);
  EXPECT_EQ(groups, TableRows(root, "REZ_GRP.DB")) << "Escape changes no category or group";
  EXPECT_EQ(recipes, TableRows(root, "REZ_REZ.DB")) << "Escape changes no recipe";

  // The recipe's ingredient form from the menu, a food put in by its key (F4) for the nutrient displays.
  quillar.ClickControl("Menü", IDC_MENU_INGREDIENTS);
  const Listing ingredients =
      quillar.WaitFor([](const Listing& l) { return CaptionStarting(l, kIngredientForm) != nullptr; }, kIngredientForm);
  const std::string form = CaptionStarting(ingredients, kIngredientForm)->text;
  quillar.WaitFor(
      [&](const Listing& l) {
        const Window* list = l.Control(form, IDC_ING_LIST);
        return list && list->enabled;
      },
      "the list taking the keys");
  x.Key("F4");
  quillar.WaitForKeyboard("Lebensmittelschl\xC3\xBCssel");
  x.Type("bLsC100100");
  quillar.WaitFor([&](const Listing& l) { return l.Control(form, IDC_ING_COUNT)->text == "Zutaten:   1 / 1"; },
                  "the food in the recipe");
  const std::vector<std::string> held = TableRows(root, "REZ_ZUT.DB");
  // Both searches are the food filter, placed as the recipe management's.
  OpenEachDialogOfTheForm(x, quillar, form,
                          {IDC_ING_SEARCH_RECIPE, IDC_ING_NUTRIENTS_INGREDIENT, IDC_ING_NUTRIENTS_RECIPE,
                           IDC_ING_INSERT_KEY, IDC_ING_INSERT_FILTER},
                          menu, screen, {IDC_ING_SEARCH_RECIPE, IDC_ING_INSERT_FILTER});
  EXPECT_EQ(held, TableRows(root, "REZ_ZUT.DB")) << "Escape changes no ingredient";
  // The portions in the first column (F8): a double click on a food's name opens its portion dialog.
  x.Key("F8");
  quillar.WaitFor(
      [&](const Listing& l) {
        return l.Control(form, IDC_ING_COLUMN_MODE)->text.find("Portionen 2") != std::string::npos;
      },
      "the portions in the first column");
  const Rect list = quillar.Current().Control(form, IDC_ING_LIST)->rect;
  OpenTheDialogOfTheForm(
      x, quillar, form, "portion", [&] { x.DoubleClick(list.left + 200, list.top + 30); }, menu, screen);
  EXPECT_EQ(held, TableRows(root, "REZ_ZUT.DB")) << "Escape changes no portion";

  // Page 2: the recipe's panel with the picture commands.
  quillar.ClickControl(form, IDC_ING_NEXT_PAGE);
  const Listing page2 = quillar.WaitFor(
      [&](const Listing& l) {
        return l.Control(form, IDC_ING_PICTURE_FILE)->visible && CaptionStarting(l, "Rezept: ");
      },
      "page 2");
  const Window& panel = *CaptionStarting(page2, "Rezept: ");
  ExpectLaidOut(x, page2, panel.x_window, panel.text);
  OpenEachDialogOfTheForm(x, quillar, form, {IDC_ING_PICTURE_FILE}, menu, screen);
}

// The dialogs of the buttons that change data, on a data root of their own: the deletions' questions,
// answered No, and the export's file dialog, closed by Escape.
void OpenTheRecipeFormsDataDialogs(const std::string& screen) {
  XServer x(Manager::kOpenbox, screen);
  Quillar quillar(x, TestRoot("changes"));
  const unsigned long menu = MakeACategoryGroupAndRecipe(x, quillar);
  // The export first, while the recipe list has the focus: a category's export writes nothing.
  for (const int id : {IDC_REC_EXPORT, IDC_REC_DELETE_RECIPE, IDC_REC_DELETE_GROUP, IDC_REC_DELETE_CATEGORY}) {
    const Listing now =
        quillar.WaitFor([](const Listing& l) { return CaptionStarting(l, kRecipeForm) && l.TopLevel("Menü")->enabled; },
                        "the recipe form ready");
    OpenEachDataDialogOfTheForm(x, quillar, CaptionStarting(now, kRecipeForm)->text, {id}, {IDC_REC_EXPORT}, menu,
                                screen + "-changing", AnswerNo(quillar));
  }
}

TEST_F(RecipeFormsAudit, TheRecipeFormsDialogsThatChangeDataOpenLaidOutOnTheScreen) {
  OpenTheRecipeFormsDataDialogs("1920x1080");
}

TEST_F(RecipeFormsAudit, TheRecipeFormsDialogsThatChangeDataLieOnALaptopsScreen) {
  OpenTheRecipeFormsDataDialogs("1366x768");
}

TEST_F(RecipeFormsAudit, TheRecipeFormsButtonsOpenTheirDialogsLaidOutOnTheScreen) {
  OpenTheRecipeFormsDialogs("1920x1080");
}

TEST_F(RecipeFormsAudit, TheRecipeFormsDialogsLieOnALaptopsScreen) { OpenTheRecipeFormsDialogs("1366x768"); }

}  // namespace
