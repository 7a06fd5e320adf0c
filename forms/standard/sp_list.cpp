/*
 * Stores and fetches the row items as raw bytes in the extra data of each row's first cell, and
 * turns grid events into drop list updates, posted commands and calls on the form. StoreRowItem
 * and RowItem are the two methods that touch those bytes; other methods that need an item work on
 * a copy. A row change first moves the drop lists and then lets the form note its row. A choice
 * made in a drop list comes back as a WM_USER message, which WindowProc passes to OnUserMessage.
 */
#include "standard/sp_list.h"

#include <cstdlib>
#include <cstring>

#include "brunok/portions.h"
#include "common/grid/cell_type.h"
#include "common/grid/grid_cell.h"
#include "controls/form_button.h"
#include "gui/system_metrics.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "lists/protocol_drop_lists.h"
#include "standard/sp_form.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr COLORREF kFocusedSelection = 0xFF00FF;

// A column whose width cannot be read counts as 0, so sums over several columns still work.
int WidthOf(CCellGrid& grid, int column) {
  int width = 0;
  return grid.GetColumnWidth(column, &width) == 0 ? width : 0;
}

void CopyFormula(char* destination, const char* source) {
  // The buffer is one byte longer than the longest copy, and clearing it first guarantees the
  // closing zero that strncpy omits for a source of 32 or more characters. A null source gives an
  // empty text.
  std::memset(destination, 0, SPRowItem::kFormulaLength + 1);
  if (source) std::strncpy(destination, source, SPRowItem::kFormulaLength);
}

}  // namespace

// Rounds to one decimal before the point is exchanged: 12.34 becomes "12.3", then "12,3" when the
// settings hold a comma.
CString StandardAmountText(double grams) {
  CString shown;
  shown.Format("%.1f", grams);
  shown.Replace('.', static_cast<char>(KTGetIniDecimalChar() & 0xFF));
  return shown;
}

// Works on its own copy of the text. "12,3" gives 12.3 and an empty text gives 0, but "1.234,5"
// gives 1.234 because atof stops at the second point, so grouped thousands must not be passed.
double ReadAmountText(CString text) {
  text.Replace(',', '.');
  return std::atof(text.c_str());
}

CSPList::CSPList(int row_count, int column_count, StandardProtocolForm* form, COLORREF background)
    : UndoFormList(row_count, column_count, background), form_(form) {}

CSPList::~CSPList() {
  KLFSRemoveSizingList(sizing_);
  KLFSRemoveNamingList(naming_);
}

void CSPList::OnGridSetup() {
  CFormList::OnGridSetup();
  SetOptionFlag(1);
}

void CSPList::StoreRowItem(int row, const SPRowItem& item) {
  if (row < 0 || row >= GetRowCount()) return;
  CGridCell cell;
  GetCellRaw(0, row, &cell);
  // A block of the right size is reused; otherwise a new one is allocated. The item travels as
  // plain memory in both directions, so a member added to SPRowItem must survive a byte copy.
  void* block = cell.GetExtraDataSize() == static_cast<int>(sizeof(SPRowItem)) ? cell.GetExtraData()
                                                                               : cell.AllocExtraData(sizeof(SPRowItem));
  if (!block) return;
  std::memcpy(block, &item, sizeof(SPRowItem));
  SetCell(0, row, &cell);
}

void CSPList::SetRowItem(int row, const CFK& key, LONG serving, LONG unit, LONG designation, const char* minimum,
                         const char* maximum, LONG further, LONG mark) {
  SPRowItem item;
  item.key = key;
  CopyFormula(item.minimum, minimum);
  CopyFormula(item.maximum, maximum);
  item.further = further;
  item.serving = serving;
  item.unit = unit;
  item.designation = designation;
  item.mark = mark;
  StoreRowItem(row, item);
}

bool CSPList::RowItem(int row, SPRowItem& item) {
  CGridCell cell;
  if (row < 0 || row >= GetRowCount() || GetCellRaw(0, row, &cell) != 0) return false;
  // The size of the extra data is the only sign that it is an SPRowItem. On failure the caller's
  // item stays untouched.
  if (cell.GetExtraDataSize() != static_cast<int>(sizeof(SPRowItem))) return false;
  std::memcpy(&item, cell.GetExtraData(), sizeof(SPRowItem));
  return true;
}

CFK CSPList::GetRowKey(int row) {
  SPRowItem item;
  return RowItem(row, item) ? item.key : CFK(nullptr, 'b');
}

