// The standard protocol form's commands by keys and clicks on the demonstration food table: insertion by
// key, the clipboard, deletion, the moves, the formula editor, the marks, and every step undone and redone
// against what the protocol table holds; the keyboard map as a table.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brunok/clipboard.h"
#include "brunok/headings.h"
#include "brunok/protocols.h"
#include "brunok/startup.h"
#include "consumption_editing_fixture.h"
#include "framework/host_path.h"
#include "gui/printing.h"
#include "gui_display/menu.h"
#include "kulbra/kulbra.h"
#include "letter_people.h"
#include "lintra/lintra.h"
#include "lists/protocol_list_style.h"
#include "office_recorder.h"
#include "office_text.h"
#include "pdf_text.h"
#include "records/protocol_recs.h"
#include "standard/sp_form.h"
#include "standard/sp_keys.h"
#include "test_paths.h"

namespace consumption_test {

// The filter's hits (its modeless result window) all taken; in the consumption form's tests.
BOOL TakeAllHits(HWND window, LPARAM taken);

namespace {

// The first two are dialog templates the driver waits for before a key opens them. The last two
// are the buttons of the filter dialog that set its scope, handed to Filter() as its first
// argument.
constexpr int kFormulaTemplate = 124, kFilterTemplate = 104, kWholeDatabase = 1056, kThisProtocol = 1057;

// The protocol's positions as the table holds them, one line a position in its order: key, formulas, and
// the food's changed name and portion where they are in force.
std::vector<std::string> StddPos(const CFK& plan) {
  // Each test compares the result of this function before and after a command, so whatever is left
  // out of a line here cannot be noticed by any of them. A food without changes of its own ends in
  // "||0.0" after its formulas.
  std::vector<std::string> lines;
  // The list belongs to this function until KLDeleteStddPosList takes it back. Everything is
  // copied into strings before that, and a null list gives no lines.
  CPointerArray* list = KLCreateStddPosList(&plan);
  for (int i = 0; list && i < list->GetCount(); ++i) {
    const auto& p = *static_cast<const StddPosEntry*>(list->GetAt(i));
    char change[128];
    // The name and the portion count only while their flags are set. A value still stored behind a
    // cleared flag reads as "" or 0.0, so undoing a change brings back exactly the line that stood
    // there before.
    std::snprintf(change, sizeof change, "|%s|%.1f", p.NameChanged ? p.ChangedName.c_str() : "",
                  p.PortionChanged ? p.ChangedPortion : 0.0);
    lines.push_back(std::string(p.FoodKey.GetKeyText().c_str()) + "|" + p.MinimumFormula.c_str() + "|" +
                    p.MaximumFormula.c_str() + change);
  }
  KLDeleteStddPosList(&list);
  return lines;
}

// The key text before the first bar, which identifies the food whatever its formulas and changes
// are. A line without a bar comes back whole, because substr() then runs to the end.
std::string Code(const std::string& line) { return line.substr(0, line.find('|')); }

// Rows count from 0. The target is the place in the order after the move, which is the same as the
// index at which PressMove() puts the row back once it has been taken out.
struct MoveCase {
  int row;
  int button;
  int target;  // -1: nothing moves
};

// Opens the form through the menu as a user does and keeps the table as it stood then in start_.
// The helpers work by keys and commands sent to the form and judge by the stored table, read anew
// through StddPos(), instead of trusting what the list shows.
class StandardProtocolCommandsTest : public ConsumptionEditingTest {
 protected:
  void SetUp() override {
    ConsumptionEditingTest::SetUp();
    InstallStandardProtocolForm();
    // The protocol's key has to be written before the menu button is pressed, since the click
    // itself names no protocol.
    KTWriteIniStddRecord2(&plan_);
    ::SendMessage(menu_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_STANDARD_PROTOCOL, BN_CLICKED),
                  static_cast<LPARAM>(::GetDlgItem(menu_->m_hWnd, IDC_MENU_STANDARD_PROTOCOL)));
    Pump();
    // The cast gives null when the slot holds no form or one of another class. The assertion after
    // it ends SetUp() before List() would follow that null pointer.
    form_ = dynamic_cast<StandardProtocolForm*>(Slot(FormSlot::kStandardProtocol).form);
    ASSERT_NE(nullptr, form_);
    // The row numbers throughout the tests rest on these five rows, 0 to 4. Another count in the
    // demonstration data would shift targets and expected places everywhere, so it is checked once
    // here.
    ASSERT_EQ(5, List().GetRowCount());
    start_ = StddPos(plan_);
  }
  void TearDown() override {
    // The clipboard mode is set through a free function and is not part of the form. Without the
    // reset, a copy made in one test could still be pasted in the next.
    KLClipSetMode(0);
    ConsumptionEditingTest::TearDown();
  }
  CSPList& List() { return *form_->ListWindow(); }
  // The list gets the focus first, because a dialog or another control may have held it after the
  // step before. A key that opens a dialog needs its driver_ expectation set up before this call,
  // as the dialog is answered while the key is being handled.
  void Key(UINT key, UINT modifiers = 0) {
    List().SetFocus();
    gui::input::KeyPress(form_->m_hWnd, key, modifiers);
    gui::input::KeyRelease(form_->m_hWnd, key, modifiers);
    Pump();
  }
  // Moving to a row and selecting it are separate steps. The old selection is cleared first, or
  // copy, cut and delete would also act on rows left selected earlier. Tests that want several
  // rows call SelectRow() for the others after this.
  void GoTo(int row) {
    List().ClearSelection();
    List().GotoRow(1, row);
    List().SelectRow(row);
    Pump();
  }
  // F4 with the code typed into the key browser, which takes it while it is open.
  void InsertByKey(const char* typed) {
    // The expectation is set before F4 is pressed, as the dialog runs inside that key press.
    driver_.Expect(kInsertByKeyTemplate).Then([this, typed](HWND d) {
      // The characters go to the window that has the focus when the browser opens. It is read
      // once, so all of the code reaches the same grid even if the focus moves while typing.
      const HWND grid = ::GetFocus();
      for (const char* c = typed; *c; ++c) {
        ::SendMessage(grid, WM_CHAR, static_cast<unsigned char>(*c), 1);
        Pump();
      }
      // Cancel only closes the browser. The food went in as its code became complete, so nothing
      // is taken back here.
      Command(d, IDCANCEL);
    });
    Key(VK_F4);
  }
  // F5 searching the name pattern in the scope; true when the result window's hits were taken.
  bool Filter(int scope, const char* pattern) {
    // Its address travels through EnumWindows to TakeAllHits, which can set it. It stays false
    // when no result window was found, so a search without hits is told from one whose hits were
    // taken.
    bool taken = false;
    driver_.Expect(kFilterTemplate)
        .Click(scope)
        .Then([](HWND d) {
          // The box is clicked only when it is not yet checked, because a click on a checked one
          // would turn it off again.
          if (::SendMessage(::GetDlgItem(d, 1023), BM_GETCHECK, 0, 0) != BST_CHECKED) Command(d, 1023);
        })
        .Then([pattern](HWND d) {
          ::SetWindowText(::GetDlgItem(d, 1046), pattern);
          ::SendMessage(d, WM_COMMAND, MAKEWPARAM(1046, CBN_EDITCHANGE), 0);
        })
        .Click(1041)
        .Then([&taken](HWND) { ::EnumWindows(&TakeAllHits, reinterpret_cast<LPARAM>(&taken)); });
    Key(VK_F5);
    return taken;
  }
  // The button pressed on the row: the row at its target or, for a move that changes nothing, the table as
  // it was and no step; a move undone and redone. The order after it.
  std::vector<std::string> PressMove(const MoveCase& c) {
    // The trace names the case in every failure below, which matters because the tests call this
    // in loops.
    SCOPED_TRACE(testing::Message() << "row " << c.row << " button " << c.button);
    const std::vector<std::string> before = StddPos(plan_);
    const int steps = form_->UndoSteps().Count();
    GoTo(c.row);
    // The parameter holds just the button's id. The notification code in its upper half is then 0,
    // which is BN_CLICKED, so the form sees an ordinary click.
    form_->SendMessage(WM_COMMAND, static_cast<WPARAM>(c.button), 0);
    Pump();
    if (c.target < 0) {
      EXPECT_EQ(before, StddPos(plan_));
      EXPECT_EQ(steps, form_->UndoSteps().Count()) << "no step for a move that changes nothing";
      // The unchanged table goes back to the caller, which can tell a move that did nothing by
      // comparing it with the table it had before.
      return before;
    }
    // The expected order is built by taking the row out and putting it in at the target. With rows
    // a b c d e, row 1 and target 4, taking out leaves a c d e and inserting at 4 gives a c d e b.
    std::vector<std::string> moved = before;
    moved.erase(moved.begin() + c.row);
    moved.insert(moved.begin() + c.target, before[static_cast<std::size_t>(c.row)]);
    EXPECT_EQ(moved, StddPos(plan_));
    EXPECT_EQ(c.target, List().GetCurrentRow());
    Key('Z', MK_CONTROL);
    EXPECT_EQ(before, StddPos(plan_)) << "undone";
    Key('Y', MK_CONTROL);
    EXPECT_EQ(moved, StddPos(plan_)) << "redone";
    // The move stays in force, since redo came last. The next case starts from this order unless
    // the caller presses Ctrl+Z.
    return moved;
  }
  // A second, empty protocol "A0 ZWEITE".
  static CFK SecondProtocol() {
    CStddPlanRec other(1);
    other.FKType = "S";
    other.FKProvider = "A0";
    other.Ident = "ZWEITE";
    CFK key;
    // The key is filled only when the record went in. Otherwise the caller gets an empty key,
    // which is why the tests check for the type 'S' before they use it.
    if (other.Insert() == 1) key.SetParts('S', "A0", "ZWEITE", nullptr);
    return key;
  }
  // Undoes (redoes) every step and compares the table with the start (end) after each pass.
  void UndoAndRedoAll(const std::vector<std::string>& end) {
    // The number of steps is taken once, before the first undo, so both passes press their key
    // equally often. This only works when every step on the form's list was made after start_ was
    // read and when end is the table as it stands now.
    const int steps = form_->UndoSteps().Count();
    for (int i = 0; i < steps; ++i) Key('Z', MK_CONTROL);
    EXPECT_EQ(start_, StddPos(plan_)) << "all undone";
    for (int i = 0; i < steps; ++i) Key('Y', MK_CONTROL);
    EXPECT_EQ(end, StddPos(plan_)) << "all redone";
  }

