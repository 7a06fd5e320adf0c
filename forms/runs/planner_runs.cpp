/*
 * Runs the planner for an analysis or an optimisation while the menu keeps working, and opens the
 * result form at the end. Start disables the windows, starts the planner on a common block and
 * posts a PlannerRun to the menu as code 99; WatchPlannerRun accepts it as the one watched run.
 * From then on the timer and a work source in the event loop both ask FinishIfEnded, which looks
 * at the semaphore first and at the process second. Whichever notices the end goes through
 * FinishWatch to FinishPlannerRun, which frees block and run. They share the static Watch, so a
 * run has to leave it before it is freed.
 */
#include "runs/planner_runs.h"

#include <filesystem>
#include <set>
#include <string>

#include "brunok/engine.h"
#include "brunok/nutrients.h"
#include "brunok/planner.h"
#include "brunok/plot_values.h"
#include "controls/client_allergy_flags.h"
#include "controls/form_button.h"
#include "controls/form_dlg.h"
#include "forms_dialog_ids.h"
#include "framework/host_path.h"
#include "library/forms_state.h"
#include "library/menu_link.h"
#include "menu/menu_dlg.h"
#include "morvax/morvax.h"
#include "runs/batch_analysis.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/process.h"
#include "window/message_loop.h"
#include "zentor/zentor.h"

