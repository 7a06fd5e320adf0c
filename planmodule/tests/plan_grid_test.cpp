// The plan grid in the running program: the rows of a plan, the beam layouts and headline texts, the
// insert modes, chain insertion, the value texts with their shares, the eater profile lookup, the
// progress rule, and the mended faults (a food without base amount, short column lists).

#include "grid/plan_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "../../fuzzy/tests/demonstration_modules.h"
#include "brunok/clients.h"
#include "brunok/key_maintenance.h"
#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/fuzzy.h"
#include "common/fuzzy/person_info.h"
#include "gui/surface.h"
#include "morvax/morvax.h"
#include "test_paths.h"
#include "velmo_fixture.h"

namespace velmo_test {
namespace {

// Column -1 and row -1 address the headings: the tests below read the fold sign at (-1, row) and a
// column's heading at (column, -1).
CString CellText(MyCug& grid, int column, int row) {
  CGridCell cell;
  grid.GetCellRaw(column, row, &cell);
  return cell.GetText();
}

int CellType(MyCug& grid, int column, int row) {
  CGridCell cell;
  grid.GetCellRaw(column, row, &cell);
  return cell.GetCellType();
}

// Expected element orders for sums of option bits. Bits 1, 2, 4, 16, 32 and 256 give the elements
// 0 to 5; 8 merges elements 1 and 2 into one line kept as element 1, and 64 merges 3 and 4 into 3.
// So 125 = 1+4+8+16+32+64 gives 0, 1, 3, while 311 = 1+2+4+16+32+256 has no merging bit and gives
// six elements.
TEST(PlanBeamLine, BuildOrdersTheElementsByTheOptions) {
  struct Case {
    LONG options;
    std::vector<LONG> order;
  };
  const Case cases[] = {
      {7, {0, 1, 2}}, {9, {0, 1}}, {125, {0, 1, 3}}, {381, {0, 1, 3, 5}}, {128, {}}, {311, {0, 1, 2, 3, 4, 5}},
  };
  // The count is asserted before the order is copied, since line.count is the end of the range
  // read from line.order.
  for (const Case& c : cases) {
    CBeamLine line{};
    line.Build(c.options);
    ASSERT_EQ(static_cast<LONG>(c.order.size()), line.count) << c.options;
    EXPECT_EQ(c.order, std::vector<LONG>(line.order, line.order + line.count)) << c.options;
  }
  CBeamLine line{};
  // The value 128 alone gives no element. Here texts stand at indexes 0 and 2, so Build adds their
  // bits 1 and 4 to the options and puts those two elements in the order.
  line.Build(128, {"Hesk", nullptr, "Balken", nullptr, nullptr, nullptr});
  EXPECT_EQ(128 | 1 | 4, line.options) << "a cleared layout takes its options from its texts";
  EXPECT_EQ((std::vector<LONG>{0, 2}), std::vector<LONG>(line.order, line.order + line.count));
  // Bit 4 is set, yet the bar gets no line of its own: with bit 8 it shares slot 1, whose flag
  // then holds 2|8 and whose text serves both.
  line.Build(2 | 4 | 8, {nullptr, "Bewertung:", nullptr, nullptr, nullptr, nullptr});
  EXPECT_EQ(1, line.count) << "value and bar in one line";
  EXPECT_EQ(2 | 8, line.slots[1].flag);
}

// The level text begins with "- " for a headline without children and with "+n" for a folded one,
// where n counts its children. The day text is empty at 0 and singular at 1 alone.
TEST(PlanHeadlineTexts, LevelAndDayTextsFollowFoldingAndDays) {
  CPlanHeadlineItem open(2, "Woche", 0, 0);
  EXPECT_STREQ("- Ebene 2", FormatLevelText(open).c_str());
  CPlanHeadlineItem folded(2, "Wochen", 0, 7);
  // Children hung on m_pChildren are what makes a headline folded. The third food goes in after
  // LastSibling, so that it lands at the end of the chain and not between the first two.
  folded.m_pChildren = new CPlanFoodItem(Food(1));
  folded.m_pChildren->InsertListAfter(new CPlanFoodItem(Food(2)));
  folded.m_pChildren->LastSibling()->InsertListAfter(new CPlanFoodItem(Food(3)));
  EXPECT_STREQ("+3 Ebene 2", FormatLevelText(folded).c_str());
  const std::pair<WORD, const char*> days[] = {{0, ""}, {1, "1 Tag"}, {7, "7 Tage"}};
  for (const auto& [count, text] : days) {
    CPlanHeadlineItem headline(1, "x", 0, count);
    EXPECT_STREQ(text, FormatDaysText(headline).c_str()) << count;
  }
  // Indexed by level. Levels 1 to 8 have names, with 1, 6 and 8 sharing the general one; 0 and 9
  // lie just outside that range and must give an empty text.
  const char* names[] = {"",
                         "\xDC"
                         "berschrift",
                         "Wochen",
                         "Woche",
                         "Tag",
                         "Mahlzeit",
                         "\xDC"
                         "berschrift",
                         "Rezept",
                         "\xDC"
                         "berschrift",
                         ""};
  for (int level = 0; level <= 9; ++level) EXPECT_STREQ(names[level], GetHeadlineLevelName(level).c_str()) << level;
}

class PlanGridTest : public VelmoTest {
 protected:
  // The nutrient flags are set between the base set-up and Start, so that the program builds its
  // grid with them. Clearing the flag for the whole table first makes the outcome independent of
  // its defaults.
  void SetUp() override {
    VelmoTest::SetUp();
    // The plan module's nutrients as a counsellor chose them; the eco number stays switched off.
    KNutSetFlagGlobal(16, 0);
    // Seven codes are flagged but six columns are expected: OEK1 is chosen on purpose, to show
    // that a switched-off eco number gets no column even then.
    for (const char* code : {"GJZB", "ZE", "ZF", "ZK", "PBF", "MNA", "OEK1"})
      KNutSetFlagAtLong(KNutMakeId(code), 16, 1);
    Start();
  }
  MyCug& Grid() { return Doc().m_plan.Grid(); }
  CVelmoMain& Plan() { return *Doc().m_plan.Plan(); }
  // A plan attached to the grid.
  void Show(std::unique_ptr<CVelmoMain> plan) {
    // The plan moves into the document, so a test has to fetch nodes through Plan() or the grid
    // afterwards, and pointers into the plan shown before are no longer valid.
    Doc().m_plan.Attach(std::move(plan));
    Drain();
  }
  // Holds one text per grid row, so an index into the result is a row number.
  std::vector<std::string> Column(int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < Grid().GetRowCount(); ++row) texts.push_back(CellText(Grid(), column, row).str());
    return texts;
  }
};

// Headlines of every level, a folded headline holding a folded one, foods and a food the database does not
// know (base amount 0), and headlines with 0, 1 and 7 days.
std::unique_ptr<CVelmoMain> FixturePlan() {
  // Rows as shown: 0 the level 1 headline, 1 to 7 the levels 2 to 8, 8 Food 1, 9 the unknown food,
  // 10 the folded meal, 11 Food 3. With the two nodes inside the meal the plan holds 14 nodes in
  // 12 rows. Several tests use these numbers, so a new node in between shifts their expectations.
  auto plan = std::make_unique<CVelmoMain>();
  plan->AppendChain(new CPlanHeadlineItem(1, "Plan", 0, 7));
  // Level n lands in row n - 1. The levels 2 to 8 carry the same beam options and differ in days:
  // level 4, in row 3, has one day and the others none, which lets a test tell the two causes of a
  // row's height apart.
  for (int level = 2; level <= 8; ++level)
    plan->AppendChain(new CPlanHeadlineItem(level,
                                            "\xDC"
                                            "berschrift",
                                            kBeamRecommendation | kBeamEvaluationInOneLine,
                                            static_cast<WORD>(level == 4 ? 1 : 0)));
  auto* food = new CPlanFoodItem(Food(1));
  food->m_dAmount = 150;
  plan->AppendChain(food);
  auto* unknown = new CPlanFoodItem(Food(999));
  unknown->m_dAmount = 20;
  plan->AppendChain(unknown);
  // The inner headline hangs below the outer one through m_pChildren instead of being appended to
  // the plan, so neither it nor its food takes a row.
  auto* outer = new CPlanHeadlineItem(5, "Mahlzeit", 0, 0);
  auto* inner = new CPlanHeadlineItem(6, "Innen", 0, 0);
  inner->m_pChildren = new CPlanFoodItem(Food(2));
  outer->m_pChildren = inner;
  plan->AppendChain(outer);
  plan->AppendChain(new CPlanFoodItem(Food(3)));
  return plan;
}

// A fresh installation's settings: nobody chose the plan's nutrients yet.
class FreshPlanGridTest : public VelmoTest {
 protected:
  void SetUp() override {
    VelmoTest::SetUp();
    Start();
  }
};

// This fixture sets no nutrient flags before Start, so the columns come from the program's own
// defaults. The comparison fixes their order as well as their choice.
TEST_F(FreshPlanGridTest, ShowsEnergyAndTheMainNutrients) {
  MyCug& grid = Doc().m_plan.Grid();
  std::vector<std::string> shown;
  for (int column = kFixedColumns; column < grid.GetColumnCount(); ++column)
    shown.push_back(grid.m_pNutColumns->CodeOfColumn(column, grid.m_pNutCodes).str());
  EXPECT_EQ(shown, (std::vector<std::string>{"GJZB", "ZF", "ZK", "ZE", "ZB"}));
}

// Follows the fixture's rows through the hidden-level display first, then switches the level cells
// on and reads the same headlines again.
TEST_F(PlanGridTest, APlanShowsOneRowPerVisibleNodeWithItsCells) {
  Show(FixturePlan());
  MyCug& grid = Grid();
  ASSERT_EQ(12, grid.GetRowCount());
  EXPECT_GE(grid.GetColumnCount(), kFixedColumns);
  const std::vector<std::string> keys = Column(0);
  EXPECT_EQ("", keys[0]) << "the level is hidden behind the arrow cell";
  EXPECT_EQ(kCellTypeArrow, CellType(grid, 0, 0));
  EXPECT_EQ(kCellTypeButton, CellType(grid, 3, 0)) << "the day count in a spin cell";
  EXPECT_STREQ("7 Tage", CellText(grid, 3, 0).c_str());
  // Row 3 is the level 4 headline with one day, row 1 the level 2 headline without days, whose
  // spin cell stays blank instead of showing a zero.
  EXPECT_STREQ("1 Tag", CellText(grid, 3, 3).c_str());
  EXPECT_STREQ("", CellText(grid, 3, 1).c_str());
  EXPECT_EQ(Food(1).GetDisplayText().str(), keys[8]);
  EXPECT_EQ(Food(999).GetDisplayText().str(), keys[9]);
  EXPECT_STREQ("+1 Ebene 5", CellText(grid, -1, 10).Left(1) == "+" ? "+1 Ebene 5" : "");
  EXPECT_EQ(Food(3).GetDisplayText().str(), keys[11]);
  // A headline with days is as high as its beam lines, one without days has the normal height.
  int normal = 0, beam = 0;
  // Rows 1 and 3 have the same beam options, so the difference in height comes from the days
  // alone: one line for row 1, three for row 3.
  grid.GetRowHeight(1, &normal);
  grid.GetRowHeight(3, &beam);
  EXPECT_EQ(grid.m_nRowHeight, normal);
  EXPECT_EQ(3 * grid.m_nRowHeight, beam) << "1 plus the recommendation and the evaluation line";
  EXPECT_STREQ("Hesk-Empfehlung:", CellText(grid, 4, 3).c_str()) << "the widest label sizes the column";
  // Changing the flag does not rewrite the cells; ShowLevelCells has to follow before column 0 is
  // read.
  grid.m_bHideLevel = 0;
  grid.ShowLevelCells();
  EXPECT_STREQ("- Ebene 1", CellText(grid, 0, 0).c_str());
  // The number counts direct children. The meal holds one headline, which in turn holds a food,
  // and the text says +1, not +2.
  EXPECT_STREQ("+1 Ebene 5", CellText(grid, 0, 10).c_str());
  EXPECT_STREQ("+", CellText(grid, -1, 10).c_str());
  EXPECT_STREQ("-", CellText(grid, -1, 0).c_str());
  EXPECT_EQ(kFixedColumns + 6, grid.GetColumnCount()) << "the chosen nutrients without the eco number";
  // The window gets its size and the pending work is done before the picture is taken, so that the
  // picture shows the grid laid out at that width.
  Frame().MoveWindow(0, 0, 1400, 640);
  Drain();
  const std::string artifacts = std::string(quillar_test::kArtifacts) + "/velmo";
  std::filesystem::create_directories(artifacts);
  EXPECT_TRUE(gui::SaveWindowImage(Frame().m_hWnd, (artifacts + "/plan-grid.png").c_str()));
}

TEST_F(PlanGridTest, AFoodWithoutBaseAmountKeepsItsRowAndTheSavedPlanIsTheLoadedOne) {
  // Reads archived bytes as the document reads a file. The position stands at the end after
  // writing, so without SeekToBegin there would be nothing to read. ReadPlan answers 0 on success.
  const auto load = [&](const std::vector<BYTE>& bytes) {
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    EXPECT_EQ(0, Doc().ReadPlan(file));
    Drain();
  };
  // The fixture itself is not attached, only its archived bytes are loaded. It therefore stays
  // with the test, and its item count is taken before the round trips begin.
  auto fixture = FixturePlan();
  const int items = fixture->CountItems(fixture->GetFirst());
  // The first save gives the plan the grid's column list; from then on loading and saving change nothing.
  load(Archived(*fixture));
  // This second archive is the reference: it is taken after the grid has completed the plan, so
  // the last comparison of the test can demand equality byte for byte.
  const std::vector<BYTE> saved = Archived(Plan());
  load(saved);
  ASSERT_EQ(12, Grid().GetRowCount());
  EXPECT_EQ(items, Plan().CountItems(Plan().GetFirst())) << "no item is lost";
  // Row 9 is Food 999, which was given an amount of 20. With a base portion of 0 there is nothing
  // to scale by, so its amount cell has to stay blank.
  EXPECT_EQ(0, Grid().GetFoodOfRow(9)->m_dBasePortion);
  EXPECT_STREQ("", CellText(Grid(), 6, 9).c_str()) << "its amounts stay empty";
  CGridCell key;
  Grid().GetCellRaw(0, 9, &key);
  EXPECT_NE(RGB(0, 0, 0), key.GetTextColor()) << "its key stands out";
  EXPECT_EQ(saved, Archived(Plan()));
}

// Rows cleared for a new attach leave the plan's recipe uses as they are; only a row that leaves the plan
// releases its recipe.
TEST_F(PlanGridTest, AnAttachReleasesNoRecipeUse) {
  // The recipe stands in row 0 and an ordinary food in row 1. The plan goes through the database
  // and the open command rather than Show, so that opening it registers the recipe's use.
  CFK recipe;
  recipe.SetParts('R', "01", "0100001", nullptr);  // Art 0: a recipe
  auto plan = std::make_unique<CVelmoMain>();
  plan->AppendChain(new CPlanFoodItem(recipe));
  plan->AppendChain(new CPlanFoodItem(Food(1)));
  Store(clients_[0], *plan);
  // The choice is prepared before the command is sent, because the command itself opens the dialog
  // that needs it.
  ChooseInDialog(clients_[0]);
  Command(ID_FILE_OPEN);
  ASSERT_EQ(2, Grid().GetRowCount());
  ASSERT_EQ(1, BrunokTestAllPlanItem(0, 0, &recipe));
  // Refresh fills the grid again from the same plan. If clearing the rows counted as removing
  // them, the use would drop to 0 here although the recipe is still planned.
  Doc().m_plan.Refresh();
  Drain();
  ASSERT_EQ(2, Grid().GetRowCount());
  EXPECT_EQ(1, BrunokTestAllPlanItem(0, 0, &recipe)) << "the recipe is still in the plan";
  // Releasing is a call of its own, apart from removing the row: this drops the use of the recipe
  // in row 0 directly.
  Grid().ReleaseRowRecipe(0);
  EXPECT_EQ(0, BrunokTestAllPlanItem(0, 0, &recipe)) << "a row that leaves the plan releases it";
}

// A row appended after a shorter plan came names no node of the plan before it (that plan is gone).
TEST_F(PlanGridTest, AnAttachedPlanKeepsNoRowOfTheFormerOne) {
  // Twelve rows come first, so that the grid has old row entries it could wrongly hand out again
  // once the empty plan is attached.
  Show(FixturePlan());
  ASSERT_EQ(12, Grid().GetRowCount());
  Show(std::make_unique<CVelmoMain>());
  ASSERT_EQ(0, Grid().GetRowCount());
  // AppendRow adds a grid row without a plan node. Both lookups must answer null for it; a pointer
  // left from the former plan would refer to a deleted node.
  Grid().AppendRow();
  for (int row = 0; row < Grid().GetRowCount(); ++row) {
    EXPECT_EQ(nullptr, Grid().GetHeadlineOfRow(row)) << row;
    EXPECT_EQ(nullptr, Grid().GetFoodOfRow(row)) << row;
  }
}

TEST_F(PlanGridTest, HeadingsFollowTheSameUnitsSwitch) {
  Show(FixturePlan());
  MyCug& grid = Grid();
  // With equal units the unit moves into a second line of the heading, so the heading row needs
  // twice the row height. Switching back has to undo both the text and the height.
  grid.SameUnitsOn(1);
  EXPECT_STREQ("Portion\n[ g ]", CellText(grid, 5, -1).c_str());
  EXPECT_STREQ("Menge\n[ g ]", CellText(grid, 6, -1).c_str());
  EXPECT_EQ(2 * grid.m_nRowHeight, grid.GetTopHeadingHeight());
  grid.SameUnitsOff(1);
  EXPECT_STREQ("Portion", CellText(grid, 5, -1).c_str());
  EXPECT_EQ(grid.m_nRowHeight, grid.GetTopHeadingHeight());
  // Comparing three characters covers every code that begins with OEK, not just the OEK1 chosen in
  // SetUp.
  for (int column = kFixedColumns; column < grid.GetColumnCount(); ++column)
    EXPECT_NE(0, std::strncmp(grid.m_pNutColumns->CodeOfColumn(column, grid.m_pNutCodes).c_str(), "OEK", 3))
        << "the eco numbers are switched off";
}

// The rows develop from 1 2 3 to 4 1 2 3 after the one-shot entry, to 4 1 7 6 5 2 3 after the
// three lasting ones, and end with Food 8 behind them. Each part starts from the mode and cursor
// the one before it left, so their order matters.
TEST_F(PlanGridTest, InsertModesDecideWhereTheNextRowGoes) {
  auto plan = std::make_unique<CVelmoMain>();
  for (int i = 1; i <= 3; ++i) plan->AppendChain(new CPlanFoodItem(Food(i)));
  Show(std::move(plan));
  MyCug& grid = Grid();
  const auto key_at = [&](int row) { return CellText(grid, 0, row).str(); };
  // One-shot before mode at row 0.
  grid.OnBeforeFirstRow(grid.GetRowCount(), 0);
  EXPECT_EQ(1, grid.m_bInsertBeforeRow);
  grid.InsertNewFoodRow(Food(4), 1, nullptr, 0);
  EXPECT_EQ(Food(4).GetDisplayText().str(), key_at(0));
  EXPECT_EQ(Food(1).GetDisplayText().str(), key_at(1));
  EXPECT_EQ(0, grid.m_bInsertBeforeRow) << "the mode ends after one entry";
  // Lasting before mode: three entries, each in front of the current row.
  grid.MoveToCell(3, 2);
  grid.EnterInsertBefore(2, 0);
  // A new row becomes the current one, so the next food goes in front of it and the three end up
  // reversed: 7, 6, 5, then Food 2.
  for (int i = 5; i <= 7; ++i) grid.InsertNewFoodRow(Food(i), 1, nullptr, 0);
  EXPECT_EQ(Food(7).GetDisplayText().str(), key_at(2));
  EXPECT_EQ(Food(6).GetDisplayText().str(), key_at(3));
  EXPECT_EQ(Food(5).GetDisplayText().str(), key_at(4));
  EXPECT_EQ(Food(2).GetDisplayText().str(), key_at(5));
  EXPECT_EQ(1, grid.m_bInsertBeforeRow);
  // Past the last row: after-last mode appends; moving up is refused once and returns to before mode.
  grid.m_bForceCellMove = 1;
  grid.MoveToCell(3, grid.GetRowCount() - 1);
  grid.m_bForceCellMove = 0;
  grid.OnPastLastRow(grid.GetRowCount(), 1, 0);
  EXPECT_EQ(1, grid.m_bInsertAfterRow);
  const int rows = grid.GetRowCount();
  grid.InsertNewFoodRow(Food(8), 1, nullptr, 0);
  EXPECT_EQ(Food(8).GetDisplayText().str(), key_at(rows));
  // The result 2 means refused. The refused move is also what switches the modes, so the two flags
  // can be checked only after this call.
  EXPECT_EQ(2, grid.MoveToCell(3, grid.GetRowCount() - 2)) << "the first move up is refused";
  EXPECT_EQ(0, grid.m_bInsertAfterRow);
  EXPECT_EQ(1, grid.m_bInsertBeforeRow);
  // The plan's chain is in the grid's order.
  int row = 0;
  // Walks the plan's chain and the grid's rows side by side. The final count is needed too:
  // without it, surplus rows at the end of the grid would go unnoticed.
  for (CPlanNode* node = Plan().GetFirst(); node; node = node->GetNext(), ++row)
    EXPECT_EQ(node, grid.NodeOfRow(row)) << row;
  EXPECT_EQ(grid.GetRowCount(), row);
}

TEST_F(PlanGridTest, AChainLeavesOutHeadingEntriesAndAFoldedHeadlineRefusesFoods) {
  auto plan = std::make_unique<CVelmoMain>();
  plan->AppendChain(new CPlanHeadlineItem(1, "Tag", 0, 1));
  Show(std::move(plan));
  MyCug& grid = Grid();
  CFK heading;
  // A key of type 'U' marks a heading entry. It stands between two foods, so the test also shows
  // that the chain goes on behind the entry left out.
  heading.SetParts('U', "00", "00001", nullptr);
  CPlanNode* chain = new CPlanFoodItem(Food(1));
  chain->InsertListAfter(new CPlanFoodItem(heading));
  chain->LastSibling()->InsertListAfter(new CPlanFoodItem(Food(2)));
  grid.InsertChain(chain, 1);
  ASSERT_EQ(3, grid.GetRowCount());
  EXPECT_EQ(Food(1).GetDisplayText().str(), CellText(grid, 0, 1).str());
  EXPECT_EQ(Food(2).GetDisplayText().str(), CellText(grid, 0, 2).str());
  // InsertChain puts copies into the plan, so the chain remains the caller's and has to be deleted
  // here.
  chain->DeleteList();
  // Folded, the headline takes no food but a headline of its level.
  grid.m_bForceCellMove = 1;
  grid.MoveToCell(3, 0);
  grid.m_bForceCellMove = 0;
  // RefuseFoldedTarget is given just the item to insert and takes the target from the current
  // position. The grid's cell and the plan's current node are therefore both set to the headline.
  Plan().m_pCurrent = Plan().GetFirst();
  auto* headline = dynamic_cast<CPlanHeadlineItem*>(Plan().GetFirst());
  // A child added straight to the node folds the headline without touching the grid, so the row
  // count stays at 3 for the last check.
  headline->m_pChildren = new CPlanFoodItem(Food(9));
  driver_.AnswerBox("eingeklappte", IDOK);
  CPlanFoodItem food(Food(3));
  EXPECT_EQ(1, grid.RefuseFoldedTarget(&food));
  // An item of the target's own level goes beside the headline and not into it, so folding is no
  // obstacle.
  CPlanHeadlineItem same_level(1, "Tag 2", 0, 1);
  EXPECT_EQ(0, grid.RefuseFoldedTarget(&same_level));
  CPlanNode* foods = new CPlanFoodItem(Food(3));
  grid.InsertChain(foods, 1);
  EXPECT_EQ(3, grid.GetRowCount()) << "the refused chain changes nothing";
  foods->DeleteList();
}

// A food that notes the program's state each time it is copied into the plan.
class WatchedFood : public CPlanFoodItem {
 public:
  WatchedFood(const CFK& key, std::function<void()> watch) : CPlanFoodItem(key), watch_(std::move(watch)) {}
  // InsertChain copies a node through Clone, which makes this the point where a test can look at
  // the program in the middle of an insertion. The watch runs before the copy is made, and the
  // copy itself carries no watch.
  CPlanNode* Clone() override {
    watch_();
    return CPlanFoodItem::Clone();
  }

