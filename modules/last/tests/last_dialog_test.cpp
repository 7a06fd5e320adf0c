// The editor of the last changes driven offscreen: its list by mode, the start entry, deleting, adding,
// the type, Cancel, the options, and an added set edited on the chart and stored with its values.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fuzzyset/fuzzyset.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "gui_display/clipboard.h"
#include "gui_display/scroll_bar.h"
#include "last_fixture.h"
#include "modules/last/dialogs/last_changes_dlg.h"
#include "modules/last/dialogs/last_dialogs.h"
#include "modules/last/dialogs/last_options_dlg.h"
#include "modules/last/last_module.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/profile.h"
#include "window_colours.h"

namespace {

using namespace last_test;
using Dlg = CLastChangesDlg;

// The ini string stored under this number holds the code at which the editor's list starts.
constexpr LONG kStartSetting = 10200;

// Reads the list as the user sees it, one string a line: the mark, a tab, then the nutrient's long
// name. It works only while the dialog is open, so the tests call it inside a driver step and keep
// the result for after Run.
std::vector<std::string> Lines(HWND dialog) {
  const HWND list = ::GetDlgItem(dialog, Dlg::kList);
  std::vector<std::string> lines;
  const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT takes no buffer size, so a line must stay shorter than these 200 bytes.
    char text[200] = {};
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}

// The cast is unchecked: the handle must be that of an open editor. The tests therefore use this
// only in steps queued for Dlg::kTemplate, not in those for the options.
Dlg& DialogOf(HWND window) { return *static_cast<Dlg*>(CWnd::FromHandle(window)); }

// Sends straight to the control. Messages such as LB_SETCURSEL or CB_SETCURSEL change it without
// notifying the parent, so a test that wants the dialog to react must send the matching WM_COMMAND
// itself.
LRESULT Item(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  return ::SendMessage(::GetDlgItem(dialog, id), message, wparam, lparam);
}

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }

std::string Artifact(const char* name) { return std::string(quillar_test::kArtifacts) + "/last/" + name; }

// gtest builds a new fixture for each test, so data_ starts empty there, but it lives on between
// several Run calls of one test. scoped_ takes a reference to driver_ and so has to be declared
// after it; it is then also destroyed first.
class LastDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    // Blank the start code, or one left by an earlier test would decide which line is selected
    // here.
    KTSetIniString(kStartSetting, "");
  }
  // The streamed front() is evaluated only when the expectation fails, that is when the list has
  // an element.
  void TearDown() override { EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front(); }
  // Returns the button that closed the editor, or 3 when the profile has no set for the mode. The
  // parent 0 still opens a dialog, unlike the handle -1. The dialogs have to be queued on driver_
  // beforehand.
  LONG Run(CKDEsser& profile, int modifier = LastChanges) {
    return RunLastDialog(LastHandle(modifier), &data_, &profile, 0);
  }
  // The numbers are REF, LOW, UPPER and BAD. ZK stands before ZF here although the list is
  // expected to show ZF first, so an unsorted list would be noticed. @BMI is the one indicator.
  std::unique_ptr<CKDEsser> profile_ =
      Profile({{"ZK", 250000, 180000, 350000, 500000}, {"ZF", 60000, 40000, 90000, 120000}, {"@BMI", 22, 19, 25, 30}});
  CByteBuffer data_;
  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
};

