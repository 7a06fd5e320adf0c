#pragma once
// The pool module's DoDialog: the on/off and logo switches, work and leisure, the presentations, the
// nutrient relation's pie, the block name of the saved profile, the allergy dialog around the allergen
// groups, the energy change and the further nutrients.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/person_info.h"
#include "framework/types.h"

// IDOK, IDCANCEL, or 3 when no dialog was shown.
LONG RunPoolDialog(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile, HWND parent);
