// Undo and redo of the plan grid: the history's positions, every kind of step in one sequence taken back
// and done again to the byte of the plan archive, the rows a deletion gives back where they stood, copy,
// cut, delete and paste of rows, and the recipe uses of folded rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "brunok/key_maintenance.h"
#include "framework/host_path.h"
#include "gui_display/clipboard.h"
#include "plan_grid_input.h"

namespace velmo_test {
namespace {

TEST(UndoStepList, NewStepsDropWhatWasUndoneAndThePositionKeepsToTheSteps) {
  CUndoRedoMenuStepList list;
  EXPECT_FALSE(list.CanUndo());
  EXPECT_FALSE(list.CanRedo());
  EXPECT_EQ(nullptr, list.GetStep(0));
  CUndoRedoMenuStep* first = list.NewStep();
  list.NewStep();
  list.NewStep();
  EXPECT_EQ(2, list.m_nCurrent);
  EXPECT_TRUE(list.CanUndo());
  EXPECT_FALSE(list.CanRedo());
  list.m_nCurrent = 0;  // two undone
  EXPECT_TRUE(list.CanRedo());
  CUndoRedoMenuStep* next = list.NewStep();
  EXPECT_EQ(2, list.GetCount()) << "the two undone steps are gone";
  EXPECT_EQ(first, list.GetStep(0));
  EXPECT_EQ(next, list.GetStep(1));
  EXPECT_FALSE(list.CanRedo());
  list.m_nCurrent = -1;
  EXPECT_FALSE(list.CanUndo());
  EXPECT_TRUE(list.CanRedo());
  list.Clear();
  EXPECT_EQ(0, list.GetCount());
  EXPECT_EQ(-1, list.m_nCurrent);
}

TEST(UndoStepList, ASecondDeletionIntoOneStepIsRefusedWithItsBox) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  CUndoRedoMenuStep step;
  CPlanFoodItem first(CFK(nullptr, 'b'));
  first.m_dAmount = 10;
  CPlanFoodItem second(CFK(nullptr, 'b'));
  EXPECT_TRUE(step.AddOneUndoDelStep(3, first));
  EXPECT_EQ(2, step.m_UndoRedo.m_Del.m_nStartRow);
  EXPECT_FALSE(step.AddOneUndoDelStep(5, second));
  ASSERT_EQ(1u, sink.boxes().size());
  EXPECT_STREQ("CUndoRedoMenuStep::AddOneUndoDelStep::Hilfe, undo chaos", sink.boxes()[0].text.c_str());
  EXPECT_EQ(1, step.m_UndoRedo.m_Del.CountNodes());
  EXPECT_DOUBLE_EQ(10, dynamic_cast<CPlanFoodItem&>(*step.m_UndoRedo.m_Del.m_pUndoItem).m_dAmount);
  EXPECT_EQ(2, step.m_UndoRedo.m_Del.m_nStartRow) << "the step is as it was";
}

class PlanUndoTest : public PlanInputTest {
 protected:
  void SetUp() override {
    PlanInputTest::SetUp();
    Show(FixturePlan());
    Grid().m_bHideLevel = 0;
    Grid().ShowLevelCells();
    Pump();
  }
  // A recipe for 4 persons with a portion of 250 g: 400 g of food 1 and 100 g of food 2.
  static CFK Recipe() {
    CFK recipe;
    recipe.SetParts('R', "01", "0100009", nullptr);
    return recipe;
  }
  // The recipe and its ingredients straight into the recipe tables.
  static void StoreRecipe() {
    ExecuteInTable(100003,
                   "INSERT INTO data(f1,f2,f3,f4,f5,f6,f7,f8,f9) VALUES('R','01','0','1','00009','Eintopf',250,0,4)");
    ExecuteInTable(100004,
                   "INSERT INTO data(f1,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11,f12) VALUES"
                   "('R','01','0','1','00009',1,'B','LS','C','1','00100',400),"
                   "('R','01','0','1','00009',2,'B','LS','C','1','00200',100)");
  }
  // Two foods by their keys, as the insertion by key hands them over.
  void InsertByKey(int first, int second) {
    CPlanNode* chain = new CPlanFoodItem(Food(first));
    chain->InsertListAfter(new CPlanFoodItem(Food(second)));
    Grid().InsertChain(chain, 1);
    chain->DeleteList();
    Pump();
  }
};

// Every kind of step the grid records, one after the other; each undo gives back the archive of the
// plan before its step, byte for byte, and each redo the one after it.
TEST_F(PlanUndoTest, EveryStepIsTakenBackAndDoneAgainToTheByte) {
  MyCug& grid = Grid();
  UINT choice = 0;
  const gui::ScopedPopupMenuChooser chooser([&](const gui::PopupMenuRequest&) { return choice; });
  std::vector<std::vector<BYTE>> archives{Archived(Plan())};
  std::vector<std::string> steps;
  const auto done = [&](const char* what) {
    Pump();
    archives.push_back(Archived(Plan()));
    steps.push_back(what);
    ASSERT_NE(archives[archives.size() - 2], archives.back()) << what << " changed nothing";
    ASSERT_EQ(static_cast<int>(steps.size()), StepCount()) << what;
  };
  Go(6, 3);
  Type("90");
  Key(VK_RETURN);
  done("an amount typed");
  Go(1, 2);
  Type("Haferflocken");
  Key(VK_RETURN);
  done("a name typed");
  Go(3, 2);
  Type("0,5");
  Key(VK_TAB);
  done("a count typed");
  Go(3, 4);
  Key(VK_DELETE, MK_CONTROL);
  done("the current row deleted");
  Go(3, 2);
  Key(VK_DOWN, MK_SHIFT);
  Key('C', MK_CONTROL);
  Go(3, 5);
  Key('V', MK_CONTROL);
  done("two rows copied and pasted");
  Go(3, 2);
  Key(VK_DOWN, MK_SHIFT);
  Key('X', MK_CONTROL);
  done("two rows cut");
  Go(3, 4);
  Key('V', MK_CONTROL);
  done("the cut rows pasted");
  Go(3, 3);
  Key(VK_DOWN, MK_SHIFT);
  Key(VK_DELETE, MK_CONTROL);
  done("a range deleted");
  InsertByKey(5, 6);
  done("two foods inserted by key");
  Go(3, 2);
  Key(VK_DOWN, MK_SHIFT);
  Key('V', MK_CONTROL);
  done("a range pasted over");
  ClickSpin(0, 1, true);
  done("a level by its spin button");
  ClickSpin(3, 0, true);
  done("a day more by the spin button");
  choice = 3028;
  Click(3, 0, 0, VK_RBUTTON);
  choice = 0;
  done("a bar option of the popup menu");
  DoubleClickSideHeading(1);
  done("a headline folded");
  KNutSetFlagAtLong(KNutMakeId("ZK"), 16, 0);
  grid.ChangeNutrientSelection(1, 1);
  done("a nutrient column less");
  Go(3, 0);
  Type("3");
  Key(VK_RETURN);
  done("a headline's days typed");
  for (int row = 0; row < grid.GetRowCount(); ++row)
    if (grid.IsHeadlineRow(row) && HeadlineAt(row).IsFolded()) {
      DoubleClickSideHeading(row);
      done("a headline unfolded");
    }
  ASSERT_GE(grid.GetRowCount(), 6);
  Go(3, 2);
  grid.MoveRowWithUndo(-1);
  done("a row moved up");
  Go(3, 1);
  grid.MoveRowWithUndo(-3);
  done("a row moved up as far as the top");
  Go(3, 0);
  grid.MoveRowWithUndo(2);
  done("a row moved down by two");
  grid.ChangePersons(Plan().m_header.m_nValue1, 4, 1);
  done("four persons");
  grid.ChangePersons(4, 3, 1);
  done("three persons, rescaled");
  grid.ChangePersons(3, 2, 0);
  done("two persons, not rescaled");
  Go(3, 1);
  Key(VK_DOWN, MK_SHIFT);
  Key(VK_DOWN, MK_SHIFT);
  grid.SetPortionsForRange(1.5, 1);
  done("portions for a range");
  grid.ClearSelection();
  grid.m_nSelEndRow = -1;
  grid.SetPortionsForRange(40, 0);
  done("an amount for every row");
  InsertByKey(5, 6);
  done("two foods without amount inserted");
  ASSERT_EQ(2, grid.DeleteRowsWithoutAmount());
  done("the rows without amount deleted");
  StoreRecipe();
  for (const int keep : {0, 1}) {
    CPlanNode* chain = new CPlanFoodItem(Recipe());
    grid.InsertChain(chain, 1);
    chain->DeleteList();
    done("a recipe inserted by key");
    const int row = grid.GetCurrentRow();
    ASSERT_TRUE(grid.IsRecipeRow(row));
    grid.m_nSelAnchorRow = grid.m_nSelEndRow = row;
    grid.SetPortionsForRange(500, 0);
    done("the recipe's amount set");
    grid.m_bDeleteRecipeAfterIngredients = keep ? 0 : 1;
    Go(3, row);
    grid.InsertRecipeAsIngredients(Recipe(), nullptr, grid.GetRowAmount(row), nullptr);
    done(keep ? "the ingredients after the kept recipe" : "the recipe replaced by its ingredients");
  }

  for (std::size_t i = steps.size(); i > 0; --i) {
    Key('Z', MK_CONTROL);
    EXPECT_TRUE(archives[i - 1] == Archived(Plan())) << "undo of " << steps[i - 1];
  }
  EXPECT_FALSE(grid.CanUndo());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Key('Y', MK_CONTROL);
    EXPECT_TRUE(archives[i + 1] == Archived(Plan())) << "redo of " << steps[i];
  }
  EXPECT_FALSE(grid.CanRedo());
}

