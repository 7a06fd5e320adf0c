// The tests here take a fresh installation for granted; run one after another in one process, each
// starts on the data root as the program's start left it, with the settings read anew and the process's
// own state as its start leaves it: the library started again (its best-nutrient list, clipboard and
// plot marks new, the database closed), the filter pool empty (a new root has no pool file), no plan's
// headline level, boxes shown to the interaction sink (the start-up tests run headless) and backup names
// by the real clock.

#include "backup/restore_driver.h"
#include "frame/library_frame.h"
#include "installation_kind.h"
#include "kulbra/kulbra.h"
#include "recipes/amount_ranges.h"
#include "root_at_start.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

const bool kFresh = quillar_test::RootAtStartForEveryTest([] {
  // Read first: the end saves the plot marks only in the variation mode, and the root is the installed one.
  KTReadIniFiles();
  EndLibrary();
  StartLibrary();
  KDFoodStuffFilterClearPool();
  SetPlanHeadlineLevel(0);
  win::SetHeadless(false);
  SetBackupNameClock(nullptr);
});
const bool kKind = brunok_test::InstallationKindForEveryTest();

}  // namespace
