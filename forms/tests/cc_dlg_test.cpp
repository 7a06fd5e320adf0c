// The client management form opened from the menu's buttons in a shell frame on a small database: the
// lists and counts it shows, its keyboard, creating, renumbering and deleting clients against the tables,
// a group renamed in place, the plan mode, and that it keeps no undo history.

#include "clients/cc_dlg.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "brunok/sessions.h"
#include "clients_support.h"
#include "forms_fixture.h"
#include "gui/surface.h"
#include "gui_controls/dialog_driver.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "gui_display/input.h"
#include "gui_frame/frame.h"
#include "lintra/lintra.h"
#include "menu/client_keys.h"
#include "menu/menu_dlg.h"
#include "progress/progress.h"
#include "records/recipe_recs.h"
#include "saveno/saveno.h"
#include "shown_texts.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "window/message_loop.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

using Texts = std::vector<std::string>;
using clients_test::Key;

// Dialog and control ids the scripts below use: 112 is the number box with its edit 1093, 129 the
// client search, 130 its result list and 4310 the search's surname field.
constexpr int kInputBox = 112;
constexpr int kInputEdit = 1093;
constexpr int kClientSearch = 129;
constexpr int kSearchResult = 130;
constexpr int kSurnameEdit = 4310;

// The raw key text has fixed places: one for the type, two for the provider, eight for the number,
// then four for the session. In "C01000000010002" the number starts at offset 3 and the session at
// offset 11, so a changed key layout breaks this and the search test.
std::string Number(const CFK& key) { return std::string(key.RawText() + 3, 8); }

// Stands in for the real progress windows and notes each opening as "title|text". Moves, text
// changes and closing leave no trace, so a test can tell which bars appeared and in what order,
// not how far they ran.
class BarRecorder : public progress::Presenter {
 public:
  void Open(HWND, HWND, const std::string& title, const std::string& text) override {
    opened.push_back(title + "|" + text);
  }
  bool Move(HWND, int, const char*) override { return false; }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override {}
  std::vector<std::string> opened;
};

// The dialogs by their scripts; the file dialogs are recorded and cancelled.
class FormSink : public gui::DialogDriver, public gui::FileDialogAnswers {
 public:
  // The path argument stays untouched and the cancel is returned, so an export ends at its save
  // dialog. The recorded title is what shows that it got that far.
  int FileDialog(const gui::FileDialogRequest& request, CString&) override {
    file_dialogs.push_back(request.title.c_str());
    return IDCANCEL;
  }
  std::vector<std::string> file_dialogs;
};

// The using declarations make these helpers of the client test fixture public, so the tests here,
// which derive from another fixture, can call them as static functions.
struct Tables : clients_test::ClientTest {
  using ClientTest::AddClient;
  using ClientTest::AddConsumption;
  using ClientTest::AddSession;
  using ClientTest::RefuseWrites;
  using ClientTest::RowsOf;
  // Test declares this pure virtual; the empty body keeps the struct from being abstract.
  void TestBody() override {}
};

// Returns void because ASSERT_TRUE leaves the function with a plain return.
void AddCategory(const char* type, const char* identifier, const char* name) {
  CProviderRec provider(1);
  provider.FKType = type;
  provider.FKProvider = identifier;
  provider.ProviderName = name;
  ASSERT_TRUE(provider.Insert());
}

// A catering group's name is its plan folder.
void AddGroup(const CFK& key, const char* name) {
  // The key is split into the parts InitNew takes, so the row is stored under the same number the
  // tests later look up.
  const ClientParts p = ClientParts::Of(key);
  CKundeRec row(1);
  row.InitNew(p.type, p.provider, p.number);
  row.PlanOrdner = name;
  row.Sex = 2;
  ASSERT_EQ(1, row.Insert());
}

// In the client list these three stand in number order, so the tests address Anna as row 0, the
// blank-named client as row 1 and Bert as row 2. Bert gets no session in SetUp, which makes him
// the case of a client without any.
const CFK kAnna = Key('C', "01", "00000001");
const CFK kBlank = Key('C', "01", "00000002");
const CFK kBert = Key('C', "01", "00000003");
const CFK kGroup = Key('F', "01", "00000001");