TEST_F(PlanUndoTest, ADeletedRowComesBackWhereItStood) {
  MyCug& grid = Grid();
  const std::vector<std::string> rows = Rows();
  for (const int row : {0, 3, 6}) {
    SCOPED_TRACE(row);
    Go(3, row);
    Key(VK_DELETE, MK_CONTROL);
    EXPECT_EQ(6, grid.GetRowCount());
    Key('Z', MK_CONTROL);
    EXPECT_EQ(rows, Rows());
    Key('Y', MK_CONTROL);
    EXPECT_EQ(6, grid.GetRowCount());
    std::vector<std::string> without = rows;
    without.erase(without.begin() + row);
    EXPECT_EQ(without, Rows());
    Key('Z', MK_CONTROL);
  }
}

// A move goes as far as the grid allows, and undo takes the row back by as many rows as it went.
TEST_F(PlanUndoTest, ARowMovesWithinTheGridAndBack) {
  MyCug& grid = Grid();
  const std::vector<std::string> rows = Rows();
  const std::vector<BYTE> before = Archived(Plan());
  struct Case {
    int from;
    int distance;
    int to;
  } const cases[] = {{1, -3, 0}, {2, 3, 5}, {3, -1, 2}, {6, 1, 6}, {0, -1, 0}, {4, 9, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " by " << c.distance);
    Go(3, c.from);
    const int position = grid.UndoSteps()->m_nCurrent;
    const int count = grid.UndoSteps()->GetCount();
    EXPECT_EQ(c.to != c.from ? 1 : 0, grid.MoveRowWithUndo(c.distance));
    Pump();
    if (c.to == c.from) {
      // A move that cannot move records nothing, and what could be redone stays.
      EXPECT_EQ(position, grid.UndoSteps()->m_nCurrent);
      EXPECT_EQ(count, grid.UndoSteps()->GetCount());
      EXPECT_EQ(rows, Rows());
      continue;
    }
    EXPECT_EQ(position + 1, grid.UndoSteps()->m_nCurrent);
    EXPECT_EQ(c.to, grid.GetCurrentRow());
    std::vector<std::string> moved = rows;
    const std::string row = moved[c.from];
    moved.erase(moved.begin() + c.from);
    moved.insert(moved.begin() + c.to, row);
    EXPECT_EQ(moved, Rows());
    // The plan's chain holds the rows in the grid's order.
    int index = 0;
    for (CPlanNode* node = Plan().GetFirst(); node; node = node->GetNext(), ++index)
      EXPECT_EQ(grid.NodeOfRow(index), node) << index;
    EXPECT_EQ(grid.GetRowCount(), index);
    Key('Z', MK_CONTROL);
    EXPECT_EQ(rows, Rows());
    EXPECT_EQ(before, Archived(Plan()));
    Key('Y', MK_CONTROL);
    EXPECT_EQ(moved, Rows());
    Key('Z', MK_CONTROL);
    EXPECT_EQ(before, Archived(Plan()));
  }
}

