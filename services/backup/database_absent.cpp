// The start-up check of the database folders: whether the data and the temporary data are complete. The
// database library owns the table definitions and judges each folder; here its findings become the codes
// the start-up reads (2 set up a new database, 3 make the missing tables, 4 touch nothing, 1 report
// missing parts; 4 or 3 restore the temporary data).

#include <algorithm>

#include "brunok/startup.h"
#include "library/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kModule = "AUSMORVAX";

// The data folders' codes, lightest first: 0 complete, 1 a table lacks an index, 3 some table files are
// missing, 4 one does not open. Only folders that hold none of their table files are no database (2): a
// folder with a single table of the user's is never set up anew.
SHORT DataCode(LONG data, LONG recipes) {
  if (data == kTableFilesAbsent && recipes == kTableFilesAbsent) return 2;
  SHORT code = 0;
  for (const LONG finding : {data, recipes}) {
    switch (finding) {
      case kTableFileDamaged:
        code = std::max<SHORT>(code, 4);
        break;
      case kTableFileMissing:
      case kTableFilesAbsent:
        code = std::max<SHORT>(code, 3);
        break;
      case kTableFileLacksIndex:
        code = std::max<SHORT>(code, 1);
        break;
      default:
        break;  // the search table lives with the temporary data
    }
  }
  return code;
}

// The temporary folder's codes: 0 complete, 3 a table lacks an index, 4 a table file is missing, 5 the
// search table is empty.
SHORT TempCode(LONG finding) {
  switch (finding) {
    case kTableFileMissing:
    case kTableFileDamaged:
    case kTableFilesAbsent:
      return 4;
    case kTableFileLacksIndex:
      return 3;
    case kSearchTableEmpty:
      return 5;
    default:
      return 0;
  }
}

}  // namespace

SHORT IsDatabaseAbsend() {
  return win::GuardExport(kZentorModule, __func__, SHORT{4}, [&]() -> SHORT {
    J(kModule, "IsDatabaseAbsend");
    // The recipe tables belong to the user's data as well, wherever their alias points.
    return DataCode(BrunokCheckTableFolder(":DATEN:"), BrunokCheckTableFolder(":REZEPTE:"));
  });
}

SHORT IsDatabaseAbsendTemp() {
  return win::GuardExport(kZentorModule, __func__, SHORT{0}, [&]() -> SHORT {
    J(kModule, "IsDatabaseAbsendTemp");
    return TempCode(BrunokCheckTableFolder(":TEMPDATEN:"));
  });
}
