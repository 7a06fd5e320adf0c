// The food extension form's four lists: reports of focus and clicks, keys to the form, double clicks,
// sorting by heading, and the in-place editing of category names, food names and portions.

#include <cstdlib>
#include <cstring>
#include <string>

#include "brunok/own_foods.h"
#include "brunok/recipes.h"
#include "common/grid/grid_data_source.h"
#include "common/grid/grid_edit.h"
#include "common/text/string_helpers.h"
#include "extensions/extension_form.h"
#include "extensions/extension_parts.h"
#include "gui/system_metrics.h"
#include "lists/category_list.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr int kHeadingPressed = 4096;
constexpr int kHeadingRaised = 8192;
// Kept in two places: OnEditInput stops typed characters, LimitText in OnBeginEdit stops pasted
// text.
constexpr int kMaxNameLength = 60;
// A list's codes to itself: an editor was made; re-sort by the column in lParam's high word; show the
// amounts again in the current mode.
constexpr WPARAM KM_EXT_EDIT_STARTED = 1;
constexpr WPARAM KM_EXT_SORT = 5;
constexpr WPARAM KM_EXT_SHOW_MODE = 112;

int Sign(int value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

// The key arrives by value, so when OnListKey zeroes it only this copy changes; the editor learns
// the outcome from the return value alone.
int CategoryEditorKey(UINT key, UINT flags, int key_up) {
  return MyTExtAEditControl(&key, 1, static_cast<LONG>(flags), key_up);
}
int FoodEditorKey(UINT key, UINT flags, int key_up) {
  return MyTExtPEditControl(&key, 1, static_cast<LONG>(flags), key_up);
}

// Null for a null pointer or a window of another class, so callers must test the result.
CGridEditor* GridEditor(CWnd* editor) { return dynamic_cast<CGridEditor*>(editor); }

}  // namespace

namespace ext_form {

char DecimalChar() {
  const char c = static_cast<char>(KTGetIniDecimalChar() & 0xFF);
  return c ? c : ',';
}

// Turns the first separator into the point atof expects: "9,5" is read as 9.5. Text that does not
// begin with a number gives 0, which OnEditFinish relies on to refuse an empty portion.
double ReadNumber(const CString& text) {
  std::string s = text.c_str();
  const char decimal = DecimalChar();
  for (char& c : s)
    if (c == decimal || c == ',') {
      c = '.';
      break;
    }
  return std::atof(s.c_str());
}

// The way back from ReadNumber: with a configured comma, 9.5 is shown as "9,5".
CString NumberText(double value) {
  CString text = DoubleToString(value);
  TrimNumberText(text);
  std::string shown = text.c_str();
  for (char& c : shown)
    if (c == '.' || c == ',') c = DecimalChar();
  return shown.c_str();
}

CString Decimal(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}

// Right-aligns the key text in seven characters: "123" becomes four blanks and 123, and longer
// text keeps its first seven. A category that is not two characters long becomes two blanks. An
// empty key text leaves seven blanks, the form OnEditFinish uses for a category.
CFK FoodKey(const CString& category, const CString& key_text) {
  char text[8];
  std::memset(text, ' ', 7);
  text[7] = 0;
  const CString tail = key_text.GetLength() > 7 ? key_text.Left(7) : key_text;
  std::memcpy(text + 7 - tail.GetLength(), tail.c_str(), tail.GetLength());
  CFK key;
  key.SetParts('X', category.GetLength() == 2 ? category : CString("  "), text, "    ");
  return key;
}

// Returns the seven characters with their leading blanks kept. The type letters are
// case-sensitive, and a type not listed gives an empty text.
CString KeyText(const CFK& key) {
  switch (key.GetTypeChar()) {
    case '?':
    case 'B':
    case 'R':
    case 'U':
    case 'X':
    case 'b':
      return CString(key.RawText() + 8, 7);
    default:
      return CString();
  }
}

}  // namespace ext_form

