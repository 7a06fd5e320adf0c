#pragma once
// The user-selected fonts of the forms' grids: a LOGFONT kept as the printable text of its 60 stored
// bytes (fields little-endian in their order), beside a yes/no id for "use the standard font".

#include "common/plan/log_font.h"
#include "framework/cstring.h"

namespace tamsil {

inline constexpr int kFontRecordSize = 60;

CString EncodeFont(const LOGFONT& font);
// False, and the record untouched, for an empty text or one that decodes to fewer than 60 bytes; bytes
// beyond the record are ignored.
bool DecodeFont(const char* text, LOGFONT& font);

}  // namespace tamsil
