/*
 * Connects the category, client and session lists so that a row change in one rebuilds the form's
 * current key and refills the list below it. The key comes from column 0 of each list's current
 * row. Much follow-up work is posted to the list itself as WM_USER with a code in wParam, so it
 * runs in WindowProc after the grid callback has returned. The lists share the owner's current key
 * and its ids of the focused and previously focused list. Finished name edits and check box clicks
 * are written to the database, and a failed write puts the stored or former value back into the
 * cell.
 */
#include "clients/cc_list.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "brunok/clients.h"
#include "common/grid/grid_edit.h"
#include "consumption/branded_switch.h"
#include "gui/system_metrics.h"
#include "gui_controls/control_messages.h"
#include "saveno/saveno.h"
#include "win/interaction.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

// Eight blanks for the number and four for the session let a key that names only a category or a
// client still carry every part.
constexpr const char* kBlankNumber = "        ";
constexpr const char* kBlankSession = "    ";
constexpr COLORREF kActiveHighlight = RGB(255, 0, 255);
constexpr int kCheckBoxType = 1;
constexpr int kCheckBoxStyle = 4096;
constexpr int kHeadingPressed = 4096;
constexpr int kHeadingRaised = 8192;
constexpr int kClickProcessed = -2;
constexpr int kMaxNameLength = 60;
// Lengths in the raw key text: 3 covers the type and the category, and the 8 characters of the
// number bring it to 11.
constexpr int kCategoryPrefix = 3;  // type and category
constexpr int kClientPrefix = 11;   // type, category and number

CFK MakeKey(char type, const char* category, const char* number, const char* session) {
  CFK key;
  key.SetParts(type, category, number, session);
  return key;
}

// Compares exactly length bytes and does not stop at a terminator, so both raw texts must be at
// least that long. With 3, two keys of one category match whatever their number and session.
bool SamePrefix(const CFK& a, const CFK& b, int length) { return std::memcmp(a.RawText(), b.RawText(), length) == 0; }

// Every row with a selected cell becomes selected as a whole.
void WidenToRows(CFormList* list) {
  // The rows are gathered first because SelectRow changes the very selection that
  // ForEachSelectedRow walks through.
  std::vector<int> rows;
  list->ForEachSelectedRow([&](int row, int) { rows.push_back(row); });
  for (int row : rows) list->SelectRow(row);
}

// Reduces a comparison result to -1, 0 or 1, so that the sort can reverse it by multiplying with
// the direction.
int Sign(int value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

// The part of a name from its last blank on (the blank included), so that names sort by their last word.
CString LastWord(const CString& text) {
  // "Neue Gruppe" yields " Gruppe"; a text without a blank comes back whole.
  const int blank = text.ReverseFind(' ');
  return blank < 0 ? text : text.Mid(blank);
}

}  // namespace

// The list starts with no rows. The owner is kept as a plain pointer and is not deleted with the
// list.
CCCList::CCCList(int list_id, ClientListOwner* owner, int column_count, int row_height)
    : CFormList(0, column_count, GetSysColor(COLOR_WINDOW)), list_id_(list_id), owner_(owner) {
  SetDefaultRowHeight(row_height);
}

CCCList::~CCCList() = default;

// Decides by list, column and mode, not by row. The session list's name sits in column 1 for plans
// and in column 2 for sessions, and the client list can be edited only in plan mode. A lock on a
// single category is a separate test, IsCurrentCategoryEditable, which callers make themselves.
int CCCList::IsEditableColumn(int column) {
  if (!owner_ || !owner_->IsCategoryEditable()) return 0;
  const int plans = owner_->IsPlanMode();
  switch (list_id_) {
    case kCategoryListId:
      return column == 1;
    case kClientListId:
      return plans && column == 1;
    case kSessionListId:
      return column == (plans ? 1 : 2);
    default:
      return 0;
  }
}

CString CCCList::GetKeyText(int column, int row) { return GetCellText(column, row); }

