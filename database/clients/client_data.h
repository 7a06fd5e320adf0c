#pragma once
// The client table keeps an e-mail address with every underscore stored as the byte 166 (the broken bar
// of the code page); the client record and the backup read and write the column through this mapping.

#include "framework/cstring.h"
#include "framework/types.h"

// A copy of the text with byte 95 ("_") as 166 (to_table non-zero), or 166 as 95.
CString MapEMailUnderscore(const CString& text, BOOL to_table);
