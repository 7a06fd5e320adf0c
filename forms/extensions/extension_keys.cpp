// The food extension form's keyboard: one handler for the four lists and the in-place editors, and the
// editors' exported key callbacks, which route by an explicit list of keys and modifiers.

#include "extensions/extension_form.h"
#include "library/export_frame.h"
#include "library/forms_state.h"
#include "library/menu_link.h"
#include "lintra/lintra.h"
#include "tamsil/tamsil.h"

namespace {

struct Modifiers {
  bool shift, ctrl, alt;
};

// A set high bit, which makes the SHORT negative, means the key is down. The state belongs to the
// message being handled, so it fits the key even when that message waited in the queue.
Modifiers HeldNow() {
  return {::GetKeyState(VK_SHIFT) < 0, ::GetKeyState(VK_CONTROL) < 0, ::GetKeyState(VK_MENU) < 0};
}

// Stepping back adds 3 instead of taking 1 away, so the index stays positive: from the categories
// (0) it gives 3, the available nutrients. An id outside the cycle, such as -1 while no list is
// active, counts as index 0, so Tab then leads to the foods.
int NextList(int id, bool back) {
  static constexpr int kCycle[] = {kExtCategoryListId, kExtFoodListId, kExtNutrientListId, kExtAvailableListId};
  int at = 0;
  for (int i = 0; i < 4; ++i)
    if (kCycle[i] == id) at = i;
  return kCycle[(at + (back ? 3 : 1)) % 4];
}

// Common body of the exported callbacks. Without an open form or a routed key it returns 0; else
// OnListKey decides. A key-down (kind 0) goes in with editor flag 0, so a shortcut pressed in an
// editor runs the same command as in a list.
LONG ExtEditKey(UINT* key, LONG flags, LONG kind, bool keeps_tab) {
  CExtDlg* form = OpenFoodExtension();
  if (!form || !key) return 0;
  (void)flags;
  const Modifiers held = HeldNow();
  if (!ExtRoutesKey(*key, static_cast<int>(kind), held.shift, held.ctrl, held.alt, keeps_tab)) return 0;
  int out = 0;
  return form->OnListKey(key, &out, kind ? 1 : 0);
}

}  // namespace

bool ExtRoutesKey(UINT key, int kind, bool shift, bool ctrl, bool alt, bool keeps_tab) {
  (void)shift;
  // Ctrl with Alt is AltGr on many layouts: a character, not a shortcut.
  const bool command_ctrl = ctrl && !alt;
  if (key == VK_TAB) return !keeps_tab;
  // Of the characters and key-ups only the letter A, which the form leaves to the editor; any other
  // character's code may equal a command key's.
  if (kind) return key == 'A' || key == 'a';
  // Only key-downs may come this far, because the codes overlap: the character 'p' is 0x70 like
  // VK_F1, and '.' is 0x2E like VK_DELETE.
  switch (key) {
    // Enter and Escape end the edit; Shift with Ins or Del is the editor's paste and cut.
    case VK_F1:
    case VK_F2:
    case VK_F3:
    case VK_F6:
    case VK_F7:
    case VK_F8:
    case VK_F9:
    case VK_F11:
    case VK_F12:
      return true;
    case VK_INSERT:
    case VK_DELETE:
    case 'A':
    case 'C':
    case 'V':
    case 'X':
      return command_ctrl;
    default:
      return false;
  }
}

