/*
 * Answers the codes and timers that reach the registry through the menu dialog. A code goes first
 * to the batch run, then to the named commands, and last is read as a template number whose form
 * is to be closed. Work that must wait until the current message is done is posted as a button
 * command or put on a timer of the menu. The timer handler stops the one-shot timers itself, while
 * the recipe file, planner and batch timers are left to their own functions.
 */
#include "registry/menu_messages.h"

#include <filesystem>

#include "controls/form_button.h"
#include "forms_dialog_ids.h"
#include "framework/host_path.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "library/menu_link.h"
#include "morvax/morvax.h"
#include "registry/open_forms.h"
#include "runs/batch_analysis.h"
#include "runs/planner_runs.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr UINT_PTR kBlsExtensionTimer = 97;
constexpr UINT_PTR kListClickTimer = 98;
constexpr UINT_PTR kRecipeFileTimer = 111;
constexpr UINT_PTR kRefocusTimer = 1441;
constexpr WPARAM kIngredientsButton = IDC_MENU_INGREDIENTS;
constexpr WPARAM kBlsExtensionButton = IDC_MENU_BLS_EXTENSION;
constexpr LONG kNoClientText = 19500001;
constexpr LONG kHintCaption = 9100000;
constexpr int kCloseCodeOffset = 10000;
constexpr WPARAM KM_REOPEN_ANALYSIS = 81;
constexpr WPARAM KM_REOPEN_OPTIMISATION = 82;
constexpr WPARAM KM_WATCH_PLANNER = 99;
constexpr int kResultTemplate = IDD_ANALYSIS;

// The BLS extension form's controls that its new-foodstuff command disabled.
constexpr LONG kEnableBlsControls = 1;

void PostButton(MenuDialog& menu, WPARAM button) { menu.PostMessage(WM_COMMAND, button, 0); }

void ReopenIngredients(MenuDialog& menu) {
  EnableAllWindows(0);
  KTReReadRecipe();
  CFK key(nullptr, 'b');
  KTGetIniRecipe2(&key);
  // The form has to be closed before the button is posted, because opening an occupied slot only
  // raises the old form. The posted command runs after this function has returned, so the windows
  // are enabled again by then.
  CloseIngredientForm(1);
  PostButton(menu, kIngredientsButton);
  EnableAllWindows(1);
}

void ReopenBlsExtension(MenuDialog& menu) {
  EnableAllWindows(0);
  CFK key(nullptr, 'b');
  KTReadIniBLSExt(&key);
  PostButton(menu, kBlsExtensionButton);
  EnableAllWindows(1);
}

// The ingredient form writes the recipe's ".ing" file for the word processor; while it is there the
// recipe is still being edited.
bool RecipeFileExists(const CFK& key) {
  char folder[261] = {};
  KTGetAliasPath("WORD", folder);
  const CString name = CString(folder) + key.GetKeyTail() + ".ing";
  std::error_code error;
  return std::filesystem::exists(framework::HostPath(name.c_str()), error);
}

void WatchRecipeFile(MenuDialog& menu) {
  const CFK key = Forms().watched_recipe;
  // While the file is there the timer keeps running and looks again at the next tick. Once the
  // file is gone the timer stops, and only then is the recipe written back to the settings.
  if (key.GetTypeChar() != 'R' || RecipeFileExists(key)) return;
  menu.KillTimer(kRecipeFileTimer);
  if (key.GetDisplayText().IsEmpty()) return;
  KTSetIniRecipe2("R", key.GetProvider(), key.GetKeyTail());
  KTWriteIniRecipe();
}

// The result form asked for a new run with changed inputs (its operator dialog).
void ReopenAnalysis(MenuDialog& menu, WPARAM button) {
  CloseResultForm(1);
  KDFuzzyDietFileRemEsser(&Forms().diet_holder);
  // Set before the button is posted, so that the run started by that command finds the flag.
  Forms().analysis_inputs_changed = 1;
  PostButton(menu, button);
}

void RefocusOpenForm() {
  const FormSlot slot = OpenFormSlot();
  if (slot == FormSlot::kNone) return;
  const HWND window = Slot(slot).window;
  if (!IsWindow(window)) return;
  ::EnableWindow(window, TRUE);
  ::SetFocus(window);
}

}  // namespace

bool HandleFormsCode(MenuDialog& menu, WPARAM code, LPARAM argument, LRESULT& result) {
  result = 0;
  if (HandleBatchCode(menu, code, argument, result)) return true;
  switch (code) {
    case KM_SHOW_MENU:
      menu.ShowWindow(SW_SHOWNOACTIVATE);
      return true;
    case KM_REOPEN_INGREDIENTS:
      ReopenIngredients(menu);
      return true;
    case KM_REOPEN_BLS_EXT:
      ReopenBlsExtension(menu);
      return true;
    case KM_REFOCUS_FORM:
    case KM_REFOCUS_FORM_AGAIN:
      // Setting a timer that already runs restarts it, so several requests within 100 ms end in
      // one refocus.
      menu.SetTimer(kRefocusTimer, 100);
      return true;
    case KM_RELEASE_LIST_CLICKS:
      menu.SetTimer(kListClickTimer, 200);
      return true;
    case KM_NO_CLIENT_CHOSEN:
      win::ShowMessageBox(menu.GetSafeHwnd(), T(kNoClientText), T(kHintCaption), MB_OK);
      return true;
    case KM_REOPEN_ANALYSIS:
      ReopenAnalysis(menu, IDC_MENU_ANALYSIS);
      return true;
    case KM_REOPEN_OPTIMISATION:
      ReopenAnalysis(menu, IDC_MENU_OPTIMISATION);
      return true;
    case KM_WATCH_PLANNER:
      WatchPlannerRun(menu, argument);
      return true;
    default:
      break;
  }
  // A form's code may come with or without the offset: 10279 and 279 both give template 279. The
  // test is strictly greater, so 10000 itself is not reduced.
  const int template_id = static_cast<int>(code > kCloseCodeOffset ? code - kCloseCodeOffset : code);
  const FormSlot slot = SlotOfTemplate(template_id, argument);
  if (slot == FormSlot::kNone) return false;
  CloseForm(slot, true);
  // Comes after CloseForm, so the diet holder is still intact while the result form shuts down.
  if (template_id == kResultTemplate) KDFuzzyDietFileRemEsser(&Forms().diet_holder);
  return true;
}

bool HandleFormsTimer(MenuDialog& menu, UINT_PTR timer_id) {
  switch (timer_id) {
    case kBlsExtensionTimer:
      menu.KillTimer(timer_id);
      RunBlsExtensionDeferredStep(kEnableBlsControls);
      return true;
    case kListClickTimer:
      menu.KillTimer(timer_id);
      Forms().list_click_lock = 0;
      return true;
    case kRecipeFileTimer:
      // Not stopped here, because WatchRecipeFile decides when the waiting is over.
      WatchRecipeFile(menu);
      return true;
    case kRefocusTimer:
      menu.KillTimer(timer_id);
      RefocusOpenForm();
      return true;
    case kPlannerWatchTimer:
      OnPlannerWatchTimer(menu);
      return true;
    case kBatchTimer:
      OnBatchTimer(menu);
      return true;
    default:
      return false;
  }
}
