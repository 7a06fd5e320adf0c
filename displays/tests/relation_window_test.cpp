// The relation window as it runs offscreen: the energy view of a demonstration food with three items in
// the item list (the circle's colours at their segments' mid angles, the amount modes and the item list),
// its partner side with the nutrient display, the panels over a form, and mode 0's drag. Screenshots go
// to the artifacts.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "allergy/allergy_dlg.h"
#include "allergy/allergy_exports.h"
#include "brunok/nutrients.h"
#include "brunok/results.h"
#include "display_fixture.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "pelgra/pelgra.h"
#include "records/result_recs.h"
#include "relation/rela_dlg.h"
#include "relation/relation_exports.h"
#include "window/message_loop.h"
#include "window/message_observer.h"

namespace {

using namespace display_test;

// The panels are modeless: their painting waits for the loop's pending work.
void Pump() {
  // Work done in one pass may queue more, such as a repaint, so the loop ends at the first pass
  // that processes nothing.
  while (window::ProcessPendingWork() > 0) {
  }
}

// Yields null when the handle belongs to another kind of window. The handlers dereference the
// result at once, so they have to be attached to the relation template.
CKDRelaDlg2* Relation(HWND dialog) { return dynamic_cast<CKDRelaDlg2*>(CWnd::FromHandle(dialog)); }

// QRgb keeps red in the high colour byte and COLORREF in the low one: pure red is 0xFFFF0000 in
// the first and 0x000000FF in the second. The channels are therefore rebuilt with RGB before a
// comparison with the segment colours. The point has to lie inside the composed image.
COLORREF PixelAt(HWND window, POINT p) {
  const QImage image = gui::ComposeWindow(window);
  const QRgb rgb = image.pixel(p.x, p.y);
  return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// The point at 60 % of the radius and the angle (from twelve o'clock, counter-clockwise) in the circle.
POINT OnCircle(const RECT& circle, double angle, double fraction = 0.6) {
  // Screen y grows downwards, so both terms are subtracted. In a circle from 0 to 100, r is 50:
  // angle 0 gives (50, 20), above the centre, and a quarter turn of 1.571 gives about (20, 50),
  // left of it, which is the counter-clockwise direction.
  const double r = (circle.right - circle.left) / 2.0;
  return POINT{static_cast<LONG>(circle.left + r - fraction * r * std::sin(angle)),
               static_cast<LONG>(circle.top + r - fraction * r * std::cos(angle))};
}

// The share is a fraction of the full circle, from 0 to 1. The name serves the failure messages.
struct Segment {
  const char* name;
  double share;
  COLORREF colour;
};
// The segments in drawing order from the start: alcohol, sugar alcohols, organic acids, protein,
// carbohydrates, fat.
std::vector<Segment> Segments(const CKDEnergyShares& s) {
  // The order is part of the result: the caller adds up the shares to find where a segment begins,
  // so exchanging two rows would move the expected angles of both.
  return {{"alcohol", s.alcohol, RGB(0, 0, 255)},
          {"sugar alcohols", s.sugar_alcohols, RGB(0, 255, 255)},
          {"organic acids", s.organic_acids, RGB(255, 0, 255)},
          {"protein", s.protein, RGB(255, 0, 0)},
          {"carbohydrates", s.carbohydrates, RGB(0, 255, 0)},
          {"fat", s.fat, RGB(255, 255, 0)}};
}

// Counts exact matches, so a shade blended at a segment's edge is not counted. The right and
// bottom edges are excluded, as usual for a RECT, and the window is composed once for the whole
// count.
int PixelsOf(HWND window, const RECT& rect, COLORREF colour) {
  const QImage image = gui::ComposeWindow(window);
  int n = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      const QRgb rgb = image.pixel(x, y);
      if (RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)) == colour) ++n;
    }
  return n;
}

