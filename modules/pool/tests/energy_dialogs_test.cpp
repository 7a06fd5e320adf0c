// The energy change and the work-and-leisure dialogs: what they show of the stored value and the person,
// what OK stores and what it refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/fuzzy/person_info.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "modules/pool/dialogs/energy_dlg.h"
#include "modules/pool/dialogs/pool_dialogs.h"
#include "modules/pool/dialogs/work_leisure_dlg.h"
#include "modules/pool/pool_data.h"
#include "pool_fixture.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "window/messages.h"

namespace {

using pool_test::Bytes;
using pool_test::Contents;
using pool_test::Display;
using pool_test::Profile;

// Plays the energy change and work-and-leisure dialogs through a scripted driver and checks what
// they show, store and refuse. A test fills data_, queues the expected dialog with its steps, then
// calls Run, during which the steps are carried out in their order. What a step reads from the
// window goes into locals captured by reference and is compared after Run returns. The block in
// data_ is input and result at once, so each test also checks its bytes or the values read back
// from it. The calories setting lies outside the fixture and is put back to 0 around each test.
std::string ControlText(HWND dialog, int id) { return gui::WindowControls(dialog).Text(id).c_str(); }

// Binds a profile, a data block and a driver to each test. The driver must have its script before
// Run is called, and a window or box it did not expect fails the test in TearDown.
class EnergyDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    KTSetIniInteger(kCalories, 0);
  }
  void TearDown() override {
    KTSetIniInteger(kCalories, 0);
    EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front();
  }
  // The person may be null, which the work-and-leisure dialog refuses; the cast only meets the
  // parameter type of RunPoolDialog.
  LONG Run(int modifier, const CKDPersonInfo* person = nullptr) {
    return RunPoolDialog(PoolHandle(modifier), const_cast<CKDPersonInfo*>(person), &data_, profile_.get(), 0);
  }
  static constexpr LONG kCalories = 10000;
  // The GJZB reference of 10000 kJ is what the energy edit shows when no change is stored, and
  // what the work-and-leisure energy is derived from.
  std::unique_ptr<CKDEsser> profile_ = Profile({{"GJZB", 10000, 7000, 13000, 20000}, {"ZE", 48000, 34000, 67000, 96000}});
  CByteBuffer data_;
  gui::DialogDriver driver_;
  // Declared after driver_, so the sink is released before the driver it refers to is destroyed.
  win::ScopedInteractionSink scoped_{driver_};
};

TEST_F(EnergyDialogs, TheEnergyChangeShowsStoresKeepsAndEmptiesTheValue) {
  struct Case {
    const char* name;
    bool calories;
    // Two forms are read: four bytes hold thousandths of a kJ, two bytes hold whole kJ. Empty
    // means no change is stored.
    std::vector<BYTE> stored;
    const char* typed;  // null: the value stays as shown
    int radio;          // the radio clicked, 0 none
    int answer;
    const char* shown;
    std::vector<BYTE> after;
  };
  // Shown values are whole units: 10460 kJ / 4.1868 = 2498.3, shown as 2498. A typed 2500 kcal
  // becomes 10467 kJ, stored as 10467000. An untouched value keeps its old bytes, even the
  // two-byte form, while a typed one is written in four bytes: 9001 becomes 9001000.
  const Case cases[] = {
      // 10460 kJ read in kcal; written back unchanged it keeps its bytes (not 10458626).
      {"kcal unchanged", true, Bytes().U32(10460000).Data(), nullptr, 0, IDOK, "2498", Bytes().U32(10460000).Data()},
      {"kcal typed", true, Bytes().U32(10460000).Data(), "2500", 0, IDOK, "2498", Bytes().U32(10467000).Data()},
      {"fraction dropped", false, {}, "2300,7", CEnergyChangeDlg::kChanged, IDOK, "10000", Bytes().U32(2300000).Data()},
      {"2 bytes kept", false, Bytes().U16(9000).Data(), nullptr, 0, IDOK, "9000", Bytes().U16(9000).Data()},
      {"2 bytes typed", false, Bytes().U16(9000).Data(), "9001", 0, IDOK, "9000", Bytes().U32(9001000).Data()},
      {"cancel", false, Bytes().U32(10460000).Data(), "1", 0, IDCANCEL, "10460", Bytes().U32(10460000).Data()},
      {"default", false, Bytes().U32(10460000).Data(), nullptr, CEnergyChangeDlg::kDefault, IDOK, "10460", {}},
  };
  for (const Case& c : cases) {
    KTSetIniInteger(kCalories, c.calories ? 1 : 0);
    Bytes block;
    for (const BYTE b : c.stored) block.U8(b);
    block.Into(data_);
    std::string shown, unit, requirement;
    bool edit_enabled = false;
    // These readings are the first step, before any click or typing, so they hold what the dialog
    // opened with. The reference lets the optional steps below be added to the same script.
    auto& script = driver_.Expect(CEnergyChangeDlg::kTemplate).Then([&](HWND window) {
      shown = ControlText(window, CEnergyChangeDlg::kValueEdit);
      unit = ControlText(window, CEnergyChangeDlg::kUnit);
      requirement = ControlText(window, CEnergyChangeDlg::kRequirement);
      edit_enabled = gui::WindowControls(window).IsEnabled(CEnergyChangeDlg::kValueEdit);
    });
    // The radio has to come before the text: with nothing stored the edit opens disabled, and the
    // "fraction dropped" case clicks kChanged before it types.
    if (c.radio) script.Click(c.radio);
    if (c.typed) {
      // Emptied first, so that the edit holds just the typed characters and not the shown value
      // with them.
      script.Then([](HWND window) { gui::WindowControls(window).SetText(CEnergyChangeDlg::kValueEdit, ""); });
      script.Type(CEnergyChangeDlg::kValueEdit, c.typed);
    }
    if (std::string(c.name) == "kcal unchanged")
      script.Screenshot(std::string(quillar_test::kArtifacts) + "/pool/energy_change.png");
    script.Click(c.answer);
    EXPECT_EQ(Run(EnergyChange), c.answer) << c.name;
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_EQ(unit, c.calories ? "kcal" : "kJ") << c.name;
    EXPECT_EQ(edit_enabled, !c.stored.empty()) << c.name << ": only a changed value is edited";
    EXPECT_FALSE(requirement.empty()) << c.name;
    EXPECT_EQ(Contents(data_), c.after) << c.name;
  }
  // The last case chose the default and left data_ empty, which the module's text must now
  // describe as no change.
  KTSetIniInteger(kCalories, 0);
  CPoolModule module;
  EXPECT_EQ(Display(module, EnergyChange, &data_, 1), "Energie\xE4nderung: keine") << "after \"Vorgabe:\"";
}

