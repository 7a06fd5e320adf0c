// Editing in place in the plan grid, by the keys and clicks of a counsellor: the values a typed text gives
// a row, the characters each column takes, the unit text that comes back, the level word of a headline,
// the cells that take no edit, and the edit as one undo step.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plan_grid_input.h"

namespace velmo_test {
namespace {

class PlanEditTest : public PlanInputTest {
 protected:
  void SetUp() override {
    PlanInputTest::SetUp();
    Show(FixturePlan());
  }
};

// A text typed into a cell of a food and taken with Enter: what the row's node holds afterwards.
TEST_F(PlanEditTest, ATypedValueGivesTheRowItsCountAndAmount) {
  struct Case {
    const char* what;
    bool same_units;
    int row;
    int column;  // -1: the protein column, -2 the sodium column
    const char* typed;
    LONG count;
    double amount;
  };
  const Case cases[] = {
      {"a count of 2 at a portion of 150 g", true, 2, 3, "2", 200, 300},
      {"a count of 2 at a portion of 150 g, each unit shown", false, 2, 3, "2", 200, 300},
      {"a count in hundredths is rounded, not cut", false, 2, 3, "0,29", 29, 43.5},
      {"1,5 kg as the amount", true, 2, 6, "1,5 kg", 1000, 1500},
      {"1,5 kg as the amount, each unit shown", false, 2, 6, "1,5 kg", 1000, 1500},
      {"an amount in grams", true, 3, 6, "250", -1, 250},
      {"20 g of protein at 10 g per 100 g", true, 3, -1, "20", -1, 200},
      {"20 g of protein at 10 g per 100 g, each unit shown", false, 3, -1, "20 g", -1, 200},
      {"a portion of 200 g keeps the count", true, 2, 5, "200", 100, 200},
      {"20 mg of sodium at 100 mg per 100 g, in the column's milligrams", true, 3, -2, "20", -1, 20},
  };
  // 1,5 kg of a food is asked about: the counsellor means it.
  driver_.AnswerBox("Ungew\xF6hnlich", IDYES);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.same_units)
      Grid().SameUnitsOn(1);
    else
      Grid().SameUnitsOff(1);
    Show(FixturePlan());
    NutrientOf(3, "ZE") = 10000;  // 10 g, in the table's milligrams
    NutrientOf(3, "MNA") = 100;
    const int column = c.column == -1 ? ColumnOf("ZE") : c.column == -2 ? ColumnOf("MNA") : c.column;
    ASSERT_GE(column, 0);
    Go(column, c.row);
    Type(c.typed);
    ASSERT_TRUE(Editing());
    Key(VK_RETURN);
    CPlanFoodItem& food = FoodAt(c.row);
    if (c.count >= 0) {
      EXPECT_EQ(c.count, food.m_nNumber);
    }
    EXPECT_NEAR(c.amount, food.m_dAmount, 1e-9);
    EXPECT_EQ(std::lround(food.m_dAmount * 100 / GetItemPortion(food)), food.m_nNumber) << "the count follows";
    EXPECT_EQ(1, StepCount());
  }
}

