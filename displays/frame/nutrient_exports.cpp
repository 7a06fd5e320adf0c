// The exports that open the nutrient display for one key, several keys or a client, and the small ones
// around it: the amount basis between windows, the open display's window and partner, the existence tests
// and the diagnostic box.

#include <cstdio>
#include <vector>

#include "brunok/own_foods.h"
#include "brunok/plans.h"
#include "brunok/recipes.h"
#include "frame/display_item.h"
#include "frame/export_frame.h"
#include "frame/item_lists.h"
#include "frame/library.h"
#include "gui/wnd.h"
#include "nutrients/nut_dlg.h"
#include "pelgra/pelgra.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// The start setting: 2 asks for the relation window, 3 for the alternative view and 6 for the
// ingredient view; other values give the own values view.
constexpr LONG kStartSetting = 10031;

// The window object of a handle for the time of a call: the handle's own object, or one that only carries
// the handle and leaves the window alone when it goes.
class WindowOfHandle {
 public:
  explicit WindowOfHandle(HWND handle) : object_(CWnd::FromHandle(handle)) {
    if (!object_ && handle) {
      stand_in_.m_hWnd = handle;
      object_ = &stand_in_;
    }
  }
  // Runs before the member stand_in_ is destroyed, so the CWnd destructor finds no handle and does
  // not touch a window that belongs to someone else.
  ~WindowOfHandle() { stand_in_.m_hWnd = 0; }
  WindowOfHandle(const WindowOfHandle&) = delete;
  WindowOfHandle& operator=(const WindowOfHandle&) = delete;
  CWnd* get() const { return object_; }

 private:
  CWnd stand_in_;
  CWnd* object_;
};

// What a display needs to open. The key is only borrowed and must outlive the call of
// OpenDisplayWindow; the defaults describe a display without partner, window to hide or title.
struct Opening {
  HWND parent = 0;
  const CFK* key = nullptr;
  LONG serving = 0;
  HWND partner = 0;
  LONG partner_kind = 0;
  HWND hide = 0;
  LONG view = kOwnValuesView;
  LONG start_index = -1;
  CString title;
};

// The display for the current list. One already open is reported, and stays open beneath the new one.
void OpenDisplayWindow(const Opening& opening, const char* already_open) {
  if (OpenDisplay()) win::ShowMessageBox(opening.parent, already_open, kPelgraModule, MB_OK);
  // Declared before the dialog and therefore destroyed after it: the dialog may use these window
  // objects until its own end.
  const WindowOfHandle parent(opening.parent), partner(opening.partner), hide(opening.hide);
  CKDNutDlg dialog(parent.get(), opening.key, opening.serving, partner.get(), opening.partner_kind, hide.get(),
                   opening.view, opening.start_index, opening.title.c_str());
  std::vector<CKDNutDlg*>& open = Statics().open_displays;
  open.push_back(&dialog);
  // Takes the dialog off the stack even when DoModal throws. Being declared after the dialog, it
  // runs first, so open_displays never keeps a pointer to a destroyed dialog. Displays opened from
  // within DoModal have already removed their own entries by then, so pop_back hits this one.
  struct Closed {
    std::vector<CKDNutDlg*>& open;
    ~Closed() { open.pop_back(); }
  } closed{open};
  dialog.DoModal();
}

LONG StartSetting() { return KTGetIniIntegerSimple(kStartSetting); }
// A start value of 2 also ends in the own values view when no relation opener is installed.
LONG ViewOfStart(LONG start) { return start == 3 ? kAlternativeView : start == 6 ? kIngredientView : kOwnValuesView; }
// The relation window starts only where its window is there to open.
bool StartsWithRelation(LONG start) { return start == 2 && Statics().relation_opener; }

// Calls the opener without a test, so callers must have checked StartsWithRelation first. No
// partner or window to hide is passed, and the index is -1.
void OpenRelation(HWND parent, const CFK& key, LONG serving, double consumed, const char* title) {
  Statics().relation_opener(parent, &key, serving, 0, 0, 0, 0, 0, consumed, -1, title);
}