// Fixture of the tests below. It fills the tables, stores the current keys and opens the menu; a
// test then opens the form with ClickMenu, drives it by keys and messages, and compares both the
// lists and the tables. Dialogs must be scripted on driver_ before the key or message that brings
// them up, because that call runs until they are closed.
class ClientManagementTest : public ShellFormsTest {
 protected:
  // The order matters: the database is there before rows are added, the current keys are stored
  // before a test opens the form that reads them, and the forms are installed before the menu that
  // opens them.
  void SetUp() override {
    ShellFormsTest::SetUp();
    gui::input::ResetState();
    // A fatal failure inside a helper ends only the helper; this wrapper ends SetUp as well, so
    // nothing is inserted without a database.
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    // In the category list these come out as rows 0 to 3 in the order 01, 02, A0, ZZ, and the
    // tests pick them by those numbers. 02 stays without clients and serves as the empty category.
    AddCategory("C", "01", "Praxis");
    AddCategory("C", "02", "Leer");
    AddCategory("C", "A0", "Kurse");
    AddCategory("C", "ZZ", "Vorgabe");
    AddCategory("F", "01", "Kantine");
    Tables::AddClient(kAnna, "Anna Zander");
    // A name of blanks and a tab counts as missing: the list shows its request to enter the name
    // in place of it.
    Tables::AddClient(kBlank, " \t ");
    Tables::AddClient(kBert, "Bert Meier");
    Tables::AddSession(kAnna, "0001", "Erster Termin");
    Tables::AddSession(kAnna, "0002", "Zweiter Termin");
    Tables::AddSession(kAnna, "0003", "Dritter Termin");
    // Session 0002 gets 80 consumption rows and 0003 gets 81, while 0001 gets none. The counts
    // column shows them as "80", "81" and an empty cell, and deleting the one with 81 opens a
    // progress bar of its own.
    for (int i = 1; i <= 80; ++i) Tables::AddConsumption(kAnna, "0002", i);
    for (int i = 1; i <= 81; ++i) Tables::AddConsumption(kAnna, "0003", i);
    Tables::AddSession(kBlank, "0001", "Termin");
    AddGroup(kGroup, "Mittagstisch");
    Tables::AddSession(kGroup, "0001", "", "Wochenplan");
    // Session 0002 is neither the first nor the last, so finding it current after opening proves
    // that the stored key was used and not a default of the list.
    CFK client = Key('C', "01", "00000001", "0002");
    CFK plan = Key('F', "01", "00000001", "0001");
    StoreCurrentClientKeys(0, &client, &plan, &client);

    // The former presenter is kept for TearDown. bars_ is a member of the fixture, so the global
    // pointer must not outlive it.
    previous_bars_ = progress::SetPresenter(&bars_);
    InstallMenuDialog();
    InstallClientManagementForm();
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(0, 0, 1024, 700));
    OpenMenu();
    Pump();
    menu_ = dynamic_cast<CMenuDlg*>(Forms().menu);
    ASSERT_NE(nullptr, menu_);
  }
  // Fails a test on a dialog nobody scripted and also on a scripted one that never came, so the
  // tests need not check for either themselves.
  void TearDown() override {
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front();
    EXPECT_TRUE(driver_.Unused().empty());
    SetMenuCommand(1234, nullptr);
    SetMenuCommand(1248, nullptr);
    // Done while bars_ still exists; a bar opened after the fixture's end would otherwise reach a
    // destroyed object.
    progress::SetPresenter(previous_bars_);
    CloseShell();
  }
  // Sends the button's command to the menu and returns the form that is open afterwards: 1234
  // opens it for clients, 1248 for groups and plans. If the form is already open it is switched
  // and the same object comes back, so earlier references to it stay usable.
  CCCDlg& ClickMenu(int id) {
    const HWND button = ::GetDlgItem(menu_->m_hWnd, id);
    EXPECT_TRUE(::IsWindowEnabled(button)) << id;
    ::SendMessage(menu_->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(button));
    Pump();
    CCCDlg* form = OpenClientManagement();
    EXPECT_NE(nullptr, form);
    return *form;
  }
  // The form's timers fire 350 ms after a dialog of another library.
  static void WaitForTimers() {
    // 500 ms leaves a margin over the 350 ms of the timers. The loop has to pump, since WM_TIMER
    // is delivered through the message queue and a plain sleep would let no timer run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < end) {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Pump();
  }
  // Modifiers are passed as MK_CONTROL or MK_SHIFT in keys. What a key works on can depend on the
  // focused list, so the tests call SetListFocus beforehand.
  static void Press(CCCDlg& form, UINT key, UINT keys = 0) {
    gui::input::KeyPress(form.m_hWnd, key, keys);
    gui::input::KeyRelease(form.m_hWnd, key, keys);
    Pump();
  }
  // Sends the command straight to the form. Unlike ClickMenu it does not check that the button is
  // enabled.
  static void Click(CCCDlg& form, int id) {
    ::SendMessage(form.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  static_cast<LPARAM>(::GetDlgItem(form.m_hWnd, id)));
    Pump();
  }
  // Reads rows 0 up to the row count; the header is row -1 and is not part of the result. Cells
  // are addressed column first, here as in MoveToCell, so MoveToCell(0, 2) goes to the third row.
  static Texts Column(CCCList* list, int column) {
    Texts texts;
    for (int row = 0; row < list->GetRowCount(); ++row) texts.emplace_back(list->GetCellText(column, row));
    return texts;
  }
  static std::string Static(CCCDlg& form, int id) {
    CString text;
    form.GetDlgItemText(id, text);
    return text.c_str();
  }
  static std::string Caption(CCCDlg& form) {
    CString text;
    form.GetWindowText(text);
    return text.c_str();
  }
  // The image is only written to the artifacts folder and not compared; the test fails if it
  // cannot be saved.
  static void Screenshot(CCCDlg& form, const char* name) {
    EXPECT_TRUE(gui::SaveWindowImage(form.m_hWnd, (std::string(quillar_test::kArtifacts) + "/" + name).c_str()));
  }
  // The list that has the focus (or holds the window that has it), 0 for none.
  static int FocusedList(CCCDlg& form) {
    for (const int id : {kCategoryListId, kClientListId, kSessionListId}) {
      const HWND list = form.ListOf(id)->m_hWnd;
      // Starts at the focused window and climbs through its parents, so an in-place editor inside
      // a list counts as that list. Without any focus the loop does not run and the next list is
      // tried.
      for (HWND window = ::GetFocus(); window; window = ::GetParent(window))
        if (window == list) return id;
    }
    return 0;
  }
  // Replaces the selection. Clearing comes first because a list can already have a selected row
  // that would otherwise be deleted or copied along with the wanted ones.
  static void SelectRows(CCCList* list, std::initializer_list<int> rows) {
    list->ClearSelection();
    for (int row : rows) list->SelectRow(row);
  }

  // driver_ has to be declared before scoped_driver_: members are built in this order and
  // destroyed in reverse, so the sink is withdrawn before the driver it refers to is gone.
  FormSink driver_;
  win::ScopedInteractionSink scoped_driver_{driver_};
  BarRecorder bars_;
  progress::Presenter* previous_bars_ = nullptr;
  CMenuDlg* menu_ = nullptr;
};

}  // namespace

