/*
 * Carries out undo and redo for the consumption and standard protocol forms. DoUndoExecute and
 * DoRedoExecute hand ExecuteStep a callback to Run, which passes each filled part of the step to
 * its own method with a flag that picks the old or the new values. Those methods change the table
 * through the KL and Brunok calls and then bring the list into line, cell by cell or by
 * LoadProtocol. Moves, food changes and reinsertion share helpers that take the table and form
 * calls as lambdas. Cell parts name their row by index, so they rely on the list standing in the
 * order it had when the step was recorded.
 */
#include "undo/protocol_steps.h"

#include <algorithm>
#include <functional>

#include "brunok/consumption.h"
#include "brunok/protocols.h"
#include "tamsil/tamsil.h"

namespace {

// The move reversed (undo) or repeated (redo): in the table first, then the list row follows. A move down
// that ended at the last row was recorded one place short; the correction makes up for it.
bool MoveItem(const CUndoMoveItem& part, bool undo, UndoListView* list,
              const std::function<LONG(LONG down, LONG places)>& move_in_table,
              const std::function<void(int from, int before)>& move_row) {
  if (!list) return false;
  // The row is looked up by key, since the item stands elsewhere after the move than before it. An
  // item no longer listed fails the step before the table is touched.
  const int row = list->FindRowByKey(part.item);
  if (row < 0) return false;
  const bool moved_down = part.direction == 1;
  // Only a move down of more than one place uses the correction. Distance 3 with 4 requested gives
  // places 4: undo takes row 9 up to 5, redo takes row 5 down to 9. A requested single place
  // counts as 1 whatever the distance says.
  const LONG correction = part.distance != part.requested ? 1 : 0;
  const LONG places = part.requested == 1 ? 1 : moved_down ? part.distance + correction : part.distance;
  const bool down = undo ? !moved_down : moved_down;
  // The table decides first. When it refuses, the list row has not moved yet and the false result
  // makes Run read the protocol again.
  if (!move_in_table(down ? 1 : 0, places)) return false;
  const int target = down ? row + places : row - places;
  // The row is placed before the given index, counted while it still stands in its old place.
  // Going down from 5 to 9 therefore means before 10, while going up from 9 to 5 means before 5.
  move_row(row, down ? target + 1 : target);
  list->SelectRow(target);
  return true;
}

// The changed name and portion of a food-table food as they were (undo) or became (redo).
bool WriteBlsChange(const CUndoTextRecord3& part, bool undo, UndoListView& list, int name_column,
                    const std::function<bool()>& position_exists) {
  // The row takes the step's food key before the table is asked, so a false return leaves the list
  // row already changed; the reload in Run puts that right.
  list.SetRowKey(part.row, part.food);
  if (!position_exists()) return false;
  const CString& name = undo ? part.old_name : part.new_name;
  const LONG flags = undo ? part.old_bls_flags : part.new_bls_flags;
  CString portion;
  // The portion is handed over as text with one decimal, so 12.34 goes back as 12.3.
  portion.Format("%.1f", undo ? part.old_portion : part.new_portion);
  KLEditBLSAend(&part.food, flags | 2, name, 0, portion, 0, 0);
  const LONG name_flag = undo ? part.old_name_flag : part.new_name_flag;
  // Without the name flag the cell shows the unchanged name, although the step's name is still
  // what the edit call above receives.
  list.SetCellText(name_column, part.row, name_flag ? name : part.unchanged_name);
  list.RedrawCell(name_column, part.row);
  list.Focus();
  list.SelectRow(part.row);
  return true;
}

// Only an exact zero is left blank; other values are shown through UndoNumberText with 2 as its
// second argument.
CString BlankForZero(double value) { return value == 0 ? CString() : UndoNumberText(value, 2); }

// Grams with one decimal and the settings' decimal character, as the standard protocol's amount column.
CString OneDecimalGrams(double grams) {
  CString text;
  text.Format("%.1f", grams);
  // Format writes a point in the default C locale, and only a point is looked for here: 12.5
  // becomes 12,5 when the settings name a comma. The mask keeps the low byte of the setting.
  text.Replace('.', static_cast<char>(KTGetIniDecimalChar() & 0xFF));
  return text;
}

// The singular is used for a count of exactly 1; 0 and 0.5 both take the plural.
const CString& UnitName(const ConsumptionPosition& row) { return row.Count == 1 ? row.UnitSingular : row.UnitPlural; }

// The saved record of a deleted position written back with every value, so that the position returns
// with what it held.
VerzehrDatenSatz RestoredValues(const VerzehrDatenSatz& saved) {
  VerzehrDatenSatz row = saved;
  // The copy already holds the values; setting the change flags marks them as values to write, as
  // the edits in RunPortion and RunCell do for the fields they fill.
  row.CountChanged = row.AmountChanged = row.PopularityChanged = row.ServingWeightChanged = 1;
  row.MinimumChanged = row.MaximumChanged = row.ServingChanged = row.NameNumberChanged = 1;
  return row;
}

// Brings the two number fields of a saved record down to the one number KLModifySVLBezNum is given
// in RunDeleted.
LONG ServingListNumber(const VerzehrDatenSatz& record) {
  return StoredServingNumber(record.ServingNumber, record.UnitNumber);
}

// Deleted positions go back where they stood: each run of neighbouring rows after the row that now
// stands before its first one, read anew from the form each time, so that a selection with gaps comes
// back in its order. Without saved rows they all go in at the position key.
void ReinsertWhereTheyStood(UndoEntries entries, const UndoEntries& saved, const CFK* position,
                            const std::function<CollectedRows()>& collect, const std::function<void()>& reload,
                            const std::function<void(const CFK*, CollectedRows&, const UndoEntries&)>& insert) {
  // Entries and saved rows are paired by index, so both lists must have the same length and order
  // here. This has to happen before the sort below.
  for (size_t i = 0; i < entries.size(); ++i) entries[i]->position = saved[i]->position;
  // A negative position means the row was not recorded. One such entry is enough to send the whole
  // selection in together at the position key.
  const bool rows_known = std::all_of(entries.begin(), entries.end(), [](const auto& e) { return e->position >= 0; });
  if (!rows_known) {
    CollectedRows current = collect();
    insert(position, current, entries);
    return;
  }
  // Ascending order makes the recorded indices valid again: when a run is placed, the deleted rows
  // that stood above it are already back.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a->position < b->position; });
  // Rows 2, 3 and 6 form two runs. Rows 2 and 3 go in after the row now at index 1; after a
  // reload, row 6 goes in after index 5, which is once more the row that stood there before the
  // deletion.
  for (size_t first = 0; first < entries.size();) {
    size_t end = first + 1;
    while (end < entries.size() && entries[end]->position == entries[end - 1]->position + 1) ++end;
    UndoEntries run;
    for (size_t i = first; i < end; ++i)
      run.push_back(std::make_unique<CUndoKeyItem>(entries[i]->key, -1, entries[i]->record.get()));
    // Nothing has been inserted before the first run, so the list is still current. Later runs
    // need the reload, or collect would return rows without the run just inserted.
    if (first > 0) reload();
    CollectedRows current = collect();
    const int before = entries[first]->position - 1;
    // A run that began at row 0 gives before = -1 and has no row to follow, so it gets the blank
    // key. The same happens when the index lies beyond the rows now listed.
    const CFK after =
        before >= 0 && before < static_cast<int>(current.entries.size()) ? current.entries[before]->key : BlankKey();
    insert(&after, current, run);
    first = end;
  }
}

}  // namespace