// Replaces the whole current list by this one item. The key must not lie inside an item of that
// list, because the reset frees those items before Load reads it.
void LoadFirstItem(const CFK& key, LONG serving, LONG option, CString* title, double consumed) {
  ResetItemList();
  ItemAt(0)->Load(key, serving, option, title, consumed);
}

// Opens a key on a fresh list, in the relation window or the nutrient display as the start setting
// says. The relation path picks the list from the key's type; the display path switches only for a
// client and otherwise stays on the current list. A client's display ignores the view in the
// setting.
void OpenFresh(HWND parent, const CFK& key, LONG serving, LONG option, double consumed, const char* title,
               bool client) {
  const LONG start = StartSetting();
  // A copy that Load can fill: when the caller gives no title, the generated one reaches the
  // window through it.
  CString shown_title = title ? title : "";
  if (StartsWithRelation(start)) {
    SelectListForKey(key);
    LoadFirstItem(key, serving, option, &shown_title, consumed);
    OpenRelation(parent, key, serving, consumed, shown_title.c_str());
  } else {
    if (client) SelectClientList();
    LoadFirstItem(key, serving, option, &shown_title, consumed);
    Opening opening;
    opening.parent = parent;
    opening.key = &key;
    opening.serving = serving;
    opening.view = client ? kOwnValuesView : ViewOfStart(start);
    opening.title = shown_title;
    OpenDisplayWindow(opening, "Fehler in Pelgra 2");
  }
  // The amounts set by KDSetSizeMode or KDSetSizeMode2 serve this one opening; the next starts
  // from the defaults.
  ResetSizeMode();
}

// A refused key opens nothing. A key already listed is not loaded again, but the display still
// opens for it.
void AddAndOpenDisplayWindow(HWND parent, const CFK& key, LONG serving, LONG option, double consumed, LONG view) {
  if (!AddItemToList(key, serving, option, consumed)) return;
  Opening opening;
  opening.parent = parent;
  opening.key = &key;
  opening.serving = serving;
  opening.view = view;
  OpenDisplayWindow(opening, "Fehler in Pelgra 3");
}

// Like OpenFresh, but the list keeps its items and the key joins them.
void OpenAdding(HWND parent, const CFK& key, LONG serving, LONG option, double consumed, bool client) {
  const LONG start = StartSetting();
  if (client) SelectClientList();
  if (StartsWithRelation(start)) {
    SelectListForKey(key);
    // The result is not looked at: the relation window opens even for a key the list refuses.
    AddItemToList(key, serving, option, consumed);
    OpenRelation(parent, key, serving, consumed, nullptr);
  } else {
    AddAndOpenDisplayWindow(parent, key, serving, option, consumed, client ? kOwnValuesView : ViewOfStart(start));
  }
  ResetSizeMode();
}

// The serving is stored in the pointer value itself, not behind it. Without an array it is 0.
LONG ServingAt(const CPointerArray* servings, int i) {
  return servings ? static_cast<LONG>(reinterpret_cast<INT_PTR>(servings->GetAt(i))) : 0;
}

// Unlike the servings, the elements here point to doubles; a missing array or a null element
// counts as 0 grams. Both arrays run parallel to the keys.
double AmountAt(const CPointerArray* amounts, int i) {
  const auto* amount = amounts ? static_cast<const double*>(amounts->GetAt(i)) : nullptr;
  return amount ? *amount : 0.0;
}