TEST_F(ClientManagementTest, OpensOnTheStoredClientWithItsListsAndCounts) {
  CCCDlg& form = ClickMenu(1234);
  EXPECT_EQ(Caption(form), "Klientenverwaltung");
  EXPECT_EQ(Column(form.Categories(), 0), (Texts{"01", "02", "A0", "ZZ"}));
  EXPECT_EQ(Column(form.Clients(), 0), (Texts{"00000001", "00000002", "00000003"}));
  EXPECT_EQ(Column(form.Clients(), 1),
            (Texts{"Anna Zander", "<<Den Namen bitte bei 'Klientendaten' eingeben>>", "Bert Meier"}));
  EXPECT_EQ(Column(form.Sessions(), 0), (Texts{"0001", "0002", "0003"}));
  // The consumption counts of Anna's three sessions; a session without consumption shows an empty
  // cell and not "0".
  EXPECT_EQ(Column(form.Sessions(), 3), (Texts{"", "80", "81"}));
  // The stored session is current.
  EXPECT_EQ(form.Sessions()->GetCurrentRow(), 1);
  // Position and total of the sessions. The position counts from one, so row 1 of three rows reads
  // "2 / 3".
  EXPECT_EQ(Static(form, 1342), "2 / 3");
  // The buttons are named by the German captions they draw ("Neu", not the template's "new client"), the
  // menu's as well.
  EXPECT_EQ(std::vector<std::string>{}, shown_texts::UntranslatedTexts(form.m_hWnd));
  EXPECT_EQ(std::vector<std::string>{}, shown_texts::UntranslatedTexts(menu_->m_hWnd));
  Screenshot(form, "client_management_clients.png");

  // A client without sessions.
  form.Clients()->MoveToCell(0, 2);
  Pump();
  EXPECT_EQ(form.Sessions()->GetRowCount(), 0);
  EXPECT_EQ(Static(form, 1342), "0 / 0");
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(form.m_hWnd, 1075)));
  // Back to the first: a session number it does not have makes its last session current.
  form.Clients()->MoveToCell(0, 0);
  Pump();
  EXPECT_EQ(form.Sessions()->GetCurrentRow(), 2);
  EXPECT_EQ(Static(form, 1342), "3 / 3");
}

TEST_F(ClientManagementTest, TabWalksTheListsAndCtrlASelectsAllThenOne) {
  CCCDlg& form = ClickMenu(1234);
  form.SetListFocus(kClientListId, -1);
  Pump();
  struct Case {
    UINT keys;
    int expected;
  };
  // Tab goes from the clients to the sessions, then the categories and back to the clients; Shift
  // turns the circle round. Starting from the clients, three steps each way end where they began.
  for (const Case& c :
       {Case{0, kSessionListId}, Case{0, kCategoryListId}, Case{0, kClientListId}, Case{MK_SHIFT, kCategoryListId},
        Case{MK_SHIFT, kSessionListId}, Case{MK_SHIFT, kClientListId}}) {
    Press(form, VK_TAB, c.keys);
    // Both are compared because the form keeps its own note of the focused list, which must agree
    // with the window that really has the focus.
    EXPECT_EQ(form.focused_list_, c.expected);
    EXPECT_EQ(FocusedList(form), c.expected);
  }
  // ForEachSelectedRow returns the number of rows it visited, so an empty callback is enough to
  // count the selection.
  auto selected = [&] { return form.Clients()->ForEachSelectedRow([](int, int) {}); };
  Press(form, 'A', MK_CONTROL);
  EXPECT_EQ(selected(), 3);
  Press(form, 'A', MK_CONTROL);
  EXPECT_EQ(selected(), 1);
}

TEST_F(ClientManagementTest, F4AddsAClientWithItsFirstSession) {
  CCCDlg& form = ClickMenu(1234);
  form.SetListFocus(kClientListId, -1);
  Press(form, VK_F4);
  // The highest number in the category is 00000003, so the new client gets 00000004 and lands in
  // row 3, at the end of the list.
  const CFK added = Key('C', "01", "00000004");
  EXPECT_EQ(Tables::RowsOf<CKundeRec>(added), 1);
  EXPECT_EQ(Tables::RowsOf<CSitzungRec>(added), 1);
  EXPECT_EQ(Column(form.Clients(), 0).back(), "00000004");
  EXPECT_EQ(form.Clients()->GetCurrentRow(), 3);
  EXPECT_EQ(Column(form.Sessions(), 0), (Texts{"0001"}));
  EXPECT_EQ(Column(form.Sessions(), 1), (Texts{CCCDlg::TodayText().c_str()}));
  EXPECT_EQ(Column(form.Sessions(), 2), (Texts{"<Neuer Termin>"}));
  EXPECT_EQ(form.CurrentKey().GetText(), Key('C', "01", "00000004", "0001").GetText());
}

TEST_F(ClientManagementTest, F2RefusesATakenNumberAndRenumbersWithAFreeOne) {
  CCCDlg& form = ClickMenu(1234);
  form.SetListFocus(kClientListId, -1);
  form.Clients()->MoveToCell(0, 1);
  Pump();
  // The three answers belong to a single key press: a taken number brings the refusal and then the
  // number box again, until a free number is entered. They are therefore queued together before F2
  // is pressed.
  driver_.Expect(kInputBox).Type(kInputEdit, "00000001").Click(IDOK);
  driver_.AnswerBox("Klientennummer 00000001 schon vorhanden!", IDOK);
  driver_.Expect(kInputBox).Type(kInputEdit, "00000009").Click(IDOK);
  Press(form, VK_F2);
  // The old key is gone and the session is found under the new one, so the client was moved with
  // its session and not copied. The list is ordered by number, which puts 00000009 in the last
  // row, and that row stays current.
  EXPECT_EQ(Tables::RowsOf<CKundeRec>(kBlank), 0);
  EXPECT_EQ(Tables::RowsOf<CKundeRec>(Key('C', "01", "00000009")), 1);
  EXPECT_EQ(Tables::RowsOf<CSitzungRec>(Key('C', "01", "00000009")), 1);
  EXPECT_EQ(Column(form.Clients(), 0), (Texts{"00000001", "00000003", "00000009"}));
  EXPECT_EQ(form.Clients()->GetCurrentRow(), 2);

  // The own number, as after Cancel, changes nothing and does not ask again.
  driver_.Expect(kInputBox).Click(IDCANCEL);
  Press(form, VK_F2);
  EXPECT_EQ(Column(form.Clients(), 0), (Texts{"00000001", "00000003", "00000009"}));
}