// A cell's own type wins; when the cell cannot be read or has type -1, the column default counts.
// OnGridSetup sets the check box only as a column default, so looking at the cell alone would miss
// it.
int CCCList::EffectiveCellType(int column, int row) {
  CGridCell cell;
  if (GetCell(column, row, &cell) == 0 && cell.GetCellType() != -1) return cell.GetCellType();
  CGridCell column_default;
  GetColumnDefault(column, &column_default);
  return column_default.GetCellType();
}

// The number is used only for check boxes in the last column; everywhere else the text is stored
// and the number ignored. Row -1 is the heading, which takes text even above the check boxes.
void CCCList::SetCellValue(int column, int row, const char* text, double number) {
  if (column == GetColumnCount() - 1 && row != -1 && EffectiveCellType(column, row) == kCheckBoxType) {
    SetCellNumber(column, row, number);
    return;
  }
  SetCellText(column, row, text);
}

// Reads the current row, and gives an empty text when the list is missing or has no rows.
CString CCCList::RowPart(CCCList* list, int column) {
  if (!list || list->GetRowCount() <= 0) return CString();
  return list->GetKeyText(column, list->GetCurrentRow());
}

// Works down from category to client to session and stops at the first list without rows, leaving
// the remaining parts blank. With a category and a client but no sessions, the key has a blank
// session. Without an owner or a category the result is the 'b' key. The type follows the form's
// mode, not the type in the owner's current key.
CFK CCCList::GetCurrentKey() {
  if (!owner_) return CFK(nullptr, 'b');
  CCCList* categories = owner_->ListOf(kCategoryListId);
  CCCList* clients = owner_->ListOf(kClientListId);
  CCCList* sessions = owner_->ListOf(kSessionListId);
  const char type = owner_->IsPlanMode() ? 'F' : 'C';
  if (!categories || categories->GetRowCount() <= 0) return CFK(nullptr, 'b');
  const CString category = RowPart(categories, 0);
  if (!clients || clients->GetRowCount() <= 0) return MakeKey(type, category, kBlankNumber, kBlankSession);
  const CString number = RowPart(clients, 0);
  if (!sessions || sessions->GetRowCount() <= 0) return MakeKey(type, category, number, kBlankSession);
  return MakeKey(type, category, number, RowPart(sessions, 0));
}

// Marks this list as the active one by its highlight colour and records it as focused in the
// owner.
void CCCList::Activate(int hint_list) {
  if (owner_) {
    for (int id : {kCategoryListId, kSessionListId, kClientListId}) {
      CCCList* list = owner_->ListOf(id);
      if (!list || !list->m_hWnd) continue;
      const COLORREF color = list == this ? kActiveHighlight : GetSysColor(COLOR_HIGHLIGHT);
      // The colour goes into every cell, so a row that becomes current later already has it. In
      // the other lists only the current row is redrawn.
      for (int row = 0; row < list->GetRowCount(); ++row)
        for (int column = 0; column < list->GetColumnCount(); ++column)
          list->SetCellHighlightBackColor(column, row, color);
      if (list == this) {
        for (int row = 0; row < list->GetRowCount(); ++row) list->RedrawRow(row);
      } else if (list->GetRowCount() > 0) {
        list->RedrawRow(list->GetCurrentRow());
      }
    }
    // The old focus must be saved before it is overwritten. If this list was already focused, both
    // ids end up equal and WidenPreviousSelection then does nothing.
    owner_->previous_focused_list_ = owner_->focused_list_;
    owner_->focused_list_ = list_id_;
  }
  // With a hint of -1 the message carries a zero lParam, which the handler ignores.
  CCCList* hint = owner_ && hint_list != -1 ? owner_->ListOf(hint_list) : nullptr;
  PostMessage(WM_USER, KM_LIST_WIDEN_SELECTION, reinterpret_cast<LPARAM>(hint));
}

