// The sports and recommendation modules loaded as the diet library loads them beside the demonstration
// basis: the sports modifier's profile change and lists, and the recommendation dialog opened from the
// diet composition dialog with its configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "demonstration_modules.h"
#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "gui_controls/control_messages.h"
#include "gui_display/clipboard.h"
#include "loaded_modules.h"
#include "modules/sport/sport_catalogue.h"
#include "morvax/morvax.h"
#include "morvax_fixture.h"
#include "test_paths.h"

namespace nabrel_loading_test {

namespace fs = std::filesystem;

constexpr int kDietDialog = 110, kRecommendationDialog = 101, kConfigDialog = 102;
constexpr int kModifierParameters = 1088, kList = 1000, kConfig = 1004;
constexpr LONG kGroup = 20000, kSport = 81000, kRecommendation = 90001;

fs::path ModuleFolder() { return morvax_test::InstallModulesBesideBasis({"sport.n32", "nabrel.n32"}); }

using morvax_test::Running;
using morvax_test::SelectionText;

class ModulesLoaded : public MorvaxTest {
 protected:
  void SetUp() override {
    MorvaxTest::SetUp();
    // The set is freed before the folder is filled, so modules loaded by an earlier test do not
    // stay in use.
    morvax::FreeModuleSet();
    ModuleFolder();
    // Writes -1 for both values, so a modifier remembered from an earlier test cannot carry over.
    KTWriteLastUsedModif(-1, static_cast<DWORD>(-1));
  }
  void TearDown() override {
    morvax::FreeModuleSet();
    MorvaxTest::TearDown();
  }
};

// On the demonstration file's profile of a woman of 35 and 60 kg the sports raise her energy from her basal
// metabolic rate times the section's PAL; fat and carbohydrate keep their shares of it.
TEST_F(ModulesLoaded, SportRaisesTheEnergyOfTheDemonstrationProfileAndTheSharesFollow) {
  morvax_test::InstallDemonstrationModules();
  // The age is in months and the weight in grams: 420 / 12 is 35 years and 60000 g is 60 kg.
  CKDPersonInfo woman(kSexFemale, 420, 165, 60000, 0, 1, nullptr);
  const std::unique_ptr<CKDEsser> plain(GetEsser(&woman, SelectionText({{kGroup, ""}}).c_str()));
  const std::unique_ptr<CKDEsser> sporty(GetEsser(&woman, SelectionText({{kGroup, ""}, {kSport, Running()}}).c_str()));
  ASSERT_TRUE(plain && sporty);
  // (8.7 * 60 + 829) gives 1351 kcal, times the PAL of 1.6 gives 2161.6 kcal, and 4.1868 kJ per
  // kcal makes it about 9050.2 kJ.
  const double requirement = (8.7 * 60 + 829) * 1.6 * 4.1868;
  EXPECT_NEAR(plain->FindDefinition("GJZB")->m_ref, requirement, 0.1);
  // The second factor of 60 is the body weight. The product is 2318.4, and a seventh of it is
  // 331.2 kJ, so the sporty profile should need about 9381.4 kJ.
  const double surcharge = 60 * 60 * 2.8 * 230 * 0.001 / 7;
  const double energy = sporty->FindDefinition("GJZB")->m_ref;
  EXPECT_NEAR(energy, requirement + surcharge, 0.5);
  // Fat counts 0.037 kJ per mg and carbohydrate 0.017, so the shares of 0.30 and 0.50 come out
  // only if both amounts grew with the energy. For fat that is about 76065 mg at 9381.4 kJ.
  EXPECT_NEAR(sporty->FindDefinition("ZF")->m_ref * 0.037 / energy, 0.30, 1e-4);
  EXPECT_NEAR(sporty->FindDefinition("ZK")->m_ref * 0.017 / energy, 0.50, 1e-4);
  // Scaled by the same ratio: 49800 * 9381.4 / 9050.2 is about 51622, and the check allows 1
  // either way.
  EXPECT_NEAR(sporty->FindDefinition("ZE")->m_ref, 49800 * energy / requirement, 1);
}

// Here the requirement is read from the plain profile and not calculated, so the test checks just
// the difference the sport makes. With 70 kg the surcharge is 2704.8 / 7 = 386.4 kJ.
TEST_F(ModulesLoaded, SportRaisesTheEnergyOfTheGroupsProfile) {
  CKDPersonInfo woman(kSexFemale, 420, 165, 70000, 0, 1, nullptr);
  const std::unique_ptr<CKDEsser> plain(GetEsser(&woman, SelectionText({{kGroup, ""}}).c_str()));
  const std::unique_ptr<CKDEsser> sporty(GetEsser(&woman, SelectionText({{kGroup, ""}, {kSport, Running()}}).c_str()));
  ASSERT_TRUE(plain && sporty);
  const double surcharge = 60 * 70 * 2.8 * 230 * 0.001 / 7;
  const double requirement = plain->FindDefinition("GJZB")->m_ref;
  EXPECT_NEAR(sporty->FindDefinition("GJZB")->m_ref, requirement + surcharge, 0.5);
  // The energy-dependent nutrients by the same relative increase, the others as they were.
  const double factor = (requirement + surcharge) / requirement;
  // Codes the profile does not define are skipped, so the count makes sure that the loop compared
  // something: at least 15 of the 23 codes must be there.
  int scaled = 0;
  for (const char* code : {"ZE",  "ZW", "VB1", "VB2", "VB3A", "VB5", "VB6", "VB7", "VB9", "VB9G", "VB12", "VC",
                           "MNA", "MK", "MCA", "MMG", "MP",   "MFE", "MZN", "MCU", "MMN", "MF",   "MJ"}) {
    const CKDFuzzy* before = plain->FindDefinition(code);
    if (!before) continue;
    ++scaled;
    EXPECT_NEAR(sporty->FindDefinition(code)->m_ref, before->m_ref * factor, before->m_ref * 1e-4) << code;
  }
  EXPECT_GE(scaled, 15);
  // Fat is left out of the increase here, whereas in the test above it follows the energy.
  EXPECT_NEAR(sporty->FindDefinition("ZF")->m_ref, plain->FindDefinition("ZF")->m_ref, 1e-6);

  // The display call fills the caller's list and the remove call empties the same list. Both
  // return a text that the caller releases with free.
  SportList shared;
  char* text = KDFuzzyDietAllSportsDisp(&shared);
  EXPECT_STREQ(text, "all availible sports.");
  std::free(text);
  EXPECT_GE(shared.size(), 5u);
  std::free(KDFuzzyDietRemoveAllSportsDisp(&shared));
  EXPECT_TRUE(shared.empty());
}

TEST_F(ModulesLoaded, RecommendationDialogOpensFromTheCompositionAndConfigures) {
  KTSetIniInteger(10049, 1);
  KTSetIniInteger(10050, 0);
  std::vector<std::string> lines;
  // Both start as the opposite of what is expected at the end, so the test fails if the step that
  // reads the check boxes never runs.
  bool bls_checked = false, short_name_checked = true;
  // The whole script is queued before KDFuzzyDiet is called, in the order the dialogs open: the
  // parameter button leads to the recommendation dialog, and its configuration button to the
  // third.
  driver_.Expect(kDietDialog).Click(kModifierParameters).Click(IDOK);
  driver_.Expect(kRecommendationDialog)
      .Then([&](HWND dialog) {
        const HWND list = ::GetDlgItem(dialog, kList);
        const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
          char line[512] = {};
          ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
          lines.push_back(line);
        }
      })
      .Screenshot(Artifact("nabrel_recommendation_dialog.png"))
      .Click(kConfig)
      .Click(IDOK);
  // The check boxes 1011 and 1012 must show the settings 10049 and 10050 written above. Cancel
  // ends the dialog without changing them.
  driver_.Expect(kConfigDialog)
      .Then([&](HWND dialog) {
        bls_checked = ::SendMessage(::GetDlgItem(dialog, 1011), BM_GETCHECK, 0, 0) == BST_CHECKED;
        short_name_checked = ::SendMessage(::GetDlgItem(dialog, 1012), BM_GETCHECK, 0, 0) == BST_CHECKED;
      })
      .Screenshot(Artifact("nabrel_recommendation_config.png"))
      .Click(IDCANCEL);
  char* result = nullptr;
  const LONG answer = KDFuzzyDiet(nullptr, SelectionText({{kGroup, ""}, {kRecommendation, ""}}).c_str(), &result,
                                  kSexFemale, 420, 165, 60000, -1, 1, 0, 0);
  std::free(result);
  EXPECT_EQ(answer, IDOK);
  // An ASSERT, because the next check reads lines[1] and must not run on a shorter list.
  ASSERT_GT(lines.size(), 6u);
  EXPECT_NE(lines[1].find("Alter: 35 Jahre"), std::string::npos) << lines[1];
  // rfind with position 0 matches only at the start of the line, and the tab keeps a longer code
  // that begins with the same letters from matching.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("GJZB\t", 0) == 0; }));
  EXPECT_TRUE(bls_checked) << "BLS name stored as yes";
  EXPECT_FALSE(short_name_checked) << "short name stored as no";
  // No expectation may be left over, which proves that all three dialogs were opened.
  EXPECT_TRUE(driver_.Unused().empty());
}

