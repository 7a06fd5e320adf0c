/*
 * Keeps a form's history as a vector of steps, where m_iActualUndoRedoStep is the index of the
 * last step in effect and -1 means that none is. Recording cuts off the steps above that index and
 * appends; undo replays the step at the index backwards and lowers it, redo raises it and replays
 * forwards. The ingredient stack adds text steps, which hold a list of snapshots with a position
 * of its own, so one step can take several undos before the index moves. A text edit runs from
 * focus in through changes to focus out, and becomes or extends a step only at the end. While a
 * step executes, recording is off, so the form routines it calls leave no new steps.
 */
#include "undo/undo_steps.h"

#include <algorithm>

#include "brunok/recipes.h"
#include "common/formula/number_text.h"
#include "controls/field_bindings.h"
#include "controls/form_button.h"
#include "tamsil/tamsil.h"

// ---- The common stack ----

int CMyUndRedoSteps::Push(CUndoStep step) {
  // The refusal returns -1, and the step that was passed by value is destroyed together with its
  // parts.
  if (!recording_) return -1;
  // The redo tail has to go before the step is numbered, because the number is the count that
  // remains. With five steps and current at 2, steps 3 and 4 are dropped and the new step gets
  // index 3.
  DropAbove(m_iActualUndoRedoStep);
  step.index = Count();
  m_iActualUndoRedoStep = step.index;
  steps_.push_back(std::make_unique<CUndoStep>(std::move(step)));
  UpdateButtons();
  return m_iActualUndoRedoStep;
}

void CMyUndRedoSteps::DropAbove(int index) {
  // An index of -1 keeps nothing, which is right when every step has been undone; the lower bound
  // of 0 also covers -2.
  const int keep = std::max(index + 1, 0);
  if (keep < Count()) steps_.resize(keep);
}

bool CMyUndRedoSteps::ExecuteStep(bool undo, const std::function<bool(const CUndoStep&)>& run) {
  Muted muted(*this);
  // Undo runs the current step and redo the one after it. With three steps and current at 2, undo
  // runs step 2 and leaves 1, and redo then runs step 2 again.
  const int index = undo ? m_iActualUndoRedoStep : m_iActualUndoRedoStep + 1;
  if (index < 0 || index >= Count()) return false;
  Execution execution(*this);
  // The index moves only when run reports success, so a step that failed stays next in line. The
  // return value tells only whether there was a step to run.
  if (run(*steps_[index])) m_iActualUndoRedoStep = undo ? index - 1 : index;
  UpdateButtons();
  return true;
}

CUndoStep CMyUndRedoSteps::MoveStep(LONG distance, const CFK* owner, const CFK* item, LONG direction, LONG requested) {
  CUndoStep step;
  step.move = std::make_shared<CUndoMoveItem>();
  step.move->distance = distance;
  // A null owner or item leaves the blank key the part was made with.
  if (owner) step.move->owner = *owner;
  if (item) step.move->item = *item;
  step.move->direction = direction;
  step.move->requested = requested;
  return step;
}

void CMyUndRedoSteps::Clear() {
  steps_.clear();
  m_iActualUndoRedoStep = -1;
  UpdateButtons();
}

void CMyUndRedoSteps::UpdateButtonsOf(UndoControls& form, int undo_id, int redo_id) {
  form.EnableControl(undo_id, false);
  form.EnableControl(redo_id, false);
  const int count = Count(), current = m_iActualUndoRedoStep;
  // An emptied stack offers nothing, whatever it offered before.
  undo_available_ = redo_available_ = 0;
  if (count < 1) return;
  undo_available_ = current >= 0 && current < count;
  if (undo_available_) form.EnableControl(undo_id, true);
  // At least one step must lie above the current one. With three steps, current 1 gives 2 and
  // offers redo, while current 2 gives 1 and does not; with one undone step, 1 - (-1) is 2 and
  // offers it.
  redo_available_ = count - current >= 2;
  if (redo_available_) form.EnableControl(redo_id, true);
}