// The message goes to this list's window but carries the previous list's pointer, and that list is
// the one widened. Callers run this before they post KM_LIST_ACTIVATE, because Activate overwrites
// the previous id used here.
void CCCList::WidenPreviousSelection() {
  if (!owner_ || owner_->previous_focused_list_ == list_id_) return;
  if (CCCList* previous = owner_->ListOf(owner_->previous_focused_list_))
    PostMessage(WM_USER, KM_LIST_WIDEN_SELECTION, reinterpret_cast<LPARAM>(previous));
}

// Opens the client data only from the name column of the session list, which is 2 for type 'C' and
// 1 for type 'F'. It returns 1 when it handled the click and 0 otherwise.
int CCCList::OnEditDoubleClick(UINT, int, int) {
  if (list_id_ != kSessionListId || !owner_ || GetRowCount() <= 0) return 0;
  const char type = owner_->CurrentKey().GetTypeChar();
  const int column = GetCurrentColumn();
  if (!((column == 2 && type == 'C') || (column == 1 && type == 'F'))) return 0;
  owner_->OpenClientData(GetCurrentKey());
  return 1;
}

// Only the session list has check boxes. Setting them as the default of the last column covers its
// rows without touching single cells.
void CCCList::OnGridSetup() {
  CFormList::OnGridSetup();
  if (list_id_ != kSessionListId) return;
  CGridCell cell;
  const int last = GetColumnCount() - 1;
  GetColumnDefault(last, &cell);
  cell.SetCellType(kCheckBoxType);
  cell.SetTypeStyle(kCheckBoxStyle);
  SetColumnDefault(last, &cell);
}

// Moves the form's key to the new row and refills what depends on it. Row changes are ignored
// while the form initialises, since filling a list would otherwise start further fills.
void CCCList::OnRowChanged(int old_row, int new_row) {
  if (old_row == new_row || !owner_ || owner_->IsInitialising()) return;
  // Leaving the row leaves the client the branded line's switch prepared last.
  SwitchToClient(CFK(nullptr, 'b'));
  WidenPreviousSelection();
  PostMessage(WM_USER, KM_LIST_ACTIVATE, 0);
  select_all_state_ = 0;
  // This is a reference to the form's own key, so the assignments below take effect before the
  // fill methods run. The type is copied first because it goes into each new key.
  CFK& key = owner_->CurrentKey();
  const char type = key.GetTypeChar();
  switch (list_id_) {
    case kCategoryListId: {
      const CFK wanted = MakeKey(type, GetKeyText(0, new_row), kBlankNumber, kBlankSession);
      key = wanted;
      owner_->FillClientList();
      // Filling the client list can move the current key further down. A key still inside the
      // wanted category is kept with its number and session; one that left the category is set
      // back to the category alone.
      if (!SamePrefix(owner_->CurrentKey(), wanted, kCategoryPrefix)) owner_->CurrentKey() = wanted;
      owner_->UpdateCategoryLock();
      break;
    }
    case kSessionListId:
      // No list depends on the session, so only the key and the counts change.
      key = MakeKey(type, RowPart(owner_->ListOf(kCategoryListId), 0), RowPart(owner_->ListOf(kClientListId), 0),
                    GetKeyText(0, new_row));
      owner_->ShowCounts();
      break;
    case kClientListId: {
      const CFK wanted =
          MakeKey(type, RowPart(owner_->ListOf(kCategoryListId), 0), GetKeyText(0, new_row), kBlankSession);
      key = wanted;
      owner_->FillSessionList();
      // The same check one level lower: 11 characters must agree, so a session chosen by the fill
      // survives only if it belongs to this client.
      if (!SamePrefix(owner_->CurrentKey(), wanted, kClientPrefix)) owner_->CurrentKey() = wanted;
      break;
    }
    default:
      break;
  }
  PostMessage(WM_USER, KM_LIST_ROW_CHANGED, list_id_);
}