// The comparison is strict: a unit equal to kServingListBase still yields the serving number.
LONG StoredServingNumber(LONG serving, LONG unit) { return unit > kServingListBase ? unit : serving; }

// ---- Consumption ----

void CMyUndRedoStepsCon::UpdateButtons() {
  if (form_) form_->UpdateUndoRedoButtons();
}

int CMyUndRedoStepsCon::AddShiftStep(LONG distance, const CFK* owner, const CFK* item, LONG direction, LONG requested) {
  // A result of -1 means nothing was recorded, either because there is no form or because
  // recording is switched off.
  if (!form_ || !recording_) return -1;
  return Push(MoveStep(distance, owner, item, direction, requested));
}

void CMyUndRedoStepsCon::DoUndoExecute() {
  // The test of form_ comes first because Run and the methods below it use the form without asking
  // again. The list gets the focus only when ExecuteStep reports success.
  if (form_ && ExecuteStep(true, [&](const CUndoStep& step) { return Run(step, true); })) form_->FocusList();
}

void CMyUndRedoStepsCon::DoRedoExecute() {
  if (form_ && ExecuteStep(false, [&](const CUndoStep& step) { return Run(step, false); })) form_->FocusList();
}

bool CMyUndRedoStepsCon::Run(const CUndoStep& step, bool undo) {
  bool applied = true;
  if (step.snapshot) RunSnapshot(*step.snapshot, undo);
  // The part's method stands to the left of the && so that it runs even when an earlier part has
  // failed; the other way round, a failure would skip it.
  if (step.bls) applied = RunBls(*step.bls, undo) && applied;
  if (step.portion) RunPortion(*step.portion, undo);
  if (step.cell) RunCell(*step.cell, undo);
  if (step.move) applied = RunMove(*step.move, undo) && applied;
  if (step.inserted) RunInserted(*step.inserted, undo);
  if (step.deleted) RunDeleted(*step.deleted, undo);
  // The list shows what the table holds, not what the step could not do.
  if (!applied) form_->LoadProtocol(0, 0, 0);
  // The result goes back to ExecuteStep, so a part that fails here decides whether the step counts
  // as done.
  return applied;
}

