// The consumption form's switches and value commands: the shift mode, the minimum/maximum columns " M"
// and the formula columns " F", and the removal or recomputation of every minimum or maximum value and the
// removal of the unused positions.

#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "common/grid/grid_cell.h"
#include "consumption/con_form.h"
#include "consumption/con_record.h"
#include "forms_dialog_ids.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// Flips the form's switches and keeps the list's extra value columns in step with them. RunSwitch
// sends a button id to its handler; the handler changes an int member, checks the button where it
// has a check state, and rebuilds columns or reloads the protocol. The minimum and maximum columns
// are appended at the right end and the formula columns after them, so removal simply counts from
// the end. The removal marks are stored in the client's record as well as in the form.
constexpr const char* kSetMinMaxFailed = "Fehler bei SetMinMaxRemoved";

}  // namespace

// Reads the client's record, changes the two marks and writes it back, so its other fields pass
// through as read. A null key, a failed read or a write result of 0 shows the message and returns
// 0.
LONG SetMinMaxRemoved(const CFK* key, LONG min_removed, LONG max_removed) {
  const auto failed = [] {
    win::ShowMessageBox(0, kSetMinMaxFailed, "", MB_OK);
    return LONG{0};
  };
  if (!key) return failed();
  ClientDataRecord record;
  if (!BrunokClientGetData(key, &record)) return failed();
  record.MinMarksRemoved = static_cast<SHORT>(min_removed ? 1 : 0);
  record.MaxMarksRemoved = static_cast<SHORT>(max_removed ? 1 : 0);
  record.MinMarksRemovedChanged = record.MaxMarksRemovedChanged = 1;
  const LONG written = BrunokClientPutData(key, &record, 2);
  return written ? written : failed();
}

// The result tells PressButton whether the id was handled here; on false it goes on to its table
// of posted commands.
bool ConsumptionForm::RunSwitch(int id) {
  switch (id) {
    case IDC_CON_SHIFT:
      OnToggleShift();
      return true;
    case IDC_CON_MIN_MAX:
      OnToggleMinMax();
      return true;
    case IDC_CON_FORMULAS:
      OnToggleFormulas();
      return true;
    case IDC_CON_REMOVE_MIN:
      OnRemoveMin();
      return true;
    case IDC_CON_REMOVE_MAX:
      OnRemoveMax();
      return true;
    case IDC_CON_REMOVE_UNUSED:
      OnRemoveUnused();
      return true;
    default:
      return false;
  }
}

void ConsumptionForm::OnToggleShift() {
  shift_mode_ = shift_mode_ ? 0 : 1;
  Controls().SetChecked(IDC_CON_SHIFT, shift_mode_ != 0);
  // The mode is stored for this client at once; later insertions read shift_mode_ to decide
  // whether the selected row is passed on as the position.
  BrunokSessionPutShiftModeVerzehr(&client_key_, shift_mode_);
  EnableMoveButtons(shift_mode_);
  RestoreFocus();
}

void ConsumptionForm::OnToggleMinMax() {
  // The member flips before the columns change, because ShowMinMaxColumns hands it to
  // SetColumnWidths.
  show_min_max_ = show_min_max_ ? 0 : 1;
  Controls().SetChecked(IDC_CON_MIN_MAX, show_min_max_ != 0);
  ShowMinMaxColumns(show_min_max_);
  RestoreFocus();
}

void ConsumptionForm::OnToggleFormulas() {
  show_formulas_ = show_formulas_ ? 0 : 1;
  Controls().SetChecked(IDC_CON_FORMULAS, show_formulas_ != 0);
  ShowFormulaColumns(show_formulas_);
  RestoreFocus();
}

void ConsumptionForm::AppendValueColumns() {
  for (int i = 0; i < 2; ++i) {
    list_->AppendColumn();
    list_style_.ApplyGridFontToColumn(list_.get());
  }
}

void ConsumptionForm::DeleteLastColumns(int count) {
  // The index is taken afresh each time because the count shrinks: with 12 columns and a count of
  // 4, columns 11, 10, 9 and 8 go.
  for (int i = 0; i < count && list_->GetColumnCount() > 0; ++i) list_->DeleteColumn(list_->GetColumnCount() - 1);
}

void ConsumptionForm::ShowMinMaxColumns(int on) {
  if (!list_) return;
  if (on) {
    // The order matters: FillFormulaColumns takes the last two columns, so the formula pair has to
    // be appended after this one.
    AppendValueColumns();
    FillMinMaxColumns();
    if (show_formulas_) {
      AppendValueColumns();
      FillFormulaColumns(false);
    }
  } else {
    // Four covers both pairs. show_formulas_ stays set, so switching back on brings the formulas
    // back too.
    DeleteLastColumns(show_formulas_ ? 4 : 2);
  }
  list_style_.JoinAllHeadingRows(list_.get(), plot_columns_);
  SetColumnWidths(show_min_max_, show_formulas_);
  // The formula columns stand beside the minimum and maximum only.
  Controls().Enable(IDC_CON_FORMULAS, on != 0);
  list_->RepaintAll();
}