// Fixture for the modal relation window and for the modeless panels over a form. The form, the two
// ini values and the registered openers outlive a single window, so SetUp gives them known values
// and TearDown takes them back, closing a panel that is still open before its parent is destroyed.
class RelationWindow : public DatabaseDisplayTest {
 protected:
  void SetUp() override {
    DatabaseDisplayTest::SetUp();
    nutrient_fixture::Writer w(2);
    w.OwnFood("2000004", "Reines Fett", 100, {{"ZF", "100 g"}, {"GJZB", "3700 kJ"}});
    ASSERT_TRUE(w.ok());
    // The form is 800 by 600 at (100, 100). The analysis panel's expected position is calculated
    // from these numbers.
    ASSERT_TRUE(parent_.CreateEx(0, "RelationTestParent", "Formular", WS_POPUP, CRect(100, 100, 900, 700), nullptr, 0));
    // Closing a visible relation window stores 2 here, and the value influences which of the
    // partner windows opens first. Without the reset, one test's ending would change the start of
    // the next.
    KTSetIniInteger(10031, 0);
    KTSetIniInteger(10000, 0);
    // The library's start installs these; the tests link its objects.
    InstallRelationWindow();
  }
  void TearDown() override {
    // The panel is a child of the test's form in its life time, so it is closed while that form
    // still exists.
    CloseRelationRecipeEdit();
    SetRelationDisplayOpener(nullptr);
    SetPartnerRegistration(KD_PARTNER_ENERGY, nullptr);
    parent_.DestroyWindow();
    KTSetIniInteger(10000, 1);
    DatabaseDisplayTest::TearDown();
  }
  // Three items in the foodstuff list: Gerste, Quinoa and the recipe.
  void ThreeItems() {
    // After the reset, item 0 is loaded in place and the other two are appended, giving barley
    // index 0, quinoa 1 and the recipe 2. The list box shows them in reverse: row 2 is item 0 and
    // row 0 is the recipe.
    ResetItemList();
    ItemAt(0)->Load(Food("C100100"), 0, 1, nullptr, 0);
    ASSERT_EQ(AddItemToList(Food("C100200"), 0, 1, 0), 1);
    ASSERT_EQ(AddItemToList(Recipe("0100001"), 0, 1, 0), 1);
  }
  static void Show(HWND dialog) { ::ShowWindow(dialog, SW_SHOW); }

  CWnd parent_;
};

TEST_F(RelationWindow, TheEnergyViewPaintsEachSegmentInItsColourCounterClockwiseFromTwelve) {
  ThreeItems();
  const CFK key = Food("C100100");
  driver_.Expect(kRelationTemplate)
      .Then(Show)
      .Then([&](HWND dialog) {
        CKDRelaDlg2& window = *Relation(dialog);
        EXPECT_EQ(window.mode(), kRelationNutrient);
        EXPECT_EQ(Text(dialog, kRelAmountText), "Angaben pro 100 g");
        EXPECT_EQ(Caption(dialog).substr(0, 19), "N\xE4hrstoffrelation: ");
        const RECT circle = window.circle_rect();
        ASSERT_GT(circle.right - circle.left, 50);
        const CKDEnergyShares& s = window.shares();
        EXPECT_GT(window.split().total_energy, 0);
        // The running angle begins at the shares' own start, which need not be twelve o'clock, and
        // goes on counter-clockwise.
        double from = s.start;
        int drawn = 0;
        for (const Segment& segment : Segments(s)) {
          // 6.283 stands for a full turn in radians, so a share of 0.25 spans about 1.57.
          const double to = from + 6.283 * segment.share;
          // Very thin segments are not sampled. With a radius of 50, a share of 0.01 is less than
          // two pixels wide at 60 % of the radius, and the truncated sample point could hit a
          // neighbour.
          if (segment.share > 0.01) {
            // The middle angle is as far as possible from both edges of the segment, where the
            // colours meet.
            EXPECT_EQ(PixelAt(dialog, OnCircle(circle, (from + to) / 2)), segment.colour) << segment.name;
            ++drawn;
          } else if (segment.share == 0) {
            EXPECT_EQ(PixelsOf(dialog, circle, segment.colour), 0) << segment.name << " has no segment";
          }
          // The angle moves on for skipped segments too. Otherwise a thin segment would shift the
          // expected place of those after it.
          from = to;
        }
        EXPECT_GE(drawn, 3) << "fat, carbohydrates and protein at least";
        // The legend: the share, the energy and the mass per 100 g.
        EXPECT_EQ(Text(dialog, kRelFatLabel).substr(0, 6), "Fett:\n");
        // The literal is split because a hex escape takes as many hex digits as follow: "\xDFe"
        // would be read as one oversized escape. The shown number is the margin with its sign
        // turned, so the starting margin of -1 reads +1.
        EXPECT_EQ(Text(dialog, kRelSizeText),
                  "Gr\xF6\xDF"
                  "e: +1");
        EXPECT_EQ(Lines(dialog, kRelItemList).size(), 3u);
        EXPECT_TRUE(Shown(dialog, kRelItemList));
        // Barley is item 0 of three, and the rows run backwards, so its row is 3 - 1 - 0 = 2.
        EXPECT_EQ(::SendMessage(Control(dialog, kRelItemList), LB_GETCURSEL, 0, 0), 2) << "the shown key's row";
        // This call is made from inside the first window's modal run. It returns 3 at once in
        // place of the id of a closing button.
        EXPECT_EQ(ShowRelationNutDisplay(0, &key, 0), 3) << "a second modal window is refused";
      })
      .Screenshot(Artifact("relation_mode2.png"))
      .Click(IDCANCEL);
  EXPECT_EQ(ShowRelationNutDisplay(parent_.m_hWnd, &key, 0), IDCANCEL);
  EXPECT_EQ(KTGetIniIntegerSimple(10031), 2) << "the visible window closed by Cancel";
  EXPECT_EQ(ModalRelationWindow(), nullptr);
}

