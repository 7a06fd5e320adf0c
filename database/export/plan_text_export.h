#pragma once
// Stored plans as flat text for other programs: the plan export file (an options head, "[Data Section]"
// and tab-separated rows, one per headline or food, one column per chosen field and nutrient), the
// description file beside it for the Word plan document, and the export file turned into a ".TXT" table.
// The allergen plan export appends its own section and block to the same two files.

#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"
#include "tamsil/tamsil.h"

class CKundeRec;
class CPointerArray;
class CSitzungRec;

using PlanExportRow = std::vector<CString>;
using PlanExportRows = std::vector<PlanExportRow>;

// The options a caller without a record gets, and the settings reader's defaults.
ExportOptions DefaultExportOptions();

// The chosen plans (the sessions of the key list, all sessions without one) appended to the export file,
// in the Word form also the description file. use_export_list replaces each plan's nutrient columns by
// list 8. 0 when written; 1 when the export file could not be opened or written, or the description file
// not created. The nutrient lists of the settings are as before when it returns.
LONG ExportPlansFromList(HWND window, const char* file, const ExportOptions* options, LONG persons, HWND status_bar,
                         const CPointerArray* keys, BOOL use_export_list, LONG decimals, BOOL show_progress);

// The rows of the plan stored in the positioned session, appended to rows; the heading rows first when
// first_run is set (then cleared). codes holds count nutrient codes in 5-byte slots; 1 always.
LONG ExportOnePlan(HWND window, PlanExportRows& rows, const CKundeRec* client, CSitzungRec& session,
                   const ExportOptions& options, BOOL& first_run, int count, const char* codes, LONG decimals);

// The export file as its ".TXT" table, rows or columns as the file's options say: 0, or 1 when the export
// file is missing or the table cannot be written.
LONG ExportPlansToTextFile(HWND window, const char* file, HWND status_bar);

// The box text for an export file another program holds.
const CString& ExportFileErrorText(CString& text, const char* file);

// The description file of an export file: its name up to the last "." with ".PEX"; a name without "."
// gets ".PEX" appended, so that it never names the export file itself.
CString DescriptionFileName(const char* file);
// The name with the extension from its last "." replaced ("" when it has none).
CString WithExtension(const char* file, const char* extension);

// The status bar's text (pane 0), drawn at once; nothing without a bar.
void ShowExportStatus(HWND status_bar, const char* text);
// The export file's "File Open failed" box.
void ShowFileOpenFailed(HWND window, const char* file);
