// The grid's operations beside moving and drawing: find and replace in the current column through the
// modeless dialog, sorting through the data source, the clipboard, the popup menu and column widths.

#include <algorithm>
#include <cstring>

#include "common/grid/cell_grid.h"
#include "gui/dc.h"
#include "gui_dialogs/find_replace_dialog.h"
#include "gui_dialogs/registered_message.h"
#include "gui_display/clipboard.h"
#include "win/interaction.h"

namespace {

// Obtained once for the process.
UINT FindReplaceMessage() {
  // The system gives the same number for the same string, so this matches the message the common
  // dialog sends to its owner.
  static const UINT message = RegisterWindowMessage(FINDMSGSTRING);
  return message;
}

}  // namespace

UINT CCellGrid::FindReplaceMessageId() { return FindReplaceMessage(); }

// Find and replace.

int CCellGrid::OpenFindDialog(BOOL find_only) {
  // One dialog at a time: find_dialog_ holds a single pointer, so a second call is turned away
  // with 1 until the first dialog has ended.
  if (find_dialog_open_) return 1;
  find_dialog_open_ = 1;
  // Makes the next request start with FindFirst instead of continuing an earlier search.
  first_search_ = 1;
  FindReplaceMessage();
  // The dialog deletes itself when its window is gone.
  auto* dialog = new CFindReplaceDialog;
  if (!dialog->Create(find_only, "", nullptr, FR_DOWN, this)) {
    if (!dialog->m_hWnd) delete dialog;
    find_dialog_open_ = 0;
    first_search_ = 0;
    return 0;
  }
  find_dialog_.dialog = dialog;
  return 0;
}

// Closes a dialog that is still open when the holder goes. After a normal end OnFindReplaceMessage
// has already set the pointer to null, so nothing is done here.
CCellGrid::FindDialogHolder::~FindDialogHolder() {
  if (!dialog || !dialog->m_hWnd) return;
  dialog->m_fr.hwndOwner = 0;  // the grid is going: it takes no more requests
  dialog->DestroyWindow();
}

int CCellGrid::FindDialog() { return OpenFindDialog(TRUE); }
int CCellGrid::ReplaceDialog() { return OpenFindDialog(FALSE); }

LRESULT CCellGrid::OnFindReplaceMessage(WPARAM, LPARAM lparam) {
  CFindReplaceDialog* dialog = CFindReplaceDialog::GetNotifier(lparam);
  // The pointer is compared with the tracked one before anything is read through it, so a message
  // from another dialog is dropped without touching that object.
  if (!find_dialog_.dialog || dialog != find_dialog_.dialog || !dialog->m_hWnd) return 0;
  if (dialog->IsTerminating()) {
    first_search_ = 0;
    find_dialog_open_ = 0;
    // The dialog deletes itself after this message, so the pointer must be dropped now; clearing
    // the open flag lets OpenFindDialog create a new one.
    find_dialog_.dialog = nullptr;
    return 1;
  }
  return RunFindRequest(dialog->GetFindString(), dialog->GetReplaceString(), dialog->m_fr.Flags);
}

// Searches the current column, moves to the match and, if a replace flag is set, overwrites the
// text of the whole cell. The replacement goes into the match found by this request, not the one
// shown by the request before. The data source reports a match with 0.
int CCellGrid::RunFindRequest(const CString& find_what, const CString& replace_with, DWORD flags) {
  CGridDataSource* source = CurrentDataSource();
  if (!source) return 0;
  const int column = state_.currentColumn;
  int row = 0;
  int result = 0;
  // The first request after the dialog opens uses FindFirst; the ones after it go on with
  // FindNext.
  if (first_search_) {
    first_search_ = 0;
    result = source->FindFirst(column, find_what, row);
  } else {
    result = source->FindNext(column, find_what, row);
  }
  if (result != 0) {
    win::ShowMessageBox(m_hWnd, "Item not found", "Not Found", MB_OK);
    return 0;
  }
  MoveToRow(row);
  if (flags & (FR_REPLACE | FR_REPLACEALL)) {
    SetCellText(column, row, replace_with);
    RedrawCell(column, row);
  }
  if (flags & FR_REPLACEALL) {
    // Kept apart from row, so that row still names the last replaced cell when the final FindNext
    // fails, and the move below goes there.
    int next = 0;
    while (source->FindNext(column, find_what, next) == 0) {
      row = next;
      SetCellText(column, row, replace_with);
      RedrawCell(column, row);
    }
  }
  MoveToCell(state_.currentColumn, row);
  return 0;
}

