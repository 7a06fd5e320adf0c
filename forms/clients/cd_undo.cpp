#include "clients/cd_undo.h"

#include <utility>

#include "controls/field_bindings.h"
#include "undo/client_data_steps.h"

CDUndoRecorder::CDUndoRecorder(CCDDlg& form, FocusQuery focus) : form_(form), focus_(std::move(focus)) {}

// ---- Edits ----

void CDUndoRecorder::EditFocus(int id) {
  if (IsTypedText(id))
    form_.BeginTypedTextUndo(id);
  else
    form_.BeginTextUndo(id);
}

void CDUndoRecorder::EditChanged(int id) {
  if (!IsTypedText(id)) return form_.UpdateTextUndo(id);
  // Typing on where an undo or redo left the text goes on in that step, without the snapshots after it.
  CMyUndRedoStepsCD* steps = form_.FindUndoSteps();
  const bool quiet = form_.initialising_ || form_.filling_ || form_.guard_rewrite_;
  if (steps && !quiet) {
    const CUndoTextList* open = steps->OpenParts().list.get();
    if (!open || open->control != id) steps->ResumeTypedText(id);
  }
  form_.UpdateTypedTextUndo(id);
}

void CDUndoRecorder::EditLeft(int id) {
  if (IsTypedText(id))
    form_.CloseTypedTextUndo(id);
  else
    form_.CloseTextUndo(id);
}

// ---- Dates ----

namespace {

int DateKind(int id) { return id == CDUndoRecorder::kSessionDate ? 1 : 0; }

}  // namespace

void CDUndoRecorder::DateFocus(int id, LONG value) {
  CMyUndRedoStepsCD* steps = form_.FindUndoSteps();
  if (steps && steps->OpenParts().date && steps->OpenParts().date->control == id) return;
  form_.BeginDateUndo(id, value, DateKind(id));
}

void CDUndoRecorder::DateChanged(int id, LONG new_value, LONG old_value) {
  form_.UpdateDateUndo(id, new_value, DateKind(id), old_value);
}

void CDUndoRecorder::DateLeft(LONG value) { form_.CloseDateUndo(value); }

// ---- Choices ----

void CDUndoRecorder::Quietly(const std::function<void()>& write) {
  ProgrammaticChangeScope quiet(form_.filling_);
  write();
}

void CDUndoRecorder::RecordSex(LONG old_value, const CString& old_text,
                               const std::function<void(LONG*, CString*)>& write) {
  form_.BeginChoiceTextUndo(kFemale, kMale, kSalutation, old_value, old_text);
  LONG value = old_value;
  CString text = old_text;
  Quietly([&] { write(&value, &text); });
  form_.CloseChoiceTextUndo(value, text);
}

void CDUndoRecorder::RecordChoice(const int* ids, int count, LONG old_index, const std::function<LONG()>& write) {
  if (count != 3 && count != 6 && count != 8) return;
  if (count == 3) form_.BeginRadio3Undo(ids, old_index);
  if (count == 6) form_.BeginRadio6Undo(ids, old_index);
  if (count == 8) form_.BeginRadio8Undo(ids, old_index);
  LONG index = old_index;
  Quietly([&] { index = write(); });
  if (count == 3) form_.CloseRadio3Undo(index);
  if (count == 6) form_.CloseRadio6Undo(index);
  if (count == 8) form_.CloseRadio8Undo(index);
}

// ---- Loading, undo and redo ----

void CDUndoRecorder::BeginAfterLoad() {
  // The edit that had the focus while the form loaded got no begin of its own (the loading records
  // nothing). Begin it for that edit only: a part for 1079 while another edit is being typed in would
  // take that edit's pending text away.
  const int focused = focus_ ? focus_() : 0;
  if (focused <= 0) return;
  CMyUndRedoStepsCD* steps = form_.FindUndoSteps();
  if (steps) {
    const CUndoStepCD& open = steps->OpenParts();
    if ((open.text && open.text->control == focused) || (open.list && open.list->control == focused)) return;
  }
  EditFocus(focused);
}

void CDUndoRecorder::Undo() { form_.RunUndo(); }

void CDUndoRecorder::Redo() { form_.RunRedo(); }

void CDUndoRecorder::Reset() { form_.DeleteUndoStack(true); }

void CDUndoRecorder::Closing() {
  form_.CloseTextUndoWithMarker();
  form_.DeleteUndoStack(false);
}
