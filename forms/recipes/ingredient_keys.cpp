/*
 * Turns keystrokes in the recipe ingredient form into commands, focus moves or accepted input. An
 * edit's exported callback goes through EditKey, which first offers the routed keys to
 * IngredientForm::HandleKey and then, for the numeric edits, lets NumericEditTakes accept or
 * swallow what is left. The list calls HandleKey directly, without RoutesToForm. focus_id_ and
 * prev_focus_id_ record the current and the previous field; Tab, the key commands and the focus
 * notifications share them, and leaving a numeric edit applies its value.
 */
#include "recipes/ingredient_keys.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "forms_dialog_ids.h"
#include "gui_display/input.h"
#include "library/export_frame.h"
#include "lintra/lintra.h"
#include "recipes/ingredient_form.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"

namespace {

constexpr UINT kTab = 9, kEnter = 13, kEscape = 27, kPageUp = 33, kPageDown = 34, kUp = 38, kDown = 40, kDelete = 46,
               kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117, kF7 = 118, kF8 = 119, kF9 = 120,
               kF11 = 122;

constexpr int kCycle[] = {IDC_ING_TOTAL,       IDC_ING_PERSONS,     IDC_ING_PER_PERSON,
                          IDC_ING_PREPARATION, IDC_ING_DESCRIPTION, IDC_ING_LIST};

// Holds virtual key codes, so letters appear in upper case only. It has to keep up with the Ctrl
// cases of HandleKey: a combination added there but not here would work in the list and not arrive
// from an edit.
bool IsCommandWithCtrl(UINT code) {
  switch (code) {
    case kEnter:
    case kPageUp:
    case kPageDown:
    case kUp:
    case kDown:
    case kDelete:
    case 'A':
    case 'C':
    case 'D':
    case 'K':
    case 'V':
    case 'W':
    case 'X':
    case 'Y':
    case 'Z':
      return true;
    default:
      return false;
  }
}

IngredientForm* OpenIngredientForm() { return dynamic_cast<IngredientForm*>(Slot(FormSlot::kIngredients).form); }

// The edits' callbacks share this: the numeric ones take digits up to their limit.
LONG EditKey(UINT* code, LONG kind, int limit) {
  IngredientForm* form = OpenIngredientForm();
  if (!form || !code) return 0;
  const IngredientModifiers modifiers = IngredientModifiers::Now();
  if (RoutesToForm(*code, static_cast<int>(kind), modifiers))
    if (const int handled = form->HandleKey(code, 1, static_cast<int>(kind))) return handled;
  if (limit <= 0) return 0;
  const HWND focus = ::GetFocus();
  CString text;
  DWORD start = 0, end = 0;
  if (focus) {
    CWnd::FromHandle(focus)->GetWindowText(text);
    ::SendMessage(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  }
  if (NumericEditTakes(*code, static_cast<int>(kind), text.GetLength(), start != end, limit)) return 0;
  *code = 0;
  return 1;
}

}  // namespace

IngredientModifiers IngredientModifiers::Now() {
  return {(GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0,
          (GetKeyState(VK_F7) & 0x8000) != 0, (GetKeyState(VK_F8) & 0x8000) != 0};
}

bool RoutesToForm(UINT code, int kind, const IngredientModifiers& modifiers) {
  // Tab is taken before the kind test so that its character and key-up also reach HandleKey, which
  // moves the focus on the key-down only but zeroes the code each time, keeping a tab out of the
  // text.
  if (code == kTab) return true;
  // A character's code may equal a command key's ('s' is F5): characters and key-ups stay with the field.
  if (kind != 0) return false;
  // The range relies on the kind test above: the characters 'p' to 'z' have the codes 112 to 122,
  // the same as F1 to F11.
  if (code == kEscape || (code >= kF1 && code <= kF11)) return true;
  return modifiers.ctrl && IsCommandWithCtrl(code);
}

bool NumericEditTakes(UINT code, int kind, int length, bool has_selection, int limit) {
  switch (code) {
    // Backspace and Delete as keys, as characters the backspace and '.'.
    case 8:
    case 46:
      return true;
    // End, Home and the arrows as keys; as characters these codes are '#' to '(', which no number holds.
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
      return kind == 0;
    default:
      // The digit keys and the digit characters share the codes 48 to 57, so one test serves both.
      // With limit 5, a sixth digit after 12345 is refused unless text is selected, which the
      // digit would replace.
      return code >= '0' && code <= '9' && (length < limit || has_selection);
  }
}

int NextFocusId(int id, bool backwards) {
  const int count = static_cast<int>(std::size(kCycle));
  const auto found = std::find(std::begin(kCycle), std::end(kCycle), id);
  // An id outside the cycle counts as the list, index 5: forwards gives (5 + 1) % 6 = 0, the
  // total, and backwards (5 + 5) % 6 = 4, the description. Adding count - 1 instead of subtracting
  // 1 keeps the operand of % from going negative.
  const int index = found == std::end(kCycle) ? count - 1 : static_cast<int>(found - std::begin(kCycle));
  return kCycle[(index + (backwards ? count - 1 : 1)) % count];
}

LINTRA_API LONG MyTIngGesamtEditControl(UINT* key, UINT, UINT, LONG kind) {
  return FormsExport(__func__, LONG{0}, [&] { return EditKey(key, kind, kTotalDigits); });
}

LINTRA_API LONG MyTIngPersEditControl(UINT* key, UINT, UINT, LONG kind) {
  return FormsExport(__func__, LONG{0}, [&] { return EditKey(key, kind, kPersonsDigits); });
}

LINTRA_API LONG MyTIngMengeEditControl(UINT* key, UINT, UINT, LONG kind) {
  return FormsExport(__func__, LONG{0}, [&] { return EditKey(key, kind, kPerPersonDigits); });
}

// Limit 0 ends EditKey right after the form's handler, so text is not filtered here. The list's
// cell editor uses this entry too, through EditorKeyHook.
LINTRA_API LONG MyTIngEditControl(UINT* key, UINT, UINT, LONG kind) {
  return FormsExport(__func__, LONG{0}, [&] { return EditKey(key, kind, 0); });
}

// ---- The form's key handler ----

int IngredientForm::HandleKey(UINT* code, int, int kind) { return HandleKey(code, kind, IngredientModifiers::Now()); }

// 1 reports the key as handled, 0 as not. EditKey passes a 1 on and applies its own filter after a
// 0; the list calls its base class only after a 1, and then with the code as it was left here.
int IngredientForm::HandleKey(UINT* code, int kind, const IngredientModifiers& modifiers) {
  if (!code) return 0;
  const bool down = kind == 0;
  const bool ctrl = modifiers.ctrl;
  // The cast back to int makes the apply codes match: -1 arrives as 4294967295 in the UINT and
  // turns into -1 again.
  switch (static_cast<int>(*code)) {
    case kTab:
      if (down) CycleFocus(modifiers.shift);
      *code = 0;
      return 1;
    case kEnter:
      if (!ctrl || focus_id_ == IDC_ING_PREPARATION) return 0;
      *code = 0;
      return 1;
    case kEscape:
      if (down) FocusMenuSectionButton();
      return 1;
    case kPageUp:
      if (!ctrl || page_ != 2 || !down) return 0;
      ShowIngredientPage();
      RestoreFocus(-1);
      return 1;
    case kPageDown:
      if (!ctrl || page_ != 1 || !down) return 0;
      ShowPicturePage();
      RestoreFocus(-1);
      return 1;
    case 'A':
    case 'a':
      if (!ctrl) return 0;
      // For the list the selection is posted, and the 0 keeps OnGridKeyDown from running the base
      // list's own Ctrl+A as well.
      if (focus_id_ == IDC_ING_LIST) {
        if (down) PostMessage(WM_USER, kSelectAllList, 0);
        return 0;
      }
      if (down)
        if (CFormEdit* edit = Edit(focus_id_)) edit->ToggleSelectAll();
      return 1;
    case kF1:
      if (!down) return 0;
      KTAufrufHilfe(m_hWnd, LintraGetHelpID());
      return 1;
    case kF2:
    case kF3:
      if (!down) return 0;
      // An open amount has to be stored while its recipe is still the current one, so the edit
      // ends before the step.
      FinishListEdit();
      StepRecipe(*code == kF2 ? 0 : 1);
      return 1;
    case kF4:
      if (!down || ctrl) return 0;
      InsertByKey();
      return 1;
    case kF5:
      if (!down) return 0;
      if (ctrl)
        SearchRecipe();
      else
        InsertByFilter();
      return 1;
    case kF6:
      if (!down) return 0;
      ShowCurrentNutrients(modifiers.shift);
      return 1;
    case kF7:
      // The held state is asked as well because 118 is also the character 'v'; F8 below shares 119
      // with 'w'.
      if (!down || !modifiers.f7_down) return 0;
      ShowRecipeNutrients(modifiers.shift);
      return 1;
    case kF11:
      if (!down) return 0;
      if (ctrl) {
        highlight_ = !highlight_;
        HighlightMarkedRows(highlight_, INT_MAX);
      } else {
        CopyListAsText();
      }
      return 1;
    case kUp:
    case kDown:
      if (!ctrl || focus_id_ != IDC_ING_LIST) return 0;
      // The edit ends first because it stores by row number, which the move changes. The code is
      // zeroed on the key-up as well.
      if (down) {
        FinishListEdit();
        MoveSelected(*code == kUp ? 0 : 1, 1);
      }
      *code = 0;
      return 1;
    case kDelete:
      if (!ctrl || !down) return 0;
      if (page_ == 1)
        DeleteSelected();
      else
        PictureCommand(IDC_ING_DELETE_PICTURE);
      return 1;
    case 'D':
      if (!ctrl || !down) return 0;
      PrintRecipe();
      return 1;
    case 'V':
      if (!ctrl || !down || focus_id_ != IDC_ING_LIST) return 0;
      PasteIngredients();
      return 1;
    case 'X':
      if (!ctrl || !down || focus_id_ != IDC_ING_LIST) return 0;
      CutSelected();
      return 1;
    case 'W':
      if (!ctrl || !down) return 0;
      RecipeToWord(true);
      return 1;
    case 'Y':
    case 'Z':
      if (!ctrl || !down) return 0;
      UndoKey(*code == 'Y');
      return 1;
    case 'K':
    case 'k':
      if (!ctrl || !down) return 0;
      SwapKeepRadios();
      return 1;
    case 'C':
    case 'c':
      if (!ctrl || !down || focus_id_ != IDC_ING_LIST) return 0;
      CopySelected();
      return 1;
    case kF9:
      if (!down || !ctrl || !modifiers.shift) return 0;
      return ShowTotalHint();
    case kApplyPersons:
      ApplyPersons();
      return 0;
    case kApplyTotal:
      ApplyTotal();
      return 0;
    case kApplyPerPerson:
      ApplyPerPerson();
      return 0;
    case kF8:
      if (!down || !modifiers.f8_down) return 0;
      if (page_ == 2) {
        PictureCommand(IDC_ING_PICTURE_FILE);
        return 1;
      }
      CycleColumnMode();
      if (buttons_.count(IDC_ING_COLUMN_MODE)) buttons_[IDC_ING_COLUMN_MODE]->Invalidate();
      return 1;
    default:
      return 0;
  }
}

// ---- Focus ----

void IngredientForm::CycleFocus(bool backwards) {
  const int from = focus_id_;
  const int to = NextFocusId(from, backwards);
  // Both ids are set before the focus moves: OnEditSetFocus then finds id equal to focus_id_ and
  // leaves prev_focus_id_ on the field just left.
  prev_focus_id_ = from;
  focus_id_ = to;
  RestoreFocus(to);
  // Entering the list leaves an edit whose colours go back.
  if (to == IDC_ING_LIST && Controls().Has(from)) RepaintWindow(::GetDlgItem(m_hWnd, from));
}

void IngredientForm::RestoreFocus(int id) {
  if (id == -1) id = focus_id_;
  if (id == IDC_ING_LIST) {
    if (list_ && list_->GetSafeHwnd()) list_->SetFocus();
  } else if (Controls().Has(id)) {
    Controls().Focus(id);
  }
  focus_id_ = id;
  if (list_ && list_->GetSafeHwnd()) list_->UpdateSelectionColours();
}

void IngredientForm::FinishListEdit() {
  if (!list_ || !list_->GetSafeHwnd()) return;
  list_->SetFocus();
  if (list_->GetRowCount() > 0 && list_->GetCurrentRow() >= 0 && list_->IsEditing())
    list_->FinishEditFromForm(list_->GetCurrentColumn(), list_->GetCurrentRow());
}

void IngredientForm::OnEditSetFocus(int id) {
  // A second notification for the same field must not overwrite prev_focus_id_ with the field
  // itself.
  if (id != focus_id_) prev_focus_id_ = focus_id_;
  focus_id_ = id;
  if (list_ && list_->GetSafeHwnd()) list_->UpdateSelectionColours();
  if (Controls().Has(prev_focus_id_)) RepaintWindow(::GetDlgItem(m_hWnd, prev_focus_id_));
  RepaintWindow(::GetDlgItem(m_hWnd, id));
}

void IngredientForm::OnEditKillFocus(int id) {
  switch (id) {
    case IDC_ING_DESCRIPTION:
      OnDescriptionKillFocus();
      break;
    case IDC_ING_PREPARATION:
      OnPreparationKillFocus();
      break;
    case IDC_ING_PERSONS:
      ApplyPersons();
      break;
    case IDC_ING_TOTAL:
      ApplyTotal();
      break;
    case IDC_ING_PER_PERSON:
      ApplyPerPerson();
      break;
    default:
      break;
  }
  if (Controls().Has(id)) RepaintWindow(::GetDlgItem(m_hWnd, id));
}
