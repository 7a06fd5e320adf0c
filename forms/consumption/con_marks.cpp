// The search marks of the consumption list and the value ranges of the plot mode. A marking search marks
// the rows whose food was found and colours them; the keys step from mark to mark. In foodstuff variation
// mode the ranges of the ticked foods are prepared from the protocol's portion sizes and edited in the
// dialogs library's plot values dialog.

#include <cstring>

#include "brunok/plot_values.h"
#include "consumption/con_form.h"
#include "controls/form_button.h"
#include "gui/system_metrics.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr COLORREF kMarkBack = 0x00FFFF;
constexpr COLORREF kMarkHighlight = 0x64FFE1;
// A range reaches 120 portions of the largest portion size; without a size 12000 g in steps of 20 g.
constexpr double kPortionsInRange = 120, kDefaultEnd = 12000, kDefaultStep = 20;
constexpr LONG kNoticeTitle = 9100000;

int CompareKeyPointers(void* a, void* b) {
  return std::strcmp(static_cast<const CFK*>(a)->RawText(), static_cast<const CFK*>(b)->RawText());
}

bool Contains(const CPointerArray& sorted, const CFK& key) {
  return sorted.BinarySearch(CompareKeyPointers, const_cast<CFK*>(&key)) >= 0;
}

bool TakesPart(const AOVDZPEFoodstuff* food) {
  if (!food) return false;
  const char type = food->Key.GetTypeChar();
  return type == 'B' || type == 'R' || type == 'X';
}

void PrepareFood(AOVDZPEFoodstuff& food, const ConsumptionRecord& record, int row, CString& name,
                 const CString& shown) {
  if (!food.StartGiven) food.Start = 0;
  if (!food.EndGiven) food.End = record.ServingWeight > 0 ? record.ServingWeight * kPortionsInRange : kDefaultEnd;
  if (!food.StepsGiven) food.Steps = kDefaultStep;
  food.Row = row;
  name = shown;
}

}  // namespace

void FreePlotValues(PlotValues& values) {
  values.Name1.Empty();
  values.Name2.Empty();
  delete values.LM1;
  delete values.LM2;
  values.LM1 = values.LM2 = nullptr;
}