// The last key is the one the display opens for; with more than one key every key joins the list once,
// after a fresh list of the last key unless the list is kept.
void OpenSeveral(HWND parent, const CPointerArray* keys, const CPointerArray* servings, LONG option, LONG keep_list,
                 const CPointerArray* amounts) {
  if (!keys || keys->GetCount() == 0) return;
  const int n = keys->GetCount();
  const auto* last = static_cast<const CFK*>(keys->GetAt(n - 1));
  const LONG start = StartSetting();
  if (n > 1) {
    // Example with accepted keys A, B, C and keep_list 0: C becomes item 0, the loop finds C
    // already there and appends B and then A, giving C, B, A. With keep_list set, the same order
    // follows the items already present. The position n - 1 also selects the serving and amount of
    // the last key.
    if (!keep_list && last) LoadFirstItem(*last, ServingAt(servings, n - 1), option, nullptr, AmountAt(amounts, n - 1));
    for (int i = n - 1; i >= 0; --i)
      if (const auto* key = static_cast<const CFK*>(keys->GetAt(i)))
        AddItemToList(*key, ServingAt(servings, i), option, AmountAt(amounts, i));
  }
  // A null last key opens no window, though the other keys have joined the list by now.
  if (last) {
    if (StartsWithRelation(start)) {
      SelectListForKey(*last);
      OpenRelation(parent, *last, ServingAt(servings, n - 1), AmountAt(amounts, n - 1), nullptr);
    } else {
      // With several keys the last one is normally listed already and this only opens the display;
      // a single key is added here, behind whatever the current list holds, whatever keep_list
      // says.
      AddAndOpenDisplayWindow(parent, *last, ServingAt(servings, n - 1), option, AmountAt(amounts, n - 1),
                              ViewOfStart(start));
    }
  }
  ResetSizeMode();
}

// Opens the display with the caller's partner, window to hide, view and start index; the start
// setting plays no part.
void OpenPartnerAware(HWND parent, const CFK& key, LONG serving, LONG option, HWND partner, LONG partner_kind,
                      HWND hide, LONG view, double consumed, LONG start_index, LONG add, const char* title) {
  Opening opening;
  opening.title = title ? title : "";
  // Only a fresh load can generate a title; when adding, an empty title is passed on empty. The
  // display opens even if the key was refused.
  if (add)
    AddItemToList(key, serving, option, consumed);
  else
    LoadFirstItem(key, serving, option, &opening.title, consumed);
  opening.parent = parent;
  opening.key = &key;
  opening.serving = serving;
  opening.partner = partner;
  opening.partner_kind = partner_kind;
  opening.hide = hide;
  opening.view = view;
  opening.start_index = start_index;
  OpenDisplayWindow(opening, "Fehler in Pelgra 1");
  ResetSizeMode();
}

// Qualifies for the XY test: a recipe, or a food of the table whose kind marks a composite.
bool HasIngredientKind(const CFK& key) {
  // The kind is the character at index 8 of the key's text. Kind '0' counts for type b but not for
  // type B, and type R qualifies with any kind.
  const char type = key.GetTypeChar(), kind = key.m_text[8];
  return (type == 'b' && (kind == '0' || kind == 'X' || kind == 'Y')) ||
         (type == 'B' && (kind == 'X' || kind == 'Y')) || type == 'R';
}

// The items of the current list in order, or, when it holds none, the key itself.
template <typename Qualifies, typename Test>
LONG AnyListedKey(const CFK* key, Qualifies qualifies, Test test) {
  const CPointerArray& items = CurrentItems();
  // A list with items decides alone, even if it holds just an empty item: the key is then ignored
  // and the answer may be 0. The test runs only on keys that qualify, as && stops before it
  // otherwise.
  if (items.GetCount() > 0) {
    for (int i = 0; i < items.GetCount(); ++i) {
      const auto* item = static_cast<const CKDNutItem*>(items.GetAt(i));
      if (item && item->m_amount && qualifies(item->m_amount->m_key) && test(item->m_amount->m_key)) return 1;
    }
    return 0;
  }
  return key && qualifies(*key) && test(*key) ? 1 : 0;
}

}  // namespace

PELGRA_API void KDNutrientDisplay(HWND parent, const CFK* key, LONG serving, LONG read_option, LONG, LONG) {
  RunExport("KDNutrientDisplay", kTraced, [&] {
    // The consumed amount is 0 and the title null, so Load generates the title. A null key does
    // nothing beyond the trace lines.
    if (key) OpenFresh(parent, *key, serving, read_option, 0.0, nullptr, false);
  });
}

PELGRA_API void KDNutrientDisplayC(HWND parent, const CFK* key, LONG serving, LONG read_option, LONG, LONG,
                                   double consumed, const char* title) {
  RunExport("KDNutrientDisplayC", kTraced, [&] {
    if (key) OpenFresh(parent, *key, serving, read_option, consumed, title, false);
  });
}

