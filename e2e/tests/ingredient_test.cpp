// The ingredient form as a counsellor uses it, under a window manager: fixture recipes put into the data
// root between a first start and the next, then the menu's "Zutaten" button opens the current recipe, F3
// steps to the next, an amount typed into the list is stored, and Ctrl+PageDown shows the recipe panel.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "control_names.h"
#include "driver.h"
#include "test_paths.h"

namespace {

using namespace e2e;

class Ingredients : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

constexpr int kIngredientsButton = IDC_MENU_INGREDIENTS;

const Window* IngredientForm(const Listing& listing, const std::string& name = {}) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind("Zutaten des Rezepts: ", 0) == 0 &&
        (name.empty() || w.text.find(name) != std::string::npos))
      return &w;
  return nullptr;
}

// A first start sets the root up; the recipes go in while the program is not running.
void RootWithRecipes(const XServer& x, const fs::path& root, bool new_features) {
  {
    Quillar first(x, root);
    first.OpenMenu();
    first.ClickControl("Menü", IDC_MENU_EXIT);
    ASSERT_EQ(0, first.WaitForExit());
  }
  std::vector<std::string> argv = {(fs::path(quillar_test::kBinDir) / "ingredient_fixture_writer").string()};
  if (new_features) argv.push_back("new-features");
  int code = -1;
  Run(argv, {"QUILLAR_ROOT=" + root.string(), "QT_QPA_PLATFORM=offscreen"}, std::chrono::seconds(60), &code);
  ASSERT_EQ(0, code);
}

// The first column of the first row a query of REZ_ZUT answers; -1 without one.
double QueryIngredients(const fs::path& root, const std::string& sql) {
  fs::path table;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename() == "REZ_ZUT.DB") table = entry.path();
  double value = -1;
  sqlite3* db = nullptr;
  if (!table.empty() && sqlite3_open_v2(table.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // The table's key columns compare plain ASCII here.
    sqlite3_create_collation(db, "ansi", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
      const int common = std::memcmp(a, b, static_cast<std::size_t>(std::min(n1, n2)));
      return common != 0 ? common : n1 - n2;
    });
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW)
      value = sqlite3_column_double(query, 0);
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return value;
}

// The stored amount of the recipe's ingredient at the position; -1 when there is none.
double StoredAmount(const fs::path& root, const std::string& code, int position) {
  return QueryIngredients(root, "SELECT f12 FROM data WHERE f2 = 'A0' AND f3 || f4 || f5 = '" + code +
                                    "' AND f6 = " + std::to_string(position));
}

// The number of ingredients the recipe holds.
int StoredCount(const fs::path& root, const std::string& code) {
  return static_cast<int>(
      QueryIngredients(root, "SELECT count(*) FROM data WHERE f2 = 'A0' AND f3 || f4 || f5 = '" + code + "'"));
}

// The stored amount once it is the wanted one, or after ten seconds whatever it is.
double WaitForStoredAmount(const fs::path& root, const std::string& code, int position, double wanted) {
  double stored = 0;
  Eventually([&] { return (stored = StoredAmount(root, code, position)) == wanted; }, Patience(10000));
  return stored;
}

Listing OpenIngredientForm(const XServer&, Quillar& quillar) {
  quillar.OpenMenu();
  // The recipes' section of the menu.
  quillar.ClickMenuTab(IDC_MENU_TAB_2_CAPTION);
  quillar.ClickControl("Menü", kIngredientsButton);
  return quillar.WaitFor([](const Listing& l) { return IngredientForm(l, "Gemüsesuppe") != nullptr; },
                         "the ingredient form");
}

// The list takes the keys once its timer has run.
void WaitForTheListTakingTheKeys(Quillar& quillar) {
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* f = IngredientForm(l);
        const Window* list = f ? l.Control(*f, IDC_ING_LIST) : nullptr;
        return list && list->enabled;
      },
      "the list taking the keys");
}

}  // namespace