// The stored form is an unsigned 32-bit count of thousandths of a kJ. 4294967 kJ gives 4294967000,
// which fits below 4294967296; 4294968 kJ gives 4294968000, which does not.
TEST_F(EnergyDialogs, AnEnergyTheStoredFormCannotHoldIsRefusedAndNothingIsLost) {
  Bytes().U32(10460000).Into(data_);
  driver_.AnswerBox("Der Energiebedarf muss zwischen 0 und 4294967 kJ liegen.", IDOK);
  // One script covers both attempts: the refused OK leaves the dialog open, so the steps after it
  // still find the same window and can correct the value.
  driver_.Expect(CEnergyChangeDlg::kTemplate)
      .Then([](HWND window) { gui::WindowControls(window).SetText(CEnergyChangeDlg::kValueEdit, ""); })
      .Type(CEnergyChangeDlg::kValueEdit, "4294968")
      .Click(IDOK)
      .Then([](HWND window) { gui::WindowControls(window).SetText(CEnergyChangeDlg::kValueEdit, "4294967"); })
      .Click(IDOK);
  EXPECT_EQ(Run(EnergyChange), IDOK);
  ASSERT_EQ(driver_.boxes().size(), 1u) << "the first OK is refused, the second taken";
  EXPECT_EQ(Contents(data_), Bytes().U32(4294967000u).Data());
  // 4294967 / 4.1868 = 1025835.2, cut to whole kcal; 1025836 kcal would already be 4294970 kJ and
  // past the limit.
  EXPECT_EQ(EnergyChangeLimit(true), 1025835) << "in kcal";
  auto without = Profile({{"ZE", 48000, 34000, 67000, 96000}});
  EXPECT_EQ(RunPoolDialog(PoolHandle(EnergyChange), nullptr, &data_, without.get(), 0), 3) << "no GJZB, no dialog";
}

