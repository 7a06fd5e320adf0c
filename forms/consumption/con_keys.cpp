/*
 * Turns the keys of the consumption list and its cell editor into the form's commands. The
 * exported hook finds the open form, reads the modifier keys once and lets ConRoutesKey drop what
 * belongs to the editor; what is left goes to OnKey. There a key is handled at once, pressed as a
 * command button or posted as a message. The result 1 means the form took the key, while setting
 * the key to 0 is a separate signal, so a handler may do either without the other.
 */
#include "consumption/con_keys.h"

#include <algorithm>
#include <vector>

#include "consumption/con_codes.h"
#include "consumption/con_form.h"
#include "forms_dialog_ids.h"
#include "gui_display/input.h"
#include "library/export_frame.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"

namespace {

// Null when the slot holds no form or one of another type, so callers must test the result.
ConsumptionForm* OpenConsumptionForm() { return dynamic_cast<ConsumptionForm*>(Slot(FormSlot::kConsumption).form); }

// These letters must match the second switch in OnKey: one added only there would never arrive
// through the edit hook.
bool IsCommandLetter(UINT key) {
  switch (key) {
    case 'A':
    case 'C':
    case 'D':
    case 'N':
    case 'P':
    case 'V':
    case 'X':
    case 'Y':
    case 'Z':
      return true;
    default:
      return false;
  }
}

}  // namespace