// Scope guard around a replay: recording and the windows are switched off here and on again by the
// destructor, so each way out of the block restores both.
CMyUndRedoSteps::Execution::Execution(CMyUndRedoSteps& stack) : stack_(stack) {
  stack_.recording_ = 0;
  EnableAllWindows(FALSE);
}

CMyUndRedoSteps::Execution::~Execution() {
  EnableAllWindows(TRUE);
  stack_.recording_ = 1;
}

CString UndoNumberText(double value, int decimals) {
  CString text = FormatDroppingZeros(value, decimals, 31);
  const char decimal = static_cast<char>(KTGetIniDecimalChar() & 0xFF);
  // The number is formatted with a point, which is then replaced by the decimal character from
  // KTGetIniDecimalChar, so the text matches what the form's fields use.
  text.Replace('.', decimal);
  return text;
}

// ---- The ingredient stack: item steps ----

void CMyUndRedoStepsIng::UpdateButtons() {
  if (form_) form_->UpdateUndoRedoButtons();
}

int CMyUndRedoStepsIng::AddShiftStep(LONG distance, const CFK* owner, const CFK* item, LONG direction, LONG requested) {
  if (!form_ || !recording_) return -1;
  const int index = Push(MoveStep(distance, owner, item, direction, requested));
  Described("CMyUndRedoStepsIng::AddUndoStep::Shift");
  return index;
}

int CMyUndRedoStepsIng::AddUndoStep(std::unique_ptr<CUndoMoveItem> move) {
  CUndoStep step;
  // The unique pointer hands its part over to the step's counted pointer, so the stack owns it
  // from here on, and the caller must not keep using the part.
  step.move = std::move(move);
  const int index = Push(std::move(step));
  Described("CMyUndRedoStepsIng::AddUndoStep::Shift");
  return index;
}

int CMyUndRedoStepsIng::AddUndoStep(std::unique_ptr<CUndoInsertList> inserted) {
  CUndoStep step;
  step.inserted = std::move(inserted);
  const int index = Push(std::move(step));
  Described("CMyUndRedoStepsIng::AddUndoStep::AddItem");
  return index;
}

int CMyUndRedoStepsIng::AddUndoStep(std::unique_ptr<CUndoItemList> deleted) {
  CUndoStep step;
  step.deleted = std::move(deleted);
  const int index = Push(std::move(step));
  Described("CMyUndRedoStepsIng::AddUndoStep::DelItem");
  return index;
}

// ---- The ingredient stack: text steps ----

void CMyUndRedoStepsIng::OnTextFocusIn(const CString& text) {
  // Focus only arms the edit and remembers the starting text. The step begins with the first
  // change, so entering and leaving the field without typing records nothing.
  if (!recording_) return;
  focus_text_ = text;
  text_armed_ = 1;
}

void CMyUndRedoStepsIng::OnTextChanged(const CString& text, int selection_start, int selection_end) {
  // filling_ is raised while code writes the field, and such changes must not count as typing;
  // otherwise showing a snapshot would append another one.
  if (!recording_ || !form_ || form_->filling_) return;
  if (text_armed_ && !text_open_) {
    BeginTextStep(form_->Ids().text_field);
    text_armed_ = 0;
    text_open_ = 1;
  }
  if (text_open_) AppendSnapshot(text, selection_start, selection_end);
}

void CMyUndRedoStepsIng::OnTextFocusOut(const CString& text) {
  text_armed_ = 0;
  if (!text_open_) return;
  text_open_ = 0;
  // The final text goes into the list before EndText, which compares it with the first text to
  // decide whether anything changed.
  if (open_.text_list) open_.text_list->last_text = text;
  EndText();
}

