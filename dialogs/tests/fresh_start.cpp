// The tests here take a fresh installation for granted; run one after another in one process, each
// starts on the data root as the program's start left it, with the settings read anew, the search
// records without an earlier test's criteria and no diet modules loaded: the set loaded by an earlier
// test kept the definition file it found then, not the one a later test installs.

#include "morvax/morvax.h"
#include "root_at_start.h"
#include "search/search_records.h"
#include "tamsil/tamsil.h"

namespace {

const bool kFresh = quillar_test::RootAtStartForEveryTest([] {
  KTReadIniFiles();
  ResetSearchRecords();
  KDFuzzyDietFreeLibrary(nullptr);
});

}  // namespace
