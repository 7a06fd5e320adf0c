// The lists of the client management form in a test window with a fake form: heading sorts with their
// markers and comparisons, the current key from the three lists' rows, and the in-place editing of names.

#include "clients/cc_list.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "clients_support.h"
#include "forms_fixture.h"
#include "gui/surface.h"
#include "gui_display/input.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "window/message_loop.h"

namespace {

// The lists' owner in these tests. It answers their questions from plain members that a test sets,
// such as plans and key, and counts or records the calls that would change the form, so a test can
// read off what a list asked for.
class FakeClientForm : public ClientListOwner {
 public:
  CFK& CurrentKey() override { return key; }
  int IsPlanMode() override { return plans; }
  int IsCategoryEditable() override { return 1; }
  int IsInitialising() override { return 0; }
  // Null entries are skipped and an unknown id gives nullptr. While lists is empty, before SetUp
  // fills it or after a fresh FakeClientForm is assigned, no list is found at all.
  CCCList* ListOf(int id) override {
    for (CCCList* list : lists)
      if (list && list->list_id_ == id) return list;
    return nullptr;
  }
  void FillClientList() override { ++client_fills; }
  void FillSessionList() override { ++session_fills; }
  void ShowCounts() override {}
  void UpdateCategoryLock() override {}
  void UpdateExportCaption() override {}
  int HandleKey(UINT*, int) override { return 1; }
  void CollectSelection(CPointerArray&) override {}
  int RenameCategory(const CFK&, const CString&) override { return 1; }
  void ChangeCategoryCode() override { ++code_changes; }
  void RenumberClient() override { ++renumbers; }
  void OpenClientData(const CFK& opened) override { opened_keys.push_back(opened); }
  void InstallEditKeys(CWnd*) override {}

  CFK key{nullptr, 'b'};
  int plans = 0;
  int client_fills = 0;
  int session_fills = 0;
  int code_changes = 0;
  int renumbers = 0;
  std::vector<CCCList*> lists;
  std::vector<CFK> opened_keys;
};

// The using-declarations make the fixture's helpers public. CCListTest derives from FormsTest, not
// from ClientTest, so its tests call them as statics through this name.
struct Clients : clients_test::ClientTest {
  using ClientTest::AddClient;
  using ClientTest::AddSession;
  using ClientTest::AllowWrites;
  using ClientTest::RefuseWrites;
  void TestBody() override {}
};

const char* kCategoryHeadings[] = {"Kat.", "Bezeichnung"};
const char* kClientHeadings[] = {"Nr.", "Name"};
const char* kSessionHeadings[] = {"Nr.", "Datum", "Beschreibung", "VP", "PN", "M"};

class CCListTest : public FormsTest {
 protected:
  // The frame has to exist before the lists, which are created as its children, and the form has
  // to know the lists before rows are filled in and messages are pumped.
  void SetUp() override {
    FormsTest::SetUp();
    gui::input::ResetState();
    KTSetEndOnBDEError(0);
    ASSERT_TRUE(frame_.CreateEx(0, "", "Klienten", WS_POPUP | WS_VISIBLE, RECT{0, 0, 760, 200}, nullptr, 0));
    Make(categories_, kCategoryHeadings, {0, 0, 160, 200});
    Make(clients_, kClientHeadings, {170, 0, 330, 200});
    Make(sessions_, kSessionHeadings, {340, 0, 760, 200});
    // Column 1 is "Datum". The sorting test expects these texts in calendar order; compared as
    // text, 15.12.2024 would come last instead of first.
    sessions_.date_column_ = 1;
    form_.lists = {&categories_, &clients_, &sessions_};
    Fill(categories_, {{"01", "Praxis"}, {"A0", "Kurse"}});
    // The rows are in order of neither number nor name, so a sort by either is visible. Tests that
    // move to row 2 of this list get client 00000001.
    Fill(clients_, {{"00000002", "Anna Zander"}, {"00000010", "Zoe Albers"}, {"00000001", "Bert Meier"}});
    Fill(sessions_, {{"0001", "02.01.2025", "Erster Termin", "10", "10", "0"},
                     {"0002", "15.12.2024", "Zweiter Termin", "9", "9", "0"},
                     {"0003", "01.03.2025", "Dritter Termin", "80", "80", "1"}});
    Pump();
  }
  void TearDown() override {
    CBDEDatabase::Instance().Close();
    FormsTest::TearDown();
  }
  void Make(CCCList& list, const char** headings, RECT rect) {
    // The list owns the array.
    list.heading_texts_ = new const char*[list.column_count_];
    // Copies column_count_ entries, so the heading array must have at least as many: two for the
    // categories and the clients, six for the sessions.
    std::copy(headings, headings + list.column_count_, list.heading_texts_);
    ASSERT_EQ(list.CreateGrid(WS_CHILD | WS_VISIBLE, rect, &frame_, list.list_id_), TRUE);
    // Row -1 is the heading row. The headings sit both in its cells, where sorting adds a marker,
    // and in heading_texts_, which keeps the plain text.
    for (int c = 0; c < list.GetColumnCount(); ++c) {
      list.SetCellText(c, -1, headings[c]);
      list.SetColumnWidth(c, c == 0 ? 70 : 80);
    }
  }
  // Sets the row count first so that the cells exist, then writes them by position. A row with
  // fewer texts than columns leaves its remaining cells as they were.
  static void Fill(CCCList& list, const std::vector<std::vector<const char*>>& rows) {
    list.SetRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
      for (int c = 0; c < static_cast<int>(rows[row].size()); ++c) list.SetCellText(c, row, rows[row][c]);
  }
  static std::vector<std::string> Column(CCCList& list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetRowCount(); ++row) texts.emplace_back(list.GetCellText(column, row));
    return texts;
  }
  // One click is two calls of the handler, with 1 and then with 0. The messages are pumped before
  // the test looks at the cells.
  void ClickHeading(CCCList& list, int column) {
    list.OnTopHeadingClick(column, 1);
    list.OnTopHeadingClick(column, 0);
    Pump();
  }

