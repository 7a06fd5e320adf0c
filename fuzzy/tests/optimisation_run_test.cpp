/*
 * Checks the run that writes the planner's input files and starts the planner, and the helpers
 * that form its switches, commands and error codes. The PlannerRun fixture sets up a database with
 * one client, two eaten foods, the calculation modules and a test script and program as the
 * planner. A test changes one of these, calls the run with a common block, and then looks at the
 * returned code, the files in the :OPT: folder, the message boxes and the status texts.
 * QUILWAIT.TXT is the semaphore: the interactive start creates it and the planner's script removes
 * it.
 */
#include "run/optimisation_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/engine.h"
#include "brunok/planner.h"
#include "brunok/plans.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "common/arrays/chunk_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/plan/plan_header.h"
#include "common/plan/plan_items.h"
#include "common/plan/velmo_main.h"
#include "demonstration_modules.h"
#include "diet/module_set.h"
#include "diet/selection_record.h"
#include "framework/archive.h"
#include "framework/cstring.h"
#include "framework/file.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "win/process.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace fs = std::filesystem;

namespace {

// With 1 the run shows no boxes and no status texts and waits for the planner itself. The setting
// outlasts a test, so it has to be put back to 0.
constexpr LONG kHeadlessSetting = 10181;
constexpr LONG kLpSetting = 10170;
constexpr WPARAM kStatusText = 200;

// A file that is missing reads as an empty string, not as an error.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A started process's command line once it shows the given text: the start returns before the exec is
// done, and until then the child still carries this program's command line.
std::string CommandLineShowing(LONG process, const std::string& text) {
  // After ten seconds the last line read is returned as it is, so a start that went wrong fails
  // the caller's check and does not hang the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string line = Read("/proc/" + std::to_string(process) + "/cmdline");
  while (line.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    line = Read("/proc/" + std::to_string(process) + "/cmdline");
  }
  return line;
}

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

fs::path Opt(const char* name) {
  char buffer[261] = {};
  return fs::path(KTGetAliasPath(":OPT:", buffer)) / name;
}

std::string TrueName(const char* alias_path) {
  char path[261] = {};
  Zentor_Make_True_Filename(alias_path, path);
  return path;
}

// Static because the frame window's callback and the tests share it. It therefore keeps its texts
// from one test to the next until it is cleared.
std::vector<std::string>& StatusTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// A client with a session of seven days whose protocol holds two foods of the demonstration table.
class PlannerRun : public ::testing::Test {
 protected:
  // The database has to be open before the tables are made, and the tables before the client. A
  // failed ASSERT ends SetUp and skips the test, but TearDown still runs, which is why block_ and
  // frame_ start as null.
  void SetUp() override {
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, BrunokCreateMissingTables());
    ASSERT_EQ(1, BrunokInstallTemplates());
    ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
    key_.SetParts('C', "A0", nullptr, nullptr);
    ASSERT_EQ(1, BrunokNewClient(&key_, 1));
    ClientDataRecord record;
    record.Surname = "Muster";
    record.SurnameChanged = 1;
    // Each value is set together with its Changed mark; the later tests write their changes to the
    // client in the same way.
    record.PlanningDays = 7;
    record.PlanningDaysChanged = 1;
    record.Persons = 1;
    record.PersonsChanged = 1;
    morvax_test::SetDemonstrationPerson(record);
    ASSERT_EQ(1, BrunokClientPutData(&key_, &record, 3));
    morvax_test::InstallDemonstrationModules();
    Eat({{"C100100", 100}, {"C100200", 50}});
    // The script and the program take the planner's place in the folder, and ESSER.BO.fixture is
    // the result they deliver as ESSER.BO.
    for (const char* name : {"VM_BAT.BAT", "Tarvolin", "ESSER.BO.fixture"}) Install(name, name);
    StatusTexts().clear();
    // The run reports its progress to the main frame window. This one copies each status text at
    // once, since the pointer in lparam is only good while the message is handled.
    frame_ = window::CreateWindowModel({"Frame", "Haupt", 0, 0, WS_VISIBLE, {}},
                                       [](HWND, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
                                         if (message == WM_USER && wparam == kStatusText)
                                           StatusTexts().push_back(reinterpret_cast<const char*>(lparam));
                                         return 0;
                                       });
    KASetMainFrameWnd(frame_);
  }
  void TearDown() override {
    // The main frame is unset before its window is destroyed, so no status text can go to a dead
    // window. The database is closed last, in the reverse order of SetUp.
    KASetMainFrameWnd(0);
    DestroyWindow(frame_);
    BrunokDeleteCommonBlock(block_);
    KTSetIniInteger(kHeadlessSetting, 0);
    morvax::FreeModuleSet();
    BrunokShutdown();
    KLBDEExit();
  }