// An edit open when the row moves is its own step, before the move's; the editor opens again on the
// moved row with its whole text selected.
TEST_F(PlanUndoTest, AnOpenEditIsAStepBeforeTheMove) {
  MyCug& grid = Grid();
  const std::vector<BYTE> before = Archived(Plan());
  Go(6, 3);
  Type("90");
  ASSERT_TRUE(Editing());
  grid.MoveRowWithUndo(-1);
  EXPECT_EQ(2, StepCount());
  EXPECT_DOUBLE_EQ(90, FoodAt(2).m_dAmount);
  ASSERT_TRUE(Editing());
  int start = -1, end = -1;
  grid.Editor().GetSel(start, end);
  EXPECT_EQ(0, start);
  EXPECT_EQ(EditorText().GetLength(), end);
  grid.EndEdit();
  Key('Z', MK_CONTROL);
  Key('Z', MK_CONTROL);
  EXPECT_EQ(before, Archived(Plan()));
}

// Persons from 4 to 3 rescale 150 hundredths to 150 × 3 ÷ 4 = 112.5, rounded 113; undo gives the rows back
// the 150 they had and the heading its 4 persons; redo rescales again.
TEST_F(PlanUndoTest, PersonsFromFourToThreeAndBack) {
  MyCug& grid = Grid();
  Go(3, 2);
  Type("1,5");
  Key(VK_RETURN);
  ASSERT_EQ(150, FoodAt(2).m_nNumber);
  const int steps = StepCount();
  grid.ChangePersons(1, 1, 1);
  EXPECT_EQ(steps, StepCount()) << "the same number is no step";
  grid.ChangePersons(1, 4, 0);
  EXPECT_EQ(150, FoodAt(2).m_nNumber) << "without rescaling only the number changes";
  EXPECT_EQ(" Anzahl\n (4 Pers.)", CellTextOf(grid, 3, -1).str());
  const std::vector<BYTE> four = Archived(Plan());
  grid.ChangePersons(4, 3, 1);
  EXPECT_EQ(113, FoodAt(2).m_nNumber);
  EXPECT_DOUBLE_EQ(169.5, FoodAt(2).m_dAmount);
  EXPECT_EQ(3, Plan().m_header.m_nValue1);
  EXPECT_EQ(" Anzahl\n (3 Pers.)", CellTextOf(grid, 3, -1).str());
  const std::vector<BYTE> three = Archived(Plan());
  Key('Z', MK_CONTROL);
  EXPECT_EQ(150, FoodAt(2).m_nNumber);
  EXPECT_DOUBLE_EQ(225, FoodAt(2).m_dAmount);
  EXPECT_DOUBLE_EQ(1234.5, FoodAt(4).m_dAmount);
  EXPECT_EQ(" Anzahl\n (4 Pers.)", CellTextOf(grid, 3, -1).str());
  EXPECT_EQ(four, Archived(Plan()));
  Key('Y', MK_CONTROL);
  EXPECT_EQ(113, FoodAt(2).m_nNumber);
  EXPECT_EQ(three, Archived(Plan()));
  Key('Z', MK_CONTROL);
  Key('Z', MK_CONTROL);
  EXPECT_EQ(1, Plan().m_header.m_nValue1);
  EXPECT_EQ("Anzahl", CellTextOf(grid, 3, -1).str()) << "the old heading is back";
}