  // Members are destroyed in reverse order: first the lists, then the form whose address they
  // hold, then the frame that is the parent of their windows.
  CWnd frame_;
  FakeClientForm form_;
  CCCList categories_{kCategoryListId, &form_, 2, 16};
  CCCList clients_{kClientListId, &form_, 2, 16};
  CCCList sessions_{kSessionListId, &form_, 6, 16};
};

TEST_F(CCListTest, HeadingsSortByTheirColumnsKindAndShowTheDirection) {
  using Texts = std::vector<std::string>;
  // Column 0 starts ascending, so its first click sorts descending.
  ClickHeading(clients_, 0);
  EXPECT_EQ(Column(clients_, 0), (Texts{"00000010", "00000002", "00000001"}));
  // The marker after the heading shows the direction: " >" stands for descending and " <" for
  // ascending.
  EXPECT_EQ(clients_.GetCellText(0, -1), "Nr. >");
  ClickHeading(clients_, 0);
  EXPECT_EQ(Column(clients_, 0), (Texts{"00000001", "00000002", "00000010"}));
  EXPECT_EQ(clients_.GetCellText(0, -1), "Nr. <");

  struct Case {
    const char* name;
    CCCList* list;
    int column;
    Texts expected;
  };
  // The expected orders tell the kinds of comparison apart. First names would give Anna, Bert,
  // Zoe, the reverse of the order by last word. VP and PN hold the same values, yet as text "9"
  // comes after "80" and as numbers it comes first.
  const Case cases[] = {
      {"names by their last word", &clients_, 1, {"Zoe Albers", "Bert Meier", "Anna Zander"}},
      {"dates by date", &sessions_, 1, {"15.12.2024", "02.01.2025", "01.03.2025"}},
      {"VP as text", &sessions_, 3, {"10", "80", "9"}},
      {"PN as a number", &sessions_, 4, {"9", "10", "80"}},
  };
  // The rows are not reset between cases, so each sort starts from the order the one before left.
  // A first click on a column other than 0 sorts ascending.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickHeading(*c.list, c.column);
    EXPECT_EQ(Column(*c.list, c.column), c.expected);
    EXPECT_EQ(std::string(c.list->GetCellText(c.column, -1)), std::string(c.list->heading_texts_[c.column]) + " <");
    // The earlier marker is gone.
    EXPECT_EQ(c.list->GetCellText(0, -1), c.list->heading_texts_[0]);
  }
  // The rows move whole: the session numbers follow their dates.
  EXPECT_EQ(Column(sessions_, 0), (Texts{"0002", "0001", "0003"}));

  // The folder is created first, since the picture of the window is saved into it.
  std::filesystem::create_directories(quillar_test::kArtifacts);
  EXPECT_TRUE(gui::SaveWindowImage(frame_.m_hWnd, (std::string(quillar_test::kArtifacts) + "/cc_lists.png").c_str()));
}

