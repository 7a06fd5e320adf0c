// The allergen grid in a test window: the state cycles of the modes, the umbrella rows following their
// members, the separator row, the short layout keeping the other rows, hints, Esc, and the comparison's
// blinking on a manual clock.

#include "allergy/allergy_grid.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "gui_display/application.h"
#include "gui_display/input.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/message_loop.h"

namespace {

// Positions in the allergen table, not grid rows. The cereals run from 27 to 32 under the umbrella
// in row 0, and the nuts used here, from 34 on, belong to the umbrella in row 7.
constexpr int kWeizen = 27, kKamut = 32, kSeparator = 33, kMandel = 34, kHaselnuss = 35, kPistazie = 40;

// A set with the rows contained.
CAlFlags SetOf(std::initializer_list<int> rows) {
  CAlFlags flags;
  LONG states[kAllergenRowCount] = {};
  for (const int row : rows) states[row] = kAllergenContained;
  flags.SetStates(states, kAllergenRowCount);
  return flags;
}

// Counts the close requests and does not pass them on, so the window stays until TearDown destroys
// it.
class ClosingOwner : public CWnd {
 public:
  int closes = 0;
  void OnClose() override { ++closes; }
};

class AllergyGridTest : public ::testing::Test {
 protected:
  // The input state is reset so that nothing held from an earlier test reaches the grid. The owner
  // must exist first, because Make creates the grid as its child.
  void SetUp() override {
    gui::EnsureApplication();
    gui::input::ResetState();
    ASSERT_TRUE(owner_.CreateEx(0, "", "Allergien", WS_POPUP | WS_VISIBLE, RECT{0, 0, 520, 700}, nullptr, 0));
  }
  void TearDown() override {
    // grid_ stays null in a test that does not call Make. The child window goes before its owner.
    if (grid_) grid_->DestroyWindow();
    owner_.DestroyWindow();
  }
  // A grid of the mode with all 54 rows (two pairs of 27), every row free.
  CKDAllergyGrid& Make(int mode, int base_rows = kAllergenRowCount, int pairs = 2) {
    // The former grid object, if there is one, is replaced here, so a test that makes several
    // grids destroys each window before the next call.
    grid_ = std::make_unique<CKDAllergyGrid>(nullptr, mode, nullptr);
    EXPECT_TRUE(grid_->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 120, 500, 690}, &owner_, 1231));
    grid_->SetOwner(&owner_);
    grid_->SetLayout(base_rows, pairs, kAllergenRowCount, TRUE);
    // Writes the states into the cells. A test that changes states with SetState and then looks at
    // cells has to call it again.
    grid_->ShowStates();
    return *grid_;
  }
  // Sends the press (1) and the release (0) straight to the grid's handler, so no mouse position
  // is needed. A row not shown in the current layout fails the test and is not clicked.
  void Click(int table_row) {
    int column = 0, row = 0;
    ASSERT_TRUE(grid_->CellOf(table_row, &column, &row)) << table_row;
    grid_->OnCellClick(column, row, 1, nullptr, nullptr, 0);
    grid_->OnCellClick(column, row, 0, nullptr, nullptr, 0);
  }
  // Returns a copy taken at the time of the call, so it has to be fetched again after each change.
  CGridCell Cell(int table_row) {
    int column = 0, row = 0;
    CGridCell cell;
    EXPECT_TRUE(grid_->CellOf(table_row, &column, &row)) << table_row;
    grid_->GetCellRaw(column, row, &cell);
    return cell;
  }
  // Runs posted work and due timers until nothing is pending, with 20 rounds at most so that a
  // timer that keeps firing cannot hang the test.
  static void Pump() {
    for (int i = 0; i < 20 && window::ProcessPendingWork() > 0; ++i) {
    }
  }

  // The order of these members matters, as they are destroyed in reverse: the scoped sink lets go
  // of sink_ before sink_ itself goes, and the grid goes before its owner.
  ClosingOwner owner_;
  std::unique_ptr<CKDAllergyGrid> grid_;
  win::RecordingSink sink_;
  win::ScopedInteractionSink scoped_{sink_};
};