// Reads, changes and writes back the whole item, so the formulas, serving and unit stay. A row
// without an item is left as it is.
void CSPList::SetRowKey(int row, const CFK& key) {
  SPRowItem item;
  if (!RowItem(row, item)) return;
  item.key = key;
  StoreRowItem(row, item);
}

int CSPList::GetRowItem(CClipItem& item, int row) {
  SPRowItem row_item;
  if (!RowItem(row, row_item)) return 0;
  item.Key = row_item.key;
  item.Value2 = row_item.serving;
  item.Value3 = row_item.unit;
  item.Extra = row_item.designation;
  return 1;
}

const CFK* CSPList::OwnerKey() const { return form_ ? &form_->CurrentKey() : nullptr; }

void CSPList::UpdateDropLists(int old_row, int new_row) {
  if (!form_) return;
  // With one row both indexes are forced to 0, so a caller may pass -1 as the old row, as the
  // KM_STRIP_ORIGIN_MARK case does.
  if (GetRowCount() == 1) old_row = new_row = 0;
  const CFK key = GetRowKey(new_row);
  SetPortionDropList(this, form_->PortionDropListFlag(), -2, old_row, new_row, key, &sizing_);
  if (KTGetNewFeatures()) SetNameDropList(this, form_->PortionDropListFlag(), -3, old_row, new_row, key, &naming_);
}

void CSPList::OnRowChanged(int old_row, int new_row) {
  // Row changes reported while the form empties the list are ignored, so they do not overwrite the
  // remembered row.
  if (!form_ || form_->emptying_list_) return;
  UpdateDropLists(old_row, new_row);
  // A single row is row 0 whatever the grid reports.
  form_->remembered_row_ = GetRowCount() == 1 ? 0 : new_row;
  form_->ShowRowStatus();
}

void CSPList::OnCellDoubleClick(int column, int row, RECT*, POINT*, int) {
  // Posting lets the grid finish its double click before the command runs. Headings have negative
  // indexes and are excluded.
  if (form_ && column >= 0 && column <= kNameColumn && row >= 0) form_->PostMessage(WM_COMMAND, IDC_SP_MODIFY, 0);
}

void CSPList::OnGridKeyDown(UINT* key, int type_result) {
  if (!form_ || form_->OnKey(key, type_result, 0)) CFormList::OnGridKeyDown(key, type_result);
}

