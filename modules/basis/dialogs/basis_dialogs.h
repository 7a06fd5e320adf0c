#pragma once
// The basis module's DoDialog: an object with indicators opens the indicator dialog over a profile (its
// own for a group, which the loader passes none for), any other object the Tobrin analysis's nutrients
// over the passed profile prepared as the module's Esser prepares it. The stored data change only when
// the dialog ends with OK (the indicators' first load excepted, which writes one record per indicator).

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "framework/types.h"
#include "modules/basis/basis_module.h"

// IDOK, IDCANCEL, or 0 when no dialog could be shown.
LONG RunBasisDialog(CBasisModule& module, void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile,
                    HWND parent);