TEST_F(AllergyGridTest, ClicksCycleTheStatesTheModeAllows) {
  struct Case {
    int mode;
    std::vector<LONG> cycle;
  };
  // Each list gives the states after successive clicks on a free row. Modes 1 and 6 know only
  // contained (1) and free (0); modes 3 and -1 go through traces (2) on the way back to free.
  const Case cases[] = {{1, {1, 0, 1}}, {6, {1, 0}}, {3, {1, 2, 0, 1}}, {-1, {1, 2, 0}}};
  for (const Case& c : cases) {
    Make(c.mode);
    for (std::size_t i = 0; i < c.cycle.size(); ++i) {
      Click(2);  // Eier
      EXPECT_EQ(grid_->State(2), c.cycle[i]) << "mode " << c.mode << " click " << i + 1;
    }
    grid_->DestroyWindow();
  }
}

TEST_F(AllergyGridTest, CellsTakeTheColourAndTextOfTheirState) {
  Make(3);
  Click(kPistazie);
  EXPECT_EQ(Cell(kPistazie).GetBackColor(), kContainsColour);
  EXPECT_EQ(Cell(kPistazie).GetText(), "Pistazie");
  Click(kPistazie);
  EXPECT_EQ(Cell(kPistazie).GetBackColor(), kTracesColour);
  Click(kPistazie);
  EXPECT_EQ(Cell(kPistazie).GetBackColor(), kFreeColour);
  // The aversions read differently when set.
  Click(53);
  // One click makes the last row contained. The two clicks after it lead over traces back to free,
  // where the text changes to the positive wording.
  EXPECT_EQ(Cell(53).GetText(), "Nicht vegan");
  Click(53);
  Click(53);
  EXPECT_EQ(Cell(53).GetText(), "Vegan");
  // Every picture cell holds its row's picture, white.
  int column = 0, row = 0;
  ASSERT_TRUE(grid_->CellOf(kWeizen, &column, &row));
  CGridCell picture;
  // CellOf gives the text cell, and the picture stands one column to its left. It stays white
  // whatever the state of the row.
  grid_->GetCellRaw(column - 1, row, &picture);
  EXPECT_NE(grid_->RowPicture(kWeizen), nullptr);
  EXPECT_EQ(picture.GetBackColor(), kFreeColour);
  EXPECT_EQ(grid_->RowPicture(14), nullptr);  // Histamin has none
}

TEST_F(AllergyGridTest, TheCerealUmbrellaAndItsMembersFollowEachOther) {
  Make(3);
  Click(0);
  Click(0);  // Glutenh. Getreide to traces
  // Setting the umbrella carries its state down to each of the six cereals.
  for (int t = kWeizen; t <= kKamut; ++t) EXPECT_EQ(grid_->State(t), kAllergenTraces) << t;
  EXPECT_EQ(grid_->State(0), kAllergenTraces);
  Click(kWeizen);  // traces -> free
  EXPECT_EQ(grid_->State(kWeizen), kAllergenFree);
  EXPECT_EQ(grid_->State(0), kAllergenTraces) << "other cereals are still at traces";
  // The five other cereals are at traces, so one click each makes them free. Only the last of them
  // takes the umbrella down too.
  for (int t = kWeizen + 1; t <= kKamut; ++t) Click(t);
  EXPECT_EQ(grid_->State(0), kAllergenFree) << "no cereal is set any more";
}

TEST_F(AllergyGridTest, ANutContainedMakesTheNutUmbrellaContainedOverAnotherAtTraces) {
  Make(3);
  Click(kHaselnuss);
  Click(kHaselnuss);
  EXPECT_EQ(grid_->State(7), kAllergenTraces);
  Click(kMandel);
  EXPECT_EQ(grid_->State(kMandel), kAllergenContained);
  // Contained outranks traces although its value is the lower one (1 against 2), so the umbrella's
  // state is not simply the highest value among its members.
  EXPECT_EQ(grid_->State(7), kAllergenContained);
}

TEST_F(AllergyGridTest, AnUmbrellaBitStandingAloneSurvivesTogglesOutsideItsFamily) {
  Make(3);
  grid_->SetState(0, kAllergenContained);  // a stored set with the umbrella bit alone
  grid_->ShowStates();
  // A click may recompute only the umbrella of the clicked row's own family. Recomputing row 0
  // here would clear it, since no cereal is set.
  Click(6);  // Milch
  EXPECT_EQ(grid_->State(0), kAllergenContained);
  EXPECT_EQ(grid_->State(6), kAllergenContained);
}

TEST_F(AllergyGridTest, TheSeparatorRowNeverChanges) {
  Make(3);
  const CString before = Cell(kSeparator).GetText();
  Click(kSeparator);
  EXPECT_EQ(grid_->State(kSeparator), kAllergenFree);
  EXPECT_EQ(Cell(kSeparator).GetText(), before);
  EXPECT_EQ(grid_->TableRowOf(0, 0), -1) << "picture columns map to no row";
}