TEST_F(RelationWindow, PureFatIsAFullYellowCircle) {
  const CFK key = Own("2000004");
  driver_.Expect(kRelationTemplate).Then(Show).Then([&](HWND dialog) {
    CKDRelaDlg2& window = *Relation(dialog);
    const RECT circle = window.circle_rect();
    EXPECT_NEAR(window.shares().fat, 0.9999999999999999, 1e-15) << "a whole share is kept just below it";
    // The five angles reach all four quarters of the circle, so a gap or a foreign segment of a
    // quarter turn would be noticed.
    for (const double angle : {0.3, 1.5, 3.0, 4.5, 6.0})
      EXPECT_EQ(PixelAt(dialog, OnCircle(circle, angle)), RGB(255, 255, 0)) << angle;
    for (const COLORREF other : {RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 255, 0)})
      EXPECT_EQ(PixelsOf(dialog, circle, other), 0);
  });
  ShowRelationNutDisplay(parent_.m_hWnd, &key, 0);
}

TEST_F(RelationWindow, TheAmountModesFollowTheirRulesAndTravelInTheSizeMode) {
  ThreeItems();
  const CFK key = Food("C100100");
  // The answer is prepared before the window opens and serves both deletions further down, where
  // the box count goes from 1 to 2.
  driver_.AnswerBox("wirklich l\xF6schen?", IDYES);
  driver_.Expect(kRelationTemplate)
      .Then(Show)
      .Click(kRelPerPortionRadio)
      .Then([&](HWND dialog) {
        CKDRelaDlg2& window = *Relation(dialog);
        EXPECT_EQ(window.amount_mode(), kPerPortion);
        EXPECT_TRUE(window.amount_based());
        EXPECT_EQ(Text(dialog, kRelAmountText), "Angaben pro 60 g");
        KDSizeMode size{};
        // The size mode is state outside the window. The radio has to write it, because the
        // nutrient display and the relation window pass their amount mode to each other when they
        // switch.
        KDGetSizeMode(&size);
        EXPECT_EQ(size.m_mode, kPerPortion) << "the radio stored the size mode";
        // Per day with no days changes nothing.
        window.SetAmountMode(kPerDay);
        EXPECT_EQ(window.amount_mode(), kPerPortion);
      })
      .Type(kRelCustomGramsEdit, "0,05")
      .Click(kRelRecalculateButton)
      .Then([&](HWND dialog) {
        CKDRelaDlg2& window = *Relation(dialog);
        // The edit's filter keeps one decimal: what is left is below 0.1 g, too little to switch.
        EXPECT_EQ(window.amount_mode(), kPerPortion);
        EXPECT_LT(window.custom_grams(), 0.1);
        EXPECT_TRUE(Checked(dialog, kRelPerPortionRadio));
        ::SetWindowText(Control(dialog, kRelCustomGramsEdit), "");
      })
      .Type(kRelCustomGramsEdit, "12,5")
      .Click(kRelRecalculateButton)
      .Then([&](HWND dialog) {
        CKDRelaDlg2& window = *Relation(dialog);
        EXPECT_EQ(window.amount_mode(), kPerCustomGrams);
        EXPECT_DOUBLE_EQ(window.custom_grams(), 12.5);
        EXPECT_TRUE(Checked(dialog, kRelPerCustomRadio));
        EXPECT_FALSE(Checked(dialog, kRelPerPortionRadio));
        EXPECT_EQ(Text(dialog, kRelAmountText), "Angaben pro 12,5 g");
        KDSizeMode size{};
        KDGetSizeMode(&size);
        EXPECT_EQ(size.m_mode, kPerCustomGrams);
        // The custom amount travels along with the mode; the mode alone would not tell another
        // window how many grams are meant.
        EXPECT_DOUBLE_EQ(size.m_custom_grams, 12.5);
      })
      // The row already shown changes nothing.
      .Select(kRelItemList, 2)
      .Then([&](HWND dialog) {
        EXPECT_EQ(Relation(dialog)->key(), key);
        EXPECT_EQ(Relation(dialog)->amount_mode(), kPerCustomGrams);
      })
      // Another row shows its item and keeps the mode.
      .Select(kRelItemList, 1)
      .Then([&](HWND dialog) {
        CKDRelaDlg2& window = *Relation(dialog);
        // Row 1 is the middle one of three, so here row and item index agree.
        EXPECT_EQ(window.key(), Food("C100200"));
        EXPECT_EQ(window.item_index(), 1);
        EXPECT_EQ(window.amount_mode(), kPerCustomGrams);
      })
      .DoubleClick(kRelItemList, 0)
      .Then([&](HWND dialog) {
        EXPECT_EQ(BoxesWith(driver_, "Eintrag "), 1);
        // Row 0 was the recipe, the item added last. Barley and quinoa remain, and quinoa moves up
        // to row 0.
        EXPECT_EQ(ItemCount(), 2);
        EXPECT_EQ(Lines(dialog, kRelItemList).size(), 2u);
      })
      .DoubleClick(kRelItemList, 0)
      .Then([&](HWND dialog) {
        CKDRelaDlg2& window = *Relation(dialog);
        EXPECT_EQ(ItemCount(), 1);
        EXPECT_EQ(Lines(dialog, kRelItemList).size(), 1u);
        EXPECT_TRUE(Shown(dialog, kRelItemList)) << "the list stays, one row high";
        EXPECT_EQ(::SendMessage(Control(dialog, kRelItemList), LB_GETCURSEL, 0, 0), 0);
        // The second deletion took quinoa, the item on display, so the window had to turn to
        // barley, the key it was opened with.
        EXPECT_EQ(window.key(), key) << "the one item left is shown";
      })
      .DoubleClick(kRelItemList, 0)
      .Then([&](HWND) {
        EXPECT_EQ(ItemCount(), 1) << "a list of one ignores double clicks";
        EXPECT_EQ(BoxesWith(driver_, "Eintrag "), 2);
      });
  ShowRelationNutDisplay(parent_.m_hWnd, &key, 0);
}

