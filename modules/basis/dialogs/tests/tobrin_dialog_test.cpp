// DoDialog of an object without indicators: the Tobrin analysis's nutrients over the passed profile,
// paged and scrolled, and the stored block it writes on OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "basis_fixture.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "gui_display/scroll_bar.h"
#include "modules/basis/dialogs/basis_dialogs.h"
#include "modules/basis/dialogs/tobrin_nutrient_dlg.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "window/window_model.h"

namespace {

// Must equal the number in the Modifier line that Definition writes; otherwise basis.Handle looks
// for an object the text does not define.
constexpr LONG kTobrin = 60001;
// Twenty-three nutrients the counsellor may switch and two that belong to the analysis.
const std::vector<std::string> kCodes = {"VB9F", "FN3",  "FN6", "ZW",  "VD",  "VE",  "VB1", "VB2", "VB6",
                                         "VB9G", "VB12", "VC",  "MK",  "MCA", "MMG", "MFE", "MJ",  "ZB",
                                         "FC",   "EP",   "F2P", "FPU", "F3S", "GJ",  "ZE"};

// Builds a definition text with one group holding the first `nutrients` entries of kCodes, and a
// modifier without indicators. The index is not checked, so at most 25 may be asked for.
std::string Definition(std::size_t nutrients) {
  // The group covers women from 19 to 64, so the woman of 30 used by the tests falls inside it.
  std::string text = "Group 1\nSex FEMALE\nMinAge 19\nMaxAge 64 J\n";
  for (std::size_t i = 0; i < nutrients; ++i) text += "IS " + kCodes[i] + " REF = 20 LOW 10 UPPER 30 BAD 40\n";
  return text + "End\nModifier 60001\nEnd\n";
}

std::string Text(HWND dialog, int id) {
  // Zeroed first, so the result is a terminated string even if the control does not exist and
  // nothing is written.
  char text[300] = {};
  ::SendMessage(::GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// The positions the boxes show ("6 Vitamin ..." gives 6), 0 for a hidden box.
std::vector<int> Positions(HWND dialog) {
  std::vector<int> positions;
  for (int box = 0; box < CTobrinNutrientDlg::kBoxes; ++box) {
    const HWND control = ::GetDlgItem(dialog, CTobrinNutrientDlg::kFirstBox + box);
    // std::stoi stops at the space after the number and throws if a visible box has no leading
    // number. A hidden box is therefore reported as 0 without reading its text.
    positions.push_back(
        (::GetWindowStyle(control) & WS_VISIBLE) ? std::stoi(Text(dialog, CTobrinNutrientDlg::kFirstBox + box)) : 0);
  }
  return positions;
}

// Both ends are included: Run(6, 25) gives twenty numbers. The fixture has a member of the same
// name that hides this one, which is why the tests write ::Run.
std::vector<int> Run(int from, int to) {
  std::vector<int> numbers;
  for (int i = from; i <= to; ++i) numbers.push_back(i);
  return numbers;
}

// Sends what the bar itself would send to its parent. The position in the high word stays 0, so
// this suits line and page codes but not the thumb codes, which read it.
void Scroll(HWND dialog, UINT code) {
  ::SendMessage(dialog, WM_VSCROLL, MAKEWPARAM(code, 0),
                static_cast<LPARAM>(::GetDlgItem(dialog, CTobrinNutrientDlg::kScrollBar)));
}

bool Has(const CKDEsser& profile, const char* code) {
  return std::any_of(profile.m_definitions.begin(), profile.m_definitions.end(),
                     [&](const auto& d) { return d->m_code == code; });
}

class TobrinDialog : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  // The streamed front() is evaluated only when the expectation fails, that is when the list has
  // an entry, so it is not called on an empty list.
  void TearDown() override { EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front(); }

  // Opens the dialog for a woman of 30 without a parent window and returns its answer. Profile and
  // data may be null, which the last test uses.
  LONG Run(LoadedBasis& basis, CKDEsser* profile, CByteBuffer* data) {
    CKDPersonInfo woman = Person(kSexFemale, 30);
    return RunBasisDialog(basis.module, basis.Handle(kTobrin), &woman, data, profile, 0);
  }

  gui::DialogDriver driver_;
  // Holds on to driver_, so it must be declared after it: members are built in this order and
  // destroyed in reverse.
  win::ScopedInteractionSink scoped_{driver_};
};

}  // namespace

TEST_F(TobrinDialog, TwentyFiveNutrientsArePagedByTheScrollBar) {
  LoadedBasis basis(Definition(25));
  auto profile = basis.Group(1, Person(kSexFemale, 30));
  // An assertion that ends the test, because the ranges expected below only hold for exactly 25
  // nutrients: 25 less 20 boxes leaves 5 as the last top index.
  ASSERT_EQ(profile->m_definitions.size(), 25u);
  std::vector<int> first, after_page, after_wheel, after_end;
  int minimum = -1, maximum = -1;
  std::string title, cancel;
  // These steps are only queued here and run while the dialog is open inside Run. They fill the
  // locals above, which the checks read after Run has returned.
  driver_.Expect(CTobrinNutrientDlg::kTemplate)
      .Then([&](HWND dialog) {
        first = Positions(dialog);
        ::GetScrollRange(::GetDlgItem(dialog, CTobrinNutrientDlg::kScrollBar), SB_CTL, &minimum, &maximum);
        char text[100] = {};
        ::SendMessage(dialog, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        title = text;
        cancel = Text(dialog, IDCANCEL);
      })
      .Screenshot(std::string(quillar_test::kArtifacts) + "/basis_tobrin_nutrients.png")
      .Then([&](HWND dialog) {
        // The top index goes from 0 to 19 and is held at 5, so the boxes show 6 to 25.
        Scroll(dialog, SB_PAGEDOWN);
        after_page = Positions(dialog);
        // The top index goes from 5 to 4, and the wheel step below brings it back to 5. If either
        // step were ignored, the page would end up elsewhere or the two would not cancel out.
        Scroll(dialog, SB_LINEUP);
        ::SendMessage(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
        after_wheel = Positions(dialog);
        // From 5 the first page up is held at 0 and the second changes nothing. The line down then
        // gives top index 1, so the boxes show 2 to 22 less one, that is 2 to 21.
        Scroll(dialog, SB_PAGEUP);
        Scroll(dialog, SB_PAGEUP);
        Scroll(dialog, SB_LINEDOWN);
        after_end = Positions(dialog);
      })
      .Click(IDCANCEL);
  CByteBuffer data;
  EXPECT_EQ(Run(basis, profile.get(), &data), IDCANCEL);
  EXPECT_EQ(title, "Stoffe die bei der Tobrin-Analyse angezeigt werden:");
  EXPECT_EQ(cancel, T(2900001));
  EXPECT_EQ(first, ::Run(1, 20));
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 5);
  EXPECT_EQ(after_page, ::Run(6, 25)) << "a page of 19 stops at the last top index";
  EXPECT_EQ(after_wheel, ::Run(6, 25)) << "line up, then the wheel down one line";
  EXPECT_EQ(after_end, ::Run(2, 21));
}

TEST_F(TobrinDialog, TwelveNutrientsHideTheOtherBoxesAndDoNotScroll) {
  LoadedBasis basis(Definition(12));
  auto profile = basis.Group(1, Person(kSexFemale, 30));
  std::vector<int> before, after;
  driver_.Expect(CTobrinNutrientDlg::kTemplate)
      .Then([&](HWND dialog) {
        before = Positions(dialog);
        // Twelve nutrients in twenty boxes leave no room to scroll, so neither message may move
        // the page.
        Scroll(dialog, SB_LINEDOWN);
        Scroll(dialog, SB_PAGEDOWN);
        after = Positions(dialog);
      })
      .Click(IDOK);
  CByteBuffer data;
  EXPECT_EQ(Run(basis, profile.get(), &data), IDOK);
  std::vector<int> expected = ::Run(1, 12);
  // Positions returns an entry for each of the twenty boxes, so the eight hidden ones are expected
  // as zeros.
  expected.resize(20, 0);
  EXPECT_EQ(before, expected) << "boxes 1080 to 1087 hidden";
  EXPECT_EQ(after, expected);
}

// The mended store: every checked switchable nutrient gets command 1, so that one which is on already
// stays in the profile; unchecked ones and the analysis's own nutrients get no entry.
TEST_F(TobrinDialog, OkWritesTheCheckedNutrientsAndCancelNothing) {
  LoadedBasis basis(Definition(25));
  struct Case {
    const char* what;
    bool uncheck_vc;
    int answer;
    // Eight bytes and six more for each entry: 23 switchable nutrients give 146, 22 give 140 and
    // the single entry stored before Cancel gives 14.
    DWORD size;  // of the stored block afterwards
    bool vc_kept;
  } const cases[] = {
      {"OK unchanged", false, IDOK, 8 + 6 * 23, true},
      {"VC unchecked", true, IDOK, 8 + 6 * 22, false},
      {"Cancel after unchecking", true, IDCANCEL, 8 + 6 * 1, true},
  };
  for (const Case& c : cases) {
    // Each case gets a new profile and block, so that no case sees what an earlier one changed.
    auto profile = basis.Group(1, Person(kSexFemale, 30));
    CByteBuffer data;
    // Gives Cancel a block that is not empty, so the test can tell an untouched block from one
    // that was rewritten or cleared.
    if (c.answer == IDCANCEL) StoreTobrinSwitches({{"VC", TobrinSwitch::kShown}}, data);
    const std::vector<BYTE> before(data.GetData(), data.GetData() + data.GetSize());
    std::string analysis_box;  // checked and enabled of the box of GJ
    driver_.Expect(CTobrinNutrientDlg::kTemplate)
        .Then([&](HWND dialog) {
          // Only the first page is read and nothing is scrolled, so GJ and VC must both be among
          // the first twenty switches. If GJ were not, analysis_box would stay empty and its check
          // would fail.
          for (int id = CTobrinNutrientDlg::kFirstBox; id < CTobrinNutrientDlg::kFirstBox + 20; ++id) {
            const HWND box = ::GetDlgItem(dialog, id);
            // Drops the position number and the space after it. Without a space, npos + 1 wraps to
            // 0 and the whole text is kept.
            const std::string name = Text(dialog, id).substr(Text(dialog, id).find(' ') + 1);
            if (name == KNutNameLong(KNutMakeId("GJ")))
              analysis_box =
                  std::to_string(::SendMessage(box, BM_GETCHECK, 0, 0)) + std::to_string(::IsWindowEnabled(box));
            if (c.uncheck_vc && name == KNutNameLong(KNutMakeId("VC"))) {
              // As a click does: the box toggles itself, then tells the dialog.
              ::SendMessage(box, BM_SETCHECK, BST_UNCHECKED, 0);
              ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(box));
            }
          }
        })
        .Click(c.answer);
    EXPECT_EQ(Run(basis, profile.get(), &data), c.answer) << c.what;
    EXPECT_EQ(analysis_box, "10") << c.what << ": checked and grey";
    EXPECT_EQ(data.GetSize(), c.size) << c.what;
    if (c.answer == IDCANCEL) {
      EXPECT_TRUE(std::equal(before.begin(), before.end(), data.GetData())) << "Cancel keeps the block";
    }
    // The stored block is applied to a fresh profile, so the result shows what the block does and
    // not what the dialog run may have left in the first profile.
    auto rebuilt = basis.Group(1, Person(kSexFemale, 30));
    CKDPersonInfo woman = Person(kSexFemale, 30);
    ASSERT_EQ(basis.module.Esser(basis.Handle(kTobrin), &woman, &data, rebuilt.get()), 0) << c.what;
    // A switchable nutrient without an entry drops out of the profile, while GJ stays although it
    // has no entry either.
    EXPECT_EQ(Has(*rebuilt, "VC"), c.vc_kept) << c.what;
    EXPECT_TRUE(Has(*rebuilt, "GJ")) << "the analysis's own nutrient stays";
  }
}

TEST_F(TobrinDialog, HelpShowsTheShortHelpAndNoProfileShowsNothing) {
  LoadedBasis basis(Definition(3));
  auto profile = basis.Group(1, Person(kSexFemale, 30));
  // Queued before the run, because the message box opens while the dialog is still running.
  driver_.AnswerBox("Die neue Tobrin-Analyse", IDOK);
  driver_.Expect(CTobrinNutrientDlg::kTemplate).Click(CTobrinNutrientDlg::kHelp).Click(IDCANCEL);
  CByteBuffer data;
  EXPECT_EQ(Run(basis, profile.get(), &data), IDCANCEL);
  ASSERT_EQ(driver_.boxes().size(), 1u);
  EXPECT_EQ(driver_.boxes()[0].caption, "Kurzhilfe zur Tobrin-Analyse");
  // The 29 characters compared end before the first umlaut of the text, so the check does not
  // depend on its encoding.
  EXPECT_EQ(driver_.boxes()[0].text.Left(29), "Die neue Tobrin-Analyse biete");

  // Without a profile, without stored data or without nutrients no dialog opens.
  EXPECT_EQ(Run(basis, nullptr, &data), 0);
  // The expected 0 differs from both IDOK (1) and IDCANCEL (2), so it cannot be mistaken for an
  // answer given in a dialog.
  EXPECT_EQ(Run(basis, profile.get(), nullptr), 0);
  CKDEsser empty;
  EXPECT_EQ(Run(basis, &empty, &data), 0);
}
