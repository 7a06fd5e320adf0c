#pragma once
// The user's choice of file and pictures before an archive is written (kinds other than the automatic
// backup).

#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// The name part an export of the one key proposes; group_form names the key's recipe group.
CString ExportFileStem(const CFK& key, bool group_form);

// 1 when the user chose a file (then in file_name) and answered the picture question; an empty file_name
// is proposed in the backup folder (a full backup) or the export folder.
BOOL KLSerOutDialog(HWND parent, CString& file_name, BOOL* pictures, LONG mode, const std::vector<CFK>& keys,
                    LONG diary_kind);
