// The members the protocol and ingredient forms keep beside their stacks: the button rule, the Undo and
// Redo commands and the standard protocol form's editing state.

#include "undo/undo_forms.h"

#include "tamsil/tamsil.h"
#include "undo/protocol_steps.h"

// ---- Consumption ----

CConDlg::CConDlg() : undo_steps_(std::make_unique<CMyUndRedoStepsCon>(this)) {}
CConDlg::~CConDlg() = default;

void CConDlg::UpdateUndoRedoButtons() { undo_steps_->UpdateButtonsOf(*this, kUndoButton, kRedoButton); }

void CConDlg::RunUndo() {
  if (!busy_ && undo_steps_->undo_available_) undo_steps_->DoUndoExecute();
}

void CConDlg::RunRedo() {
  if (!busy_ && undo_steps_->redo_available_) undo_steps_->DoRedoExecute();
}

// ---- Standard protocols ----

CSPDlg::CSPDlg() : undo_steps_(std::make_unique<CMyUndRedoStepsSP>(this)) {}
CSPDlg::~CSPDlg() = default;

void CSPDlg::SetProtocol(const CFK& key) {
  if (key == protocol_key_) return;
  protocol_key_ = key;
  undo_steps_->Clear();
}

int CSPDlg::CheckEditable() {
  editable_ = KTTestIfCanEdit(protocol_key_.GetProvider()) ? 1 : 0;
  EnableEditing(editable_);
  return editable_;
}

int CSPDlg::EnableEditing(int on) {
  for (int id : {1164, 1163, 1160, 1165, 1255}) EnableControl(id, on);
  EnableControl(1256, on && paste_pending_ && editable_);
  // A protocol that may not be edited offers no history either.
  if (on) {
    UpdateUndoRedoButtons();
  } else {
    EnableControl(kUndoButton, false);
    EnableControl(kRedoButton, false);
    undo_steps_->undo_available_ = undo_steps_->redo_available_ = 0;
  }
  for (int id : {1269, 1270, 1281, 1282, 1283, 1284}) EnableControl(id, on);
  return on;
}

void CSPDlg::UpdateUndoRedoButtons() {
  EnableControl(kUndoButton, false);
  EnableControl(kRedoButton, false);
  if (!editable_) {
    undo_steps_->undo_available_ = undo_steps_->redo_available_ = 0;
    return;
  }
  undo_steps_->UpdateButtonsOf(*this, kUndoButton, kRedoButton);
}

LONG CSPDlg::HasHeadings() const { return BrunokUeTrHasSome(&protocol_key_); }

void CSPDlg::RunUndo() {
  if (!busy_ && editable_ && undo_steps_->undo_available_) undo_steps_->DoUndoExecute();
}

void CSPDlg::RunRedo() {
  if (!busy_ && editable_ && undo_steps_->redo_available_) undo_steps_->DoRedoExecute();
}

// ---- Ingredients ----

CIngDlg::CIngDlg() : undo_steps_(std::make_unique<CMyUndRedoStepsIng>(this)) {}
CIngDlg::~CIngDlg() = default;

CMyUndRedoStepsIng& CIngDlg::UndoSteps() {
  if (!undo_steps_) undo_steps_ = std::make_unique<CMyUndRedoStepsIng>(this);
  return *undo_steps_;
}

void CIngDlg::RunUndo() {
  if (!busy_ && undo_steps_ && undo_steps_->undo_available_) undo_steps_->DoUndoExecute();
}

void CIngDlg::RunRedo() {
  if (!busy_ && undo_steps_ && undo_steps_->redo_available_) undo_steps_->DoRedoExecute();
}

void CIngDlg::UpdateUndoRedoButtons() {
  if (undo_steps_) {
    undo_steps_->UpdateButtonsOf(*this, kUndoButton, kRedoButton);
  } else {
    EnableControl(kUndoButton, false);
    EnableControl(kRedoButton, false);
  }
}

void CIngDlg::UpdateUndoInfo(const char* action) {
  CString info("Undo Info");
  if (action && *action) info += CString(":  ") + action;
  CString calls;
  calls.Format(", Calls: %d\n", undo_steps_ ? undo_steps_->calls_++ : 0);
  info += calls;
  info += undo_steps_ ? undo_steps_->Describe() : CString("not startet");
  ShowUndoInfo(info);
}
