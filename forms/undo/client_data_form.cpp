// The client data form's side of its history: what the field handlers report when a field gets the
// focus, changes and loses it, turned into the parts of the form's stack.

#include "controls/form_button.h"
#include "undo/client_data_steps.h"

CCDDlg::CCDDlg() = default;
CCDDlg::~CCDDlg() = default;

// The stack is made on first use. Handlers that only continue or close an edit test undo_steps_
// instead of calling this, so they never create an empty history.
CMyUndRedoStepsCD& CCDDlg::UndoSteps() {
  if (!undo_steps_) undo_steps_ = std::make_unique<CMyUndRedoStepsCD>(this);
  return *undo_steps_;
}

void CCDDlg::UpdateUndoInfo() {
  if (!HasWindow()) return;
  ShowUndoInfo(CString("Undo Info\n") + (undo_steps_ ? undo_steps_->Describe() : CString("not startet")));
}

void CCDDlg::DeleteUndoStack(bool disable_buttons) {
  // The recorded steps and any part still open go with the stack, so references got from
  // UndoSteps() must not be kept across this call. The next edit that begins gets a new stack.
  undo_steps_.reset();
  if (disable_buttons) {
    EnableControl(kUndoButton, false);
    EnableControl(kRedoButton, false);
  }
}

// ---- Single-line texts ----

void CCDDlg::BeginTextUndo(int id) {
  // A text the guard rewrites, or a focus change while the calendar is open, must not start an
  // edit of its own.
  if (Quiet() || guard_rewrite_ || CalendarOpen()) return;
  auto part = std::make_unique<CUndoTextRecord2>();
  part->control = id;
  // Both texts start out equal, so a field that is entered and left untouched shows no change at
  // closing and leaves no step.
  part->old_text = part->new_text = Controls().Text(id);
  UndoSteps().BeginEdit(std::move(part));
}

// Called for each change of a field. Only new_text follows the typing while old_text keeps the
// text from the start, so a whole visit to the field becomes one step.
void CCDDlg::UpdateTextUndo(int id) {
  if (Quiet() || guard_rewrite_ || unchanged_ || !undo_steps_) return;
  CMyUndRedoStepsCD& steps = *undo_steps_;
  CUndoTextRecord2* open = steps.OpenParts().text.get();
  // A part another field began is closed with that field's own text first.
  if (open && open->control != id) {
    CloseText(open->control, Controls().Text(open->control));
    // The closing has moved or freed the part, so the pointer must not be used again.
    open = nullptr;
  }
  if (!open) {
    const CString now = Controls().Text(id);
    BeginTextUndo(id);
    open = steps.OpenParts().text.get();
    // Beginning may be refused, for instance while the calendar is open, and then there is no part
    // to fill.
    if (!open) return;
    // The focus came with an undo or redo, which records nothing: the text before this edit is the one
    // the execution put back, if it put it into this field.
    open->old_text = steps.RememberedControl() == id ? steps.RememberedText() : now;
  }
  open->new_text = Controls().Text(id);
  steps.UpdateButtons();
  // The undo button goes on while the edit is still open, before a step exists for it.
  EnableControl(kUndoButton, true);
}

// Does nothing unless the open part belongs to this field, so a late focus loss cannot close the
// edit of another one. Whether recording is wanted at all is checked by the callers.
void CCDDlg::CloseText(int id, const CString& text) {
  CMyUndRedoStepsCD* steps = undo_steps_.get();
  CUndoTextRecord2* open = steps ? steps->OpenParts().text.get() : nullptr;
  if (!open || open->control != id) return;
  open->new_text = text;
  steps->EndEdit(CMyUndRedoStepsCD::kText);
}

void CCDDlg::CloseTextUndo(int id) {
  if (Quiet() || guard_rewrite_) return;
  CloseText(id, Controls().Text(id));
}

