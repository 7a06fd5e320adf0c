// The displays' tests take a fresh installation for granted; run one after another in one process, each
// starts on the data root as the program's start left it, with the settings read anew and the item lists
// empty, as the library's start leaves them (the plan allergy export leaves its plan item in the list for
// the next display, and a test without the display fixture finds it there).

#include "frame/item_lists.h"
#include "root_at_start.h"
#include "tamsil/tamsil.h"

namespace {

const bool kFresh = quillar_test::RootAtStartForEveryTest([] {
  KTReadIniFiles();
  FreeItems(FoodstuffItems());
  FreeItems(ClientItems());
  SelectFoodstuffList();
});

}  // namespace
