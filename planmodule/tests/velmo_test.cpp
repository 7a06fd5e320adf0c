// The plan module stand-alone in the test's process: its command line and plan file names, New, Open
// through the client choice, Save, Save As, Exit and Alt+X, the menu's rules, and the mended failures.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "brunok/plans.h"
#include "gui_dialogs/file_dialog.h"
#include "letter_people.h"
#include "plan_names.h"
#include "shown_text_faults.h"
#include "velmo_fixture.h"
#include "velmo_view.h"

namespace velmo_test {
namespace {

namespace fs = std::filesystem;

TEST(VelmoCommandLine, TheWordsGiveTheModeRectangleWindowsAndPipe) {
  struct Case {
    const char* line;
    int plain_title;
    bool take_current;
    LONG x, y, width, height;
    HWND frame, view, menu;
    const char* pipe;
  };
  const Case cases[] = {
      {"False, Nr, 10,20,800,600, 1234, 5678, 9012, QUILCLIPPIPE", 0, true, 10, 20, 800, 600, 1234, 5678, 9012,
       "QUILCLIPPIPE"},
      {"TRUE\tNr 1 2 3 4", 1, true, 1, 2, 3, 4, 0, 0, 0, ""},
      {"true Xr", 1, false, 0, 0, 0, 0, 0, 0, 0, ""},
      {"1", 1, false, 0, 0, 0, 0, 0, 0, 0, ""},
      {"Wahr,,,nr", 1, false, 0, 0, 0, 0, 0, 0, 0, ""},
      {"False Nr 1 2 3 4 5 6 7 PIPE2 ignored words", 0, true, 1, 2, 3, 4, 5, 6, 7, "PIPE2"},
      {"", 1, false, 0, 0, 0, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const VelmoCommandLine line = ParseVelmoCommandLine(c.line);
    EXPECT_EQ(c.plain_title, line.plain_title) << c.line;
    EXPECT_EQ(c.take_current, line.take_current) << c.line;
    EXPECT_EQ((std::vector<LONG>{c.x, c.y, c.width, c.height}),
              (std::vector<LONG>{line.x, line.y, line.width, line.height}))
        << c.line;
    EXPECT_EQ((std::vector<HWND>{c.frame, c.view, c.menu}),
              (std::vector<HWND>{line.shell_frame, line.shell_view, line.menu_dialog}))
        << c.line;
    EXPECT_STREQ(c.pipe, line.pipe.c_str()) << c.line;
  }
}

TEST(VelmoPlanNames, TheFirstFreeNumberGivesTheName) {
  std::vector<std::string> all;
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "#PLAN%03d", i);
    all.push_back(name);
  }
  struct Case {
    std::vector<std::string> names;
    const char* next;
  };
  const Case cases[] = {
      {{"#PLAN000", "#PLAN001", "#PLAN003"}, "#PLAN002.vmo"},
      {{}, "#PLAN000.vmo"},
      {{"#plan000", "#PLAN1", "#PLANabc", "#PLAN0001"}, "#PLAN001.vmo"},
      {{"#PLAN003", "#PLAN001"}, "#PLAN000.vmo"},
      // Every name taken: none, so that no plan is written over another.
      {all, ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.next, NextFreePlanName(c.names).c_str()) << c.names.size();
}

TEST_F(VelmoTest, NewTakesTheNextFreePlanFileAndWritesTheEmptyPlan) {
  Start();
  const fs::path folder = ExportFolder();
  for (const char* name : {"#PLAN000.vmo", "#PLAN001.vmo", "#PLAN003.vmo"}) std::ofstream(folder / name) << "x";
  Command(ID_FILE_NEW);
  EXPECT_NE(std::string::npos, Doc().GetPathName().str().find("\\#PLAN002.vmo")) << Doc().GetPathName().c_str();
  ASSERT_TRUE(fs::exists(folder / "#PLAN002.vmo"));
  CFile file((folder / "#PLAN002.vmo").string().c_str(), CFile::modeRead);
  CVelmoDoc& doc = Doc();
  EXPECT_EQ(0, doc.ReadPlan(file));
  EXPECT_EQ(0, doc.m_plan.RowCount());
}

// The start enters the plan folder, then the export folder, which stays the working folder; without a
// plan folder the export folder stands for it.
TEST_F(VelmoTest, TheStartWorksInTheExportFolderAndKeepsThePlanFolderThatExists) {
  Start();
  EXPECT_TRUE(fs::equivalent(ExportFolder(), fs::current_path())) << fs::current_path();
  EXPECT_EQ(app_->m_strExportFolder, app_->m_strPlanFolder) << "no plan folder";
  app_->m_pMainWnd->DestroyWindow();
  Drain();
  app_->ExitInstance();
  char data[260] = {};
  KTGetAliasPath(":DATEN:", data);
  fs::create_directories(fs::path(framework::HostPath(data)) / "Plaene");
  Start();
  EXPECT_TRUE(fs::equivalent(ExportFolder(), fs::current_path())) << fs::current_path();
  EXPECT_EQ(CString(data) + "Plaene", app_->m_strPlanFolder);
}

// The About box names the plan, the settings file, the food table's version, the office program's
// version and its folder, each under its heading.
TEST_F(VelmoTest, TheAboutBoxNamesThePlanTheSettingsTheOfficeVersionAndItsFolder) {
  Start();
  std::string text;
  driver_.Expect(100)
      .Then([&](HWND about) {
        char buffer[2048] = {};
        ::SendMessage(::GetDlgItem(about, 1001), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
        text = buffer;
      })
      .Click(IDOK);
  Command(57664);
  char folder[260] = {};
  KTGetAliasPath(":WINWORD:", folder);
  char long_path[260] = {};
  KTMyGetLongPathName(folder, long_path, sizeof long_path);
  const std::string expected = std::string(Doc().m_plan.Grid().GetPlanInfoText(Doc().GetPathName()).c_str()) +
                               "\n\nKonfig Datei: " + KTGetLocalProfileFile() +
                               "\n\nBundeslebensmittelschl\xFCssel (BLS) Version:  3.02\n\nDokumentversion: " +
                               std::to_string(KTGetWordVersion()) + "\n\n" + T(3000016) + "\n" + long_path + "\n" +
                               folder;
  EXPECT_EQ(expected, text);
  EXPECT_NE(std::string::npos, text.find("Dokumentversion: 8\n")) << text;
  for (const char* other : {"Word", "Microsoft"}) EXPECT_EQ(std::string::npos, text.find(other)) << text;
}

// The row a client's plan was left on is stored with its food, and the plan loaded again comes back to it.
TEST_F(VelmoTest, APlanLoadedAgainComesBackToTheRowItWasLeftOn) {
  Store(clients_[0], *SomePlan(1, 3));
  Start();
  ChooseInDialog(clients_[0]);
  Command(ID_FILE_OPEN);
  MyCug& grid = Doc().m_plan.Grid();
  ASSERT_EQ(4, grid.GetRowCount());
  grid.MoveToCell(1, 2);
  Drain();
  Frame().StoreMenuFoodstuff();
  LONG row = -1;
  CFK owner(nullptr, 'b'), food(nullptr, 'b');
  KTGetCustomerGVMenuFoodStuff(0, &row, &owner, &food);
  EXPECT_EQ(2, row);
  EXPECT_EQ(clients_[0], owner);
  EXPECT_EQ(grid.GetFoodOfRow(2)->m_key, food);
  // The next start opens the client's plan again.
  app_->m_pMainWnd->DestroyWindow();
  Drain();
  app_->ExitInstance();
  KTSetClient2(&clients_[0]);
  KTWriteIniClient2();
  KTSetGV(0);
  Start("False Nr");
  ASSERT_EQ(clients_[0], app_->m_currentKey);
  EXPECT_EQ(2, Doc().m_plan.Grid().GetCurrentRow());
}

// 3152 is free for tests: it says so.
TEST_F(VelmoTest, TheTestCommandSaysItIsFreeForTests) {
  Start();
  Command(3152);
  ASSERT_EQ(1u, driver_.boxes().size());
  EXPECT_EQ("Frei zum Testen", driver_.boxes()[0].text.str());
  EXPECT_EQ(static_cast<UINT>(MB_OK), driver_.boxes()[0].style & 0xF);
}

TEST_F(VelmoTest, AnExportFileNameIsAFreshFileMadeInTheExportFolder) {
  Start();
  const fs::path folder = ExportFolder();
  const CString first = app_->MakeExportFileName(0);
  const CString second = app_->MakeExportFileName(0);
  ASSERT_FALSE(first.IsEmpty());
  EXPECT_NE(first, second);
  for (const CString& path : {first, second}) {
    const std::string name = path.str().substr(path.str().rfind('\\') + 1);
    EXPECT_EQ(0u, name.find("FP")) << name;
    EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
  }
}

TEST_F(VelmoTest, NewWithEveryNameTakenMakesNoPlanAndSaysSo) {
  Start();
  const fs::path folder = ExportFolder();
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "#PLAN%03d.vmo", i);
    std::ofstream(folder / name) << "x";
  }
  Doc().m_plan.Attach(SomePlan(1, 2));
  Command(ID_FILE_NEW);
  EXPECT_EQ(3, Doc().m_plan.RowCount()) << "the open plan stays";
  ASSERT_FALSE(driver_.boxes().empty());
  EXPECT_EQ(0u, driver_.boxes().back().text.str().find("Keine weiteren Dateinamen verf\xFCgbar."));
  EXPECT_FALSE(fs::exists(folder / "#PLANXXX.VMO"));
}

TEST_F(VelmoTest, OpenChoosesAClientWhosePlanLoadsAndSaveWritesWhatReadsBackEqual) {
  const std::unique_ptr<CVelmoMain> stored = SomePlan(2, 3);
  Store(clients_[1], *stored);
  Start();
  ChooseInDialog(clients_[1]);
  Command(ID_FILE_OPEN);
  EXPECT_EQ(clients_[1], app_->m_currentKey);
  EXPECT_EQ(8, Doc().m_plan.RowCount());

  Doc().m_plan.Plan()->AppendChain(new CPlanHeadlineItem(1, "Abend", 0, 1));
  Doc().SetModifiedFlag(TRUE);
  Command(ID_FILE_SAVE);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(Archived(*Doc().m_plan.Plan()), StoredBytes(clients_[1]));
}

// The whole plan's allergen display is captioned with the plan's key and its client's name; a client
// without a name leaves the key alone, not a dash after a comma.
TEST_F(VelmoTest, ThePlansAllergenDisplayNamesTheClientOrTheKeyAlone) {
  quillar_test::StoreTheClientsAddress(clients_[1], [](ClientDataRecord& record) {
    record.FirstName = "Erika";
    record.Surname = "Muster";
    record.FirstNameChanged = record.SurnameChanged = 1;
  });
  Start();
  for (const auto& [client, ending] :
       {std::pair{clients_[0], std::string()}, {clients_[1], std::string(" , Erika Muster")}}) {
    Store(client, *SomePlan(1, 2));
    ChooseInDialog(client);
    Command(ID_FILE_OPEN);
    std::string caption;
    driver_.Expect(110).Then([&](HWND dialog) {
      caption = GetWindowTitle(dialog);
      ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      window::DoModal(dialog);
    });
    Command(3176);
    const std::string key = client.GetDisplayTextWithIdent().str();
    EXPECT_NE(std::string::npos, caption.find(key)) << caption;
    EXPECT_EQ(key + ending, caption.substr(caption.find(key))) << caption;
  }
}

// A temporary folder emptied while no program ran: the nutrient cache and the other temporary tables are
// made again as they open, and the client's plan shows its foods' values.
TEST_F(VelmoTest, AnEmptiedTemporaryFolderIsMadeAgainAndThePlanShowsItsValues) {
  CVelmoMain stored;
  stored.AppendChain(new CPlanHeadlineItem(1, "Tag 1", 0, 1));
  auto* barley = new CPlanFoodItem(Food(1));
  barley->m_dAmount = 100;
  stored.AppendChain(barley);
  Store(clients_[1], stored);
  char folder[261] = {};
  KTGetAliasPath(":TEMPDATEN:", folder);
  for (const auto& entry : fs::directory_iterator(framework::HostPath(folder))) fs::remove_all(entry.path());
  KNutSetFlagGlobal(16, 0);
  for (const char* code : {"GJZB", "ZE"}) KNutSetFlagAtLong(KNutMakeId(code), 16, 1);
  Start();
  ChooseInDialog(clients_[1]);
  Command(ID_FILE_OPEN);
  EXPECT_TRUE(fs::exists(fs::path(framework::HostPath(folder)) / "LMCACHE.DB"));
  ASSERT_EQ(2, Doc().m_plan.RowCount());
  auto* food = dynamic_cast<CPlanFoodItem*>(Doc().m_plan.Plan()->GetFirst()->GetNext());
  ASSERT_NE(nullptr, food);
  double sum = 0;
  for (int i = 0; i < food->m_nutrients.GetCount(); ++i) sum += food->m_nutrients[i];
  EXPECT_GT(sum, 0) << "the food's values come through the cache";
}

TEST_F(VelmoTest, SaveAsWritesTheClientNumberFileAndStaysBoundToTheClient) {
  Store(clients_[0], *SomePlan(1, 2));
  Start();
  ChooseInDialog(clients_[0]);
  Command(ID_FILE_OPEN);
  driver_.AnswerDialog(kFileSaveTemplate, IDOK);
  Command(ID_FILE_SAVE_AS);
  const fs::path file = fs::path(ExportFolder()) / (CVelmoApp::ClientNumber(clients_[0]).str() + ".vmo");
  ASSERT_TRUE(fs::exists(file)) << file;
  EXPECT_EQ(clients_[0], app_->m_currentKey);
  std::ifstream in(file, std::ios::binary);
  const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(Archived(*Doc().m_plan.Plan()), bytes);
}

TEST_F(VelmoTest, ExitSavesTheClientsPlanAndAltXLeavesWithoutSaving) {
  for (const bool exit : {true, false}) {
    Store(clients_[0], *SomePlan(1, 1));
    const std::vector<BYTE> before = StoredBytes(clients_[0]);
    const std::vector<BYTE> edited = OpenAndEdit(clients_[0]);
    Command(exit ? ID_APP_EXIT : ID_CLOSE_WITHOUT_SAVING);
    EXPECT_EQ(nullptr, app_->m_pMainWnd) << "the frame is closed";
    EXPECT_EQ(exit ? edited : before, StoredBytes(clients_[0])) << exit;
    app_->ExitInstance();
    app_.reset();
    ASSERT_EQ(1, KLBDEInit(1, 1));
  }
}

// The window manager's close reaches a stand-alone frame as WM_CLOSE: it goes through Exit, which saves
// a client's plan and asks about a modified plan file; Cancel keeps the program and the edits.
TEST_F(VelmoTest, TheWindowsCloseSavesAClientsPlanAndAsksAboutAPlanFile) {
  struct Case {
    int answer;
    bool closed;
    bool saved;
  };
  for (const Case& c : {Case{IDCANCEL, false, false}, Case{IDNO, true, false}, Case{IDYES, true, true}}) {
    SCOPED_TRACE(c.answer);
    Start();
    ASSERT_FALSE(app_->HasClient());
    const fs::path file = fs::path(ExportFolder()) / ("fenster" + std::to_string(c.answer) + ".vmo");
    ASSERT_TRUE(Doc().OnSaveDocument(file.string().c_str()));
    Doc().m_plan.Plan()->AppendChain(new CPlanHeadlineItem(1, "Neu", 0, 1));
    Doc().SetModifiedFlag(TRUE);
    const std::vector<BYTE> plan = Archived(*Doc().m_plan.Plan());
    driver_.AnswerBox(file.filename().string() + "\" speichern?", c.answer);
    Frame().SendMessage(WM_CLOSE, 0, 0);
    Drain();
    ASSERT_EQ(c.closed, app_->m_pMainWnd == nullptr);
    if (!c.closed) {
      EXPECT_TRUE(Doc().IsModified()) << "the edits stay";
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(c.saved, bytes == plan);
    if (app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    Drain();
    app_->ExitInstance();
    app_.reset();
    ASSERT_EQ(1, KLBDEInit(1, 1));
  }

  Store(clients_[0], *SomePlan(1, 1));
  const std::vector<BYTE> edited = OpenAndEdit(clients_[0]);
  Frame().SendMessage(WM_CLOSE, 0, 0);
  Drain();
  EXPECT_EQ(nullptr, app_->m_pMainWnd) << "the frame is closed";
  EXPECT_EQ(edited, StoredBytes(clients_[0]));
}

// The session table refuses the write: the save says so, the edits stay marked, Exit asks first.
TEST_F(VelmoTest, AFailedSaveKeepsTheEditsAndSaysSo) {
  Store(clients_[0], *SomePlan(1, 1));
  const std::vector<BYTE> before = StoredBytes(clients_[0]);
  OpenAndEdit(clients_[0]);
  char table[260] = {};
  KTGetTrueTableName(10100005, table);
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(framework::HostPath(table).c_str(), &db));
  ASSERT_EQ(SQLITE_OK,
            sqlite3_exec(db, "CREATE TRIGGER refused BEFORE UPDATE ON data BEGIN SELECT RAISE(ABORT, 'x'); END",
                         nullptr, nullptr, nullptr));
  sqlite3_close(db);

  Command(ID_FILE_SAVE);
  EXPECT_TRUE(Doc().IsModified());
  ASSERT_FALSE(driver_.boxes().empty());
  EXPECT_NE(std::string::npos, driver_.boxes().back().text.str().find("nicht gespeichert"));
  // Exit asks; the unattended answer No keeps the program and the edits.
  Command(ID_APP_EXIT);
  EXPECT_NE(nullptr, app_->m_pMainWnd);
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(before, StoredBytes(clients_[0]));
}

// A stored plan read only in part is never written over the whole one.
TEST_F(VelmoTest, APlanReadOnlyInPartIsNotSavedOverTheStoredOne) {
  std::vector<BYTE> bytes = Archived(*SomePlan(2, 3));
  bytes.resize(bytes.size() - 40);
  {
    CChunkBuffer buffer;
    buffer.Append(bytes.data(), static_cast<DWORD>(bytes.size()));
    CPlanHeader header;
    StoredPlanWrite write(&header, &clients_[0]);
    ASSERT_EQ(1, write.Write(&buffer));
  }
  const std::vector<BYTE> stored = StoredBytes(clients_[0]);
  Start();
  ChooseInDialog(clients_[0]);
  Command(ID_FILE_OPEN);
  ASSERT_TRUE(Doc().m_plan.Plan()->IsCutShort());
  const std::size_t boxes = driver_.boxes().size();
  Command(ID_FILE_SAVE);
  Command(ID_FILE_SAVE);
  EXPECT_EQ(stored, StoredBytes(clients_[0]));
  EXPECT_EQ(boxes + 1, driver_.boxes().size()) << "said once";
}

TEST_F(VelmoTest, PlanCloseSavesAModifiedClientPlanFirst) {
  Store(clients_[0], *SomePlan(1, 1));
  const std::vector<BYTE> edited = OpenAndEdit(clients_[0]);
  app_->OnPlanClose();
  EXPECT_EQ(edited, StoredBytes(clients_[0]));
  EXPECT_EQ(1, app_->m_bPlanClosed);
  EXPECT_EQ('b', app_->m_currentKey.GetTypeChar());
}

// With a menu dialog handle but no shell frame the menu keeps New, but its rule refuses it: greyed in
// the pop-up, and not carried out whether it comes from the menu, an accelerator or another window.
TEST_F(VelmoTest, ACommandWhoseRuleRefusesItIsNotCarriedOutAndIsGreyed) {
  Start("False Nr 0 0 0 0 0 0 77");
  const HMENU file = ::GetSubMenu(Frame().GetMenu(), 0);
  Frame().SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
  EXPECT_EQ(MF_GRAYED, ::GetMenuState(file, ID_FILE_NEW, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(MF_GRAYED, ::GetMenuState(file, ID_COPY_PLAN_TO_CONSUMPTION, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(0u, ::GetMenuState(file, ID_FILE_OPEN, MF_BYCOMMAND) & MF_GRAYED);
  Command(ID_FILE_NEW);
  ::PostMessage(Frame().GetSafeHwnd(), WM_COMMAND, ID_FILE_NEW, 0);
  Drain();
  EXPECT_TRUE(fs::is_empty(ExportFolder()));
}

TEST(VelmoMenu, TheRemovedEntriesFollowModeAndSettings) {
  gui::EnsureApplication();
  struct Case {
    bool hosted, lp, old_files;
    std::vector<UINT> present, absent;
  };
  const Case cases[] = {
      {false, false, false, {ID_FILE_NEW, ID_FILE_SAVE_AS, 3004, 3153}, {ID_EXPORT_QL6, ID_EXPORT_QL7, ID_PLAN_CLOSE}},
      {false, true, false, {ID_EXPORT_QL6, ID_EXPORT_QL7}, {ID_PLAN_CLOSE, 3011, 1116}},
      {true, false, false, {ID_FILE_OPEN, ID_FILE_SAVE}, {ID_FILE_NEW, ID_FILE_SAVE_AS, ID_FILE_MRU_FIRST, 3153, 3004}},
      {true, false, true, {ID_FILE_SAVE_AS}, {ID_FILE_NEW}},
  };
  for (const Case& c : cases) {
    const HMENU menu = BuildPlanMenu(c.hosted, c.lp, c.old_files);
    ASSERT_EQ(5, ::GetMenuItemCount(menu));
    for (const UINT id : c.present) EXPECT_NE(0xFFFFFFFFu, ::GetMenuState(menu, id, MF_BYCOMMAND)) << id << c.hosted;
    for (const UINT id : c.absent) EXPECT_EQ(0xFFFFFFFFu, ::GetMenuState(menu, id, MF_BYCOMMAND)) << id << c.hosted;
    char text[64] = {};
    ::GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("&Datei", text);
    ::DestroyMenu(menu);
  }
}

}  // namespace
}  // namespace velmo_test

namespace velmo_test {
namespace {

TEST_F(VelmoTest, BrowsingStopsAtBothEndsOfTheClientList) {
  Start();
  ChooseInDialog(clients_[1]);
  Command(ID_FILE_OPEN);
  struct Step {
    UINT command;
    int client;
  };
  // Alt+N on the last client does nothing, Alt+V on the first neither.
  const Step steps[] = {{ID_NEXT_PLAN, 1}, {ID_PREVIOUS_PLAN, 0}, {ID_PREVIOUS_PLAN, 0}, {ID_NEXT_PLAN, 1}};
  for (const Step& step : steps) {
    Command(step.command);
    EXPECT_EQ(clients_[static_cast<std::size_t>(step.client)], app_->m_currentKey) << step.command;
  }
}

TEST_F(VelmoTest, CopyingFromAnEmptyConsumptionSaysSoAndLeavesThePlan) {
  Store(clients_[0], *SomePlan(1, 2));
  Start();
  ChooseInDialog(clients_[0]);
  Command(ID_FILE_OPEN);
  const std::vector<BYTE> before = Archived(*Doc().m_plan.Plan());
  Command(ID_COPY_CONSUMPTION_TO_PLAN);
  ASSERT_FALSE(driver_.boxes().empty());
  EXPECT_STREQ("Es befinden sich keine Lebensmittel im Verzehr.", driver_.boxes().back().text.c_str());
  EXPECT_STREQ("Hinweis", driver_.boxes().back().caption.c_str());
  EXPECT_EQ(before, Archived(*Doc().m_plan.Plan()));
}

}  // namespace
}  // namespace velmo_test

namespace velmo_test {
namespace {

TEST(VelmoToolBar, ThirtyFiveSlotsAndTheEnglishCommands) {
  const std::vector<UINT> german = ToolBarButtons(false);
  ASSERT_EQ(35u, german.size());
  EXPECT_EQ(10, std::count(german.begin(), german.end(), 0u));
  EXPECT_EQ(ID_FILE_NEW, german[0]);
  EXPECT_EQ(ID_NEXT_PLAN, german[29]);
  const std::vector<UINT> english = ToolBarButtons(true);
  for (std::size_t i = 0; i < english.size(); ++i) EXPECT_EQ(57000u + i, english[i]);
}

// The tool bar's buttons go through the rules: Open opens the client choice, the context help the plan
// module's help, Paste waits for copied rows.
TEST_F(VelmoTest, TheToolBarsButtonsGoThroughTheRules) {
  Start();
  CToolBar& bar = Frame().ToolBar();
  EXPECT_FALSE(bar.PressButton(6)) << "Paste waits for copied rows";
  {
    const RecordingHelpViewer viewer(20);
    EXPECT_TRUE(bar.PressButton(11)) << "the context help";
    Drain();
    EXPECT_EQ(std::vector<std::string>{viewer.Page()}, viewer.Opened(1));
  }
  EXPECT_TRUE(bar.PressButton(8)) << "the preview";
  Drain();
  ASSERT_NE(nullptr, app_->m_pView->preview());
  app_->m_pView->EndPreview();
  EXPECT_FALSE(bar.PressButton(3)) << "a separator";
  driver_.Expect(118);
  EXPECT_TRUE(bar.PressButton(1));
  Drain();
}

// Each of the tool bar's buttons has a German tip, and its command a prompt in the status line while its
// menu item is highlighted; a closed menu leaves no prompt behind.
TEST_F(VelmoTest, TheToolBarsButtonsHaveTipsAndTheMenusPromptsGoWithTheMenu) {
  Start();
  CToolBar& bar = Frame().ToolBar();
  for (int i = 0; i < bar.GetCount(); ++i) {
    if (!bar.GetItemID(i)) continue;
    const CString tip = bar.TipText(i);
    EXPECT_FALSE(tip.IsEmpty()) << bar.GetItemID(i);
    EXPECT_EQ("", quillar_test::TextFault(tip.c_str())) << tip.c_str();
    if (bar.GetItemID(i) != 3176) {
      EXPECT_FALSE(StatusPrompt(bar.GetItemID(i)).IsEmpty()) << bar.GetItemID(i);
    }
  }
  EXPECT_EQ(CString("Den Plan speichern"), bar.TipText(2));
  constexpr UINT kMenuSelect = 0x011F;  // WM_MENUSELECT
  Frame().SendMessage(kMenuSelect, MAKEWPARAM(ID_FILE_SAVE, 0), 1);
  EXPECT_EQ(CString("Den Plan speichern."), Frame().StatusBar().GetPaneText(0));
  Frame().SendMessage(kMenuSelect, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(CString(), Frame().StatusBar().GetPaneText(0));
}

}  // namespace
}  // namespace velmo_test

namespace velmo_test {
namespace {

// Stand-alone, a modified plan of a file is not given up without the question: Cancel keeps it, No
// drops it, Yes saves it into its file.
TEST_F(VelmoTest, ChoosingAClientAsksAboutAModifiedPlanFile) {
  Start();
  struct Case {
    const char* file;
    int answer;
    bool switched;
    bool saved;
  };
  const Case cases[] = {{"eigener.vmo", IDCANCEL, false, false}, {"zweiter.vmo", IDYES, true, true}};
  for (const Case& c : cases) {
    const fs::path file = fs::path(ExportFolder()) / c.file;
    ASSERT_TRUE(Doc().OnSaveDocument(file.string().c_str()));
    Doc().m_plan.Plan()->AppendChain(new CPlanHeadlineItem(1, "Neu", 0, 1));
    Doc().SetModifiedFlag(TRUE);
    const std::vector<BYTE> edited = Archived(*Doc().m_plan.Plan());
    driver_.AnswerBox(std::string(c.file) + "\" speichern?", c.answer);
    ChooseInDialog(clients_[0]);
    Command(ID_FILE_OPEN);
    EXPECT_EQ(c.switched, app_->m_currentKey == clients_[0]) << c.answer;
    std::ifstream in(file, std::ios::binary);
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(c.saved, bytes == edited) << c.answer;
  }
}

// The consumption copied into the plan is one step of the history: Rückgängig takes it out again.
TEST_F(VelmoTest, TheConsumptionCopiedIntoThePlanIsTakenOutAgainByOneUndo) {
  Store(clients_[0], *SomePlan(1, 2));
  Start();
  ChooseInDialog(clients_[0]);
  Command(ID_FILE_OPEN);
  Command(ID_COPY_PLAN_TO_CONSUMPTION);
  MyCug& grid = Doc().m_plan.Grid();
  const int rows = grid.GetRowCount();
  const std::vector<BYTE> before = Archived(*Doc().m_plan.Plan());
  Command(ID_COPY_CONSUMPTION_TO_PLAN);
  EXPECT_GT(grid.GetRowCount(), rows) << "the consumption came in";
  ASSERT_TRUE(grid.CanUndo());
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(rows, grid.GetRowCount());
  EXPECT_EQ(before, Archived(*Doc().m_plan.Plan()));
  EXPECT_TRUE(grid.CanRedo());
}

}  // namespace
}  // namespace velmo_test
