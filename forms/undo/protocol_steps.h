#pragma once
// The stacks of the consumption and standard protocol forms. A step is undone with its old values and
// repeated with its new ones through the protocol exports and the form's own routines, its parts in one
// fixed order. A step that could not be applied (a move the table refused, a position the table no longer
// holds) keeps its index, and the form's list is read again from the table so that it shows the truth.

#include "undo/undo_steps.h"

// What a position's serving column holds for a row's serving and unit: the mass unit when the row names
// one (its serving number is then -1), else the serving.
LONG StoredServingNumber(LONG serving, LONG unit);

class CMyUndRedoStepsCon : public CMyUndRedoSteps {
 public:
  explicit CMyUndRedoStepsCon(CConDlg* form) : form_(form) {}

  void UpdateButtons() override;
  void DoUndoExecute() override;
  void DoRedoExecute() override;

  int AddShiftStep(LONG distance, const CFK* owner, const CFK* item, LONG direction, LONG requested);

 private:
  // False when the step could not be applied.
  bool Run(const CUndoStep& step, bool undo);
  void RunSnapshot(const CUndoPairList& part, bool undo);
  bool RunBls(const CUndoTextRecord3& part, bool undo);
  void RunPortion(const CUndoPortionEdit& part, bool undo);
  void RunCell(const CUndoCellEdit& part, bool undo);
  bool RunMove(const CUndoMoveItem& part, bool undo);
  void RunInserted(const CUndoInsertList& part, bool undo);
  void RunDeleted(const CUndoItemList& part, bool undo);

  CConDlg* form_;
};

class CMyUndRedoStepsSP : public CMyUndRedoSteps {
 public:
  explicit CMyUndRedoStepsSP(CSPDlg* form) : form_(form) {}

  void UpdateButtons() override;
  void DoUndoExecute() override;
  void DoRedoExecute() override;

  int AddShiftStep(LONG distance, const CFK* owner, const CFK* item, LONG direction, LONG requested);
  // Records a step the form built; refused when one of its parts belongs to another protocol than the
  // one the form shows.
  int Record(CUndoStep step);

 private:
  bool Run(const CUndoStep& step, bool undo);
  bool RunBls(const CUndoTextRecord3& part, bool undo);
  bool RunPortion(const CUndoPortionEdit& part, bool undo);
  void RunFormulas(const CUndoTextRecord4& part, bool undo);
  bool RunMove(const CUndoMoveItem& part, bool undo);
  void RunInserted(const CUndoInsertList& part, bool undo);
  void RunDeleted(const CUndoItemList& part, bool undo);

  CSPDlg* form_;
};