// The current row follows its record, not its index. Row 2 holds session 0003; the first click on
// column 0 sorts descending, which brings 0003 to row 0, and the current row goes with it.
TEST_F(CCListTest, TheCurrentRowKeepsItsPlaceAcrossASort) {
  sessions_.MoveToRow(2);
  Pump();
  ClickHeading(sessions_, 0);
  EXPECT_EQ(sessions_.GetCurrentRow(), 0);
  EXPECT_EQ(sessions_.GetCellText(0, 0), "0003");
}

TEST_F(CCListTest, TheCurrentKeyComesFromTheCurrentRowsOfTheLists) {
  categories_.MoveToRow(1);
  clients_.MoveToRow(2);
  sessions_.MoveToRow(1);
  Pump();
  // Each part of the key comes from the current row of one list: category A0 from row 1, client
  // 00000001 from row 2, session 0002 from row 1. The type is 'C', or 'F' once the form is in plan
  // mode.
  EXPECT_EQ(sessions_.GetCurrentKey(), clients_test::Key('C', "A0", "00000001", "0002"));
  form_.plans = 1;
  EXPECT_EQ(sessions_.GetCurrentKey(), clients_test::Key('F', "A0", "00000001", "0002"));
  form_.plans = 0;
  // The lists are emptied from the bottom up. Without sessions the key ends at the client, without
  // clients the number is eight blanks, and without categories the type is 'b'.
  sessions_.SetRowCount(0);
  EXPECT_EQ(sessions_.GetCurrentKey(), clients_test::Key('C', "A0", "00000001"));
  clients_.SetRowCount(0);
  EXPECT_EQ(sessions_.GetCurrentKey(), clients_test::Key('C', "A0", "        "));
  categories_.SetRowCount(0);
  EXPECT_EQ(sessions_.GetCurrentKey().GetTypeChar(), 'b');
}

TEST_F(CCListTest, ARowChangeMovesTheFormsKeyAndRefillsTheListBelow) {
  form_.key = clients_test::Key('C', "01", "00000002", "0001");
  // The handler is called directly with the old and the new row. Row 2 is client 00000001; session
  // 0001 belonged to the client before, so it drops out of the key.
  clients_.OnRowChanged(0, 2);
  EXPECT_EQ(form_.session_fills, 1);
  EXPECT_EQ(form_.key, clients_test::Key('C', "01", "00000001"));
  // A new category leaves no valid client, so the client number becomes eight blanks until a
  // client is chosen from the refilled list.
  categories_.OnRowChanged(0, 1);
  EXPECT_EQ(form_.client_fills, 1);
  EXPECT_EQ(form_.key, clients_test::Key('C', "A0", "        "));
  // The same row again changes nothing.
  categories_.OnRowChanged(1, 1);
  EXPECT_EQ(form_.client_fills, 1);
}