// Stores the check box of the session list's last column as soon as the grid has processed the
// click, then activates the list as any other click does.
void CCCList::OnCellClick(int column, int row, int down, RECT*, POINT*, int type_result) {
  if (column == GetColumnCount() - 1 && down && EffectiveCellType(column, row) == kCheckBoxType &&
      type_result == kClickProcessed && owner_) {
    CGridCell cell;
    GetCell(column, row, &cell);
    ClientDataRecord record;
    // The grid has already switched the box, so the cell's number is the new state to be stored.
    record.Session21 = cell.GetNumber() != 0 ? 1 : 0;
    record.Session21Changed = 1;
    const CFK key = owner_->CurrentKey();
    if (!BrunokClientPutData(&key, &record, 2)) {
      KAMsgInfo("Hinweis", "Die Markierung der Sitzung konnte nicht gespeichert werden.");
      // The write failed, so the box goes back to the opposite of what was tried: 1 becomes 0
      // again.
      SetCellNumber(column, row, record.Session21 ? 0 : 1);
      RedrawCell(column, row);
    }
  }
  WidenPreviousSelection();
  PostMessage(WM_USER, KM_LIST_ACTIVATE, 0);
}

void CCCList::OnCellRightClick(int, int, int, RECT*, POINT*, int) {
  WidenPreviousSelection();
  PostMessage(WM_USER, KM_LIST_ACTIVATE, 0);
}

// Column 0 leads to the operations on a code or number, the other columns to editing or to the
// client data. Headings (row below 0) and empty lists are ignored.
void CCCList::OnCellDoubleClick(int column, int row, RECT*, POINT*, int type_result) {
  if (GetRowCount() <= 0 || !owner_ || row < 0) return;
  if (column != 0) {
    const bool editable =
        IsEditableColumn(column) && (list_id_ != kCategoryListId || column != 1 || IsCurrentCategoryEditable());
    if (editable) {
      ClearSelection();
      StartEdit();
      return;
    }
    if (list_id_ == kSessionListId) {
      owner_->OpenClientData(GetCurrentKey());
    } else if (list_id_ == kClientListId && !owner_->IsPlanMode()) {
      // Without a session GetCurrentKey would return a blank session part, so the client data
      // opens only when the client has at least one.
      CCCList* sessions = owner_->ListOf(kSessionListId);
      if (sessions && sessions->GetRowCount() > 0) owner_->OpenClientData(GetCurrentKey());
    }
    return;
  }
  if (type_result == kClickProcessed && EffectiveCellType(column, row) == kCheckBoxType) return;
  switch (list_id_) {
    case kCategoryListId:
      if (owner_->IsCategoryEditable()) owner_->ChangeCategoryCode();
      break;
    case kClientListId:
      if (owner_->IsCategoryEditable()) owner_->RenumberClient();
      break;
    case kSessionListId:
      owner_->OpenClientData(GetCurrentKey());
      break;
    default:
      break;
  }
}

// Called for press and release. The press only draws the heading as pushed in; the sort is posted
// on release.
void CCCList::OnTopHeadingClick(int column, int down) {
  SetCellBorderStyle(column, -1, down ? kHeadingPressed : kHeadingRaised);
  RedrawCell(column, -1);
  pressed_heading_ = down ? column : -1;
  SetFocus();
  PostMessage(WM_USER, KM_LIST_ACTIVATE, 0);
  if (down) return;
  MoveToCell(column, GetCurrentRow());
  // The column travels in the high word of lParam, where the KM_LIST_SORT handler reads it with
  // HIWORD.
  PostMessage(WM_USER, KM_LIST_SORT, MAKELPARAM(0, column));
}

// The form sees the key first; zero from HandleKey means the grid must not get it.
void CCCList::OnGridKeyDown(UINT* key, int type_result) {
  if (owner_ && !owner_->HandleKey(key, 0)) return;
  CFormList::OnGridKeyDown(key, type_result);
}

// Typing starts an edit in the name column, wherever the current cell was in the row.
void CCCList::OnGridChar(UINT* character, int) {
  if (!owner_ || !owner_->IsCategoryEditable()) return;
  const int editable_column = list_id_ == kSessionListId && !owner_->IsPlanMode() ? 2 : 1;
  if (GetCurrentColumn() != editable_column) MoveToColumn(editable_column);
  // Characters below the blank (32), such as Enter with 13, do not start an edit.
  if (!IsEditableColumn(GetCurrentColumn()) || *character < ' ') return;
  if (list_id_ == kCategoryListId && !IsCurrentCategoryEditable()) return;
  StartEditWithKey(*character);
}

