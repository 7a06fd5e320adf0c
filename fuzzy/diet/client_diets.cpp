// The repair of a client's stored selection.

#include "diet/client_diets.h"

#include "brunok/clients.h"
#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/person_info.h"
#include "library/module_tag.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace morvax {

// Has a stored diet selection repaired for a person's sex, age, height and weight, and writes it
// to the client's session if the text changed. Both exports check their pointers and end in
// RepairClientSelection, one building the person from loose values, the other taking a ready one.
// The caller's selection is replaced last, after the write succeeded, so a failure leaves it as it
// was.
LONG RepairClientSelection(HWND window, const CFK& key, const CKDPersonInfo& person, CString& selection) {
  char* result = nullptr;
  const SHORT answer = KDFuzzyMakeValidDiet(nullptr, selection.c_str(), &result, person.m_sex, person.m_age,
                                            person.m_height, person.m_weight, -1, 1, nullptr, window);
  // Takes over the returned text, so each return below frees it.
  const CHeapText repaired(result);
  if (answer != 1 || !repaired || !*repaired.get()) {
    CString code;
    code.Format("%d", answer);
    E1(kMorvaxModule, "FuzzyMakeValidDiet", 9000001, code);
    return 0;
  }
  if (selection == repaired.get()) return 0;
  // Only the selection is written: a record holding nothing else.
  ClientDataRecord record;
  record.Diet = repaired.get();
  record.DietChanged = 1;
  if (!BrunokClientPutData(&key, &record, 2)) return 0;
  selection = repaired.get();
  return 1;
}

}  // namespace morvax

MORVAX_API LONG KZFuzzyMakeValidDietSV(HWND window, const CFK* key, LONG sex, LONG age, LONG height, LONG weight,
                                       CString* selection) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key || !selection) return 0;
    // The -1 fills the body fat slot, which the repair does not read.
    const CKDPersonInfo person(sex, static_cast<SHORT>(age), static_cast<SHORT>(height), weight, -1, 1, nullptr);
    return morvax::RepairClientSelection(window, *key, person, *selection);
  });
}

MORVAX_API LONG KZFuzzyMakeValidDietCD(HWND window, const CFK* key, const CKDPersonInfo* person, CString* selection) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key || !person || !selection) return 0;
    return morvax::RepairClientSelection(window, *key, *person, *selection);
  });
}