void CMyUndRedoStepsIng::BeginTextStep(int control) {
  const int count = Count(), current = m_iActualUndoRedoStep;
  // Copying the step copies its counted pointer, so open_ and the recorded step share one list and
  // new snapshots appear in the history at once.
  if (!open_.text_list && current >= 0 && current < count) open_ = *steps_[current];
  if (open_.text_list) {
    // The current step is a text step: the edit goes on in its list.
    list_created_ = 0;
    return;
  }
  // A new list. The index stays where it is: before the first step everything is the redo tail, and
  // moving it to 0 here would keep an undone first step in the history.
  auto list = std::make_shared<CUndoTextList>();
  list->control = control;
  list->first_text = list->last_text = focus_text_;
  list->current = 0;
  // Snapshot 0 is the text before the edit, so the first change becomes snapshot 1 and the first
  // undo has something to go back to.
  list->snapshots.push_back({focus_text_, 0, 0});
  list_created_ = 1;
  BeginText(std::move(list));
}

int CMyUndRedoStepsIng::BeginStep() {
  // open_ is emptied here, which is why BeginText puts its list in only afterwards.
  open_ = CUndoStep{};
  Described("CMyUndRedoStepsIng::BeginStep");
  return -1;
}

void CMyUndRedoStepsIng::BeginText(std::shared_ptr<CUndoTextList> list) {
  BeginStep();
  open_.text_list = std::move(list);
}

void CMyUndRedoStepsIng::AppendSnapshot(const CString& text, int selection_start, int selection_end) {
  if (!open_.text_list) return;
  open_.text_list->Append({text, selection_start, selection_end});
  DuringText();
  // Undo is offered while the edit is still open, before EndStep has recorded it. The flag has to
  // follow the button because RunUndo checks the flag.
  form_->EnableControl(form_->Ids().undo, true);
  undo_available_ = 1;
}

void CMyUndRedoStepsIng::DuringText() {
  const int count = Count(), current = m_iActualUndoRedoStep;
  // Typing makes later steps unreachable, so redo goes off at once although EndStep removes them
  // only later. With three steps, current 1 counts as a tail and current 2 does not.
  const bool tail = current == -1 || (current >= 0 && current < count - 1);
  if (tail && !form_->filling_) {
    form_->EnableControl(form_->Ids().redo, false);
    redo_available_ = 0;
  }
}

void CMyUndRedoStepsIng::EndText() {
  // This copy of the pointer keeps the list alive, since EndStep empties open_.
  std::shared_ptr<CUndoTextList> list = open_.text_list;
  if (!list) return;
  // A new list starts with one snapshot, so any recorded change makes it two. Text typed and then
  // restored by hand therefore still counts as a change.
  const bool unchanged = list->Count() < 2 && list->first_text == list->last_text;
  const int index = EndStep(!unchanged);
  if (index >= 0) steps_[index]->text_list = list_created_ ? list : nullptr;
  open_ = CUndoStep{};
  list_created_ = 0;
}