  void Eat(const std::vector<std::pair<const char*, double>>& foods) {
    CPointerArray rows;
    // Sized in full at the start, because rows keeps pointers into it: a vector that grew would
    // move its elements and leave those pointers dangling.
    std::vector<OrderedVerzehrDatenSatz> kept(foods.size());
    for (std::size_t i = 0; i < foods.size(); ++i) {
      kept[i].Row.Key.SetParts('B', "LS", foods[i].first, nullptr);
      kept[i].Row.Amount = foods[i].second;
      // The order counts from 1, so the first food gets 1 and the second 2.
      kept[i].Order = static_cast<LONG>(i + 1);
      rows.Add(&kept[i]);
    }
    ASSERT_EQ(1, BrunokWriteVerzehr(&key_, &rows));
  }

  static void Install(const char* fixture, const char* name) {
    const fs::path target = Opt(name);
    fs::copy_file(fs::path(quillar_test::kFixtures) / "planner" / fixture, target,
                  fs::copy_options::overwrite_existing);
    // The script has to be executable for its owner, or the start would fail for a reason the test
    // does not mean.
    fs::permissions(target, fs::perms::owner_all);
  }

  // Replaces the fixture's block, so a pointer to the earlier one is no longer valid after this
  // call. A test that has changed the client's data calls it to get a block made from the new
  // data.
  CommonBlock* NewBlock() {
    BrunokDeleteCommonBlock(block_);
    block_ = BrunokGetCommonBlock(&key_);
    return block_;
  }

  // Uses the current block, or makes one if there is none, and releases the eater profile whatever
  // the code was. Tests that want to look at the profile call KZAufrufOptModul themselves and have
  // to release it.
  LONG Run(LONG analysis = 0, LONG plan_flag = 0) {
    CKDEsserHolder* holder = nullptr;
    const LONG code = KZAufrufOptModul(0, block_ ? block_ : NewBlock(), plan_flag, analysis, &holder, 0);
    KDFuzzyDietFileRemEsser(&holder);
    return code;
  }

  // The client's key as the forms show it.
  std::string Prefix() const { return "Klient: C A0 " + key_.GetIdentTrimmed().TrimRight().str() + " 0001: "; }

  CFK key_;
  CommonBlock* block_ = nullptr;
  HWND frame_ = 0;
  // Collects the boxes of a test. A test that checks several cases puts a local sink over it, so
  // that each case starts with no boxes; what arrives outside those scopes still lands here.
  win::RecordingSink boxes_;
  win::ScopedInteractionSink scoped_{boxes_};
};

}  // namespace