// The number boxes and their refusal name what the form lists: clients and sessions, or the plan form's
// groups and plans.
TEST_F(ClientManagementTest, TheNumberBoxesNameClientsOrGroupsAndSessionsOrPlans) {
  // Plan mode needs a second plan and a second group; without them there would be no taken number
  // to be refused.
  Tables::AddSession(kGroup, "0002", "", "Festtag");
  AddGroup(Key('F', "01", "00000002"), "Abendtisch");
  struct Case {
    int menu_button, list, key;
    const char *prompt, *taken, *refusal;
  };
  for (const Case& c :
       {Case{1234, kClientListId, VK_F2, "Neue Klientennummer: ", "00000003",
             "Klientennummer 00000003 schon vorhanden!"},
        Case{1234, kSessionListId, VK_F6, "Neue Sitzungsnummer:", "0003", "Sitzungsnummer 0003 schon vorhanden!"},
        Case{1248, kClientListId, VK_F2, "Neue Gruppennummer:", "00000002", "Gruppennummer 00000002 schon vorhanden!"},
        Case{1248, kSessionListId, VK_F6, "Neue Plannummer:", "0002", "Plannummer 0002 schon vorhanden!"}}) {
    SCOPED_TRACE(c.prompt);
    CCCDlg& form = ClickMenu(c.menu_button);
    // The cases start on a list's first row, number 1, and type the number of another entry. The
    // entry's own number would not do, as it is accepted without a refusal.
    form.SetListFocus(c.list, -1);
    (c.list == kClientListId ? form.Clients() : form.Sessions())->MoveToCell(0, 0);
    Pump();
    std::string prompt;
    driver_.Expect(kInputBox)
        .Then([&](HWND dialog) {
          // Control 1092 holds the prompt. It has to be read while the box is open, so the script
          // copies it into a variable that outlives the dialog.
          char text[64] = {};
          ::SendMessage(::GetDlgItem(dialog, 1092), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
          prompt = text;
        })
        .Type(kInputEdit, c.taken)
        .Click(IDOK);
    driver_.AnswerBox(c.refusal, IDOK);
    // After the refusal the box comes up again; cancelling it leaves the number as it was, so the
    // later cases find the rows unchanged.
    driver_.Expect(kInputBox).Click(IDCANCEL);
    Press(form, c.key);
    EXPECT_EQ(c.prompt, prompt);
  }
}

TEST_F(ClientManagementTest, CtrlF6DeletesTheSelectedClientsAfterTheQuestion) {
  CCCDlg& form = ClickMenu(1234);
  form.SetListFocus(kClientListId, -1);
  // Rows 0 and 2 leave the blank-named client between them unselected; his row must survive, which
  // shows that the selection is deleted and not the range.
  SelectRows(form.Clients(), {0, 2});
  Pump();
  std::string asked;
  driver_.AnswerBox("Die Klienten\n", IDYES);
  Press(form, VK_F6, MK_CONTROL);
  ASSERT_FALSE(driver_.boxes().empty());
  asked = driver_.boxes().back().text.c_str();
  // One line per client with key and name, in list order. The texts are single-byte, with \xF6 for
  // the o umlaut. A hex escape takes in all hex digits that follow, so a text with a letter from a
  // to f right after one has to be split into two literals.
  EXPECT_EQ(asked, "Die Klienten\nC 01 00000001 Anna Zander\nC 01 00000003 Bert Meier\nl\xF6schen?");
  EXPECT_EQ(Tables::RowsOf<CKundeRec>(kAnna), 0);
  EXPECT_EQ(Tables::RowsOf<CSitzungRec>(kAnna), 0);
  EXPECT_EQ(Tables::RowsOf<CKundeRec>(kBert), 0);
  EXPECT_EQ(Tables::RowsOf<CKundeRec>(kBlank), 1);
  EXPECT_EQ(Column(form.Clients(), 0), (Texts{"00000002"}));
}

TEST_F(ClientManagementTest, AFailedDeletionKeepsTheRowsOfTheClientsLeftAndNamesTheFirst) {
  CCCDlg& form = ClickMenu(1234);
  form.SetListFocus(kClientListId, -1);
  SelectRows(form.Clients(), {0, 1, 2});
  Pump();
  // The second client's row cannot be deleted.
  Tables::RefuseWrites(kKundeTable, "DELETE", "ROW.f3 = '00000002'");
  driver_.AnswerBox("Die Klienten\n", IDYES);
  driver_.AnswerBox("konnte nicht gel\xF6scht werden", IDOK);
  Press(form, VK_F6, MK_CONTROL);
  ASSERT_EQ(driver_.boxes().size(), 2u);
  EXPECT_NE(std::string(driver_.boxes().back().text.c_str()).find("C 01 00000002"), std::string::npos);
  // The deletion goes through the selection in order and stops at the first failure. Anna was
  // deleted before it and is not restored, the second client could not be deleted, and Bert after
  // him was no longer tried.
  EXPECT_EQ(Tables::RowsOf<CKundeRec>(kAnna), 0);
  EXPECT_EQ(Tables::RowsOf<CKundeRec>(kBlank), 1);
  EXPECT_EQ(Tables::RowsOf<CKundeRec>(kBert), 1);
  EXPECT_EQ(Column(form.Clients(), 0), (Texts{"00000002", "00000003"}));
}

TEST_F(ClientManagementTest, ThePlanModeShowsGroupsAndStoresANameEditedInPlace) {
  CCCDlg& form = ClickMenu(1248);
  EXPECT_EQ(Caption(form), "Planverwaltung");
  EXPECT_EQ(form.IsPlanMode(), 1);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(form.m_hWnd, 1058)));
  EXPECT_EQ(Column(form.Clients(), 1), (Texts{"Mittagstisch"}));
  EXPECT_EQ(Column(form.Sessions(), 1), (Texts{"Wochenplan"}));
  // Row -1 is the header, which names groups in this mode.
  EXPECT_EQ(form.Clients()->GetCellText(0, -1), "Gruppe");
  Screenshot(form, "client_management_plans.png");

  // Zero means the cell is being edited. This is an ASSERT because the next lines write into the
  // editor.
  ASSERT_EQ(form.Clients()->StartEditAt(1, 0), 0);
  form.Clients()->Editor().SetWindowText("Abendtisch");
  ::SendMessage(form.Clients()->Editor().m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
  Pump();
  // The name is read back from the database as well as from the list, since a list showing the new
  // text would not prove that Enter had stored it.
  ClientDataRecord record;
  ASSERT_EQ(BrunokClientGetData(&kGroup, &record), 1);
  EXPECT_EQ(std::string(record.PlanFolder.c_str()), "Abendtisch");
  EXPECT_EQ(Column(form.Clients(), 1), (Texts{"Abendtisch"}));

  // The client button switches the open form back.
  CCCDlg& same = ClickMenu(1234);
  EXPECT_EQ(&same, &form);
  EXPECT_EQ(Caption(form), "Klientenverwaltung");
  EXPECT_EQ(Column(form.Clients(), 0), (Texts{"00000001", "00000002", "00000003"}));
}

