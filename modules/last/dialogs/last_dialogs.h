#pragma once
// The last module's DoDialog: the editor of the modifier's stored changes over the eater profile, or,
// without a parent window (-1), the stored block rewritten in the directory form.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "framework/types.h"

// IDOK, IDCANCEL, or 3 when no dialog was shown.
LONG RunLastDialog(void* handle, CByteBuffer* data, CKDEsser* profile, HWND parent);
