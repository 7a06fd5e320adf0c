// The batch analysis through the menu's codes with the real planner stand-in: the question, the bar's
// positions and texts, the cancel, the final message, the sessions chosen in the progress dialog, a
// planner that does not start or is killed; and the plot export's hand-over file.

#include "runs/batch_analysis.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../fuzzy/tests/demonstration_modules.h"
#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "brunok/planner.h"
#include "brunok/search_tables.h"
#include "brunok/sessions.h"
#include "forms_dialog_ids.h"
#include "forms_fixture.h"
#include "framework/host_path.h"
#include "gui_controls/dialog_driver.h"
#include "library/form_app.h"
#include "menu/client_sessions.h"
#include "menu/menu_dlg.h"
#include "morvax/morvax.h"
#include "planner_stand_in.h"
#include "progress/recording_presenter.h"
#include "records/recipe_recs.h"
#include "runs/planner_runs.h"
#include "saveno/saveno.h"
#include "test_paths.h"
#include "window/message_loop.h"

namespace {

namespace fs = std::filesystem;

// These codes travel as the WPARAM of a WM_USER message to the menu window: 122 asks a question
// and then runs all clients, 131 runs the chosen sessions without that question.
constexpr WPARAM KM_BATCH_ANALYSIS = 122;
constexpr WPARAM KM_BATCH_SELECTED = 131;

using planner_stand_in::Opt;

// Binary mode keeps the line ends as they are in the file, which the comparison with the golden
// text needs. A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The progress dialog: its window records the codes it is posted.
std::vector<CFK> g_chosen;
// The selection source installed in SetUp reads this handle and the list above when it is called,
// so a test may change both right up to sending the code.
HWND g_progress_dialog = 0;

// Runs the shell, the menu and a database of three clients around a planner that is a real child
// process. Time is split in two: the batch's timers follow a manual clock that moves only when a
// test advances it, while the child needs real time. RunToTheEnd brings the two together, and the
// recording bar keeps what the batch showed.
class BatchAnalysisTest : public ShellFormsTest {
 protected:
  void SetUp() override {
    ShellFormsTest::SetUp();
    // A fatal assertion inside a helper leaves only that helper; the wrapper makes SetUp stop as
    // well, instead of going on without a database.
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    ASSERT_EQ(0, Brunok_Init_BLSKURZ(0));
    InstallMenuDialog();
    InstallPlannerRuns();
    TheFormApp().InitInstance();
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(0, 0, 1400, 900));
    OpenMenu();
    menu_ = dynamic_cast<CMenuDlg*>(Forms().menu);
    ASSERT_NE(nullptr, menu_);
    // The category uses the same type C and provider A0 as the client keys made below, so it is
    // inserted before them.
    CProviderRec category(1);
    category.FKType = "C";
    category.FKProvider = "A0";
    category.ProviderName = "Praxis";
    ASSERT_TRUE(category.Insert());
    // Two analysable clients with three sessions; the third client's sessions hold one entry each.
    a1_ = NewClient("Muster", {{"C100100", 100}, {"C100200", 50}});
    a2_ = NextSession(a1_, {{"C100300", 80}, {"C100400", 120}});
    b1_ = NewClient("Beispiel", {{"C100100", 60}, {"C100300", 90}, {"C100400", 20}});
    const CFK c1 = NewClient("Einzeln", {{"C100200", 70}});
    NextSession(c1, {{"C100100", 40}});
    planner_stand_in::Install();
    g_chosen.clear();
    SetBatchSelectionSource({[] { return g_progress_dialog; }, [] { return g_chosen; }});
    // The previous clock is kept because the manual one is a member of the fixture: TearDown must
    // put the old one back before this one is destroyed.
    previous_clock_ = window::SetClock(&clock_);
    // Opening the shell may already have moved the bar; clearing the three lists lets the tests
    // count from the batch's first step.
    bar_.positions.clear();
    bar_.texts.clear();
    bar_.events.clear();
  }
  void TearDown() override {
    window::SetClock(previous_clock_);
    SetBatchSelectionSource({});
    std::error_code ignored;
    // The kill test leaves its hold file behind, and the next test's planner would find it.
    fs::remove(Opt("hold"), ignored);
    fs::remove(Opt("go"), ignored);
    KDFuzzyDietFileRemEsser(&Forms().diet_holder);
    CloseShell();
  }

