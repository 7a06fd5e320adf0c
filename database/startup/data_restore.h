#pragma once
// The restore of a backup archive chosen by the user, and the read-back of the repair at start.

#include "framework/types.h"

// Reads a backup archive back. complete: every record, over a database emptied first (clear_first sets
// the data folder aside, clears it and puts it back on any failure); else the parts and options of the
// last backup dialog. 0 or an error code.
LONG RestoreBackupArchive(HWND owner, LONG edit_protected, const char* file_name, bool clear_first, bool complete);