int CCCList::OnEditEndKey(UINT key) { return list_id_ == kSessionListId && key == 13 ? 0 : 1; }

// Refuses the edit with 0 when the categories are locked or the column has no editable name; in
// the latter case the current cell moves to column 1.
int CCCList::OnBeginEdit(int column, int row, CWnd* editor) {
  if (!owner_ || !owner_->IsCategoryEditable()) return 0;
  if (!IsEditableColumn(column)) {
    MoveToCell(1, row);
    return 0;
  }
  SelectRow(row);
  const int result = CFormList::OnBeginEdit(column, row, editor);
  if (editor) {
    // Remembered only until the posted KM_LIST_EDITOR_OPENED arrives, which places the caret and
    // clears the pointer.
    open_editor_ = editor;
    owner_->InstallEditKeys(editor);
    // Every editable column is a name: a paste passes no typed character, so the edit keeps the length.
    if (auto* grid_editor = dynamic_cast<CGridEditor*>(editor)) grid_editor->LimitText(kMaxNameLength);
    PostMessage(WM_USER, KM_LIST_EDITOR_OPENED, 0);
  }
  return result;
}

// In name columns an underscore becomes a blank, and at 60 characters further input is refused.
// Backspace (8) still passes, or a full name could not be shortened with it.
int CCCList::OnEditInput(int column, int row, CWnd* editor, UINT* character) {
  const bool plans = owner_ && owner_->CurrentKey().GetTypeChar() == 'F';
  const bool name_column =
      (column == 1 && (list_id_ != kClientListId || plans)) || (column == 2 && list_id_ == kSessionListId && !plans);
  if (name_column && editor) {
    if (*character == '_') *character = ' ';
    CString text;
    editor->GetWindowText(text);
    if (*character != 8 && text.GetLength() >= kMaxNameLength) return 0;
  }
  return CFormList::OnEditInput(column, row, editor, character);
}

void CCCList::OnEditCancel() {}

// Reads the field that OnEditFinish writes for the same list and column. The text is empty when
// the record cannot be read.
CString CCCList::StoredName(const CFK& key, int column) {
  ClientDataRecord record;
  if (!BrunokClientGetData(&key, &record)) return CString();
  if (list_id_ == kClientListId) return record.PlanFolder;
  return column == 1 ? record.PlanName : record.Title;
}

// Writes the edited name to the record behind the row. It returns 1 even after a failed write,
// because the editor has then been set back to the stored name; only a category rename reports its
// failure as 0.
int CCCList::OnEditFinish(int column, int row, CWnd* editor) {
  if (!editor || !owner_) return 0;
  CString text;
  editor->GetWindowText(text);
  const CFK current = owner_->CurrentKey();
  const bool plans = owner_->IsPlanMode() != 0;
  ClientDataRecord record;
  CFK key = current;
  LONG mode = 0;
  switch (list_id_) {
    case kCategoryListId: {
      const CFK category = MakeKey(current.GetTypeChar(), RowPart(this, 0), kBlankNumber, kBlankSession);
      return owner_->RenameCategory(category, text) ? 1 : 0;
    }
    case kSessionListId:
      if (plans && column == 1) {
        record.PlanName = text;
        record.PlanNameChanged = 1;
      } else if (!plans && column == 2) {
        record.Title = text;
        record.TitleChanged = 1;
      } else {
        return 1;
      }
      mode = 2;
      break;
    case kClientListId:
      if (!plans) return 1;
      // A group's name is the one the client list shows.
      record.PlanFolder = text;
      record.PlanFolderChanged = 1;
      // A group's name belongs to the number and not to one plan, so the key gets a blank session
      // and the write uses mode 1 instead of 2.
      key = MakeKey(current.GetTypeChar(), RowPart(owner_->ListOf(kCategoryListId), 0), GetKeyText(0, row),
                    kBlankSession);
      mode = 1;
      break;
    default:
      return 0;
  }
  if (BrunokClientPutData(&key, &record, mode)) return 1;
  // The cell shows what the database holds, not a text that was never stored.
  KAMsgInfo("Hinweis", CString("Der Name konnte nicht gespeichert werden:\n\n") + text);
  editor->SetWindowText(StoredName(key, column));
  return 1;
}

