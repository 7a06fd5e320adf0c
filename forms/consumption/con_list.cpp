/*
 * Keeps a ConsumptionRecord in the extra data of each row's first cell and turns grid events into
 * work for the form, the drop lists and the plot marks. A row change points the portion and name
 * lists at the new row's key, and later cell events pass those same lists on with copies of the
 * record's values. Clicks on the plot columns run over several calls, press, release and double
 * click, joined by member flags and finished by timers of the form. Most handlers do nothing or
 * fall back to the base class without a form.
 */
#include "consumption/con_list.h"

#include <cfloat>
#include <cstring>
#include <vector>

#include "brunok/clipboard.h"
#include "brunok/plot_values.h"
#include "brunok/portions.h"
#include "common/grid/cell_type.h"
#include "common/grid/grid_cell.h"
#include "common/grid/grid_edit.h"
#include "consumption/con_codes.h"
#include "consumption/con_form.h"
#include "controls/form_button.h"
#include "gui/system_metrics.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "lists/protocol_drop_lists.h"
#include "tamsil/tamsil.h"

namespace {

// A column whose width cannot be read counts as 0, so the sums in OnCellTypeEvent simply pass over
// it.
int WidthOf(CCellGrid& grid, int column) {
  int width = 0;
  return grid.GetColumnWidth(column, &width) == 0 ? width : 0;
}

constexpr COLORREF kFocusedSelection = 0xFF00FF;

// The checkers of the portions and of the amounts: digits, a leading minus and the decimal character, no
// prefix or unit. They take a value beyond the limits, which the store refuses with a box that names the
// limit: a key dropped without a word looks like a value taken.
std::unique_ptr<CTestString> MakeChecker(int integer_digits) {
  return std::make_unique<CTestString>(FALSE, -1, integer_digits, "", "", DBL_MAX, -DBL_MAX, "0123456789");
}

}  // namespace

CConList::CConList(int row_count, int column_count, ConsumptionForm* form, COLORREF background)
    : UndoFormList(row_count, column_count, background),
      form_(form),
      count_checker_(MakeChecker(6)),
      amount_checker_(MakeChecker(9)) {}

CConList::~CConList() {
  // An editor still open must not keep a checker that goes now.
  if (Editor().NumberChecker() == count_checker_.get() || Editor().NumberChecker() == amount_checker_.get())
    Editor().SetNumberChecker(nullptr);
  // The two lists that OnRowChanged has filled in through their addresses are given back with the
  // grid.
  KLFSRemoveSizingList(sizing_);
  KLFSRemoveNamingList(naming_);
}

void CConList::OnGridSetup() {
  CFormList::OnGridSetup();
  SetOptionFlag(1);
}

// The pointer leads into the caller's cell, so it is good only while that cell lives, and a change
// has to be put back with SetCell, as SetRowKey does. The size check keeps a block of another kind
// from being read as a record.
ConsumptionRecord* CConList::GetRowRecord(int row, CGridCell* cell) {
  if (!cell || row < 0 || row >= GetRowCount() || GetCellRaw(0, row, cell) != 0) return nullptr;
  if (cell->GetExtraDataSize() != static_cast<int>(sizeof(ConsumptionRecord))) return nullptr;
  return static_cast<ConsumptionRecord*>(cell->GetExtraData());
}

// A row without a record answers a null key of kind 'b', the same fallback that OnCellTypeEvent
// uses.
CFK CConList::GetRowRecordKey(int row) {
  CGridCell cell;
  const ConsumptionRecord* record = GetRowRecord(row, &cell);
  return record ? record->Key : CFK(nullptr, 'b');
}

void CConList::StoreRowBlock(int row, const ConsumptionRecord& record) {
  if (row < 0 || row >= GetRowCount()) return;
  CGridCell cell;
  GetCellRaw(0, row, &cell);
  // A block of the right size is reused and any other replaced. The record is copied byte for
  // byte, so it must not gain members that own memory, such as a CString.
  void* block = cell.GetExtraDataSize() == static_cast<int>(sizeof(ConsumptionRecord))
                    ? cell.GetExtraData()
                    : cell.AllocExtraData(sizeof(ConsumptionRecord));
  if (!block) return;
  std::memcpy(block, &record, sizeof(ConsumptionRecord));
  SetCell(0, row, &cell);
}

