// The branded diet line's switch: the consumption form's test buttons prepare the form's client, the
// client switched before is given its diets back first; the client list and the menu switch back.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "consumption/branded_switch.h"
#include "consumption_fixture.h"
#include "morvax/branded_line.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace consumption_branded_test {

namespace fs = std::filesystem;
using consumption_test::ConsumptionFormTest;

// These tests press the consumption form's test buttons and read back which diet modifiers each
// client has afterwards. DietData loads a client's diet data on construction and releases it on
// destruction, so each check reads the data anew. LineClient prepares a client with the line's
// modifier, Press opens the form, clicks and closes it again, and Chosen returns the resulting
// ids. The client switched last is remembered between presses, so the order of the steps matters.
struct DietData {
  CKDPersonInfo person;
  LONG group = 0, value = 0;
  CPointerArray sets, groups, available, chosen;
  CKDDlg* dialog = nullptr;
  CKDEsser* profile = nullptr;
  CString selection;
  explicit DietData(const CFK& client) {
    KDGetDietDataForCFK(&client, &person, &group, &sets, &groups, &available, &chosen, &dialog, &profile, &value,
                        &selection);
  }
  // The data goes back in three groups, each with its own call: the sets with the groups, the
  // available with the chosen diets, and the dialog with the profile.
  ~DietData() {
    KDRemoveDietDataForCKF(&sets, &groups);
    KDRemoveGetGOMODataForCFK(&available, &chosen);
    KDRemoveDietDlgEsserForCKF(&dialog, &profile);
  }
};

// The ids come in the order of the chosen array, so the expected lists depend on order too. Only
// the id is asked for.
std::vector<LONG> Chosen(const CFK& client) {
  DietData data(client);
  std::vector<LONG> ids;
  for (int i = 0; i < data.chosen.GetCount(); ++i) {
    LONG id = 0;
    KDFZGMOGetClientDietSelectAt(&data.chosen, i, nullptr, &id, nullptr, nullptr, nullptr);
    ids.push_back(id);
  }
  return ids;
}

class BrandedSwitchTest : public ConsumptionFormTest {
 protected:
  void SetUp() override {
    ConsumptionFormTest::SetUp();
    char buffer[261] = {};
    const fs::path folder = KTGetAliasPath(":GMO:", buffer);
    fs::create_directories(folder);
    // The link makes the test module appear in the module folder under another name. This overload
    // throws if the link already exists, so every test needs a folder without it.
    fs::create_symlink(fs::path(quillar_test::kBinDir) / "test-modules" / "test_diet_branded.n32", folder / "line.n32");
    // The modules are loaded once a process: an earlier test's set, made without the line, goes.
    KDFuzzyDietFreeLibrary(nullptr);
    SetHelpers(true);
    SetBrandedLine(true);
  }
  static void SetBrandedLine(bool on) {
    KTWriteNuvessaFS(on ? 1 : 0);
    // The settings are read again after the write, so that the check below sees the new value. A
    // failing ASSERT leaves only this function, not the test that called it.
    KTReadIniFiles();
    ASSERT_EQ(on ? 1 : 0, KTGetWithNuvessaFS());
  }
  // A client with the line's modifier 500320 beside 30010.
  static CFK LineClient(const char* name) {
    const CFK client = NewClient('C', "A0", name);
    DietData data(client);
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that returns a key.
    for (const LONG id : {30010, 500320})
      EXPECT_EQ(1, KDFZSelectDietForCDGroup(&client, &data.person, &data.groups, &data.available, &data.chosen,
                                            &data.dialog, &data.profile, data.group, id, &data.selection));
    return client;
  }
  void Press(const CFK& client, int button) {
    ConsumptionForm* form = Open(client);
    ASSERT_NE(nullptr, form);
    ASSERT_TRUE(Visible(*form, button));
    // SendMessage returns after the click has been handled, and Pump then works off whatever was
    // posted. Closing the form makes the next press start with a newly opened one.
    form->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    Pump();
    Close(form);
  }
};

// 30010 stays in both lists. Only 500320 is exchanged, for 41014.
const std::vector<LONG> kOwn{30010, 500320}, kReplaced{30010, 41014};

TEST_F(BrandedSwitchTest, TheClientBeforeIsSwitchedBackBeforeTheNextIsPrepared) {
  const CFK first = LineClient("Erste"), second = LineClient("Zweite");
  Press(first, 1401);
  EXPECT_EQ(kReplaced, Chosen(first)) << "1401 replaces the line's modifiers";
  Press(first, 1403);
  EXPECT_EQ(kOwn, Chosen(first)) << "1403 gives them back";
  Press(first, 1401);
  Press(second, 1401);
  EXPECT_EQ(kOwn, Chosen(first)) << "switched back before the second client";
  EXPECT_EQ(kReplaced, Chosen(second));

  // While the setting is off, neither call restores the second client, but it is not forgotten
  // either: once the setting is on again, the next change of client switches it back.
  SetBrandedLine(false);
  SwitchToClient(CFK(nullptr, 'b'));
  RestoreSwitchedClient();
  EXPECT_EQ(kReplaced, Chosen(second)) << "with the setting off nothing switches";
  SetBrandedLine(true);
  SwitchToClient(CFK(nullptr, 'b'));
  EXPECT_EQ(kOwn, Chosen(second)) << "the client list's row change switches back";
  EXPECT_TRUE(branded_switch::RememberedKey().IsIdentEmpty());
}

TEST_F(BrandedSwitchTest, AForgottenClientIsNeverSwitchedBack) {
  const CFK client = LineClient("Erste");
  Press(client, 1401);
  ForgetSwitchedClient();
  // Forgetting leaves a key of type C with 15 blanks, not a null key. Restoring has to recognise
  // this as "no client", so the replaced diets stay.
  const CFK& key = branded_switch::RememberedKey();
  EXPECT_EQ('C', key.GetTypeChar());
  EXPECT_EQ(std::string(15, ' '), std::string(key.RawText(), 15));
  EXPECT_EQ('\0', key.RawText()[15]);
  RestoreSwitchedClient();
  EXPECT_EQ(kReplaced, Chosen(client)) << "a blank key switches nothing back";
}

TEST_F(BrandedSwitchTest, TheOptimisingButtonsAskTheMenuForTheOptimisation) {
  const CFK client = LineClient("Erste");
  int asked = 0;
  // The temporary command refers to the local counter, so the earlier command has to be put back
  // before the test ends.
  const MenuCommand before = TheMenuCommand(IDC_MENU_OPTIMISATION);
  SetMenuCommand(IDC_MENU_OPTIMISATION, [&](CMenuDlg&) { ++asked; });
  const struct {
    int button;
    // In each pair of buttons the second asks the menu exactly once and the first does not ask.
    int asks;
  } cases[] = {{1401, 0}, {1402, 1}, {1403, 0}, {1404, 1}, {1405, 0}, {1406, 1}};
  for (const auto& c : cases) {
    asked = 0;
    Press(client, c.button);
    EXPECT_EQ(c.asks, asked) << c.button;
  }
  SetMenuCommand(IDC_MENU_OPTIMISATION, before);
}

}  // namespace consumption_branded_test
