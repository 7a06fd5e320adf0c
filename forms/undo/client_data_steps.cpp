/*
 * Records the edits of a client form as steps and replays them in both directions. BeginEdit puts
 * one part into open_, EndEdit compares its old and new state, and CloseStep appends it to steps_
 * or folds it into the step just undone or redone. m_iActualUndoRedoStep is the index of the
 * current step and -1 once all are undone; m_iActualUndoRedoStepLast and mode_ tell the next
 * CloseStep where a replay came from. A typed text is one step with many snapshots, which
 * WalkTypedText takes one at a time before the index moves on.
 */
#include "undo/client_data_steps.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "clients/cd_fields.h"

namespace {

// The fields with an input guard: their replayed text passes the guard unrecorded.
bool IsNumericField(int id) {
  const ClientDataBinding* binding = FindBinding(ClientDataBindings(), id);
  return binding && binding->guard.kind != FieldGuard::kNone;
}

// The first id stands for the group. Only new_index is taken over, so the merged step still undoes
// to the choice before the first of the two edits.
template <int N>
bool MergeChoice(std::unique_ptr<CUndoRadioValue<N>>& into, const CUndoRadioValue<N>& from) {
  if (!into || into->ids[0] != from.ids[0]) return false;
  into->new_index = from.new_index;
  return true;
}

}  // namespace

