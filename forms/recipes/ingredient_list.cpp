/*
 * Runs the ingredient grid of the recipe form: it edits amounts in place, keeps selection colours
 * and drop lists in step with the current row, and steps into and out of nested recipes. An edit
 * passes from OnBeginEdit through the number checker to CheckAndStoreAmount and StoreAmount, which
 * brings the row's record, the recipe and the shown text into line. active_edit_ and
 * edit_start_amount_ carry the state of an edit between these calls. Work that has to wait for the
 * current message is posted as WM_USER with a code in wparam and comes back in WindowProc.
 */
#include "recipes/ingredient_list.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "brunok/clipboard.h"
#include "brunok/portions.h"
#include "common/grid/cell_type.h"
#include "common/grid/grid_cell.h"
#include "common/grid/grid_edit.h"
#include "consumption/con_record.h"
#include "controls/form_button.h"
#include "forms_dialog_ids.h"
#include "gui/system_metrics.h"
#include "lintra/lintra.h"
#include "library/form_colors.h"
#include "lists/protocol_drop_lists.h"
#include "recipes/ingredient_form.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr double kSmallestAmount = 0.1;
// Ten typed digits can exceed this: 9990000000 is accepted, 9999999999 is refused.
constexpr double kLargestAmount = 9990000000.1;
constexpr COLORREF kFocusedSelection = 0xFF00FF;
constexpr LONG kInfoTitle = 9100000;  // "Hinweis"

int EditorKeyHook(UINT key, UINT flags, int key_up) {
  return static_cast<int>(MyTIngEditControl(&key, 1, flags, key_up));
}

// Both the configured separator and a comma are accepted: 12,5 becomes 12.5 before the conversion.
// Empty text gives 0, which CheckAndStoreAmount then rejects as below the smallest amount.
double NumberOf(CString text) {
  text.Replace(SettingsDecimalChar(), '.');
  text.Replace(',', '.');
  return std::atof(text);
}

CString EditorText(CWnd* editor) {
  CString text;
  if (editor) editor->GetWindowText(text);
  return text;
}

void DetachChecker(CWnd* editor) {
  if (auto* grid_editor = dynamic_cast<CGridEditor*>(editor)) grid_editor->SetNumberChecker(nullptr);
}

}  // namespace

CIngList::CIngList(IngredientForm* form)
    : CFormList(0, 3, FormColor(5)),
      form_(form),
      // Ten digits and one decimal separator, no sign; the store names the limits of a value outside them.
      amount_test_(std::make_unique<CTestString>(FALSE, -1, 10, "", "", DBL_MAX, 0, "0123456789")) {}

// The editor holds only a plain pointer to amount_test_, which this list owns. An edit still open
// must let go of it here, before the members are destroyed.
CIngList::~CIngList() {
  KLFSRemoveSizingList(sizing_);
  KLFSRemoveNamingList(naming_);
  DetachChecker(active_edit_);
}

void CIngList::OnGridSetup() {
  CFormList::OnGridSetup();
  SetMultiSelect(1);
}

// The record lies as raw bytes in the extra data of the row's first cell. A row out of range, an
// unreadable cell or a block of another size gives nullopt. The caller gets a copy, so changes
// last only through SetRowEntry, and the memcpy requires IngredientRowEntry to stay plain copyable
// data.
std::optional<IngredientRowEntry> CIngList::RowEntry(int row) {
  CGridCell cell;
  if (row < 0 || row >= GetRowCount() || GetCellRaw(0, row, &cell) != 0) return std::nullopt;
  if (cell.GetExtraDataSize() != static_cast<int>(sizeof(IngredientRowEntry))) return std::nullopt;
  IngredientRowEntry entry;
  std::memcpy(&entry, cell.GetExtraData(), sizeof entry);
  return entry;
}

