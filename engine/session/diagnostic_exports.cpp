// The exports with which a host developer tries the pieces of a session one by one: the eater of a
// person, its cleanup, the transfer into a fresh engine and fixed nutrient values for the current food.

#include "common/fuzzy/esser.h"
#include "frame/library.h"
#include "morvax/morvax.h"
#include "orvenal/orvenal.h"
#include "session/planning_session.h"

ORVENAL_API LONG KZTest_KZAOMShowBaseFor(CKDPersonInfo* person, const char* diet_text, CKDEsser** eater,
                                         CKDDlg** holder, CString* display) {
  return RunExport(__func__, LONG{0}, [&] {
    if (!person || !eater || !holder) return LONG{0};
    CString text;
    BuildEngineEater(*person, diet_text, *eater, *holder, text);
    if (display) *display = text;
    return LONG{0};
  });
}

ORVENAL_API LONG KZTest_KZAOMExitAndCleanup(CKDEsser** eater, CKDDlg** holder) {
  return RunExport(__func__, LONG{0}, [&] {
    if (holder) *holder = KDFuzzyDietRemoveBaseDlg(*holder);
    if (eater && *eater) {
      (*eater)->Clear();
      delete *eater;
      *eater = nullptr;
    }
    return LONG{0};
  });
}

ORVENAL_API LONG KZTest_KZAOMLoadNutAndFuzzySets(CKDEsser* eater) {
  return RunExport(__func__, LONG{0}, [&] {
    std::unique_ptr<COleDispatchDriver> engine;
    CPointerArray ids, form_ids;
    return TransferNutrientsAndFuzzySets(engine, eater, ids, form_ids) == 0 ? LONG{1} : LONG{0};
  });
}

ORVENAL_API LONG KZAOMSendFoodNutrientsTest(LONG handle) {
  return RunExport(__func__, LONG{-1}, [&] {
    CPlanningEngine* session = SessionOf(handle);
    if (!session || !session->FoodsDriver.m_lpDispatch || !session->CurrentFood) return LONG{-1};
    static const char* const kValues[][2] = {{"GJ", "1000"}, {"ZF", "10000"}, {"ZW", "180000"}, {"VC", "15200"}};
    for (const auto& value : kValues) KZAOMSendFoodNutrient2(handle, value[0], value[1]);
    return LONG{0};
  });
}
