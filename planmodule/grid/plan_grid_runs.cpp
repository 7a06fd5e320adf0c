// Runs of single rows into the plan grid: the foods of a chosen list or a meal template and the headlines
// of the templates go in one after another at the current row and are taken back as one step.

#include <algorithm>

#include "grid/foodstuff_reader.h"
#include "grid/plan_grid.h"

void MyCug::BeginInsertRun(InsertRun& run) {
  run = InsertRun{};
  EndEdit();
  run.column = std::max(GetCurrentColumn(), 0);
  run.open = true;
  run.reader = std::make_shared<FoodstuffReader>();
  batch_insert_ = true;
}

CUndoRedoMenuStep* MyCug::StartRunRow(InsertRun& run) {
  if (run.step || run.inserted > 0) return run.step;
  // The step opens with the first row. The run replaces a selected range; from the top, it goes in
  // front of the first row left.
  run.step = BeginAddStep(nullptr);
  SuspendInsertMode(&run.kind, &run.reset, &run.after);
  if (HasRange() && GetRowCount() > 0) {
    run.at_top = DeleteSelectedRange(run.step) < 0 && GetRowCount() > 0;
    if (run.at_top && run.step) run.step->m_UndoRedo.m_Add.m_bBefore = 1;
  }
  return run.step;
}

int MyCug::InsertRunFood(InsertRun& run, const CFK& key, const std::function<void(CPlanFoodItem&)>& adjust) {
  if (!run.open || !m_pPlan) return 0;
  CUndoRedoMenuStep* step = StartRunRow(run);
  const int before = run.at_top && run.inserted == 0 ? 1 : 0;
  if (!InsertNewFoodRow(key, 1, m_pDoc, before)) return 0;
  auto* food = dynamic_cast<CPlanFoodItem*>(m_pPlan->GetCurrent());
  if (food && adjust) {
    adjust(*food);
    FillFoodRow(*food, GetCurrentRow());
  }
  AddMoreThanOneUndoAddSteps(step, m_pPlan->GetCurrent());
  PaintRowMark(GetCurrentRow(), m_nMarkingMode);
  ++run.inserted;
  return 1;
}

int MyCug::InsertRunHeadline(InsertRun& run, const CString& text, int level, int days, WORD flags) {
  if (!run.open || !m_pPlan) return 0;
  CUndoRedoMenuStep* step = StartRunRow(run);
  const CPlanHeadlineItem headline(CPlanHeadlineItem::ClampLevel(level), text.IsEmpty() ? CString("\xDC" "berschrift") : text,
                                   flags, static_cast<WORD>(std::max(days, 0)));
  const int before = run.at_top && run.inserted == 0 ? 1 : 0;
  if (!InsertHeadlineCopy(headline, 0, m_pDoc, before)) return 0;
  AddMoreThanOneUndoAddSteps(step, m_pPlan->GetCurrent());
  ++run.inserted;
  return 1;
}

void MyCug::EndInsertRun(InsertRun& run) {
  if (!run.open) return;
  run.open = false;
  batch_insert_ = false;
  run.reader.reset();
  if (!run.step) return;
  EndAddStep(run.step);
  ResumeInsertMode(run.kind, run.reset, run.after);
  PaintAllRowMarks(m_nMarkingMode);
  RefreshAllRows();
  ClearSelection();
  m_nSelAnchorRow = GetCurrentRow();
  m_nSelEndRow = -1;
  InvalidateAll();
  MarkModified();
}

void MyCug::SetHeaderLineCount(int count) {
  SetLockedRowCount(count == m_nLockedRows ? 0 : count);
}
