// The exports with which a host developer tries the steps of a session one by one: the eater of a
// person, its cleanup, the transfer into a fresh engine and fixed nutrient values for the current food.

#include <cstdlib>
#include <string>

#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "frame/library.h"
#include "gui/wnd.h"
#include "morvax/morvax.h"
#include "orvenal/orvenal.h"
#include "session/planning_session.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// Accepts a null address as well as an empty pointer. The pointer is reset after the delete, so a
// second cleanup with the same variable does nothing.
void DeleteEaterIn(CKDEsser** eater) {
  if (!eater || !*eater) return;
  (*eater)->Clear();
  delete *eater;
  *eater = nullptr;
}

}  // namespace

// Both eater and holder are read as well as written: BuildEngineEater disposes of what they hold
// before storing new objects. They must therefore be null or come from an earlier call, never
// uninitialised. The display text is optional.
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

// Undoes KZTest_KZAOMShowBaseFor. Either argument may be null, and the other one is still cleaned
// up.
ORVENAL_API LONG KZTest_KZAOMExitAndCleanup(CKDEsser** eater, CKDDlg** holder) {
  return RunExport(__func__, LONG{0}, [&] {
    if (holder) *holder = KDFuzzyDietRemoveBaseDlg(*holder);
    DeleteEaterIn(eater);
    return LONG{0};
  });
}

// The engine pointer starts empty, so each call creates a fresh engine and lets go of it on
// return. The transfer's 0 for success is turned into 1, and each of its error codes into 0.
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
    // Needs a live session with its foods collection and a food already begun; otherwise the
    // result is -1 and nothing is sent.
    if (!session || !session->FoodsDriver.m_lpDispatch || !session->CurrentFood) return LONG{-1};
    static const char* const kValues[][2] = {{"GJ", "1000"}, {"ZF", "10000"}, {"ZW", "180000"}, {"VC", "15200"}};
    for (const auto& value : kValues) KZAOMSendFoodNutrient2(handle, value[0], value[1]);
    return LONG{0};
  });
}

ORVENAL_API LONG KZTest_KZAOMShowDietsFor(CKDPersonInfo* person, const char* diet_text, CKDEsser** eater,
                                          CKDDlg** holder, LONG) {
  return RunExport(__func__, LONG{0}, [&] {
    if (!person || !eater || !holder) return LONG{0};
    // The dialog must already exist, as KZTest_KZAOMShowBaseFor leaves it; this function does not
    // create one.
    if (!*holder) {
      OrvenalBox("Modifier nicht initialisiert", MB_OK);
      return LONG{0};
    }
    // The old eater has to go before the pointer is overwritten further down, or it would be lost
    // without being freed.
    DeleteEaterIn(eater);
    char folder[261] = {};
    KTGetAliasPath(":GMO:", folder);
    CPointerArray* available = nullptr;
    CPointerArray* chosen = nullptr;
    // The second argument turns sex 1 into 0 and any other value into 1, while the sex itself is
    // passed on unchanged later in the list.
    KDFuzzyDietGetBaseModif(*holder, person->m_sex == 1 ? 0 : 1, folder, diet_text ? diet_text : "", 0,
                            person->m_sex, person->m_age, person->m_height, person->m_weight, -1, 1, &available,
                            &chosen);
    LONG failing = -1;
    *eater = KDFuzzyDietGetEsserAndSave(*holder, 0, &failing);
    std::string message;
    for (int i = 0; available && i < available->GetCount(); ++i) {
      // Each descriptor becomes one line: index 0, handle 5, sort 2, code 7 and name X give "0 - 5
      // - 2 - 7 - X".
      const auto* entry = static_cast<const GMOInfoRecord*>((*available)[i]);
      // The module data of a descriptor is its index in the module set.
      message += std::to_string(i) + " - " + std::to_string(reinterpret_cast<UINT_PTR>(entry->m_handle)) + " - " +
                 std::to_string(entry->m_sort) + " - " + std::to_string(static_cast<DWORD>(entry->m_code)) + " - " +
                 entry->m_name + "\n";
    }
    // Both lists belong to the diet library and go back to it only now, since the message above
    // read names from the first.
    KDFuzzyDietRemoveBaseGroupsOrModifs(available);
    KDFuzzyDietRemoveBaseGroupsOrModifs(chosen);
    // The diet library hands no binary data out with the modifiers.
    message += "\n\nBin Data:\nnix";
    OrvenalBox(message.c_str(), MB_OK);
    return LONG{0};
  });
}

ORVENAL_API LONG KZTest_KZAOMShowDietDlgFor(CWnd* parent, CKDPersonInfo* person, char** diet_text, CKDEsser** eater,
                                            LONG, CString* display) {
  return RunExport(__func__, LONG{0}, [&] {
    if (!person) return LONG{0};
    DeleteEaterIn(eater);
    const LONG sex = person->m_sex, age = person->m_age, height = person->m_height, weight = person->m_weight,
               fat = person->m_fat;
    char folder[261] = {};
    KTGetAliasPath(":GMO:", folder);
    const char* current = diet_text && *diet_text ? *diet_text : "";
    char* result = nullptr;
    if (KDFuzzyDiet(folder, current, &result, sex, age, height, weight, -1, 1, 0,
                    parent ? parent->GetSafeHwnd() : 0) == 1 &&
        diet_text) {
      // The caller's text is freed with std::free, so it must come from the C allocator or be
      // null. Ownership of the new text then passes to the caller.
      std::free(*diet_text);
      *diet_text = result;
      // Cleared because the caller now owns the text; the free below then releases only a result
      // that was not handed over.
      result = nullptr;
    }
    std::free(result);
    const char* diet = diet_text ? *diet_text : nullptr;
    BOOL found = 0;
    char* shown = KDFuzzyDietDisp(folder, diet ? diet : "", sex, age, height, weight, fat * 10, 0, 4, nullptr, &found);
    // Copied before the library's buffer is freed, because both the message and the caller's
    // display text still need it.
    const CString text = shown ? shown : "";
    std::free(shown);
    std::string message = static_cast<const char*>(text);
    if (!message.empty()) message += "\n\n";
    // Tells three cases apart: no text at all, an empty text, which stands for the group without
    // modifiers, and a real diet text, shown as it is.
    message += !diet ? "Nix Diet" : !*diet ? "ohne Modifier, nur die Gruppe" : diet;
    if (eater) *eater = GetEsser(person, diet ? diet : "");
    if (display) *display = text;
    OrvenalBox(message.c_str(), MB_OK);
    return LONG{0};
  });
}
