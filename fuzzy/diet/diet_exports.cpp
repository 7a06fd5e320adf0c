// The exports of the diet composition: the dialog, the repair of a stored selection, and the descriptor
// lists with which hosts that have their own controls list, check and save a client's diet.

#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "diet/diet_dialog.h"
#include "diet/module_set.h"
#include "library/module_tag.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// The display code with which KDFuzzyDietDispDeleteArray hands a list back to the first group's
// display function.
constexpr LONG kReleaseList = 91;
// The dialog's answer when its window could not be made.
constexpr LONG kDialogNotOpened = 3;

// Packs the callers' LONG values into the person record. Age, height, fat and level are narrowed
// to SHORT, so they must lie within -32768 to 32767; sex and weight are passed on at full width.
CKDPersonInfo Person(LONG sex, LONG age, LONG height, LONG weight, LONG fat, LONG level) {
  return CKDPersonInfo(sex, static_cast<SHORT>(age), static_cast<SHORT>(height), weight, static_cast<SHORT>(fat),
                       static_cast<SHORT>(level), nullptr);
}

// The main windows stay disabled while the work runs, whatever way it ends.
struct MainWindowsDisabled {
  // The constructor disables and the destructor enables again, so the block in which the object
  // lives sets how long the windows are locked. Copying is forbidden, as a copy's destructor would
  // enable them too early.
  MainWindowsDisabled() { KTEnableQuillarWindows(0); }
  ~MainWindowsDisabled() { KTEnableQuillarWindows(1); }
  MainWindowsDisabled(const MainWindowsDisabled&) = delete;
  MainWindowsDisabled& operator=(const MainWindowsDisabled&) = delete;
};

// Deletes the descriptors but not the array, which stays with the caller. The array holds untyped
// pointers, so the cast is needed for a proper delete; it must therefore only be given lists of
// GMOInfoRecord. Null is ignored.
void DeleteDescriptors(CPointerArray* list) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) delete static_cast<GMOInfoRecord*>((*list)[i]);
  list->RemoveAll();
}

}  // namespace

// Runs the dialog on a stored selection. The result is 1 for OK, 2 for cancel or 3 if the window
// could not be made. *result is written only on OK and then belongs to the caller, so it should be
// set beforehand if it is read in the other cases.
MORVAX_API LONG KDFuzzyDiet(const char* folder, const char* selection, char** result, LONG sex, LONG age, LONG height,
                            LONG weight, LONG fat, LONG level, LONG read_only, HWND window) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    CKDGMFunc& modules = morvax::ModuleSet(folder);
    CWnd* parent = window ? CWnd::FromHandle(window) : nullptr;
    CKDDlg dialog(modules, Person(sex, age, height, weight, fat, level), read_only, parent);
    // The selection text goes in first, then the groups and the modifiers are prepared, all before
    // DoModal, because OnInitDialog fills its controls from the prepared state.
    dialog.SetSelectionText(selection);
    dialog.PrepareGroups();
    dialog.PrepareModifiers();
    INT_PTR answer = 0;
    {
      // The inner block ends the lock as soon as the dialog closes, before the new selection text
      // is fetched.
      const MainWindowsDisabled disabled;
      answer = dialog.DoModal();
    }
    // DoModal's failure value is tested first, so that -1 reaches the host as the not-opened
    // answer.
    if (answer == -1) return kDialogNotOpened;
    if (answer == IDOK && result) *result = dialog.GetSelectionText().release();
    return static_cast<LONG>(static_cast<SHORT>(answer));
  });
}

// Repairs a selection without showing the composition window. With a given dialog, its own person
// and modules are used and the person arguments have no effect; without one, a temporary dialog is
// made and destroyed on return. A given dialog stays the caller's, but carries the new selection
// text afterwards.
MORVAX_API SHORT KDFuzzyMakeValidDiet(const char* folder, const char* selection, char** result, LONG sex, LONG age,
                                      LONG height, LONG weight, LONG fat, LONG level, CKDDlg* given, HWND window) {
  return win::GuardExport(kMorvaxModule, __func__, SHORT{0}, [&]() -> SHORT {
    const MainWindowsDisabled disabled;
    CKDGMFunc& modules = morvax::ModuleSet(folder);
    CWnd* parent = window ? CWnd::FromHandle(window) : nullptr;
    std::unique_ptr<CKDDlg> made;
    CKDDlg* dialog = given;
    if (!dialog) {
      made = std::make_unique<CKDDlg>(modules, Person(sex, age, height, weight, fat, level), FALSE, parent);
      dialog = made.get();
    }
    dialog->SetSelectionText(selection);
    const LONG answer = dialog->MakeValidDiet();
    // Fetched after MakeValidDiet, so that the text reflects the repair. CHeapText frees it if it
    // is not handed on.
    CHeapText repaired = dialog->GetSelectionText();
    // No record (the repair was refused or grew too long) is no repair: the caller keeps its selection.
    if (!repaired || !*repaired.get()) return SHORT{0};
    if (result) *result = repaired.release();
    return static_cast<SHORT>(answer);
  });
}

// Makes a dialog object that never gets a window here and lists its base groups. The host receives
// the object for the calls that follow and gives it back with KDFuzzyDietRemoveBaseDlg; the list
// goes back through KDFuzzyDietRemoveBaseGroupsOrModifs.
MORVAX_API CKDDlg* KDFuzzyDietGetBaseGroups(const char* folder, const char* selection, LONG, LONG sex, LONG age,
                                            LONG height, LONG weight, LONG fat, LONG level, CPointerArray** groups) {
  return win::GuardExport(kMorvaxModule, __func__, static_cast<CKDDlg*>(nullptr), [&]() -> CKDDlg* {
    auto dialog = std::make_unique<CKDDlg>(morvax::ModuleSet(folder), Person(sex, age, height, weight, fat, level),
                                           FALSE, nullptr);
    dialog->SetSelectionText(selection);
    auto list = std::make_unique<CPointerArray>();
    dialog->GetBaseGroups(*list);
    if (groups) *groups = list.release();
    return dialog.release();
  });
}