void CConList::SetRowRecord(int row, const ConsumptionRecord& record) { StoreRowBlock(row, record); }

void CConList::SetRowItem(int row, const CFK& key, LONG serving, LONG unit, LONG name_number, LONG popularity,
                          double portions, double grams, double portion_size, LONG minimum_blank, double minimum,
                          LONG maximum_blank, double maximum, const char* minimum_formula, const char* maximum_formula,
                          const char* singular, const char* plural) {
  ConsumptionRecord record;
  record.Key = key;
  record.ServingNumber = serving;
  record.UnitNumber = unit;
  record.NameNumber = name_number;
  record.Popularity = popularity;
  record.Count = portions;
  record.Amount = grams;
  record.ServingWeight = portion_size;
  record.MinimumBlank = minimum_blank;
  record.Minimum = minimum;
  record.MaximumBlank = maximum_blank;
  record.Maximum = maximum;
  CopyText20(record.MinimumFormula, minimum_formula, kFormulaTextLength);
  CopyText20(record.MaximumFormula, maximum_formula, kFormulaTextLength);
  CopyText20(record.UnitSingular, singular, kDesignationLength);
  // The plural's room holds one character less.
  CopyText20(record.UnitPlural, plural, static_cast<int>(sizeof record.UnitPlural) - 1);
  SetChangedFlags(record, 0);
  StoreRowBlock(row, record);
}

// Answers 0 and leaves the item untouched when the row has no record.
int CConList::GetRowItem(CClipItem& item, int row) {
  CGridCell cell;
  const ConsumptionRecord* record = GetRowRecord(row, &cell);
  if (!record) return 0;
  // Key, designations (singular, plural), grams, serving, unit and name numbers.
  item.Key = record->Key;
  item.Text2 = record->UnitSingular;
  // The length is bounded by the array, so a plural that fills it to the last character is still
  // read correctly.
  item.Text3 = CString(record->UnitPlural, static_cast<int>(strnlen(record->UnitPlural, sizeof record->UnitPlural)));
  item.Value1 = record->Amount;
  item.Value2 = record->ServingNumber;
  item.Value3 = record->UnitNumber;
  item.Extra = record->NameNumber;
  return 1;
}

const CFK* CConList::OwnerKey() const { return form_ ? &form_->ClientKeyRef() : nullptr; }

void CConList::SetRowKey(int row, const CFK& key) {
  CGridCell cell;
  if (ConsumptionRecord* record = GetRowRecord(row, &cell)) {
    record->Key = key;
    SetCell(0, row, &cell);
  }
}

void CConList::OnRowChanged(int old_row, int new_row) {
  if (!form_) return;
  // With a single row there is no other row to come from or go to, so both numbers become 0
  // whatever the grid passed.
  if (GetRowCount() == 1) old_row = new_row = 0;
  const int p = form_->PlotColumns();
  // The key is read from the new row, so the row's record must be stored before this runs;
  // otherwise the lists are set up for the null key.
  SetPortionDropList(this, form_->PortionColumn(), p, old_row, new_row, GetRowRecordKey(new_row), &sizing_);
  if (KTGetNewFeatures()) SetPortionDropListText(this, 1, p - 3, old_row, new_row, GetRowRecordKey(new_row), &naming_);
  form_->UpdatePositionText();
}