namespace {

constexpr WPARAM KM_WATCH_PLANNER = 99;
constexpr int kAnalysisMode = 3;
constexpr int kOptimisationMode = 4;
constexpr int kWatchStep = 5;  // tenths of a second a tick
constexpr LONG kSemaphore = 0;
constexpr LONG kSemaphoreFile = 1000013;  // ":OPT:QUILWAIT.TXT"
constexpr LONG kErrorCaption = 19000000;
constexpr LONG kPlannerTimeout = 84001005;
constexpr LONG kPlannerEndedBadly = 84001006;
// Milliseconds the script still gets to exit by itself once its semaphore is gone.
constexpr unsigned kScriptEndMs = 1000;

ResultFormFactory g_result_form = nullptr;

struct Watch {
  // Posted to the menu and not yet taken: only these are accepted as code 99's argument.
  std::set<PlannerRun*> posted;
  PlannerRun* run = nullptr;
  int tenths = 0;
  // The planner's end as the event loop sees it, so that the result is read when the planner ends rather
  // than at the next tick; the timer still counts the seconds and keeps the time limit.
  win::ChildEndWatch end;
  int end_source = 0;
};

Watch& TheWatch() {
  static Watch watch;
  return watch;
}

bool InPlanState() { return Forms().menu && Forms().menu->PlanState() == 2; }

// The windows may be gone by the end of a run, so each is tested first. A call with FALSE has to
// be followed by one with TRUE on every way out, directly in Start or through FinishPlannerRun.
void EnableRunWindows(const FormPlace& place, BOOL on) {
  for (const HWND window : {place.frame, place.view})
    if (IsWindow(window)) ::EnableWindow(window, on);
  if (MenuDialog* menu = Forms().menu) menu->EnableForPlannerRun(on);
}

FormPlace PlaceOf(const PlannerRun& run) {
  FormPlace place;
  place.parent = run.parent;
  place.view = run.view;
  place.menu = run.menu;
  place.frame = run.frame;
  place.left = run.left;
  place.top = run.top;
  place.width = run.width;
  place.height = run.height;
  return place;
}

void ClearRunFlags() {
  FormsState& forms = Forms();
  forms.mode_changed = false;
  forms.analysis_inputs_changed = 0;
  forms.chain_optimisation_notice.Empty();
}

// The open result form only comes to the front.
bool RaiseResultForm(FormSlot slot) {
  const OpenForm& open = Slot(slot);
  if (!open.Occupied()) return false;
  if (IsWindow(open.window)) {
    ::SetFocus(open.window);
    ::BringWindowToTop(open.window);
    ::SetFocus(open.window);
  }
  return true;
}

// Until the PlannerRun exists, a failing step has to release the windows and the block here;
// afterwards FinishPlannerRun does both.
void Start(CKDEsserHolder** diet, bool analysis, LONG allergens, const FormPlace& place) {
  FormsState& forms = Forms();
  const FormSlot slot = analysis ? FormSlot::kAnalysis : FormSlot::kOptimisation;
  // A form with results of older inputs must not be raised again, so it is closed first. A changed
  // allergen choice does the same for an optimisation: a last choice of 0 and a new 1 close the
  // slot, and a new run begins.
  if (forms.mode_changed || forms.analysis_inputs_changed) {
    CloseForm(slot, true);
    ClearRunFlags();
  } else if (!analysis && allergens != forms.last_allergen_choice) {
    CloseForm(slot, true);
    forms.last_allergen_choice = allergens;
  }
  if (RaiseResultForm(slot)) return;
  // Comes before CloseAllForms, because it needs the consumption form still in its slot.
  RefreshConsumptionPlot();
  CloseAllForms(true);
  if (forms.form_object_flag) return;
  CFK key(nullptr, 'b');
  if (!CheckClientOrPlanChosen(place.frame, analysis ? kAnalysisMode : kOptimisationMode, &key)) return;
  KTSetMenuHwnd(place.menu);
  KTSetInfoHwnd(place.view);
  EnableRunWindows(place, FALSE);
  CommonBlock* block = BrunokGetCommonBlock(&key);
  if (!block) {
    EnableRunWindows(place, TRUE);
    return;
  }
  const LONG plan_state = InPlanState() ? 1 : 0;
  if (analysis)
    block->planMode = plan_state;
  else
    block->spare3 = allergens;
  KLFoodstuffDirtyFK(&key);
  InitClientAllergyFlags(key);
  const HWND owner = analysis ? place.view : place.parent;
  // Zero means the planner was started. Otherwise no run is recorded that could free the block
  // later, so it is deleted here.
  if (KZAufrufOptModul(owner, block, plan_state, analysis ? 1 : 0, diet, 0) != 0) {
    BrunokDeleteCommonBlock(block);
    EnableRunWindows(place, TRUE);
    return;
  }
  auto* run = new PlannerRun{place.parent, place.view,   place.menu, place.frame,      place.left, place.top,
                             place.width,  place.height, block,      analysis ? 1 : 0, 1};
  // Entered before the post, because WatchPlannerRun refuses a record it does not find in this
  // set.
  TheWatch().posted.insert(run);
  if (!IsWindow(place.menu) || !::PostMessage(place.menu, WM_USER, KM_WATCH_PLANNER, reinterpret_cast<LPARAM>(run))) {
    TheWatch().posted.erase(run);
    FinishPlannerRun(run, diet);
  }
}

void StopListening() {
  Watch& watch = TheWatch();
  // The source goes before the end watch, since it was registered with that watch's descriptor.
  if (watch.end_source) window::RemoveWorkSource(watch.end_source);
  watch.end_source = 0;
  watch.end = {};
}

void RemoveSemaphore() {
  char path[261] = {};
  Zentor_Make_True_Filename(T(kSemaphoreFile), path);
  std::error_code ignored;
  if (*path) std::filesystem::remove(framework::HostPath(path), ignored);
}

// The planner's process ended badly or ran out of time: it leaves no result to read.
void EndFailedRun(LONG code) {
  // The box's own loop must not hear of the planner's end again.
  StopListening();
  RemoveSemaphore();
  CString text;
  KZGetFError(code, &text);
  const HWND owner = Forms().menu_window;
  EnableAllWindows(0);
  win::ShowMessageBox(owner, text, T(kErrorCaption), MB_OK);
  EnableAllWindows(1);
}

// Takes the run out of the watch before FinishPlannerRun, which may open a form, so that nothing
// called from there still sees it as watched. When failed is set, started becomes 0: no result is
// read, but windows and block are still released.
void FinishWatch(MenuDialog& menu, bool failed) {
  Watch& watch = TheWatch();
  StopListening();
  menu.KillTimer(kPlannerWatchTimer);
  watch.tenths = 0;
  PlannerRun* run = watch.run;
  watch.run = nullptr;
  if (failed) run->started = 0;
  FinishPlannerRun(run, &Forms().diet_holder);
}

}  // namespace