  CFK plan_ = Plan();
  StandardProtocolForm* form_ = nullptr;
  std::vector<std::string> start_;
};

TEST_F(StandardProtocolCommandsTest, F4InsertsByKeyAndAFoodAlreadyThereIsReported) {
  GoTo(1);
  // A complete code typed into the browser goes in while it is open.
  for (const char* typed : {"bLsC100400", "bLsC100200"}) InsertByKey(typed);
  // Two codes were typed but only one food is new: C100400 goes in below row 1 and becomes row 2,
  // while C100200 is already in the protocol and only raises the box. That makes 5 + 1 = 6
  // positions.
  const std::vector<std::string> after = StddPos(plan_);
  ASSERT_EQ(6u, after.size());
  EXPECT_NE(std::string::npos, Code(after[2]).find("C100400")) << "after the current row";
  EXPECT_EQ(1, BoxesWith("Lebensmittel bereits vorhanden!"));
  UndoAndRedoAll(after);
}

TEST_F(StandardProtocolCommandsTest, CopyGivesTheClipboardModeOfItsTypesAndPasteInsertsEachOnce) {
  struct Case {
    std::vector<char> types;
    LONG mode;
  };
  // The mode depends on the types taken together: recipes alone give 1 and own foods alone 4,
  // while any mixture gives 6, whether of these two or of a recipe with a food-table food.
  for (const Case& c : {Case{{'R'}, 1}, Case{{'X'}, 4}, Case{{'R', 'X'}, 6}, Case{{'B', 'R'}, 6}}) {
    CPointerArray keys, items;
    for (const char type : c.types) {
      // The array holds plain pointers and the keys stay the test's own. They have to live until
      // FillClipboard() is done and are deleted at the end of each case.
      auto* key = new CFK;
      key->SetParts(type, "LS", "C100100", nullptr);
      keys.Add(key);
    }
    form_->FillClipboard(keys, items);
    EXPECT_EQ(c.mode, KLClipGetMode()) << c.types.size();
    for (int i = 0; i < keys.GetCount(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  }
  // Mode 0 pastes nothing.
  KLClipSetMode(0);
  Key('V', MK_CONTROL);
  EXPECT_EQ(start_, StddPos(plan_));
  // Two rows copied and pasted back: both were there, nothing doubles.
  GoTo(0);
  // Adds row 1 to the row 0 that GoTo() selected, so two food-table foods are copied and the mode
  // is 6.
  List().SelectRow(1);
  Key('C', MK_CONTROL);
  EXPECT_EQ(6, KLClipGetMode());
  Key('V', MK_CONTROL);
  EXPECT_EQ(start_, StddPos(plan_));
  // Into another protocol each copied food goes once, after its one position.
  const CFK second = SecondProtocol();
  ASSERT_EQ('S', second.GetTypeChar()) << "the second protocol made";
  CFK first_food = Demo("F300100");
  ASSERT_EQ(0, KLInsertFoodstuff(&second, &first_food, nullptr));
  // From here on the form works on the other protocol. The results are therefore read from that
  // one, while start_ still holds the lines of the first and supplies the expected codes.
  ASSERT_EQ(1, form_->OpenProtocol(second, 1));
  Pump();
  Key('V', MK_CONTROL);
  const std::vector<std::string> pasted = StddPos(second);
  ASSERT_EQ(3u, pasted.size()) << testing::PrintToString(pasted);
  EXPECT_EQ(Code(start_[0]), Code(pasted[1]));
  EXPECT_EQ(Code(start_[1]), Code(pasted[2]));
}

// Ctrl+C over rows: recipes alone give mode 1, own foods alone 4, food-table foods or a mix 6; Ctrl+V into
// another protocol inserts the copied recipe and own food once, however often it is pressed.
TEST_F(StandardProtocolCommandsTest, CtrlCOverTheRowsGivesTheModeOfTheirTypes) {
  CFK recipe, own, last = Demo("C100600");
  recipe.SetParts('R', "A0", "0000001", "    ");
  own.SetParts('X', "A0", "0000002", "    ");
  // The third argument is the food after which the new one goes. The recipe follows the last food
  // and the own food follows the recipe, which puts them in rows 5 and 6, the numbers the cases
  // below use.
  ASSERT_EQ(0, KLInsertFoodstuff(&plan_, &recipe, &last));
  ASSERT_EQ(0, KLInsertFoodstuff(&plan_, &own, &recipe));
  // The foods were written straight to the table, past the form. The list shows them only after it
  // has been read again.
  form_->Refresh();
  Pump();
  ASSERT_EQ(7, List().GetRowCount());
  struct Case {
    std::vector<int> rows;
    LONG mode;
  };
  for (const Case& c : {Case{{5}, 1}, Case{{6}, 4}, Case{{0}, 6}, Case{{0, 5}, 6}, Case{{5, 6}, 6}}) {
    SCOPED_TRACE(testing::PrintToString(c.rows));
    // Several cases in a row expect mode 6. Without going back to 0 in between, a Ctrl+C that did
    // nothing would pass on the mode of the case before.
    KLClipSetMode(0);
    GoTo(c.rows.front());
    for (std::size_t i = 1; i < c.rows.size(); ++i) List().SelectRow(c.rows[i]);
    Key('C', MK_CONTROL);
    EXPECT_EQ(c.mode, KLClipGetMode());
  }
  // The paste uses what the last case copied, rows 5 and 6, so that case has to stay last. The new
  // protocol is empty, and two presses of Ctrl+V still leave just two positions because the second
  // finds both foods there.
  const CFK second = SecondProtocol();
  ASSERT_EQ('S', second.GetTypeChar()) << "the second protocol made";
  ASSERT_EQ(1, form_->OpenProtocol(second, 1));
  Pump();
  Key('V', MK_CONTROL);
  Key('V', MK_CONTROL);
  const std::vector<std::string> pasted = StddPos(second);
  ASSERT_EQ(2u, pasted.size()) << testing::PrintToString(pasted);
  EXPECT_EQ(Code(StddPos(plan_)[5]), Code(pasted[0]));
  EXPECT_EQ(Code(StddPos(plan_)[6]), Code(pasted[1]));
}

TEST_F(StandardProtocolCommandsTest, DeleteListsItsRowsAndUndoPutsThemBack) {
  GoTo(1);
  List().SelectRow(2);
  // The answer is lined up before the key, since the question is asked while the key is being
  // handled. Two selected rows out of five leave three.
  driver_.AnswerBox("Folgende Lebensmittel l\xF6schen", IDYES);
  Key(VK_DELETE, MK_CONTROL);
  const std::vector<std::string> after = StddPos(plan_);
  ASSERT_EQ(3u, after.size());
  ASSERT_FALSE(driver_.boxes().empty());
  const std::string question = driver_.boxes().back().text.str();
  EXPECT_EQ(0u, question.find("Folgende Lebensmittel l\xF6schen:\n")) << question;
  // The dots stand for foods the question no longer names. With two rows both are named, so there
  // must be none; the test with six rows covers the other side.
  EXPECT_EQ(std::string::npos, question.find("\n..."));
  UndoAndRedoAll(after);
}

TEST_F(StandardProtocolCommandsTest, MovesGoWhereTheirButtonSaysAndAMoveToTheSamePlaceDoesNothing) {
  // The cases run one after another on the table the last one left. That is harmless here, because
  // each speaks of places in five rows and not of particular foods. With so few rows the fast
  // moves end at the first or last row: 3 goes to 0 and 1 goes to 4.
  for (const MoveCase c : {MoveCase{2, IDC_SP_UP, 1}, MoveCase{2, IDC_SP_DOWN, 3}, MoveCase{3, IDC_SP_FAST_UP, 0},
                           MoveCase{1, IDC_SP_FAST_DOWN, 4}, MoveCase{4, IDC_SP_TOP, 0}, MoveCase{0, IDC_SP_BOTTOM, 4},
                           MoveCase{0, IDC_SP_TOP, -1}, MoveCase{4, IDC_SP_BOTTOM, -1}, MoveCase{0, IDC_SP_UP, -1}})
    PressMove(c);
  // Ctrl+Down moves one down as the button does.
  GoTo(0);
  const std::vector<std::string> before = StddPos(plan_);
  Key(VK_DOWN, MK_CONTROL);
  EXPECT_EQ(before[0], StddPos(plan_)[1]);
  // On the portion's cell, which has a choice list, too; the list stays closed.
  for (const int column : {CSPList::kUnitColumn}) {
    GoTo(0);
    List().MoveToCell(column, 0);
    Pump();
    CGridCell cell;
    List().GetCell(column, 0, &cell);
    // Makes sure that the cell really is of the type with a choice list. On a plain cell the check
    // that Ctrl+Down leaves the list closed would prove nothing.
    ASSERT_EQ(2, cell.GetCellType()) << "column " << column << " has its choice list";
    const std::vector<std::string> now = StddPos(plan_);
    Key(VK_DOWN, MK_CONTROL);
    EXPECT_EQ(now[0], StddPos(plan_)[1]) << "column " << column;
    // The drop list may never have been created. A missing window counts as closed, and only an
    // existing and visible one is a failure.
    EXPECT_FALSE(List().DropList().m_hWnd && ::IsWindowVisible(List().DropList().m_hWnd)) << "column " << column;
  }
}

// Ten places up or down in fifteen rows: to the row ten away, or to the end when fewer are left.
TEST_F(StandardProtocolCommandsTest, TenUpAndTenDownInFifteenRowsStopAtTheEnds) {
  CFK previous = Demo("C100600");
  for (int i = 0; i < 10; ++i) {
    // Room for exactly the seven characters of a code such as C109903 and the closing zero.
    char code[8];
    std::snprintf(code, sizeof code, "C1099%02d", i);
    CFK food = Demo(code);
    ASSERT_EQ(0, KLInsertFoodstuff(&plan_, &food, &previous));
    // Each food is inserted after the one before it, so the ten stand in rows 5 to 14 in the order
    // of their codes.
    previous = food;
  }
  form_->Refresh();
  Pump();
  ASSERT_EQ(15, List().GetRowCount());
  const std::vector<std::string> start = StddPos(plan_);
  // Row 12 goes up to 12 - 10 = 2 and row 3 down to 13, while row 9 has only nine rows above it
  // and stops at 0. Rows 10 and 4 land exactly on the first and last row, the border between the
  // two kinds.
  for (const MoveCase c :
       {MoveCase{10, IDC_SP_FAST_UP, 0}, MoveCase{9, IDC_SP_FAST_UP, 0}, MoveCase{12, IDC_SP_FAST_UP, 2},
        MoveCase{4, IDC_SP_FAST_DOWN, 14}, MoveCase{3, IDC_SP_FAST_DOWN, 13}, MoveCase{13, IDC_SP_BOTTOM, 14},
        MoveCase{1, IDC_SP_TOP, 0}, MoveCase{0, IDC_SP_FAST_UP, -1}, MoveCase{14, IDC_SP_FAST_DOWN, -1},
        MoveCase{14, IDC_SP_BOTTOM, -1}}) {
    // A case that moves nothing gives back the starting table and has no step to undo; Ctrl+Z
    // would then have nothing of this case to take back. Every other case is undone, so all of
    // them start from the same fifteen rows.
    if (PressMove(c) == start) continue;
    Key('Z', MK_CONTROL);
    ASSERT_EQ(start, StddPos(plan_)) << "undone again";
  }
}

TEST_F(StandardProtocolCommandsTest, F7SetsBothFormulasThroughTheEditorAndUndoRestoresThem) {
  GoTo(1);
  driver_.Expect(kFormulaTemplate).Then([](HWND d) {
    // Each command goes before the text it belongs to. The texts then show up in the stored
    // formulas: 150 inside the minimum and 2,5, with its decimal comma, inside the maximum.
    Command(d, 4237);
    ::SetWindowText(::GetDlgItem(d, 4272), "150");
    Command(d, 4247);
    ::SetWindowText(::GetDlgItem(d, 4280), "2,5");
    Command(d, IDOK);
  });
  Key(VK_F7);
  const std::vector<std::string> after = StddPos(plan_);
  EXPECT_NE(std::string::npos, after[1].find("|MIN(IST,150)|+I*2,5+IST")) << after[1];
  // OK without a change keeps the first food's formulas.
  GoTo(0);
  driver_.Expect(kFormulaTemplate).Then([](HWND d) { Command(d, IDOK); });
  Key(VK_F7);
  EXPECT_EQ(after, StddPos(plan_));
  // Pressing OK on the first food changed nothing, so the table to return to is still the one read
  // after the first dialog.
  UndoAndRedoAll(after);
}

TEST_F(StandardProtocolCommandsTest, AFilterSearchMarksTheFoundRowsAndCtrlNStepsRoundThem) {
  CPointerArray keys;
  // The array stores the addresses of these two keys, so they have to outlive it. They are added
  // in reverse order on purpose of the check: Ctrl+N must follow the rows and not the order of the
  // hits.
  CFK second = List().GetRowKey(1), fourth = List().GetRowKey(3);
  keys.Add(&fourth);
  keys.Add(&second);
  EXPECT_EQ(1, form_->FindAndMarkRows(&keys));
  form_->MarkFoundRows(1, 1);
  // The keys N and P are routed to the marks only while marking is on. It is set by hand here
  // because no filter dialog ran.
  form_->marking_ = 1;
  EXPECT_EQ(start_, StddPos(plan_)) << "marking inserts nothing";
  GoTo(1);
  Key('N', MK_CONTROL);
  // The marks are on rows 1 and 3. From 1 the next is 3, from there the search passes the last row
  // and comes back to 1, and Ctrl+P from 1 goes round the other way to 3.
  EXPECT_EQ(3, List().GetCurrentRow());
  Key('N', MK_CONTROL);
  EXPECT_EQ(1, List().GetCurrentRow()) << "round the end";
  Key('P', MK_CONTROL);
  EXPECT_EQ(3, List().GetCurrentRow());
  // Without marks Ctrl+N changes nothing.
  CPointerArray none;
  CFK missing;
  // A key that no row has. Marking is switched on all the same, so Ctrl+N reaches the step to the
  // next mark, finds none and has to leave the current row at 3.
  missing.SetParts('B', "LS", "Z999999", nullptr);
  none.Add(&missing);
  form_->FindAndMarkRows(&none);
  form_->marking_ = 1;
  Key('N', MK_CONTROL);
  EXPECT_EQ(3, List().GetCurrentRow());
}

// An insertion keeps the filter's marks on the rows that were marked, wherever they stand then; Ctrl+N still
// steps round them.
TEST_F(StandardProtocolCommandsTest, AnInsertionKeepsTheFiltersMarks) {
  CPointerArray keys;
  CFK second = List().GetRowKey(1), fourth = List().GetRowKey(3);
  keys.Add(&fourth);
  keys.Add(&second);
  form_->MarkFoundRows(1, form_->FindAndMarkRows(&keys));
  form_->marking_ = 1;
  GoTo(0);
  // The new food goes in below row 0, which pushes the marked foods from rows 1 and 3 to rows 2
  // and 4. Marks tied to row numbers would now sit on the wrong foods.
  InsertByKey("bLsC100500");
  ASSERT_EQ(start_.size() + 1, StddPos(plan_).size()) << "inserted";
  std::vector<std::string> marked;
  for (int row = 0; row < List().GetRowCount(); ++row) {
    SPRowItem item;
    ASSERT_TRUE(List().RowItem(row, item));
    CGridCell cell;
    List().GetCell(CSPList::kNameColumn, row, &cell);
    // Compared in both directions: a marked row has to be yellow, and a row without a mark must
    // not be.
    EXPECT_EQ(item.mark != 0, cell.GetBackColor() == RGB(255, 255, 0)) << "row " << row << " shows its mark";
    if (item.mark) marked.push_back(item.key.GetKeyText().str());
  }
  EXPECT_EQ((std::vector<std::string>{second.GetKeyText().str(), fourth.GetKeyText().str()}), marked);
  // The row is looked up by its key, because its number changed with the insertion.
  const int at = List().FindRowByKey(second);
  GoTo(at);
  Key('N', MK_CONTROL);
  EXPECT_EQ(List().FindRowByKey(fourth), List().GetCurrentRow());
}

// Read in binary mode so that line ends are compared as they were written. A file that does not
// exist gives an empty string, which the wait for the started program relies on.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Turns an alias such as ":WORD:" into a folder of the host system, so that the tests can put
// files where the program looks for them.
fs::path AliasFolder(const char* alias) {
  char buffer[261] = {};
  return fs::path(framework::HostPath(KTGetAliasPath(alias, buffer)));
}

TEST_F(StandardProtocolCommandsTest, F12WritesTheFormTableAndStartsTheOfficeOnTheProtocolDocument) {
  ASSERT_TRUE(KTGetWordOption()) << "the office program counts as installed";
  const fs::path record = AliasFolder(":TEMPDATEN:") / "word_starts.txt";
  fs::create_directories(record.parent_path());
  // A record left by an earlier run would look like a start made by this one.
  fs::remove(record);
  const fs::path script = AliasFolder(":WINWORD:") / "WINWORD.EXE";
  fs::create_directories(script.parent_path());
  // A small shell script stands in for the word processor. It adds the file name of its first
  // argument to the record, which shows that it was started and on which document.
  std::ofstream(script) << "#!/bin/sh\nbasename \"$1\" >> \"" << record.string() << "\"\n";
  fs::permissions(script, fs::perms::owner_all);
  const fs::path table = AliasFolder(":WORD:") / "K1STDD.TXT";
  fs::create_directories(table.parent_path());
  Key(VK_F12);
  EXPECT_EQ(ReadFile(fs::path(quillar_test::kFixtures) / "K1STDD_WOCHE.TXT"), ReadFile(table));
  std::string starts;
  // The started program runs on its own, so its line may arrive after the key has been handled.
  // The loop looks every 10 ms, at most 300 times, which is about three seconds, and stops as soon
  // as the document's name is there.
  for (int i = 0; i < 300 && starts.find("K1ANSCH3.") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    starts = ReadFile(record);
  }
  EXPECT_NE(std::string::npos, starts.find("K1ANSCH3.")) << starts;
  // A table that cannot be written shows its code and starts nothing.
  fs::remove(table);
  // A folder under the table's name makes it impossible to open that name as a file for writing,
  // whatever the user's rights are.
  fs::create_directories(table);
  fs::remove(record);
  Key(VK_F12);
  EXPECT_EQ(1, BoxesWith("7602"));
  EXPECT_FALSE(fs::exists(record));
  fs::remove_all(table);
}

// The standard protocol as the client gets it to fill in (F12): the protocol's foods with their kitchen units
// under the practice's letterhead, read back from the finished document through the office suite.
TEST_F(StandardProtocolCommandsTest, F12sProtocolReadsAsAFormOfItsFoods) {
  if (const std::string missing = quillar_test::MissingOfficeTools(); !missing.empty())
    GTEST_SKIP() << "not installed: " << missing;
  ASSERT_EQ(1, BrunokInstallTemplates()) << "the shipped letters, as a new data root gets them";
  quillar_test::EnterOwnerData();
  // The recorder has to exist before F12 is pressed, so that it sees the start.
  const quillar_test::OfficeRecorder recorder;
  Key(VK_F12);
  std::string started = recorder.Starts();
  // Only the first line counts, the first document started. Searching backwards from position 0 in
  // the next check tests whether the name begins with K1ANSCH3.
  started = started.substr(0, started.find('\n'));
  ASSERT_EQ(0u, started.rfind("K1ANSCH3", 0)) << started;
  const quillar_test::ReadDocument form =
      quillar_test::ReadBack((AliasFolder(":EXPORT:") / started).string(), "K1ANSCH3");
  EXPECT_EQ(1, form.pages) << form.text;
  // The heading is compared as UTF-8 bytes. The literal is split after \xBC because the letter c
  // that follows is a hex digit and would be read as part of the escape.
  EXPECT_TRUE(quillar_test::ReadsAs(quillar_test::LineOf(form.text, "Lebensmittel"), {"Anzahl", "Summe",
                                                                                      "K\xC3\xBC"
                                                                                      "chenma\xC3\x9F"}))
      << form.text;
  for (const auto& [food, unit] : {std::pair{"Gerste", "Portion 60,0 g"},
                                   {"Quinoa", "Portion 60,0 g"},
                                   {"Perlhirse", "Portion 60,0 g"},
                                   {"Orange", "Portion 150 g"},
                                   {"Sorghumhirse", "Portion 60,0 g"}})
    EXPECT_TRUE(quillar_test::ReadsAs(quillar_test::LineOf(form.text, food), {food, unit})) << food << "\n"
                                                                                            << form.text;
  for (const char* head : {"Praxis am Rhein\n", "Rheinufer 3 \xC2\xB7 53111 Bonn\n"})
    EXPECT_NE(std::string::npos, form.text.find(head)) << head << "\n" << form.text;
  // These two bytes are the opening angle quote in UTF-8, with which word processors frame the
  // name of a merge field. One left in the text would be a field that was not filled in.
  EXPECT_EQ(std::string::npos, form.text.find("\xC2\xAB")) << form.text;
}

TEST(StandardProtocolPrint, TheNameColumnTakesWhatIsLeftAboveItsLeast) {
  struct Case {
    int printable, others, formulas, minimum;
    int name;
    double scale;
  };
  // The name column gets the printable width less the other columns: 1000 - 400 = 600. At 700 only
  // 300 would be left, so it stays at its least width of 400 and the page is scaled by the width
  // needed over the width there is, 800 / 700. With formulas and a minimum of 90 the least is 220,
  // which gives 620 / 600.
  for (const Case c :
       {Case{1000, 400, 0, 0, 600, 1.0}, Case{700, 400, 0, 0, 400, 800.0 / 700}, Case{800, 400, 0, 0, 400, 1.0},
        Case{600, 400, 1, 90, 220, 620.0 / 600}, Case{900, 400, 1, 90, 500, 1.0}}) {
    SCOPED_TRACE(testing::Message() << c.printable << " " << c.others << " " << c.formulas);
    const auto widths = StandardProtocolForm::PrintNameWidth(c.printable, c.others, c.formulas, c.minimum);
    EXPECT_EQ(c.name, widths.name);
    EXPECT_DOUBLE_EQ(c.scale, widths.scale);
  }
}

// Ctrl+D: the PDF printed, copied to the artifacts under the name; empty when none was printed.
fs::path PrintWithCtrlD(const std::function<void()>& press, const char* name) {
  const std::string folder = gui::PrintFolder().str();
  // Lists the PDFs in the print folder at the time of the call. A folder that does not exist yet,
  // as before the first print, counts as empty.
  const auto pdfs = [&] {
    std::vector<fs::path> found;
    if (fs::exists(folder))
      for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".pdf") found.push_back(entry.path());
    return found;
  };
  const std::size_t before = pdfs().size();
  press();
  const std::vector<fs::path> printed = pdfs();
  // Exactly one new file is accepted. None means that nothing was printed, and more than one that
  // the print was split or repeated; both give an empty path, which the callers assert against.
  if (printed.size() != before + 1) return {};
  // A directory is listed in no fixed order, so the new file is found by the latest write time
  // among all that are there.
  fs::path pdf = printed.front();
  for (const fs::path& p : printed)
    if (fs::last_write_time(p) > fs::last_write_time(pdf)) pdf = p;
  fs::create_directories(quillar_test::kArtifacts);
  fs::copy_file(pdf, std::string(quillar_test::kArtifacts) + "/" + name, fs::copy_options::overwrite_existing);
  return pdf;
}

TEST_F(StandardProtocolCommandsTest, PrintingGivesThePageHeadingAndTheFoodsAndTheListKeepsItsWidths) {
  int before_width = 0;
  // Calls the base class's method by its full name, and does so again after printing, so both
  // widths come from the same source.
  List().CCellGrid::GetColumnWidth(CSPList::kNameColumn, &before_width);
  const fs::path pdf = PrintWithCtrlD([&] { Key('D', MK_CONTROL); }, "standard_protocol_print.pdf");
  ASSERT_FALSE(pdf.empty()) << "one PDF printed";
  int after_width = 0;
  List().CCellGrid::GetColumnWidth(CSPList::kNameColumn, &after_width);
  EXPECT_EQ(before_width, after_width);
  EXPECT_GE(form_->printed_name_width_, 400) << "the name column's least width on an upright page";
  const std::string text = PdfText(pdf.string());
  // Only the checks on the text need the tool. Those on the PDF and the column widths have been
  // made by now and count even when the rest is skipped.
  if (text.empty()) GTEST_SKIP() << "pdftotext is missing";
  EXPECT_NE(std::string::npos, text.find("Standardprotokoll: ")) << text.substr(0, 400);
  EXPECT_NE(std::string::npos, text.find("WOCHE")) << text.substr(0, 400);
}

TEST_F(StandardProtocolCommandsTest, AHeadingRowPrintsItsTextOnlyAndKeepsItsCells) {
  CFK lunch;
  lunch.SetParts('U', "A0", "U000007", nullptr);
  ASSERT_EQ(1, BrunokUeTrUpdate(&lunch, "Mittagessen"));
  CFK first = List().GetRowKey(0);
  ASSERT_EQ(0, KLInsertFoodstuff(&plan_, &lunch, &first));
  form_->Refresh();
  Pump();
  ASSERT_EQ(CString("U"), List().GetCellText(0, 1));
  // Printing empties these cells in a heading row for the page. Their texts are kept here to check
  // afterwards that the list got each of them back.
  std::vector<CString> cells;
  for (int column = 0; column < CSPList::kNameColumn; ++column) cells.push_back(List().GetCellText(column, 1));
  const fs::path pdf = PrintWithCtrlD([&] { Key('D', MK_CONTROL); }, "standard_protocol_print_heading.pdf");
  ASSERT_FALSE(pdf.empty()) << "one PDF printed";
  for (int column = 0; column < CSPList::kNameColumn; ++column)
    EXPECT_EQ(cells[static_cast<std::size_t>(column)], List().GetCellText(column, 1)) << "restored " << column;
  const std::string text = PdfText(pdf.string());
  if (text.empty()) GTEST_SKIP() << "pdftotext is missing";
  EXPECT_NE(std::string::npos, text.find("Mittagessen")) << text;
  // The key's parts stand in separate columns, so the whole key might be missing from the text
  // even if its number was printed. The next check therefore looks for the digits alone.
  EXPECT_EQ(std::string::npos, text.find("U000007")) << text;
  EXPECT_EQ(std::string::npos, text.find("0007")) << "the heading's key columns print empty\n" << text;
  // The counterpart to the two checks above: if no key column were printed at all, they would pass
  // for the wrong reason.
  EXPECT_NE(std::string::npos, text.find("00100")) << "a food's key columns print\n" << text;
}

// The heading menu offers the choice of headings whenever the protocol lacks a stored one: greyed while
// none is stored, offered as soon as one is (the editor stores it even when it ends with Cancel).
TEST_F(StandardProtocolCommandsTest, TheHeadingMenuOffersTheChoiceAsSoonAsAHeadingIsStored) {
  std::vector<UINT> offered;
  // Takes the place of the popup menu while it lives. It notes the ids offered each time and
  // answers 0, which chooses nothing, so no command runs.
  gui::ScopedPopupMenuChooser chooser([&](const gui::PopupMenuRequest& request) {
    offered.clear();
    for (const gui::PopupMenuItem& item : request.items) offered.push_back(item.id);
    return 0u;
  });
  CPoint point(1, 1);
  UINT flags = 0;
  ASSERT_EQ(1, form_->OnCtrlRButtonUp(IDC_SP_INSERT_BY_KEY, &flags, &point));
  EXPECT_EQ(std::vector<UINT>{kHeadingMenuEdit}, offered);
  CFK lunch;
  lunch.SetParts('U', "A0", "U000007", nullptr);
  ASSERT_EQ(1, BrunokUeTrUpdate(&lunch, "Mittagessen"));
  ASSERT_EQ(1, form_->OnCtrlRButtonUp(IDC_SP_INSERT_BY_KEY, &flags, &point));
  EXPECT_EQ((std::vector<UINT>{kHeadingMenuInsert, kHeadingMenuEdit}), offered);
}

TEST_F(StandardProtocolCommandsTest, DeletingSixRowsListsFiveAndDots) {
  for (const char* code : {"C100400", "C100500"}) {
    CFK food = Demo(code), last = List().GetRowKey(List().GetRowCount() - 1);
    ASSERT_EQ(0, KLInsertFoodstuff(&plan_, &food, &last));
  }
  form_->Refresh();
  Pump();
  ASSERT_EQ(7, List().GetRowCount());
  // Rows 0 to 5, six of the seven, one more than the question names.
  List().SelectRange(0, 0, 0, 5);
  driver_.AnswerBox("Folgende Lebensmittel l\xF6schen", IDNO);
  Key(VK_DELETE, MK_CONTROL);
  ASSERT_FALSE(driver_.boxes().empty());
  const std::string question = driver_.boxes().back().text.str();
  std::size_t lines = 0;
  for (std::size_t at = question.find('\n'); at != std::string::npos; at = question.find('\n', at + 1)) ++lines;
  // Five of the line breaks belong to the five foods named and two to the text around them.
  EXPECT_EQ(2u + 5u, lines) << question;
  // The line break and the three dots are four characters, so this asks that the question ends
  // with them.
  EXPECT_EQ(question.size() - 4, question.rfind("\n...")) << question;
  EXPECT_EQ(7u, StddPos(plan_).size()) << "No deletes nothing";
}

TEST_F(StandardProtocolCommandsTest, F8GivesTheFoodItsOwnNameAndUndoTakesItBack) {
  GoTo(2);
  driver_.Expect(kBlsChangeTemplate).Then([](HWND d) {
    Command(d, kNameSelf);
    ::SetWindowText(::GetDlgItem(d, kNameEdit), "Mein Brot");
    Command(d, IDOK);
  });
  Key(VK_F8);
  const CFK food = List().GetRowKey(2);
  // Reads the name from the table at each call, so it can be used before and after the undo. The
  // text is copied before the position is given back.
  const auto name = [&] {
    StddPosEntry* p = KLGetSingleStddPos(&plan_, &food);
    const std::string text = p && p->NameChanged ? p->ChangedName.c_str() : "";
    KLDeleteSingleStddPos(p);
    return text;
  };
  EXPECT_EQ("Mein Brot", name());
  EXPECT_EQ(CString("Mein Brot"), List().GetCellText(CSPList::kNameColumn, 2));
  Key('Z', MK_CONTROL);
  EXPECT_EQ("", name());
}

// The dialog hides its name group here; its equivalent portion is the food's portion change.
TEST_F(StandardProtocolCommandsTest, F8ChangesThePortionAndAnUnchangedOkKeepsIt) {
  constexpr int kNameGroup = 1054;
  GoTo(2);
  const CFK food = List().GetRowKey(2);
  // Gives the flag and the portion together, for example "1 45.5", so that a portion stored
  // without its flag would show. The word "none" means that the food has no position at all.
  const auto portion = [&] {
    StddPosEntry* p = KLGetSingleStddPos(&plan_, &food);
    char text[64] = "none";
    if (p) std::snprintf(text, sizeof text, "%ld %.1f", static_cast<long>(p->PortionChanged), p->ChangedPortion);
    KLDeleteSingleStddPos(p);
    return std::string(text);
  };
  // Starts out as true, so the test also fails when the dialog never opens and nothing sets it.
  bool name_shown = true;
  driver_.Expect(kBlsChangeTemplate)
      .Then([&](HWND d) {
        name_shown = ::IsWindowVisible(::GetDlgItem(d, kNameGroup)) || ::IsWindowVisible(::GetDlgItem(d, kNameEdit));
      })
      .Click(kEquivalentSelf)
      .Then([](HWND d) { ::SendMessage(::GetDlgItem(d, kEquivalentEdit), EM_SETSEL, 0, -1); })
      .Type(kEquivalentEdit, "45,5")
      .Command(IDOK);
  const CString amount = List().GetCellText(CSPList::kAmountColumn, 2);
  Key(VK_F8);
  EXPECT_FALSE(name_shown);
  EXPECT_EQ("1 45.5", portion());
  EXPECT_EQ(CString("45,5"), List().GetCellText(CSPList::kAmountColumn, 2));
  const std::vector<std::string> after = StddPos(plan_);
  const int steps = form_->UndoSteps().Count();
  // Opened again it shows the own portion, and OK without a change keeps it.
  CString shown;
  // Starts out unchecked for the same reason: only the dialog's own state can make the check
  // succeed.
  LRESULT own = BST_UNCHECKED;
  driver_.Expect(kBlsChangeTemplate)
      .Then([&](HWND d) {
        shown = ItemText(d, kEquivalentEdit);
        own = ::SendMessage(::GetDlgItem(d, kEquivalentSelf), BM_GETCHECK, 0, 0);
      })
      .Command(IDOK);
  Key(VK_F8);
  EXPECT_EQ(BST_CHECKED, own);
  EXPECT_EQ(CString("45,5"), shown);
  EXPECT_EQ("1 45.5", portion());
  EXPECT_EQ(after, StddPos(plan_));
  EXPECT_EQ(steps, form_->UndoSteps().Count()) << "no step for a change that changes nothing";
  Key('Z', MK_CONTROL);
  EXPECT_EQ(start_, StddPos(plan_)) << "undone";
  EXPECT_EQ(amount, List().GetCellText(CSPList::kAmountColumn, 2));
  Key('Y', MK_CONTROL);
  EXPECT_EQ(after, StddPos(plan_)) << "redone";
  EXPECT_EQ(CString("45,5"), List().GetCellText(CSPList::kAmountColumn, 2));
}

TEST_F(StandardProtocolCommandsTest, TheDialogsCallbackInsertsTheChosenFoodsAfterTheCurrentRow) {
  KulbraResetExtraInfo();
  CFK food = Demo("C100400");
  CPointerArray keys;
  keys.Add(&food);
  GoTo(0);
  // The callback is static and finds its form through the second argument. Calling it directly
  // tests the insertion without opening the dialog that normally makes the call.
  StandardProtocolForm::InsertCallback(&keys, reinterpret_cast<LPARAM>(form_));
  const std::vector<std::string> after = StddPos(plan_);
  ASSERT_EQ(6u, after.size());
  EXPECT_NE(std::string::npos, after[1].find("C100400"));
  EXPECT_EQ(1, form_->insert_result_);
}

TEST_F(StandardProtocolCommandsTest, TheHeadingMenuInsertsTheChosenHeadingAfterTheCurrentRow) {
  constexpr int kHeadingSelectTemplate = 139, kHeadingEditTemplate = 138, kHeadingList = 4456;
  CFK breakfast, lunch;
  breakfast.SetParts('U', "A0", "U000001", nullptr);
  lunch.SetParts('U', "A0", "U000002", nullptr);
  ASSERT_EQ(1, BrunokUeTrUpdate(&breakfast,
                                "Fr\xFChst\xFC"
                                "ck"));
  ASSERT_EQ(1, BrunokUeTrUpdate(&lunch, "Mittag"));
  GoTo(1);
  // The second entry of the list is the heading with the higher key, U000002. It goes below row 1
  // and so stands at 2.
  driver_.Expect(kHeadingSelectTemplate).Select(kHeadingList, 1).Command(IDOK);
  form_->SendMessage(WM_COMMAND, kHeadingMenuInsert, 0);
  Pump();
  std::vector<std::string> after = StddPos(plan_);
  ASSERT_EQ(6u, after.size());
  EXPECT_EQ(0u, after[2].find("U A0 U000002")) << after[2];
  EXPECT_EQ(CString("U"), List().GetCellText(0, 2));
  driver_.Expect(kHeadingEditTemplate).Select(kHeadingList, 0).Command(IDOK);
  form_->SendMessage(WM_COMMAND, kHeadingMenuEdit, 0);
  Pump();
  after = StddPos(plan_);
  // OK in the editing dialog also inserts the heading chosen there, so the five foods are joined
  // by two headings.
  EXPECT_EQ(7u, after.size());
  UndoAndRedoAll(after);
}

TEST_F(StandardProtocolCommandsTest, TheEditorsKeyHookTakesTheMapsKeysWhateverTheirFlags) {
  // The hook has to decide by the key alone. The same four keys are tried with quite different
  // flags, and the answers must not change.
  for (const UINT flags : {0x00u, 0x20u, 0x40u, 0x60u, 0x1Du, 0xFFu}) {
    SCOPED_TRACE(flags);
    UINT key = VK_ESCAPE;
    EXPECT_EQ(1, MyTSPEditControl(&key, 1, flags, 1)) << "Escape in the editor is the form's";
    key = 'Q';
    EXPECT_EQ(0, MyTSPEditControl(&key, 1, flags, 1)) << "a letter is the editor's";
    key = VK_F4;
    EXPECT_EQ(0, MyTSPEditControl(&key, 1, flags, 1)) << "F4 only out of the editor";
    key = VK_TAB;
    EXPECT_EQ(0, MyTSPEditControl(&key, 1, flags, 1));
  }
  // The hook only says whose key it is. Asking it must not run any command on the protocol.
  EXPECT_EQ(start_, StddPos(plan_));
}

TEST_F(StandardProtocolCommandsTest, F5InsertsTheFiltersFoodsOrMarksTheProtocolsHitsInYellow) {
  struct Case {
    const char* what;
    int scope;
    const char* pattern;
    bool inserts;
  };
  const Case cases[] = {
      {"the whole database: the hits go in", kWholeDatabase, "Amarant", true},
      {"this protocol: its hits are marked", kThisProtocol, "hirse", false},
  };
  GoTo(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted anew for each case, because the second one works on the table that the first has
    // enlarged.
    const std::size_t before = StddPos(plan_).size();
    EXPECT_TRUE(Filter(c.scope, c.pattern));
    if (c.inserts) {
      EXPECT_GT(StddPos(plan_).size(), before);
      continue;
    }
    EXPECT_EQ(before, StddPos(plan_).size()) << "a search inserts nothing";
    EXPECT_EQ(1, form_->marking_);
    for (int row = 0; row < List().GetRowCount(); ++row) {
      SPRowItem item;
      ASSERT_TRUE(List().RowItem(row, item));
      // The hits are the protocol's millets, wherever the insertion before put them.
      const bool expected =
          std::string(List().GetCellText(CSPList::kNameColumn, row).c_str()).find(c.pattern) != std::string::npos;
      EXPECT_EQ(expected, item.mark != 0) << row;
    }
    Screenshot(form_->m_hWnd, "standard_protocol_filter_marks.png");
  }
}

// One session of commands: the table read after each step, then every step undone back to the start and
// redone to the end, the table compared after each.
TEST_F(StandardProtocolCommandsTest, EveryStepOfASessionIsUndoneAndRedoneOneByOne) {
  CFK lunch;
  lunch.SetParts('U', "A0", "U000001", nullptr);
  ASSERT_EQ(1, BrunokUeTrUpdate(&lunch, "Mittag"));
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  // The steps build on one another: each row number is meant for the table the steps before it
  // have left. Adding, dropping or reordering a step shifts the rows of those after it.
  const Step steps[] = {
      {"F4 inserts by key",
       [&] {
         GoTo(1);
         InsertByKey("bLsC100500");
       }},
      {"F5 inserts through the filter",
       [&] {
         GoTo(3);
         EXPECT_TRUE(Filter(kWholeDatabase, "Amarant"));
       }},
      {"Ctrl+Down moves",
       [&] {
         GoTo(0);
         Key(VK_DOWN, MK_CONTROL);
       }},
      {"F7 gives formulas",
       [&] {
         GoTo(2);
         driver_.Expect(kFormulaTemplate).Then([](HWND d) {
           Command(d, 4237);
           ::SetWindowText(::GetDlgItem(d, 4272), "150");
           Command(d, IDOK);
         });
         Key(VK_F7);
       }},
      {"F8 changes the portion",
       [&] {
         GoTo(4);
         driver_.Expect(kBlsChangeTemplate)
             .Click(kEquivalentSelf)
             .Then([](HWND d) { ::SendMessage(::GetDlgItem(d, kEquivalentEdit), EM_SETSEL, 0, -1); })
             .Type(kEquivalentEdit, "30")
             .Command(IDOK);
         Key(VK_F8);
       }},
      {"the heading menu inserts a heading",
       [&] {
         GoTo(0);
         driver_.Expect(139).Select(4456, 0).Command(IDOK);
         form_->SendMessage(WM_COMMAND, kHeadingMenuInsert, 0);
         Pump();
       }},
      {"Ctrl+X cuts the food with formulas",
       [&] {
         // Row 2 now holds the protocol's first food. Ctrl+Down took it from 0 to 1, and the
         // heading inserted below row 0 pushed it on to 2; the insertions by F4 and F5 went in
         // further down.
         GoTo(2);
         driver_.AnswerBox("Folgende Lebensmittel ausschneiden", IDYES);
         Key('X', MK_CONTROL);
       }},
      {"Ctrl+V pastes it at the end",
       [&] {
         // The paste goes in after the current row, so the last row is made current first.
         GoTo(List().GetRowCount() - 1);
         Key('V', MK_CONTROL);
       }},
      {"Ctrl+Del deletes two rows",
       [&] {
         GoTo(3);
         List().SelectRow(4);
         driver_.AnswerBox("Folgende Lebensmittel l\xF6schen", IDYES);
         Key(VK_DELETE, MK_CONTROL);
       }},
  };
  // Entry 0 is the table before any step, and entry i the table after steps[i - 1]. Both loops
  // below rely on this shift by one.
  std::vector<std::vector<std::string>> tables{start_};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const int recorded = form_->UndoSteps().Count();
    step.run();
    tables.push_back(StddPos(plan_));
    EXPECT_NE(tables[tables.size() - 2], tables.back()) << "the step changes the table";
    // Each command has to count as one step, even when it changes several positions. Otherwise one
    // Ctrl+Z would not lead back to the table recorded before it.
    EXPECT_EQ(recorded + 1, form_->UndoSteps().Count()) << testing::PrintToString(tables.back());
  }
  for (std::size_t i = tables.size() - 1; i > 0; --i) {
    SCOPED_TRACE(steps[i - 1].what);
    Key('Z', MK_CONTROL);
    EXPECT_EQ(tables[i - 1], StddPos(plan_)) << "undone";
  }
  for (std::size_t i = 1; i < tables.size(); ++i) {
    SCOPED_TRACE(steps[i - 1].what);
    Key('Y', MK_CONTROL);
    EXPECT_EQ(tables[i], StddPos(plan_)) << "redone";
  }
}

TEST(StandardProtocolKeys, TheMapRoutesEachKeyByItsModifiersInAndOutOfTheEditor) {
  using A = SPKeyAction;
  // The button is 0 unless the action is kButton. The result is 0 only with kNone, which leaves
  // the key to others; kSwallow also gives 1, so the key is taken although nothing is done.
  struct Case {
    UINT key;
    bool ctrl, shift, in_edit, marking;
    A action;
    int button;
    int result;
  };
  const Case cases[] = {
      {VK_RETURN, true, false, false, false, A::kCtrlEnter, 0, 1},
      {VK_RETURN, false, false, false, false, A::kNone, 0, 0},
      {VK_ESCAPE, false, false, false, false, A::kMenuSection, 0, 1},
      {VK_ESCAPE, false, false, true, false, A::kSwallow, 0, 1},
      {VK_PRIOR, true, false, false, false, A::kButton, IDC_SP_FAST_UP, 1},
      {VK_NEXT, true, false, false, false, A::kButton, IDC_SP_FAST_DOWN, 1},
      {VK_UP, true, false, false, false, A::kButton, IDC_SP_UP, 1},
      {VK_DOWN, true, false, true, false, A::kSwallow, 0, 1},
      {VK_DOWN, false, false, false, false, A::kNone, 0, 0},
      {VK_DELETE, true, false, false, false, A::kButton, IDC_SP_DELETE, 1},
      {VK_DELETE, false, false, false, false, A::kNone, 0, 0},
      {'C', true, false, false, false, A::kButton, IDC_SP_COPY, 1},
      {'C', true, false, true, false, A::kNone, 0, 0},
      {'C', false, false, false, false, A::kNone, 0, 0},
      {'D', true, false, false, false, A::kButton, IDC_SP_PRINT, 1},
      {'N', true, false, false, true, A::kNextMark, 0, 1},
      {'N', true, false, false, false, A::kNone, 0, 0},
      {'P', true, false, false, true, A::kPreviousMark, 0, 1},
      {'V', true, false, false, false, A::kButton, IDC_SP_PASTE, 1},
      {'W', true, false, false, false, A::kSwallow, 0, 1},
      {'X', true, false, false, false, A::kButton, IDC_SP_CUT, 1},
      {'Y', true, false, false, false, A::kButton, IDC_SP_REDO, 1},
      {'Z', true, false, false, false, A::kButton, IDC_SP_UNDO, 1},
      {VK_F1, false, false, false, false, A::kHelp, 0, 1},
      {VK_F2, false, false, false, false, A::kButton, IDC_SP_CHOOSE, 1},
      {VK_F3, false, false, false, false, A::kSwallow, 0, 1},
      {VK_F4, false, false, false, false, A::kButton, IDC_SP_INSERT_BY_KEY, 1},
      {VK_F4, false, false, true, false, A::kNone, 0, 0},
      {VK_F5, false, false, false, false, A::kButton, IDC_SP_INSERT_BY_FILTER, 1},
      {VK_F6, false, false, false, false, A::kButton, IDC_SP_NUTRIENTS, 1},
      {VK_F6, false, true, false, false, A::kNutrientsAdd, 0, 1},
      {VK_F7, false, false, false, false, A::kButton, IDC_SP_MIN_MAX, 1},
      {VK_F8, false, false, false, false, A::kButton, IDC_SP_MODIFY, 1},
      {VK_F11, true, false, false, false, A::kToggleMarks, 0, 1},
      {VK_F11, false, false, false, false, A::kNone, 0, 0},
      {VK_F12, false, false, false, false, A::kButton, IDC_SP_WORD, 1},
      {'A', false, false, true, false, A::kNone, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " ctrl " << c.ctrl << " shift " << c.shift << " edit " << c.in_edit);
    // The braces are filled by position: Ctrl, Shift, in the editor, marking. Swapping two of them
    // would still compile, as all four are bool.
    const SPKeyRoute route = RouteStandardProtocolKey(c.key, {c.ctrl, c.shift, c.in_edit, c.marking});
    EXPECT_EQ(c.action, route.action);
    EXPECT_EQ(c.button, route.button);
    EXPECT_EQ(c.result, route.result);
    // The editor's hook hands over exactly the map's keys, whatever a key's scan code or flags say.
    EXPECT_EQ(c.result != 0, StandardProtocolEditorTakes(c.key, {c.ctrl, c.shift, c.in_edit, c.marking}));
  }
}

}  // namespace
}  // namespace consumption_test