  // The key goes in with only its type and provider and is passed by address; the key returned
  // afterwards is the one the tests use. Every value set here is paired with its Changed flag.
  static CFK NewClient(const char* name, const std::vector<std::pair<const char*, double>>& foods) {
    CFK key;
    key.SetParts('C', "A0", nullptr, nullptr);
    EXPECT_EQ(1, BrunokNewClient(&key, 1));
    ClientDataRecord record;
    record.Surname = name;
    record.SurnameChanged = 1;
    record.PlanningDays = 7;
    record.PlanningDaysChanged = 1;
    record.Persons = 1;
    record.PersonsChanged = 1;
    morvax_test::SetDemonstrationPerson(record);
    EXPECT_EQ(1, BrunokClientPutData(&key, &record, 3));
    planner_stand_in::Eat(key, foods);
    return key;
  }
  // The key is taken by value, so the caller's a1_ goes on naming the first session while the
  // returned key names the new one.
  static CFK NextSession(CFK key, const std::vector<std::pair<const char*, double>>& foods) {
    EXPECT_EQ(1, BrunokNewSession(&key));
    planner_stand_in::Eat(key, foods);
    return key;
  }
  // SendMessage returns only after the menu has handled the code, so a test can look at
  // RunningBatch straight afterwards.
  LRESULT Send(WPARAM code) { return ::SendMessage(menu_->m_hWnd, WM_USER, code, 0); }
  // Timer expiries and the real planner until the batch has ended.
  bool RunToTheEnd() {
    // The limit turns a hanging batch into a failed test: 3000 passes of at most 5 ms sleep are
    // about 15 seconds of waiting.
    for (int i = 0; i < 3000 && RunningBatch(); ++i) {
      clock_.Advance(static_cast<int>(kBatchTimerMs));
      Pump();
      // The batch is fetched again because the messages just pumped may have ended it. Sleeping is
      // needed only while the child works, since advancing the manual clock does not give it any
      // time.
      if (RunningBatch() && RunningBatch()->IsPlannerRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Pump();
    return RunningBatch() == nullptr;
  }
  std::string LastStatus() const { return frame_.status.empty() ? std::string() : frame_.status.back(); }
  bool FrameEnabled() { return ::IsWindowEnabled(frame_.m_hWnd) != 0; }
  bool ButtonEnabled(int id) { return ::IsWindowEnabled(::GetDlgItem(menu_->m_hWnd, id)) != 0; }
  // The positions and texts of the batch's own bar (the planner's start shows bars of its own).
  std::vector<int> Positions() const {
    std::vector<int> positions;
    // Positions and texts are recorded side by side, so the text at an index tells whose bar the
    // position at that index belongs to.
    for (std::size_t i = 0; i < bar_.texts.size(); ++i)
      if (bar_.texts[i].find("   Nr.: ") != std::string::npos) positions.push_back(bar_.positions[i]);
    return positions;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const std::string& text : bar_.texts)
      if (text.find("   Nr.: ") != std::string::npos) texts.push_back(text);
    return texts;
  }
  // The bar's number in a progress text ("...   Nr.: 2 in 0:00 min.").
  static std::string Number(const std::string& text) {
    // The five characters of the marker are skipped and the digits run to the next blank: "Nr.: 12
    // in" gives "12". A text without the marker gives an empty string.
    const std::size_t at = text.find("Nr.: ");
    return at == std::string::npos ? "" : text.substr(at + 5, text.find(' ', at + 5) - at - 5);
  }

  CFK a1_, a2_, b1_;
  CMenuDlg* menu_ = nullptr;
  window::ManualClock clock_;
  window::Clock* previous_clock_ = nullptr;
  progress::RecordingPresenter bar_;
};

}  // namespace

