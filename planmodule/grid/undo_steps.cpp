/*
 * Fills and keeps the undo records. Deleted rows enter a step as deep copies, so later changes to
 * the grid's nodes do not reach them. The list owns its steps and hands out plain pointers, which
 * end when NewStep cuts the step off or Clear runs.
 */
#include "grid/undo_steps.h"

#include "win/interaction.h"
#include "win/trace.h"

OwnedChain DeepCopy(CPlanNode& node) { return OwnedChain(node.Clone()); }

void ReportUndoFault(const char* text) {
  win::Trace("MyCug", text);
  win::ShowMessageBox(0, text, "", MB_OK);
}

void CUndoHalf::Clear() {
  m_pUndoItem.reset();
  m_nStartRow = -2;
  m_bBefore = 0;
}

void CUndoPair::Clear() {
  m_Del.Clear();
  m_Add.Clear();
}

bool CUndoRedoMenuStep::AddOneUndoDelStep(int row, CPlanNode& node) {
  if (m_UndoRedo.m_Del.m_pUndoItem) {
    ReportUndoFault("CUndoRedoMenuStep::AddOneUndoDelStep::Hilfe, undo chaos");
    return false;
  }
  m_UndoRedo.m_Del.m_pUndoItem = DeepCopy(node);
  // Row 0 gives -1, which still counts as used; only -2 means unused.
  m_UndoRedo.m_Del.m_nStartRow = row - 1;
  return true;
}

void CUndoRedoMenuStep::AddUndoDelPair(int row, CPlanNode& node) {
  auto pair = std::make_unique<CUndoPair>();
  pair->m_Del.m_pUndoItem = DeepCopy(node);
  pair->m_Del.m_nStartRow = row - 1;
  // Row 0 goes back in front of the first row, not after it.
  pair->m_Del.m_bBefore = row == 0 ? 1 : 0;
  m_MorePairs.push_back(std::move(pair));
}

// With five steps and m_nCurrent at 2, steps 3 and 4 are dropped and the new one takes index 3.
CUndoRedoMenuStep* CUndoRedoMenuStepList::NewStep(std::unique_ptr<CUndoRedoMenuStep> step) {
  while (GetCount() > m_nCurrent + 1) m_Steps.pop_back();
  m_Steps.push_back(step ? std::move(step) : std::make_unique<CUndoRedoMenuStep>());
  m_nCurrent = GetCount() - 1;
  return m_Steps.back().get();
}

CUndoRedoMenuStep* CUndoRedoMenuStepList::GetStep(int index) const {
  return index >= 0 && index < GetCount() ? m_Steps[static_cast<std::size_t>(index)].get() : nullptr;
}

void CUndoRedoMenuStepList::Clear() {
  m_Steps.clear();
  m_nCurrent = -1;
}