// The rescale takes portions × new ÷ old, rounded (half up), not whole portions per person first.
TEST_F(PlanUndoTest, ARescaleRoundsThePortionsForTheNewNumber) {
  struct Case {
    int old_number;
    int new_number;
    LONG portions;
    LONG rescaled;
  } const cases[] = {{4, 2, 250, 125}, {4, 3, 150, 113}, {2, 4, 125, 250}, {3, 3, 100, 100},
                     {5, 1, 4, 1},     {4, 2, 150, 75},  {3, 1, 100, 33},  {4, 3, 1, 1}};
  MyCug& grid = Grid();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.old_number << " to " << c.new_number << ", " << c.portions);
    FoodAt(2).m_nNumber = c.portions;
    const double lunch = FoodAt(6).m_dAmount;
    grid.RescaleForPersons(2, 5, c.old_number, c.new_number, 1);
    EXPECT_EQ(c.rescaled, FoodAt(2).m_nNumber);
    EXPECT_DOUBLE_EQ(150 * c.rescaled * 0.01, FoodAt(2).m_dAmount) << "the amount follows the portions";
    EXPECT_DOUBLE_EQ(lunch, FoodAt(6).m_dAmount) << "rows outside stay";
    EXPECT_EQ(c.new_number, Plan().m_header.m_nValue1);
  }
  EXPECT_EQ(70, [&] {
    Plan().m_header.m_nValue1 = 99;
    return grid.GetPersonsColumnWidth();
  }());
  Plan().m_header.m_nValue1 = 100;
  EXPECT_EQ(80, grid.GetPersonsColumnWidth());
}

