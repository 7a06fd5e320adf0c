/*
 * Copies the entries of insertion and deletion steps, so that a replay works on records of its
 * own, and appends to the snapshot history of a text field.
 */
#include "undo/undo_parts.h"

#include "brunok/consumption.h"

UndoEntries CopyEntries(const UndoEntries& entries) {
  UndoEntries copies;
  for (const auto& entry : entries)
    copies.push_back(std::make_unique<CUndoKeyItem>(entry->key, -1, entry->record.get()));
  return copies;
}

UndoEntries NumbersOnlyEntries(const UndoEntries& entries) {
  UndoEntries copies;
  for (const auto& entry : entries) {
    VerzehrDatenSatz numbers;
    numbers.Key = entry->key;
    if (entry->record) {
      numbers.ServingNumber = entry->record->ServingNumber;
      numbers.UnitNumber = entry->record->UnitNumber;
      numbers.NameNumber = entry->record->NameNumber;
    }
    copies.push_back(std::make_unique<CUndoKeyItem>(entry->key, -1, &numbers));
  }
  return copies;
}

void CUndoTextList::Append(const CUndoTextSnapshot& snapshot) {
  // With five snapshots and current at 2, the resize keeps 0 to 2 and the new one becomes number
  // 3.
  if (current >= 0 && current < Count() - 1) snapshots.resize(current + 1);
  snapshots.push_back(snapshot);
  current = Count() - 1;
  last_text = snapshot.text;
}
