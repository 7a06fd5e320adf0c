// The diet library's interface beyond the model and the run: every export by its undecorated name, the
// selection's display texts, the recommendation text, the fuzzy bar window, and the modules loaded again
// after the library was freed.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "beams/fuzzy_dlg.h"
#include "common/fuzzy/fuzzy.h"
#include "common/fuzzy/recommendation_hook.h"
#include "diet/display_texts.h"
#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "morvax/morvax.h"
#include "morvax_fixture.h"
#include "test_paths.h"
#include "window_colours.h"

namespace fs = std::filesystem;

namespace {

TEST(MorvaxInterface, ResolvesTheExportsOfTheResultWindowBarsAndDisplayTexts) {
  // Loads by full path, so the library search path cannot supply another copy.
  void* library = dlopen((std::string(quillar_test::kBinDir) + "/libmorvax.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // The addresses are not called, so signatures are not covered here; the result is whether each
  // name can be found.
  for (const char* name : {"KDDAODisplay",
                           "KDDAODisplayModeless",
                           "KDDAODisplayHideModeless",
                           "KDDAODisplayCloseModeless",
                           "KDDAODisplayKeyAction",
                           "KDDAOMouseWheelExtern",
                           "KDDAOVScrollByKey",
                           "KDDAOSizeDAO",
                           "KDDAOSetDAOWindowPos",
                           "KDDAOCopyToClipboard",
                           "KDDAOConfigDaoCfg",
                           "KDDAOConfigDaoDigits",
                           "KDDAOPrintList",
                           "KDDAOPreviewConfig",
                           "KDDAOPreparePreviewDigits",
                           "KDDAOEnableWindow",
                           "KDDAOWriteBitmap",
                           "KDDAOErrorShow",
                           "DisplayFuzzyBeams",
                           "CloseFuzzyDisplay",
                           "KLInitFuzzyBeamWithValue",
                           "KLDrawFuzzyBeamWithValue",
                           "KDGetHeskRecommendation",
                           "KDFuzzyGetGroupCode",
                           "KDFuzzyDisplayInit",
                           "KDFuzzyDisplayReset",
                           "KDFuzzyGroupDisplay",
                           "KDFuzzyModifierDisplay",
                           "KDFuzzyGetBlobSport",
                           "KDFuzzyRemoveBlobSport",
                           "KDFuzzyDietAllSportsDisp",
                           "KDFuzzyDietRemoveAllSportsDisp",
                           "KDFuzzyDietGetSportsForCD",
                           "KDFuzzyDietFreeLibrary",
                           "KDFuzzySetSetGlobals",
                           "K0NutCfgDisplay",
                           "K0ReducedNutCfgDisplay",
                           "K0RedNutCfgDisplayOBtn",
                           "K0BLSChangeInit",
                           "K0BLSChange"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  dlclose(library);
}

// Modules built for the tests are kept in a folder of their own beside the binaries.
fs::path TestModule(const std::string& name) { return fs::path(quillar_test::kBinDir) / "test-modules" / name; }

// The groups module as the library's module folder.
fs::path GroupsFolder() {
  // QUILLAR_ROOT must be set, because a path cannot be built from a null pointer. The folder is
  // emptied first: create_symlink throws when the link is already there, and more than one test
  // calls this function.
  const fs::path folder = fs::path(std::getenv("QUILLAR_ROOT")) / "gmo_display";
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The link gives the test module the file name groups.n32 without copying it.
  fs::create_symlink(TestModule("test_groups.n32"), folder / "groups.n32");
  return folder;
}

// Encodes choices the way the library receives them, as text. The characters are copied into the
// returned string before the heap text is released.
std::string SelectionText(const std::vector<selection::Choice>& choices) {
  CByteBuffer record;
  EXPECT_TRUE(selection::Write(choices, record));
  CHeapText text = record.EncodeText();
  return text.get();
}

TEST(MorvaxInterface, DisplayBuffersHoldEachEntrysBytesOrTheDefaultRecord) {
  const fs::path folder = GroupsFolder();
  CKDGMFunc set;
  set.Init(folder.string());
  const BYTE group_bytes[] = {1, 2, 3};
  const BYTE sport_bytes[] = {7, 8};
  // Three kinds of entry are mixed on purpose: a group and a modifier the set offers, and code
  // 99999, which it does not.
  const std::string text = SelectionText({{12, group_bytes, 3}, {81000, sport_bytes, 2}, {99999, sport_bytes, 1}});
  const CKDPersonInfo person;
  CModGroupBlobBuffer decoded(set, text.c_str(), person);
  EXPECT_FALSE(decoded.m_default);
  // The counts follow what the module set offers and not the text, which names just one group.
  EXPECT_EQ(4, decoded.m_groupCount);
  EXPECT_EQ(4, decoded.m_modifierCount);
  // The pointer is asserted before the bytes behind it are read.
  ASSERT_NE(nullptr, decoded.GroupData(12));
  EXPECT_EQ(3u, decoded.GroupData(12)->GetSize());
  EXPECT_EQ(3, decoded.GroupData(12)->GetData()[2]);
  // An offered code without an entry has an empty buffer, while an unknown code, as with 99999
  // below, has a null pointer. Callers have to tell the two apart.
  EXPECT_EQ(0u, decoded.GroupData(11)->GetSize()) << "an offered group without an entry";
  ASSERT_NE(nullptr, decoded.ModifierData(81000));
  EXPECT_EQ(8, decoded.ModifierData(81000)->GetData()[1]);
  EXPECT_EQ(nullptr, decoded.ModifierData(99999)) << "a modifier the set lacks";
  // An empty text, a short one and one that is no record are all replaced by the default record.
  for (const char* unusable : {"", "0000", "not a record at all"}) {
    CModGroupBlobBuffer fallback(set, unusable, person);
    EXPECT_TRUE(fallback.m_default) << unusable;
    EXPECT_EQ(1, fallback.m_entries) << "the first group, no modifiers";
  }
  EXPECT_EQ(12, KDFuzzyGetGroupCode(text.c_str()));
  EXPECT_EQ(0, KDFuzzyGetGroupCode(nullptr));
  std::string broken = text;
  // Swaps one character for a different one whatever it was, so the text keeps its length but is
  // certain to have changed.
  broken[6] = broken[6] == 'A' ? 'B' : 'A';
  EXPECT_EQ(0, KDFuzzyGetGroupCode(broken.c_str())) << "a wrong checksum";
}

TEST(MorvaxInterface, DisplayTextsComeFromTheModulesAndAreFreedByReset) {
  // Names the module folder for the calls that follow; 0 reports success.
  ASSERT_EQ(0, KDFuzzyDietGetDietDlg(0, GroupsFolder().string().c_str()));
  const BYTE sport_bytes[] = {7, 8};
  const std::string text = SelectionText({{11, nullptr, 0}, {81000, sport_bytes, 2}});
  CKDPersonInfo person;
  CModGroupBlobBuffer* holder = nullptr;
  // Fills the empty holder with the decoded selection, so later display calls can use it again.
  KDFuzzyDisplayInit(&holder, text.c_str(), &person);
  ASSERT_NE(nullptr, holder);
  CModGroupBlobBuffer* first = holder;
  // The second call passes an empty text, which would give the default record if it were decoded;
  // the unchanged pointer shows that the holder is left alone.
  KDFuzzyDisplayInit(&holder, "", &person);
  EXPECT_EQ(first, holder) << "a full holder stays";
  char* group = KDFuzzyGroupDisplay(&holder, 11, text.c_str(), &person, 5);
  ASSERT_NE(nullptr, group);
  EXPECT_STREQ("Gruppe 1", group);
  // A group code that no module offers gives a null pointer and no text.
  EXPECT_EQ(nullptr, KDFuzzyGroupDisplay(&holder, 4711, text.c_str(), &person, 5));
  // Releases the holder and the text together and sets both of the caller's pointers to null.
  KDFuzzyDisplayReset(&holder, &group);
  EXPECT_EQ(nullptr, holder);
  EXPECT_EQ(nullptr, group);
  // Works without a holder, and for modifier 20040, which the selection does not contain.
  char* modifier = KDFuzzyModifierDisplay(nullptr, 20040, text.c_str(), &person, 5);
  ASSERT_NE(nullptr, modifier);
  EXPECT_STREQ("Modifikator 20040", modifier);
  // With no holder to release, the call is there for the text.
  KDFuzzyDisplayReset(nullptr, &modifier);

  CModGroupBlobBuffer* sports = nullptr;
  // The two bytes are those given to 81000 in the selection. The test releases the holder and not
  // the buffer itself.
  CByteBuffer* bytes = KDFuzzyGetBlobSport(81000, text.c_str(), &person, &sports);
  ASSERT_NE(nullptr, bytes);
  EXPECT_EQ(2u, bytes->GetSize());
  // The holder is already filled from the first selection at this point, and still a selection
  // without modifiers gives null.
  EXPECT_EQ(nullptr, KDFuzzyGetBlobSport(81000, SelectionText({{11, nullptr, 0}}).c_str(), &person, &sports))
      << "a selection without modifiers";
  KDFuzzyRemoveBlobSport(&sports);
  EXPECT_EQ(nullptr, sports);

  // Freed, the library loads its modules again at the next use.
  KDFuzzyDietFreeLibrary(nullptr);
  // Looks at the module set without creating one, so null proves that the library was really
  // freed.
  EXPECT_EQ(nullptr, morvax::ExistingModuleSet());
  // The folder has to be named again after the library was freed, before the next display call can
  // find its modules.
  ASSERT_EQ(0, KDFuzzyDietGetDietDlg(0, GroupsFolder().string().c_str()));
  char* again = KDFuzzyGroupDisplay(nullptr, 11, text.c_str(), &person, 5);
  ASSERT_NE(nullptr, again);
  KDFuzzyDisplayReset(nullptr, &again);
  ASSERT_NE(nullptr, morvax::ExistingModuleSet());
  // Leaves no loaded modules behind for the tests that follow in the same process.
  KDFuzzyDietFreeLibrary(nullptr);
}

class Recommendation : public MorvaxTest {};

TEST_F(Recommendation, OfTheEnergyInKilocaloriesAndThroughTheProfilesHook) {
  CKDFuzzy energy;
  // The first number after NORM, 10000, is the one recommended: divided by 4.1868 it gives about
  // 2388.5 kilocalories.
  ASSERT_EQ(0, energy.ParseLine("IS GJ . 1 NORM 10000 8000 12000 14000"));
  // The unit is a setting of the whole process, so it is switched back further down before the
  // test ends.
  KTSetCalories(1);
  char out[256] = {};
  // The function returns the buffer it was given, which lets it be used inside an expression.
  ASSERT_EQ(out, KDGetHeskRecommendation(out, &energy, 0, 0, 0, 0));
  const std::string text = out;
  EXPECT_NE(std::string::npos, text.find("kcal")) << text;
  // atof reads the leading number and stops at the unit; the tolerance of 10 leaves room for
  // rounding in the text.
  EXPECT_NEAR(2388.5, std::atof(text.c_str()), 10) << text;
  ASSERT_NE(nullptr, RecommendationHook()) << "the library's start installs the hook";
  char hooked[256] = {};
  // The fourth argument multiplies the recommendation: 2 gives about 4777, and the 0 used above
  // leaves the single value.
  RecommendationHook()(hooked, &energy, 0, 2, 0, 0);
  EXPECT_NEAR(2 * 2388.5, std::atof(hooked), 20) << hooked;
  KTSetCalories(0);
  RecommendationHook()(hooked, &energy, 0, 0, 0, 0);
  EXPECT_EQ(std::string::npos, std::string(hooked).find("kcal")) << hooked;
  CKDFuzzy below;
  // With 0 as the recommended value and 25 as the upper one, the text is expected to name a limit
  // instead of an amount.
  ASSERT_EQ(0, below.ParseLine("IS OCO2 . 1 NORM 0 0 25 30"));
  KDGetHeskRecommendation(out, &below, 0, 0, 0, 0);
  // rfind with position 0 can match only at the start, so 0 means that the text begins with "< ".
  EXPECT_EQ(0, std::string(out).rfind("< ", 0)) << out;
  // In one unit for all values: the number of the nutrient's display unit, sodium's milligrams.
  CKDFuzzy sodium;
  ASSERT_EQ(0, sodium.ParseLine("IS MNA . 1 NORM 2880 2300 5000 7000"));
  // The factor 5 turns 2880 into 14400, and the 1 after it leaves a bare number without a unit.
  KDGetHeskRecommendation(out, &sodium, 0, 5, 1, 0);
  EXPECT_STREQ("14400", out);
}

class FuzzyBars : public MorvaxTest {
 protected:
  void SetUp() override {
    MorvaxTest::SetUp();
    // The bars' dialogs need an owner, here a visible popup of 640 by 480.
    ASSERT_TRUE(owner_.CreateEx(0, "", "Balken", WS_POPUP | WS_VISIBLE, RECT{10, 10, 650, 490}, nullptr, 0));
  }
  void TearDown() override {
    // The owner goes first, while the base fixture's environment still stands.
    owner_.DestroyWindow();
    MorvaxTest::TearDown();
  }
  std::string BarFile(const std::string& text) {
    // One file name serves all cases; opening it again replaces the former text. The stream is a
    // temporary, so the file is flushed and closed before its path is returned.
    const fs::path path = fs::path(std::getenv("QUILLAR_ROOT")) / "bars.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  CWnd owner_;
};

TEST_F(FuzzyBars, ReadGroupsAndBarsUpToTheFirstEmptyLine) {
  // The first row begins with an empty line and gives no groups. In the second, a bar before any
  // group is dropped and an underscore becomes a space. In the third, the empty line hides group
  // B. The fourth takes a small g, carriage returns and an unknown line X, and counts a group
  // without bars.
  struct Case {
    const char* text;
    int groups;
    const char* first_label;
  } cases[] = {
      {"\nG Mineralstoffe\nS Calcium 0.7 - 0.4 +\n", 0, nullptr},
      {"S Calcium 0.7 - 0.4 +\nG Mineralstoffe\nS Magnesium_gesamt 0.5 + 0.6 -\n", 1, "Magnesium gesamt"},
      {"G A\nS Eins 0.1 - 0.2 -\n\nG B\nS Zwei 0.3 - 0.4 -\n", 1, "Eins"},
      {"g Fortgesetzt\nS Eins 0.1 - 0.2 -\r\nX nichts\nG Zwei\r\n", 2, "Eins"},
  };
  for (const Case& c : cases) {
    CFuzzyDlg dialog(BarFile(c.text).c_str(), 1, &owner_);
    COutputPage& bars = const_cast<COutputPage&>(dialog.bars());
    EXPECT_EQ(c.groups, bars.GetGroupCount()) << c.text;
    // Without a group there is no line to look at, so the row that expects none has no label.
    if (c.first_label) {
      EXPECT_EQ(CString(c.first_label), bars.GetGroup(0)->GetLine(0).m_label) << c.text;
    }
  }
}

// Settings that name no colour band (a fresh installation's) give the bars the default bands: a low rating
// runs out through yellow into red.
TEST_F(FuzzyBars, AFreshInstallationsBarsTakeTheDefaultBands) {
  const std::string file = BarFile("G Mineralstoffe\nS Calcium 0.1 - 0.05 +\n");
  int yellow = 0, red = 0;
  driver_.Expect(101)
      .Then([&](HWND dialog) {
        ::ShowWindow(dialog, SW_SHOW);
        ::UpdateWindow(dialog);
        // The pixels are counted while the dialog is open, after UpdateWindow has forced it to
        // paint; without that the bands might not be drawn yet.
        yellow = quillar_test::PixelsOfColour(dialog, quillar_test::kBandYellow);
        red = quillar_test::PixelsOfColour(dialog, quillar_test::kBandRed);
      })
      .Screenshot(Artifact("morvax_fuzzy_bars_default_bands.png"))
      .Click(1001)
      .AnswerIfOpen(IDOK);
  // Returns once the dialog is closed, which the click on 1001 does, since it is on its first
  // page.
  DisplayFuzzyBeams(nullptr, file.c_str(), 1, owner_.GetSafeHwnd());
  // The number of pixels depends on the size of the bars, so the test asks just whether each
  // colour is present.
  EXPECT_GT(yellow, 0);
  EXPECT_GT(red, 0);
}

TEST_F(FuzzyBars, PagesForwardAndBackAndClosesBeforeTheFirst) {
  std::string text;
  // Eight groups of five bars are more than one page holds. The two values run from 0.2 and 0.4 to
  // 0.6 and 0.8, so one digit after the point is enough.
  for (int group = 0; group < 8; ++group) {
    text += "G Gruppe " + std::to_string(group) + "\n";
    for (int bar = 0; bar < 5; ++bar)
      text += "S Balken_" + std::to_string(group) + "_" + std::to_string(bar) + " 0." + std::to_string(bar + 2) +
              " - 0." + std::to_string(bar + 4) + " +\n";
  }
  const std::string file = BarFile(text);
  int pages = 0;
  driver_.Expect(101)
      .Then([&](HWND dialog) {
        ::ShowWindow(dialog, SW_SHOW);
        ::UpdateWindow(dialog);
        // FromHandle returns the dialog's own object while the window exists, which makes the cast
        // to CFuzzyDlg valid inside the script.
        pages = static_cast<CFuzzyDlg*>(CWnd::FromHandle(dialog))->PageCount();
        EXPECT_EQ(dialog, morvax::FuzzyDisplayWindow());
        EXPECT_EQ("Vorige\nSeite", morvax_test::ItemText(dialog, 1001));
      })
      .Screenshot(Artifact("morvax_fuzzy_bars_page1.png"))
      .Click(1000)
      .Screenshot(Artifact("morvax_fuzzy_bars_page2.png"))
      .Then([&](HWND dialog) {
        // Page 2 is showing, so pages + 2 further steps go well past the end. SendMessage returns
        // after the page has changed, so the number can be checked directly.
        for (int i = 0; i < pages + 2; ++i) ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
        EXPECT_EQ(pages, static_cast<CFuzzyDlg*>(CWnd::FromHandle(dialog))->page()) << "the last page stays";
        // pages - 1 steps back lead from the last page to page 1; one more would close the dialog,
        // which is left to the click that follows.
        for (int i = 1; i < pages; ++i) ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
        EXPECT_EQ(1, static_cast<CFuzzyDlg*>(CWnd::FromHandle(dialog))->page());
      })
      .Click(1001)
      .AnswerIfOpen(IDOK);
  EXPECT_EQ(0, DisplayFuzzyBeams(nullptr, file.c_str(), 1, owner_.GetSafeHwnd())) << "closed on the first page";
  EXPECT_GE(pages, 2);
  // The stored window handle is cleared on closing, which the call without a window below depends
  // on.
  EXPECT_EQ(HWND{0}, morvax::FuzzyDisplayWindow());
  CloseFuzzyDisplay();  // no window: nothing happens

  // The window CloseFuzzyDisplay posts to ends with 0 on WM_USER + 1.
  driver_.Expect(101)
      .Then([](HWND dialog) {
        // A second run after the first was closed shows that the handle is registered anew for
        // each dialog.
        EXPECT_EQ(dialog, morvax::FuzzyDisplayWindow());
        ::SendMessage(dialog, WM_USER + 1, 0, 0);
      })
      .AnswerIfOpen(IDOK);
  EXPECT_EQ(0, DisplayFuzzyBeams(nullptr, file.c_str(), 1, owner_.GetSafeHwnd())) << "closed from outside";
}

}  // namespace
