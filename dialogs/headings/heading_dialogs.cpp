/*
 * Runs the two modal dialogs in which a user picks a heading for a protocol; one of them can also
 * add, rename and delete headings. The records fetched through the Brunok functions stay in the
 * shared list object, and the list box lines point to them, so a refill makes entries read earlier
 * unusable. A pick copies the record's key into the caller's result. The OK button then ends the
 * dialog directly, while a double click leaves the closing to the parent window, which does it by
 * message. Font buttons are offered to the shared font commands before a dialog looks at its own
 * buttons.
 */
#include "headings/heading_dialogs.h"

#include "brunok/headings.h"
#include "frame/stored_lengths.h"
#include "portions/food_header.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// The literal is split after \xDC because a hex escape takes in all hex digits that follow, and
// the b and e of the next word are hex digits. The other texts are split for the same reason.
constexpr const char* kEditTitle =
    "\xDC"
    "berschriften erstellen und bearbeiten";
constexpr const char* kSelectTitle =
    "\xDC"
    "berschriften ausw\xE4hlen und einf\xFCgen";
constexpr UINT kEditCloseDelay = 50;
constexpr UINT kSelectCloseDelay = 250;
// Both dialogs hide these four buttons when KTGetAllowLPOperator returns 0.
constexpr int kFontButtons[] = {kHeadingFontChoose, kHeadingFontToggle, kRowFontChoose, kRowFontToggle};

constexpr const char* kEditHelp =
    "Hier kann eine neue \xDC"
    "berschrift angelegt werden oder eine bestehende bearbeitet werden.\n\n"
    "Mit \"Entfernen\" wird die in der Liste gew\xE4hlte \xDC"
    "berschrift gel\xF6scht, wenn sie in keinem Protokoll "
    "verwendet wird.\n\nEine neue \xDC"
    "berschrift wird in das Eingabefeld geschrieben; \"Neuen Eintrag anlegen und "
    "in diesem Fenster verbleiben\" legt sie an, ohne den Dialog zu schlie\xDF"
    "en.\n\nDer Schalter unten links "
    "legt die neue \xDC"
    "berschrift an, schlie\xDF"
    "t den Dialog und f\xFCgt sie unter der aktuellen Zeile ein.\n\n"
    "\"Vorhandenen Eintrag bearbeiten\" holt die gew\xE4hlte \xDC"
    "berschrift in das Feld \"\xDC"
    "berschrift ... "
    "bearbeiten:\"; der Schalter wird dabei durch \"Aktualisieren\" und \"Verwerfen\" ersetzt.\n\nIst das "
    "Eingabefeld leer, arbeitet der Dialog wie \"\xDC"
    "berschriften ausw\xE4hlen und einf\xFCgen\".";
constexpr const char* kSelectHelp =
    "Hier wird eine \xDC"
    "berschrift aus der Liste \"verf\xFC"
    "gbare \xDC"
    "berschriften\" ausgew\xE4hlt.\n\n"
    "Der Schalter unten f\xFCgt sie unter der aktuellen Zeile in das Verzehrs- oder Standardprotokoll ein.\n\n"
    "Jede \xDC"
    "berschrift darf in einem Protokoll nur einmal vorkommen, deshalb wird die Liste k\xFCrzer.\n\n"
    "Fehlende \xDC"
    "berschriften werden im Dialog \"\xDC"
    "berschriften erstellen und bearbeiten\" angelegt. Er "
    "\xF6"
    "ffnet sich \xFC"
    "ber den Eintrag \"\xDC"
    "berschriften anlegen, bearbeiten und einf\xFCgen\" des "
    "Kontextmen\xFCs, das ein Rechtsklick auf eine Zeile in einer der ersten sechs Spalten zeigt, oder durch einen "
    "Rechtsklick auf einen der beiden \"Einf\xFCgen\"-Schalter.";

// A null entry, as EntryOf gives for a missing line, counts as no heading, so callers need no
// check of their own.
bool IsHeading(const UeTrEntry* entry) { return entry && entry->Key.GetTypeChar() == 'U'; }

}  // namespace