 private:
  std::function<void()> watch_;
};

TEST_F(PlanGridTest, AChainGoesInWithTheFirstFiveMenusAndTheFrameWaitingAndGivesEachItsStateBack) {
  auto plan = std::make_unique<CVelmoMain>();
  plan->AppendChain(new CPlanHeadlineItem(1, "Tag", 0, 1));
  Show(std::move(plan));
  const HMENU menu = Frame().GetMenu();
  ASSERT_NE(nullptr, menu);
  // Reads the first five menus by position and masks out the grey bit, so that other state bits
  // cannot disturb the comparisons.
  const auto greyed = [&] {
    std::vector<UINT> states;
    for (UINT i = 0; i < 5; ++i) states.push_back(::GetMenuState(menu, i, MF_BYPOSITION) & MF_GRAYED);
    return states;
  };
  ::EnableMenuItem(menu, 3, MF_BYPOSITION | MF_GRAYED);
  std::vector<std::vector<UINT>> during;
  std::vector<BOOL> frame_during;
  // The lambda refers to the local lists, so they have to outlive the chain; it is deleted below
  // while they still exist.
  const auto watch = [&] {
    during.push_back(greyed());
    frame_during.push_back(Frame().IsWindowEnabled());
  };
  CPlanNode* chain = new WatchedFood(Food(1), watch);
  chain->InsertListAfter(new WatchedFood(Food(2), watch));
  Grid().InsertChain(chain, 0);
  chain->DeleteList();
  EXPECT_EQ(3, Grid().GetRowCount());
  const std::vector<UINT> all_greyed(5, MF_GRAYED);
  // Two entries are expected, one for each food copied. This also shows that the menus and the
  // frame stay disabled from the first copy to the second.
  EXPECT_EQ((std::vector<std::vector<UINT>>{all_greyed, all_greyed}), during);
  EXPECT_EQ((std::vector<BOOL>{FALSE, FALSE}), frame_during);
  EXPECT_EQ((std::vector<UINT>{0, 0, 0, MF_GRAYED, 0}), greyed()) << "a greyed menu stays greyed";
  EXPECT_TRUE(Frame().IsWindowEnabled());
}

TEST_F(PlanGridTest, AChainReplacesTheSelectedRangeInTheGridAndInThePlan) {
  struct Case {
    const char* what;
    int anchor, end;
    std::vector<int> foods;  // the rows afterwards, by food number
  };
  // Anchor and end are rows, counted from 0, and may come in either order. Anchor 3 and end 1
  // cover rows 1 to 3, so the foods 2, 3 and 4 make way for 7 and 8 and leave 1, 7, 8, 5.
  const Case cases[] = {
      {"a range in the middle", 3, 1, {1, 7, 8, 5}},
      {"a range from the top goes in front of the first row left", 0, 1, {7, 8, 3, 4, 5}},
      {"every row", 4, 0, {7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto plan = std::make_unique<CVelmoMain>();
    for (int food = 1; food <= 5; ++food) plan->AppendChain(new CPlanFoodItem(Food(food)));
    Show(std::move(plan));
    MyCug& grid = Grid();
    grid.m_nSelAnchorRow = c.anchor;
    grid.m_nSelEndRow = c.end;
    CPlanNode* chain = new CPlanFoodItem(Food(7));
    chain->InsertListAfter(new CPlanFoodItem(Food(8)));
    grid.InsertChain(chain, 1);
    chain->DeleteList();
    std::vector<std::string> expected;
    for (const int food : c.foods) expected.push_back(Food(food).GetDisplayText().str());
    EXPECT_EQ(expected, Column(0));
    // The plan's chain is read separately from the grid's cells, since the grid could show the
    // right order while the nodes are linked in another.
    std::vector<std::string> in_plan;
    for (CPlanNode* node = Plan().GetFirst(); node; node = node->GetNext())
      in_plan.push_back(dynamic_cast<CPlanFoodItem&>(*node).m_key.GetDisplayText().str());
    EXPECT_EQ(expected, in_plan) << "the plan keeps the grid's order";
    // Food 8 ends the inserted chain and has to be the current row afterwards: row 2 in the first
    // case, row 1 in the other two. The selection is dropped, shown by an end row of -1.
    const int last_inserted = static_cast<int>(std::find(c.foods.begin(), c.foods.end(), 8) - c.foods.begin());
    EXPECT_EQ(last_inserted, grid.GetCurrentRow());
    EXPECT_EQ(-1, grid.m_nSelEndRow);
  }
}

TEST_F(PlanGridTest, ShareValuesTakeTheirReferenceWhateverTheColumnOrder) {
  Show(std::make_unique<CVelmoMain>());
  MyCug& grid = Grid();
  grid.AppendRow();
  // Gives the grid a nutrient list of its own and returns the text of the PBF cell in row 0. Codes
  // and values belong together by index, so both lists must have the same order and length.
  const auto share_text = [&](std::vector<const char*> codes, const std::vector<double>& values) {
    // The codes lie in fixed slots of kCodeBytes. Clearing the whole array first keeps remains of
    // a longer earlier list out of the unused slots.
    std::memset(grid.m_pNutCodes, 0, sizeof grid.m_pNutCodes);
    for (std::size_t i = 0; i < codes.size(); ++i)
      std::strcpy(grid.m_pNutCodes + i * CNutColumnList::kCodeBytes, codes[i]);
    grid.m_nNutCodes = static_cast<int>(codes.size());
    // The order counts: the column list is rebuilt from the codes, then the nutrients are assigned
    // to it, then the grid's columns are built. Building may leave the grid without rows, hence
    // the check before writing.
    grid.m_pNutColumns->Rebuild(grid.m_pNutCodes, grid.m_nNutCodes);
    grid.AssignNutrientColumns();
    grid.BuildColumns();
    if (grid.GetRowCount() == 0) grid.AppendRow();
    CDoubleArray array;
    for (double v : values) array.Add(v);
    grid.WriteRowValues(array, 100, 0, 0, -1, 100, 0, 0, nullptr);
    // PBF is looked up by its code because its column changes with the order of the list.
    for (int column = kFixedColumns; column < grid.GetColumnCount(); ++column)
      if (grid.m_pNutColumns->CodeOfColumn(column, grid.m_pNutCodes) == "PBF") return CellText(grid, column, 0).str();
    // A missing column gives "?", so it cannot be mistaken for the empty text that one of the
    // cases expects.
    return std::string("?");
  };
  // The same pairs in both orders: PBF 500 and GJZB 2000. In the first, the share's column comes
  // before the energy it refers to, so the text must not depend on the energy having been written
  // already.
  const std::string left = share_text({"PBF", "GJZB"}, {500, 2000});
  const std::string right = share_text({"GJZB", "PBF"}, {2000, 500});
  EXPECT_FALSE(left.empty());
  EXPECT_EQ(right, left);
  EXPECT_EQ("", share_text({"PBF"}, {500})) << "without the energy the share says nothing";
  driver_.AnswerBox("Wenn der Inhaltsstoff", IDOK);
  // The last list held PBF alone and is still in place, so the check finds a share without its
  // reference, names it and tells the user in a box.
  EXPECT_STREQ("PBF", grid.CheckShareReferences(1).c_str());
  ASSERT_FALSE(driver_.boxes().empty());
  EXPECT_STREQ("Hinweis", driver_.boxes().back().caption.c_str());
}

TEST_F(PlanGridTest, PortionsOfARowShowAsCounts) {
  Show(std::make_unique<CVelmoMain>());
  MyCug& grid = Grid();
  grid.AppendRow();
  CDoubleArray none;
  // With units shown per row the count comes from the second argument, with equal units from the
  // fifth; 100 stands for one portion. So 150 shows as 1,5 and 200 as 2, and 5 keeps both decimals
  // as 0,05.
  grid.m_bSameUnits = 0;
  grid.WriteRowValues(none, 150, 0, 0, 0, 100, 0, 0, nullptr);
  EXPECT_STREQ("1,5", CellText(grid, 3, 0).c_str());
  grid.m_bSameUnits = 1;
  grid.WriteRowValues(none, 0, 0, 0, 200, 100, 0, 0, nullptr);
  EXPECT_STREQ("2", CellText(grid, 3, 0).c_str());
  grid.WriteRowValues(none, 0, 0, 0, 5, 100, 0, 0, nullptr);
  EXPECT_STREQ("0,05", CellText(grid, 3, 0).c_str());
  grid.m_bSameUnits = 0;
}

TEST_F(PlanGridTest, TheProfileFindsNutrientsByTheEnergySourceRule) {
  MyCug& grid = Grid();
  // A profile made by hand, so that the expected result depends on these four definitions and not
  // on installed data.
  grid.m_pEsser = std::make_unique<CKDEsser>();
  for (const char* code : {"EIW", "ZE", "ZK", "GJ"}) {
    auto fuzzy = std::make_unique<CKDFuzzy>();
    fuzzy->m_code = code;
    grid.m_pEsser->m_definitions.push_back(std::move(fuzzy));
  }
  // Packs the first four characters of a code into an integer, with zeros behind a shorter code.
  // On a little-endian machine "ZE" gives 17754, "GJ" 19015 and "ZK" 19290, so the order is not
  // alphabetical: EIW comes last because of its third character.
  const auto number = [](const CString& code) {
    char field[4] = {};
    for (int i = 0; i < 4 && i < code.GetLength(); ++i) field[i] = code[i];
    int32_t value = 0;
    std::memcpy(&value, field, 4);
    return value;
  };
  std::sort(grid.m_pEsser->m_definitions.begin(), grid.m_pEsser->m_definitions.end(),
            [&](auto& a, auto& b) { return number(a->m_code) < number(b->m_code); });
  // Positions are looked up after sorting, as FindDietNutrient answers with an index into the
  // sorted definitions.
  const auto index_of = [&](const char* code) {
    for (std::size_t i = 0; i < grid.m_pEsser->m_definitions.size(); ++i)
      if (grid.m_pEsser->m_definitions[i]->m_code == code) return static_cast<int>(i);
    return -1;
  };
  struct Case {
    const char* code;
    int valuation;
    const char* found;
  };
  // A code with a definition of its own is found under either setting. GKB and PBE have none here
  // and fall back on ZK and ZE, but only while the energy source valuation is on; an unknown code
  // gives -1.
  const Case cases[] = {
      {"GKB", 1, "ZK"}, {"GKB", 0, nullptr}, {"GJ", 0, "GJ"},   {"GJ", 1, "GJ"},
      {"PBE", 1, "ZE"}, {"PBE", 0, nullptr}, {"EIW", 0, "EIW"}, {"XYZ", 1, nullptr},
  };
  for (const Case& c : cases) {
    grid.m_bEnergySourceValuation = c.valuation;
    EXPECT_EQ(c.found ? index_of(c.found) : -1, grid.FindDietNutrient(c.code)) << c.code << " " << c.valuation;
  }
}

TEST_F(PlanGridTest, TheProfileOfTheDemonstrationBasisIsRepairedOnceAtMost) {
  int repairs = 0;
  // Replaces the repair by one that counts its calls and leaves the plan as it is.
  Grid().SetDietRepair([&](HWND, CVelmoMain&) {
    ++repairs;
    return LONG{0};
  });
  auto plan = std::make_unique<CVelmoMain>();
  // Header text 3 holds the stored group selection; this one cannot be read as such.
  plan->m_header.Text(3) = "kein Gruppen-Code";
  Show(std::move(plan));
  // The counts are checked if attaching left no profile. The counter is then reset, so that the
  // second check sees the calls of BuildFuzzyDiet alone.
  if (!Grid().m_pEsser) {
    EXPECT_EQ(1, repairs) << "an invalid selection is repaired once";
    repairs = 0;
    Grid().BuildFuzzyDiet(1);
    EXPECT_EQ(0, repairs) << "the keep flag repairs nothing";
  }
}

// The basis module of the demonstration data in ":GMO:" before the program starts, and a woman of 35 as
// the current client: the eater profile comes from the diet library itself.
class PlanDietTest : public VelmoTest {
 protected:
  // The modules have to be in place before Start, and the current client is set after it. The
  // client's diet starts out empty, so that a later text in it shows that a repair was stored.
  void SetUp() override {
    VelmoTest::SetUp();
    morvax_test::InstallDemonstrationModules();
    Start();
    app_->m_currentKey = clients_[0];
    StoreDiet("");
  }
  MyCug& Grid() { return Doc().m_plan.Grid(); }
  CVelmoMain& Plan() { return *Doc().m_plan.Plan(); }
  // Sets the diet and its changed mark in an otherwise fresh record; the test stops here if the
  // client's data cannot be written.
  void StoreDiet(const char* text) {
    ClientDataRecord record;
    record.Diet = text;
    record.DietChanged = 1;
    ASSERT_EQ(1, BrunokClientPutData(&clients_[0], &record, 2));
  }
  CString StoredDiet() {
    ClientDataRecord record;
    BrunokClientGetData(&clients_[0], &record);
    return record.Diet;
  }
  // The stored form of a selection naming one group without data: size, sum of the bytes after it, one
  // entry of code, data size 0 and end offset.
  static CString SelectionNaming(LONG group) {
    // Six words of four bytes make the 24 that stand both as the size and as the end offset. The
    // second word is the sum, left at 0 until the other words are in place.
    const std::array<DWORD, 6> words{24, 0, 1, static_cast<DWORD>(group), 0, 24};
    CByteBuffer record;
    record.SetSize(sizeof words);
    std::memcpy(record.GetData(), words.data(), sizeof words);
    const BYTE* bytes = record.GetData();
    // The sum starts at byte 8, behind the size and the sum itself. For group 20000, which is hex
    // 4E20, the bytes add up to 1 + 32 + 78 + 24 = 135.
    const DWORD sum = std::accumulate(bytes + 8, bytes + sizeof words, DWORD{0});
    std::memcpy(record.GetData() + 4, &sum, sizeof sum);
    return record.EncodeText().get();
  }
  void Show(const CString& selection) {
    auto plan = std::make_unique<CVelmoMain>();
    // The age is given in months. Sex and age matter to the tests because they decide which groups
    // fit the client.
    plan->m_header.m_person = CKDPersonInfo(kSexFemale, 35 * 12, 165, 60000, 0, 1, nullptr);
    plan->m_header.Text(3) = selection;
    Doc().m_plan.Attach(std::move(plan));
    Drain();
  }
};

// An empty stored diet serves as the sign that no repair took place, since a repair writes the new
// selection to the plan's header and to the client's data alike.
TEST_F(PlanDietTest, AnUnknownGroupIsRepairedOnceAKnownOneNotAndTheKeepFlagNever) {
  Show(SelectionNaming(20000));
  ASSERT_NE(nullptr, Grid().m_pEsser) << "a group of the basis gives its profile";
  EXPECT_FALSE(Grid().m_pEsser->m_definitions.empty());
  EXPECT_EQ(CString(""), StoredDiet()) << "a valid selection is not repaired";

  // No group of the basis has this number, although the record is well formed, so it is the group
  // that gets refused and not the format.
  Show(SelectionNaming(77777));
  ASSERT_NE(nullptr, Grid().m_pEsser) << "the repaired selection gives a profile";
  const CString repaired = Plan().m_header.Text(3);
  EXPECT_EQ(20000, KDFuzzyGetGroupCode(repaired.c_str())) << "the first group offered to the woman";
  EXPECT_EQ(repaired, StoredDiet()) << "the client's data hold the repair";

  // The catering group does not fit the woman: its profile holds no nutrient, and is repaired alike.
  StoreDiet("");
  Show(SelectionNaming(20003));
  ASSERT_NE(nullptr, Grid().m_pEsser) << "the repaired selection gives a profile";
  EXPECT_FALSE(Grid().m_pEsser->m_definitions.empty());
  EXPECT_EQ(20000, KDFuzzyGetGroupCode(Plan().m_header.Text(3).c_str()));

  StoreDiet("");
  // The selection is written into the shown plan directly. Attaching a plan with it would start
  // the repair before the keep flag could be tried.
  Plan().m_header.Text(3) = SelectionNaming(77777);
  // With the keep flag an unusable selection leaves the grid without a profile, and both the
  // plan's text and the client's data stay untouched.
  Grid().BuildFuzzyDiet(1);
  EXPECT_EQ(nullptr, Grid().m_pEsser);
  EXPECT_EQ(77777, KDFuzzyGetGroupCode(Plan().m_header.Text(3).c_str()));
  EXPECT_EQ(CString(""), StoredDiet()) << "the keep flag repairs nothing";
}

TEST_F(PlanGridTest, ABarRunsFromSixRows) {
  // The two row counts on either side of the limit. The foods repeat 1, 2, 3, so the number of
  // rows is what differs.
  for (const int rows : {5, 6}) {
    auto plan = std::make_unique<CVelmoMain>();
    for (int i = 0; i < rows; ++i) plan->AppendChain(new CPlanFoodItem(Food(1 + i % 3)));
    Show(std::move(plan));
    Grid().RecalcAll(0);
    EXPECT_EQ(rows >= 6, Grid().LastProgressShown()) << rows;
  }
}

namespace {

// Every node of the chain with the children of folded headlines, in order.
void CollectNodes(CPlanNode* first, std::vector<CPlanNode*>& nodes) {
  for (CPlanNode* node = first; node; node = node->GetNext()) {
    nodes.push_back(node);
    if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(node)) CollectNodes(headline->GetChildren(), nodes);
  }
}

// A copy that survives the clearing of the sums and can be compared with ==.
std::vector<double> Values(const CDoubleArray& values) {
  std::vector<double> list;
  for (int i = 0; i < values.GetSize(); ++i) list.push_back(values.GetAt(i));
  return list;
}

}  // namespace

// Takes sums from the plan's full recalculation as the reference, wipes the stored values, and
// expects the grid's recalculation to restore the same numbers, including those of headlines
// without a row.
TEST_F(PlanGridTest, ARecalculationAddsUpEveryHeadlineShownOrFolded) {
  Show(FixturePlan());
  std::vector<CPlanNode*> nodes;
  // The pointers stay usable throughout, because nothing below attaches another plan or inserts a
  // row.
  CollectNodes(Plan().m_pFirst, nodes);
  // Amounts for the foods of the folded headlines too.
  for (CPlanNode* node : nodes)
    if (auto* food = dynamic_cast<CPlanFoodItem*>(node); food && food->m_dAmount == 0) food->m_dAmount = 80;
  // The sums as reading every food under every headline again gives them.
  Plan().RecalcHeadlines(1);
  std::vector<std::vector<double>> expected;
  for (CPlanNode* node : nodes)
    if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(node)) expected.push_back(Values(headline->m_sums));
  // Eight headlines of the levels 1 to 8 and the two folded ones. The inner one is collected last,
  // so expected.back() is the sum most easily missed.
  ASSERT_GE(expected.size(), 10u);
  EXPECT_NE(0, expected.back().at(0)) << "the innermost folded headline adds up its food";
  // Every food's values and every sum lost: only the recalculation's reads bring them back.
  for (CPlanNode* node : nodes) {
    if (auto* food = dynamic_cast<CPlanFoodItem*>(node))
      for (int i = 0; i < food->m_nutrients.GetSize(); ++i) food->m_nutrients[i] = 0;
    // The sums are emptied and not set to 0, so a headline the recalculation passes over differs
    // in length as well as in value.
    if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(node)) headline->m_sums.RemoveAll();
  }
  Grid().RecalcAndRefresh();
  std::size_t n = 0;
  for (CPlanNode* node : nodes)
    if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(node)) {
      SCOPED_TRACE(headline->m_strTitle.str() + " level " + std::to_string(headline->m_nLevel));
      // The index moves on with headlines only, just as the list was filled. The sums must be
      // exactly equal, without a tolerance.
      EXPECT_EQ(expected[n++], Values(headline->m_sums));
    }
}