// Lists the available and the chosen modifiers for the group at a position. Usually given the
// dialog from KDFuzzyDietGetBaseGroups; with null it makes its own, and the caller must then keep
// the returned pointer to release it.
MORVAX_API CKDDlg* KDFuzzyDietGetBaseModif(CKDDlg* given, LONG position, const char* folder, const char* selection,
                                           LONG, LONG sex, LONG age, LONG height, LONG weight, LONG fat, LONG level,
                                           CPointerArray** available, CPointerArray** chosen) {
  return win::GuardExport(kMorvaxModule, __func__, static_cast<CKDDlg*>(nullptr), [&]() -> CKDDlg* {
    std::unique_ptr<CKDDlg> made;
    CKDDlg* dialog = given;
    if (!dialog) {
      made = std::make_unique<CKDDlg>(morvax::ModuleSet(folder), Person(sex, age, height, weight, fat, level), FALSE,
                                      nullptr);
      dialog = made.get();
      // Only a newly made dialog is prepared; a given one is used in the state it has.
      dialog->PrepareGroups();
    }
    // Null keeps the selection that the dialog already holds.
    if (selection) dialog->SetSelectionText(selection);
    auto available_list = std::make_unique<CPointerArray>();
    auto chosen_list = std::make_unique<CPointerArray>();
    dialog->GetBaseModifiers(position, *available_list, *chosen_list);
    // A list the host did not ask for has its descriptors deleted here, because the smart pointer
    // would free only the array. The same holds for the chosen list.
    if (available)
      *available = available_list.release();
    else
      DeleteDescriptors(available_list.get());
    if (chosen)
      *chosen = chosen_list.release();
    else
      DeleteDescriptors(chosen_list.get());
    // Ownership is given up last, so an exception before this point still destroys a dialog made
    // here. For a given dialog made is empty and this does nothing.
    made.release();
    return dialog;
  });
}

// The result is returned and also written to out, if given. Without a dialog the answer is 0 and
// out is left alone.
MORVAX_API LONG KDFuzzyDietSaveInitialisedGroups(CKDDlg* dialog, LONG position, LONG* out) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    if (!dialog) return 0;
    const LONG saved = dialog->SaveInitialisedGroups(position);
    if (out) *out = saved;
    return saved;
  });
}

MORVAX_API LONG KDFuzzyDietSaveInitialisedGroupsAndDiets(CKDDlg* dialog, LONG position, LONG count, const LONG* ids,
                                                         char** text) {
  return win::GuardExport(kMorvaxModule, __func__, LONG{0}, [&]() -> LONG {
    if (!dialog) return 0;
    return dialog->SaveWithDietsNoControls(position, count, ids, text);
  });
}

// Returns the profile for the group position and saves along the way. The failing place is preset
// to -1, so the host reads -1 unless GetEsserAndSave reports one. A null dialog leaves failing
// untouched.
MORVAX_API CKDEsser* KDFuzzyDietGetEsserAndSave(CKDDlg* dialog, LONG position, LONG* failing) {
  return win::GuardExport(kMorvaxModule, __func__, static_cast<CKDEsser*>(nullptr), [&]() -> CKDEsser* {
    if (!dialog) return nullptr;
    int at = -1;
    CKDEsser* profile = dialog->GetEsserAndSave(position, &at);
    if (failing) *failing = at;
    return profile;
  });
}

// Frees a list from the two listing exports, descriptors first and then the array. It returns null
// so that the host can assign the answer to its own pointer; null as input is harmless.
MORVAX_API CPointerArray* KDFuzzyDietRemoveBaseGroupsOrModifs(CPointerArray* list) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    DeleteDescriptors(list);
    delete list;
  });
  return nullptr;
}

// Ends the life of a dialog from the listing exports. The null result is meant to replace the
// host's pointer, which is no longer valid.
MORVAX_API CKDDlg* KDFuzzyDietRemoveBaseDlg(CKDDlg* dialog) {
  win::GuardExport(kMorvaxModule, __func__, [&] { delete dialog; });
  return nullptr;
}

// Drops only the stored selection text. The dialog stays alive and is returned for further use.
MORVAX_API CKDDlg* KDFuzzyDietRemoveDietStr(CKDDlg* dialog) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    if (dialog) dialog->SetSelectionText(nullptr);
  });
  return dialog;
}

MORVAX_API CKDDlg* KDFuzzyDietTestBaseDlg(CKDDlg* dialog) { return dialog; }

MORVAX_API void KDFuzzyDietReset() {}

MORVAX_API void KDFuzzyDietDispDeleteArray(CPointerArray* entries) {
  win::GuardExport(kMorvaxModule, __func__, [&] {
    // Only a module can release this list, so without a module set or a group nothing is done. The
    // list travels in the person's m_list, and the text that comes back, if there is one, is freed
    // at once.
    const CKDGMFunc* modules = morvax::ExistingModuleSet();
    if (!entries || !modules || modules->GetGroupCount() == 0) return;
    CKDPersonInfo person;
    person.m_list = entries;
    CHeapText(modules->GetGroupDisplay(0, &person, nullptr, kReleaseList));
  });
}