// Replaces the whole protocol with the rows recorded before or after the change instead of
// reversing single edits.
void CMyUndRedoStepsCon::RunSnapshot(const CUndoPairList& part, bool undo) {
  UndoListView* list = form_->List();
  if (!list) return;
  const std::vector<OrderedVerzehrDatenSatz>& rows = undo ? part.before : part.after;
  if (rows.empty()) {
    // The table writes no empty protocol: an empty side is every position deleted.
    CollectedRows current = form_->CollectRows(true);
    const UndoEntries all = CopyEntries(current.entries);
    form_->DeletePositions(current.selected_key, current, all, -2);
  } else {
    CPointerArray array;
    // The array takes plain pointers, hence the cast. They point at the step's own rows, which the
    // reference in the loop ensures; a loop by value would leave addresses of dead copies.
    for (const OrderedVerzehrDatenSatz& row : rows) array.Add(const_cast<OrderedVerzehrDatenSatz*>(&row));
    BrunokWriteVerzehr(&part.client, &array);
  }
  form_->LoadProtocol(0, 0, 1);
  list->Focus();
  list->SelectRow(undo ? part.row_before : part.row_after);
}

bool CMyUndRedoStepsCon::RunBls(const CUndoTextRecord3& part, bool undo) {
  UndoListView* list = form_->List();
  const int base = form_->BaseColumn();
  // The recorded column must still be the name column. If the step does not fit the present
  // columns nothing is done, and true is returned so that this does not count as a refusal by the
  // table.
  if (!list || part.base + part.offset != base + 5) return true;
  return WriteBlsChange(part, undo, *list, base + 5, [&] {
    // The position is fetched only to learn whether the table still holds it and is released at
    // once; the answer rests on the pointer alone.
    ConsumptionPosition* position = KLGetSingleConsumPos(&part.owner, &part.food);
    KLDeleteSingleConsumPos(position);
    return position != nullptr;
  });
}

void CMyUndRedoStepsCon::RunPortion(const CUndoPortionEdit& part, bool undo) {
  UndoListView* list = form_->List();
  const int base = form_->BaseColumn();
  ConsumptionPosition* row = form_->RowRecord(part.row);
  // Without a list or row record, or with a column that is not base + 8, the part is passed over.
  // As there is no result, Run still counts the step as applied.
  if (!list || !row || part.base + part.offset != base + 8) return;
  row->Key = part.food;
  row->ServingNumber = undo ? part.old_serving : part.new_serving;
  row->UnitNumber = undo ? part.old_unit : part.new_unit;
  row->Portion = undo ? part.old_portion : part.new_portion;
  BrunokGetPortionBez(row->UnitNumber, &row->UnitSingular, &row->UnitPlural);
  // The amount stays and the count follows the portion: 150 with a portion of 50 gives 3, and back
  // at a portion of 75 it gives 2. A portion of zero leaves the count as it is, which avoids a
  // division by zero.
  if (row->Portion != 0) row->Count = row->Amount / row->Portion;
  form_->StoreRow(part.row);
  // The portion size and the count go back with the serving, as the choice wrote them.
  VerzehrDatenSatz values;
  values.Key = part.food;
  values.ServingNumber = row->ServingNumber;
  values.UnitNumber = row->UnitNumber;
  values.ServingWeight = row->Portion;
  values.Count = row->Count;
  // The amount is not flagged, because a change of serving leaves it alone.
  values.ServingChanged = values.ServingWeightChanged = values.CountChanged = 1;
  form_->WritePosition(values);
  list->SetCellText(base + 7, part.row, BlankForZero(row->Count));
  list->SetCellText(base + 8, part.row, UnitName(*row));
  // Without the portion column, B+9 is the amount and keeps it.
  const int last_column = form_->ExtraColumnFlag() ? base + 9 : base + 8;
  if (form_->ExtraColumnFlag()) list->SetCellText(base + 9, part.row, BlankForZero(row->Portion));
  for (int column = base + 7; column <= last_column; ++column) list->RedrawCell(column, part.row);
}