void CIngList::SetRowEntry(int row, const IngredientRowEntry& entry) {
  if (row < 0 || row >= GetRowCount()) return;
  CGridCell cell;
  GetCellRaw(0, row, &cell);
  // A block of the right size is overwritten in place, otherwise a new one is allocated; SetCell
  // then writes the local cell back to the grid.
  void* block = cell.GetExtraDataSize() == static_cast<int>(sizeof(IngredientRowEntry))
                    ? cell.GetExtraData()
                    : cell.AllocExtraData(sizeof(IngredientRowEntry));
  if (!block) return;
  std::memcpy(block, &entry, sizeof entry);
  SetCell(0, row, &cell);
}

// -1 means the current row. A row without a record gives a null key of type 'b', the type for
// which StoreAmount stores nothing.
CFK CIngList::GetRowKey(int row) {
  if (row == -1) row = GetCurrentRow();
  const std::optional<IngredientRowEntry> entry = RowEntry(row);
  return entry ? entry->key : CFK(nullptr, 'b');
}

void CIngList::SetRowKey(int row, const CFK& key) {
  if (const std::optional<IngredientRowEntry> entry = RowEntry(row)) {
    IngredientRowEntry changed = *entry;
    changed.key = key;
    SetRowEntry(row, changed);
  }
}

// If a key occurs in several rows, the topmost wins.
int CIngList::FindRowByKey(const CFK& key) {
  for (int row = 0; row < GetRowCount(); ++row)
    if (const std::optional<IngredientRowEntry> entry = RowEntry(row); entry && entry->key == key) return row;
  return -1;
}

int CIngList::GetRowItem(CClipItem& item, int row) {
  const std::optional<IngredientRowEntry> entry = RowEntry(row);
  if (!entry) return 0;
  item.Key = entry->key;
  item.Text2 = entry->unit_one;
  item.Text3 = entry->unit_many;
  item.Value1 = entry->amount;
  item.Value2 = entry->serving_number;
  item.Extra = entry->name_number;
  return 1;
}

int CIngList::GetOwnerKey() { return form_ ? 1 : 0; }

// -1 stands for no such column and matches no cell, so callers can compare without a separate
// test. Otherwise the column is one less than ExtraColumns(): 6 gives column 5.
int CIngList::PortionCountColumn() const {
  return form_ && form_->ExtraColumns() > 0 && form_->NewFeatures() ? form_->ExtraColumns() - 1 : -1;
}

// ---- Focus and selection colours ----

void CIngList::UpdateSelectionColours() {
  if (!form_) return;
  const COLORREF colour =
      form_->FocusId() == static_cast<int>(kId) ? kFocusedSelection : GetSysColor(COLOR_HIGHLIGHT);
  const int last = form_->ExtraColumns() > 0 ? 5 : 2;
  for (int row = 0; row < GetRowCount(); ++row)
    for (int column = 0; column <= last; ++column) SetCellHighlightBackColor(column, row, colour);
  if (GetRowCount() > 0 && GetCurrentRow() >= 0) RedrawRow(GetCurrentRow());
  // Posted so that the whole current row is selected only after the message now running is done;
  // WindowProc skips this while several rows are selected.
  PostMessage(WM_USER, kWholeRows, 0);
}

void CIngList::OnCellClick(int, int, int, RECT*, POINT*, int) {
  if (!form_) return;
  form_->SetFocusIds(kId, form_->FocusId());
  form_->FocusEditById();
  UpdateSelectionColours();
}

void CIngList::OnCellRightClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) {
  OnCellClick(column, row, down, rect, point, type_result);
}

// ---- Amount editing ----

