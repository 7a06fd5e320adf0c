// Copy, cut and paste of clients and sessions through the item clipboard, on the client tables, with the
// three lists of the client management form in a test window and a small form that fills them from the
// tables.

#include "clients/cc_clipboard.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "brunok/clipboard.h"
#include "clients_support.h"
#include "common/arrays/growable_arrays.h"
#include "forms_fixture.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "lists/category_list.h"
#include "progress/progress.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "window/message_loop.h"

namespace {

using Texts = std::vector<std::string>;
using clients_test::Key;

// Exists to make the static helpers of ClientTest callable from a fixture that does not derive
// from it. The using lines make them public here, and TestBody is defined because gtest leaves it
// pure virtual. No test runs on this struct.
struct Clients : clients_test::ClientTest {
  using ClientTest::AddClient;
  using ClientTest::AddConsumption;
  using ClientTest::AddSession;
  using ClientTest::AllowWrites;
  using ClientTest::RefuseWrites;
  using ClientTest::RowsOf;
  void TestBody() override {}
};

// The client numbers of a category, read from the table.
Texts ClientsIn(char type, const char* category) {
  Texts numbers;
  CKundeRec rows(0);
  const std::string t(1, type);
  // Both bounds are the same category, so the range holds that category's clients alone. A range
  // that fails gives the same result as a category without clients.
  if (!rows.SetRange2(t.c_str(), category, category)) return numbers;
  for (BOOL more = rows.First(); more; more = rows.Next()) numbers.emplace_back(rows.Kunden_Nr.c_str());
  return numbers;
}

// The form around the lists: it fills the client and session lists from the tables for its key.
class TestForm : public ClientListOwner, public ClipboardFormOwner {
 public:
  // Hands out a reference, so whoever calls it can change the form's key and not just read it.
  CFK& CurrentKey() override { return key; }
  // Plan mode follows from the type of the current key, so a test switches to it by showing a
  // category of type F.
  int IsPlanMode() override { return key.GetTypeChar() == 'F'; }
  int IsCategoryEditable() override { return editable; }
  int IsInitialising() override { return filling; }
  // Returns null for an id whose list was not registered. The fill functions below use the result
  // unchecked, so the client and session lists have to be in the vector before a fill.
  CCCList* ListOf(int id) override {
    for (CCCList* list : lists)
      if (list->list_id_ == id) return list;
    return nullptr;
  }
  void FillClientList() override {
    CCCList* list = ListOf(kClientListId);
    // The raw key begins with the type character, followed by two characters of category, hence
    // the offset of 1 and the length of 2.
    const CString category = CString(key.RawText() + 1, 2);
    const Texts numbers = ClientsIn(key.GetTypeChar(), category.c_str());
    // Raised while cells are written, so that IsInitialising tells the lists these changes come
    // from the form and not from the user.
    filling = 1;
    // The rows are deleted and built anew, which also drops their colours. A test below relies on
    // this to show that cut marks are lost by a refill.
    list->DeleteAllRows();
    list->SetRowCount(static_cast<int>(numbers.size()));
    for (int row = 0; row < static_cast<int>(numbers.size()); ++row) {
      list->SetCellText(0, row, numbers[row].c_str());
      list->SetCellText(1, row, ("Name " + numbers[row]).c_str());
    }
    filling = 0;
    // The first client becomes current. Without clients the key keeps what it had, so the caller
    // must have blanked the client number beforehand, as Show does.
    if (!numbers.empty()) key = Key(key.GetTypeChar(), category.c_str(), numbers[0].c_str());
    // Has to come after the key is set, because the session list reads its client from that key.
    FillSessionList();
  }
  void FillSessionList() override {
    CCCList* list = ListOf(kSessionListId);
    Texts sessions;
    CSitzungRec rows(0);
    // A key that gives no range leaves the vector empty, and the list then shrinks to no rows
    // instead of keeping the last client's sessions.
    if (ClientParts::Of(key).RangeOn(rows))
      for (BOOL more = rows.First(); more; more = rows.Next()) sessions.emplace_back(rows.Sitzungs_Nr.c_str());
    filling = 1;
    list->SetRowCount(static_cast<int>(sessions.size()));
    for (int row = 0; row < static_cast<int>(sessions.size()); ++row) list->SetCellText(0, row, sessions[row].c_str());
    filling = 0;
  }
  void ShowCounts() override {}
  void UpdateCategoryLock() override {}
  void UpdateExportCaption() override {}
  int HandleKey(UINT*, int) override { return 1; }
  void CollectSelection(CPointerArray&) override {}
  int RenameCategory(const CFK&, const CString&) override { return 1; }
  void ChangeCategoryCode() override {}
  void RenumberClient() override {}
  void OpenClientData(const CFK&) override {}
  void InstallEditKeys(CWnd*) override {}