TEST_F(AllergyGridTest, FourteenRowsKeepTheOtherRowsStatesUntilAllAreShownAgain) {
  Make(3);
  Click(kPistazie);
  Click(20);
  Click(20);  // Apfel-roh at traces
  // One pair with 14 rows gives 14 grid rows and 2 columns. Rows 20 and 40 are no longer shown,
  // but the grid has to keep their states.
  grid_->SetLayout(kMainAllergenRows, 1, kAllergenRowCount, TRUE);
  grid_->ShowStates();
  EXPECT_EQ(grid_->GetRowCount(), 14);
  EXPECT_EQ(grid_->GetColumnCount(), 2);
  int column = 0, row = 0;
  // CellOf reports a row outside the layout by returning false, and TableRowOf reports a cell
  // outside it with -1.
  EXPECT_FALSE(grid_->CellOf(kPistazie, &column, &row));
  EXPECT_EQ(grid_->TableRowOf(1, 13), 13);
  EXPECT_EQ(grid_->TableRowOf(1, 14), -1);
  grid_->SetLayout(kAllergenRowCount, 2, kAllergenRowCount, TRUE);
  grid_->ShowStates();
  EXPECT_EQ(grid_->GetRowCount(), 27);
  EXPECT_EQ(grid_->State(kPistazie), kAllergenContained);
  EXPECT_EQ(Cell(kPistazie).GetBackColor(), kContainsColour);
  EXPECT_EQ(Cell(20).GetBackColor(), kTracesColour);
}

TEST_F(AllergyGridTest, GroupsSetAndRemoveTheirAllergens) {
  Make(3);
  // The numbers passed are positions in the list of groups, not table rows. Group 0 includes row
  // 14 but not row 5.
  const int pseudo[] = {0};  // Pseudoallergenarme Kost
  grid_->SetGroups(pseudo, 1);
  EXPECT_EQ(grid_->State(14), kAllergenContained);
  EXPECT_EQ(grid_->State(5), kAllergenFree);
  // Row 5 is set by hand so that removing the group can be seen to leave other rows alone.
  Click(5);
  Click(14);  // Histamin: contained -> traces
  grid_->RemoveGroups(pseudo, 1);
  EXPECT_EQ(grid_->State(14), kAllergenFree) << "a traces state whose bit goes reads free";
  EXPECT_EQ(grid_->State(2), kAllergenFree);
  EXPECT_EQ(grid_->State(5), kAllergenContained) << "rows outside the group keep their state";
}

TEST_F(AllergyGridTest, HintsExplainACellWhenTheGridOnlyShows) {
  Make(-1);
  grid_->SetEditable(FALSE);
  grid_->SetState(0, kAllergenContained);
  grid_->ShowStates();
  // The press and release together give one hint and no change of state. The row is free, so the
  // hint says that the allergy is not triggered.
  Click(2);
  EXPECT_EQ(grid_->State(2), kAllergenFree) << "no toggling while the grid only shows";
  EXPECT_TRUE(grid_->hint_on());
  EXPECT_EQ(grid_->Hint().GetText(), "... m\xF6glicherweise wird eine\nEierallergie nicht ausgel\xF6st.");
  Click(0);
  EXPECT_EQ(grid_->Hint().GetText(), "... m\xF6glicherweise wird eine\nGlutenh. Getreideallergie ausgel\xF6st.");
  EXPECT_EQ(grid_->hint_colour(), kSetHintColour);
  Click(0);
  EXPECT_FALSE(grid_->hint_on()) << "a second click on the same cell turns the hint off";
  // The aversions have no hint.
  int column = 0, row = 0;
  ASSERT_TRUE(grid_->CellOf(53, &column, &row));
  EXPECT_TRUE(grid_->HintText(column, row).IsEmpty());
}

TEST_F(AllergyGridTest, EscPostsCloseToTheOwner) {
  Make(3);
  UINT key = VK_ESCAPE;
  grid_->OnGridKeyDown(&key, 0);
  // Esc only posts the close to the owner, so the count changes once the posted work has run.
  Pump();
  EXPECT_EQ(owner_.closes, 1);
  key = VK_SPACE;
  // Space acts on the current cell, so the grid first moves to column 1, row 2, which is the text
  // cell of table row 2.
  grid_->MoveToCell(1, 2);
  grid_->OnGridKeyDown(&key, 0);
  EXPECT_EQ(grid_->State(2), kAllergenContained);
}