TEST_F(ClientManagementTest, CtrlZAndCtrlYChangeNothing) {
  CCCDlg& form = ClickMenu(1234);
  form.SetListFocus(kClientListId, -1);
  const Texts before = Column(form.Clients(), 1);
  for (const UINT key : {UINT{'Z'}, UINT{'Y'}}) Press(form, key, MK_CONTROL);
  EXPECT_EQ(Column(form.Clients(), 1), before);
  EXPECT_EQ(Tables::RowsOf<CKundeRec>(kAnna), 1);
  EXPECT_EQ(Tables::RowsOf<CSitzungRec>(kAnna), 3);
}

TEST_F(ClientManagementTest, TheEditorLeavesOnlyTheFormsKeysToTheForm) {
  // The phase tells a key from a typed character, whose codes overlap: 'p' is 0x70, the same as
  // VK_F1, and 'q' is 0x71, the same as VK_F2. In phase 1 both are letters and stay with the
  // editor. Tab is 9 either way and is taken in both phases.
  struct Case {
    UINT key;
    LONG phase;
    LONG expected;
  };
  // Without a form nothing is taken.
  UINT tab = VK_TAB;
  EXPECT_EQ(MyTCCEditControl(&tab, 1, 0, 0), 0);
  CCCDlg& form = ClickMenu(1234);
  form.SetListFocus(kClientListId, -1);
  // 'p' typed is a character, not F1; Enter, Esc and Delete stay the editor's.
  for (const Case& c : {Case{VK_TAB, 0, 1}, Case{VK_TAB, 1, 1}, Case{'p', 1, 0}, Case{VK_RETURN, 0, 0},
                        Case{VK_ESCAPE, 0, 0}, Case{VK_DELETE, 0, 0}, Case{'q', 1, 0}}) {
    SCOPED_TRACE(c.key);
    // The function takes a pointer to the key, so it gets a copy and not the constant case.
    UINT key = c.key;
    EXPECT_EQ(MyTCCEditControl(&key, 1, 0x20, c.phase), c.expected);
  }
}

TEST_F(ClientManagementTest, DeletingSessionsShowsTheBarsOfBigSessionsAndOfManySessions) {
  CCCDlg& form = ClickMenu(1234);
  form.SetListFocus(kSessionListId, -1);
  form.Sessions()->MoveToCell(0, 2);
  Pump();
  SelectRows(form.Sessions(), {2});
  driver_.AnswerBox("Die Sitzung C 01 00000001 0003 Dritter Termin l\xF6schen?", IDYES);
  Press(form, VK_DELETE, MK_CONTROL);
  // The bar opens with a title and an empty text, hence nothing after the separator.
  EXPECT_EQ(bars_.opened, (Texts{"Termin von Klient l\xF6schen|"}));
  EXPECT_EQ(Tables::RowsOf<CSitzungRec>(kAnna), 2);
  // Anna had 80 + 81 = 161 consumption rows; the 81 of the deleted session went with it.
  EXPECT_EQ(Tables::RowsOf<CVerzehrRec>(kAnna), 80);
  EXPECT_EQ(Column(form.Sessions(), 0), (Texts{"0001", "0002"}));

  // Twelve sessions: the question lists them and then "...", an overall bar follows the deletion.
  for (int i = 1; i <= 12; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%04d", i);
    Tables::AddSession(kBert, number, "Kurs");
  }
  form.Clients()->MoveToCell(0, 2);
  Pump();
  form.SetListFocus(kSessionListId, -1);
  form.Sessions()->SelectAll();
  // Drops the bar of the first deletion, so the comparison below sees those of the second alone.
  bars_.opened.clear();
  driver_.AnswerBox("Die Sitzungen\n", IDYES);
  Press(form, VK_DELETE, MK_CONTROL);
  ASSERT_FALSE(driver_.boxes().empty());
  const std::string asked = driver_.boxes().back().text.c_str();
  EXPECT_NE(asked.find("C 01 00000003 0012 Kurs\n...l\xF6schen?"), std::string::npos) << asked;
  // These sessions have no consumption, so none opens a bar of its own; the number of sessions
  // brings up the single overall bar.
  EXPECT_EQ(bars_.opened, (Texts{"Sitzungen f\xFCr Klienten|L\xF6schen:"}));
  EXPECT_EQ(Tables::RowsOf<CSitzungRec>(kBert), 0);
  EXPECT_EQ(form.Sessions()->GetRowCount(), 0);
  EXPECT_EQ(Static(form, 1342), "0 / 0");
}