TEST_F(CCListTest, NameEditsTurnUnderscoresIntoBlanksAndStopAtSixtyCharacters) {
  ASSERT_EQ(categories_.StartEditAt(1, 0), 0);
  Pump();
  CWnd& editor = categories_.Editor();
  // The handler gets the key by pointer and may replace it. It returns 1 to let the key through
  // and 0 to refuse it.
  UINT key = '_';
  EXPECT_EQ(categories_.OnEditInput(1, 0, &editor, &key), 1);
  EXPECT_EQ(key, UINT{' '});
  // With 60 characters the name is full: a further letter is refused, but backspace, code 8, must
  // still pass or the text could not be shortened.
  editor.SetWindowText(std::string(60, 'x').c_str());
  key = 'y';
  EXPECT_EQ(categories_.OnEditInput(1, 0, &editor, &key), 0);
  key = 8;
  EXPECT_EQ(categories_.OnEditInput(1, 0, &editor, &key), 1);
  // Pasted, 5,000 characters leave as many as a name holds.
  ::SendMessage(editor.m_hWnd, EM_SETSEL, 0, -1);
  ::SendMessage(editor.m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(std::string(5000, 'x').c_str()));
  // The paste reaches the editor as a message and not through OnEditInput, so the limit of 60 has
  // to hold for it separately.
  CString pasted;
  editor.GetWindowText(pasted);
  EXPECT_EQ(60, pasted.GetLength());
  categories_.Editor().CancelEdit();
}