void CSPList::OnCellTypeEvent(int type_id, int column, int row, int message, LPARAM parameter) {
  if (!form_ || (column != kNameColumn && column != kUnitColumn)) return;
  SPRowItem item;
  const bool has_item = RowItem(row, item);
  // The event carries pointers to these locals, so they are valid only during the handler call,
  // and nothing is stored back into the row here.
  CFK key = has_item ? item.key : CFK(nullptr, 'b');
  LONG serving = has_item ? item.serving : -1;
  LONG unit = has_item ? item.unit : 0;
  LONG designation = has_item ? item.designation : 0;
  const bool choice = message == kCellEventListChosen;
  // The windows stay disabled while a choice is handled; a return added before the matching call
  // at the end would leave them disabled.
  if (choice) EnableAllWindows(FALSE);
  CRect form_window;
  form_->GetWindowRect(&form_window);
  // The dialog starts at the right edge of the name column. With window left 100, list left 10,
  // thumb 17 and columns 0 to 5 totalling 400, x is 493.
  int x = form_->ListLeft() + form_window.left - GetSystemMetrics(SM_CYVTHUMB);
  for (int c = 0; c <= kNameColumn; ++c) x += WidthOf(*this, c);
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
  event.dialog_value = 0;
  event.dialog_mode = 1;
  if (column == kNameColumn) {
    // For names the dialog also clears the unit and amount columns; the added thumb height cancels
    // the one subtracted above.
    x += GetSystemMetrics(SM_CXDLGFRAME) + WidthOf(*this, kAmountColumn) + WidthOf(*this, kUnitColumn) +
         3 * GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYVTHUMB);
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

int CSPList::OnPopupMenuQuery(int column, int row, int) {
  if (!form_ || column < 0 || column > kNameColumn) return 0;
  // The first column must hold exactly one character, the row's type, which decides the menu;
  // other rows get none.
  const CString type = GetCellText(0, row);
  if (type.GetLength() != 1) return 0;
  const int built =
      BuildContextMenu(type[0], row, StandardProtocolForm::kTemplate, form_->Editable(), form_->HasHeadings() ? 1 : 0);
  return built == 0 ? 1 : 0;
}

void CSPList::OnContextMenuCommand(int command_id) {
  if (!form_ || !form_->GetSafeHwnd()) return;
  PostProtocolContextCommand(form_->GetSafeHwnd(), command_id,
                             {.cut = IDC_SP_CUT,
                              .copy = IDC_SP_COPY,
                              .paste = IDC_SP_PASTE,
                              .remove = IDC_SP_DELETE,
                              .insert_by_key = IDC_SP_INSERT_BY_KEY,
                              .search_and_insert = IDC_SP_INSERT_BY_FILTER,
                              .nutrients = IDC_SP_NUTRIENTS,
                              .compare_nutrients = KM_SP_COMPARE_NUTRIENTS});
}

int CSPList::GetSelectedItems(CPointerArray& keys, CPointerArray* items) {
  const int before = keys.GetCount();
  const int count = ForEachSelectedRow([&](int row, int) {
    CFK key(nullptr, 'b');
    // The key is read from the cells, so a row without an item still yields one. The caller owns
    // the new objects and must delete them, as ShowNutrients does.
    GetRowKeyFromCells(&key, row, 1);
    keys.Add(new CFK(key));
    if (!items) return;
    auto* item = new CClipItem;
    item->Key = key;
    item->Name = GetCellText(kNameColumn, row);
    // When the row has an item, this replaces the key set above with the item's key.
    GetRowItem(*item, row);
    items->Add(item);
  });
  // Only the keys added by this call are compared, since the array may already hold some: 2 before
  // and 5 after must match a count of 3.
  if (keys.GetCount() - before != count) {
    CString text;
    text.Format("Fehler MultiSelect: %d != %d", keys.GetCount() - before, count);
    KAMsgInfo("", text);
  }
  return count;
}

void CSPList::ShowFocusColours() {
  if (!form_) return;
  const COLORREF colour =
      form_->focused_list_ == static_cast<int>(kId) ? kFocusedSelection : GetSysColor(COLOR_HIGHLIGHT);
  const int columns = GetColumnCount();
  for (int row = 0; row < GetRowCount(); ++row)
    for (int column = 0; column < columns; ++column) SetCellHighlightBackColor(column, row, colour);
  if (GetCurrentRow() >= 0) RedrawRow(GetCurrentRow());
  // Code 8 is the one WM_USER value that WindowProc leaves to the base class.
  PostMessage(WM_USER, 8, 0);
}

LRESULT CSPList::OnUserMessage(WPARAM wparam, LPARAM lparam) {
  switch (wparam) {
    case KM_GOTO_RECIPE:
      if (Forms().menu_window) ::PostMessage(Forms().menu_window, WM_USER, KM_REOPEN_INGREDIENTS, 0);
      return 0;
    case KM_PORTION_CHOSEN:
    case KM_PORTION_CHOSEN + 1:
    case KM_NAME_CHOSEN:
    case KM_NAME_DELETED:
      // The entries point into the row's lists, which a row change frees: the form takes them now.
      if (form_ && form_->GetSafeHwnd()) ::SendMessage(form_->GetSafeHwnd(), WM_USER, wparam, lparam);
      return 0;
    case KM_STRIP_ORIGIN_MARK: {
      if (GetRowCount() == 1) UpdateDropLists(-1, 0);
      const int row = GetCurrentRow();
      if (row < 0) return 0;
      CString name = GetCellText(kNameColumn, row);
      StripOriginMark(name);
      // The qualified calls go straight to CCellGrid, so no override in a derived class takes part
      // in this change.
      CCellGrid::SetCellText(kNameColumn, row, name);
      CCellGrid::RedrawCell(kNameColumn, row);
      return 0;
    }
    default:
      return 0;
  }
}

LRESULT CSPList::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETFOCUS && form_) {
    // The base class handles the focus first and the form's focused list is set afterwards, so
    // code run by the base call still sees the previous value.
    const LRESULT result = CFormList::WindowProc(message, wparam, lparam);
    form_->focused_list_ = static_cast<int>(kId);
    return result;
  }
  // OnUserMessage answers 0 for codes it does not know and does not forward them, so another code
  // meant for the base class needs an exception here.
  if (message == WM_USER && wparam != 8) return OnUserMessage(wparam, lparam);
  return CFormList::WindowProc(message, wparam, lparam);
}