PELGRA_API void KDNutrientDisplayAdd(HWND parent, const CFK* key, LONG serving, LONG read_option) {
  RunExport("KDNutrientDisplayAdd", kTraced, [&] {
    if (key) OpenAdding(parent, *key, serving, read_option, 0.0, false);
  });
}

PELGRA_API void KDNutrientDisplayCAdd(HWND parent, const CFK* key, LONG serving, LONG read_option, double consumed) {
  RunExport("KDNutrientDisplayCAdd", kTraced, [&] {
    if (key) OpenAdding(parent, *key, serving, read_option, consumed, false);
  });
}

PELGRA_API void KDNutrientDisplayMultiAdd(HWND parent, CPointerArray* keys, CPointerArray* servings, LONG read_option,
                                          LONG keep_list) {
  RunExport("KDNutrientDisplayMultiAdd", kTraced,
            [&] { OpenSeveral(parent, keys, servings, read_option, keep_list, nullptr); });
}

PELGRA_API void KDNutrientDisplayCMultiAdd(HWND parent, CPointerArray* keys, CPointerArray* servings, LONG read_option,
                                           LONG keep_list, CPointerArray* amounts) {
  RunExport("KDNutrientDisplayCMultiAdd", kTraced,
            [&] { OpenSeveral(parent, keys, servings, read_option, keep_list, amounts); });
}

PELGRA_API void KDNutrientDisplayClient(HWND parent, const CFK* key, LONG serving, LONG read_option,
                                        const char* title) {
  RunExport("KDNutrientDisplayClient", kTraced, [&] {
    if (!key) return;
    // Follows the null test, so the shell's windows are not touched when there is nothing to open.
    // They are enabled again when the work returns or throws, before the ":end" trace is written.
    const ShellWindowsDisabled disabled;
    OpenFresh(parent, *key, serving, read_option, 0.0, title, true);
  });
}

PELGRA_API void KDNutrientDisplayClientAdd(HWND parent, const CFK* key, LONG serving, LONG read_option) {
  RunExport("KDNutrientDisplayClientAdd", kTraced, [&] {
    if (!key) return;
    const ShellWindowsDisabled disabled;
    OpenAdding(parent, *key, serving, read_option, 0.0, true);
  });
}

PELGRA_API void KDAllergiePlanDisplayClient(HWND parent, const CFK* client, HWND main_window, HWND third,
                                            const char* title) {
  RunExport("KDAllergiePlanDisplayClient", kTraced, [&] {
    if (!client) return;
    const ShellWindowsDisabled disabled;
    ResetItemList();
    CPointerArray lines;
    // The reset has just put an empty item into the list, so index 0 exists and the result is not
    // null.
    CKDNutItem* plan = ItemAt(0);
    plan->LoadPlanAllergies(&lines, *client);
    // CPointerArray holds bare pointers, so the lines are deleted here, once SavenoAlPlan has
    // returned or thrown. The flag set passed along belongs to the plan item, which stays in the
    // list.
    struct FreeLines {
      CPointerArray& lines;
      ~FreeLines() {
        for (int i = 0; i < lines.GetCount(); ++i) delete static_cast<PlanLine*>(lines.GetAt(i));
      }
    } free_lines{lines};
    SavenoAlPlan(parent, title, &lines, client, &plan->m_flags, main_window, 0, 0, third);
    ResetSizeMode();
  });
}

PELGRA_API void KDNutrientDisplayCEx(HWND parent, const CFK* key, LONG serving, LONG read_option, HWND partner,
                                     LONG partner_kind, HWND hide, LONG, LONG, LONG view, double consumed,
                                     LONG start_index, LONG add, const char* title) {
  RunExport("KDNutrientDisplayCEx", kTraced, [&] {
    // The three exports with an add parameter or partner share one path; a nonzero add keeps the
    // list and a zero add replaces it.
    if (key)
      OpenPartnerAware(parent, *key, serving, read_option, partner, partner_kind, hide, view, consumed, start_index,
                       add, title);
  });
}