void CIngList::OnGridChar(UINT* character, int) {
  if (!form_ || !character || !form_->CanEdit()) return;
  const int row = GetCurrentRow();
  if (row < 0 || row >= GetRowCount()) return;
  // With the new features, typing in another column jumps to the amount; without them the check
  // below drops the character.
  if (form_->NewFeatures() && GetCurrentColumn() != form_->AmountColumn() &&
      GetCurrentColumn() != PortionCountColumn())
    MoveToCell(form_->AmountColumn(), row);
  const int column = GetCurrentColumn();
  if (column != form_->AmountColumn() && column != PortionCountColumn()) return;
  const UINT key = *character;
  if (!((key >= '0' && key <= '9') || key == '.' || key == ',')) return;
  const std::optional<IngredientRowEntry> entry = RowEntry(row);
  if (!entry || IsNoteEntry(entry->key)) return;
  StartEditWithKey(key);
}

void CIngList::OnCellDoubleClick(int column, int row, RECT*, POINT*, int) {
  if (!form_ || row < 0) return;
  if (column == 1) {
    if ((form_->ColumnMode() == 1 || form_->ColumnMode() == 2) && form_->TestCanEdit()) form_->EditPortionEntry();
    return;
  }
  if (column != form_->AmountColumn() && column != PortionCountColumn()) return;
  const std::optional<IngredientRowEntry> entry = RowEntry(row);
  if (entry && !IsNoteEntry(entry->key)) StartEdit();
}

// 1 lets the editor open, 0 refuses. Only an amount edit records edit_start_amount_; a count edit
// leaves it alone, and while it is not positive CheckAndStoreAmount falls back on the amount in
// the row's record.
int CIngList::OnBeginEdit(int column, int row, CWnd* editor) {
  if (!form_ || !form_->CanEdit()) return 0;
  const std::optional<IngredientRowEntry> entry = RowEntry(row);
  if (!entry || IsNoteEntry(entry->key)) return 0;
  if (column == form_->AmountColumn()) {
    SelectRow(row);
    edit_start_amount_ = NumberOf(GetCellText(column, row));
  } else if (column != PortionCountColumn()) {
    DetachChecker(editor);
    return 0;
  }
  active_edit_ = editor;
  if (auto* grid_editor = dynamic_cast<CGridEditor*>(editor)) {
    grid_editor->SetKeyHook(EditorKeyHook);
    grid_editor->SetNumberChecker(amount_test_.get());
  }
  return 1;
}

int CIngList::OnEditInput(int column, int row, CWnd* editor, UINT* character) {
  if (!form_ || (column != form_->AmountColumn() && column != PortionCountColumn()))
    return CFormList::OnEditInput(column, row, editor, character);
  // The editor's checker has judged the key already.
  return 1;
}

void CIngList::OnEditCancel() {
  DetachChecker(active_edit_);
  active_edit_ = nullptr;
  edit_start_amount_ = -1.0;
  RepaintAll();
  if (GetCurrentColumn() == PortionCountColumn()) PostMessage(WM_USER, kSelectionColoursAfterCancel, 0);
}

int CIngList::OnEditFinish(int column, int row, CWnd* editor) {
  CFormList::OnEditFinish(column, row, editor);
  const int result = CheckAndStoreAmount(column, row, editor);
  active_edit_ = nullptr;
  return result;
}

// Ends an open edit for form commands that must not run beside one, such as moving a row or
// changing the recipe. Returns 0 when no editor window is open, and also when the amount was
// stored.
int CIngList::FinishEditFromForm(int column, int row) {
  CWnd* editor = active_edit_;
  if (!editor || !editor->GetSafeHwnd()) {
    active_edit_ = nullptr;
    return 0;
  }
  const int result = CheckAndStoreAmount(column, row, editor);
  active_edit_ = nullptr;
  // The grid's own finish must not store the editor's text a second time.
  if (auto* grid_editor = dynamic_cast<CGridEditor*>(editor))
    grid_editor->CancelEdit();
  else
    editor->DestroyWindow();
  return result;
}