int CMyUndRedoStepsIng::EndStep(bool changed) {
  if (!changed) {
    open_ = CUndoStep{};
    return -1;
  }
  int result = -1;
  const int last = m_iActualUndoRedoStepLast;
  // A list created by this edit gets a step of its own even when a text undo or redo came before
  // it.
  if (m_iActualUndoRedoStep == -2 || last < 0 || last >= Count() || list_created_) {
    // A new step, after the redo tail is dropped as for every other recording.
    const int current = m_iActualUndoRedoStep;
    DropAbove(current);
    // The step is copied from open_ and shares its parts, and its index is taken after the tail
    // has been dropped so that it equals its place in the vector.
    CUndoStep step = open_;
    step.index = Count();
    steps_.push_back(std::make_unique<CUndoStep>(std::move(step)));
    m_iActualUndoRedoStep = Count() - 1;
    m_iActualUndoRedoStepLast = -1;
    mode_ = 0;
    open_ = CUndoStep{};
    result = m_iActualUndoRedoStep;
    UpdateButtons();
  } else {
    // The edit went on in the current step's list after a text undo or redo.
    const int limit = last + (mode_ == 2 ? 1 : 0);
    // mode_ is 1 after a text undo and 2 after a text redo. With last at 1 and mode 2 the limit is
    // 2, keeping up to three steps; the next call then cuts to the current index, and as DropAbove
    // only shortens, the lower bound wins.
    DropAbove(limit);
    DropAbove(m_iActualUndoRedoStep);
    m_iActualUndoRedoStepLast = -1;
    mode_ = 0;
    m_iActualUndoRedoStep = Count() - 1;
    const CUndoTextList* list = Count() > 0 ? steps_.back()->text_list.get() : nullptr;
    // In a list of four snapshots, positions 1 and 2 turn redo on, and 0 and 3 turn it off.
    const bool redo_inside = list && list->current >= 1 && list->current < list->Count() - 1;
    form_->EnableControl(form_->Ids().redo, redo_inside);
    redo_available_ = redo_inside;
  }
  form_->EnableControl(form_->Ids().undo, true);
  undo_available_ = 1;
  Described("CMyUndRedoStepsIng::EndStep");
  return result;
}

// ---- The ingredient stack: undo and redo ----

void CMyUndRedoStepsIng::ShowSnapshot(const CUndoTextList& list) {
  // The list must hold at least one snapshot and current must be inside it, as no bounds are
  // checked here. The text is set before the selection, whose positions refer to that text.
  const CUndoTextSnapshot& snapshot = list.snapshots[list.current];
  ProgrammaticChangeScope quiet(form_->filling_);
  form_->SetControlText(list.control, snapshot.text);
  form_->SetSelection(list.control, snapshot.selection_start, snapshot.selection_end);
  // The form stores the text as it stores the user's typing (its line ends as the recipe keeps them).
  form_->SetRecipeText(snapshot.text);
}

void CMyUndRedoStepsIng::DoUndoExecute() {
  Muted muted(*this);
  if (!form_) return;
  // When everything is undone and the first step is a text step, that step is taken up again. Its
  // list stays at snapshot 0, since the position is never lowered below 0, and the index returns
  // to -1.
  if (m_iActualUndoRedoStep == -1 && Count() > 0 && steps_[0]->text_list) m_iActualUndoRedoStep = 0;
  const int current = m_iActualUndoRedoStep;
  if (current >= 0 && current < Count()) {
    const int focused_before = form_->FocusedField();
    int focus = 0;
    {
      Execution execution(*this);
      // The copy keeps the step's parts alive while form routines run, but shares them, so moving
      // the list's position also moves it in the history.
      const CUndoStep step = *steps_[current];
      bool stays = false;
      bool control = false;
      if (CUndoTextList* list = step.text_list.get()) {
        // With three snapshots and the position at 2, the first undo shows snapshot 1 and leaves
        // the step current. The second shows snapshot 0, and only then does the index go down.
        list->current = std::max(list->current - 1, 0);
        control = HasControl(list->control);
        if (control) ShowSnapshot(*list);
        stays = list->current > 0;
        focus = list->control;
      } else {
        UndoItems(step);
        if (step.move || step.inserted || step.deleted) focus = form_->Ids().ingredient_list;
      }
      if (!step.text_list) {
        // The index goes down before the buttons are updated, because their state is worked out
        // from it.
        --m_iActualUndoRedoStep;
        UpdateButtons();
      } else if (control) {
        // Remembers which step the text undo worked on, so EndStep can tell that later typing went
        // on in an existing list.
        m_iActualUndoRedoStepLast = current;
        mode_ = 1;
        if (!stays) {
          --m_iActualUndoRedoStep;
          if (m_iActualUndoRedoStep < 0) {
            form_->EnableControl(form_->Ids().undo, false);
            undo_available_ = 0;
          }
        }
        // Redo is switched on directly because UpdateButtonsOf counts steps and not snapshots:
        // with a single step at index 0 it would offer no redo, although the list has later
        // snapshots.
        form_->EnableControl(form_->Ids().redo, true);
        redo_available_ = 1;
      }
    }
    // The focus is set after the inner block, when Execution has enabled the windows again, since
    // a disabled window does not take the focus.
    FocusAfter(focus, focused_before);
  }
  Described("CMyUndRedoStepsIng::DoUndoExecute");
}

