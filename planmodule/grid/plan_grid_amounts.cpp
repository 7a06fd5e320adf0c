// Persons, portions and amounts of the plan grid: the plan's number of persons with or without rescaling
// the rows, a number of portions or an amount for a range of rows, single amounts, and the removal of
// the foodstuff rows without any amount. Each change is one undo step.

#include <algorithm>
#include <cmath>

#include "grid/plan_grid.h"
#include "gui_display/cursor.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// Portions are stored as an unsigned 32-bit count of hundredths.
constexpr double kMaxPortions = 4294967295.0;

// The portions of an amount by the invariant, rounded; the caller made sure they fit.
LONG RoundedPortions(double amount, const CPlanFoodItem& food) {
  return static_cast<LONG>(static_cast<ULONG>(std::llround(amount * 100 / GetItemPortion(food))));
}

}  // namespace

bool MyCug::PortionsFit(double amount, const CPlanFoodItem& food) {
  return std::isfinite(amount) && amount * 100 / GetItemPortion(food) <= kMaxPortions + 0.5;
}

void MyCug::TellPortionsTooLarge() {
  win::ShowMessageBox(GetSafeHwnd(),
                      "Die Menge ist zu gro\xDF: die Anzahl Portionen darf 42949672,95 nicht \xFC"
                      "bersteigen.\n\nDer Plan bleibt, wie er war.",
                      "Hinweis", MB_OK | MB_ICONINFORMATION);
}

void MyCug::GetSelectedRows(int* first, int* last) {
  const int rows = GetRowCount();
  if (m_nSelAnchorRow < 0 || m_nSelEndRow < 0 || m_nSelAnchorRow >= rows || m_nSelEndRow >= rows) {
    *first = 0;
    *last = rows - 1;
    return;
  }
  *first = std::min(m_nSelAnchorRow, m_nSelEndRow);
  *last = std::max(m_nSelAnchorRow, m_nSelEndRow);
}

void MyCug::SetFoodAmounts(CPlanFoodItem& food, int row, double amount, LONG number) {
  if (m_pPlan) m_pPlan->m_pCurrent = &food;
  food.m_dAmount = amount;
  food.m_nNumber = number;
  // The values per 100 g stay; the row shows them for the new amount.
  food.MarkDirtyUp();
  WriteFoodValues(food, row, 0);
}

void MyCug::FinishAmountChange() {
  if (m_pPlan && m_pPlan->m_pFirst) {
    LONG sums_only = 0;
    m_pPlan->m_pFirst->VisitChain(&sums_only);
  }
  RefreshRowRange(GetRowCount() - 1, 0);
  InvalidateAll();
  MarkModified();
}

std::vector<CRowAmounts> MyCug::RowAmountsOf(int first, int last) {
  std::vector<CRowAmounts> amounts;
  for (int row = std::max(first, 0); row <= last && row < GetRowCount(); ++row)
    if (const CPlanFoodItem* food = GetFoodOfRow(row)) amounts.push_back({food->m_dAmount, food->m_nNumber});
  return amounts;
}

void MyCug::RestoreRowAmounts(int first, int last, const std::vector<CRowAmounts>& amounts) {
  std::size_t next = 0;
  for (int row = std::max(first, 0); row <= last && row < GetRowCount() && next < amounts.size(); ++row)
    if (CPlanFoodItem* food = GetFoodOfRow(row)) {
      SetFoodAmounts(*food, row, amounts[next].m_dAmount, amounts[next].m_nNumber);
      ++next;
    }
}

void MyCug::RescaleForPersons(int first, int last, int old_number, int new_number, int rescale) {
  CPlanNode* current = m_pPlan ? m_pPlan->m_pCurrent : nullptr;
  // Without an old number there is nothing to divide by: the rows stay as they are.
  if (rescale && old_number > 0 && new_number > 0) {
    for (int row = std::max(first, 0); row <= last && row < GetRowCount(); ++row) {
      CPlanFoodItem* food = GetFoodOfRow(row);
      if (!food) continue;
      // Rounded, not whole portions per person first: 150 for 4 persons are 113 for 3, not 111.
      const double portions = std::round(static_cast<double>(static_cast<ULONG>(food->m_nNumber)) * new_number /
                                          old_number);
      const double amount = GetItemPortion(*food) * portions * 0.01;
      SetFoodAmounts(*food, row, amount, RoundedPortions(amount, *food));
    }
  }
  if (m_pPlan) {
    m_pPlan->m_pCurrent = current;
    m_pPlan->m_header.m_nValue1 = new_number;
  }
  SetPersonsHeading();
  FinishAmountChange();
}

int MyCug::RescaleFits(int first, int last, int old_number, int new_number) {
  if (old_number <= 0 || new_number <= old_number) return 1;
  for (int row = std::max(first, 0); row <= last && row < GetRowCount(); ++row)
    if (const CPlanFoodItem* food = GetFoodOfRow(row))
      if (static_cast<double>(static_cast<ULONG>(food->m_nNumber)) * new_number / old_number > kMaxPortions + 0.5)
        return 0;
  return 1;
}

