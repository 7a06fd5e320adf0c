// The nutrient display on the demonstration food table as a counsellor uses it: its place and layout, a
// comparison of three foods (choosing and removing a line), typed grams, the zero lines, the three views
// with the start window they leave in setting 10031, the recipe's ingredient view, an own food's source,
// and the nutrient configuration. The screenshots go to build/artifacts/pelgra/.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_fixture.h"
#include "gui/system_metrics.h"
#include "pelgra/pelgra.h"

namespace {

using namespace display_test;

// Sets the dialog's own visible state before a picture is taken. Shown reads each control's own
// WS_VISIBLE style, so the checks made earlier in a step do not depend on this call.
void ShowAsTheModalRunDoes(HWND dialog) { ::ShowWindow(dialog, SW_SHOW); }

// WM_SETTEXT replaces the whole text, so a second call does not append to the first. The text is
// typed with a decimal comma, and the tests click IDOK afterwards to have the display take it.
void SetGrams(HWND dialog, const char* text) {
  ::SendMessage(Control(dialog, kCustomGramsEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

class Comparison : public DatabaseDisplayTest {
 protected:
  // The list holds pointers into keys, not copies, so the vector must live until the call returns;
  // a braced list written at the call does. The scripted steps run inside this call, so each test
  // queues its script first.
  void OpenSeveral(const std::vector<CFK>& keys) {
    CPointerArray list;
    for (const CFK& key : keys) list.Add(const_cast<CFK*>(&key));
    KDNutrientDisplayMultiAdd(0, &list, nullptr, 1, 0);
  }
};

TEST_F(Comparison, ThreeFoodsAreLaidOutAtTheTopOfTheScreenChosenRemovedAndRecalculated) {
  const CFK barley = Food("C100100"), quinoa = Food("C100200"), powder = Own("2000001");
  // The answer has to be queued before the display opens, because the double click below asks this
  // question in the middle of the run.
  driver_.AnswerBox("wirklich l\xF6schen?", IDYES);
  driver_.Expect(kNutDisplayTemplate)
      .Then([](HWND dialog) {
        RECT window{};
        ::GetWindowRect(dialog, &window);
        // Centred on a screen 1024 wide: (1024 - 520) / 2 puts the left edge at 252.
        EXPECT_EQ(window.left, (1024 - 520) / 2);
        EXPECT_EQ(window.top, 0);
        EXPECT_EQ(window.right - window.left, 520);
        // The height of a full-screen client area. The lower controls are placed upwards from it,
        // so their expected places follow the screen the test runs on.
        const int H = GetSystemMetrics(SM_CYFULLSCREEN);
        EXPECT_EQ(window.bottom - window.top, H + GetSystemMetrics(SM_CYCAPTION));
        struct Place {
          int id, x, y, width, height;
        };
        // Rows counted from the top have fixed y values, the lower ones are H minus a distance.
        // The nutrient list starts at 48 + 30 + 54 = 132, which is 22 below the comparison list's
        // bottom edge at 58 + 52 = 110.
        const Place places[] = {
            {kOwnValuesButton, 10, 0, 100, 24},     {kEnergyCircleButton, 120, 0, 100, 24},
            {kIngredientsButton, 230, 0, 100, 24},  {kAllergiesButton, 340, 0, 100, 24},
            {kSwitchViewButton, 10, 30, 100, 24},   {kPer100gRadio, 10, H - 94, 100, 16},
            {kPerCustomRadio, 230, H - 94, 15, 16}, {kCustomGramsEdit, 250, H - 96, 65, 18},
            {IDOK, 340, H - 98, 100, 24},           {kZeroValuesCheck, 120, H - 66, 110, 16},
            {IDCANCEL, 10, H - 35, 100, 24},        {kHelpButton, 340, H - 35, 100, 24},
            {kComparisonList, 10, 58, 490, 52},     {kNutrientList, 10, 16 * 3 + 30 + 54, 490, -1},
        };
        for (const Place& p : places) {
          // Names the control's id in a failure, since all the controls share the same four
          // checks.
          SCOPED_TRACE(p.id);
          const RECT at = Placed(dialog, p.id);
          EXPECT_EQ(at.left, p.x);
          EXPECT_EQ(at.top, p.y);
          EXPECT_EQ(at.right - at.left, p.width);
          // A height of -1 means that the height is not checked; the nutrient list is the one
          // entry that uses it.
          if (p.height >= 0) {
            EXPECT_EQ(at.bottom - at.top, p.height);
          }
        }
        EXPECT_EQ(Lines(dialog, kComparisonList),
                  (std::vector<std::string>{"B LS C100100 - Gerste", "B LS C100200 - Quinoa",
                                            "X A0 2000001 - Eiweisspulver"}))
            << "the last added first";
        EXPECT_TRUE(Shown(dialog, kComparisonList));
      })
      .Screenshot(Artifact("comparison_of_three.png"))
      .Select(kComparisonList, 1)
      .Then([](HWND dialog) {
        EXPECT_EQ(Display(dialog)->item_index(), 1) << "the line of item 1";
        KDSizeMode mode;
        KDGetSizeMode(&mode);
        // The chosen index is also kept outside the dialog, in the size mode, and must follow the
        // selection.
        EXPECT_EQ(mode.m_index, 1);
      })
      .DoubleClick(kComparisonList, 0)
      .Then([&](HWND dialog) {
        EXPECT_EQ(BoxesWith(driver_, "Eintrag B LS C100100 - Gerste wirklich l\xF6schen?"), 1);
        EXPECT_EQ(Lines(dialog, kComparisonList),
                  (std::vector<std::string>{"B LS C100200 - Quinoa", "X A0 2000001 - Eiweisspulver"}));
        EXPECT_EQ(Display(dialog)->item_index(), 1) << "the removed index was the last, so the new last";
        // The first of two values around the lower limit of 0.1 g: 0.05 is refused and the mode
        // stays per 100 g, while 0.1 itself is accepted and switches the mode.
        SetGrams(dialog, "0,05");
      })
      .Click(IDOK)
      .Then([](HWND dialog) {
        EXPECT_EQ(Display(dialog)->amount_mode(), kPer100g);
        SetGrams(dialog, "0,1");
      })
      .Click(IDOK)
      .Then([](HWND dialog) {
        EXPECT_EQ(Display(dialog)->amount_mode(), kPerCustomGrams);
        // The radios must follow a mode that was changed through IDOK and not by a click on them.
        EXPECT_TRUE(Checked(dialog, kPerCustomRadio));
        EXPECT_FALSE(Checked(dialog, kPer100gRadio));
      });
  OpenSeveral({barley, quinoa, powder});
  // Reports whatever the driver met without a scripted answer, so that a stray message box fails
  // the test.
  for (const std::string& unexpected : driver_.unexpected()) ADD_FAILURE() << unexpected;
}

TEST_F(Comparison, TheZeroValuesSwitchTogglesTheZeroLines) {
  // Every value of the first food is 0, so the lines that appear with the switch on are those
  // where the barley has nothing either.
  const CFK empty = Own("2000003"), barley = Food("C100100");
  // Declared outside the script because the steps capture it by reference: the first one fills it
  // and the later ones compare with it while OpenSeveral runs.
  std::size_t without = 0;
  driver_.Expect(kNutDisplayTemplate)
      .Then([&](HWND dialog) {
        EXPECT_FALSE(Checked(dialog, kZeroValuesCheck));
        without = Lines(dialog, kNutrientList).size();
      })
      .Click(kZeroValuesCheck)
      .Then([&](HWND dialog) {
        EXPECT_TRUE(Display(dialog)->zero_values());
        EXPECT_GT(Lines(dialog, kNutrientList).size(), without);
      })
      .Click(kZeroValuesCheck)
      .Then([&](HWND dialog) { EXPECT_EQ(Lines(dialog, kNutrientList).size(), without); });
  OpenSeveral({empty, barley});
}

TEST_F(Comparison, EscapeInTheAlternativeAndIngredientViewsNamesThemAsTheStartWindow) {
  const CFK soup = Recipe("0100001");
  // One way out of the window: the button that picks the view, the number expected in setting
  // 10031 afterwards, and the screenshot's name.
  struct Case {
    int button;
    LONG written;
    const char* picture;
  };
  const Case cases[] = {{kOwnValuesButton, 0, "view_own_values.png"},
                        {kSwitchViewButton, 3, "view_alternative.png"},
                        {kIngredientsButton, 6, "view_ingredients.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // Each case starts from 0, so the 3 or 6 read at its end was written by this window and not
    // left by the case before.
    KTSetIniInteger(10031, 0);
    // Each case passes through the alternative view first. For the second case this means two
    // clicks on the same button, which must stay in that view and not switch back.
    driver_.Expect(kNutDisplayTemplate)
        .Then([](HWND dialog) { EXPECT_TRUE(Enabled(dialog, kIngredientsButton)) << "the recipe has ingredients"; })
        .Click(kSwitchViewButton)
        .Click(c.button)
        .Then([&](HWND dialog) {
          EXPECT_EQ(Display(dialog)->view_kind(), c.written == 3   ? kAlternativeView
                                                  : c.written == 6 ? kIngredientView
                                                                   : kOwnValuesView);
          // The ingredient view has a list of its own and hides the nutrient list; the caption and
          // the name heading change with it.
          if (c.written == 6) {
            EXPECT_EQ(Caption(dialog), "Zutaten f\xFCr R A0 0100001 - Gerstensuppe");
            EXPECT_EQ(Text(dialog, kNameHeading), "Zutat");
            EXPECT_TRUE(Shown(dialog, kIngredientList));
            EXPECT_FALSE(Shown(dialog, kNutrientList));
          }
          if (c.written == 3) {
            EXPECT_TRUE(Shown(dialog, kAlternativeText));
            EXPECT_FALSE(Shown(dialog, kNutrientList));
          }
          // The Escape below is sent to the nutrient list even in the two views that hide it, and
          // must still close the window.
          ShowAsTheModalRunDoes(dialog);
        })
        .Screenshot(Artifact(c.picture))
        .Key(kNutrientList, VK_ESCAPE);
    KDNutrientDisplay(0, &soup, 0, 1, 0, 0);
    // Read only after the display call has returned, when the window has closed and left its view
    // behind.
    EXPECT_EQ(KTGetIniIntegerSimple(10031), c.written);
  }
  // The setting outlives the window, so it is put back. The checks above do not end the test
  // early, so this line is reached after a failed one too.
  KTSetIniInteger(10031, 0);
}

TEST_F(Comparison, AnOwnFoodShowsItsSourceWhichCanBeComparedOnce) {
  const CFK own = Own("2000002");
  driver_.Expect(kNutDisplayTemplate)
      .Then([](HWND dialog) {
        EXPECT_EQ(Text(dialog, kIngredientsButton), "Herkunft") << "as the set-up names it";
        EXPECT_TRUE(Enabled(dialog, kIngredientsButton));
      })
      .Click(kIngredientsButton)
      .Then([](HWND dialog) {
        EXPECT_EQ(Text(dialog, kIngredientsButton), "&Herkunft");
        // The source is the table food from which the fixture made this own food with
        // KLAddFoodstuff.
        EXPECT_EQ(Text(dialog, kSourceText),
                  "Herkunft (Abstammung) f\xFCr BLS-Erweiterung gefunden:\n\nB LS C100200 Quinoa");
        EXPECT_TRUE(Shown(dialog, kSourceText));
        EXPECT_TRUE(Shown(dialog, kAddSourceButton));
        EXPECT_TRUE(Enabled(dialog, kAddSourceButton));
        // rfind with position 0 tests only the beginning; the caption may go on after the key.
        EXPECT_EQ(Caption(dialog).rfind("Herkunft von X A0 2000002", 0), 0u) << Caption(dialog);
      })
      .Click(kAddSourceButton)
      .Then([](HWND dialog) {
        // Adding the source turns the single food into a comparison of two and leaves the source
        // view at once.
        EXPECT_EQ(ItemCount(), 2);
        EXPECT_EQ(Display(dialog)->view_kind(), kOwnValuesView);
        EXPECT_EQ(Lines(dialog, kComparisonList).size(), 2u);
        EXPECT_FALSE(Enabled(dialog, kAddSourceButton)) << "its source is compared already";
      });
  KDNutrientDisplay(0, &own, 0, 1, 0, 0);
}

TEST_F(Comparison, ANewNutrientChoiceReadsTheItemsAgainAndKeepsTheMode) {
  const CFK barley = Food("C100100");
  // The line count before the change, kept for the comparison after it; the expected number thus
  // does not depend on how many lines the list has.
  std::size_t before = 0;
  driver_.Expect(kNutDisplayTemplate)
      .Click(kPerPortionRadio)
      .Then([&](HWND dialog) { before = Lines(dialog, kNutrientList).size(); })
      .Click(kConfigurationButton)
      .Then([&](HWND dialog) {
        EXPECT_EQ(Display(dialog)->amount_mode(), kPerPortion);
        EXPECT_TRUE(Checked(dialog, kPerPortionRadio));
        EXPECT_EQ(Lines(dialog, kNutrientList).size(), before - 1) << "one nutrient fewer";
      });
  // The nutrient list dialog: the first shown nutrient switched off.
  driver_.Expect(104)
      .Then([](HWND dialog) {
        // LB_SETSEL with -1 clears the whole selection of a multiple-selection list, then row 0
        // alone is selected. Without the clearing, the next click could move more than one
        // nutrient.
        const HWND shown = ::GetDlgItem(dialog, 1020);
        ::SendMessage(shown, LB_SETSEL, FALSE, -1);
        ::SendMessage(shown, LB_SETSEL, TRUE, 0);
      })
      .Click(1022)
      .Click(IDOK);
  // The configuration dialog opens from within the display, so both scripts have to be queued
  // before this call.
  KDNutrientDisplay(0, &barley, 0, 1, 0, 0);
  // The choice made in the dialog is not undone by closing the display, so the list's flags are
  // set again.
  SetDisplayList();
}

}  // namespace