// The largest value, 6, equals the size of sort_ascending_, so a column below this limit is a
// valid index there. Raising it means enlarging that array too.
int CCCList::SortableColumns() const {
  switch (list_id_) {
    case kCategoryListId:
    case kClientListId:
      return 2;
    case kSessionListId:
      return 6;
    default:
      return 0;
  }
}

// Compares in ascending order and multiplies by s, which is -1 for a descending sort.
int CCCList::OnSortCompare(const CGridCell* first, const CGridCell* second) {
  const int s = sort_column_ >= 0 && sort_column_ < 6 && sort_ascending_[sort_column_] ? 1 : -1;
  if (sort_column_ < 0 || sort_column_ >= SortableColumns()) {
    CString text;
    text.Format("Sortierfehler!\n\nID: %d\nCategory: %d\nClient: %d\nSession:  %d", list_id_, kCategoryListId,
                kClientListId, kSessionListId);
    win::ShowMessageBox(m_hWnd, text, "", MB_OK);
    return 0;
  }
  // These two columns are compared as numbers: 9 comes before 10, while as text "10" would come
  // first.
  if (list_id_ == kSessionListId && (sort_column_ == 4 || sort_column_ == 5)) {
    if (!first || !second) return s;
    const int a = std::atoi(first->GetText());
    const int b = std::atoi(second->GetText());
    return a > b ? s : a < b ? -s : 0;
  }
  if (list_id_ == kClientListId && sort_column_ == 1 && first && second) {
    // Works on copies, so the cells keep their full names while only the last words are compared.
    CGridCell a(*first), b(*second);
    a.SetText(LastWord(first->GetText()));
    b.SetText(LastWord(second->GetText()));
    return Sign(CGridMemDataSource::CompareCellTexts(&a, &b)) * s;
  }
  return Sign(CGridMemDataSource::CompareCellTexts(first, second)) * s;
}

// Sorts by the column, reversing its direction on each call, and then brings back the selection
// and the current row.
void CCCList::SortBy(int column) {
  if (GetRowCount() <= 0) return;
  sorting_ = 1;
  // The sort changes row numbers, so the current row is remembered by its column 0 text for
  // RestoreCurrentRow.
  current_row_text_ = GetKeyText(0, GetCurrentRow());
  for (int c = 0; c < GetColumnCount() && heading_texts_; ++c)
    SetCellText(c, -1, heading_texts_[c] ? heading_texts_[c] : "");
  CPointerArray keys;
  const bool sorted = column >= 0 && column < SortableColumns();
  if (sorted) {
    sort_column_ = column;
    // The flip comes before the sort. Column 0 starts at 1, so its first sort is descending; the
    // other columns start at 0 and first sort ascending.
    sort_ascending_[column] = !sort_ascending_[column];
    if (owner_) owner_->CollectSelection(keys);
    SetSortMarker(sort_ascending_[column], column);
    // The date setting surrounds the sort alone and is taken back right after it. The default
    // date_column_ of -2 never matches a sortable column.
    if (column == date_column_) SavenoSetDateSer(column, this);
    SortByColumn(column);
    if (column == date_column_) SavenoResetDateSer(column, this);
    ClearSelection();
  }
  // Only the category list gets its whole selection back, matched by category code. The last key's
  // row becomes the current one.
  if (list_id_ == kCategoryListId && keys.GetSize() > 0) {
    for (int i = 0; i < keys.GetSize(); ++i) {
      const CFK* key = static_cast<const CFK*>(keys[i]);
      for (int row = 0; row < GetRowCount(); ++row) {
        if (GetKeyText(0, row) != key->GetProvider()) continue;
        if (i == keys.GetSize() - 1) MoveToRow(row);
        SelectRow(row);
      }
    }
  }
  SetFocus();
  PostMessage(WM_USER, KM_LIST_ACTIVATE, 0);
  if (sorted) InvalidateAll();
  // Posted after KM_LIST_ACTIVATE, so the row is restored once the list has been activated.
  PostMessage(WM_USER, KM_LIST_RESTORE_ROW, 0);
  sorting_ = 0;
  // CollectSelection hands over copies, so they are freed here, after their last use above.
  for (int i = 0; i < keys.GetSize(); ++i) delete static_cast<CFK*>(keys[i]);
}