void CMyUndRedoStepsCon::RunCell(const CUndoCellEdit& part, bool undo) {
  UndoListView* list = form_->List();
  ConsumptionPosition* row = form_->RowRecord(part.row);
  if (!list || !row) return;
  const int base = form_->BaseColumn();
  const int column = part.base + part.offset;
  const double value = undo ? part.old_value : part.new_value;
  const LONG mark = undo ? part.old_mark : part.new_mark;
  // The flag stored in the step tells where the amount stood when it was recorded. With the extra
  // column the amount, minimum and maximum have offsets 10, 11 and 12, without it 9, 10 and 11.
  const int amount_offset = part.extra_flag ? 10 : 9;
  row->Key = part.food;
  VerzehrDatenSatz values;
  values.Key = part.food;
  CString text;
  if (column == base + 6) {
    // The step keeps every cell value as a double; the two casts drop any fraction before the
    // value goes into the short field.
    row->Popularity = static_cast<SHORT>(static_cast<LONG>(value));
    values.Popularity = row->Popularity;
    values.PopularityChanged = 1;
    text.Format("%d", row->Popularity);
  } else if (column == base + 7 || part.offset == amount_offset) {
    if (column == base + 7) {
      // Count and amount are tied by the portion. With a portion of 50, putting back a count of 3
      // sets the amount to 150, and putting back an amount of 150 sets the count to 3.
      row->Count = value;
      // Without a portion the amount cannot follow the count and keeps what it holds.
      if (row->Portion != 0) row->Amount = value * row->Portion;
      list->SetCellText(base + 9 + form_->ExtraColumnCount(), part.row, BlankForZero(row->Amount));
    } else {
      row->Amount = value;
      if (row->Portion != 0) row->Count = value / row->Portion;
      list->SetCellText(base + 7, part.row, BlankForZero(row->Count));
    }
    // Both values are written whichever of the two was edited, since the other may have been
    // recalculated.
    values.Count = row->Count;
    values.Amount = row->Amount;
    values.CountChanged = values.AmountChanged = 1;
    // The formulas' values follow the grams back and forth as they followed the edit.
    form_->FollowPositionFormulas(part.row, values);
    text = BlankForZero(value);
  } else if (part.offset == amount_offset + 1) {
    row->Minimum = values.Minimum = value;
    // The mark is kept beside the value so that an empty limit and a limit of 0 stay apart: a set
    // mark shows an empty cell, while a plain 0 is passed to UndoNumberText.
    row->MinimumBlank = values.MinimumBlank = mark;
    values.MinimumChanged = 1;
    text = mark ? CString() : UndoNumberText(value, 2);
  } else if (part.offset == amount_offset + 2) {
    row->Maximum = values.Maximum = value;
    row->MaximumBlank = values.MaximumBlank = mark;
    values.MaximumChanged = 1;
    text = mark ? CString() : UndoNumberText(value, 2);
  } else {
    // A column that is none of these ends here, before anything is stored, written or shown.
    return;
  }
  form_->StoreRow(part.row);
  form_->WritePosition(values);
  // The count may have moved to or from 1, which switches the unit between singular and plural.
  list->SetCellText(base + 8, part.row, UnitName(*row));
  // The difference is the recorded offset, so the cell is counted from the form's present base
  // column.
  const int cell = base + (column - part.base);
  list->SetCellText(cell, part.row, text);
  list->RedrawCell(cell, part.row);
  list->Focus();
  list->GotoCell(cell, part.row);
}

bool CMyUndRedoStepsCon::RunMove(const CUndoMoveItem& part, bool undo) {
  return MoveItem(
      part, undo, form_->List(),
      [&](LONG down, LONG places) { return KLVerschiebenC(&part.owner, &part.item, down, places); },
      [&](int from, int before) { form_->MoveListRow(from, before); });
}

