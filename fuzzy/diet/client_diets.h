#pragma once
// A client's diet as the hosts without the diet dialog read, change and repair it.

#include "framework/cstring.h"
#include "framework/types.h"

class CFK;
class CKDPersonInfo;

namespace morvax {

// The stored selection repaired for the person and, when the repair changed it, written into the client's
// session and into selection: 1 then, else 0 (an unchanged text, a failed or empty repair, a failed write).
LONG RepairClientSelection(HWND window, const CFK& key, const CKDPersonInfo& person, CString& selection);

}  // namespace morvax
