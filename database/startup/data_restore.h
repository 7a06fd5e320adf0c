#pragma once
// The restore of a backup archive chosen by the user, and the read-back of the repair at start.

#include <string>

#include "framework/types.h"

// Reads a backup archive back. complete: every record, over a database emptied first (clear_first writes
// a backup of the data it replaces, sets the data folder aside, clears it and puts it back on any
// failure); else the parts and options of the last backup dialog. A failed complete restore leaves the
// filter pool as it was. 0 or an error code.
LONG RestoreBackupArchive(HWND owner, LONG edit_protected, const char* file_name, bool clear_first, bool complete);

// A full backup of the database under a new name in the backup folder, read back by the reader's check
// pass before it counts: 0, or 87000012 when none could be written.
LONG WriteFullBackup(HWND owner, std::string& file_name);
