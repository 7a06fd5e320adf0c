/*
 * Translates a key press, together with the Ctrl, Shift, cell editor and marking state, into a
 * route and then carries that route out on the form. The routing function changes nothing itself,
 * so the editor's filter can ask it in advance and OnKey can ask it again for the real run. Keys
 * reported by the cell editor come in through the exported hook, which finds the form in its slot,
 * filters the key and hands it on to OnKey. Both entries read the modifier keys at the moment they
 * are called.
 */
#include "standard/sp_keys.h"

#include "forms_dialog_ids.h"
#include "lintra/lintra.h"
#include "library/export_frame.h"
#include "registry/open_forms.h"
#include "standard/sp_form.h"
#include "tamsil/tamsil.h"

namespace {

// Both helpers set the result to 1, so a route built with them counts as taken; a default
// SPKeyRoute has result 0 and action kNone.
SPKeyRoute Button(int id, bool clear = false) { return {SPKeyAction::kButton, id, clear, 1}; }
SPKeyRoute Taken(SPKeyAction action) { return {action, 0, false, 1}; }

}  // namespace

// The order of the tests matters: Enter, Escape and the four movement keys are settled first
// because they have an answer inside the cell editor too. After them the editor keeps its
// remaining keys.
SPKeyRoute RouteStandardProtocolKey(UINT key, SPKeyState s) {
  const bool out = !s.in_edit;
  switch (key) {
    case VK_RETURN:
      if (s.ctrl) return {SPKeyAction::kCtrlEnter, 0, true, 1};
      return {};
    case VK_ESCAPE:
      return out ? Taken(SPKeyAction::kMenuSection) : Taken(SPKeyAction::kSwallow);
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: {
      if (!s.ctrl) return {};
      const int button = key == VK_PRIOR ? IDC_SP_FAST_UP
                         : key == VK_NEXT ? IDC_SP_FAST_DOWN
                         : key == VK_UP   ? IDC_SP_UP
                                          : IDC_SP_DOWN;
      // Inside the editor these combinations are taken and cleared without a command, so no row
      // command runs while a cell is being edited.
      if (!out) return {SPKeyAction::kSwallow, 0, true, 1};
      return Button(button, true);
    }
    default:
      break;
  }
  if (!out) return {};
  // A Ctrl combination missing from this switch drops through to the function keys, so Ctrl+F2
  // acts like F2. Letters are written as capitals because their virtual key codes equal the ASCII
  // capitals.
  if (s.ctrl) {
    switch (key) {
      case VK_DELETE:
        return Button(IDC_SP_DELETE);
      case 'C':
        return Button(IDC_SP_COPY);
      case 'D':
        return Button(IDC_SP_PRINT);
      case 'N':
        return s.marking ? Taken(SPKeyAction::kNextMark) : SPKeyRoute{};
      case 'P':
        return s.marking ? Taken(SPKeyAction::kPreviousMark) : SPKeyRoute{};
      case 'V':
        return Button(IDC_SP_PASTE);
      case 'W':
        return Taken(SPKeyAction::kSwallow);
      case 'X':
        return Button(IDC_SP_CUT);
      case 'Y':
        return Button(IDC_SP_REDO);
      case 'Z':
        return Button(IDC_SP_UNDO);
      case VK_F11:
        return Taken(SPKeyAction::kToggleMarks);
      default:
        break;
    }
  }
  switch (key) {
    case VK_F1:
      return Taken(SPKeyAction::kHelp);
    case VK_F2:
      return Button(IDC_SP_CHOOSE);
    case VK_F3:
      return Taken(SPKeyAction::kSwallow);
    case VK_F4:
      return Button(IDC_SP_INSERT_BY_KEY);
    case VK_F5:
      return Button(IDC_SP_INSERT_BY_FILTER);
    case VK_F6:
      return s.shift ? Taken(SPKeyAction::kNutrientsAdd) : Button(IDC_SP_NUTRIENTS);
    case VK_F7:
      return Button(IDC_SP_MIN_MAX);
    case VK_F8:
      return Button(IDC_SP_MODIFY);
    case VK_F12:
      return Button(IDC_SP_WORD);
    default:
      return {};
  }
}

bool StandardProtocolEditorTakes(UINT key, SPKeyState s) {
  // Tab and the letters the editor must not take as text reach the form's map only as its keys.
  if (key == VK_TAB) return true;
  return RouteStandardProtocolKey(key, s).result != 0;
}

// ---- The form's side ----

int StandardProtocolForm::OnKey(UINT* key, int processed, int in_edit) {
  if (!key) return 0;
  // GetKeyState reports a held key in the high-order bit and the toggle state in the lowest one;
  // the mask leaves the toggle out.
  const SPKeyState state{(GetKeyState(VK_CONTROL) & 0xFF00) != 0, (GetKeyState(VK_SHIFT) & 0xFF00) != 0, in_edit != 0,
                         marking_ != 0};
  const SPKeyRoute route = RouteStandardProtocolKey(*key, state);
  // The route is already fixed here, so clearing the caller's key does not affect the switch
  // below.
  if (route.clear_key) *key = 0;
  switch (route.action) {
    case SPKeyAction::kNone:
      return 0;
    case SPKeyAction::kSwallow:
      break;
    case SPKeyAction::kButton:
      PressButton(route.button);
      break;
    case SPKeyAction::kCtrlEnter:
      ctrl_enter_ = 1;
      (void)processed;
      break;
    case SPKeyAction::kMenuSection:
      if (menu_dialog_)
        if (const HWND button = ::GetDlgItem(menu_dialog_, IDC_MENU_STANDARD_PROTOCOL)) ::SetFocus(button);
      break;
    case SPKeyAction::kHelp:
      KTAufrufHilfe(m_hWnd, LintraGetHelpID());
      break;
    case SPKeyAction::kNextMark:
      GotoMarkedRow(true);
      break;
    case SPKeyAction::kPreviousMark:
      GotoMarkedRow(false);
      break;
    case SPKeyAction::kToggleMarks:
      ToggleMarks();
      break;
    case SPKeyAction::kNutrientsAdd:
      ShowNutrients(true);
      break;
  }
  return route.result;
}

LINTRA_API LONG MyTSPEditControl(UINT* key, UINT, UINT, LONG in_edit) {
  return FormsExport(__func__, LONG{0}, [&]() -> LONG {
    // The cast yields null for an empty slot or another kind of form, and the hook then leaves the
    // key alone.
    auto* form = dynamic_cast<StandardProtocolForm*>(Slot(FormSlot::kStandardProtocol).form);
    if (!form || !key) return 0;
    const SPKeyState state{(GetKeyState(VK_CONTROL) & 0xFF00) != 0, (GetKeyState(VK_SHIFT) & 0xFF00) != 0,
                           in_edit != 0, form->marking_ != 0};
    if (!StandardProtocolEditorTakes(*key, state)) return 0;
    // Tab passes the filter but is answered with 0 here, with the key unchanged and OnKey not
    // called.
    if (*key == VK_TAB) return 0;
    return form->OnKey(key, 0, static_cast<int>(in_edit));
  });
}