int CExtDlg::OnListKey(UINT* key, int* out, int editor_flag) {
  if (!key) return 0;
  // The AltGr rule of ExtRoutesKey again, since the lists call this handler without passing that
  // test.
  const Modifiers held = HeldNow();
  const bool ctrl = held.ctrl && !held.alt;
  const bool shift = held.shift;
  const bool list_key = editor_flag == 0;
  const auto run = [&](int button) {
    RunButton(button);
    return 1;
  };
  switch (*key) {
    // An editor's character or key-up for Tab is taken without a move: the key-down has already
    // changed the list, and one press must not step twice.
    case VK_TAB:
      if (out) *out = 0;
      if (list_key) {
        SetActiveList(NextList(m_iActiveList, shift));
        if (m_iActiveList == kExtNutrientListId)
          ShowAmountButtons();
        else if (m_iActiveList == kExtAvailableListId)
          ShowInsertButtons();
        else
          ShowFoodButtons();
      }
      *key = 0;
      return 1;
    // ExtRoutesKey does not let Enter through from an editor, so this case needs no test of
    // list_key.
    case VK_RETURN:
      if (out) *out = 1;
      *key = 0;
      switch (m_iActiveList) {
        case kExtFoodListId:
          RunButton(IDC_EXT_CHANGE_KEY);
          break;
        case kExtNutrientListId:
          RunButton(IDC_EXT_CHANGE_AMOUNT);
          break;
        case kExtAvailableListId:
          RunButton(IDC_EXT_INSERT_NUTRIENT);
          break;
        case kExtCategoryListId:
          RunButton(IDC_EXT_CHANGE_CATEGORY);
          break;
        default:
          break;
      }
      return 0;
    case VK_ESCAPE:
      if (list_key && Forms().menu) Forms().menu->FocusSectionButton();
      return 1;
    // Shift is tested before Ctrl, so Shift+Ctrl+Ins pastes. Without either, Ins works only in the
    // two nutrient lists.
    case VK_INSERT:
      if (shift) return list_key ? run(IDC_EXT_PASTE) : 0;
      if (ctrl) return list_key ? run(IDC_EXT_NEW_FOOD) : 0;
      if (list_key && (m_iActiveList == kExtNutrientListId || m_iActiveList == kExtAvailableListId))
        return run(IDC_EXT_INSERT_NUTRIENT);
      return 0;
    // Here Ctrl comes first: Ctrl+Shift+Del deletes foods instead of cutting. Plain Del does
    // nothing.
    case VK_DELETE:
      if (ctrl) return list_key ? run(IDC_EXT_DELETE_FOOD) : 0;
      if (shift && list_key) {
        if (m_iActiveList == kExtFoodListId || m_iActiveList == kExtCategoryListId) return run(IDC_EXT_CUT);
        if (m_iActiveList == kExtNutrientListId || m_iActiveList == kExtAvailableListId)
          return run(IDC_EXT_DELETE_NUTRIENT);
      }
      return 0;
    case 'A':
    case 'a':
      if (ctrl && list_key) {
        if (m_iActiveList == kExtCategoryListId) PostMessage(WM_USER, KM_EXT_TOGGLE_CATEGORIES, 0);
        if (m_iActiveList == kExtFoodListId) PostMessage(WM_USER, KM_EXT_TOGGLE_FOODS, 0);
        if (m_iActiveList == kExtNutrientListId) PostMessage(WM_USER, KM_EXT_TOGGLE_NUTRIENTS, 0);
      }
      return 0;
    case 'C':
      return ctrl && list_key ? run(IDC_EXT_COPY) : 0;
    case 'V':
      return ctrl && list_key ? run(IDC_EXT_PASTE) : 0;
    case 'X':
      return ctrl && list_key ? run(IDC_EXT_CUT) : 0;
    case VK_F1:
      if (!list_key) return 0;
      KTAufrufHilfe(m_hWnd, LintraGetHelpID());
      return 1;
    case VK_F2:
      return list_key ? run(IDC_EXT_CHANGE_KEY) : 0;
    case VK_F3:
      return list_key ? run(IDC_EXT_CHANGE_AMOUNT) : 0;
    // ShowNutrients is called directly because a button id could not carry the Shift state; the
    // focus, which RunButton would put back, has to be restored here.
    case VK_F6:
      if (!list_key) return 0;
      ShowNutrients(shift);
      RestoreListFocus();
      return 1;
    case VK_F7:
      return list_key ? run(IDC_EXT_CHANGE_CATEGORY) : 0;
    case VK_F8:
      return list_key ? run(IDC_EXT_NEW_CATEGORY) : 0;
    case VK_F9:
      if (!list_key) return 0;
      return run(ctrl ? IDC_EXT_DELETE_CATEGORY : IDC_EXT_ALLERGY_FLAGS);
    case VK_F11:
      return list_key ? run(IDC_EXT_EXPORT) : 0;
    case VK_F12:
      return list_key ? run(IDC_EXT_EXPORT_ALL) : 0;
    default:
      return 0;
  }
}

LINTRA_API LONG MyTExtAEditControl(UINT* key, LONG repeat, LONG flags, LONG kind) {
  (void)repeat;
  return FormsExport(__func__, LONG{0}, [&] { return ExtEditKey(key, flags, kind, false); });
}

// Goes through MyTExtAEditControl, so FormsExport receives that function's name for this callback
// too.
LINTRA_API LONG MyTExtCEditControl(UINT* key, LONG repeat, LONG flags, LONG kind) {
  return MyTExtAEditControl(key, repeat, flags, kind);
}

LINTRA_API LONG MyTExtEEditControl(UINT* key, LONG repeat, LONG flags, LONG kind) {
  return MyTExtAEditControl(key, repeat, flags, kind);
}

// With keeps_tab true, Tab is not routed and stays with the editor; the other keys behave as in
// MyTExtAEditControl.
LINTRA_API LONG MyTExtPEditControl(UINT* key, LONG repeat, LONG flags, LONG kind) {
  (void)repeat;
  return FormsExport(__func__, LONG{0}, [&] { return ExtEditKey(key, flags, kind, true); });
}