// Closes the open text whatever field it belongs to. The marker stands in for the field's text, so
// EndEdit sees a difference even if nothing was typed.
void CCDDlg::CloseTextUndoWithMarker() {
  if (Quiet() || !undo_steps_) return;
  if (CUndoTextRecord2* open = undo_steps_->OpenParts().text.get()) CloseText(open->control, "***###___???___###***");
}

// ---- Multi-line texts ----

void CCDDlg::BeginTypedTextUndo(int id) {
  if (Quiet() || guard_rewrite_) return;
  auto part = std::make_unique<CUndoTextList>();
  part->control = id;
  part->first_text = part->last_text = Controls().Text(id);
  int start = 0, end = 0;
  Controls().Selection(id, &start, &end);
  // Snapshot 0 is the text before the typing together with its selection; undo walks back to it
  // and no further.
  part->snapshots.push_back({part->first_text, start, end});
  part->current = 0;
  UndoSteps().BeginEdit(std::move(part));
}

void CCDDlg::UpdateTypedTextUndo(int id) {
  if (Quiet() || !undo_steps_) return;
  CUndoTextList* open = undo_steps_->OpenParts().list.get();
  if (open && open->control != id) {
    // The other field is closed with its own text, read by its own id. After that the part is
    // gone, hence the null.
    CloseTypedTextUndo(open->control);
    open = nullptr;
  }
  // A part opened here takes the present text as its first snapshot, so there is nothing to append
  // yet.
  if (!open) {
    BeginTypedTextUndo(id);
    undo_steps_->UpdateButtons();
    return;
  }
  int start = 0, end = 0;
  Controls().Selection(id, &start, &end);
  // Each change adds a snapshot, unlike the single-line texts, which keep only the first and the
  // last state.
  open->Append({Controls().Text(id), start, end});
  undo_steps_->UpdateButtons();
  EnableControl(kUndoButton, true);
}

void CCDDlg::CloseTypedTextUndo(int id) {
  if (Quiet() || !undo_steps_) return;
  CUndoTextList* open = undo_steps_->OpenParts().list.get();
  if (!open || open->control != id) return;
  // EndEdit compares this with first_text when the list holds fewer than two snapshots.
  open->last_text = Controls().Text(id);
  undo_steps_->EndEdit(CMyUndRedoStepsCD::kList);
}

// ---- Dates ----

void CCDDlg::BeginDateUndo(int id, LONG old_value, int kind) {
  if (Quiet()) return;
  auto part = std::make_unique<CUndoDateValue>();
  part->control = id;
  part->kind = kind;
  // Equal values mean no change yet; only a later new_value makes this a step.
  part->old_value = part->new_value = old_value;
  UndoSteps().BeginEdit(std::move(part));
}

// old_value matters only when a part has to be opened here; a part already open for this field
// keeps the value it began with.
void CCDDlg::UpdateDateUndo(int id, LONG new_value, int kind, LONG old_value) {
  if (Quiet() || !undo_steps_) return;
  CUndoDateValue* open = undo_steps_->OpenParts().date.get();
  if (open && open->control != id) open = nullptr;
  if (!open) {
    BeginDateUndo(id, old_value, kind);
    open = undo_steps_->OpenParts().date.get();
    if (!open) return;
  }
  open->new_value = new_value;
  undo_steps_->UpdateButtons();
  EnableControl(kUndoButton, true);
}

// Takes no control id, because at most one date part is open. While the calendar is still open the
// part stays open too, so the choice in it becomes a single step.
void CCDDlg::CloseDateUndo(LONG new_value) {
  if (Quiet() || CalendarOpen() || !undo_steps_) return;
  CUndoDateValue* open = undo_steps_->OpenParts().date.get();
  if (!open) return;
  open->new_value = new_value;
  undo_steps_->EndEdit(CMyUndRedoStepsCD::kDate);
}

// ---- Choices ----