TEST_F(PlannerRun, TheInteractiveStartReturnsAtOnceWithThePlannerRunningUntilItsScriptEnds) {
  // With this file in the folder the script keeps running until the file go appears. That gives
  // the checks in between a planner that is certainly still at work.
  std::ofstream(Opt("hold")) << "";
  // A result with other contents, so that its removal before the start can be seen and it cannot
  // pass for the new one.
  std::ofstream(Opt("ESSER.BO")) << "alt";
  ASSERT_EQ(0, Run());
  const LONG planner = block_->plannerProcess;
  ASSERT_GT(planner, 0);
  EXPECT_NE(std::string::npos, CommandLineShowing(planner, "VM_BAT.BAT").find("VM_BAT.BAT"));
  EXPECT_TRUE(fs::exists(Opt("QUILWAIT.TXT"))) << "the semaphore stands while the planner runs";
  EXPECT_FALSE(fs::exists(Opt("ESSER.BO"))) << "an earlier result goes before the start";
  std::ofstream(Opt("go")) << "";
  // The semaphore and the result are checked only after the script has ended, because the script
  // is what removes the one and delivers the other.
  EXPECT_EQ(1, win::WaitForChild(planner, 10000));
  EXPECT_FALSE(fs::exists(Opt("QUILWAIT.TXT")));
  EXPECT_EQ(Read(Opt("ESSER.BO.fixture")), Read(Opt("ESSER.BO")));
  const std::string folder = Opt("").parent_path().string();
  const std::string food_table = TrueName(":BLSSTAMM:BLSDAT.DBF");
  // The script receives the drive and the folder as separate words before the switches and the
  // food table. A path without a drive letter gives an empty first word, and the script passes
  // only the rest on to the planner.
  EXPECT_EQ((std::vector<std::string>{"", TrueName(":OPT:VM_BAT.BAT").substr(0, TrueName(":OPT:VM_BAT.BAT").rfind('/')),
                                      "-b", food_table}),
            Lines(Opt("batch-arguments.txt")));
  EXPECT_EQ((std::vector<std::string>{"-b", food_table}), Lines(Opt("planner-arguments.txt")));
  // One text comes before each file and one before the wait, so this list also fixes the order of
  // the steps: plan, menu, eater profile, planner.
  const std::string prefix = Prefix();
  EXPECT_EQ((std::vector<std::string>{prefix + "Generierung der Datei " + TrueName(":OPT:MENPLAN.MPL"),
                                      prefix + "Generierung der Datei " + TrueName(":OPT:MENU.MEN"),
                                      prefix + "Generierung der Datei " + TrueName(":OPT:ESSER.ESS"),
                                      prefix + "Berechnungsmodul arbeitet. Bitte Warten..."}),
            StatusTexts());
  EXPECT_TRUE(boxes_.boxes().empty());
  EXPECT_TRUE(fs::exists(Opt("MENPLAN.MPL")));
  EXPECT_TRUE(fs::exists(Opt("MENU.MEN")));
}

TEST_F(PlannerRun, TheEaterProfileOfTheSessionsPersonGoesToThePlannerAndStaysInTheHolder) {
  // Headless the run returns only after the planner has ended, so ESSER.BO can be checked straight
  // after the call.
  KTSetIniInteger(kHeadlessSetting, 1);
  CKDEsserHolder* holder = nullptr;
  ASSERT_EQ(0, KZAufrufOptModul(0, NewBlock(), 0, 1, &holder, 0));
  ASSERT_NE(nullptr, holder);
  ASSERT_NE(nullptr, holder->m_esser);
  EXPECT_EQ(20000, holder->m_esser->m_group) << "the empty selection is the first group's";
  KDFuzzyDietFileRemEsser(&holder);
  // Compared byte for byte with a recorded file, so any change in the profile's written form shows
  // up here.
  EXPECT_EQ(Read(fs::path(quillar_test::kFixtures) / "esser" / "ESSER.ESS"), Read(Opt("ESSER.ESS")));
  EXPECT_TRUE(fs::exists(Opt("ESSER.BO")));
}

// A stored selection whose group no module has gives no profile: the run repairs it once (the first group
// the person is offered, the modifiers that still exist), stores it in the session and the block, and goes on.
TEST_F(PlannerRun, ASelectionOfAnUnknownGroupIsRepairedStoredAndTheRunGoesOn) {
  KTSetIniInteger(kHeadlessSetting, 1);
  CByteBuffer record;
  // 77777 stands where the group belongs and 55555 where a modifier does. Neither is known to the
  // installed modules, so the repair has to replace the first and drop the second.
  ASSERT_TRUE(selection::Write({{77777, nullptr, 0}, {55555, nullptr, 0}}, record));
  ClientDataRecord stored;
  stored.Diet = record.EncodeText().get();
  stored.DietChanged = 1;
  ASSERT_EQ(1, BrunokClientPutData(&key_, &stored, 2));
  CKDEsserHolder* holder = nullptr;
  ASSERT_EQ(0, KZAufrufOptModul(0, NewBlock(), 0, 1, &holder, 0));
  ASSERT_NE(nullptr, holder);
  ASSERT_NE(nullptr, holder->m_esser);
  EXPECT_EQ(20000, holder->m_esser->m_group);
  KDFuzzyDietFileRemEsser(&holder);
  // Read back from the database and not from the block, which proves that the repaired selection
  // was stored.
  ClientDataRecord after;
  ASSERT_EQ(1, BrunokClientGetData(&key_, &after));
  EXPECT_EQ(20000, KDFuzzyGetGroupCode(after.Diet));
  EXPECT_EQ(after.Diet, block_->diet) << "the block carries the repaired selection";
  EXPECT_TRUE(fs::exists(Opt("ESSER.ESS")));
  KTSetIniInteger(kHeadlessSetting, 0);
}