// Opens the window once per client and compares the radio states and the amount line. A
// consumption reuses the per portion mode for its total, and the per person choices are enabled
// just for the client whose line names days and persons.
TEST_F(RelationWindow, AConsumptionStartsInItsTotalWithTheDaysAndPersonsOfTheGroup) {
  struct Case {
    const char* client;
    bool per_person;
    const char* text;
  } cases[] = {
      {"00000001", true, " (7 Tage und 3 Personen)"},
      {"00000002", false, ""},
  };
  for (const Case& c : cases) {
    const CFK key = Client(c.client);
    driver_.Expect(kRelationTemplate).Then([&](HWND dialog) {
      CKDRelaDlg2& window = *Relation(dialog);
      EXPECT_EQ(window.amount_mode(), kPerPortion) << c.client;
      EXPECT_TRUE(Checked(dialog, kRelPerPortionRadio)) << c.client;
      EXPECT_EQ(Enabled(dialog, kRelPerPersonRadio), c.per_person) << c.client;
      EXPECT_EQ(Enabled(dialog, kRelPerPersonDayRadio), c.per_person) << c.client;
      const std::string text = Text(dialog, kRelAmountText);
      EXPECT_EQ(text.substr(0, 12), "Angaben pro ") << c.client;
      // Compares the end of the line, since the amount in front of it is not fixed here. The
      // expected text must not be longer than the line, or the unsigned subtraction wraps around
      // and substr throws.
      EXPECT_EQ(text.substr(text.size() - std::string(c.text).size()), c.text) << text;
    });
    // The call blocks until the window is closed, so each round uses up its own expectation before
    // the next client is set, and the captured loop variables stay valid.
    ShowRelationNutDisplay(parent_.m_hWnd, &key, 0);
  }
}

TEST_F(RelationWindow, TheSizeButtonsMoveTheMarginByFive) {
  const CFK key = Food("C100100");
  driver_.Expect(kRelationTemplate)
      .Then([&](HWND dialog) { EXPECT_EQ(Relation(dialog)->size_margin(), -1); })
      .Click(kRelLargerButton)
      .Then([&](HWND dialog) {
        // A larger circle means a smaller margin: -1 - 5 = -6, shown as +6.
        EXPECT_EQ(Relation(dialog)->size_margin(), -6);
        EXPECT_EQ(Text(dialog, kRelSizeText),
                  "Gr\xF6\xDF"
                  "e: +6");
      });
  ShowRelationNutDisplay(parent_.m_hWnd, &key, 0);
  RECT before{}, after{};
  driver_.Expect(kRelationTemplate)
      .Then([&](HWND dialog) { before = Relation(dialog)->circle_rect(); })
      .Click(kRelSmallerButton)
      .Then([&](HWND dialog) {
        after = Relation(dialog)->circle_rect();
        // The second window starts at -1 again, as -1 + 5 = 4 shows; going on from the first
        // window's -6 would have given -1.
        EXPECT_EQ(Relation(dialog)->size_margin(), 4);
        EXPECT_EQ(Text(dialog, kRelSizeText),
                  "Gr\xF6\xDF"
                  "e: -4");
      });
  ShowRelationNutDisplay(parent_.m_hWnd, &key, 0);
  // The margin is counted in pixels at the edge: five more move the left edge five to the right
  // and the bottom edge five up.
  EXPECT_EQ(after.left - before.left, 5);
  EXPECT_EQ(before.bottom - after.bottom, 5);
}