TEST_F(PlanUndoTest, PortionsOrAnAmountForARange) {
  MyCug& grid = Grid();
  const std::vector<BYTE> before = Archived(Plan());
  const double lunch = FoodAt(6).m_dAmount;
  Go(3, 1);
  for (int i = 0; i < 3; ++i) Key(VK_DOWN, MK_SHIFT);
  grid.SetPortionsForRange(1.5, 1);
  for (const int row : {2, 3, 4}) {
    EXPECT_EQ(150, FoodAt(row).m_nNumber) << row;
    EXPECT_DOUBLE_EQ(1.5 * GetItemPortion(FoodAt(row)), FoodAt(row).m_dAmount) << row;
  }
  EXPECT_DOUBLE_EQ(lunch, FoodAt(6).m_dAmount);
  EXPECT_EQ(0, HeadlineAt(1).m_wDays) << "the headline in the range is untouched";
  Key('Z', MK_CONTROL);
  EXPECT_DOUBLE_EQ(1234.5, FoodAt(4).m_dAmount);
  EXPECT_EQ(before, Archived(Plan()));
  Key('Y', MK_CONTROL);
  EXPECT_EQ(150, FoodAt(4).m_nNumber);
  Key('Z', MK_CONTROL);
  // Without any portion weight 0.1 g divides: 50 g are 50000 hundredths.
  FoodAt(3).m_dPortion = 0;
  FoodAt(3).m_dBasePortion = 0;
  Go(3, 3);
  Key(VK_DOWN, MK_SHIFT);
  Key(VK_UP, MK_SHIFT);
  grid.m_nSelEndRow = 3;
  grid.SetPortionsForRange(50, 0);
  EXPECT_DOUBLE_EQ(50, FoodAt(3).m_dAmount);
  EXPECT_EQ(50000, FoodAt(3).m_nNumber);
  EXPECT_DOUBLE_EQ(1234.5, FoodAt(4).m_dAmount);
}