// A refused profile that the selection's repair cannot mend ends the run: recorded, named in the box, and
// no planner started on a profile of an earlier run. The repair's questions are answered No.
TEST_F(PlannerRun, ARefusedEaterProfileIsRecordedAndEndsTheRunBeforeThePlanner) {
  struct Case {
    const char* what;
    SHORT age_months;
    bool modules;
    bool writable;
  };
  // Each case stops the profile in another way: no module to calculate it, a person the group
  // refuses, and a target that cannot be written. All three must end with the same code.
  const Case cases[] = {
      {"no calculation module in :GMO:", 35 * 12, false, true},
      {"an infant the first group does not take", 6, true, true},
      {"ESSER.ESS cannot be written", 35 * 12, true, false},
  };
  for (const Case& c : cases) {
    ClientDataRecord record;
    morvax_test::SetDemonstrationPerson(record, c.age_months);
    ASSERT_EQ(1, BrunokClientPutData(&key_, &record, 3));
    fs::remove_all(morvax_test::ModuleFolder());
    if (c.modules) morvax_test::InstallDemonstrationModules();
    fs::remove_all(Opt("ESSER.ESS"));
    // A folder with the file's name makes writing the file impossible.
    if (!c.writable) fs::create_directories(Opt("ESSER.ESS"));
    // Traces of an earlier case are removed, so the checks below speak about this run alone.
    for (const char* name : {"planner-arguments.txt", "batch-arguments.txt", "QUILWAIT.TXT"}) fs::remove(Opt(name));
    // Modules already loaded would still answer after their folder was emptied, so they are freed
    // as well.
    morvax::FreeModuleSet();
    StatusTexts().clear();
    win::RecordingSink boxes;
    boxes.AnswerBox("Korrigieren?", IDNO);
    const win::ScopedInteractionSink scope(boxes);
    NewBlock();
    EXPECT_EQ(84000121, Run()) << c.what;
    ASSERT_FALSE(boxes.boxes().empty()) << c.what;
    // Every box but the last must be a question of the repair. Writing i + 1 < size avoids size()
    // - 1, which would wrap round to a huge number for an empty list.
    for (size_t i = 0; i + 1 < boxes.boxes().size(); ++i)
      EXPECT_NE(std::string::npos, boxes.boxes()[i].text.str().find("Korrigieren?")) << c.what;
    EXPECT_EQ("Fehler bei Fuzzy Diet File (ESSER.ESS), Nr.: 84000121", boxes.boxes().back().text.str()) << c.what;
    EXPECT_STREQ("Fehler in Morvax.DLL::Optimierung1", KTGetLastErrTitle()) << c.what;
    EXPECT_NE(std::string::npos, std::string(KTGetLastErrText()).find(TrueName(":OPT:ESSER.ESS")))
        << c.what << ": " << KTGetLastErrText();
    ASSERT_FALSE(StatusTexts().empty());
    EXPECT_EQ(Prefix() + "Generierung der Datei " + TrueName(":OPT:ESSER.ESS"), StatusTexts().back()) << c.what;
    // In the writable cases no file may be there, since the profile was refused. In the third the
    // folder made above is still there.
    EXPECT_EQ(c.writable, !fs::exists(Opt("ESSER.ESS"))) << c.what;
    EXPECT_FALSE(fs::exists(Opt("QUILWAIT.TXT"))) << c.what;
    EXPECT_FALSE(fs::exists(Opt("batch-arguments.txt"))) << c.what << ": the planner was not started";
  }
}

