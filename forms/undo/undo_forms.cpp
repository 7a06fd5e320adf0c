// The members the protocol and ingredient forms keep beside their stacks: the button rule, the Undo and
// Redo commands and the standard protocol form's editing state.

#include "undo/undo_forms.h"

#include <utility>

#include "brunok/headings.h"
#include "tamsil/tamsil.h"
#include "undo/protocol_steps.h"

// ---- Consumption ----

CConDlg::CConDlg() : undo_steps_(std::make_unique<CMyUndRedoStepsCon>(this)) {}
// The destructor is defaulted here and not in the header, because the header only forward declares
// the stack class and unique_ptr needs the complete type to delete it.
CConDlg::~CConDlg() = default;

void CConDlg::UpdateUndoRedoButtons() { undo_steps_->UpdateButtonsOf(*this, kUndoButton, kRedoButton); }

void CConDlg::RunUndo() {
  if (!busy_ && undo_steps_->undo_available_) undo_steps_->DoUndoExecute();
}

void CConDlg::RunRedo() {
  if (!busy_ && undo_steps_->redo_available_) undo_steps_->DoRedoExecute();
}

// ---- Standard protocols ----

CSPDlg::CSPDlg(StandardProtocolControls ids)
    : ids_(std::move(ids)), undo_steps_(std::make_unique<CMyUndRedoStepsSP>(this)) {}
CSPDlg::~CSPDlg() = default;

// Setting the key that is already current keeps the history. For another key the key is stored
// before Clear, so the button update that Clear starts already sees the new protocol.
void CSPDlg::SetProtocol(const CFK& key) {
  if (key == protocol_key_) return;
  protocol_key_ = key;
  undo_steps_->Clear();
}

int CSPDlg::CheckEditable() {
  // editable_ must be set before EnableEditing runs, since the paste button and
  // UpdateUndoRedoButtons both read it.
  editable_ = KTTestIfCanEdit(protocol_key_.GetProvider()) ? 1 : 0;
  EnableEditing(editable_);
  return editable_;
}

int CSPDlg::EnableEditing(int on) {
  for (const int id : ids_.editing) EnableControl(id, on);
  EnableControl(ids_.paste, on && paste_pending_ && editable_);
  // A protocol that may not be edited offers no history either.
  if (on) {
    UpdateUndoRedoButtons();
  } else {
    EnableControl(ids_.undo, false);
    EnableControl(ids_.redo, false);
    // The flags are cleared along with the buttons because RunUndo and RunRedo test the flags and
    // not the buttons, so a keyboard command is refused too.
    undo_steps_->undo_available_ = undo_steps_->redo_available_ = 0;
  }
  return on;
}

void CSPDlg::UpdateUndoRedoButtons() {
  EnableControl(ids_.undo, false);
  EnableControl(ids_.redo, false);
  if (!editable_) {
    undo_steps_->undo_available_ = undo_steps_->redo_available_ = 0;
    return;
  }
  undo_steps_->UpdateButtonsOf(*this, ids_.undo, ids_.redo);
}

LONG CSPDlg::HasHeadings() const { return BrunokUeTrHasSome(&protocol_key_); }

void CSPDlg::RunUndo() {
  if (!busy_ && editable_ && undo_steps_->undo_available_) undo_steps_->DoUndoExecute();
}

void CSPDlg::RunRedo() {
  if (!busy_ && editable_ && undo_steps_->redo_available_) undo_steps_->DoRedoExecute();
}

// ---- Ingredients ----

CIngDlg::CIngDlg(const IngredientFormControls& ids)
    : ids_(ids), undo_steps_(std::make_unique<CMyUndRedoStepsIng>(this)) {}
CIngDlg::~CIngDlg() = default;

CMyUndRedoStepsIng& CIngDlg::UndoSteps() {
  // Makes the stack on demand, so callers always get a valid reference, while RunUndo, RunRedo and
  // UpdateUndoRedoButtons test for null and create nothing.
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
    undo_steps_->UpdateButtonsOf(*this, ids_.undo, ids_.redo);
  } else {
    EnableControl(ids_.undo, false);
    EnableControl(ids_.redo, false);
  }
}

void CIngDlg::UpdateUndoInfo(const char* action) {
  CString info("Undo Info");
  if (action && *action) info += CString(":  ") + action;
  CString calls;
  // The counter is raised after its value is taken: a count of 0 is shown as 0 and the next call
  // shows 1. Without a stack the text shows 0 and nothing is counted.
  calls.Format(", Calls: %d\n", undo_steps_ ? undo_steps_->calls_++ : 0);
  info += calls;
  info += undo_steps_ ? undo_steps_->Describe() : CString("not startet");
  ShowUndoInfo(info);
}