  HWND FormWindow() override { return window; }
  // Keeps the last state by id. Looking up a button that was never touched gives 0, the same as
  // one that was switched off.
  void EnableFormButton(int id, int on) override { buttons[id] = on; }
  void NewCategory() override { ++new_categories; }
  void NewClient(int) override { ++new_clients; }
  void SetListFocus(int list_id, int) override {
    previous_focused_list_ = focused_list_;
    focused_list_ = list_id == -1 ? previous_focused_list_ : list_id;
  }

  CFK key{nullptr, 'b'};
  int editable = 1;
  int filling = 0;
  int new_categories = 0;
  int new_clients = 0;
  HWND window = 0;
  std::map<int, int> buttons;
  std::vector<CCCList*> lists;
};

// The bars opened, by title.
class BarRecorder : public progress::Presenter {
 public:
  void Open(HWND, HWND, const std::string& title, const std::string&) override { opened.push_back(title); }
  bool Move(HWND, int percent, const char*) override {
    // The last value stays after the bar is closed, so a test can check how far it got. -1 means
    // that the bar was never moved.
    last_percent = percent;
    return false;
  }
  void SetText(HWND, const std::string&) override {}
  void Close(HWND) override {}
  Texts opened;
  int last_percent = -1;
};

class CCClipboardTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // Clears keys left held by an earlier test: Shift and Ctrl held together change what a paste
    // does.
    gui::input::ResetState();
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
    for (LONG id : {kKundeTable, kSitzungTable, kVerzehrTable, kZIndiSelTable, kZIndiDatTable})
      ASSERT_EQ(1, CreateTableFromDefinition(id, true)) << id;
    // The item clipboard does not belong to the fixture, so it is emptied here and again in
    // TearDown. Otherwise items of one test would be pasted by the next.
    KLClipRemoveAll();
    KLClipSetMode(kClipboardEmpty);
    ASSERT_TRUE(frame_.CreateEx(0, "", "Klienten", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 200}, nullptr, 0));
    form_.window = frame_.m_hWnd;
    // Puts the three grids side by side in the frame, each with its list id as control id, and
    // registers them with the form, which finds them by that same id.
    for (auto [list, rect] : {std::pair{&categories_, RECT{0, 0, 150, 200}},
                              {&clients_, RECT{160, 0, 380, 200}},
                              {&sessions_, RECT{390, 0, 600, 200}}}) {
      ASSERT_EQ(list->CreateGrid(WS_CHILD | WS_VISIBLE, rect, &frame_, list->list_id_), TRUE);
      form_.lists.push_back(list);
    }
    // The two categories exist as list rows only. No provider rows are written, as these tests
    // read clients and sessions from the tables and take the category from the key.
    categories_.SetRowCount(2);
    categories_.SetCellText(0, 0, "01");
    categories_.SetCellText(0, 1, "02");
    previous_bars_ = progress::SetPresenter(&bars_);
  }
  void TearDown() override {
    // Restored first, because the recorder is a member and must not stay installed after the
    // fixture is gone.
    progress::SetPresenter(previous_bars_);
    KLClipRemoveAll();
    KLClipSetMode(kClipboardEmpty);
    CBDEDatabase::Instance().Close();
    FormsTest::TearDown();
  }

  // Shows a category of the form's mode, its first client current.
  void Show(const char* category, char type = 'C') {
    form_.key = Key(type, category, "        ");
    // Knows the two rows of SetUp: 01 is row 0, anything else goes to row 1.
    categories_.MoveToRow(std::string(category) == "01" ? 0 : 1);
    Pump();
    // Set a second time because the row change handled in the pump can alter the key. The fill
    // then starts from this category with a blank client number.
    form_.key = Key(type, category, "        ");
    form_.FillClientList();
  }
  void Select(CCCList& list, std::initializer_list<int> rows) {
    list.ClearSelection();
    for (int row : rows) list.SelectRow(row);
  }
  static Texts Column(CCCList& list) {
    Texts texts;
    for (int row = 0; row < list.GetRowCount(); ++row) texts.emplace_back(list.GetCellText(0, row));
    return texts;
  }
  static void AddClients(const char* category, std::initializer_list<const char*> numbers) {
    for (const char* number : numbers) {
      Clients::AddClient(Key('C', category, number), "Klient");
      // Each client gets one session, so a test can tell from the count of sessions whether they
      // were copied or moved along with the client.
      Clients::AddSession(Key('C', category, number), "0001", "Termin");
    }
  }
  // An empty text stands for no box, so the result can be streamed into a failure message without
  // a check.
  std::string LastBox() const { return sink_.boxes().empty() ? "" : sink_.boxes().back().text.c_str(); }

  CWnd frame_;
  // Declared before the lists and the clipboard, which are given its address, so it is built
  // before them and outlives them.
  TestForm form_;
  CCCList categories_{kCategoryListId, &form_, 2, 16};
  CCCList clients_{kClientListId, &form_, 2, 16};
  CCCList sessions_{kSessionListId, &form_, 2, 16};
  CCClipboard clipboard_{&form_, &form_};
  BarRecorder bars_;
  progress::Presenter* previous_bars_ = nullptr;
};