// The tenths grow in steps of 5, so the last digit is 5 or 0: 25 gives 2 and 5, 30 gives 3 and 0.
CString PlannerWatchText(bool analysis, int tenths) {
  CString text = analysis ? "Analysemodul" : "Optimierungsmodul";
  text += " arbeitet seit ";
  text += CString(std::to_string(tenths / 10).c_str());
  text += CString(static_cast<char>(KTGetIniDecimalChar() & 0xFF), 1);
  text += tenths % 10 != 0 ? "5 sec.." : "0 sec..";
  return text;
}

void StartAnalysis(CKDEsserHolder** diet, const FormPlace& place) { Start(diet, true, 0, place); }

void StartOptimisation(CKDEsserHolder** diet, LONG allergens, const FormPlace& place) {
  Start(diet, false, allergens ? 1 : 0, place);
}

void FinishPlannerRun(PlannerRun* run, CKDEsserHolder** diet) {
  if (!run) return;
  TheWatch().posted.erase(run);
  if (run->started) run->started = KZAufrufNachOptModul(run->block, run->analysis, diet, 0);
  if (run->started) ExportPlotData(run->block);
  const FormPlace place = PlaceOf(*run);
  EnableRunWindows(place, TRUE);
  if (run->started && g_result_form) {
    const FormSlot slot = run->analysis ? FormSlot::kAnalysis : FormSlot::kOptimisation;
    // The form gets the run by reference, and run and block are freed below, so the factory must
    // take over what it needs before it returns.
    if (CFormDlg* form = g_result_form(*run, diet)) {
      OpenForm& open = Slot(slot);
      open.form = form;
      open.window = form->GetSafeHwnd();
    }
  }
  BrunokDeleteCommonBlock(run->block);
  delete run;
}

void RefreshConsumptionPlot() {
  if (!KTGetAllowFSVariationMode()) return;
  CFormDlg* consumption = Slot(FormSlot::kConsumption).form;
  if (!consumption) return;
  PlotValues values;
  const bool current = BrunokGetActualPlotValues(&values) != nullptr;
  const bool both = values.LM1 && values.LM2;
  if (current && (values.Count2D > 0 || both)) consumption->Refresh();
  // LM1 and LM2 belong to this method once the values were fetched, and are deleted whether or not
  // the form was refreshed.
  delete values.LM1;
  delete values.LM2;
}