void ConsumptionForm::ShowFormulaColumns(int on) {
  if (!list_) return;
  if (on) {
    AppendValueColumns();
    FillFormulaColumns(false);
  } else {
    DeleteLastColumns(2);
  }
  list_style_.JoinAllHeadingRows(list_.get(), plot_columns_);
  SetColumnWidths(show_min_max_, show_formulas_);
  list_->RepaintAll();
}

void ConsumptionForm::FillMinMaxColumns() {
  if (!list_ || list_->GetColumnCount() == 0) return;
  // Row -1 is the heading row.
  list_->CCellGrid::SetCellText(MinimumColumn(), -1, T(15403008));
  list_->CCellGrid::SetCellText(MaximumColumn(), -1, T(15403009));
  for (int row = 0; row < list_->GetRowCount(); ++row) {
    CGridCell cell;
    const ConsumptionRecord* record = list_->GetRowRecord(row, &cell);
    if (!record) continue;
    // A value of 0 is shown only if a formula stands behind it; 0 without a formula leaves the
    // cell empty.
    const bool minimum = record->Minimum != 0 || record->MinimumFormula[0] != '\0';
    const bool maximum = record->Maximum != 0 || record->MaximumFormula[0] != '\0';
    list_->CCellGrid::SetCellText(MinimumColumn(), row, minimum ? FormatGrams(record->Minimum) : CString());
    list_->CCellGrid::SetCellText(MaximumColumn(), row, maximum ? FormatGrams(record->Maximum) : CString());
    for (const int column : {MinimumColumn(), MaximumColumn()})
      list_->CCellGrid::SetCellAlignment(column, row, kGridAlignRight);
  }
}

void ConsumptionForm::FillFormulaColumns(bool headings_only) {
  if (!list_ || list_->GetColumnCount() < 2) return;
  // With 14 columns the minimum goes to 12 and the maximum to 13, which holds only while the
  // formula pair is the last one.
  const int minimum = list_->GetColumnCount() - 2, maximum = minimum + 1;
  list_->CCellGrid::SetCellText(minimum, -1, "Minimum");
  list_->CCellGrid::SetCellText(maximum, -1, "Maximum");
  if (headings_only) return;
  for (int row = 0; row < list_->GetRowCount(); ++row) {
    CGridCell cell;
    const ConsumptionRecord* record = list_->GetRowRecord(row, &cell);
    if (!record) continue;
    list_->CCellGrid::SetCellText(minimum, row, record->MinimumFormula);
    list_->CCellGrid::SetCellText(maximum, row, record->MaximumFormula);
  }
}

// Keeps the row by its index, not by its key; if the reloaded list is too short for it, the
// selection stays as LoadProtocol left it.
void ConsumptionForm::ReloadKeepingRow() {
  const int row = list_ ? list_->GetCurrentRow() : -1;
  LoadProtocol(nullptr, nullptr, 1);
  if (list_ && row >= 0 && row < list_->GetRowCount()) {
    list_->SelectRow(row);
    list_->MoveToCell(CountColumn(), row);
  }
}

// The mark is a reference to the form's member, so SetMinMaxRemoved below already sees the flipped
// value. Without the helper functions or the list nothing flips.
void ConsumptionForm::ToggleRemoval(int& mark, LONG (*remove_or_recalc)(HWND, const CFK*, LONG)) {
  if (KTGetHelperFuncs() && list_) {
    mark = mark ? 0 : 1;
    remove_or_recalc(m_hWnd, &client_key_, mark);
    SetMinMaxRemoved(&client_key_, min_removed_, max_removed_);
    ReloadKeepingRow();
  }
  RestoreFocus();
}

void ConsumptionForm::OnRemoveMin() { ToggleRemoval(min_removed_, KLRemoveOrRecalcAllMin); }

void ConsumptionForm::OnRemoveMax() { ToggleRemoval(max_removed_, KLRemoveOrRecalcAllMax); }

void ConsumptionForm::OnRemoveUnused() {
  if (KTGetHelperFuncs() && list_) {
    KLRemoveAllUnusedFoodstuffs(m_hWnd, &client_key_);
    // The marks are passed on unchanged here: the limits are brought into line with the remaining
    // positions under the current settings.
    KLRemoveOrRecalcAllMin(m_hWnd, &client_key_, min_removed_);
    KLRemoveOrRecalcAllMax(m_hWnd, &client_key_, max_removed_);
    SetMinMaxRemoved(&client_key_, min_removed_, max_removed_);
    LoadProtocol(nullptr, nullptr, 1);
    Controls().Enable(IDC_CON_REMOVE_UNUSED, false);
  }
  RestoreFocus();
}