int CIngList::CheckAndStoreAmount(int column, int row, CWnd* editor) {
  // Takes the checker off the editor on leaving the method, by whichever return.
  struct Detach {
    CWnd* editor;
    ~Detach() { DetachChecker(editor); }
  } detach{editor};
  if (closing_ || !form_ || !editor) return 0;
  const bool amount_column = column == form_->AmountColumn();
  const bool count_column = column == PortionCountColumn();
  if (!amount_column && !count_column) return 0;
  double grams = NumberOf(EditorText(editor));
  double portion = 0;
  if (count_column) {
    const std::optional<IngredientRowEntry> entry = RowEntry(row);
    if (!entry) return 0;
    IngredientRowEntry changed = *entry;
    // A record without a usable portion size gets 10 g, written back before the count is
    // converted, since a size of 0 would make any count 0 g. A count of 2.5 at 40 g a portion
    // makes 100 g.
    if (changed.portion_size <= 0) {
      changed.portion_size = 10.0;
      SetRowEntry(row, changed);
    }
    portion = changed.portion_size;
    grams *= portion;
  }
  if (grams >= kSmallestAmount && grams <= kLargestAmount) {
    StoreAmount(grams, column, row);
    return 0;
  }
  const CString limit = grams < kSmallestAmount ? CString("Die kleinste zul\xE4ssige Menge ist ") +
                                                      IngredientForm::FormatAmount(kSmallestAmount)
                                                : CString("Die gr\xF6\xDFte zul\xE4ssige Menge ist ") +
                                                      IngredientForm::FormatAmount(kLargestAmount);
  KAMsgInfo(T(kInfoTitle), CString("Rezepteditor, Menge einer Zutat:\n\nUnzul\xE4ssige Eingabe: ") +
                               IngredientForm::FormatAmount(grams) + " g.\n" + limit + " g.");
  double previous = edit_start_amount_;
  if (count_column) {
    const std::optional<IngredientRowEntry> entry = RowEntry(row);
    const double start = edit_start_amount_ > 0 ? edit_start_amount_ : (entry ? entry->amount : 0);
    // The grams go back to a count for display: 100 g at 40 g a portion restores 2.5.
    previous = portion > 0 ? start / portion : start;
  }
  const CString text = IngredientForm::FormatAmount(previous);
  // The 1 reports the refusal, and the posted message reopens the editor with the old value once
  // no edit is pending. Without an editor window the old text goes straight into the cell.
  if (editor->GetSafeHwnd()) {
    editor->SetWindowText(text);
    PostMessage(WM_USER, kReopenEditor, 0);
    return 1;
  }
  CCellGrid::SetCellText(column, row, text);
  return 0;
}

int CIngList::StoreAmount(double value, int column, int row) {
  const int amount_column = form_ ? form_->AmountColumn() : 2;
  const int shown_column = column == amount_column ? column : 5;
  int result = 0;
  // An unchanged amount is not stored again; only the closing steps at the end run.
  const std::optional<IngredientRowEntry> found = form_ && value != edit_start_amount_ ? RowEntry(row) : std::nullopt;
  if (form_ && value != edit_start_amount_) {
    if (found && found->key.GetTypeChar() != 'b') {
      IngredientRowEntry entry = *found;
      const double old_amount = entry.amount;
      // The record takes the new amount before the recipe does. If SetIngredientAmount refuses,
      // old_amount is put back, so the two agree either way.
      entry.amount = value;
      SetRowEntry(row, entry);
      if (form_->SetIngredientAmount(entry.key, value)) {
        if (form_->ExtraColumns() > 0) form_->SetRowAmount(row, -1.0);
        const double count = form_->UpdatePortionCount(row, value);
        if (form_->ExtraColumns() > 0) form_->SetUnitText(row, count);
        if (form_->ColumnMode() == 1 || form_->ColumnMode() == 2) form_->SetRowAmount(row, -1.0);
        CCellGrid::SetCellText(shown_column, row, IngredientForm::FormatAmount(value));
        result = 1;
      } else {
        // The recipe kept the old amount: so do the row and its cell.
        entry.amount = old_amount;
        SetRowEntry(row, entry);
        CCellGrid::SetCellText(shown_column, row, IngredientForm::FormatAmount(old_amount));
        KAMsgInfo(T(kInfoTitle), CString("Rezepteditor, Menge einer Zutat:\n\nDie Menge ") +
                                     IngredientForm::FormatAmount(value) +
                                     " g konnte nicht gespeichert werden.\nDie vorherige Menge " +
                                     IngredientForm::FormatAmount(old_amount) + " g bleibt erhalten.");
      }
      CCellGrid::RedrawCell(shown_column, row);
    } else {
      CCellGrid::SetCellText(shown_column, row, IngredientForm::FormatAmount(edit_start_amount_));
    }
  }
  edit_start_amount_ = -1.0;
  // Row and column share one parameter, the row above the low 16 bits: row 3, column 2 travels as
  // 196610, and WindowProc splits it again.
  PostMessage(WM_USER, kReformatAmount, (static_cast<LPARAM>(row) << 16) | column);
  return result;
}

