// Moving the current row of the plan grid up or down: the grid row and its node in the plan's chain
// move together, recorded as one step.

#include <algorithm>
#include <memory>

#include "grid/plan_grid.h"
#include "gui_display/cursor.h"

int MyCug::MoveRowWithUndo(int distance) {
  // An open edit becomes its own step first, before the move's: undone, it finds its row where it was.
  const bool editing = m_bEditing != 0;
  EndEdit();
  // The step is kept only when the row moved: a move that cannot move leaves the history (and what can
  // be redone) as it was.
  auto step = std::make_unique<CUndoRedoMenuStep>();
  step->m_UndoInsertMode = InsertModeState();
  step->m_nUndoRow = GetCurrentRow();
  const int start = GetCurrentRow();
  const int result = MoveRow(distance);
  if (editing && GetRowCount() > 0) StartEditSelectingAll();
  if (result && m_pUndoSteps) {
    step->m_nMoveStartRow = start;
    step->m_nMoveEndRow = GetCurrentRow();
    // The distance the row went: a move limited by the grid's end goes back by as many rows as it went,
    // not by the distance asked for.
    step->m_nMoveDistance = step->m_nMoveEndRow - start;
    EndUndoStep(m_pUndoSteps->NewStep(std::move(step)));
  }
  return result;
}

int MyCug::GoToPreviousHit() { return GoToHit(-1); }

int MyCug::GoToNextHit() { return GoToHit(+1); }

int MyCug::GoToHit(int direction) {
  const gui::ScopedWaitCursor wait;
  const int rows = GetRowCount();
  for (int row = GetCurrentRow() + direction; row >= 0 && row < rows; row += direction) {
    const CPlanFoodItem* food = GetFoodOfRow(row);
    if (!food || !food->m_nFilterMark) continue;
    EndEdit();
    MoveToRowForced(std::max(GetCurrentColumn(), 0), row);
    if (m_pPlan) m_pPlan->m_pCurrent = NodeOfRow(row);
    return 1;
  }
  return 0;
}

void MyCug::StartEditSelectingAll() {
  StartEdit();
  if (m_bEditing && Editor().GetSafeHwnd()) Editor().SetSel(0, -1);
}

int MyCug::MoveRow(int distance) {
  const int rows = GetRowCount();
  const int row = GetCurrentRow();
  if (distance == 0 || rows == 0 || !m_pPlan || row < 0 || row >= rows) return 0;
  if (distance < 0) {
    if (row == 0) return 0;
    distance = std::max(distance, -row);
  } else {
    if (row == rows - 1) return 0;
    distance = std::min(distance, rows - 1 - row);
  }
  const int target = row + distance;
  CPlanNode* node = NodeOfRow(row);
  CPlanNode* anchor = NodeOfRow(target);
  if (!node || !anchor) return 0;
  const bool editing = m_bEditing != 0;
  const int column = std::max(GetCurrentColumn(), 0);
  ClearSelection();
  UpdateInsertModeOnMove(row, target);
  m_nSelAnchorRow = row;
  m_nSelEndRow = -1;
  EndEdit();

  const int track = m_bTrackCurrentItem;
  m_bTrackCurrentItem = 0;
  // The row's node stays in the plan, so its recipe stays in use: only the grid row goes.
  DeleteGridRow(row);
  if (target >= GetRowCount())
    AppendRow();
  else
    InsertRow(target);
  if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(node)) {
    FillHeadlineRow(*headline, target);
    UpdateRowHeight(target, headline);
    PaintHeadlineRow(target);
  } else if (auto* food = dynamic_cast<CPlanFoodItem*>(node)) {
    FillFoodRow(*food, target);
  }
  PaintRowMark(target, m_nMarkingMode);

  // In the chain: out of its place, in before (up) or after (down) the node of the target row.
  ClearSelectionMarks();
  node->m_pMark = this;
  m_pPlan->m_pCurrent = node;
  CPlanNode* cut = m_pPlan->CutMarkedBlock(distance < 0 ? 1 : 0);
  cut->m_pMark = nullptr;
  if (distance < 0) {
    const bool first = anchor == m_pPlan->m_pFirst;
    anchor->InsertListBefore(cut);
    if (first) m_pPlan->m_pFirst = cut;
  } else {
    anchor->InsertListAfter(cut);
  }
  m_pPlan->m_pCurrent = cut;
  cut->MarkDirtyUp();
  anchor->MarkDirtyUp();
  m_pPlan->m_pFirst->VisitChain(&m_pPlan->m_nMode);
  m_bTrackCurrentItem = track;

  MoveToRowForced(column, target);
  m_pPlan->m_pCurrent = cut;
  RefreshRowRange(std::max(row, target), 0);
  if (editing) StartEditSelectingAll();
  MarkModified();
  return 1;
}
