// The exports of the module set: made on first use, freed on request.

#include "common/fuzzy/esser.h"
#include "diet/module_set.h"
#include "library/module_tag.h"
#include "morvax/morvax.h"
#include "result/result_exports.h"
#include "result_window/shown_result.h"
#include "win/export_guard.h"

MORVAX_API LONG KDFuzzyDietGetDietDlg(LONG, const char* folder) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&] {
    morvax::ModuleSet(folder);
    return LONG{0};
  });
}

MORVAX_API void KDFuzzyDietFreeLibrary(CKDEsserHolder** holder) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    // The window shows the model, which reads the profile: both go before it.
    morvax::CloseModelessResult();
    morvax::CloseResult();
    KDFuzzyDietFileRemEsser(holder);
    morvax::FreeModuleSet();
  });
}