// Accepts one word or three. "S AB 12" gives the parts 'S', "AB" and "12", of the first word only
// its first character; a single word is read with the type 'S'. Null, empty text and any other
// number of words give the blank key.
CFK StandardProtocolKeyFromText(const char* text) {
  // The key parts are kept in slots of nine characters.
  constexpr size_t kPartSize = 9;
  std::vector<std::string> parts;
  std::string word;
  for (const char* p = text ? text : "";; ++p) {
    // The end of the text closes a word just as a blank does, so the last one is not lost. Runs of
    // blanks add no empty parts, and longer words are cut: "ABCDEFGHIJK" becomes "ABCDEFGHI".
    if (*p == ' ' || *p == '\0') {
      if (!word.empty()) parts.push_back(word.substr(0, kPartSize));
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  CFK key = BlankKey();
  if (parts.size() == 1) key.SetFromText(parts[0].c_str(), 'S');
  if (parts.size() == 3) key.SetParts(parts[0][0], parts[1].c_str(), parts[2].c_str(), nullptr);
  return key;
}

// ---- One step ----

int CUndoStepCD::Control() const {
  // Names the step by one control, which is how merging recognises a second edit of the same
  // field. A group of choices goes by its first button, and -1 means that no part is set.
  if (text) return text->control;
  if (list) return list->control;
  if (date) return date->control;
  if (gender) return gender->control_a;
  if (radio3) return radio3->ids[0];
  if (radio8) return radio8->ids[0];
  if (radio6) return radio6->ids[0];
  return -1;
}

int CUndoStepCD::Slot() const {
  // The order is that of Control(), so both report on the same part. The number serves only to
  // compare the kinds of two steps.
  const bool filled[] = {!!text, !!list, !!date, !!gender, !!radio3, !!radio8, !!radio6};
  for (int slot = 0; slot < 7; ++slot)
    if (filled[slot]) return slot;
  return -1;
}

// ---- Recording ----

void CMyUndRedoStepsCD::BeginEdit(std::unique_ptr<CUndoTextRecord2> part) {
  // When recording is refused the part is simply dropped and an edit already open stays as it is.
  // Otherwise the old part is freed first, so that open_ never holds two kinds at once; the
  // overloads below keep the same rule.
  if (!MayRecord()) return;
  FreeOpenParts();
  open_.text = std::move(part);
}
void CMyUndRedoStepsCD::BeginEdit(std::unique_ptr<CUndoTextList> part) {
  if (!MayRecord()) return;
  FreeOpenParts();
  open_.list = std::move(part);
}
void CMyUndRedoStepsCD::BeginEdit(std::unique_ptr<CUndoDateValue> part) {
  if (!MayRecord()) return;
  FreeOpenParts();
  open_.date = std::move(part);
}
void CMyUndRedoStepsCD::BeginEdit(std::unique_ptr<CUndoTextRecord2b> part) {
  if (!MayRecord()) return;
  FreeOpenParts();
  open_.gender = std::move(part);
}
void CMyUndRedoStepsCD::BeginEdit(std::unique_ptr<CUndoRadio3Value> part) {
  if (!MayRecord()) return;
  FreeOpenParts();
  open_.radio3 = std::move(part);
}
void CMyUndRedoStepsCD::BeginEdit(std::unique_ptr<CUndoRadio8Value> part) {
  if (!MayRecord()) return;
  FreeOpenParts();
  open_.radio8 = std::move(part);
}
void CMyUndRedoStepsCD::BeginEdit(std::unique_ptr<CUndoRadio6Value> part) {
  if (!MayRecord()) return;
  FreeOpenParts();
  open_.radio6 = std::move(part);
}

// Returns the index of a newly added step. The result is -1 if no part of this kind is open, if
// nothing changed, and also if the edit was merged into an existing step.
int CMyUndRedoStepsCD::EndEdit(Kind kind) {
  bool changed = false;
  switch (kind) {
    case kText:
      if (!open_.text) return -1;
      changed = open_.text->old_text != open_.text->new_text;
      break;
    case kList:
      if (!open_.list) return -1;
      // Two snapshots count as a change even if the text ended where it began, since undo can
      // still visit the states between.
      changed = open_.list->Count() >= 2 || open_.list->first_text != open_.list->last_text;
      break;
    case kDate:
      if (!open_.date) return -1;
      changed = open_.date->old_value != open_.date->new_value;
      break;
    case kGender:
      if (!open_.gender) return -1;
      // The kind alone decides; a different text with the same kind is not recorded.
      changed = open_.gender->old_kind != open_.gender->new_kind;
      break;
    case kRadio3:
      if (!open_.radio3) return -1;
      changed = open_.radio3->old_index != open_.radio3->new_index;
      break;
    case kRadio8:
      if (!open_.radio8) return -1;
      changed = open_.radio8->old_index != open_.radio8->new_index;
      break;
    case kRadio6:
      if (!open_.radio6) return -1;
      changed = open_.radio6->old_index != open_.radio6->new_index;
      break;
  }
  const int index = CloseStep(changed);
  // After a merge open_ is already empty, so this frees something only when the edit was
  // unchanged.
  if (index < 0) FreeOpenParts();
  return index;
}

void CMyUndRedoStepsCD::AppendOpen() {
  // The steps above the current one are the redo tail, dropped as for every recording.
  const size_t keep = static_cast<size_t>(std::max(m_iActualUndoRedoStep + 1, 0));
  // With current 1 of four steps, keep is 2 and the new step lands at index 2. At -1 or -2 keep is
  // 0 and the whole history goes.
  if (keep < steps_.size()) steps_.resize(keep);
  steps_.push_back(std::make_unique<CUndoStepCD>(std::move(open_)));
  open_ = CUndoStepCD{};
  // The step last executed may just have been dropped, so its index must not lead WalkTypedText or
  // ResumeTypedText to another one.
  executed_ = -1;
  m_iActualUndoRedoStep = Count() - 1;
}

bool CMyUndRedoStepsCD::MergeIntoLastStep() {
  // Typed texts are never merged here, because their snapshots would have to be joined as well.
  if (steps_.empty() || open_.list) return false;
  CUndoStepCD& last = *steps_.back();
  if (last.Slot() != open_.Slot() || last.Control() != open_.Control()) return false;
  // Only the new side is replaced. If a field went from a to b and now to c, the step becomes a to
  // c and one undo returns to a.
  if (open_.text) last.text->new_text = open_.text->new_text;
  if (open_.date) last.date->new_value = open_.date->new_value;
  if (open_.gender) {
    last.gender->new_kind = open_.gender->new_kind;
    last.gender->new_text = open_.gender->new_text;
  }
  if (open_.radio3) MergeChoice(last.radio3, *open_.radio3);
  if (open_.radio8) MergeChoice(last.radio8, *open_.radio8);
  if (open_.radio6) MergeChoice(last.radio6, *open_.radio6);
  return true;
}

// A replay leaves its starting index in m_iActualUndoRedoStepLast. If there is none, the edit is
// simply appended; otherwise the edit may continue the step that was replayed.
int CMyUndRedoStepsCD::CloseStep(bool changed) {
  int result = -1;
  const int last = m_iActualUndoRedoStepLast;
  if (!changed) {
    FreeOpenParts();
    return -1;
  }
  if (m_iActualUndoRedoStep == -2 || last < 0 || last >= Count()) {
    AppendOpen();
    result = m_iActualUndoRedoStep;
  } else {
    // limit is the index of the step just replayed. An undo from 2 leaves last at 2 and limit is
    // 2; a redo from 0 to 1 leaves last at 0 and mode_ 2 makes the limit 1.
    int limit = last + (mode_ == 2 ? 1 : 0);
    // The first step was undone and nothing is in effect any more, so the history starts again
    // instead of reviving that step.
    if (m_iActualUndoRedoStep == -1 && last == 0) limit = -1;
    if (limit == -1) {
      steps_.clear();
      m_iActualUndoRedoStep = -2;
      AppendOpen();
      result = m_iActualUndoRedoStep;
    } else {
      // After an undo or redo, an edit of the control the step names goes on in that step; an edit of
      // any other control is a step of its own.
      if (limit + 1 < Count()) steps_.resize(limit + 1);
      if (MergeIntoLastStep()) {
        // The values were copied into the last step, so the open part is emptied without becoming
        // a step. The result stays -1, but the index moves up to the merged step, which is in
        // effect again.
        open_ = CUndoStepCD{};
        m_iActualUndoRedoStep = Count() - 1;
      } else {
        AppendOpen();
        result = m_iActualUndoRedoStep;
      }
    }
    // The link to the replay holds for one edit only; the next one is appended normally. In each
    // branch above the current step is now the top one, so redo goes off.
    m_iActualUndoRedoStepLast = -1;
    mode_ = 0;
    if (form_) form_->EnableControl(CCDDlg::kRedoButton, false);
  }
  if (form_ && form_->HasWindow()) form_->EnableControl(CCDDlg::kUndoButton, true);
  if (form_) form_->UpdateUndoInfo();
  return result;
}

int CMyUndRedoStepsCD::FreeOpenParts() {
  open_.FreeParts();
  if (form_) form_->UpdateUndoInfo();
  return -1;
}

void CMyUndRedoStepsCD::UpdateButtons() {
  if (!form_ || form_->filling_ || form_->numeric_field_) return;
  const int current = m_iActualUndoRedoStep, count = Count();
  // Runs while an edit is still open. With steps above the current one, recording the edit will
  // drop or replace them, so redo is switched off ahead of that. This routine never switches a
  // button on.
  if (current == -1 || (current >= 0 && current < count - 1)) form_->EnableControl(CCDDlg::kRedoButton, false);
}

// ---- Undo and redo ----

void CMyUndRedoStepsCD::DoUndoExecute() {
  // A typed text stopped between two snapshots goes on first; the step below it has to wait until
  // the first snapshot is reached.
  if (WalkTypedText(true)) return;
  const int current = m_iActualUndoRedoStep;
  if (!form_ || current < 0 || current > Count() - 1) return;
  executed_ = current;
  Execute(*steps_[current], true);
  ShowTypedTextButtons(current);
}

void CMyUndRedoStepsCD::DoRedoExecute() {
  if (WalkTypedText(false)) return;
  const int current = m_iActualUndoRedoStep;
  // -1 is allowed, since then step 0 is the next to redo; -2 is not.
  if (!form_ || current == -2 || current < -1 || current >= Count() - 1) return;
  executed_ = current + 1;
  Execute(*steps_[current + 1], false);
  // A typed text the redo stopped inside is the current step from now on.
  if (InsideTypedText(current + 1)) m_iActualUndoRedoStep = current + 1;
  ShowTypedTextButtons(current + 1);
  // With nothing left to redo, the next edit is appended as its own step rather than merged into
  // the redone one.
  if (m_iActualUndoRedoStep == Count() - 1) m_iActualUndoRedoStepLast = -1;
}

// ---- Undo and redo inside a typed text ----

bool CMyUndRedoStepsCD::InsideTypedText(int index) const {
  if (index < 0 || index >= Count() || !steps_[index]->list) return false;
  const CUndoTextList& list = *steps_[index]->list;
  // Both ends are excluded, because there the step counts as wholly undone or wholly redone. Of
  // three snapshots only number 1 is inside.
  return list.current > 0 && list.current < list.Count() - 1;
}

void CMyUndRedoStepsCD::ShowTypedTextButtons(int index) {
  if (!form_ || !InsideTypedText(index)) return;
  form_->EnableControl(CCDDlg::kUndoButton, true);
  form_->EnableControl(CCDDlg::kRedoButton, true);
}

// Handles the step only if it was the last one executed and is still current. For t0, t1, t2 the
// first undo goes through Execute and stops at t1 with the index unchanged; the second comes here,
// reaches t0 and lowers the index.
bool CMyUndRedoStepsCD::WalkTypedText(bool undo) {
  const int at = executed_;
  if (!form_ || at != m_iActualUndoRedoStep || !InsideTypedText(at)) return false;
  CUndoTextList& list = *steps_[at]->list;
  list.current += undo ? -1 : 1;
  const CUndoTextSnapshot& snapshot = list.snapshots[list.current];
  CCDDlg& form = *form_;
  {
    // filling_ is held during the writes so that they count as the program's changes and not as
    // typing.
    ProgrammaticChangeScope quiet(form.filling_);
    form.Controls().SetText(list.control, snapshot.text);
    form.Controls().SetSelection(list.control, snapshot.selection_start, snapshot.selection_end);
    form.FocusControl(list.control);
  }
  remembered_text_ = snapshot.text;
  remembered_control_ = list.control;
  // Clears the link to an earlier replay, so that CloseStep does not merge the next edit on the
  // strength of an outdated index.
  m_iActualUndoRedoStepLast = -1;
  mode_ = 0;
  if (undo && list.current == 0) m_iActualUndoRedoStep = at - 1;
  const bool inside = InsideTypedText(at);
  form.EnableControl(CCDDlg::kUndoButton, inside || m_iActualUndoRedoStep >= 0);
  form.EnableControl(CCDDlg::kRedoButton, inside || m_iActualUndoRedoStep < Count() - 1);
  form.UpdateUndoInfo();
  return true;
}

// Looks up the control for the kind of step, puts the old or new value into it and only then moves
// the index. If the control is missing, neither the index nor the buttons change.
void CMyUndRedoStepsCD::Execute(const CUndoStepCD& step, bool undo) {
  CCDDlg& form = *form_;
  int control = -1;
  bool found = false;
  bool stays = false;
  const CString* text = nullptr;
  int text_control = -1;
  int numeric = 0;
  if (const CUndoTextRecord2* part = step.text.get()) {
    control = text_control = part->control;
    text = undo ? &part->old_text : &part->new_text;
    numeric = IsNumericField(control);
    found = form.Controls().Has(control);
    if (found && control == CCDDlg::kStandardProtocolField) {
      ClientDataRecord& record = form.Record();
      // This field also stands for a key in the client record, so the record is changed and stored
      // along with the text, which is written further below.
      record.StandardProtocol = StandardProtocolKeyFromText(*text);
      record.StandardProtocolChanged = 1;
      const CFK client = form.ClientKey();
      BrunokClientPutData(&client, &record, 2);
    }
  } else if (CUndoTextList* list = step.list.get()) {
    control = list->control;
    found = form.Controls().Has(control);
    if (found && list->Count() > 0) {
      // Moves by one snapshot and is clamped at both ends, so the index into the list stays valid.
      list->current = undo ? std::max(list->current - 1, 0) : std::min(list->current + 1, list->Count() - 1);
      const CUndoTextSnapshot& snapshot = list->snapshots[list->current];
      {
        ProgrammaticChangeScope quiet(form.filling_);
        form.Controls().SetText(control, snapshot.text);
        form.Controls().SetSelection(control, snapshot.selection_start, snapshot.selection_end);
        form.FocusControl(control);
      }
      // True while snapshots remain in this direction, which keeps the step index where it is. A
      // list of two goes from 1 to 0 in a single undo, so there the index moves at once.
      stays = undo ? list->current > 0 : list->current < list->Count() - 1;
      text = &snapshot.text;
    }
  } else if (const CUndoDateValue* part = step.date.get()) {
    control = part->control;
    found = form.Controls().Has(control);
    if (found) {
      ProgrammaticChangeScope quiet(form.filling_);
      form.SetDateValue(control, part->kind, undo ? part->old_value : part->new_value);
    }
  } else if (const CUndoTextRecord2b* part = step.gender.get()) {
    const LONG kind = undo ? part->old_kind : part->new_kind;
    control = kind == 1 ? part->control_b : part->control_a;
    found = form.Controls().Has(control);
    if (found) {
      text = undo ? &part->old_text : &part->new_text;
      text_control = part->text_control;
      ProgrammaticChangeScope quiet(form.filling_);
      form.SetGender(kind, *text);
    }
  } else {
    const int* ids = nullptr;
    int size = 0;
    LONG index = -1;
    if (const CUndoRadio3Value* part = step.radio3.get())
      ids = part->ids.data(), size = 3, index = undo ? part->old_index : part->new_index;
    if (const CUndoRadio8Value* part = step.radio8.get())
      ids = part->ids.data(), size = 8, index = undo ? part->old_index : part->new_index;
    if (const CUndoRadio6Value* part = step.radio6.get())
      ids = part->ids.data(), size = 6, index = undo ? part->old_index : part->new_index;
    // An index outside the group leaves found false, and the step ends below without moving the
    // history.
    if (ids && index >= 0 && index < size) {
      control = ids[index];
      found = form.Controls().Has(control);
      if (found) {
        ProgrammaticChangeScope quiet(form.filling_);
        form.SetChoice(ids, size, index);
      }
    }
  }
  if (!found || stays) {
    form.UpdateUndoInfo();
    return;
  }
  // Both are set before the index moves, as CloseStep needs the index the replay started from: an
  // undo from 2 leaves last 2 and current 1.
  mode_ = undo ? 1 : 2;
  m_iActualUndoRedoStepLast = m_iActualUndoRedoStep;
  std::optional<ProgrammaticChangeScope> quiet;
  // Typed texts are left out because their snapshot was already written above, together with its
  // selection.
  if (text && text_control >= 0 && !step.list) {
    quiet.emplace(form.filling_);
    form.numeric_field_ = numeric;
    form.Controls().SetText(text_control, *text);
  }
  if (undo) {
    --m_iActualUndoRedoStep;
    if (m_iActualUndoRedoStep < 0) form.EnableControl(CCDDlg::kUndoButton, false);
    form.EnableControl(CCDDlg::kRedoButton, true);
  } else {
    ++m_iActualUndoRedoStep;
    form.EnableControl(CCDDlg::kUndoButton, true);
    if (m_iActualUndoRedoStep >= Count() - 1) form.EnableControl(CCDDlg::kRedoButton, false);
  }
  if (!step.list) {
    // Setting the focus calls for the same protection as writing the value. Kinds without a text
    // have not entered the scope yet, so they do it here; for texts it is still held from above.
    if (!quiet) quiet.emplace(form.filling_);
    form.numeric_field_ = numeric;
    form.FocusControl(control);
  }
  quiet.reset();
  form.numeric_field_ = 0;
  form.UpdateUndoInfo();
  // UpdateTextUndo takes the remembered text as the old text if typing goes on in this field
  // without a new focus-in.
  if (text) {
    remembered_text_ = *text;
    remembered_control_ = step.list ? control : text_control;
  }
}

// ---- Typing on after an undo or redo ----

bool CMyUndRedoStepsCD::ResumeTypedText(int control) {
  const int at = executed_;
  if (at < 0 || at >= Count() || !steps_[at]->list || steps_[at]->list->control != control) return false;
  std::unique_ptr<CUndoTextList> list = std::move(steps_[at]->list);
  if (list->current < 0 || list->current >= list->Count()) return false;
  // The snapshots after the current one are given up: t0, t1, t2 stopped at t1 becomes t0, t1, and
  // the next change follows t1.
  list->snapshots.resize(list->current + 1);
  list->last_text = list->snapshots.back().text;
  // The step and everything above it leave the stack; its list lives on in the local pointer until
  // it is put into open_.
  steps_.resize(at);
  FreeOpenParts();
  open_.list = std::move(list);
  // The closing appends the step anew on top of the ones below it.
  m_iActualUndoRedoStep = at - 1;
  m_iActualUndoRedoStepLast = -1;
  mode_ = 0;
  executed_ = -1;
  if (form_) form_->EnableControl(CCDDlg::kRedoButton, false);
  return true;
}

CString CMyUndRedoStepsCD::Describe() const {
  CString text;
  text.Format(
      "Undo Steps               : %d\nUndo UpperBound          : %d\nm_iActualUndoRedoStep    : "
      "%d\nm_iActualUndoRedoStepLast: %d",
      Count(), Count() - 1, m_iActualUndoRedoStep, m_iActualUndoRedoStepLast);
  return text;
}
