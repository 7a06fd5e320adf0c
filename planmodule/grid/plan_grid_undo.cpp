// The plan grid's undo and redo: the recording helpers the grid's operations call, the re-insertion and
// removal of recorded rows, the undo and redo of each slot of a step in their fixed order, and the menu
// commands with their tests.

#include <algorithm>
#include <cmath>

#include "common/plan/plan_progress.h"
#include "common/text/string_helpers.h"
#include "grid/plan_grid.h"
#include "tamsil/tamsil.h"

namespace {

constexpr DWORD kShownInPlanModule = 16;

}  // namespace

OwnedChain MyCug::EditedValuesOf(CPlanNode& node) {
  if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(&node)) {
    // The headline's own values; its folded rows are no edit's business.
    auto* copy = new CPlanHeadlineItem(headline->m_nLevel, headline->m_strTitle, headline->m_wFlags, headline->m_wDays);
    copy->m_strTitle = headline->m_strTitle;
    return OwnedChain(copy);
  }
  return DeepCopy(node);
}

bool MyCug::HoldsShownNutrients(const CPlanNode& node) const {
  if (const auto* food = dynamic_cast<const CPlanFoodItem*>(&node)) return food->m_nutrients.GetCount() == m_nNutCodes;
  const auto* headline = dynamic_cast<const CPlanHeadline*>(&node);
  for (CPlanNode* child = headline ? headline->GetChildren() : nullptr; child; child = child->GetNext())
    if (!HoldsShownNutrients(*child)) return false;
  return true;
}

void MyCug::MoveToRowForced(int column, int row) {
  if (GetRowCount() == 0) return;
  const int forced = m_bForceCellMove;
  m_bForceCellMove = 1;
  MoveToCell(std::clamp(column, 0, GetColumnCount() - 1), std::clamp(row, 0, GetRowCount() - 1));
  m_bForceCellMove = forced;
}

// ---- recording ----

CUndoRedoMenuStep* MyCug::NewUndoStep() { return m_pUndoSteps ? m_pUndoSteps->NewStep() : nullptr; }

CUndoRedoMenuStep* MyCug::BeginUndoStep() {
  CUndoRedoMenuStep* step = NewUndoStep();
  if (step) {
    step->m_UndoInsertMode = InsertModeState();
    step->m_nUndoRow = GetCurrentRow();
  }
  return step;
}

void MyCug::EndUndoStep(CUndoRedoMenuStep* step) {
  if (!step) return;
  step->m_RedoInsertMode = InsertModeState();
  step->m_nRedoRow = GetCurrentRow();
}

void MyCug::RecordRowDeletion(CUndoRedoMenuStep* step, int row) {
  if (!step) return;
  if (CPlanNode* node = NodeOfRow(row)) step->AddOneUndoDelStep(row, *node);
}

CUndoRedoMenuStep* MyCug::BeginAddStep(CUndoRedoMenuStep* step) {
  if (!step) {
    step = NewUndoStep();
    if (!step) return nullptr;
    CUndoHalf& added = step->m_UndoRedo.m_Add;
    added.m_pUndoItem.reset();
    added.m_bBefore = m_bInsertBeforeRow;
    added.m_nStartRow = -GetCurrentRow();
  }
  step->m_UndoInsertMode = InsertModeState();
  step->m_nUndoRow = GetCurrentRow();
  return step;
}

void MyCug::AddMoreThanOneUndoAddSteps(CUndoRedoMenuStep* step, CPlanNode* node) {
  if (!step) {
    ReportUndoFault("MyCug::AddMoreThanOneUndoAddSteps::Hilfe, undo chaos");
    return;
  }
  if (!node) return;
  OwnedChain& chain = step->m_UndoRedo.m_Add.m_pUndoItem;
  OwnedChain copy = DeepCopy(*node);
  if (!chain) {
    chain = std::move(copy);
  } else if (m_bInsertBeforeRow) {
    // In front of the rows inserted so far, as the grid shows it.
    copy->InsertListAfter(chain.release());
    chain = std::move(copy);
  } else {
    chain->LastSibling()->InsertListAfter(copy.release());
  }
}

void MyCug::EndAddStep(CUndoRedoMenuStep* step) {
  if (!step) return;
  CUndoHalf& added = step->m_UndoRedo.m_Add;
  added.m_nStartRow = GetCurrentRow() - added.CountNodes();
  step->m_RedoInsertMode = InsertModeState();
  step->m_nRedoRow = GetCurrentRow();
}