void CMyUndRedoStepsCon::RunInserted(const CUndoInsertList& part, bool undo) {
  UndoListView* list = form_->List();
  // Drawing stays off while the rows are removed or added and is switched on again before the
  // selection is set. The table work is done even without a list.
  if (list) list->SetRedraw(false);
  if (undo) {
    CollectedRows current = form_->CollectRows(true);
    form_->DeletePositions(current.selected_key, current, part.entries, -2);
    form_->LoadProtocol(0, 0, 0);
    if (list) {
      list->SetRedraw(true);
      list->SelectRow(part.selected_row);
    }
  } else {
    CollectedRows current = form_->CollectRows(part.mode == 0);
    CFK present = BlankKey(), last = BlankKey();
    // The insertion gets a copy of the entries, so the step keeps its own for the next undo. The
    // two keys start blank, are handed to the call by address, and last then guides the
    // reselection.
    form_->InsertPositions(part.key1.get(), part.key2.get(), current, CopyEntries(part.entries), &present, &last, 0);
    form_->LoadProtocol(0, 0, 0);
    if (list) list->SetRedraw(true);
    form_->ReselectRows(part.key2.get(), &last, &part.key);
  }
  if (list) list->RedrawAll();
}

void CMyUndRedoStepsCon::RunDeleted(const CUndoItemList& part, bool undo) {
  UndoListView* list = form_->List();
  if (list) list->SetRedraw(false);
  if (undo) {
    if (list) list->SelectRow(part.selected_row);
    CFK present = BlankKey(), last = BlankKey();
    // The rows come back first, in their places; their saved values follow in a second pass below.
    // Both keys are captured by reference and so are shared by all the runs.
    ReinsertWhereTheyStood(
        CopyEntries(part.entries), part.entries, part.position.get(), [&] { return form_->CollectRows(false); },
        [&] { form_->LoadProtocol(0, 0, 0); },
        [&](const CFK* after, CollectedRows& current, const UndoEntries& run) {
          form_->InsertPositions(nullptr, after, current, run, &present, &last, 0);
        });
    const CFK client = form_->ClientKey();
    // The positions come back with every value they held, their formulas too: the protocol is written
    // anew with the saved records in their places.
    form_->LoadProtocol(0, 0, 0);
    // The collected rows must stay in this vector, unchanged in number, until the write is over,
    // because the array holds their addresses.
    std::vector<OrderedVerzehrDatenSatz> rows = form_->CollectItems();
    CPointerArray array;
    for (OrderedVerzehrDatenSatz& row : rows) {
      for (const auto& entry : part.entries)
        if (entry->record && entry->key == row.Row.Key) {
          // The effective portion is no portion size of the position's own.
          const LONG own_portion = row.Row.ServingWeightChanged;
          // The row's own flag was read before this assignment because RestoredValues sets it to
          // 1; the next line puts it back.
          row.Row = RestoredValues(*entry->record);
          row.Row.ServingWeightChanged = own_portion;
        }
      array.Add(&row);
    }
    // When there are no rows to write, or writing the protocol as a whole fails, each saved record
    // is written singly instead. Entries without a record are left out.
    if (rows.empty() || !BrunokWriteVerzehr(&client, &array))
      for (const auto& entry : part.entries)
        if (entry->record) {
          const VerzehrDatenSatz values = RestoredValues(*entry->record);
          KLWriteVerzehrDatenSatz(&client, &values);
        }
    form_->LoadProtocol(0, 0, 0);
    if (list) list->SetRedraw(true);
    form_->ReselectRows(part.position.get(), &present, &last);
  } else {
    CollectedRows current = form_->CollectRows(true);
    // Redo deletes the same entries again; the rows are collected anew because the undo has
    // rebuilt the list.
    form_->DeletePositions(current.selected_key, current, part.entries, -2);
    form_->LoadProtocol(0, 0, 0);
    if (list) {
      list->SetRedraw(true);
      list->SelectRow(part.selected_row);
    }
  }
  if (list) list->RedrawAll();
}

// ---- Standard protocols ----

void CMyUndRedoStepsSP::UpdateButtons() {
  if (form_) form_->UpdateUndoRedoButtons();
}

int CMyUndRedoStepsSP::AddShiftStep(LONG distance, const CFK* owner, const CFK* item, LONG direction, LONG requested) {
  if (!form_ || !recording_) return -1;
  // The step goes through Record, so a move is also checked against the protocol on show.
  return Record(MoveStep(distance, owner, item, direction, requested));
}

