// The user's own foods as a counsellor makes them in "BLS Erweiterung": a food made by Ctrl+Ins, named in
// place, given a nutrient by Ins and its amount changed by F3, its allergens cleared in the dialog F9 opens,
// then copied into a new category.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

class FoodExtension : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

// Every row of the table file as its columns joined by '|'.
std::vector<std::string> Rows(const fs::path& table) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(table.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM data", -1, &query, nullptr) == SQLITE_OK)
      while (sqlite3_step(query) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(query); ++c) {
          const unsigned char* text = sqlite3_column_text(query, c);
          row += std::string(text ? reinterpret_cast<const char*>(text) : "") + "|";
        }
        rows.push_back(row);
      }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return rows;
}

// The rows of every file of the name under the root.
std::vector<std::string> Rows(const fs::path& root, const std::string& file) {
  std::vector<std::string> rows;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename() == file) {
      const std::vector<std::string> more = Rows(entry.path());
      rows.insert(rows.end(), more.begin(), more.end());
    }
  return rows;
}

int RowsWith(const fs::path& root, const std::string& file, const std::string& part) {
  const std::vector<std::string> rows = Rows(root, file);
  return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                        [&](const std::string& row) { return row.find(part) != std::string::npos; }));
}

bool WaitForRows(const fs::path& root, const std::string& file, const std::string& part, int count) {
  return Eventually([&] { return RowsWith(root, file, part) == count; }, Patience(15000));
}

// The allergy dialog's button that clears every allergen.
constexpr int kAllOffButton = 1305;
// A stored allergen group without any allergen.
constexpr const char* kNoAllergen = "100008000001000080000000";

bool Focused(const Listing& listing, const std::string& caption, int id) {
  const Window* control = listing.Control(caption, id);
  return control && control->focus;
}

const Window* Form(const Listing& listing) { return CaptionStarting(listing, "BLS Erweiterung"); }

bool Enabled(const Listing& listing, int id) {
  const Window* form = Form(listing);
  const Window* control = form ? listing.Control(*form, id) : nullptr;
  return control && control->enabled;
}

std::string Text(const Listing& listing, int id) {
  const Window* form = Form(listing);
  const Window* control = form ? listing.Control(*form, id) : nullptr;
  return control ? control->text : "(none)";
}