void CMyUndRedoStepsIng::UndoItems(const CUndoStep& step) {
  UndoListView* list = form_->List();
  // The opposite direction with the same distance takes the item back: 3 places up is undone by 3
  // places down. The distance really moved is used, as the requested value can be -1 for a move to
  // the start or end.
  if (const CUndoMoveItem* move = step.move.get())
    form_->MoveIngredient(move->item, move->direction == 0 ? 1 : 0, move->distance);
  if (const CUndoInsertList* inserted = step.inserted.get()) {
    if (list) list->SetRedraw(false);
    // The form works on copies, so the recorded entries stay unchanged for the next redo and undo.
    form_->DeleteIngredients(CopyEntries(inserted->entries));
    if (list) {
      list->SetRedraw(true);
      list->SelectRow(inserted->selected_row);
      list->RedrawAll();
    }
  }
  if (const CUndoItemList* deleted = step.deleted.get()) {
    if (list) list->SetRedraw(false);
    // These copies carry the full saved records, because undoing a deletion must also bring back
    // the amounts, which the loop below writes after the insertion.
    UndoEntries entries = CopyEntries(deleted->entries);
    CFK first = BlankKey(), second = BlankKey();
    const CFK recipe = form_->RecipeKey();
    const LONG result = form_->InsertIngredients(recipe, deleted->position.get(), entries, &first, &second, 1);
    for (const auto& entry : entries) {
      form_->SetIngredientAmount(*entry);
      if (list) {
        const int row = list->FindRowByKey(entry->key);
        if (row >= 0) form_->ShowRowAmount(row, *entry);
      }
    }
    if (result != 220) {
      form_->RereadIngredients();
      form_->RecalculateAndShow(0);
    }
    // Redraw is on again before the rows are selected and the list is painted once as a whole.
    if (list) list->SetRedraw(true);
    form_->SelectRowsByKeys(deleted->position.get(), &first, &second);
    if (list) list->RedrawAll();
  }
}

void CMyUndRedoStepsIng::DoRedoExecute() {
  Muted muted(*this);
  const int count = Count();
  if (form_ && m_iActualUndoRedoStep >= -1 && m_iActualUndoRedoStep < count) {
    const int current = m_iActualUndoRedoStep;
    const CUndoTextList* own = current >= 0 ? steps_[current]->text_list.get() : nullptr;
    // Snapshots still ahead in the current text step come before the next step. With four
    // snapshots and position 1 the index stays; at position 3 redo goes on to the next step, if
    // there is one.
    const bool inside = own && own->Count() > 0 && own->current < own->Count() - 1;
    if (inside || current + 1 < count) {
      const int focused_before = form_->FocusedField();
      int focus = 0;
      {
        Execution execution(*this);
        if (!inside) ++m_iActualUndoRedoStep;
        const CUndoStep step = *steps_[m_iActualUndoRedoStep];
        if (CUndoTextList* list = step.text_list.get()) {
          // A text step that was undone completely stands at snapshot 0, so redoing it shows
          // snapshot 1, its first change.
          list->current = std::min(list->current + 1, list->Count() - 1);
          const bool control = HasControl(list->control);
          if (control) ShowSnapshot(*list);
          form_->EnableControl(form_->Ids().undo, true);
          undo_available_ = 1;
          const bool finished = list->current == list->Count() - 1 || list->current == 0;
          if (control) {
            mode_ = 2;
            m_iActualUndoRedoStepLast = m_iActualUndoRedoStep;
            // Redo goes off only at the last snapshot of the last step; at the end of an earlier
            // text step the following step can still be repeated.
            if (finished && m_iActualUndoRedoStep >= count - 1) {
              form_->EnableControl(form_->Ids().redo, false);
              redo_available_ = 0;
            }
          }
          focus = list->control;
        } else {
          RedoItems(step);
          if (step.move || step.inserted || step.deleted) focus = form_->Ids().ingredient_list;
          UpdateButtons();
        }
      }
      FocusAfter(focus, focused_before);
    }
  }
  Described("CMyUndRedoStepsIng::DoRedoExecute");
}

