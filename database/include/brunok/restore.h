#pragma once
// Backup and exchange archives read back: the full restore, the import under new keys, the restore
// driver and its failure information.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"

// ---- Restore of backup and exchange archives ----
// The full restore: every record of the text part, after a check pass that writes nothing when a record
// is broken (the kept error names it and its line). 1 when the whole text part was restored.
BRUNOK_API LONG RestoreAll(HWND parent, LONG overwrite, const char* file_name, LONG pictures, LONG progress_start,
                           LONG progress_end, LONG* archive_version);
// The line the last RestoreAll stopped at, for its error information.
BRUNOK_API LONG RestoreLastLine();
// The import under new keys: a reader from RestoreBegin to RestoreEnd, head lines through RestoreHead
// (tag of 3 bytes, type 2, provider 3, code 16), each record read and written on its own. All but
// RestoreBegin answer 0 without a reader.
BRUNOK_API LONG RestoreBegin(HWND parent, LONG overwrite, const char* file_name, LONG pictures, LONG progress_start,
                             LONG progress_end);
BRUNOK_API LONG RestoreEnd();
BRUNOK_API LONG RestoreHead(char* tag, char* type, char* provider, char* code, LONG* number);
BRUNOK_API LONG RestoreUeTr(const CFK* key);
BRUNOK_API LONG RestoreKU(LONG number);
BRUNOK_API LONG RestoreSvrl(const CFK* key);
BRUNOK_API LONG RestoreAnml(const CFK* key);
BRUNOK_API LONG RestoreChange(const CFK* key, DWORD flags);
BRUNOK_API LONG RestoreExt(const CFK* key);
BRUNOK_API LONG RestoreRecipe(const CFK* key, const char* text);
BRUNOK_API LONG RestoreRG(const char* type, const char* provider, char group);
BRUNOK_API LONG RestoreProvider(const char* type, const char* provider);
BRUNOK_API LONG RestoreStdd(const CFK* key);
// Records of the old key are read under the new one (both keys of one type); 1 with a reader.
BRUNOK_API LONG RestoreMapKey(const CFK* old_key, const CFK* new_key);

// ---- The backup dialog and the restore driver ----
// The backup dialog and the restore: 0 restored, 3 the delivered data are to be inserted again (by the
// caller), -1 nothing restored, 111 a newer format, 89000011 no readable backup, else the failing code.
BRUNOK_API LONG Data_Restore(HWND parent, HWND owner, LONG edit_protected);
BRUNOK_API LONG Data_Restore_0(HWND owner, LONG edit_protected, const char* file_name, LONG clear_first);
// 1 when the archive's text part names a version from 1 to 6 (none counts as 1), stored in version.
BRUNOK_API LONG ReadBackupVersion(const char* file_name, LONG* version);

// The restore driver: a zipped or bare backup or exchange file read back whole or under new keys (0,
// 11610 without a file, 111 a newer format, 89000022 an archive holding more than a backup, 89000021 it
// cannot be unpacked, 89000011 the text part was refused or cannot be read, else the code of the restore
// under new keys), the delivered data of ":ORIGINAL:" in name order, and the name of a new backup file
// (modes 1 to 6; empty when none is due).
BRUNOK_API LONG BrunokSerIn(HWND owner, LONG protected_switch, const char* file_name, LONG full, LONG conflict_word,
                            LONG change_mode, LONG* version, CPointerArray* restored_keys);
BRUNOK_API LONG BrunokSerInOriginal(HWND owner, LONG protected_switch, LONG* version);
BRUNOK_API const char* BrunokSer_Generate_Save_Filename(SHORT mode);

// ---- The restore driver: restore under new keys, the delivered filters, failure information ----
// A text part read record by record, a key taken already overwritten, given the next free key or asked
// about by the conflict word's fields (0 overwrite, 1 new entry, 2 ask; bits 0-1 own foods, 2-3 recipes,
// 4-5 recipe groups, 6-7 standard protocols, 8-9 clients, 10-11 filters). 0 success; 30099 the user
// cancelled a question; 30011 a header the reader refused (its line in the failure information); 30016
// a category without a free key; else the failing step's code.
BRUNOK_API LONG BrunokSerInAllAlternateKey(HWND owner, LONG protected_switch, const char* part_file, LONG conflict_word,
                                           LONG change_mode, LONG* version, CPointerArray* restored_keys);
// The delivered filters ":ORIGINAL:org.qlf" read back; 30907 (after a box) when the file is missing.
BRUNOK_API LONG BrunokSerInOrgFilter(HWND owner);
// The detail of the last restore's failure (cleared when a restore starts) and its line.
BRUNOK_API const char* BrunokSer_get_Error_Info(LONG* line);
// The last status text sent to the main frame.
BRUNOK_API const char* BrunokSer_get_Msg_Info();

// ---- Restore of clients and filters (the import under new keys) ----
// The client record of the current reader with its sessions and data, in one unit of work; the keys of
// the sessions made for level-1 files are appended to the list as new CFK objects (the caller frees
// them). Then the reader's key map is applied to the client's stored plans. 1 when the record was read.
BRUNOK_API LONG RestoreCust(LONG context, const CFK* key, CPointerArray* list);
// The filter record of the head text ("F0" and the name) copied into the temporary filter file.
BRUNOK_API LONG RestoreFilter(const char* head);
// The current reader's temporary filter file, read by the filter library once the reader has ended;
// empty without a reader.
BRUNOK_API const char* RestoreFilterFileName();