void MyCug::ChangePersons(int old_number, int new_number, int rescale) {
  if (old_number == new_number || GetRowCount() == 0) return;
  EndEdit();
  int first = 0;
  int last = 0;
  GetSelectedRows(&first, &last);
  if (rescale && !RescaleFits(first, last, old_number, new_number)) {
    TellPortionsTooLarge();
    return;
  }
  if (CUndoRedoMenuStep* step = BeginUndoStep()) {
    step->m_nPersonsRow = GetCurrentRow();
    step->m_nPersonsCol = GetCurrentColumn();
    step->m_nPersonsFirstRow = first;
    step->m_nPersonsLastRow = last;
    step->m_nPersonsOld = old_number;
    step->m_nPersonsNew = new_number;
    step->m_bPersonsRescale = rescale;
    step->m_RowsBefore = RowAmountsOf(first, last);
    EndUndoStep(step);
  }
  RescaleForPersons(first, last, old_number, new_number, rescale);
}

void MyCug::SetPortionsForRange(double value, int as_count) {
  if (GetRowCount() == 0) return;
  EndEdit();
  int first = 0;
  int last = 0;
  GetSelectedRows(&first, &last);
  // Every row's new portions must fit before anything changes.
  for (int row = first; row <= last; ++row)
    if (const CPlanFoodItem* food = GetFoodOfRow(row))
      if (!(as_count ? std::isfinite(value) && value * 100 <= kMaxPortions + 0.5 : PortionsFit(value, *food))) {
        TellPortionsTooLarge();
        return;
      }
  CPlanNode* current = m_pPlan ? m_pPlan->m_pCurrent : nullptr;
  CUndoRedoMenuStep* step = BeginUndoStep();
  if (step) {
    step->m_nPortionRow = GetCurrentRow();
    step->m_nPortionCol = GetCurrentColumn();
    step->m_nPortionFirstRow = first;
    step->m_nPortionLastRow = last;
    step->m_bPortionAsCount = as_count ? 1 : 0;
    step->m_dPortionNew = as_count ? value * 100 : value;
    step->m_RowsBefore = RowAmountsOf(first, last);
  }
  for (int row = first; row <= last; ++row) {
    CPlanFoodItem* food = GetFoodOfRow(row);
    if (!food) continue;
    if (step) step->m_PortionOld.push_back(as_count ? static_cast<double>(food->m_nNumber) : food->m_dAmount);
    const double amount =
        as_count ? GetItemPortion(*food) * static_cast<double>(static_cast<ULONG>(value * 100)) * 0.01 : value;
    // The truncated portions give way to the rounded ones of the amount.
    SetFoodAmounts(*food, row, amount, RoundedPortions(amount, *food));
  }
  if (m_pPlan) m_pPlan->m_pCurrent = current;
  EndUndoStep(step);
  FinishAmountChange();
}

double MyCug::GetRowAmount(int row) {
  const CPlanFoodItem* food = GetFoodOfRow(row);
  return food ? food->m_dAmount : 0.0;
}

void MyCug::SetRowAmount(int row, double amount) {
  CPlanFoodItem* food = GetFoodOfRow(row);
  if (!food) return;
  if (!PortionsFit(amount, *food)) {
    TellPortionsTooLarge();
    return;
  }
  CPlanNode* current = m_pPlan ? m_pPlan->m_pCurrent : nullptr;
  SetFoodAmounts(*food, row, amount, RoundedPortions(amount, *food));
  if (m_pPlan) m_pPlan->m_pCurrent = current;
  FinishAmountChange();
}

int MyCug::DeleteRowsWithoutAmount() {
  if (GetRowCount() == 0 || !m_pPlan) return 0;
  int deleted = 0;
  {
    const gui::ScopedWaitCursor wait;
    EndEdit();
    CUndoRedoMenuStep* step = BeginUndoStep();
    const int column = std::max(GetCurrentColumn(), 0);
    for (int row = GetRowCount() - 1; row >= 0; --row) {
      const CPlanFoodItem* food = GetFoodOfRow(row);
      if (!food || food->m_dAmount != 0 || food->m_nNumber != 0) continue;
      MoveToRowForced(column, row);
      if (step) step->AddUndoDelPair(row, *NodeOfRow(row));
      // The node leaves the plan: so does its recipe use.
      ReleaseRowRecipe(row);
      CPlanNode* node = NodeOfRow(row);
      // The grid row first: its moves must not reach a node that is gone.
      DeleteGridRow(row);
      m_pPlan->m_pCurrent = node;
      m_pPlan->DeleteCurrent(0);
      ++deleted;
    }
    if (GetRowCount() > 0) {
      const int row = std::clamp(GetCurrentRow(), 0, GetRowCount() - 1);
      MoveToRowForced(column, row);
      m_pPlan->m_pCurrent = NodeOfRow(row);
      ShowRowPosition(row - 1);
    }
    EndUndoStep(step);
  }
  if (deleted) FinishAmountChange();
  if (Area().GetSafeHwnd()) Area().SetFocus();
  return deleted;
}
