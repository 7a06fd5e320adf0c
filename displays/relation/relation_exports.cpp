// The relation window's exports: the modeless panel over the analysis and optimisation forms, the modal
// energy view of the nutrient display and the allergy dialog, and the test display. The library keeps one
// pointer to each window; a panel lives until it is closed, a modal window for its modal loop.

#include "relation/relation_exports.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "brunok/exports.h"
#include "brunok/recipes.h"
#include "frame/export_frame.h"
#include "frame/library.h"
#include "frame/partner.h"
#include "pelgra/pelgra.h"
#include "relation/rela_dlg.h"
#include "tamsil/tamsil.h"

namespace {

// The opening exports return this for a new panel, for one already open, and for a modal call made
// while another modal window runs.
constexpr LONG kShown = 3;

// The modeless pointer owns its object, which is deleted in ShowPanel or CloseRelationRecipeEdit.
// The modal pointer is only borrowed from the ModalWindow on the stack and must not be deleted
// through this struct.
struct RelationWindows {
  CKDRelaDlg2* modeless = nullptr;
  CKDRelaDlg2* modal = nullptr;
};
RelationWindows& Windows() {
  // Created on the first call, so it does not depend on the order in which the library's global
  // objects are set up.
  static RelationWindows windows;
  return windows;
}

CWnd* Window(HWND handle) { return handle ? CWnd::FromHandle(handle) : nullptr; }

RecipeToWordWriter& Writer() {
  // Null until SetRecipeToWordWriter is called, so it is tested before each use.
  static RecipeToWordWriter writer = nullptr;
  return writer;
}

constexpr std::size_t kPathSize = 260;
constexpr LONG kWinVersionSetting = 10015;

// A key's name as a file name: letters, digits, blanks, "_" and "-"; no folder, no second extension.
bool KeepInName(unsigned char c) {
  // The upper range covers the accented letters of the Western code page, without the
  // multiplication sign 0xD7 and the division sign 0xF7. The argument is unsigned because isalnum
  // is undefined for negative values, which a plain char such as an umlaut can give.
  return std::isalnum(c) || c == ' ' || c == '_' || c == '-' || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// Runs the operation on the panel when there is one.
template <typename Operation>
void OnPanel(const char* name, Operation&& operation) {
  RunExport(name, kUntraced, [&] {
    // A panel object can outlive its window, so the handle is tested as well; without a window the
    // operation is not run.
    if (CKDRelaDlg2* window = Windows().modeless; window && window->m_hWnd) operation(*window);
  });
}

// Steps the caller's key (when a move is given), then shows its recipe in the panel.
LONG ShowRecipeOf(const char* name, CFK* recipe, LONG (*move)(CFK*)) {
  // A missing key gives 1 without moving or showing anything.
  if (!recipe) return 1;
  return RunExport(name, kUntraced, LONG{1}, [&]() -> LONG {
    // The move changes the caller's own key, and does so even when no panel exists. Only the low
    // 16 bits of its result are returned, and the panel shows the key whatever that result is.
    const LONG result = move ? move(recipe) & 0xFFFF : 1;
    if (CKDRelaDlg2* window = Windows().modeless; window && window->m_hWnd) {
      // The key has to be set first, since ShowRecipe takes no argument and works on what the
      // panel holds.
      window->SetRecipeKey(*recipe);
      window->ShowRecipe();
    }
    return result;
  });
}

// Keeps at most one panel for all forms. A panel without a window is deleted first, a living one
// is shown again, and only when neither remains is a new one built from parent, key and mode. For
// a living panel these three arguments have no effect.
LONG ShowPanel(const char* name, HWND parent, const CFK* key, int mode) {
  return RunExport(name, kTraced, kShown, [&]() -> LONG {
    RelationWindows& windows = Windows();
    // A panel whose window went (its own Cancel) is made anew.
    if (windows.modeless && !windows.modeless->m_hWnd) {
      delete windows.modeless;
      windows.modeless = nullptr;
    }
    if (windows.modeless) {
      // The panel keeps what it shows: another mode or food needs CloseRelationRecipeEdit first.
      windows.modeless->ShowWindow(SW_SHOW);
      // Showing the panel again hands the activation back to the parent, as it does for a new one.
      windows.modeless->ActivateParent();
      // HideRelationRecipeEdit sets this handle to 0, so it has to be registered again when the
      // panel returns.
      KTSetADlgHwnd(windows.modeless->m_hWnd);
      return kShown;
    }
    // The pointer in Windows() owns this object from here on, and each later export finds the
    // panel through it.
    windows.modeless = new CKDRelaDlg2(Window(parent), mode, key, 0, nullptr, 0, nullptr);
    windows.modeless->ActivateParent();
    return kShown;
  });
}

// The modal window's pointer is cleared and its object freed on every way out of the loop.
class ModalWindow {
 public:
  explicit ModalWindow(std::unique_ptr<CKDRelaDlg2> window) : window_(std::move(window)) {
    // Set before Run starts the loop, so that calls arriving while it runs, such as
    // KDRelSetPartner or KDRelPrintForNutDlg, find the window.
    Windows().modal = window_.get();
  }
  // The body runs before window_ is destroyed, so no export can reach the window while its object
  // is being torn down.
  ~ModalWindow() { Windows().modal = nullptr; }
  // A second object would clear the shared pointer while the first window was still running.
  ModalWindow(const ModalWindow&) = delete;
  ModalWindow& operator=(const ModalWindow&) = delete;
  // Only the low 16 bits of the dialog's result reach the caller.
  LONG Run() { return static_cast<LONG>(window_->DoModal()) & 0xFFFF; }

 private:
  std::unique_ptr<CKDRelaDlg2> window_;
};

}  // namespace

CKDRelaDlg2* ModelessRelationWindow() { return Windows().modeless; }
CKDRelaDlg2* ModalRelationWindow() { return Windows().modal; }

// The database library's recipe document: the last argument is the window that measures its texts, the
// one before it no plan entry.
static void RecipeToWordOfDatabase(HWND parent, const CFK* recipe, LONG number, LONG picture, LONG per_amount,
                                   LONG style, LONG first, LONG one, LONG unit, LONG /*zero*/, LONG last) {
  KLRecipeToWordFK(parent, recipe, number, picture, per_amount, style, first, one, unit, nullptr,
                   static_cast<HWND>(last));
}

// Connects the other windows to this one through function pointers. It has to run before a recipe
// document is asked for, because the writer is null until then.
void InstallRelationWindow() {
  SetRelationDisplayOpener(&ShowRelationNutDisplayCEx);
  SetPartnerRegistration(KD_PARTNER_ENERGY, &KDRelSetPartner);
  SetRecipeToWordWriter(&RecipeToWordOfDatabase);
}

PELGRA_API LONG ShowRelationAnalysis(HWND parent, const CFK* key) {
  return ShowPanel("ShowRelationAnalysis", parent, key, kRelationAnalysis);
}

PELGRA_API LONG ShowRelationOptimization(HWND parent, const CFK* key) {
  return ShowPanel("ShowRelationOptimization", parent, key, kRelationOptimization);
}

// The full form of the modal energy view; the two shorter exports below end here. Its two unnamed
// arguments are ignored. The call returns when the user closes the window.
PELGRA_API LONG ShowRelationNutDisplayCEx(HWND parent, const CFK* key, LONG serving, HWND partner, LONG partner_kind,
                                          HWND hide, LONG, LONG, double amount, LONG item_index, const char* title) {
  return RunExport("ShowRelationNutDisplayCEx", kTraced, kShown, [&]() -> LONG {
    // Only one modal window is kept at a time. A nested call returns at once, so the pointer of
    // the running window is not overwritten.
    if (Windows().modal) return kShown;
    ModalWindow window(std::make_unique<CKDRelaDlg2>(Window(parent), kRelationNutrient, key, serving, Window(partner),
                                                     partner_kind, Window(hide), amount, item_index, title));
    return window.Run();
  });
}

PELGRA_API LONG ShowRelationNutDisplay(HWND parent, const CFK* key, LONG serving) {
  return RunExport("ShowRelationNutDisplay", kTraced, kShown, [&]() -> LONG {
    // No partner, no window to hide, amount 0.0, item index -1 and no title stand for the
    // arguments this shorter form does not have.
    return ShowRelationNutDisplayCEx(parent, key, serving, 0, 0, 0, 0, 0, 0.0, -1, nullptr);
  });
}

PELGRA_API LONG ShowRelationNutDisplayEx(HWND parent, const CFK* key, LONG serving, HWND partner, LONG partner_kind,
                                         HWND hide, LONG word1, LONG word2, LONG item_index) {
  // The two words end in the ignored arguments of the longer form, and the amount is fixed at 0.0.
  return ShowRelationNutDisplayCEx(parent, key, serving, partner, partner_kind, hide, word1, word2, 0.0, item_index,
                                   nullptr);
}

PELGRA_API LONG ShowRelation(HWND parent) {
  return RunExport("ShowRelation", kTraced, kShown, [&]() -> LONG {
    // This window lives on the stack and is not entered in Windows(), so the exports that look for
    // the modal window do not reach it.
    CKDRelaDlg2 window(Window(parent), kRelationTest, nullptr, 0, nullptr, 0, nullptr, 0.0, -1, nullptr);
    return static_cast<LONG>(window.DoModal()) & 0xFFFF;
  });
}

PELGRA_API void ShowRelationUpdateText() {
  RunExport("ShowRelationUpdateText", kUntraced, [] {
    if (CKDRelaDlg2* window = Windows().modeless) window->UpdateTexts();
  });
}

PELGRA_API void KDRELEnableWindow(LONG enable) {
  RunExport("KDRELEnableWindow", kTracedBeginOnly, [&] {
    // Only the low 16 bits count: 1 enables the panel, while 0 and 65536 both disable it.
    if (CKDRelaDlg2* window = Windows().modeless) window->EnableWindow((enable & 0xFFFF) != 0);
  });
}

PELGRA_API HWND GetRelationRecipeEditHwnd(HWND fallback) {
  return RunExport("GetRelationRecipeEditHwnd", kUntraced, fallback, [&]() -> HWND {
    const CKDRelaDlg2* window = Windows().modeless;
    // The caller's handle comes back unchanged when there is no panel or its window has gone.
    return window && window->m_hWnd ? window->m_hWnd : fallback;
  });
}

// The panel is hidden but kept, so the next ShowPanel brings it back with its old mode and
// contents. CloseRelationRecipeEdit is what really ends it.
PELGRA_API LONG HideRelationRecipeEdit() {
  return RunExport("HideRelationRecipeEdit", kUntraced, LONG{0}, []() -> LONG {
    if (CKDRelaDlg2* window = Windows().modeless) {
      window->ShowWindow(SW_HIDE);
      KTSetADlgHwnd(0);
    }
    return 0;
  });
}

PELGRA_API LONG CloseRelationRecipeEdit() {
  return RunExport("CloseRelationRecipeEdit", kUntraced, LONG{0}, []() -> LONG {
    // Ownership moves to the local pointer and the shared one is cleared before the object is
    // deleted at the return, so code run by the destructor finds no panel. Without a panel the
    // call does nothing.
    std::unique_ptr<CKDRelaDlg2> window(Windows().modeless);
    Windows().modeless = nullptr;
    return 0;
  });
}

PELGRA_API LONG KDRelHideRelationRecipeEdit() { return HideRelationRecipeEdit(); }
PELGRA_API LONG KDRelCloseRelationRecipeEdit() { return CloseRelationRecipeEdit(); }

PELGRA_API void KDRelPositionControls() {
  RunExport("KDRelPositionControls", kUntraced, [] {
    if (CKDRelaDlg2* window = Windows().modeless) window->Reposition();
  });
}

PELGRA_API void KDRelMoveWindow(LONG size_margin) {
  RunExport("KDRelMoveWindow", kUntraced, [&] {
    CKDRelaDlg2* window = Windows().modeless;
    if (!window) return;
    window->SetSizeMargin(size_margin);
    window->Reposition();
  });
}

PELGRA_API LONG KDIsRelationRecipeDlgPer100g() {
  const CKDRelaDlg2* window = Windows().modeless;
  // A 0 can also mean that there is no panel; the caller cannot tell the two apart.
  return window ? window->per_100g() : 0;
}

PELGRA_API LONG KDIsRelationNutDisplayPer100g() {
  const CKDRelaDlg2* window = Windows().modal;
  return window ? window->per_100g() : 0;
}

PELGRA_API void KDRelSetPartner(HWND partner) {
  RunExport("KDRelSetPartner", kTraced, [&] {
    // Reaches the modal window only. The panel gets no partner through this call.
    if (CKDRelaDlg2* window = Windows().modal) window->SetPartner(Window(partner));
  });
}

void SetRecipeToWordWriter(RecipeToWordWriter writer) { Writer() = writer; }

PELGRA_API LONG KDRelShowRelationRecipeEdit2(HWND parent, const CFK* recipe) {
  return ShowPanel("KDRelShowRelationRecipeEdit2", parent, recipe, kRelationRecipe);
}

PELGRA_API void RecipeEditRealizePalette() {
  OnPanel("RecipeEditRealizePalette", [](CKDRelaDlg2& w) { w.RealizePalette(); });
}
PELGRA_API void RecipeEditCopyPicture() {
  OnPanel("RecipeEditCopyPicture", [](CKDRelaDlg2& w) { w.CopyPicture(); });
}
PELGRA_API void RecipeEditPastePicture() {
  OnPanel("RecipeEditPastePicture", [](CKDRelaDlg2& w) { w.PastePicture(); });
}
PELGRA_API void RecipeEditDeletePicture() {
  OnPanel("RecipeEditDeletePicture", [](CKDRelaDlg2& w) { w.DeletePicture(); });
}
PELGRA_API void RecipeEditPictureFromdisk() {
  OnPanel("RecipeEditPictureFromdisk", [](CKDRelaDlg2& w) { w.PictureFromDisk(); });
}
PELGRA_API void RecipeEditReReadData() {
  OnPanel("RecipeEditReReadData", [](CKDRelaDlg2& w) { w.ReReadData(); });
}
PELGRA_API void RecipeEditPerPortion() {
  OnPanel("RecipeEditPerPortion", [](CKDRelaDlg2& w) { w.ShowPerPortion(FALSE); });
}
PELGRA_API void RecipeEditPer100g() {
  OnPanel("RecipeEditPer100g", [](CKDRelaDlg2& w) { w.ShowPer100g(FALSE); });
}
PELGRA_API void RecipeEditAnaOptCopy() {
  // The result is dropped, so the caller does not learn whether the clipboard took the picture.
  OnPanel("RecipeEditAnaOptCopy", [](CKDRelaDlg2& w) { w.CopyEnergyPicture(); });
}

PELGRA_API LONG RecipeEditActualRecipe2(CFK* recipe) {
  return ShowRecipeOf("RecipeEditActualRecipe2", recipe, nullptr);
}
PELGRA_API LONG RecipeEditNextRecipe2(CFK* recipe) {
  return ShowRecipeOf("RecipeEditNextRecipe2", recipe, KLGetNextRecipe);
}
PELGRA_API LONG RecipeEditPrevRecipe2(CFK* recipe) {
  return ShowRecipeOf("RecipeEditPrevRecipe2", recipe, KLGetPrevRecipe);
}

PELGRA_API void KDRelPrintForNutDlg(HDC dc) {
  RunExport("KDRelPrintForNutDlg", kTraced, [&] {
    // The page belongs to the calling window's job: the null title leaves the heading out, and no
    // page is started or ended here.
    if (CKDRelaDlg2* window = Windows().modal) window->PrintRelation(dc, nullptr);
  });
}

PELGRA_API LONG KDRelPrintRelationPanel() {
  return RunExport("KDRelPrintRelationPanel", kTraced, LONG{0}, []() -> LONG {
    CKDRelaDlg2* window = Windows().modeless;
    // Returns 0 without a panel, otherwise the code of MyPrint: 1, -6 or -7.
    return window && window->m_hWnd ? window->MyPrint(window) : 0;
  });
}

PELGRA_API LONG KDRWinVersion() { return KTGetIniIntegerSimple(kWinVersionSetting); }

// Builds the WORD folder, an "R", the filtered key text and ".BMP". The buffer behind path must
// hold 260 bytes, since no size is passed. The result is 0 in every case, and a null key text
// gives just "R.BMP".
PELGRA_API LONG MakeRecipeBitmapPath(char* path, const char* key_text) {
  if (!path) return 0;
  char folder[kPathSize] = {};
  KTGetAliasPath("WORD", folder);
  std::string name;
  // Characters that do not fit a file name are left out, not replaced, so "12/A" and "12A" both
  // give "R12A.BMP".
  for (const char* c = key_text; c && *c; ++c)
    if (KeepInName(static_cast<unsigned char>(*c))) name += *c;
  // The folder text is read up to 259 characters at most, so a buffer filled to its end is not
  // overrun.
  std::string result = std::string(folder, strnlen(folder, kPathSize - 1)) + "R" + name;
  // The extension stays when the buffer cuts the name.
  if (result.size() + 4 > kPathSize - 1) result.resize(kPathSize - 1 > 4 ? kPathSize - 5 : 0);
  result += ".BMP";
  std::memcpy(path, result.c_str(), result.size() + 1);
  return 0;
}

// Makes the panel's picture file first and then calls the writer, so the file exists when the
// document names it. Without a panel the picture flag is passed on as it came.
PELGRA_API void RecipeEditRecipeToWord2(const CFK* recipe, LONG number, LONG picture, HWND parent, LONG unit,
                                        LONG last) {
  if (!recipe) return;
  RunExport("RecipeEditRecipeToWord2", kUntraced, [&] {
    CKDRelaDlg2* window = Windows().modeless;
    // A panel whose window has gone cannot be drawn, so it is treated as no panel.
    if (window && !window->m_hWnd) window = nullptr;
    // Without a panel the document is written as amount based.
    const LONG per_amount = window ? window->amount_based() : 1;
    if (window) {
      const LONG word = KTGetWordVersion();
      if (word < 3) {
        // Below word version 3 the document gets no picture and no file is made.
        picture = 0;
      } else if (picture) {
        // Up to version 6 the file is named by the number, so 42 gives "R42.BMP"; later versions
        // use the key's display text.
        const CString name = word <= 6 ? CString(std::to_string(number)) : window->key().GetDisplayText();
        char path[kPathSize] = {};
        MakeRecipeBitmapPath(path, name.c_str());
        // A picture that could not be written is not named in the document.
        if (!window->MakeBitmapFile(path)) picture = 0;
      }
    }
    // The document is written even when the picture failed, with the flag then at 0. A null writer
    // means no document at all.
    if (Writer()) Writer()(parent, recipe, number, picture, per_amount, 65395, -1, 1, unit, 0, last);
  });
}