TEST_F(BatchAnalysisTest, TheScanTakesSessionsWithTwoEntriesAndCountsTheirClients) {
  CPointerArray found;
  int clients = -1;
  // The return value counts sessions and the last argument receives the clients: two of Muster and
  // one of Beispiel make 3 and 2. Einzeln has two sessions, but with one entry each neither
  // qualifies.
  EXPECT_EQ(3, CollectClientSessions(&found, true, &clients));
  EXPECT_EQ(2, clients);
  std::vector<std::string> keys;
  for (int i = 0; i < found.GetCount(); ++i) {
    keys.push_back(static_cast<CFK*>(found.GetAt(i))->GetText().c_str());
    // The array holds bare pointers to keys, and the caller has to delete them.
    delete static_cast<CFK*>(found.GetAt(i));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{a1_.GetText().c_str(), a2_.GetText().c_str(), b1_.GetText().c_str()}));
  EXPECT_EQ(LastStatus(), "2 Klienten mit zusammen 3 Terminen gefunden.");
}

TEST_F(BatchAnalysisTest, DecliningTheQuestionLeavesNoBatchAndTheWindowsEnabled) {
  // The answer is tied to the words of the box, so it has to be registered before the code is
  // sent: the question is asked while Send is still running.
  sink_.AnswerBox("Analyse aller", IDNO);
  Send(KM_BATCH_ANALYSIS);
  ASSERT_FALSE(sink_.boxes().empty());
  EXPECT_EQ(sink_.boxes().back().text.str(), "Analyse aller 2 Klienten mit insgesamt 3 Terminen.");
  EXPECT_EQ(sink_.boxes().back().caption, "Frage");
  EXPECT_EQ(nullptr, RunningBatch());
  EXPECT_TRUE(FrameEnabled());
  EXPECT_TRUE(ButtonEnabled(IDC_MENU_ANALYSIS));
}

TEST_F(BatchAnalysisTest, AllClientsRunOneAfterTheOtherToTheFinalMessage) {
  sink_.AnswerBox("Analyse aller", IDYES);
  Send(KM_BATCH_ANALYSIS);
  ASSERT_NE(nullptr, RunningBatch());
  EXPECT_FALSE(FrameEnabled());
  ASSERT_TRUE(RunToTheEnd());
  // The position is the share of finished runs in whole percent: 0, 1 and 2 of 3 give 0, 33 and
  // 66. The bar is not moved to 100 before it closes.
  EXPECT_EQ(Positions(), (std::vector<int>{0, 33, 66}));
  const std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(Number(texts[0]), "1");
  EXPECT_EQ(Number(texts[2]), "3");
  EXPECT_EQ(texts[0].rfind(std::string(a1_.GetDisplayTextWithIdent().c_str()) + "   Nr.: 1 in ", 0), 0u) << texts[0];
  EXPECT_NE(std::find(bar_.events.begin(), bar_.events.end(),
                      "open Analyse f\xFCr 2 Klienten mit insgesamt 3 Terminen.|Analysieren..."),
            bar_.events.end());
  EXPECT_EQ(bar_.events.back(), "close");
  EXPECT_EQ(LastStatus().rfind("2 Klienten mit insgesamt 3 Terminen analysiert in 0:", 0), 0u) << LastStatus();
  EXPECT_TRUE(FrameEnabled());
  EXPECT_TRUE(ButtonEnabled(IDC_MENU_ANALYSIS));
}

