/*
 * Drives a real grid window, its cell editor and its drop list with window messages and checks
 * what ends up in the editor, the cells and the notification log. A test gives the grid its cells
 * with Fill, opens an editor with StartEditAt or StartEdit, and feeds it through Type and Key; the
 * text reaches the cell only when the edit finishes. Cells are named column first, then row, both
 * from 0. A key may close the editor, so its window handle is part of what the tests observe.
 * Checkers and undo histories are locals lent to the editor by pointer.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/numbers/test_string.h"
#include "grid_edit_test_support.h"
#include "gui_controls/control_messages.h"
#include "gui_display/clipboard.h"

namespace {

CString WindowText(const CWnd& window) {
  CString text;
  window.GetWindowText(text);
  return text;
}

// Key down, character and key up of each character, as the keyboard delivers them.
void Type(CWnd& editor, const char* text) {
  for (const char* c = text; *c; ++c) {
    // std::toupper is defined only for values an unsigned char can hold, so a negative char must
    // be converted first.
    const auto key = static_cast<unsigned char>(*c);
    ::SendMessage(editor.m_hWnd, WM_KEYDOWN, std::toupper(key), 1);
    // The key down may already have closed the editor, so the handle is tested again before each
    // further message.
    if (editor.m_hWnd) ::SendMessage(editor.m_hWnd, WM_CHAR, key, 1);
    if (editor.m_hWnd) ::SendMessage(editor.m_hWnd, WM_KEYUP, std::toupper(key), 1);
  }
}

void Key(CWnd& window, UINT key) {
  ::SendMessage(window.m_hWnd, WM_KEYDOWN, key, 1);
  // Enter, Tab and Esc can destroy the window on the key down; the key up is then dropped.
  if (window.m_hWnd) ::SendMessage(window.m_hWnd, WM_KEYUP, key, 1);
}

class GridEditor : public EditingGridTest {};

TEST_F(GridEditor, TheMaskTypesItsLiteralsItself) {
  Fill(3, 4);
  // Four keys give five characters: the dot at position 2 comes from the mask and is not typed.
  grid_.SetCellMask(1, 2, "00.00");
  ASSERT_EQ(grid_.StartEditAt(1, 2), 0);
  CGridEditor& editor = grid_.Editor();
  EXPECT_EQ(::GetFocus(), editor.m_hWnd);
  Type(editor, "1234");
  EXPECT_EQ(WindowText(editor), CString("12.34"));
  Type(editor, "5");  // beyond the mask
  EXPECT_EQ(WindowText(editor), CString("12.34"));
  Key(editor, VK_RETURN);
  EXPECT_EQ(Text(1, 2), "12.34");
  // Enter moves down within the column, here from row 2 to row 3, the last of the four rows.
  EXPECT_EQ(grid_.GetCurrentRow(), 3);
}

TEST_F(GridEditor, MaskTemplatesAndReformatting) {
  Fill(3, 4);
  ASSERT_EQ(grid_.StartEdit(), 0);
  CGridEditor& editor = grid_.Editor();
  // The mask reads \0-99 once the C++ escape is resolved. The backslash turns the 0 into a
  // literal, so the four positions are the literals 0 and - and two digits to type. The two
  // templates complement each other: where one has a character, the other has the gap.
  editor.SetMask("\\0-99");
  const char gap = CGridEditor::kTemplateGap;
  EXPECT_EQ(editor.AcceptTemplate(), CString(std::string{gap, gap, '9', '9'}.c_str()));
  EXPECT_EQ(editor.LiteralTemplate(), CString(std::string{'0', '-', gap, gap}.c_str()));

  editor.SetMask("###");
  editor.SetWindowText("");
  // Typing and reformatting treat letters differently under this mask: the typed k stays, while
  // the x of 1x2 is dropped below. MaskedText only returns the result, ApplyMask writes it into
  // the window.
  Type(editor, "1k2");
  EXPECT_EQ(WindowText(editor), CString("1k2"));
  EXPECT_EQ(editor.MaskedText("1x2"), CString("12"));
  editor.ApplyMask("1x2");
  EXPECT_EQ(WindowText(editor), CString("12"));
  // A null mask turns masking off, after which ApplyMask answers 1.
  editor.SetMask(nullptr);
  EXPECT_FALSE(editor.IsMaskActive());
  EXPECT_EQ(editor.ApplyMask("1x2"), 1);
}

TEST_F(GridEditor, AmountsAreCheckedKeyByKeyThroughTheChecker) {
  Fill(3, 4);
  CTestString checker(FALSE, 2, 4, "mk", "g");
  grid_.SetCellText(0, 0, "12 g");
  ASSERT_EQ(grid_.StartEdit(), 0);
  CGridEditor& editor = grid_.Editor();
  editor.SetNumberChecker(&checker);

  // Position 4 is the end of "12 g", behind the unit.
  editor.SetSel(4, 4);
  Type(editor, "gm");  // a second unit or a prefix after the unit
  EXPECT_EQ(WindowText(editor), CString("12 g"));
  // The caret now stands between the blank and the g. A 5 here would split the number into "12 5g"
  // and is refused, while an m gives the valid "12 mg".
  editor.SetSel(3, 3);
  Type(editor, "5");  // a digit after the blank
  EXPECT_EQ(WindowText(editor), CString("12 g"));
  Type(editor, "m");  // the prefix goes in front of the unit
  EXPECT_EQ(WindowText(editor), CString("12 mg"));

  // The comma is the decimal separator and the prefix scales the value: 12.5 times 0.001 is
  // 0.0125.
  editor.SetWindowText("12,5 mg");
  EXPECT_DOUBLE_EQ(amount_edit::AtofWindow(checker, &editor, nullptr, -1), 0.0125);
  // Filling up adds the missing blank and unit, returns the completed text and also writes it back
  // to the window.
  editor.SetWindowText("12m");
  EXPECT_EQ(amount_edit::FillUpFromWindow(checker, &editor, nullptr, -1), CString("12 mg"));
  EXPECT_EQ(WindowText(editor), CString("12 mg"));

  // Delete is judged by the checker like a backspace behind the next character.
  editor.SetSel(0, 0);
  // With the caret at 0, Delete removes the 1 of "12 mg" and leaves an amount that is still valid.
  Key(editor, VK_DELETE);
  EXPECT_EQ(WindowText(editor), CString("2 mg"));
  // "2 mg" has four characters, so this caret is at the end and Delete has nothing to remove.
  editor.SetSel(4, 4);
  Key(editor, VK_DELETE);  // nothing behind the caret
  EXPECT_EQ(WindowText(editor), CString("2 mg"));

  // A checker that rewrites the text itself: typing c completes the unit text.
  CTestString calories(FALSE, -1, 5, "k", "c");
  // One key adds three characters here: the c typed behind "12 k" becomes the whole unit text cal.
  calories.SetUnitText("cal");
  editor.SetNumberChecker(&calories);
  editor.SetWindowText("12 k");
  editor.SetSel(4, 4);
  Type(editor, "c");
  EXPECT_EQ(WindowText(editor), CString("12 kcal"));
  // The editor belongs to the fixture's grid and outlives the local checkers, so it must let go of
  // the pointer before they are destroyed.
  editor.SetNumberChecker(nullptr);
}

TEST_F(GridEditor, APasteWithACharacterTheCheckerRefusesChangesNothing) {
  Fill(3, 4);
  CTestString checker(FALSE, 2, 4, "mk", "g");
  grid_.SetCellText(0, 0, "1");
  ASSERT_EQ(grid_.StartEdit(), 0);
  CGridEditor& editor = grid_.Editor();
  editor.SetNumberChecker(&checker);
  editor.SetSel(1, 1);
  // The 2 alone would fit behind the 1, but the x spoils the whole paste: the text stays "1"
  // rather than becoming "12".
  if (!gui::SetClipboardText("2x")) GTEST_SKIP() << "no clipboard";
  editor.SendMessage(WM_PASTE);
  EXPECT_EQ(WindowText(editor), CString("1"));
  gui::SetClipboardText("2 mg");
  editor.SendMessage(WM_PASTE);
  EXPECT_EQ(WindowText(editor), CString("12 mg"));
  editor.SetNumberChecker(nullptr);
}

TEST_F(GridEditor, TheUndoHistoryFollowsTypingAndRemovals) {
  Fill(3, 4);
  ASSERT_EQ(grid_.StartEdit(), 0);
  CGridEditor& editor = grid_.Editor();
  GridEditUndoHistory history;
  editor.SetUndoHistory(&history);
  Type(editor, "ab");
  // Each typed character adds one entry holding the text and caret after the change, so "ab" gives
  // "a" and "ab". The current index counts from 0 and points at the newest entry.
  ASSERT_EQ(history.entries.size(), 2u);
  EXPECT_EQ(history.entries[0].text, CString("a"));
  EXPECT_EQ(history.entries[1].text, CString("ab"));
  EXPECT_EQ(history.entries[1].selection_start, 2);
  EXPECT_EQ(history.current, 1);

  // A removal is recorded when the control reports the update.
  editor.SetSel(0, 1);
  editor.SendMessage(WM_CLEAR);
  // The selection from 0 to 1 covered the a, so "b" is left. The report of the update is made by a
  // direct call here.
  editor.OnTextUpdated();
  ASSERT_EQ(history.entries.size(), 3u);
  EXPECT_EQ(history.entries[2].text, CString("b"));
  EXPECT_EQ(history.current, 2);
  editor.SetUndoHistory(nullptr);
}

TEST_F(GridEditor, EscapeStoresNothingAndEnterStoresOnce) {
  Fill(3, 4);
  grid_.SetCellText(0, 1, "alt");
  ASSERT_EQ(grid_.StartEditAt(0, 1, 'n'), 0);  // the first key replaces the text
  CGridEditor& editor = grid_.Editor();
  EXPECT_EQ(WindowText(editor), CString("n"));
  // Esc destroys the editor window without a finish, so the n never reaches the cell and the last
  // log entry is the cancel.
  Key(editor, VK_ESCAPE);
  EXPECT_EQ(editor.m_hWnd, 0u);
  EXPECT_EQ(Text(0, 1), "alt");
  EXPECT_EQ(grid_.log.back(), "cancel");

  // Enter in the last row stores and edits the same cell again.
  grid_.log.clear();
  ASSERT_EQ(grid_.StartEditAt(2, 3), 0);
  Type(editor, "neu");
  Key(editor, VK_RETURN);
  EXPECT_EQ(Text(2, 3), "neu");
  ASSERT_NE(editor.m_hWnd, 0u);
  EXPECT_EQ(grid_.GetCurrentRow(), 3);
  // Exactly one finish lies between the two begins: the text is stored once, and the second begin
  // is the same cell reopening because row 3 has no row below it.
  EXPECT_EQ((std::vector<std::string>{"begin 2,3", "finish 2,3", "begin 2,3"}), grid_.log);

  // Ctrl+Enter stays in any row.
  ASSERT_EQ(grid_.StartEditAt(1, 0), 0);
  ::SendMessage(editor.m_hWnd, WM_KEYDOWN, VK_CONTROL, 1);
  // With Ctrl down, Enter leaves the current row at 0 although rows follow below.
  Key(editor, VK_RETURN);
  ::SendMessage(editor.m_hWnd, WM_KEYUP, VK_CONTROL, 1);
  EXPECT_EQ(grid_.GetCurrentRow(), 0);
  // The Ctrl state is static and so shared by all editors; the key up has to clear it.
  EXPECT_FALSE(CGridEditor::IsCtrlDown());
}

// Ctrl pressed in an editor that closes or loses the focus before Ctrl is released (Ctrl+Z there reloads
// the list) does not keep a later Enter from moving on; Ctrl still held does.
TEST_F(GridEditor, ACtrlReleasedOutsideTheEditorHoldsNoLaterEnter) {
  Fill(3, 4);
  // A case describes how the editor is left while it believes Ctrl is down, and whether the key is
  // really still held afterwards.
  struct Case {
    const char* what;
    std::function<void(CGridEditor&)> leave;
    bool still_held;
    int row;  // where the next Enter leaves the current row
  };
  const Case cases[] = {
      {"closed by Esc", [](CGridEditor& editor) { Key(editor, VK_ESCAPE); }, false, 1},
      {"the focus on the grid", [this](CGridEditor&) { grid_.SetFocus(); }, false, 1},
      {"the focus on the grid with Ctrl held", [this](CGridEditor&) { grid_.SetFocus(); }, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keys simulated in the previous case must not count as held in this one.
    gui::input::ResetState();
    grid_.MoveToCell(1, 0);
    ASSERT_EQ(grid_.StartEditAt(1, 0), 0);
    CGridEditor& editor = grid_.Editor();
    ::SendMessage(editor.m_hWnd, WM_KEYDOWN, VK_CONTROL, 1);
    // No key up for Ctrl is sent to the editor, which is the situation under test.
    c.leave(editor);
    // This press goes through the input layer rather than straight to the editor, so Ctrl counts
    // as held although the grid has the focus.
    if (c.still_held) gui::input::KeyPress(parent_.m_hWnd, VK_CONTROL, MK_CONTROL);
    ASSERT_EQ(grid_.StartEditAt(1, 0), 0);
    Key(grid_.Editor(), VK_RETURN);
    // Enter in row 0 moves to row 1 unless Ctrl is really held, in which case the row stays 0.
    EXPECT_EQ(c.row, grid_.GetCurrentRow());
    if (c.still_held) gui::input::KeyRelease(parent_.m_hWnd, VK_CONTROL, 0);
    // Ends an edit that the Enter began, so that the next case starts without one.
    Key(grid_.Editor(), VK_ESCAPE);
  }
  gui::input::ResetState();
}

TEST_F(GridEditor, TabWrapsToTheNextRowAndARefusedFinishKeepsTheEditorOpen) {
  Fill(3, 4);
  ASSERT_EQ(grid_.StartEditAt(2, 1), 0);
  CGridEditor& editor = grid_.Editor();
  Type(editor, "x");
  // Column 2 is the last of three, so Tab goes from (2,1) to (0,2) and opens the editor there.
  Key(editor, VK_TAB);
  EXPECT_EQ(Text(2, 1), "x");
  EXPECT_EQ(grid_.GetCurrentColumn(), 0);
  EXPECT_EQ(grid_.GetCurrentRow(), 2);
  ASSERT_NE(editor.m_hWnd, 0u);

  // From here OnEditFinish answers 0. Tab then neither stores the y nor moves on, and the editor
  // stays open in (0,2).
  grid_.refuse_finish = true;
  Type(editor, "y");
  Key(editor, VK_TAB);
  EXPECT_EQ(Text(0, 2), "");
  EXPECT_EQ(grid_.GetCurrentColumn(), 0);
  EXPECT_NE(editor.m_hWnd, 0u);
  grid_.refuse_finish = false;
}

TEST_F(GridEditor, ShiftTabInTheFirstColumnMovesToTheLastColumnOfTheRowAbove) {
  Fill(3, 4);
  ASSERT_EQ(grid_.StartEditAt(0, 2), 0);
  // Key cannot carry a modifier, so Shift+Tab is simulated by the input layer on the form. The
  // expected way is from (0,2) back to (2,1).
  if (!gui::input::KeyPress(parent_.m_hWnd, VK_TAB, MK_SHIFT, "\t")) GTEST_SKIP() << "no widget for the form";
  gui::input::KeyRelease(parent_.m_hWnd, VK_TAB, MK_SHIFT);
  gui::input::ResetState();
  EXPECT_EQ(grid_.GetCurrentColumn(), 2);
  EXPECT_EQ(grid_.GetCurrentRow(), 1);
  EXPECT_NE(grid_.Editor().m_hWnd, 0u);
}

TEST_F(GridEditor, ReadOnlyAndCheckBoxCellsNeverOpenTheEditor) {
  Fill(3, 4);
  CGridCell cell;
  // The cell is changed as a copy, and the read-only flag takes effect only when SetCell writes it
  // back.
  grid_.GetCellRaw(0, 0, &cell);
  cell.SetReadOnly(1);
  grid_.SetCell(0, 0, &cell);
  grid_.SetCellTypeId(1, 0, kCellTypeCheckBox);
  // StartEditAt answers 1 when it opens no editor and 0 when it does; the plain cell at the end
  // shows that the refusals come from the cells themselves.
  EXPECT_EQ(grid_.StartEditAt(0, 0), 1);
  EXPECT_EQ(grid_.StartEditAt(1, 0), 1);
  EXPECT_EQ(grid_.Editor().m_hWnd, 0u);
  EXPECT_EQ(grid_.StartEditAt(2, 0), 0);
}

// Tests of the drop list, opened with three items for the cell (1,2).
class GridDropList : public EditingGridTest {
 protected:
  CWnd* Open() {
    // The vector is gone when Open returns, while the list is used afterwards, so the list needs
    // its own copies of the texts.
    const std::vector<CString> items = {"Apfel", "Birne", "Quitte"};
    return grid_.OpenDropListWindow(1, 2, items, RECT{10, 20, 110, 100}, nullptr);
  }
};

TEST_F(GridDropList, EnterChoosesTheSelectedItemAndEscapeChoosesNothing) {
  Fill(3, 4);
  grid_.SetCellText(1, 2, "alt");
  CWnd* list = Open();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(::GetFocus(), list->m_hWnd);
  EXPECT_EQ(grid_.DropList().GetCount(), 3);
  Key(*list, VK_ESCAPE);
  EXPECT_EQ(grid_.DropList().m_hWnd, 0u);
  EXPECT_EQ(Text(1, 2), "alt");

  // Each close destroys the list window, so it has to be opened anew and the pointer fetched
  // again.
  list = Open();
  ASSERT_NE(list, nullptr);
  Key(*list, VK_RETURN);  // nothing selected: closed without a change
  EXPECT_EQ(grid_.DropList().m_hWnd, 0u);
  EXPECT_EQ(Text(1, 2), "alt");

  list = Open();
  ASSERT_NE(list, nullptr);
  // Nothing is selected at first: the first Down selects item 0, the second item 1, which is
  // Birne.
  Key(*list, VK_DOWN);
  Key(*list, VK_DOWN);
  EXPECT_EQ(grid_.DropList().GetCurSel(), 1);
  Key(*list, VK_RETURN);
  EXPECT_EQ(grid_.DropList().m_hWnd, 0u);
  EXPECT_EQ(Text(1, 2), "Birne");
  // The choice also arrives as a cell type event carrying the column, row and text.
  EXPECT_EQ(grid_.log.back(), "chosen 1,2 Birne");
}

TEST_F(GridDropList, ALeftReleaseOnAnItemChoosesIt) {
  Fill(3, 4);
  CWnd* list = Open();
  ASSERT_NE(list, nullptr);
  RECT item{}, client{};
  ASSERT_NE(grid_.DropList().GetItemRect(1, &item), LB_ERR);
  grid_.DropList().GetClientRect(&client);
  // The click aims at the middle of the item, which must lie inside the visible part of the list
  // or it would miss.
  ASSERT_LT((item.top + item.bottom) / 2, client.bottom);
  const LPARAM point = MAKELPARAM(item.left + 3, (item.top + item.bottom) / 2);
  ::SendMessage(list->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
  // Pressing the button only selects the item; the release stores it in the cell and closes the
  // list.
  EXPECT_EQ(grid_.DropList().GetCurSel(), 1);
  ::SendMessage(list->m_hWnd, WM_LBUTTONUP, 0, point);
  EXPECT_EQ(grid_.DropList().m_hWnd, 0u);
  EXPECT_EQ(Text(1, 2), "Birne");
}

}  // namespace