TEST_F(Ingredients, TheButtonOpensTheRecipeF3StepsOnAnAmountIsStoredPage2ShowsThePanelPersonsScale) {
  XServer x(Manager::kOpenbox, "1366x768");
  const fs::path root = TestRoot("data");
  ASSERT_NO_FATAL_FAILURE(RootWithRecipes(x, root, false));
  Quillar quillar(x, root);
  const Listing open = OpenIngredientForm(x, quillar);
  const Window& form = *IngredientForm(open);
  EXPECT_EQ("Zutaten des Rezepts: R A0 0100001 - Gemüsesuppe", form.text);
  ASSERT_NE(nullptr, open.Control(form, IDC_ING_LIST));
  EXPECT_TRUE(open.Control(form, IDC_ING_LIST)->visible);
  EXPECT_EQ("Zutaten:   1 / 16", open.Control(form, IDC_ING_COUNT)->text);
  EXPECT_FALSE(open.Control(form, IDC_ING_PREV_RECIPE)->enabled) << "the first recipe";
  EXPECT_TRUE(x.Above(form.x_window, open.TopLevel("Quillar")->x_window));
  WaitForTheListTakingTheKeys(quillar);
  x.Screenshot(ShotName("page1"));

  x.Key("F3");
  quillar.WaitFor([](const Listing& l) { return IngredientForm(l, "Eintopf") != nullptr; }, "the next recipe");
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* f = IngredientForm(l);
        const Window* count = f ? l.Control(*f, IDC_ING_COUNT) : nullptr;
        return count && count->text == "Zutaten:   1 / 17";
      },
      "its 17 ingredients");
  EXPECT_EQ(10.0, StoredAmount(root, "0100002", 1));

  // To the amount's cell; a digit there opens its editor, Return stores it.
  x.Key("Right");
  x.Type("25");
  x.Key("Return");
  EXPECT_EQ(25.0, WaitForStoredAmount(root, "0100002", 1, 25.0));
  x.Screenshot(ShotName("amount"));

  x.Key("ctrl+Next");
  const Listing page2 = quillar.WaitFor(
      [](const Listing& l) {
        for (const Window& w : l.Windows())
          if (w.visible && w.text.rfind("Rezept: ", 0) == 0 && l.Shown(w)) return true;
        return false;
      },
      "the recipe panel");
  const Window& form2 = *IngredientForm(page2);
  EXPECT_FALSE(page2.Control(form2, IDC_ING_LIST)->visible);
  EXPECT_TRUE(page2.Control(form2, IDC_ING_PREV_PAGE)->visible);
  EXPECT_TRUE(page2.Control(form2, IDC_ING_PASTE_PICTURE)->visible);
  x.Screenshot(ShotName("page2"));

  x.Key("ctrl+Prior");
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* f = IngredientForm(l);
        const Window* list = f ? l.Control(*f, IDC_ING_LIST) : nullptr;
        return list && list->visible;
      },
      "page 1 again");
  // F8: the first column shows the portions.
  x.Key("F8");
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* f = IngredientForm(l);
        const Window* mode = f ? l.Control(*f, IDC_ING_COLUMN_MODE) : nullptr;
        return mode && mode->text.find("Portionen 2") != std::string::npos;
      },
      "the portions in the first column");
  x.Screenshot(ShotName("portions"));

  // 4 persons for 2: leaving the field doubles every ingredient.
  const Listing now = quillar.Current();
  const Rect persons = now.Control(*IngredientForm(now), IDC_ING_PERSONS)->rect;
  x.Click(persons.left + 5, persons.top + 5);
  x.Key("ctrl+a");
  x.Type("4");
  x.Key("Tab");
  EXPECT_EQ(50.0, WaitForStoredAmount(root, "0100002", 1, 50.0));
  EXPECT_EQ(340.0, StoredAmount(root, "0100002", 17));
  x.Screenshot(ShotName("persons"));
}

