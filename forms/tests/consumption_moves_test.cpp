// The six move buttons of the consumption form: where each takes the current row, what the table and the
// undo stack get, and that a row already at its target neither moves nor records a step.

#include <string>
#include <vector>

#include "consumption/con_moves.h"
#include "consumption_fixture.h"

namespace {

using namespace consumption_test;

// The expected move is compared just when moves is true; the cases that refuse leave it empty.
struct PlanCase {
  const char* name;
  RowMoveButton button;
  int row, rows;
  bool moves;
  RowMove move;
};

TEST(RowMovePlan, EachButtonTakesTheRowToItsTargetAndRecordsItsStep) {
  using B = RowMoveButton;
  // places is the distance, or -1 for all the way to the end. Upwards count is row minus target,
  // so 5 to 0 gives 5; downwards to the end it is one less than the distance, so 5 to 12 gives 6
  // and 11 to 12 gives 0. step keeps the button's own size: fast up from row 4 records 10 although
  // the row moves by 4.
  const PlanCase cases[] = {
      {"top", B::kTop, 5, 13, true, {.down = 0, .places = -1, .target = 0, .count = 5, .step = -1}},
      {"fast up by ten", B::kFastUp, 12, 13, true, {.down = 0, .places = 10, .target = 2, .count = 10, .step = 10}},
      {"fast up from row 4 to the top",
       B::kFastUp,
       4,
       13,
       true,
       {.down = 0, .places = -1, .target = 0, .count = 4, .step = 10}},
      {"up", B::kUp, 3, 13, true, {.down = 0, .places = 1, .target = 2, .count = 1, .step = 1}},
      {"down", B::kDown, 3, 13, true, {.down = 1, .places = 1, .target = 4, .count = 1, .step = 1}},
      {"fast down by ten", B::kFastDown, 2, 13, true, {.down = 1, .places = 10, .target = 12, .count = 10, .step = 10}},
      {"fast down with fewer than ten below to the end",
       B::kFastDown,
       5,
       13,
       true,
       {.down = 1, .places = -1, .target = 12, .count = 6, .step = 10}},
      {"bottom", B::kBottom, 5, 13, true, {.down = 1, .places = -1, .target = 12, .count = 6, .step = -1}},
      {"bottom from the last but one",
       B::kBottom,
       11,
       13,
       true,
       {.down = 1, .places = -1, .target = 12, .count = 0, .step = -1}},
      // A row at its target already: no table call and no step (neither a step of 0 nor a count of -1).
      {"top on the first row", B::kTop, 0, 13, false, {}},
      {"fast up on the first row", B::kFastUp, 0, 13, false, {}},
      {"up on the first row", B::kUp, 0, 13, false, {}},
      {"down on the last row", B::kDown, 12, 13, false, {}},
      {"fast down on the last row", B::kFastDown, 12, 13, false, {}},
      {"bottom on the last row", B::kBottom, 12, 13, false, {}},
      {"one row", B::kDown, 0, 1, false, {}},
      {"no current row", B::kTop, -1, 13, false, {}},
  };
  for (const PlanCase& c : cases) {
    const std::optional<RowMove> move = PlanRowMove(c.button, c.row, c.rows);
    // Stops at a wrong answer, because the fields below are read through the optional.
    ASSERT_EQ(c.moves, move.has_value()) << c.name;
    if (!move) continue;
    EXPECT_EQ(c.move.down, move->down) << c.name;
    EXPECT_EQ(c.move.places, move->places) << c.name;
    EXPECT_EQ(c.move.target, move->target) << c.name;
    EXPECT_EQ(c.move.count, move->count) << c.name;
    EXPECT_EQ(c.move.step, move->step) << c.name;
  }
}

TEST(RowMovePlan, OnlyTheSixMoveButtonsMove) {
  EXPECT_EQ(RowMoveButton::kTop, RowMoveButtonOf(IDC_CON_TOP));
  EXPECT_EQ(RowMoveButton::kBottom, RowMoveButtonOf(IDC_CON_BOTTOM));
  // The shift control stands right below the six buttons in the form's left column but must not be
  // taken for one of them.
  EXPECT_FALSE(RowMoveButtonOf(IDC_CON_SHIFT).has_value());
}

class ConsumptionMovesTest : public ConsumptionFormTest {
 protected:
  void SetUp() override {
    ConsumptionFormTest::SetUp();
    client_ = NewClient('C', "A0", "Muster");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use form_
    // without checking it.
    ASSERT_NO_FATAL_FAILURE(AddRows(client_, Foods(kRows)));
    form_ = Open(client_);
    ASSERT_NE(nullptr, form_);
    ASSERT_EQ(kRows, form_->ListWindow()->GetRowCount());
    // A precondition of the move tests: in a protocol that may not be edited the buttons do
    // nothing.
    ASSERT_EQ(1, form_->Editable());
  }
  // The names of the rows top to bottom, as the table holds them (a move reloads the list from it).
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (int row = 0; row < form_->ListWindow()->GetRowCount(); ++row)
      names.push_back(Cell(*form_, form_->NameColumn(), row).str());
    return names;
  }
  // Thirteen rows leave room for a full step of ten, as from 12 to 2 or 1 to 11, and for steps cut
  // short at either end, as from 4 to 0 or 5 to 12.
  static constexpr int kRows = 13;
  CFK client_;
  ConsumptionForm* form_ = nullptr;
};