// Without a data source the result is 1, as a failed search is nonzero too, and the row is left
// unwritten.
int CCellGrid::FindFirstMatch(int column, const CString& text, int* row) {
  CGridDataSource* source = CurrentDataSource();
  return source ? source->FindFirst(column, text, *row) : 1;
}

int CCellGrid::FindNextMatch(int column, const CString& text, int* row) {
  CGridDataSource* source = CurrentDataSource();
  return source ? source->FindNext(column, text, *row) : 1;
}

int CCellGrid::SortByColumns(const int* columns, int count) {
  CGridDataSource* source = CurrentDataSource();
  return source ? source->SortByColumns(columns, count) : 1;
}

// The clipboard.

int CCellGrid::BuildSelectionText(CString* text) {
  text->Empty();
  int column = 0, row = 0;
  int previousRow = 0;
  bool first = true;
  for (int more = EnumFirstSelected(&column, &row); more == 0; more = EnumNextSelected(&column, &row)) {
    // A tab joins cells of the same row, a line feed marks a change of row. Cells enumerated as
    // (0,0), (1,0), (0,1) with texts A, B, C give A, tab, B, line feed, C.
    if (!first) *text += row == previousRow ? '\t' : '\n';
    CGridCell cell;
    GetCell(column, row, &cell);
    *text += cell.GetText();
    previousRow = row;
    first = false;
  }
  return 0;
}

int CCellGrid::CopySelection() { return CopyOrCut(0); }
int CCellGrid::CutSelection() { return CopyOrCut(1); }

// On failure the cells and the selection stay as they were. On success the selection is cleared,
// for a plain copy as well.
int CCellGrid::CopyOrCut(int cut) {
  CString text;
  BuildSelectionText(&text);
  // The cells are cleared only once their texts are safely on the clipboard.
  const int result = PutClipboardText(text);
  if (result != 0) return result;
  if (cut) {
    int column = 0, row = 0;
    // Enumerates the selection a second time, so this has to come before ClearSelection.
    for (int more = EnumFirstSelected(&column, &row); more == 0; more = EnumNextSelected(&column, &row)) {
      CGridCell empty;  // every property unset: the cell shows its defaults again
      SetCell(column, row, &empty);
    }
  }
  ClearSelection();
  InvalidateAll();
  return 0;
}

int CCellGrid::PutClipboardText(const CString& text) {
  if (!::OpenClipboard(m_hWnd)) return 1;
  ::EmptyClipboard();
  // The length leaves out the terminating zero, which CF_TEXT requires, hence the one extra byte
  // below: a text of 3 characters takes 4 bytes.
  const std::size_t length = static_cast<std::size_t>(text.GetLength());
  HGLOBAL block = ::GlobalAlloc(GHND, length + 1);
  if (!block) {
    ::CloseClipboard();
    return 1;
  }
  std::memcpy(::GlobalLock(block), static_cast<const char*>(text), length + 1);
  ::GlobalUnlock(block);
  // Once SetClipboardData succeeds, the system owns the block and it must not be freed here; after
  // a failure it is still ours and would leak.
  const bool handed = ::SetClipboardData(CF_TEXT, block) != nullptr;
  if (!handed) ::GlobalFree(block);
  ::CloseClipboard();
  return handed ? 0 : 1;
}

int CCellGrid::GetClipboardText(CString* text) {
  if (!::OpenClipboard(m_hWnd)) return 1;
  auto block = static_cast<HGLOBAL>(::GetClipboardData(CF_TEXT));
  if (!block) {
    ::CloseClipboard();
    return 1;
  }
  // The block belongs to the clipboard: its text is copied before the clipboard is closed, and it
  // is not freed.
  const auto* bytes = static_cast<const char*>(::GlobalLock(block));
  *text = bytes ? bytes : "";
  ::GlobalUnlock(block);
  ::CloseClipboard();
  return 0;
}

int CCellGrid::Paste() {
  CString text;
  if (GetClipboardText(&text) != 0) return 1;
  PasteText(text);
  return 0;
}