// HeadingPlace tests the same five types. A type added here but not there would be accepted as an
// owner, yet get the button text meant for an unknown place.
bool IsHeadingOwner(const CFK* owner) {
  if (!owner) return false;
  const char type = owner->GetTypeChar();
  return (type == 'C' || type == 'F' || type == 'd' || type == 'S' || type == 'g') && HasValidLastPart(*owner);
}

// ---- HeadingList ----

HeadingList::~HeadingList() { BrunokUeTrRemoveList(&records_); }

// The box is emptied before the records go, so that no line is left whose item data points to a
// removed record.
void HeadingList::Clear() {
  SendItemMessage(dialog_.m_hWnd, kHeadingList, LB_RESETCONTENT, 0, 0);
  BrunokUeTrRemoveList(&records_);
}

void HeadingList::AddLines() {
  for (int i = 0; i < records_.GetCount(); ++i) {
    auto* entry = static_cast<UeTrEntry*>(records_.GetAt(i));
    // The record is attached to the line number the box returns, not to i, because a sorted list
    // box may insert the text at another place than the record has in the array.
    const LRESULT line =
        SendItemMessage(dialog_.m_hWnd, kHeadingList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->Text.c_str()));
    SendItemMessage(dialog_.m_hWnd, kHeadingList, LB_SETITEMDATA, static_cast<WPARAM>(line),
                    reinterpret_cast<LPARAM>(entry));
  }
}

int HeadingList::Count() const {
  return static_cast<int>(SendItemMessage(dialog_.m_hWnd, kHeadingList, LB_GETCOUNT, 0, 0));
}

int HeadingList::Selected() const {
  return static_cast<int>(SendItemMessage(dialog_.m_hWnd, kHeadingList, LB_GETCURSEL, 0, 0));
}

