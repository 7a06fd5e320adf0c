// The consumption form's commands that change which positions the protocol holds: insertion from the
// standard protocol and by key, the take-over of a whole standard protocol, deletion, cut, copy and paste,
// with the workers that write through the protocol exports and record the undo steps.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "brunok/consumption.h"
#include "brunok/protocols.h"
#include "clients/standard_protocol_choice.h"
#include "consumption/con_codes.h"
#include "consumption/con_form.h"
#include "consumption/con_moves.h"
#include "controls/form_button.h"
#include "forms_dialog_ids.h"
#include "kulbra/filter_dialogs.h"
#include "kulbra/kulbra.h"
#include "library/km_codes.h"
#include "lists/item_clipboard.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "undo/protocol_steps.h"
#include "zentor/zentor.h"

namespace {

// Carries out the commands that change the protocol's positions and records them for undo.
// PressButton runs row moves and switches directly and posts the other commands. An insertion
// takes a snapshot of the rows, writes through a worker, reloads the protocol and then finds the
// row to select by its key, since row numbers do not survive the reload. The workers
// InsertFoodstuffs, InsertSomeFromStdd and DeleteItems push their own undo steps, while the
// take-over of a whole standard protocol compares the rows before and after. Commands that open a
// choice dialog hold the shell's windows disabled meanwhile.
constexpr LONG kQuestionTitle = 9300000;
constexpr LONG kDeleteQuestion = 5107002, kCutQuestion = 5107006;
// The filter's search space of the consumption protocol.
constexpr LONG kConsumptionSearchSpace = 0;
constexpr LONG kStopTitle = 19100000, kNoStandardProtocol = 19503000;
// The delete and cut questions name at most this many rows; further ones are shown as "...".
constexpr int kListedRows = 5;

bool IsEmptyKey(const CFK& key) { return key == BlankKey(); }

// Looks at the ident part alone, whereas IsEmptyKey compares the whole key with the blank one.
bool HasIdent(const CFK& key) { return !key.IsIdentEmpty(); }

// Compares keys only; position and record of an entry play no part.
bool Contains(const UndoEntries& entries, const CFK& key) {
  return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e->key == key; });
}

// Two collections of rows with the same keys, order and values.
bool SameRows(const std::vector<OrderedVerzehrDatenSatz>& a, const std::vector<OrderedVerzehrDatenSatz>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const VerzehrDatenSatz &x = a[i].Row, &y = b[i].Row;
    // Rows are compared index by index and the numbers exactly, so a changed order counts as a
    // difference too. The formulas are compared up to the size of their fields, which needs no
    // terminator in a full field.
    if (a[i].Order != b[i].Order || x.Key != y.Key || x.Count != y.Count || x.Amount != y.Amount ||
        x.Popularity != y.Popularity || x.Minimum != y.Minimum || x.Maximum != y.Maximum ||
        x.MinimumBlank != y.MinimumBlank || x.MaximumBlank != y.MaximumBlank || x.ServingNumber != y.ServingNumber ||
        x.UnitNumber != y.UnitNumber || x.NameNumber != y.NameNumber ||
        std::strncmp(x.MinimumFormula, y.MinimumFormula, sizeof x.MinimumFormula) != 0 ||
        std::strncmp(x.MaximumFormula, y.MaximumFormula, sizeof x.MaximumFormula) != 0)
      return false;
  }
  return true;
}