int CMyUndRedoStepsSP::Record(CUndoStep step) {
  if (!form_) return -1;
  const CFK& protocol = form_->ProtocolKey();
  // The casts bring three part types to their common base so that one loop can compare the owner.
  // An empty part stays a null pointer and is skipped.
  for (const UndoCellPlace* place :
       {static_cast<const UndoCellPlace*>(step.portion.get()), static_cast<const UndoCellPlace*>(step.formulas.get()),
        static_cast<const UndoCellPlace*>(step.bls.get())})
    if (place && place->owner != protocol) return -1;
  if (step.move && step.move->owner != protocol) return -1;
  return Push(std::move(step));
}

void CMyUndRedoStepsSP::DoUndoExecute() {
  if (form_ && ExecuteStep(true, [&](const CUndoStep& step) { return Run(step, true); })) form_->FocusList();
}

void CMyUndRedoStepsSP::DoRedoExecute() {
  if (form_ && ExecuteStep(false, [&](const CUndoStep& step) { return Run(step, false); })) form_->FocusList();
}

bool CMyUndRedoStepsSP::Run(const CUndoStep& step, bool undo) {
  bool applied = true;
  if (step.bls) applied = RunBls(*step.bls, undo) && applied;
  if (step.formulas) RunFormulas(*step.formulas, undo);
  if (step.portion) applied = RunPortion(*step.portion, undo) && applied;
  if (step.move) applied = RunMove(*step.move, undo) && applied;
  if (step.inserted) RunInserted(*step.inserted, undo);
  if (step.deleted) RunDeleted(*step.deleted, undo);
  // Only the food change, the serving and the move report a result, so only they can lead to this
  // reload.
  if (!applied) form_->LoadProtocol();
  return applied;
}

bool CMyUndRedoStepsSP::RunBls(const CUndoTextRecord3& part, bool undo) {
  UndoListView* list = form_->List();
  // The columns of this form are fixed numbers without a base; another offset than 5 is passed
  // over as applied.
  if (!list || part.offset != 5) return true;
  const bool written = WriteBlsChange(part, undo, *list, 5, [&] {
    StddPosEntry* position = KLGetSingleStddPos(&part.owner, &part.food);
    KLDeleteSingleStddPos(position);
    return position != nullptr;
  });
  // The amount follows the portion change, as the list shows it when it reads the protocol anew.
  if (StddPosEntry* position = written ? KLGetSingleStddPos(&part.owner, &part.food) : nullptr) {
    // The position was fetched again after the write, so this is the table's present amount: the
    // changed portion if there is one, otherwise the ordinary one. It is released only after its
    // last use below.
    list->SetCellText(7, part.row,
                      OneDecimalGrams(position->PortionChanged ? position->ChangedPortion : position->Portion));
    list->RedrawCell(7, part.row);
    KLDeleteSingleStddPos(position);
  }
  return written;
}

bool CMyUndRedoStepsSP::RunPortion(const CUndoPortionEdit& part, bool undo) {
  UndoListView* list = form_->List();
  StddPosEntry* row = form_->RowRecord(part.row);
  if (!list || !row || part.offset != 6) return true;
  // The row record and its display change before the table is asked. If the position is gone, the
  // false return below makes Run reload the protocol and replace them.
  row->ServingNumber = undo ? part.old_serving : part.new_serving;
  row->UnitNumber = undo ? part.old_unit : part.new_unit;
  form_->ShowRowValues(part.row);
  StddPosEntry* position = KLGetSingleStddPos(&part.owner, &part.food);
  if (!position) return false;
  KLModifySVLBezNum(&part.owner, &part.food, StoredServingNumber(row->ServingNumber, row->UnitNumber),
                    row->NameNumber);
  KLDeleteSingleStddPos(position);
  // The first fetch only proved that the position exists. It is read a second time because the
  // unit name belonging to the new number comes from the table.
  position = KLGetSingleStddPos(&part.owner, &part.food);
  if (position) list->SetCellText(6, part.row, position->UnitName);
  KLDeleteSingleStddPos(position);
  // The grams come from the step itself, not from the position just read.
  list->SetCellText(7, part.row, OneDecimalGrams(undo ? part.old_portion : part.new_portion));
  list->SetCellAlignment(7, part.row, 2);
  list->RedrawCell(6, part.row);
  list->RedrawCell(7, part.row);
  list->Focus();
  list->SelectRow(part.row);
  return true;
}

