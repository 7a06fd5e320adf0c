#pragma once
// The application services library: the registry of the main windows and the owner-window stack with
// every message box, file dialogs and clipboard text, Julian dates and day types, meal times, backup file
// copying, zip and unzip, the office start and the hand-off files of the outside planner. Above the texts
// library; used by every other library and both programs.

#include "framework/types.h"
#include "win/systemtime.h"

#define ZENTOR_API extern "C" __attribute__((visibility("default")))

class CTime;

// ---- Dates, day types and meal times ----
// Julian day numbers are whole days (1 January 2000 is 2451545); C times are 32-bit seconds since 1970
// in the local time zone. Date text buffers hold at least 11 characters.

ZENTOR_API LONG ZentorCalculateDayOfWeek(LONG day, LONG month, LONG year, LONG gregorian);
ZENTOR_API LONG ZentorGetJulianDate(LONG day, LONG month, LONG year, LONG unused);
ZENTOR_API void ZentorSetJulianDate(LONG julian, LONG* day, LONG* month, LONG* year, LONG gregorian);
ZENTOR_API LONG ZentorGetCDate(LONG day, LONG month, LONG year, LONG unused);
ZENTOR_API void ZentorSetCDate(LONG c_time, LONG* day, LONG* month, LONG* year);
ZENTOR_API LONG ZentorMakeSysDateFromJulianDate(LONG julian, LONG gregorian, SYSTEMTIME* record);
ZENTOR_API LONG ZentorMakeJulianDateFromSysDate(const SYSTEMTIME* record, LONG unused);
ZENTOR_API LONG ZentorMakeJulianDateFromCDate(LONG c_time, LONG unused);
ZENTOR_API void ZentorSetGerCTimeString(LONG c_time, char* text);
ZENTOR_API void ZentorSetEngCTimeString(LONG c_time, char* text);
ZENTOR_API void ZentorSetGerJulianString(LONG julian, char* text);
ZENTOR_API void ZentorSetEngJulianString(LONG julian, char* text);
ZENTOR_API LONG ZentorGetGerCTimeString(const char* text);
ZENTOR_API LONG ZentorGetEngCTimeString(const char* text);
ZENTOR_API LONG ZentorGetGerJulianString(const char* text);
ZENTOR_API LONG ZentorGetEngJulianString(const char* text);
ZENTOR_API const char* ZentorGetGerDateFromCTime(LONG c_time);
// The day type of a local time: 2 for 1 January and Sundays, 1 for Fridays, 0 otherwise.
ZENTOR_API BYTE ZentorGetDayType(const LONG* c_time);
ZENTOR_API void ZentorGetDefaultMealTime(LONG meal, LONG* seconds);

// ---- Zip and unzip ----
// Codes: 0 done; 3801 the progress notification could not be registered; 3000 + n and 3300 + n packing
// errors, 3400 + n and 3700 + n unpacking errors; 3802 the user stopped the run ("Benutzerabbruch.").
// Every other code than 0 is kept as the last error report.

inline constexpr LONG kZipRegistrationFailed = 3801;
inline constexpr LONG kZipStoppedByUser = 3802;

// Packs the files of the specification ("folder\*.JPG") with a progress bar of its own (0 to 100).
ZENTOR_API LONG KAZip(HWND owner, const char* archive, const char* file_spec, LONG option, LONG mode);
// The same within the progress range start..stop of a bar the caller shows.
ZENTOR_API LONG KAZip2(const char* archive, const char* file_spec, LONG option, LONG start, LONG stop, LONG mode);
// Unpacks every entry of the archive into the target folder, with a progress bar.
ZENTOR_API LONG KAUnzip(HWND owner, const char* archive, const char* target_folder, LONG mode);
ZENTOR_API LONG GetDS();
ZENTOR_API LONG GetStart();
ZENTOR_API LONG GetStop();
ZENTOR_API LONG GetTotalFiles();
ZENTOR_API LONG SetTotalFiles(LONG value);

// ---- Backup file services ----
// Flags that carry the state of a restore or a rebuild between the shell, the menu and the database layer.

ZENTOR_API LONG get_CompleteRestoreFlag();
ZENTOR_API LONG set_CompleteRestoreFlag(SHORT flag);
ZENTOR_API LONG ZentorGetDataBaseRebuild();
ZENTOR_API LONG ZentorSetDataBaseRebuild(SHORT flag);
ZENTOR_API LONG Zentor_get_Service();
ZENTOR_API LONG Zentor_set_Service(SHORT flag);
// The last progress line of CopyFiles.
ZENTOR_API const char* ZentorGet_Msg_Info();
// ":ALIAS:rest" becomes the alias's folder followed by the rest, in a buffer of 260 bytes. Any other text
// leaves the buffer as it was; an alias that is not set, or a path too long for the buffer, gives the
// empty text and an error report.
ZENTOR_API char* Zentor_Make_True_Filename(const char* alias_path, char* out);
// Copies the files of the source alias's folder that match the mask into the target alias's folder,
// expanding packed files; answers how many were copied before the first failure (error 301).
ZENTOR_API SHORT CopyFiles(const char* source_alias, const char* target_alias, const char* mask);
// Removes the files of the folder that match the mask, but those whose full path is in the keep list
// (compared without regard to case). 0 when all are gone; -1 with the failed name (260-byte buffer).
ZENTOR_API LONG DeleteFiles(const char* folder, const char* mask, char* failed_name, const char* const* keep,
                            LONG keep_count);
// 1 when the file begins with "PK", the mark of a zip archive.
ZENTOR_API SHORT K0IsArchiv(const char* path);

// ---- Backup file list ----

// ---- Office start, BMI and planner hand-off files ----

// ---- Window registry, owner-window stack and message boxes ----
