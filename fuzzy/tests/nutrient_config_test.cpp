/*
 * Drives the dialog that configures which nutrients the plan list shows, and checks its two lists,
 * the moves between them, its optional buttons and what it leaves in the flags and the settings
 * file. The fixture builds the nutrient table anew with just ZF and ZW in the plan list, and the
 * tests count on that start. Each test queues a script on the driver and then opens the dialog
 * through a K0 function, which plays the script and returns the dialog's answer. Texts captured by
 * the script's lambdas are compared afterwards.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "morvax/morvax.h"
#include "morvax_fixture.h"
#include "window/message_loop.h"

namespace {

constexpr int kNutrientConfig = 104;
constexpr int kShown = 1020;
constexpr int kAvailable = 1021;
constexpr SHORT kPlanList = 4;
// The number of a list is also the position of its bit in a nutrient's flags: list 4 has the mask
// 16.
constexpr DWORD kPlanMask = 1U << kPlanList;

using morvax_test::ItemText;
using morvax_test::ListTexts;
using morvax_test::Visible;
using Texts = std::vector<std::string>;

// The step runs later, when the dialog is open, so it keeps its own copy of the items. LB_SETSEL
// with index -1 clears the whole selection first; an empty item list therefore leaves nothing
// selected.
gui::DialogScript::Step SelectItems(int list, std::vector<int> items) {
  return [list, items](HWND dialog) {
    const HWND box = ::GetDlgItem(dialog, list);
    ::SendMessage(box, LB_SETSEL, FALSE, -1);
    for (const int item : items) ::SendMessage(box, LB_SETSEL, TRUE, item);
  };
}

// The codes of the plan list's keys in the settings file.
std::string StoredPlanList(const std::string& file) {
  // The keys count up from 1 and reading stops at the first number that is missing. On_4_1=ZF and
  // On_4_2=ZK give "ZF,ZK".
  std::string codes;
  for (int k = 1;; ++k) {
    const std::string key = "On_4_" + std::to_string(k) + "=";
    const std::size_t at = file.find(key);
    if (at == std::string::npos) break;
    // If the last value has no line break after it, end is npos and substr simply stops at the end
    // of the file.
    const std::size_t end = file.find_first_of("\r\n", at);
    if (!codes.empty()) codes += ",";
    codes += file.substr(at + key.size(), end - at - key.size());
  }
  return codes;
}

}  // namespace

class NutrientConfig : public MorvaxTest {
 protected:
  void SetUp() override {
    MorvaxTest::SetUp();
    KNutKill();
    KNutInit();
    // The bit is cleared for every nutrient before it is set for two, so the shown list starts as
    // exactly ZF and ZW.
    KNutSetFlagGlobal(kPlanMask, 0);
    for (const char* code : {"ZW", "ZF"}) KNutSetFlagAt(code, kPlanMask, 1);
    KTWriteMSE(0);
  }
  static std::string Name(const char* code) { return KNutName(code); }
};

// The candidates are passed out of order and end with a 0. ZK and ZE must land between ZF and ZW,
// so a move that only appended at the end would fail, and the file must hold the same order.
TEST_F(NutrientConfig, MovingTwoNutrientsPutsEachAtItsSortedPlaceAndOkStoresTheList) {
  // Sort order: ZF, ZK, ZE, ZW.
  const DWORD candidates[] = {KNutMakeId("ZW"), KNutMakeId("ZE"), KNutMakeId("ZF"), KNutMakeId("ZK"), 0};
  Texts shown_before;
  Texts available_before;
  Texts shown_after;
  std::string caption;
  driver_.Expect(kNutrientConfig)
      .Then([&](HWND dialog) {
        shown_before = ListTexts(dialog, kShown);
        available_before = ListTexts(dialog, kAvailable);
        caption = ItemText(dialog, 0);
      })
      .Then(SelectItems(kAvailable, {0, 1}))
      .Click(1023)
      .Then([&](HWND dialog) { shown_after = ListTexts(dialog, kShown); })
      .Screenshot(Artifact("morvax_nutrient_config.png"))
      .Click(IDOK);
  EXPECT_EQ(K0ReducedNutCfgDisplay(kPlanList, candidates, 0), IDOK);
  EXPECT_EQ(caption, "Inhaltsstoffanzeige im Plan einrichten");
  EXPECT_EQ(shown_before, (Texts{Name("ZF"), Name("ZW")}));
  EXPECT_EQ(available_before, (Texts{Name("ZK"), Name("ZE")}));
  EXPECT_EQ(shown_after, (Texts{Name("ZF"), Name("ZK"), Name("ZE"), Name("ZW")}));
  EXPECT_EQ(StoredPlanList(SettingsFile()), "ZF,ZK,ZE,ZW");
  // OK updates the nutrient's flag in memory as well as the settings file.
  EXPECT_EQ(KNutGetFlagAt("ZK", kPlanMask), 1);
}

TEST_F(NutrientConfig, OutAndBackInBeforeOkWritesNothingAndCountsAsCancel) {
  const std::string before = SettingsFile();
  Texts shown_after;
  driver_.Expect(kNutrientConfig)
      .Then(SelectItems(kShown, {0}))
      .Click(1022)
      .Then([&](HWND dialog) {
        const Texts available = ListTexts(dialog, kAvailable);
        const auto at = std::find(available.begin(), available.end(), Name("ZF"));
        // The ASSERT leaves only this lambda, not the test, so the steps after it still run when
        // it fails.
        ASSERT_NE(at, available.end());
        ::SendMessage(::GetDlgItem(dialog, kAvailable), LB_SETSEL, FALSE, -1);
      })
      .Then([&](HWND dialog) {
        const Texts available = ListTexts(dialog, kAvailable);
        // Without a candidate list the available side holds other nutrients too, so the place of
        // ZF is looked up and not assumed.
        const int index =
            static_cast<int>(std::find(available.begin(), available.end(), Name("ZF")) - available.begin());
        SelectItems(kAvailable, {index})(dialog);
      })
      .Click(1023)
      .Then([&](HWND dialog) { shown_after = ListTexts(dialog, kShown); })
      .Click(IDOK);
  // The dialog was closed with OK, but the list ended as it began, so the answer is IDCANCEL and
  // the file stays the same to the byte.
  EXPECT_EQ(K0NutCfgDisplay(kPlanList, 0), IDCANCEL);
  EXPECT_EQ(shown_after, (Texts{Name("ZF"), Name("ZW")}));
  EXPECT_EQ(SettingsFile(), before);

  // Abbruch after a move leaves flags and file as they were.
  driver_.Expect(kNutrientConfig).Then(SelectItems(kShown, {1})).Click(1022).Click(IDCANCEL);
  EXPECT_EQ(K0NutCfgDisplay(kPlanList, 0), IDCANCEL);
  EXPECT_EQ(KNutGetFlagAt("ZW", kPlanMask), 1);
  EXPECT_EQ(SettingsFile(), before);

  // A move without a selection does nothing.
  driver_.Expect(kNutrientConfig).Then(SelectItems(kShown, {})).Click(1022).Click(IDOK);
  EXPECT_EQ(K0NutCfgDisplay(kPlanList, 0), IDCANCEL);
}

TEST_F(NutrientConfig, SettingsDecideWhichExtraNutrientsAreOffered) {
  struct Case {
    const char* code;
    LONG setting;  // MSE's setting
    bool shown;
    bool in_shown;
    bool in_available;
  };
  // MSE is offered only while its setting is 1, but once it is in the plan list it stays there
  // even with setting 0. GBZB appears on neither side, and ZE is offered without any setting.
  const Case cases[] = {
      {"MSE", 0, false, false, false},  {"MSE", 1, false, false, true}, {"MSE", 0, true, true, false},
      {"GBZB", 1, false, false, false}, {"ZE", 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + std::to_string(c.setting) + std::to_string(c.shown));
    KTWriteMSE(c.setting);
    KNutSetFlagAt(c.code, kPlanMask, c.shown ? 1 : 0);
    Texts shown;
    Texts available;
    driver_.Expect(kNutrientConfig).Then([&](HWND dialog) {
      shown = ListTexts(dialog, kShown);
      available = ListTexts(dialog, kAvailable);
    });
    K0NutCfgDisplay(kPlanList, 0);
    const std::string name = Name(c.code);
    EXPECT_EQ(std::find(shown.begin(), shown.end(), name) != shown.end(), c.in_shown);
    EXPECT_EQ(std::find(available.begin(), available.end(), name) != available.end(), c.in_available);
    // Takes the bit away again, so that a nutrient shown in one case does not count as shown in
    // the next.
    KNutSetFlagAt(c.code, kPlanMask, 0);
  }
}

TEST_F(NutrientConfig, TheExtraButtonsShowUnderTheirConditionsAndWork) {
  std::vector<WPARAM> commands;
  // A window that only records the commands it receives, so the test can see what the command
  // button posts and how often.
  const HWND target = window::CreateWindowModel({"Frame", "Plan", 0, 0, 0, {0, 0, 10, 10}, 0},
                                                [&](HWND, UINT message, WPARAM wparam, LPARAM) -> LRESULT {
                                                  if (message == WM_COMMAND) commands.push_back(wparam);
                                                  return 0;
                                                });
  struct Case {
    MorvaxNutCfgButtons buttons;
    bool command;
    bool help;
  };
  // The command button needs a caption and a target window, the help button a caption and a text.
  // The last case has a command caption but no target, so its command button stays hidden.
  const Case cases[] = {
      {{"Anwenden", "Hinweis", "Nur f\xFCr den Plan.", target, 4711}, true, true},
      {{"Anwenden", "Hinweis", "", target, 4711}, true, false},
      {{"", "Hinweis", "Text", target, 4711}, false, true},
      {{"Anwenden", "", "Text", 0, 4711}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons.help_text);
    bool command = false;
    bool help = false;
    driver_.Expect(kNutrientConfig).Then([&](HWND dialog) {
      command = Visible(dialog, 3);
      help = Visible(dialog, 4);
    });
    K0RedNutCfgDisplayOBtn(kPlanList, nullptr, &c.buttons, 0);
    EXPECT_EQ(command, c.command);
    EXPECT_EQ(help, c.help);
  }
  // The help button tells, the command button posts its command and then acts as OK.
  driver_.AnswerBox("Nur f\xFCr den Plan.", IDOK);
  std::string command_caption;
  driver_.Expect(kNutrientConfig)
      .Then([&](HWND dialog) { command_caption = ItemText(dialog, 3); })
      .Click(4)
      .Then(SelectItems(kShown, {1}))
      .Click(1022)
      .Click(3);
  // Moving ZW out was a real change, and button 3 stores it like OK does: the answer is IDOK, and
  // the file later holds ZF alone.
  EXPECT_EQ(K0RedNutCfgDisplayOBtn(kPlanList, nullptr, &cases[0].buttons, 0), IDOK);
  EXPECT_EQ(command_caption, "Anwenden");
  // A caption in two lines, as the progress dialog gives its own, shows in one on the one-line button.
  const MorvaxNutCfgButtons two_lines{"Messwerte\nausw\xE4hlen", "Hilfe", "Text", target, 4712};
  driver_.Expect(kNutrientConfig).Then([&](HWND dialog) { command_caption = ItemText(dialog, 3); });
  K0RedNutCfgDisplayOBtn(kPlanList, nullptr, &two_lines, 0);
  EXPECT_EQ(command_caption, "Messwerte ausw\xE4hlen");
  ASSERT_EQ(driver_.boxes().size(), 1u);
  EXPECT_EQ(driver_.boxes().back().caption, CString("Hinweis"));
  // The command is posted and not sent, so it reaches the target only when the pending messages
  // are worked off.
  while (window::ProcessPendingWork() > 0) {
  }
  // Exactly one command: the dialog with id 4712 was opened only to read its caption, and its
  // button was not clicked.
  EXPECT_EQ(commands, std::vector<WPARAM>{4711});
  EXPECT_EQ(StoredPlanList(SettingsFile()), "ZF");
  ::DestroyWindow(target);
}

TEST_F(NutrientConfig, AnEmptyCandidateListLeavesBothListsEmpty) {
  const DWORD none[] = {0};
  // Both lists start with an entry, so finding them empty proves that the step ran and read empty
  // boxes.
  Texts shown{"x"};
  Texts available{"x"};
  driver_.Expect(kNutrientConfig).Then([&](HWND dialog) {
    shown = ListTexts(dialog, kShown);
    available = ListTexts(dialog, kAvailable);
  });
  EXPECT_EQ(K0ReducedNutCfgDisplay(kPlanList, none, 0), IDCANCEL);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(available.empty());
}

extern "C" int RivalRecipeTemplate();

TEST_F(NutrientConfig, AnotherLibrarysTemplate104LeavesTheDialogAsItIs) {
  // Makes sure that the other library's template really has the same number as this dialog;
  // otherwise the test would prove nothing.
  ASSERT_EQ(RivalRecipeTemplate(), 104);
  Texts shown;
  driver_.Expect(kNutrientConfig).Then([&](HWND dialog) { shown = ListTexts(dialog, kShown); });
  K0NutCfgDisplay(kPlanList, 0);
  EXPECT_EQ(shown, (Texts{Name("ZF"), Name("ZW")}));
}
