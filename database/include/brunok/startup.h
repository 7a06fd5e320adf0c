#pragma once
// The start-up work on the data folders: the completeness of the table files, folders cleared from
// their templates, the check and repair of the database, the food table's version test.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"

// ---- Table files ----
// The completeness of the table files that lie in the folder of an alias (":DATEN:"), for the start-up
// check of the data folders: each table defined there needs its file, that file every index its
// definition names, and the search table of foods at least one record. A file that does not open as its
// table outweighs a missing file, which outweighs a lacking index, which outweighs an empty search table;
// a folder without any of its table files is absent.

inline constexpr LONG kTableFilesComplete = 0;
inline constexpr LONG kTableFileLacksIndex = 1;
inline constexpr LONG kTableFileMissing = 2;  // some of the folder's table files, not all
inline constexpr LONG kSearchTableEmpty = 3;
inline constexpr LONG kTableFileDamaged = 4;  // a file in a table's place that does not open as that table
inline constexpr LONG kTableFilesAbsent = 5;  // none of them; also: the alias is not set or names no folder

BRUNOK_API LONG BrunokCheckTableFolder(const char* alias);
// 1 when the table of the id is there: its file, or on a server installation its table on the server.
BRUNOK_API LONG BrunokTableExists(LONG table_id);

// ---- Clearing folders from their templates ----
// Types: 0 ":DATEN:" from ":VIRGIN:" (its two lock files kept), 1 ":TEMPDATEN:" from ":VIRGIN2:", 2 its
// nutrient cache only, 3 ":GRAFIK:" from ":VIRGIN4:", 4 ":VIRGIN2:" from ":VIRGIN3:", 5 the semaphore files
// from ":VIRGIN4:". Types 1 and 2 refill an incomplete ":VIRGIN2:" from ":VIRGIN3:" first and set the flag
// (when given) to 1, else 0.

inline constexpr LONG kClearDeleteFailed = 87000001;        // a target file could not go; nothing was copied
inline constexpr LONG kClearTemplateIncomplete = 87000002;  // the template lacks files, also after a refill
// A rebuild of the practice's tables on the server (complete restore, repair) did not land there as one
// transaction: the server's tables are as they were.
inline constexpr LONG kServerWorkFailed = 87000013;
inline constexpr LONG kClearUnknownType = 87000003;
inline constexpr LONG kClearNoDeliveredTemplate = 87000024;  // ":VIRGIN3:" gave no file
inline constexpr LONG kClearDoneWithFlag = 87000130;         // type 1 with a flag: success

BRUNOK_API LONG Brunok_SerClearDatabase(SHORT type, SHORT* flag);
BRUNOK_API LONG Brunok_Temp_Data_Restore(SHORT* flag);
BRUNOK_API LONG Brunok_Temp_All_Data_Restore();
BRUNOK_API LONG Grafik_Data_Restore();

// ---- Start-up: the check and repair of the database, the restore of a backup ----
// Result codes of the check: 0 usable; 87000130 the temporary tables came from their template (usable);
// 87000110 usable, the search tables are to be rebuilt; 87000120 a rebuild is due and a step failed;
// 87000100 the tables cannot be opened (nothing was written, cleared or made); 87000101 usable, some
// missing tables were made anew, empty, after the start's backup (BrunokGetTablesMadeAnew tells which);
// 87000012 the backup before the repair could not be written; 87000005 a set-aside data folder could not
// be put back; any other the code of the failed step. Only a database without any of its tables is set up
// anew. A repair sets the data folder aside and puts it back when any step fails, also at the next start
// after a kill.

BRUNOK_API LONG Brunok_MakeDatabaseGood(HWND owner, SHORT crash, SHORT do_auto_save, SHORT first_time_done,
                                        LONG* handed_on);
BRUNOK_API LONG MakeDatabaseGood(HWND owner, SHORT crash, SHORT* do_auto_save, SHORT* first_time_done, LONG* handed_on);
BRUNOK_API LONG BrunokGetDoAutoSave();
BRUNOK_API SHORT BrunokGetFirstTimeDone();
// The note of the last check on the tables it made anew (their names and the start's backup), for the
// start to show; empty when it made none.
BRUNOK_API const char* BrunokGetTablesMadeAnew();
// Repairs the fatty-acid rows of own foods while the "nut inst" switch is on; always 0.
BRUNOK_API LONG Init_ERGNAME_STOFFGRP_On_Semaphore_NUT_INIT();
// A new data root: the template folders and the demonstration food table, each only where missing; 1 when
// both are there.
BRUNOK_API LONG BrunokInstallTemplates();
// The empty table of every definition whose file is missing (tables no template holds); 1 when all exist.
BRUNOK_API LONG BrunokCreateMissingTables();

// ---- The food table's version test and the plain pointer list ----
// 0 only when the food table holds the test food "B601011" and its version field is not "II.2"; else 1
// (also when the table cannot be read).
BRUNOK_API LONG BrunokBLSVersionsTest();
// With a null list at the address: a new empty list stored there. With a list: the list freed (its
// elements stay the caller's) and the address set to null.
BRUNOK_API void BrunokGetAONumFK(CPointerArray** list);
