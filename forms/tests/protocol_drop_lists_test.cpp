// The portion and name drop lists: which foods get them, the choice texts, the entries found by number,
// the origin mark, the amount of a new portion, and the choices on a list in a test window: refused in a
// protocol that may not be edited, and the chosen entry sent to the list while it is still valid.

#include "lists/protocol_drop_lists.h"

#include <vector>

#include "brunok/portions.h"
#include "common/grid/cell_type.h"
#include "forms_fixture.h"
#include "gui_controls/dialog_driver.h"
#include "lists/drop_list_dialogs.h"
#include "lists/form_list.h"

namespace {

// Only type 'b' gets "LS" as its second part and the other types get "A0", so the cases below need
// to vary just the type and the code.
CFK Key(char type, const char* code) {
  CFK key;
  key.SetParts(type, type == 'b' ? "LS" : "A0", code, nullptr);
  return key;
}

// The rows sit close to the limits of the rule. Seven characters are needed, so "B100001" passes
// and "B10000" does not. A letter in second place passes after 0 or 1 but not after 2, and
// "01a2345" fails because its letter comes one place later. The leading B is case-sensitive, and
// the key's type counts as well as its code.
TEST(ProtocolDropLists, OnlyFoodsWithATableCodeGetDropLists) {
  const struct {
    char type;
    const char* code;
    bool lists;
  } cases[] = {
      {'B', "B100001", true},  {'B', "0a12345", true}, {'B', "1z12345", true},  {'B', "2a12345", false},
      {'B', "01a2345", false}, {'B', "BAB0001", true}, {'R', "RAB0001", false}, {'X', "0100042", true},
      {'b', "B100001", true},  {'B', "B10000", false}, {'U', "U000001", false}, {'B', "b100001", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.lists, HasDropLists(Key(c.type, c.code))) << c.type << " " << c.code;
}

// The deletion line appears from the fourth entry on, while "Andere..." is present even for an
// empty list. Each line, the last included, ends in a newline. The escape \xF6 stops before the s,
// which is no hex digit.
TEST(ProtocolDropLists, OnlyMoreThanThreeEntriesOfferTheDeletion) {
  EXPECT_EQ(CString("a\nb\nc\nAndere...\n"), DropListChoiceText({"a", "b", "c"}));
  EXPECT_EQ(CString("a\nb\nc\nd\nAndere...\nEintrag l\xF6schen...\n"), DropListChoiceText({"a", "b", "c", "d"}));
  EXPECT_EQ(CString("Andere...\n"), DropListChoiceText({}));
}

// A sizing list as the database library hands it out, freed by its remove call.
struct Sizing {
  // The three entries cover the ways a portion can be numbered: by serving alone (1), by serving
  // and unit (2 and 20000001), and by unit alone (30000002). List and entries come from new
  // because the destructor hands them to the library's remove call.
  Sizing() {
    list = new CPointerArray;
    for (const auto& [serving, unit, text] : std::vector<std::tuple<LONG, LONG, const char*>>{
             {1, 0, "Scheibe\t30 g"}, {2, 20000001, "Tasse\t150 g"}, {0, 30000002, "Glas\t200 g"}}) {
      auto* entry = new SizingListEntry;
      entry->m_serving = serving;
      entry->m_unit_id = unit;
      entry->m_list_text = text;
      // The singular is the text before the tab: in "Tasse\t150 g" the tab is at index 5, so
      // Left(5) gives "Tasse". A new entry needs a tab too, since Find returns -1 without one.
      entry->m_singular = CString(text).Left(CString(text).Find('\t'));
      list->Add(entry);
    }
  }
  ~Sizing() { KLFSRemoveSizingList(list); }
  SizingListEntry* At(int i) const { return static_cast<SizingListEntry*>(list->GetAt(i)); }
  CPointerArray* list;
};

// 20000001 must find entry 1 by its unit although that entry also has a serving number. 20000000
// and 30000000 lie next to existing units and must find nothing, so a match on the range alone
// would fail here.
TEST(ProtocolDropLists, EntriesAreFoundByServingOrKitchenUnit) {
  Sizing sizing;
  const struct {
    LONG number;
    int entry;  // -1 for none
  } cases[] = {{1, 0}, {20000001, 1}, {30000002, 2}, {20000000, -1}, {30000000, -1}, {40000000, -1}, {7, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(c.entry < 0 ? nullptr : sizing.At(c.entry), FindSizingEntry(sizing.list, c.number)) << c.number;
  EXPECT_EQ(nullptr, FindSizingEntry(nullptr, 1));
  CPointerArray naming;
  // These entries live on the stack and the list merely points to them, so it must not go through
  // a remove call. The first keeps its default number, which the search for 0 has to match.
  NamingListEntry own, other;
  other.m_number = 3;
  naming.Add(&own);
  naming.Add(&other);
  EXPECT_EQ(&own, FindNamingEntry(&naming, 0));
  EXPECT_EQ(&other, FindNamingEntry(&naming, 3));
  EXPECT_EQ(nullptr, FindNamingEntry(&naming, -1));
}

TEST(ProtocolDropLists, OnlyAMarkAtTheEndIsTheOrigin) {
  const struct {
    const char* text;
    const char* stripped;
  } cases[] = {
      {"Brot (org. BLS)", "Brot"},
      {"Brot (org. BLS-Ext.)", "Brot"},
      {"Kuchen (org. Rez.)", "Kuchen"},
      {"Brot (org. BLS) hell", "Brot (org. BLS) hell"},
      {"Brot", "Brot"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // StripOriginMark works on its argument and also returns the result, so each row needs its own
    // CString and both values are compared. The blank before the mark goes too.
    CString text(c.text);
    EXPECT_EQ(CString(c.stripped), StripOriginMark(text)) << c.text;
    EXPECT_EQ(CString(c.stripped), text);
  }
}

TEST(ProtocolDropLists, ANewPortionShowsADecimalOnlyForAFraction) {
  EXPECT_EQ(CString("125"), NewPortionAmountText(125));
  const CString fraction = NewPortionAmountText(12.5);
  // The decimal sign is taken from the result itself, at index 2 after "12", so the test accepts
  // any sign except the point excluded below.
  EXPECT_EQ(CString("12") + fraction[2] + "5", fraction);
  EXPECT_NE('.', fraction[2]);
}

// A list that records the codes it receives and whether the entry was still in the sizing list then.
class RecordingList : public CFormList {
 public:
  RecordingList() : CFormList(2, 13, 0xFFE4E4) {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Recording comes before the base class sees the message. The pointer is kept for identity
    // checks and is not owned.
    if (message == WM_USER) received.push_back({wparam, reinterpret_cast<void*>(lparam)});
    // As a form does: the chosen portion's unit goes into the unit cell.
    if (message == WM_USER && wparam == KM_PORTION_CHOSEN && lparam)
      CCellGrid::SetCellText(8, 0, reinterpret_cast<const SizingListEntry*>(lparam)->m_singular);
    return CFormList::WindowProc(message, wparam, lparam);
  }
  std::vector<std::pair<WPARAM, void*>> received;
};

// Plays a confirmed portion dialog: it fills in the new names, flags them as changed and returns
// 1. The number arguments stay as the caller set them, so the choice remains on the same serving.
LONG ConfirmedPortion(HWND, LONG, LONG, LONG, const CFK*, LONG*, LONG*, PortionDialogRecord* record) {
  record->designation = "Scheibchen";
  record->plural = "Scheibchen";
  record->names_changed = 1;
  return 1;
}

class DropListEvents : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(frame_.CreateEx(0, "", "Liste", WS_POPUP | WS_VISIBLE, RECT{10, 10, 610, 310}, nullptr, 0));
    ASSERT_EQ(TRUE, list_.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 300}, &frame_, 1408));
    list_.CCellGrid::SetCellText(8, 0, "Scheibe");
    list_.MoveToCell(8, 0);
  }
  void TearDown() override {
    // The dialog slots are set through a free function and outlive the fixture, so they are
    // emptied here to keep one test's dialogs out of the next.
    SetDropListDialogs({});
    list_.DestroyWindow();
    frame_.DestroyWindow();
    FormsTest::TearDown();
  }
  // The event borrows pointers to the fixture's members and to the text, which must all outlive
  // the call. The text goes both ways: it brings the chosen line and returns what the cell is to
  // show.
  DropListEvent Choice(CString* text, int enabled) {
    DropListEvent event;
    event.key = &key_;
    event.serving = &serving_;
    event.unit = &unit_;
    event.designation = &designation_;
    event.list = &list_;
    event.type_id = kCellTypeDropList;
    event.column = 8;
    event.row = 0;
    event.message = kCellEventListChosen;
    event.parameter = reinterpret_cast<LPARAM>(text);
    event.enabled = enabled;
    event.entries = &sizing_.list;
    return event;
  }

  CWnd frame_;
  RecordingList list_;
  Sizing sizing_;
  CFK key_ = Key('B', "B100001");
  LONG serving_ = 1, unit_ = 0, designation_ = 0;
  CPointerArray* naming_ = nullptr;
};

TEST_F(DropListEvents, AProtocolThatMayNotBeEditedKeepsTheCellsText) {
  CString text("Tasse\t150 g");
  EXPECT_EQ(1, PortionDropListEvent(Choice(&text, 0)));
  EXPECT_EQ(CString("Scheibe"), text);
  EXPECT_TRUE(list_.received.empty());
}

TEST_F(DropListEvents, AChosenEntryReachesTheListWhileItIsValid) {
  CString plain("Tasse\t150 g");
  EXPECT_EQ(1, PortionDropListEvent(Choice(&plain, 1)));
  ASSERT_EQ(1u, list_.received.size());
  EXPECT_EQ(KM_PORTION_CHOSEN, list_.received[0].first);
  EXPECT_EQ(sizing_.At(1), list_.received[0].second);
  // "Andere..." confirmed for the same serving: the entry with the new names, at once, not posted.
  SetDropListDialogs({.portions = ConfirmedPortion});
  list_.received.clear();
  CString other(kOtherEntry);
  EXPECT_EQ(1, PortionDropListEvent(Choice(&other, 1)));
  ASSERT_EQ(1u, list_.received.size());
  // The list is checked straight after the call, with no message loop in between, so a posted
  // message would not have arrived. WindowProc also reads the entry's singular through this
  // pointer, so the entry must still exist at that moment.
  EXPECT_EQ(sizing_.At(0), list_.received[0].second);
  EXPECT_EQ(CString("Scheibchen"), sizing_.At(0)->m_singular);
  EXPECT_EQ(CString("Scheibchen"), other) << "the cell shows the chosen unit, not the list's entry";
}

TEST_F(DropListEvents, WithoutTheDialogsOtherAndDeleteKeepTheCellsText) {
  for (const char* choice : {kOtherEntry, kDeleteEntry}) {
    CString text(choice);
    PortionDropListEvent(Choice(&text, 1));
    EXPECT_EQ(CString("Scheibe"), text) << choice;
  }
  EXPECT_TRUE(list_.received.empty());
}

// Installed as the library's load does, "Andere..." and "Eintrag löschen..." open the dialogs library's
// portion and name dialogs (cancelled here: the cell keeps its text).
TEST_F(DropListEvents, TheInstalledSlotsOpenThePortionAndNameDialogs) {
  InstallDropListDialogs();
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped{driver};
  const struct {
    bool names;
    const char* choice;
    int template_id;
  } cases[] = {
      {false, kOtherEntry, 141}, {false, kDeleteEntry, 142}, {true, kOtherEntry, 143}, {true, kDeleteEntry, 144}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.template_id);
    // The answer has to be registered first, because the dialog opens and closes inside the event
    // call below.
    driver.AnswerDialog(c.template_id, IDCANCEL);
    CString text(c.choice);
    DropListEvent event = Choice(&text, 1);
    if (c.names) {
      // A name event carries no unit, and its entries point to a list that is still null, so the
      // name dialogs must open without any loaded names.
      event.unit = nullptr;
      event.entries = &naming_;
      NameDropListEvent(event);
    } else {
      PortionDropListEvent(event);
    }
    ASSERT_FALSE(driver.dialogs().empty());
    EXPECT_EQ(c.template_id, driver.dialogs().back().template_id);
    EXPECT_EQ(CString("Scheibe"), text);
  }
}

// The width grows from 100 to 200, so right becomes 300. The height of 60 is kept, but bottom 340
// would leave the window, so the rectangle moves up to end 12 above the lower edge: for a window
// height of 300, top is 228 and bottom 288. Another cell type returns 0.
TEST_F(DropListEvents, TheListOpensTwiceAsWideInsideTheListWindow) {
  RECT rect{100, 280, 200, 340};
  DropListEvent event = Choice(nullptr, 1);
  event.message = kCellEventListRect;
  event.parameter = reinterpret_cast<LPARAM>(&rect);
  EXPECT_EQ(1, PortionDropListEvent(event));
  EXPECT_EQ(300, rect.right);
  EXPECT_EQ(list_.GetWindowHeight() - 12 - 60, rect.top);
  EXPECT_EQ(rect.top + 60, rect.bottom);
  event.type_id = kCellTypeCheckBox;
  EXPECT_EQ(0, PortionDropListEvent(event));
}

}  // namespace
