#pragma once
// Exports of client data: spreadsheet tables and Word letters.

#include "brunok/api.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Spreadsheet tables and Word letters ----
// The consumption of every client as a spreadsheet table, "clients.txt" in the export folder (a file that
// cannot be written is reported with 2303 and its path); and the table of one session (keys of type d or D)
// as two lines, empty for any other key.
BRUNOK_API void KLExtractAllConsumptionData();
BRUNOK_API void KLConsumptionDataforOneClient(const CFK* key, CString* text);
// The Word letters of a client key: 5 the client data, 6 and 8 the evaluation after an optimisation or an
// analysis (12 and 14 their short forms), 7 the standard protocol written before; other modes nothing. The
// data go into the Word folder, "word letter number" into the local settings, and the office program
// starts with the cover letter; failures are shown.
BRUNOK_API void KLAufRufWord(HWND window, LONG mode, const CFK* key);
// The client's and session's data as KLKLIDAT.TXT of the Word folder, then the client-data document: 1
// when started, 0 for a missing key, a client not read or a file not written. The mode is not used.
BRUNOK_API LONG BrunokClientDataToWord(const CFK* key, LONG mode);
