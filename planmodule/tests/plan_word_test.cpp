// The plan to the office program and its shopping list through the plan window's commands: F8 shows the
// list of the client's stored plan, Ctrl+W on a plan without recipes starts the plan letter, and a plan
// with more nutrient columns than a page shows refuses with a notice and writes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "office_recorder.h"
#include "velmo_fixture.h"

namespace velmo_test {
namespace {

namespace fs = std::filesystem;

constexpr int kShoppingListTemplate = 127;

// A day of two duck eggs and a pear of the demonstration table.
std::unique_ptr<CVelmoMain> ThreeFoods() {
  auto plan = std::make_unique<CVelmoMain>();
  plan->AppendChain(new CPlanHeadlineItem(1, "Tag 1", 0, 1));
  const std::pair<const char*, double> foods[] = {{"E200001", 120}, {"E200002", 60}, {"F100002", 347}};
  for (const auto& [code, grams] : foods) {
    CFK food;
    food.SetParts('B', "LS", code, nullptr);
    auto* item = new CPlanFoodItem(food);
    // One portion of the amount: the plan keeps its amounts as portions.
    item->m_dAmount = item->m_dPortion = grams;
    item->m_nNumber = 100;
    plan->AppendChain(item);
  }
  return plan;
}

// The letter a recorded start was for: the shipped main documents go out merged as "K1PLAN <client>.docx".
std::string LetterOf(const std::string& started) { return started.substr(0, started.find_first_of(" .\n")); }

class PlanWordTest : public VelmoTest {
 protected:
  void SetUp() override {
    VelmoTest::SetUp();
    recorder_ = std::make_unique<quillar_test::OfficeRecorder>();
    word_ = quillar_test::AliasFolder(":WORD:");
    Store(clients_[0], *ThreeFoods());
    Start();
    ChooseInDialog(clients_[0]);
    Command(ID_FILE_OPEN);
  }
  std::unique_ptr<quillar_test::OfficeRecorder> recorder_;
  fs::path word_;
};

}  // namespace

TEST_F(PlanWordTest, F8ShowsTheShoppingListOfThePlan) {
  int lines = -1;
  driver_.Expect(kShoppingListTemplate).Then([&](HWND dialog) {
    lines = static_cast<int>(::SendMessage(::GetDlgItem(dialog, 4284), LB_GETCOUNT, 0, 0));
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    window::DoModal(dialog);
  });
  std::ofstream(word_ / "shop.lst") << "alt";
  Command(3142);
  EXPECT_EQ(3, lines) << "three foods; the groups' search tables are not built here";
  EXPECT_FALSE(fs::exists(word_ / "shop.lst"));
}

TEST_F(PlanWordTest, APlanWithoutRecipesGoesOutAsThePlanLetter) {
  for (const UINT command : {3111u, 3128u}) {
    recorder_->Forget();
    WritePrivateProfileString("working parameters", "word letter number", "0", KTGetLocalProfileFile());
    Command(command);
    EXPECT_EQ("11", quillar_test::WordLetterNumber()) << command;
    EXPECT_EQ("K1PLAN", LetterOf(recorder_->Starts())) << command;
    EXPECT_TRUE(fs::exists(word_ / "plan.exp")) << command;
    EXPECT_TRUE(fs::exists(word_ / "plan.TXT")) << command;
  }
  EXPECT_FALSE(Doc().IsModified());
}

// The shipped plan letter goes to the office program merged with the plan export, named after the plan's
// client, in the export folder.
TEST_F(PlanWordTest, TheShippedPlanLetterGoesOutMergedWithThePlan) {
  ASSERT_TRUE(fs::exists(word_ / "K1PLAN.DOC")) << "a new data root gets the shipped letters";
  Command(3128);
  EXPECT_EQ("11", quillar_test::WordLetterNumber());
  std::string started = recorder_->Starts();
  ASSERT_EQ(0u, started.rfind("K1PLAN ", 0)) << started;
  ASSERT_EQ(".docx\n", started.substr(started.size() - 6)) << started;
  started.pop_back();
  EXPECT_TRUE(fs::exists(fs::path(quillar_test::AliasFolder(":EXPORT:")) / started)) << started;
}

TEST_F(PlanWordTest, TwentyNutrientColumnsExportAndTwentyOneRefuse) {
  struct Case {
    int columns;
    bool exported;
  };
  for (const Case c : {Case{21, false}, Case{20, true}}) {
    fs::remove(word_ / "plan.exp");
    const std::size_t boxes = driver_.boxes().size();
    Doc().m_plan.Grid().m_nNutCodes = c.columns;
    Command(3128);
    EXPECT_EQ(c.exported, fs::exists(word_ / "plan.exp")) << c.columns;
    ASSERT_EQ(c.exported ? boxes : boxes + 1, driver_.boxes().size()) << c.columns;
    if (!c.exported) {
      EXPECT_EQ(0u, driver_.boxes().back().text.str().rfind("Mehr als 20 Inhaltsstoffe k\xF6nnen", 0));
    }
  }
}

}  // namespace velmo_test

namespace velmo_test {

TEST_F(PlanWordTest, TheWordOptionsStoreTheFlagsAndWordExports) {
  driver_.Expect(131).Then([](HWND dialog) {
    ::SendMessage(::GetDlgItem(dialog, 1101), BM_CLICK, 0, 0);
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(4, BN_CLICKED), 0);
    window::DoModal(dialog);
  });
  KTSetIniString(10159, "64");
  Command(3161);
  char flags[32] = {};
  KTGetIniString(10159, flags, sizeof flags);
  EXPECT_STREQ("65", flags) << "kg written back";
  EXPECT_EQ("11", quillar_test::WordLetterNumber()) << "the plan holds no recipe";
  EXPECT_EQ("K1PLAN", LetterOf(recorder_->Starts()));
}

}  // namespace velmo_test

namespace velmo_test {

// A plan of three recipes goes out with its recipe list: up to Word version 6 its lines are the recipes'
// numbers from 0, later versions get their keys; the recipe list letter (9) starts on K1REZLI.DOC.
TEST_F(PlanWordTest, APlanWithThreeRecipesWritesItsRecipeListAndStartsTheRecipeListLetter) {
  auto plan = std::make_unique<CVelmoMain>();
  plan->AppendChain(new CPlanHeadlineItem(1, "Tag 1", 0, 1));
  for (const char* code : {"0100001", "0100002", "0100003"}) {
    CFK recipe;
    recipe.SetParts('R', "01", code, nullptr);
    auto* item = new CPlanFoodItem(recipe);
    item->m_dAmount = item->m_dPortion = 250;
    item->m_nNumber = 100;
    plan->AppendChain(item);
  }
  Store(clients_[1], *plan);
  ChooseInDialog(clients_[1]);
  Command(ID_FILE_OPEN);
  struct Case {
    const char* version;
    const char* lines;
  };
  for (const Case c : {Case{"6", "0\r\n1\r\n2\r\n"}, Case{"8", "R 01 0100001\r\nR 01 0100002\r\nR 01 0100003\r\n"}}) {
    SCOPED_TRACE(c.version);
    WritePrivateProfileString("general", "word version", c.version, KTGetLocalProfileFile());
    recorder_->Forget();
    Command(3111);
    EXPECT_EQ("9", quillar_test::WordLetterNumber());
    EXPECT_EQ("K1REZLI", LetterOf(recorder_->Starts()));
    std::ifstream in(word_ / "K1REZLI.TXT", std::ios::binary);
    EXPECT_EQ(c.lines, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    EXPECT_TRUE(fs::exists(word_ / "plan.exp"));
  }
}

}  // namespace velmo_test
