// The plan grid's display switches of the view menu (zero values, per 100 g or per amount, the
// energy-carrier evaluation, hidden levels and day buttons, insert before) and the headline commands of the
// headline menu: its days, its level, folding, and the recalculation of everything.

#include "grid/plan_grid.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kZeroValuesSetting = 10082;
constexpr LONG kPer100gSetting = 10083;
constexpr LONG kEnergyCarrierSetting = 10086;

}  // namespace

void MyCug::SetShowZeroValues(int on) {
  m_bShowZeroValues = m_bShowZeroText = on ? 1 : 0;
  KTSetIniInteger(kZeroValuesSetting, m_bShowZeroValues);
  RecalcAndRefresh();
}

void MyCug::SetPerAmount(int on) {
  m_bPerAmount = on ? 1 : 0;
  KTSetIniInteger(kPer100gSetting, m_bPerAmount ? 0 : 1);
  RecalcAndRefresh();
}

void MyCug::SetEnergySourceValuation(int on) {
  m_bEnergySourceValuation = on ? 1 : 0;
  KTSetIniInteger(kEnergyCarrierSetting, m_bEnergySourceValuation);
  RecalcAndRefresh();
}

void MyCug::SetHideLevel(int on) {
  m_bHideLevel = on ? 1 : 0;
  if (m_bHideLevel)
    HideLevelCells();
  else
    ShowLevelCells();
}

void MyCug::SetHideDaysColumn(int on) {
  m_bHideDaysColumn = on ? 1 : 0;
  if (m_bHideDaysColumn)
    HideDaysCells();
  else
    ShowDaysCells();
}

void MyCug::ToggleInsertBefore() {
  const int row = GetCurrentRow();
  if (m_bInsertBeforeRow)
    LeaveInsertBefore(row);
  else
    EnterInsertBefore(row, 0);
  PaintInsertMode();
}

int MyCug::SetDaysOfRow(int row, int days) {
  CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  if (!headline || headline->m_wDays == days) return 0;
  if (CUndoRedoMenuStep* step = NewUndoStep()) {
    step->m_nHeadRow = row;
    step->m_nHeadCol = 3;
    step->m_nHeadDaysOld = headline->m_wDays;
    step->m_nHeadDaysNew = days;
  }
  SetHeadlineDays(*headline, row, days, nullptr);
  MarkModified();
  return 1;
}

int MyCug::SetLevelOfRow(int row, int level) {
  CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  if (!headline || !m_pPlan || headline->m_nLevel == level) return 0;
  CUndoRedoMenuStep* step = NewUndoStep();
  if (step) {
    step->m_nLevelRow = row;
    step->m_nLevelCol = 0;
    step->m_nLevelOld = headline->m_nLevel;
  }
  SetHeadlineLevel(*headline, row, level, nullptr);
  if (step) step->m_nLevelNew = headline->m_nLevel;
  MarkModified();
  return 1;
}

int MyCug::LevelAtOrAbove(int row) {
  for (; row >= 0; --row)
    if (const CPlanHeadlineItem* headline = GetHeadlineOfRow(row)) return headline->m_nLevel;
  return -1;
}

void MyCug::UnfoldAllAndRecalc() {
  // Unfolding shows the rows below a headline, which may hold folded headlines themselves: they come
  // next in the walk.
  for (int row = 0; row < GetRowCount(); ++row)
    if (const CPlanHeadlineItem* headline = GetHeadlineOfRow(row); headline && headline->IsFolded()) ToggleFold(row);
  RecalcAndRefresh();
  RefreshAllRows();
}
