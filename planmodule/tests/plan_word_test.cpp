// The plan to the office program and its shopping list through the plan window's commands: F8 shows the
// list of the client's stored plan, Ctrl+W on a plan without recipes starts the plan letter, and a plan
// with more nutrient columns than a page shows refuses with a notice and writes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "gui_display/clipboard.h"
#include "letter_people.h"
#include "office_recorder.h"
#include "office_text.h"
#include "plan_grid_input.h"
#include "test_paths.h"
#include "velmo_fixture.h"
#include "win/codepage.h"
#include "zip_archive/archiver.h"

namespace velmo_test {
namespace {

namespace fs = std::filesystem;

constexpr int kShoppingListTemplate = 127, kShopShowKeys = 4287, kShopWord = 4290;

// A day of two duck eggs and a pear of the demonstration table.
std::unique_ptr<CVelmoMain> ThreeFoods() {
  auto plan = std::make_unique<CVelmoMain>();
  plan->AppendChain(new CPlanHeadlineItem(1, "Tag 1", 0, 1));
  const std::pair<const char*, double> foods[] = {{"E200220", 120}, {"E200200", 60}, {"F100200", 347}};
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

// The document part of the finished letter the office program was started with (in the export folder).
std::string MergedText(std::string started) {
  if (!started.empty() && started.back() == '\n') started.pop_back();
  std::vector<zip_archive::PackageEntry> entries;
  // The office program was handed the file's name as the desktop has it; the archiver takes a system path.
  zip_archive::ReadPackage((fs::path(quillar_test::AliasFolder(":EXPORT:")) / win::Utf8ToAnsi(started)).string(),
                           1 << 24, entries);
  for (const zip_archive::PackageEntry& entry : entries)
    if (entry.name == "word/document.xml") return entry.bytes;
  return "<no letter " + started + ">";
}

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

// A row that carries only an amount (a food with a portion, but no count of portions) keeps it through the
// plan window's reading and its save before F8: the shopping list buys those grams.
TEST_F(PlanWordTest, F8BuysTheGramsOfRowsThatCarryOnlyAnAmount) {
  auto plan = std::make_unique<CVelmoMain>();
  plan->AppendChain(new CPlanHeadlineItem(1, "Tag 1", 0, 1));
  const struct {
    const char* code;
    double amount;
    LONG number;
  } rows[] = {{"E200220", 120, 0}, {"F100200", 347, 100}};
  for (const auto& row : rows) {
    CFK food;
    food.SetParts('B', "LS", row.code, nullptr);
    auto* item = new CPlanFoodItem(food);
    item->m_dPortion = 0;
    item->m_dAmount = row.amount;
    item->m_nNumber = row.number;
    if (row.number) item->m_dPortion = row.amount;
    plan->AppendChain(item);
  }
  Store(clients_[1], *plan);
  ChooseInDialog(clients_[1]);
  Command(ID_FILE_OPEN);
  std::string copied = "<none>";
  driver_.Expect(kShoppingListTemplate).Then([&](HWND dialog) {
    ::SendMessage(::GetDlgItem(dialog, 4289), BM_CLICK, 0, 0);
    if (OpenClipboard(0)) {
      if (const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT))) {
        copied = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
      }
      CloseClipboard();
    }
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    window::DoModal(dialog);
  });
  Command(3142);
  EXPECT_NE(std::string::npos, copied.find("\t120\tg\r\n")) << copied;
  EXPECT_NE(std::string::npos, copied.find("\t347\tg\r\n")) << copied;
}

// A client's plan of four demonstration foods (a boiled egg and an omelette, two prepared forms of the raw
// egg), two recipes and the vegetable soup, an X component of the table, with its search tables built: F8
// shows the list summarized into what is bought, each food group under its separator.
TEST_F(PlanWordTest, F8SummarizesAFullPlanIntoGroupsOfWhatIsBought) {
  // The temporary tables from their template, as a start after a crash makes them, with the search
  // tables built from the food table.
  ASSERT_EQ(0, Brunok_SerClearDatabase(1, nullptr));
  ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
  KTWriteResolveXYRecipes(2);
  ExecuteInTable(100003,
                 "INSERT INTO data(f1,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11) VALUES"
                 "('R','01','0','1','00001','Gerstensuppe',250,1000,4,'',''),"
                 "('R','01','0','1','00002','Birnenkompott',150,600,4,'','')");
  ExecuteInTable(100004,
                 "INSERT INTO data(f1,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11,f12) VALUES"
                 "('R','01','0','1','00001',1,'B','LS','C','1','00100',200),"
                 "('R','01','0','1','00001',2,'B','LS','K','1','00100',800),"
                 "('R','01','0','1','00002',1,'B','LS','F','1','00200',600)");
  auto plan = std::make_unique<CVelmoMain>();
  plan->AppendChain(new CPlanHeadlineItem(1, "Tag 1", 0, 1));
  const std::pair<const char*, double> rows[] = {{"C100100", 60},  {"E100120", 120}, {"E100130", 60}, {"F100200", 347},
                                                 {"0100001", 500}, {"0100002", 300}, {"X100001", 250}};
  for (const auto& [code, grams] : rows) {
    CFK key;
    if (code[0] == '0')
      key.SetParts('R', "01", code, nullptr);
    else
      key.SetParts('B', "LS", code, nullptr);
    auto* item = new CPlanFoodItem(key);
    item->m_dAmount = item->m_dPortion = grams;
    item->m_nNumber = 100;
    plan->AppendChain(item);
  }
  Store(clients_[1], *plan);
  ChooseInDialog(clients_[1]);
  Command(ID_FILE_OPEN);
  int lines = -1;
  std::string count;
  driver_.Expect(kShoppingListTemplate)
      .Screenshot(std::string(quillar_test::kArtifacts) + "/velmo/shopping_list_plan.png")
      .Then([&](HWND dialog) {
        lines = static_cast<int>(::SendMessage(::GetDlgItem(dialog, 4284), LB_GETCOUNT, 0, 0));
        char text[64] = {};
        ::SendMessage(::GetDlgItem(dialog, 4292), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        count = text;
        ::SendMessage(::GetDlgItem(dialog, 4289), BM_CLICK, 0, 0);
        ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        window::DoModal(dialog);
      });
  Command(3142);
  EXPECT_EQ(12, lines);
  EXPECT_EQ("Anzahl: 7 LM f\xFCr", count);
  // Barley of the plan and of the soup; the egg's two prepared forms as the raw egg; the pears of the plan
  // and of the compote; the X component's tomato, onion and carrot, its potato with the soup's.
  std::string copied = "<none>";
  if (OpenClipboard(0)) {
    if (const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT))) {
      copied = static_cast<const char*>(GlobalLock(block));
      GlobalUnlock(block);
    }
    CloseClipboard();
  }
  EXPECT_EQ(clients_[1].GetDisplayText().str() + "\r\n2\r\nEinkaufsliste (zusammengefasst) f\xFCr Plan " +
                clients_[1].GetDisplayText().str() +
                "  f\xFCr 1 Person\r\n\r\nLebensmittel\tMenge\r\n"
                "  Getreide und Getreideprodukte\t  \t\r\nGerste\t160\tg\r\n"
                "  Eier\t  \t\r\nH\xFChnerei, roh\t180\tg\r\n"
                "  Obst\t  \t\r\nBirne\t647\tg\r\n"
                "  Gem\xFCse\t  \t\r\nTomate, reif, Hybridsorte\t100\tg\r\nZwiebel, gro\xDF\t38\tg\r\n"
                "  Kartoffeln und Wurzelgem\xFCse\t  \t\r\nKartoffel, braunschalig, gro\xDF, roh\t450\tg\r\n"
                "M\xF6hre, orange\t63\tg\r\n",
            copied);
}