TEST_F(BatchAnalysisTest, TheChosenSessionsOfTheProgressDialogRunAndItIsToldAtTheEnd) {
  FakePlanWindow dialog;
  g_progress_dialog = dialog.handle;
  // b1_ stands in the list twice and runs twice: the sessions are not reduced to distinct ones, so
  // there are four runs.
  g_chosen = {a1_, a2_, b1_, b1_};
  EXPECT_EQ(1, Send(KM_BATCH_SELECTED));
  EXPECT_FALSE(::IsWindowEnabled(dialog.handle));
  ASSERT_TRUE(RunToTheEnd());
  // The bar moves before each finished run is taken over: 0 % with number 1, ... 75 % with number 4.
  EXPECT_EQ(Positions(), (std::vector<int>{0, 25, 50, 75}));
  EXPECT_EQ(Number(Texts().front()), "1");
  EXPECT_EQ(Number(Texts().back()), "4");
  // Two sessions of one client and then another client: two clients analysed.
  EXPECT_EQ(LastStatus().rfind("2 Klienten mit insgesamt 4 Terminen analysiert in ", 0), 0u) << LastStatus();
  EXPECT_TRUE(::IsWindowEnabled(dialog.handle));
  Pump();
  // Code 132 is how the dialog learns that the batch has ended.
  EXPECT_TRUE(dialog.Got(WM_USER, 132));
  g_progress_dialog = 0;
  g_chosen.clear();
  EXPECT_EQ(0, Send(KM_BATCH_SELECTED)) << "nothing chosen, no batch";
}

// Without a source of the test's own, code 131 takes the sessions of the dialogs library's open progress
// dialog: the client's two sessions run, the dialog disabled meanwhile.
TEST_F(BatchAnalysisTest, Code131RunsTheSessionsOfTheOpenProgressDialog) {
  SetBatchSelectionSource({});
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped(driver);
  LRESULT began = -1;
  bool disabled = false, ended = false;
  // The steps run while the dialog is open, inside the SavenoVerlauf call below. The batch must
  // therefore be driven to its end here, and the results are kept in variables that are checked
  // after the call returns.
  driver.Expect(133).Then([&](HWND dialog) {
    began = Send(KM_BATCH_SELECTED);
    disabled = !::IsWindowEnabled(dialog);
    ended = RunToTheEnd();
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The cancel click is already in the queue when the modal loop starts, so the loop ends by
    // itself and SavenoVerlauf can return.
    window::DoModal(dialog);
  });
  CFK key = a1_, previous = a1_;
  CPointerArray keys, rows;
  SavenoVerlauf(0, &key, &previous, &keys, &rows);
  EXPECT_EQ(1, began);
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(ended);
  EXPECT_EQ(LastStatus().rfind("1 Klienten mit insgesamt 2 Terminen analysiert in ", 0), 0u) << LastStatus();
}

TEST_F(BatchAnalysisTest, CancelAsksAtTheNumberAndEndsWithTheUsersReason) {
  sink_.AnswerBox("Analyse aller", IDYES);
  sink_.AnswerBox("Abbruch bei Nummer", IDYES);
  Send(KM_BATCH_ANALYSIS);
  // The cancel button pressed while the first run works.
  progress::RequestStop();
  ASSERT_TRUE(RunToTheEnd());
  bool asked = false;
  for (const auto& box : sink_.boxes()) asked |= box.text.str() == "Abbruch bei Nummer 1 von 3";
  EXPECT_TRUE(asked);
  // The run in progress is still taken over before the batch stops, which is why one position is
  // recorded and the final message counts one session, not none.
  EXPECT_EQ(Positions().size(), 1u);
  const std::string status = LastStatus();
  EXPECT_EQ(status.rfind("1 Klienten mit insgesamt 1 Terminen analysiert in 0:", 0), 0u) << status;
  EXPECT_NE(status.find("Abbruch auf Wunsch des Benutzers."), std::string::npos) << status;
  EXPECT_TRUE(FrameEnabled());
}

TEST_F(BatchAnalysisTest, APlannerThatDoesNotStartIsCountedAsFailedAndNothingIsRead) {
  // Without this batch file the planner cannot be started. The result file goes too, so that its
  // absence at the end shows that no run produced one.
  fs::remove(Opt("VM_BAT.BAT"));
  fs::remove(Opt("ESSER.BO"));
  sink_.AnswerBox("Analyse aller", IDYES);
  Send(KM_BATCH_ANALYSIS);
  ASSERT_TRUE(RunToTheEnd());
  EXPECT_TRUE(Positions().empty()) << "no run was taken over";
  EXPECT_FALSE(fs::exists(Opt("ESSER.BO")));
  // The batch does not stop at the first failed start: all three sessions are tried and counted.
  EXPECT_NE(LastStatus().find("3 Termine konnten nicht analysiert werden."), std::string::npos) << LastStatus();
  EXPECT_TRUE(FrameEnabled());
}