// Runs two nested scripts. The display's script goes as far as its energy button, the relation
// window then opens and plays its own script, and its last click returns control to the display's
// remaining step. The two rounds differ in the button used for the way back and in the view that
// the display shows afterwards.
TEST_F(RelationWindow, TheNutrientDisplayIsItsPartnerAndModeAndItemTravelBothWays) {
  ThreeItems();
  struct Case {
    int button;
    LONG view;
  } cases[] = {{kRelNutrientsButton, kOwnValuesView}, {kRelSwitchButton, kAlternativeView}};
  for (const Case& c : cases) {
    // The round before ended in per 100 g, and the size mode outlives the windows, so it is reset
    // to give both rounds the same start.
    ResetSizeMode();
    KTSetIniInteger(10031, 0);  // the display first, whatever the last round closed
    std::vector<WPARAM> codes;
    // The observer writes into codes, which is local to this round. It has to be removed before
    // the round ends, or it would refer to a vector that no longer exists.
    window::SetMessageObserver([&](const window::MessageEvent& event) {
      if (event.message == kPartnerMessage) codes.push_back(event.wparam);
    });
    HWND display = 0;
    driver_.Expect(kNutDisplayTemplate)
        .Then([&](HWND dialog) {
          // The handle is kept for the relation window's script, which runs later and compares its
          // partner with it.
          display = dialog;
          Show(dialog);
          EXPECT_TRUE(Enabled(dialog, kEnergyCircleButton));
        })
        .Click(kPerPortionRadio)
        .Click(kEnergyCircleButton)
        .Then([&](HWND dialog) {
          EXPECT_TRUE(::IsWindowVisible(dialog)) << "the relation window switched back";
          // The display had been set to per portion before the switch, so per 100 g can have come
          // just from the radio clicked in the relation window.
          EXPECT_EQ(Display(dialog)->amount_mode(), kPer100g) << "the relation window's mode came back";
          EXPECT_EQ(Display(dialog)->item_index(), 1) << "and its item";
          EXPECT_EQ(Display(dialog)->view_kind(), c.view);
        });
    driver_.Expect(kRelationTemplate)
        .Then(Show)
        .Then([&](HWND dialog) {
          CKDRelaDlg2& window = *Relation(dialog);
          EXPECT_EQ(window.partner_link().partner(), CWnd::FromHandle(display));
          EXPECT_EQ(window.partner_link().partner_kind(), KD_PARTNER_NUTRIENT);
          EXPECT_EQ(window.amount_mode(), kPerPortion) << "the display's mode came over";
          EXPECT_EQ(window.item_index(), Display(display)->item_index()) << "and its item";
          // The pair takes turns: the display is hidden while the relation window is up, but it
          // still exists and can be asked for its item.
          EXPECT_FALSE(::IsWindowVisible(display));
        })
        .Select(kRelItemList, 1)
        .Click(kRelPer100gRadio)
        .Click(c.button);
    // Added to the list of three, which it keeps.
    const CFK shown = Food("C100100");
    KDNutrientDisplayAdd(parent_.m_hWnd, &shown, 0, 1);
    window::SetMessageObserver(nullptr);
    EXPECT_NE(std::find(codes.begin(), codes.end(), KD_PARTNER_NUTRIENT_SWITCH_MODE), codes.end()) << c.button;
    // The added food was in the list already, so the count stays at three. The ASSERT stops the
    // second round from starting with a different list, in which row 1 would be another item.
    ASSERT_EQ(ItemCount(), 3);
  }
}