// The first row with the remembered text wins; if none has it, the current row and selection stay
// as they are.
void CCCList::RestoreCurrentRow() {
  for (int row = 0; row < GetRowCount(); ++row) {
    if (GetKeyText(0, row) != current_row_text_) continue;
    MoveToRow(row);
    SelectRow(row);
    return;
  }
}

// Records the focus at once, and only on a real change, so the previous id is not overwritten with
// this list's own.
void CCCList::OnSetFocus(HWND old_focus) {
  CFormList::OnSetFocus(old_focus);
  if (owner_ && owner_->focused_list_ != list_id_) {
    owner_->previous_focused_list_ = owner_->focused_list_;
    owner_->focused_list_ = list_id_;
  }
  PostMessage(WM_USER, KM_LIST_ACTIVATE, 0);
}

// Handles the codes the lists post to themselves; any other message or code goes to the base
// class.
LRESULT CCCList::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_USER) return CFormList::WindowProc(message, wparam, lparam);
  switch (wparam) {
    case KM_LIST_EDITOR_OPENED:
      if (open_editor_ && open_editor_->m_hWnd) {
        CString text;
        open_editor_->GetWindowText(text);
        const bool plans = owner_ && owner_->IsPlanMode();
        const char* placeholder = nullptr;
        if (list_id_ == kCategoryListId)
          placeholder = plans ? "<Neue Kategorie f\xFCr Pl\xE4ne>" : "<Neue Kategorie f\xFCr Klienten>";
        else if (plans && list_id_ == kSessionListId)
          placeholder = "<Neuer Plan>";
        else if (plans && list_id_ == kClientListId)
          placeholder = "<Neue Gruppe f\xFCr Pl\xE4ne>";
        // A placeholder name is left as the editor shows it. For any other text the caret is moved
        // to the end, since a position of 0xFFFF lies beyond the 60 characters allowed.
        if (!placeholder || text != placeholder) {
          open_editor_->SendMessage(EM_SETSEL, 0xFFFF, 0xFFFF);
          open_editor_->SendMessage(EM_SCROLLCARET, 0, 0);
        }
      }
      open_editor_ = nullptr;
      return 0;
    case KM_LIST_ROW_CHANGED:
      if (owner_) {
        if (owner_->focused_list_ != list_id_) {
          owner_->previous_focused_list_ = owner_->focused_list_;
          owner_->focused_list_ = list_id_;
        }
        owner_->UpdateCategoryLock();
      }
      return 0;
    case KM_LIST_SORT:
      SortBy(HIWORD(lparam));
      return 0;
    case KM_LIST_ACTIVATE:
      Activate(-1);
      return 0;
    case KM_LIST_WIDEN_SELECTION:
      // Activate(-1) posts a zero here. Otherwise lParam is a plain list pointer, so that list
      // must still exist when the message arrives.
      if (!lparam) return 0;
      if (owner_) owner_->UpdateExportCaption();
      WidenToRows(reinterpret_cast<CFormList*>(lparam));
      return 0;
    case KM_LIST_RESTORE_ROW:
      RestoreCurrentRow();
      return 0;
    default:
      return CFormList::WindowProc(message, wparam, lparam);
  }
}
