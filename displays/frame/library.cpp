/*
 * Starts and ends the display library and gives access to the state its windows share.
 * InitInstance completes the allergen names, installs the allergy and relation windows and sets
 * the dialog colours; ExitInstance empties both item lists. In between, exports and windows meet
 * in Statics(), which holds the size mode, the lists, the stacks of open displays and the two
 * openers.
 */
#include "frame/library.h"

#include <algorithm>

#include "allergy/allergy_exports.h"
#include "allergy/client_allergy.h"
#include "common/allergy/allergen_table.h"
#include "frame/item_lists.h"
#include "frame/module_tag.h"
#include "relation/relation_exports.h"
#include "tamsil/tamsil.h"

CDLL& TheApp() {
  static CDLL app;
  return app;
}

LibraryStatics& Statics() {
  // Never destroyed: the unload's ExitInstance still empties its lists after the statics' destructors ran.
  static LibraryStatics& statics = *new LibraryStatics;
  return statics;
}

BOOL CDLL::InitInstance() {
  J(kPelgraModule, "CDLL::InitInstance:begin");
  CompleteAllergenNames();
  InstallAllergyDialog();
  InstallRelationWindow();
  SetEaterProfileSource(DietLibraryProfiles());
  dialog_background_ = KTGetBkColor();
  dialog_text_ = RGB(0, 0, 0);
  J(kPelgraModule, "CDLL::InitInstance:end");
  return TRUE;
}

int CDLL::ExitInstance() {
  J(kPelgraModule, "CDLL::ExitInstance:begin");
  // Both lists are passed by name, so the selector's state does not matter here; afterwards it
  // returns to its initial value.
  FreeItems(FoodstuffItems());
  FreeItems(ClientItems());
  SelectFoodstuffList();
  J(kPelgraModule, "CDLL::ExitInstance:end");
  return 0;
}

void ResetSizeMode() { Statics().size_mode = KDSizeMode{}; }

void SetSizeMode(LONG mode, double custom_grams, double consumed, LONG index) {
  KDSizeMode& size_mode = Statics().size_mode;
  size_mode.m_mode = mode;
  size_mode.m_custom_grams = custom_grams;
  size_mode.m_consumed = consumed;
  size_mode.m_index = index;
}

CKDNutDlg* OpenDisplay() {
  const auto& open = Statics().open_displays;
  return open.empty() ? nullptr : open.back();
}

void PushDisplayWindow(HWND window) { Statics().display_windows.push_back(window); }

// Removes the handle wherever it stands, so windows need not close innermost first; an unknown
// handle changes nothing.
void RemoveDisplayWindow(HWND window) {
  auto& windows = Statics().display_windows;
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

void SetRelationDisplayOpener(RelationDisplayOpener opener) { Statics().relation_opener = opener; }

void SetAllergyDialogOpener(AllergyDialogOpener opener) { Statics().allergy_opener = opener; }
