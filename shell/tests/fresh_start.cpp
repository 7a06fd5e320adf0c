// The shell's tests take a fresh installation for granted (the program they start reads its crash
// setting, counter and data lock from the root); run one after another in one process, each starts on the
// data root as the program's start left it, with the settings read anew.

#include "root_at_start.h"
#include "tamsil/tamsil.h"

namespace {

const bool kFresh = quillar_test::RootAtStartForEveryTest([] { KTReadIniFiles(); });

}  // namespace