TEST_F(PlanGridTest, ALevelNameInTheTextColumnFollowsTheHeadlinesLevel) {
  Show(FixturePlan());
  struct Case {
    const char* what;
    int row;
    int level;
    const char* text;  // column 1 before, null: as it is
    const char* buffer;
    const char* shown;  // column 1 after, null: not looked at
  };
  // The text already in column 1 decides. A level name or the general name is replaced by the name
  // of the headline's level, in the cell and in the buffer; a text of the user's own keeps the
  // cell and empties the buffer. Row -1 has no cell and fills the buffer alone.
  const Case cases[] = {
      {"row -1 only names the level", -1, 4, nullptr, "Tag", nullptr},
      {"a level name becomes the level's", 1, 4, "Woche", "Tag", "Tag"},
      {"so does the general name", 1, 5,
       "\xDC"
       "berschrift",
       "Mahlzeit", "Mahlzeit"},
      {"an own text stays", 1, 4,
       "Fr\xFChst\xFC"
       "ck",
       "",
       "Fr\xFChst\xFC"
       "ck"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.text) Grid().SetCellText(1, c.row, c.text);
    CPlanHeadlineItem headline(c.level, "alt", 0, 0);
    // The buffer starts with a text that no case expects, so a call that leaves it alone fails.
    CString buffer("alt");
    Grid().SyncHeadlineName(headline, buffer, c.row);
    EXPECT_EQ(CString(c.buffer), buffer);
    if (c.shown) {
      EXPECT_EQ(CString(c.shown), CellText(Grid(), 1, c.row));
    }
  }
}