TEST_F(CCClipboardTest, PastingTwiceCopiesTwiceAndMovesOnlyOnce) {
  struct Case {
    const char* name;
    int copy_flag;
    const char* target;
    // Contents of categories 01 and 02 after the first and after the second paste.
    Texts first_01, first_02, second_01, second_02;
  };
  // Copying 1 and 2 into a category that holds 1 to 3 gives them the next numbers, 4 and 5, and a
  // second paste gives 6 and 7. Cut into the empty 02 they keep their numbers and leave 3 behind.
  // The second paste then acts as a copy and adds 3 and 4.
  const Case cases[] = {
      {"copy into the own category",
       1,
       "01",
       {"00000001", "00000002", "00000003", "00000004", "00000005"},
       {},
       {"00000001", "00000002", "00000003", "00000004", "00000005", "00000006", "00000007"},
       {}},
      {"cut into another category",
       0,
       "02",
       {"00000003"},
       {"00000001", "00000002"},
       {"00000003"},
       {"00000001", "00000002", "00000003", "00000004"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (LONG id : {kKundeTable, kSitzungTable}) ASSERT_EQ(1, CreateTableFromDefinition(id, true));
    AddClients("01", {"00000001", "00000002", "00000003"});
    Show("01");
    Select(clients_, {0, 1});
    clipboard_.CopyOrCut(kClientListId, c.copy_flag);
    EXPECT_EQ(KLClipGetMode(), kClipboardClients);
    EXPECT_EQ(KLGetCutMode(), c.copy_flag ? 0 : 1);
    // The mode of the clipboard decides between the two paste buttons: with clients on it the one
    // for sessions must be off.
    EXPECT_EQ(form_.buttons[kPasteClientsButton], 1);
    EXPECT_EQ(form_.buttons[kPasteSessionsButton], 0);

    Show(c.target);
    clipboard_.PasteClients();
    EXPECT_EQ(ClientsIn('C', "01"), c.first_01);
    EXPECT_EQ(ClientsIn('C', "02"), c.first_02);
    EXPECT_EQ(Column(clients_), std::string(c.target) == "01" ? c.first_01 : c.first_02);
    // After a paste both the form's clipboard and the item clipboard stand on copy. For a cut this
    // is what makes the second paste copy from the new place, as the clients are no longer at the
    // old one.
    EXPECT_EQ(clipboard_.copy_mode_, 1);
    EXPECT_EQ(KLGetCutMode(), 0);
    clipboard_.PasteClients();
    EXPECT_EQ(ClientsIn('C', "01"), c.second_01);
    EXPECT_EQ(ClientsIn('C', "02"), c.second_02);
    // The sessions went along.
    EXPECT_EQ(Clients::RowsOf<CSitzungRec>(Key('C', c.target, "00000002")), 1);
    EXPECT_TRUE(sink_.boxes().empty()) << LastBox();
  }
}

TEST_F(CCClipboardTest, ACollectionIntoAnArrayGivesSortedKeysAndNames) {
  form_.key = Key('C', "02", "00000009", "0001");
  categories_.SetCellText(1, 0, "Praxis");
  categories_.SetCellText(1, 1, "Kurse");
  sessions_.SetRowCount(3);
  // Deliberately out of order, with one empty number in the middle, to show that keys are sorted
  // and that the names move with them.
  for (auto [row, number, date] : {std::tuple{0, "0003", "03.01.2025"}, {1, "", "ohne"}, {2, "0001", "01.01.2025"}}) {
    sessions_.SetCellText(0, row, number);
    sessions_.SetCellText(1, row, date);
  }
  struct Case {
    const char* name;
    CCCList* list;
    CFK key;
    Texts keys, names;
  };
  // The session rows 0003, empty and 0001 come out as empty, 0001, 0003, with their dates in the
  // same order. An empty number is turned into a key that ends after the client. If the form has
  // no category, the row text alone goes into the key.
  const Case cases[] = {
      {"categories",
       &categories_,
       form_.key,
       {Key('C', "01", "        ").GetText().c_str(), Key('C', "02", "        ").GetText().c_str()},
       {"Praxis", "Kurse"}},
      {"sessions, an empty number as blanks",
       &sessions_,
       form_.key,
       {Key('C', "02", "00000009").GetText().c_str(), Key('C', "02", "00000009", "0001").GetText().c_str(),
        Key('C', "02", "00000009", "0003").GetText().c_str()},
       {"ohne", "01.01.2025", "03.01.2025"}},
      {"without a category the row text alone",
       &sessions_,
       Key('C', "  ", "        "),
       {"", "0001", "0003"},
       {"ohne", "01.01.2025", "03.01.2025"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_.key = c.key;
    // The focused list is the one whose selection gets collected, so it has to be set before the
    // call.
    form_.focused_list_ = c.list->list_id_;
    Select(*c.list, {0, 1});
    // Adds row 2 for the sessions. The category list has just two rows, so there row 1 is selected
    // a second time and must still be collected once.
    c.list->SelectRow(c.list->GetRowCount() - 1);
    CPointerArray keys, names;
    clipboard_.CollectSelection(keys, &names, 1);
    Texts got_keys, got_names;
    for (int i = 0; i < keys.GetCount(); ++i) {
      const CFK* key = static_cast<CFK*>(keys.GetAt(i));
      // Keys made from the row text alone have the type b and are compared by their ident. For the
      // others the full key text is compared.
      got_keys.emplace_back(key->GetTypeChar() == 'b' ? key->GetIdentTrimmed().c_str() : key->GetText().c_str());
    }
    for (int i = 0; i < names.GetCount(); ++i) got_names.emplace_back(static_cast<CString*>(names.GetAt(i))->c_str());
    EXPECT_EQ(got_keys, c.keys);
    EXPECT_EQ(got_names, c.names);
    // The array and its elements belong to the caller, which has to release them before the next
    // round.
    FreeCategoryArrays(keys, &names);
    // The item clipboard is not touched.
    EXPECT_EQ(KLClipGetSize(), 0);
  }
}

TEST_F(CCClipboardTest, CutRowsAreMarkedUntilTheClipboardMarksAreCleared) {
  AddClients("01", {"00000001", "00000002", "00000003"});
  Show("01");
  Select(clients_, {0, 2});
  clipboard_.CopyOrCut(kClientListId, 0);
  CGridCell cell;
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    clients_.GetCell(0, row, &cell);
    // Rows 0 and 2 were cut, so row 1 must keep the ordinary text colours, both the plain one and
    // the one for highlighted text.
    const bool cut = row != 1;
    EXPECT_EQ(cell.GetTextColor(), cut ? RGB(192, 128, 128) : RGB(0, 0, 0));
    EXPECT_EQ(cell.GetHighlightTextColor(), cut ? RGB(225, 255, 100) : GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  // Unselected, so that the picture shows the marks' own colour.
  clients_.ClearSelection();
  clients_.InvalidateAll();
  Pump();
  std::filesystem::create_directories(quillar_test::kArtifacts);
  EXPECT_TRUE(
      gui::SaveWindowImage(frame_.m_hWnd, (std::string(quillar_test::kArtifacts) + "/cc_clipboard.png").c_str()));

  // A new collection takes the old marks away; a refill loses them and the form marks them again.
  const auto marked = [&] {
    // Recognises a mark by the text colour of column 0 and returns the client numbers, so the
    // checks do not depend on row positions.
    Texts rows;
    for (int row = 0; row < clients_.GetRowCount(); ++row) {
      clients_.GetCell(0, row, &cell);
      if (cell.GetTextColor() == RGB(192, 128, 128)) rows.emplace_back(clients_.GetCellText(0, row));
    }
    return rows;
  };
  Select(clients_, {1});
  clipboard_.CopyOrCut(kClientListId, 0);
  EXPECT_EQ(marked(), (Texts{"00000002"}));
  // The clipboard still holds the cut client after the refill, which is why MarkCutRows can bring
  // the mark back from it.
  form_.FillClientList();
  EXPECT_EQ(marked(), Texts{});
  clipboard_.MarkCutRows(kClientListId);
  EXPECT_EQ(marked(), (Texts{"00000002"}));
  // Not in another category with the same numbers.
  AddClients("02", {"00000001", "00000002"});
  // Category 02 has a client 00000002 as well. The mark must go by the whole key, or this
  // unrelated client would be shown as cut.
  Show("02");
  clipboard_.MarkCutRows(kClientListId);
  EXPECT_EQ(marked(), Texts{});
  Show("01");
  // Marks the row again, so that the clearing below has something to take away.
  clipboard_.MarkCutRows(kClientListId);

  // Clearing does more than reset the colours: it also empties the item clipboard, sets its mode
  // to empty, switches the paste button off and resets the clipboard's own state.
  clipboard_.ClearClipboardMarks();
  EXPECT_EQ(marked(), Texts{});
  clients_.GetCell(0, 0, &cell);
  EXPECT_EQ(cell.GetTextColor(), RGB(0, 0, 0));
  EXPECT_EQ(KLClipGetSize(), 0);
  EXPECT_EQ(KLClipGetMode(), kClipboardEmpty);
  EXPECT_EQ(form_.buttons[kPasteClientsButton], 0);
  EXPECT_EQ(clipboard_.client_clipboard_, 0);

  // In a category that may not be edited a cut collects nothing; a copy still does.
  form_.editable = 0;
  Select(clients_, {0, 2});
  clipboard_.CopyOrCut(kClientListId, 0);
  EXPECT_EQ(KLClipGetSize(), 0);
  clipboard_.CopyOrCut(kClientListId, 1);
  EXPECT_EQ(KLClipGetSize(), 2);
}

TEST_F(CCClipboardTest, ThePasteButtonFollowsTheCategoryItWouldPasteInto) {
  struct Case {
    const char* name;
    std::vector<const char*> categories;
    int current, editable, protected_editing;
    int paste_clients, paste_sessions;
  };
  // The numbers after the list are the current row, the form's editable flag and the setting for
  // protected categories. With A0 current, clients can be pasted if the setting is 1, but sessions
  // cannot. In the last case no category has a numeric identifier, and both pastes are offered
  // although the form is not editable.
  const Case cases[] = {
      {"an editable category", {"01", "A0"}, 0, 1, 0, 1, 1},
      {"a user provider", {"01", "A0"}, 1, 1, 0, 0, 0},
      {"a user provider, protected ones editable", {"01", "A0"}, 1, 1, 1, 1, 0},
      {"a locked category", {"01", "A0"}, 0, 0, 1, 0, 0},
      {"no numeric category: one is made on paste", {"A0"}, 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KTWriteEditProtCategorys(c.protected_editing);
    KTReadIniFiles();
    categories_.SetRowCount(static_cast<int>(c.categories.size()));
    for (int row = 0; row < categories_.GetRowCount(); ++row) categories_.SetCellText(0, row, c.categories[row]);
    categories_.MoveToRow(c.current);
    Pump();
    form_.editable = c.editable;
    form_.key = Key('C', c.categories[c.current], "00000001", "0001");
    // One list row each is enough, as the test collects and looks at buttons but does not paste.
    // The tables hold no such client or session.
    clients_.SetRowCount(1);
    clients_.SetCellText(0, 0, "00000001");
    sessions_.SetRowCount(1);
    sessions_.SetCellText(0, 0, "0001");
    Select(clients_, {0});
    Select(sessions_, {0});
    clipboard_.CopyOrCut(kClientListId, 1);
    EXPECT_EQ(form_.buttons[kPasteClientsButton], c.paste_clients);
    // Each copy replaces the kind of item on the clipboard, so the button of the other kind has to
    // go off every time.
    EXPECT_EQ(form_.buttons[kPasteSessionsButton], 0);
    clipboard_.CopyOrCut(kSessionListId, 1);
    EXPECT_EQ(form_.buttons[kPasteSessionsButton], c.paste_sessions);
    EXPECT_EQ(form_.buttons[kPasteClientsButton], 0);
    EXPECT_EQ(clipboard_.session_clipboard_, 1);
    EXPECT_EQ(clipboard_.client_clipboard_, 0);
  }
  // This fixture does not reset the setting in TearDown, so the test has to do so itself.
  KTWriteEditProtCategorys(0);
  KTReadIniFiles();
}

TEST_F(CCClipboardTest, AMoveRefusesEachItemOntoItselfOrOntoATakenNumber) {
  const std::string identical = "kann nicht verschoben werden: Quell- und Zielnummer sind identisch";
  // Cut into its own place: nothing changes.
  AddClients("01", {"00000001", "00000002"});
  Show("01");
  Select(clients_, {0});
  clipboard_.CopyOrCut(kClientListId, 0);
  clipboard_.PasteClients();
  // Exactly one box for the refused item, and below it the category must still hold both clients.
  // Treating the paste as a copy and a delete would have lost the client.
  ASSERT_EQ(sink_.boxes().size(), 1u);
  EXPECT_EQ(LastBox(),
            std::string("Klient und / oder Plan ") + Key('C', "01", "00000001").GetText().c_str() + " " + identical);
  EXPECT_EQ(sink_.boxes().back().caption, T(9100000));
  EXPECT_EQ(ClientsIn('C', "01"), (Texts{"00000001", "00000002"}));

  // A second item onto itself, and one onto a number taken in the target: only the free one moves.
  AddClients("02", {"00000003", "00000004"});
  AddClients("01", {"00000004"});
  // The clipboard is filled by hand because the items come from two categories, while a selection
  // in the client list covers one. Sorting, mode and cut mode are then set as well, to leave it as
  // a cut would.
  KLClipRemoveAll();
  for (const CFK& key : {Key('C', "01", "00000001"), Key('C', "02", "00000003"), Key('C', "01", "00000004")})
    KLClipAdd(&key, "Klient");
  KLClipSort();
  KLClipSetMode(kClipboardClients);
  KLSetCutMode(1);
  // The form's clipboard keeps its own copy flag, which has to agree with the cut mode set on the
  // line above.
  clipboard_.copy_mode_ = 0;
  Show("02");
  clipboard_.PasteClients();
  // One more box than before, although two items were refused: both reasons are gathered in a
  // single message.
  ASSERT_EQ(sink_.boxes().size(), 2u);
  EXPECT_NE(LastBox().find(std::string(Key('C', "02", "00000003").GetText().c_str()) + " " + identical),
            std::string::npos)
      << LastBox();
  EXPECT_NE(LastBox().find(std::string(Key('C', "01", "00000004").GetText().c_str()) +
                           " kann nicht verschoben werden: die Zielnummer ist schon vergeben"),
            std::string::npos)
      << LastBox();
  // Of 1, 2 and 4 in category 01, client 1 moved to the free number in 02, 2 was never on the
  // clipboard, and 4 stayed because 02 already has a 4.
  EXPECT_EQ(ClientsIn('C', "01"), (Texts{"00000002", "00000004"}));
  EXPECT_EQ(ClientsIn('C', "02"), (Texts{"00000001", "00000003", "00000004"}));
  // The one at the taken number kept its own sessions.
  EXPECT_EQ(Clients::RowsOf<CSitzungRec>(Key('C', "02", "00000004")), 1);
  EXPECT_EQ(Column(clients_), (Texts{"00000001", "00000003", "00000004"}));
}

TEST_F(CCClipboardTest, AFailedCopyOrDeleteKeepsTheSourceAndListsTheClientsLeft) {
  struct Case {
    const char* name;
    const char* event;
    const char* condition;
    Texts left_in_01, in_02;
    std::string message_end;
  };
  // The messages name clients by their full key text, so the expected endings are built from it.
  const std::string c2 = Key('C', "01", "00000002").GetText().c_str();
  const std::string c3 = Key('C', "01", "00000003").GetText().c_str();
  // Clients are moved one after another and the first failure ends the run. If 2 fails, 1 has
  // already moved and 3 is not tried, so both 2 and 3 are listed as left. If 3 fails, it is the
  // only one left. A failing delete has the same result as a failing copy, so the copy already
  // made must be taken back.
  const Case cases[] = {
      {"the copy of the second fails",
       "INSERT",
       "ROW.f3 = '00000002'",
       {"00000002", "00000003"},
       {"00000001"},
       c2 + " konnte nicht verschoben werden.\nAm alten Platz geblieben:\n" + c2 + "\n" + c3},
      {"the delete of the second fails",
       "DELETE",
       "ROW.f3 = '00000002'",
       {"00000002", "00000003"},
       {"00000001"},
       c2 + " konnte nicht verschoben werden.\nAm alten Platz geblieben:\n" + c2 + "\n" + c3},
      {"the delete of the last fails",
       "DELETE",
       "ROW.f3 = '00000003'",
       {"00000003"},
       {"00000001", "00000002"},
       c3 + " konnte nicht verschoben werden.\nAm alten Platz geblieben:\n" + c3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (LONG id : {kKundeTable, kSitzungTable}) ASSERT_EQ(1, CreateTableFromDefinition(id, true));
    AddClients("01", {"00000001", "00000002", "00000003"});
    Show("01");
    Select(clients_, {0, 1, 2});
    clipboard_.CopyOrCut(kClientListId, 0);
    // Set after the clients were added and cut, so that the refusal meets the paste and not the
    // preparation.
    Clients::RefuseWrites(kKundeTable, c.event, c.condition);
    Show("02");
    clipboard_.PasteClients();
    // Lifted before the next case, which has to add the same clients again.
    Clients::AllowWrites(kKundeTable);
    EXPECT_EQ(ClientsIn('C', "01"), c.left_in_01);
    EXPECT_EQ(ClientsIn('C', "02"), c.in_02);
    EXPECT_EQ(Column(clients_), c.in_02);
    // Nothing of a failed client arrived.
    EXPECT_EQ(Clients::RowsOf<CSitzungRec>(Key('C', "02", c.left_in_01.front().c_str())), 0);
    const std::string box = LastBox();
    // Keeps the subtraction below from wrapping round: with a box shorter than the expected
    // ending, substr would throw instead of reporting a failure.
    ASSERT_GE(box.size(), c.message_end.size());
    EXPECT_EQ(box.substr(box.size() - c.message_end.size()), c.message_end);
  }
}

TEST_F(CCClipboardTest, LongSessionsAndManySessionsShowTheirBars) {
  struct Case {
    const char* name;
    int sessions;
    int records;
    Texts bars;
  };
  // The cases sit on the limits. 80 records in a session and 10 sessions show no bar, 81 records
  // open the one for a single session, and 11 sessions open the one for the whole paste.
  const Case cases[] = {
      {"80 records, 10 sessions", 10, 80, {}},
      {"81 records", 1, 81, {"Termin von Klient kopieren"}},
      {"11 sessions", 11, 0, {"Sitzungen f\xFCr Klienten kopieren"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (LONG id : {kKundeTable, kSitzungTable, kVerzehrTable}) ASSERT_EQ(1, CreateTableFromDefinition(id, true));
    const CFK source = Key('C', "01", "00000001");
    Clients::AddClient(source, "Quelle");
    // The target needs a client of its own, because sessions are pasted into the current client
    // and keep their number of records there.
    Clients::AddClient(Key('C', "02", "00000005"), "Ziel");
    for (int s = 1; s <= c.sessions; ++s) {
      char number[16];
      // Session numbers have four digits with leading zeros: 1 becomes 0001 and 11 becomes 0011.
      std::snprintf(number, sizeof number, "%04d", s);
      Clients::AddSession(source, number, "Termin");
    }
    // All records go into session 0001, so it is the size of that one session which reaches or
    // passes the limit.
    for (int r = 1; r <= c.records; ++r) Clients::AddConsumption(source, "0001", r);
    Show("01");
    sessions_.SelectAll();
    clipboard_.CopyOrCut(kSessionListId, 1);
    EXPECT_EQ(KLClipGetMode(), kClipboardSessions);
    EXPECT_EQ(form_.buttons[kPasteSessionsButton], 1);
    EXPECT_EQ(form_.buttons[kPasteClientsButton], 0);
    Show("02");
    // Forgets bars from the steps before, so that the comparison covers the paste alone.
    bars_.opened.clear();
    bars_.last_percent = -1;
    clipboard_.PasteSessions();
    EXPECT_EQ(bars_.opened, c.bars) << LastBox();
    // The bar for many sessions has to end at 100. Its end value is not checked in the other
    // cases.
    if (c.sessions > 10) {
      EXPECT_EQ(bars_.last_percent, 100);
    }
    EXPECT_EQ(Clients::RowsOf<CSitzungRec>(Key('C', "02", "00000005")), c.sessions);
    EXPECT_EQ(Clients::RowsOf<CVerzehrRec>(Key('C', "02", "00000005")), c.records);
    EXPECT_EQ(static_cast<int>(Column(sessions_).size()), c.sessions);
    EXPECT_EQ(form_.focused_list_, kSessionListId);
  }
}

TEST_F(CCClipboardTest, SessionsIntoACategoryWithoutClientsCreateTheFirstItemsClient) {
  const CFK source = Key('C', "01", "00000007");
  Clients::AddClient(source, "Quelle");
  Clients::AddSession(source, "0001", "Termin");
  Clients::AddSession(source, "0002", "Termin");
  Show("01");
  // Row 1 is session 0002, so 0001 stays with the source.
  Select(sessions_, {1});
  clipboard_.CopyOrCut(kSessionListId, 0);
  Show("02");
  // Makes sure of the precondition: with a client present the session would go to that one and
  // none would be created.
  ASSERT_EQ(clients_.GetRowCount(), 0);
  clipboard_.PasteSessions();
  // The new client takes the number of the client the session came from, 00000007, and the session
  // is filed under it.
  EXPECT_EQ(ClientsIn('C', "02"), (Texts{"00000007"}));
  EXPECT_EQ(Column(clients_), (Texts{"00000007"}));
  EXPECT_EQ(Clients::RowsOf<CSitzungRec>(Key('C', "02", "00000007")), 1);
  // Moved: the source lost its session.
  EXPECT_EQ(Clients::RowsOf<CSitzungRec>(source), 1);

  // A session cut into its own client is refused.
  const std::size_t boxes = sink_.boxes().size();
  Show("01");
  // After the move one session is left, 0001. It is cut and pasted without leaving its client,
  // which makes source and target the same.
  Select(sessions_, {0});
  clipboard_.CopyOrCut(kSessionListId, 0);
  clipboard_.PasteSessions();
  ASSERT_EQ(sink_.boxes().size(), boxes + 1);
  EXPECT_NE(LastBox().find("Quell- und Zielnummer sind identisch"), std::string::npos) << LastBox();
  EXPECT_EQ(Clients::RowsOf<CSitzungRec>(source), 1);
}

TEST_F(CCClipboardTest, ShiftAndCtrlTogetherKeepTheDietTexts) {
  // The mouse-key flags of the keys held during the paste.
  struct Case {
    const char* name;
    UINT keys;
    bool kept;
  };
  const Case cases[] = {
      {"no key", 0, false},
      {"Shift", MK_SHIFT, false},
      {"Ctrl", MK_CONTROL, false},
      {"Shift and Ctrl", MK_SHIFT | MK_CONTROL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (LONG id : {kKundeTable, kSitzungTable}) ASSERT_EQ(1, CreateTableFromDefinition(id, true));
    AddClients("01", {"00000001"});
    Show("01");
    Select(clients_, {0});
    clipboard_.CopyOrCut(kClientListId, 1);
    // Into the catering groups, where a copy without the option takes the groups' diet text.
    Show("01", 'F');
    if (c.keys & MK_SHIFT) {
      ASSERT_TRUE(gui::input::KeyPress(frame_.m_hWnd, VK_SHIFT, MK_SHIFT));
    }
    if (c.keys & MK_CONTROL) {
      // The state passed along is the one after the press, so it includes Shift if that is already
      // down. The releases below go the other way round and pass what is still held.
      ASSERT_TRUE(gui::input::KeyPress(frame_.m_hWnd, VK_CONTROL, c.keys));
    }
    // The option is read from the keys held at that moment, so they must stay down until
    // PasteClients has returned.
    EXPECT_EQ(CCClipboard::OptionFlag(), c.kept ? 1 : 0);
    clipboard_.PasteClients();
    if (c.keys & MK_CONTROL) gui::input::KeyRelease(frame_.m_hWnd, VK_CONTROL, c.keys & MK_SHIFT);
    if (c.keys & MK_SHIFT) gui::input::KeyRelease(frame_.m_hWnd, VK_SHIFT, 0);
    CSitzungRec session(0);
    // Category 01 of type F is empty, so the pasted client keeps its number and its session is
    // found under the same one.
    ASSERT_TRUE(ClientParts::Of(Key('F', "01", "00000001", "0001")).FindSessionIn(session));
    // With both keys held the text Gruppe 3 arrives unchanged. With one key or none it is replaced
    // by the default diet text for groups.
    EXPECT_EQ(std::string(session.Diet.c_str()), std::string(c.kept ? "Gruppe 3" : CSitzungRec::kDefaultGroupDiet));
  }
}

}  // namespace