CInsertModeState MyCug::InsertModeState() const {
  return CInsertModeState{m_bInsertAfterRow, m_bInsertBeforeRow, m_bResetInsertBeforeRow};
}

void MyCug::SetInsertModeState(const CInsertModeState& state) {
  m_bInsertAfterRow = state.m_bInsertAfterRow;
  m_bInsertBeforeRow = state.m_bInsertBeforeRow;
  m_bResetInsertBeforeRow = state.m_bResetInsertBeforeRow;
}

void MyCug::ResetInsertMode() { SetInsertModeState(CInsertModeState{}); }

void MyCug::SuspendInsertMode(int* kind, int* reset, int* after) {
  EndEdit();
  *kind = 0;
  *reset = m_bResetInsertBeforeRow;
  *after = m_bInsertAfterRow;
  if (m_bInsertBeforeRow && !m_bResetInsertBeforeRow) {
    // Lasting before mode: the first row goes in front of the current one, the others after it.
    *kind = 1;
    m_bResetInsertBeforeRow = 1;
  } else if (m_bInsertAfterRow) {
    *kind = 2;
    m_bInsertAfterRow = 0;
    m_bResetInsertBeforeRow = 1;
  }
  if (GetRowCount() == 0) ResetInsertMode();
}

void MyCug::ResumeInsertMode(int kind, int reset, int after) {
  if (kind == 1) m_bInsertBeforeRow = 1;
  if (kind != 1 && kind != 2) return;
  m_bResetInsertBeforeRow = reset;
  m_bInsertAfterRow = after;
  PaintInsertMode();
}

// ---- rows back and away ----

void MyCug::UndoDel(int start_row, int before, CPlanNode* chain) {
  if (!chain || !m_pPlan) return;
  const int rows = GetRowCount();
  if (!(start_row == -1 || (start_row >= 0 && start_row < rows) || rows == 0)) {
    ReportUndoFault("UndoDel: kein Einsprungpunkt gefunden.");
    return;
  }
  const CInsertModeState saved = InsertModeState();
  ResetInsertMode();
  int entry = rows == 0 ? 0 : start_row;
  if (before && rows > 0) ++entry;
  entry = std::max(entry, 0);
  const bool first_in_front = entry == 0 && before;
  const int column = GetCurrentColumn();
  if (rows > 0) {
    MoveToRowForced(column, entry);
    m_pPlan->m_pCurrent = NodeOfRow(entry);
  } else {
    m_pPlan->m_pCurrent = nullptr;
  }
  int inserted = 0;
  // The headlines above show their new sums once, after the last row.
  batch_insert_ = true;
  for (CPlanNode* node = chain; node; node = node->GetNext()) {
    const int in_front = first_in_front && inserted == 0 ? 1 : 0;
    // A copy that holds the values of every shown nutrient goes back as it is, without a read.
    const LONG mode = HoldsShownNutrients(*node) ? 0 : 1;
    int done = 0;
    if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(node))
      done = InsertHeadlineCopy(*headline, mode, m_pDoc, in_front);
    else if (auto* food = dynamic_cast<CPlanFoodItem*>(node))
      done = InsertFoodCopy(*food, mode, m_pDoc, in_front);
    if (!done) break;
    ++inserted;
    PaintRowMark(GetCurrentRow(), m_nMarkingMode);
    StepProgress();
  }
  batch_insert_ = false;
  RefreshRowsFromCurrent(0);
  SetInsertModeState(saved);
  MoveToRowForced(column, entry + inserted);
}

void MyCug::RedoDel(int start_row, CPlanNode* chain) {
  if (!chain || !m_pPlan) return;
  const int rows = GetRowCount();
  int first = 0;
  if (start_row < 0 || start_row >= rows) {
    if (start_row != -1 && rows != 0) {
      ReportUndoFault("RedoDel: kein Einsprungpunkt gefunden.");
      return;
    }
  } else {
    first = start_row + 1;
    if (first >= rows) {
      ReportUndoFault("RedoDel: kein Einsprungpunkt gefunden.");
      return;
    }
  }
  if (rows == 0) return;
  const int count = std::min(chain->CountSiblings(), rows - first);
  const int column = GetCurrentColumn();
  m_bForceCellMove = 1;
  MoveToRowForced(column, first);
  ClearSelectionMarks();
  OwnedChain cut(RemoveRows(first, first + count - 1, nullptr, false, 1));
  RefreshRowsFromCurrent(0);
  MoveToRowForced(column, std::max(start_row, 0));
  m_bForceCellMove = 0;
}