// Serves the two drop-list columns, the name at p + 5 and the portions at p + 8. The event carries
// pointers to local copies of the record's values, so they hold only during the call, and a
// handler that changes them does not change the row.
void CConList::OnCellTypeEvent(int type_id, int column, int row, int message, LPARAM parameter) {
  if (!form_) return;
  const int p = form_->PlotColumns();
  if (column != p + 5 && column != p + 8) return;
  CGridCell cell;
  const ConsumptionRecord* record = GetRowRecord(row, &cell);
  CFK key = record ? record->Key : CFK(nullptr, 'b');
  LONG serving = record ? record->ServingNumber : -1;
  LONG unit = record ? record->UnitNumber : 0;
  LONG designation = record ? record->NameNumber : 0;
  const bool choice = message == kCellEventListChosen;
  // The application's windows stay disabled while a choice is handled. Each path from here must
  // reach the matching call at the end, so an early return in between would leave them disabled.
  if (choice) EnableAllWindows(FALSE);
  // The dialogs open right of the key columns: the list's left edge on the screen (the form's place and
  // the list's within it) and the columns' widths.
  CRect window;
  GetWindowRect(&window);
  int x = window.left;
  // Adds up the columns through the name column: 0 to 5 without plot columns, 0 to 7 with the two
  // of the variation mode. For the portion column this is already the place, less the width of a
  // scroll bar thumb.
  for (int c = 0; c <= 5; ++c) x += WidthOf(*this, c);
  if (p > 0) x += WidthOf(*this, 6) + WidthOf(*this, 7);
  x -= GetSystemMetrics(SM_CYVTHUMB);
  DropListEvent event;
  event.key = &key;
  event.serving = &serving;
  event.unit = &unit;
  event.designation = &designation;
  event.list = this;
  event.owner = OwnerKey();
  event.type_id = type_id;
  event.column = column;
  event.row = row;
  event.message = message;
  event.parameter = parameter;
  event.enabled = form_->Editable();
  event.style = &form_->ListStyle();
  if (column == p + 5) {
    // The name's dialog opens farther right, past the five columns that follow the name.
    for (int c = p + 6; c <= p + 10; ++c) x += WidthOf(*this, c);
    x += 3 * GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYVTHUMB) + GetSystemMetrics(SM_CXDLGFRAME);
    event.entries = &naming_;
    event.dialog_x = x;
    NameDropListEvent(event);
  } else {
    event.entries = &sizing_;
    event.dialog_x = x;
    PortionDropListEvent(event);
  }
  if (choice) EnableAllWindows(TRUE);
}

// The press remembers the marks as the client's menu has them, the release stores what the check
// boxes show. Only the two plot columns of the variation mode take part.
void CConList::OnCellClick(int column, int row, int down, RECT*, POINT*, int) {
  if (!form_ || form_->PlotColumns() != 2 || (column != 5 && column != 6) || !KTGetAllowFSVariationMode()) return;
  if (down) {
    plot_pressed_ = 1;
    RememberPlotMarks(row);
    return;
  }
  // A release without a press seen here, for instance after a button went down elsewhere, stores
  // nothing.
  if (plot_pressed_) {
    plot_pressed_ = 0;
    if (!StorePlotMarks(column, row)) {
      // A refused third mark is not reported at once: the form's timer waits for the double-click
      // time, so that a second click can still turn this into a double click. The windows are
      // still disabled when this method returns, and the cell to go back to is noted before the
      // timer starts.
      EnableAllWindows(FALSE);
      form_->restore_column_ = column;
      form_->restore_row_ = row;
      form_->plot_timer_pending_ = 1;
      form_->SetTimer(kPlotLimitTimer, GetDoubleClickTime());
    }
  }
  // OnCellDoubleClick only sets the flag. The work waits for this release and comes after the
  // store above, so that whatever the clicks wrote is overwritten with the remembered marks.
  if (plot_double_click_) {
    plot_double_click_ = 0;
    // The double click's two clicks changed nothing: the marks go back to what they were before them.
    const CFK key = GetRowRecordKey(row);
    CCellGrid::SetCellText(5, row, remembered_2d_ == 1 ? "1" : "0");
    CCellGrid::SetCellText(6, row, remembered_3d_ == 1 ? "1" : "0");
    RedrawRow(row);
    BrunokSetAOVDZPEClientMenu(BrunokGetAOVDZPEClientMenu(&key), &key, remembered_2d_ == 1, remembered_3d_ == 1);
    form_->restore_column_ = column;
    form_->restore_row_ = row;
    // Set before the dialog's timer starts, beside a limit timer that the first click may have
    // left pending.
    form_->plot_timer_skip_ = 1;
    form_->SetTimer(kPlotDialogTimer, 50);
  }
}

// An item without an entry in the client's menu counts as unmarked in both columns.
void CConList::RememberPlotMarks(int row) {
  const CFK key = GetRowRecordKey(row);
  const AOVDZPEFoodstuff* entry = BrunokGetAOVDZPEClientMenu(&key);
  remembered_2d_ = entry && entry->Mark2D ? 1 : 0;
  remembered_3d_ = entry && entry->Mark3D ? 1 : 0;
}