TEST_F(LastDialogTest, TheListHoldsTheSetsOfTheModeAndStartsAtTheStoredCode) {
  struct Case {
    const char* what;
    int modifier;
    const char* start;
    std::vector<std::string> lines;
    int selected;
  };
  // An unchanged set has nothing before the tab; a changed one shows a star there and an added one
  // a plus.
  const std::string fat = "\t" + std::string(KNutNameLong(Id("ZF")));
  const std::string carbohydrate = "\t" + std::string(KNutNameLong(Id("ZK")));
  // With the lines {ZF, ZK} the start code ZK selects index 1, while VC, which the profile lacks,
  // falls back to index 0.
  const Case cases[] = {
      {"nutrients by sort number", LastChanges, "", {fat, carbohydrate}, 0},
      {"the start code", LastChanges, "ZK", {fat, carbohydrate}, 1},
      {"a start code not listed", LastChanges, "VC", {fat, carbohydrate}, 0},
      {"the indicators", IndicatorSets, "", {"\t" + std::string(KNutNameLong(Id("@BMI")))}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KTSetIniString(kStartSetting, c.start);
    std::vector<std::string> lines;
    int selected = -1;
    bool delete_shown = true;
    driver_.Expect(Dlg::kTemplate)
        .Then([&](HWND dialog) {
          lines = Lines(dialog);
          selected = static_cast<int>(Item(dialog, Dlg::kList, LB_GETCURSEL, 0, 0));
          // The button's own style bit is read because IsWindowVisible would also ask whether the
          // parent windows are visible.
          delete_shown = (::GetWindowStyle(::GetDlgItem(dialog, Dlg::kDelete)) & WS_VISIBLE) != 0;
        })
        .Screenshot(Artifact(c.modifier == IndicatorSets ? "editor_indicators.png" : "editor_nutrients.png"))
        .Click(IDCANCEL);
    EXPECT_EQ(Run(*profile_, c.modifier), IDCANCEL);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(delete_shown, c.modifier != IndicatorSets);
  }
  // Only indicators: the nutrients' editor has nothing to show.
  auto special = Profile({{"@BMI", 22, 19, 25, 30}});
  // Nothing is queued for this call: the answer 3 has to come without a dialog.
  EXPECT_EQ(Run(*special), 3);
  EXPECT_NE(std::string(KTGetLastErrText()).find("GMO::LAST:No fuzzy sets available."), std::string::npos);
  EXPECT_TRUE(driver_.Unused().empty());
}

// Settings that name no colour band (a fresh installation's) give the chart's beam the default bands: the
// curve's low ends show yellow and red, not green all the way.
TEST_F(LastDialogTest, AFreshInstallationsBeamTakesTheDefaultBands) {
  // Both counts start at 0, so a step that never ran fails the test as well.
  int yellow = 0, red = 0;
  // Counted once the screenshot had the dialog painted.
  driver_.Expect(Dlg::kTemplate)
      .Screenshot(Artifact("editor_default_bands.png"))
      .Then([&](HWND dialog) {
        yellow = quillar_test::PixelsOfColour(dialog, quillar_test::kBandYellow);
        red = quillar_test::PixelsOfColour(dialog, quillar_test::kBandRed);
      })
      .Click(IDCANCEL);
  EXPECT_EQ(Run(*profile_), IDCANCEL);
  EXPECT_GT(yellow, 0);
  EXPECT_GT(red, 0);
}

// What OK stores is the difference between the edited list and the profile. Without a difference
// the block stays at 0 bytes; not even an empty header is written.
TEST_F(LastDialogTest, OkWritesWhatDiffersAndCancelNothing) {
  using Step = std::function<void(HWND)>;
  struct Case {
    const char* what;
    Step step;
    int button;
    std::vector<std::string> removed;  // codes under kind 0
    std::vector<double> fat;           // REF LOW UPPER BAD of a stored ZF set, empty for none
    std::size_t size;
  };
  const Step nothing = [](HWND) {};
  const Step shift_fat = [](HWND dialog) {
    DialogOf(dialog).ApplyAt(130000);
    ::SendMessage(dialog, WM_HSCROLL, SB_LINERIGHT, static_cast<LPARAM>(::GetDlgItem(dialog, Dlg::kOperationSlider)));
  };
  // 120000 is the BAD value ZF has in profile_. The set was touched twice but ends as it began,
  // and OK must go by the values, not by the fact of an edit.
  const Step back_again = [](HWND dialog) {
    Dlg& d = DialogOf(dialog);
    d.ApplyAt(130000);
    d.ApplyAt(120000);
  };
  // Delete acts on the selected line, which is ZF at index 0 because no start code is set.
  const Step delete_fat = [](HWND dialog) {
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(Dlg::kDelete, BN_CLICKED), 0);
  };
  // The deleted set's block takes 28 bytes: a header of 12, one removed id of 4 and one directory
  // entry of 12.
  const Case cases[] = {
      {"nothing changed", nothing, IDOK, {}, {}, 0},
      {"changed and back again", back_again, IDOK, {}, {}, 0},
      {"deleted", delete_fat, IDOK, {"ZF"}, {}, 12 + 4 + 12},
      {"cancelled", shift_fat, IDCANCEL, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share data_, and a block left by the case before would be applied to the list of
    // the next one.
    data_.SetSize(0);
    driver_.Expect(Dlg::kTemplate).Then(c.step).Click(c.button);
    EXPECT_EQ(Run(*profile_), c.button);
    EXPECT_EQ(data_.GetSize(), c.size);
    const StoredDirectory directory(data_);
    std::vector<std::string> removed;
    for (const StoredEntry& entry : directory.Entries())
      for (const DWORD id : directory.Ids(entry))
        if (entry.kind == kRemovedIds) removed.push_back(CString(reinterpret_cast<const char*>(&id)).Left(4).c_str());
    EXPECT_EQ(removed, c.removed);
  }
}

// The first half changes one of two sets, the second tries to delete the only set of a profile.
TEST_F(LastDialogTest, ASetMovedWithTheSliderIsStoredAndTheOneEntryLeftCannotGo) {
  std::vector<std::string> after_delete;
  bool reset_enabled = false;
  driver_.Expect(Dlg::kTemplate)
      .Then([&](HWND dialog) {
        // Operation 5 moves BAD by one step of the slider.
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(Dlg::kFirstOperation + 5, BN_CLICKED), 0);
        ::SendMessage(dialog, WM_HSCROLL, SB_PAGERIGHT,
                      static_cast<LPARAM>(::GetDlgItem(dialog, Dlg::kOperationSlider)));
        // Read after the move: Reset is expected to be enabled once the selected set has been
        // changed.
        reset_enabled = Enabled(dialog, Dlg::kReset);
        after_delete = Lines(dialog);
      })
      .Click(IDOK);
  EXPECT_EQ(Run(*profile_), IDOK);
  EXPECT_TRUE(reset_enabled);
  ASSERT_FALSE(after_delete.empty());
  // rfind with position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(after_delete[0].rfind("*\t", 0), 0u) << after_delete[0];
  const StoredDirectory directory(data_);
  // One changed set gives one entry; there is no entry for removed or added ids when there are
  // none.
  ASSERT_EQ(directory.Entries().size(), 1u);
  const std::vector<CKDFuzzy> sets = LoadStoredSets(directory, directory.Entries()[0]);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].m_code, CString("ZF"));
  // Only the direction is checked, as the width of a page depends on the slider's scale.
  EXPECT_GT(sets[0].m_bad, 120000);

  auto single = Profile({{"ZF", 60000, 40000, 90000, 120000}});
  // The block still holds the ZF set moved above, which would count as a change in the second run.
  data_.SetSize(0);
  std::size_t lines = 0;
  driver_.Expect(Dlg::kTemplate)
      .Then([&](HWND dialog) {
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(Dlg::kDelete, BN_CLICKED), 0);
        lines = Lines(dialog).size();
      })
      .Click(IDOK);
  EXPECT_EQ(Run(*single), IDOK);
  EXPECT_EQ(lines, 1u) << "the only set stays";
  EXPECT_EQ(data_.GetSize(), 0u);
}

