// The plan grid's row selection (a range between an anchor and an end row) with its colours, and copy,
// cut, delete and paste of the selected rows or, without a range, of the current row. Copies live in the
// grid's clipboard chain of plan nodes; every change is one undo step.

#include <algorithm>
#include <cstdlib>

#include "common/plan/plan_progress.h"
#include "grid/plan_grid.h"
#include "gui_display/cursor.h"
#include "tamsil/tamsil.h"

namespace {

constexpr COLORREF kSelectedBack = RGB(0, 0, 255);
constexpr COLORREF kSelectedText = RGB(255, 255, 0);
// A filter hit keeps a colour of its own inside the selection, so it can still be told from the
// other selected rows.
constexpr COLORREF kSelectedHitBack = RGB(255, 255, 127);

}  // namespace

// ---- the selection and its colours ----

void MyCug::PaintRowSelected(int row) {
  if (row < 0 || row >= GetRowCount()) return;
  const CPlanFoodItem* food = GetFoodOfRow(row);
  // A filter mark counts only while a marking mode is on; a mark left on the food has no effect on
  // the colours when the mode is 0.
  const bool hit = food && m_nMarkingMode > 0 && food->m_nFilterMark != 0;
  for (int column = 0; column < GetColumnCount(); ++column) {
    SetCellBackColor(column, row, hit ? kSelectedHitBack : kSelectedBack);
    SetCellTextColor(column, row, hit ? RGB(0, 0, 0) : kSelectedText);
  }
}

// A row outside the selection looks as it did before: a headline in its level's colours, a food white
// or in its hit colour, with the key of a food without base amount standing out.
void MyCug::PaintRowNormal(int row) {
  if (row < 0 || row >= GetRowCount()) return;
  if (IsHeadlineRow(row)) {
    PaintHeadlineRow(row);
    return;
  }
  const CPlanFoodItem* food = GetFoodOfRow(row);
  const bool hit = food && m_nMarkingMode > 0 && food->m_nFilterMark != 0;
  for (int column = 0; column < GetColumnCount(); ++column) {
    SetCellBackColor(column, row, hit ? kHitColour : RGB(255, 255, 255));
    const bool no_base = column == 0 && food && food->m_dBasePortion == 0;
    SetCellTextColor(column, row, no_base ? kZeroBaseKeyColour : RGB(0, 0, 0));
  }
}

void MyCug::PaintSelection() {
  if (!HasRange()) return;
  // The end row may lie above the anchor: anchor 7 and end 3 paint rows 3 to 7.
  const int first = std::min(m_nSelAnchorRow, m_nSelEndRow);
  const int last = std::max(m_nSelAnchorRow, m_nSelEndRow);
  for (int row = first; row <= last; ++row) {
    PaintRowSelected(row);
    RedrawRow(row);
  }
}

// Takes away the colours and the node marks but leaves the anchor and end rows as they are. A
// caller that wants the range gone sets them afterwards, as ToggleSelectAll does.
void MyCug::ClearSelection() {
  if (HasRange()) {
    const int first = std::min(m_nSelAnchorRow, m_nSelEndRow);
    const int last = std::max(m_nSelAnchorRow, m_nSelEndRow);
    for (int row = first; row <= last && row < GetRowCount(); ++row) {
      PaintRowNormal(row);
      RedrawRow(row);
    }
  }
  if (m_pPlan && m_pPlan->m_pFirst)
    for (CPlanNode* node = m_pPlan->m_pFirst->FirstSibling(); node; node = node->GetNext()) node->m_pMark = nullptr;
}

// Moves the end of the range and repaints only the rows that drop out of it; the new range gets
// its colours from PaintSelection. With anchor 5 and end 9, a move to row 3 turns rows 6 to 9
// normal, while row 5 lies in both ranges and is skipped.
void MyCug::ExtendSelection(int row) {
  const gui::ScopedWaitCursor wait;
  if (m_nSelEndRow >= 0 && m_nSelAnchorRow >= 0) {
    // The rows that the moved end leaves, on either side of the anchor.
    const int old_first = std::min(m_nSelAnchorRow, m_nSelEndRow);
    const int old_last = std::max(m_nSelAnchorRow, m_nSelEndRow);
    const int new_first = std::min(m_nSelAnchorRow, row);
    const int new_last = std::max(m_nSelAnchorRow, row);
    for (int r = old_first; r <= old_last; ++r) {
      if (r >= new_first && r <= new_last) continue;
      PaintRowNormal(r);
      RedrawRow(r);
    }
  }
  // Without an anchor the given row becomes both ends, a range of one row.
  if (m_nSelAnchorRow < 0) m_nSelAnchorRow = row;
  m_nSelEndRow = row;
}

