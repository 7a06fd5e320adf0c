#pragma once
// The pool module's DoDialog: the nutrient relation's pie, the block name of the saved profile and the
// allergy dialog around the allergen groups. The switch, work-and-leisure, presentation, energy-change
// and further-nutrient dialogs are not here yet: their handles answer 3, no dialog shown.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "framework/types.h"

// IDOK, IDCANCEL, or 3 when no dialog was shown.
LONG RunPoolDialog(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile, HWND parent);