TEST_F(ClientManagementTest, F5AddsASessionOrInAnEmptyCategoryAClient) {
  CCCDlg& form = ClickMenu(1234);
  form.SetListFocus(kSessionListId, -1);
  Press(form, VK_F5);
  EXPECT_EQ(Tables::RowsOf<CSitzungRec>(kAnna), 4);
  EXPECT_EQ(Column(form.Sessions(), 0), (Texts{"0001", "0002", "0003", "0004"}));
  EXPECT_EQ(Column(form.Sessions(), 2).back(), "<Neuer Termin>");
  EXPECT_EQ(form.CurrentKey().GetText(), Key('C', "01", "00000001", "0004").GetText());

  // A user provider's category takes no new clients unless protected categories may be edited.
  form.Categories()->MoveToCell(0, 2);
  Pump();
  form.SetListFocus(kSessionListId, -1);
  Press(form, VK_F5);
  EXPECT_EQ(Tables::RowsOf<CKundeRec>(Key('C', "A0", "00000001")), 0);

  // Row 1 is category 02, which has no clients. A session needs a client to belong to, so F5
  // creates one here even though the session list has the focus.
  form.Categories()->MoveToCell(0, 1);
  Pump();
  EXPECT_EQ(form.Clients()->GetRowCount(), 0);
  EXPECT_EQ(Static(form, 1342), "0 / 0");
  form.SetListFocus(kSessionListId, -1);
  Press(form, VK_F5);
  // The database numbers the new client; its row and first session follow.
  const CFK added = form.CurrentKey();
  EXPECT_EQ(added.GetProvider(), "02");
  EXPECT_EQ(Column(form.Clients(), 0), (Texts{added.GetIdentTrimmed().c_str()}));
  EXPECT_EQ(Tables::RowsOf<CKundeRec>(added), 1);
  EXPECT_EQ(Tables::RowsOf<CSitzungRec>(added), 1);
  EXPECT_EQ(Column(form.Sessions(), 0), (Texts{"0001"}));
}

TEST_F(ClientManagementTest, F6RenumbersASessionToAFreeNumberOnly) {
  CCCDlg& form = ClickMenu(1234);
  form.SetListFocus(kSessionListId, -1);
  form.Sessions()->MoveToCell(0, 0);
  Pump();
  driver_.Expect(kInputBox).Type(kInputEdit, "0002").Click(IDOK);
  driver_.AnswerBox("Sitzungsnummer 0002 schon vorhanden!", IDOK);
  driver_.Expect(kInputBox).Type(kInputEdit, "0007").Click(IDOK);
  Press(form, VK_F6);
  // Session 0001 became 0007 and moved to the end. The count of three further down shows that it
  // was renumbered and not copied.
  EXPECT_EQ(Column(form.Sessions(), 0), (Texts{"0002", "0003", "0007"}));
  EXPECT_EQ(form.Sessions()->GetCurrentRow(), 2);
  EXPECT_EQ(Tables::RowsOf<CSitzungRec>(kAnna), 3);
  EXPECT_EQ(form.CurrentKey().GetText(), Key('C', "01", "00000001", "0007").GetText());
  EXPECT_EQ(BrunokSessionExist(&form.CurrentKey()), 1);
}

// A window manager whose title bar and border are thicker than the caption the placement counts leaves a
// smaller client area: once the frame is known, after the form laid itself out, the form lays its rows out
// again in it, its lowest buttons and lists end above its bottom.
TEST_F(ClientManagementTest, UnderAThickWindowManagerFrameTheLowestRowStaysInTheClientArea) {
  CCCDlg& form = ClickMenu(1234);
  // The margins are given as left, top, right and bottom: 40 pixels above and 6 below are taken
  // from the client area.
  window::SetFrameMargins(form.m_hWnd, RECT{4, 40, 4, 6});
  Pump();
  CRect client;
  form.GetClientRect(&client);
  // If the frame took nothing away, the checks below would pass without testing anything, so the
  // test stops here in that case.
  ASSERT_LT(client.Height(), form.height_) << "the frame takes more than the caption";
  int lowest = 0;
  for (const HWND child : window::ChildrenOf(form.m_hWnd)) {
    // Hidden controls are skipped, as their places do not matter to the user.
    if (!::IsWindowVisible(child)) continue;
    CRect rect;
    ::GetWindowRect(child, &rect);
    // GetWindowRect gives screen coordinates; they are converted so that they can be compared with
    // the client area.
    form.ScreenToClient(&rect);
    EXPECT_LE(rect.bottom, client.bottom) << ::GetDlgCtrlID(child);
    EXPECT_LE(rect.right, client.right) << ::GetDlgCtrlID(child);
    lowest = std::max<int>(lowest, rect.bottom);
  }
  // Guards the other direction: a layout that crowded its rows at the top would also stay inside
  // the client area. The lowest control must end less than 20 pixels above the bottom.
  EXPECT_GT(lowest, client.bottom - 20) << "the rows still reach down to the bottom";
}

