#pragma once
// The shopping list handed to the office program through SHOPLIST.TXT of the Word folder.

#include "framework/cstring.h"
#include "framework/types.h"

// Letters, digits, blanks, "-" and "_" of the name, with its three-letter extension: the office program gets
// it as a file name.
CString SafeDocumentName(const char* name);
// 1 when the file was written and the office program started; nothing starts after a failed write.
LONG WriteShopListToWord(const CString* text, const CString* name);
