// The presentations overview and its editor: the ready-made formulas per nutrient, the buttons on the
// presentation list and what OK stores of the presentations that now differ.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "gui_controls/control_layer.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "modules/pool/dialogs/pool_dialogs.h"
#include "modules/pool/dialogs/presentation_dlg.h"
#include "modules/pool/magic_formulas.h"
#include "modules/pool/pool_data.h"
#include "pool_fixture.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"

namespace {

using pool_test::Profile;

// Checks the ready-made presentation formulas, then drives the presentations overview and its
// editor without a person at the screen. A test announces each dialog to a driver with a script of
// clicks and callbacks; the modal call plays the scripts, and what the callbacks noted is compared
// after it returns. Scripts for the same dialog have to be announced in the order in which it
// opens. OK writes the differing presentations into a byte buffer, while Cancel leaves the buffer
// empty.
TEST(MagicFormulas, EachNutrientGetsTheButtonsItsEnergyAndDensityAllow) {
  struct Case {
    const char* code;
    std::set<int> buttons;
  };
  const Case cases[] = {
      {"ZK", {kMagicKilojoule, kMagicKilocalories, kMagicEnergyPercent, kMagicBreadUnits, kMagicNutrientDensityKJ,
              kMagicNutrientDensityKcal}},
      {"GJ", {kMagicEnergyDensityKJ, kMagicEnergyDensityKcal, kMagicKilocalories}},
      {"GBF", {kMagicEnergyPercent, kMagicKilocalories}},
      {"ZA", {kMagicKilojoule, kMagicKilocalories, kMagicEnergyPercent, kMagicVolume, kMagicNutrientDensityKJ,
              kMagicNutrientDensityKcal}},
      {"VC", {kMagicNutrientDensityKJ, kMagicNutrientDensityKcal}},
  };
  for (const Case& c : cases) {
    std::set<int> buttons;
    for (const auto& [id, formula] : MagicFormulas(c.code)) buttons.insert(id);
    EXPECT_EQ(buttons, c.buttons) << c.code;
  }
  const auto zk = MagicFormulas("ZK");
  // With 250000 mg of carbohydrate, / 1000 gives 250 g, times 17 is 4250 kJ, and / 4.1868 about
  // 1015 kcal. The percent formula divides by 10 because the factor 100 is already in it: 25000 *
  // 17 / 8000 = 53.1 for 8000 kJ.
  EXPECT_EQ(std::string(zk.at(kMagicKilocalories).formula.c_str()), "X/1000*17/4.1868");
  EXPECT_EQ(std::string(zk.at(kMagicEnergyPercent).formula.c_str()), "X/10*17/GJZB:RAO");
  EXPECT_EQ(std::string(MagicFormulas("GJ").at(kMagicEnergyDensityKJ).formula.c_str()), "X/XGP:RAO");
}

int ItemOf(HWND dialog, int list, const char* text) {
  return static_cast<int>(::SendMessage(::GetDlgItem(dialog, list), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(text)));
}

int Lines(HWND dialog) { return static_cast<int>(::SendMessage(::GetDlgItem(dialog, CPDlg::kPresentations), LB_GETCOUNT, 0, 0)); }

// LB_GETTEXT copies without knowing the buffer's size, so a line must stay below 300 characters.
std::string LineText(HWND dialog, int line) {
  char text[300] = {};
  ::SendMessage(::GetDlgItem(dialog, CPDlg::kPresentations), LB_GETTEXT, static_cast<WPARAM>(line),
                reinterpret_cast<LPARAM>(text));
  return text;
}

// The driver stands before the guard that installs it and so outlives its registration; profile
// and buffer are new for each test.
class PresentationDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    // The overview remembers the nutrient chosen last under this entry, outside the profile.
    // Clearing it keeps one test from starting on another's choice.
    KTSetIniString(10200, "");
    for (const auto& set : profile_->m_definitions) set->EnsurePresentation();
  }
  void TearDown() override { EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front(); }
  LONG Run() { return RunPoolDialog(PoolHandle(Presentations), nullptr, &data_, profile_.get(), 0); }
  // Chooses the nutrient in the overview as a click on it does.
  static gui::DialogScript& Choose(gui::DialogScript& script, const char* code) {
    // LB_SETCURSEL sends no notification, so WM_COMMAND with LBN_SELCHANGE has to follow by hand
    // for the dialog to learn of the choice. The script runs later and holds only the pointer to
    // the code, so the text must live until then, as string literals do.
    return script.Then([code](HWND window) {
      const int item = ItemOf(window, CPDlg::kNutrients, KNutNameLong(KNutMakeId(code)));
      ASSERT_GE(item, 0) << code;
      ::SendMessage(::GetDlgItem(window, CPDlg::kNutrients), LB_SETCURSEL, static_cast<WPARAM>(item), 0);
      ::SendMessage(window, WM_COMMAND, MAKEWPARAM(CPDlg::kNutrients, LBN_SELCHANGE),
                    static_cast<LPARAM>(::GetDlgItem(window, CPDlg::kNutrients)));
    });
  }
  CKDFuzzy& Set(const char* code) { return *profile_->FindDefinition(code); }

  std::unique_ptr<CKDEsser> profile_ = Profile({{"GJZB", 8000, 5600, 11000, 16000},
                                                {"GJ", 8000, 5600, 11000, 16000},
                                                {"ZK", 250000, 180000, 350000, 500000}});
  CByteBuffer data_;
  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
};