// Returns 1 when all rows have just been selected, 0 when the grid is empty or a full selection
// was taken back.
int MyCug::ToggleSelectAll() {
  if (GetRowCount() == 0) return 0;
  const int last = GetRowCount() - 1;
  const bool all =
      HasRange() && std::min(m_nSelAnchorRow, m_nSelEndRow) == 0 && std::max(m_nSelAnchorRow, m_nSelEndRow) == last;
  if (all) {
    ClearSelection();
    m_nSelAnchorRow = GetCurrentRow();
    m_nSelEndRow = -1;
    return 0;
  }
  m_nSelAnchorRow = 0;
  m_nSelEndRow = last;
  PaintSelection();
  return 1;
}

// Prepares the plan for CopyMarkedBlock: the nodes of the chosen rows carry this grid's pointer as
// their mark, and the first of them becomes the plan's current node.
void MyCug::MarkSelectedNodes() {
  if (HasRange()) {
    // The grid must have at least one row here, since std::clamp needs an upper bound that is not
    // below the lower one. CopySelection returns early on an empty grid.
    const int first = std::clamp(std::min(m_nSelAnchorRow, m_nSelEndRow), 0, GetRowCount() - 1);
    const int last = std::clamp(std::max(m_nSelAnchorRow, m_nSelEndRow), 0, GetRowCount() - 1);
    for (int row = first; row <= last; ++row)
      if (CPlanNode* node = NodeOfRow(row)) node->m_pMark = this;
    if (m_pPlan) m_pPlan->m_pCurrent = NodeOfRow(first);
  } else if (CPlanNode* node = NodeOfRow(GetCurrentRow())) {
    node->m_pMark = this;
    if (m_pPlan) m_pPlan->m_pCurrent = node;
  }
}

// ---- copy, cut, delete and paste ----

void MyCug::CopySelection() {
  if (!m_pPlan || GetRowCount() == 0) return;
  const bool editing = m_bEditing != 0;
  EndEdit();
  MarkSelectedNodes();
  // The grid owns its clipboard chain, so the old nodes are freed before the pointer is replaced.
  if (m_pClipChain) m_pClipChain->DeleteList();
  m_pClipChain = m_pPlan->CopyMarkedBlock();
  // The marks serve this one copy only; left in place, they would still be set when the next block
  // is marked.
  ClearSelectionMarks();
  m_bPasteByKey = 0;
  const int first = HasRange() ? std::min(m_nSelAnchorRow, m_nSelEndRow) : GetCurrentRow();
  const int last = HasRange() ? std::max(m_nSelAnchorRow, m_nSelEndRow) : GetCurrentRow();
  CopyRowsToClipboard(first, last);
  if (editing) StartEdit();
}

// Takes the rows first to last out of both plan and grid and hands the cut nodes to the caller,
// who then owns them: CutSelection keeps them as the clipboard chain, the delete methods let an
// OwnedChain free them. The plan must exist and the rows must be valid. A null step records
// nothing, which is how RedoDel uses it.
CPlanNode* MyCug::RemoveRows(int first, int last, CUndoRedoMenuStep* step, bool paint_normal, int backward) {
  for (int row = first; row <= last; ++row)
    if (CPlanNode* node = NodeOfRow(row)) node->m_pMark = this;
  m_pPlan->m_pCurrent = NodeOfRow(first);
  if (step) {
    CUndoHalf& deleted = step->m_UndoRedo.m_Del;
    // The undo copy has to be made before the cut, while the marked nodes are still in the plan.
    deleted.m_pUndoItem.reset(m_pPlan->CopyMarkedBlock());
    // UndoDel inserts after the start row. Rows 3 to 5 are recorded with start row 2 and before 0;
    // rows 0 to 2 with start row -1 and before 1, which makes UndoDel put the first node in front
    // of row 0.
    deleted.m_nStartRow = first - 1;
    deleted.m_bBefore = first == 0 ? 1 : 0;
  }
  CPlanNode* cut = m_pPlan->CutMarkedBlock(backward);
  // From the bottom up, because each deleted row shifts the ones below it and would spoil the
  // indexes still to come.
  for (int row = last; row >= first; --row) {
    if (paint_normal) PaintRowNormal(row);
    ReleaseRowRecipe(row);
    DeleteGridRow(row);
    StepProgress();
  }
  for (CPlanNode* node = cut; node; node = node->GetNext()) node->m_pMark = nullptr;
  m_bChanged = 1;
  return cut;
}

void MyCug::ClearSelectionMarks() {
  if (m_pPlan && m_pPlan->m_pFirst)
    for (CPlanNode* node = m_pPlan->m_pFirst->FirstSibling(); node; node = node->GetNext()) node->m_pMark = nullptr;
}

