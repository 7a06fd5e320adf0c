// Text from the clipboard as the forms' lists take it: pasted by Ctrl+V into a cell's editor that tests
// amounts (as the consumption, ingredient and plan lists' amount cells do), and pasted over a range of
// cells (a TAB to the next column, a line end to the next row). A paste the test refuses changes nothing;
// one it takes gives what typing its characters gives; the cells take pieces without a TAB or line end and
// the list gains no row or column. The first byte chooses the amount test's settings and the cell where
// the range begins.
#include <cstdlib>
#include <string>
#include <vector>

#include "common/grid/cell_grid.h"
#include "common/grid/grid_edit.h"
#include "common/numbers/test_string.h"
#include "fuzz_target.h"
#include "gui_display/application.h"
#include "gui_display/clipboard.h"
#include "win/interaction.h"

namespace {

constexpr int kColumns = 4, kRows = 5;
constexpr std::size_t kLongestPaste = 256;  // the editor takes no more of a paste

struct Pasting {
  CWnd parent;
  CCellGrid grid;
  Pasting() {
    parent.CreateEx(0, "", "Formular", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 400}, nullptr, 0);
    grid.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 366, 136}, &parent, 100);
  }
};

Pasting& TheGrid() {
  static Pasting* pasting = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);  // never a person's clipboard
    gui::EnsureApplication();
    return new Pasting;
  }();
  return *pasting;
}

CString EditorText(CWnd& editor) {
  CString text;
  editor.GetWindowText(text);
  return text;
}

}  // namespace

// The font configuration the grid's text drawing loads keeps a cache it never frees: the leak checker of
// the fuzzing build is told so, and still sees every leak of the system's own code.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace fuzz {

const char* Run(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSink unattended;
  win::ScopedInteractionSink boxes(unattended);
  if (size < 1) return kRefused;
  const std::uint8_t choice = data[0];
  const std::string pasted(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!gui::SetClipboardText(CString(std::string_view(pasted)))) return kRefused;
  CString clipboard;
  gui::GetClipboardText(clipboard);  // as the system gives it back (up to a NUL, line ends as they were)

  Pasting& pasting = TheGrid();
  CCellGrid& grid = pasting.grid;
  grid.SetColumnCount(kColumns);
  grid.SetRowCount(kRows);
  for (int column = 0; column < kColumns; ++column)
    for (int row = 0; row < kRows; ++row) grid.SetCellText(column, row, "7");

  // An amount cell: grams with prefixes, or counts without units, with two or any decimals.
  CTestString amounts(FALSE, (choice & 1) ? 2 : -1, 6, (choice & 2) ? "n\xB5mkMG" : "", (choice & 2) ? "g" : "");
  grid.MoveToCell(0, 0);
  if (grid.StartEdit() != 0) std::abort();
  CGridEditor& editor = grid.Editor();
  editor.SetNumberChecker(&amounts);
  editor.SetSel(1, 1);
  const CString before = EditorText(editor);
  ::SendMessage(editor.m_hWnd, WM_CHAR, 0x16, 1);  // Ctrl+V
  const CString after = EditorText(editor);
  // What typing gives: each character through the test at the caret, the selection after it.
  CString typed = before;
  int start = 1, end = 1;
  bool refused = false;
  const CString taken = clipboard.Left(static_cast<int>(kLongestPaste));
  for (int i = 0; i < taken.GetLength() && !refused; ++i) {
    BOOL changed = FALSE;
    refused = !amounts.TestInput(typed, start, end, static_cast<unsigned char>(taken[i]), changed) && !changed;
  }
  if (after != (refused ? before : typed)) std::abort();
  amounts.atof(after);
  editor.SetNumberChecker(nullptr);
  editor.CancelEdit();

  // The same text over a range of cells.
  grid.MoveToCell((choice >> 2) % kColumns, (choice >> 4) % kRows);
  grid.PasteText(clipboard);
  for (int column = 0; column < kColumns; ++column)
    for (int row = 0; row < kRows; ++row) {
      CGridCell cell;
      grid.GetCellRaw(column, row, &cell);
      if (cell.GetText().str().find_first_of("\t\r\n") != std::string::npos) std::abort();
    }
  if (grid.GetColumnCount() != kColumns || grid.GetRowCount() != kRows) std::abort();  // none added
  return kAccepted;
}

std::vector<Seed> WriterSeeds() {
  // What the lists' copy writes: cells joined by TABs, rows ended by CR LF.
  return {{"amount-with-a-prefix", std::string("\x03") + "2 mg"},
          {"count-with-decimals", std::string("\x01") + "12,5"},
          {"copied-rows", std::string("\x02") + "12 g\t3\r\n250 g\t1\r\n"},
          {"one-cell", std::string("\x00", 1) + "1"}};
}

}  // namespace fuzz
