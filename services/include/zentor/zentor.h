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

// Packs the files of the file pattern ("folder\*.JPG") with a progress bar of its own (0 to 100).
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
// Whether the user's data (the tables of ":DATEN:" and ":REZEPTE:") are complete: 0 yes, 1 a table lacks
// one of its indexes, 2 no database (none of their table files is there), 3 some table files are missing,
// 4 a file in a table's place does not open as that table.
ZENTOR_API SHORT IsDatabaseAbsend();
// Whether the temporary data (":TEMPDATEN:") are complete: 0 yes, 3 a table lacks one of its indexes, 4 a
// table file (or the folder) is missing or does not open, 5 the search table of foods is empty.
ZENTOR_API SHORT IsDatabaseAbsendTemp();

// ---- Backup file list ----

// The newest usable time-stamped backup of the backup folder (":SICHERUNG:"): the newest one, or when
// that holds less than 2048 bytes the first older one that is larger than all newer ones and than 2048
// bytes (else the largest seen). The buffer's capacity is the length of the text it holds on entry,
// which must be more than 12 characters; otherwise nothing is done. 1 when a name was written.
ZENTOR_API SHORT KLGetLatestTimeStampFilename(char* name);

// ---- Office start, BMI and planner hand-off files ----
// The office programs are the scripts ":WINWORD:WINWORD.EXE" and ":WINWORD:EXCEL.EXE", started with the
// document as their single argument, never through a shell. Results above 31 mean started; 2 the script
// is missing, 3 its folder is, 5 it may not be run, 0 the start failed otherwise.

inline constexpr LONG kHandOffFailed = 99999999;
inline constexpr LONG kHandOffWriteFailed = 99999998;

// Word with the document; from Word version 12 on (German texts) the ".DOC" document is taken as ".DOCX".
ZENTOR_API LONG ZentorStarteWord(LONG unused1, const char* document, LONG unused2);
// 1 when Word takes a ".DOC" name as ".DOCX" (German texts, Word version 12 on), so that a name handed to a
// document follows the start.
ZENTOR_API LONG ZentorWordOpensDocx();
// Excel with the workbook of the base name in the folder of ":WORD:" (".XLS", from version 12 "X.XLSM").
ZENTOR_API LONG ZentorStarteExcel(const char* base_name, const char* unused);
// The body-mass index, weight / height / height, between 0 and 99.9, with three significant digits and
// the settings' decimal character; out holds at least 10 bytes.
ZENTOR_API void KABMI(char* out, double weight, double height);
// ":OPT:MENPLAN.MPL" for the outside planner; 0, or kHandOffFailed (the error is the last report).
ZENTOR_API LONG ZentorSchreibe_Menuplan_Datei(double days, SHORT diet);
// The semaphore ":OPT:QUILWAIT.TXT" (flag 0) or ":OPT:QUILWAIT.BAT" that exists while the planner works.
ZENTOR_API LONG ZentorSchreibe_Semaphor_Datei(LONG batch);
// 1 when the semaphore file of the flag exists.
ZENTOR_API LONG ZentorTeste_Semaphor_Datei(LONG batch);
// The end of the library's work in a process (its start runs when it is loaded); once.
ZENTOR_API void ZentorExitLibrary();

// ---- Window registry, owner-window stack and message boxes ----
// Four slots, 0 until registered; a setter stores whatever it is given (0 clears) and answers it.

ZENTOR_API HWND KASetMainFrameWnd(HWND window);
ZENTOR_API HWND KASetMenuWnd(HWND window);
ZENTOR_API HWND KASetFormWnd(HWND window);
ZENTOR_API HWND KASetPlanWnd(HWND window);
ZENTOR_API HWND KAGetMainFrameWnd();
ZENTOR_API HWND KAGetMenuWnd();
ZENTOR_API HWND KAGetFormWnd();
ZENTOR_API HWND KAGetPlanWnd();
// 0 disables the main frame, the menu and the form (those registered; never the plan window); 1 ends that.
// Disabling is counted: nested phases keep the windows disabled until the outermost ends, which gives each
// window back the state it had before.
ZENTOR_API void KAEnableQuillarWindows(LONG enable);