// Formats the shown text anew without touching the record. The request arrives by a posted
// message, so the row may be gone by then and is checked again.
void CIngList::ReformatAmount(int column, int row) {
  if (!form_ || row < 0 || row >= GetRowCount()) return;
  const int target = column == form_->AmountColumn() ? column : 5;
  if (target >= GetColumnCount()) return;
  const std::optional<IngredientRowEntry> entry = RowEntry(row);
  if (entry && IsNoteEntry(entry->key)) return;
  CCellGrid::SetCellText(target, row, IngredientForm::FormatAmount(NumberOf(GetCellText(target, row))));
  CCellGrid::RedrawCell(target, row);
}

// ---- Rows, drop lists, keys, menu ----

void CIngList::OnRowChanged(int old_row, int new_row) {
  select_all_state_ = 0;
  if (!form_) return;
  MoveDropLists(old_row, new_row);
  if (old_row != new_row) form_->UpdateCountLabel(new_row);
}

void CIngList::MoveDropLists(int old_row, int new_row) {
  if (!form_ || form_->ExtraColumns() <= 0) return;
  const CFK key = GetRowKey(new_row);
  SetPortionDropList(this, form_->CanEdit() ? 1 : 0, -5, old_row, new_row, key, &sizing_);
  if (form_->NewFeatures()) SetPortionDropListText(this, form_->CanEdit() ? 1 : 0, -7, old_row, new_row, key, &naming_);
}

void CIngList::OnCellTypeEvent(int type_id, int column, int row, int message, LPARAM parameter) {
  if (!form_) return;
  const std::optional<IngredientRowEntry> entry = RowEntry(row);
  CFK key = entry ? entry->key : CFK(nullptr, 'b');
  LONG serving = entry ? entry->serving_number : -1;
  LONG unit = entry ? entry->kitchen_unit : 0;
  LONG name = entry ? entry->name_number : 0;
  const bool choice = message == kCellEventListChosen;
  // The windows stay disabled while a choice is handled; a return added between here and the
  // matching call would leave them disabled.
  if (choice) EnableAllWindows(FALSE);
  CRect window;
  GetWindowRect(&window);
  DropListEvent event;
  // The event holds addresses of locals: the handlers can change key, serving, unit and name
  // through it but must not keep the pointers after the call.
  event.key = &key;
  event.serving = &serving;
  event.unit = &unit;
  event.designation = &name;
  event.list = this;
  event.owner = &form_->RecipeKeyRef();
  event.type_id = type_id;
  event.column = column;
  event.row = row;
  event.message = message;
  event.parameter = parameter;
  event.enabled = form_->CanEdit() ? 1 : 0;
  // Window edge plus the first two column widths, thus where column 2 starts: 100 + 60 + 200 =
  // 360.
  event.dialog_x = window.left + GetColumnWidth(0) + GetColumnWidth(1);
  if (column == 1 || column == 2) {
    event.entries = &naming_;
    NameDropListEvent(event);
  } else {
    event.entries = &sizing_;
    PortionDropListEvent(event);
  }
  if (choice) EnableAllWindows(TRUE);
}

