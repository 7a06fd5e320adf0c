// The on/off and logo dialogs: their page of twenty boxes over the profile's switches, scrolled by the
// dialog's own bar and the wheel, and what OK and Cancel leave in the stored list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/fuzzy/person_info.h"
#include "gui_controls/control_layer.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "gui_display/scroll_bar.h"
#include "modules/pool/dialogs/pool_dialogs.h"
#include "modules/pool/dialogs/switch_dlg.h"
#include "pool_fixture.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "window/messages.h"

namespace {

using pool_test::Bytes;
using pool_test::Contents;
// The boxes have consecutive control ids, so box n on the page is kFirst + n.
constexpr int kFirst = CNutrientSwitchDlg::kFirstBox;

// A profile of the first n codes of the code table, each on.
std::unique_ptr<CKDEsser> TableProfile(int n, LONG group = 10001) {
  // The codes stand in the table at steps of five bytes, each ending in a zero within its step, so
  // table + 5 * i reads as a string. The caller must keep n within the table.
  const char* table = nullptr;
  KNutList(&table);
  auto profile = pool_test::Profile({}, group);
  for (int i = 0; i < n; ++i) {
    auto definition = std::make_unique<CKDFuzzy>();
    definition->m_code = table + 5 * i;
    // The owner is a plain pointer back to the profile. It stays valid when the unique_ptr is
    // returned, since the object itself does not move.
    definition->m_owner = profile.get();
    profile->m_definitions.push_back(std::move(definition));
  }
  return profile;
}

// A profile of the given codes, each on.
std::unique_ptr<CKDEsser> CodeProfile(std::initializer_list<const char*> codes, LONG group = 10001) {
  auto profile = pool_test::Profile({}, group);
  for (const char* code : codes) {
    auto definition = std::make_unique<CKDFuzzy>();
    definition->m_code = code;
    definition->m_owner = profile.get();
    profile->m_definitions.push_back(std::move(definition));
  }
  return profile;
}

// A click as a hand gives it, at a point of the control.
void Press(HWND control, POINT point) {
  ::SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
  ::SendMessage(control, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

// The lower arrow of the dialog's own bar.
void PressLowerArrow(HWND dialog) {
  // The bar is a child window with its own id, so the click goes to it and not to the dialog.
  const HWND bar = ::GetDlgItem(dialog, static_cast<int>(gui::kWindowBarId));
  RECT rect{};
  ::GetClientRect(bar, &rect);
  // The point lies in the middle of the bar and four pixels above its lower edge, which is inside
  // the arrow.
  Press(bar, POINT{rect.right / 2, rect.bottom - 4});
}

std::string BoxText(HWND dialog, int box) { return gui::WindowControls(dialog).Text(kFirst + box).c_str(); }
// The cast is unchecked, so the handle must belong to an open switch dialog.
CNutrientSwitchDlg& Dialog(HWND window) { return *static_cast<CNutrientSwitchDlg*>(CWnd::FromHandle(window)); }

class SwitchDialog : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  void TearDown() override { EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front(); }
  // The block data_ is both input and output and lives as long as the test, so a second Run starts
  // from what the first one left. The dialog's pointer is not const, hence the cast of the person.
  LONG Run(int modifier, CKDEsser& profile, const CKDPersonInfo* person = nullptr) {
    return RunPoolDialog(PoolHandle(modifier), const_cast<CKDPersonInfo*>(person), &data_, &profile, 0);
  }
  CByteBuffer data_;
  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
};

TEST_F(SwitchDialog, APageOfSevenHidesTheRestAndCannotScroll) {
  auto profile = TableProfile(7);
  struct Seen {
    std::vector<bool> visible;
    // The start value -1 separates a script that did not run from a page that stayed at 0.
    int top_after_click = -1;
    HWND bar = 0;
  } seen;
  driver_.Expect(CNutrientSwitchDlg::kOnOffTemplate)
      .Then([&](HWND window) {
        gui::WindowControls controls(window);
        for (int box = 0; box < CNutrientSwitchDlg::kBoxes; ++box) seen.visible.push_back(controls.IsVisible(kFirst + box));
        seen.bar = ::GetDlgItem(window, static_cast<int>(gui::kWindowBarId));
        PressLowerArrow(window);
        seen.top_after_click = Dialog(window).TopIndex();
      })
      .Click(IDOK);
  EXPECT_EQ(Run(OnOff, *profile), IDOK);
  for (int box = 0; box < CNutrientSwitchDlg::kBoxes; ++box) EXPECT_EQ(seen.visible[box], box < 7) << box;
  EXPECT_NE(seen.bar, 0u) << "the dialog's own bar";
  EXPECT_EQ(seen.top_after_click, 0) << "the bar is disabled";
  EXPECT_EQ(data_.GetSize(), 0u) << "nothing changed: the block stays empty";
}

TEST_F(SwitchDialog, FortyFiveNutrientsScrollByBarCodesTheBarAndTheWheel) {
  auto profile = TableProfile(45);
  struct Step {
    UINT message;
    WPARAM wparam;
    int top;
  };
  // The steps build on one another, each top starting from the one before. A page is 20, so the
  // third step would reach 40 and stops at 25. One notch of the wheel moves one line, up for a
  // positive value.
  const Step steps[] = {
      {WM_VSCROLL, SB_LINEDOWN, 1},
      {WM_VSCROLL, SB_PAGEDOWN, 20},
      {WM_VSCROLL, SB_PAGEDOWN, 25},  // clamped to the largest top, 45 - 20
      {WM_VSCROLL, SB_LINEDOWN, 25},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 24},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 25},
      {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3), 3},
      {WM_VSCROLL, SB_PAGEUP, 0},
      {WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 9), 0},  // only tracking moves the page
  };
  std::vector<int> tops;
  std::string first_at_25, last_at_25;
  int bar_position = -1, top_after_arrow = -1;
  driver_.Expect(CNutrientSwitchDlg::kOnOffTemplate)
      .Then([&](HWND window) {
        for (const Step& step : steps) {
          ::SendMessage(window, step.message, step.wparam, 0);
          tops.push_back(Dialog(window).TopIndex());
          // The texts are taken right after the third step, while the top is 25, because the later
          // steps move the page again.
          if (tops.size() == 3) {
            first_at_25 = BoxText(window, 0);
            last_at_25 = BoxText(window, 19);
            bar_position = ::GetScrollPos(window, SB_VERT);
          }
        }
        // The last step left the top at 0, so one press of the arrow must give 1.
        PressLowerArrow(window);
        top_after_arrow = Dialog(window).TopIndex();
      })
      .Screenshot(std::string(quillar_test::kArtifacts) + "/pool/switch_onoff.png")
      .Click(IDCANCEL);
  EXPECT_EQ(Run(OnOff, *profile), IDCANCEL);
  for (size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(tops[i], steps[i].top) << "step " << i;
  // The code is read after the dialog has run, in the order the profile has by then. The
  // definition at index 25 carries the number 26, as the labels count from 1.
  const DWORD id26 = KNutMakeId(profile->m_definitions[25]->m_code);
  EXPECT_EQ(first_at_25, std::string("26 ") + KNutNameLong(id26));
  // A search backwards from position 0 can match only at the start, so this tests the prefix. Box
  // 19 at top 25 shows index 44, which is number 45.
  EXPECT_EQ(last_at_25.rfind("45 ", 0), 0u) << last_at_25;
  EXPECT_EQ(bar_position, 25);
  EXPECT_EQ(top_after_arrow, 1) << "a click on the lower arrow of the bar";
}

