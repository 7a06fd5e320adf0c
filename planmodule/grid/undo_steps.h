#pragma once
// The undo history of the plan grid. One user action is one CUndoRedoMenuStep, a record with one slot per
// kind of change (rows deleted, rows added, a row moved, a cell edited, the nutrient columns changed, a
// headline folded, persons, portions, a headline's level, its days or bar options); an action fills the
// slots it needs. The steps stand in a CUndoRedoMenuStepList with a current position. Rows that were
// deleted or added live on as deep copies of their nodes. The grid records and runs the steps
// (plan_grid_undo.cpp); the records here only own what they hold.

#include <memory>
#include <vector>

#include "common/plan/col_nut.h"
#include "common/plan/plan_node.h"
#include "framework/cstring.h"

// Owns a chain of plan nodes (deleted as a whole, headlines with their folded children).
struct NodeChainDeleter {
  void operator()(CPlanNode* chain) const {
    if (chain) chain->DeleteList();
  }
};
using OwnedChain = std::unique_ptr<CPlanNode, NodeChainDeleter>;

// A copy of the node that owns all it holds: a headline keeps copies of its folded children.
OwnedChain DeepCopy(CPlanNode& node);

// A run of consecutive rows.
struct CUndoHalf {
  // The row just above the first affected row; -1 above the first row; below -1 the run is not used.
  int m_nStartRow = -2;
  // A deletion: the run began at row 0. An insertion: the grid inserted before the current row.
  int m_bBefore = 0;
  // The first node of the copies, in grid order.
  OwnedChain m_pUndoItem;

  bool IsUsed() const { return m_nStartRow >= -1; }
  bool HasNodes() const { return m_pUndoItem != nullptr; }
  int CountNodes() const { return m_pUndoItem ? m_pUndoItem->CountSiblings() : 0; }
  void Clear();
};

struct CUndoPair {
  CUndoHalf m_Del;  // rows the action deleted
  CUndoHalf m_Add;  // rows the action added
  void Clear();
};

// The grid's three insert flags.
struct CInsertModeState {
  int m_bInsertAfterRow = 0;
  int m_bInsertBeforeRow = 0;
  int m_bResetInsertBeforeRow = 1;
};

// A foodstuff row's amount in grams and portions in hundredths, as they were.
struct CRowAmounts {
  double m_dAmount = 0;
  LONG m_nNumber = 0;
};

// The nutrient column lists before and after a change of the nutrient selection (null: no list).
struct CColumnSets {
  std::unique_ptr<CArrayColNut> m_pBefore;
  std::unique_ptr<CArrayColNut> m_pAfter;
};

class CUndoRedoMenuStep {
 public:
  static constexpr int kNew = -2;  // the companion values of a new step's edit texts

  CUndoRedoMenuStep() = default;
  CUndoRedoMenuStep(const CUndoRedoMenuStep&) = delete;
  CUndoRedoMenuStep& operator=(const CUndoRedoMenuStep&) = delete;

  // The deletion of one row: a copy of the node becomes the chain of m_Del, the row - 1 its start. A
  // chain already there is a recording fault: the box says so (and the trace), nothing is recorded and
  // the answer is false. The caller sets m_Del.m_bBefore for row 0.
  bool AddOneUndoDelStep(int row, CPlanNode& node);
  // One more deleted row as a pair of its own (deletions of many single rows); row 0 sets m_bBefore.
  void AddUndoDelPair(int row, CPlanNode& node);

  int m_nUndoRow = -1;  // the current row before the action; undo returns there
  int m_nRedoRow = -1;  // the current row after the action; redo returns there
  CInsertModeState m_UndoInsertMode;
  CInsertModeState m_RedoInsertMode;
  CUndoPair m_UndoRedo;
  // The row moves fill these three.
  int m_nMoveStartRow = -1;
  int m_nMoveEndRow = -1;
  int m_nMoveDistance = 0;  // negative: upwards
  std::vector<std::unique_ptr<CUndoPair>> m_MorePairs;
  // A text edit: the cell, the texts before and after (each with its selection, kNew when not
  // recorded) and the edited node's values before and after, which undo and redo give back.
  int m_nEditRow = -1;
  int m_nEditCol = -1;
  CString m_strEditUndo;
  int m_nEditUndoStart = kNew;
  int m_nEditUndoEnd = kNew;
  CString m_strEditRedo;
  int m_nEditRedoStart = kNew;
  int m_nEditRedoEnd = kNew;
  OwnedChain m_pEditUndoNode;
  OwnedChain m_pEditRedoNode;
  std::unique_ptr<CColumnSets> m_pColumnSets;
  int m_nFoldRow = -1;
  // The persons and portions operations fill these.
  int m_nPersonsRow = -1;
  int m_nPersonsCol = -1;
  int m_nPersonsFirstRow = -1;
  int m_nPersonsLastRow = -1;
  int m_nPersonsOld = -1;
  int m_nPersonsNew = -1;
  int m_bPersonsRescale = 0;
  int m_nPortionRow = -1;
  int m_nPortionCol = -1;
  int m_nPortionFirstRow = -1;
  int m_nPortionLastRow = -1;
  int m_bPortionAsCount = 0;  // 1: portions in hundredths, 0: grams
  double m_dPortionNew = -1.0;
  std::vector<double> m_PortionOld;  // per foodstuff row of the range, in row order
  // The exact amounts and portions of the foodstuff rows of a persons or portions step, in row order:
  // undo gives them back, since neither the integer division of a rescale nor an amount computed from
  // old portions leads back to the values the rows had.
  std::vector<CRowAmounts> m_RowsBefore;
  // A headline's level by its spin button.
  int m_nLevelRow = -1;
  int m_nLevelCol = -1;
  int m_nLevelOld = -1;
  int m_nLevelNew = -1;
  // A headline's days (spin button) or bar options (popup menu); -1: not changed.
  int m_nHeadRow = -1;
  int m_nHeadCol = -1;
  int m_nHeadDaysOld = -1;
  int m_nHeadDaysNew = -1;
  int m_nHeadFlagsOld = -1;
  int m_nHeadFlagsNew = -1;
};

class CUndoRedoMenuStepList {
 public:
  // Discards every step after the current one, appends the step (a new empty one for null) and makes it
  // the current one.
  CUndoRedoMenuStep* NewStep(std::unique_ptr<CUndoRedoMenuStep> step = nullptr);
  // Null outside 0 .. count - 1.
  CUndoRedoMenuStep* GetStep(int index) const;
  void Clear();
  int GetCount() const { return static_cast<int>(m_Steps.size()); }
  bool CanUndo() const { return m_nCurrent >= 0 && m_nCurrent < GetCount(); }
  bool CanRedo() const { return m_nCurrent >= -1 && m_nCurrent < GetCount() - 1; }

  int m_nCurrent = -1;  // the last step in effect
  std::vector<std::unique_ptr<CUndoRedoMenuStep>> m_Steps;
};

// A recording fault: the box (OK) and the trace.
void ReportUndoFault(const char* text);