TEST_F(BatchAnalysisTest, AKilledPlannerIsReportedOnceAndEndsTheBatchWithTheWindowsEnabled) {
  // The file must exist before the batch starts, so that the planner is still waiting when the
  // signal reaches it.
  std::ofstream(Opt("hold")) << "";
  sink_.AnswerBox("Analyse aller", IDYES);
  Send(KM_BATCH_ANALYSIS);
  ASSERT_NE(nullptr, RunningBatch());
  const long child = RunningBatch()->PlannerProcess();
  // The check protects the test run itself: kill with 0 would signal the whole process group, and
  // with -1 every process it may reach.
  ASSERT_GT(child, 0);
  ::kill(static_cast<pid_t>(child), SIGKILL);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The question has already been recorded, so the boxes are counted here and exactly one more is
  // expected at the end.
  const std::size_t boxes = sink_.boxes().size();
  ASSERT_TRUE(RunToTheEnd());
  ASSERT_EQ(boxes + 1, sink_.boxes().size());
  EXPECT_EQ(sink_.boxes().back().text.str(), "Process Wait Error (Tarvolin.exe), Nr.: 84001006");
  EXPECT_FALSE(fs::exists(Opt("QUILWAIT.TXT")));
  EXPECT_TRUE(FrameEnabled());
  EXPECT_TRUE(ButtonEnabled(IDC_MENU_ANALYSIS));
}

TEST(BatchAnalysis, ElapsedTimeAndTheBarAtTheEnd) {
  window::ManualClock clock;
  window::Clock* previous = window::SetClock(&clock);
  CBatchAnalysis batch(0);
  for (const auto& [seconds, text] : {std::pair{59, "0:59"}, {60, "1:00"}, {725, "12:05"}, {3600, "60:00"}}) {
    // The start is set anew for each case, otherwise the seconds of the earlier ones would add up.
    // Minutes are not carried into hours: 725 seconds are 12:05 and 3600 are 60:00.
    batch.start_time_ = CBatchAnalysis::NowSeconds();
    clock.Advance(seconds * 1000);
    EXPECT_EQ(batch.ElapsedText(), text);
  }
  CFK key;
  key.SetParts('C', "A0", "00000001", "0001");
  batch.AddSession(&key);
  batch.AddSession(&key);
  // Two sessions with the same client part in a row count as one client.
  EXPECT_EQ(batch.ClientCount(), 1);
  batch.FinishRun(nullptr);
  batch.FinishRun(nullptr);
  progress::RecordingPresenter bar;
  KDProgressBarInit(0, 1, "", "");
  // Both runs are finished, so the bar stands at 2 of 2 = 100. The number shown is normally one
  // more than the finished runs, but here it stays at 2 and does not become 3.
  batch.UpdateProgress();
  KDProgressBarDestroy();
  ASSERT_EQ(bar.positions.size(), 1u);
  EXPECT_EQ(bar.positions[0], 100);
  EXPECT_NE(bar.texts[0].find("Nr.: 2 in "), std::string::npos);
  // The manual clock is local to this test and must be replaced before it goes out of scope.
  window::SetClock(previous);
}

TEST(BatchAnalysis, TheClientKeyOfASessionDropsItsSessionNumber) {
  CFK session;
  session.SetParts('C', "A0", "00000012", "0003");
  CFK client;
  // The session part of a client key is four blanks, not an empty text.
  client.SetParts('C', "A0", "00000012", "    ");
  EXPECT_EQ(ClientKeyOfSession(session), client);
}

// The literal is split after the escape because a hexadecimal escape takes in every hex digit that
// follows, and the two letters f of the next word would become part of it.
constexpr const char* kNoSpreadsheet =
    "Kein Programm hat das Dokument ge\xF6"
    "ffnet.";