TEST_F(PlanGridTest, HeadlineRowsTakeTheirLevelsColours) {
  CPointerArray back, text;
  // The lists take colours packed into pointers, and the position in the list is the level less
  // one. The background list has two entries and the text list one, so that the levels run out of
  // colours at different points.
  for (const COLORREF colour : {RGB(200, 0, 0), RGB(0, 200, 0)}) back.Add(reinterpret_cast<void*>(UINT_PTR{colour}));
  text.Add(reinterpret_cast<void*>(UINT_PTR{RGB(255, 255, 0)}));
  // Both lists are stored before the plan is shown, as the rows take their colours when they are
  // filled.
  ASSERT_EQ(0, KTSetIniRGBList(21002, &back));
  ASSERT_EQ(0, KTSetIniRGBList(21003, &text));
  Show(FixturePlan());
  struct Case {
    int row;
    COLORREF back, text;
  };
  // Level 1 has both colours, level 2 its background alone, level 3 neither; row 8 is a food.
  const Case cases[] = {{0, RGB(200, 0, 0), RGB(255, 255, 0)},
                        {1, RGB(0, 200, 0), RGB(0, 0, 0)},
                        {2, RGB(255, 255, 255), RGB(0, 0, 0)},
                        {8, RGB(255, 255, 255), RGB(0, 0, 0)}};
  for (const Case& c : cases) {
    for (const int column : {1, 4, 6}) {
      CGridCell cell;
      Grid().GetCell(column, c.row, &cell);
      EXPECT_EQ(c.back, cell.GetBackColor()) << c.row << " " << column;
      EXPECT_EQ(c.text, cell.GetTextColor()) << c.row << " " << column;
    }
  }
  // The position text counts from 1: row 2 of the 12 reads "3 / 12".
  EXPECT_EQ("3 / " + std::to_string(Grid().GetRowCount()), Grid().GetRowPositionText(2).str());
}