// The top of the owner-window stack owns every box below; 0 (the desktop) when the stack is empty. A pop
// on an empty stack is traced and ignored.
ZENTOR_API void KAPushPARADOXWnd(HWND window);
ZENTOR_API void KAPopPARADOXWnd();
ZENTOR_API HWND KAGetPARADOXWnd();

// Caption first, then text. All but the system-modal question hold the main frame, menu and form disabled
// while open. The questions answer 6 (yes), 7 (no) or 2 (cancel).
ZENTOR_API void KAMsgInfo(const char* caption, const char* text);
ZENTOR_API void KAMsgStop(const char* caption, const char* text);
ZENTOR_API SHORT KAMsgQuestion0(const char* caption, const char* text);
ZENTOR_API SHORT KAMsgQuestion1(const char* caption, const char* text);
// As KAMsgQuestion0, with No as the default button: for a question whose Yes would take what may be a slip.
ZENTOR_API SHORT KAMsgQuestionDefaultNo(const char* caption, const char* text);
ZENTOR_API LONG KAMsgQuestion0SysMod(const char* caption, const char* text);

// ---- File dialogs, folder change, clipboard text and the backup file dialog ----
// Every dialog leaves the process's current directory as it found it. Paths are the system's; a result is
// written only when it fits, with its zero, in the size the caller gives (else the buffer is emptied, or
// keeps the start folder, as said). disable_shell not 0 disables the shell's windows around the dialog.

// The folder chooser ("Ordner wechseln"), starting at the start folder: 1 with the chosen folder (without a
// trailing separator) in result, 0 with the start folder there.
ZENTOR_API LONG KAChangeDir(HWND owner, SHORT disable_shell, const char* start_folder, char* result, DWORD result_size);
// The dialog for saving a file, proposing the file of the proposed path in its folder; the filter is
// "description|patterns|...", left as it is. Not 0 when a file was chosen: its path is in file, with a
// repeated extension of the proposed name dropped. A failed dialog shows "CommDlgExtendedError returns:"
// and its code (12291: the path does not fit in file_size).
ZENTOR_API SHORT KAGetRdWrFileName(HWND owner, SHORT disable_shell, LONG overwrite_prompt, const char* proposed,
                                   char* file, DWORD file_size, const char* filter, const char* default_ext);
// KAGetRdWrFileName asking before a file is overwritten.
ZENTOR_API SHORT KAGetSaveFileName(HWND owner, SHORT disable_shell, const char* proposed, char* file, DWORD file_size,
                                   const char* filter, const char* default_ext);
// The dialog for opening an existing file in the folder of the proposed path; not 0 with its path in file.
ZENTOR_API LONG KAGetOpenFileName(HWND owner, SHORT disable_shell, const char* proposed, char* file, DWORD file_size,
                                  const char* filter, const char* default_ext);
// The clipboard's plain text, cut to size - 1 bytes (size 0 copies nothing): 1, or 0 when the window is 0 or
// the clipboard holds no text.
ZENTOR_API LONG KAGetTextFromClp(HWND window, char* buffer, LONG size);
// The length of the clipboard's plain text, 0 when there is none.
ZENTOR_API LONG KAGetTextSizeClp(HWND window);

// The backup file dialog over the folder (a system path ending in its separator): 1 OK with the chosen file
// name in name (its folder, the one finally shown, in folder), 2 Cancel, 3 the delivery data are to be
// inserted again, 0 after an error. The modes and the import folder are stored only on OK.
ZENTOR_API SHORT SelectSaveFileDlg(char* folder, DWORD folder_size, HWND centre_over, HWND parent, char* name,
                                   DWORD name_size);
// Of the last confirmed backup file dialog: 1 the full-backup flag, 2 the packed duplicate-key modes, 3 the
// BLS-change mode; 0 for any other number.
ZENTOR_API LONG K0GetRestoreInfoInt(LONG number);