// The mode is read at the start only: written and read again.
void SetVariationMode(LONG on) {
  KTWriteAllowFSVariationMode(on);
  KTReadIniFiles();
  ASSERT_EQ(on, KTGetAllowFSVariationMode());
}

// Each test starts with the variation mode on, no Plot folder and one of the two result files in
// place. The message boxes are recorded, as they show whether the start of the workbook was
// attempted.
class PlotExportTest : public ShellFormsTest {
 protected:
  void SetUp() override {
    ShellFormsTest::SetUp();
    SetVariationMode(1);
    key_.SetParts('C', "A0", "00000001", "0001");
    block_ = BrunokGetCommonBlock(&key_);
    block_->days = 7;
    char word[261] = {};
    KTGetAliasPath(":WORD:", word);
    word_ = word;
    while (!word_.empty() && (word_.back() == '\\' || word_.back() == '/' || word_.back() == ' ')) word_.pop_back();
    // The folder is appended with a backslash after trailing separators and blanks have been cut
    // off, then turned into a path of the host, where the tests look for the files.
    plot_ = fs::path(framework::HostPath((word_ + "\\Plot").c_str()));
    std::error_code ignored;
    fs::remove_all(plot_, ignored);
    fs::remove(Opt("ESSER2D.DAT"), ignored);
    std::ofstream(Opt("ESSER3D.DAT")) << "3D";
  }
  void TearDown() override {
    BrunokDeleteCommonBlock(block_);
    // The mode is written to the settings file, so it would outlast this test if it were not
    // switched off again.
    SetVariationMode(0);
    std::error_code ignored;
    fs::remove(Opt("ESSER3D.DAT"), ignored);
    fs::remove_all(plot_, ignored);
  }
  std::string HandOver() const { return ReadFile(plot_ / "C-A0-00000001-0001.txt"); }
  CFK key_;
  CommonBlock* block_ = nullptr;
  std::string word_;
  fs::path plot_;
  win::RecordingSink boxes_;
  // Declared after boxes_ because it refers to it: members are built in this order and destroyed
  // in reverse, so the sink outlives its registration.
  win::ScopedInteractionSink scoped_boxes_{boxes_};
};

TEST_F(PlotExportTest, TheHandOverFileNamesTheNextFreeWorkbookAndTheResultFiles) {
  ExportPlotData(block_);
  ASSERT_TRUE(fs::exists(plot_ / "C-A0-00000001-0001.txt"));
  EXPECT_NE(HandOver().find("C-A0-00000001-0001-PL0000.xls"), std::string::npos);
  // An empty file is enough to make the name count as taken; the second export then has to move on
  // to the next one.
  std::ofstream(plot_ / "C-A0-00000001-0001-PL0000.xls") << "";
  ExportPlotData(block_);
  char opt[261] = {};
  KTGetAliasPath(":OPT:", opt);
  std::string golden = ReadFile(fs::path(quillar_test::kFixtures) / "plot_hand_over.txt");
  // The folders differ from machine to machine, so the golden text carries placeholders. If one is
  // missing, find returns npos and replace throws, which fails the test.
  golden.replace(golden.find("@WORD@"), 6, word_);
  golden.replace(golden.find("@OPT@"), 5, opt);
  EXPECT_EQ(HandOver(), golden);
  EXPECT_EQ(ReadFile(plot_ / "PREPPLOTDATA.TXT"), golden);
  // The workbook was started each time: no spreadsheet program is installed here.
  ASSERT_EQ(boxes_.boxes().size(), 2u);
  EXPECT_EQ(boxes_.boxes()[1].text.str().rfind(kNoSpreadsheet, 0), 0u);
}