namespace {

// 0 without a run, a block or a process number; the semaphore alone then tells the end.
long PlannerChild(const Watch& watch) { return watch.run && watch.run->block ? watch.run->block->plannerProcess : 0; }

// True when the run is over and was finished here.
bool FinishIfEnded(MenuDialog& menu) {
  const long child = PlannerChild(TheWatch());
  // A missing semaphore means the planner is done, whatever its process is doing. WaitForChild
  // gives 0 while the child still runs, so a script that hangs on past kScriptEndMs is terminated.
  if (!ZentorTeste_Semaphor_Datei(kSemaphore)) {
    // The script removes the semaphore as its last step; its process is reaped here.
    if (child > 0 && win::WaitForChild(child, kScriptEndMs) == 0) win::TerminateChild(child);
    FinishWatch(menu, false);
    return true;
  }
  // The semaphore is still there: a planner that ended without removing it failed.
  if (child > 0 && win::WaitForChild(child, 0) != 0) {
    EndFailedRun(kPlannerEndedBadly);
    FinishWatch(menu, true);
    return true;
  }
  return false;
}

// Served in every pass of the loop; acts once the planner's process has ended.
int ServePlannerEnd() {
  Watch& watch = TheWatch();
  if (!watch.end.Ended()) return 0;
  // Stopped first, or the ended process would be served again on the next pass. If FinishIfEnded
  // finds no end, the timer goes on watching.
  StopListening();
  MenuDialog* menu = Forms().menu;
  if (!watch.run || !menu) return 1;
  FinishIfEnded(*menu);
  return 1;
}

void ListenForPlannerEnd() {
  Watch& watch = TheWatch();
  StopListening();
  const long child = PlannerChild(watch);
  if (child <= 0) return;
  watch.end = win::ChildEndWatch(child);
  if (watch.end.valid()) watch.end_source = window::AddWorkSource(watch.end.descriptor(), ServePlannerEnd);
}

}  // namespace

bool WatchPlannerRun(MenuDialog& menu, LPARAM record) {
  Watch& watch = TheWatch();
  auto* run = reinterpret_cast<PlannerRun*>(record);
  // The pointer arrives as a plain message parameter, so it is compared with the posted ones
  // before anything reads through it.
  if (!watch.posted.erase(run)) return false;
  // One run at a time; one still watched is finished without its result.
  if (watch.run) FinishWatch(menu, true);
  watch.run = run;
  watch.tenths = 0;
  menu.SetTimer(kPlannerWatchTimer, kPlannerWatchMs);
  ListenForPlannerEnd();
  return true;
}

void OnPlannerWatchTimer(MenuDialog& menu) {
  Watch& watch = TheWatch();
  if (!watch.run) {
    menu.KillTimer(kPlannerWatchTimer);
    return;
  }
  // Asked before the time is counted, so that a planner which ended just at the limit still has
  // its result read.
  if (FinishIfEnded(menu)) return;
  const long child = PlannerChild(watch);
  watch.tenths += kWatchStep;
  // A tick of 500 ms adds 5 tenths, so the limit of 3000 is reached at the 600th tick, after about
  // 300 seconds.
  if (watch.tenths >= kPlannerTimeLimit) {
    if (child > 0) win::TerminateChild(child);
    EndFailedRun(kPlannerTimeout);
    FinishWatch(menu, true);
    return;
  }
  KLMessage(PlannerWatchText(watch.run->analysis != 0, watch.tenths).c_str());
}

const PlannerRun* WatchedPlannerRun() { return TheWatch().run; }

void SetResultFormFactory(ResultFormFactory make) { g_result_form = make; }

void InstallPlannerRuns() {
  // Evaluated at each click and not at the installation, so the windows are those of that moment;
  // view and frame fall back on the parent frame.
  const auto place_of = [](CMenuDlg& menu) {
    FormPlace place;
    place.parent = menu.ParentFrame();
    place.view = menu.View() ? menu.View()->GetSafeHwnd() : place.parent;
    place.frame = menu.FrameWindow() ? menu.FrameWindow()->GetSafeHwnd() : place.parent;
    place.menu = menu.GetSafeHwnd();
    place.left = place.top = place.width = place.height = kKeepValue;
    return place;
  };
  SetMenuCommand(IDC_MENU_ANALYSIS,
                 [place_of](CMenuDlg& menu) { StartAnalysis(&Forms().diet_holder, place_of(menu)); });
  SetMenuCommand(IDC_MENU_OPTIMISATION,
                 [place_of](CMenuDlg& menu) { StartOptimisation(&Forms().diet_holder, 0, place_of(menu)); });
  SetMenuCommand(IDC_MENU_OPTIMISATION_GROUP,
                 [place_of](CMenuDlg& menu) { StartOptimisation(&Forms().diet_holder, 1, place_of(menu)); });
}