ConModifiers ConModifiers::Now() {
  return {(GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0,
          (GetKeyState(VK_MENU) & 0x8000) != 0};
}

bool ConRoutesKey(UINT key, int character, ConModifiers modifiers) {
  // Tab moves the edit and Escape ends it in every phase of the key.
  if (key == VK_TAB || key == VK_ESCAPE) return true;
  // Of the characters and key-ups no other: a character's code may equal a command key's.
  if (character) return false;
  // The character test has to come first: VK_F1 to VK_F7 are 0x70 to 0x76, the codes of the
  // characters 'p' to 'v'.
  if (key >= VK_F1 && key <= VK_F7) return true;
  // Ctrl with Alt is AltGr on many layouts: a character, not a shortcut. With Ctrl the editor's keys are
  // the form's commands (the clipboard ones copy, cut and paste positions).
  if (!modifiers.ctrl || modifiers.alt) return false;
  return key == VK_RETURN || key == VK_UP || key == VK_DOWN || key == VK_DELETE || key == VK_F9 || key == VK_F11 ||
         IsCommandLetter(key);
}

LONG ConsumptionEditKey(UINT* key, UINT, UINT, LONG character) {
  ConsumptionForm* form = OpenConsumptionForm();
  if (!form || !key) return 0;
  const ConModifiers modifiers = ConModifiers::Now();
  if (!ConRoutesKey(*key, static_cast<int>(character), modifiers)) return 0;
  return form->OnKey(key, static_cast<int>(character), modifiers);
}

LINTRA_API LONG MyTConEditControl(UINT* key, UINT repeat, UINT flags, LONG character) {
  return FormsExport(__func__, LONG{0}, [&] { return ConsumptionEditKey(key, repeat, flags, character); });
}

// ---- The form's key map ----

int ConsumptionForm::OnKey(UINT* key, int, int character) { return OnKey(key, character, ConModifiers::Now()); }

int ConsumptionForm::OnKey(UINT* key, int character, ConModifiers modifiers) {
  if (!key || !list_) return 0;
  CConList& list = *list_;
  // A key press can arrive twice, as key and as character. Actions run only in the first phase;
  // the second is at most swallowed, or one Tab would move two cells.
  const bool from_editor_character = character != 0;
  const bool ctrl = modifiers.ctrl && !modifiers.alt;
  // A command button's action, after a running edit was stored.
  const auto press = [&](int button) {
    CommitCellEdit();
    PressButton(button);
    return 1;
  };
  switch (*key) {
    case VK_BACK:
      if (!from_editor_character) StartEditByKey(key);
      return 0;
    case VK_TAB:
      if (!from_editor_character) TabToNextCell(modifiers.shift);
      *key = 0;
      return 1;
    case VK_RETURN:
      if (!ctrl) return 0;
      *key = 0;
      if (from_editor_character) return 0;
      if (list.IsEditing()) list.CommitEdit(list.GetCurrentColumn(), list.GetCurrentRow());
      return 1;
    case VK_ESCAPE:
      // Escape works in two stages: the first press ends a running edit, the next moves the focus
      // to the menu. The character of the first press finds no edit any more, and the test below
      // keeps it from leaving the list.
      if (list.IsEditing()) {
        list.StopEditing();
        return 0;
      }
      if (!from_editor_character) FocusMenuSection();
      return 1;
    case VK_UP:
    case VK_DOWN:
      if (!ctrl || !shift_mode_ || from_editor_character) return 0;
      {
        // The button is chosen before the key is cleared, since the choice reads the key.
        const int button = *key == VK_UP ? IDC_CON_UP : IDC_CON_DOWN;
        *key = 0;
        return press(button);
      }
    case VK_DELETE:
      if (from_editor_character) return 0;
      if (!ctrl) {
        StartEditByKey(key);
        return 0;
      }
      return press(IDC_CON_DELETE);
    case VK_F1:
      if (from_editor_character) return 0;
      KTAufrufHilfe(m_hWnd, LintraGetHelpID());
      return 1;
    case VK_F2:
    case VK_F3:
    case VK_F4:
    case VK_F5:
    case VK_F6:
    case VK_F7: {
      if (from_editor_character) return 0;
      // Indexed by the distance from VK_F2, so the order is fixed: F2 gives entry 0, F7 gives
      // entry 5.
      static constexpr int kFunctionButtons[] = {IDC_CON_STDD_ALL,    IDC_CON_STDD_SINGLE,      IDC_CON_KEY_SEARCH,
                                                 IDC_CON_TERM_SEARCH, IDC_CON_NUTRIENTS_SINGLE, IDC_CON_NUTRIENTS_ALL};
      return press(kFunctionButtons[*key - VK_F2]);
    }
    case VK_F9:
      if (!ctrl || from_editor_character) return 0;
      RecalcAllFormulas();
      min_removed_ = max_removed_ = 0;
      SetHelperCaptions();
      list.RepaintAll();
      return 1;
    case VK_F11:
      if (!ctrl || from_editor_character) return 0;
      ToggleMarks();
      return 1;
    default:
      break;
  }
  if (!ctrl || from_editor_character) return 0;
  switch (*key) {
    case 'A':
      // Unlike the other letter commands, this one leaves a running edit uncommitted.
      PostMessage(WM_USER, KM_CON_SELECT_ALL, 0);
      return 1;
    case 'C':
      return press(IDC_CON_COPY);
    case 'D':
      return press(IDC_CON_PRINT);
    case 'N':
    case 'P':
      // Without marks shown the keys are not the form's.
      if (!marks_shown_) return 0;
      CommitCellEdit();
      GotoMarkedRow(*key == 'N');
      return 1;
    case 'V':
      return press(IDC_CON_PASTE);
    case 'X':
      return press(IDC_CON_CUT);
    case 'Y':
      CommitCellEdit();
      PostMessage(WM_USER, KM_CON_REDO, 0);
      return 1;
    case 'Z':
      // The edit is stored before the posted undo message is handled.
      CommitCellEdit();
      PostMessage(WM_USER, KM_CON_UNDO, 0);
      return 1;
    default:
      return 0;
  }
}

// Clearing the key keeps it from also acting in the editor it opens. During an edit the key stays
// untouched and reaches the editor.
void ConsumptionForm::StartEditByKey(UINT* key) {
  if (!list_ || list_->IsEditing()) return;
  *key = 0;
  list_->EditCurrentCell();
}

// Without a running edit only the current cell is opened. Otherwise the edit is stored and moves
// within the same row, wrapping at both ends.
void ConsumptionForm::TabToNextCell(bool backwards) {
  if (!list_) return;
  CConList& list = *list_;
  const int row = list.GetCurrentRow();
  if (list.IsEditing()) {
    // With no plot or portion columns the cycle is 6, 7, 9, and 10 and 11 when minimum and maximum
    // are shown.
    std::vector<int> cycle = {NameColumn() + 1, CountColumn(), AmountColumn()};
    if (show_min_max_) cycle.insert(cycle.end(), {MinimumColumn(), MaximumColumn()});
    const int column = list.GetCurrentColumn();
    const auto at = std::find(cycle.begin(), cycle.end(), column);
    if (at == cycle.end()) return;
    const int n = static_cast<int>(cycle.size());
    const int index = static_cast<int>(at - cycle.begin());
    // Adding n - 1 steps back without a negative operand for %: from index 0 of 5, (0 + 4) % 5
    // gives 4, the maximum.
    const int next = cycle[(index + (backwards ? n - 1 : 1)) % n];
    list.CommitEdit(column, row);
    list.SelectRow(row);
    list.MoveToCell(next, row);
  }
  list.EditCurrentCell();
}

bool ConsumptionForm::FocusMenuSection() {
  if (!menu_dialog_) return false;
  const HWND button = ::GetDlgItem(menu_dialog_, IDC_MENU_CONSUMPTION);
  if (!button) return false;
  ::SetFocus(button);
  return true;
}
