/*
 * Lets the user pick, add, rename or delete the names a food goes by. FillNames loads the list box
 * from the naming list and attaches each name's number to its line as item data; after that the
 * handlers read names and numbers from the list box, so a stored change has to be repeated there.
 * Number 0 is the base name. FoodDialog copies the caller's key, serving and number, while the
 * derived dialogs also keep the pointer to the number and write to it in OnOK. Changes go to the
 * store first, so a refused one leaves the list as it was.
 */
#include "portions/naming_dialogs.h"

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "common/text/string_helpers.h"
#include "frame/stored_lengths.h"
#include "framework/ansi_literal.h"
#include "portions/food_header.h"
#include "selection/insert_by_key_dialog.h"
#include "win/interaction.h"

namespace {

constexpr const char* kNamesTitle = "Lebensmittelbezeichnung bearbeiten";

CString Quoted(const CString& text) { return "'" + text + "'"; }

CString ExistsMessage(const CString& text) {
  return "Die alternative Bezeichnung " + Quoted(text) + " ist schon vorhanden.";
}

// Fills the list from the food's naming list, each line with its name number; the base name only when
// asked for.
void FillNames(HWND dialog, int list_id, const CFK& key, bool with_base_name) {
  const HWND list = ::GetDlgItem(dialog, list_id);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  CPointerArray* names = KLFSGetNamingList(&key, nullptr);
  for (int i = 0; names && i < names->GetCount(); ++i) {
    const auto* entry = static_cast<const NamingListEntry*>(names->GetAt(i));
    if (!with_base_name && entry->m_number == 0) continue;
    // A sorted list box may put the text anywhere, so the number goes to the line that
    // LB_ADDSTRING reports. A negative result means nothing was added and there is no line to
    // mark.
    const LRESULT line = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->m_name.c_str()));
    if (line >= 0) ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(line), entry->m_number);
  }
  // Ends the use of the list obtained above, also when it is null; the entries must not be touched
  // after this.
  KLFSRemoveNamingList(names);
}