TEST_F(FoodExtension, AFoodMadeByKeysIsNamedInPlaceAndCopiedIntoANewCategory) {
  XServer x(Manager::kOpenbox);
  const fs::path root = TestRoot("data");
  Quillar quillar(x, root);
  const Listing menu = quillar.OpenMenu();
  const Rect tab = menu.Control("Men\xC3\xBC", IDC_MENU_TAB_2_CAPTION)->rect;
  x.Click(tab.left + 3, tab.top + 3);
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_BLS_EXTENSION);
  const Listing open = quillar.WaitFor([](const Listing& l) { return Form(l) != nullptr; }, "BLS Erweiterung");
  x.Screenshot(ShotName("empty"));
  // Without a category only the new commands are alive.
  EXPECT_TRUE(Enabled(open, IDC_EXT_NEW_FOOD));
  EXPECT_TRUE(Enabled(open, IDC_EXT_NEW_CATEGORY));
  EXPECT_FALSE(Enabled(open, IDC_EXT_CHANGE_KEY));
  EXPECT_FALSE(Enabled(open, IDC_EXT_COPY));
  x.Click(open.Control(*Form(open), IDC_EXT_CATEGORY_LIST)->rect);

  // Ctrl+Ins, no copy: an empty food in a new category, the food commands come alive.
  x.Key("ctrl+Insert");
  AnswerNo(x, quillar);
  const Listing made = quillar.WaitFor(
      [](const Listing& l) { return Text(l, IDC_EXT_CATEGORY_COUNT) == "1 / 1" && Enabled(l, IDC_EXT_COPY); },
      "one food");
  EXPECT_TRUE(Enabled(made, IDC_EXT_CHANGE_KEY));
  EXPECT_TRUE(Enabled(made, IDC_EXT_DELETE_FOOD));
  ASSERT_TRUE(WaitForRows(root, "BLSEXTS.DB", "<Neues Lebensmittel>", 1));

  // The focus went to the available nutrients: back to the food list, typed in place.
  x.Key("shift+Tab");
  x.Key("shift+Tab");
  x.Type("Quark");
  x.Key("Return");
  ASSERT_TRUE(WaitForRows(root, "BLSEXTS.DB", "Quark", 1)) << "the name stored";
  // Enter went on to the portion's editor; Esc leaves it as it was.
  x.Key("Escape");

  // The category may be renamed now that it holds a food.
  const Listing named = quillar.WaitFor([](const Listing& l) { return Form(l) != nullptr; }, "the form");
  EXPECT_TRUE(Enabled(named, IDC_EXT_CHANGE_CATEGORY));
  x.Screenshot(ShotName("named"));

  // A fresh data root offers every nutrient: Ins on fat (the fifth of the available list) takes it with
  // its amount.
  x.Key("Tab");
  x.Key("Tab");
  for (int i = 0; i < 4; ++i) x.Key("Down");
  x.Screenshot(ShotName("available"));
  x.Key("Insert");
  TypeAmount(x, quillar, "12,5");
  ASSERT_TRUE(WaitForRows(root, "BLSEXTI.DB", "|ZF|12,5 g|", 1)) << "the inserted amount stored";
  quillar.WaitFor([](const Listing& l) { return Enabled(l, IDC_EXT_CHANGE_AMOUNT); }, "the amount buttons");
  // F3 in the contained list changes it.
  x.Key("shift+Tab");
  x.Key("F3");
  TypeAmount(x, quillar, "20");
  ASSERT_TRUE(WaitForRows(root, "BLSEXTI.DB", "|ZF|20 g|", 1)) << "the changed amount stored";
  EXPECT_EQ(RowsWith(root, "BLSEXTI.DB", "|12,5 "), 0);
  x.Screenshot(ShotName("amount"));
  // Back to the food list for its commands.
  x.Key("shift+Tab");

  // F9 in the food list: the allergen dialog of the food, which starts with every allergen.
  const std::string both_empty = std::string("|") + kNoAllergen + "|" + kNoAllergen + "|";
  EXPECT_EQ(RowsWith(root, "BLSEXTS.DB", both_empty), 0);
  x.Key("F9");
  const std::string dialog = "Allergien und Aversionen: bearbeiten X 01 2000000 - Quark";
  quillar.WaitForWindow(dialog);
  x.Screenshot(ShotName("allergy_flags"));
  // "Alle aus", then "Ok" by its text: the grid inside the dialog has a pane of id 1 too.
  quillar.ClickControl(dialog, kAllOffButton);
  quillar.WaitFor([&](const Listing& l) { return Focused(l, dialog, kAllOffButton); }, "Alle aus pressed");
  x.Screenshot(ShotName("allergy_all_off"));
  quillar.ClickControl(dialog, IDOK, "Ok");
  quillar.WaitFor([](const Listing& l) { return CaptionStarting(l, "Allergien und Aversionen") == nullptr; },
                  "the allergen dialog closed");
  // Both groups stored empty.
  EXPECT_TRUE(WaitForRows(root, "BLSEXTS.DB", both_empty, 1)) << "the cleared allergens stored";

  // Copied, a new category, pasted there: two foods with one name.
  x.Key("ctrl+c");
  quillar.WaitFor([](const Listing& l) { return Enabled(l, IDC_EXT_PASTE); }, "the paste button alive");
  x.Key("F8");
  quillar.WaitFor([](const Listing& l) { return Text(l, IDC_EXT_CATEGORY_COUNT) == "0"; }, "the new empty category");
  x.Key("ctrl+v");
  // Two foods: the copy stands in the new category with the name and the amount of its source.
  EXPECT_TRUE(WaitForRows(root, "BLSEXTS.DB", "Quark", 2)) << "the copy in the new category";
  EXPECT_TRUE(WaitForRows(root, "BLSEXTI.DB", "|ZF|20 g|", 1)) << "the source's amount";
  EXPECT_TRUE(WaitForRows(root, "BLSEXTI.DB", "|ZF|20.0 g|", 1)) << "the copy's amount";
  EXPECT_TRUE(WaitForRows(root, "BLSEXTS.DB", both_empty, 2)) << "the copy's allergens";
  const Listing pasted =
      quillar.WaitFor([](const Listing& l) { return Text(l, IDC_EXT_CATEGORY_COUNT) == "1 / 1"; }, "the pasted food");
  x.Screenshot(ShotName("pasted"));
  EXPECT_EQ(Text(pasted, IDC_EXT_TOTAL_COUNT), "2");
}

}  // namespace