TEST_F(PlannerRun, EachFailedStartIsReportedInWordsAndLeavesNoSemaphore) {
  struct Case {
    const char* batch;  // installed as VM_BAT.BAT; null: none
    LONG code;
    bool semaphore;
    const char* box;
  };
  // The first script starts and ends but leaves its semaphore behind, which the start itself
  // reports as success. Without a script the start fails, and the run has to take its semaphore
  // away again.
  const Case cases[] = {
      {"VM_BAT_KEEPS.BAT", 0, true, nullptr},
      {nullptr, 84001007, false, "Process Start Error (Tarvolin.exe), Nr.: 84001007"},
  };
  for (const Case& c : cases) {
    fs::remove(Opt("VM_BAT.BAT"));
    fs::remove(Opt("QUILWAIT.TXT"));
    if (c.batch) Install(c.batch, "VM_BAT.BAT");
    win::RecordingSink boxes;
    const win::ScopedInteractionSink scope(boxes);
    NewBlock();
    EXPECT_EQ(c.code, Run()) << c.code;
    if (c.batch) {
      // The script has to end before the semaphore is looked at. Only then does finding the file
      // mean that the script left it.
      EXPECT_EQ(1, win::WaitForChild(block_->plannerProcess, 10000));
    }
    EXPECT_EQ(c.semaphore, fs::exists(Opt("QUILWAIT.TXT"))) << c.code;
    ASSERT_EQ(c.box ? 1u : 0u, boxes.boxes().size()) << c.code;
    if (c.box) {
      EXPECT_EQ(c.box, boxes.boxes()[0].text.str());
    }
  }
}

// A planner that has ended before the start looks at it (as it may on a busy machine) still goes to the
// watch, which reaps it and sees the semaphore it left: the watch tells a failed planner from one running.
TEST_F(PlannerRun, APlannerThatEndedAtOnceStillGoesToTheWatch) {
  Install("VM_BAT_KEEPS.BAT", "VM_BAT.BAT");
  // Whether the planner ends before the start looks at it is a matter of timing, so the start is
  // repeated to meet both orders.
  for (int run = 0; run < 40; ++run) {
    SCOPED_TRACE(run);
    NewBlock();
    ASSERT_EQ(0, Run());
    const LONG planner = block_->plannerProcess;
    ASSERT_GT(planner, 0) << "the planner's process is the watch's";
    EXPECT_EQ(1, win::WaitForChild(planner, 10000));
    EXPECT_TRUE(fs::exists(Opt("QUILWAIT.TXT")));
  }
}

TEST_F(PlannerRun, AFailingStepEndsTheRunBeforeTheNextFile) {
  // A folder in the place of the first file makes that step fail. MENU.MEN is removed as well, so
  // finding it later would mean that the run went on.
  fs::create_directories(Opt("MENPLAN.MPL"));
  fs::remove(Opt("MENU.MEN"));
  EXPECT_EQ(99999999, Run());
  EXPECT_EQ((std::vector<std::string>{Prefix() + "Generierung der Datei " + TrueName(":OPT:MENPLAN.MPL")}),
            StatusTexts());
  EXPECT_FALSE(fs::exists(Opt("MENU.MEN")));
  EXPECT_FALSE(fs::exists(Opt("QUILWAIT.TXT")));
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_EQ("Fehler noch ohne Text, Nr.: 99999999", boxes_.boxes()[0].text.str());
}