// Gives -1 for a line that does not exist, since the message then returns LB_ERR.
LONG ItemNumber(HWND dialog, int list_id, int line) {
  return static_cast<LONG>(SendItemMessage(dialog, list_id, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
}

int CountOf(HWND dialog, int list_id) { return static_cast<int>(SendItemMessage(dialog, list_id, LB_GETCOUNT, 0, 0)); }

int SelectedLine(HWND dialog, int list_id) {
  return static_cast<int>(SendItemMessage(dialog, list_id, LB_GETCURSEL, 0, 0));
}

void SelectLine(HWND dialog, int list_id, int line) {
  SendItemMessage(dialog, list_id, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
}

}  // namespace

// The result is a piece of a sentence that the delete dialogs put between "wird auch" and
// "verwendet", so it carries no capital or full stop, and an unlisted type still gets a phrase
// that fits.
CString NameUsePlace(const CFK& user) {
  switch (user.GetTypeChar()) {
    case 'C':
      return "in Verzehr " + Quoted(user.GetDisplayTextWithIdent());
    case 'F':
      return "in GV-Hilfsliste " + Quoted(user.GetDisplayTextWithIdent());
    case 'R':
      return "in Rezept " + Quoted(user.GetDisplayText());
    case 'S':
      return "in Standardprotokoll " + Quoted(user.GetDisplayText());
    default:
      return "irgend wo anders";
  }
}

// ---- FoodDialog ----

FoodDialog::FoodDialog(int template_id, CWnd* parent, DialogPlacement placement, const CFK* key, const LONG* serving,
                       const LONG* name_number)
    : CDialog(static_cast<UINT>(template_id), parent),
      parent_(parent),
      placement_(placement),
      key_(key ? *key : BlankFoodKey()),
      serving_(serving ? *serving : 0),
      current_number_(name_number ? *name_number : -1) {}

// Needs the window to exist, so the dialogs call it after CDialog::OnInitDialog. The header is
// built from the copies taken in the constructor and is not refreshed when a name is added or
// changed later.
void FoodDialog::PlaceWithHeader(int header_id, bool keep_top, FoodHeaderDetails* details) {
  PlaceDialog(*this, parent_, placement_.right_aligned, placement_.x, placement_.y, keep_top);
  SetDlgItemText(header_id, BuildFoodHeaderText(&key_, serving_, current_number_, details));
}

// ---- CDlgLMBez ----

CDlgLMBez::CDlgLMBez(CWnd* parent, DialogPlacement placement, const CFK* key, const LONG* serving, LONG* name_number,
                     LONG* changed)
    : FoodDialog(kNamesTemplate, parent, placement, key, serving, name_number),
      name_number_(name_number),
      changed_(changed) {}

int CDlgLMBez::LineCount() const { return CountOf(m_hWnd, kNamesList); }

LONG CDlgLMBez::NumberOf(int line) const { return ItemNumber(m_hWnd, kNamesList, line); }

CString CDlgLMBez::PlainText(int line) const {
  const CString text = ListLineText(m_hWnd, kNamesList, line);
  // Only number 0 is stripped, so an alternative name that happens to end in such a mark keeps it.
  return NumberOf(line) == 0 ? StripOriginMark(text) : text;
}

int CDlgLMBez::LineOfNumber(LONG number) const {
  for (int line = 0; line < LineCount(); ++line)
    if (NumberOf(line) == number) return line;
  return -1;
}

// Set as soon as a name is stored and not withdrawn by Cancel. Nothing here sets it back to 0, so
// a caller that wants to read it must clear it beforehand.
void CDlgLMBez::MarkChanged() {
  if (changed_) *changed_ = 1;
}

BOOL CDlgLMBez::OnInitDialog() {
  CDialog::OnInitDialog();
  const WaitCursor wait;
  // The limit holds for what the user types; SetDlgItemText can still put a longer name into the
  // edit.
  SendDlgItemMessage(kNamesEdit, EM_LIMITTEXT, kStoredNameLength);
  SetWindowText(kNamesTitle);
  SetDlgItemText(kNamesLabel, "vorhandene Lebensmittelbezeichnungen:");
  SetDlgItemText(kNamesEditLabel, "Bearbeiten:");
  SetDlgItemText(kNamesAdd, "Hinzuf\xFCgen");
  SetDlgItemText(kNamesChange, "\xC4ndern");
  SetDlgItemText(kNamesDelete, "L\xF6schen");
  SetDlgItemText(IDOK, "Fertigstellen");
  SetDlgItemText(IDCANCEL, "Abbrechen");
  SetDlgItemText(kNamesHelp, "Hilfe");
  PlaceWithHeader(kNamesHeader, true, nullptr);
  ShowItem(m_hWnd, kNamesDelete, false);

  FillNames(m_hWnd, kNamesList, key_, true);
  SelectLine(m_hWnd, kNamesList, 0);
  if (LineCount() == 0) {
    EnableItem(m_hWnd, kNamesChange, false);
    EnableItem(m_hWnd, kNamesDelete, false);
    return TRUE;
  }
  current_line_ = 0;
  const int line = LineOfNumber(current_number_);
  if (line >= 0) {
    current_line_ = line;
    SelectLine(m_hWnd, kNamesList, line);
    SetDlgItemText(kNamesEdit, PlainText(line));
  }
  // OnSelectionChange enables this button for numbers above 0; at the start it is also switched
  // off when the list has a single line.
  if (current_number_ == 0 || LineCount() == 1) EnableItem(m_hWnd, kNamesChange, false);
  return TRUE;
}

void CDlgLMBez::OnSelectionChange() {
  current_line_ = SelectedLine(m_hWnd, kNamesList);
  if (current_line_ < 0) return;
  SetDlgItemText(kNamesEdit, PlainText(current_line_));
  EnableItem(m_hWnd, kNamesChange, NumberOf(current_line_) > 0);
}

// Stores the edit's text as a new name, then repeats it in the list and makes it the chosen one,
// so that OK hands its number to the caller.
void CDlgLMBez::OnAdd() {
  CString text;
  GetDlgItemText(kNamesEdit, text);
  for (int line = 0; line < LineCount(); ++line) {
    // Compared without the origin mark, so the bare base name counts as taken too: with "Apfel
    // (org. BLS)" listed under number 0, "Apfel" is refused.
    if (PlainText(line) == text) {
      win::ShowMessageBox(m_hWnd, ExistsMessage(text), kNamesTitle, MB_OK);
      return;
    }
  }
  LONG number = -2;
  if (!KLAddBezToBezList(&key_, &number, text)) {
    win::ShowMessageBox(m_hWnd,
                        "Die alternative Bezeichnung " + Quoted(text) +
                            " konnte nicht \xFC"
                            "bernommen werden.",
                        kNamesTitle, MB_OK);
    return;
  }
  const int line =
      static_cast<int>(SendDlgItemMessage(kNamesList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
  SendDlgItemMessage(kNamesList, LB_SETITEMDATA, static_cast<WPARAM>(line), number);
  SelectLine(m_hWnd, kNamesList, line);
  // Setting the selection by message sends no LBN_SELCHANGE, so the handler is called directly to
  // bring current_line_, the edit and the Change button up to date.
  OnSelectionChange();
  MarkChanged();
  current_number_ = number;
}

void CDlgLMBez::OnChange() {
  if (current_line_ < 0 || current_line_ >= LineCount()) return;
  const CString old_text = ListLineText(m_hWnd, kNamesList, current_line_);
  CString new_text;
  GetDlgItemText(kNamesEdit, new_text);
  if (old_text == new_text) return;
  LONG number = -1;
  // One pass does two things: it finds the number that belongs to the old text and refuses a new
  // text that another line already has.
  for (int line = 0; line < LineCount(); ++line) {
    const CString text = PlainText(line);
    if (text == old_text) number = NumberOf(line);
    if (text == new_text) {
      win::ShowMessageBox(m_hWnd, ExistsMessage(new_text), kNamesTitle, MB_OK);
      return;
    }
  }
  const CString question = "Soll die alternative Bezeichnung von " + Quoted(old_text) + " nach " + Quoted(new_text) +
                           " ge\xE4ndert werden?\n\nFalls ja, Achtung, das kann sich auch auf andere Pl\xE4ne oder "
                           "Rezepte auswirken.";
  if (win::ShowMessageBox(m_hWnd, question, kNamesTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (!KLChangeBezInBezList(&key_, number, new_text)) {
    win::ShowMessageBox(m_hWnd,
                        "Die alternative Bezeichnung konnte nicht von " + Quoted(old_text) + " nach " +
                            Quoted(new_text) + " ge\xE4ndert werden.",
                        kNamesTitle, MB_OK);
    return;
  }
  const int at = LineOfNumber(number);
  SendDlgItemMessage(kNamesList, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(new_text.c_str()));
  SendDlgItemMessage(kNamesList, LB_SETITEMDATA, static_cast<WPARAM>(at), number);
  for (int line = 0; line < LineCount(); ++line) {
    if (ListLineText(m_hWnd, kNamesList, line) == old_text) {
      SendDlgItemMessage(kNamesList, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
      break;
    }
  }
  current_line_ = LineOfNumber(number);
  SelectLine(m_hWnd, kNamesList, current_line_);
  MarkChanged();
}

// Hands over the number of the line in current_line_. With an empty list or no selection the
// caller's number stays as it was, yet the dialog still ends with IDOK.
void CDlgLMBez::OnOK() {
  if (name_number_ && current_line_ >= 0 && current_line_ < LineCount()) *name_number_ = NumberOf(current_line_);
  EndDialog(IDOK);
}

BOOL CDlgLMBez::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if (id == kNamesList && code == LBN_SELCHANGE) {
    OnSelectionChange();
    return TRUE;
  }
  if (id == kNamesList && code == LBN_DBLCLK) {
    const int line = SelectedLine(m_hWnd, kNamesList);
    if (line >= 0)
      win::ShowMessageBox(
          m_hWnd, "Bez.: " + ListLineText(m_hWnd, kNamesList, line) + "\n\nBez. Nummer: " + IntToString(NumberOf(line)),
          kNamesTitle, MB_OK);
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kNamesAdd:
        OnAdd();
        return TRUE;
      case kNamesChange:
        OnChange();
        return TRUE;
      case kNamesHelp:
        win::ShowMessageBox(m_hWnd, "Hier k\xF6nnte der Hilfetext hin.", kNamesTitle, MB_OK);
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wparam, lparam);
}

// ---- CDlgDelLMBez ----

CDlgDelLMBez::CDlgDelLMBez(CWnd* parent, DialogPlacement placement, const CFK* key, const LONG* serving,
                           LONG* name_number, const CFK* context)
    : FoodDialog(kDeleteNameTemplate, parent, placement, key, serving, name_number),
      name_number_(name_number),
      context_(context) {}

BOOL CDlgDelLMBez::OnInitDialog() {
  CDialog::OnInitDialog();
  const WaitCursor wait;
  SetWindowText("Lebensmittelbezeichnung l\xF6schen");
  SetDlgItemText(kNamesLabel, "vorhandene Lebensmittelbezeichnungen:");
  SetDlgItemText(IDOK, "L\xF6schen");
  SetDlgItemText(IDCANCEL, "Abbrechen");
  SetDlgItemText(kNamesHelp, "Hilfe");
  PlaceWithHeader(kNamesHeader, false, nullptr);
  // The base name is left out, so number 0 is not offered for deletion.
  FillNames(m_hWnd, kDeleteNameList, key_, false);
  SelectLine(m_hWnd, kDeleteNameList, 0);
  for (int line = 0; line < CountOf(m_hWnd, kDeleteNameList); ++line)
    if (ItemNumber(m_hWnd, kDeleteNameList, line) == current_number_) SelectLine(m_hWnd, kDeleteNameList, line);
  return TRUE;
}

void CDlgDelLMBez::OnOK() {
  const int line = SelectedLine(m_hWnd, kDeleteNameList);
  // With nothing to delete or nothing selected the dialog just closes. The end code is IDOK all
  // the same, so IDOK alone does not tell the caller that a name was deleted.
  if (CountOf(m_hWnd, kDeleteNameList) == 0 || line < 0) {
    EndDialog(IDOK);
    return;
  }
  const LONG number = ItemNumber(m_hWnd, kDeleteNameList, line);
  const CString text = ListLineText(m_hWnd, kDeleteNameList, line);
  // The in-use test gets its own copy of the context key, and NameUsePlace then reads the place of
  // use from that copy. A refusal leaves the dialog open for another choice.
  CFK user = context_ ? *context_ : BlankFoodKey();
  if (KLFSTestIsBezLInUse(&key_, number, &user)) {
    win::ShowMessageBox(m_hWnd,
                        "Die alternative Bezeichnung " + Quoted(text) +
                            " kann nicht gel\xF6scht werden, sie wird auch " + NameUsePlace(user) + " verwendet.",
                        "Lebensmittelbezeichnung l\xF6schen", MB_OK);
    return;
  }
  if (!KLFSDeleteBezL(&key_, number)) return;
  SendDlgItemMessage(kDeleteNameList, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
  // Only the caller's own name is gone; another name's deletion leaves its number valid.
  if (name_number_ && number == current_number_) *name_number_ = 0;
  EndDialog(IDOK);
}

BOOL CDlgDelLMBez::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (LOWORD(wparam) == kNamesHelp) return TRUE;
  return CDialog::OnCommand(wparam, lparam);
}