TEST_F(PlotExportTest, NothingIsWrittenWithoutResultFilesOrWithTheModeOff) {
  fs::remove(Opt("ESSER3D.DAT"));
  ExportPlotData(block_);
  EXPECT_FALSE(fs::exists(plot_));
  std::ofstream(Opt("ESSER3D.DAT")) << "3D";
  // The result file is back in place, so this time the mode alone keeps the export from running.
  // In both halves not even the folder may appear.
  SetVariationMode(0);
  ExportPlotData(block_);
  EXPECT_FALSE(fs::exists(plot_));
}

TEST_F(PlotExportTest, APreparedFileThatCannotBeReplacedStopsWithABox) {
  // A folder that is not empty takes the file's name: it can neither be deleted like a file nor be
  // opened for writing.
  fs::create_directories(plot_ / "PREPPLOTDATA.TXT" / "held");
  ExportPlotData(block_);
  // The box, and no start of the workbook on an older prepared file.
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_NE(boxes_.boxes()[0].text.str().find("PREPPLOTDATA.TXT nicht anlegen"), std::string::npos);
  EXPECT_TRUE(::IsWindowEnabled(frame_.m_hWnd) || !frame_.m_hWnd);
}

// The workbooks count up in digits, then letters: after PL0009 comes PL000A.
TEST(PlotExport, TheWorkbookNamesCountUpInDigitsThenLetters) {
  // The last four places count in base 36: Z turns to 0 and carries to the left, so 000Z becomes
  // 0010 and 09ZZ becomes 0A00.
  const std::pair<const char*, const char*> cases[] = {
      {"C-PL0000", "C-PL0001"}, {"C-PL0009", "C-PL000A"}, {"C-PL000Z", "C-PL0010"}, {"C-PL09ZZ", "C-PL0A00"}};
  for (const auto& [name, next] : cases) EXPECT_EQ(CString(next), NextPlotName(name)) << name;
}

TEST_F(PlotExportTest, AfterTheTenthWorkbookTheNextIsNamedWithALetter) {
  fs::create_directories(plot_);
  // Names 0000 to 0009 are all taken, so the search for a free one has to pass from digits to
  // letters.
  for (int i = 0; i < 10; ++i) std::ofstream(plot_ / ("C-A0-00000001-0001-PL000" + std::to_string(i) + ".xls")) << "";
  ExportPlotData(block_);
  EXPECT_NE(HandOver().find("C-A0-00000001-0001-PL000A.xls"), std::string::npos) << HandOver();
}

TEST(PlotExport, FileNamesKeepLettersDigitsAndHyphensOnly) {
  EXPECT_EQ(PlotFileName("C A0 00000001 0001"), "C-A0-00000001-0001");
  // Each unwanted character becomes one hyphen and runs are not shortened: the eight between X and
  // 1, with the escaped backslash counting once, give eight hyphens.
  EXPECT_EQ(PlotFileName("X ..\\/:*?1"), "X--------1");
}

TEST_F(BatchAnalysisTest, TheMessageOfABatchEndingMinimisedIsShownAgainByCode8) {
  g_chosen = {a1_};
  ASSERT_EQ(1, Send(KM_BATCH_SELECTED));
  // The window is minimised after the batch has begun, so the end is reached while nobody can see
  // the status line, and the message is kept for later.
  frame_.ShowWindow(SW_MINIMIZE);
  Pump();
  ASSERT_TRUE(::IsIconic(frame_.m_hWnd));
  ASSERT_TRUE(RunToTheEnd());
  const std::string message = PendingBatchMessage().c_str();
  EXPECT_EQ(message.rfind("1 Klienten mit insgesamt 1 Terminen analysiert in ", 0), 0u) << message;
  // The recorded status is emptied so that the text found afterwards can only come from code 8.
  frame_.status.clear();
  ::SetWindowText(frame_.m_hWnd, "Quillar - 1 / 1");
  Send(8);
  Pump();
  EXPECT_EQ(LastStatus(), message);
  CString title;
  frame_.GetWindowText(title);
  // Code 8 also replaces the progress title set above with the program's name and brings the
  // window back from its minimised state.
  EXPECT_EQ(title, KTGetProgName());
  EXPECT_FALSE(::IsIconic(frame_.m_hWnd));
}