TEST_F(Ingredients, WithTheNewFeaturesTheListShowsItsSixColumnsAndTheUndoButtons) {
  XServer x(Manager::kOpenbox, "1366x768");
  const fs::path root = TestRoot("data");
  ASSERT_NO_FATAL_FAILURE(RootWithRecipes(x, root, true));
  Quillar quillar(x, root);
  const Listing open = OpenIngredientForm(x, quillar);
  const Window& form = *IngredientForm(open);
  EXPECT_TRUE(open.Control(form, IDC_ING_UNDO)->visible);
  EXPECT_TRUE(open.Control(form, IDC_ING_REDO)->visible);
  WaitForTheListTakingTheKeys(quillar);
  x.Screenshot(ShotName("six_columns"));
}

// On a fresh root no recipe is chosen yet: the button says so in a box above the frame, and no form opens.
TEST_F(Ingredients, OnAFreshRootTheButtonAsksForARecipeFirst) {
  XServer x(Manager::kOpenbox, "1366x768");
  Quillar quillar(x, TestRoot("data"));
  quillar.OpenMenu();
  quillar.ClickMenuTab(IDC_MENU_TAB_2_CAPTION);
  quillar.ClickControl("Menü", kIngredientsButton);
  const unsigned long box = x.WaitForNamed("Hinweis");
  x.Screenshot(ShotName("fresh"));
  EXPECT_TRUE(x.Above(box, x.WaitForNamed("Quillar")));
  x.Key("Escape");
  x.WaitUntilGone("Hinweis");
  EXPECT_EQ(nullptr, IngredientForm(quillar.Current()));
}

namespace {

bool CountIs(const Listing& l, const std::string& text) {
  const Window* f = IngredientForm(l);
  const Window* count = f ? l.Control(*f, IDC_ING_COUNT) : nullptr;
  return count && count->text == text;
}

bool EnabledIs(const Listing& l, int id, bool on) {
  const Window* f = IngredientForm(l);
  const Window* control = f ? l.Control(*f, id) : nullptr;
  return control && control->enabled == on;
}

// A picture on the desktop's clipboard, offered by this process while the program takes it.
QGuiApplication& DesktopClient(const XServer& x) {
  setenv("DISPLAY", x.Display().c_str(), 1);
  static int argc = 3;
  static char program[] = "e2e", platform[] = "-platform", xcb[] = "xcb";
  static char* argv[] = {program, platform, xcb, nullptr};
  static auto* application = new QGuiApplication(argc, argv);
  return *application;
}

}  // namespace

