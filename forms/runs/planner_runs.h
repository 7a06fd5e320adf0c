#pragma once
// The analysis and optimisation runs from the menu: the start, which keeps the shell's windows disabled
// while the planner works in its own process; the menu's watch of that process; and the finish, which
// reads the result and opens the result form.

#include "framework/types.h"
#include "registry/open_forms.h"

struct CommonBlock;
class CFormDlg;
class CKDEsserHolder;
class MenuDialog;

// One run from its start until FinishPlannerRun frees it; the menu owns it while it watches.
struct PlannerRun {
  HWND parent = 0;
  HWND view = 0;
  HWND menu = 0;
  HWND frame = 0;
  LONG left = 0, top = 0, width = 0, height = 0;
  CommonBlock* block = nullptr;  // owned
  LONG analysis = 1;             // 1 analysis, 0 optimisation
  // 1 once the planner was started; after the run whether its result was read.
  LONG started = 0;
};

// The diet context is the menu's eater-profile holder, handed to the planner library unchanged.
void StartAnalysis(CKDEsserHolder** diet, const FormPlace& place);
void StartOptimisation(CKDEsserHolder** diet, LONG allergens, const FormPlace& place);
// Reads the result (when the planner was started), enables the windows, opens the result form when the
// result was read, and frees the run.
void FinishPlannerRun(PlannerRun* run, CKDEsserHolder** diet);
// The consumption form shows the plot values of the foodstuff variation mode anew.
void RefreshConsumptionPlot();

// The menu's watch: code 99 hands it the run; timer 99 counts the seconds and keeps the time limit, and the
// planner's end, heard through the event loop, finishes the run at once (the timer finds it too).
inline constexpr UINT_PTR kPlannerWatchTimer = 99;
inline constexpr UINT kPlannerWatchMs = 500;
// Tenths of a second after which a planner still working is ended.
inline constexpr int kPlannerTimeLimit = 3000;
// False when the record is none this process posted (nothing is taken then).
bool WatchPlannerRun(MenuDialog& menu, LPARAM record);
void OnPlannerWatchTimer(MenuDialog& menu);
// The run the menu watches, null without one.
const PlannerRun* WatchedPlannerRun();
// The watch's text after the given tenths of a second ("Analysemodul arbeitet seit 2,5 sec..").
CString PlannerWatchText(bool analysis, int tenths);

// The result form of a finished run, installed by the form's own code; without one no form opens.
using ResultFormFactory = CFormDlg* (*)(const PlannerRun& run, CKDEsserHolder** diet);
void SetResultFormFactory(ResultFormFactory make);

// The menu's buttons "Analyse" (1239), "Optimierung" (1240) and "Optimierung mit Allergien" (1249).
void InstallPlannerRuns();