int ConsumptionForm::FindAndMarkRows(CPointerArray* found, ConsumptionForm* form) {
  if (!found || !form || !form->list_ || form->list_->GetRowCount() == 0) return kNoMarkedRow;
  CConList& list = *form->list_;
  found->ShellSort(CompareKeyPointers);
  int first = kNoMarkedRow;
  for (int row = 0; row < list.GetRowCount(); ++row) {
    CGridCell cell;
    ConsumptionRecord* record = list.GetRowRecord(row, &cell);
    if (!record || record->Key.GetTypeChar() == 'U') continue;
    record->WorkingValue = Contains(*found, record->Key) ? 1 : 0;
    if (record->WorkingValue && first == kNoMarkedRow) first = row;
    list.SetRowRecord(row, *record);
    list.SetCellBackColor(5, row, list.background_);
    list.SetCellHighlightTextColor(5, row, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  form->marks_shown_ = 0;
  return first;
}

void ConsumptionForm::MarkFoundRows(ConsumptionForm* form, int show, int row) {
  if (!form || !form->list_) return;
  CConList& list = *form->list_;
  for (int i = 0; i < list.GetRowCount(); ++i) {
    CGridCell cell;
    const ConsumptionRecord* record = list.GetRowRecord(i, &cell);
    if (!record || !record->WorkingValue || record->Key.GetTypeChar() == 'U') continue;
    list.SetCellBackColor(5, i, show ? kMarkBack : list.background_);
    // The text's colour, not the selection's: a white selection behind white text hid the current name.
    list.SetCellHighlightTextColor(5, i, show ? kMarkHighlight : GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  if (list.GetRowCount() > 0) list.RepaintAll();
  const int target = row == kNoMarkedRow ? list.GetCurrentRow() : row;
  list.SelectRow(target);
  list.MoveToCell(1, target);
}

void ConsumptionForm::GotoMarkedRow(bool forward) {
  if (!marks_shown_ || !list_ || list_->GetCurrentRow() < 0) return;
  CConList& list = *list_;
  const int rows = list.GetRowCount(), current = list.GetCurrentRow();
  const auto marked = [&](int row) {
    CGridCell cell;
    const ConsumptionRecord* record = list.GetRowRecord(row, &cell);
    return record && record->WorkingValue;
  };
  // Round the list from the row after (before) the current one; the current row itself comes last.
  for (int step = 1; step <= rows; ++step) {
    const int row = forward ? (current + step) % rows : (current - step + rows) % rows;
    if (!marked(row)) continue;
    list.MoveToRow(row);
    RestoreFocus();
    return;
  }
}

void ConsumptionForm::ToggleMarks() {
  marks_shown_ = marks_shown_ ? 0 : 1;
  MarkFoundRows(this, marks_shown_, kNoMarkedRow);
}

void ConsumptionForm::PreparePlotValues(PlotValues* values) {
  if (!values || !list_ || list_->GetRowCount() == 0) return;
  CConList& list = *list_;
  AOVDZPEFoodstuff* first = TakesPart(values->LM1) ? values->LM1 : nullptr;
  AOVDZPEFoodstuff* second = TakesPart(values->LM2) ? values->LM2 : nullptr;
  CPointerArray checked;
  const LONG count = BrunokGet2DChecked(&checked);
  if (count > 0) checked.ShellSort(CompareKeyPointers);
  double largest = 0;
  for (int row = 0; row < list.GetRowCount(); ++row) {
    CGridCell cell;
    const ConsumptionRecord* record = list.GetRowRecord(row, &cell);
    if (!record) continue;
    if (count > 0 && Contains(checked, record->Key) && record->ServingWeight > largest) largest = record->ServingWeight;
    const CString shown = list.GetCellText(NameColumn(), row);
    if (first && first->Key == record->Key) PrepareFood(*first, *record, row, values->Name1, shown);
    if (second && second->Key == record->Key) PrepareFood(*second, *record, row, values->Name2, shown);
  }
  // The key copies are the database library's, made with malloc.
  checked.FreeAll();
  if (count > 0) {
    if (!values->StartGiven) values->Start = 0;
    if (!values->EndGiven) values->End = largest > 0 ? largest * kPortionsInRange : kDefaultEnd;
    if (!values->StepsGiven) values->Steps = kDefaultStep;
  }
}

int ConsumptionForm::ShowPlotDialog(PlotValues* values) {
  EnableAllWindows(FALSE);
  const int result = static_cast<int>(SavenoPlotData(m_hWnd, values));
  EnableAllWindows(TRUE);
  return result;
}

int ConsumptionForm::EditPlot(int focus) {
  PlotValues values;
  values.Key = CFK(nullptr, 'b');
  if (BrunokGetActualPlotValues(&values)) {
    EnableAllWindows(FALSE);
    PreparePlotValues(&values);
    if (ShowPlotDialog(&values) == IDOK) BrunokSetActualPlotValues(&values);
    if (focus) {
      RestoreFocus();
      if (restore_column_ != -1 && restore_row_ != -1 && list_) list_->MoveToCell(restore_column_, restore_row_);
    }
    EnableAllWindows(TRUE);
  }
  FreePlotValues(values);
  return 1;
}

void ConsumptionForm::ShowPlotLimitMessage() {
  win::ShowMessageBox(m_hWnd,
                      "Es k\xF6nnen f\xFCr den 3-D Plot nur maximal zwei Lebennsmittel ausgew\xE4hlt werden.\n\n"
                      "Bitte bei einem zuerst den 'Haken' wegnehmen, bevor man ein anderes Lebensmittel w\xE4hlt.",
                      T(kNoticeTitle), MB_OK);
}