void CIngList::OnGridKeyDown(UINT* key, int type_result) {
  // A key the form does not handle goes no further, not even to the base list's Ctrl+A.
  if (!form_ || form_->HandleKey(key, 0, 0)) CFormList::OnGridKeyDown(key, type_result);
}

// The first character of the key text is what the menu is built from, and rows with fewer than two
// characters get none. A 0 from BuildContextMenu becomes 1 here, anything else 0.
int CIngList::OnPopupMenuQuery(int, int row, int section) {
  if (!form_ || section < 0 || section > 2) return 0;
  const CString text = GetCellText(0, row);
  if (text.GetLength() < 2) return 0;
  return BuildContextMenu(text[0], row, IngredientForm::kTemplate, form_->TestCanEdit() ? 1 : 0, 0) == 0 ? 1 : 0;
}

void CIngList::OnContextMenuCommand(int command_id) {
  if (!form_ || !form_->GetSafeHwnd()) return;
  PostFormListCommand(form_->GetSafeHwnd(), command_id,
                      {IDC_ING_CUT, IDC_ING_COPY, IDC_ING_PASTE, IDC_ING_DELETE, IDC_ING_INSERT_KEY,
                       IDC_ING_INSERT_FILTER, IDC_ING_NUTRIENTS_INGREDIENT, IDC_ING_NUTRIENTS_RECIPE,
                       IngredientForm::kCompareIngredients, IngredientForm::kCompareRecipe});
}

// ---- Column resizing ----

int CIngList::OnQueryColumnResize(int column) {
  if (column == 1) return 1;
  // Column 0 takes its width from the name column, so it can be dragged only while that one has a
  // width.
  if (column == 0) {
    int width = 0;
    CCellGrid::GetColumnWidth(1, &width);
    return width != 0 ? 1 : 0;
  }
  return 0;
}

void CIngList::OnColumnResizing(int column, int* width) {
  if (!form_ || !width) return;
  bool changed = false;
  if (column == 1) {
    if (*width == name_width_) return;
    // The difference must come from the old name_width_: 200 dragged to 230 moves the split by 30,
    // and a repeat with 230 returns above without moving it.
    form_->MoveSplit(*width - name_width_);
    name_width_ = *width;
    changed = true;
  } else if (column == 0) {
    // Such a width would leave the name column nothing: with 60 for the key and 200 for the name,
    // a step to 260 or more is not applied.
    if (*width >= key_width_ + name_width_) {
      if (form_->ColumnMode() == 3) *width = key_width_;
      return;
    }
    if (*width == key_width_) return;
    int name = 0;
    CCellGrid::GetColumnWidth(1, &name);
    // What the key column gains, the name loses: going from 60 to 80 turns a name of 200 into 180,
    // and the sum stays 260.
    name += key_width_ - *width;
    CCellGrid::SetColumnWidth(1, name);
    name_width_ = name;
    key_width_ = *width;
    changed = true;
  } else if (column == 2 && form_->ColumnMode() == 4) {
    changed = true;
  }
  if (!changed) return;
  // Stays set for the rest of the drag; OnColumnResized clears it.
  form_->layout_changing_ = true;
  form_->ErasePageFrames();
  form_->RepaintFrames(false);
}

// Applies the final width in the same way. A width already followed during the drag gives a
// difference of 0, so nothing moves twice.
void CIngList::OnColumnResized(int column, int* width) {
  if (!form_ || !width) return;
  if (column == 1) {
    form_->MoveSplit(*width - name_width_);
    name_width_ = *width;
  } else if (column == 0) {
    int name = 0;
    CCellGrid::GetColumnWidth(1, &name);
    name += key_width_ - *width;
    CCellGrid::SetColumnWidth(1, name);
    name_width_ = name;
    key_width_ = *width;
  } else {
    return;
  }
  form_->layout_changing_ = false;
  form_->RepaintFrames(false);
  form_->Invalidate();
  form_->UpdateWindow();
}

