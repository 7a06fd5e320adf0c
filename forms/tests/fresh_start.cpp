// The tests here take a fresh installation for granted; run one after another in one process, each
// starts on the data root as the program's start left it, with the settings read anew and the database
// library started again: its plot marks live in memory by client key, and the next test's first client
// has the key of the last test's.

#include "frame/library_frame.h"
#include "root_at_start.h"
#include "tamsil/tamsil.h"

namespace {

const bool kFresh = quillar_test::RootAtStartForEveryTest([] {
  KTReadIniFiles();
  // Read first: the end saves the marks only in the variation mode, and the root is the installed one.
  EndLibrary();
  StartLibrary();
});

}  // namespace