// Deletes the keys and items that CFormList::GetSelectedItems made.
void FreeSelection(CPointerArray& keys, CPointerArray& items) {
  // The arrays hold untyped pointers, so each element is cast to its real type to be deleted
  // properly.
  for (int i = 0; i < keys.GetCount(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  for (int i = 0; i < items.GetCount(); ++i) delete static_cast<CClipItem*>(items.GetAt(i));
  // Emptied as well, so that neither array keeps pointers to deleted objects.
  keys.RemoveAll();
  items.RemoveAll();
}

// Every way out of a command that disabled the shell windows: enabled again, the menu told, the guard
// given back.
class ShellWindowsDisabled {
 public:
  ShellWindowsDisabled(HWND menu, int* guard) : menu_(menu), guard_(guard) { EnableAllWindows(FALSE); }
  // Runs on every return from the command's scope, early ones included. A null menu window gets no
  // message, and a null guard is skipped.
  ~ShellWindowsDisabled() {
    EnableAllWindows(TRUE);
    if (menu_) ::PostMessage(menu_, WM_USER, KM_RELEASE_LIST_CLICKS, 0);
    // The command set the guard to 0 before it made this object; 1 lets the next one start.
    if (guard_) *guard_ = 1;
  }
  // A copy would enable the windows a second time and give the guard back while the command still
  // runs.
  ShellWindowsDisabled(const ShellWindowsDisabled&) = delete;
  ShellWindowsDisabled& operator=(const ShellWindowsDisabled&) = delete;

 private:
  HWND menu_;
  int* guard_;
};

}  // namespace

// ---- Buttons, focus and selection ----

void ConsumptionForm::PressButton(int id) {
  // Row moves come first, then the switches, and both run before this method returns. What is left
  // is looked up in the table and posted; an id found nowhere does nothing.
  if (const auto move = RowMoveButtonOf(id)) {
    MoveCurrentRow(*move);
    return;
  }
  if (RunSwitch(id)) return;
  static constexpr std::pair<int, WPARAM> kCodes[] = {
      {IDC_CON_STDD_SINGLE, KM_CON_INSERT_FROM_STDD},
      {IDC_CON_STDD_ALL, KM_CON_TAKE_OVER_STDD},
      {IDC_CON_KEY_SEARCH, KM_CON_INSERT_BY_KEY},
      {IDC_CON_TERM_SEARCH, KM_CON_INSERT_BY_FILTER},
      {IDC_CON_DELETE, KM_CON_DELETE},
      {IDC_CON_CUT, KM_CON_CUT},
      {IDC_CON_COPY, KM_CON_COPY},
      {IDC_CON_PASTE, KM_CON_PASTE},
      {IDC_CON_NUTRIENTS_SINGLE, KM_CON_ITEM_NUTRIENTS},
      {IDC_CON_NUTRIENTS_ALL, KM_CON_PROTOCOL_NUTRIENTS},
      {IDC_CON_PRINT, KM_CON_PRINT},
      {IDC_CON_UNDO, KM_CON_UNDO},
      {IDC_CON_REDO, KM_CON_REDO},
  };
  for (const auto& [button, code] : kCodes)
    if (button == id) {
      // Redrawn now, because the posted command runs only after this method has returned.
      RedrawCurrentRow();
      PostMessage(WM_USER, code, 0);
      return;
    }
}

// Moves the current row without a reload: the export changes the stored order, and the list row is
// then moved to the same target. With fewer than two rows there is nothing to move.
void ConsumptionForm::MoveCurrentRow(RowMoveButton button) {
  if (!editable_ || !list_ || list_->GetRowCount() < 2) return;
  const int row = list_->GetCurrentRow();
  const ConsumptionPosition* position = RowRecord(row);
  const std::optional<RowMove> move = PlanRowMove(button, row, list_->GetRowCount());
  // An empty plan means that this button has no move from this row; only the focus is restored
  // then.
  if (position && move) {
    // The key is copied so that the undo step, recorded after the rows have moved, does not depend
    // on the position pointer.
    const CFK key = position->Key;
    const int column = list_->GetCurrentColumn();
    // List, selection and undo step follow only a move that the export reports as done, so the
    // screen cannot run ahead of the stored order.
    if (KLVerschiebenC(&client_key_, &key, move->down, move->places)) {
      MoveListRow(row, move->target);
      list_->SelectRow(move->target);
      list_->MoveToCell(column, move->target);
      UndoSteps().AddShiftStep(move->count, &client_key_, &key, move->down, move->step);
    }
  }
  RestoreFocus();
}

// The usual last step of a command: the list gets the focus and its selection and position text
// are brought up to date. Before the list has a window it does nothing.
void ConsumptionForm::RestoreFocus() {
  if (!list_ || !list_->GetSafeHwnd()) return;
  focus_id_ = CConList::kId;
  list_->SetFocus();
  list_->PaintSelection();
  UpdatePositionText();
}

void ConsumptionForm::RedrawCurrentRow() {
  if (list_ && list_->GetRowCount() > 0 && list_->GetCurrentRow() >= 0) list_->RedrawRow(list_->GetCurrentRow());
}

// Stores a running edit through the list's CommitEdit. Without a running edit it only gives the
// list the focus.
void ConsumptionForm::CommitCellEdit() {
  if (!list_) return;
  const int row = list_->GetCurrentRow(), column = list_->GetCurrentColumn();
  if (list_->GetRowCount() > 0 && row >= 0 && column >= 0 && list_->IsEditing()) list_->CommitEdit(column, row);
  if (list_->GetSafeHwnd()) list_->SetFocus();
}

void ConsumptionForm::ToggleSelectAll() {
  if (!list_) return;
  // all_selected_ remembers what the last call did, so calls alternate between all rows and the
  // current row alone.
  if (all_selected_) {
    list_->ClearSelection();
    list_->SelectRow(list_->GetCurrentRow());
    all_selected_ = 0;
  } else {
    list_->SelectRange(0, 0, 0, list_->GetRowCount() - 1);
    all_selected_ = 1;
  }
  list_->RepaintAll();
}

// Looks for the row by key in the reloaded list: the inserted food first, then the present key,
// then the previous one. The first key that is not blank decides, and a later one is not tried if
// it is missing from the list. The result is 1 if the row was found and 0 if the first row had to
// serve.
int ConsumptionForm::SelectAfterChange(const CFK& previous, const CFK& present, const CFK& inserted, int) {
  if (!list_) return 0;
  int row = -1;
  if (!IsEmptyKey(inserted)) {
    row = list_->FindRowByKey(inserted);
  } else if (!IsEmptyKey(present)) {
    row = list_->FindRowByKey(present);
    // Only the present key sets reselect_row_; if that key is in row 4, the member becomes 4, and
    // if it is missing, -1.
    reselect_row_ = row;
  } else if (!IsEmptyKey(previous)) {
    row = list_->FindRowByKey(previous);
  }
  const bool found = row >= 0;
  // Row 0 stands in for a key that was not found; found keeps the difference for the result and
  // for the choice of cell.
  if (!found) row = 0;
  if (list_->GetRowCount() > 0) {
    list_->ClearSelection();
    // A new food takes its amount in its portions, whichever cell was edited before: a digit typed at
    // once always lands in the same cell.
    if (found && !IsEmptyKey(inserted))
      list_->MoveToCell(CountColumn(), row);
    else
      list_->MoveToRow(row);
    list_->SelectRow(row);
  }
  list_->SetMultiSelect(1);
  return found ? 1 : 0;
}

// ---- The standard protocol ----

CFK ConsumptionForm::ChooseStandardProtocol(bool insertion) {
  // The session's standard protocol is the default. For an insertion the one last chosen goes
  // before it; only if neither has an ident is the user asked.
  CFK key = stdd_key_;
  if (insertion && HasIdent(stdd_chosen_)) key = stdd_chosen_;
  // A session without one lets the user choose it, as the client data form does, and keeps the choice.
  if (!HasIdent(key)) {
    ClientDataRecord record;
    if (BrunokClientGetData(&client_key_, &record)) {
      // The callers hold the shell's windows disabled meanwhile.
      const int chosen = ::ChooseStandardProtocol(m_hWnd, client_key_, &record, HWND{});
      // The dialog hands its choice back in the record, so both its result and the ident there
      // have to be good.
      if (chosen && HasIdent(record.StandardProtocol)) key = record.StandardProtocol;
    }
  }
  if (!HasIdent(key)) {
    KAMsgStop(T(kStopTitle), T(kNoStandardProtocol));
    // The blank key is the sign for "none"; callers test it with HasIdent and need no message of
    // their own.
    return BlankKey();
  }
  return key;
}

void ConsumptionForm::OnInsertFromStdd() {
  // A guard of 0 means that a standard protocol command is still running, for instance with its
  // dialog open; a second one posted meanwhile ends here.
  if (!editable_ || !stdd_guard_) return;
  stdd_guard_ = 0;
  // Whatever happens below, the shell's windows come back and the next insertion may run.
  ShellWindowsDisabled disabled(menu_dialog_, &stdd_guard_);
  // Not const, because the selection dialog below takes its address; the key it holds after that
  // is the one kept at the end.
  CFK plan = ChooseStandardProtocol(true);
  if (HasIdent(plan)) {
    CCellGrid::IgnoreReleaseOfOpeningClick();
    reselect_row_ = -1;
    CPointerArray* keys = SavenoLMausStddPlanMulti(&plan, m_hWnd);
    if (keys && keys->GetCount() > 0) {
      UndoEntries chosen;
      // Only the keys are taken over; position -1 and no record mark them as foods that have no
      // row yet.
      for (int i = 0; i < keys->GetCount(); ++i)
        chosen.push_back(std::make_unique<CUndoKeyItem>(*static_cast<const CFK*>(keys->GetAt(i)), -1, nullptr));
      list_->RepaintAll();
      CollectedRows snapshot = CollectRows(!shift_mode_);
      // Read before the write, as it names the row that was selected when the command began.
      const CFK previous = snapshot.selected_key;
      CFK present = BlankKey(), inserted = BlankKey();
      // In shift mode the foods go in relative to the selected row, whose key is passed as the
      // position. Otherwise the standard protocol and the present rows are handed over without
      // one.
      if (shift_mode_)
        InsertFoodstuffs(&plan, &previous, snapshot, chosen, &present, &inserted, 0);
      else
        InsertSomeFromStdd(plan, snapshot, &chosen, &present, &inserted);
      // The reload has to come first: SelectAfterChange looks for the new keys in the list.
      LoadProtocol(nullptr, nullptr, 0);
      SelectAfterChange(previous, present, inserted, 1);
    }
    // Kept for the next insertion only if it differs from the session's own, and kept even when no
    // food was picked from it.
    if (plan != stdd_key_ && HasIdent(plan)) stdd_chosen_ = plan;
  }
  RestoreFocus();
}

// Fills an empty protocol with the whole standard protocol, or adds to one that already has rows.
// The last choice made for an insertion is not used here, only the session's protocol or a fresh
// choice.
void ConsumptionForm::OnTakeOverStdd() {
  if (!editable_ || !stdd_guard_) return;
  stdd_guard_ = 0;
  ShellWindowsDisabled disabled(menu_dialog_, &stdd_guard_);
  const CFK plan = ChooseStandardProtocol(false);
  // The choice's dialog took the focus: the list gets it back also when nothing was chosen.
  if (!HasIdent(plan)) {
    RestoreFocus();
    return;
  }
  CMyUndRedoStepsCon& steps = UndoSteps();
  const int remembered = list_->GetCurrentRow();
  // The step holds the complete rows before and after, because the workers record none for a whole
  // take-over: InsertSomeFromStdd needs a list of items for that, and it gets null.
  const auto record_step = [&](std::vector<OrderedVerzehrDatenSatz> before) {
    if (!steps.IsRecording()) return;
    std::vector<OrderedVerzehrDatenSatz> after = CollectItems();
    // A take-over that changed nothing leaves no step, so an undo never appears to do nothing.
    if (SameRows(before, after)) return;
    CUndoStep step;
    step.snapshot = std::make_shared<CUndoPairList>();
    step.snapshot->client = client_key_;
    step.snapshot->row_before = step.snapshot->row_after = remembered;
    step.snapshot->before = std::move(before);
    step.snapshot->after = std::move(after);
    steps.Push(std::move(step));
  };
  if (list_->GetRowCount() > 0) {
    CollectedRows snapshot = CollectRows(true);
    // Has to be collected before the write; after the reload the old rows are gone from the form's
    // protocol.
    std::vector<OrderedVerzehrDatenSatz> before = CollectItems();
    // 0 means success. Any other result skips the reload and the undo step.
    if (InsertSomeFromStdd(plan, snapshot, nullptr, nullptr, nullptr) == 0) {
      LoadProtocol(nullptr, nullptr, 0);
      record_step(std::move(before));
      // The row selected before is found again by key. Without a key, or if it is gone, -1 becomes
      // row 0 below.
      const int row = IsEmptyKey(snapshot.selected_key) ? -1 : list_->FindRowByKey(snapshot.selected_key);
      if (list_->GetRowCount() > 0) list_->MoveToRow(std::max(row, 0));
    }
    list_->SetMultiSelect(1);
  } else {
    std::vector<OrderedVerzehrDatenSatz> before = CollectItems();
    InsertAllFromStdd(plan);
    LoadProtocol(nullptr, nullptr, 1);
    record_step(std::move(before));
  }
  RestoreFocus();
}

// ---- Insertion by key ----

void ConsumptionForm::OnInsertByKey() {
  if (!editable_ || !HasIdent(client_key_)) return;
  {
    // No guard is passed because this command takes none. The inner block ends before
    // RestoreFocus, so the windows are enabled again when the list asks for the focus.
    ShellWindowsDisabled disabled(menu_dialog_, nullptr);
    CCellGrid::IgnoreReleaseOfOpeningClick();
    reselect_row_ = -1;
    // InsertCallback chooses between inserting and marking by this value, so what an earlier
    // search left must not reach it.
    KulbraResetExtraInfo();
    insert_message_ = "Lebensmittel vom BLS-Browser einf\xFCgen";
    // The form travels as the LPARAM and is cast back in InsertCallback, so it has to live until
    // the dialog function returns.
    SavenoInsertLMByKeyED(m_hWnd, &client_key_, &ConsumptionForm::InsertCallback, reinterpret_cast<LPARAM>(this));
  }
  RestoreFocus();
}

void ConsumptionForm::OnInsertByFilter() {
  // A protected protocol still runs the filter: its search over this protocol marks rows.
  if (!HasIdent(client_key_)) return;
  LONG count = 0;
  char** texts = nullptr;
  {
    ShellWindowsDisabled disabled(menu_dialog_, nullptr);
    CCellGrid::IgnoreReleaseOfOpeningClick();
    reselect_row_ = -1;
    KulbraResetExtraInfo();
    insert_message_ = "Lebensmittel vom Filter einf\xFCgen";
    KDFoodStuffFilterDialogMulti(kConsumptionSearchSpace, &client_key_, &count, &texts, m_hWnd,
                                 &ConsumptionForm::InsertCallback, reinterpret_cast<LPARAM>(this));
  }
  // Texts and array belong to this method after the call and were allocated for free. A null array
  // skips the loop, and free accepts null.
  for (LONG i = 0; texts && i < count; ++i) std::free(texts[i]);
  std::free(texts);
  RestoreFocus();
}

// Both search dialogs report here. Extra info 0 inserts the found foods, 1 to 3 marks their rows,
// and any other value only returns the focus to the list.
void ConsumptionForm::InsertCallback(CPointerArray* keys, LPARAM user) {
  auto* form = reinterpret_cast<ConsumptionForm*>(user);
  if (!keys || !form) return;
  const LONG extra = KulbraGetExtraInfo();
  // A protected protocol takes no foods: the marking search is all it allows.
  if (extra == 0 && form->Editable()) {
    form->InsertFoundItems(*keys, 0);
  } else if (extra >= 1 && extra <= 3 && keys->GetCount() > 0) {
    // The search ran over this protocol: its hits are marked instead.
    MarkFoundRows(form, 1, FindAndMarkRows(keys, form));
    form->marks_shown_ = 1;
  }
  form->FocusList();
}

// Turns the found keys into entries without row or record, skipping null keys.
void ConsumptionForm::InsertFoundItems(const CPointerArray& keys, int select_mode) {
  UndoEntries items;
  for (int i = 0; i < keys.GetCount(); ++i)
    if (const auto* key = static_cast<const CFK*>(keys.GetAt(i)))
      items.push_back(std::make_unique<CUndoKeyItem>(*key, -1, nullptr));
  InsertItems(items, select_mode, 0);
}

// The path shared by the search dialogs and paste: snapshot, write, reload, select. An empty list
// returns before anything is read or written.
void ConsumptionForm::InsertItems(const UndoEntries& items, int select_mode, LONG report) {
  if (items.empty()) return;
  const CFK* plan = HasIdent(stdd_key_) ? &stdd_key_ : nullptr;
  CollectedRows snapshot = CollectRows(!shift_mode_);
  const CFK previous = snapshot.selected_key;
  CFK present = BlankKey(), inserted = BlankKey();
  // The position is passed only in shift mode; null leaves the place to the worker. The standard
  // protocol may be null as well.
  InsertFoodstuffs(plan, shift_mode_ ? &previous : nullptr, snapshot, items, &present, &inserted, report);
  LoadProtocol(nullptr, nullptr, 0);
  SelectAfterChange(previous, present, inserted, select_mode);
}

// ---- The workers ----

void ConsumptionForm::PushInsertion(const CollectedRows& rows, const CFK* standard_protocol, const CFK* position,
                                    const UndoEntries& items, const CFK& inserted) {
  // Builds the undo step from the state before the insertion, which rows still holds.
  auto list = std::make_shared<CUndoInsertList>();
  list->selected_row = list_ ? list_->GetCurrentRow() : -1;
  if (standard_protocol) list->key1 = std::make_unique<CFK>(*standard_protocol);
  if (position) list->key2 = std::make_unique<CFK>(*position);
  list->mode = shift_mode_;
  list->key = inserted;
  for (const auto& item : items) {
    // Only foods that are really new belong in the step, or undo would remove positions that were
    // there before. With A and B present and B, C, C inserted, only one C is recorded.
    if (Contains(rows.entries, item->key) || Contains(list->entries, item->key)) continue;
    std::unique_ptr<VerzehrDatenSatz> numbers;
    // Pasted foods bring a record, and its serving, unit and name numbers are kept for the redo.
    // Foods chosen by key alone have none and are recorded without numbers.
    if (item->record) {
      numbers = std::make_unique<VerzehrDatenSatz>();
      numbers->Key = item->key;
      numbers->Popularity = 3;
      numbers->ServingNumber = item->record->ServingNumber;
      numbers->UnitNumber = item->record->UnitNumber;
      numbers->NameNumber = item->record->NameNumber;
    }
    list->entries.push_back(std::make_unique<CUndoKeyItem>(item->key, -1, numbers.get()));
  }
  // An insertion of foods that were all there already changed nothing to undo.
  if (list->entries.empty()) return;
  CUndoStep step;
  step.inserted = std::move(list);
  UndoSteps().Push(std::move(step));
}

LONG ConsumptionForm::InsertFoodstuffs(const CFK* standard_protocol, const CFK* position, CollectedRows& rows,
                                       const UndoEntries& items, CFK* present, CFK* inserted, LONG report) {
  // Writes first and records after, so an insertion that failed, with a result other than 0,
  // leaves no undo step.
  const LONG result = InsertPositions(standard_protocol, position, rows, items, present, inserted, report);
  if (result == 0 && UndoSteps().IsRecording())
    PushInsertion(rows, standard_protocol, position, items, inserted ? *inserted : BlankKey());
  return result;
}

LONG ConsumptionForm::InsertSomeFromStdd(const CFK& standard_protocol, CollectedRows& rows, const UndoEntries* items,
                                         CFK* present, CFK* inserted) {
  LMEntryList current(rows.entries, false);
  // Null items mean the whole standard protocol and are passed on as a null array. The wrapper has
  // to stay alive until the call returns, since the call works on its array.
  std::unique_ptr<LMEntryList> chosen = items ? std::make_unique<LMEntryList>(*items, false) : nullptr;
  const LONG result = KLInsertSomeLMFromStddPlanC(m_hWnd, &client_key_, &standard_protocol, 0, &current.array,
                                                  chosen ? &chosen->array : nullptr, present, inserted);
  // A failed rebuild left the protocol as it was: nothing to undo.
  if (result == 0 && items && !items->empty() && present && inserted && UndoSteps().IsRecording())
    PushInsertion(rows, &standard_protocol, nullptr, *items, *inserted);
  return result;
}

LONG ConsumptionForm::InsertAllFromStdd(const CFK& standard_protocol) {
  // Records no undo step; OnTakeOverStdd does that by comparing the rows around the call.
  return KLInsertAllLMFromStddPlanC(m_hWnd, &client_key_, &standard_protocol);
}

// Takes the first deleted row as its row argument. The step is built before the write, while the
// list still shows the rows.
LONG ConsumptionForm::DeleteItems(const CFK& current, CollectedRows& rows, const UndoEntries& items, int row) {
  CMyUndRedoStepsCon& steps = UndoSteps();
  if (steps.IsRecording()) {
    auto deleted = std::make_shared<CUndoItemList>();
    deleted->selected_row = row;
    // The key of the row above the first deleted one: for row 3 that of row 2. It tells undo where
    // the foods stood.
    deleted->position = std::make_unique<CFK>(list_->GetRowRecordKey(row - 1));
    for (const auto& item : items)
      deleted->entries.push_back(std::make_unique<CUndoKeyItem>(item->key, item->position, item->record.get()));
    CUndoStep step;
    step.deleted = std::move(deleted);
    steps.Push(std::move(step));
  }
  return DeletePositions(current, rows, items, row);
}

std::vector<OrderedVerzehrDatenSatz> ConsumptionForm::CollectItems() {
  std::vector<OrderedVerzehrDatenSatz> rows;
  // Without a loaded protocol the result is simply empty.
  for (int i = 0; protocol_ && i < protocol_->Positions.GetCount(); ++i) {
    const ConsumptionPosition& position = *static_cast<ConsumptionPosition*>(protocol_->Positions.GetAt(i));
    OrderedVerzehrDatenSatz row;
    row.Row = RecordOfPosition(position);
    // A portion size of the position's own is written back with it.
    row.Row.ServingWeightChanged = position.PortionChanged ? 1 : 0;
    row.Order = position.Order;
    rows.push_back(row);
  }
  return rows;
}

// ---- Deletion and the clipboard ----

int ConsumptionForm::DeleteSelected(int cut) {
  // Returns 1 only after a deletion; OnCut relies on the 0 for an empty selection or a declined
  // question and then leaves the clipboard alone.
  if (!editable_ || !list_ || list_->GetRowCount() == 0) return 0;
  CConList& list = *list_;
  CPointerArray selected;
  int current_row = -1, first_selected = -2;
  list.GetSelectedRows(selected, &current_row, &first_selected);
  std::vector<int> rows;
  // The array carries plain row numbers in its pointers, so nothing is dereferenced or deleted
  // here.
  for (int i = 0; i < selected.GetCount(); ++i)
    rows.push_back(static_cast<int>(reinterpret_cast<INT_PTR>(selected.GetAt(i))));
  // Sorting comes first because unique drops only neighbouring duplicates; it also makes front and
  // back the first and last deleted row.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) return 0;
  CString question = CString(T(cut ? kCutQuestion : kDeleteQuestion)) + ":\n";
  // With 7 selected rows, 5 are listed and "..." stands for the other 2.
  for (std::size_t i = 0; i < rows.size() && i < kListedRows; ++i) {
    const int r = rows[i];
    question += "\n" + list.GetCellText(0, r) + " " + list.GetCellText(1, r) + " " + list.GetCellText(2, r) +
                list.GetCellText(3, r) + list.GetCellText(4, r) + " " + list.GetCellText(NameColumn(), r);
  }
  if (rows.size() > kListedRows) question += "\n...";
  if (KAMsgQuestion0(T(kQuestionTitle), question) != IDYES) return 0;

  UndoEntries items;
  // Each entry takes its row number and record along, so that undo can restore place and values.
  for (const int r : rows) {
    CGridCell cell;
    if (const ConsumptionRecord* record = list.GetRowRecord(r, &cell))
      items.push_back(std::make_unique<CUndoKeyItem>(record->Key, r, record));
  }
  const int last = rows.back();
  const bool follows = last + 1 < list.GetRowCount();
  // The key of the row after the last deleted one is noted before the write. With 10 rows and rows
  // 2 and 4 deleted, this is row 5, found again as row 3.
  const CFK following = follows ? list.GetRowRecordKey(last + 1) : BlankKey();
  const int following_index = follows ? last : -1;
  CollectedRows snapshot = CollectRows(true);
  DeleteItems(snapshot.selected_key, snapshot, items, rows.front());
  LoadProtocol(nullptr, nullptr, 0);
  int row = IsEmptyKey(following) ? following_index : list.FindRowByKey(following);
  // Nothing followed, or the key is gone: the new last row is taken. Deleting rows 8 and 9 of 10
  // leads to row 7. In an emptied list row stays -1 and nothing is selected.
  if (row < 0 && list.GetRowCount() > 0) row = list.GetRowCount() - 1;
  if (row >= 0) {
    list.ClearSelection();
    list.MoveToRow(row);
    list.SelectRow(row);
  }
  list.SetMultiSelect(1);
  return 1;
}

void ConsumptionForm::FillClipboard(const CPointerArray& keys, const CPointerArray& items) {
  // Taken back first, so that a failed fill leaves pasting not allowed.
  paste_allowed_ = 0;
  if (!FillItemClipboard(keys, items)) return;
  // A copy from a protected protocol fills the clipboard, but its paste button stays disabled.
  Controls().Enable(IDC_CON_PASTE, editable_ != 0);
  paste_allowed_ = 1;
}

void ConsumptionForm::OnCut() {
  if (!editable_ || !list_ || list_->GetRowCount() == 0) return;
  CPointerArray keys, items;
  // Collected before DeleteSelected, which removes these rows from the list and replaces the
  // selection.
  list_->GetSelectedItems(keys, NameColumn(), &items, 1, nullptr);
  // A declined question changes nothing, the clipboard included.
  if (DeleteSelected(1)) {
    FillClipboard(keys, items);
    KLSetCutMode(1);
  }
  // Needed after a declined question too, since the keys and items were made before it was asked.
  FreeSelection(keys, items);
  RestoreFocus();
}

// Does not ask for an editable protocol, because copying changes no position.
void ConsumptionForm::OnCopy() {
  if (!list_ || list_->GetRowCount() == 0) return;
  CPointerArray keys, items;
  list_->GetSelectedItems(keys, NameColumn(), &items, 1, nullptr);
  FillClipboard(keys, items);
  KLSetCutMode(0);
  FreeSelection(keys, items);
  RestoreFocus();
}

void ConsumptionForm::PasteFromClipboard() {
  const LONG mode = KLClipGetMode();
  // Other clipboard modes, an empty clipboard or a protected protocol change nothing; only the
  // focus is restored.
  if (editable_ && (mode == 1 || mode == 4 || mode == 6) && KLClipGetSize() >= 1) {
    UndoEntries items;
    for (const CClipItem* item = KLClipFindFirst(); item; item = KLClipFindNext()) {
      // Of several clipboard items with the same key the first one counts, and its numbers are
      // used.
      if (Contains(items, item->Key)) continue;
      ConsumptionRecord numbers;
      numbers.Key = item->Key;
      numbers.ServingNumber = static_cast<LONG>(item->Value2);
      numbers.UnitNumber = static_cast<LONG>(item->Value3);
      numbers.NameNumber = item->Extra;
      items.push_back(std::make_unique<CUndoKeyItem>(item->Key, -1, &numbers));
    }
    InsertItems(items, 1, 1);
  }
  RestoreFocus();
}