TEST_F(RelationWindow, TheAllergyButtonHasTheDisplayRebuildThePairAroundTheAllergyDialog) {
  ThreeItems();
  // The allergy button depends on an installed opener, which the fixture does not provide. The
  // last line of the test takes it away again, because TearDown does not clear it.
  InstallAllergyDialog();
  std::vector<WPARAM> codes;
  window::SetMessageObserver([&](const window::MessageEvent& event) {
    if (event.message == kPartnerMessage) codes.push_back(event.wparam);
  });
  HWND display = 0;
  // The three scripts run in the order in which the windows open: display, relation window,
  // allergy dialog.
  driver_.Expect(kNutDisplayTemplate)
      .Then([&](HWND dialog) {
        display = dialog;
        Show(dialog);
      })
      .Click(kEnergyCircleButton);
  driver_.Expect(kRelationTemplate)
      .Then(Show)
      .Then([&](HWND dialog) { EXPECT_TRUE(Enabled(dialog, kRelAllergiesButton)); })
      .Click(kRelAllergiesButton);
  driver_.Expect(kAllergyTemplate).Then([&](HWND) {
    // The display keeps its handle through the change of partner, while the relation window is
    // already gone when the allergy dialog runs.
    EXPECT_EQ(OpenDisplay()->m_hWnd, display);
    EXPECT_EQ(ModalRelationWindow(), nullptr) << "the relation window's run ended first";
  });
  const CFK shown = Food("C100100");
  KDNutrientDisplayAdd(parent_.m_hWnd, &shown, 0, 1);
  window::SetMessageObserver(nullptr);
  // The plain code and the one raised by kPartnerOpenOffset are different messages, and both have
  // to be seen. The search proves their presence, not their order.
  EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<WPARAM>(KD_PARTNER_ALLERGY)), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<WPARAM>(KD_PARTNER_ALLERGY + kPartnerOpenOffset)),
            codes.end());
  SetAllergyDialogOpener(nullptr);
}

TEST_F(RelationWindow, TheAnalysisPanelIsMadeOnceShownAgainPlacedAgainAndClosed) {
  const CFK key = Food("C100200");
  // The return value 3 does not tell a new panel from a reused one, and a refused modal window
  // gives 3 as well. The checks therefore look at the window itself.
  EXPECT_EQ(ShowRelationAnalysis(parent_.m_hWnd, &key), 3);
  CKDRelaDlg2* panel = ModelessRelationWindow();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->m_hWnd);
  // With a panel open, its handle is returned whatever the argument; without one the argument
  // comes back unchanged, which the made-up handle 7 shows further down.
  EXPECT_EQ(GetRelationRecipeEditHwnd(0), panel->m_hWnd);
  // Hiding keeps the window and its mode, so the next show call finds the same object again.
  EXPECT_EQ(HideRelationRecipeEdit(), 0);
  EXPECT_FALSE(panel->IsWindowVisible());
  EXPECT_EQ(ShowRelationOptimization(parent_.m_hWnd, &key), 3);
  EXPECT_EQ(ModelessRelationWindow(), panel) << "the existing panel, in its old mode";
  EXPECT_EQ(panel->mode(), kRelationAnalysis);
  EXPECT_TRUE(panel->IsWindowVisible());
  RECT placed{};
  panel->GetWindowRect(&placed);
  // The border width comes from the system and may differ between machines, so the expected
  // positions are calculated with it.
  const int border = GetSystemMetrics(SM_CXBORDER);
  EXPECT_EQ(placed.left, 100 + border + 2);
  parent_.MoveWindow(200, 150, 800, 600);
  // The panel is told to follow the form after the move. With a border of 1, its left edge is
  // expected at 203 and its width is 800 - 3 - 5 = 792.
  KDRelPositionControls();
  panel->GetWindowRect(&placed);
  EXPECT_EQ(placed.left, 200 + border + 2) << "placed again over the moved form";
  EXPECT_EQ(placed.right - placed.left, 800 - 3 * border - 5);
  const RECT circle = panel->circle_rect();
  EXPECT_GT(circle.right - circle.left, 20);
  // The panel has no modal loop of its own, so the waiting paint work is done here before the
  // picture is saved.
  Pump();
  EXPECT_EQ(Text(panel->m_hWnd, kRelFatLabel).substr(0, 6), "Fett:\n");
  EXPECT_TRUE(gui::SaveWindowImage(panel->m_hWnd, Artifact("relation_analysis_panel.png").c_str()));
  KDRELEnableWindow(0);
  EXPECT_FALSE(panel->IsWindowEnabled());
  KDRELEnableWindow(1);
  EXPECT_EQ(CloseRelationRecipeEdit(), 0);
  EXPECT_EQ(ModelessRelationWindow(), nullptr);
  EXPECT_EQ(GetRelationRecipeEditHwnd(static_cast<HWND>(7)), static_cast<HWND>(7));
  EXPECT_EQ(CloseRelationRecipeEdit(), 0) << "a second close does nothing";
}