// A null text counts as empty and so as 0. Different texts of one number, such as "10" and "10,0",
// compare equal.
int ComparePortionTexts(const char* a, const char* b) {
  const double x = ext_form::ReadNumber(a ? a : "");
  const double y = ext_form::ReadNumber(b ? b : "");
  return x > y ? 1 : x < y ? -1 : 0;
}

CExtList::CExtList(int list_id, CExtDlg* form, int column_count)
    : CManagementList(list_id, column_count), form_(form) {}

CExtList::~CExtList() = default;

// ---- Records ----

std::optional<NutrientRowRecord> CExtList::Record(int row) {
  CGridCell cell;
  if (row < 0 || row >= GetRowCount() || GetCellRaw(0, row, &cell) != 0) return std::nullopt;
  // The block's size is its only mark of type: a cell without a record, or with the smaller
  // FoodRowRecord, is turned away here before the copy.
  if (cell.GetExtraDataSize() != static_cast<int>(sizeof(NutrientRowRecord))) return std::nullopt;
  NutrientRowRecord record;
  std::memcpy(&record, cell.GetExtraData(), sizeof record);
  return record;
}

// Code and amount are cut to 4 and 14 characters; the zeroed arrays then always keep a terminator.
// The whole cell is read, its block replaced and the cell written back, so its text survives.
void CExtList::SetRecord(int row, const CString& code, LONG sort, const CString& amount) {
  if (row < 0 || row >= GetRowCount()) return;
  NutrientRowRecord record;
  std::strncpy(record.code, code.c_str(), sizeof record.code - 1);
  record.sort = sort;
  std::strncpy(record.amount, amount.c_str(), sizeof record.amount - 1);
  CGridCell cell;
  GetCellRaw(0, row, &cell);
  cell.FreeExtraData();
  if (void* block = cell.AllocExtraData(sizeof record)) std::memcpy(block, &record, sizeof record);
  SetCell(0, row, &cell);
}

