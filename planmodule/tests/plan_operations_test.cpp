// The plan operations on the fixture plan: persons through their question, amounts refused before the
// stored portions overflow, the meal and week templates, the list file of the meals, runs of chosen foods
// with and without their bar, the header lines that keep the headlines above in view, the commands'
// keys and rules, the plan's information text. After each sequence every step undone gives back the
// plan's archive byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kulbra/kulbra.h"
#include "pelgra/pelgra.h"
#include "plan_grid_input.h"
#include "progress/recording_presenter.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "velmo_view.h"

namespace velmo_test {
namespace {

constexpr int kInputBox = 112;
constexpr int kInputBoxPersons = 131;
constexpr int kEdit = 1093;
constexpr int kOnlySet = 1101;

class PlanOperationsTest : public PlanInputTest {
 protected:
  void SetUp() override {
    PlanInputTest::SetUp();
    Show(FixturePlan());
    // The foods go in as after a command's start: a search inside the plan that an earlier filter run
    // left marked would take them for its hits.
    KulbraResetExtraInfo();
  }
  CKGridPlan& Operations() { return Doc().m_plan; }
  // Undoes every step there is; the plan's archive afterwards.
  std::vector<BYTE> UndoAll() {
    while (Grid().CanUndo()) Command(ID_EDIT_UNDO);
    Pump();
    return Archived(Plan());
  }
  int Position() { return Grid().UndoSteps()->m_nCurrent; }
  int HeadlineRows() {
    int count = 0;
    for (int row = 0; row < Grid().GetRowCount(); ++row) count += Grid().IsHeadlineRow(row) ? 1 : 0;
    return count;
  }
  // A standard protocol named in the settings: meal templates insert their foods only then.
  static void NameStandardProtocol(bool named) {
    CFK stdd(nullptr, 'b');
    if (named) stdd.SetParts('S', "__", "WOCHE1", nullptr);
    KTWriteIniStddRecord2(&stdd);
  }
  static std::string ListFile() {
    char folder[260] = {};
    KTGetAliasPath(":SICHERUNG:", folder);
    return framework::HostPath((std::string(folder) + "KBLSLIST.INI").c_str());
  }
};

// 4 to 3 persons turns 150 into 113 and 4 to 2 turns 250 into 125 (rounded, not whole portions per
// person first); the question's second choice only sets the number; undo gives back every row's own
// values and the plan byte for byte.
TEST_F(PlanOperationsTest, PersonsRescaleRoundedThroughTheirQuestionAndUndoGivesTheRowsBack) {
  MyCug& grid = Grid();
  FoodAt(2).m_nNumber = 150;
  FoodAt(2).m_dAmount = 225;
  const std::vector<BYTE> before = Archived(Plan());
  struct Case {
    const char* typed;
    int only_set;
    LONG persons;
    LONG row2;
  } const cases[] = {{"4", 1, 4, 150}, {"3", 0, 3, 113}, {"2", 0, 2, 75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto& script = driver_.Expect(kInputBoxPersons).Type(kEdit, c.typed);
    if (c.only_set) script.Click(kOnlySet);
    script.Click(IDOK);
    Key(VK_F2, MK_CONTROL);
    EXPECT_EQ(c.persons, Plan().m_header.m_nValue1);
    EXPECT_EQ(c.row2, FoodAt(2).m_nNumber);
    EXPECT_DOUBLE_EQ(150 * c.row2 * 0.01, FoodAt(2).m_dAmount);
  }
  EXPECT_EQ(before, UndoAll());
  EXPECT_EQ(150, FoodAt(2).m_nNumber);
  // 250 hundredths for 4 persons are 125 for 2, and 250 again after the undo.
  Plan().m_header.m_nValue1 = 4;
  FoodAt(3).m_nNumber = 250;
  FoodAt(3).m_dAmount = 2.5 * GetItemPortion(FoodAt(3));
  const std::vector<BYTE> four = Archived(Plan());
  grid.ChangePersons(4, 2, 1);
  EXPECT_EQ(125, FoodAt(3).m_nNumber);
  Key('Z', MK_CONTROL);
  EXPECT_EQ(250, FoodAt(3).m_nNumber);
  EXPECT_EQ(four, Archived(Plan()));
}

// Entering 0 persons is refused with its notice and asked again; the current number changes nothing.
TEST_F(PlanOperationsTest, ZeroPersonsAreAskedAgainAndTheSameNumberChangesNothing) {
  driver_.Expect(kInputBoxPersons).Type(kEdit, "0").Click(IDOK);
  driver_.Expect(kInputBoxPersons).Type(kEdit, "1").Click(IDOK);
  std::string prompt;
  driver_.Expect(kInputBoxPersons).Then([&](HWND dialog) {
    char text[256] = {};
    ::SendMessage(::GetDlgItem(dialog, 1092), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    prompt = text;
  });
  const int steps = StepCount();
  Command(3155);
  Command(3155);
  ASSERT_EQ(1u, driver_.boxes().size());
  EXPECT_NE(std::string::npos, driver_.boxes()[0].text.str().find("Die kleinste Anzahl von Personen ist 1."));
  EXPECT_EQ(steps, StepCount());
  EXPECT_EQ(1, Plan().m_header.m_nValue1);
  EXPECT_NE(std::string::npos, prompt.find("(aktuell  eine Person)")) << prompt;
}

// A value whose portions would pass the stored unsigned 32 bits is refused with a message: the plan and
// its history stay as they were.
TEST_F(PlanOperationsTest, AnAmountWhosePortionsOverflowIsRefused) {
  MyCug& grid = Grid();
  FoodAt(3).m_dPortion = 0;
  FoodAt(3).m_dBasePortion = 0;  // 0.1 g divides
  const std::vector<BYTE> before = Archived(Plan());
  const int position = Position();
  struct Case {
    const char* what;
    double value;
    int as_count;
    bool refused;
  } const cases[] = {
      {"50 g at portion 0 are 50000", 50, 0, false},
      {"5,000,000 g at 0.1 g pass 4294967295", 5e6, 0, true},
      {"42949672.95 portions fit", 42949672.95, 1, false},
      {"42949673 portions do not", 42949673, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t boxes = driver_.boxes().size();
    grid.SetPortionsForRange(c.value, c.as_count);
    EXPECT_EQ(boxes + (c.refused ? 1u : 0u), driver_.boxes().size());
    if (c.refused) {
      EXPECT_EQ(before, Archived(Plan()));
      EXPECT_EQ(position, Position());
    } else {
      EXPECT_EQ(position + 1, Position());
      Key('Z', MK_CONTROL);
      EXPECT_EQ(before, Archived(Plan()));
    }
  }
  grid.SetRowAmount(3, 5e6);
  EXPECT_EQ(before, Archived(Plan())) << "a single amount is refused the same way";
}

// "Fünf Tage mit je fünf Mahlzeiten" without foods: 1 + 5 × (1 + 5) = 31 headlines of their levels and
// days, no food, one step; undo takes all of them away.
TEST_F(PlanOperationsTest, AWeekTemplateIsOneStepOfItsHeadlines) {
  const std::vector<BYTE> before = Archived(Plan());
  const int rows = Grid().GetRowCount();
  const int headlines = HeadlineRows();
  Command(3126);  // meals without foods
  EXPECT_FALSE(app_->MealsWithFoods());
  const int steps = StepCount();
  Go(3, 6);
  Command(3150);
  EXPECT_EQ(steps + 1, StepCount());
  EXPECT_EQ(rows + 31, Grid().GetRowCount());
  EXPECT_EQ(headlines + 31, HeadlineRows());
  EXPECT_EQ("Wochenplan", CellTextOf(Grid(), 1, 7).str());
  EXPECT_EQ(3, HeadlineAt(7).m_nLevel);
  EXPECT_EQ(5, HeadlineAt(7).m_wDays);
  EXPECT_EQ("Montag", CellTextOf(Grid(), 1, 8).str());
  EXPECT_EQ(4, HeadlineAt(8).m_nLevel);
  EXPECT_EQ(1, HeadlineAt(8).m_wDays);
  EXPECT_EQ(
      "Fr\xFChst\xFC"
      "ck",
      CellTextOf(Grid(), 1, 9).str());
  EXPECT_EQ(5, HeadlineAt(9).m_nLevel);
  EXPECT_EQ("Abendessen", CellTextOf(Grid(), 1, 13).str());
  EXPECT_EQ("Freitag", CellTextOf(Grid(), 1, 32).str());
  EXPECT_TRUE(Doc().IsModified());
  Key('Z', MK_CONTROL);
  EXPECT_EQ(before, Archived(Plan()));
  Key('Y', MK_CONTROL);
  EXPECT_EQ(rows + 31, Grid().GetRowCount());
  EXPECT_EQ(before, UndoAll());
}

// The bare templates and the lunch week: their headlines with their levels and days.
TEST_F(PlanOperationsTest, TheBareTemplatesAndTheLunchWeek) {
  const std::vector<BYTE> before = Archived(Plan());
  Command(3126);
  struct Case {
    UINT command;
    int added;
    const char* first;
    int level;
    int days;
  } const cases[] = {{3159, 1, "Eine Woche 5 Tage", 3, 5},
                     {3158, 1, "Eine Woche 7 Tage", 3, 7},
                     {3160, 1, "Vier Wochen \xE0 5 Tage", 2, 20},
                     {3156, 1, "Vier Wochen \xE0 7 Tage", 2, 28},
                     {3157, 1, "Ein Tag", 4, 1},
                     {3149, 8, "Wochenplan", 3, 7},
                     {3095, 1,
                      "Fr\xFChst\xFC"
                      "ck",
                      5, 0},
                     {3033, 1,
                      "\xDC"
                      "berschrift",
                      1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Go(3, 0);
    const int rows = Grid().GetRowCount();
    Command(c.command);
    ASSERT_EQ(rows + c.added, Grid().GetRowCount());
    EXPECT_EQ(c.first, CellTextOf(Grid(), 1, 1).str());
    EXPECT_EQ(c.level, HeadlineAt(1).m_nLevel);
    EXPECT_EQ(c.days, HeadlineAt(1).m_wDays);
  }
  const std::vector<std::string> rows = Rows();
  EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), "Montag - Mittagessen")) << "the lunch week's first day";
  EXPECT_EQ(before, UndoAll());
}

// A meal named in the list file takes its codes, split at comma, semicolon and blank, as keys of type b;
// without a standard protocol in the settings only the headline goes in.
TEST_F(PlanOperationsTest, AMealsFoodsComeFromTheListFileOnlyWithAStandardProtocol) {
  {
    std::ofstream file(ListFile(), std::ios::binary);
    file << "[Mahlzeiten]\r\nFr\xFChst\xFC"
            "ck=C100100,C100200;C100300 \r\n";
  }
  const std::vector<CFK> keys = CKGridPlan::MealFoods(0);
  ASSERT_EQ(3u, keys.size());
  for (const CFK& key : keys) EXPECT_EQ('b', key.GetTypeChar());
  EXPECT_EQ(CFK("C100200", 'b'), keys[1]);
  EXPECT_EQ(9u, CKGridPlan::MealFoods(1).size()) << "the built-in list of a meal the file does not name";
  EXPECT_EQ('X', CKGridPlan::MealFoods(1)[4].GetTypeChar());
  EXPECT_TRUE(CKGridPlan::MealFoods(7).empty());
  EXPECT_EQ((std::vector<CFK>{CFK("A", 'b'), CFK("B", 'b'), CFK("C", 'b')}), MealKeysFromList(" A,,B; ;C"));

  const std::vector<BYTE> before = Archived(Plan());
  struct Case {
    bool named;
    int added;
  } const cases[] = {{false, 1}, {true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named ? "with a standard protocol" : "without");
    NameStandardProtocol(c.named);
    Go(3, 6);
    const int rows = Grid().GetRowCount();
    const int position = Position();
    Command(3095);
    EXPECT_EQ(position + 1, Position());
    ASSERT_EQ(rows + c.added, Grid().GetRowCount());
    for (int i = 1; i < c.added; ++i) EXPECT_EQ(keys[static_cast<std::size_t>(i - 1)], FoodAt(7 + i).m_key);
    Key('Z', MK_CONTROL);
    EXPECT_EQ(before, Archived(Plan()));
  }
  NameStandardProtocol(false);
  std::filesystem::remove(ListFile());
}

// The week of seven days with foods: 1 + 7 × 6 headlines and the meals' built-in foods, one step.
TEST_F(PlanOperationsTest, SevenDaysWithFoodsAreOneStep) {
  NameStandardProtocol(true);
  const std::vector<BYTE> before = Archived(Plan());
  std::size_t foods = 0;
  for (const int type : {0, 1, 2, 3, 4}) foods += CKGridPlan::MealFoods(type).size();
  const int rows = Grid().GetRowCount();
  Go(3, 6);
  Command(3109);
  EXPECT_EQ(rows + 43 + 7 * static_cast<int>(foods), Grid().GetRowCount());
  EXPECT_EQ(1, StepCount());
  Key('Z', MK_CONTROL);
  EXPECT_EQ(before, Archived(Plan()));
  NameStandardProtocol(false);
}

// 16 chosen foods go in without a bar, 17 with it; each run one step of its rows, in the chosen order.
TEST_F(PlanOperationsTest, ChosenFoodsGoInAsOneStepWithABarFrom17On) {
  const std::vector<BYTE> before = Archived(Plan());
  for (const int count : {16, 17}) {
    SCOPED_TRACE(count);
    progress::RecordingPresenter bars;
    std::vector<CFK> keys;
    CPointerArray list;
    for (int i = 0; i < count; ++i) keys.push_back(Food(1 + i % 5));
    for (CFK& key : keys) list.Add(&key);
    CKGridPlan::InsertContext context{&Operations(), &Doc(), Frame().m_hWnd, false,
                                      "Lebensmittel vom Filter einf\xFCgen"};
    Go(3, 6);
    const int rows = Grid().GetRowCount();
    const int position = Position();
    CKGridPlan::OnKeyList(&list, reinterpret_cast<LPARAM>(&context));
    Pump();
    EXPECT_EQ(rows + count, Grid().GetRowCount());
    EXPECT_EQ(position + 1, Position());
    EXPECT_EQ(count == 17, Operations().LastListShowedProgress());
    EXPECT_EQ(count == 17 ? 1u : 0u, bars.bars.size());
    if (count == 17) {
      EXPECT_EQ(
          "open Lebensmittel vom Filter einf\xFCgen|ausgew\xE4hlte Lebensmittel \xFC"
          "bernehmen:",
          bars.events[0]);
    }
    for (int i = 0; i < count; ++i) EXPECT_EQ(keys[static_cast<std::size_t>(i)], FoodAt(7 + i).m_key) << i;
    Key('Z', MK_CONTROL);
    EXPECT_EQ(before, Archived(Plan()));
  }
  // An empty choice takes no step and marks the context.
  CPointerArray none;
  CKGridPlan::InsertContext context{&Operations(), &Doc(), Frame().m_hWnd, false,
                                    "Lebensmittel vom Filter einf\xFCgen"};
  const int position = Position();
  CKGridPlan::OnKeyList(&none, reinterpret_cast<LPARAM>(&context));
  EXPECT_TRUE(context.empty_selection);
  EXPECT_EQ(position, Position());
}

TEST(PlanInsertProgress, TheTextCountsSecondsThenMinutes) {
  EXPECT_EQ("00002 / 120 - 1:15", PlanInsertProgressText(2, 120, 75).str());
  EXPECT_EQ("00016 / 17 - 59 s", PlanInsertProgressText(16, 17, 59).str());
  EXPECT_EQ("00000 / 17 - 1:00", PlanInsertProgressText(0, 17, 60).str());
}

// A position of the standard protocol brings its portion size above 0.001 g and its unit texts.
TEST_F(PlanOperationsTest, APositionBringsItsPortionAndUnits) {
  const std::vector<BYTE> before = Archived(Plan());
  struct Case {
    double grams;
    double portion;
  } const cases[] = {{0.001, 0}, {0.002, 0.002}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grams);
    FoodListEntry food;
    food.Grams = c.grams;
    std::snprintf(food.UnitSingular, sizeof food.UnitSingular, "Scheibe");
    auto* entry = new StddPositionEntry;
    entry->Key = Food(2);
    entry->Food = &food;
    CPointerArray list;
    list.Add(entry);
    CKGridPlan::InsertContext context{&Operations(), &Doc(), Frame().m_hWnd, false,
                                      "Lebensmittel aus Standardprotokoll einf\xFCgen"};
    Go(3, 6);
    CKGridPlan::OnPositionList(&list, reinterpret_cast<LPARAM>(&context));
    Pump();
    EXPECT_DOUBLE_EQ(c.portion, FoodAt(7).m_dPortion);
    EXPECT_EQ("Scheibe", FoodAt(7).Text(4).str());
    entry->Food = nullptr;
    delete entry;
    Key('Z', MK_CONTROL);
    EXPECT_EQ(before, Archived(Plan()));
  }
}

// Two header lines show the headlines of the levels 3 and 5 above the top row; scrolled below the next
// level-5 headline, slot 2 shows that one. Choosing the same count again switches them off.
TEST_F(PlanOperationsTest, TheLockedSlotsFollowTheScrolledAwayHeadlines) {
  auto plan = FixturePlan();
  for (int i = 0; i < 40; ++i) {
    auto* food = new CPlanFoodItem(Food(1 + i % 4));
    food->m_dAmount = 10;
    plan->AppendChain(food);
  }
  plan->AppendChain(new CPlanHeadlineItem(5, "Abend", 0, 0));
  for (int i = 0; i < 40; ++i) plan->AppendChain(new CPlanFoodItem(Food(2)));
  Show(std::move(plan));
  MyCug& grid = Grid();
  const int base = grid.GetTopHeadingHeight();
  Command(3164);
  ASSERT_EQ(2, grid.GetLockedRowCount());
  EXPECT_EQ(0, grid.LockedSlotRow(1));
  EXPECT_EQ(1, grid.LockedSlotRow(2));
  EXPECT_EQ(base + grid.GetLockedRowsHeight(), grid.GetTopHeadingHeight());
  EXPECT_GT(grid.GetLockedRowsHeight(), 0);
  grid.SetTopRow(20);
  Pump();
  EXPECT_EQ(0, grid.LockedSlotRow(1));
  EXPECT_EQ(5, grid.LockedSlotRow(2)) << "Mittag, the level-5 headline above row 20";
  grid.SetTopRow(60);
  Pump();
  EXPECT_EQ(47, grid.LockedSlotRow(2)) << "Abend";
  const std::string artifacts = std::string(quillar_test::kArtifacts) + "/velmo";
  std::filesystem::create_directories(artifacts);
  EXPECT_TRUE(gui::SaveWindowImage(Frame().m_hWnd, (artifacts + "/locked-headline-rows.png").c_str()));
  Command(3164);
  EXPECT_EQ(0, grid.GetLockedRowCount());
  EXPECT_EQ(base, grid.GetTopHeadingHeight());
  Command(3165);
  EXPECT_EQ(3, grid.GetLockedRowCount());
  Command(3163);
  EXPECT_EQ(1, grid.GetLockedRowCount()) << "another count replaces it";
}

// The row moves: Ctrl+Down and Ctrl+Up move the row and mark the plan changed; from row 0 up records
// nothing and leaves the plan unmodified.
TEST_F(PlanOperationsTest, MovesByKeyAndNoneFromTheTop) {
  const std::vector<BYTE> before = Archived(Plan());
  Doc().SetModifiedFlag(FALSE);
  Go(3, 0);
  Key(VK_UP, MK_CONTROL);
  EXPECT_EQ(0, StepCount());
  EXPECT_FALSE(Doc().IsModified());
  Go(3, 2);
  Key(VK_DOWN, MK_CONTROL);
  EXPECT_EQ(3, Grid().GetCurrentRow());
  EXPECT_TRUE(Doc().IsModified());
  Key(VK_NEXT, MK_CONTROL);
  EXPECT_EQ(6, Grid().GetCurrentRow());
  Key(VK_PRIOR, MK_CONTROL);
  EXPECT_EQ(3, Grid().GetCurrentRow());
  EXPECT_EQ(3, StepCount());
  EXPECT_EQ(before, UndoAll());
}

// The hits of a search inside the plan: the rules follow the marking state, the hit steps go to them.
TEST_F(PlanOperationsTest, TheHitStepsAndTheirRules) {
  MyCug& grid = Grid();
  EXPECT_FALSE(app_->IsPlanCommandEnabled(3173));
  EXPECT_FALSE(app_->IsPlanCommandEnabled(3110));
  FoodAt(3).m_nFilterMark = 1;
  FoodAt(6).m_nFilterMark = 1;
  grid.m_nMarkingMode = 1;
  EXPECT_TRUE(app_->IsPlanCommandEnabled(3174));
  Go(3, 0);
  Command(3174);
  EXPECT_EQ(3, grid.GetCurrentRow());
  Command(3174);
  EXPECT_EQ(6, grid.GetCurrentRow());
  Command(3174);
  EXPECT_EQ(6, grid.GetCurrentRow()) << "no hit below";
  Command(3173);
  EXPECT_EQ(3, grid.GetCurrentRow());
  Command(3110);
  EXPECT_EQ(0, grid.m_nMarkingMode);
  EXPECT_EQ(1, app_->PlanCommandCheck(3110));
  EXPECT_FALSE(app_->IsPlanCommandEnabled(3174)) << "hidden marks are not stepped through";
  Command(3125);
  EXPECT_EQ(-2, grid.m_nMarkingMode);
}

// The menu's captions of the range commands say when part of the plan is selected.
TEST_F(PlanOperationsTest, TheRangeCaptionsFollowTheSelection) {
  EXPECT_EQ("Anzahl f\xFCr ganzen Plan setzen...", app_->PlanCommandCaption(3143).str());
  Go(3, 2);
  Key(VK_DOWN, MK_SHIFT);
  Key(VK_DOWN, MK_SHIFT);
  EXPECT_EQ("Anzahl f\xFCr Auswahl im Plan setzen...", app_->PlanCommandCaption(3143).str());
  EXPECT_EQ("Menge f\xFCr Auswahl im Plan setzen...", app_->PlanCommandCaption(3144).str());
  EXPECT_EQ("Anzahl Personen f\xFCr den Plan...\tStrg+F2", app_->PlanCommandCaption(3155).str());
}

// The amount for the selected rows through its question: 250,5 with the decimal comma is 250.5 g.
TEST_F(PlanOperationsTest, TheAmountQuestionReadsTheDecimalComma) {
  const std::vector<BYTE> before = Archived(Plan());
  Go(3, 2);
  Key(VK_DOWN, MK_SHIFT);
  std::string title;
  driver_.Expect(kInputBox)
      .Then([&](HWND dialog) {
        char text[128] = {};
        ::SendMessage(dialog, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        title = text;
      })
      .Type(kEdit, "250,5")
      .Click(IDOK);
  Command(3144);
  EXPECT_EQ("Menge f\xFCr die ausgew\xE4hlten Lebensmittel setzen", title);
  EXPECT_DOUBLE_EQ(250.5, FoodAt(2).m_dAmount);
  EXPECT_DOUBLE_EQ(250.5, FoodAt(3).m_dAmount);
  EXPECT_DOUBLE_EQ(1234.5, FoodAt(4).m_dAmount);
  driver_.Expect(kInputBox).Type(kEdit, "1,5").Click(IDOK);
  Go(3, 0);
  Command(3143);
  EXPECT_EQ(150, FoodAt(4).m_nNumber) << "no selection: the whole plan";
  EXPECT_EQ(before, UndoAll());
}

// The row count and the plan's information text of the About box.
TEST_F(PlanOperationsTest, TheRowCountAndThePlansInformation) {
  Command(1120);
  ASSERT_EQ(1u, driver_.boxes().size());
  EXPECT_EQ("Anzahl Eintr\xE4ge in Plan 7", driver_.boxes()[0].text.str());
  EXPECT_EQ("Planmodul", driver_.boxes()[0].caption.str());
  MyCug& grid = Grid();
  Plan().m_header.m_strVersion = "";
  EXPECT_EQ("alte Plan Version bis Pemdra Version 2.76 aus einer .VMO-Datei\nDateiname:\nplan.vmo",
            grid.GetPlanInfoText("plan.vmo").str());
  Plan().m_header.m_strVersion = "#~Version3";
  EXPECT_EQ("Plan Version 3 aus einer .VMO-Datei\nDateiname:\n", grid.GetPlanInfoText("").str());
  grid.m_clientKey = clients_[0];
  EXPECT_EQ("Plan Version 3 aus der Datenbank\nKlientennummer: " + clients_[0].GetDisplayText().str(),
            grid.GetPlanInfoText("").str());
  Plan().m_header.m_strVersion = "#~Versio";
  EXPECT_EQ(0u, grid.GetPlanInfoText("").str().rfind("Plan Version  aus", 0));
}

// A box opened during an edit finishes it; window message 99 gives it back with its selection.
TEST_F(PlanOperationsTest, AnEditABoxInterruptsComesBackOnMessage99) {
  Go(6, 3);
  Type("12");
  ASSERT_TRUE(Editing());
  app_->m_hMenuDialog = Frame().m_hWnd;  // hosted: the reactivation gives the edit back
  app_->DoMessageBox("Hinweis", MB_OK);
  EXPECT_FALSE(Editing());
  EXPECT_TRUE(Operations().EditSaved());
  EXPECT_DOUBLE_EQ(12, FoodAt(3).m_dAmount);
  // A box that closed without clearing the plan's dialog slot does not take the reactivation.
  CWnd closed;
  ASSERT_TRUE(closed.CreateEx(0, nullptr, "Geschlossen", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  const HWND gone = closed.m_hWnd;
  closed.DestroyWindow();
  KTSetDlgHwndForPlan(gone);
  Frame().SendMessage(WM_USER, 99, 0);
  Pump();
  KTSetDlgHwndForPlan(0);
  EXPECT_TRUE(Editing());
  EXPECT_FALSE(Operations().EditSaved());
  app_->m_hMenuDialog = 0;
  Grid().EndEdit();
}

// Window message 99 brings every open box to the top: the dialogs library's key dialog and the nutrient
// display opened over it, not only the first.
TEST_F(PlanOperationsTest, Message99BringsTheKeyDialogAndTheNutrientDisplayOverIt) {
  HWND key_dialog = 0, display = 0;
  std::vector<HWND> order;  // the top-level windows, topmost first
  const CFK barley = Food(1);
  const HWND frame = Frame().m_hWnd;
  driver_.Expect(103).Then([&](HWND dialog) {
    key_dialog = dialog;
    driver_.Expect(101).Then([&](HWND shown) {
      display = shown;
      ::BringWindowToTop(frame);
      ::SendMessage(frame, WM_USER, 99, 0);
      ::EnumWindows(
          [](HWND window, LPARAM data) {
            reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&order));
      ::SendMessage(shown, WM_COMMAND, IDCANCEL, 0);
    });
    KDNutrientDisplay(dialog, &barley, 0, 1, 0, 0);
    ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  Command(1110);
  ASSERT_NE(HWND{0}, display);
  const auto place = [&](HWND window) { return std::find(order.begin(), order.end(), window) - order.begin(); };
  EXPECT_LT(place(key_dialog), place(frame));
  EXPECT_LT(place(display), place(frame));
  EXPECT_EQ(HWND{0}, SavenoGetPelgraActiveWnd()) << "the display is closed";
}

}  // namespace
}  // namespace velmo_test
