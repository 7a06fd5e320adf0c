// The settings form as a person uses it: "Konfiguration" from the menu's last section, a backup interval
// chosen and found again, the owner data entered and shown again, a choice of display nutrients stored,
// and the portion management opened from its two buttons.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "client_steps.h"
#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  }
};

constexpr const char* kForm = "Konfiguration";
constexpr const char* kOwnerData = "Benutzer-, Firmendaten";

std::string SettingsFile() {
  std::ifstream in(TestRoot("data") / "config" / "Quillar1.INI", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void OpenForm(XServer&, Quillar& quillar) {
  quillar.ClickMenuTab(IDC_MENU_TAB_3_CAPTION);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* button = l.Control("Men\xC3\xBC", IDC_MENU_SETTINGS);
        return button && l.Shown(*button) && button->enabled;
      },
      "the settings button");
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_SETTINGS);
  quillar.WaitForKeyboard(kForm);
}

// Alt+F4 on the form, focused by a click on a check box (twice: its value stays).
void CloseForm(XServer& x, Quillar& quillar) {
  quillar.ClickControl(kForm, IDC_SET_KCAL);
  quillar.ClickControl(kForm, IDC_SET_KCAL);
  x.Key("alt+F4");
  quillar.WaitFor([](const Listing& l) { return l.TopLevel(kForm) == nullptr; }, "the settings form closed");
}

TEST_F(Settings, TheChoicesAreStoredAndTheButtonsOpenTheirDialogs) {
  XServer x;
  Quillar quillar(x, TestRoot("data"));
  quillar.OpenMenu();
  OpenForm(x, quillar);
  x.Screenshot(ShotName("form"));

  // "nur jeden Tag": stored when the form closes, checked again when it opens.
  quillar.ClickControl(kForm, IDC_SET_BACKUP_DAY);
  CloseForm(x, quillar);
  EXPECT_NE(SettingsFile().find("save=day"), std::string::npos);
  OpenForm(x, quillar);
  x.Screenshot(ShotName("day_again"));

  // The owner data: typed, taken with OK, shown again.
  quillar.ClickControl(kForm, IDC_SET_OWNER_DATA);
  quillar.WaitForWindow(kOwnerData);
  quillar.ClickControl(kOwnerData, IDC_OWNER_COMPANY);
  x.Type("Praxis Sonnenschein");
  quillar.ClickControl(kOwnerData, IDC_OWNER_OK);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel(kOwnerData) == nullptr; }, "the owner data taken");
  EXPECT_NE(SettingsFile().find("company=Praxis Sonnenschein"), std::string::npos);
  quillar.ClickControl(kForm, IDC_SET_OWNER_DATA);
  const Listing owner = quillar.WaitFor(
      [](const Listing& l) {
        const Window* company = l.Control(kOwnerData, IDC_OWNER_COMPANY);
        return company && company->text == "Praxis Sonnenschein";
      },
      "the owner data shown again");
  x.Screenshot(ShotName("owner_data"));
  quillar.ClickControl(kOwnerData, IDC_OWNER_CANCEL);
  quillar.WaitFor([](const Listing& l) { return l.TopLevel(kOwnerData) == nullptr; }, "the owner data closed");

  // The display nutrients: a new data root shows none; the first available one is taken and stored.
  const std::string before = SettingsFile();
  quillar.ClickControl(kForm, IDC_SET_DISPLAY_NUTRIENTS);
  const std::string nutrients = "Inhaltsstoffanzeige einrichten";
  const Listing choice = quillar.WaitForWindow(nutrients);
  const Window* available = choice.Control(nutrients, 1021);
  ASSERT_NE(nullptr, available);
  x.DoubleClick(available->rect.left + 20, available->rect.top + 6);
  quillar.Settled();
  x.Screenshot(ShotName("nutrients"));
  quillar.ClickControl(nutrients, 1);
  quillar.WaitFor([&](const Listing& l) { return l.TopLevel(nutrients) == nullptr; }, "the nutrients stored");
  EXPECT_NE(SettingsFile(), before);

  // The portion sizes and designations.
  for (const auto& [button, caption] : {std::pair{IDC_SET_PORTION_SIZES,
                                                  "Portionsgr\xC3\xB6\xC3\x9F"
                                                  "en verwalten"},
                                        std::pair{IDC_SET_PORTION_NAMES, "Portionsbezeichnungen verwalten"}}) {
    SCOPED_TRACE(caption);
    quillar.ClickControl(kForm, button);
    quillar.WaitForWindow(caption);
    quillar.Settled();
    x.Screenshot(ShotName(std::string("portions_") + std::to_string(button)));
    quillar.ClickControl(caption, IDCANCEL);
    quillar.WaitFor([&](const Listing& l) { return l.TopLevel(caption) == nullptr; }, "the portion dialog closed");
  }
  CloseForm(x, quillar);
  quillar.ClickControl("Men\xC3\xBC", IDC_MENU_EXIT);
  EXPECT_EQ(0, quillar.WaitForExit());
}

// A settings key's value in the settings file, empty when it has none.
std::string SettingOf(const std::string& key) {
  const std::string text = SettingsFile();
  const std::size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size() + 2;
  return text.substr(start, text.find_first_of("\r\n", start) - start);
}

// The rows of a table of the data folder.
int Rows(const char* table) {
  int rows = -1;
  sqlite3* db = nullptr;
  const fs::path path = TestRoot("data") / "data" / "DATEN" / table;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    // Past the indexes, which sort in the program's own collation.
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM data NOT INDEXED", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
      rows = sqlite3_column_int(query, 0);
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return rows;
}

// "Komplette Datenbankreorganisation" asks, and after Yes restores the tables and ends the program with the
// rebuild asked for; the next start rebuilds the database, clears those marks and shows the menu, with the
// client made before still in its table.
TEST_F(Settings, TheReorganisationEndsTheProgramAndTheNextStartRebuildsTheDatabase) {
  XServer x;
  {
    Quillar quillar(x, TestRoot("data"));
    NewClientInTheManagementForm(quillar);
    OpenForm(x, quillar);
    quillar.ClickControl(kForm, IDC_SET_REORGANISE);
    const Listing question = quillar.WaitForWindow("Hinweis");
    x.Screenshot(ShotName("question"));
    quillar.ClickControl("Hinweis", IDYES);
    EXPECT_EQ(0, quillar.WaitForExit(Patience(60000)));
  }
  EXPECT_EQ("yes", SettingOf("after setup"));
  EXPECT_EQ("yes", SettingOf("system crash detection")) << "the end keeps the marker for the rebuild";
  const int clients = Rows("KUNDE.DB");
  EXPECT_GE(clients, 1);
  Quillar again(x, TestRoot("data"));
  again.OpenMenu();
  x.Screenshot(ShotName("menu-after-the-rebuild"));
  EXPECT_EQ("no", SettingOf("after setup"));
  EXPECT_EQ("0", SettingOf("system crash count"));
  EXPECT_EQ(clients, Rows("KUNDE.DB"));
  again.ClickControl("Men\xC3\xBC", IDC_MENU_EXIT);
  EXPECT_EQ(0, again.WaitForExit());
}

}  // namespace