// The block names VC as added and carries its values 2, 1, 3 and 4, the same numbers an added set
// gets as its placeholder. A BAD above 4 therefore shows that the drag was stored.
TEST_F(LastDialogTest, AnAddedSetEditedOnTheChartKeepsItsValuesThroughASecondOk) {
  Directory({}, {"VC"}, {Set("VC", 2, 1, 3, 4)}).Into(data_);
  std::vector<std::string> lines;
  driver_.Expect(Dlg::kTemplate)
      .Then([&](HWND dialog) {
        lines = Lines(dialog);
        // The added set is the last line. LB_SETCURSEL sends no notification, so LBN_SELCHANGE
        // follows by hand; without it the dialog would go on editing the set selected before.
        Item(dialog, Dlg::kList, LB_SETCURSEL, static_cast<WPARAM>(lines.size() - 1), 0);
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(Dlg::kList, LBN_SELCHANGE), 0);
        Dlg& d = DialogOf(dialog);
        // A press at the BAD marker picks operation 5; a drag there moves BAD.
        const CRect& area = d.ChartArea();
        const int y = area.top + area.Height() / 2;
        // The markers count from the chart's left edge, while mouse messages use the dialog's
        // coordinates.
        const int bad = area.left + d.Markers().bad;
        ::SendMessage(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bad, y));
        EXPECT_EQ(d.Operation(), 5);
        EXPECT_EQ(Item(dialog, Dlg::kFirstOperation + 5, BM_GETCHECK, 0, 0), BST_CHECKED);
        ::SendMessage(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bad, y));
        ::SendMessage(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bad + 20, y));
        ::SendMessage(dialog, WM_LBUTTONUP, 0, MAKELPARAM(bad + 20, y));
      })
      .Click(IDOK);
  EXPECT_EQ(Run(*profile_), IDOK);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("+\t", 0), 0u) << lines.back();
  // Looks at data_ anew on each call, so it can be used after both runs. It answers -1 when VC has
  // no stored set, which also fails the check for more than 4.
  const auto stored_bad = [&] {
    const StoredDirectory directory(data_);
    for (const StoredEntry& entry : directory.Entries())
      for (const CKDFuzzy& set : LoadStoredSets(directory, entry))
        if (set.m_code == "VC") return set.m_bad;
    return -1.0;
  };
  const double bad = stored_bad();
  EXPECT_GT(bad, 4) << "the edited values, not the placeholder";
  // Opened again and closed: the values stay.
  driver_.Expect(Dlg::kTemplate).Click(IDOK);
  EXPECT_EQ(Run(*profile_), IDOK);
  EXPECT_DOUBLE_EQ(stored_bad(), bad);
  // VC stands in the block twice, as an added id and as a set, but the summary counts it once.
  EXPECT_EQ(Text(CLastModule::GetDisplay(LastHandle(LastChanges), &data_, 0)), "1 ge\xE4nderter Set");
}