void HeadingList::Select(int line) {
  SendItemMessage(dialog_.m_hWnd, kHeadingList, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
}

// Turns a line number into its record. The range check also catches the -1 that Selected returns
// without a selection; unchecked, the box's error value would be cast to a pointer. The result is
// usable until the next Fill.
const UeTrEntry* HeadingList::EntryOf(int line) const {
  if (line < 0 || line >= Count()) return nullptr;
  return reinterpret_cast<const UeTrEntry*>(
      SendItemMessage(dialog_.m_hWnd, kHeadingList, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
}

void HeadingList::ShowCounter() {
  const int selected = Selected();
  dialog_.SetDlgItemText(kHeadingCounter,
                         CString(std::to_string(selected >= 0 ? selected + 1 : 0) + " / " + std::to_string(Count())));
}

// ---- HeadingDialog ----

HeadingDialog::HeadingDialog(int template_id, CWnd* parent, const CFK& owner, CFK* result, LONG value,
                             LOGFONT* current_heading, const LOGFONT* standard_heading, LOGFONT* chosen_heading,
                             LOGFONT* current, const LOGFONT* standard, LOGFONT* chosen)
    : CDialog(static_cast<UINT>(template_id), parent),
      parent_(parent ? parent->GetSafeHwnd() : 0),
      owner_(owner),
      result_(result),
      fonts_(value, current_heading, standard_heading, chosen_heading, current, standard, chosen),
      font_commands_(*this, parent_, fonts_),
      list_(*this) {}

// Must run before InitToggles, which replaces the two toggle captions by what the next click
// applies. The captions set here remain just where InitToggles disables the toggle.
void HeadingDialog::SetFontCaptions() {
  SetDlgItemText(kHeadingFontChoose,
                 "Schriftart f\xFCr \xDC"
                 "berschriften ausw\xE4hlen");
  SetDlgItemText(kHeadingFontToggle,
                 "Standard Schriftart f\xFCr \xDC"
                 "berschriften");
  SetDlgItemText(kRowFontChoose, "Schriftart ausw\xE4hlen");
  SetDlgItemText(kRowFontToggle, "Standard Schriftart");
}

void HeadingDialog::AskParentToClose(UINT delay_ms) {
  ::SendMessage(parent_, WM_USER, kHeadingChosenByDoubleClick, static_cast<LPARAM>(m_hWnd));
  // Without a window SetTimer would start a timer that belongs to no window and whose id the
  // system picks, so no parent means no timer.
  if (parent_) ::SetTimer(parent_, kHeadingCloseTimer, delay_ms);
}

LRESULT HeadingDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Ends the dialog directly instead of through OnOK: the double click has already run the add or
  // selection step, and OnOK would run it a second time.
  if (message == WM_USER && wparam == kEndHeadingDialog) {
    EndDialog(IDOK);
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

// ---- CDlgUeTrEdit ----

CDlgUeTrEdit::CDlgUeTrEdit(CWnd* parent, const CFK& owner, CFK* result, const CFK& row, LONG value,
                           LOGFONT* current_heading, const LOGFONT* standard_heading, LOGFONT* chosen_heading,
                           LOGFONT* current, const LOGFONT* standard, LOGFONT* chosen)
    : HeadingDialog(kHeadingEditTemplate, parent, owner, result, value, current_heading, standard_heading,
                    chosen_heading, current, standard, chosen),
      row_(row) {}

CString CDlgUeTrEdit::EditText() const {
  CString text;
  GetDlgItemText(kHeadingEdit, text);
  return text;
}

BOOL CDlgUeTrEdit::OnInitDialog() {
  CDialog::OnInitDialog();
  // The limit holds for typing and pasting, not for text set by code, as OnEditEntry does with a
  // stored heading.
  SendDlgItemMessage(kHeadingEdit, EM_LIMITTEXT, kStoredNameLength);
  SetWindowText(kEditTitle);
  SetDlgItemText(kHeadingEditLabel,
                 "Neue \xDC"
                 "berschrift:");
  SetDlgItemText(kHeadingListLabel,
                 "Vorhandene \xDC"
                 "berschriften:");
  SetDlgItemText(kHeadingNewEntry, "Neuen Eintrag anlegen und in diesem Fenster verbleiben");
  SetDlgItemText(kHeadingEditEntry, "Vorhandenen Eintrag bearbeiten");
  SetDlgItemText(kHeadingUpdate, "Aktualisieren");
  SetDlgItemText(kHeadingDiscard, "Verwerfen");
  SetDlgItemText(kHeadingRemove, "Entfernen");
  SetDlgItemText(kHeadingHelp, "Hilfe");
  SetDlgItemText(IDCANCEL, "Abbrechen");
  SetFontCaptions();
  UpdateButtonTexts();
  // The buttons are disabled before SelectIndex, which turns OK and the edit button on again when
  // the list has lines. In the other order a filled list would open with both of them dead.
  EnableItem(m_hWnd, IDOK, false);
  EnableItem(m_hWnd, kHeadingEditEntry, false);
  EnableItem(m_hWnd, kHeadingNewEntry, false);
  ShowItem(m_hWnd, kHeadingUpdate, false);
  ShowItem(m_hWnd, kHeadingDiscard, false);
  SelectIndex(0);

  // Looks for the heading to preselect: the row itself if it is one, otherwise the nearest one the
  // lookup reports for this row. If none is found, or it is not in the list, the first line stays
  // selected.
  CFK heading;
  if (row_.GetTypeChar() == 'U') {
    heading = row_;
  } else {
    CFK nearest;
    if (BrunokUeTrGetNearestUeTr(&owner_, &row_, &nearest) && nearest.GetTypeChar() == 'U') heading = nearest;
  }
  if (heading.GetTypeChar() == 'U') {
    for (int line = 0; line < list_.Count(); ++line) {
      const UeTrEntry* entry = list_.EntryOf(line);
      // The keys are compared over the full kTextSize bytes, not just up to a terminator, so a
      // line matches when the whole buffers agree.
      if (entry && std::memcmp(entry->Key.RawText(), heading.RawText(), CFK::kTextSize) == 0) {
        list_.Select(line);
        list_.ShowCounter();
        break;
      }
    }
  }
  font_commands_.InitToggles();
  if (KTGetAllowLPOperator() == 0)
    for (const int id : kFontButtons) ShowItem(m_hWnd, id, false);
  GotoDlgCtrl(GetDlgItem(kHeadingEdit));
  // FALSE tells Windows that the focus has been set here; TRUE would move it to the default
  // control.
  return FALSE;
}

// Turns OK on for a filled list but does not turn it off for an empty one; that is left to the
// callers.
void CDlgUeTrEdit::FillList() {
  list_.Fill([](CPointerArray* records) { BrunokUeTrGetList(records); });
  if (list_.Count() > 0) EnableItem(m_hWnd, IDOK, true);
}

// Refills the list first, because the text has just been added or changed and the old lines do not
// show it. The -1 starts the search at the top. The selected line is what OnBtnAddEntry reads
// after an add.
void CDlgUeTrEdit::SelectText(const CString& text) {
  FillList();
  const int line = static_cast<int>(
      SendDlgItemMessage(kHeadingList, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
  if (line >= 0) {
    list_.Select(line);
    list_.ShowCounter();
  } else {
    SetDlgItemText(kHeadingCounter, CString("0 / " + std::to_string(list_.Count())));
  }
  if (list_.Count() > 0) EnableItem(m_hWnd, kHeadingEditEntry, true);
}

void CDlgUeTrEdit::SelectIndex(int index) {
  FillList();
  if (list_.Count() > 0) {
    list_.Select(std::min(index, list_.Count() - 1));
    EnableItem(m_hWnd, kHeadingEditEntry, true);
  }
  list_.ShowCounter();
}

// The captions tell what a click would do now, so this must run after each change of the field's
// text or of edit_mode_. An empty field means the selected heading is inserted; otherwise the text
// becomes a new entry, even in edit mode.
void CDlgUeTrEdit::UpdateButtonTexts() {
  SetDlgItemText(kHeadingNewEntry, edit_mode_ ? "Als neuen Eintrag anlegen und in diesem Fenster verbleiben"
                                              : "Neuen Eintrag anlegen und in diesem Fenster verbleiben");
  const char* first = EditText().IsEmpty() ? "Ausgew\xE4hlte \xDC"
                                             "berschrift im"
                      : edit_mode_         ? "Als neuen Eintrag anlegen und im"
                                           : "Neuen Eintrag anlegen und im";
  // HeadingPlace brings its own spaces on both sides. With an empty field and a valid owner of
  // type S the caption ends in "im Standardprotokoll einf\xFCgen".
  SetDlgItemText(IDOK, CString(first) + HeadingPlace(owner_) + "einf\xFCgen");
  if (list_.Count() > 0) EnableItem(m_hWnd, IDOK, true);
}

void CDlgUeTrEdit::ResetToNewMode() {
  // Cleared before the calls below, since UpdateButtonTexts and OnEditChange choose captions and
  // button states by it.
  edit_mode_ = 0;
  ShowItem(m_hWnd, kHeadingUpdate, false);
  ShowItem(m_hWnd, kHeadingDiscard, false);
  ShowItem(m_hWnd, kHeadingEditEntry, true);
  EnableItem(m_hWnd, kHeadingList, true);
  SetDlgItemText(kHeadingEditLabel,
                 "Neue \xDC"
                 "berschrift:");
  EnableItem(m_hWnd, kHeadingNewEntry, false);
  EnableItem(m_hWnd, IDOK, false);
  UpdateButtonTexts();
  // Setting the text of a single-line edit raises EN_CHANGE, so OnEditChange runs once more from
  // here. With the mode already reset, it gives captions and buttons their state for an empty
  // field, and OK comes back if the list has lines.
  SetDlgItemText(kHeadingEdit, "");
}

void CDlgUeTrEdit::OnEditChange() {
  UpdateButtonTexts();
  // In edit mode the two buttons stay as OnEditEntry enabled them, whatever the field holds; just
  // the captions follow the text.
  if (edit_mode_) return;
  const bool text = !EditText().IsEmpty();
  EnableItem(m_hWnd, kHeadingNewEntry, text);
  // OK stays usable with an empty field as long as there are lines, because it then inserts the
  // selected heading.
  EnableItem(m_hWnd, IDOK, text || list_.Count() > 0);
}

// Serves the button and OnBtnAddEntry. In new mode a refused add leaves the text in the field for
// another try. In edit mode the dialog goes back to new mode either way, and the entry that was
// being edited is not updated.
void CDlgUeTrEdit::OnNewEntry() {
  const CString text = EditText();
  if (!text.IsEmpty() && BrunokUeTrAdd(m_hWnd, text)) {
    SelectText(text);
    SetDlgItemText(kHeadingEdit, "");
    GotoDlgCtrl(GetDlgItem(kHeadingEdit));
  }
  if (edit_mode_) ResetToNewMode();
}

void CDlgUeTrEdit::OnEditEntry() {
  const int line = list_.Selected();
  if (line < 0) return;
  edit_mode_ = 1;
  // The list is locked while editing because OnUpdateEntry finds its entry through the selection;
  // a moved selection would put the new text on another heading.
  EnableItem(m_hWnd, kHeadingList, false);
  const CString text = ListLineText(m_hWnd, kHeadingList, line);
  SetDlgItemText(kHeadingEdit, text);
  SetDlgItemText(kHeadingEditLabel,
                 "\xDC"
                 "berschrift \"" +
                     text + "\" bearbeiten:");
  EnableItem(m_hWnd, IDOK, true);
  EnableItem(m_hWnd, kHeadingNewEntry, true);
  UpdateButtonTexts();
  ShowItem(m_hWnd, kHeadingEditEntry, false);
  ShowItem(m_hWnd, kHeadingUpdate, true);
  ShowItem(m_hWnd, kHeadingDiscard, true);
}

void CDlgUeTrEdit::OnUpdateEntry() {
  const UeTrEntry* entry = list_.EntryOf(list_.Selected());
  if (entry) {
    const CFK key = entry->Key;  // the list is refilled below
    const CString text = EditText();
    BrunokUeTrUpdate(&key, text);
    SelectText(text);
    // The parent hears of the change just when its own protocol uses the heading. The message is
    // sent, not posted, because the data lies on this stack frame and is gone when the block ends.
    if (BrunokUeTrUsedIn(&owner_, &key)) {
      SavenoChangedHeading changed{text, key};
      ::SendMessage(parent_, WM_USER, kHeadingTextChanged, reinterpret_cast<LPARAM>(&changed));
    }
  }
  ResetToNewMode();
}

// There are three outcomes: the check refuses and its message is shown, the deletion works and a
// neighbouring line is selected, or it fails and a general sentence is appended to whatever the
// check left in the message.
void CDlgUeTrEdit::OnRemove() {
  const int line = list_.Selected();
  if (const UeTrEntry* entry = list_.EntryOf(line)) {
    const CFK key = entry->Key;
    CString message;
    if (!BrunokCanBeUeTrDelete(&key, ListLineText(m_hWnd, kHeadingList, line), &message)) {
      win::ShowMessageBox(m_hWnd, message, "Hinweis", MB_OK);
    } else if (BrunokUeTrDelete(&key)) {
      SelectIndex(line);
    } else {
      message +=
          "\n\nDie \xDC"
          "berschrift konnte aus unbekannten Gr\xFC"
          "nden nicht gel\xF6scht werden.";
      win::ShowMessageBox(m_hWnd, message, "Hinweis", MB_OK);
    }
  }
  // Remove stays available in edit mode, so the mode is left here too. The field is cleared even
  // when nothing was deleted.
  ResetToNewMode();
}

// Adds the typed text first, if there is any, and then takes the selected line, which after a
// successful add is the line found for that text. The field is tested before OnNewEntry, since
// that call empties it.
int CDlgUeTrEdit::OnBtnAddEntry(CString& message) {
  CString suffix = "' einf\xFCgen.";
  if (EditText().IsEmpty()) {
    message = "Fehler bei einf\xFCgen";
  } else {
    message = "Fehler bei anlegen und einf\xFCgen";
    suffix = "' anlegen und einf\xFCgen";
    OnNewEntry();
  }
  const int line = list_.Selected();
  const UeTrEntry* entry = list_.EntryOf(line);
  if (!entry) return 0;
  // Built before the last checks so that a failure can name the key and text concerned. Without a
  // selected line the general message set above remains.
  message = entry->Key.GetDisplayText() + " - '" + ListLineText(m_hWnd, kHeadingList, line) + suffix;
  if (!IsHeading(entry) || !result_) return 0;
  *result_ = entry->Key;
  return 1;
}

void CDlgUeTrEdit::FinishAdd(int result, const CString& message) {
  if (result == 1) {
    EndDialog(IDOK);
    return;
  }
  // Edit mode can still be on here if the field was empty; with text in it, OnNewEntry has already
  // gone back to new mode.
  if (edit_mode_) ResetToNewMode();
  win::ShowMessageBox(m_hWnd, "Fehler bei:\n\n" + message, "", MB_OK);
}

// Does not call the base class, so that a failed add shows its message and leaves the dialog open.
void CDlgUeTrEdit::OnOK() {
  CString message;
  const int result = OnBtnAddEntry(message);
  FinishAdd(result, message);
}

// Takes the same path as OK, so text in the field is added rather than the clicked line taken. On
// success the dialog does not end itself but waits for the parent's kEndHeadingDialog.
void CDlgUeTrEdit::OnDoubleClick() {
  CString message;
  if (OnBtnAddEntry(message) == 1) {
    AskParentToClose(kEditCloseDelay);
    return;
  }
  FinishAdd(0, message);
}

BOOL CDlgUeTrEdit::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  // Controls are told apart by id before the code is read, because notification codes have a
  // meaning just within one control class: 1 is LBN_SELCHANGE for a list box but BN_PAINT for a
  // button.
  if (id == kHeadingEdit) {
    if (code == EN_CHANGE) OnEditChange();
    return TRUE;
  }
  if (id == kHeadingList) {
    if (code == LBN_SELCHANGE) list_.ShowCounter();
    if (code == LBN_DBLCLK) OnDoubleClick();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    if (font_commands_.Handle(id)) return TRUE;
    switch (id) {
      case kHeadingNewEntry:
        OnNewEntry();
        return TRUE;
      case kHeadingEditEntry:
        OnEditEntry();
        return TRUE;
      case kHeadingUpdate:
        OnUpdateEntry();
        return TRUE;
      case kHeadingDiscard:
        ResetToNewMode();
        return TRUE;
      case kHeadingRemove:
        OnRemove();
        return TRUE;
      case kHeadingHelp:
        win::ShowMessageBox(m_hWnd, kEditHelp, kEditTitle, MB_OK);
        return TRUE;
      default:
        break;
    }
  }
  // OK and Cancel have no case above and reach the base class here.
  return CDialog::OnCommand(wparam, lparam);
}

// ---- CDlgUeTrSelect ----

CDlgUeTrSelect::CDlgUeTrSelect(CWnd* parent, const CFK& owner, CFK* result, LONG value, LOGFONT* current_heading,
                               const LOGFONT* standard_heading, LOGFONT* chosen_heading, LOGFONT* current,
                               const LOGFONT* standard, LOGFONT* chosen)
    : HeadingDialog(kHeadingSelectTemplate, parent, owner, result, value, current_heading, standard_heading,
                    chosen_heading, current, standard, chosen) {}

BOOL CDlgUeTrSelect::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(kSelectTitle);
  SetDlgItemText(kHeadingListLabel,
                 "Verf\xFC"
                 "gbare \xDC"
                 "berschriften:");
  SetDlgItemText(IDOK, CString("Ausgew\xE4hlte \xDC"
                               "berschrift im") +
                           HeadingPlace(owner_) + "einf\xFCgen");
  SetDlgItemText(kHeadingRestoreFonts, "Abbrechen und Schriftartauswahl verwerfen");
  SetDlgItemText(IDCANCEL,
                 "Schlie\xDF"
                 "en");
  SetDlgItemText(kHeadingHelp, "Hilfe");
  SetFontCaptions();
  EnableItem(m_hWnd, IDOK, false);
  // The source depends on the owner, unlike the editor's list. OK was disabled just before and
  // comes back if there is something to insert.
  list_.Fill([this](CPointerArray* records) { BrunokUeTrGetClientStdd(&owner_, records); });
  if (list_.Count() > 0) {
    list_.Select(0);
    EnableItem(m_hWnd, IDOK, true);
  }
  list_.ShowCounter();
  // Remembers the fonts as they were at opening, for RestoreFonts. This must happen before a font
  // button can be used. A null current font leaves a zeroed copy, which RestoreFonts does not use
  // because it checks the same pointer.
  if (fonts_.current_heading) kept_current_heading_ = *fonts_.current_heading;
  kept_chosen_heading_ = fonts_.chosen_heading_copy;
  if (fonts_.current) kept_current_ = *fonts_.current;
  kept_chosen_ = fonts_.chosen_copy;
  font_commands_.InitToggles();
  if (KTGetAllowLPOperator() == 0) {
    for (const int id : kFontButtons) ShowItem(m_hWnd, id, false);
    // Without the font buttons there is no choice to discard, so this button goes as well.
    ShowItem(m_hWnd, kHeadingRestoreFonts, false);
  }
  GotoDlgCtrl(GetDlgItem(kHeadingList));
  return FALSE;
}

// Writes the key when a heading is selected and the caller gave a place for it; otherwise returns
// 0 and leaves the caller's key as it was.
int CDlgUeTrSelect::TakeSelection() {
  const UeTrEntry* entry = list_.EntryOf(list_.Selected());
  if (!IsHeading(entry) || !result_) return 0;
  *result_ = entry->Key;
  return 1;
}

void CDlgUeTrSelect::OnOK() {
  TakeSelection();
  EndDialog(IDOK);
}

void CDlgUeTrSelect::RestoreFonts() {
  // The chosen fonts go back without a message. The current fonts below are written and sent to
  // the parent if they differ from the kept ones, so an untouched font causes no message.
  if (fonts_.chosen_heading) *fonts_.chosen_heading = kept_chosen_heading_;
  if (fonts_.chosen) *fonts_.chosen = kept_chosen_;
  // Sent, not posted: the dialog's copies are gone once the export returns.
  if (fonts_.current_heading && !SameFont(fonts_.current_heading, kept_current_heading_)) {
    *fonts_.current_heading = kept_current_heading_;
    ::SendMessage(parent_, WM_USER, kRestoreHeadingFont, reinterpret_cast<LPARAM>(fonts_.current_heading));
  }
  if (fonts_.current && !SameFont(fonts_.current, kept_current_)) {
    *fonts_.current = kept_current_;
    ::SendMessage(parent_, WM_USER, kRestoreFont, reinterpret_cast<LPARAM>(fonts_.current));
  }
  EndDialog(IDCANCEL);
}

BOOL CDlgUeTrSelect::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if (id == kHeadingList) {
    if (code == LBN_SELCHANGE) list_.ShowCounter();
    if (code == LBN_DBLCLK) {
      // The key is stored now because the later close message ends the dialog without going
      // through OnOK.
      TakeSelection();
      AskParentToClose(kSelectCloseDelay);
    }
    return TRUE;
  }
  if (code == BN_CLICKED) {
    if (font_commands_.Handle(id)) return TRUE;
    if (id == kHeadingRestoreFonts) {
      RestoreFonts();
      return TRUE;
    }
    if (id == kHeadingHelp) {
      win::ShowMessageBox(m_hWnd, kSelectHelp, kSelectTitle, MB_OK);
      return TRUE;
    }
  }
  return CDialog::OnCommand(wparam, lparam);
}