// ---- the slots ----

// The edited node gets back the values it had (undo) or the ones the edit gave it (redo): a formatted
// text ("1,23 kg") would not give back 1234.5 g.
void MyCug::RestoreEditedNode(int column, int row, CPlanNode& values, const CString& text) {
  if (CPlanFoodItem* food = GetFoodOfRow(row)) {
    const auto* from = dynamic_cast<const CPlanFoodItem*>(&values);
    if (!from) return;
    for (int n : {2, 4, 6}) food->Text(n) = from->Text(n);
    food->m_nPopularity = from->m_nPopularity;
    food->m_dPortion = from->m_dPortion;
    food->m_dAmount = from->m_dAmount;
    food->m_nNumber = from->m_nNumber;
    SetCellText(1, row, food->ShownName().c_str());
    SetCellText(2, row, IntToString(food->m_nPopularity).c_str());
    SetCellText(4, row, (!food->Text(6).IsEmpty() ? food->Text(6) : food->Text(5)).c_str());
    RecalcEditedRow(row);
    RefreshRowsFromCurrent(0);
  } else if (CPlanHeadlineItem* headline = GetHeadlineOfRow(row)) {
    const auto* from = dynamic_cast<const CPlanHeadlineItem*>(&values);
    if (!from) return;
    if (headline->m_nLevel != from->m_nLevel) SetHeadlineLevel(*headline, row, from->m_nLevel, nullptr);
    if (headline->m_strTitle != from->m_strTitle) SetHeadlineText(*headline, row, from->m_strTitle, nullptr);
    if (headline->m_wDays != from->m_wDays) SetHeadlineDays(*headline, row, from->m_wDays, nullptr);
  }
  (void)column;
  (void)text;
  MarkModified();
}

void MyCug::UndoEdit(CUndoRedoMenuStep& step, bool redo) {
  if (step.m_nEditRow == -1 || step.m_nEditCol == -1) return;
  CPlanNode* values = (redo ? step.m_pEditRedoNode : step.m_pEditUndoNode).get();
  MoveToRowForced(step.m_nEditCol, step.m_nEditRow);
  if (values)
    RestoreEditedNode(step.m_nEditCol, step.m_nEditRow, *values, redo ? step.m_strEditRedo : step.m_strEditUndo);
}

void MyCug::UndoColumns(CUndoRedoMenuStep& step, bool redo) {
  if (!step.m_pColumnSets) return;
  const CArrayColNut* list = (redo ? step.m_pColumnSets->m_pAfter : step.m_pColumnSets->m_pBefore).get();
  KNutSetFlagGlobal(kShownInPlanModule, 0);
  for (INT_PTR i = kFixedColumns; list && i < list->GetSize(); ++i)
    KNutSetFlagAtLong(list->GetAt(i)->m_nNutId, kShownInPlanModule, 1);
  ChangeNutrientSelection(0, 0);
  // The columns come back with the widths they had.
  if (list && m_pPlan && m_pPlan->m_header.m_pColumns && list->GetSize() == GetColumnCount()) {
    m_pPlan->m_header.m_pColumns->Copy(*list);
    ApplyColumnWidths();
  }
}

void MyCug::UndoLevel(CUndoRedoMenuStep& step, bool redo) {
  if (step.m_nLevelRow == -1 || step.m_nLevelCol == -1) return;
  MoveToRowForced(step.m_nLevelCol, step.m_nLevelRow);
  CPlanHeadlineItem* headline = GetHeadlineOfRow(step.m_nLevelRow);
  if (!headline) return;
  const int hide = m_bHideLevel;
  m_bHideLevel = 0;
  SetHeadlineLevel(*headline, step.m_nLevelRow, redo ? step.m_nLevelNew : step.m_nLevelOld, nullptr);
  m_bHideLevel = hide;
  // The level's standard name followed the spin button; it follows the level back.
  CString name;
  SyncHeadlineName(*headline, name, step.m_nLevelRow);
  PaintHeadlineRow(step.m_nLevelRow);
}