// The list's "Word" button hands the list to the shared recipe-list letter as letter 12: the letter shows the
// shopping list, not the plan and recipes an earlier export left in the Word folder.
TEST_F(PlanWordTest, TheListsWordButtonGoesOutAsTheShoppingListLetter) {
  Command(3128);  // an earlier export of the plan
  ASSERT_EQ("K1PLAN", LetterOf(recorder_->Starts()));
  recorder_->Forget();
  std::ofstream(word_ / "K1REZLI.TXT", std::ios::binary) << "0\r\n";
  driver_.Expect(kShoppingListTemplate).Then([](HWND dialog) {
    ::SendMessage(::GetDlgItem(dialog, 4290), BM_CLICK, 0, 0);
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    window::DoModal(dialog);
  });
  Command(3142);
  EXPECT_EQ("12", quillar_test::WordLetterNumber());
  const std::string started = recorder_->Starts();
  EXPECT_EQ("K1REZLI", LetterOf(started));
  const std::string text = MergedText(started);
  EXPECT_NE(std::string::npos, text.find("Ihre Einkaufsliste")) << text;
  EXPECT_NE(std::string::npos, text.find("347 g")) << text;
  for (const char* left : {"Die Rezepte zum Plan", "Bezeichnung", "Briefteil"})
    EXPECT_EQ(std::string::npos, text.find(left)) << left << "\n" << text;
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

// The session table refuses the plan's write: no export goes out that the database does not hold, the
// office program is not started, and the plan stays modified.
TEST_F(PlanWordTest, AFailedSaveStartsNothingAndKeepsThePlanModified) {
  ExecuteInTable(10100005, "CREATE TRIGGER refused BEFORE UPDATE ON data BEGIN SELECT RAISE(ABORT, 'x'); END");
  for (const UINT command : {3111u, 3153u, 3128u}) {
    fs::remove(word_ / "plan.exp");
    WritePrivateProfileString("working parameters", "word letter number", "0", KTGetLocalProfileFile());
    const std::size_t boxes = driver_.boxes().size();
    Doc().m_plan.Plan()->AppendChain(new CPlanHeadlineItem(1, "Neu", 0, 1));
    Doc().SetModifiedFlag(TRUE);
    Command(command);
    EXPECT_TRUE(Doc().IsModified()) << command;
    EXPECT_EQ("0", quillar_test::WordLetterNumber()) << command;
    EXPECT_FALSE(fs::exists(word_ / "plan.exp")) << command;
    ASSERT_LT(boxes, driver_.boxes().size()) << command;
    EXPECT_NE(std::string::npos, driver_.boxes().back().text.str().find("nicht gespeichert")) << command;
  }
  EXPECT_EQ("", recorder_->StartsSoFar());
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
    } else {
      // Word starts detached: unwaited for, it may run once this test's root is gone, fail, and bring up
      // its box in a later test.
      EXPECT_EQ("K1PLAN", LetterOf(recorder_->Starts())) << c.columns;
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
  EXPECT_EQ(0xFFFF, Doc().m_plan.Plan()->m_header.m_nValue2) << "a new plan's Word flags";
  Command(3161);
  char flags[32] = {};
  KTGetIniString(10159, flags, sizeof flags);
  EXPECT_STREQ("65", flags) << "kg written back";
  EXPECT_EQ(65, Doc().m_plan.Plan()->m_header.m_nValue2) << "and stored in the plan's header";
  EXPECT_EQ("11", quillar_test::WordLetterNumber()) << "the plan holds no recipe";
  EXPECT_EQ("K1PLAN", LetterOf(recorder_->Starts()));
}

}  // namespace velmo_test