// Drops the range and makes one remaining row current in plan and grid. The row is clamped, so the
// -1 passed after a removal from the top becomes row 0. In an empty grid the anchor and end both
// stay -1.
void MyCug::FinishRemoval(int current_row, int column) {
  m_nSelAnchorRow = m_nSelEndRow = -1;
  if (GetRowCount() > 0) {
    const int row = std::clamp(current_row, 0, GetRowCount() - 1);
    if (m_pPlan) m_pPlan->m_pCurrent = NodeOfRow(row);
    MoveToRowForced(column, row);
    m_nSelAnchorRow = row;
  }
}

void MyCug::CutSelection() {
  if (!m_pPlan || GetRowCount() == 0) return;
  const bool editing = m_bEditing != 0;
  const int column = std::max(GetCurrentColumn(), 0);
  const int row = GetCurrentRow();
  EndEdit();
  const FrameBusy busy(*this);
  const bool range = HasRange();
  const int first = range ? std::clamp(std::min(m_nSelAnchorRow, m_nSelEndRow), 0, GetRowCount() - 1) : row;
  const int last = range ? std::clamp(std::max(m_nSelAnchorRow, m_nSelEndRow), 0, GetRowCount() - 1) : row;
  CUndoRedoMenuStep* step = BeginUndoStep();
  if (m_pClipChain) m_pClipChain->DeleteList();
  // Cleared at once, so that the member does not point to freed nodes until RemoveRows delivers
  // the new chain.
  m_pClipChain = nullptr;
  std::unique_ptr<CPlanProgress> own;
  if (range) BeginProgress(last - first, T(3001026), T(3001024), own);
  // Must run before RemoveRows, as these row numbers stand for the cut rows only until then.
  CopyRowsToClipboard(first, last);
  m_pClipChain = RemoveRows(first, last, step, range, 1);
  EndProgress(own);
  m_bPasteByKey = 0;
  // The row before the cut rows is the current one (the first left when they began at the top).
  const int current = range ? first - 1 : std::max(row - 1, 0);
  // This index now belongs to the row that followed the range. If the range reached the end of the
  // grid there is none, and PaintRowNormal returns without painting.
  if (range) PaintRowNormal(first);
  FinishRemoval(current, column);
  // Closed only after FinishRemoval, because the step stores the current row as the one that redo
  // returns to.
  EndUndoStep(step);
  MarkModified();
  RefreshAllRows();
  if (editing) StartEdit();
}

// Works on a range only and opens no undo step itself; the caller passes one, or null to record
// nothing.
void MyCug::DeleteSelection(CUndoRedoMenuStep* step) {
  if (!m_pPlan || !HasRange() || GetRowCount() == 0) return;
  const int column = std::max(GetCurrentColumn(), 0);
  const int first = std::clamp(std::min(m_nSelAnchorRow, m_nSelEndRow), 0, GetRowCount() - 1);
  const int last = std::clamp(std::max(m_nSelAnchorRow, m_nSelEndRow), 0, GetRowCount() - 1);
  std::unique_ptr<CPlanProgress> own;
  BeginProgress(last - first, T(3001027), T(3001024), own);
  const bool mine = own != nullptr;
  OwnedChain cut(RemoveRows(first, last, step, false, 1));
  if (mine) RefreshAllRows();
  EndProgress(own);
  FinishRemoval(first - 1, column);
}

int MyCug::DeleteCurrent(CUndoRedoMenuStep* step) {
  if (HasRange()) {
    DeleteSelection(step);
    m_bChanged = 1;
    return 1;
  }
  const int row = GetCurrentRow();
  if (!m_pPlan || GetRowCount() == 0 || row < 0 || row >= GetRowCount()) return 0;
  const bool editing = m_bEditing != 0;
  const int column = std::max(GetCurrentColumn(), 0);
  EndEdit();
  // The next row becomes the current one, the one before when the last row goes.
  OwnedChain cut(RemoveRows(row, row, step, false, 0));
  if (GetRowCount() > 0) {
    // The row below has moved up into the same index. Of 10 rows, deleting row 4 leaves 4 current,
    // while deleting row 9 gives row 8.
    FinishRemoval(std::min(row, GetRowCount() - 1), column);
    RefreshRowsFromCurrent(0);
    m_bChanged = 1;
    if (editing) StartEdit();
  }
  if (GetSafeHwnd()) SetFocus();
  return 1;
}

// Wraps DeleteCurrent in its own undo step and marks the plan as modified only when it reports a
// deletion.
int MyCug::DeleteCurrentWithUndo() {
  if (GetRowCount() == 0) return 0;
  CUndoRedoMenuStep* step = BeginUndoStep();
  const int result = DeleteCurrent(step);
  EndUndoStep(step);
  if (result) MarkModified();
  return result;
}

void MyCug::Paste() {
  if (m_pClipChain) InsertChain(m_pClipChain, m_bPasteByKey);
}