// Binary search, so the rows must be in ascending order of sort number. With 10, 20, 30 and a
// record of 20 it tests row 1 (not below), then row 0 (below), and returns 1. Equal numbers give
// the first of them, an empty list gives 0, and a row without a record counts as not below.
int CExtList::FindSortRow(const NutrientRowRecord& record) {
  int low = 0, high = GetRowCount();
  while (low < high) {
    const int middle = (low + high) / 2;
    const std::optional<NutrientRowRecord> at = Record(middle);
    if (at && at->sort < record.sort)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

// 0 may mean a food without nutrients, a row out of range or a cell without a food record; the
// caller cannot tell them apart.
LONG CExtList::GetNutrientCount(int row) {
  CGridCell cell;
  if (row < 0 || row >= GetRowCount() || GetCellRaw(0, row, &cell) != 0) return 0;
  if (cell.GetExtraDataSize() != static_cast<int>(sizeof(FoodRowRecord))) return 0;
  FoodRowRecord record;
  std::memcpy(&record, cell.GetExtraData(), sizeof record);
  return record.count;
}

void CExtList::SetNutrientCount(int row, LONG count) {
  if (row < 0 || row >= GetRowCount()) return;
  FoodRowRecord record;
  record.count = count;
  CGridCell cell;
  GetCellRaw(0, row, &cell);
  cell.FreeExtraData();
  if (void* block = cell.AllocExtraData(sizeof record)) std::memcpy(block, &record, sizeof record);
  SetCell(0, row, &cell);
}

double CExtList::GetCellNumber(int column, int row) { return ext_form::ReadNumber(GetCellText(column, row)); }

// The food rows hold only the key text, so the category comes from the current row of the category
// list. Keys, names and counts are appended in the same row order, so equal indexes belong
// together if the arrays start out equally long. The keys and names are created with new and not
// freed here.
int CExtList::GetSelectedFoods(CPointerArray& keys, CPointerArray* names, std::vector<LONG>* counts) {
  const CString category = form_ ? form_->GetCategoryCode(form_->Categories()->GetCurrentRow()) : CString("A0");
  // The array may already hold keys, so the check below compares its growth with the rows met, not
  // its size.
  const int before = keys.GetSize();
  const int rows = ForEachSelectedRow([&](int row, int) {
    keys.Add(new CFK(ext_form::FoodKey(category, GetCellText(0, row))));
    if (names) names->Add(new CString(GetCellText(1, row)));
    if (counts) counts->push_back(GetNutrientCount(row));
  });
  if (keys.GetSize() - before != rows) {
    const CString text =
        CString("Fehler MultiSelect: ") + ext_form::Decimal(keys.GetSize() - before) + " != " + ext_form::Decimal(rows);
    win::ShowMessageBox(m_hWnd, text.c_str(), "", MB_OK);
  }
  return rows;
}

// ---- Focus, clicks and keys ----

void CExtList::BecomeActive() {
  if (!form_) return;
  form_->m_iActiveList = list_id_;
  // The active id is set at once, but buttons and frame follow by a posted message, after the
  // focus change or click in progress has finished.
  PostMessage(WM_USER, KM_EXT_LIST_ACTIVE, 0);
}

// Switches the button set immediately on a click; the message posted by BecomeActive sets it once
// more and also marks the active list.
void CExtList::Report() {
  if (!form_) return;
  if (list_id_ == kExtNutrientListId)
    form_->ShowAmountButtons();
  else if (list_id_ == kExtAvailableListId)
    form_->ShowInsertButtons();
  else
    form_->ShowFoodButtons();
  BecomeActive();
}

void CExtList::OnSetFocus(HWND old_focus) {
  CFormList::OnSetFocus(old_focus);
  BecomeActive();
}

void CExtList::OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) {
  CFormList::OnCellClick(column, row, down, rect, point, type_result);
  if (down) Report();
}

void CExtList::OnCellRightClick(int, int, int down, RECT*, POINT*, int) {
  if (down) Report();
}

void CExtList::OnCellDoubleClick(int column, int row, RECT*, POINT*, int) {
  // The row test drops double clicks on a heading (row -1) or outside the rows.
  if (!form_ || row < 0 || row >= GetRowCount()) return;
  switch (list_id_) {
    case kExtCategoryListId:
      if (!form_->m_bCanEdit) return;
      if (column == 1 && IsCurrentCategoryEditable()) {
        // With the old selection gone, OnBeginEdit selects the edited row, which is then the only
        // one selected.
        ClearSelection();
        StartEdit();
      } else if (column == 0) {
        form_->RunButton(IDC_EXT_CHANGE_CATEGORY);
      }
      return;
    case kExtFoodListId:
      if (column == 0) {
        if (form_->m_bCanEdit) form_->RunButton(IDC_EXT_CHANGE_KEY);
      } else if (form_->MayEditCategory()) {
        ClearSelection();
        StartEdit();
      }
      return;
    case kExtNutrientListId:
      if (form_->MayEditCategory()) form_->RunButton(IDC_EXT_CHANGE_AMOUNT);
      return;
    case kExtAvailableListId:
      if (column == 0 && form_->MayEditCategory()) form_->RunButton(IDC_EXT_INSERT_NUTRIENT);
      return;
    default:
      return;
  }
}

void CExtList::OnGridKeyDown(UINT* key, int type_result) {
  if (form_) {
    int out = 0;
    if (!form_->OnListKey(key, &out, 0)) return;
  }
  CFormList::OnGridKeyDown(key, type_result);
}

// Typing opens the editor with the typed character as its first input. From the key column of the
// foods the cursor first jumps to the name. The portion column starts only on a digit: '5' opens
// the editor there, 'k' or a comma does not.
void CExtList::OnGridChar(UINT* character, int) {
  if (!form_ || !character) return;
  if (list_id_ == kExtCategoryListId) {
    if (!form_->m_bCanEdit || !IsCurrentCategoryEditable()) return;
    if (GetCurrentColumn() != 1) MoveToColumn(1);
    if (*character >= ' ') StartEditWithKey(*character);
  } else if (list_id_ == kExtFoodListId) {
    if (!form_->MayEditCategory()) return;
    if (GetCurrentColumn() == 0) MoveToColumn(1);
    const bool printable = *character >= ' ';
    if ((GetCurrentColumn() == 1 && printable) || (GetCurrentColumn() == 2 && *character >= '0' && *character <= '9'))
      StartEditWithKey(*character);
  }
}

// ---- Editing ----

int CExtList::OnEditEndKey(UINT key) { return list_id_ == kExtCategoryListId && key == VK_RETURN ? 0 : 1; }

// Returning 0 refuses the edit. Editing rights are tested here again because an edit can be
// started by more than one path.
int CExtList::OnBeginEdit(int column, int row, CWnd* editor) {
  if (!form_) return 0;
  const bool categories = list_id_ == kExtCategoryListId;
  if (categories ? !form_->m_bCanEdit : list_id_ != kExtFoodListId || !form_->MayEditCategory()) return 0;
  // Category names in column 1; food names in 1 and portions in 2.
  if (column != 1 && (categories || column != 2)) {
    // A column that cannot be edited moves the cursor to one that can, without opening an editor
    // there.
    MoveToCell(categories ? 1 : 2, row);
    return 0;
  }
  SelectRow(row);
  const int result = CFormList::OnBeginEdit(column, row, editor);
  // Held only until the message posted below is handled, which places the caret and clears the
  // pointer.
  active_edit_ = editor;
  if (CGridEditor* grid_editor = GridEditor(editor)) {
    grid_editor->SetKeyHook(categories ? CategoryEditorKey : FoodEditorKey);
    // A pasted name passes no typed character: the edit itself keeps it to the names' length.
    if (column == 1) grid_editor->LimitText(kMaxNameLength);
  }
  // Kept so that OnEditFinish can put the old portion back when the new one is refused.
  if (column == 2) edit_start_portion_ = GetCellNumber(2, row);
  PostMessage(WM_USER, KM_EXT_EDIT_STARTED, 0);
  return result;
}

// 1 lets the character through, 0 drops it; a character may also be replaced through the pointer,
// as the underscore in names is by a blank.
int CExtList::OnEditInput(int column, int row, CWnd* editor, UINT* character) {
  if (column == 1 && editor && character && (list_id_ == kExtCategoryListId || list_id_ == kExtFoodListId)) {
    if (*character == '_') *character = ' ';
    CString text;
    editor->GetWindowText(text);
    // 8 is the backspace, which must still work once the name has reached its full length.
    if (*character != 8 && text.GetLength() >= kMaxNameLength) return 0;
    return 1;
  }
  if (column == 2 && list_id_ == kExtFoodListId && character) {
    // Digits and one decimal character; the number is checked when the edit ends.
    const char c = static_cast<char>(*character);
    if (*character == 8 || (c >= '0' && c <= '9')) return 1;
    if (c == ext_form::DecimalChar() || c == '.' || c == ',') {
      CString text;
      if (editor) editor->GetWindowText(text);
      // A second separator of whatever kind is dropped: after "9,5" neither a point nor a comma is
      // accepted. The first is rewritten as the configured character.
      if (text.Find(',') >= 0 || text.Find('.') >= 0 || text.Find(ext_form::DecimalChar()) >= 0) return 0;
      *character = static_cast<UINT>(static_cast<unsigned char>(ext_form::DecimalChar()));
      return 1;
    }
    return 0;
  }
  return CFormList::OnEditInput(column, row, editor, character);
}

int CExtList::OnEditFinish(int column, int row, CWnd* editor) {
  if (!form_ || !editor) return 0;
  CString text;
  editor->GetWindowText(text);
  if (list_id_ == kExtCategoryListId) {
    const CFK key = ext_form::FoodKey(GetCellText(0, row), "");
    return BrunokRecipeChangeName(&key, &text) ? 1 : 0;
  }
  if (list_id_ != kExtFoodListId) return 0;
  // Built from the edited row, which need not be the current one.
  const CFK key = form_->GetFoodKey(row);
  if (column == 1) {
    const LONG stored = KLEditFoodName(&key, text.c_str());
    if (stored) form_->m_bDataChanged = 1;
    return stored ? 1 : 0;
  }
  if (column != 2) return 0;
  const double value = ext_form::ReadNumber(text);
  // Empty text and 0 both read as 0 and are refused, as is 0.05; 0.1 is the smallest portion
  // accepted.
  if (value < 0.1) {
    KAMsgStop("Fehler",
              "Portionsgr\xF6\xDF"
              "e darf nicht Null sein!");
    // The negative start value means that no portion was kept, and 0 is shown then. If the
    // editor's window no longer exists, the old text goes straight into the cell.
    const CString old = ext_form::NumberText(edit_start_portion_ < 0 ? 0 : edit_start_portion_);
    if (editor->GetSafeHwnd())
      editor->SetWindowText(old);
    else
      SetCellText(2, row, old);
    return 0;
  }
  const LONG stored = KLEditFoodPortion(&key, value);
  if (!stored) return 0;
  form_->m_bDataChanged = 1;
  // Reset only after a successful save; after a refusal the old portion is still there for the
  // next attempt.
  edit_start_portion_ = -1.0;
  editor->SetWindowText(ext_form::NumberText(value));
  form_->PostMessage(WM_USER, KM_EXT_PORTION_CHANGED, 0);
  return 1;
}

// ---- Sorting ----

void CExtList::OnTopHeadingClick(int column, int down) {
  if (!form_) return;
  // In the nutrient list, column 1's heading switches between amounts per 100 g and per portion
  // instead of sorting. The flag is flipped before the matching display is called.
  if (list_id_ == kExtNutrientListId) {
    if (down && column == 1) {
      form_->m_bPer100g = !form_->m_bPer100g;
      if (form_->m_bPer100g)
        form_->ShowPer100g();
      else
        form_->ShowPerPortion();
    }
    return;
  }
  if (list_id_ == kExtAvailableListId) {
    if (down) {
      SetFocus();
      Report();
    }
    return;
  }
  SetCellBorderStyle(column, -1, down ? kHeadingPressed : kHeadingRaised);
  RedrawCell(column, -1);
  SetFocus();
  form_->ShowFoodButtons();
  BecomeActive();
  // The press only draws the heading sunk and moves the focus; sorting waits for the release.
  if (down || column < 0 || column >= GetColumnCount()) return;
  MoveToCell(column, GetCurrentRow());
  // The column travels in the high word: column 2 is sent as 0x00020000, and the handler shifts it
  // back by 16.
  PostMessage(WM_USER, KM_EXT_SORT, MAKELPARAM(0, column));
}

void CExtList::SortRows(int column) {
  if (!form_ || column < 0 || column >= GetColumnCount() || column > 2) return;
  // While this is set OnRowChanged returns at once; otherwise the cursor moves below would reload
  // foods or nutrients.
  sorting_ = 1;
  // The plain heading texts are put back first, so the marker of the column sorted before does not
  // remain.
  for (int c = 0; c < GetColumnCount() && heading_texts_; ++c)
    SetCellText(c, -1, heading_texts_[c] ? heading_texts_[c] : "");
  // Each column remembers its own direction and flips it on every sort. Direction and column must
  // be set before SortByColumn, because OnSortCompare reads both.
  sort_ascending_[column] = !sort_ascending_[column];
  sort_column_ = column;
  // Rows change their numbers in the sort, so the current and selected ones are remembered by the
  // text of column 0 and looked up again afterwards.
  const CString current = GetRowCount() > 0 ? GetCellText(0, GetCurrentRow()) : CString();
  std::vector<CString> selected;
  ForEachSelectedRow([&](int row, int) { selected.push_back(GetCellText(0, row)); });
  SetSortMarker(sort_ascending_[column], column);
  CCellGrid::SortByColumn(column);
  ClearSelection();
  int row = -1;
  if (!current.IsEmpty() && FindFirstMatch(0, current, &row) == 0 && row >= 0) MoveToCell(GetCurrentColumn(), row);
  for (const CString& text : selected) {
    row = -1;
    if (FindFirstMatch(0, text, &row) == 0 && row >= 0) SelectRow(row);
  }
  SetFocus();
  BecomeActive();
  InvalidateAll();
  sorting_ = 0;
}

int CExtList::OnSortCompare(const CGridCell* first, const CGridCell* second) {
  const int columns = list_id_ == kExtFoodListId ? 3 : 2;
  if (sort_column_ < 0 || sort_column_ >= columns) {
    win::ShowMessageBox(m_hWnd, "Sortierfehler!", "", MB_OK);
    return 0;
  }
  // The factor turns the order round for a descending sort: portions 9,5 and 10 compare as -1, and
  // as 1 when descending.
  const int s = sort_ascending_[sort_column_] ? 1 : -1;
  if (!first || !second) return s;
  // Portions are numbers with the configured decimal character: 9,5 sorts after 9,2 and before 10.
  if (list_id_ == kExtFoodListId && sort_column_ == 2)
    return s * ComparePortionTexts(first->GetText(), second->GetText());
  return s * Sign(CGridMemDataSource::CompareCellTexts(first, second));
}

// ---- Rows ----

void CExtList::OnRowChanged(int old_row, int new_row) {
  // A move to the same row, to no row, or during a sort needs no reload.
  if (old_row == new_row || !form_ || new_row < 0 || sorting_) return;
  select_toggle_ = 0;
  switch (list_id_) {
    case kExtCategoryListId:
      // The foods are loaded first, so that the edit state and the counts are worked out for the
      // new category.
      form_->LoadCategoryFoods(0);
      form_->UpdateEditState();
      form_->ShowCounts();
      break;
    case kExtFoodListId:
      form_->ShowFoodButtons();
      form_->LoadNutrients(form_->GetFoodKey(new_row));
      form_->ShowCounts();
      form_->EnableControls();
      break;
    default:
      break;
  }
}

LRESULT CExtList::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The list's private codes all share WM_USER and are told apart by wparam; codes not known here
  // go on to the base class.
  if (message != WM_USER || !form_) return CFormList::WindowProc(message, wparam, lparam);
  switch (wparam) {
    case KM_EXT_LIST_ACTIVE:
      if (list_id_ == kExtNutrientListId)
        form_->ShowAmountButtons();
      else if (list_id_ == kExtAvailableListId)
        form_->ShowInsertButtons();
      else
        form_->ShowFoodButtons();
      form_->MarkActiveList();
      return 0;
    case KM_EXT_EDIT_STARTED:
      if (list_id_ == kExtFoodListId && active_edit_ && active_edit_->GetSafeHwnd()) {
        // Both positions lie beyond the longest name, so the selection is empty and the caret
        // stands at the end of the text.
        active_edit_->SendMessage(EM_SETSEL, 0xFFFF, 0xFFFF);
        active_edit_->SendMessage(EM_SCROLLCARET, 0, 0);
      }
      // Cleared for the category list too, so that a later message does not touch an editor that
      // has since been closed.
      active_edit_ = nullptr;
      return 0;
    case KM_EXT_SORT:
      // The cast to DWORD makes the shift unsigned, so the high word arrives without a copied sign
      // bit.
      SortRows(static_cast<int>(static_cast<DWORD>(lparam) >> 16));
      return 0;
    // Unlike the heading click, this shows the amounts again without changing the mode.
    case KM_EXT_SHOW_MODE:
      if (list_id_ == kExtNutrientListId) {
        if (form_->m_bPer100g)
          form_->ShowPer100g();
        else
          form_->ShowPerPortion();
      }
      return 0;
    default:
      return CFormList::WindowProc(message, wparam, lparam);
  }
}