// The rows without amount go one by one, the top row too; undo puts each back where it stood.
TEST_F(PlanUndoTest, RowsWithoutAmountGoAndComeBackAtTheirPlaces) {
  MyCug& grid = Grid();
  const std::vector<BYTE> untouched = Archived(Plan());
  int steps = StepCount();
  EXPECT_EQ(0, grid.DeleteRowsWithoutAmount());
  EXPECT_EQ(steps + 1, StepCount()) << "a step that changes nothing";
  EXPECT_EQ(untouched, Archived(Plan()));
  Go(3, 2);
  grid.MoveRowWithUndo(-2);
  for (const int row : {0, 4, 6}) {
    FoodAt(row).m_dAmount = 0;
    FoodAt(row).m_nNumber = 0;
  }
  FoodAt(3).m_dAmount = 0;  // some portions left: it stays
  FoodAt(3).m_nNumber = 20;
  const std::vector<std::string> rows = Rows();
  const std::vector<BYTE> before = Archived(Plan());
  EXPECT_EQ(3, grid.DeleteRowsWithoutAmount());
  EXPECT_EQ((std::vector<std::string>{rows[1], rows[2], rows[3], rows[5]}), Rows());
  ASSERT_EQ(3u, grid.UndoSteps()->GetStep(grid.UndoSteps()->m_nCurrent)->m_MorePairs.size());
  Key('Z', MK_CONTROL);
  EXPECT_EQ(rows, Rows());
  EXPECT_EQ(before, Archived(Plan()));
  Key('Y', MK_CONTROL);
  EXPECT_EQ((std::vector<std::string>{rows[1], rows[2], rows[3], rows[5]}), Rows());
}

// A recipe for 4 persons with a portion of 250 g: from a row of 500 g each ingredient gets 500 / 250 / 4
// of its amount. The ingredients stand between a headline with the recipe's name and a closing and an
// empty headline, all of level 7; undo gives back the plan as it was, the recipe row with its amount.
TEST_F(PlanUndoTest, ARecipeRowGivesWayToItsIngredients) {
  const CFK recipe = Recipe();
  StoreRecipe();
  struct Case {
    int row;
    int delete_recipe;
  } const cases[] = {{7, 1}, {0, 1}, {3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "recipe at row " << c.row << (c.delete_recipe ? ", deleted" : ", kept"));
    auto plan = FixturePlan();
    auto* row = new CPlanFoodItem(recipe);
    row->m_dAmount = 500;
    plan->AppendChain(row);
    Show(std::move(plan));
    MyCug& grid = Grid();
    grid.m_bDeleteRecipeAfterIngredients = c.delete_recipe;
    Go(3, 7);
    grid.MoveRowWithUndo(c.row - 7);
    ASSERT_TRUE(grid.IsRecipeRow(c.row));
    const std::vector<std::string> rows = Rows();
    const std::vector<BYTE> before = Archived(Plan());
    const int steps = StepCount();
    Go(3, c.row);
    grid.InsertRecipeAsIngredients(recipe, nullptr, grid.GetRowAmount(c.row), nullptr);
    Pump();
    EXPECT_EQ(steps + 1, StepCount());
    const int first = c.delete_recipe ? c.row : c.row + 1;
    std::vector<std::string> expected = rows;
    if (c.delete_recipe) expected.erase(expected.begin() + c.row);
    const std::vector<std::string> inserted{"Eintopf", CellTextOf(grid, 0, first + 1).str(),
                                            CellTextOf(grid, 0, first + 2).str(), "Ende Rezept R 01 0100009",
                                            CellTextOf(grid, 1, first + 4).str()};
    expected.insert(expected.begin() + first, inserted.begin(), inserted.end());
    EXPECT_EQ(expected, Rows());
    EXPECT_EQ(FoodAt(first + 1).m_key, Food(1));
    EXPECT_DOUBLE_EQ(200, FoodAt(first + 1).m_dAmount);
    EXPECT_DOUBLE_EQ(50, FoodAt(first + 2).m_dAmount);
    for (const int headline : {first, first + 3, first + 4}) EXPECT_EQ(7, HeadlineAt(headline).m_nLevel) << headline;
    if (!c.delete_recipe) {
      EXPECT_DOUBLE_EQ(0, grid.GetRowAmount(c.row)) << "the kept recipe row has no amount";
    }
    const std::vector<BYTE> after = Archived(Plan());
    Key('Z', MK_CONTROL);
    EXPECT_EQ(rows, Rows());
    EXPECT_EQ(before, Archived(Plan()));
    Key('Y', MK_CONTROL);
    EXPECT_EQ(expected, Rows());
    EXPECT_EQ(after, Archived(Plan()));
  }
}