PELGRA_API void KDNutrientDisplayEx(HWND parent, const CFK* key, LONG serving, LONG read_option, HWND partner,
                                    LONG partner_kind, HWND hide, LONG, LONG, LONG view, LONG start_index, LONG add) {
  RunExport("KDNutrientDisplayEx", kTraced, [&] {
    if (key)
      OpenPartnerAware(parent, *key, serving, read_option, partner, partner_kind, hide, view, 0.0, start_index, add,
                       nullptr);
  });
}

PELGRA_API void PelgraSetPartner(HWND partner) {
  RunExport("PelgraSetPartner", kTraced, [&] {
    // Reaches the innermost display only; without an open one the call has no effect, and a zero
    // handle takes the partner away.
    if (CKDNutDlg* display = OpenDisplay()) display->SetPartner(partner ? CWnd::FromHandle(partner) : nullptr);
  });
}

PELGRA_API HWND PelgraGetActiveWnd() {
  return RunExport("PelgraGetActiveWnd", kUntraced, HWND{0}, [] {
    // Reads the stack of windows, not that of dialogs: a display counts here only from the making
    // of its window to its destruction.
    const std::vector<HWND>& windows = Statics().display_windows;
    return windows.empty() ? HWND{0} : windows.back();
  });
}

PELGRA_API LONG PelgraIsThereOneConsumForAFoodStuff() {
  return RunExport("PelgraIsThereOneConsumForAFoodStuff", kTracedBeginOnly, LONG{0}, []() -> LONG {
    const CKDNutDlg* display = OpenDisplay();
    // The answer is 0 while the client list is current, whatever amounts its items carry.
    return display && !IsClientListCurrent() && display->AnyItemHasConsumedAmount() ? 1 : 0;
  });
}

PELGRA_API LONG PelgraIsThereASourceForOneBLSExt(const CFK* key) {
  return RunExport("PelgraIsThereASourceForOneBLSExt", kTraced, LONG{0}, [&] {
    // Keys of type X alone are put to the source test.
    return AnyListedKey(
        key, [](const CFK& k) { return k.GetTypeChar() == 'X'; },
        [](const CFK& k) { return KLTestSourceForBLSExt(&k) != 0; });
  });
}

PELGRA_API LONG PelgraIsThereAIngredientListForOneXYRecipe(const CFK* key) {
  return RunExport("PelgraIsThereAIngredientListForOneXYRecipe", kTraced, LONG{0}, [&] {
    return AnyListedKey(key, HasIngredientKind, [](const CFK& k) { return KLTestXYIngredientsList(&k) != 0; });
  });
}

PELGRA_API void KDSetSizeMode2(LONG mode, double custom_grams, double consumed, LONG index) {
  RunExport("KDSetSizeMode2", kUntraced, [&] { SetSizeMode(mode, custom_grams, consumed, index); });
}

PELGRA_API void KDSetSizeMode(const KDSizeMode* size_mode) {
  RunExport("KDSetSizeMode", kUntraced, [&] {
    // Copies the whole record, so the caller's structure need not outlive the call; null leaves
    // the current mode in place.
    if (size_mode) Statics().size_mode = *size_mode;
  });
}

PELGRA_API void KDGetSizeMode(KDSizeMode* size_mode) {
  RunExport("KDGetSizeMode", kUntraced, [&] {
    if (size_mode) *size_mode = Statics().size_mode;
  });
}

PELGRA_API void ShowFKCodes() {
  RunExport("ShowFKCodes", kUntraced, [] {
    char text[160];
    // The letters are printed as character numbers: 'b' shows as 98, 'd' as 100 for both Consum
    // and Client, and 'h' as 104. snprintf cuts the text off at the buffer's size.
    std::snprintf(text, sizeof text,
                  "BuildFromBuffer: %d\nBLS: %d\nUSDA: %d\nConsum: %d\nClient: %d\nMenu: %d\nPlan: %d\nStdd: %d\n"
                  "QPlan: %d",
                  0, 'b', 'c', 'd', 'd', 'e', 'f', 'g', 'h');
    win::ShowMessageBox(0, text, kPelgraModule, MB_OK);
  });
}