TEST_F(SwitchDialog, OnOffStoresOnlyWhatDiffersFromTheProfileAndCancelKeepsTheBlock) {
  auto profile = CodeProfile({"GJZB", "ZF", "ZE", "@X"});
  // ZE is off by the profile's own flag, while ZF is on there and switched off by the stored
  // command, so the two reach the same unchecked box in different ways.
  profile->FindDefinition("ZE")->m_switch = '0';
  Bytes::Switches({{"ZF", 0}}).Into(data_);
  // The boxes follow the sort numbers: find each code's box by its name.
  const auto box_of = [&](HWND window, const char* code) {
    const std::string name = KNutNameLong(KNutMakeId(code));
    // Three boxes are enough, because the "@" code gets none. The result is a null handle when no
    // label contains the name.
    for (int box = 0; box < 3; ++box)
      if (BoxText(window, box).find(name) != std::string::npos) return ::GetDlgItem(window, kFirst + box);
    return HWND{0};
  };
  // ZF back on (its flag: nothing to store), ZE on (differs), GJZB off (differs).
  const auto click_all = [&](HWND window) {
    for (const char* code : {"ZF", "ZE", "GJZB"}) Press(box_of(window, code), POINT{5, 5});
  };
  // Each start value is the opposite of the expected one, so a script that did not run cannot
  // pass.
  bool zf_checked = true, ze_checked = true, gjzb_checked = false, fourth_visible = true;
  driver_.Expect(CNutrientSwitchDlg::kOnOffTemplate)
      .Then([&](HWND window) {
        gui::WindowControls controls(window);
        zf_checked = controls.IsChecked(::GetDlgCtrlID(box_of(window, "ZF")));
        ze_checked = controls.IsChecked(::GetDlgCtrlID(box_of(window, "ZE")));
        gjzb_checked = controls.IsChecked(::GetDlgCtrlID(box_of(window, "GJZB")));
        fourth_visible = controls.IsVisible(kFirst + 3);
      })
      .Then(click_all)
      .Click(IDCANCEL);
  EXPECT_EQ(Run(OnOff, *profile), IDCANCEL);
  EXPECT_FALSE(zf_checked) << "the stored command switches ZF off";
  EXPECT_FALSE(ze_checked);
  EXPECT_TRUE(gjzb_checked);
  EXPECT_FALSE(fourth_visible) << "an \"@\" code gets no switch";
  EXPECT_EQ(Contents(data_), Bytes::Switches({{"ZF", 0}}).Data()) << "Cancel keeps the block";

  // Cancel left the block as it was, so the same clicks start from the same state and this time
  // are stored.
  driver_.Expect(CNutrientSwitchDlg::kOnOffTemplate).Then(click_all).Click(IDOK);
  EXPECT_EQ(Run(OnOff, *profile), IDOK);
  // In the order of the sort numbers, as the profile now stands.
  std::vector<std::pair<const char*, WORD>> expected;
  for (const auto& definition : profile->m_definitions) {
    if (definition->m_code == "ZE") expected.emplace_back("ZE", 1);
    if (definition->m_code == "GJZB") expected.emplace_back("GJZB", 0);
  }
  ASSERT_EQ(expected.size(), 2u);
  // ZF is gone from the block: switched on, it agrees with its flag, and its earlier command is
  // dropped.
  EXPECT_EQ(Contents(data_), Bytes::Switches({expected[0], expected[1]}).Data());
  EXPECT_EQ(RunPoolDialog(PoolHandle(OnOff), nullptr, nullptr, profile.get(), 0), 3) << "no data, no dialog";
  auto empty = CodeProfile({});
  EXPECT_EQ(Run(OnOff, *empty), 3) << "no nutrient, no dialog";
}