// The check boxes have already changed when this runs, so the new marks are read from the cells
// and the old ones from the menu entry. A column that holds no check boxes counts as done, with
// nothing stored.
bool CConList::StorePlotMarks(int column, int row) {
  CGridCell column_default;
  GetColumnDefault(column, &column_default);
  if (column_default.GetCellType() != kCellTypeCheckBox) return true;
  const CFK key = GetRowRecordKey(row);
  const AOVDZPEFoodstuff* entry = BrunokGetAOVDZPEClientMenu(&key);
  const LONG mark_2d = GetCellText(5, row) == "1" ? 1 : 0;
  LONG mark_3d = GetCellText(6, row) == "1" ? 1 : 0;
  bool refused = false;
  // At most two items carry the 3-D mark.
  if (mark_3d && !(entry && entry->Mark3D) && BrunokGetNum3DMarks() > 1) {
    // With two marks set, a third item loses its tick again, while an item that already had the
    // mark keeps it, since its entry is asked first.
    mark_3d = 0;
    CCellGrid::SetCellText(6, row, "0");
    CCellGrid::RedrawCell(6, row);
    // Only a click in the 3-D column itself counts as refused; for one in the 2-D column the tick
    // is cleared without a message.
    refused = column == 6;
  }
  // Runs after a refusal too, so the 2-D mark is kept and the 3-D mark stored as 0.
  BrunokSetAOVDZPEClientMenu(entry, &key, mark_2d, mark_3d);
  return !refused;
}

// The key columns and the name open the position's dialog without asking Editable(); only the
// value columns, which go on to the base class for editing, depend on it. The order matters: the
// plot columns must be caught before that last step.
void CConList::OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) {
  if (!form_) return;
  const int p = form_->PlotColumns();
  const bool variation = KTGetAllowFSVariationMode() != 0;
  if (column <= 4 || column == p + 5) {
    form_->EditPosition();
    return;
  }
  if (variation && p == 2 && (column == 5 || column == 6)) {
    plot_double_click_ = 1;
    return;
  }
  if (column == form_->UnitColumn()) return;
  if (form_->ShowFormulas() && column > form_->MaximumColumn()) return;
  if (form_->Editable()) CFormList::OnCellDoubleClick(column, row, rect, point, type_result);
}

// Only the shift mode moves rows by Ctrl+Up and Ctrl+Down; otherwise Ctrl+Down opens a choice list.
bool CConList::MovesRowsByCtrlArrows() { return form_ && form_->ShiftMode(); }

// The form sees the key first, and the grid gets it only when OnKey answers nonzero; 0 means the
// form has used it up.
void CConList::OnGridKeyDown(UINT* key, int type_result) {
  if (!form_ || form_->OnKey(key, 0, 0)) CFormList::OnGridKeyDown(key, type_result);
}

int CConList::OnPopupMenuQuery(int column, int row, int) {
  if (!form_) return 0;
  if (column != 0 && column != 1 && column != 2 && column != 4 && column != form_->NameColumn()) return 0;
  // The first cell's text is the row's type, a single character that selects the menu; a row with
  // an empty or longer text gets none.
  const CString type = GetCellText(0, row);
  if (type.GetLength() != 1) return 0;
  const int built =
      BuildContextMenu(type[0], row, ConsumptionForm::kTemplate, form_->Editable(), form_->HasHeadings() ? 1 : 0);
  // BuildContextMenu reports success as 0, while the grid expects 1 when there is a menu to show.
  return built == 0 ? 1 : 0;
}

void CConList::OnContextMenuCommand(int command_id) {
  if (!form_ || !form_->GetSafeHwnd()) return;
  const HWND window = form_->GetSafeHwnd();
  // Posted and not sent, so the command runs only after the menu's handling has returned to the
  // message loop.
  const auto command = [&](UINT id) { ::PostMessage(window, WM_COMMAND, id, 0); };
  // The commands shared with other lists are tried first; the switch below sees only what was not
  // taken here.
  if (PostFormListCommand(window, command_id,
                          {IDC_CON_CUT, IDC_CON_COPY, IDC_CON_PASTE, IDC_CON_DELETE, IDC_CON_KEY_SEARCH,
                           IDC_CON_TERM_SEARCH, IDC_CON_NUTRIENTS_SINGLE, IDC_CON_NUTRIENTS_ALL,
                           KM_CON_COMPARE_ITEM_NUTRIENTS, KM_CON_COMPARE_PROTOCOL_NUTRIENTS}))
    return;
  switch (static_cast<UINT>(command_id)) {
    case kInsertHeading:
      return command(kHeadingMenuInsert);
    case kEditHeadings:
      return command(kHeadingMenuEdit);
    case kFonts:
      return command(kFontsCommand);
    default:
      return;
  }
}