// Writes the fields from the current cell on: a tab goes one column right, a line break one row
// down and back to the start column. With the current cell at column 2, row 5, the text A, tab, B,
// line break, C fills (2,5), (3,5) and (2,6), and selects columns 2 to 3 of rows 5 to 6. An empty
// text still empties the current cell.
int CCellGrid::PasteText(const CString& text) {
  const int start_column = state_.currentColumn;
  const int start_row = state_.currentRow;
  int column = start_column, row = start_row;
  int last_column = start_column, last_row = start_row;
  const int length = text.GetLength();
  int position = 0;
  while (true) {
    int end = position;
    while (end < length && text[end] != '\t' && text[end] != '\r' && text[end] != '\n') ++end;
    const CString field = text.Mid(position, end - position);
    CGridCell cell;
    // The cell is read first and written back with a new text, so its other properties survive the
    // paste.
    GetCellRaw(column, row, &cell);
    cell.SetText(field);
    SetCell(column, row, &cell);
    // Empty fields are written but do not widen the selected range: after A and a closing tab, the
    // cell to the right is emptied, yet the selection ends at A.
    if (!field.IsEmpty()) {
      last_column = std::max(last_column, column);
      last_row = std::max(last_row, row);
    }
    if (end >= length) break;
    if (text[end] == '\t') {
      ++column;
    } else {
      // A carriage return with a line feed counts as one break; either of them alone is a break
      // too.
      if (text[end] == '\r' && end + 1 < length && text[end + 1] == '\n') ++end;
      column = start_column;
      ++row;
    }
    position = end + 1;
    // A break that ends the text opens no further row: its empty field would wipe a cell.
    if (position >= length && text[end] != '\t') break;
  }
  ClearSelection();
  SelectRange(start_column, start_row, last_column, last_row);
  area_.ChangeList().AddRange(start_column, start_row, last_column, last_row);
  InvalidateAll();
  return 0;
}

// The popup menu.

int CCellGrid::ClearPopupMenu() {
  // The first item is deleted until none is left; a failed deletion ends the loop, which would
  // otherwise never finish.
  while (popup_menu_.GetMenuItemCount() > 0 && popup_menu_.DeleteMenu(0, MF_BYPOSITION)) {
  }
  return 0;
}

int CCellGrid::AddPopupMenuItem(UINT command_id, const char* text) {
  // A null or empty text adds a separator, and command_id is then ignored.
  if (!text || !*text) return popup_menu_.AppendMenu(MF_SEPARATOR, 0, nullptr) ? 0 : 1;
  return popup_menu_.AppendMenu(MF_STRING, command_id, text) ? 0 : 1;
}

int CCellGrid::AppendPopupMenuItem(UINT flags, UINT command_id, const char* text) {
  return popup_menu_.AppendMenu(flags, command_id, text) ? 0 : 1;
}

int CCellGrid::DeletePopupMenuItem(UINT command_id) { return popup_menu_.DeleteMenu(command_id, MF_BYCOMMAND) ? 0 : 1; }

// Column widths.

int CCellGrid::AutoFitColumns(int first_column, int last_column, int rows) {
  last_column = std::min(last_column, state_.columnCount - 1);
  if (last_column < first_column) return 1;
  // The bound is inclusive, so one row more than asked is measured: topRow 10 with rows 5 covers
  // rows 10 to 15, unless the grid ends earlier.
  const int last_row = std::min(state_.topRow + rows, state_.rowCount - 1);
  CDC* dc = GetDC();
  for (int column = first_column; column <= last_column; ++column) {
    int widest = 0;
    for (int row = state_.topRow; dc && row <= last_row; ++row) {
      CGridCell cell;
      GetCellRaw(column, row, &cell);
      SIZE size{0, 0};
      // The cell's own type does the measuring, so each kind of cell reports the room it needs.
      GetCellType(cell.GetCellType())->GetBestSize(dc, &size, &cell);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
    // Six pixels are added to the widest cell: 40 becomes 46.
    SetColumnWidth(column, widest + 6);
  }
  if (dc) ReleaseDC(dc);
  InvalidateAll();
  return 0;
}

// Scales the columns in proportion so that together they fill the client width; a range outside
// the grid returns 1 and changes nothing.
int CCellGrid::FitColumnsToWidth(int first_column, int last_column) {
  if (first_column < 0 || last_column < first_column || last_column >= state_.columnCount) return 1;
  RECT client{};
  area_.GetClientRect(&client);
  const int width = client.right - client.left;
  int sum = 0;
  for (int column = first_column; column <= last_column; ++column) sum += state_.ColumnWidth(column);
  // If the widths sum to zero, the factor is 0: the other columns get width 0 and the last one
  // takes the full width.
  const float factor = sum ? static_cast<float>(width) / static_cast<float>(sum) : 0.0f;
  int used = 0;
  for (int column = first_column; column < last_column; ++column) {
    const int fitted = static_cast<int>(static_cast<float>(state_.ColumnWidth(column)) * factor);
    SetColumnWidth(column, fitted);
    used += fitted;
  }
  // Fractions are cut off above, so the last column takes what remains. Three columns of 100 in a
  // width of 400 become 133, 133 and 134.
  SetColumnWidth(last_column, width - used);
  return 0;
}