TEST_F(SwitchDialog, TheLogoFixesWhatItMayNotSwitchByAgeAndGroup) {
  struct Case {
    const char* code;
    SHORT age;  // -1 without a person
    LONG group;
    bool switchable;
  };
  // For MJ the age decides, with 216 months still switchable and 217 not, and without a person it
  // can be switched. For VB9G the group decides, and VC is fixed.
  const Case cases[] = {
      {"VC", 400, 10001, false}, {"VA", 400, 10001, true},     {"MJ", 216, 10001, true},
      {"MJ", 217, 10001, false}, {"MJ", -1, 10001, true},      {"VB9G", 400, 10016, true},
      {"VB9G", 400, 11005, true}, {"VB9G", 400, 10018, false}, {"VB9G", 400, 11003, false},
  };
  for (const Case& c : cases) {
    // On in the profile: state 1, not shown with the logo unless it cannot be switched.
    auto profile = CodeProfile({c.code}, c.group);
    CKDPersonInfo person;
    person.m_sex = 2;
    person.m_age = c.age;
    bool checked = false, enabled = false;
    // The script is kept by reference so that the screenshot can be added for one case and the
    // closing click still comes last.
    auto& script = driver_.Expect(CNutrientSwitchDlg::kLogoTemplate).Then([&](HWND window) {
      gui::WindowControls controls(window);
      checked = controls.IsChecked(kFirst);
      enabled = controls.IsEnabled(kFirst);
    });
    // One side must be a std::string, as comparing two character pointers would compare addresses
    // and not the texts.
    if (c.code == std::string("VC")) script.Screenshot(std::string(quillar_test::kArtifacts) + "/pool/switch_logo.png");
    script.Click(IDOK);
    EXPECT_EQ(Run(HeskLogo, *profile, c.age < 0 ? nullptr : &person), IDOK) << c.code;
    EXPECT_EQ(enabled, c.switchable) << c.code << " " << c.age << " " << c.group;
    // The nutrient is on in the profile, which leaves a switchable box unchecked. A fixed one is
    // shown checked and disabled.
    EXPECT_EQ(checked, !c.switchable) << c.code << " " << c.age << " " << c.group;
  }
}