// The copy holds the list's lines; the line chosen when the dialog ended is chosen again, by its index
// while the line there still has the stored nutrient, else by the nutrient.
TEST_F(ModulesLoaded, RecommendationDialogCopiesItsLinesAndRemembersTheChosenLine) {
  // 10042 holds the index of the chosen line and 10200 the key of its nutrient, as the checks
  // after the first round show. Both are reset so that the first round starts with nothing
  // remembered.
  KTSetIniInteger(10042, -1);
  KTSetIniString(10200, "");
  const std::string selection = SelectionText({{kGroup, ""}, {kRecommendation, ""}});
  // Plays one full round: it queues both dialogs, runs the step inside the recommendation dialog
  // and closes it with OK, which is when the choice is stored. The script has to be queued anew
  // for each round.
  const auto open = [&](const std::function<void(HWND)>& step) {
    driver_.Expect(kDietDialog).Click(kModifierParameters).Click(IDOK);
    driver_.Expect(kRecommendationDialog).Then(step).Click(IDOK);
    char* result = nullptr;
    EXPECT_EQ(KDFuzzyDiet(nullptr, selection.c_str(), &result, kSexFemale, 420, 165, 60000, -1, 1, 0, 0), IDOK);
    std::free(result);
  };
  const auto chosen = [](HWND dialog) {
    return static_cast<int>(::SendMessage(::GetDlgItem(dialog, kList), LB_GETCURSEL, 0, 0));
  };
  std::string lines, copied, key;
  // LB_GETCURSEL answers -1 when nothing is selected, so -2 can only mean that the step did not
  // run.
  int first_chosen = -2;
  // Collects the lines, selects the tenth and clicks the copy button 1001. LB_SETCURSEL sends the
  // parent no notification, so the step sends LBN_SELCHANGE itself, as a user's click would cause
  // it.
  open([&](HWND dialog) {
    first_chosen = chosen(dialog);
    const HWND list = ::GetDlgItem(dialog, kList);
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char line[512] = {};
      ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
      lines += std::string(line) + "\n";
      if (i == 9) key = std::string(line).substr(0, std::string(line).find('\t'));
    }
    ::SendMessage(list, LB_SETCURSEL, 9, 0);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE), static_cast<LPARAM>(list));
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
    CString text;
    if (gui::GetClipboardText(text)) copied = text.c_str();
  });
  EXPECT_EQ(first_chosen, 0) << "nothing remembered: the first line";
  EXPECT_EQ(copied, lines);
  EXPECT_EQ(KTGetIniIntegerSimple(10042), 9);
  char stored[257] = {};
  KTGetIniString(10200, stored, sizeof stored);
  EXPECT_EQ(std::string(stored), key);
  EXPECT_FALSE(key.empty());

  int again = -2;
  open([&](HWND dialog) { again = chosen(dialog); });
  EXPECT_EQ(again, 9);
  KTSetIniInteger(10042, 3);
  int by_key = -2;
  open([&](HWND dialog) { by_key = chosen(dialog); });
  EXPECT_EQ(by_key, 9) << "the line of the stored nutrient";
}

}  // namespace nabrel_loading_test
