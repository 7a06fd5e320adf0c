#pragma once
// Exports of client data: spreadsheet tables and Word letters.

#include "brunok/api.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

class CPointerArray;
struct ExportOptions;
class ShopListItem;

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
// The person the plan letters and the shopping list address, K1DATEN3.DOC of the Word folder: the client's
// personal blocks, «Klient» and «Briefanrede»; for a key of no client the blocks empty and the salutation to
// nobody in particular. 0 when written, else the letter's error code (11014, 11012; 12004 when the client
// table cannot be read). Nothing starts.
BRUNOK_API LONG KLWriteLetterClient(const CFK* key);
// The client's and session's data as KLKLIDAT.TXT of the Word folder, then the client-data document: 1
// when started, 0 for a missing key, a client not read or a file not written. The mode is not used.
BRUNOK_API LONG BrunokClientDataToWord(const CFK* key, LONG mode);

// ---- Plan text exports ----
// Stored plans appended to an export file of tab-separated rows (created with its options head when it does
// not exist; a name from the caller): every session's plan, or the sessions of a list of keys (C, E, F, H),
// with list 8 as nutrient columns; or, for the Word plan document, a list's plans with their own columns,
// the persons and the description file (".PEX") beside it. 0 when written, 1 when a file could not be
// opened or written (shown). options may be null (the defaults); status_bar shows the progress when given.
BRUNOK_API LONG KLExportAllPlans(HWND window, const char* file, const ExportOptions* options, HWND status_bar,
                                 LONG decimals);
BRUNOK_API LONG KLExportPlansByList(HWND window, const char* file, const ExportOptions* options, HWND status_bar,
                                    const CPointerArray* keys, LONG decimals, LONG show_progress);
BRUNOK_API LONG KLExportPlansByListForWord(HWND window, const char* file, const ExportOptions* options, LONG persons,
                                           HWND status_bar, const CPointerArray* keys, LONG decimals);
// The export file as a text table beside it (".TXT", rows or columns as its options say): 0, or 1 (shown).
BRUNOK_API LONG KLExportToTxtFile(HWND window, const char* file, HWND status_bar);
// The allergen plan of each key appended to an export file and its description file written before: 1, or
// 0 without keys or when a file could not be written (shown).
BRUNOK_API LONG KLExportAllergieToWord(HWND window, const char* file, HWND status_bar, const CPointerArray* keys,
                                       LONG unused1, LONG show_progress, LONG unused2);

// ---- Shopping list ----
// The list text, after a line with the document name, into SHOPLIST.TXT of the Word folder; then letter
// number 12 and the office program with the recipe-list letter. Nothing starts when the file cannot be
// written.
BRUNOK_API void KLWriteShopListToWord(const CString* text, const CString* name);

// ---- Recipe documents ----
// The recipe's stored picture as a bitmap file at the path (replaced when it exists): 0 when written or
// when the recipe has no picture (no file then), 1 when the file could not be written.
BRUNOK_API LONG KLRecipeMakeGraficBitmap(const char* path, const CFK* key);
// The recipe's five work files in the Word folder and the recipe in the settings, then, when asked for,
// the office program with K1REZ.DOC; nothing starts for a recipe that was not found. From the plan module
// the entry tells where the plan uses the recipe (null otherwise), the window measures the usage list.
BRUNOK_API void KLRecipeToWordFK(HWND unused, const CFK* key, LONG file_number, LONG picture, LONG per_portion,
                                 LONG options, LONG persons, LONG start_word, LONG unit_mode, const ShopListItem* entry,
                                 HWND window);