TEST_F(PlanUndoTest, ARecipeWithoutAmountOrIngredientsInsertsNothing) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scoped(sink);
  MyCug& grid = Grid();
  const std::vector<BYTE> before = Archived(Plan());
  CFK unknown;
  unknown.SetParts('R', "01", "0100077", nullptr);
  Go(6, 3);
  grid.InsertRecipeAsIngredients(unknown, nullptr, 0, nullptr);
  ASSERT_EQ(1u, sink.boxes().size());
  EXPECT_EQ(3, grid.GetCurrentColumn()) << "the count cell takes the keyboard";
  grid.InsertRecipeAsIngredients(unknown, nullptr, 100, nullptr);
  EXPECT_EQ(0, StepCount());
  EXPECT_EQ(before, Archived(Plan()));
}

// Ctrl+Z on a fresh plan and Ctrl+Y after the last step change nothing; the next action is undone as
// it should be.
TEST_F(PlanUndoTest, UndoAndRedoBeyondTheEndsChangeNothing) {
  MyCug& grid = Grid();
  const std::vector<BYTE> fresh = Archived(Plan());
  Key('Z', MK_CONTROL);
  Key('Z', MK_CONTROL);
  EXPECT_EQ(-1, grid.UndoSteps()->m_nCurrent);
  EXPECT_EQ(fresh, Archived(Plan()));
  Go(6, 3);
  Type("90");
  Key(VK_RETURN);
  Key('Y', MK_CONTROL);
  Key('Y', MK_CONTROL);
  EXPECT_EQ(0, grid.UndoSteps()->m_nCurrent);
  EXPECT_DOUBLE_EQ(90, FoodAt(3).m_dAmount);
  Key('Z', MK_CONTROL);
  EXPECT_EQ(fresh, Archived(Plan()));
  // A new action after undoing leaves nothing to redo.
  Go(6, 6);
  Type("50");
  Key(VK_RETURN);
  EXPECT_FALSE(grid.CanRedo());
  EXPECT_EQ(1, StepCount());
}

// Rows deleted one by one into the further pairs come back in their former order.
TEST_F(PlanUndoTest, SingleRowsOfOneStepComeBackInTheirOrder) {
  MyCug& grid = Grid();
  const std::vector<std::string> rows = Rows();
  CUndoRedoMenuStep* step = grid.BeginUndoStep();
  for (const int row : {6, 4, 2}) {
    step->AddUndoDelPair(row, *grid.NodeOfRow(row));
    Go(3, row);
    grid.DeleteCurrent(nullptr);
  }
  grid.EndUndoStep(step);
  ASSERT_EQ(4, grid.GetRowCount());
  Key('Z', MK_CONTROL);
  EXPECT_EQ(rows, Rows());
  Key('Y', MK_CONTROL);
  EXPECT_EQ(4, grid.GetRowCount());
}