TEST_F(CCListTest, AGroupNameIsStoredAndAFailedWriteShowsTheStoredName) {
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  for (LONG id : {kKundeTable, kSitzungTable}) ASSERT_EQ(1, CreateTableFromDefinition(id, true));
  const CFK group = clients_test::Key('F', "01", "00000002");
  Clients::AddClient(group, "Kantine Nord");
  form_.plans = 1;
  form_.key = group;
  Fill(clients_, {{"00000002", "Kantine Nord"}});

  // Edits the name in row 0 as a user would: open the editor, replace the text, press Return.
  // Return ends the edit, and pumping lets its effects finish before the checks.
  auto edit = [&](const char* text) {
    EXPECT_EQ(clients_.StartEditAt(1, 0), 0);
    clients_.Editor().SetWindowText(text);
    ::SendMessage(clients_.Editor().m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    Pump();
  };
  // The literal is split because a hex escape takes in all hex digits that follow, and the "d" is
  // one.
  edit(
      "Kantine S\xFC"
      "d");
  ClientDataRecord stored;
  ASSERT_EQ(BrunokClientGetData(&group, &stored), 1);
  EXPECT_EQ(stored.PlanFolder,
            "Kantine S\xFC"
            "d");
  EXPECT_EQ(clients_.GetCellText(1, 0),
            "Kantine S\xFC"
            "d");
  EXPECT_TRUE(sink_.boxes().empty());

  // From here updates of the client table fail, so the next edit has to end in a message box with
  // the old name back in the cell.
  Clients::RefuseWrites(kKundeTable, "UPDATE", "1");
  edit("Kantine West");
  ASSERT_EQ(sink_.boxes().size(), 1u);
  EXPECT_NE(std::string(sink_.boxes()[0].text).find("nicht gespeichert"), std::string::npos);
  EXPECT_EQ(clients_.GetCellText(1, 0),
            "Kantine S\xFC"
            "d");
  Clients::AllowWrites(kKundeTable);
}

TEST_F(CCListTest, ClickingTheMarkStoresItOrTurnsItBackWhenTheWriteFails) {
  ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
  for (LONG id : {kKundeTable, kSitzungTable}) ASSERT_EQ(1, CreateTableFromDefinition(id, true));
  const CFK client = clients_test::Key('C', "01", "00000002");
  const CFK session = clients_test::Key('C', "01", "00000002", "0001");
  Clients::AddClient(client, "Zander");
  Clients::AddSession(client, "0001", "Erster Termin");
  form_.key = session;
  // The test puts the new state of the mark into the cell itself; the click handler then stores
  // what the cell shows.
  sessions_.SetCellNumber(5, 0, 1);
  sessions_.OnCellClick(5, 0, 1, nullptr, nullptr, -2);
  ClientDataRecord stored;
  ASSERT_EQ(BrunokClientGetData(&session, &stored), 1);
  EXPECT_EQ(stored.Session21, 1);

  Clients::RefuseWrites(kSitzungTable, "UPDATE", "1");
  // The stored mark is 1 and the cell now says 0. As the write fails, the handler has to set the
  // cell back to 1 to match the table.
  sessions_.SetCellNumber(5, 0, 0);
  sessions_.OnCellClick(5, 0, 1, nullptr, nullptr, -2);
  ASSERT_EQ(sink_.boxes().size(), 1u);
  CGridCell cell;
  sessions_.GetCell(5, 0, &cell);
  EXPECT_EQ(cell.GetNumber(), 1.0);
  Clients::AllowWrites(kSitzungTable);
}

TEST_F(CCListTest, DoubleClicksOpenTheClientDataEditOrChangeNumbers) {
  categories_.MoveToRow(1);
  clients_.MoveToRow(2);
  sessions_.MoveToRow(1);
  Pump();
  // Cases that open the client data expect this full key, the click on a client's name included:
  // the session comes along from the sessions list.
  const CFK session = clients_test::Key('C', "A0", "00000001", "0002");
  struct Case {
    const char* name;
    CCCList* list;
    int column;
    int plans;
    int opened, code_changes, renumbers;
    bool editing;
  };
  // Column 1 of the clients appears twice: with plans 0 a double click opens the client data, with
  // plans 1 it edits the name in place.
  const Case cases[] = {
      {"session number", &sessions_, 0, 0, 1, 0, 0, false},
      {"session description edits", &sessions_, 2, 0, 0, 0, 0, true},
      {"session date", &sessions_, 1, 0, 1, 0, 0, false},
      {"client name in client mode", &clients_, 1, 0, 1, 0, 0, false},
      {"group name edits", &clients_, 1, 1, 0, 0, 0, true},
      {"client number", &clients_, 0, 0, 0, 0, 1, false},
      {"category code", &categories_, 0, 0, 0, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning a new form clears the counters but also its list pointers, which are therefore put
    // back. The lists still point to the same form_ object.
    form_ = FakeClientForm{};
    form_.lists = {&categories_, &clients_, &sessions_};
    form_.plans = c.plans;
    c.list->MoveToCell(c.column, c.list->GetCurrentRow());
    c.list->OnCellDoubleClick(c.column, c.list->GetCurrentRow(), nullptr, nullptr, 0);
    Pump();
    EXPECT_EQ(static_cast<int>(form_.opened_keys.size()), c.opened);
    if (c.opened) {
      EXPECT_EQ(form_.opened_keys[0], session);
    }
    EXPECT_EQ(form_.code_changes, c.code_changes);
    EXPECT_EQ(form_.renumbers, c.renumbers);
    // The editor has a window just while a cell is being edited. It is cancelled afterwards so
    // that the next case starts without one.
    EXPECT_EQ(c.list->Editor().m_hWnd != 0, c.editing);
    if (c.list->Editor().m_hWnd) c.list->Editor().CancelEdit();
  }
}

TEST_F(CCListTest, APlaceholderStaysSelectedWhenItsEditorOpens) {
  for (const char* text : {"<Neue Kategorie f\xFCr Klienten>", "Praxis"}) {
    SCOPED_TRACE(text);
    categories_.SetCellText(1, 0, text);
    ASSERT_EQ(categories_.StartEditAt(1, 0), 0);
    Pump();
    int start = 0, end = 0;
    categories_.Editor().GetSel(start, end);
    // A text that begins with '<' is selected whole, so typing replaces it. An ordinary name gets
    // the caret at its end: for "Praxis" start and end are both 6.
    const bool placeholder = text[0] == '<';
    EXPECT_EQ(start, placeholder ? 0 : static_cast<int>(std::string(text).size()));
    EXPECT_EQ(end, static_cast<int>(std::string(text).size()));
    EXPECT_EQ(categories_.open_editor_, nullptr);
    categories_.Editor().CancelEdit();
  }
}

}  // namespace
