// The callbacks through which the database library fills a filter result list; every entry is made and
// freed here.

#include "common/filter/result_list_entry.h"
#include "framework/exceptions.h"
#include "kulbra/kulbra.h"
#include "library/export_frame.h"

KULBRA_API void Kulbra_RL_SetSize(CPointerArray* list, LONG count) {
  TracedExport("Kulbra_RL_SetSize", [&] {
    if (list != nullptr) list->SetSize(count);
  });
}

KULBRA_API void Kulbra_RL_NewEntry(CPointerArray* list, LONG index, const CFK* key, const char* name) {
  TracedExport("Kulbra_RL_NewEntry", [&] {
    if (list == nullptr || key == nullptr) return;
    if (index < 0) AfxThrowUserException();
    CKLFResultListEntry* entry = CKLFResultListEntry::New(*key, name);
    try {
      (*list)[index] = entry;
    } catch (...) {
      CKLFResultListEntry::Delete(entry);
      throw;
    }
  });
}

KULBRA_API void Kulbra_RLE_NewArray(CKLFResultListEntry* entry, LONG count, LONG with_lower) {
  TracedExport("Kulbra_RLE_NewArray", [&] {
    if (entry == nullptr) return;
    entry->MakeValues(count, 0.0);
    if (with_lower) entry->CopyValuesToLower();
  });
}

KULBRA_API void Kulbra_Remove_RLE(CKLFResultListEntry* entry) {
  TracedExport("Kulbra_Remove_RLE", [&] { CKLFResultListEntry::Delete(entry); });
}

KULBRA_API void KulbraDeleteParle(CPointerArray* list, LONG index) {
  QuietExport("KulbraDeleteParle", [&] {
    if (list == nullptr) return;
    void*& slot = (*list)[index];
    // The slot is emptied too, so that a caller who frees the list's entries afterwards frees none twice.
    CKLFResultListEntry::Delete(static_cast<CKLFResultListEntry*>(slot));
    slot = nullptr;
  });
}

KULBRA_API LONG KulbraParleRemoveAll(CPointerArray* list) {
  return QuietExport("KulbraParleRemoveAll", LONG(0), [&] {
    if (list != nullptr) list->RemoveAll();
    return LONG(0);
  });
}

KULBRA_API void KulbraFlagFilterRemoveAll(CPointerArray* list) {
  QuietExport("KulbraFlagFilterRemoveAll", [&] {
    if (list != nullptr) list->RemoveAll();
  });
}