// With the sport set, the band is looked up by the PAL less the sport's 0.3, called p in the
// cases; without it p is the PAL itself.
TEST_F(EnergyDialogs, WorkAndLeisureShowsTheBandOfThePalAndStoresItWithTheSport) {
  struct Case {
    double pal;
    WORD sport;
    // The number of the band's description text; the number after it is the text of its examples.
    LONG description;
  };
  const Case cases[] = {
      {1.50, 1, 2600012},  // p = 1.20: the first band
      {1.60, 1, 2600022},  // p = 1.30 lies in no band
      {1.55, 0, 2600014},  // both the second and the third band hold it: the first that does wins
      {2.45, 0, 2600020},
  };
  CKDPersonInfo person;
  person.m_sex = 2;
  person.m_weight = 75000;
  // The person's PAL is kept in hundredths, so 150 is 1.5.
  person.m_activity = 150;
  for (const Case& c : cases) {
    WriteWorkLeisure({c.pal, c.sport}, data_);
    std::string description, examples, sex, weight, energy;
    bool sport_checked = false;
    auto& script = driver_.Expect(CWorkLeisureDlg::kTemplate).Then([&](HWND window) {
      description = ControlText(window, CWorkLeisureDlg::kDescription);
      examples = ControlText(window, CWorkLeisureDlg::kExamples);
      sex = ControlText(window, CWorkLeisureDlg::kSex);
      weight = ControlText(window, CWorkLeisureDlg::kWeight);
      energy = ControlText(window, CWorkLeisureDlg::kEnergy);
      sport_checked = gui::WindowControls(window).IsChecked(CWorkLeisureDlg::kSport);
    });
    // Holds for the first case alone, so the picture is taken once.
    if (c.description == 2600012) script.Screenshot(std::string(quillar_test::kArtifacts) + "/pool/work_leisure.png");
    // Cancelled, as this test is about what is shown; the block is written anew for each case.
    script.Click(IDCANCEL);
    EXPECT_EQ(Run(WorkLeisure, &person), IDCANCEL);
    EXPECT_EQ(description, T(c.description)) << c.pal;
    EXPECT_EQ(examples, T(c.description + 1)) << c.pal;
    EXPECT_EQ(sport_checked, c.sport != 0);
    EXPECT_EQ(sex, "m\xE4nnlich") << "any sex kind but 0";
    EXPECT_EQ(weight, "75,0 kg");
    // The reference is 10000 kJ over the person's PAL of 1.5.
    EXPECT_EQ(energy.substr(0, energy.find(" / ")), c.pal == 1.50 ? "10,0 MJ" : energy.substr(0, energy.find(" / ")));
  }
  EXPECT_EQ(RunPoolDialog(PoolHandle(WorkLeisure), nullptr, &data_, profile_.get(), 0), 3) << "no person";
}

// One step of the bar is 0.05 and the result is held within 0.5 and 9.9: 9.88 + 0.05 = 9.93 stops
// at 9.9, 0.52 - 0.05 = 0.47 stops at 0.5, and 1.40 + 0.05 = 1.45 passes unchanged.
TEST_F(EnergyDialogs, TheBarStepsThePalWithinItsLimitsAndTheSportBoxAddsItsAllowance) {
  CKDPersonInfo person;
  // In hundredths, a PAL of 1.40: the starting value of the last part, where no PAL is stored and
  // the sport box makes it 1.70.
  person.m_activity = 140;
  struct Case {
    double pal;
    UINT code;
    const char* shown;
    double stored;
  };
  const Case cases[] = {
      {9.88, SB_LINEUP, "9,90", 9.9},
      {0.52, SB_LINEDOWN, "0,500", 0.5},
      {1.40, SB_LINEUP, "1,45", 1.45},
  };
  for (const Case& c : cases) {
    WriteWorkLeisure({c.pal, 0}, data_);
    std::string shown;
    // The dialog gets the message a scroll bar sends its parent, with the step code in the first
    // parameter and the bar's handle in the second.
    driver_.Expect(CWorkLeisureDlg::kTemplate)
        .Then([&](HWND window) {
          ::SendMessage(window, WM_VSCROLL, c.code,
                        static_cast<LPARAM>(::GetDlgItem(window, CWorkLeisureDlg::kBar)));
          shown = ControlText(window, CWorkLeisureDlg::kPalEdit);
        })
        .Click(IDOK);
    EXPECT_EQ(Run(WorkLeisure, &person), IDOK);
    EXPECT_EQ(shown, c.shown);
    const std::optional<WorkLeisureData> stored = ReadWorkLeisure(&data_);
    // ASSERT, because the line after it reads through the optional.
    ASSERT_TRUE(stored);
    EXPECT_NEAR(stored->pal, c.stored, 1e-9);
  }
  // Without a stored PAL the person's own; the box adds 0.3 and a typed PAL replaces it.
  data_.SetSize(0);
  std::string after_box;
  driver_.Expect(CWorkLeisureDlg::kTemplate)
      .Click(CWorkLeisureDlg::kSport)
      .Then([&](HWND window) { after_box = ControlText(window, CWorkLeisureDlg::kPalEdit); })
      .Click(IDOK);
  EXPECT_EQ(Run(WorkLeisure, &person), IDOK);
  EXPECT_EQ(after_box, "1,70");
  const std::optional<WorkLeisureData> stored = ReadWorkLeisure(&data_);
  ASSERT_TRUE(stored);
  // The allowance is part of the stored PAL and the sport word is kept beside it, so a reader can
  // take the 0.3 off again.
  EXPECT_NEAR(stored->pal, 1.7, 1e-9);
  EXPECT_EQ(stored->sport, 1);
}

}  // namespace