TEST_F(Ingredients, F4InsertsAFoodAMovedRowComesBackByCtrlZAndPage2TakesAPastedPicture) {
  XServer x(Manager::kOpenbox, "1366x768");
  const fs::path root = TestRoot("data");
  ASSERT_NO_FATAL_FAILURE(RootWithRecipes(x, root, true));
  Quillar quillar(x, root);
  const Listing open = OpenIngredientForm(x, quillar);
  WaitForTheListTakingTheKeys(quillar);
  const Window& form = *IngredientForm(open);
  // Nothing done yet: no undo, no redo, nothing to paste; the editing commands of an editable recipe.
  EXPECT_FALSE(open.Control(form, IDC_ING_UNDO)->enabled);
  EXPECT_FALSE(open.Control(form, IDC_ING_REDO)->enabled);
  EXPECT_FALSE(open.Control(form, IDC_ING_PASTE)->enabled);
  for (const int id : {IDC_ING_DELETE, IDC_ING_COPY, IDC_ING_CUT, IDC_ING_TOP, IDC_ING_FAST_UP, IDC_ING_UP,
                       IDC_ING_DOWN, IDC_ING_FAST_DOWN, IDC_ING_BOTTOM})
    EXPECT_TRUE(open.Control(form, id)->enabled) << id;
  const Rect list = open.Control(form, IDC_ING_LIST)->rect;
  x.Click(list.left + 40, list.top + 30);
  quillar.WaitFor([](const Listing& l) { return CountIs(l, "Zutaten:   1 / 16"); }, "the first row");

  // F4: the key browser; the typed key walks down to the food and hands it over after the current row.
  x.Key("F4");
  quillar.WaitForKeyboard("Lebensmittelschlüssel");
  x.Type("bLsC100100");
  quillar.WaitFor([](const Listing& l) { return l.TopLevel("Lebensmittelschlüssel") == nullptr && IngredientForm(l); },
                  "the browser closed");
  quillar.WaitFor([](const Listing& l) { return CountIs(l, "Zutaten:   2 / 17"); }, "the inserted food");
  EXPECT_EQ(17, StoredCount(root, "0100001"));
  quillar.WaitFor([](const Listing& l) { return EnabledIs(l, IDC_ING_UNDO, true); }, "undo alive");
  x.Screenshot(ShotName("inserted"));

  // The button moves it one down; Ctrl+Z takes the move back, and redo comes alive.
  quillar.ClickControl(IngredientForm(quillar.Current())->text, IDC_ING_DOWN);
  quillar.WaitFor([](const Listing& l) { return CountIs(l, "Zutaten:   3 / 17"); }, "the moved row");
  x.Screenshot(ShotName("moved"));
  x.Key("ctrl+z");
  quillar.WaitFor([](const Listing& l) { return CountIs(l, "Zutaten:   2 / 17"); }, "the move undone");
  quillar.WaitFor([](const Listing& l) { return EnabledIs(l, IDC_ING_REDO, true); }, "redo alive");
  x.Screenshot(ShotName("undone"));

  // Copy makes paste alive.
  x.Key("ctrl+c");
  quillar.WaitFor([](const Listing& l) { return EnabledIs(l, IDC_ING_PASTE, true); }, "paste alive");

  // 8 persons for 4: the first ingredient's 10 g become 20 g.
  Listing now = quillar.Current();
  const Rect persons = now.Control(*IngredientForm(now), IDC_ING_PERSONS)->rect;
  x.Click(persons.left + 5, persons.top + 5);
  x.Key("ctrl+a");
  x.Type("8");
  x.Key("Tab");
  EXPECT_EQ(20.0, WaitForStoredAmount(root, "0100001", 1, 20.0));

  // Page 2: a picture offered on the desktop's clipboard goes into the recipe panel.
  x.Key("ctrl+Next");
  now = quillar.WaitFor(
      [](const Listing& l) {
        const Window* f = IngredientForm(l);
        const Window* paste = f ? l.Control(*f, IDC_ING_PASTE_PICTURE) : nullptr;
        return paste && paste->visible;
      },
      "page 2");
  QGuiApplication& client = DesktopClient(x);
  QImage picture(160, 120, QImage::Format_RGB32);
  picture.fill(QColor(200, 60, 40));
  for (int y = 30; y < 90; ++y)
    for (int px = 40; px < 120; ++px) picture.setPixel(px, y, qRgb(250, 220, 40));
  QGuiApplication::clipboard()->setImage(picture);
  ASSERT_TRUE(Eventually(
      [&] {
        client.processEvents();
        return QGuiApplication::clipboard()->ownsClipboard();
      },
      Patience(5000)))
      << "the picture on the desktop's clipboard";
  const Rect paste = now.Control(*IngredientForm(now), IDC_ING_PASTE_PICTURE)->rect;
  x.Click(paste);
  // The clipboard's owner serves the program's request for the picture until the program has settled.
  const long mark = x.Mark();
  ASSERT_TRUE(Eventually(
      [&] {
        client.processEvents();
        return quillar.Current().Mark() >= mark;
      },
      Patience(20000)))
      << "the paste done";
  x.Screenshot(ShotName("picture"));
}
