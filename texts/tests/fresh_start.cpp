// The tests here take a fresh installation for granted; run one after another in one process, each
// starts on the data root as the program's start left it (no switch an earlier test wrote into the
// settings file) with the settings read anew.

#include "root_at_start.h"
#include "tamsil/tamsil.h"

namespace {

const bool kFresh = quillar_test::RootAtStartForEveryTest([] { KTReadIniFiles(); });

}  // namespace