// The second entry of the type list is kLimitLimit, a kind without UPPER and BAD. BAD is picked
// first, so the operation in force is one that the new type takes away, and the dialog has to fall
// back to operation 0.
TEST_F(LastDialogTest, TheTypeChangeDisablesUpperAndBad) {
  // These start as the opposite of what is expected, so a step that did not run cannot pass.
  bool upper = true, bad = true, null_slider = true;
  int operation = -1;
  driver_.Expect(Dlg::kTemplate)
      .Then([&](HWND dialog) {
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(Dlg::kFirstOperation + 5, BN_CLICKED), 0);
        // CB_SETCURSEL does not tell the dialog; the CBN_SELENDOK sent next makes it take the type
        // over.
        Item(dialog, Dlg::kType, CB_SETCURSEL, 1, 0);
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(Dlg::kType, CBN_SELENDOK), 0);
        upper = Enabled(dialog, Dlg::kFirstOperation + 4);
        bad = Enabled(dialog, Dlg::kFirstOperation + 5);
        null_slider = Enabled(dialog, Dlg::kNullSlider);
        operation = DialogOf(dialog).Operation();
      })
      .Click(IDOK);
  EXPECT_EQ(Run(*profile_), IDOK);
  EXPECT_FALSE(upper);
  EXPECT_FALSE(bad);
  EXPECT_FALSE(null_slider);
  EXPECT_EQ(operation, 0);
  const StoredDirectory directory(data_);
  ASSERT_EQ(directory.Entries().size(), 1u);
  const std::vector<CKDFuzzy> sets = LoadStoredSets(directory, directory.Entries()[0]);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].m_kind, kLimitLimit);
}