// An amount an edit would give a food is taken as the consumption form takes one: beyond 999999,9 g it is
// refused with that form's box, above 1000 g it is asked about (Yes takes it, No leaves the row), whichever
// cell gave it. A refused or declined edit leaves the row, its cell and the undo steps as they were.
TEST_F(PlanEditTest, AnUnusualAmountIsRefusedOrAskedAboutAsTheConsumptionFormDoes) {
  struct Case {
    const char* what;
    int row;
    int column;  // -1: the protein column
    const char* typed;
    int answer;  // the question's answer (No unattended, Yes by a script, so the Yes cases come last); 0: none
    const char* box;
    double amount;
  };
  const char* kRefused =
      "Die gr\xF6\xDF"
      "te zul\xE4ssige Menge ist 999999,9 g.";
  const char* kAsked =
      "Ungew\xF6hnlich gro\xDF"
      "e Menge: 1500,0 g";
  const Case cases[] = {
      {"eleven digits by a prefix", 3, 6, "999999 G", 0, kRefused, 80},
      {"a count of 99999 portions of 150 g", 2, 3, "99999", 0, kRefused, 150},
      {"a protein value of 999999 g at 10 g per 100 g", 3, -1, "999999", 0, kRefused, 80},
      {"1500 g declined", 3, 6, "1500", IDNO, kAsked, 80},
      {"1500 g taken", 3, 6, "1500", IDYES, kAsked, 1500},
      {"a count of 10 portions of 150 g taken", 2, 3, "10", IDYES, kAsked, 1500},
      {"999 g asks nothing", 3, 6, "999", 0, nullptr, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Grid().SameUnitsOn(1);
    Show(FixturePlan());
    NutrientOf(3, "ZE") = 10000;  // 10 g, in the table's milligrams
    const int column = c.column == -1 ? ColumnOf("ZE") : c.column;
    ASSERT_GE(column, 0);
    const CString shown = CellTextOf(Grid(), column, c.row);
    const int steps = StepCount();
    const std::size_t boxes = driver_.boxes().size();
    if (c.answer == IDYES) driver_.AnswerBox("Ungew\xF6hnlich", IDYES);
    Go(column, c.row);
    Type(c.typed);
    Key(VK_RETURN);
    EXPECT_NEAR(c.amount, FoodAt(c.row).m_dAmount, 1e-9);
    if (!c.box) {
      EXPECT_EQ(boxes, driver_.boxes().size());
      continue;
    }
    ASSERT_EQ(boxes + 1, driver_.boxes().size());
    EXPECT_NE(std::string::npos, driver_.boxes().back().text.str().find(c.box)) << driver_.boxes().back().text.str();
    // Enter on the question keeps the stored amount: No is its default.
    if (c.box == kAsked) {
      EXPECT_EQ(MB_DEFBUTTON2, driver_.boxes().back().style & 0x300);
    }
    if (c.answer == IDYES) {
      EXPECT_EQ(steps + 1, StepCount());
    } else {
      EXPECT_EQ(steps, StepCount()) << "no step for an edit not taken";
      EXPECT_EQ(shown, CellTextOf(Grid(), column, c.row)) << "the cell shows what is stored";
    }
  }
}

// The characters of a text typed into the cell one key each: what the editor holds before Enter.
TEST_F(PlanEditTest, EachColumnTakesItsOwnCharacters) {
  struct Case {
    const char* what;
    int row;
    int column;
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"a name takes every character", 2, 1, "M\xFCsli, 2%", "M\xFCsli, 2%"},
      {"a popularity from 0 to 5: a second digit replaces the first", 2, 2, "47", "4"},
      {"no popularity above 5", 2, 2, "9", "3"},
      {"no letters in the popularity", 2, 2, "a", "3"},
      {"a count with its fraction", 2, 3, "1,5", "1,5"},
      {"no unit in a count", 2, 3, "2g", "2"},
      {"a count has at most five whole digits", 2, 3, "1234567", "12345"},
      {"a unit takes every character", 2, 4, "Becher", "Becher"},
      {"a portion with its unit", 2, 5, "150 g", "150 g"},
      {"a portion takes prefixes", 2, 5, "1,5 kg", "1,5 kg"},
      {"no minus in a portion", 2, 5, "-5", "5"},
      {"an amount refuses other letters", 3, 6, "12x", "12"},
      {"a headline's name", 1, 1,
       "Zweites Fr\xFChst\xFC"
       "ck",
       "Zweites Fr\xFChst\xFC"
       "ck"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Go(c.column, c.row);
    Type(c.typed);
    EXPECT_STREQ(c.kept, EditorText().c_str());
    Key(VK_ESCAPE);
    EXPECT_FALSE(Editing());
  }
}

TEST_F(PlanEditTest, TheLevelWordWithANumberSetsTheLevelAtMostEight) {
  MyCug& grid = Grid();
  grid.m_bHideLevel = 0;
  grid.ShowLevelCells();
  struct Case {
    const char* typed;
    int level;
  };
  const Case cases[] = {{"Ebene 12", 8}, {"Ebene ", 1}, {"4", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Go(0, 5);
    Type(c.typed);
    Key(VK_RETURN);
    EXPECT_EQ(c.level, HeadlineAt(5).m_nLevel);
    EXPECT_STREQ(FormatLevelText(HeadlineAt(5)).c_str(), CellTextOf(grid, 0, 5).c_str());
  }
}

// A unit text cleared and left comes back from the database, with Backspace on the whole text when the
// cell is left, with Delete at once.
TEST_F(PlanEditTest, AClearedUnitTextComesBackFromTheDatabase) {
  MyCug& grid = Grid();
  CPlanFoodItem& food = FoodAt(3);
  food.Text(5) = "Scheibe";  // as the database names it
  const CString unit = food.Text(5);
  Go(4, 3);
  Type("Becher");
  Key(VK_RETURN);
  EXPECT_STREQ("Becher", food.Text(6).c_str());
  Go(4, 3);
  grid.StartEdit();
  Pump();
  grid.Editor().SetSel(0, -1);
  Key(VK_BACK);
  EXPECT_STREQ("", EditorText().c_str()) << "the editor keeps the cleared text while the cell is edited";
  Key(VK_UP);
  EXPECT_TRUE(food.Text(6).IsEmpty());
  EXPECT_STREQ(unit.c_str(), CellTextOf(grid, 4, 3).c_str());
  Go(4, 3);
  grid.StartEdit();
  Pump();
  Key(VK_HOME);
  Key(VK_END, MK_SHIFT);
  Key(VK_DELETE);
  EXPECT_STREQ(unit.c_str(), EditorText().c_str()) << "Delete brings it back at once";
  Key(VK_ESCAPE);
}

TEST_F(PlanEditTest, CellsWithoutAnEditStayAsTheyAre) {
  MyCug& grid = Grid();
  struct Case {
    const char* what;
    int row;
    int column;
    bool per_100_g;
  };
  const Case cases[] = {
      {"a food's key", 2, 0, false},
      {"per 100 g no nutrient", 3, ColumnOf("ZE"), true},
      {"a nutrient the food does not hold", 3, ColumnOf("MNA"), false},
      {"a headline's popularity", 1, 2, false},
      {"a headline's portion", 1, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid.m_bPerAmount = c.per_100_g ? 0 : 1;
    if (c.column == ColumnOf("MNA")) NutrientOf(c.row, "MNA") = 0;
    const std::vector<BYTE> before = Archived(Plan());
    Go(c.column, c.row);
    grid.StartEdit();
    Pump();
    EXPECT_FALSE(Editing());
    Type("5");
    EXPECT_FALSE(Editing());
    EXPECT_EQ(before, Archived(Plan()));
  }
  grid.m_bPerAmount = 1;
}

// The first click on another cell only moves there; the next click starts the edit.
TEST_F(PlanEditTest, TheFirstClickOnlyMoves) {
  MyCug& grid = Grid();
  Go(3, 2);
  Click(6, 3);
  EXPECT_EQ(6, grid.GetCurrentColumn());
  EXPECT_EQ(3, grid.GetCurrentRow());
  EXPECT_FALSE(Editing());
  Click(6, 3);
  EXPECT_TRUE(Editing());
  Type("90");
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(90, FoodAt(3).m_dAmount);
  // A click that starts no edit (a spin button's) leaves no refusal for the next typed value.
  grid.m_bHideLevel = 0;
  grid.ShowLevelCells();
  Click(3, 0);
  Go(6, 3);
  Type("70");
  EXPECT_TRUE(Editing());
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(70, FoodAt(3).m_dAmount);
  // A click on a food's key goes on to its amount, where the next click edits.
  Click(0, 2);
  EXPECT_EQ(6, grid.GetCurrentColumn());
  EXPECT_EQ(2, grid.GetCurrentRow());
  EXPECT_FALSE(Editing());
  Click(6, 2);
  EXPECT_TRUE(Editing());
  Key(VK_ESCAPE);
}

// An edit is one step; one thrown away with Esc leaves none, so that Redo never brings its text back.
TEST_F(PlanEditTest, AnEditIsOneStepAndOneThrownAwayNone) {
  MyCug& grid = Grid();
  Go(6, 3);
  Type("95");
  Key(VK_ESCAPE);
  EXPECT_DOUBLE_EQ(80, FoodAt(3).m_dAmount);
  EXPECT_EQ(0, StepCount());
  EXPECT_FALSE(grid.CanUndo());
  Command(ID_EDIT_REDO);
  EXPECT_DOUBLE_EQ(80, FoodAt(3).m_dAmount);
  Go(6, 3);
  Type("95");
  Key(VK_RETURN);
  EXPECT_EQ(1, StepCount());
  Command(ID_EDIT_UNDO);
  EXPECT_DOUBLE_EQ(80, FoodAt(3).m_dAmount);
  Command(ID_EDIT_REDO);
  EXPECT_DOUBLE_EQ(95, FoodAt(3).m_dAmount);
}

// Undo gives the row back the values it had, not the value of its formatted cell ("1,23 kg").
TEST_F(PlanEditTest, AnUndoneAmountIsTheAmountItWas) {
  const std::vector<BYTE> before = Archived(Plan());
  Go(6, 4);
  Type("200");
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(200, FoodAt(4).m_dAmount);
  Key('Z', MK_CONTROL);
  EXPECT_DOUBLE_EQ(1234.5, FoodAt(4).m_dAmount);
  EXPECT_EQ(before, Archived(Plan()));
}

// Ctrl+Z while the editor is open takes back what it was typing.
TEST_F(PlanEditTest, UndoDuringAnEditTakesTheTypedTextBack) {
  MyCug& grid = Grid();
  Go(6, 3);
  Type("5");
  EXPECT_TRUE(grid.CanUndo());
  Key('Z', MK_CONTROL);
  EXPECT_FALSE(Editing());
  EXPECT_DOUBLE_EQ(80, FoodAt(3).m_dAmount);
  EXPECT_TRUE(grid.CanRedo());
}

}  // namespace
}  // namespace velmo_test