TEST_F(ClientManagementTest, TheButtonsFollowTheCategoryAndTheLists) {
  CCCDlg& form = ClickMenu(1234);
  auto enabled = [&](int id) { return ::IsWindowEnabled(::GetDlgItem(form.m_hWnd, id)) != FALSE; };
  // A button in neither list is left unchecked for that category, such as 1075 in row 2. Row 1
  // shows the rule for missing clients: 1058 stays on, while 1018, 1057 and the session buttons go
  // off.
  struct Case {
    int category_row;
    bool editable;
    std::vector<int> on;
    std::vector<int> off;
  };
  // 01 is the user's, 02 the user's without clients, A0 a user provider (no code change, no new clients),
  // ZZ protected; the client progress button goes with the clients, or without them with the category.
  const Case cases[] = {
      {0, true, {1076, 1077, 1078, 1056, 1073, 1018, 1057, 1266, 1267, 1074, 1075, 1059, 1058}, {}},
      {1, true, {1076, 1077, 1078, 1056, 1073, 1058}, {1018, 1057, 1059, 1266, 1267, 1074, 1075, 1269}},
      {2, true, {1076, 1078, 1058}, {1077, 1056, 1073, 1018}},
      {3, false, {1076}, {1077, 1078, 1056, 1073, 1018, 1057, 1267, 1058}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category_row);
    form.Categories()->MoveToCell(0, c.category_row);
    Pump();
    EXPECT_EQ(form.IsCategoryEditable() != 0, c.editable);
    for (const int id : c.on) EXPECT_TRUE(enabled(id)) << id;
    for (const int id : c.off) EXPECT_FALSE(enabled(id)) << id;
  }
}

TEST_F(ClientManagementTest, TheHintsAndCaptionsFollowTheMode) {
  CCCDlg& form = ClickMenu(1234);
  struct Case {
    int id;
    const char* client;
    const char* plan;
  };
  const Case cases[] = {
      {1056, "Anlegen eines neuen Klienten. Automatische Vergabe einer Klientennummer.",
       "Anlegen einer neue Gruppe. Automatische Vergabe einer neuen Gruppennummer"},
      {1078, "L\xF6schen einer Kategorie einschlie\xDFlich aller Klienten und Sitzungen.",
       "L\xF6schen einer Kategorie einschlie\xDFlich aller Gruppen und Pl\xE4ne."},
      {1059, "Export des aktuellen Klienten mit zugeh\xF6rigem Standardprotokoll, Rezepten, Plan, etc.",
       "Export des aktuellen Plans mit allen zugeh\xF6rigen Rezepten, BLS-Erweiterungen ect."}};
  // A button names its hint to the shell frame when the mouse moves over it.
  auto hint = [&](int id) {
    // Cleared first, so that a button which sends no hint gives an empty string and not the hint
    // of the button before it.
    frame_.hints.clear();
    ::SendMessage(::GetDlgItem(form.m_hWnd, id), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    return frame_.hints.empty() ? std::string() : std::string(T(frame_.hints.back()));
  };
  auto caption = [&](int id) {
    std::string text;
    // Each caption line is followed by a bar, so "Klient|Suchen|" stands for two lines and a
    // changed line break is noticed too.
    for (const char* line : form.Button(id)->CaptionLines()) text += std::string(line) + "|";
    return text;
  };
  for (const Case& c : cases) EXPECT_EQ(hint(c.id), c.client) << c.id;
  EXPECT_EQ(caption(1018), "Klient-Nr.|\xE4ndern|");
  EXPECT_EQ(caption(1060), "Klient|Suchen|");
  // The open form is switched to plans, so form still refers to it and its buttons can be asked
  // again.
  ClickMenu(1248);
  for (const Case& c : cases) EXPECT_EQ(hint(c.id), c.plan) << c.id;
  EXPECT_EQ(caption(1018), "Gruppe|\xE4ndern|");
  EXPECT_EQ(caption(1074), "Plan-Nr.|\xC4ndern|");
  EXPECT_EQ(form.Sessions()->GetCellText(1, -1), "Planname");
}

TEST_F(ClientManagementTest, ASearchHitMovesTheListsWithTheSessionOnlyInTheExtendedSearch) {
  // Dora is in A0 while the search starts in 01, so the category list has to move as well. Her
  // three sessions make the first and the last one distinguishable.
  const CFK dora = Key('C', "A0", "00000005");
  Tables::AddClient(dora, "Quast", "Dora");
  Tables::AddSession(dora, "0001", "Anfang");
  Tables::AddSession(dora, "0002", "Mitte");
  Tables::AddSession(dora, "0003", "Ende");
  for (const LONG extended : {0, 1}) {
    SCOPED_TRACE(extended);
    KTSetIniInteger(10091, extended);
    CCCDlg& form = ClickMenu(1234);
    form.Categories()->MoveToCell(0, 0);
    Pump();
    driver_.Expect(kClientSearch)
        .Then([](HWND dialog) {
          // Clears the search options and sets 4365 alone, so that the hit does not depend on what
          // the dialog had checked when it opened.
          for (const int id : {4365, 4366, 4367, 4368, 4369, 4370, 4371, 4372, 4388})
            if (::SendMessage(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED)
              ::SendMessage(::GetDlgItem(dialog, id), BM_SETCHECK, BST_UNCHECKED, 0);
          ::SendMessage(::GetDlgItem(dialog, 4365), BM_SETCHECK, BST_CHECKED, 0);
        })
        .Type(kSurnameEdit, "Quast")
        .Click(IDOK);
    driver_.Expect(kSearchResult).Click(IDOK);
    ::SendMessage(form.m_hWnd, WM_COMMAND, MAKEWPARAM(1060, BN_CLICKED), 0);
    // The hit reaches the lists by a timer after the dialogs have closed; before that the form
    // still shows the old client.
    WaitForTimers();
    EXPECT_EQ(FocusedList(form), kSessionListId);
    EXPECT_EQ(form.Categories()->GetCellText(0, form.Categories()->GetCurrentRow()), "A0");
    EXPECT_EQ(form.Clients()->GetCellText(0, form.Clients()->GetCurrentRow()), "00000005");
    EXPECT_EQ(Number(form.CurrentKey()), "00000005");
    // Without the extended search the session list's own rule picks the last session; with it the hit's
    // session (the first hit is the client's first session) is chosen.
    EXPECT_EQ(std::string(form.CurrentKey().RawText() + 11, 4), extended ? "0001" : "0003");
    EXPECT_EQ(form.Sessions()->GetCurrentRow(), extended ? 0 : 2);
    // Closes the form, so the second round opens a new one with the changed setting.
    LintraCloseAllFormsButMenu();
    Pump();
  }
}

TEST_F(ClientManagementTest, CtrlCXAndVReachTheClipboardThroughTheForm) {
  CCCDlg& form = ClickMenu(1234);
  form.SetListFocus(kClientListId, -1);
  SelectRows(form.Clients(), {0, 2});
  Pump();
  Press(form, 'C', MK_CONTROL);
  EXPECT_EQ(KLClipGetMode(), 7);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(form.m_hWnd, 1268)));
  // Two clients pasted twice add four to the three that were there, which gives the seven numbers
  // below. 00000004 is the copy of Anna and has her three sessions.
  for (int paste = 0; paste < 2; ++paste) Press(form, 'V', MK_CONTROL);
  EXPECT_EQ(Column(form.Clients(), 0),
            (Texts{"00000001", "00000002", "00000003", "00000004", "00000005", "00000006", "00000007"}));
  EXPECT_EQ(Tables::RowsOf<CSitzungRec>(Key('C', "01", "00000004")), 3);

  // A cut pasted into its own place is refused and moves nothing.
  form.SetListFocus(kClientListId, -1);
  // Row 1 is the blank-named client. Category and client are the same for cut and paste, so source
  // and target are one number.
  SelectRows(form.Clients(), {1});
  Pump();
  Press(form, 'X', MK_CONTROL);
  driver_.AnswerBox("Quell- und Zielnummer sind identisch", IDOK);
  Press(form, 'V', MK_CONTROL);
  EXPECT_EQ(Tables::RowsOf<CKundeRec>(kBlank), 1);
  EXPECT_EQ(form.Clients()->GetRowCount(), 7);
}