// The editor itself is left with Cancel in each case, yet options confirmed with OK reach the
// profile file: they do not wait for the editor's own OK.
TEST_F(LastDialogTest, TheOptionsAreTakenOrKeptAndWrittenEitherWay) {
  struct Case {
    const char* what;
    int button;
    int pick;  // digits index to choose, -1 none
    int digits;
  };
  const Case cases[] = {{"Cancel keeps the values", IDCANCEL, 2, 3},
                        {"\"4\" gives four digits", IDOK, 2, 4},
                        {"no choice keeps the digits", IDOK, -1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written again for each case, since a case that ends with OK changes both settings.
    WritePrivateProfileString("GMO:Last", "digits", "3", KTGetLocalProfileFile());
    WritePrivateProfileString("GMO:Last", "Name", "no", KTGetLocalProfileFile());
    int index_seen = -2, crosshairs = -1;
    // Clicking the options button opens the second dialog inside this click. The expectation
    // queued next answers it, and only then does the click on Cancel close the editor.
    driver_.Expect(Dlg::kTemplate).Click(Dlg::kOptions).Click(IDCANCEL);
    driver_.Expect(CLastOptionsDlg::kTemplate)
        .Then([&](HWND options) {
          index_seen = static_cast<int>(Item(options, CLastOptionsDlg::kDigits, CB_GETCURSEL, 0, 0));
          crosshairs = static_cast<int>(Item(options, CLastOptionsDlg::kCrosshairs, BM_GETCHECK, 0, 0));
          // An index of -1 clears the choice; OK then has no digits to take and leaves the setting
          // at 3.
          Item(options, CLastOptionsDlg::kDigits, CB_SETCURSEL, static_cast<WPARAM>(c.pick), 0);
          Item(options, CLastOptionsDlg::kNames, BM_SETCHECK, BST_CHECKED, 0);
        })
        .Screenshot(Artifact("options.png"))
        .Click(c.button);
    EXPECT_EQ(Run(*profile_), IDCANCEL);
    // The list starts at two digits: the setting 3 shows as index 1, and index 2 stands for 4.
    EXPECT_EQ(index_seen, 1);
    EXPECT_EQ(crosshairs, BST_CHECKED);
    EXPECT_EQ(GetPrivateProfileInt("GMO:Last", "digits", 0, KTGetLocalProfileFile()), static_cast<UINT>(c.digits));
    char name[16] = {};
    GetPrivateProfileString("GMO:Last", "Name", "", name, sizeof name, KTGetLocalProfileFile());
    EXPECT_STREQ(name, c.button == IDOK ? "yes" : "no");
  }
}

// The value runs from 0 to 0.99, a line moving it by 0.01 and a page by 0.1. At 0 the set has four
// values, above it five, so the count has to follow the value in both directions.
TEST_F(LastDialogTest, TheNullSliderSetsTheFifthValue) {
  struct Case {
    const char* what;
    double start;  // 0: value count 4
    UINT code;
    double null_value;
    WORD count;
  };
  const Case cases[] = {
      {"up from none", 0, SB_LINEUP, 0.01, 5},
      {"down from 0.01", 0.01, SB_LINEDOWN, 0, 4},
      {"up from 0.99 stays", 0.99, SB_LINEUP, 0.99, 5},
      {"to the top", 0, SB_TOP, 0.99, 5},
      {"a page up", 0.5, SB_PAGEUP, 0.6, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new profile for each case, because the start value is written into its definition.
    auto profile = Profile({{"ZF", 60000, 40000, 90000, 120000}});
    CKDFuzzy& fat = *profile->FindDefinition("ZF");
    // A start of 0 leaves the count as the definition has it, which stands for no fifth value.
    if (c.start > 0) fat.m_count = 5, fat.m_fifth = c.start;
    double null_value = -1;
    WORD count = 0;
    int thumb = -1;
    driver_.Expect(Dlg::kTemplate)
        .Then([&](HWND dialog) {
          const HWND bar = ::GetDlgItem(dialog, Dlg::kNullSlider);
          ::SendMessage(dialog, WM_VSCROLL, c.code, static_cast<LPARAM>(bar));
          // This refers to the dialog's working copy, which ends with the dialog; value and count
          // are copied out here.
          const CKDFuzzy& edited = DialogOf(dialog).Changes().Entry(0).edited;
          null_value = edited.m_fifth;
          count = edited.m_count;
          thumb = ::GetScrollPos(bar, SB_CTL);
        })
        .Click(IDCANCEL);
    EXPECT_EQ(Run(*profile), IDCANCEL);
    EXPECT_NEAR(null_value, c.null_value, 1e-9);
    EXPECT_EQ(count, c.count);
    // The bar runs from top to bottom, so a larger value gives a smaller position: 0.6 gives 99 -
    // 60 = 39, 0.99 gives 0, and 0 gives 99. Adding 0.5 rounds, as 0.6 * 100 may fall just short
    // of 60.
    EXPECT_EQ(thumb, 99 - static_cast<int>(c.null_value * 100 + 0.5));
  }
}

// Here the set has the limit kind from the start, so the controls must be right when the dialog
// opens, without a change of type. UPPER and BAD are 0 and must not shrink the ranges: with REF 2
// and LOW 1 the chart shows up to 3.
TEST_F(LastDialogTest, ALimitSetZoomsToItsReachAndLeavesOnlyItsOwnOperations) {
  auto profile = Profile({{"ZF", 2, 1, 0, 0, kLimitLimit}});
  bool upper = true, bad = true, null_slider = true, low = false;
  int step = -1;
  ChartRanges ranges;
  std::string zoom;
  driver_.Expect(Dlg::kTemplate)
      .Then([&](HWND dialog) {
        upper = Enabled(dialog, Dlg::kFirstOperation + 4);
        bad = Enabled(dialog, Dlg::kFirstOperation + 5);
        low = Enabled(dialog, Dlg::kFirstOperation + 2);
        null_slider = Enabled(dialog, Dlg::kNullSlider);
        step = DialogOf(dialog).ZoomStep();
        ranges = DialogOf(dialog).Ranges();
        CString text;
        DialogOf(dialog).GetDlgItemText(Dlg::kZoomLabel, text);
        zoom = text.c_str();
      })
      .Click(IDCANCEL);
  EXPECT_EQ(Run(*profile), IDCANCEL);
  EXPECT_FALSE(upper);
  EXPECT_FALSE(bad);
  EXPECT_TRUE(low);
  EXPECT_FALSE(null_slider);
  EXPECT_EQ(step, 2);
  EXPECT_EQ(zoom, "100 %");
  EXPECT_DOUBLE_EQ(ranges.visible, 3);
  EXPECT_NEAR(ranges.operation, 4.2, 1e-9);
}

// The block names VC as added but has no values for it. The editor fills in REF 2, LOW 1, UPPER 3
// and BAD 4, and OK stores them as a set even though nobody touched the line.
TEST_F(LastDialogTest, AnUntouchedAddedSetIsListedWithAPlusAndStoredWithItsPlaceholder) {
  Directory({}, {"VC"}, {}).Into(data_);
  std::vector<std::string> lines;
  driver_.Expect(Dlg::kTemplate).Then([&](HWND dialog) { lines = Lines(dialog); }).Click(IDOK);
  EXPECT_EQ(Run(*profile_), IDOK);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines.back(), "+\t" + std::string(KNutNameLong(Id("VC"))));
  EXPECT_EQ(Contents(data_), Directory({}, {"VC"}, {Set("VC", 2, 1, 3, 4)}).Data());
}

TEST_F(LastDialogTest, ABrokenBlockIsRefusedWithAMessageAndKeptUnlessOkWritesTheList) {
  // The directory starts at byte 16 and has one entry: kind 0, ids from byte 12, five of them.
  // Five ids of 4 bytes would end at byte 32, but the block has 28.
  const Bytes broken = Bytes().U32(0).U32(16).U32(1).Code("ZF").U32(0).U32(12).U32(5);
  // The literal is split because d is a hex digit and would otherwise be read as part of the
  // escape.
  driver_.AnswerBox("besch\xE4" "digt", IDOK);
  std::vector<std::string> lines;
  broken.Into(data_);
  driver_.Expect(Dlg::kTemplate).Then([&](HWND dialog) { lines = Lines(dialog); }).Click(IDCANCEL);
  EXPECT_EQ(Run(*profile_), IDCANCEL);
  EXPECT_EQ(lines.size(), 2u) << "the dialog starts from the profile";
  EXPECT_EQ(Contents(data_), broken.Data());
  ASSERT_FALSE(driver_.boxes().empty());
  EXPECT_NE(std::string(driver_.boxes().back().text.c_str()).find("LAST.GMO"), std::string::npos)
      << driver_.boxes().back().text.c_str();
  // Without a window nothing is rewritten either.
  EXPECT_EQ(RunLastDialog(LastHandle(LastChanges), &data_, profile_.get(), static_cast<HWND>(-1)), IDOK);
  // The call answers IDOK although it refused the block, so the bytes have to be compared to see
  // that it was left alone.
  EXPECT_EQ(Contents(data_), broken.Data());
}

// The caption takes the name of the curve form and its two parameters from settings of the whole
// process, so these are set before the dialog opens.
TEST_F(LastDialogTest, TheCopiesPutThePictureAndTheCurveTableOnTheClipboard) {
  CString table;
  bool picture = false;
  std::string caption;
  KTWriteAllowLPOperator(1);
  // The getter is expected to give the new value once the ini files have been read again.
  KTReadIniFiles();
  ASSERT_EQ(KTGetAllowLPOperator(), 1);
  FUZZYSET_SetGlobals(0, 10, 8, 4, 0.5f, 1.25f);
  driver_.Expect(Dlg::kTemplate)
      .Then([&](HWND dialog) {
        CString text;
        CWnd::FromHandle(dialog)->GetWindowText(text);
        caption = text.c_str();
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(Dlg::kCopyPicture, BN_CLICKED), 0);
        // If the clipboard cannot be opened, picture stays false and the test fails. It is closed
        // before the table is copied, since the dialog needs it then.
        if (::OpenClipboard(0)) {
          picture = ::IsClipboardFormatAvailable(CF_BITMAP) != 0;
          ::CloseClipboard();
        }
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(Dlg::kCopyTable, BN_CLICKED), 0);
        gui::GetClipboardText(table);
      })
      .Click(IDCANCEL);
  EXPECT_EQ(Run(*profile_), IDCANCEL);
  // These settings outlive the test and would change the curves and captions of later ones, so
  // they are put back before the results are checked.
  KTWriteAllowLPOperator(0);
  KTReadIniFiles();
  FUZZYSET_SetGlobals(0, 10, 8, 0, 0, 0);
  EXPECT_TRUE(picture);
  EXPECT_EQ(caption, "Letzte \xC4nderungen an den Fuzzy-Sets: Hyperbolisch-parabolisch u. kubisch (P1: 0,50, P2: 1,25)");
  const std::string text = table.c_str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 1000) << "a line per amount, each ending in a carriage return";
  // One tab in each of the 1000 lines separates the amount from a single value.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 1000) << "equal curves: one column of values";
}