void CMyUndRedoStepsSP::RunFormulas(const CUndoTextRecord4& part, bool undo) {
  UndoListView* list = form_->List();
  StddPosEntry* row = form_->RowRecord(part.row);
  // -2: recorded while the formula columns were hidden; the table takes the texts all the same.
  if (!list || !row || (part.offset != 8 && part.offset != -2)) return;
  row->MinimumFormula = undo ? part.old_min : part.new_min;
  row->MaximumFormula = undo ? part.old_max : part.new_max;
  form_->ShowRowValues(part.row);
  // The minimum is passed before the maximum, here and in RunDeleted, although the function's name
  // has them the other way round.
  KLModifyMaxMinFormel(&part.owner, &part.food, row->MinimumFormula, row->MaximumFormula);
  // With offset -2 the row record and the table have been changed by now, and just the two cells
  // are left out.
  if (part.offset == 8) {
    list->SetCellText(8, part.row, row->MinimumFormula);
    list->SetCellText(9, part.row, row->MaximumFormula);
    list->RedrawCell(8, part.row);
    list->RedrawCell(9, part.row);
  }
  list->Focus();
  list->SelectRow(part.row);
}

bool CMyUndRedoStepsSP::RunMove(const CUndoMoveItem& part, bool undo) {
  return MoveItem(
      part, undo, form_->List(),
      [&](LONG down, LONG places) { return KLVerschieben(&part.owner, &part.item, down, places); },
      [&](int from, int before) { form_->MoveListRow(from, before); });
}

void CMyUndRedoStepsSP::RunInserted(const CUndoInsertList& part, bool undo) {
  UndoListView* list = form_->List();
  if (list) list->SetRedraw(false);
  // Both directions need the rows as they stand now, so they are collected once, before the table
  // changes.
  CollectedRows current = form_->CollectRows(true);
  if (undo) {
    form_->DeletePositions(current.selected_key, current, NumbersOnlyEntries(part.entries), -2);
    form_->LoadProtocol();
    if (list) {
      list->SetRedraw(true);
      list->SelectRow(part.selected_row);
    }
  } else {
    CFK present = BlankKey(), last = BlankKey();
    form_->InsertPositions(part.key2.get(), current, NumbersOnlyEntries(part.entries), &present, &last);
    form_->LoadProtocol();
    if (list) list->SetRedraw(true);
    form_->ReselectRows(part.key2.get(), &last, &part.key);
  }
  if (list) list->RedrawAll();
}

void CMyUndRedoStepsSP::RunDeleted(const CUndoItemList& part, bool undo) {
  UndoListView* list = form_->List();
  if (list) list->SetRedraw(false);
  if (undo) {
    CFK present = BlankKey(), last = BlankKey();
    // The entries go in through NumbersOnlyEntries; serving, name number and formulas are then set
    // one by one from the saved records below. The saved list supplies the row positions.
    ReinsertWhereTheyStood(
        NumbersOnlyEntries(part.entries), part.entries, part.position.get(), [&] { return form_->CollectRows(false); },
        [&] { form_->LoadProtocol(); },
        [&](const CFK* after, CollectedRows& current, const UndoEntries& run) {
          form_->InsertPositions(after, current, run, &present, &last);
        });
    const CFK& protocol = form_->ProtocolKey();
    for (const auto& entry : part.entries)
      if (const VerzehrDatenSatz* saved = entry->record.get()) {
        // A mass unit above the list base is stored in place of the serving number. An entry
        // without a saved record keeps what the insertion gave it.
        KLModifySVLBezNum(&protocol, &entry->key, ServingListNumber(*saved), saved->NameNumber);
        KLModifyMaxMinFormel(&protocol, &entry->key, saved->MinimumFormula, saved->MaximumFormula);
      }
    // This reload must follow the writes above, so that the list shows the restored servings and
    // formulas before the rows are selected.
    form_->LoadProtocol();
    if (list) list->SetRedraw(true);
    form_->ReselectRows(part.position.get(), &present, &last);
  } else {
    CollectedRows current = form_->CollectRows(true);
    form_->DeletePositions(current.selected_key, current, part.entries, -2);
    form_->LoadProtocol();
    if (list) {
      list->SetRedraw(true);
      list->SelectRow(part.selected_row);
    }
  }
  if (list) list->RedrawAll();
}