namespace velmo_test {
namespace {

// Three recipes of demonstration foods, and a client's plan of 250 g of each for two persons.
class PlanRecipesTest : public PlanWordTest {
 protected:
  void SetUp() override {
    PlanWordTest::SetUp();
    ExecuteInTable(100003,
                   "INSERT INTO data(f1,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11) VALUES"
                   "('R','01','0','1','00001','Gerstensuppe',250,1000,4,'Deftig','Gerste waschen.\r\nKochen.'),"
                   "('R','01','0','1','00002','Birnenkompott',150,600,4,'','Birnen d\xC3\xBCnsten.'),"
                   "('R','01','0','1','00003','R\xC3\xBChrei',200,400,2,'Schnell','Eier verquirlen.')");
    ExecuteInTable(100004,
                   "INSERT INTO data(f1,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11,f12) VALUES"
                   "('R','01','0','1','00001',1,'B','LS','C','1','00100',200),"
                   "('R','01','0','1','00001',2,'B','LS','E','2','00220',100),"
                   "('R','01','0','1','00002',1,'B','LS','F','1','00200',600),"
                   "('R','01','0','1','00003',1,'B','LS','E','2','00220',300),"
                   "('R','01','0','1','00003',2,'B','LS','E','2','00200',100)");
    auto plan = std::make_unique<CVelmoMain>();
    plan->m_header.m_nValue1 = 2;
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
  }
  void TearDown() override {
    WritePrivateProfileString("general", "word version", "8", KTGetLocalProfileFile());
    PlanWordTest::TearDown();
  }
  static void WordVersion(const char* version) {
    WritePrivateProfileString("general", "word version", version, KTGetLocalProfileFile());
  }
  std::string Work(const std::string& name) const { return quillar_test::ReadWholeFile(word_ / name); }
};

}  // namespace

// Up to Word version 6 the recipe list holds the recipes' numbers from 0, and each number names its
// recipe document's work files; with Word flags 0x41 the recipes are scaled to the plan's two persons in
// layout 2. Every work file byte for byte; the recipe list letter (9) starts on K1REZLI.DOC.
TEST_F(PlanRecipesTest, ThreeRecipesGoOutWithTheirDocumentsScaledToThePlansPersons) {
  WordVersion("6");
  KTSetIniString(10159, "65");
  Command(3111);
  EXPECT_EQ("9", quillar_test::WordLetterNumber());
  const std::string started = recorder_->Starts();
  EXPECT_EQ("K1REZLI", LetterOf(started));
  // The letter names each recipe from its document's files.
  const std::string letter = MergedText(started);
  for (const char* shown : {"Die Rezepte zum Plan", "Gerstensuppe", "Birnenkompott", "R\xC3\xBChrei"})
    EXPECT_NE(std::string::npos, letter.find(shown)) << shown << "\n" << letter;
  EXPECT_EQ(std::string::npos, letter.find("Ihre Einkaufsliste")) << letter;
  EXPECT_EQ(2, Doc().m_plan.LastWordPersons());
  EXPECT_EQ(2, Doc().m_plan.LastWordLayout());
  std::vector<std::string> files = {"plan.exp", "plan.PEX", "plan.TXT", "K1REZLI.TXT"};
  for (const char* stem : {"0", "1", "2"})
    for (const char* extension : {".ING", ".NUT", ".NTL", ".INF", ".TXT"})
      files.push_back(stem + std::string(extension));
  const fs::path golden = fs::path(quillar_test::kFixtures) / "plan_word";
  for (const std::string& name : files) {
    const std::string made = Work(name);
    EXPECT_EQ(quillar_test::ReadWholeFile(golden / name), made) << name;
    if (quillar_test::ReadWholeFile(golden / name) == made) continue;
    const fs::path kept = fs::path(quillar_test::kArtifacts) / "plan_word" / name;
    fs::create_directories(kept.parent_path());
    std::ofstream(kept, std::ios::binary) << made;
  }
}

// Without bit 6 the recipes keep their own amounts (persons -1); the layout follows bits 0 and 1; later
// Word versions name the recipes, and their documents, by key.
TEST_F(PlanRecipesTest, TheWordFlagsChooseScalingAndLayoutAndTheVersionTheNames) {
  struct Case {
    const char* version;
    const char* flags;
    LONG persons, layout;
    const char* pex_line;
    const char *first, *lines;
  };
  const Case cases[] = {
      {"6", "0", -1, 1, "Plan f\xFCr 2 Personen, Rezepte werden original wie im Zutateneditor ausgegeben", "0",
       "0\r\n1\r\n2\r\n"},
      {"6", "66", 2, 3, "Plan f\xFCr 2 Personen, Rezepte werden f\xFCr die insgesamt ben\xF6tigte Menge umgerechnet",
       "0", "0\r\n1\r\n2\r\n"},
      {"8", "3", -1, 1, "Plan f\xFCr 2 Personen, Rezepte werden original wie im Zutateneditor ausgegeben",
       "R 01 0100001", "R 01 0100001\r\nR 01 0100002\r\nR 01 0100003\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.flags);
    WordVersion(c.version);
    KTSetIniString(10159, c.flags);
    recorder_->Forget();
    Command(3111);
    EXPECT_EQ("K1REZLI", LetterOf(recorder_->Starts()));
    EXPECT_EQ(c.persons, Doc().m_plan.LastWordPersons());
    EXPECT_EQ(c.layout, Doc().m_plan.LastWordLayout());
    EXPECT_EQ(c.lines, Work("K1REZLI.TXT"));
    EXPECT_NE(std::string::npos, Work("plan.PEX").find(c.pex_line)) << Work("plan.PEX");
    EXPECT_NE(std::string::npos, Work(std::string(c.first) + ".INF").find("Gerstensuppe"));
  }
}

// With pictures (3153) each recipe's stored picture goes beside the documents as its bitmap, without the
// picture's head; a recipe without one gets none.
TEST_F(PlanRecipesTest, WithPicturesEachRecipesPictureBecomesItsBitmap) {
  WordVersion("6");
  ExecuteInTable(100005,
                 "INSERT INTO data(f1,f2,f3,f4,f5,f6) VALUES('R','01','0','1','00002',"
                 "X'0102030405060708424D2A00FF7F')");
  for (const char* name : {"R0100001.BMP", "R0100002.BMP"}) fs::remove(word_ / name);
  Command(3153);
  EXPECT_EQ("9", quillar_test::WordLetterNumber());
  EXPECT_EQ("K1REZLI", LetterOf(recorder_->Starts()));
  EXPECT_EQ(std::string("BM*\0\xFF\x7F", 6), Work("R0100002.BMP"));
  EXPECT_FALSE(fs::exists(word_ / "R0100001.BMP"));
  EXPECT_FALSE(fs::exists(word_ / "R0100003.BMP"));
}

// A recipe of the plan whose document cannot be written (here: gone from the database) starts nothing: the
// letter would show an earlier export's files.
TEST_F(PlanRecipesTest, ARecipeWithoutItsDocumentStartsNothing) {
  WordVersion("6");
  ExecuteInTable(100003, "DELETE FROM data WHERE f5='00002'");
  Command(3111);
  EXPECT_NE("9", quillar_test::WordLetterNumber()) << "the letter is set just before its start";
  EXPECT_EQ("", recorder_->StartsSoFar());
  EXPECT_FALSE(fs::exists(word_ / "1.TXT"));
}

}  // namespace velmo_test

namespace velmo_test {
namespace {

using quillar_test::LastLine;
using quillar_test::LineOf;
using quillar_test::ReadDocument;
using quillar_test::ReadsAs;

// What a client reads of the letter a start was for: the finished document in the export folder, converted.
ReadDocument ReadBack(std::string started, const std::string& artifact) {
  if (!started.empty() && started.back() == '\n') started.pop_back();
  return quillar_test::ReadBack((fs::path(ExportFolder()) / started).string(), artifact);
}

// The client the letters address, named and with her address as the client data form stores them.
void NameTheClient(const CFK& key) {
  quillar_test::StoreTheClientsAddress(key, [](ClientDataRecord& record) {
    record.FirstName = "Erika";
    record.Surname = "Muster";
    record.FirstNameChanged = record.SurnameChanged = 1;
  });
}

// A week of seven days: Monday's breakfast of two grains and lunch of a third, and six empty days.
std::unique_ptr<CVelmoMain> AWeek() {
  auto plan = std::make_unique<CVelmoMain>();
  plan->AppendChain(new CPlanHeadlineItem(1, "Woche 1", 0, 7));
  plan->AppendChain(new CPlanHeadlineItem(2, "Montag", 0, 1));
  const auto food = [&](int number, double grams) {
    auto* item = new CPlanFoodItem(Food(number));
    item->m_dAmount = item->m_dPortion = grams;
    item->m_nNumber = 100;
    plan->AppendChain(item);
  };
  plan->AppendChain(new CPlanHeadlineItem(3,
                                          "Fr\xFChst\xFC"
                                          "ck",
                                          0, 0));
  food(1, 60);
  food(2, 60);
  plan->AppendChain(new CPlanHeadlineItem(3, "Mittagessen", 0, 0));
  food(3, 120);
  for (const char* day : {"Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"})
    plan->AppendChain(new CPlanHeadlineItem(2, day, 0, 1));
  return plan;
}

class PlanLetterTest : public PlanWordTest {
 protected:
  void SetUp() override {
    PlanWordTest::SetUp();
    if (const std::string missing = quillar_test::MissingOfficeTools(); !missing.empty())
      GTEST_SKIP() << "not installed: " << missing;
    // The food table's search tables, from which the shopping list names what is bought.
    ASSERT_EQ(0, Brunok_SerClearDatabase(1, nullptr));
    ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
    NameTheClient(clients_[1]);
    Store(clients_[1], *AWeek());
    ChooseInDialog(clients_[1]);
    Command(ID_FILE_OPEN);
  }
};

}  // namespace

// "Plan ohne Rezepte nach Word" as the client reads it: every level and food under its name with its count,
// amount and each nutrient in a column of its own, the empty days a line each, all on one page; in the
// nutrients' units in the columns' heads, or, as the grid shows them in their own units, beside each value.
TEST_F(PlanLetterTest, ThePlanLetterShowsEachLevelAndFoodWithItsNutrientsInColumns) {
  struct Case {
    int same_units;
    std::vector<std::vector<std::string>> rows;
  };
  const std::string breakfast =
      "Fr\xC3\xBChst\xC3\xBC"
      "ck";
  const Case cases[] = {
      {1,
       {{"Woche 1", "7 Tage", "240,0 g", "803,5", "10,6", "143,1", "27,6", "32,0"},
        {"Montag", "240,0 g", "803,5", "10,6", "143,1", "27,6", "32,0"},
        {breakfast, "120,0 g", "386,2", "4,1", "69,0", "14,4", "18,2"},
        {"Gerste", "1", "60,0 g", "189,3", "0,8", "36,8", "6,6", "9,4"},
        {"Quinoa", "1", "60,0 g", "196,9", "3,3", "32,2", "7,9", "8,8"},
        {"Mittagessen", "120,0 g", "417,3", "6,5", "74,1", "13,2", "13,8"},
        {"Perlhirse", "1", "120,0 g", "417,3", "6,5", "74,1", "13,2", "13,8"}}},
      {0,
       {{"Woche 1", "7 Tage", "240 g", "804 kcal", "10,6 g", "143 g", "27,6 g", "32 g"},
        {breakfast, "120 g", "386 kcal", "4,08 g", "69 g", "14,4 g", "18,2 g"},
        {"Gerste", "1", "60 g", "189 kcal", "0,78 g", "36,8 g", "6,56 g", "9,38 g"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.same_units);
    Doc().m_plan.Grid().m_bSameUnits = c.same_units;
    recorder_->Forget();
    Command(3128);
    const ReadDocument letter = ReadBack(recorder_->Starts(), c.same_units ? "K1PLAN" : "K1PLAN-Einheiten");
    EXPECT_EQ(1, letter.pages) << letter.text;
    EXPECT_TRUE(
        ReadsAs(LineOf(letter.text, "Bezeichnung"), {"Anzahl", "Menge", "Energie", "Fett", "KH", "Prot.", "Ballast"}))
        << letter.text;
    for (const std::vector<std::string>& row : c.rows)
      EXPECT_TRUE(ReadsAs(LineOf(letter.text, row[0]), row)) << row[0] << "\n" << letter.text;
    // An empty day is its name alone, no count repeated in its place.
    for (const char* day : {"Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"}) {
      const std::string line = LineOf(letter.text, day);
      EXPECT_EQ(day, line.substr(std::min(line.size(), line.find_first_not_of(' ')))) << letter.text;
    }
    EXPECT_EQ(std::string::npos, letter.text.find("\xC2\xAB")) << letter.text;
  }
}

// The plan letter and the shopping list's letter address the plan's client: name, street, postcode and town
// above the letter, the salutation by name.
TEST_F(PlanLetterTest, ThePlanAndShoppingListLettersAddressThePlansClient) {
  Command(3128);
  const ReadDocument plan = ReadBack(recorder_->Starts(), "K1PLAN-Anschrift");
  recorder_->Forget();
  // The list to the office program, in its groups, and once more with the foods' keys: the work file the
  // letter reads, each time byte for byte.
  std::string grouped, keyed;
  driver_.Expect(kShoppingListTemplate).Then([&](HWND dialog) {
    ::SendMessage(::GetDlgItem(dialog, kShopWord), BM_CLICK, 0, 0);
    grouped = quillar_test::ReadWholeFile(word_ / "SHOPLIST.TXT");
    ::SendMessage(::GetDlgItem(dialog, kShopShowKeys), BM_CLICK, 0, 0);
    ::SendMessage(::GetDlgItem(dialog, kShopWord), BM_CLICK, 0, 0);
    keyed = quillar_test::ReadWholeFile(word_ / "SHOPLIST.TXT");
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    window::DoModal(dialog);
  });
  Command(3142);
  EXPECT_EQ("12", quillar_test::WordLetterNumber());
  const fs::path golden = fs::path(quillar_test::kFixtures) / "plan_word";
  for (const auto& [name, made] : {std::pair{"SHOPLIST.TXT", grouped}, {"SHOPLIST_KEYS.TXT", keyed}}) {
    EXPECT_EQ(quillar_test::ReadWholeFile(golden / name), made) << name;
    if (quillar_test::ReadWholeFile(golden / name) != made)
      std::ofstream(fs::path(quillar_test::kArtifacts) / "letters" / name, std::ios::binary) << made;
  }
  const std::string started = recorder_->Starts();
  const ReadDocument list = ReadBack(started.substr(0, started.find('\n')), "K1REZLI-Einkaufsliste");
  for (const ReadDocument* letter : {&plan, &list}) {
    for (const char* shown : {"Erika Muster\n", "Lindenallee 7\n", "50667 K\xC3\xB6ln\n", "Sehr geehrte Frau Muster,"})
      EXPECT_NE(std::string::npos, letter->text.find(shown)) << shown << "\n" << letter->text;
    EXPECT_EQ(std::string::npos, letter->text.find("\xC2\xAB")) << letter->text;
  }
  EXPECT_NE(std::string::npos, plan.text.find("Ern\xC3\xA4hrungsplan f\xC3\xBCr Frau Erika Muster")) << plan.text;
  EXPECT_NE(std::string::npos, list.text.find("Ihre Einkaufsliste")) << list.text;
  EXPECT_NE("", LineOf(list.text, "Getreide und Getreideprodukte")) << "the group on one line\n" << list.text;
  for (const auto& [food, amount] : {std::pair{"Gerste", "60 g"}, {"Quinoa", "60 g"}, {"Perlhirse", "120 g"}})
    EXPECT_TRUE(ReadsAs(LineOf(list.text, food), {food, amount})) << food << "\n" << list.text;
}

// The practice's owner data make the letterhead, the sender line, the date's place and the signature; where
// the practice has entered none, the demonstration letterhead stands.
TEST_F(PlanLetterTest, ThePlanLetterCarriesThePracticesLetterhead) {
  struct Case {
    bool owner_data;
    std::vector<std::string> shown, absent;
  };
  const Case cases[] = {
      {true,
       {"Praxis am Rhein\n", "Dr. Anna Berg\n", "Rheinufer 3 \xC2\xB7 53111 Bonn\n",
        "Praxis am Rhein \xC2\xB7 Rheinufer 3 \xC2\xB7 53111 Bonn\n", "Bonn, den "},
       {"Musterstra\xC3\x9F"
        "e",
        "Musterstadt", "Ern\xC3\xA4hrungsberatung Muster", "01234"}},
      {false,
       {"Ern\xC3\xA4hrungsberatung Muster\n",
        "Musterstra\xC3\x9F"
        "e 1 \xC2\xB7 12345 Musterstadt\n",
        "Telefon 01234 567890", "Musterstadt, den ", "Ihre Ern\xC3\xA4hrungsberatung Muster\n"},
       {"Praxis am Rhein", "Bonn"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner_data);
    if (c.owner_data)
      quillar_test::EnterOwnerData();
    else
      WritePrivateProfileString("owner data", nullptr, nullptr, KTGetLocalProfileFile());
    recorder_->Forget();
    Command(3128);
    const ReadDocument letter = ReadBack(recorder_->Starts(), c.owner_data ? "K1PLAN-Praxis" : "K1PLAN-Demonstration");
    for (const std::string& shown : c.shown)
      EXPECT_NE(std::string::npos, letter.text.find(shown)) << shown << "\n" << letter.text;
    for (const std::string& absent : c.absent)
      EXPECT_EQ(std::string::npos, letter.text.find(absent)) << absent << "\n" << letter.text;
    EXPECT_EQ(c.owner_data ? "Dr. Anna Berg" : "Ihre Ern\xC3\xA4hrungsberatung Muster", LastLine(letter.text))
        << "the signature";
  }
}

// "Plan mit Rezepten nach Word" as the client reads it: the plan's rows with their nutrients, then the list of
// its recipes, each named from its own document, addressed to the plan's client.
TEST_F(PlanRecipesTest, ThePlanLetterWithRecipesShowsThePlanAndEachRecipe) {
  if (const std::string missing = quillar_test::MissingOfficeTools(); !missing.empty())
    GTEST_SKIP() << "not installed: " << missing;
  NameTheClient(clients_[1]);
  Command(3111);
  EXPECT_EQ("9", quillar_test::WordLetterNumber());
  const ReadDocument letter = ReadBack(recorder_->Starts(), "K1REZLI-Rezepte");
  const std::vector<std::vector<std::string>> rows = {
      {"Tag 1", "750,0 g", "739,5", "38,9", "50,9", "44,8", "19,0"},
      {"Gerstensuppe", "1", "250,0 g", "201,8", "4,1", "30,6", "8,9", "7,8"},
      {"Birnenkompott", "1", "250,0 g", "93,7", "0,7", "20,2", "0,9", "11,2"},
      {"R\xC3\xBChrei", "1", "250,0 g", "444,0", "34,2", "35,0"},
  };
  for (const std::vector<std::string>& row : rows)
    EXPECT_TRUE(ReadsAs(LineOf(letter.text, row[0]), row)) << row[0] << "\n" << letter.text;
  const std::size_t recipes = letter.text.find("Die Rezepte zum Plan");
  ASSERT_NE(std::string::npos, recipes) << letter.text;
  const std::string list = letter.text.substr(recipes);
  const std::vector<std::vector<std::string>> listed = {{"1", "Gerstensuppe", "250 g", "1,00 kg", "4"},
                                                        {"2", "Birnenkompott", "150 g", "600 g", "4"},
                                                        {"3", "R\xC3\xBChrei", "200 g", "400 g", "2"}};
  for (const std::vector<std::string>& row : listed)
    EXPECT_TRUE(ReadsAs(LineOf(list, row[0]), row)) << row[1] << "\n" << list;
  for (const char* shown : {"Erika Muster\n", "Lindenallee 7\n", "50667 K\xC3\xB6ln\n", "Sehr geehrte Frau Muster,"})
    EXPECT_NE(std::string::npos, letter.text.find(shown)) << shown << "\n" << letter.text;
  EXPECT_EQ(std::string::npos, letter.text.find("\xC2\xAB")) << letter.text;
}

// Scaled to the plan's two persons, each recipe's figures tell what the plan uses of it: the portion of
// the plan, the amount needed and the persons, the recipe's own count of them beside them, in words.
TEST_F(PlanRecipesTest, TheRecipesScaledToThePlanReadAsPortionAmountAndPersons) {
  if (const std::string missing = quillar_test::MissingOfficeTools(); !missing.empty())
    GTEST_SKIP() << "not installed: " << missing;
  KTSetIniString(10159, "64");
  Command(3111);
  const ReadDocument letter = ReadBack(recorder_->Starts(), "K1REZLI-umgerechnet");
  const std::size_t recipes = letter.text.find("Die Rezepte zum Plan");
  ASSERT_NE(std::string::npos, recipes) << letter.text;
  const std::string list = letter.text.substr(recipes);
  for (const auto& [number, recipe] : {std::pair{"1", "Gerstensuppe"}, {"2", "Birnenkompott"}, {"3", "R\xC3\xBChrei"}})
    EXPECT_TRUE(ReadsAs(LineOf(list, number), {number, recipe, "250 g", "250 g", "2 (laut Rezept 1)"}))
        << recipe << "\n"
        << list;
  for (const char* garbled : {"ben\xC3\xB6tigte", "~"})
    EXPECT_EQ(std::string::npos, list.find(garbled)) << garbled << "\n" << list;
}

// A food the plan window inserted by its key has no portion of its own: the grams typed into its amount are
// what the letter shows, though its count of portions keeps two decimals (250 g of 60 g portions, 4,17).
class TypedAmountLetterTest : public PlanInputTest {
 protected:
  void SetUp() override {
    PlanInputTest::SetUp();
    if (const std::string missing = quillar_test::MissingOfficeTools(); !missing.empty())
      GTEST_SKIP() << "not installed: " << missing;
    recorder_ = std::make_unique<quillar_test::OfficeRecorder>();
    NameTheClient(clients_[1]);
    auto plan = std::make_unique<CVelmoMain>();
    plan->AppendChain(new CPlanHeadlineItem(1, "Tag 1", 0, 1));
    auto* inserted = new CPlanFoodItem(Food(1));  // as the insert by key leaves it
    inserted->m_dPortion = inserted->m_dAmount = 0;
    inserted->m_nNumber = 0;
    plan->AppendChain(inserted);
    Store(clients_[1], *plan);
    ChooseInDialog(clients_[1]);
    Command(ID_FILE_OPEN);
  }
  std::unique_ptr<quillar_test::OfficeRecorder> recorder_;
};

TEST_F(TypedAmountLetterTest, TheGramsTypedAreTheGramsThePlanLetterShows) {
  ASSERT_EQ(0, FoodAt(1).m_dPortion);
  Go(6, 1);
  Type("250");
  Key(VK_RETURN);
  EXPECT_EQ(250, FoodAt(1).m_dAmount);
  EXPECT_EQ(417, FoodAt(1).m_nNumber);
  Command(3128);
  const ReadDocument letter = ReadBack(recorder_->Starts(), "K1PLAN-Menge");
  EXPECT_TRUE(ReadsAs(LineOf(letter.text, "Gerste"), {"Gerste", "4,17", "250,0 g"})) << letter.text;
  // Opened again, the plan holds what was typed.
  ChooseInDialog(clients_[1]);
  Command(ID_FILE_OPEN);
  EXPECT_EQ(250, FoodAt(1).m_dAmount);
}

}  // namespace velmo_test