TEST_F(SwitchDialog, TheLogoStoresTheNutrientsShownWithItAndExplainsItself) {
  auto profile = CodeProfile({"VA", "VD"});
  profile->FindDefinition("VD")->m_switch = '0';
  // Both entries are unusable: XX is not in the profile and 7 is not a command the dialog accepts.
  // Each one brings its own message.
  Bytes::Switches({{"XX", 1}, {"VA", 7}}).Into(data_);
  driver_.AnswerBox("DLGLOGO.GMO: Unused nutrient XX in BLOB data!", IDOK);
  driver_.AnswerBox("DLGLOGO.GMO: Unsupported command in BLOB data!", IDOK);
  driver_.AnswerBox("Das neue Hesk-Logo", IDOK);
  driver_.Expect(CNutrientSwitchDlg::kLogoTemplate)
      .Then([&](HWND window) {
        // VA on (state 1, not shown with the logo), VD off (state 0, shown): click both.
        for (int box = 0; box < 2; ++box) Press(::GetDlgItem(window, kFirst + box), POINT{5, 5});
      })
      .Click(CNutrientSwitchDlg::kHelp)
      .Click(IDOK);
  EXPECT_EQ(Run(HeskLogo, *profile), IDOK);
  // The two messages about the data come before the help text, which is why the help is the box at
  // index 2.
  ASSERT_EQ(driver_.boxes().size(), 3u);
  EXPECT_EQ(std::string(driver_.boxes()[2].caption.c_str()), "Kurzhilfe zum Hesk-Logo");
  // Both switches differ from their flags now: the command is 1 - state.
  std::vector<std::pair<const char*, WORD>> expected;
  // VA goes from state 1 to 0 and is stored as 1, VD from 0 to 1 and is stored as 0. The order is
  // read from the profile after the run, as the entries follow it.
  for (const auto& definition : profile->m_definitions)
    expected.emplace_back(definition->m_code == "VA" ? "VA" : "VD", definition->m_code == "VA" ? 1 : 0);
  // The block is rebuilt from the switches, so neither XX nor the command 7 survives in it.
  EXPECT_EQ(Contents(data_), Bytes::Switches({expected[0], expected[1]}).Data());
}

}  // namespace