TEST_F(PlannerRun, TheChecksAnswerInGermanQuietAndHeadlessWithoutABox) {
  ClientDataRecord record;
  struct Case {
    const char* surname;
    SHORT days;
    bool eats;
    LONG plan_flag;
    LONG code;
    const char* box;
  };
  // Two different mistakes share the code 84001012, so the box's text has to tell them apart. In
  // the third case surname and period are both missing, and with plan flag 1 the box asks for the
  // period.
  const Case cases[] = {
      {"", 7, true, 0, 84001012, "Geben Sie bitte im Formular 'Klientendaten' einen Namen f\xFCr den Klienten an."},
      {"Muster", 0, true, 0, 84001012,
       "Geben Sie bitte im Formular 'Klientendaten' einen Zeitraum f\xFCr die Optimierung an."},
      {"", 0, true, 1, 84001012,
       "Geben Sie bitte im Formular 'Klientendaten' einen Zeitraum f\xFCr die Optimierung an."},
      {"Muster", 7, false, 0, 84001003, "Das Verzehrsprotokoll ist leer und kann deshalb nicht optimiert werden."},
  };
  for (const Case& c : cases) {
    record.Surname = c.surname;
    record.SurnameChanged = 1;
    record.PlanningDays = c.days;
    record.PlanningDaysChanged = 1;
    ASSERT_EQ(1, BrunokClientPutData(&key_, &record, 3));
    // With an amount of 0 the row is still written, but the protocol counts as empty.
    Eat({{"C100100", c.eats ? 100.0 : 0.0}});
    // The code must be the same in all three ways; only the first may show a box.
    for (int way = 0; way < 3; ++way) {  // shown, quiet, headless
      win::RecordingSink boxes;
      const win::ScopedInteractionSink scope(boxes);
      KTSetIniInteger(kHeadlessSetting, way == 2 ? 1 : 0);
      // A spare4 of 1 makes the run quiet for this block alone, while the headless setting holds
      // for every run.
      NewBlock()->spare4 = way == 1 ? 1 : 0;
      block_->planMode = c.plan_flag;
      EXPECT_EQ(c.code, Run(0, c.plan_flag)) << c.box;
      ASSERT_EQ(way == 0 ? 1u : 0u, boxes.boxes().size()) << c.box << " " << way;
      if (way == 0) {
        EXPECT_EQ(c.box, boxes.boxes()[0].text.str());
        EXPECT_EQ("Fehler", boxes.boxes()[0].caption.str());
      }
    }
    KTSetIniInteger(kHeadlessSetting, 0);
  }
  // A well-formed key whose client was never created. Its block is held apart from block_, so the
  // test deletes it itself.
  const CFK missing("C A0 99999999 0001", 'C');
  CommonBlock* block = BrunokGetCommonBlock(&missing);
  CKDEsserHolder* holder = nullptr;
  EXPECT_EQ(84001008, KZAufrufOptModul(0, block, 0, 1, &holder, 0));
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_EQ("Der Klient wurde nicht gefunden, w\xE4hlen Sie bitte ein anderen.", boxes_.boxes()[0].text.str());
  BrunokDeleteCommonBlock(block);
  // Without a block there is nothing to run, and the answer is 0, not an error.
  EXPECT_EQ(0, KZAufrufOptModul(0, nullptr, 0, 1, &holder, 0));
}

// A plan whose only food the hand-off leaves out (a 'b' key) passes the checks but writes no entry: the
// run ends there instead of starting the planner on an empty menu.
TEST_F(PlannerRun, APlanWhoseFoodsAreAllLeftOutEndsTheRun) {
  CVelmoMain plan;
  auto* item = new CPlanFoodItem(CFK("C100100", 'b'));
  item->m_dAmount = 40;
  plan.AppendChain(item);
  CMemFile file;
  {
    // The inner scope ends the archive, and with it the archive's buffer is written out to the
    // memory file. Without that the bytes read next could be incomplete.
    CArchive ar(&file, CArchive::store);
    ar << static_cast<const CObject*>(&plan);
  }
  CChunkBuffer blocks;
  CMemFile bytes(file.Bytes());
  blocks.ReadFromFile(bytes);
  CPlanHeader header;
  // The plan goes to the database in two calls: the first takes the header with the client's key,
  // the second only the blocks and no key, so the order matters.
  ASSERT_NE(nullptr, KLClientDataPlanWriteToDB1(&header, &key_));
  ASSERT_EQ(1, KLClientDataPlanWriteToDB2(&blocks));
  // The block's plan mode and the plan flag given to Run are set alike, so the run takes its foods
  // from the stored plan and not from the protocol, which does hold foods.
  NewBlock()->planMode = 1;
  boxes_.AnswerBox("Noch keine Lebensmittel", IDOK);
  EXPECT_EQ(84001003, Run(0, 1));
  ASSERT_EQ(1u, boxes_.boxes().size()) << "the step's own message, no second box";
  EXPECT_EQ("Noch keine Lebensmittel mit einer Menge > 0 im Plan erfasst.", boxes_.boxes()[0].text.str());
  EXPECT_FALSE(fs::exists(Opt("QUILWAIT.TXT")));
  EXPECT_FALSE(fs::exists(Opt("MENPLAN.MPL"))) << "no later file";
}

