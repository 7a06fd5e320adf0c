// The portion and name dialogs of the dialogs library in the drop lists' slots: each dialog's own record
// is turned into what the drop lists read back.

#include "lists/drop_list_dialogs.h"

#include "lists/protocol_drop_lists.h"
#include "saveno/saveno.h"
#include "win/interaction.h"

namespace {

LONG Portions(HWND parent, LONG mode, LONG x, LONG value, const CFK* key, LONG* serving, LONG* designation,
              PortionDialogRecord* record) {
  KUPortionEntry chosen;
  const LONG answer = SavenoPortions(parent, mode, x, value, key, serving, designation, &chosen);
  if (answer == IDOK && record)
    record->Set(chosen.m_key, serving ? *serving : 0, chosen.m_singular, chosen.m_plural, chosen.m_grams,
                chosen.m_unit_id, chosen.m_changed, nullptr);
  return answer;
}

// The record's key is the context of the use test: the empty key, so that no row anywhere loses its serving.
LONG DeletePortions(HWND parent, LONG mode, LONG x, LONG value, const CFK* key, LONG* serving, LONG* designation,
                    PortionDialogRecord* record, PortionDeletion* result) {
  PortionDeleteResult report;
  const LONG answer =
      SavenoDelPortions(parent, mode, x, value, key, serving, designation, record ? &record->key : nullptr, &report);
  if (result) {
    result->deleted = report.Deleted;
    result->amount = report.Grams;
  }
  return answer;
}

LONG Names(HWND parent, LONG mode, LONG x, LONG value, const CFK* key, LONG* serving, LONG* designation,
           PortionDialogRecord*, LONG* changed) {
  return SavenoLMBez(parent, mode, x, value, key, serving, designation, nullptr, changed);
}

LONG DeleteName(HWND parent, LONG mode, LONG x, LONG value, const CFK* key, LONG* serving, LONG* designation,
                const CFK* owner) {
  return SavenoDelLMBez(parent, mode, x, value, key, serving, designation, owner);
}

}  // namespace

void InstallDropListDialogs() {
  SetDropListDialogs(
      {.portions = Portions, .delete_portions = DeletePortions, .names = Names, .delete_name = DeleteName});
}