void CCDDlg::BeginChoiceTextUndo(int first, int second, int text_control, LONG old_value, const char* old_text) {
  if (Quiet()) return;
  auto part = std::make_unique<CUndoTextRecord2b>();
  // On replay the choice value decides between the two: 1 leads to control_b, any other value to
  // control_a.
  part->control_a = first;
  part->control_b = second;
  part->text_control = text_control;
  part->old_kind = part->new_kind = old_value;
  part->old_text = part->new_text = old_text;
  UndoSteps().BeginEdit(std::move(part));
}

void CCDDlg::CloseChoiceTextUndo(LONG new_value, const char* new_text) {
  if (Quiet() || !undo_steps_) return;
  CUndoTextRecord2b* open = undo_steps_->OpenParts().gender.get();
  if (!open) return;
  open->new_kind = new_value;
  open->new_text = new_text;
  undo_steps_->EndEdit(CMyUndRedoStepsCD::kGender);
}

namespace {

// Copies N ids, so the caller's array must hold at least that many. The first id later serves as
// the name of the whole group.
template <int N>
std::unique_ptr<CUndoRadioValue<N>> RadioPart(const int* ids, LONG old_value) {
  auto part = std::make_unique<CUndoRadioValue<N>>();
  for (int i = 0; i < N; ++i) part->ids[i] = ids[i];
  part->old_index = part->new_index = old_value;
  return part;
}

// open refers to the slot inside the stack itself. EndEdit empties that slot, so new_index has to
// be set before and nothing may be read from it afterwards.
template <int N>
void CloseRadio(CMyUndRedoStepsCD* steps, std::unique_ptr<CUndoRadioValue<N>>& open, CMyUndRedoStepsCD::Kind kind,
                LONG new_value) {
  if (!steps || !open) return;
  open->new_index = new_value;
  steps->EndEdit(kind);
}

}  // namespace

void CCDDlg::BeginRadio3Undo(const int* ids, LONG old_value) {
  if (!Quiet()) UndoSteps().BeginEdit(RadioPart<3>(ids, old_value));
}
void CCDDlg::BeginRadio6Undo(const int* ids, LONG old_value) {
  if (!Quiet()) UndoSteps().BeginEdit(RadioPart<6>(ids, old_value));
}
void CCDDlg::BeginRadio8Undo(const int* ids, LONG old_value) {
  if (!Quiet()) UndoSteps().BeginEdit(RadioPart<8>(ids, old_value));
}
void CCDDlg::CloseRadio3Undo(LONG new_value) {
  if (!Quiet() && undo_steps_)
    CloseRadio(undo_steps_.get(), undo_steps_->OpenParts().radio3, CMyUndRedoStepsCD::kRadio3, new_value);
}
void CCDDlg::CloseRadio6Undo(LONG new_value) {
  if (!Quiet() && undo_steps_)
    CloseRadio(undo_steps_.get(), undo_steps_->OpenParts().radio6, CMyUndRedoStepsCD::kRadio6, new_value);
}
void CCDDlg::CloseRadio8Undo(LONG new_value) {
  if (!Quiet() && undo_steps_)
    CloseRadio(undo_steps_.get(), undo_steps_->OpenParts().radio8, CMyUndRedoStepsCD::kRadio8, new_value);
}

// ---- Undo and redo ----

void CCDDlg::RunUndo() {
  // A form without a stack returns before any window is disabled. From here on the calls come in
  // pairs: a return added between them would leave all windows off and executing_ set.
  if (Quiet() || !undo_steps_) return;
  executing_ = 1;
  EnableAllWindows(FALSE);
  undo_steps_->DoUndoExecute();
  EnableAllWindows(TRUE);
  executing_ = 0;
}

void CCDDlg::RunRedo() {
  if (Quiet() || !undo_steps_) return;
  executing_ = 1;
  EnableAllWindows(FALSE);
  undo_steps_->DoRedoExecute();
  EnableAllWindows(TRUE);
  executing_ = 0;
}