void MyCug::UndoHeadline(CUndoRedoMenuStep& step, bool redo) {
  if (step.m_nHeadRow == -1 || step.m_nHeadCol == -1) return;
  MoveToRowForced(step.m_nHeadCol, step.m_nHeadRow);
  CPlanHeadlineItem* headline = GetHeadlineOfRow(step.m_nHeadRow);
  if (!headline) return;
  const int days = redo ? step.m_nHeadDaysNew : step.m_nHeadDaysOld;
  const int flags = redo ? step.m_nHeadFlagsNew : step.m_nHeadFlagsOld;
  if (days >= 0) SetHeadlineDays(*headline, step.m_nHeadRow, days, nullptr);
  if (flags != -1) ApplyBeamOptions(step.m_nHeadRow, *headline, flags);
}

void MyCug::UndoMove(CUndoRedoMenuStep& step, bool redo) {
  if (step.m_nMoveDistance == 0 || (step.m_nMoveStartRow < 0 && step.m_nMoveEndRow < 0)) return;
  MoveToRowForced(GetCurrentColumn(), redo ? step.m_nMoveStartRow : step.m_nMoveEndRow);
  MoveRow(redo ? step.m_nMoveDistance : -step.m_nMoveDistance);
}

void MyCug::UndoPortions(CUndoRedoMenuStep& step, bool redo) {
  if (step.m_nPortionRow == -1 || step.m_nPortionCol == -1) return;
  MoveToRowForced(step.m_nPortionCol, step.m_nPortionRow);
  CPlanNode* current = m_pPlan ? m_pPlan->m_pCurrent : nullptr;
  if (redo) {
    for (int row = std::max(step.m_nPortionFirstRow, 0); row <= step.m_nPortionLastRow && row < GetRowCount(); ++row) {
      CPlanFoodItem* food = GetFoodOfRow(row);
      if (!food) continue;
      const double amount = step.m_bPortionAsCount ? GetItemPortion(*food) *
                                                         static_cast<double>(static_cast<LONG>(step.m_dPortionNew)) * 0.01
                                                   : step.m_dPortionNew;
      SetFoodAmounts(*food, row, amount, static_cast<LONG>(std::lround(amount * 100 / GetItemPortion(*food))));
    }
  } else {
    RestoreRowAmounts(step.m_nPortionFirstRow, step.m_nPortionLastRow, step.m_RowsBefore);
  }
  if (m_pPlan) m_pPlan->m_pCurrent = current;
  FinishAmountChange();
}

void MyCug::UndoPersons(CUndoRedoMenuStep& step, bool redo) {
  if (step.m_nPersonsRow == -1 || step.m_nPersonsCol == -1) return;
  MoveToRowForced(step.m_nPersonsCol, step.m_nPersonsRow);
  if (redo) {
    RescaleForPersons(step.m_nPersonsFirstRow, step.m_nPersonsLastRow, step.m_nPersonsOld, step.m_nPersonsNew,
                      step.m_bPersonsRescale);
    return;
  }
  // The rows get their own amounts back; the rescale from the new number to the old one would lose what
  // its integer division dropped (111 for 3 persons are 148 for 4, not the 150 they were).
  CPlanNode* current = m_pPlan ? m_pPlan->m_pCurrent : nullptr;
  if (step.m_bPersonsRescale)
    RestoreRowAmounts(step.m_nPersonsFirstRow, step.m_nPersonsLastRow, step.m_RowsBefore);
  RescaleForPersons(step.m_nPersonsFirstRow, step.m_nPersonsLastRow, step.m_nPersonsNew, step.m_nPersonsOld, 0);
  if (m_pPlan) m_pPlan->m_pCurrent = current;
}

namespace {

int CountRecordedRows(const CUndoRedoMenuStep& step) {
  int count = static_cast<int>(step.m_MorePairs.size());
  if (step.m_UndoRedo.m_Del.IsUsed()) count += step.m_UndoRedo.m_Del.CountNodes();
  if (step.m_UndoRedo.m_Add.IsUsed()) count += step.m_UndoRedo.m_Add.CountNodes();
  return count;
}

}  // namespace

