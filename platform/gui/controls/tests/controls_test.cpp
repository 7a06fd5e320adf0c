/*
 * Drives the controls through window messages and their wrapper classes and checks text,
 * selection, notifications and drawn pixels. Each test starts with a newly created, visible
 * dialog; some tests add controls of their own to it as children. Input goes to a control's
 * window, the control reports to the dialog, and the dialog's record or its command hook shows
 * what arrived. Checks that depend on drawing first let the pending paint work finish, then read
 * the composed image or the control's surface.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "controls_fixture.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/date_time.h"
#include "gui_display/clipboard.h"
#include "gui_display/input.h"
#include "gui_display/scroll_bar.h"
#include "test_paths.h"

namespace {

// GoogleTest builds a new object for each test, so text, selection and recorded notifications do
// not carry over from one test to the next. The base SetUp must run first, because it registers
// the template that Create uses.
class ControlsDrivenTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(dialog_.Create(kEveryControl));
    dialog_.ShowWindow(SW_SHOW);
  }
  EveryControlDialog dialog_;
};

TEST_F(ControlsDrivenTest, TypingStopsAtTheLimitAndReplacesTheSelection) {
  const HWND edit = Item(dialog_, 101);
  ::SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  ::SendMessage(edit, EM_LIMITTEXT, 5, 0);
  // Setting the text and the limit may have notified already; after this only the typing can
  // satisfy the two Heard checks.
  dialog_.notifications.clear();
  // Five characters fill the limit and the sixth, the exclamation mark, is refused, which is what
  // brings EN_MAXTEXT.
  Type(edit, "Hallo!");
  EXPECT_EQ(Text(edit), CString("Hallo"));
  EXPECT_TRUE(dialog_.Heard(101, EN_MAXTEXT));
  EXPECT_TRUE(dialog_.Heard(101, EN_CHANGE));
  EXPECT_TRUE(::SendMessage(edit, EM_GETMODIFY, 0, 0));

  ::SendMessage(edit, EM_SETSEL, 1, 4);
  // The selection from 1 to 4 covers "all" in "Hallo", so one typed letter leaves H, ä and o, with
  // the caret behind the new letter at 2.
  Type(edit, "\xE4");  // ä
  EXPECT_EQ(Text(edit), CString("H\xE4o"));
  DWORD start = 0, end = 0;
  ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 2u);
  // The caret stands at 2, so Back removes the ä at index 1.
  Type(edit, "\x08");  // Back
  EXPECT_EQ(Text(edit), CString("Ho"));
  Type(edit, "\x1A");  // Ctrl+Z takes the last step back
  EXPECT_EQ(Text(edit), CString("H\xE4o"));

  // Home moves the caret in front of the H; Delete then takes the character after the caret, where
  // Back would find nothing to remove.
  Key(edit, VK_HOME);
  Key(edit, VK_DELETE);
  EXPECT_EQ(Text(edit), CString("\xE4o"));
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  ::SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("123456789"));
  // The whole text was selected, so the replacement has the full limit of five to itself and its
  // last four digits are dropped.
  EXPECT_EQ(Text(edit), CString("12345"));  // the limit holds for replacements too
}

// Both ways of refusing are covered: a read-only field ignores every edit by key, a number field
// drops just the characters that are not digits.
TEST_F(ControlsDrivenTest, ReadOnlyAndNumberFieldsRefuseWhatTheyMustNotTake) {
  const HWND fixed = Item(dialog_, 103);
  Type(fixed, "abc");
  // Delete arrives as a key message and not as a character, so it needs a refusal of its own
  // beside the one for typing.
  Key(fixed, VK_DELETE);
  EXPECT_EQ(Text(fixed), CString("fest"));
  ::SendMessage(fixed, EM_SETREADONLY, FALSE, 0);
  ::SendMessage(fixed, EM_SETSEL, 4, 4);
  // The same field accepts a key once the read-only state is off, which shows that the state and
  // nothing else held the earlier keys back.
  Type(fixed, "!");
  EXPECT_EQ(Text(fixed), CString("fest!"));

  const HWND number = Item(dialog_, 104);
  ::SendMessage(number, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  Type(number, "1a2-3");
  EXPECT_EQ(Text(number), CString("123"));
}

TEST_F(ControlsDrivenTest, CutCopyAndPasteGoThroughTheClipboard) {
  const HWND edit = Item(dialog_, 101);
  ::SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Apfelmus"));
  ::SendMessage(edit, EM_SETSEL, 0, 5);
  // A control character is the letter's code less 0x40: X is 0x58 and gives 0x18, V is 0x56 and
  // gives 0x16.
  Type(edit, "\x18");  // Ctrl+X
  EXPECT_EQ(Text(edit), CString("mus"));
  CString clip;
  // The effect of the cut on the field is checked before this point, so a machine without a
  // clipboard skips only the part that reads it back.
  if (!gui::GetClipboardText(clip)) GTEST_SKIP() << "no clipboard";
  EXPECT_EQ(clip, CString("Apfel"));
  ::SendMessage(edit, EM_SETSEL, 3, 3);
  // The caret was set to 3, the end of "mus", so the pasted word is appended.
  Type(edit, "\x16");  // Ctrl+V
  EXPECT_EQ(Text(edit), CString("musApfel"));
}

// The clipboard's keys reach the edit as the messages the system's edit sends itself, so that a subclass
// that takes WM_PASTE, WM_COPY or WM_CUT (an edit that tests what it takes) sees each, whatever key gave it.
TEST_F(ControlsDrivenTest, TheClipboardKeysComeAsTheirMessagesThroughASubclass) {
  // Swallows the three clipboard messages instead of passing them on. If the edit acted on a key
  // directly, without sending itself the message, its text would change or the record would stay
  // empty.
  class Watched : public CEdit {
   public:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
      if (message == WM_PASTE || message == WM_COPY || message == WM_CUT) {
        heard.push_back(message);
        return 0;
      }
      return CEdit::WindowProc(message, wparam, lparam);
    }
    std::vector<UINT> heard;
  };
  Watched edit;
  ASSERT_TRUE(edit.SubclassDlgItem(101, &dialog_));
  ::SendMessage(edit.m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Apfelmus"));
  ::SetFocus(edit.m_hWnd);
  // The text is the character that the key produces along with its key code; it is null for Insert
  // and Delete, which produce none.
  struct Case {
    const char* what;
    UINT modifier;  // 0: none
    UINT key;
    const char* text;
    UINT message;
  };
  const Case cases[] = {
      {"Ctrl+V", VK_CONTROL, 'V', "\x16", WM_PASTE},
      {"Ctrl+C", VK_CONTROL, 'C', "\x03", WM_COPY},
      {"Ctrl+X", VK_CONTROL, 'X', "\x18", WM_CUT},
      {"Shift+Insert", VK_SHIFT, VK_INSERT, nullptr, WM_PASTE},
      {"Ctrl+Insert", VK_CONTROL, VK_INSERT, nullptr, WM_COPY},
      {"Shift+Delete", VK_SHIFT, VK_DELETE, nullptr, WM_CUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit.heard.clear();
    // The state flags go with each event of the main key, in addition to the separate press of the
    // modifier itself.
    const UINT keys = c.modifier == VK_SHIFT ? MK_SHIFT : MK_CONTROL;
    // The modifier goes down first and comes up last, as on a keyboard. The events enter at the
    // dialog's window and must find the focused edit from there.
    ASSERT_TRUE(gui::input::KeyPress(dialog_.m_hWnd, c.modifier, keys));
    gui::input::KeyPress(dialog_.m_hWnd, c.key, keys, c.text);
    gui::input::KeyRelease(dialog_.m_hWnd, c.key, keys);
    // Released with no flags, so that the next case does not begin with a modifier still held.
    gui::input::KeyRelease(dialog_.m_hWnd, c.modifier, 0);
    // Comparing the whole list demands exactly one message. Handling Ctrl+V both as a key and as
    // the character 0x16 would record two and fail.
    EXPECT_EQ(std::vector<UINT>{c.message}, edit.heard);
    EXPECT_EQ(CString("Apfelmus"), Text(edit.m_hWnd)) << "the subclass took the message: the edit did nothing";
  }
}

TEST_F(ControlsDrivenTest, ClicksMoveCheckBoxesThreeStateButtonsAndRadioGroups) {
  const HWND check = Item(dialog_, 105);
  const HWND triple = Item(dialog_, 106);
  dialog_.notifications.clear();
  ::SendMessage(check, BM_CLICK, 0, 0);
  EXPECT_EQ(::SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(dialog_.Heard(105, BN_CLICKED));
  ::SendMessage(check, BM_CLICK, 0, 0);
  EXPECT_EQ(::SendMessage(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);

  // Starting unchecked, three clicks go once round the states; the fourth shows that the cycle
  // begins again.
  const int expected[] = {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED};
  for (const int state : expected) {
    ::SendMessage(triple, BM_CLICK, 0, 0);
    EXPECT_EQ(::SendMessage(triple, BM_GETCHECK, 0, 0), state);
  }

  // A mouse click: pressed while the button is held, checked on release inside.
  ::SendMessage(check, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  // Holding the button shows as pushed in the state, separate from the check mark, which changes
  // only on release.
  EXPECT_TRUE(::SendMessage(check, BM_GETSTATE, 0, 0) & BST_PUSHED);
  ::SendMessage(check, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  // The two BM_CLICK messages above left the box unchecked, so this one completed click checks it.
  EXPECT_EQ(::SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(::SendMessage(check, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // Released outside: no click.
  ::SendMessage(check, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  ::SendMessage(check, WM_LBUTTONUP, 0, MAKELPARAM(500, 3));
  // The release at x = 500 lies beyond the button. The box was checked before the press and must
  // still be.
  EXPECT_EQ(::SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);

  const HWND radios[] = {Item(dialog_, 108), Item(dialog_, 109), Item(dialog_, 110)};
  // Each click is followed by a look at all three buttons, so a neighbour that stays checked is
  // noticed as well as a clicked one that does not get its mark.
  for (const HWND clicked : radios) {
    ::SendMessage(clicked, BM_CLICK, 0, 0);
    for (const HWND radio : radios)
      EXPECT_EQ(::SendMessage(radio, BM_GETCHECK, 0, 0), radio == clicked ? BST_CHECKED : BST_UNCHECKED);
  }
  // A disabled button takes no click.
  ::EnableWindow(check, FALSE);
  ::SendMessage(check, BM_CLICK, 0, 0);
  // The box was still checked from the mouse click; a click that got through would have cleared
  // it.
  EXPECT_EQ(::SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ControlsDrivenTest, ComboBoxesSortFindAndChooseByKeyboard) {
  const HWND fruits = Item(dialog_, 111);
  // The dialog added Karotte, Apfel and Birne in that order; sorted, they stand at 2, 0 and 1, and
  // the indexes below rely on this.
  ASSERT_EQ(::SendMessage(fruits, CB_GETCOUNT, 0, 0), 3);
  char text[32] = {};
  ::SendMessage(fruits, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Apfel");
  // Gives item i the value 1000 + i, so that reading 1001 later proves that the selected item is
  // Birne and carries its own data.
  for (int i = 0; i < 3; ++i) ::SendMessage(fruits, CB_SETITEMDATA, i, 1000 + i);

  // A start of -1 searches from the first item. The match is by beginning and ignores case: "bi"
  // finds Birne at 1.
  EXPECT_EQ(::SendMessage(fruits, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("bi")), 1);
  EXPECT_EQ(::SendMessage(fruits, CB_GETITEMDATA, ::SendMessage(fruits, CB_GETCURSEL, 0, 0), 0), 1001);
  EXPECT_EQ(Text(fruits), CString("Birne"));
  EXPECT_EQ(::SendMessage(fruits, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("apfel")), 0);
  // The exact search ignores case too, but wants the whole text, so a mere beginning finds
  // nothing.
  EXPECT_EQ(::SendMessage(fruits, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Apf")),
            CB_ERR);
  // The search starts after item 0, so Birne and Karotte are tried first and Apfel is reached
  // last.
  EXPECT_EQ(::SendMessage(fruits, CB_FINDSTRING, 0, reinterpret_cast<LPARAM>("a")), 0);  // wraps to the top

  dialog_.notifications.clear();
  ::SendMessage(fruits, WM_CHAR, 'k', 1);
  EXPECT_EQ(::SendMessage(fruits, CB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(dialog_.Heard(111, CBN_SELCHANGE));
  // Up moves from Karotte at 2 to Birne at 1 while the list is closed.
  Key(fruits, VK_UP);
  EXPECT_EQ(::SendMessage(fruits, CB_GETCURSEL, 0, 0), 1);

  // CBN_DROPDOWN, CBN_SELENDCANCEL and CBN_CLOSEUP must come from the opening and closing that
  // follow.
  dialog_.notifications.clear();
  Key(fruits, VK_F4);
  EXPECT_TRUE(::SendMessage(fruits, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(dialog_.Heard(111, CBN_DROPDOWN));
  Key(fruits, VK_ESCAPE);  // the dropped list takes Escape, not the dialog
  EXPECT_FALSE(::SendMessage(fruits, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(dialog_.Heard(111, CBN_SELENDCANCEL));
  EXPECT_TRUE(dialog_.Heard(111, CBN_CLOSEUP));
  EXPECT_EQ(dialog_.cancel_calls, 0);
  ::SendMessage(fruits, WM_SYSKEYDOWN, VK_DOWN, 1);  // Alt+Down
  EXPECT_TRUE(::SendMessage(fruits, CB_GETDROPPEDSTATE, 0, 0));
  Key(fruits, VK_RETURN);
  EXPECT_FALSE(::SendMessage(fruits, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(dialog_.Heard(111, CBN_SELENDOK));
  // Return was used up by the dropped list; had it gone on to the dialog, OnOK would have counted
  // it.
  EXPECT_EQ(dialog_.ok_calls, 0);

  const HWND amount = Item(dialog_, 112);
  ::SendMessage(amount, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("100 g"));
  dialog_.notifications.clear();
  // 1001 is the id of the box's edit part; a later test finds the list part under 1000.
  const HWND edit = ::GetDlgItem(amount, 1001);
  ASSERT_NE(edit, 0u);
  Type(edit, "25");
  // Asking the combo box for its text gives the text of its edit part.
  EXPECT_EQ(Text(amount), CString("25"));
  EXPECT_TRUE(dialog_.Heard(112, CBN_EDITCHANGE));
  // The key is sent to the edit, which has to hand it on to the combo box; the chosen item then
  // replaces the typed "25".
  Key(edit, VK_DOWN);  // the field's arrows choose from the list
  EXPECT_EQ(Text(amount), CString("100 g"));
}

// A click beside the dropped list closes it, also when it comes quickly enough after the click that
// dropped it to be a double click (a second click on the arrow).
TEST_F(ControlsDrivenTest, AClickOrDoubleClickBesideTheDroppedListClosesIt) {
  const HWND fruits = Item(dialog_, 111);
  // Windows sends a double click in place of the second press, so a list that listens to
  // WM_LBUTTONDOWN alone would stay open.
  for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
    SCOPED_TRACE(message);
    Key(fruits, VK_F4);
    ASSERT_TRUE(::SendMessage(fruits, CB_GETDROPPEDSTATE, 0, 0));
    // The open list holds the mouse capture, which is how it receives clicks outside its own area;
    // the capture also serves to find its window.
    const HWND list = ::GetCapture();
    ASSERT_EQ(GetWindowClassName(list), "ComboLBox");
    ::SendMessage(list, message, 0, MAKELPARAM(-5, -5));  // above the list, on its field
    ::SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(-5, -5));
    // Each round must end closed, since F4 toggles: a list left open would be closed by the next
    // round's key.
    EXPECT_FALSE(::SendMessage(fruits, CB_GETDROPPEDSTATE, 0, 0));
  }
}

TEST_F(ControlsDrivenTest, ListBoxesFindKeepDataAndScrollWhenTheItemsDoNotFit) {
  const HWND list = Item(dialog_, 113);
  // The comparison covers the whole line, tabs and columns included, and ignores case.
  EXPECT_EQ(
      ::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("birne\t57\tkcal")), 1);
  EXPECT_EQ(::SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("KAR")), 2);
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  ::SendMessage(list, LB_SETITEMDATA, 2, 36);
  EXPECT_EQ(::SendMessage(list, LB_GETITEMDATA, 2, 0), 36);
  // There are three items at this point, so index 9 is out of range and yields the error value,
  // not an item's data.
  EXPECT_EQ(::SendMessage(list, LB_GETITEMDATA, 9, 0), LB_ERR);
  EXPECT_TRUE(window::ChildrenOf(list).empty());  // three items fit

  // Brings the list to 23 items, with 22 as the last index.
  for (int i = 0; i < 20; ++i) ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Zucchini\t17\tkcal"));
  // The scroll bar is a child window of the list and exists only while it is needed, so its
  // presence is tested by counting the children.
  const std::vector<HWND> children = window::ChildrenOf(list);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(GetWindowClassName(children[0]), "SCROLLBAR");
  ::SendMessage(list, WM_VSCROLL, SB_LINEDOWN, static_cast<LPARAM>(children[0]));
  EXPECT_EQ(::SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);

  // Keyboard choice: End goes to the last item, a letter to the next item beginning with it.
  dialog_.notifications.clear();
  // End moves the selection and scrolls the list down to it, which the jump back by letter then
  // has to undo.
  Key(list, VK_END);
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 22);
  EXPECT_TRUE(dialog_.Heard(113, LBN_SELCHANGE));
  ::SendMessage(list, WM_CHAR, 'b', 1);
  // The letter search starts after item 22, wraps to the top and stops at Birne. Since item 1 lies
  // above the visible part, it becomes the top line.
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(::SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
  RECT item{};
  ::SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  // The point comes from the list's own rectangle for item 1, so the two messages are checked
  // against each other without assuming a line height. The low word of the answer is the index; a
  // high word of 0 means that the point lies inside the client area.
  const LRESULT hit = ::SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(item.left + 3, item.top + 2));
  EXPECT_EQ(LOWORD(static_cast<UINT_PTR>(hit)), 1);
  EXPECT_EQ(HIWORD(static_cast<UINT_PTR>(hit)), 0);
}

TEST_F(ControlsDrivenTest, ValuesComeBackThroughDataExchange) {
  ::SendMessage(Item(dialog_, 101), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("M\xFCller"));
  ::SendMessage(Item(dialog_, 104), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(" 17 "));
  ::SendMessage(Item(dialog_, 105), BM_CLICK, 0, 0);
  ::SendMessage(Item(dialog_, 106), BM_CLICK, 0, 0);
  ::SendMessage(Item(dialog_, 106), BM_CLICK, 0, 0);
  ::SendMessage(Item(dialog_, 110), BM_CLICK, 0, 0);
  ::SendMessage(Item(dialog_, 111), CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Karotte"));
  ::SendMessage(Item(dialog_, 112), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("250 ml"));
  ::SendMessage(Item(dialog_, 113), LB_SETCURSEL, 1, 0);
  // TRUE reads the controls into the members. The messages above changed only the controls, so the
  // values checked next must have come through DoDataExchange.
  ASSERT_TRUE(dialog_.UpdateData(TRUE));
  EXPECT_EQ(dialog_.name, CString("M\xFCller"));
  // The blanks around the number are skipped, not refused.
  EXPECT_EQ(dialog_.number, 17);
  EXPECT_EQ(dialog_.active, BST_CHECKED);
  // Two clicks take the three-state box from unchecked through checked to indeterminate.
  EXPECT_EQ(dialog_.triple, BST_INDETERMINATE);
  // A radio group is exchanged as the position within the group: 108 is 0, so 110 is 2.
  EXPECT_EQ(dialog_.kind, 2);
  // The index counts in sorted order, where Karotte is last of three.
  EXPECT_EQ(dialog_.fruit_index, 2);
  EXPECT_EQ(dialog_.amount_text, CString("250 ml"));
  EXPECT_EQ(dialog_.list_text, CString("Birne\t57\tkcal"));

  // And into the controls: the first radio of the group, the list line by its beginning.
  dialog_.kind = 0;
  // The transfer selects by beginning and ignores case, so three letters are enough for the Apfel
  // line at 0.
  dialog_.list_text = "apf";
  ASSERT_TRUE(dialog_.UpdateData(FALSE));
  EXPECT_EQ(::SendMessage(Item(dialog_, 108), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessage(Item(dialog_, 110), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(::SendMessage(Item(dialog_, 113), LB_GETCURSEL, 0, 0), 0);
  // The number is written back from the integer, which loses the blanks typed around it.
  EXPECT_EQ(Text(Item(dialog_, 104)), CString("17"));
}

TEST_F(ControlsDrivenTest, ABadNumberShowsTheMessageAndPutsTheFocusBack) {
  // The answer has to be in place before the exchange that brings up the message box.
  sink_.AnswerBox("Bitte geben Sie eine Zahl ein.", IDOK);
  ::SendMessage(Item(dialog_, 104), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("12x"));
  ::SetFocus(Item(dialog_, 101));
  // A value that differs from the field's shows that a failed exchange leaves the member alone,
  // without storing the 12 before the x. The focus was put on 101 just before, so finding it on
  // 104 proves that the exchange moved it.
  dialog_.number = 5;
  EXPECT_FALSE(dialog_.UpdateData(TRUE));
  ASSERT_EQ(sink_.boxes().size(), 1u);
  EXPECT_EQ(sink_.boxes()[0].text, CString("Bitte geben Sie eine Zahl ein."));
  EXPECT_EQ(::GetFocus(), Item(dialog_, 104));
  EXPECT_EQ(dialog_.number, 5);
  EXPECT_TRUE(sink_.unexpected().empty());

  // OK with the bad number keeps the dialog open.
  ::SendMessage(dialog_.m_hWnd, WM_COMMAND, MakeCommandWparam(IDOK, BN_CLICKED), 0);
  // OK runs the same exchange, and its failure has to stop the dialog from closing.
  EXPECT_TRUE(dialog_.IsWindowVisible());
}

TEST_F(ControlsDrivenTest, NumbersAreWrittenWithAPoint) {
  // Uses the registered template again but exchanges only two fields, with member types that the
  // shared dialog does not have.
  class RealDialog : public CDialog {
   public:
    RealDialog() : CDialog(kEveryControl) {}
    double value = 2.5;
    UINT count = 7;
    void DoDataExchange(CDataExchange* dx) override {
      DDX_Text(dx, 101, value);
      DDX_Text(dx, 104, count);
    }
  } real;
  ASSERT_TRUE(real.Create(kEveryControl));
  EXPECT_EQ(Text(Item(real, 101)), CString("2.5"));
  ::SendMessage(Item(real, 101), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("0.125"));
  // 0.125 is a power of two and so exact in binary; the value read back carries no rounding.
  ASSERT_TRUE(real.UpdateData(TRUE));
  EXPECT_DOUBLE_EQ(real.value, 0.125);
  sink_.AnswerBox("Bitte geben Sie eine Zahl ein.", IDOK);
  ::SendMessage(Item(real, 104), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("-1"));
  // An unsigned member refuses a sign. The call fails and count keeps 7, where a wrapped
  // conversion would have stored a very large number.
  EXPECT_FALSE(real.UpdateData(TRUE));
  EXPECT_EQ(real.count, 7u);
}

TEST_F(ControlsDrivenTest, TheDialogIsDrawnInTheClassicLook) {
  ::SendMessage(Item(dialog_, 101), WM_SETTEXT, 0,
                reinterpret_cast<LPARAM>("Gr\xF6\xDF"
                                         "e"));
  ::SendMessage(Item(dialog_, 105), BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessage(Item(dialog_, 106), BM_SETCHECK, BST_INDETERMINATE, 0);
  ::SendMessage(Item(dialog_, 109), BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessage(Item(dialog_, 111), CB_SETCURSEL, 0, 0);
  ::SendMessage(Item(dialog_, 113), LB_SETCURSEL, 1, 0);
  ::EnableWindow(Item(dialog_, 110), FALSE);
  // The messages above only mark areas for repainting; without this the image would show the
  // earlier state.
  Paint();
  const QImage image = gui::ComposeWindow(dialog_.m_hWnd);
  ASSERT_FALSE(image.isNull());
  std::filesystem::create_directories(quillar_test::kArtifacts);
  // Keeps the picture among the test artifacts, so that a failed colour check can be looked at.
  EXPECT_TRUE(
      gui::SaveWindowImage(dialog_.m_hWnd, (std::string(quillar_test::kArtifacts) + "/every_control.png").c_str()));

  // Qt keeps red in the higher byte and a Windows colour keeps it in the lowest, so the pixel is
  // rebuilt with RGB before it is compared with a system colour.
  const auto color = [&](int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  };
  EXPECT_EQ(color(2, 2), GetSysColor(COLOR_BTNFACE));  // the dialog's face
  // GetWindowRect answers in screen coordinates, while the image starts at the dialog's client
  // corner. The two conversions treat left/top and right/bottom as one point each.
  CRect edit;
  ::GetWindowRect(Item(dialog_, 101), &edit);
  ::ScreenToClient(dialog_.m_hWnd, reinterpret_cast<POINT*>(&edit.left));
  ::ScreenToClient(dialog_.m_hWnd, reinterpret_cast<POINT*>(&edit.right));
  // Sampled near the right end, clear of the short text at the left, so that a letter's pixel is
  // not taken for the background.
  EXPECT_EQ(color(edit.right - 4, edit.top + 4), GetSysColor(COLOR_WINDOW));  // an edit's field
  EXPECT_EQ(color(edit.left, edit.top), GetSysColor(COLOR_3DSHADOW));         // its sunken border
  // The selected list line is highlighted.
  CRect list;
  ::GetWindowRect(Item(dialog_, 113), &list);
  ::ScreenToClient(dialog_.m_hWnd, reinterpret_cast<POINT*>(&list.left));
  RECT line{};
  ::SendMessage(Item(dialog_, 113), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&line));
  // The line's right end is used because the highlight fills the full width, while the text ends
  // earlier.
  EXPECT_EQ(color(list.left + line.right - 3, list.top + line.top + 1), GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace

namespace {

TEST_F(ControlsDrivenTest, WrappersMakeControlsOfTheirClassAndTheMouseSelects) {
  CEdit notes;
  ASSERT_TRUE(
      notes.Create(WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, CRect(10, 200, 200, 260), &dialog_, 300));
  EXPECT_EQ(GetWindowClassName(notes.m_hWnd), "EDIT");
  // The handle must lead back to this very object, not to a temporary wrapper.
  EXPECT_EQ(CWnd::FromHandle(notes.m_hWnd), &notes);
  // The typed CR is stored as CR LF. "Erste" takes 0 to 4 and the line end 5 and 6, so the second
  // line begins at 7 and has six characters.
  Type(notes.m_hWnd, "Erste\rZweite");
  CString text;
  notes.GetWindowText(text);
  EXPECT_EQ(text, CString("Erste\r\nZweite"));
  EXPECT_EQ(notes.GetLineCount(), 2);
  EXPECT_EQ(notes.LineIndex(1), 7);
  // The argument is a character index and not a line number: 7 names the line that contains this
  // character.
  EXPECT_EQ(notes.LineLength(7), 6);
  Key(notes.m_hWnd, VK_UP);
  // Called without an argument, it tells the line of the caret, which Up has moved from the second
  // line to the first.
  EXPECT_EQ(notes.LineFromChar(), 0);
  // Enter belongs to a multi-line field that wants it, not to the dialog.
  EXPECT_EQ(::SendMessage(notes.m_hWnd, WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);

  // A drag over the first line selects it from the press to the release.
  ::SendMessage(notes.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 4));
  ::SendMessage(notes.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(180, 4));
  ::SendMessage(notes.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(180, 4));
  int start = -1, end = -1;
  notes.GetSel(start, end);
  EXPECT_EQ(start, 0);
  // The release lies far right of the text, yet the selection stops at 5, before the CR LF,
  // because the position snaps to the end of the line.
  EXPECT_EQ(end, 5);
  EXPECT_EQ(::GetFocus(), notes.m_hWnd);
  // TRUE makes the replacement undoable; the undo must then bring back the whole text, both lines
  // included.
  notes.ReplaceSel("Neue", TRUE);
  EXPECT_TRUE(notes.CanUndo());
  notes.Undo();
  notes.GetWindowText(text);
  EXPECT_EQ(text, CString("Erste\r\nZweite"));

  // Without horizontal scrolling a long line breaks between words.
  CEdit wrapped;
  ASSERT_TRUE(wrapped.Create(WS_VISIBLE | ES_MULTILINE, CRect(10, 270, 70, 330), &dialog_, 303));
  wrapped.SetWindowText("eins zwei drei vier");
  EXPECT_GE(wrapped.GetLineCount(), 2);
  // The text has 19 characters, so the second line has to start somewhere inside it; the exact
  // place depends on the font.
  EXPECT_EQ(wrapped.LineIndex(1) > 0 && wrapped.LineIndex(1) < 19, true);

  CListBox list;
  ASSERT_TRUE(
      list.Create(WS_VISIBLE | WS_BORDER | LBS_EXTENDEDSEL | LBS_NOTIFY, CRect(210, 200, 300, 260), &dialog_, 301));
  for (const char* item : {"a", "b", "c", "d"}) list.AddString(item);
  // Index -1 stands for all the items.
  list.SetSel(-1, TRUE);
  EXPECT_EQ(list.GetSelCount(), 4);
  list.SetSel(1, FALSE);
  int selected[4] = {};
  ASSERT_EQ(list.GetSelItems(4, selected), 3);
  // With item 1 taken out, the selected indexes are 0, 2 and 3, in ascending order, so the second
  // entry is 2.
  EXPECT_EQ(selected[1], 2);
  CRect item;
  list.GetItemRect(3, &item);
  ::SendMessage(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 2, item.top + 2));
  ::SendMessage(list.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(item.left + 2, item.top + 2));
  // In an extended list a plain click replaces the selection, so of the three only the clicked
  // item remains.
  EXPECT_EQ(list.GetSelCount(), 1);
  EXPECT_EQ(list.GetCaretIndex(), 3);
  EXPECT_EQ(list.GetCurSel(), 3);

  CRect placed;
  dialog_.GetWindowRect(&placed);
  // Screen and client coordinates now differ, so a position taken from the wrong system shows in
  // the checks below.
  dialog_.MoveWindow(150, 80, placed.Width(), placed.Height());  // away from the screen's origin
  CComboBox combo;
  // The height of 100 includes the list that drops down; the field itself takes only the height of
  // one line.
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 270, 120, 370), &dialog_, 302));
  CRect field;
  combo.GetWindowRect(&field);
  EXPECT_LT(field.Height(), 30);  // the list drops below the field
  CPoint origin(field.left, field.top);
  dialog_.ScreenToClient(&origin);
  EXPECT_EQ(origin, CPoint(10, 270));  // the field keeps its place in the dialog
  combo.AddString("eins");
  combo.SetItemData(0, 11);
  CString chosen;
  combo.GetLBText(0, chosen);
  EXPECT_EQ(chosen, CString("eins"));
  EXPECT_EQ(combo.GetItemData(0), 11u);
  combo.ShowDropDown();
  EXPECT_TRUE(combo.GetDroppedState());
  RECT dropped;
  // The dropped list is looked up by its class, without a parent, and both rectangles are in
  // screen coordinates, so they compare directly.
  ASSERT_TRUE(::GetWindowRect(window::FindLocalWindow("ComboLBox", nullptr), &dropped));
  EXPECT_EQ(dropped.left, field.left);  // on the screen, right below the field
  EXPECT_EQ(dropped.top, field.bottom);
  combo.ShowDropDown(FALSE);
  EXPECT_FALSE(combo.GetDroppedState());
}

}  // namespace

namespace {

TEST_F(ControlsDrivenTest, ASimpleComboBoxShowsItsListAndTakesClicksInIt) {
  CComboBox simple;
  // CBS_SORT orders the items as Abend, Mittag, Morgen, so the click on index 1 must choose
  // Mittag, although it was added first.
  ASSERT_TRUE(simple.Create(WS_VISIBLE | CBS_SIMPLE | CBS_SORT, CRect(300, 200, 420, 300), &dialog_, 304));
  for (const char* item : {"Mittag", "Abend", "Morgen"}) simple.AddString(item);
  const HWND list = ::GetDlgItem(simple.m_hWnd, 1000);
  ASSERT_NE(list, 0u);
  EXPECT_TRUE(::IsWindowVisible(list));
  RECT item{};
  ::SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  // Adding the items is over; only the clicks can now produce the notifications that are looked
  // for.
  dialog_.notifications.clear();
  ::SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 2, item.top + 2));
  ::SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(item.left + 2, item.top + 2));
  EXPECT_EQ(simple.GetCurSel(), 1);
  // The click in the list has to reach the edit part as well, which is where the box's text comes
  // from.
  CString text;
  simple.GetWindowText(text);
  EXPECT_EQ(text, CString("Mittag"));
  EXPECT_TRUE(dialog_.Heard(304, CBN_SELCHANGE));
  ::SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(item.left + 2, item.top + 2));
  EXPECT_TRUE(dialog_.Heard(304, CBN_DBLCLK));
  // The list of a simple box is permanently visible, yet it does not count as dropped.
  EXPECT_FALSE(simple.GetDroppedState());
}

// Digits only (and a leading "-" where signs are allowed); a removed character leaves the caret where the
// key put it, one back.
int DigitsRule(CString& text, int caret, BOOL sign_allowed) {
  CString digits;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    // The minus counts by its place in the incoming text: in "x-3" it stands at 1 and is dropped
    // along with the x.
    if ((c >= '0' && c <= '9') || (c == '-' && i == 0 && sign_allowed)) digits += c;
  }
  // -1 tells the filter that nothing had to be changed; any other result is the new caret for the
  // changed text.
  if (digits == text) return -1;
  text = digits;
  // For "1x" with the caret at 2 the text becomes "1" and the caret 1. The bounds keep it inside
  // the shortened text and never below 0.
  return std::max(0, std::min(caret - 1, digits.GetLength()));
}

TEST_F(ControlsDrivenTest, ANumberFilterKeepsItsFieldToItsRuleWithTheCaretAfterTheLastGoodKey) {
  CEdit field;
  ASSERT_TRUE(field.Create(WS_VISIBLE | WS_BORDER, CRect(10, 200, 120, 220), &dialog_, 306));
  int checks = 0;
  // Wraps the rule only to count its calls, which is how the test sees whether the filter's own
  // writing sets it off again.
  CNumberEdit filter(&field, nullptr, [&](CString& text, int caret, BOOL sign) {
    ++checks;
    return DigitsRule(text, caret, sign);
  });
  // The filter does not listen by itself; the parent hands on the field's change notification, as
  // a real dialog would.
  dialog_.on_command = [&](int id, UINT code) {
    if (id == 306 && code == EN_CHANGE) filter.OnChange(TRUE);
  };
  struct Case {
    const char* typed;
    const char* text;
    int caret;
  };
  // In turn: nothing to remove, a bad key in the middle, a permitted sign at the front, and a sign
  // in the wrong place. In the last, "4-" with the caret at 2 goes back to "4" with the caret at
  // 1.
  for (const Case& c : {Case{"12", "12", 2}, Case{"1x2", "12", 2}, Case{"-3", "-3", 2}, Case{"4-", "4", 1}}) {
    field.SetWindowText("");
    Type(field.m_hWnd, c.typed);
    EXPECT_EQ(Text(field.m_hWnd), CString(c.text)) << c.typed;
    int start = -1, end = -1;
    field.GetSel(start, end);
    EXPECT_EQ(start, c.caret) << c.typed;
    EXPECT_EQ(end, c.caret) << c.typed;
  }
  // The filter's own write is not filtered again: one check a key.
  field.SetWindowText("");
  // Reset after emptying the field, as that write can notify and be counted too.
  checks = 0;
  Type(field.m_hWnd, "7y");
  // One check for the 7 and one for the y. Taking the y out changes the text once more, and that
  // change must not lead to a third.
  EXPECT_EQ(checks, 2);

  // An update notification's write passes over the change notification of the same key.
  dialog_.on_command = [&](int id, UINT code) {
    // EN_UPDATE comes before EN_CHANGE for the same key, so the filter has already restored the
    // text when the second notification arrives.
    if (id == 306 && code == EN_UPDATE) filter.OnUpdate();
    if (id == 306 && code == EN_CHANGE) filter.OnChange(FALSE);
  };
  field.SetWindowText("5");
  checks = 0;
  Type(field.m_hWnd, "z");
  EXPECT_EQ(Text(field.m_hWnd), CString("5"));
  // Only the update's check is counted: its write marks the following change as its own, and the
  // mark is gone again afterwards.
  EXPECT_EQ(checks, 1);
  EXPECT_FALSE(filter.m_reentered);

  CString last = "5";
  // Any value other than FALSE will do as a start; the call has to clear it. The field still holds
  // "5", the same as the remembered text, so the comparison reports no difference.
  BOOL busy = 2;
  EXPECT_TRUE(filter.OnChangeCompare(last, busy, FALSE));
  EXPECT_FALSE(busy);
  field.SetWindowText("56");
  // The text now differs from the remembered "5": the answer is false, and the remembered text is
  // brought up to "56" for the next comparison.
  EXPECT_FALSE(filter.OnUpdateCompare(last, busy));
  EXPECT_EQ(last, CString("56"));

  // The edit part of a combo box.
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(130, 200, 230, 300), &dialog_, 307));
  // The filter takes either an edit or a combo box, with null for the other. Here the rule is
  // passed directly, since the calls are not counted.
  CNumberEdit combo_filter(nullptr, &combo, DigitsRule);
  dialog_.on_command = [&](int id, UINT code) {
    if (id == 307 && code == CBN_EDITCHANGE) combo_filter.OnChange(FALSE);
  };
  // The characters have to go to the edit part, the first child, and not to the combo box's own
  // window.
  const std::vector<HWND> parts = window::ChildrenOf(combo.m_hWnd);
  ASSERT_FALSE(parts.empty());
  Type(parts[0], "8q9");
  EXPECT_EQ(Text(combo.m_hWnd), CString("89"));
  // The low word is the start of the selection: after the q is removed and the 9 typed, the caret
  // stands at 2, behind both digits.
  EXPECT_EQ(LOWORD(combo.GetEditSel()), 2);
}

TEST_F(ControlsDrivenTest, AListWiderThanItselfScrollsSidewaysAndWaitsForRedrawingWhenItIsOff) {
  CListBox list;
  // The rectangle is 124 wide; a border of 2 on each side leaves the 120 that the extents below
  // are measured against.
  ASSERT_TRUE(
      list.Create(WS_VISIBLE | WS_BORDER | WS_HSCROLL | LBS_USETABSTOPS, CRect(210, 200, 334, 280), &dialog_, 305));
  list.AddString("Eiweiss\t12,5 g\t3 g\t7 g");
  list.SetHorizontalExtent(100);  // the 120 pixels inside the border hold it
  EXPECT_TRUE(window::ChildrenOf(list.m_hWnd).empty());
  list.SetHorizontalExtent(400);
  EXPECT_EQ(list.GetHorizontalExtent(), 400);
  const std::vector<HWND> bars = window::ChildrenOf(list.m_hWnd);
  ASSERT_EQ(bars.size(), 1u);
  // SBS_HORZ has the value 0 and cannot be tested for, so a horizontal bar is recognised by the
  // missing vertical style.
  EXPECT_EQ(::GetWindowStyle(bars[0]) & SBS_VERT, 0u);
  CRect bar, whole;
  ::GetWindowRect(bars[0], &bar);
  list.GetWindowRect(&whole);
  // The bar lies at the bottom inside the border, hence the 2 pixels.
  EXPECT_EQ(bar.bottom, whole.bottom - 2);
  EXPECT_EQ(bar.Height(), GetSystemMetrics(SM_CYHSCROLL));

  Paint();
  // A copy is needed, because the surface itself is painted over when the list scrolls.
  const QImage before = gui::SurfaceOf(list.m_hWnd)->copy();
  struct Step {
    UINT code;
    int position;
  };
  for (const Step& step :
       {Step{SB_PAGERIGHT, 120}, Step{SB_LINELEFT, 114}, Step{SB_RIGHT, 280}, Step{SB_LEFT, 0}, Step{SB_LINELEFT, 0}}) {
    ::SendMessage(list.m_hWnd, WM_HSCROLL, step.code, static_cast<LPARAM>(bars[0]));
    EXPECT_EQ(::GetScrollPos(bars[0], SB_CTL), step.position) << step.code;
  }
  ::SendMessage(list.m_hWnd, WM_HSCROLL, SB_PAGERIGHT, static_cast<LPARAM>(bars[0]));
  Paint();
  EXPECT_NE(gui::SurfaceOf(list.m_hWnd)->copy(), before) << "the lines moved left";
  list.SetHorizontalExtent(0);
  // An extent of 0 fits any width, so the bar is removed again.
  EXPECT_TRUE(window::ChildrenOf(list.m_hWnd).empty());

  // Redrawing off: the list's changes gather and are painted once it is on again.
  list.SendMessage(WM_SETREDRAW, FALSE);
  EXPECT_FALSE(window::IsRedrawOn(list.m_hWnd));
  list.AddString("Zucker\t8 g");
  Paint();
  RECT pending;
  // The paint pass went by, yet the area is still pending: with redrawing off, the list keeps it
  // for later.
  EXPECT_TRUE(::GetUpdateRect(list.m_hWnd, &pending, FALSE));
  list.SendMessage(WM_SETREDRAW, TRUE);
  Paint();
  // Once redrawing is on, the same paint pass uses the area up.
  EXPECT_FALSE(::GetUpdateRect(list.m_hWnd, &pending, FALSE));
}

TEST_F(ControlsDrivenTest, ATabPastTheLastOfSeveralStopsGoesOnToTheNextDefaultStop) {
  CListBox list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_USETABSTOPS, CRect(10, 200, 400, 260), &dialog_, 306));
  // All four stops lie at the same place. The first tab leads there; "Kirsche" then runs past them
  // all, so the second tab finds none of them left ahead.
  int stops[] = {35, 35, 35, 35};
  ASSERT_TRUE(list.SetTabStops(4, stops));
  list.AddString("K\tKirsche");
  list.AddString("K\tKirsche\t7");
  Paint();
  const QImage image = gui::SurfaceOf(list.m_hWnd)->copy();
  const int height = list.GetItemHeight(0);
  // A row counts as inked at x when at least one of its pixels is darker than middle grey, which
  // picks the text out from the light background.
  const auto inked = [&](int row, int x) {
    for (int y = row * height; y < (row + 1) * height; ++y)
      if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
  };
  // Both rows begin with the same text, and the first has nothing after it, so its last inked
  // column is where the name ends in the second row too.
  int name_end = -1;
  for (int x = 0; x < image.width(); ++x)
    if (inked(0, x)) name_end = x;
  // The first ink beyond that column in the second row is therefore the 7.
  int value_start = -1;
  for (int x = name_end + 1; x < image.width() && value_start < 0; ++x)
    if (inked(1, x)) value_start = x;
  ASSERT_GT(name_end, 0);
  ASSERT_GT(value_start, 0) << "the value is drawn";
  // The default stop of 32 dialog units is 48 pixels: the value starts on its grid beyond the text's
  // origin of 2 pixels, well apart from the name.
  EXPECT_GE(value_start - name_end, 8);
  // Up to 3 pixels are allowed for the blank at the left of the digit: with the stop at 96, a
  // start from 98 to 101 passes.
  EXPECT_LE((value_start - 2) % 48, 3) << value_start;
}

}  // namespace

namespace {

// The date picker as a person types into it: the part clicked takes the digits, the digits show as they
// come, and a day that the new month does not have becomes that month's last day, not a day of the next.
TEST_F(ControlsDrivenTest, TheDatePickerTakesTheClickedPartAndKeepsTheDayInItsMonth) {
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 130, 31), &dialog_, 150));
  SYSTEMTIME start{};
  start.wYear = 1950;
  start.wMonth = 1;
  start.wDay = 1;
  ASSERT_TRUE(picker.SetTime(&start));
  ::SetFocus(picker.m_hWnd);
  EXPECT_EQ(CString("01.01.1950"), Text(picker.m_hWnd));
  // The 31 completes the day and the digits go on to the month. February 1950 has 28 days, so the
  // day is drawn back to 28, and the year is next to take digits.
  Type(picker.m_hWnd, "3102");
  EXPECT_EQ(CString("28.02.1950"), Text(picker.m_hWnd));
  // The year is left half typed on purpose, so that the text can be seen between its second and
  // fourth digit.
  Type(picker.m_hWnd, "19");
  EXPECT_EQ(CString("28.02.19"), Text(picker.m_hWnd)) << "the year's digits show as they come";
  Type(picker.m_hWnd, "76");
  EXPECT_EQ(CString("28.02.1976"), Text(picker.m_hWnd));
  // Six pixels from the left edge lies on the day, the first part of the text. The click has to
  // move the input back there from the year.
  picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 10));
  picker.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(6, 10));
  // 1976 is a leap year, so the 29th is accepted as typed; in 1950 the same digits would not have
  // named a day of February.
  Type(picker.m_hWnd, "29");
  EXPECT_EQ(CString("29.02.1976"), Text(picker.m_hWnd)) << "the clicked day took the digits";
  SYSTEMTIME got{};
  // The value must agree with the text that was shown, so it is read back through the control as
  // well.
  picker.GetTime(&got);
  EXPECT_EQ(29, got.wDay);
  EXPECT_EQ(2, got.wMonth);
  EXPECT_EQ(1976, got.wYear);
}

// The picker's drop-down calendar: its button (or Alt+Down) opens the month below the picker, the keys
// walk it, Return or a click on a day takes the day, Escape or a click outside leaves the date.
TEST_F(ControlsDrivenTest, TheDatePickersCalendarDropsDownAndTakesTheChosenDay) {
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 150, 31), &dialog_, 151));
  SYSTEMTIME start{};
  start.wYear = 2026;
  start.wMonth = 12;
  start.wDay = 17;
  ASSERT_TRUE(picker.SetTime(&start));
  ::SetFocus(picker.m_hWnd);
  // Looks the window up afresh on each call and yields 0 when no visible one exists, so the same
  // helper tells both that the calendar is open and that it has closed.
  const auto calendar = [] {
    for (HWND w : window::WindowsOfProcess())
      if (::IsWindowVisible(w) && ::GetWindowClassName(w) == "QuillarDropCalendar") return w;
    return HWND{0};
  };
  // Puts the date together without leading zeros, so the first of the month reads "1.12.2026".
  const auto day = [&] {
    SYSTEMTIME t{};
    picker.GetTime(&t);
    return std::to_string(t.wDay) + "." + std::to_string(t.wMonth) + "." + std::to_string(t.wYear);
  };
  CRect client;
  picker.GetClientRect(&client);
  // Five pixels in from the right edge and halfway down, a point on the drop-down button.
  const LPARAM button = MAKELPARAM(client.right - 5, client.Height() / 2);
  picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, button);
  picker.SendMessage(WM_LBUTTONUP, 0, button);
  const HWND shown = calendar();
  ASSERT_TRUE(shown) << "the button drops the calendar down";
  CRect own, below;
  picker.GetWindowRect(&own);
  ::GetWindowRect(shown, &below);
  // The calendar's top edge meets the picker's bottom edge, and their left edges line up.
  EXPECT_EQ(own.bottom, below.top);
  EXPECT_EQ(own.left, below.left);
  // A week on and a day back with the keys, taken with Return.
  picker.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  // From the 17th, Down adds seven days and Left takes one off: 24, then 23. The keys go to the
  // picker, which guides the calendar while it is open.
  picker.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
  picker.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(calendar());
  EXPECT_EQ("23.12.2026", day());
  // Alt+Down, a month on, Escape: the date stays.
  picker.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 0);
  ASSERT_TRUE(calendar());
  // Page Down moves the calendar on to January. Escape must discard that, so the date read
  // afterwards is still in December.
  picker.SendMessage(WM_KEYDOWN, VK_NEXT, 0);
  picker.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(calendar());
  EXPECT_EQ("23.12.2026", day());
  // A click on the first day of the month (December 2026 starts on a Tuesday, the second column) takes it.
  picker.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 0);
  const HWND again = calendar();
  ASSERT_TRUE(again);
  CRect cal;
  ::GetClientRect(again, &cal);
  // Seven columns share the width inside a margin of 2 on either side.
  const int w = (cal.Width() - 4) / 7;
  // The 8 taken off is the top and bottom margin of 2 each and the 4 extra of the header.
  const int h = (cal.Height() - 8) / 8;  // the header (a row and 4), the weekdays and six weeks
  // Aims at the middle of a cell: one column and a half across, and down past the header and the
  // weekday row into the first week.
  const LPARAM first = MAKELPARAM(2 + w + w / 2, 2 + (h + 4) + h + h / 2);
  ::SendMessage(again, WM_LBUTTONDOWN, MK_LBUTTON, first);
  ::SendMessage(again, WM_LBUTTONUP, 0, first);
  EXPECT_FALSE(calendar());
  // The click takes the day and closes the calendar in one go, with no Return needed.
  EXPECT_EQ("1.12.2026", day());
  // A click outside closes it and leaves the date.
  picker.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 0);
  ASSERT_TRUE(calendar());
  ::SendMessage(calendar(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-20, -20));
  EXPECT_FALSE(calendar());
  // The negative coordinates were sent to the calendar itself and lie above and to the left of it,
  // so it closes without choosing a day.
  EXPECT_EQ("1.12.2026", day());
}

}  // namespace
