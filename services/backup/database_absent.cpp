// The start-up check of the database folders: whether the data and the temporary data are complete. The
// database library owns the table definitions and judges each folder; here its findings become the codes
// the start-up reads (2 rebuild the database, 1 report missing parts; 4 or 3 restore the temporary data).

#include <algorithm>

#include "brunok/brunok.h"
#include "library/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kModule = "AUSMORVAX";

// The data folder's codes: 0 complete, 1 a table lacks an index, 2 a table file is missing.
SHORT DataCode(LONG finding) {
  switch (finding) {
    case kTableFileMissing:
      return 2;
    case kTableFileLacksIndex:
      return 1;
    default:
      return 0;  // the search table lives with the temporary data
  }
}

// The temporary folder's codes: 0 complete, 3 a table lacks an index, 4 a table file is missing, 5 the
// search table is empty.
SHORT TempCode(LONG finding) {
  switch (finding) {
    case kTableFileMissing:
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
  return win::GuardExport(kZentorModule, __func__, SHORT{0}, [&]() -> SHORT {
    J(kModule, "IsDatabaseAbsend");
    // The recipe tables belong to the user's data as well, wherever their alias points.
    return std::max(DataCode(BrunokCheckTableFolder(":DATEN:")), DataCode(BrunokCheckTableFolder(":REZEPTE:")));
  });
}

SHORT IsDatabaseAbsendTemp() {
  return win::GuardExport(kZentorModule, __func__, SHORT{0}, [&]() -> SHORT {
    J(kModule, "IsDatabaseAbsendTemp");
    return TempCode(BrunokCheckTableFolder(":TEMPDATEN:"));
  });
}
