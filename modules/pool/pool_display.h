#pragma once
// The pool modifiers' texts: one line for the selection dialog (mode below 1) and the titled form of the
// result displays (mode 1 and above), from each modifier's stored data.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/person_info.h"
#include "framework/cstring.h"
#include "framework/types.h"

// A text from the C heap (the caller frees it), or null where the modifier has nothing to say.
char* PoolDisplay(int modifier, const CKDPersonInfo* subject, const CByteBuffer* data, LONG mode);

// A value of the energy requirement's unit in the module's display format: three significant digits,
// the prefixes µ, m, none and k, a decimal comma in the German program; in kcal when energy is shown so.
CString EnergyDisplayText(double value);