// Undo takes away the rows the action added and puts back those it deleted; redo the reverse. The slots
// run in a fixed order: the further pairs, the main pair, the move, the columns, the edit, the fold, the
// portions, the persons, the headline's level, its days and bar options, and last the row and insert mode.
int MyCug::RunStep(CUndoRedoMenuStep* step, bool redo) {
  if (!step) return 0;
  const auto gone = [redo](CUndoPair& pair) -> CUndoHalf& { return redo ? pair.m_Del : pair.m_Add; };
  const auto back = [redo](CUndoPair& pair) -> CUndoHalf& { return redo ? pair.m_Add : pair.m_Del; };
  int did = 0;
  std::unique_ptr<CPlanProgress> own;
  if (const int count = CountRecordedRows(*step); count > 0)
    BeginProgress(count,
                  redo ? "Wiederholen..."
                       : "R\xFC"
                         "ckg\xE4ngig...",
                  T(3001024), own);
  const auto remove = [&](CUndoHalf& half) {
    if (!half.IsUsed() || !half.HasNodes()) return;
    RedoDel(half.m_nStartRow, half.m_pUndoItem.get());
    did = 1;
  };
  const auto reinsert = [&](CUndoHalf& half) {
    if (!half.HasNodes()) return;
    UndoDel(half.m_nStartRow, half.m_bBefore, half.m_pUndoItem.get());
    did = 1;
  };
  for (const auto& pair : step->m_MorePairs) remove(gone(*pair));
  // Last recorded first: the rows stand in their former order again.
  for (auto pair = step->m_MorePairs.rbegin(); pair != step->m_MorePairs.rend(); ++pair) reinsert(back(**pair));
  remove(gone(step->m_UndoRedo));
  reinsert(back(step->m_UndoRedo));
  if (step->m_nMoveDistance != 0 && (step->m_nMoveStartRow >= 0 || step->m_nMoveEndRow >= 0)) did = 1;
  UndoMove(*step, redo);
  if (step->m_pColumnSets) did = 1;
  UndoColumns(*step, redo);
  if (step->m_nEditRow != -1 && step->m_nEditCol != -1) did = 1;
  UndoEdit(*step, redo);
  if (step->m_nFoldRow != -1) {
    MoveToRowForced(GetCurrentColumn(), step->m_nFoldRow);
    did = ToggleFold(step->m_nFoldRow) || did;
  }
  if (step->m_nPortionRow != -1 && step->m_nPortionCol != -1) did = 1;
  UndoPortions(*step, redo);
  if (step->m_nPersonsRow != -1 && step->m_nPersonsCol != -1) did = 1;
  UndoPersons(*step, redo);
  if (step->m_nLevelRow != -1 && step->m_nLevelCol != -1) did = 1;
  UndoLevel(*step, redo);
  if (step->m_nHeadRow != -1 && step->m_nHeadCol != -1) did = 1;
  UndoHeadline(*step, redo);
  if (const int row = redo ? step->m_nRedoRow : step->m_nUndoRow; row != -1) {
    SetInsertModeState(redo ? step->m_RedoInsertMode : step->m_UndoInsertMode);
    MoveToRowForced(GetCurrentColumn(), row);
  }
  all_rows_highlight_ = kNoHighlight;
  PaintInsertMode();
  EndProgress(own);
  return did;
}

int MyCug::UndoStep(CUndoRedoMenuStep* step) { return RunStep(step, false); }

int MyCug::RedoStep(CUndoRedoMenuStep* step) { return RunStep(step, true); }

// ---- the commands ----

bool MyCug::CanUndo() const {
  if (m_pUndoSteps && m_pUndoSteps->CanUndo()) return true;
  // An open edit that changed its text becomes a step when the undo ends it.
  return m_bEditing && edit_recording_ && edit_recording_->states.entries.size() > 1;
}

bool MyCug::CanRedo() const { return m_pUndoSteps && m_pUndoSteps->CanRedo(); }

// Undo and Redo step the position only when their test allows it: Ctrl+Z on a new plan, or Ctrl+Y after
// the last step, leaves the history as it is.
void MyCug::Undo() {
  if (!m_pUndoSteps) return;
  EndEdit();
  if (m_pUndoSteps->CanUndo()) {
    UndoStep(m_pUndoSteps->GetStep(m_pUndoSteps->m_nCurrent));
    --m_pUndoSteps->m_nCurrent;
  }
  if (GetSafeHwnd()) SetFocus();
}

void MyCug::Redo() {
  if (!m_pUndoSteps) return;
  EndEdit();
  if (m_pUndoSteps->CanRedo()) {
    ++m_pUndoSteps->m_nCurrent;
    RedoStep(m_pUndoSteps->GetStep(m_pUndoSteps->m_nCurrent));
  }
  if (GetSafeHwnd()) SetFocus();
}