// The colour is set cell by cell for each row, since the selection may move to any of them, but
// only the current row is redrawn. The plot columns 5 and 6 of the variation mode are left out.
// Call it again after focus_id_ or the set of shown columns changes.
void CConList::PaintSelection() {
  if (!form_) return;
  const COLORREF colour = form_->focus_id_ == static_cast<int>(kId) ? kFocusedSelection : GetSysColor(COLOR_HIGHLIGHT);
  std::vector<int> columns = {0, 1, 2, 3, 4};
  const int p = form_->PlotColumns();
  for (int c = p + 5; c <= p + 8; ++c) columns.push_back(c);
  if (form_->PortionColumns() == 1) columns.push_back(p + 9);
  columns.push_back(form_->AmountColumn());
  if (form_->ShowMinMax()) {
    columns.push_back(form_->MinimumColumn());
    columns.push_back(form_->MaximumColumn());
    if (form_->ShowFormulas()) {
      columns.push_back(form_->MaximumColumn() + 1);
      columns.push_back(form_->MaximumColumn() + 2);
    }
  }
  for (int row = 0; row < GetRowCount(); ++row)
    for (const int column : columns) SetCellHighlightBackColor(column, row, colour);
  if (GetCurrentRow() >= 0) RedrawRow(GetCurrentRow());
}

LRESULT CConList::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETFOCUS && form_) {
    const LRESULT result = CFormList::WindowProc(message, wparam, lparam);
    // The old focus must be saved before the new one is written; the other way round both would
    // name the list. The base class handles the message first and still sees the old values.
    form_->last_focus_id_ = form_->focus_id_;
    form_->focus_id_ = kId;
    return result;
  }
  if (message != WM_USER) return CFormList::WindowProc(message, wparam, lparam);
  switch (wparam) {
    case KM_CON_REFORMAT_CELL:
      // The column travels in the low word and the row in the high word, so each must fit in 16
      // bits.
      ReformatCell(LOWORD(lparam), HIWORD(lparam));
      return 0;
    case KM_CON_RAISE_EDITOR:
      if (Editor().GetSafeHwnd()) ::BringWindowToTop(Editor().GetSafeHwnd());
      return 0;
    case KM_CON_SELECT_EDIT_TEXT:
      // The editor may have been closed by the time this arrives, so its handle is checked before
      // use.
      if (lparam && ::IsWindow(static_cast<HWND>(lparam))) {
        ::SendMessage(static_cast<HWND>(lparam), EM_SETSEL, 0, -1);
        ::SendMessage(static_cast<HWND>(lparam), EM_SCROLLCARET, 0, 0);
      }
      return 0;
    case KM_GOTO_RECIPE:
      if (Forms().menu_window) ::PostMessage(Forms().menu_window, WM_USER, KM_REOPEN_INGREDIENTS, 0);
      return 0;
    case KM_PORTION_CHOSEN:
    case KM_PORTION_CHOSEN + 1:
    case KM_NAME_CHOSEN:
    case KM_NAME_DELETED:
      // The entries point into the drop lists' lists: the form takes them before the next row change.
      if (form_ && form_->GetSafeHwnd()) return ::SendMessage(form_->GetSafeHwnd(), WM_USER, wparam, lparam);
      return 0;
    case KM_STRIP_ORIGIN_MARK: {
      if (!form_) return 0;
      // With a single row the drop lists and the position text are set up here, as no row change
      // need have done it.
      if (GetRowCount() == 1) OnRowChanged(0, 0);
      const int row = GetCurrentRow(), column = form_->NameColumn();
      if (row < 0) return 0;
      CString name = GetCellText(column, row);
      StripOriginMark(name);
      // Only the shown text loses its mark; the row's record is not written.
      CCellGrid::SetCellText(column, row, name);
      CCellGrid::RedrawCell(column, row);
      return 0;
    }
    default:
      return CFormList::WindowProc(message, wparam, lparam);
  }
}