void CMyUndRedoStepsIng::RedoItems(const CUndoStep& step) {
  UndoListView* list = form_->List();
  if (const CUndoMoveItem* move = step.move.get()) form_->MoveIngredient(move->item, move->direction, move->distance);
  if (const CUndoInsertList* inserted = step.inserted.get()) {
    if (list) list->SetRedraw(false);
    // A repeated insertion starts from new records with just the serving, unit and name numbers,
    // while undoing a deletion restores whole records.
    UndoEntries entries = NumbersOnlyEntries(inserted->entries);
    CFK first = BlankKey(), second = BlankKey();
    const CFK recipe = form_->RecipeKey();
    const LONG result = form_->InsertIngredients(recipe, inserted->key2.get(), entries, &first, &second, 1);
    // The text is read before the reread and put back after it, so the field ends with the text it
    // had, whatever the reread and recalculation write.
    const CString text = form_->ControlText(form_->Ids().text_field);
    if (result != 220) {
      form_->RereadIngredients();
      form_->RecalculateAndShow(0);
      form_->SetRecipeText(text);
      // filling_ is held while the text is put back, so OnTextChanged does not record it as
      // typing.
      ProgrammaticChangeScope quiet(form_->filling_);
      form_->SetControlText(form_->Ids().text_field, text);
    }
    if (list) list->SetRedraw(true);
    form_->SelectRowsByKeys(inserted->key2.get(), &second, &inserted->key);
    if (list) list->RedrawAll();
  }
  if (const CUndoItemList* deleted = step.deleted.get()) {
    if (list) list->SetRedraw(false);
    form_->DeleteIngredients(CopyEntries(deleted->entries));
    if (list) {
      list->SetRedraw(true);
      list->SelectRow(deleted->selected_row);
      list->RedrawAll();
    }
  }
}

void CMyUndRedoStepsIng::FocusAfter(int control, int focused_before) {
  // Control 0 means that the step named no place for the focus, which then stays where it is.
  if (!control) return;
  form_->FocusControl(control);
  if (focused_before == form_->Ids().text_field) form_->RefreshFocusHighlight();
}

// ---- The ingredient stack: its description ----

CString CMyUndRedoStepsIng::Describe() const {
  CString text;
  text.Format(
      "Undo Steps:                                       %d\nm_iActualStep:                                 "
      "%d\nm_iActualUndoRedoStepLast:  %d",
      Count(), m_iActualUndoRedoStep, m_iActualUndoRedoStepLast);
  CString line;
  // List (a) belongs to the open edit and list (b) to the current recorded step. They are the same
  // list when the edit continues that step.
  if (const CUndoTextList* list = open_.text_list.get()) {
    line.Format("\nNum Sub Steps (a): %d\nAct Sub Steps: %d", list->Count(), list->current);
    text += line;
  }
  const int current = m_iActualUndoRedoStep;
  if (current >= 0 && current < Count())
    if (const CUndoTextList* list = steps_[current]->text_list.get()) {
      line.Format("\nNum Sub Steps (b):%d\nAct Sub Steps: %d", list->Count(), list->current);
      text += line;
    }
  return text;
}

void CMyUndRedoStepsIng::Described(const char* action) {
  if (form_) form_->UpdateUndoInfo(action);
}
