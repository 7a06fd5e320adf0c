// The exports of the result window: modal, or modeless inside a form that drives it by keys, wheel and
// size, and the commands the form runs on it; the bitmap and the error box of the fuzzy-bar printing.

#include <memory>

#include "library/application.h"
#include "morvax/morvax.h"
#include "result/result_exports.h"
#include "result_window/result_window.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

// Lets a form show the current result modally or keep one modeless window and steer it from
// outside. The modal call builds its dialog on the stack and returns when it closes; the modeless
// window lives in one shared holder, which the remaining window calls reach through WithModeless.
// KDDAODisplayModeless must have run before those calls have an effect. Hiding keeps the window
// for the next display, while closing destroys it.
constexpr const char* kResultExport = "cMethod";

// Hands out the holder by reference, so callers can fill, replace or empty it.
std::unique_ptr<CKDDisplayAnalysisOptimizationDialog>& Modeless() {
  static std::unique_ptr<CKDDisplayAnalysisOptimizationDialog> window;
  return window;
}

// A model without columns shows one column of kind 0.
void EnsureColumn(CKDDisplayAnalysisOptimization& model) {
  // Changes the model itself, so the column stays after the window is gone.
  if (model.column_ids().empty()) model.AddColumn(0, 40, 40, 0, kCellLeft, kCellLeft, 2, 2);
}

// Runs the work on the modeless window while it stands; nothing otherwise.
template <typename Work>
void WithModeless(Work&& work) {
  win::GuardExport(kMorvaxModule, kResultExport, [&] {
    CKDDisplayAnalysisOptimizationDialog* window = Modeless().get();
    // The object can outlast its window, so the pointer alone does not prove that there is one to
    // work on.
    if (window && window->GetSafeHwnd()) work(*window);
  });
}

// A command of the modeless window, run with the window disabled.
template <typename Work>
void WithModelessDisabled(Work&& work) {
  WithModeless([&](CKDDisplayAnalysisOptimizationDialog& window) {
    window.EnableWindow(FALSE);
    work(window);
    // The work may have ended the window, so the handle is read again.
    if (window.GetSafeHwnd()) window.EnableWindow(TRUE);
  });
}

}  // namespace

LONG KDDAODisplay(HWND parent) {
  return morvax::RunModalExport(kResultExport, LONG{0}, [&]() -> LONG {
    CKDDisplayAnalysisOptimization* model = morvax::CurrentResult();
    if (!model || !parent) return 0;
    EnsureColumn(*model);
    CKDDisplayAnalysisOptimizationDialog dialog(model, CWnd::FromHandle(parent), FALSE);
    return static_cast<LONG>(dialog.DoModal());
  });
}

void KDDAODisplayModeless(HWND parent) {
  win::GuardExport(kMorvaxModule, kResultExport, [&] {
    CKDDisplayAnalysisOptimization* model = morvax::CurrentResult();
    if (!model || !parent) return;
    auto& window = Modeless();
    // A standing window is reused with the model and owner it was built with; the current result
    // and parent count only for a new one.
    if (!window || !window->GetSafeHwnd()) {
      EnsureColumn(*model);
      window = std::make_unique<CKDDisplayAnalysisOptimizationDialog>(model, CWnd::FromHandle(parent), TRUE);
    }
    // Without a handle the creation failed: the object is dropped and no handle is registered.
    if (!window->GetSafeHwnd()) {
      window.reset();
      return;
    }
    // Shown without activation, so the form that drives it keeps the keyboard.
    window->ShowWindow(SW_SHOWNOACTIVATE);
    window->Resize();
    KTSetDlgHwndForAnaOpt(window->GetSafeHwnd());
  });
}

void KDDAODisplayHideModeless() {
  WithModeless([](CKDDisplayAnalysisOptimizationDialog& window) {
    window.ShowWindow(SW_HIDE);
    window.UpdateWindow();
    // Takes back the handle that KDDAODisplayModeless registered.
    KTSetDlgHwndForAnaOpt(0);
  });
}

void KDDAODisplayCloseModeless() {
  win::GuardExport(kMorvaxModule, kResultExport, [] { Modeless().reset(); });
}

