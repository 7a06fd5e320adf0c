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
  static const UINT message = RegisterWindowMessage(FINDMSGSTRING);
  return message;
}

}  // namespace

UINT CCellGrid::FindReplaceMessageId() { return FindReplaceMessage(); }

// Find and replace.

int CCellGrid::OpenFindDialog(BOOL findOnly) {
  if (findDialogOpen_) return 1;
  findDialogOpen_ = 1;
  firstSearch_ = 1;
  FindReplaceMessage();
  // The dialog deletes itself when its window is gone.
  auto* dialog = new CFindReplaceDialog;
  if (!dialog->Create(findOnly, "", nullptr, FR_DOWN, this)) {
    if (!dialog->m_hWnd) delete dialog;
    findDialogOpen_ = 0;
    firstSearch_ = 0;
    return 0;
  }
  findDialog_.dialog = dialog;
  return 0;
}

CCellGrid::FindDialogHolder::~FindDialogHolder() {
  if (!dialog || !dialog->m_hWnd) return;
  dialog->m_fr.hwndOwner = 0;  // the grid is going: it takes no more requests
  dialog->DestroyWindow();
}

int CCellGrid::FindDialog() { return OpenFindDialog(TRUE); }
int CCellGrid::ReplaceDialog() { return OpenFindDialog(FALSE); }

LRESULT CCellGrid::OnFindReplaceMessage(WPARAM, LPARAM lparam) {
  CFindReplaceDialog* dialog = CFindReplaceDialog::GetNotifier(lparam);
  if (!findDialog_.dialog || dialog != findDialog_.dialog || !dialog->m_hWnd) return 0;
  if (dialog->IsTerminating()) {
    firstSearch_ = 0;
    findDialogOpen_ = 0;
    findDialog_.dialog = nullptr;
    return 1;
  }
  return RunFindRequest(dialog->GetFindString(), dialog->GetReplaceString(), dialog->m_fr.Flags);
}

int CCellGrid::RunFindRequest(const CString& findWhat, const CString& replaceWith, DWORD flags) {
  CGridDataSource* source = CurrentDataSource();
  if (!source) return 0;
  const int column = state_.currentColumn;
  int row = 0;
  int result = 0;
  if (firstSearch_) {
    firstSearch_ = 0;
    result = source->FindFirst(column, findWhat, row);
  } else {
    result = source->FindNext(column, findWhat, row);
  }
  if (result != 0) {
    win::ShowMessageBox(m_hWnd, "Item not found", "Not Found", MB_OK);
    return 0;
  }
  MoveToRow(row);
  if (flags & (FR_REPLACE | FR_REPLACEALL)) {
    SetCellText(column, row, replaceWith);
    RedrawCell(column, row);
  }
  if (flags & FR_REPLACEALL) {
    int next = 0;
    while (source->FindNext(column, findWhat, next) == 0) {
      row = next;
      SetCellText(column, row, replaceWith);
      RedrawCell(column, row);
    }
  }
  MoveToCell(state_.currentColumn, row);
  return 0;
}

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

int CCellGrid::CopyOrCut(int cut) {
  CString text;
  BuildSelectionText(&text);
  // The cells are cleared only once their texts are safely on the clipboard.
  const int result = PutClipboardText(text);
  if (result != 0) return result;
  if (cut) {
    int column = 0, row = 0;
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
  const std::size_t length = static_cast<std::size_t>(text.GetLength());
  HGLOBAL block = ::GlobalAlloc(GHND, length + 1);
  if (!block) {
    ::CloseClipboard();
    return 1;
  }
  std::memcpy(::GlobalLock(block), static_cast<const char*>(text), length + 1);
  ::GlobalUnlock(block);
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

int CCellGrid::PasteText(const CString& text) {
  const int startColumn = state_.currentColumn;
  const int startRow = state_.currentRow;
  int column = startColumn, row = startRow;
  int lastColumn = startColumn, lastRow = startRow;
  const int length = text.GetLength();
  int position = 0;
  while (true) {
    int end = position;
    while (end < length && text[end] != '\t' && text[end] != '\r' && text[end] != '\n') ++end;
    const CString field = text.Mid(position, end - position);
    CGridCell cell;
    GetCellRaw(column, row, &cell);
    cell.SetText(field);
    SetCell(column, row, &cell);
    if (!field.IsEmpty()) {
      lastColumn = std::max(lastColumn, column);
      lastRow = std::max(lastRow, row);
    }
    if (end >= length) break;
    if (text[end] == '\t') {
      ++column;
    } else {
      if (text[end] == '\r' && end + 1 < length && text[end + 1] == '\n') ++end;
      column = startColumn;
      ++row;
    }
    position = end + 1;
    // A break that ends the text opens no further row: its empty field would wipe a cell.
    if (position >= length && text[end] != '\t') break;
  }
  ClearSelection();
  SelectRange(startColumn, startRow, lastColumn, lastRow);
  area_.ChangeList().AddRange(startColumn, startRow, lastColumn, lastRow);
  InvalidateAll();
  return 0;
}

// The popup menu.

int CCellGrid::ClearPopupMenu() {
  while (popupMenu_.GetMenuItemCount() > 0 && popupMenu_.DeleteMenu(0, MF_BYPOSITION)) {
  }
  return 0;
}

int CCellGrid::AddPopupMenuItem(UINT commandId, const char* text) {
  if (!text || !*text) return popupMenu_.AppendMenu(MF_SEPARATOR, 0, nullptr) ? 0 : 1;
  return popupMenu_.AppendMenu(MF_STRING, commandId, text) ? 0 : 1;
}

int CCellGrid::AppendPopupMenuItem(UINT flags, UINT commandId, const char* text) {
  return popupMenu_.AppendMenu(flags, commandId, text) ? 0 : 1;
}

int CCellGrid::DeletePopupMenuItem(UINT commandId) { return popupMenu_.DeleteMenu(commandId, MF_BYCOMMAND) ? 0 : 1; }

// Column widths.

int CCellGrid::AutoFitColumns(int firstColumn, int lastColumn, int rows) {
  lastColumn = std::min(lastColumn, state_.columnCount - 1);
  if (lastColumn < firstColumn) return 1;
  const int lastRow = std::min(state_.topRow + rows, state_.rowCount - 1);
  CDC* dc = GetDC();
  for (int column = firstColumn; column <= lastColumn; ++column) {
    int widest = 0;
    for (int row = state_.topRow; dc && row <= lastRow; ++row) {
      CGridCell cell;
      GetCellRaw(column, row, &cell);
      SIZE size{0, 0};
      GetCellType(cell.GetCellType())->GetBestSize(dc, &size, &cell);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
    SetColumnWidth(column, widest + 6);
  }
  if (dc) ReleaseDC(dc);
  InvalidateAll();
  return 0;
}

int CCellGrid::FitColumnsToWidth(int firstColumn, int lastColumn) {
  if (firstColumn < 0 || lastColumn < firstColumn || lastColumn >= state_.columnCount) return 1;
  RECT client{};
  area_.GetClientRect(&client);
  const int width = client.right - client.left;
  int sum = 0;
  for (int column = firstColumn; column <= lastColumn; ++column) sum += state_.ColumnWidth(column);
  const float factor = sum ? static_cast<float>(width) / static_cast<float>(sum) : 0.0f;
  int used = 0;
  for (int column = firstColumn; column < lastColumn; ++column) {
    const int fitted = static_cast<int>(static_cast<float>(state_.ColumnWidth(column)) * factor);
    SetColumnWidth(column, fitted);
    used += fitted;
  }
  SetColumnWidth(lastColumn, width - used);
  return 0;
}
