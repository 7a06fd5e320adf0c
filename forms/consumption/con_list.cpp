#include "consumption/con_list.h"

#include <cstring>

#include "common/grid/grid_cell.h"
#include "consumption/con_form.h"
#include "controls/form_button.h"
#include "gui/system_metrics.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "lists/protocol_drop_lists.h"
#include "tamsil/tamsil.h"

namespace {

int WidthOf(CCellGrid& grid, int column) {
  int width = 0;
  return grid.GetColumnWidth(column, &width) == 0 ? width : 0;
}

}  // namespace

CConList::CConList(int row_count, int column_count, ConsumptionForm* form, COLORREF background)
    : CFormList(row_count, column_count, background), form_(form) {}

CConList::~CConList() {
  KLFSRemoveSizingList(sizing_);
  KLFSRemoveNamingList(naming_);
}

ConsumptionRecord* CConList::GetRowRecord(int row, CGridCell* cell) {
  if (!cell || row < 0 || row >= GetRowCount() || GetCellRaw(0, row, cell) != 0) return nullptr;
  if (cell->GetExtraDataSize() != static_cast<int>(sizeof(ConsumptionRecord))) return nullptr;
  return static_cast<ConsumptionRecord*>(cell->GetExtraData());
}

CFK CConList::GetRowRecordKey(int row) {
  CGridCell cell;
  const ConsumptionRecord* record = GetRowRecord(row, &cell);
  return record ? record->Key : CFK(nullptr, 'b');
}

void CConList::StoreRowBlock(int row, const ConsumptionRecord& record) {
  if (row < 0 || row >= GetRowCount()) return;
  CGridCell cell;
  GetCellRaw(0, row, &cell);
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

int CConList::GetRowItem(CClipItem& item, int row) {
  CGridCell cell;
  const ConsumptionRecord* record = GetRowRecord(row, &cell);
  if (!record) return 0;
  // Key, designations (singular, plural), grams, serving, unit and name numbers.
  item.Key = record->Key;
  item.Text2 = record->UnitSingular;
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
  if (GetRowCount() == 1) old_row = new_row = 0;
  const int p = form_->PlotColumns();
  SetPortionDropList(this, form_->PortionColumn(), p, old_row, new_row, GetRowRecordKey(new_row), &sizing_);
  if (KTGetNewFeatures()) SetPortionDropListText(this, 1, p - 3, old_row, new_row, GetRowRecordKey(new_row), &naming_);
  form_->UpdatePositionText();
}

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
  if (choice) EnableAllWindows(FALSE);
  // The dialogs open right of the key columns: the list's left edge on the screen (the form's place and
  // the list's within it) and the columns' widths.
  CRect window;
  GetWindowRect(&window);
  int x = window.left;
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

LRESULT CConList::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETFOCUS && form_) {
    const LRESULT result = CFormList::WindowProc(message, wparam, lparam);
    form_->last_focus_id_ = form_->focus_id_;
    form_->focus_id_ = kId;
    return result;
  }
  if (message != WM_USER) return CFormList::WindowProc(message, wparam, lparam);
  switch (wparam) {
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
      if (GetRowCount() == 1) OnRowChanged(0, 0);
      const int row = GetCurrentRow(), column = form_->NameColumn();
      if (row < 0) return 0;
      CString name = GetCellText(column, row);
      StripOriginMark(name);
      CCellGrid::SetCellText(column, row, name);
      CCellGrid::RedrawCell(column, row);
      return 0;
    }
    default:
      return CFormList::WindowProc(message, wparam, lparam);
  }
}