void KDDAODisplayKeyAction(LONG kind) {
  // The kind is the index: 1 gives VK_NEXT, 6 gives VK_HOME. Entry 0 only fills the place below 1.
  static constexpr UINT kKeys[] = {0, VK_NEXT, VK_PRIOR, VK_DOWN, VK_UP, VK_END, VK_HOME};
  if (kind < 1 || kind > 6) return;
  WithModeless([&](CKDDisplayAnalysisOptimizationDialog& window) {
    // A whole key press is sent, down then up; 0xC0000000 sets bits 30 and 31, which mark a key
    // that was down and is now released.
    const HWND hwnd = window.GetSafeHwnd();
    ::SendMessage(hwnd, WM_KEYDOWN, kKeys[kind], 0);
    ::SendMessage(hwnd, WM_KEYUP, kKeys[kind], 0xC0000000);
  });
}

void KDDAOMouseWheelExtern(LONG step) {
  // Only the low 16 bits count, read as signed: 120 stays 120, and 65416 becomes -120.
  WithModeless([&](CKDDisplayAnalysisOptimizationDialog& window) { window.MouseWheel(static_cast<short>(step)); });
}

void KDDAOVScrollByKey(LONG key, LONG /*repeat*/, LONG /*flags*/) {
  WithModeless([&](CKDDisplayAnalysisOptimizationDialog& window) { window.ScrollByKey(static_cast<UINT>(key)); });
}

void KDDAOSizeDAO() {
  WithModeless([](CKDDisplayAnalysisOptimizationDialog& window) { window.Resize(); });
}

void KDDAOSetDAOWindowPos() {
  WithModeless([](CKDDisplayAnalysisOptimizationDialog& window) { window.PlaceOverOwner(); });
}

void KDDAOCopyToClipboard() {
  WithModelessDisabled([](CKDDisplayAnalysisOptimizationDialog& window) { window.Copy(); });
}

void KDDAOConfigDaoCfg() {
  WithModelessDisabled([](CKDDisplayAnalysisOptimizationDialog& window) { window.ConfigureColumns(); });
}

void KDDAOConfigDaoDigits() {
  WithModelessDisabled([](CKDDisplayAnalysisOptimizationDialog& window) { window.ConfigureDigits(); });
}

LONG KDDAOPrintList(LONG /*flag*/) {
  // Stays 0 when no modeless window stands, the same answer as for a finished print.
  LONG result = 0;
  WithModelessDisabled([&](CKDDisplayAnalysisOptimizationDialog& window) { result = window.PrintAndReport(); });
  return result;
}

void KDDAOPreviewConfig() {
  // ReloadColumns only calls Resize, so this has the same effect as KDDAOSizeDAO.
  WithModeless([](CKDDisplayAnalysisOptimizationDialog& window) { window.ReloadColumns(); });
}

void KDDAOPreparePreviewDigits() {
  WithModeless([](CKDDisplayAnalysisOptimizationDialog& window) { window.ReloadDigits(); });
}

void KDDAOEnableWindow(LONG enable) {
  // Commands run through WithModelessDisabled end by enabling the window, so a disabled state set
  // here lasts only until the next one.
  WithModeless([&](CKDDisplayAnalysisOptimizationDialog& window) { window.EnableWindow(enable ? TRUE : FALSE); });
}

LONG KDDAOWriteBitmap(const char* path) {
  // Draws from the current result, so no window needs to be open.
  return win::GuardExport(kMorvaxModule, kResultExport, LONG{0},
                          [&]() -> LONG { return KDDAOWriteBitmap0(morvax::CurrentResult(), path); });
}

namespace {

CString FuzzyBeamErrorText(LONG code) {
  switch (code) {
    case 0:
    case 2:
      return CString();
    case 10:
      return T(19409010);
    case 92:
      return T(19409002);
    case 101:
      return T(19409101);
    case 102:
      return T(19409102);
    default: {
      CString text;
      // The code follows the general text directly, so 57 shows as that text ending in 57.
      text.Format("%s%ld", T(19409999), static_cast<long>(code));
      return text;
    }
  }
}

}  // namespace

void KDDAOErrorShow(LONG code) {
  win::GuardExport(kMorvaxModule, kResultExport, [&] {
    const CString text = FuzzyBeamErrorText(code);
    // Codes 0 and 2 give an empty text and therefore no box.
    if (!text.IsEmpty()) win::ShowMessageBox(0, text, "Ausgabe der Fuzzy-Balken", MB_OK | MB_ICONSTOP);
  });
}

namespace morvax {

// Emptying an empty holder does nothing, so this may run when no window was opened or after
// KDDAODisplayCloseModeless.
void CloseModelessResult() { Modeless().reset(); }

}  // namespace morvax