TEST_F(AllergyGridTest, AComparisonWithoutASharedAllergenShowsTheSuitabilityBoxAndDoesNotBlink) {
  Make(-1);
  grid_->SetState(2, kAllergenContained);
  // The grid has row 2 and the client row 5. With nothing in common the comparison returns 0 and
  // reports through a box, which the recording sink catches.
  const CAlFlags client = SetOf({5});
  EXPECT_EQ(grid_->CompareWithClient(client), 0);
  EXPECT_FALSE(grid_->blinking());
  ASSERT_EQ(sink_.boxes().size(), 1u);
  EXPECT_EQ(sink_.boxes()[0].text.str(), T(5125192));
}

TEST_F(AllergyGridTest, AComparisonBlinksFastThenSlowUntilStopped) {
  window::ManualClock clock;
  // The clock is swapped before the grid starts its timer, so that the blinking follows it. It is
  // a local object, and the former clock is put back at the end before it goes.
  window::Clock* previous = window::SetClock(&clock);
  Make(-1);
  grid_->SetState(2, kAllergenContained);
  grid_->ShowStates();
  // Row 2 is both in the grid and with the client, so it is the conflict that blinks. Row 5 is the
  // client's alone and gets its own steady colour.
  const CAlFlags client = SetOf({2, 5});
  ASSERT_EQ(grid_->CompareWithClient(client), 1);
  EXPECT_TRUE(grid_->blinking());
  EXPECT_EQ(Cell(5).GetBackColor(), kClientOnlyColour) << "the client's own allergen in red";
  EXPECT_EQ(Cell(2).GetBackColor(), kFreeColour) << "the first step is the even phase";
  auto tick = [&](int ms) {
    clock.Advance(ms);
    Pump();
  };
  tick(200);
  EXPECT_EQ(grid_->blink_counter(), 1);
  EXPECT_EQ(Cell(2).GetBackColor(), kConflictColour);
  // Together with the first tick this makes ten fast steps of 200 ms each.
  for (int i = 0; i < 9; ++i) tick(200);
  EXPECT_EQ(grid_->blink_counter(), 10);
  tick(200);  // the eleventh tick restarts the timer slow
  EXPECT_EQ(grid_->blink_counter(), 11);
  tick(200);
  EXPECT_EQ(grid_->blink_counter(), 11) << "no tick before 700 ms";
  // With the 200 ms before, 700 ms have now passed since the slow timer started, so its first tick
  // is due.
  tick(500);
  EXPECT_EQ(grid_->blink_counter(), 12);
  // In the slow phase a stop ends the blinking at once and returns 1.
  EXPECT_EQ(grid_->StopButton(), 1);
  EXPECT_FALSE(grid_->blinking());
  EXPECT_EQ(Cell(2).GetBackColor(), kConflictColour) << "the conflict stays dark red";
  // 1400 ms would be enough for two slow ticks. The counter at 0 shows that the timer is gone and
  // that the count was reset.
  tick(1400);
  EXPECT_EQ(grid_->blink_counter(), 0);
  window::SetClock(previous);
}

TEST_F(AllergyGridTest, AStopInTheFastPhaseOnlySlowsTheBlinking) {
  window::ManualClock clock;
  window::Clock* previous = window::SetClock(&clock);
  Make(-1);
  grid_->SetState(2, kAllergenContained);
  const CAlFlags client = SetOf({2});
  ASSERT_EQ(grid_->CompareWithClient(client), 1);
  clock.Advance(200);
  Pump();
  // Only one fast tick has passed. The stop returns 0, keeps the blinking on and moves the counter
  // from 1 to 13, beyond the eleven ticks of the fast phase.
  EXPECT_EQ(grid_->StopButton(), 0);
  EXPECT_TRUE(grid_->blinking());
  EXPECT_EQ(grid_->blink_counter(), 13);
  clock.Advance(200);
  Pump();
  EXPECT_EQ(grid_->blink_counter(), 13) << "slow now";
  // The timer was restarted by the stop, so 200 + 500 = 700 ms bring the first slow tick, and the
  // counter goes from 13 to 14.
  clock.Advance(500);
  Pump();
  EXPECT_EQ(grid_->blink_counter(), 14);
  // The same button now meets the slow phase, so this second stop ends the blinking.
  EXPECT_EQ(grid_->StopButton(), 1);
  EXPECT_FALSE(grid_->blinking());
  window::SetClock(previous);
}

}  // namespace