TEST_F(RelationWindow, TheOptimisationPanelShowsTwoCirclesWithTheirCaptions) {
  const CFK key = Food("C100200");
  EXPECT_EQ(ShowRelationOptimization(parent_.m_hWnd, &key), 3);
  CKDRelaDlg2* panel = ModelessRelationWindow();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Text(panel->m_hWnd, kRelFirstCaption), "Analyse:");
  EXPECT_EQ(Text(panel->m_hWnd, kRelSecondCaption), "Optimierung:");
  EXPECT_TRUE(Shown(panel->m_hWnd, kRelSecondCaption));
  EXPECT_TRUE(Shown(panel->m_hWnd, kRelSecondFatLabel));
  // Index 0 is the analysis circle and index 1 the optimisation circle; shares and split use the
  // same index.
  const RECT first = panel->circle_rect(0), second = panel->circle_rect(1);
  EXPECT_GT(second.left, first.right) << "the optimisation circle right of the analysis circle";
  EXPECT_EQ(second.right - second.left, first.right - first.left);
  Pump();
  EXPECT_TRUE(panel->IsWindowVisible());
  EXPECT_TRUE(gui::SaveWindowImage(panel->m_hWnd, Artifact("relation_optimisation_panel.png").c_str()));
}

// The values per 100 g of the food for one code of the relation list, after a window made it hold them.
double ValueOf(const CFK& key, const char* code) {
  // The calls build on each other: the record is made for the key, initialised, prepared and then
  // filled. At the end it is handed back to the function that made it, this time without a key.
  FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &key);
  KLFoodstuffInitNutList(record, &key);
  KLFoodstuffPrepareNutList(record);
  const LONG count = KLFoodstuffGetNutrientList("", record, 128);
  // The count may be zero or negative, so the release gets 0 in that case.
  KLFoodstuffReleaseNutList(record, count > 0 ? count : 0);
  double value = 0;
  // Both limits hold, and a negative count gives no pass at all. A code that is not found leaves
  // the value at 0, which is why the caller first asserts that the barley's energy is positive.
  for (LONG i = 0; i < count && i < record->m_count; ++i)
    if (std::string(record->m_entries[i].m_code) == code) value = record->m_entries[i].m_value;
  KLFoodstuffNewFoodList(record, nullptr);
  return value;
}

TEST_F(RelationWindow, TheOptimisationCircleWeighsTheResultsFoodsByTheirEnergy) {
  const CFK barley = Food("C100100"), quinoa = Food("C100200");
  struct Row {
    const char* code;
    double grams;
  };
  for (const Row& r : {Row{"C100100", 200}, Row{"C100200", 100}}) {
    CErgVerzRec row(1);
    // Type, provider and key text name the food together, as in "B LS C100100".
    row.FKType = "B";
    row.FKProvider = "LS";
    row.KeyText = r.code;
    row.Amount2 = r.grams;
    // The rows have to be stored before the panel opens, because it calculates the second circle
    // from them while it is being shown.
    ASSERT_EQ(1, row.Insert());
  }
  EXPECT_EQ(ShowRelationOptimization(parent_.m_hWnd, &quinoa), 3);
  const CKDRelaDlg2* panel = ModelessRelationWindow();
  ASSERT_NE(panel, nullptr);
  const double e1 = ValueOf(barley, "GJZB"), e2 = ValueOf(quinoa, "GJZB");
  ASSERT_GT(e1, 0);
  // Energy per 100 g times grams. The factor 0.01 for the 100 g is left out here; it cancels in
  // the fat share and is applied in the check of the total energy.
  const double total = e1 * 200 + e2 * 100;
  // One 0.01 turns values per 100 g into values per gram, the other scales GJZB. With energies of
  // 1500 and 1000, the total would be 400000 and the expected result 40.
  EXPECT_NEAR(panel->split(1).total_energy, total * 0.01 * 0.01, 1e-9) << "GJZB x 0.01 over one day";
  // The fat percentages are weighted by energy, not by mass. With energies of 1500 and 1000 and
  // fat at 10 and 20, this gives (30000 + 20000) / 400000 = 0.125, where a plain average would
  // give 0.15.
  const double fat = (e1 * ValueOf(barley, "PBF") * 0.01 * 200 + e2 * ValueOf(quinoa, "PBF") * 0.01 * 100) / total;
  EXPECT_NEAR(panel->shares(1).fat, fat, 1e-9);
  Pump();
  const RECT second = panel->circle_rect(1);
  // Fat is drawn last and begins at boundary 5, so a point 0.05 further on lies just inside it.
  EXPECT_EQ(PixelAt(panel->m_hWnd, OnCircle(second, panel->shares(1).Boundary(5) + 0.05)), RGB(255, 255, 0))
      << "the fat segment of the second circle";
  EXPECT_TRUE(gui::SaveWindowImage(panel->m_hWnd, Artifact("relation_optimisation_result.png").c_str()));
  // An empty result: the total energy becomes 0, every other value stays.
  CPointerArray requested;
  // The array holds pointers to these two locals and the call writes through them, so they have to
  // live until the last check.
  NutrientValue energy, protein;
  std::strcpy(energy.m_code, "GJZB");
  // Both values start different from 0, so a value that was written can be told from one that was
  // left alone.
  energy.m_value = 9;
  std::strcpy(protein.m_code, "PBE");
  protein.m_value = 5;
  requested.Add(&protein);
  requested.Add(&energy);
  CErgVerzRec rows(1);
  // Starts again from the first row after each deletion, so it does not step on from a row that is
  // gone, and ends when no row is left.
  for (BOOL more = rows.First(); more; more = rows.First()) ASSERT_EQ(1, rows.Delete());
  BrunokGetNutDataForRel("PBE GJZB", &requested);
  EXPECT_EQ(energy.m_value, 0.0);
  EXPECT_EQ(protein.m_value, 5.0);
}