// ---- Nested recipes ----

void CIngList::EnterNestedRecipe(int row) {
  if (!form_) return;
  const CFK entered = NestedRecipeKey(GetCellText(0, row));
  // The outer key must be recorded before GotoRecipe changes the current recipe. The steps form a
  // stack: from A into B into C, leaving returns to B, then to A.
  nested_.push_back({form_->RecipeKeyRef(), entered});
  form_->GotoRecipe(entered);
}

void CIngList::LeaveNestedRecipe() {
  if (!form_ || nested_.empty()) return;
  // Copied, because pop_back destroys the element. The key of the recipe being left is then set as
  // the ingredient key before the outer recipe is opened.
  const CNestedRecipeStep step = nested_.back();
  nested_.pop_back();
  form_->SetIngredientKey(step.m_keyEntered);
  form_->GotoRecipe(step.m_keyRecipe);
}

// Makes the heading, row -1, act as a button while there is a recipe to return to: the press only
// marks it, and the release leaves the nested recipe if a press came before.
void CIngList::OnTopHeadingClick(int column, int down) {
  if (column != 0 || nested_.empty()) return;
  CCellGrid::SetCellAlignment(0, -1, down ? 4096 : 8192);
  CCellGrid::RedrawCell(0, -1);
  SetFocus();
  if (down) {
    heading_pressed_ = 1;
    return;
  }
  if (!heading_pressed_) return;
  heading_pressed_ = 0;
  LeaveNestedRecipe();
}

// Changes only the shown name of the current row, not its record.
void CIngList::RemoveOriginMark() {
  const int row = GetCurrentRow();
  if (row < 0 || row >= GetRowCount()) return;
  CString name = GetCellText(1, row);
  StripOriginMark(name);
  CCellGrid::SetCellText(1, row, name);
  CCellGrid::RedrawCell(1, row);
}

LRESULT CIngList::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETFOCUS && form_) {
    const LRESULT result = CFormList::WindowProc(message, wparam, lparam);
    form_->SetFocusIds(kId, form_->FocusId());
    PostMessage(WM_USER, kSelectionColours, 0);
    return result;
  }
  if (message != WM_USER) return CFormList::WindowProc(message, wparam, lparam);
  switch (wparam) {
    case kSelectionColours:
    case kSelectionColoursAfterCancel:
      UpdateSelectionColours();
      return 0;
    case kWholeRows:
      if (GetCurrentRow() >= 0 && !IsMultiRowSelection()) SelectRow(GetCurrentRow());
      return 0;
    case kReformatAmount:
      ReformatAmount(static_cast<int>(lparam & 0xFFFF), static_cast<int>(lparam >> 16));
      return 0;
    case kReopenEditor:
      // lparam counts the tries: while the edit is still pending the message is posted again, at
      // most ten times, and then the editor is reopened regardless.
      if (Editor().GetSafeHwnd() && Editor().IsEditPending() && lparam < 10) {
        PostMessage(WM_USER, kReopenEditor, lparam + 1);
        return 0;
      }
      MoveEditToNext(0, 0);
      return 0;
    case kEnterNested:
      EnterNestedRecipe(static_cast<int>(lparam));
      return 0;
    case KM_PORTION_CHOSEN:
    case KM_PORTION_CHOSEN + 1:
    case KM_NAME_CHOSEN:
    case KM_NAME_DELETED:
      // The records point into the drop lists' lists, which the next row change rebuilds: the form takes
      // them now.
      if (form_ && form_->GetSafeHwnd()) return ::SendMessage(form_->GetSafeHwnd(), WM_USER, wparam, lparam);
      return 0;
    case kOriginMark:
      RemoveOriginMark();
      return 0;
    default:
      return CFormList::WindowProc(message, wparam, lparam);
  }
}