TEST_F(PlanUndoTest, CopyCutDeleteAndPasteOfRows) {
  MyCug& grid = Grid();
  const std::vector<std::string> rows = Rows();
  // Without a range the current row alone is copied; two pastes give two copies.
  Go(3, 3);
  Key('C', MK_CONTROL);
  CString text;
  ASSERT_TRUE(gui::GetClipboardText(text));
  EXPECT_GE(text.Find(CellTextOf(grid, 1, 3).c_str()), 0) << "the row's text is on the clipboard";
  Key('V', MK_CONTROL);
  Key('V', MK_CONTROL);
  EXPECT_EQ(9, grid.GetRowCount());
  EXPECT_EQ(rows[3], Rows()[4]);
  EXPECT_EQ(rows[3], Rows()[5]);
  Key('Z', MK_CONTROL);
  Key('Z', MK_CONTROL);
  EXPECT_EQ(rows, Rows());
  // Cutting rows 2 to 4 makes row 1 current, and the former row 5 is row 2.
  Go(3, 2);
  Key(VK_DOWN, MK_SHIFT);
  Key(VK_DOWN, MK_SHIFT);
  Key('X', MK_CONTROL);
  EXPECT_EQ(1, grid.GetCurrentRow());
  EXPECT_EQ(rows[5], Rows()[2]);
  EXPECT_EQ(-1, grid.m_nSelEndRow);
  // Ctrl+A twice: every row, then none.
  Key('A', MK_CONTROL);
  EXPECT_EQ(0, std::min(grid.m_nSelAnchorRow, grid.m_nSelEndRow));
  EXPECT_EQ(grid.GetRowCount() - 1, std::max(grid.m_nSelAnchorRow, grid.m_nSelEndRow));
  Key('A', MK_CONTROL);
  EXPECT_EQ(-1, grid.m_nSelEndRow);
  // In lasting before mode the pasted rows go in front of the current row.
  Go(3, 1);
  grid.EnterInsertBefore(1, 0);
  Key('V', MK_CONTROL);
  EXPECT_EQ((std::vector<std::string>{rows[0], rows[2], rows[3], rows[4], rows[1], rows[5], rows[6]}), Rows());
  EXPECT_EQ(1, grid.m_bInsertBeforeRow) << "the mode stays";
  grid.LeaveInsertBefore(grid.GetCurrentRow());
  // The last row deleted leaves an empty grid and an empty row position in the status line.
  Key('A', MK_CONTROL);
  Key(VK_DELETE, MK_CONTROL);
  EXPECT_EQ(0, grid.GetRowCount());
  EXPECT_STREQ("", Frame().StatusBar().GetPaneText(1).c_str());
  Key('Z', MK_CONTROL);
  EXPECT_EQ(7, grid.GetRowCount());
}

// A recipe folded away is still used by the plan; a folded headline cut from the plan releases it.
TEST_F(PlanUndoTest, FoldedRecipesStayUsedUntilTheirHeadlineLeavesThePlan) {
  CFK recipe;
  recipe.SetParts('R', "01", "0100001", nullptr);
  auto plan = FixturePlan();
  plan->AppendChain(new CPlanHeadlineItem(5, "Abend", 0, 0));
  plan->AppendChain(new CPlanFoodItem(recipe));
  Store(clients_[0], *plan);
  ChooseInDialog(clients_[0]);
  Command(ID_FILE_OPEN);
  Pump();
  MyCug& grid = Grid();
  ASSERT_EQ(9, grid.GetRowCount());
  ASSERT_EQ(1, BrunokTestAllPlanItem(0, 0, &recipe));
  DoubleClickSideHeading(7);
  ASSERT_TRUE(HeadlineAt(7).IsFolded());
  EXPECT_EQ(1, BrunokTestAllPlanItem(0, 0, &recipe)) << "folded, the recipe is still in the plan";
  Go(3, 7);
  Key('X', MK_CONTROL);
  EXPECT_EQ(0, BrunokTestAllPlanItem(0, 0, &recipe)) << "the cut headline took it out of the plan";
}

}  // namespace
}  // namespace velmo_test