TEST_F(ConsumptionMovesTest, AMoveReachesTheTableAndIsUndoneAndRedone) {
  const struct {
    const char* name;
    int button, row, target;
  } cases[] = {
      {"top", IDC_CON_TOP, 5, 0},
      {"fast up", IDC_CON_FAST_UP, 12, 2},
      {"fast up to the top", IDC_CON_FAST_UP, 4, 0},
      {"up", IDC_CON_UP, 3, 2},
      {"down", IDC_CON_DOWN, 3, 4},
      {"fast down", IDC_CON_FAST_DOWN, 1, 11},
      {"fast down to the end", IDC_CON_FAST_DOWN, 5, 12},
      {"bottom", IDC_CON_BOTTOM, 5, 12},
      {"bottom from the last but one", IDC_CON_BOTTOM, 11, 12},
  };
  // The starting order is taken once, so each case has to leave the rows as it found them.
  const std::vector<std::string> before = Order();
  for (const auto& c : cases) {
    // The buttons act on the current row, so it is set before the press.
    form_->ListWindow()->MoveToCell(form_->NameColumn(), c.row);
    form_->PressButton(c.button);
    Pump();
    std::vector<std::string> moved = before;
    const std::string name = moved[c.row];
    moved.erase(moved.begin() + c.row);
    // The row is taken out first, so the target is its final index in both directions: moving 3 to
    // 4 closes the gap, the former row 4 becomes 3, and the row goes in behind it.
    moved.insert(moved.begin() + c.target, name);
    EXPECT_EQ(moved, Order()) << c.name;
    // The cursor has to follow the moved row, so that pressing again moves the same food.
    EXPECT_EQ(c.target, form_->ListWindow()->GetCurrentRow()) << c.name;
    form_->RunUndo();
    Pump();
    EXPECT_EQ(before, Order()) << c.name << ": undone";
    form_->RunRedo();
    Pump();
    EXPECT_EQ(moved, Order()) << c.name << ": redone";
    form_->RunUndo();
    Pump();
    // Fatal, unlike the checks above, because the following cases would start from a wrong order.
    ASSERT_EQ(before, Order()) << c.name << ": undone again";
  }
}

TEST_F(ConsumptionMovesTest, ARowAtItsTargetAlreadyStaysAndRecordsNothing) {
  const struct {
    int button, row;
  } cases[] = {{IDC_CON_TOP, 0},   {IDC_CON_FAST_UP, 0},    {IDC_CON_UP, 0},
               {IDC_CON_DOWN, 12}, {IDC_CON_FAST_DOWN, 12}, {IDC_CON_BOTTOM, 12}};
  const std::vector<std::string> before = Order();
  for (const auto& c : cases) {
    form_->ListWindow()->MoveToCell(form_->NameColumn(), c.row);
    form_->PressButton(c.button);
    Pump();
    EXPECT_EQ(before, Order()) << c.button;
    // The count runs across all six cases, so a step recorded by an earlier button would show here
    // too.
    EXPECT_EQ(0, form_->UndoSteps().Count()) << c.button;
    EXPECT_FALSE(Enabled(*form_, IDC_CON_UNDO)) << c.button;
  }
}

TEST_F(ConsumptionMovesTest, AProtocolThatMayNotBeEditedMovesNothing) {
  const CFK other = NewClient('C', "ZZ", "Vorgabe");
  ASSERT_NO_FATAL_FAILURE(AddRows(other, Foods(3, 40)));
  // The form opened by SetUp is closed before form_ is pointed at the other protocol.
  Close(form_);
  form_ = Open(other);
  ASSERT_NE(nullptr, form_);
  ASSERT_EQ(0, form_->Editable());
  const std::vector<std::string> before = Order();
  // Row 1 is not yet at the top, so the button would have somewhere to move it; an unchanged order
  // is therefore due to the protocol and not to the row's place.
  form_->ListWindow()->MoveToCell(form_->NameColumn(), 1);
  form_->PressButton(IDC_CON_TOP);
  Pump();
  EXPECT_EQ(before, Order());
  EXPECT_EQ(0, form_->UndoSteps().Count());
}

}  // namespace