TEST_F(RelationWindow, ModeZerosDragMovesTheGrabbedBoundaryAndLeavingTheRingEndsIt) {
  driver_.Expect(kRelationTemplate).Then(Show).Then([&](HWND dialog) {
    CKDRelaDlg2& window = *Relation(dialog);
    EXPECT_EQ(window.mode(), kRelationTest);
    const RECT circle = window.circle_rect();
    ASSERT_GT(circle.right - circle.left, 50);
    // Mouse messages carry x in the low word and y in the high word of the parameter.
    const auto lparam = [](POINT p) { return MAKELPARAM(p.x, p.y); };
    // A press near the start (angle 0.1, within T/24) grabs border 1.
    ::SendMessage(dialog, WM_LBUTTONDOWN, MK_LBUTTON, lparam(OnCircle(circle, 0.1)));
    // A 24th of the full turn is about 0.26, so 0.1 is near enough to the start. Border numbers
    // are not boundary indexes: 1 is the start, 2 is boundary 5 and 0 means that nothing is held.
    EXPECT_EQ(window.drag_border(), 1);
    const double b1 = window.shares().Boundary(1);
    ::SendMessage(dialog, WM_MOUSEMOVE, MK_LBUTTON, lparam(OnCircle(circle, 0.4)));
    // The move just sent carried the new position, yet the start is still 0. The same move is
    // therefore sent twice here and in the later drag.
    EXPECT_EQ(window.shares().start, 0.0) << "the first move only ends the press";
    ::SendMessage(dialog, WM_MOUSEMOVE, MK_LBUTTON, lparam(OnCircle(circle, 0.4)));
    // The tolerance allows for the mouse point being cut to whole pixels: at 60 pixels from the
    // centre, one pixel is about 0.017 radians.
    EXPECT_NEAR(window.shares().start, 0.4, 0.02);
    EXPECT_NEAR(window.shares().Boundary(1), b1, 1e-9) << "B1 stays";
    // Outside the ring the drag ends.
    ::SendMessage(dialog, WM_MOUSEMOVE, MK_LBUTTON, lparam(OnCircle(circle, 1.0, 0.05)));
    // The point at 5 % of the radius lies almost at the centre, inside the inner edge of the ring.
    EXPECT_EQ(window.drag_border(), 0);
    const double start = window.shares().start;
    ::SendMessage(dialog, WM_MOUSEMOVE, MK_LBUTTON, lparam(OnCircle(circle, 1.0)));
    // The button is still reported as held, so this shows that coming back into the ring does not
    // take up the ended drag; a new press is needed.
    EXPECT_EQ(window.shares().start, start);
    // A press far from every boundary grabs nothing.
    const double middle = (window.shares().Boundary(2) + window.shares().Boundary(3)) / 2;
    ::SendMessage(dialog, WM_LBUTTONDOWN, MK_LBUTTON, lparam(OnCircle(circle, middle)));
    EXPECT_EQ(window.drag_border(), 0);
    // The fat border (B5) moves the fat share by its rule.
    ::SendMessage(dialog, WM_LBUTTONDOWN, MK_LBUTTON, lparam(OnCircle(circle, window.shares().Boundary(5) + 0.05)));
    EXPECT_EQ(window.drag_border(), 2);
    ::SendMessage(dialog, WM_MOUSEMOVE, MK_LBUTTON, lparam(OnCircle(circle, 5.0)));
    // Read after the first move, which changes nothing yet, and before the second, which does the
    // dragging.
    const double start_now = window.shares().start;
    ::SendMessage(dialog, WM_MOUSEMOVE, MK_LBUTTON, lparam(OnCircle(circle, 5.0)));
    EXPECT_NEAR(window.shares().fat, (start_now - 5.0) / 6.283, 0.01);
    ::SendMessage(dialog, WM_LBUTTONUP, 0, lparam(OnCircle(circle, 5.0)));
    EXPECT_EQ(window.drag_border(), 0);
  });
  ShowRelation(parent_.m_hWnd);
}

}  // namespace