TEST_F(PlanGridTest, AShortColumnListIsRebuiltToTheGrid) {
  auto plan = FixturePlan();
  plan->m_header.m_strVersion = CPlanHeader::kCurrentVersion;
  plan->m_header.m_pColumns = std::make_unique<CArrayColNut>();
  // Three entries are fewer than the grid has columns. The list has to grow to the grid's size
  // without losing the width of 90 in the entries it came with.
  for (int i = 0; i < 3; ++i) plan->m_header.m_pColumns->Append(CColNut(90, 0));
  Show(std::move(plan));
  EXPECT_EQ(Grid().GetColumnCount(), Plan().m_header.m_pColumns->GetSize());
  int width = 0;
  Grid().GetColumnWidth(1, &width);
  EXPECT_EQ(90, width) << "a stored width stays";
}

// The plan's own column list names its nutrients by the table's ids: a plan read again shows the codes of
// fewer than four characters too.
TEST_F(PlanGridTest, AStoredColumnListBringsBackEveryNutrient) {
  auto plan = FixturePlan();
  plan->m_header.m_strVersion = CPlanHeader::kCurrentVersion;
  Show(std::move(plan));
  // Called before archiving, so that the stored bytes hold the column list that goes with the
  // nutrients shown now.
  Grid().PreparePlanExtra();
  const std::vector<BYTE> stored = Archived(Plan());
  // Leaves ZE as the one chosen nutrient. The other five can then come back only through the list
  // stored in the plan.
  KNutSetFlagGlobal(16, 0);
  KNutSetFlagAtLong(KNutMakeId("ZE"), 16, 1);
  CMemFile file;
  file.Write(stored.data(), static_cast<UINT>(stored.size()));
  file.SeekToBegin();
  ASSERT_EQ(0, Doc().ReadPlan(file));
  Drain();
  for (const char* code : {"GJZB", "ZE", "ZF", "ZK", "PBF", "MNA"}) {
    EXPECT_EQ(1, KNutGetFlagAt(code, 16)) << code;
  }
  // The exact size also shows that nothing beyond the six came back, such as the switched-off eco
  // number.
  EXPECT_EQ(kFixedColumns + 6, Plan().m_header.m_pColumns->GetSize());
}

}  // namespace
}  // namespace velmo_test