TEST_F(PlannerRun, HeadlessThePlannerRunsDirectlyAndATimeOutEndsIt) {
  KTSetIniInteger(kHeadlessSetting, 1);
  ASSERT_EQ(0, Run(1));
  // The planner has already ended when the run returns, so no process is left for a watch.
  EXPECT_EQ(0, block_->plannerProcess);
  // The switches and the food table go straight to the program, without the drive and folder words
  // the script gets. Analysis gives -a where the other runs give -b.
  EXPECT_EQ((std::vector<std::string>{"-a", TrueName(":BLSSTAMM:BLSDAT.DBF")}), Lines(Opt("planner-arguments.txt")));
  EXPECT_TRUE(fs::exists(Opt("ESSER.BO")));
  EXPECT_FALSE(fs::exists(Opt("QUILWAIT.TXT"))) << "no semaphore headless";
  EXPECT_TRUE(StatusTexts().empty());

  // A program that outlasts the wait, so the run has to end it and answer with the time-out code.
  Install("Tarvolin_SLEEPS", "Tarvolin");
  NewBlock();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(84001005, Run(1));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(morvax::kHeadlessWaitMs));
  // With WNOHANG a child still running would give 0 and an ended one its process id. Only -1 with
  // ECHILD says that no child is left at all.
  EXPECT_EQ(-1, waitpid(-1, nullptr, WNOHANG)) << "the planner is ended and reaped";
  EXPECT_EQ(ECHILD, errno);
  // Gives a planner that survived the time-out a moment to write its result. The file must stay
  // away, and the result of the first run must be gone too.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(Opt("ESSER.BO")));
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST(PlannerSwitches, FollowTheOperatorCurveVariationAndRunKind) {
  struct Case {
    morvax::SwitchInputs in;
    std::vector<std::string> words;
  };
  // The value goes into both lp and sw3, so the operator alone decides which switch carries it: 5
  // gives -o and 6 gives -e.
  const auto with = [](bool lp, SHORT op, SHORT curve, double value, bool analysis, bool variation = false,
                       LONG count = 0) {
    morvax::SwitchInputs in;
    in.allow_lp = lp;
    in.op = op;
    in.curve = curve;
    in.lp = value;
    in.sw3 = value;
    in.analysis = analysis;
    in.variation = variation;
    in.variation_count = count;
    return in;
  };
  // The words come in a fixed order: operator, variation, curve, run kind. The value is written
  // with two decimals and kept between 0.10 and 99.90, so 150 becomes 99.90 and 7.126 becomes
  // 7.13. Curves 1 and 2 give -q and -p, 3 and 4 none. Without allow_lp the operator and curve
  // words fall away, but the variation stays, and a count of -3 becomes 0.
  const Case cases[] = {
      {with(true, 5, 0, 12.5, false), {"-o12.50", "-b"}},
      {with(true, 5, 0, 150, false), {"-o99.90", "-b"}},
      {with(true, 5, 0, 0, true), {"-o0.10", "-a"}},
      {with(true, 6, 1, 7.126, true), {"-e7.13", "-q", "-a"}},
      {with(true, 1, 2, 0, false), {"-j", "-p", "-b"}},
      {with(true, 2, 3, 0, false), {"-h", "-b"}},
      {with(true, 3, 4, 0, false), {"-n", "-b"}},
      {with(true, 4, 0, 0, false), {"-g", "-b"}},
      {with(true, 0, 1, 0, false), {"-q", "-b"}},
      {with(true, 7, 0, 0, false), {"-b"}},
      {with(false, 5, 1, 12.5, false), {"-b"}},
      {with(false, 0, 0, 0, true, true, -3), {"-v0", "-a"}},
      {with(true, 2, 2, 0, true, true, 4), {"-h", "-v4", "-p", "-a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.words, morvax::PlannerSwitches(c.in)) << c.in.op << " " << c.in.lp;

  // The drive and the folder are split into two words, C: and \PRG\OPT, while the working folder
  // keeps both together.
  const morvax::PlannerCommand batch =
      morvax::BatchCommand("C:\\PRG\\OPT\\VM_BAT.BAT", {"-o12.50", "-b"}, "C:\\PRG\\BLS\\BLSDAT.DBF");
  EXPECT_EQ("C:\\PRG\\OPT\\VM_BAT.BAT", batch.program);
  EXPECT_EQ((std::vector<std::string>{"C:", "\\PRG\\OPT", "-o12.50", "-b", "C:\\PRG\\BLS\\BLSDAT.DBF"}),
            batch.arguments);
  EXPECT_EQ("C:\\PRG\\OPT", batch.working_folder);
  // The direct command keeps the script's folder but puts the planner's program in place of the
  // script's name.
  const morvax::PlannerCommand direct = morvax::DirectCommand("/data/OPT/VM_BAT.BAT", {"-a"}, "/data/BLS/BLSDAT.DBF");
  EXPECT_EQ("/data/OPT/Tarvolin.exe", direct.program);
  EXPECT_EQ((std::vector<std::string>{"-a", "/data/BLS/BLSDAT.DBF"}), direct.arguments);
  EXPECT_EQ("/data/OPT", direct.working_folder);
  EXPECT_EQ((std::vector<std::string>{"", "/data/OPT", "-a", "/data/BLS/BLSDAT.DBF"}),
            morvax::BatchCommand("/data/OPT/VM_BAT.BAT", {"-a"}, "/data/BLS/BLSDAT.DBF").arguments);
}

TEST(PlannerRunCodes, ASingleRecipeOrFoodAsksAndYesEndsTheRun) {
  struct Case {
    LONG result;
    int answer;  // 0: no box
    LONG code;
  };
  // 0 lets the run go on. 11 and 14 become 14011 and 14014, 14000 plus the result. Only 2 and 5
  // ask first: No goes on with 0, and Yes ends the run with a code of its own.
  const Case cases[] = {
      {0, 0, 0},      {1, 0, 11402}, {3, 0, 84000113},     {4, 0, 84000114}, {11, 0, 14011},
      {14, 0, 14014}, {2, IDNO, 0},  {2, IDYES, 84000111}, {5, IDNO, 0},     {5, IDYES, 84000112},
  };
  for (const Case& c : cases) {
    win::RecordingSink boxes;
    const win::ScopedInteractionSink scope(boxes);
    // An answer is set even where no box is expected; the check for an empty list then shows that
    // nothing was asked.
    boxes.AnswerBox("Achtung!", c.answer ? c.answer : IDNO);
    boxes.AnswerBox("Die Hilfe", IDOK);
    EXPECT_EQ(c.code, morvax::ConsumptionResultCode(0, c.result)) << c.result;
    if (!c.answer) {
      EXPECT_TRUE(boxes.boxes().empty()) << c.result;
      continue;
    }
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ("Frage", boxes.boxes()[0].caption.str());
    // Found at position 0 means that the text begins with this sentence; what follows it is left
    // open.
    EXPECT_EQ(
        0u, boxes.boxes()[0].text.str().find(c.result == 2 ? "Achtung! Der Verzehr enth\xE4lt nur ein Rezept."
                                                           : "Achtung! Der Verzehr enth\xE4lt nur ein Lebensmittel."));
    EXPECT_TRUE(boxes.unexpected().empty());
  }
  KTSetIniInteger(kHeadlessSetting, 1);
  win::RecordingSink boxes;
  const win::ScopedInteractionSink scope(boxes);
  EXPECT_EQ(0, morvax::ConsumptionResultCode(0, 2)) << "headless nobody answers: the run goes on";
  EXPECT_TRUE(boxes.boxes().empty());
  // These tests have no fixture to put the setting back, so it is done here, or later tests would
  // run headless.
  KTSetIniInteger(kHeadlessSetting, 0);
}

TEST(PlannerRunCodes, EveryCodeReadsAsItsTextAndNumber) {
  struct Case {
    LONG code;
    const char* text;
  };
  // Codes without a text of their own, unknown and negative ones too, get the common text but keep
  // their number. The literal is split after \xDF because the following e is a hex digit and would
  // be read as part of the escape.
  const Case cases[] = {
      {0, "Kein Fehler, Nr.: 0"},
      {84001005, "Timeout (Tarvolin.exe), Nr.: 84001005"},
      {84001012,
       "Klientendaten ung\xFCltig (Alter, Geschlecht, Gr\xF6\xDF"
       "e und Gewicht), Nr.: 84001012"},
      {84000121, "Fehler bei Fuzzy Diet File (ESSER.ESS), Nr.: 84000121"},
      {89000121, "Ser in Bulk (Fehler beim Sichern), Nr.: 89000121"},
      {84000111, "Fehler noch ohne Text, Nr.: 84000111"},
      {12345, "Fehler noch ohne Text, Nr.: 12345"},
      {-7, "Fehler noch ohne Text, Nr.: -7"},
  };
  for (const Case& c : cases) {
    CString text;
    EXPECT_EQ(1, KZGetFError(c.code, &text));
    EXPECT_EQ(c.text, text.str());
  }
  // The text is optional: with a null pointer the call still answers 1.
  EXPECT_EQ(1, KZGetFError(1, nullptr));
}