// The old code GJ is rewritten with a message, GJ*2 becoming GJZB*2, while a formula with GJZB
// passes silently. Both cases share one profile and buffer, so the second result has to replace
// the first.
TEST_F(PresentationDialog, TheEditorMendsAnOldEnergyCodeAndOkStoresWhatDiffers) {
  struct Case {
    const char* typed;
    const char* stored;
    bool message;
  };
  const Case cases[] = {{"GJ*2", "GJZB*2", true}, {"GJZB/2", "GJZB/2", false}};
  for (const Case& c : cases) {
    if (c.message) driver_.AnswerBox("Der Eintrag GJ wird nicht mehr unterst\xFCtzt", IDOK);
    // The click on Change opens the editor in the middle of this script; the click on OK comes
    // after the editor's own script below has closed it.
    Choose(driver_.Expect(CPDlg::kTemplate), "ZK").Click(CPDlg::kChange).Click(IDOK);
    driver_.Expect(CPresentationEditDlg::kTemplate)
        .Then([&](HWND window) { gui::WindowControls(window).SetText(CPresentationEditDlg::kFormula, c.typed); })
        .Click(IDOK);
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(std::string(Set("ZK").GetPresentationFormula(0).c_str()), c.stored);
    const auto entries = PresentationEntries(data_);
    ASSERT_TRUE(entries);
    EXPECT_EQ(*entries, std::vector<DWORD>{KNutMakeId("ZK")}) << "only ZK differs";
  }
  EXPECT_EQ(driver_.boxes().size(), 1u) << "the message only for the old code";
  char code[16] = {};
  KTGetIniString(10200, code, sizeof code);
  EXPECT_STREQ(code, "ZK") << "the nutrient chosen last is remembered";
}

// The editor is announced twice, for the first two clicks on Add. The third comes after both lines
// were removed and brings back the set's own presentation without the editor, so there is no third
// script.
TEST_F(PresentationDialog, AddingRemovingAndTheDensitiesOnTheList) {
  // The start values are ones the checks below refuse, so a callback that never ran is noticed.
  struct Seen {
    int lines_after_cancel = -1, lines_after_remove = -1, lines_after_restore = -1;
    std::string only_line;
    bool add_enabled = false, change_enabled = true;
    std::string last_line;
  } seen;
  auto& script = Choose(driver_.Expect(CPDlg::kTemplate), "GJ");
  // An added presentation whose editor is cancelled is gone again.
  script.Click(CPDlg::kAdd).Then([&](HWND window) { seen.lines_after_cancel = Lines(window); });
  driver_.Expect(CPresentationEditDlg::kTemplate).Click(IDCANCEL);
  // An energy density goes last, with neither bar nor reference value.
  script.Click(CPDlg::kAdd).Then([&](HWND window) { seen.last_line = LineText(window, Lines(window) - 1); });
  driver_.Expect(CPresentationEditDlg::kTemplate)
      .Screenshot(std::string(quillar_test::kArtifacts) + "/pool/presentation_editor.png")
      .Click(kMagicEnergyDensityKJ)
      .Click(IDOK);
  script.Screenshot(std::string(quillar_test::kArtifacts) + "/pool/presentations.png");
  // Removing both: the last removal marks the set as without presentations.
  script.Click(CPDlg::kRemove).Click(CPDlg::kRemove).Then([&](HWND window) {
    gui::WindowControls controls(window);
    // A list without presentations still shows one line, so the count is 1 and not 0; its text and
    // the disabled Change button tell it from a real presentation.
    seen.lines_after_remove = Lines(window);
    seen.only_line = LineText(window, 0);
    seen.add_enabled = controls.IsEnabled(CPDlg::kAdd);
    seen.change_enabled = controls.IsEnabled(CPDlg::kChange);
  });
  script.Click(CPDlg::kAdd).Then([&](HWND window) { seen.lines_after_restore = Lines(window); }).Click(IDCANCEL);
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(seen.lines_after_cancel, 1);
  EXPECT_EQ(seen.last_line, std::string("X\t") + T(2500023) + "\tX/XGP:RAO\tkJ/g");
  EXPECT_EQ(seen.lines_after_remove, 1);
  EXPECT_EQ(seen.only_line, "keine");
  EXPECT_TRUE(seen.add_enabled);
  EXPECT_FALSE(seen.change_enabled);
  EXPECT_EQ(seen.lines_after_restore, 1) << "the set's own presentation came back";
  EXPECT_EQ(data_.GetSize(), 0u) << "Cancel stores nothing";
  EXPECT_EQ(RunPoolDialog(PoolHandle(Presentations), nullptr, &data_, profile_.get(), static_cast<HWND>(-1)), IDOK)
      << "without a window: no dialog, the changes are stored";
}

}  // namespace