// Delete refuses to take the last set, but a stored block can still empty the list. Then no line
// is selected, and the handlers must cope with having no set to work on.
TEST_F(LastDialogTest, ABlockThatRemovedEverySetLeavesAnEmptyListThatStillWorks) {
  auto profile = Profile({{"ZF", 60000, 40000, 90000, 120000}});
  Directory({"ZF"}, {}, {}).Into(data_);
  const std::vector<BYTE> stored = Contents(data_);
  // Starts at a number other than the expected 0, so that a step that did not run is noticed.
  std::size_t lines = 99;
  driver_.Expect(Dlg::kTemplate)
      .Then([&](HWND dialog) {
        lines = Lines(dialog).size();
        // These commands work on a selected set. With none they must neither fail nor change what
        // OK stores.
        for (const int id : {Dlg::kFirstOperation + 2, Dlg::kReset, Dlg::kDelete, Dlg::kCopyTable, Dlg::kVariant})
          ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        ::SendMessage(dialog, WM_HSCROLL, SB_LINERIGHT, static_cast<LPARAM>(::GetDlgItem(dialog, Dlg::kZoomSlider)));
        ::SendMessage(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(300, 100));
        ::SendMessage(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(310, 100));
      })
      .Click(IDOK);
  EXPECT_EQ(Run(*profile), IDOK);
  EXPECT_EQ(lines, 0u);
  EXPECT_EQ(Contents(data_), stored) << "the set stays removed";
}

// The button adds no line; it shows a message box, and OK afterwards finds nothing to store.
TEST_F(LastDialogTest, InsertOnlyTellsWhereSetsAreAdded) {
  driver_.AnswerBox("Weitere Inhaltsstoffe", IDOK);
  driver_.Expect(Dlg::kTemplate).Click(Dlg::kInsert).Click(IDOK);
  EXPECT_EQ(Run(*profile_), IDOK);
  // Asserted, not just expected, because the next line reads the first box.
  ASSERT_EQ(driver_.boxes().size(), 1u);
  EXPECT_STREQ(driver_.boxes()[0].caption.c_str(), "Letzte \xC4nderungen an den Fuzzy-Sets");
  EXPECT_EQ(data_.GetSize(), 0u) << "nothing was added";
}

}  // namespace