TEST_F(ClientManagementTest, TheChosenClientIsTheOneTheFormShows) {
  CCCDlg& form = ClickMenu(1234);
  struct Case {
    int client_row;
    LONG expected;
  };
  // Bert has no session: the forms that need one refuse him with the box.
  for (const Case& c : {Case{2, 0}, Case{0, 1}}) {
    SCOPED_TRACE(c.client_row);
    form.Clients()->MoveToCell(0, c.client_row);
    Pump();
    if (!c.expected)
      driver_.AnswerBox("Bitte w\xE4hlen Sie zuerst einen Klienten im Formular \"Klienten verwalten\" aus.", IDOK);
    EXPECT_EQ(CheckClientOrPlanChosen(frame_.m_hWnd, 2, nullptr), c.expected);
    CFK stored(nullptr, 'b');
    // The settings keep the key without the blanks of a missing session.
    CString shown = form.CurrentKey().GetText();
    // For Bert the key ends in blanks where the session would be, so both sides are trimmed. The
    // stored key follows the form even when the check refuses the client.
    EXPECT_EQ(GetCurrentClientKey(&stored)->GetText().TrimRight(), shown.TrimRight());
  }
}

TEST_F(ClientManagementTest, ClosingAndTheSwitchViewButtonLetTheMenuDestroyTheFormWithoutABox) {
  // The second round also shows that the menu can open the form again after it was closed.
  for (const bool by_button : {false, true}) {
    SCOPED_TRACE(by_button);
    CCCDlg& form = ClickMenu(1234);
    if (by_button)
      Click(form, 1301);
    else
      ::SendMessage(form.m_hWnd, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(OpenClientManagement(), nullptr);
    EXPECT_FALSE(Slot(FormSlot::kClientManagement).Occupied());
    EXPECT_TRUE(driver_.boxes().empty());
  }
}

TEST_F(ClientManagementTest, F12ExportsTheCurrentClientAndASelectionOfSeveralNothing) {
  CCCDlg& form = ClickMenu(1234);
  form.SetListFocus(kClientListId, -1);
  Pump();
  // One client: the export asks where to save it (cancelled here).
  Press(form, VK_F12);
  EXPECT_EQ(driver_.file_dialogs, (Texts{"Speichern unter"}));
  // Several clients: the export gets an empty list and asks nothing.
  SelectRows(form.Clients(), {0, 1});
  Pump();
  Press(form, VK_F12);
  // Still the one dialog of the first export; a second entry would mean that the selection had
  // asked for a file.
  EXPECT_EQ(driver_.file_dialogs.size(), 1u);
  EXPECT_TRUE(driver_.boxes().empty());
  EXPECT_EQ(FocusedList(form), kClientListId);
}

TEST_F(ClientManagementTest, CtrlF3ShowsTheClientsCourseAndKeepsItsKeyForTheNextOpening) {
  CCCDlg& form = ClickMenu(1234);
  form.Clients()->MoveToCell(1, 0);
  Pump();
  std::string title;
  // -1 stands for a missing list, which the later check can then tell from an empty one. Title and
  // size are taken inside the script, while the dialog is up.
  int sessions = -1;
  driver_.Expect(133).Then([&](HWND dialog) {
    CString text;
    CWnd::FromHandle(dialog)->GetWindowText(text);
    title = text.str();
    sessions = SavenoGetVerlaufClients() ? SavenoGetVerlaufClients()->GetSize() : -1;
  });
  Press(form, VK_F3, MK_CONTROL);
  // The form is disabled while the course is shown and enabled again by its timer, so the checks
  // have to wait for it.
  WaitForTimers();
  EXPECT_EQ(0u, title.find("Verlauf f\xFCr Klient")) << title;
  EXPECT_EQ(3, sessions) << "Anna's three sessions";
  EXPECT_EQ(form.CurrentKey().GetText(), form.ProgressKey().GetText()) << "the key of the stored results";
  EXPECT_TRUE(::IsWindowEnabled(form.m_hWnd)) << "enabled again by the timer";
}
