#pragma once
// Backup and exchange archives written.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"

// ---- Backup and exchange archives ----
// Kinds: -1 the automatic full backup (no dialog, no closing message), 0 full backup, 1 own foods,
// 2 recipes, 3 recipe groups, 4 standard protocols, 5 clients. The key list holds CFK pointers; its
// first key tells all records of the part (no ident) from the given keys. 0 when there was nothing to
// do or the archive was written, 1 for an unknown kind, a cancel or a failure. A failed run leaves an
// earlier archive of the name as it was.
BRUNOK_API LONG KLSerOutCFK(HWND parent, const char* file_name, LONG kind, const CPointerArray* keys, LONG diary_kind);
// The same for the one key made of the parts (a food-table key of type b when type or provider is missing).
BRUNOK_API SHORT KLSerOutNewPARADOX(HWND parent, const char* file_name, LONG kind, const char* type,
                                    const char* provider, const char* code, const char* version);
// 1 when every table a backup reads can be opened.
BRUNOK_API LONG KLCanOpenDatabasePARADOX();
// 1, always: a caller asks with it whether the archive writer is there.
BRUNOK_API LONG KLTestFlag();
